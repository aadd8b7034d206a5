/*
 * Binds the 2D physics types to the script runtime and carries their calls to native code. The
 * NABRIX_DEFINE blocks register names, fields and methods; the bodies below them either work from
 * stored fields or call through a function-local InternalCall picked by a kInternalCallLookup
 * constant. Vectors, rays and hits cross that boundary by address, so a method with by-value
 * parameters hands its own copies to a helper that takes references. Queries give back hits or
 * colliders, from which the rigid body and transform are reached by further calls.
 * WrapperlessIcall marks the methods whose bodies make the native call themselves.
 */
#include "Managed/VelmoEngine/Physics2D.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

#include <limits>

using VelmoEngine::BoxCollider2D;
using VelmoEngine::CircleCollider2D;
using VelmoEngine::Collider2D;
using VelmoEngine::Collision2D;
using VelmoEngine::ContactPoint2D;
using VelmoEngine::EdgeCollider2D;
using VelmoEngine::ForceMode2D;
using VelmoEngine::Physics2D;
using VelmoEngine::PhysicsMaterial2D;
using VelmoEngine::PolygonCollider2D;
using VelmoEngine::Ray;
using VelmoEngine::RaycastHit2D;
using VelmoEngine::Rigidbody2D;
using VelmoEngine::Vector2;
using VelmoEngine::WrapperlessIcall;

namespace
{
// For helpers that scripts should not call directly. The C++ members stay public; private applies
// to the registered metadata.
constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
// Open bound for depth ranges: between -kInfinity and kInfinity no finite depth is left out, so
// the queries without depth parameters pass this pair.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

} // namespace

// The numbers are typed out, not taken from the C++ enumerators, so the two lists must change
// together.
NABRIX_DEFINE_ENUM(VelmoEngine::ForceMode2D, "VelmoEngine", "VelmoEngine", "ForceMode2D")
{
    b.Value("Force", 0);
    b.Value("Impulse", 1);
}

// Names and member pointers are paired by hand, so a field added to the struct is registered only
// once it is listed here. m_Centroid and m_Distance are registered as fields but have no getter.
NABRIX_DEFINE_VALUETYPE(RaycastHit2D, "VelmoEngine", "VelmoEngine", "RaycastHit2D")
{
    using H = RaycastHit2D;
    b.Field<&H::m_Centroid>("m_Centroid", nabrix::kFieldAttrPrivate);
    b.Field<&H::m_Point>("m_Point", nabrix::kFieldAttrPrivate);
    b.Field<&H::m_Normal>("m_Normal", nabrix::kFieldAttrPrivate);
    b.Field<&H::m_Distance>("m_Distance", nabrix::kFieldAttrPrivate);
    b.Field<&H::m_Fraction>("m_Fraction", nabrix::kFieldAttrPrivate);
    b.Field<&H::m_Collider>("m_Collider", nabrix::kFieldAttrPrivate);
    b.Method<&H::get_point>("get_point");
    b.Method<&H::get_normal>("get_normal");
    b.Method<&H::get_fraction>("get_fraction");
    b.Method<&H::get_collider>("get_collider");
    b.Method<&H::get_rigidbody>("get_rigidbody");
    b.Method<&H::get_transform>("get_transform");
}

// Asks the collider on each call instead of storing the body with the hit, so the answer reflects
// the attachment at the time of asking.
nabrix::Ref<Rigidbody2D> RaycastHit2D::get_rigidbody()
{
    // The null test goes through Object's own operator, not a raw pointer comparison, so a
    // collider which that operator counts as null is not dereferenced.
    if (Object::op_Inequality(m_Collider, nullptr))
        return m_Collider->get_attachedRigidbody();
    return nullptr;
}

// With a collider on a child object and the body on its parent, the answer is the parent's
// transform; the collider's own is used only when no body is found. A hit without a collider fails
// both tests and ends in null.
nabrix::Ref<VelmoEngine::Transform> RaycastHit2D::get_transform()
{
    // Kept in a local, since get_rigidbody makes a native call whenever there is a collider.
    nabrix::Ref<Rigidbody2D> body = get_rigidbody();
    if (Object::op_Inequality(body, nullptr))
        return body->get_transform();
    if (Object::op_Inequality(m_Collider, nullptr))
        return m_Collider->get_transform();
    return nullptr;
}

