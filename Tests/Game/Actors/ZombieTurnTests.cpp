// The zombie's turn: what the dispatch starts or counts, the stuns, and the
// report that ends every turn exactly once unless the stage is lost.
#include "Tests/Game/Actors/ZombieTestSupport.h"

namespace ZombieTests
{
// The trap stun has to win over patrol and conflict alike, so each kind starts with isConflict set
// and must end with it cleared. The turn itself must still report, and that report must leave the
// stun at its first values: maxSturn 2, sturnCount 3, curSturn 0.
TEST_F(ZombieTest, AnActiveTrapStunsAtTheStartWhateverTheZombieWasDoing)
{
    for (const char* kind : {"guard", "boss"})
    {
        SCOPED_TRACE(kind);
        ZombieManager* z = Zombie(kind, 3, 3, "left", "0", "3,3|3,6");
        GameActors::TrapManager* trap = Trap(3, 3, GameActors::TrapState::EnumType::Trap, true);
        // A second, switched-off trap shares the tile, so the stun is expected only if the
        // inactive one does not hide the active one.
        Trap(3, 3, GameActors::TrapState::EnumType::Trap, false);
        z->zombieState->isConflict = true;
        // The phase is set up by hand with one zombie due and no reports in. A single report then
        // closes it, putting flagCount back to 0 and isPlayerTurn to true. A flagCount of 0 alone
        // would prove nothing, because it also starts at 0.
        player->isPlayerTurn = false;
        player->flagCount = 0;
        player->zombieCount = 1;
        z->Interchange();
        EXPECT_EQ(player->flagCount, 0) << "the report finished the phase";
        EXPECT_TRUE(player->isPlayerTurn);
        EXPECT_TRUE(z->zombieState->isSturn);
        EXPECT_FALSE(z->zombieState->isConflict);
        EXPECT_EQ(z->maxSturn, 2) << "the report stunned it again on the trap";
        EXPECT_EQ(z->sturnCount, 3);
        EXPECT_EQ(z->curSturn, 0);
        EXPECT_EQ(Clip(z), "s_hit_elec");
        EXPECT_EQ(Where(z), "3,3");
        // The trap is switched off and both lists are emptied, so that the boss pass does not meet
        // the guard or its two traps.
        trap->trapState->_isTrapOn = false;
        stage->zombieManagerList->Clear();
        stage->trapList->Clear();
    }
}

// The count falls by one a turn: 3, 2 and 1 are held turns, and the fourth turn releases the
// zombie, which then acts in that same turn.
TEST_F(ZombieTest, AWeaponStunHoldsThreeTurnsAndShowsTheWakeUpMarkOnTheThird)
{
    ZombieManager* z = Zombie("guard", 5, 5, "left");
    PlayerAt(9, 0);
    z->SetSturnByWeapon();
    EXPECT_EQ(Clip(z), "s_hit");
    // The offsets are relative to the zombie. The trailing minus is the form that tiles behind an
    // obstacle also take in the watcher's sight, so a stunned guard has its whole line shut.
    EXPECT_EQ(Sight(z), "-1,0- -2,0- -3,0-");
    struct Expect
    {
        int sturnCount;
        const char* mark;
    } held[] = {{3, "none"}, {2, "none"}, {1, "5,5 blinking"}};
    for (const Expect& e : held)
    {
        // Turn returns the number of frames the phase took, so 0 means that the report came before
        // any frame ran.
        EXPECT_EQ(Turn(), 0) << "a held turn reports at once";
        EXPECT_EQ(z->sturnCount, e.sturnCount);
        EXPECT_EQ(Mark(z), e.mark);
        EXPECT_EQ(Where(z), "5,5");
    }
    Turn();
    EXPECT_FALSE(z->zombieState->isSturn);
    EXPECT_EQ(z->curSturn, 0);
    EXPECT_EQ(Where(z), "5,5") << "no return point: it searches where it stands";
    EXPECT_EQ(z->zombieState->_lookDir, Look::Left) << "four quarter turns";
    EXPECT_TRUE(player->isPlayerTurn);
}

TEST_F(ZombieTest, AReleaseOnThePlayersTileLosesTheStageWithoutAReport)
{
    // The arrow stun also lasts three held turns, so the three calls of Turn use it up and the
    // turn started by hand below is the release.
    ZombieManager* z = Zombie("runner", 5, 5, "left");
    z->SetSturnByArrow(ZN::Str("up"));
    EXPECT_EQ(Clip(z), "s_hit_arrow");
    for (int i = 0; i < 3; ++i)
        Turn();
    PlayerAt(5, 5);
    // With these values a stray report would show either as a raised flagCount or, if it closed
    // the phase, as isPlayerTurn going true.
    player->isPlayerTurn = false;
    player->flagCount = 0;
    z->Interchange();
    RunFrames(3);
    EXPECT_TRUE(stage->isDiePlayer);
    EXPECT_EQ(player->flagCount, 0);
    EXPECT_FALSE(player->isPlayerTurn);
}

TEST_F(ZombieTest, ABossShowsItsNextWaypointStepAtTheEndOfAConflict)
{
    // The boss stands on the first of its two waypoints, 1,1. The next one is 1,5, so curSpot must
    // become 1 and the step shown is 1,2.
    ZombieManager* boss = Zombie("boss", 1, 1, "up", "0", "1,1|1,5");
    ZombieManager* tracker = Zombie("boss", 6, 1, "up", "0", "6,5");
    tracker->zombieState->isTracking = true;
    PlayerAt(9, 9);
    player->isSafe = true; // no queue steps
    auto info = nabrix::New<GameActors::ConflictZombieInfo>();
    info->_conflictPos = Vector3{0.2f, -0.2f, 0};
    boss->SetConflict(info);
    tracker->SetConflict(info);
    EXPECT_EQ(boss->zombieRoot->get_transform()->get_localPosition().x, 0.2f);
    // Two turns pass in the conflict and the mark is read after the second. The third turn below
    // releases the boss, puts its root back to local x 0 and z -1, and walks it to the marked
    // tile.
    Turn();
    Turn();
    EXPECT_EQ(Mark(boss), "1,2 steady") << "on its waypoint it heads for the next";
    EXPECT_EQ(boss->zombieState->curSpot, 1);
    EXPECT_EQ(Mark(tracker), "none") << "a tracking boss shows nothing";
    player->isSafe = false;
    Turn();
    EXPECT_FALSE(boss->zombieState->isConflict);
    EXPECT_EQ(boss->zombieRoot->get_transform()->get_localPosition().x, 0.0f);
    EXPECT_EQ(boss->zombieRoot->get_transform()->get_localPosition().z, -1.0f);
    EXPECT_EQ(Where(boss), "1,2") << "released, it patrols in the same turn";
}

// The three held turns differ only in two flags: neither set, then isSafe, then bossWait. One
// entry at the end means that the list does not grow by one on each held turn.
TEST_F(ZombieTest, AHeldTrackingBossKeepsRecordingThePlayersSteps)
{
    ZombieManager* boss = Zombie("boss", 1, 1, "up", "0", "1,5");
    boss->zombieState->isTracking = true;
    boss->SetSturnByWeapon();
    PlayerAt(8, 8);
    Turn();
    player->isSafe = true;
    Turn();
    player->isSafe = false;
    boss->zombieState->bossWait = true;
    Turn();
    EXPECT_EQ(boss->zombieState->moveTargetList->get_Count(), 1);
    EXPECT_EQ(Mark(boss), "none") << "no wake-up mark for a boss";
}

// The box is measured on each axis, so diagonals count. From 5,5 a runner blinks for 2,8, which is
// 3 off on both axes, but not for 1,5, which is 4 off. A guard blinks for 4,4, 1 off on both, but
// not for 3,5, 2 off.
TEST_F(ZombieTest, TheTrackMarkBlinksInsideTheNearBox)
{
    struct Case
    {
        const char* kind;
        float trackX, trackY;
        const char* mark;
    } cases[] = {
        {"runner", 2, 8, "2,8 blinking"},
        {"runner", 1, 5, "1,5 steady"},
        {"guard", 3, 5, "3,5 steady"},
        {"guard", 4, 4, "4,4 blinking"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ZombieManager* z = Zombie(c.kind, 5, 5, "left");
        z->zombieState->isTracking = true;
        z->zombieState->trackX = c.trackX;
        z->zombieState->trackY = c.trackY;
        z->Interchange();
        EXPECT_EQ(Mark(z), c.mark);
        // Interchange started a turn that is never run to its end. Its coroutines are stopped so
        // that they cannot act during the next case.
        z->StopAllCoroutines();
        stage->zombieManagerList->Clear();
    }
}

TEST_F(ZombieTest, FreeZombiesStartTheTurnOfTheirKind)
{
    // A guard walks, a watcher holds, a runner without a turn holds, a
    // runner with one turns.
    ZombieManager* guard = Zombie("guard", 2, 2, "up");
    ZombieManager* watcher = Zombie("watcher", 4, 2, "up");
    ZombieManager* runner = Zombie("runner", 6, 2, "up", "0");
    ZombieManager* turning = Zombie("runner", 8, 2, "up", "2");
    Turn();
    EXPECT_EQ(Where(guard), "2,3");
    // The guard keeps the row it left as its return point. The runner that did not walk still has
    // -5 in returnX, the value these tests expect where no return point is held.
    EXPECT_EQ(guard->zombieState->returnY, 2.0f);
    EXPECT_EQ(Where(watcher), "4,2");
    EXPECT_EQ(watcher->zombieState->_lookDir, Look::Up);
    EXPECT_EQ(runner->zombieState->_lookDir, Look::Up);
    EXPECT_EQ(runner->zombieState->returnX, -5.0f);
    EXPECT_EQ(turning->zombieState->_lookDir, Look::Right);
    EXPECT_EQ(Where(turning), "8,2");
}

TEST_F(ZombieTest, ATrackerOffItsLineSearchesInsteadOfWalking)
{
    ZombieManager* z = Zombie("guard", 5, 5, "left");
    z->zombieState->isTracking = true;
    // The zombie faces left along row 5, while the track point lies in row 6. Walking ahead could
    // not reach it, so the turn goes to the search.
    z->zombieState->trackX = 2;
    z->zombieState->trackY = 6;
    EXPECT_TRUE(z->CheckSwampRotation());
    PlayerAt(9, 9);
    Turn();
    EXPECT_EQ(Where(z), "5,5");
    EXPECT_FALSE(z->zombieState->isTracking) << "nobody found";
    EXPECT_EQ(z->zombieState->returnX, -5.0f);
}
} // namespace ZombieTests

namespace ZombieTests
{
// Stands in for a particle system: counts its plays.
struct FakeEffect : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(FakeEffect);
    int32_t plays;
    // The bool is ignored, so a play counts the same whichever value is passed.
    void Play(bool) { plays++; }
};
} // namespace ZombieTests

