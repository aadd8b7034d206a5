#pragma once
// The kit's cloth: cooked cloth meshes, cloth descriptions and live cloths in
// a scene. A cloth is a Bullet soft body in the scene's soft-rigid world; what
// Bullet does not do the kit's way (tearing, the receive buffers, attachment
// tearing, pressure, sleep, skinned constraints) is done here, around the
// soft body (docs/physics.md, "Cloth in the kit").
#include "Platform/PhysX/NxPhysics.h"

#include <cstdint>
#include <memory>

enum NxClothFlag
{
    NX_CLF_PRESSURE = 1 << 0,
    NX_CLF_STATIC = 1 << 1,
    NX_CLF_DISABLE_COLLISION = 1 << 2,
    NX_CLF_SELFCOLLISION = 1 << 3,
    NX_CLF_VISUALIZATION = 1 << 4,
    NX_CLF_GRAVITY = 1 << 5,
    NX_CLF_BENDING = 1 << 6,
    NX_CLF_BENDING_ORTHO = 1 << 7,
    NX_CLF_DAMPING = 1 << 8,
    NX_CLF_COLLISION_TWOWAY = 1 << 9,
    NX_CLF_TRIANGLE_COLLISION = 1 << 11,
    NX_CLF_TEARABLE = 1 << 12,
    NX_CLF_HARDWARE = 1 << 13,
};

enum NxClothMeshFlag
{
    NX_CLOTH_MESH_TEARABLE = 1 << 8,
};

enum NxMeshDataFlag
{
    NX_MDF_16_BIT_INDICES = 1 << 0,
};

enum NxClothAttachmentFlag
{
    NX_CLOTH_ATTACHMENT_TWOWAY = 1 << 0,
    NX_CLOTH_ATTACHMENT_TEARABLE = 1 << 1,
};

struct NxClothMeshDesc
{
    NxU32 numVertices = 0;
    NxU32 numTriangles = 0;
    NxU32 pointStrideBytes = 12;
    NxU32 triangleStrideBytes = 6;
    const void* points = nullptr;
    const void* triangles = nullptr;
    NxU32 flags = 0;
    const void* vertexMasses = nullptr;
    const void* vertexFlags = nullptr;
};

// The cooked cloth mesh: its own format ("VCCL", version 1), the flags, the
// counts, positions and 16-bit triangles and an FNV-1a checksum of it all.
bool NxCookClothMesh(const NxClothMeshDesc& desc, NxStream& stream);

class NxClothMesh
{
public:
    NxU32 getNbVertices() const;
    NxU32 getNbTriangles() const;
    NxU32 getFlags() const;
    NxU32 getReferenceCount() const;
    struct Impl;
    Impl* impl() const { return m_Impl.get(); }

private:
    friend class NxPhysicsSDK;
    NxClothMesh();
    ~NxClothMesh();
    std::unique_ptr<Impl> m_Impl;
};

// The receive buffers the kit writes after every step: positions, normals,
// triangle indices and, for torn particles, the particle each came from.
struct NxMeshData
{
    void* verticesPosBegin = nullptr;
    void* verticesNormalBegin = nullptr;
    NxU32 verticesPosByteStride = 12;
    NxU32 verticesNormalByteStride = 12;
    NxU32 maxVertices = 0;
    NxU32* numVerticesPtr = nullptr;
    void* indicesBegin = nullptr;
    NxU32 indicesByteStride = 2;
    NxU32 maxIndices = 0;
    NxU32* numIndicesPtr = nullptr;
    void* parentIndicesBegin = nullptr;
    NxU32 parentIndicesByteStride = 2;
    NxU32 maxParentIndices = 0;
    NxU32* numParentIndicesPtr = nullptr;
    NxU32 flags = 0;
};

