// A designer's own stages in the whole player, on the data folder the
// content build wrote, on a 1024 x 768 (4:3) screen of one pixel a point:
// started on their own as `-scene Stage -stage N` starts them (a boot
// script of the test's own loads "Stage", no screen setting the start's
// flags, and notes each frame where the player and the camera stand), the
// camera frames a small map whole and follows the player up a tall one as
// the game's own start from the ready popup does; the stage solver checks
// a stage without mission rows for winning alone.
#include "Game/Data/BaseTables.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/CameraManager.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/TouchManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/HudPictures.h"
#include "Tests/Classes/StageSolverRun.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace DesignerStageWatching
{
using Box = ScreenBox;

// Where the player and the camera stood at the last frame of the stage,
// and, once the heads-up display has faded in after input came on, the
// screen boxes of every tile of the map and of the display's pictures.
struct Seen
{
    bool stage = false;
    VelmoEngine::Vector3 player{}, camera{};
    int framesSinceStart = 0;
    bool measured = false;
    float screenWidth = 0, screenHeight = 0;
    std::vector<Box> tiles;
    std::vector<std::pair<std::string, Box>> hud;
};
Seen g_Watched;

Box TileBox(VelmoEngine::Camera* camera, float x, float y)
{
    const VelmoEngine::Vector3 a = camera->WorldToScreenPoint({x - 0.5f, y - 0.5f, 0});
    const VelmoEngine::Vector3 b = camera->WorldToScreenPoint({x + 0.5f, y + 0.5f, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Every picture of the stage's canvases that is drawn and is not a
// screen-wide cover.
void MeasureHud(float screenWidth)
{
    g_Watched.hud = DrawnHudPictures(screenWidth);
}

struct DesignerStageWatch : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(DesignerStageWatch);

    void Start()
    {
        VelmoEngine::Object::DontDestroyOnLoad(get_gameObject().Get());
        VelmoEngine::Application::LoadLevel(ZN::Str("Stage"));
    }

    void Update()
    {
        GameStage::PlayerManager* player = GameStage::PlayerManager::instance.Get();
        if (!VelmoEngine::Object::op_Implicit(player) || player->cameraTr.Get() == nullptr)
            return;
        g_Watched.stage = true;
        g_Watched.player = player->get_transform()->get_position();
        g_Watched.camera = player->cameraTr->get_position();
        if (g_Watched.measured || !GameStage::TouchManager::isStartGame || ++g_Watched.framesSinceStart < 90)
            return;
        g_Watched.measured = true;
        VelmoEngine::Camera* camera = VelmoEngine::Camera::get_main().Get();
        g_Watched.screenWidth = (float)camera->get_pixelWidth();
        g_Watched.screenHeight = (float)camera->get_pixelHeight();
        const GameStage::StageInfo& size = GameStage::CameraManager::instance->stageInfo;
        for (int x = 0; x < (int)size.x; ++x)
            for (int y = 0; y < (int)size.y; ++y)
                g_Watched.tiles.push_back(TileBox(camera, (float)x, (float)y));
        MeasureHud(g_Watched.screenWidth);
    }
};
} // namespace DesignerStageWatching

NABRIX_DEFINE_CLASS(DesignerStageWatching::DesignerStageWatch, VelmoEngine::ScriptBehaviour, "Game",
                    "DesignerStagePlayerTests", "DesignerStageWatch")
{
    b.Method<&DesignerStageWatching::DesignerStageWatch::Start>("Start");
    b.Method<&DesignerStageWatching::DesignerStageWatch::Update>("Update");
}

namespace
{
using DesignerStageWatching::g_Watched;

void LoadDesignerStageWatch()
{
    LoadBootObjectWithScript("DesignerStagePlayerTests", "DesignerStageWatch");
}

// A stage file as the editor saves it: episode 1, open ground of w x h,
// the player at `start`, the exit at `end`.
std::string OpenStage(int id, int w, int h, const std::string& start, const std::string& end)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<stageData><episodeID>1</episodeID><stageID>" +
           std::to_string(id) + "</stageID><stageSize>" + std::to_string(w) + "," + std::to_string(h) +
           "</stageSize><checkpoint><position></position><artKey></artKey></checkpoint><startPosition>" +
           start + "</startPosition><playerArtKey>player_idle</playerArtKey><endPosition>" + end +
           "</endPosition><endPositionArtKey>exit_door</endPositionArtKey><zombieData></zombieData>"
           "<obstacleData></obstacleData><fenceData></fenceData><trapData></trapData><doorData></doorData>"
           "<specialData></specialData><itemData></itemData><tileData><baseArtKey>ep1_bg_base</baseArtKey>"
           "</tileData><collectionData></collectionData></stageData>\n";
}

// Swipes across the screen's middle, one every 40 frames from `first`.
std::string SwipesAcross(const std::string& moves, int first)
{
    std::string text;
    for (size_t i = 0; i < moves.size(); ++i)
    {
        int x0 = 512, y0 = 384, x1 = 512, y1 = 384;
        (moves[i] == 'U' ? y0 : moves[i] == 'D' ? y1 : moves[i] == 'L' ? x0 : x1) += 35;
        (moves[i] == 'U' ? y1 : moves[i] == 'D' ? y0 : moves[i] == 'L' ? x1 : x0) -= 35;
        const int f = first + (int)i * 40;
        const auto at = [](int x, int y) { return " " + std::to_string(x) + " " + std::to_string(y) + "\n"; };
        text += std::to_string(f) + " down 0" + at(x0, y0) + std::to_string(f + 2) + " move 0" +
                at((x0 + x1) / 2, (y0 + y1) / 2) + std::to_string(f + 4) + " up 0" + at(x1, y1);
    }
    return text;
}

class DesignerStagePlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        Host().SetScreenSize(768, 1024);
        Host().SetScreenScale(1);
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        GetPlayerServices().loadFirstLevel = &LoadDesignerStageWatch;
        g_Watched = DesignerStageWatching::Seen{};
        Reset();
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        static const char* const plain[] = {"VelmoPlayer", nullptr};
        nabrix::SetCommandLine(1, plain);
        Reset();
        BuiltGamePlayerTest::TearDown();
    }

    static void Reset()
    {
        GameData::DataContainer::ResetAll();
        GameData::UserData::ResetAll();
        GameStage::GameManager::selectedStageNumber = 0;
        GameStage::CheckPointManager::resetCheckPoint = false;
        GameStage::CheckPointManager::existCheckPoint = false;
    }

    // The stage among the shipped tables, and the player's command line
    // `-stage N` with a replay of `input`.
    void StartStageOnItsOwn(int id, const std::string& text, const std::string& input)
    {
        std::ofstream(m_BundleFolder + "/Data/DataStorage/StageData_" + std::to_string(id) + ".txt") << text;
        UseReplay(input); // writes the file; the command line is set again below
        static std::vector<std::string> arguments;
        static std::vector<char*> argv;
        arguments = {"VelmoPlayer", "-replay", m_BundleFolder + "/session.replay", "-stage",
                     std::to_string(id)};
        argv.clear();
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EngineSetCommandLine((int)arguments.size(), argv.data());
        // The scripts read the command line the scripting runtime was
        // given when it started, before this one.
        nabrix::SetCommandLine((int)arguments.size(), argv.data());
    }
};

