/*
 * Drives a CADisplayLink and an NSRunLoop on a fake clock, so refresh timing can be checked
 * exactly and without sleeping. Each turn of the loop makes the host step one refresh, and the
 * link's callback records the timestamp it sees. The fixture turns those timestamps back into
 * refresh numbers to compare with the expected ones. The last two tests use a bare loop to pin
 * down the order of work within a turn.
 */
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/QuartzCore/CADisplayLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A screen refreshing at 60 Hz on a clock that steps instead of sleeping.
class SteppedHost : public NSRunLoopHost
{
public:
    double Now() override { return refreshes / 60.0; }
    // Steps before dividing, so the first wait returns 1/60 and refresh numbers start at 1.
    double WaitForNextRefresh() override { return ++refreshes / 60.0; }
    void PollEvents() override { ++polls; }
    long refreshes = 0;
    int polls = 0;
};

class DisplayLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loop.setHost(&host);
        link.reset(CADisplayLink::displayLinkWithTarget([this](CADisplayLink* l)
                                                        { fired.push_back(l->timestamp()); }));
    }

    // The refresh numbers (1-based) on which the link fired.
    std::vector<long> FiredOn()
    {
        std::vector<long> result;
        // Adding 0.5 before the cast rounds to nearest: refresh 3 is 0.05 s, and a product just
        // under 3 would otherwise truncate to 2.
        for (double t : fired)
            result.push_back(static_cast<long>(t * 60.0 + 0.5));
        return result;
    }

    void Run(int turns)
    {
        for (int i = 0; i < turns; ++i)
            loop.runOnce();
    }

    // Members are destroyed in reverse order, so the link goes while the loop it may still be on
    // is alive.
    NSRunLoop loop;
    SteppedHost host;
    std::unique_ptr<CADisplayLink> link;
    std::vector<double> fired;
};

TEST_F(DisplayLinkTest, FiresOnEveryNthRefreshForIntervalN)
{
    struct Case
    {
        int interval;
        std::vector<long> firedOn;
    };
    const Case cases[] = {{1, {1, 2, 3, 4, 5, 6}}, {2, {2, 4, 6}}, {3, {3, 6}}, {6, {6}}};
    for (const Case& c : cases)
    {
        fired.clear();
        host.refreshes = 0;
        link->setFrameInterval(c.interval);
        link->addToRunLoop(&loop, NSRunLoopCommonModes);
        Run(6);
        EXPECT_EQ(FiredOn(), c.firedOn) << "interval " << c.interval;
        // Takes the link off the loop before the clock returns to 0; the next case adds the same
        // link again.
        link->invalidate();
    }
}

TEST_F(DisplayLinkTest, IntervalBelowOneIsIgnored)
{
    link->setFrameInterval(2);
    link->setFrameInterval(0);
    link->setFrameInterval(-4);
    EXPECT_EQ(link->frameInterval(), 2);
}

TEST_F(DisplayLinkTest, ChangedIntervalAppliesFromTheNextRefresh)
{
    link->setFrameInterval(2);
    link->addToRunLoop(&loop, NSRunLoopCommonModes);
    Run(4); // fires on 2 and 4
    link->setFrameInterval(1);
    Run(2); // 5, 6
    link->setFrameInterval(3);
    // Counted from the last firing, on 6, not from the change of interval.
    Run(6); // 9, 12
    EXPECT_EQ(FiredOn(), (std::vector<long>{2, 4, 5, 6, 9, 12}));
}

TEST_F(DisplayLinkTest, NotAddedPausedOrInvalidatedDoesNotFire)
{
    Run(3);
    EXPECT_TRUE(fired.empty());
    link->addToRunLoop(&loop, NSRunLoopCommonModes);
    link->setPaused(true);
    Run(3);
    EXPECT_TRUE(fired.empty());
    link->setPaused(false);
    Run(1);
    // One firing, so the three refreshes spent paused are not made up.
    EXPECT_EQ(fired.size(), 1u);
    link->invalidate();
    Run(3);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(DisplayLinkTest, DeletingALinkRemovesItFromTheLoop)
{
    link->addToRunLoop(&loop, NSRunLoopCommonModes);
    link.reset();
    Run(2); // would touch freed memory if the loop kept it
    EXPECT_EQ(host.refreshes, 2);
}

TEST(RunLoop, CallWithDelay0RunsOnTheNextTurnNotDuringTheCurrent)
{
    NSRunLoop loop;
    std::vector<int> order;
    loop.performAfterDelay(
        [&]
        {
            order.push_back(1);
            loop.performAfterDelay([&] { order.push_back(2); }, 0);
        },
        0);
    EXPECT_TRUE(order.empty());
    loop.runOnce();
    EXPECT_EQ(order, (std::vector<int>{1}));
    loop.runOnce();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(loop.pendingCallCount(), 0u);
}

TEST(RunLoop, TurnRunsCallsThenEventsThenWaitsForTheRefresh)
{
    NSRunLoop loop;
    SteppedHost host;
    loop.setHost(&host);
    // Stays -1 if the call never runs, which 0 could not show.
    int pollsWhenCalled = -1;
    loop.performAfterDelay([&] { pollsWhenCalled = host.polls; }, 0);
    loop.runOnce();
    EXPECT_EQ(pollsWhenCalled, 0);
    EXPECT_EQ(host.polls, 1);
    EXPECT_EQ(host.refreshes, 1);
}
} // namespace
