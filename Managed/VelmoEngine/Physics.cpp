/*
 * Describes the 3D physics types to the scripting runtime and forwards their methods to the native
 * engine. Each definition block registers a type's flags, fields and methods through the builder
 * b, and the method bodies that follow are mostly thin forwarders. A call that carries a Vector3,
 * Ray or Bounds goes through an INTERNAL_ method that takes it by reference and hands its address
 * to native code, while object pointers and bools go straight across. The only state kept here is
 * the function-local static InternalCall in each forwarding method, built on first use. The hit
 * and collision records hold plain data and reach bodies, transforms and game objects through the
 * colliders they store.
 */
#include "Managed/VelmoEngine/Physics.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/Terrain.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

#include <limits>

using VelmoEngine::Bounds;
using VelmoEngine::BoxCollider;
using VelmoEngine::CapsuleCollider;
using VelmoEngine::CharacterController;
using VelmoEngine::CharacterJoint;
using VelmoEngine::Collider;
using VelmoEngine::Collision;
using VelmoEngine::ConfigurableJoint;
using VelmoEngine::ConstantForce;
using VelmoEngine::ContactPoint;
using VelmoEngine::ControllerColliderHit;
using VelmoEngine::FixedJoint;
using VelmoEngine::ForceMode;
using VelmoEngine::HingeJoint;
using VelmoEngine::Joint;
using VelmoEngine::MeshCollider;
using VelmoEngine::PhysicMaterial;
using VelmoEngine::Physics;
using VelmoEngine::Ray;
using VelmoEngine::RaycastHit;
using VelmoEngine::Rigidbody;
using VelmoEngine::SphereCollider;
using VelmoEngine::SpringJoint;
using VelmoEngine::Vector3;
using VelmoEngine::WrapperlessIcall;

namespace
{
// Passed as the method flags of the INTERNAL_ and Internal_ entry points, so scripts see them as
// private and call the public wrappers instead.
constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
// The distance that Raycast(Ray) really passes. The text below only describes the same default in
// metadata, so the two have to be changed together.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// These texts are named arrays because DefaultValue takes them as template arguments, and C++ does
// not accept a string literal there. They are the source spelling of a default, not a value that
// any method here reads.
constexpr char kInfinityText[] = "Mathf.Infinity";
constexpr char kDefaultLayersText[] = "DefaultRaycastLayers";
constexpr char kForceText[] = "ForceMode.Force";
} // namespace

using VelmoEngine::Internal::DefaultValue;
using VelmoEngine::Internal::DefaultValueAttribute;
using VelmoEngine::Internal::ExcludeFromDocsAttribute;

// Scripts see the numbers listed here, while the C++ methods cast the header's enumerators to
// int32_t for native code. Both lists must agree, or a mode named in a script would arrive as a
// different one.
NABRIX_DEFINE_ENUM(VelmoEngine::ForceMode, "VelmoEngine", "VelmoEngine", "ForceMode")
{
    b.Value("Force", 0);
    b.Value("Impulse", 1);
    b.Value("VelocityChange", 2);
    // The values are not contiguous: 3 and 4 have no name, so the mode can't be used as an index
    // into a table of four.
    b.Value("Acceleration", 5);
}

// The fields are registered in the order the struct declares them. Native code fills this struct
// through a raw pointer, so its layout is a contract with the engine: adding, removing or
// reordering a field has to be matched there.
NABRIX_DEFINE_VALUETYPE(RaycastHit, "VelmoEngine", "VelmoEngine", "RaycastHit")
{
    using H = RaycastHit;
    b.Field<&H::m_Point>("m_Point", nabrix::kFieldAttrPrivate);
    b.Field<&H::m_Normal>("m_Normal", nabrix::kFieldAttrPrivate);
    // Registered as a field only; no getter for it is exposed, and the same goes for m_UV.
    b.Field<&H::m_FaceID>("m_FaceID", nabrix::kFieldAttrPrivate);
    b.Field<&H::m_Distance>("m_Distance", nabrix::kFieldAttrPrivate);
    b.Field<&H::m_UV>("m_UV", nabrix::kFieldAttrPrivate);
    b.Field<&H::m_Collider>("m_Collider", nabrix::kFieldAttrPrivate);
    b.Method<&H::get_point>("get_point");
    b.Method<&H::get_normal>("get_normal");
    b.Method<&H::get_distance>("get_distance");
    b.Method<&H::get_collider>("get_collider");
    b.Method<&H::get_rigidbody>("get_rigidbody");
}

