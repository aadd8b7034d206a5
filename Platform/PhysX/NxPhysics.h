#pragma once
// The 3D physics kit: an SDK, scenes of actors carrying box, sphere and
// capsule shapes, materials, and trigger and contact reports. It is simulated
// by Bullet; docs/physics.md lists where Bullet works otherwise and what this
// layer does about it.
//
// Conventions: metres, seconds, kilograms; poses are world space unless a
// name says local. Creation calls return null on failure and say why through
// the SDK's output stream. A value that is not finite never reaches the
// simulation: the call reports NXE_INVALID_PARAMETER and changes nothing.
// Reports arrive synchronously inside NxScene::fetchResults, on the calling
// thread, in a fixed order (see NxScene).
//
// This header holds the SDK, scenes, actors, shapes, materials and reports;
// the other kit objects have headers of their own (NxFoundation.h lists them).
#include "Platform/PhysX/NxFoundation.h"

#include <memory>
#include <vector>

enum NxTimeStepMethod
{
    NX_TIMESTEP_FIXED = 0,
    NX_TIMESTEP_VARIABLE = 1
};

enum NxSimulationStatus
{
    NX_RIGID_BODY_FINISHED = 1 << 0,
    NX_ALL_FINISHED = 1 << 0
};

// Actor-group pair flags and the events of NxUserContactReport.
enum NxContactPairFlag
{
    NX_IGNORE_PAIR = 1 << 0,
    NX_NOTIFY_ON_START_TOUCH = 1 << 1,
    NX_NOTIFY_ON_END_TOUCH = 1 << 2,
    NX_NOTIFY_ON_TOUCH = 1 << 3
};

// Shape flags; the three trigger flags also name a trigger report's status.
enum NxShapeFlag
{
    NX_TRIGGER_ON_ENTER = 1 << 0,
    NX_TRIGGER_ON_LEAVE = 1 << 1,
    NX_TRIGGER_ON_STAY = 1 << 2,
    NX_TRIGGER_ENABLE = NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE | NX_TRIGGER_ON_STAY,
    NX_SF_DISABLE_RAYCASTING = 1 << 4,
    NX_SF_DISABLE_COLLISION = 1 << 9,
    // With a CCD skeleton: swept also against dynamic shapes, not only
    // static ones.
    NX_SF_DYNAMIC_DYNAMIC_CCD = 1 << 13
};
typedef NxShapeFlag NxTriggerFlag;

enum NxBodyFlag
{
    NX_BF_DISABLE_GRAVITY = 1 << 0,
    NX_BF_FROZEN_POS_X = 1 << 1,
    NX_BF_FROZEN_POS_Y = 1 << 2,
    NX_BF_FROZEN_POS_Z = 1 << 3,
    NX_BF_FROZEN_ROT_X = 1 << 4,
    NX_BF_FROZEN_ROT_Y = 1 << 5,
    NX_BF_FROZEN_ROT_Z = 1 << 6,
    NX_BF_KINEMATIC = 1 << 7
};

enum NxForceMode
{
    NX_FORCE,
    NX_IMPULSE,
    NX_VELOCITY_CHANGE,
    NX_SMOOTH_IMPULSE,
    NX_SMOOTH_VELOCITY_CHANGE,
    NX_ACCELERATION
};

// Any int is a value of the type, so a mode read from a file can be checked
// (isValid) rather than be undefined.
enum NxCombineMode : int
{
    NX_CM_AVERAGE = 0,
    NX_CM_MIN = 1,
    NX_CM_MULTIPLY = 2,
    NX_CM_MAX = 3
};

enum NxMaterialFlag
{
    NX_MF_ANISOTROPIC = 1 << 0,
    NX_MF_DISABLE_FRICTION = 1 << 4,
    NX_MF_DISABLE_STRONG_FRICTION = 1 << 5
};

