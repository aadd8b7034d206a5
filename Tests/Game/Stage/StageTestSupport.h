/*
 * Builds a stage scene and its data files for one test, then loads the stage by switching one
 * object on. A test puts documents together with the element helpers, ships them with its tables
 * into the bundle folder, takes wired scene objects from MakeStage and calls Wake. Files, wiring
 * and static settings must all be in place before Wake, because the load runs inside that call.
 * The game's stored copies live in a separate folder under the same root, so a second load with
 * changed tables needs ForgetStored first. Static game state outlives a scene and is therefore
 * reset both before and after a test.
 */
#pragma once
// The stage scene in a test: a storage folder and a shipped-data folder of
// the test's own, the game's content tables shipped with a small art table
// and user collection table of the test's, and a stage controller woken
// on a stage document the test writes.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Game/Actors/TriggerManager.h"
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/MapEditor.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/SkAnimationManager.h"
#include "Game/Stage/StageManager.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Tests/Game/GameTestSupport.h"
#include "Tests/Game/StageDocument.h"
#include "Tests/Support/ScriptTestFixture.h"
#include "Tests/Support/TemporaryGameFolder.h"

namespace StageTests
{
using namespace GameTests;
using namespace GameStage;

// A whole stage file on the stage tests' 7 × 12 grid.
struct Doc : StageDocument
{
    Doc()
    {
        // Set in the constructor, so a test can still override either value before it calls
        // Text().
        stageSize = "7,12";
        end = "5,9";
    }
};

// These helpers insert their arguments as they are, without XML escaping. A case can therefore
// pass a malformed value on purpose, but a key holding "<" or "&" would break the document itself.
// Guards, hidden zombies and triggers all use this element and differ only by type.
inline std::string Zombie(const std::string& position, const std::string& type, const std::string& set,
                          const std::string& artKey, const std::string& direction = "left")
{
    return "<zombie><position>" + position + "</position><type>" + type + "</type><direction>" + direction +
           "</direction><rotate>0</rotate><set>" + set + "</set><artKey>" + artKey +
           "</artKey><bossSpot></bossSpot></zombie>";
}

// The one key goes into both realItemArtKey and artKey, so a test cannot tell from the art which
// of the two was read.
inline std::string Item(const std::string& position, const std::string& type, const std::string& artKey)
{
    return "<item><type>" + type + "</type><realItemArtKey>" + artKey +
           "</realItemArtKey><assetName></assetName><position>" + position + "</position><artKey>" + artKey +
           "</artKey></item>";
}

// The turn defaults to "none"; a door that changes over the turns is given a pair such as "2,1".
inline std::string Door(const std::string& position, const std::string& type, const std::string& direction,
                        const std::string& artKey, const std::string& turn = "none", int set = 1)
{
    return "<door><assetName></assetName><position>" + position + "</position><type>" + type +
           "</type><direction>" + direction + "</direction><turn>" + turn + "</turn><set>" +
           std::to_string(set) + "</set><artKey>" + artKey + "</artKey></door>";
}

// The turn is free text, so passing "x,1" gives a trap the reader refuses, while the default "2,1"
// reads well.
inline std::string Trap(const std::string& position, const std::string& type, const std::string& direction,
                        const std::string& artKey, const std::string& turn = "2,1", int set = -1)
{
    return "<trap><assetName></assetName><artKey>" + artKey + "</artKey><position>" + position +
           "</position><type>" + type + "</type><turn>" + turn + "</turn><set>" + std::to_string(set) +
           "</set><direction>" + direction + "</direction></trap>";
}

// Writes one direction element for each entry, so {"left", "up"} makes a single fence with two
// sides, and an empty list makes one with none.
inline std::string Fence(const std::string& position, const std::string& artKey,
                         std::initializer_list<const char*> directions)
{
    std::string out = "<fence><position>" + position + "</position><artKey>" + artKey + "</artKey>";
    for (const char* d : directions)
        out += std::string("<direction>") + d + "</direction>";
    return out + "</fence>";
}

inline std::string Obstacle(const std::string& position, const std::string& size, const std::string& artKey)
{
    return "<obstacle><assetName></assetName><size>" + size + "</size><position>" + position +
           "</position><direction>none</direction><artKey>" + artKey + "</artKey></obstacle>";
}

inline std::string Special(const std::string& position, const std::string& type, int set,
                           const std::string& artKey)
{
    return "<special><assetName></assetName><position>" + position + "</position><type>" + type +
           "</type><set>" + std::to_string(set) + "</set><artKey>" + artKey + "</artKey></special>";
}

inline std::string Tile(const std::string& position, const std::string& type, const std::string& artKey,
                        const std::string& direction = "none")
{
    return "<tile><artKey>" + artKey + "</artKey><type>" + type + "</type><position>" + position +
           "</position><direction>" + direction + "</direction></tile>";
}

inline std::string Collection(const std::string& position, const std::string& artKey)
{
    return "<collection><artKey>" + artKey + "</artKey><position>" + position + "</position></collection>";
}

// The art table the tests' stages are drawn from: key, episode, sprite,
// state, direction, ani.
inline const char* kArtHeader = "art_id\tart_key\tart_episode\tart_data_type\tart_collection\tart_sprite_id\t"
                                "art_state\tart_direction\tart_filename\tart_ani\tart_size_x\tart_size_y\n";

// The columns must keep the order of kArtHeader. ArtRow(1, "zg", "1", "guard", "idle", "down",
// "TRUE") fills the twelve columns with 1, zg, 1, object, an empty collection, guard, idle, down,
// zg, TRUE, 1 and 1. The key doubles as the file name.
inline std::string ArtRow(int id, const std::string& key, const std::string& episode,
                          const std::string& sprite, const std::string& state, const std::string& direction,
                          const std::string& ani)
{
    return std::to_string(id) + "\t" + key + "\t" + episode + "\tobject\t\t" + sprite + "\t" + state + "\t" +
           direction + "\t" + key + "\t" + ani + "\t1\t1\n";
}

// Lists the engine classes the stage scenes need beyond those the base fixture registers itself.
inline void PreRegisterSpriteClasses()
{
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_MeshFilter();
    PreRegisterEngineClass_MeshRenderer();
    PreRegisterEngineClass_Material();
    PreRegisterEngineClass_Shader();
    PreRegisterEngineClass_SpriteRenderer();
    PreRegisterEngineClass_Physics2DSettings();
    PreRegisterEngineClass_Rigidbody2D();
    PreRegisterEngineClass_Collider2D();
    PreRegisterEngineClass_PolygonColliderBase2D();
    PreRegisterEngineClass_BoxCollider2D();
    PreRegisterEngineClass_GameManager();
    PreRegisterEngineClass_TagManager();
}

class StageTest : public ScriptTestFixture
{
protected:
    // The hook is set in the constructor so that it is in place before ScriptTestFixture::SetUp
    // runs.
    StageTest() { m_PreRegisterMoreClasses = &PreRegisterSpriteClasses; }

    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        // A failure ends this function here. With m_Folder empty, the paths below would start at
        // the root of the file system.
        ASSERT_TRUE(m_Folders.Make("stage"));
        m_Folder = m_Folders.Path();
        std::filesystem::create_directories(ShippedTables());
        // The copy gives a test the full set of game tables, so it ships only those it wants to
        // differ. It has to come before any Ship call, since it overwrites files of the same name.
        std::filesystem::copy(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage", ShippedTables(),
                              std::filesystem::copy_options::overwrite_existing |
                                  std::filesystem::copy_options::recursive);
        ResetGame();
    }

