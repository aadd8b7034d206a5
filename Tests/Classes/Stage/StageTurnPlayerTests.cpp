// The player's turn in the whole player: a boot level picks the second
// shipped stage (the first opens its tutorial, a popup that holds touches
// off) and loads "Stage" afresh; a replay of touches swipes
// while the opening camera action runs, too short, too slow and then
// properly, and the player steps one tile up and gets the turn back.
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/CameraManager.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/StuckManager.h"
#include "Game/Stage/TouchManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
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
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace StageTurnPlayer
{
// What the stage showed in a frame.
struct Frame
{
    float x = 0, y = 0;
    bool turn = false, inputOn = false;
    int turns = 0;
    float cameraX = 0, cameraY = 0, cameraZ = 0, size = 0;
    // The stuck hint's lock on the right side.
    bool stuckRight = false;
};
// The boot script holds a popup open for the frames after g_PopupFrom up
// to g_PopupTo.
int g_PopupFrom = 0, g_PopupTo = 0;
std::map<int, Frame> g_Frames;

// The boot level's script: starts the first stage afresh and then, from
// the stage's first frame on, notes the player and the camera each frame.
struct TurnBoot : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TurnBoot);

    void Start()
    {
        VelmoEngine::Object::DontDestroyOnLoad(get_gameObject());
        SeedScriptingRandom(20261218u);
        GameStage::GameManager::selectedStageNumber = 2;
        GameStage::CheckPointManager::resetCheckPoint = true;
        VelmoEngine::Application::LoadLevel(ZN::Str("Stage"));
    }

    // After every Update and coroutine step of the frame.
    void LateUpdate()
    {
        GameStage::PlayerManager* p = GameStage::PlayerManager::instance.Get();
        if (p == nullptr)
            return;
        Frame f;
        VelmoEngine::Vector3 at = p->get_transform()->get_position();
        f.x = at.x;
        f.y = at.y;
        f.turn = p->isPlayerTurn;
        f.inputOn = GameStage::TouchManager::isStartGame;
        f.turns = p->turnCount;
        const int frame = VelmoEngine::Time::get_frameCount();
        if (frame >= g_PopupFrom && frame <= g_PopupTo)
            GameStage::StageManager::instance->isShowPopup = frame < g_PopupTo;
        auto camera = VelmoEngine::Camera::get_main();
        f.size = camera->get_orthographicSize();
        VelmoEngine::Vector3 c = camera->get_transform()->get_position();
        f.cameraX = c.x;
        f.cameraY = c.y;
        f.cameraZ = c.z;
        if (GameStage::StuckManager* stuck = GameStage::StuckManager::instance.Get())
        {
            f.stuckRight = stuck->isShowRight;
        }

        g_Frames[frame] = f;
    }
};
} // namespace StageTurnPlayer

NABRIX_DEFINE_CLASS(StageTurnPlayer::TurnBoot, VelmoEngine::ScriptBehaviour, "Game", "StageTurnPlayerTests",
                    "TurnBoot")
{
    b.Method<&StageTurnPlayer::TurnBoot::Start>("Start");
    b.Method<&StageTurnPlayer::TurnBoot::LateUpdate>("LateUpdate");
}

namespace
{
using StageTurnPlayer::g_Frames;

void LoadTurnBootLevel()
{
    Velmo::GameObject* go = CreateGameObject("Boot", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour,
                 ScriptingClassFromName("Game.dll", "StageTurnPlayerTests", "TurnBoot"), &error);
    if (!error.empty())
        ADD_FAILURE() << error;
}

class StageTurnPlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadTurnBootLevel;
        // Game time steps with the host's refreshes, as in a
        // replayed run of the player.
        TimeManager::SetClockOverrideForTesting(&HostClock);
        g_Frames.clear();
        StageTurnPlayer::g_PopupFrom = StageTurnPlayer::g_PopupTo = 0;
    }

    static double HostClock() { return PlatformHost::Current()->Now(); }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        ScreensPlayerTest::ResetGameStatics(ScreensPlayerTest::kResetCheckPoint);
        GameStage::PlayerManager::instance = nullptr;
        GameStage::TouchManager::instance = nullptr;
        GameStage::TouchManager::isStartGame = true;
        GameStage::CameraManager::instance = nullptr;
        BuiltGamePlayerTest::TearDown();
    }
};

