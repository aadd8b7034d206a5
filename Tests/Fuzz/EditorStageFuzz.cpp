// libFuzzer target: the input as a stage document opened in the level
// editor: the entry screen holds it, the editor's start runs the loaders one
// kind after another and then the pass that marks the tiles under the
// objects. A loader may stop with a logged error; every object the editor
// registered stays alive and stands on the grid's cells or keeps no cell.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz EditorStage.
#include "Game/MapFiles/MapEditor.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Scripting/ScriptingFinalPass.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Game/MapFiles/MapEditorTestSupport.h"
#include "Tests/Support/FuzzLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace EditorStageFuzzFile
{

namespace
{
using namespace MapEditorTests;

class EditorScene : public MapEditorTest
{
public:
    void TestBody() override {}

    void Open(const uint8_t* data, size_t size)
    {
        SetUp();
        if (testing::Test::HasFatalFailure())
            std::abort();
        RunFrames(1); // the editor's own start: tables, an empty grid
        factory->tiles->Clear();
        ZN::RowList* rows = nullptr;
        ZN::ZNStringParser::ParseCSVToTableList(
            S("art_key\tart_episode\tart_data_type\tart_collection\tart_filename\tart_size_x\tart_size_y\n"
              "player\tep1\tplayer\tobject\tplayer_idle\t1\t1\n"
              "rock\tep1\tobstacle\tobject\trock_2x1\t2\t1\n"
              "big\tep1\tobstacle\tobject\thouse\t3\t3\n"
              "fence\tep1\tfence\tbg\twood_up\t1\t1\n"
              "key\tep1\tkey\tobject\tkey1\t1\t1\n"),
            rows);
        GameData::DataContainer::artDataInfoTableList = rows;
        container = AddScript<MapObjectContainer>(*MakeGameObject("Factory"));
        auto* data2d = AddScript<Sk2D::sk2dSpriteCollectionData>(*MakeGameObject("ep1_object"));
        data2d->spriteCollectionName = S("ep1_object_bg");
        for (const char* name : {"bg_base", "player_idle", "rock_2x1", "wood_up", "wood_right", "key1"})
            data2d->AddDefinition(S(name), nullptr, 32, 32, 0, 0, 32, 32, 100.0f);
        container->spriteCollections_ep1 = nabrix::ArrayOf<Sk2D::sk2dSpriteCollectionData*>::New(1);
        (*container->spriteCollections_ep1)[0] = data2d;
        factory->tileCollectionList = container->spriteCollections_ep1;
        auto hidden = nabrix::New<VelmoEngine::GameObject>(S("Hidden"));
        container->hiddenZombie = hidden->AddComponent<Zombie>();
        auto label = nabrix::New<VelmoEngine::GameObject>(S("Label"));
        label->AddComponent<Sk2D::sk2dTextMesh>();
        label->get_transform()->set_parent(hidden->get_transform());
        auto trigger = nabrix::New<VelmoEngine::GameObject>(S("Trigger"));
        container->hiddenZombieTrigger = trigger->AddComponent<Zombie>();
        MapEditorManager::mapObjectContainer = container;

        entry->xmlDocToLoad = nabrix::StringNewUtf8(reinterpret_cast<const char*>(data), size);
        entry->editMode = EDIT_MODE::map;
        editor->OnDataLoaded(true);
        RunFrames(3);
        Check();
        MapEditorManager::mapObjectContainer = nullptr;
        TearDown();
    }

    void Check()
    {
        if (editor->isLoad)
            std::abort();
        const int32_t tiles = factory->tiles->get_Count();
        if (tiles > 128 * 128)
            std::abort();
        ListOf<MapObject*>* placed = MapEditorManager::placedMapObjects;
        for (int32_t i = 0; i < placed->get_Count(); ++i)
        {
            MapObject* object = placed->get_Item(i);
            if (!VelmoEngine::Object::op_Implicit(object))
                std::abort();
            if (object->positions.Get() == nullptr || object->positions->Length() < 1)
                std::abort();
        }
        for (int32_t i = 0; i < tiles; ++i)
        {
            Tile* tile = factory->tiles->get_Item(i);
            if (!VelmoEngine::Object::op_Implicit(tile))
                std::abort();
            for (int32_t f = 0; f < tile->fences->get_Count(); ++f)
                if (!VelmoEngine::Object::op_Implicit(tile->fences->get_Item(f)))
                    std::abort();
            if (tile->fences->get_Count() > 4)
                std::abort();
            for (int32_t d = 0; d < tile->doors->get_Count(); ++d)
                if (!VelmoEngine::Object::op_Implicit(tile->doors->get_Item(d)))
                    std::abort();
        }
        auto alive = [](auto* list)
        {
            for (int32_t i = 0; i < list->get_Count(); ++i)
                if (!VelmoEngine::Object::op_Implicit(list->get_Item(i)))
                    std::abort();
        };
        alive(MapEditorManager::zombieList.Get());
        alive(MapEditorManager::obstacleList.Get());
        alive(MapEditorManager::trapList.Get());
        alive(MapEditorManager::doorKeyList.Get());
        alive(MapEditorManager::specialTileList.Get());
        alive(MapEditorManager::weaponList.Get());
        alive(MapEditorManager::collectionList.Get());
        alive(MapEditorManager::checkPointList.Get());
    }

    MapObjectContainer* container = nullptr;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogRedirectCallback(&DiscardFuzzLogText);
    SetCurrentThreadAsMainThread();
    InitializeScriptingRuntime();
    // The editor's load coroutine hands its scene a managed Coroutine whose
    // finalizer frees the native record; the last input's would otherwise
    // outlive the process unfinalized and read as a leak at exit (the leak
    // check's own exit handler was installed before this one, so it runs after).
    std::atexit([] { ScriptingRunFinalPass(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EditorScene scene;
    scene.Open(data, size);
    return 0;
}
} // namespace EditorStageFuzzFile
