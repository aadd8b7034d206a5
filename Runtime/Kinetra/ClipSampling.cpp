/*
 * Turns a clip and a time into curve values by walking three sources in a fixed order: streamed
 * cubic segments, dense frames, then constants. Streamed curves go through ClipMemory, where a
 * seek reads forward and leaves the segment in force for each curve, so the whole-clip and
 * single-curve evaluators share and move the same read position. Dense and constant curves keep no
 * state between calls. A ClipMemory takes its counts from one clip at creation and has to be used
 * with that clip.
 */
#include "Runtime/Kinetra/ClipSampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kinetra
{
namespace
{
float WordToFloat(uint32_t word)
{
    float f;
    std::memcpy(&f, &word, sizeof(f));
    return f;
}

void Restart(ClipMemory& memory)
{
    // Negative infinity lies below every finite time, so the next seek runs forward from word 0.
    // m_FramesRead is not reset, so replayed frames are counted again.
    memory.m_CachedTime = -std::numeric_limits<float>::infinity();
    memory.m_Position = 0;
    if (memory.m_Cache != nullptr)
        std::memset(memory.m_Cache, 0, sizeof(float) * 5 * memory.m_StreamedCount);
}

void SeekStreamedClip(const StreamedClip& streamed, float x, ClipMemory& memory)
{
    if (x == memory.m_CachedTime)
        return;
    // Newer segments have overwritten older ones in the cache, so going back means replaying from
    // the first frame: with the cache at 2.0, a request for 1.5 clears it, while 2.5 carries on
    // from m_Position.
    if (x < memory.m_CachedTime)
        Restart(memory);
    const uint32_t* data = streamed.data.data();
    const uint32_t words = streamed.data.size();
    uint32_t position = memory.m_Position;
    // A frame needs its time and key count; a frame cut short ends the data.
    while (words >= 2 && position <= words - 2)
    {
        const float frameTime = WordToFloat(data[position]);
        // Written as a negation so that a frame time that is not a number also stops the loop.
        if (!(frameTime <= x))
            break;
        const uint32_t keys = data[position + 1];
        // Dividing the words left cannot overflow, as multiplying an arbitrary key count by 5
        // could. With 20 words and position 0, 18 / 5 gives 3, so a count of 4 ends the reading.
        if (keys > (words - position - 2) / 5)
            break;
        const uint32_t* key = data + position + 2;
        for (uint32_t k = 0; k < keys; ++k, key += 5)
        {
            const uint32_t curve = key[0];
            if (curve >= memory.m_StreamedCount)
                continue;
            float* entry = memory.m_Cache + 5 * curve;
            // Later frames overwrite earlier ones, so after the loop an entry holds its curve's
            // last key at or before x.
            entry[0] = frameTime;
            entry[1] = WordToFloat(key[1]);
            entry[2] = WordToFloat(key[2]);
            entry[3] = WordToFloat(key[3]);
            entry[4] = WordToFloat(key[4]);
        }
        position += 2 + 5 * keys;
        ++memory.m_FramesRead;
    }
    memory.m_Position = position;
    memory.m_CachedTime = x;
}

// Evaluates a*t^3 + b*t^2 + c*t + d with t counted from the key's own time. For the entry {1, 0,
// 2, 3, 4} and x = 3, t is 2 and the result 4 + 2 * (3 + 2 * 2) = 18. An entry still zeroed gives
// 0 at a finite time.
inline float StreamedValue(const float* entry, float x)
{
    const float t = x - entry[0];
    return entry[4] + t * (entry[3] + t * (t * entry[1] + entry[2]));
}

// The two frames around x and the fraction between them.
struct DenseFrames
{
    const float* s0;
    const float* s1;
    float u;
};

// Needs at least one frame, otherwise last is -1 and the pointers fall before the array. With
// begin time 0, rate 30 and 10 frames, x = 0.05 gives q = 1.5: frames 1 and 2 with u = 0.5.
DenseFrames LocateDense(const DenseClip& dense, float x)
{
    const float q = (x - dense.m_BeginTime) * dense.m_SampleRate;
    // Far outside the frames (or not a number), the clamp below decides.
    const float limited =
        std::isnan(q) ? 0.0f : std::fmax(-2.0f, std::fmin(q, (float)dense.m_FrameCount + 1.0f));
    const float whole = std::trunc(limited);
    // The limits above keep this cast in range; converting a float too large for int32_t is
    // undefined. Past the end both indices clamp to the last frame, so u has no effect there.
    const int32_t n = (int32_t)whole;
    const int32_t last = dense.m_FrameCount - 1;
    const int32_t f0 = std::min(last, std::max(n, 0));
    const int32_t f1 = std::min(last, std::max(n + 1, 0));
    const float* samples = dense.m_SampleArray.data();
    return {samples + (size_t)f0 * dense.m_CurveCount, samples + (size_t)f1 * dense.m_CurveCount,
            limited - whole};
}

float DenseValue(const DenseClip& dense, float x, uint32_t j)
{
    if (dense.m_FrameCount <= 0 || j >= dense.m_CurveCount)
        return 0.0f;
    const DenseFrames frames = LocateDense(dense, x);
    return frames.s0[j] + frames.u * (frames.s1[j] - frames.s0[j]);
}

// Sampling reads only what the arrays hold, even when a constant was not
// checked.
bool DenseFits(const DenseClip& dense)
{
    // The product is taken in 64 bits so that large counts cannot wrap to a small number and pass.
    return dense.m_FrameCount > 0 &&
           (uint64_t)dense.m_FrameCount * dense.m_CurveCount <= dense.m_SampleArray.size();
}
} // namespace

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator)
{
    ClipMemory* memory = allocator.Construct<ClipMemory>();
    if (memory == nullptr)
        return nullptr;
    const uint32_t streamed = GetStreamedCurveCount(clip);
    memory->m_StreamedCount = streamed;
    if (streamed != 0)
    {
        memory->m_Cache = allocator.ConstructArray<float>((size_t)streamed * 5);
        if (memory->m_Cache == nullptr)
        {
            allocator.Deallocate(memory);
            return nullptr;
        }
    }
    const uint64_t leading = (uint64_t)streamed + GetDenseCurveCount(clip);
    // Constants fill what the first two groups leave: a total of 10 with 2 streamed and 3 dense
    // leaves 5, cut to 4 if the clip holds only 4.
    memory->m_ConstantCount = totalCurveCount > leading ? (uint32_t)(totalCurveCount - leading) : 0;
    if (memory->m_ConstantCount > GetConstantCurveCount(clip))
        memory->m_ConstantCount = GetConstantCurveCount(clip);
    // Needed even for a new record, since m_CachedTime has no initializer of its own.
    Restart(*memory);
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    if (memory->m_Cache != nullptr)
        allocator.Deallocate(memory->m_Cache);
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipOutput(uint32_t totalCurveCount, memory::Allocator& allocator)
{
    ClipOutput* output = allocator.Construct<ClipOutput>();
    if (output == nullptr)
        return nullptr;
    if (totalCurveCount != 0)
    {
        output->m_Values = allocator.ConstructArray<float>(totalCurveCount);
        if (output->m_Values == nullptr)
        {
            allocator.Deallocate(output);
            return nullptr;
        }
    }
    output->m_Count = totalCurveCount;
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (output->m_Values != nullptr)
        allocator.Deallocate(output->m_Values);
    allocator.Deallocate(output);
}

void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output)
{
    float* out = output.m_Values;
    uint32_t room = output.m_Count;
    const uint32_t streamed = memory.m_StreamedCount;
    if (streamed != 0)
    {
        SeekStreamedClip(clip.m_StreamedClip, time, memory);
        const uint32_t n = streamed < room ? streamed : room;
        // Four curves at a time, the way a vector unit takes them; the
        // remainder one by one.
        uint32_t i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const float* e = memory.m_Cache + 5 * i;
            const float v0 = StreamedValue(e, time);
            const float v1 = StreamedValue(e + 5, time);
            const float v2 = StreamedValue(e + 10, time);
            const float v3 = StreamedValue(e + 15, time);
            out[i] = v0;
            out[i + 1] = v1;
            out[i + 2] = v2;
            out[i + 3] = v3;
        }
        for (; i < n; ++i)
            out[i] = StreamedValue(memory.m_Cache + 5 * i, time);
        out += n;
        room -= n;
    }
    const DenseClip& dense = clip.m_DenseClip;
    const uint32_t denseCount = dense.m_CurveCount < room ? dense.m_CurveCount : room;
    if (denseCount != 0)
    {
        if (DenseFits(dense))
        {
            // One lookup serves the whole row, as the frames and fraction depend on time alone.
            const DenseFrames frames = LocateDense(dense, time);
            for (uint32_t j = 0; j < denseCount; ++j)
                out[j] = frames.s0[j] + frames.u * (frames.s1[j] - frames.s0[j]);
        }
        else
            for (uint32_t j = 0; j < denseCount; ++j)
                out[j] = 0.0f;
        out += denseCount;
        room -= denseCount;
    }
    // Output slots beyond the last curve are not written and keep their earlier contents.
    const uint32_t constants = memory.m_ConstantCount < room ? memory.m_ConstantCount : room;
    if (constants != 0)
        std::memcpy(out, clip.m_ConstantClip.data.data(), constants * sizeof(float));
}

float EvaluateClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t k)
{
    if (k < memory.m_StreamedCount)
    {
        SeekStreamedClip(clip.m_StreamedClip, time, memory);
        return StreamedValue(memory.m_Cache + 5 * k, time);
    }
    // k becomes relative to each group in turn: with 3 streamed and 2 dense curves, k = 4 is dense
    // curve 1.
    k -= memory.m_StreamedCount;
    const DenseClip& dense = clip.m_DenseClip;
    if (k < dense.m_CurveCount)
        return DenseFits(dense) ? DenseValue(dense, time, k) : 0.0f;
    k -= dense.m_CurveCount;
    if (k < memory.m_ConstantCount)
        return clip.m_ConstantClip.data[k];
    return 0.0f;
}
} // namespace kinetra
