/*
 * Counts a clip's curves and checks a loaded clip constant before it is sampled.
 * ValidateClipConstant goes from the streamed data to the dense samples, then uses the total curve
 * count to check the index table and the deltas. It stops at the first failure and reports only
 * that one.
 */
#include "Runtime/Kinetra/ClipConstant.h"

#include <cmath>
#include <cstdio>

namespace kinetra
{
// 0 is a valid curve number, so an unused slot has to be set to -1 explicitly.
ClipMuscleConstant::ClipMuscleConstant()
{
    for (int32_t& index : m_IndexArray)
        index = -1;
}

uint32_t GetStreamedCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.curveCount;
}

uint32_t GetDenseCurveCount(const Clip& clip)
{
    return clip.m_DenseClip.m_CurveCount;
}

uint32_t GetConstantCurveCount(const Clip& clip)
{
    return clip.m_ConstantClip.data.size();
}

uint32_t GetClipCurveCount(const Clip& clip)
{
    const uint64_t total =
        (uint64_t)GetStreamedCurveCount(clip) + GetDenseCurveCount(clip) + GetConstantCurveCount(clip);
    // UINT32_MAX is reserved for overflow, so a total of exactly that value is reported as
    // overflow too.
    return total > UINT32_MAX - 1 ? UINT32_MAX : (uint32_t)total;
}

namespace
{
// Returns false so that a check can set the reason and leave in one statement. Both numbers are
// passed as unsigned long long, so formats must use %llu; longer text is cut to the buffer.
bool Fail(std::string& reason, const char* format, uint64_t a = 0, uint64_t b = 0)
{
    char text[160];
    std::snprintf(text, sizeof(text), format, (unsigned long long)a, (unsigned long long)b);
    reason = text;
    return false;
}

bool ValidateStreamed(const StreamedClip& streamed, std::string& reason)
{
    const uint32_t words = streamed.data.size();
    const uint32_t* data = streamed.data.data();
    uint32_t position = 0;
    while (position < words)
    {
        if (words - position < 2)
            return Fail(reason, "streamed frame at word %llu is cut short", position);
        const uint32_t keys = data[position + 1];
        position += 2;
        // Dividing the remaining words avoids the overflow that keys * 5 could have. In 12 words
        // the header takes 2, the other 10 hold at most 2 keys, and a count of 3 fails.
        if (keys > (words - position) / 5)
            return Fail(reason, "streamed frame holds %llu keys, more than its data", keys);
        for (uint32_t k = 0; k < keys; ++k, position += 5)
            if (data[position] >= streamed.curveCount)
                return Fail(reason, "streamed key names curve %llu of %llu", data[position],
                            streamed.curveCount);
    }
    return true;
}
} // namespace

// A constant without a clip has 0 curves, so it passes only with every index at -1 and no deltas.
bool ValidateClipConstant(const ClipMuscleConstant& constant, std::string& reason)
{
    const Clip* clip = constant.m_Clip.Get();
    uint32_t curves = 0;
    if (clip != nullptr)
    {
        if (!ValidateStreamed(clip->m_StreamedClip, reason))
            return false;
        const DenseClip& dense = clip->m_DenseClip;
        // Must come before the cast below, which would turn -1 into 4294967295 frames.
        if (dense.m_FrameCount < 0)
            return Fail(reason, "dense frame count is negative");
        // Multiplied in 64 bits so that a wrapped product cannot match the array size by chance;
        // 30 frames of 4 curves need 120 samples.
        const uint64_t samples = (uint64_t)(uint32_t)dense.m_FrameCount * dense.m_CurveCount;
        if (samples != dense.m_SampleArray.size())
            return Fail(reason, "dense data holds %llu samples instead of %llu", dense.m_SampleArray.size(),
                        samples);
        // Without dense curves the rate does not matter, so it is not checked.
        if (dense.m_CurveCount != 0 && !std::isfinite(dense.m_SampleRate))
            return Fail(reason, "dense sample rate is not finite");
        curves = GetClipCurveCount(*clip);
        if (curves == UINT32_MAX)
            return Fail(reason, "curve counts overflow");
    }
    for (int32_t index : constant.m_IndexArray)
        if (index < -1 || (index >= 0 && (uint32_t)index >= curves))
            return Fail(reason, "built-in curve table names curve %llu of %llu", (uint64_t)(int64_t)index,
                        curves);
    const uint32_t deltas = constant.m_ValueArrayDelta.size();
    if (deltas != 0 && deltas != curves)
        return Fail(reason, "%llu start/stop values for %llu curves", deltas, curves);
    return true;
}
} // namespace kinetra
