// The shell's Metal surface of a display: which textures a rendering size
// and sample count build, what the engine's records hold, and what each
// frame's drawable becomes, on the stand-in framework selected as the shell
// selects it.
#include "Classes/ShellFlags.h"
#include "Classes/Velmo/MetalHelper.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSLog.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Metal/Metal.h"
#include "Platform/QuartzCore/CAMetalLayer.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Tests/Support/EGLTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Drops the text it is given. SetUp installs it as the log sink and TearDown puts null back, so it
// is in place only while one of these tests runs.
void Quiet(const std::string&) {}

// Holds one surface at a time in m_Surface, while the layer and the controller last for the whole
// test. TearDown releases whatever surface is still held.
class MetalSurfaceTest : public EGLTestFixture
{
protected:
    void SetUp() override
    {
        EGLTestFixture::SetUp();
        ResetShellRenderingStateForTesting();
        NSLogSetSink(Quiet);
        MetalStandIn::Install();
        g_ShellFlags.systemAtLeast6_0 = g_ShellFlags.systemAtLeast7_0 = g_ShellFlags.systemAtLeast8_0 = true;
        controller.selectRenderingAPI();
        ASSERT_EQ(VelmoSelectedRenderingAPI(), apiMetal);
        // The same 200 by 100 that Build gives as the system size, so a surface asked for at that
        // size matches its drawable.
        m_Layer.setBounds(CGRectMake(0, 0, 200, 100));
    }
    void TearDown() override
    {
        // Null when a test builds no surface, as in FramesAreNumberedFromOne, or when set-up
        // stopped early: TearDown runs then too.
        if (m_Surface)
        {
            ReleaseDrawableBufferMTL(m_Surface);
            ReleaseTargetBuffersMTL(m_Surface);
            ReleaseDepthBufferMTL(m_Surface);
            ReleaseSurfaceRecordsMTL(m_Surface);
            delete m_Surface;
        }
        MetalStandIn::Uninstall();
        ResetShellRenderingStateForTesting();
        NSLogSetSink(nullptr);
        EGLTestFixture::TearDown();
    }

    // Overwrites m_Surface without looking at the old one, so a test that builds twice has to
    // dispose of the first surface itself. The records are wrapped last, once the three calls
    // before have built the textures they stand for.
    VelmoDisplaySurfaceMTL* Build(uint32_t width, uint32_t height, int samples)
    {
        m_Surface = new VelmoDisplaySurfaceMTL();
        m_Surface->layer = &m_Layer;
        m_Surface->device = MetalStandIn::DeviceRef();
        m_Surface->commandQueue = m_Surface->device->newCommandQueue();
        m_Surface->api = apiMetal;
        m_Surface->systemWidth = 200;
        m_Surface->systemHeight = 100;
        m_Surface->targetWidth = width;
        m_Surface->targetHeight = height;
        m_Surface->msaaSampleCount = samples;
        BuildDrawableBufferMTL(m_Surface);
        BuildTargetBuffersMTL(m_Surface);
        BuildDepthBufferMTL(m_Surface);
        WrapSurfaceBuffersMTL(m_Surface);
        return m_Surface;
    }
    // An unchecked downcast: pass only records that belong to a Metal surface.
    static RenderSurfaceMetal* Record(RenderSurfaceBase* r) { return static_cast<RenderSurfaceMetal*>(r); }

    VelmoAppController controller;
    CAMetalLayer m_Layer;
    VelmoDisplaySurfaceMTL* m_Surface = nullptr;
};

TEST_F(MetalSurfaceTest, TheLayerIsSetUpForTheShellsDevice)
{
    Build(200, 100, 1);
    EXPECT_EQ(m_Layer.device(), MetalStandIn::DeviceRef());
    EXPECT_EQ(m_Layer.pixelFormat(), uint64_t(MTLPixelFormatBGRA8Unorm));
    // A framebuffer-only drawable could not be the destination of a blit, which a surface with a
    // smaller one-sample target needs.
    EXPECT_FALSE(m_Layer.framebufferOnly());
    EXPECT_FALSE(m_Layer.presentsWithTransaction());
    EXPECT_TRUE(m_Layer.drawsAsynchronously());
    EXPECT_EQ(m_Layer.backgroundColor()[3], 1.0);
    EXPECT_EQ(m_Surface->colorFormat, uint32_t(MTLPixelFormatBGRA8Unorm));
}

