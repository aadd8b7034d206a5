// The audio kit's cost: 32 looping Ogg Vorbis streams placed in 3D around
// the listener with a custom roll-off, mixed one second of output per
// iteration (the CPU time per iteration is the share of a core the mix
// takes; the target is below 5 %), and the kit's Ogg decoding against
// libvorbisfile reading the same files in the same run (target ratio 1.1).
// The files are the sound theme's Ogg sounds (sound-theme-freedesktop).
// A third measures the mix among thousands of silent sources' groups, a
// fourth the game's kind of sounds: WAV samples kept in 16 bits or as floats.
#include "Platform/FMOD/FMOD.h"
#include "Platform/FMOD/FMODDecoders.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const kFiles[] = {"bell.oga",
                              "complete.oga",
                              "message.oga",
                              "dialog-information.oga",
                              "service-login.oga",
                              "power-plug.oga",
                              "audio-volume-change.oga",
                              "camera-shutter.oga"};

std::string PathOf(const char* name)
{
    return std::string("/usr/share/sounds/freedesktop/stereo/") + name;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        uint8_t buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
    }
    return bytes;
}

float InverseSquareRolloff(FMOD::Channel*, float distance)
{
    return 1.0f / (1.0f + distance * distance * 0.01f);
}

// Makes sound i of the 32 with the given mode.
using SoundMaker = FMOD_RESULT (*)(FMOD::System* system, int i, FMOD_MODE mode, FMOD::Sound** sound);

FMOD_RESULT ThemeSound(FMOD::System* system, int i, FMOD_MODE mode, FMOD::Sound** sound)
{
    return system->createSound(PathOf(kFiles[i % 8]).c_str(), mode, nullptr, sound);
}

