#pragma once
// Cooked meshes: the descriptions cooking reads, the cooking calls, the
// meshes the SDK makes of their output, and the shapes made of them.
#include "Platform/PhysX/NxPhysics.h"
#include "Platform/PhysX/NxStream.h"

#include <memory>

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
