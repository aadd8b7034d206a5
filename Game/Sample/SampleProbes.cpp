/*
 * Casts a ray down, pushes a body and counts particle strikes in three script behaviours, and
 * registers their fields and methods with the runtime. The probe and the pusher do their work in
 * FixedUpdate and carry what they must remember from step to step in registered fields, such as
 * lastSeen and pushes. The pusher needs its Start to run first, because its schedule is measured
 * from the startFrame noted there. The three share no state with one another; what they have in
 * common is the log helpers.
 */
#include "Game/Sample/SampleProbes.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include <string>

using Sample::SampleProbe;
using Sample::SamplePusher;
using Sample::SampleSplashCounter;

NABRIX_DEFINE_CLASS(SampleProbe, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleProbe")
{
    b.Field<&SampleProbe::mark>("mark");
    b.Field<&SampleProbe::beam>("beam");
    b.Field<&SampleProbe::targetMark>("targetMark");
    b.Field<&SampleProbe::target>("target");
    b.Field<&SampleProbe::reach>("reach");
    b.Field<&SampleProbe::hitCount>("hitCount");
    b.Field<&SampleProbe::lastSeen>("lastSeen");
    b.Method<&SampleProbe::FixedUpdate>("FixedUpdate");
}

NABRIX_DEFINE_CLASS(SamplePusher, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SamplePusher")
{
    b.Field<&SamplePusher::push>("push");
    b.Field<&SamplePusher::turn>("turn");
    b.Field<&SamplePusher::firstFrame>("firstFrame");
    b.Field<&SamplePusher::everyFrames>("everyFrames");
    b.Field<&SamplePusher::centerOfMass>("centerOfMass");
    b.Field<&SamplePusher::startFrame>("startFrame");
    b.Field<&SamplePusher::pushes>("pushes");
    b.Method<&SamplePusher::Start>("Start");
    b.Method<&SamplePusher::FixedUpdate>("FixedUpdate");
}

NABRIX_DEFINE_CLASS(SampleSplashCounter, VelmoEngine::ScriptBehaviour, "Game", "Sample",
                    "SampleSplashCounter")
{
    b.Field<&SampleSplashCounter::strikes>("strikes");
    b.Method<&SampleSplashCounter::OnParticleCollision>("OnParticleCollision");
}

void SampleProbe::FixedUpdate()
{
    const VelmoEngine::Vector3 origin = get_transform()->get_position();
    const VelmoEngine::Vector3 down{0, -1, 0};
    auto hits =
        VelmoEngine::Physics::RaycastAll(origin, down, reach, VelmoEngine::Physics::kDefaultRaycastLayers);
    // A null result counts as no hits, and with hitCount at 0 the loop and the block below leave
    // hits untouched.
    hitCount = hits != nullptr ? hits->get_Length() : 0;
    // RaycastAll gives its hits in no order: the nearest is the one shown.
    int nearest = -1;
    // The strict comparison keeps the earlier of two equal distances: for 5, 2, 2 nearest goes
    // from 0 to 1 and stays there.
    for (int i = 0; i < hitCount; ++i)
        if (nearest < 0 || hits->Items()[i].m_Distance < hits->Items()[nearest].m_Distance)
            nearest = i;
    // Without a hit the beam runs the whole reach of the ray.
    float length = reach;
    if (nearest >= 0)
    {
        VelmoEngine::RaycastHit& hit = hits->Items()[nearest];
        length = hit.m_Distance;
        if (VelmoEngine::Object::op_Implicit(mark))
            mark->set_position(hit.m_Point);
        nabrix::Ref<VelmoEngine::Collider> seen = hit.get_collider();
        // The id 0 stands for no collider here and in lastSeen, so the two can be compared
        // directly and a line is logged when the answer changes, not on every step.
        const int32_t id = VelmoEngine::Object::op_Implicit(seen) ? seen->GetInstanceID() : 0;
        if (id != lastSeen)
        {
            lastSeen = id;
            LogAtFrame("the probe sees " + ObjectName(seen));
        }
    }
    else if (lastSeen != 0)
    {
        // Clearing lastSeen makes the next empty step skip this branch, and makes a collider that
        // comes back count as newly seen. The mark stays where the last hit put it.
        lastSeen = 0;
        LogAtFrame("the probe sees nothing");
    }
    if (VelmoEngine::Object::op_Implicit(beam))
    {
        // The beam is placed by its middle. From a height of 10 with a length of 4 the middle is
        // at 8, so a mesh one unit tall around its pivot reaches from 10 down to 6.
        beam->set_position(VelmoEngine::Vector3{origin.x, origin.y - length * 0.5f, origin.z});
        beam->set_localScale(VelmoEngine::Vector3{0.04f, length, 0.04f});
    }
    if (VelmoEngine::Object::op_Implicit(target) && VelmoEngine::Object::op_Implicit(targetMark))
    {
        VelmoEngine::RaycastHit hit{};
        VelmoEngine::Ray ray{};
        ray.Ctor(origin, down);
        // On a miss targetMark keeps its last place, as nothing is written to it.
        if (target->Raycast(ray, hit, reach))
            targetMark->set_position(hit.m_Point);
    }
}

void SamplePusher::Start()
{
    startFrame = VelmoEngine::Time::get_frameCount();
    nabrix::Ref<VelmoEngine::Rigidbody> body = get_gameObject()->GetComponent<VelmoEngine::Rigidbody>();
    if (VelmoEngine::Object::op_Implicit(body))
        body->set_centerOfMass(centerOfMass);
}

// With firstFrame 10 and everyFrames 20 the four pushes fall due 10, 30, 50 and 70 frames after
// Start and the turn at 90. After that pushes is 5 and the method returns at once. An everyFrames
// below 1 switches the whole schedule off.
void SamplePusher::FixedUpdate()
{
    // Indexed by pushes together with kModeNames, so the two lists must keep the same order and
    // length.
    static const VelmoEngine::ForceMode kModes[] = {
        VelmoEngine::ForceMode::VelocityChange, VelmoEngine::ForceMode::Impulse,
        VelmoEngine::ForceMode::Acceleration, VelmoEngine::ForceMode::Force};
    static const char* const kModeNames[] = {"a velocity change", "an impulse", "an acceleration", "a force"};
    // Counted by frames, so a replayed run pushes on the same frames.
    if (everyFrames < 1 || pushes > 4 ||
        VelmoEngine::Time::get_frameCount() - startFrame < firstFrame + pushes * everyFrames)
        return;
    nabrix::Ref<VelmoEngine::Rigidbody> body = get_gameObject()->GetComponent<VelmoEngine::Rigidbody>();
    // Leaving before the count goes up means a missing body uses up no push: the same one is tried
    // again at the next step.
    if (!VelmoEngine::Object::op_Implicit(body))
        return;
    if (pushes < 4)
    {
        // A force and an acceleration act over one fixed step (deltaTime
        // inside it): a step's worth of them moves the body as the impulse
        // and the velocity change do.
        const VelmoEngine::ForceMode mode = kModes[pushes];
        const bool overAStep =
            mode == VelmoEngine::ForceMode::Force || mode == VelmoEngine::ForceMode::Acceleration;
        // A push of 3 with a step of 0.02 s becomes 150, and 150 acting for 0.02 s gives back 3.
        const float amount = overAStep ? push / VelmoEngine::Time::get_deltaTime() : push;
        body->AddForce(VelmoEngine::Vector3{amount, 0, 0}, mode);
        LogAtFrame(ObjectName(get_gameObject()) + " pushed by " + kModeNames[pushes]);
    }
    else
    {
        body->AddTorque(VelmoEngine::Vector3{0, 0, -turn}, VelmoEngine::ForceMode::Impulse);
        LogAtFrame(ObjectName(get_gameObject()) + " turned");
    }
    pushes++;
}

void SampleSplashCounter::OnParticleCollision(VelmoEngine::GameObject* other)
{
    // The old count is tested and then raised, so later strikes are still counted but not logged.
    if (strikes++ == 0)
        LogAtFrame(ObjectName(get_gameObject()) + " struck by particles of " + ObjectName(other));
}
