/*
 * Builds a display surface on a real OpenGL ES 3 context and checks both the buffers it gets and
 * the pixels that reach the host. A test picks a drawable size and a rendering size with Build,
 * clears the engine's back buffer, presents, and then reads the captured frame. Depending on size
 * and sample count, the engine draws straight into the drawable, into a smaller texture or into a
 * multisample buffer, and presenting brings the result to the drawable. The surface record, the
 * current context and its framebuffer binding are shared by all these steps, so Build has to come
 * before drawing and drawing before presenting.
 */
#include "Classes/ShellFlags.h"
#include "Classes/Velmo/GlesHelper.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/OpenGLES/EAGLContext.h"
#include "Platform/QuartzCore/CAEAGLLayer.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Tests/Support/EGLTestFixture.h"

#include <GLES3/gl3.h>

#include <cstdlib>
#include <string>

namespace
{
// Channels run from 0 to 255 but are held as int, so differences in comparisons can go below zero
// without wrapping.
struct Rgba
{
    int r, g, b, a;
};

// A display surface built on a real context, the way a display connection
// builds it: zero-filled record, layer, context, API.
class GlesSurfaceTest : public EGLTestFixture
{
protected:
    void SetUp() override
    {
        EGLTestFixture::SetUp();
        // The shell's rendering state is global to the process, so it is reset before the flags
        // are chosen and again in TearDown.
        ResetShellRenderingStateForTesting();
        g_ShellFlags.systemAtLeast7_0 = true;
        g_ShellFlags.selectedRenderingAPI = apiOpenGLES3;
        context = NewEAGLContext(nullptr);
        ASSERT_NE(context, nullptr);
        // GL calls act on the current context, so this has to precede InitRenderingGLES and any
        // building of buffers.
        ASSERT_TRUE(EAGLContext::setCurrentContext(context));
        InitRenderingGLES();
        // Zero is GL's name for no object, so a zeroed record reads as a surface with nothing
        // built yet. Memory from calloc must go back through free, not delete.
        surface = static_cast<VelmoDisplaySurfaceGLES*>(std::calloc(1, sizeof(VelmoDisplaySurfaceGLES)));
        surface->layer = &layer;
        surface->context = context;
        surface->api = apiOpenGLES3;
        Host().SetCaptureFrames(true);
    }

    // Also runs when an assertion in SetUp failed, when the surface may still be null. Buffers go
    // before the context, since their GL names mean nothing without it, and the record goes last
    // because the release calls read it.
    void TearDown() override
    {
        if (surface)
        {
            ReleaseDrawableBufferGLES(surface);
            ReleaseTargetBuffersGLES(surface);
            ReleaseDepthBufferGLES(surface);
            ReleaseSurfaceRecordsGLES(surface);
            std::free(surface);
        }
        delete context;
        ResetShellRenderingStateForTesting();
        EGLTestFixture::TearDown();
    }

    // Drawable of systemW x systemH pixels; the engine renders at targetW x targetH.
    void Build(uint32_t systemW, uint32_t systemH, uint32_t targetW, uint32_t targetH, int samples = 0,
               bool color32 = true, bool depth24 = true)
    {
        // Bounds are in points and the scale is 2, so 80 pixels become 40 points and come out as
        // 80 pixels again.
        layer.setBounds(CGRectMake(0, 0, systemW / 2.0, systemH / 2.0));
        layer.setContentsScale(2);
        surface->systemWidth = systemW;
        surface->systemHeight = systemH;
        surface->targetWidth = targetW;
        surface->targetHeight = targetH;
        surface->msaaSampleCount = samples;
        surface->color32Bit = color32;
        surface->depth24Bit = depth24;
        // The order matters: the depth buffer is attached to the framebuffer the engine draws
        // into, which is the multisample, target or drawable one, so those must exist first.
        // Wrapping comes last, when the engine's surfaces can describe finished buffers.
        BuildDrawableBufferGLES(surface);
        BuildTargetBuffersGLES(surface);
        BuildDepthBufferGLES(surface);
        WrapSurfaceBuffersGLES(surface);
    }

