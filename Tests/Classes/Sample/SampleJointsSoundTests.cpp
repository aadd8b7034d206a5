// The joints sample's sounds in the mix the player writes with -wav, run
// as its own process on the stepped clock (the same mix on every run). The
// camera carries the listener; each sound has a frequency of its own, so
// each is measured apart in the one mix:
// - the rolling ball hums (an Ogg clip decoded from memory as a stream) at
//   2 kHz, with doppler level 3 and a linear roll-off from 5 to 25 units:
//   higher while it rolls towards the listener's side, lower as it rolls
//   away, exactly 2 kHz at rest against the bumper, at the linear level of
//   its distance there; the boulder plays the same clip at pitch 1.5 at
//   the same time;
// - the lantern rings a 1 kHz chime once, through an echo of 300 ms (decay
//   0.5, wet and dry full): it comes back at 0.3 s as loud, at 0.6 s at
//   half, and nothing sounds between;
// - the spinner rings the same chime an octave lower (pitch 0.5: 500 Hz
//   for 0.2 s) through a reverb of its own settings (a decay of 2 s, the
//   late reverb at +20 dB, no early reflections): its tail sounds on after
//   the chime stops and dies away;
// - the plumb drones at 300 Hz through a distortion (level 0.5), which
//   adds its odd harmonics;
// - the bumper plays 150 Hz and 5 kHz through a high pass at 1 kHz, with a
//   custom roll-off curve that holds it at half: the low tone is gone, the
//   high one at half its level;
// - the cart plays a streamed 700 Hz tone through a chorus (dry and one
//   tap at half, 40 ms, 2 Hz, depth 0.5), whose moving tap takes the tone
//   off its line and makes it beat;
// - the vane hums the ball's clip at pitch 2, its source's volume swelled
//   by a legacy clip;
// - the sign has no source until the hammer breaks its joint: its watcher
//   then adds one and plays a 3.6 kHz crack through it once;
// - the door's source has no clip: its script filter (Sample.SampleToneFilter)
//   writes a 1.2 kHz tone, which pans by the door's place like any sound.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/WavMix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr long kFrames = 150;

struct JointsMix
{
    int exitCode = -1;
    std::string output;
    std::vector<double> sides[2];

    // The louder side's strength of `hz` over frames [from, to): a sound
    // panned to one side keeps its whole level there.
    double Strength(long from, long to, double hz) const
    {
        return std::max(WavStrength(sides[0], from, to, hz), WavStrength(sides[1], from, to, hz));
    }
    // The frequency near `around` (within `range` Hz, to 0.5 Hz) that is
    // strongest over frames [from, to).
    double Peak(long from, long to, double around, double range) const
    {
        double best = around, bestStrength = -1.0;
        for (double hz = around - range; hz <= around + range; hz += 0.5)
        {
            const double strength = Strength(from, to, hz);
            if (strength > bestStrength)
                bestStrength = strength, best = hz;
        }
        return best;
    }
};

