#pragma once
// A listener of the application's life-cycle notifications. Every method is
// optional: a listener answers the ones it sets. The notification centre does
// not own listeners; a registered listener must stay alive.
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

// Subscribes each method the listener answers to its application notification.
void RegisterLifeCycleListener(LifeCycleListener* listener);
