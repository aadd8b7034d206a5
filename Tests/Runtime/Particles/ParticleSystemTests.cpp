// The particle system: steps, emission through the frame driver, start
// delay, the end of a non-looping cycle, prewarm, culling, the particle
// limit, seeds and determinism across job-scheduler worker counts, the
// registry, and the stored form.
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Particles/ParticleTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Adds nothing to the fixture. It gives these tests a suite name of their own, and SetUp and
// TearDown run around each of them.
class ParticleSystemTest : public ParticleTestFixture
{
};

// A system that emits by bursts only, from a point, at speed 0.
void MakeBurstSystem(ParticleSystem& system, uint16_t count, float time = 0.0f)
{
    // With the rate at 0 the burst is the only source of particles, so a test can expect exactly
    // count of them once the cycle passes time.
    system.GetEmissionModule().rate.SetScalar(0.0f);
    system.GetEmissionModule().burstCount = 1;
    system.GetEmissionModule().burstCounts[0] = count;
    system.GetEmissionModule().burstTimes[0] = time;
    system.GetShapeModule().enabled = false;
    system.GetInitialModule().startSpeed.SetScalar(0.0f);
    // Ten seconds outlasts the frames run by the tests that keep this value, so no particle dies
    // and the count shows emission alone.
    system.GetInitialModule().startLifetime.SetScalar(10.0f);
}

// Compares bit patterns rather than values, so 0.0 and -0.0 differ and no tolerance hides a
// rounding difference. T must be a plain type without padding, because memcmp reads padding bytes
// too.
template <class T> bool SameSystemBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    // Sizes are compared first so that memcmp stays inside both buffers. Two empty vectors are
    // equal without calling it, as their data() may be null.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Two sets match only if every array named here has the same length and the same bits in the same
// order, so equal particles stored in another order count as different.
bool SameSystemParticles(const ParticleArrays& a, const ParticleArrays& b)
{
    return SameSystemBytes(a.position, b.position) && SameSystemBytes(a.velocity, b.velocity) &&
           SameSystemBytes(a.size, b.size) && SameSystemBytes(a.rotation, b.rotation) &&
           SameSystemBytes(a.lifetime, b.lifetime) && SameSystemBytes(a.randomSeed, b.randomSeed) &&
           SameSystemBytes(a.startLifetime, b.startLifetime) && SameSystemBytes(a.color, b.color);
}

