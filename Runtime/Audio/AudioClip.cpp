/*
 * Turns a clip's encoded bytes, resource file range, script callbacks or download into FMOD
 * sounds, and hands out paused channels that play them. Deserialization followed by an awake call,
 * or one of the InitFrom methods, fills in the source fields and then goes through LoadSound,
 * which drops the old sounds, calls CreateSound and reads the resulting format back. The flags
 * from GetSoundMode decide whether plays share m_Sound or each take a stream of their own. The
 * free functions at the end let FMOD read a download that is still arriving as if it were a file.
 */
#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Loading/Downloads/WWW.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceImage.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace
{
bool IsTypeIn(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Reader state of one opened download file.
struct DownloadReader
{
    WWW* download;
    // Byte offset of the next read; DownloadFileRead advances it and DownloadFileSeek sets it.
    uint32_t position;
    // The size given to FMOD at open. It stays fixed as more bytes arrive and limits later seeks.
    uint32_t estimatedSize;
};
} // namespace

// m_LoadState starts at 3 and becomes 0 once LoadSound has made a sound; EnsureLoaded tests for
// that 0.
AudioClip::AudioClip(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Format(0), m_Type(0), m_3D(true), m_UseHardware(false), m_Stream(0),
      m_Frequency(0), m_Channels(0), m_BitsPerSample(0), m_Sound(nullptr), m_LoadState(3),
      m_ResourceOffset(0), m_ResourceSize(0), m_FedByScript(false), m_ScriptLengthFrames(0),
      m_ScriptWrapper(0), m_Download(nullptr), m_FedByDownload(false), m_Streaming(false), m_Compressed(false)
{
}

AudioClip::~AudioClip()
{
    // Sounds go first: their user data points at this clip and the script callbacks go through
    // m_ScriptWrapper, so both must outlive them.
    ReleaseSounds();
    if (m_ScriptWrapper != 0)
        ScriptingGCHandleFree(m_ScriptWrapper);
    if (m_Download != nullptr)
        m_Download->Release();
    m_Download = nullptr;
}

// The order of fields and alignments is the stored layout, so reading and writing must agree on
// it. The branches differ only in the audio bytes: skipped when references are remapped, resolved
// to a file range or read inline on load, and passed as m_AudioData otherwise.
template <class TransferFunction> void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_Format, "m_Format", 16);
    transfer.Transfer(m_Type, "m_Type", 16);
    transfer.Transfer(m_3D, "m_3D", 16);
    transfer.Transfer(m_UseHardware, "m_UseHardware", 16);
    transfer.Align();
    transfer.Transfer(m_Stream, "m_Stream", 16);
    if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        // The bytes hold no references.
    }
    else if constexpr (TransferFunction::IsReading())
    {
        // A streamed clip in a file with a streamed resource image keeps
        // only where its bytes are; they are read when it plays.
        if (m_Stream == 2)
            SelectResourceImage(transfer, kResourceImageStreamed);
        if (transfer.GetCachedReader().GetActiveResourceImage() != nullptr)
        {
            StreamedResourceInfo info;
            transfer.GetStreamedResourceInfo(info);
            transfer.GetCachedReader().ClearActiveResourceImage();
            // Clearing first means a rejected range leaves the clip with neither bytes nor a path.
            // CreateSound then returns null without touching its result, so LoadSound adds no
            // second error to the one logged here.
            m_AudioData.clear();
            m_ResourcePath.clear();
            m_ResourceOffset = m_ResourceSize = 0;
            // The place comes from the file: it must start inside the
            // resource file that is there. A file cut short keeps what it
            // holds of the clip, which plays that much.
            struct stat status;
            // An offset equal to the file size is refused as well, since no byte would be left to
            // play.
            if (info.path.empty() || stat(info.path.c_str(), &status) != 0 ||
                uint64_t(info.offset) >= uint64_t(status.st_size) || info.size == 0)
                ErrorStringObject(FormatString("AudioClip '%s': its streamed data (%u bytes at %u) is not "
                                               "inside the resource file '%s'",
                                               GetName(), info.size, info.offset, info.path.c_str())
                                      .c_str(),
                                  GetInstanceID());
            else
            {
                m_ResourcePath = info.path;
                m_ResourceOffset = info.offset;
                m_ResourceSize = info.size;
                // Cannot wrap below zero, because the check above proved the offset is smaller
                // than the file. With a file of 1000 bytes, an offset of 900 and a size of 300,
                // 100 bytes are there and m_ResourceSize becomes 100.
                const uint64_t there = uint64_t(status.st_size) - info.offset;
                if (there < info.size)
                {
                    m_ResourceSize = uint32_t(there);
                    ErrorStringObject(
                        FormatString("AudioClip '%s': its streamed data (%u bytes at %u) is cut "
                                     "short in the resource file '%s' (%u bytes there); it plays "
                                     "what is there",
                                     GetName(), info.size, info.offset, info.path.c_str(), unsigned(there))
                            .c_str(),
                        GetInstanceID());
                }
            }
        }
        else
            transfer.Transfer(m_AudioData, "m_AudioData");
    }
    else
    {
        if constexpr (TransferFunction::IsWriting())
            if (m_Stream == 2)
                SelectResourceImage(transfer, kResourceImageStreamed);
        transfer.Transfer(m_AudioData, "m_AudioData");
    }
    transfer.Align();
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(AudioClip)
VELMO_CLASS_PREREGISTRATION(AudioClip, AudioClip::PreRegister())

