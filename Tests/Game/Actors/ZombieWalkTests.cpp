// The walking and looking turns: the guard's step, the runner's two steps,
// the watcher's turns and the search.
#include "Tests/Game/Actors/ZombieTestSupport.h"

namespace ZombieTests
{
// Turning round does not cost the guard its turn: blocked at 4,5, it faces right and reaches 6,5
// at once, with its sight offsets mirrored.
TEST_F(ZombieTest, AGuardTurnsBackAtABlockedWayAndStepsTheSameTurn)
{
    ZombieManager* z = Zombie("guard", 5, 5, "left");
    Obstacle(4, 5);
    Turn();
    EXPECT_EQ(z->zombieState->_lookDir, Look::Right);
    EXPECT_EQ(Where(z), "6,5");
    EXPECT_EQ(Sight(z), "1,0 2,0 3,0");

    ZombieManager* stuck = Zombie("guard", 2, 8, "up");
    // A half coordinate names the edge between two tiles, here between rows 8 and 9. With the
    // obstacle on 2,7 the guard is blocked on both sides, yet after turning it does not test the
    // way behind and steps there.
    Fence(2, 8.5f);
    Obstacle(2, 7);
    Only(stuck);
    Turn();
    EXPECT_EQ(Where(stuck), "2,7") << "a dead end: it still steps into the tile behind";
    EXPECT_EQ(stuck->zombieState->_lookDir, Look::Down);
}

// The same closed door gives two results. A tracking guard waits in front of it, keeps its facing,
// stores no return point and has its sight shut; once tracking is off, the guard treats the door
// as a blocked way and walks back to 6,5.
TEST_F(ZombieTest, ATrackingGuardStopsAtAClosedDoorAndAPatrolTurnsThere)
{
    ZombieManager* z = Zombie("guard", 5, 5, "left");
    Fence(4.5f, 5);
    Door(4.5f, 5);
    z->zombieState->isTracking = true;
    z->zombieState->trackX = 1;
    z->zombieState->trackY = 5;
    PlayerAt(9, 9);
    EXPECT_EQ(Turn(), 0) << "it reports at once";
    EXPECT_EQ(Where(z), "5,5");
    EXPECT_EQ(z->zombieState->returnX, -5.0f);
    EXPECT_EQ(Sight(z), "-1,0- -2,0- -3,0-");
    z->zombieState->isTracking = false;
    Turn();
    EXPECT_EQ(Where(z), "6,5");
}

TEST_F(ZombieTest, AStepDownTakesTheLowerRowsDepthBeforeItStarts)
{
    ZombieManager* down = Zombie("guard", 3, 5, "down");
    ZombieManager* up = Zombie("guard", 6, 5, "up");
    player->isPlayerTurn = false;
    // The turns are started by hand and no frame is run before the first checks, so these read the
    // depth set ahead of the movement. Depth is 5 + 10 * row: the guard going down already has 45
    // for row 4, while the one going up keeps 55 until it arrives and takes 65.
    down->Interchange();
    up->Interchange();
    EXPECT_EQ(down->get_transform()->get_position().z, 5.0f + 10.0f * 4.0f);
    EXPECT_EQ(up->get_transform()->get_position().z, 5.0f + 10.0f * 5.0f);
    RunFrames(40);
    EXPECT_EQ(up->get_transform()->get_position().z, 5.0f + 10.0f * 6.0f);
    EXPECT_EQ(Where(down), "3,4");
}

TEST_F(ZombieTest, AGuardReachingThePlayerLosesTheStageWithoutAReport)
{
    Zombie("guard", 5, 5, "left");
    PlayerAt(4, 5);
    Turn();
    EXPECT_TRUE(stage->isDiePlayer);
    EXPECT_EQ(player->flagCount, 0);
}

// The kill delays the rest of the turn. After 40 frames the guard is on the tile and attacking,
// but has neither looked nor reported; both happen within the next 150 frames.
TEST_F(ZombieTest, AGuardKillsTheFirstCitizenOnItsTileAndLooksThreeSecondsLater)
{
    ZombieManager* z = Zombie("guard", 5, 5, "left");
    GameActors::ItemManager* first = Citizen(4, 5);
    GameActors::ItemManager* second = Citizen(4, 5);
    // The player stands three tiles ahead of 4,5, inside the guard's sight, so isTracking stays
    // false only for as long as the look is held back.
    PlayerAt(1, 5);
    player->isPlayerTurn = false;
    player->flagCount = 0;
    z->Interchange();
    RunFrames(40);
    EXPECT_EQ(Where(z), "4,5");
    EXPECT_EQ(Clip(z), "s_idle1");
    EXPECT_TRUE(Playing(z, "s_attack"));
    EXPECT_EQ(z->zombieRoot->get_transform()->get_localPosition().x, 0.3f);
    EXPECT_FALSE(z->zombieState->isTracking) << "the look waits for the kill";
    EXPECT_FALSE(player->isPlayerTurn);
    RunFrames(150);
    EXPECT_TRUE(player->isPlayerTurn);
    EXPECT_TRUE(z->zombieState->isTracking);
    EXPECT_EQ(z->zombieRoot->get_transform()->get_localPosition().z, -1.0f);
    // This must be an ASSERT, because the next line reads item 0. The victim leaves the list with
    // the kill, before its object is destroyed.
    ASSERT_EQ(stage->citizenItemManagerList->get_Count(), 1);
    EXPECT_EQ(stage->citizenItemManagerList->get_Item(0), second);
    EXPECT_TRUE(VelmoEngine::Object::op_Implicit(first)) << "the killed citizen fades for a second";
    RunFrames(80);
    EXPECT_FALSE(VelmoEngine::Object::op_Implicit(first)) << "the killed citizen is gone";
}

TEST_F(ZombieTest, SeeingThePlayerStartsTrackingOnceAndLaterOnlyMovesTheTrackPoint)
{
    ZombieManager* z = Zombie("guard", 5, 5, "left");
    PlayerAt(2, 5);
    Turn();
    EXPECT_TRUE(z->zombieState->isTracking);
    EXPECT_EQ(z->zombieState->trackX, 2.0f);
    EXPECT_EQ(Mark(z), "2,5 steady");
    EXPECT_TRUE(z->eyeGameObject->get_activeSelf());
    // The mark of the first sighting is removed by hand, so whatever mark is found after the
    // second turn was set during that turn.
    tracking->SetTrackingSight(z, false);
    PlayerAt(1, 5);
    Turn();
    EXPECT_EQ(Where(z), "3,5");
    EXPECT_EQ(z->zombieState->trackX, 1.0f);
    // The mark is placed from the track point as the turn starts, when it is still 2,5. The look
    // after the step then moves trackX to 1 without placing a new mark.
    EXPECT_EQ(Mark(z), "2,5 steady") << "the turn's own mark at the old point, no new sighting call";
}

// The obstacle on 3,5 is two tiles ahead, so it shuts its own tile and the one behind it, 2,5.
// Only the tile directly in front stays open.
TEST_F(ZombieTest, ThePlayerOnACoveredOrShadowedTileIsNotSeen)
{
    ZombieManager* z = Zombie("watcher", 5, 5, "left");
    Obstacle(3, 5);
    PlayerAt(3, 5);
    Turn();
    EXPECT_FALSE(z->zombieState->isTracking);
    PlayerAt(2, 5);
    Turn();
    EXPECT_FALSE(z->zombieState->isTracking) << "behind the obstacle";
    EXPECT_EQ(Sight(z), "-1,0 -2,0- -3,0-");
}

TEST_F(ZombieTest, ATrackingRunnerRunsTwoTilesAndReportsOnce)
{
    ZombieManager* z = Zombie("runner", 7, 5, "left");
    z->zombieState->isTracking = true;
    z->zombieState->trackX = 1;
    z->zombieState->trackY = 5;
    // At this speed two tiles would take two seconds. The 26 frames expected below are half a
    // second in frames of 0.02 s, which is 25, and one more.
    z->moveSpeed = 1.0f;
    PlayerAt(9, 9);
    const int frames = Turn();
    EXPECT_EQ(Where(z), "5,5");
    EXPECT_EQ(frames, 26) << "two quarter-second steps at four tiles a second, whatever its own speed";
    EXPECT_EQ(z->zombieState->returnX, 7.0f) << "the start of the turn";
    EXPECT_FALSE(z->zombieState->isRun);
    // The citizen stands on the next tile of the run from 5,5 towards 1,5, so the runner has to
    // pass over it.
    Citizen(4, 5);
    Turn();
    EXPECT_EQ(stage->citizenItemManagerList->get_Count(), 1) << "runners never kill citizens";
}

// The door is on the edge of the first step, so the run ends before it begins: no frames, no
// return point, and isRun must not be left set.
TEST_F(ZombieTest, ARunnerAtAClosedDoorStaysAndReportsOnce)
{
    ZombieManager* z = Zombie("runner", 7, 5, "left");
    Fence(6.5f, 5);
    Door(6.5f, 5);
    z->zombieState->isTracking = true;
    z->zombieState->trackX = 1;
    z->zombieState->trackY = 5;
    PlayerAt(9, 9);
    EXPECT_EQ(Turn(), 0);
    EXPECT_EQ(Where(z), "7,5");
    EXPECT_EQ(z->zombieState->returnX, -5.0f);
    EXPECT_FALSE(z->zombieState->isRun);
    EXPECT_EQ(Sight(z), "-1,0- -2,0- -3,0-");
}

// The track point is one tile away, so the search takes the place of the second step. It must
// leave returnX at 7, unlike a watcher's turn, which resets the value to -5.
TEST_F(ZombieTest, ARunnerOnItsTrackPointAfterOneStepSearches)
{
    ZombieManager* z = Zombie("runner", 7, 5, "left");
    z->zombieState->isTracking = true;
    z->zombieState->trackX = 6;
    z->zombieState->trackY = 5;
    PlayerAt(9, 9);
    Turn();
    EXPECT_EQ(Where(z), "6,5");
    EXPECT_FALSE(z->zombieState->isRun);
    EXPECT_FALSE(z->zombieState->isTracking) << "the search found nobody";
    EXPECT_EQ(z->zombieState->returnX, 7.0f) << "the deferred search keeps the return point";
}

// From the listed looks, rotation 2 turns clockwise, 1 turns counterclockwise, 3 turns about and 5
// keeps the facing.
TEST_F(ZombieTest, WatchersTurnByTheirRotation)
{
    struct Case
    {
        const char* direction;
        const char* rotate;
        std::vector<Look> looks;
    } cases[] = {
        {"up", "2", {Look::Right, Look::Down, Look::Left, Look::Up}},
        {"up", "1", {Look::Left, Look::Down, Look::Right, Look::Up}},
        {"left", "3", {Look::Right, Look::Left, Look::Right}},
        {"left", "5", {Look::Left, Look::Left}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.direction) + " " + c.rotate);
        stage->zombieManagerList->Clear();
        ZombieManager* z = Zombie("watcher", 5, 5, c.direction, c.rotate);
        for (Look look : c.looks)
        {
            // A return point is planted before each turn; otherwise the -5 checked below could
            // simply be left over from the start.
            z->zombieState->returnX = 1;
            EXPECT_EQ(Turn(), 1);
            EXPECT_EQ(z->zombieState->_lookDir, look);
            EXPECT_EQ(z->zombieState->returnX, -5.0f);
        }
    }
}

