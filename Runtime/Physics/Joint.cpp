/*
 * Turns joint components into kit joints between the own Rigidbody and a connected one, or the
 * world when there is none. Each subclass's Create fills a kit description: BeginDesc loads the
 * live joint's state, the subclass writes its settings, FinalizeDesc sets actors, limits and
 * frames, and LoadOrCreate updates the live joint or makes a new one. Setters for axes and anchors
 * take a shorter path that rewrites just the frames of a live joint. FinalizeDesc may release the
 * joint, so the choice between loading and creating must come after it.
 */
#include "Runtime/Physics/Joint.h"

#include "Platform/PhysX/NxJoint.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
constexpr int kMetaFlagVector = 0x200000;
constexpr float kPi = 3.1415927f;
// Angles are stored in degrees and reach the kit in radians: 90 becomes about 1.571.
constexpr float kDegToRad = 2 * kPi / 360;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

NxVec3 ToKit(const Vector3f& v)
{
    return NxVec3(v.x, v.y, v.z);
}

NxQuat ToKit(const Quaternionf& q)
{
    return NxQuat(q.x, q.y, q.z, q.w);
}

// An infinite break limit, the default, means unbreakable. The kit is given the largest finite
// float in its place.
float KitLimit(float value)
{
    return value == kInfinity ? FLT_MAX : value;
}

// The axis, or (1, 0, 0) when it is too short to have a direction.
Vector3f UsableAxis(const Vector3f& axis)
{
    // The test is on the squared length, so axes shorter than about 0.0032 count as having no
    // direction.
    return SqrMagnitude(axis) < 1e-5f ? Vector3f(1, 0, 0) : axis;
}

// `degrees` is false for a linear limit, which is a distance and passes unscaled. Bounce, spring
// and damping are handed on as stored in both cases.
NxJointLimitSoftDesc ToKitSoft(const SoftJointLimit& limit, bool degrees)
{
    NxJointLimitSoftDesc d;
    d.value = degrees ? limit.limit * kDegToRad : limit.limit;
    d.restitution = limit.bounciness;
    d.spring = limit.spring;
    d.damping = limit.damper;
    return d;
}

NxJointDriveDesc ToKitDrive(const JointDrive& drive)
{
    NxJointDriveDesc d;
    // The stored mode is cast straight to the kit's drive type, so its numbers must stay those of
    // the kit.
    d.driveType = (NxU32)drive.mode;
    d.spring = drive.positionSpring;
    d.damping = drive.positionDamper;
    d.forceLimit = drive.maximumForce;
    return d;
}

// Changes the one bit and keeps the others, since a description saved from a live joint carries
// further flags.
void SetCollisionFlag(NxJointDesc& desc, bool value)
{
    if (value)
        desc.jointFlags |= NX_JF_COLLISION_ENABLED;
    else
        desc.jointFlags &= ~(NxU32)NX_JF_COLLISION_ENABLED;
}
} // namespace

// ------------------------------------------------------------- records

template <class TransferFunction> void JointSpring::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(spring, "spring", kEditorValue);
    transfer.Transfer(damper, "damper", kEditorValue);
    transfer.Transfer(targetPosition, "targetPosition", kEditorValue);
}
// The wheel collider stores its suspension as a spring record too.
template void JointSpring::Transfer<StreamWriteTransfer>(StreamWriteTransfer&);
// The template's body is in this source file, so other sources can link to it just for the
// transfer types instantiated here.
template void JointSpring::Transfer<StreamReadTransfer>(StreamReadTransfer&);
template void JointSpring::Transfer<TypeTreeBuilder>(TypeTreeBuilder&);
template void JointSpring::Transfer<PointerRemapTransfer>(PointerRemapTransfer&);

template <class TransferFunction> void JointMotor::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetVelocity, "targetVelocity", kEditorValue);
    transfer.Transfer(force, "force");
    transfer.Transfer(freeSpin, "freeSpin", 0x100);
}

template <class TransferFunction> void JointLimits::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(min, "min", kEditorValue);
    transfer.Transfer(max, "max", kEditorValue);
    transfer.Transfer(minBounce, "minBounce", kEditorValue);
    transfer.Transfer(maxBounce, "maxBounce", kEditorValue);
}

template <class TransferFunction> void SoftJointLimit::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(limit, "limit", kEditorValue);
    transfer.Transfer(bounciness, "bounciness", kEditorValue);
    transfer.Transfer(spring, "spring", kEditorValue);
    transfer.Transfer(damper, "damper", kEditorValue);
}

template <class TransferFunction> void JointDrive::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(mode, "mode", kEditorValue);
    transfer.Transfer(positionSpring, "positionSpring", kEditorValue);
    transfer.Transfer(positionDamper, "positionDamper", kEditorValue);
    transfer.Transfer(maximumForce, "maximumForce", kEditorValue);
}

// ------------------------------------------------------------- Joint

