// The stage in the whole player on the data folder the content build wrote
// from Content/: the test's own first level holds a script that picks a
// shipped stage, seeds the scripts' generator and loads the scene "Stage";
// the stage's first frames are drawn from its prefabs and placeholder art
// and its registries hold the objects the stage file lists.
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/StageRecords.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/SkAnimationManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Transform.h"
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
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace StagePlayer
{
// What the stage's registries held once it stood.
struct Seen
{
    bool built = false;
    int stageID = 0;
    int zombies = 0, obstacleBoxes = 0, fences = 0, traps = 0, rangeTraps = 0, doors = 0, keyChecks = 0,
        specials = 0, bushes = 0, items = 0, citizens = 0, checkpoints = 0;
};
Seen g_StageSeen;
// The tiles the obstacle colliders cover, "x,y" each, and the names of the
// episode libraries the scene lacks.
std::set<std::string> g_ObstacleCells;
std::vector<std::string> g_MissingLibraries;
int g_Stage = 0;
// The names of the fonts the game's resources gave, empty for none.
std::string g_FontEng, g_FontEtc;

std::string FontName(const char* path)
{
    auto* font = nabrix::As<VelmoEngine::Font>(VelmoEngine::Resources::Load(ZN::Str(path)));
    return VelmoEngine::Object::op_Implicit(font) ? ZN::Utf8(font->get_name()) : std::string();
}

// The boot level's script: picks the stage and loads the stage scene; it
// outlives the load to read the stage's registries a frame later.
struct StageBoot : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StageBoot);

    void Start()
    {
        VelmoEngine::Object::DontDestroyOnLoad(get_gameObject());
        g_FontEng = FontName("Font/font_eng");
        g_FontEtc = FontName("Font/font_etc");
        SeedScriptingRandom(20261218u);
        GameStage::GameManager::selectedStageNumber = g_Stage;
        GameStage::CheckPointManager::resetCheckPoint = true; // a start from the ready popup
        VelmoEngine::Application::LoadLevel(ZN::Str("Stage"));
    }

    void Update()
    {
        GameStage::StageManager* m = GameStage::StageManager::instance.Get();
        if (m == nullptr || m->pManager.Get() == nullptr || g_StageSeen.built)
            return;
        g_StageSeen.built = true;
        // The frame shows the stage alone: its intro's cover and interface
        // (tested with the screens) go before the first frame is drawn.
        if (auto canvas = VelmoEngine::GameObject::Find(ZN::Str("Stage Canvas")))
            canvas->SetActive(false);
        g_StageSeen.stageID = m->stageData->_stageID;
        g_StageSeen.zombies = m->GetZombies()->get_Count();
        g_StageSeen.obstacleBoxes = m->GetObstacleBoxs()->get_Count();
        g_StageSeen.fences = m->GetFenceBoxs()->get_Count();
        g_StageSeen.traps = m->GetTraps()->get_Count();
        g_StageSeen.rangeTraps = m->GetRangeTrapManagers()->get_Count();
        g_StageSeen.doors = m->GetDoors()->get_Count();
        g_StageSeen.keyChecks = m->GetKeyChecks()->get_Count();
        g_StageSeen.specials = m->GetSpecialManagers()->get_Count();
        g_StageSeen.bushes = m->GetBushes()->get_Count();
        g_StageSeen.items = m->itemList->get_Count();
        g_StageSeen.citizens = m->GetCitizenItemManagers()->get_Count();
        g_StageSeen.checkpoints = m->GetCheckPointAreas()->get_Count();
        for (int32_t i = 0; i < m->GetObstacleBoxs()->get_Count(); ++i)
        {
            VelmoEngine::BoxCollider2D* box = m->GetObstacleBoxs()->get_Item(i);
            const VelmoEngine::Vector2 c = box->get_center();
            const VelmoEngine::Vector3 p = box->get_transform()->TransformPoint({c.x, c.y, 0.0f});
            g_ObstacleCells.insert(std::to_string((int)std::lround(p.x)) + "," +
                                   std::to_string((int)std::lround(p.y)));
        }
        for (int episode = 1; episode <= 4; ++episode)
            for (const char* part : {"object", "bg", "deco"})
            {
                const std::string name = "animation_ep" + std::to_string(episode) + "_" + part;
                if (GameStage::SkAnimationManager::instance->GetSk2dSpriteAnimation(ZN::Str(name)) == nullptr)
                    g_MissingLibraries.push_back(name);
            }
    }
};
} // namespace StagePlayer