TEST_F(ParticleSystemTest, FramesAreCutIntoEqualStepsOfAtMostThirtyMilliseconds)
{
    struct Case
    {
        // The step is the delta divided by the smallest whole number of steps that keeps it at or
        // under 0.03 s: 0.1 needs four of 0.025, while 0.031 is just over and is halved to 0.0155.
        // Exactly 0.03 stays one step.
        float delta, step;
    } cases[] = {{0.1f, 0.025f}, {0.03f, 0.03f}, {0.031f, 0.0155f}, {0.01f, 0.01f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ParticleSystem::StepLength(c.delta), c.step) << c.delta;
}

TEST_F(ParticleSystemTest, SubstepsShowInGravityIntegration)
{
    FixedGravity gravity(Vector3f(0, -10, 0));
    SetIPhysics(&gravity);
    ParticleSystem* system = NewSystem();
    MakeBurstSystem(*system, 1);
    // The start speed is 0, so with the modifier at 1 the whole velocity comes from gravity: three
    // steps of -10 * 0.025 give -0.75.
    system->GetInitialModule().gravityModifier = 1.0f;
    Restart(*system);
    Frame(0.1f);
    ASSERT_EQ(system->GetParticles().Count(), 1u);
    // Born at the end of the first of four 0.025 s steps, then three steps
    // of v += g s, p += v s: v = -0.75, y = -10 * 0.025^2 * (1 + 2 + 3).
    EXPECT_NEAR(system->GetParticles().velocity[0].y, -0.75f, 1e-5f);
    // The value also pins the order inside a step. Moving before accelerating would weigh the
    // steps 0 + 1 + 2 and give -0.01875 instead of -0.0375.
    EXPECT_NEAR(system->GetParticles().position[0].y, -0.0375f, 1e-6f);
}

TEST_F(ParticleSystemTest, SpeedZeroLeavesTheSystemUntouched)
{
    ParticleSystem* system = NewSystem();
    MakeBurstSystem(*system, 5);
    system->GetMainSettings().speed = 0.0f;
    Restart(*system);
    // A marker value that a bounds update would overwrite. If it is still there after the frame,
    // the update returned before reaching the bounds.
    system->GetState().bounds.min = Vector3f(7, 7, 7);
    Frame(0.1f);
    EXPECT_EQ(system->GetParticles().Count(), 0u);
    EXPECT_EQ(system->GetState().bounds.min, Vector3f(7, 7, 7)) << "returns before the bounds update";
    EXPECT_EQ(system->GetState().timeInCycle, 0.0f);
}

TEST_F(ParticleSystemTest, ShortFramesRunNoUpdateButFinishedSystemsStillEnd)
{
    ParticleSystem* system = NewSystem();
    MakeBurstSystem(*system, 3);
    Restart(*system);
    // The burst is due at time 0, so a single step would have made three particles. A count of 0
    // shows that a frame this short runs none.
    Frame(0.00005f);
    EXPECT_EQ(system->GetParticles().Count(), 0u);
    EXPECT_TRUE(system->IsPlaying());
    system->Stop();
    // Playing is set by hand after Stop, so the next frame meets a system that plays, is stopping
    // and has no particles. The frame has to end it and unregister it although it is too short to
    // run a step.
    system->GetState().playing = true;
    Frame(0.00005f);
    EXPECT_FALSE(system->IsPlaying()) << "no particles, stopping: ended";
    EXPECT_EQ(system->GetRegistryIndex(), -1);
}

TEST_F(ParticleSystemTest, RateEmitsItsParticlesPerSecond)
{
    ParticleSystem* system = NewSystem();
    system->GetShapeModule().enabled = false;
    // Far longer than the five seconds simulated here, so the live count equals the number emitted
    // so far.
    system->GetInitialModule().startLifetime.SetScalar(100.0f);
    // 16 a second in frames of 1/64 s: a quarter particle a frame, exactly.
    system->GetEmissionModule().rate.SetScalar(16.0f);
    Restart(*system);
    std::vector<size_t> counts;
    for (int i = 0; i < 8; ++i)
    {
        Frame(1.0f / 64.0f);
        counts.push_back(system->GetParticles().Count());
    }
    // Each frame adds 0.25 to the amount owed, and a particle appears when the sum reaches a whole
    // number, in frames 4 and 8. The fraction has to be carried from frame to frame, or nothing
    // would ever be emitted.
    EXPECT_EQ(counts, (std::vector<size_t>{0, 0, 0, 1, 1, 1, 1, 2}));
    for (int i = 0; i < 56; ++i)
        Frame(1.0f / 64.0f);
    EXPECT_EQ(system->GetParticles().Count(), 16u) << "one second";
    for (int i = 0; i < 40; ++i)
        Frame(0.1f);
    // 40 frames of 0.1 s add 4 s * 16 = 64 particles to the 16 already there. 0.1 has no exact
    // binary form, so the total may be off by one at the edge.
    EXPECT_NEAR(double(system->GetParticles().Count()), 80.0, 1.0) << "no drift in uneven frames";
}

TEST_F(ParticleSystemTest, StartDelayHoldsEmissionAndAFrameCrossingItSimulatesOnlyTheRest)
{
    ParticleSystem* system = NewSystem();
    MakeBurstSystem(*system, 5);
    // 29 steps of 1/64 s, and frames of 1/32 s (two steps each).
    system->GetMainSettings().startDelay = 29.0f / 64.0f;
    Restart(*system);
    // 14 frames cover 28 of the 29 steps of delay, so the system is still one step short of
    // starting and its cycle time has not moved.
    for (int i = 0; i < 14; ++i)
        Frame(1.0f / 32.0f);
    EXPECT_EQ(system->GetParticles().Count(), 0u);
    EXPECT_EQ(system->GetState().timeInCycle, 0.0f);
    // This frame's first step uses up the last 1/64 s of the delay and its second is the first of
    // the cycle. These fractions are exact in binary, which allows the exact comparison of
    // timeInCycle.
    Frame(1.0f / 32.0f);
    EXPECT_EQ(system->GetParticles().Count(), 5u) << "the burst at 0 fires past the delay";
    EXPECT_EQ(system->GetState().timeInCycle, 1.0f / 64.0f) << "only the part beyond the delay";
}

TEST_F(ParticleSystemTest, NonLoopingSystemEndsAfterItsCycleAndItsParticles)
{
    ParticleSystem* system = NewSystem();
    system->GetShapeModule().enabled = false;
    system->GetMainSettings().looping = false;
    system->GetMainSettings().lengthInSec = 1.0f;
    system->GetInitialModule().startLifetime.SetScalar(0.5f);
    system->GetEmissionModule().rate.SetScalar(20.0f);
    Restart(*system);
    // 63 steps of 1/64 s leave the cycle one step short of its length of 1 s, so the system must
    // still be emitting.
    for (int i = 0; i < 63; ++i)
        Frame(1.0f / 64.0f);
    EXPECT_FALSE(system->GetState().stopEmitting);
    const size_t beforeEnd = system->GetParticles().Count();
    // At 20 a second a step adds 0.3125 particles, and 64 steps make exactly 20, so a particle
    // would fall due in this step if it still emitted.
    Frame(1.0f / 64.0f);
    EXPECT_TRUE(system->GetState().stopEmitting) << "the step that reaches 1 s";
    EXPECT_EQ(system->GetParticles().Count(), beforeEnd) << "that step emits nothing";
    EXPECT_TRUE(system->GetState().needsRestart);
    EXPECT_TRUE(system->IsPlaying()) << "its particles live on";
    EXPECT_GT(system->GetParticles().Count(), 0u);
    const size_t before = system->GetParticles().Count();
    Frame(0.1f);
    EXPECT_LE(system->GetParticles().Count(), before) << "no emission after the end";
    // Together with the frame above this makes 0.7 s after the end of the cycle, longer than the
    // 0.5 s lifetime, so the last particle is dead. Only then does the system stop playing and
    // leave the registry.
    for (int i = 0; i < 6; ++i)
        Frame(0.1f);
    EXPECT_EQ(system->GetParticles().Count(), 0u);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(system->GetRegistryIndex(), -1);
    EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleSystemTest, ParticleLimitTruncatesAndEmitsOnlyIntoTheRoomLeft)
{
    ParticleSystem* system = NewSystem();
    MakeBurstSystem(*system, 100);
    system->GetInitialModule().maxNumParticles = 10;
    Restart(*system);
    // One step is enough: the burst of 100 is due at time 0 and is cut to the limit of 10.
    Frame(0.02f);
    EXPECT_EQ(system->GetParticles().Count(), 10u);

    ParticleArrays& particles = system->GetParticles();
    // Emit is called directly from here on, without a frame, so no particle ages or dies and only
    // the limit can change the count. Seven particles under a limit of 10 leave room for three.
    particles.Resize(7);
    Matrix4x4f identity;
    identity.SetIdentity();
    EmissionCounts ten;
    // All ten are counted as coming from the rate, none from bursts, so total and rate have to
    // agree.
    ten.total = ten.rate = 10;
    system->Emit(particles, ten, identity, 0.1f, 0.02f, 0, Vector3f(0, 0, 0));
    EXPECT_EQ(particles.Count(), 10u) << "room for 3";

    // The limit is now below the ten particles present. Emit has to cut the arrays to 4 and must
    // not treat the negative room, 4 - 10, as a count to add.
    system->GetInitialModule().maxNumParticles = 4;
    system->Emit(particles, ten, identity, 0.1f, 0.02f, 0, Vector3f(0, 0, 0));
    EXPECT_EQ(particles.Count(), 4u) << "a lowered limit truncates and adds none";
}

TEST_F(ParticleSystemTest, StoredLimitsAndClampsAreAppliedOnRead)
{
    ParticleSystem* system = NewSystem();
    system->GetInitialModule().maxNumParticles = -5;
    system->GetInitialModule().startLifetime.scalar = 0.0f;
    system->GetMainSettings().lengthInSec = 0.0f;
    system->GetMainSettings().speed = -2.0f;
    system->GetShapeModule().radius = 0.0f;
    system->GetShapeModule().angle = 120.0f;
    system->GetShapeModule().type = 12;
    system->GetShapeModule().placementMode = -1;
    system->GetEmissionModule().rate.scalar = -3.0f;
    ParticleSystem* copy = NewSystem("copy");
    // The bad values travel through the stored bytes and are checked on the copy. Values past an
    // end move to that end, such as angle 120 to 90 and type 12 to 9, while a zero lifetime,
    // length or radius is raised to a small positive floor.
    ReadObjectFromBytes(*copy, WriteObjectToBytes(*system));
    EXPECT_EQ(copy->GetInitialModule().maxNumParticles, 0);
    EXPECT_EQ(copy->GetInitialModule().startLifetime.scalar, 0.05f);
    EXPECT_EQ(copy->GetMainSettings().lengthInSec, 0.1f);
    EXPECT_EQ(copy->GetMainSettings().speed, 0.0f);
    EXPECT_EQ(copy->GetShapeModule().radius, 0.01f);
    EXPECT_EQ(copy->GetShapeModule().angle, 90.0f);
    EXPECT_EQ(copy->GetShapeModule().type, 9);
    EXPECT_EQ(copy->GetShapeModule().placementMode, 0);
    EXPECT_EQ(copy->GetEmissionModule().rate.scalar, 0.0f);

    system->GetInitialModule().maxNumParticles = 2000000;
    // Capture starts after the first read, so the message found below belongs to the second one.
    // Unlike the values above, a limit that is too high is expected to be reported by its field
    // name.
    LogCapture log;
    ReadObjectFromBytes(*copy, WriteObjectToBytes(*system));
    EXPECT_EQ(copy->GetInitialModule().maxNumParticles, InitialModule::kMaxParticleLimit);
    EXPECT_NE(log.Text().find("maxNumParticles"), std::string::npos);
}

TEST_F(ParticleSystemTest, EverySectionRoundTrips)
{
    ParticleSystem* system = NewSystem();
    system->GetMainSettings().randomSeed = 77;
    system->GetMainSettings().prewarm = true;
    system->GetInitialModule().startColor.mode = 2;
    system->GetInitialModule().startColor.minColor = ColorRGBA32(1, 2, 3, 4);
    system->GetInitialModule().startSize.mode = kMinMaxTwoScalars;
    // The second burst slot is filled as well, so the test fails if only the first entry of the
    // arrays is stored.
    system->GetEmissionModule().burstCount = 2;
    system->GetEmissionModule().burstCounts[1] = 9;
    system->GetEmissionModule().burstTimes[1] = 1.5f;
    system->GetShapeModule().type = ShapeModule::kBox;
    // A box may be flat: this 0 has to come back as 0, unlike the zero radius in the test above,
    // which is raised on read.
    system->GetShapeModule().boxZ = 0.0f;
    system->GetUVModule().enabled = true;
    system->GetUVModule().tilesX = 4;
    system->GetColorBySpeedModule().range = Vector2f(2, 1);
    system->GetCollisionModule().quality = 2;
    system->GetCollisionModule().collisionMessages = true;
    system->GetForceModule().randomizePerFrame = true;
    system->GetClampVelocityModule().dampen = 0.25f;
    system->GetSubModule().enabled = true;
    const StreamBytes bytes = WriteObjectToBytes(*system);
    ParticleSystem* copy = NewSystem("copy");
    // Starts as true so that the false checked below must have been written by the reader. The
    // returned length must equal the whole buffer, which catches a section that reads fewer bytes
    // than were written.
    bool failed = true;
    EXPECT_EQ(ReadObjectFromBytes(*copy, bytes, &failed), bytes.size());
    EXPECT_FALSE(failed);
    EXPECT_EQ(copy->GetMainSettings().randomSeed, 77u);
    EXPECT_TRUE(copy->GetMainSettings().prewarm);
    EXPECT_EQ(copy->GetInitialModule().startColor.mode, 2);
    EXPECT_EQ(copy->GetInitialModule().startColor.minColor, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(copy->GetInitialModule().startSize.mode, kMinMaxTwoScalars);
    EXPECT_EQ(copy->GetEmissionModule().burstCount, 2);
    EXPECT_EQ(copy->GetEmissionModule().burstCounts[1], 9);
    EXPECT_EQ(copy->GetEmissionModule().burstTimes[1], 1.5f);
    EXPECT_EQ(copy->GetShapeModule().type, ShapeModule::kBox);
    EXPECT_EQ(copy->GetShapeModule().boxZ, 0.0f);
    EXPECT_TRUE(copy->GetUVModule().enabled);
    EXPECT_EQ(copy->GetUVModule().tilesX, 4);
    EXPECT_FLOAT_EQ(copy->GetColorBySpeedModule().range.x, 0.999f) << "range (2, 1) reads as (0.999, 1)";
    EXPECT_EQ(copy->GetCollisionModule().quality, 2);
    EXPECT_TRUE(copy->GetCollisionModule().collisionMessages);
    EXPECT_TRUE(copy->GetForceModule().randomizePerFrame);
    EXPECT_EQ(copy->GetClampVelocityModule().dampen, 0.25f);
    EXPECT_TRUE(copy->GetSubModule().enabled);
    EXPECT_TRUE(copy->GetState().closedFormInvalidated) << "set after a read";
    EXPECT_FALSE(copy->GetState().supportsClosedForm) << "the sub module prevents the closed form";
}

TEST_F(ParticleSystemTest, SeedZeroDrawsFromTheGlobalCounter)
{
    ParticleSystem* system = NewSystem();
    // The counter is reset after NewSystem, so seeds drawn while the system was made cannot shift
    // the numbers expected below.
    ResetParticleSeedCounter();
    system->GetMainSettings().randomSeed = 0;
    system->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    // With seed 0 each module draws its own number, the initial module first and the shape module
    // second. Swapping that order would change the particles of every system that has no fixed
    // seed.
    EXPECT_EQ(system->GetInitialModule().GetRandom().x, 1u);
    EXPECT_EQ(system->GetShapeModule().GetRandom().x, 2u);
    system->Simulate(0.5f);
    EXPECT_EQ(NextParticleSeed(), 5u) << "a restart drew 3 and 4";

    system->GetMainSettings().randomSeed = 1234;
    system->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    // A seed other than 0 goes to both modules unchanged, so they start from the same value.
    EXPECT_EQ(system->GetInitialModule().GetRandom().x, 1234u);
    EXPECT_EQ(system->GetShapeModule().GetRandom().x, 1234u);
}

TEST_F(ParticleSystemTest, FixedSeedGivesIdenticalParticlesWithAnyNumberOfWorkers)
{
    auto run = [&](JobScheduler* scheduler)
    {
        ParticleSystem::SetJobSchedulerOverride(scheduler);
        std::vector<ParticleSystem*> systems;
        for (int i = 0; i < 6; ++i)
        {
            ParticleSystem* system = NewSystem();
            // Seeds alternate 99, 100, 99 and so on, so systems 0 and 2 must match and systems 0
            // and 1 must differ.
            system->GetMainSettings().randomSeed = 99u + uint32_t(i % 2);
            system->GetEmissionModule().rate.SetScalar(300.0f);
            system->GetShapeModule().type = ShapeModule::kSphere;
            system->GetInitialModule().startSize.mode = kMinMaxTwoScalars;
            MinMaxCurve::SetCurveConstant(system->GetInitialModule().startSize.maxCurve, 2.0f);
            system->GetInitialModule().startSize.RebuildOptimized();
            // The modules take their random state from the seed when the system awakes, so this
            // has to follow the change of randomSeed.
            system->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
            Restart(*system);
            systems.push_back(system);
        }
        for (int f = 0; f < 30; ++f)
            Frame(0.05f);
        std::vector<ParticleArrays> result;
        for (ParticleSystem* system : systems)
        {
            // The arrays are copied because the system is destroyed just below. Destroying it also
            // leaves the next run with only its own six systems to update.
            result.push_back(system->GetParticles());
            Velmo::GameObject* go = system->GetGameObjectPtr();
            DestroyObjectWithChecks(go);
        }
        // The schedulers are locals of the test, so none may stay installed once its run is over.
        ParticleSystem::SetJobSchedulerOverride(nullptr);
        return result;
    };
    const std::vector<ParticleArrays> inline0 = run(nullptr);
    // With no workers the thread that waits has to run the jobs itself. One worker and the count
    // for eight processors then cover a single helper and real sharing, and the results may not
    // depend on which thread ran a job.
    JobScheduler none(0, 4, 0);
    JobScheduler one(1, 4, 0);
    JobScheduler all(JobScheduler::WorkerCountForProcessors(8), 4, 0);
    const std::vector<ParticleArrays> byNone = run(&none);
    const std::vector<ParticleArrays> byOne = run(&one);
    const std::vector<ParticleArrays> byAll = run(&all);
    ASSERT_EQ(inline0.size(), 6u);
    // Guards the comparisons below, since empty arrays would match each other and prove nothing.
    ASSERT_GT(inline0[0].Count(), 100u);
    for (size_t i = 0; i < inline0.size(); ++i)
    {
        EXPECT_TRUE(SameSystemParticles(inline0[i], byNone[i])) << i;
        EXPECT_TRUE(SameSystemParticles(inline0[i], byOne[i])) << i;
        EXPECT_TRUE(SameSystemParticles(inline0[i], byAll[i])) << i;
    }
    EXPECT_TRUE(SameSystemParticles(inline0[0], inline0[2])) << "same seed, same particles";
    EXPECT_FALSE(SameSystemParticles(inline0[0], inline0[1])) << "another seed, other particles";
}

TEST_F(ParticleSystemTest, StartValuesShareOneRandomFactor)
{
    ParticleSystem* system = NewSystem();
    MakeBurstSystem(*system, 50);
    InitialModule& initial = system->GetInitialModule();
    initial.startSize.mode = kMinMaxTwoScalars;
    MinMaxCurve::SetCurveConstant(initial.startSize.minCurve, 0.0f);
    MinMaxCurve::SetCurveConstant(initial.startSize.maxCurve, 2.0f);
    initial.startLifetime.mode = kMinMaxTwoScalars;
    // MakeBurstSystem left 10 here. With 1 the two curves are plain seconds, and the lifetime runs
    // from 1 to 5.
    initial.startLifetime.scalar = 1.0f;
    MinMaxCurve::SetCurveConstant(initial.startLifetime.minCurve, 1.0f);
    MinMaxCurve::SetCurveConstant(initial.startLifetime.maxCurve, 5.0f);
    Restart(*system);
    Frame(0.02f);
    const ParticleArrays& p = system->GetParticles();
    ASSERT_EQ(p.Count(), 50u);
    for (size_t i = 0; i < p.Count(); ++i)
    {
        // Sizes run from 0 to 2, so half the size gives back the random factor. A factor of 0.25
        // gives size 0.5 and must give a lifetime of 1 + 4 * 0.25 = 2; a separate draw for the
        // lifetime would break this link. startLifetime is read because lifetime counts down.
        const float q = p.size[i] / 2.0f;
        EXPECT_NEAR(p.startLifetime[i], 1.0f + 4.0f * q, 1e-5f) << i;
    }
}

TEST_F(ParticleSystemTest, PrewarmFillsTheSystemAndRestartsTheCycle)
{
    ParticleSystem* system = NewSystem();
    system->GetMainSettings().prewarm = true;
    system->GetMainSettings().looping = true;
    system->GetMainSettings().randomSeed = 5;
    system->GetEmissionModule().rate.SetScalar(20.0f);
    system->GetInitialModule().startLifetime.SetScalar(2.0f);
    // No Frame follows, so every particle found below was made by the prewarm inside Play. The
    // cycle time must still be 0, as if the system had just begun.
    Restart(*system);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_EQ(system->GetState().timeInCycle, 0.0f);
    // Two seconds of 20 a second, give or take the edges.
    EXPECT_NEAR(double(system->GetParticles().Count()), 40.0, 2.0);
    for (size_t i = 0; i < system->GetParticles().Count(); ++i)
        EXPECT_GE(system->GetParticles().lifetime[i], 0.0f);
}

TEST_F(ParticleSystemTest, NonLoopingSimulationPastEveryLifetimeFailsQuietly)
{
    ParticleSystem* system = NewSystem();
    system->GetMainSettings().looping = false;
    system->GetMainSettings().lengthInSec = 1.0f;
    system->GetInitialModule().startLifetime.SetScalar(1.0f);
    // The last particle can be born at 1 s and is dead by 2 s, so nothing can be alive at 5 s. The
    // system must end up empty, stopped and waiting for a restart.
    system->Simulate(5.0f);
    EXPECT_EQ(system->GetParticles().Count(), 0u);
    EXPECT_TRUE(system->GetState().needsRestart);
    EXPECT_TRUE(system->GetState().stopEmitting);
}

TEST_F(ParticleSystemTest, HugeSimulationTimeReportsPrecision)
{
    ParticleSystem* system = NewSystem();
    LogCapture log;
    // Near 1e9 neighbouring floats are 64 apart, so adding a step of a few hundredths of a second
    // would not change the time at all. The simulation has to report this and leave the system
    // empty.
    system->Simulate(1e9f);
    EXPECT_NE(log.Text().find("Precision issue while prewarming particle system"), std::string::npos);
    EXPECT_EQ(system->GetParticles().Count(), 0u);
}

TEST_F(ParticleSystemTest, PrewarmThatWouldRunForMinutesIsRefused)
{
    // A stored lifetime of 100000 s asks for five million fixed steps.
    ParticleSystem* system = NewSystem();
    system->GetMainSettings().prewarm = true;
    system->GetInitialModule().startLifetime.SetScalar(100000.0f);
    system->GetEmissionModule().rate.SetScalar(100.0f);
    // The prewarm runs inside Restart, so the capture must exist before it. Refusing the prewarm
    // costs only the early particles; the system still starts.
    LogCapture log;
    Restart(*system);
    EXPECT_TRUE(log.Contains("would take too many steps")) << log.Text();
    EXPECT_EQ(system->GetParticles().Count(), 0u);
    EXPECT_TRUE(system->IsPlaying()) << "it still plays from the start of its cycle";
}

TEST_F(ParticleSystemTest, CulledSystemShownAgainCatchesUpInOneSimulation)
{
    ParticleSystem* system = NewSystem();
    system->GetMainSettings().randomSeed = 3;
    system->GetEmissionModule().rate.SetScalar(10.0f);
    system->GetInitialModule().startLifetime.SetScalar(3.0f);
    Restart(*system);
    ASSERT_TRUE(system->ClosedFormAllowed());
    // Frame passes its delta straight to the driver and does not move the test clock, so the time
    // manager is updated separately below.
    for (int i = 0; i < 10; ++i)
        Frame(0.1f);
    ParticleSystemRenderer* renderer = system->GetRenderer();
    ASSERT_NE(renderer, nullptr);
    // The renderer gets its place in the scene when the queue is processed, and the handle is
    // checked before visibility changes are sent to it.
    Renderer::UpdateQueuedRenderers();
    ASSERT_NE(renderer->GetSceneHandle(), -1);
    m_Time->Update();
    const double culledAt = m_Time->GetCurTime();
    // Culling drops the particles and unregisters the system, so it costs nothing per frame while
    // hidden. What it missed is worked out from the time that has passed when it is shown again.
    system->RendererBecameInvisible();
    EXPECT_TRUE(system->GetState().culled);
    EXPECT_EQ(system->GetParticles().Count(), 0u);
    EXPECT_EQ(system->GetRegistryIndex(), -1);

    for (int i = 0; i < 100; ++i)
    {
        s_Now += 0.1;
        m_Time->Update();
    }
    // Makes sure the manager's own time followed the clock for nearly all of the 10 s. That is
    // well past the 3 s lifetime, so the system must have reached its steady count.
    ASSERT_GT(m_Time->GetCurTime() - culledAt, 9.5);
    system->RendererBecameVisible();
    EXPECT_FALSE(system->GetState().culled);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_NE(system->GetRegistryIndex(), -1);
    // Three seconds of lifetime at 10 a second are alive after the catch-up.
    EXPECT_NEAR(double(system->GetParticles().Count()), 30.0, 2.0);
}

TEST_F(ParticleSystemTest, ClosedFormBoundsHoldEveryParticleOverItsLife)
{
    FixedGravity gravity(Vector3f(0, -9.81f, 0));
    SetIPhysics(&gravity);
    const int shapes[] = {ShapeModule::kSphere, ShapeModule::kHemisphereShell, ShapeModule::kCone,
                          ShapeModule::kBox,    ShapeModule::kConeVolume,      ShapeModule::kConeVolumeShell};
    for (uint32_t seed = 1; seed <= 3; ++seed)
        for (int shape : shapes)
        {
            ParticleSystem* system = NewSystem();
            system->GetMainSettings().randomSeed = seed;
            system->GetShapeModule().type = shape;
            // Only the second seed uses random directions, so each of the six shapes is tried with
            // both its own directions and random ones.
            system->GetShapeModule().randomDirection = seed == 2;
            system->GetInitialModule().gravityModifier = 0.5f;
            system->GetInitialModule().startSpeed.mode = kMinMaxTwoScalars;
            // Speeds from -1 to 4 include particles that fly backwards, so bounds that reach out
            // only along the emission direction would fail.
            MinMaxCurve::SetCurveConstant(system->GetInitialModule().startSpeed.minCurve, -1.0f);
            MinMaxCurve::SetCurveConstant(system->GetInitialModule().startSpeed.maxCurve, 4.0f);
            system->GetInitialModule().startSpeed.RebuildOptimized();
            system->GetEmissionModule().rate.SetScalar(50.0f);
            system->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
            Restart(*system);
            // If the closed form were not allowed, the bounds would have to come from elsewhere
            // and the loop would test the wrong thing.
            ASSERT_TRUE(system->ClosedFormAllowed());
            for (int f = 0; f < 80; ++f)
            {
                Frame(0.05f);
                const ParticleBounds& b = system->GetState().bounds;
                const ParticleArrays& p = system->GetParticles();
                for (size_t i = 0; i < p.Count(); ++i)
                    for (int k = 0; k < 3; ++k)
                    {
                        // The small slack absorbs float rounding between the stepped positions and
                        // the computed bounds. 80 frames of 0.05 s check this over 4 s, and a
                        // failure names the seed, shape and frame.
                        ASSERT_GE(p.position[i][k], b.min[k] - 1e-4f) << seed << " " << shape << " " << f;
                        ASSERT_LE(p.position[i][k], b.max[k] + 1e-4f) << seed << " " << shape << " " << f;
                    }
            }
            // Each combination gets a fresh system, and the old one goes so that later frames
            // update just one.
            DestroyObjectWithChecks(system->GetGameObjectPtr());
        }
}

TEST_F(ParticleSystemTest, DestroyedSystemLeavesTheRegistryEvenWithItsJobRunning)
{
    JobScheduler scheduler(2, 4, 0);
    ParticleSystem::SetJobSchedulerOverride(&scheduler);
    ParticleSystem* doomed = NewSystem("doomed");
    ParticleSystem* kept = NewSystem("kept");
    doomed->GetEmissionModule().rate.SetScalar(1000.0f);
    kept->GetEmissionModule().rate.SetScalar(100.0f);
    Restart(*doomed);
    Restart(*kept);
    // Begin starts the jobs and End collects them, so the deletion below falls between the two
    // while a job may still be using the system's particles.
    ParticleSystem::BeginUpdateAll(0.05f);
    // Destroyed with its job in flight and without being deactivated (its
    // game object forgets it first, as it would not be told).
    Velmo::GameObject& owner = doomed->GetGameObject();
    owner.RemoveComponentAtIndex(owner.GetComponentIndex(doomed));
    Object::Delete(doomed);
    const std::vector<ParticleSystem*>& registry = ParticleSystem::GetRegistry();
    // Compares pointer values only; the deleted object is not read.
    EXPECT_EQ(std::count(registry.begin(), registry.end(), doomed), 0);
    ParticleSystem::EndUpdateAll();
    // EndUpdateAll has to finish the remaining system although the registry changed since Begin.
    // At 100 a second, 0.05 s gives it about five particles.
    EXPECT_GT(kept->GetParticles().Count(), 0u);
    Frame(0.05f);
    EXPECT_EQ(registry.size(), 1u);
}

TEST_F(ParticleSystemTest, DeactivatedGameObjectDropsOutOfTheRegistry)
{
    ParticleSystem* a = NewSystem("a");
    ParticleSystem* b = NewSystem("b");
    ParticleSystem* c = NewSystem("c");
    for (ParticleSystem* s : {a, b, c})
    {
        s->GetEmissionModule().rate.SetScalar(50.0f);
        Restart(*s);
    }
    // The system started first is taken out, so the registry has to close a gap in front of the
    // others rather than just drop its last entry.
    a->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(a->GetRegistryIndex(), -1) << "deactivation unregisters";
    EXPECT_EQ(ParticleSystem::GetRegistry().size(), 2u);
    Frame(0.1f);
    EXPECT_GT(b->GetParticles().Count(), 0u);
    EXPECT_GT(c->GetParticles().Count(), 0u) << "the system moved into the freed slot is updated too";
    // No frame ran before the deactivation, so a single particle here would mean that the inactive
    // system was still updated.
    EXPECT_EQ(a->GetParticles().Count(), 0u);
}
} // namespace
