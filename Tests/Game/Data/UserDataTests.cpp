// The player's data: a fresh install's user table, fields taken over from
// stored tables, the identifier given once and kept across restarts, the
// saves of the user and progress tables and their joined result.
#include "Game/Data/DataIOManager.h"
#include "Game/ZN/ZNSecurity.h"
#include "Managed/VelmoEngine/SystemInfo.h"
#include "Runtime/Core/Logging.h"
#include "Tests/Game/GameTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <functional>
#include <sstream>

namespace UserDataTests
{

namespace
{
using namespace GameTests;
using namespace GameData;
using ZN::RowList;
using ZN::ZNCallbackOnFinish;

std::vector<bool> g_Saved;

struct SaveProbe : System::Object
{
    NABRIX_CLASS_BODY(SaveProbe);
    static void OnFinish(bool isSuccess) { g_Saved.push_back(isSuccess); }
};
} // namespace

NABRIX_DEFINE_CLASS(SaveProbe, System::Object, "GameTests", "", "SaveProbe")
{
    b.Method<&SaveProbe::OnFinish>("OnFinish");
}

namespace
{
class UserDataTest : public GameStorageTest
{
protected:
    void SetUp() override
    {
        GameStorageTest::SetUp();
        g_Saved.clear();
    }
    static ZNCallbackOnFinish* Probe()
    {
        return ZN::MakeDelegate<ZNCallbackOnFinish, SaveProbe, &SaveProbe::OnFinish>(nullptr);
    }
    std::string StoredTable(const char* table)
    {
        return Text(ZN::ZNSecurity::DecryptCheckedBytesByZNAES(
            Bytes(ReadFile(Stored(std::string("RV") + table + ".rvd")))));
    }
    // What a new run of the game does: fresh fields, then the base load.
    void Restart()
    {
        ResetGameState();
        DataIOManager::LoadBaseAll();
    }
    static std::string DeviceID() { return Utf8(VelmoEngine::SystemInfo::get_deviceUniqueIdentifier()); }
};

TEST_F(UserDataTest, AFreshInstallStoresTheShippedUserTableWithTheDeviceIdentifier)
{
    ShipContent();
    // A shipped table lacking some columns: they get the start values.
    Ship("UserData", "userID\tcurrentEpisode\tcurrentStage\tisFirst\tenableBGM\n\t2\t3\tTrue\tFALSE");
    EXPECT_TRUE(UserData::get_IsFirstGameLaunched());
    EXPECT_FALSE(UserData::IsUserDataExist());
    LogCapture log;
    DataIOManager::LoadBaseAll();
    EXPECT_TRUE(log.Contains("User First Launched The GAME"));
    EXPECT_TRUE(log.Contains("User Data Save Success"));
    EXPECT_FALSE(UserData::get_IsFirstGameLaunched());
    EXPECT_TRUE(UserData::IsUserDataExist());
    EXPECT_EQ(
        StoredTable("UserData"),
        "userID\tcurrentEpisode\tcurrentStage\tlastEpisode\tlastStage\tlastStageWithoutHidden\tisFirst\t"
        "enableBGM\tenableSFX\tenableRecode\tenableReviewPopup\tplayedCutSceneNum\tmoveSpeed\tcostumeNum\n" +
            DeviceID() + "\t2\t3\t1\t0\t0\tFalse\tFalse\tTrue\tFalse\tTrue\t0\t10\t0");
    // The progress lists are the container's.
    EXPECT_EQ(UserData::stageClearDataList.Get(), DataContainer::stageClearDataInfoTableList.Get());
    EXPECT_EQ(UserData::userCollectionDataList.Get(), DataContainer::userCollectionDataInfoTableList.Get());
}

TEST_F(UserDataTest, StoredCellsAreTakenOverAndBadOnesKeepTheField)
{
    const struct
    {
        const char* what;
        const char* table;
        std::function<std::string()> field;
        const char* expected;
    } cases[] = {
        {"empty move speed keeps 10", "userID\tmoveSpeed\nu\t",
         [] { return std::to_string(UserData::moveSpeed); }, "10"},
        {"a move speed", "userID\tmoveSpeed\nu\t14", [] { return std::to_string(UserData::moveSpeed); },
         "14"},
        {"no number keeps the field", "userID\tcostumeNum\nu\tnone",
         [] { return std::to_string(UserData::costumeNum); }, "0"},
        {"FALSE in capitals", "userID\tenableBGM\nu\tFALSE",
         [] { return std::string(UserData::enableBGM ? "T" : "F"); }, "F"},
        {"a lone T", "userID\tenableRecode\nu\tT",
         [] { return std::string(UserData::enableRecode ? "T" : "F"); }, "T"},
        {"the last row wins", "userID\tcurrentStage\na\t1\nb\t2",
         [] { return Utf8(UserData::userID) + std::to_string(UserData::currentStage); }, "b2"},
    };
    for (const auto& c : cases)
    {
        ResetGameState();
        RowList* rows = nullptr;
        ASSERT_TRUE(ZN::ZNStringParser::ParseCSVToTableList(S(c.table), rows));
        UserData::isFirstGameLaunched = false; // no identifier this time
        EXPECT_TRUE(UserDataIOManager::LoadBaseUserData(rows));
        EXPECT_EQ(c.field(), c.expected) << c.what;
    }
}

// Every number of the player's table is taken only inside its range: one
// outside it keeps the field, with an error naming the file and the field.
TEST_F(UserDataTest, NumbersOutsideTheirRangeKeepTheFieldWithAnErrorNamingIt)
{
    const struct
    {
        const char* column;
        const char* value;
        std::function<int32_t()> field;
        int32_t kept;
    } cases[] = {
        {"costumeNum", "99", [] { return UserData::costumeNum; }, 0},
        {"costumeNum", "-1", [] { return UserData::costumeNum; }, 0},
        {"currentStage", "-1", [] { return UserData::currentStage; }, 0},
        {"currentStage", "2147483647", [] { return UserData::currentStage; }, 0},
        {"currentEpisode", "0", [] { return UserData::currentEpisode; }, 1},
        {"lastStage", "-2147483648", [] { return UserData::lastStage; }, 0},
        {"moveSpeed", "0", [] { return UserData::moveSpeed; }, 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.column) + " " + c.value);
        ResetGameState();
        RowList* rows = nullptr;
        ASSERT_TRUE(ZN::ZNStringParser::ParseCSVToTableList(
            S(std::string("userID\t") + c.column + "\nu\t" + c.value), rows));
        UserData::isFirstGameLaunched = false;
        LogCapture log;
        EXPECT_TRUE(UserDataIOManager::LoadBaseUserData(rows));
        EXPECT_EQ(c.field(), c.kept);
        EXPECT_TRUE(log.Contains(std::string("RVUserData.rvd: userData/") + c.column + ": " + c.value +
                                 " is outside "))
            << log.Text();
    }
    // Inside the range the value is taken.
    ResetGameState();
    RowList* rows = nullptr;
    ASSERT_TRUE(
        ZN::ZNStringParser::ParseCSVToTableList(S("userID\tcostumeNum\tcurrentStage\nu\t4\t10001"), rows));
    UserData::isFirstGameLaunched = false;
    EXPECT_TRUE(UserDataIOManager::LoadBaseUserData(rows));
    EXPECT_EQ(UserData::costumeNum, 4);
    EXPECT_EQ(UserData::currentStage, 10001);
}

TEST_F(UserDataTest, UserDataSurvivesARestartAndTheIdentifierIsGivenOnce)
{
    ShipContent();
    DataIOManager::LoadBaseAll();
    EXPECT_EQ(Utf8(UserData::userID), DeviceID());
    UserData::currentEpisode = 2;
    UserData::currentStage = 4;
    UserData::enableSFX = false;
    UserData::moveSpeed = 7;
    UserData::SaveUserTable(Probe());
    EXPECT_EQ(g_Saved, std::vector<bool>{true});

    Restart();
    EXPECT_EQ(UserData::currentEpisode, 2);
    EXPECT_EQ(UserData::currentStage, 4);
    EXPECT_FALSE(UserData::enableSFX);
    EXPECT_EQ(UserData::moveSpeed, 7);
    EXPECT_FALSE(UserData::get_IsFirstGameLaunched());

    // The stored flag is read back: a later run keeps the stored identifier
    // and does not write the table again.
    std::string table = StoredTable("UserData");
    table.replace(table.find(DeviceID() + "\t2\t4"), DeviceID().size(), "player-7");
    ASSERT_TRUE(DataIOManager::SaveCSVToStorage(S("UserData"), S(table)));
    const auto written = std::filesystem::last_write_time(Stored("RVUserData.rvd"));
    LogCapture log;
    Restart();
    EXPECT_EQ(Utf8(UserData::userID), "player-7");
    EXPECT_FALSE(log.Contains("User First Launched The GAME"));
    EXPECT_EQ(std::filesystem::last_write_time(Stored("RVUserData.rvd")), written);
}

TEST_F(UserDataTest, AStoredFirstLaunchFlagStillGivesTheIdentifierOnce)
{
    ShipContent();
    ASSERT_TRUE(DataIOManager::SaveCSVToStorage(S("UserData"), S("userID\tisFirst\nold\tTrue")));
    EXPECT_TRUE(UserData::get_IsFirstGameLaunched());
    DataIOManager::LoadBaseAll();
    EXPECT_FALSE(UserData::get_IsFirstGameLaunched());
    EXPECT_EQ(Utf8(UserData::userID), DeviceID());
}

TEST_F(UserDataTest, ProgressChangesAreSavedAndTheJoinedSaveReportsTheFirstFailure)
{
    ShipContent();
    DataIOManager::LoadBaseAll();
    // A cell changed through the container is what the save writes.
    DataContainer::stageClearDataInfoTableList->get_Item(1)->set_Item(S("stage_enable"),
                                                                      nabrix::BoxResult(true));
    UserData::SaveMissionClearTable(Probe());
    EXPECT_EQ(g_Saved, std::vector<bool>{true});
    EXPECT_NE(StoredTable("StageClearData").find("1\t2\tTrue\tfalse\tfalse\tfalse"), std::string::npos);

    // The second save cannot be written: one false, and the third still runs.
    std::filesystem::remove(Stored("RVStageClearData.rvd"));
    std::filesystem::create_directories(Stored("RVStageClearData.rvd/blocked"));
    std::filesystem::remove(Stored("RVUserCollectionData.rvd"));
    g_Saved.clear();
    LogCapture log;
    UserData::SaveUserData(Probe());
    EXPECT_EQ(g_Saved, std::vector<bool>{false});
    EXPECT_TRUE(log.Contains("Mission clear Data Save FAILED"));
    EXPECT_TRUE(log.Contains("User Collection Data Save Success"));
    EXPECT_TRUE(std::filesystem::exists(Stored("RVUserCollectionData.rvd")));

    // Saving everything reloads every table afterwards, whatever the result.
    std::filesystem::remove_all(Stored("RVStageClearData.rvd"));
    g_Saved.clear();
    UserData::userCollectionDataList->Clear();
    UserData::SaveUserDataAll(Probe());
    EXPECT_EQ(g_Saved, std::vector<bool>{true});
    // A table without rows is no good copy: the reload keeps it aside and
    // reads (and stores again) the last good one.
    EXPECT_EQ(Text(ZN::ZNSecurity::DecryptCheckedBytesByZNAES(
                  Bytes(ReadFile(Stored("RVUserCollectionData.rvd.damaged"))))),
              "episodeID\tstageID\tisCollection\tuserHaveCollection\tisNewCollection\tcollectionArtKey");
    EXPECT_EQ(DataContainer::userCollectionDataInfoTableList->get_Count(), 20);
    log.Clear();
    UserData::SaveUserDataAll();
    EXPECT_TRUE(log.Contains("User Data Save Success")) << log.Text();
}

TEST_F(UserDataTest, AnInterruptedUserSaveLeavesThePreviousDataReadable)
{
    ShipContent();
    DataIOManager::LoadBaseAll();
    UserData::currentStage = 3;
    UserData::SaveUserTable(nullptr);
    // A save stopped before its rename leaves only its temporary file.
    WriteFile(Stored("RVUserData.rvd.tmp"), "ZN\x80R half of a block");
    Restart();
    EXPECT_EQ(UserData::currentStage, 3);
}

// A damaged user or clear table never costs the player's progress: the
// damaged file is kept aside, the last good copy (kept at each save) is read
// and stored again, and one error names the file and the reason.
TEST_F(UserDataTest, ADamagedUserOrClearTableIsKeptAsideAndTheLastGoodCopyKeepsTheProgress)
{
    ShipContent();
    DataIOManager::LoadBaseAll();
    const auto progress = []
    {
        return std::to_string(UserData::currentStage) + "/" +
               ZN::CellText(DataContainer::stageClearDataInfoTableList->get_Item(1), "stage_enable");
    };
    const auto plain = [this](const char* table) { return StoredTable(table); };
    const auto utf16 = [](const std::string& text)
    {
        std::string out = "\xFF\xFE";
        for (char c : text)
            out += std::string(1, c) + '\0';
        return out;
    };
    const struct
    {
        const char* what;
        std::function<std::string(const std::string& stored, const std::string& content)> damage;
        bool keptAside;
    } kinds[] = {
        {"one flipped bit",
         [](const std::string& s, const std::string&)
         {
             std::string d = s;
             d[s.size() / 2] ^= 0x10;
             return d;
         },
         true},
        {"cut short", [](const std::string& s, const std::string&) { return s.substr(0, s.size() - 20); },
         true},
        {"zero bytes", [](const std::string&, const std::string&) { return std::string(); }, true},
        {"a bad pad",
         [](const std::string&, const std::string& c)
         {
             std::string d = Text(ZN::ZNSecurity::EncryptBytesByZNAES(Bytes(c)));
             d.back() ^= 0x01;
             return d;
         },
         true},
        {"its marker removed",
         [](const std::string& s, const std::string&) { return s.substr(0, 4) + s.substr(8); }, true},
        {"UTF-16", [=](const std::string&, const std::string& c) { return utf16(c); }, true},
        {"binary",
         [](const std::string&, const std::string&) { return std::string("\x01\x02garbage\x00", 10); }, true},
        // A byte-order mark before good text is no damage.
        {"a UTF-8 byte-order mark",
         [](const std::string&, const std::string& c) { return "\xEF\xBB\xBF" + c; }, false},
    };
    for (const char* table : {"UserData", "StageClearData"})
        for (const auto& kind : kinds)
        {
            SCOPED_TRACE(std::string(table) + ", " + kind.what);
            // The progress: stage 4, the second stage opened.
            Restart();
            UserData::currentStage = 4;
            DataContainer::stageClearDataInfoTableList->get_Item(1)->set_Item(S("stage_enable"), S("True"));
            UserData::SaveUserData(nullptr);
            const std::string file = std::string("RV") + table + ".rvd";
            std::filesystem::remove(Stored(file + ".damaged"));
            const std::string damaged = kind.damage(ReadFile(Stored(file)), plain(table));
            WriteFile(Stored(file), damaged);

            LogCapture log;
            Restart();
            EXPECT_EQ(progress(), "4/True");
            int errors = 0;
            for (const auto& entry : log.Entries())
                errors += entry.level == kConsoleLevelError ? 1 : 0;
            if (!kind.keptAside)
            {
                EXPECT_EQ(errors, 0) << log.Text();
                EXPECT_FALSE(std::filesystem::exists(Stored(file + ".damaged")));
                continue;
            }
            EXPECT_EQ(errors, 1) << log.Text();
            EXPECT_TRUE(log.Contains(file + " is damaged: ")) << log.Text();
            EXPECT_TRUE(log.Contains("the last good copy " + file + ".bak is read instead")) << log.Text();
            EXPECT_EQ(ReadFile(Stored(file + ".damaged")), damaged);
            // The table is whole again.
            EXPECT_NE(plain(table), "<null>");
        }
}

// Without a good copy the shipped table is read, but the damaged bytes stay
// on disk beside it.
TEST_F(UserDataTest, ADamagedUserTableWithoutAGoodCopyIsStillKeptAside)
{
    ShipContent();
    DataIOManager::LoadBaseAll();
    UserData::currentStage = 4;
    UserData::SaveUserTable(nullptr);
    const std::string good = ReadFile(Stored("RVUserData.rvd"));
    WriteFile(Stored("RVUserData.rvd"), good.substr(0, 40));
    WriteFile(Stored("RVUserData.rvd.bak"), good.substr(0, 41));
    LogCapture log;
    Restart();
    EXPECT_EQ(UserData::currentStage, 1);
    EXPECT_EQ(ReadFile(Stored("RVUserData.rvd.damaged")), good.substr(0, 40));
    EXPECT_TRUE(log.Contains("RVUserData.rvd is damaged: its check fails (changed or cut); it is kept as "
                             "RVUserData.rvd.damaged; its last good copy RVUserData.rvd.bak is damaged too: "
                             "its check fails (changed or cut) (kept as RVUserData.rvd.bak.damaged)"))
        << log.Text();
}
} // namespace

