// The kit's joints over Bullet. Revolute and six-degree joints are Bullet
// six-degree constraints (btGeneric6DofSpring2Constraint, rotation order
// XYZ) whose first body is actor 0's and whose second is actor 1's (or the
// world); Bullet's angles are then actor 0's turn relative to actor 1. The
// distance joint is not a Bullet constraint: its spring, damper and hard
// range act as impulses before each sub-step. Breaking compares, after each
// sub-step, the force and the torque about the anchor that the constraint
// applied to actor 0 with the joint's two maxima (Bullet's own threshold is a
// single impulse).
#include "Platform/PhysX/NxJointImpl.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace
{
constexpr NxReal kPi = 3.1415927f;
// Bullet's XYZ order holds its middle (swing 1) angle within a quarter turn.
constexpr NxReal kMaxSwing1 = 1.5f;

bool Finite(NxReal v)
{
    return std::isfinite(v);
}

bool Finite(const NxVec3& v)
{
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}

btVector3 ToBt(const NxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

btTransform ToBt(const NxMat34& m)
{
    btMatrix3x3 basis(m.M.m[0], m.M.m[1], m.M.m[2], m.M.m[3], m.M.m[4], m.M.m[5], m.M.m[6], m.M.m[7],
                      m.M.m[8]);
    btQuaternion q;
    basis.getRotation(q);
    return btTransform(q.normalized(), ToBt(m.t));
}

bool UsableDirection(const NxVec3& v)
{
    return Finite(v) && v.x * v.x + v.y * v.y + v.z * v.z > 1e-12f;
}

bool NonNegative(NxReal v)
{
    return Finite(v) && v >= 0;
}

bool ValidSoft(const NxJointLimitSoftDesc& l)
{
    return Finite(l.value) && NonNegative(l.restitution) && l.restitution <= 1 && NonNegative(l.spring) &&
           NonNegative(l.damping);
}

bool ValidDrive(const NxJointDriveDesc& d)
{
    return d.driveType <= 3 && NonNegative(d.spring) && NonNegative(d.damping) && NonNegative(d.forceLimit);
}

bool ValidLimit(const NxJointLimitDesc& l)
{
    return Finite(l.value) && NonNegative(l.restitution) && l.restitution <= 1 && NonNegative(l.hardness) &&
           l.hardness <= 1;
}

// The frame's axis as Bullet's column `axisColumn`, the normal made
// orthogonal to it as the next column, their cross product as the last.
btMatrix3x3 FrameBasis(const NxVec3& axisIn, const NxVec3& normalIn, bool axisLast)
{
    btVector3 axis = ToBt(axisIn).normalized();
    btVector3 normal = ToBt(normalIn);
    normal -= axis * axis.dot(normal);
    if (normal.length2() < 1e-10f)
    {
        btVector3 other;
        btPlaneSpace1(axis, normal, other);
    }
    normal.normalize();
    const btVector3 third = axis.cross(normal);
    btMatrix3x3 m;
    if (axisLast)
    {
        // x = normal, y = axis x normal, z = axis.
        m.setValue(normal.x(), third.x(), axis.x(), normal.y(), third.y(), axis.y(), normal.z(), third.z(),
                   axis.z());
    }
    else
    {
        // x = axis, y = normal, z = axis x normal.
        m.setValue(axis.x(), normal.x(), third.x(), axis.y(), normal.y(), third.y(), axis.z(), normal.z(),
                   third.z());
    }
    return m;
}

// Euler angles of Bullet's XYZ order.
btVector3 EulerXYZ(const btMatrix3x3& m)
{
    const btScalar fi = m[0][2];
    if (fi < 1)
    {
        if (fi > -1)
            return btVector3(std::atan2(-m[1][2], m[2][2]), std::asin(m[0][2]),
                             std::atan2(-m[0][1], m[0][0]));
        return btVector3(-std::atan2(m[1][0], m[1][1]), -SIMD_HALF_PI, 0);
    }
    return btVector3(std::atan2(m[1][0], m[1][1]), SIMD_HALF_PI, 0);
}
} // namespace

// ---------------------------------------------------------------------------
// Descriptions

bool NxJointDesc::isValid() const
{
    if (actor[0] == nullptr && actor[1] == nullptr)
        return false;
    if (actor[0] == actor[1])
        return false;
    for (int i = 0; i < 2; ++i)
    {
        if (!UsableDirection(localAxis[i]) || !UsableDirection(localNormal[i]) || !Finite(localAnchor[i]))
            return false;
    }
    if (!Finite(maxForce) || !Finite(maxTorque) || maxForce <= 0 || maxTorque <= 0)
        return false;
    return Finite(solverExtrapolationFactor) && solverExtrapolationFactor >= 0.5f &&
           solverExtrapolationFactor <= 2.0f;
}

bool NxRevoluteJointDesc::isValid() const
{
    if (type != NX_JOINT_REVOLUTE || !NxJointDesc::isValid())
        return false;
    if (!ValidLimit(limit.low) || !ValidLimit(limit.high))
        return false;
    if ((flags & NX_RJF_LIMIT_ENABLED) && limit.low.value > limit.high.value)
        return false;
    if (!(Finite(motor.velTarget) || motor.velTarget == FLT_MAX) || !NonNegative(motor.maxForce))
        return false;
    return NonNegative(spring.spring) && NonNegative(spring.damper) && Finite(spring.targetValue) &&
           NonNegative(projectionDistance) && NonNegative(projectionAngle);
}

bool NxDistanceJointDesc::isValid() const
{
    if (type != NX_JOINT_DISTANCE || !NxJointDesc::isValid())
        return false;
    if (!NonNegative(minDistance) || !NonNegative(maxDistance))
        return false;
    if ((flags & NX_DJF_MIN_DISTANCE_ENABLED) && (flags & NX_DJF_MAX_DISTANCE_ENABLED) &&
        minDistance > maxDistance)
        return false;
    return NonNegative(spring.spring) && NonNegative(spring.damper) && Finite(spring.targetValue);
}

bool NxD6JointDesc::isValid() const
{
    if (type != NX_JOINT_D6 || !NxJointDesc::isValid())
        return false;
    for (NxU32 m : {xMotion, yMotion, zMotion, swing1Motion, swing2Motion, twistMotion})
    {
        if (m > NX_D6JOINT_MOTION_FREE)
            return false;
    }
    if (!ValidSoft(linearLimit) || !ValidSoft(swing1Limit) || !ValidSoft(swing2Limit) ||
        !ValidSoft(twistLimit.low) || !ValidSoft(twistLimit.high))
        return false;
    if (linearLimit.value < 0 || swing1Limit.value < 0 || swing2Limit.value < 0 || swing1Limit.value > kPi ||
        swing2Limit.value > kPi)
        return false;
    if (twistLimit.low.value < -kPi || twistLimit.high.value > kPi ||
        twistLimit.low.value > twistLimit.high.value)
        return false;
    for (const NxJointDriveDesc* d : {&xDrive, &yDrive, &zDrive, &swingDrive, &twistDrive, &slerpDrive})
    {
        if (!ValidDrive(*d))
            return false;
    }
    const NxQuat& q = driveOrientation;
    if (!Finite(q.x) || !Finite(q.y) || !Finite(q.z) || !Finite(q.w) ||
        q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-12f)
        return false;
    return Finite(drivePosition) && Finite(driveLinearVelocity) && Finite(driveAngularVelocity) &&
           NonNegative(projectionDistance) && NonNegative(projectionAngle) && Finite(gearRatio);
}

// ---------------------------------------------------------------------------
// Joint records

struct NxJoint::Impl
{
    NxJointType type = NX_JOINT_D6;
    NxJointState state = NX_JS_SIMULATING;
    NxRevoluteJointDesc revolute;
    NxDistanceJointDesc distance;
    NxD6JointDesc d6;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    btJointFeedback feedback;

    NxJointDesc& desc()
    {
        return type == NX_JOINT_REVOLUTE   ? static_cast<NxJointDesc&>(revolute)
               : type == NX_JOINT_DISTANCE ? static_cast<NxJointDesc&>(distance)
                                           : static_cast<NxJointDesc&>(d6);
    }
    void store(const NxJointDesc& d)
    {
        type = d.type;
        if (d.type == NX_JOINT_REVOLUTE)
            revolute = static_cast<const NxRevoluteJointDesc&>(d);
        else if (d.type == NX_JOINT_DISTANCE)
            distance = static_cast<const NxDistanceJointDesc&>(d);
        else
            d6 = static_cast<const NxD6JointDesc&>(d);
    }
};

NxJoint::NxJoint() : m_Impl(std::make_unique<Impl>()) {}

NxJoint::~NxJoint() = default;

NxJointType NxJoint::getType() const
{
    return m_Impl->type;
}

NxJointState NxJoint::getState() const
{
    return m_Impl->state;
}

void NxJoint::getActors(NxActor** actor0, NxActor** actor1) const
{
    const NxJointDesc& d = m_Impl->desc();
    if (actor0)
        *actor0 = d.actor[0];
    if (actor1)
        *actor1 = d.actor[1];
}

namespace
{
template <class Desc> bool SaveAs(const NxJoint& joint, const Desc& stored, Desc& out, NxJointType type)
{
    if (joint.getType() != type)
    {
        joint.getScene().getPhysicsSDK().reportError(
            NXE_INVALID_OPERATION, "NxJoint::saveToDesc: the joint is of another type", __FILE__, __LINE__);
        return false;
    }
    out = stored;
    return true;
}
} // namespace

bool NxJoint::saveToDesc(NxRevoluteJointDesc& desc) const
{
    return SaveAs(*this, m_Impl->revolute, desc, NX_JOINT_REVOLUTE);
}

bool NxJoint::saveToDesc(NxDistanceJointDesc& desc) const
{
    return SaveAs(*this, m_Impl->distance, desc, NX_JOINT_DISTANCE);
}

bool NxJoint::saveToDesc(NxD6JointDesc& desc) const
{
    return SaveAs(*this, m_Impl->d6, desc, NX_JOINT_D6);
}

bool NxJoint::loadFromDesc(const NxRevoluteJointDesc& desc)
{
    return m_Scene->jointSet().reload(*this, desc);
}

bool NxJoint::loadFromDesc(const NxDistanceJointDesc& desc)
{
    return m_Scene->jointSet().reload(*this, desc);
}

bool NxJoint::loadFromDesc(const NxD6JointDesc& desc)
{
    return m_Scene->jointSet().reload(*this, desc);
}

void NxJoint::setDriveOrientation(const NxQuat& orientation)
{
    if (m_Impl->type != NX_JOINT_D6)
    {
        m_Scene->getPhysicsSDK().reportError(NXE_INVALID_OPERATION,
                                             "NxJoint::setDriveOrientation: not a six-degree joint", __FILE__,
                                             __LINE__);
        return;
    }
    if (!Finite(orientation.x) || !Finite(orientation.y) || !Finite(orientation.z) ||
        !Finite(orientation.w) ||
        orientation.x * orientation.x + orientation.y * orientation.y + orientation.z * orientation.z +
                orientation.w * orientation.w <
            1e-12f)
    {
        m_Scene->getPhysicsSDK().reportError(
            NXE_INVALID_PARAMETER, "NxJoint::setDriveOrientation: invalid orientation", __FILE__, __LINE__);
        return;
    }
    m_Impl->d6.driveOrientation = orientation;
    if (btGeneric6DofSpring2Constraint* c = m_Impl->constraint.get())
    {
        const btVector3 e = EulerXYZ(btMatrix3x3(
            btQuaternion(orientation.x, orientation.y, orientation.z, orientation.w).normalized()));
        for (int i = 0; i < 3; ++i)
            c->setEquilibriumPoint(3 + i, e[i]);
    }
}

NxReal NxJoint::getAngle() const
{
    if (m_Impl->type != NX_JOINT_REVOLUTE || !m_Impl->constraint)
        return 0;
    m_Impl->constraint->calculateTransforms();
    return m_Impl->constraint->getAngle(2);
}

NxReal NxJoint::getVelocity() const
{
    if (m_Impl->type != NX_JOINT_REVOLUTE || !m_Impl->constraint)
        return 0;
    btGeneric6DofSpring2Constraint& c = *m_Impl->constraint;
    const btVector3 axis = c.getCalculatedTransformB().getBasis().getColumn(2);
    return (c.getRigidBodyA().getAngularVelocity() - c.getRigidBodyB().getAngularVelocity()).dot(axis);
}

// ---------------------------------------------------------------------------
// The set

NxJointSet::NxJointSet(NxScene& scene, btDiscreteDynamicsWorld& world)
    : m_Scene(scene), m_World(world),
      // The world side of joints: a body of its own rather than Bullet's shared
      // static one, whose constraint list would outlive the SDK's allocator.
      m_WorldBody(
          std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, nullptr)))
{
}

