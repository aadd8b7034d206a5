#pragma once
// The state-machine animation API: Animator (parameters by name, its
// controller, the name hash), RuntimeAnimatorController, and the records
// that describe a state, a transition and a playing clip, and the humanoid
// description records (a human bone with its limit, a skeleton bone).
// Failed parameter writes change nothing and report nothing. A humanoid's
// scripts place its hands and feet from OnAnimatorIK (SetIKPosition and
// SetIKPositionWeight).
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
// The four limb goals of a humanoid, in the order of its pose's goals.
enum class AvatarIKGoal : int32_t
{
    LeftFoot = 0,
    RightFoot = 1,
    LeftHand = 2,
    RightHand = 3,
};

struct RuntimeAnimatorController : Object
{
    NABRIX_CLASS_BODY(RuntimeAnimatorController);
};

struct Animator : Behaviour
{
    NABRIX_CLASS_BODY(Animator);
    void SetBool(System::String* name, bool value);
    void SetInteger(System::String* name, int32_t value);
    void SetTrigger(System::String* name);
    void ResetTrigger(System::String* name);
    nabrix::Ref<RuntimeAnimatorController> get_runtimeAnimatorController();
    static int32_t StringToHash(System::String* name);

    void SetBoolString(System::String* name, bool value);
    void SetIntegerString(System::String* name, int32_t value);
    void SetTriggerString(System::String* name);
    void ResetTriggerString(System::String* name);

    // The goal's position in world space and how far (0 to 1; above 1 acts
    // as 1, 0 or below not at all) the limb reaches for it, for the IK pass
    // that follows the OnAnimatorIK call they are made from; each request
    // lasts that one pass (the next frame's animation starts afresh). On an
    // Animator that is not a humanoid, or has not evaluated yet, they do
    // nothing. A goal outside AvatarIKGoal, a position that is not finite
    // or a weight that is not a number throws ArgumentException; a destroyed
    // Animator NullReferenceException.
    void SetIKPosition(AvatarIKGoal goal, Vector3 goalPosition);
    void SetIKPositionWeight(AvatarIKGoal goal, float value);

    static void INTERNAL_CALL_SetIKPosition(Animator* self, AvatarIKGoal goal, Vector3& goalPosition);
};

struct AnimatorStateInfo
{
    NABRIX_CLASS_BODY(AnimatorStateInfo);
    int32_t m_Name;
    int32_t m_Path;
    float m_NormalizedTime;
    float m_Length;
    int32_t m_Tag;
    int32_t m_Loop;

    bool IsName(System::String* name);
    int32_t get_nameHash() { return m_Path; }
    float get_normalizedTime() { return m_NormalizedTime; }
    float get_length() { return m_Length; }
    int32_t get_tagHash() { return m_Tag; }
    bool IsTag(System::String* tag);
    bool get_loop() { return m_Loop != 0; }
};

struct AnimatorTransitionInfo
{
    NABRIX_CLASS_BODY(AnimatorTransitionInfo);
    int32_t m_Name;
    int32_t m_UserName;
    float m_NormalizedTime;

    bool IsName(System::String* name);
    bool IsUserName(System::String* name);
    int32_t get_nameHash() { return m_Name; }
    int32_t get_userNameHash() { return m_UserName; }
    float get_normalizedTime() { return m_NormalizedTime; }
};

struct AnimationInfo
{
    NABRIX_CLASS_BODY(AnimationInfo);
    int32_t m_ClipInstanceID;
    float m_Weight;

    nabrix::Ref<Object> get_clip();
    float get_weight() { return m_Weight; }
    static nabrix::Ref<Object> ClipInstanceToScriptingObject(int32_t instanceID);
};

struct HumanLimit
{
    NABRIX_CLASS_BODY(HumanLimit);
    Vector3 m_Min;
    Vector3 m_Max;
    Vector3 m_Center;
    float m_AxisLength;
    int32_t m_UseDefaultValues;
};

struct HumanBone
{
    NABRIX_CLASS_BODY(HumanBone);
    nabrix::Ref<System::String> m_BoneName;
    nabrix::Ref<System::String> m_HumanName;
    HumanLimit limit;

    nabrix::Ref<System::String> get_boneName() { return m_BoneName; }
    void set_boneName(System::String* value) { m_BoneName = value; }
    nabrix::Ref<System::String> get_humanName() { return m_HumanName; }
    void set_humanName(System::String* value) { m_HumanName = value; }
};

struct SkeletonBone
{
    NABRIX_CLASS_BODY(SkeletonBone);
    nabrix::Ref<System::String> name;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    int32_t transformModified;
};
} // namespace VelmoEngine
NABRIX_DECLARE_ENUM(VelmoEngine::AvatarIKGoal);
