// Hidden triggers, teleport tiles and the move markers on the zombies'
// test stage.
#include "Game/Actors/CrowManager.h"
#include "Game/Actors/MistManager.h"
#include "Game/Actors/MovableManager.h"
#include "Game/Actors/SpecialManager.h"
#include "Game/Actors/TriggerManager.h"
#include "Tests/Game/Actors/StageObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace ZombieTests
{
namespace
{
using GameActors::MovableManager;
using GameActors::SpecialManager;
using GameActors::TrapManager;
using GameActors::TriggerManager;
using TrapKind = GameActors::TrapState::EnumType;

// Fixture for tests that call the stage scripts' handlers directly or let frames run. Hidden and
// Tile register what they make in the stage's lists; Marker returns its component without listing
// it anywhere, so the test has to call it itself.
class TriggerTeleportMarkerTest : public StageObjectTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first: the lines below write through stage and pass on player, and
        // this class creates neither.
        StageObjectTest::SetUp();
        stage->stageData = nabrix::New<GameMapFiles::StageData>();
        stage->stageData->_hiddens = nabrix::New<ListOf<GameMapFiles::ZombieData*>>();
        stage->obstacleList = nabrix::New<GameObjectList>();
        stage->specialManagerList = nabrix::New<ListOf<SpecialManager*>>();
        stage->trapManagerList = nabrix::New<ListOf<TrapManager*>>();
        // The instance is shared between tests, so it is pointed at this test's own player each
        // time.
        PlayerManager::instance = player;
    }

    // Adds a record and makes no game object. Records keep the order of the calls, which the
    // release test relies on when it reads the zombies back by index.
    void Hidden(const char* type, const char* position, int set)
    {
        auto record = nabrix::New<GameMapFiles::ZombieData>();
        record->_type = ZN::Str(type);
        record->_position = ZN::Str(position);
        record->_direction = ZN::Str("down");
        record->_rotate = ZN::Str("0");
        record->_bossSpot = ZN::Str("");
        record->_set = set;
        record->_ep = ZN::Str("ep1");
        record->_clip = ZN::Str("");
        stage->stageData->_hiddens->Add(record);
    }

    // Makes a tile at (x, y) and appends it to the stage's list. The order of calls matters where
    // two tiles could both be the partner: the earlier exit is the one expected to win.
    SpecialManager* Tile(GameActors::SpecialState::EnumType type, int set, float x, float y)
    {
        VelmoEngine::GameObject* go = Managed(MakeGameObject("Teleport"));
        PutAt(go, x, y);
        auto* tile = go->AddComponent<SpecialManager>().Get();
        // The state is made by hand because its fields are written at once, before any frame has
        // run.
        tile->specialState = nabrix::New<GameActors::SpecialState>();
        tile->specialState->_type = type;
        tile->specialState->_set = set;
        stage->specialManagerList->Add(tile);
        return tile;
    }

    MovableManager* Marker(float x, float y)
    {
        VelmoEngine::GameObject* go = Managed(MakeGameObject("Marker"));
        PutAt(go, x, y);
        auto* marker = go->AddComponent<MovableManager>().Get();
        VelmoEngine::GameObject* sprite = Child(go, "Sprite");
        marker->markSprite = sprite->AddComponent<Sk2D::sk2dSprite>();
        return marker;
    }

    // Turns the sprite into a word the case table can hold. Being inactive is tested first, so a
    // hidden marker's colour plays no part. After that only green decides: 0 reads as red, and any
    // other value reads as white.
    static std::string Shown(MovableManager* marker)
    {
        if (!marker->markSprite->get_gameObject()->get_activeSelf())
            return "hidden";
        const VelmoEngine::Color c = marker->markSprite->get_color();
        return c.g == 0.0f ? "red" : "white";
    }
};

