#pragma once
// The location manager and its delegate. The stand-in has no receiver: it
// reports nothing by itself. Tests stand in for the hardware with
// feedLocation / feedHeading / feedError, which reach the delegate while the
// matching updates are running (an error reaches it while either runs).
struct NSError;

struct CLLocationCoordinate2D
{
    double latitude, longitude;
};

struct CLLocation
{
    CLLocationCoordinate2D coordinate;
    double altitude;
    double horizontalAccuracy, verticalAccuracy;
    double timestamp; // seconds since 1970
};

struct CLHeading
{
    double magneticHeading, trueHeading, headingAccuracy;
    double x, y, z;   // raw magnetometer values
    double timestamp; // seconds since 1970
};

class CLLocationManager;

class CLLocationManagerDelegate
{
public:
    virtual ~CLLocationManagerDelegate() = default;
    virtual void locationManagerDidUpdateToLocationFromLocation(CLLocationManager*, const CLLocation&,
                                                                const CLLocation*)
    {
    }
    virtual void locationManagerDidUpdateHeading(CLLocationManager*, const CLHeading&) {}
    virtual bool locationManagerShouldDisplayHeadingCalibration(CLLocationManager*) { return false; }
    virtual void locationManagerDidFailWithError(CLLocationManager*, const NSError&) {}
};

// kCLLocationAccuracyKilometer
constexpr double kCLLocationAccuracyKilometer = 1000.0;

class CLLocationManager
{
public:
    static bool locationServicesEnabled() { return true; }
    static bool headingAvailable() { return true; }

    CLLocationManagerDelegate* delegate() const { return m_Delegate; }
    void setDelegate(CLLocationManagerDelegate* delegate) { m_Delegate = delegate; }
    double desiredAccuracy() const { return m_DesiredAccuracy; }
    void setDesiredAccuracy(double metres) { m_DesiredAccuracy = metres; }
    double distanceFilter() const { return m_DistanceFilter; }
    void setDistanceFilter(double metres) { m_DistanceFilter = metres; }

    void startUpdatingLocation() { m_UpdatingLocation = true; }
    void stopUpdatingLocation() { m_UpdatingLocation = false; }
    void startUpdatingHeading() { m_UpdatingHeading = true; }
    void stopUpdatingHeading() { m_UpdatingHeading = false; }
    bool isUpdatingLocation() const { return m_UpdatingLocation; }
    bool isUpdatingHeading() const { return m_UpdatingHeading; }
    // The last fix delivered (null before the first).
    const CLLocation* location() const { return m_HasLocation ? &m_Location : nullptr; }

    void feedLocation(const CLLocation& location);
    void feedHeading(const CLHeading& heading);
    void feedError(const NSError& error);

private:
    CLLocationManagerDelegate* m_Delegate = nullptr;
    double m_DesiredAccuracy = 0;
    double m_DistanceFilter = -1; // kCLDistanceFilterNone
    bool m_UpdatingLocation = false;
    bool m_UpdatingHeading = false;
    bool m_HasLocation = false;
    CLLocation m_Location = {};
};
