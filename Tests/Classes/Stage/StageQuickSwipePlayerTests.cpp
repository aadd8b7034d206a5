// Swipes as a window at a low frame rate delivers them: the press, the move
// and the lift of a finger all come between two frames. The stage still sees
// the touch begin where the finger went down and end where it came up, so
// each swipe steps the player, as the same swipes spread over frames do.
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using StageReplay::g_Seen;
// The parameter: whether a move comes between the press and the lift.
class StageQuickSwipePlayerTest : public StageReplay::StageReplayPlayerTest,
                                  public testing::WithParamInterface<bool>
{
};

// Up swipes on shipped stage 1, one every 60 frames from frame 420, each
// within one frame.
std::string SwipesInOneFrame(int count, bool withMove)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        const std::string f = std::to_string(420 + 60 * i);
        text += f + " down 0 333 220\n";
        if (withMove)
            text += f + " move 0 333 185\n";
        text += f + " up 0 333 150\n";
    }
    return text;
}

TEST_P(StageQuickSwipePlayerTest, ASwipeWhosePressAndReleaseFallInOneFrameStepsThePlayer)
{
    LogCapture log;
    Run(1, SwipesInOneFrame(3, GetParam()), 420 + 4 * 60, log);
    EXPECT_TRUE(g_Seen.tutorialClosed);
    EXPECT_EQ(g_Seen.steps, "7,0 7,1 7,2 7,3") << log.Text();
}

INSTANTIATE_TEST_SUITE_P(OneFrame, StageQuickSwipePlayerTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "PressMoveAndLift" : "PressAndLift"; });
} // namespace