TEST_F(TriggerTeleportMarkerTest, ATriggerReleasesItsSetOnceForThePlayerOnly)
{
    // The stage's guard template: the released zombie is made from it.
    ZombieManager* guardTemplate = Zombie("guard", 30, 30, "down");
    Only(guardTemplate);
    stage->zombies = nabrix::ArrayOf<VelmoEngine::GameObject*>::New(4);
    (*stage->zombies)[0] = guardTemplate->get_gameObject();
    // Emptied after the template is made, so the later counts of 0 and 2 are released zombies
    // alone. The manager list is not emptied here, which is why it is expected to hold 1 further
    // down.
    stage->zombieList->Clear();
    player->zombieCount = 0;
    // The stage file names hidden zombies "hidden_" and their kind.
    Hidden("hidden_guard", "4,4", 1);
    // The right kind in the wrong set: the trigger is given set 1, so nothing may appear at 5,4.
    Hidden("hidden_guard", "5,4", 2);
    // A kind without the prefix is released too; this record gives the second zombie, at 6,4.
    Hidden("guard", "6,4", 1);
    // A position that is not a pair of numbers drops this record alone. The runner after it must
    // still be reached, as its log message shows.
    Hidden("hidden_guard", "nowhere", 1);
    // No runner on the stage and no zombie on the trigger: named, left out.
    Hidden("hidden_runner", "7,4", 1);

    auto* trigger = AddScript<TriggerManager>(*MakeGameObject("Trigger"));
    trigger->SetTrigger(1);
    // The zombie enters before the player on purpose: if its entry used up the single release, the
    // player's entry below would produce nothing.
    trigger->OnTriggerEnter2D(Tagged("Zombie", 2, 2));
    EXPECT_EQ(stage->zombieList->get_Count(), 0) << "a zombie releases nothing";

    auto* body = Tagged("Player", 2, 2);
    // The capture has to exist before the entry whose message it is meant to hold.
    LogCapture log;
    trigger->OnTriggerEnter2D(body);
    EXPECT_TRUE(log.Contains("no zombie template for the hidden hidden_runner at \"7,4\"")) << log.Text();
    ASSERT_EQ(stage->zombieList->get_Count(), 2) << "the set's two, in list order; a bad position left out";
    EXPECT_EQ(Where(stage->zombieList->get_Item(0)->GetComponent<ZombieManager>()), "4,4");
    EXPECT_EQ(Where(stage->zombieList->get_Item(1)->GetComponent<ZombieManager>()), "6,4");
    EXPECT_EQ(player->zombieCount, 2);
    EXPECT_EQ(stage->zombieManagerList->get_Count(), 1) << "not among the zombies the markers read";

    trigger->OnTriggerEnter2D(body);
    EXPECT_EQ(stage->zombieList->get_Count(), 2) << "a second entry makes no second set";
    EXPECT_EQ(player->zombieCount, 2);
}

// One trigger handles two records of the same set: 3,3 lies on a listed obstacle, whose box is
// switched off, while 7,2 is free and gets a copy of the broken object.
TEST_F(TriggerTeleportMarkerTest, ABrokenObjectOpensTheObstacleUnderItOrStandsAlone)
{
    VelmoEngine::GameObject* holder = Managed(MakeGameObject("Rock"));
    VelmoEngine::GameObject* rock = Child(holder, "Rock Art");
    PutAt(rock, 3, 3);
    auto* rockBox = rock->AddComponent<VelmoEngine::BoxCollider2D>().Get();
    stage->obstacleList->Add(rock);
    Hidden("hidden_brokenObject", "3,3", 1);
    Hidden("hidden_brokenObject", "7,2", 1);

    VelmoEngine::GameObject* broken = Managed(MakeGameObject("Broken"));
    VelmoEngine::GameObject* brokenArt = Child(broken, "Broken Art");
    brokenArt->AddComponent<Sk2D::sk2dSprite>();
    brokenArt->AddComponent<VelmoEngine::BoxCollider2D>();
    // The template is parked far from the tiles, so a copy found at 7,2 must have been placed
    // there.
    PutAt(broken, 1000, 1000);

    auto* trigger = AddScript<TriggerManager>(*MakeGameObject("Trigger"));
    trigger->SetTrigger(1);
    trigger->brokenObject = broken;
    trigger->OnTriggerEnter2D(Tagged("Player", 2, 2));
    EXPECT_FALSE(rockBox->get_enabled()) << "the obstacle no longer blocks";
    VelmoEngine::GameObject* made = trigger->tempGameObject;
    ASSERT_NE(made, broken);
    EXPECT_EQ(made->get_transform()->get_position(), (Vector3{7, 2, 0}));
    EXPECT_EQ(made->GetComponentInChildren<Sk2D::sk2dSprite>()->get_SortingOrder(), 18);
    // The template's box was left as it was added, so the copy's disabled box shows that a
    // standing broken object does not block.
    EXPECT_FALSE(made->GetComponentInChildren<VelmoEngine::BoxCollider2D>()->get_enabled());
}

