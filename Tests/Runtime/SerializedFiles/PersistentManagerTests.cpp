// The persistent manager on the main thread: files written by the writer at
// every version and byte order, references across files, identifiers both
// ways, the path table, unloading, closing and detaching.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/ScriptObjectLifetime.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tests/Runtime/SerializedFiles/PersistentTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace
{
class PersistentManagerTest : public PersistentTestFixture
{
};
} // namespace

TEST_F(PersistentManagerTest, FilesOfEveryVersionAndByteOrderLoad)
{
    struct Case
    {
        uint32_t version;
        bool bigEndian;
    };
    std::vector<Case> cases;
    for (uint32_t version : {9u, 8u, 7u, 6u, 5u, 4u, 2u, 0u})
        for (bool bigEndian : {false, true})
            cases.push_back({version, bigEndian});

    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE("version " + std::to_string(c.version) +
                     (c.bigEndian ? " big-endian" : " little-endian"));
        // Files below version 7 carry no engine version: only built-in
        // resource files (or files with type trees) load.
        bool builtin = c.version < 7;
        std::string name = "file" + std::to_string(n++) + ".assets";
        std::string path = builtin ? "library/velmo default resources" : name;
        if (builtin)
        {
            Manager().SetPathRemap(path, "");
            Manager().SetPathRemap(path, AbsolutePath(name));
            Manager().CloseFile(path);
            Manager().RemoveFileMappings(path);
        }
        SerializedFileWriterOptions options;
        options.version = c.version;
        options.bigEndian = c.bigEndian;
        SerializedFileWriter writer(options);
        PersistentTestObject* target = MakeObject(11, "target");
        PersistentTestObject* holder = MakeObject(22, "holder", target->GetInstanceID());
        writer.AddObject(holder, 1);
        writer.AddObject(target, 4);
        Write(writer, name);

        auto* loaded = dynamic_cast<PersistentTestObject*>(Load(path, 1));
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(loaded->IsPersistent());
        EXPECT_EQ(loaded->GetHideFlags(), builtin ? 15 : 0);
        if (c.bigEndian)
        {
            // Produced with its defaults: big-endian object data is not read.
            EXPECT_EQ(loaded->m_Value, 0);
            EXPECT_EQ(loaded->m_Ref, 0);
            continue;
        }
        EXPECT_EQ(loaded->m_Value, 22);
        EXPECT_EQ(loaded->m_Name, "holder");
        EXPECT_EQ(loaded->m_Ref, IDOf(path, 4));
        auto* resolved = dynamic_cast<PersistentTestObject*>(InstanceIDToObject(loaded->m_Ref));
        ASSERT_NE(resolved, nullptr);
        EXPECT_EQ(resolved->m_Value, 11);
    }
}

