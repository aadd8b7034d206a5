// The internal calls of VelmoEngine.Object.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/LoadedLevel.h"
#include "Runtime/Objects/ObjectCloning.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptObjectLifetime.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// A destroyed object's wrapper counts as null.
bool Object_CUSTOM_CompareBaseObjectsInternal(ScriptingObjectPtr lhs, ScriptingObjectPtr rhs)
{
    // Both wrappers go in as they are, without being unwrapped here, because null and destroyed
    // objects are legal operands and have to reach the comparison instead of raising.
    return ScriptingObjectsEqual(lhs, rhs);
}

// A destroyed object raises NullReferenceException while it is unwrapped, so no name is read and
// no string is made for it.
ScriptingStringPtr Object_CUSTOM_get_name(ScriptingObjectPtr self)
{
    return ScriptingStringNew(GetNativeObjectFromWrapper<Object>(self)->GetName());
}

void Object_CUSTOM_set_name(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    // The object is unwrapped before the string is converted, so a destroyed object raises before
    // any text is handled.
    Object* object = GetNativeObjectFromWrapper<Object>(self);
    // No local variable holds the converted string, so the pointer from c_str() must not be relied
    // on after this statement.
    object->SetName(ScriptingStringToUtf8(value).c_str());
}

void Object_CUSTOM_set_hideFlags(ScriptingObjectPtr self, int32_t value)
{
    // The value goes on as the plain integer the script passed; no bit is checked or masked here.
    GetNativeObjectFromWrapper<Object>(self)->SetHideFlags(value);
}

// Null and destroyed objects do nothing; the destruction itself happens at
// a later delayed-call pass.
void Object_CUSTOM_Destroy(ScriptingObjectPtr obj, float t)
{
    // An instance ID is handed over, not a native pointer, so the delayed destruction does not
    // depend on a pointer that could be stale by then. Null becomes ID 0.
    DestroyObjectFromScripting(obj != nullptr ? ScriptingObjectGetInstanceID(obj) : 0, t);
}

void Object_CUSTOM_DestroyImmediate(ScriptingObjectPtr obj, int32_t /*allowDestroyingAssets*/)
{
    // The Try form gives null for a null or destroyed wrapper where the other unwrap raises, so
    // destroying something twice from a script is no error at this point.
    DestroyObjectImmediateFromScripting(TryGetNativeObjectFromWrapper<Object>(obj));
}

ScriptingArrayPtr Object_CUSTOM_FindObjectsOfType(ScriptingObjectPtr type)
{
    // The type stays a script object and is not unwrapped. This call and the next share one search
    // and differ only in the flag that decides whether assets are included.
    return FindAllObjectsOfType(type, kFindSceneObjectsOnly);
}

ScriptingArrayPtr Object_CUSTOM_FindObjectsOfTypeIncludingAssets(ScriptingObjectPtr type)
{
    return FindAllObjectsOfType(type, kFindObjectsIncludingAssets);
}

// A destroyed original raises NullReferenceException (a null one was refused
// by the managed side).
ScriptingObjectPtr Object_CUSTOM_Internal_CloneSingle(ScriptingObjectPtr data)
{
    // The clone is a new native object, so it needs a wrapper of its own before a script can hold
    // it; the original's wrapper is never returned.
    return GetOrCreateScriptingWrapper(CloneObject(GetNativeObjectFromWrapper<Object>(data)));
}

ScriptingObjectPtr Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObjectPtr data,
                                                                          const Vector3f* position,
                                                                          const Quaternionf* rotation)
{
    // Unwrapping comes first, so a destroyed original raises before the position and rotation are
    // read.
    Object* original = GetNativeObjectFromWrapper<Object>(data);
    // Both structs arrive by address and are read without a null check, so the managed declaration
    // must pass them by reference.
    return GetOrCreateScriptingWrapper(InstantiateObject(original, *position, *rotation));
}

// Null or a destroyed object does nothing.
void Object_CUSTOM_DontDestroyOnLoad(ScriptingObjectPtr target)
{
    if (Object* object = TryGetNativeObjectFromWrapper<Object>(target))
        AddDontDestroyOnLoad(object);
}

// Never throws: "null" for a null or destroyed object.
ScriptingStringPtr Object_CUSTOM_ToString(ScriptingObjectPtr self)
{
    // The Try form lets null through to ObjectToString, which supplies the text for it. With the
    // raising form, printing a destroyed object would throw.
    return ScriptingStringNew(ObjectToString(TryGetNativeObjectFromWrapper<Object>(self)).c_str());
}
} // namespace

// Each entry ties the name of an internal call to its handler above. A handler's parameters and
// return type have to agree with the managed declaration, so change both together.
VELMO_INTERNAL_CALL_REGISTRATION(Object_CompareBaseObjectsInternal, Object_CUSTOM_CompareBaseObjectsInternal)
VELMO_INTERNAL_CALL_REGISTRATION(Object_get_name, Object_CUSTOM_get_name)
VELMO_INTERNAL_CALL_REGISTRATION(Object_set_name, Object_CUSTOM_set_name)
VELMO_INTERNAL_CALL_REGISTRATION(Object_set_hideFlags, Object_CUSTOM_set_hideFlags)
VELMO_INTERNAL_CALL_REGISTRATION(Object_Destroy, Object_CUSTOM_Destroy)
VELMO_INTERNAL_CALL_REGISTRATION(Object_DestroyImmediate, Object_CUSTOM_DestroyImmediate)
VELMO_INTERNAL_CALL_REGISTRATION(Object_FindObjectsOfType, Object_CUSTOM_FindObjectsOfType)
VELMO_INTERNAL_CALL_REGISTRATION(Object_FindObjectsOfTypeIncludingAssets,
                                 Object_CUSTOM_FindObjectsOfTypeIncludingAssets)
VELMO_INTERNAL_CALL_REGISTRATION(Object_ToString, Object_CUSTOM_ToString)
VELMO_INTERNAL_CALL_REGISTRATION(Object_DontDestroyOnLoad, Object_CUSTOM_DontDestroyOnLoad)
VELMO_INTERNAL_CALL_REGISTRATION(Object_Internal_CloneSingle, Object_CUSTOM_Internal_CloneSingle)
VELMO_INTERNAL_CALL_REGISTRATION(Object_INTERNAL_CALL_Internal_InstantiateSingle,
                                 Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle)
