// The stage solver's winning move list played through the whole player: for
// one stage of each episode the solver's moves
// become swipes at the frames the solver played them (each the frames it
// found between its moves after the first), the player wins the stage, the
// result screen opens in clear mode and the stored clear record holds the
// stars the solver predicted.
#include "Tests/Classes/Stage/StageReplaySupport.h"
#include "Tests/Classes/StageSolverRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
using StageReplay::g_Seen;

class SolvedRouteReplayPlayerTest : public StageReplay::StageReplayPlayerTest,
                                    public testing::WithParamInterface<int>
{
};

// The missions stored cleared in the stage's row of the clear record
// (episode, stage, enabled, three mission flags); -1 without a row.
int StarsOfClearRecord(const std::string& record, int stage)
{
    std::istringstream lines(record);
    for (std::string line; std::getline(lines, line);)
    {
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string c; std::getline(split, c, '\t');)
            cells.push_back(c);
        if (cells.size() < 6 || cells[1] != std::to_string(stage))
            continue;
        return (cells[3] == "true") + (cells[4] == "true") + (cells[5] == "true");
    }
    return -1;
}

TEST_P(SolvedRouteReplayPlayerTest, TheSolversMovesWinTheStageWithThePredictedStars)
{
    const int stage = GetParam();
    const SolverRun solved = RunStageSolver(
        std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/StageData_" + std::to_string(stage) + ".txt");
    ASSERT_EQ(solved.status, 0) << solved.out << solved.err;
    const std::string moves = solved.Get("moves");
    const std::vector<int> waits = solved.Waits();
    ASSERT_EQ(waits.size() + 1, moves.size()) << solved.out;
    constexpr long kFirst = 420;
    std::string replay;
    long frame = kFirst;
    for (size_t i = 0; i < moves.size(); ++i)
    {
        replay += StageReplay::Swipes(moves.substr(i, 1), frame, 0);
        if (i < waits.size())
            frame += waits[i];
    }
    LogCapture log;
    Run(stage, replay, frame + 400, log);
    EXPECT_FALSE(g_Seen.lost) << g_Seen.lostAt << "\nsteps " << g_Seen.steps;
    ASSERT_TRUE(g_Seen.won) << "steps " << g_Seen.steps << "\n" << log.Text();
    EXPECT_TRUE(g_Seen.clearMode);
    EXPECT_EQ(StarsOfClearRecord(g_Seen.clearRecord, stage), solved.Number("stars on that route"))
        << g_Seen.clearRecord;
}

// A timed trap (episode 1), the boss's round (2), swamps between two
// launchers (3), the bat knocking a watcher down from behind (4).
INSTANTIATE_TEST_SUITE_P(OneStageOfEachEpisode, SolvedRouteReplayPlayerTest,
                         testing::Values(7, 106, 205, 303),
                         [](const testing::TestParamInfo<int>& info)
                         { return "Stage" + std::to_string(info.param); });
} // namespace
