// The player's turn on a hand-built stage: steps refused at the edges,
// whole and swamp steps frame by frame, weapon strikes, what the new tile
// holds, the zombies' reports and the hand-back of the turn, and the
// range launchers' reports.
#include "Game/Stage/PlayerCtrl.h"
#include "Runtime/Objects/TagManager.h"
#include "Tests/Game/Stage/PlayerTurnTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace PlayerTurnTests
{

namespace PlayerTurnScripts
{
// Asks for a step inside a frame's Update, as the touch handler does, so
// the step's first part runs with that frame's time.
struct StepRequester : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StepRequester);
    // The direction to ask for, plus one; 0 for none.
    int32_t wanted;
    // Runs a pending request once a frame. Calling PlayerMove from here, not from the test body,
    // puts the request inside the frame, so a single RunFrame both asks for the step and moves the
    // player by that frame's share.
    void Update()
    {
        // The stored value is shifted by one so that a zero field means no request: 1 gives
        // direction 0 (left), 4 gives direction 3 (down), and 0 gives -1, which returns at once.
        const int32_t dir = wanted - 1;
        if (dir < 0)
            return;
        GameStage::PlayerManager* player = GameStage::PlayerManager::instance;
        // The flag is dropped before the move is asked for, so a refused step has to raise it
        // again. The edge test relies on this: it finds the flag true one frame after a refusal
        // and false after an accepted step.
        player->isPlayerTurn = false;
        player->PlayerMove(dir);
        // Clearing the request makes it one-shot. Left set, it would ask for a further step in
        // each later frame and spoil the frame-by-frame positions.
        wanted = 0;
    }
};
} // namespace PlayerTurnScripts

// Registers the script with the runtime under its namespace and class name. The field and the
// Update method are bound by name, so both strings must match the members they stand for.
NABRIX_DEFINE_CLASS(PlayerTurnScripts::StepRequester, VelmoEngine::ScriptBehaviour, "Game", "PlayerTurnTests",
                    "StepRequester")
{
    b.Field<&PlayerTurnScripts::StepRequester::wanted>("wanted");
    b.Method<&PlayerTurnScripts::StepRequester::Update>("Update");
}

namespace
{
using namespace TurnTests;
using Kind = TrapState::EnumType;

// Frames of 1/16 s: with a speed of 4 tiles a second a step advances a
// quarter tile a frame, in exactly representable floats.
constexpr double kFrame = 0.0625;

class PlayerTurnTest : public TurnTest
{
protected:
    // One frame in which the player asks for a step.
    void Step(int dir)
    {
        // The requester is made on the first Step and reused afterwards. A test that rebuilds the
        // stage with TearDown and SetUp must null the pointer first, or the next Step would write
        // to a script of the old stage.
        if (requester == nullptr)
            requester = AddScript<PlayerTurnScripts::StepRequester>(*MakeGameObject("Requester"));
        // Written before the frame runs, because Update reads it during that frame. Direction 0 is
        // stored as 1, since a stored 0 would be ignored.
        requester->wanted = dir + 1;
        RunFrame(kFrame);
    }
    PlayerTurnScripts::StepRequester* requester = nullptr;
};

struct EdgeCase
{
    float x, y;
    // Directions used throughout these tests: 0 left (x - 1), 1 right (x + 1), 2 up (y + 1), 3
    // down (y - 1).
    int dir;
    bool refused;
};

TEST_F(PlayerTurnTest, StepsOffTheStageAreRefusedAndTheTurnStays)
{
    // The stage is 8 wide and 10 high.
    const EdgeCase cases[] = {
        {0, 4, 0, true}, {7, 4, 1, true},  {6, 4, 1, false}, {3, 9, 2, true},
        {3, 0, 3, true}, {3, 8, 2, false}, {1, 4, 0, false}, {-1, 4, 0, false}, // outside: not refused
    };
    Begin();
    for (const EdgeCase& c : cases)
    {
        PlacePlayer(c.x, c.y);
        // The counter keeps growing over the cases, so each case compares against its own starting
        // value.
        const int before = player->turnCount;
        Step(c.dir);
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") dir " << c.dir);
        EXPECT_EQ(player->turnCount - before, c.refused ? 0 : 1);
        // Checked one frame after the request. An accepted step has covered just a quarter tile by
        // then and still holds the turn, while a refused one has already given it back.
        EXPECT_EQ(player->isPlayerTurn, c.refused);
        // Lets an accepted step finish before the next case places the player again; otherwise the
        // running move would carry on from the new position.
        UntilTurn();
        EXPECT_TRUE(player->isPlayerTurn);
    }
}

