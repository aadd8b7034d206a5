/*
 * Builds, rebuilds and destroys the Box2D joints behind the joint components. Enabling, loading
 * and anchor changes lead to RecreateJoint, which releases the old joint and, if the component is
 * active and enabled, calls the subclass's CreateJoint. That method checks CanCreate, fills a
 * Box2D definition from the serialized fields and passes it to CreateJointFromDef, which resolves
 * both bodies and stores the result in m_Joint. Hinge and slider joints also carry their reference
 * angle from one Box2D joint to the next, so a rebuild keeps the original zero pose.
 */
#include "Runtime/Physics2D/Joint2D.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Physics2DSerialize.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_wheel_joint.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace
{
// Common outer bound for the clamped joint settings, which keeps extreme values out of the Box2D
// definitions.
constexpr float kHuge = 1000000.0f;

// Box2D locks its world during a step, for example inside contact callbacks, and joints must not
// be created or destroyed then. A world that does not exist counts as not unlocked.
bool WorldUnlocked()
{
    b2World* world = GetPhysics2DWorld();
    return world != nullptr && !world->IsLocked();
}

// Speed may be negative, to run the motor backwards, while the force starts at 0. The fallbacks, 0
// and 10000, match the defaults of JointMotor2D, so keep the two in step.
void ClampMotor(JointMotor2D& motor)
{
    motor.m_MotorSpeed = ClampOrDefault(motor.m_MotorSpeed, -kHuge, kHuge, 0.0f);
    motor.m_MaximumMotorForce = ClampOrDefault(motor.m_MaximumMotorForce, 0.0f, kHuge, 10000.0f);
}

// The lookup is by exact class ID, which is what makes the static_cast valid. Null means no object
// or no such component.
Rigidbody2D* OwnRigidbody(Velmo::GameObject* go)
{
    return go != nullptr ? static_cast<Rigidbody2D*>(go->QueryComponentByExactClassID(Rigidbody2D::kClassID))
                         : nullptr;
}

// The body of a rigid body, created on demand.
b2Body* BodyOf(Rigidbody2D* rigidbody)
{
    if (rigidbody == nullptr)
        return nullptr;
    // Joints may be built before the rigid body has made its own body, so it is made here. The
    // result can still be null, and callers check for that.
    if (rigidbody->GetBody() == nullptr)
        rigidbody->CreateBody();
    return rigidbody->GetBody();
}

// Falls back to (1, 1), which leaves an anchor unscaled when there is no object or transform to
// read.
Vector2f LossyScaleXY(Velmo::GameObject* go)
{
    if (go == nullptr || go->GetTransform() == nullptr)
        return Vector2f(1, 1);
    const Vector3f s = go->GetTransform()->GetLossyScale();
    return Vector2f(s.x, s.y);
}
} // namespace

// Reads back the pointer that CreateJointFromDef stored. It was stored as a Joint2D pointer, so it
// must be cast back to exactly that type and not straight to a subclass. The const_cast is there
// because GetUserData is not a const method.
Joint2D* JointOfBox2DJoint(const b2Joint* joint)
{
    return joint != nullptr ? reinterpret_cast<Joint2D*>(const_cast<b2Joint*>(joint)->GetUserData().pointer)
                            : nullptr;
}

// ------------------------------------------------------------- Joint2D

Joint2D::Joint2D(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_CollideConnected(false)
{
}

// The subclass parts are already destroyed here, so the base version is named outright. Their
// saved angles no longer matter.
Joint2D::~Joint2D()
{
    if (m_Joint != nullptr && WorldUnlocked())
        Joint2D::ReleaseJoint(true);
}

// The field order and the Align after the bool form the serialized layout. Reading and writing
// share this one body, so a change here affects both, and existing data too.
template <class TransferFunction> void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_CollideConnected);
    transfer.Align();
    TRANSFER(m_ConnectedRigidBody);
}

// The template body is visible only in this .cpp, so the instantiations below the macro emit it
// for each of the four transfer classes.
VELMO_IMPLEMENT_OBJECT_SERIALIZE(Joint2D)
template void Joint2D::Transfer<StreamWriteTransfer>(StreamWriteTransfer&);
template void Joint2D::Transfer<StreamReadTransfer>(StreamReadTransfer&);
template void Joint2D::Transfer<TypeTreeBuilder>(TypeTreeBuilder&);
template void Joint2D::Transfer<PointerRemapTransfer>(PointerRemapTransfer&);

