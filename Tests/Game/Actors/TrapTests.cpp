// Traps on the zombies' test stage: the timed and button-driven electric
// traps, buttons, launchers, and arrows flying under the real 2D physics.
#include "Game/Actors/BulletState.h"
#include "Game/Actors/MovableManager.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Game/Actors/StageObjectTestSupport.h"

namespace ZombieTests
{
namespace
{
using GameActors::BulletState;
using GameActors::TrapManager;
using TrapKind = GameActors::TrapState::EnumType;

// Builds traps from stage records and checks when they switch, kill, stun, fire and report.
// MakeTrap() files each trap in the stage's lists by its kind, and Move() gives the traps in the
// main list one turn and then runs a frame. Launchers aren't in that list, so their tests call
// them directly. Each launcher answers for its turn with an arrow or with a report on the player's
// counters, and an arrow makes its own report when it ends. Arrow flights run with real physics
// steps until the arrow is gone.
class TrapTest : public StageObjectTest
{
protected:
    void SetUp() override
    {
        StageObjectTest::SetUp();
        stage->trapManagerList = nabrix::New<ListOf<TrapManager*>>();
        stage->rangeTrapManagerList = nabrix::New<ListOf<TrapManager*>>();
        // The same list, not a copy: a trap added or cleared through the stage is seen by the
        // player too.
        player->traps = stage->trapList;
        // Reports are counted here without a zombies' phase starting.
        player->rangeTurnTrapCount = 100;
        player->rangeButtonTrapCount = 100;
        player->flagRangeCount = 0;
        player->rangeTrapDestroyCount = 0.0f;
        // Off every trap the tests build, so nobody dies until a test moves the player.
        PlayerAt(9, 9);
    }

    // A trap object as the stage builds it from a record; `turn` is the
    // stage file's "open,closed".
    TrapManager* MakeTrap(const std::string& kind, float x, float y, const std::string& turn, int set = -1,
                          const std::string& direction = "none")
    {
        VelmoEngine::GameObject* go = Managed(MakeGameObject(kind.c_str()));
        PutAt(go, x, y);
        auto* trap = go->AddComponent<TrapManager>().Get();
        auto record = nabrix::New<GameMapFiles::TrapData>();
        record->_type = ZN::Str(kind);
        record->_direction = ZN::Str(direction);
        record->_turn = ZN::Str(turn);
        record->_set = set;
        record->_ep = ZN::Str("ep1");
        record->_clip = ZN::Str("");
        trap->SetTrapState(record);
        // Launchers and their buttons go to the range list, all other kinds to the main list that
        // Move() walks. The third list takes every kind but the launchers' buttons.
        if (kind == "range" || kind == "range_button")
            stage->rangeTrapManagerList->Add(trap);
        else
            stage->trapList->Add(go);
        if (kind != "range_button")
            stage->trapManagerList->Add(trap);
        return trap;
    }

    // The arrow template: a root and a child with the sprite, a dynamic
    // body without gravity, a trigger and the arrow's state.
    VelmoEngine::GameObject* ArrowTemplate()
    {
        // Two objects, because the launcher turns and mirrors only the child while the root keeps
        // the position.
        Velmo::GameObject* root = MakeGameObject("Arrow");
        Velmo::GameObject* child = MakeGameObject("Arrow Sprite");
        VelmoEngine::GameObject* managedRoot = Managed(root);
        VelmoEngine::GameObject* managedChild = Managed(child);
        managedChild->get_transform()->SetParent(managedRoot->get_transform(), false);
        managedChild->AddComponent<Sk2D::sk2dSprite>();
        auto* body =
            static_cast<::Rigidbody2D*>(AddComponent(*child, ::Rigidbody2D::kClassID, nullptr, nullptr));
        body->SetGravityScale(0.0f);
        auto* box =
            static_cast<::BoxCollider2D*>(AddComponent(*child, ::BoxCollider2D::kClassID, nullptr, nullptr));
        box->SetSize(Vector2f(0.2f, 0.2f));
        box->SetIsTrigger(true);
        managedChild->AddComponent<BulletState>();
        // Parked far outside the stage, since the template is a live object with a trigger and
        // would otherwise meet what the tests place. The child is already attached and moves
        // along.
        PutAt(managedRoot, 1000, 1000);
        return managedRoot;
    }

    // One player move as the traps see it: every trap's turn, then the
    // frame in which the timed traps count.
    void Move()
    {
        for (int32_t i = 0; i < stage->trapList->get_Count(); ++i)
            stage->trapList->get_Item(i)->GetComponent<TrapManager>()->Interchange();
        RunFrame();
    }

