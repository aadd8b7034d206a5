#include "Classes/AppShellInit.h"

#include "Classes/ShellFlags.h"
#include "Classes/Velmo/GameControllers.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSException.h"
#include "Platform/Foundation/NSLog.h"
#include "Platform/UIKit/UIDevice.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Platform/iOS/TouchInput.h"

#include <cstdio>
#include <cstdlib>
#include <string>

bool gyroscopeEnabled = true;

namespace
{
NSUncaughtExceptionHandler* previousExceptionHandler = nullptr;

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
