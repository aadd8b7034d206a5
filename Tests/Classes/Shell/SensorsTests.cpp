// The shell's sensor unit: planar values and headings turned to the content
// orientation, accelerometer samples handed from the motion manager's queue
// thread to the engine, the per-tick motion read of a device without gyro or
// device motion, and the location delegate's statuses, fixes and headings.
#include "Classes/Velmo/Sensors.h"
#include "Platform/CoreMotion/CMMotionManager.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSOperationQueue.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/iOS/SensorInput.h"
#include "Runtime/Platform/iOS/TouchInput.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
TEST(SensorOrientationTest, PlanarValuesAndHeadingsFollowTheContentOrientation)
{
    struct Case
    {
        int orientation;
        float x, y;    // a hardware value of (0.25, 1)
        float heading; // a hardware heading of 10 degrees
    };
    // Landscape left maps (x, y) to (-y, x) and landscape right maps it to (y, -x). The heading
    // gains 0, 180, 90 and 270 degrees for orientations 1 to 4.
    const Case cases[] = {
        {1, 0.25f, 1.0f, 10.0f},    // Portrait
        {2, -0.25f, -1.0f, 190.0f}, // PortraitUpsideDown
        {3, -1.0f, 0.25f, 100.0f},  // LandscapeLeft
        {4, 1.0f, -0.25f, 280.0f},  // LandscapeRight
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        // Set anew for each row because the call below changes both values in place.
        float x = 0.25f, y = 1.0f;
        RotateToContentOrientation(c.orientation, x, y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
        EXPECT_FLOAT_EQ(HeadingForContentOrientation(c.orientation, 10.0f), c.heading);
    }
    // Headings stay within 0..360 from either end.
    EXPECT_FLOAT_EQ(HeadingForContentOrientation(4, 359.0f), 269.0f);
    // Sums past 360 wrap once: 300 + 90 = 390 becomes 30, and above, 359 + 270 = 629 becomes 269.
    EXPECT_FLOAT_EQ(HeadingForContentOrientation(3, 300.0f), 30.0f);
}

// The sensor unit, the engine's sensor state and the touches are shared by the process, so they
// are reset before and after each test. Otherwise samples or statuses from one test would count in
// the next.
class SensorUnitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetSensorsForTesting();
        ResetSensorStateForTesting();
        InitTouches();
        FinishTouchFrame();
    }
    void TearDown() override
    {
        ResetSensorsForTesting();
        ShutdownTouches();
        ResetSensorStateForTesting();
    }
};