    // On is asked first because a trap that is on shows danger as well; the other way round it
    // would read as 'r'.
    static char Look(TrapManager* trap)
    {
        if (trap->trapState->_isTrapOn)
            return 'O';
        return trap->ShowsDanger() ? 'r' : '-';
    }
};

struct TrapCycleCase
{
    const char* turn;  // open, closed
    const char* looks; // after each move: O on, r ready, - off
};

TEST_F(TrapTest, TimedTrapsCountTheirTurnsWithEqualities)
{
    // Row "1,2" waits two moves and is on for one: ready after move 1, on after move 2, off after
    // move 3. In "3,1" the trap is on after moves 1 to 3, ready after 4 and on again after 5. The
    // counts are matched by equality, so a count of 0 is never met and the trap stays in its
    // state.
    const TrapCycleCase cases[] = {
        {"1,2", "rO-rO-"},                    // closed 2, open 1
        {"1,1", "OrOrOr"},                    // closed 1: the ready look right after switching off
        {"3,1", "OOOrOO"}, {"1,0", "------"}, // a closed count of 0 never switches on
        {"0,1", "OOOOOO"},                    // an open count of 0 never switches off
    };
    for (const TrapCycleCase& c : cases)
    {
        SCOPED_TRACE(c.turn);
        // Keeps Move() from giving turns to the trap of the row before.
        stage->trapList->Clear();
        TrapManager* trap = MakeTrap("trap", 2, 2, c.turn);
        // The trap's start has to run before the first move is counted.
        RunFrame();
        std::string looks;
        for (int move = 0; move < 6; ++move)
        {
            Move();
            looks += Look(trap);
        }
        EXPECT_EQ(looks, c.looks);
        EXPECT_FALSE(stage->isDiePlayer);
    }
}

struct DeathCase
{
    const char* what;
    int stepOnAt; // the move in which the player arrives on the trap
    int diesAt;   // 0: survives six moves
};

// The player arrives before the trap's turn, so a trap still on from the move before kills. In the
// second row the trap came on in move 2, and stepping on it in move 3 is deadly although it ends
// that move switched off. The third row arrives in move 4, while the trap waits, and dies in move
// 5 when it comes on.
TEST_F(TrapTest, APlayerOnATimedTrapDiesWhenItIsOnAfterTheMove)
{
    // Closed 2, open 1: on after move 2, off again in move 3.
    const DeathCase cases[] = {
        {"standing on it as it switches on", 1, 2},
        {"stepping on it in the move it switches off", 3, 3},
        {"stepping on it while it waits", 4, 5},
    };
    for (const DeathCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        stage->trapList->Clear();
        // Nothing else clears the flag between rows; left set, it would report a death in move 1.
        stage->isDiePlayer = false;
        // The row before left the player on the trap's tile.
        PlayerAt(9, 9);
        MakeTrap("trap", 2, 2, "1,2");
        RunFrame();
        int diedAt = 0;
        for (int move = 1; move <= 6 && diedAt == 0; ++move)
        {
            if (move == c.stepOnAt)
                PlayerAt(2, 2);
            Move();
            if (stage->isDiePlayer)
                diedAt = move;
        }
        EXPECT_EQ(diedAt, c.diesAt);
        EXPECT_FALSE(player->isPlayerTurn);
    }
}

TEST_F(TrapTest, AButtonReadsWhoStandsOnIt)
{
    struct Case
    {
        const char* steps; // Z/P enter, z/p leave
        bool pressed;
    };
    const Case cases[] = {
        {"Z", true},    {"P", true},
        {"Pp", false},  {"PZz", false}, // a zombie leaving while the player still stands there: released
        {"ZPp", true},                  // the player leaving while a zombie stands there: still pressed
        {"ZPz", false}, {"PZzP", true},
    };
    // The bodies stand away from the button and no frame runs in this test, so only the enter and
    // leave calls below change the button.
    auto* zombieBody = Tagged("Zombie", 0, 0);
    auto* playerBody = Tagged("Player", 0, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.steps);
        stage->trapList->Clear();
        TrapManager* button = MakeTrap("trap_button", 3, 3, "0,0", 1);
        for (const char* s = c.steps; *s; ++s)
        {
            VelmoEngine::Collider2D* who = (*s == 'Z' || *s == 'z') ? (VelmoEngine::Collider2D*)zombieBody
                                                                    : (VelmoEngine::Collider2D*)playerBody;
            if (*s == 'Z' || *s == 'P')
                button->OnTriggerEnter2D(who);
            else
                button->OnTriggerExit2D(who);
        }
        EXPECT_EQ(button->trapState->_isButtonOn, c.pressed);
    }
}

TEST_F(TrapTest, AButtonDrivenTrapFollowsItsButtonAndStunsZombiesOnIt)
{
    // Button and trap share set number 1, which is how the trap finds its button during the first
    // frame. The turn text "0,0" gives the trap no cycle of its own.
    TrapManager* button = MakeTrap("trap_button", 3, 3, "0,0", 1);
    TrapManager* trap = MakeTrap("trap", 5, 5, "0,0", 1);
    ZombieManager* onTrap = Zombie("guard", 5, 5, "down");
    RunFrame();
    ASSERT_EQ(trap->buttonTrapManager.Get(), button);
    EXPECT_FALSE(trap->trapState->_isTrapOn);

    // A move with the button released: the zombie already stands on the trap but isn't stunned
    // until it switches on.
    Move();
    EXPECT_FALSE(trap->trapState->_isTrapOn);
    EXPECT_FALSE(onTrap->zombieState->isSturn);

    // Set directly, so the test doesn't depend on who stands on the button.
    button->trapState->_isButtonOn = true;
    Move();
    EXPECT_TRUE(trap->trapState->_isTrapOn);
    EXPECT_TRUE(onTrap->zombieState->isSturn) << "a zombie on the active trap is stunned";
    EXPECT_FALSE(stage->isDiePlayer);

    // The trap is still on from the move before, so the player dies in the next one.
    PlayerAt(5, 5);
    Move();
    EXPECT_TRUE(stage->isDiePlayer);

    button->trapState->_isButtonOn = false;
    // The button is released and the death flag cleared, so the last move shows only the trap
    // following its button down.
    stage->isDiePlayer = false;
    Move();
    EXPECT_FALSE(trap->trapState->_isTrapOn);
}

TEST_F(TrapTest, ADrivenTrapStartsOnWhenAZombieStandsOnItsButtonAndOffWithoutAButton)
{
    MakeTrap("trap_button", 3, 3, "0,0", 1);
    TrapManager* pressed = MakeTrap("trap", 5, 5, "0,0", 1);
    // No button has set number 7, so this trap's link stays null and it has to cope with that both
    // at its start and in its turn.
    TrapManager* lonely = MakeTrap("trap", 6, 6, "0,0", 7);
    // Placed on the button's tile before the first frame. No enter call is made, so the trap has
    // to find the zombie by itself when it starts.
    Zombie("guard", 3, 3, "down");
    RunFrame();
    EXPECT_TRUE(pressed->trapState->_isTrapOn);
    EXPECT_TRUE(pressed->ShowsDanger());
    EXPECT_EQ(lonely->buttonTrapManager.Get(), nullptr);
    Move();
    EXPECT_FALSE(lonely->trapState->_isTrapOn);
}

TEST_F(TrapTest, LaunchersTurnTheirArrowsByDirection)
{
    struct Case
    {
        const char* direction;
        float scaleX;
        float rotZ;
    };
    // The sprite points left when it isn't turned. Right is a mirror image with scale -1 and no
    // rotation; up and down are quarter turns.
    const Case cases[] = {{"left", 1, 0}, {"right", -1, 0}, {"up", 1, -90}, {"down", 1, 90}};
    VelmoEngine::GameObject* arrow = ArrowTemplate();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.direction);
        TrapManager* launcher = MakeTrap("range", 4, 4, "1,1", -1, c.direction);
        launcher->bullet = arrow;
        RunFrame();
        launcher->LaunchArrow(false);
        VelmoEngine::Transform* child = launcher->bulletChild->get_transform();
        EXPECT_EQ(child->get_localScale().x, c.scaleX);
        const VelmoEngine::Quaternion expected = VelmoEngine::Quaternion::Euler(Vector3{0, 0, c.rotZ});
        // For unit quaternions a dot product of 1 means the same rotation, so one number with a
        // small tolerance replaces comparing four parts.
        EXPECT_NEAR(VelmoEngine::Quaternion::Dot(child->get_rotation(), expected), 1.0f, 1e-5f);
        // The arrow starts on the launcher's tile, not where the template is parked.
        EXPECT_EQ(launcher->bulletClone->get_transform()->get_position(), (Vector3{4, 4, 0}));
        // Removed before the next direction, with a frame for the removal to take effect.
        VelmoEngine::Object::Destroy(launcher->bulletClone);
        RunFrame();
    }
}

