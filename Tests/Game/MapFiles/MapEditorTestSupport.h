/*
 * Builds, for each test, the static tables and the live script objects that map editor code reads,
 * and clears the statics again afterwards. SetUp makes the folders first, then resets the statics,
 * fills the art and episode tables and adds three scripts to new game objects. Tiles and map
 * objects are left to the test, which calls Grid, Place or PlaceStartAndGoal as needed. Much of
 * the state is static, so it would outlive a fixture object; TearDown therefore has to undo it.
 */
#pragma once
// The level editor's state built in code: an entry screen, a grid of tiles,
// an art table and a documents folder of the test's own.
#include <initializer_list>
#include <string>
#include <utility>

#include "Game/MapFiles/MapEditor.h"
#include "Game/MapFiles/StageSpots.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Tests/Game/GameTestSupport.h"
#include "Tests/Support/ScriptTestFixture.h"
#include "Tests/Support/TemporaryGameFolder.h"

namespace MapEditorTests
{
using namespace GameTests;
using namespace GameMapFiles;

// Runs at both ends of a test, so tables and user data left by one test do not reach the next,
// even when the earlier one came from another fixture.
inline void ResetGameData()
{
    GameData::DataContainer::ResetAll();
    GameData::UserData::ResetAll();
    GameData::LocalTextData::instance = nullptr;
}

// The engine classes a sprite draws with.
inline void PreRegisterSpriteClasses()
{
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_MeshFilter();
    PreRegisterEngineClass_MeshRenderer();
    PreRegisterEngineClass_Material();
    PreRegisterEngineClass_Shader();
    // Map objects: a collider for the mouse, a body, a door's line.
    PreRegisterEngineClass_SpriteRenderer();
    PreRegisterEngineClass_LineRenderer();
    PreRegisterEngineClass_Physics2DSettings();
    PreRegisterEngineClass_Rigidbody2D();
    PreRegisterEngineClass_Collider2D();
    PreRegisterEngineClass_PolygonColliderBase2D();
    PreRegisterEngineClass_BoxCollider2D();
}

class MapEditorTest : public ScriptTestFixture
{
protected:
    // Only the pointer is stored here. A derived fixture that assigns its own function replaces
    // this one, so that function must call PreRegisterSpriteClasses itself to keep these classes.
    MapEditorTest() { m_PreRegisterMoreClasses = &PreRegisterSpriteClasses; }

    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        // A failed ASSERT leaves SetUp at once: gtest then skips the test body but still runs
        // TearDown, which for that reason must not use entry, factory or editor.
        ASSERT_TRUE(m_Folders.Make("editor"));
        m_Folder = m_Folders.Path();
        std::filesystem::create_directories(m_Folder + "/bundle/Data");
        std::filesystem::create_directories(Documents());
        ResetGameData();
        MapEditorManager::Init();
        MapEditorManager::isSaved = false;
        LevelAndScaleMaker::isEditMode = false;

        ZN::RowList* rows = nullptr;
        // Columns are split by tabs and the first row names them. Each row belongs to ep1, the
        // same text entry->episodeText gets below, and the art_filename column holds the names to
        // pass to Place, such as player_idle.
        ASSERT_TRUE(
            ZN::ZNStringParser::ParseCSVToTableList(S("art_key\tart_episode\tart_filename\tart_data_type\n"
                                                      "player_ep1\tep1\tplayer_idle\tplayer\n"
                                                      "goal_ep1\tep1\tgoal_flag\tgoal\n"
                                                      "cp_ep1\tep1\tcheckpoint_sign\tcheckpoint\n"
                                                      "guard_ep1\tep1\tzombie_guard_idle\tzombie\n"
                                                      "boss_ep1\tep1\tzombie_boss_idle\tzombie\n"
                                                      "trigger_ep1\tep1\thidden_trigger\tzombie\n"
                                                      "rock_ep1\tep1\trock_big\tobstacle\n"
                                                      "fence_ep1\tep1\tfence_wood\tfence\n"
                                                      "trap_ep1\tep1\ttrap_bear\ttrap\n"
                                                      "door_ep1\tep1\tdoor_iron\tdoor\n"
                                                      "key_ep1\tep1\tkey1\tkey\n"
                                                      "hole_ep1\tep1\tmanhole_in\tspecial\n"
                                                      "box_ep1\tep1\titem_box\titem\n"),
                                                    rows));
        GameData::DataContainer::artDataInfoTableList = rows;
        // The game's four episodes, as the shipped episode table lists them.
        ZN::RowList* episodes = nullptr;
        ASSERT_TRUE(ZN::ZNStringParser::ParseCSVToTableList(
            S("episode_id\tstage_map_id\n1\t1\n2\t2\n3\t3\n4\t4\n"), episodes));
        GameData::DataContainer::episodeDataInfoTableList = episodes;