struct NxMaterialDesc
{
    NxReal dynamicFriction = 0;
    NxReal staticFriction = 0;
    NxReal restitution = 0;
    NxReal dynamicFrictionV = 0;
    NxReal staticFrictionV = 0;
    NxVec3 dirOfAnisotropy{1, 0, 0};
    NxU32 flags = 0;
    NxCombineMode frictionCombineMode = NX_CM_AVERAGE;
    NxCombineMode restitutionCombineMode = NX_CM_AVERAGE;
    // Friction and restitution non-negative and finite, restitution at most 1,
    // a unit anisotropy direction when anisotropic, known combine modes.
    bool isValid() const;
};

class NxMaterial
{
public:
    NxMaterialIndex getMaterialIndex() const { return m_Index; }
    NxScene& getScene() const { return *m_Scene; }
    // Loading a description that is not valid reports and changes nothing.
    void loadFromDesc(const NxMaterialDesc& desc);
    void saveToDesc(NxMaterialDesc& desc) const { desc = m_Desc; }
    NxVec3 getDirOfAnisotropy() const { return m_Desc.dirOfAnisotropy; }
    // A direction that is not finite is refused.
    void setDirOfAnisotropy(const NxVec3& direction);
    NxU32 getFlags() const { return m_Desc.flags; }
    void setFlags(NxU32 flags) { m_Desc.flags = flags; }
    void* userData = nullptr;

private:
    friend class NxScene;
    NxMaterial(NxScene& scene, NxMaterialIndex index) : m_Scene(&scene), m_Index(index) {}
    NxScene* m_Scene;
    NxMaterialIndex m_Index;
    NxMaterialDesc m_Desc;
};

enum NxShapeType
{
    NX_SHAPE_SPHERE,
    NX_SHAPE_BOX,
    NX_SHAPE_CAPSULE,
    NX_SHAPE_CONVEX,
    NX_SHAPE_MESH,
    NX_SHAPE_HEIGHTFIELD,
    NX_SHAPE_WHEEL
};

// Per-shape flags of mesh and height-field shapes.
enum NxMeshShapeFlag
{
    NX_MESH_SMOOTH_SPHERE_COLLISIONS = 1 << 0,
    NX_MESH_DOUBLE_SIDED = 1 << 1
};

struct NxShapeDesc
{
    explicit NxShapeDesc(NxShapeType t) : type(t) {}
    virtual ~NxShapeDesc() = default;
    NxShapeType type;
    NxMat34 localPose;
    NxU32 shapeFlags = 0;
    NxCollisionGroup group = 0;
    NxMaterialIndex materialIndex = 0;
    NxReal skinWidth = -1; // negative: the SDK's skin width
    NxCCDSkeleton* ccdSkeleton = nullptr;
    void* userData = nullptr;
    // Finite pose and sizes, sizes not negative, a group of 0..31: what
    // createShape accepts.
    bool isValid() const;
};

struct NxBoxShapeDesc : NxShapeDesc
{
    NxBoxShapeDesc() : NxShapeDesc(NX_SHAPE_BOX) {}
    NxVec3 dimensions; // half extents, each >= 0
};

struct NxSphereShapeDesc : NxShapeDesc
{
    NxSphereShapeDesc() : NxShapeDesc(NX_SHAPE_SPHERE) {}
    NxReal radius = 1;
};

// A capsule along its local y axis; height is the distance between the
// centres of its two end spheres.
struct NxCapsuleShapeDesc : NxShapeDesc
{
    NxCapsuleShapeDesc() : NxShapeDesc(NX_SHAPE_CAPSULE) {}
    NxReal radius = 1;
    NxReal height = 1;
    NxU32 flags = 0; // NX_SWEPT_SHAPE: a ray-like capsule (collides as a capsule)
};

enum NxCapsuleShapeFlag
{
    NX_SWEPT_SHAPE = 1 << 0
};

