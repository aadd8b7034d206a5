/*
 * Calls the app controller's delegate methods directly and checks what each one posts to the
 * default notification center or prints. The fixture makes its controller the application's
 * delegate and records notifications under its own address as observer, so one removal undoes all
 * its subscriptions. The last test needs no controller: it registers listeners with the same
 * process-wide center and counts the subscriptions they add.
 */
#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UILocalNotification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ControllerRelayTest : public ::testing::Test
{
protected:
    void SetUp() override { app->setDelegate(&controller); }
    void TearDown() override
    {
        // The center outlives the fixture and its callbacks capture this, so they have to go
        // before the fixture is destroyed. The same holds for the delegate, which points at a
        // member.
        NSNotificationCenter::defaultCenter().removeObserver(this);
        app->setDelegate(nullptr);
    }

    // Observes a name; returns what arrived.
    std::vector<NSNotification>& Observe(const char* name)
    {
        // The stored copy keeps only the userInfo pointer. Comparing that address later is fine,
        // but the contents may be read only where the payload is still alive.
        NSNotificationCenter::defaultCenter().addObserver(
            this, [this](const NSNotification& n) { received.push_back(n); }, name, nullptr);
        return received;
    }

    UIApplication* app = UIApplication::sharedApplication();
    VelmoAppController controller;
    std::vector<NSNotification> received;
};

TEST_F(ControllerRelayTest, OpenURLPostsOnlyTheKeysThatHaveValues)
{
    Observe(kVelmoOnOpenURL);
    const std::string source = "com.example.mail";
    int annotation = 0;
    EXPECT_TRUE(controller.applicationOpenURL(app, "velmo://level/3", nullptr, nullptr));
    EXPECT_TRUE(controller.applicationOpenURL(app, "velmo://level/4", &source, &annotation));
    ASSERT_EQ(received.size(), 2u);

    // The dictionary lives only for the post: check the keys it had then.
    NSNotificationCenter::defaultCenter().removeObserver(this);
    // Keys are copied out inside the callback, one list per post. They are compared in the
    // dictionary's iteration order, which is why the expected lists are alphabetical.
    std::vector<std::vector<std::string>> keys;
    NSNotificationCenter::defaultCenter().addObserver(
        this,
        [&](const NSNotification& n)
        {
            EXPECT_EQ(n.object, &controller);
            const auto* info = static_cast<const NSDictionary*>(n.userInfo);
            std::vector<std::string>& k = keys.emplace_back();
            for (const auto& [key, value] : *info)
                k.push_back(key);
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test.
            EXPECT_EQ(std::any_cast<std::string>(info->at("url")).rfind("velmo://level/", 0), 0u);
        },
        kVelmoOnOpenURL, nullptr);
    controller.applicationOpenURL(app, "velmo://level/3", nullptr, nullptr);
    controller.applicationOpenURL(app, "velmo://level/4", &source, &annotation);
    controller.applicationOpenURL(app, "velmo://level/5", &source, nullptr);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], (std::vector<std::string>{"url"}));
    EXPECT_EQ(keys[1], (std::vector<std::string>{"annotation", "sourceApplication", "url"}));
    EXPECT_EQ(keys[2], (std::vector<std::string>{"sourceApplication", "url"}));
}

TEST_F(ControllerRelayTest, NotificationRelaysPassTheirPayloadWithTheDelegateAsObject)
{
    // The order matters: index i ties together the name here, the i-th controller call below and
    // the i-th payload.
    const char* names[] = {kVelmoDidReceiveLocalNotification, kVelmoDidReceiveRemoteNotification,
                           kVelmoDidRegisterForRemoteNotificationsWithDeviceToken,
                           kVelmoDidFailToRegisterForRemoteNotificationsWithError};
    for (const char* name : names)
        Observe(name);
    UILocalNotification local;
    NSDictionary remote;
    NSData token{1, 2, 3};
    controller.applicationDidReceiveLocalNotification(app, &local);
    controller.applicationDidReceiveRemoteNotification(app, &remote);
    controller.applicationDidRegisterForRemoteNotificationsWithDeviceToken(app, &token);
    controller.applicationDidFailToRegisterForRemoteNotificationsWithError(app,
                                                                           nullptr); // nil passes unchanged
    ASSERT_EQ(received.size(), 4u);
    // Payloads are compared by address, so each relay has to hand on the very object it was given,
    // and null for the missing error.
    const void* payloads[] = {&local, &remote, &token, nullptr};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(received[i].name, names[i]);
        EXPECT_EQ(received[i].object, &controller);
        EXPECT_EQ(received[i].userInfo, payloads[i]);
    }
}

TEST_F(ControllerRelayTest, BackgroundAndMemoryWarningOnlyPrint)
{
    testing::internal::CaptureStdout();
    controller.applicationDidEnterBackground(app);
    controller.applicationDidReceiveMemoryWarning(app);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "-> applicationDidEnterBackground()\nWARNING -> applicationDidReceiveMemoryWarning()\n");
    EXPECT_EQ(controller.velmoDisplayLink(), nullptr); // before the first activation
    EXPECT_EQ(controller.supportedInterfaceOrientationsForWindow(app, nullptr), 30u);
}

TEST(LifeCycleListenerRegistration, SubscribesOnlyTheMethodsTheListenerAnswers)
{
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    // Other code in the process may already observe this center, so counts are taken relative to
    // this value.
    const size_t before = center.observerCount();
    LifeCycleListener none;
    RegisterLifeCycleListener(&none);
    EXPECT_EQ(center.observerCount(), before);

    LifeCycleListener listener;
    int active = 0;
    // The handler has to be set before registering, since registration looks at which handlers
    // exist and subscribes only those. The terminate notification posted below therefore reaches
    // nothing, and active stays at 1.
    listener.didBecomeActive = [&](const NSNotification&) { ++active; };
    RegisterLifeCycleListener(&listener);
    EXPECT_EQ(center.observerCount(), before + 1);
    center.postNotificationName(UIApplicationDidBecomeActiveNotification, nullptr);
    center.postNotificationName(UIApplicationWillTerminateNotification, nullptr);
    EXPECT_EQ(active, 1);
    // The listener is a local that the center knows by address, so it is removed before it goes
    // out of scope. The empty one never subscribed and needs no removal.
    center.removeObserver(&listener);
}
} // namespace
