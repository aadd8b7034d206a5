/*
 * Launches a 3D or a 2D body once, a set number of frames after its script starts, and logs the
 * first thing it strikes after that. Start notes the frame, FixedUpdate waits until LaunchDue says
 * the count is reached, and the collision handler stays silent until launched is set and again
 * once struck is. The two launchers differ in the push: one sets a velocity, the other adds a
 * force. A third script adds a polygon collider in Awake and logs whether it got one.
 */
#include "Game/Sample/SampleLaunchers.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Time.h"

#include <string>
#include <vector>

using Sample::SampleLauncher;
using Sample::SampleLauncher2D;
using Sample::SampleOutlined;

NABRIX_DEFINE_CLASS(SampleLauncher, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleLauncher")
{
    b.Field<&SampleLauncher::velocity>("velocity");
    b.Field<&SampleLauncher::launchFrame>("launchFrame");
    b.Field<&SampleLauncher::startFrame>("startFrame");
    b.Field<&SampleLauncher::launched>("launched");
    b.Field<&SampleLauncher::struck>("struck");
    b.Method<&SampleLauncher::Start>("Start");
    b.Method<&SampleLauncher::FixedUpdate>("FixedUpdate");
    b.Method<&SampleLauncher::OnCollisionEnter>("OnCollisionEnter");
}

NABRIX_DEFINE_CLASS(SampleLauncher2D, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleLauncher2D")
{
    b.Field<&SampleLauncher2D::impulse>("impulse");
    b.Field<&SampleLauncher2D::launchFrame>("launchFrame");
    b.Field<&SampleLauncher2D::startFrame>("startFrame");
    b.Field<&SampleLauncher2D::launched>("launched");
    b.Field<&SampleLauncher2D::struck>("struck");
    b.Method<&SampleLauncher2D::Start>("Start");
    b.Method<&SampleLauncher2D::FixedUpdate>("FixedUpdate");
    b.Method<&SampleLauncher2D::OnCollisionEnter2D>("OnCollisionEnter2D");
}

NABRIX_DEFINE_CLASS(SampleOutlined, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleOutlined")
{
    b.Method<&SampleOutlined::Awake>("Awake");
}

namespace
{
// Launched on the launchFrame-th frame counted from the first, so a replayed
// run launches on the same frame.
bool LaunchDue(int32_t startFrame, int32_t launchFrame)
{
    // With startFrame 5 and launchFrame 30 this is true from frame 35 on. It stays true
    // afterwards, so if no fixed step falls on the exact frame a later one still launches; the
    // callers' launched flag keeps that to one launch.
    return VelmoEngine::Time::get_frameCount() - startFrame >= launchFrame;
}
} // namespace

void SampleLauncher::Start()
{
    startFrame = VelmoEngine::Time::get_frameCount();
}

void SampleLauncher::FixedUpdate()
{
    if (launched || !LaunchDue(startFrame, launchFrame))
        return;
    nabrix::Ref<VelmoEngine::Rigidbody> body = get_gameObject()->GetComponent<VelmoEngine::Rigidbody>();
    // Without a live body launched stays false, so the next fixed step looks again.
    if (!VelmoEngine::Object::op_Implicit(body))
        return;
    launched = true;
    body->set_velocity(velocity);
    LogAtFrame("launched " + ObjectName(get_gameObject()));
}

void SampleLauncher::OnCollisionEnter(VelmoEngine::Collision* collision)
{
    // What it rests on before the launch does not count.
    if (!launched || struck || collision == nullptr)
        return;
    // Set on the first strike and not cleared here, so later contacts log nothing.
    struck = true;
    LogAtFrame(ObjectName(get_gameObject()) + " struck " + ObjectName(collision->get_transform()));
}

void SampleLauncher2D::Start()
{
    startFrame = VelmoEngine::Time::get_frameCount();
}

void SampleLauncher2D::FixedUpdate()
{
    if (launched || !LaunchDue(startFrame, launchFrame))
        return;
    nabrix::Ref<VelmoEngine::Rigidbody2D> body = get_gameObject()->GetComponent<VelmoEngine::Rigidbody2D>();
    // An impulse of 3 with a step of 0.02 becomes a force of 150, and 150 * 0.02 is 3 again.
    const float step = VelmoEngine::Time::get_deltaTime();
    // The step is a divisor below, so a zero or negative one puts the launch off to a later call;
    // written as !(step > 0), the test turns away NaN too.
    if (!VelmoEngine::Object::op_Implicit(body) || !(step > 0))
        return;
    launched = true;
    // A force held for exactly one fixed step gives the body the impulse.
    body->AddForce(VelmoEngine::Vector2{impulse.x / step, impulse.y / step});
    LogAtFrame("launched " + ObjectName(get_gameObject()));
}

void SampleLauncher2D::OnCollisionEnter2D(VelmoEngine::Collision2D* collision)
{
    // What it rests on before the launch does not count.
    if (!launched || struck || collision == nullptr)
        return;
    struck = true;
    LogAtFrame(ObjectName(get_gameObject()) + " struck " + ObjectName(collision->get_transform()));
}

void SampleOutlined::Awake()
{
    nabrix::Ref<VelmoEngine::PolygonCollider2D> collider =
        get_gameObject()->AddComponent<VelmoEngine::PolygonCollider2D>();
    if (!VelmoEngine::Object::op_Implicit(collider))
    {
        LogAtFrame(ObjectName(get_gameObject()) + " got no polygon collider");
        return;
    }
    LogAtFrame(ObjectName(get_gameObject()) + " outlined by its sprite");
}
