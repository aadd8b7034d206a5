// Camera capture over stand-in devices: device names made unique, the preset
// and frame-rate range picked from a request (tables), the frame size before
// and after the first frame, a frame read back into memory bottom row first,
// the camera texture's padded sizes and UV scale with and without
// non-power-of-two textures, and its capture started and stopped by Play,
// Pause and Stop.
#include "Classes/UI/VelmoView.h"
#include "Classes/Velmo/CameraCapture.h"
#include "Classes/VelmoAppController.h"
#include "Platform/AVFoundation/AVCaptureSession.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioRegistration.h"
#include "Runtime/Audio/VideoTexture.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/RuntimeModules.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerServices.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
AVCaptureDevice::Description Camera(const char* name, std::vector<std::string> presets = {},
                                    std::vector<AVFrameRateRange> ranges = {{2, 30}},
                                    bool activeFormat = true)
{
    AVCaptureDevice::Description d;
    d.name = name;
    d.presets =
        presets.empty()
            ? std::vector<std::string>{AVCaptureSessionPreset352x288, AVCaptureSessionPreset640x480,
                                       AVCaptureSessionPreset1280x720, AVCaptureSessionPreset1920x1080}
            : presets;
    d.frameRateRanges = ranges;
    d.hasActiveFormat = activeFormat;
    return d;
}

class CameraCaptureTest : public testing::Test
{
protected:
    void TearDown() override { AVCaptureDevice::removeAllStandInDevices(); }
};
} // namespace

TEST_F(CameraCaptureTest, CamerasSharingANameAreNumberedUntilUnique)
{
    AVCaptureDevice::addStandInDevice(Camera("N"));
    AVCaptureDevice::addStandInDevice(Camera("N"));
    AVCaptureDevice::addStandInDevice(Camera("N"));
    AVCaptureDevice::Description front = Camera("Front");
    // Only this description sets a position. The other three leave it at its default, which has to
    // read as not front facing.
    front.position = AVCaptureDevicePositionFront;
    AVCaptureDevice::addStandInDevice(front);
    std::vector<WebCamTexture::CameraDevice> devices = WebCamTexture::GetDevices();
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices[0].name, "N");
    EXPECT_EQ(devices[1].name, "N 1");
    // The number is appended to the name already changed, not to the original. The third "N"
    // collides with "N", becomes "N 1", collides again and ends as "N 1 2" rather than "N 2".
    EXPECT_EQ(devices[2].name, "N 1 2");
    EXPECT_EQ(devices[3].name, "Front");
    EXPECT_FALSE(devices[0].frontFacing);
    EXPECT_TRUE(devices[3].frontFacing);
}

TEST_F(CameraCaptureTest, ThePresetIsTheNearestWidthTheSessionCanTake)
{
    // Distance is measured on the width alone. 496 lies 144 from both 352 and 640, and the tie
    // goes to the smaller preset; 1000 is 280 from 1280 but 360 from 640. A preset the camera does
    // not list is passed over, so 5000 falls back from 1920 to 1280, and a camera that matches no
    // table entry gets the High preset.
    struct Case
    {
        int width;
        std::vector<std::string> presets;
        std::string expected;
    } cases[] = {
        {496, {}, AVCaptureSessionPreset352x288},
        {1000, {}, AVCaptureSessionPreset1280x720},
        {5000, {}, AVCaptureSessionPreset1920x1080},
        {5000,
         {AVCaptureSessionPreset352x288, AVCaptureSessionPreset1280x720},
         AVCaptureSessionPreset1280x720},
        {0, {AVCaptureSessionPreset640x480}, AVCaptureSessionPreset640x480},
        {640, {"none of the table"}, AVCaptureSessionPresetHigh},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " -> " << c.expected);
        // Each case starts from an empty device list, so its camera keeps the plain name and is
        // the only one present.
        AVCaptureDevice::removeAllStandInDevices();
        AVCaptureDevice* device = AVCaptureDevice::addStandInDevice(Camera("Cam", c.presets));
        CameraCaptureController controller;
        ASSERT_TRUE(controller.initCapture(device, c.width, 0, 30));
        EXPECT_EQ(controller.captureSession()->sessionPreset(), c.expected);
    }
}

