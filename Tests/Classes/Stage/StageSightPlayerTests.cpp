// Sight in the whole player, on the data folder the content build wrote:
// the zombies' sight tiles as the stage build places them, and the global
// sight line with a tracking mark, drawn at chosen frames.
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/UIDebug.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/GlobalSightManager.h"
#include "Game/Stage/SightManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace StageSight
{
struct Tile
{
    float x, y;
    bool box;
    bool shown;
};
// What the stage held once it stood, and when the sight was shown.
struct Seen
{
    bool built = false;
    bool debugPanel = false;
    int globalPool = 0;
    int marks = 0;
    std::vector<std::vector<Tile>> zombies; // each zombie's tiles in order
    int shownAtFrame = -1;
    float shownAtTime = 0;
    int lastFrame = -1;
    float lastTime = 0;
    std::vector<bool> lineShown;
};
Seen g_SightSeen;
int g_Stage = 0;
bool g_ShowSight = false;

// The boot level's script: loads the stage, reads its sight tiles once it
// stands and, when asked, shows the first zombie's global sight and
// tracking mark at once.
struct SightBoot : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SightBoot);

    void Start()
    {
        VelmoEngine::Object::DontDestroyOnLoad(get_gameObject());
        SeedScriptingRandom(20261218u);
        GameStage::GameManager::selectedStageNumber = g_Stage;
        // A fresh start, not a checkpoint restart behind the loading cover.
        GameStage::CheckPointManager::resetCheckPoint = true;
        VelmoEngine::Application::LoadLevel(ZN::Str("Stage"));
    }

    void Update()
    {
        GameStage::StageManager* m = GameStage::StageManager::instance.Get();
        if (m == nullptr || m->pManager.Get() == nullptr)
            return;
        if (g_SightSeen.built)
        {
            g_SightSeen.lastFrame = VelmoEngine::Time::get_frameCount();
            g_SightSeen.lastTime = VelmoEngine::Time::get_time();
            if (GameStage::GlobalSightManager::instance.Get() != nullptr)
            {
                g_SightSeen.lineShown.clear();
                auto pool = GameStage::GlobalSightManager::instance->globalSights;
                for (int i = 0; i < pool->get_Length(); ++i)
                    g_SightSeen.lineShown.push_back((*pool)[i]->mesh->get_enabled());
            }
            return;
        }
        g_SightSeen.built = true;
        // The frame shows the stage alone: its intro's cover and interface
        // (tested with the screens) go before the first frame is drawn.
        if (auto canvas = VelmoEngine::GameObject::Find(ZN::Str("Stage Canvas")))
            canvas->SetActive(false);
        g_SightSeen.debugPanel =
            GameScreens::UIDebug::instance.Get() != nullptr && GameScreens::UIDebug::instance->zombieSight;
        if (GameStage::GlobalSightManager::instance.Get() != nullptr)
            g_SightSeen.globalPool = GameStage::GlobalSightManager::instance->globalSights->get_Length();
        if (GameStage::TrackingManager::instance.Get() != nullptr)
            g_SightSeen.marks = GameStage::TrackingManager::instance->trackingSights->get_Length();
        auto zombies = m->GetZombieManagers();
        for (int z = 0; z < zombies->get_Count(); ++z)
        {
            std::vector<Tile> tiles;
            auto sights = zombies->get_Item(z)->sightManagers;
            for (int i = 0; sights.Get() != nullptr && i < sights->get_Length(); ++i)
            {
                GameStage::SightManager* s = (*sights)[i];
                const VelmoEngine::Vector3 at = s->get_transform()->get_position();
                tiles.push_back({at.x, at.y, s->box->get_enabled(), s->mesh->get_enabled()});
            }
            g_SightSeen.zombies.push_back(tiles);
        }
        if (g_ShowSight)
        {
            GameActors::ZombieManager* first = zombies->get_Item(0);
            g_SightSeen.shownAtFrame = VelmoEngine::Time::get_frameCount();
            g_SightSeen.shownAtTime = VelmoEngine::Time::get_time();
            GameStage::GlobalSightManager::instance->SetGlobalSight(first);
            GameStage::TrackingManager::instance->SetTrackingSight(first, true, false, 3, 5);
        }
    }
};
} // namespace StageSight

NABRIX_DEFINE_CLASS(StageSight::SightBoot, VelmoEngine::ScriptBehaviour, "Game", "StageSightPlayerTests",
                    "SightBoot")
{
    b.Method<&StageSight::SightBoot::Start>("Start");
    b.Method<&StageSight::SightBoot::Update>("Update");
}

