// The managed Collision2D that the 2D collision messages' script handlers
// get, made from the physics module's contact record.
#include "Managed/VelmoEngine/ManagedRegistration.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/ManagedCollisionRecords.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
template <class T> T* Wrapper2DOf(::Object* object)
{
    // A null object stays null, so a record with no rigidbody on the other side gives a null
    // m_Rigidbody. The cast is unchecked: T must be the managed class that matches the native
    // object.
    return object != nullptr ? static_cast<T*>(GetOrCreateScriptingWrapper(object)) : nullptr;
}

// The managed record of a 2D contact report, seen from the side the message
// goes to.
void* MakeCollision2D(const void* contactRecord)
{
    // The record arrives untyped, so the caller must pass a ContactRecord2D.
    const auto& record = *static_cast<const ContactRecord2D*>(contactRecord);
    const bool fromA = record.seenFromA;
    ::Rigidbody2D* rigidbody = fromA ? record.rigidbodyB : record.rigidbodyA;
    ::Collider2D* collider = fromA ? record.colliderB : record.colliderA;
    ::Collider2D* other = fromA ? record.colliderA : record.colliderB;
    // Velocity and normal are stored as side B receives them and are reversed for side A: a stored
    // normal of (0, 1) reaches A as (0, -1).
    const float sign = fromA ? -1.0f : 1.0f;
    auto* collision = nabrix::New<VelmoEngine::Collision2D>();
    collision->m_Rigidbody = Wrapper2DOf<VelmoEngine::Rigidbody2D>(rigidbody);
    collision->m_Collider = Wrapper2DOf<VelmoEngine::Collider2D>(collider);
    collision->m_RelativeVelocity =
        VelmoEngine::Vector2{record.relativeVelocity.x * sign, record.relativeVelocity.y * sign};
    // A trigger contact gets an empty contacts array, not a null one, whatever its pointCount
    // says.
    const int count = record.isTrigger ? 0 : record.pointCount;
    auto* contacts = nabrix::ArrayOf<VelmoEngine::ContactPoint2D>::New(count);
    for (int i = 0; i < count; i++)
    {
        VelmoEngine::ContactPoint2D& point = contacts->Items()[i];
        point.m_Point = VelmoEngine::Vector2{record.points[i].x, record.points[i].y};
        point.m_Normal = VelmoEngine::Vector2{record.normal.x * sign, record.normal.y * sign};
        // In each point m_Collider is the other party, as in the collision itself, and
        // m_OtherCollider is the receiver's own collider.
        point.m_Collider = collision->m_Collider;
        point.m_OtherCollider = Wrapper2DOf<VelmoEngine::Collider2D>(other);
    }
    collision->m_Contacts = contacts;
    return collision;
}
} // namespace

void InstallCollision2DFactory()
{
    SetManagedCollision2DFactory(&MakeCollision2D);
}