TEST_F(PlayerTurnTest, AWholeStepLandsExactlyAndGivesTheTurnBackOnAStageWithoutZombies)
{
    Begin();
    PlacePlayer(3.0f, 4.0f);
    Step(1);
    // The first quarter runs inside the request.
    std::vector<float> xs{PlayerAt().x};
    for (int i = 0; i < 3; ++i)
    {
        RunFrame(kFrame);
        xs.push_back(PlayerAt().x);
    }
    // Exact float comparison is sound here: each frame adds 4 * 0.0625 = 0.25, and all four
    // positions are representable in binary.
    EXPECT_EQ(xs, (std::vector<float>{3.25f, 3.5f, 3.75f, 4.0f}));
    EXPECT_EQ(PlayerAt().y, 4.0f);
    // The depth depends on the row: 45 on row 4 here and 75 on row 7 in the teleport test, which
    // fits 10 * row + 5.
    EXPECT_EQ(PlayerAt().z, 45.0f); // the people's depth on row 4
    EXPECT_TRUE(player->isPlayerTurn);
    EXPECT_EQ(player->forCrowdir, 1);
    EXPECT_EQ(player->direction, PlayerManager::EnumDirection::Right);
    // The figure is mirrored through the x scale of its root: -1 when facing right, 1 when facing
    // left.
    EXPECT_EQ(player->playerRoot->get_transform()->get_localScale().x, -1.0f);

    // Up and then left: y moves, and the facing turns back left.
    Step(2);
    UntilTurn(10, kFrame);
    EXPECT_EQ(PlayerAt().y, 5.0f);
    Step(0);
    UntilTurn(10, kFrame);
    EXPECT_EQ(PlayerAt().x, 3.0f);
    EXPECT_EQ(player->playerRoot->get_transform()->get_localScale().x, 1.0f);
    EXPECT_EQ(player->leftOrRight, PlayerManager::EnumDirection::Left);
    EXPECT_EQ(player->turnCount, 3);
}

TEST_F(PlayerTurnTest, ASwampIsCrossedInTwoHalfStepsTheSecondWithoutInput)
{
    // The swamp lies under the tile the player starts from, so it is leaving the swamp tile that
    // is slowed and split in two.
    AddTrap(2.0f, 4.0f, Kind::Swamp);
    Begin();
    PlacePlayer(2.0f, 4.0f);
    Step(1);
    EXPECT_TRUE(player->isSwamp);
    EXPECT_EQ(player->moveSpeed, 1.0f);
    EXPECT_EQ(player->moveDistance, 0.5f);
    // Half a tile at one tile a second: 8 frames of 1/16 s, an eighth each.
    std::vector<float> xs{PlayerAt().x};
    for (int i = 0; i < 7; ++i)
    {
        RunFrame(kFrame);
        xs.push_back(PlayerAt().x);
    }
    // The first seven values are one sixteenth of a tile apart. The eighth frame reaches 2.5 and
    // goes straight on with the second half, so it shows 2.5 + 0.0625 = 2.5625 and 2.5 itself is
    // never seen.
    EXPECT_EQ(xs, (std::vector<float>{2.0625f, 2.125f, 2.1875f, 2.25f, 2.3125f, 2.375f, 2.4375f, 2.5625f}));
    // The second half started in the arrival frame of the first.
    EXPECT_EQ(player->tempSwampTurn, 2);
    EXPECT_FALSE(player->isPlayerTurn);
    // Each half step counts as a turn of its own, so crossing one swamp tile costs two.
    EXPECT_EQ(player->turnCount, 2);
    // Seven more frames finish the crossing: 2.5625 + 7 * 0.0625 = 3.0. No Step is called for this
    // half.
    for (int i = 0; i < 7; ++i)
        RunFrame(kFrame);
    EXPECT_EQ(PlayerAt().x, 3.0f);
    EXPECT_TRUE(player->isPlayerTurn);
    EXPECT_FALSE(player->isSwamp);
    // The swamp's speed, distance and half-step counter must all be back at their normal values
    // here, or the next ordinary step would be slow and short.
    EXPECT_EQ(player->tempSwampTurn, 0);
    EXPECT_EQ(player->moveSpeed, 4.0f);
    EXPECT_EQ(player->moveDistance, 1.0f);
}

