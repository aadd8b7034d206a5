// Episode 1's hidden stage in the whole player on the shipped data. A first
// run to the map stores a clear table with stages 1 to 3 cleared and stage 4
// waiting, and a record back from stage 3; the second launch walks the
// marker from stage 3 to 4, and the same walk unlocks the hidden stage
// 10000, whose prerequisite is stage 3: its row is stored enabled and its
// spot (the padlock) plays its effect with stage 4's (a frame after the walk
// matches its reviewed reference). Back from the hidden stage, a third
// launch shows the spot playable, puts the marker at it and advances
// nothing.
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/StageSpots.h"
#include "Game/Screens/EpisodeRockUI.h"
#include "Game/Screens/Profile.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Sprite.h"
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
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace HiddenStagePlayerTests
{

namespace HiddenStagePlayer
{
constexpr int kTitleTap = 230, kSeedFrame = 290, kLastFrame = 700;

struct Seen
{
    int run = 0; // 0 the first launch, which stores the tables
    bool seeded = false;
    std::string picture, clearPicture; // the hidden spot's pictures, locked and playable
    bool unlocked = false;             // its clear picture shows, as it does once playable
    int walkStartedAt = 0, arrivedAt = 0;
    std::string hiddenSpot; // the hidden spot the walk animates
    bool hiddenEffectPlayed = false;
    float markerX = 0, markerY = 0, hiddenX = 0, hiddenY = 0;
    bool walked = false;
    std::vector<uint8_t> frame;
};
Seen g_Seen;

using ScreensPlayerTest::ClearRow;

// Stages 1 to 3 cleared, stage 4 open, and the player back from stage 3.
void SeedClearTable()
{
    ZN::RowList* rows = GameData::DataContainer::stageClearDataInfoTableList;
    for (int stage = 1; stage <= 4; ++stage)
    {
        ZN::Row* row = nabrix::Checked(ClearRow(rows, stage));
        row->set_Item(ZN::Str("stage_enable"), ZN::Str("true"));
        row->set_Item(ZN::Str("mission1_clear"), ZN::Str(stage <= 3 ? "true" : "false"));
    }
    ScreensPlayerTest::StoreClearTable(rows);
    GameData::UserData::currentStage = GameData::UserData::lastStage =
        GameData::UserData::lastStageWithoutHidden = 3;
    GameData::UserData::SaveUserTable(nullptr);
    g_Seen.seeded = true;
}

std::string PictureOf(VelmoEngine::UI::Image* image)
{
    VelmoEngine::Sprite* sprite = image->get_sprite().Get();
    return sprite != nullptr ? ZN::Utf8(sprite->get_name()) : "<none>";
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        if (ZN::Utf8(VelmoEngine::Application::get_loadedLevelName()) != "StageSelect")
            return;
        if (g_Seen.run == 0)
        {
            if (frame == kSeedFrame)
                SeedClearTable();
            return;
        }
        auto* locks = ScreensPlayerTest::ComponentOf<GameScreens::EpisodeRockUI>("Stage Select");
        GameMapFiles::StageSpotData* hidden = GameScreens::StageSelectManager::SpotOf(10000);
        if (locks == nullptr || hidden == nullptr)
            return;
        GameScreens::Profile* marker = locks->profile.Get();
        if (g_Seen.picture.empty())
        {
            g_Seen.picture = PictureOf(hidden->normalImage);
            g_Seen.clearPicture = PictureOf(hidden->clearImage);
            g_Seen.unlocked = hidden->clearImage->get_gameObject()->get_activeSelf();
        }
        if (marker->bMove && g_Seen.walkStartedAt == 0)
        {
            g_Seen.walkStartedAt = frame;
            auto* walkHidden = marker->hiddenSpot.Get();
            g_Seen.hiddenSpot =
                walkHidden != nullptr ? ZN::Utf8(walkHidden->get_gameObject()->get_name()) : "";
        }
        if (marker->bSpotAni && hidden->ani->get_isPlaying())
            g_Seen.hiddenEffectPlayed = true;
        if (g_Seen.walkStartedAt != 0 && g_Seen.arrivedAt == 0 && !marker->bMove)
            g_Seen.arrivedAt = frame;
        if (g_Seen.arrivedAt != 0 && frame == g_Seen.arrivedAt + 29)
            DrawThisFrame(); // read back in the next update
        if (g_Seen.arrivedAt != 0 && frame == g_Seen.arrivedAt + 30)
            g_Seen.frame = PlatformHost::Current()->LastFrame();
        // The hidden stage played, as its start stores it, for the next launch.
        if (g_Seen.run == 1 && frame == kLastFrame - 5)
        {
            GameData::UserData::currentStage = 10000;
            GameData::UserData::SaveUserTable(nullptr);
        }
        g_Seen.walked |= marker->bMove;
        const VelmoEngine::Vector3 at = marker->get_transform()->get_localPosition(),
                                   spot = hidden->get_transform()->get_localPosition();
        g_Seen.markerX = at.x, g_Seen.markerY = at.y, g_Seen.hiddenX = spot.x, g_Seen.hiddenY = spot.y;
    }
};
} // namespace HiddenStagePlayer