void Mix32In3D(benchmark::State& state, FMOD_MODE loadMode, SoundMaker make = ThemeSound)
{
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    system->init(100, 0, nullptr);
    system->set3DRolloffCallback(InverseSquareRolloff);
    std::vector<FMOD::Channel*> channels;
    for (int i = 0; i < 32; ++i)
    {
        FMOD::Sound* sound = nullptr;
        const FMOD_MODE mode = loadMode | FMOD_LOOP_NORMAL | FMOD_3D | FMOD_3D_CUSTOMROLLOFF;
        if (make(system, i, mode, &sound) != FMOD_OK)
        {
            state.SkipWithError("the sound theme's Ogg files are missing (scripts/setup installs them)");
            return;
        }
        FMOD::Channel* channel = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
        FMOD_VECTOR position{float(std::cos(i * 0.7) * (2 + i)), 0.0f, float(std::sin(i * 0.7) * (2 + i))};
        FMOD_VECTOR velocity{0.0f, 0.0f, float(i % 5)};
        channel->set3DAttributes(&position, &velocity);
        channels.push_back(channel);
    }
    std::vector<float> out(44100 * 2);
    for (auto _ : state)
    {
        // One second of output in frame-sized steps, as the player drives it.
        for (int frame = 0; frame < 60; ++frame)
        {
            system->update();
            system->advanceOutput(735, out.data());
        }
        benchmark::DoNotOptimize(out.data());
    }
    int playing = 0;
    system->getChannelsPlaying(&playing);
    state.counters["channels"] = playing;
    system->release();
}
void BM_Mix32OggStreamsIn3D(benchmark::State& state)
{
    Mix32In3D(state, FMOD_CREATESTREAM);
}
BENCHMARK(BM_Mix32OggStreamsIn3D)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The same sounds decoded on load: the mixer's own share, without decoding.
void BM_Mix32DecodedSamplesIn3D(benchmark::State& state)
{
    Mix32In3D(state, FMOD_DEFAULT);
}
BENCHMARK(BM_Mix32DecodedSamplesIn3D)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The game's own sounds: mono WAV samples at 22050 Hz (resampled to the
// output's rate), two seconds of a tone each, in 16-bit PCM (kept in 16 bits)
// or 32-bit float (kept as floats).
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
int g_WavBits = 16;
FMOD_RESULT ToneWav(FMOD::System* system, int i, FMOD_MODE mode, FMOD::Sound** sound)
{
    const int rate = 22050, frames = 2 * rate, bytes = g_WavBits / 8;
    std::vector<uint8_t> wav;
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    PutLE(wav, uint32_t(36 + frames * bytes), 4);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(wav, 16, 4);
    PutLE(wav, g_WavBits == 32 ? 3 : 1, 2);
    PutLE(wav, 1, 2);
    PutLE(wav, rate, 4);
    PutLE(wav, uint32_t(rate * bytes), 4);
    PutLE(wav, uint32_t(bytes), 2);
    PutLE(wav, uint32_t(g_WavBits), 2);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    PutLE(wav, uint32_t(frames * bytes), 4);
    for (int f = 0; f < frames; ++f)
    {
        const float v = 0.3f * float(std::sin(2.0 * M_PI * (200.0 + 37.0 * i) * f / rate));
        if (g_WavBits == 32)
        {
            uint32_t b;
            std::memcpy(&b, &v, 4);
            PutLE(wav, b, 4);
        }
        else
            PutLE(wav, uint32_t(int32_t(std::lround(v * 32767.0f))), 2);
    }
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(wav.size());
    return system->createSound(reinterpret_cast<const char*>(wav.data()), mode | FMOD_OPENMEMORY, &info,
                               sound);
}
void BM_Mix32WavSamplesIn3D(benchmark::State& state)
{
    g_WavBits = int(state.range(0));
    Mix32In3D(state, FMOD_DEFAULT, ToneWav);
}
BENCHMARK(BM_Mix32WavSamplesIn3D)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A stage's sources: each makes a wet and a dry group under one parent, as
// the engine's audio source does, and only a few of them play. The mix of
// one second should cost the same for 0, 512 or 4,096 silent sources.
void BM_MixAmongSilentSourceGroups(benchmark::State& state)
{
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    system->init(100, 0, nullptr);
    FMOD::ChannelGroup* parent = nullptr;
    system->createChannelGroup("sources", &parent);
    for (int64_t i = 0; i < state.range(0); ++i)
    {
        FMOD::ChannelGroup *wet = nullptr, *dry = nullptr;
        system->createChannelGroup("Wet Group", &wet);
        system->createChannelGroup("Dry Group", &dry);
        wet->addGroup(dry);
        parent->addGroup(wet);
    }
    FMOD::Sound* sound = nullptr;
    if (system->createSound(PathOf(kFiles[0]).c_str(), FMOD_LOOP_NORMAL, nullptr, &sound) != FMOD_OK)
    {
        state.SkipWithError("the sound theme's Ogg files are missing (scripts/setup installs them)");
        return;
    }
    for (int i = 0; i < 4; ++i)
    {
        FMOD::ChannelGroup* group = nullptr;
        system->createChannelGroup("playing", &group);
        parent->addGroup(group);
        FMOD::Channel* channel = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
        channel->setChannelGroup(group);
    }
    std::vector<float> out(735 * 2);
    for (auto _ : state)
    {
        for (int frame = 0; frame < 60; ++frame)
            system->advanceOutput(735, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["silent sources"] = double(state.range(0));
    system->release();
}
BENCHMARK(BM_MixAmongSilentSourceGroups)->Arg(0)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_OggDecodeKit(benchmark::State& state)
{
    std::vector<std::vector<uint8_t>> files;
    for (const char* name : kFiles)
        files.push_back(ReadFile(PathOf(name)));
    std::vector<float> buffer(4096 * 8);
    for (auto _ : state)
        for (const std::vector<uint8_t>& bytes : files)
        {
            std::unique_ptr<fmodkit::Decoder> decoder;
            fmodkit::OpenDecoder(fmodkit::MakeMemorySource(bytes.data(), bytes.size(), false), FMOD_DEFAULT,
                                 nullptr, decoder);
            while (decoder != nullptr && decoder->Read(buffer.data(), 4096) > 0)
                benchmark::DoNotOptimize(buffer.data());
        }
}
BENCHMARK(BM_OggDecodeKit)->Unit(benchmark::kMillisecond);

struct MemoryFile
{
    const std::vector<uint8_t>* bytes;
    size_t position;
};

size_t MemoryRead(void* out, size_t size, size_t count, void* source)
{
    MemoryFile& file = *static_cast<MemoryFile*>(source);
    size_t n = std::min(size * count, file.bytes->size() - file.position);
    std::memcpy(out, file.bytes->data() + file.position, n);
    file.position += n;
    return size != 0 ? n / size : 0;
}
int MemorySeek(void* source, ogg_int64_t offset, int whence)
{
    MemoryFile& file = *static_cast<MemoryFile*>(source);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? int64_t(file.position)
                                        : int64_t(file.bytes->size());
    int64_t target = base + offset;
    if (target < 0 || target > int64_t(file.bytes->size()))
        return -1;
    file.position = size_t(target);
    return 0;
}
long MemoryTell(void* source)
{
    return long(static_cast<MemoryFile*>(source)->position);
}

void BM_OggDecodeVorbisfile(benchmark::State& state)
{
    std::vector<std::vector<uint8_t>> files;
    for (const char* name : kFiles)
        files.push_back(ReadFile(PathOf(name)));
    std::vector<float> buffer(4096 * 8);
    for (auto _ : state)
        for (const std::vector<uint8_t>& bytes : files)
        {
            MemoryFile file{&bytes, 0};
            OggVorbis_File vf;
            if (ov_open_callbacks(&file, &vf, nullptr, 0,
                                  ov_callbacks{MemoryRead, MemorySeek, nullptr, MemoryTell}) != 0)
                continue;
            int channels = ov_info(&vf, -1)->channels;
            for (;;)
            {
                float** pcm;
                int section;
                long got = ov_read_float(&vf, &pcm, 4096, &section);
                if (got <= 0)
                    break;
                // Interleaved, as the kit hands its frames on.
                for (long f = 0; f < got; ++f)
                    for (int c = 0; c < channels; ++c)
                        buffer[size_t(f) * size_t(channels) + size_t(c)] = pcm[c][f];
                benchmark::DoNotOptimize(buffer.data());
            }
            ov_clear(&vf);
        }
}
BENCHMARK(BM_OggDecodeVorbisfile)->Unit(benchmark::kMillisecond);
} // namespace