namespace
{
using StageSight::g_SightSeen;

void LoadSightBootLevel()
{
    Velmo::GameObject* go = CreateGameObject("Boot", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour,
                 ScriptingClassFromName("Game.dll", "StageSightPlayerTests", "SightBoot"), &error);
    if (!error.empty())
        ADD_FAILURE() << error;
}

// Four watchers, one a facing, each with a rock on one tile of its sight.
const char* const kFacingsStage =
    R"(<?xml version="1.0" encoding="utf-8"?>
<stageData>
  <episodeID>1</episodeID>
  <stageID>901</stageID>
  <stageSize>7,12</stageSize>
  <checkpoint><position></position><artKey></artKey></checkpoint>
  <startPosition>3,0</startPosition>
  <playerArtKey>player_idle</playerArtKey>
  <endPosition>3,11</endPosition>
  <endPositionArtKey>exit_door</endPositionArtKey>
  <zombieData>)"
    R"(<zombie><position>1,2</position><type>watcher</type><direction>right</direction><rotate>0</rotate><set>-1</set><artKey>zombie_watcher</artKey><bossSpot></bossSpot></zombie>)"
    R"(<zombie><position>5,5</position><type>watcher</type><direction>left</direction><rotate>0</rotate><set>-1</set><artKey>zombie_watcher</artKey><bossSpot></bossSpot></zombie>)"
    R"(<zombie><position>1,9</position><type>watcher</type><direction>down</direction><rotate>0</rotate><set>-1</set><artKey>zombie_watcher</artKey><bossSpot></bossSpot></zombie>)"
    R"(<zombie><position>5,8</position><type>watcher</type><direction>up</direction><rotate>0</rotate><set>-1</set><artKey>zombie_watcher</artKey><bossSpot></bossSpot></zombie>)"
    R"(</zombieData>
  <obstacleData>)"
    R"(<obstacle><assetName></assetName><size>1,1</size><position>3,2</position><direction>none</direction><artKey>rock_1x1</artKey></obstacle>)"
    R"(<obstacle><assetName></assetName><size>1,1</size><position>3,5</position><direction>none</direction><artKey>rock_1x1</artKey></obstacle>)"
    R"(<obstacle><assetName></assetName><size>1,1</size><position>1,7</position><direction>none</direction><artKey>rock_1x1</artKey></obstacle>)"
    R"(<obstacle><assetName></assetName><size>1,1</size><position>5,10</position><direction>none</direction><artKey>rock_1x1</artKey></obstacle>)"
    R"(</obstacleData>
  <fenceData></fenceData>
  <trapData></trapData>
  <doorData></doorData>
  <specialData></specialData>
  <itemData></itemData>
  <tileData><baseArtKey>ground_ep1</baseArtKey></tileData>
  <collectionData></collectionData>
</stageData>
)";

class StageSightPlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        std::ofstream(JoinPath(m_BundleFolder, "Data") + "/DataStorage/StageData_901.txt") << kFacingsStage;
        GetPlayerServices().loadFirstLevel = &LoadSightBootLevel;
        // Game time steps with the host's refreshes: frame n shows the same
        // moment of every fade on every run.
        TimeManager::SetClockOverrideForTesting(&HostClock);
        g_SightSeen = StageSight::Seen{};
        StageSight::g_ShowSight = false;
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        ScreensPlayerTest::ResetGameStatics(ScreensPlayerTest::kResetCheckPoint);
        GameScreens::UIDebug::instance = nullptr;
        GameStage::GlobalSightManager::instance = nullptr;
        GameStage::TrackingManager::instance = nullptr;
        BuiltGamePlayerTest::TearDown();
    }

    // Runs the player for `frames` frames on the stage; false on a failed run.
    bool Run(int stage, long frames, LogCapture& log)
    {
        StageSight::g_Stage = stage;
        Host().SetFrameLimit(frames);
        Host().SetCaptureFrames(true);
        if (RunPlayer() != 0)
            return false;
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
        return g_SightSeen.built;
    }

    static double HostClock() { return PlatformHost::Current()->Now(); }

    ::testing::AssertionResult Looks(const char* reference)
    {
        const std::vector<uint8_t>& frame = Host().LastFrame();
        return MatchesReferenceImage(reference, frame.data(), Host().LastFrameWidth(),
                                     Host().LastFrameHeight(), 8);
    }
};

