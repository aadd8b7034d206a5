// The online services' part of the services configuration: every address,
// key and secret read, the signing settings checked, and each text value
// kept out of the services recorder once set.
#include "Platform/Services/ServicesRecorder.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The reader takes this entry of forty characters: letters, digits, plus and slash. A refused
// entry further down has the same length and differs just in holding a dash and an underscore in
// place of plus and slash, so the alphabet is checked apart from the length.
const char kTableEntry[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij+/01";
// Thirty characters with an underscore among them are accepted here, while the twelve of
// hidden-value are refused for the same key.
const char kCompanion[] = "abcdefghijklmnopqrstuvwxyz_abc";

// Gives each test a folder and a configuration file of its own. The configuration in force and the
// recorder belong to the whole program, so both are put back after a test; otherwise one test's
// secrets would blank texts in the next one's records.
class OnlineServicesConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the six X characters, so it needs a text it
        // may change; the path goes to m_Folder once that has succeeded.
        std::string folder = TestTemporaryPath("velmo-online-config-XXXXXX");
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_Folder = folder;
        m_File = m_Folder + "/services.json";
        // Another test of this program may have left its records.
        ServicesRecorder::Clear();
    }
    void TearDown() override
    {
        DeleteFileOrDirectory(m_Folder);
        // SetServicesConfig is the call that makes the recorder hide values, so the empty
        // configuration goes in before the secrets are forgotten and the calls dropped.
        SetServicesConfig(ServicesConfig{});
        ServicesRecorder::ForgetSecrets();
        ServicesRecorder::Clear();
    }
    // Replaces the whole file, so a test can write several configurations in turn. A failed
    // assertion returns from this helper but not from the test that called it, though that test is
    // still marked as failed.
    void Write(const std::string& text) { ASSERT_TRUE(WriteBytesToFile(text.data(), text.size(), m_File)); }
    std::string m_Folder, m_File;
};

TEST_F(OnlineServicesConfigTest, ReadsEveryServiceAndKeepsItsTextsOutOfRecords)
{
    // A raw string stops at a parenthesis followed by a quote, so the quote just before that
    // parenthesis belongs to the JSON and opens the value. The next raw string begins with the
    // quote that closes it.
    Write(std::string(R"({
      "contentServer": {"serverURL": "http://127.0.0.1:9001", "dlcURL": "http://127.0.0.1:9002/dlc",
                        "logURL": "http://127.0.0.1:9003/log"},
      "requestSigning": {"table": [")") +
          kTableEntry + R"("], "companion": ")" + kCompanion + R"(",
                         "bucketSeconds": 300, "randomMin": 10, "randomMax": 99},
      "facebook": {"appId": "fb-app-1234", "graphAddress": "http://127.0.0.1:9004"},
      "twitter": {"consumerKey": "tw-key-5678", "consumerSecret": "tw-secret-9999", "address": "http://127.0.0.1:9005"},
      "analytics": {"appId": "an-app-4321"},
      "gameAnalytics": {"gameKey": "ga-game-key", "secretKey": "ga-secret-key"}
    })");
    ServicesConfig config;
    std::string error;
    ASSERT_TRUE(ReadServicesConfig(m_File, config, error)) << error;
    EXPECT_EQ(config.contentServerURL, "http://127.0.0.1:9001");
    EXPECT_EQ(config.contentLogURL, "http://127.0.0.1:9003/log");
    ASSERT_EQ(config.signingTable.size(), 1u);
    EXPECT_EQ(config.signingCompanion, kCompanion);
    EXPECT_EQ(config.signingBucketSeconds, 300.0);
    EXPECT_EQ(config.signingRandomMin, 10);
    EXPECT_EQ(config.signingRandomMax, 99);
    // Holds with the table, the companion and the numbers all given; the empty object read at the
    // end turns it false.
    EXPECT_TRUE(config.HasSigning());
    EXPECT_EQ(config.facebookAppId, "fb-app-1234");
    EXPECT_EQ(config.twitterConsumerSecret, "tw-secret-9999");
    EXPECT_EQ(config.twitterAddress, "http://127.0.0.1:9005");
    EXPECT_EQ(config.analyticsAppId, "an-app-4321");
    EXPECT_EQ(config.gameAnalyticsSecretKey, "ga-secret-key");

    SetServicesConfig(config);
    // The first text packs three secrets together and the second carries one at its front. Hiding
    // works on parts of a text, so the query ?command=log survives behind the hidden address.
    ServicesRecorder::Record("Test", "Call",
                             {std::string("tw-secret-9999 ") + kTableEntry + " " + kCompanion,
                              "http://127.0.0.1:9003/log?command=log", "ga-game-key"});
    // at() throws on an empty list, so a call that was not recorded fails the test instead of
    // reading past the end.
    const ServiceCall call = ServicesRecorder::Calls().at(0);
    EXPECT_EQ(call.arguments,
              (std::vector<std::string>{"<secret> <secret> <secret>", "<secret>?command=log", "<secret>"}));

    // The same object is read into again. A value left over from the first file would show here,
    // since the new file names no service at all.
    Write("{}");
    ASSERT_TRUE(ReadServicesConfig(m_File, config, error));
    EXPECT_FALSE(config.HasSigning()); // signing needs its settings
    EXPECT_TRUE(config.twitterConsumerKey.empty());
}