void Joint2D::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // RecreateJoint releases first, so a joint that already exists is replaced and not doubled.
    if (awakeMode == 0)
        RecreateJoint(false);
}

void Joint2D::Reset()
{
    Super::Reset();
    // Virtual call: in a hinge or slider it also drops the saved reference angle, so the next
    // joint measures a new one.
    ReleaseJoint(true);
    m_CollideConnected = false;
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
}

// The saved angle is forgotten only when the component or its object is about to be destroyed. Any
// other deactivation keeps it, so reactivating the object restores the same zero angle even if the
// bodies have turned since.
void Joint2D::Deactivate(int operation)
{
    ReleaseJoint(operation == kWillDestroySingleComponentDeactivate ||
                 operation == kWillDestroyGameObjectDeactivate);
    Super::Deactivate(operation);
}

void Joint2D::AddToManager()
{
    RecreateJoint(false);
}

void Joint2D::RemoveFromManager()
{
    ReleaseJoint(false);
}

// Destroys the Box2D joint. The flag is unused at this level; the overrides act on it and then
// call this version. With a locked or absent world nothing happens and m_Joint keeps its value, so
// callers can't assume it is null afterwards.
void Joint2D::ReleaseJoint(bool)
{
    if (m_Joint == nullptr)
        return;
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr || world->IsLocked())
        return;
    world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

// An inactive or disabled component ends up with its joint released and no new one. GetEnabled is
// tested here and not in CanCreate, so calling CreateJoint directly would skip that test.
void Joint2D::RecreateJoint(bool forgetSavedAngle)
{
    ReleaseJoint(forgetSavedAngle);
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActiveInHierarchy() && GetEnabled())
        CreateJoint();
}

// Also requires an unlocked world. That matters in RecreateJoint: under a lock ReleaseJoint leaves
// the old joint in place, and the refusal here keeps CreateJoint from overwriting m_Joint with a
// second one.
bool Joint2D::CanCreate(bool requireConnected)
{
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy() || OwnRigidbody(go) == nullptr || !WorldUnlocked())
        return false;
    // No connected body means the joint attaches to the ground body, which is accepted unless the
    // caller needs a real partner.
    Rigidbody2D* connected = m_ConnectedRigidBody.Dereference();
    if (connected != nullptr)
    {
        Velmo::GameObject* other = connected->GetGameObjectPtr();
        if (other == nullptr || !other->IsActiveInHierarchy())
            return false;
    }
    else if (requireConnected)
        return false;
    return true;
}

float Joint2D::DefaultReferenceAngle()
{
    b2Body* a = BodyOf(OwnRigidbody(GetGameObjectPtr()));
    Rigidbody2D* connected = m_ConnectedRigidBody.Dereference();
    b2Body* b = connected != nullptr ? BodyOf(connected) : GetPhysics2DGroundBody();
    return (b != nullptr ? b->GetAngle() : 0) - (a != nullptr ? a->GetAngle() : 0);
}

// Fills in the parts common to every joint type and creates it. Any earlier joint must have been
// released already, because m_Joint is simply overwritten. On each early return m_Joint is left as
// it was.
void Joint2D::CreateJointFromDef(b2JointDef& def)
{
    Velmo::GameObject* go = GetGameObjectPtr();
    b2World* world = GetPhysics2DWorld();
    if (go == nullptr || !go->IsActiveInHierarchy() || world == nullptr || world->IsLocked())
        return;
    b2Body* bodyA = BodyOf(OwnRigidbody(go));
    if (bodyA == nullptr)
        return;
    Rigidbody2D* connected = m_ConnectedRigidBody.Dereference();
    b2Body* bodyB = connected != nullptr ? BodyOf(connected) : GetPhysics2DGroundBody();
    if (bodyB == nullptr)
        return;
    // Happens when the connected rigid body is the object's own. Box2D requires two different
    // bodies, so the joint is refused with a warning.
    if (bodyA == bodyB)
    {
        WarningStringObject(
            FormatString("Cannot create 2D joint on '%s' as it connects to itself.\n", go->GetName()).c_str(),
            GetInstanceID());
        return;
    }
    // The back pointer lets JointOfBox2DJoint find this component. The collide flag is copied into
    // the definition, so changing it later has no effect until the joint is rebuilt.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    def.collideConnected = m_CollideConnected;
    m_Joint = world->CreateJoint(&def);
    // A sleeping body is not simulated, so without this the new constraint could go unnoticed
    // until something else woke the pair.
    bodyA->SetAwake(true);
    bodyB->SetAwake(true);
}

