/*
 * Connects a listener's optional callbacks to named notifications in the default notification
 * centre. Each Register function pairs members with notification names in a table, and one
 * template walks the table and subscribes the callbacks that are set. The listener's own address
 * serves as the observer and is also the key for removal, so a listener has to be unsubscribed
 * through the same address it was registered with.
 */
#include "Classes/PluginBase/LifeCycleListener.h"

#include "Classes/UI/VelmoViewController.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"

namespace
{
// Subscribes each answered method of the table to its notification, from any sender.
template <typename Listener, size_t N>
void Subscribe(Listener* listener,
               const std::pair<typename Listener::Method Listener::*, const char*> (&table)[N])
{
    for (const auto& [method, name] : table)
    {
        // An empty std::function throws when called, so unset methods are left out. The test runs
        // once, at registration: a method set later is not heard, and one that was set must not be
        // emptied while subscribed.
        if (!(listener->*method))
            continue;
        // Two of the callers' tables are locals, gone by the time a notification arrives, so the
        // handler keeps its own copy of the member pointer.
        auto member = method;
        // The handler looks the method up in the listener at each notification, so replacing a
        // method that was set takes effect without registering again.
        NSNotificationCenter::defaultCenter().addObserver(
            listener, [listener, member](const NSNotification& n) { (listener->*member)(n); }, name, nullptr);
    }
}

using Appearance = std::pair<MainViewControllerListener::Method MainViewControllerListener::*, const char*>;
const Appearance* AppearanceTable()
{
    // Static because callers get a bare pointer to it. Both callers count on exactly four rows, so
    // a new row means changing them too.
    static const Appearance table[] = {
        {&MainViewControllerListener::viewDidDisappear, kVelmoMainViewDidDisappear},
        {&MainViewControllerListener::viewWillDisappear, kVelmoMainViewWillDisappear},
        {&MainViewControllerListener::viewDidAppear, kVelmoMainViewDidAppear},
        {&MainViewControllerListener::viewWillAppear, kVelmoMainViewWillAppear},
    };
    return table;
}
} // namespace

void RegisterLifeCycleListener(LifeCycleListener* listener)
{
    using Entry = std::pair<LifeCycleListener::Method LifeCycleListener::*, const char*>;
    const Entry table[] = {
        {&LifeCycleListener::didFinishLaunching, UIApplicationDidFinishLaunchingNotification},
        {&LifeCycleListener::didBecomeActive, UIApplicationDidBecomeActiveNotification},
        {&LifeCycleListener::willResignActive, UIApplicationWillResignActiveNotification},
        {&LifeCycleListener::didEnterBackground, UIApplicationDidEnterBackgroundNotification},
        {&LifeCycleListener::willEnterForeground, UIApplicationWillEnterForegroundNotification},
        {&LifeCycleListener::willTerminate, UIApplicationWillTerminateNotification},
    };
    Subscribe(listener, table);
}

void RegisterAppDelegateListener(AppDelegateListener* listener)
{
    RegisterLifeCycleListener(listener);
    using Entry = std::pair<AppDelegateListener::Method AppDelegateListener::*, const char*>;
    const Entry table[] = {
        {&AppDelegateListener::didRegisterForRemoteNotificationsWithDeviceToken,
         kVelmoDidRegisterForRemoteNotificationsWithDeviceToken},
        {&AppDelegateListener::didFailToRegisterForRemoteNotificationsWithError,
         kVelmoDidFailToRegisterForRemoteNotificationsWithError},
        {&AppDelegateListener::didReceiveRemoteNotification, kVelmoDidReceiveRemoteNotification},
        {&AppDelegateListener::didReceiveLocalNotification, kVelmoDidReceiveLocalNotification},
        {&AppDelegateListener::onOpenURL, kVelmoOnOpenURL},
        {&AppDelegateListener::applicationDidReceiveMemoryWarning,
         UIApplicationDidReceiveMemoryWarningNotification},
        {&AppDelegateListener::applicationSignificantTimeChange,
         UIApplicationSignificantTimeChangeNotification},
        {&AppDelegateListener::applicationWillChangeStatusBarFrame,
         UIApplicationWillChangeStatusBarFrameNotification},
        {&AppDelegateListener::applicationWillChangeStatusBarOrientation,
         UIApplicationWillChangeStatusBarOrientationNotification},
    };
    Subscribe(listener, table);
}

void RegisterMainViewControllerListener(MainViewControllerListener* listener)
{
    const Appearance* table = AppearanceTable();
    // Subscribe deduces the row count from the array's type, which a pointer has lost, so the rows
    // are copied into a real array.
    const Appearance entries[] = {table[0], table[1], table[2], table[3]};
    Subscribe(listener, entries);
}

void UnregisterMainViewControllerListener(MainViewControllerListener* listener)
{
    const Appearance* table = AppearanceTable();
    // Removal goes by name for all four, whether or not the method was set, and leaves what the
    // same address observes under other names.
    for (int i = 0; i < 4; ++i)
        NSNotificationCenter::defaultCenter().removeObserver(listener, table[i].second, nullptr);
}
