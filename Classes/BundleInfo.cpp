/*
 * Copies each member of the bundle's Info.json into the bundle's information dictionary, turning
 * scalars into text and stopping at the first value of an unsupported kind.
 */
#include "Classes/BundleInfo.h"

#include "Platform/Foundation/NSBundle.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <vector>

bool LoadBundleInfoDictionary(NSBundle* bundle, std::string& error)
{
    const std::string path = bundle->pathForResource("Info", "json");
    if (path.empty())
        return true;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, malformed text gives a discarded value, as does the empty text left by
    // a file that cannot be opened.
    const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
    {
        error = path + ": not a JSON object";
        return false;
    }
    // Members are stored as they are met, so a failure leaves the earlier ones set.
    for (const auto& [key, value] : root.items())
    {
        // Numbers are written back from their parsed value, so 1.50 becomes "1.5".
        if (value.is_string())
            bundle->setInfoDictionaryValue(key, value.get<std::string>().c_str());
        else if (value.is_boolean())
            bundle->setInfoDictionaryValue(key, value.get<bool>() ? "true" : "false");
        else if (value.is_number())
            bundle->setInfoDictionaryValue(key, value.dump().c_str());
        else if (value.is_array())
        {
            std::vector<std::string> items;
            for (const auto& item : value)
            {
                if (!item.is_string())
                {
                    error = path + ": \"" + key + "\" must hold texts only";
                    return false;
                }
                items.push_back(item.get<std::string>());
            }
            // Reached only once every item proved a text; an empty array passes too.
            bundle->setInfoDictionaryArray(key, &items);
        }
        else
        {
            error = path + ": \"" + key + "\" must be a text, number, boolean or array of texts";
            return false;
        }
    }
    return true;
}
