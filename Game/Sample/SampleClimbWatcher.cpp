#include "Game/Sample/SampleClimbWatcher.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics.h"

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
    const bool walkable = hit->get_normal().y >= std::cos(slopeLimit * 3.14159265f / 180.0f);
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
