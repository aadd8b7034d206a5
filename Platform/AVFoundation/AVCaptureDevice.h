#pragma once
// The capture devices' privacy answers: whether the user allowed this
// application to use the camera (video) or the microphone (audio). Every
// media type starts not determined, as on a device where the application has
// not asked yet; the user's choice in the system's privacy settings is made
// with setAuthorizationStatusForMediaType. The class can report
// authorization only on systems 7.0 and later (the running system version is
// UIDevice's). Main thread.
#include "Platform/CoreVideo/CoreVideo.h"

#include <string>
#include <vector>

// The platform's media-type constants.
extern const char* const AVMediaTypeVideo;
extern const char* const AVMediaTypeAudio;

enum AVAuthorizationStatus
{
    AVAuthorizationStatusNotDetermined = 0,
    AVAuthorizationStatusRestricted = 1,
    AVAuthorizationStatusDenied = 2,
    AVAuthorizationStatusAuthorized = 3,
};

enum AVCaptureDevicePosition
{
    AVCaptureDevicePositionUnspecified = 0,
    AVCaptureDevicePositionBack = 1,
    AVCaptureDevicePositionFront = 2,
};

// The session presets.
extern const char* const AVCaptureSessionPreset352x288;
extern const char* const AVCaptureSessionPreset640x480;
extern const char* const AVCaptureSessionPreset1280x720;
extern const char* const AVCaptureSessionPreset1920x1080;
extern const char* const AVCaptureSessionPresetHigh;

struct AVFrameRateRange
{
    double minFrameRate, maxFrameRate;
    CMTime minFrameDuration() const;
    CMTime maxFrameDuration() const;
};

// A device's active format: the frame-rate ranges it supports.
struct AVCaptureDeviceFormat
{
    std::vector<AVFrameRateRange> videoSupportedFrameRateRanges;
};

// A video capture device. There is no camera here: tests and the player add
// stand-in devices with a name, a position, the presets their sessions can
// take and an active format (or none).
class AVCaptureDevice
{
public:
    struct Description
    {
        std::string name;
        AVCaptureDevicePosition position = AVCaptureDevicePositionBack;
        std::vector<std::string> presets;
        bool hasActiveFormat = true;
        std::vector<AVFrameRateRange> frameRateRanges;
        bool canLock = true;
    };
    // Adds a stand-in device at the end of the video device list.
    static AVCaptureDevice* addStandInDevice(const Description& description);
    static void removeAllStandInDevices();
    // The video devices in the platform's order (no devices for other types).
    static std::vector<AVCaptureDevice*> devicesWithMediaType(const std::string& mediaType);

    const std::string& localizedName() const { return m_Description.name; }
    AVCaptureDevicePosition position() const { return m_Description.position; }
    bool supportsPreset(const std::string& preset) const;
    // Null when the device has no active format.
    const AVCaptureDeviceFormat* activeFormat() const
    {
        return m_Description.hasActiveFormat ? &m_Format : nullptr;
    }
    bool lockForConfiguration();
    void unlockForConfiguration() { m_Locked = false; }
    bool respondsToActiveFrameDurations() const { return true; }
    void setActiveVideoMinFrameDuration(CMTime duration) { m_MinFrameDuration = duration; }
    void setActiveVideoMaxFrameDuration(CMTime duration) { m_MaxFrameDuration = duration; }
    CMTime activeVideoMinFrameDuration() const { return m_MinFrameDuration; }
    CMTime activeVideoMaxFrameDuration() const { return m_MaxFrameDuration; }

    // Whether the class answers authorizationStatusForMediaType: (systems
    // 7.0 and later).
    static bool respondsToAuthorizationStatusForMediaType();
    static AVAuthorizationStatus authorizationStatusForMediaType(const std::string& mediaType);
    // The user's choice for a media type (what the privacy settings hold).
    static void setAuthorizationStatusForMediaType(const std::string& mediaType,
                                                   AVAuthorizationStatus status);
    // Forgets every choice: all media types not determined again.
    static void resetAuthorizationStatuses();

private:
    explicit AVCaptureDevice(const Description& description);
    Description m_Description;
    AVCaptureDeviceFormat m_Format;
    bool m_Locked = false;
    CMTime m_MinFrameDuration{0, 0, 0, 0}, m_MaxFrameDuration{0, 0, 0, 0};
};