TEST_F(TrapTest, ATimedLauncherFiresForItsOpenCountAndReportsOnlyWhenIdle)
{
    // Open 2, closed 1: idle one move, then one arrow in each of two moves.
    TrapManager* launcher = MakeTrap("range", 4, 4, "2,1", -1, "left");
    launcher->bullet = ArrowTemplate();
    RunFrame();
    std::string turns;
    for (int move = 0; move < 6; ++move)
    {
        const int reportsBefore = player->flagRangeCount;
        VelmoEngine::GameObject* before = launcher->bulletClone;
        // Called directly, since launchers aren't in the list that Move() walks.
        launcher->Interchange();
        // Each shot stores a new clone, so a changed pointer means that an arrow was fired in this
        // turn.
        const bool fired = launcher->bulletClone.Get() != before;
        // '?' would mean that the launcher neither fired nor reported, a turn for which nobody
        // answers. With "2,1" the six moves read one idle, two arrows, one idle, two arrows.
        turns += fired ? 'A' : player->flagRangeCount > reportsBefore ? 'r' : '?';
        // Destroyed before it can fly to a bound, where it would add a report of its own and spoil
        // the next count.
        if (fired)
            VelmoEngine::Object::Destroy(launcher->bulletClone);
        RunFrame();
    }
    EXPECT_EQ(turns, "rAArAA");
}

