#pragma once
// Movers of the joints sample, each writing its own Transform every fixed
// step. Sample.SampleBobber moves its object up and down by height over
// periodSteps steps from where it started and turns it about y by
// turnPerStep degrees a step: on a kinematic body (the pogo's mount) the
// body follows, its spring joint's ball pushed and pulled with it.
// Sample.SampleSteering, on a wheel of the cart, steers it about its local
// y, from lock to lock (maxAngle degrees either way) over periodSteps steps:
// its wheel collider turns with it.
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

struct SampleSteering : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleSteering);

    float maxAngle;
    int32_t periodSteps;
    int32_t steps;

    void FixedUpdate();
};
} // namespace Sample
