// VelmoEngine.Resources and VelmoEngine.Profiler from scripts over a real
// resources index written by the tool: loading by path and type (case,
// components of a stored game object, wrong types, null type), built-in
// resources' argument checks, unloading one asset and collecting unused ones
// while scripts hold assets in a field and in a running coroutine's local.
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Profiler.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/TextAsset.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Platform/Nabrix/Coroutine.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ResourceManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

using VelmoEngine::Resources;

namespace ResourceScripts
{
// Shared between the scripts and the tests. The scripts append one entry per step reached, and the
// tests read the order and the number of entries. The fixture clears it before and after each
// test.
std::vector<std::string> g_Trace;

System::Type* TypeOf(nabrix::Class* klass)
{
    return static_cast<System::Type*>(nabrix::GetSystemType(klass));
}

// Holds one asset in a field and one in a running coroutine's local only,
// then asks for the collection and waits for it.
struct Holder : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Holder);
    nabrix::Ref<VelmoEngine::Object> held;
    // Ends KeepLocal's loop. While it is true the coroutine stays suspended and its local stays in
    // use.
    bool keepRunning;

    // Runs in the script's first frame. StartCoroutine carries KeepLocal to its first yield, so
    // "local loaded" is in the trace when that frame ends.
    void Start()
    {
        held = Resources::Load(nabrix::StringNewUtf8("held/field"),
                               TypeOf(VelmoEngine::TextAsset::StaticClass()));
        keepRunning = true;
        StartCoroutine(KeepLocal());
    }
    // The asset's only reference is the local in this coroutine's frame. The local is used again
    // after the loop, so it has to live across every yield, and the final trace entry tells
    // whether its object survived the collection.
    nabrix::Enumerator KeepLocal()
    {
        VelmoEngine::Object* local = Resources::Load(nabrix::StringNewUtf8("held/local"),
                                                     TypeOf(VelmoEngine::TextAsset::StaticClass()));
        g_Trace.push_back(local != nullptr ? "local loaded" : "local missing");
        // Yielding null resumes the coroutine in a later frame, where the flag is read again.
        while (keepRunning)
            co_yield (System::Object*) nullptr;
        // A non-null pointer isn't enough here, since the wrapper may remain after its engine
        // object is gone. The implicit conversion tests the object itself.
        g_Trace.push_back(VelmoEngine::Object::op_Implicit(local) ? "local alive" : "local gone");
    }
    // Yields the collection's operation, so the coroutine continues only when that operation is
    // done. "collected" therefore marks the end of the collection, not its request.
    nabrix::Enumerator Collect()
    {
        co_yield (System::Object*) Resources::UnloadUnusedAssets();
        g_Trace.push_back("collected");
    }
};

// Describes the class to the scripting runtime under the name ResourceHolder. The fields and
// methods are listed by hand, so a new one has to be added here as well.
NABRIX_DEFINE_CLASS(Holder, VelmoEngine::ScriptBehaviour, "ResourceScriptsGame", "", "ResourceHolder")
{
    b.Field<&Holder::held>("held");
    b.Field<&Holder::keepRunning>("keepRunning");
    b.Method<&Holder::Start>("Start");
    b.Method<&Holder::KeepLocal>("KeepLocal");
    b.Method<&Holder::Collect>("Collect");
}
} // namespace ResourceScripts

using ResourceScripts::g_Trace;
using ResourceScripts::TypeOf;

namespace
{
System::String* ResourceText(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

// "<exception class>|<message>", or "nothing".
std::string ResourceRaised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        auto* exception = static_cast<System::Exception*>(e.Get());
        return std::string(exception->klass->name) + "|" +
               ScriptingStringToUtf8(nabrix::CallVirtual<&System::Exception::get_Message>(exception));
    }
    return "nothing";
}

// Writes a small "resources" file, loads its index and puts it in the resource manager slot, where
// Resources::Load finds it. The objects used to write the file are deleted first, so a test starts
// with the index loaded and the assets still only on disk.
class ResourcesScriptTest : public ScriptTestFixture
{
protected:
    ResourcesScriptTest() : ScriptTestFixture("ResourceScriptsGame.dll") {}

