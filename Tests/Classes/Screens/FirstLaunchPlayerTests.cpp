// The game from its logo to a stage in the whole player, on the data folder
// the content build wrote from Content/: a replayed first launch taps the
// title, pages through the prologue, waits for the marker's walk to stage 1,
// taps its spot and the ready popup's start, and the stage comes up under
// its intro. The frames at chosen numbers match reviewed references, and
// the outside services' stand-ins hold what the screens asked of them.
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Data/XmlHelper.h"
#include "Game/Online/ZNGameCenter.h"
#include "Game/Screens/MapScroll.h"
#include "Game/Screens/Profile.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/Screens/ZombieUIButtonSceneChange.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UILocalNotification.h"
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
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace FirstLaunchPlayerTests
{

namespace ScreensPlayer
{
// The frames the observer keeps, by number, and the scenes by the frame
// they were first seen in.
std::map<int, std::vector<uint8_t>> g_Frames;
std::vector<int> g_Wanted;
std::vector<std::pair<int, std::string>> g_Scenes;
// The frames the ready popup came and went.
std::vector<std::pair<int, bool>> g_ReadyShown;
// The marker on the map: where it stood first, each frame it walked and
// where it ended, the map's height then, and whether the map could be
// dragged while it walked.
struct Walk
{
    VelmoEngine::Vector3 first{}, start{}, end{}, rock{}, spot{};
    bool seen = false;
    int storyEnd = 0, from = 0, to = 0;
    bool dragDuringWalk = false;
    float mapAfter = 0;
    // The map's entry cover: held full while the story is told (every
    // frame of it), then falling 0.03 a frame.
    bool coverHeldDuringStory = true;
    std::vector<float> coverAfterStory;
};
Walk g_Walk;
// The title's tap ring: its alpha each frame it stood after the tap, until
// the tap's effect ended and took it away.
std::vector<float> g_TapAlphas;
bool g_Tapped = false;
// The title's foot line, as its language's text holds it, and the game's
// art table once in the stage (the logo's parser kept across the loads):
// its rows and the file name of one of them.
std::string g_CopyText = "<not shown>";
int g_ArtRows = -1;
std::string g_ArtFile;

void WatchArtTable()
{
    auto* parser = ScreensPlayerTest::ComponentOf<GameData::CSVParser>("Art Table");
    System::Collections::Hashtable* table = parser != nullptr ? parser->GetArtHashTable() : nullptr;
    if (table == nullptr)
        return;
    g_ArtRows = table->get_Count();
    auto* row = nabrix::As<nabrix::ArrayOf<System::String*>>(table->get_Item(ZN::Str("player_walk")));
    g_ArtFile = row != nullptr && row->Length() > 8 ? ZN::Utf8((*row)[8]) : "<no row>";
}

void WatchTapRing()
{
    VelmoEngine::GameObject* ring = VelmoEngine::GameObject::Find(ZN::Str("TapEffect")).Get();
    auto* button = VelmoEngine::GameObject::Find(ZN::Str("StartButton")).Get();
    auto* start =
        button != nullptr ? button->GetComponent<GameScreens::ZombieUIButtonSceneChange>().Get() : nullptr;
    if (start != nullptr && start->bTap)
        g_Tapped = true;
    if (ring != nullptr && g_Tapped)
        g_TapAlphas.push_back(ring->GetComponent<VelmoEngine::UI::Image>()->get_color().a);
    auto* mesh = ScreensPlayerTest::ComponentOf<GameData::UITextMesh>("Copy");
    if (mesh != nullptr)
        g_CopyText = ZN::Utf8(mesh->finalText);
}

void WatchMarker(int frame)
{
    VelmoEngine::GameObject* marker = VelmoEngine::GameObject::Find(ZN::Str("Marker")).Get();
    auto* profile = marker != nullptr ? marker->GetComponent<GameScreens::Profile>().Get() : nullptr;
    VelmoEngine::GameObject* map = VelmoEngine::GameObject::Find(ZN::Str("Map")).Get();
    if (profile == nullptr || map == nullptr)
        return;
    const VelmoEngine::Vector3 at = marker->get_transform()->get_localPosition();
    if (!g_Walk.seen)
    {
        g_Walk.seen = true;
        g_Walk.first = at;
        g_Walk.rock =
            VelmoEngine::GameObject::Find(ZN::Str("episodeRock0"))->get_transform()->get_localPosition();
        g_Walk.spot = VelmoEngine::GameObject::Find(ZN::Str("1"))->get_transform()->get_localPosition();
    }
    VelmoEngine::GameObject* holder = VelmoEngine::GameObject::Find(ZN::Str("StageSelectManager")).Get();
    auto* manager =
        holder != nullptr ? holder->GetComponent<GameScreens::StageSelectManager>().Get() : nullptr;
    const bool story = VelmoEngine::GameObject::Find(ZN::Str("Cut Scene")).Get() != nullptr;
    if (story)
    {
        g_Walk.storyEnd = frame + 1;
        if (manager != nullptr && (!manager->bFade || manager->fFade != 1.0f))
            g_Walk.coverHeldDuringStory = false;
    }
    else if (g_Walk.storyEnd != 0 && g_Walk.coverAfterStory.size() < 3 && manager != nullptr)
        g_Walk.coverAfterStory.push_back(manager->fFade);
    const bool walking = profile->bMove && profile->waitTime <= 0;
    if (walking && g_Walk.from == 0)
    {
        g_Walk.from = frame;
        g_Walk.start = at;
    }
    if (walking)
        g_Walk.dragDuringWalk |= map->GetComponent<GameScreens::MapScroll>()->bMove;
    if (g_Walk.from != 0 && g_Walk.to == 0 && !profile->bMove)
    {
        g_Walk.to = frame;
        g_Walk.end = at;
        g_Walk.mapAfter = map->get_transform()->get_localPosition().y;
    }
}

// Lives through every scene load: notes the scene each frame and keeps the
// frames the test asked for (the one presented before the frame it runs in).
struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        const std::string scene = ZN::Utf8(VelmoEngine::Application::get_loadedLevelName());
        if (g_Scenes.empty() || g_Scenes.back().second != scene)
            g_Scenes.push_back({frame, scene});
        for (int wanted : g_Wanted)
        {
            if (wanted == frame + 1)
                DrawThisFrame(); // read back in the next update
            if (wanted == frame)
                g_Frames[frame] = PlatformHost::Current()->LastFrame();
        }
        // The ready popup is found by name only while it is active.
        const bool ready = VelmoEngine::Object::op_Implicit(VelmoEngine::GameObject::Find(ZN::Str("Ready")));
        if (g_ReadyShown.empty() || g_ReadyShown.back().second != ready)
            g_ReadyShown.push_back({frame, ready});
        if (scene == "StageSelect")
            WatchMarker(frame);
        if (scene == "MainMenu")
            WatchTapRing();
        if (scene == "Stage")
            WatchArtTable();
    }
};
} // namespace ScreensPlayer

