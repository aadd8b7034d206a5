// The joints sample level through the built player: a ball pushed by a
// constant force rolls into a door hung on a hinge at its top edge and
// swings it up, beside a chain of three balls on spring joints hanging from
// the world; up left a boulder rolls down a terrain collider's slope and
// stops against a tree capsule, and a cart rests on four wheel colliders on
// the terrain's plateau. On the stepped clock the -png frame after a fixed
// number of frames matches its reference and is the same on every run.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
PlayerFrame RunSample()
{
    PlayerFolder folder("velmo-sample-joints", VELMO_PLAYER_PATH);
    EXPECT_TRUE(folder.Ready());
    EXPECT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    return folder.RunForFrameOnTheSteppedClock({"-scene", "JointsSample", "-frames", "60"});
}

TEST(SampleJointsTest, TheRollingBallSwingsTheHingedDoorBesideTheSpringChainAndTheTerrain)
{
    const PlayerFrame first = RunSample();
    EXPECT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(first.read) << first.output;
    EXPECT_EQ(first.output.find("could not be loaded"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("Can't add component"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("NxScene::createJoint"), std::string::npos) << "every joint was made";
    EXPECT_EQ(first.output.find("requires an attached Rigidbody"), std::string::npos)
        << "every wheel was made";
    EXPECT_EQ(first.output.find("Could not create tree colliders"), std::string::npos);
    EXPECT_EQ(first.output.find("illegal parameters"), std::string::npos);
    EXPECT_TRUE(
        MatchesReferenceImage("Sample/sample-joints.png", first.pixels.data(), first.width, first.height, 8));
    const PlayerFrame second = RunSample();
    ASSERT_TRUE(second.read) << second.output;
    EXPECT_TRUE(first.pixels == second.pixels) << "the same frame on every run";
}
} // namespace
