/*
 * Owns the FMOD system and drives the rest of the audio code from the player's loop. InitFMOD
 * opens the output and builds four channel groups, CloseFMOD takes everything down in dependency
 * order, and ReloadFMOD does both and then restores clips, sources, listeners and reverb zones.
 * Sources move between a scheduled, a playing and a paused list, and Update starts the scheduled
 * ones before it updates listeners, sources and zones and lets FMOD mix. Pausing is tracked in DSP
 * clock ticks so that scheduled starts shift by the time spent paused. The last error and the kept
 * PCM array have locks of their own.
 */
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TransferFunctions.h"

using Velmo::GameObject;

#include <cmath>
#include <cstdlib>

namespace
{
AudioOutputRequest g_OutputRequest;

// Only the low 16 bits choose the label; a type that matches none of the cases, such as one with
// several of these bits set, falls under kMemFMOD.
MemoryLabel LabelForFMODType(unsigned int type)
{
    switch (type & 0xFFFF)
    {
    case 1:
    case 2:
        return kMemFMODStream;
    case 4:
        return kMemFMODSample;
    case 8:
        return kMemFMODExtraDSP;
    default:
        return kMemFMOD;
    }
}

void* FMODMemoryAlloc(unsigned int size, unsigned int type, const char*)
{
    return MallocWithLabel(size, 16, LabelForFMODType(type));
}
void* FMODMemoryRealloc(void* pointer, unsigned int size, unsigned int type, const char*)
{
    return ReallocWithLabel(pointer, size, 16, LabelForFMODType(type));
}
// The label is derived from the type again, so it matches the one used for the allocation as long
// as FMOD passes the same type.
void FMODMemoryFree(void* pointer, unsigned int type, const char*)
{
    FreeWithLabel(pointer, LabelForFMODType(type));
}

// FMOD calls this when the list of output devices changes. With no device left it changes nothing;
// otherwise it moves the output to driver 0, and a failure is both logged and returned.
FMOD_RESULT OnDeviceChanged(FMOD::System* system, FMOD_SYSTEM_CALLBACKTYPE type, void*, void*)
{
    if (type != FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        return FMOD_OK;
    int drivers = 0;
    FMOD_RESULT result = system->getNumDrivers(&drivers);
    if (result != FMOD_OK || drivers == 0)
        return result;
    result = system->setDriver(0);
    if (result != FMOD_OK)
        ErrorString(
            FormatString(
                "Default audio device was changed, but the audio system failed to initialize it (%s). This "
                "may be "
                "because the audio device that Velmo was started on and the device switched to have "
                "different "
                "sampling rates or speaker configurations. To get sound back you can either adjust the "
                "sampling "
                "rate on the new device (on Windows using the control panel, on Mac via the Audio MIDI Setup "
                "application), switch back to the old device or restart Velmo.",
                FMOD_ErrorString(result))
                .c_str());
    return result;
}
} // namespace

// Has to be called before InitFMOD for the output type and WAV path to take effect, since
// InitOutput reads them while opening the system.
void SetAudioOutputRequest(const AudioOutputRequest& request)
{
    g_OutputRequest = request;
}

const AudioOutputRequest& GetAudioOutputRequest()
{
    return g_OutputRequest;
}

AudioManager* GetAudioManager()
{
    return static_cast<AudioManager*>(GetManagerFromSlot(kAudioManagerSlot));
}

AudioManager::AudioManager(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Volume(1.0f), m_AppliedVolume(1.0f), m_RolloffScale(1.0f), m_IsPaused(false),
      m_SpeedOfSound(347.0f), m_DopplerFactor(1.0f), m_FMODSystem(nullptr), m_MasterGroup(nullptr),
      m_ChannelGroupFXIgnoreVolume(nullptr), m_ChannelGroupFXUseVolume(nullptr),
      m_ChannelGroupNoFXIgnoreVolume(nullptr), m_ChannelGroupNoFXUseVolume(nullptr), m_DefaultSpeakerMode(2),
      m_InitializedSpeakerMode(2), m_DriverCaps(0), m_DriverSpeakerMode(2), m_DSPBufferSize(0),
      m_LastErrorCode(0), m_PausedDSPTicks(0), m_PauseStartTicks(0), m_DisableAudio(false),
      m_ManualFramesMixed(0)
{
}

// CloseFMOD comes first because it still needs the system to release sounds and groups; the system
// object itself is released after that.
AudioManager::~AudioManager()
{
    CloseFMOD();
    if (m_FMODSystem != nullptr)
        m_FMODSystem->release();
    m_FMODSystem = nullptr;
    if (m_PCMArrayHandle != 0)
        ScriptingGCHandleFree(m_PCMArrayHandle);
}

// Lends out one kept array to avoid an allocation per read. If the kept array is out already or
// has another length, the caller gets a new one. Either kind goes back through ReturnPCMArray.
ScriptingArrayPtr AudioManager::TakePCMArray(int length)
{
    std::lock_guard<std::mutex> lock(m_PCMArrayLock);
    if (!m_PCMArrayTaken && m_PCMArrayHandle != 0)
    {
        auto kept = reinterpret_cast<ScriptingArrayPtr>(ScriptingGCHandleGetTarget(m_PCMArrayHandle));
        if (ScriptingArrayLength(kept) == length)
        {
            m_PCMArrayTaken = true;
            return kept;
        }
    }
    static ScriptingClassPtr single = ScriptingClassFromName("mscorlib.dll", "System", "Single");
    return ScriptingArrayNew(single, length);
}

// Accepts both the kept array, which is merely marked free, and one newly made by TakePCMArray.
// Keeping the newest lets the kept length follow what callers ask for: after a 4096 array is
// returned, the next request for 4096 allocates nothing.
void AudioManager::ReturnPCMArray(ScriptingArrayPtr array)
{
    if (array == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_PCMArrayLock);
    if (m_PCMArrayHandle != 0 &&
        ScriptingGCHandleGetTarget(m_PCMArrayHandle) == reinterpret_cast<ScriptingObjectPtr>(array))
    {
        m_PCMArrayTaken = false;
        return;
    }
    // A new array: it becomes the kept one unless the kept one is out.
    if (m_PCMArrayTaken)
        return;
    // The old handle is freed before it is overwritten, otherwise its array would stay alive for
    // good.
    if (m_PCMArrayHandle != 0)
        ScriptingGCHandleFree(m_PCMArrayHandle);
    m_PCMArrayHandle = ScriptingGCHandleNew(reinterpret_cast<ScriptingObjectPtr>(array));
}

void AudioManager::Reset()
{
    Super::Reset();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_SpeedOfSound = 347.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = 2;
    m_DSPBufferSize = 0;
    m_DisableAudio = false;
}

template <class TransferFunction> void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", 0x800);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    // These four settings are left out just when writing for the two listed target platforms.
    // Reading, or a transfer type without GetTargetPlatform, takes them all. The order of the
    // fields is part of the stored layout.
    bool leaveOut = false;
    if constexpr (TransferFunction::IsWriting() && requires { transfer.GetTargetPlatform(); })
        leaveOut = transfer.GetTargetPlatform() == 18 || transfer.GetTargetPlatform() == 20;
    if (!leaveOut)
    {
        transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
        transfer.Transfer(m_DopplerFactor, "Doppler Factor");
        transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
        transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    }
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(AudioManager)
VELMO_CLASS_PREREGISTRATION(AudioManager, AudioManager::PreRegister())

void AudioManager::SetLastError(FMOD_RESULT result)
{
    // Text and code change under one lock. The two getters lock separately, so a caller that reads
    // both may get them from different errors.
    std::lock_guard<std::mutex> guard(m_ErrorLock);
    m_LastErrorString = FMOD_ErrorString(result);
    m_LastErrorCode = result;
}

std::string AudioManager::GetLastErrorString() const
{
    // Returns a copy made under the lock, so the caller's text is not changed by a later error.
    std::lock_guard<std::mutex> guard(m_ErrorLock);
    return m_LastErrorString;
}

int AudioManager::GetLastErrorCode() const
{
    std::lock_guard<std::mutex> guard(m_ErrorLock);
    return m_LastErrorCode;
}

// Returns true on success, which lets InitFMOD chain its steps and stop at the first failure. The
// message is a prefix to which FMOD's own error text is added.
bool AudioManager::CheckFMODResult(FMOD_RESULT result, const char* message)
{
    if (result == FMOD_OK)
        return true;
    SetLastError(result);
    std::string text = std::string(message) + FMOD_ErrorString(result);
    LogMessage(text.c_str(), 0, "", __LINE__, kLogModeError, 0, 0);
    return false;
}

// Also runs on a system that CloseFMOD has closed but not released; then creation is skipped and
// the same object is opened again. False means that some step failed, and the steps before it are
// not undone.
bool AudioManager::InitFMOD()
{
    int level = 0;
    std::string levelText = GetCommandLineValue("fmoddebuglevel");
    if (!levelText.empty())
        level = atoi(levelText.c_str());
    FMOD::Debug_SetLevel(unsigned(level));

    if (m_FMODSystem == nullptr)
    {
        // FMOD takes its memory callbacks only before the first system is created, so this
        // precedes System_Create and is not repeated on a reload.
        FMOD::Memory_Initialize(nullptr, 0, FMODMemoryAlloc, FMODMemoryRealloc, FMODMemoryFree,
                                FMOD_MEMORY_ALL);
        if (!CheckFMODResult(FMOD::System_Create(&m_FMODSystem), "FMOD failed to initialize ... "))
            return false;
    }
    if (!InitOutput())
        return false;
    if (!CheckFMODResult(m_FMODSystem->setStreamBufferSize(64000, FMOD_TIMEUNIT_RAWBYTES),
                         "FMOD failed to initialize ... "))
        return false;
    if (!CheckFMODResult(m_FMODSystem->setCallback(OnDeviceChanged),
                         "FMOD failed to setup system callbacks ... "))
        return false;
    if (!CheckFMODResult(m_FMODSystem->set3DRolloffCallback(AudioSourceRolloffCallback),
                         "FMOD failed to setup channel callbacks ... "))
        return false;
    const char* groups = "FMOD failed to setup channel groups ... ";
    // Builds two branches under the master group: FX_IgnoreVol holding FX_UseVol, and
    // NoFX_IgnoreVol holding NoFX_UseVol. The volume is set on the inner groups, so sounds placed
    // directly in an outer one are not scaled by it. Listener filters sit on FX_IgnoreVol and so
    // process that whole branch, while the NoFX branch passes them by.
    if (!CheckFMODResult(m_FMODSystem->getMasterChannelGroup(&m_MasterGroup), groups) ||
        !CheckFMODResult(m_FMODSystem->createChannelGroup("FX_IgnoreVol", &m_ChannelGroupFXIgnoreVolume),
                         groups) ||
        !CheckFMODResult(m_FMODSystem->createChannelGroup("FX_UseVol", &m_ChannelGroupFXUseVolume), groups) ||
        !CheckFMODResult(m_FMODSystem->createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroupNoFXIgnoreVolume),
                         groups) ||
        !CheckFMODResult(m_FMODSystem->createChannelGroup("NoFX_UseVol", &m_ChannelGroupNoFXUseVolume),
                         groups) ||
        !CheckFMODResult(m_MasterGroup->addGroup(m_ChannelGroupFXIgnoreVolume), groups) ||
        !CheckFMODResult(m_ChannelGroupFXIgnoreVolume->addGroup(m_ChannelGroupFXUseVolume), groups) ||
        !CheckFMODResult(m_MasterGroup->addGroup(m_ChannelGroupNoFXIgnoreVolume), groups) ||
        !CheckFMODResult(m_ChannelGroupNoFXIgnoreVolume->addGroup(m_ChannelGroupNoFXUseVolume), groups))
        return false;
    // New groups start unpaused, so a reload during a pause has to put the paused state back.
    PauseListenerGroups(m_IsPaused);
    // Replaces the mode InitOutput may have lowered for the driver with the requested one.
    // AwakeAfterLoad compares the two, and a difference left by the driver would cause a reload on
    // each awake.
    m_InitializedSpeakerMode = m_DefaultSpeakerMode;
    return true;
}

void AudioManager::PauseListenerGroups(bool pause)
{
    // The channels pause one by one; the groups that carry the listener's
    // volume pause as well, so what rings on in them after its channel
    // ended (a reverb's tail) waits with the rest.
    for (FMOD::ChannelGroup* group : {m_ChannelGroupFXUseVolume, m_ChannelGroupNoFXUseVolume})
        if (group != nullptr)
            group->setPaused(pause);
}

// Output type, speaker mode and DSP buffer size have to be set before init, as FMOD refuses to
// change them on an open system.
bool AudioManager::InitOutput()
{
    // The devices are counted for the output asked for.
    FMOD_OUTPUTTYPE output = g_OutputRequest.output;
    if (output != FMOD_OUTPUTTYPE_AUTODETECT &&
        !CheckFMODResult(m_FMODSystem->setOutput(output), "FMOD failed to initialize output device ... "))
        return false;
    int drivers = 0;
    if (!CheckFMODResult(m_FMODSystem->getNumDrivers(&drivers), "FMOD failed to get number of drivers ... "))
        return false;
    // A machine without a device still gets a working system with silent output, so the rest of
    // the audio code runs as usual.
    if (drivers == 0)
    {
        WarningString("No audio output device: the player runs without sound");
        output = FMOD_OUTPUTTYPE_NOSOUND;
    }
    if (drivers == 0 &&
        !CheckFMODResult(m_FMODSystem->setOutput(output), "FMOD failed to initialize nosound device ... "))
        return false;
    int driver = 0;
    m_FMODSystem->getDriver(&driver);
    FMOD_SPEAKERMODE driverMode = FMOD_SPEAKERMODE_STEREO;
    if (!CheckFMODResult(m_FMODSystem->getDriverCaps(0, &m_DriverCaps, nullptr, &driverMode),
                         "FMOD failed to get driver capabilities ... "))
        return false;
    m_DriverSpeakerMode = driverMode;
    int mode = m_DefaultSpeakerMode;
    // The requested mode is lowered to what the driver reports: a request of 5 on a driver with 2
    // gives 2. Mode 7 is exempt and passed on as it is.
    if (m_DriverSpeakerMode < mode && mode != 7)
        mode = m_DriverSpeakerMode;
    m_InitializedSpeakerMode = mode;
    FMOD_RESULT result = m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE(mode));
    if (result != FMOD_OK)
    {
        ErrorString("FMOD could not set speaker mode to the one specified in the project settings. Falling "
                    "back to stereo.");
        result = m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO);
    }
    if (!CheckFMODResult(result, "FMOD failed to set speaker mode ... "))
        return false;
    unsigned int flags = HasCommandLineArgument("fmodprofiler") ? FMOD_INIT_ENABLE_PROFILE : FMOD_INIT_NORMAL;
    // The platform's output-driver record (session category, mixing flags)
    // has no effect on this kit, which takes the WAV writers' file path in
    // its place.
    if (m_DSPBufferSize != 0 && !CheckFMODResult(m_FMODSystem->setDSPBufferSize(unsigned(m_DSPBufferSize), 4),
                                                 "FMOD failed to set DSP Buffer size ... "))
        return false;
    void* driverData = nullptr;
    // FMOD gets a pointer into the global request's string, not a temporary, so the path outlives
    // this call. Other outputs receive null.
    if (output == FMOD_OUTPUTTYPE_WAVWRITER || output == FMOD_OUTPUTTYPE_WAVWRITER_NRT)
        driverData = const_cast<char*>(g_OutputRequest.wavPath.c_str());
    // The frames mixed on a manual clock are not counted again here: a
    // reload goes on with the same output (the WAV writer with its file),
    // so what the player's time already mixed stays mixed; counting from 0
    // would write the whole time before the reload a second time, as
    // silence.
    return CheckFMODResult(m_FMODSystem->init(100, flags, driverData), "FMOD failed to initialize ... ");
}

