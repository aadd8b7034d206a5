// The audio kit's mixer, rendered through the manual clock and measured:
// levels and routing, pitch, loop seams, delayed starts, priority stealing,
// channel ends, 3D roll-off, pan and doppler.
#include "Tests/Platform/FMOD/FMODTestSupport.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <thread>

namespace MixerTests
{

using namespace fmodtest;

namespace
{
// One second of a constant level: one channel, 16-bit samples.
std::vector<uint8_t> ConstantWav(float level, int frames = 44100)
{
    return MakeWav(std::vector<float>(size_t(frames), level), 1, 44100, 16);
}

const float kHalf = 16384.0f / 32768.0f; // 0.5 as 16-bit PCM reads it back
} // namespace

TEST(FMODMixerTest, LevelsFollowVolumeMuteGroupsAndPan)
{
    struct Case
    {
        const char* name;
        float channelVolume;
        bool mute;
        float groupVolume;
        float masterVolume;
        float pan;
        float left, right;
    } cases[] = {
        {"plain", 1, false, 1, 1, 0, kHalf, kHalf},
        {"channel volume", 0.5f, false, 1, 1, 0, kHalf * 0.5f, kHalf * 0.5f},
        {"muted", 1, true, 1, 1, 0, 0, 0},
        {"group volume", 1, false, 0.25f, 1, 0, kHalf * 0.25f, kHalf * 0.25f},
        {"master volume", 0.5f, false, 0.5f, 0.5f, 0, kHalf * 0.125f, kHalf * 0.125f},
        {"hard left", 1, false, 1, 1, -1, kHalf, 0},
        {"half right", 1, false, 1, 1, 0.5f, kHalf * 0.5f, kHalf},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ManualSystem kit;
        FMOD::Sound* sound = kit.FromMemory(ConstantWav(0.5f));
        ASSERT_NE(sound, nullptr);
        FMOD::ChannelGroup *master = nullptr, *outer = nullptr, *inner = nullptr;
        kit.system->getMasterChannelGroup(&master);
        kit.system->createChannelGroup("outer", &outer);
        kit.system->createChannelGroup("inner", &inner);
        ASSERT_EQ(outer->addGroup(inner), FMOD_OK);
        inner->setVolume(c.groupVolume);
        master->setVolume(c.masterVolume);
        FMOD::Channel* channel = kit.Play(sound, true);
        ASSERT_NE(channel, nullptr);
        channel->setChannelGroup(inner);
        channel->setVolume(c.channelVolume);
        channel->setMute(c.mute);
        channel->setPan(c.pan);
        channel->setPaused(false);
        std::vector<float> out = kit.Render(1000);
        EXPECT_NEAR(out[1000], c.left, 1e-6);
        EXPECT_NEAR(out[1001], c.right, 1e-6);
    }
}

TEST(FMODMixerTest, AGroupCannotHangUnderItsOwnChild)
{
    ManualSystem kit;
    FMOD::ChannelGroup *a = nullptr, *b = nullptr;
    kit.system->createChannelGroup("a", &a);
    kit.system->createChannelGroup("b", &b);
    ASSERT_EQ(a->addGroup(b), FMOD_OK);
    EXPECT_EQ(b->addGroup(a), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(a->addGroup(a), FMOD_ERR_INVALID_PARAM);
}

TEST(FMODMixerTest, PitchScalesTheMeasuredFrequency)
{
    for (float pitch : {0.5f, 1.0f, 2.0f})
    {
        SCOPED_TRACE(pitch);
        ManualSystem kit;
        FMOD::Sound* sound = kit.FromMemory(MakeWav(Sine(441.0f, 44100, 44100 * 3), 1, 44100, 16));
        ASSERT_NE(sound, nullptr);
        FMOD::Channel* channel = kit.Play(sound, true);
        float base = 0;
        sound->getDefaults(&base, nullptr, nullptr, nullptr);
        EXPECT_EQ(base, 44100.0f);
        channel->setFrequency(base * pitch);
        channel->setPaused(false);
        std::vector<float> out = kit.Render(44100);
        EXPECT_NEAR(MeasureFrequency(out, 0, 44100), 441.0 * pitch, 1.0);
    }
}

TEST(FMODMixerTest, ALoopingSoundRepeatsSampleExactly)
{
    // A ramp whose every frame differs, so a shifted or doubled frame at the
    // seam shows. A stream keeps a short sound's frames from its first pass
    // and slides a window over a long one: both lengths loop alike.
    for (int length : {1000, 300000})
    {
        std::vector<float> ramp(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i)
            ramp[size_t(i)] = float(i - length / 2) / float(length);
        for (bool stream : {false, true})
        {
            SCOPED_TRACE(testing::Message() << (stream ? "stream" : "sample") << " of " << length);
            ManualSystem kit;
            FMOD::Sound* sound =
                kit.FromMemory(MakeWav(ramp, 1, 44100, 32, true),
                               FMOD_LOOP_NORMAL | (stream ? unsigned(FMOD_CREATESTREAM) : 0u));
            ASSERT_NE(sound, nullptr);
            FMOD::Channel* channel = kit.Play(sound);
            std::vector<float> out = kit.Render(unsigned(length) * 3 + 17);
            for (int i = 0; i < length * 3 + 17; ++i)
                ASSERT_EQ(out[size_t(i) * 2], ramp[size_t(i % length)]) << "frame " << i;
            bool playing = false;
            EXPECT_EQ(channel->isPlaying(&playing), FMOD_OK);
            EXPECT_TRUE(playing);
        }
    }
}

TEST(FMODMixerTest, ADelayedStartBeginsAtItsDSPClockSample)
{
    ManualSystem kit;
    FMOD::Sound* sound = kit.FromMemory(ConstantWav(0.5f, 88200));
    kit.Render(333); // the clock does not start at a block edge
    unsigned hi = 0, lo = 0;
    kit.system->getDSPClock(&hi, &lo);
    uint64_t now = uint64_t(hi) << 32 | lo;
    EXPECT_EQ(now, 333u);
    FMOD::Channel* channel = kit.Play(sound, true);
    uint64_t start = now + 44100;
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, unsigned(start >> 32), unsigned(start));
    channel->setPaused(false);
    std::vector<float> out = kit.Render(44100 + 10);
    EXPECT_EQ(Peak(out, 0, 0, 44100), 0.0f);
    EXPECT_NEAR(out[44100 * 2], kHalf, 1e-6);
    unsigned dhi = 0, dlo = 0;
    channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &dhi, &dlo);
    EXPECT_EQ(uint64_t(dhi) << 32 | dlo, start);
}

