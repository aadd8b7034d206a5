// The 3D kind of the mouse pick: the nearest 3D collider along the camera's
// ray through the pointer answers, as its rigid body's game object when it
// has one, so OnMouseDown and its siblings reach scripts on 3D objects.
#include "Managed/VelmoEngine/ManagedRegistration.h"
#include "Managed/VelmoEngine/SendMouseEvents.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
using VelmoEngine::MouseHitQuery;
using VelmoEngine::SendMouseEvents;

class Physics3DMouseHitTest : public VelmoEngine::IMouseHitTest
{
public:
    bool HitTest(const MouseHitQuery& query, VelmoEngine::GameObject*& hit) override
    {
        const Ray ray(Vector3f(query.ray.m_Origin.x, query.ray.m_Origin.y, query.ray.m_Origin.z),
                      Vector3f(query.ray.m_Direction.x, query.ray.m_Direction.y, query.ray.m_Direction.z));
        RaycastHit found;
        if (!RaycastClosestShape(ray, found, (uint32_t)query.layerMask, query.length) ||
            found.collider == nullptr)
            return false;
        Velmo::GameObject* target = found.collider->GetGameObjectPtr();
        if (Rigidbody* body = found.collider->GetRigidbody())
            target = body->GetGameObjectPtr();
        if (target == nullptr)
            return false;
        hit = reinterpret_cast<VelmoEngine::GameObject*>(GetOrCreateScriptingWrapper(target));
        return true;
    }
};

Physics3DMouseHitTest g_Physics3DMouseHitTest;

} // namespace

void InstallPhysics3DMouseHitTest()
{
    SendMouseEvents::SetMouseHitTest(SendMouseEvents::m_HitIndexPhysics3D, &g_Physics3DMouseHitTest);
}
