// The game's content download against a content server on 127.0.0.1: the
// version check, the stage list and stage-spot count, the files in order,
// retries and failures on first and later launches, the checks on what the
// server sends, the stored files read back through the data IO manager, and
// the progress bar's pace.
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/LoadCMS.h"
#include "Game/Data/UserData.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Platform/SystemConfiguration/SCNetworkReachability.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Classes/Web/WebTestSupport.h"
#include "Tests/Game/StageDocument.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"
#include "Tests/Support/TemporaryGameFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace ContentDownloadScripts
{
// Stands for a popup of the scene: a game object the download activates.
struct PopupProbe : VelmoEngine::ScriptBehaviour
{
    // The probe has no members or methods of its own: the tests read only whether its game object
    // is active, so the script is just a handle on that object.
    NABRIX_CLASS_BODY(PopupProbe);
};
NABRIX_DEFINE_CLASS(PopupProbe, VelmoEngine::ScriptBehaviour, "Game", "", "PopupProbe") {}
} // namespace ContentDownloadScripts

namespace
{
using ContentDownloadScripts::PopupProbe;
using GameData::DataIOManager;
using GameData::LoadCMS;

// Makes a managed string from UTF-8 bytes. The length is passed on its own, so the text does not
// end at a zero byte.
System::String* S(const std::string& text)
{
    return nabrix::StringNewUtf8(text.data(), text.size());
}

std::string Utf8(System::String* s)
{
    // A null string becomes the text "<null>", so a comparison with a file that could not be
    // loaded fails with a readable message instead of following a null pointer.
    return s == nullptr ? "<null>" : ZN::Utf8(s);
}

// One HTTP response a path gives. A path holds a list of these, so a test can let the first
// request fail and a later one succeed.
struct Answer
{
    int status;
    std::string body;
};

// The twelve tables in the order the download must ask for them: the first-install test compares
// the whole request list with it. Twelve is also the fixed part of the file counts below, for
// example 3 stages + 2 spots + 12 tables = 17.
const char* const kDownloadTables[] = {"RVArtData.rvd",       "RVEpisodeData.rvd",   "RVMissionData.rvd",
                                       "RVBubbleData.rvd",    "RVCutSceneData.rvd",  "RVIngameTipData.rvd",
                                       "RVLocalText_Eng.rvd", "RVLocalText_Kor.rvd", "RVLocalText_Jap.rvd",
                                       "RVLocalText_Chi.rvd", "RVLocalText_Fre.rvd", "RVLocalText_Ger.rvd"};

// Gives each test its own storage folder, its own content server and a LoadCMS it can start with
// or without them. The usual order is Serve, then values stored beforehand, then StartDownload,
// then RunUntilSettled. The tests that loop over cases call TearDown and SetUp themselves, so both
// must work any number of times within one test.
class ContentDownloadTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        ASSERT_TRUE(m_Folders.Make("cms"));
        m_Folder = m_Folders.Path();
        // The stored files are looked up here through Stored, and a test may write to the folder
        // directly before any download has run.
        std::filesystem::create_directories(m_Folder + "/user/Documents");
        // The game's tables and user data are static, so values left by an earlier test or case
        // would otherwise reach this one.
        GameData::DataContainer::ResetAll();
        GameData::UserData::ResetAll();
        SCNetworkReachabilitySetFlagsForTesting(true, kSCNetworkReachabilityFlagsReachable);
        // The caption texts: rows 35 and 36 of the language table.
        std::string texts = "ID\tsystem\n";
        // Writes rows 0 to 36, since the last caption row in use is 36; a shorter table would
        // leave that caption without a text.
        for (int i = 0; i < 37; ++i)
            texts += std::to_string(i) + "\tsystem " + std::to_string(i) + "\n";
        ZN::RowList* rows = nullptr;
        ASSERT_TRUE(ZN::ZNStringParser::ParseCSVToTableList(S(texts), rows));
        // Static data now refers to this list; the reset in TearDown drops it again.
        GameData::DataContainer::localTextDataInfoTableList = rows;
        // A new server for every SetUp, so its list of requests starts empty and a case counts
        // only its own.
        server.reset(new LoopbackHttpServer());
    }

    void TearDown() override
    {
        // Deleted by hand rather than with reset(), which clears the pointer before it destroys
        // the object. A handler still running may read the member "server" while the destructor
        // waits for it, as the one in the stuck-server test does, so the pointer has to stay set
        // until the destructor is done. The release that follows keeps the unique_ptr from
        // deleting the object a second time.
        delete server.get();
        (void)server.release();
        // The command line belongs to the process, so the address of the server just deleted is
        // taken out before another test can read it.
        SetServerArgument(false);
        SCNetworkReachabilityUseMachineForTesting();
        ScriptTestFixture::TearDown();
        m_Folders.Release();
        // Comes after the base class has taken the scripts down, so no script of this test runs on
        // emptied tables.
        GameData::DataContainer::ResetAll();
        GameData::UserData::ResetAll();
    }

    // The player's arguments with (or without) "-content-server <server>".
    void SetServerArgument(bool on)
    {
        // The address and both argument arrays are static, so the pointers handed over stay valid
        // after this function returns.
        static std::string address;
        static const char* with[] = {"VelmoPlayer", "-content-server", nullptr, nullptr};
        static const char* without[] = {"VelmoPlayer", nullptr};
        if (on)
        {
            address = server->Url("/");
            // Taken again after each assignment, because the string may have moved its characters
            // to a new buffer.
            with[2] = address.c_str();
            // The count is 3 and leaves out the null that ends the array.
            nabrix::SetCommandLine(3, with);
        }
        else
            nabrix::SetCommandLine(1, without);
    }

    // Serves each path's answers in turn; the last one repeats.
    void Serve(const std::map<std::string, std::vector<Answer>>& answers)
    {
        // Each path gets a handler with its own queue, position and lock, so requests for one file
        // do not advance another's answers. Every list must hold at least one answer, since the
        // handler reads the first without a check.
        for (const auto& [path, list] : answers)
        {
            // Shared ownership keeps the queue, the position and the lock alive in the handler
            // after Serve has returned.
            auto queue = std::make_shared<std::vector<Answer>>(list);
            auto next = std::make_shared<size_t>(0);
            auto mutex = std::make_shared<std::mutex>();
            server->Route(path,
                          [queue, next, mutex](const HttpRequest&, HttpConnection& c)
                          {
                              Answer answer;
                              {
                                  // Reading the answer and moving on happen under one lock, so two
                                  // requests at once cannot take the same step. The answer is
                                  // copied out and sent after the lock is let go.
                                  std::lock_guard<std::mutex> lock(*mutex);
                                  answer = (*queue)[*next];
                                  // Stops at the last entry. With {500, 200} the first request
                                  // gets 500, the second 200 and every later one 200; a list of
                                  // one entry answers the same each time.
                                  if (*next + 1 < queue->size())
                                      ++*next;
                              }
                              c.Respond(answer.status, answer.status == 200 ? "OK" : "Failed", answer.body);
                          });
        }
    }

    // A full content set: version, lists, stage and spot files, tables.
    std::map<std::string, std::vector<Answer>> Content(const std::string& stageList, const std::string& spots)
    {
        // The version served is "v2", so a test that stores "v2" beforehand has nothing to
        // download, and one that stores "v1" or nothing has. Tests replace single entries of the
        // returned map before they pass it to Serve.
        std::map<std::string, std::vector<Answer>> answers = {
            {"/RVVersion.rvd", {{200, "v2"}}},
            {"/rvx/RVStageData.rvx", {{200, stageList}}},
            {"/rvx/RVStageSpotData.rvx", {{200, spots}}},
        };
        // The empty identifier is served too, as "RVStageData_.rvx". Should the download ask for
        // it after a trailing line break, the request would succeed, and the file count and the
        // list of requests would show it.
        for (const char* id : {"3", "7", "12", ""})
            answers["/rvx/RVStageData_" + std::string(id) + ".rvx"] = {{200, StageText(id)}};
        // Three spot files are served although the lists here ask for two at most, so a request
        // too many would be answered and then show up in the counts.
        for (int k = 1; k <= 3; ++k)
            answers["/rvx/RVStageSpotData_" + std::to_string(k) + ".rvx"] = {{200, SpotText(k)}};
        for (const char* table : kDownloadTables)
            answers["/rvd/" + std::string(table)] = {{200, TableText(table)}};
        return answers;
    }

    // A stage file that reads, its episode the given one.
    static std::string StageText(const std::string& episode)
    {
        GameTests::StageDocument document;
        // An empty episode becomes "1", so the file served for the empty identifier is filled in
        // like the others.
        document.episodeID = episode.empty() ? "1" : episode;
        return document.Text();
    }
    static std::string SpotText(int k)
    {
        // The number is written into the document, so the text read back shows which spot file was
        // stored under a name.
        return "<stageSpotData><episodeID>" + std::to_string(k) +
               "</episodeID><stageSize>4,4</stageSize></stageSpotData>";
    }
    // A table of the file's kind as the game ships it (the content check
    // holds a table to its kind's columns and rows), each line with a last
    // column "name" holding the value or the file's name.
    static std::string TableText(const std::string& table, const std::string& value = "")
    {
        // Drops the leading "RV" and the four characters of ".rvd": "RVArtData.rvd" has 13
        // characters, substr(2, 7) gives "ArtData", and the file read is "ArtData.txt".
        std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/" +
                             table.substr(2, table.size() - 6) + ".txt",
                         std::ios::binary);
        std::string text, line;
        // "header" is cleared at the end of the body, after the test for empty lines, so blank
        // lines at the top do not use it up and the first line with text is the header.
        for (bool header = true; std::getline(in, line);)
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // The mark can only stand at the start of the file; left in, it would become part of
            // the first column's name.
            if (line.rfind("\xEF\xBB\xBF", 0) == 0)
                line = line.substr(3);
            if (line.empty())
                continue;
            // The line break goes between lines and not after the last, so the text can be
            // compared byte for byte with what storage gives back. With the value "v1" each row
            // ends in a tab and "v1"; without one it ends in the table's file name, which tells a
            // downloaded table from one stored earlier.
            text += (text.empty() ? "" : "\n") + line + "\t" +
                    (header          ? std::string("name")
                     : value.empty() ? table
                                     : value);
            header = false;
        }
        return text;
    }

    // Builds the loader and its popups and starts it. What the start reads (served answers, stored
    // files, reachability, services configuration, first-launch flag) must be in place before this
    // call.
    LoadCMS* StartDownload(bool withServer = true, bool withBar = true)
    {
        SetServerArgument(withServer);
        // Created inactive, so that the script does not begin before its fields are set below.
        Velmo::GameObject* go = MakeGameObject("Loader", false);
        cms = AddScript<LoadCMS>(*go);
        // Both popups start inactive; an active one later can only mean that the download showed
        // it.
        noNetwork = AddScript<PopupProbe>(*MakeGameObject("NoNetwork", false));
        unstable = AddScript<PopupProbe>(*MakeGameObject("Unstable", false));
        cms->popupNoNetwork = noNetwork->get_gameObject();
        cms->popupUnstableNetwork = unstable->get_gameObject();
        // The bar, its caption and its percentage, shown as the title shows them.
        if (withBar)
        {
            cms->loadingBar = AddScript<PopupProbe>(*MakeGameObject("Bar"))->get_gameObject();
            cms->loading = AddScript<VelmoEngine::UI::Text>(*MakeGameObject("Caption"));
            cms->textPercent = AddScript<VelmoEngine::UI::Text>(*MakeGameObject("Percent"));
        }
        // Comes last: activating the object lets LoadCMS begin, and by now every reference it
        // should have is set.
        go->SetActive(true);
        return cms;
    }

    // Reads the object's own active flag, the one SetActive changes, so a parent's state plays no
    // part.
    bool Shown(PopupProbe* popup) { return popup->get_gameObject()->get_activeSelf(); }

    // Frames until the content is ready or a popup shows.
    void RunUntilSettled()
    {
        int frames = 0;
        // The frame limit is part of the condition, so a download that never settles ends the loop
        // at frame 5001 and fails the assertion below instead of hanging the run.
        ASSERT_TRUE(PumpFramesUntil(
            [&] { return cms->bTolvane || Shown(noNetwork) || Shown(unstable) || frames > 5000; },
            [&]
            {
                RunFrame();
                ++frames;
            }));
        ASSERT_LE(frames, 5000);
        // Gives late requests or a second popup three frames to appear before the caller checks
        // the counts.
        RunFrames(3); // nothing further happens once settled
    }

    // The request targets in the order the server lists them, repeats included, so retries can be
    // counted and the order compared.
    std::vector<std::string> RequestedPaths()
    {
        std::vector<std::string> paths;
        for (const HttpRequest& r : server->Requests())
            paths.push_back(r.target);
        return paths;
    }

    std::string Stored(const std::string& file) { return m_Folder + "/user/Documents/" + file; }

    std::unique_ptr<LoopbackHttpServer> server;
    // The three script pointers are set anew by each StartDownload and do not own their objects; a
    // test reads them only after that call.
    LoadCMS* cms = nullptr;
    PopupProbe* noNetwork = nullptr;
    PopupProbe* unstable = nullptr;
    std::string m_Folder;

