// The humanoid sample's tall model through the player's own start-up and
// frame: its avatar describes its joints as a rig importer does, with the
// twist-swing frames of each side (left and right kinds) and plain swing
// frames down its middle, where the walk was authored on the short model's
// angle frames. The same muscles bend every kind of frame the same way, so
// its free left arm and its head follow the path they had on angle frames;
// its right hand, which IK holds on the ball, reads its elbow's muscles
// back through the right side's frames; and its feet are held apart across
// the body by its feet spacing.
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/Sample/SampleModelLookup.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
struct TallJointsFrame
{
    Vector3f leftHand, head, rightHand, leftFoot, rightFoot, ball;
};
std::map<int, TallJointsFrame> g_TallJoints;
int g_JointFramesFrame = 0;

Vector3f TallBonePosition(const char* bone)
{
    Velmo::GameObject* go = FindInModel("Tall", bone);
    return go != nullptr ? go->GetTransform()->GetPosition() : Vector3f(1e9f, 1e9f, 1e9f);
}

// In the frame's skinning step, after the Animators' passes.
void WatchTheTallModelsFrames()
{
    RunSkinningForRenderPass();
    ++g_JointFramesFrame;
    Velmo::GameObject* ball = FindInModel("Ball", "Ball");
    g_TallJoints[g_JointFramesFrame] = {
        TallBonePosition("LeftHand"),
        TallBonePosition("Head"),
        TallBonePosition("RightHand"),
        TallBonePosition("LeftFoot"),
        TallBonePosition("RightFoot"),
        ball != nullptr ? ball->GetTransform()->GetPosition() : Vector3f(0, 0, 0)};
}

double JointFramesClock()
{
    return PlatformHost::Current()->Now();
}

class SampleHumanoidJointFramesTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("HumanoidSample");
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&JointFramesClock);
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_TallJoints.clear();
        g_JointFramesFrame = 0;
        GetPlayerServices().runSkinning = &WatchTheTallModelsFrames;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

// Where the free left hand and the head are at frames of the walk's cycle,
// as the same muscles place them on angle frames (the short model's kind).
struct TallPathPoint
{
    int frame;
    Vector3f leftHand, head;
};
const TallPathPoint kTallPath[] = {
    {3, {1.1385f, 1.2283f, 0.1700f}, {1.1072f, 1.8128f, 0}},
    {6, {1.1169f, 1.2255f, 0.1700f}, {1.1093f, 1.8100f, 0}},
    {12, {1.1223f, 1.2251f, 0.1700f}, {1.1089f, 1.8097f, 0}},
    {21, {1.2341f, 1.2378f, 0.1700f}, {1.1036f, 1.8055f, 0}},
    {30, {1.1767f, 1.2251f, 0.1700f}, {1.1042f, 1.8058f, 0}},
    {40, {1.0687f, 1.2064f, 0.1700f}, {1.1142f, 1.7864f, 0}},
    {48, {1.2237f, 1.2247f, 0.1700f}, {1.1037f, 1.7953f, 0}},
};

TEST_F(SampleHumanoidJointFramesTest, EachKindOfJointFrameBendsAsTheWalksMusclesSay)
{
    Host().SetFrameLimit(48);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("Exception"), std::string::npos) << log.Text();
    for (const TallPathPoint& point : kTallPath)
    {
        SCOPED_TRACE(point.frame);
        ASSERT_TRUE(g_TallJoints.count(point.frame));
        const TallJointsFrame& at = g_TallJoints[point.frame];
        EXPECT_LT(Magnitude(at.leftHand - point.leftHand), 0.002f)
            << "(" << at.leftHand.x << ", " << at.leftHand.y << ", " << at.leftHand.z << ")";
        EXPECT_LT(Magnitude(at.head - point.head), 0.002f)
            << "(" << at.head.x << ", " << at.head.y << ", " << at.head.z << ")";
    }
    // The arm swings: the path is no standing still.
    EXPECT_GT(Magnitude(g_TallJoints[6].leftHand - g_TallJoints[21].leftHand), 0.05f);
    for (int frame = 3; frame <= 48; ++frame)
    {
        SCOPED_TRACE(frame);
        const TallJointsFrame& at = g_TallJoints[frame];
        // The elbow's muscles read back through the right side's frames
        // keep the hand on the ball.
        EXPECT_LT(Magnitude(at.rightHand - at.ball), 0.025f);
        // The feet, left at +z and right at -z, held nearer the middle by
        // the feet spacing than the walk's goals put them (+-0.124 without).
        EXPECT_NEAR(at.leftFoot.z, 0.093f, 0.008f);
        EXPECT_NEAR(at.rightFoot.z, -0.093f, 0.008f);
    }
}
} // namespace
