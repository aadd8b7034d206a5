#include "Runtime/Player/Player.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/PlatformHooks.h"
#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"

#include <cstdlib>
#include <time.h>

namespace
{
int g_PlayerPauseState = kPlayerRunning;
bool g_IsEngineInitialized = false;
// The engine core's start-up ran and its shutdown has not: a start after a
// shutdown (the player run again in one process) runs the registered inits
// again, since the shutdown ran their cleanups.
bool g_MainThreadInitialized = false;
bool g_ShutdownAtExitRegistered = false;
// 0 not yet computed, 1 send, -1 do not send.
int g_SendFocusMessages = 0;
int g_TargetFrameRate = -1;

TimeManager* g_TimeManagerFromCode = nullptr;
DelayedCallManager* g_DelayedCallManagerFromCode = nullptr;
InputManager* g_InputManagerFromCode = nullptr;

// The quit-requested flag while no input manager owns it: without it nothing
// a script asks could end the player.
bool g_QuitRequestedFromCode = false;
bool g_QuitSlotsFilledFromCode = false;
void SetQuitRequestedFromCode()
{
    g_QuitRequestedFromCode = true;
}
bool IsQuitRequestedFromCode()
{
    return g_QuitRequestedFromCode;
}

// Content built before this engine version gets no focus messages; every
// content version this player reads is newer.
const char* const kFirstVersionWithFocusMessages = "1.0.0";

// Until the settings managers are loaded from content, they count as present.
bool HasBuildSettings()
{
    PlayerServices& services = GetPlayerServices();
    return services.hasBuildSettings == nullptr || services.hasBuildSettings();
}

bool HasPlayerSettings()
{
    PlayerServices& services = GetPlayerServices();
    return services.hasPlayerSettings == nullptr || services.hasPlayerSettings();
}

// Messages reach scripts only while the message registry exists: not before
// the classes start, nor after the engine was shut down (the shell may still
// report life-cycle changes then).
void SendToAllActiveGameObjects(const ScriptMessageId& message, MessageData& data)
{
    if (GetMessageRegistry() != nullptr)
        SendMessageToAllActiveGameObjects(message, data);
}

void SendBoolToAllActiveGameObjects(const ScriptMessageId& message, bool value)
{
    MessageData data;
    data.SetData(value, kMessageParameterBool);
    SendToAllActiveGameObjects(message, data);
}

// Only the ASCII letters A to Z change.
std::string ToLowerASCII(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    }
    return text;
}

void Call(void (*function)())
{
    if (function != nullptr)
        function();
}
} // namespace

void PlayerInitMainThread()
{
    if (g_MainThreadInitialized)
        return;
    g_MainThreadInitialized = true;
    SetCurrentThreadAsMainThread();
    g_IsEngineInitialized = true;
    MemoryManager::ThreadInitialize();
    RunRegisteredInits();
    if (!g_ShutdownAtExitRegistered)
        std::atexit(ShutdownEngineCore);
    g_ShutdownAtExitRegistered = true;
}

