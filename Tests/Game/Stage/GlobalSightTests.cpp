// The global sight line from a zombie to the player, its pool handed out
// per turn, the tracking marks with their pulse, and the weapon-reach tile.
#include "Tests/Game/Stage/SightTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace GlobalSightTests
{

namespace
{
using namespace SightTests;
using GameStage::GlobalSight;
using GameStage::GlobalSightManager;
using GameStage::PlayerDirection;
using GameStage::TrackingManager;
using GameStage::TrackingSight;
using GameStage::WeaponSightState;

// Places the player at the origin before a test. A test that moves it has to call PlayerAt before
// SetGlobalSight, since the line is laid out from the positions at that call.
class GlobalSightTest : public SightTest
{
protected:
    void SetUp() override
    {
        SightTest::SetUp();
        player = Thing("Player", 0, 0);
    }
    void PlayerAt(float x, float y) { player->get_transform()->set_position(Vector3{x, y, 0}); }
    // Looks at the mesh's enabled flag, because a hidden tile stays in the pool and keeps its
    // position.
    static bool Shown(GlobalSight* s) { return s->mesh->get_enabled(); }

    VelmoEngine::GameObject* player = nullptr;
};

// The direction compares the exact positions, x before y, while the distance subtracts
// whole-number parts. From x 3 to 2.5 is Left with 3 - 2 = 1, but from 3 to 3.5 is Right with 3 -
// 3 = 0. Equal positions fall through to Down with distance 0.
TEST_F(GlobalSightTest, DirectionAndDistanceFromWholeNumberParts)
{
    GlobalSightManager* sights = GlobalSights(player, 1);
    struct Case
    {
        Vector3 zombie;
        Vector3 player;
        PlayerDirection dir;
        int distance;
    };
    const std::vector<Case> cases = {
        {{5, 2, 0}, {2, 2, 0}, PlayerDirection::Left, 3},
        {{2, 7, 0}, {2, 3, 0}, PlayerDirection::Down, 4},
        {{2, 3, 0}, {2, 7, 0}, PlayerDirection::Up, 4},
        {{1, 3, 0}, {4, 3, 0}, PlayerDirection::Right, 3},
        {{3, 5, 0}, {2.5f, 2, 0}, PlayerDirection::Left, 1},  // x first, although off the row
        {{3, 4, 0}, {3.5f, 4, 0}, PlayerDirection::Right, 0}, // half a tile away: nothing between
        {{2, 2, 0}, {2, 2, 0}, PlayerDirection::Down, 0},
    };
    for (const Case& c : cases)
    {
        PlayerAt(c.player.x, c.player.y);
        EXPECT_EQ(sights->GetDirection(c.zombie), c.dir) << c.zombie.x << "," << c.zombie.y;
        EXPECT_EQ(sights->GetDistance(c.zombie, c.dir), c.distance) << c.zombie.x << "," << c.zombie.y;
    }
}

// The line starts one tile from the zombie and ends on the player's tile. From (5, 2) to (2, 2) it
// covers x 4, 3 and 2. Depth follows the row as 10 * y + 2, so row 2 gives 22 and row 6 gives 62.
// Vertical lines are turned by 90 degrees.
TEST_F(GlobalSightTest, ALineOfTilesFlashesFromTheZombieToThePlayer)
{
    struct Case
    {
        Vector3 zombie;
        Vector3 player;
        std::vector<Vector3> tiles;
        float angle;
    };
    const std::vector<Case> cases = {
        {{5, 2, 0}, {2, 2, 0}, {{4, 2, 22}, {3, 2, 22}, {2, 2, 22}}, 0},
        {{2, 7, 0}, {2, 3, 0}, {{2, 6, 62}, {2, 5, 52}, {2, 4, 42}, {2, 3, 32}}, 90},
    };
    for (const Case& c : cases)
    {
        PlayerAt(c.player.x, c.player.y);
        GlobalSightManager* sights = GlobalSights(player, 5);
        ZombieManager* zombie = Zombie(c.zombie.x, c.zombie.y);
        sights->SetGlobalSight(zombie);
        EXPECT_TRUE(zombie->isShowGlobalSight);
        EXPECT_EQ(sights->zombieLocateSoundCount, 1);
        // useIndex is the index of the last tile handed out, not a count: three tiles leave it at
        // 2.
        EXPECT_EQ(sights->useIndex, static_cast<int>(c.tiles.size()) - 1);
        for (size_t k = 0; k < c.tiles.size(); ++k)
        {
            GlobalSight* tile = (*sights->globalSights)[k];
            EXPECT_EQ(At(tile), c.tiles[k]) << k;
            EXPECT_NEAR(tile->get_transform()->get_eulerAngles().z, c.angle, 1e-3f);
            // No frame has run since the call, so the tiles are placed and turned but still
            // invisible.
            EXPECT_FALSE(Shown(tile)) << "shown after 0.1 s";
        }
        // The longer line takes four tiles, so index 4 is unused in both cases.
        EXPECT_EQ(At((*sights->globalSights)[4]), (Vector3{0, 0, 0})) << "the rest of the pool stays";
        sights->useIndex = -1;
        sights->zombieLocateSoundCount = 0;
    }
}

TEST_F(GlobalSightTest, TheTileOnThePlayerStaysLongest)
{
    PlayerAt(2, 2);
    GlobalSightManager* sights = GlobalSights(player, 3);
    sights->SetGlobalSight(Zombie(5, 2));
    auto tile = [&](int k) { return (*sights->globalSights)[k]; };
    // Tile k shows 0.1 s after the call, waits k / 10 s and fades in six
    // steps of 0.07 s: gone about 0.52 + k / 10 s after the call.
    double shownAt[3] = {-1, -1, -1};
    // -1 means not seen yet. It keeps the first frame of a change from being overwritten by later
    // ones, and because tiles start hidden, a hide counts only once the tile has been shown.
    double hiddenAt[3] = {-1, -1, -1};
    // A hundred frames of 0.01 s cover one second, enough for the last tile to disappear. Times
    // are therefore known to a frame at best, which is why the checks below allow a margin.
    for (int frame = 1; frame <= 100; ++frame)
    {
        RunFrame(0.01);
        for (int k = 0; k < 3; ++k)
        {
            if (Shown(tile(k)) && shownAt[k] < 0)
                shownAt[k] = frame * 0.01;
            if (!Shown(tile(k)) && shownAt[k] >= 0 && hiddenAt[k] < 0)
                hiddenAt[k] = frame * 0.01;
        }
    }
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(shownAt[k], 0.1, 0.025) << k;
        EXPECT_NEAR(hiddenAt[k], 0.62 + 0.1 * k, 0.045) << k;
        EXPECT_EQ(tile(k)->flashCount, 0.5f);
    }
    // The gaps between neighbours are checked as well, since they show the stagger of 0.1 s apart
    // from any delay the tiles share.
    EXPECT_NEAR(hiddenAt[1] - hiddenAt[0], 0.1, 0.025);
    EXPECT_NEAR(hiddenAt[2] - hiddenAt[1], 0.1, 0.025);
    // Repeats the fade's float subtraction so that the comparison can be exact. Five steps from
    // 0.5 leave a tiny remainder above zero instead of 0, so a sixth follows and the last value is
    // close to -0.1.
    float last = 0.5f;
    while (last > 0.0f)
        last -= 0.1f;
    EXPECT_EQ(Alpha(tile(2)->mesh), last) << "the last alpha written";
}

// The first zombie's two tiles take indices 0 and 1, the second's take 2 and 3, which uses up the
// pool of four. The repeated call for the first zombie must not take tiles, or the second would
// find none left.
TEST_F(GlobalSightTest, ThePoolIsHandedOutInOrderAndStartsAgainEachTurn)
{
    PlayerAt(2, 2);
    GlobalSightManager* sights = GlobalSights(player, 4);
    ZombieManager* first = Zombie(4, 2);
    ZombieManager* second = Zombie(2, 4);
    sights->SetGlobalSight(first);
    sights->SetGlobalSight(first);
    EXPECT_EQ(sights->zombieLocateSoundCount, 1) << "a second call for the same zombie does nothing";
    EXPECT_EQ(sights->useIndex, 1);
    sights->SetGlobalSight(second);
    EXPECT_EQ(sights->useIndex, 3);
    EXPECT_EQ(At((*sights->globalSights)[2]), (Vector3{2, 3, 32}));
    EXPECT_EQ(At((*sights->globalSights)[3]), (Vector3{2, 2, 22}));

    // A zombie half a tile off shows nothing but counts as shown.
    ZombieManager* near = Zombie(2, 2);
    PlayerAt(2.5f, 2);
    // The distance is 2 - 2 = 0, so no tile is needed and the used-up pool does not matter. The
    // zombie is still marked and counted, which keeps later calls from trying it again.
    sights->SetGlobalSight(near);
    EXPECT_TRUE(near->isShowGlobalSight);
    EXPECT_EQ(sights->zombieLocateSoundCount, 3);
    EXPECT_EQ(sights->useIndex, 3);

    // The next turn starts at the first entry again.
    sights->useIndex = -1;
    first->isShowGlobalSight = false;
    PlayerAt(2, 2);
    first->get_transform()->set_position(Vector3{2, 1, 0});
    sights->SetGlobalSight(first);
    EXPECT_EQ(sights->useIndex, 0);
    EXPECT_EQ(At((*sights->globalSights)[0]), (Vector3{2, 2, 22}));
}

// The first line takes two of three tiles. The second would need (0, 4), (0, 3) and (0, 2), and
// the one tile left goes to (0, 4), the place nearest the zombie. The zombie counts as shown all
// the same.
TEST_F(GlobalSightTest, ALineLongerThanTheRestOfThePoolStopsAtItsEnd)
{
    PlayerAt(0, 2);
    GlobalSightManager* sights = GlobalSights(player, 3);
    sights->SetGlobalSight(Zombie(2, 2));
    // Capturing starts after the first line, so the message found must come from the second.
    LogCapture log;
    ZombieManager* far = Zombie(0, 5);
    sights->SetGlobalSight(far); // three tiles, one left in the pool
    EXPECT_TRUE(log.Contains("global sight pool of 3 tiles is used up")) << log.Text();
    EXPECT_EQ(At((*sights->globalSights)[2]), (Vector3{0, 4, 42}));
    EXPECT_TRUE(far->isShowGlobalSight);
    EXPECT_EQ(sights->zombieLocateSoundCount, 2);
    // 0.2 s is past the delay of 0.1 s before a tile shows, so the shortened line still flashes.
    RunFrames(10, 0.02);
    EXPECT_TRUE(Shown((*sights->globalSights)[2]));
}

// Adds nothing to SightTest; it gives the tracking tests a suite name of their own.
class TrackingTest : public SightTest
{
};

// A mark's depth is 10 * y + 7, so row 5 gives 57 and row 7 gives 77, in front of or behind other
// things by row like the sight tiles. With two marks for three zombies, the third has to wait
// until one is released.
TEST_F(TrackingTest, EachZombieHoldsOneMarkUntilItIsReleased)
{
    TrackingManager* tracking = TrackingMarks(2);
    TrackingSight* mark0 = (*tracking->trackingSights)[0];
    TrackingSight* mark1 = (*tracking->trackingSights)[1];
    ZombieManager* a = Zombie(1, 1);
    ZombieManager* b = Zombie(2, 2);
    ZombieManager* c = Zombie(3, 3);

    tracking->SetTrackingSight(a, true, 4, 5);
    tracking->SetTrackingSight(b, true, 6, 7);
    EXPECT_EQ(At(mark0), (Vector3{4, 5, 57}));
    EXPECT_EQ(At(mark1), (Vector3{6, 7, 77}));
    tracking->SetTrackingSight(a, true, 4, 6);
    EXPECT_EQ(At(mark0), (Vector3{4, 6, 67})) << "the same mark moves";
    EXPECT_EQ(tracking->groups->get_Count(), 2);

    // Nothing is queued for the refused zombie: it gets a mark later because it asks again after
    // the release.
    tracking->SetTrackingSight(c, true, 8, 8);
    EXPECT_EQ(tracking->groups->get_Count(), 2) << "a full pool gives no mark";

    tracking->SetTrackingSight(a, false);
    EXPECT_FALSE(mark0->isUse);
    EXPECT_EQ(At(mark0), (Vector3{-10, -10, 0})) << "parked at the service";
    tracking->SetTrackingSight(c, true, 8, 8);
    EXPECT_TRUE(mark0->isUse);
    EXPECT_EQ(At(mark0), (Vector3{8, 8, 87})) << "the freed mark goes to the next zombie";
    // Releasing the first zombie removed its entry and moved the second to index 0, so the new
    // holder is appended at index 1.
    EXPECT_EQ(tracking->groups->get_Item(1)->zombieManager.Get(), c);

    // A mark placed during the swamp slide keeps its place; a zombie
    // without one still gets it.
    ZombieManager* early = Zombie(4, 4);
    tracking->SetTrackingSight(b, false);
    // With the flag set, the call reserves the mark but skips the placing. The mark is in use and
    // yet still at its parking position.
    early->isEarlyTracking = true;
    tracking->SetTrackingSight(early, true, 1, 2);
    EXPECT_TRUE(mark1->isUse);
    EXPECT_EQ(At(mark1), (Vector3{-10, -10, 0}));
    // Placed at (1, 1) before the flag is set. The next call, to (3, 3), then leaves it where it
    // is.
    tracking->SetTrackingSight(c, true, 1, 1);
    c->isEarlyTracking = true;
    tracking->SetTrackingSight(c, true, 3, 3);
    EXPECT_EQ(At(mark0), (Vector3{1, 1, 17}));
}

// A flashing call works as a switch for a zombie that already holds a mark: the first starts the
// pulse, the second ends it, and the third starts it again. The mark stays held throughout, until
// the call with false.
TEST_F(TrackingTest, APulseSwingsWhileHeldAndFlashingAndStopsOnASecondFlash)
{
    TrackingManager* tracking = TrackingMarks(1);
    TrackingSight* mark = (*tracking->trackingSights)[0];
    ZombieManager* zombie = Zombie(1, 1);
    tracking->SetTrackingSight(zombie, true, true, 2, 2);
    EXPECT_TRUE(mark->isFlashing);
    auto alpha = [&] { return mark->spriteRenderer->get_color().a; };
    // Read before a frame runs: the pulse takes its first step of 0.1 within the call itself.
    EXPECT_NEAR(alpha(), 0.9f, 1e-6f) << "starts downward from 1";
    // The starting values are the opposite ends of the range, so the first sample replaces them
    // and the results come from the pulse alone. Forty frames of 0.05 s give it two seconds to
    // swing both ways.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 40; ++i)
    {
        RunFrame(0.05);
        lowest = std::min(lowest, alpha());
        highest = std::max(highest, alpha());
    }
    EXPECT_LT(lowest, 0.1f);
    EXPECT_GT(highest, 0.9f);

    tracking->SetTrackingSight(zombie, true, true, 2, 2);
    EXPECT_FALSE(mark->isFlashing) << "a second flashing call stops the pulse";
    // The pulse ends in a later frame rather than in the call, so the colour is read after a few
    // frames. It must be back at full white, or a steady mark would keep a half-faded look.
    RunFrames(3, 0.05);
    const VelmoEngine::Color full = mark->spriteRenderer->get_color();
    EXPECT_TRUE(full.r == 1 && full.g == 1 && full.b == 1 && full.a == 1);
    EXPECT_FALSE(mark->upAndDown);

    // Releasing a pulsing mark stops its pulse too.
    tracking->SetTrackingSight(zombie, true, true, 2, 2);
    RunFrames(2, 0.05);
    // The released mark returns to the pool, where a leftover pulse would go on fading it for its
    // next holder.
    tracking->SetTrackingSight(zombie, false);
    RunFrames(3, 0.05);
    EXPECT_EQ(alpha(), 1.0f);
    // A steady mark starts no pulse.
    tracking->SetTrackingSight(zombie, true, false, 2, 2);
    RunFrames(3, 0.05);
    EXPECT_EQ(alpha(), 1.0f);
}

class WeaponSightTest : public SightTest
{
};

// Writing ShadowValue adds to the sum instead of replacing it, so 1 and 1 hide the tile just as a
// single 2 does, while one 1 leaves it visible. The case 2 and 2 passes through 2 and stays
// hidden. Mesh and collider switch together, so a hidden tile cannot be hit either.
TEST_F(WeaponSightTest, ShadowSumsHideTheReachTileAtExactlyTwo)
{
    struct Case
    {
        std::vector<int> writes;
        bool shown;
    };
    for (const Case& c : {Case{{2}, false}, Case{{1, 1}, false}, Case{{1}, true}, Case{{2, 2}, false}})
    {
        WeaponSightState* tile = Add<WeaponSightState>(Quad("Reach", 1, 1));
        for (int v : c.writes)
            tile->set_ShadowValue(v);
        EXPECT_EQ(tile->meshRenderer->get_enabled(), c.shown);
        EXPECT_EQ(tile->boxCollider->get_enabled(), c.shown);
        // Called for visible and hidden tiles alike: the sum returns to 0 and both parts are on,
        // whatever came before.
        tile->ResetShadow();
        EXPECT_EQ(tile->get_ShadowValue(), 0);
        EXPECT_TRUE(tile->meshRenderer->get_enabled());
        EXPECT_TRUE(tile->boxCollider->get_enabled());
    }
}

// A zombie on the tile hides it by adding 2 when the player lies on the side it faces. Facing Left
// from x 3 with the player at x 2 hides the tile; facing Left from x 1 does not. Facing Down from
// (5, 3) compares y alone, 2 against 3, so the three columns between them do not matter.
TEST_F(WeaponSightTest, AZombieFacingThePlayerOnTheTileHidesIt)
{
    VelmoEngine::GameObject* player = Thing("Player", 2, 2);
    using Look = ZombieState::EnumLookDirection;
    struct Case
    {
        Look look;
        float x, y;
        bool hides;
    };
    for (const Case& c :
         {Case{Look::Left, 3, 2, true}, Case{Look::Right, 1, 2, true}, Case{Look::Up, 2, 1, true},
          Case{Look::Down, 2, 3, true}, Case{Look::Left, 1, 2, false},
          Case{Look::Down, 5, 3, true}}) // only the facing's axis counts
    {
        WeaponSightState* tile = Add<WeaponSightState>(Quad("Reach", c.x, c.y));
        tile->player = player;
        ZombieManager* zombie = Zombie(c.x, c.y);
        zombie->zombieState->_lookDir = c.look;
        auto zombies = nabrix::New<List<VelmoEngine::GameObject*>>();
        // Stands first in the list and on another tile, so the search has to go on past an entry
        // that does not match.
        zombies->Add(Thing("Elsewhere", 9, 9));
        zombies->Add(zombie->get_gameObject());
        tile->CheckZombieFront(zombies);
        EXPECT_EQ(tile->shadow, c.hides ? 2 : 0) << static_cast<int>(c.look) << " at " << c.x << "," << c.y;
    }

    // A second tile without a player or zombies tests obstacles by themselves.
    WeaponSightState* tile = Add<WeaponSightState>(Quad("Reach", 4, 4));
    auto obstacles = nabrix::New<List<VelmoEngine::GameObject*>>();
    // Half a tile off is not on the tile: the positions are not rounded before they are compared.
    obstacles->Add(Thing("Rock", 4, 4.5f));
    tile->CheckSight(obstacles);
    EXPECT_EQ(tile->shadow, 0);
    obstacles->Add(Thing("Rock", 4, 4));
    // The list now holds both rocks. The sum of exactly 2 shows that the matching one counted once
    // and the other not at all.
    tile->CheckSight(obstacles);
    EXPECT_EQ(tile->shadow, 2);
    EXPECT_FALSE(tile->meshRenderer->get_enabled());
}
} // namespace
} // namespace GlobalSightTests
