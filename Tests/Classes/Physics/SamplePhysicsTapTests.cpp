// A tap on the 3D physics sample's cube through the built player: the
// replay presses the cube, the 3D mouse pick sends the cube's script
// OnMouseDown, and the same script's Physics.Raycast along the main camera's
// ray through the pointer names the cube, in the frame of the press; a press
// beside the cube names nothing and presses nothing.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The probe's lines, each once (the player prints a log line twice: to the
// system log with its process prefix, and plainly).
std::vector<std::string> ProbeLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if ((line.find(" pressed at frame ") != std::string::npos ||
             line.find("the camera's ray names") != std::string::npos) &&
            line.find("VelmoPlayer[") == std::string::npos)
            lines.push_back(line);
    return lines;
}

// The cube spans x -2.5..2.5 and y -3.8..-2.8 under an orthographic camera of
// size 5 on a 667 x 375 point screen (37.5 points a unit): the world point
// (-2.2, -3.6) is the screen point (251, 322), below where the primitives
// land; (333, 20) is empty sky.
TEST(SamplePhysicsTapTest, ATapOnTheCubeSendsOnMouseDownAndTheCamerasRayNamesIt)
{
    PlayerFolder folder("velmo-sample-physics-tap", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const std::string replay = folder.DataFolder() + "/../tap.replay";
    std::ofstream out(replay);
    out << "10 down 0 251 322\n11 up 0 251 322\n"
        << "20 down 0 333 20\n21 up 0 333 20\n";
    out.close();
    const PlayerFrame frame =
        folder.RunForFrame({"-scene", "PhysicsSample", "-frames", "30", "-replay", replay, "-verbose"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    const std::vector<std::string> expected = {
        "Floor pressed at frame 10",
        "the camera's ray names Floor at frame 10",
        "the camera's ray names nothing at frame 20",
    };
    EXPECT_EQ(ProbeLines(frame.output), expected) << frame.output;
}
} // namespace