void AudioClip::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (awakeMode & 2)
        return; // the loading thread made the sound already
    LoadSound();
}

// Makes the sound on the loading thread. AwakeAfterLoad skips its own LoadSound when bit 2 of its
// mode is set, which keeps the sound from being built twice.
void AudioClip::ThreadAwake()
{
    LoadSound();
}

namespace
{
// Finds the clip through the user data that BuildCreateInfo stored; null when there is no sound or
// the query fails.
AudioClip* ClipOfSound(FMOD::Sound* sound)
{
    void* clip = nullptr;
    if (sound == nullptr || sound->getUserData(&clip) != FMOD_OK)
        return nullptr;
    return static_cast<AudioClip*>(clip);
}

// datalen counts bytes while the script side counts floats, so 4096 bytes become a request for
// 1024 floats, all channels together.
FMOD_RESULT ScriptPCMRead(FMOD::Sound* sound, void* data, unsigned int datalen)
{
    if (AudioClip* clip = ClipOfSound(sound))
        clip->ReadFromScript(static_cast<float*>(data), datalen / sizeof(float));
    return FMOD_OK;
}

// SetScriptPosition expects frames, so a position in another unit is ignored.
FMOD_RESULT ScriptPCMSetPosition(FMOD::Sound* sound, int, unsigned int position, FMOD_TIMEUNIT postype)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip != nullptr && postype == FMOD_TIMEUNIT_PCM)
        clip->SetScriptPosition(position);
    return FMOD_OK;
}

// The kit reads on its mixer thread: that thread joins the scripting
// runtime for the call and leaves it again; the main thread is always in.
class ScriptThreadScope
{
public:
    ScriptThreadScope() : m_Thread(CurrentThreadIsMainThread() ? nullptr : AttachCurrentThreadToScripting())
    {
    }
    ~ScriptThreadScope()
    {
        // Only a thread that this scope attached is detached; on the main thread m_Thread is null.
        if (m_Thread != nullptr)
            DetachCurrentThreadFromScripting(m_Thread);
    }
    // A copy would detach the same thread a second time.
    ScriptThreadScope(const ScriptThreadScope&) = delete;
    ScriptThreadScope& operator=(const ScriptThreadScope&) = delete;

private:
    ScriptingThreadPtr m_Thread;
};