TEST_F(PersistentManagerTest, ReferencesResolveAcrossFilesAndIdentifiersMapBothWays)
{
    // shared.assets holds the targets; scene.assets refers to them through
    // its externals.
    PersistentTestObject* sharedTarget = MakeObject(7, "shared target");
    {
        SerializedFileWriter shared;
        shared.AddObject(sharedTarget, 3);
        Write(shared, "shared.assets");
    }
    PersistentTestObject* farTarget = MakeObject(8, "far");
    {
        SerializedFileWriter far;
        far.AddObject(farTarget, 9);
        Write(far, "sub/far.assets");
    }
    {
        SerializedFileWriter scene;
        scene.AddExternal("unused.assets");
        scene.MapExternalObject(sharedTarget->GetInstanceID(), "shared.assets", 3);
        scene.MapExternalObject(farTarget->GetInstanceID(), "sub/far.assets", 9);
        scene.AddObject(MakeObject(1, "to shared", sharedTarget->GetInstanceID()), 1);
        scene.AddObject(MakeObject(2, "to far", farTarget->GetInstanceID()), 2);
        Write(scene, "scene.assets");
    }

    auto* first = dynamic_cast<PersistentTestObject*>(Load("scene.assets", 1));
    auto* second = dynamic_cast<PersistentTestObject*>(Load("scene.assets", 2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto* shared = dynamic_cast<PersistentTestObject*>(InstanceIDToObject(first->m_Ref));
    auto* far = dynamic_cast<PersistentTestObject*>(InstanceIDToObject(second->m_Ref));
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(shared->m_Name, "shared target");
    EXPECT_EQ(far->m_Value, 8);

    // Both directions of the remapper.
    FileObjectKey key;
    ASSERT_TRUE(Manager().InstanceIDToFileObjectKey(far->GetInstanceID(), key));
    Manager().Lock();
    EXPECT_EQ(Manager().FileIndexToPath(key.serializedFileIndex), "sub/far.assets");
    Manager().Unlock();
    EXPECT_EQ(key.localIdentifierInFile, 9);
    EXPECT_EQ(IDOf("SUB/Far.assets", 9), far->GetInstanceID());

    // Writing side, relative to scene.assets: a listed file keeps its
    // m_FileID, another one is appended to the externals.
    PersistentTestObject* other = MakeObject(3, "other");
    {
        SerializedFileWriter otherFile;
        otherFile.AddObject(other, 5);
        Write(otherFile, "other.assets");
    }
    InstanceID otherID = IDOf("other.assets", 5);
    Manager().Lock();
    int32_t scene = Manager().PathToFileIndexInternal("scene.assets", false);
    SerializedFile* sceneFile = Manager().GetSerializedFileByIndex(scene).file;
    ASSERT_NE(sceneFile, nullptr);
    Manager().PushActiveFile(scene);
    int32_t fileID = -1, pathID = -1;
    Manager().InstanceIDToFileReference(shared->GetInstanceID(), fileID, pathID);
    EXPECT_EQ(fileID, 2);
    EXPECT_EQ(pathID, 3);
    Manager().InstanceIDToFileReference(otherID, fileID, pathID);
    EXPECT_EQ(fileID, 4);
    EXPECT_EQ(pathID, 5);
    EXPECT_EQ(sceneFile->GetExternal(3).pathName, "other.assets");
    EXPECT_EQ(Manager().FileReferenceToInstanceID(4, 5), otherID);
    EXPECT_EQ(Manager().FileReferenceToInstanceID(0, 2), second->GetInstanceID());
    EXPECT_EQ(Manager().FileReferenceToInstanceID(9, 2), 0); // not listed
    EXPECT_EQ(Manager().FileReferenceToInstanceID(1, 0), 0);
    Manager().InstanceIDToFileReference(MakeObject(0, "run-time")->GetInstanceID(), fileID, pathID);
    EXPECT_EQ(fileID, 0);
    EXPECT_EQ(pathID, 0);
    Manager().PopActiveFile();
    Manager().Unlock();
}

TEST_F(PersistentManagerTest, ExternalPathsNeverLeaveTheDataFolders)
{
    SerializedFileWriter secret;
    secret.AddObject(MakeObject(99, "secret"), 1);
    Write(secret, "secret.assets");

    PersistentTestObject* viaParent = MakeObject(0, "");
    PersistentTestObject* viaAbsolute = MakeObject(0, "");
    SerializedFileWriter scene;
    scene.MapExternalObject(viaParent->GetInstanceID(), "sub/../../" + m_Folder.substr(5) + "/secret.assets",
                            1);
    scene.MapExternalObject(viaAbsolute->GetInstanceID(), AbsolutePath("secret.assets"), 1);
    scene.AddObject(MakeObject(1, "a", viaParent->GetInstanceID()), 1);
    scene.AddObject(MakeObject(2, "b", viaAbsolute->GetInstanceID()), 2);
    Write(scene, "scene.assets");

    LogCapture log;
    auto* a = dynamic_cast<PersistentTestObject*>(Load("scene.assets", 1));
    auto* b = dynamic_cast<PersistentTestObject*>(Load("scene.assets", 2));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->m_Ref, 0);
    EXPECT_EQ(b->m_Ref, 0);
    EXPECT_TRUE(log.Contains("which is not a relative path inside the data folders")) << log.Text();
    Manager().Lock();
    EXPECT_EQ(Manager().PathToFileIndexInternal(AbsolutePath("secret.assets"), false), -1);
    Manager().Unlock();
}

TEST_F(PersistentManagerTest, OneFileUnderSpellingsOfItsPathIsOpenedOnce)
{
    SerializedFileWriter other;
    other.AddObject(MakeObject(7, "shared"), 1);
    Write(other, "other.assets");

    const char* const spellings[] = {"other.assets", "./other.assets", ".//./other.assets"};
    SerializedFileWriter scene;
    int32_t local = 1;
    for (const char* spelling : spellings)
    {
        PersistentTestObject* placeholder = MakeObject(0, "");
        scene.MapExternalObject(placeholder->GetInstanceID(), spelling, 1);
        scene.AddObject(MakeObject(local, spelling, placeholder->GetInstanceID()), local);
        local++;
    }
    Write(scene, "scene.assets");

    std::set<InstanceID> targets;
    for (int32_t i = 1; i < local; i++)
    {
        auto* referrer = dynamic_cast<PersistentTestObject*>(Load("scene.assets", i));
        ASSERT_NE(referrer, nullptr);
        ASSERT_NE(InstanceIDToObject(referrer->m_Ref), nullptr) << spellings[i - 1];
        targets.insert(referrer->m_Ref);
    }
    EXPECT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets.count(IDOf("other.assets", 1)), 1u);
    Manager().Lock();
    const int32_t created = Manager().PathToFileIndexInternal("./sub//a.assets", true);
    EXPECT_EQ(Manager().PathToFileIndexInternal("sub/a.assets", false), created);
    EXPECT_EQ(Manager().FileIndexToPath(created), "sub/a.assets");
    Manager().Unlock();
}

