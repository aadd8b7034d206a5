// The player's data: a fresh install's user table, fields taken over from
// stored tables, the identifier given once and kept across restarts, the
// saves of the user and progress tables and their joined result.
#include "Game/Data/DataIOManager.h"
#include "Game/ZN/ZNSecurity.h"
#include "Managed/VelmoEngine/SystemInfo.h"
#include "Tests/Game/GameTestSupport.h"
#include "Tests/Support/LogCapture.h"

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
    EXPECT_EQ(StoredTable("UserCollectionData"),
              "episodeID\tstageID\tisCollection\tuserHaveCollection\tisNewCollection\tcollectionArtKey");
    EXPECT_EQ(DataContainer::userCollectionDataInfoTableList->get_Count(), 0);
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
} // namespace