TEST_F(TriggerTeleportMarkerTest, TeleportsPairByKindAndSetAndSendAChasingBossWhereThePlayerWent)
{
    using K = GameActors::SpecialState::EnumType;
    SpecialManager* enterA = Tile(K::Enter, 1, 1, 1);
    SpecialManager* enterB = Tile(K::Enter, 1, 2, 1);
    // Two exits share set 1. The one added first is the target for both entry tiles, so 8,8 is
    // expected and never 9,8.
    SpecialManager* exitFirst = Tile(K::Exit, 1, 8, 8);
    Tile(K::Exit, 1, 9, 8);
    SpecialManager* roundA = Tile(K::RoundTrip1, 2, 3, 3);
    SpecialManager* roundB = Tile(K::RoundTrip2, 2, 6, 2);
    SpecialManager* lonely = Tile(K::RoundTrip1, 5, 4, 4);
    ZombieManager* boss = Zombie("boss", 0, 9, "down");
    ZombieManager* guard = Zombie("guard", 0, 8, "down");
    // Both zombies are tracking, which leaves their kind as the reason why the boss alone is made
    // to wait.
    boss->zombieState->isTracking = true;
    guard->zombieState->isTracking = true;
    RunFrame();

    struct Case
    {
        SpecialManager* tile;
        Vector3 from, to;
    };
    // The expected z follows the row reached, 10 * y + 5: row 8 gives 85, row 2 gives 25, row 3
    // gives 35. An exit and a tile without a partner keep z at 0, which shows that the player was
    // not moved at all.
    const Case cases[] = {
        {enterA, {1, 1, 0}, {8, 8, 85}}, {enterB, {2, 1, 0}, {8, 8, 85}}, {exitFirst, {8, 8, 0}, {8, 8, 0}},
        {roundA, {3, 3, 0}, {6, 2, 25}}, {roundB, {6, 2, 0}, {3, 3, 35}}, {lonely, {4, 4, 0}, {4, 4, 0}},
    };
    // The rows share one boss and run in order, so the first row gives it its target and the later
    // ones test that it gets no other. The player is put back on a tile each time because the row
    // before may have moved it.
    for (const Case& c : cases)
    {
        player->get_transform()->set_position(c.from);
        c.tile->Teleport();
        EXPECT_EQ(player->get_transform()->get_position(), c.to);
    }
    // This has to stop the test on failure: with an empty list the index below would be -1.
    ASSERT_EQ(boss->zombieState->moveTargetList->get_Count() > 0, true);
    const GameActors::BossSpot last =
        boss->zombieState->moveTargetList->get_Item(boss->zombieState->moveTargetList->get_Count() - 1);
    EXPECT_EQ(last.x, 1.0f) << "the entry tile of the first teleport; the waiting boss gets no more";
    EXPECT_EQ(last.y, 1.0f);
    EXPECT_TRUE(boss->zombieState->bossWait);
    EXPECT_FALSE(guard->zombieState->bossWait);
}

