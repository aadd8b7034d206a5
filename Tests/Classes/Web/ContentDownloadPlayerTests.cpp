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

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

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

TEST_F(ContentDownloadPlayerTest, ALevelHoldingTheDownloadStoresTheContentAndRaisesTheFlag)
{
    LoopbackHttpServer server;
    auto serve = [&](const std::string& path, const std::string& body)
    { server.Route(path, [body](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", body); }); };
    serve("/RVVersion.rvd", "2026-12");
    serve("/rvx/RVStageData.rvx", "1\n2");
    serve("/rvx/RVStageSpotData.rvx", "1");
    // Files that hold what their kinds need: the download checks each.
    serve("/rvx/RVStageData_1.rvx", GameTests::StageDocument().Text());
    serve("/rvx/RVStageData_2.rvx", GameTests::StageDocument().Text());
    serve("/rvx/RVStageSpotData_1.rvx",
          "<stageSpotData><episodeID>1</episodeID><stageSize>4,4</stageSize></stageSpotData>");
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
        serve("/rvd/" + table, text);
    }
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
} // namespace
