// The humanoid sample level through the built player: two models of
// different proportions, boxes on their bone Transforms, play one walk clip
// through their avatars (muscle space retargeted onto each skeleton) with
// IK holding their feet on the clip's foot goals. Between them a rod sways:
// an Animator without Transforms on a generic avatar whose root-motion bone
// gives the motion to the Animator, and a skinned mesh below it that takes
// its bones from the Animator's skeleton pose; left of it the small walker
// "Echo" (SampleHumanoidEchoTests) walks upright, up right of it the torch
// burns (SampleHumanoidTorchTests). On the stepped clock the
// -png frame after a fixed number of frames matches its reference and is
// the same on every run.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
PlayerFrame RunSample()
{
    PlayerFolder folder("velmo-sample-humanoid", VELMO_PLAYER_PATH);
    EXPECT_TRUE(folder.Ready());
    EXPECT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    return folder.RunForFrameOnTheSteppedClock({"-scene", "HumanoidSample", "-frames", "40"});
}

TEST(SampleHumanoidTest, TwoModelsWalkOneClipWithTheirFeetOnTheGoals)
{
    const PlayerFrame first = RunSample();
    EXPECT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(first.read) << first.output;
    EXPECT_EQ(first.output.find("could not be loaded"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("Avatar '"), std::string::npos) << "every avatar loads: " << first.output;
    EXPECT_EQ(first.output.find("input bones do not match"), std::string::npos)
        << "the rod's bones bind: " << first.output;
    EXPECT_TRUE(MatchesReferenceImage("Sample/sample-humanoid.png", first.pixels.data(), first.width,
                                      first.height, 8));
    const PlayerFrame second = RunSample();
    ASSERT_TRUE(second.read) << second.output;
    EXPECT_TRUE(first.pixels == second.pixels) << "the same frame on every run";
}
} // namespace