TEST_F(PersistentManagerTest, RemapperHandsOutIdentifiersOnce)
{
    InstanceID first = IDOf("a.assets", 3);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(IDOf("a.assets", 3), first);
    EXPECT_EQ(IDOf("a.assets", 4), 4);
    EXPECT_TRUE(Manager().RemoveFileMappings("a.assets"));
    EXPECT_FALSE(Manager().RemoveFileMappings("never.assets"));
    EXPECT_EQ(IDOf("a.assets", 3), 6);

    Manager().FinishGlobalManagerIDs();
    EXPECT_EQ(IDOf("b.assets", 1), 10002);
    // Run-time objects continue below -10000 from now on.
    PersistentTestObject* runtime = MakeObject(0, "");
    EXPECT_LT(runtime->GetInstanceID(), -10000);

    InstanceIDRemapper remapper;
    remapper.SetPreallocatedRange(10100, 10200, 7);
    FileObjectKey key;
    ASSERT_TRUE(remapper.InstanceIDToFileObjectKey(10110, key));
    EXPECT_EQ(key.serializedFileIndex, 7);
    EXPECT_EQ(key.localIdentifierInFile, 5);
    key.localIdentifierInFile = 5;
    EXPECT_EQ(remapper.FileObjectKeyToInstanceID(key), 10110);
    EXPECT_EQ(remapper.GetMappedCount(), 0u);
    key.serializedFileIndex = -1;
    EXPECT_EQ(remapper.FileObjectKeyToInstanceID(key), 0);
}