TEST_F(StageTurnPlayerTest, ASwipeStepsThePlayerOneTileOnceTheOpeningHasEnded)
{
    // Points on a 375 x 667 screen, two pixels each; y grows downwards in
    // the replay and upwards on the screen. Frames come 1/30 s of game
    // time apart; the opening ends about 2.9 s in.
    UseReplay("# during the opening: ignored\n"
              "60 down 0 180 200\n"
              "62 move 0 180 160\n"
              "63 up 0 180 160\n"
              "# 29.9 pixels up: too short\n"
              "240 down 0 180 200\n"
              "242 up 0 180 185.05\n"
              "# 30 pixels up, but released a second after the touch began\n"
              "250 down 0 180 200\n"
              "282 up 0 180 185\n"
              "# 30 pixels up in time: one step\n"
              "290 down 0 180 200\n"
              "292 up 0 180 185\n"
              "# during the step and the zombie's turn: dropped, not queued\n"
              "295 down 0 180 200\n"
              "297 up 0 180 170\n");
    Host().SetFrameLimit(340);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();

    ASSERT_FALSE(g_Frames.empty()) << log.Text();

    // The stage opens on the goal with input off; the camera then glides
    // to the start's framing and input comes on.
    const int first = g_Frames.begin()->first;

    EXPECT_FALSE(g_Frames[first].inputOn);
    EXPECT_EQ(g_Frames[first].cameraX, 7.0f);
    EXPECT_EQ(g_Frames[first].cameraY, 7.5f);
    EXPECT_EQ(g_Frames[first].cameraZ, -350.0f);
    ASSERT_TRUE(g_Frames.count(239));
    EXPECT_TRUE(g_Frames[239].inputOn);
    EXPECT_EQ(g_Frames[239].cameraX, 7.0f);
    EXPECT_EQ(g_Frames[239].cameraY, 4.5f);

    // Nothing moved the player before the good swipe.
    for (const auto& [frame, f] : g_Frames)
        if (frame < 292)
        {
            ASSERT_EQ(f.y, 0.0f) << "frame " << frame;
            ASSERT_EQ(f.turns, 0) << "frame " << frame;
        }
    EXPECT_EQ(g_Frames[291].x, 4.0f);
    EXPECT_TRUE(g_Frames[291].turn);
    // A quarter-second walk at 4 tiles a second, the zombie's turn, and the
    // turn is the player's again, one tile up.
    ASSERT_TRUE(g_Frames.count(339));
    EXPECT_EQ(g_Frames[339].x, 4.0f);
    EXPECT_EQ(g_Frames[339].y, 1.0f);
    EXPECT_TRUE(g_Frames[339].turn);
    EXPECT_EQ(g_Frames[339].turns, 1);
}
TEST_F(StageTurnPlayerTest, AStuckHintLocksItsSideUntilItsAnimationHasEndedAndFadedOut)
{
    // Five steps right along the bottom row bring the player beside the
    // rock at (10, 0). A swipe into it shows a hint; a second during the hint
    // does nothing; once the hint's animation (one second) and fade-out (two)
    // are over, the side takes a hint again.
    std::string replay;
    auto swipeRight = [&](int frame) {
        replay += std::to_string(frame) + " down 0 150 400\n" + std::to_string(frame + 2) + " up 0 180 400\n";
    };
    for (int frame = 250; frame <= 450; frame += 50)
        swipeRight(frame);
    for (int frame : {510, 540, 660})
        swipeRight(frame);
    UseReplay(replay);
    Host().SetFrameLimit(680);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();

    ASSERT_TRUE(g_Frames.count(511) && g_Frames.count(679)) << log.Text();
    ASSERT_EQ(g_Frames[511].x, 9.0f);
    EXPECT_FALSE(g_Frames[511].stuckRight);
    EXPECT_TRUE(g_Frames[512].stuckRight) << "the swipe into the rock showed a hint";
    int freed = 0;
    for (int frame = 513; frame < 662; ++frame)
        if (!g_Frames[frame].stuckRight)
        {
            freed = frame;
            break;
        }
    // About 0.3 s in, 1 s of animation and 2 s out: near frame 512 + 99.
    EXPECT_GT(freed, 512 + 85) << "the side stays locked while the hint shows";
    EXPECT_LT(freed, 512 + 110) << "the hint's end frees its side";
    EXPECT_TRUE(g_Frames[662].stuckRight) << "a new hint for the freed side";
    EXPECT_EQ(g_Frames[679].x, 9.0f);
    EXPECT_EQ(g_Frames[679].turns, 5);
}

