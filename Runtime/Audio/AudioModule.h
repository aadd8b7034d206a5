#pragma once
// The audio module: how the rest of the engine reaches audio without
// knowing its classes. RegisterAudio (AudioRegistration.h) publishes one
// AudioModule as the engine's IAudio, fills the player's audio steps
// (PlayerServices.h) and names RegisterAudioRuntimeModule as the built-in
// audio module (RuntimeModules.h).
#include <string>

class AudioClip;
class WWW;

class IAudio
{
public:
    virtual ~IAudio() = default;
    virtual void SetPause(bool pause) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    // Every video texture: stopped (at quit), updated (each frame), paused
    // (when a level replaces the loaded ones).
    virtual void StopVideoTextures() = 0;
    virtual void UpdateVideoTextures() = 0;
    virtual void PauseVideoTextures() = 0;
    virtual AudioClip* CreateAudioClipFromDownload(WWW* download, bool is3D, bool streaming, bool compressed,
                                                   int soundType) = 0;
    virtual AudioClip* CreateAudioClipFromMovie(const std::string& moviePath, const void* audioBytes,
                                                size_t byteCount) = 0;
    virtual bool IsFormatSupportedByPlatform(const std::string& extension) = 0;
    virtual void AudioManagerAwakeFromLoad(int mode) = 0;
};

// The audio module's entry in the runtime module table; also fills the
// player's audio steps.
void RegisterAudioRuntimeModule();
