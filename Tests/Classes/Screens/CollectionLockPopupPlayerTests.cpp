// The collection screen's lock popup in the whole player on the shipped
// data, from a second launch: the collection tab, episode 2's lock button
// (not reached yet), the popup's STORY button tells episode 2's story over
// the screen, paged through to its end; the popup again, and its HIDDEN
// button goes back to the map tab under the menu bar's cover and glides
// the map to the shipped spot of episode 1's hidden stage (named "10000").
// The popup's words, in the language the device's settings give, say what
// opens the episode and what the two buttons do, fit its text box, and its
// close button puts it away; every text then shown with letters beyond
// ASCII draws in the language's font (the scene's own has no Hangul).
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/CollectionUIManager.h"
#include "Game/Screens/CutScene.h"
#include "Game/Screens/MapScroll.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Platform/VideoRecording/VideoRecorder.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace CollectionLockPopupPlayerTests
{

namespace CollectionLockPopupPlayer
{
constexpr int kTitleTap = 230, kFirstRunEnd = 300, kCollectionTab = 360, kLockTap = 420, kStoryTap = 460,
              kSecondLockTap = 860, kHiddenTap = 900, kLastFrame = 980;
// The words' run: read while the popup shows, then its close button.
constexpr int kWordsRead = kLockTap + 10, kCloseTap = kLockTap + 20, kWordsLastFrame = kLockTap + 40;

struct Seen
{
    bool seed = false;
    int storyAt = 0, storyEndedAt = 0;
    std::string storyEpisode;
    bool collectionShownAtHidden = false, collectionHiddenAfter = false;
    bool glides = false;
    float glideTarget = -1;
    float hiddenSpotY = -1;
    // The popup's words while shown, how tall they lay out and their box.
    std::string words = "<not read>";
    float wordsHeight = -1, boxHeight = -1;
    bool closed = false;
    // The shown texts of letters beyond ASCII not in the language's font.
    std::string otherFont;
};
Seen g_Seen;

void ReadTheFonts()
{
    auto texts = VelmoEngine::Object::FindObjectsOfType(VelmoEngine::TypeOf<VelmoEngine::UI::Text>());
    for (int32_t i = 0; i < texts->Length(); ++i)
    {
        auto* t = static_cast<VelmoEngine::UI::Text*>(texts->Items()[i]);
        const std::string words = ZN::Utf8(t->get_text());
        const bool beyondAscii =
            std::any_of(words.begin(), words.end(), [](char c) { return (unsigned char)c >= 0x80; });
        if (beyondAscii && t->get_font().Get() != GameStage::GameManager::FONT_NOW.Get())
            g_Seen.otherFont += ZN::Utf8(t->get_gameObject()->get_name()) + ";";
    }
}

void ReadTheWords()
{
    auto* t = ScreensPlayerTest::ComponentOf<VelmoEngine::UI::Text>("Collection Lock Popup Text");
    if (t == nullptr)
    {
        g_Seen.words = "<not shown>";
        return;
    }
    g_Seen.words = ZN::Utf8(t->get_text());
    g_Seen.wordsHeight = t->get_preferredHeight();
    g_Seen.boxHeight = t->get_rectTransform()->get_rect().m_Height;
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        if (g_Seen.seed || ZN::Utf8(VelmoEngine::Application::get_loadedLevelName()) != "StageSelect")
            return;
        if (frame == kWordsRead)
        {
            ReadTheWords();
            ReadTheFonts();
        }
        if (frame == kWordsLastFrame - 5)
            g_Seen.closed = VelmoEngine::GameObject::Find(ZN::Str("Collection Lock Popup")).Get() == nullptr;
        if (VelmoEngine::GameObject* hidden = VelmoEngine::GameObject::Find(ZN::Str("10000")).Get())
            g_Seen.hiddenSpotY = hidden->get_transform()->get_localPosition().y;
        VelmoEngine::GameObject* storyObject = VelmoEngine::GameObject::Find(ZN::Str("Cut Scene")).Get();
        auto* story =
            storyObject != nullptr ? storyObject->GetComponent<GameScreens::CutScene>().Get() : nullptr;
        if (story != nullptr && story->bCutScenePlaying && g_Seen.storyAt == 0)
        {
            g_Seen.storyAt = frame;
            g_Seen.storyEpisode = ZN::Utf8(story->episodeID);
        }
        if (g_Seen.storyAt != 0 && g_Seen.storyEndedAt == 0 && story == nullptr)
            g_Seen.storyEndedAt = frame;
        const bool collection = VelmoEngine::GameObject::Find(ZN::Str("Collection")).Get() != nullptr;
        if (frame == kHiddenTap)
            g_Seen.collectionShownAtHidden = collection;
        if (frame == kLastFrame - 5)
            g_Seen.collectionHiddenAfter = !collection;
        auto* scroll = ScreensPlayerTest::ComponentOf<GameScreens::ScrollBar>("Scroll Bar");
        if (scroll != nullptr && frame > kHiddenTap && frame < kHiddenTap + 5 && scroll->bScroll &&
            !g_Seen.glides)
        {
            g_Seen.glides = true;
            g_Seen.glideTarget = scroll->targetY;
        }
    }
};
} // namespace CollectionLockPopupPlayer

