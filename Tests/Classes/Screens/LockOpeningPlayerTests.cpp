// A lock opening in the whole player on the shipped data. A first run to
// the map stores a clear table in which every stage of episode 1 is cleared
// and stage 101 is not yet enabled, and a record back from stage 6, the
// episode's last; the second run, replayed, tells
// episode 1's story through its next button, then the lock between the
// episodes opens: stage 101 is enabled in the stored table, the lock's
// picture fades (a frame mid-fade matches its reviewed reference) and the
// marker walks into episode 2, whose first stage becomes the current one.
// With fewer stars than the episode asks for the lock stays shut, and the
// marker standing on the episode's last spot leaves the lock's star numbers
// in view.
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/StageSpots.h"
#include "Game/Screens/CutScene.h"
#include "Game/Screens/EpisodeRockUI.h"
#include "Game/Screens/Profile.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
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
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LockOpeningPlayerTests
{

namespace LockOpeningPlayer
{
constexpr int kTitleTap = 230, kSeedFrame = 290, kLastFrame = 1000;

struct Seen
{
    bool seed = false; // the first run
    bool seeded = false;
    int storyStartedAt = 0, storyEndedAt = 0, fadeStartedAt = 0, fadeEndedAt = 0, walkStartedAt = 0;
    std::string storyEpisode;
    float markerTargetY = 0, spotY = 0;
    std::vector<uint8_t> frame;
    // The marker's rectangle and the lock's star numbers', measured once
    // the map has settled (world corners: left, bottom, right, top).
    bool measured = false;
    std::vector<float> marker, needed, earned;
};
Seen g_Seen;

// The stage the seeded record comes back from (the marker stands on it).
int g_SeedStage = 6;
constexpr int kMeasureFrame = 580;

std::vector<float> WorldRect(const char* name)
{
    VelmoEngine::GameObject* object = VelmoEngine::GameObject::Find(ZN::Str(name)).Get();
    if (object == nullptr)
        return {};
    auto* rect = nabrix::As<VelmoEngine::RectTransform>(object->get_transform().Get());
    if (rect == nullptr)
        return {};
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Vector3>> corners =
        nabrix::ArrayOf<VelmoEngine::Vector3>::New(4);
    rect->GetWorldCorners(corners.Get());
    return {(*corners)[0].x, (*corners)[0].y, (*corners)[2].x, (*corners)[2].y};
}

bool Overlap(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == 4 && b.size() == 4 && a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

// The first stage of episode 1 whose clear earns its first star (1: every
// one, the hidden stage's too; a later one leaves the stages before it and
// the hidden stage cleared without a star).
int g_FirstStarred = 1;

// Every stage of episode 1 cleared, and episode 2's first stage waiting
// behind the lock.
void SeedClearTable()
{
    ZN::RowList* rows = GameData::DataContainer::stageClearDataInfoTableList;
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
    {
        if (ZN::Utf8(ZN::TextOf(rows->get_Item(i)->get_Item(ZN::Str("episode_id")))) != "1")
            continue;
        rows->get_Item(i)->set_Item(ZN::Str("stage_enable"), ZN::Str("true"));
        const int id = std::stoi(ZN::Utf8(ZN::TextOf(rows->get_Item(i)->get_Item(ZN::Str("stage_id")))));
        if (g_FirstStarred <= 1 || (id >= g_FirstStarred && id < 100))
            rows->get_Item(i)->set_Item(ZN::Str("mission1_clear"), ZN::Str("true"));
    }
    // The shipped table holds episode 2's rows, its first stage not enabled
    // (without it the seed is not done, which the test reports).
    ZN::Row* next = ScreensPlayerTest::ClearRow(rows, 101);
    if (next == nullptr || ZN::Utf8(ZN::TextOf(ZN::Cell(next, "stage_enable"))) != "false")
        return;
    ScreensPlayerTest::StoreClearTable(rows);
    // Back on the map from the episode's last stage, just below the lock.
    GameData::UserData::currentStage = GameData::UserData::lastStage =
        GameData::UserData::lastStageWithoutHidden = g_SeedStage;
    GameData::UserData::SaveUserTable(nullptr);
    g_Seen.seeded = true;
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
        if (g_Seen.seed)
        {
            if (frame == kSeedFrame)
                SeedClearTable();
            return;
        }
        if (frame == kMeasureFrame)
        {
            g_Seen.measured = true;
            g_Seen.marker = WorldRect("Marker");
            g_Seen.needed = WorldRect("Lock 1 Needed");
            g_Seen.earned = WorldRect("Lock 1 Earned");
        }
        auto* locks = ScreensPlayerTest::ComponentOf<GameScreens::EpisodeRockUI>("Stage Select");
        if (locks == nullptr)
            return;
        GameScreens::CutScene* story = locks->cutScene.Get();
        if (story->bCutScenePlaying && g_Seen.storyStartedAt == 0)
        {
            g_Seen.storyStartedAt = frame;
            g_Seen.storyEpisode = ZN::Utf8(story->episodeID);
        }
        if (!story->bCutScenePlaying && g_Seen.storyStartedAt != 0 && g_Seen.storyEndedAt == 0)
            g_Seen.storyEndedAt = frame;
        if (locks->fAlpha < 1 && g_Seen.fadeStartedAt == 0)
            g_Seen.fadeStartedAt = frame;
        if (g_Seen.fadeStartedAt != 0 && g_Seen.fadeEndedAt == 0 && !locks->bAlpha)
            g_Seen.fadeEndedAt = frame;
        // Half way through the picture's fade.
        if (g_Seen.fadeStartedAt != 0 && frame == g_Seen.fadeStartedAt + 9)
            DrawThisFrame(); // read back in the next update
        if (g_Seen.fadeStartedAt != 0 && frame == g_Seen.fadeStartedAt + 10)
            g_Seen.frame = PlatformHost::Current()->LastFrame();
        GameScreens::Profile* marker = locks->profile.Get();
        if (g_Seen.walkStartedAt == 0 && g_Seen.fadeEndedAt != 0 && marker->bMove)
        {
            g_Seen.walkStartedAt = frame;
            g_Seen.markerTargetY = marker->targetPos.y;
            g_Seen.spotY =
                GameScreens::StageSelectManager::SpotOf(101)->get_transform()->get_localPosition().y;
        }
    }
};
} // namespace LockOpeningPlayer

NABRIX_DEFINE_CLASS(LockOpeningPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "LockOpeningPlayerTests", "Observer")
{
    b.Method<&LockOpeningPlayer::Observer::Start>("Start");
    b.Method<&LockOpeningPlayer::Observer::Update>("Update");
}

namespace
{
using namespace LockOpeningPlayer;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("LockOpeningPlayerTests");
}

using ScreensPlayerTest::Tap;

using ScreensPlayerTest::StoredEnable;

class LockOpeningPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    LockOpeningPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override
    {
        g_Seen = Seen{};
        g_FirstStarred = 1;
        g_SeedStage = 6;
    }

    // A first launch that stores the seeded progress, then the next launch
    // on the user data it left.
    void SeedThenRelaunch()
    {
        g_Seen.seed = true;
        UseReplay(Tap(kTitleTap, 333, 302));
        Host().SetFrameLimit(kSeedFrame + 10);
        {
            LogCapture log;
            ASSERT_EQ(RunPlayer(), 0) << log.Text();
        }
        ASSERT_TRUE(g_Seen.seeded);
        RelaunchOnUserData();
    }
};

