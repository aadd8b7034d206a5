// The NavMesh asset, the scene's navigation settings, the manager and agent
// components on a fresh class registry.
#include "NavTestMeshes.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <gtest/gtest.h>
#include <recastnavigation/DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Runs the navigation components on a courtyard that SetUp bakes into a blob for each test.
// MakeMesh turns a blob into a NavMesh asset, MakeSettings makes it the scene's mesh, and agents,
// obstacles and links then join when their component is added. For that reason mesh and settings
// come first in the tests that expect an agent to join. After that NavMeshManager::Step moves
// everything on by the given time, and the tests read transforms, crowd entries or mesh polygons
// to see what happened. Expected refusals are checked in the captured log.
void PreRegisterNavigationClasses()
{
    PreRegisterEngineClass_NavMesh();
    PreRegisterEngineClass_NavMeshAgent();
    PreRegisterEngineClass_NavMeshSettings();
    PreRegisterEngineClass_OffMeshLink();
    PreRegisterEngineClass_NavMeshObstacle();
}

struct NavigationScene : testing::Test
{
    // Two tests also call TearDown and SetUp between their cases to get a fresh scene, so the pair
    // must be repeatable within one test.
    void SetUp() override
    {
        StartEngineClasses(&PreRegisterNavigationClasses, true);
        baked = navtest::BakeCourtyard(0, true);
        ASSERT_TRUE(baked.ok);
    }
    void TearDown() override
    {
        // The objects go before the class registry that describes them.
        UnloadAllObjects();
        DestroyMessageRegistry();
        Object::CleanupAllClasses();
        CleanupRenamedFields();
    }
    // AwakeAfterLoad builds the mesh from the blob. The asset is returned even if that fails, and
    // GetNavMesh is then null.
    NavMesh* MakeMesh(const std::vector<uint8_t>& blob)
    {
        NavMesh* mesh = Object::Produce<NavMesh>(kMemNavigation);
        mesh->GetMeshData() = blob;
        mesh->AwakeAfterLoad(0);
        return mesh;
    }
    NavMeshSettings* MakeSettings(NavMesh* mesh)
    {
        NavMeshSettings* settings = Object::Produce<NavMeshSettings>(kMemNavigation);
        // The settings are in their slot before the mesh is set, so the mesh is set on what is
        // already the scene's current settings object.
        SetManagerInSlot(kNavMeshSettingsSlot, settings);
        settings->SetNavMesh(mesh);
        return settings;
    }
    NavMeshAgent* MakeAgent(const Vector3f& position)
    {
        Velmo::GameObject* go = CreateGameObject("Agent", "Transform", nullptr);
        // The position must be set before the component is added, because the agent tries to join
        // the crowd at that moment and is refused when it stands too far from the mesh.
        go->GetTransform()->SetLocalPosition(position);
        std::string error;
        auto* agent = static_cast<NavMeshAgent*>(AddComponent(*go, NavMeshAgent::kClassID, nullptr, &error));
        EXPECT_NE(agent, nullptr) << error;
        return agent;
    }
    navbake::Baked baked;
};

TEST_F(NavigationScene, ABadBlobLogsCreatingNavMeshFailedAndBuildsNothing)
{
    LogCapture log;
    std::vector<uint8_t> blob = baked.blob;
    std::memcpy(blob.data() + 48 + 24, "\xff\xff\x0f\x00", 4); // a polygon count past the bytes
    NavMesh* mesh = MakeMesh(blob);
    EXPECT_EQ(mesh->GetNavMesh(), nullptr);
    EXPECT_TRUE(log.Contains("Creating NavMesh failed"));

    // Zero tiles: nothing built, nothing logged.
    LogCapture quiet;
    // A blob without tiles is valid but empty, which is not the same as a broken one. The second
    // capture keeps the message from above out of this check.
    NavMesh* empty = MakeMesh(nav::WriteBlob(baked.params, {}));
    EXPECT_EQ(empty->GetNavMesh(), nullptr);
    EXPECT_FALSE(quiet.Contains("NavMesh"));
}