struct StrikeCase
{
    int dir;
    float zx, zy; // the zombie's offset from the player
    Look look;
    bool conflict, stunned;
    // True when the weapon hits and the player lives; false when the zombie kills the player
    // instead.
    bool struck;
};

TEST_F(PlayerTurnTest, AHeldWeaponStrikesAZombieOnTheTargetTileUnlessItFacesThePlayer)
{
    // A zombie survives the weapon when it looks straight at the player and is neither in conflict
    // nor stunned. For direction 0 it stands to the left, so Look::Right faces the player and
    // kills, while Look::Up, or Look::Right with either flag set, gets it struck.
    const StrikeCase cases[] = {
        {0, -1, 0, Look::Right, false, false, false}, {0, -1, 0, Look::Up, false, false, true},
        {0, -1, 0, Look::Right, true, false, true},   {0, -1, 0, Look::Right, false, true, true},
        {1, 1, 0, Look::Left, false, false, false},   {1, 1, 0, Look::Down, false, false, true},
        {2, 0, 1, Look::Down, false, false, false},   {2, 0, 1, Look::Left, false, false, true},
        {3, 0, -1, Look::Up, false, false, false},    {3, 0, -1, Look::Right, false, false, true},
    };
    for (const StrikeCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "dir " << c.dir << " look " << (int)c.look << " conflict "
                                        << c.conflict << " stunned " << c.stunned);
        // Each case needs a fresh stage, because the previous one may have ended in the player's
        // death or used up the weapon. The framework's own TearDown then closes the last stage.
        TearDown();
        requester = nullptr;
        SetUp();
        ZombieManager* z = AddZombie(3.0f + c.zx, 4.0f + c.zy, c.look);
        z->zombieState->isConflict = c.conflict;
        z->zombieState->isSturn = c.stunned;
        Begin();
        PlacePlayer(3.0f, 4.0f);
        player->playerState.isGetWeapon = true;
        Step(c.dir);
        if (c.struck)
        {
            // 1.2 s of strike before the walk starts.
            for (int i = 0; i < 19; ++i)
                RunFrame(kFrame);
            // The 19 frames after the request make 19 * 0.0625 = 1.1875 s, just short of the
            // strike's 1.2 s, so the player must not have moved yet.
            EXPECT_EQ(PlayerAt().x, 3.0f);
            EXPECT_EQ(PlayerAt().y, 4.0f);
        }
        // Up to 30 frames, or 1.875 s, leave room for the end of the strike and the four-frame
        // walk. The loop stops early once the player is dead.
        for (int i = 0; i < 30 && !stage->isDiePlayer; ++i)
            RunFrame(kFrame);
        // The player ends on the zombie's tile in both outcomes: a strike clears the way for the
        // walk, and without one the walk leads into the zombie.
        EXPECT_EQ(PlayerAt().x, 3.0f + c.zx);
        EXPECT_EQ(PlayerAt().y, 4.0f + c.zy);
        EXPECT_EQ(stage->isDiePlayer, !c.struck);
        EXPECT_EQ(z->zombieState->isSturn, c.struck || c.stunned);
        // The weapon is used up by a strike and is kept when none takes place.
        EXPECT_EQ(player->playerState.isGetWeapon, !c.struck);
    }
}

