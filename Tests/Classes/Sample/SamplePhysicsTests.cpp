// The 3D physics sample level through the built player: its script drops
// primitives made by GameObject.CreatePrimitive onto a flat cube beside a
// trigger zone that counts what enters it on screen, and the floor notes
// what lands on it. On the stepped clock the messages arrive on the same
// frames every run, and the -png frame after a fixed number of frames
// matches its reference. On the right two fast balls, continuous bodies, are
// launched from either side at a thin wall on a ledge, each further in one
// step than the wall and the ball are thick, and each strikes the wall
// instead of stepping through it. Through the player's own start-up in this
// process, every dropped body stays on the floor, within its rim, and each
// fast ball on its own side of the wall, for 3,000 frames.
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{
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
        "launched Fast Ball at frame 11",
        "Fast Ball struck Thin Wall at frame 12",
        "dropped Capsule 2 at frame 21",
        "floor hit by Sphere 1, normal down at frame 33",
        "dropped Cylinder 3 at frame 41",
        "launched Fast Ball Dynamic at frame 41",
        "Fast Ball Dynamic struck Thin Wall at frame 42",
        "zone entered by Capsule 2 at frame 45",
        "floor hit by Capsule 2, normal down at frame 50",
        "dropped Cube 4 at frame 61",
        "dropped Sphere 5 at frame 81",
        "dropped Capsule 6 at frame 101",
    };
    EXPECT_EQ(ScriptFrameLines(frame.output), expected) << frame.output;
    EXPECT_TRUE(MatchesReferenceImage("Sample/sample-physics.png", frame.pixels.data(), frame.width,
                                      frame.height, 8));
}

// The thin wall stands at x 6.1, 0.1 thick, on the ledge whose top is at
// y -2.8, between lips at x 3.55 and 8.65 that keep what rolls on it; the
// fast balls have a radius of 0.25.
constexpr float kWallLeft = 6.05f, kWallRight = 6.15f, kFastBallRadius = 0.25f;

// Every frame, after the frame's physics: where the bodies are.
struct BodiesSeen
{
    int frames = 0;
    size_t bodies = 0;
    // The first place a dropped body left the floor's top (y -2.8, x within
    // 2.5, z within 1).
    std::string offTheFloor;
    // The first place a fast ball was not on its side of the wall, on the
    // ledge.
    std::string pastTheWall;
    // The farthest each fast ball would go in one fixed step at the speed it
    // had at the end of a frame.
    float fastestStep[2] = {0, 0};
};
BodiesSeen g_Bodies;

std::string Where(const char* name, int frame, const Vector3f& p)
{
    std::ostringstream where;
    where << name << " at frame " << frame << ": (" << p.x << ", " << p.y << ", " << p.z << ")";
    return where.str();
}

void WatchTheBodies()
{
    RunSkinningForRenderPass();
    ++g_Bodies.frames;
    std::vector<Object*> bodies;
    Object::FindObjectsOfType(Rigidbody::kClassID, &bodies);
    g_Bodies.bodies = bodies.size();
    for (Object* o : bodies)
    {
        Velmo::GameObject& go = static_cast<Rigidbody*>(o)->GetGameObject();
        const Vector3f p = go.GetTransform()->GetPosition();
        const std::string name = go.GetName();
        const int fast = name == "Fast Ball" ? 0 : name == "Fast Ball Dynamic" ? 1 : -1;
        if (fast < 0)
        {
            const bool on = p.y > -2.8f && std::fabs(p.x) < 2.5f && std::fabs(p.z) < 1.0f;
            if (!on && g_Bodies.offTheFloor.empty())
                g_Bodies.offTheFloor = Where(name.c_str(), g_Bodies.frames, p);
            continue;
        }
        // The first launched from the left, the second from the right. The
        // sweep stops a ball's inner core at the wall, so its surface may
        // dip into it for a step before the contact pushes it out; its
        // middle never reaches the wall's.
        const float wallMiddle = 0.5f * (kWallLeft + kWallRight);
        const bool onItsSide = fast == 0 ? p.x < wallMiddle : p.x > wallMiddle;
        const bool onTheLedge = p.y > -2.8f && p.x > 3.6f && p.x < 8.6f && std::fabs(p.z) < 1.0f;
        if ((!onItsSide || !onTheLedge) && g_Bodies.pastTheWall.empty())
            g_Bodies.pastTheWall = Where(name.c_str(), g_Bodies.frames, p);
        const float step =
            Magnitude(static_cast<Rigidbody*>(o)->GetVelocity()) * GetTimeManager()->GetFixedDeltaTime();
        g_Bodies.fastestStep[fast] = std::max(g_Bodies.fastestStep[fast], step);
    }
}

double PhysicsSampleClock()
{
    return PlatformHost::Current()->Now();
}

class SamplePhysicsRunTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("PhysicsSample");
        // Each frame one refresh of the host's clock, as on a device.
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&PhysicsSampleClock);
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_Bodies = BodiesSeen();
        GetPlayerServices().runSkinning = &WatchTheBodies;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

TEST_F(SamplePhysicsRunTest, EveryDroppedBodyStaysOnTheFloorAndEachFastBallOnItsSideOfTheWall)
{
    Host().SetFrameLimit(3000);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_GE(g_Bodies.frames, 2999);
    EXPECT_EQ(g_Bodies.bodies, 8u) << "all six dropped and the two fast balls, none gone";
    EXPECT_EQ(g_Bodies.offTheFloor, "") << "a body left the floor";
    EXPECT_EQ(g_Bodies.pastTheWall, "") << "a fast ball went through the thin wall or off its ledge";
    // Before it struck, each went further in a fixed step than the wall and a
    // ball are thick together: a discrete body would have stepped over it.
    const float through = (kWallRight - kWallLeft) + 2 * kFastBallRadius;
    EXPECT_GT(g_Bodies.fastestStep[0], through);
    EXPECT_GT(g_Bodies.fastestStep[1], through);
}
} // namespace
