#include "Runtime/Platform/iOS/ServicesConfig.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace
{
ServicesConfig g_Config;

bool ReadText(const nlohmann::json& object, const char* key, const std::string& where, std::string& out,
              std::string& error)
{
    const auto found = object.find(key);
    if (found == object.end())
        return true;
    if (!found->is_string())
    {
        error = where + "." + key + " must be a text";
        return false;
    }
    out = found->get<std::string>();
    return true;
}
} // namespace

bool ReadServicesConfig(const std::string& path, ServicesConfig& config, std::string& error)
{
    config = ServicesConfig{};
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
    {
        error = path + ": not a JSON object";
        return false;
    }
    const auto statistics = root.find("hardwareStatistics");
    if (statistics != root.end())
    {
        const std::string where = path + ": hardwareStatistics";
        if (!statistics->is_object())
        {
            error = where + " must be an object";
            return false;
        }
        const auto enabled = statistics->find("enabled");
        if (enabled != statistics->end())
        {
            if (!enabled->is_boolean())
            {
                error = where + ".enabled must be true or false";
                return false;
            }
            config.hardwareStatisticsEnabled = enabled->get<bool>();
        }
        if (!ReadText(*statistics, "endpoint", where, config.hardwareStatisticsEndpoint, error) ||
            !ReadText(*statistics, "salt", where, config.hardwareStatisticsSalt, error))
            return false;
    }
    return true;
}

const ServicesConfig& GetServicesConfig()
{
    return g_Config;
}

void SetServicesConfig(const ServicesConfig& config)
{
    g_Config = config;
}
