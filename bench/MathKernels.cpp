// The vector kernels, portable build against SSE build.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/VectorKernelSet.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
// Runs four kernels from a VectorKernelSet over fixed batches, once per benchmark argument. SetFor
// maps the argument to a table: 1 takes the SSE table if its pointer is not null, and otherwise
// the portable one is used, so without an SSE table both runs time portable code. The label
// carries the name of the table that really ran. Inputs and outputs are allocated before the timed
// loop and reused in each iteration.
const VectorKernelSet* SetFor(const benchmark::State& state)
{
    return state.range(0) == 1 && kSseVectorKernels ? kSseVectorKernels : &kPortableVectorKernels;
}

// The sixteen elements all differ, rising by 0.01 from the seed: seed 1 gives 1.00 to 1.15. They
// are plain numbers for the arithmetic, not a meaningful transform.
Matrix4x4f TestMatrix(float seed)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = seed + 0.01f * float(i);
    return m;
}

void MultiplyMatrices(benchmark::State& state)
{
    const VectorKernelSet* set = SetFor(state);
    state.SetLabel(set->name);
    const int count = 1024;
    std::vector<Matrix4x4f> a(count, TestMatrix(1)), b(count, TestMatrix(2)), out(count);
    for (auto _ : state)
    {
        set->multiplyMatrixArrays(a.data(), b.data(), out.data(), count);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void TransformVertexStreamPositionNormalUv(benchmark::State& state)
{
    const VectorKernelSet* set = SetFor(state);
    state.SetLabel(set->name);
    const int count = 4096, stride = 32; // position, normal, uv
    // The stride is in bytes and the vector holds floats, hence the division by 4: 4096 * 32 / 4 =
    // 32768 floats, eight per vertex.
    std::vector<float> in(count * stride / 4, 0.5f);
    std::vector<uint8_t> out(size_t(count) * 32);
    const Matrix4x4f m = TestMatrix(0.3f);
    const char* base = reinterpret_cast<const char*>(in.data());
    for (auto _ : state)
    {
        // The second pointer is one past the last vertex, and the uv starts 24 bytes in, after
        // three position and three normal floats.
        set->transformVertexStream[kVertexStreamPositionNormal * 6 + 2](
            base, base + count * stride, base + 24, m, out.data(), stride, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void SkinFourBonesWithTangents(benchmark::State& state)
{
    const VectorKernelSet* set = SetFor(state);
    state.SetLabel(set->name);
    const int count = 4096, bones = 32;
    std::vector<Matrix4x4f> boneMatrices(bones, TestMatrix(0.1f));
    std::vector<float> in(count * 10, 0.25f);
    std::vector<BoneInfluence> influences(count);
    // The modulo keeps each index inside the 32 matrices, and the offsets give every vertex four
    // different bones: vertex 30 uses 30, 3, 7 and 15. The weights add up to 1.
    for (int i = 0; i < count; ++i)
        influences[i] = BoneInfluence{{0.4f, 0.3f, 0.2f, 0.1f},
                                      {i % bones, (i + 5) % bones, (i + 9) % bones, (i + 17) % bones}};
    std::vector<float> out(in.size());
    for (auto _ : state)
    {
        set->skinVertices[8](boneMatrices.data(), in.data(), in.data() + in.size(), influences.data(),
                             out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void TransformSprites(benchmark::State& state)
{
    const VectorKernelSet* set = SetFor(state);
    state.SetLabel(set->name);
    const int count = 4096;
    // Each vertex is five floats on the way in and takes 24 bytes in the output buffer.
    std::vector<float> in(count * 5, 0.75f);
    std::vector<uint8_t> out(size_t(count) * 24);
    const Matrix4x4f m = TestMatrix(0.2f);
    for (auto _ : state)
    {
        set->transformSpriteVertices[0](in.data(), in.data() + in.size(), m, out.data(), 0xFFFFFFFFu);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
} // namespace

// Argument 0: the portable build; 1: the SSE build.
BENCHMARK(MultiplyMatrices)->Arg(0)->Arg(1);
BENCHMARK(TransformVertexStreamPositionNormalUv)->Arg(0)->Arg(1);
BENCHMARK(SkinFourBonesWithTangents)->Arg(0)->Arg(1);
BENCHMARK(TransformSprites)->Arg(0)->Arg(1);
