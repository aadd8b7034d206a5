#pragma once
// Sample.SampleBobber, of the joints sample, moves its object by its
// Transform every fixed step, up and down by height over periodSteps steps
// from where it started and turned about y by turnPerStep degrees a step: on
// a kinematic body (the pogo's mount) the body follows, its spring joint's
// ball pushed and pulled with it.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace Sample
{
struct SampleBobber : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleBobber);

    float height;
    int32_t periodSteps;
    float turnPerStep;
    VelmoEngine::Vector3 start;
    int32_t steps;

    void Start();
    void FixedUpdate();
};
} // namespace Sample
