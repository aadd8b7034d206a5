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
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

typedef uint8_t NxU8;
typedef uint16_t NxU16;
typedef uint32_t NxU32;
typedef float NxReal;
typedef double NxF64;

enum
{
    NX_PHYSICS_SDK_VERSION = 0x02080300
};

struct NxVec3
{
    NxReal x = 0, y = 0, z = 0;
    NxVec3() = default;
    NxVec3(NxReal ax, NxReal ay, NxReal az) : x(ax), y(ay), z(az) {}
    bool operator==(const NxVec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const NxVec3& o) const { return !(*this == o); }
};

struct NxQuat
{
    NxReal x = 0, y = 0, z = 0, w = 1;
    NxQuat() = default;
    NxQuat(NxReal ax, NxReal ay, NxReal az, NxReal aw) : x(ax), y(ay), z(az), w(aw) {}
};

// A rotation as a 3 x 3 matrix, row major.
struct NxMat33
{
    NxReal m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    void fromQuat(const NxQuat& q);
    NxQuat toQuat() const;
};

// A pose: rotation M, then translation t.
struct NxMat34
{
    NxMat33 M;
    NxVec3 t;
};

enum NxErrorCode
{
    NXE_NO_ERROR = 0,
    NXE_INVALID_PARAMETER = 1,
    NXE_INVALID_OPERATION = 2,
    NXE_OUT_OF_MEMORY = 3,
    NXE_INTERNAL_ERROR = 4,
    NXE_ASSERTION = 5,
    NXE_DB_INFO = 205,
    NXE_DB_WARNING = 206,
    NXE_DB_PRINT = 208
};

enum NxAssertResponse
{
    NX_AR_CONTINUE,
    NX_AR_IGNORE,
    NX_AR_BREAKPOINT
};

class NxUserOutputStream
{
public:
    virtual ~NxUserOutputStream() = default;
    virtual void reportError(NxErrorCode code, const char* message, const char* file, int line) = 0;
    virtual NxAssertResponse reportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void print(const char* message) = 0;
};

// Every allocation the simulation makes goes through the SDK's allocator.
class NxUserAllocator
{
public:
    virtual ~NxUserAllocator() = default;
    virtual void* malloc(size_t size) = 0;
    virtual void* realloc(void* memory, size_t size) = 0;
    virtual void free(void* memory) = 0;
};

enum NxParameter
{
    NX_PENALTY_FORCE = 0,
    NX_SKIN_WIDTH = 1,
    NX_DEFAULT_SLEEP_LIN_VEL_SQUARED = 2,
    NX_DEFAULT_SLEEP_ANG_VEL_SQUARED = 3,
    NX_BOUNCE_THRESHOLD = 4,
    NX_DYN_FRICT_SCALING = 5,
    NX_STA_FRICT_SCALING = 6,
    NX_MAX_ANGULAR_VELOCITY = 7,
    NX_CONTINUOUS_CD = 8,
    NX_CCD_EPSILON = 73,
    NX_ADAPTIVE_FORCE = 98,
    NX_PARAMS_NUM_VALUES = 128
};

struct NxPhysicsSDKDesc
{
    NxU32 hwPageSize = 65536;
    NxU32 hwPageMax = 256;
    NxU32 hwConvexMax = 2048;
    NxU32 cookerThreadMask = 0;
    NxU32 flags = 0;
    NxU32 gpuHeapSize = 0;
    NxU32 meshCacheSize = 0;
};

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

typedef uint16_t NxMaterialIndex;
typedef uint16_t NxCollisionGroup; // 0..31
typedef uint16_t NxActorGroup;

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

class NxScene;
class NxActor;
class NxShape;
class NxJoint;
class NxJointSet;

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

