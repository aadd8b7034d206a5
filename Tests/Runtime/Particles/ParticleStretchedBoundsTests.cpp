// The box of a system drawn as stretched quads holds every quad's tail.
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Tests/Runtime/Particles/ParticleTestFixture.h"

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
} // namespace
