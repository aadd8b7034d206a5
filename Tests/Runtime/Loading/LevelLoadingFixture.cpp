/*
 * Drives real level loads for tests: starts the engine classes, makes a temporary data folder,
 * writes levels built from live objects into it and steps the preload manager a frame at a time.
 * SetUp has to come first, because WriteLevel puts its files in the folder that SetUp makes.
 * Probes append their awakes and level messages to one static trace, which tests read back as
 * strings. TearDown stops the preload manager before it deletes the objects and the folder.
 */
#include "Tests/Runtime/Loading/LevelLoadingFixture.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/LoadedLevel.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/ResourceManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SceneFolderTeardown.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/SerializedFileWriter/LevelFileWriter.h"

#include <cstdlib>
#include <filesystem>
#include <set>

template <class TransferFunction> void ProbeAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(ProbeAsset)

template <class TransferFunction> void LevelProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Asset);
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(LevelProbe)

std::vector<std::string>& LevelProbe::Trace()
{
    // One list shared by all probes. It outlives a test, so SetUp clears it.
    static std::vector<std::string> trace;
    return trace;
}

namespace
{
void RecordLevelWasLoaded(Object* receiver, int, MessageData& data)
{
    // The cast is unchecked and holds because InitializeClass installs this handler under
    // LevelProbe's own class ID.
    LevelProbe* probe = static_cast<LevelProbe*>(receiver);
    // The level index travels as the message's int: probe "s0" in level 1 gives
    // "OnLevelWasLoaded:s0:1".
    LevelProbe::Trace().push_back("OnLevelWasLoaded:" + std::string(probe->GetName()) + ":" +
                                  std::to_string(data.GetData<int>()));
}
} // namespace

void LevelProbe::InitializeClass()
{
    InstallMessageHandler(kClassID, kOnLevelWasLoaded, &RecordLevelWasLoaded, kMessageParameterInt);
}

void LevelProbe::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    Trace().push_back("Awake:" + std::string(GetName()) + ":" + std::to_string(awakeMode));
}

// Static, so the lambda in SetUp reaches it without a capture. A derived fixture sets it before it
// calls LevelLoadingTest::SetUp.
void (*LevelLoadingTest::s_PreRegisterMoreClasses)() = nullptr;

void LevelLoadingTest::SetUp()
{
    SetCurrentThreadAsMainThread();
    LevelProbe::Trace().clear();
    StartEngineClasses(
        []
        {
            NamedObject::PreRegister();
            BuildSettings::PreRegister();
            PreloadData::PreRegister();
            ProbeAsset::PreRegister();
            LevelProbe::PreRegister(&LevelProbe::InitializeClass);
            ResourceManager::PreRegister();
            if (s_PreRegisterMoreClasses != nullptr)
                s_PreRegisterMoreClasses();
        },
        true);
    std::string pattern = TestTemporaryPath("velmo-loading-XXXXXX");
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real folder
    // path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_Folder = pattern;
    SetBaseFolder(m_Folder);
    CreatePathNamePersistentManager();
    m_Settings = Object::Produce<BuildSettings>(kMemBaseObjectId);
    // The position in this list is the level index. Index 0 is read from "mainData", 1 from
    // "level0.level" and 2 from "level1.level", so the number in a file name is one behind its
    // index.
    m_Settings->levels = {"Scenes/Menu.level", "Scenes/Stage1.level", "Scenes/Stage2.level"};
    m_Settings->SetHideFlags(kDontSave);
    m_Settings->AwakeAfterLoad(3);
    SetManagerInSlot(kBuildSettingsSlot, m_Settings);
    // Index -1 means that no listed level is loaded.
    GetLoadedLevelState().Reset(-1);
}

void LevelLoadingTest::TearDown()
{
    DestroyPreloadManager();
    GetLoadedLevelState().Reset(-1);
    GetPersistentManager().ActivateAllQueuedObjects();
    DeleteAllObjectsAndSceneFolder(m_Folder);
}

void LevelLoadingTest::WriteLevel(const std::string& name, const std::function<void()>& make)
{
    // Notes what already exists, so that whatever make() adds can be told apart afterwards. The
    // comparison is by pointer, so make() should only add objects: a new one at a freed address
    // would pass for an old one.
    std::vector<Object*> before;
    Object::FindObjectsOfType(kClassIDObject, &before);
    std::set<Object*> existing(before.begin(), before.end());
    make();
    std::vector<Object*> all;
    CollectRuntimeObjects(kClassIDObject, all);
    std::vector<Object*> made;
    for (Object* object : all)
    {
        if (existing.count(object) == 0)
            made.push_back(object);
    }
    ASSERT_TRUE(WriteObjectsToFile(m_Folder + "/" + name, made));
    // By identifier: destroying a game object frees its components, which
    // come later in the list.
    std::vector<InstanceID> madeIDs;
    for (Object* object : made)
        madeIDs.push_back(object->GetInstanceID());
    for (InstanceID id : madeIDs)
    {
        if (Velmo::GameObject* gameObject = ObjectCast<Velmo::GameObject>(Object::FindLoadedObject(id)))
        {
            // Only roots are destroyed here; children go with their father.
            if (gameObject->GetTransform() != nullptr && gameObject->GetTransform()->GetParent() == nullptr)
                DestroyObjectWithChecks(gameObject);
        }
    }
    // Second sweep for what no game object owns, such as a ProbeAsset or render settings. The list
    // is collected afresh because pointers in "made" may be stale by now.
    std::vector<Object*> left;
    CollectRuntimeObjects(kClassIDObject, left);
    for (Object* object : left)
    {
        if (existing.count(object) == 0)
            Object::Delete(object);
    }
}

Velmo::GameObject* LevelLoadingTest::MakeProbeObject(const std::string& name, Object* asset)
{
    // Components are given by class name, so LevelProbe must be registered by then; the null ends
    // the list.
    Velmo::GameObject* gameObject = CreateGameObject(name.c_str(), "Transform", "LevelProbe", nullptr);
    LevelProbe* probe = gameObject->QueryComponent<LevelProbe>();
    probe->m_Asset = PPtr<Object>(asset);
    return gameObject;
}

void LevelLoadingTest::WriteSimpleLevel(const std::string& name, const std::string& prefix, int count)
{
    WriteLevel(name,
               [&]
               {
                   for (int i = 0; i < count; i++)
                       MakeProbeObject(prefix + std::to_string(i));
               });
}

void LevelLoadingTest::RunFramesUntil(const std::function<bool()>& condition)
{
    // Waits for the loading thread, a frame at a time; bounded so a fault
    // fails the test instead of hanging it.
    for (int frame = 0; frame < 20000 && !condition(); frame++)
    {
        GetPreloadManager().IntegrateOnMainThread();
        Thread::Sleep(0.001);
    }
    ASSERT_TRUE(condition());
}

Velmo::GameObject* LevelLoadingTest::FindGameObject(const std::string& name)
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(kClassIDGameObject, &all);
    for (Object* object : all)
    {
        // The first match wins when several objects share the name.
        if (name == object->GetName())
            return static_cast<Velmo::GameObject*>(object);
    }
    return nullptr;
}

int LevelLoadingTest::CountGameObjectsNamed(const std::string& prefix)
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(kClassIDGameObject, &all);
    int count = 0;
    for (Object* object : all)
    {
        // rfind from position 0 can match only at the start, so this is a "starts with" test: "s"
        // counts "s0" and also "stays".
        if (std::string(object->GetName()).rfind(prefix, 0) == 0)
            count++;
    }
    return count;
}
