// The shipped tip boards teach what their stage holds: each board's title
// names a thing of the game, and the stage the board stands on has one (a
// board about keys on a stage without a key sends the player looking for
// one); and the stage, in the maps' order, where a thing a tip teaches first
// comes has that tip (a player meets no key before being told what keys
// do). The fail screen's tips hold to the same rule: a player caught on a
// stage without a boss is not told how the boss walks. Read from the
// shipped tables and stage files as they are.
#include "Tests/Support/ShippedTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A tip's English title, and the stage-file kinds any one of which the tip
// is about.
const std::map<std::string, std::set<std::string>> kAbout = {
    {"Sneaking", {"guard", "watcher", "runner", "boss", "hidden_guard"}},
    {"Sight", {"guard", "watcher", "runner", "boss", "hidden_guard"}},
    {"Keys", {"door_key"}},
    {"Traps", {"trap"}},
    {"Arrows", {"range"}},
    {"The boss", {"boss"}},
    {"Swamps", {"swamp"}},
    {"Citizens", {"citizen"}},
    {"Lost things", {"article"}},
    {"The bat", {"weapon"}},
};

bool Holds(const std::string& stageFile, const std::set<std::string>& kinds)
{
    for (const std::string& kind : kinds)
        if (stageFile.find("<type>" + kind + "</type>") != std::string::npos)
            return true;
    return false;
}

// The English tip titles of the boards on each stage of the tip table.
std::map<std::string, std::vector<std::string>> BoardTitles()
{
    const auto texts = ShippedTables::Rows(ShippedTables::Read("LocalText_Eng.txt"));
    const auto tips = ShippedTables::Rows(ShippedTables::Read("IngameTipData.txt"));
    std::map<std::string, std::vector<std::string>> titles;
    for (size_t r = 1; r < tips.size(); ++r)
    {
        const std::string stage = ShippedTables::Cell(tips[0], tips[r], "stageID");
        for (int k = 1; k <= 3 && !stage.empty(); ++k)
        {
            const std::string n = std::to_string(k);
            const std::string grid = ShippedTables::Cell(tips[0], tips[r], ("tipGrid" + n).c_str());
            if (grid.empty() || grid == "-1")
                continue;
            const size_t row =
                std::stoul(ShippedTables::Cell(tips[0], tips[r], ("tipTitle" + n).c_str())) + 1;
            titles[stage].push_back(row < texts.size() ? ShippedTables::Cell(texts[0], texts[row], "tipTitle")
                                                       : "");
        }
    }
    return titles;
}

// The stages of the four maps in the order their spots stand.
std::vector<std::string> StagesInMapOrder()
{
    std::vector<std::string> stages;
    for (int map = 1; map <= 4; ++map)
    {
        const std::string spots = ShippedTables::Read("StageSpotData_" + std::to_string(map) + ".txt");
        const std::string open = "<stageID>", close = "</stageID>";
        for (size_t at = spots.find(open); at != std::string::npos; at = spots.find(open, at + 1))
        {
            const size_t from = at + open.size();
            stages.push_back(spots.substr(from, spots.find(close, from) - from));
        }
    }
    return stages;
}

TEST(ShippedTipsTest, EveryTipBoardTeachesWhatItsStageHolds)
{
    const auto texts = ShippedTables::Rows(ShippedTables::Read("LocalText_Eng.txt"));
    ASSERT_GT(texts.size(), 1u);
    const auto tips = ShippedTables::Rows(ShippedTables::Read("IngameTipData.txt"));
    ASSERT_GT(tips.size(), 1u);
    size_t boards = 0;
    for (size_t r = 1; r < tips.size(); ++r)
    {
        const std::string stage = ShippedTables::Cell(tips[0], tips[r], "stageID");
        if (stage.empty())
            continue;
        const std::string file = ShippedTables::Read("StageData_" + stage + ".txt");
        ASSERT_FALSE(file.empty()) << "stage " << stage << " has tips but no stage file";
        for (int k = 1; k <= 3; ++k)
        {
            const std::string n = std::to_string(k);
            const std::string grid = ShippedTables::Cell(tips[0], tips[r], ("tipGrid" + n).c_str());
            if (grid.empty() || grid == "-1")
                continue;
            ++boards;
            SCOPED_TRACE("stage " + stage + ", board " + n);
            const size_t row = std::stoul(ShippedTables::Cell(tips[0], tips[r], ("tipTitle" + n).c_str())) +
                               1; // after the header
            ASSERT_LT(row, texts.size());
            const std::string title = ShippedTables::Cell(texts[0], texts[row], "tipTitle");
            const auto about = kAbout.find(title);
            ASSERT_NE(about, kAbout.end()) << "a tip titled \"" << title << "\"";
            EXPECT_TRUE(Holds(file, about->second))
                << "the tip \"" << title << "\" stands on a stage without what it is about";
        }
    }
    EXPECT_GT(boards, 5u);
}

