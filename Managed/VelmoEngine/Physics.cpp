#include "Managed/VelmoEngine/Physics.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"

using VelmoEngine::BoxCollider;
using VelmoEngine::CapsuleCollider;
using VelmoEngine::Collider;
using VelmoEngine::Collision;
using VelmoEngine::ConstantForce;
using VelmoEngine::ContactPoint;
using VelmoEngine::PhysicMaterial;
using VelmoEngine::Rigidbody;
using VelmoEngine::SphereCollider;

NABRIX_DEFINE_CLASS(Rigidbody, VelmoEngine::Component, "VelmoEngine", "VelmoEngine", "Rigidbody")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

NABRIX_DEFINE_CLASS(ConstantForce, VelmoEngine::Behaviour, "VelmoEngine", "VelmoEngine", "ConstantForce")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

NABRIX_DEFINE_CLASS(PhysicMaterial, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "PhysicMaterial")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

NABRIX_DEFINE_CLASS(Collider, VelmoEngine::Component, "VelmoEngine", "VelmoEngine", "Collider") {}

NABRIX_DEFINE_CLASS(BoxCollider, VelmoEngine::Collider, "VelmoEngine", "VelmoEngine", "BoxCollider")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

NABRIX_DEFINE_CLASS(SphereCollider, VelmoEngine::Collider, "VelmoEngine", "VelmoEngine", "SphereCollider")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

NABRIX_DEFINE_CLASS(CapsuleCollider, VelmoEngine::Collider, "VelmoEngine", "VelmoEngine", "CapsuleCollider")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

NABRIX_DEFINE_VALUETYPE(ContactPoint, "VelmoEngine", "VelmoEngine", "ContactPoint")
{
    using C = ContactPoint;
    b.Field<&C::m_Point>("m_Point", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_Normal>("m_Normal", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_ThisCollider>("m_ThisCollider", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_OtherCollider>("m_OtherCollider", nabrix::kFieldAttrPrivate);
    b.Method<&C::get_point>("get_point");
    b.Method<&C::get_normal>("get_normal");
    b.Method<&C::get_thisCollider>("get_thisCollider");
    b.Method<&C::get_otherCollider>("get_otherCollider");
}

NABRIX_DEFINE_CLASS(Collision, System::Object, "VelmoEngine", "VelmoEngine", "Collision")
{
    using C = Collision;
    b.Field<&C::m_RelativeVelocity>("m_RelativeVelocity", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_Rigidbody>("m_Rigidbody", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_Collider>("m_Collider", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_Contacts>("m_Contacts", nabrix::kFieldAttrPrivate);
    b.Method<&C::get_relativeVelocity>("get_relativeVelocity");
    b.Method<&C::get_rigidbody>("get_rigidbody");
    b.Method<&C::get_collider>("get_collider");
    b.Method<&C::get_contacts>("get_contacts");
    b.Method<&C::get_transform>("get_transform");
    b.Method<&C::get_gameObject>("get_gameObject");
}

nabrix::Ref<VelmoEngine::Transform> Collision::get_transform()
{
    if (VelmoEngine::Object::op_Inequality(m_Rigidbody, nullptr))
        return m_Rigidbody->get_transform();
    return VelmoEngine::Object::op_Inequality(m_Collider, nullptr) ? m_Collider->get_transform() : nullptr;
}

nabrix::Ref<VelmoEngine::GameObject> Collision::get_gameObject()
{
    if (VelmoEngine::Object::op_Inequality(m_Rigidbody, nullptr))
        return m_Rigidbody->get_gameObject();
    return VelmoEngine::Object::op_Inequality(m_Collider, nullptr) ? m_Collider->get_gameObject() : nullptr;
}
