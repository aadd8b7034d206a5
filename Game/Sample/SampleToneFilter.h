#pragma once
// Sample.SampleToneFilter: a sound made by a script. Its OnAudioFilterRead
// writes a sine of the given frequency and amplitude into every channel of
// the block the mixer hands it, so on a source without a clip it is the
// source's sound (the source plays its first script filter), and on a
// source with one it replaces that clip's sound. The phase carries over
// from block to block, so the tone runs on without a click.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sample
{
struct SampleToneFilter : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleToneFilter);

    float frequency;
    float amplitude;
    // Where in its cycle the tone is, 0 to 1 (the mixer's thread alone
    // touches it once the source plays).
    double phase;

    void OnAudioFilterRead(nabrix::ArrayOf<float>* data, int32_t channels);
};
} // namespace Sample
