// The audio kit's effect units: 16 looping channels, each through its own
// group with an SFX reverb, an echo and a low-pass, mixed one second of
// output per iteration. The CPU time per iteration is the share of a core
// the mix takes; the target is below 10 %.
#include "Platform/FMOD/FMOD.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// One second of a 16-bit single-channel tone as a WAV file.
std::vector<uint8_t> ToneWav(double frequency)
{
    std::vector<uint8_t> data;
    for (int i = 0; i < 44100; ++i)
        PutLE(data, uint32_t(int32_t(std::lround(8000.0 * std::sin(2.0 * M_PI * frequency * i / 44100.0)))),
              2);
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    PutLE(out, uint32_t(36 + data.size()), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);
    PutLE(out, 1, 2);
    PutLE(out, 44100, 4);
    PutLE(out, 88200, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLE(out, uint32_t(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

void SixteenChannelsThroughReverbEchoAndLowPass(benchmark::State& state)
{
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    system->init(100, 0, nullptr);
    std::vector<std::vector<uint8_t>> files;
    for (int i = 0; i < 16; ++i)
    {
        files.push_back(ToneWav(110.0 * (1 + i % 8)));
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = unsigned(files.back().size());
        FMOD::Sound* sound = nullptr;
        system->createSound(reinterpret_cast<const char*>(files.back().data()),
                            FMOD_OPENMEMORY | FMOD_LOOP_NORMAL, &info, &sound);
        FMOD::ChannelGroup* group = nullptr;
        system->createChannelGroup("fx", &group);
        FMOD::DSP *reverb = nullptr, *echo = nullptr, *lowPass = nullptr;
        system->createDSPByType(FMOD_DSP_TYPE_SFXREVERB, &reverb);
        reverb->setParameter(1, -1000);
        reverb->setParameter(3, 1.49f);
        system->createDSPByType(FMOD_DSP_TYPE_ECHO, &echo);
        echo->setParameter(0, 250);
        system->createDSPByType(FMOD_DSP_TYPE_LOWPASS, &lowPass);
        lowPass->setParameter(0, 2000);
        group->addDSP(reverb, nullptr);
        group->addDSP(echo, nullptr);
        group->addDSP(lowPass, nullptr);
        FMOD::Channel* channel = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel);
        channel->setChannelGroup(group);
        channel->setPaused(false);
    }
    std::vector<float> out(44100 * 2);
    for (auto _ : state)
    {
        system->advanceOutput(44100, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    system->release();
}
BENCHMARK(SixteenChannelsThroughReverbEchoAndLowPass)->Unit(benchmark::kMillisecond);
} // namespace