    // The engine's frame: clear its back buffer to a colour.
    void RenderEngineFrame(float r, float g, float b)
    {
        // Binds through the engine's surfaces instead of naming a framebuffer, so tests can query
        // the binding afterwards to see which one was chosen.
        SetBackBufferActive(apiOpenGLES3, surface->engineColorBuffer, surface->engineDepthBuffer);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Preparing moves a separate target's or multisample buffer's picture into the drawable, so it
    // must come before the drawable is shown.
    void Present()
    {
        PreparePresentGLES(surface);
        PresentDrawableGLES(surface);
    }

    // Four bytes per pixel, row after row: in a frame 64 wide, pixel (1, 2) starts at (2 * 64 + 1)
    // * 4 = 516. The coordinates are not range-checked, and a frame must have been captured.
    Rgba PresentedPixel(int x, int y)
    {
        const auto& frame = Host().LastFrame();
        const size_t i = (static_cast<size_t>(y) * Host().LastFrameWidth() + x) * 4;
        return Rgba{frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
    }

    // The corners and the centre are enough to catch a picture that was not stretched: 40x60
    // pixels left in one corner of an 80x120 drawable would miss the other points.
    void ExpectWholeFrame(Rgba want, const char* what)
    {
        const int w = Host().LastFrameWidth(), h = Host().LastFrameHeight();
        const int points[][2] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}};
        for (const auto& p : points)
        {
            const Rgba got = PresentedPixel(p[0], p[1]);
            // Colours may be off by 2 for rounding in conversion or blitting, while alpha has to
            // match exactly.
            EXPECT_NEAR(got.r, want.r, 2) << what << " at " << p[0] << "," << p[1];
            EXPECT_NEAR(got.g, want.g, 2) << what << " at " << p[0] << "," << p[1];
            EXPECT_NEAR(got.b, want.b, 2) << what << " at " << p[0] << "," << p[1];
            EXPECT_EQ(got.a, want.a) << what;
        }
    }

    // Starting at -1 keeps a failed query apart from 0, which means nothing is attached. The
    // framebuffer stays bound afterwards.
    GLint Attachment(uint32_t framebuffer, GLenum attachment)
    {
        GLint name = -1;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        return name;
    }

    GLenum Status(uint32_t framebuffer)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }

    // The surface keeps this member's address, so the layer has to outlive it; the context and the
    // surface are owned raw and freed in TearDown.
    CAEAGLLayer layer;
    EAGLContext* context = nullptr;
    VelmoDisplaySurfaceGLES* surface = nullptr;
};

TEST_F(GlesSurfaceTest, SameSizeRendersStraightIntoTheDrawable)
{
    // Capture begins before Build so that GL errors printed while building, drawing or presenting
    // are all found at the end.
    testing::internal::CaptureStdout();
    Build(64, 96, 64, 96);
    EXPECT_EQ(surface->targetFramebuffer, 0u);
    EXPECT_EQ(surface->targetColorTexture, 0u);
    EXPECT_EQ(surface->msaaFramebuffer, 0u);
    // With nothing between engine and screen there is no second pair of surfaces: the engine's own
    // ones describe the drawable.
    EXPECT_EQ(surface->systemColorBuffer, nullptr);
    EXPECT_EQ(surface->systemDepthBuffer, nullptr);
    EXPECT_EQ(surface->colorFormat, static_cast<uint32_t>(GL_RGBA8));
    EXPECT_EQ(Attachment(surface->drawableFramebuffer, GL_DEPTH_ATTACHMENT),
              static_cast<GLint>(surface->depthBuffer));
    EXPECT_EQ(Status(surface->drawableFramebuffer), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(EngineSurfaceWidth(surface->engineColorBuffer), 64);
    EXPECT_EQ(EngineSurfaceHeight(surface->engineDepthBuffer), 96);

    RenderEngineFrame(1, 0, 0);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(surface->drawableFramebuffer));
    Present();
    EXPECT_EQ(Host().PresentedFrames(), 1);
    EXPECT_EQ(Host().LastFrameWidth(), 64);
    EXPECT_EQ(Host().LastFrameHeight(), 96);
    ExpectWholeFrame({255, 0, 0, 255}, "red drawable");
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("OpenGLES error"), std::string::npos);
}

