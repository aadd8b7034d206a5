/*
 * Drops primitive shapes into a scene and logs what becomes of them. SampleDropper creates the
 * bodies on a frame schedule; SampleZone and SampleFloor count the trigger and collision messages
 * they receive, from whatever object causes them. SampleTapProbe looks at a press in two ways, by
 * its own ray from the camera and by the engine's OnMouseDown message. The four classes share no
 * state and can be used apart.
 */
#include "Game/Sample/SampleDropper.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Physics.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include <limits>
#include <string>
#include <vector>

using Sample::SampleDropper;
using Sample::SampleFloor;
using Sample::SampleTapProbe;
using Sample::SampleZone;

NABRIX_DEFINE_CLASS(SampleDropper, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleDropper")
{
    b.Field<&SampleDropper::dropFrames>("dropFrames");
    b.Field<&SampleDropper::dropCount>("dropCount");
    b.Field<&SampleDropper::leftX>("leftX");
    b.Field<&SampleDropper::rightX>("rightX");
    b.Field<&SampleDropper::height>("height");
    b.Field<&SampleDropper::dropped>("dropped");
    b.Field<&SampleDropper::startFrame>("startFrame");
    b.Method<&SampleDropper::Start>("Start");
    b.Method<&SampleDropper::FixedUpdate>("FixedUpdate");
}

NABRIX_DEFINE_CLASS(SampleZone, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleZone")
{
    b.Field<&SampleZone::counts>("counts");
    b.Field<&SampleZone::enters>("enters");
    b.Method<&SampleZone::Start>("Start");
    b.Method<&SampleZone::OnTriggerEnter>("OnTriggerEnter");
}

NABRIX_DEFINE_CLASS(SampleFloor, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleFloor")
{
    b.Field<&SampleFloor::hits>("hits");
    b.Method<&SampleFloor::OnCollisionEnter>("OnCollisionEnter");
}

NABRIX_DEFINE_CLASS(SampleTapProbe, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleTapProbe")
{
    b.Method<&SampleTapProbe::Update>("Update");
    b.Method<&SampleTapProbe::OnMouseDown>("OnMouseDown");
}

namespace
{
// Indexed by the drop count modulo 4, so the length here and that number must change together.
const VelmoEngine::PrimitiveType kShapes[] = {
    VelmoEngine::PrimitiveType::Sphere, VelmoEngine::PrimitiveType::Capsule,
    VelmoEngine::PrimitiveType::Cylinder, VelmoEngine::PrimitiveType::Cube};
} // namespace

void SampleDropper::Start()
{
    startFrame = VelmoEngine::Time::get_frameCount();
}

// With dropFrames 30 and startFrame 10, the first drop is due at frame 10 (0 / 30 = 0, not below
// 0). Frames 11 to 39 still give 0, which is below the 1 already dropped, and frame 40 gives 1 and
// lets the second go. A schedule that has fallen behind catches up by one drop a call.
void SampleDropper::FixedUpdate()
{
    // The first test also keeps the division below from dividing by zero.
    if (dropFrames < 1 || dropped >= dropCount)
        return;
    // One drop per frame at most: counted by frames, so a replayed run drops
    // on the same frames.
    if ((VelmoEngine::Time::get_frameCount() - startFrame) / dropFrames < dropped)
        return;
    const VelmoEngine::PrimitiveType shape = kShapes[dropped % 4];
    nabrix::Ref<VelmoEngine::GameObject> go = VelmoEngine::GameObject::CreatePrimitive(shape);
    // Leaves before the count is raised, so the same drop is tried again on the next call.
    if (!VelmoEngine::Object::op_Implicit(go))
        return;
    const std::string name = ObjectName(go) + " " + std::to_string(dropped + 1);
    go->set_name(nabrix::StringNewUtf8(name.c_str()));
    // Sides alternate while shapes go round in fours, so spheres and cylinders fall at leftX,
    // capsules and cubes at rightX. The position is set before the Rigidbody is added, so the body
    // begins at the drop point.
    go->get_transform()->set_position(VelmoEngine::Vector3{dropped % 2 == 0 ? leftX : rightX, height, 0});
    go->AddComponent<VelmoEngine::Rigidbody>();
    dropped++;
    LogAtFrame("dropped " + name);
}

void SampleZone::Start()
{
    // Shows the count before anything has entered, so the text does not wait for the first
    // trigger.
    ShowCounts();
}

void SampleZone::OnTriggerEnter(VelmoEngine::Collider* other)
{
    enters++;
    LogAtFrame("zone entered by " + ObjectName(other));
    ShowCounts();
}

void SampleZone::ShowCounts()
{
    if (VelmoEngine::Object::op_Implicit(counts))
        counts->set_text(nabrix::StringNewUtf8(("Entered: " + std::to_string(enters)).c_str()));
}

void SampleFloor::OnCollisionEnter(VelmoEngine::Collision* collision)
{
    // Counted before the null check, so a message without collision data still adds to hits but
    // logs nothing.
    hits++;
    if (collision == nullptr)
        return;
    const auto contacts = collision->get_contacts();
    std::string normal;
    // Only the first contact is looked at, and a y of exactly 0 reads as up. Without contacts the
    // text stays empty and the line ends after the name.
    if (contacts != nullptr && contacts->get_Length() > 0)
        normal = contacts->Items()[0].m_Normal.y < 0 ? ", normal down" : ", normal up";
    LogAtFrame("floor hit by " + ObjectName(collision->get_gameObject()) + normal);
}

void SampleTapProbe::Update()
{
    if (!VelmoEngine::Input::GetMouseButtonDown(0))
        return;
    nabrix::Ref<VelmoEngine::Camera> camera = VelmoEngine::Camera::get_main();
    if (!VelmoEngine::Object::op_Implicit(camera))
        return;
    const VelmoEngine::Ray ray = camera->ScreenPointToRay(VelmoEngine::Input::get_mousePosition());
    VelmoEngine::RaycastHit hit{};
    // An infinite distance puts no limit on the ray; the layer mask still narrows what it can
    // meet.
    const float forever = std::numeric_limits<float>::infinity();
    // The hit is read only when the ray met something; otherwise it still holds the zeroes it was
    // made with.
    if (VelmoEngine::Physics::Raycast(ray, hit, forever, VelmoEngine::Physics::kDefaultRaycastLayers))
        LogAtFrame("the camera's ray names " + ObjectName(hit.get_collider()));
    else
        LogAtFrame("the camera's ray names nothing");
}

void SampleTapProbe::OnMouseDown()
{
    LogAtFrame(ObjectName(get_gameObject()) + " pressed");
}
