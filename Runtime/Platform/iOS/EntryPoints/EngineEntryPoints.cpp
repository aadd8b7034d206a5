#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"

#include "Platform/Host/ProgramLibraries.h"
#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Platform/iOS/SystemInfo.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/LoadedLevel.h"
#include "Runtime/Objects/Settings/PlayerSettings.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPointsMetal.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineHookSlots.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineInterim.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Platform/iOS/EntryPoints/ShellFunctionsCheck.h"
#include "Runtime/Platform/iOS/GameCenter.h"
#include "Runtime/Platform/iOS/HardwareStatistics.h"
#include "Runtime/Platform/iOS/Notifications.h"
#include "Runtime/Platform/iOS/PlayerPrefs.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/ScriptMessageQueue.h"
#include "Runtime/Platform/iOS/SensorInput.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerSlotsCheck.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Scripting/InputScripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
[[noreturn]] void FailStart(const char* reason)
{
    PrintConsoleError("   %s\n", reason);
    std::exit(1);
}
void ApplyScreenRequests()
{
    if (ScreenManager* screen = GetScreenManager())
        screen->HandleResolutionRequests();
}

bool GetScreenSize(int& width, int& height)
{
    ScreenManager* screen = GetScreenManager();
    if (screen == nullptr)
        return false;
    width = screen->GetWidth();
    height = screen->GetHeight();
    return true;
}

// The player settings' orientation values until they are loaded from
// content: every auto-rotation orientation allowed, portrait by default.
// The quit-requested flag lives in the input manager; before it exists (or
// in a build without one) a flag of its own keeps Application.Quit working.
bool g_QuitRequestedWithoutInput = false;
// Set once the shell took a quit over: no frame runs after the one that asked.
bool g_QuitHandedToShell = false;
void SetQuitRequested()
{
    if (InputManager* input = GetInputManager())
        input->SetQuitRequested(true);
    else
        g_QuitRequestedWithoutInput = true;
}
bool IsQuitRequested()
{
    const InputManager* input = GetInputManager();
    return g_QuitRequestedWithoutInput || (input != nullptr && input->IsQuitRequested());
}

bool GetMousePosition(float& x, float& y)
{
    const InputManager* input = GetInputManager();
    if (input == nullptr)
        return false;
    x = input->GetMousePositionX();
    y = input->GetMousePositionY();
    return true;
}

// The device's frame steps; a frame run before the graphics start (tools,
// tests of the loop) has no device, which counts as valid and has no frame.
bool IsGfxDeviceValid()
{
    return !IsGfxDevice() || GetGfxDevice().IsValidState();
}
bool HandleInvalidGfxDevice()
{
    return IsGfxDevice() && GetGfxDevice().HandleInvalidState();
}
bool IsGfxDeviceInsideFrame()
{
    return IsGfxDevice() && GetGfxDevice().IsInsideFrame();
}
void BeginGfxFrame()
{
    if (IsGfxDevice())
        GetGfxDevice().BeginFrame();
}
void EndGfxFrame()
{
    if (IsGfxDevice())
        GetGfxDevice().EndFrame();
}
void PresentGfxFrame()
{
    if (!IsGfxDevice())
        return;
    // The present reaches the shell on the device's thread: it gets the
    // frame's timings as they are now.
    SnapshotFrameTimingsForPresent();
    GetGfxDevice().PresentFrame();
}
void ResetGfxFrameStats()
{
    if (IsGfxDevice())
        GetGfxDevice().ResetFrameStats();
}
std::string GpuUnsupportedReasonOfDevice()
{
    return GetGpuUnsupportedReason(gGraphicsCaps);
}

// Everything the player's start-up checks before the first frame: the
// libraries' registrations, the player's slots, the hooks of the layers
// below and the shell's functions.
void RefuseStartWithAnythingMissing()
{
    // A class a scene names would otherwise be missing with no word until
    // the scene loads.
    const std::string leftOut = DescribeLibrariesLeftOut(GetLibrariesLeftOut());
    if (!leftOut.empty())
        FailStart(leftOut.c_str());
    std::vector<std::string> empty = FindEmptyPlayerSlots(GetPlayerServices(), GetPlayerLoopCallbacks());
    for (const std::string& hook : FindEmptyEngineHooks())
        empty.push_back(hook);
    const std::string missing = DescribeEmptyPlayerSlots(empty);
    if (!missing.empty())
        FailStart(missing.c_str());
    const std::string shell = DescribeMissingShellFunctions(FindMissingShellFunctions());
    if (!shell.empty())
        FailStart(shell.c_str());
}