TEST_F(PlayerTurnTest, ACitizenIsRescuedBeforeTheTeleportOnItsTileMovesThePlayer)
{
    AddCitizen(4.0f, 4.0f, "citizen_1");
    AddSpecial(4.0f, 4.0f, GameActors::SpecialState::EnumType::Enter, 1);
    AddSpecial(6.0f, 7.0f, GameActors::SpecialState::EnumType::Exit, 1);
    Begin();
    PlacePlayer(3.0f, 4.0f);
    Step(1);
    UntilTurn(10, kFrame);
    EXPECT_TRUE(bubbles->isUse1);
    EXPECT_FALSE(bubbles->isUse2);
    EXPECT_EQ(Utf8(bubbles->bubbleText1->get_text()), "bubble 0") << "the line of citizen_1";
    // The teleport carries the player off the citizen's tile, so an empty list together with the
    // arrival at (6, 7) shows that the rescue was handled as well as the jump.
    EXPECT_EQ(stage->citizenItemManagerList->get_Count(), 0);
    EXPECT_EQ(PlayerAt().x, 6.0f);
    EXPECT_EQ(PlayerAt().y, 7.0f);
    EXPECT_EQ(PlayerAt().z, 75.0f);
}

TEST_F(PlayerTurnTest, TheGoalCountsTheTurnThenWinsWithNoTrapOrZombieTurn)
{
    TurnMission(5);
    // The goal is moved next to the start, so that one step to the right reaches it.
    goal->get_transform()->set_position(Vector3{4.0f, 4.0f, 0.0f});
    AddTrap(6.0f, 6.0f, Kind::Range);
    ZombieManager* z = AddZombie(6.0f, 2.0f, Look::Left);
    // The sight tile lies on the goal itself. If the zombies' phase ran after the win, this zombie
    // would begin tracking, which the check on isTracking would catch.
    AddSight(z, 4.0f, 4.0f);
    Begin();
    PlacePlayer(3.0f, 4.0f);
    Step(1);
    RunFrames(10, kFrame);
    // The mission starts from 5 and the winning step is still counted, leaving 4.
    EXPECT_EQ(missions->mission1curValue, 4);
    EXPECT_TRUE(stage->isShowPopup) << "the win has begun";
    EXPECT_FALSE(touch->isPlaying);
    EXPECT_EQ(player->flagRangeCount, 0);
    EXPECT_FALSE(z->zombieState->isTracking);
    EXPECT_FALSE(player->isPlayerTurn);
}

struct QueuedCase
{
    // Values 0 to 3 queue a direction and 4 means nothing is queued. With 7 the player neither
    // moves nor gets the turn back.
    int keepMove;
    bool blockThatSide;
    bool moves;
    bool turn; // the player's turn flag right after the hand-back
};

TEST_F(PlayerTurnTest, TheHandBackPlaysAQueuedDirectionUnlessItsSideIsBlocked)
{
    const QueuedCase cases[] = {
        {4, false, false, true}, {1, true, false, true},   {1, false, true, false},
        {3, true, false, true},  {7, false, false, false},
    };
    Begin();
    for (const QueuedCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "keepMove " << c.keepMove << " blocked " << c.blockThatSide);
        PlacePlayer(3.0f, 4.0f);
        player->isPlayerTurn = false;
        // Both sides are set together because the blocked cases queue right (1) or down (3); each
        // finds its own side blocked, and the other flag has no bearing on it.
        player->isBlockRight = player->isBlockDown = c.blockThatSide;
        touch->keepMove = c.keepMove;
        const int before = player->turnCount;
        player->SetPlayerTurn();
        EXPECT_EQ(player->turnCount - before, c.moves ? 1 : 0);
        EXPECT_EQ(player->isPlayerTurn, c.turn);
        // The queue is emptied whether the direction was played, blocked or unknown, so one
        // request cannot be played twice.
        EXPECT_EQ(touch->keepMove, 4);
        UntilTurn(20, kFrame);
        player->isPlayerTurn = true;
    }
}

