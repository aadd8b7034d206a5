#pragma once
// The once-per-installation device report: operating system, processor,
// graphics device, memory, screen, application and device identifiers and
// versions, with a check value, posted form-encoded to the statistics
// service. It is sent only when the services configuration turns it on with
// an endpoint (https, or http to the loopback address only) and a salt;
// neither is ever logged. The answer is never read.
#include <string>

class WWW;

// What the report says of the device.
struct HardwareStatisticsValues
{
    std::string os, cpu, gfxName, gfxVendor, gfxVersion, gfxDriver;
    int cpuCount = 0;
    int ramMB = 0;
    float vramMB = 0;
    unsigned screenWidth = 0, screenHeight = 0;
    bool depthTextures = false;
    bool nativeShadowMaps = false;
    std::string appId, uuid, model, engineVersion, build;
};

// Every byte outside printable ASCII, and @&;:<>="'/\!#%+, as "%" and two
// lower-case hex digits; a blank as "+".
std::string UrlEncodeFormValue(const std::string& text);
// The version text without the driver text and the one character before it
// (when found at position 2 or later).
std::string CutDriverFromVersion(const std::string& version, const std::string& driver);
int HardwareStatisticsFlags(bool depthTextures, bool nativeShadowMaps);
// MD5 (32 lower-case hex digits) of salt, uuid, os, cpu, graphics name,
// vendor and the cut version text, joined without separators.
std::string HardwareStatisticsHash(const std::string& salt, const HardwareStatisticsValues& values);
// The form body, every value encoded.
std::string HardwareStatisticsBody(const HardwareStatisticsValues& values, const std::string& salt);
// https, or http to 127.0.0.0/8, localhost or [::1].
bool HardwareStatisticsEndpointAllowed(const std::string& url);
// The values of this device, as the engine knows them now.
HardwareStatisticsValues GatherHardwareStatistics();

// Sends the report when due; the request goes into the slot (the caller
// releases it).
void SendHardwareStatistics(WWW** requestSlot);
// The player's slot: start-up sends into it, shutdown releases it.
void StartHardwareStatisticsReport();
void CancelHardwareStatisticsReport();
WWW* GetHardwareStatisticsRequest();