// Each row puts at most one zombie and one trap on the marker's own tile, runs the check once and
// compares the look.
TEST_F(TriggerTeleportMarkerTest, MarkersTurnRedForActingZombiesAndLiveTraps)
{
    struct Case
    {
        const char* what;
        bool blocked;
        const char* zombie; // none, acting, stun2, stun1, conflict1
        const char* trap;   // none, off, ready, on, swamp, button
        const char* shown;
    };
    const Case cases[] = {
        {"blocked", true, "acting", "on", "hidden"},
        {"empty", false, "none", "none", "white"},
        {"acting zombie", false, "acting", "none", "red"},
        {"stunned two more turns", false, "stun2", "none", "white"},
        {"stun running out", false, "stun1", "none", "red"},
        {"conflict running out", false, "conflict1", "none", "red"},
        {"trap off", false, "none", "off", "white"},
        {"trap about to switch on", false, "none", "ready", "red"},
        {"trap on", false, "none", "on", "red"},
        {"swamp", false, "none", "swamp", "white"},
        {"button", false, "none", "button", "white"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Earlier rows put their zombies and traps on the same tile 5,5. Left in the lists, the
        // acting zombie of one row would turn the markers of later rows red.
        stage->zombieManagerList->Clear();
        stage->trapManagerList->Clear();
        MovableManager* marker = Marker(5, 5);
        const std::string z = c.zombie;
        if (z != "none")
        {
            ZombieManager* zombie = Zombie("guard", 5, 5, "down");
            zombie->zombieState->isSturn = z == "stun2" || z == "stun1";
            zombie->zombieState->isConflict = z == "conflict1";
            // A count of 2 keeps a stunned zombie harmless and the marker white; a count of 1
            // counts as running out and gives red. The acting zombie also gets 1, but with both
            // flags false.
            zombie->sturnCount = z == "stun2" ? 2 : 1;
        }
        const std::string t = c.trap;
        if (t != "none")
        {
            TrapManager* trap = Trap(5, 5,
                                     t == "swamp"    ? TrapKind::Swamp
                                     : t == "button" ? TrapKind::Button
                                                     : TrapKind::Trap,
                                     t == "on");
            stage->trapManagerList->Add(trap);
            // Swamp and button are given the on look as well, so their white marker comes from
            // their kind and not from being off.
            if (t == "on" || t == "swamp" || t == "button")
                trap->OnLook();
            else if (t == "ready")
                trap->ReadyLook();
        }
        // The blocked row has an acting zombie and a live trap too, so it also shows that hidden
        // wins over red.
        marker->MovableCheck(c.blocked);
        EXPECT_EQ(Shown(marker), c.shown);
    }
}
TEST_F(TriggerTeleportMarkerTest, ACrowFliesUpAwayFromThePlayersLastSidewaysMoveAndFades)
{
    struct Case
    {
        int lastMove; // 4: none yet
        float minX, maxX;
    };
    // The bounds are sideways drift for every 8 units of climb: move 0 must drift left, move 1
    // right, and move 2 may go either way. The zeros in the first row are not used, as that row
    // leaves the loop early.
    const Case cases[] = {{4, 0, 0}, {0, -3, -0.5f}, {1, 0.5f, 3}, {2, -3, 3}};
    auto* area = Tagged("PlayerArea", 5, 5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lastMove);
        player->forCrowdir = c.lastMove;
        auto* crow = AddScript<GameActors::CrowManager>(*MakeGameObject("Crow"));
        PutAt(crow->get_gameObject(), 5, 5);
        crow->skSprite = Child(crow->get_gameObject(), "Art")->AddComponent<Sk2D::sk2dSprite>();
        // Kept apart from the script so that the loop can ask whether the object still exists.
        VelmoEngine::GameObject* go = crow->get_gameObject();
        crow->OnTriggerEnter2D(area);
        float highest = 5.0f, x = 5.0f;
        int frames = 0;
        for (; frames < 200 && VelmoEngine::Object::op_Implicit(go); ++frames)
        {
            // Read before the frame runs, since that frame may destroy the crow. After the loop
            // both values hold the last place it was seen alive.
            highest = go->get_transform()->get_position().y;
            x = go->get_transform()->get_position().x;
            RunFrame(0.02);
        }
        EXPECT_FALSE(VelmoEngine::Object::op_Implicit(go));
        if (c.lastMove == 4)
        {
            EXPECT_LE(frames, 1) << "before the first move it just goes";
            continue;
        }
        // At 0.02 seconds a frame, 70 frames are 1.4 seconds, just under the 1.5 expected; the
        // loop's 200 frames allow 4 seconds.
        EXPECT_GT(frames, 70) << "half a second, then a second's fade";
        EXPECT_GT(highest, 5.5f);
        // Scales the sideways shift to a climb of 8. A crow last seen at (4, 9) has climbed 4,
        // half of 8, and shifted -1, so its drift is -1 / 0.5 = -2, inside the range for move 0.
        const float drift = (x - 5.0f) / ((highest - 5.0f) / 8.0f);
        EXPECT_GE(drift, c.minX - 0.01f);
        EXPECT_LE(drift, c.maxX + 0.01f);
    }
}
// The crow's fade: white after a frame, half a second's wait, then twenty
// steps of 0.05 alpha 0.05 seconds apart, and the crow is gone about 1.5
// seconds after the start.
TEST_F(TriggerTeleportMarkerTest, AScaredCrowFadesInTwentyStepsAndGoesAfterOneAndAHalfSeconds)
{
    auto* crow = AddScript<GameActors::CrowManager>(*MakeGameObject("Crow"));
    crow->skSprite = Child(crow->get_gameObject(), "Art")->AddComponent<Sk2D::sk2dSprite>();
    // Neither white nor at full alpha, so the change of colour and the first fade step can both be
    // told from the start.
    crow->skSprite->set_color(VelmoEngine::Color{0.2f, 0.3f, 0.4f, 0.5f});
    VelmoEngine::GameObject* go = crow->get_gameObject();
    // The coroutine is started directly, without a trigger entry, so the times measured are those
    // of the fade itself.
    crow->StartCoroutine(crow->CoDestroy());
    std::vector<float> alphas; // each new alpha the sprite showed
    double t = 0, firstStepAt = -1;
    while (t < 3.0 && VelmoEngine::Object::op_Implicit(go))
    {
        const float a = crow->skSprite->get_color().a;
        // Until something is recorded, the comparison is with the starting alpha of 0.5;
        // afterwards it is with the last recorded value. An alpha that lasts several frames is
        // therefore stored once.
        if (alphas.empty() ? a != 0.5f : a != alphas.back())
        {
            if (alphas.empty())
                firstStepAt = t;
            alphas.push_back(a);
        }
        RunFrame(0.01);
        t += 0.01;
    }
    EXPECT_FALSE(VelmoEngine::Object::op_Implicit(go));
    // Half a second of waiting plus 20 * 0.05 seconds of steps makes 1.5; the tolerance is six
    // frames of 0.01.
    EXPECT_NEAR(t, 1.5, 0.06) << "gone about 1.5 seconds after the start";
    EXPECT_NEAR(firstStepAt, 0.5, 0.03) << "the fade waits half a second";
    ASSERT_EQ(alphas.size(), 20u);
    // The first step shows 0.95 and the twentieth 0.95 - 0.05 * 19 = 0, so the crow must be seen
    // fully clear before it goes.
    for (size_t i = 0; i < alphas.size(); ++i)
        EXPECT_NEAR(alphas[i], 0.95f - 0.05f * float(i), 1e-5f) << "step " << i + 1;
    // The sprite is white while it fades.
    EXPECT_EQ(crow->color.r, 1.0f);
    EXPECT_EQ(crow->color.b, 1.0f);
}