// A byte stream that cooked meshes are written to and read from. Values are
// in the processor's byte order. A read past the end of the data gives 0.
class NxStream
{
public:
    virtual ~NxStream() = default;
    virtual NxU8 readByte() const = 0;
    virtual NxU16 readWord() const = 0;
    virtual NxU32 readDword() const = 0;
    virtual NxReal readFloat() const = 0;
    virtual NxF64 readDouble() const = 0;
    virtual void readBuffer(void* buffer, NxU32 size) const = 0;
    virtual NxStream& storeByte(NxU8 value) = 0;
    virtual NxStream& storeWord(NxU16 value) = 0;
    virtual NxStream& storeDword(NxU32 value) = 0;
    virtual NxStream& storeFloat(NxReal value) = 0;
    virtual NxStream& storeDouble(NxF64 value) = 0;
    virtual NxStream& storeBuffer(const void* buffer, NxU32 size) = 0;
};

enum NxMeshFlags
{
    NX_MF_FLIPNORMALS = 1 << 0,
    NX_MF_16_BIT_INDICES = 1 << 1,
    NX_MF_HARDWARE_MESH = 1 << 2
};

enum NxConvexFlags
{
    NX_CF_FLIPNORMALS = 1 << 0,
    NX_CF_16_BIT_INDICES = 1 << 1,
    NX_CF_COMPUTE_CONVEX = 1 << 2
};

// Per-shape flags of mesh shapes.
enum NxMeshShapeFlag
{
    NX_MESH_SMOOTH_SPHERE_COLLISIONS = 1 << 0,
    NX_MESH_DOUBLE_SIDED = 1 << 1
};

enum
{
    NX_NOT_HEIGHTFIELD = 255
};

// Triangles: three indices each, 16-bit with NX_MF_16_BIT_INDICES, else
// 32-bit. A triangle's front is the side its normal (v1 - v0) x (v2 - v0)
// points to (the other with NX_MF_FLIPNORMALS); rays hit fronts only.
struct NxTriangleMeshDesc
{
    NxU32 numVertices = 0;
    NxU32 numTriangles = 0;
    NxU32 pointStrideBytes = 0;
    NxU32 triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    NxU32 flags = 0;
    NxU32 materialIndexStride = 0;
    const void* materialIndices = nullptr;
    NxU32 heightFieldVerticalAxis = NX_NOT_HEIGHTFIELD;
    NxReal heightFieldVerticalExtent = 0;
    NxReal convexEdgeThreshold = 0.001f;
};

// With NX_CF_COMPUTE_CONVEX the hull is computed from the points alone.
struct NxConvexMeshDesc
{
    NxU32 numVertices = 0;
    NxU32 numTriangles = 0;
    NxU32 pointStrideBytes = 0;
    NxU32 triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    NxU32 flags = 0;
};

// Cooking writes the kit's own versioned format; the SDK reads it back with
// createTriangleMesh and createConvexMesh and refuses anything else. False
// (with a report) for a description the kit cannot use: no vertices or
// triangles, points that are not finite, indices out of range, a hull of
// fewer than four points that are not all in one plane.
bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream);
bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream);
// Why the latest cooking call on this thread returned false ("" when it
// succeeded or gave no reason).
const char* NxGetCookingError();

// A closed triangle mesh for continuous collision: points of 12 bytes,
// triangles of three 32-bit indices (the strides may say more).
struct NxSimpleTriangleMesh
{
    NxU32 numVertices = 0;
    NxU32 numTriangles = 0;
    NxU32 pointStrideBytes = 12;
    NxU32 triangleStrideBytes = 12;
    const void* points = nullptr;
    const void* triangles = nullptr;
    NxU32 flags = 0;
};

// A shape's continuous-collision skeleton: a small closed mesh inside the
// shape, in its local frame. A dynamic actor whose shapes carry skeletons is
// swept from its pose to the next one in every step it moves farther than
// its CCD motion threshold (while the SDK's NX_CONTINUOUS_CD is not 0) and
// stopped where the skeleton's inner sphere would first touch another
// shape: a static one, or any with NX_SF_DYNAMIC_DYNAMIC_CCD.
class NxCCDSkeleton
{
public:
    NxU32 getNbVertices() const { return (NxU32)m_Points.size(); }
    NxU32 getNbTriangles() const { return (NxU32)(m_Triangles.size() / 3); }
    // Shapes using the skeleton; it cannot be released while any do.
    NxU32 getReferenceCount() const { return m_References; }
    // The largest sphere about the points' centre that the mesh encloses,
    // and that centre (shape space).
    NxReal getInnerRadius() const { return m_InnerRadius; }
    NxVec3 getCentre() const { return m_Centre; }

private:
    friend class NxPhysicsSDK;
    friend class NxShape;
    friend class NxActor;
    std::vector<NxVec3> m_Points;
    std::vector<NxU32> m_Triangles;
    NxReal m_InnerRadius = 0;
    NxVec3 m_Centre;
    NxU32 m_References = 0;
};

