// A stored stage file of an episode the game has no background for, in the
// whole player on the shipped data: the reader takes episodes up to 99, the
// game draws four. The stage opened is the shipped copy's, whole (the
// player's turn comes at its start), which replaces the stored file (kept
// aside), with one error naming the file.
#include "Game/Data/DataIOManager.h"
#include "Game/MapFiles/StageRecords.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Runtime/Core/Logging.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace RefusedStageFilePlayerTests
{

namespace
{
using namespace StageReplay;

std::string g_Refused;
int g_Stage = 0;
std::string g_StoredAtStart; // the stored stage file once the stage stands
int g_EpisodeBuilt = 0;

std::string Shipped(int stage)
{
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/StageData_" +
                     std::to_string(stage) + ".txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void StoreRefused()
{
    GameData::DataIOManager::SaveXmlToStorage(ZN::Str("StageData_" + std::to_string(g_Stage)),
                                              ZN::Str(g_Refused));
}

void LookAtStage()
{
    GameStage::StageManager* m = GameStage::StageManager::instance.Get();
    if (!g_StoredAtStart.empty() || m == nullptr || m->stageData.Get() == nullptr)
        return;
    g_EpisodeBuilt = m->stageData->_episodeID;
    System::String* stored =
        GameData::DataIOManager::LoadXMLFromStorage(ZN::Str("StageData_" + std::to_string(g_Stage)));
    g_StoredAtStart = stored != nullptr ? ZN::Utf8(stored) : std::string("<none>");
}

class RefusedStageFilePlayerTest : public StageReplayPlayerTest
{
};

TEST_F(RefusedStageFilePlayerTest, AStoredStageOfAnEpisodeWithoutABackgroundPlaysTheShippedCopy)
{
    const struct
    {
        int stage;
        const char* episode;
    } cases[] = {{1, "5"}, {1, "99"}, {301, "5"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " stored as episode " + c.episode);
        if (&c != &cases[0])
        {
            TearDown();
            SetUp();
        }
        const std::string shipped = Shipped(c.stage);
        std::smatch episode;
        ASSERT_TRUE(std::regex_search(shipped, episode, std::regex("<episodeID>(\\d+)</episodeID>")));
        g_Stage = c.stage;
        g_Refused = std::regex_replace(shipped, std::regex("<episodeID>\\d+</episodeID>"),
                                       std::string("<episodeID>") + c.episode + "</episodeID>");
        g_StoredAtStart.clear();
        g_EpisodeBuilt = 0;
        g_BeforeStage = &StoreRefused;
        g_Watch = &LookAtStage;
        const std::string name = "StageData_" + std::to_string(c.stage);
        LogCapture log;
        Run(c.stage, "", 400, log, -1, "StageManager: " + name + " is refused (FormatException: ");
        EXPECT_TRUE(
            log.Contains("StageManager: " + name + " is refused (FormatException: " + name +
                         ": stageData/episodeID: the episode " + c.episode +
                         " has no background (the game has 4)); the shipped copy is played and stored "
                         "in its place"))
            << log.Text();
        size_t errors = 0;
        for (const auto& entry : log.Entries())
            errors += entry.level == kConsoleLevelError && entry.text.find(name) != std::string::npos;
        EXPECT_EQ(errors, 1u) << log.Text();
        EXPECT_EQ(g_EpisodeBuilt, std::stoi(episode[1]));
        EXPECT_FALSE(g_Seen.steps.empty()) << "the player's turn never came";
        EXPECT_NE(g_StoredAtStart.find(episode[0].str()), std::string::npos)
            << g_StoredAtStart.substr(0, 200);
        EXPECT_TRUE(std::filesystem::exists(m_BundleFolder + "/user/Documents/RV" + name + ".rvx.damaged"));
    }
}

namespace RecordsLeftOut
{
// What the stage's registries held once it stood: zombies, obstacles,
// fences, teleports, doors and keys, traps, items.
struct Counts
{
    int zombies = -1, obstacles = -1, fences = -1, specials = -1, doors = -1, traps = -1, items = -1;
    bool operator==(const Counts& o) const
    {
        return zombies == o.zombies && obstacles == o.obstacles && fences == o.fences &&
               specials == o.specials && doors == o.doors && traps == o.traps && items == o.items;
    }
};
Counts g_Counts;

template <class L> int CountOf(L* list)
{
    return list != nullptr ? list->get_Count() : -1;
}

void CountStage()
{
    GameStage::StageManager* m = GameStage::StageManager::instance.Get();
    if (g_Counts.zombies >= 0 || m == nullptr || m->stageData.Get() == nullptr)
        return;
    g_Counts = {
        CountOf(m->GetZombies()),         CountOf(m->GetObstacles()),         CountOf(m->GetFences()),
        CountOf(m->GetSpecialManagers()), CountOf(m->GetFenceDoorManagers()), CountOf(m->GetTrapManagers()),
        CountOf(m->itemList.Get())};
}

std::string Sub(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
}
} // namespace RecordsLeftOut

// A stored stage file whose records a content author got wrong, each kind
// of record: a zombie, a teleport, a tile or a trap of no kind, a citizen
// of no citizen kind, an obstacle of a footprint no prefab has, a door
// fence facing no edge, a fence with an edge of no side, a trap or a
// launcher of a set without its button (it stays off). The stage stands
// without that one record, the others all there, with one warning naming
// the stage file, the record and its field's value, and the player's turn
// comes. A file cut short, text that is no stage, a cell that is no cell:
// the stage file is refused and the shipped copy plays whole.
TEST_F(RefusedStageFilePlayerTest, AStoredStageRecordOfNoKindIsLeftOutNamingTheFileAndTheRecord)
{
    using namespace RecordsLeftOut;
    struct Case
    {
        const char* name;
        int stage;
        std::string from, to; // the damage: the first `from` made `to`
        const char* said;     // after "<who>: StageData_N: ", or the refusal's
        const char* who;      // the part that says it
        bool refused;         // the file refused, the shipped copy played
        // What the registries hold fewer of: zombies, obstacles, fences
        // (a door fence is one too, a fence one an edge), teleports,
        // doors, traps, items.
        int fewer[7];
    };
    const Case cases[] = {
        {"zombie",
         4,
         "<type>guard</type>",
         "<type>ghost</type>",
         "zombie 1 at 4,10 is of no kind (\"ghost\"); it is left out",
         "StageManager",
         false,
         {1, 0, 0, 0, 0, 0, 0}},
        {"teleport",
         4,
         "<type>oneway_enter</type>",
         "<type>oneway_sideways</type>",
         "special hole_in at 5,3 is of no kind (\"oneway_sideways\"); it is left out",
         "StageManager",
         false,
         {0, 0, 0, 1, 0, 0, 0}},
        {"citizen",
         4,
         "<artKey>citizen3_man</artKey>",
         "<artKey>villager3_man</artKey>",
         "citizen villager3_man at 9,5 is of no citizen kind; it is left out",
         "StageManager",
         false,
         {0, 0, 0, 0, 0, 0, 1}},
        {"tile",
         4,
         "<type>deco</type>",
         "<type>carpet</type>",
         "tile road_a at 7,1 is of no kind (\"carpet\"); it is left out",
         "StageManager",
         false,
         {}},
        {"obstacle",
         4,
         "<size>1,1</size>",
         "<size>4,4</size>",
         "obstacle rock_1x1 at 4,0 has a footprint no prefab is made for (\"4,4\"); it is left out",
         "StageManager",
         false,
         {0, 1, 0, 0, 0, 0, 0}},
        {"trap",
         2,
         "<type>trap</type>",
         "<type>pit</type>",
         "trap trap_spike at 6,2 is of no kind (\"pit\"); it is left out",
         "StageManager",
         false,
         {0, 0, 0, 0, 0, 1, 0}},
        {"door",
         2,
         "<direction>down</direction><turn>2,2</turn>",
         "<direction>across</direction><turn>2,2</turn>",
         "door gate_fence at 5,4 (\"door_fence\", set 1, \"across\") matches no prefab; it is left out",
         "StageManager",
         false,
         {0, 0, 1, 0, 1, 0, 0}},
        {"fence",
         3,
         "<direction>left</direction><direction>down</direction></fence>",
         "<direction>left</direction><direction>aslant</direction></fence>",
         "fence fence_wood at 5,2 has edges no prefab is made for; it is left out",
         "StageManager",
         false,
         {0, 0, 2, 0, 0, 0, 0}},
        {"cut", 4, "<obstacleData>", "<obstacleData><obst", "the text is not XML", "StageManager", true, {}},
        {"no episode", 4, "<episodeID>1</episodeID>", "", "stageData/episodeID", "StageManager", true, {}},
        {"cell",
         4,
         "<startPosition>",
         "<startPosition>a",
         "stageData/startPosition: \"a",
         "StageManager",
         true,
         {}},
        // Refused by the reader, each field it checks: a file past 1 MiB, a
        // stage number below 1, an episode past 99, a size past 128 cells,
        // a number that is no integer, a turn that is no pair, a zombie
        // without its direction, a checkpoint without its cells, an
        // obstacle past 128 cells.
        {"huge",
         4,
         "</stageData>",
         "</stageData><!--" + std::string(1 << 20, ' ') + "-->",
         "StageData_4: the text is over 1 MiB",
         "StageManager",
         true,
         {}},
        {"stage number",
         4,
         "<stageID>4</stageID>",
         "<stageID>0</stageID>",
         "stageData/stageID: the stage number is below 1",
         "StageManager",
         true,
         {}},
        {"episode number",
         4,
         "<episodeID>1</episodeID>",
         "<episodeID>100</episodeID>",
         "stageData/episodeID: the episode number is outside 1 to 99",
         "StageManager",
         true,
         {}},
        {"size",
         4,
         "<stageSize>15,14</stageSize>",
         "<stageSize>15,200</stageSize>",
         "stageData/stageSize: \"15,200\" is not a size of 1 to 128 cells a side",
         "StageManager",
         true,
         {}},
        {"set",
         2,
         "<set>-1</set>",
         "<set>one</set>",
         "stageData/zombieData/zombie[1]/set: \"one\" is not a decimal integer",
         "StageManager",
         true,
         {}},
        {"turn",
         2,
         "<turn>2,1</turn>",
         "<turn>2</turn>",
         "stageData/trapData/trap[1]/turn: \"2\" is not a turn pair (open,closed)",
         "StageManager",
         true,
         {}},
        {"direction",
         2,
         "<type>runner</type><direction>down</direction>",
         "<type>runner</type>",
         "stageData/zombieData/zombie[1]/direction: the element is missing",
         "StageManager",
         true,
         {}},
        {"checkpoint",
         2,
         "<checkpoint><position>7,5|9,9</position>",
         "<checkpoint>",
         "stageData/checkpoint/position: the element is missing",
         "StageManager",
         true,
         {}},
        {"obstacle size",
         4,
         "<size>1,1</size>",
         "<size>1,999</size>",
         "stageData/obstacleData/obstacle[1]/size: \"1,999\" is not a size of 1 to 128 cells a side",
         "StageManager",
         true,
         {}},
        // A trap or a launcher of a set without its button: it stays off.
        {"trap button",
         2,
         "<position>8,2</position><type>trap</type><turn>1,1</turn><set>1</set>",
         "<position>8,2</position><type>trap</type><turn>1,1</turn><set>5</set>",
         "the trap of set 5 has no button; it stays off",
         "TrapManager",
         false,
         {0, 0, 0, 0, 0, 0, 0}},
        {"launcher button",
         3,
         "<position>10,8</position><type>range</type><turn>1,1</turn><set>3</set>",
         "<position>10,8</position><type>range</type><turn>1,1</turn><set>4</set>",
         "the launcher of set 4 has no range button; it never fires",
         "TrapManager",
         false,
         {0, 0, 0, 0, 0, 0, 0}},
    };
    std::map<int, Counts> whole;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = "StageData_" + std::to_string(c.stage);
        if (whole.count(c.stage) == 0)
        {
            // The stage as it ships, for its registries' counts.
            TearDown();
            SetUp();
            g_Counts = Counts{};
            g_Watch = &CountStage;
            LogCapture log;
            Run(c.stage, "", 60, log);
            ASSERT_GE(g_Counts.zombies, 0) << log.Text();
            whole[c.stage] = g_Counts;
        }
        TearDown();
        SetUp();
        const std::string shipped = Shipped(c.stage);
        g_Stage = c.stage;
        g_Refused = Sub(shipped, c.from, c.to);
        ASSERT_FALSE(g_Refused.empty()) << c.from;
        g_Counts = Counts{};
        g_BeforeStage = &StoreRefused;
        g_Watch = &CountStage;
        LogCapture log;
        const std::string refusal = "StageManager: " + name + " is refused (";
        Run(c.stage, "", 400, log, -1, c.refused ? refusal : std::string());
        EXPECT_FALSE(g_Seen.steps.empty()) << "the player's turn never came\n" << log.Text();
        if (c.refused)
        {
            EXPECT_TRUE(log.Contains(refusal)) << log.Text();
            EXPECT_TRUE(log.Contains(c.said)) << log.Text();
            EXPECT_TRUE(
                std::filesystem::exists(m_BundleFolder + "/user/Documents/RV" + name + ".rvx.damaged"));
        }
        else
            EXPECT_TRUE(log.Contains(std::string(c.who) + ": " + name + ": " + c.said)) << log.Text();
        const Counts& w = whole[c.stage];
        const Counts expected = {w.zombies - c.fewer[0],  w.obstacles - c.fewer[1], w.fences - c.fewer[2],
                                 w.specials - c.fewer[3], w.doors - c.fewer[4],     w.traps - c.fewer[5],
                                 w.items - c.fewer[6]};
        size_t said = 0;
        for (const auto& entry : log.Entries())
            said += entry.text.find(std::string(c.who) + ": " + name) != std::string::npos;
        EXPECT_EQ(said, 1u) << log.Text();
        EXPECT_TRUE(g_Counts == expected)
            << "zombies " << g_Counts.zombies << ", obstacles " << g_Counts.obstacles << ", fences "
            << g_Counts.fences << ", specials " << g_Counts.specials << ", doors " << g_Counts.doors
            << ", traps " << g_Counts.traps << ", items " << g_Counts.items;
    }
}
} // namespace
} // namespace RefusedStageFilePlayerTests

