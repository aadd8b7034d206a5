// CPU cost of dynamic batching: 2,000 small meshes (25 vertices each with
// position, normal and uv) per frame, drawn through MeshRenderer::BatchDraw
// (the interim device submits nothing to the GPU, so this is the CPU side
// alone). With every mesh moved each frame the batch is written anew: the
// batching rules, every vertex transformed into the device's dynamic VBO,
// the indices rebased, and the batch's signature written and compared; with
// nothing moved, from the third frame on the device draws the copy it kept.
// "per_vertex" is the time of one batched vertex.
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/DynamicBatching.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "bench/StateKeepingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kMeshesPerFrame = 2000;
constexpr int kGrid = 4; // (4 + 1)^2 = 25 vertices, 32 triangles

Mesh* MakeGridMesh()
{
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    for (int y = 0; y <= kGrid; ++y)
        for (int x = 0; x <= kGrid; ++x)
        {
            positions.emplace_back(float(x), float(y), 0.0f);
            normals.emplace_back(0.0f, 0.0f, -1.0f);
            uvs.emplace_back(float(x) / kGrid, float(y) / kGrid);
        }
    std::vector<uint32_t> triangles;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
        {
            const uint32_t a = uint32_t(y * (kGrid + 1) + x);
            triangles.insert(triangles.end(), {a, a + 1, a + kGrid + 2, a, a + kGrid + 2, a + kGrid + 1});
        }
    mesh->SetVertices(positions.data(), int(positions.size()));
    mesh->SetNormals(normals.data(), int(normals.size()));
    mesh->SetUv(0, uvs.data(), int(uvs.size()));
    mesh->SetTriangles(triangles.data(), int(triangles.size()), 0, kMeshTopologyTriangles);
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    return mesh;
}

void RunBatchingFrames(benchmark::State& state, bool moving)
{
    SetCurrentThreadAsMainThread();
    Object::StaticInitialize();
    InitializeEngine();
    GfxDevice* device = MakeStateKeepingGfxDevice();
    SetGfxDevice(device);
    Mesh* mesh = MakeGridMesh();
    std::vector<BatchItem> items;
    for (int i = 0; i < kMeshesPerFrame; ++i)
    {
        Velmo::GameObject* go = Object::Produce<Velmo::GameObject>(kMemBaseObjectId);
        go->Reset();
        go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        go->Activate();
        Transform* t =
            static_cast<Transform*>(AddComponentUnchecked(*go, Transform::kClassID, nullptr, nullptr));
        t->SetLocalPosition(Vector3f(float(i % 50) * 5.0f, float(i / 50) * 5.0f, 10.0f));
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(mesh);
        BatchItem item;
        item.worldMatrix = renderer->GetTransformInfo().worldMatrix;
        item.renderer = renderer;
        item.subsetIndex = 0;
        item.transformType = 0;
        items.push_back(item);
    }
    VertexChannelBindings bindings;
    for (int c : {kVertexChannelVertex, kVertexChannelNormal, kVertexChannelTexCoord0})
        bindings.Bind(c, c);
    float nudge = 0.0f;
    for (auto _ : state)
    {
        if (moving)
        {
            // Each mesh a little elsewhere every frame, back and forth.
            nudge = nudge == 0.0f ? 0.001f : 0.0f;
            for (int i = 0; i < kMeshesPerFrame; ++i)
                items[size_t(i)].worldMatrix.Get(0, 3) = float(i % 50) * 5.0f + nudge;
        }
        MeshRenderer::BatchDraw(items.data(), int(items.size()), bindings);
        benchmark::DoNotOptimize(device->GetFrameStats().drawCalls);
        device->ResetFrameStats();
    }
    const double vertices = double(state.iterations()) * kMeshesPerFrame * (kGrid + 1) * (kGrid + 1);
    state.counters["per_vertex"] =
        benchmark::Counter(vertices, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per_mesh"] =
        benchmark::Counter(double(state.iterations()) * kMeshesPerFrame,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    CleanupEngine();
    SetGfxDevice(nullptr);
    delete device;
}
void BM_DynamicBatching2000Meshes(benchmark::State& state)
{
    RunBatchingFrames(state, false);
}

void BM_DynamicBatching2000MovingMeshes(benchmark::State& state)
{
    RunBatchingFrames(state, true);
}
BENCHMARK(BM_DynamicBatching2000Meshes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DynamicBatching2000MovingMeshes)->Unit(benchmark::kMillisecond);
} // namespace