TEST_F(StageTurnPlayerTest, PinchesAreClampedPansStopAtTheLimitsAndADoubleTapFramesThePlayerAgain)
{
    StageTurnPlayer::g_PopupFrom = 200;
    StageTurnPlayer::g_PopupTo = 215;
    UseReplay("# fingers closing: zoom out, clamped at 7.2, back to 7 on release\n"
              "120 down 0 100 300\n120 down 1 250 300\n"
              "121 move 0 110 300\n121 move 1 240 300\n"
              "122 move 0 130 300\n122 move 1 220 300\n"
              "123 move 0 140 300\n123 move 1 210 300\n"
              "124 up 0 140 300\n124 up 1 210 300\n"
              "# fingers opening: zoom in, clamped at 3.3, back to 3.5\n"
              "140 down 0 170 300\n140 down 1 180 300\n"
              "141 move 0 165 300\n141 move 1 185 300\n"
              "142 move 0 150 300\n142 move 1 200 300\n"
              "143 move 0 100 300\n143 move 1 250 300\n"
              "144 up 0 100 300\n144 up 1 250 300\n"
              "# both fingers dragged right and down: the stage's right limit\n"
              "# holds the camera across, it rises by 0.6\n"
              "160 down 0 150 300\n160 down 1 200 300\n"
              "161 move 0 160 310\n161 move 1 210 310\n"
              "162 move 0 170 320\n162 move 1 220 320\n"
              "163 up 0 170 320\n163 up 1 220 320\n"
              "# a double tap glides back to the player's framing at size 4.1\n"
              "180 down 0 100 300\n180 up 0 100 300\n"
              "182 down 0 100 300\n182 up 0 100 300\n"
              "# a swipe while a popup is open: dropped, not remembered\n"
              "205 down 0 180 200\n"
              "207 up 0 180 170\n");
    Host().SetFrameLimit(240);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    ASSERT_TRUE(g_Frames.count(239)) << log.Text();
    EXPECT_TRUE(g_Frames[119].inputOn);
    EXPECT_EQ(g_Frames[119].size, 5.8f); // the scene's camera

    EXPECT_EQ(g_Frames[123].size, 7.2f);
    EXPECT_EQ(g_Frames[135].size, 7.0f);
    EXPECT_EQ(g_Frames[143].size, 3.3f);
    EXPECT_EQ(g_Frames[155].size, 3.5f);

    EXPECT_EQ(g_Frames[161].cameraY, 4.5f);
    EXPECT_EQ(g_Frames[162].cameraX, 7.0f);
    EXPECT_FLOAT_EQ(g_Frames[162].cameraY, 5.1f);
    EXPECT_EQ(g_Frames[162].cameraZ, -350.0f);
    EXPECT_EQ(g_Frames[175].size, 3.5f);

    EXPECT_EQ(g_Frames[195].cameraX, 7.0f);
    EXPECT_EQ(g_Frames[195].cameraY, 4.5f);
    EXPECT_EQ(g_Frames[195].size, 4.1f);

    for (const auto& [frame, f] : g_Frames)
    {
        ASSERT_EQ(f.turns, 0) << "frame " << frame;
        ASSERT_EQ(f.y, 0.0f) << "frame " << frame;
    }
}
} // namespace
