/*
 * Holds the class registry, the map from instance identifiers to live objects, and the life cycle
 * that ties the two together. StaticInitialize creates both; RegisterAllClasses then runs the
 * pre-registered callbacks and builds the derivation matrix that type queries read. Produce
 * creates an object through its class's produce function, gives it an identifier and, in most
 * modes, enters it in the map, while the delete functions all end in RemoveFromMapAndDestroy. One
 * mutex guards the map and the run-time identifier counter. File loading and the managed side are
 * reached through hook tables whose entries may be null.
 */
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/InstanceIDTable.h"
#include "Runtime/Objects/ObjectRemovalStamp.h"

#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/ObjectSeams.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

namespace
{

enum
{
    // Never entered nor found: to the map's users these have always meant
    // "no object".
    kEmptyInstanceIDKey = -1,
    kDeletedInstanceIDKey = -2,
    // The counter drops by 2 before each use, so the first run-time identifier handed out is -12.
    kFirstRunTimeInstanceID = -10,
    kBuiltinInstanceIDRangeEnd = -10000,
    // One bit per pair of classes, rounded up to whole 64-bit words: 10 classes would need 100
    // bits, and (100 + 63) / 64 gives 2 words.
    kDerivationWords = (kClassCount * kClassCount + 63) / 64,
};

// Orders by text instead of by address, so a lookup with the caller's own string finds the stored
// name.
struct CStringLessThan
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct ClassRegistry
{
    // A std::map keeps its entries in place as it grows. The base pointers and the keys of names
    // rely on that; a container that moves its entries would leave them dangling.
    std::map<int32_t, ClassInfo> classes;
    // Keys point at the names held by the ClassInfo entries.
    std::map<const char*, int32_t, CStringLessThan> names;
    std::vector<uint64_t> registered;
    std::vector<uint64_t> derivation;
    // Stays 0 until RegisterAllClasses has run, and until then IsDerivedFromClassID answers false
    // for every pair.
    int32_t classCount = 0;
};

ClassRegistry* g_Registry = nullptr;
std::vector<ClassCallbacks>* g_PreRegistration = nullptr;
InstanceIDTable* g_InstanceIDMap = nullptr;
// Changes whenever an object is removed from the map, so a holder of looked-up pointers can tell
// that they may be stale.
std::atomic<uint32_t> g_RemovalStamp{0};
// Guards the counter and the map; allocates nothing, so it is ready from
// static initialisation on.
Mutex g_ObjectMapMutex;
InstanceID g_LowestInstanceID = kFirstRunTimeInstanceID;
bool g_DisableImmediateDestroy = false;
ObjectScriptingHooks g_ScriptingHooks;
PersistentObjectHooks g_PersistentHooks;
const std::string g_EmptyString;

bool TestBit(const std::vector<uint64_t>& bits, size_t index)
{
    // The upper part of the index picks the word and the low six bits the bit in it: index 130 is
    // bit 2 of word 2.
    return (bits[index >> 6] >> (index & 63)) & 1;
}
void WriteBit(std::vector<uint64_t>& bits, size_t index, bool value)
{
    if (value)
        bits[index >> 6] |= (uint64_t)1 << (index & 63);
    else
        bits[index >> 6] &= ~((uint64_t)1 << (index & 63));
}

void InsertIntoMap(Object* object)
{
    // Takes no lock itself; callers that need one hold g_ObjectMapMutex already. A refused
    // identifier is only reported: the object lives on but cannot be found through the map.
    InstanceID id = object->GetInstanceID();
    if (id == kEmptyInstanceIDKey || id == kDeletedInstanceIDKey || id == 0)
    {
        ErrorStringObject(FormatString("Instance identifier %d cannot be registered", id).c_str(), id);
        return;
    }
    g_InstanceIDMap->Insert(id, object);
}

struct RegisterObjectRegistrySteps
{
    // Runs during static initialisation, so the two steps are registered without an explicit call.
    RegisterObjectRegistrySteps()
    {
        RegisterInitAndCleanup(&Object::StaticInitialize, &Object::StaticDestroy, 0);
    }
} g_RegisterObjectRegistrySteps;
} // namespace

