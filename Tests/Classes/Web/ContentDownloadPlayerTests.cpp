// The content download in the whole player: the player started headless as
// VelmoPlayer starts it, with "-content-server" naming a server on
// 127.0.0.1, a first level holding LoadCMS, and the stage files, tables and
// version found stored once bTolvane is up; started without the server, the
// game goes on with what it has.
#include "Game/Data/DataIOManager.h"
#include "Game/Data/LoadCMS.h"
#include "Game/Data/UserData.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/SystemConfiguration/SCNetworkReachability.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Game/StageDocument.h"
#include "Tests/Support/ScopedEnvironment.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ContentPlayer
{
bool g_Ready = false;
int g_ReadyFrame = -1;

// The first level's script: holds the content download and quits once the
// content is ready.
struct ContentWatcher : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ContentWatcher);
    nabrix::Ref<GameData::LoadCMS> cms;

    void Awake()
    {
        cms = nabrix::Cast<GameData::LoadCMS>(
            get_gameObject()->AddComponent(VelmoEngine::TypeOf<GameData::LoadCMS>()).Get());
    }
    void Update()
    {
        if (!cms->bTolvane || g_Ready)
            return;
        g_Ready = true;
        g_ReadyFrame = VelmoEngine::Time::get_frameCount();
        PlatformHost::Current()->RequestQuit();
    }
};

NABRIX_DEFINE_CLASS(ContentWatcher, VelmoEngine::ScriptBehaviour, "Game", "", "ContentWatcher")
{
    b.Field<&ContentWatcher::cms>("cms");
    b.Method<&ContentWatcher::Awake>("Awake");
    b.Method<&ContentWatcher::Update>("Update");
}

void LoadLevelHoldingTheDownload()
{
    Velmo::GameObject* go = CreateGameObject("Content", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, ContentWatcher::StaticClass(), &error);
    if (!error.empty())
        std::fprintf(stderr, "%s\n", error.c_str());
}
} // namespace ContentPlayer

namespace
{
const char* const kDownloadedTables[] = {"RVArtData.rvd",       "RVEpisodeData.rvd",   "RVMissionData.rvd",
                                         "RVBubbleData.rvd",    "RVCutSceneData.rvd",  "RVIngameTipData.rvd",
                                         "RVLocalText_Eng.rvd", "RVLocalText_Kor.rvd", "RVLocalText_Jap.rvd",
                                         "RVLocalText_Chi.rvd", "RVLocalText_Fre.rvd", "RVLocalText_Ger.rvd"};

class ContentDownloadPlayerTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        m_UserData = JoinPath(m_BundleFolder, "user");
        m_UserDataVariable.emplace("VELMO_USER_DATA", m_UserData.c_str());
        std::filesystem::create_directories(m_UserData + "/Documents");
        SCNetworkReachabilitySetFlagsForTesting(true, kSCNetworkReachabilityFlagsReachable);
        GameData::UserData::ResetAll();
        ContentPlayer::g_Ready = false;
        ContentPlayer::g_ReadyFrame = -1;
        GetPlayerServices().loadFirstLevel = &ContentPlayer::LoadLevelHoldingTheDownload;
    }

    void TearDown() override
    {
        SCNetworkReachabilityUseMachineForTesting();
        static const char* plain[] = {"VelmoPlayer", nullptr};
        nabrix::SetCommandLine(1, plain);
        m_UserDataVariable.reset();
        GetPlayerServices().loadFirstLevel = nullptr;
        GameData::UserData::ResetAll();
        WholePlayerTest::TearDown();
    }

    // The player's command line, with the content server when given.
    void CommandLine(const std::string& server)
    {
        static std::string address;
        address = server;
        static char name[] = "VelmoPlayer";
        static char option[] = "-content-server";
        static char* with[] = {name, option, nullptr, nullptr};
        static char* without[] = {name, nullptr};
        with[2] = address.data();
        if (server.empty())
        {
            EngineSetCommandLine(1, without);
            nabrix::SetCommandLine(1, without);
        }
        else
        {
            EngineSetCommandLine(3, with);
            nabrix::SetCommandLine(3, with);
        }
    }

    std::string Stored(const std::string& name) const { return m_UserData + "/Documents/" + name; }

    std::string m_UserData;

