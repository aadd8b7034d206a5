// The kit's joints over Bullet. Revolute and six-degree joints are Bullet
// six-degree constraints (btGeneric6DofSpring2Constraint, rotation order
// XYZ) whose first body is actor 0's and whose second is actor 1's (or the
// world); Bullet's angles are then actor 0's turn relative to actor 1. A
// six-degree joint's angular limits, its radial linear limit, its soft
// limits, its slerp drive and its gear are rows of the kit's own in Bullet's
// solver (D6Rows), since Bullet's Euler angles hold the middle one within a
// quarter turn and its limits know no spring; so is a revolute joint's limit
// (as a twist range), since Bullet's limits act only once passed. The
// distance joint is not a
// Bullet constraint: its spring, damper and hard range act as impulses before
// each sub-step. Breaking compares, after each sub-step, the force and the
// torque about the anchor that the constraints applied to actor 0 with the
// joint's two maxima (Bullet's own threshold is a single impulse).
// Projection moves a body back within the joint's distance and angle after
// each sub-step.
#include "Platform/PhysX/NxBulletMath.h"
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

// The share of a joint's error each sub-step closes: all but 0.2 of it at the
// kit's default extrapolation factor of 1, all but 0.2^factor otherwise, so a
// larger factor holds harder without ever overshooting.
btScalar JointErp(NxReal extrapolation)
{
    return 1 - std::pow(0.2f, extrapolation);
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

// Rows of the kit's own for a six-degree joint, solved by Bullet with its
// other constraints: the swing cone and the twist range (a swing-twist split
// of actor 0's frame relative to actor 1's, twist about the frame's x), the
// linear limit as a radius over the limited axes, soft limits, the slerp
// drive and the gear. Locked linear axes and the per-axis drives stay with
// the Bullet six-degree constraint beside it.
constexpr btScalar kAngularMargin = 0.3f; // radians
constexpr btScalar kLinearMargin = 0.1f;  // metres

class D6Rows final : public btTypedConstraint
{
public:
    // desc is the joint's own stored description: it outlives the rows and
    // the drive orientation may change in it.
    D6Rows(btRigidBody& a, btRigidBody& b, const NxD6JointDesc& desc)
        : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), m_Desc(desc)
    {
    }
    void setFrames(const btTransform& a, const btTransform& b)
    {
        m_FrameA = a;
        m_FrameB = b;
    }
    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    enum Kind
    {
        kLock,  // holds error to 0 both ways
        kLimit, // pushes only: error is how far beyond the limit, below 0 short of it
        kDrive  // a spring and damper both ways, bounded by a force limit
    };
    struct Row
    {
        btVector3 linearA{0, 0, 0}, angularA{0, 0, 0}, linearB{0, 0, 0}, angularB{0, 0, 0};
        Kind kind = kLock;
        btScalar error = 0;
        btScalar restitution = 0, spring = 0, damping = 0, targetVelocity = 0;
        btScalar forceLimit = SIMD_INFINITY;
    };
    Row& add(Kind kind, btScalar error)
    {
        Row& r = m_Rows[m_Count++];
        r = Row();
        r.kind = kind;
        r.error = error;
        return r;
    }
    // A row that turns actor 0 positively about the world axis n.
    Row& addAngular(const btVector3& n, Kind kind, btScalar error,
                    const NxJointLimitSoftDesc* limit = nullptr)
    {
        Row& r = add(kind, error);
        r.angularA = n;
        r.angularB = -n;
        if (limit)
        {
            r.restitution = limit->restitution;
            r.spring = limit->spring;
            r.damping = limit->damping;
        }
        return r;
    }
    // A limit row is made once the limit is near (a hard one lets the
    // bodies come up to it and no further in the sub-step, so they do not
    // overshoot and bounce back off the correction), a soft one once it is
    // passed. Near is the margin or, for bodies turning or moving fast, what
    // the bodies could cover in two sub-steps, whichever is more: a body
    // turning 30 radians a second covers half a radian a sub-step at 60 a
    // second and would pass a limit that was not yet near.
    static bool Near(btScalar error, const NxJointLimitSoftDesc& limit, btScalar margin)
    {
        return limit.spring > 0 ? error >= 0 : error >= -margin;
    }
    void measureReach(const btTransform& fa, const btTransform& fb);
    void addSwing(NxU32 motion, const NxJointLimitSoftDesc& limit, const btVector3& d, const btMatrix3x3& bb,
                  int which);
    // The speed along the row now, or with dt above 0 at the end of the
    // sub-step without the row (what forces and gravity add counted).
    btScalar rowVelocity(const Row& r, btScalar dt) const;
    btScalar rowInverseMass(const Row& r) const;
    // The two rows' product in the bodies' inverse mass (J1 M^-1 J2^T).
    btScalar rowProduct(const Row& a, const Row& b) const;
    void decoupleHardLimits(const btTransform& fa, const btTransform& fb);

    const NxD6JointDesc& m_Desc;
    btTransform m_FrameA, m_FrameB;
    Row m_Rows[12];
    int m_Count = 0;
    // The last sub-step the solver ran (getInfo1 is not told it) and what
    // counts as near a limit in this one (measureReach).
    btScalar m_SubStep = btScalar(1) / 60;
    btScalar m_AngularNear = kAngularMargin, m_LinearNear = kLinearMargin;
};

