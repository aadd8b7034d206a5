// The audio sample, "AudioSample", through the player's own start-up, its
// mix written with -wav on the stepped clock (the same mix on every run) and
// its frame checked by pixels. The camera carries the listener; each sound
// has a frequency of its own (tools/AudioContent/make_audio_content.py), so
// each is measured apart in the one mix (the WAV clips hold their samples
// in every layout a WAV file may have: 8-, 16-, 24- and 32-bit, float):
// - the bell (a WAV clip decompressed on load) loops at pitch -1: its clip
//   holds 500 Hz for 0.5 s then 800 Hz for 0.5 s, so backwards the 800 Hz
//   half sounds first, and the two take turns every 15 frames;
// - the stream (an Ogg Vorbis clip streamed from the content, in stereo at
//   96 kHz: longer than what a stream keeps decoded) loops: 1500 Hz for the
//   first quarter second of its 1.5 s, so the tone comes back every 45
//   frames with silence between;
// - the crowd fills the mixer's channels with low-priority voices and the
//   siren, at the highest priority, takes one from them: the siren sounds
//   all along at its clip's level;
// - the clap rings once inside the hall's reverb zone (the user's settings,
//   a long loud tail): it still sounds after its clip has ended; the drip
//   (1800 Hz for 0.1 s) plays through a reverb filter whose named preset
//   sets its fields, and leaves a tail too;
// - three chimes sound hard right of the listener, within their minimum
//   distance: the plain one (3500 Hz) on the right only, the one whose
//   spread curve holds 90 degrees (3800 Hz) at half on the left, and the
//   one whose pan level curve rises from 0 to 1 over its 12 units (4200
//   Hz), 6 units away, at half on the left too;
// - the cue sheet (Sample.SampleAudioCue) cues the horn (600 Hz) 22050
//   output samples ahead, so it sounds from 0.5 s on, and stops it at frame
//   45; when the jingle (1100 Hz, a streamed WAV clip of 1.4 s in stereo
//   at 96 kHz that does not loop, 2D in the middle) has ended, its answer
//   (2D, panned hard right) plays the same clip back: two jingles with a
//   frame between, then silence;
// - the flute (5200 Hz), an MPEG audio clip streamed from the content
//   through the device's own decoder, loops in the middle.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/TestTemporary.h"
#include "Tests/Support/WavMix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr long kFrames = 100;
// The crowd's voices: the mixer's 100 channels less the other ten sources.
constexpr int kCrowd = 90;

struct AudioMix
{
    PlayerFrame frame;
    std::vector<double> sides[2];

    double Strength(long from, long to, double hz) const
    {
        return std::max(WavStrength(sides[0], from, to, hz), WavStrength(sides[1], from, to, hz));
    }
    bool Whole() const { return sides[0].size() >= size_t(kFrames - 2) * kWavSamplesPerFrame; }
};

// One run serves every test of the file.
const AudioMix& Mix()
{
    static const AudioMix mix = []
    {
        AudioMix run;
        PlayerFolder folder("velmo-audio-sample", VELMO_PLAYER_PATH);
        EXPECT_TRUE(folder.Ready());
        EXPECT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        const std::string wav = folder.DataFolder() + "/../audio.wav";
        run.frame = folder.RunForFrameOnTheSteppedClock(
            {"-scene", "AudioSample", "-frames", std::to_string(kFrames), "-wav", wav, "-verbose"});
        for (int side = 0; side < 2; ++side)
            run.sides[side] = WavChannel(wav, side);
        return run;
    }();
    return mix;
}

// A tone of amplitude a measures a / 2.
double Heard(double amplitude)
{
    return amplitude / 2.0;
}

TEST(SampleAudioTest, TheSampleStartsAndShowsEachOfItsSoundsTiles)
{
    const AudioMix& mix = Mix();
    EXPECT_EQ(mix.frame.exitCode, 0) << mix.frame.output;
    EXPECT_EQ(mix.frame.output.find("AudioClip '"), std::string::npos) << mix.frame.output;
    EXPECT_EQ(mix.frame.output.find("Exception"), std::string::npos) << mix.frame.output;
    EXPECT_EQ(mix.frame.output.find("could not be loaded"), std::string::npos) << mix.frame.output;
    EXPECT_TRUE(mix.Whole());
    ASSERT_TRUE(mix.frame.read) << mix.frame.output;
    EXPECT_TRUE(MatchesReferenceImage("Sample/sample-audio.png", mix.frame.pixels.data(), mix.frame.width,
                                      mix.frame.height, 8));
}

TEST(SampleAudioTest, TheBellAtPitchMinusOnePlaysItsClipBackwardsAndLoops)
{
    const AudioMix& mix = Mix();
    ASSERT_TRUE(mix.Whole());
    const double full = Heard(0.05);
    // Frames [2, 13): the clip's second half, played from its end.
    EXPECT_NEAR(mix.Strength(2, 13, 800.0), full, 0.1 * full);
    EXPECT_LT(mix.Strength(2, 13, 500.0), 0.1 * full);
    // Then the first half, then (looped) the second half again.
    EXPECT_NEAR(mix.Strength(17, 28, 500.0), full, 0.1 * full);
    EXPECT_LT(mix.Strength(17, 28, 800.0), 0.1 * full);
    EXPECT_NEAR(mix.Strength(32, 43, 800.0), full, 0.1 * full);
}