NABRIX_DEFINE_CLASS(Physics2D, System::Object, "VelmoEngine", "VelmoEngine", "Physics2D")
{
    using P = Physics2D;
    b.Flags(nabrix::kTypeAttrSealed);
    // The cast selects the overload, as &P::Raycast alone would be ambiguous. Both overloads are
    // registered under one name and differ only in their parameter lists.
    b.Method<static_cast<RaycastHit2D (*)(Vector2, Vector2, float, int32_t)>(&P::Raycast)>("Raycast");
    b.Method<static_cast<RaycastHit2D (*)(Vector2, Vector2, float, int32_t, float, float)>(&P::Raycast)>(
        "Raycast");
    b.Method<&P::Internal_Raycast>("Internal_Raycast", kInternal);
    b.Method<&P::INTERNAL_CALL_Internal_Raycast>("INTERNAL_CALL_Internal_Raycast", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&P::RaycastAll>("RaycastAll");
    b.Method<&P::INTERNAL_CALL_RaycastAll>("INTERNAL_CALL_RaycastAll", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&P::GetRayIntersectionNonAlloc>("GetRayIntersectionNonAlloc");
    b.Method<&P::INTERNAL_CALL_GetRayIntersectionNonAlloc>("INTERNAL_CALL_GetRayIntersectionNonAlloc",
                                                           kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&P::OverlapPoint>("OverlapPoint");
    b.Method<&P::INTERNAL_CALL_OverlapPoint>("INTERNAL_CALL_OverlapPoint", kInternal)
        .Attribute<WrapperlessIcall>();
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    return Raycast(origin, direction, distance, layerMask, -kInfinity, kInfinity);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                                float minDepth, float maxDepth)
{
    // Value-initialised because the native call fills it through a pointer: a field left unwritten
    // there keeps its initial value.
    RaycastHit2D hit{};
    Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, hit);
    return hit;
}

// Owns the by-value copies of origin and direction. The helper takes them by reference, so a
// native write would change these copies and not the caller's vectors, whereas raycastHit is the
// caller's object and carries the result back.
void Physics2D::Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                                 float minDepth, float maxDepth, RaycastHit2D& raycastHit)
{
    INTERNAL_CALL_Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, raycastHit);
}

void Physics2D::INTERNAL_CALL_Internal_Raycast(Vector2& origin, Vector2& direction, float distance,
                                               int32_t layerMask, float minDepth, float maxDepth,
                                               RaycastHit2D& raycastHit)
{
    // Built on the first call and kept for later ones, being a function-local static. The template
    // signature must agree with the native function behind the lookup constant: vectors and the
    // hit as pointers, floats and the mask by value.
    static nabrix::InternalCall<void(Vector2*, Vector2*, float, int32_t, float, float, RaycastHit2D*)> icall(
        kInternalCallLookup_Physics2D_INTERNAL_CALL_Internal_Raycast);
    icall(&origin, &direction, distance, layerMask, minDepth, maxDepth, &raycastHit);
}

// Needs no middle step like Internal_Raycast: its own parameters are the copies whose addresses go
// to native code.
nabrix::ArrayOf<RaycastHit2D>* Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                     int32_t layerMask)
{
    return INTERNAL_CALL_RaycastAll(origin, direction, distance, layerMask, -kInfinity, kInfinity);
}

nabrix::ArrayOf<RaycastHit2D>* Physics2D::INTERNAL_CALL_RaycastAll(Vector2& origin, Vector2& direction,
                                                                   float distance, int32_t layerMask,
                                                                   float minDepth, float maxDepth)
{
    static nabrix::InternalCall<nabrix::ArrayOf<RaycastHit2D>*(Vector2*, Vector2*, float, int32_t, float,
                                                               float)>
        icall(kInternalCallLookup_Physics2D_INTERNAL_CALL_RaycastAll);
    return icall(&origin, &direction, distance, layerMask, minDepth, maxDepth);
}

