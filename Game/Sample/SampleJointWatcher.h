#pragma once
// Sample.SampleJointWatcher: says when the physics breaks its object's joint
// (the joint's break force or torque was passed), with the force that broke
// it, so a run shows the moment a held body came loose.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sample
{
struct SampleJointWatcher : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleJointWatcher);

    // How many of its joints broke, and the force of the last break.
    int32_t breaks;
    float lastBreakForce;

    void OnJointBreak(float breakForce);
};
} // namespace Sample
