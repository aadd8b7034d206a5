// Particle random numbers, curves and gradients, and the emission counts,
// with values worked out by hand.
#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/ParticleCurves.h"
#include "Runtime/Particles/ParticleRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Compares random draws, curve values, gradient colours and emission counts with results worked
// out by hand. Curve tests build key lists with this helper and call RebuildOptimized where the
// optimised form is under test. Emission tests pass a time span and an EmissionAccumulator to
// ComputeCount; the accumulator carries the unspent fraction of a particle from call to call, and
// an end time below the start time stands for a step that wrapped round the cycle. The value that
// blends two curves or two colours is an argument, so no result depends on chance.
AnimationCurve Curve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    std::vector<Keyframe> v(keys);
    curve.Assign(v.data(), v.data() + v.size());
    return curve;
}

TEST(ParticleRandom, SeedsFourWordsAndDrawsXorshift)
{
    ParticleRandom random(5);
    EXPECT_EQ(random.x, 5u);
    EXPECT_EQ(random.y, 5u * 1812433253u + 1u);
    EXPECT_EQ(random.z, random.y * 1812433253u + 1u);
    EXPECT_EQ(random.w, random.z * 1812433253u + 1u);
    ParticleRandom zero(0);
    // Words 0, 1, 1812433254, 1900727103: t = 0, w' = w ^ (w >> 19).
    EXPECT_EQ(zero.w, 1900727103u);
    EXPECT_EQ(zero.Get(), 1900727103u ^ (1900727103u >> 19));
}

TEST(ParticleRandom, UnitValuesReachExactlyOneAndPerParticleValuesMatchAFreshGenerator)
{
    // The largest 23-bit value maps to 1.0 itself, so the range is closed at both ends. Code that
    // turns a draw into an index has to allow for 1.0.
    EXPECT_EQ(ParticleRandom::ToUnit(0x7FFFFFu), 1.0f);
    EXPECT_EQ(ParticleRandom::ToUnit(0u), 0.0f);
    EXPECT_EQ(ParticleRandom::ToUnit(0xFF800000u), 0.0f) << "only the low 23 bits count";
    // With the seed 0xFFFFFFFF the sum seed + offset wraps to offset - 1, so the shortcut has to
    // add in 32-bit unsigned arithmetic as well.
    const uint32_t seeds[] = {0u, 1u, 12345u, 0xFFFFFFFFu};
    const uint32_t offsets[] = {kParticleStartSpeedOffset, kParticleMeshPickOffset, 1494990940u};
    for (uint32_t seed : seeds)
        for (uint32_t offset : offsets)
        {
            ParticleRandom fresh(seed + offset);
            EXPECT_EQ(ParticlePropertyRandom(seed, offset), fresh.GetFloat()) << seed << " " << offset;
        }
}

TEST(ParticleCurves, TwoSegmentFormQualifiesOnlyForKeysSpanningZeroToOne)
{
    MinMaxCurve curve;
    curve.mode = kMinMaxCurve;
    curve.maxCurve = Curve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    EXPECT_TRUE(curve.RebuildOptimized());
    EXPECT_EQ(curve.optimizedMax.split, 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f, 1.0f), 0.0f);

    // Nothing covers the time from 0 to 0.1, which the two-segment form can't hold. Evaluate then
    // has to read the curve itself, and at 0.05 that gives the first key's value, 3.
    curve.maxCurve = Curve({{0.1f, 3.0f}, {1.0f, 3.0f}});
    EXPECT_FALSE(curve.RebuildOptimized()) << "first key not at 0";
    EXPECT_FLOAT_EQ(curve.Evaluate(0.05f, 1.0f), 3.0f) << "falls back to the curve";
    MultiSegmentCurve form;
    // The multi-segment form accepts the same keys by putting a constant segment from 0 to 0.1 in
    // front, so a single key span gives two segments.
    ASSERT_TRUE(form.Build(curve.maxCurve, 1.0f));
    EXPECT_EQ(form.segmentCount, 2);
    EXPECT_EQ(form.endTimes[0], 0.1f) << "leading constant segment";
    EXPECT_EQ(form.segments[0][3], 3.0f);
    EXPECT_FLOAT_EQ(form.Evaluate(0.05f), 3.0f);
    // The last end is stored a little past the key at 1.0, so that time 1 still lies inside the
    // last segment.
    EXPECT_EQ(form.endTimes[1], 1.01f);
}