// One run serves every test of the file.
const JointsMix& Mix()
{
    static const JointsMix mix = []
    {
        JointsMix run;
        PlayerFolder folder("velmo-joints-sound", VELMO_PLAYER_PATH);
        EXPECT_TRUE(folder.Ready());
        EXPECT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        const std::string wav = folder.DataFolder() + "/../joints.wav";
        const PlayerFrame frame = folder.RunForFrameOnTheSteppedClock(
            {"-scene", "JointsSample", "-frames", std::to_string(kFrames), "-wav", wav, "-verbose"});
        run.exitCode = frame.exitCode;
        run.output = frame.output;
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

TEST(SampleJointsSoundTest, TheSampleWritesItsWholeMixWithoutComplaint)
{
    const JointsMix& mix = Mix();
    EXPECT_EQ(mix.exitCode, 0) << mix.output;
    EXPECT_EQ(mix.output.find("AudioClip '"), std::string::npos) << mix.output;
    EXPECT_EQ(mix.output.find("Only custom filters"), std::string::npos) << mix.output;
    EXPECT_EQ(mix.output.find("Exception"), std::string::npos) << mix.output;
    for (const std::vector<double>& side : mix.sides)
        EXPECT_GE(side.size(), size_t(kFrames - 2) * kWavSamplesPerFrame);
}

// The hum: JointsHum.sound.json (0.3) at the source's volume 0.4.
TEST(SampleJointsSoundTest, TheBallsHumShiftsWithItsSpeedAndFadesLinearlyWithItsDistance)
{
    const JointsMix& mix = Mix();
    ASSERT_GE(mix.sides[0].size(), size_t(kFrames - 2) * kWavSamplesPerFrame);
    // Pushed from the left towards the bumper on the right: it comes closer
    // first, then goes away, then rests.
    const double coming = mix.Peak(10, 19, 2000.0, 60.0);
    const double going = mix.Peak(80, 89, 2000.0, 60.0);
    const double resting = mix.Peak(125, 134, 2000.0, 60.0);
    EXPECT_GT(coming, 2008.0);
    EXPECT_LT(going, 1992.0);
    EXPECT_NEAR(resting, 2000.0, 1.0);
    // At rest against the bumper (x 6, on the floor at y -2.3), 11.9 units
    // from the listener at (0, 0, -10): (25 - d) / (25 - 5).
    const double distance = std::sqrt(6.0 * 6.0 + 2.3 * 2.3 + 10.0 * 10.0);
    EXPECT_NEAR(mix.Strength(125, 145, 2000.0), Heard(0.3 * 0.4) * (25.0 - distance) / 20.0,
                0.05 * Heard(0.3 * 0.4));
}

// The boulder plays the ball's clip too, at pitch 1.5 and without doppler:
// a stream plays on one channel at a time, so the clip opens a stream of
// its own for the second source, and both are heard all along.
TEST(SampleJointsSoundTest, TheBallsStreamedClipPlaysOnTheBoulderAtOnceAtItsOwnPitch)
{
    const JointsMix& mix = Mix();
    ASSERT_GE(mix.sides[0].size(), size_t(kFrames - 2) * kWavSamplesPerFrame);
    for (long from = 5; from + 20 <= kFrames - 5; from += 20)
    {
        SCOPED_TRACE(from);
        // Up left, within its minimum distance: full on the left.
        EXPECT_NEAR(WavStrength(mix.sides[0], from, from + 20, 3000.0), Heard(0.3 * 0.4),
                    0.05 * Heard(0.3 * 0.4));
        EXPECT_GT(mix.Strength(from, from + 9, mix.Peak(from, from + 9, 2000.0, 60.0)),
                  0.2 * Heard(0.3 * 0.4));
    }
}

// JointsChime.sound.json: 0.15 for 0.1 s (three frames) when the level starts.
TEST(SampleJointsSoundTest, TheLanternsChimeComesBackFromItsEchoAtItsDelayAndDecay)
{
    const JointsMix& mix = Mix();
    ASSERT_GE(mix.sides[0].size(), size_t(kFrames - 2) * kWavSamplesPerFrame);
    long start = 0;
    while (start < 20 && mix.Strength(start, start + 1, 1000.0) < 0.01)
        ++start;
    ASSERT_LT(start, 20) << "no chime";
    // 300 ms is nine frames.
    const double dry = mix.Strength(start, start + 4, 1000.0);
    EXPECT_NEAR(dry, Heard(0.15) * 3.0 / 4.0, 0.1 * dry);
    EXPECT_NEAR(mix.Strength(start + 9, start + 13, 1000.0), dry, 0.1 * dry);
    EXPECT_NEAR(mix.Strength(start + 18, start + 22, 1000.0), 0.5 * dry, 0.1 * dry);
    EXPECT_LT(mix.Strength(start + 4, start + 9, 1000.0), 0.1 * dry)
        << "nothing between the chime and its echo";
    EXPECT_LT(mix.Strength(start + 13, start + 18, 1000.0), 0.1 * dry);
}

// The vane plays the hum at pitch 2 (4 kHz) at the volume its legacy clip
// writes into its source: from 0 up by 0.16 a second to 0.4 at 2.5 s (75
// frames), then over again; the clip culls by the vane's renderer, which the
// camera sees.
TEST(SampleJointsSoundTest, TheVanesClipSwellsItsSourcesVolumeAndStartsOver)
{
    const JointsMix& mix = Mix();
    ASSERT_GE(mix.sides[0].size(), size_t(kFrames - 2) * kWavSamplesPerFrame);
    const double full = Heard(0.3 * 0.4);
    for (long from : {20L, 40L, 60L, 100L, 120L, 140L})
    {
        SCOPED_TRACE(from);
        const double seconds = std::fmod((from + 2) / 30.0, 2.5);
        EXPECT_NEAR(mix.Strength(from, from + 4, 4000.0), Heard(0.3 * 0.16 * seconds), 0.1 * full);
    }
    for (long from = 8; from + 12 <= 72; from += 8)
    {
        SCOPED_TRACE(from);
        EXPECT_GT(mix.Strength(from + 8, from + 12, 4000.0), mix.Strength(from, from + 4, 4000.0));
    }
    EXPECT_LT(mix.Strength(76, 80, 4000.0), 0.2 * mix.Strength(68, 72, 4000.0)) << "the clip starts over";
}

// JointsCrack.sound.json: 0.3 for 0.2 s (six frames). The added source has
// a new source's settings: full level within 1 unit, logarithmic beyond
// (the sign hangs about 10.4 units from the listener), doppler level 1.
TEST(SampleJointsSoundTest, TheSignSoundsItsBreakThroughTheSourceItsWatcherAdds)
{
    const JointsMix& mix = Mix();
    ASSERT_GE(mix.sides[0].size(), size_t(kFrames - 2) * kWavSamplesPerFrame);
    const std::string said = "Sign's joint broke under ";
    const size_t at = mix.output.find(said);
    ASSERT_NE(at, std::string::npos) << mix.output;
    const size_t frameAt = mix.output.find(" at frame ", at);
    ASSERT_NE(frameAt, std::string::npos) << mix.output;
    const long broke = std::stol(mix.output.substr(frameAt + 10));
    const double expected = Heard(0.3) / std::sqrt(0.5 * 0.5 + 3.0 * 3.0 + 10.0 * 10.0);
    long start = 0;
    while (start < kFrames && mix.Strength(start, start + 1, 3600.0) < 0.5 * expected)
        ++start;
    ASSERT_LT(start, kFrames) << "no crack";
    // The log counts the frames from the player's start, the mix from its
    // first mixed frame: a few apart.
    EXPECT_NEAR(double(start), double(broke), 4.0);
    EXPECT_LT(mix.Strength(0, start, 3600.0), 0.1 * expected) << "no crack before the break";
    // A new source's doppler level is 1, and the sign is falling: the
    // crack is a little off its 3.6 kHz.
    const double peak = mix.Peak(start, start + 6, 3600.0, 60.0);
    EXPECT_NEAR(peak, 3600.0, 40.0);
    EXPECT_NEAR(mix.Strength(start, start + 6, peak), expected, 0.15 * expected);
    EXPECT_LT(mix.Strength(start + 7, kFrames - 2, 3600.0), 0.15 * expected) << "once";
}

// JointsChime.sound.json at pitch 0.5: six frames of 500 Hz.
TEST(SampleJointsSoundTest, TheSpinnersChimeRingsOnInItsReverbAndDiesAway)
{
    const JointsMix& mix = Mix();
    ASSERT_GE(mix.sides[0].size(), size_t(kFrames - 2) * kWavSamplesPerFrame);
    long start = 0;
    while (start < 20 && mix.Strength(start, start + 1, 500.0) < 0.01)
        ++start;
    ASSERT_LT(start, 20) << "no chime";
    const double dry = mix.Strength(start, start + 6, 500.0);
    EXPECT_GT(dry, 0.5 * Heard(0.15));
    // Frames after the chime has stopped: only the reverb's tail is left.
    const double early = mix.Strength(start + 8, start + 12, 500.0);
    const double later = mix.Strength(start + 20, start + 24, 500.0);
    const double late = mix.Strength(start + 50, start + 54, 500.0);
    EXPECT_GT(early, 0.1 * dry) << "a tail after the chime";
    EXPECT_LT(early, dry);
    // 60 dB in 2 s (60 frames): 12 dB (a quarter) over the twelve frames
    // between the first two spans, and (under the other sounds' spill at
    // 500 Hz) nothing left after 1.7 s.
    EXPECT_LT(later, 0.5 * early);
    EXPECT_GT(later, 0.1 * early);
    EXPECT_LT(late, 0.1 * early);
}

// One case a filter: what its sound is heard as, against what the bare
// sound would be.
TEST(SampleJointsSoundTest, EachSourcesFilterShapesItsSound)
{
    const JointsMix& mix = Mix();
    ASSERT_GE(mix.sides[0].size(), size_t(kFrames - 2) * kWavSamplesPerFrame);
    {
        SCOPED_TRACE("distortion: odd harmonics of the drone, which a bare tone has none of");
        const double fundamental = mix.Strength(20, 120, 300.0);
        ASSERT_GT(fundamental, 0.05);
        EXPECT_GT(mix.Strength(20, 120, 900.0), 0.02 * fundamental);
        EXPECT_GT(mix.Strength(20, 120, 1500.0), 0.004 * fundamental);
    }
    {
        // JointsPair.sound.json: 150 Hz and 5 kHz at 0.12 each.
        SCOPED_TRACE("high pass and custom roll-off: the high tone at half, the low one gone");
        const double high = mix.Strength(20, 120, 5000.0);
        EXPECT_NEAR(high, Heard(0.12) * 0.5, 0.05 * Heard(0.12) * 0.5);
        EXPECT_LT(mix.Strength(20, 120, 150.0), 0.05 * high);
    }
    {
        // JointsSwirl.sound.json: 700 Hz at 0.12, streamed from the
        // assets' resource file.
        SCOPED_TRACE("chorus: the tone partly off its line, beating frame by frame");
        const double line = mix.Strength(20, 120, 700.0);
        EXPECT_GT(line, 0.3 * Heard(0.12));
        EXPECT_LT(line, 0.75 * Heard(0.12));
        double least = 1.0, most = 0.0;
        for (long frame = 20; frame < 120; ++frame)
        {
            const double strength = mix.Strength(frame, frame + 1, 700.0);
            least = std::min(least, strength);
            most = std::max(most, strength);
        }
        EXPECT_GT(most, 1.3 * least);
    }
    {
        // The door hangs left of the listener: full on the left, less on
        // the right; a tone of 0.1.
        SCOPED_TRACE("script filter: the clipless source plays the script's tone, panned by its place");
        const double left = WavStrength(mix.sides[0], 20, 120, 1200.0);
        const double right = WavStrength(mix.sides[1], 20, 120, 1200.0);
        EXPECT_NEAR(left, Heard(0.1), 0.05 * Heard(0.1));
        EXPECT_LT(right, 0.95 * left);
        EXPECT_GT(right, 0.5 * left);
    }
}
} // namespace