struct NxSpringDesc
{
    NxReal spring = 0;
    NxReal damper = 0;
    NxReal targetValue = 0;
};

struct NxBodyDesc
{
    NxMat34 massLocalPose;   // centre of mass and inertia axes, in actor space
    NxVec3 massSpaceInertia; // all zero: from the shapes
    NxReal mass = 0;         // 0: from the actor's density and shapes
    NxVec3 linearVelocity;
    NxVec3 angularVelocity;
    NxReal linearDamping = 0;
    NxReal angularDamping = 0.05f;
    NxReal maxAngularVelocity = -1;  // negative: the SDK's
    NxReal sleepLinearVelocity = -1; // negative: the SDK's default
    NxReal sleepAngularVelocity = -1;
    NxU32 solverIterationCount = 4;
    // Continuous collision runs in steps that move the actor farther.
    NxReal CCDMotionThreshold = 0;
    NxU32 flags = 0;
};

// An axis-aligned box in world space.
struct NxBounds3
{
    NxVec3 min, max;
};

// A ray: origin and unit direction, in world space.
struct NxRay
{
    NxVec3 orig;
    NxVec3 dir;
    NxRay() = default;
    NxRay(const NxVec3& origin, const NxVec3& direction) : orig(origin), dir(direction) {}
};

// Which actors' shapes a scene query looks at.
enum NxShapesType
{
    NX_STATIC_SHAPES = 1 << 0,
    NX_DYNAMIC_SHAPES = 1 << 1,
    NX_ALL_SHAPES = NX_STATIC_SHAPES | NX_DYNAMIC_SHAPES
};

// What a ray cast should fill; the kit fills every field whatever is asked.
enum NxRaycastBit
{
    NX_RAYCAST_SHAPE = 1 << 0,
    NX_RAYCAST_IMPACT = 1 << 1,
    NX_RAYCAST_NORMAL = 1 << 2,
    NX_RAYCAST_FACE_INDEX = 1 << 3,
    NX_RAYCAST_DISTANCE = 1 << 4,
    NX_RAYCAST_UV = 1 << 5,
    NX_RAYCAST_FACE_NORMAL = 1 << 6,
    NX_RAYCAST_MATERIAL = 1 << 7
};

// One ray hit. Rays meet only the outside of a shape: a ray starting inside
// a shape (or behind a mesh triangle's front) does not hit it. u and v are
// the barycentric coordinates of the hit in its mesh triangle (0 on the
// primitive shapes), faceID the triangle's index (0 on primitives).
struct NxRaycastHit
{
    NxShape* shape = nullptr;
    NxVec3 worldImpact;
    NxVec3 worldNormal;
    NxU32 faceID = 0;
    NxReal distance = 0;
    NxReal u = 0, v = 0;
    NxMaterialIndex materialIndex = 0;
    NxU32 flags = 0;
};

// Gets every hit of NxScene::raycastAllShapes; returning false stops the cast.
class NxUserRaycastReport
{
public:
    virtual ~NxUserRaycastReport() = default;
    virtual bool onHit(const NxRaycastHit& hit) = 0;
};

struct NxActorDesc
{
    std::vector<NxShapeDesc*> shapes;
    const NxBodyDesc* body = nullptr; // null: a static actor
    NxReal density = 1;
    NxMat34 globalPose;
    NxActorGroup group = 0; // 0..31
    void* userData = nullptr;
};