void SetObjectScriptingHooks(const ObjectScriptingHooks& hooks)
{
    g_ScriptingHooks = hooks;
}

bool HasObjectScriptingHooks()
{
    // True only with the whole set in place. The code that uses the hooks still tests each one on
    // its own, so a partly filled table is tolerated there.
    return g_ScriptingHooks.gcHandleNew != nullptr && g_ScriptingHooks.gcHandleFree != nullptr &&
           g_ScriptingHooks.getCachedPtr != nullptr && g_ScriptingHooks.setCachedPtr != nullptr &&
           g_ScriptingHooks.getInstanceID != nullptr;
}

void SetPersistentObjectHooks(const PersistentObjectHooks& hooks)
{
    g_PersistentHooks = hooks;
}

const PersistentObjectHooks& GetPersistentObjectHooks()
{
    return g_PersistentHooks;
}

void* AllocateObjectMemory(size_t size, MemoryLabel memoryLabel)
{
    return NewWithLabel(size, memoryLabel, true, 16);
}

void FreeObjectMemory(void* memory, MemoryLabel memoryLabel)
{
    DeleteWithLabel(memory, memoryLabel);
}

void Object::StaticInitialize()
{
    // Starting with the teardown lets this run repeatedly without leaking the former registry. The
    // pre-registration list is not touched, so RegisterAllClasses can fill the new registry from
    // it again.
    StaticDestroy();
    g_Registry = new ClassRegistry();
    g_InstanceIDMap = new InstanceIDTable();
    g_LowestInstanceID = kFirstRunTimeInstanceID;
}

void Object::StaticDestroy()
{
    delete g_Registry;
    g_Registry = nullptr;
    delete g_InstanceIDMap;
    g_InstanceIDMap = nullptr;
    // Pointers found through the old map can no longer be relied on, so the stamp changes here
    // too.
    g_RemovalStamp.fetch_add(1, std::memory_order_relaxed);
}

// ---------------------------------------------------------------- registry

void PreRegisterClass(int32_t classID, ClassCallback registerFn, ClassCallback initializeFn,
                      ClassCallback postInitializeFn, ClassCallback cleanupFn)
{
    if (classID < 0 || classID >= kClassCount)
    {
        LogMessage(FormatString("ClassID: %d is out of range", classID).c_str(), 0, "", __LINE__,
                   kLogModeError | kLogModeFatal | kLogModeInternalError, 0, 0);
        return;
    }
    // Created on first use, so classes can pre-register before StaticInitialize has run.
    if (g_PreRegistration == nullptr)
        g_PreRegistration = new std::vector<ClassCallbacks>();
    // The class identifier is the index, and gaps hold null callbacks that the runners skip. If
    // class 191 comes first, the list grows to 192 entries with 0 to 190 empty.
    if ((size_t)classID >= g_PreRegistration->size())
        g_PreRegistration->resize((size_t)classID + 1);
    ClassCallbacks& entry = (*g_PreRegistration)[(size_t)classID];
    if (entry.registerClass || entry.initializeClass || entry.postInitializeClass || entry.cleanupClass)
    {
        LogMessage(
            FormatString("ClassID: %d is already registered. ClassID's have to be unique", classID).c_str(),
            0, "", __LINE__, kLogModeError | kLogModeFatal | kLogModeInternalError, 0, 0);
    }
    entry.registerClass = registerFn;
    entry.initializeClass = initializeFn;
    entry.postInitializeClass = postInitializeFn;
    entry.cleanupClass = cleanupFn;
}

