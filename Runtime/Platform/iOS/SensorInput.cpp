/*
 * Holds the latest motion and location readings for the engine to read back. Acceleration samples
 * gather in a mutex-guarded queue that covers a single touch frame, and the first sample of a new
 * frame empties it. The other readings are plain globals: a setter overwrites the previous value,
 * and the getters hand out a reference to the live state, not a snapshot.
 */
#include "Runtime/Platform/iOS/SensorInput.h"

#include "Runtime/Core/Mutex.h"
#include "Runtime/Platform/iOS/TouchInput.h"

#include <vector>

namespace
{
struct AccelerationQueue
{
    std::vector<AccelerationEvent> events;
    float last[3] = {0, 0, 0};
    // Survives ClearAccelerationEvents, so deltaTime also spans the gap between two frames; 0
    // means no sample yet.
    double previousTimestamp = 0;
    uint32_t frame = 0;
    Mutex mutex;
};

AccelerationQueue& Queue()
{
    static AccelerationQueue queue;
    return queue;
}

MotionState MakeMotionState()
{
    MotionState state = {};
    // (0, 0, 0, 1) is the identity rotation; a quaternion of four zeros would describe no rotation
    // at all.
    state.attitude[3] = 1.0f;
    return state;
}

MotionState g_Motion = MakeMotionState();
LocationState g_Location = {};
} // namespace

void QueueAccelerationEvent(float x, float y, float z, double timestamp)
{
    AccelerationQueue& q = Queue();
    Mutex::AutoLock lock(q.mutex);
    const uint32_t frame = GetTouchFrameCounter();
    // ClearAccelerationEvents takes the same mutex again on this thread, so the mutex has to allow
    // recursive locking.
    if (frame != q.frame)
        ClearAccelerationEvents();
    // Subtracted as doubles and narrowed afterwards, which keeps small steps between large
    // timestamps. Samples at 100.00 and 100.02 give about 0.02 for the second.
    const float deltaTime = q.previousTimestamp > 0 ? float(timestamp - q.previousTimestamp) : 0.0f;
    q.events.push_back({x, y, z, deltaTime});
    q.last[0] = x;
    q.last[1] = y;
    q.last[2] = z;
    q.previousTimestamp = timestamp;
    q.frame = frame;
}

void ClearAccelerationEvents()
{
    AccelerationQueue& q = Queue();
    Mutex::AutoLock lock(q.mutex);
    // Cleared, not freed: the storage serves the next frame.
    q.events.clear();
    q.last[0] = q.last[1] = q.last[2] = 0.0f;
}

int GetAccelerationEventCount()
{
    AccelerationQueue& q = Queue();
    Mutex::AutoLock lock(q.mutex);
    return int(q.events.size());
}

bool GetAccelerationEvent(int index, AccelerationEvent& out)
{
    AccelerationQueue& q = Queue();
    Mutex::AutoLock lock(q.mutex);
    // The queue may have changed since the caller asked for the count, so the index is checked
    // under this lock; on false, out is left as it was. The sign test comes first because a
    // negative int would become a huge size_t.
    if (index < 0 || size_t(index) >= q.events.size())
        return false;
    out = q.events[size_t(index)];
    return true;
}

void GetLastAcceleration(float out[3])
{
    AccelerationQueue& q = Queue();
    Mutex::AutoLock lock(q.mutex);
    out[0] = q.last[0];
    out[1] = q.last[1];
    out[2] = q.last[2];
}

static void Set3(float* target, float x, float y, float z)
{
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

void SetGyroRotationRate(float x, float y, float z)
{
    Set3(g_Motion.rotationRate, x, y, z);
}

void SetDeviceRotationRate(float x, float y, float z)
{
    Set3(g_Motion.unbiasedRotationRate, x, y, z);
}

void SetUserAcceleration(float x, float y, float z)
{
    Set3(g_Motion.userAcceleration, x, y, z);
}

void SetGravity(float x, float y, float z)
{
    Set3(g_Motion.gravity, x, y, z);
}

void SetAttitude(float x, float y, float z, float w)
{
    Set3(g_Motion.attitude, x, y, z);
    g_Motion.attitude[3] = w;
}

const MotionState& GetMotionState()
{
    return g_Motion;
}

void SetLastLocation(double timestamp, float latitude, float longitude, float altitude,
                     float horizontalAccuracy, float verticalAccuracy)
{
    g_Location.timestamp = timestamp;
    g_Location.latitude = latitude;
    g_Location.longitude = longitude;
    g_Location.altitude = altitude;
    g_Location.horizontalAccuracy = horizontalAccuracy;
    g_Location.verticalAccuracy = verticalAccuracy;
}

void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                    double timestamp)
{
    g_Location.magneticHeading = magneticHeading;
    g_Location.trueHeading = trueHeading;
    g_Location.rawX = rawX;
    g_Location.rawY = rawY;
    g_Location.rawZ = rawZ;
    g_Location.headingTimestamp = timestamp;
}

const LocationState& GetLocationState()
{
    return g_Location;
}

void ResetSensorStateForTesting()
{
    AccelerationQueue& q = Queue();
    {
        Mutex::AutoLock lock(q.mutex);
        ClearAccelerationEvents();
        // Clearing leaves the timestamp alone; without this line the first sample after a reset
        // would measure its deltaTime from before the reset.
        q.previousTimestamp = 0;
        q.frame = 0;
    }
    g_Motion = MakeMotionState();
    g_Location = {};
}
