// The internal calls of VelmoEngine.Animator and VelmoEngine.AnimationInfo.
// Parameter writes by name hash the name and write; a failed write changes
// nothing and reaches the script neither as an exception nor as a log line.
#include "Runtime/Animation/Animator.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <string>

namespace
{
::Animator& AnimatorOf(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<::Animator>(self);
}

int32_t HashOf(ScriptingStringPtr name)
{
    if (name == nullptr)
        return 0;
    const std::string text = ScriptingStringToUtf8(name);
    return ::Animator::StringToHash(text.c_str());
}
} // namespace

int32_t Animator_CUSTOM_StringToHash(ScriptingStringPtr name)
{
    return HashOf(name);
}

ScriptingObjectPtr Animator_CUSTOM_get_runtimeAnimatorController(ScriptingObjectPtr self)
{
    RuntimeAnimatorController* controller = AnimatorOf(self).GetRuntimeAnimatorController();
    return controller != nullptr ? GetOrCreateScriptingWrapper(controller) : nullptr;
}

void Animator_CUSTOM_SetBoolString(ScriptingObjectPtr self, ScriptingStringPtr name, bool value)
{
    AnimatorOf(self).SetBool(HashOf(name), value);
}

void Animator_CUSTOM_SetIntegerString(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t value)
{
    AnimatorOf(self).SetInteger(HashOf(name), value);
}

void Animator_CUSTOM_SetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    AnimatorOf(self).SetTrigger(HashOf(name));
}

void Animator_CUSTOM_ResetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    AnimatorOf(self).ResetTrigger(HashOf(name));
}

ScriptingObjectPtr AnimationInfo_CUSTOM_ClipInstanceToScriptingObject(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    AnimationClip* clip = PPtr<AnimationClip>::FromInstanceID(instanceID).Dereference();
    return clip != nullptr ? GetOrCreateScriptingWrapper(clip) : nullptr;
}

VELMO_INTERNAL_CALL_REGISTRATION(Animator_StringToHash, Animator_CUSTOM_StringToHash)
VELMO_INTERNAL_CALL_REGISTRATION(Animator_get_runtimeAnimatorController,
                                 Animator_CUSTOM_get_runtimeAnimatorController)
VELMO_INTERNAL_CALL_REGISTRATION(Animator_SetBoolString, Animator_CUSTOM_SetBoolString)
VELMO_INTERNAL_CALL_REGISTRATION(Animator_SetIntegerString, Animator_CUSTOM_SetIntegerString)
VELMO_INTERNAL_CALL_REGISTRATION(Animator_SetTriggerString, Animator_CUSTOM_SetTriggerString)
VELMO_INTERNAL_CALL_REGISTRATION(Animator_ResetTriggerString, Animator_CUSTOM_ResetTriggerString)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationInfo_ClipInstanceToScriptingObject,
                                 AnimationInfo_CUSTOM_ClipInstanceToScriptingObject)
