// The internal calls of VelmoEngine.Behaviour and VelmoEngine.ScriptableObject.
#include "Runtime/Player/Behaviour.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptObjectLifetime.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
bool Behaviour_CUSTOM_get_enabled(ScriptingObjectPtr self)
{
    return GetNativeObjectFromWrapper<Behaviour>(self)->GetEnabled();
}

void Behaviour_CUSTOM_set_enabled(ScriptingObjectPtr self, int32_t value)
{
    // The managed bool arrives as an int32_t and is turned into a C++ bool by the shared helper
    // before it reaches the behaviour.
    GetNativeObjectFromWrapper<Behaviour>(self)->SetEnabled(ScriptingBoolToBool(value));
}

// Answers from whether the behaviour is currently added to its manager, not from the enabled flag
// that get_enabled reads. The two can therefore differ.
bool Behaviour_CUSTOM_get_isActiveAndEnabled(ScriptingObjectPtr self)
{
    return GetNativeObjectFromWrapper<Behaviour>(self)->IsAddedToManager();
}

// Passes the managed object on as it is, without unwrapping it: the native object is made from the
// managed one here, so there is no native side to ask for yet.
void ScriptableObject_CUSTOM_Internal_CreateScriptableObject(ScriptingObjectPtr self)
{
    CreateScriptableObjectFromManaged(self);
}

ScriptingObjectPtr ScriptableObject_CUSTOM_CreateInstance(ScriptingStringPtr className)
{
    // The converted name is a temporary that lives until the end of this full expression, so its
    // character pointer is good for the duration of the call but must not be kept by the callee.
    return CreateScriptableObjectByName(ScriptingStringToUtf8(className).c_str());
}

// Counterpart of CreateInstance that takes a managed type object instead of a class name, so no
// string conversion or lookup by name is done here.
ScriptingObjectPtr ScriptableObject_CUSTOM_CreateInstanceFromType(ScriptingObjectPtr type)
{
    return CreateScriptableObjectFromType(type);
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(Behaviour_get_enabled, Behaviour_CUSTOM_get_enabled)
VELMO_INTERNAL_CALL_REGISTRATION(Behaviour_set_enabled, Behaviour_CUSTOM_set_enabled)
VELMO_INTERNAL_CALL_REGISTRATION(Behaviour_get_isActiveAndEnabled, Behaviour_CUSTOM_get_isActiveAndEnabled)
VELMO_INTERNAL_CALL_REGISTRATION(ScriptableObject_Internal_CreateScriptableObject,
                                 ScriptableObject_CUSTOM_Internal_CreateScriptableObject)
VELMO_INTERNAL_CALL_REGISTRATION(ScriptableObject_CreateInstance, ScriptableObject_CUSTOM_CreateInstance)
VELMO_INTERNAL_CALL_REGISTRATION(ScriptableObject_CreateInstanceFromType,
                                 ScriptableObject_CUSTOM_CreateInstanceFromType)