TEST_F(CameraCaptureTest, TheFrameRateRangeIsTheNearestToTheRequest)
{
    // 24 fits both ranges, and the one ending at 30 is nearer than the one ending at 60. 120 lies
    // above both, so the top of 60 wins. 1 lies below both, so the lower bounds decide: 2 is
    // nearer than 5. Without ranges, or without an active format to hold them, the answer is null.
    struct Case
    {
        float fps;
        std::vector<AVFrameRateRange> ranges;
        bool activeFormat;
        int expected; // index of the range, -1 none
    } cases[] = {
        {24, {{2, 30}, {2, 60}}, true, 0}, {120, {{2, 30}, {2, 60}}, true, 1},
        {1, {{5, 30}, {2, 60}}, true, 1},  {30, {}, true, -1},
        {30, {{2, 30}}, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fps);
        AVCaptureDevice::removeAllStandInDevices();
        AVCaptureDevice* device =
            AVCaptureDevice::addStandInDevice(Camera("Cam", {}, c.ranges, c.activeFormat));
        CameraCaptureController controller;
        // The device is set directly so that the choice of range runs alone, without initCapture
        // opening a session.
        controller._captureDevice = device;
        // The result points into the active format's own range list. The check below compares
        // addresses, so returning a copy with equal rates would fail.
        const AVFrameRateRange* range = controller.pickFrameRateRange(c.fps);
        if (c.expected < 0)
            EXPECT_EQ(range, nullptr);
        else
            EXPECT_EQ(range, &device->activeFormat()->videoSupportedFrameRateRanges[size_t(c.expected)]);
    }
    // The range's durations reach the device; without one, the output's
    // minimum frame duration comes from the request.
    AVCaptureDevice::removeAllStandInDevices();
    AVCaptureDevice* device = AVCaptureDevice::addStandInDevice(Camera("Cam", {}, {{2, 60}}));
    CameraCaptureController controller;
    ASSERT_TRUE(controller.initCapture(device, 640, 480, 24));
    // Rates and durations are reciprocal: the range's top rate of 60 gives the shortest frame,
    // 1/60 s, and its bottom rate of 2 the longest, 1/2 s. The 24 fps asked for only chooses the
    // range and does not appear in the device's durations.
    EXPECT_EQ(CMTimeCompare(device->activeVideoMinFrameDuration(), CMTimeMake(1, 60)), 0);
    EXPECT_EQ(CMTimeCompare(device->activeVideoMaxFrameDuration(), CMTimeMake(1, 2)), 0);
    // With neither a range nor an active format, initCapture still succeeds, and the limit goes to
    // the output instead of the device.
    AVCaptureDevice* bare = AVCaptureDevice::addStandInDevice(Camera("Bare", {}, {}, false));
    CameraCaptureController other;
    ASSERT_TRUE(other.initCapture(bare, 640, 480, 24));
    EXPECT_EQ(CMTimeCompare(other.captureOutput()->minFrameDuration, CMTimeMake(1, 24)), 0);
}

TEST_F(CameraCaptureTest, AFrameReadIntoMemoryComesBottomRowFirst)
{
    AVCaptureDevice::addStandInDevice(Camera("Cam"));
    void* capture = VelmoInitCameraCapture(0, 640, 480, 30, nullptr);
    ASSERT_NE(capture, nullptr);
    // Starting at 1 shows that the zeros are really written. Until a frame arrives the capture
    // reports 0 x 0, even though 640 x 480 was requested.
    uint32_t width = 1, height = 1;
    VelmoCameraCaptureExtents(capture, &width, &height);
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(height, 0u);
    VelmoStartCameraCapture(capture);
    static_cast<CameraCaptureController*>(capture)->captureSession()->deliverFrame();
    VelmoCameraCaptureExtents(capture, &width, &height);
    ASSERT_EQ(width, 640u);
    ASSERT_EQ(height, 480u);
    // Four bytes per pixel, prefilled with 7, a value found in neither of the colours compared
    // below, so an unwritten pixel cannot pass for a copied one.
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 7);
    VelmoCameraCaptureReadToMemory(capture, pixels.data(), 640, 480);
    // The pattern's bottom left is blue, its top right green (BGRA).
    const uint8_t blue[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255};
    EXPECT_EQ(std::memcmp(&pixels[0], blue, 4), 0);
    // With the bottom row first, the last pixel in memory is the top right one: row 479, column
    // 639, at byte (479 * 640 + 639) * 4 = 1228796 of 1228800.
    EXPECT_EQ(std::memcmp(&pixels[(size_t(479) * 640 + 639) * 4], green, 4), 0);
    // A wrong size copies nothing.
    std::vector<uint8_t> small(16, 7);
    VelmoCameraCaptureReadToMemory(capture, small.data(), 2, 2);
    EXPECT_EQ(small, std::vector<uint8_t>(16, 7));
    VelmoStopCameraCapture(capture);
    // Index 5 is past the single registered camera, and the call returns null instead of a handle.
    EXPECT_EQ(VelmoInitCameraCapture(5, 640, 480, 30, nullptr), nullptr);
}

