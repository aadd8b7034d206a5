// The acceleration queue: samples grouped by touch frame (the first sample of
// a later frame empties the queue), deltaTime from the previous sample's
// timestamp, samples queued from another thread, and the clears of the touch
// table's start and shutdown.
#include "Runtime/Platform/iOS/SensorInput.h"
#include "Runtime/Platform/iOS/TouchInput.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// The queue and sensor state are global, so they are reset both before and after each test.
class AccelerationQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetSensorStateForTesting();
        InitTouches();
    }
    void TearDown() override
    {
        ShutdownTouches();
        ResetSensorStateForTesting();
    }

    // The count is read once and the samples are then fetched one by one, so call this only while
    // no other thread is queueing.
    static std::vector<AccelerationEvent> Events()
    {
        const int count = GetAccelerationEventCount();
        std::vector<AccelerationEvent> events(static_cast<size_t>(count));
        for (size_t i = 0; i < events.size(); i++)
            EXPECT_TRUE(GetAccelerationEvent(int(i), events[i]));
        return events;
    }
};

TEST_F(AccelerationQueueTest, SamplesAreGroupedByTouchFrame)
{
    struct Step
    {
        bool closeFrameFirst;
        float x;
        double timestamp;
        std::vector<float> expectedX; // the queue after the sample
        float expectedLastDelta;
    };
    // The third step shows that the previous timestamp survives the emptying of the queue: 1.03 -
    // 1.01 gives 0.02 although the sample at 1.01 is already gone.
    const Step steps[] = {
        {false, 0.1f, 1.00, {0.1f}, 0.0f},        // the first sample: no previous timestamp
        {false, 0.2f, 1.01, {0.1f, 0.2f}, 0.01f}, // same frame: appended
        {true, 0.3f, 1.03, {0.3f}, 0.02f},        // next frame: emptied first
        {true, 0.4f, 1.04, {0.4f}, 0.01f},        // and again
        {false, 0.5f, 1.04, {0.4f, 0.5f}, 0.0f},  // same timestamp
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.x);
        // Closing the frame does not remove the samples itself; the next queued sample does, which
        // is why the close comes before the queueing.
        if (step.closeFrameFirst)
            FinishTouchFrame();
        QueueAccelerationEvent(step.x, 0.0f, -1.0f, step.timestamp);
        const std::vector<AccelerationEvent> events = Events();
        ASSERT_EQ(events.size(), step.expectedX.size());
        for (size_t i = 0; i < events.size(); i++)
            EXPECT_FLOAT_EQ(events[i].x, step.expectedX[i]);
        // Differences of decimal timestamps are not exact in binary, hence the tolerance.
        EXPECT_NEAR(events.back().deltaTime, step.expectedLastDelta, 1e-5);
        float last[3];
        GetLastAcceleration(last);
        EXPECT_FLOAT_EQ(last[0], step.x);
        EXPECT_FLOAT_EQ(last[2], -1.0f);
    }
}

TEST_F(AccelerationQueueTest, SamplesFromAnotherThreadReachTheFrame)
{
    // With the frame closed once here and not again, the 100 samples belong to one frame and pile
    // up in the queue.
    FinishTouchFrame();
    std::thread sensor(
        []
        {
            for (int i = 0; i < 100; i++)
                QueueAccelerationEvent(float(i), 1.0f, 2.0f, 5.0 + i * 0.01);
        });
    // The main thread reads while the samples arrive; each read is whole.
    for (int i = 0; i < 100; i++)
    {
        AccelerationEvent e;
        // The sensor thread may not have queued anything yet, so a failed read is allowed. Only y
        // is checked, since it is 1 in each sample.
        if (GetAccelerationEvent(0, e))
        {
            EXPECT_FLOAT_EQ(e.y, 1.0f);
        }
    }
    // Joining first makes the count final before Events reads it.
    sensor.join();
    const std::vector<AccelerationEvent> events = Events();
    ASSERT_EQ(events.size(), 100u);
    for (size_t i = 0; i < events.size(); i++)
    {
        EXPECT_FLOAT_EQ(events[i].x, float(i));
        EXPECT_FLOAT_EQ(events[i].z, 2.0f);
    }
    // The last two samples are stamped 5.98 and 5.99.
    EXPECT_NEAR(events[99].deltaTime, 0.01f, 1e-5);
}

TEST_F(AccelerationQueueTest, TouchStartAndShutdownEmptyTheQueue)
{
    for (void (*clear)() : {&InitTouches, &ShutdownTouches})
    {
        QueueAccelerationEvent(1.0f, 2.0f, 3.0f, 2.0);
        // In the second round a count of 1 also confirms that the first clear left nothing behind.
        ASSERT_EQ(GetAccelerationEventCount(), 1);
        clear();
        EXPECT_EQ(GetAccelerationEventCount(), 0);
        // The nines make sure that the zeros below were written by the call and were not there
        // before.
        float last[3] = {9, 9, 9};
        GetLastAcceleration(last);
        EXPECT_EQ(last[0] + last[1] + last[2], 0.0f);
        AccelerationEvent e;
        EXPECT_FALSE(GetAccelerationEvent(0, e));
        EXPECT_FALSE(GetAccelerationEvent(-1, e));
    }
}

TEST(MotionStateTest, StartsAtRestWithAnIdentityAttitudeAndKeepsEachGroup)
{
    ResetSensorStateForTesting();
    // The reference is taken before the setters run and still shows their values, so callers see
    // the live state and not a snapshot.
    const MotionState& m = GetMotionState();
    EXPECT_EQ(m.attitude[3], 1.0f);
    EXPECT_EQ(m.gravity[2], 0.0f);
    // Distinct numbers per group and component reveal a setter that writes to the wrong group.
    SetGyroRotationRate(1, 2, 3);
    SetDeviceRotationRate(4, 5, 6);
    SetUserAcceleration(7, 8, 9);
    SetGravity(0, 0, -1);
    SetAttitude(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(m.rotationRate[2], 3.0f);
    EXPECT_EQ(m.unbiasedRotationRate[0], 4.0f);
    EXPECT_EQ(m.userAcceleration[1], 8.0f);
    EXPECT_EQ(m.gravity[2], -1.0f);
    EXPECT_EQ(m.attitude[0], 0.5f);
    // This test does not use the fixture, so it has to clean the global state itself.
    ResetSensorStateForTesting();
}
} // namespace
