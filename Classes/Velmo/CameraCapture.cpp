/*
 * Captures camera frames for the engine through a session with one input and one output. The
 * engine holds a controller as an opaque pointer: init picks the device and builds the session,
 * start and pause switch it on and off, and stop tears it down and deletes the controller. Frames
 * arrive at the delegate method, which has CMVideoSampling turn them into a texture handle and
 * passes that on with the user data. The size and image left by the latest frame are what the
 * extents and read-back calls work from.
 */
#include "Classes/Velmo/CameraCapture.h"

#include "Classes/Velmo/CVTextureCache.h"
#include "Classes/VelmoAppController.h"
#include "Runtime/Platform/iOS/SystemInfo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// An assertion report of the shell: printed, and the program goes on.
void ReportAssertion(const char* message, int line)
{
    std::printf("Assertion failed: %s (Classes/Velmo/CameraCapture:%d)\n", message, line);
}

struct PresetRow
{
    int width;
    const char* preset;
};
const PresetRow kPresets[] = {{352, AVCaptureSessionPreset352x288},
                              {640, AVCaptureSessionPreset640x480},
                              {1280, AVCaptureSessionPreset1280x720},
                              {1920, AVCaptureSessionPreset1920x1080}};
} // namespace

CameraCaptureController::~CameraCaptureController()
{
    stop();
}

// Builds the whole chain but does not start it. On an early false the input or output may already
// exist; they stay in the fields, and the destructor's stop() frees them when the caller deletes
// the controller.
bool CameraCaptureController::initCapture(AVCaptureDevice* device, int width, int height, float fps)
{
    if (QueryCaptureAuthorization(1) == 2)
        return false;
    _captureDevice = device;
    _captureInput = AVCaptureDeviceInput::deviceInputWithDevice(device);
    _captureOutput = new AVCaptureVideoDataOutput();
    if (_captureOutput == nullptr || _captureInput == nullptr)
        return false;
    _captureOutput->alwaysDiscardsLateVideoFrames = true;
    // Frame durations may be changed only while the device is locked for configuration. If the
    // lock is refused, setup goes on with the device's current rate.
    if (device->lockForConfiguration())
    {
        const AVFrameRateRange* range = pickFrameRateRange(fps);
        if (range != nullptr)
        {
            if (device->respondsToActiveFrameDurations())
            {
                // Both limits come from the range itself, so fps chooses a range here and not an
                // exact rate. The output's own minimum duration, 1/30 s for 30 fps, is used only
                // when no range was found.
                device->setActiveVideoMinFrameDuration(range->minFrameDuration());
                device->setActiveVideoMaxFrameDuration(range->maxFrameDuration());
            }
        }
        else
            _captureOutput->minFrameDuration = CMTimeMake(1, int32_t(fps));
        device->unlockForConfiguration();
    }
    _captureOutput->setSampleBufferDelegate(this);
    _captureOutput->pixelFormatType = kCVPixelFormatType_32BGRA;
    _captureSession = new AVCaptureSession();
    _captureSession->addInput(_captureInput);
    _captureSession->addOutput(_captureOutput);
    // Picked after the input and output were added, so that canSetSessionPreset() answers for the
    // session as it will run.
    _captureSession->setSessionPreset(pickPresetFromWidth(width, height));
    CMVideoSampling_Initialize(&_cmVideoSampling);
    _samplingInitialized = true;
    // Zero until the first frame has been sampled, which is how the extents read before then.
    _width = _height = 0;
    return true;
}

std::string CameraCaptureController::pickPresetFromWidth(int width, int)
{
    // Far enough from real widths that the first usable preset wins against it. For width 800 the
    // distances are 448, 160, 480 and 1120, so 640x480 is picked if the session takes it. For 960
    // both 640 and 1280 are 320 away, and the strict comparison keeps 640.
    int bestWidth = -10000;
    int best = -1;
    for (int i = 0; i < 4; ++i)
    {
        const bool canTake =
            _captureSession != nullptr
                ? _captureSession->canSetSessionPreset(kPresets[i].preset)
                : (_captureDevice != nullptr && _captureDevice->supportsPreset(kPresets[i].preset));
        if (std::abs(width - kPresets[i].width) < std::abs(width - bestWidth) && canTake)
        {
            best = i;
            bestWidth = kPresets[i].width;
        }
    }
    if (best >= 0)
        return kPresets[best].preset;
    ReportAssertion("Cannot pick capture preset", 128);
    return AVCaptureSessionPresetHigh;
}