private:
    std::optional<ScopedEnvironment> m_UserDataVariable;
};

// The content a server holds for the download: a version, two stages, a
// stage spot and the shipped tables, each at its path.
std::map<std::string, std::string> ServedContent()
{
    std::map<std::string, std::string> files;
    files["/RVVersion.rvd"] = "2026-12";
    files["/rvx/RVStageData.rvx"] = "1\n2";
    files["/rvx/RVStageSpotData.rvx"] = "1";
    // Files that hold what their kinds need: the download checks each.
    files["/rvx/RVStageData_1.rvx"] = GameTests::StageDocument().Text();
    files["/rvx/RVStageData_2.rvx"] = GameTests::StageDocument().Text();
    files["/rvx/RVStageSpotData_1.rvx"] =
        "<stageSpotData><episodeID>1</episodeID><stageSize>4,4</stageSize></stageSpotData>";
    // The shipped tables (each is held to its kind's columns and rows), a
    // last column holding the file's name.
    for (const std::string table : kDownloadedTables)
    {
        std::ifstream shipped(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/" +
                                  table.substr(2, table.size() - 6) + ".txt",
                              std::ios::binary);
        std::string text, line;
        for (bool header = true; std::getline(shipped, line); header = false)
        {
            if (line.rfind("\xEF\xBB\xBF", 0) == 0)
                line = line.substr(3);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            text += line + "\t" + (header ? std::string("name") : table) + "\n";
        }
        files["/rvd/" + table] = text;
    }
    return files;
}

