#pragma once
// The kit's foundation: numbers, vectors, rotations and poses, error codes,
// the user's output stream and allocator, and the SDK's parameters. Every
// other kit header builds on it.
//
// Conventions: metres, seconds, kilograms; poses are world space unless a
// name says local.
#include <cstddef>
#include <cstdint>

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

typedef uint16_t NxMaterialIndex;
typedef uint16_t NxCollisionGroup; // 0..31
typedef uint16_t NxActorGroup;

// The SDK, scenes, actors, shapes and materials (NxPhysics.h); joints
// (NxJoint.h); cooked meshes (NxCooking.h); height fields (NxHeightField.h);
// wheels (NxWheelShape.h); skeletons (NxCCDSkeleton.h); the controllers
// (NxController.h); cloth (NxCloth.h).
class NxPhysicsSDK;
class NxScene;
class NxActor;
class NxShape;
class NxMaterial;
class NxJoint;
class NxJointSet;
class NxTriangleMesh;
class NxConvexMesh;
class NxHeightField;
class NxCCDSkeleton;
class NxCloth;
class NxClothMesh;
struct NxClothDesc;
struct NxJointDesc;
struct NxHeightFieldDesc;
struct NxSimpleTriangleMesh;
struct NxSpringDesc;
struct NxTireFunctionDesc;
struct NxWheelContactData;
class NxStream;
