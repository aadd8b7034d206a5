#pragma once
// Object: the base of every engine object, the class registry (classes by
// persistent class identifier, their bases and the derivation matrix) and the
// instance-identifier map of live objects.
//
// Objects are made only through Object::Produce and destroyed only through
// Object::Delete. Classes declare themselves with VELMO_DECLARE_OBJECT (or
// VELMO_DECLARE_ABSTRACT_OBJECT) and, when they have serialized fields,
// VELMO_DECLARE_OBJECT_SERIALIZE / VELMO_IMPLEMENT_OBJECT_SERIALIZE.
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Objects/ObjectDefines.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

class Object;
class StreamWriteTransfer;
class StreamReadTransfer;
class PointerRemapTransfer;
class TypeTreeBuilder;
struct ObjectEventListNode;

typedef Object* (*ObjectProduceFunction)(MemoryLabel memoryLabel, ObjectCreationMode mode);
typedef void (*ClassCallback)();
// Event callback: (user data, sender, event kind).
typedef void (*ObjectEventCallback)(void* userData, Object* sender, int eventKind);

// Event kinds sent to an object's event list.
enum ObjectEventKind
{
    kBecameVisibleEvent = 0,
    kBecameInvisibleEvent = 1,
    kWillDestroyEvent = 2,
    kAnimatorDeactivatedEvent = 3,
};

struct ClassInfo
{
    ClassInfo* base; // null for Object and when the base is not registered
    ObjectProduceFunction produce;
    int32_t classID;
    std::string className;
    int32_t instanceSize;
    bool isAbstract;
};

struct ClassCallbacks
{
    ClassCallback registerClass = nullptr;
    ClassCallback initializeClass = nullptr;
    ClassCallback postInitializeClass = nullptr;
    ClassCallback cleanupClass = nullptr;
};

// Stores a class's callbacks by class identifier; run by the generated class
// list before Object::RegisterAllClasses.
void PreRegisterClass(int32_t classID, ClassCallback registerFn, ClassCallback initializeFn,
                      ClassCallback postInitializeFn, ClassCallback cleanupFn);

class Object
{
public:
    // Bits of the flags word.
    enum
    {
        kMemoryLabelBits = 13,
        kMemoryLabelMask = (1u << kMemoryLabelBits) - 1,
        kAllocatorOwnsBit = 1u << 13,
        kUnusedBit14 = 1u << 14,
        kHideFlagsShift = 15,
        kHideFlagsMask = 0xFu << kHideFlagsShift,
        kPersistentBit = 1u << 19,
        kClassIDShift = 20,
        kClassIDMask = 0xFFFu << kClassIDShift,
    };

    explicit Object(MemoryLabel memoryLabel, ObjectCreationMode mode = kCreateObjectDefault);

