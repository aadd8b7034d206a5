// The scripting manager: assemblies, common types, the tables between native
// class identifiers and managed classes, the script-cache registry and its
// serialized form.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LogCapture.h"

namespace ScriptingManagerTests
{

// The engine's assembly and a game's, as far as these tests need them.
namespace ManagerTests
{
// Runs the scripting manager against a small managed class hierarchy declared here and a native
// class registry built to overlap with it only in part. The structs become classes of two
// assemblies, one for the engine and one for a game, and the fixture registers native classes
// whose names match some of them. Lookups can then be checked for a match by name, a fall back to
// the nearest base and a refusal. Tests get their manager from LoadManager, which fills in the
// assembly names before waking it. The fixture deletes that manager afterwards, so a test that
// deletes it first must clear m_Manager.
struct EngineObject : System::Object
{
    NABRIX_CLASS_BODY(EngineObject);
    int32_t instanceID;
    void* cachedPtr;
};
struct Component : EngineObject
{
    NABRIX_CLASS_BODY(Component);
};
struct Behaviour : Component
{
    NABRIX_CLASS_BODY(Behaviour);
};
struct ScriptBehaviour : Behaviour
{
    NABRIX_CLASS_BODY(ScriptBehaviour);
};
struct ScriptableObject : EngineObject
{
    NABRIX_CLASS_BODY(ScriptableObject);
};
struct Camera : Behaviour
{
    NABRIX_CLASS_BODY(Camera);
};
struct AudioSource : Behaviour
{
    NABRIX_CLASS_BODY(AudioSource);
};
// Named like a native class but not an engine object.
struct NotAnEngineObject : System::Object
{
    NABRIX_CLASS_BODY(NotAnEngineObject);
};
// Game scripts.
struct GameCamera : ScriptBehaviour
{
    NABRIX_CLASS_BODY(GameCamera);
};
struct GameSettings : ScriptableObject
{
    NABRIX_CLASS_BODY(GameSettings);
};
} // namespace ManagerTests

using namespace ManagerTests;

// The image name has no extension, while the tests pass "ManagerTestsEngine.dll" to the manager;
// the lookup has to bridge the two.
#define ENGINE_ "ManagerTestsEngine"
NABRIX_DEFINE_CLASS(EngineObject, System::Object, ENGINE_, "VelmoEngine", "Object")
{
    // Only the root registers fields. The classes derived from it declare none of their own, so
    // their bodies below stay empty.
    b.Field<&EngineObject::instanceID>("m_InstanceID", nabrix::kFieldAttrPrivate);
    b.Field<&EngineObject::cachedPtr>("m_CachedPtr", nabrix::kFieldAttrPrivate);
}
NABRIX_DEFINE_CLASS(Component, EngineObject, ENGINE_, "VelmoEngine", "Component") {}
NABRIX_DEFINE_CLASS(Behaviour, Component, ENGINE_, "VelmoEngine", "Behaviour") {}
NABRIX_DEFINE_CLASS(ScriptBehaviour, Behaviour, ENGINE_, "VelmoEngine", "ScriptBehaviour") {}
NABRIX_DEFINE_CLASS(ScriptableObject, EngineObject, ENGINE_, "VelmoEngine", "ScriptableObject") {}
NABRIX_DEFINE_CLASS(Camera, Behaviour, ENGINE_, "VelmoEngine", "Camera") {}
// Sits in a different namespace from the other engine classes, so pairing it with the native
// AudioSource cannot rely on "VelmoEngine" alone.
NABRIX_DEFINE_CLASS(AudioSource, Behaviour, ENGINE_, "VelmoEngine.Audio", "AudioSource") {}
// Carries the name of the native Transform but derives from System::Object, so a lookup that
// compared names alone would pair the two.
NABRIX_DEFINE_CLASS(NotAnEngineObject, System::Object, ENGINE_, "VelmoEngine", "Transform") {}
// Shares its short name with the engine's Camera. Only the assembly, the namespace and the base
// class tell them apart.
NABRIX_DEFINE_CLASS(GameCamera, ScriptBehaviour, "ManagerTestsGame", "", "Camera") {}
NABRIX_DEFINE_CLASS(GameSettings, ScriptableObject, "ManagerTestsGame", "", "GameSettings") {}

namespace
{
enum
{
    kComponentID = 2,
    kTransformID = 4,
    kBehaviourID = 8,
    kCameraID = 20,
    kAudioSourceID = 82,
    // No managed class has this native class's name, which forces the fall back to a base.
    kNativeOnlyID = 199,
};

class ScriptingManagerTest : public testing::Test
{
protected:
    // Rebuilds the native class registry from nothing for each test. Bases are registered before
    // the classes that name them as parent, and the slot table is resolved last, when the
    // manager's own class is known.
    void SetUp() override
    {
        // Kept so that TearDown can put the image list back and one test's assemblies do not carry
        // over into the next.
        m_PreviousImages = GetScriptingAssemblyImages();
        Object::CleanupAllClasses();
        Object::StaticInitialize();
        Object::RegisterClass(kClassIDObject, -1, "Object", 16, nullptr, true);
        Object::RegisterClass(kComponentID, kClassIDObject, "Component", 16, nullptr, true);
        Object::RegisterClass(kTransformID, kComponentID, "Transform", 16, nullptr, false);
        Object::RegisterClass(kBehaviourID, kComponentID, "Behaviour", 16, nullptr, true);
        Object::RegisterClass(kClassIDScriptBehaviour, kBehaviourID, "ScriptBehaviour", 16, nullptr, false);
        Object::RegisterClass(kCameraID, kBehaviourID, "Camera", 16, nullptr, false);
        Object::RegisterClass(kAudioSourceID, kBehaviourID, "AudioSource", 16, nullptr, false);
        Object::RegisterClass(kNativeOnlyID, kBehaviourID, "NativeOnlyBehaviour", 16, nullptr, false);
        ScriptRuntimeManager::RegisterClassCallback();
        Object::RegisterAllClasses();
        GetManagerSlotTable().ResolveClassIDs();
    }
    void TearDown() override
    {
        // The manager goes while the class registry still exists; StaticDestroy comes after it.
        if (m_Manager)
            Object::Delete(m_Manager);
        Object::StaticDestroy();
        SetScriptingAssemblyImages(m_PreviousImages);
    }

