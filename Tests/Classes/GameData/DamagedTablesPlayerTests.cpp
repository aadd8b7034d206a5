// The player's progress through its own start-up when its stored tables are
// damaged, emptied or gone beside their last good copies: a first launch
// plays to the map and stores progress (stage 3, stages 1 to 4 open, an
// identifier of its own); before the second launch the user table is cut
// to its header, a table of no row, and the clear table is removed or
// damaged. The second launch reaches the map with the same progress, the
// bad bytes kept aside.
#include "Game/ZN/ZNSecurity.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Nabrix/Corlib/Text.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace DamagedTablesPlayerTests
{

namespace DamagedTablesPlayer
{
constexpr int kTitleTap = 230, kSeenFrame = 290;

struct Seen
{
    int run = 0; // 0 the first launch, which stores the progress
    bool done = false;
    std::string progress;
};
Seen g_Seen;

std::string Progress()
{
    ZN::Row* stage4 = ScreensPlayerTest::ClearRow(GameData::DataContainer::stageClearDataInfoTableList, 4);
    return ZN::Utf8(GameData::UserData::userID) + "/" + std::to_string(GameData::UserData::currentStage) +
           "/" + (stage4 != nullptr ? ZN::CellText(stage4, "stage_enable") : std::string("<no row>"));
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        if (VelmoEngine::Time::get_frameCount() != kSeenFrame ||
            ZN::Utf8(VelmoEngine::Application::get_loadedLevelName()) != "StageSelect")
            return;
        if (g_Seen.run == 0)
        {
            ZN::RowList* rows = GameData::DataContainer::stageClearDataInfoTableList;
            for (int stage = 1; stage <= 4; ++stage)
                nabrix::Checked(ScreensPlayerTest::ClearRow(rows, stage))
                    ->set_Item(ZN::Str("stage_enable"), ZN::Str("true"));
            ScreensPlayerTest::StoreClearTable(rows);
            GameData::UserData::userID = ZN::Str("player-7");
            GameData::UserData::currentStage = 3;
            GameData::UserData::SaveUserTable(nullptr);
        }
        g_Seen.progress = Progress();
        g_Seen.done = true;
    }
};
} // namespace DamagedTablesPlayer

NABRIX_DEFINE_CLASS(DamagedTablesPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "DamagedTablesPlayerTests", "Observer")
{
    b.Method<&DamagedTablesPlayer::Observer::Start>("Start");
    b.Method<&DamagedTablesPlayer::Observer::Update>("Update");
}

namespace
{
using namespace DamagedTablesPlayer;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("DamagedTablesPlayerTests");
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A table as text: a header of `columns` names beginning with `key`, then
// `rows` rows of cells of `width` characters.
std::string TableText(const std::string& key, int columns, int rows, size_t width)
{
    std::string text = key;
    for (int c = 1; c < columns; ++c)
        text += "\tc" + std::to_string(c);
    for (int r = 0; r < rows; ++r)
    {
        text += "\n";
        for (int c = 0; c < columns; ++c)
            text += (c > 0 ? "\t" : "") + std::string(width, '1');
    }
    return text + "\n";
}

class DamagedTablesPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    DamagedTablesPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    std::string Stored(const std::string& name) const { return m_BundleFolder + "/user/Documents/" + name; }
    void Launch(int run)
    {
        g_Seen = Seen{};
        g_Seen.run = run;
        UseReplay(ScreensPlayerTest::Tap(kTitleTap, 333, 302));
        Host().SetFrameLimit(kSeenFrame + 5);
    }
};

