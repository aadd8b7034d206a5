// A zombie's set-up from its stage record, its checkpoint restore, its
// look-ahead, sight placement, clips and marks.
#include "Tests/Game/Actors/ZombieTestSupport.h"

namespace ZombieTests
{
// Words the set-up doesn't know fall back instead of failing: "sideways" gives Left, a rotate of
// "5" gives Rot::None, and the kind "ghost" gives Patrol with no zombieType, read here as
// "<null>". The rotate word also decides the watcher's kind: "0" makes it Hold, while another
// number makes it Rotation, even "5", which names no turn. A guard with "2" stays Patrol and just
// stores the turn.
TEST_F(ZombieTest, TheRecordsWordsGiveKindFacingAndTurn)
{
    struct Case
    {
        const char* kind;
        const char* direction;
        const char* rotate;
        Kind type;
        Look look;
        Rot rot;
        const char* zombieType;
        const char* clip;
    } cases[] = {
        {"watcher", "down", "0", Kind::Hold, Look::Down, Rot::None, "watcher", "f_idle1"},
        {"watcher", "up", "1", Kind::Rotation, Look::Up, Rot::Left, "watcher", "b_idle1"},
        {"watcher", "left", "2", Kind::Rotation, Look::Left, Rot::Right, "watcher", "s_idle1"},
        {"watcher", "left", "3", Kind::Rotation, Look::Left, Rot::Opposite, "watcher", "s_idle1"},
        {"watcher", "left", "5", Kind::Rotation, Look::Left, Rot::None, "watcher", "s_idle1"},
        {"guard", "sideways", "2", Kind::Patrol, Look::Left, Rot::Right, "guard", "s_idle1"},
        {"runner", "right", "3", Kind::Run, Look::Right, Rot::Opposite, "runner", "s_idle1"},
        {"hidden_runner", "up", "0", Kind::Run, Look::Up, Rot::None, "runner", "b_idle1"},
        {"ghost", "up", "0", Kind::Patrol, Look::Up, Rot::None, "<null>", "b_idle1"},
    };
    float x = 0;
    for (const Case& c : cases)
    {
        // x++ puts the nine zombies on tiles 0 to 8 of row 5, so no two share a tile.
        ZombieManager* z = Zombie(c.kind, x++, 5, c.direction, c.rotate);
        SCOPED_TRACE(std::string(c.kind) + " " + c.direction + " " + c.rotate);
        EXPECT_EQ(z->zombieState->_type, c.type);
        EXPECT_EQ(z->zombieState->_lookDir, c.look);
        EXPECT_EQ(z->zombieState->_rotDir, c.rot);
        EXPECT_EQ(Utf8(z->zombieType), c.zombieType);
        // Left and right share the "s_" side clips, up takes "b_" and down "f_", so a right-facing
        // runner is expected to play "s_idle1" as well.
        EXPECT_TRUE(Playing(z, c.clip));
        // -5 stands for having no tile to go back to; the step-back tests rely on the same value.
        EXPECT_EQ(z->zombieState->returnX, -5.0f);
        EXPECT_EQ(z->zombieState->moveDistance, 1.0f);
        EXPECT_FALSE(z->eyeGameObject->get_activeSelf());
    }
}

// Facing right is drawn by flipping the body's x scale. The sight tiles hang beside the body under
// the zombie, not below it, so the flip doesn't reach them and they have to be turned on their
// own: the tile built at 0,-1 ends at 1,0 for right, 0,1 for up and -1,0 for left.
TEST_F(ZombieTest, AZombieFacingRightIsMirroredAndItsSightTurned)
{
    ZombieManager* right = Zombie("guard", 3, 5, "right");
    EXPECT_EQ(right->zombieRoot->get_transform()->get_localScale().x, -1.0f);
    EXPECT_EQ(Sight(right), "1,0 2,0 3,0");
    ZombieManager* up = Zombie("guard", 5, 5, "up");
    EXPECT_EQ(Sight(up), "0,1 0,2 0,3");
    ZombieManager* left = Zombie("guard", 7, 5, "left");
    EXPECT_EQ(Sight(left), "-1,0 -2,0 -3,0");
}

// Tiles are built at a depth of 2. Facing up or down, each tile further along shifts by ten times
// its step in y, so the third tile up lies at 2 + 2 * 10 = 22 and the third one down at 2 - 2 * 10
// = -18. Facing sideways, y doesn't change and all three stay at 2.
TEST_F(ZombieTest, SightDepthAndRotationFollowTheFacing)
{
    struct Case
    {
        const char* direction;
        // Depths by tile index, nearest tile first, matching the order in which ColumnSight lists
        // the offsets.
        float z[3];
        float angle;
    } cases[] = {
        {"up", {2, 12, 22}, 90},
        {"down", {2, -8, -18}, 90},
        {"left", {2, 2, 2}, 0},
        {"right", {2, 2, 2}, 0},
    };
    float x = 1;
    for (const Case& c : cases)
    {
        ZombieManager* z = Zombie("watcher", x, 5, c.direction);
        x += 2;
        SCOPED_TRACE(c.direction);
        for (int i = 0; i < 3; ++i)
        {
            VelmoEngine::Transform* tile = (*z->sightManagers)[i]->get_transform();
            EXPECT_EQ(tile->get_localPosition().z, c.z[i]);
            // The angle is compared with a tolerance because Euler angles are worked out from a
            // stored rotation and can miss 90 by a rounding error.
            EXPECT_NEAR(tile->get_localEulerAngles().z, c.angle, 1e-3);
        }
    }
}

// The route is "x,y" pairs parted by "|". An empty route is replaced by the tile the boss stands
// on, so SpotCount is at least 1 here and curSpot has a spot to point at.
TEST_F(ZombieTest, ABossReadsItsWaypointsAndOneWithoutKeepsItsOwnTile)
{
    ZombieManager* boss = Zombie("boss", 1, 1, "up", "0", "1,1|1,5");
    EXPECT_EQ(boss->zombieState->SpotCount, 2);
    EXPECT_EQ(boss->zombieState->curSpot, 0);
    EXPECT_EQ(boss->zombieState->bossSpot->get_Item(1).y, 5.0f);
    // The route and the chase queue are separate lists: bossSpot is filled from the record, while
    // moveTargetList starts empty.
    EXPECT_EQ(boss->zombieState->moveTargetList->get_Count(), 0);

    ZombieManager* still = Zombie("boss", 4, 2, "left", "0", "");
    ASSERT_EQ(still->zombieState->SpotCount, 1);
    EXPECT_EQ(still->zombieState->bossSpot->get_Item(0).x, 4.0f);
    EXPECT_EQ(still->zombieState->bossSpot->get_Item(0).y, 2.0f);

    // Of the four pieces "x,1" has a word for a number and "7" lacks its second one, which leaves
    // 3,4 and 7,9.
    ZombieManager* odd = Zombie("boss", 6, 2, "left", "0", "3,4|x,1|7|7,9");
    EXPECT_EQ(odd->zombieState->SpotCount, 2) << "pieces without two numbers are left out";
}

// The stage limit is 10 in both directions, so tiles run from 0 to 9: at x 9 facing right the next
// tile would be 10 and is blocked, at x 8 it is 9 and free.
TEST_F(ZombieTest, LookAheadStopsAtEdgesObstaclesAndClosedFences)
{
    ZombieManager* z = Zombie("guard", 0, 0, "left");
    struct Case
    {
        float x, y;
        Look look;
        bool blocked;
    } edges[] = {
        {0, 5, Look::Left, true}, {9, 5, Look::Right, true}, {5, 9, Look::Up, true},
        {5, 0, Look::Down, true}, {1, 5, Look::Left, false}, {8, 5, Look::Right, false},
        {5, 8, Look::Up, false},  {5, 1, Look::Down, false},
    };
    for (const Case& c : edges)
    {
        // One zombie is moved and turned by hand for all the cases. Writing _lookDir leaves its
        // sight tiles where they were, which doesn't matter here because CheckFront answers from
        // the position and the facing.
        PutAt(z->get_gameObject(), c.x, c.y);
        z->zombieState->_lookDir = c.look;
        EXPECT_EQ(z->CheckFront(), c.blocked) << c.x << "," << c.y << " facing " << (int)c.look;
    }
    PutAt(z->get_gameObject(), 4, 4);
    z->zombieState->_lookDir = Look::Right;
    // An obstacle fills the tile ahead (5,4), whereas the fence and the door below stand on the
    // edge between two tiles, at y 4.5 between rows 4 and 5.
    VelmoEngine::BoxCollider2D* rock = Obstacle(5, 4);
    EXPECT_TRUE(z->CheckFront());
    rock->set_enabled(false);
    EXPECT_FALSE(z->CheckFront()) << "a disabled obstacle does not block";
    z->zombieState->_lookDir = Look::Up;
    VelmoEngine::BoxCollider2D* fence = Fence(4, 4.5f);
    EXPECT_TRUE(z->CheckFront());
    fence->set_enabled(false);
    EXPECT_FALSE(z->CheckFront()) << "an open fence does not block";
    // The door takes the same edge as the fence opened just before, so CheckFront returning false
    // shows that it ignores doors rather than that nothing stands there.
    Door(4, 4.5f);
    EXPECT_FALSE(z->CheckFront()) << "doors are the callers' test";
    EXPECT_TRUE(z->CheckFrontDoor());
    // The same closed door goes unreported when the call is given 1 or 7.
    EXPECT_FALSE(z->CheckFrontDoor(1));
    EXPECT_FALSE(z->CheckFrontDoor(7));
}

// SetAnim puts "s_", "b_" or "f_" before the action by the current facing and sets the body's
// mirror for side views. A plain hit is mirrored the opposite way from walking: facing right,
// "move" has scale -1 and "hit" has 1, while "hit_conflict" keeps the -1 of the facing.
TEST_F(ZombieTest, ClipsFollowTheViewAndHitsMirrorTheBody)
{
    ZombieManager* z = Zombie("runner", 4, 4, "right");
    VelmoEngine::Transform* body = z->zombieRoot->get_transform();
    z->SetAnim(ZN::Str("move"));
    EXPECT_EQ(Clip(z), "s_move");
    EXPECT_EQ(body->get_localScale().x, -1.0f);
    z->SetAnim(ZN::Str("hit"));
    EXPECT_EQ(Clip(z), "s_hit");
    EXPECT_EQ(body->get_localScale().x, 1.0f);
    z->SetAnim(ZN::Str("hit_conflict"));
    EXPECT_EQ(body->get_localScale().x, -1.0f);
    // The facing is written straight into the state, so a clip picks up its new view at the next
    // SetAnim and not before.
    z->zombieState->_lookDir = Look::Up;
    z->SetAnim(ZN::Str("move"));
    EXPECT_EQ(Clip(z), "b_move");
    EXPECT_EQ(body->get_localScale().x, -1.0f) << "the back view keeps the last mirror";
    z->zombieState->_lookDir = Look::Down;
    z->SetAnim(ZN::Str("idle1"));
    EXPECT_EQ(Clip(z), "f_idle1");
    // The zombie faces down here, yet the electric hit and the attack play their side clips, since
    // these actions ignore the view.
    z->SetAnim(ZN::Str("hit_elec"));
    EXPECT_EQ(Clip(z), "s_hit_elec");
    z->SetAttackAnim();
    EXPECT_EQ(Clip(z), "s_attack");
    EXPECT_EQ(body->get_localScale().x, 1.0f);
}

TEST_F(ZombieTest, DazedIdlesFollowTheirHitsAfterTheKindsDelay)
{
    struct Case
    {
        const char* kind;
        const char* action;
        const char* hit;
        const char* idle;
        // Number of 0.1 s frames after which the hit must still be playing; 0 means that the dazed
        // pose is there after a single frame.
        int framesBefore;
    } cases[] = {
        {"guard", "hit", "s_hit", "s_idle_groogy", 19},
        {"runner", "hit", "s_hit", "s_idle_groogy", 6},
        {"guard", "hit_arrow", "s_hit_arrow", "s_idle_groogy", 8},
        {"boss", "hit_arrow", "s_hit_arrow", "s_idle_groogy", 5},
        {"watcher", "hit_elec", "s_hit_elec", "s_idle_elec", 0},
    };
    float x = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + " " + c.action);
        // Each case gets a new zombie, so a delay still running from an earlier case can't change
        // the clip being watched.
        ZombieManager* z = Zombie(c.kind, x++, 3, "left");
        z->SetAnim(ZN::Str(c.action));
        // Frames of 0.1 s: the first one, then the delay less one frame
        // still shows the hit; two frames later the dazed pose plays.
        if (c.framesBefore > 0)
        {
            RunFrames(c.framesBefore, 0.1);
            EXPECT_TRUE(Playing(z, c.hit));
            RunFrames(2, 0.1);
        }
        else
            RunFrame(0.1);
        EXPECT_TRUE(Playing(z, c.idle));
    }
    // A guard's dazed pose would be due by frame 21. The walk starts after frame 1 and the test
    // then runs 25 more, so the delay has passed and the late pose must have been dropped.
    ZombieManager* moved = Zombie("guard", 9, 1, "left");
    moved->SetAnim(ZN::Str("hit"));
    RunFrame(0.1);
    moved->SetAnim(ZN::Str("move"));
    RunFrames(25, 0.1);
    EXPECT_TRUE(Playing(moved, "s_move")) << "a clip started meanwhile stays";
}

