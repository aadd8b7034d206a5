// The physics sample's physic materials, through the built player: up right
// three balls (no material of their own) fall onto three pads, "Rubber"
// (bounciness 0.9, bounce combine maximum), "Soft Rubber" (0.9, averaged with
// the ball's 0) and a pad without a material, so the first bounces back most
// of the way, the second about a fifth of the way and the third stays where it
// lands; and beside them two blocks stand on ramps tilted 35 degrees, one of
// "Rough Stone" (friction 1.2) that holds its block, one of "Grooved Ice"
// (the same friction across it, none along its length) down which the block
// slides to the stop at its foot.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The sample's orthographic camera shows x -8.9..8.9 and y -5..5.
constexpr float kHalfWidth = 8.8933f;

std::vector<int> AtWorld(const PlayerFrame& frame, float x, float y)
{
    return frame.At((x + kHalfWidth) / (2 * kHalfWidth), (5.0f - y) / 10.0f);
}

bool Cyan(const std::vector<int>& p)
{
    return p[0] < 150 && p[1] > 180 && p[2] > 200;
}

bool Red(const std::vector<int>& p)
{
    return p[0] > 150 && p[1] < 120;
}

// The height of the middle of the ball drawn in the column at x, above the
// ledge's fast balls (y above -1.5); a large negative value when none is.
float BallHeight(const PlayerFrame& frame, float x)
{
    const int column = int((x + kHalfWidth) / (2 * kHalfWidth) * float(frame.width));
    int top = -1, bottom = -1;
    for (int row = 0; row < frame.height * 65 / 100; ++row)
    {
        const size_t i = (size_t(row) * size_t(frame.width) + size_t(column)) * 4;
        const std::vector<int> p = {frame.pixels[i], frame.pixels[i + 1], frame.pixels[i + 2]};
        if (!Cyan(p))
            continue;
        if (top < 0)
            top = row;
        bottom = row;
    }
    if (top < 0)
        return -1e6f;
    return 5.0f - (float(top + bottom) / 2.0f) / float(frame.height) * 10.0f;
}

TEST(SamplePhysicMaterialTest, EachPadBouncesItsBallByItsMaterialAndTheGroovedRampLetsItsBlockSlide)
{
    PlayerFolder folder("velmo-sample-physic-materials", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    // Frame 35 on the stepped clock, 1.17 s in: the balls landed at 0.8 s.
    const PlayerFrame frame =
        folder.RunForFrameOnTheSteppedClock({"-scene", "PhysicsSample", "-frames", "35"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("Invalid physics material"), std::string::npos) << frame.output;
    // A ball resting on its pad has its middle at 0.65.
    struct Ball
    {
        const char* pad;
        float x, lowest, highest;
    } const balls[] = {
        {"Rubber (0.9, the maximum of both)", 4.4f, 2.2f, 3.3f},
        {"Soft Rubber (0.45, the average of both)", 5.7f, 0.9f, 1.6f},
        {"no material (0)", 7.0f, 0.6f, 0.7f},
    };
    for (const Ball& b : balls)
    {
        const float height = BallHeight(frame, b.x);
        EXPECT_GT(height, b.lowest) << b.pad;
        EXPECT_LT(height, b.highest) << b.pad;
    }
    // By frame 60 (2 s) the sliding block has come to rest at the stop.
    const PlayerFrame later =
        folder.RunForFrameOnTheSteppedClock({"-scene", "PhysicsSample", "-frames", "60"});
    ASSERT_TRUE(later.read) << later.output;
    struct Spot
    {
        const char* what;
        float x, y;
        bool red;
    } const spots[] = {
        {"the block on the grooved ice, slid down to the stop", 8.41f, 2.56f, true},
        {"where that block stood", 7.83f, 2.97f, false},
        {"the block on the rough stone, where it stood", 7.83f, 1.57f, true},
    };
    for (const Spot& s : spots)
    {
        const std::vector<int> p = AtWorld(later, s.x, s.y);
        EXPECT_EQ(Red(p), s.red) << s.what << ": " << p[0] << " " << p[1] << " " << p[2];
    }
}
} // namespace
