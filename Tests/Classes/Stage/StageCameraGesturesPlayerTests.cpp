// The stage's camera under the player's fingers and the other inputs of a
// stage, in the whole player on shipped stage 1: a swipe into the rock
// beside the player shows the stuck hint there and leaves the turn with the
// player; two fingers moving together pan the camera against their motion;
// fingers spreading zoom in down to the closest size, closing zoom out up to
// the farthest, and each gesture's end eases the size back into the range a
// stage keeps; a double tap brings the camera back to the player's framing
// at the default size, and so does the next move after a pan. A gamepad's
// stick steps the player as a swipe does (and meets the rock as a swipe
// does), and the development keys step the camera and win the stage. The clock steps one refresh a frame, so
// each sample is taken at a known frame.
#include "Game/Stage/CameraManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/StuckManager.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace StageCameraGesturesPlayer
{
using StageReplay::g_Seen;

struct Sample
{
    float x = 0, y = 0, size = 0;          // the main camera
    float returnX = 0, returnY = 0;        // the player's framing
    std::string player;                    // where the player stands
    bool turn = false;                     // the player's turn
    bool hint = false;                     // a stuck hint in use
    float hintX = 0, hintY = 0, hintA = 0; // where it stands and its opacity
    std::string limits;                    // the camera's limit flags set: L, R, U, D
};
std::map<long, Sample> g_Samples;

void Watch()
{
    GameStage::StageManager* m = GameStage::StageManager::instance.Get();
    VelmoEngine::Camera* camera = VelmoEngine::Camera::get_main().Get();
    if (m == nullptr || camera == nullptr)
        return;
    Sample s;
    const VelmoEngine::Vector3 at = camera->get_transform()->get_position();
    s.x = at.x;
    s.y = at.y;
    s.size = camera->get_orthographicSize();
    s.returnX = m->playerManager->cameraReturnPos.x;
    s.returnY = m->playerManager->cameraReturnPos.y;
    s.player = StageReplay::Place(m->playerManager->get_transform()->get_position());
    s.turn = m->playerManager->isPlayerTurn;
    if (GameStage::CameraMoveLimitManager* l = GameStage::CameraMoveLimitManager::instance.Get())
        s.limits = std::string(l->isLimitLeft ? "L" : "") + (l->isLimitRight ? "R" : "") +
                   (l->isLimitUp ? "U" : "") + (l->isLimitDown ? "D" : "");
    if (GameStage::StuckManager* stuck = GameStage::StuckManager::instance.Get())
        for (int32_t i = 0; stuck->stucks.Get() != nullptr && i < stuck->stucks->Length(); ++i)
        {
            GameStage::StuckCheck* hint = (*stuck->stucks)[i];
            if (hint == nullptr || !hint->isUse)
                continue;
            s.hint = true;
            const VelmoEngine::Vector3 p = hint->parentTr->get_position();
            s.hintX = p.x;
            s.hintY = p.y;
            s.hintA = hint->sprite->get_color().a;
        }
    g_Samples[(long)std::lround(PlatformHost::Current()->Now() * 30.0)] = s;
}

// Two fingers down in one frame at the first pair of points, moved
// together through the next pairs two frames apart, and lifted.
struct Pair
{
    int x0, y0, x1, y1;
};
std::string TwoFingers(long frame, std::initializer_list<Pair> steps)
{
    std::string text;
    auto line = [&](long f, const char* what, int finger, int x, int y)
    {
        text += std::to_string(f) + " " + what + " " + std::to_string(finger) + " " + std::to_string(x) +
                " " + std::to_string(y) + "\n";
    };
    const Pair* it = steps.begin();
    line(frame, "down", 0, it->x0, it->y0);
    line(frame, "down", 1, it->x1, it->y1);
    for (++it; it != steps.end(); ++it)
    {
        frame += 2;
        line(frame, "move", 0, it->x0, it->y0);
        line(frame, "move", 1, it->x1, it->y1);
    }
    const Pair& last = *(steps.end() - 1);
    line(frame + 2, "up", 0, last.x0, last.y0);
    line(frame + 2, "up", 1, last.x1, last.y1);
    return text;
}

// Fingers spreading on the row y = 190 around the screen's middle: the
// first step starts the gesture, the second (24 points wider) makes it a
// pinch, each next one 20 points wider.
std::string Spread(long frame)
{
    return TwoFingers(frame, {{283, 190, 383, 190},
                              {282, 190, 384, 190},
                              {270, 190, 396, 190},
                              {260, 190, 406, 190},
                              {250, 190, 416, 190}});
}

// Two fingers 60 points apart moving 20 points right and down a step, from
// the second step on.
std::string Pan(long frame)
{
    return TwoFingers(
        frame, {{300, 190, 360, 190}, {310, 200, 370, 200}, {330, 220, 390, 220}, {350, 240, 410, 240}});
}

class StageCameraGesturesPlayerTest : public StageReplay::StageReplayPlayerTest
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Samples.clear();
        StageReplay::g_Watch = &Watch;
    }

    const Sample& At(long frame)
    {
        static const Sample none;
        auto it = g_Samples.find(frame);
        EXPECT_NE(it, g_Samples.end()) << "no sample at frame " << frame;
        return it == g_Samples.end() ? none : it->second;
    }
};

