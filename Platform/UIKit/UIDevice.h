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
    // A phone unless a test plays a tablet.
    UIUserInterfaceIdiom userInterfaceIdiom() const { return m_Idiom; }
    void setUserInterfaceIdiom(UIUserInterfaceIdiom idiom) { m_Idiom = idiom; }
    const std::string& systemName() const { return m_SystemName; }
    // The identifier for this application's vendor as a UUID text (upper-case
    // hex, "8-4-4-4-12"): derived from the machine's identifier, so it stays
    // the same across runs; empty when the machine has none.
    std::string identifierForVendor() const;

    bool isGeneratingDeviceOrientationNotifications() const { return m_GeneratingOrientation; }
    void beginGeneratingDeviceOrientationNotifications() { m_GeneratingOrientation = true; }
    void endGeneratingDeviceOrientationNotifications() { m_GeneratingOrientation = false; }

private:
    std::string m_SystemVersion = "9.0";
    std::string m_SystemName = "iOS";
    bool m_GeneratingOrientation = false;
    UIUserInterfaceIdiom m_Idiom = UIUserInterfaceIdiomPhone;
};

// compare:options: with NSNumericSearch: -1, 0 or 1 comparing the texts'
// runs of digits as numbers and everything else character by character.
int NSStringCompareNumeric(const std::string& a, const std::string& b);
