// The internal calls of VelmoEngine.AssetBundle, its creation request and
// VelmoEngine.WWW.assetBundle.
#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/Downloads/WWW.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Finds the address of a pointer-sized field inside a managed object: the field is looked up by
// name in the object's own class, and its byte offset is added to the object's address. The result
// points at the slot, not at what the slot holds, so callers have to test both the returned
// pointer and the value behind it. T is taken on trust from the caller; nothing compares it with
// the field's type.
template <class T> T** PointerField(ScriptingObjectPtr self, const char* name)
{
    if (self == nullptr)
        return nullptr;
    ScriptingFieldPtr field = ScriptingClassGetFieldByName(ScriptingObjectGetClass(self), name);
    if (field == nullptr)
        return nullptr;
    // The cast to char* makes the offset count bytes: with an object at 0x1000 and a field offset
    // of 16, the slot is at 0x1010.
    return reinterpret_cast<T**>(reinterpret_cast<char*>(self) + ScriptingFieldGetOffset(field));
}

ScriptingObjectPtr AssetBundle_CUSTOM_get_mainAsset(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(GetNativeObjectFromWrapper<AssetBundle>(self)->GetMainAsset());
}

ScriptingObjectPtr AssetBundle_CUSTOM_Load(ScriptingObjectPtr self, ScriptingStringPtr name,
                                           ScriptingObjectPtr type)
{
    // The bundle is unwrapped before the type is tested, so a bad `self` is reported ahead of a
    // null type.
    AssetBundle* bundle = GetNativeObjectFromWrapper<AssetBundle>(self);
    if (type == nullptr)
        RaiseNullReferenceException("(null)");
    // Starts as null, so the script gets null if LoadAsset stores nothing through the out pointer.
    ScriptingObjectPtr wrapper = nullptr;
    bundle->LoadAsset(ScriptingStringToUtf8(name), ScriptingClassFromSystemType(type), &wrapper);
    return wrapper;
}

void AssetBundle_CUSTOM_Unload(ScriptingObjectPtr self, int32_t unloadAllLoadedObjects)
{
    // The script's bool arrives as an int32_t; any nonzero value counts as true.
    UnloadAssetBundle(*GetNativeObjectFromWrapper<AssetBundle>(self), unloadAllLoadedObjects != 0);
}

// Shared by the creation request's calls. A null object, a missing m_Ptr field and an empty slot
// all end in the same exception. The raise must not return, because the next statement
// dereferences the slot. The downcast is unchecked and holds only for wrappers whose operation
// really is an AssetBundleCreateOperation.
AssetBundleCreateOperation* CreateOperation(ScriptingObjectPtr self)
{
    AsyncOperation** field = PointerField<AsyncOperation>(self, "m_Ptr");
    if (field == nullptr || *field == nullptr)
        RaiseNullReferenceException("GetRef");
    return static_cast<AssetBundleCreateOperation*>(*field);
}

ScriptingObjectPtr AssetBundleCreateRequest_CUSTOM_get_assetBundle(ScriptingObjectPtr self)
{
    // The operation keeps the bundle as an instance ID, not as a pointer, so the wrapper is looked
    // up afresh on each call.
    return ScriptingWrapperForInstanceID(CreateOperation(self)->m_AssetBundle);
}

void AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks(ScriptingObjectPtr self)
{
    CreateOperation(self)->m_CheckCompatibility = false;
}

ScriptingObjectPtr WWW_CUSTOM_get_assetBundle(ScriptingObjectPtr self)
{
    WWW** field = PointerField<WWW>(self, "m_NativeDownload");
    // A null object, a missing field and a cleared slot all give the script the same "already been
    // disposed" message.
    if (field == nullptr || *field == nullptr)
        RaiseNullReferenceException("%s", "WWW class has already been disposed.");
    return GetOrCreateScriptingWrapper(GetAssetBundleFromWWW(**field));
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(AssetBundle_get_mainAsset, AssetBundle_CUSTOM_get_mainAsset)
VELMO_INTERNAL_CALL_REGISTRATION(AssetBundle_Load, AssetBundle_CUSTOM_Load)
VELMO_INTERNAL_CALL_REGISTRATION(AssetBundle_Unload, AssetBundle_CUSTOM_Unload)
VELMO_INTERNAL_CALL_REGISTRATION(AssetBundleCreateRequest_get_assetBundle,
                                 AssetBundleCreateRequest_CUSTOM_get_assetBundle)
VELMO_INTERNAL_CALL_REGISTRATION(AssetBundleCreateRequest_DisableCompatibilityChecks,
                                 AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks)
VELMO_INTERNAL_CALL_REGISTRATION(WWW_get_assetBundle, WWW_CUSTOM_get_assetBundle)
