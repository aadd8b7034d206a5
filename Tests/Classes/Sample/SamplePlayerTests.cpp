// The built player on the data folder the content build wrote from Content/:
// its picture is the sample level (camera, sprites cut from the generated
// atlas with one turned by the sample's script, the textured cube, a canvas
// with the click counter and a button); replayed taps on the button count
// on the screen, and the second tap loads the second level, where a
// kinematic walker steps over a row of trigger tiles, counting what it
// enters and leaves, beside a star that counts the taps that reach it, under
// a row of the sprite kit's items (a sprite, an animated sprite, a sliced
// panel and a text mesh), and a fan whose mesh its script builds.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The button's centre in the replay's points (origin top left of the
// landscape 667 x 375 screen): the button is 420 x 130 pixels, its centre
// 130 pixels above the bottom edge.
const char* kTap = "down 0 333 310\n";
const char* kLift = "up 0 333 310\n";

TEST(SamplePlayerTest, TheSampleIsDrawnAndItsButtonCountsTapsThenLoadsTheSecondLevel)
{
    struct Case
    {
        const char* what;
        std::vector<int> tapFrames;
        const char* frames;
        const char* reference;
    };
    const Case cases[] = {
        {"no tap: the level, the star turned by the script", {}, "120", "Sample/sample-level.png"},
        {"one tap: the counter shows it", {5}, "30", "Sample/sample-one-tap.png"},
        {"the second tap: the second level", {5, 10}, "30", "Sample/sample-second-level.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlayerFolder folder("velmo-sample", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        std::vector<std::string> arguments = {"-scene", "Sample", "-frames", c.frames};
        if (!c.tapFrames.empty())
        {
            const std::string replay = folder.DataFolder() + "/../taps.replay";
            std::ofstream out(replay);
            for (int frame : c.tapFrames)
                out << frame << " " << kTap << frame << " " << kLift;
            out.close();
            arguments.push_back("-replay");
            arguments.push_back(replay);
        }
        const PlayerFrame frame = c.tapFrames.empty() ? folder.RunForFrameOnTheSteppedClock(arguments)
                                                      : folder.RunForFrame(arguments);
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        ASSERT_TRUE(frame.read) << frame.output;
        // Every object the levels name loads, every script with it.
        EXPECT_EQ(frame.output.find("could not be loaded"), std::string::npos) << frame.output;
        EXPECT_EQ(frame.output.find("script on this Behaviour is missing"), std::string::npos)
            << frame.output;
        EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
        EXPECT_TRUE(MatchesReferenceImage(c.reference, frame.pixels.data(), frame.width, frame.height, 8));
    }
}
// The lines the second level's scripts log for their 2D physics messages and
// taps, in the order they came.
std::vector<std::string> PhysicsMessages(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("walker ", 0) == 0 || line.rfind("tap target ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// Two taps on the button load the second level during frame 10; the walker
// starts on the first of the four tiles and moves one tile every 10 frames
// from its first frame, and the taps at frames 40 and 44 land on the star
// (its centre is 2 units below the screen's, 75 points at 37.5 points a
// unit), the one at 50 beside it. The messages come in the fixed steps
// after each move, the tiles' enters and exits of one step by pair key.
TEST(SamplePlayerTest, TheWalkerCountsTheTilesItCrossesAndTheStarItsTapsInTheSecondLevel)
{
    PlayerFolder folder("velmo-sample-walker", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const std::string replay = folder.DataFolder() + "/../walk.replay";
    std::ofstream out(replay);
    out << "5 " << kTap << "5 " << kLift << "10 " << kTap << "10 " << kLift //
        << "40 down 0 333 262\n41 up 0 333 262\n"
        << "44 down 0 338 270\n45 up 0 338 270\n"
        << "50 down 0 250 262\n51 up 0 250 262\n";
    out.close();
    const PlayerFrame frame =
        folder.RunForFrame({"-scene", "Sample", "-frames", "60", "-replay", replay, "-verbose"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    const std::vector<std::string> expected = {
        "walker entered Tile 1 at frame 12", "walker left Tile 1 at frame 23",
        "walker entered Tile 2 at frame 23", "walker left Tile 2 at frame 33",
        "walker entered Tile 3 at frame 33", "tap target tapped at frame 40",
        "walker left Tile 3 at frame 43",    "walker entered Tile 4 at frame 43",
        "tap target tapped at frame 44",     "walker entered Tile 3 at frame 53",
        "walker left Tile 4 at frame 53",
    };
    EXPECT_EQ(PhysicsMessages(frame.output), expected) << frame.output;
    // "Entered: 5  Left: 4" and "Taps: 2" on the screen.
    EXPECT_TRUE(MatchesReferenceImage("Sample/sample-second-level-walker.png", frame.pixels.data(),
                                      frame.width, frame.height, 8));
}

// The fan's script builds its mesh when the second level starts (frame 12)
// and turns it 2 degrees a frame, its size following the curve it made
// from three keys: 1.5 at half of each 60-frame breath, 1 at its ends. The
// pictures of the second level show it (at frame 30 and 60 above).
TEST(SamplePlayerTest, TheFanItsScriptBuiltTurnsAndBreathesOnItsCurve)
{
    PlayerFolder folder("velmo-sample-fan", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const std::string replay = folder.DataFolder() + "/../fan.replay";
    std::ofstream out(replay);
    out << "5 " << kTap << "5 " << kLift << "10 " << kTap << "10 " << kLift;
    out.close();
    const PlayerFrame frame =
        folder.RunForFrame({"-scene", "Sample", "-frames", "90", "-replay", replay, "-verbose"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    std::vector<std::string> lines;
    std::istringstream in(frame.output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("fan ", 0) == 0)
            lines.push_back(line);
    const std::vector<std::string> expected = {
        "fan built, its bounds Center: (0.0, 0.0, 0.0), Extents: (1.0, 1.0, 0.0) at frame 12",
        "fan breathes on 3 keys at frame 12",
        "fan turned (0.0, 0.0, 60.0), size (1.5, 1.5, 1.0) at frame 30",
        "fan turned (0.0, 0.0, 120.0), size (1.0, 1.0, 1.0) at frame 60",
        "fan turned (0.0, 0.0, 180.0), size (1.5, 1.5, 1.0) at frame 90",
    };
    EXPECT_EQ(lines, expected) << frame.output;
}

// The sprites' tight meshes and the rest of the level draw the same picture
// on the ES 2.0 device, on a real ES 2.0 context (the player asks for 3.0
// first and is refused).
TEST(SamplePlayerTest, TheSampleLevelDrawsTheSameOnTheGles2Device)
{
    PlayerFolder folder("velmo-sample-es2", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame = folder.RunForFrameOnTheSteppedClock({"-scene", "Sample", "-frames", "120"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_NE(frame.output.find("OpenGL ES 2"), std::string::npos) << frame.output;
    EXPECT_TRUE(
        MatchesReferenceImage("Sample/sample-level.png", frame.pixels.data(), frame.width, frame.height, 8));
}

// The sample's Animation bobs the ring on a looping legacy clip; the clip's
// event at the top of each bob calls the sample's script, which logs the
// frame (shown with -verbose). The stepped clock makes both the pose and the frame the same in
// every run.
TEST(SamplePlayerTest, TheRingBobsOnItsClipAndTheClipsEventReachesTheScript)
{
    PlayerFolder folder("velmo-sample-bob", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame =
        folder.RunForFrameOnTheSteppedClock({"-scene", "Sample", "-frames", "20", "-verbose"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    EXPECT_NE(frame.output.find("The ring bobbed at frame 17"), std::string::npos) << frame.output;
    EXPECT_TRUE(
        MatchesReferenceImage("Sample/sample-bob.png", frame.pixels.data(), frame.width, frame.height, 8));
}
} // namespace