// Users go before what they use: sources give up their channels, then filter units and reverbs are
// released, then the groups, and last the clips' sounds, before the system closes. Sounds released
// earlier could still be playing on a channel.
void AudioManager::CloseFMOD()
{
    if (m_FMODSystem != nullptr)
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(AudioSource::kClassID, &objects);
        for (Object* object : objects)
            static_cast<AudioSource*>(object)->Cleanup();
        objects.clear();
        Object::FindObjectsOfType(AudioListener::kClassID, &objects);
        for (Object* object : objects)
            static_cast<AudioListener*>(object)->ReleaseFilters();
        objects.clear();
        Object::FindObjectsOfType(AudioReverbZone::kClassID, &objects);
        for (Object* object : objects)
            static_cast<AudioReverbZone*>(object)->ReleaseReverb();
        for (FMOD::ChannelGroup* group : {m_ChannelGroupFXIgnoreVolume, m_ChannelGroupNoFXIgnoreVolume,
                                          m_ChannelGroupFXUseVolume, m_ChannelGroupNoFXUseVolume})
            if (group != nullptr)
                group->release();
        m_ChannelGroupFXIgnoreVolume = m_ChannelGroupNoFXIgnoreVolume = m_ChannelGroupFXUseVolume =
            m_ChannelGroupNoFXUseVolume = nullptr;
        // A null master group tells AwakeAfterLoad that the system is not set up, even though
        // m_FMODSystem still points to the closed object.
        m_MasterGroup = nullptr;
        objects.clear();
        Object::FindObjectsOfType(AudioClip::kClassID, &objects);
        for (Object* object : objects)
            static_cast<AudioClip*>(object)->ReleaseSounds();
        m_FMODSystem->close();
    }
    // The mixer has stopped: nothing reads the script filters' arrays now.
    delete m_ScriptCallbackBuffers;
    m_ScriptCallbackBuffers = nullptr;
}