TEST_F(LockOpeningPlayerTest, TheStoryThenTheLockOpensStoresStage101AndTheMarkerWalksIntoEpisodeTwo)
{
    ASSERT_NO_FATAL_FAILURE(SeedThenRelaunch());

    // The title, then the story's next button (bottom right) every 20
    // frames: refused while a page fades in or the button is hidden.
    std::string replay = Tap(kTitleTap, 333, 302);
    for (int frame = 300; frame <= 700; frame += 20)
        replay += Tap(frame, 597, 340);
    UseReplay(replay);
    Host().SetFrameLimit(kLastFrame);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    EXPECT_NE(g_Seen.storyStartedAt, 0);
    EXPECT_EQ(g_Seen.storyEpisode, "1");
    ASSERT_NE(g_Seen.storyEndedAt, 0) << "the story was paged to its end";
    EXPECT_GT(g_Seen.fadeStartedAt, g_Seen.storyEndedAt) << "the lock waits for the story";
    ASSERT_NE(g_Seen.fadeEndedAt, 0);
    EXPECT_GE(g_Seen.fadeEndedAt - g_Seen.fadeStartedAt, 19);
    EXPECT_LE(g_Seen.fadeEndedAt - g_Seen.fadeStartedAt, 21);
    ASSERT_NE(g_Seen.walkStartedAt, 0) << "the marker walks into episode 2";
    EXPECT_EQ(g_Seen.markerTargetY, g_Seen.spotY + 70);
    EXPECT_EQ(StoredEnable(101), "true");
    EXPECT_EQ(GameData::UserData::lastEpisode, 2);
    EXPECT_EQ(GameData::UserData::currentStage, 101);
    EXPECT_EQ(GameData::UserData::playedCutSceneNum, 1);

    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(g_Seen.frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(MatchesReferenceImage("Screens/lock-opening.png", g_Seen.frame.data(), width, height, 8));
}
// The lock asks for stars: episode 1 cleared to its last stage with five
// stars, one fewer than the episode asks for, leaves it shut on the next
// launch: no story, stage 101 still waiting, the marker in episode 1.
TEST_F(LockOpeningPlayerTest, TooFewStarsLeaveTheLockShut)
{
    g_FirstStarred = 6;
    ASSERT_NO_FATAL_FAILURE(SeedThenRelaunch());

    UseReplay(Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(600);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();
    EXPECT_EQ(g_Seen.storyStartedAt, 0) << "no story of a lock that stays shut";
    EXPECT_EQ(g_Seen.fadeStartedAt, 0);
    EXPECT_EQ(StoredEnable(101), "false");
    EXPECT_EQ(GameData::UserData::lastEpisode, 1);
}

// Back on the map from episode 1's last stage, the marker stands on its
// spot, just below the shut lock: the stars earned and needed beside the
// lock stay in view.
TEST_F(LockOpeningPlayerTest, TheMarkerOnTheEpisodesLastSpotLeavesTheLocksStarNumbersInView)
{
    g_FirstStarred = 6;
    g_SeedStage = 10;
    ASSERT_NO_FATAL_FAILURE(SeedThenRelaunch());

    UseReplay(Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(kMeasureFrame + 10);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_TRUE(g_Seen.measured);
    ASSERT_EQ(g_Seen.marker.size(), 4u) << "no marker on the map";
    ASSERT_EQ(g_Seen.needed.size(), 4u);
    ASSERT_EQ(g_Seen.earned.size(), 4u);
    EXPECT_FALSE(Overlap(g_Seen.marker, g_Seen.needed)) << "the marker covers the stars needed";
    EXPECT_FALSE(Overlap(g_Seen.marker, g_Seen.earned)) << "the marker covers the stars earned";
}
} // namespace
} // namespace LockOpeningPlayerTests
