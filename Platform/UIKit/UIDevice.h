#pragma once
#include <string>

enum UIUserInterfaceIdiom
{
    UIUserInterfaceIdiomPhone = 0,
    UIUserInterfaceIdiomPad = 1,
};

class UIDevice
{
public:
    static UIDevice* currentDevice();

    // The system version this machine reports; a test may set another.
    const std::string& systemVersion() const { return m_SystemVersion; }
    void setSystemVersion(const std::string& version) { m_SystemVersion = version; }
    UIUserInterfaceIdiom userInterfaceIdiom() const { return UIUserInterfaceIdiomPhone; }

    bool isGeneratingDeviceOrientationNotifications() const { return m_GeneratingOrientation; }
    void beginGeneratingDeviceOrientationNotifications() { m_GeneratingOrientation = true; }
    void endGeneratingDeviceOrientationNotifications() { m_GeneratingOrientation = false; }

private:
    std::string m_SystemVersion = "9.0";
    bool m_GeneratingOrientation = false;
};

// compare:options: with NSNumericSearch: -1, 0 or 1 comparing the texts'
// runs of digits as numbers and everything else character by character.
int NSStringCompareNumeric(const std::string& a, const std::string& b);
