#pragma once
// AudioSource: the component that emits sound at its game object. It owns
// at most one main channel (Play) and any number of one-shot channels
// (PlayOneShot) and two channel groups of its own, "Dry Group" and "Wet
// Group", hung under the manager's tree. Every setter stores its value and
// applies it at once to every channel the source owns; a channel that ended
// shows only as an invalid handle.
#include "Platform/FMOD/FMOD.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/PPtr.h"

#include <vector>

class AudioClip;

enum AudioRolloffMode
{
    kRolloffLogarithmic = 0,
    kRolloffLinear = 1,
    kRolloffCustom = 2,
};

class AudioSource : public AudioBehaviour
{
    VELMO_DECLARE_OBJECT(AudioSource, 82, AudioBehaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    AudioSource(MemoryLabel label, ObjectCreationMode mode);
    ~AudioSource() override;
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int operation) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- playback ----
    // delay 0: now; negative: that many seconds from now; positive: that
    // absolute time on the audio clock (pause time excluded).
    void Play(double delay = 0.0);
    void PlayOneShot(AudioClip& clip, float volumeScale = 1.0f);
    void Stop(bool stopOneShots);
    bool IsPlaying();
    void OnChannelEnded(FMOD::Channel* channel);
    void ApplyFilters();
    // The units of the filter components and script filters on the game
    // object, in component order (made when missing when asked).
    bool GetFilterDSPs(std::vector<FMOD::DSP*>& out, bool create);
    FMOD::DSP* GetPlayedDSP() const { return m_PlayedDSP; }
    void Cleanup();
    void PauseChannel();
    void PauseOneShots();
    void ResumeOneShots();
    void ShiftScheduledStart(uint64_t ticks);
    // Gain for the kit's roll-off at a distance.
    float EvaluateRolloff(float distance);

    // ---- settings ----
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    int GetPriority() const { return m_Priority; }
    void SetPriority(int priority);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    float GetPan() const { return m_Pan; }
    void SetPan(float pan);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetDopplerLevel(float level);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetMute() const { return m_Mute; }
    void SetMute(bool mute);
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    bool GetBypassEffects() const { return m_BypassEffects; }
    void SetBypassEffects(bool bypass);
    bool GetBypassListenerEffects() const { return m_BypassListenerEffects; }
    void SetBypassListenerEffects(bool bypass);
    bool GetBypassReverbZones() const { return m_BypassReverbZones; }
    void SetBypassReverbZones(bool bypass);
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    PPtr<AudioClip> GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(AudioClip* clip);
    AnimationCurve& GetRolloffCustomCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetPanLevelCustomCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCustomCurve() { return m_SpreadCustomCurve; }

    void UpdateParameters(FMOD::Channel* channel = nullptr);
    void SetupGroups();
    void ReleaseGroups();

    FMOD::Channel* GetMainChannel() const { return m_Channel; }
    size_t GetOneShotCount() const { return m_OneShots.size(); }
    FMOD::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    FMOD::ChannelGroup* GetWetGroup() const { return m_WetGroup; }
    bool HasScheduledStart() const { return m_HasScheduledStartDelay; }
    double GetPlayDelay() const { return m_PlayDelay; }
    void SetPlayDelay(double delay) { m_PlayDelay = delay; }
    void SetScheduledStartFlag(bool value) { m_HasScheduledStartDelay = value; }
    bool GetPausedFlag() const { return m_Pause; }

    AudioListNode m_PlayNode;
    AudioListNode m_ScheduleNode;

    struct OneShot
    {
        FMOD::Channel* channel;
        AudioClip* clip;
        float volumeScale;
        AudioSource* source;
    };

private:
    // The manager when this source may start a channel now (its groups set
    // up), else null after warning about a disabled source.
    AudioManager* PrepareToPlay();
    void DoUpdate();
    bool UpdateChannel3D(FMOD::Channel* channel);
    void ApplyToChannels(void (*apply)(AudioSource& source, FMOD::Channel* channel, const OneShot* oneShot));
    void ReleaseFilterDSPsAndLeave();
    void PlayFirstScriptFilter(AudioManager& manager, bool paused);
    void ForgetPlayedDSP();

    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_RolloffCustomCurve;
    float m_ConeInsideAngle;
    float m_ConeOutsideAngle;
    float m_ConeOutsideVolume;
    int m_Priority;
    float m_DopplerLevel;
    float m_MinDistance;
    float m_MaxDistance;
    float m_Pan;
    float m_Pitch;
    float m_Volume;
    int m_RolloffMode;
    bool m_Loop;
    bool m_Mute;
    bool m_BypassEffects;
    bool m_BypassListenerEffects;
    bool m_BypassReverbZones;
    std::vector<OneShot*> m_OneShots;
    PPtr<AudioClip> m_AudioClip;
    FMOD::Channel* m_Channel;
    double m_PlayDelay;
    FMOD::ChannelGroup* m_DryGroup;
    FMOD::ChannelGroup* m_WetGroup;
    bool m_PlayOnAwake;
    bool m_HasScheduledStartDelay;
    int m_VelocityUpdateMode;
    Vector3f m_LastPosition;
    bool m_Pause;
    // A script filter's unit played as the main channel.
    FMOD::DSP* m_PlayedDSP = nullptr;
};

// The source that owns a channel (through its user data), or null.
AudioSource* GetSourceFromChannel(FMOD::Channel* channel);
float AudioSourceRolloffCallback(FMOD::Channel* channel, float distance);
