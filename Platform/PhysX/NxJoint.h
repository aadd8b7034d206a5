#pragma once
#include "Platform/PhysX/NxPhysics.h"

#include <memory>

// Joints. A joint holds two actors (one may be none: the world) by frames
// given in each actor's own space (relative to the actor pose, not the centre
// of mass): an anchor, an axis and a normal orthogonal to it. For the world
// side the frame is in world space. Joints are solved by Bullet's
// six-degree constraint (a six-degree joint's angular limits, linear limit,
// soft limits, slerp drive and gear by constraint rows of the kit's own
// beside it), the distance joint by impulses of its own; see
// docs/physics.md for where they differ from the kit's.
enum NxJointType
{
    NX_JOINT_REVOLUTE = 1,
    NX_JOINT_DISTANCE = 6,
    NX_JOINT_D6 = 9
};

enum NxJointState
{
    NX_JS_UNBOUND = 0,
    NX_JS_SIMULATING = 1,
    NX_JS_BROKEN = 2
};

enum NxJointFlag
{
    NX_JF_COLLISION_ENABLED = 1 << 0,
    NX_JF_VISUALIZATION = 1 << 1
};

struct NxJointDesc
{
    explicit NxJointDesc(NxJointType t) : type(t) {}
    virtual ~NxJointDesc() = default;
    NxJointType type;
    NxActor* actor[2] = {nullptr, nullptr};
    NxVec3 localNormal[2] = {NxVec3(1, 0, 0), NxVec3(1, 0, 0)};
    NxVec3 localAxis[2] = {NxVec3(0, 0, 1), NxVec3(0, 0, 1)};
    NxVec3 localAnchor[2];
    NxReal maxForce = 3.402823466e+38f;  // break force; FLT_MAX never breaks
    NxReal maxTorque = 3.402823466e+38f; // break torque
    NxReal solverExtrapolationFactor = 1;
    NxU32 useAccelerationSpring = 0;
    void* userData = nullptr;
    const char* name = nullptr;
    NxU32 jointFlags = NX_JF_VISUALIZATION;
    // What createJoint and loadFromDesc accept: one actor at least and not the
    // same one twice, finite frames with axes and normals not of length 0,
    // break limits above 0, and the type's own checks.
    virtual bool isValid() const;
};

struct NxJointLimitDesc
{
    NxReal value = 0;
    NxReal restitution = 0;
    NxReal hardness = 1;
};

struct NxJointLimitPairDesc
{
    NxJointLimitDesc low, high;
};

struct NxMotorDesc
{
    NxReal velTarget = 3.402823466e+38f;
    NxReal maxForce = 0;
    NxU32 freeSpin = 0;
};

// Projection: after each step a joint whose error grew beyond its projection
// distance (with the point mode, or angle) has one body moved back to it:
// actor 0 when it is simulated, else actor 1. It covers what the joint locks:
// the anchors along locked axes (all of a revolute joint's), a revolute
// joint's axis, and the turn of a six-degree joint that locks all three.
enum NxJointProjectionMode
{
    NX_JPM_NONE = 0,
    NX_JPM_POINT_MINDIST = 1, // position and orientation
    NX_JPM_LINEAR_MINDIST = 2 // position only
};

enum NxRevoluteJointFlag
{
    NX_RJF_LIMIT_ENABLED = 1 << 0,
    NX_RJF_MOTOR_ENABLED = 1 << 1,
    NX_RJF_SPRING_ENABLED = 1 << 2
};

// Turns about the axis; the angle is actor 0's turn relative to actor 1.
struct NxRevoluteJointDesc : NxJointDesc
{
    NxRevoluteJointDesc() : NxJointDesc(NX_JOINT_REVOLUTE)
    {
        limit.low.hardness = 1;
        limit.high.hardness = 1;
    }
    NxJointLimitPairDesc limit;
    NxMotorDesc motor;
    NxSpringDesc spring;
    NxReal projectionDistance = 1.0f;
    NxReal projectionAngle = 0.0872f;
    NxU32 flags = 0;
    NxU32 projectionMode = 0;
    bool isValid() const override;
};

enum NxDistanceJointFlag
{
    NX_DJF_MAX_DISTANCE_ENABLED = 1 << 0,
    NX_DJF_MIN_DISTANCE_ENABLED = 1 << 1,
    NX_DJF_SPRING_ENABLED = 1 << 2
};