Joint::Joint(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Anchor(0, 0, 0), m_Axis(1, 0, 0), m_AutoConfigureConnectedAnchor(true),
      m_ConnectedAnchor(0, 0, 0), m_BreakForce(kInfinity), m_BreakTorque(kInfinity), m_EnableCollision(false)
{
}

Joint::~Joint()
{
    // The kit joint's user data points to this component, so it must not outlive it.
    ReleaseJoint();
}

template <class TransferFunction> void Joint::Transfer(TransferFunction& transfer)
{
    // The base stores none of the joint fields itself. Subclasses call TransferHead, then their
    // own fields, then TransferTail, which fixes the stored order; FixedJoint goes without the
    // head.
    Super::Transfer(transfer);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Joint)

template <class TransferFunction> void Joint::TransferHead(TransferFunction& transfer, bool withAxis)
{
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kEditorValue);
    transfer.TransferWithTypeString(m_Anchor, "m_Anchor", Vector3f::kTypeName,
                                    kEditorValue | kMetaFlagVector);
    if (withAxis)
        transfer.TransferWithTypeString(m_Axis, "m_Axis", Vector3f::kTypeName,
                                        kEditorValue | kMetaFlagVector);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", kEditorValue);
    // The bool before this takes a single byte, so the stream is aligned again before the vector's
    // floats.
    transfer.Align();
    transfer.TransferWithTypeString(m_ConnectedAnchor, "m_ConnectedAnchor", Vector3f::kTypeName,
                                    kEditorValue | kMetaFlagVector);
}

template <class TransferFunction> void Joint::TransferTail(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
}

bool Joint::IsActive()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy();
}

// Create, FinalizeDesc and the frame code use the Transform and the Rigidbody without further
// checks, so every Create has to pass through here first.
bool Joint::CanCreate()
{
    // A damaged file can leave the game object without a Transform.
    return IsActive() && GetGameObject().GetTransform() != nullptr &&
           GetGameObject().QueryComponent<Rigidbody>() != nullptr && GetMainPhysicsScene() != nullptr;
}

// Null means the joint is tied to the world. A connected body on an inactive game object counts as
// none, as does one without a Transform, so callers may use the result's Transform unchecked.
Rigidbody* Joint::GetActiveConnectedBody()
{
    Rigidbody* body = m_ConnectedBody.Dereference();
    if (body == nullptr || body->GetGameObjectPtr() == nullptr ||
        !body->GetGameObject().IsActiveInHierarchy() || body->GetGameObject().GetTransform() == nullptr)
        return nullptr;
    return body;
}

void Joint::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Create serves both cases: it updates a live joint with the loaded values or makes the first
    // one.
    if (IsActive())
        Create();
    else
        ReleaseJoint();
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    Velmo::GameObject* go = GetGameObjectPtr();
    Rigidbody* own = go != nullptr ? go->QueryComponent<Rigidbody>() : nullptr;
    // A body cannot be joined to itself. Clearing the reference leaves a joint to the world.
    if (own != nullptr && m_ConnectedBody.Dereference() == own)
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::Reset()
{
    Super::Reset();
    AABB bounds;
    Velmo::GameObject* go = GetGameObjectPtr();
    // The anchor goes to the top of the local bounds, on the object's own y axis: a centre y of 1
    // and an extent y of 0.5 give (0, 1.5, 0). Without bounds it is the origin.
    if (go != nullptr && GetGameObjectLocalBounds(*go, bounds))
        m_Anchor = Vector3f(0, bounds.m_Center.y + bounds.m_Extent.y, 0);
    else
        m_Anchor = Vector3f(0, 0, 0);
    m_ConnectedAnchor = Vector3f(0, 0, 0);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1, 0, 0);
}

void Joint::Deactivate(int operation)
{
    Super::Deactivate(operation);
    ReleaseJoint();
}

// Can be called repeatedly, as Deactivate and then the destructor do, because the pointer is
// cleared. When the scene is already gone there is nothing to release the joint from, so the
// pointer is just dropped.
void Joint::ReleaseJoint()
{
    if (m_Joint == nullptr)
        return;
    if (NxScene* scene = GetMainPhysicsScene())
        scene->releaseJoint(*m_Joint);
    m_Joint = nullptr;
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    // The mask tells which parts of the frames to rewrite: 1 for axis and normal, 2 for the
    // anchors, 3 for both.
    ApplyChanges(1);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplyChanges(2);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    ApplyChanges(2);
}

void Joint::SetAutoConfigureConnectedAnchor(bool value)
{
    m_AutoConfigureConnectedAnchor = value;
    ApplyChanges(3);
}

// The base just stores the value; the joint types below override this to update a live kit joint
// as well.
void Joint::SetEnableCollision(bool value)
{
    m_EnableCollision = value;
}

