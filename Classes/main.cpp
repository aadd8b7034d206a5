// The player's process entry: the shell's start-up, the engine's command
// line, then the platform's application loop with the application controller
// as delegate, on the host the player's switches choose.
#include "Classes/AppShellInit.h"
#include "Classes/BundleInfo.h"
#include "Classes/PlayerOptions.h"
#include "Classes/VelmoAppController.h"
#include "Platform/AVFoundation/AVCaptureDevice.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSLog.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include <algorithm>
#include <csignal>
#include <cstdio>

namespace
{
// Game time of a replayed run: the host's stepped clock.
double SteppedHostClock()
{
    return PlatformHost::Current()->Now();
}

// Marks the start-up in the platform log.
const char kRegisteredScriptModules[] = "script modules";
} // namespace

int main(int argc, char** argv)
{
    // A Ctrl-C at any moment from here on shuts the player down with 130.
    PlatformHost::CatchInterruptsFromStart();
    std::string error;
    switch (CheckPlayerArguments(argc, argv, error))
    {
    case PlayerArgumentsCheck::Help:
        std::fputs(kPlayerUsage, stdout);
        return 0;
    case PlayerArgumentsCheck::Error:
        std::fprintf(stderr, "VelmoPlayer: %s\n", error.c_str());
        return 1;
    case PlayerArgumentsCheck::Run:
        break;
    }

    AppShellInit();
    // The bundle's information dictionary: orientations and the loading
    // indicator of the splash screen.
    if (!LoadBundleInfoDictionary(NSBundle::mainBundle(), error))
    {
        std::fprintf(stderr, "VelmoPlayer: %s\n", error.c_str());
        return 1;
    }
    // Every subsystem's registration, once, in layer order: the engine's own
    // start-up and shutdown steps (classes, the global managers from
    // "mainData", everything unloaded at the end) and every step and hook
    // the player and the layers below call. The graphics start checks them.
    InstallEngineStartupServices();
    if (EngineSetCommandLine(argc, argv) == 0)
        return -1;
    // The scripts' own information (Debug.Log) is for -verbose runs; a
    // default run's console holds the start-up lines, warnings and errors.
    SetConsoleShowsScriptInformation(HasCommandLineArgument("verbose"));
    // Internal calls are registered and the root domain created before any
    // engine object can ask for a managed wrapper.
    InitializeScriptingRuntime();
    NSLog("-> registered script modules %p\n", static_cast<const void*>(kRegisteredScriptModules));
    DisableGyroscopeFeature();
    std::signal(SIGPIPE, SIG_IGN);

    PlayerOptions options;
    if (!ReadPlayerOptions(options, error))
    {
        std::fprintf(stderr, "VelmoPlayer: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<PlatformHost> host =
        PlatformHost::Create(options.window ? PlatformHostKind::Window : PlatformHostKind::Headless);
    // The device's screen, whichever way round it was given: the host keeps
    // it upright (portrait) and the interface turns it as the game asks, so
    // "1024x768" shows a landscape game 1024 points wide.
    host->SetScreenSize(std::min(options.screenWidth, options.screenHeight),
                        std::max(options.screenWidth, options.screenHeight));
    if (!host->Open(error))
    {
        std::fprintf(stderr, "VelmoPlayer: %s\n", error.c_str());
        return 1;
    }
    // A replayed run is the same run every time: its clock steps by the
    // display link's refreshes, however fast the frames come, and the audio
    // it writes follows that clock.
    const bool stepped = !options.replayPath.empty() && !options.window;
    if (stepped)
    {
        host->UseSteppedClock();
        TimeManager::SetClockOverride(&SteppedHostClock);
    }
    if (options.seeded)
        SeedScriptingRandom(options.seed);
    EngineSetAudioOutput(options.window, options.wavPath);
    if (!options.cameraName.empty())
    {
        AVCaptureDevice::Description camera;
        camera.name = options.cameraName;
        camera.presets = {AVCaptureSessionPreset352x288, AVCaptureSessionPreset640x480};
        camera.frameRateRanges = {{2, 30}};
        AVCaptureDevice::addStandInDevice(camera);
    }
    host->QuitOnInterrupt();
    host->SetFrameLimit(options.frames);
    host->SetCaptureFrames(!options.pngPath.empty());
    host->SetDrawOnlyKeptFrames(options.drawOnlyListedFrames);
    for (long frame : options.drawFrames)
        host->KeepDrawnFrame(frame);
    PlatformHost::SetCurrent(host.get());
    // The framework must be there before the shell chooses its renderer,
    // which it does as the application finishes launching.
    if (options.metalStandIn)
        AppShellUseMetalStandIn();

    const int result = UIApplicationMain(argc, argv, nullptr, AppControllerClassName);
    AppShellEndMetalStandIn();
    if (result != 0)
        return result;
    return EndPlayerRun(*host, options);
}
