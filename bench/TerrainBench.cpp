// The terrain pass: a 1025 x 1025 terrain (6 levels) seen by a camera
// flying a fixed path, per frame the level-of-detail selection, the
// neighbour constraint and the render walk that fills the patches' buffers
// on the tests' recording device; the same with 20,000 trees, whose
// renderer classifies them, keeps the batches of far leaves and fills the
// individual billboards each frame, and grass, whose patches near the camera
// are built as it comes and dropped as it leaves. Figures: CPU time per frame, patches and
// trees per frame as counters. Then the billboards alone: the same far
// trees drawn from their leaves' batches against the individual path that
// sorts and fills one quad per tree every frame, as time per tree.
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeBatchNode.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Builds the height field from sines alone, so every run measures the same ground.
TerrainData* MakeBigTerrain()
{
    // 16 << 6 is 1024 steps a side, and the closing edge adds one sample, which gives 1025.
    const int levels = 6, side = (16 << levels) + 1;
    std::vector<int16_t> samples(size_t(side) * side);
    // Samples are stored x first: (x, z) sits at x * 1025 + z. A long swell of up to 9000 and a
    // short ripple of up to 1500 around 12000 keep each height between 1500 and 22500, inside the
    // range of int16_t.
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
            samples[size_t(x) * side + z] = int16_t(12000 + 9000 * std::sin(x * 0.013) * std::cos(z * 0.011) +
                                                    1500 * std::sin(x * 0.17 + z * 0.05));
    TerrainData* data = Object::Produce<TerrainData>(kMemTerrain);
    data->Reset();
    data->GetHeightmap().SetSamples(levels, samples, Vector3f(1, 200, 1));
    return data;
}

// Setup and teardown lie outside the timed loop. The inner block destroys the renderer while the
// engine and the device still exist.
void BM_TerrainPassAlongAPath(benchmark::State& state)
{
    StartAllEngineClasses();
    RecordingGfxDevice* device = new RecordingGfxDevice();
    SetGfxDevice(device);
    {
        TerrainData* data = MakeBigTerrain();
        TerrainRenderer renderer(data->GetInstanceID(), Vector3f(0, 0, 0), -1);
        int frame = 0;
        int64_t drawn = 0;
        for (auto _ : state)
        {
            // The path repeats every 600 frames. Frame 0 puts the camera at x 100, z 300; frame
            // 150 gives t = 0.25, so x 300, z 700; frame 450 gives x 700, z -100; frame 600 is
            // back at the start.
            const float t = float(frame++ % 600) / 600.0f;
            const Vector3f camera(100 + 800 * t, 120, 300 + 400 * std::sin(t * 6.2831853f));
            // The order matters: the constraint corrects the levels chosen here, and the walk then
            // visits the corrected result.
            renderer.SelectLOD(camera, 60, 0.3f, 750, 0, 5, 300);
            renderer.EnforceNeighborConstraint();
            int patches = 0;
            renderer.WalkForRender(
                [&](QuadTreeNode& node)
                {
                    renderer.PrepareBuffer(node);
                    ++patches;
                });
            drawn += patches;
            // The device records its calls. Left in place they would pile up from frame to frame,
            // and their growing memory would weigh on later timings.
            device->calls.clear();
        }
        // The counter is shown as given, so the average is taken here; the fallback to 1 avoids a
        // division by zero if no frame ran.
        state.counters["patches/frame"] = benchmark::Counter(double(drawn) / double(frame ? frame : 1));
    }
    CleanupEngine();
    // The global pointer is cleared before the delete so that it never points at a freed device.
    SetGfxDevice(nullptr);
    delete device;
}
BENCHMARK(BM_TerrainPassAlongAPath)->Unit(benchmark::kMicrosecond);

