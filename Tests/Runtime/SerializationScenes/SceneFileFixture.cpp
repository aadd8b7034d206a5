/*
 * Builds scene files byte by byte, loads them through the persistent manager and hands the
 * resulting objects to tests. The byte functions lay out one object each, RawEntry wraps the bytes
 * for the writer, and Write puts the file under the temporary folder that SetUp makes. Loading
 * then runs either on the calling thread or on a helper thread whose results are integrated after
 * it has exited. MessageProbe's receiver list is static and shared by all tests, so SetUp empties
 * it.
 */
#include "Tests/Runtime/SerializationScenes/SceneFileFixture.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/SceneFolderTeardown.h"
#include "Tests/Support/TestTemporary.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace
{
// Grows one object's bytes value by value in the host's byte order. Values go in without
// alignment; String alone adds padding.
class ByteBuilder
{
public:
    void I32(int32_t value) { Append(&value, 4); }
    void F32(float value) { Append(&value, 4); }
    void U16(uint16_t value) { Append(&value, 2); }
    void U8(uint8_t value) { Append(&value, 1); }
    void Ref(FileRef ref)
    {
        I32(ref.fileID);
        I32(ref.pathID);
    }
    // Length, bytes, then padding to 4 (objects start 8-aligned in a file).
    void String(const std::string& text)
    {
        I32((int32_t)text.size());
        Append(text.data(), text.size());
        // Pads by the size of the whole buffer, not of the text. With one component and the name
        // "a", the buffer holds 25 bytes here and grows to 28.
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
    }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    void Append(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    }
    std::vector<uint8_t> m_Bytes;
};

void RecordReceiver(Object* receiver, int, MessageData&)
{
    MessageProbe::ReceiverClasses().push_back(receiver->GetClassID());
}
} // namespace

void MessageProbe::InitializeClass()
{
    InstallMessageHandler(kClassID, kOnLayersChanged, &RecordReceiver, 0);
}

std::vector<int32_t>& MessageProbe::ReceiverClasses()
{
    static std::vector<int32_t> classes;
    return classes;
}

// The probe adds no data of its own, so ComponentBytes, a lone game object reference, is enough
// for it.
template <class TransferFunction> void MessageProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(MessageProbe)

std::vector<uint8_t> GameObjectBytes(const std::vector<std::pair<int32_t, FileRef>>& components,
                                     const std::string& name, bool active)
{
    ByteBuilder b;
    b.I32((int32_t)components.size());
    for (const auto& component : components)
    {
        b.I32(component.first);
        b.Ref(component.second);
    }
    b.I32(0); // layer
    b.String(name);
    b.U16(0); // tag
    b.U8(active ? 1 : 0);
    return b.Bytes();
}

std::vector<uint8_t> TransformBytes(FileRef gameObject, FileRef father, const std::vector<FileRef>& children)
{
    ByteBuilder b;
    b.Ref(gameObject);
    // Every transform gets the same ten floats, so each sits 1 along x from its father; the
    // position checks of the tests count on this.
    for (float value : {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f})
        b.F32(value); // rotation, position (1, 0, 0), scale
    b.I32((int32_t)children.size());
    for (FileRef child : children)
        b.Ref(child);
    b.Ref(father);
    return b.Bytes();
}

std::vector<uint8_t> ComponentBytes(FileRef gameObject)
{
    ByteBuilder b;
    b.Ref(gameObject);
    return b.Bytes();
}

SerializedFileWriter::RawObject RawEntry(int32_t localIdentifier, int32_t classID, std::vector<uint8_t> data)
{
    SerializedFileWriter::RawObject raw;
    raw.localIdentifier = localIdentifier;
    raw.classID = raw.typeID = classID;
    raw.data = std::move(data);
    return raw;
}

void SceneFileFixture::SetUp()
{
    SetCurrentThreadAsMainThread();
    MessageProbe::ReceiverClasses().clear();
    // The probe class must be registered while the engine classes start, so its registration is
    // passed in as a callback.
    StartEngineClasses([] { MessageProbe::PreRegister(&MessageProbe::InitializeClass); });
    std::string pattern = TestTemporaryPath("velmo-scene-XXXXXX");
    // mkdtemp overwrites the XXXXXX in place, so the folder name is taken from pattern only after
    // the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_Folder = pattern;
    SetBaseFolder(m_Folder);
    CreatePathNamePersistentManager();
}

void SceneFileFixture::TearDown()
{
    // Integrates anything still queued from a loading thread before the objects and their folder
    // are deleted.
    Manager().ActivateAllQueuedObjects();
    DeleteAllObjectsAndSceneFolder(m_Folder);
}

void SceneFileFixture::Write(SerializedFileWriter& writer, const std::string& name)
{
    // A name may contain folders, as "library/velmo default resources" does, and they must exist
    // before the file can be written.
    std::filesystem::create_directories(std::filesystem::path(AbsolutePath(name)).parent_path());
    ASSERT_TRUE(writer.WriteToFile(AbsolutePath(name)));
}

Object* SceneFileFixture::Load(const std::string& path, int32_t localIdentifier)
{
    return InstanceIDToObject(IDOf(path, localIdentifier));
}

namespace
{
struct LoadingThreadWork
{
    std::string path;
};

void* ReadOnLoadingThread(void* userData)
{
    LoadingThreadWork* work = static_cast<LoadingThreadWork*>(userData);
    std::vector<int32_t> locals;
    std::vector<InstanceID> ids;
    // Both lists are dropped on return; tests look the objects up by instance ID afterwards.
    GetPersistentManager().ReadFileObjectsForLoadingThread(work->path, locals, ids, -1, false, nullptr);
    return nullptr;
}

void* ReadListOnLoadingThread(void* userData)
{
    const std::vector<InstanceID>* ids = static_cast<const std::vector<InstanceID>*>(userData);
    GetPersistentManager().ReadObjectListForLoadingThread(ids->data(), (int)ids->size(), nullptr);
    return nullptr;
}
} // namespace

void SceneFileFixture::LoadListOnLoadingThread(const std::vector<InstanceID>& instanceIDs)
{
    Thread thread;
    thread.SetName("VelmoPreload");
    // Run takes a plain void pointer, hence the const_cast; the thread function casts back to
    // const and only reads the list.
    thread.Run(&ReadListOnLoadingThread, const_cast<std::vector<InstanceID>*>(&instanceIDs));
    thread.WaitForExit(false);
    Manager().ActivateAllQueuedObjects();
}

void SceneFileFixture::LoadOnLoadingThread(const std::string& path)
{
    LoadingThreadWork work{path};
    Thread thread;
    thread.SetName("VelmoPreload");
    thread.Run(&ReadOnLoadingThread, &work);
    // Waiting comes first for two reasons: work lives on this stack while the thread uses it, and
    // integration must start after the reading has ended.
    thread.WaitForExit(false);
    Manager().ActivateAllQueuedObjects();
}

int SceneFileFixture::CountObjects(int32_t classID)
{
    // Counts objects of all files loaded so far, not of one file; with no list to fill, just the
    // number comes back.
    return Object::FindObjectsOfType(classID, nullptr);
}