void D6Rows::measureReach(const btTransform& fa, const btTransform& fb)
{
    const btVector3 wa = m_rbA.getAngularVelocity(), wb = m_rbB.getAngularVelocity();
    const btScalar turning = (wa - wb).length();
    const btScalar moving = (m_rbA.getLinearVelocity() - m_rbB.getLinearVelocity()).length() +
                            wa.length() * (fa.getOrigin() - m_rbA.getCenterOfMassPosition()).length() +
                            wb.length() * (fb.getOrigin() - m_rbB.getCenterOfMassPosition()).length();
    const btScalar reach = 2 * m_SubStep;
    m_AngularNear = std::max(kAngularMargin, turning * reach);
    m_LinearNear = std::max(kLinearMargin, moving * reach);
    if (!std::isfinite(m_AngularNear) || !std::isfinite(m_LinearNear))
    {
        m_AngularNear = kAngularMargin;
        m_LinearNear = kLinearMargin;
    }
}

void D6Rows::addSwing(NxU32 motion, const NxJointLimitSoftDesc& limit, const btVector3& d,
                      const btMatrix3x3& bb, int which)
{
    // Where the twist axis points in frame B (d) tells the swings: swing 1
    // turns it in B's xz plane (the angle atan2(-d.z, d.x)), swing 2 in the
    // xy plane (atan2(d.y, d.x)). Each row's axis is that angle's rate per
    // turning speed, so it stays true however far the other swing went.
    const btVector3 x(1, 0, 0);
    const btVector3 across = which == 1 ? btVector3(0, 0, 1) : btVector3(0, 1, 0);
    const btScalar off = which == 1 ? -d.z() : d.y(); // along the swing's turn
    if (motion == NX_D6JOINT_MOTION_LOCKED ||
        (motion == NX_D6JOINT_MOTION_LIMITED && limit.value <= 1e-4f && limit.spring <= 0))
    {
        // Swing 1 locked keeps d in the xy plane (d.z = 0), swing 2 locked
        // in the xz plane (d.y = 0); d.z changes at w . (d x z), d.y at
        // w . (d x y).
        const btScalar value = which == 1 ? d.z() : d.y();
        addAngular(bb * d.cross(across), kLock, -value);
        return;
    }
    if (motion != NX_D6JOINT_MOTION_LIMITED)
        return;
    const btScalar planar = d.x() * d.x() + off * off;
    if (planar < 1e-8f)
        return;
    const btScalar angle = std::atan2(off, d.x());
    // d(angle)/dt = w . rate
    const btVector3 rate = (which == 1 ? -d.x() * d.cross(across) + d.z() * d.cross(x)
                                       : d.x() * d.cross(across) - d.y() * d.cross(x)) /
                           planar;
    const btVector3 world = bb * rate;
    if (Near(angle - limit.value, limit, m_AngularNear))
        addAngular(-world, kLimit, angle - limit.value, &limit);
    if (Near(-angle - limit.value, limit, m_AngularNear))
        addAngular(world, kLimit, -angle - limit.value, &limit);
}

