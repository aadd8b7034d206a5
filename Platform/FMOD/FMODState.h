#pragma once
// The audio kit's inner state: what the handles of FMOD.h point at. Only
// the kit's own sources include this.
#include "Platform/FMOD/FMOD.h"
#include "Platform/FMOD/FMODDecoders.h"
#include "Platform/FMOD/FMODEffects.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace FMOD
{
struct DSPState
{
    SystemState* system = nullptr;
    DSP handle;
    FMOD_DSP_TYPE type = FMOD_DSP_TYPE_UNKNOWN;
    FMOD_DSP_DESCRIPTION description{};
    void* userData = nullptr;
    bool active = false;
    bool bypass = false;
    float parameters[16] = {};
    // When each parameter was last written: the unit's write count at the
    // time (0: never), so tests can read the order of the writes.
    uint64_t parameterWriteCount = 0;
    uint64_t parameterWrittenAt[16] = {};
    GroupState* owner = nullptr;
    FMOD_DSP_STATE state{};
    std::vector<float> scratch;
    // A built-in effect's running state.
    EffectPointer effect;
};

struct GroupState
{
    SystemState* system = nullptr;
    ChannelGroup handle;
    std::string name;
    float volume = 1.0f;
    bool mute = false;
    bool paused = false;
    GroupState* parent = nullptr;
    std::vector<GroupState*> children;
    std::vector<DSPState*> dsps;
    std::vector<float> buffer;
    // When the group was hung under its parent: its place among its
    // siblings, which the mix keeps.
    uint64_t attachOrder = 0;
    // The block in which something playing below it (a channel or a unit)
    // last made it part of the mix, and its children of that block. Only
    // those are cleared and mixed: a silent group costs nothing.
    uint64_t liveBlock = 0;
    std::vector<GroupState*> liveChildren;
    // What its channels send to the 3D reverbs (cleared in the block of
    // sendBlock), and each reverb's tail of it. The tails are heard in this
    // group, so its volume, mute and pause, and its parents', cover them as
    // they cover the dry sound: a listener muted or paused while a tail
    // rings hears it stop.
    struct ReverbTail
    {
        Reverb* reverb = nullptr;
        std::unique_ptr<ReverbEffect> effect;
    };
    std::vector<float> reverbSend;
    uint64_t sendBlock = 0;
    std::vector<ReverbTail> reverbTails;
};

struct SoundState
{
    SystemState* system = nullptr;
    Sound handle;
    FMOD_MODE mode = 0;
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    int channels = 0;
    int bits = 0;
    float defaultFrequency = 44100.0f;
    float defaultVolume = 1.0f;
    float defaultPan = 0.0f;
    int defaultPriority = 128;
    void* userData = nullptr;
    bool stream = false;
    // A sample: every frame decoded. A source of 16 bits or fewer keeps its
    // samples as 16-bit integers (pcm16), which the mixer scales by 1/32768
    // as it reads them: exactly the floats their decode gives, in half the
    // memory. Any other source keeps floats (pcm).
    std::vector<float> pcm;
    std::vector<int16_t> pcm16;
    uint64_t lengthFrames = 0;
    bool lengthKnown = false;
    // A sample whose every decoded value is zero (never set for streams,
    // which are not decoded ahead).
    bool decodedSilence = false;
    // A stream: its decoder and a window of decoded frames; one channel at
    // a time plays it.
    std::unique_ptr<fmodkit::Decoder> decoder;
    std::vector<float> window;
    uint64_t windowStart = 0;
    uint64_t windowFrames = 0;
    bool decoderEnded = false;
    int playingSlot = -1;
};

struct Slot
{
    bool inUse = false;
    uint32_t generation = 1;
    SoundState* sound = nullptr;
    DSPState* dsp = nullptr;
    double position = 0.0;
    float frequency = 44100.0f;
    float volume = 1.0f;
    float pan = 0.0f;
    bool mute = false;
    bool paused = false;
    int priority = 128;
    FMOD_MODE mode = 0;
    bool hasDelay = false;
    uint64_t startClock = 0;
    GroupState* group = nullptr;
    FMOD_VECTOR position3D{};
    FMOD_VECTOR velocity3D{};
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float coneInside = 360.0f, coneOutside = 360.0f, coneOutsideVolume = 1.0f;
    FMOD_VECTOR coneOrientation{0, 0, 1};
    float spread = 0.0f;
    float panLevel = 1.0f;
    float dopplerLevel = 1.0f;
    FMOD_REVERB_CHANNELPROPERTIES reverb{};
    void* userData = nullptr;
    uint64_t playOrder = 0;
    // Mixed at least once: a sample played backwards from the start of a
    // fresh channel begins at its end.
    bool started = false;
    Channel* handle = nullptr;
    // Computed by the 3D update, used by the mixer.
    float gain3D = 1.0f;
    float pan3D = 0.0f;
    float doppler = 1.0f;
    std::vector<float> dspBuffer;
};

struct SystemState
{
    std::recursive_mutex lock;
    System handle;
    // The system's number in the handles of its channels.
    uint32_t id = 0;
    bool initialized = false;
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    FMOD_OUTPUTTYPE activeOutput = FMOD_OUTPUTTYPE_AUTODETECT;
    int rate = 44100;
    unsigned int bufferLength = 1024;
    int numBuffers = 4;
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
    int driver = 0;
    FMOD_SYSTEM_CALLBACK callback = nullptr;
    FMOD_3D_ROLLOFFCALLBACK rolloff = nullptr;
    float dopplerScale = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f;
    FMOD_VECTOR listenerPosition{}, listenerVelocity{}, listenerForward{0, 0, 1}, listenerUp{0, 1, 0};
    uint64_t clock = 0;
    uint64_t playCounter = 0;
    uint64_t attachCounter = 0;
    uint64_t mixBlock = 0;
    // Groups made while a mix held the lock, hung under the master group by
    // whoever takes the lock next (createChannelGroup does not wait).
    std::mutex pendingLock;
    std::vector<GroupState*> pendingGroups;
    std::atomic<bool> groupsPending{false};
    std::vector<Slot> slots;
    std::set<Sound*> sounds;
    std::set<ChannelGroup*> groups;
    std::set<DSP*> dsps;
    std::set<Reverb*> reverbs;
    GroupState* master = nullptr;
    std::vector<float> mix;
    // The groups whose reverb tails still ring (kept mixed until they end),
    // and one tail's output of the block being mixed.
    std::vector<GroupState*> ringingGroups;
    std::vector<float> reverbOut;

    // Output.
    std::thread thread;
    std::atomic<bool> running{false};
    FILE* wavFile = nullptr;
    uint64_t wavFrames = 0;
    // The file the WAV writer wrote last: opened again by the same system
    // (a close and init), it goes on where it stopped.
    std::string wavPath;
    std::vector<int16_t> wavBuffer;
    uint32_t sdlDevice = 0;
};

// Mixes frames stereo frames into out (interleaved), advancing the clock.
void MixFrames(SystemState& state, float* out, uint32_t frames);
// The output's start and stop (FMODOutput.cpp).
FMOD_RESULT StartOutput(SystemState& state, void* extraDriverData);
void StopOutput(SystemState& state);
// How many devices the chosen output has: the SDL output asks SDL (0 when
// it has no audio device); the others are always there.
int CountOutputDevices(const SystemState& state);
void WriteWavFrames(SystemState& state, const float* frames, uint32_t count);
} // namespace FMOD