// Many pairs over several files, some removed one by one: both directions
// stay exact, and a file's pairs come out ascending by local identifier
// whatever order they were mapped in.
TEST_F(PersistentManagerTest, RemapperKeepsManyPairsOfManyFiles)
{
    InstanceIDRemapper remapper;
    std::map<std::pair<int32_t, int32_t>, InstanceID> expected;
    const int32_t files = 5;
    const int32_t perFile = 700;
    for (int32_t n = 0; n < files * perFile; ++n)
    {
        // Local identifiers out of order, some negative, some huge.
        const int32_t file = n % files;
        const int32_t local = ((n / files) * 7919) % 100003 - (n % 3 == 0 ? 50000 : 0);
        FileObjectKey key;
        key.serializedFileIndex = file;
        key.localIdentifierInFile = local;
        const InstanceID id = remapper.FileObjectKeyToInstanceID(key);
        const auto inserted = expected.emplace(std::make_pair(file, local), id);
        EXPECT_EQ(inserted.first->second, id);
    }
    // Every third pair of file 1 and all of file 3 go one by one.
    int count = 0;
    for (auto it = expected.begin(); it != expected.end();)
    {
        if ((it->first.first == 1 && count++ % 3 == 0) || it->first.first == 3)
        {
            remapper.RemoveInstanceID(it->second);
            it = expected.erase(it);
        }
        else
            ++it;
    }
    EXPECT_EQ(remapper.GetMappedCount(), expected.size());
    for (const auto& [key, id] : expected)
    {
        FileObjectKey back;
        ASSERT_TRUE(remapper.InstanceIDToFileObjectKey(id, back));
        EXPECT_EQ(back.serializedFileIndex, key.first);
        EXPECT_EQ(back.localIdentifierInFile, key.second);
        FileObjectKey again;
        again.serializedFileIndex = key.first;
        again.localIdentifierInFile = key.second;
        EXPECT_EQ(remapper.FileObjectKeyToInstanceID(again), id);
    }
    for (int32_t file = 0; file < files + 1; ++file)
    {
        std::vector<InstanceID> ofFile;
        for (const auto& [key, id] : expected)
        {
            if (key.first == file)
                ofFile.push_back(id);
        }
        std::vector<InstanceID> listed;
        remapper.GetInstanceIDsOfFile(file, listed);
        EXPECT_EQ(listed, ofFile) << file;
    }
    std::vector<InstanceID> removed;
    remapper.RemoveFile(2, removed);
    std::vector<InstanceID> ofTwo;
    for (const auto& [key, id] : expected)
    {
        if (key.first == 2)
            ofTwo.push_back(id);
    }
    EXPECT_EQ(removed, ofTwo);
    FileObjectKey gone;
    EXPECT_FALSE(remapper.InstanceIDToFileObjectKey(ofTwo.front(), gone));
    EXPECT_EQ(gone.serializedFileIndex, -1);
    // A pair mapped again after its removal gets a new identifier.
    FileObjectKey key;
    key.serializedFileIndex = 2;
    key.localIdentifierInFile = 0;
    const InstanceID highest = remapper.GetHighestInstanceID();
    EXPECT_EQ(remapper.FileObjectKeyToInstanceID(key), highest + 2);
}

TEST_F(PersistentManagerTest, PathTableFoldsOnlyASCIILettersAndHandsOutDenseIndices)
{
    PersistentManager& manager = Manager();
    EXPECT_EQ(manager.PathToFileIndexInternal("Assets/Level.assets", true), 0);
    EXPECT_EQ(manager.PathToFileIndexInternal("assets/LEVEL.assets", true), 0);
    EXPECT_EQ(manager.FileIndexToPath(0), "Assets/Level.assets");
    EXPECT_EQ(manager.PathToFileIndexInternal("missing", false), -1);
    EXPECT_EQ(manager.PathToFileIndexInternal("second", true), 1);
    // "É" and "é" differ: only A-Z fold.
    EXPECT_EQ(manager.PathToFileIndexInternal("\xC3\x89t\xC3\xA9", true), 2);
    EXPECT_EQ(manager.PathToFileIndexInternal("\xC3\xA9t\xC3\xA9", true), 3);
    EXPECT_EQ(manager.GetFileSlotCount(), 4u);

    EXPECT_TRUE(IsBuiltinResourcesFile("Library/Velmo Default Resources"));
    EXPECT_TRUE(IsBuiltinResourcesFile("library/velmo_web_old"));
    EXPECT_TRUE(IsBuiltinResourcesFile("LIBRARY/VELMO EDITOR RESOURCES"));
    EXPECT_FALSE(IsBuiltinResourcesFile("library/velmo default resources2"));
}

TEST_F(PersistentManagerTest, PathRemapKeepsTheFirstReplacementAndIgnoresCase)
{
    Manager().SetPathRemap("Resources/x", "/first");
    Manager().SetPathRemap("resources/X", "/second");
    EXPECT_EQ(Manager().RemapToAbsolutePath("RESOURCES/x"), "/first");
    Manager().SetPathRemap("resources/x", "");
    EXPECT_EQ(Manager().RemapToAbsolutePath("Resources/x"), AbsolutePath("Resources/x"));
}