NxJointSet::~NxJointSet()
{
    while (!m_Joints.empty())
        release(*m_Joints.back());
}

namespace
{
bool ActorsUsable(NxScene& scene, const NxJointDesc& desc)
{
    bool dynamic = false;
    for (NxActor* a : desc.actor)
    {
        if (a == nullptr)
            continue;
        if (&a->getScene() != &scene)
            return false;
        dynamic = dynamic || a->isDynamic();
    }
    return dynamic;
}

// Bullet's frame of one side in its body's (centre-of-mass) space; the world
// side's in world space.
btTransform SideFrame(const NxJointDesc& d, int side, bool axisLast)
{
    btTransform frame(FrameBasis(d.localAxis[side], d.localNormal[side], axisLast),
                      ToBt(d.localAnchor[side]));
    if (NxActor* a = d.actor[side])
        return ToBt(a->getCMassLocalPose()).inverse() * frame;
    return frame;
}

btRigidBody& SideBody(const NxJointDesc& d, int side, btRigidBody& world)
{
    return d.actor[side] ? NxActorBody(*d.actor[side]) : world;
}

void SetAngularLimit(btGeneric6DofSpring2Constraint& c, int axis, NxU32 motion, NxReal low, NxReal high)
{
    if (motion == NX_D6JOINT_MOTION_LOCKED)
        c.setLimit(axis, 0, 0);
    else if (motion == NX_D6JOINT_MOTION_LIMITED && high - low < 2 * kPi)
        c.setLimit(axis, std::max(low, -kPi), std::min(high, kPi));
    else
        c.setLimit(axis, 1, -1);
}

void ApplyDrive(btGeneric6DofSpring2Constraint& c, int axis, const NxJointDriveDesc& drive, btScalar target,
                btScalar targetVelocity)
{
    const bool position = (drive.driveType & NX_D6JOINT_DRIVE_POSITION) != 0;
    const bool velocity = (drive.driveType & NX_D6JOINT_DRIVE_VELOCITY) != 0;
    c.enableSpring(axis, position && (drive.spring > 0 || drive.damping > 0));
    if (position)
    {
        c.setStiffness(axis, drive.spring);
        c.setDamping(axis, drive.damping);
        c.setEquilibriumPoint(axis, target);
    }
    const bool motor = velocity && !position && drive.damping > 0;
    c.enableMotor(axis, motor);
    if (motor)
    {
        c.setTargetVelocity(axis, targetVelocity);
        c.setMaxMotorForce(axis, std::min(drive.forceLimit, 1e30f));
    }
}

void Configure(btGeneric6DofSpring2Constraint& c, NxJoint::Impl& im)
{
    // Limits and locks close most of an error in one sub-step, as the kit's
    // hard limits do (Bullet's default leaves a sag under load).
    for (int i = 0; i < 6; ++i)
        c.setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, i);
    if (im.type == NX_JOINT_REVOLUTE)
    {
        const NxRevoluteJointDesc& d = im.revolute;
        for (int i = 0; i < 3; ++i)
            c.setLimit(i, 0, 0);
        c.setLimit(3, 0, 0);
        c.setLimit(4, 0, 0);
        if (d.flags & NX_RJF_LIMIT_ENABLED)
        {
            SetAngularLimit(c, 5, NX_D6JOINT_MOTION_LIMITED, d.limit.low.value, d.limit.high.value);
            c.setBounce(5, std::max(d.limit.low.restitution, d.limit.high.restitution));
        }
        else
        {
            c.setLimit(5, 1, -1);
        }
        const bool motor = (d.flags & NX_RJF_MOTOR_ENABLED) != 0 && d.motor.velTarget != FLT_MAX;
        c.enableMotor(5, motor);
        if (motor)
        {
            c.setTargetVelocity(5, d.motor.velTarget);
            c.setMaxMotorForce(5, d.motor.maxForce);
        }
        const bool spring =
            (d.flags & NX_RJF_SPRING_ENABLED) != 0 && (d.spring.spring > 0 || d.spring.damper > 0);
        c.enableSpring(5, spring);
        if (spring)
        {
            c.setStiffness(5, d.spring.spring);
            c.setDamping(5, d.spring.damper);
            c.setEquilibriumPoint(5, d.spring.targetValue);
        }
        return;
    }
    const NxD6JointDesc& d = im.d6;
    const NxU32 linear[3] = {d.xMotion, d.yMotion, d.zMotion};
    for (int i = 0; i < 3; ++i)
    {
        // The kit's linear limit is a radius; here it bounds each limited axis.
        if (linear[i] == NX_D6JOINT_MOTION_LOCKED)
            c.setLimit(i, 0, 0);
        else if (linear[i] == NX_D6JOINT_MOTION_LIMITED)
            c.setLimit(i, -d.linearLimit.value, d.linearLimit.value);
        else
            c.setLimit(i, 1, -1);
        c.setBounce(i, d.linearLimit.restitution);
    }
    SetAngularLimit(c, 3, d.twistMotion, d.twistLimit.low.value, d.twistLimit.high.value);
    c.setBounce(3, std::max(d.twistLimit.low.restitution, d.twistLimit.high.restitution));
    const NxReal swing1 = std::min(d.swing1Limit.value, kMaxSwing1);
    SetAngularLimit(
        c, 4, d.swing1Motion == NX_D6JOINT_MOTION_FREE ? (NxU32)NX_D6JOINT_MOTION_LIMITED : d.swing1Motion,
        d.swing1Motion == NX_D6JOINT_MOTION_FREE ? -kMaxSwing1 : -swing1,
        d.swing1Motion == NX_D6JOINT_MOTION_FREE ? kMaxSwing1 : swing1);
    c.setBounce(4, d.swing1Limit.restitution);
    SetAngularLimit(c, 5, d.swing2Motion, -d.swing2Limit.value, d.swing2Limit.value);
    c.setBounce(5, d.swing2Limit.restitution);
    const NxJointDriveDesc* linearDrives[3] = {&d.xDrive, &d.yDrive, &d.zDrive};
    const btVector3 position = ToBt(d.drivePosition);
    const btVector3 velocity = ToBt(d.driveLinearVelocity);
    for (int i = 0; i < 3; ++i)
        ApplyDrive(c, i, *linearDrives[i], position[i], velocity[i]);
    const bool slerp = (d.flags & NX_D6JOINT_SLERP_DRIVE) != 0;
    const NxQuat& q = d.driveOrientation;
    const btVector3 euler = EulerXYZ(btMatrix3x3(btQuaternion(q.x, q.y, q.z, q.w).normalized()));
    const btVector3 angularVelocity = ToBt(d.driveAngularVelocity);
    for (int i = 0; i < 3; ++i)
    {
        const NxJointDriveDesc& drive = slerp ? d.slerpDrive : i == 0 ? d.twistDrive : d.swingDrive;
        ApplyDrive(c, 3 + i, drive, euler[i], angularVelocity[i]);
    }
}
} // namespace