TEST_F(ContentDownloadPlayerTest, ALevelHoldingTheDownloadStoresTheContentAndRaisesTheFlag)
{
    LoopbackHttpServer server;
    for (const auto& [path, body] : ServedContent())
        server.Route(path, [body](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", body); });
    CommandLine(server.Url("/"));
    // A guard only: the script quits once the content is in. Frames run
    // unthrottled while the 18 answers take the loopback's wall time, which
    // on a loaded machine is many thousand frames.
    Host().SetFrameLimit(1000000);
    EXPECT_EQ(RunPlayer(), 0);
    ASSERT_TRUE(ContentPlayer::g_Ready);
    EXPECT_EQ(server.Requests().size(), 19u); // the version asked again after the last file

    for (const char* file :
         {"RVStageData_1.rvx", "RVStageData_2.rvx", "RVStageSpotData_1.rvx", "RVVersion.rvd"})
        EXPECT_TRUE(std::filesystem::exists(Stored(file))) << file;
    for (const char* table : kDownloadedTables)
        EXPECT_TRUE(std::filesystem::exists(Stored(table))) << table;
    // Stored encrypted: the plain text is not in the file.
    std::ifstream in(Stored("RVArtData.rvd"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.find("RVArtData.rvd"), std::string::npos);
    EXPECT_EQ(bytes.substr(0, 4), "ZN\x80R");
}

TEST_F(ContentDownloadPlayerTest, AStartWithoutTheServerGoesOnWithTheContentItHas)
{
    CommandLine("");
    Host().SetFrameLimit(5000);
    EXPECT_EQ(RunPlayer(), 0);
    ASSERT_TRUE(ContentPlayer::g_Ready);
    EXPECT_LE(ContentPlayer::g_ReadyFrame, 3);
    EXPECT_FALSE(std::filesystem::exists(Stored("RVVersion.rvd")));
}

TEST_F(ContentDownloadPlayerTest, AServerThatIsDownGoesOnForAReturningPlayer)
{
    LoopbackHttpServer server; // no routes: every request fails
    CommandLine(server.Url("/"));
    GameData::UserData::isFirstGameLaunched = false;
    Host().SetFrameLimit(1000000); // a guard, as above: the failures take wall time
    EXPECT_EQ(RunPlayer(), 0);
    ASSERT_TRUE(ContentPlayer::g_Ready);
    EXPECT_EQ(server.Requests().size(), 3u);
}
// A server that misleads before it answers (the cases below say how).
class MisleadingServerTest : public ContentDownloadPlayerTest
{
protected:
    // Runs the player against the server; `login` ("user:password") is
    // what the server asks for, or null.
    void Download(LoopbackHttpServer::Tls tls, const char* login)
    {
        // Per file, the answers to its first requests in turn.
        const std::map<std::string, std::vector<std::string>> faults = {
            {"/RVVersion.rvd", {"404", "500", "relative"}},
            {"/rvx/RVStageData.rvx", {"loop", "cut", "absolute"}},
            {"/rvx/RVStageSpotData.rvx", {"hops", "ftp", "relative"}},
            {"/rvd/RVArtData.rvd", {"silent", "503", "see-other"}},
            {"/rvd/RVEpisodeData.rvd", {"429", "huge", "relative"}},
            {"/rvd/RVMissionData.rvd", {"two-lengths", "unreadable", "see-other"}},
            {"/rvd/RVBubbleData.rvd", {"elsewhere", "absolute"}},
        };
        // What the handlers share; declared before the server, which stops
        // (and ends its handlers) first.
        const std::string authorization = login ? "Basic dmVsbW86aHVudGVyMg==" : "";
        std::mutex mutex;
        std::map<std::string, size_t> asked;
        std::atomic<int> refused{0}, unanswered{0};
        // Over https one file's first right login is refused, as by a
        // server whose accounts lag: that attempt fails.
        const std::string refusedOnce = "/rvx/RVStageData_1.rvx";
        std::atomic<bool> refusedOnceDone{false};
        std::string base;
        LoopbackHttpServer server(tls);
        // A server of the other kind ("elsewhere"): plain http after https
        // is refused, an https server after plain http is not trusted.
        LoopbackHttpServer other(tls == LoopbackHttpServer::Tls::kOn ? LoopbackHttpServer::Tls::kOff
                                                                     : LoopbackHttpServer::Tls::kOn);
        base = server.Url("/");
        ScopedEnvironment trust("SSL_CERT_FILE", tls == LoopbackHttpServer::Tls::kOn
                                                     ? server.TrustStore().c_str()
                                                     : "/nonexistent");
        const auto route = [&](const std::string& path, std::function<void(HttpConnection&)> answer)
        {
            server.Route(path,
                         [&, path, answer](const HttpRequest& r, HttpConnection& connection)
                         {
                             const bool given = r.Header("Authorization") == authorization;
                             if (authorization.empty() ||
                                 (given && (path != refusedOnce || refusedOnceDone.exchange(true))))
                                 return answer(connection);
                             ++refused;
                             connection.Respond(401, "Unauthorized", "who is asking?",
                                                {{"WWW-Authenticate", "Basic realm=\"content\""}});
                         });
        };
        const auto redirect = [](int status, const std::string& to) -> std::function<void(HttpConnection&)>
        {
            return [status, to](HttpConnection& connection) {
                connection.Respond(status, "Moved", "", {{"Location", to}});
            };
        };
        route("/loop", redirect(302, "/loop"));
        for (int hop = 1; hop <= 20; ++hop)
            route("/hop/" + std::to_string(hop),
                  redirect(302,
                           hop == 20 ? "/files/rvx/RVStageSpotData.rvx" : "/hop/" + std::to_string(hop + 1)));
        for (const auto& [path, body] : ServedContent())
        {
            const auto file = [body = body](HttpConnection& connection)
            { connection.Respond(200, "OK", body); };
            route("/files" + path, file);
            auto fault = faults.find(path);
            if (fault == faults.end())
            {
                route(path, file);
                continue;
            }
            // Each file's answers in turn; the last one for every later request.
            std::vector<std::function<void(HttpConnection&)>> answers;
            const std::string relative =
                (path.find('/', 1) != std::string::npos ? "../files" : "files") + path;
            for (const std::string& answer : fault->second)
            {
                if (answer.find_first_not_of("0123456789") == std::string::npos)
                    answers.push_back([status = std::stoi(answer)](HttpConnection& connection)
                                      { connection.Respond(status, "No", "no"); });
                else if (answer == "relative")
                    answers.push_back(redirect(302, relative));
                else if (answer == "absolute")
                    answers.push_back(redirect(301, base + "files" + path));
                else if (answer == "see-other")
                    answers.push_back(redirect(303, "/files" + path));
                else if (answer == "loop")
                    answers.push_back(redirect(307, base + "loop"));
                else if (answer == "hops")
                    answers.push_back(redirect(302, "/hop/1"));
                else if (answer == "ftp")
                    answers.push_back(redirect(302, "ftp://127.0.0.1/" + path.substr(path.rfind('/') + 1)));
                else if (answer == "unreadable")
                    answers.push_back(redirect(302, "http://[127.0.0.1/" + path.substr(path.rfind('/') + 1)));
                else if (answer == "elsewhere")
                    answers.push_back(redirect(302, other.Url("/files" + path)));
                else if (answer == "huge") // past the download's limit of 4 MiB
                    answers.push_back([](HttpConnection& connection)
                                      { connection.Respond(200, "OK", std::string(5 << 20, 'x')); });
                else if (answer == "two-lengths")
                    answers.push_back(
                        [](HttpConnection& connection)
                        {
                            connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: "
                                             "3\r\nConnection: close\r\n\r\n12");
                        });
                else if (answer == "cut")
                    answers.push_back(
                        [](HttpConnection& connection) {
                            connection.Write(
                                "HTTP/1.1 200 OK\r\nContent-Length: 4096\r\nConnection: close\r\n\r\n1\n");
                        });
                else // "silent": the connection closes unanswered
                    answers.push_back([&unanswered](HttpConnection&) { ++unanswered; });
            }
            route(path,
                  [&mutex, &asked, path = path, answers](HttpConnection& connection)
                  {
                      size_t count;
                      {
                          std::lock_guard<std::mutex> lock(mutex);
                          count = ++asked[path];
                      }
                      answers[std::min(count, answers.size()) - 1](connection);
                  });
        }
        std::string address = base;
        if (login != nullptr)
            address.insert(address.find("://") + 3, std::string(login) + "@");
        CommandLine(address);
        Host().SetFrameLimit(1000000); // a guard: the script quits once the content is in
        EXPECT_EQ(RunPlayer(), 0);
        ASSERT_TRUE(ContentPlayer::g_Ready);
        for (const auto& [path, answers] : faults)
            EXPECT_EQ(asked[path], answers.size() + (path == "/RVVersion.rvd" ? 1 : 0))
                << path; // the version is asked again at the end
        EXPECT_TRUE(other.Requests().empty()) << other.Requests().size();
        EXPECT_EQ(unanswered.load(), 1);
        for (const char* stored :
             {"RVStageData_1.rvx", "RVStageData_2.rvx", "RVStageSpotData_1.rvx", "RVVersion.rvd"})
            EXPECT_TRUE(std::filesystem::exists(Stored(stored))) << stored;
        for (const char* table : kDownloadedTables)
            EXPECT_TRUE(std::filesystem::exists(Stored(table))) << table;
        // The address's user and password never reach a request line.
        for (const HttpRequest& r : server.Requests())
            EXPECT_EQ(r.target.find("hunter2"), std::string::npos) << r.target;
        if (login != nullptr)
        {
            EXPECT_GT(refused.load(), 0);
            EXPECT_TRUE(refusedOnceDone.load()); // and the next attempt was let in
        }
        else
            EXPECT_EQ(refused.load(), 0);
    }
};

// A server that misleads before it answers: each file's first requests
// meet what a real server or network gives (errors, a status the table
// of texts lacks, a redirect loop, too many redirects, a redirect to ftp,
// to an address that cannot be read or to a server not trusted, a body
// cut off, one past the limit, two different body lengths, a connection
// closed unanswered), the last one reaches the file through a redirect
// (relative, absolute, "see other"). The download tries each file again
// and stores all of it.
TEST_F(MisleadingServerTest, RetriedPastErrorsAndRedirectsTheWholeContentIsStored)
{
    Download(LoopbackHttpServer::Tls::kOff, nullptr);
}

// The same over https with a user and password in the server's address:
// every request is refused until it carries them, then answered; there
// the redirect elsewhere leads to plain http, which is refused.
TEST_F(MisleadingServerTest, AUserAndPasswordInAnHttpsAddressAnswerTheServersChallenge)
{
    Download(LoopbackHttpServer::Tls::kOn, "velmo:hunter2");
}
} // namespace
