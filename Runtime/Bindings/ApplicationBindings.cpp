// The internal calls of VelmoEngine.Application, and the bridge that hands
// every engine log message to the script's log callback.
#include "Runtime/Bindings/ApplicationBindings.h"
#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/UserAuthorization.h"
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Objects/LoadedLevel.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/iOS/SystemInfo.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/SerializedFile.h"

#include <string>

namespace
{
// RuntimePlatform.IPhonePlayer: the platform this player is built for.
constexpr int32_t kPlatformIPhonePlayer = 8;

void Application_CUSTOM_Quit()
{
    PlayerServices& services = GetPlayerServices();
    if (services.setQuitRequested != nullptr)
        services.setQuitRequested();
}

int32_t Application_CUSTOM_get_loadedLevel()
{
    return GetLoadedLevelIndex();
}

ScriptingStringPtr Application_CUSTOM_get_loadedLevelName()
{
    return ScriptingStringNew(GetLoadedLevelName().c_str());
}

int32_t Application_CUSTOM_get_levelCount()
{
    return GetLevelCount();
}

bool Application_CUSTOM_get_isPlaying()
{
    return true; // the world always runs in the player
}

bool Application_CUSTOM_get_isEditor()
{
    return false;
}

bool Application_CUSTOM_get_isWebPlayer()
{
    return false; // only the two web-player platforms are web players
}

int32_t g_PlatformOverride = -1;

int32_t Application_CUSTOM_get_platform()
{
    return g_PlatformOverride >= 0 ? g_PlatformOverride : kPlatformIPhonePlayer;
}

ScriptingStringPtr Application_CUSTOM_get_dataPath()
{
    return ScriptingStringNew(GetAppDataPath().c_str());
}

ScriptingStringPtr Application_CUSTOM_get_persistentDataPath()
{
    return ScriptingStringNew(GetPersistentDataPath().c_str());
}

ScriptingStringPtr Application_CUSTOM_get_absoluteURL()
{
    // The player settings' absolute URL; a player that is no web player has none.
    return ScriptingStringNew("");
}

ScriptingStringPtr Application_CUSTOM_get_velmoVersion()
{
    return ScriptingStringNew(GetEngineVersionString());
}

void Application_CUSTOM_OpenURL(ScriptingStringPtr url)
{
    const std::string text = ScriptingStringToUtf8(url);
    if (AppShellOpenURL)
        AppShellOpenURL(text.c_str());
}

void Application_CUSTOM_set_targetFrameRate(int32_t value)
{
    SetTargetFrameRate(value);
}

int32_t Application_CUSTOM_get_systemLanguage()
{
    return GetSystemLanguage();
}

int32_t Application_CUSTOM_get_internetReachability()
{
    return GetInternetReachability();
}

// The engine log's script callback while a script handler is registered:
// Application.CallLogCallback(message, stack trace, type).
void LogToScriptCallback(const char* message, const char* stackTrace, LogType type)
{
    // Before the scripting manager exists no script can hold a handler; a
    // thread the runtime does not know cannot touch managed memory.
    if (GetScriptingManager() == nullptr || !nabrix::IsThreadAttached())
        return;
    static ScriptingMethodPtr callLogCallback = nullptr;
    if (callLogCallback == nullptr)
        callLogCallback =
            FindScriptingMethod("VelmoEngine.dll", "VelmoEngine", "Application", "CallLogCallback", 0);
    if (callLogCallback == nullptr)
        return;
    ScriptingInvocation invocation(callLogCallback);
    invocation.AddString(message);
    invocation.AddString(stackTrace);
    invocation.AddInt((int32_t)type);
    invocation.Invoke();
}

void Application_CUSTOM_SetLogCallbackDefined(int32_t defined, int32_t threaded)
{
    if (defined != 0)
        SetScriptLogCallback(&LogToScriptCallback, threaded != 0);
    else
        SetScriptLogCallback(nullptr, false);
}

void Application_CUSTOM_ReplyToUserAuthorizationRequest(int32_t reply, int32_t /*remember: no effect*/)
{
    GetUserAuthorization().Reply(reply != 0);
}

int32_t Application_CUSTOM_GetUserAuthorizationRequestMode_Internal()
{
    return (int32_t)GetUserAuthorization().requested;
}
// The m_Ptr field of a managed AsyncOperation; null when the object is null
// or its class has no such field.
AsyncOperation** OperationField(ScriptingObjectPtr managed)
{
    if (managed == nullptr)
        return nullptr;
    ScriptingFieldPtr field = ScriptingClassGetFieldByName(ScriptingObjectGetClass(managed), "m_Ptr");
    if (field == nullptr)
        return nullptr;
    return reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(managed) +
                                              ScriptingFieldGetOffset(field));
}