nabrix::Ref<Rigidbody> RaycastHit::get_rigidbody()
{
    // The engine's own comparison is used rather than a pointer test because a reference can still
    // be non-null after its object was destroyed. A plain null check would let such a collider
    // through to get_attachedRigidbody.
    if (VelmoEngine::Object::op_Inequality(m_Collider, nullptr))
        return m_Collider->get_attachedRigidbody();
    return nullptr;
}

NABRIX_DEFINE_CLASS(Physics, System::Object, "VelmoEngine", "VelmoEngine", "Physics")
{
    using P = Physics;
    b.Flags(nabrix::kTypeAttrSealed);
    // Raycast is overloaded, so its bare address is ambiguous; each cast names the one signature
    // to register. A changed parameter list in the header must be repeated in the cast or this
    // stops compiling.
    b.Method<static_cast<bool (*)(Vector3, Vector3, float, int32_t)>(&P::Raycast)>("Raycast");
    b.Method<static_cast<bool (*)(Vector3, Vector3, RaycastHit&, float, int32_t)>(&P::Raycast)>("Raycast");
    // The two shorter Ray overloads are kept out of the docs, which show the three-parameter form
    // with its default values instead.
    b.Method<static_cast<bool (*)(Ray)>(&P::Raycast)>("Raycast").Attribute<ExcludeFromDocsAttribute>();
    b.Method<static_cast<bool (*)(Ray, float)>(&P::Raycast)>("Raycast").Attribute<ExcludeFromDocsAttribute>();
    // Parameter indexes count from zero and skip nothing: 0 is the ray, 1 the distance and 2 the
    // layer mask. Inserting a parameter means shifting the indexes below.
    b.Method<static_cast<bool (*)(Ray, float, int32_t)>(&P::Raycast)>("Raycast")
        .ParameterAttribute<DefaultValueAttribute>(1, &DefaultValue<kInfinityText>)
        .ParameterAttribute<DefaultValueAttribute>(2, &DefaultValue<kDefaultLayersText>);
    b.Method<static_cast<bool (*)(Ray, RaycastHit&, float, int32_t)>(&P::Raycast)>("Raycast");
    b.Method<static_cast<nabrix::ArrayOf<RaycastHit>* (*)(Ray, float, int32_t)>(&P::RaycastAll)>(
        "RaycastAll");
    b.Method<static_cast<nabrix::ArrayOf<RaycastHit>* (*)(Vector3, Vector3, float, int32_t)>(&P::RaycastAll)>(
        "RaycastAll");
    // This method and Internal_RaycastTest stay registered under their own names, although the
    // public overloads call the INTERNAL_CALL_ methods directly and do not pass through them.
    b.Method<&P::Internal_Raycast>("Internal_Raycast", kInternal);
    b.Method<&P::Internal_RaycastTest>("Internal_RaycastTest", kInternal);
    b.Method<&P::INTERNAL_CALL_Internal_Raycast>("INTERNAL_CALL_Internal_Raycast", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&P::INTERNAL_CALL_Internal_RaycastTest>("INTERNAL_CALL_Internal_RaycastTest", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&P::INTERNAL_CALL_RaycastAll>("INTERNAL_CALL_RaycastAll", kInternal)
        .Attribute<WrapperlessIcall>();
}

// The vectors are taken by value, so the references passed on point at this call's own copies and
// the caller's vectors cannot change. Distance and mask go to native code unchecked.
bool Physics::Raycast(Vector3 origin, Vector3 direction, float distance, int32_t layerMask)
{
    return INTERNAL_CALL_Internal_RaycastTest(origin, direction, distance, layerMask);
}

// The variant that reports what was hit. hitInfo is the caller's own struct, passed through by
// reference; nothing on this side clears or fills it, so its contents after the call are whatever
// native code left there.
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance,
                      int32_t layerMask)
{
    return INTERNAL_CALL_Internal_Raycast(origin, direction, hitInfo, distance, layerMask);
}

bool Physics::Raycast(Ray ray)
{
    // The default mask is -5, which in two's complement is ~4: all 32 bits set except bit 2. A
    // layer n is included when bit n is set, so layer 2 (1 << 2 = 4) is skipped and layers 0, 1, 3
    // and up are tested.
    return Raycast(ray, kInfinity, kDefaultRaycastLayers);
}

bool Physics::Raycast(Ray ray, float distance)
{
    return Raycast(ray, distance, kDefaultRaycastLayers);
}

bool Physics::Raycast(Ray ray, float distance, int32_t layerMask)
{
    // The ray is split into two named locals because the internal call takes non-const references,
    // which cannot bind to temporaries.
    Vector3 origin = ray.get_origin();
    Vector3 direction = ray.get_direction();
    return INTERNAL_CALL_Internal_RaycastTest(origin, direction, distance, layerMask);
}

bool Physics::Raycast(Ray ray, RaycastHit& hitInfo, float distance, int32_t layerMask)
{
    Vector3 origin = ray.get_origin();
    Vector3 direction = ray.get_direction();
    return INTERNAL_CALL_Internal_Raycast(origin, direction, hitInfo, distance, layerMask);
}

// Splits the ray and then makes the same native call as the origin and direction overload, so both
// give the same result for the same ray. The array pointer is returned as received, with no null
// or length check here.
nabrix::ArrayOf<RaycastHit>* Physics::RaycastAll(Ray ray, float distance, int32_t layerMask)
{
    Vector3 origin = ray.get_origin();
    Vector3 direction = ray.get_direction();
    return INTERNAL_CALL_RaycastAll(origin, direction, distance, layerMask);
}

nabrix::ArrayOf<RaycastHit>* Physics::RaycastAll(Vector3 origin, Vector3 direction, float distance,
                                                 int32_t layermask)
{
    return INTERNAL_CALL_RaycastAll(origin, direction, distance, layermask);
}

bool Physics::Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance,
                               int32_t layermask)
{
    return INTERNAL_CALL_Internal_Raycast(origin, direction, hitInfo, distance, layermask);
}