TEST(SampleAudioTest, TheStreamedClipLoopsItsToneWithSilenceBetween)
{
    const AudioMix& mix = Mix();
    ASSERT_TRUE(mix.Whole());
    const double full = Heard(0.05);
    for (long start : {0L, 45L, 90L})
    {
        SCOPED_TRACE(start);
        EXPECT_NEAR(mix.Strength(start + 1, start + 6, 1500.0), full, 0.15 * full);
        if (start + 44 < kFrames)
            EXPECT_LT(mix.Strength(start + 9, start + 44, 1500.0), 0.1 * full);
    }
}

TEST(SampleAudioTest, TheSirenTakesAChannelFromTheCrowdAndSoundsAllAlong)
{
    const AudioMix& mix = Mix();
    ASSERT_TRUE(mix.Whole());
    const double full = Heard(0.05);
    for (long from = 2; from + 10 <= kFrames - 2; from += 20)
    {
        SCOPED_TRACE(from);
        EXPECT_NEAR(mix.Strength(from, from + 10, 3000.0), full, 0.1 * full);
        // The crowd's voices that kept their channels (all of the crowd but
        // the one whose channel the siren took) murmur on together.
        EXPECT_NEAR(mix.Strength(from, from + 10, 250.0), Heard(0.001) * (kCrowd - 1), 1.5 * Heard(0.001));
    }
}