void Object::RegisterClass(int32_t classID, int32_t baseClassID, const char* name, int32_t instanceSize,
                           ObjectProduceFunction produce, bool isAbstract)
{
    // Repeats are normal: a derived class's callback registers a missing base first, and the
    // base's own callback comes round later. The first registration stands.
    if (g_Registry->classes.count(classID) != 0)
        return;
    // The base has to be registered before this point. Otherwise the base pointer stays null for
    // good, and the class derives from nothing above itself.
    auto baseIt = g_Registry->classes.find(baseClassID);
    ClassInfo& info = g_Registry->classes[classID];
    info.base = (baseIt != g_Registry->classes.end() && classID != baseClassID) ? &baseIt->second : nullptr;
    info.produce = produce;
    info.classID = classID;
    info.className = name;
    info.instanceSize = instanceSize;
    info.isAbstract = isAbstract;
    // The key is the text of the stored className, not the name argument, so the caller's string
    // need not outlive the call.
    g_Registry->names[info.className.c_str()] = classID;
}

void Object::RegisterClassCallback()
{
    // The null produce function makes Produce return null for a plain Object.
    RegisterClass(kClassIDObject, kClassIDNone, "Object", (int32_t)sizeof(Object), nullptr, true);
}

void Object::PreRegister(ClassCallback initializeFn, ClassCallback postInitializeFn, ClassCallback cleanupFn)
{
    PreRegisterClass(kClassIDObject, &Object::RegisterClassCallback, initializeFn, postInitializeFn,
                     cleanupFn);
}

void Object::RegisterAllClasses()
{
    // A registration may pre-register more classes: re-read the size.
    for (size_t i = 0; g_PreRegistration != nullptr && i < g_PreRegistration->size(); i++)
    {
        // Copied out before the call, since the callback may grow the vector and move its entries.
        ClassCallback callback = (*g_PreRegistration)[i].registerClass;
        if (callback)
            callback();
    }

    ClassRegistry& registry = *g_Registry;
    registry.classCount = kClassCount;
    registry.registered.resize((kClassCount + 63) / 64, 0);
    registry.derivation.resize(kDerivationWords, 0);
    for (int32_t k = 0; k < kClassCount; k++)
    {
        auto it = registry.classes.find(k);
        bool isRegistered = it != registry.classes.end();
        WriteBit(registry.registered, (size_t)k, isRegistered);
        if (!isRegistered)
            continue;
        // Fills the matrix row of class k, with one column per possible base. The walk starts at
        // the class itself, so every registered class derives from itself. With a count of 10,
        // class 3 and base 1 would meet at bit 3 * 10 + 1 = 31.
        for (const auto& other : registry.classes)
        {
            int32_t l = other.first;
            // RegisterClass does not check the range, so an entry may have an identifier for which
            // the matrix has no column.
            if (l < 0 || l >= kClassCount)
                continue;
            bool derives = false;
            for (const ClassInfo* walk = &it->second; walk != nullptr; walk = walk->base)
            {
                if (walk == &other.second)
                {
                    derives = true;
                    break;
                }
            }
            WriteBit(registry.derivation, (size_t)k * kClassCount + (size_t)l, derives);
        }
    }
}

namespace
{
void RunClassCallbacks(ClassCallback ClassCallbacks::*which)
{
    // Goes by ascending class identifier, not by inheritance, so a callback cannot count on its
    // base class's callback having run.
    for (size_t i = 0; g_PreRegistration != nullptr && i < g_PreRegistration->size(); i++)
    {
        ClassCallback callback = (*g_PreRegistration)[i].*which;
        if (callback)
            callback();
    }
}
} // namespace

void Object::InitializeAllClasses()
{
    RunClassCallbacks(&ClassCallbacks::initializeClass);
}

void Object::PostInitializeAllClasses()
{
    RunClassCallbacks(&ClassCallbacks::postInitializeClass);
}

void Object::CleanupAllClasses()
{
    RunClassCallbacks(&ClassCallbacks::cleanupClass);
    // The list goes only after the clean-up callbacks have been read from it. A later
    // PreRegisterClass starts a new one.
    delete g_PreRegistration;
    g_PreRegistration = nullptr;
}

const ClassInfo* Object::FindClassInfo(int32_t classID)
{
    auto it = g_Registry->classes.find(classID);
    return it == g_Registry->classes.end() ? nullptr : &it->second;
}

