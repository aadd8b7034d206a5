/*
 * Answers the engine's questions about the device from UIDevice, uname() and fixed tables. The
 * hardware model string leads to a generation, and the generation in turn to the screen density
 * and the scale factor for the rendering size. The table functions depend on their arguments
 * alone, while the AppShell functions around them keep their answers in the globals below.
 */
#include "Classes/Velmo/DeviceInfo.h"

#include "Classes/Velmo/DisplayManager.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIScreen.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/utsname.h>

namespace
{
// The cached strings are allocated once and not replaced afterwards, so the c_str() pointers
// handed out stay valid.
std::string* g_VendorIdentifier = nullptr;
std::string* g_SystemName = nullptr;
std::string* g_SystemVersion = nullptr;
std::string* g_DeviceModel = nullptr;
// Zero means both not asked yet and kDeviceGenerationUnknown, so an unknown result does not count
// as cached.
int g_Generation = 0;
// Negative means not known yet, which is also what DeviceDPIForGeneration() returns for a
// generation it does not list.
float g_DPI = -1.0f;

bool Exact(const char* model, const char* text)
{
    return std::strcmp(model, text) == 0;
}

// Starts with the first `count` characters of `prefix`; `n` is the number
// right after them.
bool Starts(const char* model, const char* prefix, size_t count, int& n)
{
    if (std::strncmp(model, prefix, count) != 0)
        return false;
    // atoi() stops at the first character that is not a digit and gives 0 when there is none, so
    // "iPad2,5" with count 6 yields 5.
    n = std::strlen(model) >= count ? std::atoi(model + count) : 0;
    return true;
}
} // namespace

// The tests run from exact models to whole families, and the order matters: the bare "iPhone",
// "iPad" and "iPod" prefixes would swallow the specific models if they came earlier. A newer model
// such as "iPhone8,1" falls through to kiPhoneUnknown, and a name of no known family gives
// kDeviceGenerationUnknown. So does null.
int DeviceGenerationFromModel(const char* model)
{
    if (model == nullptr)
        return kDeviceGenerationUnknown;
    int n = 0;
    if (Exact(model, "iPhone2,1"))
        return kiPhone3GS;
    if (Starts(model, "iPhone3,", 8, n))
        return kiPhone4;
    if (Starts(model, "iPhone4,", 8, n))
        return kiPhone4S;
    if (Starts(model, "iPhone5,", 8, n))
        return n < 3 ? kiPhone5 : kiPhone5C;
    if (Starts(model, "iPhone6,", 8, n))
        return kiPhone5S;
    if (Starts(model, "iPhone7,2", 9, n))
        return kiPhone6;
    if (Starts(model, "iPhone7,1", 9, n))
        return kiPhone6Plus;
    if (Exact(model, "iPod1,1"))
        return kiPodTouch1Gen;
    if (Exact(model, "iPod2,1"))
        return kiPodTouch2Gen;
    if (Exact(model, "iPod3,1"))
        return kiPodTouch3Gen;
    if (Exact(model, "iPod4,1"))
        return kiPodTouch4Gen;
    if (Starts(model, "iPod5,", 6, n))
        return kiPodTouch5Gen;
    if (Exact(model, "iPad1,1"))
        return kiPad1Gen;
    if (Starts(model, "iPad2,", 6, n))
        return n < 5 ? kiPad2Gen : kiPadMini1Gen;
    if (Starts(model, "iPad3,", 6, n))
        return n < 4 ? kiPad3Gen : kiPad4Gen;
    // The number after the comma splits one family into three: "iPad4,3" is kiPad5Gen, "iPad4,4"
    // is kiPadMini2Gen and "iPad4,7" is kiPadMini3Gen.
    if (Starts(model, "iPad4,", 6, n))
        return n < 4 ? kiPad5Gen : n < 7 ? kiPadMini2Gen : kiPadMini3Gen;
    // "iPad5,1" and "iPad5,2" fail the second test and end up as kiPadUnknown further down.
    if (Starts(model, "iPad5,", 6, n) && n >= 3)
        return kiPadAir2;
    if (Starts(model, "iPhone", 6, n))
        return kiPhoneUnknown;
    if (Starts(model, "iPad", 4, n))
        return kiPadUnknown;
    if (Starts(model, "iPod", 4, n))
        return kiPodTouchUnknown;
    return kDeviceGenerationUnknown;
}

