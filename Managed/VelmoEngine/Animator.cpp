/*
 * Describes the state-machine animation types to the scripting runtime and carries their calls
 * into the engine. The public parameter setters pass to private methods that take the parameter by
 * string name, and each of those calls the engine through a binding kept in a function-local
 * static. The state and transition records store hashes, so their name tests run the given string
 * through Animator::StringToHash and compare integers. A clip record stores an instance ID and
 * asks the engine for the object only when the clip is read.
 */
#include "Managed/VelmoEngine/Animator.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::AnimationInfo;
using VelmoEngine::Animator;
using VelmoEngine::AnimatorStateInfo;
using VelmoEngine::AnimatorTransitionInfo;
using VelmoEngine::HumanBone;
using VelmoEngine::HumanLimit;
using VelmoEngine::RuntimeAnimatorController;
using VelmoEngine::SkeletonBone;
using VelmoEngine::WrapperlessIcall;

// These numbers must agree with the C++ AvatarIKGoal, because a goal is handed to the engine as
// that enum with no translation: LeftHand registers as 2 and arrives as 2.
NABRIX_DEFINE_ENUM(VelmoEngine::AvatarIKGoal, "VelmoEngine", "VelmoEngine", "AvatarIKGoal")
{
    b.Value("LeftFoot", 0);
    b.Value("RightFoot", 1);
    b.Value("LeftHand", 2);
    b.Value("RightHand", 3);
}

// The body is empty because the type adds no members to Object; it gives
// get_runtimeAnimatorController a distinct return type.
NABRIX_DEFINE_CLASS(RuntimeAnimatorController, VelmoEngine::Object, "VelmoEngine", "VelmoEngine",
                    "RuntimeAnimatorController")
{
}