class NxShape
{
public:
    NxShapeType getType() const { return m_Type; }
    NxActor& getActor() const { return *m_Actor; }
    NxCollisionGroup getGroup() const { return m_Group; }
    void setGroup(NxCollisionGroup group);
    NxMat34 getLocalPose() const { return m_LocalPose; }
    void setLocalPose(const NxMat34& pose);
    NxMat34 getGlobalPose() const;
    // Moves the actor so that this shape gets the pose (meant for a static
    // actor's only shape).
    void setGlobalPose(const NxMat34& pose);
    void getWorldBounds(NxBounds3& bounds) const;
    NxU32 getFlags() const { return m_Flags; }
    bool getFlag(NxShapeFlag flag) const { return (m_Flags & flag) != 0; }
    void setFlag(NxShapeFlag flag, bool value);
    NxMaterialIndex getMaterial() const { return m_Material; }
    void setMaterial(NxMaterialIndex index);
    NxReal getSkinWidth() const { return m_SkinWidth; }
    NxCCDSkeleton* getCCDSkeleton() const { return m_CCDSkeleton; }
    void setCCDSkeleton(NxCCDSkeleton* skeleton);
    // This shape alone against a world ray within maxDistance; false when it
    // misses (or the ray is not finite).
    bool raycast(const NxRay& worldRay, NxReal maxDistance, NxU32 hintFlags, NxRaycastHit& hit,
                 bool firstHit) const;
    // The order of creation in the SDK: reports are sorted by it.
    uint64_t getCreationSequence() const { return m_Sequence; }

    // Box
    NxVec3 getDimensions() const { return m_Dimensions; }
    void setDimensions(const NxVec3& halfExtents);
    // Sphere and capsule
    NxReal getRadius() const { return m_Radius; }
    void setRadius(NxReal radius);
    // Capsule
    NxReal getHeight() const { return m_Height; }
    void setHeight(NxReal height);
    NxU32 getCapsuleFlags() const { return m_CapsuleFlags; }
    // Height-field shapes
    NxHeightField* getHeightField() const { return m_HeightField; }
    NxReal getHeightScale() const;
    NxReal getRowScale() const;
    NxReal getColumnScale() const;
    NxMaterialIndex getMaterialIndexHighBits() const;
    NxMaterialIndex getHoleMaterial() const;
    // Wheel shapes (their radius is getRadius / setRadius); a value that is
    // not valid is reported and changes nothing.
    NxReal getSuspensionTravel() const;
    void setSuspensionTravel(NxReal travel);
    NxSpringDesc getSuspension() const;
    void setSuspension(const NxSpringDesc& spring);
    NxTireFunctionDesc getLongitudalTireForceFunction() const;
    void setLongitudalTireForceFunction(const NxTireFunctionDesc& function);
    NxTireFunctionDesc getLateralTireForceFunction() const;
    void setLateralTireForceFunction(const NxTireFunctionDesc& function);
    NxReal getInverseWheelMass() const;
    void setInverseWheelMass(NxReal inverseMass);
    NxU32 getWheelFlags() const;
    NxReal getMotorTorque() const;
    NxReal getBrakeTorque() const;
    NxReal getSteerAngle() const;
    NxReal getAxleSpeed() const;
    // The ground the wheel touched in the last step (null: none).
    NxShape* getContact(NxWheelContactData& contact) const;
    // Mesh and convex shapes
    NxTriangleMesh* getTriangleMesh() const { return m_TriangleMesh; }
    NxConvexMesh* getConvexMesh() const { return m_ConvexMesh; }
    NxU32 getMeshFlags() const { return m_MeshFlags; }

    void* userData = nullptr;

    struct Impl;
    Impl* impl() const { return m_Impl.get(); }

private:
    friend class NxActor;
    friend class NxScene;
    NxShape();
    ~NxShape();
    NxShapeType m_Type = NX_SHAPE_SPHERE;
    NxActor* m_Actor = nullptr;
    NxCollisionGroup m_Group = 0;
    NxMat34 m_LocalPose;
    NxU32 m_Flags = 0;
    NxMaterialIndex m_Material = 0;
    NxReal m_SkinWidth = 0;
    uint64_t m_Sequence = 0;
    NxVec3 m_Dimensions;
    NxReal m_Radius = 0;
    NxReal m_Height = 0;
    NxU32 m_CapsuleFlags = 0;
    NxTriangleMesh* m_TriangleMesh = nullptr;
    NxConvexMesh* m_ConvexMesh = nullptr;
    NxHeightField* m_HeightField = nullptr;
    NxU32 m_MeshFlags = 0;
    NxCCDSkeleton* m_CCDSkeleton = nullptr;
    std::unique_ptr<Impl> m_Impl;
};

