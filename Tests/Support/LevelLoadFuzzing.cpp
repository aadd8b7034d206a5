/*
 * Loads arbitrary bytes as a level file through the engine's own preload path, then walks and
 * destroys whatever objects came of it. The constructor builds the engine state once: classes,
 * scripting, a temporary folder and build settings naming two levels. Each Run writes the bytes to
 * the level file, loads it, clears the scene and forgets the file, so that the next input starts
 * from the same state. The scripting manager and the build settings are the objects spared between
 * runs. Failures of the harness itself, and a game object with two transforms, abort.
 */
#include "Tests/Support/LevelLoadFuzzing.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/LoadedLevel.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ResourceManager.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/SceneFolderTeardown.h"
#include "Tests/Support/TestTemporary.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

LevelLoadFuzzer::LevelLoadFuzzer()
{
    SetCurrentThreadAsMainThread();
    InitializeScriptingRuntime();
    StartEngineClasses(
        []
        {
            NamedObject::PreRegister();
            TextAsset::PreRegister();
            TagManager::PreRegister();
            ScriptAsset::PreRegister();
            ScriptBehaviour::PreRegisterWithCallbacks();
            ScriptRuntimeManager::RegisterClassCallback();
            BuildSettings::PreRegister();
            PreloadData::PreRegister();
            ResourceManager::PreRegister();
        },
        /*resolveManagerSlots=*/true);
    TagManager::InitializeTagTables();
    m_ScriptingManager = LoadScriptingManager("VelmoEngine.dll", "FuzzGame.dll");
    // mkdtemp replaces the X characters in place, which is why the path is held in a writable
    // string and copied to m_Folder only afterwards.
    std::string pattern = TestTemporaryPath("velmo-levelfuzz-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    m_Folder = pattern;
    SetBaseFolder(m_Folder);
    CreatePathNamePersistentManager();
    m_Settings = Object::Produce<BuildSettings>(kMemBaseObjectId);
    // Run loads index 1, the second entry, and supplies its bytes as level0.level.
    m_Settings->levels = {"Scenes/Start.level", "Scenes/Fuzzed.level"};
    m_Settings->SetHideFlags(kDontSave);
    m_Settings->AwakeAfterLoad(3);
    SetManagerInSlot(kBuildSettingsSlot, m_Settings);
}

// Tears down in dependency order: preloading ends first and queued objects are activated, so that
// the deletion below finds them. The slots are emptied before their objects are deleted, so none
// is left pointing at a deleted one. m_Settings needs no deletion of its own, as it goes with the
// other objects.
LevelLoadFuzzer::~LevelLoadFuzzer()
{
    DestroyPreloadManager();
    GetLoadedLevelState().Reset(-1);
    GetPersistentManager().ActivateAllQueuedObjects();
    for (int slot = 0; slot < kManagerCount; slot++)
        SetManagerInSlot(slot, nullptr);
    DeleteObjectsThenScriptingManager(m_ScriptingManager);
    TagManager::CleanupTagTables();
    DeleteAllObjectsAndSceneFolder(m_Folder);
}

void LevelLoadFuzzer::Run(const uint8_t* data, size_t size)
{
    if (!WriteBytesToFile(data, size, m_Folder + "/level0.level"))
        std::abort();
    // Forgets the level state the previous input left behind, so a result depends on this input
    // alone.
    GetLoadedLevelState().Reset(-1);
    // The file's last byte: its first is the same in every file.
    const bool additive = size > 0 && (data[size - 1] & 1) != 0;
    // The load may yield no operation; when it does, it is completed and integrated here, before
    // the scene is looked at, and the reference is given back.
    if (PreloadLevelOperation* operation = LoadLevelByNameOrIndex("", 1, additive, true))
    {
        GetPreloadManager().CompleteAllOperations();
        GetPreloadManager().IntegrateOnMainThread();
        operation->Release();
    }
    GetPersistentManager().ActivateAllQueuedObjects();
    TouchAndDestroyScene();
    PersistentManager& manager = GetPersistentManager();
    // The same file name is rewritten for each input, so the open file and its identifier mappings
    // must go, or the next load could meet those of this one.
    manager.CloseFile("level0.level");
    manager.RemoveFileMappings("level0.level");
}

namespace
{
// Returns identifiers instead of pointers because destroying one object may delete others in the
// list; an identifier can be looked up again. Sorting keeps the visiting order independent of the
// search order.
std::vector<InstanceID> GameObjectIDs()
{
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfType(kClassIDGameObject, &gameObjects);
    std::vector<InstanceID> ids;
    for (Object* object : gameObjects)
        ids.push_back(object->GetInstanceID());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The results are thrown away: the reads are there to follow the object's name, hierarchy and
// position links. Returns null when the object is already gone, which callers use to skip it.
Velmo::GameObject* TouchGameObject(InstanceID id)
{
    Velmo::GameObject* go = ObjectCast<Velmo::GameObject>(Object::FindLoadedObject(id));
    if (go == nullptr)
        return nullptr;
    (void)go->GetName();
    (void)go->IsActiveInHierarchy();
    // Its hierarchy is walked through one transform: a second one would keep
    // children that outlive their destroyed father.
    int transforms = 0;
    for (int i = 0; i < go->GetComponentCount(); i++)
        transforms += ObjectCast<Transform>(go->GetComponentAtIndex(i)) != nullptr ? 1 : 0;
    if (transforms > 1)
        std::abort();
    if (Transform* transform = go->GetTransform())
        (void)transform->GetPosition();
    return go;
}
} // namespace

void LevelLoadFuzzer::TouchAndDestroyScene()
{
    // Touches the whole scene while it is still intact, before destruction begins.
    for (InstanceID id : GameObjectIDs())
        TouchGameObject(id);
    // Roots first, as unloading a level does; what survives them is touched
    // again, so a link left to a destroyed object is followed.
    for (InstanceID id : GameObjectIDs())
    {
        Velmo::GameObject* go = ObjectCast<Velmo::GameObject>(Object::FindLoadedObject(id));
        Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
        // An object without a transform has no parent and counts as a root.
        if (go != nullptr && (transform == nullptr || transform->GetParent() == nullptr))
            DestroyObjectWithChecks(go);
    }
    for (InstanceID id : GameObjectIDs())
    {
        if (Velmo::GameObject* go = TouchGameObject(id))
            DestroyObjectWithChecks(go);
    }
    // By identifier: deleting one object may take others with it.
    std::vector<InstanceID> rest;
    Object::FindInstanceIDsOfType(kClassIDObject, &rest);
    for (InstanceID id : rest)
    {
        Object* object = Object::FindLoadedObject(id);
        // Besides objects that went with an earlier one, this skips the two that the fuzzer needs
        // for its next run.
        if (object == nullptr || object == m_ScriptingManager || object == m_Settings)
            continue;
        // A loaded object may sit in a manager slot, so it is taken out before it is deleted.
        for (int slot = 0; slot < kManagerCount; slot++)
        {
            if (GetManagerFromSlot(slot) == object)
                SetManagerInSlot(slot, nullptr);
        }
        Object::Delete(object);
    }
}