void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    m_ConnectedBody = body;
    // Drops a reference to the own body before it can reach the kit. The call is virtual, so a
    // CharacterJoint also has its limits clamped here.
    CheckConsistency();
    // No live joint is needed here, unlike in the break setters. FinalizeDesc notices the other
    // actor and has the joint made anew.
    if (CanCreate())
        Create();
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    // The limit reaches the kit through FinalizeDesc, so a live joint goes through Create again.
    // Without a joint the value waits for the next Create.
    if (m_Joint != nullptr && CanCreate())
        Create();
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (m_Joint != nullptr && CanCreate())
        Create();
}

// Gives the joint's anchor, axis and normal in world space. The normal comes from the cross
// product of axis and anchor: axis (1, 0, 0) and anchor (0, 2, 0) give (0, 0, 2), which becomes
// (0, 0, 1). With the anchor at the origin or on the axis that product is zero, and the normal is
// whatever OrthoNormalize makes of it.
void Joint::GetWorldFrame(Vector3f& worldAnchor, Vector3f& worldAxis, Vector3f& worldNormal)
{
    Vector3f axis = UsableAxis(m_Axis);
    Vector3f normal = Cross(axis, m_Anchor);
    OrthoNormalize(axis, normal);
    Transform& t = *GetGameObject().GetTransform();
    worldAnchor = t.TransformPoint(m_Anchor);
    worldAxis = t.TransformDirection(axis);
    worldNormal = t.TransformDirection(normal);
}