TEST(SampleAudioTest, TheChimesSpreadAndPanLevelCurvesTakeBackTheirPan)
{
    const AudioMix& mix = Mix();
    ASSERT_TRUE(mix.Whole());
    const double full = Heard(0.05);
    struct Case
    {
        const char* name;
        double hz, left;
    };
    for (const Case& c :
         {Case{"panned", 3500.0, 0.0}, Case{"spread", 3800.0, 0.5}, Case{"blended", 4200.0, 0.5}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(WavStrength(mix.sides[1], 10, 40, c.hz), full, 0.05 * full);
        EXPECT_NEAR(WavStrength(mix.sides[0], 10, 40, c.hz), c.left * full, 0.05 * full);
    }
}

TEST(SampleAudioTest, TheCueSheetStartsTheHornHalfASecondLateAndStopsIt)
{
    const AudioMix& mix = Mix();
    ASSERT_TRUE(mix.Whole());
    const std::string& output = mix.frame.output;
    EXPECT_NE(output.find("Audio cues start at listener volume 1.00 at frame 1"), std::string::npos)
        << output;
    EXPECT_NE(output.find("Delayed playback via the optional argument of Play is deprecated"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("Horn cued 22050 samples ahead at frame 1"), std::string::npos) << output;
    EXPECT_NE(output.find("Horn stopped at frame 45"), std::string::npos) << output;
    const double full = Heard(0.05);
    EXPECT_LT(mix.Strength(1, 14, 600.0), 0.1 * full) << "not before its delay";
    long start = 1;
    while (start < 40 && mix.Strength(start, start + 1, 600.0) < 0.5 * full)
        ++start;
    EXPECT_EQ(start, 15) << "half a second (15 frames) after the first";
    EXPECT_NEAR(mix.Strength(16, 40, 600.0), full, 0.1 * full);
    EXPECT_LT(mix.Strength(44, kFrames - 2, 600.0), 0.2 * full) << "stopped";
}

TEST(SampleAudioTest, TheJinglesStreamIsPlayedBackByItsAnswerPannedRightOnceItHasEnded)
{
    const AudioMix& mix = Mix();
    ASSERT_TRUE(mix.Whole());
    const std::string& output = mix.frame.output;
    size_t lines = 0;
    for (size_t at = output.find("Jingle answered"); at != std::string::npos;
         at = output.find("Jingle answered", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << output;
    EXPECT_EQ(output.find("Jingle played again"), std::string::npos) << output;
    const double full = Heard(0.05);
    // Two plays of the clip's 42 frames, the answer from the frame after
    // the jingle ended: the jingle in the middle, its answer on the right.
    struct Case
    {
        long from;
        double left, right;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{10, 1, 1}, Case{20, 1, 1}, Case{30, 1, 1}, Case{44, 0, 1},
                          Case{54, 0, 1}, Case{64, 0, 1}, Case{74, 0, 1}})
    {
        SCOPED_TRACE(c.from);
        EXPECT_NEAR(WavStrength(mix.sides[0], c.from, c.from + 10, 1100.0), c.left * full, 0.1 * full);
        EXPECT_NEAR(WavStrength(mix.sides[1], c.from, c.from + 10, 1100.0), c.right * full, 0.1 * full);
    }
    EXPECT_LT(mix.Strength(87, kFrames - 2, 1100.0), 0.1 * full) << "no third time";
}

TEST(SampleAudioTest, TheClapRingsOnInTheHallsReverbAfterItsClipEnds)
{
    const AudioMix& mix = Mix();
    ASSERT_TRUE(mix.Whole());
    long start = 0;
    while (start < 20 && mix.Strength(start, start + 1, 2200.0) < 0.01)
        ++start;
    ASSERT_LT(start, 20) << "no clap";
    const double dry = mix.Strength(start, start + 3, 2200.0);
    // The clip is 0.1 s (three frames); the tail sounds on after it, and
    // dies away.
    const double tail = mix.Strength(start + 5, start + 10, 2200.0);
    EXPECT_GT(tail, 0.02 * dry);
    EXPECT_LT(mix.Strength(start + 50, start + 55, 2200.0), tail);
}
TEST(SampleAudioTest, TheDripRingsOnInItsReverbFiltersPreset)
{
    const AudioMix& mix = Mix();
    ASSERT_TRUE(mix.Whole());
    const double dry = mix.Strength(0, 2, 1800.0);
    // The dry sound at full, with the preset's first reflections on it.
    EXPECT_GT(dry, 0.9 * Heard(0.05));
    EXPECT_LT(dry, 1.5 * Heard(0.05));
    // Its clip ends within frame 3: what sounds on is the preset's reverb
    // (without the filter, under a tenth of the dry level here).
    const double tail = mix.Strength(4, 9, 1800.0);
    EXPECT_GT(tail, 0.15 * dry);
    EXPECT_LT(mix.Strength(45, 55, 1800.0), 0.25 * tail) << "it dies away";
}

TEST(SampleAudioTest, TheFlutesMpegClipLoopsItsToneInTheMiddle)
{
    const AudioMix& mix = Mix();
    ASSERT_TRUE(mix.Whole());
    const double full = Heard(0.05);
    // Inside each of its loops (15.4 frames each: its 0.5 s, the decoder's
    // delay before and the silence that lets its last frame out after),
    // on both sides alike.
    for (long from : {2L, 18L, 34L, 50L, 65L, 81L})
    {
        SCOPED_TRACE(from);
        for (int side = 0; side < 2; ++side)
            EXPECT_NEAR(WavStrength(mix.sides[side], from, from + 10, 5200.0), full, 0.1 * full);
    }
}

// In a window the mix goes to the system's audio device, in real time, as
// the device asks for it. SDL's disk device writes what it is given to a
// file (32-bit float stereo at the mix's 44100 Hz), so the siren, which
// sounds all along, is heard there; a device SDL cannot open leaves the
// player running silent. The window needs a display: a virtual one.
TEST(SampleAudioTest, InAWindowTheMixPlaysThroughTheAudioDeviceOrIntoNothingWithoutOne)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xvfb-run for a virtual display";
    struct Case
    {
        const char* name;
        const char* driver;
        bool heard;
    } const cases[] = {
        {"SDL's disk device", "disk", true},
        {"a device SDL has no driver for", "no-such-audio-driver", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string folder = TestTemporaryPath("velmo-audio-window-XXXXXX");
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        const std::string device = folder + "/device.raw", log = folder + "/player.log";
        const std::string command =
            std::string("xvfb-run -a -s '-screen 0 1400x800x24' env SDL_AUDIODRIVER=") + c.driver +
            " SDL_DISKAUDIOFILE='" + device + "' VELMO_USER_DATA='" + folder + "' LP_NUM_THREADS=0 '" +
            VELMO_PLAYER_PATH + "' -window -scene AudioSample -frames 90 >'" + log + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(log);
        const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (status != 0 && output.find("xvfb-run: error") != std::string::npos)
            GTEST_SKIP() << "the virtual display did not start: " << output;
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output.find("Exception"), std::string::npos) << output;
        EXPECT_EQ(std::filesystem::exists(device), c.heard) << output;
        if (c.heard)
        {
            std::ifstream raw(device, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
            std::vector<double> sides[2];
            for (size_t at = 0; at + 8 <= bytes.size(); at += 8)
                for (int side = 0; side < 2; ++side)
                {
                    float sample = 0.0f;
                    std::memcpy(&sample, bytes.data() + at + 4 * side, 4);
                    sides[side].push_back(sample);
                }
            // The window ran 90 frames, three seconds at 30 a second: the
            // device played at least 50 frames' time (a busy machine starts
            // its thread late), the siren at its clip's level all along.
            ASSERT_GE(sides[0].size(), size_t(50) * kWavSamplesPerFrame) << output;
            for (long from : {5L, 20L, 35L})
            {
                SCOPED_TRACE(from);
                const double siren = std::max(WavStrength(sides[0], from, from + 10, 3000.0),
                                              WavStrength(sides[1], from, from + 10, 3000.0));
                EXPECT_NEAR(siren, Heard(0.05), 0.15 * Heard(0.05));
            }
        }
        std::filesystem::remove_all(folder);
    }
}
} // namespace