        entry = AddScript<LevelAndScaleMaker>(*MakeGameObject("Entry"));
        entry->stageLevel = 7;
        entry->episodeNumber = 1;
        // Six columns by five rows: with the start at (0, 0), the goal that PlaceStartAndGoal puts
        // at (5, 4) lies in the opposite corner. Changing the scale means checking that cell too.
        entry->scaleX = 6;
        entry->scaleY = 5;
        entry->episodeText = S("ep1");
        factory = AddScript<TileFactory>(*MakeGameObject("Grid"));
        MapEditorManager::tileFactory = factory;
        editor = AddScript<MapEditorManager>(*MakeGameObject("Editor"));
    }

    void TearDown() override
    {
        // The static state is cleared before the base fixture shuts down, so no static pointer set
        // here is left to an object of the finished test.
        MapEditorManager::Init();
        MapEditorManager::tileFactory = nullptr;
        LevelAndScaleMaker::instance = nullptr;
        ScriptTestFixture::TearDown();
        m_Folders.Release();
        ResetGameData();
    }

public:
    // Usable only once SetUp has filled m_Folder; before that the path would start at the file
    // system's root.
    std::string Documents() const { return m_Folder + "/user/Documents"; }
    std::string Shipped(const std::string& resource) const { return m_Folder + "/bundle/Data/" + resource; }

    // Reads the scale at the time of the call, so a test can change entry->scaleX or scaleY first.
    // Call it before TileAt, as SetUp creates no tiles.
    void Grid() { factory->CreateTiles(entry->scaleX, entry->scaleY, S("none")); }
    Tile* TileAt(int x, int y) { return factory->tiles->get_Item(factory->IndexOfTilesFromPosition(x, y)); }

    // A map object of kind T placed on the cells, showing the art file.
    template <class T> T* Place(const char* filename, std::initializer_list<std::pair<int, int>> cells)
    {
        T* object = AddScript<T>(*MakeGameObject(filename));
        object->filename = S(filename);
        object->positions = nabrix::ArrayOf<ObjectPosition>::New((int32_t)cells.size());
        int32_t i = 0;
        for (auto [x, y] : cells)
            (*object->positions)[i++] = ObjectPosition{x, y};
        // The size stays 1 by 1 however many cells are given: {{2, 3}, {3, 3}} yields two
        // positions, in that order, but sizeX is still 1. A test that needs a larger object sets
        // the size itself.
        object->sizeX = 1;
        object->sizeY = 1;
        return object;
    }

    // Start and goal placed, as every saved stage has them.
    void PlaceStartAndGoal()
    {
        // Place does not tell the editor about the object, so the static pointer and its matching
        // flag are set together here.
        MapEditorManager::createdPlayer = Place<Player>("player_idle", {{0, 0}});
        MapEditorManager::isStartPosition = true;
        MapEditorManager::createdTarget = Place<Target>("goal_flag", {{5, 4}});
        MapEditorManager::isEndPosition = true;
    }

    LevelAndScaleMaker* entry = nullptr;
    TileFactory* factory = nullptr;
    MapEditorManager* editor = nullptr;
    std::string m_Folder;

private:
    // Owns the folder on disk until TearDown releases it; derived tests reach it through the path
    // copied to m_Folder.
    TemporaryGameFolder m_Folders;
};
} // namespace MapEditorTests