NABRIX_DEFINE_CLASS(CollectionLockPopupPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "CollectionLockPopupPlayerTests", "Observer")
{
    b.Method<&CollectionLockPopupPlayer::Observer::Start>("Start");
    b.Method<&CollectionLockPopupPlayer::Observer::Update>("Update");
}

namespace
{
using namespace CollectionLockPopupPlayer;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("CollectionLockPopupPlayerTests");
}

using ScreensPlayerTest::Tap;

class CollectionLockPopupPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    CollectionLockPopupPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }

    void TearDown() override
    {
        ScreensPlayerTest::DeviceLanguage::PutBack();
        Fixture::TearDown();
    }

    // A first launch stores the new player's tables; the next starts over them.
    void SeedAndRelaunch()
    {
        g_Seen.seed = true;
        UseReplay(Tap(kTitleTap, 333, 302));
        Host().SetFrameLimit(kFirstRunEnd);
        {
            LogCapture log;
            ASSERT_EQ(RunPlayer(), 0) << log.Text();
        }
        RelaunchOnUserData();
        g_Seen.seed = false;
    }
};

TEST_F(CollectionLockPopupPlayerTest, StoryTellsTheLockedEpisodesStoryAndHiddenGlidesTheMapToItsHiddenStage)
{
    SeedAndRelaunch();

    // Points of the 667 x 375 screen: the collection tab, episode 2's lock
    // button, the popup's STORY and HIDDEN buttons, the story's next button.
    std::string replay = Tap(kTitleTap, 333, 302) + Tap(kCollectionTab, 28, 151) + Tap(kLockTap, 545, 181) +
                         Tap(kStoryTap, 271, 240);
    for (int frame = 480; frame <= 800; frame += 20)
        replay += Tap(frame, 597, 340);
    replay += Tap(kSecondLockTap, 545, 181) + Tap(kHiddenTap, 396, 240);
    UseReplay(replay);
    Host().SetFrameLimit(kLastFrame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    EXPECT_GT(g_Seen.storyAt, kStoryTap);
    EXPECT_LT(g_Seen.storyAt, kStoryTap + 5);
    EXPECT_EQ(g_Seen.storyEpisode, "2");
    EXPECT_NE(g_Seen.storyEndedAt, 0) << "paged to its end";
    EXPECT_LT(g_Seen.storyEndedAt, kSecondLockTap);
    EXPECT_TRUE(g_Seen.collectionShownAtHidden);
    EXPECT_TRUE(g_Seen.collectionHiddenAfter) << "back to the map tab";
    EXPECT_TRUE(g_Seen.glides);
    // Grid row 16 of the first episode's file.
    EXPECT_EQ(g_Seen.hiddenSpotY, 16 * 64 + 33);
    EXPECT_EQ(g_Seen.glideTarget, (g_Seen.hiddenSpotY - 360) * GameScreens::ScrollBar::MAX_HIGHT /
                                      GameScreens::MapScroll::MAX_HIGHT)
        << "towards the hidden stage's spot";
}

TEST_F(CollectionLockPopupPlayerTest, ItsWordsSayWhatOpensTheEpisodeAndWhatItsButtonsDoInThePlayersLanguage)
{
    struct Case
    {
        const char* language;
        const char* words;
    };
    const Case cases[] = {
        {"de-DE",
         "Sammle alle fünf Sammelstücke dieser Episode, um sie zu öffnen. STORY erzählt ihre Geschichte, "
         "HIDDEN führt dich zu einer geheimen Stufe auf der Karte."},
        {"ko-KR", "이 에피소드의 조각 다섯 개를 모두 모으면 열려요. STORY는 그 이야기를 보여 주고, "
                  "HIDDEN은 지도의 숨겨진 스테이지로 데려가요."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.language);
        if (&c != &cases[0])
        {
            // A new player on another device.
            TearDown();
            SetUp();
        }
        ScreensPlayerTest::DeviceLanguage::Choose(c.language);
        SeedAndRelaunch();
        ScreensPlayerTest::DeviceLanguage::Choose(c.language);
        // The collection tab, episode 2's lock button (not reached yet) and
        // the popup's close button, (340, 190) from the canvas's middle.
        UseReplay(Tap(kTitleTap, 333, 302) + Tap(kCollectionTab, 28, 151) + Tap(kLockTap, 545, 181) +
                  Tap(kCloseTap, 451, 122));
        Host().SetFrameLimit(kWordsLastFrame);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();
        EXPECT_FALSE(log.Contains("LocalTextRow")) << log.Text();
        EXPECT_EQ(g_Seen.words, c.words);
        EXPECT_GT(g_Seen.wordsHeight, 0);
        EXPECT_LE(g_Seen.wordsHeight, g_Seen.boxHeight) << "the words fit their box, none cut off";
        EXPECT_TRUE(g_Seen.closed) << "its close button puts it away";
        EXPECT_EQ(g_Seen.otherFont, "") << "texts drawn without the language's font";
    }
}
} // namespace
} // namespace CollectionLockPopupPlayerTests
