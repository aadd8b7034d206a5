// The sample camera carries two camera effects from the first-pass script
// assembly, vignetting and tonemapping, with their shaders from the sample
// content: the built player's -png frame of the sample level shows the
// darkened corners, and neither effect reports a missing shader or
// switches itself off.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
int Brightness(const PlayerFrame& frame, int x, int y)
{
    const size_t at = (size_t(y) * size_t(frame.width) + size_t(x)) * 4;
    return frame.pixels[at] + frame.pixels[at + 1] + frame.pixels[at + 2];
}

TEST(SampleCameraEffectsTest, TheSampleCameraDrawsThroughVignettingAndTonemapping)
{
    PlayerFolder folder("velmo-sample-effects", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame = folder.RunForFrameOnTheSteppedClock({"-scene", "Sample", "-frames", "30"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("Missing shader"), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("has been disabled"), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("is not supported on this platform"), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    // The background at the corners is darkened well below the same
    // background beside the centre (the camera clears to one colour).
    const int corner = Brightness(frame, 4, 4);
    const int inner = Brightness(frame, frame.width / 2 - frame.width / 5, frame.height / 2);
    EXPECT_LT(corner * 3, inner) << corner << " at the corner, " << inner << " inside";
}
} // namespace
