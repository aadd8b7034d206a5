#pragma once
// The outside services' configuration: one JSON file named by the player's
// "-services-config PATH" switch. Without the file every service is off.
// Its values are secrets or addresses of the deployment: nothing here logs
// them, and errors name only the file and the key.
//
//   {
//     "hardwareStatistics": {"enabled": true, "endpoint": "https://stats.example.org/HWStats.cgi",
//                            "salt": "..."}
//   }
#include <string>

struct ServicesConfig
{
    // The once-per-installation device report: sent only when enabled with
    // an endpoint and a salt.
    bool hardwareStatisticsEnabled = false;
    std::string hardwareStatisticsEndpoint;
    std::string hardwareStatisticsSalt;
};

// False with an error naming the file (and the key) when the file cannot be
// read or a key holds the wrong kind of value; unknown keys are left for
// the services that read them.
bool ReadServicesConfig(const std::string& path, ServicesConfig& config, std::string& error);
// The process's configuration (all off until the player sets it).
const ServicesConfig& GetServicesConfig();
void SetServicesConfig(const ServicesConfig& config);
