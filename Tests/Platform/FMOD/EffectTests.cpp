// The kit's effect units measured in the mixed PCM through the manual clock:
// filter attenuation around the cutoff and the resonance peak (sine tones,
// in dB), echo delay and decay of an impulse, distortion's harmonics,
// chorus modulation, the reverb's decay time and its silent preset, 3D
// reverb weights by the listener's place, the channel send, and a custom
// unit's pass-through block.
#include "Tests/Platform/FMOD/FMODTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace EffectTests
{

using namespace fmodtest;

namespace
{
const int kRate = 44100;

// The amplitude of one frequency in a channel of stereo frames (a window of
// whole cycles gives the exact amplitude of a pure tone).
double ToneAmplitude(const std::vector<float>& stereo, int channel, double frequency, size_t from,
                     size_t count)
{
    double re = 0, im = 0;
    for (size_t i = 0; i < count; ++i)
    {
        double v = stereo[(from + i) * 2 + channel];
        double phase = 2.0 * M_PI * frequency * double(from + i) / kRate;
        re += v * std::cos(phase);
        im += v * std::sin(phase);
    }
    return 2.0 * std::sqrt(re * re + im * im) / double(count);
}

double Decibels(double ratio)
{
    return 20.0 * std::log10(std::max(ratio, 1e-12));
}

std::vector<uint8_t> FloatWav(const std::vector<float>& samples)
{
    return MakeWav(samples, 1, kRate, 32, true);
}

std::vector<float> Impulse(int frames)
{
    std::vector<float> out(size_t(frames), 0.0f);
    out[0] = 1.0f;
    return out;
}

// A kit with one unit of the type on a group and a sound playing into it.
struct EffectRig
{
    ManualSystem kit;
    FMOD::DSP* dsp = nullptr;
    FMOD::ChannelGroup* group = nullptr;
    FMOD::Channel* channel = nullptr;

    EffectRig(FMOD_DSP_TYPE type, const std::vector<std::pair<int, float>>& parameters)
    {
        kit.system->createDSPByType(type, &dsp);
        for (const auto& p : parameters)
            dsp->setParameter(p.first, p.second);
        kit.system->createChannelGroup("fx", &group);
        group->addDSP(dsp, nullptr);
    }
    std::vector<float> Play(const std::vector<float>& samples, unsigned frames)
    {
        channel = kit.Play(kit.FromMemory(FloatWav(samples)), true);
        channel->setChannelGroup(group);
        channel->setPaused(false);
        return kit.Render(frames);
    }
};

// The gain in dB of a unit for a sine of that frequency, measured after the
// filter has settled.
double FilterGain(FMOD_DSP_TYPE type, float cutoff, float resonance, double frequency)
{
    EffectRig rig(type, {{0, cutoff}, {1, resonance}});
    const float amplitude = 0.25f;
    std::vector<float> out = rig.Play(Sine(float(frequency), kRate, kRate, amplitude), kRate / 2);
    // A window of whole cycles, after the first 0.1 s.
    size_t cycles = size_t(frequency * 0.3);
    size_t count = size_t(std::lround(cycles * kRate / frequency));
    return Decibels(ToneAmplitude(out, 0, frequency, kRate / 10, count) / amplitude);
}
} // namespace

TEST(FMODEffectTest, LowAndHighPassAttenuateOctavesAroundTheCutoff)
{
    // Resonance 1 is the flat second-order response: -3 dB at the cutoff,
    // 12 dB per octave beyond it.
    struct Case
    {
        FMOD_DSP_TYPE type;
        double frequency;
        double expected;
    } cases[] = {
        {FMOD_DSP_TYPE_LOWPASS, 125, 0.0},     {FMOD_DSP_TYPE_LOWPASS, 500, -0.26},
        {FMOD_DSP_TYPE_LOWPASS, 1000, -3.01},  {FMOD_DSP_TYPE_LOWPASS, 2000, -12.3},
        {FMOD_DSP_TYPE_LOWPASS, 4000, -24.1},  {FMOD_DSP_TYPE_HIGHPASS, 8000, 0.0},
        {FMOD_DSP_TYPE_HIGHPASS, 2000, -0.26}, {FMOD_DSP_TYPE_HIGHPASS, 1000, -3.01},
        {FMOD_DSP_TYPE_HIGHPASS, 500, -12.3},  {FMOD_DSP_TYPE_HIGHPASS, 250, -24.1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.type == FMOD_DSP_TYPE_LOWPASS ? "low" : "high") << " pass at "
                                        << c.frequency << " Hz");
        EXPECT_NEAR(FilterGain(c.type, 1000, 1, c.frequency), c.expected, 1.0);
    }
}

