#pragma once
// AudioManager: the one owner of the audio kit's system for the whole run
// (manager slot 3). It builds the channel-group tree every sound plays
// under (master -> FX_IgnoreVol -> FX_UseVol, master -> NoFX_IgnoreVol ->
// NoFX_UseVol), keeps the lists of playing, paused and scheduled sources,
// listeners and reverb zones, drives them once per frame and per fixed
// step, and implements the global pause with scheduled starts that move
// with it.
//
// Main thread, except CreateSound, which clips loaded on the loading thread
// call there; the last-error text and code it may write are guarded.
#include "Platform/FMOD/FMOD.h"
#include "Runtime/Core/ScriptingTypes.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/GameManager.h"

#include <cstdint>
#include <mutex>
#include <string>

class AudioSource;
class AudioListener;
class ScriptCallbackBuffers;
namespace Velmo
{
class GameObject;
}
class WWW;

// A node of the manager's intrusive lists: {previous, next, owner}. A node
// is in at most one list at a time.
struct AudioListNode
{
    AudioListNode* prev = nullptr;
    AudioListNode* next = nullptr;
    void* owner = nullptr;

    explicit AudioListNode(void* o = nullptr) : owner(o) {}
    ~AudioListNode() { Unlink(); }
    AudioListNode(const AudioListNode&) = delete;
    AudioListNode& operator=(const AudioListNode&) = delete;
    bool IsLinked() const { return next != nullptr; }
    void Unlink()
    {
        if (next == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
};

// A list head; iteration is safe against unlinking the current node.
struct AudioList
{
    AudioListNode head;
    AudioList() { head.prev = head.next = &head; }
    ~AudioList()
    {
        while (head.next != &head)
            head.next->Unlink();
        head.prev = head.next = nullptr;
    }
    bool Empty() const { return head.next == &head; }
    void Append(AudioListNode& node)
    {
        node.Unlink();
        node.prev = head.prev;
        node.next = &head;
        head.prev->next = &node;
        head.prev = &node;
    }
    AudioListNode* Last() { return Empty() ? nullptr : head.prev; }
    template <class T, class F> void ForEach(F&& function)
    {
        for (AudioListNode* node = head.next; node != &head;)
        {
            AudioListNode* next = node->next;
            function(*static_cast<T*>(node->owner));
            node = next;
        }
    }
};

// Where the mix goes; set by the player before the manager starts audio.
struct AudioOutputRequest
{
    // FMOD_OUTPUTTYPE_AUTODETECT: nothing, mixed on the kit's thread.
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    // The WAV writers' file.
    std::string wavPath;
    // Manual-clock outputs: frames mixed per frame update; 0 follows the
    // time manager's real time.
    unsigned int framesPerUpdate = 0;
};
void SetAudioOutputRequest(const AudioOutputRequest& request);
const AudioOutputRequest& GetAudioOutputRequest();

class AudioManager : public GlobalGameManager
{
    VELMO_DECLARE_OBJECT(AudioManager, 11, GlobalGameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    AudioManager(MemoryLabel label, ObjectCreationMode mode);
    ~AudioManager() override;

    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;

    bool InitFMOD();
    bool InitOutput();
    void CloseFMOD();
    void ReloadFMOD();
    // True for success; else the kit's text becomes the last error and
    // message followed by it is logged as an error.
    bool CheckFMODResult(FMOD_RESULT result, const char* message);

    void Update();
    void FixedUpdate();
    void SetPause(bool pause);
    bool GetPause() const { return m_IsPaused; }

    void AddListener(AudioListNode& node);
    void RemoveListener(AudioListNode& node) { node.Unlink(); }
    AudioListener* GetActiveListener();
    void AddReverbZone(AudioListNode& node) { m_ReverbZones.Append(node); }
    void RemoveReverbZone(AudioListNode& node) { node.Unlink(); }

    void FileSource(AudioSource& source, bool paused);
    void ScheduleSource(AudioSource& source, double delay);
    void RemoveSource(AudioSource& source);

    // Never logs: a failure leaves the last error and gives null.
    FMOD::Sound* CreateSound(const char* nameOrData, FMOD_CREATESOUNDEXINFO& exinfo, FMOD_MODE mode,
                             bool allowHardware, FMOD_RESULT* resultOut = nullptr);
    FMOD::Sound* CreateSoundFromWWW(WWW* download, bool is3D, int soundType, int format, int frequency,
                                    int channels, bool stream, bool compressed);
    FMOD::Channel* PlaySound(FMOD::Sound* sound, bool startPaused);

    void Set3DListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& up,
                                 const Vector3f& forward);
    static int GetVelocityUpdateMode(Velmo::GameObject& gameObject);

    float GetVolume() const { return m_AppliedVolume; }
    void SetVolume(float volume);
    float GetRolloffScale() const { return m_RolloffScale; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    void SetDisableAudio(bool disable) { m_DisableAudio = disable; }
    int GetDefaultSpeakerMode() const { return m_DefaultSpeakerMode; }
    void SetDefaultSpeakerMode(int mode) { m_DefaultSpeakerMode = mode; }

    FMOD::System* GetFMODSystem() const { return m_FMODSystem; }
    FMOD::ChannelGroup* GetChannelGroupFXIgnoreVolume() const { return m_ChannelGroupFXIgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroupFXUseVolume() const { return m_ChannelGroupFXUseVolume; }
    FMOD::ChannelGroup* GetChannelGroupNoFXIgnoreVolume() const { return m_ChannelGroupNoFXIgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroupNoFXUseVolume() const { return m_ChannelGroupNoFXUseVolume; }
    uint64_t GetDSPClock();
    int GetOutputRate();
    uint64_t GetPausedDSPTicks() const { return m_PausedDSPTicks; }

    // The float array a script's PCM reader fills. One caller holds it at a
    // time: taking it while another caller holds it, or with another length,
    // gives a new array; giving one back makes it the kept one. Any thread
    // attached to the scripting runtime.
    ScriptingArrayPtr TakePCMArray(int length);
    void ReturnPCMArray(ScriptingArrayPtr array);

    // The script filters' arrays: made on first use (main thread), deleted
    // when audio closes. The mixer reads them through the second call.
    ScriptCallbackBuffers* GetScriptCallbackBuffers();
    ScriptCallbackBuffers* GetExistingScriptCallbackBuffers() const { return m_ScriptCallbackBuffers; }

    // The last failed kit call, consistent across threads.
    std::string GetLastErrorString() const;
    int GetLastErrorCode() const;

private:
    // Pauses (or resumes) the groups the listener's volume is set on.
    void PauseListenerGroups(bool pause);
    void SetLastError(FMOD_RESULT result);
    void ProcessScheduledSources();
    void AdvanceManualOutput();

    float m_Volume;
    float m_AppliedVolume;
    float m_RolloffScale;
    bool m_IsPaused;
    AudioList m_PlayingSources;
    AudioList m_PausedSources;
    AudioList m_Listeners;
    AudioList m_ScheduledSources;
    float m_SpeedOfSound;
    float m_DopplerFactor;
    AudioList m_ReverbZones;
    FMOD::System* m_FMODSystem;
    FMOD::ChannelGroup* m_MasterGroup;
    FMOD::ChannelGroup* m_ChannelGroupFXIgnoreVolume;
    FMOD::ChannelGroup* m_ChannelGroupFXUseVolume;
    FMOD::ChannelGroup* m_ChannelGroupNoFXIgnoreVolume;
    FMOD::ChannelGroup* m_ChannelGroupNoFXUseVolume;
    int m_DefaultSpeakerMode;
    int m_InitializedSpeakerMode;
    unsigned int m_DriverCaps;
    int m_DriverSpeakerMode;
    int m_DSPBufferSize;
    mutable std::mutex m_ErrorLock;
    std::string m_LastErrorString;
    int m_LastErrorCode;
    uint64_t m_PausedDSPTicks;
    uint64_t m_PauseStartTicks;
    bool m_DisableAudio;
    // Manual-clock outputs: frames mixed so far.
    uint64_t m_ManualFramesMixed;
    std::mutex m_PCMArrayLock;
    ScriptingGCHandle m_PCMArrayHandle = 0;
    bool m_PCMArrayTaken = false;
    ScriptCallbackBuffers* m_ScriptCallbackBuffers = nullptr;
};

// The manager in slot 3, or null.
AudioManager* GetAudioManager();