TEST_F(TrapTest, AButtonLauncherFiresInEachPhaseItsButtonAllows)
{
    TrapManager* button = MakeTrap("range_button", 3, 3, "0,0", 2);
    TrapManager* launcher = MakeTrap("range", 4, 4, "0,0", 2, "left");
    TrapManager* lonely = MakeTrap("range", 6, 6, "0,0", 9, "left");
    launcher->bullet = ArrowTemplate();
    RunFrame();
    ASSERT_EQ(launcher->buttonTrapManager.Get(), button);

    struct Case
    {
        bool inPlayer, inZombie;
        bool firesInPlayerPhase, firesInZombiePhase;
    };
    // A player on the button allows a shot in the player's phase only; a zombie on it allows one
    // in both phases, with or without the player.
    const Case cases[] = {{false, false, false, false},
                          {true, false, true, false},
                          {false, true, true, true},
                          {true, true, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.inPlayer) + std::to_string(c.inZombie));
        button->trapState->_isButtonInPlayer = c.inPlayer;
        button->trapState->_isButtonInZombie = c.inZombie;
        button->trapState->_isButtonOn = c.inPlayer || c.inZombie;
        player->flagRangeCount = 0;
        player->rangeTrapDestroyCount = 0;
        // Emptied before each of the two calls, so a clone found afterwards was fired by that
        // call.
        launcher->bulletClone = nullptr;
        launcher->RangeTrapButtonCheck();
        EXPECT_EQ(launcher->bulletClone.Get() != nullptr, c.firesInPlayerPhase);
        // Either an arrow or a report, never both at once: the launcher reports for itself only
        // when it doesn't fire, because a fired arrow reports when it ends.
        EXPECT_EQ(player->flagRangeCount, c.firesInPlayerPhase ? 0 : 1);
        if (launcher->bulletClone.Get() != nullptr)
            VelmoEngine::Object::Destroy(launcher->bulletClone);
        launcher->bulletClone = nullptr;
        launcher->RangeTrapButtonCheckInZombie();
        EXPECT_EQ(launcher->bulletClone.Get() != nullptr, c.firesInZombiePhase);
        // The zombies' phase has its own counter, which is a float.
        EXPECT_EQ(player->rangeTrapDestroyCount, c.firesInZombiePhase ? 0.0f : 1.0f);
        if (launcher->bulletClone.Get() != nullptr)
            VelmoEngine::Object::Destroy(launcher->bulletClone);
        RunFrame();
    }
    // A launcher without a button never fires but reports in both phases,
    // so the turn never waits on it.
    player->flagRangeCount = 0;
    player->rangeTrapDestroyCount = 0;
    // One call for each phase, and each adds exactly one report to its own counter.
    lonely->RangeTrapButtonCheck();
    lonely->RangeTrapButtonCheckInZombie();
    EXPECT_EQ(player->flagRangeCount, 1);
    EXPECT_EQ(player->rangeTrapDestroyCount, 1.0f);
}