TEST_F(PersistentManagerTest, UnloadingKeepsIdentifiersAndStreamFilesStay)
{
    SerializedFileWriter disk;
    disk.AddObject(MakeObject(1, "one"), 1);
    disk.AddObject(MakeObject(2, "two"), 2);
    Write(disk, "disk.assets");

    // A memory file in blocks of 102400 bytes, 16 bytes into its stream.
    SerializedFileWriter memory;
    memory.AddObject(MakeObject(3, "in memory"), 1);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(memory.WriteToMemory(bytes));
    std::vector<uint8_t> stream(16, 0);
    stream.insert(stream.end(), bytes.begin(), bytes.end());
    uint8_t* blocks[1] = {stream.data()};
    ASSERT_LT(stream.size(), (size_t)kSerializedFileMemoryBlockSize);
    EXPECT_TRUE(Manager().OpenFileFromStream("CAB-memory", blocks, 16, stream.size()));
    EXPECT_TRUE(Manager().IsStreamedFileName("CAB-memory"));
    EXPECT_FALSE(Manager().OpenFileFromStream("CAB-memory", blocks, 16, stream.size()));
    auto* fromMemory = dynamic_cast<PersistentTestObject*>(Load("CAB-memory", 1));
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_EQ(fromMemory->m_Name, "in memory");

    Object* one = Load("disk.assets", 1);
    ASSERT_NE(one, nullptr);
    InstanceID oneID = one->GetInstanceID();
    EXPECT_TRUE(Manager().IsFileOpen("disk.assets"));
    {
        LogCapture log;
        Manager().UnloadUnusedSerializedFiles();
        EXPECT_TRUE(log.Contains("Unloading 1 Unused Serialized files (Serialized files now loaded: 1 / "
                                 "Dirty serialized files: 0)"))
            << log.Text();
    }
    EXPECT_FALSE(Manager().IsFileOpen("disk.assets"));
    EXPECT_TRUE(Manager().IsFileOpen("CAB-memory"));
    EXPECT_EQ(Object::FindLoadedObject(oneID), one);
    EXPECT_EQ(IDOf("disk.assets", 1), oneID);
    // The file opens again for the next object.
    auto* two = dynamic_cast<PersistentTestObject*>(Load("disk.assets", 2));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->m_Value, 2);

    Manager().CloseFile("CAB-memory");
    EXPECT_FALSE(Manager().IsFileOpen("CAB-memory"));
    EXPECT_FALSE(Manager().IsStreamedFileName("CAB-memory"));
    size_t slots = Manager().GetFileSlotCount();
    Manager().CloseFile("never-opened");
    EXPECT_EQ(Manager().GetFileSlotCount(), slots);

    std::set<InstanceID> loadedIDs;
    Manager().GetLoadedInstanceIDsAtPath("disk.assets", loadedIDs);
    EXPECT_EQ(loadedIDs, (std::set<InstanceID>{oneID, two->GetInstanceID()}));
}

TEST_F(PersistentManagerTest, DeletingAFileObjectMarksItDestroyedInItsFile)
{
    SerializedFileWriter writer;
    writer.AddObject(MakeObject(1, "doomed"), 1);
    writer.AddObject(MakeObject(2, "kept"), 2);
    Write(writer, "detach.assets");
    Object* doomed = Load("detach.assets", 1);
    ASSERT_NE(doomed, nullptr);
    InstanceID doomedID = doomed->GetInstanceID();
    EXPECT_TRUE(Manager().CanProvideObject(IDOf("detach.assets", 2)));

    Object::Delete(doomed);
    FileObjectKey key;
    EXPECT_FALSE(Manager().InstanceIDToFileObjectKey(doomedID, key));
    EXPECT_EQ(Manager().GetClassIDFromPathAndLocalID("detach.assets", 1), -1);
    EXPECT_EQ(Manager().GetClassIDFromPathAndLocalID("detach.assets", 2), PersistentTestObject::kClassID);
    // Asking again maps a new identifier whose object is gone from the file.
    InstanceID again = IDOf("detach.assets", 1);
    EXPECT_NE(again, doomedID);
    EXPECT_FALSE(Manager().CanProvideObject(again));
    EXPECT_EQ(InstanceIDToObject(again), nullptr);

    // A loaded object that is no longer persistent is left alone.
    Object* kept = Load("detach.assets", 2);
    ASSERT_NE(kept, nullptr);
    Object::SetIsPersistent(kept, false);
    Manager().DetachObjectFromFile(kept->GetInstanceID(), 1);
    EXPECT_TRUE(Manager().InstanceIDToFileObjectKey(kept->GetInstanceID(), key));
}