private:
    // Holds the folder itself, released in TearDown; m_Folder is only its path.
    TemporaryGameFolder m_Folders;
};

TEST_F(ContentDownloadTest, AFirstInstallDownloadsEveryFileInOrderAndStoresTheVersionLast)
{
    Serve(Content("3\n7\n12", "2"));
    GameData::UserData::isFirstGameLaunched = true;
    StartDownload();
    RunUntilSettled();
    ASSERT_TRUE(cms->bTolvane);
    // 3 stages + 2 spots + 12 tables. The version and the two list files are requested as well but
    // are not counted.
    EXPECT_EQ(cms->nFileCount, 17);
    EXPECT_EQ(cms->nLoadCount, 17);
    std::vector<std::string> expected = {"/RVVersion.rvd",
                                         "/rvx/RVStageData.rvx",
                                         "/rvx/RVStageSpotData.rvx",
                                         "/rvx/RVStageData_3.rvx",
                                         "/rvx/RVStageData_7.rvx",
                                         "/rvx/RVStageData_12.rvx",
                                         "/rvx/RVStageSpotData_1.rvx",
                                         "/rvx/RVStageSpotData_2.rvx"};
    for (const char* table : kDownloadTables)
        expected.push_back("/rvd/" + std::string(table));
    // The version again: still the one the files were fetched for.
    expected.push_back("/RVVersion.rvd");
    // Compares the complete list: 8 paths above, 12 tables and the closing version request, 21 in
    // all. A repeated, missing or reordered request fails here.
    EXPECT_EQ(RequestedPaths(), expected);

    // Everything reads back through the data IO manager, decrypted.
    EXPECT_EQ(Utf8(DataIOManager::LoadXMLFromStorage(S("StageData_12"))), StageText("12"));
    // The loaders take the name without "RV" and the extension, while the save functions used in
    // other tests take the full file name.
    EXPECT_EQ(Utf8(DataIOManager::LoadXMLFromStorage(S("StageSpotData_2"))), SpotText(2));
    EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("LocalText_Ger"))), TableText("RVLocalText_Ger.rvd"));
    EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("Version"))), "v2");
    EXPECT_FALSE(Shown(noNetwork));
    EXPECT_FALSE(Shown(unstable));

    // Each downloaded table keeps its last good copy: one damaged later is
    // read from it, in its downloaded version.
    for (const char* table : kDownloadTables)
        EXPECT_TRUE(std::filesystem::exists(Stored(std::string(table) + ".bak"))) << table;
    // Leaves the start of a stored file followed by a cut-off rest. The temporary stream closes at
    // the end of the statement, so the bytes are on disk before the load below.
    std::ofstream(Stored("RVLocalText_Ger.rvd"), std::ios::binary | std::ios::trunc) << "ZN\x80RZNC1 cut";
    ZN::RowList* rows = nullptr;
    ASSERT_TRUE(DataIOManager::LoadForBase(S("LocalText_Ger"), S("LocalText_Ger"), rows, S("ID")));
    // The "name" column was added by TableText, so finding the file name in it proves that the row
    // comes from the downloaded copy.
    EXPECT_EQ(ZN::CellText(rows->get_Item(0), "name"), "RVLocalText_Ger.rvd");
}