TEST(ParticleCurves, EvaluationByMode)
{
    MinMaxCurve curve;
    curve.mode = kMinMaxTwoScalars;
    curve.scalar = 3.0f;
    curve.minCurve = Curve({{0.0f, 2.0f}, {1.0f, 2.0f}});
    curve.maxCurve = Curve({{0.0f, 4.0f}, {1.0f, 4.0f}});
    // The second argument blends the two curves and the scalar multiplies the result: (2 + 0.25 *
    // (4 - 2)) * 3 = 7.5.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.3f, 0.25f), 7.5f);

    curve.maxCurve = AnimationCurve();
    curve.minCurve = AnimationCurve();
    EXPECT_EQ(curve.Evaluate(0.3f, 0.25f), 0.0f) << "keyless curves read as 0";

    curve.mode = 7;
    EXPECT_EQ(curve.Evaluate(0.3f, 0.25f), 3.0f) << "an unknown mode reads as the scalar";
    curve.mode = -2;
    EXPECT_EQ(curve.GetMode(), kMinMaxScalar);

    MinMaxCurve two;
    two.mode = kMinMaxTwoCurves;
    two.minCurve = Curve({{0.0f, 0.0f}, {1.0f, 0.0f}});
    two.maxCurve = Curve({{0.0f, 8.0f}, {1.0f, 8.0f}});
    two.RebuildOptimized();
    EXPECT_FLOAT_EQ(two.Evaluate(0.5f, 1.0f), 8.0f);
    EXPECT_FLOAT_EQ(two.Evaluate(0.5f, 0.25f), 2.0f);
}

TEST(ParticleCurves, ScalarScalesEveryOptimisedCoefficient)
{
    MinMaxCurve curve;
    curve.mode = kMinMaxCurve;
    Keyframe a(0.0f, 0.5f), b(0.4f, 2.0f), c(1.0f, 1.0f);
    // Slopes and uneven key times keep the square and cubic terms of both segments away from zero.
    // A zero coefficient would pass the comparison even if it were never scaled.
    a.outSlope = 1.0f;
    b.inSlope = b.outSlope = -0.5f;
    curve.maxCurve = Curve({a, b, c});
    ASSERT_TRUE(curve.RebuildOptimized());
    const TwoSegmentCurve before = curve.optimizedMax;
    // No rebuild follows, so SetScalar has to update the stored coefficients itself. The factor of
    // 10 holds against a starting scalar of 1.
    curve.SetScalar(10.0f);
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(curve.optimizedMax.segments[s][k], 10.0f * before.segments[s][k]) << s << k;
}

TEST(ParticleCurves, NineKeysFillEightSegmentsButNotNine)
{
    std::vector<Keyframe> keys;
    for (int i = 0; i < 9; ++i)
        keys.emplace_back(float(i) / 8.0f, float(i));
    AnimationCurve full;
    full.Assign(keys.data(), keys.data() + keys.size());
    EXPECT_TRUE(MultiSegmentCurve::Qualifies(full)) << "eight segments from 0 to 1";

    // The keys now end at 0.8. Their eight spans remain, and the constant stretch from 0.8 to 1
    // would need a ninth segment.
    for (int i = 0; i < 9; ++i)
        keys[size_t(i)].time = float(i) / 10.0f;
    AnimationCurve short9;
    short9.Assign(keys.data(), keys.data() + keys.size());
    EXPECT_FALSE(MultiSegmentCurve::Qualifies(short9)) << "a trailing segment would make nine";
    MinMaxCurve curve;
    curve.mode = kMinMaxCurve;
    curve.maxCurve = short9;
    EXPECT_FALSE(curve.IsClosedFormCapable());
}