// Returns the connected side's anchor in world space. With autoConfigure it also overwrites
// m_ConnectedAnchor so that both anchors meet now: an own anchor at world (3, 1, 0) and a
// connected body at (1, 0, 0), unrotated and unscaled, store (2, 1, 0) and return (3, 1, 0).
Vector3f Joint::CalculateConnectedAnchor(bool autoConfigure)
{
    Rigidbody* connected = GetActiveConnectedBody();
    Transform* other = connected != nullptr ? connected->GetGameObject().GetTransform() : nullptr;
    if (autoConfigure)
    {
        const Vector3f world = GetGameObject().GetTransform()->TransformPoint(m_Anchor);
        if (other != nullptr)
        {
            m_ConnectedAnchor = other->InverseTransformPoint(world);
            return other->TransformPoint(m_ConnectedAnchor);
        }
        m_ConnectedAnchor = world;
        return world;
    }
    // A manual anchor is read in the connected body's space, or as a world point when there is no
    // such body.
    return other != nullptr ? other->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

// Writes the parts of both frames that the mask names, each in the slot and space of its actor,
// and leaves the rest of the description alone. ownIndex is the slot of the own body, 0 or 1.
void Joint::SetupAnchorsAndAxes(NxJointDesc& desc, int mask, int ownIndex)
{
    Vector3f worldAnchor, worldAxis, worldNormal;
    GetWorldFrame(worldAnchor, worldAxis, worldNormal);
    const Vector3f connectedAnchor = CalculateConnectedAnchor(m_AutoConfigureConnectedAnchor);
    // Flips between the two slots: 0 gives 1 and 1 gives 0.
    const int other = ownIndex ^ 1;
    Transform& own = *GetGameObject().GetTransform();
    // The offset is taken in world space and then just rotated back, so the Transform's scale
    // stays in it, as actors have none. With scale 2, position (5, 0, 0) and anchor (1, 0, 0) the
    // world anchor is (7, 0, 0) and the result (2, 0, 0).
    if (mask & 2)
        desc.localAnchor[ownIndex] = ToKit(own.InverseTransformDirection(worldAnchor - own.GetPosition()));
    if (mask & 1)
    {
        desc.localNormal[ownIndex] = ToKit(own.InverseTransformDirection(worldNormal));
        desc.localAxis[ownIndex] = ToKit(own.InverseTransformDirection(worldAxis));
    }
    if (Rigidbody* connected = GetActiveConnectedBody())
    {
        Transform& c = *connected->GetGameObject().GetTransform();
        if (mask & 2)
            desc.localAnchor[other] = ToKit(c.InverseTransformDirection(connectedAnchor - c.GetPosition()));
        if (mask & 1)
        {
            desc.localAxis[other] = ToKit(c.InverseTransformDirection(worldAxis));
            desc.localNormal[other] = ToKit(c.InverseTransformDirection(worldNormal));
        }
        return;
    }
    // This slot has no actor and belongs to the world, so world values go in unchanged.
    if (mask & 2)
        desc.localAnchor[other] = ToKit(connectedAnchor);
    if (mask & 1)
    {
        desc.localAxis[other] = ToKit(worldAxis);
        desc.localNormal[other] = ToKit(worldNormal);
    }
}

// Completes the description and settles whether the live joint can be kept. A changed actor on
// either side releases it, after which the caller's load step creates a new joint. The own body
// must exist, which CanCreate has checked.
void Joint::FinalizeDesc(NxJointDesc& desc, int ownIndex)
{
    desc.maxForce = KitLimit(m_BreakForce);
    desc.maxTorque = KitLimit(m_BreakTorque);
    desc.userData = this;
    SetCollisionFlag(desc, m_EnableCollision);
    const int other = ownIndex ^ 1;

    Rigidbody& own = *GetGameObject().QueryComponent<Rigidbody>();
    // The frames are measured from the Transforms, so each body needs its actor, standing at its
    // Transform's pose, before they are worked out.
    own.CreateActor(true);
    own.FetchPoseFromTransform();
    bool ownChanged = false;
    // The slots hold the actors of the saved joint, or nothing in a fresh description, so a first
    // creation counts as a change too.
    if (desc.actor[ownIndex] != own.GetActor())
    {
        desc.actor[ownIndex] = own.GetActor();
        ownChanged = true;
    }
    if (Rigidbody* connected = GetActiveConnectedBody())
    {
        connected->CreateActor(true);
        connected->FetchPoseFromTransform();
        if (desc.actor[other] != connected->GetActor())
        {
            // Releasing on a changed connected actor also covers a change of the own one; the
            // branch below handles the own actor alone.
            desc.actor[other] = connected->GetActor();
            ReleaseJoint();
        }
        else if (ownChanged)
        {
            ReleaseJoint();
        }
    }
    else if (desc.actor[other] != nullptr)
    {
        // The connected body is gone or inactive, so the joint is made again against the world.
        desc.actor[other] = nullptr;
        ReleaseJoint();
    }
    else if (ownChanged)
    {
        ReleaseJoint();
    }
    // A live joint keeps its saved frames. Working them out again would take the bodies' present
    // poses, perhaps pulled apart by the simulation, as the new rest pose. A joint released above
    // has no such frames, so they are computed for the new one.
    if (!m_FramesConfigured || m_Joint == nullptr)
    {
        SetupAnchorsAndAxes(desc, 3, ownIndex);
        m_FramesConfigured = true;
    }
}

// Loads the live joint's state, so settings the component does not write survive. A broken joint
// is not saved: the description keeps empty actor slots, FinalizeDesc sees a changed actor,
// releases the broken joint, and a new one is created.
template <class Desc> void Joint::BeginDesc(Desc& desc)
{
    if (m_Joint != nullptr && m_Joint->getState() == NX_JS_SIMULATING)
        m_Joint->saveToDesc(desc);
}

template <class Desc> void Joint::LoadOrCreate(Desc& desc)
{
    if (m_Joint != nullptr)
    {
        // A description the kit refuses leaves the component without a joint
        // until it is made again, as a refused creation does.
        if (!m_Joint->loadFromDesc(desc))
            ReleaseJoint();
        return;
    }
    if (NxScene* scene = GetMainPhysicsScene())
        m_Joint = scene->createJoint(desc);
}

// Rewrites parts of the frames and leaves limits, drives and actors as saved. Desc must be the
// description type the joint was created with. Without a live joint nothing happens, since the
// next Create reads the changed fields anyway.
template <class Desc> void Joint::ApplyChangesWith(int mask, int ownIndex)
{
    if (!IsActive() || m_Joint == nullptr)
        return;
    Desc desc;
    m_Joint->saveToDesc(desc);
    SetupAnchorsAndAxes(desc, mask, ownIndex);
    m_Joint->loadFromDesc(desc);
}

// Changes the flag on the live joint in place, without going through Create, so frames and actors
// are untouched. The field is stored in either case for later creations.
template <class Desc> void Joint::SetCollisionWith(bool value)
{
    if (m_Joint != nullptr)
    {
        Desc desc;
        m_Joint->saveToDesc(desc);
        SetCollisionFlag(desc, value);
        m_Joint->loadFromDesc(desc);
    }
    m_EnableCollision = value;
}

// ------------------------------------------------------------- FixedJoint

FixedJoint::FixedJoint(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

template <class TransferFunction> void FixedJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A fixed joint stores no anchor or axis, so the connected body is written here instead of
    // through TransferHead.
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kEditorValue);
    TransferTail(transfer);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

void FixedJoint::Create()
{
    if (!CanCreate())
        return;
    NxD6JointDesc desc;
    // Locking all six motions is what makes the joint fixed. This can stand before BeginDesc
    // because a saved description holds the same locks; the other joint types write their settings
    // after it, or the saved values would win.
    desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_LOCKED;
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = NX_D6JOINT_MOTION_LOCKED;
    BeginDesc(desc);
    FinalizeDesc(desc, 0);
    LoadOrCreate(desc);
}

void FixedJoint::ApplyChanges(int mask)
{
    ApplyChangesWith<NxD6JointDesc>(mask);
}

void FixedJoint::SetEnableCollision(bool value)
{
    SetCollisionWith<NxD6JointDesc>(value);
}

// ------------------------------------------------------------- SpringJoint

SpringJoint::SpringJoint(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Spring(2), m_Damper(0.2f), m_MinDistance(0), m_MaxDistance(0.5f)
{
}

template <class TransferFunction> void SpringJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A spring joint works on the distance between two points, so no axis is stored.
    TransferHead(transfer, false);
    transfer.Transfer(m_Spring, "m_Spring", kEditorValue);
    transfer.Transfer(m_Damper, "m_Damper", kEditorValue);
    transfer.Transfer(m_MinDistance, "m_MinDistance", kEditorValue);
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", kEditorValue);
    TransferTail(transfer);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)

void SpringJoint::Reset()
{
    Super::Reset();
    m_MinDistance = 0;
    m_MaxDistance = 0.5f;
    m_Spring = 2;
    m_Damper = 0.2f;
}

void SpringJoint::Create()
{
    if (!CanCreate())
        return;
    NxDistanceJointDesc desc;
    BeginDesc(desc);
    desc.spring.spring = m_Spring;
    desc.spring.damper = m_Damper;
    // The two distances may be stored in either order: a minimum of 3 with a maximum of 1 gives
    // the range 1 to 3.
    desc.minDistance = std::min(m_MinDistance, m_MaxDistance);
    desc.maxDistance = std::max(m_MinDistance, m_MaxDistance);
    // All three parts are switched on whatever their values are, and other flags of a saved joint
    // are kept.
    desc.flags |= NX_DJF_MAX_DISTANCE_ENABLED | NX_DJF_MIN_DISTANCE_ENABLED | NX_DJF_SPRING_ENABLED;
    FinalizeDesc(desc, 0);
    LoadOrCreate(desc);
}

void SpringJoint::ApplyChanges(int mask)
{
    ApplyChangesWith<NxDistanceJointDesc>(mask);
}

void SpringJoint::SetEnableCollision(bool value)
{
    SetCollisionWith<NxDistanceJointDesc>(value);
}

// ------------------------------------------------------------- HingeJoint

HingeJoint::HingeJoint(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

template <class TransferFunction> void HingeJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferHead(transfer, true);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    // Each single-byte bool is followed by an alignment, so that the record after it starts on a
    // boundary.
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferTail(transfer);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)

namespace
{
// Logs and limits an angle: 400 becomes 360 and -500 becomes -360. The stored field keeps its
// value, so the message returns at each Create.
float ClampHingeLimit(float degrees)
{
    if (degrees < -360 || degrees > 360)
    {
        ErrorString(
            "Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.");
        return degrees < -360 ? -360.0f : 360.0f;
    }
    return degrees;
}
} // namespace

void HingeJoint::Create()
{
    if (!CanCreate())
        return;
    NxRevoluteJointDesc desc;
    BeginDesc(desc);
    // The motor speed is stored in degrees per second: 90 reaches the kit as about 1.571 radians
    // per second.
    desc.motor.velTarget = m_Motor.targetVelocity * kDegToRad;
    desc.motor.maxForce = m_Motor.force;
    desc.motor.freeSpin = (NxU32)m_Motor.freeSpin;

    const float minDegrees = ClampHingeLimit(m_Limits.min);
    const float maxDegrees = ClampHingeLimit(m_Limits.max);
    NxJointLimitDesc minEnd{minDegrees * kDegToRad, m_Limits.minBounce, m_Limits.minHardness};
    NxJointLimitDesc maxEnd{maxDegrees * kDegToRad, m_Limits.maxBounce, m_Limits.maxHardness};
    // Each end keeps its own bounce and hardness when the two are put in order.
    desc.limit.low = minEnd.value <= maxEnd.value ? minEnd : maxEnd;
    // For example, min 45 and max -45 make the -45 end with maxBounce the low one and the 45 end
    // with minBounce the high one.
    desc.limit.high = minEnd.value <= maxEnd.value ? maxEnd : minEnd;

    desc.spring.spring = m_Spring.spring;
    desc.spring.damper = m_Spring.damper;
    desc.spring.targetValue = m_Spring.targetPosition * kDegToRad;
    // The flags are assigned, not added, so a motor, limit or spring switched off on the component
    // is also cleared in the description saved from a live joint.
    desc.flags = (m_UseMotor ? (NxU32)NX_RJF_MOTOR_ENABLED : 0u) |
                 (m_UseLimits ? (NxU32)NX_RJF_LIMIT_ENABLED : 0u) |
                 (m_UseSpring ? (NxU32)NX_RJF_SPRING_ENABLED : 0u);
    FinalizeDesc(desc, 0);
    LoadOrCreate(desc);
}

void HingeJoint::ApplyChanges(int mask)
{
    ApplyChangesWith<NxRevoluteJointDesc>(mask);
}

void HingeJoint::SetEnableCollision(bool value)
{
    SetCollisionWith<NxRevoluteJointDesc>(value);
}

// ------------------------------------------------------------- CharacterJoint

CharacterJoint::CharacterJoint(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_SwingAxis(0, 1, 0)
{
}

template <class TransferFunction> void CharacterJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferHead(transfer, true);
    transfer.TransferWithTypeString(m_SwingAxis, "m_SwingAxis", Vector3f::kTypeName, kMetaFlagVector);
    transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
    transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
    transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
    transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    TransferTail(transfer);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)

void CharacterJoint::Reset()
{
    Super::Reset();
    m_LowTwistLimit = SoftJointLimit{-20, 0, 0, 0};
    m_HighTwistLimit = SoftJointLimit{70, 0, 0, 0};
    m_Swing1Limit = SoftJointLimit{40, 0, 0, 0};
    m_Swing2Limit = SoftJointLimit{0, 0, 0, 0};
    m_RotationDrive.positionSpring = 50;
    m_RotationDrive.positionDamper = 5;
    m_RotationDrive.maximumForce = 20;
}

// Twist limits are signed, while a swing limit is an opening to both sides and cannot be below 0:
// a swing of -30 becomes 0. A low twist above the high one is left as it is, since Create puts the
// pair in order.
void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_LowTwistLimit.limit = std::clamp(m_LowTwistLimit.limit, -180.0f, 180.0f);
    m_HighTwistLimit.limit = std::clamp(m_HighTwistLimit.limit, -180.0f, 180.0f);
    m_Swing1Limit.limit = std::clamp(m_Swing1Limit.limit, 0.0f, 180.0f);
    m_Swing2Limit.limit = std::clamp(m_Swing2Limit.limit, 0.0f, 180.0f);
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    // The swing axis supplies the frame's normal, so the axis part of the mask covers it.
    ApplyChanges(1);
}