// Each case checks the kept identifiers twice: by the file count and by the exact XML requests.
// The count is kept stages + spots + 12 tables, for example 2 + 1 + 12 = 15 for the list with two
// bad identifiers.
TEST_F(ContentDownloadTest, StageListsAndCountsAsTheServerSendsThem)
{
    const struct
    {
        const char* name;
        std::string stageList;
        std::string spots;
        int files;
        std::vector<std::string> xmlFiles; // stage and spot requests after the two count files
        const char* warning;
    } cases[] = {
        {"trailing LF: the empty identifier is dropped",
         "3\n7\n12\n",
         "2",
         17,
         {"RVStageData_3", "RVStageData_7", "RVStageData_12", "RVStageSpotData_1", "RVStageSpotData_2"},
         "Stage list entry dropped"},
        {"count 0 goes straight to the tables", "3", "0", 13, {"RVStageData_3"}, nullptr},
        {"identifiers that are not plain are dropped",
         "3\n../../x\n7\nlong_name_of_more_than_32_characters_",
         "1",
         15,
         {"RVStageData_3", "RVStageData_7", "RVStageSpotData_1"},
         "Stage list entry dropped"},
        {"CR LF line ends, as a Windows editor saves the list",
         "3\r\n7\r\n12\r\n",
         "2",
         17,
         {"RVStageData_3", "RVStageData_7", "RVStageData_12", "RVStageSpotData_1", "RVStageSpotData_2"},
         nullptr},
        {"a stage listed twice is downloaded and counted once",
         "3\n7\n3\n7",
         "1",
         15,
         {"RVStageData_3", "RVStageData_7", "RVStageSpotData_1"},
         "Stage list entry dropped (listed twice): \"3\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts the case afresh. The first pass takes down what the test framework had already
        // set up, and the last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        Serve(Content(c.stageList, c.spots));
        LogCapture log;
        StartDownload();
        RunUntilSettled();
        ASSERT_TRUE(cms->bTolvane);
        EXPECT_EQ(cms->nFileCount, c.files);
        std::vector<std::string> xml;
        // Keeps the stage and spot files and leaves out the two count files. The cut removes
        // "/rvx/" (5) and ".rvx" (4): "/rvx/RVStageData_3.rvx" has 22 characters, so 13 remain,
        // "RVStageData_3".
        for (const std::string& path : RequestedPaths())
            if (path.rfind("/rvx/RVStage", 0) == 0 && path != "/rvx/RVStageData.rvx" &&
                path != "/rvx/RVStageSpotData.rvx")
                xml.push_back(path.substr(5, path.size() - 9));
        EXPECT_EQ(xml, c.xmlFiles);
        // A null warning means that the log is not looked at, not that it must be empty.
        if (c.warning)
        {
            EXPECT_TRUE(log.Contains(c.warning)) << log.Text();
        }
    }
}

// A list whose every entry is dropped is no list of this game: the attempt
// fails, and no version without its stages is stored.
TEST_F(ContentDownloadTest, AStageListOfNoPlainIdentifierFailsItsAttempt)
{
    // Both entries hold characters a plain identifier may not have, and the spot count 0 is valid,
    // so the list alone causes the failure.
    Serve(Content("../3\n<html>\n", "0"));
    // Differs from the served "v2", so the check goes past the version to the stage list; that it
    // is still "v1" at the end shows nothing was committed.
    DataIOManager::SaveCSVToStorageForFullName(S("RVVersion.rvd"), S("v1"));
    LogCapture log;
    StartDownload();
    RunUntilSettled();
    EXPECT_TRUE(Shown(unstable));
    EXPECT_TRUE(log.Contains("LOAD XML ERROR : RVStageData.rvx holds no plain stage identifier"))
        << log.Text();
    EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("Version"))), "v1");
}