TEST(FMODMixerTest, APausedChannelHoldsItsPlace)
{
    ManualSystem kit;
    std::vector<float> ramp(4000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i) / 8192.0f;
    FMOD::Sound* sound = kit.FromMemory(MakeWav(ramp, 1, 44100, 32, true));
    FMOD::Channel* channel = kit.Play(sound);
    kit.Render(100);
    channel->setPaused(true);
    std::vector<float> held = kit.Render(500);
    EXPECT_EQ(Peak(held, 0), 0.0f);
    channel->setPaused(false);
    std::vector<float> out = kit.Render(1);
    EXPECT_EQ(out[0], ramp[100]);
}

TEST(FMODMixerTest, ChannelsThatEndedOrWereStolenAnswerInvalidHandle)
{
    ManualSystem kit(4);
    FMOD::Sound* shortSound = kit.FromMemory(ConstantWav(0.5f, 100));
    FMOD::Channel* channel = kit.Play(shortSound);
    bool playing = false;
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_OK);
    EXPECT_TRUE(playing);
    kit.Render(99);
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_OK);
    kit.Render(1);
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    EXPECT_FALSE(playing);
    bool paused = false;
    EXPECT_EQ(channel->getPaused(&paused), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(channel->setVolume(1.0f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(channel->stop(), FMOD_ERR_INVALID_HANDLE);

    // A new play on the same slot does not revive the old handle.
    FMOD::Channel* next = kit.Play(shortSound);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(next->stop(), FMOD_OK);
    EXPECT_EQ(next->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);

    // Releasing a sound ends its channels.
    FMOD::Channel* third = kit.Play(shortSound);
    shortSound->release();
    EXPECT_EQ(third->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
}

TEST(FMODMixerTest, AFullSystemStealsTheLeastImportantChannel)
{
    ManualSystem kit; // 100 channels
    FMOD::Sound* normal = kit.FromMemory(ConstantWav(0.1f), FMOD_LOOP_NORMAL);
    FMOD::Sound* important = kit.FromMemory(ConstantWav(0.1f));
    FMOD::Sound* unimportant = kit.FromMemory(ConstantWav(0.1f));
    important->setDefaults(44100, 1, 0, 10);
    unimportant->setDefaults(44100, 1, 0, 250);
    std::vector<FMOD::Channel*> channels;
    for (int i = 0; i < 100; ++i)
        channels.push_back(kit.Play(normal));
    channels[37]->setPriority(200); // the least important of the full set
    int count = 0;
    kit.system->getChannelsPlaying(&count);
    EXPECT_EQ(count, 100);

    FMOD::Channel* stolen = kit.Play(important);
    ASSERT_NE(stolen, nullptr);
    bool playing = false;
    EXPECT_EQ(channels[37]->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(channels[36]->isPlaying(&playing), FMOD_OK);

    // Among equals the oldest goes.
    FMOD::Channel* second = kit.Play(important);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(channels[0]->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(channels[1]->isPlaying(&playing), FMOD_OK);

    // Nothing is less important than a priority-250 sound.
    FMOD::Channel* none = reinterpret_cast<FMOD::Channel*>(1);
    EXPECT_EQ(kit.system->playSound(FMOD_CHANNEL_FREE, unimportant, false, &none), FMOD_ERR_CHANNEL_ALLOC);
    EXPECT_EQ(none, nullptr);
}

TEST(FMODMixerTest, AStreamPlaysOnOneChannelAtATime)
{
    ManualSystem kit;
    FMOD::Sound* stream = kit.FromMemory(ConstantWav(0.5f), FMOD_CREATESTREAM);
    FMOD::Channel* first = kit.Play(stream);
    FMOD::Channel* second = kit.Play(stream);
    bool playing = false;
    EXPECT_EQ(first->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(second->isPlaying(&playing), FMOD_OK);
}

namespace
{
float g_LastDistance = -1.0f;
FMOD::Channel* g_LastChannel = nullptr;
float HalfBeyondTwo(FMOD::Channel* channel, float distance)
{
    g_LastChannel = channel;
    g_LastDistance = distance;
    return distance > 2.0f ? 0.5f : 1.0f;
}
} // namespace

TEST(FMODMixerTest, ThreeDGainPanAndDopplerFollowThePoses)
{
    ManualSystem kit;
    kit.system->set3DRolloffCallback(HalfBeyondTwo);
    FMOD::Sound* level = kit.FromMemory(ConstantWav(0.5f), FMOD_3D | FMOD_3D_CUSTOMROLLOFF);
    FMOD_VECTOR origin{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0}, still{0, 0, 0};
    kit.system->set3DListenerAttributes(0, &origin, &still, &forward, &up);

    FMOD::Channel* channel = kit.Play(level, true);
    FMOD_VECTOR right{3, 0, 0};
    ASSERT_EQ(channel->set3DAttributes(&right, &still), FMOD_OK);
    kit.system->update();
    EXPECT_EQ(g_LastChannel, channel);
    EXPECT_FLOAT_EQ(g_LastDistance, 3.0f);
    channel->setPaused(false);
    std::vector<float> out = kit.Render(64);
    // Fully to the right at half gain.
    EXPECT_NEAR(out[2], 0.0f, 1e-6);
    EXPECT_NEAR(out[3], kHalf * 0.5f, 1e-6);

    // Pan level 0: the source's position no longer pans it.
    channel->set3DPanLevel(0.0f);
    out = kit.Render(64);
    EXPECT_NEAR(out[2], kHalf * 0.5f, 1e-6);
    EXPECT_NEAR(out[3], kHalf * 0.5f, 1e-6);

    // Without the custom roll-off: the inverse distance law from the
    // minimum distance.
    FMOD::Sound* plain = kit.FromMemory(ConstantWav(0.5f), FMOD_3D);
    FMOD::Channel* inverse = kit.Play(plain, true);
    FMOD_VECTOR ahead{0, 0, 4};
    inverse->set3DAttributes(&ahead, &still);
    inverse->set3DMinMaxDistance(1.0f, 100.0f);
    channel->stop();
    kit.system->update();
    inverse->setPaused(false);
    out = kit.Render(64);
    EXPECT_NEAR(out[2], kHalf * 0.25f, 1e-6);
    EXPECT_NEAR(out[3], kHalf * 0.25f, 1e-6);
    inverse->stop();

    // A tone approaching the listener sounds higher, and its doppler level
    // scales the shift.
    FMOD::Sound* tone = kit.FromMemory(MakeWav(Sine(441.0f, 44100, 44100 * 2), 1, 44100, 16), FMOD_3D);
    double measured[2];
    for (int i = 0; i < 2; ++i)
    {
        FMOD::Channel* moving = kit.Play(tone, true);
        FMOD_VECTOR far{0, 0, 10}, approaching{0, 0, -34};
        moving->set3DAttributes(&far, &approaching);
        moving->set3DDopplerLevel(i == 0 ? 1.0f : 0.0f);
        kit.system->update();
        moving->setPaused(false);
        measured[i] = MeasureFrequency(kit.Render(44100), 0, 44100);
        moving->stop();
    }
    EXPECT_NEAR(measured[0], 441.0 * 340.0 / (340.0 - 34.0), 1.5);
    EXPECT_NEAR(measured[1], 441.0, 1.0);
}

// A unit played as a channel in 3D fades and pans by its pose as a sound
// does: to the right at twice its minimum distance, half its level, on the
// right alone; straight ahead at four times, a quarter on both sides;
// within it, whole. In 2D it plays whole wherever it is.
TEST(FMODMixerTest, AUnitPlayedAsAThreeDChannelFadesAndPansByItsPose)
{
    ManualSystem kit;
    FMOD_DSP_DESCRIPTION description{};
    description.read = [](FMOD_DSP_STATE*, float*, float* out, unsigned length, int channels,
                          int) -> FMOD_RESULT
    {
        for (unsigned i = 0; i < length * unsigned(channels); ++i)
            out[i] = 0.5f;
        return FMOD_OK;
    };
    FMOD::DSP* dsp = nullptr;
    ASSERT_EQ(kit.system->createDSP(&description, &dsp), FMOD_OK);
    FMOD_VECTOR origin{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0}, still{0, 0, 0};
    kit.system->set3DListenerAttributes(0, &origin, &still, &forward, &up);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(kit.system->playDSP(FMOD_CHANNEL_FREE, dsp, true, &channel), FMOD_OK);
    ASSERT_EQ(channel->setMode(FMOD_3D), FMOD_OK);
    channel->set3DMinMaxDistance(1.0f, 100.0f);
    struct Pose
    {
        FMOD_VECTOR position;
        float left, right;
    };
    const Pose poses[] = {{{2, 0, 0}, 0.0f, 0.25f}, {{0, 0, 4}, 0.125f, 0.125f}, {{0, 0, 0.5f}, 0.5f, 0.5f}};
    channel->setPaused(false);
    for (const Pose& pose : poses)
    {
        SCOPED_TRACE(pose.position.x + pose.position.z);
        channel->set3DAttributes(&pose.position, &still);
        kit.system->update();
        const std::vector<float> out = kit.Render(64);
        EXPECT_NEAR(out[2], pose.left, 1e-6);
        EXPECT_NEAR(out[3], pose.right, 1e-6);
    }
    // Back in 2D its pose no longer counts.
    const FMOD_VECTOR far{8, 0, 0};
    channel->set3DAttributes(&far, &still);
    ASSERT_EQ(channel->setMode(FMOD_2D), FMOD_OK);
    kit.system->update();
    const std::vector<float> flat = kit.Render(64);
    EXPECT_NEAR(flat[2], 0.5f, 1e-6);
    EXPECT_NEAR(flat[3], 0.5f, 1e-6);
    channel->stop();
    dsp->release();
}

TEST(FMODMixerTest, CustomDSPUnitsProcessTheirGroupUnlessBypassed)
{
    ManualSystem kit;
    FMOD_DSP_DESCRIPTION description{};
    description.read = [](FMOD_DSP_STATE*, float* in, float* out, unsigned length, int channels,
                          int) -> FMOD_RESULT
    {
        for (unsigned i = 0; i < length * unsigned(channels); ++i)
            out[i] = in[i] * -2.0f;
        return FMOD_OK;
    };
    FMOD::DSP* dsp = nullptr;
    ASSERT_EQ(kit.system->createDSP(&description, &dsp), FMOD_OK);
    FMOD::ChannelGroup* group = nullptr;
    kit.system->createChannelGroup("fx", &group);
    ASSERT_EQ(group->addDSP(dsp, nullptr), FMOD_OK);
    FMOD::Channel* channel = kit.Play(kit.FromMemory(ConstantWav(0.25f)), true);
    channel->setChannelGroup(group);
    channel->setPaused(false);
    std::vector<float> out = kit.Render(8);
    EXPECT_NEAR(out[0], -0.5f, 1e-4);
    dsp->setBypass(true);
    out = kit.Render(8);
    EXPECT_NEAR(out[0], 0.25f, 1e-4);
    dsp->setBypass(false);
    dsp->remove();
    out = kit.Render(8);
    EXPECT_NEAR(out[0], 0.25f, 1e-4);
}

TEST(FMODMixerTest, ErrorTextsCoverTheTableAndNothingElse)
{
    EXPECT_STREQ(FMOD_ErrorString(FMOD_OK), "No errors.");
    EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_FORMAT), "Unsupported file or audio format.");
    EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_INVALID_HANDLE), "An invalid object handle was used.");
    EXPECT_STRNE(FMOD_ErrorString(95), "Unknown error.");
    EXPECT_STREQ(FMOD_ErrorString(96), "Unknown error.");
    EXPECT_STREQ(FMOD_ErrorString(-1), "Unknown error.");
}

TEST(FMODMixerTest, TheWavWriterWritesWhatWasMixed)
{
    std::string path = TestTemporaryPath("velmo-fmod-wav-XXXXXX");
    int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    close(fd);
    {
        FMOD::System* system = nullptr;
        FMOD::System_Create(&system);
        system->setOutput(FMOD_OUTPUTTYPE_WAVWRITER_NRT);
        ASSERT_EQ(system->init(100, 0, path.data()), FMOD_OK);
        std::vector<uint8_t> bytes = ConstantWav(0.5f, 1000);
        FMOD_CREATESOUNDEXINFO info{};
        info.length = unsigned(bytes.size());
        FMOD::Sound* sound = nullptr;
        system->createSound(reinterpret_cast<const char*>(bytes.data()), FMOD_OPENMEMORY, &info, &sound);
        system->playSound(FMOD_CHANNEL_FREE, sound, false, nullptr);
        system->advanceOutput(1000, nullptr);
        // Closed and opened again (the engine's audio reload): the file
        // goes on where it stopped.
        ASSERT_EQ(system->close(), FMOD_OK);
        ASSERT_EQ(system->init(100, 0, path.data()), FMOD_OK);
        system->playSound(FMOD_CHANNEL_FREE, sound, false, nullptr);
        system->advanceOutput(500, nullptr);
        system->release();
    }
    FMOD::System* reader = nullptr;
    FMOD::System_Create(&reader);
    reader->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    reader->init(4, 0, nullptr);
    FMOD::Sound* written = nullptr;
    ASSERT_EQ(reader->createSound(path.c_str(), FMOD_DEFAULT, nullptr, &written), FMOD_OK);
    unsigned length = 0;
    written->getLength(&length, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(length, 1500u);
    int channels = 0;
    written->getFormat(nullptr, nullptr, &channels, nullptr);
    EXPECT_EQ(channels, 2);
    // What was written before the reopening is still there, and what after.
    FMOD::Channel* channel = nullptr;
    reader->playSound(FMOD_CHANNEL_FREE, written, false, &channel);
    std::vector<float> out(1500 * 2);
    reader->advanceOutput(1500, out.data());
    EXPECT_NEAR(out[2 * 10], kHalf, 1e-3);
    EXPECT_NEAR(out[2 * 1100], kHalf, 1e-3);
    reader->release();
    unlink(path.c_str());
}

TEST(FMODMixerTest, TheRealTimeOutputMixesOnItsOwnThread)
{
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    ASSERT_EQ(system->init(100, 0, nullptr), FMOD_OK);
    FMOD_OUTPUTTYPE output;
    system->getOutput(&output);
    EXPECT_EQ(output, FMOD_OUTPUTTYPE_AUTODETECT);
    // Only the manual outputs take the caller's clock.
    EXPECT_EQ(system->advanceOutput(64, nullptr), FMOD_ERR_UNSUPPORTED);
    EXPECT_EQ(system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(system->release(), FMOD_OK);
}

// Sources hang a pair of groups each under one parent; only the ones with
// something playing below them are mixed, and what plays is heard exactly
// as before: through nested groups, beside silent ones, from a unit that
// sounds by itself on a group no channel plays into.
TEST(FMODMixerTest, OnlyGroupsWithSomethingPlayingBelowThemAreMixedAndAllOfThemAreHeard)
{
    ManualSystem kit;
    FMOD::ChannelGroup* parent = nullptr;
    kit.system->createChannelGroup("parent", &parent);
    std::vector<FMOD::ChannelGroup*> dry(300), wet(300);
    for (size_t i = 0; i < dry.size(); ++i)
    {
        kit.system->createChannelGroup("dry", &dry[i]);
        kit.system->createChannelGroup("wet", &wet[i]);
        ASSERT_EQ(wet[i]->addGroup(dry[i]), FMOD_OK);
        ASSERT_EQ(parent->addGroup(wet[i]), FMOD_OK);
    }
    FMOD::Sound* sound = kit.FromMemory(ConstantWav(0.5f, 4000));
    FMOD::Channel* a = kit.Play(sound, true);
    FMOD::Channel* b = kit.Play(sound, true);
    a->setChannelGroup(dry[7]);
    b->setChannelGroup(dry[250]);
    wet[250]->setVolume(0.5f);
    a->setPaused(false);
    b->setPaused(false);
    std::vector<float> out = kit.Render(2048);
    EXPECT_NEAR(out[2000], kHalf * 1.5f, 1e-6);

    // A unit on a group nothing plays into still sounds.
    FMOD_DSP_DESCRIPTION tone{};
    tone.read = [](FMOD_DSP_STATE*, float*, float* out, unsigned length, int channels, int) -> FMOD_RESULT
    {
        for (unsigned i = 0; i < length * unsigned(channels); ++i)
            out[i] = 0.125f;
        return FMOD_OK;
    };
    FMOD::DSP* dsp = nullptr;
    ASSERT_EQ(kit.system->createDSP(&tone, &dsp), FMOD_OK);
    ASSERT_EQ(wet[100]->addDSP(dsp, nullptr), FMOD_OK);
    a->stop();
    b->stop();
    out = kit.Render(1024);
    EXPECT_NEAR(out[500], 0.125f, 1e-6);
    dsp->setBypass(true);
    out = kit.Render(1024);
    EXPECT_EQ(Peak(out, 0), 0.0f);
    EXPECT_EQ(Peak(out, 1), 0.0f);

    // A channel moved to another group mid-play goes on in its new place.
    FMOD::Channel* c = kit.Play(sound);
    c->setChannelGroup(dry[3]);
    out = kit.Render(512);
    dry[3]->setVolume(0.25f);
    out = kit.Render(512);
    EXPECT_NEAR(out[100], kHalf * 0.25f, 1e-6);
}

// A group made while the mixer thread holds the system in a mix is handed
// back at once and joins the master group right after.
TEST(FMODMixerTest, MakingAGroupDoesNotWaitForAMixInProgress)
{
    ManualSystem kit;
    struct Gate
    {
        std::mutex lock;
        std::condition_variable changed;
        bool mixing = false, groupMade = false, timedOut = false;
    };
    static Gate gate;
    gate.mixing = gate.groupMade = gate.timedOut = false;
    FMOD_DSP_DESCRIPTION hold{};
    hold.read = [](FMOD_DSP_STATE*, float* in, float* out, unsigned length, int channels, int) -> FMOD_RESULT
    {
        std::unique_lock<std::mutex> guard(gate.lock);
        if (!gate.mixing)
        {
            gate.mixing = true;
            gate.changed.notify_all();
            // Bounded, so a wait that never ends fails the test instead.
            gate.timedOut =
                !gate.changed.wait_for(guard, std::chrono::seconds(10), [] { return gate.groupMade; });
        }
        std::memcpy(out, in, sizeof(float) * length * unsigned(channels));
        return FMOD_OK;
    };
    FMOD::DSP* dsp = nullptr;
    FMOD::ChannelGroup* master = nullptr;
    kit.system->createDSP(&hold, &dsp);
    kit.system->getMasterChannelGroup(&master);
    master->addDSP(dsp, nullptr);
    std::thread mixer([&] { kit.Render(1024); });
    {
        std::unique_lock<std::mutex> guard(gate.lock);
        gate.changed.wait(guard, [] { return gate.mixing; });
    }
    FMOD::ChannelGroup* group = nullptr;
    EXPECT_EQ(kit.system->createChannelGroup("made during a mix", &group), FMOD_OK);
    {
        std::lock_guard<std::mutex> guard(gate.lock);
        gate.groupMade = true;
        gate.changed.notify_all();
    }
    mixer.join();
    EXPECT_FALSE(gate.timedOut) << "making the group waited for the mix";
    ASSERT_NE(group, nullptr);
    FMOD::ChannelGroup* parent = nullptr;
    EXPECT_EQ(group->getParentGroup(&parent), FMOD_OK);
    EXPECT_EQ(parent, master);
    FMOD::Channel* channel = kit.Play(kit.FromMemory(ConstantWav(0.5f)), true);
    channel->setChannelGroup(group);
    group->setVolume(0.5f);
    channel->setPaused(false);
    std::vector<float> out = kit.Render(64);
    EXPECT_NEAR(out[10], kHalf * 0.5f, 1e-6);
}

// One-shots come and go all game long: once a channel's playback ended its
// handle costs nothing, and old handles keep answering invalid handle even
// after their slot plays again.
TEST(FMODMixerTest, TenThousandOneShotsLeaveTheHeapWhereItStarted)
{
    ManualSystem kit;
    FMOD::Sound* click = kit.FromMemory(ConstantWav(0.25f, 64));
    ASSERT_NE(click, nullptr);
    auto playBatch = [&](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            ASSERT_NE(kit.Play(click), nullptr);
            if (i % 50 == 49)
                kit.Render(128); // every one has ended by then
        }
        kit.Render(128);
    };
    FMOD::Channel* first = kit.Play(click);
    kit.Render(128);
    playBatch(200); // the mixer's buffers reach their size
    const size_t before = mallinfo2().uordblks;
    playBatch(10000);
    const size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, before + 4096) << "grew by " << (after - before) << " bytes";
    int playing = -1;
    kit.system->getChannelsPlaying(&playing);
    EXPECT_EQ(playing, 0);
    bool isPlaying = true;
    EXPECT_EQ(first->isPlaying(&isPlaying), FMOD_ERR_INVALID_HANDLE);
    EXPECT_FALSE(isPlaying);
    EXPECT_EQ(first->setVolume(0.5f), FMOD_ERR_INVALID_HANDLE);
}

// A negative frequency plays a sample backwards: a fresh channel from its
// last frame to its first, then it ends (or, looping, goes round again from
// the end); a stream refuses one.
TEST(FMODMixerTest, ANegativeFrequencyPlaysASampleBackwardsAndAStreamRefusesIt)
{
    std::vector<float> ramp(100);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i) / 128.0f;
    const std::vector<uint8_t> wav = MakeWav(ramp, 1, 44100, 32, true);
    for (bool loop : {false, true})
    {
        SCOPED_TRACE(loop ? "looping" : "once");
        ManualSystem kit;
        FMOD::Sound* sound = kit.FromMemory(wav, loop ? FMOD_LOOP_NORMAL : FMOD_DEFAULT);
        ASSERT_NE(sound, nullptr);
        FMOD::Channel* channel = kit.Play(sound, true);
        ASSERT_EQ(channel->setFrequency(-44100.0f), FMOD_OK);
        channel->setPaused(false);
        std::vector<float> out = kit.Render(250);
        for (size_t i = 0; i < 100; ++i)
            ASSERT_EQ(out[i * 2], ramp[99 - i]) << "frame " << i;
        bool playing = false;
        if (loop)
        {
            EXPECT_EQ(out[100 * 2], ramp[99]) << "round again from the end";
            EXPECT_EQ(channel->isPlaying(&playing), FMOD_OK);
        }
        else
        {
            EXPECT_EQ(Peak(out, 0, 100), 0.0f);
            EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE) << "it ended";
        }
    }
    ManualSystem kit;
    FMOD::Channel* streamed = kit.Play(kit.FromMemory(wav, FMOD_CREATESTREAM));
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(streamed->setFrequency(-44100.0f), FMOD_ERR_UNSUPPORTED);
    float frequency = 0;
    streamed->getFrequency(&frequency);
    EXPECT_EQ(frequency, 44100.0f);
}

