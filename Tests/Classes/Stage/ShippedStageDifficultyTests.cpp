// The stage difficulty table of docs/stage-difficulty.md against the shipped
// stages: a row for every stage of the four maps, its kinds and its longest
// forced corridor as the stage file has them, and the design rules of
// episodes 2 to 4 kept (ShippedStageSolved checks the solver's turns and
// states against the same rows). The rules and the corridor are shown on
// small tables and stages of their own first.
#include "Tests/Classes/Stage/StageDifficultyTable.h"

#include <gtest/gtest.h>

namespace
{
using namespace StageDifficulty;

const std::string kStorage = std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/";

std::vector<int> MapStages()
{
    std::vector<int> out;
    for (int e = 1; e <= 4; ++e)
    {
        const std::string text = ReadFile(kStorage + "StageSpotData_" + std::to_string(e) + ".txt");
        static const std::regex id("<stageID>(\\d+)</stageID>");
        for (std::sregex_iterator it(text.begin(), text.end(), id), end; it != end; ++it)
            out.push_back(std::stoi((*it)[1]));
    }
    return out;
}

// A stage file of rock tiles drawn as text (its top row first), the
// rest floor, with its start, exit and holes.
std::string Drawn(const std::vector<std::string>& rows, const std::string& extra = "")
{
    const int height = int(rows.size()), width = int(rows[0].size());
    std::string obstacles, start, end;
    for (int i = 0; i < height; ++i)
        for (int x = 0; x < width; ++x)
        {
            const std::string at = std::to_string(x) + "," + std::to_string(height - 1 - i);
            if (rows[i][x] == '#')
                obstacles += "<obstacle><assetName></assetName><size>1,1</size><position>" + at +
                             "</position><direction>none</direction><artKey>rock_1x1</artKey></obstacle>";
            else if (rows[i][x] == 'S')
                start = at;
            else if (rows[i][x] == 'E')
                end = at;
        }
    return "<stageSize>" + std::to_string(width) + "," + std::to_string(height) +
           "</stageSize><startPosition>" + start + "</startPosition><endPosition>" + end +
           "</endPosition><obstacleData>" + obstacles + "</obstacleData><specialData>" + extra +
           "</specialData>";
}

TEST(StageDifficultyCorridor, TheLongestStretchNoWayGoesRoundIsCounted)
{
    const struct
    {
        const char* what;
        std::vector<std::string> rows;
        int longest;
    } cases[] = {
        {"an open room: the exit's own tile", {"#E#", "...", "...", "#S#"}, 1},
        {"a corridor of four up to the exit",
         {"##E##", "##.##", "##.##", "##.##", "##.##", "#...#", "#.S.#"},
         5},
        {"the same with a way round it", {"##E##", "#...#", "#.#.#", "#.#.#", "#.#.#", "#...#", "#.S.#"}, 1},
        {"a corridor along a row", {"#####", "S...E", "#####"}, 5},
        {"short turns: the start and the tile beside it",
         {"###E#", "#...#", "#.###", "#...#", "###.#", "#S..#"},
         2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LongestForcedCorridor(Drawn(c.rows)), c.longest);
    }
    // A hole from below the corridor to its top: only the exit and the
    // tile below it are left that every way walks.
    const std::vector<std::string> rows = {"##E##", "##.##", "##.##", "##.##", "##.##", "#...#", "#S..#"};
    EXPECT_EQ(LongestForcedCorridor(Drawn(rows)), 5);
    const std::string past =
        "<special><assetName></assetName><position>3,0</position><type>oneway_enter</type>"
        "<set>1</set><artKey>hole_in</artKey></special><special><assetName></assetName>"
        "<position>2,5</position><type>oneway_exit</type><set>1</set><artKey>hole_out"
        "</artKey></special>";
    EXPECT_EQ(LongestForcedCorridor(Drawn(rows, past)), 2);
}

// A table of thirty-one stages that keeps every rule: episode 1's first and
// episodes 2 to 4, each stage 10 the hardest, each first beyond the last.
std::map<int, Row> KeptTable()
{
    std::map<int, Row> t;
    t[1] = Row{1, 1, 10, 40, 0, {"guard"}};
    for (int e = 2; e <= 4; ++e)
    {
        for (int n = 1; n <= 10; ++n)
        {
            const int s = (e - 1) * 100 + n;
            t[s] = Row{s, e, 10 + e + n, 50 * e + 10 * n, 2, {"guard", "trap", "key"}};
        }
        t[e * 10000] = Row{e * 10000, e, 9, 30, 1, {"key"}};
    }
    return t;
}

TEST(StageDifficultyRules, EachRuleNamesTheStageThatBreaksIt)
{
    EXPECT_TRUE(RuleBreaks(KeptTable()).empty());
    const struct
    {
        const char* what;
        std::function<void(std::map<int, Row>&)> change;
        std::string named;
    } cases[] = {
        {"a forced corridor of four tiles", [](auto& t) { t[105].corridor = 4; }, "stage 105: every way out"},
        {"a hidden stage's corridor too", [](auto& t) { t[30000].corridor = 9; },
         "stage 30000: every way out"},
        {"a third stage of one danger and a key",
         [](auto& t) {
             t[203].kinds = {"boss", "key"};
         },
         "stage 203: fewer than two kinds of danger"},
        {"a tenth stage of no danger", [](auto& t) { t[310].kinds = {"citizen"}; },
         "stage 310: fewer than two kinds of danger"},
        {"a stage 10 only third hardest",
         [](auto& t)
         {
             t[104].states = 900;
             t[105].states = 800;
         },
         "stage 110: "},
        {"a first stage searched less than the last episode's first", [](auto& t) { t[201].states = 60; },
         "stage 201: not beyond stage 101"},
        {"a first stage in fewer turns than the last episode's first", [](auto& t) { t[301].turns = 5; },
         "stage 301: not beyond stage 201"},
        {"episode 2's first against episode 1's", [](auto& t) { t[101].states = 40; },
         "stage 101: not beyond stage 1"},
        {"a missing row", [](auto& t) { t.erase(207); }, "stage 207 has no row"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto table = KeptTable();
        c.change(table);
        const auto breaks = RuleBreaks(table);
        ASSERT_EQ(breaks.size(), 1u);
        EXPECT_EQ(breaks[0].rfind(c.named, 0), 0u) << breaks[0];
    }
    // The first and the second stages of an episode may hold one danger.
    auto table = KeptTable();
    table[101].kinds = {"guard"};
    table[202].kinds = {};
    EXPECT_TRUE(RuleBreaks(table).empty());
}

TEST(ShippedStageDifficulty, TheTableHasARowForEveryStageOnAMapAsItsFileHoldsIt)
{
    const auto table = ParseTable(ReadFile(std::string(VELMO_SOURCE_DIR) + "/docs/stage-difficulty.md"));
    const auto stages = MapStages();
    EXPECT_EQ(table.size(), stages.size()) << "rows for stages on no map";
    for (int stage : stages)
    {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const auto row = table.find(stage);
        ASSERT_NE(row, table.end()) << "no row: run tools/StageContent/stage_difficulty.py";
        const std::string file = ReadFile(kStorage + "StageData_" + std::to_string(stage) + ".txt");
        EXPECT_EQ(row->second.kinds, KindsOf(file));
        EXPECT_EQ(row->second.corridor, LongestForcedCorridor(file));
        EXPECT_EQ(row->second.episode, stage >= 10000 ? stage / 10000 : stage / 100 + 1);
    }
}

TEST(ShippedStageDifficulty, EpisodesTwoToFourKeepTheDesignRules)
{
    const auto table = ParseTable(ReadFile(std::string(VELMO_SOURCE_DIR) + "/docs/stage-difficulty.md"));
    for (const std::string& b : RuleBreaks(table))
        ADD_FAILURE() << b;
}
} // namespace
