/*
 * Describes the static Application class, its enums and its log delegate to the scripting runtime,
 * and forwards its calls to the engine. Simple getters are generated by one macro, and both
 * LoadLevel overloads funnel into LoadLevelAsync. Logging runs the other way: RegisterLogCallback
 * stores a handler and tells the engine that one exists, and CallLogCallback later passes a
 * message to whatever handler is stored. Boolean arguments cross into the engine as int32_t values
 * of 0 or 1.
 */
#include "Managed/VelmoEngine/Application.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Application;
using VelmoEngine::WrapperlessIcall;
using LogCallback = VelmoEngine::Application::LogCallback;

// LogCallback handlers receive these values as their third argument, so the numbers have to stay
// equal to those of the C++ LogType.
NABRIX_DEFINE_ENUM(VelmoEngine::LogType, "VelmoEngine", "VelmoEngine", "LogType")
{
    b.Value("Error", 0);
    b.Value("Assert", 1);
    b.Value("Warning", 2);
    b.Value("Log", 3);
    b.Value("Exception", 4);
}

NABRIX_DEFINE_ENUM(VelmoEngine::RuntimePlatform, "VelmoEngine", "VelmoEngine", "RuntimePlatform")
{
    // Values are written out because the sequence has gaps (6, 14, 16 and 17 are absent), so a
    // position in the table is not the value. BB10Player and BlackBerryPlayer deliberately share
    // 22. A change here needs the same change in the C++ enum.
    static const std::pair<const char*, int32_t> kValues[] = {
        {"OSXEditor", 0},
        {"OSXPlayer", 1},
        {"WindowsPlayer", 2},
        {"OSXWebPlayer", 3},
        {"OSXDashboardPlayer", 4},
        {"WindowsWebPlayer", 5},
        {"WindowsEditor", 7},
        {"IPhonePlayer", 8},
        {"PS3", 9},
        {"XBOX360", 10},
        {"Android", 11},
        {"NaCl", 12},
        {"LinuxPlayer", 13},
        {"FlashPlayer", 15},
        {"MetroPlayerX86", 18},
        {"MetroPlayerX64", 19},
        {"MetroPlayerARM", 20},
        {"WP8Player", 21},
        {"BB10Player", 22},
        {"BlackBerryPlayer", 22},
        {"TizenPlayer", 23},
        {"PSP2", 24},
        {"PS4", 25},
        {"PSMPlayer", 26},
        {"XboxOne", 27},
        {"SamsungTVPlayer", 28},
    };
    for (const auto& value : kValues)
        b.Value(value.first, value.second);
}

NABRIX_DEFINE_ENUM(VelmoEngine::SystemLanguage, "VelmoEngine", "VelmoEngine", "SystemLanguage")
{
    // In value order from 0; "Hugarian" is the name of 18, Hungarian its second name.
    static const char* const kNames[] = {
        "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",   "Chinese",
        "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",   "Finnish",
        "French",     "German",   "Greek",   "Hebrew",        "Hugarian",   "Icelandic", "Indonesian",
        "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian", "Polish",
        "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian", "Spanish",
        "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "Unknown",
    };
    // The index is the value, so 41 names give 0 to 40 and Unknown lands on 40, as the C++ enum
    // declares. A name inserted in the middle would renumber every name after it.
    for (int32_t i = 0; i < (int32_t)(sizeof kNames / sizeof kNames[0]); ++i)
        b.Value(kNames[i], i);
    // The second name is added outside the loop because the loop gives each name its own value.
    // Placed in the array after "Hugarian", it would take 19 and push Icelandic to 20.
    b.Value("Hungarian", 18);
}

NABRIX_DEFINE_ENUM(VelmoEngine::NetworkReachability, "VelmoEngine", "VelmoEngine", "NetworkReachability")
{
    b.Value("NotReachable", 0);
    b.Value("ReachableViaCarrierDataNetwork", 1);
    b.Value("ReachableViaLocalAreaNetwork", 2);
}

NABRIX_DEFINE_ENUM(VelmoEngine::UserAuthorization, "VelmoEngine", "VelmoEngine", "UserAuthorization")
{
    // The values 1 and 2 occupy separate bits, so one number can carry both permissions as 3. No
    // name is registered for 0.
    b.Value("WebCam", 1);
    b.Value("Microphone", 2);
}

// The slash in the type name marks LogCallback as nested inside Application.
NABRIX_DEFINE_CLASS(LogCallback, System::MulticastDelegate, "VelmoEngine", "VelmoEngine",
                    "Application/LogCallback")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&LogCallback::Invoke>("Invoke");
    b.Virtual<&LogCallback::BeginInvoke>("BeginInvoke");
    b.Virtual<&LogCallback::EndInvoke>("EndInvoke");
}

// Runs on the delegate object itself, so a caller has to rule out null first, as CallLogCallback
// does.
void LogCallback::Invoke(System::String* condition, System::String* stackTrace, LogType type)
{
    nabrix::DelegateInvoke<void>(this, condition, stackTrace, type);
}