namespace
{
// The table text with one column taken out of every line.
std::string WithoutColumn(const std::string& text, const std::string& column)
{
    std::vector<std::vector<std::string>> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        std::vector<std::string> cells;
        std::stringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, '\t');)
            cells.push_back(cell);
        lines.push_back(cells);
    }
    const auto at = std::find(lines.front().begin(), lines.front().end(), column) - lines.front().begin();
    std::string out;
    for (auto& cells : lines)
    {
        if (at < (std::ptrdiff_t)cells.size())
            cells.erase(cells.begin() + at);
        if (!out.empty())
            out += "\n";
        for (size_t i = 0; i < cells.size(); ++i)
            out += (i > 0 ? "\t" : "") + cells[i];
    }
    return out;
}

std::string Checked(const std::string& text)
{
    return Text(ZN::ZNSecurity::EncryptCheckedBytesByZNAES(Bytes(text)));
}

int Errors(const LogCapture& log)
{
    int errors = 0;
    for (const auto& entry : log.Entries())
        errors += entry.level == kConsoleLevelError ? 1 : 0;
    return errors;
}

// The player's progress as the game reads it: the identifier, the stage and
// whether the second stage is open.
std::string Progress()
{
    ZN::RowList* clears = DataContainer::stageClearDataInfoTableList;
    return Utf8(UserData::userID) + "/" + std::to_string(UserData::currentStage) + "/" +
           (clears != nullptr && clears->get_Count() > 1 ? ZN::CellText(clears->get_Item(1), "stage_enable")
                                                         : std::string("<none>"));
}
} // namespace