    // The virtual operations every engine class shares, in this order.
    virtual ~Object();
    // 0 unless the class holds device or list resources to release.
    virtual int ReleaseBeforeDestroy() { return 0; }
    virtual void AwakeAfterLoad(int awakeMode) { (void)awakeMode; }
    virtual void ThreadAwake() {}
    virtual void CheckConsistency() {}
    // Sets the class's default field values.
    virtual void Reset() {}
    virtual void SetupAsNewComponent() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) { (void)name; }
    // Answered true by the asset and settings classes; no engine caller.
    virtual bool QueryAssetTrait() const { return false; }
    virtual void SetHideFlags(int flags);
    virtual int GetRuntimeMemorySize() const { return 0; }
    virtual int32_t GetClassIDVirtual() const { return kClassIDObject; }
    // Answered true by script behaviours; no engine caller.
    virtual bool QueryScriptTrait() const { return false; }
    virtual void VirtualWrite(StreamWriteTransfer&) {}
    virtual void VirtualRead(StreamReadTransfer&) {}
    virtual void VirtualRemap(PointerRemapTransfer&) {}
    // A "Base" root named after the registered class, with no fields.
    virtual void VirtualTypeTree(TypeTreeBuilder& transfer);

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    InstanceID GetInstanceID() const { return m_InstanceID; }
    // The class identifier cached when the object entered the map.
    int32_t GetClassID() const { return (int32_t)((m_Flags & kClassIDMask) >> kClassIDShift); }
    const std::string& GetClassName() const;
    int GetHideFlags() const { return (int)((m_Flags & kHideFlagsMask) >> kHideFlagsShift); }
    bool IsPersistent() const { return (m_Flags & kPersistentBit) != 0; }
    uint32_t GetFlagsWord() const { return m_Flags; }
    // Most casts name the object's own class: answered without the table.
    bool IsDerivedFrom(int32_t baseClassID) const
    {
        const int32_t classID = GetClassID();
        return classID == baseClassID || IsDerivedFromClassID(classID, baseClassID);
    }
    template <class T> bool IsDerivedFrom() const { return IsDerivedFrom(T::kClassID); }

    static MemoryLabel GetMemoryLabel(const Object* object)
    {
        return (MemoryLabel)(object->m_Flags & kMemoryLabelMask);
    }
    static void SetIsPersistent(Object* object, bool persistent);

    // ---- class registry (written during start-up on the main thread) ----
    static void RegisterClass(int32_t classID, int32_t baseClassID, const char* name, int32_t instanceSize,
                              ObjectProduceFunction produce, bool isAbstract);
    static void RegisterAllClasses();
    static void InitializeAllClasses();
    static void PostInitializeAllClasses();
    static void CleanupAllClasses();
    static const ClassInfo* FindClassInfo(int32_t classID);
    static int32_t GetSuperClassID(int32_t classID);
    static const std::string& ClassIDToString(int32_t classID);
    static int32_t StringToClassID(const char* name);
    static int32_t StringToClassID(const std::string& name) { return StringToClassID(name.c_str()); }
    static bool IsDerivedFromClassID(int32_t classID, int32_t baseClassID);
    static void FindAllDerivedClasses(int32_t baseClassID, std::vector<int32_t>& out, bool onlyNonAbstract);

    // ---- objects ----
    // Makes an object of the class. instanceID 0: a run-time object that gets
    // the next run-time identifier; otherwise the object takes instanceID
    // (mode decides whether and how it enters the map).
    static Object* Produce(int32_t classID, InstanceID instanceID, MemoryLabel memoryLabel,
                           ObjectCreationMode mode);
    template <class T>
    static T* Produce(MemoryLabel memoryLabel, InstanceID instanceID = 0,
                      ObjectCreationMode mode = kCreateObjectDefault)
    {
        return static_cast<T*>(Produce(T::kClassID, instanceID, memoryLabel, mode));
    }
    static void AllocateInstanceID(Object* object);
    static void RegisterInstanceID(Object* object);
    static void RegisterInstanceIDNoLock(Object* object);
    // Caches the class identifier, then enters the object; the caller holds
    // the object-map lock.
    static void SetInstanceIDAndClass(Object* object);
    static void Delete(Object* object);
    static void DeleteByInstanceID(InstanceID instanceID);
    // Deletes the object (null: nothing) while the persistent manager keeps
    // its file identity: dereferencing its identifier later loads it again.
    static void DeleteKeepingFileIdentity(Object* object);

    // Map lookup only; never loads. Main thread without locking.
    static Object* FindLoadedObject(InstanceID instanceID);
    static Object* FindLoadedObjectLocked(InstanceID instanceID);
    static bool CanProvideObject(InstanceID instanceID);
    // Sets to 0 every identifier of the array that is already in the map.
    static void ClearLoadedInstanceIDs(InstanceID* instanceIDs, int count);
    // Objects whose class derives from classID; with a null list only counts.
    static int FindObjectsOfType(int32_t classID, std::vector<Object*>* out, bool sorted = false);
    static int FindInstanceIDsOfType(int32_t classID, std::vector<InstanceID>* out, bool sorted = false);

    static void LockObjectMap();
    static void UnlockObjectMap();

    // ---- event list ----
    static void AddEvent(Object* object, ObjectEventCallback callback, void* userData);
    static bool HasEvent(const Object* object, ObjectEventCallback callback, const void* userData);
    static void RemoveEvent(Object* object, ObjectEventCallback callback, void* userData);
    static void InvokeEvent(Object* object, int eventKind);
    bool HasEventList() const { return m_EventList != nullptr; }

    // ---- managed wrapper link ----
    // With a wrapper: keeps it alive through a handle. With null: detaches the
    // current wrapper (clears its native pointer) and frees the handle.
    static void SetCachedScriptingObject(Object* object, void* wrapper);
    void* GetCachedScriptingObject() const { return m_ScriptingObject; }
    uint32_t GetScriptingGCHandle() const { return m_ScriptingGCHandle; }

    // Pieces of class declarations (used by VELMO_DECLARE_OBJECT).
    static constexpr int32_t kClassID = kClassIDObject;
    static const char* GetClassStringStatic() { return "Object"; }
    static void RegisterClassCallback();
    static void PreRegister(ClassCallback initializeFn = nullptr, ClassCallback postInitializeFn = nullptr,
                            ClassCallback cleanupFn = nullptr);
    template <class TransferFunction> void Transfer(TransferFunction&) {}

    // The registry's creation and destruction steps (run through the engine's
    // init/clean-up registry; tests may re-run them for a fresh registry).
    static void StaticInitialize();
    static void StaticDestroy();

private:
    void InvokeDestroyEventsAndClearList();
    static void RemoveFromMapAndDestroy(Object* object);
    void CacheClassID();

    InstanceID m_InstanceID;
    uint32_t m_Flags;
    ObjectEventListNode* m_EventList;
    uint32_t m_ScriptingGCHandle;
    void* m_ScriptingObject;
};

// The run-time identifier counter moves to -10000 unless it is already below.
void ReserveBuiltinInstanceIDRange();

bool GetDisableImmediateDestroy();
void SetDisableImmediateDestroy(bool disable);