namespace
{
// Integer samples covering the whole range of the width, the extremes
// included, every frame different from its neighbours.
std::vector<int> IntegerSamples(int bits, size_t count)
{
    const int low = bits == 8 ? -128 : -32768, high = bits == 8 ? 127 : 32767;
    std::vector<int> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = low + int((i * 7919u) % size_t(high - low + 1));
    out[0] = low;
    out[count - 1] = high;
    return out;
}
} // namespace

// A sample of 8- or 16-bit PCM keeps its frames in 16 bits; what the mixer
// makes of them is exactly what it makes of the same values decoded to
// floats (a 32-bit float WAV of them), forwards and backwards, at any pitch,
// looping or not, and, played once forwards, what a stream of the same file
// (a float window) gives.
TEST(FMODMixerTest, A16BitSampleMixesTheSameSamplesAsItsFloats)
{
    const int kFrames = 1000;
    for (int bits : {8, 16})
        for (int channels : {1, 2})
        {
            const std::vector<int> values = IntegerSamples(bits, size_t(kFrames) * channels);
            const float scale = bits == 8 ? 128.0f : 32768.0f;
            std::vector<float> asWritten, decoded;
            for (int v : values)
            {
                // MakeWav writes round(x * 127) or round(x * 32767): the
                // integer itself.
                asWritten.push_back(float(v) / (bits == 8 ? 127.0f : 32767.0f));
                decoded.push_back(float(v) / scale);
            }
            const std::vector<uint8_t> integerWav = MakeWav(asWritten, channels, 44100, bits);
            const std::vector<uint8_t> floatWav = MakeWav(decoded, channels, 44100, 32, true);
            for (float pitch : {1.0f, 0.37f, 1.9f, -1.0f, -0.63f})
                for (bool loop : {false, true})
                {
                    SCOPED_TRACE(testing::Message() << bits << "-bit, " << channels << " channel(s), pitch "
                                                    << pitch << (loop ? ", looping" : ""));
                    auto render = [&](const std::vector<uint8_t>& wav, bool stream)
                    {
                        ManualSystem kit;
                        const FMOD_MODE mode = (loop ? unsigned(FMOD_LOOP_NORMAL) : unsigned(FMOD_DEFAULT)) |
                                               (stream ? unsigned(FMOD_CREATESTREAM) : 0u);
                        FMOD::Sound* sound = kit.FromMemory(wav, mode);
                        EXPECT_NE(sound, nullptr);
                        FMOD::Channel* channel = kit.Play(sound, true);
                        EXPECT_EQ(channel->setFrequency(44100.0f * pitch), FMOD_OK);
                        channel->setPan(channels == 1 ? 0.25f : 0.0f);
                        channel->setPaused(false);
                        return kit.Render(3 * kFrames + 17);
                    };
                    const std::vector<float> fromIntegers = render(integerWav, false);
                    const std::vector<float> fromFloats = render(floatWav, false);
                    ASSERT_GT(Peak(fromFloats, 0), 0.5f);
                    for (size_t i = 0; i < fromFloats.size(); ++i)
                        ASSERT_EQ(fromIntegers[i], fromFloats[i]) << "sample " << i;
                    if (pitch > 0.0f && !loop)
                    {
                        EXPECT_EQ(render(integerWav, true), fromIntegers) << "the stream of the same file";
                    }
                }
        }
}
} // namespace MixerTests