TEST_F(NavigationScene, HeightQueryFollowsTheTileHeightMeshBit)
{
    NavMesh* plain = MakeMesh(baked.blob);
    ASSERT_NE(plain->GetNavMesh(), nullptr);
    EXPECT_EQ(plain->GetHeightMeshQuery(), nullptr);
    // The same fact is checked twice: the asset has no height query, and its path query has no
    // hook to one.
    EXPECT_EQ(plain->GetQuery()->GetHeightQuery(), nullptr);

    navbake::Geometry g = navtest::CourtyardGeometry();
    navbake::Settings s;
    s.heightMesh = true;
    const navbake::Baked withHeights = navbake::Bake(g, s);
    NavMesh* exact = MakeMesh(withHeights.blob);
    ASSERT_NE(exact->GetHeightMeshQuery(), nullptr);
    // 1.05 * 0.4 = 0.42, the height by which the probe is raised.
    EXPECT_FLOAT_EQ(exact->GetHeightMeshQuery()->GetVerticalOffset(), 1.05f * 0.4f);
    // On the ramp the detail height is found from the raised probe.
    const float p[3] = {20, 0.5f, 3.5f};
    nav::PolyRef ref = 0;
    float nearest[3];
    const float ext[3] = {1, 2, 1};
    nav::QueryFilter f;
    exact->GetQuery()->FindNearestPoly(p, ext, f, &ref, nearest);
    // Without a polygon the height question below would have no subject, so the test ends here.
    ASSERT_NE(ref, 0u);
    // Starts at a value far from the expected 0.5, so an output that is never written fails the
    // check.
    float h = -1;
    EXPECT_TRUE(nav::Succeeded(exact->GetQuery()->GetPolyHeight(ref, nearest, &h)));
    EXPECT_NEAR(h, 0.5f, 0.15f);

    // Rebuilding from a blob without the bit clears the hook again.
    exact->GetMeshData() = baked.blob;
    // The same asset is built a second time, so a height query left over from the first build
    // would show here.
    exact->Create();
    EXPECT_EQ(exact->GetQuery()->GetHeightQuery(), nullptr);
}

TEST_F(NavigationScene, TheAgentClampsWhatAnAuthorGotWrong)
{
    LogCapture log; // no mesh: the agent's warning
    NavMeshAgent* agent = MakeAgent(Vector3f(1, 0, 1));
    struct Case
    {
        int avoidanceType, expectedType;
        int priority, expectedPriority;
        float speed, expectedSpeed;
        float radius, expectedRadius;
    };
    // Together the rows show the ranges: type 0 to 4, priority 0 to 99, speed 0 to 1e15 and radius
    // no less than 0.00001. Values already inside, such as 50 and 3.5, come back unchanged.
    const Case cases[] = {
        {7, 4, 120, 99, -1, 0, 0, 0.00001f},
        {-3, 0, -5, 0, 2e15f, 1e15f, 0.5f, 0.5f},
        {2, 2, 50, 50, 3.5f, 3.5f, -1, 0.00001f},
    };
    for (const Case& c : cases)
    {
        agent->m_ObstacleAvoidanceType = c.avoidanceType;
        agent->m_AvoidancePriority = c.priority;
        agent->m_Speed = c.speed;
        agent->m_Radius = c.radius;
        agent->CheckConsistency();
        EXPECT_EQ(agent->m_ObstacleAvoidanceType, c.expectedType);
        EXPECT_EQ(agent->m_AvoidancePriority, c.expectedPriority);
        EXPECT_EQ(agent->m_Speed, c.expectedSpeed);
        EXPECT_EQ(agent->m_Radius, c.expectedRadius);
    }
    // A scaled agent: the crowd radius takes the larger horizontal scale.
    agent->m_Radius = 0.5f;
    agent->GetGameObject().GetTransform()->SetLocalScale(Vector3f(2, 1, 3));
    // The larger of x = 2 and z = 3 counts, so 0.5 * 3 = 1.5. The vertical scale has no part in
    // it.
    EXPECT_FLOAT_EQ(agent->BuildCrowdParams().radius, 1.5f);
}

TEST_F(NavigationScene, WithoutAMeshAnAgentWarnsAndStaysOut)
{
    LogCapture log;
    NavMeshAgent* agent = MakeAgent(Vector3f(1, 0, 1));
    EXPECT_FALSE(agent->InCrowd());
    EXPECT_TRUE(log.Contains("Failed to create agent because there is no valid NavMesh"));
    EXPECT_FALSE(agent->SetDestination(Vector3f(2, 0, 2)));
    EXPECT_TRUE(log.Contains("\"SetDestination\" can only be called on an active agent"));
    // Infinity is the answer for an agent that has no path to measure, so a caller that compares
    // distances does not take it as arrived.
    EXPECT_TRUE(std::isinf(agent->GetRemainingDistance()));
}