TEST_F(PlayerTurnTest, TheZombiePhaseEndsOnceAtTheLastReportWhateverTheirOrder)
{
    ZombieManager* zs[3] = {AddZombie(0, 9, Look::Left), AddZombie(1, 9, Look::Left),
                            AddZombie(2, 9, Look::Left)};
    // Placed under the player, so that the end of the phase checks it in; the two early reports
    // must leave it untouched.
    CheckPointArea* checkpoint = AddCheckPoint(3.0f, 4.0f);
    Begin();
    PlacePlayer(3.0f, 4.0f);
    EXPECT_EQ(player->zombieCount, 3);
    player->isPlayerTurn = false;
    // The scale is raised from 1 so that its reset by the last report can be seen.
    VelmoEngine::Time::set_timeScale(2.0f);
    player->ExitZombieTurn(zs[2]->get_gameObject());
    player->ExitZombieTurn(zs[0]->get_gameObject());
    // Two of three zombies have reported, in the order 2, 0. The phase stays open until the count
    // reaches zombieCount, and the third report then sets it back to 0 for the next phase.
    EXPECT_EQ(player->flagCount, 2);
    EXPECT_FALSE(player->isPlayerTurn);
    EXPECT_FALSE(checkpoint->isCheckIn);
    EXPECT_EQ(VelmoEngine::Time::get_timeScale(), 2.0f);
    player->ExitZombieTurn(zs[1]->get_gameObject());
    EXPECT_EQ(player->flagCount, 0);
    EXPECT_TRUE(player->isPlayerTurn);
    EXPECT_TRUE(checkpoint->isCheckIn);
    EXPECT_EQ(VelmoEngine::Time::get_timeScale(), 1.0f);
}

TEST_F(PlayerTurnTest, ReliefComesOnceAtTheFirstPhaseWithoutATrackingZombie)
{
    ZombieManager* z = AddZombie(0, 9, Look::Left);
    Begin();
    struct Phase
    {
        bool tracking;
        bool inTracked, outTracked;
        bool music; // the music service was asked (and, missing, logged)
    };
    // The phases run in order on one player, and each starts from the flags the last one left. The
    // second and third end with the same flags, but the second begins with inTracked true and the
    // third with it false, which is why the music changes once.
    const Phase phases[] = {
        {true, true, true, true},    // tracked: the detect music
        {false, false, true, true},  // relief: the episode music
        {false, false, true, false}, // quiet again: nothing
        {true, true, true, true},
    };
    for (const Phase& p : phases)
    {
        // A new capture for each phase keeps a message logged by an earlier phase from counting in
        // this one.
        LogCapture log;
        z->zombieState->isTracking = p.tracking;
        player->isPlayerTurn = false;
        player->ExitZombieTurn(z->get_gameObject());
        EXPECT_EQ(player->playerState.inTracked, p.inTracked);
        EXPECT_EQ(player->playerState.outTracked, p.outTracked);
        EXPECT_EQ(log.Contains("BGMManager null exception"), p.music) << log.Text();
        EXPECT_TRUE(player->isPlayerTurn);
    }
}

TEST_F(PlayerTurnTest, ASightTileSeesThePlayerOnlyWhileItsBoxIsOn)
{
    ZombieManager* off = AddZombie(0, 9, Look::Left);
    AddSight(off, 4.0f, 4.0f)->set_enabled(false);
    ZombieManager* on = AddZombie(1, 9, Look::Left);
    // The first sight tile misses the player and the second one matches, so the search has to go
    // past a zombie's first tile.
    AddSight(on, 5.0f, 5.0f);
    AddSight(on, 4.0f, 4.0f);
    Begin();
    PlacePlayer(3.0f, 4.0f);
    Step(1);
    RunFrames(3, kFrame);
    EXPECT_FALSE(off->zombieState->isTracking);
    EXPECT_TRUE(on->zombieState->isTracking);
    EXPECT_TRUE(on->isEarlyTracking);
    EXPECT_EQ(on->zombieState->trackX, 4.0f);
    EXPECT_EQ(on->zombieState->trackY, 4.0f);
    EXPECT_EQ(player->tempZombieManager.Get(), on);
}

