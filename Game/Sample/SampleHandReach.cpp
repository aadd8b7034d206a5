/*
 * Passes the target's current position and the weight to the Animator each time the IK callback
 * runs, so a moving target is followed.
 */
#include "Game/Sample/SampleHandReach.h"

#include "Managed/VelmoEngine/Animator.h"
#include "Managed/VelmoEngine/Transform.h"

using Sample::SampleHandReach;

NABRIX_DEFINE_CLASS(SampleHandReach, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleHandReach")
{
    using H = SampleHandReach;
    b.Field<&H::animator>("animator");
    b.Field<&H::target>("target");
    b.Field<&H::goal>("goal");
    b.Field<&H::weight>("weight");
    b.Field<&H::reaches>("reaches");
    b.Method<&H::OnAnimatorIK>("OnAnimatorIK", nabrix::kMethodAttrPrivate);
}

void SampleHandReach::OnAnimatorIK(int32_t)
{
    if (!VelmoEngine::Object::op_Implicit(animator) || !VelmoEngine::Object::op_Implicit(target))
        return;
    // The plain integer is cast without a range check, so it must hold a valid goal.
    const auto limb = VelmoEngine::AvatarIKGoal(goal);
    animator->SetIKPosition(limb, target->get_position());
    animator->SetIKPositionWeight(limb, weight);
    // Passes that returned early for a missing reference are not counted.
    ++reaches;
}