class NxTriangleMesh
{
public:
    NxU32 getNbVertices() const;
    NxU32 getNbTriangles() const;
    NxU32 getFlags() const;
    // Shapes using the mesh; it cannot be released while any do.
    NxU32 getReferenceCount() const { return m_References; }
    struct Impl;
    Impl* impl() const { return m_Impl.get(); }

private:
    friend class NxPhysicsSDK;
    friend class NxActor;
    friend class NxShape;
    NxTriangleMesh();
    ~NxTriangleMesh();
    NxU32 m_References = 0;
    std::unique_ptr<Impl> m_Impl;
};

class NxConvexMesh
{
public:
    NxU32 getNbVertices() const;
    NxU32 getNbPlanes() const;
    NxU32 getReferenceCount() const { return m_References; }
    struct Impl;
    Impl* impl() const { return m_Impl.get(); }

private:
    friend class NxPhysicsSDK;
    friend class NxActor;
    friend class NxShape;
    NxConvexMesh();
    ~NxConvexMesh();
    NxU32 m_References = 0;
    std::unique_ptr<Impl> m_Impl;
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

// A shape of a cooked triangle mesh (static and kinematic actors only).
struct NxTriangleMeshShapeDesc : NxShapeDesc
{
    NxTriangleMeshShapeDesc() : NxShapeDesc(NX_SHAPE_MESH) {}
    NxTriangleMesh* meshData = nullptr;
    NxU32 meshFlags = 0;
};

struct NxConvexShapeDesc : NxShapeDesc
{
    NxConvexShapeDesc() : NxShapeDesc(NX_SHAPE_CONVEX) {}
    NxConvexMesh* meshData = nullptr;
    NxU32 meshFlags = 0;
};

struct NxSpringDesc
{
    NxReal spring = 0;
    NxReal damper = 0;
    NxReal targetValue = 0;
};

// Height fields: a grid of nbRows x nbColumns samples, row-major (sample
// (row, column) at index row * nbColumns + column). A shape of one places
// sample (r, c) at (r * rowScale, height * heightScale, c * columnScale) in
// its own frame. Each cell (r, c)..(r + 1, c + 1) is split in two triangles
// facing +y along the diagonal its first sample's tessFlag names (set: from
// (r, c) to (r + 1, c + 1); clear: from (r + 1, c) to (r, c + 1)); the first
// triangle (the one holding sample (r + 1, c)) takes materialIndex0, the
// other materialIndex1, each with the shape's materialIndexHighBits above
// its 7 bits. A triangle whose material is the shape's holeMaterial is left
// out: it is a hole.
struct NxHeightFieldSample
{
    int16_t height = 0;
    NxU8 materialIndex0 : 7;
    NxU8 tessFlag : 1;
    NxU8 materialIndex1 : 7;
    NxU8 unused : 1;
    NxHeightFieldSample() : materialIndex0(0), tessFlag(0), materialIndex1(0), unused(0) {}
};

enum NxHeightFieldFormat
{
    NX_HF_S16_TM = 1 << 0
};

struct NxHeightFieldDesc
{
    NxU32 nbRows = 0;
    NxU32 nbColumns = 0;
    NxHeightFieldFormat format = NX_HF_S16_TM;
    NxU32 sampleStride = 0; // bytes from one sample to the next; 0: packed
    const void* samples = nullptr;
    NxReal verticalExtent = 0;
    NxReal thickness = 0;
    NxReal convexEdgeThreshold = 0;
    NxU32 flags = 0;
    // At least 2 x 2 samples, samples given, a stride of at least a sample.
    bool isValid() const;
};

class NxHeightField
{
public:
    NxU32 getNbRows() const { return m_Rows; }
    NxU32 getNbColumns() const { return m_Columns; }
    // The sample at the clamped position.
    NxHeightFieldSample getSample(NxU32 row, NxU32 column) const;
    // Shapes using it; it cannot be released while any do.
    NxU32 getReferenceCount() const { return m_References; }
    const std::vector<NxHeightFieldSample>& samples() const { return m_Samples; }

private:
    friend class NxPhysicsSDK;
    friend class NxActor;
    friend class NxShape;
    NxHeightField() = default;
    ~NxHeightField() = default;
    NxU32 m_Rows = 0, m_Columns = 0;
    NxU32 m_References = 0;
    std::vector<NxHeightFieldSample> m_Samples;
};

struct NxHeightFieldShapeDesc : NxShapeDesc
{
    NxHeightFieldShapeDesc() : NxShapeDesc(NX_SHAPE_HEIGHTFIELD) {}
    NxHeightField* heightField = nullptr;
    NxReal heightScale = 1;
    NxReal rowScale = 1;
    NxReal columnScale = 1;
    NxMaterialIndex materialIndexHighBits = 0;
    NxMaterialIndex holeMaterial = 0;
    NxU32 meshFlags = 0;
};

// A tyre force as a function of slip: rising linearly from (0, 0) to
// (extremumSlip, extremumValue), then linearly to (asymptoteSlip,
// asymptoteValue) and flat beyond, all times stiffnessFactor; in newtons.
struct NxTireFunctionDesc
{
    NxReal extremumSlip = 1.0f;
    NxReal extremumValue = 0.02f;
    NxReal asymptoteSlip = 2.0f;
    NxReal asymptoteValue = 0.01f;
    NxReal stiffnessFactor = 1000000.0f;
    // Finite, slips above 0 with the asymptote's beyond the extremum's,
    // values and stiffness not negative.
    bool isValid() const;
    // The force for a slip, with the slip's sign.
    NxReal evaluate(NxReal slip) const;
};

enum NxWheelShapeFlags
{
    NX_WF_WHEEL_AXIS_CONTACT_NORMAL = 1 << 0,
    NX_WF_INPUT_LAT_SLIPVELOCITY = 1 << 1,
    NX_WF_INPUT_LNG_SLIPVELOCITY = 1 << 2,
    NX_WF_UNSCALED_SPRING_BEHAVIOR = 1 << 3,
    NX_WF_AXLE_SPEED_OVERRIDE = 1 << 4
};

// A wheel on a dynamic actor: no collision volume of its own, but a ray from
// the shape's origin along its local -y, as long as suspensionTravel +
// radius. Where the ray meets another actor's shape (of a group the wheel's
// collides with; triggers are passed through) the wheel touches the ground:
// the suspension, compressed by how far the wheel's centre sits above its
// full travel, pushes the actor up along the shape's +y with spring x
// (compression - targetValue x travel) plus damper x the closing speed, never
// pulling; the tyre forces follow from the slip velocities along the rolling
// direction (the shape's z, less the wheel's own turn, axle speed x radius)
// and sideways (the shape's x), through the longitudinal and lateral
// functions, never more than stops the slip in one step. The wheel turns
// from the longitudinal force by its inverse mass.
struct NxWheelShapeDesc : NxShapeDesc
{
    NxWheelShapeDesc() : NxShapeDesc(NX_SHAPE_WHEEL) {}
    NxReal radius = 1;
    NxReal suspensionTravel = 1;
    NxSpringDesc suspension;
    NxTireFunctionDesc longitudalTireForceFunction;
    NxTireFunctionDesc lateralTireForceFunction;
    NxReal inverseWheelMass = 1;
    NxU32 wheelFlags = 0;
    NxReal motorTorque = 0;
    NxReal brakeTorque = 0;
    NxReal steerAngle = 0;
    void* wheelContactModify = nullptr;
};

// Where a wheel touched the ground in the last step.
struct NxWheelContactData
{
    NxVec3 contactPoint;
    NxVec3 contactNormal;
    NxVec3 longitudalDirection;
    NxVec3 lateralDirection;
    NxReal contactForce = 0; // the suspension's push, newtons
    NxReal longitudalSlip = 0, lateralSlip = 0;
    NxReal longitudalImpulse = 0, lateralImpulse = 0;
    NxU32 otherShapeMaterialIndex = 0;
    NxReal contactPosition = 0; // distance of the wheel's centre below the shape's origin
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

enum NxShapePairStreamFlags
{
    NX_SF_HAS_POINTS_ELEMENTS = 1 << 0,
    NX_SF_HAS_FEATURES_INDICES = 1 << 1,
    NX_SF_IS_INVALID = 1 << 2,
    NX_SF_DELETED_SHAPE_0 = 1 << 3,
    NX_SF_DELETED_SHAPE_1 = 1 << 4
};

class NxContactStreamIterator
{
public:
    explicit NxContactStreamIterator(const NxU32* stream);
    bool goNextPair();
    bool goNextPatch();
    bool goNextPoint();
    NxU32 getNumPairs() const { return m_NumPairs; }
    NxShape* getShape(NxU32 index) const { return m_Shapes[index]; }
    NxU32 getShapeFlags() const { return m_Flags; }
    NxU32 getNumPatches() const { return m_NumPatches; }
    NxVec3 getPatchNormal() const { return m_Normal; }
    NxU32 getNumPoints() const { return m_NumPoints; }
    NxVec3 getPoint() const { return m_Point; }
    NxReal getSeparation() const { return m_Separation; }

private:
    const NxU32* m_Cursor;
    NxU32 m_NumPairs;
    NxU32 m_PairsLeft, m_PatchesLeft = 0, m_PointsLeft = 0;
    NxShape* m_Shapes[2] = {nullptr, nullptr};
    NxU32 m_Flags = 0;
    NxU32 m_NumPatches = 0, m_NumPoints = 0;
    NxVec3 m_Normal, m_Point;
    NxReal m_Separation = 0;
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

class NxPhysicsSDK;
class NxCloth;
class NxClothMesh;
struct NxClothDesc;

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

// The character-controller library: capsules that walk through a scene by
// swept collide-and-slide moves instead of by dynamics. Each controller owns
// a kinematic actor with one capsule shape in its scene. A move goes up by
// the step offset (when it moves sideways), sideways with sliding (up a
// walkable slope, level along anything steeper), then down by what it rose
// plus the move's own fall; a landing on a slope steeper than the slope
// limit after stepping up is taken back, so such slopes and anything higher
// than the step offset stop it. Shapes whose group is not in
// the move's active groups, triggers and the controller's own actor are
// passed through; nothing touched is pushed. The capsule keeps the skin
// width from what it touches.
struct NxExtendedVec3
{
    double x = 0, y = 0, z = 0;
    NxExtendedVec3() = default;
    NxExtendedVec3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
};

enum NxHeightFieldAxis
{
    NX_X = 0,
    NX_Y = 1,
    NX_Z = 2,
    NX_NOT_HEIGHTFIELD_AXIS = 0xff
};

enum NxCapsuleClimbingMode
{
    CLIMB_EASY = 0,
    CLIMB_CONSTRAINED = 1
};

enum NxControllerInteractionFlag
{
    NXIF_INTERACTION_INCLUDE = 0,
    NXIF_INTERACTION_EXCLUDE = 1,
    NXIF_INTERACTION_USE_FILTER = 2
};

enum NxControllerFlag
{
    NXCC_COLLISION_SIDES = 1 << 0,
    NXCC_COLLISION_UP = 1 << 1,
    NXCC_COLLISION_DOWN = 1 << 2
};

enum NxControllerAction
{
    NX_ACTION_NONE = 0,
    NX_ACTION_PUSH = 1
};

class NxController;
class NxControllerManager;
typedef NxController NxCapsuleController;

struct NxControllerShapeHit
{
    NxController* controller = nullptr;
    NxShape* shape = nullptr;
    NxExtendedVec3 worldPos;
    NxVec3 worldNormal;
    NxU32 id = 0;
    NxVec3 dir;        // unit direction of the pass that touched it
    NxReal length = 0; // length of that pass
};

struct NxControllersHit
{
    NxController* controller = nullptr;
    NxController* other = nullptr;
};

class NxUserControllerHitReport
{
public:
    virtual ~NxUserControllerHitReport() = default;
    virtual NxControllerAction onShapeHit(const NxControllerShapeHit& hit) = 0;
    virtual NxControllerAction onControllerHit(const NxControllersHit& hit) = 0;
};

// Position: the capsule's centre. Height: between the centres of its caps.
struct NxCapsuleControllerDesc
{
    NxExtendedVec3 position;
    NxHeightFieldAxis upDirection = NX_Y;
    NxReal slopeLimit = 0.707f; // cosine of the steepest walkable slope
    NxReal skinWidth = 0.1f;
    NxReal stepOffset = 0.5f;
    NxUserControllerHitReport* callback = nullptr;
    NxU32 interactionFlag = NXIF_INTERACTION_INCLUDE;
    void* userData = nullptr;
    NxReal radius = 0;
    NxReal height = 0;
    NxCapsuleClimbingMode climbingMode = CLIMB_EASY;
    // Slope limit, skin width and step offset not negative, radius and
    // height above 0, all finite, up along y.
    bool isValid() const;
};

class NxController
{
public:
    // activeGroups: a bit per shape group that stops the capsule. With
    // collisions off the capsule moves freely. Hits are reported to the
    // callback during the call, in the order met.
    void move(const NxVec3& displacement, NxU32 activeGroups, NxReal minDistance, NxU32& collisionFlags,
              NxReal sharpness = 1.0f, const void* groupsMask = nullptr);
    bool setPosition(const NxExtendedVec3& position);
    const NxExtendedVec3& getPosition() const { return m_Position; }
    const NxExtendedVec3& getFilteredPosition() const { return m_Position; }
    const NxExtendedVec3& getDebugPosition() const { return m_Position; }
    NxActor* getActor() const { return m_Actor; }
    void setCollision(bool enabled) { m_Collision = enabled; }
    void reportSceneChanged() {}
    void* getUserData() const { return m_UserData; }
    void setStepOffset(NxReal offset);
    NxReal getStepOffset() const { return m_Desc.stepOffset; }
    NxReal getSlopeLimit() const { return m_Desc.slopeLimit; }
    NxReal getSkinWidth() const { return m_Desc.skinWidth; }
    // Capsule only: a size that is not above 0 or not finite is refused.
    bool setRadius(NxReal radius);
    bool setHeight(NxReal height);
    NxReal getRadius() const { return m_Desc.radius; }
    NxReal getHeight() const { return m_Desc.height; }

private:
    friend class NxControllerManager;
    NxController() = default;
    ~NxController() = default;
    NxControllerManager* m_Manager = nullptr;
    NxScene* m_Scene = nullptr;
    NxActor* m_Actor = nullptr;
    NxCapsuleControllerDesc m_Desc;
    NxExtendedVec3 m_Position;
    void* m_UserData = nullptr;
    bool m_Collision = true;
};

class NxControllerManager
{
public:
    // Null, with a report, for a description that is not valid.
    NxController* createController(NxScene* scene, const NxCapsuleControllerDesc& desc);
    void releaseController(NxController& controller);
    NxU32 getNbControllers() const { return (NxU32)m_Controllers.size(); }
    // The controller whose actor this is, or null.
    NxController* controllerOfActor(const NxActor* actor) const;
    // Releases the remaining controllers and the manager.
    void release();

private:
    friend NxControllerManager* NxCreateControllerManager(NxUserAllocator* allocator);
    NxControllerManager() = default;
    ~NxControllerManager() = default;
    std::vector<NxController*> m_Controllers;
};

NxControllerManager* NxCreateControllerManager(NxUserAllocator* allocator);