NABRIX_DEFINE_CLASS(ScreensPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game", "ScreensPlayerTests",
                    "Observer")
{
    b.Method<&ScreensPlayer::Observer::Start>("Start");
    b.Method<&ScreensPlayer::Observer::Update>("Update");
}

namespace
{
using namespace ScreensPlayer;

// The game's own first scene, and the observer beside it.
void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("ScreensPlayerTests");
}

class FirstLaunchPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    FirstLaunchPlayerTest()
        : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetStart | ScreensPlayerTest::kResetRecords)
    {
    }

    void ResetOwn() override
    {
        g_Frames.clear();
        g_Wanted.clear();
        g_Scenes.clear();
        g_ReadyShown.clear();
        g_Walk = Walk{};
        g_TapAlphas.clear();
        g_Tapped = false;
        g_CopyText = "<not shown>";
        g_ArtRows = -1;
        g_ArtFile.clear();
    }
};

// Touches in points of the landscape 667 x 375 screen; the frames the screens reach
// at the stepped clock: the title is tapped once its start prompt shows,
// the prologue's next button is tapped while it shows, then the spot of
// stage 1 once the marker stands beside it, then the ready popup's start.
constexpr int kPrologueEnd = 760, kSpotTap = 1040, kStartTap = 1080, kLastFrame = 1202;
constexpr int SecondLaunchSpotFrame = 340;
constexpr int SecondLaunchBackFrame = 400;

