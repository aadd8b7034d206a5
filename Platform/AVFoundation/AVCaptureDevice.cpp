#include "Platform/AVFoundation/AVCaptureDevice.h"

#include "Platform/UIKit/UIDevice.h"

#include <map>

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
