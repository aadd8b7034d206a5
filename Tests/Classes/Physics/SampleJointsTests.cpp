// The joints sample level through the built player: a ball pushed by a
// constant force rolls into a door hung on a hinge at its top edge and
// swings it up, beside a chain of three balls on spring joints hanging from
// the world; up left a boulder rolls down a terrain collider's slope and
// stops against a tree capsule, and a cart rests on four wheel colliders on
// the terrain's plateau. On the stepped clock the -png frame after a fixed
// number of frames matches its reference and is the same on every run.
// Through the player's own start-up in this process, for 600 frames: the
// tree holds the boulder, the walker (a character controller on the root
// motion of an Animator) walks along the floor, and the level loads without
// warnings about its tree.
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

// Where the boulder and the walker are after each frame's physics.
struct JointsSeen
{
    std::map<int, Vector3f> boulder, walker;
};
JointsSeen g_Joints;
int g_JointsFrame = 0;

Velmo::GameObject* FindGameObject(const char* name)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(Velmo::GameObject::kClassID, &objects);
    for (Object* o : objects)
        if (std::strcmp(o->GetName(), name) == 0)
            return static_cast<Velmo::GameObject*>(o);
    return nullptr;
}

void WatchTheBoulderAndTheWalker()
{
    RunSkinningForRenderPass();
    ++g_JointsFrame;
    if (Velmo::GameObject* boulder = FindGameObject("Boulder"))
        g_Joints.boulder[g_JointsFrame] = boulder->GetTransform()->GetPosition();
    if (Velmo::GameObject* walker = FindGameObject("Walker"))
        g_Joints.walker[g_JointsFrame] = walker->GetTransform()->GetPosition();
}

double JointsSampleClock()
{
    return PlatformHost::Current()->Now();
}

class SampleJointsRunTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("JointsSample");
        // Each frame one refresh of the host's clock, as on a device.
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&JointsSampleClock);
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_Joints = JointsSeen();
        g_JointsFrame = 0;
        GetPlayerServices().runSkinning = &WatchTheBoulderAndTheWalker;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

TEST_F(SampleJointsRunTest, TheTreeHoldsTheBoulderAndTheWalkerWalksForSixHundredFrames)
{
    Host().SetFrameLimit(600);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("couldn't be instanced"), std::string::npos) << log.Text();
    ASSERT_GE(g_JointsFrame, 599);
    // The tree stands at x -2.7 with a trunk of radius 0.5; the boulder
    // (radius 0.3) comes to rest against it and stays there, on its left.
    // Each invariant names the first frame that breaks it.
    auto at = [](int frame, const Vector3f& p)
    {
        std::ostringstream text;
        text << "frame " << frame << ": (" << p.x << ", " << p.y << ", " << p.z << ")";
        return text.str();
    };
    const Vector3f rest = g_Joints.boulder[200];
    std::string slipped, moved;
    for (const auto& [frame, p] : g_Joints.boulder)
    {
        if (slipped.empty() && (p.x > -2.7f - 0.5f - 0.3f + 0.05f || std::fabs(p.z) > 0.05f))
            slipped = at(frame, p);
        if (moved.empty() && frame >= 200 &&
            (std::fabs(p.x - rest.x) > 0.05f || std::fabs(p.y - rest.y) > 0.05f))
            moved = at(frame, p);
    }
    EXPECT_GT(rest.x, -3.55f) << "it came to rest against the trunk: " << at(200, rest);
    EXPECT_EQ(slipped, "") << "the boulder got past the tree";
    EXPECT_EQ(moved, "") << "the boulder left where it came to rest, " << at(200, rest);
    // The walker's stride carries it 0.5 a second towards -x on the floor.
    const Vector3f start = g_Joints.walker[1];
    const Vector3f end = g_Joints.walker[599];
    EXPECT_LT(end.x, start.x - 4.0f) << "it walked: " << at(599, end);
    std::string back, off;
    float previous = start.x;
    for (const auto& [frame, p] : g_Joints.walker)
    {
        if (back.empty() && p.x > previous + 1e-4f)
            back = at(frame, p);
        if (off.empty() && std::fabs(p.y - start.y) > 0.05f)
            off = at(frame, p);
        previous = p.x;
    }
    EXPECT_EQ(back, "") << "the walker went back";
    EXPECT_EQ(off, "") << "the walker left the floor";
}
} // namespace
