// The built player on the data folder the content build wrote from Content/:
// its picture is the sample level (camera, sprites cut from the generated
// atlas with one turned by the sample's script, the textured cube, a canvas
// with the click counter and a button); replayed taps on the button count
// on the screen, and the second tap loads the second level.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// The data folder the build wrote beside the player.
bool CopyBuiltDataFolder(const std::string& to)
{
    std::error_code error;
    const std::filesystem::path built = std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data";
    std::filesystem::copy(built, to, std::filesystem::copy_options::recursive, error);
    return !error;
}

// The button's centre in the replay's points (origin top left of the
// 375 x 667 screen): the button is 420 x 130 pixels, its centre 130 pixels
// above the bottom edge.
const char* kTap = "down 0 187 602\n";
const char* kLift = "up 0 187 602\n";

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
        ASSERT_TRUE(CopyBuiltDataFolder(folder.DataFolder()));
        std::vector<std::string> arguments = {"-frames", c.frames};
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
        const PlayerFrame frame = folder.RunForFrame(arguments);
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
// The sprites' tight meshes and the rest of the level draw the same picture
// on the ES 2.0 device, on a real ES 2.0 context (the player asks for 3.0
// first and is refused).
TEST(SamplePlayerTest, TheSampleLevelDrawsTheSameOnTheGles2Device)
{
    PlayerFolder folder("velmo-sample-es2", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltDataFolder(folder.DataFolder()));
    const PlayerFrame frame = folder.RunForFrame({"-frames", "120"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_NE(frame.output.find("OpenGL ES 2"), std::string::npos) << frame.output;
    EXPECT_TRUE(
        MatchesReferenceImage("Sample/sample-level.png", frame.pixels.data(), frame.width, frame.height, 8));
}

// The sample's Animation bobs the ring on a looping legacy clip; the clip's
// event at the top of each bob calls the sample's script, which logs the
// frame. The stepped clock makes both the pose and the frame the same in
// every run.
TEST(SamplePlayerTest, TheRingBobsOnItsClipAndTheClipsEventReachesTheScript)
{
    PlayerFolder folder("velmo-sample-bob", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltDataFolder(folder.DataFolder()));
    const PlayerFrame frame = folder.RunForFrame({"-frames", "20"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    EXPECT_NE(frame.output.find("The ring bobbed at frame 17"), std::string::npos) << frame.output;
    EXPECT_TRUE(
        MatchesReferenceImage("Sample/sample-bob.png", frame.pixels.data(), frame.width, frame.height, 8));
}
} // namespace
