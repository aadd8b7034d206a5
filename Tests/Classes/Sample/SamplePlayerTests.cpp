// The built player on the data folder the content build wrote from Content/:
// after 120 frames its picture is the sample level (camera, sprites cut from
// the generated atlas, the textured cube).
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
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

TEST(SamplePlayerTest, ThePlayerDrawsTheSampleLevelFromTheBuiltContent)
{
    PlayerFolder folder("velmo-sample", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltDataFolder(folder.DataFolder()));
    const PlayerFrame frame = folder.RunForFrame({"-frames", "120"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    // Every object the level names loads.
    EXPECT_EQ(frame.output.find("could not be loaded"), std::string::npos) << frame.output;
    EXPECT_TRUE(
        MatchesReferenceImage("Sample/sample-level.png", frame.pixels.data(), frame.width, frame.height, 8));
}
} // namespace
