// CPU cost of small dynamic draws: 10,000 quads per frame, each written into
// a chunk of the device's dynamic VBO, released and drawn (the interim
// device's draw submits nothing to the GPU, so this is the shared path:
// lending, writing, releasing and counting). "per_draw" is the time of one.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "bench/StateKeepingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
constexpr int kDrawsPerFrame = 10000;

void BM_SmallDynamicDraws(benchmark::State& state)
{
    GfxDevice* device = MakeStateKeepingGfxDevice();
    SetGfxDevice(device);
    DynamicVBO& vbo = device->GetDynamicVBO();
    const uint32_t channels =
        (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);
    const VertexChannelBindings bindings;
    struct Vertex
    {
        float position[3];
        uint32_t color;
        float uv[2];
    };
    for (auto _ : state)
    {
        for (int d = 0; d < kDrawsPerFrame; ++d)
        {
            void* vertices = nullptr;
            if (!vbo.GetChunk(channels, 4, 0, kDrawQuads, &vertices, nullptr))
                continue;
            Vertex* v = static_cast<Vertex*>(vertices);
            const float x = float(d % 100), y = float(d / 100);
            const Vertex quad[4] = {{{x, y, 0}, 0xFFFFFFFFu, {0, 0}},
                                    {{x, y + 1, 0}, 0xFFFFFFFFu, {0, 1}},
                                    {{x + 1, y + 1, 0}, 0xFFFFFFFFu, {1, 1}},
                                    {{x + 1, y, 0}, 0xFFFFFFFFu, {1, 0}}};
            std::memcpy(v, quad, sizeof(quad));
            vbo.ReleaseChunk(4, 0);
            vbo.DrawChunk(bindings);
        }
        benchmark::DoNotOptimize(device->GetFrameStats().drawCalls);
        device->ResetFrameStats();
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
    state.counters["per_draw"] =
        benchmark::Counter(double(state.iterations()) * kDrawsPerFrame,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    SetGfxDevice(nullptr);
    delete device;
}
BENCHMARK(BM_SmallDynamicDraws)->Unit(benchmark::kMillisecond);
} // namespace
