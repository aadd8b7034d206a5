// The resources index and the built-in resources over real files made by
// the writer tool: lookups by path (case, several assets under one path),
// dependencies with a cycle, the stored form read back in order, and the
// built-in file's fixed names by class.
#include "Runtime/Objects/ResourceManager.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"
#include "Tests/Runtime/Loading/LevelLoadingFixture.h"
#include "Tests/Support/LogCapture.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstring>

namespace BuiltinTest
{
// Stand-ins with the class identifiers of the built-in list's classes, so
// lookups by class can be told apart before those subsystems exist.
class Font : public NamedObject
{
    VELMO_DECLARE_OBJECT(Font, 128, NamedObject)
public:
    Font(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};
class Shader : public NamedObject
{
    VELMO_DECLARE_OBJECT(Shader, 48, NamedObject)
public:
    Shader(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};
class Texture2D : public NamedObject
{
    VELMO_DECLARE_OBJECT(Texture2D, 28, NamedObject)
public:
    Texture2D(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};
} // namespace BuiltinTest

namespace
{
// Writes a "resources" file into the level folder, reads its index object back and puts that in
// the manager slot. The classes used by the built-in resources test are registered for every test
// here.
class ResourcesTest : public LevelLoadingTest
{
protected:
    void SetUp() override
    {
        // The hook must be in place before the base set-up, which registers the classes.
        s_PreRegisterMoreClasses = []
        {
            BuiltinTest::Font::PreRegister();
            BuiltinTest::Shader::PreRegister();
            BuiltinTest::Texture2D::PreRegister();
        };
        LevelLoadingTest::SetUp();
    }
    void TearDown() override
    {
        // The slot holds a plain pointer to the loaded index, so it is emptied before the base
        // tear-down deletes objects.
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        LevelLoadingTest::TearDown();
        s_PreRegisterMoreClasses = nullptr;
    }

    // Only maps the path and local identifier to an instance identifier. It does not load the
    // object, so tests can use it to check that something is still unloaded.
    static InstanceID FileObject(const char* path, int32_t localIdentifier)
    {
        return GetPersistentManager().InstanceIDFromPathAndLocalID(path, localIdentifier);
    }

    // The stored form, composed value by value.
    struct Bytes
    {
        std::vector<uint8_t> data;
        void Int(int32_t value)
        {
            const size_t at = data.size();
            // Growing the vector may move its storage, so the address is taken only after the
            // resize, from the remembered offset.
            data.resize(at + 4);
            std::memcpy(&data[at], &value, 4);
        }
        void String(const std::string& text)
        {
            // A length, the characters, then zeros up to a multiple of four. "ui" takes 4 + 2 + 2
            // = 8 bytes, "ui/b" takes 4 + 4 = 8 with no padding. The length counts the characters
            // alone.
            Int((int32_t)text.size());
            data.insert(data.end(), text.begin(), text.end());
            while (data.size() % 4 != 0)
                data.push_back(0);
        }
        // In these tests file 0 stands for the file that holds the reference, so (0, 4) is
        // "asset4" in "resources".
        void Reference(int32_t fileID, int32_t pathID)
        {
            Int(fileID);
            Int(pathID);
        }
    };

    // "resources": the index at local identifier 1 with the stored bytes,
    // assets "asset<n>" at 2..5.
    void WriteIndexFile(const Bytes& index)
    {
        SerializedFileWriter writer;
        SerializedFileWriter::RawObject raw;
        raw.localIdentifier = 1;
        raw.classID = ResourceManager::kClassID;
        // The bytes go in as they are, bypassing the index's own Transfer, which lets a test store
        // unsorted keys or impossible counts.
        raw.data = index.data;
        writer.AddRawObject(raw);
        std::vector<Object*> assets;
        for (int32_t local = 2; local <= 5; local++)
        {
            ProbeAsset* asset = Object::Produce<ProbeAsset>(kMemBaseObjectId);
            // The name carries the local identifier, so a name found through the index tells which
            // reference was followed.
            asset->SetName(("asset" + std::to_string(local)).c_str());
            writer.AddObject(asset, local);
            assets.push_back(asset);
        }
        ASSERT_TRUE(writer.WriteToFile(m_Folder + "/resources"));
        // The originals must go, so that later lookups have to read the assets from the file.
        for (Object* asset : assets)
            Object::Delete(asset);
    }

    ResourceManager* LoadIndex()
    {
        // Gives null when the object can't be read or has another class; the slot is then left as
        // it was. Callers have to check the result.
        ResourceManager* index = ObjectCast<ResourceManager>(InstanceIDToObject(FileObject("resources", 1)));
        if (index != nullptr)
            SetManagerInSlot(kResourceManagerSlot, index);
        return index;
    }

