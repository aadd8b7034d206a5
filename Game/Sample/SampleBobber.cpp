/*
 * Both movers compute an absolute pose from a step counter rather than adding to the last pose, so
 * rounding errors do not build up. SampleBobber needs Start to record its base position before the
 * first FixedUpdate; SampleSteering needs no setup.
 */
#include "Game/Sample/SampleBobber.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Transform.h"

#include <cmath>

using Sample::SampleBobber;
using Sample::SampleSteering;

NABRIX_DEFINE_CLASS(SampleBobber, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleBobber")
{
    b.Field<&SampleBobber::height>("height");
    b.Field<&SampleBobber::periodSteps>("periodSteps");
    b.Field<&SampleBobber::turnPerStep>("turnPerStep");
    b.Field<&SampleBobber::start>("start");
    b.Field<&SampleBobber::steps>("steps");
    b.Method<&SampleBobber::Start>("Start");
    b.Method<&SampleBobber::FixedUpdate>("FixedUpdate");
}
NABRIX_DEFINE_CLASS(SampleSteering, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleSteering")
{
    b.Field<&SampleSteering::maxAngle>("maxAngle");
    b.Field<&SampleSteering::periodSteps>("periodSteps");
    b.Field<&SampleSteering::steps>("steps");
    b.Method<&SampleSteering::FixedUpdate>("FixedUpdate");
}

void SampleBobber::Start()
{
    start = get_transform()->get_position();
}

void SampleBobber::FixedUpdate()
{
    // Counted in steps, so a replayed run moves the same way.
    ++steps;
    // Guards the modulo and division below against 0; the turning stops as well, though steps
    // still counts.
    if (periodSteps < 1)
        return;
    // The modulo keeps the angle within one turn, so precision holds on long runs. With height 2
    // and periodSteps 100, the offset is 1 at step 25, 2 at step 50 and 0 again at step 100.
    const float phase = 6.2831853f * float(steps % periodSteps) / float(periodSteps);
    nabrix::Ref<VelmoEngine::Transform> self = get_transform();
    // Up from where it started and back: the lowest point is the start.
    self->set_position(
        VelmoEngine::Vector3{start.x, start.y + height * 0.5f * (1 - std::cos(phase)), start.z});
    self->set_rotation(VelmoEngine::Quaternion::Euler(0, std::fmod(turnPerStep * float(steps), 360.0f), 0));
}

void SampleSteering::FixedUpdate()
{
    ++steps;
    if (periodSteps < 1)
        return;
    // With maxAngle 30 and periodSteps 80, the angle is 30 at step 20, 0 at step 40 and -30 at
    // step 60. The whole local rotation is replaced, so a tilt set elsewhere is lost.
    const float phase = 6.2831853f * float(steps % periodSteps) / float(periodSteps);
    get_transform()->set_localRotation(VelmoEngine::Quaternion::Euler(0, maxAngle * std::sin(phase), 0));
}