int32_t Object::GetSuperClassID(int32_t classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    // An unknown class and a class without a registered base both give 0.
    return (info != nullptr && info->base != nullptr) ? info->base->classID : 0;
}

const std::string& Object::ClassIDToString(int32_t classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    // The result is a reference, so an unknown class needs a string that outlives the call. A name
    // from the registry stays valid until StaticDestroy.
    return info != nullptr ? info->className : g_EmptyString;
}

int32_t Object::StringToClassID(const char* name)
{
    auto it = g_Registry->names.find(name);
    return it == g_Registry->names.end() ? kClassIDNone : it->second;
}

bool Object::IsDerivedFromClassID(int32_t classID, int32_t baseClassID)
{
    int32_t count = g_Registry->classCount;
    // The unsigned casts fold the test for negatives into the upper bound: -1 becomes 4294967295
    // and fails.
    if ((uint32_t)classID >= (uint32_t)count || (uint32_t)baseClassID >= (uint32_t)count)
        return false;
    return TestBit(g_Registry->derivation, (size_t)classID * (size_t)count + (size_t)baseClassID);
}

void Object::FindAllDerivedClasses(int32_t baseClassID, std::vector<int32_t>& out, bool onlyNonAbstract)
{
    // Appends to out without clearing it, in ascending class identifier. The base class itself is
    // included unless it is abstract and only non-abstract classes are wanted.
    for (const auto& entry : g_Registry->classes)
    {
        if (!IsDerivedFromClassID(entry.first, baseClassID))
            continue;
        if (onlyNonAbstract && entry.second.isAbstract)
            continue;
        out.push_back(entry.first);
    }
}

// ----------------------------------------------------------------- objects

Object::Object(MemoryLabel memoryLabel, ObjectCreationMode)
    : m_InstanceID(0), m_Flags((uint32_t)memoryLabel & kMemoryLabelMask), m_EventList(nullptr),
      m_ScriptingGCHandle(0), m_ScriptingObject(nullptr)
{
    // Bits 14-19 start cleared; bit 13 records whether the label's allocator
    // owns this object's address.
    BaseAllocator* allocator = GetAllocationRouter().GetAllocator(memoryLabel);
    if (allocator != nullptr && allocator->Contains(this))
        m_Flags |= kAllocatorOwnsBit;
}

Object::~Object()
{
    // Detaches the managed wrapper, so it does not keep a pointer to memory about to be freed.
    SetCachedScriptingObject(this, nullptr);
}

void Object::VirtualTypeTree(TypeTreeBuilder& transfer)
{
    transfer.BeginField("Base", ClassIDToString(GetClassIDVirtual()).c_str(), this, 0);
    transfer.EndField();
}

void Object::SetHideFlags(int flags)
{
    // Only the low four bits are kept, and the other fields of the word survive: flags of 0x12
    // store 2, which sits in the word as 0x10000.
    m_Flags = (m_Flags & ~(uint32_t)kHideFlagsMask) | (((uint32_t)flags & 0xF) << kHideFlagsShift);
}

void Object::SetIsPersistent(Object* object, bool persistent)
{
    if (persistent)
        object->m_Flags |= kPersistentBit;
    else
        object->m_Flags &= ~(uint32_t)kPersistentBit;
}

const std::string& Object::GetClassName() const
{
    return ClassIDToString(GetClassID());
}

void Object::CacheClassID()
{
    // Must run after construction, because a virtual call inside Object's constructor would answer
    // with Object's own identifier. Only 12 bits fit, so identifiers above 4095 would be cut.
    // Class 191 is stored as 0x0BF00000.
    uint32_t classID = (uint32_t)GetClassIDVirtual() & 0xFFF;
    m_Flags = (m_Flags & ~(uint32_t)kClassIDMask) | (classID << kClassIDShift);
}