// Made on first use and kept until CloseFMOD, so the size follows a changed DSP buffer or speaker
// setup after a reload. The mixer's callback uses GetExistingScriptCallbackBuffers instead.
ScriptCallbackBuffers* AudioManager::GetScriptCallbackBuffers()
{
    if (m_ScriptCallbackBuffers == nullptr)
    {
        unsigned int length = 1024;
        int outputs = 2, inputs = 2;
        if (m_FMODSystem != nullptr)
        {
            m_FMODSystem->getDSPBufferSize(&length, nullptr);
            m_FMODSystem->getSoftwareFormat(nullptr, &outputs, &inputs);
        }
        // The second array holds one full mixer block at the larger channel count: 1024 frames
        // with 6 outputs and 2 inputs give 6144 floats. Without a system the defaults give 2048.
        m_ScriptCallbackBuffers = new ScriptCallbackBuffers(4096, int(length) * std::max(outputs, inputs));
    }
    return m_ScriptCallbackBuffers;
}

// The order follows the dependencies: clips get their sounds back before the sources awake and use
// them, and script filter units get their bypass state before listeners put them into the chain.
void AudioManager::ReloadFMOD()
{
    CloseFMOD();
    InitFMOD();
    std::vector<Object*> objects;
    Object::FindObjectsOfType(AudioClip::kClassID, &objects);
    for (Object* object : objects)
        static_cast<AudioClip*>(object)->Reload();
    objects.clear();
    Object::FindObjectsOfType(ScriptBehaviour::kClassID, &objects);
    for (Object* object : objects)
    {
        ScriptBehaviour& behaviour = *static_cast<ScriptBehaviour*>(object);
        if (FMOD::DSP* dsp = behaviour.GetAudioFilterDSP())
            dsp->setBypass(!behaviour.GetEnabled());
    }
    objects.clear();
    Object::FindObjectsOfType(AudioSource::kClassID, &objects);
    for (Object* object : objects)
        static_cast<AudioSource*>(object)->AwakeAfterLoad(0);
    m_Listeners.ForEach<AudioListener>([](AudioListener& listener) { listener.ApplyFilters(); });
    m_ReverbZones.ForEach<AudioReverbZone>([](AudioReverbZone& zone) { zone.Activate(); });
}

