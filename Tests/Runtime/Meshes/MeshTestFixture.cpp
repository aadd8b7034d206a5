/*
 * Gives each mesh test a running engine with a recording device, and builds the meshes the tests
 * start from. Set-up and tear-down mirror each other, with the device alive throughout the
 * cleanup. The mesh builders share one way of producing an awakened empty mesh and then fill it
 * through the same setters that scripts use.
 */
#include "Tests/Runtime/Meshes/MeshTestFixture.h"

#include "Runtime/Core/MainThread.h"
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Tests/Support/EngineClassesForTesting.h"

void MeshTestFixture::SetUp()
{
    SetCurrentThreadAsMainThread();
    StartAllEngineClasses();
    m_Device = std::make_unique<ScopedMeshRecordingDevice>();
}

void MeshTestFixture::TearDown()
{
    // The device goes last, so objects, queued renderers and the scene are cleaned up while the
    // recording device is still the current one.
    CleanupEngine();
    Renderer::UpdateQueuedRenderers();
    GetRendererScene().Clear();
    m_Device.reset();
}

Mesh* MeshTestFixture::NewMesh()
{
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    // Awakened as if created from code, so the mesh is ready for use without a load.
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    return mesh;
}

Mesh* MeshTestFixture::NewQuad(float size)
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[4] = {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}};
    const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const ColorRGBA32 colors[4] = {
        {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(positions, 4);
    mesh->SetNormals(normals, 4);
    mesh->SetUv(0, uvs, 4);
    mesh->SetColors32(colors, 4);
    mesh->SetSubMeshCount(1, true);
    mesh->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
    return mesh;
}

// Needs n of at least 1, as n = 0 would divide zero by zero. The setters refuse more than 65000
// vertices, so n may be at most 253 (254 * 254 = 64516). Positions are set whatever the mask says;
// only normals, uv0 and uv1 are looked up in it, and both uv sets get the same values.
Mesh* MeshTestFixture::NewGrid(int n, uint32_t channels)
{
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
        {
            positions.emplace_back(float(x) / float(n), float(y) / float(n), 0.0f);
            normals.emplace_back(0.0f, 0.0f, -1.0f);
            uvs.emplace_back(float(x) / float(n), float(y) / float(n));
        }
    std::vector<uint32_t> triangles;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            // Corners of one cell, with n + 1 vertices to a row. For n = 2 the first cell has a =
            // 0, b = 1, c = 4 and d = 3.
            const uint32_t a = uint32_t(y * (n + 1) + x), b = a + 1, c = a + uint32_t(n) + 2,
                           d = a + uint32_t(n) + 1;
            triangles.insert(triangles.end(), {a, b, c, a, c, d});
        }
    mesh->SetVertices(positions.data(), int(positions.size()));
    if (channels & (1u << kVertexChannelNormal))
        mesh->SetNormals(normals.data(), int(normals.size()));
    if (channels & (1u << kVertexChannelTexCoord0))
        mesh->SetUv(0, uvs.data(), int(uvs.size()));
    if (channels & (1u << kVertexChannelTexCoord1))
        mesh->SetUv(1, uvs.data(), int(uvs.size()));
    mesh->SetTriangles(triangles.data(), int(triangles.size()), 0, kMeshTopologyTriangles);
    return mesh;
}

// Returns the indices as stored, so quads and strips are not split into triangles. A sub-mesh
// without index data gives an empty list.
std::vector<uint32_t> SubMeshIndices(const Mesh& mesh, int submesh)
{
    const uint16_t* data = mesh.GetSubMeshIndexData(submesh);
    const SubMesh& sm = mesh.GetSubMesh(submesh);
    return data != nullptr ? std::vector<uint32_t>(data, data + sm.indexCount) : std::vector<uint32_t>();
}
