// 3D physics through the whole player: the kit and its scenes are made at
// start-up, the physics manager comes from the player's global managers, and
// a ball of the main scene falls onto a floor in the player's own fixed
// steps.
#include "Platform/Host/PlatformHost.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
NxActor* g_Ball = nullptr;
float g_RestingY = -100;
bool g_HadManager = false;

void LoadLevel()
{
    g_HadManager = GetPhysicsManager() != nullptr;
    NxScene* scene = GetMainPhysicsScene();
    ASSERT_NE(scene, nullptr);
    NxBoxShapeDesc box;
    box.dimensions = NxVec3(5, 0.5f, 5);
    NxActorDesc floor;
    floor.shapes.push_back(&box);
    floor.globalPose.t = NxVec3(0, -0.5f, 0);
    floor.group = 1; // reports start and end of touch
    ASSERT_NE(scene->createActor(floor), nullptr);
    NxSphereShapeDesc sphere;
    sphere.radius = 0.5f;
    NxBodyDesc body;
    body.mass = 1;
    NxActorDesc ball;
    ball.shapes.push_back(&sphere);
    ball.body = &body;
    ball.globalPose.t = NxVec3(0, 3, 0);
    g_Ball = scene->createActor(ball);
    ASSERT_NE(g_Ball, nullptr);
}

void UnloadLevel()
{
    if (g_Ball != nullptr)
        g_RestingY = g_Ball->getGlobalPosition().y;
    g_Ball = nullptr;
    CleanupEngine();
}

double SteppedClock()
{
    return PlatformHost::Current()->Now();
}

class PhysicsFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadLevel;
        GetPlayerServices().unloadScene = &UnloadLevel;
        TimeManager::SetClockOverrideForTesting(&SteppedClock);
        g_RestingY = -100;
        g_HadManager = false;
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

TEST_F(PhysicsFrameLoopTest, ABallFallsOntoTheFloorInThePlayersFixedSteps)
{
    Host().SetFrameLimit(150);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_TRUE(g_HadManager) << "the physics manager is one of the player's global managers";
    EXPECT_NEAR(g_RestingY, 0.5f, 0.03f) << "the ball rests on the floor";
    for (const CapturedConsoleText& entry : log.Entries())
        EXPECT_GT(entry.level, kConsoleLevelWarning) << entry.text;
    EXPECT_EQ(GetPhysicsSDK(), nullptr) << "shutdown releases the kit";
}
} // namespace