TEST_F(ContentDownloadTest, AStageListLongerThanAnyGameShipsIsCutWithOneWarning)
{
    std::string text;
    // Six entries more than the limit, 1030 in all, which is where the 6 in the expected warning
    // comes from.
    for (int i = 1; i <= LoadCMS::kMaxStageListEntries + 6; ++i)
        text += std::to_string(i) + "\n";
    LogCapture log;
    // Calls the parser directly: no server, no frames, just text in and a list out.
    auto* list = LoadCMS::ParseStageList(S(text.c_str()));
    ASSERT_EQ(list->Length(), LoadCMS::kMaxStageListEntries);
    EXPECT_EQ(Utf8((*list)[0]), "1");
    // The last entry kept holds its own position, "1024" at index 1023, so the cut takes entries
    // off the end and drops none in between.
    EXPECT_EQ(Utf8((*list)[LoadCMS::kMaxStageListEntries - 1]),
              std::to_string(LoadCMS::kMaxStageListEntries));
    EXPECT_TRUE(log.Contains("Stage list cut at 1024 stages: 6 more dropped")) << log.Text();
}

TEST_F(ContentDownloadTest, TheServicesConfigurationNamesTheDownloadServer)
{
    Serve(Content("3", "1"));
    // Equal to the served version, so the check ends after one request, and that single path shows
    // how the address was joined.
    DataIOManager::SaveCSVToStorageForFullName(S("RVVersion.rvd"), S("v2"));
    ServicesConfig config;
    config.contentDlcURL = server->Url(""); // no "/" at its end: one is added
    // Set before the start, and the start gets no "-content-server", so the configuration is the
    // only place the address can come from.
    SetServicesConfig(config);
    StartDownload(false);
    RunUntilSettled();
    // The configuration outlives the test, so it is emptied again. A failed assertion inside
    // RunUntilSettled only leaves that helper, so this line is still reached.
    SetServicesConfig(ServicesConfig{});
    EXPECT_TRUE(cms->bTolvane);
    EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/RVVersion.rvd"});
}

TEST_F(ContentDownloadTest, TheStoredVersionEqualToTheServersDownloadsNothing)
{
    Serve(Content("3", "1"));
    DataIOManager::SaveCSVToStorageForFullName(S("RVVersion.rvd"), S("v2"));
    StartDownload();
    RunUntilSettled();
    EXPECT_TRUE(cms->bTolvane);
    // No file download was begun: the version answer alone made the content ready.
    EXPECT_FALSE(cms->bLoadStart);
    EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/RVVersion.rvd"});
    EXPECT_FALSE(std::filesystem::exists(Stored("RVArtData.rvd")));
}

TEST_F(ContentDownloadTest, ASecondAttemptThatSucceedsCountsTheFileOnce)
{
    auto answers = Content("3", "0");
    // The first request fails and the second brings a table marked "missions", so the text read
    // back at the end must come from the second attempt.
    answers["/rvd/RVMissionData.rvd"] = {{500, "busy"}, {200, TableText("RVMissionData.rvd", "missions")}};
    Serve(answers);
    LogCapture log;
    StartDownload();
    RunUntilSettled();
    ASSERT_TRUE(cms->bTolvane);
    // 1 stage + 0 spots + 12 tables; the failed attempt adds nothing.
    EXPECT_EQ(cms->nLoadCount, 13);
    size_t errors = 0;
    // Adds 1 for each log entry naming the table, so one failed attempt must leave exactly one
    // error.
    for (const auto& entry : log.Entries())
        errors += entry.text.find("LOAD FILE ERROR : RVMissionData.rvd") != std::string::npos;
    EXPECT_EQ(errors, 1u);
    EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("MissionData"))),
              TableText("RVMissionData.rvd", "missions"));
}

