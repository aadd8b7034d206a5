// The internal calls of VelmoEngine.AudioSource and AudioListener.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
// Unwraps the script object for the calls below. The reference is meant for use within one call
// and should not be stored, since it does not keep the native source alive.
AudioSource& SourceOf(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<AudioSource>(self);
}

float AudioListener_CUSTOM_get_volume()
{
    AudioManager* manager = GetAudioManager();
    // Without an audio manager the listener reports full volume, 1.0, instead of raising.
    return manager != nullptr ? manager->GetVolume() : 1.0f;
}

float AudioSource_CUSTOM_get_volume(ScriptingObjectPtr self)
{
    return SourceOf(self).GetVolume();
}

void AudioSource_CUSTOM_set_volume(ScriptingObjectPtr self, float value)
{
    SourceOf(self).SetVolume(value);
}

ScriptingObjectPtr AudioSource_CUSTOM_get_clip(ScriptingObjectPtr self)
{
    // The source holds a reference to its clip, which is resolved to the native object here before
    // the managed wrapper is fetched or made.
    return GetOrCreateScriptingWrapper(SourceOf(self).GetAudioClip().Dereference());
}

void AudioSource_CUSTOM_set_clip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    // The clip goes through the Try form of unwrapping, so a null clip reaches the source as a
    // null pointer instead of raising.
    SourceOf(self).SetAudioClip(TryGetNativeObjectFromWrapper<AudioClip>(clip));
}

void AudioSource_CUSTOM_Play(ScriptingObjectPtr self, uint64_t delay)
{
    // Only a nonzero delay brings the deprecation warning; a plain Play() passes 0 and stays
    // silent.
    if (delay != 0)
    {
        // The Try form lets the warning be logged even when `self` cannot be unwrapped, with
        // instance ID 0 in place of the source's own. The exception for such an object then comes
        // from SourceOf below.
        AudioSource* source = TryGetNativeObjectFromWrapper<AudioSource>(self);
        WarningStringObject(
            "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
            source != nullptr ? source->GetInstanceID() : 0);
    }
    // The delay counts output samples at 44100 Hz: a start that far from now.
    SourceOf(self).Play(-double(delay) / 44100.0);
}

// Stops the source through the same unwrapping as Play; the argument of the native Stop is fixed
// here, so scripts cannot choose it.
void AudioSource_CUSTOM_Stop(ScriptingObjectPtr self)
{
    SourceOf(self).Stop(true);
}

bool AudioSource_CUSTOM_get_isPlaying(ScriptingObjectPtr self)
{
    return SourceOf(self).IsPlaying();
}

void AudioSource_CUSTOM_PlayOneShot(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale)
{
    // The source is unwrapped before the clip is looked at, so a bad `self` raises even when there
    // is nothing to play.
    AudioSource& source = SourceOf(self);
    // A null clip, or an object that is no AudioClip, makes the call do nothing: no sound, no
    // exception and no log message from here.
    if (AudioClip* native = TryGetNativeObjectFromWrapper<AudioClip>(clip))
        source.PlayOneShot(*native, volumeScale);
}

void AudioSource_CUSTOM_set_loop(ScriptingObjectPtr self, bool value)
{
    SourceOf(self).SetLoop(value);
}

void AudioSource_CUSTOM_set_playOnAwake(ScriptingObjectPtr self, bool value)
{
    SourceOf(self).SetPlayOnAwake(value);
}
} // namespace

// Each line ties the name of an internal call to the function above that serves it. A new function
// needs its own line here before scripts can reach it through this table.
VELMO_INTERNAL_CALL_REGISTRATION(AudioListener_get_volume, AudioListener_CUSTOM_get_volume)
VELMO_INTERNAL_CALL_REGISTRATION(AudioSource_get_volume, AudioSource_CUSTOM_get_volume)
VELMO_INTERNAL_CALL_REGISTRATION(AudioSource_set_volume, AudioSource_CUSTOM_set_volume)
VELMO_INTERNAL_CALL_REGISTRATION(AudioSource_get_clip, AudioSource_CUSTOM_get_clip)
VELMO_INTERNAL_CALL_REGISTRATION(AudioSource_set_clip, AudioSource_CUSTOM_set_clip)
VELMO_INTERNAL_CALL_REGISTRATION(AudioSource_Play, AudioSource_CUSTOM_Play)
VELMO_INTERNAL_CALL_REGISTRATION(AudioSource_Stop, AudioSource_CUSTOM_Stop)
VELMO_INTERNAL_CALL_REGISTRATION(AudioSource_get_isPlaying, AudioSource_CUSTOM_get_isPlaying)
VELMO_INTERNAL_CALL_REGISTRATION(AudioSource_PlayOneShot, AudioSource_CUSTOM_PlayOneShot)
VELMO_INTERNAL_CALL_REGISTRATION(AudioSource_set_loop, AudioSource_CUSTOM_set_loop)
VELMO_INTERNAL_CALL_REGISTRATION(AudioSource_set_playOnAwake, AudioSource_CUSTOM_set_playOnAwake)
