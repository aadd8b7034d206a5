// The box of a system drawn as stretched quads holds every quad's tail, and
// the update job reads the renderer's settings as they were when the frame's
// jobs started, not as a LateUpdate script leaves them while the job runs.
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Tests/Runtime/Particles/ParticleTestFixture.h"

#include <atomic>
#include <thread>

namespace
{
class ParticleStretchedBoundsTest : public ParticleTestFixture
{
protected:
    // One particle at the origin moving along +z at the given speed, drawn
    // stretched.
    ParticleSystem* MakeStretched(float speed, float size, float velocityScale, float lengthScale)
    {
        ParticleSystem* system = NewSystem();
        system->GetEmissionModule().rate.SetScalar(0.0f);
        system->GetEmissionModule().burstCount = 1;
        system->GetEmissionModule().burstCounts[0] = 1;
        system->GetEmissionModule().burstTimes[0] = 0.0f;
        system->GetShapeModule().enabled = false;
        system->GetInitialModule().startSpeed.SetScalar(speed);
        system->GetInitialModule().startSize.SetScalar(size);
        system->GetInitialModule().startLifetime.SetScalar(10.0f);
        ParticleSystemRenderer* renderer = system->GetRenderer();
        EXPECT_NE(renderer, nullptr);
        renderer->m_RenderMode = ParticleSystemRenderer::kRenderStretched;
        renderer->m_VelocityScale = velocityScale;
        renderer->m_LengthScale = lengthScale;
        Restart(*system);
        return system;
    }
};

TEST_F(ParticleStretchedBoundsTest, TheBoxReachesTheTailOfEveryStretchedQuad)
{
    // The quad runs back from the particle by velocity scale x speed plus
    // length scale x size; the box adds the size margin 0.71 x size.
    struct Case
    {
        float speed, size, velocityScale, lengthScale, tail;
    } cases[] = {
        {10.0f, 0.1f, 1.0f, 0.0f, 10.0f},
        {10.0f, 1.0f, 0.0f, 2.0f, 2.0f},
        {4.0f, 0.5f, 0.5f, 2.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " size " << c.size);
        ParticleSystem* system = MakeStretched(c.speed, c.size, c.velocityScale, c.lengthScale);
        Frame(0.02f);
        ASSERT_EQ(system->GetParticles().Count(), 1u);
        ASSERT_EQ(system->GetParticles().position[0].z, 0.0f) << "a burst particle is born at the step's end";
        const float margin = 0.71f * c.size;
        EXPECT_NEAR(system->GetState().bounds.min.z, -c.tail - margin, 1e-4f);
        EXPECT_NEAR(system->GetState().bounds.max.z, margin, 1e-4f);
        system->Stop();
        system->Clear(false);
    }
}

TEST_F(ParticleStretchedBoundsTest, TheJobUsesTheRendererSettingsOfTheFrameStart)
{
    ParticleSystem* system = MakeStretched(10.0f, 1.0f, 0.0f, 2.0f);
    Frame(0.02f);
    ASSERT_EQ(system->GetParticles().Count(), 1u);

    // The only worker is held by another job, so the particle job is still
    // waiting when the main thread changes the renderer (as a LateUpdate
    // script would); it then runs while the frame ends.
    JobScheduler scheduler(1, 4, 0);
    ParticleSystem::SetJobSchedulerOverride(&scheduler);
    static std::atomic<bool> held, release;
    held = false;
    release = false;
    const JobGroupID blocker = scheduler.BeginGroup(1);
    scheduler.SubmitJob(
        blocker,
        [](void*) -> void*
        {
            held = true;
            while (!release)
                std::this_thread::yield();
            return nullptr;
        },
        nullptr, nullptr);
    while (!held)
        std::this_thread::yield();

    ParticleSystem::BeginUpdateAll(0.02f);
    system->GetRenderer()->m_LengthScale = 50.0f;
    release = true;
    ParticleSystem::EndUpdateAll();
    scheduler.WaitForGroup(blocker);

    // Moved 0.2 along z; its tail is 2 x size behind it.
    ASSERT_NEAR(system->GetParticles().position[0].z, 0.2f, 1e-5f);
    EXPECT_NEAR(system->GetState().bounds.min.z, 0.2f - 2.0f - 0.71f, 1e-4f);
    Frame(0.02f);
    EXPECT_NEAR(system->GetState().bounds.min.z, 0.4f - 50.0f - 0.71f, 1e-4f) << "the next frame reads it";
    ParticleSystem::SetJobSchedulerOverride(nullptr);
}
} // namespace