void AudioManager::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Either pointer being null means that setup never finished or was closed, so it is tried
    // again on this awake.
    if (m_FMODSystem == nullptr || m_MasterGroup == nullptr)
    {
        if (m_FMODSystem == nullptr || m_MasterGroup == nullptr)
        {
            InitFMOD();
            m_IsPaused = false;
        }
        if (m_FMODSystem == nullptr)
            return;
    }
    // The speaker mode cannot change on an open system, so a new setting costs a full reload.
    if (m_DefaultSpeakerMode != m_InitializedSpeakerMode)
    {
        ReloadFMOD();
        if (m_FMODSystem == nullptr)
            return;
    }
    // Volume and 3D settings are sent again because a system that was just opened, and its new
    // groups, start with FMOD's defaults.
    SetVolume(m_Volume);
    m_FMODSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

void AudioManager::SetVolume(float volume)
{
    m_Volume = volume;
    m_AppliedVolume = volume;
    if (m_ChannelGroupFXUseVolume != nullptr)
        m_ChannelGroupFXUseVolume->setVolume(volume);
    if (m_ChannelGroupNoFXUseVolume != nullptr)
        m_ChannelGroupNoFXUseVolume->setVolume(volume);
}

// FMOD delivers the 64-bit clock in two halves; hi = 1 and lo = 5 give 4294967301. Without a
// system the result is 0.
uint64_t AudioManager::GetDSPClock()
{
    unsigned int hi = 0, lo = 0;
    if (m_FMODSystem != nullptr)
        m_FMODSystem->getDSPClock(&hi, &lo);
    return uint64_t(hi) << 32 | lo;
}