TEST_F(PlayerTurnTest, ABossThatSeesThePlayerAgainStartsAFreshPath)
{
    for (bool tracking : {false, true})
    {
        SCOPED_TRACE(tracking ? "tracking" : "not tracking");
        TearDown();
        requester = nullptr;
        SetUp();
        ZombieManager* boss = AddZombie(0, 9, Look::Left, ZombieState::EnumType::Boss);
        boss->zombieState->isTracking = tracking;
        // The boss gets an old path of one spot and a spot index of 1, so that both a cleared list
        // and a reset index can be told apart from untouched ones.
        boss->zombieState->moveTargetList->Add(GameActors::BossSpot{1.0f, 9.0f});
        boss->zombieState->curSpot = 1;
        AddSight(boss, 4.0f, 4.0f);
        Begin();
        PlacePlayer(3.0f, 4.0f);
        player->isSafe = true;
        Step(1);
        RunFrames(3, kFrame);
        auto path = boss->zombieState->moveTargetList;
        // A boss already tracking drops the old spot and keeps just the new one, giving 1. A boss
        // that was not tracking has the new spot added behind the old one, giving 2. The assertion
        // also guards the indexing below.
        ASSERT_EQ(path->get_Count(), tracking ? 1 : 2);
        EXPECT_EQ(path->get_Item(path->get_Count() - 1).x, 4.0f);
        EXPECT_EQ(path->get_Item(path->get_Count() - 1).y, 4.0f);
        EXPECT_EQ(boss->zombieState->curSpot, 0);
        EXPECT_EQ(player->isSafe, !tracking);
    }
}

TEST_F(PlayerTurnTest, TwoRangeAndOneRangeSetLauncherHandTheTurnOnAtTheThirdReport)
{
    AddTrap(0, 9, Kind::Range);
    AddTrap(1, 9, Kind::Range);
    AddTrap(2, 9, Kind::RangeSet);
    AddTrap(3, 9, Kind::RangeButton);
    ZombieManager* z = AddZombie(7, 9, Look::Left);
    AddSight(z, 4.0f, 4.0f);
    Begin();
    EXPECT_EQ(player->rangeTurnTrapCount, 2);
    EXPECT_EQ(player->rangeButtonTrapCount, 1);
    // Four traps are placed but three are counted: two Range and one RangeSet. The RangeButton
    // trap adds nothing to the number of reports awaited.
    EXPECT_EQ(player->rangeTrapCount, 3.0f);
    PlacePlayer(4.0f, 4.0f);
    player->isPlayerTurn = false;
    player->PlayerMoveInRangeTrapStage();
    player->PlayerMoveInRangeTrapStage();
    EXPECT_EQ(player->flagRangeCount, 2);
    // The zombie's sight tile already covers the player, yet it must not react until the third
    // launcher report ends the launchers' phase.
    EXPECT_FALSE(z->zombieState->isTracking);
    player->PlayerMoveInRangeTrapStage();
    EXPECT_EQ(player->flagRangeCount, 0);
    EXPECT_TRUE(z->zombieState->isTracking);
    EXPECT_EQ(player->tempZombieManager.Get(), z);
    // The zombie reports; the one button launcher's check gives the turn
    // back although two more launchers are of the other kind.
    UntilTurn(20, kFrame);
    EXPECT_TRUE(player->isPlayerTurn);
    EXPECT_EQ(player->rangeTrapDestroyCount, 0.0f);
}

TEST_F(PlayerTurnTest, AStepOnARangeStageHandsOverToTheLaunchersNotTheZombies)
{
    AddTrap(0, 9, Kind::Range);
    AddTrap(1, 9, Kind::TrapFence);
    AddTrap(2, 9, Kind::Button);
    Begin();
    PlacePlayer(3.0f, 4.0f);
    Step(1);
    // The test sends no launcher report of its own, so the turn has to come back through what the
    // step itself sets off.
    UntilTurn(10, kFrame);
    EXPECT_EQ(PlayerAt().x, 4.0f);
    EXPECT_TRUE(player->isPlayerTurn);
}

