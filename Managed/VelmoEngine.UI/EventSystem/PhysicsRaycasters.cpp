/*
 * Pointer positions become camera rays here, and the colliders along them become entries in the
 * event system's result list. Each Raycast takes the event camera, builds a ray, asks the query
 * installed in g_Physics for hits under the final event mask, writes the first hit's point and
 * normal into the event data and appends one result per hit. The 3D version sorts by distance
 * first, while the 2D version keeps the query's order and adds the renderer's sorting values. A
 * null query leaves the hit list empty, so nothing is reported.
 */
#include "Managed/VelmoEngine.UI/EventSystem/PhysicsRaycasters.h"

#include <algorithm>
#include <cmath>

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Transform.h"

using VelmoEngine::EventSystems::BaseRaycaster;
using VelmoEngine::EventSystems::Physics2DRaycaster;
using VelmoEngine::EventSystems::PhysicsRaycaster;
using VelmoEngine::EventSystems::PointerEventData;
using VelmoEngine::EventSystems::RaycasterPhysics;
using VelmoEngine::EventSystems::RaycasterPhysicsHit;
using VelmoEngine::EventSystems::RaycastResult;
using EngineObject = VelmoEngine::Object;
using VelmoEngine::Camera;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;

namespace
{
// One table shared by all raycasters; both queries are null until an installer runs.
RaycasterPhysics g_Physics;

void RequireCamera(System::Object* attribute)
{
    static_cast<VelmoEngine::RequireComponent*>(attribute)->Ctor(VelmoEngine::TypeOf<Camera>());
}

void PhysicsMenu(System::Object* attribute)
{
    static_cast<VelmoEngine::AddComponentMenu*>(attribute)->Ctor(
        nabrix::StringNewUtf8("Event/Physics Raycaster"));
}

void Physics2DMenu(System::Object* attribute)
{
    static_cast<VelmoEngine::AddComponentMenu*>(attribute)->Ctor(
        nabrix::StringNewUtf8("Event/Physics 2D Raycaster"));
}

// The ray through the pointer and its length (far minus near plane).
VelmoEngine::Ray PointerRay(Camera* camera, PointerEventData* eventData, float& length)
{
    length = camera->get_farClipPlane() - camera->get_nearClipPlane();
    return camera->ScreenPointToRay(Vector3{eventData->position.x, eventData->position.y, 0.0f});
}

void Append(PhysicsRaycaster* self, const RaycasterPhysicsHit& hit, float distance, int32_t sortingLayer,
            int32_t sortingOrder, BaseRaycaster::ResultList* results)
{
    RaycastResult result{};
    result.m_GameObject = hit.gameObject;
    result.module = self;
    result.distance = distance;
    // The list may already hold results, so the index continues from its current count: with 3
    // entries present, the next two hits get 3 and 4.
    result.index = (float)results->get_Count();
    result.sortingLayer = sortingLayer;
    result.sortingOrder = sortingOrder;
    results->Add(result);
}
} // namespace

void VelmoEngine::EventSystems::SetRaycasterPhysics(const RaycasterPhysics& physics)
{
    g_Physics = physics;
}

const RaycasterPhysics& VelmoEngine::EventSystems::GetRaycasterPhysics()
{
    return g_Physics;
}

NABRIX_DEFINE_CLASS(PhysicsRaycaster, BaseRaycaster, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "PhysicsRaycaster")
{
    using R = PhysicsRaycaster;
    b.Attribute<VelmoEngine::AddComponentMenu>(&PhysicsMenu);
    b.Attribute<VelmoEngine::RequireComponent>(&RequireCamera);
    b.Constant<int32_t>("kNoEventMaskSet", R::kNoEventMaskSet, nabrix::kFieldAttrFamily);
    // Left out of serialization; get_eventCamera looks the camera up again when needed.
    b.Field<&R::m_EventCamera>("m_EventCamera", nabrix::kFieldAttrFamily | nabrix::kFieldAttrNotSerialized);
    b.Field<&R::m_EventMask>("m_EventMask", nabrix::kFieldAttrFamily)
        .Attribute<VelmoEngine::SerializeField>();
    b.Constructor<&R::Ctor>(nabrix::kMethodAttrFamily);
    b.Override<&R::get_eventCamera>("get_eventCamera");
    b.Virtual<&R::get_depth>("get_depth");
    b.Method<&R::get_finalEventMask>("get_finalEventMask");
    b.Method<&R::get_eventMask>("get_eventMask");
    b.Method<&R::set_eventMask>("set_eventMask");
    b.Override<&R::Raycast>("Raycast");
}

void PhysicsRaycaster::Ctor()
{
    ScriptBehaviour::Ctor();
    // With -1 every bit is set, so by default the camera's culling mask alone decides which layers
    // are hit.
    m_EventMask.m_Mask = kNoEventMaskSet;
}

