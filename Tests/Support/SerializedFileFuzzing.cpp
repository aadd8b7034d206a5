/*
 * Loads each fuzz input as a serialized file by two routes, on the main thread and through a
 * loading thread, and touches what comes out. The engine classes, scripting manager, temporary
 * folder and loading thread are set up once and serve every run. Run overwrites the same input
 * file each time, so Unload has to drop the objects, the open file and its mappings before the
 * next load. The two threads take turns: the main thread waits inside ReadLevel while the loader
 * reads, then integrates the result itself.
 */
#include "Tests/Support/SerializedFileFuzzing.h"

#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/List.h"
#include "Platform/Nabrix/Runtime.h"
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
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialization/AwakeQueue.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/TestTemporary.h"

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

using Velmo::GameObject;

// The script class of fuzzed script behaviours (the seeds' script assets name
// "FuzzFields" in "FuzzGame.dll"): fields of every stream shape.
namespace FuzzGame
{
// The nested class, which FuzzFields holds as a single reference, in an array and in a list. Its
// target lets a nested object refer to an engine object.
struct FuzzLeaf : System::Object
{
    NABRIX_CLASS_BODY(FuzzLeaf);
    nabrix::Ref<System::String> label;
    int32_t count;
    nabrix::Ref<VelmoEngine::Object> target;
};
// The nested value type, stored inline in FuzzFields and in its array, where FuzzLeaf is held by
// reference.
struct FuzzPair
{
    NABRIX_CLASS_BODY(FuzzPair);
    int32_t a;
    bool b;
};
struct FuzzFields : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(FuzzFields);
    int32_t number;
    bool flag;
    nabrix::Ref<System::String> text;
    VelmoEngine::Vector3 position;
    VelmoEngine::Matrix4x4 matrix;
    nabrix::Ref<VelmoEngine::Object> target;
    FuzzPair pair;
    nabrix::Ref<FuzzLeaf> leaf;
    nabrix::Ref<nabrix::ArrayOf<int32_t>> numbers;
    nabrix::Ref<nabrix::ArrayOf<bool>> flags;
    nabrix::Ref<nabrix::ArrayOf<System::String*>> texts;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Object*>> targets;
    nabrix::Ref<nabrix::ArrayOf<FuzzLeaf*>> leaves;
    nabrix::Ref<nabrix::ArrayOf<FuzzPair>> pairs;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Matrix4x4>> matrices;
    nabrix::Ref<System::Collections::Generic::List<int16_t>> shorts;
    nabrix::Ref<System::Collections::Generic::List<FuzzLeaf*>> leafList;
    nabrix::Ref<VelmoEngine::RectOffset> padding;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::RectOffset*>> paddings;
};
} // namespace FuzzGame

NABRIX_DEFINE_CLASS(FuzzGame::FuzzLeaf, System::Object, "FuzzGame", "", "FuzzLeaf")
{
    using FuzzGame::FuzzLeaf;
    // The two nested types carry the serializable flag, while FuzzFields, a script behaviour, is
    // described without it.
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&FuzzLeaf::label>("label");
    b.Field<&FuzzLeaf::count>("count");
    b.Field<&FuzzLeaf::target>("target");
}
NABRIX_DEFINE_VALUETYPE(FuzzGame::FuzzPair, "FuzzGame", "", "FuzzPair")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&FuzzGame::FuzzPair::a>("a");
    b.Field<&FuzzGame::FuzzPair::b>("b");
}
NABRIX_DEFINE_CLASS(FuzzGame::FuzzFields, VelmoEngine::ScriptBehaviour, "FuzzGame", "", "FuzzFields")
{
    using FuzzGame::FuzzFields;
    // Each member of the struct is described here under its own name, so a member added there
    // needs a line here too.
    b.Field<&FuzzFields::number>("number");
    b.Field<&FuzzFields::flag>("flag");
    b.Field<&FuzzFields::text>("text");
    b.Field<&FuzzFields::position>("position");
    b.Field<&FuzzFields::matrix>("matrix");
    b.Field<&FuzzFields::target>("target");
    b.Field<&FuzzFields::pair>("pair");
    b.Field<&FuzzFields::leaf>("leaf");
    b.Field<&FuzzFields::numbers>("numbers");
    b.Field<&FuzzFields::flags>("flags");
    b.Field<&FuzzFields::texts>("texts");
    b.Field<&FuzzFields::targets>("targets");
    b.Field<&FuzzFields::leaves>("leaves");
    b.Field<&FuzzFields::pairs>("pairs");
    b.Field<&FuzzFields::matrices>("matrices");
    b.Field<&FuzzFields::shorts>("shorts");
    b.Field<&FuzzFields::leafList>("leafList");
    b.Field<&FuzzFields::padding>("padding");
    b.Field<&FuzzFields::paddings>("paddings");
}

