/*
 * Passes fed fixes, headings and errors to the delegate synchronously, and remembers the last
 * accepted fix even without a delegate.
 */
#include "Platform/CoreLocation/CLLocationManager.h"

void CLLocationManager::feedLocation(const CLLocation& location)
{
    if (!m_UpdatingLocation)
        return;
    // Copied before m_Location is overwritten; the delegate gets a pointer to this local, valid
    // only during the call.
    const CLLocation previous = m_Location;
    const bool hadLocation = m_HasLocation;
    // Stored before the callback, so location() already returns the new fix inside it.
    m_Location = location;
    m_HasLocation = true;
    if (m_Delegate != nullptr)
        m_Delegate->locationManagerDidUpdateToLocationFromLocation(this, location,
                                                                   hadLocation ? &previous : nullptr);
}

void CLLocationManager::feedHeading(const CLHeading& heading)
{
    if (m_UpdatingHeading && m_Delegate != nullptr)
        m_Delegate->locationManagerDidUpdateHeading(this, heading);
}

void CLLocationManager::feedError(const NSError& error)
{
    if ((m_UpdatingLocation || m_UpdatingHeading) && m_Delegate != nullptr)
        m_Delegate->locationManagerDidFailWithError(this, error);
}
