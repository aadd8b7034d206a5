/*
 * Hands accelerometer, gyroscope, device-motion, location and heading values to the engine, after
 * turning their x and y to the main view's orientation where they depend on it. SensorsStart
 * creates the queue and the manager; accelerometer samples then arrive in AccelerometerHandler on
 * the queue's thread, while ReadMotionSensors polls the latest gyroscope and device-motion values.
 * Both paths share one atomic orientation, refreshed by SensorsStart and ReadMotionSensors. The
 * location delegate needs no motion manager: it asks for the orientation itself and records the
 * two service statuses. SensorsStop drops queue and manager, so that the next SensorsStart begins
 * afresh.
 */
#include "Classes/Velmo/Sensors.h"

#include "Classes/AppShellInit.h"
#include "Classes/VelmoAppController.h"
#include "Platform/CoreMotion/CMMotionManager.h"
#include "Platform/Foundation/NSOperationQueue.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"

#include <atomic>
#include <cmath>

namespace
{
CMMotionManager* g_MotionManager = nullptr;
NSOperationQueue* g_MotionQueue = nullptr;
// Nothing sets it: gyro and device-motion updates are never started.
float g_GyroUpdateInterval = 0.0f;
// SensorsStart and SensorsStop leave both statuses alone; the delegate's callbacks and
// ResetSensorsForTesting write them.
int g_LocationStatus = kSensorServiceStopped;
int g_HeadingStatus = kSensorServiceStopped;
const float g_DesiredAccuracy = float(kCLLocationAccuracyKilometer);
const float g_DistanceFilter = 500.0f;
// The accelerometer's thread turns samples with this copy of the main
// view's orientation, which the main thread keeps current.
std::atomic<int> g_ContentOrientation{1};

// The scalar part w comes last; the correction table and the braced values in ReadMotionSensors
// rely on this order.
struct Quaternion
{
    float x, y, z, w;
};

// Attitude corrections for orientations 2..4 (Portrait has none).
const Quaternion kOrientationCorrection[3] = {
    {0.0f, 0.0f, 1.0f, 0.0f},                // PortraitUpsideDown
    {0.0f, 0.0f, 0.70710677f, -0.70710677f}, // LandscapeLeft
    {0.0f, 0.0f, -0.70710677f, -0.70710677f} // LandscapeRight
};

void UpdateContentOrientation()
{
    // Relaxed order is enough, because the number stands alone and no other data is published with
    // it.
    g_ContentOrientation.store(VelmoCurrentOrientation(), std::memory_order_relaxed);
}
} // namespace

// Turns the pair in quarter steps about z, so z itself needs no change. For example (1, 0) becomes
// (0, 1) in orientation 3 and (0, -1) in orientation 4; values outside 2..4 leave it as it is.
void RotateToContentOrientation(int orientation, float& x, float& y)
{
    // Both inputs are copied first, since x is overwritten before y is computed from it.
    const float ox = x, oy = y;
    switch (orientation)
    {
    case 2: // PortraitUpsideDown
        x = -ox;
        y = -oy;
        break;
    case 3: // LandscapeLeft
        x = -oy;
        y = ox;
        break;
    case 4: // LandscapeRight
        x = oy;
        y = -ox;
        break;
    default:
        break;
    }
}

float HeadingForContentOrientation(int orientation, float heading)
{
    float correction = 0.0f;
    switch (orientation)
    {
    case 2:
        correction = -180.0f;
        break;
    case 3:
        correction = -270.0f;
        break;
    case 4:
        correction = -90.0f;
        break;
    default:
        break;
    }
    // fmod keeps the sign of its first operand, so 360 is added to keep headings from 0 up
    // non-negative: 30 in orientation 3 gives 30 + 360 - 270 = 120, not -240. 350 in orientation 4
    // gives 620, which wraps to 260.
    return std::fmod(heading + 360.0f + correction, 360.0f);
}

void AccelerometerHandler(const CMAccelerometerData* data, const NSError*)
{
    // Core Motion can report an error without a sample.
    if (data == nullptr)
        return;
    float x = float(data->acceleration.x), y = float(data->acceleration.y);
    RotateToContentOrientation(g_ContentOrientation.load(std::memory_order_relaxed), x, y);
    EngineQueueAcceleration(x, y, float(data->acceleration.z), data->timestamp);
}

void SensorsStart()
{
    UpdateContentOrientation();
    if (g_MotionQueue == nullptr)
        g_MotionQueue = new NSOperationQueue();
    // Taken before the manager is created, so a repeated call still passes through the gyroscope
    // part but leaves the accelerometer as it is.
    const bool existed = g_MotionManager != nullptr;
    if (!existed)
        g_MotionManager = new CMMotionManager();
    if (gyroscopeEnabled)
    {
        if (g_MotionManager->isGyroAvailable())
        {
            g_MotionManager->startGyroUpdates();
            g_MotionManager->setGyroUpdateInterval(g_GyroUpdateInterval);
        }
        if (g_MotionManager->isDeviceMotionAvailable())
        {
            g_MotionManager->startDeviceMotionUpdates();
            g_MotionManager->setDeviceMotionUpdateInterval(g_GyroUpdateInterval);
        }
    }
    // A first start that found the frequency below 1 also counts: later calls return here until
    // SensorsStop has dropped the manager.
    if (existed || !g_MotionManager->isAccelerometerAvailable())
        return;
    const int frequency = EngineGetAccelerometerFrequency();
    if (frequency < 1)
        return;
    g_MotionManager->startAccelerometerUpdatesToQueue(g_MotionQueue, &AccelerometerHandler);
    g_MotionManager->setAccelerometerUpdateInterval(1.0 / frequency);
}