int AudioManager::GetOutputRate()
{
    int rate = 44100;
    if (m_FMODSystem != nullptr)
        m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr);
    return rate;
}

// Starts the sources that were queued since the last call. The clock is read once, so sources with
// equal relative delays start on the same sample.
void AudioManager::ProcessScheduledSources()
{
    uint64_t clock = GetDSPClock();
    m_ScheduledSources.ForEach<AudioSource>(
        [&](AudioSource& source)
        {
            double delay = source.GetPlayDelay();
            FMOD::Channel* channel = source.GetMainChannel();
            if (delay != 0.0 && channel != nullptr)
            {
                int rate = GetOutputRate();
                // A positive delay is a point on a clock that leaves out paused stretches, so
                // those ticks are added: 2.0 at 44100 gives 88200 plus the paused ticks. A
                // negative one counts from now: -0.5 gives the clock plus 22050.
                uint64_t start =
                    delay > 0 ? uint64_t(delay * rate) + m_PausedDSPTicks : uint64_t(-delay * rate) + clock;
                channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, unsigned(start >> 32),
                                  unsigned(start & 0xFFFFFFFFu));
                source.SetScheduledStartFlag(true);
            }
            bool paused = source.GetPausedFlag() || m_IsPaused;
            // Unpausing has to follow setDelay, or the channel could begin before its start time
            // is known.
            if (channel != nullptr)
                channel->setPaused(paused);
            FileSource(source, paused);
            source.m_ScheduleNode.Unlink();
        });
}

