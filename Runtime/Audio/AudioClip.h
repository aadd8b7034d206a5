#pragma once
// AudioClip: a sound asset. It holds encoded bytes (or the place of its
// bytes inside the resource file beside its serialized file, for streamed
// clips), makes the kit's sound from them and hands sources a paused
// channel for each play. A decoded or compressed clip shares one sound; a
// streamed clip keeps a pool of stream instances, since one stream plays on
// one channel at a time. Clips may also take their bytes from a download.
#include "Platform/FMOD/FMOD.h"
#include "Runtime/Core/ScriptingTypes.h"
#include "Runtime/Objects/NamedObject.h"

#include <cstdint>
#include <string>
#include <vector>

class WWW;
class AudioSource;

class AudioClip : public NamedObject
{
    VELMO_DECLARE_OBJECT(AudioClip, 83, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    AudioClip(MemoryLabel label, ObjectCreationMode mode);
    ~AudioClip() override;

    void AwakeAfterLoad(int awakeMode) override;
    void ThreadAwake() override;

    bool LoadSound();
    void ReleaseSounds();
    void Reload();
    void Set3D(bool is3D);
    bool Is3D() const { return m_3D; }
    bool InitFromData(const uint8_t* bytes, size_t count, bool is3D, bool useHardware, int loadType,
                      bool fedByDownload, int type, int format);
    bool InitFromDownload(WWW* download, bool streaming, bool compressed, int type);
    // A clip whose samples the script's PCM reader of its managed wrapper
    // supplies: lengthFrames frames of channels floats at frequency, read
    // whole now or, streamed, as it plays; a seek tells the script's
    // position delegate.
    bool InitFromScript(uint32_t lengthFrames, int channels, int frequency, bool is3D, bool stream);
    bool IsFedByScript() const { return m_FedByScript; }
    // The reader's side of such a clip, on whatever thread the kit reads:
    // count floats from the script into out (left as they were when the
    // script throws), and a new read position in frames.
    void ReadFromScript(float* out, uint32_t count);
    void SetScriptPosition(uint32_t frame);
    bool EnsureLoaded();
    // A paused channel with the clip's sound ready to start, or null.
    FMOD::Channel* CreateChannel(AudioSource* source = nullptr);

    FMOD_MODE GetSoundMode() const;
    void BuildCreateInfo(FMOD_CREATESOUNDEXINFO& info) const;

    FMOD::Sound* GetSound() const { return m_Sound; }
    int GetLoadState() const { return m_LoadState; }
    int GetFrequency() const { return m_Frequency; }
    int GetChannelCount() const { return m_Channels; }
    int GetBitsPerSample() const { return m_BitsPerSample; }
    int GetType() const { return m_Type; }
    int GetFormat() const { return m_Format; }
    int GetLoadType() const { return m_Stream; }
    bool UsesHardware() const { return m_UseHardware; }
    size_t GetStreamInstanceCount() const { return m_StreamInstances.size(); }
    const std::vector<uint8_t>& GetAudioData() const { return m_AudioData; }
    const std::string& GetResourcePath() const { return m_ResourcePath; }
    uint32_t GetResourceOffset() const { return m_ResourceOffset; }
    uint32_t GetResourceSize() const { return m_ResourceSize; }
    bool IsFedByDownload() const { return m_FedByDownload; }

    // Content and tests: the stored fields.
    void SetFields(int type, int format, bool is3D, bool useHardware, int loadType, std::vector<uint8_t> data)
    {
        m_Type = type;
        m_Format = format;
        m_3D = is3D;
        m_UseHardware = useHardware;
        m_Stream = loadType;
        m_AudioData = std::move(data);
    }

private:
    // The clip's sound; result, when given, gets the kit's answer.
    FMOD::Sound* CreateSound(FMOD_RESULT* result = nullptr);
    void QuerySoundInfo();
    bool IsStreamMode() const { return (GetSoundMode() & FMOD_CREATESTREAM) != 0; }

    int m_Format;
    int m_Type;
    bool m_3D;
    bool m_UseHardware;
    int m_Stream;
    std::vector<uint8_t> m_AudioData;

    int m_Frequency;
    int m_Channels;
    int m_BitsPerSample;
    FMOD::Sound* m_Sound;
    int m_LoadState;
    struct StreamInstance
    {
        FMOD::Sound* sound;
        FMOD::Channel* channel;
        // The source that played it last: an ended channel's user data can
        // no longer be read.
        int32_t owner;
    };
    std::vector<StreamInstance> m_StreamInstances;
    uint32_t m_ResourceOffset;
    uint32_t m_ResourceSize;
    std::string m_ResourcePath;

    bool m_FedByScript;
    uint32_t m_ScriptLengthFrames;
    // The managed wrapper the script feeds through, taken on the main
    // thread: the mixer's reads must not take the object map's lock, which
    // a clip's destruction holds while it releases its sounds (under the
    // kit's lock).
    ScriptingGCHandle m_ScriptWrapper;

    WWW* m_Download;
    bool m_FedByDownload;
    bool m_Streaming;
    bool m_Compressed;
};

// FMOD sound type from a URL's file extension (lower-cased first); 0 when
// unknown.
int GetAudioTypeFromExtension(const std::string& extension);
// A known type other than Ogg Vorbis (whose downloads are refused).
bool IsSupportedAudioType(const std::string& extension);
std::string ToLower(const std::string& text);

// The kit's file callbacks over a download's partial data (the download is
// the file name).
FMOD_RESULT DownloadFileOpen(const char* name, int unicode, unsigned int* filesize, void** handle,
                             void** userdata);
FMOD_RESULT DownloadFileClose(void* handle, void* userdata);
FMOD_RESULT DownloadFileRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread,
                             void* userdata);
FMOD_RESULT DownloadFileSeek(void* handle, unsigned int pos, void* userdata);
