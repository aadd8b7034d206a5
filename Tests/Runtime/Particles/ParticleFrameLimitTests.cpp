// A stored "speed" so large that one frame would need more steps than it can
// run: the frame simulates the most time the steps allow, logged once, and
// the player goes on (past about 2^18 s of frame time the accumulated time
// would no longer drop by a step at all, and the update would never end).
#include "Tests/Runtime/Particles/ParticleTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <string>

namespace
{
class ParticleFrameLimitTest : public ParticleTestFixture
{
};

TEST_F(ParticleFrameLimitTest, AHugeSpeedSimulatesAtMostTheStepLimitAFrameAndSaysSoOnce)
{
    struct Case
    {
        float speed;
        int maxParticles;
        bool limited;
    } cases[] = {
        // Steps times the particle limit may reach 2e8: 200 steps a frame
        // for a limit of 1,000,000.
        {1e9f, 1000000, true},
        {3e38f, 1000000, true},
        // 10 s a frame in steps of at most 0.03 s: 334 steps.
        {200.0f, 1000000, true},
        {200.0f, 100000, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        ParticleSystem* system = NewSystem();
        system->GetShapeModule().enabled = false;
        system->GetEmissionModule().rate.SetScalar(1.0f);
        system->GetInitialModule().maxNumParticles = c.maxParticles;
        system->GetMainSettings().speed = c.speed;
        Restart(*system);
        LogCapture log;
        Frame(0.05f);
        Frame(0.05f);
        const std::string text = log.Text();
        const size_t first = text.find("too many steps");
        EXPECT_EQ(first != std::string::npos, c.limited) << text;
        if (first != std::string::npos)
        {
            EXPECT_EQ(text.find("too many steps", first + 1), std::string::npos) << "once";
        }
        EXPECT_GT(system->GetParticles().Count(), 0u);
        EXPECT_LE(system->GetParticles().Count(), size_t(c.maxParticles));
        system->Stop();
        system->Clear(false);
    }
}
} // namespace