class NxActor
{
public:
    NxScene& getScene() const { return *m_Scene; }
    bool isDynamic() const { return m_Dynamic; }
    uint64_t getCreationSequence() const { return m_Sequence; }
    NxActorGroup getGroup() const { return m_Group; }
    void setGroup(NxActorGroup group);

    NxMat34 getGlobalPose() const;
    NxVec3 getGlobalPosition() const;
    NxQuat getGlobalOrientationQuat() const;
    void setGlobalPose(const NxMat34& pose);
    void setGlobalPosition(const NxVec3& position);
    void setGlobalOrientationQuat(const NxQuat& rotation);
    // Kinematic actors: the pose to reach by the end of the next step.
    void moveGlobalPose(const NxMat34& pose);
    void moveGlobalPosition(const NxVec3& position);
    void moveGlobalOrientationQuat(const NxQuat& rotation);
    void setGlobalOrientation(const NxMat33& rotation);
    void moveGlobalOrientation(const NxMat33& rotation);

    NxU32 getNbShapes() const { return (NxU32)m_Shapes.size(); }
    NxShape* const* getShapes() const { return m_Shapes.data(); }
    NxShape* createShape(const NxShapeDesc& desc);
    void releaseShape(NxShape& shape);

    // Dynamic actors only; on a static actor they report and do nothing.
    NxVec3 getLinearVelocity() const;
    NxVec3 getAngularVelocity() const;
    void setLinearVelocity(const NxVec3& velocity);
    void setAngularVelocity(const NxVec3& velocity);
    void addForce(const NxVec3& force, NxForceMode mode = NX_FORCE, bool wakeUp = true);
    void addTorque(const NxVec3& torque, NxForceMode mode = NX_FORCE, bool wakeUp = true);
    // The same in the actor's own frame.
    void addLocalForce(const NxVec3& force, NxForceMode mode = NX_FORCE, bool wakeUp = true);
    void addLocalTorque(const NxVec3& torque, NxForceMode mode = NX_FORCE, bool wakeUp = true);
    // The dynamic state and settings, as a description a new actor can be
    // made from; false for a static actor.
    bool saveBodyToDesc(NxBodyDesc& desc) const;
    NxReal getMass() const { return m_Mass; }
    void setMass(NxReal mass);
    NxVec3 getMassSpaceInertiaTensor() const { return m_Inertia; }
    void setMassSpaceInertiaTensor(const NxVec3& inertia);
    NxMat34 getCMassLocalPose() const { return m_MassLocalPose; }
    void setCMassOffsetLocalPose(const NxMat34& pose);
    void setCMassOffsetLocalPosition(const NxVec3& position);
    // Mass, centre and inertia from the non-trigger shapes: with totalMass > 0
    // that mass spread by volume, else volume x density.
    void updateMassFromShapes(NxReal density, NxReal totalMass);
    NxReal getLinearDamping() const;
    void setLinearDamping(NxReal damping);
    NxReal getAngularDamping() const;
    void setAngularDamping(NxReal damping);
    NxReal getMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    void setMaxAngularVelocity(NxReal velocity);
    void setSleepLinearVelocity(NxReal velocity);
    void setSleepAngularVelocity(NxReal velocity);
    NxU32 getSolverIterationCount() const { return m_SolverIterations; }
    NxReal getCCDMotionThreshold() const { return m_CCDMotionThreshold; }
    // Not negative and finite, else reported and ignored.
    void setCCDMotionThreshold(NxReal threshold);
    void setSolverIterationCount(NxU32 count);
    bool readBodyFlag(NxBodyFlag flag) const { return (m_BodyFlags & flag) != 0; }
    void raiseBodyFlag(NxBodyFlag flag);
    void clearBodyFlag(NxBodyFlag flag);
    bool isSleeping() const;
    void wakeUp();
    void putToSleep();