void NxJointSet::removeConstraint(NxJoint& joint)
{
    NxJoint::Impl& im = *joint.impl();
    if (im.constraint)
    {
        m_World.removeConstraint(im.constraint.get());
        im.constraint.reset();
    }
}

void NxJointSet::rebuild(NxJoint& joint)
{
    removeConstraint(joint);
    NxJoint::Impl& im = *joint.impl();
    if (im.state != NX_JS_SIMULATING || im.type == NX_JOINT_DISTANCE)
        return;
    const NxJointDesc& d = im.desc();
    const bool axisLast = im.type == NX_JOINT_REVOLUTE;
    im.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
        SideBody(d, 0, *m_WorldBody), SideBody(d, 1, *m_WorldBody), SideFrame(d, 0, axisLast),
        SideFrame(d, 1, axisLast), RO_XYZ);
    btGeneric6DofSpring2Constraint& c = *im.constraint;
    Configure(c, im);
    c.setJointFeedback(&im.feedback);
    c.enableFeedback(true);
    m_World.addConstraint(&c, (d.jointFlags & NX_JF_COLLISION_ENABLED) == 0);
    for (NxActor* a : d.actor)
    {
        if (a && a->isDynamic())
            a->wakeUp();
    }
}

NxJoint* NxJointSet::create(const NxJointDesc& desc)
{
    if (!desc.isValid() || !ActorsUsable(m_Scene, desc))
    {
        m_Scene.getPhysicsSDK().reportError(
            NXE_INVALID_PARAMETER, "NxScene::createJoint: invalid joint description", __FILE__, __LINE__);
        return nullptr;
    }
    auto* joint = new NxJoint();
    joint->m_Scene = &m_Scene;
    joint->userData = desc.userData;
    joint->impl()->store(desc);
    m_Joints.push_back(joint);
    rebuild(*joint);
    return joint;
}

