// The analytics wrapper over the package's stand-in: what each operation
// logs and sends, the package's answer passed back, an empty and a missing
// event map, and purchases whose receipt shows only by its length.
#include "Game/Online/ZNVelmoAnalytics.h"
#include "Game/ZN/ZNText.h"
#include "Platform/Analytics/VelmoAnalytics.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using ZN::ZNVelmoAnalytics;

// Checks the wrapper from both ends: LogCapture holds what it logs and ServicesRecorder what
// reaches the package, while the return value carries the package's answer as a number. The
// package and the recorder keep static state, so both are reset before and after each test.
class AnalyticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VelmoAnalytics::ResetForTesting();
        ServicesRecorder::Clear();
    }
    void TearDown() override
    {
        VelmoAnalytics::ResetForTesting();
        ServicesRecorder::Clear();
    }
    static std::vector<std::string> Lines(const LogCapture& log)
    {
        std::vector<std::string> lines;
        // Keeps the first line of each entry. Where there is no line break, find returns npos and
        // substr takes the whole text.
        for (const auto& entry : log.Entries())
            lines.push_back(entry.text.substr(0, entry.text.find('\n')));
        return lines;
    }
};

TEST_F(AnalyticsTest, EachOperationLogsWhatItSendsAndThePackagesAnswer)
{
    LogCapture before;
    // The package answers 1, NotInitialized, and the wrapper still logs both the type and the
    // result.
    EXPECT_EQ(ZNVelmoAnalytics::SetUserID(ZN::Str("u7")), 1); // not started
    EXPECT_EQ(Lines(before), (std::vector<std::string>{"ZNVelmoAnalytics.SetUserID >>> u7",
                                                       "ZNVelmoAnalytics.Log >>> TYPE : setUserID",
                                                       "ZNVelmoAnalytics.Log >>> RESULT : NotInitialized"}));

    LogCapture log;
    EXPECT_EQ(ZNVelmoAnalytics::StartSDK(ZN::Str("app-id-secret")), 0);
    // The identifier is passed to the package but must not show up in the log.
    EXPECT_FALSE(log.Contains("app-id-secret"));
    log.Clear();
    // An empty map is valid; it only leaves out the log line that lists the event's name and data.
    EXPECT_EQ(ZNVelmoAnalytics::CustomEvent(ZN::Str("clear"), nabrix::New<ZNVelmoAnalytics::EventData>()), 0);
    EXPECT_EQ(Lines(log), (std::vector<std::string>{"ZNVelmoAnalytics.Log >>> TYPE : customeEvent",
                                                    "ZNVelmoAnalytics.Log >>> RESULT : Ok"}));
    log.Clear();
    // Sets the package's answer in advance, so that 5 can be followed through the wrapper to both
    // the return value and the log.
    VelmoAnalytics::AnswerForTesting(VelmoAnalytics::AnalyticsResult::TooManyRequests);
    EXPECT_EQ(ZNVelmoAnalytics::SetUserGender(2), 5);
    EXPECT_EQ(Lines(log), (std::vector<std::string>{"ZNVelmoAnalytics.SetUserGender >>> U",
                                                    "ZNVelmoAnalytics.Log >>> TYPE : setUserGender",
                                                    "ZNVelmoAnalytics.Log >>> RESULT : TooManyRequests"}));

    auto* data = nabrix::New<ZNVelmoAnalytics::EventData>();
    // The boxed number is turned into text twice, as "VALUE : 12" for the log and as "stage=12"
    // for the package.
    data->Add(ZN::Str("stage"), nabrix::BoxResult(int32_t(12)));
    log.Clear();
    ZNVelmoAnalytics::CustomEvent(ZN::Str("clear"), data);
    EXPECT_EQ(Lines(log).at(0),
              "ZNVelmoAnalytics.CustomeEvent >>> Event Name : clear , DATA : [KEY : stage, VALUE : 12]");
    // The recorder also holds the earlier event with the empty map, so the last call is the one to
    // compare.
    EXPECT_EQ(ServicesRecorder::CallsOf("Analytics").back(),
              (ServiceCall{"Analytics", "CustomEvent", {"clear", "stage=12"}}));
}

TEST_F(AnalyticsTest, AMissingEventMapFailsBeforeThePackage)
{
    LogCapture log;
    // Unlike an empty map, null raises before anything is logged or sent, so both records stay
    // empty.
    EXPECT_THROW(ZNVelmoAnalytics::CustomEvent(ZN::Str("x"), nullptr), nabrix::ManagedException);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_TRUE(ServicesRecorder::Calls().empty());
}

TEST_F(AnalyticsTest, APurchaseShowsItsReceiptAndSignatureOnlyByLength)
{
    // Starts before the capture, so that the first captured line belongs to the purchase.
    ZNVelmoAnalytics::StartSDK(ZN::Str("app"));
    LogCapture log;
    ZNVelmoAnalytics::Transaction(ZN::Str("coins_100"), 0.99, ZN::Str("USD"), ZN::Str("receipt-data-xyz"),
                                  ZN::Str("sig-abc"));
    // "receipt-data-xyz" has 16 characters and "sig-abc" has 7; only these counts may appear.
    EXPECT_EQ(Lines(log).at(0), "ZNVelmoAnalytics.Transaction >>> PRODUCT ID : coins_100 , AMOUNT : 0.99 , "
                                "CURRENCY : USD , PURCHASE DATA : 16 bytes , SIGNATURE : 7 bytes");
    EXPECT_FALSE(log.Contains("receipt-data-xyz"));
    EXPECT_FALSE(log.Contains("sig-abc"));
    const ServiceCall call = ServicesRecorder::CallsOf("Analytics").back();
    EXPECT_EQ(call.arguments, (std::vector<std::string>{"coins_100", "0.99", "USD", "16 bytes of receipt",
                                                        "7 bytes of signature"}));
}
} // namespace