TEST_F(SensorUnitTest, AccelerometerSamplesReachTheEngineFromTheQueueThread)
{
    CMMotionManager manager;
    NSOperationQueue queue;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Written on the queue's thread and read here only after the queue has finished, so it needs
    // no lock.
    std::thread::id handlerThread;
    // A device lying still reads gravity along -z before anything is fed.
    EXPECT_EQ(manager.accelerometerData()->acceleration.z, -1.0);
    EXPECT_FALSE(manager.isAccelerometerActive());
    CMFeedAccelerometerSample(5, 5, 5, 0.5); // not started: nobody is told
    manager.startAccelerometerUpdatesToQueue(&queue,
                                             [&](const CMAccelerometerData* data, const NSError* error)
                                             {
                                                 handlerThread = std::this_thread::get_id();
                                                 AccelerometerHandler(data, error);
                                             });
    std::thread hardware(
        []
        {
            CMFeedAccelerometerSample(0.0, 1.0, -0.5, 10.00);
            CMFeedAccelerometerSample(0.5, 0.0, -1.0, 10.01);
        });
    // Both waits are needed, in this order. The join ensures that both samples were handed over;
    // the wait on the queue ensures that their handlers have run.
    hardware.join();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_NE(handlerThread, mainThread);
    // Stops the test on a mismatch, since the events read below would not exist. The sample fed
    // before the start would make the count 3.
    ASSERT_EQ(GetAccelerationEventCount(), 2);
    AccelerationEvent first, second;
    ASSERT_TRUE(GetAccelerationEvent(0, first));
    ASSERT_TRUE(GetAccelerationEvent(1, second));
    EXPECT_FLOAT_EQ(first.y, 1.0f);
    EXPECT_FLOAT_EQ(first.z, -0.5f);
    // The first sample has no earlier one to measure from, so its time step is 0. The second gets
    // 10.01 - 10.00 = 0.01, within a tolerance for rounding to float.
    EXPECT_EQ(first.deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(second.x, 0.5f);
    EXPECT_NEAR(second.deltaTime, 0.01f, 1e-5);
    EXPECT_FLOAT_EQ(manager.accelerometerData()->acceleration.x, 0.5);

    manager.stopAccelerometerUpdates();
    // After the stop a sample must not reach the handler. Waiting on the queue first means that a
    // late delivery would be caught by the count.
    CMFeedAccelerometerSample(9, 9, 9, 10.02);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(GetAccelerationEventCount(), 2);
}

TEST_F(SensorUnitTest, TheAccelerometerStartsOnceAtTheDefaultFrequencyWithoutSettings)
{
    // With the settings slot empty, starting must still work without a configured frequency.
    SetManagerInSlot(kPlayerSettingsSlot, nullptr);
    SensorsStart();
    EXPECT_TRUE(AreAccelerometerUpdatesRunning());
    SensorsStart(); // only adds what is missing
    EXPECT_TRUE(AreAccelerometerUpdatesRunning());
    // Starts are not counted: a single stop ends the updates after two starts.
    SensorsStop();
    EXPECT_FALSE(AreAccelerometerUpdatesRunning());
}

TEST_F(SensorUnitTest, WithoutGyroOrDeviceMotionTheMotionValuesAreAtRest)
{
    SensorsStart();
    // Values away from rest are put in first, so the checks below can pass only if the read
    // overwrites them.
    SetGravity(1, 2, 3);
    SetAttitude(1, 0, 0, 0);
    ReadMotionSensors();
    const MotionState& m = GetMotionState();
    EXPECT_EQ(m.gravity[0] + m.gravity[1] + m.gravity[2], 0.0f);
    EXPECT_EQ(m.attitude[0], 0.0f);
    // At rest the attitude is the identity quaternion, with its scalar part stored last: (0, 0, 0,
    // 1).
    EXPECT_EQ(m.attitude[3], 1.0f);
    // Stopping twice, and reading after the stop, are harmless.
    SensorsStop();
    SensorsStop();
    ReadMotionSensors();
}

TEST_F(SensorUnitTest, TheLocationDelegateKeepsStatusesFixesAndHeadings)
{
    EXPECT_EQ(GetLocationServiceStatus(), kSensorServiceStopped);
    EXPECT_EQ(GetHeadingServiceStatus(), kSensorServiceStopped);
    EXPECT_EQ(GetLocationDesiredAccuracy(), 1000.0f);
    EXPECT_EQ(GetLocationDistanceFilter(), 500.0f);

    LocationServiceDelegate delegate;
    CLLocationManager manager;
    manager.setDelegate(&delegate);
    EXPECT_FALSE(delegate.locationManagerShouldDisplayHeadingCalibration(&manager));
    // The values are latitude, longitude, altitude, horizontal accuracy, vertical accuracy and
    // timestamp, in that order.
    const CLLocation fix = {{52.5, 13.4}, 34.0, 65.0, 10.0, 1.7e9};
    manager.feedLocation(fix); // not updating yet
    EXPECT_EQ(GetLocationServiceStatus(), kSensorServiceStopped);

    manager.startUpdatingLocation();
    // The same fix now arrives and moves the location status to running. The heading has a status
    // of its own and stays stopped.
    manager.feedLocation(fix);
    EXPECT_EQ(GetLocationServiceStatus(), kSensorServiceRunning);
    EXPECT_EQ(GetHeadingServiceStatus(), kSensorServiceStopped);
    // A reference to the live state, so the later checks on it see each new heading without
    // fetching it again.
    const LocationState& s = GetLocationState();
    EXPECT_EQ(s.timestamp, 1.7e9);
    EXPECT_FLOAT_EQ(s.latitude, 52.5f);
    EXPECT_FLOAT_EQ(s.longitude, 13.4f);
    EXPECT_FLOAT_EQ(s.altitude, 34.0f);
    EXPECT_FLOAT_EQ(s.horizontalAccuracy, 65.0f);
    EXPECT_FLOAT_EQ(s.verticalAccuracy, 10.0f);

    // Without a main view the content orientation is Portrait: kept as is.
    manager.startUpdatingHeading();
    // The third value, an accuracy of 5, is fed on purpose: the state must still show 0 for it.
    manager.feedHeading({10.0, 12.0, 5.0, 0.25, 1.0, -40.0, 1.7e9 + 1});
    EXPECT_EQ(GetHeadingServiceStatus(), kSensorServiceRunning);
    EXPECT_FLOAT_EQ(s.magneticHeading, 10.0f);
    EXPECT_FLOAT_EQ(s.trueHeading, 12.0f);
    EXPECT_EQ(s.headingAccuracy, 0.0f); // never written
    EXPECT_FLOAT_EQ(s.rawX, 0.25f);
    EXPECT_FLOAT_EQ(s.rawZ, -40.0f);
    EXPECT_EQ(s.headingTimestamp, 1.7e9 + 1);

    // One error marks both services as failed, whichever of them it concerned.
    manager.feedError(NSError{"kCLErrorDomain", 1, "denied"});
    EXPECT_EQ(GetLocationServiceStatus(), kSensorServiceFailed);
    EXPECT_EQ(GetHeadingServiceStatus(), kSensorServiceFailed);

    // Stopped updates deliver nothing more.
    manager.stopUpdatingLocation();
    manager.stopUpdatingHeading();
    // Had this fix been delivered, the latitude would read 1 and not 52.5.
    manager.feedLocation({{1, 2}, 3, 4, 5, 6});
    manager.feedError(NSError{});
    EXPECT_FLOAT_EQ(s.latitude, 52.5f);
}
} // namespace
