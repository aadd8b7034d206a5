// The 26 achievements on the script-test fixture: stage clears, stars,
// collection pieces, rescued citizens and picked-up articles, deaths; what
// reaches Game Center, in order; one save per award and none otherwise.
#include "Game/Data/AchieveManager.h"
#include "Game/Data/DataIOManager.h"
#include "Game/MapFiles/StageRecords.h"
#include "Game/Online/ZNGameCenter.h"
#include "Game/Stage/StageManager.h"
#include "Tests/Game/Data/GameScriptTest.h"
#include "Tests/Support/LogCapture.h"

namespace AchieveTests
{

namespace
{
using namespace GameTests;
using GameData::AchieveManager;
using GameData::AchieveType;

// Each test gets a stage record, a table of 26 open rows and a manager that has run Start. Tests
// set the input, call GoalAchieve and then read three results: the reports, the row's Clear cell
// and the stored table.
class AchieveTest : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        // The report list is static and would carry over from one test to the next, so it is
        // dropped both here and in TearDown.
        ZN::ZNGameCenter::reports = nullptr;
        // The stage controller's record of the loaded stage.
        stage =
            static_cast<GameStage::StageManager*>(nabrix::ObjectNew(GameStage::StageManager::StaticClass()));
        stage->stageData = nabrix::New<GameMapFiles::StageData>();
        GameStage::StageManager::instance = stage;
        std::string text = "Name\tID\tCount\tGoal\tClear\n";
        // Goal is 1 in each row, yet the tests expect shares of 10, 15 or 100. The percentages
        // checked below therefore do not come from this column.
        for (int i = 0; i < 26; ++i)
            text += "a" + std::to_string(i) + "\tid" + std::to_string(i) + "\t0\t1\tFALSE\n";
        SetTable(GameData::DataContainer::achieveDataInfoTableList, text);
        manager = AddScript<AchieveManager>(*MakeGameObject("Achievements"));
        RunFrame(); // Start takes the lists
    }
    void TearDown() override
    {
        GameStage::StageManager::instance = nullptr;
        ZN::ZNGameCenter::reports = nullptr;
        GameScriptTest::TearDown();
    }

    static void SetTable(nabrix::Ref<ZN::RowList>& list, const std::string& text)
    {
        ZN::RowList* rows = nullptr;
        // A failed ASSERT returns from this helper only, not from the calling test, and it needs
        // the void return type. The list then keeps its old table.
        ASSERT_TRUE(ZN::ZNStringParser::ParseCSVToTableList(S(text), rows));
        list = rows;
    }
    // A stage-clear table whose flags hold `stars` stars in all.
    void Stars(int stars)
    {
        std::string text = "stage_id\tmission1_clear\tmission2_clear\tmission3_clear\n";
        // Each row takes three stars, and the count runs below zero within the last one: 10 stars
        // give three full rows and a fourth with true, false, false. Zero stars still give one
        // row, all false.
        for (int row = 0; stars > 0 || row == 0; ++row)
        {
            text += std::to_string(row + 1);
            for (int m = 0; m < 3; ++m, --stars)
                text += stars > 0 ? "\ttrue" : "\tfalse";
            text += "\n";
        }
        SetTable(GameData::DataContainer::stageClearDataInfoTableList, text);
        // The manager took its own reference to the list in Start, so replacing the container's
        // table alone would leave it reading the old one. Pieces does the same for the collection.
        manager->clearInfoHashTableList = GameData::DataContainer::stageClearDataInfoTableList;
    }
    void Pieces(int owned)
    {
        std::string text = "collection_id\tuserHaveCollection\n";
        // The table has 20 rows whatever the number owned, which makes one piece worth 5 percent.
        for (int i = 0; i < 20; ++i)
            text += std::to_string(i + 1) + (i < owned ? "\ttrue\n" : "\tfalse\n");
        SetTable(GameData::DataContainer::userCollectionDataInfoTableList, text);
        manager->collectionHashTableList = GameData::DataContainer::userCollectionDataInfoTableList;
    }
    // The reports since the last call, "identifier percent" joined by "|".
    std::string Reports()
    {
        std::string out;
        auto* list = ZN::ZNGameCenter::reports.Get();
        // A null list means that nothing was reported and gives an empty string. Reading also
        // drops the list, so a test that wants only later reports can call this and ignore the
        // result.
        for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
            out += (i > 0 ? "|" : "") + Utf8(list->get_Item(i));
        ZN::ZNGameCenter::reports = nullptr;
        return out;
    }
    std::string Clear(int row) { return Utf8(nabrix::As<System::String>(ZN::Cell(Row(row), "Clear"))); }
    ZN::Row* Row(int row) { return GameData::DataContainer::achieveDataInfoTableList->get_Item(row); }
    // Awards saved so far: the stored table's cleared rows.
    int StoredClears()
    {
        System::String* text = GameData::DataIOManager::LoadCSVFromStorage(S("AchieveData"));
        // -1 means that no table was ever stored, which is different from 0, a stored table
        // without a cleared row. Tests use it to show that progress alone saves nothing.
        if (text == nullptr)
            return -1;
        const std::string t = Utf8(text);
        int n = 0;
        for (size_t at = 0; (at = t.find("TRUE", at)) != std::string::npos; ++at)
            ++n;
        return n;
    }

