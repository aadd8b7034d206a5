#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ObjectSeams.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <sched.h>
#include <time.h>

#include <atomic>

namespace
{
// The object-map lock for the scope.
struct ObjectMapLock
{
    ObjectMapLock() { Object::LockObjectMap(); }
    ~ObjectMapLock() { Object::UnlockObjectMap(); }
    ObjectMapLock(const ObjectMapLock&) = delete;
    ObjectMapLock& operator=(const ObjectMapLock&) = delete;
};

// An object's link to its wrapper is set only by BindScriptingWrapper and
// cleared only by UnbindScriptingWrapperLocked or the object's end. The
// binding and unbinding hold the object-map lock and, while they write the
// link, this flag too. The main thread, which asks for wrappers at nearly
// every internal call, reads the link under the flag alone: one atomic
// exchange instead of a mutex. When the flag is taken it waits on the map
// lock instead, as every other thread does, so only a writer ever spins (for
// the few instructions of a main-thread read).
std::atomic<bool> g_WrapperLinkBusy{false};

bool TryTakeWrapperLink()
{
    return !g_WrapperLinkBusy.exchange(true, std::memory_order_acquire);
}

void GiveBackWrapperLink()
{
    g_WrapperLinkBusy.store(false, std::memory_order_release);
}

// A writer's wait for a main-thread read to end. It sleeps after a few
// yields: a reader stopped by the collector is only let go once every thread,
// this one included, has answered the collector's signal, which a thread
// under ThreadSanitizer does only in a call the sanitizer knows.
[[gnu::noinline, gnu::cold]] void TakeWrapperLinkSlowly()
{
    for (int tries = 0; !TryTakeWrapperLink(); tries++)
    {
        if (tries < 16)
            sched_yield();
        else
        {
            const timespec pause = {0, 20000};
            nanosleep(&pause, nullptr);
        }
    }
}

// For the writers, which hold the object-map lock.
struct WrapperLinkWrite
{
    WrapperLinkWrite()
    {
        if (!TryTakeWrapperLink())
            TakeWrapperLinkSlowly();
    }
    ~WrapperLinkWrite() { GiveBackWrapperLink(); }
    WrapperLinkWrite(const WrapperLinkWrite&) = delete;
    WrapperLinkWrite& operator=(const WrapperLinkWrite&) = delete;
};

ScriptingObjectPtr CachedWrapperLocked(Object* object)
{
    if (CurrentThreadIsMainThread() && TryTakeWrapperLink())
    {
        ScriptingObjectPtr wrapper = static_cast<ScriptingObjectPtr>(object->GetCachedScriptingObject());
        GiveBackWrapperLink();
        return wrapper;
    }
    // Other threads keep the map lock: it also holds off a batch of
    // deletions under way on the main thread.
    ObjectMapLock lock;
    return static_cast<ScriptingObjectPtr>(object->GetCachedScriptingObject());
}

uint32_t HookGCHandleNew(void* wrapper)
{
    return ScriptingGCHandleNew(static_cast<ScriptingObjectPtr>(wrapper));
}
void HookGCHandleFree(uint32_t handle)
{
    ScriptingGCHandleFree(handle);
}
Object* HookGetCachedPtr(void* wrapper)
{
    return static_cast<Object*>(ScriptingObjectGetCachedPtr(static_cast<ScriptingObjectPtr>(wrapper)));
}
void HookSetCachedPtr(void* wrapper, Object* object)
{
    ScriptingObjectSetCachedPtr(static_cast<ScriptingObjectPtr>(wrapper), object);
}
InstanceID HookGetInstanceID(void* wrapper)
{
    return ScriptingObjectGetInstanceID(static_cast<ScriptingObjectPtr>(wrapper));
}
} // namespace