// The look comes after the rotation. The first watcher turns from left to up and finds the player
// two tiles above; the second turns from up to right and so loses the tile directly above it.
TEST_F(ZombieTest, AWatcherSeesOnlyWhatItsNewFacingCovers)
{
    ZombieManager* z = Zombie("watcher", 5, 5, "left", "2");
    PlayerAt(5, 7);
    Turn();
    EXPECT_TRUE(z->zombieState->isTracking);
    ZombieManager* other = Zombie("watcher", 2, 2, "up", "2");
    Only(other);
    PlayerAt(2, 3);
    Turn();
    EXPECT_FALSE(other->zombieState->isTracking) << "it covered that tile only before the turn";
}

TEST_F(ZombieTest, TheSearchLooksFourQuarterTurnsClockwise)
{
    ZombieManager* z = Zombie("guard", 5, 5, "left");
    z->zombieState->isTracking = true;
    z->zombieState->trackX = 5;
    z->zombieState->trackY = 5;
    tracking->SetTrackingSight(z, true, 5, 5);
    PlayerAt(9, 9);
    player->isPlayerTurn = false;
    z->Interchange();
    // The first look is taken inside Interchange, before any frame runs, so the list has to start
    // with the current facing or Up would be missed.
    std::vector<Look> seen{z->zombieState->_lookDir};
    // The limit of 40 frames ends the loop even if the turn never reports.
    for (int i = 0; i < 40 && !player->isPlayerTurn; ++i)
    {
        RunFrame(0.02);
        if (z->zombieState->_lookDir != seen.back())
            seen.push_back(z->zombieState->_lookDir);
    }
    EXPECT_EQ(seen, (std::vector<Look>{Look::Up, Look::Right, Look::Down, Look::Left}));
    EXPECT_FALSE(z->zombieState->isTracking);
    EXPECT_EQ(Mark(z), "none");
    EXPECT_FALSE(z->eyeGameObject->get_activeSelf());

    ZombieManager* boss = Zombie("boss", 2, 2, "left", "0", "2,2");
    Only(boss);
    boss->zombieState->isTracking = true;
    boss->zombieState->curSpot = 0; // the queue is used up
    PlayerAt(2, 4);
    const int frames = Turn();
    EXPECT_EQ(boss->zombieState->_lookDir, Look::Up) << "found in the first look";
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(boss->zombieState->moveTargetList->get_Count(), 1);
    EXPECT_FALSE(boss->zombieState->bossWait);
}

