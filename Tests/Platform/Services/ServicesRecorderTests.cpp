// The services recorder (records, frames, secrets kept out, the log file)
// and the GameAnalytics stand-in that records through it.
#include "Platform/GameAnalytics/GA.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
// The tests call the recorder's static functions and read back what was kept, so they share one
// process-wide state: the calls, the current frame, the secrets and the log path. SetUp empties
// the calls and TearDown puts back the rest, so nothing carries over into the next test. A call
// takes the frame set before it, has its arguments redacted, and is then checked in memory or in
// the log. The last test reaches the same records through the GameAnalytics calls.
class ServicesRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override { ServicesRecorder::Clear(); }
    void TearDown() override
    {
        // Tear-down also runs after a failed ASSERT, so a log file that a test left open is closed
        // here by the empty path.
        std::string error;
        ServicesRecorder::SetLogPath("", error);
        ServicesRecorder::ForgetSecrets();
        ServicesRecorder::SetFrame(0);
        ServicesRecorder::Clear();
    }
};

TEST_F(ServicesRecorderTest, KeepsCallsInOrderWithTheirFrame)
{
    ServicesRecorder::SetFrame(3);
    ServicesRecorder::Record("GameCenter", "SignIn");
    ServicesRecorder::SetFrame(7);
    ServicesRecorder::Record("Facebook", "Post", {"me", "a link"});
    ServicesRecorder::Record("GameCenter", "ReportScore", {"board", "10"});

    const std::vector<ServiceCall> calls = ServicesRecorder::Calls();
    ASSERT_EQ(calls.size(), 3u);
    // The expected call has frame 0 while the recorded one has 3, so equality leaves the frame
    // out; that is why the next line checks it alone.
    EXPECT_EQ(calls[0], (ServiceCall{"GameCenter", "SignIn", {}, 0}));
    EXPECT_EQ(calls[0].frame, 3);
    EXPECT_EQ(calls[1].frame, 7);
    const std::vector<ServiceCall> center = ServicesRecorder::CallsOf("GameCenter");
    ASSERT_EQ(center.size(), 2u);
    EXPECT_EQ(center[1].arguments, (std::vector<std::string>{"board", "10"}));

    ServicesRecorder::Clear();
    EXPECT_TRUE(ServicesRecorder::Calls().empty());
}

TEST_F(ServicesRecorderTest, RegisteredSecretsNeverReachARecordOrTheLog)
{
    std::string path = TestTemporaryPath("velmo-services-log-XXXXXX");
    // mkstemp writes the chosen name over the X's in path itself and creates the file. The
    // descriptor is closed at once because the recorder opens the file by name.
    const int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    close(fd);
    std::string error;
    ASSERT_TRUE(ServicesRecorder::SetLogPath(path, error)) << error;

    ServicesRecorder::AddSecret("http://127.0.0.1:4321");
    ServicesRecorder::AddSecret("tok-9f8e7d");
    ServicesRecorder::AddSecret("ab"); // too short to tell from ordinary text
    ServicesRecorder::SetFrame(12);
    ServicesRecorder::Record("Rest", "Post",
                             {"http://127.0.0.1:4321/log?x=1", "Bearer tok-9f8e7d tok-9f8e7d", "ab"});

    const std::vector<ServiceCall> calls = ServicesRecorder::Calls();
    ASSERT_EQ(calls.size(), 1u);
    // Redaction replaces each match inside an argument and keeps the text around it: the token
    // occurs twice and both go.
    EXPECT_EQ(calls[0].arguments,
              (std::vector<std::string>{"<secret>/log?x=1", "Bearer <secret> <secret>", "ab"}));
    EXPECT_EQ(ServicesRecorder::Redact("a tok-9f8e7d b"), "a <secret> b");

    ASSERT_TRUE(ServicesRecorder::SetLogPath("", error)); // closes the file
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The text is already in memory, so the file goes before the checks and a failing one leaves
    // nothing behind.
    unlink(path.c_str());
    EXPECT_EQ(text.str().find("tok-9f8e7d"), std::string::npos);
    EXPECT_EQ(text.str().find("4321"), std::string::npos);
    // parse accepts a single JSON value, so this also shows that one Record wrote one line.
    const nlohmann::json line = nlohmann::json::parse(text.str());
    EXPECT_EQ(line["frame"], 12);
    EXPECT_EQ(line["service"], "Rest");
    EXPECT_EQ(line["call"], "Post");
    EXPECT_EQ(line["arguments"][1], "Bearer <secret> <secret>");
}

TEST_F(ServicesRecorderTest, ALogFileThatCannotBeOpenedIsAnError)
{
    std::string error;
    EXPECT_FALSE(ServicesRecorder::SetLogPath("/nonexistent-folder/services.log", error));
    EXPECT_FALSE(error.empty());
    ServicesRecorder::Record("Rest", "Get"); // still recorded in memory
    EXPECT_EQ(ServicesRecorder::Calls().size(), 1u);
}

TEST_F(ServicesRecorderTest, GameAnalyticsCallsAreRecorded)
{
    GA_Settings::SetCustomUserID("device-1");
    GA::API.User.NewUser(GA_Gender::Undefined, 2015, 0);
    // A missing optional is recorded as an empty string, so this call gives "2", "", "".
    GA::API.User.NewUser(GA_Gender::Female, std::nullopt, std::nullopt);
    GA::API.Design.NewEvent("Stage:Start", 105.0f);
    GA_Design::NewEvent("Stage:Fail:Retry:105", 2.5f);
    // Without a value the event has one argument, not a second empty one.
    GA_Design::NewEvent("Menu:Open");

    const std::vector<ServiceCall> expected = {
        {"GameAnalytics", "Settings.SetCustomUserID", {"device-1"}},
        {"GameAnalytics", "User.NewUser", {"0", "2015", "0"}},
        {"GameAnalytics", "User.NewUser", {"2", "", ""}},
        {"GameAnalytics", "Design.NewEvent", {"Stage:Start", "105"}},
        {"GameAnalytics", "Design.NewEvent", {"Stage:Fail:Retry:105", "2.5"}},
        {"GameAnalytics", "Design.NewEvent", {"Menu:Open"}},
    };
    EXPECT_EQ(ServicesRecorder::Calls(), expected);
}
} // namespace