namespace
{
// The write in Run, both load routes and Unload must all use this one name, as it is how the
// persistent manager finds the file.
const char kInputName[] = "input.assets";

// Calls the accessors that would trip over bad data from the input, and discards their results.
// Null is accepted because an identifier from the file may yield no object. A game object passes
// its Transform on, but the Transform branch does not go back, so the recursion ends after one
// step. A Transform can therefore be touched twice in a run, through its game object and on its
// own.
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
    // Guards the three flags below. The two vectors are filled without it, and are handed over by
    // setting done.
    std::mutex mutex;
    std::condition_variable changed;
    bool requested = false;
    bool done = false;
    bool quit = false;
    // Written by the loader between a request and done. The main thread may read them only after
    // ReadLevel has returned.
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
            // Set under the mutex, so the loader cannot miss it between testing its condition and
            // going to sleep.
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        changed.notify_all();
        // The thread uses the members of this object, so it must have ended before they are
        // destroyed.
        thread.WaitForExit(false);
    }
    // Reads the level and waits until it is read.
    void ReadLevel()
    {
        std::unique_lock<std::mutex> lock(mutex);
        requested = true;
        // Cleared under the same lock that makes the request. Otherwise the done left by the
        // previous run would end the wait at once.
        done = false;
        changed.notify_all();
        // Waiting releases the mutex, which lets the loader wake and take the request.
        changed.wait(lock, [this] { return done; });
    }
    static void* Entry(void* self)
    {
        LoadingThread* loader = static_cast<LoadingThread*>(self);
        std::unique_lock<std::mutex> lock(loader->mutex);
        for (;;)
        {
            // Because the flags are tested before sleeping, a request made before the thread first
            // gets here is still served.
            loader->changed.wait(lock, [loader] { return loader->requested || loader->quit; });
            if (loader->quit)
                return nullptr;
            loader->requested = false;
            // The file is read without the mutex. The main thread is waiting for done meanwhile,
            // so it does not touch the vectors.
            lock.unlock();
            // The vectors are kept from run to run, so the previous input's identifiers must go
            // first.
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
    InitializeScriptingRuntime();
    // Classes are registered before the tag tables, the scripting manager and the persistent
    // manager are created, and the loading thread starts last, once all that its reads use is
    // there.
    StartEngineClasses(
        []
        {
            NamedObject::PreRegister();
            TextAsset::PreRegister();
            TagManager::PreRegister();
            PlayerSettings::PreRegister();
            QualitySettings::PreRegister();
            ScriptAsset::PreRegister();
            Shader::PreRegister();
            Material::PreRegister();
            ScriptMapper::PreRegister();
            ScriptBehaviour::PreRegisterWithCallbacks();
            ScriptRuntimeManager::RegisterClassCallback();
        },
        /*resolveManagerSlots=*/true);
    TagManager::InitializeTagTables();
    // Script behaviours of the input read their fields into "FuzzFields".
    m_ScriptingManager = LoadScriptingManager("VelmoEngine.dll", "FuzzGame.dll");

    std::string pattern = TestTemporaryPath("velmo-fuzz-XXXXXX");
    // The call replaces the X characters in place, so the string afterwards holds the real folder
    // name.
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    m_Folder = pattern;
    // The input is loaded by its bare name, which is looked up in this folder, where Run writes
    // it.
    SetBaseFolder(m_Folder);
    CreatePathNamePersistentManager();
    m_LoadingThread = std::make_unique<LoadingThread>();
}

SerializedFileFuzzer::~SerializedFileFuzzer()
{
    // Ends the loading thread first, so no other thread is at work while the objects and the
    // persistent manager are destroyed.
    m_LoadingThread.reset();
    Unload();
    // Unload spares the scripting manager, so it is deleted separately here.
    if (m_ScriptingManager != nullptr)
        Object::Delete(m_ScriptingManager);
    DestroyPersistentManager();
    TagManager::CleanupTagTables();
    ClearBaseFolder();
    std::error_code error;
    std::filesystem::remove_all(m_Folder, error);
}

void SerializedFileFuzzer::Run(const uint8_t* data, size_t size)
{
    // A failed write stops the process, since going on could load the previous input's file under
    // this input's name.
    if (!WriteBytesToFile(data, size, m_Folder + "/" + kInputName))
        std::abort();
    LoadOnMainThread();
    // Without this the second route would meet the objects and the open file of the first.
    Unload();
    LoadAsLevel();
    Unload();
    // As the player's frame does: what the input's script fields made (the
    // native records behind RectOffset values, say) goes with its managed
    // owners, so nothing of one input outlives it.
    nabrix::Collect();
    // Follows the collection, which is what finds the unreachable objects whose finalizers are run
    // here.
    ScriptingRunPendingFinalizers();
}

void SerializedFileFuzzer::LoadOnMainThread()
{
    PersistentManager& manager = GetPersistentManager();
    std::vector<int32_t> locals;
    manager.Lock();
    // When no file comes back the list stays empty and nothing is touched. The identifiers are
    // copied out under the lock, and the objects are loaded after it is released.
    if (SerializedFile* file = manager.GetSerializedFile(kInputName))
        file->GetLoadableObjectIDs(locals);
    manager.Unlock();
    // The file name and local identifier give an instance identifier, and asking for its object is
    // what loads it.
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
    // The lock covers only the move. Registering and awakening then work on the local queue.
    manager.MoveActivationQueueToAwakeQueue(queue);
    manager.Unlock();
    // Objects enter the map before any is awakened, so that they can find one another by
    // identifier while awakening.
    queue.RegisterInstanceIDs();
    manager.AwakeThreadedObjects(queue);
    queue.Clear();
    // This only looks up objects, so an identifier that led to none gives null, which Touch
    // ignores.
    for (InstanceID id : m_LoadingThread->ids)
        Touch(Object::FindLoadedObject(id));
}

void SerializedFileFuzzer::Unload()
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(kClassIDObject, &all);
    for (Object* object : all)
    {
        // The scripting manager serves all the runs and must outlive each input's objects.
        if (object != m_ScriptingManager)
            Object::Delete(object);
    }
    PersistentManager& manager = GetPersistentManager();
    // Closing the file and forgetting its mappings makes the next load under this name start from
    // the newly written bytes.
    manager.CloseFile(kInputName);
    manager.RemoveFileMappings(kInputName);
}
