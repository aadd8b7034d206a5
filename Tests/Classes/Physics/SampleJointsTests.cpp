// The joints sample level through the built player: a ball pushed by a
// constant force rolls into a door hung on a hinge at its top edge and
// swings it up, beside a chain of three balls on spring joints hanging from
// the world; up left a boulder rolls down a terrain collider's slope and
// stops against a tree capsule, and a cart rests on four wheel colliders on
// the terrain's plateau. On the stepped clock the -png frame after a fixed
// number of frames matches its reference and is the same on every run.
// Through the player's own start-up in this process, for 3,000 frames, with
// every body checked on every frame: the ball swings the door up and comes
// to rest against the bumper at the floor's end, the door stays on its
// hinge within its limits, the chain hangs where it was, the tree holds the
// boulder, the cart stays on its plateau, and the walker (a character
// controller on the root motion of an Animator, drawn as a capsule) paces
// the floor without ever standing still; the level loads without warnings
// about its tree.
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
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

// Where each of the sample's bodies is after each frame's physics.
const char* const kBodies[] = {"Ball",  "Door",    "Walker", "Link1",     "Link2",
                               "Link3", "Boulder", "Cart",   "Pogo Ball", "Pogo Mount"};
std::map<std::string, std::vector<Vector3f>> g_Joints;
int g_JointsFrame = 0;
// The farthest each of the cart's wheel shapes was turned about y on its
// body, in degrees.
std::map<std::string, float> g_WheelSteer;

