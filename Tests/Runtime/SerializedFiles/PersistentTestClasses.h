#pragma once
// Small classes the serialized-file and persistent-manager tests write with
// the file writer and load back. Some carry the class identifiers of engine
// classes so the awake queue sorts them into its buckets.
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Serialization/ResourceImage.h"

#include <atomic>
#include <string>
#include <vector>

constexpr MemoryLabel kPersistentTestLabel = kMemBaseObjectId;

// What the loading path did to test objects, in order.
struct LoadEvent
{
    enum Kind
    {
        kThreadAwake,
        kCheckConsistency,
        kAwake,
    };
    Kind kind;
    InstanceID instanceID;
    int awakeMode;
    bool onMainThread;
};
std::vector<LoadEvent>& GetLoadEvents();
// Called from every AwakeAfterLoad of a test object (tests advance a fake clock).
extern void (*g_OnTestAwake)();
// When set, a test object's ThreadAwake asks the persistent manager for
// itself, as a main-thread lookup would while the object is being read.
extern bool g_LookUpSelfDuringThreadAwake;
extern std::atomic<int> g_SelfLookUpResults;

class RecordingObject : public EditorExtension
{
    VELMO_DECLARE_OBJECT(RecordingObject, 180, EditorExtension)
public:
    RecordingObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    void ThreadAwake() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
};

// Plain fields and a reference.
class PersistentTestObject : public RecordingObject
{
    VELMO_DECLARE_OBJECT(PersistentTestObject, 181, RecordingObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    PersistentTestObject(MemoryLabel label, ObjectCreationMode mode) : RecordingObject(label, mode) {}
    int32_t m_Value = 0;
    std::string m_Name;
    InstanceID m_Ref = 0;
};

// Arrays that live in resource images, and a streamed payload reference.
class ImageTestObject : public RecordingObject
{
    VELMO_DECLARE_OBJECT(ImageTestObject, 182, RecordingObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    ImageTestObject(MemoryLabel label, ObjectCreationMode mode) : RecordingObject(label, mode) {}
    std::vector<float> m_GPUFloats;     // in "resG"
    std::vector<uint8_t> m_Bytes;       // in "res"
    std::vector<uint8_t> m_InlineBytes; // in the stream (after an image array)
    StreamedResourceInfo m_Stream;      // in "resS"
    int32_t m_Tail = 0;
};

// Stand-ins carrying the identifiers the awake queue sorts by.
#define VELMO_TEST_BUCKET_CLASS(Name, ID)                                                                    \
    class Name : public RecordingObject                                                                      \
    {                                                                                                        \
        VELMO_DECLARE_OBJECT(Name, ID, RecordingObject)                                                      \
    public:                                                                                                  \
        Name(MemoryLabel label, ObjectCreationMode mode) : RecordingObject(label, mode) {}                   \
    };
VELMO_TEST_BUCKET_CLASS(TestGameObject, 1)
VELMO_TEST_BUCKET_CLASS(TestManager, 9)
VELMO_TEST_BUCKET_CLASS(TestRigidbody, 54)
VELMO_TEST_BUCKET_CLASS(TestAnimator, 95)
VELMO_TEST_BUCKET_CLASS(TestScript, 114)
VELMO_TEST_BUCKET_CLASS(TestTerrainData, 156)
VELMO_TEST_BUCKET_CLASS(TestCanvas, 223)
#undef VELMO_TEST_BUCKET_CLASS

// A fresh registry with the classes above.
void SetUpRegistryForPersistentTests();