// ------------------------------------------------------ AnchoredJoint2D

AnchoredJoint2D::AnchoredJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Anchor(0, 0), m_ConnectedAnchor(0, 0)
{
}

template <class TransferFunction> void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Anchor);
    TRANSFER(m_ConnectedAnchor);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(AnchoredJoint2D)
template void AnchoredJoint2D::Transfer<StreamWriteTransfer>(StreamWriteTransfer&);
template void AnchoredJoint2D::Transfer<StreamReadTransfer>(StreamReadTransfer&);
template void AnchoredJoint2D::Transfer<TypeTreeBuilder>(TypeTreeBuilder&);
template void AnchoredJoint2D::Transfer<PointerRemapTransfer>(PointerRemapTransfer&);

void AnchoredJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = Vector2f(0, 0);
    m_ConnectedAnchor = Vector2f(0, 0);
}

// A NaN or infinite component discards the whole anchor, not just that coordinate.
void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!IsFinite2D(m_Anchor))
        m_Anchor = Vector2f(0, 0);
    if (!IsFinite2D(m_ConnectedAnchor))
        m_ConnectedAnchor = Vector2f(0, 0);
}

// Rebuilds only if a joint exists; otherwise the value waits for the next CreateJoint. Passing
// false keeps a hinge's or slider's saved angle, so moving the anchor doesn't shift its limits.
void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = IsFinite2D(anchor) ? anchor : Vector2f(0, 0);
    if (m_Joint != nullptr)
        RecreateJoint(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = IsFinite2D(anchor) ? anchor : Vector2f(0, 0);
    if (m_Joint != nullptr)
        RecreateJoint(false);
}

// Box2D bodies have no scale, so it is multiplied into the anchors: an anchor of (0.5, 0) on an
// object scaled (2, 3) becomes (1, 0). With no connected body the second anchor is used unscaled
// on the ground body.
void AnchoredJoint2D::GetLocalAnchors(Vector2f& a, Vector2f& b)
{
    const Vector2f own = LossyScaleXY(GetGameObjectPtr());
    a = Vector2f(m_Anchor.x * own.x, m_Anchor.y * own.y);
    Rigidbody2D* connected = m_ConnectedRigidBody.Dereference();
    const Vector2f other =
        connected != nullptr ? LossyScaleXY(connected->GetGameObjectPtr()) : Vector2f(1, 1);
    b = Vector2f(m_ConnectedAnchor.x * other.x, m_ConnectedAnchor.y * other.y);
}

// ------------------------------------------------------ DistanceJoint2D

DistanceJoint2D::DistanceJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Distance(1), m_MaxDistanceOnly(false)
{
}

template <class TransferFunction> void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Distance);
    TRANSFER(m_MaxDistanceOnly);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(DistanceJoint2D)

void DistanceJoint2D::Reset()
{
    Super::Reset();
    m_Distance = 1;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampOrDefault(m_Distance, 0.005f, kHuge, 1.0f);
}

void DistanceJoint2D::CreateJoint()
{
    if (!CanCreate(false))
        return;
    b2DistanceJointDef def;
    Vector2f a, b;
    GetLocalAnchors(a, b);
    def.localAnchorA.Set(a.x, a.y);
    def.localAnchorB.Set(b.x, b.y);
    def.length = m_Distance;
    // A rope keeps the bodies within m_Distance; otherwise the distance is
    // held rigidly.
    def.minLength = m_MaxDistanceOnly ? 0.0f : m_Distance;
    def.maxLength = m_Distance;
    // Zero stiffness means no spring force between the two lengths, so a rope stays slack until it
    // reaches m_Distance.
    def.stiffness = 0;
    def.damping = 0;
    CreateJointFromDef(def);
}

// --------------------------------------------------------- HingeJoint2D

