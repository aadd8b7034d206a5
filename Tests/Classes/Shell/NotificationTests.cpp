// Local and remote notifications between scripts, the platform layer and
// the application controller: what scripts schedule and register reaches the
// application, what the application receives is kept for scripts, and a
// registration for remote notifications on this device (no push service)
// fails through the controller.
#include "Classes/VelmoAppController.h"
#include "Managed/VelmoEngine/Notifications.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UILocalNotification.h"
#include "Runtime/Platform/iOS/Notifications.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// Follows notifications both ways between scripts and the application. Script calls to
// NotificationServices are checked on the shared UIApplication, while deliveries go in through the
// controller's callbacks, or straight to KeepReceivedRemoteNotification, and are checked in the
// global notification store. The store can hold records from earlier tests, so the tests compare
// its size before and after instead of expecting it empty. The answer to a remote registration
// waits on the main run loop and arrives only when a test turns it.
const char kWarning[] = "Registered types used in the last call will be used for both local and remote";

// The class name of what the call raised, "" when nothing.
template <class F> std::string Raised(F call)
{
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        // The managed exception is an object whose class gives the name, such as
        // "NullReferenceException". Any other C++ exception is not caught here and fails the test.
        return static_cast<System::Object*>(e.Get())->klass->name;
    }
    return std::string();
}

size_t Count(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    // Searches again from one character further on, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        count++;
    return count;
}

TEST(RemoteNotificationPayload, RecordsTakeTheApsEntriesAndKeepTheRest)
{
    // One payload and the record it must produce. Entries missing from the payload have fixed
    // results: an empty body and sound, badge 0 and the view shown.
    struct Case
    {
        const char* what;
        NSDictionary payload;
        std::string alertBody;
        bool showView;
        int32_t badge;
        std::string soundName;
        std::vector<std::string> userInfoKeys; // empty: no user info
    };
    const Case cases[] = {
        {"a plain alert string",
         {{"aps", NSDictionary{{"alert", std::string("Zombies near")}}}},
         "Zombies near",
         true,
         0,
         "",
         {}},
        {"an alert dictionary with show-view off, badge and sound",
         {{"aps",
           NSDictionary{{"alert", NSDictionary{{"body", std::string("Night falls")}, {"show-view", false}}},
                        {"badge", 3},
                        {"sound", std::string("bell.caf")}}}},
         "Night falls",
         false,
         3,
         "bell.caf",
         {}},
        {"two other keys go to the user info",
         {{"aps", NSDictionary{{"badge", 1}}}, {"level", 7}, {"from", std::string("server")}},
         "",
         true,
         1,
         "",
         {"from", "level"}},
        {"no aps at all", {{"only", 1}}, "", true, 0, "", {"only"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, as every round adds one record.
        const size_t before = GetNotificationStore().remoteNotifications.size();
        KeepReceivedRemoteNotification(c.payload);
        // An ASSERT, because back() below is only valid, and only this case's record, if one was
        // added.
        ASSERT_EQ(GetNotificationStore().remoteNotifications.size(), before + 1);
        const RemoteNotificationRecord& record = GetNotificationStore().remoteNotifications.back();
        EXPECT_EQ(record.alertBody, c.alertBody);
        EXPECT_EQ(record.showView, c.showView);
        EXPECT_EQ(record.badge, c.badge);
        EXPECT_EQ(record.soundName, c.soundName);
        std::vector<std::string> keys;
        // A payload with nothing besides "aps" may leave no user info at all; keys then stays
        // empty, as the case expects.
        if (record.userInfo)
        {
            // The keys come in the dictionary's own order, so "from" is expected before "level"
            // although the payload names "level" first.
            for (const auto& entry : *record.userInfo)
                keys.push_back(entry.first);
        }
        EXPECT_EQ(keys, c.userInfoKeys);
    }
}

class NotificationScriptTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        // The application is shared by the whole process and now points to a member of this
        // fixture; TearDown must take the delegate away before the controller is destroyed.
        app->setDelegate(&controller);
        // Leftovers from another test would upset the exact count of scheduled notifications.
        app->cancelAllLocalNotifications();
        // Selects the newer way of registering; the remote registration test switches it off to
        // try the older one, and this puts it back for the next test.
        app->setRespondsToRegisterForRemoteNotifications(true);
    }
    void TearDown() override
    {
        app->setDelegate(nullptr);
        // Drops answers still waiting on the loop, so that none is delivered during a later test.
        NSRunLoop::mainRunLoop()->reset();
        ScriptTestFixture::TearDown();
    }

    UIApplication* app = UIApplication::sharedApplication();
    VelmoAppController controller;
};

