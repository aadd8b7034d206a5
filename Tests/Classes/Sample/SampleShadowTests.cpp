// The sample level's sun casts real-time shadows through the built player:
// the cube's shadow darkens the ground under it in the -png frame, on the
// OpenGL ES 3.0 device and on the ES 2.0 device (a real ES 2.0 context,
// which samples a depth map without native comparison).
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
void ExpectTheCubeShadowsTheGround(const char* folderName, const char* apiLine)
{
    PlayerFolder folder(folderName, VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame = folder.RunForFrameOnTheSteppedClock({"-scene", "Sample", "-frames", "120"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_NE(frame.output.find(apiLine), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("could not be loaded"), std::string::npos) << frame.output;
    // The ground beside the shadow and in it (below and right of the cube,
    // as the sun shines from the upper left, in front).
    const std::vector<int> lit = frame.At(0.405f, 0.607f);
    const std::vector<int> alsoLit = frame.At(0.633f, 0.72f);
    const std::vector<int> shadowed = frame.At(0.551f, 0.64f);
    EXPECT_GT(lit[1], 80) << "lit ground";
    EXPECT_GT(alsoLit[1], 80) << "lit ground";
    EXPECT_LT(shadowed[1], lit[1] / 2) << "the cube's shadow";
    EXPECT_TRUE(
        MatchesReferenceImage("Sample/sample-level.png", frame.pixels.data(), frame.width, frame.height, 8));
}

TEST(SampleShadowTest, TheSunShadowsTheGroundUnderTheCubeOnTheGles3Device)
{
    ExpectTheCubeShadowsTheGround("velmo-sample-shadow", "OpenGL ES 3");
}

TEST(SampleShadowTest, TheSunShadowsTheGroundUnderTheCubeOnTheGles2Device)
{
    ExpectTheCubeShadowsTheGround("velmo-sample-shadow-es2", "OpenGL ES 2");
}
} // namespace
