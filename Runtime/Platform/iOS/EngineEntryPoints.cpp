#include "Runtime/Platform/iOS/EngineEntryPoints.h"

#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Platform/iOS/AppShellInterface.h"
#include "Runtime/Platform/iOS/EngineInterim.h"
#include "Runtime/Player/PlayerLoop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
// Player pause state: 0 running, 2 paused.
int g_PauseState = 0;
// The engine's target frame rate; -1 until scripts set one.
int g_TargetFrameRate = -1;

// Screen state the screen manager will own: the drawable size the shell
// reported, the requested rendering size (-1 = none) and the current size.
int g_SystemWidth = 0, g_SystemHeight = 0;
int g_RequestedWidth = -1, g_RequestedHeight = -1;
int g_CurrentWidth = 0, g_CurrentHeight = 0;

bool g_EngineCoreInitialized = false;
bool g_EngineCoreShutDown = false;

void ShutdownEngineCore()
{
    if (!g_EngineCoreInitialized || g_EngineCoreShutDown)
        return;
    g_EngineCoreShutDown = true;
    RunRegisteredCleanups();
}

void InitializeEngineCoreOnce()
{
    if (g_EngineCoreInitialized)
        return;
    g_EngineCoreInitialized = true;
    SetCurrentThreadAsMainThread();
    RunRegisteredInits();
    std::atexit(ShutdownEngineCore);
}

[[noreturn]] void FailStart(const char* reason)
{
    PrintConsole("   %s\n", reason);
    std::exit(1);
}
}

int EngineSetCommandLine(int argc, char** argv)
{
    InitializeEngineCoreOnce();
    ParseCommandLine(argc, argv);
    return 1;
}

void EngineStartWithoutGraphics(const char* bundlePath)
{
    // The data folder is handed to the player's start-up once it exists; the
    // player settings it loads then decide the allowed and start orientations.
    const std::string dataFolder = JoinPath(bundlePath ? bundlePath : "", "Data");
    (void)dataFolder;
}

void EngineStartGraphics()
{
    if (!InterimInitializeGfxDevice())
        FailStart("gfx device intialization failed");
    if (AppShellGfxInited)
        AppShellGfxInited();
}

void EngineLoadFirstScene() {}

void EngineRunFrame()
{
    if (g_PauseState != 0)
        return;
    PlayerLoop(false, true, nullptr);
    InterimRenderFrame();
}

void EngineRunFinalFrame()
{
    PlayerLoop(false, true, nullptr);
    InterimRenderFrame();
}

void EngineSetFocus(bool) {}

void EngineSetPaused(bool paused)
{
    g_PauseState = paused ? 2 : 0;
}

bool EngineIsPaused()
{
    return g_PauseState == 2;
}

void EngineProcessInput() {}

void EngineShutdown()
{
    ShutdownEngineCore();
}

bool EngineSupportsRenderingAPI(int api)
{
    // The player setting targetIOSGraphics; content that sets none allows any (-1).
    const int targetIOSGraphics = -1;
    return targetIOSGraphics == -1 || targetIOSGraphics >= api;
}

int EngineGetRenderingAPI()
{
    return VelmoSelectedRenderingAPI ? VelmoSelectedRenderingAPI() : 0;
}

// Player-setting defaults until the player settings are loaded from content.
bool EngineUse32BitDisplayBuffer()
{
    return true;
}

bool EngineUse24BitDepthBuffer()
{
    return true;
}

bool EngineUseOSAutorotation()
{
    return true;
}

int EngineGetTargetResolution()
{
    return 0;
}

int ClampAntiAliasing(int sampleCount)
{
    return std::clamp(sampleCount, 0, 4);
}

int EngineGetAntiAliasing(int fallbackSampleCount)
{
    // No quality settings are loaded yet: the fallback, clamped.
    return ClampAntiAliasing(fallbackSampleCount);
}

int DisplayLinkFrameRateForTarget(int targetFrameRate)
{
    if (targetFrameRate <= 0)
        return 30;
    return targetFrameRate > 60 ? 60 : targetFrameRate;
}

int EngineGetDisplayLinkFrameRate()
{
    return DisplayLinkFrameRateForTarget(g_TargetFrameRate);
}

int EngineGetRequestedOrientation()
{
    return 1;
}

bool EngineIsOrientationAllowed(int)
{
    return false;
}

void EngineGetRenderingResolution(int* width, int* height)
{
    if (width)
        *width = g_RequestedWidth > 0 ? g_RequestedWidth : g_CurrentWidth;
    if (height)
        *height = g_RequestedHeight > 0 ? g_RequestedHeight : g_CurrentHeight;
}

void EngineGetSystemResolution(int* width, int* height)
{
    if (width)
        *width = g_SystemWidth;
    if (height)
        *height = g_SystemHeight;
}

bool EngineIsScreenshotRequested()
{
    return false;
}

void EngineCaptureRequestedScreenshot() {}

void EngineRequestResolution(unsigned width, unsigned height)
{
    PrintConsole("Requesting Resolution: %ux%u\n", width, height);
    g_RequestedWidth = static_cast<int>(width);
    g_RequestedHeight = static_cast<int>(height);
}

void EngineUpdateSystemResolution(unsigned width, unsigned height, int)
{
    g_SystemWidth = static_cast<int>(width);
    g_SystemHeight = static_cast<int>(height);
}

void EngineSetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    SetBackBufferActive(EngineGetRenderingAPI(), color, depth);
    g_CurrentWidth = EngineSurfaceWidth(color);
    g_CurrentHeight = EngineSurfaceHeight(color);
}
