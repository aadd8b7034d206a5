#pragma once
// What the shell tells the engine about the device: vendor identifier,
// system name and version, hardware model identifier, the device generation
// derived from it, the screen density and the main display's target rendering
// size. Each answer is computed on the
// first call and kept (a generation or density that is not known is asked
// again each time). Texts belong to the shell; callers copy them.

// Device generations, numbered as the scripting API's iPhoneGeneration.
enum DeviceGeneration
{
    kDeviceGenerationUnknown = 0,
    kiPhone = 1,
    kiPhone3G = 2,
    kiPhone3GS = 3,
    kiPodTouch1Gen = 4,
    kiPodTouch2Gen = 5,
    kiPodTouch3Gen = 6,
    kiPad1Gen = 7,
    kiPhone4 = 8,
    kiPodTouch4Gen = 9,
    kiPad2Gen = 10,
    kiPhone4S = 11,
    kiPad3Gen = 12,
    kiPhone5 = 13,
    kiPodTouch5Gen = 14,
    kiPadMini1Gen = 15,
    kiPad4Gen = 16,
    kiPhone5C = 17,
    kiPhone5S = 18,
    kiPad5Gen = 19,
    kiPadMini2Gen = 20,
    kiPhone6 = 21,
    kiPhone6Plus = 22,
    kiPadMini3Gen = 23,
    kiPadAir2 = 24,
    kiPhoneUnknown = 10001,
    kiPadUnknown = 10002,
    kiPodTouchUnknown = 10003,
};

// The generation a hardware model identifier (such as "iPhone7,2") names.
int DeviceGenerationFromModel(const char* model);
// Dots per inch of a generation; -1 for one the table does not list.
float DeviceDPIForGeneration(int generation);

// The rendering size for the player setting targetResolution on a device of
// a generation whose main display is displayWidth x displayHeight pixels:
// 3 and 4 scale the display (by a factor that depends on the generation),
// 5 to 7 are fixed sizes, anything else is the display's own size.
void TargetRenderingSizeFor(int targetResolution, int generation, double displayWidth, double displayHeight,
                            int* width, int* height);
// The main display's target rendering size for this device and the player
// settings.
void AppShellGetTargetRenderingSize(int* width, int* height);