// The eye mark depends on two things: SetExMark(true) shows it if the display option is on, and
// SetDirectionMark shows it while the zombie is tracking and hides it otherwise.
TEST_F(ZombieTest, MarksOverTheZombie)
{
    ZombieManager* z = Zombie("guard", 4, 4, "left");
    uiDebug->zombieEye = false;
    z->SetExMark(true);
    EXPECT_FALSE(z->eyeGameObject->get_activeSelf()) << "the display option hides it";
    uiDebug->zombieEye = true;
    z->SetExMark(true);
    EXPECT_TRUE(z->eyeGameObject->get_activeSelf());
    z->SetDirectionMark();
    EXPECT_FALSE(z->eyeGameObject->get_activeSelf());
    z->zombieState->isTracking = true;
    z->SetDirectionMark();
    EXPECT_TRUE(z->eyeGameObject->get_activeSelf());

    struct Case
    {
        float px, py;
        // The zombie stands on 4,4 facing left, so 3,4 is the tile straight ahead, where the
        // attack mark stays off; the tiles behind, above and below it get the mark.
        bool shown;
    } sides[] = {{3, 4, false}, {5, 4, true}, {4, 5, true}, {4, 3, true}};
    for (const Case& c : sides)
    {
        // The mesh is switched off before each case, otherwise a mark left on by the previous
        // player position would pass for the result of this one.
        z->weaponMesh->set_enabled(false);
        PlayerAt(c.px, c.py);
        z->SetAttackMark(true);
        EXPECT_EQ(z->weaponMesh->get_enabled(), c.shown) << c.px << "," << c.py;
    }
    z->SetAttackMark(false);
    EXPECT_FALSE(z->weaponMesh->get_enabled());
}