// The camera stands where the stage's framing puts it for the player's
// tile: a side shorter than the screen's 15 x 9 centred, a longer one
// following the player's steps up to the stage's far edge (a map smaller
// than the screen both ways is framed whole, clear of the heads-up
// display, below).
TEST_F(DesignerStagePlayerTest, StartedOnItsOwnTheStageIsFramedAndTheCameraFollowsThePlayer)
{
    const struct
    {
        const char* name;
        int w, h;
        const char* start;
        const char* moves;
        float playerX, playerY, cameraX, cameraY;
    } cases[] = {
        {"a 9 x 14 map at its start", 9, 14, "4,0", "", 4, 0, 4.0f, 4.5f},
        {"a 15 x 6 map: centred on its height", 15, 6, "14,5", "", 14, 5, 7.0f, 3.0f},
        {"a 9 x 14 map walked up: the camera follows from row 4", 9, 14, "4,0", "UUUUUUU", 4, 7, 4.0f, 7.5f},
        {"a 9 x 14 map walked to the top: the camera stops at the edge", 9, 14, "4,0", "UUUUUUUUUUUUU", 4, 13,
         4.0f, 9.5f},
        {"a 22 x 9 map walked right", 22, 9, "0,4", "RRRRRRRRRR", 10, 4, 10.0f, 4.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string moves = c.moves;
        StartStageOnItsOwn(55,
                           OpenStage(55, c.w, c.h, c.start, "0,0" == std::string(c.start) ? "1,1" : "0,0"),
                           SwipesAcross(moves, 120));
        Host().SetFrameLimit(160 + 40 * (long)moves.size());
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
        ASSERT_TRUE(g_Watched.stage) << log.Text();
        EXPECT_EQ(g_Watched.player.x, c.playerX);
        EXPECT_EQ(g_Watched.player.y, c.playerY);
        EXPECT_EQ(g_Watched.camera.x, c.cameraX);
        EXPECT_EQ(g_Watched.camera.y, c.cameraY);
    }
}

bool Overlap(const DesignerStageWatching::Box& a, const DesignerStageWatching::Box& b)
{
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

std::string Describe(const DesignerStageWatching::Box& b)
{
    return "(" + std::to_string((int)b.left) + ", " + std::to_string((int)b.bottom) + ") - (" +
           std::to_string((int)b.right) + ", " + std::to_string((int)b.top) + ")";
}

// Every tile of a designer's map smaller than the screen stands on the
// screen clear of the heads-up display's pictures (the mission panel, the
// pause button), on a 4:3 and a 16:9 screen, whichever tile the player
// starts on.
TEST_F(DesignerStagePlayerTest, EveryTileOfASmallMapIsOnTheScreenClearOfTheHud)
{
    const struct
    {
        const char* name;
        int screenHeight; // of a landscape screen 1024 points wide
        int w, h;
        const char* start;
    } cases[] = {
        {"14 x 8 at 4:3", 768, 14, 8, "0,0"},  {"14 x 8 at 4:3, the start top right", 768, 14, 8, "13,7"},
        {"8 x 6 at 4:3", 768, 8, 6, "0,0"},    {"7 x 5 at 4:3", 768, 7, 5, "3,2"},
        {"14 x 8 at 16:9", 576, 14, 8, "0,0"}, {"8 x 6 at 16:9", 576, 8, 6, "7,5"},
        {"1 x 1 at 4:3", 768, 1, 1, "0,0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Host().SetScreenSize(c.screenHeight, 1024);
        StartStageOnItsOwn(55,
                           OpenStage(55, c.w, c.h, c.start,
                                     c.w * c.h == 1                  ? "0,0"
                                     : std::string(c.start) == "0,0" ? "1,0"
                                                                     : "0,0"),
                           "");
        Host().SetFrameLimit(200);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        ASSERT_TRUE(g_Watched.measured) << log.Text();
        ASSERT_EQ(g_Watched.tiles.size(), size_t(c.w * c.h));
        ASSERT_FALSE(g_Watched.hud.empty()) << "the heads-up display is drawn";
        for (const auto& tile : g_Watched.tiles)
        {
            SCOPED_TRACE("a tile " + Describe(tile));
            EXPECT_TRUE(tile.left >= 0 && tile.bottom >= 0 && tile.right <= g_Watched.screenWidth &&
                        tile.top <= g_Watched.screenHeight);
            for (const auto& [name, box] : g_Watched.hud)
                EXPECT_FALSE(Overlap(tile, box)) << name << " " << Describe(box);
        }
    }
}

// A stage numbered past the shipped ones has no row in the mission table:
// the solver checks it for winning alone, ends at its first win and says
// so; one numbered like a shipped stage is checked for that row's missions.
TEST_F(DesignerStagePlayerTest, TheSolverChecksAStageWithoutMissionRowsForWinningAlone)
{
    SKIP_WHERE_THE_STAGE_SOLVER_CANNOT_SEARCH();
    const std::string folder = m_BundleFolder + "/solver";
    std::filesystem::create_directories(folder);
    const struct
    {
        const char* name;
        int id;
        bool rows;
    } cases[] = {
        {"a designer's stage 55", 55, false},
        {"a designer's stage 4096", 4096, false},
        {"a designer's stage numbered like shipped stage 7", 7, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = folder + "/StageData_" + std::to_string(c.id) + ".xml";
        std::ofstream(file) << OpenStage(c.id, 8, 6, "0,0", "7,5");
        const SolverRun run = RunStageSolver(file);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.Get("verdict"), "can be won") << run.out;
        EXPECT_EQ(run.Number("fewest turns"), 12) << run.out;
        if (c.rows)
        {
            EXPECT_EQ(run.Get("missions"), "") << run.out;
            EXPECT_EQ(run.Get("mission 1"), "goal 1: can be met") << run.out;
            EXPECT_NE(run.Get("mission 3"), "") << run.out;
        }
        else
        {
            EXPECT_EQ(run.Get("missions"), "none (stage " + std::to_string(c.id) +
                                               " has no mission row): checked for winning alone")
                << run.out;
            EXPECT_EQ(run.Get("mission 1"), "") << run.out;
            EXPECT_EQ(run.Get("mission 2"), "") << run.out;
            EXPECT_EQ(run.Get("mission 3"), "") << run.out;
            // The search ends at the first win: fewer states than the map
            // has tiles, where a search for missions would visit them all.
            EXPECT_LT(run.Number("states"), 8 * 6) << run.out;
        }
    }
}
// Started on its own, the stage is the player's current stage, as the
// stage select makes it: the win's report and the result screen (which
// gives a hidden stage's piece by it) name the stage played, not stage 1.
TEST_F(DesignerStagePlayerTest, StartedOnItsOwnTheStageIsThePlayersCurrentStage)
{
    for (int id : {55, 2, 10000})
    {
        SCOPED_TRACE(id);
        TearDown();
        SetUp();
        StartStageOnItsOwn(id, OpenStage(id, 9, 14, "4,0", "4,3"), SwipesAcross("UUU", 120));
        Host().SetFrameLimit(400);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
        EXPECT_EQ(GameData::UserData::currentStage, id);
        EXPECT_TRUE(log.Contains("Stage:GameClear:" + std::to_string(id) + " ")) << log.Text();
    }
}

} // namespace