bool Physics::Internal_RaycastTest(Vector3 origin, Vector3 direction, float distance, int32_t layermask)
{
    return INTERNAL_CALL_Internal_RaycastTest(origin, direction, distance, layermask);
}

// Last step before native code for the casts that fill a hit. The references become pointers here,
// in the order the signature below lists them.
bool Physics::INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo,
                                             float distance, int32_t layermask)
{
    // A function-local static is constructed the first time control reaches it, and later calls
    // reuse it. The template signature must match the native function exactly, since arguments are
    // passed according to it; the lookup constant selects which function that is.
    static nabrix::InternalCall<bool(Vector3*, Vector3*, RaycastHit*, float, int32_t)> icall(
        kInternalCallLookup_Physics_INTERNAL_CALL_Internal_Raycast);
    return icall(&origin, &direction, &hitInfo, distance, layermask);
}

// The cheaper question of whether anything was hit: it has no RaycastHit argument, so there is no
// hit record to pass or read back.
bool Physics::INTERNAL_CALL_Internal_RaycastTest(Vector3& origin, Vector3& direction, float distance,
                                                 int32_t layermask)
{
    static nabrix::InternalCall<bool(Vector3*, Vector3*, float, int32_t)> icall(
        kInternalCallLookup_Physics_INTERNAL_CALL_Internal_RaycastTest);
    return icall(&origin, &direction, distance, layermask);
}