NABRIX_DEFINE_CLASS(Animator, VelmoEngine::Behaviour, "VelmoEngine", "VelmoEngine", "Animator")
{
    using A = Animator;
    b.Flags(nabrix::kTypeAttrSealed);
    // Private here is the visibility recorded for the scripting type. The C++ members stay public,
    // which is how SetBool can still reach SetBoolString.
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Method<&A::SetBool>("SetBool");
    b.Method<&A::SetInteger>("SetInteger");
    b.Method<&A::SetTrigger>("SetTrigger");
    b.Method<&A::ResetTrigger>("ResetTrigger");
    // WrapperlessIcall marks the methods whose own body makes the internal call. SetBool,
    // SetIKPosition and the other forwarding methods go without it.
    b.Method<&A::get_runtimeAnimatorController>("get_runtimeAnimatorController")
        .Attribute<WrapperlessIcall>();
    b.Method<&A::StringToHash>("StringToHash").Attribute<WrapperlessIcall>();
    b.Method<&A::SetBoolString>("SetBoolString", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&A::SetIntegerString>("SetIntegerString", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&A::SetTriggerString>("SetTriggerString", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&A::ResetTriggerString>("ResetTriggerString", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&A::SetIKPosition>("SetIKPosition");
    b.Method<&A::INTERNAL_CALL_SetIKPosition>("INTERNAL_CALL_SetIKPosition", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&A::SetIKPositionWeight>("SetIKPositionWeight").Attribute<WrapperlessIcall>();
}

void Animator::SetBool(System::String* name, bool value)
{
    SetBoolString(name, value);
}

void Animator::SetInteger(System::String* name, int32_t value)
{
    SetIntegerString(name, value);
}

void Animator::SetTrigger(System::String* name)
{
    SetTriggerString(name);
}

void Animator::ResetTrigger(System::String* name)
{
    ResetTriggerString(name);
}

// The engine returns a raw pointer; the return statement converts it to a Ref for the caller.
nabrix::Ref<RuntimeAnimatorController> Animator::get_runtimeAnimatorController()
{
    // A function-local static is constructed once, on the first pass through this line, and C++
    // makes that construction thread-safe. Later calls reuse the same binding.
    static nabrix::InternalCall<RuntimeAnimatorController*(Animator*)> icall(
        kInternalCallLookup_Animator_get_runtimeAnimatorController);
    return icall(this);
}

// Static because hashing needs no Animator, which lets the records below call it without holding
// one.
int32_t Animator::StringToHash(System::String* name)
{
    static nabrix::InternalCall<int32_t(System::String*)> icall(kInternalCallLookup_Animator_StringToHash);
    return icall(name);
}

void Animator::SetBoolString(System::String* name, bool value)
{
    // The instance travels as an explicit first argument, so the template signature has to list
    // Animator* ahead of the managed parameters and keep their order.
    static nabrix::InternalCall<void(Animator*, System::String*, bool)> icall(
        kInternalCallLookup_Animator_SetBoolString);
    icall(this, name, value);
}

void Animator::SetIntegerString(System::String* name, int32_t value)
{
    static nabrix::InternalCall<void(Animator*, System::String*, int32_t)> icall(
        kInternalCallLookup_Animator_SetIntegerString);
    icall(this, name, value);
}

void Animator::SetTriggerString(System::String* name)
{
    static nabrix::InternalCall<void(Animator*, System::String*)> icall(
        kInternalCallLookup_Animator_SetTriggerString);
    icall(this, name);
}

void Animator::ResetTriggerString(System::String* name)
{
    static nabrix::InternalCall<void(Animator*, System::String*)> icall(
        kInternalCallLookup_Animator_ResetTriggerString);
    icall(this, name);
}

// The position arrives by value, so the reference passed on refers to this call's own copy. It
// stays valid until the engine returns, and a write through it could not reach the caller's
// vector.
void Animator::SetIKPosition(VelmoEngine::AvatarIKGoal goal, Vector3 goalPosition)
{
    INTERNAL_CALL_SetIKPosition(this, goal, goalPosition);
}

// Static, with the instance as an explicit parameter, so its parameter list has the same shape as
// the internal call's. The vector goes by reference here, while SetIKPositionWeight passes its
// float by value.
void Animator::INTERNAL_CALL_SetIKPosition(Animator* self, VelmoEngine::AvatarIKGoal goal,
                                           Vector3& goalPosition)
{
    static nabrix::InternalCall<void(Animator*, VelmoEngine::AvatarIKGoal, Vector3&)> icall(
        kInternalCallLookup_Animator_INTERNAL_CALL_SetIKPosition);
    icall(self, goal, goalPosition);
}

void Animator::SetIKPositionWeight(VelmoEngine::AvatarIKGoal goal, float value)
{
    static nabrix::InternalCall<void(Animator*, VelmoEngine::AvatarIKGoal, float)> icall(
        kInternalCallLookup_Animator_SetIKPositionWeight);
    icall(this, goal, value);
}

// ---------------------------------------------------------------- records

NABRIX_DEFINE_VALUETYPE(AnimatorStateInfo, "VelmoEngine", "VelmoEngine", "AnimatorStateInfo")
{
    using S = AnimatorStateInfo;
    // All six fields are four bytes wide. m_Loop is an int32_t too, and get_loop turns any nonzero
    // value into true.
    b.Field<&S::m_Name>("m_Name", nabrix::kFieldAttrPrivate);
    b.Field<&S::m_Path>("m_Path", nabrix::kFieldAttrPrivate);
    b.Field<&S::m_NormalizedTime>("m_NormalizedTime", nabrix::kFieldAttrPrivate);
    b.Field<&S::m_Length>("m_Length", nabrix::kFieldAttrPrivate);
    b.Field<&S::m_Tag>("m_Tag", nabrix::kFieldAttrPrivate);
    b.Field<&S::m_Loop>("m_Loop", nabrix::kFieldAttrPrivate);
    b.Method<&S::IsName>("IsName");
    // get_nameHash returns m_Path, not m_Name, so a value read from it corresponds to the second
    // comparison in IsName.
    b.Method<&S::get_nameHash>("get_nameHash");
    b.Method<&S::get_normalizedTime>("get_normalizedTime");
    b.Method<&S::get_length>("get_length");
    b.Method<&S::get_tagHash>("get_tagHash");
    b.Method<&S::IsTag>("IsTag");
    b.Method<&S::get_loop>("get_loop");
}

// Accepts a match on either stored hash and computes the hash just once. With m_Name 5 and m_Path
// 9, a string hashing to 9 matches through m_Path, and one hashing to 7 fails both. Equality is
// between hashes, so two strings with the same hash give the same answer.
bool AnimatorStateInfo::IsName(System::String* name)
{
    const int32_t hash = Animator::StringToHash(name);
    return hash == m_Name || hash == m_Path;
}

bool AnimatorStateInfo::IsTag(System::String* tag)
{
    return Animator::StringToHash(tag) == m_Tag;
}

// Unlike a state, a transition keeps its two hashes apart: IsName tests m_Name alone and
// IsUserName tests m_UserName alone, so a match on one says nothing about the other.
NABRIX_DEFINE_VALUETYPE(AnimatorTransitionInfo, "VelmoEngine", "VelmoEngine", "AnimatorTransitionInfo")
{
    using T = AnimatorTransitionInfo;
    b.Field<&T::m_Name>("m_Name", nabrix::kFieldAttrPrivate);
    b.Field<&T::m_UserName>("m_UserName", nabrix::kFieldAttrPrivate);
    b.Field<&T::m_NormalizedTime>("m_NormalizedTime", nabrix::kFieldAttrPrivate);
    b.Method<&T::IsName>("IsName");
    b.Method<&T::IsUserName>("IsUserName");
    b.Method<&T::get_nameHash>("get_nameHash");
    b.Method<&T::get_userNameHash>("get_userNameHash");
    b.Method<&T::get_normalizedTime>("get_normalizedTime");
}

bool AnimatorTransitionInfo::IsName(System::String* name)
{
    return Animator::StringToHash(name) == m_Name;
}

bool AnimatorTransitionInfo::IsUserName(System::String* name)
{
    return Animator::StringToHash(name) == m_UserName;
}

NABRIX_DEFINE_VALUETYPE(AnimationInfo, "VelmoEngine", "VelmoEngine", "AnimationInfo")
{
    using I = AnimationInfo;
    b.Field<&I::m_ClipInstanceID>("m_ClipInstanceID", nabrix::kFieldAttrPrivate);
    b.Field<&I::m_Weight>("m_Weight", nabrix::kFieldAttrPrivate);
    b.Method<&I::get_clip>("get_clip");
    b.Method<&I::get_weight>("get_weight");
    // Static and private: get_clip supplies the ID, so the conversion needs no record of its own.
    b.Method<&I::ClipInstanceToScriptingObject>("ClipInstanceToScriptingObject",
                                                nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig)
        .Attribute<WrapperlessIcall>();
}

// Plain data with no registered methods. m_UseDefaultValues is an integer field, not a bool.
NABRIX_DEFINE_VALUETYPE(HumanLimit, "VelmoEngine", "VelmoEngine", "HumanLimit")
{
    using L = HumanLimit;
    b.Field<&L::m_Min>("m_Min", nabrix::kFieldAttrPrivate);
    b.Field<&L::m_Max>("m_Max", nabrix::kFieldAttrPrivate);
    b.Field<&L::m_Center>("m_Center", nabrix::kFieldAttrPrivate);
    b.Field<&L::m_AxisLength>("m_AxisLength", nabrix::kFieldAttrPrivate);
    b.Field<&L::m_UseDefaultValues>("m_UseDefaultValues", nabrix::kFieldAttrPrivate);
}

// The two strings are private and reached through accessors, while limit is a public field
// embedded by value, so copying a bone copies its whole limit as well.
NABRIX_DEFINE_VALUETYPE(HumanBone, "VelmoEngine", "VelmoEngine", "HumanBone")
{
    using H = HumanBone;
    b.Field<&H::m_BoneName>("m_BoneName", nabrix::kFieldAttrPrivate);
    b.Field<&H::m_HumanName>("m_HumanName", nabrix::kFieldAttrPrivate);
    b.Field<&H::limit>("limit");
    b.Method<&H::get_boneName>("get_boneName");
    b.Method<&H::set_boneName>("set_boneName");
    b.Method<&H::get_humanName>("get_humanName");
    b.Method<&H::set_humanName>("set_humanName");
}

NABRIX_DEFINE_VALUETYPE(SkeletonBone, "VelmoEngine", "VelmoEngine", "SkeletonBone")
{
    using K = SkeletonBone;
    b.Field<&K::name>("name");
    b.Field<&K::position>("position");
    b.Field<&K::rotation>("rotation");
    b.Field<&K::scale>("scale");
    b.Field<&K::transformModified>("transformModified");
}

nabrix::Ref<VelmoEngine::Object> AnimationInfo::get_clip()
{
    // An ID of 0 stands for no clip and gives null without entering the engine; any other value,
    // negative ones included, is looked up.
    if (m_ClipInstanceID == 0)
        return nullptr;
    return ClipInstanceToScriptingObject(m_ClipInstanceID);
}

nabrix::Ref<VelmoEngine::Object> AnimationInfo::ClipInstanceToScriptingObject(int32_t instanceID)
{
    static nabrix::InternalCall<VelmoEngine::Object*(int32_t)> icall(
        kInternalCallLookup_AnimationInfo_ClipInstanceToScriptingObject);
    return icall(instanceID);
}