NABRIX_DEFINE_CLASS(StagePlayer::StageBoot, VelmoEngine::ScriptBehaviour, "Game", "StagePlayerTests",
                    "StageBoot")
{
    b.Method<&StagePlayer::StageBoot::Start>("Start");
    b.Method<&StagePlayer::StageBoot::Update>("Update");
}

namespace
{
using StagePlayer::g_StageSeen;

// The first level: one object with the boot script.
void LoadStageBootLevel()
{
    LoadBootObjectWithScript("StagePlayerTests", "StageBoot");
}

class StagePlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadStageBootLevel;
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        g_StageSeen = StagePlayer::Seen{};
        StagePlayer::g_ObstacleCells.clear();
        StagePlayer::g_MissingLibraries.clear();
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        ScreensPlayerTest::ResetGameStatics(ScreensPlayerTest::kResetTables);
        BuiltGamePlayerTest::TearDown();
    }
};

struct StageCase
{
    int stage;
    StagePlayer::Seen expected;
    const char* reference;
    // Tiles some obstacle's collider covers, and tiles none does.
    std::vector<const char*> obstacleCells;
    std::vector<const char*> freeCells;
};

// The registries of each shipped stage. Obstacle boxes: one per cell of
// each footprint and per black tile and bush, one per range trap and lock.
// The stages are fifteen tiles wide: each design stands in the middle,
// walls of 1 x 1 rocks on either side (8, 8, 7 and 8 columns of 12, 12, 12
// and 14; 8 columns of 9 rows and 9 columns of 11 rows on stages 102 and
// 310).
const StageCase kStages[] = {
    // Stage 1: a 2 x 2 house at 9,2 and a mirrored 2 x 1 rock at 4,9.
    {1,
     {true, 1, 2, 8 + 96, 7, 0, 0, 0, 0, 0, 0, 2, 1, 1},
     "Stage/stage-1.png",
     {"9,2", "10,2", "9,3", "10,3", "4,9", "5,9"},
     {"6,9", "8,2", "9,4"}},
    {2, {true, 2, 1, 1 + 96, 2, 4, 0, 2, 0, 0, 0, 2, 1, 2}, "Stage/stage-2.png", {}, {}},
    {3, {true, 3, 1, 3 + 84, 7, 0, 3, 2, 1, 0, 0, 1, 0, 0}, "Stage/stage-3.png", {}, {}},
    {4, {true, 4, 2, 5 + 112, 0, 0, 0, 0, 0, 4, 2, 2, 1, 1}, "Stage/stage-4.png", {}, {}},
    // The harbour's key, lock, turning watcher and collection piece, drawn
    // with episode 2's ground: its lanes' 33 rocks and the lock, 7 columns
    // of rock beside them.
    {102, {true, 102, 1, 34 + 63, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0}, "Stage/stage-102.png", {}, {}},
    // The mill's sacks on its straw-strewn yard: two zombies, three traps
    // and three bushes of wheat to hide in.
    {207, {true, 207, 2, 113, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0}, "Stage/stage-207.png", {}, {}},
    // The hospital's last stage: a citizen, a bag, three traps and two
    // swamps, a guard and a watcher; 49 rocks, 6 columns of rock beside them.
    {310, {true, 310, 2, 49 + 66, 0, 5, 0, 0, 0, 0, 0, 2, 1, 0}, "Stage/stage-310.png", {}, {}},
    // Test stages no map leads to (Tests/Fixtures/Stage), one an episode:
    // its larger obstacles (a 2 x 1 at 4,2, a 2 x 2 at 9,4) and its fences
    // (a boxed tile at 7,3 and an upper edge at 10,1) in its own look, on
    // the footprints the town's have.
    {72,
     {true, 72, 0, 8, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     "Stage/episode-2-pieces.png",
     {"4,2", "5,2", "9,4", "10,4", "9,5", "10,5", "4,5", "5,5"},
     {"6,2", "8,4", "9,6", "11,5", "7,3"}},
    {73,
     {true, 73, 0, 8, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     "Stage/episode-3-pieces.png",
     {"4,2", "5,2", "9,4", "10,4", "9,5", "10,5", "4,5", "5,5"},
     {"6,2", "8,4", "9,6", "11,5", "7,3"}},
    {74,
     {true, 74, 0, 8, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     "Stage/episode-4-pieces.png",
     {"4,2", "5,2", "9,4", "10,4", "9,5", "10,5", "4,5", "5,5"},
     {"6,2", "8,4", "9,6", "11,5", "7,3"}},
};

// One player run a case: the player starts once a process fixture.
class ShippedStagePlayerTest : public StagePlayerTest, public testing::WithParamInterface<StageCase>
{
};

TEST_P(ShippedStagePlayerTest, TheStageStandsAsItsReferenceWithItsObjectsRegistered)
{
    const StageCase& c = GetParam();
    StagePlayer::g_Stage = c.stage;
    Host().SetFrameLimit(4);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_FALSE(log.Contains("could not be loaded")) << log.Text();
    EXPECT_FALSE(log.Contains("left out")) << log.Text();
    EXPECT_FALSE(log.Contains("no row in the art table")) << log.Text();
    ASSERT_TRUE(g_StageSeen.built) << log.Text();
    // The game's two fonts are resources of the build.
    EXPECT_EQ(StagePlayer::g_FontEng, "font_eng");
    EXPECT_EQ(StagePlayer::g_FontEtc, "font_etc");
    const StagePlayer::Seen& e = c.expected;
    EXPECT_EQ(g_StageSeen.stageID, e.stageID);
    EXPECT_EQ(g_StageSeen.zombies, e.zombies);
    EXPECT_EQ(g_StageSeen.obstacleBoxes, e.obstacleBoxes);
    EXPECT_EQ(g_StageSeen.fences, e.fences);
    EXPECT_EQ(g_StageSeen.traps, e.traps);
    EXPECT_EQ(g_StageSeen.rangeTraps, e.rangeTraps);
    EXPECT_EQ(g_StageSeen.doors, e.doors);
    EXPECT_EQ(g_StageSeen.keyChecks, e.keyChecks);
    EXPECT_EQ(g_StageSeen.specials, e.specials);
    EXPECT_EQ(g_StageSeen.bushes, e.bushes);
    EXPECT_EQ(g_StageSeen.items, e.items);
    EXPECT_EQ(g_StageSeen.citizens, e.citizens);
    EXPECT_EQ(g_StageSeen.checkpoints, e.checkpoints);
    // Every episode's libraries are in the scene, whichever stage stands.
    EXPECT_EQ(StagePlayer::g_MissingLibraries, std::vector<std::string>{});
    // A footprint's colliders cover its own tiles, mirrored art or not.
    for (const char* cell : c.obstacleCells)
        EXPECT_EQ(StagePlayer::g_ObstacleCells.count(cell), 1u) << cell;
    for (const char* cell : c.freeCells)
        EXPECT_EQ(StagePlayer::g_ObstacleCells.count(cell), 0u) << cell;
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(MatchesReferenceImage(c.reference, frame.data(), width, height, 8));
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedStagePlayerTest, testing::ValuesIn(kStages),
                         [](const testing::TestParamInfo<StageCase>& info)
                         { return "Stage" + std::to_string(info.param.stage); });
} // namespace