TEST_F(NotificationScriptTest, ScriptsScheduleAndCancelLocalNotifications)
{
    using VelmoEngine::LocalNotification;
    using VelmoEngine::NotificationServices;
    LocalNotification* first = nabrix::New<LocalNotification>();
    first->set_alertBody(nabrix::StringNewUtf8("The horde moves at dawn"));
    first->set_soundName(nabrix::StringNewUtf8("horn.caf"));
    // The reference date itself, in UTC, is 0 seconds.
    first->set_fireDate(System::DateTime::New(2001, 1, 1, 0, 0, 0, System::DateTimeKind::Utc));
    NotificationServices::ScheduleLocalNotification(first);

    // The same instant given in local time is the same moment.
    LocalNotification* second = nabrix::New<LocalNotification>();
    // Converting to local time and back must give the same instant in whatever time zone the test
    // runs.
    System::DateTime utc = System::DateTime::New(2027, 3, 1, 12, 30, 0, System::DateTimeKind::Utc);
    second->set_fireDate(utc.ToLocalTime());
    second->set_alertBody(nabrix::StringNewUtf8("removed"));
    // Null must leave the text absent, not empty, which is why has_value() is checked below.
    second->set_alertBody(nullptr); // null removes the text
    NotificationServices::ScheduleLocalNotification(second);

    const std::vector<UILocalNotification>& scheduled = app->scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].alertBody.value_or("<none>"), "The horde moves at dawn");
    EXPECT_EQ(scheduled[0].soundName.value_or("<none>"), "horn.caf");
    // The fallback is -1 because 0 is the expected date here; a missing date must not look like
    // it.
    EXPECT_EQ(scheduled[0].fireDate.value_or(-1), 0.0);
    // Ticks are 100 nanoseconds each, so the distance from the reference date is divided by 1e7 to
    // get seconds.
    const double expected = (double)(utc.get_Ticks() - LocalNotification::m_NSReferenceDateTicks) / 1e7;
    EXPECT_EQ(scheduled[1].fireDate.value_or(-1), expected);
    EXPECT_FALSE(scheduled[1].alertBody.has_value());

    EXPECT_EQ(Raised([] { NotificationServices::ScheduleLocalNotification(nullptr); }),
              "NullReferenceException");
    NotificationServices::CancelAllLocalNotifications();
    EXPECT_TRUE(app->scheduledLocalNotifications().empty());
}

TEST_F(NotificationScriptTest, DifferentTypesForLocalAndRemoteWarnOnceAtTheSecondRegistration)
{
    using VelmoEngine::LocalNotificationType;
    using VelmoEngine::NotificationServices;
    using VelmoEngine::RemoteNotificationType;
    LogCapture log;
    NotificationServices::RegisterForLocalNotificationTypes(
        (LocalNotificationType)((int)LocalNotificationType::Alert | (int)LocalNotificationType::Sound));
    // One registration alone is quiet; the warning needs the local and the remote types to differ.
    EXPECT_EQ(Count(log.Text(), kWarning), 0u);
    EXPECT_EQ(app->currentUserNotificationTypes(), 6u);
    NotificationServices::RegisterForRemoteNotificationTypes(RemoteNotificationType::Badge);
    EXPECT_EQ(Count(log.Text(), kWarning), 1u);
    // The later call replaces the earlier types: 1 for Badge, not 7 for the two together.
    EXPECT_EQ(app->currentUserNotificationTypes(), 1u);
    // Once both kinds name the same types, registering them again is quiet.
    NotificationServices::RegisterForLocalNotificationTypes(LocalNotificationType::Badge);
    // Local and remote are both Badge by now, so neither of these two calls adds a warning and the
    // count stays at 1.
    NotificationServices::RegisterForRemoteNotificationTypes(RemoteNotificationType::Badge);
    EXPECT_EQ(Count(log.Text(), kWarning), 1u);
    EXPECT_EQ(GetRegisteredRemoteNotificationTypes(), 1);
}