// Scheduled sources go first so that they are on the playing list, and get their Update, in the
// same frame. The system's own update follows the components so that FMOD works with this frame's
// positions, and manually clocked output is mixed last.
void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    ProcessScheduledSources();
    m_Listeners.ForEach<AudioListener>([](AudioListener& listener) { listener.Update(); });
    m_PlayingSources.ForEach<AudioSource>([](AudioSource& source) { source.Update(); });
    m_ReverbZones.ForEach<AudioReverbZone>([](AudioReverbZone& zone) { zone.Update(); });
    m_FMODSystem->update();
    AdvanceManualOutput();
}

// The two NRT outputs do not run by themselves: they mix only as far as they are advanced here.
// For other outputs this returns at once.
void AudioManager::AdvanceManualOutput()
{
    FMOD_OUTPUTTYPE output = g_OutputRequest.output;
    if (output != FMOD_OUTPUTTYPE_NOSOUND_NRT && output != FMOD_OUTPUTTYPE_WAVWRITER_NRT)
        return;
    uint64_t frames = g_OutputRequest.framesPerUpdate;
    if (frames == 0)
    {
        // Follow the player's real time.
        TimeManager* time = GetTimeManager();
        if (time == nullptr)
            return;
        // Computes how many frames should exist by now and mixes the difference: at 1.0 s and
        // 48000 Hz with 47200 already mixed, 800 are due. Counting from the total keeps rounding
        // errors from adding up. A target that is not ahead gives 0 rather than an unsigned wrap.
        uint64_t target = uint64_t(std::llround(time->GetRealtimeSinceStartup() * GetOutputRate()));
        frames = target > m_ManualFramesMixed ? target - m_ManualFramesMixed : 0;
    }
    if (frames == 0)
        return;
    m_FMODSystem->advanceOutput(unsigned(frames), nullptr);
    // Fixed-size updates are counted too, so a later switch to real time goes on from the right
    // total.
    m_ManualFramesMixed += frames;
}

// Scheduled sources and reverb zones take no part here; listeners and sources get a fixed step for
// those that a Rigidbody moves.
void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    m_Listeners.ForEach<AudioListener>([](AudioListener& listener) { listener.FixedUpdate(); });
    m_PlayingSources.ForEach<AudioSource>([](AudioSource& source) { source.FixedUpdate(); });
}

// A call that does not change the state returns early; a second pause would otherwise overwrite
// m_PauseStartTicks and lose the ticks paused so far.
void AudioManager::SetPause(bool pause)
{
    if (pause == m_IsPaused)
        return;
    // Set before anything is resumed, because PlaySound and ProcessScheduledSources read this flag
    // to decide whether a channel stays paused.
    m_IsPaused = pause;
    PauseListenerGroups(pause);
    uint64_t clock = GetDSPClock();
    if (pause)
    {
        m_PauseStartTicks = clock;
        m_PlayingSources.ForEach<AudioSource>(
            [&](AudioSource& source)
            {
                // A source whose main channel is playing moves to the paused list. One that just
                // has one-shots running stays on the playing list, which is why resuming walks
                // that list as well.
                if (source.IsPlaying())
                {
                    source.PauseChannel();
                    FileSource(source, true);
                }
                source.PauseOneShots();
            });
    }
    else
    {
        // Pausing at tick 100000 and resuming at 144100 gives 44100. The total corrects sources
        // scheduled later, and the same amount moves the start of those that were already
        // scheduled.
        uint64_t pausedTicks = clock - m_PauseStartTicks;
        m_PausedDSPTicks += pausedTicks;
        m_PausedSources.ForEach<AudioSource>(
            [&](AudioSource& source)
            {
                source.Play(0.0);
                source.ShiftScheduledStart(pausedTicks);
            });
        m_PlayingSources.ForEach<AudioSource>([](AudioSource& source) { source.ResumeOneShots(); });
    }
}