nabrix::Ref<Camera> PhysicsRaycaster::get_eventCamera()
{
    // The engine's equality also treats a destroyed camera as null, so a stale reference is looked
    // up again rather than returned.
    if (EngineObject::op_Equality(m_EventCamera, nullptr))
        m_EventCamera = get_gameObject()->GetComponent<Camera>();
    if (m_EventCamera != nullptr)
        return m_EventCamera;
    // With no camera on this object the main camera serves instead. It is not stored, so the next
    // call searches this object again.
    return Camera::get_main();
}

int32_t PhysicsRaycaster::get_depth()
{
    Camera* camera = BaseRaycaster::EventCameraOf(this);
    // The float depth is truncated, so 1.5 becomes 1; without a camera the result is 16777215.
    return EngineObject::op_Inequality(camera, nullptr) ? (int32_t)camera->get_depth() : 0xFFFFFF;
}

int32_t PhysicsRaycaster::get_finalEventMask()
{
    Camera* camera = BaseRaycaster::EventCameraOf(this);
    // A layer must pass both masks: culling mask 0b0111 with event mask 0b0101 leaves 0b0101.
    // Without a camera the result is -1, all bits set.
    return EngineObject::op_Inequality(camera, nullptr) ? camera->get_cullingMask() & m_EventMask.m_Mask
                                                        : kNoEventMaskSet;
}

void PhysicsRaycaster::Raycast(PointerEventData* eventData, ResultList* resultAppendList)
{
    Camera* camera = BaseRaycaster::EventCameraOf(this);
    if (EngineObject::op_Equality(camera, nullptr))
        return;
    float length = 0.0f;
    const VelmoEngine::Ray ray = PointerRay(camera, eventData, length);
    std::vector<RaycasterPhysicsHit> hits;
    if (g_Physics.raycastAll3D != nullptr)
        g_Physics.raycastAll3D(ray, length, get_finalEventMask(), hits);
    // The 3D query promises no order, and the code below takes hits[0] as the nearest. Hits at
    // equal distance may end up in either order.
    if (hits.size() > 1)
        std::sort(hits.begin(), hits.end(),
                  [](const RaycasterPhysicsHit& a, const RaycasterPhysicsHit& b)
                  { return a.distance < b.distance; });
    // On a miss the event data keeps its earlier world position and normal.
    if (hits.empty())
        return;
    eventData->worldPosition = hits[0].point;
    eventData->worldNormal = hits[0].normal;
    for (const RaycasterPhysicsHit& hit : hits)
        Append(this, hit, hit.distance, 0, 0, resultAppendList);
}

NABRIX_DEFINE_CLASS(Physics2DRaycaster, PhysicsRaycaster, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "Physics2DRaycaster")
{
    b.Attribute<VelmoEngine::AddComponentMenu>(&Physics2DMenu);
    b.Override<&Physics2DRaycaster::Raycast>("Raycast");
}

void Physics2DRaycaster::Raycast(PointerEventData* eventData, ResultList* resultAppendList)
{
    Camera* camera = BaseRaycaster::EventCameraOf(this);
    if (EngineObject::op_Equality(camera, nullptr))
        return;
    float length = 0.0f;
    const VelmoEngine::Ray ray = PointerRay(camera, eventData, length);
    std::vector<RaycasterPhysicsHit> hits;
    // Dropping z means that a camera looking straight along it gives the direction (0, 0), which
    // asks for the colliders containing the origin.
    if (g_Physics.raycastAll2D != nullptr)
        g_Physics.raycastAll2D(Vector2{ray.m_Origin.x, ray.m_Origin.y},
                               Vector2{ray.m_Direction.x, ray.m_Direction.y}, length, get_finalEventMask(),
                               hits);
    if (hits.empty())
        return;
    eventData->worldPosition = Vector3{hits[0].point.x, hits[0].point.y, 0.0f};
    eventData->worldNormal = Vector3{hits[0].normal.x, hits[0].normal.y, 0.0f};
    const Vector3 cameraPosition = camera->get_transform()->get_position();
    for (const RaycasterPhysicsHit& hit : hits)
    {
        // The sprite's sorting, when the object draws with a renderer.
        int32_t sortingLayer = 0;
        int32_t sortingOrder = 0;
        VelmoEngine::Renderer* renderer = hit.gameObject->GetComponent<VelmoEngine::Renderer>();
        // Objects without a renderer keep layer 0 and order 0.
        if (EngineObject::op_Inequality(renderer, nullptr))
        {
            sortingLayer = renderer->get_sortingLayerID();
            sortingOrder = renderer->get_sortingOrder();
        }
        const Vector3 position = hit.gameObject->get_transform()->get_position();
        // The cast knows only x and y, so hit.distance holds no depth; the distance from the
        // camera to the object's position is reported instead. A camera at (0, 0, -10) and a
        // sprite at (0, 0, 5) give 15.
        const float distance = Vector3::Distance(cameraPosition, position);
        Append(this, hit, distance, sortingLayer, sortingOrder, resultAppendList);
    }
}
