// Sight shadows behind blocked tiles and closed fences, zombies meeting on
// a tile and stepping back, and the boss's chase and patrol.
#include "Tests/Game/Actors/ZombieTestSupport.h"

namespace ZombieTests
{
namespace
{
// Joins the positions in list order, so the expected strings fix the order in which shadows are
// added as well as which ones there are.
std::string Shadows(System::Collections::Generic::List<GameActors::Shadow*>* list)
{
    std::string out;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        out += (i ? " " : "") + Utf8(list->get_Item(i)->shadowPos);
    return out;
}
} // namespace

// A dark tile shadows itself and the tiles behind it up to distance 10: 3,0 gives 3 to 10, and
// 0,-9 gives just -9 and -10. A tile at distance 11 is past the range, and 0,0 has no direction to
// run in, so both give nothing. Offsets beside the axis drop their y here: 2,1 starts at 2,0 and
// -10,3 gives -10,0. A second dark tile at 4,0 adds no repeats to the line from 2,0.
TEST_F(ZombieTest, BlockedTilesShadowTheirLineOutwardToTenTiles)
{
    struct Case
    {
        std::vector<std::pair<float, float>> blocked;
        const char* shadows;
    } cases[] = {
        {{{3, 0}}, "3,0 4,0 5,0 6,0 7,0 8,0 9,0 10,0"},
        {{{-11, 0}}, ""},
        {{{0, 0}}, ""},
        {{{2, 1}}, "2,0 3,0 4,0 5,0 6,0 7,0 8,0 9,0 10,0"},
        {{{2, 0}, {4, 0}}, "2,0 3,0 4,0 5,0 6,0 7,0 8,0 9,0 10,0"},
        {{{0, -9}}, "0,-9 0,-10"},
        {{{-10, 3}}, "-10,0"},
    };
    for (const Case& c : cases)
    {
        // The case's offsets become the zombie's sight tiles. It faces down, the way tiles are
        // laid out, so the set-up doesn't turn them and they stay as written.
        ZombieManager* z = Zombie("watcher", 20, 20, "down", "0", "", c.blocked);
        for (int32_t i = 0; i < z->sightManagers->Length(); ++i)
            (*z->sightManagers)[i]->box->set_enabled(false);
        auto* list = z->shadowMgr->GetShadowList(z->sightManagers, z->get_transform(), z->zombieState);
        EXPECT_EQ(Shadows(list), c.shadows);
    }
}

TEST_F(ZombieTest, AClosedFenceInTheFacingShadowsTheTilesBeyondIt)
{
    struct Case
    {
        float fx, fy;
        const char* direction;
        bool closed;
        const char* shadows;
    } cases[] = {
        {2, 5, "left", true, "-4,0 -5,0 -6,0 -7,0 -8,0 -9,0 -10,0"},
        {2.5f, 5, "left", true, "-3,0 -4,0 -5,0 -6,0 -7,0 -8,0 -9,0 -10,0"},
        {2, 5, "left", false, ""},
        {7, 5, "left", true, ""},
        {5, 14, "up", true, "0,10"},
        {5, 15, "up", true, ""},
        {7.5f, 5, "right", true, "3,0 4,0 5,0 6,0 7,0 8,0 9,0 10,0"},
        {5, 3, "down", true, "0,-3 0,-4 0,-5 0,-6 0,-7 0,-8 0,-9 0,-10"},
    };
    for (const Case& c : cases)
    {
        // Both lists are emptied together because Fence fills them in step; a fence kept from the
        // last case would throw its shadow into this one.
        stage->fenceList->Clear();
        stage->fenceBoxList->Clear();
        Fence(c.fx, c.fy, c.closed);
        ZombieManager* z = Zombie("watcher", 5, 5, c.direction);
        auto* list = z->shadowMgr->GetShadowList(z->sightManagers, z->get_transform(), z->zombieState);
        EXPECT_EQ(Shadows(list), c.shadows) << c.fx << "," << c.fy << " " << c.direction;
    }
}

// Unlike a zombie's sight, the weapon's has no facing: fences are taken on all four sides,
// measured from the player on 5,5. A fence at 13.5 is 8.5 away and shadows 9 and 10. One at 6,6 is
// on neither the player's row nor its column, and one on 5,5 gives no direction, so neither casts
// a shadow.
TEST_F(ZombieTest, TheWeaponsShadowsComeFromItsDarkTilesAndFencesInAnyDirection)
{
    PlayerAt(5, 5);
    auto tile = [&](float x, float y, int32_t shadow)
    {
        auto* t = Child(player->get_gameObject(), "WeaponSight", x, y)
                      ->AddComponent<GameStage::WeaponSightState>()
                      .Get();
        t->shadow = shadow;
        return t;
    };
    auto tiles = nabrix::ArrayOf<GameStage::WeaponSightState*>::New(3);
    (*tiles)[0] = tile(7, 0, 2);
    (*tiles)[1] = tile(0, -1, 1);
    (*tiles)[2] = tile(0, 9, 3);
    auto mgr = nabrix::New<GameActors::ShadowMgr>();
    EXPECT_EQ(Shadows(mgr->GetWeaponShadowList(tiles)), "7,0 8,0 9,0 10,0 0,9 0,10")
        << "tiles with a shadow value of 2 or more block; the player is found through the stage";
    EXPECT_EQ(mgr->playerTr.Get(), player->get_transform());

    struct Case
    {
        float fx, fy;
        bool closed;
        const char* shadows;
    } cases[] = {
        {3, 5, true, "-3,0 -4,0 -5,0 -6,0 -7,0 -8,0 -9,0 -10,0"},
        {13.5f, 5, true, "9,0 10,0"},
        {5, 6, true, "0,2 0,3 0,4 0,5 0,6 0,7 0,8 0,9 0,10"},
        {5, 2.5f, true, "0,-3 0,-4 0,-5 0,-6 0,-7 0,-8 0,-9 0,-10"},
        {6, 6, true, ""},
        {7, 5, false, ""},
        {5, 5, true, ""},
    };
    // Without weapon tiles, whatever is listed below can come from the fences alone.
    auto none = nabrix::ArrayOf<GameStage::WeaponSightState*>::New(0);
    for (const Case& c : cases)
    {
        stage->fenceList->Clear();
        stage->fenceBoxList->Clear();
        Fence(c.fx, c.fy, c.closed);
        // A new manager for each case, so no list or player transform is carried over from the one
        // before.
        EXPECT_EQ(Shadows(nabrix::New<GameActors::ShadowMgr>()->GetWeaponShadowList(none)), c.shadows)
            << c.fx << "," << c.fy;
    }
}

TEST_F(ZombieTest, AShadowAlreadyListedIsNotAddedTwice)
{
    auto list = nabrix::New<System::Collections::Generic::List<GameActors::Shadow*>>();
    auto weak = nabrix::New<GameActors::Shadow>();
    // The first call puts weak itself on the list. The second, from another Shadow for the same
    // "1,0", finds it there and raises its level from 1 to 2 instead of adding an entry, so a tile
    // appears once with its stronger level.
    weak->SetShadow(list, ZN::Str("1,0"), 1);
    nabrix::New<GameActors::Shadow>()->SetShadow(list, ZN::Str("1,0"), 2);
    ASSERT_EQ(list->get_Count(), 1);
    EXPECT_EQ(weak->shadowLevel, 2) << "shadowed again it hides the tile";
}

// ConflictCheck gathers zombies by tile and SetConflictPos then places them, so the placing has to
// follow the last check. The first four take the four corners 0.2 from the centre in the order
// they were checked, and a fifth stays in the middle though it still counts as in conflict.
TEST_F(ZombieTest, ThreeZombiesOnOneTileTakeItsCornersByArrival)
{
    conflicts->bumped = nullptr;
    std::vector<ZombieManager*> zombies;
    for (int i = 0; i < 5; ++i)
        zombies.push_back(Zombie("watcher", 4, 4, "left"));
    ZombieManager* alone = Zombie("watcher", 8, 8, "left");
    for (ZombieManager* z : zombies)
        conflicts->ConflictCheck(z);
    conflicts->ConflictCheck(alone);
    conflicts->SetConflictPos();
    const float expected[5][2] = {{-0.2f, 0.2f}, {0.2f, -0.2f}, {0.2f, 0.2f}, {-0.2f, -0.2f}, {0, 0}};
    for (int i = 0; i < 5; ++i)
    {
        // The shift is read from the body, which is a child of the zombie, so the zombie can still
        // be found at its own tile 4,4.
        const Vector3 at = zombies[i]->zombieRoot->get_transform()->get_localPosition();
        EXPECT_EQ(at.x, expected[i][0]) << i;
        EXPECT_EQ(at.y, expected[i][1]) << i;
        EXPECT_TRUE(zombies[i]->zombieState->isConflict);
        EXPECT_EQ(zombies[i]->maxConflict, 2);
    }
    EXPECT_FALSE(alone->zombieState->isConflict);
    EXPECT_EQ(conflicts->conflictGroupList->get_Count(), 0) << "groups are forgotten after the phase";
}

// The guards start two tiles apart facing each other and both step onto 4,5 in the first turn.
// They stand there for two turns, with the way back marked at the end of the second, and step back
// in the fourth turn overall.
TEST_F(ZombieTest, TwoGuardsMeetingOnATileAreHeldAndThenStepBack)
{
    ZombieManager* a = Zombie("guard", 3, 5, "right");
    ZombieManager* b = Zombie("guard", 5, 5, "left");
    PlayerAt(9, 0);
    Turn();
    ASSERT_EQ(Where(a), "4,5");
    ASSERT_EQ(Where(b), "4,5");
    EXPECT_TRUE(a->zombieState->isConflict);
    EXPECT_TRUE(b->zombieState->isConflict);
    EXPECT_EQ(Clip(a), "s_hit");
    Turn();
    Turn();
    EXPECT_EQ(Mark(a), "3,5 blinking") << "its way back";
    Turn();
    EXPECT_EQ(Where(a), "3,5");
    EXPECT_EQ(Where(b), "5,5");
    // The return tile has moved along with the step: having gone back from 4 to 3, the guard now
    // has 4 to return to.
    EXPECT_EQ(a->zombieState->returnX, 4.0f);
    EXPECT_EQ(a->zombieState->_lookDir, Look::Left) << "it faced its way back; the search turned it round";
    EXPECT_FALSE(a->zombieState->isConflict);
}

// A guard goes back one tile towards its return tile, a runner up to two but not past it: from x 4
// with a return tile at 2 they end at 3 and 2, and a runner returning to 3 stops at 3. No return
// tile (-5), or one it already stands on (4), leaves it in place, as does a door on the edge at
// 3.5.
TEST_F(ZombieTest, TheStepBackStopsAtDoorsAndRunsTwoTilesForARunner)
{
    struct Case
    {
        const char* kind;
        float returnX;
        bool door;
        const char* end;
        float speed;
    } cases[] = {
        {"guard", 2, false, "3,5", 1.6f},  {"guard", 2, true, "4,5", 1.6f},
        {"guard", -5, false, "4,5", 1.6f}, {"guard", 4, false, "4,5", 1.6f},
        {"runner", 2, false, "2,5", 4.0f}, {"runner", 3, false, "3,5", 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + " back to " + Fmt(c.returnX) + (c.door ? " door" : ""));
        stage->doorBoxList->Clear();
        if (c.door)
            Door(3.5f, 5);
        ZombieManager* z = Zombie(c.kind, 4, 5, "right");
        // Zombies from the earlier cases still exist. Taken off the turn list, they neither move
        // nor have to report.
        Only(z);
        PlayerAt(9, 0);
        z->zombieState->returnX = c.returnX;
        // Having no return tile is written as -5 in both coordinates, so y follows x here.
        z->zombieState->returnY = c.returnX == -5 ? -5 : 5;
        auto info = nabrix::New<GameActors::ConflictZombieInfo>();
        // Puts the zombie into the conflict state directly, without a second one to meet. The
        // three turns below are therefore the two held ones and the step back.
        z->SetConflict(info);
        Turn();
        Turn();
        Turn();
        EXPECT_EQ(Where(z), c.end);
        EXPECT_EQ(z->moveSpeed, c.speed);
    }
}

TEST_F(ZombieTest, AStepBackOntoThePlayerLosesTheStage)
{
    ZombieManager* z = Zombie("guard", 4, 5, "right");
    z->zombieState->returnX = 3;
    z->zombieState->returnY = 5;
    z->SetConflict(nabrix::New<GameActors::ConflictZombieInfo>());
    Turn();
    Turn();
    // The player comes onto the return tile after the two held turns, just before the step back.
    PlayerAt(3, 5);
    Turn();
    EXPECT_TRUE(stage->isDiePlayer);
    // The zombie that caught the player doesn't report; Turn ends because isDiePlayer is set.
    EXPECT_EQ(player->flagCount, 0);
}

// The boss takes one tile a turn and turns round at both ends of its route: it reaches 1,5 in the
// fourth turn and is back on 1,1 in the eighth. With a single spot it walks there, x before y, and
// then stays.
TEST_F(ZombieTest, ABossPatrolsItsRouteBackAndForth)
{
    ZombieManager* boss = Zombie("boss", 1, 1, "up", "0", "1,1|1,5");
    PlayerAt(9, 9);
    std::string path;
    for (int i = 0; i < 10; ++i)
    {
        Turn();
        path += Where(boss) + " ";
    }
    EXPECT_EQ(path, "1,2 1,3 1,4 1,5 1,4 1,3 1,2 1,1 1,2 1,3 ");

    ZombieManager* diagonal = Zombie("boss", 2, 2, "up", "0", "4,4");
    // Takes the first boss out of the turns, so that the second path is walked alone.
    Only(diagonal);
    path.clear();
    for (int i = 0; i < 5; ++i)
    {
        Turn();
        path += Where(diagonal) + " ";
    }
    EXPECT_EQ(path, "3,2 4,2 4,3 4,4 4,4 ") << "x first; a route on its own tile only looks";
}

TEST_F(ZombieTest, ABossWithoutAStepStillLooksAndReports)
{
    ZombieManager* boss = Zombie("boss", 3, 3, "up", "0", "");
    PlayerAt(3, 5);
    // Zero frames means that the report came from within Interchange, before Turn ran its first
    // frame.
    EXPECT_EQ(Turn(), 0) << "no step: the look and the report in the same frame";
    EXPECT_EQ(Where(boss), "3,3");
    EXPECT_TRUE(boss->zombieState->isTracking);
    // Seeing the player two tiles above puts the first chase target on the queue.
    EXPECT_EQ(boss->zombieState->moveTargetList->get_Count(), 1);
    EXPECT_FALSE(boss->moveTargetRenderer->get_enabled()) << "no mark shown";
}

// The first turn just sees the player two tiles ahead. In the second the boss moves two tiles,
// from 1,1 to 3,1. With the player then on 4,1, the next step already lands on it, and the stage
// is lost before a second step.
TEST_F(ZombieTest, ATrackingBossFollowsThePlayersStepsTwoAtATime)
{
    ZombieManager* boss = Zombie("boss", 1, 1, "right", "0", "1,1");
    PlayerAt(3, 1);
    Turn();
    EXPECT_TRUE(boss->zombieState->isTracking);
    EXPECT_EQ(boss->zombieState->curSpot, 0);
    PlayerAt(5, 1);
    Turn();
    EXPECT_EQ(Where(boss), "3,1") << "two steps along the track";
    PlayerAt(4, 1);
    Turn();
    EXPECT_TRUE(stage->isDiePlayer) << "caught after its first step";
}

TEST_F(ZombieTest, ATrackingBossGetsNoStepsWhileThePlayerHidesOrSlides)
{
    struct Case
    {
        bool safe, swamp, wait;
        // Queue length after the turn. The boss starts with one target, and a player who is
        // neither safe, in the swamp nor being waited for adds a second.
        int queued;
    } cases[] = {
        {false, false, false, 2}, {true, false, false, 1}, {false, true, false, 1}, {false, false, true, 1}};
    for (const Case& c : cases)
    {
        ZombieManager* boss = Zombie("boss", 1, 1, "left", "0", "1,1");
        Only(boss);
        boss->zombieState->isTracking = true;
        // Three tiles up. The two steps of this turn end at 1,3, so the target isn't reached and
        // stays on the queue, which lets the count show whether one was added.
        boss->zombieState->moveTargetList->Add(GameActors::BossSpot{1, 4});
        boss->zombieState->bossWait = c.wait;
        PlayerAt(7, 8);
        player->isSafe = c.safe;
        player->isSwamp = c.swamp;
        Turn();
        EXPECT_EQ(boss->zombieState->moveTargetList->get_Count(), c.queued) << c.safe << c.swamp << c.wait;
        EXPECT_EQ(Where(boss), "1,3") << "x first, then up";
        // The player is shared by all the cases, so its flags are cleared before the next one.
        player->isSafe = false;
        player->isSwamp = false;
    }
}

// The door stands on the edge between x 1 and x 2, across the step each boss has to take. The
// tracking boss stays on its tile and reports without a frame passing, while the patrolling one
// goes through to 2,3.
TEST_F(ZombieTest, AClosedDoorEndsATrackingBossesTurnButNotItsPatrol)
{
    ZombieManager* boss = Zombie("boss", 1, 1, "left", "0", "1,1");
    Door(1.5f, 1);
    boss->zombieState->isTracking = true;
    boss->zombieState->moveTargetList->Add(GameActors::BossSpot{4, 1});
    PlayerAt(9, 9);
    EXPECT_EQ(Turn(), 0);
    EXPECT_EQ(Where(boss), "1,1");
    // The target lies to the right, so Left shows that a blocked boss isn't turned towards the
    // step it couldn't take.
    EXPECT_EQ(boss->zombieState->_lookDir, Look::Left) << "it keeps its facing";

    ZombieManager* patrol = Zombie("boss", 1, 3, "left", "0", "3,3");
    Only(patrol);
    Door(1.5f, 3);
    Turn();
    EXPECT_EQ(Where(patrol), "2,3");
}
} // namespace ZombieTests