bool IsEngineInitialized()
{
    return g_IsEngineInitialized;
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder)
{
    PlayerServices& services = GetPlayerServices();
    if (!IsRegularFile(JoinPath(dataFolder, "mainData")))
    {
        PrintConsoleError("No mainData file was found, quitting player!\n");
        return false;
    }
    Call(services.createPersistentManager);
    SetBaseFolder(dataFolder);
    if (services.remapPath != nullptr)
    {
        services.remapPath("library/velmo default resources",
                           JoinPath(applicationFolder, "Data/velmo default resources"));
        services.remapPath(ToLowerASCII("Resources/velmo_builtin_extra"), "Resources/velmo_builtin_extra");
    }
    if (services.initializeEngine != nullptr && !services.initializeEngine())
    {
        PrintConsoleError("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    if (services.preloadGlobalManagers != nullptr)
    {
        const std::string error = services.preloadGlobalManagers("mainData");
        if (!error.empty())
        {
            PrintConsoleError("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

void CreatePlayerManagersFromCode()
{
    if (GetTimeManager() == nullptr)
        g_TimeManagerFromCode = new TimeManager();
    if (GetDelayedCallManager() == nullptr)
        g_DelayedCallManagerFromCode = new DelayedCallManager();
    if (GetInputManager() == nullptr)
    {
        g_InputManagerFromCode = new InputManager();
        SetManagerInSlot(kInputManagerSlot, g_InputManagerFromCode);
    }
    InstallQuitFlagFromCode();
}

void InstallQuitFlagFromCode()
{
    PlayerServices& services = GetPlayerServices();
    if (services.setQuitRequested == nullptr && services.isQuitRequested == nullptr)
    {
        g_QuitRequestedFromCode = false;
        g_QuitSlotsFilledFromCode = true;
        services.setQuitRequested = &SetQuitRequestedFromCode;
        services.isQuitRequested = &IsQuitRequestedFromCode;
    }
}

void DestroyPlayerManagersMadeFromCode()
{
    // Delayed calls first: their cleanups may still ask for the time.
    delete g_DelayedCallManagerFromCode;
    g_DelayedCallManagerFromCode = nullptr;
    delete g_TimeManagerFromCode;
    g_TimeManagerFromCode = nullptr;
    delete g_InputManagerFromCode;
    g_InputManagerFromCode = nullptr;
    if (g_QuitSlotsFilledFromCode)
    {
        PlayerServices& services = GetPlayerServices();
        services.setQuitRequested = nullptr;
        services.isQuitRequested = nullptr;
        g_QuitSlotsFilledFromCode = false;
        g_QuitRequestedFromCode = false;
    }
}

bool PlayerInitEngineGraphics()
{
    PlayerServices& services = GetPlayerServices();
    if (services.initializeEngineGraphics != nullptr && !services.initializeEngineGraphics())
    {
        PrintConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    if (services.gpuUnsupportedReason != nullptr)
    {
        const std::string reason = services.gpuUnsupportedReason();
        if (!reason.empty())
        {
            PrintConsole("PlayerInitEngineGraphics: GPU not supported; %s\n", reason.c_str());
            return false;
        }
    }
    Call(services.startHardwareStatisticsReport);
    if (services.loadGlobalManagers != nullptr)
    {
        const std::string error = services.loadGlobalManagers("mainData");
        if (!error.empty())
        {
            PrintConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
            return false;
        }
    }
    else
        CreatePlayerManagersFromCode();
    InstallQuitFlagFromCode();
    if (services.setDefaultGUIFont != nullptr)
        services.setDefaultGUIFont("Arial.ttf");
    return true;
}

void PlayerLoadFirstScene()
{
    PlayerServices& services = GetPlayerServices();
    Call(services.awakeAndCollectManagers);
    Call(services.loadFirstLevel);
    // Loading took real time that must not count as the first frame's.
    if (TimeManager* time = GetTimeManager())
    {
        time->ResetTime();
        time->ResetTime();
    }
}

void SetPlayerPause(int state)
{
    if (state == g_PlayerPauseState || !HasBuildSettings())
        return;
    PlayerServices& services = GetPlayerServices();
    if (services.setAudioPaused != nullptr)
        services.setAudioPaused(state != kPlayerRunning);
    if (TimeManager* time = GetTimeManager())
        time->SkipNextFrameDelta();
    if (state != kPlayerRunning)
        Call(services.releaseCursor);
    else
        NoOpResumeHook(nullptr); // the platform's point to act on resuming
    g_PlayerPauseState = state;
    SendBoolToAllActiveGameObjects(kOnApplicationPause, state == kPlayerPaused);
}

int GetPlayerPause()
{
    return g_PlayerPauseState;
}

void SetPlayerFocus(bool focused)
{
    if (!HasBuildSettings())
        return;
    // The platform's point to act on losing focus; before content is loaded
    // there are no build settings to hand it.
    if (BuildSettings* settings = !focused ? GetBuildSettingsPointer() : nullptr)
        NoOpHook(settings);
    if (g_SendFocusMessages == 0)
    {
        PlayerServices& services = GetPlayerServices();
        const bool send =
            services.getContentVersionNumber == nullptr ||
            (uint32_t)services.getContentVersionNumber() > ParseVersionNumber(kFirstVersionWithFocusMessages);
        g_SendFocusMessages = send ? 1 : -1;
    }
    if (g_SendFocusMessages > 0)
        SendBoolToAllActiveGameObjects(kOnApplicationFocus, focused);
}

void PlayerQuit()
{
    PlayerServices& services = GetPlayerServices();
    if (!HasPlayerSettings())
        return;
    Call(services.setQuitRequested);
    MessageData data;
    SendToAllActiveGameObjects(kOnApplicationQuit, data);
    Call(services.stopVideoTextures);
    Call(services.releaseCursor);
    Call(services.stopLoadingThreadWork);
}

void PlayerShutdown(bool unloadScene)
{
    PlayerServices& services = GetPlayerServices();
    g_PlayerPauseState = kPlayerPaused;
    PlayerQuit();
    Call(services.destroyPreloadManager);
    Call(services.syncPlayerPrefs);
    Call(services.shutdownTouchInput);
    if (unloadScene)
        Call(services.unloadScene);
    Call(services.destroyPersistentManager);
    Call(services.cancelHardwareStatisticsReport);
    DestroyPlayerManagersMadeFromCode();
}

namespace
{
int (*g_ShutdownFinalPass)() = nullptr;
}

void SetShutdownFinalPass(int (*pass)())
{
    g_ShutdownFinalPass = pass;
}

bool HasShutdownFinalPass()
{
    return g_ShutdownFinalPass != nullptr;
}

void ShutdownEngineCore()
{
    if (!g_IsEngineInitialized)
        return;
    g_IsEngineInitialized = false;
    g_MainThreadInitialized = false;
    // An exit without the player's shutdown (a start that failed after the
    // graphics, an exit from anywhere) finds the job workers still running:
    // they use the allocators taken down below, so they end first.
    if (GetJobScheduler() != nullptr)
        DestroyJobScheduler();
    // Managed wrappers release their native records in finalizers; the
    // clean-ups below may take down what those finalizers still reach.
    if (g_ShutdownFinalPass != nullptr)
        g_ShutdownFinalPass();
    RunRegisteredCleanups();
    ClearBaseFolder();
    GetAllocationRouter().PerFrameUpkeep(true);
    MemoryManager::ThreadCleanup();
}

int GetTargetFrameRate()
{
    return g_TargetFrameRate;
}

void SetTargetFrameRate(int framesPerSecond)
{
    g_TargetFrameRate = framesPerSecond;
    if (AppShellFramerateChanged)
        AppShellFramerateChanged(framesPerSecond);
}

void ResetPlayerStateForTesting()
{
    g_PlayerPauseState = kPlayerRunning;
    g_SendFocusMessages = 0;
    g_TargetFrameRate = -1;
}

void PlayerWaitForLoading()
{
    const timespec wait = {0, 20000000};
    nanosleep(&wait, nullptr);
}