void InstallScriptingWrapperHooks()
{
    ObjectScriptingHooks hooks;
    hooks.gcHandleNew = &HookGCHandleNew;
    hooks.gcHandleFree = &HookGCHandleFree;
    hooks.getCachedPtr = &HookGetCachedPtr;
    hooks.setCachedPtr = &HookSetCachedPtr;
    hooks.getInstanceID = &HookGetInstanceID;
    SetObjectScriptingHooks(hooks);
}

ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // Read under a lock: a wrapper may be bound on the loading thread at the
    // same time.
    if (ScriptingObjectPtr existing = CachedWrapperLocked(object))
        return existing;
    if (object->GetClassID() == kClassIDScriptBehaviour)
        return nullptr;
    ScriptingObjectPtr wrapper = InstantiateScriptingWrapperForClassID(object->GetClassID());
    if (wrapper == nullptr)
        return nullptr;
    return BindScriptingWrapper(wrapper, object);
}

ScriptingObjectPtr BindScriptingWrapper(ScriptingObjectPtr wrapper, Object* object)
{
    if (wrapper == nullptr || object == nullptr)
        return nullptr;
    ObjectMapLock lock;
    if (void* existing = object->GetCachedScriptingObject())
        return static_cast<ScriptingObjectPtr>(existing);
    ScriptingObjectSetCachedPtr(wrapper, object);
    ScriptingObjectSetInstanceID(wrapper, object->GetInstanceID());
    WrapperLinkWrite link;
    Object::SetCachedScriptingObject(object, wrapper);
    return wrapper;
}

void UnbindScriptingWrapperLocked(Object* object)
{
    if (object->GetCachedScriptingObject() == nullptr)
        return;
    WrapperLinkWrite link;
    Object::SetCachedScriptingObject(object, nullptr);
}

ScriptingObjectPtr ScriptingWrapperForInstanceID(InstanceID instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetOrCreateScriptingWrapper(InstanceIDToObject(instanceID));
}

ScriptingObjectPtr GetOrCreateTrackedReferenceWrapper(TrackedReferenceBase* record, ScriptingClassPtr klass)
{
    if (record == nullptr)
        return nullptr;
    if (record->wrapperHandle != 0)
    {
        if (ScriptingObjectPtr target = ScriptingGCHandleGetTarget(record->wrapperHandle))
            return target;
        ScriptingGCHandleFree(record->wrapperHandle);
        record->wrapperHandle = 0;
    }
    ScriptingFieldPtr pointerField = ScriptingClassGetFieldByName(klass, "m_Ptr");
    if (pointerField == nullptr)
        return nullptr; // not a tracked-reference class
    ScriptingObjectPtr wrapper = ScriptingObjectNew(klass);
    if (wrapper == nullptr)
        return nullptr;
    record->wrapperHandle = ScriptingGCHandleNew(wrapper);
    *reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + ScriptingFieldGetOffset(pointerField)) =
        record;
    return wrapper;
}

void ReleaseTrackedReferenceWrapper(TrackedReferenceBase* record)
{
    if (record == nullptr || record->wrapperHandle == 0)
        return;
    if (ScriptingObjectPtr target = ScriptingGCHandleGetTarget(record->wrapperHandle))
    {
        if (ScriptingFieldPtr pointerField =
                ScriptingClassGetFieldByName(ScriptingObjectGetClass(target), "m_Ptr"))
            *reinterpret_cast<void**>(reinterpret_cast<char*>(target) +
                                      ScriptingFieldGetOffset(pointerField)) = nullptr;
    }
    ScriptingGCHandleFree(record->wrapperHandle);
    record->wrapperHandle = 0;
}

bool IsScriptingObjectAlive(ScriptingObjectPtr wrapper)
{
    // A wrapper is alive exactly when it is not equal to null.
    return wrapper != nullptr && !CompareBaseObjects(wrapper, nullptr);
}

bool ScriptingObjectsEqual(ScriptingObjectPtr lhs, ScriptingObjectPtr rhs)
{
    return CompareBaseObjects(lhs, rhs);
}