// The table separates two stages of the check. Without a network or a version answer, only a first
// launch stops, with the "noNetwork" popup. Once the version differs and files are being fetched,
// a file that fails every attempt shows "unstable" on later launches too.
TEST_F(ContentDownloadTest, FailuresStopWithAPopupOnlyWhereTheContentIsNeeded)
{
    const struct
    {
        const char* name;
        const char* failingPath; // answers 500 every time
        bool firstLaunch;
        bool reachable;
        bool ready;          // bTolvane
        const char* popup;   // "none", "noNetwork" or "unstable"
        const char* logLine; // logged for the failure
    } cases[] = {
        {"version fails three times, first launch", "/RVVersion.rvd", true, true, false, "noNetwork",
         "LOAD VERSION ERROR : RVVersion.rvd"},
        {"version fails three times, later launch", "/RVVersion.rvd", false, true, true, "none",
         "LOAD VERSION ERROR : RVVersion.rvd"},
        {"no network, first launch", nullptr, true, false, false, "noNetwork", "No NETWORK"},
        {"no network, later launch", nullptr, false, false, true, "none", nullptr},
        {"the stage list fails", "/rvx/RVStageData.rvx", false, true, false, "unstable",
         "LOAD XML ERROR : RVStageData.rvx"},
        {"a stage file fails", "/rvx/RVStageData_3.rvx", false, true, false, "unstable",
         "LOAD XML ERROR : RVStageData_3.rvx "},
        {"a table fails", "/rvd/RVBubbleData.rvd", true, true, false, "unstable",
         "LOAD FILE ERROR : RVBubbleData.rvd"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto answers = Content("3", "1");
        // The no-network cases name no path; their server would answer everything, so only the
        // reachability flags keep the download from it.
        if (c.failingPath)
            answers[c.failingPath] = {{500, "down"}};
        Serve(answers);
        // The player's own table, stored before: a failure never removes it.
        DataIOManager::SaveCSVToStorageForFullName(S("RVUserData.rvd"), S("ID\tisFirst\nme\tFalse"));
        GameData::UserData::isFirstGameLaunched = c.firstLaunch;
        // The flags are set as known in both cases; the value 0 lacks the reachable bit and stands
        // for no network.
        SCNetworkReachabilitySetFlagsForTesting(
            true, c.reachable ? (SCNetworkReachabilityFlags)kSCNetworkReachabilityFlagsReachable
                              : (SCNetworkReachabilityFlags)0);
        LogCapture log;
        StartDownload();
        RunUntilSettled();
        EXPECT_EQ(cms->bTolvane, c.ready);
        // Each popup is compared both ways, so a case fails when the wrong popup shows as well as
        // when the right one is missing.
        EXPECT_EQ(Shown(noNetwork), std::string(c.popup) == "noNetwork");
        EXPECT_EQ(Shown(unstable), std::string(c.popup) == "unstable");
        if (c.logLine)
        {
            EXPECT_TRUE(log.Contains(c.logLine)) << log.Text();
        }
        if (c.failingPath)
        {
            // A failing file is asked for exactly three times: fewer would give up early, more
            // would hold the player longer.
            size_t tries = 0;
            for (const std::string& path : RequestedPaths())
                tries += path == c.failingPath;
            EXPECT_EQ(tries, 3u);
        }
        EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("UserData"))), "ID\tisFirst\nme\tFalse");
        // Where the player is stopped, no version may be stored: a stored one equal to the
        // server's would make the next start skip the download.
        if (!c.ready)
        {
            EXPECT_EQ(DataIOManager::LoadCSVFromStorage(S("Version")), nullptr); // the next start tries again
        }
    }
}

TEST_F(ContentDownloadTest, ABadStageSpotCountOrAnOversizedAnswerIsAFailedAttempt)
{
    // The highest count taken is 256, so 257 is the first one refused. A blank before the number
    // fails the attempt, while blanks after it are accepted in a later test.
    const std::pair<const char*, std::string> cases[] = {
        {"not a number", "two"},
        {"negative", "-1"},
        {"above 256", "257"},
        {"white space", " 2"},
    };
    for (const auto& [name, count] : cases)
    {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        Serve(Content("3", count));
        StartDownload();
        RunUntilSettled();
        EXPECT_FALSE(cms->bTolvane);
        EXPECT_TRUE(Shown(unstable));
        // 1 stage + 12 tables: a refused count adds no spots to the total.
        EXPECT_EQ(cms->nFileCount, 13); // the stages counted, no spots
    }
    TearDown();
    SetUp();
    auto answers = Content("3", "0");
    // One byte over the limit, the smallest answer that must be refused.
    answers["/rvd/RVArtData.rvd"] = {{200, std::string(LoadCMS::kMaxAnswerBytes + 1, 'x')}};
    Serve(answers);
    StartDownload();
    RunUntilSettled();
    EXPECT_TRUE(Shown(unstable));
    EXPECT_FALSE(std::filesystem::exists(Stored("RVArtData.rvd")));
}