void StartScreenManager()
{
    if (GetScreenManager() != nullptr)
        return;
    SetScreenManager(new ScreenManagerIPhone);
    ScreenManager::SetPlatformOrientationCallback(AttemptRotationToDeviceOrientation);
    GetScreenManager()->ApplyAutorotationSettings(ScreenManager::AutorotationSettings());
    GetScreenManager()->RequestDefaultOrientation(0);
}

// Once the global managers are loaded, the game's own player settings decide
// which orientations the shell may rotate to and which one it starts in.
// "-scene NAME" names a scene of the build settings; another name is a
// mistake (a typo), said with the names there are before the run starts.
void RefuseUnknownStartScene()
{
    if (!HasCommandLineArgument("scene"))
        return;
    const std::string scene = GetCommandLineValue("scene");
    const BuildSettings* settings = GetBuildSettingsPointer();
    if (scene.empty() || settings == nullptr || settings->GetLevelIndex(scene) != -1 ||
        IsLevelStreamed(scene))
        return;
    std::string names;
    for (int i = 0; i < settings->GetLevelCount(); ++i)
        names += (i ? ", " : "") + settings->GetLevelName(i);
    std::fprintf(stderr,
                 "VelmoPlayer: -scene %s: the build settings hold no scene of that name; they hold %s\n",
                 scene.c_str(), names.c_str());
    std::exit(1);
}

void ApplyPlayerSettingsOrientations()
{
    const PlayerSettings* settings = GetPlayerSettingsPointer();
    ScreenManager* screen = GetScreenManager();
    if (settings != nullptr && screen != nullptr)
        screen->ApplyPlayerSettingsOrientations(*settings);
}
} // namespace

void RegisterGfxDeviceEntryPoints(PlayerServices& services)
{
    FillSlot(services.isGfxDeviceValid, &IsGfxDeviceValid);
    FillSlot(services.handleInvalidGfxDevice, &HandleInvalidGfxDevice);
    FillSlot(services.isGfxDeviceInsideFrame, &IsGfxDeviceInsideFrame);
    FillSlot(services.beginGfxFrame, &BeginGfxFrame);
    FillSlot(services.endGfxFrame, &EndGfxFrame);
    FillSlot(services.presentGfxFrame, &PresentGfxFrame);
    FillSlot(services.resetGfxFrameStats, &ResetGfxFrameStats);
    // A reason a test installed first stands for a GPU the device refuses.
    FillSlot(services.gpuUnsupportedReason, &GpuUnsupportedReasonOfDevice);
    InstallGfxDevicePlatformHooks();
}

void RegisterShellEntryPoints(PlayerServices& services)
{
    FillSlot(services.getMousePosition, &GetMousePosition);
    FillSlot(services.getScreenSize, &GetScreenSize);
    FillSlot(services.applyScreenRequests, &ApplyScreenRequests);
    // The shell's notices (displays, ads) reach scripts before their Update.
    FillSlot(services.dispatchShellEvents, &DeliverDeferredScriptEvents);
    FillSlot(services.sendMouseEvents, &SendMouseEventsToScripts);
    // Plug-ins' messages reach scripts once per frame; Game Center's answers
    // at the very end of each frame.
    FillSlot(services.deliverPluginMessages, &DeliverPluginMessages);
    FillSlot(services.processGameCenterQueue, &ProcessGameCenterQueue);
    FillSlot(services.startHardwareStatisticsReport, &StartHardwareStatisticsReport);
    FillSlot(services.cancelHardwareStatisticsReport, &CancelHardwareStatisticsReport);
    // The preferences are written when the player shuts down.
    FillSlot(services.syncPlayerPrefs, &PlayerPrefs::SyncAndRelease);
    FillSlot(services.shutdownTouchInput, &ShutdownTouches);
    FillSlot(services.setQuitRequested, &SetQuitRequested);
    FillSlot(services.isQuitRequested, &IsQuitRequested);
}

int EngineSetCommandLine(int argc, char** argv)
{
    PlayerInitMainThread();
    ParseCommandLine(argc, argv);
    return 1;
}

void EngineStartWithoutGraphics(const char* bundlePath)
{
    const std::string applicationFolder = bundlePath ? bundlePath : "";
    // Every start begins without a quit asked for.
    g_QuitRequestedWithoutInput = false;
    g_QuitHandedToShell = false;
    StartScreenManager();
    // The folders scripts are told about (Application.dataPath) are the ones
    // the player was started from.
    SetApplicationBundlePath(applicationFolder);
    const std::string dataFolder = JoinPath(applicationFolder, "Data");
    if (!PlayerInitEngineNoGraphics(dataFolder, applicationFolder))
        FailStart(FormatString("engine initialization failed: the data folder %s does not hold a whole "
                               "player build (the lines above say which file; rebuild it with "
                               "scripts/run)",
                               dataFolder.c_str())
                      .c_str());
    ApplyPlayerSettingsOrientations();
    RefuseUnknownStartScene();
}

