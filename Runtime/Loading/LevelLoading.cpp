#include "Runtime/Loading/LevelLoading.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MonotonicTime.h"
#include "Runtime/Loading/UnloadUnusedAssets.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/GlobalManagerLoading.h"
#include "Runtime/Objects/LoadedLevel.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/AwakeQueue.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/RemapPPtrTransfer.h"

#include <set>

namespace
{
void (*g_AdditiveLightmapsStep)(Object*, const AwakeQueue&) = nullptr;

void DestroyIfAlive(InstanceID instanceID)
{
    if (Object* object = Object::FindLoadedObject(instanceID))
        DestroyObjectWithChecks(object);
}

// Every queued object is repaired before any is awoken.
void CheckQueueConsistency(AwakeQueue& awakeQueue)
{
    if (PersistentManager* manager = GetPersistentManagerPtr())
    {
        manager->CheckQueuedObjects(awakeQueue);
        return;
    }
    for (int bucket = 0; bucket < AwakeQueue::kBucketCount; bucket++)
    {
        for (const AwakeQueue::Entry& entry : awakeQueue.GetBucket(bucket))
        {
            if (Object* object = Object::FindLoadedObject(entry.instanceID))
                object->CheckConsistency();
        }
    }
}

// Awakes the queued managers and fills every manager slot from the live
// managers. A level manager the level does not hold (its render, lightmap or
// scene settings) is made from code with its defaults: the previous level's
// was destroyed with it, and its fog or ambient light must not stay in force.
void AwakeAndCollectQueuedManagers(AwakeQueue& awakeQueue)
{
    CheckQueueConsistency(awakeQueue);
    AwakeAndCollectManagers(awakeQueue);
}

void AwakePhysicsManagerAgain()
{
    if (Object* physics = GetManagerFromSlot(kPhysicsManagerSlot))
        physics->AwakeAfterLoad(0);
}

void RunDelayedCallsAfterLevelLoad()
{
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->Update(kAfterLoadingCompleted);
}

void EnterQueuedObjects(AwakeQueue& awakeQueue)
{
    awakeQueue.RegisterInstanceIDs();
}
} // namespace

void CollectLevelGameObjectIDs(std::vector<InstanceID>& out)
{
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfType(kClassIDGameObject, &gameObjects);
    for (Object* object : gameObjects)
    {
        if (!object->IsPersistent() && (object->GetHideFlags() & kDontSave) == 0)
            out.push_back(object->GetInstanceID());
    }
}

void UnloadLevel()
{
    const double start = GetMonotonicTime();
    std::vector<InstanceID> gameObjects;
    CollectLevelGameObjectIDs(gameObjects);
    DestroyGameObjectsRootsFirst(gameObjects);

    std::vector<InstanceID> levelManagers;
    CollectLevelManagerIDs(levelManagers);
    for (InstanceID instanceID : levelManagers)
        DestroyIfAlive(instanceID);

    GetGlobalCallbacks().afterSceneObjectsDestroyed.Invoke();
    const float seconds = (float)((GetMonotonicTime() - start) * 1e9) * 1e-9f;
    PrintConsole("UnloadTime: %f ms\n", seconds * 1000.0f);
}

void CloseLevelFileAndAwake(const std::string& levelPath, AwakeQueue& awakeQueue)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    // A level of an asset bundle keeps its file: the bundle owns it.
    if (manager != nullptr && !manager->IsStreamedFileName(levelPath))
        manager->CloseFile(levelPath);
    CheckQueueConsistency(awakeQueue);
    awakeQueue.AwakeAllSortedByID(3);
}

void CleanupAfterLevelLoad()
{
    CollectUnusedAssets();
    AwakePhysicsManagerAgain();
    RunDelayedCallsAfterLevelLoad();
}

void ActivateLevel(const std::string& levelPath, AwakeQueue& awakeQueue)
{
    EnterQueuedObjects(awakeQueue);
    AwakeAndCollectQueuedManagers(awakeQueue);
    CloseLevelFileAndAwake(levelPath, awakeQueue);
    CleanupAfterLevelLoad();
}

void SetAdditiveLightmapsStep(void (*step)(Object* loadedSettings, const AwakeQueue& loadedObjects))
{
    g_AdditiveLightmapsStep = step;
}

bool HasAdditiveLightmapsStep()
{
    return g_AdditiveLightmapsStep != nullptr;
}

void ActivateAdditiveLevel(const std::string& levelPath, AwakeQueue& awakeQueue)
{
    EnterQueuedObjects(awakeQueue);
    CloseLevelFileAndAwake(levelPath, awakeQueue);
    // The loaded level's lightmap settings, when the build has the class:
    // their lightmaps join the current ones, the object itself goes.
    for (const AwakeQueue::Entry& entry : awakeQueue.GetBucket(AwakeQueue::kManagersBucket))
    {
        Object* object = Object::FindLoadedObject(entry.instanceID);
        if (object != nullptr && object->GetClassID() == 157)
        {
            if (g_AdditiveLightmapsStep != nullptr)
                g_AdditiveLightmapsStep(object, awakeQueue);
            DestroyObjectWithChecks(object);
            break;
        }
    }
}

void ActivateFirstScene(AwakeQueue& awakeQueue)
{
    DestroyLevelManagers();
    EnterQueuedObjects(awakeQueue);
    AwakeAndCollectQueuedManagers(awakeQueue);
    CloseLevelFileAndAwake("mainData", awakeQueue);
    AwakePhysicsManagerAgain();
    RunDelayedCallsAfterLevelLoad();
}

void ActivateLoadedLevel(int index, const std::string& levelPath, AwakeQueue& loadedObjects)
{
    LoadedLevelState& state = GetLoadedLevelState();
    // The kept objects and everything they reference survive the unload.
    std::set<InstanceID> kept;
    for (size_t i = 0; i < state.keptObjects.size();)
    {
        Object* object = Object::FindLoadedObject(state.keptObjects[i]);
        if (object == nullptr)
        {
            state.keptObjects[i] = state.keptObjects.back();
            state.keptObjects.pop_back();
            continue;
        }
        CollectReachableObjects(object, kept);
        i++;
    }
    std::vector<InstanceID> marked;
    for (InstanceID instanceID : kept)
    {
        Object* object = Object::FindLoadedObject(instanceID);
        if (object != nullptr && (object->GetHideFlags() & kDontSave) == 0)
        {
            object->SetHideFlags(object->GetHideFlags() | kDontSave);
            marked.push_back(instanceID);
        }
    }

    if (GetPlayerServices().pauseVideoTextures != nullptr)
        GetPlayerServices().pauseVideoTextures();
    UnloadLevel();

    for (InstanceID instanceID : marked)
    {
        if (Object* object = Object::FindLoadedObject(instanceID))
            object->SetHideFlags(object->GetHideFlags() & ~kDontSave);
    }

    state.loadedLevelIndex = index;
    state.isStreamedLevel = false;
    if (index < 0)
    {
        state.isStreamedLevel = true;
        state.loadedLevelName = state.pendingLevelName;
        state.pendingLevelName.clear();
    }

    ActivateLevel(levelPath, loadedObjects);

    MessageData data;
    data.SetData(index, kMessageParameterInt);
    SendMessageToAllActiveGameObjects(kOnLevelWasLoaded, data);
    GetGlobalCallbacks().afterLevelLoaded.Invoke();
    if (TimeManager* time = GetTimeManager())
        time->DidLoadLevel();
}