ScriptingClassPtr ManagedAsyncOperationClass()
{
    if (const CoreManagedTypes* common = GetCoreManagedTypes())
    {
        if (common->asyncOperation != nullptr)
            return common->asyncOperation;
    }
    return ScriptingClassFromName("VelmoEngine.dll", "VelmoEngine", "AsyncOperation");
}

ScriptingObjectPtr Application_CUSTOM_LoadLevelAsync(ScriptingStringPtr levelName, int32_t index,
                                                     int32_t additive, int32_t mustCompleteNextFrame)
{
    const std::string name = levelName != nullptr ? ScriptingStringToUtf8(levelName) : std::string();
    // A level that cannot be found was reported where it was looked up.
    PreloadLevelOperation* operation =
        LoadLevelByNameOrIndex(name, index, additive != 0, mustCompleteNextFrame != 0);
    if (operation == nullptr)
        return nullptr;
    // Made without its constructor: the wrapper only carries the handle.
    ScriptingObjectPtr managed = ScriptingObjectNew(ManagedAsyncOperationClass());
    AsyncOperation** field = OperationField(managed);
    if (field == nullptr)
    {
        // The load goes on under the preload manager's own reference.
        operation->Release();
        return nullptr;
    }
    *field = operation;
    return managed;
}

void AsyncOperation_CUSTOM_InternalDestroy(ScriptingObjectPtr self)
{
    AsyncOperation** field = OperationField(self);
    if (field == nullptr || *field == nullptr)
        RaiseNullReferenceException("GetRef");
    AsyncOperation* operation = *field;
    // Cleared first, so a second call (the finalizer after an explicit one)
    // cannot release the reference twice.
    *field = nullptr;
    operation->Release();
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(Application_LoadLevelAsync, Application_CUSTOM_LoadLevelAsync)
VELMO_INTERNAL_CALL_REGISTRATION(AsyncOperation_InternalDestroy, AsyncOperation_CUSTOM_InternalDestroy)
VELMO_INTERNAL_CALL_REGISTRATION(Application_Quit, Application_CUSTOM_Quit)
VELMO_INTERNAL_CALL_REGISTRATION(Application_get_loadedLevel, Application_CUSTOM_get_loadedLevel)
VELMO_INTERNAL_CALL_REGISTRATION(Application_get_loadedLevelName, Application_CUSTOM_get_loadedLevelName)
VELMO_INTERNAL_CALL_REGISTRATION(Application_get_levelCount, Application_CUSTOM_get_levelCount)
VELMO_INTERNAL_CALL_REGISTRATION(Application_get_isPlaying, Application_CUSTOM_get_isPlaying)
VELMO_INTERNAL_CALL_REGISTRATION(Application_get_isEditor, Application_CUSTOM_get_isEditor)
VELMO_INTERNAL_CALL_REGISTRATION(Application_get_isWebPlayer, Application_CUSTOM_get_isWebPlayer)
VELMO_INTERNAL_CALL_REGISTRATION(Application_get_platform, Application_CUSTOM_get_platform)
VELMO_INTERNAL_CALL_REGISTRATION(Application_get_dataPath, Application_CUSTOM_get_dataPath)
VELMO_INTERNAL_CALL_REGISTRATION(Application_get_persistentDataPath,
                                 Application_CUSTOM_get_persistentDataPath)
VELMO_INTERNAL_CALL_REGISTRATION(Application_get_absoluteURL, Application_CUSTOM_get_absoluteURL)
VELMO_INTERNAL_CALL_REGISTRATION(Application_get_velmoVersion, Application_CUSTOM_get_velmoVersion)
VELMO_INTERNAL_CALL_REGISTRATION(Application_OpenURL, Application_CUSTOM_OpenURL)
VELMO_INTERNAL_CALL_REGISTRATION(Application_set_targetFrameRate, Application_CUSTOM_set_targetFrameRate)
VELMO_INTERNAL_CALL_REGISTRATION(Application_get_systemLanguage, Application_CUSTOM_get_systemLanguage)
VELMO_INTERNAL_CALL_REGISTRATION(Application_SetLogCallbackDefined, Application_CUSTOM_SetLogCallbackDefined)
VELMO_INTERNAL_CALL_REGISTRATION(Application_get_internetReachability,
                                 Application_CUSTOM_get_internetReachability)
VELMO_INTERNAL_CALL_REGISTRATION(Application_ReplyToUserAuthorizationRequest,
                                 Application_CUSTOM_ReplyToUserAuthorizationRequest)
VELMO_INTERNAL_CALL_REGISTRATION(Application_GetUserAuthorizationRequestMode_Internal,
                                 Application_CUSTOM_GetUserAuthorizationRequestMode_Internal)

void SetPlatformOverrideForTesting(int32_t platform)
{
    g_PlatformOverride = platform;
}