// What a caller or an author may get wrong with an agent: each gives a log
// line or a false, never a crash. An agent that is not in the crowd (no
// mesh, placed too far from it, its mesh taken away) warns once and refuses
// every call with its error; a destination with no polygon near it is
// refused without a message and the agent walks on to the one before it.
TEST_F(NavigationScene, AnAgentsMistakesAreRefusedWithTheirMessages)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Vector3f good(20, 0, 22);
    // A row with a warning describes an agent that never joins. A row without one describes an
    // agent that joins and then either loses its mesh or is asked for an impossible destination.
    struct Case
    {
        const char* what;
        bool mesh;            // the scene has a mesh when the agent joins
        Vector3f start;       // where the agent is placed
        bool dropMesh;        // the mesh is taken away once the agent is in
        Vector3f destination; // asked after a good one
        const char* warning;  // the joining agent's warning ("": none)
    };
    const Case cases[] = {
        {"no mesh in the scene",
         false,
         {1, 0, 1},
         false,
         good,
         "Failed to create agent because there is no valid NavMesh"},
        {"placed far beside the mesh",
         true,
         {60, 0, 1},
         false,
         good,
         "Failed to create agent because it is not close enough to the NavMesh"},
        {"placed far above the mesh",
         true,
         {1, 40, 1},
         false,
         good,
         "Failed to create agent because it is not close enough to the NavMesh"},
        {"the mesh taken away", true, {1, 0, 1}, true, good, ""},
        {"a destination far beside the mesh", true, {1, 0, 1}, false, {60, 0, 60}, ""},
        {"a destination far above the mesh", true, {1, 0, 1}, false, {3, 40, 3}, ""},
        {"a destination not a number", true, {1, 0, 1}, false, {nan, 0, 3}, ""},
        {"a destination at infinity", true, {1, 0, 1}, false, {3, 0, -inf}, ""},
        {"a destination past the coordinates a mesh takes", true, {1, 0, 1}, false, {1e30f, 0, 3}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case needs an empty scene, because an agent or a mesh from the one before would
        // change who may join.
        TearDown();
        SetUp();
        LogCapture log;
        // Stays null without a mesh. It is used again just in the rows that take the mesh away,
        // and those do have one.
        NavMeshSettings* settings = c.mesh ? MakeSettings(MakeMesh(baked.blob)) : nullptr;
        NavMeshAgent* agent = MakeAgent(c.start);
        if (c.dropMesh)
        {
            ASSERT_TRUE(agent->InCrowd());
            // The agent is given a route first, so the mesh is taken from under an agent that is
            // under way.
            ASSERT_TRUE(agent->SetDestination(good));
            settings->SetNavMesh(nullptr);
        }
        // Both ways of being outside the crowd lead to the same refusals, so they share one block.
        const bool out = c.warning[0] != 0 || c.dropMesh;
        if (out)
        {
            EXPECT_FALSE(agent->InCrowd());
            if (c.warning[0])
            {
                EXPECT_TRUE(log.Contains(c.warning)) << log.Text();
            }
            // Drops the joining warning, so the checks below see just what the refused calls log.
            log.Clear();
            EXPECT_FALSE(agent->SetDestination(c.destination));
            EXPECT_TRUE(log.Contains("\"SetDestination\" can only be called on an active agent that has been "
                                     "placed on a NavMesh."))
                << log.Text();
            EXPECT_TRUE(std::isinf(agent->GetRemainingDistance()));
            EXPECT_TRUE(log.Contains("\"GetRemainingDistance\" can only be called on an active agent"))
                << log.Text();
            // Ten frames with an agent outside the crowd: the manager must get through them
            // without it.
            for (int i = 0; i < 10; ++i)
                NavMeshManager::Get().Step(1.0f / 30);
            continue;
        }
        ASSERT_TRUE(agent->InCrowd()) << log.Text();
        ASSERT_TRUE(agent->SetDestination(good));
        // The refusal must leave the earlier destination in force. The walk below shows it by
        // ending at the good one.
        EXPECT_FALSE(agent->SetDestination(c.destination));
        // 450 steps of 1/30 second, or 15 seconds of walking.
        for (int i = 0; i < 30 * 15; ++i)
            NavMeshManager::Get().Step(1.0f / 30);
        const Vector3f p = agent->GetGameObject().GetTransform()->GetPosition();
        EXPECT_NEAR(p.x, good.x, 0.1f);
        EXPECT_NEAR(p.z, good.z, 0.1f);
        // Covers the whole case, from joining to arriving: the refused destination is reported by
        // the return value alone.
        EXPECT_TRUE(log.Entries().empty()) << log.Text();
    }
}

