// The heightmap part of the terrain pass: a 1025 x 1025 terrain (6 levels)
// seen by a camera flying a fixed path, per frame the level-of-detail
// selection, the neighbour constraint and the render walk that fills the
// patches' buffers on the tests' recording device. Figures: CPU time per
// frame, and the patches drawn per frame as a counter.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
TerrainData* MakeBigTerrain()
{
    const int levels = 6, side = (16 << levels) + 1;
    std::vector<int16_t> samples(size_t(side) * side);
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
            samples[size_t(x) * side + z] = int16_t(12000 + 9000 * std::sin(x * 0.013) * std::cos(z * 0.011) +
                                                    1500 * std::sin(x * 0.17 + z * 0.05));
    TerrainData* data = Object::Produce<TerrainData>(kMemTerrain);
    data->Reset();
    data->GetHeightmap().SetSamples(levels, samples, Vector3f(1, 200, 1));
    return data;
}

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
            const float t = float(frame++ % 600) / 600.0f;
            const Vector3f camera(100 + 800 * t, 120, 300 + 400 * std::sin(t * 6.2831853f));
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
            device->calls.clear();
        }
        state.counters["patches/frame"] = benchmark::Counter(double(drawn) / double(frame ? frame : 1));
    }
    CleanupEngine();
    SetGfxDevice(nullptr);
    delete device;
}
BENCHMARK(BM_TerrainPassAlongAPath)->Unit(benchmark::kMicrosecond);
} // namespace