void AudioManager::AddListener(AudioListNode& node)
{
    m_Listeners.Append(node);
}

// The listener enabled last wins; null when none is enabled.
AudioListener* AudioManager::GetActiveListener()
{
    AudioListNode* last = m_Listeners.Last();
    return last != nullptr ? static_cast<AudioListener*>(last->owner) : nullptr;
}

// A source has a single play node for both lists, so filing it under one is meant to take the
// place of its entry in the other.
void AudioManager::FileSource(AudioSource& source, bool paused)
{
    (paused ? m_PausedSources : m_PlayingSources).Append(source.m_PlayNode);
}

// Only queues the source; its channel is released from pause by the next ProcessScheduledSources.
// The delay's sign selects the absolute or the relative meaning there.
void AudioManager::ScheduleSource(AudioSource& source, double delay)
{
    source.SetPlayDelay(delay);
    m_ScheduledSources.Append(source.m_ScheduleNode);
}

// Both nodes are unlinked, since a source can be queued for a start and filed as playing or paused
// at once.
void AudioManager::RemoveSource(AudioSource& source)
{
    source.m_PlayNode.Unlink();
    source.m_ScheduleNode.Unlink();
}

namespace
{
// Converts a zero-terminated UTF-8 path into the 16-bit units FMOD expects with FMOD_UNICODE. The
// input must not be null.
std::vector<uint16_t> Utf8PathToUtf16(const char* text)
{
    std::vector<uint16_t> out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0)
    {
        uint32_t c = *p++;
        // The lead byte tells how many bytes follow, and the mask strips its length bits. E2 82 AC
        // has 2 more bytes: E2 leaves 2, then 0x82, then 0x20AC.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra > 0)
            c &= 0x3Fu >> extra;
        // Stops early at a byte that is not a continuation, which includes the terminating zero,
        // so a cut-off sequence does not read past the end of the text.
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i)
            c = c << 6 | (*p++ & 0x3F);
        // Code points beyond 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
        // which gives D83D and DE00.
        if (c >= 0x10000)
        {
            c -= 0x10000;
            out.push_back(uint16_t(0xD800 + (c >> 10)));
            out.push_back(uint16_t(0xDC00 + (c & 0x3FF)));
        }
        else
            out.push_back(uint16_t(c));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}
} // namespace

// Returns null on failure, with the reason in resultOut and the last error. The caller's exinfo is
// modified, so its sound type may differ afterwards.
FMOD::Sound* AudioManager::CreateSound(const char* nameOrData, FMOD_CREATESOUNDEXINFO& exinfo, FMOD_MODE mode,
                                       bool allowHardware, FMOD_RESULT* resultOut)
{
    // Set first so that a caller also gets an error code when there is no system.
    if (resultOut != nullptr)
        *resultOut = FMOD_ERR_INITIALIZATION;
    if (m_FMODSystem == nullptr)
        return nullptr;
    std::vector<uint16_t> wide;
    // With none of these mode bits set, nameOrData is taken as a path and converted. The vector is
    // declared outside the block because both createSound calls below still read from it.
    if ((mode & 0x11000C00u) == 0)
    {
        wide = Utf8PathToUtf16(nameOrData);
        nameOrData = reinterpret_cast<const char*>(wide.data());
        mode |= FMOD_UNICODE;
    }
    if (mode & FMOD_CREATESTREAM)
    {
        // An MPEG stream is first offered as AUDIOQUEUE; if FMOD rejects the format, the second
        // attempt below goes back to MPEG.
        if (exinfo.suggestedsoundtype == FMOD_SOUND_TYPE_MPEG)
            exinfo.suggestedsoundtype = FMOD_SOUND_TYPE_AUDIOQUEUE;
        exinfo.audioqueuepolicy = allowHardware ? 0 : 1;
    }
    FMOD::Sound* sound = nullptr;
    FMOD_RESULT result = m_FMODSystem->createSound(nameOrData, mode, &exinfo, &sound);
    if (result == FMOD_ERR_FORMAT)
    {
        exinfo.suggestedsoundtype = FMOD_SOUND_TYPE_MPEG;
        result = m_FMODSystem->createSound(nameOrData, mode, &exinfo, &sound);
    }
    if (resultOut != nullptr)
        *resultOut = result;
    if (result != FMOD_OK)
    {
        SetLastError(result);
        return nullptr;
    }
    // Looping is turned off on the sound itself, whatever loop flag the caller's mode carried.
    sound->setMode(FMOD_LOOP_OFF);
    return sound;
}

