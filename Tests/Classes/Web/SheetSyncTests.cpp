// The data-server client against a server on 127.0.0.1: the sheet request's
// "stname", the version answer's handler, the developer log's form, and the
// idle default (empty addresses whatever the server type).
#include "Game/Data/Server.h"
#include "Game/Data/XmlHelper.h"
#include "Game/ZN/ZNText.h"
#include "Platform/SystemConfiguration/SCNetworkReachability.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Classes/Web/WebTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace SheetSyncScripts
{
std::vector<std::string> g_SyncResults;

// The caller's callback: keeps the result type and answer.
struct ResultProbe : System::Object
{
    NABRIX_CLASS_BODY(ResultProbe);
    static void OnResult(ZN::ZNRestAPIResultType type, VelmoEngine::WWW*, System::String* text,
                         System::Collections::Hashtable*)
    {
        g_SyncResults.push_back(std::to_string((int)type) + ":" + (text ? ZN::Utf8(text) : "<null>") + ":" +
                                (GameData::RVGamePlatform::CLIENT_VERSION_FROM_SERVER.Get()
                                     ? ZN::Utf8(GameData::RVGamePlatform::CLIENT_VERSION_FROM_SERVER)
                                     : "-"));
    }
};
NABRIX_DEFINE_CLASS(ResultProbe, System::Object, "Game", "", "ResultProbe")
{
    b.Method<&ResultProbe::OnResult>("OnResult");
}
} // namespace SheetSyncScripts

namespace
{
using GameData::Server;
using GameData::ServerRequestData;
using SheetSyncScripts::g_SyncResults;

System::String* SheetText(const std::string& text)
{
    return nabrix::StringNewUtf8(text.data(), text.size());
}

class SheetSyncTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        SCNetworkReachabilitySetFlagsForTesting(true, kSCNetworkReachabilityFlagsReachable);
        g_SyncResults.clear();
        GameData::RVGamePlatform::CLIENT_VERSION_FROM_SERVER = nullptr;
        GameData::AssetBundleLoader::assetBundleVersion = nullptr;
        server.reset(new LoopbackHttpServer());
        Server::set_type(GameData::ServerType::None);
        Server::serverURL = SheetText(server->Url("/api"));
        Server::logerURL = SheetText(server->Url("/log"));
    }
    void TearDown() override
    {
        delete server.get();
        (void)server.release();
        Server::set_type(GameData::ServerType::None);
        ZN::ZNRestAPIObject::znRestAPIObjectInstance = nullptr;
        SCNetworkReachabilityUseMachineForTesting();
        ScriptTestFixture::TearDown();
    }

    ZN::ZNRestAPIResultCallback* Probe()
    {
        return ZN::MakeDelegate<ZN::ZNRestAPIResultCallback, SheetSyncScripts::ResultProbe,
                                &SheetSyncScripts::ResultProbe::OnResult>(nullptr);
    }
    void RunUntilAnswered(size_t results)
    {
        ASSERT_TRUE(
            PumpFramesUntil([&] { return g_SyncResults.size() >= results; }, [&] { RunFrame(0.05); }));
    }

    std::unique_ptr<LoopbackHttpServer> server;
};

