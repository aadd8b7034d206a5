#pragma once
// Turning a Mesh into the kit's cooked collision data: its positions, its
// triangle and strip sub-meshes as one triangle list with equal positions
// welded, optionally moved by a scale matrix, cooked as a triangle mesh or
// a convex hull. Mesh colliders cook their private scaled meshes here; the
// mesh's collision cache cooks its shared ones through IPhysics.
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class Mesh;
class Matrix4x4f;
class MemoryStream;

// Transform flags: the caller's scale class (0 none, 1 uniform, 2
// non-uniform) plus this bit when the scale mirrors.
constexpr int kTransformFlagMirrored = 4;

// False for a mesh without vertices (silently), one not readable on the CPU
// or with a sub-mesh that is neither triangles nor strips (logged).
bool ExtractCollisionMeshData(Mesh& mesh, LabeledArray<Vector3f>& vertices, LabeledArray<uint16_t>& triangles,
                              LabeledArray<uint16_t>& remap);
bool CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags,
                       MemoryStream& stream);
// A new owned stream of the cooked mesh, the caller deletes it; null when
// nothing could be cooked.
MemoryStream* CookCollisionMeshToStream(Mesh& mesh, bool convex);
// An NxConvexMesh or NxTriangleMesh of the kit, or null.
void* CreateNxMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags);
// A kit mesh from a cooked stream read from its start, or null.
void* CreateNxMeshFromStream(bool convex, MemoryStream& stream);