// Clockwise from left, the looks are up and then right, so the player on 6,5 is found in the
// second one. Only one pause lies between them: 5 frames of 0.02 s.
TEST_F(ZombieTest, TheSearchFindsThePlayerInTheLookThatCoversThem)
{
    ZombieManager* z = Zombie("runner", 5, 5, "left");
    z->zombieState->isTracking = true;
    z->zombieState->trackX = 5;
    z->zombieState->trackY = 5;
    PlayerAt(6, 5);
    const int frames = Turn();
    EXPECT_EQ(z->zombieState->_lookDir, Look::Right);
    EXPECT_EQ(frames, 5) << "one pause of 0.1 s";
    EXPECT_TRUE(z->zombieState->isTracking);
    // The turn's start shows the mark flashing (a runner next to its track
    // point); the search's second flashing call stops the pulse.
    EXPECT_EQ(Mark(z), "6,5 steady") << "a runner next to the player";
}

TEST_F(ZombieTest, ThePlayerInASwampIsSeenHalfATileOff)
{
    ZombieManager* z = Zombie("guard", 5, 5, "left", "0", "", {{0, 0}, {0, -1}, {0, -2}});
    player->isSwamp = true;
    PlayerAt(4.5f, 5);
    EXPECT_TRUE(z->InSwampSightCheck((*z->sightManagers)[0]));
    EXPECT_EQ(z->zombieState->trackX, 4.0f);
    EXPECT_FALSE(z->zombieState->isTracking) << "its own tile sets only the track point";

    Trap(3, 5, GameActors::TrapState::EnumType::Swamp, false);
    PlayerAt(2.5f, 5);
    player->inSwampPlayerDir = 1;
    uiDebug->zombieEye = true;
    EXPECT_FALSE(z->InSwampSightCheck((*z->sightManagers)[1]));
    EXPECT_TRUE(z->InSwampSightCheck((*z->sightManagers)[2]));
    EXPECT_EQ(z->zombieState->trackX, 3.0f);
    EXPECT_TRUE(z->zombieState->isTracking);
    EXPECT_TRUE(z->eyeGameObject->get_activeSelf());
}
} // namespace ZombieTests