void D6Rows::getInfo1(btConstraintInfo1* info)
{
    m_Count = 0;
    const NxD6JointDesc& d = m_Desc;
    const btTransform fa = m_rbA.getCenterOfMassTransform() * m_FrameA;
    const btTransform fb = m_rbB.getCenterOfMassTransform() * m_FrameB;
    const btMatrix3x3& ba = fa.getBasis();
    const btMatrix3x3& bb = fb.getBasis();
    measureReach(fa, fb);

    // The linear limit: the anchors' distance over the limited axes.
    const NxU32 linear[3] = {d.xMotion, d.yMotion, d.zMotion};
    if (linear[0] == NX_D6JOINT_MOTION_LIMITED || linear[1] == NX_D6JOINT_MOTION_LIMITED ||
        linear[2] == NX_D6JOINT_MOTION_LIMITED)
    {
        btVector3 local = bb.transpose() * (fa.getOrigin() - fb.getOrigin());
        for (int i = 0; i < 3; ++i)
        {
            if (linear[i] != NX_D6JOINT_MOTION_LIMITED)
                local[i] = 0;
        }
        // The row is along where the anchors are headed this sub-step (for
        // slow bodies where they are): a fast body crossing near the centre
        // would otherwise pass the radius sideways to the row.
        const btVector3 ra = fa.getOrigin() - m_rbA.getCenterOfMassPosition();
        const btVector3 rb = fb.getOrigin() - m_rbB.getCenterOfMassPosition();
        btVector3 ahead =
            local + bb.transpose() * (m_rbA.getVelocityInLocalPoint(ra) - m_rbB.getVelocityInLocalPoint(rb)) *
                        m_SubStep;
        for (int i = 0; i < 3; ++i)
        {
            if (linear[i] != NX_D6JOINT_MOTION_LIMITED)
                ahead[i] = 0;
        }
        if (!(ahead.length() > local.length()) || !std::isfinite(ahead.length2()))
            ahead = local;
        const btScalar r = ahead.length();
        const btScalar along = r > 1e-9f ? local.dot(ahead) / r : 0;
        if (r > 1e-9f && Near(along - d.linearLimit.value, d.linearLimit, m_LinearNear))
        {
            const btVector3 n = bb * (ahead / r);
            Row& row = add(kLimit, along - d.linearLimit.value);
            row.linearA = -n;
            row.angularA = ra.cross(-n);
            row.linearB = n;
            row.angularB = rb.cross(n);
            row.restitution = d.linearLimit.restitution;
            row.spring = d.linearLimit.spring;
            row.damping = d.linearLimit.damping;
        }
    }

    // Swing and twist of frame A relative to frame B.
    const btQuaternion rel = (fb.getRotation().inverse() * fa.getRotation()).normalized();
    btQuaternion twist(rel.x(), 0, 0, rel.w());
    btScalar twistAngle = 0;
    if (twist.length2() > 1e-12f)
    {
        twist.normalize();
        twistAngle = 2 * std::atan2(twist.x(), twist.w());
        if (twistAngle > SIMD_PI)
            twistAngle -= SIMD_2_PI;
        else if (twistAngle < -SIMD_PI)
            twistAngle += SIMD_2_PI;
    }
    else
    {
        twist = btQuaternion::getIdentity();
    }
    btQuaternion swing = rel * twist.inverse();
    if (swing.w() < 0)
        swing = -swing;
    const btScalar swingSin = std::sqrt(swing.y() * swing.y() + swing.z() * swing.z());
    const btScalar swingAngle = 2 * std::atan2(swingSin, swing.w());
    const btScalar ay = swingSin > 1e-9f ? swing.y() / swingSin : 1;
    const btScalar az = swingSin > 1e-9f ? swing.z() / swingSin : 0;

    const btVector3 twistAxis = ba.getColumn(0);
    if (d.twistMotion == NX_D6JOINT_MOTION_LOCKED)
    {
        addAngular(twistAxis, kLock, -twistAngle);
    }
    else if (d.twistMotion == NX_D6JOINT_MOTION_LIMITED &&
             d.twistLimit.high.value - d.twistLimit.low.value < 2 * kPi)
    {
        if (Near(d.twistLimit.low.value - twistAngle, d.twistLimit.low, m_AngularNear))
            addAngular(twistAxis, kLimit, d.twistLimit.low.value - twistAngle, &d.twistLimit.low);
        if (Near(twistAngle - d.twistLimit.high.value, d.twistLimit.high, m_AngularNear))
            addAngular(-twistAxis, kLimit, twistAngle - d.twistLimit.high.value, &d.twistLimit.high);
    }

    const NxJointLimitSoftDesc& s1 = d.swing1Limit;
    const NxJointLimitSoftDesc& s2 = d.swing2Limit;
    if (d.swing1Motion == NX_D6JOINT_MOTION_LIMITED && d.swing2Motion == NX_D6JOINT_MOTION_LIMITED &&
        s1.value > 1e-4f && s2.value > 1e-4f)
    {
        // An elliptic cone: swing 1's limit about y, swing 2's about z.
        const btScalar limit =
            1 / std::sqrt((ay / s1.value) * (ay / s1.value) + (az / s2.value) * (az / s2.value));
        const btScalar w1 = ay * ay, w2 = az * az;
        NxJointLimitSoftDesc blend;
        blend.restitution = w1 * s1.restitution + w2 * s2.restitution;
        blend.spring = w1 * s1.spring + w2 * s2.spring;
        blend.damping = w1 * s1.damping + w2 * s2.damping;
        if (swingSin > 1e-9f && Near(swingAngle - limit, blend, m_AngularNear))
        {
            addAngular(-(bb * btVector3(0, ay, az)), kLimit, swingAngle - limit, &blend);
        }
    }
    else
    {
        const btVector3 twistInB = quatRotate(rel, btVector3(1, 0, 0));
        addSwing(d.swing1Motion, s1, twistInB, bb, 1);
        addSwing(d.swing2Motion, s2, twistInB, bb, 2);
    }

    // The slerp drive: straight towards the drive orientation.
    const NxJointDriveDesc& slerp = d.slerpDrive;
    const bool position = (slerp.driveType & NX_D6JOINT_DRIVE_POSITION) != 0;
    const bool velocity = (slerp.driveType & NX_D6JOINT_DRIVE_VELOCITY) != 0;
    if ((d.flags & NX_D6JOINT_SLERP_DRIVE) && (position || velocity) &&
        ((position && slerp.spring > 0) || slerp.damping > 0))
    {
        const NxQuat& q = d.driveOrientation;
        btQuaternion target = btQuaternion(q.x, q.y, q.z, q.w).normalized();
        btQuaternion error = fb.getRotation() * target * fa.getRotation().inverse();
        if (error.w() < 0)
            error = -error;
        const btVector3 v(error.x(), error.y(), error.z());
        const btScalar sine = v.length();
        const btScalar angle = 2 * std::atan2(sine, error.w());
        btVector3 axes[3];
        axes[0] = sine > 1e-9f ? v / sine : btVector3(1, 0, 0);
        btPlaneSpace1(axes[0], axes[1], axes[2]);
        const btVector3 targetVelocity = velocity ? bb * ToBt(d.driveAngularVelocity) : btVector3(0, 0, 0);
        for (int i = 0; i < 3; ++i)
        {
            Row& r = addAngular(axes[i], kDrive, i == 0 && position ? angle : 0);
            r.spring = position ? slerp.spring : 0;
            r.damping = slerp.damping;
            r.targetVelocity = targetVelocity.dot(axes[i]);
            r.forceLimit = slerp.forceLimit;
        }
    }

    // The gear: actor 0's twist speed is the ratio times actor 1's.
    if (d.flags & NX_D6JOINT_GEAR_ENABLED)
    {
        Row& r = add(kLock, 0);
        r.angularA = twistAxis;
        r.angularB = -d.gearRatio * bb.getColumn(0);
    }
    decoupleHardLimits(fa, fb);
    info->m_numConstraintRows = m_Count;
    info->nub = 0;
}