// Opens a sound whose bytes come from a download through file callbacks instead of from a path. A
// failure is kept as the last error and gives null.
FMOD::Sound* AudioManager::CreateSoundFromWWW(WWW* download, bool is3D, int soundType, int format,
                                              int frequency, int channels, bool stream, bool compressed)
{
    if (m_FMODSystem == nullptr)
        return nullptr;
    FMOD_CREATESOUNDEXINFO exinfo{};
    exinfo.cbsize = sizeof(exinfo);
    exinfo.decodebuffersize = 16384;
    exinfo.suggestedsoundtype = FMOD_SOUND_TYPE(soundType);
    exinfo.defaultfrequency = frequency;
    exinfo.format = FMOD_SOUND_FORMAT(format);
    exinfo.numchannels = channels;
    exinfo.useropen = DownloadFileOpen;
    exinfo.userclose = DownloadFileClose;
    exinfo.userread = DownloadFileRead;
    exinfo.userseek = DownloadFileSeek;
    // The callbacks work on this download, so it has to outlive a streamed sound, which goes on
    // reading while it plays.
    exinfo.userdata = download;
    FMOD_MODE mode = FMOD_SOFTWARE | (is3D ? FMOD_3D : FMOD_2D) | FMOD_3D_CUSTOMROLLOFF | FMOD_LOOP_NORMAL;
    mode |= soundType == FMOD_SOUND_TYPE_MPEG ? FMOD_MPEGSEARCH : FMOD_IGNORETAGS;
    if (soundType == FMOD_SOUND_TYPE_RAW)
        mode |= FMOD_OPENRAW;
    if (stream)
        mode |= FMOD_CREATESTREAM;
    else
    {
        mode |= compressed ? FMOD_CREATECOMPRESSEDSAMPLE : FMOD_CREATESAMPLE;
        if (soundType == FMOD_SOUND_TYPE_MPEG)
            mode |= FMOD_ACCURATETIME;
    }
    FMOD::Sound* sound = nullptr;
    // The download takes the place of the file name; FMOD hands that pointer to the open callback
    // and does not treat it as a path.
    FMOD_RESULT result =
        m_FMODSystem->createSound(reinterpret_cast<const char*>(download), mode, &exinfo, &sound);
    if (result != FMOD_OK)
    {
        SetLastError(result);
        return nullptr;
    }
    sound->setMode(FMOD_LOOP_OFF);
    return sound;
}

// While the listener is paused, a new channel starts paused even if the caller did not ask for it.
// Null means that there is no system or that FMOD refused, with the error kept in the second case.
FMOD::Channel* AudioManager::PlaySound(FMOD::Sound* sound, bool startPaused)
{
    if (m_FMODSystem == nullptr)
        return nullptr;
    FMOD::Channel* channel = nullptr;
    FMOD_RESULT result =
        m_FMODSystem->playSound(FMOD_CHANNEL_FREE, sound, startPaused || m_IsPaused, &channel);
    if (result != FMOD_OK)
    {
        SetLastError(result);
        return nullptr;
    }
    return channel;
}

void AudioManager::Set3DListenerAttributes(const Vector3f& position, const Vector3f& velocity,
                                           const Vector3f& up, const Vector3f& forward)
{
    if (m_FMODSystem == nullptr)
        return;
    FMOD_VECTOR p{position.x, position.y, position.z}, v{velocity.x, velocity.y, velocity.z};
    FMOD_VECTOR f{forward.x, forward.y, forward.z}, u{up.x, up.y, up.z};
    // FMOD takes forward before up, the reverse of this method's parameters.
    m_FMODSystem->set3DListenerAttributes(0, &p, &v, &f, &u);
}

// Looks for a Rigidbody on the object and then on each parent up to the root. 1 means that the
// velocity is measured in fixed steps, because physics moves the object, and 2 that it is measured
// per frame. The result is never 0, which AudioListener uses for not yet worked out.
int AudioManager::GetVelocityUpdateMode(GameObject& gameObject)
{
    for (Transform* transform = gameObject.GetTransform(); transform != nullptr;
         transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObjectPtr();
        if (owner != nullptr && owner->QueryComponentByClassID(kClassIDRigidbody) != nullptr)
            return 1;
    }
    return 2;
}