// The cross-promotion credentials are secrets; the public pages the screens
// open are not, so the recorder shows the addresses opened.
TEST_F(OnlineServicesConfigTest, CrossPromotionCredentialsAreSecretAndThePublicLinksAreNot)
{
    Write(R"({"crossPromotion": {"token": "cp-token-1111", "secret": "cp-secret-2222"},
              "links": {"contact": "https://example.org/contact", "store": "https://example.org/store",
                        "share": "https://example.org/share", "hashtag": "Velmo", "tweetHost": "twitter.com",
                        "review": "https://example.org/review"}})");
    ServicesConfig config;
    std::string error;
    ASSERT_TRUE(ReadServicesConfig(m_File, config, error)) << error;
    EXPECT_EQ(config.crossPromotionToken, "cp-token-1111");
    EXPECT_EQ(config.crossPromotionSecret, "cp-secret-2222");
    EXPECT_EQ(config.contactURL, "https://example.org/contact");
    EXPECT_EQ(config.storeURL, "https://example.org/store");
    EXPECT_EQ(config.shareURL, "https://example.org/share");
    EXPECT_EQ(config.hashtag, "Velmo");
    EXPECT_EQ(config.tweetHost, "twitter.com");
    EXPECT_EQ(config.reviewURL, "https://example.org/review");
    SetServicesConfig(config);
    // The share address passes whole, unlike the content server's log address in the test above,
    // although both were read from the same kind of file.
    ServicesRecorder::Record("Test", "Call", {"cp-token-1111 cp-secret-2222", "https://example.org/share"});
    EXPECT_EQ(ServicesRecorder::Calls().at(0).arguments,
              (std::vector<std::string>{"<secret> <secret>", "https://example.org/share"}));

    // Both texts are valid JSON with a wrong type: a number where an address belongs, and a text
    // where an object belongs.
    for (const char* bad : {R"({"links": {"review": 3}})", R"({"crossPromotion": "hidden-value"})"})
    {
        ServicesConfig other;
        // No file of this name is written, so this shows that an absent file is refused rather
        // than taken as an empty configuration.
        EXPECT_FALSE(ReadServicesConfig(m_File + ".none", other, error));
        Write(bad);
        EXPECT_FALSE(ReadServicesConfig(m_File, other, error)) << bad;
        EXPECT_EQ(error.find("hidden-value"), std::string::npos) << error;
    }
}

