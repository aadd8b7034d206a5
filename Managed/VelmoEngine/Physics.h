#pragma once
// The 3D physics classes scripts see: Rigidbody, ConstantForce,
// PhysicMaterial, Collider and the box, sphere and capsule colliders (the
// wrapper classes of the native components), and Collision and ContactPoint,
// the records the 3D collision messages' handlers get.
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Rigidbody : Component
{
    NABRIX_CLASS_BODY(Rigidbody);
};

struct ConstantForce : Behaviour
{
    NABRIX_CLASS_BODY(ConstantForce);
};

struct PhysicMaterial : Object
{
    NABRIX_CLASS_BODY(PhysicMaterial);
};

struct Collider : Component
{
    NABRIX_CLASS_BODY(Collider);
};

struct BoxCollider : Collider
{
    NABRIX_CLASS_BODY(BoxCollider);
};

struct SphereCollider : Collider
{
    NABRIX_CLASS_BODY(SphereCollider);
};

struct CapsuleCollider : Collider
{
    NABRIX_CLASS_BODY(CapsuleCollider);
};

struct ContactPoint
{
    NABRIX_CLASS_BODY(ContactPoint);
    Vector3 m_Point;
    Vector3 m_Normal;
    nabrix::Ref<Collider> m_ThisCollider;
    nabrix::Ref<Collider> m_OtherCollider;

    Vector3 get_point() { return m_Point; }
    Vector3 get_normal() { return m_Normal; }
    nabrix::Ref<Collider> get_thisCollider() { return m_ThisCollider; }
    nabrix::Ref<Collider> get_otherCollider() { return m_OtherCollider; }
};

// The other party of a collision, seen from the receiver.
struct Collision : System::Object
{
    NABRIX_CLASS_BODY(Collision);
    Vector3 m_RelativeVelocity;
    nabrix::Ref<Rigidbody> m_Rigidbody;
    nabrix::Ref<Collider> m_Collider;
    nabrix::Ref<nabrix::ArrayOf<ContactPoint>> m_Contacts;

    Vector3 get_relativeVelocity() { return m_RelativeVelocity; }
    nabrix::Ref<Rigidbody> get_rigidbody() { return m_Rigidbody; }
    nabrix::Ref<Collider> get_collider() { return m_Collider; }
    nabrix::Ref<nabrix::ArrayOf<ContactPoint>> get_contacts() { return m_Contacts; }
    // The other body's, else the other collider's.
    nabrix::Ref<Transform> get_transform();
    nabrix::Ref<GameObject> get_gameObject();
};
} // namespace VelmoEngine
