#pragma once
// The motion manager. It answers as a device lying still, face up: the
// accelerometer reads gravity along -z (0, 0, -1 g), and gyroscope and device
// motion are not available. Tests stand in for the hardware with
// CMFeedAccelerometerSample, which delivers a sample to every manager whose
// accelerometer updates are running, on that manager's queue.
#include <functional>

class NSOperationQueue;
struct NSError;

struct CMAcceleration
{
    double x, y, z; // in g
};

struct CMRotationRate
{
    double x, y, z; // radians per second
};

struct CMQuaternion
{
    double x, y, z, w;
};

struct CMAccelerometerData
{
    CMAcceleration acceleration;
    double timestamp; // seconds since the device started
};

struct CMGyroData
{
    CMRotationRate rotationRate;
    double timestamp;
};

struct CMDeviceMotion
{
    CMQuaternion attitude;
    CMRotationRate rotationRate;
    CMAcceleration gravity;
    CMAcceleration userAcceleration;
    double timestamp;
};

using CMAccelerometerHandler = std::function<void(const CMAccelerometerData* data, const NSError* error)>;

class CMMotionManager
{
public:
    CMMotionManager();
    ~CMMotionManager();
    CMMotionManager(const CMMotionManager&) = delete;
    CMMotionManager& operator=(const CMMotionManager&) = delete;

    bool isAccelerometerAvailable() const { return true; }
    bool isAccelerometerActive() const;
    double accelerometerUpdateInterval() const { return m_AccelerometerInterval; }
    void setAccelerometerUpdateInterval(double seconds) { m_AccelerometerInterval = seconds; }
    // The handler runs on the queue for each sample; the queue must outlive
    // the updates.
    void startAccelerometerUpdatesToQueue(NSOperationQueue* queue, CMAccelerometerHandler handler);
    void stopAccelerometerUpdates();
    // The latest reading (gravity along -z until a sample is fed).
    const CMAccelerometerData* accelerometerData() const { return &m_Latest; }

    bool isGyroAvailable() const { return false; }
    bool isDeviceMotionAvailable() const { return false; }
    void startGyroUpdates() {}
    void startDeviceMotionUpdates() {}
    void setGyroUpdateInterval(double) {}
    void setDeviceMotionUpdateInterval(double) {}
    // Null: neither is available on the stand-in.
    const CMGyroData* gyroData() const { return nullptr; }
    const CMDeviceMotion* deviceMotion() const { return nullptr; }

private:
    friend void CMFeedAccelerometerSample(double x, double y, double z, double timestamp);
    void Deliver(const CMAccelerometerData& data);

    double m_AccelerometerInterval = 0.01;
    NSOperationQueue* m_Queue = nullptr;
    CMAccelerometerHandler m_Handler;
    CMAccelerometerData m_Latest = {{0, 0, -1}, 0};
};

// Any thread. Hands a reading to every manager with accelerometer updates
// running; each manager's handler then runs on its own queue.
void CMFeedAccelerometerSample(double x, double y, double z, double timestamp);
