// The navigation sample's patrol through the player's own start-up and
// frame. "Patrol", an agent with no destination, is carried along the lower
// yard's near edge and back by a legacy Animation ("Patrol Round", 6 s a
// loop, on its Transform): the crowd takes each place the clip gives it.
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshCrowd.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <map>
#include <string>

namespace
{
struct PatrolFrame
{
    bool patrol = false, inCrowd = false;
    Vector3f at;         // the patrol's Transform
    float crowdX = -100; // where the crowd has it
};
std::map<int, PatrolFrame> g_Patrol;
void (*g_PatrolRunSkinning)() = nullptr;

void WatchThePatrol()
{
    if (g_PatrolRunSkinning)
        g_PatrolRunSkinning();
    NavMeshManager* manager = NavMeshManager::GetIfExists();
    if (!manager)
        return;
    PatrolFrame seen;
    for (NavMeshAgent* agent : manager->GetAgents())
        if (std::string(agent->GetGameObject().GetName()) == "Patrol")
        {
            seen.patrol = true;
            seen.at = agent->GetGameObject().GetTransform()->GetPosition();
            seen.inCrowd = agent->GetCrowdSlot() >= 0 && manager->GetCrowd() != nullptr;
            if (seen.inCrowd)
                seen.crowdX = manager->GetCrowd()->GetAgent(agent->GetCrowdSlot()).npos[0];
        }
    g_Patrol[GetTimeManager()->GetFrameCount()] = seen;
}

double PatrolClock()
{
    return PlatformHost::Current()->Now();
}

class SampleNavigationPatrolTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        StartOnScene("NavigationSample");
        Host().UseSteppedClock();
        // The clips' time is the game's, on the stepped clock.
        TimeManager::SetClockOverrideForTesting(&PatrolClock);
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_Patrol.clear();
        g_PatrolRunSkinning = GetPlayerServices().runSkinning;
        GetPlayerServices().runSkinning = &WatchThePatrol;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        BuiltGamePlayerTest::TearDown();
    }
};

TEST_F(SampleNavigationPatrolTest, TheClipCarriesThePatrolAndTheCrowdFollows)
{
    Host().SetFrameLimit(260);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_GE(g_Patrol.size(), 250u) << log.Text();
    float lowX = 100, highX = -100;
    for (const auto& [frame, seen] : g_Patrol)
    {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(seen.patrol);
        ASSERT_TRUE(seen.inCrowd) << "the patrol stays in the crowd";
        lowX = std::min(lowX, seen.at.x);
        highX = std::max(highX, seen.at.x);
        EXPECT_NEAR(seen.at.z, 0.8f, 0.01f) << "along the near edge";
        // The crowd takes the place the clip gave it (within the frame's
        // one step of the clip).
        EXPECT_NEAR(seen.crowdX, seen.at.x, 0.15f);
    }
    // 30 frames a second: from x 5.5 to 10 and back in 180 frames.
    EXPECT_NEAR(lowX, 5.5f, 0.1f);
    EXPECT_NEAR(highX, 10, 0.1f);
    EXPECT_NEAR(g_Patrol.at(91).at.x, 10, 0.1f);
}
} // namespace