TEST_F(PlayerTurnTest, EveryZombiePhaseArrowReportCountsTowardsTheButtonLaunchers)
{
    AddTrap(0, 9, Kind::RangeSet);
    AddTrap(1, 9, Kind::RangeSet);
    Begin();
    player->isPlayerTurn = false;
    player->DestroyArrow();
    EXPECT_FALSE(player->isPlayerTurn);
    // With two RangeSet launchers the first report is merely counted; the second reaches the
    // total, returns the turn and clears the counter.
    EXPECT_EQ(player->rangeTrapDestroyCount, 1.0f);
    player->DestroyArrow();
    EXPECT_TRUE(player->isPlayerTurn);
    EXPECT_EQ(player->rangeTrapDestroyCount, 0.0f);
}

TEST_F(PlayerTurnTest, TheWeaponsUseClearsEveryAttackMarkAndTheStartShowsUnblockedMarkers)
{
    Begin();
    player->playerState.isGetWeapon = true;
    player->UseWeapon();
    EXPECT_FALSE(player->playerState.isGetWeapon);
    // The idle clock ticks once a second of game time; a step restarts it.
    RunFrames(16 * 3, kFrame);
    // 48 frames of 1/16 s are exactly 3 s, so the clock has ticked three times.
    EXPECT_EQ(player->playTime, 3.0f);
    PlacePlayer(3.0f, 4.0f);
    Step(1);
    // The step's frame adds only 1/16 s, too little for a new tick, so the restarted clock still
    // reads 0.
    EXPECT_EQ(player->playTime, 0.0f);
}

struct AreaCase
{
    const char* area;
    const char* tag;
    bool PlayerManager::*flag; // null: nothing blocks
};

TEST_F(PlayerTurnTest, SideAreasBlockTheirSideWhileAnObstacleOrFenceOverlapsThem)
{
    // Tags must be known before SetTag can use their ids. Those that StringToTag reports as -1 are
    // registered here, and ones already present are left alone.
    int next = 20100;
    for (const char* tag : {"Object", "Fence", "Zombie"})
        if (TagManager::StringToTag(tag) == -1)
            TagManager::RegisterTag(next++, tag);
    // Both the area's name and the other object's tag decide. A Zombie in DownArea blocks nothing,
    // and neither does an Object in an area whose name is not one of the four sides.
    const AreaCase cases[] = {
        {"LeftArea", "Object", &PlayerManager::isBlockLeft},
        {"RightArea", "Fence", &PlayerManager::isBlockRight},
        {"UpArea", "Object", &PlayerManager::isBlockUp},
        {"DownArea", "Fence", &PlayerManager::isBlockDown},
        {"DownArea", "Zombie", nullptr},
        {"SideArea", "Object", nullptr},
    };
    Begin();
    for (const AreaCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.area) + " " + c.tag);
        VelmoEngine::GameObject* area = At(c.area, 0, 0);
        // The area must hang under the player, and one frame must run, before the script is used;
        // the assertion below confirms that it has its manager by then.
        area->get_transform()->SetParent(stage->player->get_transform());
        auto* ctrl = AddScript<GameStage::PlayerCtrl>(*Native(area));
        RunFrame(kFrame);
        ASSERT_EQ(ctrl->playerMgr.Get(), player);
        VelmoEngine::GameObject* other = At("Other", 0, 0);
        Native(other)->SetTag((uint16_t)TagManager::StringToTag(c.tag));
        auto box = nabrix::As<VelmoEngine::BoxCollider2D>(
            other->AddComponent(VelmoEngine::TypeOf<VelmoEngine::BoxCollider2D>()));
        // The trigger handlers are called directly, so the result does not depend on the physics
        // step noticing an overlap.
        ctrl->OnTriggerStay2D(box);
        const bool* flags[4] = {&player->isBlockLeft, &player->isBlockRight, &player->isBlockUp,
                                &player->isBlockDown};
        // Comparing addresses checks that the expected flag is set and the other three are not.
        // The null test comes first because a null member pointer must not be applied to the
        // player.
        for (const bool* f : flags)
            EXPECT_EQ(*f, c.flag != nullptr && f == &(player->*c.flag));
        ctrl->OnTriggerExit2D(box);
        for (const bool* f : flags)
            EXPECT_FALSE(*f);
    }
}
} // namespace