    void TearDown() override
    {
        // The statics that point at scene objects are cleared before the base fixture takes the
        // scene down, and the folder is released last.
        ResetGame();
        ScriptTestFixture::TearDown();
        m_Folders.Release();
    }

public:
    // Clears the static state a stage load reads or leaves behind: tables, user data, edit mode,
    // selection, script instances and checkpoint flags. The selected stage goes back to 0, so a
    // test must choose its stage after this has run.
    static void ResetGame()
    {
        GameData::DataContainer::ResetAll();
        GameData::UserData::ResetAll();
        GameData::LocalTextData::instance = nullptr;
        ZN::ZNDebug::isDebug = false;
        GameMapFiles::LevelAndScaleMaker::isEditMode = false;
        GameMapFiles::LevelAndScaleMaker::instance = nullptr;
        GameStage::GameManager::isInit = false;
        GameStage::GameManager::selectedStageNumber = 0;
        GameStage::GameManager::selectedEpisodeNumber = 0;
        GameStage::GameManager::gamePlayNumber = 0;
        StageManager::instance = nullptr;
        SkAnimationManager::instance = nullptr;
        PlayerManager::instance = nullptr;
        CheckPointManager::resetCheckPoint = false;
        CheckPointManager::existCheckPoint = false;
    }

    // The shipping helpers are public because the case tables call them from lambdas on a fixture
    // reference, which C++ does not allow for protected members of a base class.
    std::string ShippedTables() const { return m_Folder + "/bundle/Data/DataStorage"; }
    // Replaces the whole table file, so the text must bring its own header line.
    void Ship(const std::string& table, const std::string& text) const
    {
        WriteFile(ShippedTables() + "/" + table + ".txt", text);
    }
    // The test's stage document under that number, in place of a shipped
    // stage of the same number.
    void ShipStage(int number, const std::string& text) const
    {
        // The new document is an .xml file and would not overwrite a .txt one, which would leave
        // two files for one stage number. Removing a file that is not there does nothing.
        std::filesystem::remove(ShippedTables() + "/StageData_" + std::to_string(number) + ".txt");
        WriteFile(ShippedTables() + "/StageData_" + std::to_string(number) + ".xml", text);
    }
    // The game keeps a stored copy of every table and stage it has read:
    // a case that ships new ones starts from an empty documents folder.
    void ForgetStored() const { std::filesystem::remove_all(m_Folder + "/user/Documents"); }
    void ShipCostume(int costume) const
    {
        // The row begins with a tab, which leaves userID empty and keeps the other 13 values under
        // their headings. The move speed is 10 and the costume is the last column.
        Ship("UserData",
             "userID\tcurrentEpisode\tcurrentStage\tlastEpisode\tlastStage\tlastStageWithoutHidden\t"
             "isFirst\tenableBGM\tenableSFX\tenableRecode\tenableReviewPopup\tplayedCutSceneNum\t"
             "moveSpeed\tcostumeNum\n\t1\t1\t1\t1\t1\tTrue\tTrue\tTrue\tFalse\tTrue\t0\t10\t" +
                 std::to_string(costume) + "\n");
    }
    void ShipArt(const std::string& rows) const { Ship("ArtData", kArtHeader + rows); }
    // The user's collection rows: episode, stage, whether the user has it.
    void ShipUserCollections(const std::string& rows) const
    {
        // Each row needs all six columns and its own line end, as in
        // "1\t7\tTRUE\tfalse\tFALSE\tcoin\n". Several rows may be joined, and their order is kept.
        Ship("UserCollectionData",
             "episodeID\tstageID\tisCollection\tuserHaveCollection\tisNewCollection\tcollectionArtKey\n" +
                 rows);
    }