// Takes the normal from the swing axis instead of from the anchor. It also records
// m_FrameRotation, which Create needs for the drive target, so calling this changes the component.
void CharacterJoint::GetWorldFrame(Vector3f& worldAnchor, Vector3f& worldAxis, Vector3f& worldNormal)
{
    Vector3f axis = UsableAxis(m_Axis);
    Vector3f swing = m_SwingAxis;
    OrthoNormalize(axis, swing);
    Transform& t = *GetGameObject().GetTransform();
    worldAnchor = t.TransformPoint(m_Anchor);
    worldAxis = t.TransformDirection(axis);
    worldNormal = t.TransformDirection(swing);
    // The rotation of the frame whose rows are axis, normal and their cross
    // product, relative to the body's own rotation.
    const Vector3f third = Cross(worldAxis, worldNormal);
    Matrix3x3f m;
    const Vector3f rows[3] = {worldAxis, worldNormal, third};
    for (int r = 0; r < 3; ++r)
    {
        m.Get(r, 0) = rows[r].x;
        m.Get(r, 1) = rows[r].y;
        m.Get(r, 2) = rows[r].z;
    }
    Quaternionf frame;
    MatrixToQuaternion(m, frame);
    // The conjugate stands for the inverse, which holds for unit quaternions; the outer Normalize
    // takes out any length that the Transform's rotation brings in.
    m_FrameRotation = Normalize(Normalize(frame) * Conjugate(t.GetRotation()));
}