HingeJoint2D::HingeJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_UseMotor(false), m_UseLimits(false)
{
}

template <class TransferFunction> void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_UseMotor);
    transfer.Align();
    TRANSFER(m_Motor);
    TRANSFER(m_UseLimits);
    transfer.Align();
    TRANSFER(m_AngleLimits);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)

void HingeJoint2D::Reset()
{
    Super::Reset();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_AngleLimits = JointAngleLimit2D();
}

// Each limit is clamped on its own, so lower may still exceed upper here; CreateJoint puts them in
// order.
void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampMotor(m_Motor);
    m_AngleLimits.m_LowerAngle = ClampOrDefault(m_AngleLimits.m_LowerAngle, -kHuge, kHuge, 0.0f);
    m_AngleLimits.m_UpperAngle = ClampOrDefault(m_AngleLimits.m_UpperAngle, -kHuge, kHuge, 359.0f);
}

void HingeJoint2D::CreateJoint()
{
    if (!CanCreate(false))
        return;
    // Writes the clamped values back to the members, so the definition below is built from bounded
    // numbers.
    CheckConsistency();
    b2RevoluteJointDef def;
    def.enableMotor = m_UseMotor;
    // Settings are in degrees and Box2D works in radians: a speed of 90 becomes about 1.57 radians
    // per second.
    def.motorSpeed = m_Motor.m_MotorSpeed * kDeg2Rad2D;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    def.enableLimit = m_UseLimits;
    def.lowerAngle = m_AngleLimits.m_LowerAngle * kDeg2Rad2D;
    def.upperAngle = m_AngleLimits.m_UpperAngle * kDeg2Rad2D;
    // Limits entered in reverse are accepted: lower 30 and upper -10 become the range -10 to 30.
    // Only the definition is swapped, not the stored fields.
    if (def.lowerAngle > def.upperAngle)
        std::swap(def.lowerAngle, def.upperAngle);
    // The limits are measured from this angle. Reusing the saved one keeps them fixed across a
    // rebuild; measuring again would make the bodies' present pose the new zero.
    def.referenceAngle = m_HasSavedReferenceAngle ? m_SavedReferenceAngle : DefaultReferenceAngle();
    Vector2f a, b;
    GetLocalAnchors(a, b);
    def.localAnchorA.Set(a.x, a.y);
    def.localAnchorB.Set(b.x, b.y);
    CreateJointFromDef(def);
}

// Saves or forgets the reference angle, then lets the base destroy the joint. The angle must be
// read first, since the joint is gone afterwards. If there is no joint and the flag is false, an
// angle saved earlier survives, so repeated releases are harmless to it.
void HingeJoint2D::ReleaseJoint(bool forgetSavedAngle)
{
    if (forgetSavedAngle)
        m_HasSavedReferenceAngle = false;
    else if (m_Joint != nullptr)
    {
        // The cast holds because this class's CreateJoint only makes revolute joints.
        m_SavedReferenceAngle = static_cast<b2RevoluteJoint*>(m_Joint)->GetReferenceAngle();
        m_HasSavedReferenceAngle = true;
    }
    Joint2D::ReleaseJoint(forgetSavedAngle);
}

// -------------------------------------------------------- SliderJoint2D

SliderJoint2D::SliderJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Angle(0), m_UseMotor(false), m_UseLimits(false)
{
}

template <class TransferFunction> void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_Angle);
    TRANSFER(m_UseMotor);
    transfer.Align();
    TRANSFER(m_Motor);
    TRANSFER(m_UseLimits);
    transfer.Align();
    TRANSFER(m_TranslationLimits);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(SliderJoint2D)

void SliderJoint2D::Reset()
{
    Super::Reset();
    m_Angle = 0;
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_TranslationLimits = JointTranslationLimits2D();
}

void SliderJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampMotor(m_Motor);
    JointTranslationLimits2D& l = m_TranslationLimits;
    l.m_LowerTranslation = ClampOrDefault(l.m_LowerTranslation, -kHuge, kHuge, 0.0f);
    l.m_UpperTranslation = ClampOrDefault(l.m_UpperTranslation, -kHuge, kHuge, 0.0f);
    // Raises upper to lower instead of swapping them: lower 3 and upper 1 become 3 and 3, which
    // leaves no travel.
    l.m_UpperTranslation = std::max(l.m_UpperTranslation, l.m_LowerTranslation);
    m_Angle = ClampOrDefault(m_Angle, -kHuge, kHuge, 0.0f);
}