TEST_F(NavigationScene, AgentsWalkToTheirDestinationsThroughTheManager)
{
    NavMesh* mesh = MakeMesh(baked.blob);
    MakeSettings(mesh);
    NavMeshAgent* a = MakeAgent(Vector3f(1, 0, 1));
    NavMeshAgent* b = MakeAgent(Vector3f(3, 0, 1));
    NavMeshAgent* c = MakeAgent(Vector3f(5, 0, 1));
    ASSERT_TRUE(a->InCrowd());
    ASSERT_TRUE(b->InCrowd());
    // Indices follow the order in which the agents joined: 0, 1 and 2.
    EXPECT_EQ(a->GetManagerIndex(), 0);
    EXPECT_EQ(c->GetManagerIndex(), 2);
    ASSERT_TRUE(a->SetDestination(Vector3f(20, 0, 22)));
    ASSERT_TRUE(b->SetDestination(Vector3f(3, 0, 20)));
    // The third agent has no destination and stays in the crowd through these 15 seconds, to be
    // there for the removal below.
    for (int i = 0; i < 30 * 15; ++i)
        NavMeshManager::Get().Step(1.0f / 30);
    const Vector3f pa = a->GetGameObject().GetTransform()->GetPosition();
    const Vector3f pb = b->GetGameObject().GetTransform()->GetPosition();
    EXPECT_NEAR(pa.x, 20, 0.1f);
    EXPECT_NEAR(pa.z, 22, 0.1f);
    EXPECT_NEAR(pb.x, 3, 0.1f);
    EXPECT_NEAR(pb.z, 20, 0.1f);
    // Removing the first of three moves the third into its place.
    a->SetEnabled(false);
    // -1 means the agent is no longer in the manager's list.
    EXPECT_EQ(a->GetManagerIndex(), -1);
    EXPECT_EQ(c->GetManagerIndex(), 0);
    EXPECT_FALSE(a->InCrowd());
    // The mesh going away takes every agent out of the crowd.
    mesh->Cleanup();
    EXPECT_FALSE(b->InCrowd());
    // The crowd itself goes with its mesh, so a caller must expect null from GetCrowd.
    EXPECT_EQ(NavMeshManager::Get().GetCrowd(), nullptr);
}

