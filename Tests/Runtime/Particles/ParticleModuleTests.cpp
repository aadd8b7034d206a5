// The modules that shape particles after their birth: limit velocity, force,
// external forces, colour over lifetime and by speed, texture sheets, and
// rotation, size and velocity over lifetime and by speed. Expected values
// are worked out by hand from the documented formulas (random values from
// an independent xorshift128 run), and the closed forms are checked against
// a fine numeric integration of the same curves.
#include "Runtime/Core/WindSources.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleSystemTypes.h"
#include "Tests/Runtime/Particles/ParticleTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
// Tests here drive one particle module at a time: they fill its curves with the small helpers,
// build particles by hand with Particles(), call the module over a begin and end index and read
// the arrays back. Force, clamp and rotation modules write into the particle arrays, while size
// and colour modules write into a separate vector and leave the stored values alone. Particles()
// gives its particles this seed, so the constant random values below hold only while it stays the
// same. The wind fixture links sources into one shared global list and empties it after each test.
// The closed-form test at the end compares whole-life integrals with numeric sums over the same
// curves.
constexpr uint32_t kSeed = 12345u;

// One particle (or n copies) at rest, in the middle of its life.
ParticleArrays Particles(size_t n = 1)
{
    ParticleArrays p;
    p.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        p.position[i] = Vector3f(0, 0, 0);
        p.velocity[i] = Vector3f(0, 0, 0);
        p.animatedVelocity[i] = Vector3f(0, 0, 0);
        p.rotation[i] = 0.0f;
        p.size[i] = 1.0f;
        p.color[i] = ColorRGBA32(255, 255, 255, 255);
        p.randomSeed[i] = kSeed;
        // lifetime is the time left, not the time lived, so the normalised age is (startLifetime -
        // lifetime) / startLifetime, here (2 - 1) / 2 = 0.5. Tests that need another age change
        // lifetime.
        p.startLifetime[i] = 2.0f;
        p.lifetime[i] = 1.0f;
    }
    return p;
}

Keyframe Key(float time, float value, float inSlope, float outSlope)
{
    // The constructor takes only time and value, so both slopes are set by hand.
    Keyframe k(time, value);
    k.inSlope = inSlope;
    k.outSlope = outSlope;
    return k;
}

void SetConstant(MinMaxCurve& c, float value)
{
    c.mode = kMinMaxScalar;
    c.SetScalar(value);
}

// A curve from a at t = 0 to b at t = 1 (straight line), times scale.
void SetLinear(MinMaxCurve& c, float a, float b, float scale = 1.0f)
{
    // Both slopes equal the rise b - a over a span of 1, which makes the cubic between the keys a
    // straight line. From 1 to -1 the slope is -2, so t = 0.9 gives 1 - 1.8 = -0.8.
    Keyframe keys[2] = {Key(0.0f, a, b - a, b - a), Key(1.0f, b, b - a, b - a)};
    c.maxCurve.Assign(keys, keys + 2);
    c.mode = kMinMaxCurve;
    c.SetScalar(scale);
}

// Two constants lo..hi picked by the random value.
void SetRandomBetween(MinMaxCurve& c, float lo, float hi)
{
    // The value is lo + (hi - lo) * r, so minCurve must hold lo and maxCurve hi. For -1 to 1 and r
    // = 0.75 that is 0.5. The scalar of 1 passes the constants through unscaled.
    MinMaxCurve::SetCurveConstant(c.minCurve, lo);
    MinMaxCurve::SetCurveConstant(c.maxCurve, hi);
    c.mode = kMinMaxTwoScalars;
    c.SetScalar(1.0f);
}

Matrix4x4f RotationAbout(const Vector3f& axis, float degrees)
{
    // A quaternion takes half the angle, hence 360 and not 180 in the conversion to radians. 90
    // degrees gives h = 0.785, with sine and cosine both 0.707.
    const float h = degrees * 3.14159265f / 360.0f;
    // Normalising first lets callers pass an axis of any length but zero; the result is then a
    // unit quaternion.
    const Vector3f a = Normalize(axis) * std::sin(h);
    Matrix4x4f m;
    m.SetPositionRotation(Vector3f(0, 0, 0), Quaternionf(a.x, a.y, a.z, std::cos(h)));
    return m;
}