void EngineStartGraphics()
{
    // Each OpenGL ES version renders through its own device. The 3.0
    // factory sets up the main display itself and takes the shell's surfaces
    // as its render surfaces; 2.0 binds the shell's records kept here.
    // Metal needs no context: its device takes the shell's Metal device.
    const int api = EngineGetRenderingAPI();
    // -render-thread: every device call goes to the render thread, which
    // owns the GL context from here on.
    SetGfxThreadingMode(HasCommandLineArgument("render-thread") ? kGfxThreadingRenderThread
                                                                : kGfxThreadingDirect);
    const bool gles2 = api != 3 && api != 4;
    if (gles2 && !InterimInitializeGfxDevice())
        FailStart("gfx device intialization failed");
    RegisterGfxDeviceFactory(kGfxRendererOpenGLES20, &CreateGfxDeviceGLES20);
    RegisterGfxDeviceFactory(kGfxRendererOpenGLES30, &CreateGfxDeviceGLES30);
    RegisterGfxDeviceFactory(kGfxRendererMetal, &CreateGfxDeviceMetal);
    RegisterMetalGpuPrograms();
    if (!InitializeGfxDevice(api))
        FailStart("gfx device intialization failed");
    if (gles2)
        InterimPublishBackBuffer();
    // The shell completes its surfaces before the engine's graphics start,
    // which may already render into them.
    if (AppShellGfxInited)
    {
        GfxDeviceOwnershipScope ownership;
        AppShellGfxInited();
    }
    // Cameras that draw to the screen measure their pixel rectangles in the
    // main display's back buffer.
    // On Metal the back buffer arrives with the first frame: until then the
    // main screen's size stands for it.
    if (const RenderSurfaceBase* color = GetGfxDevice().GetBackBufferColorSurface();
        color && color->width > 0)
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, float(color->width), float(color->height)));
    else if (api == 4 && AppShellGetScreenSize)
    {
        int width = 0, height = 0;
        AppShellGetScreenSize(&width, &height);
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, float(width), float(height)));
    }
    // Every step of the frame is in place before the first one runs.
    RefuseStartWithAnythingMissing();
    if (!PlayerInitEngineGraphics())
        FailStart("gfx intialization failed");
    InitTouches();
    if (SensorsStart)
        SensorsStart();
}

void EngineLoadFirstScene()
{
    PlayerLoadFirstScene();
}

void EngineRunFrame()
{
    if (GetPlayerPause() != kPlayerRunning || g_QuitHandedToShell)
        return;
    PlayerLoop();
    PlayerServices& services = GetPlayerServices();
    if (services.isQuitRequested != nullptr && services.isQuitRequested())
    {
        if (AppShellQuit && AppShellQuit())
        {
            g_QuitHandedToShell = true;
            return;
        }
        PlayerShutdown(true);
        if (ScreenManager* screen = GetScreenManager())
            screen->ReleaseLowerResBlitTexture();
        ShutdownEngineCore();
        std::exit(0);
    }
}

void EngineRunFinalFrame()
{
    // After a quit from scripts the frame that asked is the last one.
    if (!g_QuitHandedToShell)
        PlayerLoop();
}

void EngineSetFocus(bool focus)
{
    SetPlayerFocus(focus);
}

void EngineSetPaused(bool paused)
{
    SetPlayerPause(paused ? kPlayerPaused : kPlayerRunning);
    // The application may be ended while it is in the background.
    PlayerPrefs::Sync();
}

bool EngineIsPaused()
{
    return GetPlayerPause() != kPlayerRunning;
}

void EngineProcessInput()
{
    if (EngineIsPaused())
        return;
    if (ReadMotionSensors)
        ReadMotionSensors();
    FinishTouchFrame();
}

void EngineTouchesBegan(const std::vector<UITouch*>& touches, const std::vector<UITouch*>& allTouches)
{
    ProcessTouches(touches, allTouches);
}

void EngineTouchesMoved(const std::vector<UITouch*>& touches, const std::vector<UITouch*>& allTouches)
{
    ProcessTouches(touches, allTouches);
}

void EngineTouchesEnded(const std::vector<UITouch*>& touches, const std::vector<UITouch*>& allTouches)
{
    ProcessTouches(touches, allTouches);
}