TEST(ParticleCurves, RangesAndIntegrals)
{
    MinMaxCurve constant;
    constant.scalar = 2.0f;
    constant.RebuildOptimized();
    float lo, hi;
    constant.GetRange(lo, hi);
    EXPECT_EQ(lo, 2.0f);
    EXPECT_EQ(hi, 2.0f);
    // The integral of the constant 2 is 2x, which grows from 0 to 2 as x goes from 0 to 1.
    // Integrating again gives x^2, from 0 to 1.
    constant.GetIntegralRange(lo, hi);
    EXPECT_FLOAT_EQ(lo, 0.0f);
    EXPECT_FLOAT_EQ(hi, 2.0f);
    constant.GetDoubleIntegralRange(lo, hi);
    EXPECT_FLOAT_EQ(lo, 0.0f);
    EXPECT_FLOAT_EQ(hi, 1.0f) << "x^2 at 1";

    // A line from -1 to 1: its integral dips to -0.25 at 0.5 and is 0 at 1.
    MinMaxCurve line;
    line.mode = kMinMaxCurve;
    Keyframe a(0.0f, -1.0f), b(1.0f, 1.0f);
    a.outSlope = b.inSlope = 2.0f;
    line.maxCurve = Curve({a, b});
    line.RebuildOptimized();
    line.GetRange(lo, hi);
    EXPECT_FLOAT_EQ(lo, -1.0f);
    EXPECT_FLOAT_EQ(hi, 1.0f);
    // The integral t^2 - t is 0 at both ends and lowest where the line crosses zero, so looking at
    // the ends alone would miss the minimum.
    line.GetIntegralRange(lo, hi);
    EXPECT_NEAR(lo, -0.25f, 1e-5f);
    EXPECT_NEAR(hi, 0.0f, 1e-5f);

    MultiSegmentCurve form;
    ASSERT_TRUE(form.Build(line.maxCurve, 1.0f));
    EXPECT_NEAR(form.EvaluateIntegral(0.5f), -0.25f, 1e-6f);
    EXPECT_NEAR(form.EvaluateDoubleIntegral(1.0f), -1.0f / 6.0f, 1e-6f) << "t^3/3 - t^2/2 at 1";
    EXPECT_EQ(form.EvaluateIntegral(2.0f), 1.0f) << "beyond the last segment";

    // A bump peaking between keys: the derivative root finds the top.
    MinMaxCurve bump;
    Keyframe p(0.0f, 0.0f), q(1.0f, 0.0f);
    p.outSlope = 4.0f;
    q.inSlope = -4.0f;
    bump.maxCurve = Curve({p, q});
    bump.GetRange(lo, hi);
    EXPECT_NEAR(hi, 1.0f, 1e-5f) << "4x(1-x) tops at 1";
}

TEST(ParticleCurves, GradientModesBlendBytes)
{
    MinMaxGradient gradient;
    gradient.minColor = ColorRGBA32(0, 0, 0, 0);
    gradient.maxColor = ColorRGBA32(255, 128, 64, 32);
    gradient.mode = 0;
    EXPECT_EQ(BakedMinMaxGradient(gradient).Evaluate(0, 0), gradient.maxColor);
    gradient.mode = 2;
    // The byte blends in 256ths and the rest is cut off: 255 * 128 / 256 = 127.5 becomes 127.
    EXPECT_EQ(BakedMinMaxGradient(gradient).Evaluate(0, 128), ColorRGBA32(127, 64, 32, 16));
    gradient.mode = 1;
    gradient.maxGradient.m_Keys[0] = ColorRGBA32(0, 0, 0, 255);
    gradient.maxGradient.m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    const BakedMinMaxGradient baked(gradient);
    EXPECT_EQ(baked.Evaluate(0, 0), ColorRGBA32(0, 0, 0, 255)) << "start of life: first key";
    EXPECT_EQ(baked.Evaluate(65535, 0), ColorRGBA32(255, 255, 255, 255)) << "end: last key";
    const ColorRGBA32 mid = baked.Evaluate(32768, 0);
    EXPECT_NEAR(mid.r, 127, 1);
    // Dividing the product by 256 would darken the colour, as 200 * 255 / 256 is cut to 199. White
    // has to give 200 back exactly.
    EXPECT_EQ(MultiplyColorBytes(ColorRGBA32(200, 100, 50, 0), ColorRGBA32(255, 255, 255, 255)),
              ColorRGBA32(200, 100, 50, 0))
        << "white leaves a colour unchanged";
}

// ---- emission ----

struct EmissionCase
{
    const char* name;
    float rate;
    // before and after are times within the cycle, and after is the smaller one when the step
    // passes the cycle's end. step is the length of the step itself, cycle the length of the
    // cycle.
    float before, after, step, cycle;
    int bursts;
    float burstTime;
    // expectTotal holds bursts and rate together, expectRate the rate's share alone. A burst
    // counts 30 because no case sets its size, which leaves the module's default.
    int expectTotal, expectRate;
};

