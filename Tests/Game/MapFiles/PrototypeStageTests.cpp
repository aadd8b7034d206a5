// The prototype stages' rules in code: the table look-up by first field,
// the sorting layers by row, the five conflict groups and the timing of one
// move; and the map object's sprite taken from the sprites its prefab
// offers.
#include "Game/MapFiles/PrototypeStage.h"

#include "Game/Actors/ZombieManager.h"
#include "Managed/VelmoEngine/Animator.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Tests/Game/MapFiles/MapEditorTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace PrototypeStageTests
{

namespace
{
using namespace MapEditorTests;
using VelmoEngine::Vector3;

std::string Fields(nabrix::ArrayOf<System::String*>* fields)
{
    if (fields == nullptr)
        return "(none)";
    std::string out;
    for (int32_t i = 0; i < fields->Length(); ++i)
        out += (i ? "|" : "") + Utf8((*fields)[i]);
    return out;
}

TEST(PrototypeTableTest, ALineIsFoundByItsWholeFirstField)
{
    const char* stages = "10;ten;D10\n1;one;D1\n100;hundred;D100\r\n 7 ;seven;D7\n";
    const struct
    {
        const char* key;
        const char* fields;
    } cases[] = {
        {"1", "1|one|D1"},             // not "10;...", which only begins with it
        {"10", "10|ten|D10"},          // the first of the lines that could match by prefix
        {"100", "100|hundred|D100\r"}, // a carriage return stays in the last field
        {"7", " 7 |seven|D7"},         // white space around the first field is no part of it
        {" D1 ", "(none)"},            // a design identifier is not a stage number
        {"", "(none)"},
        {"2", "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fields(StageMgr::FindLine(S(stages), S(c.key))), c.fields) << '"' << c.key << '"';
    EXPECT_EQ(Fields(StageMgr::FindLine(S(""), S("1"))), "(none)");
}

TEST(PrototypeTableTest, RowsGiveSortingLayers)
{
    const struct
    {
        float y;
        const char* player;
        const char* companion;
    } cases[] = {
        {-4.0f, "", ""},
        {-3.9f, "", "Level7"},
        {-3.0f, "", "Level7"},
        {-1.0f, "", "Level5"},
        {-0.5f, "Level10", "Level4"},
        {0.0f, "Level10", "Level4"},
        {0.99f, "Level10", "Level4"},
        {1.0f, "Level9", "Level3"},
        {3.0f, "Level7", "Level1"},
        {4.0f, "Level6", ""},
        {9.9f, "Level1", ""},
        {10.0f, "", ""},
        {1.0e30f, "", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(PlayerMgr::RowLayer(c.y), c.player) << c.y;
        EXPECT_EQ(StageMgr::CompanionLayer(c.y), c.companion) << c.y;
    }
}

void PreRegisterPrototypeClasses()
{
    PreRegisterSpriteClasses();
    PreRegisterEngineClass_Animator();
    PreRegisterEngineClass_Sprite();
}

class PrototypeSceneTest : public MapEditorTest
{
protected:
    PrototypeSceneTest() { m_PreRegisterMoreClasses = &PreRegisterPrototypeClasses; }

    VelmoEngine::GameObject* At(const char* name, float x, float y)
    {
        auto go = nabrix::New<VelmoEngine::GameObject>(S(name));
        go->get_transform()->set_position(Vector3{x, y, 0.0f});
        return go;
    }
};

TEST_F(PrototypeSceneTest, ConflictGroupsFileZombiesByTileUpToFive)
{
    ConflictMgr* groups = At("ConflictMgr", 0, 0)->AddComponent<ConflictMgr>();
    VelmoEngine::GameObject* first = At("Z1", 1, 1);
    groups->SetConflict(first);
    EXPECT_EQ(groups->group1._cnt, 1);
    EXPECT_FALSE(groups->group1._isConflict);
    VelmoEngine::GameObject* second = At("Z2", 1, 1);
    groups->SetConflict(second);
    EXPECT_EQ(groups->group1._cnt, 2);
    EXPECT_TRUE(groups->group1._isConflict);
    EXPECT_EQ(groups->group1._gameObjects->get_Item(1), second);
    for (int i = 2; i <= 5; ++i)
        groups->SetConflict(At("Z", (float)i, 1));
    ConflictMgr::ConflictGroup* all[] = {&groups->group1, &groups->group2, &groups->group3, &groups->group4,
                                         &groups->group5};
    for (ConflictMgr::ConflictGroup* g : all)
        EXPECT_NE(g->_cnt, 0);
    EXPECT_EQ(groups->group5._transform->get_position().x, 5.0f);
    // A sixth tile while five are in use is not filed; a zombie on a filed
    // tile still joins its group.
    groups->SetConflict(At("Z6", 6, 1));
    for (ConflictMgr::ConflictGroup* g : all)
        EXPECT_NE(g->_transform->get_position().x, 6.0f);
    groups->SetConflict(At("Z7", 3, 1));
    EXPECT_EQ(groups->group3._cnt, 2);
}

// A move of one tile at 7 tiles a second ends exactly on the next tile after
// 1/7 s, in as many frames as the frame time takes.
TEST_F(PrototypeSceneTest, AMoveEndsOnTheNextTileAfterASeventhOfASecond)
{
    LogCapture log; // the test scene has no music source and no stage controller
    At("GirlFriend", 5, 5);
    At("SoundMgr", 9, 9)->AddComponent<SoundMgr>();
    At("StageMgr", 9, 9)->AddComponent<StageMgr>();
    RunFrames(3); // the clock past its first frames
    // The move's first step is taken when it starts, with the frame time of
    // the frame before; each later frame takes one more.
    const struct
    {
        double frame;
        int framesBefore; // frames after the start with the move not yet ended (-1: none)
        int framesAfter;  // frames after the start with the move ended
    } cases[] = {{0.01, 13, 14}, {0.02, 6, 7}, {0.05, 1, 2}, {0.5, -1, 0}};
    const struct
    {
        int dir;
        float x, y;
    } moves[] = {{0, -1, 0}, {1, 1, 0}, {2, 0, 1}, {3, 0, -1}};
    for (const auto& c : cases)
        for (const auto& m : moves)
        {
            VelmoEngine::GameObject* go = At("Player", 0, 0);
            go->AddComponent<VelmoEngine::SpriteRenderer>();
            go->AddComponent<VelmoEngine::Animator>();
            PlayerMgr* player = go->AddComponent<PlayerMgr>();
            EXPECT_EQ(player->moveSpeed, 7.0f);
            EXPECT_EQ(player->moveDistance, 1.0f);
            EXPECT_TRUE(player->isPlayerTurn);
            RunFrames(2, c.frame);
            player->PlayerMove(m.dir);
            const int before = c.framesBefore < 0 ? 0 : c.framesBefore;
            RunFrames(before, c.frame);
            const Vector3 during = go->get_transform()->get_position();
            if (c.framesBefore >= 0)
            {
                EXPECT_TRUE(during.x != m.x || during.y != m.y) << c.frame << " " << m.dir;
            }
            RunFrames(c.framesAfter - before, c.frame);
            const Vector3 after = go->get_transform()->get_position();
            EXPECT_EQ(after.x, m.x) << c.frame << " " << m.dir;
            EXPECT_EQ(after.y, m.y) << c.frame << " " << m.dir;
            VelmoEngine::Object::Destroy(go);
            RunFrame(0.0);
        }
}

// After a move: a fainted zombie on the player's tile neither ends the
// stage nor loses its turn; a sight tile on the player starts tracking only
// while its collider is enabled.
TEST_F(PrototypeSceneTest, TheZombiePassSeesThePlayerThroughEnabledSightTiles)
{
    LogCapture log; // no music source in the test scene
    TagManager::RegisterTag(20001, "Zombie");
    At("GirlFriend", 5, 5);
    At("SoundMgr", 9, 9)->AddComponent<SoundMgr>();
    At("StageMgr", 9, 9)->AddComponent<StageMgr>();
    RunFrames(3);
    auto zombie = [&](const char* name, float x, float y, int sight)
    {
        VelmoEngine::GameObject* z = At(name, x, y);
        // Tagged while inactive: activation files it among the tagged objects.
        z->SetActive(false);
        static_cast<Velmo::GameObject*>(ScriptingObjectToObject(z))->SetTag(20001);
        z->SetActive(true);
        auto* manager = z->AddComponent<GameActors::ZombieManager>().Get();
        manager->zombieState = nabrix::New<GameActors::ZombieState>();
        manager->zombieState->_type = GameActors::ZombieState::EnumType::Hold;
        manager->zombieState->returnX = 3.0f;
        if (sight >= 0)
        {
            // One sight tile on the tile the player walks to.
            VelmoEngine::GameObject* tile = At("Sight(Clone)", 0, 0);
            tile->get_transform()->set_parent(z->get_transform());
            tile->get_transform()->set_position(Vector3{1.0f, 0.0f, 0.0f});
            tile->AddComponent<VelmoEngine::BoxCollider2D>()->set_enabled(sight == 1);
        }
        return manager;
    };
    GameActors::ZombieManager* fainted = zombie("Fainted", 1, 0, -1);
    fainted->zombieState->isFaint = true;
    GameActors::ZombieManager* hidden = zombie("Hidden", 4, 4, 0);
    GameActors::ZombieManager* seeing = zombie("Seeing", 4, 3, 1);
    VelmoEngine::GameObject* go = At("Player", 0, 0);
    go->AddComponent<VelmoEngine::SpriteRenderer>();
    go->AddComponent<VelmoEngine::Animator>();
    PlayerMgr* player = go->AddComponent<PlayerMgr>();
    player->PlayerMove(1);
    RunFrames(10);
    ASSERT_EQ(go->get_transform()->get_position().x, 1.0f);
    // Each zombie had its turn (a held zombie's turn starts by clearing its
    // return point), so the fainted one did not end the stage.
    for (GameActors::ZombieManager* z : {fainted, hidden, seeing})
        EXPECT_EQ(z->zombieState->returnX, -5.0f) << Utf8(z->get_gameObject()->get_name());
    EXPECT_FALSE(fainted->zombieState->isTracking);
    EXPECT_FALSE(hidden->zombieState->isTracking);
    EXPECT_TRUE(seeing->zombieState->isTracking);
    EXPECT_EQ(seeing->zombieState->trackX, 1.0f);
    EXPECT_EQ(seeing->zombieState->trackY, 0.0f);
}

// Zombies report the end of their turns: each free one is filed by its
// tile, and the last report gives the player the turn again.
TEST_F(PrototypeSceneTest, TheLastZombiesReportGivesTheTurnBack)
{
    LogCapture log; // no music source in the test scene
    At("GirlFriend", 5, 5);
    At("SoundMgr", 9, 9)->AddComponent<SoundMgr>();
    At("StageMgr", 9, 9)->AddComponent<StageMgr>();
    VelmoEngine::GameObject* groupsObject = At("ConflictMgr", 0, 0);
    ConflictMgr* groups = groupsObject->AddComponent<ConflictMgr>();
    VelmoEngine::GameObject* go = At("Player", 0, 0);
    PlayerMgr* player = go->AddComponent<PlayerMgr>();
    player->conflictMgr = groupsObject;
    player->zombieCount = 3;
    player->isPlayerTurn = false;
    auto zombie = [&](float x, bool inConflict)
    {
        VelmoEngine::GameObject* z = At("Zombie", x, 1);
        auto* manager = z->AddComponent<GameActors::ZombieManager>().Get();
        manager->zombieState = nabrix::New<GameActors::ZombieState>();
        manager->zombieState->isConflict = inConflict;
        return z;
    };
    player->ExitZombieTurn(zombie(1, false));
    EXPECT_EQ(player->flagCount, 1);
    EXPECT_FALSE(player->isPlayerTurn);
    EXPECT_EQ(groups->group1._cnt, 1);
    player->ExitZombieTurn(zombie(1, true)); // held in a conflict: not filed again
    EXPECT_EQ(groups->group1._cnt, 1);
    EXPECT_FALSE(player->isPlayerTurn);
    player->ExitZombieTurn(zombie(2, false));
    EXPECT_EQ(groups->group2._cnt, 1);
    EXPECT_EQ(player->flagCount, 0);
    EXPECT_TRUE(player->isPlayerTurn);
}

// The set-up's placement by the tables, and where it stops.
TEST_F(PrototypeSceneTest, TheStageIsPlacedByItsDesignUntilAFieldIsMissing)
{
    LogCapture log; // the controller's own wake-up finds no tables among the resources
    const char* stages = "10;ten;DX\n1;one;D1\n";
    const struct
    {
        const char* what;
        int32_t stage;
        const char* design; // the line of D1 (a line of DX comes first)
        const char* raised;
        // x of player, companion, zombies 1 to 3 after the set-up (99: not moved,
        // -1: switched off)
        float player, companion, zombie1, zombie2, zombie3;
    } cases[] = {
        {"two zombies left out", 1, "D1;1;0;3;0;1;5;5;1;6;6;1;4;2;-1;0;0;-1;0;0", "", 1, 3, 4, -1, -1},
        {"three zombies", 1, "D1;1;0;3;0;1;5;5;1;6;6;1;4;2; 1 ;5;2;1 ;6;2", "", 1, 3, 4, 5, 6},
        {"stage 10 is not stage 1", 10, "D1;1;0;3;0;1;5;5;1;6;6;1;4;2;-1;0;0;-1;0;0", "", 2, 2, 2, -1, -1},
        {"no stage line", 2, "D1;1;0;3;0", "InvalidOperationException", 99, 99, 99, 99, 99},
        {"no design line", 1, "D2;1;0;3;0", "InvalidOperationException", 99, 99, 99, 99, 99},
        {"a field that is no number", 1, "D1;1;0;3;0;1;5;5;1;6;6;1;x;2;-1;0;0;-1;0;0", "FormatException", 1,
         3, 99, 99, 99},
        {"a short line", 1, "D1;1;0;3;0;1;5;5;1;6;6;1;4;2;1;5;2;1", "IndexOutOfRangeException", 1, 3, 4, 5,
         99},
        {"citizens' fields missing", 1, "D1;1;0;3;0;1;5", "IndexOutOfRangeException", 1, 3, 99, 99, 99},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        VelmoEngine::GameObject* music = At("SoundMgr", 9, 9);
        music->AddComponent<SoundMgr>();
        VelmoEngine::GameObject* companion = At("GirlFriend", 99, 99);
        companion->AddComponent<VelmoEngine::SpriteRenderer>();
        VelmoEngine::GameObject* controllerObject = At("StageMgr", 9, 9);
        StageMgr* controller = controllerObject->AddComponent<StageMgr>();
        VelmoEngine::GameObject* player = At("Player", 99, 99);
        player->get_transform()->set_position(Vector3{99, 99, 0.5f});
        player->AddComponent<VelmoEngine::SpriteRenderer>();
        player->AddComponent<PlayerMgr>();
        VelmoEngine::GameObject* zombies[] = {At("Z1", 99, 99), At("Z2", 99, 99), At("Z3", 99, 99)};
        controller->player = player;
        controller->girlFriend = companion;
        controller->zombie1 = zombies[0];
        controller->zombie2 = zombies[1];
        controller->zombie3 = zombies[2];
        controller->curStageId = c.stage;
        const std::string designs =
            std::string("DX;2;1;2;1;1;5;5;1;6;6;1;2;2;-1;0;0;-1;0;0\n") + c.design + "\n";
        EXPECT_EQ(Raised([&] { controller->Place(S(stages), S(designs)); }), c.raised);
        auto x = [](VelmoEngine::GameObject* go)
        { return go->get_activeSelf() ? go->get_transform()->get_position().x : -1.0f; };
        EXPECT_EQ(x(player), c.player);
        EXPECT_EQ(x(companion), c.companion);
        EXPECT_EQ(x(zombies[0]), c.zombie1);
        EXPECT_EQ(x(zombies[1]), c.zombie2);
        EXPECT_EQ(x(zombies[2]), c.zombie3);
        if (c.companion != 99)
        {
            EXPECT_EQ(companion->get_transform()->get_position().z, 0.5f) << "the player's z";
        }
        for (VelmoEngine::GameObject* go :
             {music, companion, controllerObject, player, zombies[0], zombies[1], zombies[2]})
            VelmoEngine::Object::DestroyImmediate(go);
    }
    // A zombie the scene leaves unset stops the set-up whatever its marker.
    VelmoEngine::GameObject* music = At("SoundMgr", 9, 9);
    music->AddComponent<SoundMgr>();
    At("GirlFriend", 0, 0)->AddComponent<VelmoEngine::SpriteRenderer>();
    StageMgr* controller = At("StageMgr", 9, 9)->AddComponent<StageMgr>();
    VelmoEngine::GameObject* player = At("Player", 0, 0);
    player->AddComponent<VelmoEngine::SpriteRenderer>();
    player->AddComponent<PlayerMgr>();
    controller->player = player;
    controller->girlFriend = VelmoEngine::GameObject::Find(S("GirlFriend"));
    controller->zombie1 = At("Z1", 0, 0);
    controller->zombie2 = At("Z2", 0, 0);
    controller->curStageId = 1;
    EXPECT_EQ(Raised([&] { controller->Place(S(stages), S("D1;1;0;3;0;1;5;5;1;6;6;1;4;2;-1;0;0;-1;0;0")); }),
              "NullReferenceException");
    EXPECT_FALSE(controller->zombie2->get_activeSelf());
}

// A prefab's sprites: the one named like the object's asset is shown; with
// none of that name, or no name, the renderer keeps its sprite.
TEST_F(PrototypeSceneTest, AMapObjectShowsTheOfferedSpriteOfItsAssetName)
{
    auto sprite = [](const char* name)
    {
        ::Sprite* native = ::Object::Produce<::Sprite>(kMemBaseObject);
        native->Reset();
        native->SetName(name);
        return static_cast<VelmoEngine::Sprite*>(GetOrCreateScriptingWrapper(native));
    };
    auto offered = nabrix::ArrayOf<VelmoEngine::Sprite*>::New(3);
    (*offered)[0] = sprite("rock");
    (*offered)[1] = sprite("rock_big");
    (*offered)[2] = sprite("rock_big");
    const struct
    {
        const char* assetName;
        int shown; // index into offered, -1 for none
    } cases[] = {{"rock_big", 1}, {"rock", 0}, {"stone", -1}, {"", -1}, {nullptr, -1}};
    for (const auto& c : cases)
    {
        auto go = nabrix::New<VelmoEngine::GameObject>(S("Rock"));
        go->SetActive(false);
        auto renderer = go->AddComponent<VelmoEngine::SpriteRenderer>();
        Obstacle* obstacle = go->AddComponent<Obstacle>();
        obstacle->sprites = offered;
        obstacle->assetName = c.assetName == nullptr ? nullptr : S(c.assetName);
        go->SetActive(true);
        auto* native = static_cast<::SpriteRenderer*>(ScriptingObjectToObject(renderer.Get()));
        ASSERT_NE(native, nullptr);
        const ::Sprite* shown = native->GetSprite();
        const ::Sprite* expected =
            c.shown < 0 ? nullptr : static_cast<::Sprite*>(ScriptingObjectToObject((*offered)[c.shown]));
        EXPECT_EQ(shown, expected) << (c.assetName ? c.assetName : "(null)");
        EXPECT_EQ(obstacle->spriteRenderer.Get(), renderer.Get());
    }

    // Sprites offered with no renderer to show them: the slip is named.
    LogCapture log;
    auto go = nabrix::New<VelmoEngine::GameObject>(S("Bare Rock"));
    go->SetActive(false);
    Obstacle* obstacle = go->AddComponent<Obstacle>();
    obstacle->sprites = offered;
    obstacle->assetName = S("rock");
    go->SetActive(true);
    EXPECT_TRUE(log.Contains("MapObject Bare Rock: field sprites: no SpriteRenderer shows \"rock\""))
        << log.Text();
    EXPECT_EQ(obstacle->get_transform()->get_position().z, -1.0f) << "the rest of the wake-up goes on";
}
} // namespace
} // namespace PrototypeStageTests