void EngineTouchesCancelled(const std::vector<UITouch*>& touches, const std::vector<UITouch*>& allTouches)
{
    ProcessTouches(touches, allTouches);
}

void InputSetJoystickPosition(int joystick, int axis, float value)
{
    // Row 0 is the merge of the others, rebuilt every frame.
    if (InputManager* input = GetInputManager(); input != nullptr && joystick >= 1)
        input->SetJoystickPosition(joystick, axis, value);
}

void InputSetKeyState(const char* keyName, bool pressed)
{
    if (InputManager* input = GetInputManager(); input != nullptr && keyName != nullptr)
        input->SetKeyState(StringToKey(keyName), pressed);
}

void EngineQueueAcceleration(float x, float y, float z, double timestamp)
{
    QueueAccelerationEvent(x, y, z, timestamp);
}

void EngineSetGyroRate(float x, float y, float z)
{
    SetGyroRotationRate(x, y, z);
}

void EngineSetDeviceRotationRate(float x, float y, float z)
{
    SetDeviceRotationRate(x, y, z);
}

void EngineSetGravity(float x, float y, float z)
{
    SetGravity(x, y, z);
}

void EngineSetUserAcceleration(float x, float y, float z)
{
    SetUserAcceleration(x, y, z);
}

void EngineSetAttitude(float x, float y, float z, float w)
{
    SetAttitude(x, y, z, w);
}

void EngineSetLastLocation(double timestamp, float latitude, float longitude, float altitude,
                           float horizontalAccuracy, float verticalAccuracy)
{
    SetLastLocation(timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy);
}

void EngineSetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                          double timestamp)
{
    SetLastHeading(magneticHeading, trueHeading, rawX, rawY, rawZ, timestamp);
}

int EngineGetAccelerometerFrequency()
{
    // Like the other settings the shell reads: the default until they are loaded.
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->accelerometerFrequency
                               : PlayerSettings::kDefaultAccelerometerFrequency;
}

void EngineShutdown()
{
    PlayerShutdown(true);
    // The blit texture is an object: it goes while objects still exist.
    if (ScreenManager* screen = GetScreenManager())
        screen->ReleaseLowerResBlitTexture();
    ShutdownEngineCore();
    SetScreenManager(nullptr);
    ResetPresentedFrameCount();
}

void EngineNotifyLocalNotification(const UILocalNotification* notification)
{
    if (notification != nullptr)
        KeepReceivedLocalNotification(*notification);
}

void EngineNotifyRemoteNotification(const void* userInfo)
{
    if (userInfo != nullptr)
        KeepReceivedRemoteNotification(*static_cast<const NSDictionary*>(userInfo));
}

void EngineNotifyRemoteDeviceToken(const void* token)
{
    if (token != nullptr)
        KeepRemoteDeviceToken(*static_cast<const NSData*>(token));
}

void EngineNotifyRemoteRegistrationFailed(const NSError* error)
{
    KeepRemoteRegistrationError(error);
}

void EngineNotifyBannerLoaded()
{
    RaiseBannerWasLoaded();
}

void EngineNotifyBannerActionFinished()
{
    RaiseBannerWasClicked();
}

void EngineNotifyInterstitialLoaded()
{
    RaiseInterstitialWasLoaded();
}

void EngineSetViewTouchProcessing(UIView* view, int mode)
{
    SetViewTouchProcessing(view, mode);
}

void EngineDropViewTouchProcessing(UIView* view)
{
    DropViewTouchProcessing(view);
}

bool EngineSupportsRenderingAPI(int api)
{
    // The player setting targetIOSGraphics: the highest API allowed; -1 (also
    // before the settings are loaded) allows any.
    const PlayerSettings* settings = GetPlayerSettings();
    const int targetIOSGraphics = settings != nullptr ? settings->targetIOSGraphics : -1;
    return targetIOSGraphics == -1 || targetIOSGraphics >= api;
}

int EngineGetRenderingAPI()
{
    return VelmoSelectedRenderingAPI ? VelmoSelectedRenderingAPI() : 0;
}

// The preloaded player settings; their defaults before they are loaded.
bool EngineUse32BitDisplayBuffer()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings == nullptr || settings->use32BitDisplayBuffer;
}

bool EngineUse24BitDepthBuffer()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings == nullptr || settings->use24BitDepthBuffer;
}

bool EngineUseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings == nullptr || settings->useOSAutorotation;
}

int EngineGetTargetResolution()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->targetResolution : 0;
}

int ClampAntiAliasing(int sampleCount)
{
    return std::clamp(sampleCount, 0, 4);
}

