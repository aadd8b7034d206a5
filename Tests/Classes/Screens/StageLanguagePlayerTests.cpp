// The stage's words in the player's language, in the whole player on the
// shipped stage 1 and the language fonts the logo would load. In Korean the
// tutorial, a speech bubble, a tip popup and the fail screen each draw their
// Hangul (their glyphs' pixels read back from the frame, the scene's own
// font has none), and every text they show with letters beyond ASCII draws
// in the language's font. On the fail screen every shipped fail tip, in
// each of the six languages and its font, sized as the screen sizes it and
// laid out by the text generator, shows whole and stays on the screen: the
// canvas is 1334 units wide on every screen shape, 480 x 320 too.
#include "Game/Actors/BubbleManager.h"
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/ClearModal.h"
#include "Game/Screens/PopupUI.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/TextGenerator.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ShippedTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace StageLanguagePlayer
{
// What each screen showed: the pixels of its words' glyphs, and its shown
// texts beyond ASCII drawn in another font than the language's.
struct Shown
{
    std::string words;
    int glyphPixels = -1;
    std::string otherFont;
};

// A fail tip that did not fit, and why.
struct Misfit
{
    std::string language, tip, why;
};

struct Seen
{
    std::map<std::string, Shown> screens;
    int fitted = 0;                          // tips laid out
    std::map<std::string, int> smallestSize; // by language, of the sizes (in units) the tips took
    std::vector<Misfit> misfits;
};
Seen g_Seen;

using GameStage::GameManager;
using GameStage::StageManager;

// A shipped table of the game's data, row by row from column name to cell.
std::vector<std::map<std::string, std::string>> Table(const std::string& name)
{
    return ShippedTables::NamedRows(name + ".txt");
}

// The local-text rows of the fail tips the missions name.
std::set<size_t> FailTipRows()
{
    std::set<size_t> rows;
    for (auto& mission : Table("MissionData"))
        for (const char* column : {"beforecpTip1", "beforecpTip2", "aftercpTip1", "aftercpTip2"})
        {
            const std::string& cell = mission[column];
            if (!cell.empty() && cell.find_first_not_of("0123456789") == std::string::npos)
                rows.insert(std::stoul(cell));
        }
    return rows;
}

// The shown texts with letters beyond ASCII whose font is not the
// language's, by object name.
std::string TextsInOtherFonts()
{
    std::string other;
    auto texts = VelmoEngine::Object::FindObjectsOfType(VelmoEngine::TypeOf<VelmoEngine::UI::Text>());
    for (int32_t i = 0; i < texts->Length(); ++i)
    {
        auto* t = static_cast<VelmoEngine::UI::Text*>(texts->Items()[i]);
        const std::string words = ZN::Utf8(t->get_text());
        const bool beyondAscii =
            std::any_of(words.begin(), words.end(), [](char c) { return (unsigned char)c >= 0x80; });
        if (beyondAscii && t->get_gameObject()->get_activeInHierarchy() &&
            t->get_font().Get() != GameManager::FONT_NOW.Get())
            other += ZN::Utf8(t->get_gameObject()->get_name()) + ";";
    }
    return other;
}

// The pixels of the last frame inside the text's rect inked as its glyphs
// are: light (every channel over 200) on a dark panel, or dark (every
// channel under 90) on a light one.
int GlyphPixels(VelmoEngine::UI::Text* text, bool lightInk)
{
    const PlatformHost& host = *PlatformHost::Current();
    const std::vector<uint8_t>& frame = host.LastFrame();
    const int width = host.LastFrameWidth(), height = host.LastFrameHeight();
    if (text == nullptr || frame.size() < size_t(width) * size_t(height) * 4)
        return -1;
    auto* rect = nabrix::Checked(text->get_rectTransform().Get());
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Vector3>> corners =
        nabrix::ArrayOf<VelmoEngine::Vector3>::New(4);
    rect->GetWorldCorners(corners.Get());
    // An overlay canvas's world is the screen's pixels from the bottom left.
    const float scale = float(height) / float(VelmoEngine::Screen::get_height());
    // A tenth of the rect in from each side: the glyphs, clear of a
    // bubble's or a panel's outline.
    const float insetX = ((*corners)[2].x - (*corners)[0].x) * 0.1f;
    const float insetY = ((*corners)[2].y - (*corners)[0].y) * 0.1f;
    const int x0 = std::max(0, int(((*corners)[0].x + insetX) * scale));
    const int x1 = std::min(width, int(((*corners)[2].x - insetX) * scale));
    const int y0 = std::max(0, height - int(((*corners)[2].y - insetY) * scale));
    const int y1 = std::min(height, height - int(((*corners)[0].y + insetY) * scale));
    int pixels = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint8_t* p = &frame[(size_t(y) * size_t(width) + size_t(x)) * 4];
            pixels += lightInk ? std::min({p[0], p[1], p[2]}) > 200 : std::max({p[0], p[1], p[2]}) < 90;
        }
    return pixels;
}

