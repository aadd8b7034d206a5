#pragma once
// Sampling a Kinetra clip at a time into one float per curve (streamed,
// then dense, then constant), with a per-clip cache so that playing forward
// reads only the streamed frames passed since the last sample.
//
// Constants are checked when they are read (ValidateClipConstant); the
// sampler still guards what a damaged constant could make it do: it stops at
// the end of the streamed data, ignores keys naming curves beyond the cache,
// and a dense clip without frames yields zeros.
#include "Runtime/Kinetra/ClipConstant.h"

namespace kinetra
{
struct ClipMemory
{
    // Five floats per streamed curve: key time, a, b, c, d.
    float* m_Cache = nullptr;
    uint32_t m_StreamedCount = 0;
    float m_CachedTime;
    // Word offset of the next unread frame.
    uint32_t m_Position = 0;
    uint32_t m_ConstantCount = 0;
    // Frames read since creation (how much a seek cost).
    uint64_t m_FramesRead = 0;
};

struct ClipOutput
{
    float* m_Values = nullptr;
    uint32_t m_Count = 0;
};

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(uint32_t totalCurveCount, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);

// All curves at time into output (up to its count).
void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output);
// Curve k alone; 0 for a curve the clip does not have.
float EvaluateClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t k);
} // namespace kinetra