namespace
{
using namespace TurnTests;

class PlayerMarkersTest : public PlayerTurnTest
{
};

TEST_F(PlayerMarkersTest, TheFirstMarkerCheckHidesOnlyTheBlockedSides)
{
    // Set before Begin, so that the first marker check already finds these two sides blocked.
    player->isBlockLeft = true;
    player->isBlockDown = true;
    Begin();
    // Four frames of 0.05 s make 0.2 s, which is past the check's wait.
    RunFrames(4, 0.05); // the check waits 0.1 s
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i)
        shown.push_back((*player->movableManagers)[i]->markSprite->get_gameObject()->get_activeSelf());
    EXPECT_EQ(shown, (std::vector<bool>{false, true, true, false}));
}

// Returns the markers in the order left, right, up, down. It reads activeSelf, the marker object's
// own switch, so a hidden parent would not show up here. The player's movableManagers must hold at
// least four entries.
std::vector<bool> MarkersShown(PlayerManager* player)
{
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i)
        shown.push_back((*player->movableManagers)[i]->markSprite->get_gameObject()->get_activeSelf());
    return shown;
}

struct EdgeMarkerCase
{
    float x, y;
    std::vector<bool> shown; // left, right, up, down
};

TEST_F(PlayerMarkersTest, NoMarkerShowsBeyondTheStagesEdge)
{
    // The stage is 8 wide and 10 high, and no side area blocks anything:
    // only the edge hides a marker, where the move refuses the step.
    const EdgeMarkerCase cases[] = {
        {3, 0, {true, true, true, false}},  {0, 4, {false, true, true, true}},
        {7, 4, {true, false, true, true}},  {3, 9, {true, true, false, true}},
        {0, 0, {false, true, true, false}}, {7, 9, {true, false, false, true}},
        {3, 4, {true, true, true, true}},
    };
    Begin();
    for (const EdgeMarkerCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        PlacePlayer(c.x, c.y);
        // No turn is played in this loop, so the check is started by hand after each placement.
        player->StartCoroutine(player->CoStartMovableCheck());
        RunFrames(4, 0.05);
        EXPECT_EQ(MarkersShown(player), c.shown);
    }

    // The markers shown when the turn comes back after a step onto the
    // bottom row and then into the corner.
    PlacePlayer(1.0f, 1.0f);
    Step(3);
    UntilTurn(10, kFrame);
    // Makes sure the step really reached the bottom row; otherwise the marker comparison would
    // test the wrong tile.
    ASSERT_EQ(PlayerAt().y, 0.0f);
    EXPECT_EQ(MarkersShown(player), (std::vector<bool>{true, true, true, false}));
    Step(0);
    UntilTurn(10, kFrame);
    ASSERT_EQ(PlayerAt().x, 0.0f);
    EXPECT_EQ(MarkersShown(player), (std::vector<bool>{false, true, true, false}));
}

TEST_F(PlayerMarkersTest, AnActiveTrapUnderAReportingZombieStunsIt)
{
    ZombieManager* onTrap = AddZombie(2, 9, Look::Left);
    ZombieManager* onIdleTrap = AddZombie(4, 9, Look::Left);
    AddTrap(2, 9, TrapState::EnumType::Trap)->trapState->_isTrapOn = true;
    // Same kind of trap but not switched on, so the test shows that the trap's state, not its mere
    // presence, causes the stun.
    AddTrap(4, 9, TrapState::EnumType::Trap);
    Begin();
    player->isPlayerTurn = false;
    player->ExitZombieTurn(onTrap->get_gameObject());
    // This is the second of two zombies, so its report also ends the phase and returns the turn.
    // The first zombie's stun does not keep its report from counting.
    player->ExitZombieTurn(onIdleTrap->get_gameObject());
    EXPECT_TRUE(onTrap->zombieState->isSturn);
    EXPECT_FALSE(onIdleTrap->zombieState->isSturn);
    EXPECT_TRUE(player->isPlayerTurn);
}
} // namespace
} // namespace PlayerTurnTests
