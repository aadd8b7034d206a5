// The player's checks while sliding through a swamp, half a tile off the
// tile centres: which sight tile sees it and where the zombie then heads,
// a boss's chase path, bushes, and running into a zombie.
#include "Tests/Game/Stage/SightTestSupport.h"

namespace SwampSightTests
{

namespace
{
using namespace SightTests;
using GameActors::BossSpot;
using GameStage::PlayerManager;
using GameStage::SightManager;
using Type = ZombieState::EnumType;

// The numbers matter: PlayerAt casts them to the player's own direction type, and the bush offsets
// further down are indexed by them.
enum Dir
{
    L = 0,
    R = 1,
    U = 2,
    D = 3,
};

class SwampSightTest : public SightTest
{
protected:
    // The base fixture is set up first. The bushes list is created here because Bush adds to it
    // and the bush check is also called while it is empty. The stage manager is linked to the
    // player so that a test can read isDiePlayer after a collision.
    void SetUp() override
    {
        SightTest::SetUp();
        VelmoEngine::GameObject* go = Thing("Player", 0, 0);
        player = Add<PlayerManager>(go);
        player->bushes = nabrix::New<List<VelmoEngine::GameObject*>>();
        Velmo::GameObject* stageObject = MakeGameObject("StageManager", false);
        stage = AddScript<GameStage::StageManager>(*stageObject);
        player->stageMgr = stage;
        tracking = TrackingMarks(4);
        sights = GlobalSights(go, 20);
    }

    // Places the player and sets both direction fields from one number, so the two cannot disagree
    // within a case. The cast holds only while PlayerManager::EnumDirection numbers its directions
    // as Dir does.
    void PlayerAt(float x, float y, int dir)
    {
        player->get_transform()->set_position(Vector3{x, y, 0});
        player->inSwampPlayerDir = dir;
        player->direction = static_cast<PlayerManager::EnumDirection>(dir);
    }
    void Bush(float x, float y) { player->bushes->Add(Thing("Bush", x, y)); }
    // Finds the tracking mark that belongs to a zombie, or null when no group holds that zombie.
    // Tests check for null before they read the mark.
    GameStage::TrackingSight* MarkOf(ZombieManager* z)
    {
        // A group's place in the list is not the index of its mark; sightNum is, so the lookup
        // takes two steps.
        for (int i = 0; i < tracking->groups->get_Count(); ++i)
            if (tracking->groups->get_Item(i)->zombieManager.Get() == z)
                return (*tracking->trackingSights)[tracking->groups->get_Item(i)->sightNum];
        return nullptr;
    }
    // Copies a boss's path into plain pairs in list order, so one comparison checks the spots,
    // their number and their order.
    static std::vector<std::pair<float, float>> PathOf(ZombieManager* boss)
    {
        std::vector<std::pair<float, float>> out;
        auto list = boss->zombieState->moveTargetList;
        for (int i = 0; i < list->get_Count(); ++i)
            out.emplace_back(list->get_Item(i).x, list->get_Item(i).y);
        return out;
    }