// Bullet's six-degree constraint beside these rows holds the locked linear
// axes. Solved one row at a time, a hard angular limit and those locks undo
// part of each other's impulses (the limit stops the body turning about its
// centre, the lock then swings it on about the anchor), so with few solver
// iterations a body swinging into the limit passed it by a degree or two
// before the solve settled. Each hard angular limit row is made blind to
// the locks instead: its Jacobian less its projection, in the bodies'
// inverse mass, on the lock rows, so neither row's impulse changes the
// other's speed. While the locks hold, its speed is the angle's as before.
void D6Rows::decoupleHardLimits(const btTransform& fa, const btTransform& fb)
{
    const NxU32 linear[3] = {m_Desc.xMotion, m_Desc.yMotion, m_Desc.zMotion};
    Row locks[3];
    int count = 0;
    const btVector3 anchor = (fa.getOrigin() + fb.getOrigin()) * btScalar(0.5);
    const btVector3 ra = anchor - m_rbA.getCenterOfMassPosition();
    const btVector3 rb = anchor - m_rbB.getCenterOfMassPosition();
    for (int i = 0; i < 3; ++i)
    {
        if (linear[i] != NX_D6JOINT_MOTION_LOCKED)
            continue;
        const btVector3 axis = fa.getBasis().getColumn(i);
        Row& lock = locks[count++];
        lock.linearA = axis;
        lock.angularA = ra.cross(axis);
        lock.linearB = -axis;
        lock.angularB = -rb.cross(axis);
    }
    if (count == 0)
        return;
    // K = J_L M^-1 J_L^T over the locked axes, the rest of it the identity.
    btMatrix3x3 k = btMatrix3x3::getIdentity();
    for (int a = 0; a < count; ++a)
        for (int b = 0; b < count; ++b)
            k[a][b] = rowProduct(locks[a], locks[b]);
    if (!(std::fabs(k.determinant()) > 1e-12f))
        return;
    const btMatrix3x3 inverse = k.inverse();
    for (int i = 0; i < m_Count; ++i)
    {
        Row& r = m_Rows[i];
        if (r.kind != kLimit || r.spring > 0 || !r.linearA.isZero() || !r.linearB.isZero())
            continue;
        btVector3 g(0, 0, 0);
        for (int a = 0; a < count; ++a)
            g[a] = rowProduct(r, locks[a]);
        const btVector3 c = inverse * g;
        for (int a = 0; a < count; ++a)
        {
            r.linearA -= c[a] * locks[a].linearA;
            r.angularA -= c[a] * locks[a].angularA;
            r.linearB -= c[a] * locks[a].linearB;
            r.angularB -= c[a] * locks[a].angularB;
        }
    }
}

