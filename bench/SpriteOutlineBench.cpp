// Outline generation as the content builder runs it on a sprite: a 256 x 256
// disc with a hole, traced, simplified and tessellated at several details.
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/SpriteMesh.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Builds one RGBA image whose alpha alone draws a ring, then times
// GenerateSpriteOutlineMeshFromPixels on it at details 0, 0.25 and 1. At size 256 the centre is
// 128 and the radii are 102 and 42, so a pixel is opaque when its squared distance is at least
// 1,764 and below 10,404.
std::vector<uint8_t> MakeRing(int size)
{
    std::vector<uint8_t> rgba(size_t(size * size) * 4, 0);
    int c = size / 2, outer = size * 2 / 5, inner = size / 6;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            int d = (x - c) * (x - c) + (y - c) * (y - c);
            if (d < outer * outer && d >= inner * inner)
                rgba[size_t(y * size + x) * 4 + 3] = 255;
        }
    return rgba;
}

void BM_SpriteOutlineMesh(benchmark::State& state)
{
    const int size = 256;
    std::vector<uint8_t> rgba = MakeRing(size);
    float detail = float(state.range(0)) / 100.0f;
    for (auto _ : state)
    {
        // Declared inside the loop so each iteration starts with empty outputs; their allocation
        // and release are therefore part of the time.
        std::vector<std::vector<Vector2f>> outlines;
        std::vector<SpriteVertex> vertices;
        std::vector<uint16_t> indices;
        GenerateSpriteOutlineMeshFromPixels(SpriteOutlinePixels{rgba.data(), size, size},
                                            Rectf(0, 0, size, size), Vector2f(0, 0), 0, 1, 0, 1, &outlines,
                                            100.0f, detail, &vertices, &indices, nullptr, nullptr);
        benchmark::DoNotOptimize(indices.data());
    }
}
BENCHMARK(BM_SpriteOutlineMesh)->Arg(0)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond);
} // namespace
