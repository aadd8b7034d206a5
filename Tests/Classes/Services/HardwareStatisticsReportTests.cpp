// The device report through the whole player: a loopback service gets the
// report, form-encoded, and "StatsDone" is written, so the next start sends
// nothing; batch mode sends nothing
// and leaves it unwritten; no log line holds the salt or the endpoint.
#include "Platform/Foundation/NSUserDefaults.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Platform/iOS/HardwareStatistics.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"
#include "Runtime/Player/PlayerServices.h"
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/TestTemporary.h"

#include <memory>
#include <string>

namespace
{
const char kSalt[] = "velmo-test-salt-28-characte";

// Whether start-up had a report under way when the first level loaded.
bool g_ReportAtFirstLevel = false;
void NoteReportAtFirstLevel()
{
    g_ReportAtFirstLevel = GetHardwareStatisticsRequest() != nullptr;
}

class HardwareStatisticsReportTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        // Kept apart from the bundle, so a second start finds what the first wrote.
        std::string folder = TestTemporaryPath("velmo-user-XXXXXX");
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_UserData = folder;
        m_Environment = std::make_unique<ScopedEnvironment>("VELMO_USER_DATA", m_UserData.c_str());
        m_Server.Route("/HWStats.cgi",
                       [](const HttpRequest&, HttpConnection& c)
                       {
                           c.Respond(200, "OK", "thanks");
                           PlatformHost::Current()->RequestQuit();
                       });
    }
    void TearDown() override
    {
        SetServicesConfig(ServicesConfig{});
        m_Environment.reset();
        WholePlayerTest::TearDown();
        DeleteFileOrDirectory(m_UserData);
    }

    // The process ends and the player starts again on the same device.
    void StartAgain()
    {
        // What the process kept in memory goes with it.
        NSUserDefaults::resetStandardUserDefaults();
        WholePlayerTest::TearDown();
        WholePlayerTest::SetUp();
    }

    void Configure(bool enabled, const std::string& endpoint)
    {
        ServicesConfig config;
        config.hardwareStatisticsEnabled = enabled;
        config.hardwareStatisticsEndpoint = endpoint;
        config.hardwareStatisticsSalt = kSalt;
        SetServicesConfig(config);
    }

    // One run of the player, a few hundred frames at most (the service asks
    // it to quit once the report came); what it logged and printed.
    std::string Run()
    {
        GetPlayerServices().loadFirstLevel = &NoteReportAtFirstLevel;
        g_ReportAtFirstLevel = false;
        Host().SetFrameLimit(300);
        LogCapture log;
        std::string printed;
        EXPECT_EQ(RunPlayer(&printed), 0);
        return log.Text() + printed;
    }

    LoopbackHttpServer m_Server;
    std::string m_UserData;
    std::unique_ptr<ScopedEnvironment> m_Environment;
};

TEST_F(HardwareStatisticsReportTest, OneReportPerInstallation)
{
    const std::string endpoint = m_Server.Url("/HWStats.cgi");
    Configure(true, endpoint);
    std::string output = Run();
    EXPECT_TRUE(g_ReportAtFirstLevel);
    std::vector<HttpRequest> requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 1u) << output;
    const HttpRequest& report = requests[0];
    EXPECT_EQ(report.method, "POST");
    EXPECT_EQ(report.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(report.body.compare(0, 3, "os="), 0) << report.body;
    EXPECT_NE(report.body.find("&platform=8&"), std::string::npos) << report.body;
    EXPECT_NE(report.body.find("&hash="), std::string::npos);
    EXPECT_EQ(report.body.find(kSalt), std::string::npos);
    EXPECT_EQ(output.find(kSalt), std::string::npos) << output;
    EXPECT_EQ(output.find(endpoint), std::string::npos) << output;
    EXPECT_EQ(output.find("HWStats"), std::string::npos) << output;

    EXPECT_EQ(GetPreferenceString("StatsDone"), "yes");

    // The next start of the same installation sends nothing.
    StartAgain();
    Configure(true, endpoint);
    output = Run();
    EXPECT_FALSE(g_ReportAtFirstLevel) << "start-up sent it again";
    EXPECT_EQ(m_Server.Requests().size(), 1u) << output;
    EXPECT_EQ(GetPreferenceString("StatsDone"), "yes");
}

TEST_F(HardwareStatisticsReportTest, BatchModeSendsNothing)
{
    static char name[] = "VelmoPlayer";
    static char batch[] = "-batchmode";
    static char* argv[] = {name, batch, nullptr};
    EngineSetCommandLine(2, argv);
    Configure(true, m_Server.Url("/HWStats.cgi"));
    const std::string output = Run();
    EXPECT_TRUE(m_Server.Requests().empty());
    EXPECT_EQ(GetPreferenceString("StatsDone"), "");
    EXPECT_EQ(output.find(kSalt), std::string::npos);
}
} // namespace