TEST_F(ContentDownloadTest, WithoutAServerAddressTheShippedContentIsUsedAtOnce)
{
    GameData::UserData::isFirstGameLaunched = true;
    LogCapture log;
    // Neither a server address nor a bar: the three display fields stay unset on purpose, while
    // both popups are set.
    StartDownload(false, false);
    // A single frame has to be enough; RunUntilSettled would hide a start that takes longer.
    RunFrame();
    EXPECT_TRUE(cms->bTolvane);
    // The scene's author hears of the display references left unset.
    EXPECT_TRUE(log.Contains("LoadCMS on \"Loader\": the field \"textPercent\" is not set")) << log.Text();
    // Only unset fields are reported, and StartDownload sets the popups in any case.
    EXPECT_FALSE(log.Contains("the field \"popupNoNetwork\"")) << log.Text();
    EXPECT_TRUE(RequestedPaths().empty());
    EXPECT_FALSE(Shown(noNetwork));
}

// A count as an editor saves it, with a line break or blanks after it.
TEST_F(ContentDownloadTest, AStageSpotCountWithTrailingWhiteSpaceIsRead)
{
    for (const char* count : {"2\n", "2 ", "2\r\n", "2\t"})
    {
        // Printed with escapes, so a failure shows which line break or blank was used.
        SCOPED_TRACE(testing::PrintToString(std::string(count)));
        TearDown();
        SetUp();
        Serve(Content("3", count));
        StartDownload();
        RunUntilSettled();
        EXPECT_TRUE(cms->bTolvane);
        // 1 stage + 2 spots + 12 tables, so the 2 was read in spite of what follows it.
        EXPECT_EQ(cms->nFileCount, 15);
    }
}

// Every downloaded file is checked against what its kind needs before
// anything is stored: one bad file keeps the whole previous version, and the
// error names the file and the reason.
TEST_F(ContentDownloadTest, BadDownloadedContentKeepsThePreviousVersionWhole)
{
    // A header and 1,000,000 rows of one cell: few columns, but far more than the 262,144 cells
    // allowed.
    std::string millionRows = "ID";
    for (int i = 0; i < 1000000; ++i)
        millionRows += "\nx";
    // "ID" and 4096 more columns make 4097, with a single row below: the column count alone is at
    // fault.
    std::string wide = "ID";
    for (int i = 1; i <= 4096; ++i)
        wide += "\tc" + std::to_string(i);
    wide += "\n1";
    // A document that parses as a stage but starts at a cell outside its size, so it must be
    // refused for its values and not for its form.
    GameTests::StageDocument outside;
    outside.start = "40,40";
    const struct
    {
        const char* what;
        const char* path;
        // A std::string, because the binary table contains a zero byte and its length, 13, has to
        // be given. The reported byte counts from 0: "id", tab, "name", line break, "1" and tab
        // fill bytes 0 to 9, so the zero is byte 10.
        std::string body;
        const char* reason;
    } cases[] = {
        {"a binary table", "/rvd/RVBubbleData.rvd", std::string("id\tname\n1\t\x00\x01\x02", 13),
         "LOAD FILE ERROR : RVBubbleData.rvd : it holds the control character 0 at byte 10"},
        {"a badly encoded table", "/rvd/RVBubbleData.rvd", "id\tname\n1\t\xE9t\xE9",
         "LOAD FILE ERROR : RVBubbleData.rvd : it is not UTF-8 text (byte 10)"},
        {"a header and no row", "/rvd/RVLocalText_Eng.rvd", "ID\tsystem\n",
         "LOAD FILE ERROR : RVLocalText_Eng.rvd : it has no row under a header beginning with \"ID\""},
        {"no header of the kind", "/rvd/RVArtData.rvd", "name\tid\nbox\t1",
         "LOAD FILE ERROR : RVArtData.rvd : it has no row under a header beginning with \"art_id\""},
        {"4,097 columns", "/rvd/RVLocalText_Fre.rvd", wide,
         "RVLocalText_Fre.rvd : the table has 1 rows and 4097 columns"},
        {"a million one-cell rows", "/rvd/RVLocalText_Ger.rvd", millionRows,
         "RVLocalText_Ger.rvd : the table has 1000000 rows and 1 columns holding more than 262144 cells"},
        {"past the row budget", "/rvd/RVCutSceneData.rvd",
         []
         {
             // One row more than the 4096 taken, under the header this table needs, so only the
             // number of rows can be the reason.
             std::string t = "episodeID";
             for (int i = 0; i < 4097; ++i)
                 t += "\n" + std::to_string(i);
             return t;
         }(),
         "LOAD FILE ERROR : RVCutSceneData.rvd : it has 4097 rows; at most 4096 are taken"},
        {"a garbage stage file", "/rvx/RVStageData_3.rvx", "<stageData><episodeID>3</episodeID>",
         "LOAD XML ERROR : RVStageData_3.rvx "},
        {"a stage outside its size", "/rvx/RVStageData_3.rvx", outside.Text(),
         "LOAD XML ERROR : RVStageData_3.rvx "},
        {"an oversized stage file", "/rvx/RVStageData_3.rvx", StageText("3") + std::string(1 << 20, ' '),
         "LOAD XML ERROR : RVStageData_3.rvx "},
        {"a bad stage-spot file", "/rvx/RVStageSpotData_1.rvx", "<stageSpotData/>",
         "LOAD XML ERROR : RVStageSpotData_1.rvx stage-spot document: stageSpotData/episodeID: the element "
         "is "
         "missing"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The previous version, whole.
        DataIOManager::SaveCSVToStorageForFullName(S("RVVersion.rvd"), S("v1"));
        // Each stored table is marked "v1", while a served one carries its file name, so a single
        // replaced table would show below.
        for (const char* table : kDownloadTables)
            DataIOManager::SaveCSVToStorageForFullName(S(table), S(TableText(table, "v1")));
        // Stage 3 is stored with episode 1, while the server sends episode 3; the two texts differ
        // and a replaced file can be told apart.
        DataIOManager::SaveXmlToStorageForFullName(S("RVStageData_3.rvx"), S(StageText("1")));
        auto answers = Content("3", "1");
        // Only this file is bad and all the others would pass, so any of them found changed would
        // have been put in place too early.
        answers[c.path] = {{200, c.body}};
        Serve(answers);
        LogCapture log;
        StartDownload();
        RunUntilSettled();
        EXPECT_TRUE(Shown(unstable));
        EXPECT_TRUE(log.Contains(c.reason)) << log.Text();
        EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("Version"))), "v1");
        for (const char* table : kDownloadTables)
        {
            const std::string name(table);
            // Turns "RVArtData.rvd" into "ArtData", the name the loader takes.
            EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S(name.substr(2, name.size() - 6)))),
                      TableText(table, "v1"))
                << table;
        }
        EXPECT_EQ(Utf8(DataIOManager::LoadXMLFromStorage(S("StageData_3"))), StageText("1"));
        // Staged files end in ".new" behind the full name, as in "RVArtData.rvd.new"; a failed
        // check must leave none of them.
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder + "/user/Documents"))
            EXPECT_NE(entry.path().extension(), ".new") << entry.path();
    }
}