// Only an int32 comes back, so hits can reach the caller just through the results array the caller
// supplies. The array is handed on as it is, with its length left for the native side to read.
int32_t Physics2D::GetRayIntersectionNonAlloc(Ray ray, nabrix::ArrayOf<RaycastHit2D>* results, float distance,
                                              int32_t layerMask)
{
    return INTERNAL_CALL_GetRayIntersectionNonAlloc(ray, results, distance, layerMask);
}

int32_t Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc(Ray& ray, nabrix::ArrayOf<RaycastHit2D>* results,
                                                            float distance, int32_t layerMask)
{
    static nabrix::InternalCall<int32_t(Ray*, nabrix::ArrayOf<RaycastHit2D>*, float, int32_t)> icall(
        kInternalCallLookup_Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc);
    return icall(&ray, results, distance, layerMask);
}

nabrix::Ref<Collider2D> Physics2D::OverlapPoint(Vector2 point, int32_t layerMask)
{
    return INTERNAL_CALL_OverlapPoint(point, layerMask, -kInfinity, kInfinity);
}

nabrix::Ref<Collider2D> Physics2D::INTERNAL_CALL_OverlapPoint(Vector2& point, int32_t layerMask,
                                                              float minDepth, float maxDepth)
{
    // Native code returns a raw Collider2D pointer, which the return statement below converts to a
    // Ref.
    static nabrix::InternalCall<Collider2D*(Vector2*, int32_t, float, float)> icall(
        kInternalCallLookup_Physics2D_INTERNAL_CALL_OverlapPoint);
    return icall(&point, layerMask, minDepth, maxDepth);
}

// Registers the type alone, with no members of its own; it serves here as the argument of
// Collider2D::set_sharedMaterial.
NABRIX_DEFINE_CLASS(PhysicsMaterial2D, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "PhysicsMaterial2D")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

NABRIX_DEFINE_CLASS(Rigidbody2D, VelmoEngine::Component, "VelmoEngine", "VelmoEngine", "Rigidbody2D")
{
    using R = Rigidbody2D;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&R::AddForce>("AddForce");
    b.Method<&R::INTERNAL_CALL_AddForce>("INTERNAL_CALL_AddForce", kInternal).Attribute<WrapperlessIcall>();
    // Of the two AddTorque overloads, only the one taking a mode makes the native call, so only it
    // bears the attribute.
    b.Method<static_cast<void (R::*)(float, ForceMode2D)>(&R::AddTorque)>("AddTorque")
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (R::*)(float)>(&R::AddTorque)>("AddTorque");
}

// Fixes the mode to Force. This class has no AddForce that takes a mode, so an impulse can be
// asked for publicly only through AddTorque.
void Rigidbody2D::AddForce(Vector2 force)
{
    INTERNAL_CALL_AddForce(this, force, ForceMode2D::Force);
}

// Static with an explicit self, unlike AddTorque, which passes this. A force is a vector and must
// go by address, which is why it has this helper; a torque is one float and goes by value.
void Rigidbody2D::INTERNAL_CALL_AddForce(Rigidbody2D* self, Vector2& force, ForceMode2D mode)
{
    static nabrix::InternalCall<void(Rigidbody2D*, Vector2*, int32_t)> icall(
        kInternalCallLookup_Rigidbody2D_INTERNAL_CALL_AddForce);
    // The native signature takes a plain int32, so Force goes across as 0 and Impulse as 1.
    icall(self, &force, (int32_t)mode);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode)
{
    static nabrix::InternalCall<void(Rigidbody2D*, float, int32_t)> icall(
        kInternalCallLookup_Rigidbody2D_AddTorque);
    icall(this, torque, (int32_t)mode);
}

void Rigidbody2D::AddTorque(float torque)
{
    // AddTorque(5.0f) thus becomes AddTorque(5.0f, Force), and the native call receives 5.0f and
    // 0.
    AddTorque(torque, ForceMode2D::Force);
}