namespace
{
// Owns a real view and exposes it through the base class's pointer. The destructor clears that
// pointer first, because the view member is destroyed before the base class's destructor runs and
// would otherwise leave it dangling there.
class RotatingAppController : public VelmoAppController
{
public:
    RotatingAppController() { _velmoView = &view; }
    ~RotatingAppController() override { _velmoView = nullptr; }
    VelmoView view{CGRectMake(0, 0, 320, 480), 1};
};
} // namespace

// The picture's clockwise rotation follows the content orientation, the
// front camera's landscape ones turned the other way.
TEST_F(CameraCaptureTest, TheVideoRotationFollowsTheOrientationAndTheCamerasSide)
{
    AVCaptureDevice::Description back = Camera("Back"), front = Camera("Front");
    front.position = AVCaptureDevicePositionFront;
    AVCaptureDevice::addStandInDevice(back);
    AVCaptureDevice::addStandInDevice(front);
    void* captures[2] = {VelmoInitCameraCapture(0, 640, 480, 30, nullptr),
                         VelmoInitCameraCapture(1, 640, 480, 30, nullptr)};
    // Both handles are checked before the delegate is set, so a failed assertion cannot return
    // with the shared application pointing at a local controller.
    ASSERT_NE(captures[0], nullptr);
    ASSERT_NE(captures[1], nullptr);
    RotatingAppController app;
    UIApplication::sharedApplication()->setDelegate(&app);
    // Orientations 1 and 2 give both cameras the same angle. In 3 and 4 the two differ by 180
    // degrees: 3 is 0 for the back camera and 180 for the front one, and 4 is the reverse.
    const struct
    {
        int orientation;
        int back, front;
    } cases[] = {{1, 90, 90}, {2, 270, 270}, {3, 0, 180}, {4, 180, 0}};
    for (const auto& c : cases)
    {
        app.view.willRotateTo(c.orientation);
        EXPECT_EQ(VelmoCameraCaptureVideoRotationDeg(captures[0]), c.back) << c.orientation;
        EXPECT_EQ(VelmoCameraCaptureVideoRotationDeg(captures[1]), c.front) << c.orientation;
    }
    // The application object outlives this test while app is a local, so the delegate has to be
    // cleared before the scope ends.
    UIApplication::sharedApplication()->setDelegate(nullptr);
    VelmoStopCameraCapture(captures[0]);
    VelmoStopCameraCapture(captures[1]);
}

namespace
{
void PreRegisterVideo()
{
    PreRegisterEngineClass_NamedObject();
    PreRegisterEngineClass_WebCamTexture();
}

class VideoTextureTest : public CameraCaptureTest
{
protected:
    void SetUp() override
    {
        StartEngineClasses(&PreRegisterVideo);
        m_SavedNPOT = gGraphicsCaps.npotTextures;
    }
    void TearDown() override
    {
        gGraphicsCaps.npotTextures = m_SavedNPOT;
        UnloadAllObjects();
        Object::CleanupAllClasses();
        CameraCaptureTest::TearDown();
    }
    int m_SavedNPOT = 0;
};
} // namespace

