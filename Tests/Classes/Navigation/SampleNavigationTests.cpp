// The navigation sample of the built data ("NavigationSample"): a baked mesh
// of two yards joined by a bridge, a baked jump link controlled by an
// OffMeshLink, three agents, and a carving gate that a script moves to and
// fro across the upper yard (with the crowd the scene shows on its own
// besides, SampleNavigationCrowdTests). The test sends the three agents
// natively once they have joined the crowd (no script interface reaches
// navigation) and reads their positions after a fixed number of the
// player's frames: they arrive, the gate is cut out of the mesh where it
// is, and two runs give the same bits.
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshCarving.h"
#include "Runtime/Navigation/NavMeshCrowd.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Navigation/NavMeshStore.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/Navigation/NavigationSampleChecks.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace
{
void (*g_RunSkinning)() = nullptr;
bool g_Sent = false;
int g_Frames = 0;
int g_AgentsSeen = 0;
std::vector<Vector3f> g_Positions;
std::vector<float> g_GateXs; // the gate's x, frame by frame
int g_GateOverGround = 0;    // frames on which the gate's centre was still walkable
int g_GateFramesChecked = 0;

const Vector3f kGoals[3] = {Vector3f(15, 0, 14), Vector3f(1, 0, 15), Vector3f(12, 0, 2)};

// The "Askew Crate", a carving obstacle turned 30 degrees about y (its box
// 1.6 by 0.8), and points about it in its own frame (x along its length, z
// across): whether the mesh is walkable there, on the last frame.
struct CratePoint
{
    const char* what;
    float x, z;
    bool walkable;
};
const CratePoint kCratePoints[] = {
    {"its middle", 0, 0, false},
    {"inside its box, near a corner", 0.7f, 0.3f, false},
    {"beside it within the agents' radius (0.4) of its long side", 0, 0.7f, false},
    {"off its long side, past the agents' radius", 0, 1.0f, true},
    {"a corner of its world-aligned bounds, off its turned outline", 0.386f, 1.031f, true},
    {"past its end", -1.4f, 0, true},
};
std::vector<bool> g_CrateWalkable;

// The "Carousel Seat", a crowd obstacle on a body that its constant force
// drives round a hinge in the world, frame by frame: where the body is, its
// velocity, and the velocity the crowd avoids it by.
struct SeatFrame
{
    Vector3f at, velocity, crowdVelocity;
};
std::vector<SeatFrame> g_Seat;
const Vector3f kCarouselPivot(3.0f, 0.5f, 3.4f);

// Runs once a frame, after the scripts and the navigation step.
void AfterNavigation()
{
    if (g_RunSkinning)
        g_RunSkinning();
    ++g_Frames;
    NavMeshManager* manager = NavMeshManager::GetIfExists();
    if (!manager)
        return;
    // The three sent ones ("Agent A" to "C"); the scene's other agents stand.
    std::vector<NavMeshAgent*> agents;
    bool joined = true;
    for (NavMeshAgent* agent : manager->GetAgents())
        if (std::string(agent->GetGameObject().GetName()).rfind("Agent ", 0) == 0)
        {
            agents.push_back(agent);
            joined &= agent->GetCrowdSlot() >= 0;
        }
    g_AgentsSeen = int(agents.size());
    if (!g_Sent && agents.size() == 3 && joined)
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
    for (NavMeshObstacle* obstacle : manager->GetObstacles())
        if (std::string(obstacle->GetGameObject().GetName()) == "Carousel Seat" && obstacle->InCrowd() &&
            manager->GetCrowd())
            if (Rigidbody* body = obstacle->GetGameObject().QueryComponent<Rigidbody>())
            {
                const float* v = manager->GetCrowd()->GetObstacle(obstacle->GetCrowdHandle()).vel;
                g_Seat.push_back({obstacle->GetGameObject().GetTransform()->GetPosition(),
                                  body->GetVelocity(), Vector3f(v[0], v[1], v[2])});
            }
    for (NavMeshObstacle* obstacle : manager->GetObstacles())
        if (std::string(obstacle->GetGameObject().GetName()) == "Askew Crate" && manager->GetNavMesh())
        {
            Transform& t = *obstacle->GetGameObject().GetTransform();
            const Vector3f centre = t.GetPosition(), along = t.TransformDirection(Vector3f(1, 0, 0)),
                           across = t.TransformDirection(Vector3f(0, 0, 1));
            g_CrateWalkable.clear();
            for (const CratePoint& c : kCratePoints)
                g_CrateWalkable.push_back(
                    OverGround(*manager->GetNavMesh(), centre + along * c.x + across * c.z));
        }
    for (NavMeshObstacle* obstacle : manager->GetObstacles())
    {
        if (!obstacle->m_Carve || std::string(obstacle->GetGameObject().GetName()) != "Gate")
            continue;
        const Vector3f p = obstacle->GetGameObject().GetTransform()->GetPosition();
        g_GateXs.push_back(p.x);
        // The mesh is cut where the gate was last carved, which is never
        // more than its move threshold (0.2) behind it.
        nav::NavMeshCarving* carving = manager->GetCarving();
        const nav::NavMeshStore* store = manager->GetNavMesh();
        if (carving && store && !obstacle->InCrowd() && obstacle->GetCarvingIndex() >= 0)
        {
            const Vector3f carved = carving->GetShape(obstacle->GetCarvingIndex()).matrix.GetPosition();
            // The script moves it after this frame's navigation step: one
            // step more.
            if (std::fabs(carved.x - p.x) <= 0.2f + 0.05f + 1e-4f)
                ++g_GateFramesChecked;
            g_GateOverGround += OverGround(*store, carved) ? 1 : 0;
        }
    }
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
        g_GateXs.clear();
        g_GateOverGround = 0;
        g_GateFramesChecked = 0;
        g_CrateWalkable.clear();
        g_Seat.clear();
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

    // The gate is a carving obstacle, out of the crowd, moved by its script.
    ASSERT_FALSE(g_GateXs.empty());
    float lo = g_GateXs.front(), hi = g_GateXs.front();
    for (float x : g_GateXs)
    {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    EXPECT_LT(lo, 4.0f);
    EXPECT_GT(hi, 12.0f) << "the gate crossed the yard";
    EXPECT_EQ(g_GateFramesChecked, int(g_GateXs.size())) << "the cut keeps up with the gate";
    EXPECT_EQ(g_GateOverGround, 0) << "the mesh is cut where the gate stands";
    const std::vector<float> gateXs = g_GateXs;

    TearDown();
    SetUp();
    Host().SetFrameLimit(600);
    ASSERT_EQ(RunPlayer(), 0);
    ASSERT_EQ(g_Positions.size(), 3u);
    EXPECT_EQ(g_GateXs, gateXs);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(first[i].x, g_Positions[i].x);
        EXPECT_EQ(first[i].y, g_Positions[i].y);
        EXPECT_EQ(first[i].z, g_Positions[i].z);
    }
}

// A carving obstacle standing askew cuts its own turned outline, grown by
// the agents' radius, out of the mesh, beside the moving gate's cut in the
// same tile: not its world-aligned bounds.
TEST_F(SampleNavigationTest, TheAskewCrateCutsItsTurnedOutlineOutOfTheMesh)
{
    Host().SetFrameLimit(30);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_EQ(g_CrateWalkable.size(), std::size(kCratePoints)) << "the crate is one of the scene's obstacles";
    for (size_t i = 0; i < std::size(kCratePoints); ++i)
        EXPECT_EQ(g_CrateWalkable[i], kCratePoints[i].walkable) << kCratePoints[i].what;
}

// A crowd obstacle carried by a body: the physics hands the body's velocity
// to the obstacle after each step, so the crowd avoids the seat by where it
// is going, not only by where it stands. Its force takes it round its hinge
// 0.9 from the pivot, most of a turn in five seconds.
TEST_F(SampleNavigationTest, TheCarouselSeatTellsTheCrowdHowFastItGoesRound)
{
    Host().SetFrameLimit(150);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_GT(g_Seat.size(), 100u) << "the seat is one of the crowd's obstacles";
    float turned = 0;
    for (size_t f = 1; f < g_Seat.size(); ++f)
    {
        SCOPED_TRACE("frame " + std::to_string(f));
        const SeatFrame& s = g_Seat[f];
        const Vector3f arm = s.at - kCarouselPivot, before = g_Seat[f - 1].at - kCarouselPivot;
        EXPECT_NEAR(std::hypot(arm.x, arm.z), 0.9f, 0.02f) << "on its hinge";
        EXPECT_NEAR(s.at.y, 0.5f, 0.01f);
        turned += std::fabs(std::atan2(arm.z, arm.x) - std::atan2(before.z, before.x)) < 3.14159f
                      ? std::fabs(std::atan2(arm.z, arm.x) - std::atan2(before.z, before.x))
                      : 0;
        EXPECT_NEAR(s.crowdVelocity.x, s.velocity.x, 1e-4f);
        EXPECT_NEAR(s.crowdVelocity.z, s.velocity.z, 1e-4f);
    }
    EXPECT_GT(turned, 3.14159f) << "it went round more than half a turn";
    EXPECT_GT(Magnitude(g_Seat.back().crowdVelocity), 0.3f) << "still going";
}
} // namespace