void WatchTheBodies()
{
    RunSkinningForRenderPass();
    ++g_JointsFrame;
    for (const char* name : kBodies)
        if (Velmo::GameObject* body = FindLoadedGameObject(name))
        {
            std::vector<Vector3f>& track = g_Joints[name];
            track.resize(size_t(g_JointsFrame), Vector3f(0, 1e6f, 0));
            track.back() = body->GetTransform()->GetPosition();
        }
    for (const char* name : {"Wheel FL", "Wheel FR", "Wheel BL", "Wheel BR"})
        if (Velmo::GameObject* wheel = FindLoadedGameObject(name))
            if (auto* collider = wheel->QueryComponent<WheelCollider>();
                collider != nullptr && collider->GetShape())
            {
                const NxMat34 pose = collider->GetShape()->getLocalPose();
                const float steer = std::atan2(pose.M.m[2], pose.M.m[8]) * 57.29578f;
                g_WheelSteer[name] = std::max(g_WheelSteer[name], std::fabs(steer));
            }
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
        g_Joints.clear();
        g_JointsFrame = 0;
        g_WheelSteer.clear();
        GetPlayerServices().runSkinning = &WatchTheBodies;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

std::string At(int frame, const Vector3f& p)
{
    std::ostringstream text;
    text << "frame " << frame << ": (" << p.x << ", " << p.y << ", " << p.z << ")";
    return text.str();
}

TEST_F(SampleJointsRunTest, EveryBodyKeepsDoingWhatTheSampleShowsForThreeThousandFrames)
{
    const int kFrames = 3000;
    Host().SetFrameLimit(kFrames);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("couldn't be instanced"), std::string::npos) << log.Text();
    ASSERT_GE(g_JointsFrame, kFrames - 1);
    for (const char* name : kBodies)
        ASSERT_EQ(g_Joints[name].size(), size_t(g_JointsFrame)) << name << " was not there on every frame";
    // Each invariant holds on every frame and names the first one that breaks
    // it. Frame f is at index f - 1.
    struct Invariant
    {
        const char* body;
        const char* what;
        int from; // the first frame it holds from
        std::function<bool(int frame, const Vector3f& p)> holds;
    };
    const std::vector<Vector3f>& door = g_Joints["Door"];
    const std::vector<Vector3f>& walker = g_Joints["Walker"];
    const std::vector<Vector3f>& pogoMount = g_Joints["Pogo Mount"];
    const Vector3f ballRest = g_Joints["Ball"][299], boulderRest = g_Joints["Boulder"][199];
    const Vector3f cartRest = g_Joints["Cart"][199], walkerStart = walker[0];
    // The door hangs 1.1 below its hinge at (-2, -0.4); its swing in degrees
    // from hanging straight down, towards +x positive.
    const auto swing = [](const Vector3f& p) { return std::atan2(p.x + 2.0f, -(p.y + 0.4f)) * 57.29578f; };
    // Each frame on the stepped clock is a thirtieth of a second; the stride
    // is 0.5 a second.
    const float kStep = 0.5f / 30.0f;
    const Invariant invariants[] = {
        {"Ball", "stays on the floor", 1,
         [](int, const Vector3f& p) { return std::fabs(p.y + 2.3f) < 0.05f && std::fabs(p.x) < 7.0f; }},
        {"Ball", "rests against the bumper", 300,
         [&](int, const Vector3f& p) { return Magnitude(p - ballRest) < 0.05f && ballRest.x > 5.9f; }},
        {"Door", "stays on its hinge", 1,
         [](int, const Vector3f& p)
         { return std::fabs(std::hypot(p.x + 2.0f, p.y + 0.4f) - 1.1f) < 0.05f && std::fabs(p.z) < 0.05f; }},
        {"Door", "swings within its limits", 1,
         [&](int, const Vector3f& p) { return swing(p) > -12.0f && swing(p) < 122.0f; }},
        {"Link1", "hangs under its anchor", 1,
         [](int, const Vector3f& p) { return std::fabs(p.x - 3.0f) < 1.5f && p.y > 1.5f && p.y < 4.0f; }},
        {"Link3", "hangs at the end of the chain", 1,
         [](int, const Vector3f& p) { return std::fabs(p.x - 3.0f) < 2.5f && p.y > -1.0f && p.y < 4.0f; }},
        // The tree stands at x -2.7 with a trunk of radius 0.5; the boulder
        // (radius 0.3) comes to rest against it and stays there, on its left.
        {"Boulder", "stays left of the tree", 1,
         [](int, const Vector3f& p) { return p.x < -2.7f - 0.5f - 0.3f + 0.05f && std::fabs(p.z) < 0.05f; }},
        {"Boulder", "rests against the trunk", 200,
         [&](int, const Vector3f& p)
         { return std::fabs(p.x - boulderRest.x) < 0.05f && std::fabs(p.y - boulderRest.y) < 0.05f; }},
        {"Cart", "rests on its plateau", 200,
         [&](int, const Vector3f& p) { return Magnitude(p - cartRest) < 0.1f; }},
        // Its kinematic mount, moved by its script's Transform writes, rises
        // 0.4 from y -4.7 and sinks back every 240 fixed steps (four
        // seconds), turning about y, in its place.
        {"Pogo Mount", "bobs in its place within its 0.4", 1,
         [](int, const Vector3f& p) {
             return std::fabs(p.x - 8.1f) < 1e-4f && std::fabs(p.z) < 1e-4f && p.y > -4.701f && p.y < -4.299f;
         }},
        // Free only up and down, 0.7 over its mount at first: the spring's
        // minimum distance (1.2) pushes it up, and it rides the mount where
        // the push about holds its weight (30 a unit against 9.81: 1.2 -
        // 0.33 over the mount), never touching it nor past the maximum.
        {"Pogo Ball", "rides straight over its mount, between it and the spring's maximum", 1,
         [&](int frame, const Vector3f& p)
         {
             const float over = p.y - pogoMount[size_t(frame) - 1].y;
             return std::fabs(p.x - 8.1f) < 1e-3f && std::fabs(p.z) < 1e-3f && over > 0.6f && over < 1.8f;
         }},
        {"Pogo Ball", "rides where its spring about holds its weight", 200,
         [&](int frame, const Vector3f& p)
         { return std::fabs(p.y - pogoMount[size_t(frame) - 1].y - (1.2f - 9.81f / 30.0f)) < 0.1f; }},
        {"Walker", "walks on the floor in its lane", 1,
         [&](int, const Vector3f& p)
         {
             return std::fabs(p.y - walkerStart.y) < 0.05f && std::fabs(p.z - walkerStart.z) < 0.05f &&
                    std::fabs(p.x) < 6.5f;
         }},
        // Every frame a stride's step, one way or the other: it never stops.
        {"Walker", "never stands still", 2,
         [&](int frame, const Vector3f& p)
         {
             const float step = std::fabs(p.x - walker[size_t(frame) - 2].x);
             return step > 0.5f * kStep && step < 1.5f * kStep;
         }},
    };
    for (const Invariant& invariant : invariants)
    {
        const std::vector<Vector3f>& track = g_Joints[invariant.body];
        std::string broke;
        for (int frame = invariant.from; frame <= g_JointsFrame && broke.empty(); ++frame)
            if (!invariant.holds(frame, track[size_t(frame) - 1]))
                broke = At(frame, track[size_t(frame) - 1]);
        EXPECT_EQ(broke, "") << invariant.body << " " << invariant.what;
    }
    // The cart's front wheels steer 30 degrees either way, their colliders
    // turned with them on the body; the back ones stay straight, and the
    // cart stays at rest on them (above).
    EXPECT_NEAR(g_WheelSteer["Wheel FL"], 30.0f, 0.5f);
    EXPECT_NEAR(g_WheelSteer["Wheel FR"], 30.0f, 0.5f);
    EXPECT_LT(g_WheelSteer["Wheel BL"], 0.5f);
    EXPECT_LT(g_WheelSteer["Wheel BR"], 0.5f);
    // The mount went up and down its whole 0.4, the ball with it.
    float mountLow = 1e9f, mountHigh = -1e9f, ballLow = 1e9f, ballHigh = -1e9f;
    for (const Vector3f& p : pogoMount)
        mountLow = std::min(mountLow, p.y), mountHigh = std::max(mountHigh, p.y);
    for (size_t i = 200; i < g_Joints["Pogo Ball"].size(); ++i)
        ballLow = std::min(ballLow, g_Joints["Pogo Ball"][i].y),
        ballHigh = std::max(ballHigh, g_Joints["Pogo Ball"][i].y);
    EXPECT_GT(mountHigh - mountLow, 0.39f);
    EXPECT_GT(ballHigh - ballLow, 0.3f) << "the ball did not ride its mount";
    // The ball swung the door well up as it went through.
    float highest = 0;
    for (const Vector3f& p : door)
        highest = std::max(highest, swing(p));
    EXPECT_GT(highest, 45.0f);
    // The walker paces from one end of the floor to the other: 24 s a way,
    // so 12 a leg, turning four times in 3,000 frames.
    int turns = 0;
    float leftmost = walkerStart.x, rightmost = walkerStart.x;
    for (size_t i = 2; i < walker.size(); ++i)
    {
        turns += (walker[i].x - walker[i - 1].x) * (walker[i - 1].x - walker[i - 2].x) < 0 ? 1 : 0;
        leftmost = std::min(leftmost, walker[i].x);
        rightmost = std::max(rightmost, walker[i].x);
    }
    EXPECT_EQ(turns, 4);
    EXPECT_LT(leftmost, -5.5f);
    EXPECT_GT(rightmost, 5.5f);
}
} // namespace