// The local Game Center player is a name the records show, not a secret:
// an alias such as "Vesk" must not blank the achievement "Vesk_1stage".
TEST_F(OnlineServicesConfigTest, TheLocalGameCenterPlayerIsReadAndNotASecret)
{
    Write(R"({"gameCenter": {"playerID": "G:77", "alias": "Vesk"}})");
    ServicesConfig config;
    std::string error;
    ASSERT_TRUE(ReadServicesConfig(m_File, config, error)) << error;
    EXPECT_EQ(config.gameCenterPlayerID, "G:77");
    EXPECT_EQ(config.gameCenterAlias, "Vesk");
    SetServicesConfig(config);
    // Hiding replaces parts of texts, so an alias held as a secret would leave just _1stage
    // readable in the achievement's name.
    ServicesRecorder::Record("GameKit", "reportAchievement", {"Vesk_1stage", "G:77"});
    EXPECT_EQ(ServicesRecorder::Calls().at(0).arguments, (std::vector<std::string>{"Vesk_1stage", "G:77"}));

    // The alias may be left out, but not the identifier: a section with an alias alone is refused
    // in the table further down. The alias from the first read must be gone.
    Write(R"({"gameCenter": {"playerID": "G:78"}})");
    ASSERT_TRUE(ReadServicesConfig(m_File, config, error)) << error;
    EXPECT_EQ(config.gameCenterAlias, "");
    Write("{}");
    ASSERT_TRUE(ReadServicesConfig(m_File, config, error)) << error;
    EXPECT_EQ(config.gameCenterPlayerID, "") << "no section: no Game Center";
}

TEST_F(OnlineServicesConfigTest, BadValuesAreErrorsThatNameTheKeyOnly)
{
    // A good table, so that the row using it has nothing but bucketSeconds to fail on.
    const std::string table = std::string(R"("table": [")") + kTableEntry + R"("])";
    // Some rows break a rule other than the type: 0 seconds is a number but no usable bucket, 2.5
    // is not whole, and randomMin 5 with randomMax 2 are two whole numbers in the wrong order.
    const struct
    {
        std::string text;
        // A part of the message that must appear. For an entry of a list it includes the index, as
        // in table[0].
        const char* names;
    } cases[] = {
        {R"({"facebook": "hidden-value"})", "facebook must be an object"},
        {R"({"twitter": {"consumerSecret": 5}})", "twitter.consumerSecret"},
        {R"({"contentServer": {"serverURL": ["hidden-value"]}})", "contentServer.serverURL"},
        {R"({"requestSigning": {"table": []}})", "requestSigning.table"},
        {R"({"requestSigning": {"table": ["hidden-value"]}})", "requestSigning.table[0]"},
        {R"({"requestSigning": {"table": ["ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij-_01"]}})",
         "requestSigning.table[0]"},
        {R"({"requestSigning": {"companion": "hidden-value"}})", "requestSigning.companion"},
        {R"({"requestSigning": {"bucketSeconds": 0}})", "requestSigning.bucketSeconds"},
        {R"({"requestSigning": {"randomMin": 5, "randomMax": 2}})", "randomMin and randomMax"},
        {R"({"requestSigning": {"randomMax": 2.5}})", "requestSigning.randomMax"},
        {"{\"requestSigning\": {" + table + R"(, "bucketSeconds": "hidden-value"}})", "bucketSeconds"},
        {R"({"gameCenter": "hidden-value"})", "gameCenter must be an object"},
        {R"({"gameCenter": {"alias": "hidden-value"}})", "gameCenter.playerID"},
        {R"({"gameCenter": {"playerID": ""}})", "gameCenter.playerID"},
        {R"({"gameCenter": {"playerID": 7}})", "gameCenter.playerID"},
        {R"({"gameCenter": {"playerID": "G:1", "alias": ["hidden-value"]}})", "gameCenter.alias"},
    };
    for (const auto& c : cases)
    {
        Write(c.text);
        ServicesConfig config;
        std::string error;
        EXPECT_FALSE(ReadServicesConfig(m_File, config, error)) << c.text;
        EXPECT_NE(error.find(m_File), std::string::npos) << error;
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
        // A message that quoted the wrong value could carry a misplaced secret into a log. Rows
        // whose wrong value is a number pass this by themselves; it counts where the value is a
        // text.
        EXPECT_EQ(error.find("hidden-value"), std::string::npos) << error;
    }
}
} // namespace
