#include "Runtime/Loading/LevelPreloadOperation.h"

#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/LoadedTextureHooks.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/ProceduralLoadHooks.h"
#include "Runtime/Loading/UnloadUnusedAssets.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/LoadedLevel.h"
#include "Runtime/Platform/PlatformHooks.h"
#include "Runtime/Serialization/LoadProgressCounter.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"

PreloadLevelOperation::PreloadLevelOperation(const std::string& levelPath, const std::string& preloadDataPath,
                                             int levelIndex, int loadMode, bool completeInOneStep)
    : m_LevelIndex(levelIndex), m_LevelPath(levelPath), m_PreloadDataPath(preloadDataPath),
      m_LoadMode(loadMode), m_CompleteInOneStep(completeInOneStep), m_AwakeQueue(kMemSerializationId)
{
}

PreloadLevelOperation::~PreloadLevelOperation()
{
    // A load that was never activated (the manager stopped while it waited):
    // its objects never entered the map and go with it.
    if (m_AwakeQueue.GetTotalCount() == 0)
        return;
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->ForgetParkedObjects(m_AwakeQueue);
    for (int bucket = 0; bucket < AwakeQueue::kBucketCount; bucket++)
    {
        for (const AwakeQueue::Entry& entry : m_AwakeQueue.GetBucket(bucket))
            Object::Delete(entry.object);
    }
    m_AwakeQueue.Clear();
}

void PreloadLevelOperation::BuildLevelList(std::vector<int32_t>& localIdentifiers)
{
    PersistentManager& manager = GetPersistentManager();
    manager.Lock();
    // A path the manager cannot open gives no file and an empty list.
    SerializedFile* file = manager.GetSerializedFile(m_LevelPath);
    std::vector<int32_t> loadable;
    if (file != nullptr)
        file->GetLoadableObjectIDs(loadable);
    const bool additive = m_LoadMode == kLoadLevelAdditive || m_LoadMode == kLoadLevelAdditiveAlternate;
    for (int32_t localIdentifier : loadable)
    {
        const int32_t classID = file->GetClassIDOfObject(localIdentifier);
        if (Object::IsDerivedFromClassID(classID, kClassIDGlobalGameManager))
            continue;
        // An additive load keeps the loaded level's managers; only its
        // lightmaps are merged.
        if (Object::IsDerivedFromClassID(classID, kClassIDLevelGameManager) && additive &&
            classID != kClassIDLightmapSettings)
            continue;
        localIdentifiers.push_back(localIdentifier);
    }
    manager.Unlock();
}

void PreloadLevelOperation::Perform()
{
    if (GetPersistentManagerPtr() == nullptr)
    {
        // No files to read: the level activates empty.
        if (m_LevelPath.empty())
            SetFinished();
        return;
    }
    PersistentManager& manager = GetPersistentManager();
    // Procedural materials made by this load carry its load counter.
    const ProceduralLoadHooks& procedural = GetProceduralLoadHooks();
    if (procedural.beginLevelLoad != nullptr)
        procedural.beginLevelLoad();
    if (!m_PreloadDataPath.empty())
    {
        const InstanceID preloadID = manager.InstanceIDFromPathAndLocalID(m_PreloadDataPath, 1);
        Object* preload = InstanceIDToObjectThreadSafe(preloadID);
        if (preload != nullptr && preload->IsDerivedFrom<PreloadData>())
        {
            for (const PPtr<Object>& asset : static_cast<PreloadData*>(preload)->m_Assets)
                m_PreloadAssets.push_back(asset.GetInstanceID());
        }
    }

    std::vector<int32_t> levelList;
    if (!m_LevelPath.empty())
        BuildLevelList(levelList);

    LoadProgressCounter progress;
    progress.sharedOutput = &m_Progress;
    progress.scale = 0.9f;
    progress.total = (float)(m_PreloadAssets.size() + levelList.size());
    manager.ReadObjectListForLoadingThread(m_PreloadAssets.data(), (int)m_PreloadAssets.size(), &progress);

    if (m_LevelPath.empty())
    {
        manager.WaitForThreadedObjectsIntegrated();
        SetFinished();
        return;
    }

    std::vector<int32_t> sharedLocals;
    std::vector<InstanceID> sharedIDs;
    if (!m_PreloadDataPath.empty() && IsRegularFile(manager.RemapToAbsolutePath(m_PreloadDataPath)))
        manager.ReadFileObjectsForLoadingThread(m_PreloadDataPath, sharedLocals, sharedIDs, -1, false,
                                                &progress);
    manager.WaitForThreadedObjectsIntegrated();

    {
        // Fresh identifiers (one new block) so a level loaded twice gives two
        // sets of objects; they wait in the awake queue, not the map.
        manager.Lock();
        std::vector<InstanceID> levelIDs;
        manager.ReadFileObjectsForLoadingThread(m_LevelPath, levelList, levelIDs, (int)levelList.size(), true,
                                                &progress);
        manager.MoveActivationQueueToAwakeQueue(m_AwakeQueue);
        manager.Unlock();
    }
    // The level's procedural materials are generated before it activates.
    if (procedural.waitForLoad != nullptr)
        procedural.waitForLoad(&progress);
    // Done stays clear: the main thread finishes the operation.
    m_Progress.store(0.9f, std::memory_order_relaxed);
}