TEST_F(StageSightPlayerTest, TheBuildTurnsEachSightShapeToItsZombiesFacing)
{
    LogCapture log;
    ASSERT_TRUE(Run(901, 4, log)) << log.Text();
    EXPECT_TRUE(g_SightSeen.debugPanel) << "the scene holds the debug panel, its switches on";
    // The watcher's shape, authored facing down: (-1,-1), (0,-1), (1,-1), (0,-2).
    // A tile on a rock stops seeing and, shadowed by the rock, is not drawn.
    using T = StageSight::Tile;
    const std::vector<std::vector<T>> expected = {
        {{2, 1, true, true}, {2, 2, true, true}, {2, 3, true, true}, {3, 2, false, false}},  // right
        {{4, 6, true, true}, {4, 5, true, true}, {4, 4, true, true}, {3, 5, false, false}},  // left
        {{0, 8, true, true}, {1, 8, true, true}, {2, 8, true, true}, {1, 7, false, false}},  // down
        {{6, 9, true, true}, {5, 9, true, true}, {4, 9, true, true}, {5, 10, false, false}}, // up
    };
    ASSERT_EQ(g_SightSeen.zombies.size(), expected.size());
    for (size_t z = 0; z < expected.size(); ++z)
    {
        ASSERT_EQ(g_SightSeen.zombies[z].size(), expected[z].size()) << z;
        for (size_t i = 0; i < expected[z].size(); ++i)
        {
            const T& e = expected[z][i];
            const T& s = g_SightSeen.zombies[z][i];
            EXPECT_EQ(s.x, e.x) << "zombie " << z << " tile " << i;
            EXPECT_EQ(s.y, e.y) << "zombie " << z << " tile " << i;
            EXPECT_EQ(s.box, e.box) << "zombie " << z << " tile " << i;
            EXPECT_EQ(s.shown, e.shown) << "zombie " << z << " tile " << i;
        }
    }
    EXPECT_TRUE(Looks("Stage/sight-facings.png"));
}

TEST_F(StageSightPlayerTest, TheShippedSwampStageStandsWithItsSightServices)
{
    LogCapture log;
    ASSERT_TRUE(Run(8, 4, log)) << log.Text();
    // The pools are sized for the busiest shipped stage: six zombies whose
    // lines reach at most 14 tiles each (across a stage 15 wide).
    EXPECT_EQ(g_SightSeen.globalPool, 84);
    EXPECT_EQ(g_SightSeen.marks, 6);
    ASSERT_EQ(g_SightSeen.zombies.size(), 3u);
    EXPECT_EQ(g_SightSeen.zombies[2][2].box, false) << "the runner's third tile stands on the rock";
    EXPECT_TRUE(Looks("Stage/stage-8.png"));
}

// The guard at (10, 5) notices the player at (7, 0): its line runs left
// through x = 9, 8, 7 at the guard's row, and its mark stands at (7, 5).
struct LineCase
{
    long frames;
    std::vector<bool> shown; // the first three pool tiles at the last frame
    const char* reference;
};

class GlobalSightPlayerTest : public StageSightPlayerTest, public testing::WithParamInterface<LineCase>
{
};

TEST_P(GlobalSightPlayerTest, TheLineAndTheMarkAtAChosenFrame)
{
    const LineCase& c = GetParam();
    StageSight::g_ShowSight = true;
    LogCapture log;
    ASSERT_TRUE(Run(8, c.frames, log)) << log.Text();
    ASSERT_GE(g_SightSeen.lineShown.size(), 4u);
    EXPECT_EQ(std::vector<bool>(g_SightSeen.lineShown.begin(), g_SightSeen.lineShown.begin() + 3), c.shown)
        << "shown at frame " << g_SightSeen.shownAtFrame << " (" << g_SightSeen.shownAtTime
        << " s), read at frame " << g_SightSeen.lastFrame << " (" << g_SightSeen.lastTime << " s)";
    EXPECT_FALSE(g_SightSeen.lineShown[3]) << "the rest of the pool stays hidden";
    EXPECT_TRUE(Looks(c.reference));
}

// Game time moves a thirtieth of a second a frame here, and the waits end
// on frame boundaries: the line shows at half alpha, then its tiles fade
// in turn (the first, nearest the zombie, first), and the first is gone
// while the others are still drawn at their faintest.
INSTANTIATE_TEST_SUITE_P(
    Frames, GlobalSightPlayerTest,
    testing::Values(LineCase{10, {true, true, true}, "Stage/global-sight-shown.png"},
                    LineCase{17, {true, true, true}, "Stage/global-sight-fading.png"},
                    LineCase{27, {false, true, true}, "Stage/global-sight-first-gone.png"}),
    [](const testing::TestParamInfo<LineCase>& info) { return "Frame" + std::to_string(info.param.frames); });
} // namespace