TEST(FMODEffectTest, ResonanceRaisesAPeakAtTheCutoff)
{
    // Each step of resonance multiplies the peak: 10 gives +17 dB (7.07x).
    EXPECT_NEAR(FilterGain(FMOD_DSP_TYPE_LOWPASS, 1000, 10, 1000), 17.0, 1.0);
    EXPECT_NEAR(FilterGain(FMOD_DSP_TYPE_HIGHPASS, 1000, 10, 1000), 17.0, 1.0);
    EXPECT_NEAR(FilterGain(FMOD_DSP_TYPE_LOWPASS, 1000, 2, 1000), 3.0, 1.0);
    // Far from the cutoff the resonance leaves the pass band alone.
    EXPECT_NEAR(FilterGain(FMOD_DSP_TYPE_LOWPASS, 4000, 10, 250), 0.0, 1.0);
}

TEST(FMODEffectTest, EchoRepeatsAnImpulseAtItsDelayWithItsDecay)
{
    struct Case
    {
        float delayMs, decay, dry, wet;
    } cases[] = {{100, 0.5f, 1, 1}, {250, 0.25f, 0.5f, 0.75f}, {10, 0, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.delayMs << " ms, decay " << c.decay);
        EffectRig rig(FMOD_DSP_TYPE_ECHO, {{0, c.delayMs}, {1, c.decay}, {3, c.dry}, {4, c.wet}});
        std::vector<float> out = rig.Play(Impulse(kRate), kRate);
        const size_t delay = size_t(std::lround(c.delayMs * kRate / 1000.0));
        EXPECT_NEAR(out[0], c.dry, 1e-6);
        EXPECT_NEAR(out[delay * 2], c.wet, 1e-6);
        EXPECT_NEAR(out[delay * 2 * 2], c.wet * c.decay, 1e-6);
        EXPECT_NEAR(out[delay * 3 * 2], c.wet * c.decay * c.decay, 1e-6);
        // Nothing between the repeats.
        EXPECT_EQ(Peak(out, 0, 1, delay), 0.0f);
        EXPECT_EQ(Peak(out, 0, delay + 1, 2 * delay), 0.0f);
    }
}

TEST(FMODEffectTest, DistortionAddsHarmonicsThatGrowWithItsLevel)
{
    const double f = 1000;
    auto thirdHarmonic = [&](float level)
    {
        EffectRig rig(FMOD_DSP_TYPE_DISTORTION, {{0, level}});
        std::vector<float> out = rig.Play(Sine(float(f), kRate, kRate, 0.5f), kRate / 2);
        double fundamental = ToneAmplitude(out, 0, f, 4410, 4410);
        return Decibels(ToneAmplitude(out, 0, 3 * f, 4410, 4410) / fundamental);
    };
    EXPECT_LT(thirdHarmonic(0.0f), -90.0);
    double half = thirdHarmonic(0.5f), strong = thirdHarmonic(0.9f);
    EXPECT_GT(half, -30.0);
    EXPECT_GT(strong, half + 3.0);
}

TEST(FMODEffectTest, ChorusModulatesTheDelayOfItsTaps)
{
    // One tap, 40 ms delay swinging by half: a 1 kHz tone comes out with its
    // frequency swinging by the delay's rate of change (about +-25 % at 2 Hz).
    auto frequencies = [](float depth)
    {
        EffectRig rig(FMOD_DSP_TYPE_CHORUS, {{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 40}, {5, 2}, {6, depth}});
        std::vector<float> out = rig.Play(Sine(1000, kRate, kRate, 0.5f), kRate);
        double low = 1e9, high = 0;
        for (size_t start = 8820; start + 882 <= size_t(kRate); start += 882)
        {
            std::vector<float> window(out.begin() + long(start * 2), out.begin() + long((start + 882) * 2));
            double measured = MeasureFrequency(window, 0, kRate);
            low = std::min(low, measured);
            high = std::max(high, measured);
        }
        return std::make_pair(low, high);
    };
    auto still = frequencies(0.0f);
    EXPECT_NEAR(still.first, 1000, 15);
    EXPECT_NEAR(still.second, 1000, 15);
    auto swinging = frequencies(0.5f);
    EXPECT_LT(swinging.first, 850);
    EXPECT_GT(swinging.second, 1150);
}