// Sight tiles are turned relative to where they are, so a restore has to turn them just when the
// facing differs. Turning again for the same facing would swing tiles that already lie at 0,-1 to
// 0,-3 away from it.
TEST_F(ZombieTest, RestoringTurnsTheSightOnceAndCopiesTheBossQueue)
{
    ZombieManager* guard = Zombie("guard", 4, 4, "down");
    auto snapshot = nabrix::New<CheckPointZombieData>();
    snapshot->pos = Vector3{2, 6, 0};
    snapshot->localPos = Vector3{0, 0, -1};
    snapshot->scale = Vector3{1, 1, 1};
    snapshot->lookDir = (int32_t)Look::Down;
    snapshot->returnX = 3;
    snapshot->returnY = 6;
    guard->LoadSaveData(snapshot);
    EXPECT_EQ(Sight(guard), "0,-1 0,-2 0,-3") << "the same facing leaves the tiles";
    EXPECT_EQ(guard->zombieState->returnX, 3.0f);
    snapshot->lookDir = (int32_t)Look::Left;
    guard->LoadSaveData(snapshot);
    EXPECT_EQ(Sight(guard), "-1,0 -2,0 -3,0");
    EXPECT_EQ(Where(guard), "2,6");

    ZombieManager* boss = Zombie("boss", 1, 1, "up", "0", "1,1|1,5");
    auto bossSnapshot = nabrix::New<CheckPointZombieData>();
    bossSnapshot->pos = Vector3{1, 3, 0};
    bossSnapshot->scale = Vector3{1, 1, 1};
    bossSnapshot->lookDir = (int32_t)Look::Up;
    bossSnapshot->moveTargetList = nabrix::New<GameActors::BossSpotList>();
    bossSnapshot->moveTargetList->Add(GameActors::BossSpot{1, 4});
    bossSnapshot->curSpot = 0;
    boss->LoadSaveData(bossSnapshot);
    // The boss's own queue now holds two spots. Had the first restore handed over the snapshot's
    // list itself, this Add would have reached the snapshot too, and both counts below would be 2.
    boss->zombieState->moveTargetList->Add(GameActors::BossSpot{1, 5});
    boss->LoadSaveData(bossSnapshot);
    EXPECT_EQ(boss->zombieState->moveTargetList->get_Count(), 1) << "a second restore gets the same queue";
    EXPECT_EQ(bossSnapshot->moveTargetList->get_Count(), 1);
}

