/*
 * Offers its services as static methods, so callers need no instance of either behaviour. The
 * server clock is the only state that changes results here, and it lives in two statics that
 * belong together.
 */
#pragma once
// ZNPlatform and ZNNotification (outside the ZN namespace): the adapters to
// platform services that this platform does not offer. They answer with
// fixed results, log where a call would have gone out, and schedule nothing.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

// AllLocalNotificationCancel casts the numbers 1 to 8 to this type, so the values must stay
// without gaps and a new last kind needs a longer loop.
enum class LOCALPUSHTYPE : int32_t
{
    None = 0,
    DailyCheck = 1,
    BeforeMondayWeekResult = 2,
    MondayWeekResult = 3,
    EnergyFull = 4,
    BeforeThursdayWeekResult = 5,
    ThursdayWeekResult = 6,
    Reserved7 = 7,
    Reserved8 = 8,
};
NABRIX_DECLARE_ENUM(LOCALPUSHTYPE);

struct ZNPlatform : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ZNPlatform);
    static bool isDebug;
    static double _currentServerUnixTime;
    // The uptime in seconds that belongs to _currentServerUnixTime. Neither class writes it, so
    // whoever sets the server time must set this as well.
    static double currentRealTimeSinceStartUp;

    static double get_currentServerUnixTime();
    static void set_currentServerUnixTime(double value);
    static void ClearAllNotification();
    static void CheckDailyNotification();
    static void InvokeAndroidLockScreen();
    static void ShowGameExitPopup();
    static void ShowGameExitPopup(System::String* title, System::String* body);
    static void ShowGameExitPopupWhenAssetBundleDownloading();
    static void CancelGameExitPopup();
    static void ShowToastLog(System::String* message);
    static void CopyToClipBoard(System::String* message);
    static int32_t AndroidCheckNetworkStatus();
    static bool GPGSIsAuthenticated();
    static System::String* GetDeviceModel();
    static System::String* GetOSVersion();
    void Start();
};

// The bool methods return false in every case, so false does not tell a caller that one particular
// request failed.
struct ZNNotification : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ZNNotification);
    static bool LocalNotificationSetup(LOCALPUSHTYPE type, System::String* message, double endTime);
    static bool LocalNotificationCancel(LOCALPUSHTYPE type);
    static void AllLocalNotificationCancel();
    static bool _AllLocalNotificationCancel();
    static void GCMPushSetting(bool isOn);
    static void ParsePushSetting(bool isOn);
    void Awake();
};