TEST_F(NotificationScriptTest, ARemoteRegistrationClearsTheTokenAndFailsThroughTheController)
{
    using VelmoEngine::NotificationServices;
    using VelmoEngine::RemoteNotificationType;
    const NSData token{0xde, 0xad};
    // Puts a token in the store first, so that there is one for the registration to clear.
    controller.applicationDidRegisterForRemoteNotificationsWithDeviceToken(app, &token);
    ASSERT_TRUE(GetNotificationStore().deviceToken.has_value());

    // The counter belongs to the shared application and runs on across tests, so only its growth
    // is checked.
    const int registrations = app->remoteRegistrationCount();
    NotificationServices::RegisterForRemoteNotificationTypes(RemoteNotificationType::Alert);
    EXPECT_EQ(app->remoteRegistrationCount(), registrations + 1);
    // The old token goes at once, before any answer, so scripts can't take it for the result of
    // the new registration.
    EXPECT_FALSE(GetNotificationStore().deviceToken.has_value());
    EXPECT_TRUE(GetNotificationStore().registrationError.empty()) << "the answer comes on the next turn";
    // Delivers the waiting answer, which goes through the delegate, the controller, into the
    // store.
    NSRunLoop::mainRunLoop()->runOnce();
    EXPECT_EQ(GetNotificationStore().registrationError,
              "remote notifications are not supported on this device");

    // An older system registers the types directly, with no settings.
    app->setRespondsToRegisterForRemoteNotifications(false);
    NotificationServices::RegisterForRemoteNotificationTypes(RemoteNotificationType::Sound);
    // The error stored by the first attempt is cleared as soon as the second begins.
    EXPECT_TRUE(GetNotificationStore().registrationError.empty());
    EXPECT_EQ(app->remoteRegistrationCount(), registrations + 2);
    // The callback is called directly, so no turn of the loop is needed; a null error still leaves
    // a text that scripts can read.
    controller.applicationDidFailToRegisterForRemoteNotificationsWithError(app, nullptr);
    EXPECT_EQ(GetNotificationStore().registrationError, "unknown error");
}

TEST_F(NotificationScriptTest, NotificationsReceivedWhileRunningOrAtLaunchAreKept)
{
    UILocalNotification local;
    local.alertBody = "Safehouse found";
    const size_t before = GetNotificationStore().localNotifications.size();
    // Called as the system would call it on the delegate, so the whole way from the controller to
    // the store is covered.
    controller.applicationDidReceiveLocalNotification(app, &local);
    ASSERT_EQ(GetNotificationStore().localNotifications.size(), before + 1);
    EXPECT_EQ(GetNotificationStore().localNotifications.back().alertBody.value_or(""), "Safehouse found");

    // The plain alert form again, now through the controller instead of directly into the store.
    const NSDictionary payload{{"aps", NSDictionary{{"alert", std::string("Wave incoming")}}}};
    const size_t remoteBefore = GetNotificationStore().remoteNotifications.size();
    controller.applicationDidReceiveRemoteNotification(app, &payload);
    ASSERT_EQ(GetNotificationStore().remoteNotifications.size(), remoteBefore + 1);
    EXPECT_EQ(GetNotificationStore().remoteNotifications.back().alertBody, "Wave incoming");
}
} // namespace