// The tolerance is absolute and applies to each component alone, so a test on very small vectors
// has to pass a tighter one.
void ExpectNearModule(const Vector3f& a, const Vector3f& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// First outputs of xorshift128 seeded with 12345 plus each module's offset,
// as unit values (computed apart from the engine).
constexpr float kForceRandom[3] = {0.084382305666516f, 0.10830808976836304f, 0.8982057449939532f};
constexpr float kClampRandom[3] = {0.9851937276220553f, 0.5674551209675941f, 0.8779681775411368f};
// The first six outputs of a generator seeded with 0.
constexpr float kSeedZeroRandom[6] = {0.5841396551218437f, 0.5840824346560389f, 0.6736069528495462f,
                                      0.7665070016883218f, 0.3050319319959617f, 0.6498766720058656f};
// Bits 15 to 22 of the first output for the two colour modules' offsets.
constexpr uint32_t kColorRho = 127;
// Eight bits give a blend byte from 0 to 255, where low values lean to the minimum colour and high
// ones to the maximum.
constexpr uint32_t kColorBySpeedRho = 25;

// ---- limit velocity ----

TEST(ParticleClampVelocity, SpeedLimitWithDampen)
{
    struct Case
    {
        float dampen, limit, expectedSpeed;
    } cases[] = {
        {1.0f, 2.0f, 2.0f},  // cut to the limit at once
        {0.5f, 2.0f, 3.5f},  // half the excess of 3 removed
        {0.0f, 2.0f, 5.0f},  // unchanged
        {1.0f, 10.0f, 5.0f}, // a limit above the speed leaves it
    };
    ParticleSystemMainSettings settings;
    ParticleSystemRuntimeState state;
    for (const Case& c : cases)
    {
        ClampVelocityModule module;
        module.enabled = true;
        module.dampen = c.dampen;
        SetConstant(module.magnitude, c.limit);
        ParticleArrays p = Particles();
        p.velocity[0] = Vector3f(2, 4, 0);
        p.animatedVelocity[0] = Vector3f(1, 0, 0); // total (3, 4, 0), speed 5
        module.Update(settings, state, p, 0, 1);
        // The limit acts on the combined velocity, so the sum is what gets checked. With limit 2
        // and dampen 1, (3, 4, 0) shrinks by 2 / 5 to (1.2, 1.6, 0): the length changes and the
        // direction stays.
        const Vector3f total = p.velocity[0] + p.animatedVelocity[0];
        ExpectNearModule(total, Vector3f(3, 4, 0) * (c.expectedSpeed / 5.0f));
    }
}

// A total speed of 4e-6 is far below the limit of 1, yet the velocity is expected to change. So
// small a total counts as zero, and taking the animated part back out leaves 0 - 4e-6 in velocity.
TEST(ParticleClampVelocity, ParticleAtRestEndsWithMinusTheAnimatedVelocity)
{
    ClampVelocityModule module;
    SetConstant(module.magnitude, 1.0f);
    ParticleArrays p = Particles();
    p.velocity[0] = Vector3f(0, 0, 0);
    p.animatedVelocity[0] = Vector3f(4e-6f, 0, 0);
    module.Update(ParticleSystemMainSettings(), ParticleSystemRuntimeState(), p, 0, 1);
    // The default tolerance of 1e-5 would also accept a velocity still at 0, since the expected
    // change is only 4e-6.
    ExpectNearModule(p.velocity[0], Vector3f(-4e-6f, 0, 0), 1e-9f);
}

TEST(ParticleClampVelocity, PerAxisLimitsUseTheRandomValuesAndWorldAxes)
{
    ClampVelocityModule module;
    module.separateAxis = true;
    module.dampen = 1.0f;
    SetRandomBetween(module.x, 0.0f, 1.0f); // limit = r1
    SetConstant(module.y, 10.0f);
    SetConstant(module.z, 0.5f);
    ParticleArrays p = Particles();
    // Each axis is cut by its magnitude and keeps its sign: -3 becomes -0.985 under the random
    // limit, 2 stays under the limit of 10, and 1 drops to 0.5.
    p.velocity[0] = Vector3f(-3, 2, 1);
    module.Update(ParticleSystemMainSettings(), ParticleSystemRuntimeState(), p, 0, 1);
    ExpectNearModule(p.velocity[0], Vector3f(-kClampRandom[0], 2, 0.5f));

    // A local system turned 45 degrees about z with its limits in world
    // space: the local velocity (1, 0, 0) is (0.707, 0.707, 0) in the world,
    // cut to (0.1, 0.707, 0) there and turned back.
    ClampVelocityModule world;
    // dampen is not set on this module, so the full cut expected below also depends on its default
    // being 1.
    world.separateAxis = true;
    world.inWorldSpace = true;
    SetConstant(world.x, 0.1f);
    SetConstant(world.y, 10.0f);
    SetConstant(world.z, 10.0f);
    ParticleSystemMainSettings settings;
    // With moveWithTransform on, velocities are stored in the emitter's local axes, so world
    // limits need a turn into world space and back.
    settings.moveWithTransform = true;
    ParticleSystemRuntimeState state;
    state.localToWorld = RotationAbout(Vector3f(0, 0, 1), 45.0f);
    // Nothing keeps the two matrices in step here; a test that sets localToWorld must derive the
    // inverse itself before the module reads it.
    state.localToWorld.InvertAffine(state.worldToLocal);
    ParticleArrays q = Particles();
    q.velocity[0] = Vector3f(1, 0, 0);
    world.Update(settings, state, q, 0, 1);
    const float h = std::sqrt(0.5f);
    // Turning (0.1, h, 0) back by 45 degrees gives x = 0.1h + h * h = 0.571 and y = -0.1h + h * h
    // = 0.429. The y part is no longer zero because only world x was cut.
    ExpectNearModule(q.velocity[0], Vector3f(0.1f * h + h * h, -0.1f * h + h * h, 0));
}

// ---- force ----

TEST(ParticleForce, ConstantRandomAndPerFrameForces)
{
    ParticleSystemMainSettings settings;
    ParticleSystemRuntimeState state;
    {
        ForceModule module;
        SetConstant(module.x, 1.0f);
        SetConstant(module.y, 2.0f);
        SetConstant(module.z, -3.0f);
        ParticleArrays p = Particles(3);
        // The velocity gains force times the time step: 1, 2 and -3 over 0.5 give 0.5, 1 and -1.5.
        // Three particles show that the whole range is handled.
        module.Update(settings, state, p, 0, 3, 0.5f);
        for (size_t i = 0; i < 3; ++i)
            ExpectNearModule(p.velocity[i], Vector3f(0.5f, 1.0f, -1.5f));
    }
    {
        // Without per-frame randomness the particle's own values pick.
        ForceModule module;
        SetRandomBetween(module.x, 0.0f, 1.0f);
        SetRandomBetween(module.y, 0.0f, 2.0f);
        SetRandomBetween(module.z, -1.0f, 1.0f);
        ParticleArrays p = Particles();
        module.Update(settings, state, p, 0, 1, 1.0f);
        // The second call must pick the same values as the first, because they come from the
        // particle's seed. That is why the expected velocity is exactly twice one step, for
        // example 2 * (2 * r) = 4r on y.
        module.Update(settings, state, p, 0, 1, 1.0f);
        ExpectNearModule(p.velocity[0],
                         Vector3f(2 * kForceRandom[0], 4 * kForceRandom[1], 2 * (2 * kForceRandom[2] - 1)));
    }
    {
        // Per frame: three fresh draws a particle from the module's own
        // generator, seeded with 0 and continued across calls; two modules
        // draw the same sequence.
        ForceModule a, b;
        for (ForceModule* m : {&a, &b})
        {
            m->randomizePerFrame = true;
            SetRandomBetween(m->x, 0.0f, 1.0f);
            SetRandomBetween(m->y, 0.0f, 1.0f);
            SetRandomBetween(m->z, 0.0f, 1.0f);
        }
        ParticleArrays p = Particles(1);
        a.Update(settings, state, p, 0, 1, 1.0f);
        ExpectNearModule(p.velocity[0], Vector3f(kSeedZeroRandom[0], kSeedZeroRandom[1], kSeedZeroRandom[2]));
        // Forces accumulate, so the velocity is cleared to let the next check see only draws four
        // to six.
        p.velocity[0] = Vector3f(0, 0, 0);
        a.Update(settings, state, p, 0, 1, 1.0f);
        ExpectNearModule(p.velocity[0], Vector3f(kSeedZeroRandom[3], kSeedZeroRandom[4], kSeedZeroRandom[5]));
        // Two particles in one call use the same six draws as two calls with one particle. The
        // order is therefore x, y, z of the first particle and then of the second, not one axis
        // for all particles.
        ParticleArrays q = Particles(2);
        b.Update(settings, state, q, 0, 2, 1.0f);
        ExpectNearModule(q.velocity[0], Vector3f(kSeedZeroRandom[0], kSeedZeroRandom[1], kSeedZeroRandom[2]));
        ExpectNearModule(q.velocity[1], Vector3f(kSeedZeroRandom[3], kSeedZeroRandom[4], kSeedZeroRandom[5]));
    }
}

TEST(ParticleForce, LocalForceOnAWorldSystemTurnsWithTheEmitter)
{
    ForceModule module;
    SetConstant(module.x, 0.0f);
    SetConstant(module.y, 0.0f);
    SetConstant(module.z, 1.0f);
    ParticleSystemMainSettings settings;
    settings.moveWithTransform = false; // simulates in world space
    ParticleSystemRuntimeState state;
    state.localToWorld = RotationAbout(Vector3f(0, 1, 0), 90.0f); // local z is world x
    state.localToWorld.InvertAffine(state.worldToLocal);
    ParticleArrays p = Particles();
    // The local force (0, 0, 1) passes through localToWorld before it is added. Without that turn
    // the velocity would come out as (0, 0, 1).
    module.Update(settings, state, p, 0, 1, 1.0f);
    ExpectNearModule(p.velocity[0], Vector3f(1, 0, 0));
}

// ---- external forces ----

class ParticleWindTest : public testing::Test
{
protected:
    // Appends the source at the tail of a circular list whose head is a sentinel. The old tail is
    // reached through head.prev, so its next pointer has to be set before head.prev is
    // overwritten. In an empty list head.prev is the head itself, and the same steps work. The
    // list holds a bare pointer and does not own the source.
    void Link(WindSource& source)
    {
        WindSource& head = GetWindSourceList();
        source.prev = head.prev;
        source.next = &head;
        head.prev->next = &source;
        head.prev = &source;
    }
    void TearDown() override
    {
        WindSource& head = GetWindSourceList();
        // The sources are locals of the test body and are already destroyed here, so the head is
        // pointed back at itself without walking the nodes. Stale pointers would otherwise reach
        // the next test that takes a snapshot.
        head.prev = head.next = &head;
    }
};

TEST_F(ParticleWindTest, SnapshotPulsesTheStrength)
{
    WindSource source;
    source.mode = 1;
    source.radius = 3.0f;
    source.position = Vector3f(1, 2, 3);
    source.forward = Vector3f(0, 1, 0);
    source.mainStrength = 2.0f;
    source.pulseMagnitude = 1.0f;
    source.pulseFrequency = 0.5f;
    Link(source);
    std::vector<ParticleWindRecord> winds;
    ExternalForcesModule::SnapshotWinds(0.0f, winds);
    ASSERT_EQ(winds.size(), 1u);
    // At time 0 all three cosines are 1, so the pulse sum is 3 and the strength is 2 * (0.999 + 1)
    // = 3.998.
    EXPECT_FLOAT_EQ(winds[0].strength, 2.0f * (3.0f * 0.333f + 1.0f));
    EXPECT_EQ(winds[0].mode, 1);
    EXPECT_FLOAT_EQ(winds[0].radius, 3.0f);
    ExpectNearModule(winds[0].direction, Vector3f(0, 1, 0));
    // At time 2 with frequency 0.5, alpha = pi.
    ExternalForcesModule::SnapshotWinds(2.0f, winds);
    const float alpha = 3.1415927f;
    // The cosines are -1, 0.383 and 0.988, which sum to 0.370 and give a strength of about 2.247.
    // Reading index 0 again also requires the second snapshot to replace the old record in the
    // vector instead of adding one behind it.
    EXPECT_NEAR(winds[0].strength,
                2.0f *
                    ((std::cos(alpha) + std::cos(0.375f * alpha) + std::cos(0.05f * alpha)) * 0.333f + 1.0f),
                1e-5f);
}

TEST_F(ParticleWindTest, DirectionalAndSphericalPushes)
{
    ExternalForcesModule module;
    module.multiplier = 2.0f;
    ParticleSystemMainSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemRuntimeState state;
    // The box is set by hand and does not follow the positions assigned below, which lets a test
    // put a particle outside it.
    state.bounds.min = Vector3f(-1, -1, -1);
    state.bounds.max = Vector3f(1, 1, 1);
    {
        std::vector<ParticleWindRecord> winds = {{Vector3f(9, 9, 9), Vector3f(0, 0, 1), 0, 0.0f, 3.0f}};
        ParticleArrays p = Particles(2);
        // The records are passed in directly, so no source has to be linked. A directional wind
        // ignores position and radius: strength 3 * multiplier 2 * step 0.5 adds 3 along z,
        // although the wind sits at (9, 9, 9), outside the box.
        module.Update(settings, state, winds, p, 0, 2, 0.5f);
        ExpectNearModule(p.velocity[1], Vector3f(0, 0, 3));
    }
    {
        // Centre at the origin, radius 2: a particle at 1 gets
        // C (1 - 0.25) dt toward the centre; one at the centre and one at
        // the radius get nothing.
        std::vector<ParticleWindRecord> winds = {{Vector3f(0, 0, 0), Vector3f(0, 0, 1), 1, 2.0f, 1.0f}};
        ParticleArrays p = Particles(3);
        p.position[0] = Vector3f(1, 0, 0);
        // At the centre there is no direction to push along, so the result must be a clean zero
        // and not a division by a zero distance.
        p.position[1] = Vector3f(0, 0, 0);
        // This particle lies outside the box but is still visited, because the box is tested
        // against the sphere as a whole. Its zero comes from the falloff, 1 - (2 / 2)^2.
        p.position[2] = Vector3f(0, 2, 0);
        module.Update(settings, state, winds, p, 0, 3, 0.5f);
        // C is strength times multiplier, 1 * 2 = 2, which gives 2 * 0.75 * 0.5 = 0.75 toward the
        // centre.
        ExpectNearModule(p.velocity[0], Vector3f(-2.0f * 0.75f * 0.5f, 0, 0));
        ExpectNearModule(p.velocity[1], Vector3f(0, 0, 0));
        ExpectNearModule(p.velocity[2], Vector3f(0, 0, 0));
    }
    {
        // The sphere misses the particle box: nothing moves, not even a
        // particle inside the sphere but outside the box.
        std::vector<ParticleWindRecord> winds = {{Vector3f(5, 0, 0), Vector3f(0, 0, 1), 1, 3.0f, 1.0f}};
        ParticleArrays p = Particles();
        // The sphere covers x from 2 to 8 and the box ends at 1, so they do not meet. The particle
        // is only 1 from the centre and would be pushed if it were tested by itself.
        p.position[0] = Vector3f(4, 0, 0);
        module.Update(settings, state, winds, p, 0, 1, 0.5f);
        ExpectNearModule(p.velocity[0], Vector3f(0, 0, 0));
    }
    {
        // A sphere of radius 0 and an unknown mode push nothing.
        std::vector<ParticleWindRecord> winds = {{Vector3f(0, 0, 0), Vector3f(0, 0, 1), 1, 0.0f, 1.0f},
                                                 {Vector3f(0, 0, 0), Vector3f(0, 0, 1), 7, 1.0f, 1.0f}};
        ParticleArrays p = Particles();
        // Off the centre, so that a zero result comes from the radius and the mode and not from a
        // missing direction.
        p.position[0] = Vector3f(0.5f, 0, 0);
        module.Update(settings, state, winds, p, 0, 1, 0.5f);
        ExpectNearModule(p.velocity[0], Vector3f(0, 0, 0));
    }
}

// ---- colour ----

Gradient TwoKeyGradient(ColorRGBA32 a, ColorRGBA32 b)
{
    Gradient g;
    g.m_Keys[0] = a;
    g.m_Keys[1] = b;
    // Colour and alpha have separate key times, so both sets are filled. Times are 16-bit
    // fractions of the life, with 65535 as its end.
    g.m_ColorTimes[0] = g.m_AlphaTimes[0] = 0;
    g.m_ColorTimes[1] = g.m_AlphaTimes[1] = 65535;
    g.m_NumColorKeys = g.m_NumAlphaKeys = 2;
    return g;
}

TEST(ParticleColor, OverLifetimeBytes)
{
    const ColorRGBA32 red(255, 0, 0, 255), blue(0, 0, 255, 255);
    struct Case
    {
        float lifetime; // of a start lifetime of 2
        ColorRGBA32 expected;
    } cases[] = {
        {2.0f, red},                           // at birth: the first key
        {1.0f, ColorRGBA32(127, 0, 127, 255)}, // t 0.5: time 32768, fraction 128
        {-0.5f, blue},                         // older than its life: the last key
        {3.0f, red},                           // negative age reads as 0
    };
    ColorModule module;
    module.gradient.mode = 1;
    module.gradient.maxGradient = TwoKeyGradient(red, blue);
    for (const Case& c : cases)
    {
        ParticleArrays p = Particles();
        // The case at 1.0 blends to 255 * 128 / 256 = 127 after truncation, and multiplying by
        // white keeps it: (255 * 128) >> 8 = 127.
        p.lifetime[0] = c.lifetime;
        std::vector<ColorRGBA32> colors = {ColorRGBA32(255, 255, 255, 255)};
        module.Update(p, colors, 0, 1);
        EXPECT_EQ(colors[0], c.expected) << c.lifetime;
        EXPECT_EQ(p.color[0], ColorRGBA32(255, 255, 255, 255)) << "stored colour untouched";
    }
    // The multiply is (c (g + 1)) >> 8 per byte; white leaves it.
    ColorModule white;
    white.gradient.mode = 1;
    ParticleArrays p = Particles();
    std::vector<ColorRGBA32> colors = {ColorRGBA32(200, 100, 50, 7)};
    white.Update(p, colors, 0, 1);
    // Adding 1 to the gradient byte makes 255 act as a full 256: (200 * 256) >> 8 = 200. Without
    // it white would darken the colour to 199.
    EXPECT_EQ(colors[0], ColorRGBA32(200, 100, 50, 7));
    ColorModule fixed;
    fixed.gradient.mode = 0;
    fixed.gradient.maxColor = ColorRGBA32(128, 255, 0, 255);
    colors = {ColorRGBA32(200, 100, 50, 255)};
    fixed.Update(p, colors, 0, 1);
    // Red is (200 * 129) >> 8 = 100, green (100 * 256) >> 8 = 100 and blue (50 * 1) >> 8 = 0.
    EXPECT_EQ(colors[0], ColorRGBA32(100, 100, 0, 255));
}

TEST(ParticleColor, RandomBytePerModule)
{
    ParticleArrays p = Particles();
    ColorModule overLife;
    overLife.gradient.mode = 2;
    overLife.gradient.minColor = ColorRGBA32(0, 0, 0, 0);
    overLife.gradient.maxColor = ColorRGBA32(255, 255, 255, 255);
    ColorBySpeedModule bySpeed;
    // Both modules get the same gradient and the same particle seed, so a difference between the
    // results can come only from each module's own seed offset.
    bySpeed.gradient = overLife.gradient;
    std::vector<ColorRGBA32> a = {ColorRGBA32(255, 255, 255, 255)};
    std::vector<ColorRGBA32> b = a;
    overLife.Update(p, a, 0, 1);
    bySpeed.Update(p, b, 0, 1);
    auto expected = [](uint32_t rho)
    {
        // Repeats the two truncating steps, first the blend from 0 to 255 and then the multiply
        // onto white. A rho of 127 gives g = 126 and c = 126; a rho of 25 gives 24 for both.
        const uint32_t g = (255u * rho) >> 8;
        const uint8_t c = uint8_t((255u * (g + 1u)) >> 8);
        return ColorRGBA32(c, c, c, c);
    };
    EXPECT_EQ(a[0], expected(kColorRho));
    EXPECT_EQ(b[0], expected(kColorBySpeedRho));
    // The same particle blends the same way in every frame.
    std::vector<ColorRGBA32> again = {ColorRGBA32(255, 255, 255, 255)};
    overLife.Update(p, again, 0, 1);
    EXPECT_EQ(again[0], a[0]);
}

TEST(ParticleColor, BySpeedRange)
{
    const ColorRGBA32 red(255, 0, 0, 255), blue(0, 0, 255, 255);
    ColorBySpeedModule module;
    module.gradient.mode = 1;
    module.gradient.maxGradient = TwoKeyGradient(red, blue);
    struct Case
    {
        Vector3f velocity;
        ColorRGBA32 expected;
    } cases[] = {{Vector3f(0, 0, 0), red}, {Vector3f(0, 1, 0), blue}, {Vector3f(3, 0, 0), blue}};
    // The range is left at its default, and the cases expect it to run from 0 to 1: speed 1
    // already reaches the last key and speed 3 is held there.
    for (const Case& c : cases)
    {
        ParticleArrays p = Particles();
        p.velocity[0] = c.velocity;
        std::vector<ColorRGBA32> colors = {ColorRGBA32(255, 255, 255, 255)};
        module.Update(p, colors, 0, 1);
        EXPECT_EQ(colors[0], c.expected);
    }
    // For a reversed range this module keeps the upper end and pulls the lower one to 0.001
    // beneath it.
    module.range = Vector2f(2.0f, 1.0f);
    module.CheckConsistency();
    EXPECT_FLOAT_EQ(module.range.x, 0.999f);
    EXPECT_FLOAT_EQ(module.range.y, 1.0f);
}

// ---- texture sheets ----

TEST(ParticleTextureSheet, SheetPositions)
{
    struct Case
    {
        const char* name;
        int tilesX, tilesY, animationType, rowIndex;
        float cycles;
        bool linear; // frame over time 0 -> 1, else constant 0.5
        float age;   // normalised
        float expected;
    } cases[] = {
        {"4x4 constant half", 4, 4, 0, 0, 1.0f, false, 0.3f, 0.5f},
        {"three cycles, a sixth of life", 4, 4, 0, 0, 3.0f, true, 1.0f / 6.0f, 0.5f},
        {"three cycles, half of life", 4, 4, 0, 0, 3.0f, true, 0.5f, 0.5f},
        {"three cycles, a quarter", 4, 4, 0, 0, 3.0f, true, 0.25f, 0.75f},
        {"row 2 start", 4, 4, 1, 2, 1.0f, true, 0.0f, 0.5f},
        {"row 2 middle", 4, 4, 1, 2, 1.0f, true, 0.5f, 0.625f},
        {"row 2 near end", 4, 4, 1, 2, 1.0f, true, 0.96f, 0.74f},
    };
    // Over the whole sheet the position is the fraction of cycles * curve: 3 * 0.25 = 0.75, while
    // 3 * 0.5 = 1.5 wraps to 0.5. With a single row it is (row + fraction) / tilesY, so row 2 at
    // half its life gives 2.5 / 4 = 0.625.
    for (const Case& c : cases)
    {
        UVModule module;
        module.enabled = true;
        module.tilesX = c.tilesX;
        module.tilesY = c.tilesY;
        module.animationType = c.animationType;
        module.rowIndex = c.rowIndex;
        module.cycles = c.cycles;
        module.randomRow = false;
        if (c.linear)
            SetLinear(module.frameOverTime, 0.0f, 1.0f);
        else
            SetConstant(module.frameOverTime, 0.5f);
        ParticleArrays p = Particles();
        p.lifetime[0] = p.startLifetime[0] * (1.0f - c.age);
        // -1 lies outside the result range, so an entry that was never written fails the check.
        std::vector<float> s(1, -1.0f);
        module.ComputeFrames(p, s, 0, 1);
        EXPECT_NEAR(s[0], c.expected, 1e-4f) << c.name;
    }
    // 4 x 4 at 0.5 is frame 8.
    EXPECT_EQ(int(std::floor(0.5f * 16)), 8);
}

TEST(ParticleTextureSheet, RandomRowsStayInsideOneRow)
{
    UVModule module;
    module.tilesX = 4;
    module.tilesY = 4;
    module.animationType = 1;
    module.randomRow = true;
    SetLinear(module.frameOverTime, 0.0f, 1.0f);
    ParticleArrays p = Particles(64);
    for (size_t i = 0; i < 64; ++i)
    {
        p.randomSeed[i] = uint32_t(i * 7919u);
        // Ages run from 0 to 7/8 and stop short of 1, where the fraction would wrap to the start
        // of the row.
        p.lifetime[i] = p.startLifetime[i] * (1.0f - float(i % 8) / 8.0f);
    }
    std::vector<float> s(64);
    module.ComputeFrames(p, s, 0, 64);
    for (size_t i = 0; i < 64; ++i)
    {
        EXPECT_GE(s[i], 0.0f);
        EXPECT_LT(s[i], 1.0f);
        // The row is random, so it is recovered from the result and subtracted; what remains
        // depends only on age. For i = 3 that is 0.25 * 3 / 8 = 0.09375.
        const float row = std::floor(s[i] * 4.0f);
        EXPECT_NEAR(s[i] - row * 0.25f, 0.25f * float(i % 8) / 8.0f, 1e-4f) << i;
    }
}

TEST(ParticleTextureSheet, ConsistencyClamps)
{
    UVModule module;
    // Four rows make 3 the highest valid row index, so 7 is clamped to it. Cycles are cut down to
    // a whole number, and a sheet has at least one column.
    module.tilesY = 4;
    module.rowIndex = 7;
    module.cycles = 2.7f;
    module.tilesX = 0;
    module.frameOverTime.mode = kMinMaxScalar;
    module.frameOverTime.scalar = 1.5f;
    module.CheckConsistency();
    EXPECT_EQ(module.rowIndex, 3);
    EXPECT_FLOAT_EQ(module.cycles, 2.0f);
    EXPECT_EQ(module.tilesX, 1);
    EXPECT_FLOAT_EQ(module.frameOverTime.scalar, 1.0f);
    // A constant 1 with one cycle is frac(1) = 0, the first frame.
    module.cycles = 1.0f;
    ParticleArrays p = Particles();
    std::vector<float> s(1, -1.0f);
    module.ComputeFrames(p, s, 0, 1);
    EXPECT_FLOAT_EQ(s[0], 0.0f);
}

// ---- over lifetime and by speed ----

TEST(ParticleOverLifetime, SizeRotationAndVelocity)
{
    {
        // A size curve below 0 draws 0, never a mirrored particle.
        SizeModule module;
        SetLinear(module.curve, 1.0f, -1.0f);
        ParticleArrays p = Particles();
        p.lifetime[0] = 0.2f; // age 0.9: curve -0.8
        std::vector<float> sizes = {3.0f};
        module.Update(p, sizes, 0, 1);
        EXPECT_FLOAT_EQ(sizes[0], 0.0f);
        p.lifetime[0] = 1.5f; // age 0.25: curve 0.5
        sizes = {3.0f};
        module.Update(p, sizes, 0, 1);
        // The curve multiplies the size passed in: 3 * 0.5 = 1.5.
        EXPECT_NEAR(sizes[0], 1.5f, 1e-5f);
        EXPECT_FLOAT_EQ(p.size[0], 1.0f) << "the stored size stays";
    }
    {
        RotationModule module;
        SetConstant(module.curve, 2.0f);
        ParticleArrays p = Particles();
        module.Update(p, 0, 1);
        EXPECT_FLOAT_EQ(p.rotation[0], 0.0f) << "without rotational speeds nothing happens";
        // Rotational speed is an optional array, so it has to be enabled before its elements are
        // written or the module has any effect.
        p.EnableRotationalSpeed();
        p.rotationalSpeed[0] = 0.5f;
        module.Update(p, 0, 1);
        // The curve value is added to the speed already there, 0.5 + 2. Update takes no time step
        // and so cannot advance the angle by elapsed time.
        EXPECT_FLOAT_EQ(p.rotationalSpeed[0], 2.5f);
    }
    {
        // World-space system, velocity (0, 0, 1) in local axes: along the
        // emitter's z as it stands, here world x.
        VelocityModule module;
        SetConstant(module.x, 0.0f);
        SetConstant(module.y, 0.0f);
        SetConstant(module.z, 1.0f);
        ParticleSystemMainSettings settings;
        settings.moveWithTransform = false;
        ParticleSystemRuntimeState state;
        state.localToWorld = RotationAbout(Vector3f(0, 1, 0), 90.0f);
        state.localToWorld.InvertAffine(state.worldToLocal);
        ParticleArrays p = Particles();
        module.Update(settings, state, p, 0, 1);
        ExpectNearModule(p.animatedVelocity[0], Vector3f(1, 0, 0));
        // The curve's velocity goes into animatedVelocity, apart from the particle's own velocity,
        // which must stay unchanged.
        EXPECT_EQ(p.velocity[0], Vector3f(0, 0, 0));
    }
}

TEST(ParticleBySpeed, RangesAndClamps)
{
    SizeBySpeedModule size;
    SetLinear(size.curve, 1.0f, 3.0f);
    // Speed is mapped from the range to 0..1 before the curve is read: 1.5 becomes 0.5 and gives
    // size 2. Speeds outside the range take the nearest end, so 0 gives 1 and 9 gives 3.
    size.range = Vector2f(1.0f, 2.0f);
    struct Case
    {
        float speed, expected;
    } cases[] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.5f, 2.0f}, {2.0f, 3.0f}, {9.0f, 3.0f}};
    for (const Case& c : cases)
    {
        ParticleArrays p = Particles();
        p.velocity[0] = Vector3f(0, c.speed, 0);
        std::vector<float> sizes = {1.0f};
        size.Update(p, sizes, 0, 1);
        EXPECT_NEAR(sizes[0], c.expected, 1e-5f) << c.speed;
    }
    RotationBySpeedModule rotation;
    SetLinear(rotation.curve, 0.0f, 4.0f);
    rotation.range = Vector2f(0.0f, 2.0f);
    ParticleArrays p = Particles();
    p.EnableRotationalSpeed();
    p.velocity[0] = Vector3f(0.5f, 0, 0);
    // The total of 1 maps to 0.5 in the range and gives 2. Using velocity alone, speed 0.5 would
    // give only 1.
    p.animatedVelocity[0] = Vector3f(0.5f, 0, 0); // speed 1 with the animated part
    rotation.Update(p, 0, 1);
    EXPECT_NEAR(p.rotationalSpeed[0], 2.0f, 1e-5f);

    // Here a reversed range is repaired the other way round from size and colour: the lower end
    // stays at 2 and the upper end moves to 2.001.
    rotation.range = Vector2f(2.0f, 1.0f);
    rotation.CheckConsistency();
    EXPECT_FLOAT_EQ(rotation.range.x, 2.0f);
    EXPECT_FLOAT_EQ(rotation.range.y, 2.001f);
    size.range = Vector2f(2.0f, 1.0f);
    size.CheckConsistency();
    EXPECT_FLOAT_EQ(size.range.x, 0.999f);
    EXPECT_FLOAT_EQ(size.range.y, 1.0f);
}

