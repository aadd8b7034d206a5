// Words of the map's screens in the six shipped languages, laid out in the
// texts the whole player builds from the shipped screens, in the font each
// language draws with:
// - every caption of the options screen, and every shipped stage title in
//   the ready popup's heading, shows whole (the options heading showed
//   nothing in Korean, Japanese and Chinese: their font's line was taller
//   than its box, and a first line that does not fit draws nothing);
// - every shipped mission description shows whole in each of the ready
//   popup's three mission rows, in at most two lines (a third would run
//   into the target under it), its glyphs clear of the row's icon and
//   inside the popup's panel (the French time mission's line ran over its
//   clock icon).
#include "Game/Screens/InStageMission.h"
#include "Game/Screens/OptionUI.h"
#include "Game/Screens/Ready.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/TextGenerator.h"
#include "Managed/VelmoEngine/Time.h"
#include "Tests/Classes/Screens/LanguageFitSupport.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace MapWordsFitPlayerTests
{

namespace MapWordsFitPlayer
{
// The title's tap; a frame on the map (under the prologue) once its
// screens are built.
constexpr int kTitleTap = 230, kMeasureFrame = 300;

struct Seen
{
    int captions = 0, titles = 0, descriptions = 0; // the words laid out
    std::vector<std::string> misfits;
};
Seen g_Seen;

// The options screen's captions and the row of the "system" column each
// shows.
struct Caption
{
    nabrix::Ref<VelmoEngine::UI::Text> GameScreens::OptionUI::*text;
    int row;
    const char* name;
};
const Caption kCaptions[] = {{&GameScreens::OptionUI::option, 3, "heading"},
                             {&GameScreens::OptionUI::social, 4, "social"},
                             {&GameScreens::OptionUI::bgm, 5, "music"},
                             {&GameScreens::OptionUI::sfx, 6, "sound"},
                             {&GameScreens::OptionUI::contact, 7, "contact"},
                             {&GameScreens::OptionUI::credit, 8, "credits"},
                             {&GameScreens::OptionUI::facebookText, 26, "facebook"},
                             {&GameScreens::OptionUI::twitterText, 27, "twitter"},
                             {&GameScreens::OptionUI::textMoveSpeedTitle, 30, "move speed"},
                             {&GameScreens::OptionUI::moreGamesText, 31, "more games"},
                             {&GameScreens::OptionUI::recode, 32, "recording"}};

void FitCaptions(GameScreens::OptionUI* options)
{
    for (const LanguageFit::Language& language : LanguageFit::Languages())
    {
        const auto table = LanguageFit::Table(language.table);
        for (const Caption& c : kCaptions)
        {
            const std::string words =
                size_t(c.row) < table.size() && table[size_t(c.row)].count("system") != 0
                    ? table[size_t(c.row)].at("system")
                    : "";
            ++g_Seen.captions;
            const std::string unfit = LanguageFit::Unfit((options->*c.text).Get(), words, language);
            if (!unfit.empty())
                g_Seen.misfits.push_back(std::string(language.table) + " option " + c.name + " \"" + words +
                                         "\": " + unfit);
        }
    }
}

void FitTitles(VelmoEngine::UI::Text* title)
{
    for (const LanguageFit::Language& language : LanguageFit::Languages())
        for (const auto& cells : LanguageFit::Table(language.table))
        {
            const auto cell = cells.find("stageTitle");
            if (cell == cells.end() || cell->second.empty())
                continue;
            ++g_Seen.titles;
            const std::string unfit = LanguageFit::Unfit(title, cell->second, language);
            if (!unfit.empty())
                g_Seen.misfits.push_back(std::string(language.table) + " ready title \"" + cell->second +
                                         "\": " + unfit);
        }
}

// The left and right edges of a box in its parent's units.
void Edges(VelmoEngine::RectTransform* rect, float& left, float& right)
{
    const VelmoEngine::Rect r = rect->get_rect();
    left = rect->get_localPosition().x + r.m_XMin;
    right = left + r.m_Width;
}

void FitDescriptions(GameScreens::InStageMission* missions)
{
    VelmoEngine::UI::Text* rows[] = {missions->mission1Text.Get(), missions->mission2Text.Get(),
                                     missions->mission3Text.Get()};
    // The rows' texts and icons stand on the popup's panel.
    VelmoEngine::RectTransform* panel =
        nabrix::As<VelmoEngine::RectTransform>(rows[0]->get_transform()->get_parent().Get());
    const float panelRight = panel->get_rect().m_XMin + panel->get_rect().m_Width;
    for (const LanguageFit::Language& language : LanguageFit::Languages())
    {
        VelmoEngine::Font* font =
            (language.otherFont ? GameStage::GameManager::FONT_ETC : GameStage::GameManager::FONT_ENG).Get();
        for (const auto& cells : LanguageFit::Table(language.table))
        {
            const auto cell = cells.find("missionDescription");
            if (cell == cells.end() || cell->second.empty())
                continue;
            const std::string& words = cell->second;
            for (int i = 0; i < 3; ++i)
            {
                VelmoEngine::UI::Text* text = rows[i];
                const std::string where =
                    std::string(language.table) + " row " + std::to_string(i + 1) + " \"" + words + "\": ";
                ++g_Seen.descriptions;
                const std::string unfit = LanguageFit::Unfit(text, words, language);
                if (!unfit.empty())
                    g_Seen.misfits.push_back(where + unfit);
                VelmoEngine::RectTransform* rect = text->get_rectTransform().Get();
                nabrix::Ref<VelmoEngine::TextGenerator> generator = nabrix::New<VelmoEngine::TextGenerator>();
                VelmoEngine::TextGenerationSettings settings =
                    text->GetGenerationSettings(rect->get_rect().get_size());
                settings.font = font;
                generator->Populate(ZN::Str(words), settings);
                if (generator->get_lineCount() > 2)
                    g_Seen.misfits.push_back(where + std::to_string(generator->get_lineCount()) + " lines");
                const float unitsPerPixel = 1.0f / text->get_pixelsPerUnit();
                float left = 1e9f, right = -1e9f;
                auto* verts = generator->get_verts();
                for (int32_t v = 0; v < verts->get_Count(); ++v)
                {
                    const float x =
                        rect->get_localPosition().x + verts->get_Item(v).position.x * unitsPerPixel;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
                float iconLeft, iconRight;
                Edges((*missions->missionImage)[i]->get_rectTransform().Get(), iconLeft, iconRight);
                if (left < iconRight)
                    g_Seen.misfits.push_back(where + "its glyphs start at " + std::to_string(left) +
                                             ", over its icon ending at " + std::to_string(iconRight));
                if (right > panelRight)
                    g_Seen.misfits.push_back(where + "its glyphs end at " + std::to_string(right) +
                                             ", past the panel's edge at " + std::to_string(panelRight));
            }
        }
    }
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        if (VelmoEngine::Time::get_frameCount() != kMeasureFrame ||
            ZN::Utf8(VelmoEngine::Application::get_loadedLevelName()) != "StageSelect")
            return;
        VelmoEngine::GameObject* host = VelmoEngine::GameObject::Find(ZN::Str("StageSelectManager")).Get();
        auto* manager =
            host != nullptr ? host->GetComponent<GameScreens::StageSelectManager>().Get() : nullptr;
        if (manager == nullptr)
            return;
        FitCaptions(nabrix::Checked(manager->option->GetComponent<GameScreens::OptionUI>().Get()));
        FitTitles(nabrix::Checked(manager->ReadyObject->title.Get()));
        FitDescriptions(nabrix::Checked(manager->ReadyObject->missionInReady.Get()));
    }
};
} // namespace MapWordsFitPlayer

NABRIX_DEFINE_CLASS(MapWordsFitPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "MapWordsFitPlayerTests", "Observer")
{
    b.Method<&MapWordsFitPlayer::Observer::Start>("Start");
    b.Method<&MapWordsFitPlayer::Observer::Update>("Update");
}

namespace
{
using namespace MapWordsFitPlayer;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("MapWordsFitPlayerTests");
}

class MapWordsFitPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    MapWordsFitPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }
};

TEST_F(MapWordsFitPlayerTest, TheOptionsCaptionsAndTheReadyPopupsMissionLinesShowWholeInEachLanguage)
{
    UseReplay(ScreensPlayerTest::Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(kMeasureFrame + 5);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();
    EXPECT_EQ(g_Seen.captions, 6 * 11) << "eleven captions in six languages";
    EXPECT_GE(g_Seen.titles, 6 * 10) << "at least episode 1's ten stages in six languages";
    EXPECT_EQ(g_Seen.descriptions, 6 * 6 * 3) << "six missions in six languages, in each of three rows";
    for (const std::string& misfit : g_Seen.misfits)
        ADD_FAILURE() << misfit;
}
} // namespace
} // namespace MapWordsFitPlayerTests