void SensorsStop()
{
    // Updates stop before the queue is deleted, so no new sample is sent to a queue that is gone.
    if (g_MotionManager != nullptr)
        g_MotionManager->stopAccelerometerUpdates();
    // The queue's thread finishes the samples already handed to it.
    delete g_MotionQueue;
    g_MotionQueue = nullptr;
    delete g_MotionManager;
    g_MotionManager = nullptr;
}

void ReadMotionSensors()
{
    UpdateContentOrientation();
    if (g_MotionManager == nullptr)
        return;
    // One orientation is read for the whole pass, so all vectors and the attitude of a tick agree.
    const int o = g_ContentOrientation.load(std::memory_order_relaxed);
    const CMGyroData* gyro = g_MotionManager->gyroData();
    const CMDeviceMotion* motion = g_MotionManager->deviceMotion();

    // A missing sample is sent as zeros, so the engine's rate is still written.
    float x = gyro ? float(gyro->rotationRate.x) : 0.0f, y = gyro ? float(gyro->rotationRate.y) : 0.0f;
    RotateToContentOrientation(o, x, y);
    EngineSetGyroRate(x, y, gyro ? float(gyro->rotationRate.z) : 0.0f);

    const CMRotationRate rate = motion ? motion->rotationRate : CMRotationRate{0, 0, 0};
    const CMAcceleration user = motion ? motion->userAcceleration : CMAcceleration{0, 0, 0};
    const CMAcceleration gravity = motion ? motion->gravity : CMAcceleration{0, 0, 0};
    x = float(rate.x), y = float(rate.y);
    RotateToContentOrientation(o, x, y);
    EngineSetDeviceRotationRate(x, y, float(rate.z));
    x = float(user.x), y = float(user.y);
    RotateToContentOrientation(o, x, y);
    EngineSetUserAcceleration(x, y, float(user.z));
    x = float(gravity.x), y = float(gravity.y);
    RotateToContentOrientation(o, x, y);
    EngineSetGravity(x, y, float(gravity.z));

    Quaternion q = {0, 0, 0, 1};
    if (motion != nullptr)
        q = {float(motion->attitude.x), float(motion->attitude.y), float(motion->attitude.z),
             float(motion->attitude.w)};
    if (o >= 2 && o <= 4)
    {
        // The table starts at orientation 2, hence the offset. The product q * r applies the
        // correction in the device's own frame; an identity attitude in orientation 3 becomes r
        // itself, (0, 0, 0.7071, -0.7071). The right side is complete before q is assigned, so
        // each term uses the old components.
        const Quaternion& r = kOrientationCorrection[o - 2];
        q = {q.w * r.x + q.x * r.w + q.y * r.z - q.z * r.y, q.w * r.y + q.y * r.w + q.z * r.x - q.x * r.z,
             q.w * r.z + q.z * r.w + q.x * r.y - q.y * r.x, q.w * r.w - q.x * r.x - q.y * r.y - q.z * r.z};
    }
    EngineSetAttitude(q.x, q.y, q.z, q.w);
}

void LocationServiceDelegate::locationManagerDidUpdateToLocationFromLocation(CLLocationManager*,
                                                                             const CLLocation& location,
                                                                             const CLLocation*)
{
    g_LocationStatus = kSensorServiceRunning;
    EngineSetLastLocation(location.timestamp, float(location.coordinate.latitude),
                          float(location.coordinate.longitude), float(location.altitude),
                          float(location.horizontalAccuracy), float(location.verticalAccuracy));
}

void LocationServiceDelegate::locationManagerDidUpdateHeading(CLLocationManager*, const CLHeading& heading)
{
    g_HeadingStatus = kSensorServiceRunning;
    const int o = VelmoCurrentOrientation();
    float x = float(heading.x), y = float(heading.y);
    RotateToContentOrientation(o, x, y);
    EngineSetLastHeading(HeadingForContentOrientation(o, float(heading.magneticHeading)),
                         HeadingForContentOrientation(o, float(heading.trueHeading)), x, y, float(heading.z),
                         heading.timestamp);
}

void LocationServiceDelegate::locationManagerDidFailWithError(CLLocationManager*, const NSError&)
{
    // One error marks both services; the next fix or heading sets its own status back to running.
    g_LocationStatus = kSensorServiceFailed;
    g_HeadingStatus = kSensorServiceFailed;
}

int GetLocationServiceStatus()
{
    return g_LocationStatus;
}

int GetHeadingServiceStatus()
{
    return g_HeadingStatus;
}

float GetLocationDesiredAccuracy()
{
    return g_DesiredAccuracy;
}

float GetLocationDistanceFilter()
{
    return g_DistanceFilter;
}

bool AreAccelerometerUpdatesRunning()
{
    return g_MotionManager != nullptr && g_MotionManager->isAccelerometerActive();
}

void WaitForAccelerometerSamples()
{
    if (g_MotionQueue != nullptr)
        g_MotionQueue->waitUntilAllOperationsAreFinished();
}

void ResetSensorsForTesting()
{
    SensorsStop();
    g_LocationStatus = kSensorServiceStopped;
    g_HeadingStatus = kSensorServiceStopped;
}