nabrix::ArrayOf<RaycastHit>* Physics::INTERNAL_CALL_RaycastAll(Vector3& origin, Vector3& direction,
                                                               float distance, int32_t layermask)
{
    static nabrix::InternalCall<nabrix::ArrayOf<RaycastHit>*(Vector3*, Vector3*, float, int32_t)> icall(
        kInternalCallLookup_Physics_INTERNAL_CALL_RaycastAll);
    return icall(&origin, &direction, distance, layermask);
}

// Velocity and center of mass are Vector3 values, so each accessor has a public method and an
// INTERNAL_ partner that passes the address. For center of mass only the setter is exposed.
NABRIX_DEFINE_CLASS(Rigidbody, VelmoEngine::Component, "VelmoEngine", "VelmoEngine", "Rigidbody")
{
    using R = Rigidbody;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&R::get_velocity>("get_velocity");
    b.Method<&R::set_velocity>("set_velocity");
    b.Method<&R::INTERNAL_get_velocity>("INTERNAL_get_velocity", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&R::INTERNAL_set_velocity>("INTERNAL_set_velocity", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&R::set_centerOfMass>("set_centerOfMass");
    b.Method<&R::INTERNAL_set_centerOfMass>("INTERNAL_set_centerOfMass", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (R::*)(Vector3, ForceMode)>(&R::AddForce)>("AddForce")
        .ParameterAttribute<DefaultValueAttribute>(1, &DefaultValue<kForceText>);
    b.Method<static_cast<void (R::*)(Vector3)>(&R::AddForce)>("AddForce")
        .Attribute<ExcludeFromDocsAttribute>();
    b.Method<&R::INTERNAL_CALL_AddForce>("INTERNAL_CALL_AddForce", kInternal).Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (R::*)(Vector3, ForceMode)>(&R::AddTorque)>("AddTorque")
        .ParameterAttribute<DefaultValueAttribute>(1, &DefaultValue<kForceText>);
    b.Method<static_cast<void (R::*)(Vector3)>(&R::AddTorque)>("AddTorque")
        .Attribute<ExcludeFromDocsAttribute>();
    b.Method<&R::INTERNAL_CALL_AddTorque>("INTERNAL_CALL_AddTorque", kInternal).Attribute<WrapperlessIcall>();
}

Vector3 Rigidbody::get_velocity()
{
    // Native code writes the result through a reference, so a local has to exist first. The braces
    // give it a defined starting value instead of leaving it uninitialized.
    Vector3 value{};
    INTERNAL_get_velocity(value);
    return value;
}

void Rigidbody::set_velocity(Vector3 value)
{
    // The by-value parameter doubles as the storage whose address native code reads, which is why
    // no extra local is needed.
    INTERNAL_set_velocity(value);
}

void Rigidbody::INTERNAL_get_velocity(Vector3& value)
{
    static nabrix::InternalCall<void(Rigidbody*, Vector3*)> icall(
        kInternalCallLookup_Rigidbody_INTERNAL_get_velocity);
    icall(this, &value);
}

void Rigidbody::INTERNAL_set_velocity(Vector3& value)
{
    static nabrix::InternalCall<void(Rigidbody*, Vector3*)> icall(
        kInternalCallLookup_Rigidbody_INTERNAL_set_velocity);
    icall(this, &value);
}

void Rigidbody::set_centerOfMass(Vector3 value)
{
    INTERNAL_set_centerOfMass(value);
}

void Rigidbody::INTERNAL_set_centerOfMass(Vector3& value)
{
    static nabrix::InternalCall<void(Rigidbody*, Vector3*)> icall(
        kInternalCallLookup_Rigidbody_INTERNAL_set_centerOfMass);
    icall(this, &value);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode)
{
    INTERNAL_CALL_AddForce(this, force, mode);
}

void Rigidbody::AddForce(Vector3 force)
{
    // Force is the same mode that the registration of the two-parameter overload names as its
    // default, so leaving the mode out and passing the default give the same call. Keep the two in
    // step.
    INTERNAL_CALL_AddForce(this, force, ForceMode::Force);
}

// Static with an explicit self, unlike the velocity accessors that use this; the native argument
// order is still the object first.
void Rigidbody::INTERNAL_CALL_AddForce(Rigidbody* self, Vector3& force, ForceMode mode)
{
    static nabrix::InternalCall<void(Rigidbody*, Vector3*, int32_t)> icall(
        kInternalCallLookup_Rigidbody_INTERNAL_CALL_AddForce);
    // The mode crosses as a plain 32-bit integer, for example VelocityChange as 2 and Acceleration
    // as 5. No range check is made, so a script that casts an arbitrary number to ForceMode sends
    // that number on.
    icall(self, &force, (int32_t)mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode)
{
    INTERNAL_CALL_AddTorque(this, torque, mode);
}

void Rigidbody::AddTorque(Vector3 torque)
{
    INTERNAL_CALL_AddTorque(this, torque, ForceMode::Force);
}

// Follows the same path as INTERNAL_CALL_AddForce with its own lookup entry; the vector is a
// torque here.
void Rigidbody::INTERNAL_CALL_AddTorque(Rigidbody* self, Vector3& torque, ForceMode mode)
{
    static nabrix::InternalCall<void(Rigidbody*, Vector3*, int32_t)> icall(
        kInternalCallLookup_Rigidbody_INTERNAL_CALL_AddTorque);
    icall(self, &torque, (int32_t)mode);
}

// Derives from Behaviour, where Rigidbody and Collider derive from Component directly. No members
// are registered, so scripts get only what it inherits.
NABRIX_DEFINE_CLASS(ConstantForce, VelmoEngine::Behaviour, "VelmoEngine", "VelmoEngine", "ConstantForce")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

NABRIX_DEFINE_CLASS(PhysicMaterial, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "PhysicMaterial")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

// Not marked sealed, because the concrete colliders below derive from it and inherit these
// methods.
NABRIX_DEFINE_CLASS(Collider, VelmoEngine::Component, "VelmoEngine", "VelmoEngine", "Collider")
{
    using C = Collider;
    // Public and itself the internal call, with no INTERNAL_ partner: only object pointers cross,
    // so there is no struct to pass by address. get_bounds returns a struct and therefore needs
    // the two-step form.
    b.Method<&C::get_attachedRigidbody>("get_attachedRigidbody").Attribute<WrapperlessIcall>();
    b.Method<&C::set_sharedMaterial>("set_sharedMaterial").Attribute<WrapperlessIcall>();
    b.Method<&C::get_bounds>("get_bounds");
    b.Method<&C::INTERNAL_get_bounds>("INTERNAL_get_bounds", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&C::Raycast>("Raycast");
    b.Method<&C::Internal_Raycast>("Internal_Raycast", kInternal);
    b.Method<&C::INTERNAL_CALL_Internal_Raycast>("INTERNAL_CALL_Internal_Raycast", kInternal)
        .Attribute<WrapperlessIcall>();
}

nabrix::Ref<Rigidbody> Collider::get_attachedRigidbody()
{
    static nabrix::InternalCall<Rigidbody*(Collider*)> icall(
        kInternalCallLookup_Collider_get_attachedRigidbody);
    // Native code returns a raw pointer, which becomes a Ref on return. Callers such as
    // RaycastHit::get_rigidbody pass it on as it is, including null.
    return icall(this);
}

void Collider::set_sharedMaterial(PhysicMaterial* value)
{
    static nabrix::InternalCall<void(Collider*, PhysicMaterial*)> icall(
        kInternalCallLookup_Collider_set_sharedMaterial);
    icall(this, value);
}

Bounds Collider::get_bounds()
{
    Bounds value{};
    INTERNAL_get_bounds(value);
    return value;
}

void Collider::INTERNAL_get_bounds(Bounds& value)
{
    static nabrix::InternalCall<void(Collider*, Bounds*)> icall(
        kInternalCallLookup_Collider_INTERNAL_get_bounds);
    icall(this, &value);
}

// Tests this one collider, so there is no layer mask to give; the collider is passed as the first
// argument. The ray goes across whole, by address, rather than split into origin and direction as
// the Physics casts do.
bool Collider::Raycast(Ray ray, RaycastHit& hitInfo, float distance)
{
    return INTERNAL_CALL_Internal_Raycast(this, ray, hitInfo, distance);
}

bool Collider::Internal_Raycast(Collider* col, Ray ray, RaycastHit& hitInfo, float distance)
{
    return INTERNAL_CALL_Internal_Raycast(col, ray, hitInfo, distance);
}

bool Collider::INTERNAL_CALL_Internal_Raycast(Collider* col, Ray& ray, RaycastHit& hitInfo, float distance)
{
    static nabrix::InternalCall<bool(Collider*, Ray*, RaycastHit*, float)> icall(
        kInternalCallLookup_Collider_INTERNAL_CALL_Internal_Raycast);
    return icall(col, &ray, &hitInfo, distance);
}

// Center and size each use the value and address pair described for the body's velocity. The
// InternalCall signatures name BoxCollider as the first argument, not the Collider base.
NABRIX_DEFINE_CLASS(BoxCollider, VelmoEngine::Collider, "VelmoEngine", "VelmoEngine", "BoxCollider")
{
    using B = BoxCollider;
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

Vector3 BoxCollider::get_center()
{
    Vector3 value{};
    INTERNAL_get_center(value);
    return value;
}

void BoxCollider::set_center(Vector3 value)
{
    INTERNAL_set_center(value);
}

void BoxCollider::INTERNAL_get_center(Vector3& value)
{
    static nabrix::InternalCall<void(BoxCollider*, Vector3*)> icall(
        kInternalCallLookup_BoxCollider_INTERNAL_get_center);
    icall(this, &value);
}

void BoxCollider::INTERNAL_set_center(Vector3& value)
{
    static nabrix::InternalCall<void(BoxCollider*, Vector3*)> icall(
        kInternalCallLookup_BoxCollider_INTERNAL_set_center);
    icall(this, &value);
}

Vector3 BoxCollider::get_size()
{
    // Filled in by the native call on the next line, then returned by value; changing the returned
    // copy does not resize the box until set_size is called with it.
    Vector3 value{};
    INTERNAL_get_size(value);
    return value;
}

void BoxCollider::set_size(Vector3 value)
{
    INTERNAL_set_size(value);
}

void BoxCollider::INTERNAL_get_size(Vector3& value)
{
    static nabrix::InternalCall<void(BoxCollider*, Vector3*)> icall(
        kInternalCallLookup_BoxCollider_INTERNAL_get_size);
    icall(this, &value);
}

void BoxCollider::INTERNAL_set_size(Vector3& value)
{
    static nabrix::InternalCall<void(BoxCollider*, Vector3*)> icall(
        kInternalCallLookup_BoxCollider_INTERNAL_set_size);
    icall(this, &value);
}

// Its settings are a mesh reference and bools, so each method is a direct internal call without an
// INTERNAL_ partner. Only the mesh can be read back; the two bool settings have setters alone.
NABRIX_DEFINE_CLASS(MeshCollider, VelmoEngine::Collider, "VelmoEngine", "VelmoEngine", "MeshCollider")
{
    using M = MeshCollider;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&M::get_sharedMesh>("get_sharedMesh").Attribute<WrapperlessIcall>();
    b.Method<&M::set_sharedMesh>("set_sharedMesh").Attribute<WrapperlessIcall>();
    b.Method<&M::set_convex>("set_convex").Attribute<WrapperlessIcall>();
    b.Method<&M::set_smoothSphereCollisions>("set_smoothSphereCollisions").Attribute<WrapperlessIcall>();
}

nabrix::Ref<VelmoEngine::Mesh> MeshCollider::get_sharedMesh()
{
    static nabrix::InternalCall<VelmoEngine::Mesh*(MeshCollider*)> icall(
        kInternalCallLookup_MeshCollider_get_sharedMesh);
    return icall(this);
}

void MeshCollider::set_sharedMesh(VelmoEngine::Mesh* value)
{
    static nabrix::InternalCall<void(MeshCollider*, VelmoEngine::Mesh*)> icall(
        kInternalCallLookup_MeshCollider_set_sharedMesh);
    icall(this, value);
}

void MeshCollider::set_convex(bool value)
{
    // The signature takes int32_t where the method takes bool, so the flag crosses as a full
    // 32-bit argument with the value 1 or 0. Changing only one side would break the match with
    // native code.
    static nabrix::InternalCall<void(MeshCollider*, int32_t)> icall(
        kInternalCallLookup_MeshCollider_set_convex);
    icall(this, value ? 1 : 0);
}

void MeshCollider::set_smoothSphereCollisions(bool value)
{
    static nabrix::InternalCall<void(MeshCollider*, int32_t)> icall(
        kInternalCallLookup_MeshCollider_set_smoothSphereCollisions);
    icall(this, value ? 1 : 0);
}

NABRIX_DEFINE_CLASS(SphereCollider, VelmoEngine::Collider, "VelmoEngine", "VelmoEngine", "SphereCollider")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

NABRIX_DEFINE_CLASS(CapsuleCollider, VelmoEngine::Collider, "VelmoEngine", "VelmoEngine", "CapsuleCollider")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

// A value type stored inline in the contacts array of a Collision, so its size and field order
// decide the array's element layout. Each of the four private fields has a getter.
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

// A plain managed record rather than an engine object: it has no native calls of its own, and its
// getters read the stored fields.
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
    // The body is preferred over the collider. When the collider sits on a child object of a body,
    // the result is the body's transform, not the child's. Without a live body the collider's own
    // transform is used, and with neither the result is null.
    if (VelmoEngine::Object::op_Inequality(m_Rigidbody, nullptr))
        return m_Rigidbody->get_transform();
    return VelmoEngine::Object::op_Inequality(m_Collider, nullptr) ? m_Collider->get_transform() : nullptr;
}

nabrix::Ref<VelmoEngine::GameObject> Collision::get_gameObject()
{
    // Must test in the same order as get_transform; otherwise the two could answer with different
    // objects for one collision.
    if (VelmoEngine::Object::op_Inequality(m_Rigidbody, nullptr))
        return m_Rigidbody->get_gameObject();
    return VelmoEngine::Object::op_Inequality(m_Collider, nullptr) ? m_Collider->get_gameObject() : nullptr;
}

namespace VelmoEngine
{
// Defined inside the namespace so that GameObject and Transform, which have no using declaration
// above, can be named without a qualifier. The body is looked up through the collider at call
// time, since this record stores no body of its own.
nabrix::Ref<Rigidbody> ControllerColliderHit::get_rigidbody()
{
    return VelmoEngine::Object::op_Inequality(m_Collider, nullptr) ? m_Collider->get_attachedRigidbody()
                                                                   : nullptr;
}

nabrix::Ref<GameObject> ControllerColliderHit::get_gameObject()
{
    // Unlike Collision::get_gameObject, this does not prefer the attached body: it gives the
    // object that carries the touched collider, even when a body sits on a parent.
    return VelmoEngine::Object::op_Inequality(m_Collider, nullptr) ? m_Collider->get_gameObject() : nullptr;
}

nabrix::Ref<Transform> ControllerColliderHit::get_transform()
{
    return VelmoEngine::Object::op_Inequality(m_Collider, nullptr) ? m_Collider->get_transform() : nullptr;
}
} // namespace VelmoEngine

// An empty body still registers the type, which the joints below need as their base. It is left
// unsealed for the same reason.
NABRIX_DEFINE_CLASS(Joint, VelmoEngine::Component, "VelmoEngine", "VelmoEngine", "Joint") {}

NABRIX_DEFINE_CLASS(HingeJoint, VelmoEngine::Joint, "VelmoEngine", "VelmoEngine", "HingeJoint")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

NABRIX_DEFINE_CLASS(SpringJoint, VelmoEngine::Joint, "VelmoEngine", "VelmoEngine", "SpringJoint")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

NABRIX_DEFINE_CLASS(FixedJoint, VelmoEngine::Joint, "VelmoEngine", "VelmoEngine", "FixedJoint")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

NABRIX_DEFINE_CLASS(CharacterJoint, VelmoEngine::Joint, "VelmoEngine", "VelmoEngine", "CharacterJoint")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

NABRIX_DEFINE_CLASS(ConfigurableJoint, VelmoEngine::Joint, "VelmoEngine", "VelmoEngine", "ConfigurableJoint")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

// Being a Collider, a character controller can be stored wherever a collider reference is
// expected, such as RaycastHit::m_Collider, and it inherits the bounds and ray cast methods.
NABRIX_DEFINE_CLASS(CharacterController, VelmoEngine::Collider, "VelmoEngine", "VelmoEngine",
                    "CharacterController")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

// Written with its full name because this type, like TerrainCollider, has no using declaration at
// the top.
NABRIX_DEFINE_CLASS(VelmoEngine::WheelCollider, VelmoEngine::Collider, "VelmoEngine", "VelmoEngine",
                    "WheelCollider")
{
    b.Flags(nabrix::kTypeAttrSealed);
}

NABRIX_DEFINE_CLASS(VelmoEngine::TerrainCollider, VelmoEngine::Collider, "VelmoEngine", "VelmoEngine",
                    "TerrainCollider")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&VelmoEngine::TerrainCollider::set_terrainData>("set_terrainData").Attribute<WrapperlessIcall>();
}

// The asset pointer is forwarded unchanged, null included, so no check belongs in front of the
// call.
void VelmoEngine::TerrainCollider::set_terrainData(TerrainData* value)
{
    static nabrix::InternalCall<void(TerrainCollider*, TerrainData*)> icall(
        kInternalCallLookup_TerrainCollider_set_terrainData);
    icall(this, value);
}

// Also a plain managed record. The body, game object and transform getters are registered beside
// the field getters but compute their answer from m_Collider on each call.
NABRIX_DEFINE_CLASS(ControllerColliderHit, System::Object, "VelmoEngine", "VelmoEngine",
                    "ControllerColliderHit")
{
    using C = ControllerColliderHit;
    b.Field<&C::m_Controller>("m_Controller", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_Collider>("m_Collider", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_Point>("m_Point", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_Normal>("m_Normal", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_MoveDirection>("m_MoveDirection", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_MoveLength>("m_MoveLength", nabrix::kFieldAttrPrivate);
    // The one field here without a getter. It is a 32-bit integer in the struct, not a bool, and
    // keeps that width in the registered layout.
    b.Field<&C::m_Push>("m_Push", nabrix::kFieldAttrPrivate);
    b.Method<&C::get_controller>("get_controller");
    b.Method<&C::get_collider>("get_collider");
    b.Method<&C::get_rigidbody>("get_rigidbody");
    b.Method<&C::get_gameObject>("get_gameObject");
    b.Method<&C::get_transform>("get_transform");
    b.Method<&C::get_point>("get_point");
    b.Method<&C::get_normal>("get_normal");
    b.Method<&C::get_moveDirection>("get_moveDirection");
    b.Method<&C::get_moveLength>("get_moveLength");
}