    void* userData = nullptr;

    struct Impl;
    Impl* impl() const { return m_Impl.get(); }

private:
    friend class NxScene;
    friend class NxShape;
    NxActor();
    ~NxActor();
    bool requireDynamic(const char* call) const;
    void applyBodyFlags();
    void applyMass();
    void rebuildChildren();
    NxScene* m_Scene = nullptr;
    bool m_Dynamic = false;
    uint64_t m_Sequence = 0;
    NxActorGroup m_Group = 0;
    NxU32 m_BodyFlags = 0;
    NxReal m_Mass = 0;
    NxVec3 m_Inertia;
    NxMat34 m_MassLocalPose;
    NxReal m_MaxAngularVelocity = 0;
    NxU32 m_SolverIterations = 4;
    NxReal m_CCDMotionThreshold = 0;
    std::vector<NxShape*> m_Shapes;
    std::unique_ptr<Impl> m_Impl;
};

// One contact pair of a step, as onContactNotify gets it. The stream holds,
// per touching shape pair (in shape creation order), the contact points
// grouped in patches; read it with NxContactStreamIterator.
struct NxContactPair
{
    NxActor* actors[2] = {nullptr, nullptr};
    const NxU32* stream = nullptr;
    NxVec3 sumNormalForce;
    NxVec3 sumFrictionForce;
    bool isDeletedActor[2] = {false, false};
};

class NxUserTriggerReport
{
public:
    virtual ~NxUserTriggerReport() = default;
    virtual void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status) = 0;
};

class NxUserContactReport
{
public:
    virtual ~NxUserContactReport() = default;
    virtual void onContactNotify(NxContactPair& pair, NxU32 events) = 0;
};

class NxUserNotify
{
public:
    virtual ~NxUserNotify() = default;
    virtual bool onJointBreak(NxReal breakingImpulse, NxJoint& brokenJoint) = 0;
    virtual void onWake(NxActor** actors, NxU32 count) = 0;
    virtual void onSleep(NxActor** actors, NxU32 count) = 0;
};

struct NxSceneDesc
{
    NxVec3 gravity;
    NxReal maxTimestep = 1.0f / 60.0f;
    NxU32 maxIter = 8;
    NxTimeStepMethod timeStepMethod = NX_TIMESTEP_FIXED;
    NxU32 flags = 0;
    NxUserTriggerReport* userTriggerReport = nullptr;
    NxUserContactReport* userContactReport = nullptr;
    NxUserNotify* userNotify = nullptr;
};

// A scene. simulate(dt) advances it: with variable time stepping one sub-step
// of dt while dt <= maxTimestep (longer steps are cut into equal sub-steps),
// with fixed time stepping as many steps of maxTimestep as fit, at most
// maxIter. A step of 0 moves nothing but still finds the pairs that touch now
// and reports against the previous step. fetchResults delivers the step's
// reports: trigger reports sorted by (trigger shape, other shape) and contact
// reports by (first actor, second actor), each by creation sequence; the
// first actor of a contact pair is the one created first. Then the joints
// that broke in the step, in the order they broke: a joint breaks when the
// force or the torque (about its anchor) it applied exceeds its maximum; the
// notify's onJointBreak gets that force or torque and, returning true, has
// the joint released.
class NxScene
{
public:
    NxPhysicsSDK& getPhysicsSDK() const { return *m_Sdk; }

    NxActor* createActor(const NxActorDesc& desc);
    void releaseActor(NxActor& actor);
    NxU32 getNbActors() const; // actors with a body
    NxU32 getNbStaticShapes() const;
    // Null, with a report, for a description that is not valid or names an
    // actor of another scene, or two actors of which none is dynamic.
    NxJoint* createJoint(const NxJointDesc& desc);
    void releaseJoint(NxJoint& joint);
    NxU32 getNbJoints() const;
    NxJointSet& jointSet() const; // inside the kit

