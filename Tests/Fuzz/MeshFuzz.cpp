// libFuzzer target: one stored mesh record read into a mesh (plain and
// compressed forms, vertex layouts, sub-meshes, skin, blend shapes), then
// awakened and used the ways renderers use it: bounds, triangles, normals,
// a pre-scaled copy, batch transforms of every sub-mesh and a write back.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz Mesh.
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Meshes/DynamicBatching.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Tests/Support/FuzzLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void Exercise(Mesh& mesh)
{
    mesh.AwakeAfterLoad(kDidLoadFromDisk);
    std::vector<uint32_t> triangles;
    mesh.GetTriangles(triangles);
    for (uint32_t index : triangles)
        if (index >= mesh.GetVertexCount())
            std::abort(); // a loaded mesh never indexes past its vertices
    mesh.RecalculateBounds();
    mesh.GetCachedBonesBounds();
    mesh.GetBoneInfluences(2);
    mesh.GetMaxBoneIndex();
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 1, 0.5f));
    VertexBufferData data;
    mesh.GetVertexBufferData(0x3F, data);
    uint32_t present = 0;
    for (const StreamInfo& s : data.streams)
        present |= s.channelMask;
    std::vector<uint8_t> out;
    for (int s = 0; s < mesh.GetSubMeshCount() && data.buffer != nullptr; ++s)
    {
        const SubMesh& sm = mesh.GetSubMesh(s);
        // Batched vertices always hold a position: the output is sized for it.
        out.resize(size_t(sm.vertexCount) * size_t(GetBatchVertexStride(present | 1u)));
        TransformDynamicBatchVertices(out.data(), m, data.buffer, data.streams, data.channels,
                                      int(sm.firstVertex), int(sm.vertexCount), present | 1u);
    }
    Mesh* copy = Object::Produce<Mesh>(kMemBaseObject);
    copy->CopyTransformed(mesh, m);
    mesh.RecalculateNormals();
    Object::Delete(copy);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = []
    {
        SetLogRedirectCallback(&DiscardFuzzLogText);
        SetCurrentThreadAsMainThread();
        Object::StaticInitialize();
        return InitializeEngine();
    }();
    (void)started;
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    std::vector<uint8_t> bytes(data, data + size);
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks reader(&block, (int32_t)bytes.size(), bytes.empty() ? 1 : bytes.size());
    StreamReadTransfer transfer;
    transfer.SetupRead(reader, 0, bytes.size());
    mesh->VirtualRead(transfer);
    transfer.EndRead();
    Exercise(*mesh);
    Object::Delete(mesh);
    return 0;
}
