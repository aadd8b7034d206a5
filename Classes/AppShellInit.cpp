#include "Classes/AppShellInit.h"

#include "Classes/ShellFlags.h"
#include "Classes/Velmo/GameControllers.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSException.h"
#include "Platform/Foundation/NSLog.h"
#include "Platform/Metal/Metal.h"
#include "Platform/UIKit/UIDevice.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Platform/iOS/TouchInput.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

bool gyroscopeEnabled = true;

namespace
{
NSUncaughtExceptionHandler* previousExceptionHandler = nullptr;

// What a run on the Metal stand-in committed. Commits come from the main
// thread or, with -render-thread, from the render thread.
struct MetalStandInRun
{
    std::atomic<long> frames{0};
    std::atomic<long> draws{0};
    std::atomic<int> renderer{0};
};
MetalStandInRun g_MetalStandInRun;
bool g_MetalStandInUsed = false;

std::string JoinText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}
} // namespace

void InstallUncaughtExceptionLogger()
{
    previousExceptionHandler = NSGetUncaughtExceptionHandler();
    NSSetUncaughtExceptionHandler(UncaughtExceptionLogger);
}

void UncaughtExceptionLogger(const NSException& exception)
{
    NSLog("Uncaught exception: %s: %s\n%s", exception.name().c_str(), exception.reason().c_str(),
          JoinText(exception.callStackSymbols()).c_str());
    if (previousExceptionHandler)
        previousExceptionHandler(exception);
}

int AppShellLogToSystemLog(int, const char* format, va_list args)
{
    // When the platform log is the console stream itself (a terminal, or one
    // pipe for both), the copy would show every line twice: the console's
    // own text stands for it.
    if (!NSLogWritesToStandardOutput())
        NSLogv(format, args);
    return 1;
}

const char* const* AppShellGetSystemFontFolders()
{
    static const char* const folders[] = {"/System/Library/Fonts/Cache", "/System/Library/Fonts/AppFonts",
                                          "/System/Library/Fonts/Core", "/System/Library/Fonts/Extra",
                                          nullptr};
    return folders;
}

void AppShellUseMetalStandIn()
{
    MetalStandIn::Install();
    g_MetalStandInUsed = true;
    MetalStandIn::SetCommitObserver(
        [](MTLCommandBuffer& buffer)
        {
            g_MetalStandInRun.frames += buffer.presentedCount();
            g_MetalStandInRun.draws +=
                buffer.countOf("drawPrimitives") + buffer.countOf("drawIndexedPrimitives");
            if (const GfxDeviceMetal* device = GetMetalDevice())
                g_MetalStandInRun.renderer = device->GetRenderer();
            // Left pending, every buffer would keep its commands and the
            // objects they name for the whole run, and the device would
            // never reuse a frame ring: complete it at once, as a device
            // with nothing to draw would.
            MetalStandIn::CompletePendingCommandBuffers();
            MetalStandIn::ForgetCommittedCommandBuffers();
        });
    std::printf("Rendering through the Metal stand-in: draws are recorded, not drawn; a frame shows only "
                "the clear colours of its passes\n");
    std::fflush(stdout);
}

void AppShellEndMetalStandIn()
{
    if (!g_MetalStandInUsed)
        return;
    g_MetalStandInUsed = false;
    const long pipelines = MetalStandIn::Device() ? MetalStandIn::Device()->counts().pipelines : 0;
    std::printf("Metal stand-in: renderer %d, %ld frames presented, %ld draws and %ld pipelines recorded\n",
                g_MetalStandInRun.renderer.load(), g_MetalStandInRun.frames.load(),
                g_MetalStandInRun.draws.load(), pipelines);
    std::fflush(stdout);
    MetalStandIn::Uninstall();
}

void DisableGyroscopeFeature()
{
    gyroscopeEnabled = false;
}

void AppShellInit()
{
    InstallUncaughtExceptionLogger();

    g_ShellFlags.legacySystemFlag1 = true;
    g_ShellFlags.legacySystemFlag3 = true;
    struct VersionFlag
    {
        const char* version;
        bool ShellFlags::*flag;
    };
    const VersionFlag versions[] = {{"6.0", &ShellFlags::systemAtLeast6_0},
                                    {"7.0", &ShellFlags::systemAtLeast7_0},
                                    {"8.0", &ShellFlags::systemAtLeast8_0},
                                    {"8.1", &ShellFlags::systemAtLeast8_1},
                                    {"8.2", &ShellFlags::systemAtLeast8_2}};
    for (const VersionFlag& v : versions)
        if (NSStringCompareNumeric(UIDevice::currentDevice()->systemVersion(), v.version) != -1)
            g_ShellFlags.*(v.flag) = true;

    // A terminal or a pipe cannot be positioned: the console text then also
    // goes to the platform log. A file gets the text alone.
    std::fputc('\n', stdout);
    if (std::ftell(stdout) < 0)
        SetLogRedirectCallback(AppShellLogToSystemLog);

    const std::string documents = NSHomeDirectory() + "/Documents";
    setenv("XDG_CONFIG_HOME", documents.c_str(), 1);

    GameControllerInit();
}

void RegisterShellServices()
{
    RegisterAppDelegate();
    // The engine closes each touch frame by asking for the controllers
    // (none until the shell's start-up looked the framework up).
    SetTouchFramePollHook(PollGameControllers);
}
