/*
 * Flattens a mesh's sub-meshes into one welded list of 16-bit triangles and cooks that list with
 * the kit, as a convex hull or as a triangle mesh. Extraction feeds the cook, the cook writes into
 * a MemoryStream, and the stream is either handed to the caller or turned at once into a kit mesh.
 * A step that fails returns false or null and the step above passes that on, so nothing half
 * cooked reaches a caller as a mesh.
 */
#include "Runtime/Physics/CollisionMeshCooking.h"

#include "Platform/PhysX/NxCooking.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/VertexWelding.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"

#include <new>
#include <vector>

// On false the outputs may be partly filled: a line sub-mesh after a triangle one leaves the
// earlier triangles in the list and remap not yet worked out.
bool ExtractCollisionMeshData(Mesh& mesh, LabeledArray<Vector3f>& vertices, LabeledArray<uint16_t>& triangles,
                              LabeledArray<uint16_t>& remap)
{
    if (mesh.GetVertexCount() == 0)
        return false;
    if (!mesh.IsScriptAccessible())
    {
        ErrorStringObject(
            "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible",
            mesh.GetInstanceID());
        return false;
    }
    std::vector<Vector3f> positions;
    mesh.GetVertices(positions);
    vertices.Assign(positions.data(), positions.data() + positions.size());
    triangles.ClearDealloc();
    for (int i = 0; i < mesh.GetSubMeshCount(); i++)
    {
        const SubMesh& sub = mesh.GetSubMesh(i);
        const uint16_t* indices = mesh.GetSubMeshIndexData(i);
        const int count = (int)sub.indexCount;
        if (sub.topology == kMeshTopologyTriangles)
        {
            // A trailing incomplete triangle is dropped: with 7 indices k takes 0 and 3, and the
            // seventh index is not read.
            if (indices != nullptr && count > 0)
                for (int k = 0; k + 2 < count; k += 3)
                    for (int c = 0; c < 3; c++)
                        triangles.PushBack(indices[k + c]);
        }
        else if (sub.topology == kMeshTopologyTriangleStrip)
        {
            if (indices != nullptr && count > 2)
            {
                std::vector<uint16_t> list((size_t)CountStripTriangles(indices, count) * 3);
                ConvertStripToTriangleList(indices, count, list.data());
                for (uint16_t index : list)
                    triangles.PushBack(index);
            }
        }
        else
        {
            ErrorString("Failed to extract collision data: non-triangle mesh.");
            return false;
        }
    }
    // Welding waits until all sub-meshes are in, so equal positions are also joined across
    // sub-mesh borders.
    WeldVertices(vertices, triangles, remap);
    return true;
}

bool CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags,
                       MemoryStream& stream)
{
    LabeledArray<Vector3f> vertices;
    LabeledArray<uint16_t> triangles;
    LabeledArray<uint16_t> remap;
    if (!ExtractCollisionMeshData(mesh, vertices, triangles, remap))
        return false;
    // With flags 0 the matrix is not looked at. Welding came first, so each shared position is
    // moved once.
    if (transformFlags != 0)
        for (Vector3f& v : vertices)
            v = matrix.MultiplyPoint3(v);
    // A lone triangle is carried twice.
    if (triangles.size() == 3)
        for (int c = 0; c < 3; c++)
            triangles.PushBack(triangles.data()[c]);
    // The hull is computed from the points alone, so the triangle list plays no part here. The
    // description points into the local arrays, which must live until the cook returns.
    if (convex)
    {
        NxConvexMeshDesc desc;
        desc.numVertices = (NxU32)vertices.size();
        desc.pointStrideBytes = sizeof(Vector3f);
        desc.points = vertices.data();
        desc.flags = NX_CF_COMPUTE_CONVEX;
        return NxCookConvexMesh(desc, stream);
    }
    NxTriangleMeshDesc desc;
    desc.numVertices = (NxU32)vertices.size();
    desc.numTriangles = (NxU32)(triangles.size() / 3);
    desc.pointStrideBytes = sizeof(Vector3f);
    desc.triangleStrideBytes = 3 * sizeof(uint16_t);
    desc.points = vertices.data();
    desc.triangles = triangles.data();
    // Mirroring turns the winding round, so the normals are flipped back: flags 6 (2 plus the
    // mirror bit 4) flip, flags 2 do not.
    desc.flags =
        NX_MF_16_BIT_INDICES | ((transformFlags & kTransformFlagMirrored) != 0 ? NX_MF_FLIPNORMALS : 0);
    desc.heightFieldVerticalAxis = NX_NOT_HEIGHTFIELD;
    desc.heightFieldVerticalExtent = 0;
    desc.convexEdgeThreshold = 0.001f;
    return NxCookTriangleMesh(desc, stream);
}

MemoryStream* CookCollisionMeshToStream(Mesh& mesh, bool convex)
{
    auto* stream = new MemoryStream(nullptr, 0);
    Matrix4x4f identity;
    identity.SetIdentity();
    if (!CookCollisionMesh(mesh, convex, identity, 0, *stream))
    {
        // Nothing cooked: no stream, so loading makes no mesh of it (the
        // cook logged why) and a later request tries again.
        delete stream;
        return nullptr;
    }
    return stream;
}

// The result's real type follows `convex`, so the caller must cast it by the same flag the stream
// was cooked with.
void* CreateNxMeshFromStream(bool convex, MemoryStream& stream)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    // The stream may stand anywhere after a cook or an earlier load, so reading starts at its
    // beginning.
    stream.SetPosition(0);
    return convex ? static_cast<void*>(sdk->createConvexMesh(stream))
                  : static_cast<void*>(sdk->createTriangleMesh(stream));
}

// The cooked bytes live in a local stream and are gone on return; to keep them, use
// CookCollisionMeshToStream.
void* CreateNxMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags)
{
    MemoryStream stream(nullptr, 0);
    if (!CookCollisionMesh(mesh, convex, matrix, transformFlags, stream))
        return nullptr;
    return CreateNxMeshFromStream(convex, stream);
}
