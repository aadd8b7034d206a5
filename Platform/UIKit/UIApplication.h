#pragma once
// The application and its delegate. UIApplicationMain makes the shared
// application, creates the delegate from its registered class name, sends
// the launch and activation events, runs the main run loop on the current
// platform host until the host asks to quit, then sends the resign,
// background and terminate events and returns 0.
#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <string>
#include <vector>

struct UILocalNotification;

class UIApplication;
class UIWindow;

// The launch options the stand-in passes: both empty unless a test sets them.
struct UIApplicationLaunchOptions
{
    const void* localNotification = nullptr;  // UIApplicationLaunchOptionsLocalNotificationKey
    const void* remoteNotification = nullptr; // UIApplicationLaunchOptionsRemoteNotificationKey
};

class UIApplicationDelegate
{
public:
    virtual ~UIApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunchingWithOptions(UIApplication*, const UIApplicationLaunchOptions&)
    {
        return true;
    }
    virtual void applicationDidBecomeActive(UIApplication*) {}
    virtual void applicationWillResignActive(UIApplication*) {}
    virtual void applicationDidEnterBackground(UIApplication*) {}
    virtual void applicationWillEnterForeground(UIApplication*) {}
    virtual void applicationDidReceiveMemoryWarning(UIApplication*) {}
    virtual void applicationWillTerminate(UIApplication*) {}
    // Notifications and URLs the system hands the application; payloads are
    // the platform's objects, passed through unread.
    virtual void applicationDidReceiveLocalNotification(UIApplication*, const void* /*notification*/) {}
    virtual void applicationDidReceiveRemoteNotification(UIApplication*, const void* /*userInfo*/) {}
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(UIApplication*,
                                                                             const void* /*token*/)
    {
    }
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication*,
                                                                             const void* /*error*/)
    {
    }
    // sourceApplication and annotation may be null.
    virtual bool applicationOpenURL(UIApplication*, const std::string& /*url*/,
                                    const std::string* /*sourceApplication*/, const void* /*annotation*/)
    {
        return false;
    }
    virtual unsigned supportedInterfaceOrientationsForWindow(UIApplication*, UIWindow*)
    {
        return UIInterfaceOrientationMaskAll;
    }
    virtual UIWindow* window() const { return nullptr; }
    virtual void setWindow(UIWindow*) {}
};

class UIApplication
{
public:
    static UIApplication* sharedApplication();

    UIApplicationDelegate* delegate() const { return m_Delegate; }
    void setDelegate(UIApplicationDelegate* delegate) { m_Delegate = delegate; }
    UIInterfaceOrientation statusBarOrientation() const { return m_StatusBarOrientation; }
    void setStatusBarOrientation(UIInterfaceOrientation orientation) { m_StatusBarOrientation = orientation; }
    UIWindow* keyWindow() const;
    bool isStatusBarHidden() const { return m_StatusBarHidden; }
    void setStatusBarHidden(bool hidden, bool /*animated*/) { m_StatusBarHidden = hidden; }
    // Disabled: the device never dims or locks the screen on its own.
    bool isIdleTimerDisabled() const { return m_IdleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_IdleTimerDisabled = disabled; }

    // Local and remote notifications. This device schedules local
    // notifications (it never shows them: nothing here fires them) and has
    // no push service: a registration for remote notifications fails, on the
    // next turn of the main run loop, through the delegate.
    void scheduleLocalNotification(const UILocalNotification& notification);
    const std::vector<UILocalNotification>& scheduledLocalNotifications() const;
    void cancelAllLocalNotifications();
    // True on systems with user notification settings (the application
    // answers registerForRemoteNotifications); a test may play an older one.
    bool respondsToRegisterForRemoteNotifications() const { return m_UserNotificationSettings; }
    void setRespondsToRegisterForRemoteNotifications(bool responds) { m_UserNotificationSettings = responds; }
    void registerUserNotificationSettings(unsigned types);
    // The types of the last settings registered; 0 before any.
    unsigned currentUserNotificationTypes() const { return m_UserNotificationTypes; }
    void registerForRemoteNotifications();
    void registerForRemoteNotificationTypes(unsigned types);
    // Remote registrations asked for so far (either kind).
    int remoteRegistrationCount() const { return m_RemoteRegistrations; }

    // Hands a URL to the system. This machine opens nothing: it keeps the
    // URLs in the order they came (tests read them); false for an empty one.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return m_OpenedURLs; }
    void clearOpenedURLs() { m_OpenedURLs.clear(); }

private:
    void failRemoteRegistration();

    std::vector<UILocalNotification> m_Scheduled;
    std::vector<std::string> m_OpenedURLs;
    bool m_UserNotificationSettings = true;
    unsigned m_UserNotificationTypes = 0;
    int m_RemoteRegistrations = 0;
    bool m_IdleTimerDisabled = false;
    bool m_StatusBarHidden = false;
    UIApplicationDelegate* m_Delegate = nullptr;
    UIInterfaceOrientation m_StatusBarOrientation = UIInterfaceOrientationPortrait;
};

extern const char* const UIApplicationDidFinishLaunchingNotification;
extern const char* const UIApplicationDidBecomeActiveNotification;
extern const char* const UIApplicationWillResignActiveNotification;
extern const char* const UIApplicationDidEnterBackgroundNotification;
extern const char* const UIApplicationWillEnterForegroundNotification;
extern const char* const UIApplicationWillTerminateNotification;
extern const char* const UIApplicationDidReceiveMemoryWarningNotification;
extern const char* const UIApplicationSignificantTimeChangeNotification;
extern const char* const UIApplicationWillChangeStatusBarFrameNotification;
extern const char* const UIApplicationWillChangeStatusBarOrientationNotification;

// Delegate classes are found by name, as the platform looks classes up.
using UIApplicationDelegateFactory = std::function<UIApplicationDelegate*()>;
void UIApplicationRegisterDelegateClass(const std::string& name, UIApplicationDelegateFactory factory);
bool UIApplicationHasDelegateClass(const std::string& name);

// Returns 0 once the host asked to quit and the delegate was told; 1 when
// there is no platform host or no delegate class of that name. The delegate
// stays alive (as on the platform, where the process ends).
int UIApplicationMain(int argc, char* argv[], const char* principalClassName, const char* delegateClassName);