bool NxJointSet::reload(NxJoint& joint, const NxJointDesc& desc)
{
    if (joint.getType() != desc.type)
    {
        m_Scene.getPhysicsSDK().reportError(NXE_INVALID_OPERATION,
                                            "NxJoint::loadFromDesc: a description of another type", __FILE__,
                                            __LINE__);
        return false;
    }
    if (!desc.isValid() || !ActorsUsable(m_Scene, desc))
    {
        m_Scene.getPhysicsSDK().reportError(
            NXE_INVALID_PARAMETER, "NxJoint::loadFromDesc: invalid joint description", __FILE__, __LINE__);
        return false;
    }
    NxJoint::Impl& im = *joint.impl();
    im.store(desc);
    joint.userData = desc.userData;
    // A joint that let go of a released actor is bound again; a broken one
    // stays broken.
    if (im.state == NX_JS_UNBOUND)
        im.state = NX_JS_SIMULATING;
    rebuild(joint);
    return true;
}

void NxJointSet::release(NxJoint& joint)
{
    auto it = std::find(m_Joints.begin(), m_Joints.end(), &joint);
    if (it == m_Joints.end())
    {
        m_Scene.getPhysicsSDK().reportError(
            NXE_INVALID_PARAMETER, "NxScene::releaseJoint: not a joint of this scene", __FILE__, __LINE__);
        return;
    }
    removeConstraint(joint);
    m_Joints.erase(it);
    for (NxJointBreakEvent& e : m_Breaks)
    {
        if (e.joint == &joint)
            e.joint = nullptr;
    }
    delete &joint;
}

