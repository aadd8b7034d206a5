// The navigation sample of the built data ("NavigationSample"): a baked mesh
// of two yards joined by a bridge, a baked jump link controlled by an
// OffMeshLink, and three agents. The test sends the agents natively once
// they have joined the crowd (no script interface reaches navigation) and
// reads their positions after a fixed number of the player's frames: they
// arrive, and two runs give the same bits.
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <vector>

namespace
{
void (*g_RunSkinning)() = nullptr;
bool g_Sent = false;
int g_Frames = 0;
int g_AgentsSeen = 0;
std::vector<Vector3f> g_Positions;

const Vector3f kGoals[3] = {Vector3f(15, 0, 14), Vector3f(1, 0, 15), Vector3f(12, 0, 2)};

// Runs once a frame, after the scripts and the navigation step.
void AfterNavigation()
{
    if (g_RunSkinning)
        g_RunSkinning();
    ++g_Frames;
    NavMeshManager* manager = NavMeshManager::GetIfExists();
    if (!manager)
        return;
    const std::vector<NavMeshAgent*>& agents = manager->GetAgents();
    g_AgentsSeen = int(agents.size());
    if (!g_Sent && agents.size() == 3)
    {
        g_Sent = true;
        for (NavMeshAgent* agent : agents)
        {
            // Each agent goes to the goal of its own start corner.
            const Vector3f p = agent->GetGameObject().GetTransform()->GetPosition();
            const int goal = p.x > 6 ? 2 : (p.z > 6 ? 1 : 0);
            EXPECT_TRUE(agent->SetDestination(kGoals[goal])) << p.x << "," << p.z;
        }
    }
    g_Positions.clear();
    for (NavMeshAgent* agent : agents)
        g_Positions.push_back(agent->GetGameObject().GetTransform()->GetPosition());
}

class SampleNavigationTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        StartOnScene("NavigationSample");
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        g_RunSkinning = GetPlayerServices().runSkinning;
        GetPlayerServices().runSkinning = &AfterNavigation;
        g_Sent = false;
        g_Frames = 0;
        g_AgentsSeen = 0;
        g_Positions.clear();
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        BuiltGamePlayerTest::TearDown();
    }
};

TEST_F(SampleNavigationTest, AgentsSentNativelyArriveTheSameOnTwoRuns)
{
    Host().SetFrameLimit(600);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_TRUE(g_Sent) << "three agents joined the crowd";
    EXPECT_EQ(g_AgentsSeen, 3);
    ASSERT_EQ(g_Positions.size(), 3u);
    const std::vector<Vector3f> first = g_Positions;
    for (const Vector3f& p : first)
    {
        bool atAGoal = false;
        for (const Vector3f& g : kGoals)
            atAGoal |= std::fabs(p.x - g.x) < 0.1f && std::fabs(p.z - g.z) < 0.1f;
        EXPECT_TRUE(atAGoal) << p.x << "," << p.y << "," << p.z;
    }
    for (const CapturedConsoleText& entry : log.Entries())
        EXPECT_GT(entry.level, kConsoleLevelWarning) << entry.text;

    TearDown();
    SetUp();
    Host().SetFrameLimit(600);
    ASSERT_EQ(RunPlayer(), 0);
    ASSERT_EQ(g_Positions.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(first[i].x, g_Positions[i].x);
        EXPECT_EQ(first[i].y, g_Positions[i].y);
        EXPECT_EQ(first[i].z, g_Positions[i].z);
    }
}
} // namespace