const AVFrameRateRange* CameraCaptureController::pickFrameRateRange(float fps)
{
    const AVCaptureDeviceFormat* format =
        _captureDevice != nullptr ? _captureDevice->activeFormat() : nullptr;
    if (format == nullptr)
        return nullptr;
    const AVFrameRateRange* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const AVFrameRateRange& range : format->videoSupportedFrameRateRanges)
    {
        // The rate the range could deliver that is closest to fps. For 30 fps a range of 1 to 15
        // gives 15, distance 15, and one of 60 to 60 gives 60, distance 30, so the first wins. A
        // range that contains fps has distance 0.
        double clamped = fps > range.maxFrameRate
                             ? range.maxFrameRate
                             : (fps < range.minFrameRate ? range.minFrameRate : double(fps));
        double distance = std::fabs(double(fps) - clamped);
        if (distance < bestDistance)
        {
            // Points into the format's own list, so the result is to be used while that format is
            // alive and not kept.
            best = &range;
            bestDistance = distance;
        }
    }
    if (best == nullptr)
        ReportAssertion("Cannot pick frame rate range", 154);
    return best;
}

// Sampling also writes the frame's size into _width and _height, so they are up to date before the
// engine hears of the frame.
void CameraCaptureController::captureOutputDidOutputSampleBuffer(AVCaptureOutput*,
                                                                 CMSampleBufferRef sampleBuffer,
                                                                 AVCaptureConnection*)
{
    uintptr_t handle = CMVideoSampling_SampleBuffer(&_cmVideoSampling, sampleBuffer, &_width, &_height);
    CameraFrameArrived(handle, _userData);
}

void CameraCaptureController::start()
{
    if (_captureSession != nullptr)
        _captureSession->startRunning();
}

// Keeps the session with its input and output, so start() can resume it without another
// initCapture().
void CameraCaptureController::pause()
{
    if (_captureSession != nullptr)
        _captureSession->stopRunning();
}

// Can be called repeatedly: the pointers are nulled and the sampling flag cleared, so a second
// call finds nothing to do. VelmoStopCameraCapture() relies on this, as deleting the controller
// calls stop() again. The device is just forgotten, not deleted.
void CameraCaptureController::stop()
{
    if (_captureSession != nullptr)
    {
        _captureSession->stopRunning();
        _captureSession->removeInput(_captureInput);
        _captureSession->removeOutput(_captureOutput);
    }
    delete _captureSession;
    delete _captureInput;
    delete _captureOutput;
    _captureSession = nullptr;
    _captureInput = nullptr;
    _captureOutput = nullptr;
    _captureDevice = nullptr;
    // Comes after the session is gone, since the session's frames are what use the sampling state.
    if (_samplingInitialized)
        CMVideoSampling_Uninitialize(&_cmVideoSampling);
    _samplingInitialized = false;
}

// ---------------------------------------------------------------- the engine's functions

void VelmoEnumVideoCaptureDevices(void* context,
                                  void (*callback)(void* context, const char* name, bool frontFacing))
{
    // The position in this list is the index VelmoInitCameraCapture() expects. The name pointer is
    // only sure to be valid during the callback.
    for (AVCaptureDevice* device : AVCaptureDevice::devicesWithMediaType(AVMediaTypeVideo))
        callback(context, device->localizedName().c_str(),
                 device->position() == AVCaptureDevicePositionFront);
}

