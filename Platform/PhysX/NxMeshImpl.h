#pragma once
// Inside the kit: what a cooked triangle mesh and a convex mesh hold, and
// the exact ray casts against them in their own frame. Included by the
// kit's sources only.
#include "Platform/PhysX/NxCooking.h"
#include "Platform/PhysX/NxPhysics.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <memory>
#include <vector>

struct NxTriangleMesh::Impl
{
    std::vector<float> points;      // 3 per vertex
    std::vector<int32_t> triangles; // 3 per triangle
    NxU32 flags = 0;                // NX_MF_FLIPNORMALS
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct NxConvexMesh::Impl
{
    std::vector<btVector3> points;
    // Outward face planes: n . x <= d inside.
    std::vector<btVector4> planes;
};

// A ray in a shape's frame, and where it met the shape.
struct NxLocalRay
{
    double o[3];
    double d[3];
};

struct NxLocalHit
{
    double t = 0;
    double n[3] = {0, 0, 0};
    NxU32 face = 0;
    double u = 0, v = 0;
};

// Front faces only (both with doubleSided); the nearest hit within maxT.
bool NxRayTriangleMesh(const NxTriangleMesh& mesh, const NxLocalRay& ray, double maxT, bool doubleSided,
                       NxLocalHit& hit);
// The same against any triangle tree in its own frame (flip: the triangles'
// backs are their fronts).
bool NxRayBvhShape(const btBvhTriangleMeshShape& shape, const NxLocalRay& ray, double maxT, bool doubleSided,
                   bool flip, NxLocalHit& hit);
// The entry into the hull from outside.
bool NxRayConvexMesh(const NxConvexMesh& mesh, const NxLocalRay& ray, double maxT, NxLocalHit& hit);
// The hull's volume (for mass).
btScalar NxConvexVolume(const NxConvexMesh& mesh);
