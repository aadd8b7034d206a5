// The 3D query of the event system's PhysicsRaycaster: every 3D collider
// along the ray, in the world's report order, as the raycaster's hits.
#include "Managed/VelmoEngine.UI/EventSystem/PhysicsRaycasters.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ManagedRegistration.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <cmath>

namespace
{
using VelmoEngine::EventSystems::RaycasterPhysics;
using VelmoEngine::EventSystems::RaycasterPhysicsHit;

void RaycastAll3D(const VelmoEngine::Ray& managedRay, float maxDistance, int32_t layerMask,
                  std::vector<RaycasterPhysicsHit>& hits)
{
    Vector3f direction(managedRay.m_Direction.x, managedRay.m_Direction.y, managedRay.m_Direction.z);
    const float length = Magnitude(direction);
    // Dividing by a near-zero length would give a meaningless direction. The negated test also
    // stops a NaN length, which a plain "less or equal" test would let through.
    if (!(length > 0.00001f))
        return;
    // With a unit direction, maxDistance is a world distance: (0, 0, 2) has length 2 and becomes
    // (0, 0, 1).
    const Ray ray(Vector3f(managedRay.m_Origin.x, managedRay.m_Origin.y, managedRay.m_Origin.z),
                  direction / length);
    // The cast to unsigned keeps the bit pattern, so a mask of -1 has all 32 bits set. Hits stay
    // in the order reported, because PhysicsRaycaster::Raycast sorts them by distance itself.
    for (const RaycastHit& hit : RaycastAllShapes(ray, (uint32_t)layerMask, maxDistance))
    {
        Velmo::GameObject* go = hit.collider != nullptr ? hit.collider->GetGameObjectPtr() : nullptr;
        if (go == nullptr)
            continue;
        RaycasterPhysicsHit out;
        out.gameObject = static_cast<VelmoEngine::GameObject*>(GetOrCreateScriptingWrapper(go));
        out.distance = hit.distance;
        // No fraction is worked out for 3D hits, and PhysicsRaycaster::Raycast does not read it.
        out.fraction = 0;
        out.point = VelmoEngine::Vector3{hit.point.x, hit.point.y, hit.point.z};
        out.normal = VelmoEngine::Vector3{hit.normal.x, hit.normal.y, hit.normal.z};
        hits.push_back(out);
    }
}

} // namespace

void InstallPhysics3DRaycasterQuery()
{
    // The copy carries over an installed 2D query, since SetRaycasterPhysics replaces the whole
    // table.
    RaycasterPhysics physics = VelmoEngine::EventSystems::GetRaycasterPhysics();
    physics.raycastAll3D = &RaycastAll3D;
    VelmoEngine::EventSystems::SetRaycasterPhysics(physics);
}