// Identifiers <= 0 give null; others are loaded from their file by the
// persistent manager (when one is installed).
Object* LoadPersistentObject(InstanceID instanceID);
// The map, else the file. Main thread.
Object* InstanceIDToObject(InstanceID instanceID);
// Any thread: the main thread dereferences; other threads look up under the
// lock and otherwise ask the persistent manager to read it for them.
Object* InstanceIDToObjectThreadSafe(InstanceID instanceID);

// The scripting equality test of engine objects: a and b are managed wrappers
// or null; a null reference and a destroyed object compare equal.
bool CompareBaseObjects(void* a, void* b);

// Storage of instances made by produce functions (16-byte aligned, under the
// given label).
void* AllocateObjectMemory(size_t size, MemoryLabel memoryLabel);
void FreeObjectMemory(void* memory, MemoryLabel memoryLabel);

template <class T> Object* ProduceObjectOfClass(MemoryLabel memoryLabel, ObjectCreationMode mode)
{
    void* memory = AllocateObjectMemory(sizeof(T), memoryLabel);
    if (memory == nullptr)
        return nullptr;
    return new (memory) T(memoryLabel, mode);
}

// Declares a class of the registry. Inside the class body:
//     VELMO_DECLARE_OBJECT(GameObject, 1, EditorExtension)
// The registered name is the plain class name.
#define VELMO_DECLARE_OBJECT_COMMON(ClassName, ClassIDValue, SuperClass, IsAbstractValue, ProduceExpr)       \
public:                                                                                                      \
    typedef SuperClass Super;                                                                                \
    static constexpr int32_t kClassID = ClassIDValue;                                                        \
    static constexpr bool kIsAbstract = IsAbstractValue;                                                     \
    static const char* GetClassStringStatic()                                                                \
    {                                                                                                        \
        return #ClassName;                                                                                   \
    }                                                                                                        \
    int32_t GetClassIDVirtual() const override                                                               \
    {                                                                                                        \
        return ClassIDValue;                                                                                 \
    }                                                                                                        \
    static void RegisterClassCallback()                                                                      \
    {                                                                                                        \
        if (Object::FindClassInfo(SuperClass::kClassID) == nullptr)                                          \
            SuperClass::RegisterClassCallback();                                                             \
        Object::RegisterClass(ClassIDValue, SuperClass::kClassID, #ClassName, (int32_t)sizeof(ClassName),    \
                              ProduceExpr, IsAbstractValue);                                                 \
    }                                                                                                        \
    static void PreRegister(ClassCallback initializeFn = nullptr, ClassCallback postInitializeFn = nullptr,  \
                            ClassCallback cleanupFn = nullptr)                                               \
    {                                                                                                        \
        PreRegisterClass(ClassIDValue, &ClassName::RegisterClassCallback, initializeFn, postInitializeFn,    \
                         cleanupFn);                                                                         \
    }

#define VELMO_DECLARE_OBJECT(ClassName, ClassIDValue, SuperClass)                                            \
    VELMO_DECLARE_OBJECT_COMMON(ClassName, ClassIDValue, SuperClass, false, &ProduceObjectOfClass<ClassName>)
// Abstract classes register a produce function that returns null.
#define VELMO_DECLARE_ABSTRACT_OBJECT(ClassName, ClassIDValue, SuperClass)                                   \
    VELMO_DECLARE_OBJECT_COMMON(ClassName, ClassIDValue, SuperClass, true,                                   \
                                [](MemoryLabel, ObjectCreationMode) -> Object* { return nullptr; })

// Declares the transfer function and the transfer virtual operations; the
// .cpp file defines Transfer and uses VELMO_IMPLEMENT_OBJECT_SERIALIZE.
#define VELMO_DECLARE_OBJECT_SERIALIZE()                                                                     \
public:                                                                                                      \
    template <class TransferFunction> void Transfer(TransferFunction& transfer);                             \
    void VirtualWrite(StreamWriteTransfer& transfer) override;                                               \
    void VirtualRead(StreamReadTransfer& transfer) override;                                                 \
    void VirtualTypeTree(TypeTreeBuilder& transfer) override;                                                \
    void VirtualRemap(PointerRemapTransfer& transfer) override;

// Needs the transfer headers (Runtime/Serialization/TransferFunctions.h).
#define VELMO_IMPLEMENT_OBJECT_SERIALIZE(ClassName)                                                          \
    void ClassName::VirtualWrite(StreamWriteTransfer& transfer)                                              \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void ClassName::VirtualRead(StreamReadTransfer& transfer)                                                \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void ClassName::VirtualRemap(PointerRemapTransfer& transfer)                                             \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void ClassName::VirtualTypeTree(TypeTreeBuilder& transfer)                                               \
    {                                                                                                        \
        transfer.BeginField("Base", ClassName::GetClassStringStatic(), this, 0);                             \
        Transfer(transfer);                                                                                  \
        transfer.EndField();                                                                                 \
    }
