// The base tables: every table of the game's own content through the base
// load into DataContainer and the typed records; the loaders' empty-cell
// rule, missing and extra columns and line ends; reloads replacing what the
// previous load kept; key lists and first keys.
#include "Game/Data/DataIOManager.h"
#include "Tests/Game/GameTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace BaseTablesTests
{

namespace
{
using namespace GameTests;
using namespace GameData;
using ZN::RowList;

using BaseTablesTest = GameStorageTest;

// Reads one cell by row index and column name and returns it as a std::string, so the tests
// compare by content with plain literals. The row index counts from 0 and must lie inside the
// list.
std::string Cell(RowList* rows, int32_t row, const char* column)
{
    return Utf8(ZN::TextOf(ZN::Cell(rows->get_Item(row), column)));
}

// Checks the shipped content in three passes after one load: each listed table against its typed
// list and first cell, then chosen typed fields, then the references from other tables into the
// text table. The expected values are those of the shipped tables, so an edit to that content can
// require an edit here.
TEST_F(BaseTablesTest, TheGamesContentFillsEveryTable)
{
    // The shipped copies have to be in place before the load, which reads them when storage holds
    // no table yet.
    ShipContent();
    DataIOManager::LoadBaseAll();
    // Built only after the load, because the entries hold plain pointers and counts taken from
    // DataContainer at this moment. A later load puts new lists there, and these entries would not
    // follow.
    const struct
    {
        const char* table;
        RowList* rows;
        int32_t typed; // -1: no typed list kept
        const char* column;
        const char* firstValue;
    } tables[] = {
        {"art", DataContainer::artDataInfoTableList, DataContainer::artDataInfoList->get_Count(), "art_key",
         "player_idle"},
        {"episodes", DataContainer::episodeDataInfoTableList, -1, "stage_map_artKey", "map_episode_1"},
        {"missions", DataContainer::missionDataInfoTableList, DataContainer::missionDataInfoList->get_Count(),
         "mission1Type", "goal"},
        {"texts", DataContainer::localTextDataInfoTableList, -1, "system", "Play"},
        {"stage clears", DataContainer::stageClearDataInfoTableList,
         DataContainer::stageClearDataInfoList->get_Count(), "stage_enable", "true"},
        {"collections", DataContainer::collectionDataInfoTableList, -1, "artKey1", "photo_piece_1"},
        {"user collections", DataContainer::userCollectionDataInfoTableList,
         DataContainer::userCollectionDataInfoList->get_Count(), "collectionArtKey", "photo_piece_1"},
        {"bubbles", DataContainer::bubbleDataInfoTableList, DataContainer::bubbleDataInfoList->get_Count(),
         "text1", "17"},
        {"tips", DataContainer::ingameTipDataInfoTableList, DataContainer::ingameTipDataInfoList->get_Count(),
         "tipGrid1", "6,3"},
        {"achievements", DataContainer::achieveDataInfoTableList,
         DataContainer::achieveDataInfoList->get_Count(), "Name", "Stage 1"},
        {"cut scenes", DataContainer::cutSceneDataInfoTableList,
         DataContainer::cutSceneDataInfoList->get_Count(), "textID", "3060"},
    };
    for (const auto& t : tables)
    {
        // Fatal on purpose: the first-cell check below reads row 0, which an empty table does not
        // have.
        ASSERT_GT(t.rows->get_Count(), 0) << t.table;
        // Episodes, texts and collections carry -1 and are skipped. A typed list that was left
        // empty gives 0, so it is still compared and fails against the positive row count.
        if (t.typed >= 0)
        {
            EXPECT_EQ(t.typed, t.rows->get_Count()) << t.table;
        }
        // A matching count alone would not show that the right table landed in this list; a known
        // value from its first row does.
        EXPECT_EQ(Cell(t.rows, 0, t.column), t.firstValue) << t.table;
    }
    // Typed records read numbers and flags.
    EXPECT_EQ(DataContainer::stageClearDataInfoList->get_Item(3)->stageID, 4);
    EXPECT_TRUE(DataContainer::stageClearDataInfoList->get_Item(0)->stageEnable);
    EXPECT_FALSE(DataContainer::stageClearDataInfoList->get_Item(1)->stageEnable);
    EXPECT_EQ(DataContainer::cutSceneDataInfoList->get_Item(1)->epsidoeID, 1);
    // The first row's textID is 3060, so 3061 here shows that the second record was read from its
    // own cell and did not repeat the row before.
    EXPECT_EQ(DataContainer::cutSceneDataInfoList->get_Item(1)->textID, 3061);
    EXPECT_EQ(Utf8(DataContainer::artDataInfoList->get_Item(6)->collection), "town_photo");
    EXPECT_EQ(DataContainer::achieveDataInfoList->get_Item(8)->goal, 10);
    // An exact count of the shipped achievements; adding or removing a row in that table changes
    // it.
    EXPECT_EQ(DataContainer::achieveDataInfoList->get_Count(), 26);
    // Every text the tables point to is in the text table: cut scenes and
    // episodes by the text's identifier, the screens' tables by its row
    // position, where the column read holds a text.
    std::set<std::string> ids;
    // Identifiers are collected as text, so the lookups below match by spelling: a cell "03060"
    // would not find the identifier "3060".
    for (int32_t i = 0; i < DataContainer::localTextDataInfoTableList->get_Count(); ++i)
        ids.insert(Cell(DataContainer::localTextDataInfoTableList, i, "ID"));
    const struct
    {
        RowList* rows;
        std::vector<const char*> columns;
    } byId[] = {
        {DataContainer::cutSceneDataInfoTableList, {"textID"}},
        {DataContainer::episodeDataInfoTableList, {"episode_name"}},
    };
    for (const auto& r : byId)
        for (int32_t i = 0; i < r.rows->get_Count(); ++i)
            for (const char* column : r.columns)
            {
                const std::string id = Cell(r.rows, i, column);
                // An empty cell refers to no text and is not a broken reference.
                if (!id.empty())
                {
                    // Not fatal, so one run lists every identifier that has no text, each with its
                    // column.
                    EXPECT_TRUE(ids.count(id)) << column << " " << id;
                }
            }
    // Here a cell holds a row index into the text table, counted from 0, and textColumn is the
    // column that must be filled in that row. For example, the first bubble's text1 is "17", so
    // row 17 of the text table needs a non-empty "bubble" cell.
    const struct
    {
        RowList* rows;
        const char* column;
        const char* textColumn;
    } byPosition[] = {
        {DataContainer::missionDataInfoTableList, "stageTitle", "stageTitle"},
        {DataContainer::missionDataInfoTableList, "mission1DetailName", "missionDetailName"},
        {DataContainer::missionDataInfoTableList, "mission2DetailName", "missionDetailName"},
        {DataContainer::missionDataInfoTableList, "mission3DetailName", "missionDetailName"},
        {DataContainer::missionDataInfoTableList, "mission1Description", "missionDescription"},
        {DataContainer::missionDataInfoTableList, "mission2Description", "missionDescription"},
        {DataContainer::missionDataInfoTableList, "mission3Description", "missionDescription"},
        {DataContainer::missionDataInfoTableList, "beforecpTip1", "tip"},
        {DataContainer::missionDataInfoTableList, "beforecpTip2", "tip"},
        {DataContainer::missionDataInfoTableList, "aftercpTip1", "tip"},
        {DataContainer::missionDataInfoTableList, "aftercpTip2", "tip"},
        {DataContainer::bubbleDataInfoTableList, "text1", "bubble"},
        {DataContainer::bubbleDataInfoTableList, "text2", "bubble"},
        {DataContainer::ingameTipDataInfoTableList, "tipTitle1", "tipTitle"},
        {DataContainer::ingameTipDataInfoTableList, "tipText1", "tip"},
    };
    const int32_t texts = DataContainer::localTextDataInfoTableList->get_Count();
    for (const auto& r : byPosition)
        for (int32_t i = 0; i < r.rows->get_Count(); ++i)
        {
            const std::string cell = Cell(r.rows, i, r.column);
            // Both an empty cell and "-1" stand for no text. They must be skipped before the
            // conversion and the range check: std::stoi throws on an empty string, and -1 would
            // fail the range.
            if (cell.empty() || cell == "-1")
                continue;
            const int32_t row = std::stoi(cell);
            // Fatal, because the next check uses the number as an index into the text table.
            ASSERT_TRUE(row >= 0 && row < texts) << r.column << " " << cell;
            EXPECT_FALSE(Cell(DataContainer::localTextDataInfoTableList, row, r.textColumn).empty())
                << r.column << " " << cell;
        }
}

// Runs four small achievement tables through the same loader, one after another. Each load
// replaces the records of the one before, so every case sees only its own rows.
TEST_F(BaseTablesTest, LoadersCarryEmptyCellsOverAndKeepStartValuesForMissingColumns)
{
    const struct
    {
        const char* what;
        const char* text;
        // A function rather than a value, since the records it describes exist only after the
        // case's table is loaded in the loop below.
        std::function<std::string()> typed;
        const char* expected;
    } cases[] = {
        {"an empty count repeats the row before",
         "Name\tID\tCount\tGoal\tClear\nA\ta\t5\t10\tFalse\nB\tb\t\t20\tTrue",
         []
         {
             // Row B's Count is empty, so it takes 5 from row A, while its Goal of 20 and Clear of
             // True come from its own cells.
             auto* list = DataContainer::achieveDataInfoList.Get();
             return std::to_string(list->get_Item(0)->count) + "," +
                    std::to_string(list->get_Item(1)->count) + "," + std::to_string(list->get_Item(1)->goal) +
                    "," + Utf8(list->get_Item(1)->clear);
         },
         "5,5,20,True"},
        {"a missing column keeps the start value", "Name\tID\tClear\nA\ta\tFalse",
         []
         {
             // With neither a Count nor a Goal column there is no cell to read and no earlier row
             // to repeat, so both numbers stay 0 while the name is still filled.
             auto* item = DataContainer::achieveDataInfoList->get_Item(0);
             return std::to_string(item->count) + "," + std::to_string(item->goal) + "," + Utf8(item->name);
         },
         "0,0,A"},
        {"extra columns and cells are dropped; a non-number keeps the value",
         "Name\tCount\tExtra\nA\t7\tz\tsurplus\nB\tmany",
         []
         {
             // Row A has four cells for three columns, so "surplus" is dropped; row B has two, so
             // its kept row has no Extra entry. "many" is no number, so B's typed count stays at
             // A's 7, yet the kept table still shows the raw text "many".
             auto* list = DataContainer::achieveDataInfoList.Get();
             return std::to_string(list->get_Count()) + "," + std::to_string(list->get_Item(1)->count) + "," +
                    Describe(DataContainer::achieveDataInfoTableList);
         },
         "2,7,Name=A,Count=7,Extra=z | Name=B,Count=many"},
        {"CR LF line ends and a short last row", "Name\tID\tCount\r\nA\ta\t3\r\nB\r\n",
         []
         {
             // The last row has a Name only, so ID and Count repeat "a" and 3 from row A. The name
             // must equal "B" exactly, which would fail if the carriage return stayed attached to
             // the cell.
             auto* list = DataContainer::achieveDataInfoList.Get();
             return Utf8(list->get_Item(1)->name) + "," + Utf8(list->get_Item(1)->id) + "," +
                    std::to_string(list->get_Item(1)->count);
         },
         "B,a,3"},
    };
    for (const auto& c : cases)
    {
        RowList* rows = nullptr;
        ASSERT_TRUE(ZN::ZNStringParser::ParseCSVToTableList(S(c.text), rows, S("Name"))) << c.what;
        ASSERT_TRUE(AchieveDataIOManager::LoadBaseAchieveDataFromTableList(rows));
        // Compares pointers: the container keeps the very list it was given, not a copy, so later
        // changes to these rows show in the container too.
        EXPECT_EQ(DataContainer::achieveDataInfoTableList.Get(), rows) << c.what;
        EXPECT_EQ(c.typed(), c.expected) << c.what;
    }
}

TEST_F(BaseTablesTest, FlagCellsAreTrueWhenTheyBeginWithT)
{
    RowList* rows = nullptr;
    ASSERT_TRUE(ZN::ZNStringParser::ParseCSVToTableList(
        S("episode_id\tstage_id\tstage_enable\n1\t1\ttrue\n1\t2\tTRUE\n1\t3\t1\n1\t4\tyes\n1\t5\tt"), rows));
    // The five flag cells are true, TRUE, 1, yes and t. Only the first letter counts, in either
    // case, so "1" and "yes" read as false.
    StageClearDataIOManager::LoadBaseStageClearDataFromTable(rows);
    // One letter per record, so a lost or extra record changes the string's length and fails the
    // same comparison.
    std::string flags;
    for (int32_t i = 0; i < DataContainer::stageClearDataInfoList->get_Count(); ++i)
        flags += DataContainer::stageClearDataInfoList->get_Item(i)->stageEnable ? "T" : "F";
    EXPECT_EQ(flags, "TTFFT");
}

// The clear table's cells are checked where they are read: each bad one is
// named with its file, row and column, and a bad flag reads as the typed
// records read it, so no screen meets it later.
TEST_F(BaseTablesTest, BadClearCellsAreNamedWhereTheyAreRead)
{
    const struct
    {
        const char* what;
        const char* table;
        // Row numbers in these messages count data rows from 1, without the header, so "row 1" is
        // the row at index 0.
        const char* error;
        const char* flag; // the row's mission1_clear afterwards
    } cases[] = {
        {"a missing column",
         "episode_id\tstage_id\tstage_enable\tmission2_clear\tmission3_clear\n1\t4\ttrue\tfalse\tfalse",
         "RVStageClearData.rvd: row 1: mission1_clear: \"\" is neither true nor false; it reads false",
         "false"},
        {"a non-numeric id",
         "episode_id\tstage_id\tstage_enable\tmission1_clear\tmission2_clear\tmission3_"
         "clear\n1\tx4\ttrue\ttrue\tfalse\tfalse",
         "RVStageClearData.rvd: row 1: stage_id: \"x4\" is not a whole number", "true"},
        {"a flag in capitals",
         "episode_id\tstage_id\tstage_enable\tmission1_clear\tmission2_clear\tmission3_"
         "clear\n1\t4\ttrue\tTrue\tno\tfalse",
         "RVStageClearData.rvd: row 1: mission2_clear: \"no\" is neither true nor false", "True"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RowList* rows = nullptr;
        ASSERT_TRUE(ZN::ZNStringParser::ParseCSVToTableList(S(c.table), rows));
        // Capturing starts after the parse and before the load, so the text searched below comes
        // from the load alone.
        LogCapture log;
        // A bad cell is reported but does not make the load fail.
        EXPECT_TRUE(StageClearDataIOManager::LoadBaseStageClearDataFromTable(rows));
        EXPECT_TRUE(log.Contains(c.error)) << log.Text();
        // Looks at the row passed in, not the typed record. The first table has no mission1_clear
        // column, yet "false" is expected, so the loader fills it into the row itself. In the last
        // case "True" is accepted and keeps its spelling; only the "no" in mission2_clear is
        // reported.
        EXPECT_EQ(ZN::CellText(rows->get_Item(0), "mission1_clear"), c.flag);
    }
}

TEST_F(BaseTablesTest, AReloadReplacesTheKeptRowsAndTheTypedRecords)
{
    ShipContent();
    DataIOManager::LoadBaseAll();
    RowList* firstRows = DataContainer::missionDataInfoTableList;
    ZN::Row* firstRow = firstRows->get_Item(0);
    // Counts are copied as numbers before the second load, since the lists behind them are
    // replaced or refilled by it.
    const int32_t missions = DataContainer::missionDataInfoList->get_Count();
    const int32_t art = DataContainer::artDataInfoList->get_Count();

    DataIOManager::LoadBaseAll();
    EXPECT_NE(DataContainer::missionDataInfoTableList.Get(), firstRows);
    // A new list could still hold the old rows; -1 shows that the first load's row was not carried
    // into it.
    EXPECT_EQ(DataContainer::missionDataInfoTableList->IndexOf(firstRow), -1);
    // Reloading does not append a second copy of every record.
    EXPECT_EQ(DataContainer::missionDataInfoList->get_Count(), missions);
    EXPECT_EQ(DataContainer::artDataInfoList->get_Count(), art);
}

// Joins the entries with commas, with none before the first, so one comparison covers names, order
// and number of keys. An empty list gives an empty string.
std::string Names(ZN::TextList* list)
{
    std::string out;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        out += (i ? "," : "") + Utf8(list->get_Item(i));
    return out;
}

TEST_F(BaseTablesTest, KeyListsAndFirstKeysFollowTheColumnOrder)
{
    EXPECT_EQ(Names(StageClearDataIOManager::get_keyList()),
              "episode_id,stage_id,stage_enable,mission1_clear,mission2_clear,mission3_clear");
    EXPECT_EQ(Names(UserCollectionDataIOManager::get_keyList()),
              "episodeID,stageID,isCollection,userHaveCollection,isNewCollection,collectionArtKey");
    EXPECT_EQ(Names(AchieveDataIOManager::get_keyList()), "Name,ID,Count,Goal,Clear");
    EXPECT_EQ(Names(CutSceneDataIOManager::get_keyList()), "episodeID,cutSceneNum,cutSceneImageID,textID");
    EXPECT_EQ(
        Names(UserDataIOManager::get_keyList()),
        "userID,currentEpisode,currentStage,lastEpisode,lastStage,lastStageWithoutHidden,isFirst,enableBGM,"
        "enableSFX,enableRecode,enableReviewPopup,playedCutSceneNum,moveSpeed,costumeNum");
    // GetKeyList refills rather than appends.
    BaseBubbleDataKey* key = nabrix::New<BaseBubbleDataKey>();
    // The first call's result is dropped on purpose: it fills the list once, so a second call that
    // appended would return 20 keys instead of 10.
    key->GetKeyList();
    EXPECT_EQ(key->GetKeyList()->get_Count(), 10);

    // A first key is the name that opens a table's header line. For the five tables whose key
    // lists are checked above, it equals the first entry of that list.
    const struct
    {
        System::String* key;
        const char* column;
    } firstKeys[] = {
        {ArtDataIOManager::get_baseArtDataFirstKey(), "art_id"},
        {EpisodeDataIOManager::get_baseEpisodeDataFirstKey(), "episode_id"},
        {MissionDataIOManager::get_baseMissionDataFirstKey(), "stageID"},
        {LocalTextDataIOManager::get_baseLocalTextFirstKey(), "ID"},
        {StageClearDataIOManager::get_baseStageClearDataFirstKey(), "episode_id"},
        {CollectionDataIOManager::get_baseCollectionDataFirstKey(), "setID"},
        {UserCollectionDataIOManager::get_baseUserCollectionDataFirstKey(), "episodeID"},
        {UserDataIOManager::get_baseUserDataFirstKey(), "userID"},
        {BubbleDataIOManager::get_baseBubbleDataFirstKey(), "id"},
        {IngameTipDataIOManager::get_baseIngameTipDataFirstKey(), "stageID"},
        {AchieveDataIOManager::get_baseAchieveDataFirstKey(), "Name"},
        {CutSceneDataIOManager::get_baseCutSceneDataFirstKey(), "episodeID"},
    };
    for (const auto& f : firstKeys)
        EXPECT_EQ(Utf8(f.key), f.column);
}
} // namespace
} // namespace BaseTablesTests