// 20,000 trees of one prototype (a prefab of one mesh 8 high) over the
// terrain, in a fixed pseudo-random scatter.
void AddBenchTrees(TerrainData& data, int count)
{
    Velmo::GameObject* prefab = Object::Produce<Velmo::GameObject>(kMemBaseObjectId);
    prefab->Reset();
    prefab->SetName("Bench Tree");
    prefab->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    mesh->SetSubMeshCount(1, false);
    // Centre (0, 4, 0) with half sizes (1.5, 4, 1.5) spans y from 0 to 8. The mesh gets no
    // vertices here, so its size comes from these bounds alone.
    mesh->SetBounds(AABB(Vector3f(0, 4, 0), Vector3f(1.5f, 4, 1.5f)));
    static_cast<MeshFilter*>(AddComponentUnchecked(*prefab, MeshFilter::kClassID, nullptr, nullptr))
        ->SetSharedMesh(mesh);
    auto* renderer =
        static_cast<MeshRenderer*>(AddComponentUnchecked(*prefab, MeshRenderer::kClassID, nullptr, nullptr));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(
        0, Material::CreateWithShader(FindShaderByName("Nature/Tree Soft Occlusion"), 0)->GetInstanceID());
    TreePrototype prototype;
    prototype.prefab = PPtr<Velmo::GameObject>(prefab);
    data.GetTreeDatabase().GetPrototypes().push_back(prototype);
    uint32_t seed = 12345;
    // The seed wraps at 32 bits. Dropping the low 8, the least random ones in this kind of
    // generator, leaves 24 bits, which a float holds exactly, so the result lies from 0 up to but
    // not including 1.
    auto next = [&]() { return float((seed = seed * 1664525u + 1013904223u) >> 8) / float(1 << 24); };
    for (int i = 0; i < count; ++i)
    {
        TreeInstance tree;
        tree.position = TerrainVector3(next(), 0, next());
        // Gives a scale from 0.8 to just under 1.2, the same for width and height; a draw of 0.5
        // gives 1.0.
        tree.widthScale = tree.heightScale = 0.8f + 0.4f * next();
        tree.color.r = tree.color.g = tree.color.b = tree.color.a = 255;
        tree.lightmapColor = tree.color;
        data.GetTreeDatabase().GetInstances().push_back(tree);
    }
    // Prototypes and instances were pushed straight into the database's vectors, so the data
    // derived from them is brought up to date here, once both lists are complete. The heights
    // replace the 0 given to each tree above.
    data.GetTreeDatabase().RebuildPrototypes();
    data.GetTreeDatabase().UpdateInstanceHeights();
}

// Grass of one texture on every sample of 64 x 64 patches, 2 an 8 x 8 sample.
void AddBenchGrass(TerrainData& data)
{
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1);
    // The image is 8 * 8 * 4 = 256 bytes, and alpha gets 200 like the colours. The pixels are
    // written before the texture is awakened.
    std::fill(texture->GetImageDataForWriting(), texture->GetImageDataForWriting() + 8 * 8 * 4, uint8_t(200));
    texture->AwakeAfterLoad(0);
    DetailPrototype grass;
    grass.prototypeTexture = PPtr<Texture2D>(texture);
    DetailDatabase& details = data.GetDetailDatabase();
    details.GetPrototypes().push_back(grass);
    details.SetPatchCount(64);
    details.SetPatchSamples(8);
    // The number of patches must match the 64 a side set above: 4096 in all. Each has one layer,
    // prototype 0, with 8 * 8 = 64 counts of 2, so 128 objects a patch and 524,288 over the
    // terrain.
    for (int i = 0; i < 64 * 64; ++i)
    {
        DetailPatch patch;
        patch.layerIndices = {0};
        patch.numberOfObjects.assign(64, 2);
        details.GetPatches().push_back(patch);
    }
    details.SetDirty();
}

// Common setup for the tree benchmarks. Declare it before any renderer: locals are destroyed in
// reverse order, so the renderers go first, while the engine and device are still up.
struct TreeBenchWorld
{
    TreeBenchWorld()
    {
        StartAllEngineClasses();
        device = new RecordingGfxDevice();
        SetGfxDevice(device);
        // A global flag that outlives this object, so the destructor sets it back to false.
        gGraphicsCaps.hasRenderToTexture = true;
        data = MakeBigTerrain();
        AddBenchTrees(*data, 20000);
        AddBenchGrass(*data);
        // With a zero normal and distance 1, every point evaluates to 1 and lies on the positive
        // side of all six planes. No tree or patch is culled by view direction, only by distance.
        for (Plane& p : all)
            p = Plane(0, 0, 0, 1);
    }
    ~TreeBenchWorld()
    {
        CleanupEngine();
        gGraphicsCaps.hasRenderToTexture = false;
        SetGfxDevice(nullptr);
        delete device;
    }
    RecordingGfxDevice* device;
    TerrainData* data;
    Plane all[6];
};

void BM_TerrainPassWithTreesAlongAPath(benchmark::State& state)
{
    TreeBenchWorld world;
    {
        TerrainRenderer renderer(world.data->GetInstanceID(), Vector3f(0, 0, 0), -1);
        TreeRenderer trees(world.data->GetTreeDatabase(), Vector3f(0, 0, 0), -1);
        DetailRenderer grass(world.data->GetInstanceID(), -1, Vector3f(0, 0, 0));
        int frame = 0;
        int64_t meshTrees = 0, individual = 0, batches = 0, grassPatches = 0;
        for (auto _ : state)
        {
            // The same path as in the plain terrain pass, so the two timings can be compared and
            // the difference is the cost of trees and grass.
            const float t = float(frame++ % 600) / 600.0f;
            const Vector3f camera(100 + 800 * t, 120, 300 + 400 * std::sin(t * 6.2831853f));
            renderer.SelectLOD(camera, 60, 0.3f, 750, 0, 5, 300);
            renderer.EnforceNeighborConstraint();
            renderer.WalkForRender([&](QuadTreeNode& node) { renderer.PrepareBuffer(node); });
            trees.CullForCamera(camera, world.all, 50, 2000, 5);
            grass.UpdatePatches(camera, world.all, true, 80, 1);
            // Counting runs inside the timed loop, so this walk over the patches is a small part
            // of the frame time.
            for (const auto& entry : grass.GetPatches(2))
                grassPatches += entry.second.visible;
            meshTrees += int64_t(trees.GetMeshTrees().size());
            individual += int64_t(trees.GetIndividualBillboards().size());
            batches += int64_t(trees.GetVisibleBatches().size());
            world.device->calls.clear();
        }
        const double frames = double(frame ? frame : 1);
        state.counters["mesh trees/frame"] = benchmark::Counter(double(meshTrees) / frames);
        state.counters["single billboards/frame"] = benchmark::Counter(double(individual) / frames);
        state.counters["batches/frame"] = benchmark::Counter(double(batches) / frames);
        state.counters["grass patches/frame"] = benchmark::Counter(double(grassPatches) / frames);
    }
}
BENCHMARK(BM_TerrainPassWithTreesAlongAPath)->Unit(benchmark::kMicrosecond);