void NxJointSet::detachActor(NxActor& actor)
{
    for (NxJoint* joint : m_Joints)
    {
        NxJoint::Impl& im = *joint->impl();
        NxJointDesc& d = im.desc();
        if (d.actor[0] != &actor && d.actor[1] != &actor)
            continue;
        removeConstraint(*joint);
        for (NxActor*& a : d.actor)
        {
            if (a == &actor)
                a = nullptr;
        }
        if (im.state == NX_JS_SIMULATING)
            im.state = NX_JS_UNBOUND;
    }
}

void NxJointSet::beforeSimulate()
{
    for (NxJoint* joint : m_Joints)
    {
        NxJoint::Impl& im = *joint->impl();
        if (!im.constraint)
            continue;
        const NxJointDesc& d = im.desc();
        const bool axisLast = im.type == NX_JOINT_REVOLUTE;
        im.constraint->setFrames(SideFrame(d, 0, axisLast), SideFrame(d, 1, axisLast));
    }
}

namespace
{
btVector3 WorldAnchor(const NxJointDesc& d, int side)
{
    if (NxActor* a = d.actor[side])
        return ToBt(a->getGlobalPose()) * ToBt(d.localAnchor[side]);
    return ToBt(d.localAnchor[side]);
}

bool Simulated(const NxActor* a)
{
    return a != nullptr && a->isDynamic() && !a->readBodyFlag(NX_BF_KINEMATIC);
}
} // namespace