TEST(ShippedTipsTest, TheStageWhereAThingFirstComesTeachesIt)
{
    // The things the tips teach, each with the titles that teach it (two
    // tips may teach one thing: sneaking past a zombie and its sight).
    std::map<std::set<std::string>, std::set<std::string>> ideas;
    for (const auto& [title, kinds] : kAbout)
        ideas[kinds].insert(title);
    const auto stages = StagesInMapOrder();
    ASSERT_GT(stages.size(), 40u);
    const auto boards = BoardTitles();
    for (const auto& [kinds, titles] : ideas)
    {
        SCOPED_TRACE("the tip \"" + *titles.begin() + "\"");
        std::string first;
        for (const std::string& stage : stages)
            if (Holds(ShippedTables::Read("StageData_" + stage + ".txt"), kinds))
            {
                first = stage;
                break;
            }
        if (first.empty())
            continue; // nothing of it ships yet
        bool taught = false;
        const auto on = boards.find(first);
        for (const std::string& title : on != boards.end() ? on->second : std::vector<std::string>{})
            taught = taught || titles.count(title) != 0;
        EXPECT_TRUE(taught) << "stage " << first << " brings it first and has no board with it";
    }
}

// The topic of each tip text the fail screen may show, by the text's row
// identifier, as the stage-file kinds it is about.
const std::set<std::string> kZombies = {"guard", "watcher", "runner", "boss", "hidden_guard"};
const std::map<std::string, std::set<std::string>> kTipTextAbout = {
    {"81", kZombies},     {"82", {"door_key"}}, {"83", kZombies},      {"2502", {"trap"}},
    {"2504", {"range"}},  {"3052", {"boss"}},   {"3054", {"citizen"}}, {"3055", {"article"}},
    {"3056", {"weapon"}}, {"3104", {"swamp"}},
};

TEST(ShippedTipsTest, EveryFailScreenTipIsAboutWhatItsStageHolds)
{
    const auto texts = ShippedTables::Rows(ShippedTables::Read("LocalText_Eng.txt"));
    ASSERT_GT(texts.size(), 1u);
    const auto missions = ShippedTables::Rows(ShippedTables::Read("MissionData.txt"));
    ASSERT_GT(missions.size(), 1u);
    size_t checked = 0;
    for (size_t r = 1; r < missions.size(); ++r)
    {
        const std::string stage = ShippedTables::Cell(missions[0], missions[r], "stageID");
        const std::string file =
            stage.empty() ? std::string() : ShippedTables::Read("StageData_" + stage + ".txt");
        // Nothing ends a stage without zombies, traps or launchers: it has
        // no fail screen.
        std::set<std::string> dangers = kZombies;
        dangers.insert({"trap", "range"});
        if (file.empty() || !Holds(file, dangers))
            continue;
        for (const char* column :
             {"beforecpTip1", "beforecpTip2", "beforecpTip3", "aftercpTip1", "aftercpTip2", "aftercpTip3"})
        {
            const std::string cell = ShippedTables::Cell(missions[0], missions[r], column);
            // The fail screen draws from the first two of each kind; an empty
            // third is no tip.
            if (cell.empty() && column[std::strlen(column) - 1] == '3')
                continue;
            SCOPED_TRACE("stage " + stage + ", " + column);
            ++checked;
            ASSERT_FALSE(cell.empty());
            const size_t row = std::stoul(cell) + 1; // after the header
            ASSERT_LT(row, texts.size());
            ASSERT_FALSE(ShippedTables::Cell(texts[0], texts[row], "tip").empty())
                << "row " << cell << " has no tip text";
            const auto about = kTipTextAbout.find(texts[row][0]);
            ASSERT_NE(about, kTipTextAbout.end())
                << "the tip \"" << ShippedTables::Cell(texts[0], texts[row], "tip") << "\"";
            EXPECT_TRUE(Holds(file, about->second))
                << "the tip \"" << ShippedTables::Cell(texts[0], texts[row], "tip")
                << "\" on a stage without what it is about";
        }
    }
    EXPECT_GT(checked, 60u);
}
} // namespace
