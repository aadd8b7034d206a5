#pragma once
// VelmoEngine.EventSystems.PhysicsRaycaster and Physics2DRaycaster: on a
// camera, they hit 3D respectively 2D colliders along the camera ray through
// the pointer. The colliders come from the physics engines through
// RaycasterPhysics: until a physics engine installs its queries, nothing is
// hit.
#include <vector>

#include "Managed/VelmoEngine.UI/EventSystem/BaseRaycaster.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/LayerMask.h"

namespace VelmoEngine::EventSystems
{
// One collider hit along a ray. fraction is the part of the cast length at
// the hit (2D queries).
struct RaycasterPhysicsHit
{
    VelmoEngine::GameObject* gameObject;
    float distance;
    float fraction;
    Vector3 point;
    Vector3 normal;
};

// The physics queries the raycasters use. The 3D query returns its hits in
// any order; the 2D one along the ray, origin and direction reduced to x and
// y (a zero direction asks for the colliders containing the origin).
struct RaycasterPhysics
{
    void (*raycastAll3D)(const Ray& ray, float maxDistance, int32_t layerMask,
                         std::vector<RaycasterPhysicsHit>& hits) = nullptr;
    void (*raycastAll2D)(Vector2 origin, Vector2 direction, float maxDistance, int32_t layerMask,
                         std::vector<RaycasterPhysicsHit>& hits) = nullptr;
};
// Installed by a physics engine; null queries find nothing.
void SetRaycasterPhysics(const RaycasterPhysics& physics);
const RaycasterPhysics& GetRaycasterPhysics();

struct PhysicsRaycaster : BaseRaycaster
{
    NABRIX_CLASS_BODY(PhysicsRaycaster);
    static constexpr int32_t kNoEventMaskSet = -1;

    nabrix::Ref<VelmoEngine::Camera> m_EventCamera;
    LayerMask m_EventMask;

    void Ctor();
    nabrix::Ref<VelmoEngine::Camera> get_eventCamera();
    int32_t get_depth();
    int32_t get_finalEventMask();
    LayerMask get_eventMask() { return m_EventMask; }
    void set_eventMask(LayerMask value) { m_EventMask = value; }
    void Raycast(PointerEventData* eventData, ResultList* resultAppendList);
};

struct Physics2DRaycaster : PhysicsRaycaster
{
    NABRIX_CLASS_BODY(Physics2DRaycaster);
    void Raycast(PointerEventData* eventData, ResultList* resultAppendList);
};
} // namespace VelmoEngine::EventSystems