TEST_F(GlesSurfaceTest, ResizedDrawableIsRebuiltAtTheNewSize)
{
    Build(64, 96, 64, 96);
    RenderEngineFrame(1, 0, 0);
    Present();
    // Builds over the existing buffers without releasing them first. Width grows and height
    // shrinks, so a leftover of either old size would show.
    Build(120, 40, 120, 40);
    GLint width = 0, height = 0;
    // The size is asked of the driver, not read from the record, which Build has already
    // overwritten.
    glBindRenderbuffer(GL_RENDERBUFFER, surface->drawableColorBuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 40);
    EXPECT_EQ(Status(surface->drawableFramebuffer), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(EngineSurfaceWidth(surface->engineColorBuffer), 120);

    RenderEngineFrame(0, 1, 0);
    Present();
    EXPECT_EQ(Host().LastFrameWidth(), 120);
    EXPECT_EQ(Host().LastFrameHeight(), 40);
    ExpectWholeFrame({0, 255, 0, 255}, "green after resize");
}

TEST_F(GlesSurfaceTest, SmallerRenderingSizeGoesThroughATargetTextureStretchedOverTheDrawable)
{
    Build(80, 120, 40, 60);
    EXPECT_NE(surface->targetColorTexture, 0u);
    EXPECT_NE(surface->targetFramebuffer, 0u);
    ASSERT_NE(surface->systemColorBuffer, nullptr);
    ASSERT_NE(surface->systemDepthBuffer, nullptr);
    // The two pairs differ in size here: the system's is the 80-wide drawable, the engine's the
    // 40-wide texture.
    EXPECT_EQ(EngineSurfaceWidth(surface->systemColorBuffer), 80);
    EXPECT_EQ(EngineSurfaceWidth(surface->engineColorBuffer), 40);
    EXPECT_EQ(Attachment(surface->targetFramebuffer, GL_DEPTH_ATTACHMENT),
              static_cast<GLint>(surface->depthBuffer));
    EXPECT_EQ(Status(surface->targetFramebuffer), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    RenderEngineFrame(0, 0, 1);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(surface->targetFramebuffer));
    Present();
    EXPECT_EQ(Host().LastFrameWidth(), 80);
    ExpectWholeFrame({0, 0, 255, 255}, "blue target blitted to the drawable");
}

TEST_F(GlesSurfaceTest, MultisampleColourIsResolvedIntoTheDrawable)
{
    // Both sizes are equal, so the sample count alone is what calls for the separate buffer.
    Build(64, 64, 64, 64, 4);
    EXPECT_NE(surface->msaaFramebuffer, 0u);
    EXPECT_NE(surface->msaaColorBuffer, 0u);
    EXPECT_EQ(Attachment(surface->msaaFramebuffer, GL_DEPTH_ATTACHMENT),
              static_cast<GLint>(surface->depthBuffer));
    EXPECT_EQ(Status(surface->msaaFramebuffer), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    ASSERT_NE(surface->systemColorBuffer, nullptr);

    RenderEngineFrame(1, 1, 0);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(surface->msaaFramebuffer));
    Present();
    ExpectWholeFrame({255, 255, 0, 255}, "yellow resolved");
}

TEST_F(GlesSurfaceTest, OneSampleBuildsNoMultisampleBuffers)
{
    // A count of 1 is treated like 0, and the engine draws straight into the drawable.
    Build(32, 32, 32, 32, 1);
    EXPECT_EQ(surface->msaaFramebuffer, 0u);
    EXPECT_EQ(surface->msaaColorBuffer, 0u);
    EXPECT_EQ(surface->systemColorBuffer, nullptr);
}

TEST_F(GlesSurfaceTest, DepthFormatFollowsDepthBitsAndPackedStencil)
{
    struct Case
    {
        bool depth24;
        bool packed;
        GLenum format;
        bool stencilAttached;
    };
    const Case cases[] = {
        {true, true, GL_DEPTH24_STENCIL8, true},
        {true, false, GL_DEPTH_COMPONENT24, false}, // API 2 without GL_OES_packed_depth_stencil
        {false, true, GL_DEPTH_COMPONENT16, false},
    };
    // The same surface is rebuilt for each case, so the second also shows that the stencil
    // attached by the first is gone.
    for (const Case& c : cases)
    {
        // Set before Build, which picks the depth format from this flag and the depth bits. In the
        // third case packing is available, yet 16-bit depth still gets no stencil.
        g_GLESCapabilities.packedDepthStencilSupported = c.packed;
        Build(32, 32, 32, 32, 0, true, c.depth24);
        EXPECT_EQ(surface->depthFormat, static_cast<uint32_t>(c.format));
        EXPECT_EQ(Attachment(surface->drawableFramebuffer, GL_STENCIL_ATTACHMENT) != 0, c.stencilAttached)
            << std::hex << c.format;
        EXPECT_EQ(Status(surface->drawableFramebuffer), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }
}

TEST_F(GlesSurfaceTest, SixteenBitColourUses565)
{
    // The smaller rendering size sends the picture through a 16-bit texture as well as a 16-bit
    // drawable. Full red and blue are the top values of their 5 bits and expand to 255.
    Build(32, 32, 16, 16, 0, false, false);
    EXPECT_EQ(surface->colorFormat, static_cast<uint32_t>(GL_RGB565));
    EXPECT_EQ(layer.drawableProperties().colorFormat, kEAGLColorFormatRGB565);
    RenderEngineFrame(1, 0, 1);
    Present();
    ExpectWholeFrame({255, 0, 255, 255}, "magenta through a 5-6-5 target");
}

TEST_F(GlesSurfaceTest, ReleasingTargetBuffersTwiceIsHarmless)
{
    // Smaller size and 4 samples together give the surface both kinds of buffer to release. The
    // second call then finds only zero names, and the silence shows that it raised no GL error.
    Build(80, 120, 40, 60, 4);
    testing::internal::CaptureStdout();
    ReleaseTargetBuffersGLES(surface);
    ReleaseTargetBuffersGLES(surface);
    EXPECT_EQ(surface->targetColorTexture, 0u);
    EXPECT_EQ(surface->targetFramebuffer, 0u);
    EXPECT_EQ(surface->msaaFramebuffer, 0u);
    EXPECT_EQ(surface->msaaColorBuffer, 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Build is not called, so the drawable's names are still the zeros from calloc.
TEST_F(GlesSurfaceTest, PresentWithoutDrawableDoesNothing)
{
    PresentDrawableGLES(surface);
    EXPECT_EQ(Host().PresentedFrames(), 0);
}

TEST_F(GlesSurfaceTest, GLErrorsArePrintedAndOtherwiseIgnored)
{
    testing::internal::CaptureStdout();
    glEnable(0x7FFF); // not a capability: GL_INVALID_ENUM
    // Reading a GL error also clears it, so only the first of these calls has something to print.
    // The differing numbers show which one did.
    CheckGLError("Classes/Velmo/GlesHelper", 123);
    CheckGLError("Classes/Velmo/GlesHelper", 124); // the error was read: nothing more
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "OpenGLES error 0x0500 in Classes/Velmo/GlesHelper:123\n");
}
} // namespace
