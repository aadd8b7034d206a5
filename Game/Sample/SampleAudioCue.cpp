/*
 * Start schedules the horn once, then Update polls the sources' playing state every frame instead
 * of waiting for callbacks. Its two checks are independent: one chains the jingle's repeats,
 * counted in jinglePlays, and the other cuts the horn.
 */
#include "Game/Sample/SampleAudioCue.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Time.h"

#include <cstdio>
#include <string>

using Sample::SampleAudioCue;

NABRIX_DEFINE_CLASS(SampleAudioCue, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleAudioCue")
{
    using C = SampleAudioCue;
    b.Field<&C::horn>("horn");
    b.Field<&C::hornDelaySamples>("hornDelaySamples");
    b.Field<&C::hornStopFrame>("hornStopFrame");
    b.Field<&C::jingle>("jingle");
    b.Field<&C::answer>("answer");
    b.Field<&C::jingleRepeats>("jingleRepeats");
    b.Field<&C::jinglePlays>("jinglePlays");
    b.Method<&C::Start>("Start", nabrix::kMethodAttrPrivate);
    b.Method<&C::Update>("Update", nabrix::kMethodAttrPrivate);
}

void SampleAudioCue::Start()
{
    char volume[32];
    std::snprintf(volume, sizeof volume, "%.2f", double(VelmoEngine::AudioListener::get_volume()));
    LogAtFrame(std::string("Audio cues start at listener volume ") + volume);
    if (VelmoEngine::Object::op_Implicit(horn))
    {
        // A negative delay becomes 0 before the cast; as uint64_t, -1 would be an enormous delay.
        horn->Play(uint64_t(hornDelaySamples > 0 ? hornDelaySamples : 0));
        LogAtFrame("Horn cued " + std::to_string(hornDelaySamples) + " samples ahead");
    }
}

void SampleAudioCue::Update()
{
    const int32_t frame = VelmoEngine::Time::get_frameCount();
    if (VelmoEngine::Object::op_Implicit(jingle) && jinglePlays < jingleRepeats && !jingle->get_isPlaying())
    {
        const bool answered = VelmoEngine::Object::op_Implicit(answer);
        // Both sources must be silent, so plays never overlap. With jingleRepeats 2 and an answer,
        // the answer plays after the jingle (count 1), again after itself (count 2), then the
        // count test ends it.
        if (!answered || !answer->get_isPlaying())
        {
            (answered ? answer : jingle)->Play();
            ++jinglePlays;
            LogAtFrame(answered ? "Jingle answered" : "Jingle played again");
        }
    }
    // The frame must match exactly, so a horn silent on that frame is not stopped later.
    if (VelmoEngine::Object::op_Implicit(horn) && frame == hornStopFrame && horn->get_isPlaying())
    {
        horn->Stop();
        LogAtFrame("Horn stopped");
    }
}
