/*
 * Watches what lies ahead with rays in 3D and 2D, and builds bodies for a scene out of primitives
 * and components. On each fixed step a surveyor finds the nearest hit, logs only what changed
 * since the step before, and fits its sensors and beam to the free length. The body it found is
 * then kicked once, and later altered once and moved to a layer its ray passes over. The assembler
 * builds its objects in Start and drops one of them again at a fixed interval; the 2D assembled
 * object adds its own components in Awake.
 */
#include "Game/Sample/SampleSurveyors.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/Physics.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include <cmath>
#include <cstdio>
#include <string>

using Sample::SampleAssembled2D;
using Sample::SampleAssembler;
using Sample::SampleSurveyor;
using Sample::SampleSurveyor2D;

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

NABRIX_DEFINE_CLASS(SampleSurveyor2D, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleSurveyor2D")
{
    b.Field<&SampleSurveyor2D::beam>("beam");
    b.Field<&SampleSurveyor2D::iceMaterial>("iceMaterial");
    b.Field<&SampleSurveyor2D::reach>("reach");
    b.Field<&SampleSurveyor2D::coneWidth>("coneWidth");
    b.Field<&SampleSurveyor2D::kick>("kick");
    b.Field<&SampleSurveyor2D::spin>("spin");
    b.Field<&SampleSurveyor2D::kickFrame>("kickFrame");
    b.Field<&SampleSurveyor2D::iceFrame>("iceFrame");
    b.Field<&SampleSurveyor2D::startFrame>("startFrame");
    b.Field<&SampleSurveyor2D::lastSeen>("lastSeen");
    b.Field<&SampleSurveyor2D::passed>("passed");
    b.Field<&SampleSurveyor2D::sensorLength>("sensorLength");
    b.Field<&SampleSurveyor2D::kicked>("kicked");
    b.Field<&SampleSurveyor2D::iced>("iced");
    b.Method<&SampleSurveyor2D::Start>("Start");
    b.Method<&SampleSurveyor2D::FixedUpdate>("FixedUpdate");
}

NABRIX_DEFINE_CLASS(SampleAssembler, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleAssembler")
{
    b.Field<&SampleAssembler::respawnSteps>("respawnSteps");
    b.Field<&SampleAssembler::steps>("steps");
    b.Field<&SampleAssembler::slot>("slot");
    b.Field<&SampleAssembler::slotStart>("slotStart");
    b.Method<&SampleAssembler::Start>("Start");
    b.Method<&SampleAssembler::FixedUpdate>("FixedUpdate");
}

NABRIX_DEFINE_CLASS(SampleAssembled2D, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleAssembled2D")
{
    b.Field<&SampleAssembled2D::shape>("shape");
    b.Method<&SampleAssembled2D::Awake>("Awake");
}

namespace
{
// Every layer but "Ignore Raycast", where the surveyors keep their sensors.
constexpr int32_t kSurveyedLayers = ~(1 << 2);

std::string Colliders(int32_t count)
{
    return std::to_string(count) + (count == 1 ? " collider" : " colliders");
}

// Writes into a fixed buffer, where snprintf cuts off what does not fit; the returned string is a
// copy, so the buffer may go out of scope.
std::string OneDecimal(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", value);
    return text;
}
} // namespace

// kickFrame and morphFrame are compared with frames counted from here, so they do not depend on
// when the level was loaded.
void SampleSurveyor::Start()
{
    startFrame = VelmoEngine::Time::get_frameCount();
}

// Carries out its work in a fixed order: the rays first, then the tripwire and beam, which need
// the length found, and at last the kick and the change of shape, which need the body found.
// Several fixed steps can share one frame, so the one-time actions are held by flags and not by
// the frame number alone.
void SampleSurveyor::FixedUpdate()
{
    using VelmoEngine::Physics;
    nabrix::Ref<VelmoEngine::Transform> self = get_transform();
    const VelmoEngine::Vector3 origin = self->get_position();
    // The object's own x axis in world space, so turning the surveyor turns its ray.
    const VelmoEngine::Vector3 ahead = self->get_right();
    VelmoEngine::Ray ray{};
    ray.Ctor(origin, ahead);
    const int32_t frame = VelmoEngine::Time::get_frameCount() - startFrame;

    // Nothing at all ahead (not even beyond the reach, or on any layer)
    // leaves the tripwire as it is.
    const bool anywhere = Physics::Raycast(ray);
    // A block at 8 with a reach of 5 makes anywhere true and this false: the step goes on, sees
    // nothing and stretches the sensors to the full reach.
    const bool within = Physics::Raycast(ray, reach);
    const bool onAnyLayer = Physics::Raycast(origin, ahead, reach, -1);
    // Leaving here also skips the log lines, the kick and the morph; passed and lastSeen keep
    // their last values.
    if (!anywhere && !within && !onAnyLayer)
        return;
    auto all = Physics::RaycastAll(ray, reach, Physics::kDefaultRaycastLayers);
    const int32_t count = all != nullptr ? all->get_Length() : 0;
    // Logs on a change only; a steady count would otherwise give a line on every fixed step.
    if (count != passed)
    {
        passed = count;
        LogAtFrame("the surveyor's ray passes " + std::to_string(count) +
                   (count == 1 ? " collider" : " colliders"));
    }

    VelmoEngine::RaycastHit hit{};
    // Stands when nothing is hit, so the tripwire and beam then run the full reach.
    float length = reach;
    nabrix::Ref<VelmoEngine::Rigidbody> body;
    // The nearest hit, asked of the ray and of its origin and direction
    // (the second hit gives where the block's face is for the beam's end).
    VelmoEngine::RaycastHit again{};
    // The three calls ask the same question through different overloads. They run in order and
    // stop at the first miss, so hit and again are read only when both were filled.
    if (Physics::Raycast(ray, reach, Physics::kDefaultRaycastLayers) &&
        Physics::Raycast(ray, hit, reach, Physics::kDefaultRaycastLayers) &&
        Physics::Raycast(origin, ahead, again, reach, Physics::kDefaultRaycastLayers))
    {
        length = again.get_distance();
        nabrix::Ref<VelmoEngine::Collider> seen = hit.get_collider();
        body = hit.get_rigidbody();
        // An id of 0 stands for nothing seen, the same meaning it has in lastSeen.
        const int32_t id = VelmoEngine::Object::op_Implicit(seen) ? seen->GetInstanceID() : 0;
        if (id != lastSeen)
        {
            lastSeen = id;
            // The bounds are an upright box in world space, so the height logged for a tilted
            // block is that of the space it takes up, not of its own side.
            VelmoEngine::Bounds bounds = seen->get_bounds();
            LogAtFrame("the surveyor sees " + ObjectName(seen) + ", " + OneDecimal(bounds.get_size().y) +
                       " high, " + (VelmoEngine::Object::op_Implicit(body) ? "on a body" : "fixed"));
        }
    }
    else if (lastSeen != 0)
    {
        // Clearing the id makes this line appear once for each loss, and lets the same collider be
        // reported again when it returns.
        lastSeen = 0;
        LogAtFrame("the surveyor sees nothing");
    }

    // The tripwire: its own trigger box as long as the ray reaches.
    nabrix::Ref<VelmoEngine::BoxCollider> wire = get_gameObject()->GetComponent<VelmoEngine::BoxCollider>();
    if (VelmoEngine::Object::op_Implicit(wire))
    {
        const VelmoEngine::Vector3 size = wire->get_size();
        // The small tolerance avoids setting the collider anew on every step for differences too
        // slight to matter.
        if (std::fabs(size.x - length) > 1e-3f)
        {
            wire->set_size(VelmoEngine::Vector3{length, size.y, size.z});
            const VelmoEngine::Vector3 center = wire->get_center();
            // Half the length puts one end of the box at the surveyor: for a length of 4 the
            // center is at 2 and the box runs from 0 to 4. Both values are in the object's own
            // space, so they match the ray at a scale of 1.
            wire->set_center(VelmoEngine::Vector3{length * 0.5f, center.y, center.z});
        }
    }
    if (VelmoEngine::Object::op_Implicit(beam))
    {
        // The beam is centred halfway along the ray and stretched along its own x axis. Its
        // rotation is not set here, so it must already point the same way as the ray.
        beam->set_position(VelmoEngine::Vector3{origin.x + ahead.x * length * 0.5f,
                                                origin.y + ahead.y * length * 0.5f,
                                                origin.z + ahead.z * length * 0.5f});
        beam->set_localScale(VelmoEngine::Vector3{length, 0.04f, 0.04f});
    }

    // Tests for "at or after" the frame, as there may be no body in view on that exact frame; the
    // kick then waits for the first one seen.
    if (!kicked && frame >= kickFrame && VelmoEngine::Object::op_Implicit(body))
    {
        kicked = true;
        const VelmoEngine::Vector3 velocity = body->get_velocity();
        // Adds to the upward speed and keeps the rest: a body at (1, -2, 0) with a kickSpeed of 5
        // leaves at (1, 3, 0), logged as 3.0.
        body->set_velocity(VelmoEngine::Vector3{velocity.x, velocity.y + kickSpeed, velocity.z});
        // VelocityChange leaves the mass out, so spin is the change in turning speed itself.
        body->AddTorque(VelmoEngine::Vector3{0, 0, spin}, VelmoEngine::ForceMode::VelocityChange);
        body->AddTorque(VelmoEngine::Vector3{0, 0, 0});
        LogAtFrame("the surveyor kicks " + ObjectName(body) + " up at " + OneDecimal(body->get_velocity().y));
    }
    if (!morphed && frame >= morphFrame && VelmoEngine::Object::op_Implicit(body))
    {
        // Set before the collider is looked for, so a body without a MeshCollider uses up the
        // single try.
        morphed = true;
        nabrix::Ref<VelmoEngine::GameObject> target = body->get_gameObject();
        nabrix::Ref<VelmoEngine::MeshCollider> shape = target->GetComponent<VelmoEngine::MeshCollider>();
        if (!VelmoEngine::Object::op_Implicit(shape))
            return;
        // Made convex before the new mesh is given, because a moving body cannot collide with a
        // mesh collider that is not convex.
        shape->set_convex(true);
        shape->set_smoothSphereCollisions(true);
        shape->set_sharedMesh(morphMesh);
        shape->set_sharedMaterial(morphMaterial);
        // Layer 2 is "Ignore Raycast": from the next step the rays with the default layers pass
        // over this object and report what is behind it, or nothing.
        target->set_layer(2);
        nabrix::Ref<VelmoEngine::MeshFilter> drawn = target->GetComponent<VelmoEngine::MeshFilter>();
        // The collider and the drawn mesh are separate, so the mesh filter has to follow or the
        // object would look different from its shape.
        if (VelmoEngine::Object::op_Implicit(drawn))
            drawn->set_sharedMesh(morphMesh);
        LogAtFrame("the surveyor turns " + ObjectName(target) + " into " +
                   ObjectName(shape->get_sharedMesh()));
    }
}

void SampleSurveyor2D::Start()
{
    startFrame = VelmoEngine::Time::get_frameCount();
}

// Follows the same order as the 3D surveyor, but always runs to the end of the sensors and beam,
// even when nothing is hit.
void SampleSurveyor2D::FixedUpdate()
{
    using VelmoEngine::Physics2D;
    using VelmoEngine::Vector2;
    const VelmoEngine::Vector3 where = get_transform()->get_position();
    const Vector2 origin{where.x, where.y};
    // The ray runs along the world's x axis whatever the object's rotation, and the sensors and
    // beam below are laid out on that.
    const Vector2 ahead{1, 0};
    const int32_t frame = VelmoEngine::Time::get_frameCount() - startFrame;

    auto all = Physics2D::RaycastAll(origin, ahead, reach, kSurveyedLayers);
    const int32_t count = all != nullptr ? all->get_Length() : 0;
    if (count != passed)
    {
        passed = count;
        LogAtFrame("the 2D surveyor's ray passes " + Colliders(count));
    }
    VelmoEngine::RaycastHit2D hit = Physics2D::Raycast(origin, ahead, reach, kSurveyedLayers);
    nabrix::Ref<VelmoEngine::Collider2D> seen = hit.get_collider();
    float length = reach;
    nabrix::Ref<VelmoEngine::Rigidbody2D> body;
    if (VelmoEngine::Object::op_Implicit(seen))
    {
        // The fraction is the part of the reach covered before the hit: 0.25 of a reach of 8 gives
        // 2.
        length = hit.get_fraction() * reach;
        // Stays null for a collider without a body, which keeps the kick and the ice waiting for
        // another target.
        body = seen->get_attachedRigidbody();
        if (seen->GetInstanceID() != lastSeen)
        {
            lastSeen = seen->GetInstanceID();
            // Just inside what was hit, the point lies in it; the camera's
            // ray through that point meets it too.
            const Vector2 inside{hit.get_point().x + 0.02f, hit.get_point().y};
            nabrix::Ref<VelmoEngine::Collider2D> there = Physics2D::OverlapPoint(inside, kSurveyedLayers);
            VelmoEngine::Ray down{};
            // Starts at z -10 and looks along +z, so with a distance of 20 it covers depths from
            // -10 to 10.
            down.Ctor(VelmoEngine::Vector3{inside.x, inside.y, -10}, VelmoEngine::Vector3{0, 0, 1});
            auto* under = nabrix::ArrayOf<VelmoEngine::RaycastHit2D>::New(4);
            // Writes into the array given and returns how many it wrote, so the count logged is at
            // most 4.
            const int32_t met = Physics2D::GetRayIntersectionNonAlloc(down, under, 20, kSurveyedLayers);
            LogAtFrame("the 2D surveyor sees " + ObjectName(hit.get_transform()) + ", " +
                       (VelmoEngine::Object::op_Implicit(hit.get_rigidbody()) ? "a body" : "fixed") +
                       ", the point in " + ObjectName(there) + ", the camera's ray meeting " +
                       Colliders(met));
        }
    }
    else if (lastSeen != 0)
    {
        lastSeen = 0;
        LogAtFrame("the 2D surveyor sees nothing");
    }

    // The sensors: a box as long as the ray reaches, an edge along it and a
    // cone from the surveyor widening to coneWidth at its end.
    if (std::fabs(length - sensorLength) > 1e-3f)
    {
        // One remembered length serves all three sensors. Each of them is optional: those the
        // object does not have are passed over.
        sensorLength = length;
        nabrix::Ref<VelmoEngine::GameObject> self = get_gameObject();
        if (nabrix::Ref<VelmoEngine::BoxCollider2D> box = self->GetComponent<VelmoEngine::BoxCollider2D>();
            VelmoEngine::Object::op_Implicit(box))
        {
            const Vector2 size = box->get_size();
            box->set_size(Vector2{length, size.y});
            const Vector2 center = box->get_center();
            box->set_center(Vector2{length * 0.5f, center.y});
        }
        if (nabrix::Ref<VelmoEngine::EdgeCollider2D> edge = self->GetComponent<VelmoEngine::EdgeCollider2D>();
            VelmoEngine::Object::op_Implicit(edge))
        {
            // The points are in the object's own space, so the line starts at the surveyor.
            auto* line = nabrix::ArrayOf<Vector2>::New(2);
            line->Items()[0] = Vector2{0, 0};
            line->Items()[1] = Vector2{length, 0};
            edge->set_points(line);
        }
        if (nabrix::Ref<VelmoEngine::PolygonCollider2D> cone =
                self->GetComponent<VelmoEngine::PolygonCollider2D>();
            VelmoEngine::Object::op_Implicit(cone))
        {
            // With a length of 4 and a coneWidth of 1 the corners are (0, 0), (4, -0.5) and (4,
            // 0.5): the point at the surveyor, the wide side at the hit.
            auto* corners = nabrix::ArrayOf<Vector2>::New(3);
            corners->Items()[0] = Vector2{0, 0};
            corners->Items()[1] = Vector2{length, -coneWidth * 0.5f};
            corners->Items()[2] = Vector2{length, coneWidth * 0.5f};
            cone->set_points(corners);
        }
    }
    if (VelmoEngine::Object::op_Implicit(beam))
    {
        beam->set_position(VelmoEngine::Vector3{origin.x + length * 0.5f, origin.y, 0});
        beam->set_localScale(VelmoEngine::Vector3{length, 0.04f, 1});
    }

    if (!kicked && frame >= kickFrame && VelmoEngine::Object::op_Implicit(body))
    {
        // During a fixed step this is the length of that step, the time over which a force added
        // here acts.
        const float step = VelmoEngine::Time::get_deltaTime();
        // The divisions below need a step above zero. The return comes before kicked is set, so
        // the kick is tried again on the next step.
        if (!(step > 0))
            return;
        kicked = true;
        // A force held for one fixed step gives the body the kick; the spin
        // half as a force over the step, half as an impulse.
        body->AddForce(Vector2{kick.x / step, kick.y / step});
        // With a step of 0.02 and a spin of 0.4, this torque is 0.2 / 0.02 = 10, which gives 0.2
        // over the step; the impulse adds the other 0.2. In the same way a kick of 3 is a force of
        // 150, so kick is an impulse and heavier bodies gain less speed from it.
        body->AddTorque(spin * 0.5f / step);
        body->AddTorque(spin * 0.5f, VelmoEngine::ForceMode2D::Impulse);
        LogAtFrame("the 2D surveyor kicks " + ObjectName(body));
    }
    if (!iced && frame >= iceFrame && VelmoEngine::Object::op_Implicit(seen) &&
        VelmoEngine::Object::op_Implicit(body))
    {
        iced = true;
        // The material goes on the collider that was hit, while the layer is set on the object
        // that holds the body.
        seen->set_sharedMaterial(iceMaterial);
        // Tagged as surveyed: on the layer its ray passes over from now on.
        body->get_gameObject()->set_layer(2);
        LogAtFrame("the 2D surveyor ices " + ObjectName(body) + " and tags it surveyed");
    }
}

namespace
{
// Makes a named primitive of even scale at a world position. When the primitive cannot be made it
// returns null, and the callers' if statements then skip that object without counting it or
// logging a failure.
nabrix::Ref<VelmoEngine::GameObject> Built(VelmoEngine::PrimitiveType shape, const char* name,
                                           VelmoEngine::Vector3 where, float size)
{
    nabrix::Ref<VelmoEngine::GameObject> go = VelmoEngine::GameObject::CreatePrimitive(shape);
    if (!VelmoEngine::Object::op_Implicit(go))
        return nullptr;
    go->set_name(nabrix::StringNewUtf8(name));
    go->get_transform()->set_position(where);
    go->get_transform()->set_localScale(VelmoEngine::Vector3{size, size, size});
    return go;
}
} // namespace

// Builds each object in the same way: make the primitive, add its components, then hand the
// outcome to done. The bodies stand at offsets from the assembler along x, but at z 0 whatever its
// own depth.
void SampleAssembler::Start()
{
    using VelmoEngine::PrimitiveType;
    const VelmoEngine::Vector3 at = get_transform()->get_position();
    int built = 0;
    // Counts an object only when all its components were added. One that failed is named in the
    // log and stays in the scene as far as it was built.
    const auto done = [&](const nabrix::Ref<VelmoEngine::GameObject>& go, bool made)
    {
        if (made)
            ++built;
        else
            LogAtFrame("the assembler could not finish " + ObjectName(go));
    };
    // The body is added before the joint, since a joint acts on the body of its own object. The &&
    // stops at the first failure, so no joint is tried without a body.
    if (auto go = Built(PrimitiveType::Cube, "Built Hinge", VelmoEngine::Vector3{at.x - 2.6f, at.y, 0}, 0.4f))
        done(go, VelmoEngine::Object::op_Implicit(go->AddComponent<VelmoEngine::Rigidbody>()) &&
                     VelmoEngine::Object::op_Implicit(go->AddComponent<VelmoEngine::HingeJoint>()));
    if (auto go =
            Built(PrimitiveType::Sphere, "Built Lamp", VelmoEngine::Vector3{at.x - 2.1f, at.y, 0}, 0.4f))
        done(go, VelmoEngine::Object::op_Implicit(go->AddComponent<VelmoEngine::Rigidbody>()) &&
                     VelmoEngine::Object::op_Implicit(go->AddComponent<VelmoEngine::CharacterJoint>()));
    if (auto go = Built(PrimitiveType::Cube, "Built Weld", VelmoEngine::Vector3{at.x + 2.1f, at.y, 0}, 0.4f))
        done(go, VelmoEngine::Object::op_Implicit(go->AddComponent<VelmoEngine::Rigidbody>()) &&
                     VelmoEngine::Object::op_Implicit(go->AddComponent<VelmoEngine::FixedJoint>()));
    // Kept in a field because FixedUpdate puts the slot back at this place each time it is dropped
    // again.
    slotStart = VelmoEngine::Vector3{at.x, at.y - 0.6f, 0};
    // The comma joins both steps under the one if: slot is remembered even when a component could
    // not be added. Without the primitive it stays unset, and FixedUpdate then does nothing but
    // count.
    if (auto go = Built(PrimitiveType::Cube, "Built Slot", slotStart, 0.4f))
        slot = go,
        done(go, VelmoEngine::Object::op_Implicit(go->AddComponent<VelmoEngine::Rigidbody>()) &&
                     VelmoEngine::Object::op_Implicit(go->AddComponent<VelmoEngine::ConfigurableJoint>()) &&
                     VelmoEngine::Object::op_Implicit(go->AddComponent<VelmoEngine::WheelCollider>()));
    // Stays empty unless both the controller and the capsule are there, so the last log line
    // simply ends after the count.
    std::string post;
    if (auto go =
            Built(PrimitiveType::Capsule, "Built Post", VelmoEngine::Vector3{at.x + 2.6f, at.y, 0}, 0.3f))
    {
        nabrix::Ref<VelmoEngine::CharacterController> controller =
            go->AddComponent<VelmoEngine::CharacterController>();
        done(go, VelmoEngine::Object::op_Implicit(controller));
        // The controller takes the primitive's size: both are as high.
        nabrix::Ref<VelmoEngine::CapsuleCollider> capsule = go->GetComponent<VelmoEngine::CapsuleCollider>();
        if (VelmoEngine::Object::op_Implicit(controller) && VelmoEngine::Object::op_Implicit(capsule))
        {
            VelmoEngine::Bounds a = controller->get_bounds(), b = capsule->get_bounds();
            post = ", its post " + OneDecimal(a.get_size().y) + " high on its controller and " +
                   OneDecimal(b.get_size().y) + " on its capsule";
        }
    }
    // Gets a collider but no Rigidbody, so it stays where it is put; it is still counted among the
    // bodies.
    if (auto go =
            Built(PrimitiveType::Cylinder, "Built Mound", VelmoEngine::Vector3{at.x + 0.5f, at.y, 0}, 0.3f))
        done(go, VelmoEngine::Object::op_Implicit(go->AddComponent<VelmoEngine::MeshCollider>()));
    LogAtFrame("the assembler built " + std::to_string(built) + " bodies" + post);
}

// Adds the components in Awake, so they are in place before any Start in the same load looks for
// them. The value of shape picks the set, and a failed body leaves its collider out.
void SampleAssembled2D::Awake()
{
    nabrix::Ref<VelmoEngine::GameObject> self = get_gameObject();
    bool made = false;
    const char* what = "";
    switch (shape)
    {
    case 0:
        made = VelmoEngine::Object::op_Implicit(self->AddComponent<VelmoEngine::Rigidbody2D>()) &&
               VelmoEngine::Object::op_Implicit(self->AddComponent<VelmoEngine::BoxCollider2D>());
        what = "a body and a box";
        break;
    case 1:
        made = VelmoEngine::Object::op_Implicit(self->AddComponent<VelmoEngine::Rigidbody2D>()) &&
               VelmoEngine::Object::op_Implicit(self->AddComponent<VelmoEngine::CircleCollider2D>());
        what = "a body and a circle";
        break;
    // Any value other than 0 or 1 gives an edge without a body, so it does not move.
    default:
        made = VelmoEngine::Object::op_Implicit(self->AddComponent<VelmoEngine::EdgeCollider2D>());
        what = "an edge";
        break;
    }
    LogAtFrame(ObjectName(self) + (made ? " assembled with " : " could not be assembled with ") + what);
}

void SampleAssembler::FixedUpdate()
{
    ++steps;
    // A respawnSteps below 1 turns the dropping off, and is tested first so that the remainder is
    // never taken by zero. With 150 the slot drops on steps 150, 300, 450 and so on.
    if (respawnSteps < 1 || steps % respawnSteps != 0 || !VelmoEngine::Object::op_Implicit(slot))
        return;
    // Out of the world, back where it was built, and in again: its body
    // starts afresh there, at rest.
    slot->SetActive(false);
    slot->get_transform()->set_position(slotStart);
    // The place and the turn are both set while the object is inactive, so it comes back upright
    // at its start and does not sweep through the scene on the way.
    slot->get_transform()->set_rotation(VelmoEngine::Quaternion::get_identity());
    slot->SetActive(true);
    LogAtFrame("the assembler drops " + ObjectName(slot) + " again");
}
