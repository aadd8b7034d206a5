// The stage file reader against hand-written documents: what lands in which
// list, the checkpoint and zombie rules, and every refusal of outside input.
#include <string>
#include <vector>

#include "Game/MapFiles/StageFile.h"
#include "Tests/Game/GameTestSupport.h"
#include "Tests/Game/StageDocument.h"

namespace StageFileReaderTests
{

namespace
{
using namespace GameTests;
using namespace GameMapFiles;

using Doc = StageDocument;

std::string Zombie(const std::string& position, const std::string& type, const std::string& set,
                   const std::string& bossSpot = "")
{
    return "<zombie><position>" + position + "</position><type>" + type +
           "</type><direction>left</direction><rotate>2</rotate><set>" + set +
           "</set><artKey>z_art</artKey><bossSpot>" + bossSpot + "</bossSpot></zombie>";
}

std::string Trap(const std::string& turn, const std::string& position = "1,1")
{
    return "<trap><assetName></assetName><artKey>t</artKey><position>" + position +
           "</position><type>trap</type><turn>" + turn +
           "</turn><set>-1</set><direction>none</direction></trap>";
}

std::string Door(const std::string& turn, const std::string& direction = "left")
{
    return "<door><assetName></assetName><position>2,2</position><type>door</type><direction>" + direction +
           "</direction><turn>" + turn + "</turn><set>1</set><artKey>d</artKey></door>";
}

class StageFileReaderTest : public testing::Test
{
protected:
    StageData* stage = nullptr;
    std::string error;

    void SetUp() override { stage = nabrix::New<StageData>(); }

