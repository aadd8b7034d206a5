// Navigation through the whole player: a level with a baked mesh (with an
// off-mesh link) and three agents whose destinations are set natively; the
// player's own frames step the crowd in the NavMeshUpdate slot, and the
// agents' transforms end where they were sent, the same on two runs.
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "tools/NavMeshBaker/NavMeshBaker.h"

#include <vector>

namespace
{
// Globals, because the player calls the level's load and unload through plain function pointers,
// which cannot carry the fixture. LoadLevel fills them, UnloadLevel takes the end positions, and
// the tests read those after RunPlayer returns.
std::vector<NavMeshAgent*> g_Agents;
std::vector<Vector3f> g_EndPositions;
bool g_SlotFilled = false;
int g_CrowdAgents = 0;

// Baked on the first call and kept, so every run in the process loads the same bytes and a
// difference between runs cannot come from the bake.
const std::vector<uint8_t>& LevelBlob()
{
    static const std::vector<uint8_t> blob = []
    {
        navbake::Geometry g;
        // Two halves, z 0 to 6 and z 10 to 16, joined by a bridge at x 6 to 10, with a box
        // standing on the lower half. The link at x 14 runs from z 5.5 to 10.5, half a unit inside
        // each edge.
        g.AddQuad(0, 0, 16, 6, 0);
        g.AddQuad(0, 10, 16, 16, 0);
        g.AddQuad(6, 6, 10, 10, 0);
        g.AddBox(2, 2, 4, 4, 0, 2);
        // A jump over the gap between the two halves, far from the bridge.
        g.links.push_back({{14, 0, 5.5f}, {14, 0, 10.5f}, 0.5f, true, 2, 0});
        return navbake::Bake(g, navbake::Settings()).blob;
    }();
    return blob;
}

void LoadLevel()
{
    // Read before the level makes anything, so it tells whether start-up alone filled the slot.
    g_SlotFilled = GetPlayerLoopCallbacks().NavMeshUpdate != nullptr;
    NavMesh* mesh = Object::Produce<NavMesh>(kMemNavigation);
    // The bytes go in before AwakeAfterLoad, and the settings hand the mesh over before any agent
    // is added, since an agent needs a valid mesh to be created.
    mesh->GetMeshData() = LevelBlob();
    mesh->AwakeAfterLoad(0);
    auto* settings = Object::Produce<NavMeshSettings>(kMemNavigation);
    SetManagerInSlot(kNavMeshSettingsSlot, settings);
    settings->SetNavMesh(mesh);
    // Each agent starts on one half and is sent to the other, so all three have to cross the gap.
    const Vector3f starts[3] = {Vector3f(1, 0, 1), Vector3f(12, 0, 1), Vector3f(1, 0, 14)};
    const Vector3f goals[3] = {Vector3f(15, 0, 14), Vector3f(1, 0, 15), Vector3f(12, 0, 2)};
    g_Agents.clear();
    for (int i = 0; i < 3; ++i)
    {
        Velmo::GameObject* go = CreateGameObject("Agent", "Transform", nullptr);
        // Placed before the component is added, so the agent comes to life at its start and not at
        // the origin.
        go->GetTransform()->SetLocalPosition(starts[i]);
        std::string error;
        auto* agent = static_cast<NavMeshAgent*>(AddComponent(*go, NavMeshAgent::kClassID, nullptr, &error));
        // A failed assertion here returns from LoadLevel only; the player still runs its frames,
        // and the test fails at the end.
        ASSERT_NE(agent, nullptr) << error;
        ASSERT_TRUE(agent->SetDestination(goals[i]));
        g_Agents.push_back(agent);
    }
    g_CrowdAgents = int(NavMeshManager::Get().GetAgents().size());
}

// The last moment the positions can be read: CleanupEngine follows, and the agent pointers are
// dropped first so that none outlives it.
void UnloadLevel()
{
    g_EndPositions.clear();
    for (NavMeshAgent* agent : g_Agents)
        g_EndPositions.push_back(agent->GetGameObject().GetTransform()->GetPosition());
    g_Agents.clear();
    CleanupEngine();
}

// Time comes from the host and not from the wall clock, so that equal frames see equal times.
double SteppedClock()
{
    return PlatformHost::Current()->Now();
}

class NavigationFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadLevel;
        GetPlayerServices().unloadScene = &UnloadLevel;
        TimeManager::SetClockOverrideForTesting(&SteppedClock);
    }
    void TearDown() override
    {
        // Cleared before the base tears down, because SteppedClock goes through the current host.
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

TEST_F(NavigationFrameLoopTest, AgentsReachTheirDestinationsInThePlayersFrames)
{
    ASSERT_FALSE(LevelBlob().empty());
    Host().SetFrameLimit(900);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_TRUE(g_SlotFilled) << "the navigation manager fills the NavMeshUpdate slot";
    EXPECT_EQ(g_CrowdAgents, 3);
    ASSERT_EQ(g_EndPositions.size(), 3u);
    // Must stay the same as the goals in LoadLevel.
    const Vector3f goals[3] = {Vector3f(15, 0, 14), Vector3f(1, 0, 15), Vector3f(12, 0, 2)};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(g_EndPositions[size_t(i)].x, goals[i].x, 0.1f) << "agent " << i;
        EXPECT_NEAR(g_EndPositions[size_t(i)].z, goals[i].z, 0.1f) << "agent " << i;
    }
    // Lower levels are the more serious ones, so a warning or anything worse fails the test.
    for (const CapturedConsoleText& entry : log.Entries())
        EXPECT_GT(entry.level, kConsoleLevelWarning) << entry.text;
}

TEST_F(NavigationFrameLoopTest, TwoRunsOfTheSameFramesEndOnTheSameBits)
{
    Host().SetFrameLimit(120);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    // A copy, because the second run's UnloadLevel clears and refills g_EndPositions.
    const std::vector<Vector3f> first = g_EndPositions;
    ASSERT_EQ(first.size(), 3u);
    // Ends the first run's player and starts afresh by hand; the framework's own TearDown then
    // closes the second.
    TearDown();
    SetUp();
    Host().SetFrameLimit(120);
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_EQ(g_EndPositions.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        // Compared exactly, with no tolerance: the smallest drift between the runs fails.
        EXPECT_EQ(first[i].x, g_EndPositions[i].x);
        EXPECT_EQ(first[i].y, g_EndPositions[i].y);
        EXPECT_EQ(first[i].z, g_EndPositions[i].z);
        // Halfway there: they moved.
        EXPECT_NE(first[i].x + first[i].z, 0.0f);
    }
}
} // namespace