namespace
{
// The time the late sound of an impulse takes to fall 60 dB, from the slope
// of its level in 20 ms windows between -5 and -35 dB below its peak.
double MeasuredDecayTime(float decay)
{
    EffectRig rig(FMOD_DSP_TYPE_SFXREVERB, {{0, -10000}, {3, decay}, {4, 1.0f}, {5, -10000}, {8, 0}});
    const unsigned frames = unsigned(kRate * 4);
    std::vector<float> out = rig.Play(Impulse(kRate), frames);
    const size_t window = kRate / 50;
    std::vector<double> level;
    for (size_t start = 0; start + window <= frames; start += window)
    {
        double energy = 0;
        for (size_t i = start; i < start + window; ++i)
            energy += double(out[i * 2]) * out[i * 2] + double(out[i * 2 + 1]) * out[i * 2 + 1];
        level.push_back(10.0 * std::log10(std::max(energy, 1e-30)));
    }
    size_t peakIndex = size_t(std::max_element(level.begin(), level.end()) - level.begin());
    double peak = level[peakIndex];
    // Least-squares slope of the windows between -5 and -35 dB.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = peakIndex; i < level.size(); ++i)
        if (level[i] <= peak - 5 && level[i] >= peak - 35)
        {
            double x = double(i) * window / kRate;
            n += 1;
            sx += x;
            sy += level[i];
            sxx += x * x;
            sxy += x * level[i];
        }
    if (n < 3)
        return 0;
    double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return -60.0 / slope;
}
} // namespace

TEST(FMODEffectTest, TheReverbDecaysInItsDecayTime)
{
    for (float decay : {0.5f, 1.0f, 2.5f})
    {
        SCOPED_TRACE(decay);
        EXPECT_NEAR(MeasuredDecayTime(decay), decay, decay * 0.15);
    }
}

TEST(FMODEffectTest, ARoomOfMinus10000IsSilentAndTheDryLevelPassesTheInput)
{
    EffectRig rig(FMOD_DSP_TYPE_SFXREVERB, {{0, 0}, {1, -10000}, {5, 0}, {7, 0}});
    std::vector<float> out = rig.Play(Impulse(kRate), kRate);
    EXPECT_NEAR(out[0], 1.0f, 1e-6);
    EXPECT_EQ(Peak(out, 0, 1), 0.0f);
    EXPECT_EQ(Peak(out, 1, 1), 0.0f);
}