// Calls a PCM entry method of the clip's wrapper with one argument; true
// when it ran without throwing (a throw is logged with the clip's id).
template <class AddArgument>
bool InvokeClipEntry(AudioClip& clip, ScriptingGCHandle wrapperHandle, const char* method,
                     const AddArgument& addArgument)
{
    // A zero handle, a handle without a target and a class that lacks the method all count as not
    // run, so callers need no checks of their own.
    ScriptingObjectPtr wrapper = wrapperHandle != 0 ? ScriptingGCHandleGetTarget(wrapperHandle) : nullptr;
    if (wrapper == nullptr)
        return false;
    ScriptingInvocation invocation;
    invocation.ConstructByClassAndName(ScriptingObjectGetClass(wrapper), method);
    if (invocation.method == nullptr)
        return false;
    invocation.object = wrapper;
    invocation.objectInstanceID = clip.GetInstanceID();
    // The argument goes in once the method and object are set and before Invoke. Taking a functor
    // lets one helper serve both the array argument and the integer one.
    addArgument(invocation);
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}
} // namespace

bool AudioClip::InitFromScript(uint32_t lengthFrames, int channels, int frequency, bool is3D, bool stream)
{
    // Tested before anything changes, so a refused call leaves the present sound and settings
    // alone.
    if (lengthFrames == 0 || channels < 1 || channels > 8 || frequency <= 0)
        return false;
    ReleaseSounds();
    // The handle is made once and reused when the clip is set up again; the destructor frees it.
    if (m_ScriptWrapper == 0)
    {
        ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(this);
        if (wrapper == nullptr)
            return false;
        m_ScriptWrapper = ScriptingGCHandleNew(wrapper);
    }
    m_FedByScript = true;
    m_ScriptLengthFrames = lengthFrames;
    m_Channels = channels;
    m_Frequency = frequency;
    m_3D = is3D;
    m_Streaming = stream;
    m_Type = FMOD_SOUND_TYPE_USER;
    m_Format = FMOD_SOUND_FORMAT_PCMFLOAT;
    // Without streaming, FMOD calls ScriptPCMRead while it creates the sound, so the wrapper
    // handle and the fields above must be in place by now.
    return LoadSound();
}

void AudioClip::ReadFromScript(float* out, uint32_t count)
{
    AudioManager* manager = GetAudioManager();
    // The upper limit keeps the count within the int that TakePCMArray takes.
    if (manager == nullptr || out == nullptr || count == 0 || count > uint32_t(INT32_MAX))
        return;
    // Entered before the first managed object is touched. Being the earliest local, it is also
    // left last, after the array has gone back.
    ScriptThreadScope scope;
    ScriptingArrayPtr array = manager->TakePCMArray(int(count));
    if (array == nullptr)
        return;
    bool ran = InvokeClipEntry(*this, m_ScriptWrapper, "InvokePCMReaderCallback_Internal",
                               [&](ScriptingInvocation& invocation)
                               { invocation.AddObject(reinterpret_cast<ScriptingObjectPtr>(array)); });
    if (ran)
        std::memcpy(out, ScriptingArrayElementAddress(array, 0, sizeof(float)),
                    size_t(count) * sizeof(float));
    // Returned whether or not the script threw. The copy has to come first, since the array is no
    // longer this call's to read afterwards.
    manager->ReturnPCMArray(array);
}

void AudioClip::SetScriptPosition(uint32_t frame)
{
    ScriptThreadScope scope;
    InvokeClipEntry(*this, m_ScriptWrapper, "InvokePCMSetPositionCallback_Internal",
                    [&](ScriptingInvocation& invocation) { invocation.AddInt(int32_t(frame)); });
}

