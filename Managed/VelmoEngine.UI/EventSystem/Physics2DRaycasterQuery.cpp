// The 2D query of the event system's Physics2DRaycaster: the 2D world's ray
// cast, every collider along the ray in order, as the raycaster's hits.
#include "Managed/VelmoEngine.UI/EventSystem/PhysicsRaycasters.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ManagedRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
using VelmoEngine::EventSystems::RaycasterPhysics;
using VelmoEngine::EventSystems::RaycasterPhysicsHit;

void RaycastAll2D(VelmoEngine::Vector2 origin, VelmoEngine::Vector2 direction, float maxDistance,
                  int32_t layerMask, std::vector<RaycasterPhysicsHit>& hits)
{
    Physics2DManager* manager = GetPhysics2DManager();
    // Without a 2D world there is nothing to hit, and the list stays as the caller passed it.
    if (manager == nullptr)
        return;
    std::vector<RaycastHit2DRecord> found;
    // The last two bounds are the lowest and highest finite floats, so they shut out no finite
    // value.
    manager->RaycastAll(Vector2f(origin.x, origin.y), Vector2f(direction.x, direction.y), layerMask, found,
                        maxDistance, -3.4028235e38f, 3.4028235e38f);
    for (const RaycastHit2DRecord& hit : found)
    {
        Velmo::GameObject* go = hit.collider->GetGameObjectPtr();
        if (go == nullptr)
            continue;
        RaycasterPhysicsHit out;
        out.gameObject = static_cast<VelmoEngine::GameObject*>(GetOrCreateScriptingWrapper(go));
        out.distance = hit.distance;
        out.fraction = hit.fraction;
        // The 2D results have no z, so point and normal get 0 there: a hit at (2, 3) becomes (2,
        // 3, 0).
        out.point = VelmoEngine::Vector3{hit.point.x, hit.point.y, 0.0f};
        out.normal = VelmoEngine::Vector3{hit.normal.x, hit.normal.y, 0.0f};
        hits.push_back(out);
    }
}

} // namespace

void InstallPhysics2DRaycasterQuery()
{
    // Works on a copy and replaces only the 2D entry, since a fresh table would reset an installed
    // 3D query to null. The 2D and 3D installers can therefore run in either order.
    RaycasterPhysics physics = VelmoEngine::EventSystems::GetRaycasterPhysics();
    physics.raycastAll2D = &RaycastAll2D;
    VelmoEngine::EventSystems::SetRaycasterPhysics(physics);
}