TEST_F(PersistentManagerTest, AnUnloadedAssetKeepsItsIdentifierAndLoadsAgain)
{
    SerializedFileWriter writer;
    writer.AddObject(MakeObject(7, "unloaded"), 1);
    Write(writer, "unload.assets");
    Object* asset = Load("unload.assets", 1);
    ASSERT_NE(asset, nullptr);
    const InstanceID id = asset->GetInstanceID();

    UnloadAssetImmediately(asset);
    EXPECT_EQ(Object::FindLoadedObject(id), nullptr);
    FileObjectKey key;
    EXPECT_TRUE(Manager().InstanceIDToFileObjectKey(id, key));
    EXPECT_EQ(IDOf("unload.assets", 1), id);

    // Dereferencing the old identifier reads the object from its file again.
    auto* again = dynamic_cast<PersistentTestObject*>(InstanceIDToObject(id));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInstanceID(), id);
    EXPECT_EQ(again->m_Value, 7);
    EXPECT_EQ(again->m_Name, "unloaded");

    UnloadAssetImmediately(nullptr);
}

TEST_F(PersistentManagerTest, RereadingRestoresFileDataAndRefusesRuntimeObjects)
{
    SerializedFileWriter writer;
    writer.AddObject(MakeObject(31, "reread"), 1);
    Write(writer, "reread.assets");
    auto* object = dynamic_cast<PersistentTestObject*>(Load("reread.assets", 1));
    ASSERT_NE(object, nullptr);
    object->m_Value = 0;
    GetLoadEvents().clear();
    EXPECT_TRUE(Manager().RereadObjectFromFile(object));
    EXPECT_EQ(object->m_Value, 31);
    ASSERT_EQ(GetLoadEvents().size(), 2u);
    EXPECT_EQ(GetLoadEvents()[0].kind, LoadEvent::kCheckConsistency);
    EXPECT_EQ(GetLoadEvents()[1].kind, LoadEvent::kAwake);
    EXPECT_EQ(GetLoadEvents()[1].awakeMode, 1);

    LogCapture log;
    EXPECT_FALSE(Manager().RereadObjectFromFile(MakeObject(0, "")));
    EXPECT_TRUE(log.Contains("Trying to reload asset from disk that is not stored on disk"));
}

TEST_F(PersistentManagerTest, MissingFilesGiveNullAndTryAgainLater)
{
    InstanceID id = IDOf("later.assets", 1);
    EXPECT_EQ(InstanceIDToObject(id), nullptr);
    EXPECT_FALSE(Manager().IsFileOpen("later.assets"));
    SerializedFileWriter writer;
    writer.AddObject(MakeObject(5, "later"), 1);
    Write(writer, "later.assets");
    Object* object = InstanceIDToObject(id);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetInstanceID(), id);
    ASSERT_EQ(GetLoadEvents().size(), 2u);
    EXPECT_EQ(GetLoadEvents()[0].kind, LoadEvent::kCheckConsistency);
    EXPECT_EQ(GetLoadEvents()[1].awakeMode, 1);
}

TEST_F(PersistentManagerTest, AFileThatCannotBeOpenedIsReportedOnceWithItsReason)
{
    SerializedFileWriter writer;
    writer.AddObject(MakeObject(5, "whole"), 1);
    std::vector<uint8_t> whole;
    ASSERT_TRUE(writer.WriteToMemory(whole));
    struct Case
    {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"missing.assets", [](const std::string&) {}, "the file is missing."},
        {"folder.assets", [](const std::string& path) { std::filesystem::create_directory(path); },
         "it is a folder, not a file."},
        {"cut.assets",
         [&](const std::string& path)
         {
             std::vector<uint8_t> cut(whole.begin(), whole.begin() + 30);
             ASSERT_TRUE(WriteBytesToFile(cut.data(), cut.size(), path));
         },
         "bad header field: the file size is"},
        {"empty.assets", [](const std::string& path) { ASSERT_TRUE(WriteBytesToFile("", 0, path)); },
         "it is too short: 0 bytes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.make(AbsolutePath(c.name));
        LogCapture log;
        // Every object asked for tries the file again; only the first says why.
        for (int32_t local = 1; local <= 3; local++)
            EXPECT_EQ(InstanceIDToObject(IDOf(c.name, local)), nullptr);
        ASSERT_EQ(log.Entries().size(), 1u) << log.Text();
        EXPECT_TRUE(log.Contains("Failed to read file '" + AbsolutePath(c.name) + "': " + c.reason))
            << log.Text();
        EXPECT_FALSE(Manager().IsFileOpen(c.name));
    }
}