TEST_F(NavigationScene, TheAssetKeepsItsBlobThroughTheStream)
{
    NavMesh* mesh = MakeMesh(baked.blob);
    HeightmapData hm;
    hm.position.x = 3;
    mesh->GetHeightmaps().push_back(hm);
    NavMesh* copy = Object::Produce<NavMesh>(kMemNavigation);
    // The copy is read but not awakened, so this compares stored data and builds no second mesh.
    ReadObjectFromBytes(*copy, WriteObjectToBytes(*mesh));
    EXPECT_EQ(copy->GetMeshData(), baked.blob);
    ASSERT_EQ(copy->GetHeightmaps().size(), 1u);
    EXPECT_EQ(copy->GetHeightmaps()[0].position.x, 3.0f);
}
TEST_F(NavigationScene, ABakedLinkTakesItsComponentsCostActivationAndIdentifier)
{
    NavMesh* mesh = MakeMesh(baked.blob);
    MakeSettings(mesh);
    nav::NavMeshStore* store = mesh->GetNavMesh();
    const nav::MeshTile* tile = store->GetTile(0);
    ASSERT_EQ(tile->header->offMeshConCount, 1);
    // A polygon reference is the tile's base combined with the polygon's index. Connections are
    // stored after the ground polygons, so the tile's single link is the one at offMeshBase.
    const nav::PolyRef linkRef = store->GetPolyRefBase(tile) | nav::PolyRef(tile->header->offMeshBase);

    Velmo::GameObject* go = CreateGameObject("Link", "Transform", nullptr);
    std::string error;
    auto* link = static_cast<OffMeshLink*>(AddComponent(*go, OffMeshLink::kClassID, nullptr, &error));
    ASSERT_NE(link, nullptr) << error;
    link->m_DtPolyRef = linkRef;
    link->m_CostOverride = -5;
    link->m_Activated = false;
    // Taken before the component wakes, as the check further down needs the value from before the
    // change.
    const uint32_t stamp = store->GetStamp();
    link->AwakeAfterLoad(0);
    const nav::OffMeshConnection* con = store->GetOffMeshConnectionByRef(linkRef);
    ASSERT_NE(con, nullptr);
    EXPECT_EQ(con->costOverride, -1.0f) << "a negative override means none";
    EXPECT_EQ(con->userId, uint32_t(link->GetInstanceID()));
    // Starts nonzero so that the expected 0 must really have been written: a link that is not
    // activated has no flags, and no agent's mask can match it.
    uint32_t flags = 1;
    store->GetPolyFlags(linkRef, &flags);
    EXPECT_EQ(flags, 0u);
    EXPECT_NE(store->GetStamp(), stamp) << "agents revalidate their paths";

    link->m_Activated = true;
    link->m_CostOverride = 7;
    link->AwakeAfterLoad(0);
    EXPECT_EQ(store->GetOffMeshConnectionByRef(linkRef)->costOverride, 7.0f);
    store->GetPolyFlags(linkRef, &flags);
    // The bit is set from the link's layer, 1 << 2 = 4, which is what an agent's walkable mask is
    // tested against.
    EXPECT_EQ(flags, 1u << 2) << "1 << the link's layer (Jump)";
    // Disabling leaves the activation the field asks for.
    link->SetEnabled(false);
    store->GetPolyFlags(linkRef, &flags);
    EXPECT_EQ(flags, 1u << 2);
}
TEST_F(NavigationScene, AgentsSteerRoundACrowdObstacleThatFollowsItsTransform)
{
    NavMesh* mesh = MakeMesh(baked.blob);
    MakeSettings(mesh);
    Velmo::GameObject* go = CreateGameObject("Obstacle", "Transform", nullptr);
    // Exactly on the straight line from (11, 7) to (21, 7), so the agent has to leave that line to
    // pass.
    go->GetTransform()->SetLocalPosition(Vector3f(16, 0, 7));
    std::string error;
    auto* obstacle =
        static_cast<NavMeshObstacle*>(AddComponent(*go, NavMeshObstacle::kClassID, nullptr, &error));
    ASSERT_NE(obstacle, nullptr) << error;
    ASSERT_TRUE(obstacle->InCrowd());
    EXPECT_EQ(NavMeshManager::Get().GetObstacles().size(), 1u);

    NavMeshAgent* agent = MakeAgent(Vector3f(11, 0, 7));
    ASSERT_TRUE(agent->SetDestination(Vector3f(21, 0, 7)));
    // Starts far above any real distance, so the first step replaces it. The height is left out of
    // the distance.
    float nearest = 1e9f;
    for (int i = 0; i < 30 * 8; ++i)
    {
        NavMeshManager::Get().Step(1.0f / 30);
        const Vector3f p = agent->GetGameObject().GetTransform()->GetPosition();
        nearest = std::min(nearest, std::hypot(p.x - 16, p.z - 7));
    }
    EXPECT_GT(nearest, 0.8f) << "the agent kept clear of the obstacle";
    const Vector3f end = agent->GetGameObject().GetTransform()->GetPosition();
    EXPECT_NEAR(end.x, 21, 0.2f);

    // Moving the obstacle's transform moves the crowd obstacle.
    go->GetTransform()->SetLocalPosition(Vector3f(3, 0, 20));
    // The obstacle's new place reaches the crowd during a step, not when the transform is set.
    NavMeshManager::Get().Step(1.0f / 30);
    nav::NavMeshCrowd* crowd = NavMeshManager::Get().GetCrowd();
    ASSERT_NE(crowd, nullptr);
    EXPECT_EQ(crowd->GetObstacle(obstacle->GetCrowdHandle()).pos[0], 3.0f);
    EXPECT_EQ(crowd->GetObstacle(obstacle->GetCrowdHandle()).pos[2], 20.0f);
    // Fetched by handle again for each check, so nothing is held on to across changes in the
    // crowd.
    EXPECT_FLOAT_EQ(crowd->GetObstacle(obstacle->GetCrowdHandle()).radius, 0.5f);
    obstacle->SetEnabled(false);
    EXPECT_FALSE(obstacle->InCrowd());
    EXPECT_EQ(NavMeshManager::Get().GetObstacles().size(), 0u);
}
TEST_F(NavigationScene, ADynamicLinkJoinsTwoTransformsAndFollowsThemWhenTheyMoveFar)
{
    NavMesh* mesh = MakeMesh(baked.blob);
    MakeSettings(mesh);
    nav::NavMeshStore* store = mesh->GetNavMesh();
    Velmo::GameObject* a = CreateGameObject("A", "Transform", nullptr);
    Velmo::GameObject* b = CreateGameObject("B", "Transform", nullptr);
    a->GetTransform()->SetLocalPosition(Vector3f(10, 0, 2));
    b->GetTransform()->SetLocalPosition(Vector3f(10, 0, 22));
    Velmo::GameObject* go = CreateGameObject("Link", "Transform", nullptr);
    std::string error;
    auto* link = static_cast<OffMeshLink*>(AddComponent(*go, OffMeshLink::kClassID, nullptr, &error));
    ASSERT_NE(link, nullptr) << error;
    link->m_Start = a->GetTransform();
    link->m_End = b->GetTransform();
    link->m_NavMeshLayer = 2;
    link->m_CostOverride = -5;
    link->m_AutoUpdatePositions = true;
    // The fields are written directly, which changes nothing by itself. Rebuild makes the
    // connection from them.
    link->Rebuild();
    const nav::PolyRef ref = link->GetDynamicRef();
    ASSERT_NE(ref, 0u);
    EXPECT_TRUE(store->IsDynamicConnection(ref));
    const nav::OffMeshConnection* con = store->GetOffMeshConnectionByRef(ref);
    ASSERT_NE(con, nullptr);
    EXPECT_EQ(con->userId, uint32_t(link->GetInstanceID()));
    EXPECT_EQ(con->costOverride, -1.0f);
    // pos holds the start in entries 0 to 2 and the end in 3 to 5, so entry 5 is the end's z and
    // entry 3, used below, its x.
    EXPECT_NEAR(con->pos[5], 22, 0.01f);

    // A path that must cross uses it.
    nav::QueryFilter f;
    // Makes area 0 fifty times as dear, so that the route over the link is the cheaper one and the
    // search has a reason to take it.
    f.areaCost[0] = 50;
    nav::NavMeshQuery& q = *mesh->GetQuery();
    const float s[3] = {10, 0, 2}, e[3] = {10, 0, 22}, ext[3] = {1, 2, 1};
    nav::PolyRef sr = 0, er = 0;
    float sp[3], ep[3];
    q.FindNearestPoly(s, ext, f, &sr, sp);
    q.FindNearestPoly(e, ext, f, &er, ep);
    nav::PolyRef path[64];
    int n = 0;
    q.FindPath(sr, er, sp, ep, f, path, &n, 64);
    // std::find returns the end of the range when the reference is missing, so being different
    // from it means the link is part of the path.
    EXPECT_NE(std::find(path, path + n, ref), path + n);

    // A small move keeps the connection; a move by its radius or more
    // rebuilds it where the end now is.
    b->GetTransform()->SetLocalPosition(Vector3f(10.1f, 0, 22));
    NavMeshManager::Get().Step(1.0f / 30);
    // The end moved by 0.1 but the connection still says 10. The move to 12 below is far enough,
    // and the connection then says 12.
    EXPECT_NEAR(store->GetOffMeshConnectionByRef(link->GetDynamicRef())->pos[3], 10, 0.01f);
    b->GetTransform()->SetLocalPosition(Vector3f(12, 0, 22));
    NavMeshManager::Get().Step(1.0f / 30);
    // The reference is asked for anew, because a rebuild may give the link another one.
    ASSERT_NE(link->GetDynamicRef(), 0u);
    EXPECT_NEAR(store->GetOffMeshConnectionByRef(link->GetDynamicRef())->pos[3], 12, 0.05f);

    // Layer 1 ("Not Walkable") never makes a connection.
    link->m_NavMeshLayer = 1;
    link->Rebuild();
    EXPECT_EQ(link->GetDynamicRef(), 0u);
    // Disabling removes it; the slot is reused by the next one.
    link->m_NavMeshLayer = 2;
    link->Rebuild();
    const nav::PolyRef again = link->GetDynamicRef();
    // Removing and making the connection again came back to the very same reference, so it does
    // not tell an old connection from a new one.
    EXPECT_EQ(again, ref);
    link->SetEnabled(false);
    EXPECT_FALSE(store->IsDynamicConnection(again));
    // A disabled link also leaves the manager's list, so later steps no longer look at its
    // transforms.
    EXPECT_EQ(NavMeshManager::Get().GetLinks().size(), 0u);
}

