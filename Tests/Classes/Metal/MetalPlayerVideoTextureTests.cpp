// A camera texture on the Metal stand-in: the sample level plays a
// WebCamTexture when a camera is present, and under Metal each frame goes
// through the Metal texture cache. The texture the device draws for it is
// a BGRA Metal texture holding one of the camera's pattern frames byte for
// byte, rows top first; a new cache texture is made for every frame after
// the previous one was released and the cache flushed.
#include "Classes/ShellFlags.h"
#include "Classes/Velmo/CVTextureCache.h"
#include "Platform/AVFoundation/AVCaptureSession.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/Metal/Metal.h"
#include "Runtime/Audio/VideoTexture.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Objects/BaseObject.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <cstring>
#include <set>
#include <vector>

namespace
{
struct CameraFrame
{
    uint64_t width = 0, height = 0;
    MTLPixelFormat format = MTLPixelFormatInvalid;
    int patternFrame = -1;
    const MTLTexture* texture = nullptr;
};

// The pattern frame (of the first 400) whose bytes the texture holds, or -1.
int MatchingPatternFrame(const MTLTexture& texture)
{
    CVPixelBufferRef pattern = nullptr;
    if (CVPixelBufferCreate(nullptr, texture.width(), texture.height(), kCVPixelFormatType_32BGRA, nullptr,
                            &pattern) != kCVReturnSuccess)
        return -1;
    const std::vector<uint8_t>& bytes = texture.levelBytes(0);
    int found = -1;
    for (uint64_t n = 0; n < 400 && found < 0; ++n)
    {
        AVCaptureSession::fillTestPattern(pattern, n);
        bool same = bytes.size() == pattern->width * pattern->height * 4;
        for (size_t y = 0; same && y < pattern->height; ++y)
            same = std::memcmp(bytes.data() + y * pattern->width * 4,
                               pattern->bytes.data() + y * pattern->bytesPerRow, pattern->width * 4) == 0;
        if (same)
            found = int(n);
    }
    CVBufferRelease(pattern);
    return found;
}

class MetalCameraTextureTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        StartOnScene("Sample");
        AVCaptureDevice::Description camera;
        camera.name = "Stand-in Camera";
        camera.presets = {AVCaptureSessionPreset352x288, AVCaptureSessionPreset640x480};
        AVCaptureDevice::addStandInDevice(camera);
    }
    void TearDown() override
    {
        MetalStandIn::SetCommitObserver(nullptr);
        MetalStandIn::Uninstall();
        AVCaptureDevice::removeAllStandInDevices();
        BuiltGamePlayerTest::TearDown();
    }
};

TEST_F(MetalCameraTextureTest, CameraFramesReachTheDeviceThroughTheMetalTextureCache)
{
    MetalStandIn::Install();
    std::vector<CameraFrame> frames;
    MetalStandIn::SetCommitObserver(
        [&frames](MTLCommandBuffer&)
        {
            GfxDeviceMetal* device = GetMetalDevice();
            std::vector<Object*> textures;
            Object::FindObjectsOfType(WebCamTexture::kClassID, &textures);
            if (device == nullptr || textures.empty())
                return;
            auto* texture = reinterpret_cast<const MTLTexture*>(device->GetNativeTexturePointer(
                static_cast<WebCamTexture*>(textures.front())->GetTextureID()));
            if (texture == nullptr)
                return;
            CameraFrame frame;
            frame.width = texture->width();
            frame.height = texture->height();
            frame.format = texture->pixelFormat();
            frame.texture = texture;
            frame.patternFrame = MatchingPatternFrame(*texture);
            frames.push_back(frame);
        });
    Host().SetFrameLimit(10);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(VelmoSelectedRenderingAPI(), 4);
    ASSERT_GE(frames.size(), 2u) << log.Text();
    std::set<int> patterns;
    for (const CameraFrame& f : frames)
    {
        EXPECT_EQ(f.format, MTLPixelFormatBGRA8Unorm);
        EXPECT_EQ(f.width, 352u) << "the preset nearest the script's request";
        EXPECT_EQ(f.height, 288u);
        EXPECT_GE(f.patternFrame, 0) << "the texture holds a camera frame as it came";
        patterns.insert(f.patternFrame);
    }
    EXPECT_GE(patterns.size(), 2u) << "later frames show later pictures";
    for (const CapturedConsoleText& entry : log.Entries())
        EXPECT_EQ(entry.text.find("Error at CVOpenGLESTextureCache"), std::string::npos) << entry.text;
}
} // namespace