// A stun restored with sturnCount at 1 ends in the next frame: LoadSaveData leaves the tiles dark
// and the wake-up mark blinking, and the frame after it lights the sight and searches at once.
TEST_F(ZombieTest, ARestoredStunnedZombieIsDarkThenLooksAgain)
{
    ZombieManager* z = Zombie("guard", 4, 4, "down");
    auto snapshot = nabrix::New<CheckPointZombieData>();
    snapshot->pos = Vector3{4, 4, 0};
    snapshot->scale = Vector3{1, 1, 1};
    snapshot->lookDir = (int32_t)Look::Down;
    snapshot->isSturn = true;
    snapshot->sturnCount = 1;
    snapshot->returnX = -5;
    snapshot->returnY = -5;
    snapshot->maxSturn = 3;
    snapshot->curSturn = 3;
    // Two tiles below the zombie, on its sight tile 0,-2, so the search after waking has somebody
    // to find.
    PlayerAt(4, 2);
    player->zombieCount = 1;
    z->LoadSaveData(snapshot);
    EXPECT_EQ(Sight(z), "0,-1- 0,-2- 0,-3-");
    EXPECT_EQ(Mark(z), "4,4 blinking") << "the wake-up mark on its own tile";
    EXPECT_EQ(Clip(z), "f_idle_groogy");
    RunFrame();
    EXPECT_EQ(Sight(z), "0,-1 0,-2 0,-3");
    EXPECT_TRUE(z->zombieState->isTracking) << "the renewal looked for the player";
    EXPECT_EQ(z->zombieState->returnX, -5.0f);
    EXPECT_TRUE(player->isPlayerTurn) << "and reported";
}
} // namespace ZombieTests
