// Fences in the whole player, on the shipped stage 1: replayed swipes walk
// the player up to the fence on the left edge of the tile at 8,4 and swipe
// right into it from across, then step left onto 6,4 and swipe up into the
// fence on that tile's own top edge. Both swipes leave the player where it
// stands, blocked on that side, and the stage goes on.
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include <gtest/gtest.h>

namespace
{
using StageReplay::g_Seen;
using StageFencePlayerTest = StageReplay::StageReplayPlayerTest;

TEST_F(StageFencePlayerTest, SwipesIntoFencesFromEitherSideLeaveThePlayerInPlace)
{
    LogCapture log;
    Run(1, StageReplay::Swipes("UUUURLU", 420, 90), 420 + 8 * 90, log);
    EXPECT_TRUE(g_Seen.tutorialClosed);
    EXPECT_FALSE(g_Seen.lost) << g_Seen.lostAt;
    // The start, then five steps for seven swipes: the swipe right at 7,4
    // and the swipe up at 6,4 are refused.
    EXPECT_EQ(g_Seen.steps, "7,0 7,1 7,2 7,3 7,4:R 6,4:U") << log.Text();
}
} // namespace
