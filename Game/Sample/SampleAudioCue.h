#pragma once
// Sample.SampleAudioCue: the audio sample's cue sheet. When the level
// starts it cues the horn to sound a number of output samples later (the
// delayed form of Play) and says at what listener volume the sample plays;
// when the jingle, a streamed clip that does not loop, has ended, the
// `answer` source plays the same clip back, `jingleRepeats` times (or the
// jingle itself again, without an answer); at `hornStopFrame` the horn is
// stopped.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct AudioSource;
}

namespace Sample
{
struct SampleAudioCue : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleAudioCue);

    nabrix::Ref<VelmoEngine::AudioSource> horn;
    // Output samples at 44100 Hz between the start and the horn.
    int32_t hornDelaySamples;
    int32_t hornStopFrame;
    nabrix::Ref<VelmoEngine::AudioSource> jingle;
    nabrix::Ref<VelmoEngine::AudioSource> answer;
    int32_t jingleRepeats;
    // How often the jingle was played again so far.
    int32_t jinglePlays;

    void Start();
    void Update();
};
} // namespace Sample
