#pragma once
// VelmoEngine.Application: quitting, the data folders, platform facts, URL
// opening, the target frame rate, the system language, network reachability,
// the user-authorization reply and a script callback for every log message.
#include "Platform/Nabrix/Corlib/AsyncResult.h"
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct AsyncOperation;

enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};

enum class RuntimePlatform : int32_t
{
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    OSXWebPlayer = 3,
    OSXDashboardPlayer = 4,
    WindowsWebPlayer = 5,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    PS3 = 9,
    XBOX360 = 10,
    Android = 11,
    NaCl = 12,
    LinuxPlayer = 13,
    FlashPlayer = 15,
    MetroPlayerX86 = 18,
    MetroPlayerX64 = 19,
    MetroPlayerARM = 20,
    WP8Player = 21,
    BB10Player = 22,
    BlackBerryPlayer = 22,
    TizenPlayer = 23,
    PSP2 = 24,
    PS4 = 25,
    PSMPlayer = 26,
    XboxOne = 27,
    SamsungTVPlayer = 28,
};

enum class SystemLanguage : int32_t
{
    Afrikaans = 0,
    Unknown = 40,
};

enum class NetworkReachability : int32_t
{
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

enum class UserAuthorization : int32_t
{
    WebCam = 1,
    Microphone = 2,
};

struct Application : System::Object
{
    NABRIX_CLASS_BODY(Application);

    // (condition, stackTrace, type); combined handlers run in the order they
    // were combined. BeginInvoke runs the list on a worker thread (the type
    // travels boxed) and EndInvoke waits for it, raising what it raised.
    struct LogCallback : System::MulticastDelegate
    {
        NABRIX_CLASS_BODY(LogCallback);
        void Invoke(System::String* condition, System::String* stackTrace, LogType type);
        nabrix::Ref<System::IAsyncResult> BeginInvoke(System::String* condition, System::String* stackTrace,
                                                      LogType type, System::AsyncCallback* callback,
                                                      System::Object* object);
        void EndInvoke(System::IAsyncResult* result);
    };

    static nabrix::Ref<LogCallback> s_LogCallback;

    // The player shuts down after the current frame.
    static void Quit();
    // The build index and name of the loaded level (-1 and "" before any).
    static int32_t get_loadedLevel();
    static nabrix::Ref<System::String> get_loadedLevelName();
    // The levels in the build settings.
    static int32_t get_levelCount();
    // Loads the level at the next frame, replacing the loaded one; a level
    // that cannot be found is logged and nothing else happens.
    static void LoadLevel(int32_t index);
    static void LoadLevel(System::String* name);
    // By name when index is -1; null (the error logged) when the level
    // cannot be found.
    static nabrix::Ref<AsyncOperation> LoadLevelAsync(System::String* levelName, int32_t index, bool additive,
                                                      bool mustCompleteNextFrame);
    static bool get_isPlaying();
    static bool get_isEditor();
    static bool get_isWebPlayer();
    static RuntimePlatform get_platform();
    static nabrix::Ref<System::String> get_dataPath();
    static nabrix::Ref<System::String> get_persistentDataPath();
    static nabrix::Ref<System::String> get_absoluteURL();
    static nabrix::Ref<System::String> get_velmoVersion();
    // Does nothing in this player.
    static void ExternalCall(System::String* functionName, nabrix::ArrayOf<System::Object*>* args);
    static void OpenURL(System::String* url);
    static void set_targetFrameRate(int32_t value);
    static SystemLanguage get_systemLanguage();
    static void RegisterLogCallback(LogCallback* handler);
    static void SetLogCallbackDefined(bool defined, bool threaded);
    // Called by the engine's log bridge for every message while a handler is set.
    static void CallLogCallback(System::String* logString, System::String* stackTrace, LogType type);
    static NetworkReachability get_internetReachability();
    static void ReplyToUserAuthorizationRequest(bool reply, bool remember);
    static void ReplyToUserAuthorizationRequest(bool reply);
    static UserAuthorization GetUserAuthorizationRequestMode();
    static UserAuthorization GetUserAuthorizationRequestMode_Internal();
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::LogType);
NABRIX_DECLARE_ENUM(VelmoEngine::RuntimePlatform);
NABRIX_DECLARE_ENUM(VelmoEngine::SystemLanguage);
NABRIX_DECLARE_ENUM(VelmoEngine::NetworkReachability);
NABRIX_DECLARE_ENUM(VelmoEngine::UserAuthorization);