// Left unsealed, unlike the four shapes below, because they derive from it.
NABRIX_DEFINE_CLASS(Collider2D, VelmoEngine::Behaviour, "VelmoEngine", "VelmoEngine", "Collider2D")
{
    b.Method<&Collider2D::get_attachedRigidbody>("get_attachedRigidbody").Attribute<WrapperlessIcall>();
    b.Method<&Collider2D::set_sharedMaterial>("set_sharedMaterial").Attribute<WrapperlessIcall>();
}

// RaycastHit2D::get_rigidbody passes this result straight on, so a null from here is a null there.
nabrix::Ref<Rigidbody2D> Collider2D::get_attachedRigidbody()
{
    static nabrix::InternalCall<Rigidbody2D*(Collider2D*)> icall(
        kInternalCallLookup_Collider2D_get_attachedRigidbody);
    return icall(this);
}

void Collider2D::set_sharedMaterial(PhysicsMaterial2D* value)
{
    static nabrix::InternalCall<void(Collider2D*, PhysicsMaterial2D*)> icall(
        kInternalCallLookup_Collider2D_set_sharedMaterial);
    icall(this, value);
}

NABRIX_DEFINE_CLASS(BoxCollider2D, VelmoEngine::Collider2D, "VelmoEngine", "VelmoEngine", "BoxCollider2D")
{
    using B = BoxCollider2D;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&B::get_center>("get_center");
    b.Method<&B::set_center>("set_center");
    b.Method<&B::INTERNAL_get_center>("INTERNAL_get_center", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&B::INTERNAL_set_center>("INTERNAL_set_center", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&B::get_size>("get_size");
    b.Method<&B::set_size>("set_size");
    b.Method<&B::INTERNAL_get_size>("INTERNAL_get_size", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&B::INTERNAL_set_size>("INTERNAL_set_size", kInternal).Attribute<WrapperlessIcall>();
}

// Reads through an out-parameter: the helper gives the local's address to native code and the
// filled copy is returned. Changing that copy does not move the collider; it has to go back
// through set_center.
Vector2 BoxCollider2D::get_center()
{
    Vector2 value{};
    INTERNAL_get_center(value);
    return value;
}

void BoxCollider2D::set_center(Vector2 value)
{
    INTERNAL_set_center(value);
}

void BoxCollider2D::INTERNAL_get_center(Vector2& value)
{
    static nabrix::InternalCall<void(BoxCollider2D*, Vector2*)> icall(
        kInternalCallLookup_BoxCollider2D_INTERNAL_get_center);
    icall(this, &value);
}

// The call signature is the same as the getter's, so only the lookup constant decides the
// direction. Swapping the two constants would still compile.
void BoxCollider2D::INTERNAL_set_center(Vector2& value)
{
    static nabrix::InternalCall<void(BoxCollider2D*, Vector2*)> icall(
        kInternalCallLookup_BoxCollider2D_INTERNAL_set_center);
    icall(this, &value);
}

// Takes the same route as get_center but through its own native function. Center and size are
// separate calls, so changing both takes two.
Vector2 BoxCollider2D::get_size()
{
    Vector2 value{};
    INTERNAL_get_size(value);
    return value;
}

void BoxCollider2D::set_size(Vector2 value)
{
    INTERNAL_set_size(value);
}

void BoxCollider2D::INTERNAL_get_size(Vector2& value)
{
    static nabrix::InternalCall<void(BoxCollider2D*, Vector2*)> icall(
        kInternalCallLookup_BoxCollider2D_INTERNAL_get_size);
    icall(this, &value);
}

void BoxCollider2D::INTERNAL_set_size(Vector2& value)
{
    static nabrix::InternalCall<void(BoxCollider2D*, Vector2*)> icall(
        kInternalCallLookup_BoxCollider2D_INTERNAL_set_size);
    icall(this, &value);
}

// Registers no members, so a circle offers only what it inherits from Collider2D and its bases.
NABRIX_DEFINE_CLASS(CircleCollider2D, VelmoEngine::Collider2D, "VelmoEngine", "VelmoEngine",
                    "CircleCollider2D")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

NABRIX_DEFINE_CLASS(EdgeCollider2D, VelmoEngine::Collider2D, "VelmoEngine", "VelmoEngine", "EdgeCollider2D")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&EdgeCollider2D::set_points>("set_points").Attribute<WrapperlessIcall>();
}

// An array is already passed as a pointer, so this needs no by-reference helper as the box's
// vectors do. With no getter or per-point setter registered, changing one point means passing a
// whole array again.
void EdgeCollider2D::set_points(nabrix::ArrayOf<Vector2>* value)
{
    static nabrix::InternalCall<void(EdgeCollider2D*, nabrix::ArrayOf<Vector2>*)> icall(
        kInternalCallLookup_EdgeCollider2D_set_points);
    icall(this, value);
}

NABRIX_DEFINE_CLASS(PolygonCollider2D, VelmoEngine::Collider2D, "VelmoEngine", "VelmoEngine",
                    "PolygonCollider2D")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&PolygonCollider2D::set_points>("set_points").Attribute<WrapperlessIcall>();
}

// Same form as the edge collider's setter but with its own lookup constant; Collider2D declares no
// points member for the two to share.
void PolygonCollider2D::set_points(nabrix::ArrayOf<Vector2>* value)
{
    static nabrix::InternalCall<void(PolygonCollider2D*, nabrix::ArrayOf<Vector2>*)> icall(
        kInternalCallLookup_PolygonCollider2D_set_points);
    icall(this, value);
}

// Here all four fields have a getter, unlike in RaycastHit2D.
NABRIX_DEFINE_VALUETYPE(ContactPoint2D, "VelmoEngine", "VelmoEngine", "ContactPoint2D")
{
    using C = ContactPoint2D;
    b.Field<&C::m_Point>("m_Point", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_Normal>("m_Normal", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_Collider>("m_Collider", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_OtherCollider>("m_OtherCollider", nabrix::kFieldAttrPrivate);
    b.Method<&C::get_point>("get_point");
    b.Method<&C::get_normal>("get_normal");
    b.Method<&C::get_collider>("get_collider");
    b.Method<&C::get_otherCollider>("get_otherCollider");
}

// Holds stored data only: the getters for the four fields make no native call, while get_transform
// and get_gameObject start from the stored body or collider.
NABRIX_DEFINE_CLASS(Collision2D, System::Object, "VelmoEngine", "VelmoEngine", "Collision2D")
{
    using C = Collision2D;
    b.Field<&C::m_Rigidbody>("m_Rigidbody", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_Collider>("m_Collider", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_Contacts>("m_Contacts", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_RelativeVelocity>("m_RelativeVelocity", nabrix::kFieldAttrPrivate);
    b.Method<&C::get_rigidbody>("get_rigidbody");
    b.Method<&C::get_collider>("get_collider");
    b.Method<&C::get_contacts>("get_contacts");
    b.Method<&C::get_relativeVelocity>("get_relativeVelocity");
    b.Method<&C::get_transform>("get_transform");
    b.Method<&C::get_gameObject>("get_gameObject");
}

// Starts from the stored m_Rigidbody, where RaycastHit2D asks the collider for its body.
nabrix::Ref<VelmoEngine::Transform> Collision2D::get_transform()
{
    // The full qualification matters: Collision2D derives from System::Object, so a bare Object in
    // its members would name that base.
    if (VelmoEngine::Object::op_Inequality(m_Rigidbody, nullptr))
        return m_Rigidbody->get_transform();
    return VelmoEngine::Object::op_Inequality(m_Collider, nullptr) ? m_Collider->get_transform() : nullptr;
}

// Tests in the same order as get_transform, so both answer for the same object. Keep the two in
// step, or a script could get one object's transform beside another's game object.
nabrix::Ref<VelmoEngine::GameObject> Collision2D::get_gameObject()
{
    if (VelmoEngine::Object::op_Inequality(m_Rigidbody, nullptr))
        return m_Rigidbody->get_gameObject();
    return VelmoEngine::Object::op_Inequality(m_Collider, nullptr) ? m_Collider->get_gameObject() : nullptr;
}
