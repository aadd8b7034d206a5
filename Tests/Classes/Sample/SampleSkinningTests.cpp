// The sample's skinned arm through the player's own start-up and frame on
// the built data folder: the script bends its elbow, the frame's skinning
// pass deforms it on the CPU by default and by transform feedback on the
// ES 3.0 device when the player settings ask for GPU skinning, with the same
// picture (its blend shape is at 0, so the GPU may skin it).
#include "Platform/Host/PlatformHost.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/Settings/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
int g_SkinnedOnGpu = 0;

// The player's skinning step with the player setting switched on first, as
// a data folder that ships "gpuSkinning" would have it.
void SkinWithGpuSetting()
{
    if (PlayerSettings* settings = GetPlayerSettings())
        settings->gpuSkinning = true;
    RunSkinningForRenderPass();
    SkinnedListNode& head = GetActiveSkinnedRenderers();
    for (SkinnedListNode* node = head.next; node != &head; node = node->next)
        if (node->owner->GetGpuSkinState() != nullptr &&
            node->owner->GetDeformedVBO() == node->owner->GetGpuSkinState()->GetDestVBO())
            ++g_SkinnedOnGpu;
}

// The threaded device's waits of each frame that has ended, as the last
// skinning step saw them, and the places that waited.
std::vector<int> g_WaitsByFrame;
std::map<std::string, int> g_WaitPlaces;

void SkinWithGpuSettingOnTheRenderThread()
{
    SkinWithGpuSetting();
    if (auto* client = dynamic_cast<GfxDeviceClient*>(&GetGfxDevice());
        client != nullptr && client->IsThreaded())
    {
        g_WaitsByFrame = client->GetWaitsByFrame();
        g_WaitPlaces = client->GetWaitsByPlace();
    }
}

class SampleSkinningTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("Sample");
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        Host().SetScreenScale(1);
        // Game time steps with the host's refreshes, so the sample's
        // time-driven motion (the bobbing ring) shows the same picture.
        TimeManager::SetClockOverrideForTesting(&HostClock);
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }

    static double HostClock() { return PlatformHost::Current()->Now(); }

    std::vector<uint8_t> Run(long frames)
    {
        Host().SetFrameLimit(frames);
        LogCapture log;
        EXPECT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_EQ(log.Text().find("Exception"), std::string::npos) << log.Text();
        EXPECT_EQ(log.Text().find("Bone influences"), std::string::npos) << log.Text();
        m_Width = Host().LastFrameWidth();
        return Host().LastFrame();
    }

    const uint8_t* At(const std::vector<uint8_t>& rgba, int x, int y) const
    {
        return &rgba[(size_t(y) * size_t(m_Width) + size_t(x)) * 4];
    }

    int m_Width = 0;
};

TEST_F(SampleSkinningTest, TransformFeedbackDrawsTheArmAsTheCpuDoes)
{
    const std::vector<uint8_t> cpu = Run(120);
    ASSERT_FALSE(cpu.empty());
    ASSERT_EQ(m_Width, 667);
    // The forearm, bent towards the cube, crosses the point at (263, 186)
    // (the straight arm would leave it background).
    const uint8_t* forearm = At(cpu, 263, 186);
    EXPECT_GT(forearm[0], 200);
    EXPECT_GT(forearm[1], 140);
    EXPECT_LT(forearm[2], 150);

    // A second player session, from a fresh start-up.
    TearDown();
    SetUp();
    g_SkinnedOnGpu = 0;
    GetPlayerServices().runSkinning = &SkinWithGpuSetting;
    const std::vector<uint8_t> gpu = Run(120);
    ASSERT_EQ(gpu.size(), cpu.size());
    EXPECT_GT(g_SkinnedOnGpu, 0);
    int most = 0;
    for (size_t i = 0; i < cpu.size(); ++i)
        most = std::max(most, std::abs(int(cpu[i]) - int(gpu[i])));
    EXPECT_LE(most, 1);
}

// On the render thread the skin's bone poses, its source data and the skin
// itself go down the device's stream like the frame's other commands: once
// the first frames have made the arm's objects, a frame waits at most once,
// and the arm is drawn as the CPU skins it on the direct device.
TEST_F(SampleSkinningTest, GpuSkinningOnTheRenderThreadWaitsAtMostOnceAFrame)
{
    const std::vector<uint8_t> cpu = Run(40);
    ASSERT_FALSE(cpu.empty());
    TearDown();
    SetUp();
    static char player[] = "VelmoPlayer", scene[] = "-scene", sample[] = "Sample",
                thread[] = "-render-thread";
    static char* argv[] = {player, scene, sample, thread, nullptr};
    EngineSetCommandLine(4, argv);
    g_SkinnedOnGpu = 0;
    g_WaitsByFrame.clear();
    g_WaitPlaces.clear();
    GetPlayerServices().runSkinning = &SkinWithGpuSettingOnTheRenderThread;
    const std::vector<uint8_t> frame = Run(40);
    ASSERT_FALSE(frame.empty());
    EXPECT_GT(g_SkinnedOnGpu, 30);
    const size_t kFirstFrames = 5;
    ASSERT_GT(g_WaitsByFrame.size(), kFirstFrames + 20);
    std::string places;
    for (const auto& [place, count] : g_WaitPlaces)
        places += place + " x" + std::to_string(count) + "\n";
    for (size_t i = kFirstFrames; i < g_WaitsByFrame.size(); ++i)
        EXPECT_LE(g_WaitsByFrame[i], 1) << "frame " << i + 1 << "; places that waited:\n" << places;
    ASSERT_EQ(frame.size(), cpu.size());
    int most = 0;
    for (size_t i = 0; i < cpu.size(); ++i)
        most = std::max(most, std::abs(int(cpu[i]) - int(frame[i])));
    EXPECT_LE(most, 1);
}
} // namespace
