#pragma once
// The outside services' configuration: one JSON file named by the player's
// "-services-config PATH" switch. Without the file every service is off.
// Its values are secrets or addresses of the deployment: nothing here logs
// them, and errors name only the file and the key.
//
//   {
//     "hardwareStatistics": {"enabled": true, "endpoint": "https://stats.example.org/HWStats.cgi",
//                            "salt": "..."},
//     "contentServer": {"serverURL": "...", "dlcURL": "...", "logURL": "..."},
//     "requestSigning": {"table": ["<40 Base64 characters>", ...], "companion": "<30 of a-z and _>",
//                        "bucketSeconds": 300, "randomMin": 0, "randomMax": 100000},
//     "facebook": {"appId": "...", "graphAddress": "https://graph.facebook.com"},
//     "twitter": {"consumerKey": "...", "consumerSecret": "...", "address": "https://api.twitter.com"},
//     "analytics": {"appId": "..."},
//     "gameAnalytics": {"gameKey": "...", "secretKey": "..."},
//     "crossPromotion": {"token": "...", "secret": "..."},
//     "gameCenter": {"playerID": "G:1", "alias": "..."},
//     "links": {"contact": "...", "store": "...", "share": "...", "hashtag": "...",
//               "tweetHost": "twitter.com", "review": "..."}
//   }
//
// Setting a configuration registers every text value in it with the
// services recorder as a secret, so none can show in a record, except the
// public links of "links": those are the pages the game opens for the
// player, and the recorder shows the addresses opened; and except the
// local player of "gameCenter", a name and not a credential, which the
// Game Center records show.
#include <cstdint>
#include <string>
#include <vector>

struct ServicesConfig
{
    // The once-per-installation device report: sent only when enabled with
    // an endpoint and a salt.
    bool hardwareStatisticsEnabled = false;
    std::string hardwareStatisticsEndpoint;
    std::string hardwareStatisticsSalt;

    // The in-house content server: data tables, downloadable data, the
    // developer log. Empty: that request is not sent.
    std::string contentServerURL;
    std::string contentDlcURL;
    std::string contentLogURL;

    // Signing of the in-house REST requests, shared with the server. Without
    // a table (or with a bad range) a signed request is refused.
    std::vector<std::string> signingTable;
    std::string signingCompanion;
    double signingBucketSeconds = 0.0;
    int32_t signingRandomMin = 0;
    int32_t signingRandomMax = 0;
    bool HasSigning() const
    {
        return !signingTable.empty() && !signingCompanion.empty() && signingBucketSeconds > 0.0 &&
               signingRandomMax > signingRandomMin;
    }

    // Facebook: the application id and the Graph API's address.
    std::string facebookAppId;
    std::string facebookGraphAddress;

    // Twitter: the application's consumer key and secret and the API's address.
    std::string twitterConsumerKey;
    std::string twitterConsumerSecret;
    std::string twitterAddress;

    // The engine maker's analytics package and GameAnalytics.
    std::string analyticsAppId;
    std::string gameAnalyticsGameKey;
    std::string gameAnalyticsSecretKey;

    // The cross-promotion service's publisher token and secret; without
    // them the service stays idle.
    std::string crossPromotionToken;
    std::string crossPromotionSecret;

    // This machine's Game Center account (GameKit::UseLocalAccount): with a
    // player id the framework is found and signs that player in; without,
    // there is no GameKit, as before.
    std::string gameCenterPlayerID;
    std::string gameCenterAlias;

    // Public pages the options and review screens open: the contact page,
    // the store page (the link of the Facebook post), the share link and
    // hashtag of tweets, the web host of the tweet page and the review page.
    std::string contactURL;
    std::string storeURL;
    std::string shareURL;
    std::string hashtag;
    std::string tweetHost;
    std::string reviewURL;
};

// False with an error naming the file (and the key) when the file cannot be
// read or a key holds the wrong kind of value; unknown keys are left for
// the services that read them.
bool ReadServicesConfig(const std::string& path, ServicesConfig& config, std::string& error);
// The process's configuration (all off until the player sets it).
const ServicesConfig& GetServicesConfig();
void SetServicesConfig(const ServicesConfig& config);