// Tests the sources in order of priority: script, then download or resource file, then bytes in
// memory. CreateSound, CreateChannel and LoadSound all rely on this answer, so a change here also
// changes how plays are shared.
FMOD_MODE AudioClip::GetSoundMode() const
{
    FMOD_MODE mode = FMOD_LOOP_NORMAL | FMOD_SOFTWARE | FMOD_MPEGSEARCH | FMOD_3D_CUSTOMROLLOFF |
                     (m_3D ? FMOD_3D : FMOD_2D);
    if (m_FedByScript)
        mode |= FMOD_OPENUSER | (m_Streaming ? (FMOD_MODE)FMOD_CREATESTREAM : (FMOD_MODE)0);
    else if (m_FedByDownload || !m_ResourcePath.empty())
        mode |= FMOD_CREATESTREAM;
    else if (m_Stream == 1 || m_Stream == 2)
    {
        // The listed types stay compressed in memory as one shared sample, while others become
        // memory streams that need an instance for each simultaneous play. With load type 1, type
        // 13 is therefore shared and type 14 is streamed.
        if (IsTypeIn(m_Type, {2, 10, 12, 13, 17, 20, 21, 22}))
            mode |= FMOD_CREATECOMPRESSEDSAMPLE | FMOD_OPENMEMORY;
        else
            mode |= FMOD_CREATESTREAM | FMOD_OPENMEMORY;
    }
    else
        mode |= FMOD_OPENMEMORY;
    // These types need a scan at open before FMOD can give exact lengths and positions, which
    // makes opening slower.
    if (IsTypeIn(m_Type, {10, 12, 13, 17, 21}))
        mode |= FMOD_ACCURATETIME;
    return mode;
}

// Fills in the values for bytes in memory first; the blocks below then override what differs for a
// resource file or a script.
void AudioClip::BuildCreateInfo(FMOD_CREATESOUNDEXINFO& info) const
{
    info = FMOD_CREATESOUNDEXINFO{};
    info.cbsize = 216;
    info.suggestedsoundtype = FMOD_SOUND_TYPE(m_Type);
    info.format = FMOD_SOUND_FORMAT(m_Format);
    info.length = unsigned(m_AudioData.size());
    info.defaultfrequency = m_Frequency;
    info.numchannels = m_Channels;
    // ClipOfSound reads this back inside the callbacks, so the clip must stay at this address
    // while the sound lives. The cast drops const because the callbacks call methods that are not
    // const.
    info.userdata = const_cast<AudioClip*>(this);
    if (!m_ResourcePath.empty())
    {
        // Length and offset together limit FMOD to this clip's own range of the resource file.
        info.length = m_ResourceSize;
        info.fileoffset = m_ResourceOffset;
    }
    if (m_FedByScript)
    {
        info.suggestedsoundtype = FMOD_SOUND_TYPE_USER;
        info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
        info.length = m_ScriptLengthFrames;
        info.pcmreadcallback = ScriptPCMRead;
        info.pcmsetposcallback = ScriptPCMSetPosition;
    }
}

// Makes a new sound without storing it in m_Sound or the pool, so the caller has to keep or
// release it. Null with result untouched means there was nothing to load yet, such as no audio
// manager, no bytes or an unfinished download.
FMOD::Sound* AudioClip::CreateSound(FMOD_RESULT* result)
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr)
        return nullptr;
    if (m_FedByDownload)
    {
        // A streamed download may start while its data is still arriving; one that is not streamed
        // must be complete.
        if (m_Download == nullptr || (!m_Streaming && !m_Download->IsDone()))
            return nullptr;
        return manager->CreateSoundFromWWW(m_Download, m_3D, m_Type, m_Format, m_Frequency, m_Channels,
                                           m_Streaming, m_Compressed);
    }
    FMOD_CREATESOUNDEXINFO info;
    BuildCreateInfo(info);
    FMOD_MODE mode = GetSoundMode();
    FMOD::Sound* sound = nullptr;
    if (m_FedByScript)
        sound = manager->CreateSound(nullptr, info, mode, false, result);
    else if (!m_ResourcePath.empty())
        sound = manager->CreateSound(m_ResourcePath.c_str(), info, mode, m_UseHardware, result);
    else
    {
        if (m_AudioData.empty())
            return nullptr;
        // A memory stream goes on reading from m_AudioData for as long as it lives, so the vector
        // must not be changed or freed under it. FMOD copies the bytes only for samples, which is
        // why the release below leaves streams out.
        sound = manager->CreateSound(reinterpret_cast<const char*>(m_AudioData.data()), info, mode,
                                     m_UseHardware, result);
        // The kit holds the decoded or compressed sample itself; a reload
        // of a clip from a file reads the bytes there again. A clip made at
        // run time has no file to read them from, so it keeps them for the
        // sound a reload makes.
        if (!(mode & FMOD_CREATESTREAM) && IsPersistent())
            std::vector<uint8_t>().swap(m_AudioData);
    }
    return sound;
}

