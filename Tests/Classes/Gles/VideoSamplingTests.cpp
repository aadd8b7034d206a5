// Video frames turned into textures without a texture cache, on a real
// context of each OpenGL ES API: every frame is uploaded into the other of
// two GL textures, so the texture returned for one frame is not written by
// the next; each holds its frame's pixels (read back through a
// framebuffer and compared with the frame, byte for byte after the BGRA
// swizzle) and samples linearly with clamped edges.
#include "Classes/ShellFlags.h"
#include "Classes/Velmo/CMVideoSampling.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/Velmo/GlesHelper.h"
#include "Classes/VelmoAppController.h"
#include "Platform/AVFoundation/AVCaptureSession.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/OpenGLES/EAGLContext.h"
#include "Tests/Support/EGLTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <GLES2/gl2.h>

#include <string>
#include <vector>

namespace
{
// Width and height differ so that swapping them would show. A tight RGBA row is 48 * 4 = 192 bytes
// and a whole frame 192 * 20 = 3840.
constexpr size_t kWidth = 48, kHeight = 20;

// The parameter is the shell's API value, so each test body runs once on an OpenGL ES 2.0 context
// and once on a 3.0 one.
class VideoSamplingTest : public EGLTestFixture, public testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        EGLTestFixture::SetUp();
        ResetShellRenderingStateForTesting();
        // The selection is written straight into the flags instead of going through a controller;
        // it has to agree with the context created next.
        g_ShellFlags.selectedRenderingAPI = GetParam();
        context = EAGLContext::initWithAPI(GetParam() == apiOpenGLES2 ? kEAGLRenderingAPIOpenGLES2
                                                                      : kEAGLRenderingAPIOpenGLES3);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(EAGLContext::setCurrentContext(context));
        // Turning the cache off forces the path under test, where frames are uploaded into the
        // sampler's own two GL textures.
        AppShellSetTextureCacheUsableForTesting(false);
    }
    void TearDown() override
    {
        // The switch outlives the fixture object, so it is turned back on for whichever test runs
        // next.
        AppShellSetTextureCacheUsableForTesting(true);
        EAGLContext::setCurrentContext(nullptr);
        delete context;
        ResetShellRenderingStateForTesting();
        EGLTestFixture::TearDown();
    }

    // A sample buffer holding the camera stand-in's pattern of frame n.
    static CMSampleBufferRef Frame(uint64_t n)
    {
        CVPixelBufferRef image = nullptr;
        EXPECT_EQ(CVPixelBufferCreate(nullptr, kWidth, kHeight, kCVPixelFormatType_32BGRA, nullptr, &image),
                  kCVReturnSuccess);
        AVCaptureSession::fillTestPattern(image, n);
        CMSampleBufferRef sample = CMSampleBufferCreateForImageBuffer(image, kCMTimeZero);
        // Drops the reference from the create call. The sample still has to keep the image alive,
        // since Expected reads it later; the caller releases the sample with CFRelease.
        CVBufferRelease(image);
        return sample;
    }
    // The frame's pixels as RGBA rows, top first.
    static std::vector<uint8_t> Expected(CMSampleBufferRef sample)
    {
        CVPixelBufferRef image = CMSampleBufferGetImageBuffer(sample);
        std::vector<uint8_t> rgba(kWidth * kHeight * 4);
        // The source stride is passed separately because pixel buffer rows may be padded, while
        // the output rows are tight, as glReadPixels delivers them here.
        SwizzleBGRAToRGBA(image->bytes.data(), image->bytesPerRow, kWidth, kHeight, rgba.data());
        return rgba;
    }
    // The texture's level 0 as RGBA rows, row 0 first.
    static std::vector<uint8_t> ReadTexture(uint32_t texture)
    {
        // OpenGL ES 2.0 has no call that reads a texture back, so the texture is attached to a
        // temporary framebuffer and read from there.
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // If the framebuffer is incomplete nothing is read and the zeros stay, which then show up
        // as a mismatch with the expected frame.
        std::vector<uint8_t> pixels(kWidth * kHeight * 4, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            glReadPixels(0, 0, GLsizei(kWidth), GLsizei(kHeight), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    }
    // Leaves no texture bound on the active unit, whatever was bound before the call.
    static GLint Parameter(uint32_t texture, GLenum name)
    {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }

    EAGLContext* context = nullptr;
};

TEST_P(VideoSamplingTest, FramesAlternateBetweenTwoTexturesHoldingTheirPixels)
{
    LogCapture log;
    CMVideoSampling sampling;
    CMVideoSampling_Initialize(&sampling);
    EXPECT_EQ(sampling.cvTextureCache, nullptr);
    ASSERT_NE(sampling.glTex[0], 0u);
    ASSERT_NE(sampling.glTex[1], 0u);
    // The first frame goes into glTex[1] and the second into glTex[0], so the names are listed in
    // order of use. The copy is also needed after Uninitialize, which zeroes the fields.
    const uint32_t names[2] = {sampling.glTex[1], sampling.glTex[0]};

    CMSampleBufferRef first = Frame(0), second = Frame(3), third = Frame(6);
    uint64_t width = 0, height = 0;
    const uintptr_t a = CMVideoSampling_SampleBuffer(&sampling, first, &width, &height);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    const uintptr_t b = CMVideoSampling_SampleBuffer(&sampling, second, &width, &height);
    EXPECT_EQ(a, names[0]);
    EXPECT_EQ(b, names[1]);
    // The first texture is read after the second frame was uploaded, so a sampler that reused a
    // single texture would fail here.
    EXPECT_EQ(ReadTexture(uint32_t(a)), Expected(first)) << "the next frame left it alone";
    EXPECT_EQ(ReadTexture(uint32_t(b)), Expected(second));
    const uintptr_t c = CMVideoSampling_SampleBuffer(&sampling, third, &width, &height);
    EXPECT_EQ(c, a) << "the third frame goes back into the first texture";
    EXPECT_EQ(ReadTexture(uint32_t(c)), Expected(third));
    // The third upload went into the other texture, so the second frame must still be intact.
    EXPECT_EQ(ReadTexture(uint32_t(b)), Expected(second));
    EXPECT_EQ(CMVideoSampling_LastSampledTexture(&sampling), 0u) << "no cache texture";
    for (uint32_t texture : names)
    {
        EXPECT_EQ(Parameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(Parameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(Parameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(Parameter(texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    }
    // GL keeps an error flag until it is asked for, so this one check covers the sampling and
    // read-back calls above.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    CMVideoSampling_Uninitialize(&sampling);
    EXPECT_EQ(sampling.glTex[0], 0u);
    EXPECT_EQ(sampling.glTex[1], 0u);
    EXPECT_EQ(sampling.cvImageBuffer, nullptr);
    // Zeroed fields alone would not prove that the textures are gone, so GL is asked about a saved
    // name. This needs the context still current.
    EXPECT_FALSE(glIsTexture(names[0]));
    // The samples are released last because Expected reads their pixels up to the final
    // comparison.
    for (CMSampleBufferRef sample : {first, second, third})
        CFRelease(sample);
    EXPECT_TRUE(log.Entries().empty()) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Api, VideoSamplingTest, testing::Values(int(apiOpenGLES2), int(apiOpenGLES3)),
                         [](const testing::TestParamInfo<int>& info) {
                             // The returned text becomes part of the test's name, where googletest
                             // accepts letters, digits and underscores.
                             return info.param == apiOpenGLES2 ? std::string("Gles2") : std::string("Gles3");
                         });
} // namespace
