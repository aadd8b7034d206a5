/*
 * Fills each audio block with a sine wave, advancing a stored phase by a fixed step per frame and
 * writing the same value to all channels.
 */
#include "Game/Sample/SampleToneFilter.h"

#include <cmath>

using Sample::SampleToneFilter;

NABRIX_DEFINE_CLASS(SampleToneFilter, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleToneFilter")
{
    using F = SampleToneFilter;
    b.Field<&F::frequency>("frequency");
    b.Field<&F::amplitude>("amplitude");
    b.Field<&F::phase>("phase");
    b.Method<&F::OnAudioFilterRead>("OnAudioFilterRead", nabrix::kMethodAttrPrivate);
}

void SampleToneFilter::OnAudioFilterRead(nabrix::ArrayOf<float>* data, int32_t channels)
{
    if (data == nullptr || channels <= 0)
        return;
    // The mixer runs at 44100 frames a second.
    const double step = double(frequency) / 44100.0;
    // Samples are interleaved: 2048 floats in 2 channels make 1024 frames.
    const int32_t frames = data->Length() / channels;
    for (int32_t frame = 0; frame < frames; ++frame)
    {
        const float value = amplitude * float(std::sin(2.0 * M_PI * phase));
        for (int32_t channel = 0; channel < channels; ++channel)
            (*data)[frame * channels + channel] = value;
        phase += step;
        // Keeps only the fraction, so precision does not fade as the tone runs on; 1.25 becomes
        // 0.25.
        phase -= std::floor(phase);
    }
}