// Whether the point lies over a ground polygon of the mesh's one tile.
bool OverGround(const nav::NavMeshStore& store, float x, float z)
{
    const nav::MeshTile* t = store.GetTile(0);
    const float p[3] = {x, 0, z};
    // Stops at offMeshBase, because the polygons from there on are links and not ground.
    for (int i = 0; i < t->header->offMeshBase; ++i)
    {
        const nav::Poly& poly = t->polys[i];
        // Room for six corners of three floats each; the copy below moves 12 bytes, one corner, at
        // a time.
        float v[6 * 3];
        for (int k = 0; k < poly.vertCount; ++k)
            std::memcpy(&v[k * 3], &t->verts[poly.verts[k] * 3], 12);
        // The height of the first corner keeps out polygons that are not near y = 0. The Detour
        // test itself looks just at x and z, so it could not tell a raised surface from the ground
        // below it.
        if (std::fabs(v[1]) < 0.5f && dtPointInPolygon(p, v, poly.vertCount))
            return true;
    }
    return false;
}

TEST_F(NavigationScene, ACarvingObstacleCutsTheMeshAgainOnlyPastItsMoveThreshold)
{
    NavMesh* mesh = MakeMesh(baked.blob);
    MakeSettings(mesh);
    // Held for the whole test: carving changes this store in place, so the reference shows the
    // state after each step.
    const nav::NavMeshStore& store = *mesh->GetNavMesh();
    Velmo::GameObject* go = CreateGameObject("Obstacle", "Transform", nullptr);
    go->GetTransform()->SetLocalPosition(Vector3f(12, 0.5f, 16));
    std::string error;
    auto* obstacle =
        static_cast<NavMeshObstacle*>(AddComponent(*go, NavMeshObstacle::kClassID, nullptr, &error));
    ASSERT_NE(obstacle, nullptr) << error;
    obstacle->m_MoveThreshold = 1;
    obstacle->SetCarve(true);
    EXPECT_FALSE(obstacle->InCrowd()) << "a carving obstacle is cut, not avoided";
    EXPECT_EQ(obstacle->GetCarvingIndex(), 0);
    // Switching carving on does not cut yet. The ground is still there and goes with the next
    // step.
    ASSERT_TRUE(OverGround(store, 12, 16));
    NavMeshManager::Get().Step(1.0f / 30);
    EXPECT_FALSE(OverGround(store, 12, 16));
    // No change flags left means the cut matches where the obstacle stands. The loop below uses
    // the same sign to tell which frames cut.
    EXPECT_EQ(obstacle->GetChangeFlags(), 0);

    // Threshold 1, 0.5 a frame: cut again every third frame (exactly 1 is
    // not past the threshold).
    std::string carvedFrames;
    for (int frame = 1; frame <= 6; ++frame)
    {
        // From 12 the obstacle goes to 11.5, 11 and 10.5. The move of 1 at 11 is not enough, 1.5
        // at 10.5 is, and counting starts again from there: 10, 9.5 and then a cut at 9.
        go->GetTransform()->SetLocalPosition(Vector3f(12 - 0.5f * float(frame), 0.5f, 16));
        NavMeshManager::Get().Step(1.0f / 30);
        carvedFrames += obstacle->GetChangeFlags() == 0 ? 'C' : '.';
    }
    EXPECT_EQ(carvedFrames, "..C..C");
    EXPECT_TRUE(OverGround(store, 12, 16)) << "the old place is walkable again";
    EXPECT_FALSE(OverGround(store, 9, 16));

    // Threshold 0: any move cuts again, also while paused (delta time 0).
    obstacle->m_MoveThreshold = 0;
    // A move of just 0.01 from the last cut at x = 9.
    go->GetTransform()->SetLocalPosition(Vector3f(8.99f, 0.5f, 16));
    NavMeshManager::Get().Step(0);
    EXPECT_EQ(obstacle->GetChangeFlags(), 0);

    // Carving off: back in the crowd, and the tiles it cut are restored at
    // the next update.
    obstacle->SetCarve(false);
    EXPECT_TRUE(obstacle->InCrowd());
    // Leaving the carving list and joining the crowd happen at once, while the ground comes back
    // with the step below.
    EXPECT_EQ(obstacle->GetCarvingIndex(), -1);
    NavMeshManager::Get().Step(1.0f / 30);
    EXPECT_TRUE(OverGround(store, 9, 16));
    obstacle->SetCarve(true);
    NavMeshManager::Get().Step(1.0f / 30);
    EXPECT_FALSE(OverGround(store, 9, 16));
    obstacle->SetEnabled(false);
    EXPECT_EQ(obstacle->GetCarvingIndex(), -1);
    // The obstacle is already off the carving list here, so its old cut has to be remembered until
    // this step restores it.
    NavMeshManager::Get().Step(1.0f / 30);
    EXPECT_TRUE(OverGround(store, 9, 16)) << "a removed obstacle's cut is restored";
}