int EngineGetAntiAliasing(int fallbackSampleCount)
{
    // The quality level in use; before the quality settings are loaded, the
    // fallback. Clamped either way.
    const QualitySettings* quality = GetQualitySettings();
    return ClampAntiAliasing(quality != nullptr ? quality->GetCurrentLevel().antiAliasing
                                                : fallbackSampleCount);
}

int DisplayLinkFrameRateForTarget(int targetFrameRate)
{
    if (targetFrameRate <= 0)
        return 30;
    return targetFrameRate > 60 ? 60 : targetFrameRate;
}

int EngineGetDisplayLinkFrameRate()
{
    return DisplayLinkFrameRateForTarget(GetTargetFrameRate());
}

int EngineGetRequestedOrientation()
{
    ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? screen->GetRequestedOrientation() : kPortrait;
}

bool EngineIsOrientationAllowed(int maskBit)
{
    ScreenManager* screen = GetScreenManager();
    return screen != nullptr && screen->IsOrientationAllowed(maskBit);
}

void EngineGetRenderingResolution(int* width, int* height)
{
    ScreenManagerIPhone* screen = GetScreenManagerIPhone();
    int w = 0, h = 0;
    if (screen != nullptr)
    {
        w = screen->GetRequestedWidth() > 0 ? screen->GetRequestedWidth() : screen->GetWidth();
        h = screen->GetRequestedHeight() > 0 ? screen->GetRequestedHeight() : screen->GetHeight();
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
}

void EngineGetSystemResolution(int* width, int* height)
{
    ScreenManagerIPhone* screen = GetScreenManagerIPhone();
    if (width)
        *width = screen != nullptr ? screen->GetSurfaceWidth() : 0;
    if (height)
        *height = screen != nullptr ? screen->GetSurfaceHeight() : 0;
}

const char* EngineGetLaunchStoryboardName()
{
    return GetLaunchStoryboardName();
}

void EngineRequestResolution(unsigned width, unsigned height)
{
    PrintConsole("Requesting Resolution: %ux%u\n", width, height);
    if (ScreenManager* screen = GetScreenManager())
        screen->RequestResolution(static_cast<int>(width), static_cast<int>(height), 1, -1);
}

void EngineUpdateSystemResolution(unsigned width, unsigned height, int orientation)
{
    if (ScreenManagerIPhone* screen = GetScreenManagerIPhone())
        screen->UpdateScreenFromSurface(static_cast<int>(width), static_cast<int>(height), orientation);
}

void EngineSetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (EngineGetRenderingAPI() == 4)
        EngineSetMetalBackBufferSurfaces(color, depth);
    else
        SetBackBufferActive(EngineGetRenderingAPI(), color, depth);
    if (ScreenManagerIPhone* screen = GetScreenManagerIPhone())
        screen->SetScreenSize(EngineSurfaceWidth(color), EngineSurfaceHeight(color));
}

// The shell's display list handed to scripts (Display.displays).
void EngineUpdateDisplayList(void* const* displays, int count)
{
    if (count <= 0)
        return; // the list always holds the main display
    // The shell reports its displays before the scripting manager loads the
    // game's assemblies: the engine's class is looked up in its own image.
    static ScriptingMethodPtr recreate = nullptr;
    if (recreate == nullptr)
        if (nabrix::Class* display =
                nabrix::ClassFromName(nabrix::FindImage("VelmoEngine"), "VelmoEngine", "Display"))
            recreate = nabrix::FindMethod(display, "RecreateDisplayList", 1);
    if (recreate == nullptr)
        return;
    ScriptingArrayPtr list = ScriptingArrayNew(nabrix::PrimitiveClass(nabrix::kTypeI), count);
    for (int i = 0; i < count; ++i)
        *static_cast<void**>(ScriptingArrayElementAddress(list, i, sizeof(void*))) = displays[i];
    ScriptingInvocation invocation(recreate);
    invocation.AddObject(reinterpret_cast<ScriptingObjectPtr>(list));
    invocation.Invoke();
}

void EngineSetAudioOutput(bool window, const std::string& wavPath)
{
    AudioOutputRequest request;
    if (!wavPath.empty())
    {
        request.output = FMOD_OUTPUTTYPE_WAVWRITER_NRT;
        request.wavPath = wavPath;
        // The mix follows the time manager's clock rather than a fixed count
        // a frame: a frame stands for as many refreshes as the display link
        // waits (two at the 30 frames a second target), and a replay's
        // stepped clock makes that the same every run.
        request.framesPerUpdate = 0;
    }
    else if (window)
        request.output = FMOD_OUTPUTTYPE_SDL;
    SetAudioOutputRequest(request);
}
