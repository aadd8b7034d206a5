// A loss to a zombie in the whole player: on the shipped stage 1, replayed
// swipes walk the player up column 7 onto the guard's row 5 as the guard
// turns back at the right-hand wall; the guard sees the player and tracks,
// and the player's next step, into the guard, ends the stage. The fail
// screen opens half a second after the catch, the guard's achievement is
// counted, and the frame on the fail screen matches its reference.
#include "Tests/Classes/Stage/StageReplaySupport.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

namespace
{
using StageReplay::g_Seen;
using StageCaughtPlayerTest = StageReplay::StageReplayPlayerTest;

TEST_F(StageCaughtPlayerTest, AGuardThatSeesThePlayerCatchesItAndTheFailScreenOpens)
{
    LogCapture log;
    // Frames enough for the catch, the half second and the screen's fade.
    Run(1, StageReplay::Swipes("UUUUURR", 420, 60), 420 + 10 * 60, log, 0);
    EXPECT_TRUE(g_Seen.tutorialClosed);
    EXPECT_EQ(g_Seen.steps, "7,0 7,1 7,2 7,3 7,4:R 7,5 8,5:D");
    // The guard walks right along row 5, turns back at the wall and then
    // tracks the player it sees in front of it.
    EXPECT_EQ(g_Seen.zombies, "5,5 9,8 | 6,5 9,8 | 7,5 9,8 | 8,5 9,8 | 9,5 9,8 | 10,5 9,8 | 9,5! 9,8");
    ASSERT_TRUE(g_Seen.lost) << log.Text();
    EXPECT_FALSE(g_Seen.won);
    EXPECT_EQ(g_Seen.lostAt.substr(0, 4), "9,5 ") << g_Seen.lostAt;
    ASSERT_GE(g_Seen.failOpenedAt, 0.0) << "the fail screen never opened";
    EXPECT_TRUE(g_Seen.failMode);
    EXPECT_NEAR(g_Seen.failOpenedAt - g_Seen.diedAt, 0.5, 1.0 / 30.0 + 1e-9); // a step of the host clock
    EXPECT_NE(g_Seen.achievements.find("Vesk_Zombie1\t0\t1\tTRUE"), std::string::npos) << g_Seen.achievements;
    EXPECT_NE(g_Seen.achievements.find("Vesk_Die1\t0\t1\tFALSE"), std::string::npos) << g_Seen.achievements;
    const std::vector<uint8_t>& frame = Host().LastFrame();
    ASSERT_GE(frame.size(), size_t(Host().LastFrameWidth()) * size_t(Host().LastFrameHeight()) * 4);
    EXPECT_TRUE(MatchesReferenceImage("Stage/stage-1-caught.png", frame.data(), Host().LastFrameWidth(),
                                      Host().LastFrameHeight(), 8));
}
} // namespace
