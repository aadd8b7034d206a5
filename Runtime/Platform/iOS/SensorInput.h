#pragma once
// What the engine keeps of the device's sensors: the accelerometer samples
// of the current touch frame (queued from the motion manager's thread), the
// latest motion values and the last location fix and heading. The shell's
// sensor unit feeds them through the engine entry points.

struct AccelerationEvent
{
    float x, y, z;
    // Seconds since the previous sample; 0 for the first one.
    float deltaTime;
};

struct MotionState
{
    float rotationRate[3];
    float gravity[3];
    float unbiasedRotationRate[3];
    float userAcceleration[3];
    float attitude[4]; // x, y, z, w
};

struct LocationState
{
    double timestamp; // seconds since 1970
    float latitude, longitude, altitude;
    float horizontalAccuracy, verticalAccuracy;
    float magneticHeading, trueHeading, headingAccuracy;
    float rawX, rawY, rawZ;
    double headingTimestamp;
};

// Any thread. A sample from a later touch frame than the last queued one
// empties the queue first, so it holds the samples of one frame.
void QueueAccelerationEvent(float x, float y, float z, double timestamp);
// Empties the queue and zeroes the last acceleration.
void ClearAccelerationEvents();
// Snapshot reads (under the queue's lock).
int GetAccelerationEventCount();
bool GetAccelerationEvent(int index, AccelerationEvent& out);
void GetLastAcceleration(float out[3]);

void SetGyroRotationRate(float x, float y, float z);
void SetDeviceRotationRate(float x, float y, float z);
void SetUserAcceleration(float x, float y, float z);
void SetGravity(float x, float y, float z);
void SetAttitude(float x, float y, float z, float w);
const MotionState& GetMotionState();

void SetLastLocation(double timestamp, float latitude, float longitude, float altitude,
                     float horizontalAccuracy, float verticalAccuracy);
void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                    double timestamp);
const LocationState& GetLocationState();
// Back to the start values (zeros, identity attitude, an empty queue).
void ResetSensorStateForTesting();
