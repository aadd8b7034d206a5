// The navigation sample's crowd on its own ("NavigationSample" through the
// player's start-up), with no destination given to any agent: a cart, a
// crowd obstacle that a script runs along the lower yard, shoves a line of
// standing agents out of its way; three agents placed overlapping in the
// upper yard's corner part until they touch; an agent standing in the
// carving gate's way is put back on the mesh beside the cut each time the
// gate is cut again; and a dynamic jump link from the lower yard's edge
// follows the ferry that a script moves along the upper yard's edge (made
// again by each cut, and while the gate stands at its end by the ferry's
// own moves); and a flock of 92 small agents stands packed in rows, so
// that the crowd's per-agent phases run as jobs. Every
// agent stays on the mesh. The picture after the cart's first run matches
// its reference (Tests/Fixtures/Navigation; VELMO_UPDATE_REFERENCES=1
// writes it, look at it before committing), and two runs give the same
// bits.
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshCarving.h"
#include "Runtime/Navigation/NavMeshCrowd.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Navigation/NavMeshStore.h"
#include "Runtime/Navigation/NavMeshTileData.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/Navigation/NavigationSampleChecks.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

// Named: the test program is built in unity groups with the sample test's
// file, whose helpers have the same names.
namespace sample_crowd
{
// What the scene holds (level10.level): the cart's crowd radius, the
// agents' radius, the line the cart runs on, the gate's line and the
// ferry link's landing.
constexpr float kCartRadius = 0.7f, kAgentRadius = 0.5f, kCartZ = 3.0f;
constexpr float kCartStep = 0.04f, kFerryStep = 0.02f;
const Vector3f kLanding(2, 0, 5.2f);
const char* const kBystanders[] = {"Bystander 1", "Bystander 2", "Bystander 3"};
const char* const kHuddle[] = {"Huddle 1", "Huddle 2", "Huddle 3"};

float Dist2D(const Vector3f& a, const Vector3f& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

Velmo::GameObject* Named(const char* name)
{
    NavMeshManager* manager = NavMeshManager::GetIfExists();
    if (!manager)
        return nullptr;
    for (NavMeshAgent* agent : manager->GetAgents())
        if (std::string(agent->GetGameObject().GetName()) == name)
            return &agent->GetGameObject();
    for (NavMeshObstacle* obstacle : manager->GetObstacles())
        if (std::string(obstacle->GetGameObject().GetName()) == name)
            return &obstacle->GetGameObject();
    return nullptr;
}

Vector3f Where(Velmo::GameObject* go)
{
    return go ? go->GetTransform()->GetPosition() : Vector3f(NAN, NAN, NAN);
}

// One frame as seen after the navigation step and the scripts.
struct Seen
{
    std::map<std::string, Vector3f> agents; // by name
    Vector3f cart, ferry;
    int slices = 0;       // the crowd's per-agent phases ran in this many parts
    int workers = 0;      // of the player's job scheduler
    bool inCrowd = true;  // every agent holds a crowd slot
    bool onGround = true; // every agent stands on the mesh as it is now
    bool link = false;    // the ferry link has a connection
    Vector3f linkStart, linkEnd;
    float linkRadius = 0;
    float gateCutX = NAN; // where the gate was last cut
};

void (*g_RunSkinning)() = nullptr;
std::vector<Seen> g_Frames;

void AfterNavigation()
{
    if (g_RunSkinning)
        g_RunSkinning();
    NavMeshManager* manager = NavMeshManager::GetIfExists();
    if (!manager || !manager->GetNavMesh())
        return;
    const nav::NavMeshStore& store = *manager->GetNavMesh();
    Seen seen;
    for (NavMeshAgent* agent : manager->GetAgents())
    {
        const Vector3f p = agent->GetGameObject().GetTransform()->GetPosition();
        seen.agents[agent->GetGameObject().GetName()] = p;
        seen.inCrowd &= agent->GetCrowdSlot() >= 0;
        seen.onGround &= OverGround(store, p);
    }
    for (OffMeshLink* link : manager->GetLinks())
        if (link->GetDynamicRef())
            if (const nav::OffMeshConnection* con = store.GetOffMeshConnectionByRef(link->GetDynamicRef()))
            {
                seen.link = true;
                seen.linkStart = Vector3f(con->pos[0], con->pos[1], con->pos[2]);
                seen.linkEnd = Vector3f(con->pos[3], con->pos[4], con->pos[5]);
                seen.linkRadius = con->rad;
            }
    seen.slices = manager->GetCrowd() ? manager->GetCrowd()->GetLastSliceCount() : 0;
    seen.workers = GetJobScheduler() ? GetJobScheduler()->GetWorkerCount() : 0;
    seen.cart = Where(Named("Cart"));
    if (nav::NavMeshCarving* carving = manager->GetCarving())
        for (NavMeshObstacle* obstacle : manager->GetObstacles())
            if (obstacle->GetCarvingIndex() >= 0 &&
                std::string(obstacle->GetGameObject().GetName()) == "Gate")
                seen.gateCutX = carving->GetShape(obstacle->GetCarvingIndex()).matrix.GetPosition().x;
    for (OffMeshLink* link : manager->GetLinks())
        if (Transform* end = link->m_End)
            seen.ferry = end->GetPosition();
    g_Frames.push_back(seen);
}

class SampleNavigationCrowdTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        StartOnScene("NavigationSample");
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        g_RunSkinning = GetPlayerServices().runSkinning;
        GetPlayerServices().runSkinning = &AfterNavigation;
        g_Frames.clear();
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        BuiltGamePlayerTest::TearDown();
    }
};

