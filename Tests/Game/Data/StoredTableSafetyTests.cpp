// The player's tables through a full disk and a kill: writes that fail from
// a chosen write on (the storage's hook takes the temporary file away before
// its rename, as a full disk stops a write), and a process ended at each
// write of a save or of a launch that mends a damaged table. After each, the
// next launch has the player's progress and identifier.
#include "Game/Data/DataIOManager.h"
#include "Game/ZN/ZNStorage.h"
#include "Tests/Game/GameTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <sys/wait.h>
#include <unistd.h>

namespace StoredTableSafetyTests
{

namespace
{
using namespace GameTests;
using namespace GameData;

int g_Writes = 0;
int g_FailFrom = 0; // 0: no write fails
int g_EndAt = 0;    // 0: the process goes on

void AtEachWrite(const std::string& temporaryPath)
{
    ++g_Writes;
    if (g_EndAt != 0 && g_Writes == g_EndAt)
        std::_Exit(0);
    if (g_FailFrom != 0 && g_Writes >= g_FailFrom)
        std::filesystem::remove(temporaryPath);
}

class StoredTableSafetyTest : public GameStorageTest
{
protected:
    void SetUp() override
    {
        GameStorageTest::SetUp();
        ShipContent();
        Restart();
        // The player's progress: an identifier of their own, stage 4, the
        // second stage open.
        UserData::userID = S("player-7");
        UserData::currentStage = 4;
        DataContainer::stageClearDataInfoTableList->get_Item(1)->set_Item(S("stage_enable"), S("True"));
        UserData::SaveUserData(nullptr);
        ZN::ZNStorage::SetBeforeReplaceHookForTesting(&AtEachWrite);
        Hook(0, 0);
    }
    void TearDown() override
    {
        ZN::ZNStorage::SetBeforeReplaceHookForTesting(nullptr);
        GameStorageTest::TearDown();
    }
    static void Hook(int failFrom, int endAt)
    {
        g_Writes = 0;
        g_FailFrom = failFrom;
        g_EndAt = endAt;
    }
    void Restart()
    {
        ResetGameState();
        DataIOManager::LoadBaseAll();
    }
    static std::string Progress()
    {
        ZN::RowList* clears = DataContainer::stageClearDataInfoTableList;
        return Utf8(UserData::userID) + "/" + std::to_string(UserData::currentStage) + "/" +
               (clears != nullptr && clears->get_Count() > 2
                    ? ZN::CellText(clears->get_Item(1), "stage_enable") + "," +
                          ZN::CellText(clears->get_Item(2), "stage_enable")
                    : std::string("<none>"));
    }
    // The next progress a save writes: stage 5, the third stage open.
    static void Advance()
    {
        UserData::currentStage = 5;
        DataContainer::stageClearDataInfoTableList->get_Item(2)->set_Item(S("stage_enable"), S("True"));
    }
    // One flipped bit in a stored table.
    void Damage(const std::string& file)
    {
        std::string bytes = ReadFile(Stored(file));
        bytes[bytes.size() / 2] ^= 0x10;
        WriteFile(Stored(file), bytes);
    }
    // Runs `work` in a child process that ends at its `endAt`th write; true
    // when it ended there, false when the work finished first.
    static bool EndedAtWrite(int endAt, const std::function<void()>& work)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            Hook(0, endAt);
            work();
            std::_Exit(2);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "write " << endAt;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

const char* const kOldProgress = "player-7/4/True,false";
const char* const kNewProgress = "player-7/5/True,True";

// A damaged table beside its good copy on a full disk: the copy is read, the
// damaged file kept aside, and whatever write fails first, the next launch
// with space has the progress (never the shipped table).
TEST_F(StoredTableSafetyTest, AFullDiskWhileADamagedTableIsMendedLosesNoProgress)
{
    for (const char* table : {"RVUserData.rvd", "RVStageClearData.rvd"})
        for (int failFrom = 1;; ++failFrom)
        {
            SCOPED_TRACE(std::string(table) + ", writes fail from the " + std::to_string(failFrom) + "th");
            Hook(0, 0);
            Restart();
            ASSERT_EQ(Progress(), kOldProgress);
            Damage(table);
            Hook(failFrom, 0);
            Restart();
            const int writes = g_Writes;
            EXPECT_EQ(Progress(), kOldProgress);
            // Space again: a second launch.
            Hook(0, 0);
            Restart();
            EXPECT_EQ(Progress(), kOldProgress);
            Restart();
            EXPECT_EQ(Progress(), kOldProgress);
            if (writes < failFrom)
                break;
        }
}

// A save on a full disk keeps the previous progress or writes the new one,
// table by table, whichever write fails first; the next launch never falls
// back to the shipped tables.
TEST_F(StoredTableSafetyTest, AFullDiskDuringASaveKeepsTheLastSavedProgress)
{
    for (int failFrom = 1;; ++failFrom)
    {
        SCOPED_TRACE("writes fail from the " + std::to_string(failFrom) + "th");
        Hook(0, 0);
        Restart();
        UserData::currentStage = 4;
        DataContainer::stageClearDataInfoTableList->get_Item(2)->set_Item(S("stage_enable"), S("false"));
        UserData::SaveUserData(nullptr);
        ASSERT_EQ(Progress(), kOldProgress);
        Advance();
        Hook(failFrom, 0);
        UserData::SaveUserData(nullptr);
        const int writes = g_Writes;
        Hook(0, 0);
        Restart();
        const std::string after = Progress();
        // Each table holds the old or the new progress.
        EXPECT_TRUE(after == kOldProgress || after == kNewProgress || after == "player-7/5/True,false" ||
                    after == "player-7/4/True,True")
            << after;
        Restart();
        EXPECT_EQ(Progress(), after);
        if (writes < failFrom)
        {
            EXPECT_EQ(after, kNewProgress);
            break;
        }
    }
}

// A process ended at each write of a save: the next launch reads the old or
// the new progress of each table, never the shipped one.
TEST_F(StoredTableSafetyTest, AKillAtEachWriteOfASaveKeepsTheProgress)
{
    for (int endAt = 1;; ++endAt)
    {
        SCOPED_TRACE("ended at write " + std::to_string(endAt));
        const bool ended = EndedAtWrite(endAt,
                                        []
                                        {
                                            Advance();
                                            UserData::SaveUserData(nullptr);
                                        });
        LogCapture log;
        Restart();
        const std::string after = Progress();
        EXPECT_TRUE(after == kOldProgress || after == kNewProgress || after == "player-7/5/True,false" ||
                    after == "player-7/4/True,True")
            << after;
        EXPECT_FALSE(log.Contains("User First Launched The GAME"));
        if (!ended)
        {
            EXPECT_EQ(after, kNewProgress);
            break;
        }
        // Back to the old progress for the next point.
        UserData::currentStage = 4;
        DataContainer::stageClearDataInfoTableList->get_Item(2)->set_Item(S("stage_enable"), S("false"));
        UserData::SaveUserData(nullptr);
        ASSERT_LT(endAt, 64);
    }
}

// A process ended at each write of a launch that mends a damaged or missing
// table from its last good copy: the next launch mends it again.
TEST_F(StoredTableSafetyTest, AKillAtEachWriteOfAMendingLaunchKeepsTheProgress)
{
    for (const char* table : {"RVUserData.rvd", "RVStageClearData.rvd"})
        for (const bool missing : {false, true})
            for (int endAt = 1;; ++endAt)
            {
                SCOPED_TRACE(std::string(table) + (missing ? ", missing" : ", damaged") +
                             ", ended at write " + std::to_string(endAt));
                if (missing)
                    std::filesystem::remove(Stored(table));
                else
                    Damage(table);
                const bool ended = EndedAtWrite(endAt, [this] { Restart(); });
                Restart();
                EXPECT_EQ(Progress(), kOldProgress);
                if (!ended)
                    break;
                ASSERT_LT(endAt, 64);
            }
}
// A good table beside a damaged or missing copy: the launch that reads it
// writes the copy again, so a damage to the table before the next save is
// still mended.
TEST_F(StoredTableSafetyTest, AGoodTableMendsItsCopyAtOnce)
{
    for (const char* table : {"RVUserData.rvd", "RVStageClearData.rvd"})
        for (const bool copyGone : {false, true})
        {
            SCOPED_TRACE(std::string(table) + (copyGone ? ", the copy gone" : ", the copy damaged"));
            const std::string good = ReadFile(Stored(table));
            if (copyGone)
                std::filesystem::remove(Stored(std::string(table) + ".bak"));
            else
                Damage(std::string(table) + ".bak");
            Restart();
            EXPECT_EQ(Progress(), kOldProgress);
            EXPECT_EQ(ReadFile(Stored(std::string(table) + ".bak")), good);
            Damage(table);
            Restart();
            EXPECT_EQ(Progress(), kOldProgress);
            EXPECT_EQ(ReadFile(Stored(table)), good);
        }
}
} // namespace
} // namespace StoredTableSafetyTests