// Rebuilds from scratch, which stops the channels held in the stream pool. True means that a sound
// could be made, even where the hardware stream case at the end lets it go again.
bool AudioClip::LoadSound()
{
    ReleaseSounds();
    FMOD_RESULT result = FMOD_OK;
    m_Sound = CreateSound(&result);
    if (m_Sound == nullptr)
    {
        // A clip of the player's own content that the kit refuses (damaged
        // data, a format it cannot read) says so once, by name; it plays
        // silence.
        if (!m_FedByDownload && result != FMOD_OK && GetAudioManager() != nullptr &&
            GetAudioManager()->GetFMODSystem() != nullptr)
            ErrorStringObject(FormatString("AudioClip '%s': its sound data could not be read (%s); it plays "
                                           "silence",
                                           GetName(), FMOD_ErrorString(result))
                                  .c_str(),
                              GetInstanceID());
        return false;
    }
    m_LoadState = 0;
    bool stream = IsStreamMode();
    bool streamingDownload = m_FedByDownload && m_Streaming;
    // Enters the pool without a channel, so the first play uses this stream instead of opening
    // another. Hardware streams and streamed downloads stay out, because CreateChannel makes their
    // sound anew for each play.
    if (stream && !m_UseHardware && !streamingDownload)
        m_StreamInstances.push_back({m_Sound, nullptr, 0});
    // Has to run before the hardware case below releases m_Sound, which it reads from.
    QuerySoundInfo();
    // Damaged data may decode to frames of nothing but zeros (MPEG frames
    // whose contents are lost): the clip's own content says so once.
    bool silent = false;
    if (!m_FedByDownload && !m_FedByScript && m_Sound->getDecodedSilence(&silent) == FMOD_OK && silent)
    {
        unsigned frames = 0;
        m_Sound->getLength(&frames, FMOD_TIMEUNIT_PCM);
        WarningStringObject(
            FormatString("AudioClip '%s': its sound data decodes to silence only (%u frames of "
                         "zeros); it plays nothing audible",
                         GetName(), frames)
                .c_str(),
            GetInstanceID());
    }
    // This stream was opened to prove the data readable and to learn its format. m_Sound stays
    // null until CreateChannel opens it again.
    if (m_UseHardware && stream)
    {
        m_Sound->release();
        m_Sound = nullptr;
    }
    return true;
}

// Needs a sound in m_Sound. Channels, bits, frequency and the 3D flag are overwritten with FMOD's
// answers, but type and format are filled in only when they are 0: a clip declared as type 13
// keeps 13.
void AudioClip::QuerySoundInfo()
{
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    int channels = 0, bits = 0;
    m_Sound->getFormat(&type, &format, &channels, &bits);
    if (m_Type == 0)
        m_Type = type;
    if (m_Format == 0)
        m_Format = format;
    m_Channels = channels;
    m_BitsPerSample = bits;
    float frequency = 0.0f;
    m_Sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
    m_Frequency = int(frequency);
    FMOD_MODE mode = 0;
    m_Sound->getMode(&mode);
    m_3D = (mode & FMOD_3D) != 0;
}

void AudioClip::ReleaseSounds()
{
    // When the pool has entries, m_Sound is an alias of one of them, so releasing it separately
    // would free the same sound twice.
    if (m_StreamInstances.empty())
    {
        if (m_Sound != nullptr)
            m_Sound->release();
    }
    else
    {
        for (StreamInstance& instance : m_StreamInstances)
        {
            if (instance.channel != nullptr)
                instance.channel->stop();
            instance.sound->release();
        }
        m_StreamInstances.clear();
    }
    m_Sound = nullptr;
}