// One way of crossing. linkGoesAway needs dynamic as well, because the baked case has no link
// component that could be disabled.
struct LinkCrossing
{
    const char* name;
    bool dynamic;      // a link made at run time between two transforms
    bool linkGoesAway; // the link is disabled while the agent crosses
};

TEST_F(NavigationScene, AnAgentCrossingALinkWhileCarvingRebuildsTheTileFinishesTheCrossing)
{
    const LinkCrossing cases[] = {
        {"baked link", false, false},
        {"dynamic link", true, false},
        {"dynamic link gone during the crossing", true, true},
    };
    for (const LinkCrossing& c : cases)
    {
        TearDown();
        SetUp();
        NavMesh* mesh = MakeMesh(baked.blob);
        MakeSettings(mesh);
        nav::NavMeshStore* store = mesh->GetNavMesh();
        // Stays null for the baked link, so it may be used just where the case is a dynamic one.
        OffMeshLink* link = nullptr;
        if (c.dynamic)
        {
            // Beside the baked one, which the agent's mask then leaves out.
            Velmo::GameObject* a = CreateGameObject("A", "Transform", nullptr);
            Velmo::GameObject* b = CreateGameObject("B", "Transform", nullptr);
            a->GetTransform()->SetLocalPosition(Vector3f(4, 0, 2));
            b->GetTransform()->SetLocalPosition(Vector3f(4, 0, 20));
            Velmo::GameObject* go = CreateGameObject("Link", "Transform", nullptr);
            std::string error;
            link = static_cast<OffMeshLink*>(AddComponent(*go, OffMeshLink::kClassID, nullptr, &error));
            ASSERT_NE(link, nullptr) << error;
            link->m_Start = a->GetTransform();
            link->m_End = b->GetTransform();
            link->m_NavMeshLayer = 4;
            link->Rebuild();
            ASSERT_NE(link->GetDynamicRef(), 0u) << c.name;
        }
        // The strip of layer 3 across the yard is closed to the agent: the
        // only way over is the link.
        NavMeshAgent* agent = MakeAgent(Vector3f(c.dynamic ? 4.0f : 2.0f, 0, 3));
        // A cleared bit closes a layer. The baked case clears bit 3 and the dynamic case bits 2
        // and 3, which also shuts out the baked link and leaves the one of layer 4.
        agent->m_WalkableMask = ~((1u << 3) | (c.dynamic ? 1u << 2 : 0u));
        // The mask was written straight into the field, so the crowd has to be given the new value
        // before a path is asked for.
        agent->UpdateCrowdParams();
        const Vector3f goal(c.dynamic ? 4.0f : 2.0f, 0, 22);
        ASSERT_TRUE(agent->SetDestination(goal)) << c.name;
        int frames = 0;
        // The limit of 300 steps, 10 seconds, ends the loop if the agent never reaches the link,
        // and the assertion after it then reports that.
        while (!agent->IsOnOffMeshLink() && frames < 300)
        {
            NavMeshManager::Get().Step(1.0f / 30);
            ++frames;
        }
        ASSERT_TRUE(agent->IsOnOffMeshLink()) << c.name;
        if (c.linkGoesAway)
            link->SetEnabled(false);

        // A carving obstacle far off in the same tile rebuilds it.
        Velmo::GameObject* go = CreateGameObject("Obstacle", "Transform", nullptr);
        // Away from the link's x of 2 or 4, so the cut itself does not touch the crossing. What
        // matters is that the tile around it is replaced.
        go->GetTransform()->SetLocalPosition(Vector3f(20, 0.5f, 20));
        std::string error;
        auto* obstacle =
            static_cast<NavMeshObstacle*>(AddComponent(*go, NavMeshObstacle::kClassID, nullptr, &error));
        obstacle->SetCarve(true);
        // Read after the link was disabled, so the change checked below comes from the step and
        // not from the link going away.
        const uint32_t stamp = store->GetStamp();
        NavMeshManager::Get().Step(1.0f / 30);
        ASSERT_NE(store->GetStamp(), stamp) << c.name << ": the tile was rebuilt";
        ASSERT_FALSE(OverGround(*store, 20, 20)) << c.name;

        // Read after the rebuild, so it must name the connection in the new tile rather than the
        // one the agent started on.
        const nav::PolyRef ref = agent->GetCurrentOffMeshLinkRef();
        if (!c.linkGoesAway)
        {
            EXPECT_TRUE(agent->IsOnOffMeshLink()) << c.name;
            const nav::OffMeshConnection* con = store->GetOffMeshConnectionByRef(ref);
            ASSERT_NE(con, nullptr) << c.name << ": the traversal holds the rebuilt connection";
            EXPECT_NEAR(con->pos[0], goal.x, 0.5f) << c.name;
            if (c.dynamic)
            {
                // The agent and the link component must agree on the connection after the rebuild,
                // even if its reference has changed.
                EXPECT_EQ(ref, link->GetDynamicRef()) << c.name;
            }
        }
        // Either way the agent finishes the crossing and walks on.
        for (int i = 0; i < 30 * 10; ++i)
            NavMeshManager::Get().Step(1.0f / 30);
        // Also holds for the link that is gone: the agent is not left hanging on a connection that
        // no longer exists and reaches the same goal within 10 seconds.
        EXPECT_FALSE(agent->IsOnOffMeshLink()) << c.name;
        const Vector3f p = agent->GetGameObject().GetTransform()->GetPosition();
        EXPECT_NEAR(p.x, goal.x, 0.2f) << c.name;
        EXPECT_NEAR(p.z, goal.z, 0.2f) << c.name;
    }
}
} // namespace