    NxMaterial* createMaterial(const NxMaterialDesc& desc);
    void releaseMaterial(NxMaterial& material);
    NxMaterial* getMaterialFromIndex(NxMaterialIndex index) const;
    NxU32 getNbMaterials() const;

    void setGravity(const NxVec3& gravity);
    void getGravity(NxVec3& gravity) const;
    void setTiming(NxReal maxTimestep, NxU32 maxIter, NxTimeStepMethod method);

    // Ray casts against the scene's shapes of the given kind whose collision
    // group's bit is set in groups, within maxDistance (not negative; the ray
    // ends where it leaves the bounds of everything in the scene, so the
    // largest float casts through all of it). Shapes that disable ray casting
    // are never hit. A ray or distance that is not finite is refused.
    bool raycastAnyShape(const NxRay& ray, NxShapesType shapeType, NxU32 groups = 0xffffffff,
                         NxReal maxDistance = 3.402823466e+38f) const;
    NxShape* raycastClosestShape(const NxRay& ray, NxShapesType shapeType, NxRaycastHit& hit,
                                 NxU32 groups = 0xffffffff, NxReal maxDistance = 3.402823466e+38f,
                                 NxU32 hintFlags = 0xffffffff) const;
    // Every hit, nearest first per actor but otherwise in the scene's own
    // order; returns the number of hits reported.
    NxU32 raycastAllShapes(const NxRay& ray, NxUserRaycastReport& report, NxShapesType shapeType,
                           NxU32 groups = 0xffffffff, NxReal maxDistance = 3.402823466e+38f,
                           NxU32 hintFlags = 0xffffffff) const;
    // The shapes whose world bounds overlap the box, at most maxShapes of
    // them written to shapes; returns how many were written.
    NxU32 overlapAABBShapes(const NxBounds3& worldBounds, NxShapesType shapeType, NxU32 maxShapes,
                            NxShape** shapes, NxU32 groups = 0xffffffff) const;

    void setGroupCollisionFlag(NxCollisionGroup group1, NxCollisionGroup group2, bool enable);
    bool getGroupCollisionFlag(NxCollisionGroup group1, NxCollisionGroup group2) const;
    void setActorGroupPairFlags(NxActorGroup group1, NxActorGroup group2, NxU32 flags);
    NxU32 getActorGroupPairFlags(NxActorGroup group1, NxActorGroup group2) const;

    void setUserTriggerReport(NxUserTriggerReport* report) { m_TriggerReport = report; }
    NxUserTriggerReport* getUserTriggerReport() const { return m_TriggerReport; }
    void setUserContactReport(NxUserContactReport* report) { m_ContactReport = report; }
    NxUserContactReport* getUserContactReport() const { return m_ContactReport; }
    void setUserNotify(NxUserNotify* notify) { m_Notify = notify; }
    NxUserNotify* getUserNotify() const { return m_Notify; }

    void simulate(NxReal elapsedTime);
    void flushStream() {}
    // Delivers the reports of the last simulate; false when none is pending.
    bool fetchResults(NxSimulationStatus status, bool block = false);
    void flushCaches() {}

    // Cloth (NxCloth.h): null, with a report, for a description that is not
    // valid.
    NxCloth* createCloth(const NxClothDesc& desc);
    void releaseCloth(NxCloth& cloth);
    NxU32 getNbCloths() const;
    NxCloth** getCloths();