NABRIX_DEFINE_CLASS(HiddenStagePlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "HiddenStagePlayerTests", "Observer")
{
    b.Method<&HiddenStagePlayer::Observer::Start>("Start");
    b.Method<&HiddenStagePlayer::Observer::Update>("Update");
}

namespace
{
using namespace HiddenStagePlayer;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("HiddenStagePlayerTests");
}

using ScreensPlayerTest::Tap;

using ScreensPlayerTest::StoredEnable;

class HiddenStagePlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    HiddenStagePlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    // A launch on the user data kept from the run before, as a player
    // starts the game again.
    void Relaunch(int run, int frames)
    {
        RelaunchOnUserData();
        g_Seen = Seen{};
        g_Seen.run = run;
        UseReplay(Tap(kTitleTap, 333, 302));
        Host().SetFrameLimit(frames);
        Host().SetCaptureFrames(true);
    }
};

TEST_F(HiddenStagePlayerTest, TheWalkFromStageThreeUnlocksTheHiddenStageAndTheMarkerComesBackToItsSpot)
{
    g_Seen = Seen{};
    UseReplay(Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(kSeedFrame + 10);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
    }
    ASSERT_TRUE(g_Seen.seeded);

    Relaunch(1, kLastFrame);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();
    }
    EXPECT_EQ(g_Seen.picture, "Lock") << "a hidden stage's pictures";
    EXPECT_EQ(g_Seen.clearPicture, "SpotStar");
    EXPECT_FALSE(g_Seen.unlocked);
    ASSERT_NE(g_Seen.walkStartedAt, 0) << "the marker walks from stage 3 to 4";
    EXPECT_EQ(g_Seen.hiddenSpot, "10000");
    EXPECT_TRUE(g_Seen.hiddenEffectPlayed) << "the hidden spot's effect plays with stage 4's";
    ASSERT_NE(g_Seen.arrivedAt, 0);
    EXPECT_EQ(StoredEnable(10000), "true");
    EXPECT_EQ(GameData::UserData::lastStage, 4);
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(g_Seen.frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(
        MatchesReferenceImage("Screens/hidden-stage-unlocked.png", g_Seen.frame.data(), width, height, 8));

    // Back from the hidden stage (the second run stored it as the stage
    // last played): the marker stands at its spot and nothing advances.
    Relaunch(2, kSeedFrame + 60);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();
    }
    EXPECT_FALSE(g_Seen.walked);
    EXPECT_TRUE(g_Seen.unlocked) << "enabled in the stored table, the spot is playable";
    EXPECT_EQ(g_Seen.markerX, g_Seen.hiddenX - 130);
    EXPECT_EQ(g_Seen.markerY, g_Seen.hiddenY + 70);
    EXPECT_EQ(GameData::UserData::currentStage, 10000);
    EXPECT_EQ(GameData::UserData::lastStage, 4);
}
} // namespace
} // namespace HiddenStagePlayerTests