void* VelmoInitCameraCapture(int32_t deviceIndex, int32_t width, int32_t height, int32_t fps, void* userData)
{
    std::vector<AVCaptureDevice*> devices = AVCaptureDevice::devicesWithMediaType(AVMediaTypeVideo);
    if (deviceIndex < 0 || size_t(deviceIndex) >= devices.size())
        return nullptr;
    CameraCaptureController* controller = new CameraCaptureController();
    if (!controller->initCapture(devices[size_t(deviceIndex)], width, height, float(fps)))
    {
        delete controller;
        return nullptr;
    }
    // Set before the controller is handed out, so it is in place by the time the caller can start
    // capture and frames arrive.
    controller->_userData = userData;
    return controller;
}

void VelmoStartCameraCapture(void* capture)
{
    static_cast<CameraCaptureController*>(capture)->start();
}

void VelmoPauseCameraCapture(void* capture)
{
    static_cast<CameraCaptureController*>(capture)->pause();
}

void VelmoStopCameraCapture(void* capture)
{
    CameraCaptureController* controller = static_cast<CameraCaptureController*>(capture);
    controller->stop();
    delete controller;
}

void VelmoCameraCaptureExtents(void* capture, uint32_t* width, uint32_t* height)
{
    CameraCaptureController* controller = static_cast<CameraCaptureController*>(capture);
    *width = uint32_t(controller->_width);
    *height = uint32_t(controller->_height);
}

void VelmoCameraCaptureReadToMemory(void* capture, void* destination, int32_t width, int32_t height)
{
    CameraCaptureController* controller = static_cast<CameraCaptureController*>(capture);
    // Only the exact size of the latest frame is accepted. The test for zero or less matters
    // before the first frame, when 0 x 0 would match the stored size.
    if (uint64_t(width) != controller->_width || uint64_t(height) != controller->_height || width <= 0 ||
        height <= 0)
    {
        ReportAssertion("w == controller->_width && h == controller->_height", 217);
        return;
    }
    CVImageBufferRef image = controller->_cmVideoSampling.cvImageBuffer;
    if (image == nullptr || destination == nullptr)
        return;
    CVPixelBufferLockBaseAddress(image, kCVPixelBufferLock_ReadOnly);
    const size_t stride = CVPixelBufferGetBytesPerRow(image);
    // The whole image is copied under the lock, so the buffer is held only for one memcpy and the
    // flip below works on private memory.
    std::vector<uint8_t> copy(stride * size_t(height));
    std::memcpy(copy.data(), CVPixelBufferGetBaseAddress(image), copy.size());
    CVPixelBufferUnlockBaseAddress(image, kCVPixelBufferLock_ReadOnly);
    uint8_t* out = static_cast<uint8_t*>(destination);
    // Tightly packed BGRA, 4 bytes a pixel, so the destination needs width * height * 4 bytes. The
    // source stride can be larger because of row padding, hence the separate step sizes.
    const size_t row = size_t(width) * 4;
    // Turns the image upside down while packing it: with height 3, output row 0 comes from source
    // row 2 and output row 2 from source row 0.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(out + size_t(y) * row, copy.data() + size_t(height - 1 - y) * stride, row);
}

int VelmoCameraCaptureVideoRotationDeg(void* capture)
{
    CameraCaptureController* controller = static_cast<CameraCaptureController*>(capture);
    // Facing matters for orientations 3 and 4 only, where a front camera gets the opposite angle
    // from a back one.
    const bool front = controller->_captureDevice != nullptr &&
                       controller->_captureDevice->position() == AVCaptureDevicePositionFront;
    switch (VelmoCurrentOrientation())
    {
    case 1:
        return 90;
    case 2:
        return 270;
    case 3:
        return front ? 180 : 0;
    case 4:
        return front ? 0 : 180;
    default:
        ReportAssertion("false && \"bad orientation returned from VelmoCurrentOrientation()\"", 255);
        return 0;
    }
}

bool VelmoCameraCaptureIsFlipped(void* capture)
{
    CameraCaptureController* controller = static_cast<CameraCaptureController*>(capture);
    return IsCVTextureFlipped(controller->_cmVideoSampling.cvTextureCacheTexture);
}