TEST_F(StageCameraGesturesPlayerTest, FingersPanAndZoomTheCameraAndATapOrAMoveBringsItBack)
{
    std::string replay = StageReplay::Swipes("UUUUR", 420, 60);
    replay += Spread(720);
    replay += Pan(760);
    // Closing, 20 points narrower a step once it is a pinch.
    replay += TwoFingers(820, {{233, 190, 433, 190},
                               {235, 190, 431, 190},
                               {247, 190, 419, 190},
                               {257, 190, 409, 190},
                               {267, 190, 399, 190}});
    // A double tap on the board.
    replay += "880 down 0 333 250\n881 up 0 333 250\n890 down 0 333 250\n891 up 0 333 250\n";
    // Zoomed in and panned again, then a move up.
    replay += Spread(940) + Pan(980);
    replay += StageReplay::Swipes("U", 1020, 60);
    LogCapture log;
    Run(1, replay, 1100, log);
    ASSERT_TRUE(g_Seen.tutorialClosed);
    EXPECT_EQ(g_Seen.steps, "7,0 7,1 7,2 7,3 7,4:R 7,5") << log.Text();

    // The swipe right at (7, 4) met the rock: the hint fades in on the tile
    // beside, the player keeps the turn and stays.
    EXPECT_FALSE(At(650).hint);
    const Sample& stuck = At(680);
    EXPECT_TRUE(stuck.hint);
    EXPECT_EQ(stuck.hintX, 8.0f);
    EXPECT_EQ(stuck.hintY, 4.0f);
    EXPECT_EQ(stuck.hintA, 1.0f);
    EXPECT_TRUE(stuck.turn);
    EXPECT_EQ(stuck.player, "7,4");
    EXPECT_FALSE(At(760).hint);

    // Spreading zooms in 0.1 a point of the fingers' distance, down to 3.3;
    // the lift eases it back to 3.5.
    const Sample& framed = At(719);
    EXPECT_NEAR(framed.size, 5.8f, 1e-4);
    EXPECT_NEAR(At(725).size, framed.size - 2.0f, 1e-4);
    EXPECT_NEAR(At(727).size, 3.3f, 1e-4);
    EXPECT_NEAR(At(740).size, 3.5f, 1e-4);

    // The pan: the view follows the fingers, the camera moving 0.6 a step
    // the other way (the first step only starts the gesture). Stage 1's
    // board is no wider than the view, so both side limits hold the
    // camera's x.
    EXPECT_NEAR(At(755).y, framed.y, 1e-4);
    EXPECT_NEAR(At(763).y, framed.y + 0.6f, 1e-4);
    EXPECT_NEAR(At(765).y, framed.y + 1.2f, 1e-4);
    EXPECT_EQ(At(765).x, framed.x);
    EXPECT_EQ(At(765).limits, "LR");
    EXPECT_NEAR(At(765).size, 3.5f, 1e-4);

    // Closing zooms out, up to 7.2, eased back to 7; the camera stays where
    // it was panned.
    EXPECT_NEAR(At(825).size, 3.5f + 2.0f, 1e-4);
    EXPECT_NEAR(At(827).size, 7.2f, 1e-4);
    EXPECT_NEAR(At(840).size, 7.0f, 1e-4);
    EXPECT_NEAR(At(840).y, framed.y + 1.2f, 1e-4);

    // The double tap: back on the framing, at the default size.
    EXPECT_EQ(At(900).x, framed.x);
    EXPECT_NEAR(At(900).y, framed.y, 1e-4);
    EXPECT_NEAR(At(900).size, 4.1f, 1e-4);

    // Zoomed in and panned again; the move brings the camera back to the
    // player's framing as it walks (first the framing it had, then the new
    // one a tile up), and leaves the size.
    EXPECT_NEAR(At(960).size, 3.5f, 1e-4);
    EXPECT_NEAR(At(1000).y, framed.y + 1.2f, 1e-4);
    EXPECT_NEAR(At(1027).y, framed.y, 1e-4);
    const Sample& moved = At(1090);
    EXPECT_EQ(moved.player, "7,5");
    EXPECT_TRUE(moved.turn);
    EXPECT_GT(moved.returnY, framed.y);
    EXPECT_NEAR(moved.y, moved.returnY, 1e-4);
    EXPECT_NEAR(moved.size, 3.5f, 1e-4);
}