void CharacterJoint::Create()
{
    if (!CanCreate())
        return;
    NxD6JointDesc desc;
    BeginDesc(desc);
    desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_LOCKED;
    NxJointLimitSoftDesc low = ToKitSoft(m_LowTwistLimit, true);
    NxJointLimitSoftDesc high = ToKitSoft(m_HighTwistLimit, true);
    // Whole records are swapped, so each end keeps its own bounce and spring: low 30 and high -10
    // become -10 to 30.
    if (low.value > high.value)
        std::swap(low, high);
    desc.twistLimit.low = low;
    desc.twistLimit.high = high;
    desc.swing1Limit = ToKitSoft(m_Swing1Limit, true);
    desc.swing2Limit = ToKitSoft(m_Swing2Limit, true);
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = NX_D6JOINT_MOTION_LIMITED;
    desc.driveAngularVelocity = ToKit(m_TargetAngularVelocity);
    desc.flags = NX_D6JOINT_SLERP_DRIVE;
    // One rotation drive fills all three fields; the slerp flag set above makes the kit use the
    // slerp one.
    desc.swingDrive = desc.twistDrive = desc.slerpDrive = ToKitDrive(m_RotationDrive);
    FinalizeDesc(desc, 0);
    LoadOrCreate(desc);
    // The load may have been refused or the creation failed, and then there is no joint to give a
    // target.
    if (m_Joint == nullptr)
        return;
    Quaternionf rotation = GetGameObject().GetTransform()->GetRotation();
    // A rotation of almost no length cannot be normalized, so identity takes its place.
    m_CreationRotation = Magnitude(rotation) < 1e-5f ? Quaternionf::Identity() : Normalize(rotation);
    Vector3f anchor, axis, normal;
    // Called for m_FrameRotation; the three results are not used. FinalizeDesc skips the frame
    // setup when a live joint is kept, so the rotation is brought up to date here.
    GetWorldFrame(anchor, axis, normal);
    // The drive target is the inverse of the rotation at creation, expressed in the joint's frame
    // by putting the frame rotation before it and that rotation's inverse after it. For a body
    // created unrotated the middle factor is identity, the outer two cancel, and the target is
    // identity.
    m_Joint->setDriveOrientation(
        ToKit(Normalize(m_FrameRotation * Conjugate(m_CreationRotation) * Conjugate(m_FrameRotation))));
}

