// The "ProceduralSample" level of the built data through the player's own start-up,
// with the procedural classes registered and a generation queue with its
// worker created first (the player itself does neither): the level load
// waits for the procedural cube's checker, so the first frame after it shows
// generated pixels, and the checker's "$time" input slides it as the game
// time passes.
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Procedural/ProceduralGenerationQueue.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
void (*g_UpdateProcedural)() = nullptr;
int g_Frame = 0;
std::vector<std::vector<uint8_t>> g_Frames; // by frame number, 1 first
int g_Width = 0, g_Height = 0;
int g_FirstUploadState = -1;

// First in each frame, before the queue's step: the picture the last
// presented frame showed, and how the texture was when it drew it.
void BeforeFrame()
{
    ++g_Frame;
    PlatformHost& host = *PlatformHost::Current();
    if (host.PresentedFrames() > (long)g_Frames.size() && !host.LastFrame().empty())
    {
        g_Frames.push_back(host.LastFrame());
        g_Width = host.LastFrameWidth();
        g_Height = host.LastFrameHeight();
        if (g_Frames.size() == 1)
        {
            std::vector<Object*> textures;
            Object::FindObjectsOfType(ProceduralTexture::kClassID, &textures);
            if (textures.size() == 1)
                g_FirstUploadState = static_cast<ProceduralTexture*>(textures[0])->GetUploadState();
        }
    }
    g_UpdateProcedural();
}

struct Region
{
    int orange = 0, placeholderBlue = 0, errorMagenta = 0;
};

// The cube stands right of the top centre: (5.6, 2.3) in a view 10 units
// high, 75 pixels a unit on the 1334 x 750 frame (rows top first).
Region CubeRegion(const std::vector<uint8_t>& frame)
{
    Region region;
    const int cx = g_Width / 2 + (int)(5.6f * g_Height / 10), cy = g_Height / 2 - (int)(2.3f * g_Height / 10);
    for (int y = cy - 40; y <= cy + 40; y++)
        for (int x = cx - 40; x <= cx + 40; x++)
        {
            const uint8_t* p = &frame[((size_t)y * g_Width + x) * 4];
            region.orange += p[0] > p[2] + 80 && p[1] > p[2] + 20;
            region.placeholderBlue += p[2] > p[0] + 80 && p[2] > p[1] + 80;
            region.errorMagenta += p[0] > 120 && p[2] > 120 && p[1] < 60;
        }
    return region;
}

int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    const int cx = g_Width / 2 + (int)(5.6f * g_Height / 10), cy = g_Height / 2 - (int)(2.3f * g_Height / 10);
    int count = 0;
    for (int y = cy - 40; y <= cy + 40; y++)
        for (int x = cx - 40; x <= cx + 40; x++)
        {
            const size_t i = ((size_t)y * g_Width + x) * 4;
            count +=
                std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30;
        }
    return count;
}

class ProceduralSamplePlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        StartOnScene("ProceduralSample");
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        SetExtraClassPreRegistration(&PreRegisterProceduralClasses);
        CreateProceduralGenerationQueue(true);
        g_UpdateProcedural = GetPlayerServices().updateProceduralTextures;
        ASSERT_NE(g_UpdateProcedural, nullptr);
        GetPlayerServices().updateProceduralTextures = &BeforeFrame;
        g_Frame = 0;
        g_Frames.clear();
        g_FirstUploadState = -1;
    }
    void TearDown() override
    {
        DestroyProceduralGenerationQueue();
        SetExtraClassPreRegistration(nullptr);
        TimeManager::SetClockOverrideForTesting(nullptr);
        BuiltGamePlayerTest::TearDown();
    }
};

TEST_F(ProceduralSamplePlayerTest, TheFirstFrameShowsTheGeneratedCheckerAndTimeSlidesIt)
{
    Host().SetDrawOnlyKeptFrames(false); // every frame is read
    Host().SetFrameLimit(45);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Could not produce class")) << log.Text();
    EXPECT_FALSE(log.Contains("Failed to")) << log.Text();
    ASSERT_GE(g_Frames.size(), 40u);
    ASSERT_GT(g_Width, 0);
    for (size_t i = 0; i < g_Frames.size(); i++)
        ASSERT_EQ(g_Frames[i].size(), (size_t)g_Width * g_Height * 4) << "frame " << i + 1;
    // Generated while the level loaded: the first frame shown drew the
    // generated image, not the placeholder.
    EXPECT_EQ(g_FirstUploadState, kProceduralUploadGenerated);
    const Region first = CubeRegion(g_Frames[0]);
    EXPECT_GT(first.orange, 200);
    EXPECT_EQ(first.placeholderBlue, 0);
    EXPECT_EQ(first.errorMagenta, 0);
    // 0.042 s between time updates; 30 frames later the checker has slid.
    EXPECT_GT(DifferingPixels(g_Frames[0], g_Frames[30]), 50);
    EXPECT_GT(CubeRegion(g_Frames[30]).orange, 200);
}
} // namespace
