// The joints sample's other joint kinds, through the built player: up right
// a lantern hangs from the world on a CharacterJoint with its cap held on by
// a FixedJoint, and a plumb on a ConfigurableJoint (free only up and down,
// within 0.6 units) drops to its limit and stays there. Read from the -png
// frame after two seconds on the stepped clock: each body stands where its
// joint keeps it, where without the joint it would have fallen out of view.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The sample's orthographic camera shows x -8.9..8.9 and y -5..5.
std::vector<int> AtWorld(const PlayerFrame& frame, float x, float y)
{
    return frame.At((x + 8.8933f) / 17.7867f, (5.0f - y) / 10.0f);
}

bool Painted(const std::vector<int>& p)
{
    return p[0] > 150 && p[1] < 120;
}

TEST(SampleJointKindsTest, TheLanternHangsWithItsCapAndThePlumbStopsAtItsLimit)
{
    PlayerFolder folder("velmo-sample-joint-kinds", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame =
        folder.RunForFrameOnTheSteppedClock({"-scene", "JointsSample", "-frames", "120"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("NxScene::createJoint"), std::string::npos) << "every joint was made";
    struct Spot
    {
        const char* what;
        float x, y;
        bool painted;
    } const spots[] = {
        {"the lantern, on its character joint", 6.0f, 2.4f, true},
        {"the lantern's cap, fixed to it", 6.0f, 2.9f, true},
        {"the plumb at its limit, 0.6 below its start", 7.8f, 2.2f, true},
        {"where the plumb started", 7.8f, 2.8f, false},
        {"below the lantern", 6.0f, 1.5f, false},
    };
    for (const Spot& s : spots)
    {
        const std::vector<int> p = AtWorld(frame, s.x, s.y);
        EXPECT_EQ(Painted(p), s.painted) << s.what << ": " << p[0] << " " << p[1] << " " << p[2];
    }
}
} // namespace