void Note(const char* screen, VelmoEngine::UI::Text* text, bool lightInk)
{
    Shown& shown = g_Seen.screens[screen];
    shown.words = ZN::Utf8(nabrix::Checked(text)->get_text());
    shown.glyphPixels = GlyphPixels(text, lightInk);
    shown.otherFont = TextsInOtherFonts();
}

// The room a tip keeps from each edge of the screen: the line reads as a
// line of the panel, not of the screen's frame.
constexpr float kEdge = 60.0f;

// Every shipped fail tip in each language and its font, sized by the fail
// screen and laid out in the tip's box: every character shows, on one line
// (the room between the caption and the missions), within the box's height
// and the screen's width.
void FitEveryTip(GameScreens::ClearModal* result)
{
    struct Language
    {
        const char* table;
        bool etc;
    };
    const Language languages[] = {{"Eng", false}, {"Ger", false}, {"Fre", false},
                                  {"Kor", true},  {"Jap", true},  {"Chi", true}};
    VelmoEngine::UI::Text* tip = nabrix::Checked(result->tip.Get());
    auto* rect = nabrix::Checked(tip->get_rectTransform().Get());
    auto* screen = nabrix::Checked(nabrix::As<VelmoEngine::RectTransform>(rect->get_parent().Get()));
    const float screenHalf = screen->get_rect().get_width() / 2.0f;
    const std::set<size_t> rows = FailTipRows();
    const GameManager::FontType type = GameManager::FONT_TYPE;
    nabrix::Ref<VelmoEngine::Font> font = GameManager::FONT_NOW;
    for (const Language& language : languages)
    {
        const auto texts = Table(std::string("LocalText_") + language.table);
        GameManager::FONT_TYPE = language.etc ? GameManager::FontType::ETC : GameManager::FontType::ENG;
        GameManager::FONT_NOW = language.etc ? GameManager::FONT_ETC : GameManager::FONT_ENG;
        for (size_t row : rows)
        {
            std::string words;
            if (row < texts.size() && texts[row].count("tip") != 0)
                words = texts[row].at("tip");
            auto misfit = [&](const std::string& why) {
                g_Seen.misfits.push_back({language.table, words, why});
            };
            if (words.empty())
            {
                misfit("no tip in row " + std::to_string(row));
                continue;
            }
            tip->set_text(ZN::Str(words));
            result->FitTip();
            const VelmoEngine::Vector2 box = rect->get_rect().get_size();
            VelmoEngine::TextGenerationSettings settings = tip->GetGenerationSettings(box);
            nabrix::Ref<VelmoEngine::TextGenerator> generator = nabrix::New<VelmoEngine::TextGenerator>();
            generator->Populate(ZN::Str(words), settings);
            ++g_Seen.fitted;
            int& smallest = g_Seen.smallestSize.try_emplace(language.table, 1000).first->second;
            smallest =
                std::min(smallest, int(generator->get_fontSizeUsedForBestFit() / tip->get_pixelsPerUnit()));
            const int32_t characters = ZN::Str(words)->get_Length();
            if (generator->get_characterCountVisible() < characters)
                misfit("shows " + std::to_string(generator->get_characterCountVisible()) + " of " +
                       std::to_string(characters) + " characters");
            if (generator->get_lineCount() != 1)
                misfit(std::to_string(generator->get_lineCount()) + " lines");
            float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
            const float unitsPerPixel = 1.0f / tip->get_pixelsPerUnit();
            auto* verts = generator->get_verts();
            for (int32_t i = 0; i < verts->get_Count(); ++i)
            {
                const VelmoEngine::Vector3 at = verts->get_Item(i).position;
                left = std::min(left, rect->get_localPosition().x + at.x * unitsPerPixel);
                right = std::max(right, rect->get_localPosition().x + at.x * unitsPerPixel);
                bottom = std::min(bottom, at.y * unitsPerPixel);
                top = std::max(top, at.y * unitsPerPixel);
            }
            if (left < -screenHalf + kEdge || right > screenHalf - kEdge)
                misfit("runs from " + std::to_string(left) + " to " + std::to_string(right));
            if (top - bottom > box.y)
                misfit(std::to_string(top - bottom) + " tall in a box " + std::to_string(box.y) + " tall");
        }
    }
    GameManager::FONT_TYPE = type;
    GameManager::FONT_NOW = font;
}