TEST_F(DamagedTablesPlayerTest, AnEmptiedUserTableAndAGoneOrDamagedClearTableKeepTheProgressFromTheirCopies)
{
    for (const bool clearTableGone : {true, false})
    {
        SCOPED_TRACE(clearTableGone ? "the clear table removed" : "the clear table damaged");
        std::filesystem::remove_all(m_BundleFolder + "/user/Documents");
        Launch(0);
        {
            LogCapture log;
            ASSERT_EQ(RunPlayer(), 0) << log.Text();
        }
        ASSERT_TRUE(g_Seen.done);
        ASSERT_EQ(g_Seen.progress, "player-7/3/true");

        // A user table of its header line only, as a checked file.
        const std::string header = "userID\tcurrentEpisode\tcurrentStage\tisFirst";
        const nabrix::ArrayOf<uint8_t>* empty = ZN::ZNSecurity::EncryptCheckedBytesByZNAES(
            System::Text::Encoding::get_UTF8()->GetBytes(ZN::Str(header)));
        const std::string emptied(reinterpret_cast<const char*>(empty->Items()), (size_t)empty->Length());
        std::ofstream(Stored("RVUserData.rvd"), std::ios::binary | std::ios::trunc) << emptied;
        if (clearTableGone)
            std::filesystem::remove(Stored("RVStageClearData.rvd"));
        else
        {
            std::string bytes = ReadAll(Stored("RVStageClearData.rvd"));
            bytes[bytes.size() / 2] ^= 0x01;
            std::ofstream(Stored("RVStageClearData.rvd"), std::ios::binary | std::ios::trunc) << bytes;
        }

        RelaunchOnUserData();
        Launch(1);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        ASSERT_TRUE(g_Seen.done) << log.Text();
        EXPECT_EQ(g_Seen.progress, "player-7/3/true");
        EXPECT_FALSE(log.Contains("User First Launched The GAME"));
        EXPECT_TRUE(log.Contains("RVUserData.rvd is damaged: it holds no row under a header beginning with "
                                 "\"userID\"; it is kept as RVUserData.rvd.damaged; the last good copy "
                                 "RVUserData.rvd.bak is read instead"))
            << log.Text();
        EXPECT_EQ(ReadAll(Stored("RVUserData.rvd.damaged")), emptied);
        EXPECT_TRUE(log.Contains(clearTableGone ? "RVStageClearData.rvd is missing; the last good copy"
                                                : "RVStageClearData.rvd is damaged: "))
            << log.Text();
        EXPECT_EQ(ScreensPlayerTest::StoredEnable(4), "true");
        RelaunchOnUserData();
    }
}

