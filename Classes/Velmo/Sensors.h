#pragma once
// The shell's sensor unit: the motion manager whose accelerometer samples
// reach the engine's acceleration queue from an operation queue's thread,
// the per-tick read of gyroscope and device motion, and the location
// delegate that hands fixes and headings to the engine. Every planar value is
// turned to the main view's content orientation.
#include "Platform/CoreLocation/CLLocationManager.h"

struct CMAccelerometerData;

enum
{
    kSensorServiceStopped = 0,
    kSensorServiceRunning = 2,
    kSensorServiceFailed = 3,
};

// Creates what is missing; the accelerometer is started once, at the
// player settings' frequency (below 1: off).
void SensorsStart();
void SensorsStop();
// Main thread, once per tick that is not paused.
void ReadMotionSensors();
void AccelerometerHandler(const CMAccelerometerData* data, const NSError* error);

// A planar pair turned from the device's axes to a content orientation
// (the screen manager's 1..4).
void RotateToContentOrientation(int orientation, float& x, float& y);
// A heading in degrees turned likewise, in 0..360.
float HeadingForContentOrientation(int orientation, float heading);

class LocationServiceDelegate : public CLLocationManagerDelegate
{
public:
    void locationManagerDidUpdateToLocationFromLocation(CLLocationManager* manager,
                                                        const CLLocation& location,
                                                        const CLLocation* previous) override;
    void locationManagerDidUpdateHeading(CLLocationManager* manager, const CLHeading& heading) override;
    bool locationManagerShouldDisplayHeadingCalibration(CLLocationManager*) override { return false; }
    void locationManagerDidFailWithError(CLLocationManager* manager, const NSError& error) override;
};

// kSensorService* values; both stopped at start.
int GetLocationServiceStatus();
int GetHeadingServiceStatus();
// The accuracy (metres) and distance filter (metres) a location manager is
// set up with.
float GetLocationDesiredAccuracy();
float GetLocationDistanceFilter();
// Whether the motion manager's accelerometer updates are running.
bool AreAccelerometerUpdatesRunning();
// Returns once the samples handed to the motion queue so far have reached
// the engine (nothing to wait for before SensorsStart).
void WaitForAccelerometerSamples();
// Drops the motion manager and statuses (after SensorsStop).
void ResetSensorsForTesting();
