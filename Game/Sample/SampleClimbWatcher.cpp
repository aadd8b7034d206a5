/*
 * Sorts what a character controller runs into and, when restFrames asks for it, sends the object
 * back to where it began. OnControllerColliderHit classes each hit as slope or wall and raises
 * againstWall; Update takes that flag down and counts the frame. The position that Update restores
 * is the one Start stored.
 */
#include "Game/Sample/SampleClimbWatcher.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics.h"
#include "Managed/VelmoEngine/Transform.h"

#include <cmath>
#include <string>

using Sample::SampleClimbWatcher;

NABRIX_DEFINE_CLASS(SampleClimbWatcher, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleClimbWatcher")
{
    using H = SampleClimbWatcher;
    b.Field<&H::slopeLimit>("slopeLimit");
    b.Field<&H::met>("met");
    b.Field<&H::lastSlope>("lastSlope");
    b.Field<&H::lastWall>("lastWall");
    b.Field<&H::restFrames>("restFrames");
    b.Field<&H::stoppedFor>("stoppedFor");
    b.Field<&H::againstWall>("againstWall");
    b.Field<&H::start>("start");
    b.Method<&H::Start>("Start", nabrix::kMethodAttrPrivate);
    b.Method<&H::Update>("Update", nabrix::kMethodAttrPrivate);
    b.Method<&H::OnControllerColliderHit>("OnControllerColliderHit", nabrix::kMethodAttrPrivate);
}

void SampleClimbWatcher::OnControllerColliderHit(VelmoEngine::ControllerColliderHit* hit)
{
    if (hit == nullptr)
        return;
    // The ground is met by the part of each move that comes down.
    if (hit->get_moveDirection().y < -0.5f)
        return;
    nabrix::Ref<VelmoEngine::GameObject> other = hit->get_gameObject();
    // A surface tilted by some angle has a normal whose y is that angle's cosine, so a larger y
    // means flatter ground. With slopeLimit 45 the bound is about 0.707: a normal with y 0.8 is
    // walkable, one with y 0.5 is a wall.
    const bool walkable = hit->get_normal().y >= std::cos(slopeLimit * 3.14159265f / 180.0f);
    // Set before the return below, so a wall that was already logged still counts while it is
    // being hit. A slope met in the same frame does not clear the flag.
    againstWall = againstWall || !walkable;
    // A reference to the field, so the assignment below updates it. Slope and wall are remembered
    // apart, so touching both by turns logs neither again.
    nabrix::Ref<VelmoEngine::GameObject>& last = walkable ? lastSlope : lastWall;
    if (!VelmoEngine::Object::op_Implicit(other) || VelmoEngine::Object::op_Equality(other, last))
        return;
    ++met;
    last = other;
    const std::string name = ObjectName(other);
    const bool carried = VelmoEngine::Object::op_Implicit(hit->get_rigidbody());
    LogAtFrame(ObjectName(get_gameObject()) + " meets " + name + (carried ? ", a body," : "") +
               (walkable ? ": it climbs" : ": a wall, it stops"));
}

void SampleClimbWatcher::Start()
{
    start = get_transform()->get_position();
}

void SampleClimbWatcher::Update()
{
    if (restFrames <= 0 || !againstWall)
        return;
    againstWall = false;
    // With restFrames 3, two frames only count and the third goes on to the reset.
    if (++stoppedFor < restFrames)
        return;
    // A move of its Transform: the controller goes there at once, and the
    // climb's slope and wall are news again.
    stoppedFor = 0;
    lastSlope = nullptr;
    lastWall = nullptr;
    get_transform()->set_position(start);
    LogAtFrame(ObjectName(get_gameObject()) + " goes back to its start");
}