// A data folder that lost shipped files (the whole table folder, a table,
// a stage file): the next launch names what is missing in one error and
// plays on the player's stored tables with their progress.
TEST_F(DamagedTablesPlayerTest, ShippedFilesLostFromTheDataFolderAreNamedAndTheProgressPlaysOn)
{
    const struct
    {
        const char* removed; // under Data/DataStorage, "" for the folder
        const char* error;
    } cases[] = {
        {"", "the folder of the shipped tables and stage files %s is missing"},
        {"ArtData.txt", "the shipped file %s/ArtData.txt is missing"},
        {"StageData_1.txt", "the shipped file %s/StageData_1.txt is missing"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(*c.removed != 0 ? c.removed : "the folder");
        std::filesystem::remove_all(m_BundleFolder + "/user/Documents");
        Launch(0);
        {
            LogCapture log;
            ASSERT_EQ(RunPlayer(), 0) << log.Text();
            EXPECT_FALSE(log.Contains("DataIOManager : the ")) << log.Text();
        }
        ASSERT_EQ(g_Seen.progress, "player-7/3/true");

        RelaunchOnUserData();
        const std::string shipped = m_BundleFolder + "/Data/DataStorage";
        std::filesystem::remove_all(*c.removed != 0 ? shipped + "/" + c.removed : shipped);
        Launch(1);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        ASSERT_TRUE(g_Seen.done) << log.Text();
        EXPECT_EQ(g_Seen.progress, "player-7/3/true");
        char expected[512];
        snprintf(expected, sizeof expected, c.error, shipped.c_str());
        int errors = 0;
        for (const auto& entry : log.Entries())
            errors += entry.text.find(expected) != std::string::npos ? 1 : 0;
        EXPECT_EQ(errors, 1) << expected << "\n" << log.Text();
        EXPECT_FALSE(log.Contains("User First Launched The GAME"));
        RelaunchOnUserData();
    }
}

// A first launch on a data folder that lost shipped files, with no stored
// copy to fall back on: a table emptied, an episode's eleven stage files
// gone (ten named, the rest counted), the whole table folder gone. Each
// loss is named once; the game plays on to the map without what it lost,
// but for the folder, without whose texts the logo stays up.
TEST_F(DamagedTablesPlayerTest, AFirstLaunchOnShippedFilesLostNamesEachLossAndPlaysOnWithoutIt)
{
    const struct
    {
        const char* name;
        std::vector<std::string> removed; // under Data/DataStorage, "" for the folder
        std::string emptied;
        std::vector<std::string> errors; // each with %s for the table folder
        std::vector<std::string> warnings;
        bool reachesMap;
    } cases[] = {
        {"a table emptied",
         {},
         "BubbleData.txt",
         {"the shipped file %s/BubbleData.txt is empty"},
         {"DataIOManager.LoadForBase : Can't Read Init Data( BubbleData )"},
         true},
        {"an episode's stage files lost",
         {"StageData_101.txt", "StageData_102.txt", "StageData_103.txt", "StageData_104.txt",
          "StageData_105.txt", "StageData_106.txt", "StageData_107.txt", "StageData_108.txt",
          "StageData_109.txt", "StageData_110.txt", "StageSpotData_2.txt"},
         "",
         {"the shipped file %s/StageData_101.txt is missing",
          "the shipped file %s/StageData_109.txt is missing",
          "1 more shipped files in %s are missing or empty"},
         {"DataIOManager.LoadXMLFromStorage : Can't Read Init Data( StageSpotData_2 )"},
         true},
        {"the table folder lost",
         {""},
         "",
         {"the folder of the shipped tables and stage files %s is missing"},
         {"DataIOManager.LoadForBase : Can't Read Init Data( ArtData )",
          "DataIOManager.LoadForBase : Can't Read Init Data( LocalText_Eng )"},
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_BundleFolder + "/user/Documents");
        const std::string shipped = m_BundleFolder + "/Data/DataStorage";
        for (const std::string& name : c.removed)
            ASSERT_TRUE(std::filesystem::remove_all(name.empty() ? shipped : shipped + "/" + name) > 0)
                << name;
        if (!c.emptied.empty())
            std::ofstream(shipped + "/" + c.emptied, std::ios::binary | std::ios::trunc);
        Launch(1);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_EQ(g_Seen.done, c.reachesMap) << log.Text();
        int named = 0;
        for (const auto& entry : log.Entries())
            named += entry.text.find("DataIOManager : ") != std::string::npos ? 1 : 0;
        EXPECT_EQ(named, c.removed.size() > 10 ? 11 : 1) << log.Text();
        for (const std::string& error : c.errors)
        {
            char expected[512];
            snprintf(expected, sizeof expected, error.c_str(), shipped.c_str());
            EXPECT_TRUE(log.Contains(expected)) << expected << "\n" << log.Text();
        }
        for (const std::string& warning : c.warnings)
            EXPECT_TRUE(log.Contains(warning)) << warning << "\n" << log.Text();
        RelaunchOnUserData();
    }
}

// A user folder whose documents folder is a file (a copy or a tool gone
// wrong): nothing can be stored, each save says so, and the game plays on
// its shipped tables to the map.
TEST_F(DamagedTablesPlayerTest, ADocumentsFolderThatIsAFileRefusesEachSaveAndTheGamePlaysOn)
{
    std::filesystem::remove_all(m_BundleFolder + "/user/Documents");
    std::filesystem::create_directories(m_BundleFolder + "/user");
    std::ofstream(m_BundleFolder + "/user/Documents") << "not a folder\n";
    Launch(1);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_TRUE(g_Seen.done) << log.Text();
    EXPECT_TRUE(log.Contains("ZNStorage : there is no documents folder to store files in.")) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_EQ(ReadAll(m_BundleFolder + "/user/Documents"), "not a folder\n");
}

// The other ways a device leaves a stored table: empty, cut short, stored
// by an older version (text without the check, with or without a
// byte-order mark), gone beside its copy, encrypted the old way but cut,
// checked but with its marker cut out, text that is no table; and both the
// table and its copy damaged, or the table damaged with no copy at all. Each is named in one error and the
// progress plays on from the last good copy; with no good copy left the
// bytes are kept aside and the game starts afresh.
TEST_F(DamagedTablesPlayerTest, EachKindOfDamageIsNamedAndTheLastGoodCopyKeepsTheProgress)
{
    const auto write = [](const std::string& path, const std::string& bytes)
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; };
    // The user table's text as a version before the check stored it.
    const auto olderUserTable = [&]()
    {
        const std::string bytes = ReadAll(Stored("RVUserData.rvd"));
        auto* stored = nabrix::ArrayOf<uint8_t>::New((int32_t)bytes.size());
        memcpy(stored->Items(), bytes.data(), bytes.size());
        const nabrix::ArrayOf<uint8_t>* text = ZN::ZNSecurity::DecryptCheckedBytesByZNAES(stored);
        return text != nullptr
                   ? std::string(reinterpret_cast<const char*>(text->Items()), (size_t)text->Length())
                   : std::string();
    };
    const char* const kKept = "player-7/3/true";
    const struct
    {
        const char* name;
        std::function<void()> damage;
        const char* error;       // "" when the launch names nothing
        const char* kept;        // the bytes kept aside, "" for none
        const char* progress;    // what the map then shows, "" for a first launch
        const char* parser = ""; // what the table reader says of it, "" for nothing
    } cases[] = {
        {"the user table emptied", [&]() { write(Stored("RVUserData.rvd"), ""); },
         "RVUserData.rvd is damaged: it is empty; it is kept as RVUserData.rvd.damaged; the last good copy "
         "RVUserData.rvd.bak is read instead",
         "RVUserData.rvd.damaged", kKept},
        {"the clear table cut short",
         [&]()
         {
             const std::string bytes = ReadAll(Stored("RVStageClearData.rvd"));
             write(Stored("RVStageClearData.rvd"), bytes.substr(0, bytes.size() / 2));
         },
         "RVStageClearData.rvd is damaged: its check fails (changed or cut)", "RVStageClearData.rvd.damaged",
         kKept},
        {"the user table stored as text by an older version",
         [&]() { write(Stored("RVUserData.rvd"), olderUserTable()); }, "", "", kKept},
        {"the user table as text with a byte-order mark",
         [&]() { write(Stored("RVUserData.rvd"), "\xEF\xBB\xBF" + olderUserTable()); }, "", "", kKept},
        {"no last good copies, as a version before them left the saves",
         [&]()
         {
             for (const auto& entry : std::filesystem::directory_iterator(m_BundleFolder + "/user/Documents"))
                 if (entry.path().extension() == ".bak")
                     std::filesystem::remove(entry.path());
         },
         "", "", kKept},
        {"a folder in the place of the collection table",
         [&]()
         {
             std::filesystem::remove(Stored("RVUserCollectionData.rvd"));
             std::filesystem::create_directories(Stored("RVUserCollectionData.rvd/inside"));
         },
         "RVUserCollectionData.rvd is damaged: it is a folder, not a file; it is kept as "
         "RVUserCollectionData.rvd.damaged; the last good copy RVUserCollectionData.rvd.bak is read instead",
         "", kKept},
        {"the collection table gone beside its copy",
         [&]() { std::filesystem::remove(Stored("RVUserCollectionData.rvd")); },
         "RVUserCollectionData.rvd is missing; the last good copy RVUserCollectionData.rvd.bak is read "
         "instead",
         "", kKept},
        {"the user table encrypted the old way and cut",
         [&]()
         { write(Stored("RVUserData.rvd"), std::string("\x5A\x4E\x80\x52", 4) + std::string(21, '\x33')); },
         "RVUserData.rvd is damaged: it is encrypted but cut or its padding is bad", "RVUserData.rvd.damaged",
         kKept},
        {"the user table without the marker of its check",
         [&]()
         {
             const std::string bytes = ReadAll(Stored("RVUserData.rvd"));
             write(Stored("RVUserData.rvd"), bytes.substr(0, 4) + bytes.substr(8));
         },
         "RVUserData.rvd is damaged: it is a checked file whose marker is missing; it is kept as "
         "RVUserData.rvd.damaged; the last good copy RVUserData.rvd.bak is read instead",
         "RVUserData.rvd.damaged", kKept},
        {"the clear table text that is no table",
         [&]() { write(Stored("RVStageClearData.rvd"), "not a table\n"); },
         "RVStageClearData.rvd is damaged: it holds no row under a header beginning with \"episode_id\"",
         "RVStageClearData.rvd.damaged", kKept},
        {"the user table changed and its copy emptied",
         [&]()
         {
             std::string bytes = ReadAll(Stored("RVUserData.rvd"));
             bytes[bytes.size() / 2] ^= 0x01;
             write(Stored("RVUserData.rvd"), bytes);
             write(Stored("RVUserData.rvd.bak"), "");
         },
         "RVUserData.rvd is damaged: its check fails (changed or cut); it is kept as RVUserData.rvd.damaged; "
         "its "
         "last good copy RVUserData.rvd.bak is damaged too: it is empty (kept as RVUserData.rvd.bak.damaged)",
         "RVUserData.rvd.damaged", ""},
        {"the clear table of other bytes with no copy",
         [&]()
         {
             write(Stored("RVStageClearData.rvd"),
                   std::string("\xFF\xFE\x00\x01", 4) + std::string(60, '\x80'));
             std::filesystem::remove(Stored("RVStageClearData.rvd.bak"));
         },
         "RVStageClearData.rvd is damaged: it is not UTF-8 text (byte 0); it is kept as "
         "RVStageClearData.rvd.damaged; there is no good copy of it (RVStageClearData.rvd.bak is missing)",
         "RVStageClearData.rvd.damaged", "player-7/3/false"},
        // Tables as text past what the reader takes: more columns, more
        // cells, more characters.
        {"the user table of more columns than are read",
         [&]() { write(Stored("RVUserData.rvd"), TableText("userID", 5001, 1, 1)); },
         "RVUserData.rvd is damaged: it does not read as a table; it is kept as RVUserData.rvd.damaged; the "
         "last good copy RVUserData.rvd.bak is read instead",
         "RVUserData.rvd.damaged", kKept,
         "ZNStringParser.ParseCSVToTableList : RVUserData.rvd : the table has 1 rows and 5001 columns; at "
         "most "
         "1000000 rows and 4096 columns are read."},
        {"the clear table of more cells than are read",
         [&]() { write(Stored("RVStageClearData.rvd"), TableText("episode_id", 100, 3000, 1)); },
         "RVStageClearData.rvd is damaged: it does not read as a table; it is kept as "
         "RVStageClearData.rvd.damaged; the last good copy RVStageClearData.rvd.bak is read instead",
         "RVStageClearData.rvd.damaged", kKept,
         "ZNStringParser.ParseCSVToTableList : RVStageClearData.rvd : the table has 3000 rows and 100 "
         "columns "
         "holding more than 262144 cells; at most 262144 cells are read."},
        {"the collection table of more characters than are read",
         [&]() { write(Stored("RVUserCollectionData.rvd"), TableText("stageID", 1, 1, 9 << 20)); },
         "RVUserCollectionData.rvd is damaged: it does not read as a table; it is kept as "
         "RVUserCollectionData.rvd.damaged; the last good copy RVUserCollectionData.rvd.bak is read instead",
         "RVUserCollectionData.rvd.damaged", kKept,
         "ZNStringParser.ParseCSVToTableList : RVUserCollectionData.rvd : the table text is 9437193 "
         "characters "
         "long; at most 8388608 are read."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_BundleFolder + "/user/Documents");
        Launch(0);
        {
            LogCapture log;
            ASSERT_EQ(RunPlayer(), 0) << log.Text();
        }
        ASSERT_EQ(g_Seen.progress, "player-7/3/true");
        c.damage();
        const std::string damagedBytes =
            *c.kept != 0 ? ReadAll(Stored(std::string(c.kept).substr(0, std::string(c.kept).size() - 8)))
                         : "";

        RelaunchOnUserData();
        Launch(1);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        ASSERT_TRUE(g_Seen.done) << log.Text();
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
        int errors = 0;
        for (const auto& entry : log.Entries())
            errors += entry.text.find("DataIOManager : ") != std::string::npos ? 1 : 0;
        if (*c.error != 0)
        {
            EXPECT_TRUE(log.Contains(c.error)) << log.Text();
            EXPECT_EQ(errors, 1) << log.Text();
        }
        else
            EXPECT_EQ(errors, 0) << log.Text();
        if (*c.kept != 0)
            EXPECT_EQ(ReadAll(Stored(c.kept)), damagedBytes);
        if (*c.parser != 0)
            EXPECT_TRUE(log.Contains(c.parser)) << log.Text();
        if (*c.progress != 0)
        {
            EXPECT_EQ(g_Seen.progress, c.progress);
            EXPECT_FALSE(log.Contains("User First Launched The GAME"));
            // Stored again whole, with its check: the next launch reads it.
            EXPECT_EQ(ReadAll(Stored("RVUserData.rvd")).compare(0, 8, std::string("\x5A\x4E\x80\x52ZNC1", 8)),
                      0);
        }
        else
            EXPECT_TRUE(log.Contains("User First Launched The GAME")) << log.Text();
        // Each table is a file again, and has its last good copy again.
        EXPECT_TRUE(std::filesystem::is_regular_file(Stored("RVUserCollectionData.rvd")));
        EXPECT_EQ(ReadAll(Stored("RVUserCollectionData.rvd.bak")),
                  ReadAll(Stored("RVUserCollectionData.rvd")));
        EXPECT_EQ(ReadAll(Stored("RVUserData.rvd.bak")), ReadAll(Stored("RVUserData.rvd")));
        RelaunchOnUserData();
    }
}
} // namespace
} // namespace DamagedTablesPlayerTests