void SliderJoint2D::CreateJoint()
{
    if (!CanCreate(false))
        return;
    CheckConsistency();
    b2PrismaticJointDef def;
    const float a = m_Angle * kDeg2Rad2D;
    // The slide direction is a unit vector in body A's own frame, so it turns with that body. An
    // angle of 30 gives about (0.87, 0.5).
    def.localAxisA.Set(std::cos(a), std::sin(a));
    // A slider doesn't let the bodies rotate relative to each other, so this is the relative angle
    // it holds them at. The saved value keeps a rebuild from locking in a drifted pose.
    def.referenceAngle = m_HasSavedReferenceAngle ? m_SavedReferenceAngle : DefaultReferenceAngle();
    def.enableLimit = m_UseLimits;
    def.lowerTranslation = m_TranslationLimits.m_LowerTranslation;
    def.upperTranslation = m_TranslationLimits.m_UpperTranslation;
    if (def.lowerTranslation > def.upperTranslation)
        std::swap(def.lowerTranslation, def.upperTranslation);
    def.enableMotor = m_UseMotor;
    def.maxMotorForce = m_Motor.m_MaximumMotorForce;
    def.motorSpeed = m_Motor.m_MotorSpeed * kDeg2Rad2D;
    Vector2f anchorA, anchorB;
    GetLocalAnchors(anchorA, anchorB);
    def.localAnchorA.Set(anchorA.x, anchorA.y);
    def.localAnchorB.Set(anchorB.x, anchorB.y);
    CreateJointFromDef(def);
}

// Same scheme as the hinge: read the angle while the joint still exists, or forget it, then
// destroy the joint. The cast relies on CreateJoint making prismatic joints only.
void SliderJoint2D::ReleaseJoint(bool forgetSavedAngle)
{
    if (forgetSavedAngle)
        m_HasSavedReferenceAngle = false;
    else if (m_Joint != nullptr)
    {
        m_SavedReferenceAngle = static_cast<b2PrismaticJoint*>(m_Joint)->GetReferenceAngle();
        m_HasSavedReferenceAngle = true;
    }
    Joint2D::ReleaseJoint(forgetSavedAngle);
}

// -------------------------------------------------------- SpringJoint2D

SpringJoint2D::SpringJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Distance(1), m_DampingRatio(0), m_Frequency(1)
{
}

template <class TransferFunction> void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Distance);
    TRANSFER(m_DampingRatio);
    TRANSFER(m_Frequency);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(SpringJoint2D)

void SpringJoint2D::Reset()
{
    Super::Reset();
    m_Distance = 1;
    m_DampingRatio = 0;
    m_Frequency = 1;
}

// The damping ratio runs from 0, where the spring keeps swinging, to 1, critical damping, where it
// settles without overshoot.
void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampOrDefault(m_Distance, 0.005f, kHuge, 1.0f);
    m_Frequency = ClampOrDefault(m_Frequency, 0.0f, kHuge, 1.0f);
    m_DampingRatio = ClampOrDefault(m_DampingRatio, 0.0f, 1.0f, 0.0f);
}

void SpringJoint2D::CreateJoint()
{
    if (!CanCreate(false))
        return;
    CheckConsistency();
    b2DistanceJointDef def;
    Vector2f a, b;
    GetLocalAnchors(a, b);
    def.localAnchorA.Set(a.x, a.y);
    def.localAnchorB.Set(b.x, b.y);
    def.length = m_Distance;
    // The bodies are fetched here as well as in CreateJointFromDef because the stiffness depends
    // on their masses. BodyOf creates them if needed, and the later call then finds the same ones.
    b2Body* bodyA = BodyOf(OwnRigidbody(GetGameObjectPtr()));
    Rigidbody2D* connected = m_ConnectedRigidBody.Dereference();
    b2Body* bodyB = connected != nullptr ? BodyOf(connected) : GetPhysics2DGroundBody();
    if (m_Frequency > 0 && bodyA != nullptr && bodyB != nullptr)
    {
        // A spring pulls toward m_Distance from both sides.
        b2LinearStiffness(def.stiffness, def.damping, m_Frequency, m_DampingRatio, bodyA, bodyB);
        // The wide range keeps the length limits out of play, so only the spring acts. For a body
        // of mass 1 tied to the ground, frequency 1 gives a stiffness of about 39.5.
        def.minLength = 0;
        def.maxLength = FLT_MAX;
    }
    else
    {
        // Frequency 0 is a rigid rod.
        def.stiffness = 0;
        // Equal minimum and maximum lengths are what make the rod rigid; the stiffness plays no
        // part.
        def.damping = 0;
        def.minLength = m_Distance;
        def.maxLength = m_Distance;
    }
    CreateJointFromDef(def);
}

