// The 2D kind of the mouse pick: the first 2D collider along the camera's ray
// through the pointer answers, as its rigid body's game object when it has
// one, so OnMouseDown and its siblings reach scripts on 2D objects.
#include "Managed/VelmoEngine/ManagedRegistration.h"
#include "Managed/VelmoEngine/SendMouseEvents.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
using VelmoEngine::MouseHitQuery;
using VelmoEngine::SendMouseEvents;

class Physics2DMouseHitTest : public VelmoEngine::IMouseHitTest
{
public:
    bool HitTest(const MouseHitQuery& query, VelmoEngine::GameObject*& hit) override
    {
        Physics2DManager* world = GetPhysics2DManager();
        if (world == nullptr)
            return false;
        const Vector3f origin(query.ray.m_Origin.x, query.ray.m_Origin.y, query.ray.m_Origin.z);
        const Vector3f direction(query.ray.m_Direction.x, query.ray.m_Direction.y, query.ray.m_Direction.z);
        RaycastHit2DRecord record{};
        if (world->GetRayIntersection(origin, direction, query.layerMask, &record, 1, query.length) == 0 ||
            record.collider == nullptr)
            return false;
        Velmo::GameObject* target = record.collider->GetGameObjectPtr();
        if (Rigidbody2D* body = record.collider->GetAttachedRigidbody())
            target = body->GetGameObjectPtr();
        if (target == nullptr)
            return false;
        hit = reinterpret_cast<VelmoEngine::GameObject*>(GetOrCreateScriptingWrapper(target));
        return true;
    }
};

Physics2DMouseHitTest g_Physics2DMouseHitTest;

} // namespace

void InstallPhysics2DMouseHitTest()
{
    SendMouseEvents::SetMouseHitTest(SendMouseEvents::m_HitIndexPhysics2D, &g_Physics2DMouseHitTest);
}