TEST_F(SampleNavigationCrowdTest,
       WithNoDestinationTheCartShovesAgentsAsideTheGateMovesOneAndTheLinkFollowsTheFerry)
{
    // The cart's run from x 2 to 14 and a little of its way back.
    Host().SetFrameLimit(320);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    for (const CapturedConsoleText& entry : log.Entries())
        EXPECT_GT(entry.level, kConsoleLevelWarning) << entry.text;
    ASSERT_GT(g_Frames.size(), 300u);
    const Seen& first = g_Frames.front();
    const Seen& last = g_Frames.back();
    ASSERT_EQ(first.agents.size(), 103u);

    for (size_t f = 0; f < g_Frames.size(); ++f)
    {
        const Seen& s = g_Frames[f];
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_TRUE(s.inCrowd);
        EXPECT_TRUE(s.onGround);
        // Shoved, never run over: apart from the cart by both radii, less
        // the cart's step since this frame's navigation.
        for (const char* name : kBystanders)
            EXPECT_GE(Dist2D(s.agents.at(name), s.cart), kCartRadius + kAgentRadius - kCartStep - 0.01f)
                << name;
        // The link has a connection and it follows the ferry: it is made
        // again once the ferry is the connection's radius from its end.
        EXPECT_TRUE(s.link);
        if (s.link)
        {
            EXPECT_LT(Dist2D(s.linkStart, kLanding), 0.01f);
            EXPECT_LT(Dist2D(s.linkEnd, s.ferry), s.linkRadius + kFerryStep + 0.001f);
        }
    }

    // After the cart's run every bystander stands off its line, moved.
    for (const char* name : kBystanders)
    {
        SCOPED_TRACE(name);
        EXPECT_GE(std::fabs(last.agents.at(name).z - kCartZ), kCartRadius + kAgentRadius - 0.02f);
        EXPECT_GT(Dist2D(last.agents.at(name), first.agents.at(name)), 0.5f);
    }
    // The huddle parted until its agents touch, and no further than that.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
        {
            SCOPED_TRACE(std::string(kHuddle[i]) + " and " + kHuddle[j]);
            const float d = Dist2D(g_Frames[30].agents.at(kHuddle[i]), g_Frames[30].agents.at(kHuddle[j]));
            EXPECT_GE(d, 2 * kAgentRadius - 0.01f);
            EXPECT_LT(d, 2 * kAgentRadius + 0.3f);
        }
    // The flock of 92 small agents stands in its rows along the upper
    // yard's far edge (nothing comes near it); with the scene's 103 agents
    // the crowd's per-agent phases run as two jobs when there are workers.
    for (int i = 1; i <= 92; ++i)
    {
        const std::string name = "Flock " + std::to_string(i);
        EXPECT_LT(Dist2D(last.agents.at(name), first.agents.at(name)), 0.001f) << name;
    }
    EXPECT_EQ(last.slices, last.workers > 0 ? 2 : 1);
    // The gate moved the agent in its way (it stood on the gate's line).
    EXPECT_GT(Dist2D(last.agents.at("Bystander 4"), first.agents.at("Bystander 4")), 0.5f);
    // The ferry went along the upper yard's edge, its link with it.
    float lo = first.linkEnd.x, hi = first.linkEnd.x;
    for (const Seen& s : g_Frames)
    {
        lo = std::min(lo, s.linkEnd.x);
        hi = std::max(hi, s.linkEnd.x);
    }
    EXPECT_LT(lo, 1.5f);
    EXPECT_GT(hi, 4.5f);
    // While the gate stands at its end (frames 200 to 260) no cut remakes
    // the link: it is made again by the ferry's own moves, each time the
    // ferry has gone the connection's radius (1.2 m in the pause, so 3).
    int remadeByTheFerry = 0;
    for (size_t f = 1; f < g_Frames.size(); ++f)
        if (g_Frames[f].gateCutX == g_Frames[f - 1].gateCutX &&
            Dist2D(g_Frames[f].linkEnd, g_Frames[f - 1].linkEnd) > 0)
            ++remadeByTheFerry;
    EXPECT_EQ(remadeByTheFerry, 3);

    // A second run shows the same, bit for bit.
    const std::vector<Seen> frames = g_Frames;
    TearDown();
    SetUp();
    Host().SetFrameLimit(320);
    ASSERT_EQ(RunPlayer(), 0);
    ASSERT_EQ(g_Frames.size(), frames.size());
    for (size_t f = 0; f < frames.size(); ++f)
        for (const auto& [name, p] : frames[f].agents)
        {
            const Vector3f q = g_Frames[f].agents.at(name);
            ASSERT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << name << " at frame " << f;
        }
}

TEST(SampleNavigationCrowdPicture, TheShovedLineAndThePartedHuddleShowAfterTheCartsRun)
{
    PlayerFolder folder("velmo-navigation-crowd", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame =
        folder.RunForFrameOnTheSteppedClock({"-scene", "NavigationSample", "-frames", "320"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_TRUE(MatchesReferenceImage("Navigation/sample-crowd.png", frame.pixels.data(), frame.width,
                                      frame.height, 8));
}
} // namespace sample_crowd