struct Boot : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Boot);
    int32_t quiet; // frames since the tutorial closed
    int32_t tutorialAt, bubbleAt, tipAt, failAt;

    void Start()
    {
        // The fonts the logo's start-up loads, for the device's language.
        GameManager::FontInit();
        ScreensPlayerTest::OpenStageAfresh(get_gameObject(), 1, 20261219u,
                                           ScreensPlayerTest::AsCurrentStage::Yes);
    }

    void Update()
    {
        StageManager* m = StageManager::instance.Get();
        if (m == nullptr || m->playerManager.Get() == nullptr)
            return;
        const int frame = VelmoEngine::Time::get_frameCount();
        if (VelmoEngine::Object::op_Implicit(m->tutorial.Get()) && m->tutorial->get_activeSelf())
        {
            if (tutorialAt == 0)
                tutorialAt = frame;
            // Its page has faded in: its words, then its button.
            if (frame == tutorialAt + 59) // the frame read next is drawn
                DrawThisFrame();
            if (frame == tutorialAt + 60)
                Note("tutorial", Find("Tutorial Page 1 Text 2"), false);
            if (frame == tutorialAt + 61)
                if (VelmoEngine::GameObject* next =
                        VelmoEngine::GameObject::Find(ZN::Str("Tutorial Next")).Get())
                    nabrix::Checked(next->GetComponent<VelmoEngine::UI::Button>().Get())
                        ->get_onClick()
                        ->Invoke();
            return;
        }
        GameActors::BubbleManager* bubbles = GameActors::BubbleManager::instance.Get();
        if (bubbles == nullptr || ++quiet < 60)
            return;
        if (bubbleAt == 0)
        {
            bubbles->BubblePop(ZN::Str("ep1_object_checkpoint"));
            bubbleAt = frame;
        }
        if (frame == bubbleAt + 39 || (tipAt != 0 && frame == tipAt + 29) ||
            (failAt != 0 && frame == failAt + 399))
            DrawThisFrame();
        if (frame == bubbleAt + 40) // in, and holding
            Note("bubble", bubbles->bubbleText1.Get(), true);
        if (tipAt == 0 && frame > bubbleAt + 1 && !bubbles->isUse1)
        {
            nabrix::Checked(nabrix::As<GameScreens::PopupUI>(m->tipPopup.Get()))->OnEnableTip(25, 22);
            tipAt = frame;
        }
        if (tipAt != 0 && frame == tipAt + 30) // faded in
            Note("tip", Find("TipPopup Text 2"), true);
        if (tipAt != 0 && frame == tipAt + 31)
        {
            m->tipPopup->get_gameObject()->SetActive(false);
            m->GameOver(StageManager::DieType::Elec);
            failAt = frame;
        }
        auto* result = nabrix::As<GameScreens::ClearModal>(m->clearModal.Get());
        if (failAt != 0 && frame == failAt + 400 && result != nullptr) // the fail screen stands
        {
            Note("fail", result->tip.Get(), true);
            FitEveryTip(result);
        }
    }

    static VelmoEngine::UI::Text* Find(const char* name)
    {
        VelmoEngine::GameObject* o = VelmoEngine::GameObject::Find(ZN::Str(name)).Get();
        return o != nullptr ? o->GetComponent<VelmoEngine::UI::Text>().Get() : nullptr;
    }
};
} // namespace StageLanguagePlayer

