#include "Platform/UIKit/UIApplication.h"

#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSLog.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Host/ProgramLibraries.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Platform/UIKit/UILocalNotification.h"
#include "Platform/UIKit/UIWindow.h"

#include <map>

const char* const UIApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
const char* const UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const UIApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
const char* const UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
const char* const UIApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";
const char* const UIApplicationSignificantTimeChangeNotification =
    "UIApplicationSignificantTimeChangeNotification";
const char* const UIApplicationWillChangeStatusBarFrameNotification =
    "UIApplicationWillChangeStatusBarFrameNotification";
const char* const UIApplicationWillChangeStatusBarOrientationNotification =
    "UIApplicationWillChangeStatusBarOrientationNotification";

namespace
{
std::map<std::string, UIApplicationDelegateFactory>& DelegateClasses()
{
    static std::map<std::string, UIApplicationDelegateFactory> classes;
    return classes;
}
} // namespace

UIApplication* UIApplication::sharedApplication()
{
    static UIApplication application;
    return &application;
}

void UIApplication::scheduleLocalNotification(const UILocalNotification& notification)
{
    m_Scheduled.push_back(notification);
}

const std::vector<UILocalNotification>& UIApplication::scheduledLocalNotifications() const
{
    return m_Scheduled;
}

void UIApplication::cancelAllLocalNotifications()
{
    m_Scheduled.clear();
}

void UIApplication::registerUserNotificationSettings(unsigned types)
{
    m_UserNotificationTypes = types;
}

void UIApplication::registerForRemoteNotifications()
{
    failRemoteRegistration();
}

void UIApplication::registerForRemoteNotificationTypes(unsigned)
{
    failRemoteRegistration();
}

void UIApplication::failRemoteRegistration()
{
    m_RemoteRegistrations++;
    NSRunLoop::mainRunLoop()->performAfterDelay(
        [this]
        {
            static const NSError error{"VelmoPushDomain", 3010,
                                       "remote notifications are not supported on this device"};
            if (m_Delegate != nullptr)
                m_Delegate->applicationDidFailToRegisterForRemoteNotificationsWithError(this, &error);
        },
        0.0);
}

UIWindow* UIApplication::keyWindow() const
{
    return UIWindow::keyWindow();
}

void UIApplicationRegisterDelegateClass(const std::string& name, UIApplicationDelegateFactory factory)
{
    DelegateClasses()[name] = std::move(factory);
}

bool UIApplicationHasDelegateClass(const std::string& name)
{
    RegisterProgramLibraries();
    return DelegateClasses().count(name) != 0;
}

int UIApplicationMain(int, char*[], const char*, const char* delegateClassName)
{
    PlatformHost* host = PlatformHost::Current();
    if (!host)
    {
        NSLog("UIApplicationMain: no platform host");
        return 1;
    }
    // The shell's delegate class is among what the program's libraries register.
    RegisterProgramLibraries();
    auto it = DelegateClasses().find(delegateClassName ? delegateClassName : "");
    if (it == DelegateClasses().end())
    {
        // Named when it is missing because a start-up left its registration out.
        const std::string leftOut = DescribeLibrariesLeftOut(GetLibrariesLeftOut());
        NSLog("UIApplicationMain: unknown delegate class '%s'%s%s",
              delegateClassName ? delegateClassName : "", leftOut.empty() ? "" : "; ", leftOut.c_str());
        return 1;
    }
    UIApplication* app = UIApplication::sharedApplication();
    UIApplicationDelegate* delegate = it->second();
    app->setDelegate(delegate);
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    NSRunLoop* loop = NSRunLoop::mainRunLoop();
    loop->setHost(host);

    delegate->applicationDidFinishLaunchingWithOptions(app, UIApplicationLaunchOptions{});
    center.postNotificationName(UIApplicationDidFinishLaunchingNotification, app);
    delegate->applicationDidBecomeActive(app);
    center.postNotificationName(UIApplicationDidBecomeActiveNotification, app);

    while (!host->QuitRequested())
        loop->runOnce();

    delegate->applicationWillResignActive(app);
    center.postNotificationName(UIApplicationWillResignActiveNotification, app);
    delegate->applicationDidEnterBackground(app);
    center.postNotificationName(UIApplicationDidEnterBackgroundNotification, app);
    delegate->applicationWillTerminate(app);
    center.postNotificationName(UIApplicationWillTerminateNotification, app);
    return 0;
}

bool UIApplication::openURL(const std::string& url)
{
    if (url.empty())
        return false;
    m_OpenedURLs.push_back(url);
    ServicesRecorder::Record("Application", "OpenURL", {url});
    return true;
}