TEST_F(TriggerTeleportMarkerTest, MistBanksDriftAcrossTheStageAtTheirHeights)
{
    VelmoEngine::GameObject* templates[3];
    for (int i = 0; i < 3; ++i)
    {
        templates[i] = Managed(MakeGameObject(("Mist" + std::to_string(i)).c_str()));
        PutAt(templates[i], 500, 500);
    }
    // The two sizes sit on either side of a limit. Banks lie 4 apart, so height 12 holds rows 0, 4
    // and 8, while height 13 has room for row 12 as well.
    for (const char* size : {"10,12", "10,13"})
    {
        SCOPED_TRACE(size);
        stage->stageData->_stageSize = ZN::Str(size);
        auto* mist = AddScript<GameActors::MistManager>(*MakeGameObject("MistManager"));
        mist->mists = nabrix::ArrayOf<VelmoEngine::GameObject*>::New(3);
        for (int i = 0; i < 3; ++i)
            (*mist->mists)[i] = templates[i];
        // The size and the templates must be set before this frame, after which the list of banks
        // is expected to be complete.
        RunFrame();
        const int banks = std::string(size) == "10,13" ? 4 : 3;
        ASSERT_EQ(mist->mistList->get_Count(), banks);
        for (int i = 0; i < banks; ++i)
        {
            // Only the start of the name is compared, so anything that follows the template's name
            // in a copy does not matter.
            const bool first = ZN::Utf8(mist->mistList->get_Item(i)->get_name()).rfind("Mist0", 0) == 0;
            EXPECT_EQ(first, i == 1 || i == 3) << "bank " << i;
        }
        bool moved[4] = {};
        // 600 frames of 0.05 seconds give each bank 30 seconds to begin its first crossing.
        for (int frame = 0; frame < 600; ++frame)
        {
            RunFrame(0.05);
            for (int i = 0; i < banks; ++i)
            {
                const Vector3 p = mist->mistList->get_Item(i)->get_transform()->get_position();
                // (100, 100) is where a bank waits. It lies outside the range checked below, so it
                // has to be skipped before the checks.
                if (p.x == 100.0f && p.y == 100.0f)
                    continue; // still waiting for its first crossing
                moved[i] = true;
                EXPECT_EQ(p.y, 4.0f * i);
                // With a stage 10 wide, the range from -15 to 25 reaches 15 beyond either side.
                EXPECT_GE(p.x, -15.0f);
                EXPECT_LE(p.x, 25.0f);
            }
        }
        for (int i = 0; i < banks; ++i)
            EXPECT_TRUE(moved[i]) << "bank " << i << " crossed within its pause";
        // The frame after this lets the destruction finish before the next size builds its own
        // manager.
        VelmoEngine::Object::Destroy(mist->get_gameObject());
        RunFrame();
    }
}
} // namespace
} // namespace ZombieTests
