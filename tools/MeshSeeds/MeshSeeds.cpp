// MeshSeeds <folder>: writes stored mesh records (the bytes a serialized file
// holds for one mesh) as the seed corpus of the mesh fuzz target: plain and
// compressed at every level, with every channel, several sub-mesh
// topologies, a skin with bind poses, and blend shapes:
//   build/tools/MeshSeeds/MeshSeeds Tests/Fuzz/corpus/Mesh
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// All three sub-meshes share the same eight vertices. The arguments add a skin and a blend shape,
// so one builder serves both the plain and the full records.
Mesh* MakeMesh(bool skinned, bool shapes)
{
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    mesh->SetName("seed");
    const int n = 8;
    std::vector<Vector3f> p, nrm;
    std::vector<Vector2f> uv;
    std::vector<Vector4f> t;
    std::vector<ColorRGBA32> c;
    for (int i = 0; i < n; ++i)
    {
        const float a = float(i) * 0.8f;
        p.emplace_back(std::cos(a), std::sin(a), float(i) * 0.1f);
        // These normals are not of unit length (0.8 to about 0.94), and the tangents' fourth
        // component alternates between -1 and 1 from vertex to vertex.
        nrm.emplace_back(0.0f, std::sin(a) * 0.5f, -0.8f);
        uv.emplace_back(float(i) / 7.0f, 0.5f);
        t.emplace_back(1.0f, 0.0f, 0.0f, i % 2 ? 1.0f : -1.0f);
        c.emplace_back(uint8_t(i * 30), 200, 10, 255);
    }
    mesh->SetVertices(p.data(), n);
    mesh->SetNormals(nrm.data(), n);
    mesh->SetUv(0, uv.data(), n);
    mesh->SetUv(1, uv.data(), n);
    mesh->SetTangents(t.data(), n);
    mesh->SetColors32(c.data(), n);
    mesh->SetSubMeshCount(3, true);
    // Every index must stay below n, which is 8. The strip runs on from the triangles' last vertex
    // and wraps to 0.
    const uint32_t tris[6] = {0, 1, 2, 2, 3, 4};
    const uint32_t strip[5] = {4, 5, 6, 7, 0};
    const uint32_t lines[4] = {0, 7, 1, 6};
    mesh->SetTriangles(tris, 6, 0, kMeshTopologyTriangles);
    mesh->SetTriangles(strip, 5, 1, kMeshTopologyTriangleStrip);
    mesh->SetTriangles(lines, 4, 2, kMeshTopologyLines);
    if (skinned)
    {
        Matrix4x4f pose;
        pose.SetTranslate(Vector3f(0, 1, 0));
        mesh->GetBindPoses().assign(3, pose);
        mesh->GetSkin().resize(n);
        // The weights add up to 1, and the indices cycle through the three bind poses: vertex 4
        // gets 1, 2, 0. The fourth influence has weight 0.
        for (int i = 0; i < n; ++i)
            mesh->GetSkin()[size_t(i)] = {{0.5f, 0.3f, 0.2f, 0.0f}, {i % 3, (i + 1) % 3, (i + 2) % 3, 0}};
    }
    if (shapes)
    {
        BlendShapeData& s = mesh->GetBlendShapes();
        s.vertices.push_back({Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 3});
        s.shapes.push_back({0, 1, false, false});
        // The channel stores the CRC32 of its own name beside the name, so both strings have to
        // change together.
        s.channels.push_back({"smile", ComputeNameCRC32("smile"), 0, 1});
        s.fullWeights.push_back(100.0f);
    }
    return mesh;
}

// Serializes the mesh into a memory cache, then reads the writer's blocks back into one contiguous
// buffer for the file. The size is asked for after CompleteWriting, when the transfer is finished.
// A failed write is reported and returned.
bool WriteRecord(const std::string& folder, const char* name, Mesh& mesh)
{
    BlockMemoryCacheWriter writer(kMemBaseObjectId);
    StreamWriteTransfer transfer;
    transfer.SetupWrite(writer);
    mesh.VirtualWrite(transfer);
    transfer.CompleteWriting();
    std::vector<uint8_t> bytes(writer.GetFileSize());
    MemoryCacherReadBlocks reader(writer.GetBlocks(), (int32_t)writer.GetFileSize(), writer.GetCacheSize());
    ReadFileCache(reader, bytes.data(), 0, bytes.size());
    if (!WriteBytesToFile(bytes.data(), bytes.size(), folder + "/" + name))
    {
        std::fprintf(stderr, "MeshSeeds: could not write %s/%s\n", folder.c_str(), name);
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: MeshSeeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    // The thread registration and the object system's set-up come before InitializeEngine, and the
    // first mesh is produced after all three.
    SetCurrentThreadAsMainThread();
    Object::StaticInitialize();
    if (!InitializeEngine())
        return 1;
    // Because of the short circuit, the first failed write skips the later ones, yet control still
    // reaches CleanupEngine and the exit status becomes 1.
    bool ok = true;
    Mesh* empty = Object::Produce<Mesh>(kMemBaseObject);
    ok = ok && WriteRecord(folder, "empty.mesh", *empty);
    Mesh* plain = MakeMesh(false, false);
    ok = ok && WriteRecord(folder, "plain.mesh", *plain);
    Mesh* skinned = MakeMesh(true, true);
    ok = ok && WriteRecord(folder, "skinned-shapes.mesh", *skinned);
    // The same mesh is written again at levels 1, 2 and 3. The level stays set on it, so the
    // uncompressed skinned record has to be written before this loop.
    for (int level = 1; level <= 3; ++level)
    {
        skinned->SetMeshCompression(uint8_t(level));
        const std::string name = "compressed-" + std::to_string(level) + ".mesh";
        ok = ok && WriteRecord(folder, name.c_str(), *skinned);
    }
    CleanupEngine();
    return ok ? 0 : 1;
}