    // Meant to be called once per test: a second call would overwrite m_Manager, and TearDown
    // would delete only the later manager.
    ScriptRuntimeManager* LoadManager(std::vector<std::string> names)
    {
        m_Manager = Object::Produce<ScriptRuntimeManager>(kMemBaseObjectId);
        m_Manager->GetAssemblyNames() = std::move(names);
        // The names have to be in place by now, because the images are looked up from them. Names
        // changed later, as in the round trip test, serve only the serialized form there.
        m_Manager->AwakeAfterLoad(0);
        return m_Manager;
    }

    std::vector<ScriptingImagePtr> m_PreviousImages;
    ScriptRuntimeManager* m_Manager = nullptr;
};

// Makes deletion observable by counting destructor runs. Records in a test share one counter, so
// the expected values add up over the test, and the counter must outlive every record.
struct CountedCache : ScriptAssetCache
{
    explicit CountedCache(uint32_t key, int* deleted) : ScriptAssetCache(key), m_Deleted(deleted) {}
    ~CountedCache() override { ++*m_Deleted; }
    int* m_Deleted;
};

// Flattens the tree depth first, parent before children, as "name:type " with a trailing space. A
// vector of strings therefore shows two nested Array groups, the inner one for the characters.
void DumpTypeTree(const TypeTree& node, std::string& out)
{
    out += node.m_Name + ":" + node.m_Type + " ";
    for (const TypeTree& child : node.m_Children)
        DumpTypeTree(child, out);
}
} // namespace

TEST_F(ScriptingManagerTest, LoadsAssembliesAndTakesSlotFive)
{
    LogCapture capture;
    // The missing common types are named only with -verbose.
    char program[] = "VelmoPlayer";
    char verbose[] = "-verbose";
    char* argv[] = {program, verbose, nullptr};
    ParseCommandLine(2, argv);
    // Entries without an image keep their place in the list: the game is the third name and is
    // found at index 2, although the entry before it is empty.
    ScriptRuntimeManager* manager =
        LoadManager({"ManagerTestsEngine.dll", "", "ManagerTestsGame.dll", "NotLoaded.dll"});
    // Parsed again without arguments right after loading, so that -verbose does not stay in force
    // for later tests.
    ParseCommandLine(0, nullptr);
    EXPECT_EQ(GetScriptingManager(), manager);
    EXPECT_EQ(GetScriptRuntimeManagerIfExists(), manager);
    EXPECT_EQ(GetManagerSlotTable().classIDs[kScriptRuntimeManagerSlot], ScriptRuntimeManager::kClassID);

    ScriptingImagePtr engine = nabrix::FindImage("ManagerTestsEngine");
    ScriptingImagePtr game = nabrix::FindImage("ManagerTestsGame");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(manager->GetAssemblyImage(0), engine);
    EXPECT_EQ(manager->GetAssemblyImage(1), nullptr) << "empty name";
    EXPECT_EQ(manager->GetAssemblyImage(2), game);
    EXPECT_EQ(manager->GetAssemblyImage(3), nullptr) << "not loaded";
    // One past the four names: an index out of range gives null.
    EXPECT_EQ(manager->GetAssemblyImage(4), nullptr);
    EXPECT_EQ(manager->GetAssemblyIndex(game), 2);
    EXPECT_EQ(manager->GetAssemblyIndex(nabrix::GetCorlib()), -1);
    // Class searches by name skip the empty entries.
    EXPECT_EQ(ScriptingClassFromName("Game.dll", "", "GameSettings"), GameSettings::StaticClass());
    EXPECT_EQ(manager->FindEngineClass("Camera", false), Camera::StaticClass());
    EXPECT_EQ(manager->FindEngineClass("GameSettings", true), nullptr)
        << "engine classes come from the first image";

    // Common types: found; required-and-missing named together in one plain
    // log line (no errors) with -verbose; optional-and-missing not named.
    const CoreManagedTypes& types = manager->GetCommonTypes();
    EXPECT_EQ(GetCoreManagedTypes(), &types);
    EXPECT_EQ(types.scriptBehaviour, ScriptBehaviour::StaticClass());
    EXPECT_EQ(types.engineObject, EngineObject::StaticClass());
    EXPECT_EQ(types.systemString, nabrix::StringClass());
    EXPECT_EQ(types.systemCollectionsIEnumerator, System::Collections::IEnumerator::StaticClass());
    EXPECT_EQ(types.iEnumerator_MoveNext->klass, System::Collections::IEnumerator::StaticClass());
    EXPECT_EQ(types.floatSingleArray, ScriptingArrayClassGet(types.systemSingle, 1));
    // The test engine assembly has no Vector2, so the entry stays null and the name must turn up
    // in the log line checked below.
    EXPECT_EQ(types.vector2, nullptr);
    std::vector<std::string> missingLines;
    for (const CapturedConsoleText& entry : capture.Entries())
    {
        // A higher level is less severe, so this rules out both warnings and errors.
        EXPECT_GT(entry.level, kConsoleLevelWarning) << entry.text;
        if (entry.text.find("missing") != std::string::npos)
            missingLines.push_back(entry.text);
    }
    ASSERT_EQ(missingLines.size(), 1u) << capture.Text();
    const std::string& missing = missingLines[0];
    // The separator is part of the search text, so a longer name that merely starts with Vector2
    // would not satisfy it.
    EXPECT_NE(missing.find("VelmoEngine.Vector2, "), std::string::npos) << missing;
    EXPECT_NE(missing.find("VelmoEngine.StackTraceUtility.PostprocessStacktrace"), std::string::npos);
    EXPECT_NE(missing.find("VelmoEngine.HideInInspector"), std::string::npos);
    EXPECT_EQ(missing.find("RaycastHit"), std::string::npos) << "optional";
    EXPECT_EQ(missing.find("FormerlySerializedAsAttribute"), std::string::npos) << "optional";

    // Destroying the manager empties its slot and withdraws its records.
    Object::Delete(manager);
    m_Manager = nullptr;
    EXPECT_EQ(GetScriptingManager(), nullptr);
    // The types record lives inside the manager, so the reference taken above must not be used
    // from here on.
    EXPECT_EQ(GetCoreManagedTypes(), nullptr);
}

TEST_F(ScriptingManagerTest, ClassTablesByNameAndNearestBase)
{
    LogCapture capture;
    ScriptRuntimeManager* manager = LoadManager({"ManagerTestsEngine.dll", "ManagerTestsGame.dll"});
    struct Case
    {
        int classID;
        nabrix::Class* klass;
        // The identifier the class must map back to, or -1 to leave out the reverse check. Native
        // class 199 gives Behaviour, for example, but Behaviour maps back to 8.
        int exact;
    };
    const Case cases[] = {
        {kClassIDObject, EngineObject::StaticClass(), kClassIDObject},
        {kCameraID, Camera::StaticClass(), kCameraID},
        {kAudioSourceID, AudioSource::StaticClass(), kAudioSourceID}, // the second namespace
        {kClassIDScriptBehaviour, ScriptBehaviour::StaticClass(), kClassIDScriptBehaviour},
        // No managed class of its own: the nearest base's, and no pair.
        {kNativeOnlyID, Behaviour::StaticClass(), -1},
        // A managed class of the name that is no engine object does not count.
        {kTransformID, Component::StaticClass(), -1},
        {ScriptRuntimeManager::kClassID, EngineObject::StaticClass(), -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(manager->ClassIDToScriptingClass(c.classID), c.klass) << c.classID;
        if (c.exact != -1)
        {
            EXPECT_EQ(manager->ScriptingClassToClassIDExact(c.klass), c.exact) << c.classID;
        }
    }
    EXPECT_EQ(manager->ScriptingClassToClassIDExact(NotAnEngineObject::StaticClass()), -1);
    // The exact lookup does not climb to a base: GameCamera derives from ScriptBehaviour and still
    // gets -1, where ScriptingClassToClassID gives the script behaviour's identifier.
    EXPECT_EQ(manager->ScriptingClassToClassIDExact(GameCamera::StaticClass()), -1);
    EXPECT_EQ(manager->ClassIDToScriptingClass(-1), nullptr);
    // Not among the identifiers SetUp registers, so there is no native parent to fall back to
    // either.
    EXPECT_EQ(manager->ClassIDToScriptingClass(235), nullptr);
    auto* instance = manager->CreateInstance(Camera::StaticClass());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(instance), Camera::StaticClass());
    EXPECT_EQ(manager->CreateInstance(nullptr), nullptr);
}

TEST_F(ScriptingManagerTest, ManagedClassToNativeClassIdentifier)
{
    LogCapture capture;
    // The manager is not needed by name, since the function under test is a free one; the fixture
    // keeps it for deletion.
    LoadManager({"ManagerTestsEngine.dll", "ManagerTestsGame.dll"});
    struct Case
    {
        const char* what;
        nabrix::Class* klass;
        int classID;
    };
    // Scriptable objects share the script behaviour's identifier though they do not derive from
    // ScriptBehaviour. The game's Camera gets it too, and not 20, because a matching short name
    // does not make it the engine's class.
    const Case cases[] = {
        {"engine camera", Camera::StaticClass(), kCameraID},
        {"game script named Camera", GameCamera::StaticClass(), kClassIDScriptBehaviour},
        {"scriptable object", ScriptableObject::StaticClass(), kClassIDScriptBehaviour},
        {"game scriptable object", GameSettings::StaticClass(), kClassIDScriptBehaviour},
        {"behaviour", Behaviour::StaticClass(), kBehaviourID},
        {"System.String", nabrix::StringClass(), -1},
        {"named Transform, no engine object", NotAnEngineObject::StaticClass(), -1},
        {"null", nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptingClassToClassID(c.klass), c.classID) << c.what;
}

TEST_F(ScriptingManagerTest, ScriptCacheRegistryHoldsOneReference)
{
    LogCapture capture;
    ScriptRuntimeManager* manager = LoadManager({});
    int deleted = 0;
    auto* record = new CountedCache(0xD00D, &deleted);
    manager->RegisterScriptCache(record);
    EXPECT_EQ(manager->FindScriptCache(0xD00D), record);
    // One reference is the test's from construction, the other the registry's.
    EXPECT_EQ(record->GetReferenceCount(), 2);

    // A second record under the same key is not taken.
    auto* rival = new CountedCache(0xD00D, &deleted);
    manager->RegisterScriptCache(rival);
    EXPECT_EQ(manager->FindScriptCache(0xD00D), record);
    // The refused record gained no reference, so the Release below is its last and deletes it.
    EXPECT_EQ(rival->GetReferenceCount(), 1);
    rival->Release();
    EXPECT_EQ(deleted, 1);

    // Still used elsewhere: it stays.
    manager->UnregisterScriptCache(0xD00D);
    EXPECT_EQ(manager->FindScriptCache(0xD00D), record);
    record->Release();
    EXPECT_EQ(deleted, 1);
    // With the test's reference gone the registry's is the only one left, so the same call now
    // removes the record and deletes it.
    manager->UnregisterScriptCache(0xD00D);
    EXPECT_EQ(manager->FindScriptCache(0xD00D), nullptr);
    EXPECT_EQ(deleted, 2);
    // An unknown key is ignored.
    manager->UnregisterScriptCache(0xBEEF);

    // The manager releases what it still holds.
    auto* kept = new CountedCache(7, &deleted);
    manager->RegisterScriptCache(kept);
    kept->Release();
    EXPECT_EQ(deleted, 2);
    Object::Delete(manager);
    m_Manager = nullptr;
    EXPECT_EQ(deleted, 3);
}

TEST_F(ScriptingManagerTest, SerializedFormRoundTrips)
{
    LogCapture capture;
    ScriptRuntimeManager* manager = LoadManager({});
    // The empty name is there to show that it survives the round trip and keeps its position.
    manager->GetAssemblyNames() = {"VelmoEngine.dll", "", "Game.dll"};
    auto& scripts = manager->GetScriptsForEditing();
    scripts = {PPtr<ScriptAssetReferenceTag>::FromInstanceID(4),
               PPtr<ScriptAssetReferenceTag>::FromInstanceID(12)};

    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    manager->VirtualTypeTree(builder);
    std::string dump;
    DumpTypeTree(tree, dump);
    // Pins the names, types and order of the serialized fields. A change to any of them in the
    // manager's transfer code shows up here.
    EXPECT_EQ(dump, "Base:ScriptRuntimeManager m_Scripts:set Array:Array size:int data:PPtr<ScriptAsset> "
                    "m_FileID:int m_PathID:int m_AssemblyNames:vector Array:Array size:int data:string "
                    "Array:Array size:int data:char ");
    EXPECT_EQ(tree.m_Version, 2);

    BlockMemoryCacheWriter writer(kMemTempAllocId);
    StreamWriteTransfer write(0);
    write.SetupWrite(writer);
    manager->VirtualWrite(write);
    // Writing is completed before the reader is set up from the writer's blocks and file size.
    write.CompleteWriting();
    MemoryCacherReadBlocks reader(writer.GetBlocks(), (int32_t)writer.GetFileSize(), writer.GetCacheSize());
    StreamReadTransfer read(0);
    read.SetupRead(reader, 0, writer.GetFileSize());
    ScriptRuntimeManager* copy = Object::Produce<ScriptRuntimeManager>(kMemBaseObjectId);
    copy->VirtualRead(read);
    EXPECT_EQ(copy->GetAssemblyNames(), manager->GetAssemblyNames());
    ASSERT_EQ(copy->GetScripts().size(), 2u);
    EXPECT_EQ(copy->GetScripts()[0].GetInstanceID(), 4);
    EXPECT_EQ(copy->GetScripts()[1].GetInstanceID(), 12);
    // The newest manager took the slot.
    EXPECT_EQ(GetScriptingManager(), copy);
    // The fixture knows only the first manager, so the copy has to be deleted here.
    Object::Delete(copy);
}
} // namespace ScriptingManagerTests