void NxJointSet::preTick(btScalar dt)
{
    if (dt <= 0)
        return;
    for (NxJoint* joint : m_Joints)
    {
        NxJoint::Impl& im = *joint->impl();
        im.feedback = btJointFeedback();
        if (im.type != NX_JOINT_DISTANCE || im.state != NX_JS_SIMULATING)
            continue;
        const NxDistanceJointDesc& d = im.distance;
        const btVector3 p0 = WorldAnchor(d, 0);
        const btVector3 p1 = WorldAnchor(d, 1);
        btVector3 n = p0 - p1;
        const btScalar distance = n.length();
        if (distance < 1e-6f)
            continue;
        n /= distance;
        btScalar excess = 0;
        if ((d.flags & NX_DJF_MAX_DISTANCE_ENABLED) && distance > d.maxDistance)
            excess = distance - d.maxDistance;
        else if ((d.flags & NX_DJF_MIN_DISTANCE_ENABLED) && distance < d.minDistance)
            excess = distance - d.minDistance;
        if (excess == 0)
            continue;
        btRigidBody* bodies[2] = {Simulated(d.actor[0]) ? &NxActorBody(*d.actor[0]) : nullptr,
                                  Simulated(d.actor[1]) ? &NxActorBody(*d.actor[1]) : nullptr};
        btVector3 rel[2];
        btScalar relativeSpeed = 0;
        btScalar predictedSpeed = 0;
        btScalar denominator = 0;
        const btVector3 points[2] = {p0, p1};
        for (int i = 0; i < 2; ++i)
        {
            btRigidBody* b = bodies[i];
            if (b == nullptr)
            {
                if (d.actor[i] != nullptr && d.actor[i]->isDynamic())
                {
                    // Kinematic: moves but takes nothing.
                    const btRigidBody& k = NxActorBody(*d.actor[i]);
                    const btVector3 v = k.getVelocityInLocalPoint(points[i] - k.getCenterOfMassPosition());
                    relativeSpeed += (i == 0 ? 1 : -1) * v.dot(n);
                }
                continue;
            }
            rel[i] = points[i] - b->getCenterOfMassPosition();
            relativeSpeed += (i == 0 ? 1 : -1) * b->getVelocityInLocalPoint(rel[i]).dot(n);
            // What gravity and forces will add in this sub-step.
            predictedSpeed += (i == 0 ? 1 : -1) * (b->getTotalForce() * b->getInvMass() * dt).dot(n);
            denominator += b->computeImpulseDenominator(points[i], n);
        }
        if (denominator <= 0)
            continue;
        btScalar impulse; // along n on actor 0
        if (d.flags & NX_DJF_SPRING_ENABLED)
        {
            const btScalar force = -(d.spring.spring * excess + d.spring.damper * relativeSpeed);
            if (std::fabs(force) > d.maxForce)
            {
                m_Breaks.push_back({joint, (NxReal)std::fabs(force)});
                im.state = NX_JS_BROKEN;
                continue;
            }
            impulse = force * dt;
            im.feedback.m_appliedForceBodyB = n * force;
        }
        else
        {
            // Hard: stop the speed that widens the violation and close a
            // fifth of it per sub-step.
            const btScalar wanted = -0.2f * excess / dt;
            impulse = (wanted - relativeSpeed - predictedSpeed) / denominator;
            if ((excess > 0 && impulse > 0) || (excess < 0 && impulse < 0))
                continue;
        }
        if (bodies[0])
        {
            bodies[0]->activate();
            bodies[0]->applyImpulse(n * impulse, rel[0]);
        }
        if (bodies[1])
        {
            bodies[1]->activate();
            bodies[1]->applyImpulse(-n * impulse, rel[1]);
        }
    }
}

