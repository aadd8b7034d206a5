#pragma once
// Scenes read from serialized files: the engine's game object, component and
// transform classes with a persistent manager over a temporary data folder,
// and the bytes of hand-made objects (files a hostile author could write,
// which the writer's own transfers never produce).
#include "Runtime/Objects/Component.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Velmo
{
class GameObject;
}
class Transform;

// A component whose "OnLayersChanged" handler records the class of every
// object it runs on.
class MessageProbe : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(MessageProbe, 199, Velmo::Component)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    MessageProbe(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}
    static void InitializeClass();
    static std::vector<int32_t>& ReceiverClasses();
};

// A reference as a file stores it: (m_FileID, m_PathID).
struct FileRef
{
    int32_t fileID = 0;
    int32_t pathID = 0;
};

// Object bytes in the layout the classes' transfers read.
std::vector<uint8_t> GameObjectBytes(const std::vector<std::pair<int32_t, FileRef>>& components,
                                     const std::string& name, bool active);
std::vector<uint8_t> TransformBytes(FileRef gameObject, FileRef father, const std::vector<FileRef>& children);
std::vector<uint8_t> ComponentBytes(FileRef gameObject);
SerializedFileWriter::RawObject RawEntry(int32_t localIdentifier, int32_t classID, std::vector<uint8_t> data);

class SceneFileFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    PersistentManager& Manager() { return GetPersistentManager(); }
    std::string AbsolutePath(const std::string& name) const { return m_Folder + "/" + name; }
    void Write(SerializedFileWriter& writer, const std::string& name);
    InstanceID IDOf(const std::string& path, int32_t localIdentifier)
    {
        return Manager().InstanceIDFromPathAndLocalID(path, localIdentifier);
    }
    // On the main thread, as a reference would.
    Object* Load(const std::string& path, int32_t localIdentifier);
    // Every loadable object of the file read on a loading thread, then
    // integrated on this one.
    void LoadOnLoadingThread(const std::string& path);
    // Only the given objects read on a loading thread (one batch), then
    // integrated on this one.
    void LoadListOnLoadingThread(const std::vector<InstanceID>& instanceIDs);
    static int CountObjects(int32_t classID);

    std::string m_Folder;
};