    PlayerManager* player = nullptr;
    GameStage::StageManager* stage = nullptr;
    GameStage::TrackingManager* tracking = nullptr;
    GameStage::GlobalSightManager* sights = nullptr;
};

TEST_F(SwampSightTest, BushesMatchExactly)
{
    EXPECT_FALSE(player->InSwampBushCheck(1, 1)) << "no bushes";
    Bush(1, 2);
    Bush(3, 3);
    EXPECT_TRUE(player->InSwampBushCheck(3, 3));
    // Half a tile off a bush is already no match, so callers have to pass the exact spot they ask
    // about.
    EXPECT_FALSE(player->InSwampBushCheck(3, 3.5f));
    // These are the coordinates of the bush at (1, 2) swapped, which catches a check that mixes up
    // x and y.
    EXPECT_FALSE(player->InSwampBushCheck(2, 1));
}

// Runs each placement with a new zombie and compares the return value, the track point and the
// tracking flags. With the player at (3.5, 3) moving left and the zombie on the same row, the
// zombie heads for x = 3.5 - 0.5 = 3, the tile being entered. A bush on that tile, or a zombie off
// the row, makes it head for the sight tile (4, 3) instead.
TEST_F(SwampSightTest, AnOrdinaryZombieHeadsWhereThePlacementSays)
{
    struct Case
    {
        const char* what;
        Vector3 zombie;
        Vector3 tile;
        float px, py;
        int dir;
        // Puts a bush half a tile ahead of the player, on the centre of the tile being entered.
        bool bushAhead;
        bool sees;
        // The track point expected afterwards. It stays at (9, 9) when the player is not seen, and
        // also when the player is seen sliding across the line from tile to player.
        float trackX, trackY;
    };
    // The zombie starts heading for (9, 9).
    const std::vector<Case> cases = {
        {"at a tile centre", {5, 3, 0}, {4, 3, 0}, 4, 3, L, false, false, 9, 9},
        {"away to the left on its row", {5, 3, 0}, {4, 3, 0}, 3.5f, 3, L, false, true, 3, 3},
        {"away to the left, bush ahead", {5, 3, 0}, {4, 3, 0}, 3.5f, 3, L, true, true, 4, 3},
        {"away, off its row", {5, 4, 0}, {4, 3, 0}, 3.5f, 3, L, false, true, 4, 3},
        {"into the tile from the left", {5, 3, 0}, {4, 3, 0}, 3.5f, 3, R, false, true, 4, 3},
        {"into the tile from the right", {1, 3, 0}, {2, 3, 0}, 2.5f, 3, L, false, true, 2, 3},
        {"away to the right on its row", {1, 3, 0}, {2, 3, 0}, 2.5f, 3, R, false, true, 3, 3},
        {"into the tile from above", {4, 1, 0}, {4, 2, 0}, 4, 2.5f, D, false, true, 4, 2},
        {"away upward on its column", {4, 1, 0}, {4, 2, 0}, 4, 2.5f, U, false, true, 4, 3},
        {"away downward on its column", {4, 5, 0}, {4, 4, 0}, 4, 3.5f, D, false, true, 4, 3},
        {"away downward, bush ahead", {4, 5, 0}, {4, 4, 0}, 4, 3.5f, D, true, true, 4, 4},
        {"sliding across the placement", {5, 3, 0}, {4, 3, 0}, 3.5f, 3, U, false, true, 9, 9},
        {"a quarter tile off", {5, 3, 0}, {4, 3, 0}, 3.75f, 3, L, false, false, 9, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Bushes are kept on the player, so one left from an earlier case could still lie ahead in
        // this one.
        player->bushes->Clear();
        ZombieManager* zombie = Zombie(c.zombie.x, c.zombie.y);
        // No placement leads to (9, 9), so finding it afterwards proves that the check left the
        // track point alone.
        zombie->zombieState->trackX = 9;
        zombie->zombieState->trackY = 9;
        SightManager* tile = SightTile(c.tile.x, c.tile.y);
        PlayerAt(c.px, c.py, c.dir);
        if (c.bushAhead)
        {
            const Vector3 p{c.px, c.py, 0};
            // Both offset tables follow the order of Dir: left, right, up, down. Up is +0.5, so y
            // grows upward. For the player at (4, 3.5) moving down, the bush lands on (4, 3).
            const float dx[] = {-0.5f, 0.5f, 0, 0};
            const float dy[] = {0, 0, 0.5f, -0.5f};
            Bush(p.x + dx[c.dir], p.y + dy[c.dir]);
        }
        EXPECT_EQ(player->InSwampSightCheck(tile, zombie->get_gameObject()), c.sees);
        // Holds in the unseen cases too: the check stores the zombie it was given whatever the
        // answer.
        EXPECT_EQ(player->tempZombieManager.Get(), zombie);
        EXPECT_EQ(zombie->zombieState->trackX, c.trackX);
        EXPECT_EQ(zombie->zombieState->trackY, c.trackY);
        EXPECT_EQ(zombie->zombieState->isTracking, c.sees);
        EXPECT_EQ(zombie->isEarlyTracking, c.sees);
        EXPECT_EQ(zombie->eyeGameObject->get_activeSelf(), c.sees);
        if (c.sees)
        {
            ASSERT_NE(MarkOf(zombie), nullptr);
            // The mark stands on the track point, with a depth taken from its row: for y = 3 that
            // is 10 * 3 + 7 = 37. In the sliding-across case it stands on the untouched point, at
            // (9, 9, 97).
            EXPECT_EQ(At(MarkOf(zombie)), (Vector3{c.trackX, c.trackY, 10 * c.trackY + 7}));
            // Turns this zombie's mark off before the next case. Eleven of the cases end in a
            // sighting, while SetUp asks for 4 marks.
            tracking->SetTrackingSight(zombie, false);
        }
    }
}

// Uses the placement that the table above expects to be seen, so the disabled box is the only
// reason for the refusal.
TEST_F(SwampSightTest, ABlockedTileNeverSees)
{
    ZombieManager* zombie = Zombie(5, 3);
    SightManager* tile = SightTile(4, 3);
    tile->box->set_enabled(false);
    PlayerAt(3.5f, 3, L);
    EXPECT_FALSE(player->InSwampSightCheck(tile, zombie->get_gameObject()));
    EXPECT_FALSE(zombie->zombieState->isTracking);
    // No group means that no mark was taken for the zombie.
    EXPECT_EQ(tracking->groups->get_Count(), 0);

    ZombieManager* boss = Zombie(5, 3, Type::Boss);
    EXPECT_FALSE(player->InSwampBossSightCheck(tile, boss));
}

// How near is near enough depends on the kind. Measured from the player, the runner is 2.5 tiles
// away and its mark flashes, while a guard 1.5 tiles away gets a steady one. The guard at (3, 4),
// half a tile across and one up, is close enough.
TEST_F(SwampSightTest, TheMarkFlashesForAZombieCloseEnoughForItsKind)
{
    struct Case
    {
        const char* what;
        Type type;
        float x, y;
        bool flashes;
    };
    // The player at (2.5, 3) slides left, half a tile beside a tile at (3, 3).
    for (const Case& c : {Case{"runner three tiles off", Type::Run, 5, 3, true},
                          Case{"guard a tile and a half off", Type::Patrol, 4, 3, false},
                          Case{"guard diagonally near", Type::Patrol, 3, 4, true},
                          Case{"watcher next to it", Type::Hold, 3, 3, true}})
    {
        SCOPED_TRACE(c.what);
        ZombieManager* zombie = Zombie(c.x, c.y, c.type);
        PlayerAt(2.5f, 3, L);
        // A sighting is required first, since an unseen player would leave no mark to examine.
        ASSERT_TRUE(player->InSwampSightCheck(SightTile(3, 3), zombie->get_gameObject()));
        ASSERT_NE(MarkOf(zombie), nullptr);
        EXPECT_EQ(MarkOf(zombie)->isFlashing, c.flashes);
        tracking->SetTrackingSight(zombie, false);
    }
}

// The sound count is compared after each step, so it tells whether a sighting added a new alert or
// only continued a chase.
TEST_F(SwampSightTest, OnlyAZombieNotYetTrackingShowsItsGlobalSight)
{
    PlayerAt(3.5f, 3, L);
    ZombieManager* fresh = Zombie(5, 3);
    ASSERT_TRUE(player->InSwampSightCheck(SightTile(4, 3), fresh->get_gameObject()));
    EXPECT_TRUE(fresh->isShowGlobalSight);
    EXPECT_EQ(sights->zombieLocateSoundCount, 1);

    // From here on the name tracking means this zombie and hides the fixture's tracking manager.
    ZombieManager* tracking = Zombie(5, 3);
    tracking->zombieState->isTracking = true;
    ASSERT_TRUE(player->InSwampSightCheck(SightTile(4, 3), tracking->get_gameObject()));
    EXPECT_FALSE(tracking->isShowGlobalSight);
    // The count stays at 1: a zombie that is already tracking still sees the player but adds no
    // second sound.
    EXPECT_EQ(sights->zombieLocateSoundCount, 1);

    // The exclamation mark follows the debug panel's switch.
    debug->zombieEye = false;
    ZombieManager* unmarked = Zombie(5, 3);
    // The switch hides only the exclamation mark; the sighting itself still succeeds.
    ASSERT_TRUE(player->InSwampSightCheck(SightTile(4, 3), unmarked->get_gameObject()));
    EXPECT_FALSE(unmarked->eyeGameObject->get_activeSelf());
}

// Moving into the tile replaces the whole path with (4, 3), even during a chase. Moving away
// during a chase appends (3, 3), half a tile ahead of 3.5, unless the path already ends there.
// Without a chase, moving away builds both spots, or just the tile if a bush is ahead. A bush
// during a chase gives no sighting and leaves the path as it was.
TEST_F(SwampSightTest, ABossBuildsItsChasePath)
{
    using Path = std::vector<std::pair<float, float>>;
    struct Case
    {
        const char* what;
        float px;
        int dir;
        // Whether the boss is already chasing when the check runs; this changes how a player
        // moving away is handled.
        bool tracking;
        Path before;
        bool bushAhead;
        bool sees;
        Path after;
    };
    // The boss at (6, 3) sees through its tile at (4, 3); the player is half
    // a tile left of it at (3.5, 3), or at the tile's centre.
    const std::vector<Case> cases = {
        {"into the tile, already chasing", 3.5f, R, true, {{7, 7}, {8, 8}}, false, true, {{4, 3}}},
        {"into the tile, not chasing", 3.5f, R, false, {}, false, true, {{4, 3}}},
        {"away, chasing, path ends there", 3.5f, L, true, {{4, 3}, {3, 3}}, false, true, {{4, 3}, {3, 3}}},
        {"away, chasing, a new spot", 3.5f, L, true, {{5, 3}}, false, true, {{5, 3}, {3, 3}}},
        {"away, chasing, bush ahead", 3.5f, L, true, {{5, 3}}, true, false, {{5, 3}}},
        {"away, not chasing", 3.5f, L, false, {}, false, true, {{4, 3}, {3, 3}}},
        {"away, not chasing, bush ahead", 3.5f, L, false, {}, true, true, {{4, 3}}},
        {"across the placement", 3.5f, U, false, {{5, 3}}, false, false, {{5, 3}}},
        {"at the tile centre", 4, L, false, {{5, 3}}, false, false, {{5, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        player->bushes->Clear();
        // The cases with a bush all move left from (3.5, 3), so the spot ahead is (3, 3).
        if (c.bushAhead)
            Bush(3, 3);
        ZombieManager* boss = Zombie(6, 3, Type::Boss);
        boss->zombieState->isTracking = c.tracking;
        // Starts past the first spot, so that a restarted path shows as a return to 0.
        boss->zombieState->curSpot = 1;
        boss->zombieState->trackX = 9;
        for (const auto& [x, y] : c.before)
            boss->zombieState->moveTargetList->Add(BossSpot{x, y});
        PlayerAt(c.px, 3, c.dir);
        EXPECT_EQ(player->InSwampBossSightCheck(SightTile(4, 3), boss), c.sees);
        EXPECT_EQ(PathOf(boss), c.after);
        EXPECT_EQ(boss->zombieState->trackX, 9.0f) << "a boss keeps its track point";
        EXPECT_FALSE(boss->eyeGameObject->get_activeSelf()) << "and shows no exclamation mark";
        // A sighting starts the path afresh except when a chasing boss sees the player move away,
        // which only extends it. The player is never right of the tile here, so L means away.
        // Moving into the tile counts as a start even during a chase.
        const bool started = c.sees && !(c.tracking && c.dir == L);
        EXPECT_EQ(boss->zombieState->curSpot, started ? 0 : 1);
        EXPECT_EQ(boss->isEarlyTracking, started);
        EXPECT_EQ(boss->isShowGlobalSight, started);
        if (started)
        {
            ASSERT_NE(MarkOf(boss), nullptr);
            // The mark stands on the sight tile, even when the path goes on to (3, 3).
            EXPECT_EQ(At(MarkOf(boss)), (Vector3{4, 3, 37}));
            EXPECT_FALSE(MarkOf(boss)->isFlashing);
            tracking->SetTrackingSight(boss, false);
        }
    }
}

// Only a zombie exactly half a tile ahead in the direction of movement catches the player. From
// (3, 3) moving right that is (3.5, 3); the same zombie is harmless while the player moves up, and
// so is one a whole tile ahead at (4, 3).
TEST_F(SwampSightTest, RunningIntoAZombieHalfATileAheadLosesTheStage)
{
    struct Case
    {
        const char* what;
        float zx, zy;
        int dir;
        // The stunned and in-conflict cases reuse the placement of the first row, which is caught,
        // so the flag alone makes the difference.
        bool stunned;
        bool conflict;
        bool caught;
    };
    // The player at (3, 3).
    const std::vector<Case> cases = {
        {"right", 3.5f, 3, R, false, false, true},
        {"left", 2.5f, 3, L, false, false, true},
        {"up", 3, 3.5f, U, false, false, true},
        {"down", 3, 2.5f, D, false, false, true},
        {"to the right while moving up", 3.5f, 3, U, false, false, false},
        {"behind the player", 2.5f, 3, R, false, false, false},
        {"a whole tile ahead", 4, 3, R, false, false, false},
        {"stunned", 3.5f, 3, R, true, false, false},
        {"in conflict", 3.5f, 3, R, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A caught case leaves this set, so it is cleared before the next one.
        stage->isDiePlayer = false;
        ZombieManager* zombie = Zombie(c.zx, c.zy);
        zombie->zombieState->isSturn = c.stunned;
        zombie->zombieState->isConflict = c.conflict;
        PlayerAt(3, 3, c.dir);
        EXPECT_EQ(player->InSwampAttackCheck(zombie), c.caught);
        EXPECT_EQ(stage->isDiePlayer, c.caught);
    }
}
} // namespace
} // namespace SwampSightTests
