// The internal calls of VelmoEngine.Animator and VelmoEngine.AnimationInfo.
// Parameter writes by name hash the name and write; a failed write changes
// nothing and reaches the script neither as an exception nor as a log line.
// IK goals go into the pose the humanoid's next IK pass solves.
#include "Runtime/Animation/Animator.h"
#include "Runtime/Kinetra/ClipConstant.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cmath>
#include <string>

namespace
{
::Animator& AnimatorOf(ScriptingObjectPtr self)
{
    // Dereferenced at once, so the unwrap must not hand back null.
    return *GetNativeObjectFromWrapper<::Animator>(self);
}

// Shared by StringToHash and the calls that write by name, so an ID a script computes beforehand
// equals the one used for the same name here.
int32_t HashOf(ScriptingStringPtr name)
{
    // A null name is not converted; it yields 0, and the callers then pass 0 on as the parameter
    // ID.
    if (name == nullptr)
        return 0;
    const std::string text = ScriptingStringToUtf8(name);
    return ::Animator::StringToHash(text.c_str());
}
// The goal of the pose the IK pass solves; null when the Animator has none
// (not a humanoid, or not evaluated yet).
kinetra::HumanGoal* IKGoalOf(ScriptingObjectPtr self, int32_t goal)
{
    ::Animator& animator = AnimatorOf(self);
    // Checked before the pose is fetched, so a wrong goal raises even on an Animator without a
    // pose. It also guards the index into m_GoalArray below.
    if (goal < 0 || goal > 3)
        RaiseArgumentException("%d is not an AvatarIKGoal (0 to 3: LeftFoot, RightFoot, LeftHand, RightHand)",
                               goal);
    kinetra::HumanPose* pose = animator.GetIKHumanPose();
    // The pointer leads into the Animator's own pose, so callers write through it at once and do
    // not keep it.
    return pose != nullptr ? &pose->m_GoalArray[goal] : nullptr;
}
} // namespace

// This function and those below are outside the unnamed namespace, so their names must be unique
// across the program.
int32_t Animator_CUSTOM_StringToHash(ScriptingStringPtr name)
{
    return HashOf(name);
}

// An Animator without a controller gives a null script reference.
ScriptingObjectPtr Animator_CUSTOM_get_runtimeAnimatorController(ScriptingObjectPtr self)
{
    RuntimeAnimatorController* controller = AnimatorOf(self).GetRuntimeAnimatorController();
    return controller != nullptr ? GetOrCreateScriptingWrapper(controller) : nullptr;
}

// Hashes the name on every call; a null name writes to ID 0.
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

// Takes the same name hash as SetTriggerString, so the two address the same parameter.
void Animator_CUSTOM_ResetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    AnimatorOf(self).ResetTrigger(HashOf(name));
}

// A goal that is not finite would carry NaN into every bone of the limb.
void Animator_CUSTOM_INTERNAL_CALL_SetIKPosition(ScriptingObjectPtr self, int32_t goal,
                                                 const Vector3f* position)
{
    // Fetching the goal first reports a bad goal index before a bad position. The position itself
    // must not be null, as it is read without a test.
    kinetra::HumanGoal* target = IKGoalOf(self, goal);
    if (!std::isfinite(position->x) || !std::isfinite(position->y) || !std::isfinite(position->z))
        RaiseArgumentException("The IK goal position (%g, %g, %g) is not finite", double(position->x),
                               double(position->y), double(position->z));
    // Without a pose the write is dropped silently, but the checks above have still run, so bad
    // arguments raise on any Animator. Only the translation is set, with 0 as its fourth
    // component; the weight keeps its value.
    if (target != nullptr)
        target->m_X.t = {position->x, position->y, position->z, 0};
}

void Animator_CUSTOM_SetIKPositionWeight(ScriptingObjectPtr self, int32_t goal, float value)
{
    kinetra::HumanGoal* target = IKGoalOf(self, goal);
    // Only NaN is refused. Other values, 1.5 or -1 included, are stored as given.
    if (std::isnan(value))
        RaiseArgumentException("The IK goal weight is not a number");
    if (target != nullptr)
        target->m_WeightT = value;
}

// Turns the clip ID held by an AnimationInfo into a script object. Zero means no clip and skips
// the lookup; an ID that resolves to no clip also gives null.
ScriptingObjectPtr AnimationInfo_CUSTOM_ClipInstanceToScriptingObject(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    AnimationClip* clip = PPtr<AnimationClip>::FromInstanceID(instanceID).Dereference();
    return clip != nullptr ? GetOrCreateScriptingWrapper(clip) : nullptr;
}

// The string variants are registered under names of their own, so each must match the script-side
// declaration exactly.
VELMO_INTERNAL_CALL_REGISTRATION(Animator_StringToHash, Animator_CUSTOM_StringToHash)
VELMO_INTERNAL_CALL_REGISTRATION(Animator_get_runtimeAnimatorController,
                                 Animator_CUSTOM_get_runtimeAnimatorController)
VELMO_INTERNAL_CALL_REGISTRATION(Animator_SetBoolString, Animator_CUSTOM_SetBoolString)
VELMO_INTERNAL_CALL_REGISTRATION(Animator_SetIntegerString, Animator_CUSTOM_SetIntegerString)
VELMO_INTERNAL_CALL_REGISTRATION(Animator_SetTriggerString, Animator_CUSTOM_SetTriggerString)
VELMO_INTERNAL_CALL_REGISTRATION(Animator_ResetTriggerString, Animator_CUSTOM_ResetTriggerString)
VELMO_INTERNAL_CALL_REGISTRATION(Animator_INTERNAL_CALL_SetIKPosition,
                                 Animator_CUSTOM_INTERNAL_CALL_SetIKPosition)
VELMO_INTERNAL_CALL_REGISTRATION(Animator_SetIKPositionWeight, Animator_CUSTOM_SetIKPositionWeight)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationInfo_ClipInstanceToScriptingObject,
                                 AnimationInfo_CUSTOM_ClipInstanceToScriptingObject)