TEST(ParticleEmission, RateAccumulatesFractionsToWholeParticles)
{
    EmissionModule module;
    module.rate.SetScalar(10.0f);
    EmissionAccumulator accumulator;
    std::vector<int> counts;
    // Each step adds 10 * 0.025 = 0.25, so every fourth one completes a particle. The accumulator
    // has to outlive the loop: with a new one for each step the fraction would never reach 1.
    for (int i = 0; i < 8; ++i)
        counts.push_back(
            module.ComputeCount(accumulator, Vector3f(0, 0, 0), 0.0f, 0.025f, 0.025f, 5.0f).rate);
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(accumulator.interval, 4.0f);
}

TEST(ParticleEmission, BurstsRatesAndEdges)
{
    // A span includes its start but not its end: a burst at 0 fires for 0 to 0.02, while one at 5
    // doesn't for 4.98 to 5. A wrapping step has two pieces, so 4.75 to 0.25 in a cycle of 5
    // covers 0.25 + 0.25 s, which is 5 particles at a rate of 10.
    const EmissionCase cases[] = {
        {"burst at 0 fires in the first step", 0, 0.0f, 0.02f, 0.02f, 5, 1, 0.0f, 30, 0},
        {"burst at 0 fires in a wrapping step", 0, 4.99f, 0.01f, 0.02f, 5, 1, 0.0f, 30, 0},
        {"burst at the cycle length fires when wrapping", 0, 4.99f, 0.01f, 0.02f, 5, 1, 5.0f, 30, 0},
        {"burst at the cycle length never fires otherwise", 0, 4.98f, 5.0f, 0.02f, 5, 1, 5.0f, 0, 0},
        {"burst after the span waits", 0, 1.0f, 1.02f, 0.02f, 5, 1, 1.5f, 0, 0},
        {"negative rate emits nothing", -50, 0.0f, 1.0f, 1.0f, 5, 0, 0.0f, 0, 0},
        {"wrapped rate counts both ends", 10, 4.75f, 0.25f, 0.5f, 5, 0, 0.0f, 5, 5},
    };
    for (const EmissionCase& c : cases)
    {
        EmissionModule module;
        module.rate.SetScalar(c.rate);
        module.burstCount = uint8_t(c.bursts);
        module.burstTimes[0] = c.burstTime;
        EmissionAccumulator accumulator;
        const EmissionCounts counts =
            module.ComputeCount(accumulator, Vector3f(0, 0, 0), c.before, c.after, c.step, c.cycle);
        EXPECT_EQ(counts.total, c.expectTotal) << c.name;
        EXPECT_EQ(counts.rate, c.expectRate) << c.name;
        // If the rate of -50 were added as it is, the fraction would become a debt that holds back
        // later particles.
        EXPECT_GE(accumulator.fraction, 0.0f) << c.name;
    }
}

// The per-particle shortcut of birth sub-emitters must carry exactly the
// fraction the full count carries, and step aside whenever the full count
// could emit or reads more than a constant rate.
TEST(ParticleEmission, CarryingBelowOneParticleAgreesWithTheFullCount)
{
    struct Case
    {
        const char* name;
        float rate;
        // fraction is what earlier steps left over. At a rate of 10 a step of 0.02 s adds 0.2: 0.3
        // becomes 0.5 and is carried, while 0.85 becomes 1.05 and has to emit.
        float fraction, before, after, cycle;
        int bursts;
        bool distance, curve;
        bool carried;
    };
    const Case cases[] = {
        {"a small step carries", 10, 0.3f, 1.0f, 1.02f, 5, 0, false, false, true},
        {"reaching one particle emits", 10, 0.85f, 1.0f, 1.02f, 5, 0, false, false, false},
        {"a wrapped step carries both ends", 10, 0.1f, 4.99f, 0.01f, 5, 0, false, false, true},
        {"a negative rate carries the fraction unchanged", -5, 0.4f, 0.0f, 1.0f, 5, 0, false, false, true},
        {"a burst needs the full count", 0, 0.0f, 1.0f, 1.02f, 5, 1, false, false, false},
        {"a distance rate needs the full count", 1, 0.0f, 1.0f, 1.02f, 5, 0, true, false, false},
        {"a rate curve needs the full count", 1, 0.0f, 1.0f, 1.02f, 5, 0, false, true, false},
    };
    for (const Case& c : cases)
    {
        EmissionModule module;
        module.rate.SetScalar(c.rate);
        if (c.curve)
        {
            // The curve's rate of 1 adds just 0.02 of a particle here, so the refusal can't come
            // from the amount, only from the mode.
            module.rate.mode = kMinMaxCurve;
            MinMaxCurve::SetCurveConstant(module.rate.maxCurve, 1.0f);
            module.rate.RebuildOptimized();
        }
        module.burstCount = uint8_t(c.bursts);
        module.burstTimes[0] = 1.01f;
        if (c.distance)
            module.type = EmissionModule::kEmissionDistance;
        float fraction = c.fraction;
        EXPECT_EQ(module.CarryBelowOneParticle(fraction, c.before, c.after, c.cycle), c.carried) << c.name;
        EmissionAccumulator accumulator;
        accumulator.fraction = c.fraction;
        const EmissionCounts counts =
            module.ComputeCount(accumulator, Vector3f(0, 0, 0), c.before, c.after, 0.02f, c.cycle);
        if (c.carried)
        {
            EXPECT_EQ(counts.total, 0) << c.name;
            // The comparison is exact on purpose: a difference in rounding would let the two paths
            // drift apart over many steps.
            EXPECT_EQ(fraction, accumulator.fraction) << c.name;
        }
        else
            EXPECT_EQ(fraction, c.fraction) << c.name << ": left as it was";
    }
}

