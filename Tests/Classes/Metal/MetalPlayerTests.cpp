// The whole player on the Metal stand-in: with the framework installed the
// shell selects Metal, the engine makes its Metal device, and three frames
// of the sample level are encoded. Each frame commits one command buffer
// that presents the frame's drawable, records as many draws as the frame's
// statistics count, and reports its own frame number on completion (which
// the stand-in runs on another thread); the screenshot read back through
// the device shows the camera's clear colour. Without the stand-in the same
// start-up renders through OpenGL ES.
#include "Classes/ShellFlags.h"
#include "Classes/Velmo/MetalHelper.h"
#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDevicePlatformHooks.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Rendering/Camera.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <map>

#include <vector>

namespace
{
struct FrameRecord
{
    int presented = 0;
    int draws = 0;
    int statDraws = -1;
    int frameNumber = 0;
    int completedAfter = -1;
    bool metalDevice = false;
    MTLObjectCounts made;
};

std::vector<FrameRecord> g_Frames;
void (*g_Present)() = nullptr;
int g_DrawsAtPresent = -1;
float g_ClearColor[3] = {-1, -1, -1};

// The device presents through this hook: the frame's statistics are read
// there, before the player loop resets them for the next frame.
void PresentAndReadStatistics()
{
    g_DrawsAtPresent = GetGfxDevice().GetFrameStats().drawCalls;
    std::vector<Object*> cameras;
    Object::FindObjectsOfType(Camera::kClassID, &cameras);
    if (!cameras.empty())
    {
        const ColorRGBAf& c = static_cast<Camera*>(cameras.front())->GetBackgroundColor();
        g_ClearColor[0] = c.r, g_ClearColor[1] = c.g, g_ClearColor[2] = c.b;
    }
    if (g_Present)
        g_Present();
}

int CountDraws(const MTLCommandBuffer& buffer)
{
    return buffer.countOf("drawPrimitives") + buffer.countOf("drawIndexedPrimitives");
}

class MetalPlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        StartOnScene("Sample");
        g_Frames.clear();
        g_Present = GetGfxDevicePlatformHooks().presentFrame;
        GetGfxDevicePlatformHooks().presentFrame = &PresentAndReadStatistics;
    }
    void TearDown() override
    {
        GetGfxDevicePlatformHooks().presentFrame = g_Present;
        MetalStandIn::Uninstall();
        BuiltGamePlayerTest::TearDown();
    }
};

TEST_F(MetalPlayerTest, TheSampleLevelIsEncodedPresentedAndCompletedFrameByFrame)
{
    MetalStandIn::Install();
    // Draws of a frame may be split over a read-back's early buffer and the
    // frame's own; the buffers of one frame number add up to its statistics.
    std::map<int, int> drawsOfFrame;
    MetalStandIn::SetCommitObserver(
        [&drawsOfFrame](MTLCommandBuffer& buffer)
        {
            drawsOfFrame[MetalFrameCounter()] += CountDraws(buffer);
            if (buffer.presentedCount() == 0)
                return; // a read-back's early buffer, or a frame not presented
            FrameRecord record;
            record.presented = buffer.presentedCount();
            record.draws = drawsOfFrame[MetalFrameCounter()];
            record.metalDevice = GetMetalDevice() != nullptr;
            record.statDraws = g_DrawsAtPresent;
            record.frameNumber = MetalFrameCounter();
            record.made = MetalStandIn::Device()->counts();
            g_Frames.push_back(record);
        });
    Host().SetFrameLimit(3);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    // Completion runs after the commit, on another thread, for every buffer
    // still pending: the last frame's report is the newest.
    // Three frames presented, then the shell's final frame at its end.
    ASSERT_GE(g_Frames.size(), 3u) << log.Text();
    int previousNumber = 0;
    for (size_t i = 0; i < g_Frames.size(); ++i)
    {
        SCOPED_TRACE(i);
        const FrameRecord& f = g_Frames[i];
        EXPECT_TRUE(f.metalDevice);
        EXPECT_EQ(f.presented, 1);
        EXPECT_GT(f.frameNumber, previousNumber);
        previousNumber = f.frameNumber;
        EXPECT_GT(f.draws, 0);
        EXPECT_EQ(f.draws, f.statDraws);
    }
    // After the first frame the same scene makes no pipeline, depth-stencil,
    // sampler or library objects.
    const MTLObjectCounts& first = g_Frames.front().made;
    for (const FrameRecord& f : g_Frames)
    {
        EXPECT_EQ(f.made.pipelines, first.pipelines);
        EXPECT_EQ(f.made.depthStencils, first.depthStencils);
        EXPECT_EQ(f.made.samplers, first.samplers);
        EXPECT_EQ(f.made.libraries, first.libraries);
    }
    EXPECT_GT(first.pipelines, 0);
    EXPECT_GT(first.libraries, 0);
    // Draws are only recorded: the frame read back is the camera's clear
    // colour, which the pass's load action wrote.
    ASSERT_TRUE(Host().LastFrameSupplied());
    const std::vector<uint8_t>& pixels = Host().LastFrame();
    ASSERT_EQ(pixels.size(), size_t(Host().LastFrameWidth()) * size_t(Host().LastFrameHeight()) * 4);
    ASSERT_GE(g_ClearColor[0], 0.0f);
    for (size_t at : {size_t(0), pixels.size() / 2 & ~size_t(3), pixels.size() - 4})
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(pixels[at + c], int(std::lround(g_ClearColor[c] * 255.0f))) << at << " " << c;
        EXPECT_EQ(pixels[at + 3], 255);
    }
    for (const CapturedConsoleText& entry : log.Entries())
        EXPECT_EQ(entry.text.find("Metal:"), std::string::npos) << entry.text;
}

TEST_F(MetalPlayerTest, EachCompletionReportsItsOwnFrame)
{
    MetalStandIn::Install();
    std::vector<int> completed;
    MetalStandIn::SetCommitObserver(
        [&completed](MTLCommandBuffer&)
        {
            MetalStandIn::CompletePendingCommandBuffers();
            if (GfxDeviceMetal* device = GetMetalDevice())
                completed.push_back(device->CompletedFrame());
        });
    Host().SetFrameLimit(3);
    ASSERT_EQ(RunPlayer(), 0);
    // Screenshots commit early buffers of the frame being drawn, which
    // complete with nothing to report; the frame's own buffer reports it.
    // Frames run while the surface is rebuilt are committed without a
    // present; every frame's buffer still reports its own number, in order.
    ASSERT_GE(completed.size(), 3u);
    std::vector<int> reported;
    for (int frame : completed)
        if (reported.empty() || reported.back() != frame)
            reported.push_back(frame);
    for (size_t i = 0; i < reported.size(); ++i)
        EXPECT_EQ(reported[i], int(i) + 1);
    EXPECT_EQ(reported.back(), MetalFrameCounter());
}

TEST_F(MetalPlayerTest, WithoutTheFrameworkThePlayerRendersThroughOpenGLES)
{
    Host().SetFrameLimit(2);
    ASSERT_EQ(RunPlayer(), 0);
    EXPECT_EQ(VelmoSelectedRenderingAPI(), apiOpenGLES3);
    EXPECT_EQ(GetMetalDevice(), nullptr);
}

} // namespace
