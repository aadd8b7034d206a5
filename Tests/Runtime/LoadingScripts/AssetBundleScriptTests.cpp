// Asset bundles written by the tool, decoded by a web-stream loader and used
// from scripts: assets by name and type, the main asset, opening twice,
// bundles the player must refuse, and unloading with and without the
// objects loaded from them.
#include "Managed/VelmoEngine/AssetBundle.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/TextAsset.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/WebStream/WebStreamLoader.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/WebStreamWriter/WebStreamWriter.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace
{
System::String* Text(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

System::Type* TypeOf(nabrix::Class* klass)
{
    return static_cast<System::Type*>(nabrix::GetSystemType(klass));
}

// Turns the outcome of a call into text that a test can compare: the exception's class name, a bar
// and its message, or "nothing" when the call returns normally. The message is fetched by a
// virtual call, so a class that overrides it is respected.
std::string Raised(const std::function<void()>& call)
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

// Gives "class:name", for example "TextAsset:hello". The implicit conversion is tested first,
// because a wrapper can outlive its engine object; such a wrapper and a plain null both read as
// "null".
std::string NameOf(VelmoEngine::Object* object)
{
    if (!VelmoEngine::Object::op_Implicit(object))
        return "null";
    return std::string(object->klass->name) + ":" + ScriptingStringToUtf8(object->get_name());
}

// Gives each test its own temporary folder and persistent manager. A test writes a bundle to
// memory with WriteBundle, decodes it with Decode and opens it with Open. The loaders are kept in
// m_Loaders until TearDown, so a bundle can use its loader for the whole test.
class AssetBundleScriptTest : public ScriptTestFixture
{
protected:
    AssetBundleScriptTest() : ScriptTestFixture("AssetBundleScriptsGame.dll") {}

    void SetUp() override
    {
        // Set before the base SetUp runs, so that the AssetBundle class is registered along with
        // the fixture's other classes.
        m_PreRegisterMoreClasses = [] { AssetBundle::PreRegister(); };
        ScriptTestFixture::SetUp();
        std::string pattern = TestTemporaryPath("velmo-bundles-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        SetBaseFolder(m_Folder);
        CreatePathNamePersistentManager();
    }

    void TearDown() override
    {
        // Identifiers are collected first and each is looked up again in the loop, because
        // unloading a bundle deletes objects and a list of pointers could go stale.
        std::vector<InstanceID> bundles;
        Object::FindInstanceIDsOfType(AssetBundle::kClassID, &bundles);
        for (InstanceID id : bundles)
        {
            if (AssetBundle* bundle = ObjectCast<AssetBundle>(Object::FindLoadedObject(id)))
                UnloadAssetBundle(*bundle, true);
        }
        // The loaders are released only after the bundles opened from them are unloaded. The
        // persistent manager goes later still, since unloading a bundle also closes its file
        // there.
        for (WebStreamLoader* loader : m_Loaders)
            loader->Release();
        DestroyPreloadManager();
        ScriptTestFixture::TearDown();
        DestroyPersistentManager();
        ClearBaseFolder();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    // "hello" (a text asset, the main asset) and "Prefab" (a game object
    // with its Transform) in a bundle of the given file name; file, when
    // given, receives the bundle's serialized file alone.
    std::vector<uint8_t> WriteBundle(const std::string& fileName, bool withBundleObject = true,
                                     std::vector<uint8_t>* file = nullptr, uint32_t runtimeCompatibility = 1)
    {
        TextAsset* hello = Object::Produce<TextAsset>(kMemBaseObjectId);
        hello->SetName("hello");
        hello->AssignScriptText("hello from the bundle");
        // The component names are a variable argument list, and the null pointer ends it.
        Velmo::GameObject* prefab = CreateGameObject("Prefab", "Transform", nullptr);
        AssetBundleSource source;
        source.fileName = fileName;
        // The Transform is listed so that it is written with its game object. Tests get it by
        // asking for "prefab" with the Transform type, not by a name of its own.
        source.objects = {{"Hello", hello}, {"Prefab", prefab}, {"", prefab->GetTransform()}};
        source.mainAsset = hello;
        source.withoutBundleObject = !withBundleObject;
        source.runtimeCompatibility = runtimeCompatibility;
        std::vector<uint8_t> archive;
        // EXPECT is used because ASSERT returns without a value, which doesn't compile in a
        // function that returns one.
        EXPECT_TRUE(WriteAssetBundleArchive(source, WebStreamWriterOptions(), archive));
        if (file != nullptr)
        {
            EXPECT_TRUE(WriteAssetBundleFile(source, *file));
        }
        // The originals are destroyed after writing, so a test that later finds "hello" or
        // "Prefab" got it from the bundle. Destroying the game object comes after both writers
        // have read it and its Transform.
        DestroyObjectWithChecks(prefab);
        Object::Delete(hello);
        return archive;
    }

    // The caller states whether decoding should fail, and a mismatch is reported with the loader's
    // own error text. A crc of 0 lets an archive through without a value to match; the CRC case
    // passes another value.
    WebStreamLoader* Decode(const std::vector<uint8_t>& archive, uint32_t crc = 0, bool fails = false)
    {
        WebStreamLoader* loader = new WebStreamLoader(std::string(), 0, crc);
        // This reference belongs to the fixture and is given back in TearDown.
        loader->AddRef();
        loader->QueueData(archive.data(), archive.size(), true);
        // The data is queued as one final block, and the failure state is meaningful only once
        // decoding has finished.
        loader->WaitForDecode();
        EXPECT_EQ(loader->HasFailed(), fails) << loader->GetError();
        m_Loaders.push_back(loader);
        return loader;
    }

    // Returns null when the bundle is refused, which the refusal tests rely on. The address is
    // only a label here: it appears in the log messages the tests look for, and nothing is
    // fetched, as the data is already in the loader.
    VelmoEngine::AssetBundle* Open(WebStreamLoader* loader)
    {
        AssetBundle* bundle = OpenAssetBundleFromStream(loader, "http://127.0.0.1/b.velmo3d", true);
        return static_cast<VelmoEngine::AssetBundle*>(GetOrCreateScriptingWrapper(bundle));
    }

    std::string m_Folder;
    std::vector<WebStreamLoader*> m_Loaders;
};

TEST_F(AssetBundleScriptTest, AssetsLoadByNameAndTypeAndTheBundleIsFoundAgain)
{
    WebStreamLoader* loader = Decode(WriteBundle("CAB-scene"));
    VelmoEngine::AssetBundle* bundle = Open(loader);
    ASSERT_NE(bundle, nullptr);
    nabrix::Class* object = VelmoEngine::Object::StaticClass();
    nabrix::Class* text = VelmoEngine::TextAsset::StaticClass();
    nabrix::Class* transform = VelmoEngine::Transform::StaticClass();
    struct Case
    {
        const char* name;
        nabrix::Class* type;
        const char* found;
    };
    // Names match without regard to case, and the type must fit as well. Asking for "prefab" as a
    // Transform gives the component of the stored game object, while "hello" as a Transform finds
    // nothing.
    const Case cases[] = {
        {"hello", text, "TextAsset:hello"},
        {"HELLO", object, "TextAsset:hello"},
        {"prefab", transform, "Transform:Prefab"},
        {"Prefab", VelmoEngine::GameObject::StaticClass(), "GameObject:Prefab"},
        {"hello", transform, "null"},
        {"missing", object, "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameOf(bundle->Load(Text(c.name), TypeOf(c.type))), c.found) << c.name;
    EXPECT_EQ(NameOf(bundle->get_mainAsset()), "TextAsset:hello");
    EXPECT_EQ(Raised([&] { bundle->Load(Text("hello"), nullptr); }), "NullReferenceException|(null)");

    // The same loader leads to the same wrapper, so the pointers are equal.
    EXPECT_EQ(Open(loader), bundle) << "asking twice gives the same bundle";
    LogCapture log;
    // This archive has its own loader but contains a file of the same name, CAB-scene, which is
    // still open from the first bundle. The clash is therefore found by file name, not by loader.
    EXPECT_EQ(Open(Decode(WriteBundle("CAB-scene"))), nullptr);
    EXPECT_TRUE(
        log.Contains("The asset bundle 'http://127.0.0.1/b.velmo3d' can't be loaded because another asset "
                     "bundle with the same files are already loaded"));
}

TEST_F(AssetBundleScriptTest, UnloadKeepsOrDeletesWhatWasLoaded)
{
    for (bool unloadAll : {false, true})
    {
        // Both rounds use the file name CAB-unload. The second can open only because the first
        // unload closed that file.
        VelmoEngine::AssetBundle* bundle = Open(Decode(WriteBundle("CAB-unload")));
        ASSERT_NE(bundle, nullptr);
        VelmoEngine::Object* hello =
            bundle->Load(Text("hello"), TypeOf(VelmoEngine::TextAsset::StaticClass()));
        ASSERT_EQ(NameOf(hello), "TextAsset:hello");
        bundle->Unload(unloadAll);
        EXPECT_FALSE(VelmoEngine::Object::op_Implicit(bundle)) << "the bundle itself is gone";
        // With false the loaded asset stays usable after its bundle is gone; with true its wrapper
        // turns into a null object.
        EXPECT_EQ(VelmoEngine::Object::op_Implicit(hello), !unloadAll) << unloadAll;
        if (!unloadAll)
        {
            EXPECT_EQ(ScriptingStringToUtf8(static_cast<VelmoEngine::TextAsset*>(hello)->get_text()),
                      "hello from the bundle");
        }
        EXPECT_FALSE(GetPersistentManager().IsFileOpen("CAB-unload"));
        // rfind with position 0 tests only the start of the string, so the exception class is
        // checked and its message is left open.
        EXPECT_EQ(Raised([&] { bundle->Unload(false); }).rfind("NullReferenceException|", 0), 0u);
    }
}

TEST_F(AssetBundleScriptTest, ArchivesThatAreNoUsableBundleAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> archive;
        const char* message;
    };
    // The first two cases differ in how far they get. "level-data" is refused by its name, while
    // "CustomAssetBundle-x" is accepted as a bundle name and fails later, because the file holds
    // no bundle object.
    const Case cases[] = {
        {"not named as a bundle", WriteBundle("level-data"), "The velmo3d file is not a valid asset bundle."},
        {"no bundle object", WriteBundle("CustomAssetBundle-x", false),
         "The asset bundle 'http://127.0.0.1/b.velmo3d' could not be loaded because it is not compatible "
         "with this "
         "newer version of the Velmo runtime."},
        {"no files", WriteWebStreamArchive({}), "The velmo3d file is not a valid asset bundle."},
        {"a file that is no serialized file",
         WriteWebStreamArchive({{"CAB-junk", std::vector<uint8_t>(100, 7)}}),
         "can't be loaded because it was not built with the right version or build target."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(Open(Decode(c.archive)), nullptr) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.Text();
        // A refused archive must not leave a half-made bundle object behind, as the next case
        // would then find it.
        EXPECT_EQ(Object::FindObjectsOfType(AssetBundle::kClassID, nullptr), 0) << c.what << ": nothing left";
    }
    EXPECT_FALSE(GetPersistentManager().IsFileOpen("CustomAssetBundle-x"));
}

TEST_F(AssetBundleScriptTest, AFailedArchiveOrADamagedBundleObjectOpensNoBundle)
{
    // The runtime compatibility value marks where the bundle object ends;
    // the class compatibility count stored just before it is damaged, so the
    // read runs out of the object's bytes before it gets there.
    const uint32_t marker = 0x5eed1234;
    std::vector<uint8_t> file;
    const std::vector<uint8_t> good = WriteBundle("CAB-damaged", true, &file, marker);
    // The marker 0x5eed1234 as stored in little-endian order, lowest byte first.
    const uint8_t markerBytes[] = {0x34, 0x12, 0xed, 0x5e};
    const auto at = std::search(file.begin(), file.end(), std::begin(markerBytes), std::end(markerBytes));
    ASSERT_NE(at, file.end());
    // The count is a four-byte value that ends where the marker begins, so it starts four bytes
    // earlier.
    const size_t count = (size_t)(at - file.begin()) - 4;
    ASSERT_EQ(file[count], 0) << "no class compatibility entries";
    // This is the highest byte of the little-endian count, so zero becomes 0x7f000000, more than
    // two billion entries, far more than the object's bytes can hold.
    file[count + 3] = 0x7f;
    // The changed file is packed again under its old name, so the archive itself decodes without
    // error and the failure comes only when the bundle object is read.
    const std::vector<uint8_t> damaged = WriteWebStreamArchive({{"CAB-damaged", file}});

    struct Case
    {
        const char* what;
        WebStreamLoader* loader;
        const char* message;
    };
    // Both loaders are decoded while the table is built. The first is expected to fail there, and
    // opening it then reports the mismatch with the provided value in hexadecimal, so 0x1234 reads
    // as 1234. The second decodes normally.
    const Case cases[] = {
        {"CRC mismatch", Decode(good, 0x1234, true),
         "The asset bundle 'http://127.0.0.1/b.velmo3d' can't be loaded: CRC Mismatch. Provided 1234"},
        {"bundle object read past its bytes", Decode(damaged),
         "The asset bundle 'http://127.0.0.1/b.velmo3d' could not be loaded because its AssetBundle object "
         "is "
         "damaged."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(Open(c.loader), nullptr) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.Text();
        EXPECT_EQ(Object::FindObjectsOfType(AssetBundle::kClassID, nullptr), 0) << c.what << ": nothing left";
        // A file opened on the way to the failure must be closed again, or its name would block a
        // later bundle.
        EXPECT_FALSE(GetPersistentManager().IsFileOpen("CAB-damaged")) << c.what;
    }
}
} // namespace