TEST_F(MetalSurfaceTest, TexturesAndRecordsFollowTheRenderingSizeAndSampleCount)
{
    struct Case
    {
        const char* what;
        uint32_t width, height;
        int samples;
        // Which textures the surface should own: target where the size differs from 200 by 100,
        // msaa where there is more than one sample. At 100 by 50 with 4 samples both are expected.
        bool target, msaa;
    };
    const Case cases[] = {
        {"multisample at the drawable's size: resolves straight into the drawable", 200, 100, 4, false, true},
        {"multisample at a smaller size: resolves into the target", 100, 50, 4, true, true},
        {"one sample at the drawable's size: the drawable itself", 200, 100, 1, false, false},
        {"one sample at a smaller size: the target, blitted", 100, 50, 1, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Null on the first pass. Later passes remove the previous case's surface before Build
        // replaces the pointer, and the last case's is left to TearDown.
        if (m_Surface)
        {
            ReleaseSurfaceRecordsMTL(m_Surface);
            delete m_Surface;
        }
        VelmoDisplaySurfaceMTL* s = Build(c.width, c.height, c.samples);
        EXPECT_EQ(s->targetColorTexture != nullptr, c.target);
        EXPECT_EQ(s->targetMsaaColorTexture != nullptr, c.msaa);
        if (c.target)
        {
            EXPECT_EQ(s->targetColorTexture->label(), "targetColorRT");
        }
        if (c.msaa)
        {
            EXPECT_EQ(s->targetMsaaColorTexture->label(), "targetAAColorRT");
            EXPECT_EQ(s->targetMsaaColorTexture->textureType(), MTLTextureType2DMultisample);
            EXPECT_EQ(s->targetMsaaColorTexture->sampleCount(), 4u);
        }
        // Depth and stencil are separate textures of the target's size and samples.
        ASSERT_NE(s->depthTexture, nullptr);
        ASSERT_NE(s->stencilTexture, nullptr);
        EXPECT_EQ(s->depthTexture->pixelFormat(), uint64_t(MTLPixelFormatDepth32Float));
        EXPECT_EQ(s->stencilTexture->pixelFormat(), uint64_t(MTLPixelFormatStencil8));
        EXPECT_EQ(s->depthTexture->sampleCount(), c.msaa ? 4u : 1u);
        EXPECT_EQ(s->depthTexture->width(), c.width);
        // The system records stand for the drawable apart from the engine's target. With no target
        // the engine's own records cover the drawable, so there are none.
        EXPECT_EQ((s->systemColorBuffer != nullptr), c.target);
        EXPECT_EQ((s->systemDepthBuffer != nullptr), c.target);

        // The records are checked between BeginFrameMTL and EndFrameMTL, because the latter sets
        // the drawable and its texture back to null.
        BeginFrameMTL(s);
        ASSERT_NE(s->drawableTexture, nullptr);
        EXPECT_EQ(s->drawableTexture->width(), 200u);
        RenderSurfaceMetal* engineColor = Record(s->engineColorBuffer);
        // With several samples the record's texture is the one drawn into and auxTexture the one
        // resolved into: the drawable at 200 by 100, the target at 100 by 50.
        if (c.msaa)
        {
            EXPECT_EQ(engineColor->texture, s->targetMsaaColorTexture);
            EXPECT_EQ(engineColor->auxTexture, c.target ? s->targetColorTexture : s->drawableTexture);
        }
        else
            EXPECT_EQ(engineColor->texture, c.target ? s->targetColorTexture : s->drawableTexture);
        if (c.target)
        {
            EXPECT_EQ(Record(s->systemColorBuffer)->texture, s->drawableTexture);
        }
        // The engine sees the rendering size, not the drawable's: 100 in the smaller cases, while
        // the drawable stays 200 wide.
        EXPECT_EQ(engineColor->width, int(c.width));
        // In a depth record auxTexture carries the stencil texture, not a resolve destination.
        EXPECT_EQ(Record(s->engineDepthBuffer)->auxTexture, s->stencilTexture);
        EndFrameMTL(s);
        EXPECT_EQ(s->drawable, nullptr);
        EXPECT_EQ(s->drawableTexture, nullptr);
    }
}

TEST_F(MetalSurfaceTest, ALayerWithoutADrawableLeavesTheFrameWithoutOne)
{
    VelmoDisplaySurfaceMTL* s = Build(200, 100, 1);
    // Switched off after Build, so that only the frame's own request for a drawable comes back
    // empty.
    m_Layer.setDrawablesAvailable(false);
    BeginFrameMTL(s);
    EXPECT_EQ(s->drawable, nullptr);
    PresentDrawableMTL(s); // nothing to present, nothing fails
    EndFrameMTL(s);
}

TEST_F(MetalSurfaceTest, FramesAreNumberedFromOne)
{
    // The counter goes up as a frame begins, so it reads 0 before any frame and 1 during the
    // first.
    EXPECT_EQ(MetalFrameCounter(), 0);
    BeginEngineFrameMTL();
    EXPECT_EQ(MetalFrameCounter(), 1);
    BeginEngineFrameMTL();
    EXPECT_EQ(MetalFrameCounter(), 2);
    CommitFrameMTL(); // no engine device, no command buffer: nothing
}
} // namespace