    GameStage::StageManager* stage = nullptr;
    AchieveManager* manager = nullptr;
};

TEST_F(AchieveTest, WinningStage13TwiceAwardsItsRowOnce)
{
    stage->stageData->_stageID = 13;
    manager->GoalAchieve(AchieveType::StageClear);
    EXPECT_EQ(Clear(1), "TRUE");
    EXPECT_EQ(Reports(), "Vesk_13stage 100");
    EXPECT_EQ(StoredClears(), 1);
    // The stored table is deleted after the first award, so a second save would bring the file
    // back and StoredClears would no longer give -1.
    std::filesystem::remove(Stored("RVAchieveData.rvd"));
    manager->GoalAchieve(AchieveType::StageClear);
    EXPECT_EQ(Reports(), "");
    EXPECT_EQ(StoredClears(), -1); // nothing saved the second time

    stage->stageData->_stageID = 14; // no achievement
    manager->GoalAchieve(AchieveType::StageClear);
    EXPECT_EQ(Reports(), "");
}

TEST_F(AchieveTest, StageIdentifiersMapToTheirRows)
{
    const std::pair<int32_t, int> cases[] = {{1, 0},  {13, 1}, {28, 2}, {77, 3},
                                             {20, 4}, {40, 5}, {60, 6}, {80, 7}};
    for (const auto& [id, row] : cases)
    {
        stage->stageData->_stageID = id;
        manager->GoalAchieve(AchieveType::StageClear);
        EXPECT_EQ(Clear(row), "TRUE") << id;
    }
    // The reports must come in the order of the calls. The comparison is exact, so the two spaces
    // in the episode entries matter.
    EXPECT_EQ(Reports(), "Vesk_1stage 100|Vesk_13stage 100|Vesk_28stage 100|Vesk_77stage 100|"
                         "Vesk_Episode1  100|Vesk_Episode2  100|Vesk_Episode3  100|Vesk_Episode4  100");
}

// Nine stars are 90, 9, 4.5 and 3 percent of 10, 100, 200 and 300. At twelve the first goal is
// passed, and that call reports only the award. The next call, with row 8 closed, reports progress
// for the other three.
TEST_F(AchieveTest, StarsReportProgressUntilTheirGoal)
{
    Stars(9);
    manager->GoalAchieve(AchieveType::Star);
    EXPECT_EQ(Reports(), "Vesk_10star 90|Vesk_100star 9|Vesk_200star 4.5|Vesk_Allstar 3");
    EXPECT_EQ(StoredClears(), -1);
    Stars(12);
    manager->GoalAchieve(AchieveType::Star);
    EXPECT_EQ(Reports(), "Vesk_10star 100");
    EXPECT_EQ(Clear(8), "TRUE");
    EXPECT_EQ(StoredClears(), 1);
    manager->GoalAchieve(AchieveType::Star);
    EXPECT_EQ(Reports(), "Vesk_100star 12|Vesk_200star 6|Vesk_Allstar 4");
    EXPECT_EQ(manager->starCount, 12);
}