Object* Object::Produce(int32_t classID, InstanceID instanceID, MemoryLabel memoryLabel,
                        ObjectCreationMode mode)
{
    const ClassInfo* info = FindClassInfo(classID);
    // Covers unknown classes and those registered without a produce function; abstract classes
    // declared by macro return null from theirs and stop at the next test.
    if (info == nullptr || info->produce == nullptr)
        return nullptr;
    Object* object = info->produce(memoryLabel, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        object->CacheClassID();
        // The default mode takes the lock here, while the no-lock mode expects the caller to hold
        // it.
        if (mode == kCreateObjectDefault)
        {
            Mutex::AutoLock lock(g_ObjectMapMutex);
            InsertIntoMap(object);
        }
        else if (mode == kCreateObjectDefaultNoLock)
            InsertIntoMap(object);
        // kCreateObjectFromNonMainThread: entered later by the main thread.
    }
    else if (mode == kCreateObjectDefaultNoLock)
    {
        // Does the work of AllocateInstanceID without locking, for a caller that already holds the
        // mutex. Identifiers go down in steps of two: -12, -14, -16.
        g_LowestInstanceID -= 2;
        object->m_InstanceID = g_LowestInstanceID;
        object->CacheClassID();
        InsertIntoMap(object);
    }
    else
        AllocateInstanceID(object);
    return object;
}

void Object::AllocateInstanceID(Object* object)
{
    Mutex::AutoLock lock(g_ObjectMapMutex);
    // The counter changes under the same lock as the map, so two threads cannot draw the same
    // identifier. Identifier and class are set before the insertion, so whoever finds the object
    // in the map sees both.
    g_LowestInstanceID -= 2;
    object->m_InstanceID = g_LowestInstanceID;
    object->CacheClassID();
    InsertIntoMap(object);
}

void Object::RegisterInstanceID(Object* object)
{
    // Neither assigns an identifier nor caches the class; both must be set already, as Produce
    // does for an object created with a given identifier.
    Mutex::AutoLock lock(g_ObjectMapMutex);
    RegisterInstanceIDNoLock(object);
}

void Object::RegisterInstanceIDNoLock(Object* object)
{
    InsertIntoMap(object);
}

void Object::SetInstanceIDAndClass(Object* object)
{
    object->CacheClassID();
    InsertIntoMap(object);
}

void Object::RemoveFromMapAndDestroy(Object* object)
{
    // Listeners run first, while the object is whole and can still be found by its identifier. The
    // delete functions hold g_ObjectMapMutex around this call, so listeners and the destructor run
    // under it.
    object->InvokeDestroyEventsAndClearList();
    // Only the object's own entry: a duplicate that never entered the map
    // must not remove the object registered under the same identifier.
    g_InstanceIDMap->Erase(object->m_InstanceID, object);
    g_RemovalStamp.fetch_add(1, std::memory_order_relaxed);
    object->m_InstanceID = 0;
    // Read before the destructor, because the label is kept in the object's own flags word and is
    // needed to free the memory.
    MemoryLabel label = GetMemoryLabel(object);
    object->~Object();
    FreeObjectMemory(object, label);
}

void Object::Delete(Object* object)
{
    if (object == nullptr)
        return;
    // Done while the identifier is still set, since destruction resets it to 0, and before the
    // lock is taken.
    if (object->IsPersistent() && g_PersistentHooks.detachObjectFromFile)
        g_PersistentHooks.detachObjectFromFile(object->m_InstanceID, 1);
    Mutex::AutoLock lock(g_ObjectMapMutex);
    RemoveFromMapAndDestroy(object);
}

void Object::DeleteKeepingFileIdentity(Object* object)
{
    if (object == nullptr)
        return;
    Mutex::AutoLock lock(g_ObjectMapMutex);
    RemoveFromMapAndDestroy(object);
}

void Object::DeleteByInstanceID(InstanceID instanceID)
{
    // Comes before the lookup, so unlike in Delete the hook also runs for an identifier whose
    // object is not loaded.
    if (g_PersistentHooks.detachObjectFromFile)
        g_PersistentHooks.detachObjectFromFile(instanceID, 0);
    Object* object = FindLoadedObject(instanceID);
    if (object == nullptr)
        return;
    Mutex::AutoLock lock(g_ObjectMapMutex);
    RemoveFromMapAndDestroy(object);
}

