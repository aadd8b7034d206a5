/*
 * Checks which callbacks a notification center runs for a post, in what order, and how removal
 * changes that. The tests subscribe lambdas under the address of a local int, post by name and
 * sender, then compare what the lambdas recorded. Results are read straight after the post, so
 * delivery has to finish before the post returns.
 */
#include "Platform/Foundation/NSNotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(NotificationCenter, DeliversByNameAndSenderInSubscriptionOrder)
{
    NSNotificationCenter center;
    std::vector<std::string> got;
    int a = 0, b = 0, sender = 0, other = 0;
    center.addObserver(
        &a, [&](const NSNotification& n) { got.push_back("a:" + n.name); }, "ping", nullptr);
    center.addObserver(
        &b, [&](const NSNotification& n) { got.push_back("b:" + n.name); }, "ping", &sender);
    // An empty name matches any name and a null sender any sender, so this one also hears "pong"
    // from &sender.
    center.addObserver(
        &b, [&](const NSNotification& n) { got.push_back("b-any:" + n.name); }, "", nullptr);

    center.postNotificationName("ping", &other);
    EXPECT_EQ(got, (std::vector<std::string>{"a:ping", "b-any:ping"}));
    got.clear();
    center.postNotificationName("ping", &sender);
    EXPECT_EQ(got, (std::vector<std::string>{"a:ping", "b:ping", "b-any:ping"}));
    got.clear();
    center.postNotificationName("pong", &sender);
    EXPECT_EQ(got, (std::vector<std::string>{"b-any:pong"}));
}

TEST(NotificationCenter, ObserverRemovedDuringAPostIsNotCalledAfterwards)
{
    NSNotificationCenter center;
    int a = 0, b = 0, bCalls = 0;
    // Subscribed first, so it runs before b's callback and removes it while the post is still
    // under way.
    center.addObserver(
        &a, [&](const NSNotification&) { center.removeObserver(&b); }, "x", nullptr);
    center.addObserver(
        &b, [&](const NSNotification&) { ++bCalls; }, "x", nullptr);
    center.postNotificationName("x", nullptr);
    EXPECT_EQ(bCalls, 0);
    EXPECT_EQ(center.observerCount(), 1u);
}

TEST(NotificationCenter, RemoveByNameKeepsTheOtherSubscriptions)
{
    NSNotificationCenter center;
    int a = 0, calls = 0;
    center.addObserver(
        &a, [&](const NSNotification&) { ++calls; }, "x", nullptr);
    center.addObserver(
        &a, [&](const NSNotification&) { ++calls; }, "y", nullptr);
    // The name narrows the removal: "y" stays subscribed, so the two posts make one call.
    center.removeObserver(&a, "x", nullptr);
    center.postNotificationName("x", nullptr);
    center.postNotificationName("y", nullptr);
    EXPECT_EQ(calls, 1);
}
} // namespace