    void SetUp() override
    {
        // Has to be set before the base SetUp, so that ResourceManager is registered with the
        // other classes and can be produced and read from the file.
        m_PreRegisterMoreClasses = [] { ResourceManager::PreRegister(); };
        ScriptTestFixture::SetUp();
        // Connects the player's integration step to the preload manager, so a queued collection
        // can finish while the tests run frames.
        GetPlayerServices().integrateLoadedObjects = [] { GetPreloadManager().IntegrateOnMainThread(); };
        g_Trace.clear();
        std::string pattern = TestTemporaryPath("velmo-resources-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        SetBaseFolder(m_Folder);
        // The folder is set first, since "resources" is a relative path and is resolved against
        // it.
        CreatePathNamePersistentManager();
        WriteResources();
        // The index is loaded through its file identifier like any other object; writing it alone
        // doesn't put it to use.
        m_Index = ObjectCast<ResourceManager>(InstanceIDToObject(FileObject(1)));
        ASSERT_NE(m_Index, nullptr);
        SetManagerInSlot(kResourceManagerSlot, m_Index);
    }

    void TearDown() override
    {
        // The slot is emptied first, so it doesn't keep pointing to the index while the objects
        // are torn down.
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        DestroyPreloadManager();
        // Takes objects still waiting in the persistent manager's queue out of it before the base
        // fixture cleans up.
        GetPersistentManager().ActivateAllQueuedObjects();
        ScriptTestFixture::TearDown();
        DestroyPersistentManager();
        ClearBaseFolder();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
        g_Trace.clear();
    }

    // "resources": the index (1); text assets "hello" (2), "field" (3),
    // "local" (4), "free" (5); a game object "Prefab" (6) with its
    // Transform (7).
    void WriteResources()
    {
        ResourceManager* index = Object::Produce<ResourceManager>(kMemBaseObjectId);
        // The index sits at position 0 and the texts follow, so made[1] is "hello" with local
        // identifier 2 and made[4] is "free" with local identifier 5: the identifier is always the
        // position plus one.
        std::vector<Object*> made{index};
        SerializedFileWriter writer;
        writer.AddObject(index, 1);
        int32_t local = 2;
        for (const char* name : {"hello", "field", "local", "free"})
        {
            TextAsset* asset = Object::Produce<TextAsset>(kMemBaseObjectId);
            asset->SetName(name);
            asset->AssignScriptText(std::string("text of ") + name);
            writer.AddObject(asset, local++);
            made.push_back(asset);
        }
        Velmo::GameObject* prefab = CreateGameObject("Prefab", "Transform", nullptr);
        // The loop has used the identifiers 2 to 5, so the game object and its Transform continue
        // with 6 and 7. They are not added to the made list, because they are destroyed in a
        // different way below.
        writer.AddObject(prefab, 6);
        writer.AddObject(prefab->GetTransform(), 7);
        index->AddResource("texts/hello", PPtr<Object>(made[1]));
        index->AddResource("held/field", PPtr<Object>(made[2]));
        index->AddResource("held/local", PPtr<Object>(made[3]));
        // "free" has a path of its own and is also a dependency of "hello", so it can be loaded
        // either directly or along with "hello".
        index->AddResource("free", PPtr<Object>(made[4]));
        // Two objects under one path: a type picks the first that matches.
        index->AddResource("mixed", PPtr<Object>(prefab));
        index->AddResource("mixed", PPtr<Object>(made[1]));
        // Loading made[1], "hello", must also load made[4], "free".
        index->AddDependencies(PPtr<Object>(made[1]), {PPtr<Object>(made[4])});
        ASSERT_TRUE(writer.WriteToFile(m_Folder + "/resources"));
        // Destroying the game object takes its Transform with it, and the loop deletes the index
        // and the four texts. From here on the objects exist only in the file.
        DestroyObjectWithChecks(prefab);
        for (Object* object : made)
            Object::Delete(object);
    }

    // Gives the identifier without loading the object, so FindLoadedObject can be asked whether it
    // is in memory.
    static InstanceID FileObject(int32_t localIdentifier)
    {
        return GetPersistentManager().InstanceIDFromPathAndLocalID("resources", localIdentifier);
    }

    // A missing result and a wrapper whose object is gone both read as "null"; otherwise the text
    // is class and name, as in "Transform:Prefab".
    static std::string NameOf(VelmoEngine::Object* object)
    {
        if (!VelmoEngine::Object::op_Implicit(object))
            return "null";
        return std::string(object->klass->name) + ":" + ScriptingStringToUtf8(object->get_name());
    }

    // The limit on frames turns a condition that never comes true into a test failure instead of a
    // hang. Yielding gives a loading thread a chance to run between frames.
    void RunFramesUntil(const std::function<bool()>& condition)
    {
        for (int frame = 0; frame < 100000 && !condition(); frame++)
        {
            RunFrame();
            std::this_thread::yield();
        }
        // A failed ASSERT in a helper returns from the helper only, so the calling test goes on to
        // its next check.
        ASSERT_TRUE(condition());
    }

    std::string m_Folder;
    ResourceManager* m_Index = nullptr;
};

TEST_F(ResourcesScriptTest, LoadFindsByPathIgnoringCaseAndByTypeOrComponent)
{
    nabrix::Class* object = VelmoEngine::Object::StaticClass();
    nabrix::Class* text = VelmoEngine::TextAsset::StaticClass();
    nabrix::Class* transform = VelmoEngine::Transform::StaticClass();
    nabrix::Class* gameObject = VelmoEngine::GameObject::StaticClass();
    nabrix::Class* behaviour = VelmoEngine::ScriptBehaviour::StaticClass();
    struct Case
    {
        const char* path;
        nabrix::Class* type;
        const char* found;
    };
    // The path must match as a whole: "texts" alone finds nothing although "texts/hello" exists.
    // For "mixed" the game object was added first, so it wins for Object, while TextAsset skips it
    // and takes the second entry. Transform is answered by the game object's component, and
    // ScriptBehaviour fits neither entry.
    const Case cases[] = {
        {"texts/hello", text, "TextAsset:hello"},
        {"Texts/HELLO", text, "TextAsset:hello"},
        {"texts/hello", object, "TextAsset:hello"},
        {"texts/hello", transform, "null"},
        {"mixed", object, "GameObject:Prefab"},
        {"mixed", gameObject, "GameObject:Prefab"},
        {"mixed", text, "TextAsset:hello"},
        {"mixed", transform, "Transform:Prefab"},
        {"mixed", behaviour, "null"},
        {"texts", object, "null"},
        {"nowhere", object, "null"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(NameOf(Resources::Load(ResourceText(c.path), TypeOf(c.type))), c.found) << c.path;
        // A path that isn't found, or found with the wrong type, is an ordinary null result and
        // must not log anything.
        EXPECT_EQ(log.Text(), "") << c.path;
    }
    EXPECT_EQ(NameOf(Resources::Load(ResourceText("TEXTS/hello"))), "TextAsset:hello") << "as Object";

    // The one-argument form and the request both go through the same path.
    auto* request = static_cast<VelmoEngine::ResourceRequest*>(
        nabrix::ObjectNew(VelmoEngine::ResourceRequest::StaticClass()));
    // The request is filled in by hand, with no asynchronous load behind it. Its asset is looked
    // up from path and type when get_asset is called.
    request->m_Path = ResourceText("mixed");
    request->m_Type = TypeOf(transform);
    EXPECT_EQ(NameOf(request->get_asset()), "Transform:Prefab");

    EXPECT_EQ(ResourceRaised([] { Resources::Load(ResourceText("texts/hello"), nullptr); }),
              "NullReferenceException|(null)");
}

TEST_F(ResourcesScriptTest, LoadBringsTheAssetsDependenciesWithIt)
{
    // Makes sure "free" isn't in memory yet, as the check after the load would prove nothing
    // otherwise.
    ASSERT_EQ(Object::FindLoadedObject(FileObject(5)), nullptr);
    Resources::Load(ResourceText("texts/hello"), TypeOf(VelmoEngine::TextAsset::StaticClass()));
    EXPECT_NE(Object::FindLoadedObject(FileObject(5)), nullptr) << "\"free\" is listed as hello's dependency";
}

TEST_F(ResourcesScriptTest, BuiltinResourceArgumentsAreChecked)
{
    System::Type* text = TypeOf(VelmoEngine::TextAsset::StaticClass());
    // A null type and an empty path raise different exceptions. A well-formed request for
    // something that can't be found raises nothing and gives null.
    EXPECT_EQ(ResourceRaised([&] { Resources::GetBuiltinResource(nullptr, ResourceText("Arial.ttf")); }),
              "NullReferenceException|(null)");
    EXPECT_EQ(ResourceRaised([&] { Resources::GetBuiltinResource(text, ResourceText("")); }),
              "ArgumentException|Invalid path");
    // Keeps what the failed lookup may log out of the test output; its text isn't checked.
    LogCapture log;
    VelmoEngine::Object* found = nullptr;
    EXPECT_EQ(ResourceRaised([&] { found = Resources::GetBuiltinResource(text, ResourceText("Arial.ttf")); }),
              "nothing");
    EXPECT_EQ(found, nullptr);
}

TEST_F(ResourcesScriptTest, UnloadAssetFreesItAndItsWrapperFindsItAgainFromTheFile)
{
    // The pointer is a script wrapper. It stays valid while the engine object behind it is
    // unloaded and loaded again.
    VelmoEngine::Object* hello =
        Resources::Load(ResourceText("texts/hello"), TypeOf(VelmoEngine::Object::StaticClass()));
    ASSERT_NE(Object::FindLoadedObject(FileObject(2)), nullptr);
    Resources::UnloadAsset(hello);
    EXPECT_EQ(Object::FindLoadedObject(FileObject(2)), nullptr);
    // The identifier stays the file's: using the wrapper loads it again.
    EXPECT_EQ(ScriptingStringToUtf8(hello->get_name()), "hello");
    EXPECT_NE(Object::FindLoadedObject(FileObject(2)), nullptr);

    Resources::UnloadAsset(nullptr);
    // The get_name call above loaded the asset again, so this first call really unloads it and the
    // next one finds nothing to do.
    Resources::UnloadAsset(hello);
    Resources::UnloadAsset(hello);
    EXPECT_EQ(Object::FindLoadedObject(FileObject(2)), nullptr)
        << "a second unload of a gone asset does nothing";
}

TEST_F(ResourcesScriptTest, CollectionKeepsAssetsHeldByAFieldOrACoroutineLocal)
{
    // The script is added to an active object, but Start waits for the first frame, which is why a
    // frame is run before the trace is read.
    ResourceScripts::Holder* holder = AddScript<ResourceScripts::Holder>(*MakeGameObject("Holder"));
    RunFrame();
    // Exactly one entry is expected: the coroutine has loaded its asset and is waiting in its
    // loop.
    ASSERT_EQ(g_Trace, std::vector<std::string>{"local loaded"});
    // The results of these two loads are dropped, so neither "free" nor "hello" is held by a
    // script when the collection runs.
    Resources::Load(ResourceText("free"), TypeOf(VelmoEngine::Object::StaticClass()));
    Resources::Load(ResourceText("texts/hello"), TypeOf(VelmoEngine::Object::StaticClass()));
    // All four texts must be loaded before the collection, so that a missing one afterwards can
    // only have been collected.
    for (int32_t local : {2, 3, 4, 5})
        ASSERT_NE(Object::FindLoadedObject(FileObject(local)), nullptr) << local;

    holder->StartCoroutine(holder->Collect());
    // The waiting coroutine adds nothing while keepRunning is true, so the second entry has to be
    // "collected".
    RunFramesUntil([] { return g_Trace.size() == 2; });
    EXPECT_EQ(g_Trace.back(), "collected");
    EXPECT_NE(Object::FindLoadedObject(FileObject(3)), nullptr) << "held by a field";
    EXPECT_NE(Object::FindLoadedObject(FileObject(4)), nullptr) << "held by a running coroutine's local";
    // "hello" refers to "free" only as a dependency in the index. The index is a root and
    // survives, yet being listed there doesn't keep an asset loaded.
    EXPECT_EQ(Object::FindLoadedObject(FileObject(2)), nullptr) << "held by nothing";
    EXPECT_EQ(Object::FindLoadedObject(FileObject(5)), nullptr) << "held by nothing";
    EXPECT_NE(Object::FindLoadedObject(m_Index->GetInstanceID()), nullptr) << "managers are roots";

    // Lets the coroutine leave its loop in the next frame and use the local once more. "local
    // alive" shows that the asset is usable from the script as well as still listed as loaded.
    holder->keepRunning = false;
    RunFrame();
    EXPECT_EQ(g_Trace.back(), "local alive");
}

TEST_F(ResourcesScriptTest, FindObjectsOfTypeAllAndTheProfilerFigures)
{
    // Loads "hello" and, through the dependency, "free", which are the two file assets expected in
    // the list.
    Resources::Load(ResourceText("texts/hello"), TypeOf(VelmoEngine::Object::StaticClass()));
    TextAsset* unsaved = Object::Produce<TextAsset>(kMemBaseObjectId);
    unsaved->SetName("unsaved");
    // Covers objects that exist only in memory and are hidden, which the search has to include as
    // well.
    unsaved->SetHideFlags(kHideAndDontSave);
    Velmo::GameObject* inactive = MakeGameObject("Inactive", false);

    std::set<std::string> names;
    auto texts = Resources::FindObjectsOfTypeAll(TypeOf(VelmoEngine::TextAsset::StaticClass()));
    ASSERT_NE(texts, nullptr);
    // The order of the result isn't relied on, so the names go into a set and are looked up there.
    for (int32_t i = 0; i < texts->Length(); i++)
        names.insert(ScriptingStringToUtf8((*texts)[i]->get_name()));
    EXPECT_TRUE(names.count("hello")) << "assets from files";
    EXPECT_TRUE(names.count("free")) << "loaded as hello's dependency";
    EXPECT_TRUE(names.count("unsaved")) << "also DontSave objects";
    auto gameObjects = Resources::FindObjectsOfTypeAll(TypeOf(VelmoEngine::GameObject::StaticClass()));
    bool foundInactive = false;
    // The list also contains game objects made elsewhere, so one match anywhere in it is enough.
    for (int32_t i = 0; i < gameObjects->Length(); i++)
        foundInactive = foundInactive || ScriptingStringToUtf8((*gameObjects)[i]->get_name()) == "Inactive";
    EXPECT_TRUE(foundInactive);

    EXPECT_EQ(VelmoEngine::Profiler::GetRuntimeMemorySize((*texts)[0]), 0);
    EXPECT_EQ(VelmoEngine::Profiler::GetRuntimeMemorySize(nullptr), 0);
    EXPECT_EQ(VelmoEngine::Profiler::GetScriptHeapSize(), 0u);
    // As the player's start-up does: the engine's allocators take over.
    MemoryManager::ThreadInitialize(0);
    // Read after the allocators are set up, so the difference below comes from the one block
    // alone.
    const uint32_t before = VelmoEngine::Profiler::GetTotalAllocatedMemory();
    void* block = MallocWithLabel(1000, 16, kMemTextureId);
    // The total grows by the requested 1000 bytes exactly, so neither the 16-byte alignment nor
    // any bookkeeping is counted.
    EXPECT_EQ(VelmoEngine::Profiler::GetTotalAllocatedMemory(), before + 1000u) << "the allocators' total";
    // The label must be the one used for the allocation, so that the block goes back to the
    // allocator it came from.
    FreeWithLabel(block, kMemTextureId);
    DestroyObjectWithChecks(inactive);
    // The asset was made by this test and is hidden from saving, so it is deleted here by hand.
    Object::Delete(unsaved);
}
} // namespace

namespace
{
// Takes strings from the scripting side to UTF-8. Unpaired surrogates are kept as three bytes each
// instead of being refused or replaced, so 0xD83D becomes ED A0 BD.
TEST(ManagedStringConversionTest, ManagedStringsReachTheEngineThroughTheUtf16Converter)
{
    struct Case
    {
        const char* what;
        std::u16string units;
        std::string bytes;
    };
    // The surrogate cases are built from numbers, because a string literal can't contain a lone
    // surrogate written as a universal character name.
    const Case cases[] = {
        {"empty", u"", ""},
        {"ASCII", u"Level1", "Level1"},
        {"two and three bytes", u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
        {"a surrogate pair", std::u16string{0xD83D, 0xDE00}, "\xf0\x9f\x98\x80"},
        {"a lone high surrogate", std::u16string{0xD83D}, "\xed\xa0\xbd"},
        {"a lone low surrogate before text", std::u16string{0xDE00, u'a'},
         "\xed\xb8\x80"
         "a"},
        {"an embedded zero", std::u16string{u'a', 0, u'b'}, std::string("a\0b", 3)},
    };
    for (const Case& c : cases)
    {
        // The length is passed explicitly, so a zero unit doesn't end the string: a, zero, b stays
        // three units and gives three bytes.
        System::String* managed = nabrix::StringNewUtf16(c.units.data(), (int32_t)c.units.size());
        EXPECT_EQ(ScriptingStringToUtf8(managed), c.bytes) << c.what;
    }
    // A null string converts to an empty one, so callers needn't test for null first.
    EXPECT_EQ(ScriptingStringToUtf8(nullptr), "");
}
} // namespace