// --------------------------------------------------------- WheelJoint2D

WheelJoint2D::WheelJoint2D(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_UseMotor(false)
{
}

template <class TransferFunction> void WheelJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Suspension);
    TRANSFER(m_UseMotor);
    transfer.Align();
    TRANSFER(m_Motor);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(WheelJoint2D)

void WheelJoint2D::Reset()
{
    Super::Reset();
    m_Suspension = JointSuspension2D();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
}

// The suspension fallbacks, 0.7, 2 and 90, repeat the defaults in JointSuspension2D and should
// change together with them.
void WheelJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampMotor(m_Motor);
    m_Suspension.m_DampingRatio = ClampOrDefault(m_Suspension.m_DampingRatio, 0.0f, 1.0f, 0.7f);
    m_Suspension.m_Frequency = ClampOrDefault(m_Suspension.m_Frequency, 0.0f, kHuge, 2.0f);
    m_Suspension.m_Angle = ClampOrDefault(m_Suspension.m_Angle, -kHuge, kHuge, 90.0f);
}

void WheelJoint2D::CreateJoint()
{
    // Unlike the other joints, a wheel needs a connected rigid body and is never attached to the
    // ground.
    if (!CanCreate(true))
        return;
    CheckConsistency();
    b2WheelJointDef def;
    // Degrees to radians, giving the suspension axis in body A's frame. The default of 90 yields
    // about 1.5708 and so the axis (0, 1), straight up for an unrotated body.
    const float a = (m_Suspension.m_Angle / 360.0f) * 2.0f * 3.1415927f;
    def.localAxisA.Set(std::cos(a), std::sin(a));
    def.enableMotor = m_UseMotor;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    def.motorSpeed = m_Motor.m_MotorSpeed * kDeg2Rad2D;
    b2Body* bodyA = BodyOf(OwnRigidbody(GetGameObjectPtr()));
    b2Body* bodyB = BodyOf(m_ConnectedRigidBody.Dereference());
    def.stiffness = 0;
    def.damping = 0;
    // Frequency 0 skips the conversion and leaves stiffness and damping at 0, so the suspension
    // has no spring force. The conversion reads both bodies' masses, hence the null checks.
    if (m_Suspension.m_Frequency > 0 && bodyA != nullptr && bodyB != nullptr)
        b2LinearStiffness(def.stiffness, def.damping, m_Suspension.m_Frequency, m_Suspension.m_DampingRatio,
                          bodyA, bodyB);
    Vector2f anchorA, anchorB;
    GetLocalAnchors(anchorA, anchorB);
    def.localAnchorA.Set(anchorA.x, anchorA.y);
    def.localAnchorB.Set(anchorB.x, anchorB.y);
    CreateJointFromDef(def);
}

VELMO_CLASS_PREREGISTRATION(Joint2D, Joint2D::PreRegister())
VELMO_CLASS_PREREGISTRATION(AnchoredJoint2D, AnchoredJoint2D::PreRegister())
VELMO_CLASS_PREREGISTRATION(DistanceJoint2D, DistanceJoint2D::PreRegister())
VELMO_CLASS_PREREGISTRATION(HingeJoint2D, HingeJoint2D::PreRegister())
VELMO_CLASS_PREREGISTRATION(SliderJoint2D, SliderJoint2D::PreRegister())
VELMO_CLASS_PREREGISTRATION(SpringJoint2D, SpringJoint2D::PreRegister())
VELMO_CLASS_PREREGISTRATION(WheelJoint2D, WheelJoint2D::PreRegister())