// Keeps the anchors' distance within [minDistance, maxDistance]: with the
// spring enabled the range is held by the spring and damper, otherwise hard.
struct NxDistanceJointDesc : NxJointDesc
{
    NxDistanceJointDesc() : NxJointDesc(NX_JOINT_DISTANCE) {}
    NxReal maxDistance = 0;
    NxReal minDistance = 0;
    NxSpringDesc spring;
    NxU32 flags = 0;
    bool isValid() const override;
};

enum NxD6JointMotion
{
    NX_D6JOINT_MOTION_LOCKED = 0,
    NX_D6JOINT_MOTION_LIMITED = 1,
    NX_D6JOINT_MOTION_FREE = 2
};

enum NxD6JointDriveType
{
    NX_D6JOINT_DRIVE_POSITION = 1 << 0,
    NX_D6JOINT_DRIVE_VELOCITY = 1 << 1
};

enum NxD6JointFlag
{
    NX_D6JOINT_SLERP_DRIVE = 1 << 0,
    NX_D6JOINT_GEAR_ENABLED = 1 << 1
};

struct NxJointLimitSoftDesc
{
    NxReal value = 0;
    NxReal restitution = 0;
    NxReal spring = 0;
    NxReal damping = 0;
};

struct NxJointLimitSoftPairDesc
{
    NxJointLimitSoftDesc low, high;
};

struct NxJointDriveDesc
{
    NxU32 driveType = 0;
    NxReal spring = 0;
    NxReal damping = 0;
    NxReal forceLimit = 3.402823466e+38f;
};

// Six degrees: along the frame's axis (x), normal (y) and their cross
// product (z), and turning about them (twist about x, swing 1 about y,
// swing 2 about z), each locked, limited or free, with drives.
struct NxD6JointDesc : NxJointDesc
{
    NxD6JointDesc() : NxJointDesc(NX_JOINT_D6) {}
    NxU32 xMotion = NX_D6JOINT_MOTION_FREE, yMotion = NX_D6JOINT_MOTION_FREE,
          zMotion = NX_D6JOINT_MOTION_FREE;
    NxU32 swing1Motion = NX_D6JOINT_MOTION_FREE, swing2Motion = NX_D6JOINT_MOTION_FREE,
          twistMotion = NX_D6JOINT_MOTION_FREE;
    NxJointLimitSoftDesc linearLimit;
    NxJointLimitSoftDesc swing1Limit;
    NxJointLimitSoftDesc swing2Limit;
    NxJointLimitSoftPairDesc twistLimit;
    NxJointDriveDesc xDrive, yDrive, zDrive;
    NxJointDriveDesc swingDrive, twistDrive, slerpDrive;
    NxVec3 drivePosition;
    NxQuat driveOrientation;
    NxVec3 driveLinearVelocity;
    NxVec3 driveAngularVelocity;
    NxU32 projectionMode = 0;
    NxReal projectionDistance = 0.1f;
    NxReal projectionAngle = 0.0872f;
    NxReal gearRatio = 1;
    NxU32 flags = 0;
    bool isValid() const override;
};

class NxJoint
{
public:
    NxJointType getType() const;
    // Unbound once an actor it held was released; broken once it broke (a
    // broken joint stays broken when loaded again).
    NxJointState getState() const;
    NxScene& getScene() const { return *m_Scene; }
    void getActors(NxActor** actor0, NxActor** actor1) const;
    // Saving into or loading from a description of another type reports and
    // gives false; loading a description that is not valid likewise, and
    // changes nothing.
    bool saveToDesc(NxRevoluteJointDesc& desc) const;
    bool saveToDesc(NxDistanceJointDesc& desc) const;
    bool saveToDesc(NxD6JointDesc& desc) const;
    bool loadFromDesc(const NxRevoluteJointDesc& desc);
    bool loadFromDesc(const NxDistanceJointDesc& desc);
    bool loadFromDesc(const NxD6JointDesc& desc);
    // Six-degree joints: the orientation the angular drives turn towards.
    void setDriveOrientation(const NxQuat& orientation);
    // Revolute joints: the angle (radians) and turning speed now.
    NxReal getAngle() const;
    NxReal getVelocity() const;
    void* userData = nullptr;

    struct Impl;
    Impl* impl() const { return m_Impl.get(); }

private:
    friend class NxJointSet;
    NxJoint();
    ~NxJoint();
    NxScene* m_Scene = nullptr;
    std::unique_ptr<Impl> m_Impl;
};
