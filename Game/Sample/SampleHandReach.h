#pragma once
// Sample.SampleHandReach: on a humanoid's Animator, holds one hand or foot
// on a target while the rest of the body plays its clip. In every
// OnAnimatorIK it sets the goal at the target's world position with the
// given weight, so the IK pass that follows pulls the limb there.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Animator;
struct Transform;
} // namespace VelmoEngine

namespace Sample
{
struct SampleHandReach : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleHandReach);

    // The humanoid's Animator (on this game object).
    nabrix::Ref<VelmoEngine::Animator> animator;
    // What the limb reaches for.
    nabrix::Ref<VelmoEngine::Transform> target;
    // The AvatarIKGoal: 0 left foot, 1 right foot, 2 left hand, 3 right hand.
    int32_t goal;
    // How far the limb goes towards the target (0 to 1).
    float weight;
    // The IK passes it took part in.
    int32_t reaches;

    void OnAnimatorIK(int32_t layer);
};
} // namespace Sample
