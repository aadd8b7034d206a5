#include "Game/Sample/SampleSurveyors.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/Physics.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include <cmath>
#include <cstdio>
#include <string>

using Sample::SampleSurveyor;

NABRIX_DEFINE_CLASS(SampleSurveyor, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleSurveyor")
{
    b.Field<&SampleSurveyor::beam>("beam");
    b.Field<&SampleSurveyor::morphMesh>("morphMesh");
    b.Field<&SampleSurveyor::morphMaterial>("morphMaterial");
    b.Field<&SampleSurveyor::reach>("reach");
    b.Field<&SampleSurveyor::kickSpeed>("kickSpeed");
    b.Field<&SampleSurveyor::spin>("spin");
    b.Field<&SampleSurveyor::kickFrame>("kickFrame");
    b.Field<&SampleSurveyor::morphFrame>("morphFrame");
    b.Field<&SampleSurveyor::startFrame>("startFrame");
    b.Field<&SampleSurveyor::lastSeen>("lastSeen");
    b.Field<&SampleSurveyor::passed>("passed");
    b.Field<&SampleSurveyor::kicked>("kicked");
    b.Field<&SampleSurveyor::morphed>("morphed");
    b.Method<&SampleSurveyor::Start>("Start");
    b.Method<&SampleSurveyor::FixedUpdate>("FixedUpdate");
}

namespace
{
std::string OneDecimal(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", value);
    return text;
}
} // namespace

void SampleSurveyor::Start()
{
    startFrame = VelmoEngine::Time::get_frameCount();
}

void SampleSurveyor::FixedUpdate()
{
    using VelmoEngine::Physics;
    nabrix::Ref<VelmoEngine::Transform> self = get_transform();
    const VelmoEngine::Vector3 origin = self->get_position();
    const VelmoEngine::Vector3 ahead = self->get_right();
    VelmoEngine::Ray ray{};
    ray.Ctor(origin, ahead);
    const int32_t frame = VelmoEngine::Time::get_frameCount() - startFrame;

    // Nothing at all ahead (not even beyond the reach, or on any layer)
    // leaves the tripwire as it is.
    const bool anywhere = Physics::Raycast(ray);
    const bool within = Physics::Raycast(ray, reach);
    const bool onAnyLayer = Physics::Raycast(origin, ahead, reach, -1);
    if (!anywhere && !within && !onAnyLayer)
        return;
    auto all = Physics::RaycastAll(ray, reach, Physics::kDefaultRaycastLayers);
    const int32_t count = all != nullptr ? all->get_Length() : 0;
    if (count != passed)
    {
        passed = count;
        LogAtFrame("the surveyor's ray passes " + std::to_string(count) +
                   (count == 1 ? " collider" : " colliders"));
    }

    VelmoEngine::RaycastHit hit{};
    float length = reach;
    nabrix::Ref<VelmoEngine::Rigidbody> body;
    // The nearest hit, asked of the ray and of its origin and direction
    // (the second hit gives where the block's face is for the beam's end).
    VelmoEngine::RaycastHit again{};
    if (Physics::Raycast(ray, reach, Physics::kDefaultRaycastLayers) &&
        Physics::Raycast(ray, hit, reach, Physics::kDefaultRaycastLayers) &&
        Physics::Raycast(origin, ahead, again, reach, Physics::kDefaultRaycastLayers))
    {
        length = again.get_distance();
        nabrix::Ref<VelmoEngine::Collider> seen = hit.get_collider();
        body = hit.get_rigidbody();
        const int32_t id = VelmoEngine::Object::op_Implicit(seen) ? seen->GetInstanceID() : 0;
        if (id != lastSeen)
        {
            lastSeen = id;
            VelmoEngine::Bounds bounds = seen->get_bounds();
            LogAtFrame("the surveyor sees " + ObjectName(seen) + ", " + OneDecimal(bounds.get_size().y) +
                       " high, " + (VelmoEngine::Object::op_Implicit(body) ? "on a body" : "fixed"));
        }
    }
    else if (lastSeen != 0)
    {
        lastSeen = 0;
        LogAtFrame("the surveyor sees nothing");
    }

    // The tripwire: its own trigger box as long as the ray reaches.
    nabrix::Ref<VelmoEngine::BoxCollider> wire = get_gameObject()->GetComponent<VelmoEngine::BoxCollider>();
    if (VelmoEngine::Object::op_Implicit(wire))
    {
        const VelmoEngine::Vector3 size = wire->get_size();
        if (std::fabs(size.x - length) > 1e-3f)
        {
            wire->set_size(VelmoEngine::Vector3{length, size.y, size.z});
            const VelmoEngine::Vector3 center = wire->get_center();
            wire->set_center(VelmoEngine::Vector3{length * 0.5f, center.y, center.z});
        }
    }
    if (VelmoEngine::Object::op_Implicit(beam))
    {
        beam->set_position(VelmoEngine::Vector3{origin.x + ahead.x * length * 0.5f,
                                                origin.y + ahead.y * length * 0.5f,
                                                origin.z + ahead.z * length * 0.5f});
        beam->set_localScale(VelmoEngine::Vector3{length, 0.04f, 0.04f});
    }

    if (!kicked && frame >= kickFrame && VelmoEngine::Object::op_Implicit(body))
    {
        kicked = true;
        const VelmoEngine::Vector3 velocity = body->get_velocity();
        body->set_velocity(VelmoEngine::Vector3{velocity.x, velocity.y + kickSpeed, velocity.z});
        body->AddTorque(VelmoEngine::Vector3{0, 0, spin}, VelmoEngine::ForceMode::VelocityChange);
        body->AddTorque(VelmoEngine::Vector3{0, 0, 0});
        LogAtFrame("the surveyor kicks " + ObjectName(body) + " up at " + OneDecimal(body->get_velocity().y));
    }
    if (!morphed && frame >= morphFrame && VelmoEngine::Object::op_Implicit(body))
    {
        morphed = true;
        nabrix::Ref<VelmoEngine::GameObject> target = body->get_gameObject();
        nabrix::Ref<VelmoEngine::MeshCollider> shape = target->GetComponent<VelmoEngine::MeshCollider>();
        if (!VelmoEngine::Object::op_Implicit(shape))
            return;
        shape->set_convex(true);
        shape->set_smoothSphereCollisions(true);
        shape->set_sharedMesh(morphMesh);
        shape->set_sharedMaterial(morphMaterial);
        nabrix::Ref<VelmoEngine::MeshFilter> drawn = target->GetComponent<VelmoEngine::MeshFilter>();
        if (VelmoEngine::Object::op_Implicit(drawn))
            drawn->set_sharedMesh(morphMesh);
        LogAtFrame("the surveyor turns " + ObjectName(target) + " into " +
                   ObjectName(shape->get_sharedMesh()));
    }
}