    static std::vector<std::string> NamesAt(ResourceManager& index, const std::string& path)
    {
        std::vector<std::string> names;
        ResourceManager::Range range = index.GetPathRange(path);
        for (auto it = range.first; it != range.second; ++it)
        {
            // Loads the asset on first use. A reference that fails still adds an entry, so the
            // comparison shows a missing asset instead of a shorter list.
            Object* object = it->second.Dereference();
            names.push_back(object != nullptr ? object->GetName() : "<null>");
        }
        return names;
    }
};

TEST_F(ResourcesTest, StoredIndexIsReadInKeyOrderKeepingTheOrderOfEqualPaths)
{
    Bytes index;
    // The container's count, followed by one key and one reference per entry. The keys are out of
    // order on purpose, and "ui/b" comes twice, with asset 4 ahead of asset 2, to show that
    // sorting keeps equal keys in stored order.
    index.Int(5);
    index.String("ui/b");
    index.Reference(0, 4);
    index.String("ui/a");
    index.Reference(0, 3);
    index.String("ui/b");
    index.Reference(0, 2);
    index.String("UI/Caps");
    index.Reference(0, 5);
    index.String("ui");
    index.Reference(0, 5);
    // No dependency records; the count must still be present.
    index.Int(0);
    WriteIndexFile(index);
    ResourceManager* manager = LoadIndex();
    ASSERT_NE(manager, nullptr);

    std::vector<std::string> keys;
    for (const ResourceManager::Entry& entry : manager->GetContainer())
        keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"UI/Caps", "ui", "ui/a", "ui/b", "ui/b"}))
        << "byte order: capitals first, a prefix before its extensions";

    struct Case
    {
        const char* path;
        std::vector<std::string> names;
    };
    // The requested path is lowered before the search but stored keys are not. "UI/B" therefore
    // finds "ui/b", while the stored "UI/Caps" can't be reached even by its exact spelling. "ui/"
    // shows that a path must match a whole key: neither "ui" nor the keys that begin with "ui/"
    // answer it.
    const Case cases[] = {
        {"ui/b", {"asset4", "asset2"}},
        {"UI/B", {"asset4", "asset2"}},
        {"ui/a", {"asset3"}},
        {"UI/Caps", {}},
        {"ui/caps", {}},
        {"ui/", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NamesAt(*manager, c.path), c.names) << c.path;
}

TEST_F(ResourcesTest, IndexWrittenByTheToolReadsBackWithItsTypeTree)
{
    ProbeAsset* first = Object::Produce<ProbeAsset>(kMemBaseObjectId);
    first->SetName("first");
    ProbeAsset* second = Object::Produce<ProbeAsset>(kMemBaseObjectId);
    second->SetName("second");
    ResourceManager* written = Object::Produce<ResourceManager>(kMemBaseObjectId);
    // The second asset is added first although it gets the higher local identifier below, so
    // reading back "second", "first" shows that the order of adding decides, not the identifiers.
    written->AddResource("levels/x", PPtr<Object>(second));
    written->AddResource("levels/x", PPtr<Object>(first));
    written->AddResource("art", PPtr<Object>(first));
    written->AddDependencies(PPtr<Object>(second), {PPtr<Object>(first)});

    TypeTree tree;
    BuildObjectTypeTree(*written, tree);
    // The order matters as well as the names, since the binary form stores the fields one after
    // another in this order.
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_Name + ":" + child.m_Type);
    EXPECT_EQ(tree.m_Type, "ResourceManager");
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Container:map", "m_DependentAssets:vector"}));

    SerializedFileWriter writer;
    // Identifier 1 is where LoadIndex looks for the index.
    writer.AddObject(written, 1);
    writer.AddObject(first, 2);
    writer.AddObject(second, 3);
    ASSERT_TRUE(writer.WriteToFile(m_Folder + "/resources"));
    // With the originals deleted, everything checked below has to come from the file.
    Object::Delete(written);
    Object::Delete(first);
    Object::Delete(second);

