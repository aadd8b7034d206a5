/*
 * Connects the engine to the audio code by two routes that share one object without data: the
 * IAudio interface and the player's service slots. RegisterAudio sets up both. Pause, update and
 * awake calls pass through to the manager, while video texture calls go to static functions and
 * need no manager. The clip factories build, set up and return a clip, or give null.
 */
#include "Runtime/Audio/AudioModule.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioRegistration.h"
#include "Runtime/Audio/VideoTexture.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Core/RuntimeModules.h"
#include "Runtime/Player/PlayerServices.h"

namespace
{
class AudioModule : public IAudio
{
public:
    void SetPause(bool pause) override
    {
        // Looked up on each call and not kept, so a call with no manager does nothing. A pause
        // asked for then is dropped, not applied later.
        if (AudioManager* manager = GetAudioManager())
            manager->SetPause(pause);
    }
    void FixedUpdate() override
    {
        if (AudioManager* manager = GetAudioManager())
            manager->FixedUpdate();
    }
    void Update() override
    {
        if (AudioManager* manager = GetAudioManager())
            manager->Update();
    }
    void StopVideoTextures() override { BaseVideoTexture::StopAll(); }
    void UpdateVideoTextures() override { BaseVideoTexture::UpdateAll(); }
    void PauseVideoTextures() override { BaseVideoTexture::PauseAll(); }
    AudioClip* CreateAudioClipFromDownload(WWW* download, bool is3D, bool streaming, bool compressed,
                                           int soundType) override
    {
        AudioClip* clip = Object::Produce<AudioClip>(kMemAudio);
        if (clip == nullptr)
            return nullptr;
        clip->Reset();
        // Follows Reset, which could otherwise undo it, and precedes the init, so the choice is on
        // the clip when its data is set up.
        clip->Set3D(is3D);
        if (!clip->InitFromDownload(download, streaming, compressed, soundType))
        {
            // The half-made clip is deleted here, so a caller that gets null has no clip to free.
            Object::Delete(clip);
            return nullptr;
        }
        return clip;
    }
    AudioClip* CreateAudioClipFromMovie(const std::string& moviePath, const void* audioBytes,
                                        size_t byteCount) override
    {
        AudioClip* clip = Object::Produce<AudioClip>(kMemAudio);
        if (clip == nullptr)
            return nullptr;
        clip->Reset();
        // A path such as Movies/intro.ogv names the clip by its last part, without the folder.
        clip->SetName(GetLastPathComponent(moviePath).c_str());
        if (!clip->InitFromData(static_cast<const uint8_t*>(audioBytes), byteCount, false, false, 1, false,
                                14, 2))
        {
            Object::Delete(clip);
            return nullptr;
        }
        return clip;
    }
    bool IsFormatSupportedByPlatform(const std::string& extension) override
    {
        return IsSupportedAudioType(extension);
    }
    void AudioManagerAwakeFromLoad(int mode) override
    {
        if (AudioManager* manager = GetAudioManager())
            manager->AwakeAfterLoad(mode);
    }
};

// Must have static storage: SetIAudio is given its address, and the slot lambdas use it after
// RegisterAudio returns.
AudioModule g_AudioModule;

// The frame's audio steps are filled by RegisterAudio in every player start
// (modules register once a process, but a later start in the same process
// mixes and writes its sound as the first did), so that leaving audio out
// is named there.
} // namespace

void RegisterAudio(PlayerServices& services)
{
    SetBuiltinModuleRegistration(BuiltinModule::kAudio, &RegisterAudioRuntimeModule);
    SetIAudio(&g_AudioModule);
    InstallAudioCustomFilterHooks();
    // The slots call g_AudioModule directly, so setting another IAudio would not redirect them.
    FillSlot(services.updateAudio, [] { g_AudioModule.Update(); });
    FillSlot(services.updateAudioFixed, [] { g_AudioModule.FixedUpdate(); });
    FillSlot(services.setAudioPaused, [](bool paused) { g_AudioModule.SetPause(paused); });
    FillSlot(services.updateVideoTextures, [] { g_AudioModule.UpdateVideoTextures(); });
    FillSlot(services.stopVideoTextures, [] { g_AudioModule.StopVideoTextures(); });
    FillSlot(services.pauseVideoTextures, [] { g_AudioModule.PauseVideoTextures(); });
}

// Takes no PlayerServices, so slots can't be filled here.
void RegisterAudioRuntimeModule()
{
    // The classes come with the engine's class list.
    RegisterRuntimeModule({nullptr, nullptr});
}
