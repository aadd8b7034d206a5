#include "Tests/Support/SerializedFileFuzzing.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/Settings/PlayerSettings.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Behaviour.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialization/AwakeQueue.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tests/Support/EngineClassesForTesting.h"

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

using Velmo::GameObject;

namespace
{
const char kInputName[] = "input.assets";

void Touch(Object* object)
{
    if (object == nullptr)
        return;
    (void)object->GetName();
    if (GameObject* go = ObjectCast<GameObject>(object))
    {
        (void)go->IsActiveInHierarchy();
        for (int i = 0; i < go->GetComponentCount(); i++)
            (void)go->GetComponentAtIndex(i);
        (void)go->QueryComponentByClassID(Behaviour::kClassID);
        go->SetLayer(1);
        if (Transform* transform = go->GetTransform())
            Touch(transform);
    }
    else if (Transform* transform = ObjectCast<Transform>(object))
    {
        (void)transform->GetDepth();
        (void)transform->GetPosition();
        (void)transform->GetCachedLocalToWorldMatrix();
        for (int i = 0; i < transform->GetChildrenCount(); i++)
            (void)transform->GetChild(i);
        transform->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    }
}

} // namespace

// Reads the input as a level whenever asked, on an engine thread named like
// the player's loading thread.
struct SerializedFileFuzzer::LoadingThread
{
    std::mutex mutex;
    std::condition_variable changed;
    bool requested = false;
    bool done = false;
    bool quit = false;
    std::vector<int32_t> locals;
    std::vector<InstanceID> ids;
    Thread thread;

    LoadingThread()
    {
        thread.SetName("VelmoPreload");
        thread.Run(&Entry, this);
    }
    ~LoadingThread()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        changed.notify_all();
        thread.WaitForExit(false);
    }
    // Reads the level and waits until it is read.
    void ReadLevel()
    {
        std::unique_lock<std::mutex> lock(mutex);
        requested = true;
        done = false;
        changed.notify_all();
        changed.wait(lock, [this] { return done; });
    }
    static void* Entry(void* self)
    {
        LoadingThread* loader = static_cast<LoadingThread*>(self);
        std::unique_lock<std::mutex> lock(loader->mutex);
        for (;;)
        {
            loader->changed.wait(lock, [loader] { return loader->requested || loader->quit; });
            if (loader->quit)
                return nullptr;
            loader->requested = false;
            lock.unlock();
            loader->locals.clear();
            loader->ids.clear();
            GetPersistentManager().ReadFileObjectsForLoadingThread(kInputName, loader->locals, loader->ids,
                                                                   -1, true, nullptr);
            lock.lock();
            loader->done = true;
            loader->changed.notify_all();
        }
    }
};

SerializedFileFuzzer::SerializedFileFuzzer()
{
    SetCurrentThreadAsMainThread();
    StartEngineClasses(
        []
        {
            NamedObject::PreRegister();
            TextAsset::PreRegister();
            TagManager::PreRegister();
            PlayerSettings::PreRegister();
            QualitySettings::PreRegister();
        },
        /*resolveManagerSlots=*/true);
    TagManager::InitializeTagTables();

    char pattern[] = "/tmp/velmo-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        std::abort();
    m_Folder = pattern;
    SetBaseFolder(m_Folder);
    CreatePathNamePersistentManager();
    m_LoadingThread = std::make_unique<LoadingThread>();
}

SerializedFileFuzzer::~SerializedFileFuzzer()
{
    m_LoadingThread.reset();
    Unload();
    DestroyPersistentManager();
    TagManager::CleanupTagTables();
    ClearBaseFolder();
    std::error_code error;
    std::filesystem::remove_all(m_Folder, error);
}

void SerializedFileFuzzer::Run(const uint8_t* data, size_t size)
{
    if (!WriteBytesToFile(data, size, m_Folder + "/" + kInputName))
        std::abort();
    LoadOnMainThread();
    Unload();
    LoadAsLevel();
    Unload();
}

void SerializedFileFuzzer::LoadOnMainThread()
{
    PersistentManager& manager = GetPersistentManager();
    std::vector<int32_t> locals;
    manager.Lock();
    if (SerializedFile* file = manager.GetSerializedFile(kInputName))
        file->GetLoadableObjectIDs(locals);
    manager.Unlock();
    for (int32_t local : locals)
        Touch(InstanceIDToObject(manager.InstanceIDFromPathAndLocalID(kInputName, local)));
}

void SerializedFileFuzzer::LoadAsLevel()
{
    // The level loader's order: read on the loading thread, move into an
    // awake queue, enter into the map, awake.
    m_LoadingThread->ReadLevel();
    PersistentManager& manager = GetPersistentManager();
    AwakeQueue queue(kMemTempAllocId);
    manager.Lock();
    manager.MoveActivationQueueToAwakeQueue(queue);
    manager.Unlock();
    queue.RegisterInstanceIDs();
    manager.AwakeThreadedObjects(queue);
    queue.Clear();
    for (InstanceID id : m_LoadingThread->ids)
        Touch(Object::FindLoadedObject(id));
}

void SerializedFileFuzzer::Unload()
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(kClassIDObject, &all);
    for (Object* object : all)
        Object::Delete(object);
    PersistentManager& manager = GetPersistentManager();
    manager.CloseFile(kInputName);
    manager.RemoveFileMappings(kInputName);
}
