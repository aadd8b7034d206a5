/*
 * Builds WAV bytes from float samples, plays them through a system whose clock moves only when a
 * test asks, and measures the mixed frames. A test usually passes Sine or its own samples to
 * MakeWav, loads the bytes with FromMemory, starts them with Play and collects the output with
 * Render. Rendered buffers are interleaved stereo, so frame i of a channel sits at index i * 2 +
 * channel, which MeasureFrequency and Peak rely on.
 */
#pragma once
// Helpers for the audio kit's tests: a system on the manual clock, WAV
// bytes made from samples, and measurements of rendered stereo frames.
#include "Platform/FMOD/FMOD.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fmodtest
{
// Low byte first: 44100 (0xAC44) in 4 bytes is 44 AC 00 00. Bytes above the width are dropped,
// which cuts a sign-extended negative sample to 24 or 16 bits.
inline void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A WAV file of the given samples (interleaved, -1..1) in PCM of the given
// width, or 32-bit float when isFloat.
inline std::vector<uint8_t> MakeWav(const std::vector<float>& samples, int channels, int rate, int bits,
                                    bool isFloat = false)
{
    std::vector<uint8_t> data;
    // Scaling by the largest positive value keeps 1.0 in range; at 16 bits 0.5 becomes 16383.5 and
    // rounds to 16384. 8-bit WAV samples are unsigned around 128, hence the offset. Float input
    // needs bits to be 32, since the header takes its sizes from bits.
    for (float v : samples)
    {
        if (isFloat)
        {
            uint32_t b;
            memcpy(&b, &v, 4);
            PutLE(data, b, 4);
        }
        else if (bits == 8)
            data.push_back(uint8_t(int(std::lround(v * 127.0f)) + 128));
        else if (bits == 16)
            PutLE(data, uint32_t(int32_t(std::lround(v * 32767.0f))), 2);
        else if (bits == 24)
            PutLE(data, uint32_t(int32_t(std::lround(v * 8388607.0f))), 3);
        else
            PutLE(data, uint32_t(int32_t(std::llround(double(v) * 2147483647.0))), 4);
    }
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows it: 4 for WAVE, 24 for the fmt chunk, 8 for the data
    // header, then the samples.
    PutLE(out, uint32_t(36 + data.size()), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(out, 16, 4);
    // Format tag 3 is IEEE float, 1 is integer PCM.
    PutLE(out, isFloat ? 3 : 1, 2);
    PutLE(out, uint32_t(channels), 2);
    PutLE(out, uint32_t(rate), 4);
    PutLE(out, uint32_t(rate * channels * bits / 8), 4);
    PutLE(out, uint32_t(channels * bits / 8), 2);
    PutLE(out, uint32_t(bits), 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLE(out, uint32_t(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline std::vector<float> Sine(float frequency, int rate, int frames, float amplitude = 0.5f)
{
    std::vector<float> out(static_cast<size_t>(frames), 0.0f);
    for (int i = 0; i < frames; ++i)
        out[size_t(i)] = amplitude * float(std::sin(2.0 * M_PI * frequency * i / rate));
    return out;
}

// Rising crossings of zero per second in one channel of stereo frames.
inline double MeasureFrequency(const std::vector<float>& stereo, int channel, int rate)
{
    size_t frames = stereo.size() / 2;
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = 1; i < frames; ++i)
        if (stereo[(i - 1) * 2 + channel] < 0.0f && stereo[i * 2 + channel] >= 0.0f)
        {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    if (crossings < 2)
        return 0.0;
    // Counts whole periods between the first and last crossing, so partial cycles at the ends
    // don't skew it: crossings at 100, 200 and 300 give 2 * 44100 / 200 = 441 Hz.
    return double(crossings - 1) * rate / double(last - first);
}

// The range is in frames, with to exclusive and clamped to the buffer; an empty range gives 0.
inline float Peak(const std::vector<float>& stereo, int channel, size_t from = 0, size_t to = SIZE_MAX)
{
    float peak = 0.0f;
    for (size_t i = from; i < std::min(to, stereo.size() / 2); ++i)
        peak = std::max(peak, std::fabs(stereo[i * 2 + channel]));
    return peak;
}

// A system on the manual clock, 100 channels, 44100 Hz stereo.
struct ManualSystem
{
    FMOD::System* system = nullptr;
    ManualSystem(int channels = 100)
    {
        FMOD::System_Create(&system);
        // Must precede init: an initialized system refuses a change of output.
        system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
        system->init(channels, FMOD_INIT_NORMAL, nullptr);
    }
    ~ManualSystem() { system->release(); }
    std::vector<float> Render(unsigned frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        system->advanceOutput(frames, out.data());
        return out;
    }
    // Callers pass temporaries, streams included, so playback must not need bytes after this call.
    FMOD::Sound* FromMemory(const std::vector<uint8_t>& bytes, FMOD_MODE mode = FMOD_DEFAULT,
                            FMOD_RESULT* result = nullptr)
    {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = unsigned(bytes.size());
        FMOD::Sound* sound = nullptr;
        FMOD_RESULT r = system->createSound(reinterpret_cast<const char*>(bytes.data()),
                                            mode | FMOD_OPENMEMORY, &info, &sound);
        if (result != nullptr)
            *result = r;
        return sound;
    }
    // Start paused to set group, volume or frequency before the first frame is mixed.
    FMOD::Channel* Play(FMOD::Sound* sound, bool paused = false)
    {
        FMOD::Channel* channel = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, sound, paused, &channel);
        return channel;
    }
};
} // namespace fmodtest