struct NxBounds3Cloth
{
    NxVec3 min{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    NxVec3 max{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
};

struct NxClothDesc
{
    NxClothMesh* clothMesh = nullptr;
    NxMeshData meshData;
    NxMat34 globalPose;
    NxReal thickness = 0.01f;
    NxReal selfCollisionThickness = 0.2f;
    NxReal density = 1;
    NxReal bendingStiffness = 1;
    NxReal stretchingStiffness = 1;
    NxReal hardStretchLimitationFactor = 1;
    NxReal dampingCoefficient = 0.5f;
    NxReal friction = 0.5f;
    NxReal pressure = 1;
    NxReal tearFactor = 1.5f;
    NxReal collisionResponseCoefficient = 0.2f;
    NxReal attachmentResponseCoefficient = 0.2f;
    NxReal attachmentTearFactor = 1.5f;
    NxReal toFluidResponseCoefficient = 1;
    NxReal fromFluidResponseCoefficient = 1;
    NxReal minAdhereVelocity = 1;
    NxU32 solverIterations = 5;
    NxU32 hierarchicalSolverIterations = 2;
    NxVec3 externalAcceleration;
    NxVec3 windAcceleration;
    NxReal wakeUpCounter = 0.4f;
    NxReal sleepLinearVelocity = -1;
    NxCollisionGroup collisionGroup = 0;
    NxU32 groupsMask = 0;
    NxU32 forceFieldMaterial = 0;
    NxBounds3Cloth validBounds;
    NxReal relativeGridSpacing = 0.25f;
    NxU32 flags = NX_CLF_GRAVITY;
    void* userData = nullptr;
    const char* name = nullptr;
    void* compartment = nullptr;

    // Null when valid, else what is wrong (reported by createCloth).
    const char* whyInvalid() const;
    bool isValid() const { return whyInvalid() == nullptr; }
};

struct NxClothConstrainCoefficients
{
    NxReal maxDistance;
    NxReal maxDistanceBias;
    NxReal collisionSphereRadius;
    NxReal collisionSphereDistance;
};
static_assert(sizeof(NxClothConstrainCoefficients) == 16, "four floats");

class NxCloth
{
public:
    NxClothMesh* getClothMesh() const;
    NxScene& getScene() const;
    void* userData = nullptr;

    void setThickness(NxReal value);
    NxReal getThickness() const;
    void setSelfCollisionThickness(NxReal value);
    NxReal getSelfCollisionThickness() const;
    void setBendingStiffness(NxReal value);
    NxReal getBendingStiffness() const;
    void setStretchingStiffness(NxReal value);
    NxReal getStretchingStiffness() const;
    void setDampingCoefficient(NxReal value);
    NxReal getDampingCoefficient() const;
    void setFriction(NxReal value);
    NxReal getFriction() const;
    void setPressure(NxReal value);
    NxReal getPressure() const;
    void setCollisionResponseCoefficient(NxReal value);
    NxReal getCollisionResponseCoefficient() const;
    void setTearFactor(NxReal value);
    NxReal getTearFactor() const;
    void setAttachmentTearFactor(NxReal value);
    NxReal getAttachmentTearFactor() const;
    void setAttachmentResponseCoefficient(NxReal value);
    NxReal getAttachmentResponseCoefficient() const;
    NxReal getDensity() const;
    NxU32 getFlags() const;
    void setFlags(NxU32 flags);
    NxCollisionGroup getGroup() const;
    void setExternalAcceleration(const NxVec3& acceleration);
    NxVec3 getExternalAcceleration() const;

    void wakeUp(NxReal wakeCounter = 0.4f);
    void putToSleep();
    bool isSleeping() const;

    // Attaches every particle inside the shape (grown by the thickness).
    void attachToShape(const NxShape* shape, NxU32 attachmentFlags);
    NxU32 getNbAttachedParticles() const;
    // The attachment flags of the index-th attached particle (0 past the end).
    NxU32 getAttachmentFlags(NxU32 index) const;

    NxU32 getNumberOfParticles() const;
    void setPositions(const void* buffer, NxU32 byteStride);
    void getPositions(void* buffer, NxU32 byteStride) const;
    void setConstrainPositions(const void* buffer, NxU32 byteStride);
    void setConstrainNormals(const void* buffer, NxU32 byteStride);
    void setConstrainCoefficients(const NxClothConstrainCoefficients* coefficients, NxU32 byteStride);
    // What the last setConstrainCoefficients handed over (one per particle).
    const NxClothConstrainCoefficients* getConstrainCoefficients() const;

    struct Impl;
    Impl* impl() const { return m_Impl.get(); }

private:
    friend class NxScene;
    NxCloth();
    ~NxCloth();
    std::unique_ptr<Impl> m_Impl;
};

// Hooks the scene calls around its steps (inside the kit only).
class btCollisionObject;
void NxClothScenePreTick(NxScene& scene, NxReal dt);
void NxClothScenePostTick(NxScene& scene, NxReal dt);
// After a step: the bodies the cloths touched keep the share of the contact
// impulses the cloths' collision response gives.
void NxClothSceneAfterSolve(NxScene& scene);
void NxClothSceneFetch(NxScene& scene);
void NxClothSceneRelease(NxScene& scene);
bool NxClothNeedsBroadphase(NxScene& scene, const btCollisionObject* a, const btCollisionObject* b);
