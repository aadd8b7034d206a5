// The player on a host that refuses OpenGL ES 3.0 contexts: the shell falls
// back to 2.0 and the engine renders and presents through the ES 2.0 device.
// Run through ctest, the process has real ES 2.0 contexts only.
#include "Platform/Host/PlatformHost.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Tests/Classes/HeadlessShellTestFixture.h"
#include "Tests/Classes/Startup/CameraLevelData.h"

#include <vector>

namespace
{
class GLES2PlayerTest : public HeadlessShellTest
{
protected:
    void TearDown() override
    {
        Host().SetMaxAPI(3);
        HeadlessShellTest::TearDown();
    }
};

TEST_F(GLES2PlayerTest, RefusedES3ContextsRunThePlayerOnTheES2Device)
{
    // The first level's camera clears the screen in every frame.
    WriteCameraLevelData(m_BundleFolder);
    Host().SetMaxAPI(2);
    Host().SetFrameLimit(2);
    Host().SetCaptureFrames(true);
    EXPECT_EQ(RunPlayer(), 0);
    EXPECT_EQ(EngineGetRenderingAPI(), 2);
    ASSERT_TRUE(IsGfxDevice());
    GfxDevice& device = GetGfxDevice();
    EXPECT_EQ(device.GetRenderer(), kGfxRendererOpenGLES20);
    EXPECT_TRUE(IsGfxDeviceGLES20(device));
    EXPECT_EQ(Host().PresentedFrames(), 2);
    EXPECT_FALSE(device.IsInsideFrame());
    // Every frame, presentation included, kept to ES 2.0's calls.
    EXPECT_EQ(Host().GLErrorCount(), 0) << std::hex << Host().LastGLError();

    // The camera's clear went through the ES 2.0 device into the
    // shell's back buffer, which was presented.
    const std::vector<uint8_t>& frame = Host().LastFrame();
    ASSERT_GE(frame.size(), 4u);
    const size_t centre = (size_t(Host().LastFrameHeight() / 2) * size_t(Host().LastFrameWidth()) +
                           size_t(Host().LastFrameWidth() / 2)) *
                          4;
    EXPECT_NEAR(frame[centre + 0], 33, 2);
    EXPECT_NEAR(frame[centre + 1], 84, 2);
    EXPECT_NEAR(frame[centre + 2], 115, 2);
}
} // namespace
