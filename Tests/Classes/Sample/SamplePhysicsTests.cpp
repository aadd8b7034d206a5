// The 3D physics sample level through the built player: its script drops
// primitives made by GameObject.CreatePrimitive onto a flat cube beside a
// trigger zone that counts what enters it on screen, and the floor notes
// what lands on it. On the stepped clock the messages arrive on the same
// frames every run, and the -png frame after a fixed number of frames
// matches its reference. Through the player's own start-up in this process,
// every body stays on the floor, within its rim, for 3,000 frames.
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

// Every frame, after the frame's physics: where the bodies are.
struct BodiesSeen
{
    int frames = 0;
    size_t bodies = 0;
    // The first place a body left the floor's top (y -2.8, x within 2.5,
    // z within 1).
    std::string offTheFloor;
};
BodiesSeen g_Bodies;

void WatchTheBodies()
{
    RunSkinningForRenderPass();
    ++g_Bodies.frames;
    std::vector<Object*> bodies;
    Object::FindObjectsOfType(Rigidbody::kClassID, &bodies);
    g_Bodies.bodies = bodies.size();
    for (Object* o : bodies)
    {
        const Vector3f p = static_cast<Rigidbody*>(o)->GetGameObject().GetTransform()->GetPosition();
        const bool on = p.y > -2.8f && std::fabs(p.x) < 2.5f && std::fabs(p.z) < 1.0f;
        if (!on && g_Bodies.offTheFloor.empty())
        {
            std::ostringstream where;
            where << static_cast<Rigidbody*>(o)->GetGameObject().GetName() << " at frame " << g_Bodies.frames
                  << ": (" << p.x << ", " << p.y << ", " << p.z << ")";
            g_Bodies.offTheFloor = where.str();
        }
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

TEST_F(SamplePhysicsRunTest, EveryDroppedBodyStaysOnTheFloorForThreeThousandFrames)
{
    Host().SetFrameLimit(3000);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_GE(g_Bodies.frames, 2999);
    EXPECT_EQ(g_Bodies.bodies, 6u) << "all six dropped, none gone";
    EXPECT_EQ(g_Bodies.offTheFloor, "") << "a body left the floor";
}
} // namespace
