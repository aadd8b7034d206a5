/*
 * Keeps a running server clock and answers the other platform calls with constants, log lines or
 * nothing. The clock adds the engine's uptime to a stored server time and subtracts the uptime
 * stored with it, so both statics must be set together. The notification methods keep no list of
 * what was requested; cancelling everything only walks through the kinds and logs. Both classes
 * register their methods by name, so the empty ones must stay defined as well.
 */
#include "Game/ZN/ZNPlatform.h"

#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/PlayerPrefs.h"
#include "Managed/VelmoEngine/Time.h"

#include <cmath>

bool ZNPlatform::isDebug = true;
double ZNPlatform::_currentServerUnixTime = 0;
// While both numbers are zero, the clock returns just the whole seconds since startup.
double ZNPlatform::currentRealTimeSinceStartUp = 0;

NABRIX_DEFINE_ENUM(LOCALPUSHTYPE, "Game", "", "LOCALPUSHTYPE")
{
    // Names and numbers repeat the enum in the header; a change there must be made here too.
    b.Value("None", 0);
    b.Value("DailyCheck", 1);
    b.Value("BeforeMondayWeekResult", 2);
    b.Value("MondayWeekResult", 3);
    b.Value("EnergyFull", 4);
    b.Value("BeforeThursdayWeekResult", 5);
    b.Value("ThursdayWeekResult", 6);
    b.Value("Reserved7", 7);
    b.Value("Reserved8", 8);
}

NABRIX_DEFINE_CLASS(ZNPlatform, VelmoEngine::ScriptBehaviour, "Game", "", "ZNPlatform")
{
    b.StaticField("isDebug", &ZNPlatform::isDebug);
    b.StaticField("_currentServerUnixTime", &ZNPlatform::_currentServerUnixTime, nabrix::kFieldAttrPrivate);
    b.StaticField("currentRealTimeSinceStartUp", &ZNPlatform::currentRealTimeSinceStartUp);
    b.Method<&ZNPlatform::get_currentServerUnixTime>("get_currentServerUnixTime");
    b.Method<&ZNPlatform::set_currentServerUnixTime>("set_currentServerUnixTime");
    b.Method<&ZNPlatform::ClearAllNotification>("ClearAllNotification");
    b.Method<&ZNPlatform::CheckDailyNotification>("CheckDailyNotification");
    b.Method<&ZNPlatform::InvokeAndroidLockScreen>("InvokeAndroidLockScreen");
    // ShowGameExitPopup has two overloads, so each registration needs a cast to say which one it
    // means.
    b.Method<static_cast<void (*)()>(&ZNPlatform::ShowGameExitPopup)>("ShowGameExitPopup");
    b.Method<static_cast<void (*)(System::String*, System::String*)>(&ZNPlatform::ShowGameExitPopup)>(
        "ShowGameExitPopup");
    b.Method<&ZNPlatform::ShowGameExitPopupWhenAssetBundleDownloading>(
        "ShowGameExitPopupWhenAssetBundleDownloading");
    b.Method<&ZNPlatform::CancelGameExitPopup>("CancelGameExitPopup");
    b.Method<&ZNPlatform::ShowToastLog>("ShowToastLog");
    b.Method<&ZNPlatform::CopyToClipBoard>("CopyToClipBoard");
    b.Method<&ZNPlatform::AndroidCheckNetworkStatus>("AndroidCheckNetworkStatus");
    b.Method<&ZNPlatform::GPGSIsAuthenticated>("GPGSIsAuthenticated");
    b.Method<&ZNPlatform::GetDeviceModel>("GetDeviceModel");
    b.Method<&ZNPlatform::GetOSVersion>("GetOSVersion");
    b.Method<&ZNPlatform::Start>("Start");
}

double ZNPlatform::get_currentServerUnixTime()
{
    // Rounding down makes the clock advance in whole seconds.
    const double sinceStart = std::floor((double)VelmoEngine::Time::get_realtimeSinceStartup());
    // With a server time of 1000000 stored at uptime 50, an uptime of 63.8 gives 63 + 1000000 - 50
    // = 1000013.
    return sinceStart + _currentServerUnixTime - currentRealTimeSinceStartUp;
}

