// The device facts the shell gives the engine, and what scripts read of them
// and of the machine through SystemInfo and Screen.
#include "Classes/Velmo/DeviceInfo.h"
#include "Classes/Velmo/DisplayManager.h"

#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/SystemInfo.h"
#include "Managed/VelmoEngine/WebCamDevice.h"
#include "Platform/UIKit/UIDevice.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Settings/PlayerSettings.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/SystemInfo.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/utsname.h>
#include <thread>

namespace
{
// "iPhone7,10" gives the same result as "iPhone7,1", so a longer number does not make the model
// unknown. An unlisted model of a known family keeps that family's unknown value and still gets a
// density, 326 for "iPhone8,1". Only a name outside the families yields -1. The number after the
// comma can decide: "iPad2,4" has 132 dpi, "iPad2,5" 163.
TEST(DeviceInfo, GenerationAndDensityFromTheModelIdentifier)
{
    struct Case
    {
        const char* model;
        int generation;
        float dpi;
    };
    const Case cases[] = {
        {"iPhone2,1", kiPhone3GS, 163},
        {"iPhone3,3", kiPhone4, 326},
        {"iPhone5,2", kiPhone5, 326},
        {"iPhone5,3", kiPhone5C, 326},
        {"iPhone7,2", kiPhone6, 326},
        {"iPhone7,1", kiPhone6Plus, 401},
        {"iPhone7,10", kiPhone6Plus, 401},
        {"iPhone8,1", kiPhoneUnknown, 326},
        {"iPhone1,1", kiPhoneUnknown, 326},
        {"iPod4,1", kiPodTouch4Gen, 326},
        {"iPod5,1", kiPodTouch5Gen, 326},
        {"iPod9,1", kiPodTouchUnknown, 326},
        {"iPad1,1", kiPad1Gen, 132},
        {"iPad2,4", kiPad2Gen, 132},
        {"iPad2,5", kiPadMini1Gen, 163},
        {"iPad3,4", kiPad4Gen, 264},
        {"iPad4,1", kiPad5Gen, 264},
        {"iPad4,4", kiPadMini2Gen, 326},
        {"iPad4,7", kiPadMini3Gen, 326},
        {"iPad5,1", kiPadUnknown, 264},
        {"iPad5,3", kiPadAir2, 264},
        {"iPad6,1", kiPadUnknown, 264},
        {"x86_64", kDeviceGenerationUnknown, -1},
        {"", kDeviceGenerationUnknown, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(DeviceGenerationFromModel(c.model), c.generation);
        EXPECT_EQ(DeviceDPIForGeneration(c.generation), c.dpi);
    }
    // Null is accepted and treated like an unrecognised name.
    EXPECT_EQ(DeviceGenerationFromModel(nullptr), kDeviceGenerationUnknown);
}

TEST(DeviceInfo, TargetRenderingSizeFromTheSettingAndTheGeneration)
{
    // Settings 3 and 4 scale by a factor that depends on the generation. For 3 it is 0.6 on
    // kiPhone4, 0.5 on kiPad1Gen and 0.75 on kiPhone6 and unknown devices; for 4 it is 0.8, 0.75
    // and, on kiPhone6Plus, 1. Fractions are cut off, not rounded: 750 * 0.75 = 562.5 gives 562,
    // and 1001 * 0.75 = 750.75 gives 750. Settings outside 3 to 7, such as 0, 8 and -1, keep the
    // display's size.
    struct Case
    {
        int setting;
        int generation;
        double displayWidth, displayHeight;
        int width, height;
    };
    const Case cases[] = {
        {3, kiPhone4, 640, 960, 384, 576},
        {3, kiPad1Gen, 768, 1024, 384, 512},
        {3, kiPhone6, 750, 1334, 562, 1000},
        {3, kDeviceGenerationUnknown, 1001, 333, 750, 249},
        {4, kiPhone4, 640, 960, 512, 768},
        {4, kiPad1Gen, 768, 1024, 576, 768},
        {4, kiPhone6Plus, 1242, 2208, 1242, 2208},
        // Fixed sizes whatever the display and its orientation.
        {5, kiPhone4, 960, 640, 320, 480},
        {6, kiPad1Gen, 1024, 768, 640, 960},
        {7, kiPhone6, 750, 1334, 768, 1024},
        {0, kiPhone4, 640, 960, 640, 960},
        {8, kiPhone4, 640, 960, 640, 960},
        {-1, kiPadAir2, 2048, 1536, 2048, 1536},
    };
    for (const Case& c : cases)
    {
        // No expected size is negative, so an output left unwritten shows up as a failure.
        int width = -1, height = -1;
        TargetRenderingSizeFor(c.setting, c.generation, c.displayWidth, c.displayHeight, &width, &height);
        EXPECT_EQ(width, c.width) << c.setting << " " << c.generation;
        EXPECT_EQ(height, c.height) << c.setting << " " << c.generation;
    }
}

TEST(DeviceInfo, TheMainDisplaysTargetSizeFollowsThePlayerSettings)
{
    StartAllEngineClasses();
    PlayerSettings* settings = Object::Produce<PlayerSettings>(kMemBaseObjectId);
    settings->Reset();
    // The size query takes no settings argument and finds them through this manager slot, so later
    // changes to targetResolution take effect on the next call.
    SetManagerInSlot(kPlayerSettingsSlot, settings);
    const CGSize display = DisplayManager::Instance()->mainDisplay()->screenSize();
    int width = 0, height = 0;
    settings->targetResolution = 5;
    AppShellGetTargetRenderingSize(&width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 480);
    settings->targetResolution = 0;
    AppShellGetTargetRenderingSize(&width, &height);
    EXPECT_EQ(width, int(display.width));
    EXPECT_EQ(height, int(display.height));
    // This machine is no known generation: 3 scales by three quarters.
    settings->targetResolution = 3;
    AppShellGetTargetRenderingSize(&width, &height);
    EXPECT_EQ(width, int(display.width * 0.75));
    EXPECT_EQ(height, int(display.height * 0.75));
    // The slot is emptied before the object is deleted, so that it never points at freed settings.
    // The engine is cleaned up last.
    SetManagerInSlot(kPlayerSettingsSlot, nullptr);
    Object::Delete(settings);
    DisplayManager::DestroyForTesting();
    CleanupEngine();
}

TEST(DeviceInfo, ThisMachineIsAnUnknownDeviceWithAStableVendorIdentifier)
{
    struct utsname names;
    ASSERT_EQ(uname(&names), 0);
    EXPECT_STREQ(AppShellGetDeviceModel(), names.machine);
    EXPECT_EQ(AppShellGetDeviceGeneration(), DeviceGenerationFromModel(names.machine));
    EXPECT_EQ(std::string(AppShellGetSystemName()) + " " + AppShellGetSystemVersion(),
              GetOperatingSystemString());
    // The identifier can be null on a machine that offers nothing to derive it from. The remaining
    // checks are then skipped rather than failed.
    const char* vendor = AppShellGetVendorIdentifier();
    if (vendor == nullptr)
        GTEST_SKIP() << "this machine has no machine identifier";
    // This is the layout of a random, version 4 UUID in upper case: the third group starts with 4
    // and the fourth with 8, 9, A or B.
    EXPECT_TRUE(std::regex_match(
        vendor, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << vendor;
    EXPECT_EQ(UIDevice::currentDevice()->identifierForVendor(), vendor) << "the same on every ask";
    std::string machineId;
    std::ifstream("/etc/machine-id") >> machineId;
    EXPECT_EQ(std::string(vendor).find(machineId.substr(0, 8)), std::string::npos)
        << "never the raw machine id";
}

using SystemInfoScriptTest = ScriptTestFixture;

TEST_F(SystemInfoScriptTest, ScriptsReadTheMachinesValues)
{
    using VelmoEngine::SystemInfo;
    struct utsname names;
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(ScriptingStringToUtf8(SystemInfo::get_processorType()), names.machine);
    EXPECT_EQ(ScriptingStringToUtf8(SystemInfo::get_deviceModel()), names.machine);
    EXPECT_EQ(ScriptingStringToUtf8(SystemInfo::get_operatingSystem()),
              "iOS " + UIDevice::currentDevice()->systemVersion());
    const char* vendor = AppShellGetVendorIdentifier();
    // Scripts get an empty string where the shell has a null identifier.
    EXPECT_EQ(ScriptingStringToUtf8(SystemInfo::get_deviceUniqueIdentifier()), vendor ? vendor : "");
    EXPECT_EQ(QueryProcessorCount(), (int)std::thread::hardware_concurrency());

    // The memory the kernel reports, in MiB.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    long kilobytes = 0;
    // Reads the first word of a line and drops the rest until the word is "MemTotal:". The next
    // value in the stream is then its number of kilobytes.
    while (meminfo >> key && key != "MemTotal:")
        meminfo.ignore(256, '\n');
    meminfo >> kilobytes;
    ASSERT_GT(kilobytes, 0);
    // MemTotal leaves out what the kernel reserved for itself: within 5 %.
    const int megabytes = SystemInfo::get_systemMemorySize();
    EXPECT_GE(megabytes, kilobytes / 1024);
    // For example, 16000000 kB is 15625 MiB, which allows a reported size from 15625 up to 16406.
    EXPECT_LE(megabytes, kilobytes / 1024 * 105 / 100);

    // Screen.dpi is the device table's density for this machine, 0 where
    // the table does not know it (-1 there).
    SetScreenManager(new ScreenManagerIPhone);
    EXPECT_EQ(VelmoEngine::Screen::get_dpi(),
              std::max(0.0f, DeviceDPIForGeneration(AppShellGetDeviceGeneration())));
    // The screen manager is global, so it is reset for the tests that follow.
    SetScreenManager(nullptr);
}

TEST_F(SystemInfoScriptTest, ResolutionAndWebCamDeviceAreTheScriptingValueTypes)
{
    const CoreManagedTypes* types = GetCoreManagedTypes();
    ASSERT_NE(types, nullptr);
    EXPECT_NE(types->resolution, nullptr);
    EXPECT_NE(types->webCamDevice, nullptr);

    // The setters are checked against the fields themselves, which native code can read without
    // going through the getters.
    VelmoEngine::Resolution resolution{};
    resolution.set_width(1024);
    resolution.set_height(768);
    resolution.set_refreshRate(60);
    EXPECT_EQ(resolution.m_Width, 1024);
    EXPECT_EQ(resolution.m_Height, 768);
    EXPECT_EQ(resolution.m_RefreshRate, 60);

    // Only the lowest bit counts. 2 would fail a test for any non-zero value and 3 a comparison
    // with 1, while -1 has every bit set and so reads as front facing.
    const struct
    {
        int32_t flags;
        bool frontFacing;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {-1, true}};
    for (const auto& c : cases)
    {
        VelmoEngine::WebCamDevice device{};
        device.m_Flags = c.flags;
        EXPECT_EQ(device.get_isFrontFacing(), c.frontFacing) << c.flags;
    }
}
} // namespace