TEST_F(ContentDownloadTest, ATableAfterAByteOrderMarkIsStoredWithoutIt)
{
    auto answers = Content("3", "0");
    // The three bytes of the mark stand before a good table; the comparison below expects the same
    // text without them.
    answers["/rvd/RVBubbleData.rvd"] = {{200, "\xEF\xBB\xBF" + TableText("RVBubbleData.rvd", "bubbles")}};
    Serve(answers);
    StartDownload();
    RunUntilSettled();
    ASSERT_TRUE(cms->bTolvane);
    EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("BubbleData"))),
              TableText("RVBubbleData.rvd", "bubbles"));
}

// A server that never finishes holds the title only until the whole check's
// deadline: then the game goes on with the content it has.
TEST_F(ContentDownloadTest, AStuckServerHoldsTheTitleOnlyUntilTheChecksDeadline)
{
    auto answers = Content("3", "0");
    Serve(answers);
    // Comes after Serve, which has already given this path a plain answer.
    server->Route("/rvx/RVStageData.rvx",
                  [this](const HttpRequest&, HttpConnection& c)
                  {
                      // Announces 100 bytes and sends one, so the request neither completes nor
                      // fails by itself.
                      c.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n3");
                      // Holds the connection open until the server stops. This handler is still
                      // waiting here when TearDown deletes the server.
                      server->gate.Pass(server->stopping); // never opened
                  });
    DataIOManager::SaveCSVToStorageForFullName(S("RVVersion.rvd"), S("v1"));
    const float previous = LoadCMS::checkSeconds;
    // The limit is static and shared by every LoadCMS, so it is shortened before the start and put
    // back right after the loop.
    LoadCMS::checkSeconds = 0.3f;
    LogCapture log;
    StartDownload();
    int frames = 0;
    // Waits for network events and hands them over on each pass, with a far higher frame limit
    // than RunUntilSettled has, since here a deadline has to run out and not a download finish.
    while (!cms->bTolvane && frames++ < 100000)
    {
        NSURLConnection::waitForPendingEvents(0.01);
        NSURLConnection::deliverPendingEvents();
        RunFrame();
    }
    LoadCMS::checkSeconds = previous;
    EXPECT_TRUE(cms->bTolvane);
    EXPECT_TRUE(
        log.Contains("LoadCMS : the content check took longer than 0.3 seconds; the game goes on with "
                     "the content it has"))
        << log.Text();
    EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("Version"))), "v1");
    // Nothing of the bar stays over the title: the bar, its caption and
    // its percentage are all taken off.
    RunFrames(2);
    // Each of the three objects is checked by itself, as they are separate objects in the scene
    // and hiding the bar does not hide the other two.
    EXPECT_FALSE(cms->loadingBar->get_activeSelf());
    EXPECT_FALSE(cms->loading->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(cms->textPercent->get_gameObject()->get_activeSelf());
}

// Staged files a killed check left behind are removed at the next start,
// whichever files they were; the stored content stays.
TEST_F(ContentDownloadTest, StagedFilesLeftByAKilledCheckAreRemovedAtTheNextStart)
{
    Serve(Content("3", "0"));
    // Equal to the served version, so no download follows and the removal can only come from the
    // start itself.
    DataIOManager::SaveCSVToStorageForFullName(S("RVVersion.rvd"), S("v2"));
    DataIOManager::SaveCSVToStorageForFullName(S("RVArtData.rvd"), S(TableText("RVArtData.rvd", "v1")));
    // Stage 99 is not in the server's list, so a cleanup that went only by the files to download
    // would leave it behind.
    for (const char* left : {"RVArtData.rvd.new", "RVStageData_99.rvx.new", "RVLocalText_Kor.rvd.new"})
        DataIOManager::SaveCSVToStorageForFullName(S(left), S("left"));
    StartDownload();
    RunUntilSettled();
    ASSERT_TRUE(cms->bTolvane);
    for (const auto& entry : std::filesystem::directory_iterator(m_Folder + "/user/Documents"))
        EXPECT_NE(entry.path().extension(), ".new") << entry.path();
    // The stored table without the ".new" ending must be untouched.
    EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("ArtData"))), TableText("RVArtData.rvd", "v1"));
}

