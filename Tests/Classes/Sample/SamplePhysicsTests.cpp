// The 3D physics sample level through the built player: its script drops
// primitives made by GameObject.CreatePrimitive onto a flat cube beside a
// trigger zone that counts what enters it on screen, and the floor notes
// what lands on it. On the stepped clock the messages arrive on the same
// frames every run, and the -png frame after a fixed number of frames
// matches its reference.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The scripts' lines (shown with -verbose), each once (a copy in the
// system log carries the process prefix).
std::vector<std::string> EventLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.find(" at frame ") != std::string::npos && line.find("VelmoPlayer[") == std::string::npos)
            lines.push_back(line);
    return lines;
}

TEST(SamplePhysicsTest, PrimitivesFallOntoTheFloorAndTheZoneCountsWhatEntersIt)
{
    PlayerFolder folder("velmo-sample-physics", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame =
        folder.RunForFrameOnTheSteppedClock({"-scene", "PhysicsSample", "-frames", "120", "-verbose"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("could not be loaded"), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("Can't add component"), std::string::npos) << frame.output;
    const std::vector<std::string> expected = {
        "dropped Sphere 1 at frame 1",
        "dropped Capsule 2 at frame 21",
        "floor hit by Sphere 1, normal down at frame 33",
        "dropped Cylinder 3 at frame 41",
        "zone entered by Capsule 2 at frame 45",
        "floor hit by Capsule 2, normal down at frame 50",
        "dropped Cube 4 at frame 61",
        "dropped Sphere 5 at frame 81",
        "dropped Capsule 6 at frame 101",
    };
    EXPECT_EQ(EventLines(frame.output), expected) << frame.output;
    EXPECT_TRUE(MatchesReferenceImage("Sample/sample-physics.png", frame.pixels.data(), frame.width,
                                      frame.height, 8));
}
} // namespace
