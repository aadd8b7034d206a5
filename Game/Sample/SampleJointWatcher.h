#pragma once
// Sample.SampleJointWatcher: says when the physics breaks its object's joint
// (the joint's break force or torque was passed), with the force that broke
// it, so a run shows the moment a held body came loose; with a break sound,
// the object sounds it once through a source the watcher adds to it then.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct AudioClip;
}

namespace Sample
{
struct SampleJointWatcher : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleJointWatcher);

    // How many of its joints broke, and the force of the last break.
    int32_t breaks;
    float lastBreakForce;
    nabrix::Ref<VelmoEngine::AudioClip> breakSound;

    void OnJointBreak(float breakForce);
};
} // namespace Sample