// Far trees from their leaves' batches: after the first frame a leaf's
// quads are only re-indexed when the camera changes zone around it.
void BM_FarTreesBatched(benchmark::State& state)
{
    TreeBenchWorld world;
    TreeRenderer trees(world.data->GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    int frame = 0;
    for (auto _ : state)
    {
        // The camera moves one unit a frame from x -3000 to -2801, then jumps back after 200
        // frames. Trees start at x 0, so all stay far away.
        const Vector3f camera(-3000.0f + float(frame++ % 200), 300, 512);
        trees.CullForCamera(camera, world.all, 50, 10000, 5);
    }
    state.counters["trees"] = benchmark::Counter(20000);
    // The rate is trees per second, and inverting it gives seconds per tree: 100 frames in 0.2 s
    // are 2,000,000 trees, or 100 ns each. The 20000 must match the count planted by
    // TreeBenchWorld.
    state.counters["per tree"] = benchmark::Counter(
        double(state.iterations()) * 20000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FarTreesBatched)->Unit(benchmark::kMicrosecond);

// The same trees one by one: sorted far to near and filled into per-frame
// billboard meshes every frame.
void BM_FarTreesIndividually(benchmark::State& state)
{
    TreeBenchWorld world;
    TreeDatabase& database = world.data->GetTreeDatabase();
    // Used only for its imposter's rectangles; CullForCamera is not called here, so no batch work
    // enters the timing.
    TreeRenderer trees(database, Vector3f(0, 0, 0), -1);
    std::vector<int32_t> list(20000);
    for (int i = 0; i < 20000; ++i)
        list[size_t(i)] = i;
    const Vector3f size = world.data->GetHeightmap().GetSize();
    std::vector<Mesh*> meshes;
    // Each mesh takes up to kMaxBillboardQuads trees, so a larger tree count may need more meshes
    // here to cover the whole list.
    for (int i = 0; i < 2; ++i)
        meshes.push_back(CreateTreeBillboardMesh("bench billboards"));
    int frame = 0;
    for (auto _ : state)
    {
        // Must stay the same as the camera in BM_FarTreesBatched, or the two times per tree no
        // longer compare like with like.
        const Vector3f camera(-3000.0f + float(frame++ % 200), 300, 512);
        std::vector<TreeInstance>& instances = database.GetInstances();
        for (int32_t i : list)
        {
            const Vector3f p = TreeWorldPosition(database, i, Vector3f(0, 0, 0), size);
            // Squared distance over the ground, height left out. The root is not needed because
            // squares sort in the same order: 3000 and 3100 units compare as 9,000,000 and
            // 9,610,000.
            instances[size_t(i)].m_TemporaryDistance =
                (p.x - camera.x) * (p.x - camera.x) + (p.z - camera.z) * (p.z - camera.z);
        }
        // Sorts the indexes and leaves the instances in place, so the distances must be written
        // first. Trees at equal distance keep their order from the frame before.
        std::stable_sort(
            list.begin(), list.end(),
            [&](int32_t a, int32_t b)
            { return instances[size_t(a)].m_TemporaryDistance > instances[size_t(b)].m_TemporaryDistance; });
        // Each mesh takes its own slice of the sorted list: mesh 0 starts at entry 0, mesh 1 at
        // entry kMaxBillboardQuads. The farthest trees therefore land in the first mesh.
        for (size_t m = 0; m < meshes.size(); ++m)
            FillTreeBillboardMesh(*meshes[m], database, list, m * kMaxBillboardQuads, kMaxBillboardQuads,
                                  trees.GetImposter()->GetRectangles(), Vector3f(0, 0, 0), size, true);
    }
    state.counters["per tree"] = benchmark::Counter(
        double(state.iterations()) * 20000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FarTreesIndividually)->Unit(benchmark::kMicrosecond);
} // namespace