btScalar D6Rows::rowProduct(const Row& x, const Row& y) const
{
    return m_rbA.getInvMass() * x.linearA.dot(y.linearA) +
           x.angularA.dot(m_rbA.getInvInertiaTensorWorld() * y.angularA) +
           m_rbB.getInvMass() * x.linearB.dot(y.linearB) +
           x.angularB.dot(m_rbB.getInvInertiaTensorWorld() * y.angularB);
}

btScalar D6Rows::rowVelocity(const Row& r, btScalar dt) const
{
    auto part = [dt](const btRigidBody& b, const btVector3& linear, const btVector3& angular)
    {
        const btVector3 v = b.getLinearVelocity() + b.getTotalForce() * (b.getInvMass() * dt);
        const btVector3 w = b.getAngularVelocity() + b.getInvInertiaTensorWorld() * b.getTotalTorque() * dt;
        return linear.dot(v) + angular.dot(w);
    };
    return part(m_rbA, r.linearA, r.angularA) + part(m_rbB, r.linearB, r.angularB);
}

btScalar D6Rows::rowInverseMass(const Row& r) const
{
    auto part = [](const btRigidBody& b, const btVector3& linear, const btVector3& angular)
    { return linear.length2() * b.getInvMass() + angular.dot(b.getInvInertiaTensorWorld() * angular); };
    return part(m_rbA, r.linearA, r.angularA) + part(m_rbB, r.linearB, r.angularB);
}

