// The stage camera's framing of tiles, whether it follows a step, the
// stage opening and a restart's goal blink, the pan limit areas, and the
// touch handler's swipe sectors.
#include "Runtime/Objects/TagManager.h"
#include "Tests/Game/Stage/PlayerTurnTestSupport.h"

namespace StageCameraTests
{

namespace
{
using namespace TurnTests;
using GameStage::CameraMoveLimitCheck;

// Adds nothing to TurnTest beyond a suite name of its own. The swipe tests further down use plain
// TEST instead, because SwipeDirection is called on the class and needs no stage.
class StageCameraTest : public TurnTest
{
};

// The stage is width by height tiles, (px, py) is the tile to frame and (x, y) the camera centre
// expected for it.
struct FramingCase
{
    int width, height;
    float px, py;
    float x, y;
};

TEST_F(StageCameraTest, ATileIsFramedWithinTheStageAndSmallStagesStayPut)
{
    // On a large stage x is clamped to 7 through width - 8 and y is the tile plus a half, clamped
    // to 4.5 through height - 4.5. With 30x20, tile (25, 18) would give (25, 18.5) and is held at
    // (22, 15.5), while (12, 10) gives (12, 10.5). A short side takes its middle instead: width 6
    // gives 2.5, height 5 gives 2.5.
    const FramingCase cases[] = {
        {15, 9, 0, 0, 7, 4.5f},
        {15, 9, 14, 8, 7, 4.5f},
        {30, 9, 3, 8, 7, 4.5f},
        {30, 20, 3, 2, 7, 4.5f},
        {30, 20, 12, 10, 12, 10.5f},
        {30, 20, 25, 18, 22, 15.5f},
        {30, 20, 7, 4, 7, 4.5f},
        {30, 20, 8, 5, 8, 5.5f},
        {30, 20, 21, 14, 21, 14.5f},
        {30, 20, 22, 15, 22, 15.5f},
        // A side below 15 across or 9 up is centred, wherever the tile.
        {6, 5, 0, 0, 2.5f, 2.5f},
        {6, 5, 5, 4, 2.5f, 2.5f},
        {5, 5, 0, 0, 2, 2.5f},
        {6, 20, 0, 12, 2.5f, 12.5f},
        {30, 4, 12, 0, 12, 2},
    };
    for (const FramingCase& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " tile (" << c.px << ", " << c.py << ")");
        SizeStage(c.width, c.height, "0,0", "1,1");
        // The returned position is dropped: the call is made because it works out the limits from
        // the new stage size, so it has to come after SizeStage and before the framing is asked
        // for.
        cameraManager->GetCameraStartPos();
        Vector3 at = cameraManager->GetCameraTeleportPos(Vector3{c.px, c.py, 0});
        // Exact comparison works because the expected centres are whole or half numbers, which a
        // float holds without rounding.
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
        EXPECT_EQ(at.z, -350.0f);
    }
}

struct FollowCase
{
    float x, y;
    int dir;
    bool follows;
};

TEST_F(StageCameraTest, TheCameraFollowsAStepOnlyInsideTheStagesMiddle)
{
    SizeStage(30, 20, "0,0", "1,1");
    cameraManager->GetCameraStartPos(); // limits 21 across, 14 up
    // Directions are 0 left, 1 right, 2 up and 3 down. A step scrolls only if the framed centre
    // differs between its two tiles. Going left from 8 moves the centre from 8 to 7, but from 7 it
    // already rests at 7; going left from 23 it stays at 22. Direction 4 is no step at all.
    const FollowCase cases[] = {
        {7, 5, 0, false},  {7, 5, 1, true},  {8, 5, 0, true},   {22, 5, 0, true},
        {23, 5, 0, false}, {6, 5, 1, false}, {21, 5, 1, true},  {22, 5, 1, false},
        {5, 3, 2, false},  {5, 4, 2, true},  {5, 14, 2, true},  {5, 15, 2, false},
        {5, 4, 3, false},  {5, 15, 3, true}, {5, 16, 3, false}, {5, 5, 4, false},
    };
    for (const FollowCase& c : cases)
    {
        PlacePlayer(c.x, c.y);
        EXPECT_EQ(cameraManager->CheckCameraMove(c.dir), c.follows)
            << "(" << c.x << ", " << c.y << ") dir " << c.dir;
    }
    // On 15x9 the lowest and highest centres coincide, so no step can scroll.
    SizeStage(15, 9, "0,0", "1,1");
    cameraManager->GetCameraStartPos();
    PlacePlayer(7, 5);
    for (int dir = 0; dir < 4; ++dir)
        EXPECT_FALSE(cameraManager->CheckCameraMove(dir));
}

TEST_F(StageCameraTest, TheOpeningShowsTheGoalThenGlidesToTheStartWithInputOff)
{
    SizeStage(30, 20, "3,2", "25,18");
    Begin(); // a fresh start: the opening begins in the player's Start
    EXPECT_FALSE(TouchManager::isStartGame);
    // The goal tile (25, 18) is framed at the far corner (22, 15.5); the start tile (3, 2) is held
    // at the near one, (7, 4.5), which is kept as the place to return to.
    EXPECT_EQ(cameraTr->get_position().x, 22.0f);
    EXPECT_EQ(cameraTr->get_position().y, 15.5f);
    EXPECT_EQ(player->cameraReturnPos.x, 7.0f);
    EXPECT_EQ(player->cameraReturnPos.y, 4.5f);
    auto sprite = goal->GetComponent<VelmoEngine::SpriteRenderer>();
    // 31 frames of 1/16 s make 1.9375 s, just short of the 2 s. A sixteenth is exact in binary, so
    // the summed time does not drift.
    RunFrames(31, 1.0 / 16); // the 2 s look at the goal
    EXPECT_EQ(cameraTr->get_position().x, 22.0f);
    RunFrames(8, 1.0 / 16);
    EXPECT_LT(sprite->get_color().a, 1.0f); // fading while the glide starts
    int frames = 0;
    // The cap of 100 frames ends the loop if input is never turned on; the checks below then fail
    // instead of the test hanging.
    while (!TouchManager::isStartGame && frames < 100)
    {
        RunFrame(1.0 / 16);
        ++frames;
    }
    EXPECT_TRUE(TouchManager::isStartGame);
    EXPECT_LT(frames, 16); // about 0.9 s from the glide's start in all
    EXPECT_EQ(cameraTr->get_position().x, 7.0f);
    EXPECT_EQ(cameraTr->get_position().y, 4.5f);
    EXPECT_EQ(sprite->get_color().a, 1.0f);
}

TEST_F(StageCameraTest, OnTheSmallestStageInputIsOnAtOnceAndTheGoalOnlyBlinks)
{
    // Start and goal are both framed at (7, 4.5) here, so there is no distance to glide.
    SizeStage(15, 9, "3,2", "12,7");
    Begin();
    EXPECT_TRUE(TouchManager::isStartGame);
    EXPECT_EQ(cameraTr->get_position().x, 7.0f);
    EXPECT_EQ(cameraTr->get_position().y, 4.5f);
}

TEST_F(StageCameraTest, ARestartFromACheckpointTurnsInputOnAtOnce)
{
    // Must be set before Begin, since it marks the start as a return to a checkpoint; the camera
    // is then left where it stood.
    CheckPointManager::resetCheckPoint = false;
    SizeStage(30, 20, "3,2", "25,18");
    const Vector3 before = cameraTr->get_position();
    Begin();
    EXPECT_TRUE(TouchManager::isStartGame);
    EXPECT_EQ(cameraTr->get_position().x, before.x);
    EXPECT_EQ(cameraTr->get_position().y, before.y);
}

struct LimitCase
{
    CameraMoveLimitCheck::LimitArea area;
    const char* tag;
    bool CameraMoveLimitManager::*flag; // null: nothing changes
};

TEST_F(StageCameraTest, ALimitAreaHoldsItsFlagWhileItOverlapsTheMatchingBorder)
{
    using A = CameraMoveLimitCheck::LimitArea;
    int next = 20200;
    // A tag is registered only if the lookup finds none, so one that is already known keeps its
    // number, and next advances only when it is used.
    for (const char* tag : {"LimitLeft", "LimitRight", "LimitUp", "LimitDown", "Zombie"})
        if (TagManager::StringToTag(tag) == -1)
            TagManager::RegisterTag(next++, tag);
    const LimitCase cases[] = {
        {A::RightArea, "LimitRight", &CameraMoveLimitManager::isLimitRight},
        {A::LeftArea, "LimitLeft", &CameraMoveLimitManager::isLimitLeft},
        {A::UpArea, "LimitUp", &CameraMoveLimitManager::isLimitUp},
        {A::DownArea, "LimitDown", &CameraMoveLimitManager::isLimitDown},
        {A::RightArea, "LimitLeft", nullptr},
        {A::UpArea, "Zombie", nullptr},
    };
    for (const LimitCase& c : cases)
    {
        SCOPED_TRACE(c.tag);
        auto* check = AddScript<CameraMoveLimitCheck>(*Native(At("Limit Area", 0, 0)));
        check->cameraMoveLimitManager = limits;
        check->limitArea = c.area;
        VelmoEngine::GameObject* border = At("Border", 0, 0);
        Native(border)->SetTag((uint16_t)TagManager::StringToTag(c.tag));
        auto box = nabrix::As<VelmoEngine::BoxCollider2D>(
            border->AddComponent(VelmoEngine::TypeOf<VelmoEngine::BoxCollider2D>()));
        // The trigger callbacks are called directly, so the result does not depend on the physics
        // step or on where the boxes lie.
        check->OnTriggerStay2D(box);
        bool* flags[4] = {&limits->isLimitRight, &limits->isLimitLeft, &limits->isLimitUp,
                          &limits->isLimitDown};
        // Comparing addresses checks all four flags at once: the one named by the case must be set
        // and the others clear. With a null flag all four must stay clear.
        for (bool* f : flags)
            EXPECT_EQ(*f, c.flag != nullptr && f == &(limits->*c.flag));
        // The cases share one limits object, so a flag left set here would spoil the next case.
        check->OnTriggerExit2D(box);
        for (bool* f : flags)
            EXPECT_FALSE(*f);
    }
}

struct SwipeCase
{
    float dx, dy;
    int dir;
};

TEST(SwipeSectorTest, ASwipeOf30PixelsOrMoreGoesToItsSectorMeasuredWith314ForPi)
{
    // The angle is taken with 3.14 for pi, so a geometric 45 degrees reads
    // just over 45 and falls to the vertical sector.
    const SwipeCase cases[] = {
        {30, 0, 1},     {29.9f, 0, -1},    {0, 30, 2},       {0, 29.9f, -1},  {-30, 0, 0},
        {0, -30, 3},    {21.3f, 21.3f, 2}, {100, 99.9f, 1},  {100, 100, 2},   {-100, 100, 0},
        {-100, 101, 2}, {100, -100, 3},    {100, -99.9f, 1}, {-100, -100, 0}, {-100, -101, 3},
    };
    // By the 3.14 reading, (100, 99.9) comes to about 44.994 degrees and stays right, while (-100,
    // 100) comes to about 135.07, past the upward sector's end at 135, and goes left.
    for (const SwipeCase& c : cases)
        EXPECT_EQ(TouchManager::SwipeDirection(c.dx, c.dy, 90), c.dir) << "(" << c.dx << ", " << c.dy << ")";
}

TEST(SwipeSectorTest, TheSectorsAreAsWideAsTheStandardDegree)
{
    // 60-degree sectors leave gaps round the diagonals where no direction
    // is taken; a 120-degree right sector takes a swipe of 50 degrees.
    struct Case
    {
        float sector, dx, dy;
        int dir;
    };
    // At 60 degrees right ends at 30 and up begins at 60, so (100, 84), about 40 degrees, gets -1.
    // At 120 the right and up sectors overlap from 30 to 60, and right wins for (100, 119).
    const Case cases[] = {
        {60, 100, 0, 1}, {60, 100, 84, -1}, {60, 0, 100, 2}, {60, -100, -84, -1}, {120, 100, 119, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TouchManager::SwipeDirection(c.dx, c.dy, c.sector), c.dir)
            << c.sector << ": (" << c.dx << ", " << c.dy << ")";
}
} // namespace
} // namespace StageCameraTests