Object* Object::FindLoadedObject(InstanceID instanceID)
{
    if (instanceID == 0 || instanceID == kEmptyInstanceIDKey || instanceID == kDeletedInstanceIDKey)
        return nullptr;
    return g_InstanceIDMap->Find(instanceID);
}

uint32_t GetLoadedObjectRemovalStamp()
{
    // An unchanged value means no removal was counted in between. Relaxed order makes no promise
    // about other memory, so the stamp is no substitute for the lock.
    return g_RemovalStamp.load(std::memory_order_relaxed);
}

Object* Object::FindLoadedObjectLocked(InstanceID instanceID)
{
    Mutex::AutoLock lock(g_ObjectMapMutex);
    return FindLoadedObject(instanceID);
}

bool Object::CanProvideObject(InstanceID instanceID)
{
    // A loaded object answers at once; otherwise the hook is asked only whether it could load one,
    // and nothing is loaded here.
    if (FindLoadedObject(instanceID) != nullptr)
        return true;
    return g_PersistentHooks.canLoadObject != nullptr && g_PersistentHooks.canLoadObject(instanceID);
}

void Object::ClearLoadedInstanceIDs(InstanceID* instanceIDs, int count)
{
    // One lock covers the whole array, so the answers belong to a single state of the map. That is
    // why the unlocked lookup is used inside the loop.
    Mutex::AutoLock lock(g_ObjectMapMutex);
    for (int i = 0; i < count; i++)
    {
        if (FindLoadedObject(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
    }
}

namespace
{
// Appends pick(entry) for every loaded object derived from classID (when out
// is given) and returns how many there are.
template <class T, class Pick> int CollectLoadedObjectsOfType(int32_t classID, std::vector<T>* out, Pick pick)
{
    int count = 0;
    // Takes no lock; a caller off the main thread has to hold the map lock through LockObjectMap.
    g_InstanceIDMap->ForEach(
        [&](InstanceID id, Object* object)
        {
            if (!Object::IsDerivedFromClassID(object->GetClassID(), classID))
                return;
            count++;
            if (out)
                out->push_back(pick(id, object));
        });
    return count;
}
} // namespace

int Object::FindObjectsOfType(int32_t classID, std::vector<Object*>* out, bool sorted)
{
    // Remembers where the new results begin, so that sorting leaves the caller's earlier entries
    // alone. With three entries already in the list, sorting starts at index 3.
    size_t first = out ? out->size() : 0;
    int count = CollectLoadedObjectsOfType(classID, out, [](InstanceID, Object* object) { return object; });
    if (out && sorted)
        std::sort(out->begin() + (ptrdiff_t)first, out->end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return count;
}

int Object::FindInstanceIDsOfType(int32_t classID, std::vector<InstanceID>* out, bool sorted)
{
    size_t first = out ? out->size() : 0;
    int count = CollectLoadedObjectsOfType(classID, out, [](InstanceID id, Object*) { return id; });
    if (out && sorted)
        std::sort(out->begin() + (ptrdiff_t)first, out->end());
    return count;
}

void Object::LockObjectMap()
{
    g_ObjectMapMutex.Lock();
}

void Object::UnlockObjectMap()
{
    g_ObjectMapMutex.Unlock();
}

void ReserveBuiltinInstanceIDRange()
{
    Mutex::AutoLock lock(g_ObjectMapMutex);
    // Only ever moves the counter down, so no identifier is handed out twice. From -12 it goes to
    // -10000 and the next object gets -10002; a counter at -10400 stays.
    if (g_LowestInstanceID > kBuiltinInstanceIDRangeEnd)
        g_LowestInstanceID = kBuiltinInstanceIDRangeEnd;
}

bool GetDisableImmediateDestroy()
{
    return g_DisableImmediateDestroy;
}

void SetDisableImmediateDestroy(bool disable)
{
    g_DisableImmediateDestroy = disable;
}

Object* LoadPersistentObject(InstanceID instanceID)
{
    // Run-time objects have negative identifiers and no file behind them, so only positive ones
    // reach the loader.
    if (instanceID <= 0 || g_PersistentHooks.loadObject == nullptr)
        return nullptr;
    return g_PersistentHooks.loadObject(instanceID);
}

Object* InstanceIDToObject(InstanceID instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::FindLoadedObject(instanceID);
    return object != nullptr ? object : LoadPersistentObject(instanceID);
}

Object* InstanceIDToObjectThreadSafe(InstanceID instanceID)
{
    // Only the main thread may use the unlocked lookup and the normal load that follows it.
    if (CurrentThreadIsMainThread())
        return InstanceIDToObject(instanceID);
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::FindLoadedObjectLocked(instanceID);
    // The lock is already released here, so the read hook does not run under it. Negative
    // identifiers belong to run-time objects, which cannot be read from a file.
    if (object != nullptr || instanceID < 0 || g_PersistentHooks.readObjectForLoadingThread == nullptr)
        return object;
    return g_PersistentHooks.readObjectForLoadingThread(instanceID);
}

// ---------------------------------------------------------- managed wrapper

void Object::SetCachedScriptingObject(Object* object, void* wrapper)
{
    if (object->m_ScriptingObject != nullptr)
    {
        // Detach the current wrapper first, so a replaced wrapper never keeps
        // a pointer to this object nor leaks its handle.
        if (g_ScriptingHooks.setCachedPtr)
            g_ScriptingHooks.setCachedPtr(object->m_ScriptingObject, nullptr);
        if (g_ScriptingHooks.gcHandleFree && object->m_ScriptingGCHandle != 0)
            g_ScriptingHooks.gcHandleFree(object->m_ScriptingGCHandle);
        object->m_ScriptingObject = nullptr;
        object->m_ScriptingGCHandle = 0;
    }
    if (wrapper != nullptr)
    {
        // Without the hook the handle is 0, which the detaching code above takes as nothing to
        // free. The wrapper pointer is stored either way.
        object->m_ScriptingGCHandle =
            g_ScriptingHooks.gcHandleNew ? g_ScriptingHooks.gcHandleNew(wrapper) : 0;
        object->m_ScriptingObject = wrapper;
    }
}

namespace
{
Object* WrapperCachedPtr(void* wrapper)
{
    return g_ScriptingHooks.getCachedPtr ? g_ScriptingHooks.getCachedPtr(wrapper) : nullptr;
}
InstanceID WrapperInstanceID(void* wrapper)
{
    return g_ScriptingHooks.getInstanceID ? g_ScriptingHooks.getInstanceID(wrapper) : 0;
}
bool IsWrapperAlive(void* wrapper)
{
    if (wrapper == nullptr)
        return false;
    // A wrapper with a native pointer is settled without a lookup.
    if (WrapperCachedPtr(wrapper) != nullptr)
        return true;
    // A wrapper without a native pointer still counts as alive if its identifier leads to an
    // object, and this call may load that object from its file. Script behaviours are excepted:
    // they count only through the native pointer.
    Object* object = InstanceIDToObject(WrapperInstanceID(wrapper));
    return object != nullptr && object->GetClassID() != kClassIDScriptBehaviour;
}
} // namespace

bool CompareBaseObjects(void* a, void* b)
{
    // Comparing with null asks whether a is null or its object is gone.
    if (b == nullptr)
        return a == nullptr || !IsWrapperAlive(a);
    bool aliveA = IsWrapperAlive(a);
    bool aliveB = IsWrapperAlive(b);
    // Two dead references are equal whatever they once named, and a dead one never equals a live
    // one. A null a with a live b ends here as unequal.
    if (!aliveA || !aliveB)
        return !aliveA && !aliveB;
    // Live wrappers are compared by identifier, not by address, so two wrappers of the same object
    // are equal.
    return WrapperInstanceID(a) == WrapperInstanceID(b);
}
