// A zombie's sight tiles: obstacles switching a tile off, the turns between
// facings, tile depth, the tracking flash and the prototype tile's shadow
// count and debug display.
#include "Tests/Game/Stage/SightTestSupport.h"

namespace SightTileTests
{

namespace
{
using namespace SightTests;
using GameStage::SightManager;
using GameStage::SightMgr;
using GameStage::SightState;
using Look = ZombieState::EnumLookDirection;

class SightTileTest : public SightTest
{
protected:
    // Runs frames of 0.02 s until `seconds` of game time have passed.
    void Wait(double seconds) { RunFrames(static_cast<int>(seconds / 0.02 + 0.5), 0.02); }
};

TEST_F(SightTileTest, AnObstacleSwitchesOnlyTheBoxOfTheTileItStandsOn)
{
    struct Case
    {
        const char* what;
        bool boxBefore;
        std::vector<std::tuple<float, float, bool>> obstacles; // x, y, enabled
        bool boxAfter;
    };
    // The tile stands at (2, 3), and an obstacle counts when its collider is on and its place is
    // the same. Half a tile off, as at (2.5, 3), is already elsewhere. The last case shows that
    // the check never switches a box back on.
    const std::vector<Case> cases = {
        {"empty list", true, {}, true},
        {"disabled collider on the tile", true, {{2, 3, false}}, true},
        {"enabled collider on the tile", true, {{5, 5, true}, {2, 3, true}}, false},
        {"half a tile off in x", true, {{2.5f, 3, true}}, true},
        {"half a tile off in y", true, {{2, 3.5f, true}}, true},
        {"box already off stays off", false, {{5, 5, true}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a tile of its own at the same place. The earlier tiles stay in the scene
        // but are not in the list, so they play no part.
        SightManager* tile = SightTile(2, 3);
        tile->box->set_enabled(c.boxBefore);
        tile->mesh->set_enabled(true);
        auto list = nabrix::New<List<VelmoEngine::BoxCollider2D*>>();
        for (const auto& [x, y, enabled] : c.obstacles)
            list->Add(ObstacleBox(x, y, enabled));
        tile->CheckObstacle(list);
        EXPECT_EQ(tile->box->get_enabled(), c.boxAfter);
        EXPECT_TRUE(tile->mesh->get_enabled()) << "the drawing is left as it was";
    }
    EXPECT_EQ(Raised([&] { SightTile(0, 0)->CheckObstacle(nullptr); }), "NullReferenceException");
}

TEST_F(SightTileTest, TurnsMoveAnOffsetBetweenFacings)
{
    // The turns work on offsets alone, so one component on an otherwise bare object serves the
    // whole test.
    SightMgr* turns = Add<SightMgr>(Thing("Zombie", 0, 0));
    using Turn = nabrix::ArrayOf<float>* (SightMgr::*)(float, float);
    struct Case
    {
        const char* name;
        Turn turn;
        float x, y;
    };
    // From (1, 2): half turns give (-1, -2), clockwise (2, -1), counter-clockwise (-2, 1).
    const std::vector<Case> cases = {
        {"LeftToRight", &SightMgr::LeftToRight, -1, -2}, {"RightToLeft", &SightMgr::RightToLeft, -1, -2},
        {"UpToDown", &SightMgr::UpToDown, -1, -2},       {"DownToUp", &SightMgr::DownToUp, -1, -2},
        {"LeftToUp", &SightMgr::LeftToUp, 2, -1},        {"RightToDown", &SightMgr::RightToDown, 2, -1},
        {"UpToRight", &SightMgr::UpToRight, 2, -1},      {"DownToLeft", &SightMgr::DownToLeft, 2, -1},
        {"LeftToDown", &SightMgr::LeftToDown, -2, 1},    {"RightToUp", &SightMgr::RightToUp, -2, 1},
        {"UpToLeft", &SightMgr::UpToLeft, -2, 1},        {"DownToRight", &SightMgr::DownToRight, -2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        nabrix::ArrayOf<float>* result = (turns->*c.turn)(1, 2);
        // The result is the component's own array and not a copy, so a caller must read both
        // numbers before it asks for the next turn.
        EXPECT_EQ(result, turns->targetPosition.Get()) << "the shared buffer is returned";
        EXPECT_EQ((*result)[0], c.x);
        EXPECT_EQ((*result)[1], c.y);
    }

    // The tile in front of a zombie facing down.
    auto front = [&](Turn turn)
    {
        // Both numbers are copied out of the shared buffer at once, so the pairs compared below
        // cannot be overwritten by the next call.
        nabrix::ArrayOf<float>* r = (turns->*turn)(0, -1);
        return std::make_pair((*r)[0], (*r)[1]);
    };
    EXPECT_EQ(front(&SightMgr::DownToLeft), std::make_pair(-1.0f, 0.0f));
    EXPECT_EQ(front(&SightMgr::DownToRight), std::make_pair(1.0f, 0.0f));
    EXPECT_EQ(front(&SightMgr::DownToUp), std::make_pair(0.0f, 1.0f));

    // Two turns in sequence come back; a second call overwrites the first.
    nabrix::ArrayOf<float>* first = turns->LeftToUp(3, -1);
    // The two numbers are passed by value, so the second turn can write into the buffer it was fed
    // from: (3, -1) becomes (-1, -3) and then (3, -1) again.
    nabrix::ArrayOf<float>* back = turns->UpToLeft((*first)[0], (*first)[1]);
    EXPECT_EQ((*back)[0], 3.0f);
    EXPECT_EQ((*back)[1], -1.0f);
    nabrix::ArrayOf<float>* a = turns->LeftToRight(1, 1);
    // The pointer kept from the first call now reads the second result: (5, 0) turned
    // counter-clockwise is (0, 5), and the (-1, -1) of the first turn is gone.
    turns->RightToUp(5, 0);
    EXPECT_EQ((*a)[0], 0.0f);
    EXPECT_EQ((*a)[1], 5.0f);

    // The one-call form, for every pair of facings, is the operation named
    // after the two (the same facing keeps the offset), into the same
    // buffer.
    const Look looks[] = {Look::Left, Look::Right, Look::Up, Look::Down};
    const char* names[] = {"Left", "Right", "Up", "Down"};
    for (Look from : looks)
        for (Look to : looks)
        {
            const std::string name = std::string(names[(int)from]) + "To" + names[(int)to];
            SCOPED_TRACE(name);
            // The start values are the answer for equal facings. A name such as "LeftToLeft"
            // matches no case, so (1, 2) stays expected; for the other twelve pairs the loop puts
            // in the numbers of the operation with that name.
            float x = 1, y = 2;
            for (const Case& c : cases)
                if (name == c.name)
                    x = c.x, y = c.y;
            nabrix::ArrayOf<float>* result = turns->Turn(from, to, 1, 2);
            EXPECT_EQ(result, turns->targetPosition.Get());
            EXPECT_EQ((*result)[0], x);
            EXPECT_EQ((*result)[1], y);
        }
}

TEST_F(SightTileTest, DepthFollowsTheFacingAndTheTileOrder)
{
    SightMgr* turns = Add<SightMgr>(Thing("Zombie", 0, 0));
    // The expected depths fit ten per tile of distance plus 2, added when facing up and taken away
    // when facing down: 3 * 10 + 2 = 32 and -3 * 10 + 2 = -28. Sideways the tile order does not
    // count, so 2 remains.
    EXPECT_EQ(turns->SetZ(Look::Up, 3), 32.0f);
    EXPECT_EQ(turns->SetZ(Look::Down, 3), -28.0f);
    EXPECT_EQ(turns->SetZ(Look::Left, 3), 2.0f);
    EXPECT_EQ(turns->SetZ(Look::Right, 0), 2.0f);

    // The prototype tile's rotation for each facing.
    VelmoEngine::GameObject* go = Quad("Sight", 0, 0);
    SightState* tile = Add<SightState>(go);
    turns->ToUp(tile);
    // The rotation is compared with a tolerance because the angle is worked out from the stored
    // rotation. Up and down share 90 degrees and left and right share 0, and the calls alternate
    // so that each one has to change the angle.
    EXPECT_NEAR(go->get_transform()->get_eulerAngles().z, 90.0f, 1e-4f);
    turns->ToLeft(tile);
    EXPECT_NEAR(go->get_transform()->get_eulerAngles().z, 0.0f, 1e-4f);
    turns->ToDown(tile);
    EXPECT_NEAR(go->get_transform()->get_eulerAngles().z, 90.0f, 1e-4f);
    turns->ToRight(tile);
    EXPECT_NEAR(go->get_transform()->get_eulerAngles().z, 0.0f, 1e-4f);
}

TEST_F(SightTileTest, TheTrackingFlashFadesInSingleStepsAndLastsSevenTenths)
{
    SightManager* tile = SightTile(1, 1);
    // The mesh is switched off first, so the check after the call shows that the flash itself
    // draws the tile.
    tile->mesh->set_enabled(false);
    tile->SetTargetSight(9, 9, true);
    EXPECT_TRUE(tile->isTracking);
    EXPECT_TRUE(tile->mesh->get_enabled());
    EXPECT_EQ(tile->flashCount, 0.5f);

    // The alphas the fade writes, in 32-bit arithmetic from 0.5.
    std::vector<float> expected;
    // The same repeated subtraction as in the fade is needed for exact comparison, because 0.1 has
    // no exact binary form. Five steps leave a tiny positive rest instead of zero, so the loop
    // runs a sixth time and ends near -0.1. That is why six values are expected, not five.
    for (float f = 0.5f; f > 0.0f;)
    {
        f -= 0.1f;
        expected.push_back(f);
    }
    ASSERT_EQ(expected.size(), 6u);
    std::vector<float> seen;
    for (int frame = 0; frame < 34; ++frame) // 0.68 s
    {
        RunFrame(0.02);
        const float alpha = Alpha(tile->mesh);
        // The first five frames still belong to the starting alpha of 0.5, which is not in the
        // expected list. After them a value is stored when it differs from the last one stored, so
        // the several frames of one step count once.
        if (frame > 4 && (seen.empty() || seen.back() != alpha))
            seen.push_back(alpha);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(tile->mesh->get_enabled()) << "still drawn before 0.7 s";
    // Three more frames bring the time to 0.74 s, past the end at 0.7 s.
    Wait(0.06);
    EXPECT_FALSE(tile->mesh->get_enabled());
    EXPECT_EQ(Alpha(tile->mesh), 0.5f) << "shown at half alpha next time";
}

TEST_F(SightTileTest, TrackingAgainOrInSightStartsNoFlash)
{
    struct Case
    {
        const char* what;
        bool tracking;
        bool outSight;
    };
    for (const Case& c : {Case{"already tracking", true, true}, Case{"not out of sight", false, true},
                          Case{"in sight", false, false}})
    {
        SCOPED_TRACE(c.what);
        SightManager* tile = SightTile(1, 1);
        tile->mesh->set_enabled(false);
        tile->isTracking = c.tracking;
        // A value other than 0.5 is put in first, so the check below proves that the call resets
        // the count even when no flash starts.
        tile->flashCount = 0.2f;
        if (!c.tracking && c.outSight)
            continue; // the flashing case above
        tile->SetTargetSight(0, 0, c.outSight);
        EXPECT_TRUE(tile->isTracking);
        EXPECT_EQ(tile->flashCount, 0.5f);
        EXPECT_FALSE(tile->mesh->get_enabled());
        Wait(0.3);
        EXPECT_EQ(tile->flashCount, 0.5f) << "no fade runs";
    }

    // Release fades without drawing a hidden tile; the tracking ends.
    SightManager* tile = SightTile(1, 1);
    // Leaves the tile undrawn with its box on, as the checks after the release show. The tracking
    // mark is then set by hand, so that the release has something to end.
    tile->SetSightState(false, true);
    tile->isTracking = true;
    tile->SetRelease();
    EXPECT_FALSE(tile->isTracking);
    EXPECT_FALSE(tile->mesh->get_enabled());
    EXPECT_TRUE(tile->box->get_enabled());
    Wait(0.8);
    EXPECT_FALSE(tile->mesh->get_enabled());
    tile->SetNormalSight();
    EXPECT_FALSE(tile->isTracking);
}

class SightStateTest : public SightTileTest
{
protected:
    // Two materials are the least this tile needs, since the tracking look is taken from index 1.
    // That one gets a name so a test can tell from the renderer which look is worn.
    SightState* Tile()
    {
        VelmoEngine::GameObject* go = Quad("Sight", 1, 1);
        SightState* tile = Add<SightState>(go);
        tile->materials = nabrix::ArrayOf<VelmoEngine::Material*>::New(2);
        (*tile->materials)[0] = TintMaterial();
        (*tile->materials)[1] = TintMaterial();
        (*tile->materials)[1]->set_name(S("Tracking"));
        return tile;
    }
};

TEST_F(SightStateTest, ShadowSumsHideTheTileAtExactlyTwo)
{
    struct Case
    {
        std::vector<int> writes;
        int shadow;
        bool shown;
    };
    // The sum is compared with 2 after each write. {2, 2} hides the tile at the first write, and
    // reaching 4 does not show it again. {1, 2} goes from 1 to 3 without ever being 2, so the tile
    // stays shown.
    for (const Case& c : {Case{{2}, 2, false}, Case{{1}, 1, true}, Case{{1, 1}, 2, false},
                          Case{{2, 2}, 4, false}, Case{{1, 2}, 3, true}})
    {
        SightState* tile = Tile();
        for (int v : c.writes)
            tile->set_ShadowValue(v);
        EXPECT_EQ(tile->get_ShadowValue(), c.shadow);
        EXPECT_EQ(tile->meshRenderer->get_enabled(), c.shown);
        EXPECT_EQ(tile->boxCollider->get_enabled(), c.shown);
        tile->ResetShadow();
        EXPECT_EQ(tile->get_ShadowValue(), 0);
        EXPECT_TRUE(tile->boxCollider->get_enabled());
        EXPECT_TRUE(tile->meshRenderer->get_enabled()) << "the debug switch shows it";
    }

    // An obstacle on the tile adds 2; one elsewhere or disabled adds nothing.
    SightState* tile = Tile();
    auto list = nabrix::New<List<VelmoEngine::BoxCollider2D*>>();
    list->Add(ObstacleBox(1, 1, false));
    list->Add(ObstacleBox(1.5f, 1));
    tile->CheckSight(list);
    EXPECT_EQ(tile->shadow, 0);
    list->Add(ObstacleBox(1, 1));
    // The second check walks the whole list again. The disabled box and the one half a tile off
    // still add nothing, so the sum goes from 0 to 2 through the new obstacle alone, and the tile
    // is hidden.
    tile->CheckSight(list);
    EXPECT_EQ(tile->shadow, 2);
    EXPECT_FALSE(tile->boxCollider->get_enabled());
}

TEST_F(SightStateTest, TheDebugSwitchKeepsTilesVisibleAndUnflashed)
{
    // The rest of the test relies on the switches starting on, zombieSight above all, so this is
    // checked before anything is built.
    EXPECT_TRUE(debug->zombieEye && debug->zombieSight && debug->zombieConflict && debug->trapReady);

    SightState* tile = Tile();
    tile->meshRenderer->set_enabled(false);
    tile->SetTargetSight(0, 0, true);
    EXPECT_STREQ(Utf8(tile->meshRenderer->get_sharedMaterial()->get_name()).c_str(), "Tracking");
    EXPECT_FALSE(tile->isTracking) << "switch on: only the look changes";
    EXPECT_FALSE(tile->meshRenderer->get_enabled());
    tile->ShowEnableSight();
    EXPECT_TRUE(tile->meshRenderer->get_enabled());

    debug->zombieSight = false;
    tile->meshRenderer->set_enabled(false);
    tile->ShowEnableSight();
    EXPECT_FALSE(tile->meshRenderer->get_enabled());
    tile->ResetShadow();
    EXPECT_FALSE(tile->meshRenderer->get_enabled()) << "switch off: a reset does not draw it";
    tile->SetTargetSight(0, 0, true);
    EXPECT_TRUE(tile->isTracking);
    EXPECT_TRUE(tile->meshRenderer->get_enabled());
    // 33 frames make 0.66 s, just short of the seventh step at 0.7 s; the five frames after them
    // reach 0.76 s.
    Wait(0.66);
    EXPECT_TRUE(tile->meshRenderer->get_enabled());
    Wait(0.1);
    EXPECT_FALSE(tile->meshRenderer->get_enabled()) << "hidden on the seventh step";

    // The search display draws the tile although the debug switch is off, and at its own alpha of
    // 0.3 instead of the 0.5 of a flash.
    tile->ShowZombieSearchSight(false);
    EXPECT_TRUE(tile->meshRenderer->get_enabled());
    EXPECT_EQ(Alpha(tile->meshRenderer), 0.3f);
    tile->SetSightFalse();
    EXPECT_FALSE(tile->meshRenderer->get_enabled());
}

TEST_F(SightStateTest, MissingPanelOrTrackingLookIsAScriptError)
{
    SightState* tile = Tile();
    // Hides the tile first. Without this, a reset that had run partly would leave the same state
    // as one that stopped at once.
    tile->set_ShadowValue(2);
    GameScreens::UIDebug::instance = nullptr;
    EXPECT_EQ(Raised([&] { tile->ResetShadow(); }), "NullReferenceException");
    EXPECT_EQ(tile->shadow, 2) << "stopped before touching the tile";
    EXPECT_FALSE(tile->boxCollider->get_enabled());

    // The panel is put back so that the next error can come only from the material list, which is
    // now one entry long and has no index 1.
    GameScreens::UIDebug::instance = debug;
    tile->materials = nabrix::ArrayOf<VelmoEngine::Material*>::New(1);
    EXPECT_EQ(Raised([&] { tile->TrackingShadow(); }), "IndexOutOfRangeException");
}
} // namespace
} // namespace SightTileTests
