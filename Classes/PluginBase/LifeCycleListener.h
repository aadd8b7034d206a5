#pragma once
// Listeners plug-ins register to hear the application. Every method is
// optional: a listener answers the ones it sets, and is subscribed only to
// those. The notification centre does not own listeners: a registered
// listener must stay alive (or unsubscribe itself from the centre).
#include <functional>

struct NSNotification;

struct LifeCycleListener
{
    using Method = std::function<void(const NSNotification&)>;
    Method didFinishLaunching;
    Method didBecomeActive;
    Method willResignActive;
    Method didEnterBackground;
    Method willEnterForeground;
    Method willTerminate;
};

// What the application controller relays from its delegate callbacks, and
// the platform's own application notifications beyond the life cycle.
struct AppDelegateListener : LifeCycleListener
{
    Method didRegisterForRemoteNotificationsWithDeviceToken;
    Method didFailToRegisterForRemoteNotificationsWithError;
    Method didReceiveRemoteNotification;
    Method didReceiveLocalNotification;
    Method onOpenURL;
    Method applicationDidReceiveMemoryWarning;
    Method applicationSignificantTimeChange;
    Method applicationWillChangeStatusBarFrame;
    Method applicationWillChangeStatusBarOrientation;
};

// The main view controller's appearance.
struct MainViewControllerListener
{
    using Method = std::function<void(const NSNotification&)>;
    Method viewDidDisappear;
    Method viewWillDisappear;
    Method viewDidAppear;
    Method viewWillAppear;
};

// Subscribes each method the listener answers to its application notification.
void RegisterLifeCycleListener(LifeCycleListener* listener);
// The life-cycle methods first, then the delegate relays the listener answers.
void RegisterAppDelegateListener(AppDelegateListener* listener);
void RegisterMainViewControllerListener(MainViewControllerListener* listener);
// Removes the listener from all four appearance notifications.
void UnregisterMainViewControllerListener(MainViewControllerListener* listener);