void NxJointSet::postTick(btScalar dt)
{
    if (dt <= 0)
        return;
    for (NxJoint* joint : m_Joints)
    {
        NxJoint::Impl& im = *joint->impl();
        if (!im.constraint || im.state != NX_JS_SIMULATING)
            continue;
        const NxJointDesc& d = im.desc();
        if (d.maxForce == FLT_MAX && d.maxTorque == FLT_MAX)
            continue;
        // What the joint did to actor 0 (Bullet's first body), or, joined
        // to the world there, the opposite of what it did to actor 1.
        btVector3 force, torque, anchor, centre;
        if (d.actor[0] != nullptr)
        {
            force = im.feedback.m_appliedForceBodyA;
            torque = im.feedback.m_appliedTorqueBodyA;
            centre = im.constraint->getRigidBodyA().getCenterOfMassPosition();
            anchor = WorldAnchor(d, 0);
        }
        else
        {
            force = -im.feedback.m_appliedForceBodyB;
            torque = -im.feedback.m_appliedTorqueBodyB;
            centre = im.constraint->getRigidBodyB().getCenterOfMassPosition();
            anchor = WorldAnchor(d, 1);
        }
        const btScalar forceSize = force.length();
        const btScalar torqueSize = (torque - (anchor - centre).cross(force)).length();
        if (forceSize <= d.maxForce && torqueSize <= d.maxTorque)
            continue;
        m_Breaks.push_back({joint, (NxReal)(forceSize > d.maxForce ? forceSize : torqueSize)});
        im.state = NX_JS_BROKEN;
        removeConstraint(*joint);
    }
}

void NxJointSet::deliverBreaks(NxUserNotify* notify)
{
    // A callback may release joints: their events still to come are blanked.
    for (size_t i = 0; i < m_Breaks.size(); ++i)
    {
        NxJointBreakEvent e = m_Breaks[i];
        if (e.joint == nullptr)
            continue;
        if (notify == nullptr || notify->onJointBreak(e.value, *e.joint))
        {
            m_Breaks[i].joint = nullptr;
            if (std::find(m_Joints.begin(), m_Joints.end(), e.joint) != m_Joints.end())
                release(*e.joint);
        }
    }
    m_Breaks.clear();
}