void D6Rows::getInfo2(btConstraintInfo2* info)
{
    const btScalar dt = 1 / info->fps;
    m_SubStep = dt;
    const btScalar erp = JointErp(m_Desc.solverExtrapolationFactor);
    for (int i = 0; i < m_Count; ++i)
    {
        const Row& r = m_Rows[i];
        const int row = i * info->rowskip;
        for (int k = 0; k < 3; ++k)
        {
            info->m_J1linearAxis[row + k] = r.linearA[k];
            info->m_J1angularAxis[row + k] = r.angularA[k];
            if (info->m_J2linearAxis)
                info->m_J2linearAxis[row + k] = r.linearB[k];
            if (info->m_J2angularAxis)
                info->m_J2angularAxis[row + k] = r.angularB[k];
        }
        btScalar& target = info->m_constraintError[row];
        btScalar& lower = info->m_lowerLimit[row];
        btScalar& upper = info->m_upperLimit[row];
        const bool springy = r.kind == kDrive || (r.kind == kLimit && r.spring > 0);
        if (!springy)
        {
            // Beyond a limit: back by the error share; short of it: up to it.
            target = r.kind == kLimit && r.error < 0 ? info->fps * r.error : info->fps * erp * r.error;
            lower = r.kind == kLock ? -SIMD_INFINITY : 0;
            upper = SIMD_INFINITY;
            if (r.kind == kLimit && r.restitution > 0)
            {
                const btScalar speed = rowVelocity(r, dt);
                if (speed < 0 && (r.error >= 0 || -speed * dt > -r.error))
                    target = std::max(target, -r.restitution * speed);
            }
            continue;
        }
        // A spring and damper, implicit (the impulse that leaves
        // spring x error + damper x (target speed - speed) at the end of the
        // sub-step): as a softened row where that is stiff for the bodies,
        // else as the explicit impulse on the speed now, which is then
        // stable and exact at rest.
        const btScalar inverseMass = rowInverseMass(r);
        const btScalar impulseLimit =
            r.kind == kDrive ? std::min<btScalar>(r.forceLimit, 1e30f) * dt : SIMD_INFINITY;
        const btScalar stiffness = dt * (dt * r.spring + r.damping) * inverseMass;
        if (inverseMass <= 0)
        {
            lower = upper = 0;
        }
        else if (stiffness >= 2)
        {
            // As two shares (each at most 1 / dt), so a huge spring does not
            // overflow.
            const btScalar sum = dt * r.spring + r.damping;
            target = r.error * (r.spring / sum) + r.targetVelocity * (r.damping / sum);
            info->cfm[row] = 1 / stiffness;
            lower = r.kind == kDrive ? -impulseLimit : 0;
            upper = impulseLimit;
        }
        else
        {
            btScalar impulse = dt * (r.spring * r.error + r.damping * (r.targetVelocity - rowVelocity(r, 0)));
            impulse = std::clamp(impulse, r.kind == kDrive ? -impulseLimit : 0, impulseLimit);
            lower = upper = impulse;
        }
    }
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
    std::unique_ptr<D6Rows> rows; // six-degree joints, a revolute joint's limit
    btJointFeedback rowsFeedback;
    // A revolute joint's limit as a six-degree twist range, for its rows.
    NxD6JointDesc revoluteRows;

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
        c.setParam(BT_CONSTRAINT_STOP_ERP, JointErp(im.desc().solverExtrapolationFactor), i);
    if (im.type == NX_JOINT_REVOLUTE)
    {
        const NxRevoluteJointDesc& d = im.revolute;
        for (int i = 0; i < 3; ++i)
            c.setLimit(i, 0, 0);
        c.setLimit(3, 0, 0);
        c.setLimit(4, 0, 0);
        // The limit, when there is one, is the joint's own rows (Bullet's
        // acts only once the hinge has passed it, by a few degrees).
        c.setLimit(5, 1, -1);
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
    // Locked axes here; the linear limit (a radius over the limited axes)
    // and every angular limit are the joint's own rows.
    for (int i = 0; i < 3; ++i)
    {
        if (linear[i] == NX_D6JOINT_MOTION_LOCKED)
            c.setLimit(i, 0, 0);
        else
            c.setLimit(i, 1, -1);
    }
    for (int i = 3; i < 6; ++i)
        c.setLimit(i, 1, -1);
    const NxJointDriveDesc* linearDrives[3] = {&d.xDrive, &d.yDrive, &d.zDrive};
    const btVector3 position = ToBt(d.drivePosition);
    const btVector3 velocity = ToBt(d.driveLinearVelocity);
    for (int i = 0; i < 3; ++i)
        ApplyDrive(c, i, *linearDrives[i], position[i], velocity[i]);
    if (d.flags & NX_D6JOINT_SLERP_DRIVE)
        return; // the joint's own rows
    const NxQuat& q = d.driveOrientation;
    const btVector3 euler = EulerXYZ(btMatrix3x3(btQuaternion(q.x, q.y, q.z, q.w).normalized()));
    const btVector3 angularVelocity = ToBt(d.driveAngularVelocity);
    for (int i = 0; i < 3; ++i)
    {
        const NxJointDriveDesc& drive = i == 0 ? d.twistDrive : d.swingDrive;
        ApplyDrive(c, 3 + i, drive, euler[i], angularVelocity[i]);
    }
}
} // namespace