// A stored table that reads but holds nothing the game can use (header only,
// a byte-order mark, blank lines, a foreign first column, a missing column),
// an empty file and a missing one: each is the same loss as a damaged file.
// Beside a last good copy, whether the save wrote it or the launch that read
// the table made it, the progress comes back, the bad bytes are kept aside
// and one error names the file.
TEST_F(UserDataTest, AnEmptiedOrMissingTableBesideItsLastGoodCopyKeepsTheProgress)
{
    ShipContent();
    const struct
    {
        const char* table;
        const char* column; // a column the game reads
    } tables[] = {{"UserData", "isFirst"}, {"StageClearData", "stage_enable"}};
    const struct
    {
        const char* what;
        std::function<std::string(const std::string& content, const char* column)> damage;
    } kinds[] = {
        {"header only", [](const std::string& c, const char*) { return Checked(c.substr(0, c.find('\n'))); }},
        {"a byte-order mark only", [](const std::string&, const char*) { return Checked("\xEF\xBB\xBF"); }},
        {"blank lines", [](const std::string&, const char*) { return Checked("\n\n\n"); }},
        {"a wrong first column",
         [](const std::string& c, const char*) { return Checked("id" + c.substr(c.find('\t'))); }},
        {"a missing column",
         [](const std::string& c, const char* column) { return Checked(WithoutColumn(c, column)); }},
        {"an empty file", [](const std::string&, const char*) { return std::string(); }},
        {"a missing file", nullptr},
    };
    for (const auto& table : tables)
        for (const auto& kind : kinds)
            for (const bool copyFromTheSave : {true, false})
            {
                SCOPED_TRACE(std::string(table.table) + ", " + kind.what +
                             (copyFromTheSave ? ", copy from the save" : ", copy from the launch"));
                std::filesystem::remove_all(Documents());
                Restart();
                UserData::userID = S("player-7");
                UserData::currentStage = 4;
                DataContainer::stageClearDataInfoTableList->get_Item(1)->set_Item(S("stage_enable"),
                                                                                  S("True"));
                UserData::SaveUserData(nullptr);
                const std::string file = std::string("RV") + table.table + ".rvd";
                const std::string good = ReadFile(Stored(file));
                if (!copyFromTheSave)
                {
                    // Written by a version that kept no copy: the next launch
                    // that reads the table makes one.
                    std::filesystem::remove(Stored(file + ".bak"));
                    Restart();
                    ASSERT_EQ(Progress(), "player-7/4/True");
                    EXPECT_EQ(ReadFile(Stored(file + ".bak")), good);
                }
                std::string bad;
                if (kind.damage == nullptr)
                    std::filesystem::remove(Stored(file));
                else
                {
                    bad = kind.damage(StoredTable(table.table), table.column);
                    WriteFile(Stored(file), bad);
                }

                LogCapture log;
                Restart();
                EXPECT_EQ(Progress(), "player-7/4/True");
                EXPECT_EQ(Errors(log), 1) << log.Text();
                EXPECT_TRUE(log.Contains("the last good copy " + file + ".bak is read instead"))
                    << log.Text();
                EXPECT_FALSE(log.Contains("User First Launched The GAME")) << log.Text();
                if (kind.damage != nullptr)
                {
                    EXPECT_TRUE(log.Contains(file + " is damaged: ")) << log.Text();
                    EXPECT_EQ(ReadFile(Stored(file + ".damaged")), bad);
                }
                // Both copies hold the progress again.
                EXPECT_EQ(ReadFile(Stored(file)), good);
                EXPECT_EQ(ReadFile(Stored(file + ".bak")), good);
                Restart();
                EXPECT_EQ(Progress(), "player-7/4/True");
            }
}

