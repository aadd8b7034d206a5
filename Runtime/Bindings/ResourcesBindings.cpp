// The internal calls of VelmoEngine.Resources and VelmoEngine.Profiler.
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ResourceManager.h"
#include "Runtime/Scripting/ComponentLookup.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptObjectLifetime.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <string>

namespace
{
// The wrapper when its class is the requested one or derives from it.
ScriptingObjectPtr WrapperIfOfClass(Object* object, ScriptingClassPtr klass)
{
    // Goes through the wrapper because the test is made on the script class, which may be more
    // exact than the engine type. The wrapper may be created here even if the test then fails.
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
    if (wrapper == nullptr || !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
        return nullptr;
    return wrapper;
}

// Walks the assets filed under the path and returns the first one that fits the type, either
// itself or, for a game object, through one of its components. Several assets can share a path, so
// one that does not fit is passed over and the search goes on.
ScriptingObjectPtr Resources_CUSTOM_Load(ScriptingStringPtr path, ScriptingObjectPtr systemTypeInstance)
{
    // Checked before anything else, since the class taken from this type drives the whole search.
    if (systemTypeInstance == nullptr)
        RaiseNullReferenceException("(null)");
    ScriptingClassPtr klass = ScriptingClassFromSystemType(systemTypeInstance);
    ResourceManager* resources = GetResourceManagerPointer();
    if (resources == nullptr)
        return nullptr;
    // The range is copied: loading an asset may run code that touches the
    // index.
    const ResourceManager::Range range = resources->GetPathRange(ScriptingStringToUtf8(path));
    // The loop's references point into this copy, so they stay valid even if the index changes
    // during a load.
    const ResourceManager::Container entries(range.first, range.second);
    for (const ResourceManager::Entry& entry : entries)
    {
        // An entry whose object cannot be resolved is skipped and does not end the search.
        Object* object = entry.second.Dereference();
        if (object == nullptr)
            continue;
        // Done before the wrapper is made or returned, so the script does not receive the asset
        // ahead of this step.
        resources->PreloadDependencies(object->GetInstanceID());
        ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
        if (wrapper == nullptr)
            continue;
        if (ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
            return wrapper;
        // Lets a script ask for a component type by the path of a prefab: the game object's own
        // class fails the test above, so its components are searched for the class instead.
        if (Velmo::GameObject* gameObject = ObjectCast<Velmo::GameObject>(object))
        {
            if (ScriptingObjectPtr component = GetComponentByClass(*gameObject, klass))
                return component;
        }
    }
    return nullptr;
}

ScriptingArrayPtr Resources_CUSTOM_FindObjectsOfTypeAll(ScriptingObjectPtr type)
{
    return FindAllObjectsOfType(type, kFindAllObjects);
}

ScriptingObjectPtr Resources_CUSTOM_GetBuiltinResource(ScriptingObjectPtr type, ScriptingStringPtr path)
{
    if (type == nullptr)
        RaiseNullReferenceException("(null)");
    const std::string name = ScriptingStringToUtf8(path);
    // The type is checked first and the name second, so a call with both missing reports the null
    // type.
    if (name.empty())
        RaiseArgumentException("Invalid path");
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    Object* object = GetBuiltinResourceOfType(ScriptingClassToClassID(klass), name);
    // The lookup works by class ID, so the result is checked again against the exact script class.
    // A builtin object of another class gives null, not an exception.
    return object != nullptr ? WrapperIfOfClass(object, klass) : nullptr;
}

void Resources_CUSTOM_UnloadAsset(ScriptingObjectPtr assetToUnload)
{
    UnloadAssetImmediately(TryGetNativeObjectFromWrapper<Object>(assetToUnload));
}

// Prefers the class cached in the core types and looks it up by name only when the table or its
// entry is missing.
ScriptingClassPtr ManagedAsyncOperationClass()
{
    if (const CoreManagedTypes* common = GetCoreManagedTypes())
    {
        if (common->asyncOperation != nullptr)
            return common->asyncOperation;
    }
    return ScriptingClassFromName("VelmoEngine.dll", "VelmoEngine", "AsyncOperation");
}

// Starts the operation and hands it to the script inside a managed AsyncOperation, whose m_Ptr
// field holds the native pointer.
ScriptingObjectPtr Resources_CUSTOM_UnloadUnusedAssets()
{
    UnloadUnusedAssetsOperation* operation = MakeUnloadUnusedAssetsOperation();
    // Made without its constructor: the wrapper only carries the handle,
    // which takes over the creator's reference.
    ScriptingObjectPtr managed = ScriptingObjectNew(ManagedAsyncOperationClass());
    // A failed allocation and a missing field both end up as a null field, so one test below
    // covers the two cases.
    ScriptingFieldPtr field = managed != nullptr
                                  ? ScriptingClassGetFieldByName(ScriptingObjectGetClass(managed), "m_Ptr")
                                  : nullptr;
    if (field == nullptr)
    {
        // The collection still runs under the preload manager's reference.
        operation->Release();
        return nullptr;
    }
    *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(managed) + ScriptingFieldGetOffset(field)) =
        operation;
    // No Release on this path: the reference now belongs to the managed object, and dropping it
    // here would leave that object with a pointer it does not own.
    return managed;
}

int32_t Profiler_CUSTOM_GetRuntimeMemorySize(ScriptingObjectPtr)
{
    return 0;
}

uint32_t Profiler_CUSTOM_GetScriptHeapSize()
{
    return 0;
}

uint32_t Profiler_CUSTOM_GetTotalAllocatedMemory()
{
    // The total is cut to 32 bits, so it wraps at 4294967296.
    return (uint32_t)GetAllocationRouter().GetTotalAllocatedMemory();
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(Resources_Load, Resources_CUSTOM_Load)
VELMO_INTERNAL_CALL_REGISTRATION(Resources_FindObjectsOfTypeAll, Resources_CUSTOM_FindObjectsOfTypeAll)
VELMO_INTERNAL_CALL_REGISTRATION(Resources_GetBuiltinResource, Resources_CUSTOM_GetBuiltinResource)
VELMO_INTERNAL_CALL_REGISTRATION(Resources_UnloadAsset, Resources_CUSTOM_UnloadAsset)
VELMO_INTERNAL_CALL_REGISTRATION(Resources_UnloadUnusedAssets, Resources_CUSTOM_UnloadUnusedAssets)
VELMO_INTERNAL_CALL_REGISTRATION(Profiler_GetRuntimeMemorySize, Profiler_CUSTOM_GetRuntimeMemorySize)
VELMO_INTERNAL_CALL_REGISTRATION(Profiler_GetScriptHeapSize, Profiler_CUSTOM_GetScriptHeapSize)
VELMO_INTERNAL_CALL_REGISTRATION(Profiler_GetTotalAllocatedMemory, Profiler_CUSTOM_GetTotalAllocatedMemory)