TEST_F(SheetSyncTest, ASheetIsAskedForByItsNameWithoutRV)
{
    server->Route("/api/sheet/csv/",
                  [](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", "ID\tname\n1\tx"); });
    ServerRequestData::SyncSheetData(Probe(), SheetText("RVMissionData"));
    RunUntilAnswered(1);
    ASSERT_EQ(server->Requests().size(), 1u);
    EXPECT_EQ(server->Requests()[0].target, "/api/sheet/csv/?stname=MissionData");
    EXPECT_EQ(g_SyncResults[0], "1:ID\tname\n1\tx:-");
}

TEST_F(SheetSyncTest, TheVersionAnswerKeepsTheIOSEntries)
{
    const struct
    {
        const char* name;
        std::string body;
        const char* client;
        const char* bundle;
        int logged;
    } cases[] = {
        {"android then ios",
         R"({"version":[{"os_type":"android","version":"1.2"},{"os_type":"ios","version":"1.3"}]})", "1.3",
         "-", 1},
        {"only asset bundles", R"({"assetbundle_version":[{"os_type":"ios","version":"7"}]})", "-", "7", 0},
        {"empty and other entries", R"({"version":[{"os_type":"ios","version":""},{"version":"9"}]})", "-",
         "-", 0},
        {"not JSON", "version 1.3", "-", "-", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string body = c.body;
        server->Route("/api/sheet/csv/sha1/",
                      [body](const HttpRequest&, HttpConnection& conn) { conn.Respond(200, "OK", body); });
        LogCapture log;
        ServerRequestData::CheckAllSheetWithHash(Probe());
        RunUntilAnswered(1);
        auto text = [](System::String* s) { return s ? ZN::Utf8(s) : std::string("-"); };
        EXPECT_EQ(text(GameData::RVGamePlatform::CLIENT_VERSION_FROM_SERVER), c.client);
        EXPECT_EQ(text(GameData::AssetBundleLoader::assetBundleVersion), c.bundle);
        int lines = 0;
        for (const auto& entry : log.Entries())
            lines += entry.text.find("Last Client Version = ") != std::string::npos;
        EXPECT_EQ(lines, c.logged);
        // The caller hears the answer after the handler has run.
        EXPECT_EQ(g_SyncResults[0], "1:" + body + ":" + c.client);
    }
}

TEST_F(SheetSyncTest, AFailedVersionRequestChangesNothingAndStillReachesTheCaller)
{
    GameData::RVGamePlatform::CLIENT_VERSION_FROM_SERVER = SheetText("1.0");
    server->Route("/api/sheet/csv/sha1/", [](const HttpRequest&, HttpConnection& c)
                  { c.Respond(500, "Failed", R"({"version":[{"os_type":"ios","version":"2"}]})"); });
    ServerRequestData::CheckAllSheetWithHash(Probe());
    RunUntilAnswered(3); // two notices to try again, then the status error
    EXPECT_EQ(g_SyncResults[0].substr(0, 2), "2:");
    EXPECT_EQ(g_SyncResults[2], "5:<null>:1.0");
    EXPECT_EQ(server->Requests().size(), 2u);
}

TEST_F(SheetSyncTest, TheDeveloperLogIsAFormPost)
{
    server->Route("/log", [](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", "ok"); });
    ServerRequestData::SendDevLog(Probe(), SheetText("crash"), SheetText("u1"), SheetText("a b&c"));
    RunUntilAnswered(1);
    ASSERT_EQ(server->Requests().size(), 1u);
    const HttpRequest r = server->Requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/log?command=log");
    EXPECT_NE(r.body.find("title=crash"), std::string::npos) << r.body;
    EXPECT_NE(r.body.find("id=u1"), std::string::npos) << r.body;
    EXPECT_NE(r.body.find("text=a"), std::string::npos) << r.body;
}

TEST_F(SheetSyncTest, WithoutAnAddressOfItsOwnEachRequestTakesTheConfiguredOne)
{
    server->Route("/cfg/sheet/csv/",
                  [](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", "a\tb"); });
    server->Route("/cfg-dlc/item.txt",
                  [](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", "x"); });
    server->Route("/cfg-log", [](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", "ok"); });
    Server::set_type(GameData::ServerType::None);
    ServicesConfig config;
    config.contentServerURL = server->Url("/cfg");
    config.contentDlcURL = server->Url("/cfg-dlc");
    config.contentLogURL = server->Url("/cfg-log");
    SetServicesConfig(config);
    ServerRequestData::SyncSheetData(Probe(), SheetText("RVArtData"));
    ServerRequestData::SyncDLCData(Probe(), SheetText("item"));
    ServerRequestData::SendDevLog(Probe(), SheetText("crash"), SheetText("u1"), SheetText("text"));
    RunUntilAnswered(3);
    SetServicesConfig(ServicesConfig{});
    std::vector<std::string> targets;
    for (const HttpRequest& r : server->Requests())
        targets.push_back(r.target.substr(0, r.target.find('?')));
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::string>{"/cfg-dlc/item.txt", "/cfg-log", "/cfg/sheet/csv/"}));
}

TEST_F(SheetSyncTest, EveryServerTypeLeavesTheAddressesEmpty)
{
    for (auto type : {GameData::ServerType::Production, GameData::ServerType::Development})
    {
        Server::set_type(type);
        EXPECT_EQ(Server::get_type(), type);
        EXPECT_EQ(ZN::Utf8(Server::serverURL), "");
        EXPECT_EQ(ZN::Utf8(Server::dlcURL), "");
        EXPECT_EQ(ZN::Utf8(Server::logerURL), "");
    }
}
} // namespace
