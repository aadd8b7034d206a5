/*
 * Keeps two process-wide tables, the privacy answers by media type and the list of capture
 * devices, in function-local statics built on first use. addStandInDevice puts a device in the
 * list, which owns it from then on, and devicesWithMediaType hands out raw pointers into that
 * list. The per-device queries answer from the Description copied at construction, and the
 * frame-rate ranges turn rates into durations through DurationOf.
 */
#include "Platform/AVFoundation/AVCaptureDevice.h"

#include "Platform/UIKit/UIDevice.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

const char* const AVMediaTypeVideo = "vide";
const char* const AVMediaTypeAudio = "soun";

namespace
{
std::map<std::string, AVAuthorizationStatus>& Statuses()
{
    static std::map<std::string, AVAuthorizationStatus> statuses;
    return statuses;
}
} // namespace

bool AVCaptureDevice::respondsToAuthorizationStatusForMediaType()
{
    return NSStringCompareNumeric(UIDevice::currentDevice()->systemVersion(), "7.0") >= 0;
}

AVAuthorizationStatus AVCaptureDevice::authorizationStatusForMediaType(const std::string& mediaType)
{
    const auto found = Statuses().find(mediaType);
    // Looking up with find keeps a mere query from adding an entry, which operator[] would do.
    return found != Statuses().end() ? found->second : AVAuthorizationStatusNotDetermined;
}

void AVCaptureDevice::setAuthorizationStatusForMediaType(const std::string& mediaType,
                                                         AVAuthorizationStatus status)
{
    Statuses()[mediaType] = status;
}

void AVCaptureDevice::resetAuthorizationStatuses()
{
    Statuses().clear();
}

const char* const AVCaptureSessionPreset352x288 = "AVCaptureSessionPreset352x288";
const char* const AVCaptureSessionPreset640x480 = "AVCaptureSessionPreset640x480";
const char* const AVCaptureSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";
const char* const AVCaptureSessionPreset1920x1080 = "AVCaptureSessionPreset1920x1080";
const char* const AVCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";

namespace
{
// Holding each device by unique_ptr keeps its address fixed while the vector grows, so pointers
// given out earlier survive later additions.
std::vector<std::unique_ptr<AVCaptureDevice>>& Devices()
{
    static std::vector<std::unique_ptr<AVCaptureDevice>> devices;
    return devices;
}

// A frame rate as a duration in a timescale fine enough for fractions.
CMTime DurationOf(double framesPerSecond)
{
    // The negated test also catches NaN, which like zero and negative rates gives the all-zero
    // time instead of reaching the division.
    if (!(framesPerSecond > 0))
        return CMTime{0, 0, 0, 0};
    // 12.5 frames per second gives 600 / 12.5 = 48, so a duration of 48/600 s.
    return CMTimeMake(int64_t(std::llround(600.0 / framesPerSecond)), 600);
}
} // namespace

CMTime AVFrameRateRange::minFrameDuration() const
{
    // Duration is the reciprocal of rate, so the highest rate gives the shortest duration: 60
    // gives 10/600 s.
    return DurationOf(maxFrameRate);
}

CMTime AVFrameRateRange::maxFrameDuration() const
{
    return DurationOf(minFrameRate);
}

AVCaptureDevice::AVCaptureDevice(const Description& description) : m_Description(description)
{
    m_Format.videoSupportedFrameRateRanges = description.frameRateRanges;
}

AVCaptureDevice* AVCaptureDevice::addStandInDevice(const Description& description)
{
    Devices().push_back(std::unique_ptr<AVCaptureDevice>(new AVCaptureDevice(description)));
    return Devices().back().get();
}

void AVCaptureDevice::removeAllStandInDevices()
{
    // Destroys the devices, so pointers obtained earlier dangle, including one held by an
    // AVCaptureDeviceInput.
    Devices().clear();
}

std::vector<AVCaptureDevice*> AVCaptureDevice::devicesWithMediaType(const std::string& mediaType)
{
    std::vector<AVCaptureDevice*> out;
    if (mediaType != AVMediaTypeVideo)
        return out;
    for (const auto& device : Devices())
        out.push_back(device.get());
    return out;
}

bool AVCaptureDevice::supportsPreset(const std::string& preset) const
{
    const auto& presets = m_Description.presets;
    return preset == AVCaptureSessionPresetHigh ||
           std::find(presets.begin(), presets.end(), preset) != presets.end();
}

bool AVCaptureDevice::lockForConfiguration()
{
    // The lock does not nest: a second call fails until unlockForConfiguration has run.
    if (!m_Description.canLock || m_Locked)
        return false;
    m_Locked = true;
    return true;
}