namespace RefusedStageFilePlayerTests
{
namespace
{
// The stored tip table with stage 5's one board row got wrong, each field:
// a board cell that is not two numbers, or one number; a title or a text
// that is no whole number. The board is left out with a warning naming the
// table, the stage's tip and the field, and the stage stands and gives the
// player the turn (before, a thrown error left it unbuilt).
TEST_F(RefusedStageFilePlayerTest, AStoredTipRowOfNoBoardCellOrNumbersLeavesTheBoardOutAndTheStagePlays)
{
    const struct
    {
        int column; // of the row "5\t8,1\t53\t53\t..."
        const char* value;
        const char* said; // after "StageManager: StageData_5: IngameTipData: tip 1 of stage 5: "
    } cases[] = {
        {1, "8;1", "tipGrid1 \"8;1\" is not two numbers; the board is left out"},
        {1, "8", "tipGrid1 \"8\" is not two numbers; the board is left out"},
        {2, "twenty",
         "tipTitle1 \"twenty\" and tipText1 \"53\" are not both whole numbers; the board is left out"},
        {3, "5.5", "tipTitle1 \"53\" and tipText1 \"5.5\" are not both whole numbers; the board is left out"},
    };
    const std::string shipped = []
    {
        std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/IngameTipData.txt");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("column ") + std::to_string(c.column) + " " + c.value);
        if (&c != &cases[0])
        {
            TearDown();
            SetUp();
        }
        // The table as text, as a version before the check stored it.
        std::istringstream lines(shipped);
        std::string table;
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind("5\t", 0) == 0)
            {
                std::vector<std::string> cells;
                std::istringstream split(line);
                for (std::string cell; std::getline(split, cell, '\t');)
                    cells.push_back(cell);
                cells[c.column] = c.value;
                line.clear();
                for (size_t i = 0; i < cells.size(); ++i)
                    line += (i > 0 ? "\t" : "") + cells[i];
            }
            table += line + "\n";
        }
        std::filesystem::create_directories(m_BundleFolder + "/user/Documents");
        std::ofstream(m_BundleFolder + "/user/Documents/RVIngameTipData.rvd", std::ios::binary) << table;
        LogCapture log;
        Run(5, "", 400, log);
        EXPECT_TRUE(log.Contains(std::string("StageManager: StageData_5: IngameTipData: tip 1 of stage 5: ") +
                                 c.said))
            << log.Text();
        EXPECT_FALSE(g_Seen.steps.empty()) << "the player's turn never came\n" << log.Text();
    }
}
} // namespace
} // namespace RefusedStageFilePlayerTests