nabrix::Ref<System::IAsyncResult> LogCallback::BeginInvoke(System::String* condition,
                                                           System::String* stackTrace, LogType type,
                                                           System::AsyncCallback* callback,
                                                           System::Object* object)
{
    // The order changes here: scripts pass callback and state object last, while the helper takes
    // them ahead of the three call arguments.
    return nabrix::DelegateBeginInvoke(this, callback, object, condition, stackTrace, type);
}

// Expects the result that BeginInvoke returned for this same delegate.
void LogCallback::EndInvoke(System::IAsyncResult* result)
{
    nabrix::DelegateEndInvoke(this, result);
}

nabrix::Ref<LogCallback> Application::s_LogCallback;

NABRIX_DEFINE_CLASS(Application, System::Object, "VelmoEngine", "VelmoEngine", "Application")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed); // a static class
    // Registered by address, so the runtime and the C++ code below work on one and the same
    // variable.
    b.StaticField("s_LogCallback", &Application::s_LogCallback, nabrix::kFieldAttrPrivate);
    b.Method<&Application::Quit>("Quit").Attribute<WrapperlessIcall>();
    b.Method<&Application::get_loadedLevel>("get_loadedLevel").Attribute<WrapperlessIcall>();
    b.Method<&Application::get_loadedLevelName>("get_loadedLevelName").Attribute<WrapperlessIcall>();
    b.Method<&Application::get_levelCount>("get_levelCount").Attribute<WrapperlessIcall>();
    // Both overloads share one managed name, and the cast selects which C++ function each entry
    // means; a bare &Application::LoadLevel would be ambiguous.
    b.Method<static_cast<void (*)(int32_t)>(&Application::LoadLevel)>("LoadLevel");
    b.Method<static_cast<void (*)(System::String*)>(&Application::LoadLevel)>("LoadLevel");
    b.Method<&Application::LoadLevelAsync>("LoadLevelAsync").Attribute<WrapperlessIcall>();
    b.Method<&Application::get_isPlaying>("get_isPlaying").Attribute<WrapperlessIcall>();
    b.Method<&Application::get_isEditor>("get_isEditor").Attribute<WrapperlessIcall>();
    b.Method<&Application::get_isWebPlayer>("get_isWebPlayer").Attribute<WrapperlessIcall>();
    b.Method<&Application::get_platform>("get_platform").Attribute<WrapperlessIcall>();
    b.Method<&Application::get_dataPath>("get_dataPath").Attribute<WrapperlessIcall>();
    b.Method<&Application::get_persistentDataPath>("get_persistentDataPath").Attribute<WrapperlessIcall>();
    b.Method<&Application::get_absoluteURL>("get_absoluteURL").Attribute<WrapperlessIcall>();
    b.Method<&Application::get_velmoVersion>("get_velmoVersion").Attribute<WrapperlessIcall>();
    b.Method<&Application::ExternalCall>("ExternalCall");
    b.Method<&Application::OpenURL>("OpenURL").Attribute<WrapperlessIcall>();
    b.Method<&Application::set_targetFrameRate>("set_targetFrameRate").Attribute<WrapperlessIcall>();
    b.Method<&Application::get_systemLanguage>("get_systemLanguage").Attribute<WrapperlessIcall>();
    b.Method<&Application::RegisterLogCallback>("RegisterLogCallback");
    b.Method<&Application::SetLogCallbackDefined>("SetLogCallbackDefined", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&Application::CallLogCallback>("CallLogCallback", nabrix::kMethodAttrPrivate);
    b.Method<&Application::get_internetReachability>("get_internetReachability")
        .Attribute<WrapperlessIcall>();
    // The two-argument overload makes the internal call and carries the attribute. The
    // one-argument overload only forwards to it and has none.
    b.Method<static_cast<void (*)(bool, bool)>(&Application::ReplyToUserAuthorizationRequest)>(
         "ReplyToUserAuthorizationRequest")
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (*)(bool)>(&Application::ReplyToUserAuthorizationRequest)>(
        "ReplyToUserAuthorizationRequest");
    b.Method<&Application::GetUserAuthorizationRequestMode>("GetUserAuthorizationRequestMode");
    b.Method<&Application::GetUserAuthorizationRequestMode_Internal>(
         "GetUserAuthorizationRequestMode_Internal", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
}

// Member is used twice: get_levelCount yields both the method Application::get_levelCount and the
// constant kInternalCallLookup_Application_get_levelCount. ApiResult maps the engine's type to the
// declared return type, so System::String* becomes a Ref while int32_t stays as it is.
#define VELMO_APPLICATION_GETTER_(Type, Member)                                                              \
    nabrix::ApiResult<Type> Application::Member()                                                            \
    {                                                                                                        \
        static nabrix::InternalCall<Type()> icall(kInternalCallLookup_Application_##Member);                 \
        return icall();                                                                                      \
    }
// A getter added here also needs a declaration in the class, a Method entry above and a lookup
// constant that follows the same naming pattern.
VELMO_APPLICATION_GETTER_(int32_t, get_loadedLevel)
VELMO_APPLICATION_GETTER_(System::String*, get_loadedLevelName)
VELMO_APPLICATION_GETTER_(int32_t, get_levelCount)
VELMO_APPLICATION_GETTER_(bool, get_isPlaying)
VELMO_APPLICATION_GETTER_(bool, get_isEditor)
VELMO_APPLICATION_GETTER_(bool, get_isWebPlayer)
VELMO_APPLICATION_GETTER_(VelmoEngine::RuntimePlatform, get_platform)
VELMO_APPLICATION_GETTER_(System::String*, get_dataPath)
VELMO_APPLICATION_GETTER_(System::String*, get_persistentDataPath)
VELMO_APPLICATION_GETTER_(System::String*, get_absoluteURL)
VELMO_APPLICATION_GETTER_(System::String*, get_velmoVersion)
VELMO_APPLICATION_GETTER_(VelmoEngine::SystemLanguage, get_systemLanguage)
VELMO_APPLICATION_GETTER_(VelmoEngine::NetworkReachability, get_internetReachability)
VELMO_APPLICATION_GETTER_(VelmoEngine::UserAuthorization, GetUserAuthorizationRequestMode_Internal)
#undef VELMO_APPLICATION_GETTER_

void Application::Quit()
{
    static nabrix::InternalCall<void()> icall(kInternalCallLookup_Application_Quit);
    icall();
}

// Passes a null name, so the index decides. LoadLevel(3) reaches the engine as (null, 3, 0, 1):
// not additive, and due to complete by the next frame. The returned operation is dropped.
void Application::LoadLevel(int32_t index)
{
    LoadLevelAsync(nullptr, index, false, true);
}

// The index of -1 tells the engine to go by name, so LoadLevel("Arena") arrives as ("Arena", -1,
// 0, 1).
void Application::LoadLevel(System::String* name)
{
    LoadLevelAsync(name, -1, false, true);
}

nabrix::Ref<VelmoEngine::AsyncOperation> Application::LoadLevelAsync(System::String* levelName, int32_t index,
                                                                     bool additive,
                                                                     bool mustCompleteNextFrame)
{
    // The two flags are declared as int32_t in this signature, which is why the bools are
    // converted to 1 or 0 explicitly below.
    static nabrix::InternalCall<VelmoEngine::AsyncOperation*(System::String*, int32_t, int32_t, int32_t)>
        icall(kInternalCallLookup_Application_LoadLevelAsync);
    return icall(levelName, index, additive ? 1 : 0, mustCompleteNextFrame ? 1 : 0);
}

// The parameters are unnamed because nothing reads them. The method is still registered, so a
// script that calls it finds it.
void Application::ExternalCall(System::String*, nabrix::ArrayOf<System::Object*>*) {}

void Application::OpenURL(System::String* url)
{
    static nabrix::InternalCall<void(System::String*)> icall(kInternalCallLookup_Application_OpenURL);
    icall(url);
}

// The number is passed on unaltered, zero and negative values included.
void Application::set_targetFrameRate(int32_t value)
{
    static nabrix::InternalCall<void(int32_t)> icall(kInternalCallLookup_Application_set_targetFrameRate);
    icall(value);
}

// Replaces the stored handler instead of adding to it: registering A and then B leaves only B, and
// null clears the slot. To keep several, combine them into one delegate first.
void Application::RegisterLogCallback(LogCallback* handler)
{
    // Stored before the engine is told, so the handler is already in place when messages start to
    // arrive. When clearing, the slot empties first, and a message that still comes through is
    // dropped by the null test in CallLogCallback.
    s_LogCallback = handler;
    SetLogCallbackDefined(handler != nullptr, false);
}

void Application::SetLogCallbackDefined(bool defined, bool threaded)
{
    static nabrix::InternalCall<void(int32_t, int32_t)> icall(
        kInternalCallLookup_Application_SetLogCallbackDefined);
    icall(defined ? 1 : 0, threaded ? 1 : 0);
}

void Application::CallLogCallback(System::String* logString, System::String* stackTrace, LogType type)
{
    // The local copy makes the test and the call use the same delegate, even if a handler
    // registers another one while it runs. The new one takes effect from the next message.
    LogCallback* handler = s_LogCallback;
    if (handler != nullptr)
        handler->Invoke(logString, stackTrace, type);
}

void Application::ReplyToUserAuthorizationRequest(bool reply, bool remember)
{
    static nabrix::InternalCall<void(int32_t, int32_t)> icall(
        kInternalCallLookup_Application_ReplyToUserAuthorizationRequest);
    icall(reply ? 1 : 0, remember ? 1 : 0);
}

// Leaves remember off, so a script that wants the answer kept has to use the two-argument
// overload.
void Application::ReplyToUserAuthorizationRequest(bool reply)
{
    ReplyToUserAuthorizationRequest(reply, false);
}

// A public name over the private internal call, which the getter macro above defines.
VelmoEngine::UserAuthorization Application::GetUserAuthorizationRequestMode()
{
    return GetUserAuthorizationRequestMode_Internal();
}