namespace
{
// The rows twist about their frames' first axis; a revolute joint's Bullet
// frames have the hinge's axis last (x = normal, y = axis x normal, z = axis),
// so its rows take them turned to x = axis, y = normal, z = axis x normal.
void SetRowFrames(NxJoint::Impl& im)
{
    btTransform a = im.constraint->getFrameOffsetA(), b = im.constraint->getFrameOffsetB();
    if (im.type == NX_JOINT_REVOLUTE)
    {
        const btMatrix3x3 axisFirst(0, 1, 0, 0, 0, 1, 1, 0, 0);
        a.setBasis(a.getBasis() * axisFirst);
        b.setBasis(b.getBasis() * axisFirst);
    }
    im.rows->setFrames(a, b);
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
    if (im.rows)
    {
        m_World.removeConstraint(im.rows.get());
        im.rows.reset();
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
    const NxD6JointDesc* rows = im.type == NX_JOINT_D6 ? &im.d6 : nullptr;
    if (im.type == NX_JOINT_REVOLUTE && (im.revolute.flags & NX_RJF_LIMIT_ENABLED))
    {
        // The hinge's Bullet frame has the axis last, the rows twist about
        // the first: the rows hold the same angle as a twist range, beside
        // the Bullet constraint's locked axes.
        const NxRevoluteJointDesc& r = im.revolute;
        NxD6JointDesc& t = im.revoluteRows;
        t = NxD6JointDesc();
        t.xMotion = t.yMotion = t.zMotion = NX_D6JOINT_MOTION_LOCKED;
        // A range of a whole turn or more holds nothing; ends beyond a half
        // turn are held there.
        t.twistMotion = r.limit.high.value - r.limit.low.value < 2 * kPi ? NX_D6JOINT_MOTION_LIMITED
                                                                         : NX_D6JOINT_MOTION_FREE;
        t.twistLimit.low.value = std::max(r.limit.low.value, -kPi);
        t.twistLimit.low.restitution = r.limit.low.restitution;
        t.twistLimit.high.value = std::min(r.limit.high.value, kPi);
        t.twistLimit.high.restitution = r.limit.high.restitution;
        t.solverExtrapolationFactor = r.solverExtrapolationFactor;
        rows = &t;
    }
    if (rows)
    {
        im.rows = std::make_unique<D6Rows>(c.getRigidBodyA(), c.getRigidBodyB(), *rows);
        SetRowFrames(im);
        im.rows->setJointFeedback(&im.rowsFeedback);
        im.rows->enableFeedback(true);
        m_World.addConstraint(im.rows.get(), (d.jointFlags & NX_JF_COLLISION_ENABLED) == 0);
    }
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
        if (im.rows)
            SetRowFrames(im);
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
        im.rowsFeedback = btJointFeedback();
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

namespace
{
// The world frames of the joint's two sides, Bullet's way round.
void WorldFrames(const btGeneric6DofSpring2Constraint& c, btTransform& a, btTransform& b)
{
    a = c.getRigidBodyA().getCenterOfMassTransform() * c.getFrameOffsetA();
    b = c.getRigidBodyB().getCenterOfMassTransform() * c.getFrameOffsetB();
}

void Project(NxJoint::Impl& im)
{
    const bool revolute = im.type == NX_JOINT_REVOLUTE;
    const NxU32 mode = revolute ? im.revolute.projectionMode : im.d6.projectionMode;
    if (mode != NX_JPM_POINT_MINDIST && mode != NX_JPM_LINEAR_MINDIST)
        return;
    const NxReal distance = revolute ? im.revolute.projectionDistance : im.d6.projectionDistance;
    const NxReal maxAngle = revolute ? im.revolute.projectionAngle : im.d6.projectionAngle;
    const NxJointDesc& d = im.desc();
    const int side = Simulated(d.actor[0]) ? 0 : Simulated(d.actor[1]) ? 1 : -1;
    if (side < 0)
        return;
    btGeneric6DofSpring2Constraint& c = *im.constraint;
    btRigidBody& body = side == 0 ? c.getRigidBodyA() : c.getRigidBodyB();
    const btTransform& offset = side == 0 ? c.getFrameOffsetA() : c.getFrameOffsetB();
    btTransform fa, fb;
    WorldFrames(c, fa, fb);
    const btTransform& other = side == 0 ? fb : fa;
    btTransform moving = side == 0 ? fa : fb;
    btTransform com = body.getCenterOfMassTransform();
    bool moved = false;

    if (mode == NX_JPM_POINT_MINDIST)
    {
        btQuaternion turn = btQuaternion::getIdentity();
        bool turns = false;
        if (revolute)
        {
            // The hinge axis is the frames' z.
            const btVector3 a = moving.getBasis().getColumn(2);
            const btVector3 b = other.getBasis().getColumn(2);
            const btScalar angle = std::acos(std::clamp<btScalar>(a.dot(b), -1, 1));
            const btVector3 axis = a.cross(b);
            if (angle > maxAngle && axis.length2() > 1e-12f)
            {
                turn = btQuaternion(axis.normalized(), angle - maxAngle);
                turns = true;
            }
        }
        else if (im.d6.swing1Motion == NX_D6JOINT_MOTION_LOCKED &&
                 im.d6.swing2Motion == NX_D6JOINT_MOTION_LOCKED &&
                 im.d6.twistMotion == NX_D6JOINT_MOTION_LOCKED)
        {
            btQuaternion q = other.getRotation() * moving.getRotation().inverse();
            if (q.w() < 0)
                q = -q;
            const btScalar angle = q.getAngle();
            const btVector3 v(q.x(), q.y(), q.z());
            if (angle > maxAngle && v.length2() > 1e-12f)
            {
                turn = btQuaternion(v.normalized(), angle - maxAngle);
                turns = true;
            }
        }
        if (turns)
        {
            // About the moving side's anchor.
            const btVector3 pivot = moving.getOrigin();
            const btMatrix3x3 r(turn);
            com.setOrigin(pivot + r * (com.getOrigin() - pivot));
            com.setBasis(r * com.getBasis());
            moving = com * offset;
            moved = true;
        }
    }

    const NxU32 linear[3] = {revolute ? (NxU32)NX_D6JOINT_MOTION_LOCKED : im.d6.xMotion,
                             revolute ? (NxU32)NX_D6JOINT_MOTION_LOCKED : im.d6.yMotion,
                             revolute ? (NxU32)NX_D6JOINT_MOTION_LOCKED : im.d6.zMotion};
    btVector3 local = other.getBasis().transpose() * (other.getOrigin() - moving.getOrigin());
    for (int i = 0; i < 3; ++i)
    {
        if (linear[i] != NX_D6JOINT_MOTION_LOCKED)
            local[i] = 0;
    }
    const btScalar error = local.length();
    if (error > distance && error > 0)
    {
        com.setOrigin(com.getOrigin() + other.getBasis() * (local * ((error - distance) / error)));
        moved = true;
    }
    if (moved)
        body.setCenterOfMassTransform(com);
}
} // namespace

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
        if (d.maxForce != FLT_MAX || d.maxTorque != FLT_MAX)
        {
            // What the joint did to actor 0 (Bullet's first body), or,
            // joined to the world there, the opposite of what it did to
            // actor 1.
            btVector3 force, torque, anchor, centre;
            if (d.actor[0] != nullptr)
            {
                force = im.feedback.m_appliedForceBodyA + im.rowsFeedback.m_appliedForceBodyA;
                torque = im.feedback.m_appliedTorqueBodyA + im.rowsFeedback.m_appliedTorqueBodyA;
                centre = im.constraint->getRigidBodyA().getCenterOfMassPosition();
                anchor = WorldAnchor(d, 0);
            }
            else
            {
                force = -(im.feedback.m_appliedForceBodyB + im.rowsFeedback.m_appliedForceBodyB);
                torque = -(im.feedback.m_appliedTorqueBodyB + im.rowsFeedback.m_appliedTorqueBodyB);
                centre = im.constraint->getRigidBodyB().getCenterOfMassPosition();
                anchor = WorldAnchor(d, 1);
            }
            const btScalar forceSize = force.length();
            const btScalar torqueSize = (torque - (anchor - centre).cross(force)).length();
            if (forceSize > d.maxForce || torqueSize > d.maxTorque)
            {
                m_Breaks.push_back({joint, (NxReal)(forceSize > d.maxForce ? forceSize : torqueSize)});
                im.state = NX_JS_BROKEN;
                removeConstraint(*joint);
                continue;
            }
        }
        Project(im);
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
