// The level editor opening a stage document: the grid, each loader's
// objects on their tiles, what a malformed document does, the entry
// screen's LOAD and new-map buttons, and the map objects under the mouse.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Game/MapFiles/MapEditor.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Tests/Game/MapFiles/MapEditorTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace EditorLoaderTests
{

namespace
{
using namespace MapEditorTests;
using VelmoEngine::Vector3;

const char* const kObjectSprites[] = {
    "player_idle",   "player_jack_attack", "zombie_guard", "zombie_boss", "rock_2x1",        "rock_1x2",
    "spike_idle_up", "spike_idle_right",   "spike_idle",   "swamp_a",     "lever_idle_down", "key1_gold",
    "hole_in",       "hole_out",           "weapon_bat",   "photo_piece", "checkpoint_open"};
const char* const kBgSprites[] = {"bg_base",           "road_a",           "wood_right",
                                  "wood_up",           "bg_door2_none_up", "bg_door1_none_right",
                                  "fence_close_right", "fence_close_up",   "key1"};

class EditorLoaderTest : public MapEditorTest
{
protected:
    void SetUp() override
    {
        MapEditorTest::SetUp();
        // The editor's own start (tables, an empty grid) is over before the
        // test opens its documents.
        RunFrames(1);
        factory->tiles->Clear();
        ZN::RowList* rows = nullptr;
        ASSERT_TRUE(ZN::ZNStringParser::ParseCSVToTableList(
            S("art_key\tart_episode\tart_data_type\tart_collection\tart_filename\tart_size_x\tart_size_y\n"
              "player\tep1\tplayer\tobject\tplayer_idle\t1\t1\n"
              "exit\tep1\ttarget\tobject\texit_door\t1\t1\n"
              "guard\tep1\tzombie\tobject\tzombie_guard\t1\t1\n"
              "boss\tep1\tzombie\tobject\tzombie_boss\t1\t1\n"
              "hidden\tep1\tzombie\tobject\tzombie_hidden\t1\t1\n"
              "trigger\tep1\tzombie\tobject\ttrigger_hidden\t1\t1\n"
              "rock21\tep1\tobstacle\tobject\trock_2x1\t2\t1\n"
              "rock12\tep1\tobstacle\tobject\trock_1x2\t1\t2\n"
              "spike\tep1\ttrap\tobject\tspike_idle_left\t1\t1\n"
              "swamp\tep1\ttrap\tobject\tswamp_a\t1\t1\n"
              "lever\tep1\ttrap\tobject\tlever_button_idle\t1\t1\n"
              "fence\tep1\tfence\tbg\twood_up\t1\t1\n"
              "key1\tep1\tkey\tobject\tkey1_gold\t1\t1\n"
              "hole_in\tep1\tspecial\tobject\thole_in\t1\t1\n"
              "hole_out\tep1\tspecial\tobject\thole_out\t1\t1\n"
              "bat\tep1\titem\tobject\tweapon_bat\t1\t1\n"
              "photo\tep1\tcollection\tobject\tphoto_piece\t1\t1\n"
              "road_bg\tep1\ttile\tbg\troad_a\t1\t1\n"
              "dup\tep1\ttile\tfirst\tfirst_file\t1\t1\n"
              "dup\tep1\ttile\tsecond\tsecond_file\t1\t1\n"
              "huge\tep1\tobstacle\tobject\trock_huge\t100000\t-1\n"),
            rows));
        GameData::DataContainer::artDataInfoTableList = rows;

        m_Input = new InputManager();
        SetManagerInSlot(kInputManagerSlot, m_Input);

        container = AddScript<MapObjectContainer>(*MakeGameObject("Factory"));
        auto* collections = nabrix::ArrayOf<Sk2D::sk2dSpriteCollectionData*>::New(2);
        (*collections)[0] = MakeCollection("ep1_object", kObjectSprites);
        (*collections)[1] = MakeCollection("ep1_bg", kBgSprites);
        container->spriteCollections_ep1 = collections;
        factory->tileCollectionList = nabrix::ArrayOf<Sk2D::sk2dSpriteCollectionData*>::New(1);
        (*factory->tileCollectionList)[0] = (*collections)[1];
        container->hiddenZombie = LabelledZombie("HiddenPrefab", "hidden");
        container->hiddenZombieTrigger = LabelledZombie("TriggerPrefab", "trigger");
        MapEditorManager::mapObjectContainer = container;
        // Tiles drawn with a sprite, as the scene's tile prefab.
        auto tile = nabrix::New<VelmoEngine::GameObject>(S("TilePrefab"));
        tile->AddComponent<Sk2D::sk2dSprite>();
        factory->tilePrefab = tile->AddComponent<Tile>();
    }

    void TearDown() override
    {
        MapEditorManager::mapObjectContainer = nullptr;
        MapEditorTest::TearDown();
        SetManagerInSlot(kInputManagerSlot, nullptr);
        delete m_Input;
    }

    template <size_t N>
    Sk2D::sk2dSpriteCollectionData* MakeCollection(const char* name, const char* const (&sprites)[N])
    {
        auto* data = AddScript<Sk2D::sk2dSpriteCollectionData>(*MakeGameObject(name));
        data->spriteCollectionName = S(name);
        for (size_t i = 0; i < N; ++i)
            data->AddDefinition(S(sprites[i]), nullptr, 32, 32, 0, 0, 32, 32, 100.0f);
        return data;
    }

    Zombie* LabelledZombie(const char* name, const char* type)
    {
        auto root = nabrix::New<VelmoEngine::GameObject>(S(name));
        Zombie* zombie = root->AddComponent<Zombie>();
        zombie->type = S(type);
        auto label = nabrix::New<VelmoEngine::GameObject>(ZN::Str(std::string(name) + " Label"));
        label->AddComponent<Sk2D::sk2dTextMesh>()->set_text(S("prefab"));
        label->get_transform()->set_parent(root->get_transform());
        return zombie;
    }

    // A stage document of the given size around the body.
    static std::string Doc(const std::string& body, const char* size = "6,5", const char* episode = "1")
    {
        return std::string("<stageData><episodeID>") + episode + "</episodeID><stageSize>" + size +
               "</stageSize>" + body + "</stageData>";
    }

    // Opens the document in the editor as its start does, and lets the
    // loaders and the marking pass run.
    void Open(const std::string& text)
    {
        entry->xmlDocToLoad = S(text);
        entry->editMode = EDIT_MODE::map;
        editor->OnDataLoaded(true);
        RunFrames(3);
    }

    static std::string SpriteOf(MapObject* object)
    {
        if (object->sprite.Get() == nullptr || object->sprite->get_CurrentSprite() == nullptr)
            return "";
        return Utf8(object->sprite->get_CurrentSprite()->name);
    }

    static Vector3 At(VelmoEngine::Component* c) { return c->get_transform()->get_position(); }

    void ExpectOnTile(MapObject* object, int x, int y)
    {
        Tile* tile = TileAt(x, y);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(At(object).x, At(tile).x) << Utf8(object->filename);
        EXPECT_EQ(At(object).y, At(tile).y) << Utf8(object->filename);
        ASSERT_NE(object->positions.Get(), nullptr);
        EXPECT_EQ((*object->positions)[0].X, x);
        EXPECT_EQ((*object->positions)[0].Y, y);
    }

    MapObjectContainer* container = nullptr;
    InputManager* m_Input = nullptr;
};

// ---------------------------------------------------------------- grid

TEST_F(EditorLoaderTest, TheGridComesFromTheDocumentsSizeColumnByColumn)
{
    Open(Doc("", "12,8", "3"));
    ASSERT_EQ(factory->tiles->get_Count(), 96);
    auto cell = [&](int i)
    { return std::make_pair(factory->tiles->get_Item(i)->_x, factory->tiles->get_Item(i)->_y); };
    EXPECT_EQ(cell(0), std::make_pair(0, 0));
    EXPECT_EQ(cell(1), std::make_pair(0, 1));
    EXPECT_EQ(cell(8), std::make_pair(1, 0));
    EXPECT_EQ(entry->scaleX, 12);
    EXPECT_EQ(entry->scaleY, 8);
    EXPECT_EQ(Utf8(entry->episodeText), "ep3");
    EXPECT_EQ(entry->episodeNumber, 3);
    // Centred on the grid's parent: the corners are mirror images.
    EXPECT_FLOAT_EQ(At(factory->tiles->get_Item(0)).x, -At(factory->tiles->get_Item(95)).x);
    EXPECT_FLOAT_EQ(At(factory->tiles->get_Item(0)).y, -At(factory->tiles->get_Item(95)).y);
    EXPECT_FLOAT_EQ(At(factory->tiles->get_Item(8)).x - At(factory->tiles->get_Item(0)).x, 0.32f);
    for (int i = 0; i < 96; ++i)
        EXPECT_EQ(Utf8(factory->tiles->get_Item(i)->type), "base");
}

TEST_F(EditorLoaderTest, ANewMapIsAnEmptyGridOfTheEnteredSize)
{
    entry->scaleX = 5;
    entry->scaleY = 4;
    entry->xmlDocToLoad = nullptr;
    editor->OnDataLoaded(true);
    RunFrames(2);
    EXPECT_EQ(factory->tiles->get_Count(), 20);
    EXPECT_EQ(MapEditorManager::placedMapObjects->get_Count(), 0);
    // Every tile shows the episode's floor, the first sprite of its bg collection.
    EXPECT_EQ(Utf8(factory->tiles->get_Item(0)->artKey), "ep1_bg_base");
}

// ---------------------------------------------------------------- loaders

TEST_F(EditorLoaderTest, ThePlayerTargetAndCheckpointsStandOnTheirTiles)
{
    const struct
    {
        const char* start;
        const char* checkpoint;
        int checkpoints;
    } cases[] = {
        {"3,4", "<checkpoint><position>1,2|5,6</position><artKey>cp</artKey></checkpoint>", 2},
        {"3,4,9", "<checkpoint><position>1,2|5,6</position><artKey></artKey></checkpoint>", 0},
        {" 3 , 4 ", "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.start);
        MapEditorManager::Init();
        factory->tiles->Clear();
        Open(Doc(
            std::string("<startPosition>") + c.start + "</startPosition><playerArtKey>player</playerArtKey>" +
                "<endPosition>5,4</endPosition><endPositionArtKey>exit</endPositionArtKey>" + c.checkpoint,
            "6,7"));
        MapObject* player = MapEditorManager::createdPlayer;
        ASSERT_NE(player, nullptr);
        ExpectOnTile(player, 3, 4);
        EXPECT_EQ(At(player).z, -2.0f) << "in front of the obstacles";
        EXPECT_EQ(SpriteOf(player), "player_idle");
        EXPECT_TRUE(MapEditorManager::isStartPosition);
        MapObject* target = MapEditorManager::createdTarget;
        ExpectOnTile(target, 5, 4);
        EXPECT_EQ(SpriteOf(target), "player_jack_attack");
        EXPECT_EQ(Utf8(target->filename), "exit_door");
        EXPECT_TRUE(MapEditorManager::isEndPosition);
        ASSERT_EQ(MapEditorManager::checkPointList->get_Count(), c.checkpoints);
        if (c.checkpoints == 2)
        {
            ExpectOnTile(MapEditorManager::checkPointList->get_Item(0), 1, 2);
            ExpectOnTile(MapEditorManager::checkPointList->get_Item(1), 5, 6);
            EXPECT_EQ(SpriteOf(MapEditorManager::checkPointList->get_Item(0)), "checkpoint_open");
        }
        EXPECT_EQ(MapEditorManager::placedMapObjects->get_Count(), 2 + c.checkpoints);
        // The marking pass: the tiles under ordinary objects turn red.
        EXPECT_TRUE(TileAt(3, 4)->isMapObjectPlaced);
        EXPECT_EQ(TileAt(3, 4)->sprite->get_color().g, 0.0f);
        EXPECT_FALSE(TileAt(0, 0)->isMapObjectPlaced);
    }
}

TEST_F(EditorLoaderTest, ArtLookUpsTakeTheFirstRowOfAKey)
{
    LogCapture log;
    EXPECT_EQ(Utf8(editor->FindFileName(S("dup"))), "first_file");
    EXPECT_EQ(Utf8(editor->FindCollectionName(S("dup"))), "first");
    EXPECT_TRUE(log.Contains("Found Collection Name : first")) << log.Text();
    EXPECT_EQ(Utf8(editor->FindFileName(S("nosuch"))), "");
    EXPECT_EQ(Utf8(editor->FindCollectionName(S("nosuch"))), "");
    EXPECT_FALSE(log.Contains("Found Collection Name : \n")) << log.Text();
}

TEST_F(EditorLoaderTest, ZombiesBossSpotsAndHiddenPairs)
{
    Open(Doc("<zombieData>"
             "<zombie><artKey>boss</artKey><type>boss</type><position>0,0</position>"
             "<bossSpot>2,3|4,3|4,3|9,9</bossSpot><direction>up</direction><rotate>3</rotate><set>-1</set></"
             "zombie>"
             "<zombie><artKey>guard</artKey><type>guard</type><position>1,1</position>"
             "<direction>left</direction><rotate>0</rotate><set>-1</set></zombie>"
             "<zombie><artKey>trigger</artKey><type>trigger</type><position>2,2</position>"
             "<direction>none</direction><rotate>0</rotate><set>2</set></zombie>"
             "<zombie><artKey>hidden</artKey><type>zombie_hidden</type><position>3,3</position>"
             "<direction>down</direction><rotate>1</rotate><set>2</set></zombie>"
             "<zombie><artKey>trigger</artKey><type>hidden_trigger</type><position>4,4</position>"
             "<direction>none</direction><rotate>0</rotate><set>2</set></zombie>"
             "</zombieData>"));
    ListOf<Zombie*>* zombies = MapEditorManager::zombieList;
    ASSERT_EQ(zombies->get_Count(), 5);
    Zombie* boss = zombies->get_Item(0);
    ExpectOnTile(boss, 2, 3);
    ASSERT_EQ(boss->bossZombieTileList->get_Count(), 3)
        << "the spot twice adds its tile twice; (9,9) is no tile";
    EXPECT_EQ(boss->bossZombieTileList->get_Item(0), TileAt(2, 3));
    EXPECT_EQ(boss->bossZombieTileList->get_Item(2), TileAt(4, 3));
    EXPECT_EQ(boss->rotateType, ZOMBIE_ROTATE_TYPE::Opposite);
    EXPECT_EQ(Utf8(boss->direction), "up");
    EXPECT_EQ(zombies->get_Item(1)->rotateType, ZOMBIE_ROTATE_TYPE::None);

    Zombie* trigger = zombies->get_Item(2);
    Zombie* hidden = zombies->get_Item(3);
    Zombie* laterTrigger = zombies->get_Item(4);
    EXPECT_TRUE(hidden->isHiddenObject && trigger->isHiddenObject && laterTrigger->isHiddenObject);
    EXPECT_EQ(Utf8(laterTrigger->type), "trigger") << "the stage's word is read (and kept) as the editor's";
    EXPECT_EQ(hidden->trigger.Get(), laterTrigger) << "the later trigger of the set wins";
    auto label = [](Zombie* z)
    { return Utf8(z->get_gameObject()->GetComponentInChildren<Sk2D::sk2dTextMesh>()->get_text()); };
    EXPECT_EQ(label(hidden), "Z2");
    EXPECT_EQ(label(trigger), "T2");
    EXPECT_EQ(At(hidden).z, -5.0f);
    ExpectOnTile(hidden, 3, 3);
    // Hidden objects mark their tiles without colouring them.
    EXPECT_TRUE(TileAt(3, 3)->isHiddenMapObjectPlaced);
    EXPECT_FALSE(TileAt(3, 3)->isMapObjectPlaced);
    EXPECT_EQ(TileAt(3, 3)->sprite->get_color().g, 1.0f);
}

TEST_F(EditorLoaderTest, TriggersWithoutAHiddenZombieKeepTheirPrefabLabel)
{
    Open(Doc("<zombieData><zombie><artKey>trigger</artKey><type>trigger</type><position>2,2</position>"
             "<direction>none</direction><rotate>0</rotate><set>1</set></zombie></zombieData>"));
    Zombie* trigger = MapEditorManager::zombieList->get_Item(0);
    EXPECT_EQ(Utf8(trigger->get_gameObject()->GetComponentInChildren<Sk2D::sk2dTextMesh>()->get_text()),
              "prefab");
}

TEST_F(EditorLoaderTest, ObstaclesCoverTheirFootprint)
{
    Open(Doc("<obstacleData>"
             "<obstacle><artKey>rock21</artKey><direction>left</direction><position>3,4</position>"
             "<position>4,4</position></obstacle>"
             "<obstacle><artKey>rock12</artKey><direction>right</direction><position>1,3</position>"
             "<position>1,2</position></obstacle>"
             "<obstacle><direction>none</direction><position>0,0</position><artKey>rock21</artKey>"
             "</obstacle>"
             "</obstacleData>",
             "6,6"));
    ListOf<Obstacle*>* obstacles = MapEditorManager::obstacleList;
    ASSERT_EQ(obstacles->get_Count(), 2) << "the one whose cells run short is left out";
    Obstacle* wide = obstacles->get_Item(0);
    EXPECT_FLOAT_EQ(At(wide).x, (At(TileAt(3, 4)).x + At(TileAt(4, 4)).x) / 2.0f);
    EXPECT_EQ(At(wide).y, At(TileAt(3, 4)).y);
    EXPECT_EQ(wide->get_transform()->get_localScale().x, -1.0f) << "left is flipped once";
    EXPECT_EQ(Utf8(wide->direction), "left");
    Obstacle* tall = obstacles->get_Item(1);
    EXPECT_EQ(At(tall).y, At(TileAt(1, 2)).y) << "on the lower row";
    EXPECT_EQ(tall->get_transform()->get_localScale().x, 1.0f);
    EXPECT_EQ(MapEditorManager::placedMapObjects->get_Count(), 2);
}

TEST_F(EditorLoaderTest, AnObstacleWithoutFootprintIsLeftOutAndAnOddSizeCountsAsOne)
{
    LogCapture log;
    Open(Doc("<obstacleData>"
             "<obstacle><artKey>nosuch</artKey><direction>none</direction><position>1,1</position></obstacle>"
             "<obstacle><artKey>huge</artKey><direction>none</direction><position>2,2</position></obstacle>"
             "</obstacleData>"));
    ListOf<Obstacle*>* obstacles = MapEditorManager::obstacleList;
    ASSERT_EQ(obstacles->get_Count(), 1);
    EXPECT_TRUE(log.Contains("obstacle 1 (nosuch) has no footprint")) << log.Text();
    Obstacle* huge = obstacles->get_Item(0);
    EXPECT_EQ(huge->sizeX, 1);
    EXPECT_EQ(huge->sizeY, 1);
    ExpectOnTile(huge, 2, 2);
}

TEST_F(EditorLoaderTest, TrapSpriteNamesComeFromTheirTypeAndDirection)
{
    const struct
    {
        const char* type;
        const char* art;
        const char* direction;
        const char* sprite;
        float scaleX;
    } cases[] = {
        {"trap", "spike", "up", "spike_idle_up", 1.0f},
        {"trap", "spike", "right", "spike_idle_right", -1.0f},
        {"trap", "spike", "left", "spike_idle_right", 1.0f},
        {"trap", "spike", "none", "spike_idle", 1.0f},
        {"swamp", "swamp", "up", "swamp_a", 1.0f},
        {"trap", "lever", "down", "lever_idle_down", 1.0f},
    };
    std::string body = "<trapData>";
    for (const auto& c : cases)
        body += std::string("<trap><type>") + c.type + "</type><set>3</set><turn>1,2</turn><direction>" +
                c.direction + "</direction><artKey>" + c.art + "</artKey><position>1,1</position></trap>";
    body += "<trap><type>trap_button</type><set>3</set><turn>0,0</turn><direction>none</direction>"
            "<artKey>lever</artKey><position>2,2</position></trap></trapData>";
    Open(Doc(body));
    ListOf<Trap*>* traps = MapEditorManager::trapList;
    ASSERT_EQ(traps->get_Count(), 7);
    for (int32_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(cases[i].sprite);
        Trap* trap = traps->get_Item(i);
        EXPECT_EQ(Utf8(trap->filename), cases[i].sprite);
        EXPECT_EQ(trap->get_transform()->get_localScale().x, cases[i].scaleX);
        EXPECT_EQ(trap->openCount, 1);
        EXPECT_EQ(trap->closeCount, 2);
        EXPECT_FALSE(trap->hasButton);
        EXPECT_EQ(trap->button.Get(), traps->get_Item(6)) << "linked to the button of its set";
    }
    EXPECT_TRUE(traps->get_Item(6)->hasButton);
    EXPECT_EQ(Utf8(traps->get_Item(6)->filename), "lever_button_idle_idle") << "a button keeps its _button";
}

TEST_F(EditorLoaderTest, FencesAndDoorsStandOnTheirEdges)
{
    LogCapture log;
    Open(Doc(
        "<fenceData><fence><position>2,2</position><direction>left</direction><direction>up</direction>"
        "<direction>left</direction><direction>sideways</direction><artKey>fence</artKey></fence></fenceData>"
        "<doorData>"
        "<door><position>5,1</position><direction>up</direction><type>door</type><turn>1,1</turn>"
        "<set>2</set></door>"
        "<door><position>1,1</position><direction>left</direction><type>door_fence</type><turn>2,3</turn>"
        "<set>1</set></door>"
        "<door><position>1,1</position><direction>left</direction><type>door_fence</type><turn>2,3</turn>"
        "<set>1</set></door>"
        "<door><position>1,3</position><direction>down</direction><type>door_fence</type><turn>0,0</turn>"
        "<set>1</set></door>"
        "<door><position>2,1</position><direction>right</direction><type>gate</type><turn>0,0</turn>"
        "<set>1</set></door>"
        "<door><position>4,4</position><direction>none</direction><type>door_key</type><turn>none</turn>"
        "<set>2</set><artKey>key1</artKey></door>"
        "</doorData>"));
    Tile* fenced = TileAt(2, 2);
    ASSERT_EQ(fenced->fences->get_Count(), 2) << "a repeated edge and an unknown word make none";
    Fence* left = fenced->fences->get_Item(0);
    Fence* up = fenced->fences->get_Item(1);
    EXPECT_EQ(SpriteOf(left), "wood_right");
    EXPECT_FLOAT_EQ(At(left).x, At(fenced).x - 0.16f);
    EXPECT_EQ(At(left).z, -2.0f);
    EXPECT_EQ(SpriteOf(up), "wood_up");
    EXPECT_FLOAT_EQ(At(up).y, At(fenced).y + 0.16f);
    EXPECT_EQ(up->fenceDirection, FENCE_DIRECTION::Up);
    EXPECT_TRUE(log.Contains("Fence Direction : left\n")) << log.Text();

    Tile* doorTile = TileAt(5, 1);
    ASSERT_EQ(doorTile->doors->get_Count(), 1);
    Door* door = doorTile->doors->get_Item(0);
    EXPECT_EQ(SpriteOf(door), "bg_door2_none_up");
    EXPECT_EQ(At(door).x, At(doorTile).x);
    EXPECT_EQ(At(door).y, At(doorTile).y);
    EXPECT_EQ(door->doorDirection, DOOR_DIRECTION::Up);
    EXPECT_FALSE(MapEditorManager::placedMapObjects->Contains(door));
    ASSERT_EQ(MapEditorManager::doorKeyList->get_Count(), 1);
    DoorKey* key = MapEditorManager::doorKeyList->get_Item(0);
    EXPECT_EQ(door->key.Get(), key);
    EXPECT_TRUE(MapEditorManager::placedMapObjects->Contains(key));
    ExpectOnTile(key, 4, 4);

    ASSERT_EQ(TileAt(1, 1)->doors->get_Count(), 1) << "the tile refuses a second door fence on its left edge";
    Door* fenceDoor = TileAt(1, 1)->doors->get_Item(0);
    EXPECT_EQ(SpriteOf(fenceDoor), "fence_close_right");
    EXPECT_FLOAT_EQ(At(fenceDoor).x, At(TileAt(1, 1)).x - 0.16f);
    EXPECT_EQ(At(fenceDoor).z, -2.0f);
    EXPECT_EQ(fenceDoor->openCount, 2);
    EXPECT_EQ(fenceDoor->closeCount, 3);
    Door* down = TileAt(1, 3)->doors->get_Item(0);
    EXPECT_EQ(SpriteOf(down), "fence_close_up");
    EXPECT_FLOAT_EQ(At(down).y, At(TileAt(1, 3)).y - 0.16f);
    EXPECT_EQ(TileAt(2, 1)->doors->get_Count(), 0) << "no door of an unknown type";
    EXPECT_TRUE(log.Contains("the type 'gate' is no door")) << log.Text();
    EXPECT_TRUE(log.Contains("refuses a door fence on its left edge")) << log.Text();
}

TEST_F(EditorLoaderTest, SpecialTilesPairAndShowTheirSets)
{
    Velmo::GameObject* labelObject = MakeGameObject("SetLabel");
    Sk2D::sk2dTextMesh* labelPrefab = AddScript<Sk2D::sk2dTextMesh>(*labelObject);
    labelPrefab->set_color(VelmoEngine::Color{0.5f, 0.5f, 0.5f, 1.0f});
    std::string body = "<specialData>";
    const char* kinds[] = {"oneway_enter", "oneway_exit", "twoway_enter", "twoway_exit", "bush"};
    const int sets[] = {1, 1, 2, 2, 1};
    for (int i = 0; i < 5; ++i)
        body += std::string("<special><position>") + std::to_string(i) + ",0</position><type>" + kinds[i] +
                "</type><set>" + std::to_string(sets[i]) + "</set><artKey>hole_in</artKey></special>";
    body +=
        "</specialData><itemData><item><assetName>x</assetName><position>0,4</position><type>weapon</type>"
        "<realItemArtKey>weapon_bat_real</realItemArtKey><artKey>bat</artKey></item></itemData>"
        "<collectionData><collection><artKey>photo</artKey><position>5,4</position></collection>"
        "</collectionData>";
    // The label prefab comes with the special tile's own prefab in the scene.
    MapEditorManager::specialTileList->Clear();
    Open(Doc(body));
    ListOf<SpecialTile*>* specials = MapEditorManager::specialTileList;
    ASSERT_EQ(specials->get_Count(), 5);
    EXPECT_EQ(specials->get_Item(0)->pairTile.Get(), specials->get_Item(1));
    EXPECT_EQ(specials->get_Item(2)->pairTile.Get(), specials->get_Item(3));
    EXPECT_EQ(specials->get_Item(1)->pairTile.Get(), nullptr) << "the exit's own pair is not set";
    EXPECT_EQ(specials->get_Item(4)->pairTile.Get(), nullptr);
    // Labels need the prefab: set it and label again as the loader does.
    const char* texts[] = {"1_IN", "1_OUT", "2", "2"};
    for (int32_t i = 0; i < 5; ++i)
    {
        specials->get_Item(i)->setTextPrefab = labelPrefab;
        specials->get_Item(i)->SetSetCount();
    }
    for (int32_t i = 0; i < 4; ++i)
    {
        Sk2D::sk2dTextMesh* label = specials->get_Item(i)->setTextMesh;
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(Utf8(label->get_text()), texts[i]);
        EXPECT_EQ(label->get_color().g, i < 2 ? 1.0f : 0.0f);
        EXPECT_EQ(label->get_color().r, i < 2 ? 0.0f : 1.0f);
    }
    EXPECT_EQ(specials->get_Item(4)->setTextMesh.Get(), nullptr) << "a bush has no label";

    ASSERT_EQ(MapEditorManager::weaponList->get_Count(), 1);
    Weapon* weapon = MapEditorManager::weaponList->get_Item(0);
    EXPECT_EQ(Utf8(weapon->type), "weapon");
    EXPECT_EQ(Utf8(weapon->realItemArtKey), "weapon_bat_real");
    ExpectOnTile(weapon, 0, 4);
    ASSERT_EQ(MapEditorManager::collectionList->get_Count(), 1);
    Collection* photo = MapEditorManager::collectionList->get_Item(0);
    EXPECT_EQ(SpriteOf(photo), "photo_piece");
    ExpectOnTile(photo, 5, 4);
    EXPECT_TRUE(MapEditorManager::placedMapObjects->Contains(photo));
}

TEST_F(EditorLoaderTest, TileDataMirrorsAndFacesTiles)
{
    Open(Doc("<tileData><baseArtKey>road_bg</baseArtKey>"
             "<tile><artKey>road_bg</artKey><type>deco</type><position>2,3</position><direction>left</"
             "direction></tile>"
             "<tile><artKey>road_bg</artKey><type>deco</type><position>1,1</position></tile>"
             "<tile><artKey>road_bg</artKey><type>deco</type><position>0,1</position><direction>up</"
             "direction></tile>"
             "<tile><artKey>road_bg</artKey><type>deco</type><position>60,1</position></tile>"
             "</tileData>"));
    EXPECT_EQ(TileAt(2, 3)->get_transform()->get_localScale().x, -1.0f);
    EXPECT_EQ(Utf8(TileAt(2, 3)->direction), "left");
    EXPECT_EQ(Utf8(TileAt(1, 1)->direction), "right");
    EXPECT_EQ(TileAt(1, 1)->get_transform()->get_localScale().x, 1.0f);
    EXPECT_EQ(Utf8(TileAt(0, 1)->direction), "up");
    EXPECT_EQ(Utf8(TileAt(0, 0)->type), "base");
    EXPECT_EQ(Utf8(TileAt(0, 0)->artKey), "road_bg");
    EXPECT_EQ(Utf8(TileAt(0, 0)->sprite->get_CurrentSprite()->name), "road_a");
}

// ---------------------------------------------------------------- malformed documents

TEST_F(EditorLoaderTest, MalformedDocumentsEndTheirLoaderWithAnError)
{
    const struct
    {
        const char* name;
        std::string text;
        const char* error;
        int tiles;
        int placed;
    } cases[] = {
        {"semicolon cell",
         Doc("<startPosition>3;4</startPosition><playerArtKey>player</playerArtKey>"
             "<zombieData><zombie><artKey>guard</artKey><type>guard</type><position>1,1</position>"
             "<direction>up</direction><rotate>0</rotate><set>-1</set></zombie></zombieData>"),
         "MapEditor LoadPlayer: <startPosition>: '3;4' is not a cell x,y", 30, 1},
        {"letters",
         Doc("<zombieData><zombie><artKey>guard</artKey><type>guard</type><position>1,1</position>"
             "<direction>up</direction><rotate>0</rotate><set>-1</set></zombie>"
             "<zombie><artKey>guard</artKey><type>guard</type><position>x,y</position>"
             "<direction>up</direction><rotate>0</rotate><set>-1</set></zombie></zombieData>"),
         "MapEditor LoadZombie: zombie 2 <position>: 'x' is not a whole number", 30, 1},
        {"size 0", Doc("", "0,5"), "MapEditor LoadTiles: <stageSize>: 0,5 is outside 1 to 128", 0, 0},
        {"size -1", Doc("", "4,-1"), "MapEditor LoadTiles: <stageSize>: 4,-1 is outside 1 to 128", 0, 0},
        {"size 100000", Doc("", "100000,100000"), "is outside 1 to 128", 0, 0},
        {"no size", "<stageData><episodeID>1</episodeID></stageData>", "the document has no <stageSize>", 0,
         0},
        {"bad count",
         Doc("<trapData><trap><type>trap</type><set>many</set><turn>1,1</turn><direction>up</direction>"
             "<artKey>spike</artKey><position>1,1</position></trap></trapData>"),
         "MapEditor LoadTrap: trap 1 <set>: 'many' is not a whole number", 30, 0},
        {"no field", Doc("<itemData><item><position>1,1</position><type>weapon</type></item></itemData>"),
         "MapEditor LoadWeapon: item 1 has no <realItemArtKey>", 30, 0},
        {"2 MiB", Doc("<pad>" + std::string(2 << 20, 'x') + "</pad>"), "MapEditor Load:", 0, 0},
        {"not XML", "<stageData><episodeID>1</episodeID>", "MapEditor Load:", 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MapEditorManager::Init();
        factory->tiles->Clear();
        LogCapture log;
        Open(c.text);
        EXPECT_TRUE(log.Contains(c.error)) << log.Text().substr(0, 2000);
        EXPECT_EQ(factory->tiles->get_Count(), c.tiles);
        EXPECT_EQ(MapEditorManager::placedMapObjects->get_Count(), c.placed);
        for (int32_t i = 0; i < MapEditorManager::placedMapObjects->get_Count(); ++i)
            EXPECT_TRUE(VelmoEngine::Object::op_Implicit(MapEditorManager::placedMapObjects->get_Item(i)));
        EXPECT_FALSE(editor->isLoad) << "the editor takes input again";
    }
}

TEST_F(EditorLoaderTest, MoreThan4096ElementsOfAKindAreRefused)
{
    std::string body = "<collectionData>";
    for (int i = 0; i < 4097; ++i)
        body += "<collection><artKey>photo</artKey><position>1,1</position></collection>";
    body += "</collectionData>";
    LogCapture log;
    Open(Doc(body));
    EXPECT_TRUE(log.Contains("4097 collection elements, more than 4096")) << log.Text().substr(0, 500);
    EXPECT_EQ(MapEditorManager::collectionList->get_Count(), 0);
}

// ---------------------------------------------------------------- entry screen

class EntryScreenTest : public EditorLoaderTest
{
protected:
    void WriteShipped(int stage, const std::string& text)
    {
        std::filesystem::create_directories(Shipped("DataStorage"));
        std::ofstream(Shipped("DataStorage/StageData_" + std::to_string(stage) + ".txt")) << text;
    }
};

TEST_F(EntryScreenTest, LoadOpensAStageByItsNumber)
{
    const std::string shipped = Doc("<startPosition>1,1</startPosition>");
    WriteShipped(5, shipped);
    const struct
    {
        const char* load;
        const char* episode;
        bool opens;
        int stageLevel;
    } cases[] = {
        {"0", "2", false, 0}, {"-3", "2", false, -3}, {"x", "2", false, 0},  {"../5", "2", false, 0},
        {"7", "2", false, 7}, {"5", "2", true, 5},    {" 5 ", "2", true, 5}, {"5", "two", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.load);
        entry->stageLevel = 0;
        entry->stageLevelTextToLoad = S(c.load);
        entry->episodeText = S(c.episode);
        LogCapture log;
        entry->PressLoad();
        EXPECT_EQ(entry->xmlDocToLoad.Get() != nullptr, c.opens);
        EXPECT_EQ(Utf8(entry->episodeText), std::string("ep") + c.episode);
        EXPECT_EQ(entry->editMode, EDIT_MODE::map);
        if (c.opens)
            EXPECT_EQ(Utf8(entry->xmlDocToLoad), shipped);
        else
            EXPECT_TRUE(log.Contains("Data does not exist or You input incorrect stage level")) << log.Text();
        EXPECT_EQ(entry->stageLevel, c.stageLevel);
    }
    // A second press after a failure fails too: the episode field holds the key now.
    entry->stageLevelTextToLoad = S("5");
    entry->episodeText = S("2");
    entry->stageLevelTextToLoad = S("0");
    entry->PressLoad();
    entry->stageLevelTextToLoad = S("5");
    entry->PressLoad();
    EXPECT_EQ(entry->xmlDocToLoad.Get(), nullptr);
    EXPECT_EQ(Utf8(entry->episodeText), "epep2");
}

TEST_F(EntryScreenTest, LoadStageModeOpensAnEpisodesSpots)
{
    std::filesystem::create_directories(Shipped("DataStorage"));
    std::ofstream(Shipped("DataStorage/StageSpotData_3.txt"))
        << "<stageSpotData><episodeID>3</episodeID></stageSpotData>";
    entry->episodeText = S("1");
    entry->episodeLevelTextToLoad = S("3");
    entry->PressLoadStageMode();
    ASSERT_NE(entry->xmlDocToLoad.Get(), nullptr);
    EXPECT_EQ(entry->editMode, EDIT_MODE::stage);
    EXPECT_EQ(Utf8(entry->episodeText), "ep3");
    EXPECT_EQ(entry->episodeNumber, 3);

    // A field that is no number, or an episode the game lacks, is refused
    // with a notice; a missing file is logged.
    for (const char* refused : {"three", "0", "5"})
    {
        SCOPED_TRACE(refused);
        entry->episodeLevelTextToLoad = S(refused);
        LogCapture log;
        EXPECT_NO_THROW(entry->PressLoadStageMode());
        EXPECT_EQ(entry->xmlDocToLoad.Get(), nullptr);
        EXPECT_EQ(entry->episodeNumber, 3) << "nothing changes";
        EXPECT_FALSE(Utf8(entry->noticeText).empty());
        EXPECT_TRUE(log.Contains(Utf8(entry->noticeText))) << log.Text();
    }
    entry->episodeLevelTextToLoad = S("4");
    LogCapture log;
    entry->PressLoadStageMode();
    EXPECT_EQ(entry->xmlDocToLoad.Get(), nullptr);
    EXPECT_TRUE(log.Contains("Data does not exist or You input incorrect stage level")) << log.Text();
}

// A document that is not XML is refused with one error naming the file; the
// entry screen stays.
TEST_F(EntryScreenTest, LoadNamesTheFileItRefuses)
{
    WriteShipped(6, "<stageData><episodeID>1</episodeID>");
    std::filesystem::create_directories(Shipped("DataStorage"));
    std::ofstream(Shipped("DataStorage/StageSpotData_2.txt")) << "<stageSpotData>";
    const struct
    {
        const char* what;
        std::function<void()> press;
        const char* named;
    } cases[] = {
        {"a stage",
         [&]
         {
             entry->stageLevelTextToLoad = S("6");
             entry->episodeText = S("1");
             entry->PressLoad();
         },
         "LevelAndScaleMaker LOAD: StageData/StageData_6 is refused (XmlException"},
        {"an episode's spots",
         [&]
         {
             entry->episodeLevelTextToLoad = S("2");
             entry->PressLoadStageMode();
         },
         "LevelAndScaleMaker LOAD: StageData/StageSpotData_2 is refused (XmlException"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_NO_THROW(c.press());
        EXPECT_EQ(entry->xmlDocToLoad.Get(), nullptr);
        EXPECT_TRUE(log.Contains(c.named)) << log.Text();
    }
}

TEST_F(EntryScreenTest, TheEditorsOwnSaveOpensBeforeTheShippedCopy)
{
    WriteShipped(5, Doc("<startPosition>1,1</startPosition>"));
    const std::string saved = Doc("<startPosition>2,2</startPosition>");
    std::filesystem::create_directories(Documents() + "/StageData");
    std::ofstream(Documents() + "/StageData/StageData_5.xml") << saved;
    entry->stageLevelTextToLoad = S("5");
    entry->episodeText = S("1");
    entry->PressLoad();
    ASSERT_NE(entry->xmlDocToLoad.Get(), nullptr);
    EXPECT_EQ(Utf8(entry->xmlDocToLoad), saved);
}

TEST_F(EntryScreenTest, ANewMapTakesItsNumbersOnlyWhenAllAreGood)
{
    const struct
    {
        const char* x;
        const char* y;
        const char* level;
        const char* episode;
        bool goes;
    } cases[] = {
        {"5", "4", "3", "2", true},   {"1", "128", "3", "2", true},  {"0", "4", "3", "2", false},
        {"5", "-1", "3", "2", false}, {"129", "4", "3", "2", false}, {"100000", "4", "3", "2", false},
        {"5", "4", "x", "2", false},  {"5", "4", "3", "", false},    {"5", "4", "3", "0", false},
        {"5", "4", "3", "1", true},   {"5", "4", "3", "4", true},    {"5", "4", "3", "5", false},
        {"5", "4", "3", "99", false}, {"5", "4", "3", "-1", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.x) + "x" + c.y + ", level " + c.level + ", episode " + c.episode);
        entry->scaleX = entry->scaleY = 9;
        entry->scaleXText = S(c.x);
        entry->scaleYText = S(c.y);
        LevelAndScaleMaker::stageLevelText = S(c.level);
        entry->episodeText = S(c.episode);
        entry->enteringEditor = false;
        LogCapture log;
        EXPECT_NO_THROW(entry->GoToMapEditor());
        // A refusal is a notice on the screen and an error in the log.
        const std::string notice = Utf8(entry->noticeText);
        EXPECT_EQ(notice.empty(), c.goes) << notice;
        EXPECT_EQ(entry->enteringEditor, c.goes);
        if (!c.goes)
        {
            EXPECT_TRUE(log.Contains(notice)) << log.Text();
        }
        if (c.goes)
        {
            EXPECT_EQ(entry->scaleX, std::stoi(c.x));
            EXPECT_EQ(Utf8(entry->episodeText), std::string("ep") + c.episode);
            EXPECT_EQ(entry->stageLevel, 3);
        }
        else
        {
            EXPECT_EQ(entry->scaleX, 9) << "nothing changes";
            EXPECT_EQ(Utf8(entry->episodeText), c.episode);
        }
    }
}

// ---------------------------------------------------------------- the mouse

class MapObjectMouseTest : public EditorLoaderTest
{
protected:
    void SetUp() override
    {
        EditorLoaderTest::SetUp();
        entry->scaleX = 6; // the entry screen's start cleared them
        entry->scaleY = 5;
        Grid();
    }

    void MouseAt(float x, float y) { m_Input->SetMousePosition(x, y); }

    // A new object from the factory.
    template <class T> T* Make(const char* sprite)
    {
        return container->Create<T>(S("ep1"), S("object"), S(sprite));
    }

    void Highlight(std::initializer_list<std::pair<int, int>> cells)
    {
        for (auto [x, y] : cells)
            TileAt(x, y)->isHighLighted = true;
    }
};

TEST_F(MapObjectMouseTest, TheColliderSetsTheFootprint)
{
    const struct
    {
        float width;
        int size;
    } cases[] = {{0.30f, 1}, {0.62f, 2}, {0.64f, 3}};
    for (const auto& c : cases)
    {
        auto go = nabrix::New<VelmoEngine::GameObject>(S("Sized"));
        auto box = go->AddComponent<VelmoEngine::BoxCollider2D>();
        box->set_size(VelmoEngine::Vector2{c.width, 0.30f});
        Obstacle* obstacle = go->AddComponent<Obstacle>();
        EXPECT_EQ(obstacle->sizeX, c.size) << c.width;
        EXPECT_EQ(obstacle->sizeY, 1);
        EXPECT_EQ(At(obstacle).z, -1.0f);
    }
}

TEST_F(MapObjectMouseTest, PickDragAndDrop)
{
    Zombie* zombie = Make<Zombie>("zombie_guard");
    MouseAt(0.5f, 0.25f);
    zombie->OnMouseDown();
    EXPECT_EQ(MapEditorManager::SelectedMapObject.Get(), zombie);
    EXPECT_EQ(At(zombie).x, 0.5f);
    EXPECT_EQ(At(zombie).y, 0.25f);
    EXPECT_EQ(At(zombie).z, -2.0f) << "keeps its depth";
    MouseAt(0.1f, 0.2f);
    zombie->OnMouseDrag();
    EXPECT_EQ(At(zombie).x, 0.1f);

    // A drop with nothing highlighted leaves it off the grid.
    zombie->OnMouseUp();
    EXPECT_EQ(zombie->positions.Get(), nullptr);
    EXPECT_EQ(MapEditorManager::SelectedMapObject.Get(), nullptr);
    EXPECT_EQ(MapEditorManager::placedMapObjects->get_Count(), 0);

    // Another object placed first, then the zombie onto (2,3).
    Zombie* first = Make<Zombie>("zombie_guard");
    first->OnMouseDown();
    Highlight({{0, 0}});
    first->OnMouseUp();
    zombie->OnMouseDown();
    Highlight({{2, 3}});
    zombie->OnMouseUp();
    ExpectOnTile(zombie, 2, 3);
    EXPECT_TRUE(TileAt(2, 3)->isMapObjectPlaced);
    EXPECT_FALSE(TileAt(2, 3)->isHighLighted);
    EXPECT_EQ(zombie->objectID, 1);
    EXPECT_TRUE(MapEditorManager::zombieList->Contains(zombie));

    // Picked up again: centred on the mouse, its tile freed, out of the list;
    // dropped again it is the last placed object.
    MouseAt(0.0f, 0.0f);
    first->OnMouseDown();
    EXPECT_TRUE(first->isReselected);
    EXPECT_FALSE(TileAt(0, 0)->isMapObjectPlaced);
    EXPECT_FALSE(MapEditorManager::placedMapObjects->Contains(first));
    Highlight({{4, 4}});
    first->OnMouseUp();
    EXPECT_FALSE(first->isReselected);
    EXPECT_EQ(first->objectID, 1);
    EXPECT_EQ(MapEditorManager::placedMapObjects->IndexOf(zombie), 0);
    ExpectOnTile(first, 4, 4);
}

TEST_F(MapObjectMouseTest, RightClicksMarkAndUnmark)
{
    Zombie* zombie = Make<Zombie>("zombie_guard");
    const int right = kMouseButton0Key + 1;
    auto rightClick = [&]
    {
        m_Input->SetKeyState(right, true);
        zombie->OnMouseOver();
        m_Input->EndFrame();
        m_Input->SetKeyState(right, false);
        m_Input->EndFrame();
    };
    zombie->OnMouseOver(); // no click: nothing
    EXPECT_FALSE(zombie->isRightButtonSelected);
    rightClick();
    EXPECT_TRUE(zombie->isRightButtonSelected);
    EXPECT_EQ(MapEditorManager::rightButtonSelectedMapObject.Get(), zombie);
    // Marked, it cannot be dragged.
    MouseAt(1.0f, 1.0f);
    const Vector3 before = At(zombie);
    zombie->OnMouseDown();
    zombie->OnMouseDrag();
    EXPECT_EQ(At(zombie).x, before.x);
    EXPECT_EQ(MapEditorManager::SelectedMapObject.Get(), nullptr);
    rightClick();
    EXPECT_FALSE(zombie->isRightButtonSelected);
    EXPECT_EQ(MapEditorManager::rightButtonSelectedMapObject.Get(), nullptr);
}

TEST_F(MapObjectMouseTest, AnAltPressCopiesAZombieAsAnObstacleThatFollowsTheMouse)
{
    Zombie* zombie = Make<Zombie>("zombie_guard");
    zombie->collectionName = S("object");
    m_Input->SetKeyState(308, true);
    MouseAt(0.4f, 0.3f);
    LogCapture log;
    zombie->OnMouseDown();
    EXPECT_TRUE(log.Contains("Object Copied : zombie_guard")) << log.Text();
    MapObject* copy = zombie->copiedMapObject;
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(nabrix::As<Obstacle>(copy), nullptr) << "an obstacle";
    EXPECT_EQ(SpriteOf(copy), "zombie_guard") << "showing the zombie's sprite";
    EXPECT_TRUE(copy->isCopied);
    EXPECT_EQ(MapEditorManager::SelectedMapObject.Get(), copy);
    m_Input->SetKeyState(308, false);
    // It follows the mouse each frame, and a press does not pick it up.
    MouseAt(0.9f, 0.7f);
    RunFrames(2); // the tiles see where the copy stood the frame before
    EXPECT_EQ(At(copy).x, 0.9f);
    copy->OnMouseDown();
    EXPECT_TRUE(copy->isCopied);
    MouseAt(0.2f, 0.1f);
    RunFrames(2);
    EXPECT_EQ(At(copy).x, 0.2f);
    Highlight({{3, 2}});
    // Its own release drops it onto the highlighted tile.
    copy->OnMouseUp();
    EXPECT_FALSE(copy->isCopied);
    ExpectOnTile(copy, 3, 2);
    EXPECT_EQ(zombie->positions.Get(), nullptr) << "the zombie itself stays where it was";
}

TEST_F(MapObjectMouseTest, FencesDoorFencesAndTileSelectionIgnoreThePress)
{
    Door* doorFence = Make<Door>("fence_close_right");
    doorFence->type = S("door_fence");
    Fence* fence = Make<Fence>("wood_right");
    Zombie* zombie = Make<Zombie>("zombie_guard");
    MouseAt(1.0f, 1.0f);
    for (MapObject* ignored : {static_cast<MapObject*>(doorFence), static_cast<MapObject*>(fence)})
    {
        const Vector3 before = At(ignored);
        nabrix::CallVirtual<&MapObject::OnMouseDown>(ignored);
        EXPECT_EQ(At(ignored).x, before.x);
        EXPECT_EQ(MapEditorManager::SelectedMapObject.Get(), nullptr);
    }
    EXPECT_EQ(At(doorFence).z, -2.0f);
    EXPECT_EQ(At(fence).z, -2.0f);
    MapEditorManager::canSelectTile = true;
    zombie->OnMouseDown();
    EXPECT_EQ(MapEditorManager::SelectedMapObject.Get(), nullptr);
}

// ---------------------------------------------------------------- the editor's frame and panels

// Every live object of class T.
template <class T> std::vector<T*> All()
{
    std::vector<T*> found;
    auto objects = VelmoEngine::Object::FindObjectsOfType(VelmoEngine::TypeOf<T>().Get());
    for (int32_t i = 0; i < objects->Length(); ++i)
        if (T* t = nabrix::As<T>((*objects)[i]))
            found.push_back(t);
    return found;
}

class EditorToolTest : public MapObjectMouseTest
{
protected:
    void SetUp() override
    {
        MapObjectMouseTest::SetUp();
        label = nabrix::New<VelmoEngine::GameObject>(S("Spot Label"))->AddComponent<Sk2D::sk2dTextMesh>();
        editor->textMesh = label;
    }

    // A 1 x 1 object being dragged, its collider held by the tiles given.
    Obstacle* Dragged(std::initializer_list<std::pair<int, int>> cells, int sizeX = 1, int sizeY = 1)
    {
        Obstacle* o = Make<Obstacle>("rock_2x1");
        o->sizeX = sizeX;
        o->sizeY = sizeY;
        MapEditorManager::SelectedMapObject = o;
        for (auto [x, y] : cells)
            TileAt(x, y)->isMapObjectEntered = true;
        return o;
    }

    std::vector<std::pair<int, int>> Lit()
    {
        std::vector<std::pair<int, int>> lit;
        for (int32_t i = 0; i < factory->tiles->get_Count(); ++i)
            if (factory->tiles->get_Item(i)->isHighLighted)
                lit.emplace_back(factory->tiles->get_Item(i)->_x, factory->tiles->get_Item(i)->_y);
        return lit;
    }

    Sk2D::sk2dTextMesh* label = nullptr;
};

TEST_F(EditorToolTest, OneToolAtATimeAndWhichToolsSelectTiles)
{
    const struct
    {
        const char* name;
        bool MapEditorManager::*first;
        bool MapEditorManager::*second;
        int32_t doorType;
        bool selects;
    } cases[] = {
        {"zombie before trap", &MapEditorManager::enableZombie, &MapEditorManager::enableTrap, 0, false},
        {"setting before collection", &MapEditorManager::enableSetting, &MapEditorManager::enableCollection,
         0, false},
        {"fence before tile", &MapEditorManager::enableFence, &MapEditorManager::enableTile, 0, true},
        {"door in a fence", &MapEditorManager::enableDoor, &MapEditorManager::enableDoor, 0, true},
        {"free door", &MapEditorManager::enableDoor, &MapEditorManager::enableDoor, 1, false},
        {"tile", &MapEditorManager::enableTile, &MapEditorManager::enableTile, 0, true},
    };
    for (const auto& c : cases)
    {
        editor->enableSetting = editor->enableZombie = editor->enableTrap = editor->enableFence =
            editor->enableDoor = editor->enableTile = editor->enableCollection = false;
        editor->*c.second = true;
        editor->*c.first = true;
        editor->doorTypeNum = c.doorType;
        editor->CheckMenuActivated();
        EXPECT_TRUE(editor->*c.first) << c.name;
        if (c.first != c.second)
        {
            EXPECT_FALSE(editor->*c.second) << c.name << ": the later tool closes";
        }
        EXPECT_TRUE(editor->isMenuButtonSelected) << c.name;
        EXPECT_EQ(MapEditorManager::canSelectTile, c.selects) << c.name;
    }
    // Leaving the zombie tool ends the hidden-zombie form.
    editor->enableZombie = false;
    MapEditorManager::canMakeHiddenZombie = true;
    editor->CheckMenuActivated();
    EXPECT_FALSE(MapEditorManager::canMakeHiddenZombie);
}

TEST_F(EditorToolTest, TwoTileClicksLeaveTheSecondSelectedAndClosingTheToolDeselectsIt)
{
    editor->enableTile = true;
    RunFrames(1);
    ASSERT_TRUE(TileAt(1, 1)->canSelect);
    TileAt(1, 1)->OnMouseDown();
    RunFrames(1);
    TileAt(2, 3)->OnMouseDown();
    RunFrames(1);
    EXPECT_FALSE(TileAt(1, 1)->isSelected);
    EXPECT_TRUE(TileAt(2, 3)->isSelected);
    EXPECT_EQ(MapEditorManager::selectedTile.Get(), TileAt(2, 3));
    // A placed tile takes no selection.
    TileAt(4, 4)->isMapObjectPlaced = true;
    TileAt(4, 4)->OnMouseDown();
    EXPECT_FALSE(TileAt(4, 4)->isSelected);
    EXPECT_EQ(MapEditorManager::selectedTile.Get(), nullptr);
    TileAt(2, 3)->OnMouseDown(); // deselects
    TileAt(2, 3)->OnMouseDown();
    editor->enableTile = false;
    RunFrames(1);
    EXPECT_FALSE(TileAt(2, 3)->isSelected);
    EXPECT_EQ(MapEditorManager::selectedTile.Get(), nullptr);
}

TEST_F(EditorToolTest, TheWheelZoomsWithinTheSliderRangeOnlyWhileNoListIsOpen)
{
    const struct
    {
        bool list;
        float from, wheel, to;
    } cases[] = {{false, 100, 2, 110}, {true, 100, 2, 100}, {false, 198, 4, 200}, {false, 52, -4, 50}};
    for (const auto& c : cases)
    {
        MapEditorManager::show = c.list;
        MapEditorManager::cameraSize = c.from;
        m_Input->SetScrollDelta(0, c.wheel);
        RunFrames(1);
        m_Input->SetScrollDelta(0, c.wheel);
        MapEditorManager::cameraSize = c.from;
        MapEditorManager::MoveCam();
        const float axis = VelmoEngine::Input::GetAxis(S("Mouse ScrollWheel"));
        const float expected = c.list ? c.from : std::clamp(c.from + 5.0f * axis, 50.0f, 200.0f);
        EXPECT_EQ(MapEditorManager::cameraSize, expected) << c.from << " " << c.wheel;
        EXPECT_EQ(MapEditorManager::canChangeCameraSize, !c.list);
    }
}

TEST_F(EditorToolTest, DeletingATriggerTakesItsHiddenZombiesAlongButNotTheOtherWayRound)
{
    editor->MakeTrigger();
    editor->MakeHiddenZombie();
    editor->MakeHiddenZombie();
    editor->MakeTrigger();
    editor->MakeHiddenZombie();
    ListOf<Zombie*>* zombies = MapEditorManager::zombieList;
    ASSERT_EQ(zombies->get_Count(), 5);
    Zombie* first = zombies->get_Item(0);
    Zombie* second = zombies->get_Item(3);
    Zombie* lastHidden = zombies->get_Item(4);
    EXPECT_EQ(Utf8(second->type), "trigger");
    EXPECT_EQ(second->setCount, 2);
    EXPECT_EQ(lastHidden->trigger.Get(), second) << "a hidden zombie belongs to the latest trigger";
    EXPECT_EQ(lastHidden->setCount, 2);
    EXPECT_EQ(Utf8(zombies->get_Item(1)->type), "hidden_guard");
    MapEditorManager::DeleteMapObject(lastHidden->get_gameObject());
    EXPECT_EQ(zombies->get_Count(), 4);
    EXPECT_TRUE(zombies->Contains(second));
    MapEditorManager::DeleteMapObject(first->get_gameObject());
    EXPECT_EQ(zombies->get_Count(), 1) << "the trigger went with both its hidden zombies";
    EXPECT_EQ(zombies->get_Item(0), second);
    // Deleting for a re-pick keeps the object, its selection and its place
    // in the list (it stays known while it is carried).
    MapEditorManager::SelectedMapObject = second;
    MapEditorManager::DeleteMapObject(second->get_gameObject(), true);
    EXPECT_EQ(zombies->get_Count(), 1);
    EXPECT_EQ(MapEditorManager::SelectedMapObject.Get(), second);
    RunFrames(1);
    EXPECT_TRUE(VelmoEngine::Object::op_Implicit(second));
}

TEST_F(EditorToolTest, AKeyCountsOnceOnReleaseAfterAPress)
{
    const int32_t m = 109;
    EXPECT_FALSE(editor->IsPressed(m));
    m_Input->SetKeyState(m, true);
    EXPECT_FALSE(editor->IsPressed(m)) << "down is not yet a press";
    RunFrames(1);
    EXPECT_FALSE(editor->IsPressed(m)) << "held";
    m_Input->SetKeyState(m, false);
    EXPECT_TRUE(editor->IsPressed(m)) << "released";
    EXPECT_FALSE(editor->IsPressed(m)) << "counted once";
    // A release without a press seen before counts nothing.
    RunFrames(1);
    m_Input->SetKeyState(m, true);
    RunFrames(1);
    m_Input->SetKeyState(m, false);
    EXPECT_FALSE(editor->IsPressed(m));
}

TEST_F(EditorToolTest, TrapsTakeTheirSpriteNamesAndSetNumbers)
{
    const struct
    {
        int32_t type;
        const char* direction;
        bool button;
        const char* open;
        const char* sprite;
        const char* storedDirection;
        int32_t set;
        int32_t openCount;
    } cases[] = {
        {0, "none", true, "3", "trap_idle", "none", 1, 3},
        {0, "none", true, "0", "trap_idle", "none", 2, -1},
        {2, "up", false, "", "range_attack_up", "up", -1, -1},
        {2, "right", true, "two", "range_attack_right", "right", 3, -1},
        {1, "left", false, "5", "swamp_attack_right", "none", -1, 5},
    };
    for (const auto& c : cases)
    {
        editor->trapTypeNum = c.type;
        editor->trapDirectionText = S(c.direction);
        editor->hasTrapButton = c.button;
        editor->openNumText = S(c.open);
        editor->closeNumText = S("");
        const int32_t before = MapEditorManager::trapList->get_Count();
        editor->MakeTrap();
        // The new trap is the last object the factory made: find it by the
        // name of its sprite.
        Trap* trap = nullptr;
        for (Trap* t : All<Trap>())
            if (Utf8(t->get_gameObject()->get_name()) == c.sprite && t->setCount == c.set)
                trap = t;
        ASSERT_NE(trap, nullptr) << c.sprite;
        EXPECT_EQ(Utf8(trap->direction), c.storedDirection) << c.sprite;
        EXPECT_EQ(trap->openCount, c.openCount) << c.sprite;
        EXPECT_EQ(trap->closeCount, -1) << c.sprite;
        if (c.button)
        {
            ASSERT_NE(trap->button.Get(), nullptr) << c.sprite;
            EXPECT_EQ(Utf8(trap->button->type), std::string(Utf8(trap->type)) + "_button");
            EXPECT_EQ(trap->button->setCount, c.set);
            EXPECT_EQ(At(trap->button).x, At(trap).x);
        }
        if (std::string(c.direction) == "right")
        {
            EXPECT_EQ(trap->get_transform()->get_localScale().x, -1.0f);
        }
        // Made, it is listed at once with its button, and counts for the
        // next button's set.
        EXPECT_TRUE(MapEditorManager::trapList->Contains(trap));
        EXPECT_EQ(MapEditorManager::trapList->get_Count(), before + (c.button ? 2 : 1));
        if (c.button)
        {
            EXPECT_TRUE(MapEditorManager::trapList->Contains(trap->button.Get()));
        }
    }
}

TEST_F(EditorToolTest, AOneWayEntryLeftUnpairedTakesTheNextExit)
{
    // An entry without its exit, as a stage loaded without the exit leaves it.
    SpecialTile* loose = Make<SpecialTile>("hole_in");
    loose->type = S("oneway_enter");
    loose->setCount = 1;
    MapEditorManager::specialTileList->Add(loose);
    editor->specialTileTypeNum = 0;
    editor->MakeSpecialTile();
    ListOf<SpecialTile*>* list = MapEditorManager::specialTileList;
    ASSERT_EQ(list->get_Count(), 3);
    SpecialTile* entry = list->get_Item(1);
    SpecialTile* exit = list->get_Item(2);
    EXPECT_EQ(Utf8(entry->type), "oneway_enter");
    EXPECT_EQ(entry->setCount, 2);
    EXPECT_EQ(Utf8(exit->type), "oneway_exit");
    EXPECT_EQ(loose->pairTile.Get(), exit);
    EXPECT_EQ(entry->pairTile.Get(), exit);
    EXPECT_EQ(exit->setCount, 2) << "the set of the last unpaired entry";
    // A bush has no set.
    editor->specialTileTypeNum = 2;
    editor->MakeSpecialTile();
    EXPECT_EQ(list->get_Item(3)->setCount, -1);
    EXPECT_EQ(Utf8(list->get_Item(3)->type), "bush");
}

TEST_F(EditorToolTest, ThreeDoorsWithKeysAtMost)
{
    for (int n = 1; n <= 4; ++n)
    {
        editor->doorDirectionNum = n % 2;
        editor->MakeDoorAndKey();
        const std::vector<Door*> doors = All<Door>();
        EXPECT_EQ((int)doors.size(), std::min(n, 3)) << n;
        for (Door* door : doors)
            if (door->setCount == n)
            {
                EXPECT_EQ(door->doorDirection, n % 2 == 0 ? DOOR_DIRECTION::Right : DOOR_DIRECTION::Up);
                ASSERT_NE(door->key.Get(), nullptr);
                EXPECT_EQ(door->key->setCount, n);
                EXPECT_EQ(Utf8(door->key->type), "door_key");
                // Door and key are known from the moment they are made.
                EXPECT_TRUE(MapEditorManager::doorKeyList->Contains(door->key.Get()));
                EXPECT_TRUE(MapEditorManager::madeDoorList->Contains(door));
            }
    }
    EXPECT_EQ(MapEditorManager::doorKeyList->get_Count(), 3);
    EXPECT_EQ(MapEditorManager::madeDoorList->get_Count(), 3);
}

TEST_F(EditorToolTest, TheFenceTogglesMirrorTheSelectedTilesFences)
{
    Tile* tile = TileAt(2, 2);
    tile->AddFence(FENCE_DIRECTION::Left, S("wood"));
    ASSERT_EQ(tile->fences->get_Count(), 1);
    MapEditorManager::selectedTile = tile;
    editor->fenceNameString = S("fence");
    editor->isfenceDirectionUp = true;
    editor->MirrorFenceToggles();
    ASSERT_EQ(tile->fences->get_Count(), 1) << "the left fence went, an upper one came";
    EXPECT_EQ(tile->fences->get_Item(0)->fenceDirection, FENCE_DIRECTION::Up);
    editor->MirrorFenceToggles();
    EXPECT_EQ(tile->fences->get_Count(), 1) << "one fence an edge";
    editor->isfenceDirectionLeft = editor->isfenceDirectionRight = editor->isfenceDirectionDown = true;
    editor->MirrorFenceToggles();
    EXPECT_EQ(tile->fences->get_Count(), 4);
    EXPECT_FALSE(tile->CheckFenceAvailable(FENCE_DIRECTION::Left));
    // A door removed with its key takes the key from the list.
    Door* door = tile->AddDoor(DOOR_DIRECTION::Right, S("door"), 1);
    ASSERT_NE(door, nullptr);
    door->SetDoor(S("door"), 1, -1, -1);
    ASSERT_NE(door->key.Get(), nullptr);
    MapEditorManager::doorKeyList->Add(door->key);
    tile->RemoveDoor(DOOR_DIRECTION::Right);
    EXPECT_EQ(tile->doors->get_Count(), 0);
    EXPECT_EQ(MapEditorManager::doorKeyList->get_Count(), 0);
    tile->RemoveDoor(DOOR_DIRECTION::Up); // nothing there
    // Flipping a tile twice restores it.
    tile->Flip();
    EXPECT_EQ(Utf8(tile->direction), "left");
    tile->Flip();
    EXPECT_EQ(Utf8(tile->direction), "right");
    EXPECT_EQ(tile->get_transform()->get_localScale().x, 1.0f);
}

TEST_F(EditorToolTest, KeyListsKeepEachKeyOnceWhereItLastOccurs)
{
    ZN::RowList* rows = nullptr;
    ASSERT_TRUE(ZN::ZNStringParser::ParseCSVToTableList(
        S("art_key\tart_episode\tart_data_type\tart_collection\tart_filename\n"
          "a\tep1\tfence\tbg\ta\n"
          "b\tep1\tfence\tbg\tb\n"
          "a\tep1\tfence\tbg\ta\n"
          "c\tep2\tfence\tbg\tc\n"
          "d\tep1\ttile\tbg\td\n"),
        rows));
    GameData::DataContainer::artDataInfoTableList = rows;
    auto text = [](ListOf<String*>* list)
    {
        if (list == nullptr)
            return std::string("none");
        std::string out;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            out += Utf8(list->get_Item(i)) + " ";
        return out;
    };
    EXPECT_EQ(text(MapObjectContainer::GetSpriteKeyList(S("ep1"), S("bg"))), "b a d ");
    EXPECT_EQ(text(MapObjectContainer::GetSpriteKeyListFromType(S("ep1"), S("bg"), S("fence"))), "b a ");
    EXPECT_EQ(text(MapObjectContainer::GetSpriteKeyList(S("ep1"), S("deco"))), "none");
    EXPECT_EQ(text(MapObjectContainer::GetSpriteKeyList(S("ep1"), S("deco"), S("x"))), "")
        << "an empty list for the panel";
    EXPECT_EQ(text(MapObjectContainer::GetSpriteKeyListFromType(S("ep3"), S("bg"), S("fence"))), "none");
}

TEST_F(EditorToolTest, TwoByTwoAndTwoByOneHighlights)
{
    const struct
    {
        const char* name;
        int sizeX, sizeY;
        float dx, dy; // the object's point from the entered tile (2, 2)
        std::vector<std::pair<int, int>> lit;
    } cases[] = {
        {"2 x 2 up right", 2, 2, 0.1f, 0.1f, {{2, 2}, {2, 3}, {3, 2}, {3, 3}}},
        {"2 x 2 down left", 2, 2, -0.1f, -0.1f, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
        {"2 x 2 level", 2, 2, 0.0f, 0.1f, {{2, 2}}},
        {"2 x 1 right", 2, 1, 0.1f, 0.0f, {{2, 2}, {3, 2}}},
        {"2 x 1 left", 2, 1, -0.1f, 0.0f, {{1, 2}, {2, 2}}},
        {"1 x 2 up", 1, 2, 0.0f, 0.1f, {{2, 2}, {2, 3}}},
        {"1 x 1", 1, 1, 0.1f, 0.1f, {{2, 2}}},
    };
    for (const auto& c : cases)
    {
        for (int32_t i = 0; i < factory->tiles->get_Count(); ++i)
        {
            Tile* t = factory->tiles->get_Item(i);
            t->isMapObjectEntered = t->isHighLighted = false;
        }
        Dragged({{2, 2}}, c.sizeX, c.sizeY);
        const Vector3 p = At(TileAt(2, 2));
        factory->SetTileHilight(c.sizeX, c.sizeY, p.x + c.dx, p.y + c.dy);
        EXPECT_EQ(Lit(), c.lit) << c.name;
    }
}

TEST_F(EditorToolTest, AnObjectHalfATileAwayCountsAsEnteredAndNoFurther)
{
    const struct
    {
        float offset;
        bool entered;
    } cases[] = {{0.0f, true}, {0.16f, true}, {-0.16f, true}, {0.17f, false}};
    for (const auto& c : cases)
    {
        auto go = nabrix::New<VelmoEngine::GameObject>(S("Dragged"));
        auto box = go->AddComponent<VelmoEngine::BoxCollider2D>();
        Obstacle* o = go->AddComponent<Obstacle>();
        MapEditorManager::SelectedMapObject = o;
        Tile* tile = TileAt(3, 2);
        const Vector3 t = At(tile);
        o->get_transform()->set_position(Vector3{t.x + c.offset, t.y + c.offset, -1.0f});
        tile->OnTriggerEnter2D(box.Get());
        tile->Update();
        EXPECT_EQ(tile->isMapObjectEntered, c.entered) << c.offset;
        tile->OnTriggerExit2D(box.Get());
        EXPECT_FALSE(tile->isMapObjectEntered);
    }
    // Another object's collider is not followed.
    auto other = nabrix::New<VelmoEngine::GameObject>(S("Other"))->AddComponent<VelmoEngine::BoxCollider2D>();
    TileAt(3, 2)->OnTriggerEnter2D(other.Get());
    TileAt(3, 2)->Update();
    EXPECT_FALSE(TileAt(3, 2)->isMapObjectEntered);
}

TEST_F(EditorToolTest, SpotsOneAndElevenAreLinkedAHiddenSpotNever)
{
    const struct
    {
        const char* id;
        int32_t type; // 0 normal, 1 hidden
    } spots[] = {{"1", 0}, {"2", 0}, {"11", 0}, {"21", 1}};
    for (const auto& s : spots)
    {
        editor->spotID = S(s.id);
        editor->stageID = S(s.id);
        editor->stageType = s.type;
        editor->stagePrerequisiteType = 2;
        editor->stagePrerequisiteValue = S("0");
        ASSERT_NE(editor->MakeStageSpot(), nullptr) << s.id;
    }
    ListOf<StageSpotData*>* list = editor->stageSpotDataList;
    ASSERT_EQ(list->get_Count(), 4);
    EXPECT_EQ(list->get_Item(0)->nextText.Get(), list->get_Item(2)->text.Get()) << "1 -> 11";
    EXPECT_EQ(list->get_Item(1)->nextText.Get(), nullptr) << "21 is hidden";
    EXPECT_EQ(list->get_Item(2)->nextText.Get(), nullptr);
    EXPECT_EQ(Utf8(list->get_Item(2)->text->get_text()), "11");
    // A value that is no number makes no spot and leaves nothing behind.
    const int32_t labels = (int32_t)All<Sk2D::sk2dTextMesh>().size();
    editor->stagePrerequisiteValue = S("Input Prerequisit Value");
    LogCapture log;
    EXPECT_EQ(editor->MakeStageSpot(), nullptr);
    EXPECT_EQ(list->get_Count(), 4);
    RunFrames(1);
    EXPECT_EQ((int32_t)All<Sk2D::sk2dTextMesh>().size(), labels);
}

TEST_F(EditorToolTest, AnArtSizeOfTwoByThreeSizesTheObject)
{
    ZN::RowList* rows = nullptr;
    ASSERT_TRUE(ZN::ZNStringParser::ParseCSVToTableList(
        S("art_key\tart_episode\tart_data_type\tart_collection\tart_filename\tart_size_x\tart_size_y\n"
          "tall\tep1\tobstacle\tobject\trock_2x1\t2\t3\n"),
        rows));
    GameData::DataContainer::artDataInfoTableList = rows;
    Obstacle* o = Make<Obstacle>("rock_2x1");
    EXPECT_EQ(o->sizeX, 2);
    EXPECT_EQ(o->sizeY, 3);
    EXPECT_EQ(Utf8(o->artKey), "tall");
    EXPECT_EQ(At(o).z, -1.0f);
    // An episode the factory has no collections for makes nothing and
    // leaves no clone behind.
    const int32_t before = (int32_t)All<VelmoEngine::Transform>().size();
    LogCapture log;
    EXPECT_THROW(container->Create<Obstacle>(S("ep7"), S("object"), S("rock_2x1")), nabrix::ManagedException);
    RunFrames(1);
    EXPECT_EQ((int32_t)All<VelmoEngine::Transform>().size(), before);
}

TEST_F(EditorToolTest, TheFactoryFindsTheArtRowByContainmentAndSizesTheColliderToTheTiles)
{
    ZN::RowList* rows = nullptr;
    ASSERT_TRUE(ZN::ZNStringParser::ParseCSVToTableList(
        S("art_key\tart_episode\tart_data_type\tart_collection\tart_filename\tart_size_x\tart_size_y\n"
          "rock_other_ep\tep2\tobstacle\tobject\trock_2x1\t3\t3\n"
          "rock_wide\tep1\tobstacle\tobject\trock_2x1\t2\t3\n"
          "rock_wide_later\tep1\tobstacle\tobject\trock_2x1\t1\t1\n"
          "guard\tep1\tzombie\tzombie\tguard_idle\t1\t1\n"
          "bg_door\tep1\tdoor\tbg\tbg_door\t1\t2\n"),
        rows));
    GameData::DataContainer::artDataInfoTableList = rows;
    // The template carries a collider for the factory to size.
    auto tpl = nabrix::New<VelmoEngine::GameObject>(S("Template"));
    tpl->AddComponent<Sk2D::sk2dSprite>();
    tpl->AddComponent<VelmoEngine::BoxCollider2D>()->set_size(VelmoEngine::Vector2{0.1f, 0.1f});
    container->sprite = tpl;
    const struct
    {
        const char* name;
        const char* sprite;
        bool obstacle;
        const char* artKey; // "" when no row matches
        int sizeX, sizeY;
    } cases[] = {
        // The first row of the episode in table order; the name is a prefix of the file name.
        {"prefix of the file name", "rock_2", true, "rock_wide", 2, 3},
        // The row's file name lies within the name.
        {"file name within the name", "guard_idle_right", false, "guard", 1, 1},
        {"a door's edge sprite", "bg_door1_none_right", false, "bg_door", 1, 2},
        {"no row", "lamp_post", false, "", 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        MapObject* made =
            c.obstacle ? (MapObject*)Make<Obstacle>(c.sprite) : (MapObject*)Make<Zombie>(c.sprite);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->sizeX, c.sizeX);
        EXPECT_EQ(made->sizeY, c.sizeY);
        auto box = made->GetComponent<VelmoEngine::BoxCollider2D>();
        ASSERT_NE(box.Get(), nullptr);
        // (The physics keeps a box a hair above nothing.)
        EXPECT_NEAR(box->get_size().x, 0.32f * (float)c.sizeX, 1e-3f);
        EXPECT_NEAR(box->get_size().y, 0.32f * (float)c.sizeY, 1e-3f);
        EXPECT_EQ(box->get_center().x, 0.0f);
        EXPECT_EQ(At(made).z, c.obstacle ? -1.0f : -2.0f) << "obstacles lie behind the other kinds";
        if (c.artKey[0] == '\0')
        {
            EXPECT_TRUE(log.Contains(std::string("NO EXIST FILENAME : ") + c.sprite)) << log.Text();
            EXPECT_EQ(made->artKey.Get(), nullptr);
            EXPECT_EQ(made->filename.Get(), nullptr);
        }
        else
        {
            EXPECT_EQ(Utf8(made->artKey), c.artKey);
            EXPECT_FALSE(log.Contains("NO EXIST FILENAME")) << log.Text();
        }
    }
}

TEST_F(EditorToolTest, ThePrefabOperationsCloneTheirPrefabAtTheScreenCentre)
{
    const auto prefab = [](const char* name, auto* kind)
    {
        using T = std::remove_pointer_t<decltype(kind)>;
        return nabrix::New<VelmoEngine::GameObject>(S(name))->AddComponent<T>().Get();
    };
    container->player = prefab("PlayerPrefab", (Player*)nullptr);
    container->traps = nabrix::ArrayOf<Trap*>::New(3);
    const char* trapNames[] = {"TrapPrefab", "SwampPrefab", "ButtonPrefab"};
    for (int i = 0; i < 3; ++i)
        (*container->traps)[i] = prefab(trapNames[i], (Trap*)nullptr);
    container->specialTiles = nabrix::ArrayOf<SpecialTile*>::New(5);
    for (int i = 0; i < 5; ++i)
        (*container->specialTiles)[i] = prefab("SpecialPrefab", (SpecialTile*)nullptr);
    container->mapObjects = nabrix::ArrayOf<Obstacle*>::New(1);
    (*container->mapObjects)[0] = prefab("Rock", (Obstacle*)nullptr);
    const Vector3 centre = container->SpawnPoint();

    Player* player = container->CreatePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player, container->player.Get()) << "a clone";
    EXPECT_EQ(At(player).x, centre.x);
    EXPECT_EQ(At(player).y, centre.y);
    // A trap's type picks its prefab.
    const struct
    {
        const char* type;
        int prefab;
    } traps[] = {{"trap", 0}, {"swamp", 1}, {"range", 1}, {"trap_button", 2}, {"range_button", 2}};
    for (const auto& t : traps)
    {
        SCOPED_TRACE(t.type);
        Trap* made = container->CreateTrap(S(t.type));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Utf8(made->get_gameObject()->get_name()), std::string(trapNames[t.prefab]) + "(Clone)");
    }
    EXPECT_EQ(Raised([&] { container->CreateTrap(S("pit")); }), "ArgumentException");
    SpecialTile* bush = container->CreateSpecialTile(S("bush"));
    ASSERT_NE(bush, nullptr);
    EXPECT_EQ(Utf8(bush->type), "bush");
    EXPECT_EQ(Raised([&] { container->CreateSpecialTile(S("oneway_enter")); }), "ArgumentException");
    EXPECT_NE(container->CreateMapObject(S("Rock")), nullptr);
    EXPECT_EQ(container->CreateMapObject(S("Tree")), nullptr);
    EXPECT_EQ(container->CreateMapObject(S("")), nullptr);
    // Without its prefab an operation is refused, not a crash.
    EXPECT_EQ(Raised([&] { container->CreateZombie(); }), "NullReferenceException");

    Zombie* hidden = container->SetHiddenZombie(Make<Zombie>("zombie_guard"));
    EXPECT_EQ(At(hidden).z, -5.0f);
    EXPECT_TRUE(hidden->isHiddenObject);

    // The sprite names of a collection named with both words; none: an error.
    ListOf<String*>* names = container->GetSpriteNameList(S("ep1"), S("bg"));
    ASSERT_NE(names, nullptr);
    ASSERT_GT(names->get_Count(), 0);
    EXPECT_EQ(Utf8(names->get_Item(0)), kBgSprites[0]);
    EXPECT_EQ(Raised([&] { container->GetSpriteNameList(S("ep5"), S("bg")); }), "ArgumentException");
    EXPECT_EQ(Raised([&] { container->GetSpriteNameList(S("ep1"), S("people")); }), "ArgumentException");
    container->Start();
    ASSERT_NE(container->spriteCollectionList.Get(), nullptr);
    EXPECT_EQ(container->spriteCollectionList->get_Count(), 1);
}

TEST_F(EditorToolTest, ATileIsSetSelectedAndResetThroughItsOwnMembers)
{
    Tile* tile = TileAt(1, 1);
    EXPECT_EQ(tile->ConvertToXPos(3), 0.96f);
    EXPECT_EQ(tile->ConvertToYPos(2), 0.64f);
    tile->SetTile(4, 2, S("ignored"));
    EXPECT_EQ(tile->_x, 4);
    EXPECT_EQ(tile->_y, 2);
    EXPECT_FLOAT_EQ(tile->get_transform()->get_localPosition().x, 1.28f);
    // Selected only while selectable and free.
    tile->canSelect = false;
    EXPECT_EQ(tile->Selected(), nullptr);
    EXPECT_FALSE(tile->isSelected);
    tile->canSelect = true;
    tile->isMapObjectPlaced = true;
    EXPECT_EQ(tile->Selected(), nullptr);
    tile->isMapObjectPlaced = false;
    EXPECT_EQ(tile->Selected(), tile);
    EXPECT_TRUE(tile->isSelected);
    // Back to idle.
    tile->isHighLighted = tile->isMapObjectEntered = tile->isMapObjectPlaced = true;
    tile->canSelect = false;
    tile->InitTile();
    EXPECT_FALSE(tile->isHighLighted || tile->isHiddenObjHiLighted || tile->isMapObjectEntered ||
                 tile->isMapObjectPlaced);
    EXPECT_EQ(tile->mapObjectCollider.Get(), nullptr);

    // The boss's line coroutine only waits, frame after frame.
    Zombie* boss = Make<Zombie>("zombie_boss");
    auto* line = static_cast<System::Collections::IEnumerator*>(boss->Co_DrawBossZombieLine());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(line->MoveNext());
        EXPECT_EQ(line->get_Current(), nullptr);
    }
}

TEST_F(EditorToolTest, ABossStandsAfterItsFirstDropAndRotationsSwapTheFootprint)
{
    Zombie* boss = Make<Zombie>("zombie_boss");
    boss->type = S("boss");
    boss->OnMouseDown();
    Highlight({{1, 2}});
    boss->OnMouseUp();
    ExpectOnTile(boss, 1, 2);
    EXPECT_EQ(boss->bossPlaced, 1);
    EXPECT_TRUE(MapEditorManager::canMakeBossZombie);
    ASSERT_EQ(boss->bossZombieTileList->get_Count(), 1);
    EXPECT_EQ(boss->bossZombieTileList->get_Item(0), TileAt(1, 2)) << "its own tile first";
    // Frozen: no pick-up, no drag, no drop.
    MouseAt(1.0f, 1.0f);
    boss->OnMouseDown();
    EXPECT_EQ(MapEditorManager::SelectedMapObject.Get(), nullptr);
    boss->OnMouseDrag();
    Highlight({{4, 4}});
    boss->OnMouseUp();
    ExpectOnTile(boss, 1, 2);
    // Two more spots make a patrol line through them.
    boss->bossZombieTileList->Add(TileAt(3, 2));
    boss->bossZombieTileList->Add(TileAt(3, 4));
    RunFrames(1);
    auto line = boss->GetComponent<VelmoEngine::LineRenderer>();
    EXPECT_NE(line.Get(), nullptr);

    // Left then right: a 3 x 1 object is 1 x 3 and back, turned and back.
    Obstacle* wall = Make<Obstacle>("rock_2x1");
    wall->sizeX = 3;
    wall->sizeY = 1;
    wall->RotateLeft();
    EXPECT_EQ(wall->sizeX, 1);
    EXPECT_EQ(wall->sizeY, 3);
    EXPECT_NEAR(wall->get_transform()->get_eulerAngles().z, 90.0f, 1e-3f);
    wall->RotateRight();
    EXPECT_EQ(wall->sizeX, 3);
    EXPECT_EQ(wall->sizeY, 1);
    EXPECT_NEAR(std::fmod(wall->get_transform()->get_eulerAngles().z + 360.0f, 360.0f), 0.0f, 1e-3f);
    // Flipped twice an obstacle faces right again, its other scales 1.
    wall->get_transform()->set_localScale(Vector3{1.0f, 2.0f, 3.0f});
    wall->Flip();
    EXPECT_EQ(Utf8(wall->direction), "left");
    wall->Flip();
    EXPECT_EQ(Utf8(wall->direction), "right");
    EXPECT_EQ(wall->get_transform()->get_localScale().y, 1.0f);
    EXPECT_EQ(wall->get_transform()->get_localScale().z, 1.0f);
}

TEST_F(EditorToolTest, ANoticeStaysTwoSecondsFromTheFirstOne)
{
    editor->Notice("first");
    RunFrames(50, 0.02); // one second
    editor->Notice("second");
    EXPECT_TRUE(editor->isNotice);
    EXPECT_EQ(Utf8(editor->noticeText), "second");
    RunFrames(60, 0.02);
    EXPECT_FALSE(editor->isNotice) << "not restarted by the second";
    EXPECT_EQ(Utf8(editor->noticeText), "");
}
} // namespace
} // namespace EditorLoaderTests
