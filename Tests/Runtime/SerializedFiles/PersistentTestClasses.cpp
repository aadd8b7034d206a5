#include "Tests/Runtime/SerializedFiles/PersistentTestClasses.h"

#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/TransferFunctions.h"

namespace
{
Mutex g_EventMutex;

void Record(LoadEvent::Kind kind, InstanceID id, int mode)
{
    Mutex::AutoLock lock(g_EventMutex);
    GetLoadEvents().push_back({kind, id, mode, CurrentThreadIsMainThread()});
}
} // namespace

void (*g_OnTestAwake)() = nullptr;
bool g_LookUpSelfDuringThreadAwake = false;
std::atomic<int> g_SelfLookUpResults{0};

std::vector<LoadEvent>& GetLoadEvents()
{
    static std::vector<LoadEvent> events;
    return events;
}

void RecordingObject::ThreadAwake()
{
    Record(LoadEvent::kThreadAwake, GetInstanceID(), 0);
    if (g_LookUpSelfDuringThreadAwake && GetPersistentManager().LoadObject(GetInstanceID()) != nullptr)
        g_SelfLookUpResults++;
}

void RecordingObject::CheckConsistency()
{
    Record(LoadEvent::kCheckConsistency, GetInstanceID(), 0);
}

void RecordingObject::AwakeAfterLoad(int awakeMode)
{
    Record(LoadEvent::kAwake, GetInstanceID(), awakeMode);
    if (g_OnTestAwake != nullptr)
        g_OnTestAwake();
}

template <class TransferFunction> void PersistentTestObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    TRANSFER(m_Name);
    transfer.Align();
    transfer.TransferPPtr(m_Ref, "m_Ref", "PPtr<Object>");
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(PersistentTestObject)

template <class TransferFunction> void ImageTestObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    SelectResourceImage(transfer, kResourceImageGPU);
    TRANSFER(m_GPUFloats);
    SelectResourceImage(transfer, kResourceImageDefault);
    TRANSFER(m_Bytes);
    TRANSFER(m_InlineBytes);
    SelectResourceImage(transfer, kResourceImageStreamed);
    if constexpr (TransferFunction::IsReading())
        transfer.GetStreamedResourceInfo(m_Stream);
    else
    {
        int32_t size = (int32_t)m_Stream.size;
        transfer.Transfer(size, "size");
        transfer.Transfer(m_Stream.offset, "offset");
    }
    TRANSFER(m_Tail);
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(ImageTestObject)

void SetUpRegistryForPersistentTests()
{
    Object::CleanupAllClasses();
    Object::StaticInitialize();
    Object::PreRegister();
    EditorExtension::PreRegister();
    RecordingObject::PreRegister();
    PersistentTestObject::PreRegister();
    ImageTestObject::PreRegister();
    TestGameObject::PreRegister();
    TestManager::PreRegister();
    TestRigidbody::PreRegister();
    TestAnimator::PreRegister();
    TestScript::PreRegister();
    TestTerrainData::PreRegister();
    TestCanvas::PreRegister();
    Object::RegisterAllClasses();
}
