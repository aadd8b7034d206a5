// The shipped stages 1 to 4 won in the whole player by replayed swipes, one
// every 60 frames (a zombies' turn ends well within it): each replay walks
// the player past the stage's zombies, traps and fences to its goal, which
// stores the stage's clear record, enables the next stage and opens the
// result screen in clear mode. Stage 1 first closes its tutorial through
// the "Tutorial Next" button. The steps taken are checked too, so a swipe
// that a changed turn drops shows where.
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{
using StageReplay::g_Seen;

struct WinCase
{
    int stage;
    const char* moves;
    const char* steps; // where each turn came back, with the blocked sides
    // The stage's clear row (episode, stage, enabled as before: the test
    // opens it directly, first mission) and the next stage's, now enabled.
    const char* cleared;
    const char* enabled;
};

void PrintTo(const WinCase& c, std::ostream* out)
{
    *out << "stage " << c.stage << " by " << c.moves;
}

const WinCase kWins[] = {
    // Straight up column 3, between the guard walking row 5 and the fences
    // of 4,4 and 2,10, past the turning watcher's sight.
    {1, "UUUUUUUUUUU", "3,0 3,1 3,2 3,3 3,4:R 3,5 3,6 3,7 3,8 3,9 3,10:L", "1\t1\ttrue\ttrue", "1\t2\ttrue"},
    // Along the bottom row and up the right-hand column, past the citizen,
    // away from the runner's column and the door fences.
    {2, "RRRRRURUUUUUUUUUU",
     "0,0 1,0 2,0 3,0 4,0 5,0:R 5,1 6,1:RD 6,2:R 6,3:R 6,4:R 6,5:R 6,6:R 6,7:R 6,8:R 6,9:R 6,10:R",
     "1\t2\tfalse\ttrue", "1\t3\ttrue"},
    // Up column 1 (the fence of 2,2 on its right), crossing row 6 between
    // two arrows of the launcher at 0,6: the step back and forth at the start
    // times it. Then right along the top row, over the fence of 5,10.
    {3, "RLRUUUUUUUUUUURRRRRR",
     "0,0 1,0 0,0 1,0 1,1 1,2:R 1,3 1,4 1,5:R 1,6 1,7 1,8 1,9 1,10 1,11 2,11 3,11 4,11 5,11:D 6,11",
     "1\t3\tfalse\ttrue", "1\t4\ttrue"},
    // Up column 3; a step aside and back at the start lets the guard of
    // row 10 walk past column 3 before the player reaches it.
    {4, "ULRUUUUUUUUUUUU", "3,0 3,1 2,1 3,1 3,2 3,3 3,4 3,5 3,6 3,7 3,8 3,9 3,10 3,11 3,12",
     "1\t4\tfalse\ttrue", "1\t5\ttrue"},
};

class StageWinPlayerTest : public StageReplay::StageReplayPlayerTest,
                           public testing::WithParamInterface<WinCase>
{
};

TEST_P(StageWinPlayerTest, ReplayedSwipesWinTheStageAndStoreItsClearRecord)
{
    const WinCase& c = GetParam();
    constexpr long kFirst = 420, kEvery = 60;
    const std::string moves = c.moves;
    LogCapture log;
    Run(c.stage, StageReplay::Swipes(moves, kFirst, kEvery), kFirst + (long)(moves.size() + 3) * kEvery, log);
    EXPECT_EQ(g_Seen.tutorialClosed, c.stage == 1);
    EXPECT_FALSE(g_Seen.lost) << g_Seen.lostAt;
    EXPECT_EQ(g_Seen.steps, c.steps);
    ASSERT_TRUE(g_Seen.won) << log.Text();
    EXPECT_TRUE(g_Seen.clearMode);
    EXPECT_NE(g_Seen.clearRecord.find(std::string("\n") + c.cleared), std::string::npos)
        << g_Seen.clearRecord;
    EXPECT_NE(g_Seen.clearRecord.find(std::string("\n") + c.enabled), std::string::npos)
        << g_Seen.clearRecord;
}

INSTANTIATE_TEST_SUITE_P(ShippedStages, StageWinPlayerTest, testing::ValuesIn(kWins),
                         [](const testing::TestParamInfo<WinCase>& info)
                         { return "Stage" + std::to_string(info.param.stage); });
} // namespace