// Only the server time is stored. Reading it straight back gives the same value only if
// currentRealTimeSinceStartUp holds the present uptime in whole seconds.
void ZNPlatform::set_currentServerUnixTime(double value)
{
    _currentServerUnixTime = value;
}

// Sets two stored flags to 0 and leaves the keys in place; it does not go through ZNNotification.
// The keys differ in the case of their first letter, so readers must use these exact spellings.
void ZNPlatform::ClearAllNotification()
{
    VelmoEngine::PlayerPrefs::SetInt(ZN::Str("DailyNotification"), 0);
    VelmoEngine::PlayerPrefs::SetInt(ZN::Str("weeklyNotification"), 0);
}

void ZNPlatform::CheckDailyNotification() {}

void ZNPlatform::InvokeAndroidLockScreen()
{
    VelmoEngine::Debug::LogWarning(ZN::Str("Cant invoke lockscreen on a non Android Device"));
}

// The exit popup, toast and clipboard calls return at once and ignore their texts.
void ZNPlatform::ShowGameExitPopup() {}
void ZNPlatform::ShowGameExitPopup(System::String*, System::String*) {}
void ZNPlatform::ShowGameExitPopupWhenAssetBundleDownloading() {}
void ZNPlatform::CancelGameExitPopup() {}
void ZNPlatform::ShowToastLog(System::String*) {}
void ZNPlatform::CopyToClipBoard(System::String*) {}

// The result is constant and no network state is read, so it cannot serve as a connection test.
int32_t ZNPlatform::AndroidCheckNetworkStatus()
{
    return 0;
}

bool ZNPlatform::GPGSIsAuthenticated()
{
    return false;
}

System::String* ZNPlatform::GetDeviceModel()
{
    return ZN::Str("editor");
}

System::String* ZNPlatform::GetOSVersion()
{
    return ZN::Str("3.5.7");
}

void ZNPlatform::Start() {}

NABRIX_DEFINE_CLASS(ZNNotification, VelmoEngine::ScriptBehaviour, "Game", "", "ZNNotification")
{
    b.Method<&ZNNotification::LocalNotificationSetup>("LocalNotificationSetup");
    b.Method<&ZNNotification::LocalNotificationCancel>("LocalNotificationCancel");
    b.Method<&ZNNotification::AllLocalNotificationCancel>("AllLocalNotificationCancel");
    b.Method<&ZNNotification::_AllLocalNotificationCancel>("_AllLocalNotificationCancel");
    b.Method<&ZNNotification::GCMPushSetting>("GCMPushSetting");
    b.Method<&ZNNotification::ParsePushSetting>("ParsePushSetting");
    b.Method<&ZNNotification::Awake>("Awake");
}

// The arguments are dropped: the log line names neither the kind nor the time, and false is the
// only result.
bool ZNNotification::LocalNotificationSetup(LOCALPUSHTYPE, System::String*, double)
{
    VelmoEngine::Debug::Log(ZN::Str("Called external method _LocalNotificationSetup()"));
    return false;
}

bool ZNNotification::LocalNotificationCancel(LOCALPUSHTYPE)
{
    VelmoEngine::Debug::Log(ZN::Str("Called external method _LocalNotificationCancel()"));
    return false;
}

void ZNNotification::AllLocalNotificationCancel()
{
    VelmoEngine::Debug::Log(ZN::Str("AllLocalNotificationCancel Called"));
    // i runs from 0 to 7, so the kinds 1 to 8 are cancelled, DailyCheck to Reserved8, and None is
    // skipped. As each cancel only logs, Android gets nine lines from one call and other platforms
    // one.
    if (VelmoEngine::Application::get_platform() == VelmoEngine::RuntimePlatform::Android)
        for (int i = 0; i < 8; ++i)
            LocalNotificationCancel((LOCALPUSHTYPE)(i + 1));
}

// AllLocalNotificationCancel does not call this method, which neither logs nor cancels.
bool ZNNotification::_AllLocalNotificationCancel()
{
    return false;
}

void ZNNotification::GCMPushSetting(bool) {}
void ZNNotification::ParsePushSetting(bool) {}
void ZNNotification::Awake() {}