    struct Impl;
    Impl* impl() const { return m_Impl.get(); }

private:
    friend class NxPhysicsSDK;
    friend class NxActor;
    friend class NxShape;
    friend class NxMaterial;
    NxScene(NxPhysicsSDK& sdk, const NxSceneDesc& desc);
    ~NxScene();
    NxPhysicsSDK* m_Sdk;
    NxUserTriggerReport* m_TriggerReport = nullptr;
    NxUserContactReport* m_ContactReport = nullptr;
    NxUserNotify* m_Notify = nullptr;
    std::unique_ptr<Impl> m_Impl;
};

class NxPhysicsSDK
{
public:
    bool setParameter(NxParameter parameter, NxReal value);
    NxReal getParameter(NxParameter parameter) const;
    NxScene* createScene(const NxSceneDesc& desc);
    void releaseScene(NxScene& scene);
    NxU32 getNbScenes() const { return (NxU32)m_Scenes.size(); }
    void release();

    // Meshes from cooked data (read from the stream's current position);
    // null, with a report, for data that is not a cooked mesh of the kind.
    NxTriangleMesh* createTriangleMesh(const NxStream& stream);
    NxConvexMesh* createConvexMesh(const NxStream& stream);
    // A mesh that shapes still use is kept (reported).
    void releaseTriangleMesh(NxTriangleMesh& mesh);
    void releaseConvexMesh(NxConvexMesh& mesh);
    NxU32 getNbTriangleMeshes() const { return (NxU32)m_TriangleMeshes.size(); }
    NxU32 getNbConvexMeshes() const { return (NxU32)m_ConvexMeshes.size(); }
    // A copy of the described samples; null, with a report, for a
    // description that is not valid.
    NxHeightField* createHeightField(const NxHeightFieldDesc& desc);
    // A height field that shapes still use is kept (reported).
    void releaseHeightField(NxHeightField& heightField);
    NxU32 getNbHeightFields() const { return (NxU32)m_HeightFields.size(); }
    // Cloth meshes (NxCloth.h): null, with a report, for data that is not a
    // cooked cloth mesh; one that cloths still use is kept (reported).
    NxClothMesh* createClothMesh(const NxStream& stream);
    void releaseClothMesh(NxClothMesh& mesh);
    NxU32 getNbClothMeshes() const;
    // Null, with a report, for a mesh that is empty, not finite, has an
    // index out of range or encloses no sphere about its centre.
    NxCCDSkeleton* createCCDSkeleton(const NxSimpleTriangleMesh& mesh);
    // A skeleton that shapes still use is kept (reported).
    void releaseCCDSkeleton(NxCCDSkeleton& skeleton);
    NxU32 getNbCCDSkeletons() const { return (NxU32)m_CCDSkeletons.size(); }

    // Reports through the output stream; used by every part of the kit.
    void reportError(NxErrorCode code, const char* message, const char* file, int line) const;
    uint64_t nextSequence() { return ++m_Sequence; }

private:
    friend NxPhysicsSDK* NxCreatePhysicsSDK(NxU32, NxUserAllocator*, NxUserOutputStream*,
                                            const NxPhysicsSDKDesc&, NxErrorCode*);
    NxPhysicsSDK(NxUserAllocator* allocator, NxUserOutputStream* stream);
    ~NxPhysicsSDK();
    NxUserAllocator* m_Allocator;
    NxUserOutputStream* m_Stream;
    NxReal m_Parameters[NX_PARAMS_NUM_VALUES];
    std::vector<NxScene*> m_Scenes;
    std::vector<NxTriangleMesh*> m_TriangleMeshes;
    std::vector<NxConvexMesh*> m_ConvexMeshes;
    std::vector<NxHeightField*> m_HeightFields;
    std::vector<NxCCDSkeleton*> m_CCDSkeletons;
    uint64_t m_Sequence = 0;
};

// One SDK at a time: a second call before release returns null.
NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserAllocator* allocator,
                                 NxUserOutputStream* outputStream,
                                 const NxPhysicsSDKDesc& desc = NxPhysicsSDKDesc(),
                                 NxErrorCode* errorCode = nullptr);
