/*
 * Reads the services' JSON file into a ServicesConfig and keeps the one the process uses.
 * ReadServicesConfig starts from defaults and walks the sections in a fixed order; its helpers
 * accept an absent key and leave the default, while the first wrong value ends the reading with an
 * error text. Reading installs nothing: the result takes effect when it is passed to
 * SetServicesConfig, which stores it and registers its credentials with the recorder.
 */
#include "Runtime/Platform/iOS/ServicesConfig.h"

#include "Platform/Services/ServicesRecorder.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <fstream>
#include <sstream>

namespace
{
ServicesConfig g_Config;

// True means no objection, not that a text was found: an absent key leaves out untouched, so the
// default stays. A JSON null is present but not a string, and is refused.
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

// The section as an object (null when absent); false when it is something else.
bool Section(const nlohmann::json& root, const char* key, const std::string& path, const nlohmann::json*& out,
             std::string& error)
{
    // Cleared first because the caller reuses one pointer for section after section; otherwise an
    // absent section would be read from the previous one.
    out = nullptr;
    const auto found = root.find(key);
    if (found == root.end())
        return true;
    if (!found->is_object())
    {
        error = path + ": " + key + " must be an object";
        return false;
    }
    // Points into root, so it is valid only while the parsed document lives.
    out = &*found;
    return true;
}

bool ReadTexts(const nlohmann::json& section, const std::string& where,
               std::initializer_list<std::pair<const char*, std::string*>> keys, std::string& error)
{
    // Stops at the first bad key; the texts before it have already been written.
    for (const auto& [key, out] : keys)
        if (!ReadText(section, key, where, *out, error))
            return false;
    return true;
}

bool ReadInteger(const nlohmann::json& object, const char* key, const std::string& where, int32_t& out,
                 std::string& error)
{
    const auto found = object.find(key);
    if (found == object.end())
        return true;
    // nlohmann::json parses 5.0 as a floating-point number, so it is refused where 5 is accepted.
    if (!found->is_number_integer() || found->get<int64_t>() < INT32_MIN || found->get<int64_t>() > INT32_MAX)
    {
        error = where + "." + key + " must be a whole number";
        return false;
    }
    out = static_cast<int32_t>(found->get<int64_t>());
    return true;
}

// The padding character '=' is not included, so a padded text fails.
bool IsBase64Character(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Checks the shape of the signing data while reading it. It appends to config.signingTable and
// judges the random range by the fields' current values, so it expects a config fresh from
// defaults. Passing does not mean that requests can be signed: a section with only a table is
// accepted, while HasSigning() also wants a companion, a bucket length and a maximum above the
// minimum.
bool ReadSigning(const nlohmann::json& section, const std::string& where, ServicesConfig& config,
                 std::string& error)
{
    const auto table = section.find("table");
    if (table != section.end())
    {
        if (!table->is_array() || table->empty())
        {
            error = where + ".table must be a list of texts";
            return false;
        }
        for (size_t i = 0; i < table->size(); ++i)
        {
            const nlohmann::json& entry = (*table)[i];
            // The type test must come first, as get_ref throws on an entry that is not a string.
            // Once good is false, the loop below cannot set it back.
            bool good = entry.is_string() && entry.get_ref<const std::string&>().size() == 40;
            if (good)
                for (char c : entry.get_ref<const std::string&>())
                    good = good && IsBase64Character(c);
            if (!good)
            {
                error =
                    where + ".table[" + std::to_string(i) + "] must be 40 characters of the Base64 alphabet";
                return false;
            }
            config.signingTable.push_back(entry.get<std::string>());
        }
    }
    if (!ReadText(section, "companion", where, config.signingCompanion, error))
        return false;
    // An absent or empty companion passes; only a given one has to match the pattern.
    if (!config.signingCompanion.empty())
    {
        bool good = config.signingCompanion.size() == 30;
        for (char c : config.signingCompanion)
            good = good && ((c >= 'a' && c <= 'z') || c == '_');
        if (!good)
        {
            error = where + ".companion must be 30 lower-case letters and underscores";
            return false;
        }
    }
    const auto bucket = section.find("bucketSeconds");
    if (bucket != section.end())
    {
        // Zero and negative lengths are refused, but an absent key keeps 0.0, which HasSigning()
        // takes as not configured.
        if (!bucket->is_number() || !(bucket->get<double>() > 0.0))
        {
            error = where + ".bucketSeconds must be a number above 0";
            return false;
        }
        config.signingBucketSeconds = bucket->get<double>();
    }
    if (!ReadInteger(section, "randomMin", where, config.signingRandomMin, error) ||
        !ReadInteger(section, "randomMax", where, config.signingRandomMax, error))
        return false;
    // Checked after both reads, because a key left out keeps its default 0: randomMin 5 alone
    // gives the range 5 to 0 and is refused, randomMax 5 alone gives 0 to 5. Equal ends, such as
    // the default 0 and 0, pass.
    if (config.signingRandomMin < 0 || config.signingRandomMax < config.signingRandomMin)
    {
        error = where + ".randomMin and randomMax must be a range from 0 upwards";
        return false;
    }
    return true;
}
} // namespace

// On false, config is left reset or partly filled, not as the caller passed it.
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
    // The last argument turns parse exceptions off, so malformed text comes back as a discarded
    // value. An empty file fails the test below in this way, and a valid file whose top level is a
    // list fails it for not being an object.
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
    const nlohmann::json* section = nullptr;
    if (!Section(root, "contentServer", path, section, error))
        return false;
    // The pattern for the sections that follow: Section() fails only on a wrong type, and an
    // absent section leaves the pointer null and its fields at their defaults.
    if (section != nullptr && !ReadTexts(*section, path + ": contentServer",
                                         {{"serverURL", &config.contentServerURL},
                                          {"dlcURL", &config.contentDlcURL},
                                          {"logURL", &config.contentLogURL}},
                                         error))
        return false;
    if (!Section(root, "requestSigning", path, section, error))
        return false;
    // The prefix lets a message stand alone, for example "cfg.json: requestSigning.table[2] must
    // be 40 characters of the Base64 alphabet".
    if (section != nullptr && !ReadSigning(*section, path + ": requestSigning", config, error))
        return false;
    if (!Section(root, "facebook", path, section, error))
        return false;
    if (section != nullptr &&
        !ReadTexts(*section, path + ": facebook",
                   {{"appId", &config.facebookAppId}, {"graphAddress", &config.facebookGraphAddress}}, error))
        return false;
    if (!Section(root, "twitter", path, section, error))
        return false;
    if (section != nullptr && !ReadTexts(*section, path + ": twitter",
                                         {{"consumerKey", &config.twitterConsumerKey},
                                          {"consumerSecret", &config.twitterConsumerSecret},
                                          {"address", &config.twitterAddress}},
                                         error))
        return false;
    if (!Section(root, "analytics", path, section, error))
        return false;
    if (section != nullptr &&
        !ReadTexts(*section, path + ": analytics", {{"appId", &config.analyticsAppId}}, error))
        return false;
    if (!Section(root, "gameAnalytics", path, section, error))
        return false;
    if (section != nullptr &&
        !ReadTexts(*section, path + ": gameAnalytics",
                   {{"gameKey", &config.gameAnalyticsGameKey}, {"secretKey", &config.gameAnalyticsSecretKey}},
                   error))
        return false;
    if (!Section(root, "crossPromotion", path, section, error))
        return false;
    if (section != nullptr &&
        !ReadTexts(*section, path + ": crossPromotion",
                   {{"token", &config.crossPromotionToken}, {"secret", &config.crossPromotionSecret}}, error))
        return false;
    if (!Section(root, "gameCenter", path, section, error))
        return false;
    if (section != nullptr &&
        !ReadTexts(*section, path + ": gameCenter",
                   {{"playerID", &config.gameCenterPlayerID}, {"alias", &config.gameCenterAlias}}, error))
        return false;
    // A missing playerID and an empty one both end here, while leaving out the whole section is
    // accepted.
    if (section != nullptr && config.gameCenterPlayerID.empty())
    {
        error = path + ": gameCenter.playerID must name the local player";
        return false;
    }
    if (!Section(root, "links", path, section, error))
        return false;
    if (section != nullptr && !ReadTexts(*section, path + ": links",
                                         {{"contact", &config.contactURL},
                                          {"store", &config.storeURL},
                                          {"share", &config.shareURL},
                                          {"hashtag", &config.hashtag},
                                          {"tweetHost", &config.tweetHost},
                                          {"review", &config.reviewURL}},
                                         error))
        return false;
    return true;
}

// The reference stays bound to the one global, so a later SetServicesConfig changes what it shows
// and may invalidate character pointers taken from its strings.
const ServicesConfig& GetServicesConfig()
{
    return g_Config;
}

void SetServicesConfig(const ServicesConfig& config)
{
    g_Config = config;
    // The list is kept by hand: a new credential field in ServicesConfig has to be added here too,
    // or the recorder is not told of it.
    for (const std::string* text :
         {&config.hardwareStatisticsEndpoint, &config.hardwareStatisticsSalt, &config.contentServerURL,
          &config.contentDlcURL, &config.contentLogURL, &config.signingCompanion, &config.facebookAppId,
          &config.facebookGraphAddress, &config.twitterConsumerKey, &config.twitterConsumerSecret,
          &config.twitterAddress, &config.analyticsAppId, &config.gameAnalyticsGameKey,
          &config.gameAnalyticsSecretKey, &config.crossPromotionToken, &config.crossPromotionSecret})
        ServicesRecorder::AddSecret(*text);
    for (const std::string& entry : config.signingTable)
        ServicesRecorder::AddSecret(entry);
}
