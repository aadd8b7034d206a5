// The frame's skinning pass over 200 skinned renderers of 2,000 vertices
// each (4 bones per vertex, two active blend shapes), on the CPU: inline on
// the calling thread (argument 0) and on the job scheduler's workers
// (argument 1). Reported per skinned vertex; the worker run should be at
// least 0.6 x the cores used (up to 4) faster than the inline one.
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "bench/StateKeepingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// Times RunSkinningForFrame over a scene that is built before the timed loop and torn down after
// it. MakeMesh builds one mesh that the renderers share, while NewObject makes each renderer's
// object and its separate bone objects. BM_SkinningPass starts the engine on its first call and
// creates the job scheduler just for the worker run. At the end the scheduler goes first, then the
// objects, then the mesh.
constexpr int kRenderers = 200;
// Must stay even, as MakeMesh lays the vertices in pairs that share an x. At 2,000 the strip runs
// from 0 to 3.996, about one unit per bone.
constexpr int kVertices = 2000;
constexpr int kBones = 4;

Velmo::GameObject* NewObject(const char* name)
{
    Velmo::GameObject* go = Object::Produce<Velmo::GameObject>(kMemBaseObjectId);
    go->Reset();
    go->SetName(name);
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    go->Activate();
    AddComponentUnchecked(*go, Transform::kClassID, nullptr, nullptr);
    return go;
}

// A strip of 1,000 x 2 vertices along x, four bones along it, two blend
// shapes each moving every vertex.
Mesh* MakeMesh()
{
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    std::vector<Vector3f> positions, normals;
    std::vector<BoneInfluence> skin;
    for (int v = 0; v < kVertices; ++v)
    {
        const float x = float(v / 2) * 0.004f;
        positions.emplace_back(x, float(v % 2), 0.0f);
        normals.emplace_back(0.0f, 0.0f, -1.0f);
        // The cap keeps b + 1 a valid bone, and the modulo wraps the other two. At x = 3.996,
        // int(x) is 3, b becomes 2 and the bones are 2, 3, 0, 1, so no bone repeats. The weights
        // add up to 1.
        const int b = std::min(int(x), kBones - 2);
        skin.push_back({{0.4f, 0.3f, 0.2f, 0.1f}, {b, b + 1, (b + 2) % kBones, (b + 3) % kBones}});
    }
    mesh->GetSkin() = skin;
    for (int b = 0; b < kBones; ++b)
    {
        Matrix4x4f pose;
        // Undoes the rest position of bone b at x = b, so an unrotated bone there leaves its
        // vertices where they are.
        pose.SetTranslate(Vector3f(-float(b), 0, 0));
        mesh->GetBindPoses().push_back(pose);
    }
    BlendShapeData& shapes = mesh->GetBlendShapes();
    for (int c = 0; c < 2; ++c)
    {
        MeshBlendShapeChannel channel;
        channel.name.assign(1, char('a' + c));
        channel.nameHash = ComputeNameCRC32(channel.name.c_str());
        channel.frameIndex = c;
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        MeshBlendShape shape;
        // Taken before this shape's deltas are appended, so it is their start in the shared array:
        // 0, then 2,000.
        shape.firstVertex = uint32_t(shapes.vertices.size());
        shape.vertexCount = kVertices;
        shape.hasNormals = true;
        for (int v = 0; v < kVertices; ++v)
        {
            BlendShapeVertex delta;
            delta.vertex = Vector3f(0, 0.01f * float(c + 1), 0);
            delta.normal = Vector3f(0, 0, 0.01f);
            delta.index = uint32_t(v);
            shapes.vertices.push_back(delta);
        }
        shapes.shapes.push_back(shape);
        shapes.fullWeights.push_back(100);
    }
    mesh->SetVertices(positions.data(), kVertices);
    mesh->SetNormals(normals.data(), kVertices);
    std::vector<uint32_t> triangles;
    // Two triangles for each pair of neighbouring columns. The last i is 1,996, which gives 999
    // quads and 5,994 indices.
    for (uint32_t i = 0; i + 3 < uint32_t(kVertices); i += 2)
        triangles.insert(triangles.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
    mesh->SetTriangles(triangles.data(), int(triangles.size()), 0, kMeshTopologyTriangles);
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    return mesh;
}

void BM_SkinningPass(benchmark::State& state)
{
    // The engine starts once for all runs of the benchmark.
    static const bool started = []
    {
        SetCurrentThreadAsMainThread();
        Object::StaticInitialize();
        InitializeEngine();
        SetGfxDevice(MakeStateKeepingGfxDevice());
        return true;
    }();
    (void)started;
    const bool workers = state.range(0) != 0;
    if (workers)
        CreateJobScheduler();
    Mesh* mesh = MakeMesh();
    std::vector<Velmo::GameObject*> objects;
    for (int r = 0; r < kRenderers; ++r)
    {
        Velmo::GameObject* go = NewObject("skinned");
        objects.push_back(go);
        std::vector<PPtr<Transform>> bones;
        for (int b = 0; b < kBones; ++b)
        {
            Velmo::GameObject* boneObject = NewObject("bone");
            objects.push_back(boneObject);
            Transform* bone = boneObject->GetTransform();
            bone->SetLocalPosition(Vector3f(float(b), 0, 0));
            // A quaternion holds the half angle, so bone b turns by 0.1 x b radians about z: bone
            // 0 not at all, bone 3 by 0.3.
            bone->SetLocalRotation(Quaternionf(0, 0, std::sin(0.05f * float(b)), std::cos(0.05f * float(b))));
            bones.push_back(PPtr<Transform>(bone));
        }
        auto* renderer = static_cast<SkinnedMeshRenderer*>(
            AddComponent(*go, SkinnedMeshRenderer::kClassID, nullptr, nullptr));
        renderer->SetMesh(mesh);
        // The order must match the bind poses, as the mesh's influences name bones by index.
        renderer->SetBones(bones);
        renderer->SetQuality(4);
        renderer->WriteBlendShapeWeight(0, 50);
        renderer->WriteBlendShapeWeight(1, 80);
        // Called by hand, since this scene has no camera to find the renderer visible.
        renderer->HandleBecameVisible();
    }
    for (auto _ : state)
        RunSkinningForFrame(false, nullptr);
    // An inverted rate is time per vertex: a pass of 400,000 vertices in 4 ms reads as 10 ns. The
    // cast comes first so the product is formed in floating point.
    state.counters["per_vertex"] =
        benchmark::Counter(double(state.iterations()) * kRenderers * kVertices,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["workers"] = workers && GetJobScheduler() ? GetJobScheduler()->GetWorkerCount() : 0;
    if (workers)
        DestroyJobScheduler();
    // The next run skins only its own renderers.
    for (Velmo::GameObject* go : objects)
        DestroyGameObject(go);
    // Deleted last, because the renderers destroyed above were given this mesh.
    Object::Delete(mesh);
}
// Real time is used because the calling thread's CPU time would leave out the work done on the
// workers.
BENCHMARK(BM_SkinningPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