namespace
{
// The level of what a 3D reverb at the origin (minimum 2, maximum 6) adds to
// a tone, with the listener at a distance; the same kit without the reverb
// gives the dry mix to take away.
// groupVolume: the volume of the group the channel plays in (the engine's
// listener volume sits on such a group).
double ZoneWetLevel(float listenerDistance, int channelRoom = 0, bool active = true, float groupVolume = 1.0f)
{
    auto render = [&](bool withReverb)
    {
        ManualSystem kit;
        FMOD::Reverb* reverb = nullptr;
        if (withReverb)
        {
            kit.system->createReverb(&reverb);
            FMOD_REVERB_PROPERTIES properties{};
            properties.Environment = -1;
            properties.Room = 0;
            properties.DecayTime = 1.0f;
            properties.DecayHFRatio = 1.0f;
            properties.Reflections = -10000;
            properties.Reverb = 0;
            properties.Diffusion = properties.Density = 100;
            properties.HFReference = 5000;
            properties.LFReference = 250;
            reverb->setProperties(&properties);
            FMOD_VECTOR origin{0, 0, 0};
            reverb->set3DAttributes(&origin, 2, 6);
            reverb->setActive(active);
        }
        FMOD_VECTOR position{listenerDistance, 0, 0}, zero{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
        kit.system->set3DListenerAttributes(0, &position, &zero, &forward, &up);
        kit.system->update();
        FMOD::Channel* channel = kit.Play(kit.FromMemory(FloatWav(Sine(440, kRate, kRate, 0.25f))), true);
        FMOD_REVERB_CHANNELPROPERTIES send{0, channelRoom, 0, nullptr};
        channel->setReverbProperties(&send);
        FMOD::ChannelGroup *outer = nullptr, *inner = nullptr;
        kit.system->createChannelGroup("listener volume", &outer);
        kit.system->createChannelGroup("source", &inner);
        outer->addGroup(inner);
        outer->setVolume(groupVolume);
        channel->setChannelGroup(inner);
        channel->setPaused(false);
        return kit.Render(kRate / 2);
    };
    std::vector<float> wet = render(true), dry = render(false);
    double energy = 0;
    for (size_t i = 0; i < wet.size(); ++i)
        energy += double(wet[i] - dry[i]) * (wet[i] - dry[i]);
    return std::sqrt(energy / double(wet.size()));
}
} // namespace

TEST(FMODEffectTest, AZoneIsHeardFullyInsideLinearlyBetweenAndNotBeyondItsDistances)
{
    double inside = ZoneWetLevel(1.0f);
    ASSERT_GT(inside, 0.01);
    EXPECT_NEAR(ZoneWetLevel(0.0f) / inside, 1.0, 1e-6);
    EXPECT_NEAR(ZoneWetLevel(4.0f) / inside, 0.5, 1e-3);
    EXPECT_NEAR(ZoneWetLevel(5.0f) / inside, 0.25, 1e-3);
    EXPECT_EQ(ZoneWetLevel(6.0f), 0.0);
    EXPECT_EQ(ZoneWetLevel(20.0f), 0.0);
    // An inactive reverb and a channel that sends nothing add nothing; a
    // send of -2000 mB is a tenth.
    EXPECT_EQ(ZoneWetLevel(1.0f, 0, false), 0.0);
    EXPECT_EQ(ZoneWetLevel(1.0f, -10000), 0.0);
    EXPECT_NEAR(ZoneWetLevel(1.0f, -2000) / inside, 0.1, 1e-3);
    // The send follows the volumes of the groups the channel plays in.
    for (float volume : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(volume);
        EXPECT_NEAR(ZoneWetLevel(1.0f, 0, true, volume) / inside, volume, 1e-3);
    }
}

namespace
{
// A reverb's tail heard after its sound ended: a 0.1 s tone plays in a
// group under the listener's group beside a reverb; 0.2 s in (the tone over,
// its tail ringing) `change` touches the listener's group, and the next
// `after` frames are returned. `resume` runs after those, for what follows.
struct TailRun
{
    std::vector<float> after, resumed;
};
TailRun RingingTail(const std::function<void(FMOD::ChannelGroup* listener)>& change,
                    const std::function<void(FMOD::ChannelGroup* listener)>& resume, unsigned after)
{
    ManualSystem kit;
    FMOD::Reverb* reverb = nullptr;
    kit.system->createReverb(&reverb);
    FMOD_REVERB_PROPERTIES properties{};
    properties.Environment = -1;
    properties.Room = 0;
    properties.DecayTime = 1.0f;
    properties.DecayHFRatio = 1.0f;
    properties.Reflections = -10000;
    properties.Reverb = 0;
    properties.Diffusion = properties.Density = 100;
    properties.HFReference = 5000;
    properties.LFReference = 250;
    reverb->setProperties(&properties);
    FMOD_VECTOR origin{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
    reverb->set3DAttributes(&origin, 2, 6);
    kit.system->set3DListenerAttributes(0, &origin, &origin, &forward, &up);
    kit.system->update();
    FMOD::ChannelGroup *listener = nullptr, *source = nullptr;
    kit.system->createChannelGroup("listener volume", &listener);
    kit.system->createChannelGroup("source", &source);
    listener->addGroup(source);
    FMOD::Channel* channel = kit.Play(kit.FromMemory(FloatWav(Sine(440, kRate, kRate / 10, 0.5f))), true);
    FMOD_REVERB_CHANNELPROPERTIES send{0, 0, 0, nullptr};
    channel->setReverbProperties(&send);
    channel->setChannelGroup(source);
    channel->setPaused(false);
    kit.Render(kRate / 5);
    bool playing = true;
    EXPECT_NE(channel->isPlaying(&playing), FMOD_OK) << "the tone should have ended";
    change(listener);
    TailRun run;
    run.after = kit.Render(after);
    resume(listener);
    run.resumed = kit.Render(after);
    return run;
}

double Rms(const std::vector<float>& samples)
{
    double energy = 0;
    for (float v : samples)
        energy += double(v) * v;
    return std::sqrt(energy / double(std::max<size_t>(samples.size(), 1)));
}
} // namespace

// The listener's volume, mute and pause sit on a group above the source's:
// they cover the reverb's tail as they cover the dry sound, also once the
// sound has stopped and only the tail rings.
TEST(FMODEffectTest, TheListenersVolumeMuteAndPauseCoverAReverbTailThatRingsOn)
{
    const auto nothing = [](FMOD::ChannelGroup*) {};
    const unsigned kAfter = kRate / 10;
    const TailRun free = RingingTail(nothing, nothing, kAfter);
    const double ringing = Rms(free.after);
    ASSERT_GT(ringing, 0.003) << "the tail should ring after the tone";
    struct Case
    {
        const char* what;
        std::function<void(FMOD::ChannelGroup*)> change;
        double level;
    };
    const Case cases[] = {
        {"volume 1 -> 0", [](FMOD::ChannelGroup* g) { g->setVolume(0.0f); }, 0.0},
        {"volume 1 -> 0.5", [](FMOD::ChannelGroup* g) { g->setVolume(0.5f); }, 0.5},
        {"volume 1 -> 0.25", [](FMOD::ChannelGroup* g) { g->setVolume(0.25f); }, 0.25},
        {"muted", [](FMOD::ChannelGroup* g) { g->setMute(true); }, 0.0},
        {"paused", [](FMOD::ChannelGroup* g) { g->setPaused(true); }, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TailRun run = RingingTail(c.change, nothing, kAfter);
        ASSERT_EQ(run.after.size(), free.after.size());
        for (size_t i = 0; i < run.after.size(); ++i)
            ASSERT_NEAR(run.after[i], free.after[i] * c.level, 1e-6) << "sample " << i;
    }
    // A paused tail waits: after the pause it goes on where it stopped.
    const TailRun paused = RingingTail([](FMOD::ChannelGroup* g) { g->setPaused(true); },
                                       [](FMOD::ChannelGroup* g) { g->setPaused(false); }, kAfter);
    ASSERT_EQ(paused.resumed.size(), free.after.size());
    for (size_t i = 0; i < free.after.size(); ++i)
        ASSERT_EQ(paused.resumed[i], free.after[i]) << "sample " << i;
    // A tail that was muted and unmuted is heard again, as it rang on.
    const TailRun unmuted = RingingTail([](FMOD::ChannelGroup* g) { g->setMute(true); },
                                        [](FMOD::ChannelGroup* g) { g->setMute(false); }, kAfter);
    EXPECT_NEAR(Rms(unmuted.resumed), Rms(free.resumed), 1e-9);
}

TEST(FMODEffectTest, ACustomUnitThatWritesNothingPassesItsInputThrough)
{
    ManualSystem kit;
    FMOD_DSP_DESCRIPTION description{};
    description.read = [](FMOD_DSP_STATE*, float*, float*, unsigned, int, int) -> FMOD_RESULT
    { return FMOD_OK; };
    FMOD::DSP* dsp = nullptr;
    ASSERT_EQ(kit.system->createDSP(&description, &dsp), FMOD_OK);
    FMOD::ChannelGroup* group = nullptr;
    kit.system->createChannelGroup("fx", &group);
    group->addDSP(dsp, nullptr);
    FMOD::Channel* channel = kit.Play(kit.FromMemory(FloatWav(std::vector<float>(100, 0.375f))), true);
    channel->setChannelGroup(group);
    channel->setPaused(false);
    std::vector<float> out = kit.Render(8);
    EXPECT_EQ(out[0], 0.375f);
    EXPECT_EQ(out[1], 0.375f);
}

TEST(FMODEffectTest, EffectUnitsStartWithTheirDefaultsAndBypassPassesThrough)
{
    ManualSystem kit;
    FMOD::DSP* echo = nullptr;
    kit.system->createDSPByType(FMOD_DSP_TYPE_ECHO, &echo);
    float value = 0;
    echo->getParameter(0, &value);
    EXPECT_EQ(value, 500.0f);
    FMOD_DSP_TYPE type = FMOD_DSP_TYPE_UNKNOWN;
    echo->getType(&type);
    EXPECT_EQ(type, FMOD_DSP_TYPE_ECHO);

    EffectRig rig(FMOD_DSP_TYPE_LOWPASS, {{0, 100}});
    rig.dsp->setBypass(true);
    std::vector<float> out = rig.Play(Sine(4000, kRate, 4410, 0.5f), 4410);
    EXPECT_NEAR(Peak(out, 0), 0.5f, 1e-3);
    rig.dsp->setBypass(false);
    rig.dsp->setActive(false);
    out = rig.Play(Sine(4000, kRate, 4410, 0.5f), 4410);
    EXPECT_NEAR(Peak(out, 0), 0.5f, 1e-3);
}
} // namespace EffectTests