    // The scene objects the controller's load needs, made before it wakes.
    struct Scene
    {
        // The pointers own nothing and are good only as long as the scene's objects live.
        StageManager* stage = nullptr;
        SkAnimationManager* animations = nullptr;
        PlayerManager* player = nullptr;
        Velmo::GameObject* stageObject = nullptr;
    };

    // A controller on an inactive object, with its animation table, player
    // and trigger prefab; `dress` may set more before it wakes.
    Scene MakeStage()
    {
        Scene s;
        // The object is inactive, so adding the script does not run its Awake yet. That leaves
        // time to fill the fields below and for a test to change them before Wake.
        s.stageObject = MakeGameObject("StageManager", false);
        s.stage = AddScript<StageManager>(*s.stageObject);
        s.animations = AddScript<SkAnimationManager>(*MakeGameObject("SkAnimationManager"));
        // An empty array stands for no libraries at all. An array of length 1 left unfilled holds
        // a null entry, which stops the load.
        s.animations->skAnimations = nabrix::ArrayOf<Sk2D::sk2dSpriteAnimation*>::New(0);
        // The player component wakes on the scene's order service, goal and
        // stage controller.
        AddScript<OrderManager>(*MakeGameObject("OrderManager"));
        MakeGameObject("EndPosition");
        // Inactive for the same reason: the stage reference must be set before SetActive(true)
        // wakes the player component.
        Velmo::GameObject* player = MakeGameObject("Player", false);
        s.player = AddScript<PlayerManager>(*player);
        s.player->stageManager = Managed(s.stageObject);
        player->SetActive(true);
        s.stage->skAnimationManager = s.animations;
        s.stage->player = Managed(player);
        // This object is part of the scene and has a TriggerManager of its own, so a count of
        // triggers includes it.
        Velmo::GameObject* trigger = MakeGameObject("HiddenTrigger");
        AddScript<GameActors::TriggerManager>(*trigger);
        s.stage->hiddenTrigger = Managed(trigger);
        return s;
    }

    // Goes from the engine's object to the wrapper the scripts use. The cast is unchecked and
    // relies on a GameObject's wrapper being the managed GameObject.
    static VelmoEngine::GameObject* Managed(Velmo::GameObject* go)
    {
        return static_cast<VelmoEngine::GameObject*>(GetOrCreateScriptingWrapper(go));
    }

    // Wakes the controller: its Awake loads the stage.
    void Wake(Scene& s) { s.stageObject->SetActive(true); }

    // The root of the test's files, empty until SetUp has made the folder. Shipped data lies under
    // "bundle" and the game's own files under "user".
    std::string m_Folder;

private:
    // Owns the folder on disk, while m_Folder is only its path, so the path must not be used after
    // Release.
    TemporaryGameFolder m_Folders;
};
} // namespace StageTests