    ResourceManager* manager = LoadIndex();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(NamesAt(*manager, "levels/x"), (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(NamesAt(*manager, "art"), (std::vector<std::string>{"first"}));
    ASSERT_EQ(manager->GetDependentAssets().size(), 1u);
    // The reference was written for an object in memory; on reading it must name local identifier
    // 3 of the file, where the second asset was stored.
    EXPECT_EQ(manager->GetDependentAssets()[0].m_Object.GetInstanceID(), FileObject("resources", 3));
}

TEST_F(ResourcesTest, DependenciesLoadRecursivelyEachOnceAndACycleEnds)
{
    // 2 -> (3, 4), 3 -> (2): a cycle through 2 and 3; 4 has no record; 5 is
    // not reached. The records are stored out of order.
    Bytes index;
    index.Int(1);
    index.String("start");
    index.Reference(0, 2);
    // Two records, each made of its owner, a count and that many references. First comes asset 3
    // with one dependency, 2; then asset 2 with two, 3 and 4.
    index.Int(2);
    index.Reference(0, 3);
    index.Int(1);
    index.Reference(0, 2);
    index.Reference(0, 2);
    index.Int(2);
    index.Reference(0, 3);
    index.Reference(0, 4);
    WriteIndexFile(index);
    ResourceManager* manager = LoadIndex();
    ASSERT_NE(manager, nullptr);
    const std::vector<ResourceManager::Dependency>& records = manager->GetDependentAssets();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_LT(records[0].m_Object.GetInstanceID(), records[1].m_Object.GetInstanceID())
        << "sorted on reading";

    // Reading the index must not load the assets it refers to, or the checks after the preload
    // would prove nothing.
    for (int32_t local = 2; local <= 5; local++)
        ASSERT_EQ(Object::FindLoadedObject(FileObject("resources", local)), nullptr);
    // The record of 2 loads 3 and 4, and the record of 3 then loads 2. Coming to 2 again must end
    // the walk. The asset asked for is not loaded for its own sake: 2 is here only because 3
    // depends on it, and the later call for 5 leaves 5 unloaded.
    manager->PreloadDependencies(FileObject("resources", 2));
    EXPECT_NE(Object::FindLoadedObject(FileObject("resources", 2)), nullptr)
        << "reached back through the cycle";
    EXPECT_NE(Object::FindLoadedObject(FileObject("resources", 3)), nullptr);
    EXPECT_NE(Object::FindLoadedObject(FileObject("resources", 4)), nullptr);
    EXPECT_EQ(Object::FindLoadedObject(FileObject("resources", 5)), nullptr);

    // An asset without a record loads nothing.
    manager->PreloadDependencies(FileObject("resources", 5));
    EXPECT_EQ(Object::FindLoadedObject(FileObject("resources", 5)), nullptr);
}

TEST_F(ResourcesTest, DamagedIndexCountsLeaveItEmpty)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> words;
    };
    // Each case is two words, 8 bytes in all. {1, 0x7fffffff} claims one entry whose key has
    // 2147483647 characters when no bytes are left. {0, 50000} is a valid empty container followed
    // by 50000 records that aren't there. A reader that trusted such a count would allocate for it
    // or run past the data.
    const Case cases[] = {
        {"negative container count", {-1, 0}},
        {"container count past the end", {1000000, 0}},
        {"key length past the end", {1, 0x7fffffff}},
        {"dependency count past the end", {0, 50000}},
    };
    for (const Case& c : cases)
    {
        Bytes index;
        for (int32_t word : c.words)
            index.Int(word);
        WriteIndexFile(index);
        LogCapture log;
        ResourceManager* manager = LoadIndex();
        // Both outcomes are accepted: no object at all, or an index with nothing in it.
        if (manager != nullptr)
        {
            EXPECT_TRUE(manager->GetContainer().empty()) << c.what;
            EXPECT_TRUE(manager->GetDependentAssets().empty()) << c.what;
        }
        // Emptied before the object is deleted, so the slot never points to a deleted index.
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        if (manager != nullptr)
            Object::Delete(manager);
        // The next case writes the same path again. The open file and its identifier mappings have
        // to be dropped, or the next read could be answered from this case's file.
        GetPersistentManager().CloseFile("resources");
        GetPersistentManager().RemoveFileMappings("resources");
    }
}

TEST_F(ResourcesTest, BuiltinNamesResolveOnlyUnderTheirOwnClass)
{
    // The built-in file as the content build makes it, remapped to the data
    // folder as the player does.
    const std::string file = m_Folder + "/velmo default resources";
    struct Stored
    {
        int32_t local;
        int32_t classID;
        const char* name;
    };
    // Two objects share the name "Arial.ttf" under different classes, so a lookup by name alone
    // could return the wrong one.
    const Stored stored[] = {
        {105, BuiltinTest::Shader::kClassID, "Internal-Halo.shader"},
        {10102, BuiltinTest::Font::kClassID, "Arial.ttf"},
        {10103, BuiltinTest::Texture2D::kClassID, "Arial.ttf"},
        // Listed as a texture, stored as a shader.
        {10001, BuiltinTest::Shader::kClassID, "Soft.psd"},
    };
    {
        SerializedFileWriter writer;
        std::vector<Object*> made;
        for (const Stored& s : stored)
        {
            // Creating by class identifier works here because SetUp registered these three
            // classes.
            Object* object = Object::Produce(s.classID, 0, kMemBaseObjectId, kCreateObjectDefault);
            object->SetName(s.name);
            writer.AddObject(object, s.local);
            made.push_back(object);
        }
        ASSERT_TRUE(writer.WriteToFile(file));
        for (Object* object : made)
            Object::Delete(object);
    }
    // The key is lower case while the manager's path starts with a capital "Library"; the loads
    // below still reach the file.
    GetPersistentManager().SetPathRemap("library/velmo default resources", file);

    BuiltinResourceManager builtin;
    {
        // Before registration only the early shaders may be asked for, and
        // nothing is listed yet.
        LogCapture log;
        // The font gives null without a message, but the shader below gives null with an error,
        // although the file holds both.
        EXPECT_EQ(builtin.GetResource(BuiltinTest::Font::kClassID, "Arial.ttf"), nullptr);
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(builtin.GetResource(BuiltinTest::Shader::kClassID, "Internal-Halo.shader"), nullptr);
        EXPECT_TRUE(
            log.Contains("The resource Internal-Halo.shader could not be loaded from the resource file!"));
    }
    builtin.RegisterResources();
    EXPECT_EQ(builtin.GetResourceFilePath(), "Library/velmo default resources");
    const std::vector<BuiltinResourceManager::Entry>& entries = builtin.GetEntries();
    // The list doesn't depend on what the file holds: only four objects are stored here.
    ASSERT_EQ(entries.size(), 70u);
    // Sorted by name, then by class identifier. For "Arial.ttf" the texture (28) comes before the
    // font (128). The comparison is strict, so it also rules out two entries with the same name
    // and class.
    for (size_t i = 1; i < entries.size(); i++)
    {
        const int order = std::strcmp(entries[i - 1].name, entries[i].name);
        EXPECT_TRUE(order < 0 || (order == 0 && entries[i - 1].classID < entries[i].classID))
            << entries[i].name;
    }
    for (const BuiltinResourceManager::Entry& entry : entries)
    {
        if (std::strcmp(entry.name, "Cube.fbx") == 0)
        {
            // An entry whose class isn't registered stays in the list with class -1 instead of
            // being dropped, so the count above doesn't change.
            EXPECT_EQ(entry.classID, -1) << "no mesh class in this build";
        }
    }

    struct Case
    {
        int32_t classID;
        const char* name;
        const char* found; // null: the error
    };
    // The failures differ in cause. "Arial.ttf" has no shader entry. "Soft.psd" is listed as a
    // texture, but the object loaded for it is a shader and is refused. No object named
    // "Internal-Clear.shader" is in the file. "arial.ttf" fails because these names are
    // case-sensitive, unlike paths asked of the resources index.
    const Case cases[] = {
        {BuiltinTest::Font::kClassID, "Arial.ttf", "Arial.ttf"},
        {BuiltinTest::Texture2D::kClassID, "Arial.ttf", "Arial.ttf"},
        {BuiltinTest::Shader::kClassID, "Internal-Halo.shader", "Internal-Halo.shader"},
        {BuiltinTest::Shader::kClassID, "Arial.ttf", nullptr},
        {BuiltinTest::Texture2D::kClassID, "Soft.psd", nullptr},
        {BuiltinTest::Shader::kClassID, "Internal-Clear.shader", nullptr},
        {BuiltinTest::Font::kClassID, "arial.ttf", nullptr},
        {BuiltinTest::Font::kClassID, "Missing.ttf", nullptr},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case, so one case's error can't satisfy or spoil the check of
        // the next.
        LogCapture log;
        Object* object = builtin.GetResource(c.classID, c.name);
        if (c.found != nullptr)
        {
            ASSERT_NE(object, nullptr) << c.name;
            // The name can't tell the two "Arial.ttf" objects apart; the class can.
            EXPECT_EQ(object->GetClassID(), c.classID) << c.name;
            EXPECT_STREQ(object->GetName(), c.found);
            EXPECT_EQ(log.Text(), "") << c.name;
        }
        else
        {
            EXPECT_EQ(object, nullptr) << c.name;
            EXPECT_TRUE(log.Contains(std::string("The resource ") + c.name +
                                     " could not be loaded from the resource file!"))
                << c.name;
        }
    }
    // The typed form takes the class identifier from its template argument. Comparing pointers
    // shows that both forms return the same object, not two copies read from the file.
    EXPECT_EQ(builtin.GetResource<BuiltinTest::Font>("Arial.ttf"),
              builtin.GetResource(BuiltinTest::Font::kClassID, "Arial.ttf"))
        << "loaded once, then found";
}
} // namespace