void AudioClip::Reload()
{
    // Any source still at hand is enough to make the sound again. Only a clip whose bytes
    // CreateSound gave up, or one that never had any, goes on to the file.
    if (!m_AudioData.empty() || !m_ResourcePath.empty() || m_FedByDownload || m_FedByScript)
    {
        LoadSound();
        return;
    }
    // Decoded on load, the clip gave its bytes to the audio system that
    // went away: one from a file reads them there again (its awake makes
    // the sound), keeping the 3D setting a script may have changed.
    PersistentManager* manager = IsPersistent() ? GetPersistentManagerPtr() : nullptr;
    if (manager == nullptr)
        return;
    // Saved beforehand, because the reread runs the stored m_3D over the current one.
    const bool is3D = m_3D;
    manager->RereadObjectFromFile(this);
    if (m_3D != is3D)
        Set3D(is3D);
}

// Switches m_Sound and the channels in the pool. Channels playing a shared sample are not tracked
// here, so this does not reach them.
void AudioClip::Set3D(bool is3D)
{
    m_3D = is3D;
    FMOD_MODE mode = is3D ? FMOD_3D : FMOD_2D;
    if (m_Sound != nullptr)
        m_Sound->setMode(mode);
    for (StreamInstance& instance : m_StreamInstances)
        if (instance.channel != nullptr)
            instance.channel->setMode(mode);
}

// Copies the bytes, so the caller's buffer may go afterwards. A type or format of 0 is filled in
// from what FMOD detects.
bool AudioClip::InitFromData(const uint8_t* bytes, size_t count, bool is3D, bool useHardware, int loadType,
                             bool fedByDownload, int type, int format)
{
    m_3D = is3D;
    m_UseHardware = useHardware;
    m_Stream = loadType;
    m_FedByDownload = fedByDownload;
    m_Type = type;
    m_Format = format;
    m_AudioData.assign(bytes, bytes + count);
    return LoadSound();
}

// Only a clip fed by a download can be waiting for its data, so others answer true without a look
// at m_Sound. For a download, each call tries LoadSound again until one succeeds.
bool AudioClip::EnsureLoaded()
{
    if (!m_FedByDownload || m_LoadState == 0)
        return true;
    bool loaded = LoadSound();
    m_LoadState = loaded ? 0 : 3;
    return loaded;
}

// Takes one of four paths: a shared sample, a streamed download, the pool of software streams or a
// hardware stream. The channel starts paused, so the caller can set it up before it is heard.
FMOD::Channel* AudioClip::CreateChannel(AudioSource* source)
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr)
        return nullptr;
    FMOD::Channel* channel = nullptr;
    bool stream = IsStreamMode();
    if (!stream)
    {
        if (m_Sound != nullptr)
            channel = manager->PlaySound(m_Sound, true);
    }
    else if (m_FedByDownload && m_Streaming)
    {
        // A streamed download has one stream at a time, so a new play replaces the earlier one and
        // ends what was playing on it.
        ReleaseSounds();
        m_Sound = CreateSound();
        if (m_Sound != nullptr)
            channel = manager->PlaySound(m_Sound, true);
    }
    else if (!m_UseHardware)
    {
        // Looks for a stream that is free to play again. A paused one counts as busy, since its
        // source may still resume it.
        for (StreamInstance& instance : m_StreamInstances)
        {
            m_Sound = instance.sound;
            if (instance.channel != nullptr)
            {
                bool playing = false, paused = false;
                instance.channel->isPlaying(&playing);
                // An ended channel can fail this query; the failure counts as not paused, so its
                // stream can be reused.
                bool pausedKnown = instance.channel->getPaused(&paused) == FMOD_OK;
                if (playing || (pausedKnown && paused))
                    continue;
                // The channel may no longer lead to its source once it has ended; the stored
                // instance id is the fallback. The source is told while instance.channel still
                // names the old channel, before a new one replaces it.
                AudioSource* owner = GetSourceFromChannel(instance.channel);
                if (owner == nullptr)
                    owner = PPtr<AudioSource>::FromInstanceID(instance.owner);
                if (owner != nullptr)
                    owner->OnChannelEnded(instance.channel);
            }
            FMOD::Channel* fresh = nullptr;
            if (manager->GetFMODSystem()->playSound(FMOD_CHANNEL_FREE, instance.sound, true, &fresh) ==
                    FMOD_OK &&
                fresh != nullptr)
            {
                instance.channel = fresh;
                instance.owner = source != nullptr ? source->GetInstanceID() : 0;
                channel = fresh;
                break;
            }
            // The stream stays in the pool without a channel for a later play, and the search
            // moves on.
            instance.channel = nullptr;
        }
        // No stream was free, so the pool grows by one. After LoadSound has put in the first,
        // three overlapping plays leave three entries, which later plays reuse until ReleaseSounds
        // empties the pool.
        if (channel == nullptr)
        {
            FMOD::Sound* sound = CreateSound();
            if (sound != nullptr)
            {
                channel = manager->PlaySound(sound, true);
                // The stream joins the pool only when it got a channel; otherwise it is released
                // here, as nothing else would refer to it.
                if (channel != nullptr)
                {
                    m_StreamInstances.push_back(
                        {sound, channel, source != nullptr ? source->GetInstanceID() : 0});
                    m_Sound = sound;
                }
                else
                    sound->release();
            }
        }
    }
    else
    {
        // LoadSound kept no hardware stream, so each play opens one. The bytes are still there for
        // it, because CreateSound gives them up only for modes that do not stream.
        ReleaseSounds();
        FMOD_CREATESOUNDEXINFO info;
        BuildCreateInfo(info);
        const char* name = !m_ResourcePath.empty() ? m_ResourcePath.c_str()
                                                   : reinterpret_cast<const char*>(m_AudioData.data());
        if (!m_ResourcePath.empty() || !m_AudioData.empty())
            m_Sound = manager->CreateSound(name, info, GetSoundMode(), m_UseHardware);
        if (m_Sound != nullptr)
            channel = manager->PlaySound(m_Sound, true);
    }
    // A pooled stream may have been opened before Set3D changed the setting, so the mode is set on
    // the channel itself.
    if (channel != nullptr)
        channel->setMode(m_3D ? FMOD_3D : FMOD_2D);
    return channel;
}