// ---- closed forms against numeric integration ----

// A random curve of two or three keys from 0 to 1 with random slopes.
void RandomCurve(std::mt19937& rng, AnimationCurve& curve)
{
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    const int n = 2 + int(rng() % 2);
    Keyframe keys[3];
    for (int k = 0; k < n; ++k)
    {
        // Two keys sit at 0 and 1, three at 0, 0.5 and 1, so times ascend and cover the whole life
        // in both cases.
        const float t = n == 2 ? float(k) : 0.5f * float(k);
        // Separate initialisers fix the order of the three draws. Drawing inside the argument list
        // of Key would leave that order open and could change the curves between compilers.
        const float v = value(rng), in = value(rng), out = value(rng);
        keys[k] = Key(t, v, in, out);
    }
    curve.Assign(keys, keys + n);
}

void RandomMinMaxCurve(std::mt19937& rng, MinMaxCurve& c)
{
    RandomCurve(rng, c.maxCurve);
    RandomCurve(rng, c.minCurve);
    // The minimum curve is filled in both cases but matters only when the mode blends two curves.
    c.mode = (rng() % 2) != 0 ? kMinMaxCurve : kMinMaxTwoCurves;
    c.SetScalar(std::uniform_real_distribution<float>(0.5f, 2.0f)(rng));
}