void CharacterJoint::ApplyChanges(int mask)
{
    if (!IsActive() || m_Joint == nullptr)
        return;
    NxD6JointDesc desc;
    m_Joint->saveToDesc(desc);
    // Follows ApplyChangesWith, but puts the three angular motions back to limited before loading,
    // whatever the saved description holds.
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = NX_D6JOINT_MOTION_LIMITED;
    SetupAnchorsAndAxes(desc, mask);
    m_Joint->loadFromDesc(desc);
}

void CharacterJoint::SetEnableCollision(bool value)
{
    if (m_Joint != nullptr)
    {
        NxD6JointDesc desc;
        m_Joint->saveToDesc(desc);
        // The angular motions are set to limited here too, so this cannot go through
        // SetCollisionWith.
        desc.swing1Motion = desc.swing2Motion = desc.twistMotion = NX_D6JOINT_MOTION_LIMITED;
        SetCollisionFlag(desc, value);
        m_Joint->loadFromDesc(desc);
    }
    m_EnableCollision = value;
}

// ------------------------------------------------------------- ConfigurableJoint

ConfigurableJoint::ConfigurableJoint(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_SecondaryAxis(0, 0, 0), m_TargetPosition(0, 0, 0), m_TargetVelocity(0, 0, 0),
      m_TargetAngularVelocity(0, 0, 0)
{
}

template <class TransferFunction> void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferHead(transfer, true);
    transfer.TransferWithTypeString(m_SecondaryAxis, "m_SecondaryAxis", Vector3f::kTypeName, kMetaFlagVector);
    TRANSFER(m_XMotion);
    TRANSFER(m_YMotion);
    TRANSFER(m_ZMotion);
    TRANSFER(m_AngularXMotion);
    TRANSFER(m_AngularYMotion);
    TRANSFER(m_AngularZMotion);
    TRANSFER(m_LinearLimit);
    TRANSFER(m_LowAngularXLimit);
    TRANSFER(m_HighAngularXLimit);
    TRANSFER(m_AngularYLimit);
    TRANSFER(m_AngularZLimit);
    transfer.TransferWithTypeString(m_TargetPosition, "m_TargetPosition", Vector3f::kTypeName,
                                    kMetaFlagVector);
    transfer.TransferWithTypeString(m_TargetVelocity, "m_TargetVelocity", Vector3f::kTypeName,
                                    kMetaFlagVector);
    TRANSFER(m_XDrive);
    TRANSFER(m_YDrive);
    TRANSFER(m_ZDrive);
    transfer.TransferWithTypeString(m_TargetRotation, "m_TargetRotation", Quaternionf::kTypeName,
                                    kMetaFlagVector);
    transfer.TransferWithTypeString(m_TargetAngularVelocity, "m_TargetAngularVelocity", Vector3f::kTypeName,
                                    kMetaFlagVector);
    TRANSFER(m_RotationDriveMode);
    TRANSFER(m_AngularXDrive);
    TRANSFER(m_AngularYZDrive);
    TRANSFER(m_SlerpDrive);
    TRANSFER(m_ProjectionMode);
    TRANSFER(m_ProjectionDistance);
    TRANSFER(m_ProjectionAngle);
    TRANSFER(m_ConfiguredInWorldSpace);
    TRANSFER(m_SwapBodies);
    // The two bools above take one byte each, so the break force that follows needs the alignment.
    transfer.Align();
    TransferTail(transfer);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

void ConfigurableJoint::Reset()
{
    Super::Reset();
    m_SecondaryAxis = Vector3f(0, 1, 0);
    m_XMotion = m_YMotion = m_ZMotion = 2;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = 2;
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit =
        SoftJointLimit();
    m_TargetPosition = m_TargetVelocity = m_TargetAngularVelocity = Vector3f(0, 0, 0);
    m_XDrive = m_YDrive = m_ZDrive = JointDrive();
    m_TargetRotation = Quaternionf::Identity();
    m_RotationDriveMode = 0;
    m_AngularXDrive = m_AngularYZDrive = m_SlerpDrive = JointDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 5;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
}

void ConfigurableJoint::GetWorldFrame(Vector3f& worldAnchor, Vector3f& worldAxis, Vector3f& worldNormal)
{
    Vector3f axis = UsableAxis(m_Axis);
    Vector3f secondary = m_SecondaryAxis;
    OrthoNormalize(axis, secondary);
    Transform& t = *GetGameObject().GetTransform();
    worldAnchor = t.TransformPoint(m_Anchor);
    // Configured in world space, the axes are taken as world directions and do not turn with the
    // object. The anchor is still a local point in both cases.
    if (m_ConfiguredInWorldSpace)
    {
        worldAxis = axis;
        worldNormal = secondary;
        return;
    }
    worldAxis = t.TransformDirection(axis);
    worldNormal = t.TransformDirection(secondary);
}

void ConfigurableJoint::Create()
{
    if (!CanCreate())
        return;
    NxD6JointDesc desc;
    BeginDesc(desc);
    // The stored motions are cast directly, so their numbers must be the kit's own. Angular x is
    // the kit's twist, angular y its first swing and angular z its second; the limits below follow
    // the same pairing.
    desc.xMotion = (NxU32)m_XMotion;
    desc.yMotion = (NxU32)m_YMotion;
    desc.zMotion = (NxU32)m_ZMotion;
    desc.twistMotion = (NxU32)m_AngularXMotion;
    desc.swing1Motion = (NxU32)m_AngularYMotion;
    desc.swing2Motion = (NxU32)m_AngularZMotion;
    // The linear limit is a length, so it goes in without the change from degrees to radians.
    desc.linearLimit = ToKitSoft(m_LinearLimit, false);
    desc.swing1Limit = ToKitSoft(m_AngularYLimit, true);
    desc.swing2Limit = ToKitSoft(m_AngularZLimit, true);
    NxJointLimitSoftDesc low = ToKitSoft(m_LowAngularXLimit, true);
    NxJointLimitSoftDesc high = ToKitSoft(m_HighAngularXLimit, true);
    // The ends are swapped as whole records, as in CharacterJoint, so spring and bounce stay with
    // their angle.
    if (low.value > high.value)
        std::swap(low, high);
    desc.twistLimit.low = low;
    desc.twistLimit.high = high;
    desc.xDrive = ToKitDrive(m_XDrive);
    desc.yDrive = ToKitDrive(m_YDrive);
    desc.zDrive = ToKitDrive(m_ZDrive);
    // The x drive turns the twist, while y and z share the swing drive. The slerp drive is filled
    // in as well, and the flag below decides between them.
    desc.twistDrive = ToKitDrive(m_AngularXDrive);
    desc.swingDrive = ToKitDrive(m_AngularYZDrive);
    desc.slerpDrive = ToKitDrive(m_SlerpDrive);
    desc.projectionMode = (NxU32)m_ProjectionMode;
    desc.projectionDistance = m_ProjectionDistance;
    // Stored in degrees like the limits: the 5 set by Reset becomes about 0.087 radians.
    desc.projectionAngle = m_ProjectionAngle * kDegToRad;
    // Assigned and not added, so going back to mode 0 clears the slerp flag of a saved joint.
    desc.flags = m_RotationDriveMode != 0 ? (NxU32)NX_D6JOINT_SLERP_DRIVE : 0u;
    desc.drivePosition = ToKit(m_TargetPosition);
    desc.driveOrientation = ToKit(m_TargetRotation);
    desc.driveLinearVelocity = ToKit(m_TargetVelocity);
    desc.driveAngularVelocity = ToKit(m_TargetAngularVelocity);
    // The own body takes slot 1 when swapped; frames are written straight
    // into their actors' slots, so a live joint made again (whose saved
    // frames are already in that order) and the later frame changes keep
    // each frame with its actor without any exchange.
    FinalizeDesc(desc, OwnIndex());
    // Does the work of LoadOrCreate with one more case, a joint that is broken after loading.
    if (m_Joint != nullptr)
    {
        if (!m_Joint->loadFromDesc(desc))
        {
            ReleaseJoint();
            return;
        }
        // A broken joint holds nothing even when it accepts the description, so it is replaced by
        // a new one made from the same description.
        if (m_Joint->getState() == NX_JS_BROKEN)
        {
            ReleaseJoint();
            if (NxScene* scene = GetMainPhysicsScene())
                m_Joint = scene->createJoint(desc);
        }
        return;
    }
    if (NxScene* scene = GetMainPhysicsScene())
        m_Joint = scene->createJoint(desc);
}

void ConfigurableJoint::ApplyChanges(int mask)
{
    // The own slot has to be the one Create used; otherwise the frames of the two actors would be
    // exchanged.
    ApplyChangesWith<NxD6JointDesc>(mask, OwnIndex());
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    // The secondary axis gives the frame's normal, which mask 1 rewrites together with the axis;
    // the anchors stay.
    ApplyChangesWith<NxD6JointDesc>(1, OwnIndex());
}

void ConfigurableJoint::SetEnableCollision(bool value)
{
    // The collision flag concerns the pair as a whole, so the order of the slots does not matter
    // here.
    SetCollisionWith<NxD6JointDesc>(value);
}

VELMO_CLASS_PREREGISTRATION(Joint, Joint::PreRegister())
VELMO_CLASS_PREREGISTRATION(FixedJoint, FixedJoint::PreRegister())
VELMO_CLASS_PREREGISTRATION(SpringJoint, SpringJoint::PreRegister())
VELMO_CLASS_PREREGISTRATION(HingeJoint, HingeJoint::PreRegister())
VELMO_CLASS_PREREGISTRATION(CharacterJoint, CharacterJoint::PreRegister())
VELMO_CLASS_PREREGISTRATION(ConfigurableJoint, ConfigurableJoint::PreRegister())