// ---------------------------------------------------------------- downloads

std::string ToLower(const std::string& text)
{
    // Changes only ASCII A to Z, whatever the locale; other bytes, such as those of UTF-8
    // sequences, pass through.
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// Expects the extension without its dot: "MP3" gives 13, while ".mp3" gives 0.
int GetAudioTypeFromExtension(const std::string& extension)
{
    std::string e = ToLower(extension);
    if (e == "ogg")
        return 14;
    if (e == "mp2" || e == "mp3")
        return 13;
    if (e == "wav")
        return 20;
    if (e == "it")
        return 10;
    if (e == "xm")
        return 21;
    if (e == "s3m")
        return 17;
    if (e == "mod")
        return 12;
    return 0;
}

// Agrees with InitFromDownload, which refuses type 14: "wav" is supported, "ogg" and "txt" are
// not.
bool IsSupportedAudioType(const std::string& extension)
{
    int type = GetAudioTypeFromExtension(extension);
    return type != 0 && type != 14;
}

// False means the type is unknown or cannot be played this way. True does not promise a sound: a
// null download also returns true, and the result of LoadSound is ignored because the data may
// still be arriving. EnsureLoaded tries again later.
bool AudioClip::InitFromDownload(WWW* download, bool streaming, bool compressed, int type)
{
    if (download == nullptr)
        return true;
    std::string url = download->GetUrl();
    std::string extension = ToLower(GetFileExtension(url));
    // A type given by the caller wins over the extension.
    if (type == 0)
        type = GetAudioTypeFromExtension(extension);
    m_Type = type;
    if (type == 0)
    {
        ErrorStringObject(
            FormatString("Unable to determine the audio type from the URL (%s) . Please specify the type.",
                         url.c_str())
                .c_str(),
            GetInstanceID());
        return false;
    }
    if (streaming && IsTypeIn(type, {10, 12, 17, 21}))
    {
        ErrorStringObject("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully "
                          "downloaded before they can play.",
                          GetInstanceID());
        return false;
    }
    if (type == 14)
    {
        ErrorStringObject(
            FormatString("Streaming of '%s' on this platform is not supported", extension.c_str()).c_str(),
            GetInstanceID());
        return false;
    }
    // Stored only after the checks have passed, so a refused download takes no reference. The one
    // taken here is held until the destructor releases it.
    m_Download = download;
    download->AddRef();
    m_FedByDownload = true;
    m_Streaming = streaming;
    m_Compressed = compressed;
    LoadSound();
    return true;
}

// Holds a download's partial data still while a callback reads it; the
// bytes received so far, never negative.
class PartialDataLock
{
public:
    // Tying the unlock to the destructor covers the early returns in the callbacks below.
    explicit PartialDataLock(WWW& download) : m_Download(download) { m_Download.LockPartialData(); }
    ~PartialDataLock() { m_Download.UnlockPartialData(); }
    PartialDataLock(const PartialDataLock&) = delete;
    PartialDataLock& operator=(const PartialDataLock&) = delete;
    uint32_t Received() const { return uint32_t(std::max(m_Download.GetPartialSize(), 0)); }

private:
    WWW& m_Download;
};

FMOD_RESULT DownloadFileOpen(const char* name, int, unsigned int* filesize, void** handle, void** userdata)
{
    WWW* download = reinterpret_cast<WWW*>(const_cast<char*>(name));
    if (download == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    PartialDataLock lock(*download);
    uint32_t received = lock.Received();
    if (received == 0)
        return FMOD_ERR_NOTREADY;
    // The final size, estimated from the progress. A download of unknown
    // length reports progress 0: then the bytes received so far are all
    // that is known.
    float progress = download->GetProgress();
    // With 1000 bytes received at progress 0.25, the estimate is 4000.
    double estimate = progress > 0.0f ? (1.0 / double(progress)) * double(received) : double(received);
    // A very small progress can push the estimate past 32 bits, and converting such a double to
    // uint32_t would be undefined.
    estimate = std::min(std::max(estimate, 0.0), 4294967295.0);
    uint32_t size = uint32_t(estimate);
    if (filesize != nullptr)
        *filesize = size;
    if (handle != nullptr)
        *handle = download;
    // DownloadFileClose deletes this reader, so each open needs its close.
    if (userdata != nullptr)
        *userdata = new DownloadReader{download, 0, size};
    return FMOD_OK;
}

// Leaves the download itself alone, since DownloadFileOpen took no reference to it.
FMOD_RESULT DownloadFileClose(void* handle, void* userdata)
{
    if (handle == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    delete static_cast<DownloadReader*>(userdata);
    return FMOD_OK;
}

FMOD_RESULT DownloadFileRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread,
                             void* userdata)
{
    if (handle == nullptr || userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    DownloadReader& reader = *static_cast<DownloadReader*>(userdata);
    WWW* download = static_cast<WWW*>(handle);
    // Held across both the size query and the copy, so that they see the same state of the buffer.
    PartialDataLock lock(*download);
    uint32_t received = lock.Received();
    // Also keeps the unsigned subtraction below from wrapping to a huge count.
    if (received < reader.position)
        return FMOD_ERR_NOTREADY;
    // With 1500 bytes received, a position of 1000 and 800 wanted, n is 500, the position moves to
    // 1500 and the short read returns FMOD_ERR_FILE_EOF.
    uint32_t n = std::min(received - reader.position, sizebytes);
    if (n != 0)
        memcpy(buffer, download->GetPartialData() + reader.position, n);
    reader.position += n;
    if (bytesread != nullptr)
        *bytesread = n;
    return n < sizebytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT DownloadFileSeek(void* handle, unsigned int pos, void* userdata)
{
    if (handle == nullptr || userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    DownloadReader& reader = *static_cast<DownloadReader*>(userdata);
    PartialDataLock lock(*static_cast<WWW*>(handle));
    // A seek can reach only what has arrived. A position equal to the received count is allowed,
    // and a read from there gets nothing until more data comes.
    if (pos > lock.Received() || pos > reader.estimatedSize)
        return FMOD_ERR_FILE_COULDNOTSEEK;
    reader.position = pos;
    return FMOD_OK;
}
