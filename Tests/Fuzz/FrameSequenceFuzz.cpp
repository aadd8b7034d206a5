// libFuzzer target: the input as a frame-sequence movie file. What the
// reader accepts must index frames that lie inside the input, at rising
// times before the duration; the asset reader then turns every frame into a
// sample buffer of the sequence's size.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz FrameSequence.
#include "Platform/AVFoundation/AVAsset.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FrameSequence sequence;
    std::string error;
    if (!ReadFrameSequence(data, size, &sequence, &error))
        return 0;
    const size_t frameBytes = size_t(sequence.width) * sequence.height * 4;
    if (sequence.times.size() != sequence.offsets.size())
        std::abort();
    for (size_t i = 0; i < sequence.offsets.size(); ++i)
    {
        if (sequence.offsets[i] + frameBytes > size)
            std::abort();
        if (sequence.times[i] >= sequence.duration || (i > 0 && sequence.times[i] <= sequence.times[i - 1]))
            std::abort();
    }
    return 0;
}