// A version answer is short text: a long or binary one fails its attempt
// (as an error would) and nothing is downloaded under it.
TEST_F(ContentDownloadTest, AVersionThatCannotBeOneFailsItsAttempt)
{
    const struct
    {
        const char* what;
        // Holds its length, so the zero byte in the binary case is sent as part of three bytes
        // instead of ending the text.
        std::string body;
        const char* reason;
    } cases[] = {
        {"257 bytes", std::string(257, '7'), "the version is 257 bytes long; at most 256 are taken"},
        {"a megabyte", std::string(1 << 20, '7'), "the version is 1048576 bytes long"},
        {"binary", std::string("v\x00\x01", 3), "the version is not text"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        auto answers = Content("3", "0");
        answers["/RVVersion.rvd"] = {{200, c.body}};
        Serve(answers);
        DataIOManager::SaveCSVToStorageForFullName(S("RVVersion.rvd"), S("v1"));
        GameData::UserData::isFirstGameLaunched = false;
        LogCapture log;
        StartDownload();
        RunUntilSettled();
        EXPECT_TRUE(cms->bTolvane); // a returning player goes on with what there is
        EXPECT_TRUE(log.Contains(c.reason)) << log.Text().substr(0, 2000);
        // Three attempts at the version and nothing else: no list or file is asked for without a
        // version that was accepted.
        EXPECT_EQ(RequestedPaths(), std::vector<std::string>(3, "/RVVersion.rvd"));
        EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("Version"))), "v1");
    }
    // The longest version taken.
    TearDown();
    SetUp();
    auto answers = Content("3", "0");
    // 256 bytes, just within the limit that the 257-byte case exceeds.
    answers["/RVVersion.rvd"] = {{200, std::string(256, '7')}};
    Serve(answers);
    StartDownload();
    RunUntilSettled();
    EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("Version"))), std::string(256, '7'));
}

// A version that changes while the files arrive: what arrived may mix two
// versions, so none of it is put in place and the next start downloads the
// new version whole. An unchanged version is asked once more and commits.
TEST_F(ContentDownloadTest, AVersionChangedDuringTheDownloadIsNotStored)
{
    auto answers = Content("3", "0");
    // The first request, which opens the check, gets "v2"; the second, made after the last file,
    // gets "v3".
    answers["/RVVersion.rvd"] = {{200, "v2"}, {200, "v3"}};
    Serve(answers);
    DataIOManager::SaveCSVToStorageForFullName(S("RVVersion.rvd"), S("v1"));
    DataIOManager::SaveCSVToStorageForFullName(S("RVArtData.rvd"), S(TableText("RVArtData.rvd", "v1")));
    LogCapture log;
    StartDownload();
    RunUntilSettled();
    // The mismatch does not stop the player: the game goes on with the stored "v1" content and no
    // popup is needed.
    ASSERT_TRUE(cms->bTolvane);
    EXPECT_TRUE(log.Contains("LoadCMS : the content changed on the server while it was downloaded (version "
                             "\"v2\", now \"v3\"); it is not stored and the next start downloads it again"))
        << log.Text();
    EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("Version"))), "v1");
    EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("ArtData"))), TableText("RVArtData.rvd", "v1"));
    for (const auto& entry : std::filesystem::directory_iterator(m_Folder + "/user/Documents"))
        EXPECT_NE(entry.path().extension(), ".new") << entry.path();

    // The next start: v3 throughout.
    TearDown();
    SetUp();
    answers = Content("3", "0");
    // One answer that repeats, so the opening and the closing request agree and the content is
    // committed.
    answers["/RVVersion.rvd"] = {{200, "v3"}};
    Serve(answers);
    StartDownload();
    RunUntilSettled();
    EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("Version"))), "v3");
    EXPECT_EQ(RequestedPaths().back(), "/RVVersion.rvd");
}

// "About 190 frames": 90 steps of 0.01 and 100 of 0.001 in exact arithmetic.
// In 32-bit floats the ninetieth large step ends just short of 0.9, so one
// more large step is taken and 91 small ones finish the bar: 182 frames.
TEST_F(ContentDownloadTest, TheBarTakesAbout190FramesWhenEverythingArrivesAtOnce)
{
    // No server takes part: the fields set below put the script in the state it has while the bar
    // is filling.
    StartDownload(false);
    RunFrame(); // the start: without a server the content is ready at once
    // As if all 17 files had arrived in the first frame of the display.
    cms->bTolvane = false;
    cms->bLoadStart = true;
    cms->nFileCount = 17;
    cms->nLoadCount = 17;
    // The text that is stored as the version once the bar is full, checked at the end.
    cms->versionText = S("v9");
    // Stands for the closing version request, which cannot be made without a server.
    cms->m_VersionConfirmed = true;
    int frames = 0;
    float before = 0.0f;
    int bigSteps = 0;
    // The limit of 400 frames is well above the 182 expected, so a bar that never fills ends as a
    // failure.
    while (!cms->bTolvane && frames < 400)
    {
        RunFrame();
        ++frames;
        // 0.005 lies between the two step sizes, so only steps of 0.01 are counted.
        bigSteps += cms->fakePercent - before > 0.005f;
        before = cms->fakePercent;
    }
    EXPECT_EQ(frames, 182);
    EXPECT_EQ(bigSteps, 91);
    // 91 steps of 0.01 and 91 of 0.001 add up to 0.91 + 0.091 = 1.001: the bar ends at or just
    // past full.
    EXPECT_GE(cms->fakePercent, 1.0f);
    EXPECT_LT(cms->fakePercent, 1.0011f); // past 100.00 by less than one step
    EXPECT_EQ(Utf8(DataIOManager::LoadCSVFromStorage(S("Version"))), "v9");
}

TEST_F(ContentDownloadTest, TheShownFractionClimbsTowardTheFilesArrived)
{
    StartDownload(false);
    RunFrame();
    cms->bTolvane = false;
    cms->bLoadStart = true;
    cms->nFileCount = 17;
    // 1 of 17 files is 0.059, so the bar at 0 is near its target and moves by 0.001.
    cms->nLoadCount = 1; // target about 0.059: small steps
    RunFrame();
    EXPECT_FLOAT_EQ(cms->fakePercent, 0.001f);
    // 4 of 17 files is 0.235, which is 0.234 ahead of the bar at 0.001, so the next step is 0.01
    // and gives 0.011.
    cms->nLoadCount = 4; // target about 0.235: big steps first
    RunFrame();
    EXPECT_FLOAT_EQ(cms->fakePercent, 0.011f);
    // With 4 of 17 files arrived and the bar far from full, the content must not be reported
    // ready.
    EXPECT_FALSE(cms->bTolvane);
}
} // namespace