    // Reads the text; the message of the raised exception lands in `error`.
    bool Read(const std::string& text, StageFileSink* sink = nullptr)
    {
        error.clear();
        try
        {
            StageFile::Read(S(text), stage, S("StageData_7"), sink);
            return true;
        }
        catch (const nabrix::ManagedException& e)
        {
            auto* exception = static_cast<System::Exception*>(e.Get());
            error = std::string(e.Get()->klass->name) + ": " + Utf8(exception->get_Message());
            return false;
        }
    }
};

struct Recorder : StageFileSink
{
    std::vector<std::string> records;
    std::vector<std::string> triggers;
    void OnRecord(System::Object* record) override { records.push_back(record->klass->name); }
    void OnHiddenTrigger(float x, float y, int32_t set) override
    {
        triggers.push_back(std::to_string((int)x) + "," + std::to_string((int)y) + " set " +
                           std::to_string(set));
    }
};

TEST_F(StageFileReaderTest, SingleValuesAreReadAsWrittenAndNumbersThroughTheXmlConversion)
{
    Doc doc;
    doc.stageID = " 7 ";
    doc.episodeID = "\n2\t";
    ASSERT_TRUE(Read(doc.Text())) << error;
    EXPECT_EQ(stage->_stageID, 7);
    EXPECT_EQ(stage->_episodeID, 2);
    EXPECT_EQ(Utf8(stage->_stageSize), "9,14");
    EXPECT_EQ(Utf8(stage->_startPos), "0,0");
    EXPECT_EQ(Utf8(stage->_endPos), "8,13");
    EXPECT_EQ(Utf8(stage->_playerArtKey), "player_ep1");
    EXPECT_EQ(stage->_checkpoints->get_Count(), 0);
}

TEST_F(StageFileReaderTest, CheckpointTextsGiveOneRecordPerCellAndSkipEmptyCells)
{
    struct Case
    {
        const char* position;
        const char* artKey;
        std::vector<std::string> cells;
    } cases[] = {
        {"", "", {}},
        {"3,4", "cp", {"3,4"}},
        {"3,4|5,6|0,1", "cp", {"3,4", "5,6", "0,1"}},
        {"3,4|", "cp", {"3,4"}},
        {"|3,4||5,6", "cp", {"3,4", "5,6"}},
        {"", "cp,", {}}, // a "," only in the art key: the position is empty and makes nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        stage = nabrix::New<StageData>();
        Doc doc;
        doc.checkpoint =
            std::string("<position>") + c.position + "</position><artKey>" + c.artKey + "</artKey>";
        ASSERT_TRUE(Read(doc.Text())) << error;
        ASSERT_EQ(stage->_checkpoints->get_Count(), (int)c.cells.size());
        for (size_t i = 0; i < c.cells.size(); ++i)
        {
            EXPECT_EQ(Utf8(stage->_checkpoints->get_Item((int)i)->_position), c.cells[i]);
            EXPECT_EQ(Utf8(stage->_checkpoints->get_Item((int)i)->_artKey), c.artKey);
        }
    }
}

TEST_F(StageFileReaderTest, ZombiesGoToTheirListsByTheirSetAndTriggersToTheSink)
{
    Doc doc;
    doc.zombies = Zombie("1,2", "guard", "-1") + Zombie("3,4", "hidden_guard", "2") +
                  Zombie("5,6", "hidden_trigger", "2") + Zombie("2,2", "trigger", "+3") +
                  Zombie("4,4", "boss", "-1", "4,4|4,5|5,5");
    Recorder sink;
    ASSERT_TRUE(Read(doc.Text(), &sink)) << error;
    ASSERT_EQ(stage->_zombies->get_Count(), 2);
    ASSERT_EQ(stage->_hiddens->get_Count(), 1);
    auto* guard = stage->_zombies->get_Item(0);
    EXPECT_EQ(Utf8(guard->_position), "1,2");
    EXPECT_EQ(Utf8(guard->_type), "guard");
    EXPECT_EQ(Utf8(guard->_direction), "left");
    EXPECT_EQ(Utf8(guard->_rotate), "2");
    EXPECT_EQ(Utf8(guard->_artKey), "z_art");
    EXPECT_EQ(Utf8(guard->_bossSpot), "");
    EXPECT_EQ(Utf8(stage->_zombies->get_Item(1)->_bossSpot), "4,4|4,5|5,5");
    EXPECT_EQ(Utf8(stage->_hiddens->get_Item(0)->_type), "hidden_guard");
    // The editor's word "trigger" makes a trigger too, never a hidden zombie.
    EXPECT_EQ(sink.triggers, (std::vector<std::string>{"5,6 set 2", "2,2 set 3"}));
    EXPECT_EQ(sink.records.size(), 3u); // a trigger is no record, nor is an empty checkpoint list
}

TEST_F(StageFileReaderTest, EveryKindIsReadFromItsNamedChildren)
{
    Doc doc;
    doc.obstacles =
        "<obstacle><assetName></assetName><size>2,2</size><position>3,3</position><position>4,3</position>"
        "<position>3,4</position><position>4,4</position><direction>left</direction><artKey>rock</artKey>"
        "</obstacle>";
    doc.fences = "<fence><position>2,2</position><artKey>f</artKey><direction>left</direction><direction>up</"
                 "direction>"
                 "</fence>";
    doc.traps = Trap("2,1");
    doc.doors = Door("3,0") + "<door><assetName></assetName><position>6,6</position><type>door_key</"
                              "type><direction>none</direction>"
                              "<turn>none</turn><set>1</set><artKey>key1</artKey></door>";
    doc.specials =
        "<special><assetName></assetName><position>5,5</position><type>oneway_enter</type><set>4</set>"
        "<artKey>hole</artKey></special>";
    doc.items = "<item><type>weapon</type><realItemArtKey>bat</realItemArtKey><assetName></assetName>"
                "<position>7,7</position><artKey>box</artKey></item>";
    doc.tiles = "<tile><artKey>water</artKey><type>swamp</type><position>1,2</position><direction>right</"
                "direction></tile>";
    doc.collections = "<collection><artKey>coin</artKey><position>0,5</position></collection>";
    ASSERT_TRUE(Read(doc.Text())) << error;

    auto* obstacle = stage->_obstacles->get_Item(0);
    EXPECT_EQ(Utf8(obstacle->_size), "2,2");
    EXPECT_EQ(Utf8(obstacle->_position), "3,3"); // the first cell only
    EXPECT_EQ(Utf8(obstacle->_name), "");
    EXPECT_EQ(Utf8(obstacle->_direction), "left");
    EXPECT_EQ(Utf8(obstacle->_artKey), "rock");
    auto* fence = stage->_fences->get_Item(0);
    ASSERT_EQ(fence->_directions->get_Count(), 2);
    EXPECT_EQ(Utf8(fence->_directions->get_Item(0)), "left");
    EXPECT_EQ(Utf8(fence->_directions->get_Item(1)), "up");
    auto* trap = stage->_traps->get_Item(0);
    EXPECT_EQ(Utf8(trap->_turn), "2,1");
    EXPECT_EQ(trap->_set, -1);
    ASSERT_EQ(stage->_doors->get_Count(), 2);
    EXPECT_EQ(Utf8(stage->_doors->get_Item(0)->_turn), "3,0");
    EXPECT_EQ(Utf8(stage->_doors->get_Item(1)->_turn), "none");
    EXPECT_EQ(Utf8(stage->_doors->get_Item(1)->_type), "door_key");
    EXPECT_EQ(stage->_specials->get_Item(0)->_set, 4);
    EXPECT_EQ(Utf8(stage->_items->get_Item(0)->_realItem), "bat");
    EXPECT_EQ(Utf8(stage->_tiles->get_Item(0)->_direction), "right");
    EXPECT_EQ(Utf8(stage->_collections->get_Item(0)->_artKey), "coin");
    // The art-derived fields are the stage controller's: untouched here.
    EXPECT_EQ(stage->_tiles->get_Item(0)->_ep.Get(), nullptr);
    EXPECT_FALSE(stage->_tiles->get_Item(0)->_isAnim);
}

TEST_F(StageFileReaderTest, UnknownWordsAreKeptForTheBuildersToJudge)
{
    Doc doc;
    doc.zombies = Zombie("1,1", "dragon", "-1");
    doc.tiles = "<tile><artKey>x</artKey><type>lava</type><position>1,1</position><direction>sideways</"
                "direction></tile>";
    ASSERT_TRUE(Read(doc.Text())) << error;
    EXPECT_EQ(Utf8(stage->_zombies->get_Item(0)->_type), "dragon");
    EXPECT_EQ(Utf8(stage->_tiles->get_Item(0)->_direction), "sideways");
}

TEST_F(StageFileReaderTest, ARefusedFileNamesTheFileTheElementAndTheField)
{
    struct Case
    {
        const char* name;
        std::function<void(Doc&)> change;
        const char* message; // a part of the message
    } cases[] = {
        {"stage number not a number", [](Doc& d) { d.stageID = "7a"; },
         "stageData/stageID: \"7a\" is not a decimal"},
        {"stage number 0", [](Doc& d) { d.stageID = "0"; }, "stageData/stageID: the stage number is below 1"},
        {"stage number overflows", [](Doc& d) { d.stageID = "2147483648"; }, "stageData/stageID"},
        {"episode empty", [](Doc& d) { d.episodeID = ""; }, "stageData/episodeID"},
        {"episode the smallest int", [](Doc& d) { d.episodeID = "-2147483648"; },
         "stageData/episodeID: the episode number is outside 1 to 99"},
        {"episode the largest int", [](Doc& d) { d.episodeID = "2147483647"; },
         "stageData/episodeID: the episode number is outside 1 to 99"},
        {"episode 0", [](Doc& d) { d.episodeID = "0"; }, "stageData/episodeID: the episode number"},
        {"side 0", [](Doc& d) { d.stageSize = "0,5"; }, "stageData/stageSize"},
        {"side 129", [](Doc& d) { d.stageSize = "5,129"; }, "stageData/stageSize"},
        {"size with a space", [](Doc& d) { d.stageSize = "5, 5"; }, "stageData/stageSize"},
        {"start outside", [](Doc& d) { d.start = "9,0"; },
         "stageData/startPosition: \"9,0\" is not a cell of the 9x14"},
        {"end negative", [](Doc& d) { d.end = "-1,3"; }, "stageData/endPosition"},
        {"end without comma", [](Doc& d) { d.end = "13"; }, "stageData/endPosition"},
        {"checkpoint cell bad", [](Doc& d) { d.checkpoint = "<position>1,1|x,2</position><artKey/>"; },
         "stageData/checkpoint/position"},
        {"checkpoint without art key", [](Doc& d) { d.checkpoint = "<position/>"; },
         "stageData/checkpoint/artKey"},
        {"zombie set not a number", [](Doc& d) { d.zombies = Zombie("1,1", "guard", "one"); },
         "stageData/zombieData/zombie[1]/set"},
        {"zombie outside",
         [](Doc& d) { d.zombies = Zombie("1,1", "guard", "-1") + Zombie("1,99", "guard", "-1"); },
         "stageData/zombieData/zombie[2]/position"},
        {"boss spot outside", [](Doc& d) { d.zombies = Zombie("1,1", "boss", "-1", "1,1|1,"); },
         "zombie[1]/bossSpot"},
        {"zombie child missing",
         [](Doc& d) { d.zombies = "<zombie><position>1,1</position><type>guard</type></zombie>"; },
         "zombie[1]/direction: the element is missing"},
        {"trap turn none", [](Doc& d) { d.traps = Trap("none"); }, "trap[1]/turn"},
        {"trap turn one number", [](Doc& d) { d.traps = Trap("3"); }, "trap[1]/turn"},
        {"trap turn below -1", [](Doc& d) { d.traps = Trap("-2,1"); }, "trap[1]/turn"},
        {"door turn word", [](Doc& d) { d.doors = Door("never"); }, "door[1]/turn"},
        {"obstacle size 0",
         [](Doc& d)
         {
             d.obstacles = "<obstacle><assetName/><size>0,1</size><position>1,1</position><direction/"
                           "><artKey/></obstacle>";
         },
         "obstacle[1]/size"},
        {"not XML", [](Doc& d) { d.stageID = "<"; }, "StageData_7: the text is not XML"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        stage = nabrix::New<StageData>();
        Doc doc;
        c.change(doc);
        EXPECT_FALSE(Read(doc.Text()));
        EXPECT_NE(error.find("FormatException: StageData_7: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(StageFileReaderTest, DocumentsWithoutTheirSingleValuesAreRefused)
{
    const char* texts[] = {
        "",
        "<stageData/>",
        "<stage><stageID>1</stageID></stage>",
        "<stageData><episodeID>1</episodeID><stageID>1</stageID></stageData>",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Read(text));
        EXPECT_NE(error.find("FormatException"), std::string::npos) << error;
    }
}

TEST_F(StageFileReaderTest, AFailureKeepsTheRecordsReadBeforeItAndReadsNothingAfter)
{
    Doc doc;
    doc.zombies = Zombie("1,1", "guard", "-1") + Zombie("2,2", "guard", "x") + Zombie("3,3", "guard", "-1");
    doc.tiles =
        "<tile><artKey>a</artKey><type>swamp</type><position>1,1</position><direction>up</direction></tile>";
    EXPECT_FALSE(Read(doc.Text()));
    EXPECT_EQ(stage->_zombies->get_Count(), 1);
    EXPECT_EQ(stage->_tiles->get_Count(), 0);
}

TEST_F(StageFileReaderTest, OversizedInputIsRefusedBeforeAnythingIsRead)
{
    Doc doc;
    std::string zombies;
    for (int i = 0; i < StageFile::kMaxElementsPerKind; ++i)
        zombies += Zombie("1,1", "guard", "-1");
    doc.zombies = zombies;
    ASSERT_TRUE(Read(doc.Text())) << error; // exactly the limit
    EXPECT_EQ(stage->_zombies->get_Count(), StageFile::kMaxElementsPerKind);

    stage = nabrix::New<StageData>();
    doc.zombies += Zombie("1,1", "guard", "-1");
    EXPECT_FALSE(Read(doc.Text()));
    EXPECT_NE(error.find("more than 4096 zombie elements"), std::string::npos) << error;
    EXPECT_EQ(stage->_stageID, 0);

    Doc big;
    big.tiles = "<!--" + std::string(StageFile::kMaxBytes, 'x') + "-->";
    EXPECT_FALSE(Read(big.Text()));
    EXPECT_NE(error.find("over 1 MiB"), std::string::npos) << error;
}
} // namespace
} // namespace StageFileReaderTests