std::string FirstLaunchReplay()
{
    std::string replay;
    auto tap = [&](int frame, int x, int y) { replay += ScreensPlayerTest::Tap(frame, x, y); };
    replay += ScreensPlayerTest::FirstLaunchTaps(kPrologueEnd);
    // The map has followed the marker's walk down, and stage 1's spot with it.
    tap(kSpotTap, 243, 350);
    tap(kStartTap, 392, 305);
    return replay;
}

struct Reference
{
    int frame;
    const char* file;
};

// The logo at full alpha, the title after the download, a prologue page,
// the map with the marker beside stage 1, the ready popup, and the stage
// once its intro has faded the interface in.
const Reference kReferences[] = {
    {60, "Screens/logo.png"},
    {228, "Screens/title.png"},
    {440, "Screens/prologue.png"},
    {kSpotTap - 1, "Screens/map-marker.png"},
    {kStartTap - 5, "Screens/ready-popup.png"},
    {kLastFrame - 2, "Screens/stage-intro.png"},
};

TEST_F(FirstLaunchPlayerTest, AFirstLaunchGoesFromTheLogoThroughThePrologueToTheFirstStage)
{
    for (const Reference& r : kReferences)
        g_Wanted.push_back(r.frame + 1);
    UseReplay(FirstLaunchReplay());
    Host().SetFrameLimit(kLastFrame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();
    EXPECT_FALSE(log.Contains("could not be loaded")) << log.Text();

    std::vector<std::string> scenes;
    for (const auto& [frame, name] : g_Scenes)
        scenes.push_back(name);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Logo", "MainMenu", "StageSelect", "Stage"}));

    // What the screens asked of the outside services, in order.
    std::vector<std::string> calls;
    for (const ServiceCall& c : ServicesRecorder::Calls())
    {
        std::string line = c.service + "." + c.call;
        for (const std::string& a : c.arguments)
            line += " " + a;
        calls.push_back(line);
    }
    ASSERT_EQ(calls.size(), 6u) << testing::PrintToString(calls);
    EXPECT_EQ(calls[0].rfind("GameAnalytics.Settings.SetCustomUserID ", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1], "GameAnalytics.User.NewUser 0 2015 0");
    EXPECT_EQ(calls[2], "GameCenter.Authenticate");
    EXPECT_EQ(calls[3], "GameAnalytics.Design.NewEvent Stage:Start 1");
    // The stage's analytics wrapper starts its package with the scene's id.
    EXPECT_EQ(calls[4], "Analytics.StartSDK 32 characters");
    EXPECT_EQ(calls[5], "Analytics.SetLogLevel 1 true");
    // The reminder: one, five days after the title was shown.
    const auto& reminders = UIApplication::sharedApplication()->scheduledLocalNotifications();
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].alertBody.value_or(""),
              "The zombies are getting restless. Come back and sneak past them!");

    // The title's tap ring fades out through its clip's events, each
    // alpha as the event sets it, and is gone once the clip has ended.
    ASSERT_FALSE(g_TapAlphas.empty());
    std::vector<float> steps;
    for (float a : g_TapAlphas)
        if (steps.empty() || steps.back() != a)
            steps.push_back(a);
    EXPECT_EQ(steps, (std::vector<float>{0.6f, 0.4f, 0.2f, 0.0f})) << testing::PrintToString(g_TapAlphas);
    EXPECT_LT(g_TapAlphas.size(), 25u) << "gone after its 0.3 s clip";

    // The title's foot line holds its text in the player's language, and
    // the art table the logo read is there in the stage.
    EXPECT_EQ(g_CopyText, "Velmo");
    EXPECT_EQ(g_ArtRows, 14);
    EXPECT_EQ(g_ArtFile, "player_walk");

    // A new player's marker starts beside the foot of the map and, once
    // the prologue has been told, walks to stage 1 with the map held
    // still under it and following it down.
    ASSERT_TRUE(g_Walk.seen);
    EXPECT_EQ(g_Walk.first.x, g_Walk.rock.x + GameScreens::Profile::kOffsetX);
    EXPECT_EQ(g_Walk.first.y, g_Walk.rock.y + GameScreens::Profile::kOffsetY);
    EXPECT_EQ(g_Walk.start.x, g_Walk.first.x) << "it waits where it started";
    EXPECT_GT(g_Walk.from, g_Walk.storyEnd) << "it waits while the story is told";
    EXPECT_TRUE(g_Walk.coverHeldDuringStory);
    ASSERT_EQ(g_Walk.coverAfterStory.size(), 3u);
    EXPECT_EQ(g_Walk.coverAfterStory[1], g_Walk.coverAfterStory[0] - 0.03f);
    EXPECT_EQ(g_Walk.coverAfterStory[2], g_Walk.coverAfterStory[1] - 0.03f);
    EXPECT_GT(g_Walk.to, g_Walk.from + 10) << "a walk, not a jump";
    EXPECT_LT(g_Walk.to, kSpotTap);
    EXPECT_EQ(g_Walk.end.x, g_Walk.spot.x + GameScreens::Profile::kOffsetX);
    EXPECT_EQ(g_Walk.end.y, g_Walk.spot.y + GameScreens::Profile::kOffsetY);
    EXPECT_FALSE(g_Walk.dragDuringWalk);
    // The map followed each step down, the last (which overshoots the spot
    // the marker is set on) too.
    EXPECT_LE(g_Walk.mapAfter, -360 - (g_Walk.end.y - g_Walk.first.y));
    EXPECT_GT(g_Walk.mapAfter, -360 - (g_Walk.end.y - g_Walk.first.y) - 40);

    // The progress record and the stage started.
    EXPECT_EQ(GameData::UserData::currentStage, 1);
    EXPECT_EQ(GameData::UserData::lastStage, 1);
    EXPECT_EQ(GameData::UserData::currentEpisode, 1);
    EXPECT_EQ(GameStage::GameManager::selectedStageNumber, 1);
    EXPECT_EQ(GameStage::GameManager::gamePlayNumber, 1);
    EXPECT_FALSE(VideoRecorder::IsRecording()) << "recording is off for a new player";

    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    for (const Reference& r : kReferences)
    {
        SCOPED_TRACE(r.file);
        const auto it = g_Frames.find(r.frame + 1);
        ASSERT_NE(it, g_Frames.end());
        ASSERT_GE(it->second.size(), size_t(width) * size_t(height) * 4);
        EXPECT_TRUE(MatchesReferenceImage(r.file, it->second.data(), width, height, 8));
    }
}
// The second launch finds the user table the first stored: the map opens
// without the prologue, and the back key, pressed while the ready popup
// shows, closes it again.
TEST_F(FirstLaunchPlayerTest, ASecondLaunchSkipsThePrologueAndTheBackKeyClosesTheReadyPopup)
{
    UseReplay(FirstLaunchReplay());
    Host().SetFrameLimit(300); // the map has stored the new user's table
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
    }
    // A new start of the player, as the device would: the test's player
    // goes, and the user folder the first launch wrote comes back for the
    // second.
    RelaunchOnUserData();
    std::string replay;
    auto tap = [&](int frame, int x, int y) { replay += ScreensPlayerTest::Tap(frame, x, y); };
    tap(230, 333, 302);
    tap(SecondLaunchSpotFrame, 243, 256);
    replay += std::to_string(SecondLaunchBackFrame) + " key escape\n";
    UseReplay(replay);
    Host().SetFrameLimit(SecondLaunchBackFrame + 60);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();
    EXPECT_FALSE(GameScreens::StageSelectManager::s_PrologueTold) << "the prologue was not told again";
    std::vector<std::string> scenes;
    for (const auto& [frame, name] : g_Scenes)
        scenes.push_back(name);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Logo", "MainMenu", "StageSelect"}));
    // Shown two frames after the spot's tap; gone once its fade ends, after
    // the back key (without the key it stays).
    ASSERT_EQ(g_ReadyShown.size(), 3u) << testing::PrintToString(g_ReadyShown);
    EXPECT_FALSE(g_ReadyShown[0].second);
    EXPECT_TRUE(g_ReadyShown[1].second);
    EXPECT_EQ(g_ReadyShown[1].first, SecondLaunchSpotFrame + 2);
    EXPECT_FALSE(g_ReadyShown[2].second);
    EXPECT_GT(g_ReadyShown[2].first, SecondLaunchBackFrame);
    EXPECT_LT(g_ReadyShown[2].first, SecondLaunchBackFrame + 60);
}
} // namespace
} // namespace FirstLaunchPlayerTests