// While row 12 is open, two pieces neither award it nor let row 13 report. Once a count of one has
// closed it, row 13 follows the share of 20 pieces: 5, 10 and then 100 percent.
TEST_F(AchieveTest, TheFirstCollectionPieceNeedsACountOfExactlyOne)
{
    Pieces(2);
    manager->GoalAchieve(AchieveType::Collection);
    EXPECT_EQ(Reports(), ""); // row 12 open: no award and no progress for row 13
    EXPECT_EQ(Clear(12), "FALSE");
    Pieces(1);
    manager->GoalAchieve(AchieveType::Collection);
    EXPECT_EQ(Reports(), "Vesk_collection 100|Vesk_Allcollection 5");
    Pieces(2);
    manager->GoalAchieve(AchieveType::Collection);
    EXPECT_EQ(Reports(), "Vesk_Allcollection 10");
    Pieces(20);
    manager->GoalAchieve(AchieveType::Collection);
    EXPECT_EQ(Reports(), "Vesk_Allcollection 100");
    EXPECT_EQ(Clear(13), "TRUE");
}

TEST_F(AchieveTest, RescuedCitizensCountInTheirRow)
{
    manager->GoalAchieve(AchieveType::Citizen);
    // The first rescue closes the first row and is 1 of 15 and 1 of 30 for the others.
    EXPECT_EQ(Reports(), "Vesk_Citizen1 100|Vesk_Citizen2 6.666667|Vesk_Citizen3 3.333333");
    // These 13 calls bring the count to 14, and their progress reports are thrown away below so
    // that the 15th can be checked alone. It reports the award only; the 16th goes on with 16 of
    // 30, or 53.33333 percent.
    for (int i = 2; i <= 14; ++i)
        manager->GoalAchieve(AchieveType::Citizen);
    Reports();
    manager->GoalAchieve(AchieveType::Citizen); // the 15th
    EXPECT_EQ(Reports(), "Vesk_Citizen2 100");
    manager->GoalAchieve(AchieveType::Citizen); // the 16th
    EXPECT_EQ(Reports(), "Vesk_Citizen3 53.33333");
    EXPECT_EQ(Utf8(nabrix::As<System::String>(ZN::Cell(Row(14), "Count"))), "16");
    EXPECT_EQ(manager->citizenCount, 16);
    // Sixteen rescues closed two rows, the first and the one for 15, and both must be in the
    // stored table.
    EXPECT_EQ(StoredClears(), 2); // one save per award
}

TEST_F(AchieveTest, ArticlesAndDeaths)
{
    manager->GoalAchieve(AchieveType::Article);
    // One article is the whole first goal, 1 of 35 for the second and 1 of 70 for the third.
    EXPECT_EQ(Reports(), "Vesk_item1 100|Vesk_item2 2.857143|Vesk_item3 1.428571");
    const std::pair<AchieveType, const char*> deaths[] = {
        {AchieveType::DieByElec, "Vesk_Die1 100"},      {AchieveType::DieByArrow, "Vesk_Die2 100"},
        {AchieveType::DieByGuard, "Vesk_Zombie1 100"},  {AchieveType::DieByWatcher, "Vesk_Zombie2 100"},
        {AchieveType::DieByRunner, "Vesk_Zombie3 100"}, {AchieveType::DieByTanker, "Vesk_Zombie4 100"},
    };
    for (const auto& [type, report] : deaths)
    {
        manager->GoalAchieve(type);
        EXPECT_EQ(Reports(), report);
        manager->GoalAchieve(type); // once only
        EXPECT_EQ(Reports(), "");
    }
}

TEST_F(AchieveTest, ABrokenCountOrAShortTableChangesNothing)
{
    // The count cell holds text that is not a number. The call must leave it as it is, report
    // nothing and write a log line, instead of counting on from zero.
    Row(14)->set_Item(S("Count"), S("many"));
    LogCapture log;
    manager->GoalAchieve(AchieveType::Citizen);
    EXPECT_EQ(Reports(), "");
    EXPECT_EQ(Utf8(nabrix::As<System::String>(ZN::Cell(Row(14), "Count"))), "many");
    EXPECT_TRUE(log.Contains("running count")) << log.Text();

    // With the last row gone the table has 25 rows. DieByTanker, which is awarded on the full
    // table, must then do nothing.
    GameData::DataContainer::achieveDataInfoTableList->RemoveAt(25);
    manager->GoalAchieve(AchieveType::DieByTanker);
    EXPECT_EQ(Reports(), "");
}
} // namespace
} // namespace AchieveTests