// Midpoint sums of the curve over [0, a] with the random value r: the
// integral, and the double integral.
void NumericIntegrals(const MinMaxCurve& c, float r, float a, double& once, double& twice)
{
    // Each sample sits in the middle of its step, and sums are kept in double because 20000 float
    // additions would gather rounding error. For f = 1 and a = 1 the results are 1 and 0.5.
    const int n = 20000;
    const double h = double(a) / n;
    once = twice = 0.0;
    for (int k = 0; k < n; ++k)
    {
        const double x = (k + 0.5) * h;
        const double f = c.Evaluate(float(x), r);
        // The double integral of f is the integral of (a - x) f(x).
        once += f * h;
        twice += (double(a) - x) * f * h;
    }
}

// Largest |value| of a curve on [0, 1], for a relative tolerance.
float Scale(const MinMaxCurve& c)
{
    float lo, hi;
    c.GetRange(lo, hi);
    // The floor of 1 keeps the tolerance from vanishing when a curve stays close to zero.
    return std::max({std::fabs(lo), std::fabs(hi), 1.0f});
}

TEST(ParticleClosedForm, IntegralsMatchNumericIntegration)
{
    // The fixed seed makes runs repeatable with one standard library. The standard does not fix
    // the algorithm of uniform_real_distribution, so another library may test other curves.
    std::mt19937 rng(20261219u);
    ParticleSystemMainSettings settings;
    ParticleSystemRuntimeState state;
    for (int trial = 0; trial < 40; ++trial)
    {
        ForceModule force;
        RandomMinMaxCurve(rng, force.x);
        RandomMinMaxCurve(rng, force.y);
        RandomMinMaxCurve(rng, force.z);
        VelocityModule velocity;
        // Sharing the force's curves lets the same axes serve as reference for both modules; only
        // their random values differ.
        velocity.x = force.x;
        velocity.y = force.y;
        velocity.z = force.z;
        RotationModule rotation;
        rotation.curve = force.x;
        // The closed forms are tested on curves in their optimized form, so a trial stops here if
        // one of them is not.
        ASSERT_TRUE(force.x.optimized && force.y.optimized && force.z.optimized);

        ParticleArrays p = Particles();
        p.randomSeed[0] = uint32_t(rng());
        p.startLifetime[0] = std::uniform_real_distribution<float>(0.5f, 4.0f)(rng);
        const float age = std::uniform_real_distribution<float>(0.05f, 1.0f)(rng);
        p.lifetime[0] = p.startLifetime[0] * (1.0f - age);
        // Recomputed from the stored lifetime so that the numeric integral ends at the age the
        // arrays hold, including the rounding of the line that set it.
        const float a = (p.startLifetime[0] - p.lifetime[0]) / p.startLifetime[0];
        const float L = p.startLifetime[0];

        // Force and velocity both write position, so each module works on its own copy. Positions,
        // velocity and rotation start at zero, and the results can be compared with the bare
        // integrals.
        ParticleArrays f = p, v = p, r = p;
        force.UpdateClosedForm(settings, state, f);
        velocity.UpdateClosedForm(settings, state, v);
        rotation.UpdateClosedForm(r);

        // The random values the modules use, drawn here the same way.
        const bool blendAll = force.x.GetMode() == kMinMaxTwoCurves &&
                              force.y.GetMode() == kMinMaxTwoCurves && force.z.GetMode() == kMinMaxTwoCurves;
        (void)blendAll;
        // The offsets must match those inside the modules. Unsigned arithmetic wraps, so any seed
        // is valid with the addition here and the subtraction below.
        ParticleRandom forceRandom(p.randomSeed[0] + 306581307u);
        ParticleRandom velocityRandom(p.randomSeed[0] - 520366028u);
        const MinMaxCurve* axes[3] = {&force.x, &force.y, &force.z};
        for (int k = 0; k < 3; ++k)
        {
            // One value is drawn per axis even when that axis has a single curve and ignores it.
            // Skipping the draw would hand the next axis the wrong random value.
            const float rf = ParticleRandom::ToUnit(forceRandom.Get());
            const float rv = ParticleRandom::ToUnit(velocityRandom.Get());
            const float tolerance = 2e-3f * Scale(*axes[k]) * L * L;
            double once, twice;
            NumericIntegrals(*axes[k], rf, a, once, twice);
            // The curves run over normalised age, so each integration over time brings a factor L.
            // With a constant force of 1, L = 2 and a = 0.5, the velocity is 2 * 0.5 = 1 and the
            // position 4 * 0.125 = 0.5.
            EXPECT_NEAR(f.velocity[0][k], L * once, tolerance) << "force velocity, trial " << trial;
            EXPECT_NEAR(f.position[0][k], L * L * twice, tolerance) << "force position, trial " << trial;
            NumericIntegrals(*axes[k], rv, a, once, twice);
            // The curve is already a velocity, so a single integral gives the position.
            EXPECT_NEAR(v.position[0][k], L * once, tolerance) << "velocity over lifetime, trial " << trial;
        }
        double once, twice;
        // Rotation has one curve and takes one random value, from its own offset, in place of
        // three draws in a row.
        NumericIntegrals(rotation.curve, ParticlePropertyRandom(p.randomSeed[0], 1793934638u), a, once,
                         twice);
        EXPECT_NEAR(r.rotation[0], L * once, 2e-3f * Scale(rotation.curve) * L)
            << "rotation, trial " << trial;
    }
}
} // namespace
