#pragma once
// The capture devices' privacy answers: whether the user allowed this
// application to use the camera (video) or the microphone (audio). Every
// media type starts not determined, as on a device where the application has
// not asked yet; the user's choice in the system's privacy settings is made
// with setAuthorizationStatusForMediaType. The class can report
// authorization only on systems 7.0 and later (the running system version is
// UIDevice's). Main thread.
#include <string>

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

class AVCaptureDevice
{
public:
    // Whether the class answers authorizationStatusForMediaType: (systems
    // 7.0 and later).
    static bool respondsToAuthorizationStatusForMediaType();
    static AVAuthorizationStatus authorizationStatusForMediaType(const std::string& mediaType);
    // The user's choice for a media type (what the privacy settings hold).
    static void setAuthorizationStatusForMediaType(const std::string& mediaType,
                                                   AVAuthorizationStatus status);
    // Forgets every choice: all media types not determined again.
    static void resetAuthorizationStatuses();
};