TEST_F(TrapTest, ArrowsEndAtFencesAndBoundsWithOneReportByPhase)
{
    struct Case
    {
        const char* what;
        const char* direction;
        float fromX;
        bool inZombiePhase;
        bool fence;
        bool zombie;
    };
    // The second row puts a zombie at 3 and a fence at 6 on the arrow's way, so it must stun the
    // one, fly on and end at the other. The third flies the same way without the zombie but
    // reports to the zombies' phase. The last has a direction the arrow doesn't know and must
    // still end with a report.
    const Case cases[] = {
        {"left out of the stage", "left", 0, false, false, false},
        {"right through a zombie into a fence", "right", 0, false, true, true},
        {"a zombies' phase arrow into a fence", "right", 0, true, true, false},
        {"no direction", "sideways", 5, false, false, false},
    };
    VelmoEngine::GameObject* arrowTemplate = ArrowTemplate();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        player->flagRangeCount = 0;
        player->rangeTrapDestroyCount = 0;
        VelmoEngine::BoxCollider2D* fence = c.fence ? Tagged("Fence", 6, 5) : nullptr;
        ZombieManager* z = nullptr;
        if (c.zombie)
        {
            z = Zombie("guard", 3, 5, "down");
            // The body's collider, under the zombie that it stuns.
            Tagged("Zombie", 3, 5)->get_transform()->SetParent(z->get_transform(), true);
        }
        auto clone = nabrix::As<VelmoEngine::GameObject>(VelmoEngine::Object::Instantiate(
            arrowTemplate, Vector3{c.fromX, 5, 0}, VelmoEngine::Quaternion::get_identity()));
        // The arrow's state sits on the child, so it is looked up below the cloned root.
        nabrix::Ref<BulletState> bullet = clone->GetComponentInChildren<BulletState>();
        bullet->FireBullet(ZN::Str(c.direction), c.inZombiePhase);
        float lastX = c.fromX;
        int frames = 0;
        // The object converts to false once it is destroyed, even though the reference itself
        // isn't null. The limit of 200 frames, four seconds of game time, turns an arrow that
        // never ends into a failure instead of an endless loop.
        for (; frames < 200 && VelmoEngine::Object::op_Implicit(clone); ++frames)
        {
            // Read before the step, because the arrow may be destroyed during it; this keeps the
            // last position at which it was seen.
            lastX = bullet->get_transform()->get_position().x;
            PhysicsFrame();
        }
        EXPECT_FALSE(VelmoEngine::Object::op_Implicit(clone)) << "the arrow is gone";
        // The two counters are added so that a report in either one counts and a second report
        // anywhere fails. The next check then tells which phase got it.
        EXPECT_EQ(player->flagRangeCount + player->rangeTrapDestroyCount, 1.0f) << "one report";
        EXPECT_EQ(player->rangeTrapDestroyCount, c.inZombiePhase ? 1.0f : 0.0f);
        if (std::string(c.direction) == "left")
        {
            EXPECT_LT(lastX, -1.0f) << "seen beyond the bound first";
        }
        if (c.fence)
        {
            EXPECT_LT(lastX, 6.0f) << "stopped at the fence";
        }
        if (z != nullptr)
        {
            EXPECT_TRUE(z->zombieState->isSturn) << "the zombie on its way is stunned";
        }
        // Removed with its object, so that the fence doesn't stand in the way of the rows that
        // follow.
        if (fence != nullptr)
            VelmoEngine::Object::Destroy(fence->get_gameObject());
        RunFrame();
    }
}

TEST_F(TrapTest, AnArrowReachingThePlayerLosesTheStageWithoutAReport)
{
    VelmoEngine::GameObject* arrowTemplate = ArrowTemplate();
    PlayerAt(4, 5);
    // A collider with the player's tag on the player's tile is what the flying trigger meets.
    Tagged("Player", 4, 5);
    auto clone = nabrix::As<VelmoEngine::GameObject>(VelmoEngine::Object::Instantiate(
        arrowTemplate, Vector3{0, 5, 0}, VelmoEngine::Quaternion::get_identity()));
    nabrix::Ref<BulletState> bullet = clone->GetComponentInChildren<BulletState>();
    bullet->FireBullet(ZN::Str("right"), false);
    // Ends as soon as the stage is lost; if the arrow misses, the loop runs out and the check
    // below fails.
    for (int frames = 0; frames < 100 && !stage->isDiePlayer; ++frames)
        PhysicsFrame();
    EXPECT_TRUE(stage->isDiePlayer);
    // One more frame lets the arrow's destruction take effect before it is checked.
    RunFrame();
    EXPECT_FALSE(VelmoEngine::Object::op_Implicit(clone));
    // Unlike an arrow that ends at a fence or a bound, this one adds nothing to the player's phase
    // count.
    EXPECT_EQ(player->flagRangeCount, 0);
}
} // namespace
} // namespace ZombieTests