void PreloadLevelOperation::IntegrateMainThread()
{
    // The last textures the loading thread read reach the device before
    // the level's objects awake. That thread waits for this step to end and
    // then only finishes the operation, so what it read is no longer read
    // there: the memory copies kept for it go before the activation's own
    // allocations.
    ReleaseTexturesReadOnLoadingThread();
    switch (m_LoadMode)
    {
    case kLoadLevelSingle:
        ActivateLoadedLevel(m_LevelIndex, m_LevelPath, m_AwakeQueue);
        break;
    case kLoadLevelAdditive:
    case kLoadLevelAdditiveAlternate:
        ActivateAdditiveLevel(m_LevelPath, m_AwakeQueue);
        break;
    case kLoadFirstScene:
        ActivateFirstScene(m_AwakeQueue);
        break;
    default:
        break;
    }
    std::vector<InstanceID>().swap(m_PreloadAssets);
    m_AwakeQueue.Clear();
    SetFinished();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    CollectUnusedAssets();
    SetFinished();
}

PreloadLevelOperation* LoadLevelAsync(const std::string& levelPath, const std::string& preloadDataPath,
                                      int levelIndex, int loadMode, int flags)
{
    PreloadLevelOperation* operation = new PreloadLevelOperation(
        levelPath, preloadDataPath, levelIndex, loadMode, (flags & kLoadLevelCompleteInOneStep) != 0);
    GetPreloadManager().AddOperation(operation);
    return operation;
}

UnloadUnusedAssetsOperation* MakeUnloadUnusedAssetsOperation()
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation();
    GetPreloadManager().AddOperation(operation);
    return operation;
}

PreloadLevelOperation* LoadLevelByNameOrIndex(const std::string& name, int index, bool additive,
                                              bool mustCompleteNextFrame)
{
    std::string levelPath, sharedAssetsPath;
    int levelIndex = -1;
    if (!FindLevelFiles(name, index, levelPath, sharedAssetsPath, levelIndex))
        return nullptr;
    return LoadLevelAsync(levelPath, sharedAssetsPath, levelIndex,
                          additive ? kLoadLevelAdditive : kLoadLevelSingle,
                          mustCompleteNextFrame ? kLoadLevelCompleteInOneStep : 0);
}

void LoadFirstLevel()
{
    GetLoadedLevelState().Reset(0);
    // A player started without its files (no persistent manager) has no
    // scene to load.
    if (GetPersistentManagerPtr() == nullptr)
        return;
    static const char kFirstLevelPath[] = "mainData";
    NoOpHook(kFirstLevelPath); // the platform's point to act before the first scene loads
    PreloadLevelOperation* operation = nullptr;
    // "-scene NAME" starts on another scene of the build settings (test
    // content, development screens); scene 0 is then never woken.
    const std::string scene = HasCommandLineArgument("scene") ? GetCommandLineValue("scene") : std::string();
    if (!scene.empty())
    {
        std::string levelPath, sharedAssetsPath;
        int levelIndex = -1;
        if (FindLevelFiles(scene, -1, levelPath, sharedAssetsPath, levelIndex) && levelIndex > 0)
            operation = LoadLevelAsync(levelPath, sharedAssetsPath, levelIndex, kLoadLevelSingle,
                                       kLoadLevelCompleteInOneStep);
        else if (levelIndex != 0)
            ErrorString(FormatString("-scene %s: starting on scene 0 instead", scene.c_str()).c_str());
    }
    if (operation == nullptr)
        operation = LoadLevelAsync(kFirstLevelPath, "sharedassets0.assets", 0, kLoadFirstScene,
                                   kLoadLevelCompleteInOneStep);
    GetPreloadManager().CompleteAllOperations();
    operation->Release();
}
