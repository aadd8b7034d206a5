// The sample level's looping particle system through the built player: its
// burst of soft dots with a fixed seed shows above the cube in the -png
// frame after a fixed number of frames, the same picture every run.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
bool CopyBuiltData(const std::string& to)
{
    std::error_code error;
    const std::filesystem::path built = std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data";
    std::filesystem::copy(built, to, std::filesystem::copy_options::recursive, error);
    return !error;
}

TEST(SampleParticlesTest, TheSparksShowAboveTheCubeAfterSixtyFrames)
{
    PlayerFolder folder("velmo-sample-particles", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltData(folder.DataFolder()));
    const PlayerFrame frame = folder.RunForFrameOnTheSteppedClock({"-scene", "Sample", "-frames", "60"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("could not be loaded"), std::string::npos) << frame.output;
    // Warm dots over the blue background between the head and the star.
    int warm = 0;
    for (int i = 0; i < 40; ++i)
    {
        const std::vector<int> rgb = frame.At(0.3f + 0.01f * float(i), 0.36f);
        warm += rgb[0] > rgb[2] + 40;
    }
    EXPECT_GT(warm, 3) << "particles drawn";
    EXPECT_TRUE(MatchesReferenceImage("Sample/sample-particles.png", frame.pixels.data(), frame.width,
                                      frame.height, 8));
}
} // namespace
