// The sample level's particle systems through the built player: the looping
// burst of soft dots with a fixed seed shows above the cube in the -png
// frame after a fixed number of frames, the same picture every run; a tap on
// the button plays the script's burst (Play with children), whose particles
// fall, bounce off a plane and burst again where they die.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
TEST(SampleParticlesTest, TheSparksShowAboveTheCubeAfterSixtyFrames)
{
    PlayerFolder folder("velmo-sample-particles", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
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

// The button's centre in the replay's points (see SamplePlayerTests).
TEST(SampleParticlesTest, ATapPlaysABurstThatBouncesOffAPlaneAndBurstsWhereItDies)
{
    struct Case
    {
        const char* what;
        const char* frames;
        const char* reference;
    } cases[] = {
        {"rising from the emitter", "20", "Sample/sample-burst-rising.png"},
        {"bounced off the plane", "50", "Sample/sample-burst-bounced.png"},
        {"the death bursts", "80", "Sample/sample-burst-deaths.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlayerFolder folder("velmo-sample-burst", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        const std::string replay = folder.DataFolder() + "/../tap.replay";
        std::ofstream(replay) << "5 down 0 333 310\n5 up 0 333 310\n";
        const PlayerFrame frame =
            folder.RunForFrame({"-scene", "Sample", "-frames", c.frames, "-replay", replay});
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
        EXPECT_TRUE(MatchesReferenceImage(c.reference, frame.pixels.data(), frame.width, frame.height, 8));
    }
}
} // namespace
