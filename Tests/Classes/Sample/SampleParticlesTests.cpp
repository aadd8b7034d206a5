// The sample level's particle systems through the built player: the looping
// burst of soft dots with a fixed seed shows above the cube in the -png
// frame after a fixed number of frames, the same picture every run; a tap on
// the button plays the script's burst (Play with children), whose particles
// fall, bounce off a plane and burst again where they die; the fountain on
// the right runs every module that changes particles as they live (their
// velocity, force, wind, speed limit, rotation, size, colour and the frame
// of the atlas they show, over their life and by their speed); the embers
// on the left start prewarmed, placed by the closed form of their
// rotation, velocity and force.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// What the fountain shows in its part of the frame (right of the cube, the
// height of the halo down to the ground's right): pixels of the atlas's
// green head (the sheet's first frame) and of its yellow star (the second),
// however the colour modules tint them.
struct FountainPixels
{
    int green = 0, yellow = 0;
};

// Warm pixels in the embers' part of the frame (left of the orange token's
// leftmost place, from above the arm to below the window).
int CountEmberPixels(const PlayerFrame& frame)
{
    int seen = 0;
    for (int y = int(0.24f * float(frame.height)); y < int(0.43f * float(frame.height)); ++y)
        for (int x = int(0.20f * float(frame.width)); x < int(0.33f * float(frame.width)); ++x)
        {
            const uint8_t* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
            seen += p[0] > p[2] + 30 && p[0] > 110;
        }
    return seen;
}

FountainPixels CountFountainPixels(const PlayerFrame& frame)
{
    FountainPixels seen;
    for (int y = int(0.40f * float(frame.height)); y < int(0.85f * float(frame.height)); ++y)
        for (int x = int(0.62f * float(frame.width)); x < int(0.80f * float(frame.width)); ++x)
        {
            const uint8_t* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
            const int r = p[0], g = p[1], b = p[2];
            seen.green += g > r + 40 && g > b + 40;
            seen.yellow += r > 150 && g > 100 && b < 80 && r > b + 100;
        }
    return seen;
}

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
// The fountain's particles rise in a cone, slow under their force and the
// speed limit, drift left with age, turn, grow and shrink, and run through
// the atlas over their life: the young ones show the head, older ones the
// star, ring and crate, fading out. Two seconds in, both of the first
// frames show in the fountain's part of the frame, which matches its
// reference; at the first frame nothing has been emitted there yet, while
// the prewarmed embers are already spread over theirs.
TEST(SampleParticlesTest, TheFountainRunsItsParticlesThroughTheAtlasAsTheyRiseAndFall)
{
    struct Case
    {
        const char* what;
        const char* frames;
        bool flowing;
        const char* reference;
    } cases[] = {
        {"before its first particle", "1", false, nullptr},
        {"two seconds in", "120", true, "Sample/sample-fountain.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlayerFolder folder("velmo-sample-fountain", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        const PlayerFrame frame =
            folder.RunForFrameOnTheSteppedClock({"-scene", "Sample", "-frames", c.frames});
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
        EXPECT_GT(CountEmberPixels(frame), 100) << "the embers, prewarmed";
        const FountainPixels seen = CountFountainPixels(frame);
        if (c.flowing)
        {
            EXPECT_GT(seen.green, 200) << "the young particles show the sheet's first frame";
            EXPECT_GT(seen.yellow, 200) << "older ones have moved on to its second";
        }
        else
        {
            EXPECT_LT(seen.green, 20);
            EXPECT_LT(seen.yellow, 20);
        }
        if (c.reference != nullptr)
        {
            EXPECT_TRUE(
                MatchesReferenceImage(c.reference, frame.pixels.data(), frame.width, frame.height, 8));
        }
    }
}
} // namespace
