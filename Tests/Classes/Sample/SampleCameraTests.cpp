// The sample level's camera view through the built player: with a stand-in
// camera (-camera) its script plays a WebCamTexture on the view's quad,
// whose picture is the camera's moving test pattern in the -png frame (the
// camera's texture is upside down for GL, as the platform's is); without a
// camera the quad stays hidden.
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

bool Near(const std::vector<int>& rgb, int r, int g, int b)
{
    return std::abs(rgb[0] - r) < 40 && std::abs(rgb[1] - g) < 40 && std::abs(rgb[2] - b) < 40;
}
} // namespace

TEST(SampleCameraTest, AStandInCameraShowsItsPatternOnTheCameraView)
{
    PlayerFolder folder("velmo-sample-camera", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltData(folder.DataFolder()));
    const PlayerFrame frame = folder.RunForFrameOnTheSteppedClock(
        {"-scene", "Sample", "-frames", "10", "-camera", "Stand-in Camera"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("webcam"), std::string::npos) << frame.output;
    // The pattern's quadrants, upside down: blue over red in the middle
    // band (the pattern moved right by 8 pixels a frame).
    EXPECT_TRUE(Near(frame.At(0.53f, 0.42f), 0, 0, 210)) << "blue";
    EXPECT_TRUE(Near(frame.At(0.53f, 0.58f), 210, 0, 0)) << "red";
    EXPECT_TRUE(Near(frame.At(0.43f, 0.58f), 0, 210, 0)) << "green";
    EXPECT_TRUE(Near(frame.At(0.43f, 0.42f), 210, 210, 210)) << "white";
    EXPECT_TRUE(MatchesReferenceImage("Sample/sample-camera-view.png", frame.pixels.data(), frame.width,
                                      frame.height, 8));

    const PlayerFrame without = folder.RunForFrameOnTheSteppedClock({"-scene", "Sample", "-frames", "10"});
    ASSERT_TRUE(without.read) << without.output;
    EXPECT_FALSE(Near(without.At(0.53f, 0.42f), 0, 0, 210));
    EXPECT_FALSE(Near(without.At(0.53f, 0.58f), 210, 0, 0));
}