// Without any good copy the same tables give way to the shipped one, and
// the bad bytes stay on disk with one error naming the file.
TEST_F(UserDataTest, AnEmptiedTableWithoutAGoodCopyIsKeptAsideBeforeTheShippedOneIsRead)
{
    ShipContent();
    for (const char* table : {"UserData", "StageClearData"})
        for (const std::string& bad :
             {// a header only (for the clear table a foreign first column too), a
              // byte-order mark, a blank line, an empty file
              Checked("userID"), Checked("\xEF\xBB\xBF"), Checked("\n"), std::string(),
              // a foreign first column with rows, the first column alone
              Checked("id\tx\n1\t2"),
              Checked(std::string(table == std::string("UserData") ? "userID" : "episode_id") + "\n7")})
        {
            SCOPED_TRACE(std::string(table) + ", " + std::to_string(bad.size()) + " bytes");
            std::filesystem::remove_all(Documents());
            Restart();
            const std::string file = std::string("RV") + table + ".rvd";
            WriteFile(Stored(file), bad);
            std::filesystem::remove(Stored(file + ".bak"));
            LogCapture log;
            Restart();
            EXPECT_EQ(Errors(log), 1) << log.Text();
            EXPECT_TRUE(log.Contains(file + " is damaged: ")) << log.Text();
            EXPECT_TRUE(log.Contains("there is no good copy of it")) << log.Text();
            EXPECT_EQ(ReadFile(Stored(file + ".damaged")), bad);
            EXPECT_EQ(DataContainer::stageClearDataInfoTableList->get_Count(), 44);
        }
}
} // namespace UserDataTests