TEST_F(VideoTextureTest, PaddedSizesAndUVScaleFollowTheDevicesNonPowerOfTwoSupport)
{
    // With npot 0 each side is padded to the next power of two, and a padded side carries one
    // extra texel of data: 100 becomes 128 with 101 used. A side that is already a power of two,
    // such as 64, gets neither. The UV scale divides the video size, not the data size, by the
    // padded one: 100 / 128 = 0.78125 and 3 / 4 = 0.75. Values 1 and 2 both switch the padding
    // off.
    struct Case
    {
        int npot;
        int width, height;
        int paddedWidth, paddedHeight, dataWidth, dataHeight;
        float uvX, uvY;
    } cases[] = {
        {0, 100, 50, 128, 64, 101, 51, 0.78125f, 0.78125f},
        {1, 100, 50, 100, 50, 100, 50, 1, 1},
        {2, 100, 50, 100, 50, 100, 50, 1, 1},
        {0, 64, 32, 64, 32, 64, 32, 1, 1},
        {0, 5, 3, 8, 4, 6, 4, 0.625f, 0.75f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "npot " << c.npot << ", " << c.width << " x " << c.height);
        gGraphicsCaps.npotTextures = c.npot;
        WebCamTexture* texture = Object::Produce<WebCamTexture>(kMemTexture);
        texture->InitVideoMemory(c.width, c.height);
        EXPECT_EQ(texture->GetPaddedWidth(), c.paddedWidth);
        EXPECT_EQ(texture->GetPaddedHeight(), c.paddedHeight);
        EXPECT_EQ(texture->GetDataWidth(), c.dataWidth);
        EXPECT_EQ(texture->GetDataHeight(), c.dataHeight);
        float x = 0, y = 0;
        texture->GetUVScale(x, y);
        // Exact comparison is sound here: dividing these small integers by a power of two leaves
        // no rounding error in a float.
        EXPECT_EQ(x, c.uvX);
        EXPECT_EQ(y, c.uvY);
        ASSERT_NE(texture->GetImageBuffer(), nullptr);
        EXPECT_EQ(texture->GetImageBuffer()[0], 255u);
        // Memory is counted on the padded size at four bytes per texel, so 100 x 50 with npot 0
        // costs 128 * 64 * 4 = 32768 bytes.
        EXPECT_EQ(texture->GetRuntimeMemorySize(), c.paddedWidth * c.paddedHeight * 4);
        Object::Delete(texture);
    }
}

TEST_F(VideoTextureTest, PlayPauseAndStopDriveTheCameraAndItsErrors)
{
    WebCamTexture* texture = Object::Produce<WebCamTexture>(kMemTexture);
    // Creating the texture is enough to enter it in the shared list, before any Play. The player's
    // pause and stop steps further down depend on this.
    EXPECT_EQ(BaseVideoTexture::GetVideoTextures().back(), texture);
    {
        // Each capture lives in its own block, so a message is matched only against the calls made
        // inside that block.
        LogCapture log;
        texture->Play();
        EXPECT_TRUE(log.Contains("No available webcams are found."));
        EXPECT_FALSE(texture->IsCreated());
    }
    AVCaptureDevice::addStandInDevice(Camera("Cam"));
    {
        LogCapture log;
        // A camera exists by now, but the texture asks for it by a name that none has. This is
        // reported differently from having no camera at all.
        texture->SetDevice("Other");
        texture->Stop();
        texture->Play();
        EXPECT_TRUE(log.Contains("Cannot find webcam device Other."));
    }
    texture->Stop();
    texture->SetDevice("Cam");
    texture->Play();
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_TRUE(texture->IsPlaying());
    {
        LogCapture log;
        EXPECT_FALSE(texture->SetReadable(true));
        EXPECT_TRUE(log.Contains("Can't change readable state while already playing."));
    }
    // Pause ends playback but keeps the texture created, whereas Stop also gives up the created
    // state. The checks on IsPlaying and IsCreated below tell the two apart.
    texture->Pause();
    EXPECT_FALSE(texture->IsPlaying());
    EXPECT_TRUE(texture->IsCreated());
    // The player's steps reach every video texture through the audio module:
    // a level replacing the loaded ones pauses them, quitting stops them.
    // (A player run earlier in the same process may have left the services
    // without the module's steps.)
    if (GetIAudio() == nullptr || GetPlayerServices().pauseVideoTextures == nullptr)
        RegisterAudio(GetPlayerServices());
    texture->Play();
    GetPlayerServices().pauseVideoTextures();
    EXPECT_FALSE(texture->IsPlaying());
    texture->Play();
    GetPlayerServices().stopVideoTextures();
    EXPECT_FALSE(texture->IsCreated());
    // A stop that came from the player leaves the texture usable: it can be played and stopped
    // again directly.
    texture->Play();
    texture->Stop();
    EXPECT_FALSE(texture->IsCreated());
    Object::Delete(texture);
    // Deletion takes the texture off the shared list. An empty list also shows that no earlier
    // test left one behind.
    EXPECT_TRUE(BaseVideoTexture::GetVideoTextures().empty());
}
