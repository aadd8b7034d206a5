// The managed Collision that the 3D collision messages' script handlers get,
// made from the physics manager's collision report for the side the report
// is being sent to: the other party's body and collider, the relative
// velocity as that side sees it and the contacts with this side first.
#include "Managed/VelmoEngine/ManagedRegistration.h"
#include "Managed/VelmoEngine/Physics.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
template <class T> T* WrapperOf(::Object* object)
{
    return object != nullptr ? static_cast<T*>(GetOrCreateScriptingWrapper(object)) : nullptr;
}

VelmoEngine::Vector3 ToManaged(const Vector3f& v)
{
    return VelmoEngine::Vector3{v.x, v.y, v.z};
}

ScriptingObjectPtr MakeCollision(const CollisionReport& report)
{
    const bool second = report.isSecondSide;
    auto* collision = nabrix::New<VelmoEngine::Collision>();
    collision->m_Rigidbody = WrapperOf<VelmoEngine::Rigidbody>(second ? report.firstBody : report.secondBody);
    collision->m_Collider =
        WrapperOf<VelmoEngine::Collider>(second ? report.firstCollider : report.secondCollider);
    collision->m_RelativeVelocity = ToManaged(second ? report.relativeVelocity : -report.relativeVelocity);
    auto* contacts = nabrix::ArrayOf<VelmoEngine::ContactPoint>::New((int)report.contacts.size());
    for (size_t i = 0; i < report.contacts.size(); i++)
    {
        const ContactReportPoint& from = report.contacts[i];
        VelmoEngine::ContactPoint& point = contacts->Items()[i];
        point.m_Point = ToManaged(from.point);
        point.m_Normal = ToManaged(second ? -from.normal : from.normal);
        point.m_ThisCollider =
            WrapperOf<VelmoEngine::Collider>(second ? from.secondCollider : from.firstCollider);
        point.m_OtherCollider =
            WrapperOf<VelmoEngine::Collider>(second ? from.firstCollider : from.secondCollider);
    }
    collision->m_Contacts = contacts;
    return collision;
}
} // namespace

void InstallCollisionFactory()
{
    SetManagedCollisionFactory(&MakeCollision);
}
