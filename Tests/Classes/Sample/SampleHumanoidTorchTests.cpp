// The humanoid sample's torch through the player's own start-up and frame:
// a prewarmed flame whose particles give off sparks through a birth
// sub-emitter, its child, which has no renderer of its own; the flame's
// renderer draws the sparks with the flame, the youngest last; a limit on
// its particles' speed across the view keeps the flame narrow.
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/Sample/SampleModelLookup.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
struct TorchFrame
{
    size_t flames = 0, sparks = 0;
    float sideways = 0; // the fastest across the view of the flame's particles a fifth of a second old
    bool sparksHaveRenderer = true;
    int32_t sortMode = -1;
};
std::map<int, TorchFrame> g_Torch;

// In the frame's skinning step.
void CountTheTorch()
{
    RunSkinningForRenderPass();
    Velmo::GameObject* torch = FindLoadedGameObject("Torch");
    Velmo::GameObject* sparks = FindLoadedGameObject("Torch Sparks");
    if (torch == nullptr || sparks == nullptr)
        return;
    ParticleSystem* flame = torch->QueryComponent<ParticleSystem>();
    ParticleSystem* spark = sparks->QueryComponent<ParticleSystem>();
    if (flame == nullptr || spark == nullptr)
        return;
    TorchFrame seen;
    seen.flames = flame->GetParticles().Count();
    const ParticleArrays& particles = flame->GetParticles();
    for (size_t i = 0; i < particles.Count(); ++i)
        if (particles.startLifetime[i] - particles.lifetime[i] > 0.2f)
            seen.sideways = std::max(seen.sideways, std::fabs(particles.velocity[i].x));
    seen.sparks = spark->GetParticles().Count();
    seen.sparksHaveRenderer = sparks->QueryComponent<ParticleSystemRenderer>() != nullptr;
    if (ParticleSystemRenderer* renderer = flame->GetRenderer())
        seen.sortMode = renderer->m_SortMode;
    g_Torch[GetTimeManager()->GetFrameCount()] = seen;
}

double TorchClock()
{
    return PlatformHost::Current()->Now();
}

class SampleHumanoidTorchTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("HumanoidSample");
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&TorchClock);
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_Torch.clear();
        GetPlayerServices().runSkinning = &CountTheTorch;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

// Prewarmed, the flame and its sparks burn from the first frame on; the
// sparks' system keeps no renderer and is fed by the flame's particles
// alone (it does not play by itself). The flame's speed across the view is
// limited in the world's axes while it simulates in its own, turned ones.
TEST_F(SampleHumanoidTorchTest, ThePrewarmedFlameGivesOffSparksFromTheFirstFrame)
{
    Host().SetFrameLimit(90);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_GE(g_Torch.size(), 85u) << log.Text();
    for (const auto& [frame, seen] : g_Torch)
    {
        SCOPED_TRACE(frame);
        EXPECT_GE(seen.flames, 8u) << "about 12 a second living 1.2 seconds";
        EXPECT_LE(seen.flames, 24u);
        EXPECT_GE(seen.sparks, 8u) << "3 a second from each flame particle, living 0.6 seconds";
        EXPECT_FALSE(seen.sparksHaveRenderer);
        EXPECT_EQ(seen.sortMode, 3) << "the youngest last";
        // Launched up to 0.45 sin 12 degrees (0.09) across; the limit halves
        // what is over 0.03 every step.
        EXPECT_LT(seen.sideways, 0.035f) << "held to its limit across the view";
    }
}

// As the player draws them: the flame's orange and, around it, the
// sparks' pale yellow, which only the flame's renderer can have drawn.
TEST(SampleHumanoidTorchPictureTest, TheFlamesRendererDrawsItsSparksToo)
{
    PlayerFolder folder("velmo-sample-humanoid-torch", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame =
        folder.RunForFrameOnTheSteppedClock({"-scene", "HumanoidSample", "-frames", "40"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    // The torch's column (0.5 right of the middle, 1.55 up; the view is 2.6
    // high round 1.05) and one over the short model's head, where nothing
    // yellow stands.
    auto count = [&](float x0, float x1, bool sparks)
    {
        int n = 0;
        for (float fy = 0.02f; fy < 0.40f; fy += 0.004f)
            for (float fx = x0; fx < x1; fx += 0.002f)
            {
                const std::vector<int> p = frame.At(fx, fy);
                const bool yellow = p[0] > 170 && p[1] > 170 && p[2] < p[1] - 40;
                const bool orange = p[0] > 110 && p[0] > p[1] + 30 && p[1] > p[2] + 10;
                n += sparks ? yellow : orange;
            }
        return n;
    };
    EXPECT_GT(count(0.55f, 0.68f, true), 10) << "the sparks";
    EXPECT_GT(count(0.55f, 0.68f, false), 20) << "the flame";
    EXPECT_EQ(count(0.20f, 0.30f, true), 0) << "nothing of the kind over the short model";
}
} // namespace