TEST(ParticleEmission, TwoCurveRateEmitsByItsMaxCurve)
{
    EmissionModule module;
    module.rate.mode = kMinMaxTwoCurves;
    MinMaxCurve::SetCurveConstant(module.rate.maxCurve, 20.0f);
    MinMaxCurve::SetCurveConstant(module.rate.minCurve, 0.0f);
    module.rate.RebuildOptimized();
    EmissionAccumulator accumulator;
    EXPECT_EQ(module.ComputeCount(accumulator, Vector3f(0, 0, 0), 0.0f, 0.5f, 0.5f, 5.0f).total, 10);
}

TEST(ParticleEmission, DistanceTypeCountsUnitsMoved)
{
    EmissionModule module;
    module.type = EmissionModule::kEmissionDistance;
    module.rate.SetScalar(5.0f);
    // This burst falls inside the first span, so a count of 0 shows that it was skipped. The rate
    // here is per unit moved, which gives 5 * 2 = 10 in the second call.
    module.burstCount = 1;
    module.burstTimes[0] = 0.0f;
    EmissionAccumulator accumulator;
    EXPECT_EQ(module.ComputeCount(accumulator, Vector3f(0, 0, 0), 0.0f, 0.1f, 0.1f, 5.0f).total, 0)
        << "a still emitter emits nothing, bursts don't apply";
    // 2 units in a step of 0.1 s: 20 units a second.
    EXPECT_EQ(module.ComputeCount(accumulator, Vector3f(0, 20, 0), 0.1f, 0.2f, 0.1f, 5.0f).total, 10);
}

TEST(ParticleEmission, HugeAndNonFiniteRatesCountSafely)
{
    const float rates[] = {1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max()};
    for (float rate : rates)
    {
        EmissionModule module;
        module.rate.scalar = rate;
        module.rate.RebuildOptimized();
        EmissionAccumulator accumulator;
        // The last argument caps the count. 1e30 * 0.02 is far outside the range of an int, and
        // C++ leaves that conversion undefined, so the cap has to apply before the cast.
        const EmissionCounts counts =
            module.ComputeCount(accumulator, Vector3f(0, 0, 0), 0.0f, 0.02f, 0.02f, 5.0f, 1000);
        EXPECT_EQ(counts.rate, 1000) << rate;
        EXPECT_EQ(counts.total, 1000) << rate;
        // Infinity less the emitted count is still infinity. Kept as the remainder, it would spoil
        // the steps that start from it.
        EXPECT_TRUE(std::isfinite(accumulator.fraction)) << rate;
    }
    EmissionModule module;
    module.rate.scalar = std::numeric_limits<float>::infinity();
    module.rate.RebuildOptimized();
    EmissionAccumulator accumulator;
    accumulator.fraction = 0.5f;
    // An infinite rate over an empty span is NaN: nothing, fraction kept.
    const EmissionCounts counts =
        module.ComputeCount(accumulator, Vector3f(0, 0, 0), 1.0f, 1.0f, 0.02f, 5.0f);
    EXPECT_EQ(counts.total, 0);
    EXPECT_EQ(accumulator.fraction, 0.5f);
}
} // namespace
