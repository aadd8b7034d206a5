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

#include <fstream>
#include <sstream>
#include <string>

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
} // namespace
} // namespace DamagedTablesPlayerTests