TEST_F(StageCameraGesturesPlayerTest, AGamepadsStickStepsThePlayerAndTheDevelopmentKeysMoveTheCameraAndWin)
{
    std::string replay = StageReplay::Swipes("UUUU", 420, 60);
    replay += "700 axis 1 1 -1\n706 axis 1 1 0\n";
    replay += "780 axis 1 1 1\n786 axis 1 1 0\n";
    replay += "860 axis 1 0 1\n866 axis 1 0 0\n";
    replay += "900 key u down\n903 key u up\n";
    replay += "960 key y down\n961 key y up\n";
    LogCapture log;
    Run(1, replay, 1100, log);
    // Up (the replay's axes grow downwards), down, and right into the rock
    // beside (7, 4), where the hint shows as for a swipe and the turn stays.
    EXPECT_EQ(g_Seen.steps, "7,0 7,1 7,2 7,3 7,4:R 7,5 7,4:R") << log.Text();
    EXPECT_EQ(At(740).player, "7,5");
    EXPECT_EQ(At(820).player, "7,4");
    EXPECT_FALSE(At(850).hint);
    EXPECT_TRUE(At(880).hint);
    EXPECT_EQ(At(880).hintX, 8.0f);
    EXPECT_EQ(At(880).hintY, 4.0f);
    EXPECT_TRUE(At(880).turn);
    EXPECT_EQ(At(880).player, "7,4");
    // U held three frames: half a tile up each, nothing else moved.
    EXPECT_NEAR(At(895).y, 4.5f, 1e-4);
    EXPECT_NEAR(At(910).y, 4.5f + 1.5f, 1e-4);
    EXPECT_EQ(At(910).x, 7.0f);
    EXPECT_NEAR(At(910).size, 5.8f, 1e-4);
    // Y wins the stage where the player stands.
    EXPECT_TRUE(g_Seen.won);
    EXPECT_TRUE(g_Seen.clearMode);
    EXPECT_FALSE(g_Seen.lost);
}
} // namespace StageCameraGesturesPlayer