float DeviceDPIForGeneration(int generation)
{
    switch (generation)
    {
    case kiPhone:
    case kiPhone3G:
    case kiPhone3GS:
    case kiPodTouch1Gen:
    case kiPodTouch2Gen:
    case kiPodTouch3Gen:
    case kiPadMini1Gen:
        return 163.0f;
    case kiPad1Gen:
    case kiPad2Gen:
        return 132.0f;
    case kiPhone4:
    case kiPodTouch4Gen:
    case kiPhone4S:
    case kiPhone5:
    case kiPodTouch5Gen:
    case kiPhone5C:
    case kiPhone5S:
    case kiPadMini2Gen:
    case kiPhone6:
    case kiPadMini3Gen:
    // A device known only by its family gets a density of that family: 326 for iPhone and iPod,
    // 264 for iPad.
    case kiPhoneUnknown:
    case kiPodTouchUnknown:
        return 326.0f;
    case kiPad3Gen:
    case kiPad4Gen:
    case kiPad5Gen:
    case kiPadAir2:
    case kiPadUnknown:
        return 264.0f;
    case kiPhone6Plus:
        return 401.0f;
    default:
        return -1.0f;
    }
}

const char* AppShellGetVendorIdentifier()
{
    if (g_VendorIdentifier == nullptr)
    {
        std::string identifier = UIDevice::currentDevice()->identifierForVendor();
        if (identifier.empty())
            return nullptr; // asked again on the next call
        g_VendorIdentifier = new std::string(std::move(identifier));
    }
    return g_VendorIdentifier->c_str();
}

const char* AppShellGetSystemName()
{
    if (g_SystemName == nullptr)
        g_SystemName = new std::string(UIDevice::currentDevice()->systemName());
    return g_SystemName->c_str();
}

const char* AppShellGetSystemVersion()
{
    if (g_SystemVersion == nullptr)
        g_SystemVersion = new std::string(UIDevice::currentDevice()->systemVersion());
    return g_SystemVersion->c_str();
}

const char* AppShellGetDeviceModel()
{
    if (g_DeviceModel == nullptr)
    {
        struct utsname names;
        g_DeviceModel = new std::string(uname(&names) == 0 ? names.machine : "");
    }
    return g_DeviceModel->c_str();
}

int AppShellGetDeviceGeneration()
{
    if (g_Generation == 0)
        g_Generation = DeviceGenerationFromModel(AppShellGetDeviceModel());
    return g_Generation;
}

float AppShellGetDeviceDPI()
{
    if (g_DPI < 0.0f)
        g_DPI = DeviceDPIForGeneration(AppShellGetDeviceGeneration());
    return g_DPI;
}

void TargetRenderingSizeFor(int targetResolution, int generation, double displayWidth, double displayHeight,
                            int* width, int* height)
{
    float factor = 1.0f;
    switch (targetResolution)
    {
    case 3:
        // A 640x960 iPhone 4 renders at 384x576 and a 768x1024 first iPad at 384x512. The casts at
        // the end cut off fractions, so 750x1334 at 0.75 becomes 562x1000.
        factor = generation == kiPhone4 ? 0.6f : generation == kiPad1Gen ? 0.5f : 0.75f;
        break;
    case 4:
        factor = generation == kiPhone4 ? 0.8f : generation == kiPad1Gen ? 0.75f : 1.0f;
        break;
    case 5:
        *width = 320, *height = 480;
        return;
    case 6:
        *width = 640, *height = 960;
        return;
    case 7:
        *width = 768, *height = 1024;
        return;
    default:
        break;
    }
    *width = static_cast<int>(displayWidth * static_cast<double>(factor));
    *height = static_cast<int>(displayHeight * static_cast<double>(factor));
}

void AppShellGetTargetRenderingSize(int* width, int* height)
{
    // Without a main display connection the main screen's current mode stands in. Instance()
    // creates the manager if there is none yet.
    const DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    const CGSize size = main != nullptr ? main->screenSize() : UIScreen::mainScreen()->currentMode().size;
    TargetRenderingSizeFor(EngineGetTargetResolution(), AppShellGetDeviceGeneration(), size.width,
                           size.height, width, height);
}