NABRIX_DEFINE_CLASS(StageLanguagePlayer::Boot, VelmoEngine::ScriptBehaviour, "Game",
                    "StageLanguagePlayerTests", "Boot")
{
    b.Field<&StageLanguagePlayer::Boot::quiet>("quiet");
    b.Field<&StageLanguagePlayer::Boot::tutorialAt>("tutorialAt");
    b.Field<&StageLanguagePlayer::Boot::bubbleAt>("bubbleAt");
    b.Field<&StageLanguagePlayer::Boot::tipAt>("tipAt");
    b.Field<&StageLanguagePlayer::Boot::failAt>("failAt");
    b.Method<&StageLanguagePlayer::Boot::Start>("Start");
    b.Method<&StageLanguagePlayer::Boot::Update>("Update");
}

namespace StageLanguagePlayer
{
void LoadBootLevel()
{
    LoadBootObjectWithScript("StageLanguagePlayerTests", "Boot");
}

class StageLanguagePlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadBootLevel;
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        g_Seen = Seen{};
        ScreensPlayerTest::DeviceLanguage::Choose("ko-KR");
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        ScreensPlayerTest::ResetGameStatics(ScreensPlayerTest::kResetCheckPoint);
        ScreensPlayerTest::DeviceLanguage::PutBack();
        GameStage::GameManager::FONT_NOW = nullptr;
        GameStage::GameManager::FONT_ENG = nullptr;
        GameStage::GameManager::FONT_ETC = nullptr;
        GameStage::GameManager::FONT_TYPE = GameStage::GameManager::FontType::ETC;
        BuiltGamePlayerTest::TearDown();
    }
};

TEST_F(StageLanguagePlayerTest, KoreanWordsDrawInTheLanguagesFontAndEveryFailTipFitsTheScreen)
{
    Host().SetFrameLimit(1300);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    ASSERT_EQ(g_Seen.screens.size(), 4u) << log.Text();
    for (const auto& [screen, shown] : g_Seen.screens)
    {
        SCOPED_TRACE(screen + ": " + shown.words);
        EXPECT_TRUE(std::any_of(shown.words.begin(), shown.words.end(),
                                [](char c) { return (unsigned char)c >= 0x80; }))
            << "Korean words";
        // Each syllable inks scores of pixels; the scene's own font draws
        // only the punctuation.
        const auto syllables = std::count_if(shown.words.begin(), shown.words.end(),
                                             [](char c) { return (unsigned char)c >= 0xC0; });
        EXPECT_GT(shown.glyphPixels, 30 * syllables) << syllables << " syllables";
        EXPECT_EQ(shown.otherFont, "") << "texts drawn without the language's font";
    }
    EXPECT_GT(g_Seen.fitted, 6 * 8) << "every language's fail tips";
    for (const auto& [language, size] : g_Seen.smallestSize)
        EXPECT_GE(size, 22) << language << ": a tip still reads beside the 28-unit mission lines";
    for (const Misfit& m : g_Seen.misfits)
        ADD_FAILURE() << m.language << " \"" << m.tip << "\": " << m.why;
}
} // namespace StageLanguagePlayer