NABRIX_DEFINE_CLASS(ZombieTests::FakeEffect, VelmoEngine::ScriptBehaviour, "Game", "ZombieTests",
                    "FakeEffect")
{
    b.Field<&ZombieTests::FakeEffect::plays>("plays");
    b.Method<&ZombieTests::FakeEffect::Play>("Play");
}

namespace ZombieTests
{
// An arrow flying up bleeds in front and one flying down bleeds at the back, whatever the scale.
// Sideways, the front is hit when the flight matches the sign of scaleX: right for 1, left for -1.
TEST_F(ZombieTest, AnArrowBleedsFrontOrBackByTheBodysSideAndItsFlight)
{
    struct Case
    {
        float scaleX;
        const char* dir;
        bool front;
    } cases[] = {
        {1, "right", true}, {1, "up", true},  {1, "left", false},   {1, "down", false},
        {-1, "left", true}, {-1, "up", true}, {-1, "right", false}, {-1, "down", false},
    };
    ZombieManager* z = Zombie("guard", 4, 4, "left");
    VelmoEngine::GameObject* fx = Managed(MakeGameObject("Blood"));
    auto* front = fx->AddComponent<FakeEffect>().Get();
    auto* back = fx->AddComponent<FakeEffect>().Get();
    z->fxBloodArrowFront = front;
    z->fxBloodArrowBack = back;
    for (const Case& c : cases)
    {
        // The same two effects and the same zombie serve all eight cases, so the plays are reset
        // each time. The stun is not: a hit on a stunned zombie must give maxSturn 3 and
        // sturnCount 4 again, not a sum.
        front->plays = back->plays = 0;
        z->zombieRoot->get_transform()->set_localScale(Vector3{c.scaleX, 1, 1});
        z->SetSturnByArrow(ZN::Str(c.dir));
        EXPECT_EQ(front->plays, c.front ? 1 : 0) << c.scaleX << " " << c.dir;
        EXPECT_EQ(back->plays, c.front ? 0 : 1) << c.scaleX << " " << c.dir;
        EXPECT_EQ(z->maxSturn, 3);
        EXPECT_EQ(z->sturnCount, 4);
    }
}

// The watchers stand four columns apart, so each player position lies in front of one of them
// only. The flag keeps the first off the global sight although it is tracking; the second, without
// the flag, is shown.
TEST_F(ZombieTest, ATrackingZombieEndingItsTurnShowsOnTheGlobalSightUnlessEarly)
{
    ZombieManager* early = Zombie("watcher", 2, 2, "up");
    ZombieManager* late = Zombie("watcher", 6, 2, "up");
    early->isEarlyTracking = true;
    PlayerAt(2, 4);
    Turn();
    EXPECT_TRUE(early->zombieState->isTracking);
    EXPECT_FALSE(early->isShowGlobalSight);
    EXPECT_FALSE(early->isEarlyTracking) << "cleared after the phase";
    PlayerAt(6, 4);
    Turn();
    EXPECT_TRUE(late->isShowGlobalSight);
}
} // namespace ZombieTests
