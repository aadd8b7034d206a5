// The crowd on a baked courtyard: agent slots, move requests and the path
// queue, steering, braking, separation, job slices and determinism.
#include "NavTestMeshes.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Navigation/NavMeshCrowd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
// Gives each test a crowd of its own on the shared courtyard. Baked is static and public, so the
// plain tests further down use the same bake.
struct CrowdFixture : testing::Test
{
    static const navbake::Baked& Baked()
    {
        static const navbake::Baked b = navtest::BakeCourtyard(0, true);
        return b;
    }
    void SetUp() override
    {
        ASSERT_TRUE(Baked().ok);
        ASSERT_TRUE(nav::Succeeded(mesh.InitFromBlob(Baked().blob.data(), Baked().blob.size())));
        ASSERT_TRUE(crowd.Init(4, 100));
        // Init has to come first, as it sets up the agent slots; this call then ties the crowd to
        // the loaded mesh.
        ASSERT_TRUE(crowd.InitForNavMesh(&mesh, 10 * 0.4f));
    }
    // Checks with EXPECT because the ASSERT macros return without a value and do not compile in a
    // function that returns one. After a failure the slot is not usable.
    int Add(float x, float z, nav::CrowdAgentParams p = {})
    {
        int slot = -1;
        const float pos[3] = {x, 0, z};
        EXPECT_TRUE(crowd.AddAgent(slot, pos, p));
        return slot;
    }
    // Looks up the goal with the crowd's own query and the agent's filter, so the polygon is one
    // this agent may enter. Returns false if none is near or the request is refused.
    bool Target(int slot, float x, float z)
    {
        const float pos[3] = {x, 0, z};
        nav::PolyRef ref = 0;
        float nearest[3];
        crowd.GetQuery()->FindNearestPoly(pos, crowd.GetQueryExtents(), crowd.GetFilter(slot), &ref, nearest);
        return ref && crowd.RequestMoveTarget(slot, ref, nearest);
    }
    void Step(int frames, float dt = 1.0f / 30)
    {
        for (int i = 0; i < frames; ++i)
            crowd.Update(dt);
    }
    // Must outlive the crowd, which holds on to its address; members are destroyed in reverse
    // order, so it stands first.
    nav::NavMeshStore mesh;
    nav::NavMeshCrowd crowd;
};

TEST_F(CrowdFixture, CapacityDoublesAndSlotsStay)
{
    EXPECT_EQ(crowd.GetAgentCapacity(), 4);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Add(1.0f + i, 1.0f), i);
    // The fifth agent no longer fits into four slots, so the capacity goes from 4 to 8 while slots
    // 0 to 3 keep their numbers.
    EXPECT_EQ(crowd.GetAgentCapacity(), 8);
    int slot = 2;
    crowd.RemoveAgent(slot);
    EXPECT_EQ(slot, -1);
    // The freed slot is taken first.
    EXPECT_EQ(Add(2, 2), 2);
    // Off the mesh: no slot.
    int off = 7;
    const float far[3] = {500, 0, 500};
    EXPECT_FALSE(crowd.AddAgent(off, far, {}));
    EXPECT_EQ(off, -1);
}

TEST_F(CrowdFixture, OneAgentFollowsItsPathAndBrakesOntoTheTarget)
{
    const int a = Add(1, 1);
    ASSERT_TRUE(Target(a, 20, 22));
    // 600 steps of 1/30 s are 20 seconds for a route of at least 28.3 m, the straight distance
    // from (1, 1) to (20, 22). That leaves time to arrive and come to a full stop.
    Step(30 * 20);
    const nav::CrowdAgent& ag = crowd.GetAgent(a);
    EXPECT_NEAR(ag.npos[0], 20, 0.05f);
    EXPECT_NEAR(ag.npos[2], 22, 0.05f);
    EXPECT_EQ(ag.vel[0], 0.0f);
    EXPECT_EQ(ag.vel[2], 0.0f);
    EXPECT_LT(crowd.GetRemainingDistance(a), 0.05f);
}

// With equal positions there is no direction from one agent to the other, so separation has to
// choose opposite sides for them. The target lies straight ahead in z, which leaves x as the
// sideways axis.
TEST_F(CrowdFixture, TwoAgentsOnOneSpotPartInOppositeDirections)
{
    const int a = Add(12, 4);
    const int b = Add(12, 4);
    ASSERT_TRUE(Target(a, 12, 12));
    ASSERT_TRUE(Target(b, 12, 12));
    Step(2);
    const nav::CrowdAgent& A = crowd.GetAgent(a);
    const nav::CrowdAgent& B = crowd.GetAgent(b);
    // They moved apart sideways (x), one each way.
    EXPECT_NE(A.npos[0], B.npos[0]);
    // The product is negative only if one agent is left and the other right of x = 12.
    EXPECT_LT((A.npos[0] - 12) * (B.npos[0] - 12), 0.0f);
}

TEST_F(CrowdFixture, PathQueueHandlesWrapAndUnreadResultsAreFreed)
{
    nav::PathQueue& q = crowd.GetPathQueue();
    const int a = Add(1, 1);
    const nav::CrowdAgent& ag = crowd.GetAgent(a);
    // Sets the counter to its last value so that the wrap comes with the second request. The
    // handle after it is 1, as 0 is skipped.
    q.SetNextHandle(0xFFFFFFFFu);
    const uint32_t h1 = q.Request(ag.corridor.FirstPoly(), ag.corridor.FirstPoly(), ag.npos, ag.npos, {});
    const uint32_t h2 = q.Request(ag.corridor.FirstPoly(), ag.corridor.FirstPoly(), ag.npos, ag.npos, {});
    EXPECT_EQ(h1, 0xFFFFFFFFu);
    EXPECT_EQ(h2, 1u);
    q.Update(100);
    EXPECT_TRUE(nav::Succeeded(q.GetRequestStatus(h1)));
    q.Update(100);
    q.Update(100);
    // Asking for the status does not count as reading the result. The finished path is held
    // through two more updates and let go in the third.
    EXPECT_TRUE(nav::Succeeded(q.GetRequestStatus(h1)));
    q.Update(100);
    // Three updates unread: the slot is free again.
    EXPECT_TRUE(nav::Failed(q.GetRequestStatus(h1)));
    nav::PolyRef path[4];
    int n = 0;
    uint32_t stamp = 0;
    // The second request was never read either, so its result has gone as well.
    EXPECT_TRUE(nav::Failed(q.GetPathResult(h2, path, &n, &stamp, 4)));
}

TEST_F(CrowdFixture, ANewRequestDuringASearchReplacesIt)
{
    const int a = Add(1, 1);
    ASSERT_TRUE(Target(a, 22, 22));
    // Called directly to get the first search under way without moving the agent, so that the next
    // target arrives while it may still be running.
    crowd.UpdateMoveRequests();
    ASSERT_TRUE(Target(a, 1, 20));
    crowd.UpdateMoveRequests();
    Step(60);
    // The corridor leads to the second target.
    EXPECT_NEAR(crowd.GetAgent(a).corridor.target[0], 1, 0.01f);
    EXPECT_NEAR(crowd.GetAgent(a).corridor.target[2], 20, 0.01f);
}

TEST(PathMerges, AMergedPathNeverExceedsItsLimit)
{
    std::vector<nav::PolyRef> path(256), visited(300);
    // Path entries run from 1000 to 1255 and visited ones from 5000, so the two lists meet only
    // where the test plants a shared polygon.
    for (int i = 0; i < 256; ++i)
        path[size_t(i)] = nav::PolyRef(1000 + i);
    for (int i = 0; i < 300; ++i)
        visited[size_t(i)] = nav::PolyRef(5000 + i);
    visited[0] = 1000; // the join is the path's first polygon
    std::vector<nav::PolyRef> start(path);
    // Joined at the first polygon, 200 visited and the 255 remaining entries would make 455, so
    // the tail has to be cut to stay within 256.
    EXPECT_LE(nav::MergeCorridorStartMoved(start.data(), 256, 256, visited.data(), 200), 256);
    std::vector<nav::PolyRef> end(path);
    // Moves the join to the path's last polygon. The path is already full, so nothing can be
    // appended and the length stays at 256.
    visited[0] = 1255;
    EXPECT_EQ(nav::MergeCorridorEndMoved(end.data(), 256, 256, visited.data(), 200), 256);
    const nav::PolyRef shortcut[3] = {1000, 77, 1010};
    // The shortcut rejoins at 1010, which is entry 10. Its first two polygons replace entries 0 to
    // 9, and 256 - 10 = 246 entries follow them.
    EXPECT_EQ(nav::MergeCorridorStartShortcut(path.data(), 256, 256, shortcut, 3), 2 + 246);
    EXPECT_EQ(path[1], 77u);
}

// Many agents walking across the courtyard to mirrored places.
std::vector<float> RunCrowd(const navbake::Baked& baked, int agents, JobScheduler* scheduler, int frames,
                            int* slices = nullptr)
{
    nav::NavMeshStore mesh;
    EXPECT_TRUE(nav::Succeeded(mesh.InitFromBlob(baked.blob.data(), baked.blob.size())));
    nav::NavMeshCrowd crowd;
    crowd.Init(4, 100);
    crowd.InitForNavMesh(&mesh, 4);
    crowd.SetJobScheduler(scheduler);
    std::vector<int> slots;
    for (int i = 0; i < agents; ++i)
    {
        // Columns of 20, from x = 1 to 21.9. The first half of the agents fills rows upward from z
        // = 1, the second downward from z = 23, so the two groups walk towards each other.
        const float x = 1.0f + float(i % 20) * 1.1f;
        const float z =
            i < agents / 2 ? 1.0f + float(i / 20) * 0.6f : 23.0f - float((i - agents / 2) / 20) * 0.6f;
        int slot = -1;
        nav::CrowdAgentParams p;
        p.radius = 0.3f;
        p.inversePriority = 99 - (i % 3) * 10;
        const float pos[3] = {x, 0, z};
        if (!crowd.AddAgent(slot, pos, p))
            continue;
        // Mirrors the start through the point (12, 12): the agent at (1, 1) heads for (23, 23).
        // All routes cross near the middle, which makes the agents interact.
        const float goal[3] = {24.0f - x, 0, 24.0f - z};
        nav::PolyRef ref = 0;
        float nearest[3];
        crowd.GetQuery()->FindNearestPoly(goal, crowd.GetQueryExtents(), crowd.GetFilter(slot), &ref,
                                          nearest);
        if (ref)
            crowd.RequestMoveTarget(slot, ref, nearest);
        slots.push_back(slot);
    }
    for (int f = 0; f < frames; ++f)
        crowd.Update(1.0f / 30);
    // Read after the last update, so it tells how that one was divided up.
    if (slices)
        *slices = crowd.GetLastSliceCount();
    std::vector<float> out;
    // Three floats per agent in the order of adding, which makes the results of two runs
    // comparable entry by entry.
    for (int s : slots)
        out.insert(out.end(), crowd.GetAgent(s).npos, crowd.GetAgent(s).npos + 3);
    return out;
}

TEST(CrowdSlices, FortyNineAgentsRunOnOneSliceAndAHundredOnTwoWithOneWorker)
{
    const navbake::Baked& baked = CrowdFixture::Baked();
    JobScheduler one(1, 4, 0);
    int slices = 0;
    RunCrowd(baked, 49, &one, 1, &slices);
    EXPECT_EQ(slices, 1);
    RunCrowd(baked, 100, &one, 1, &slices);
    EXPECT_EQ(slices, 2);
    // The same hundred agents without a scheduler stay on one slice, so the number of agents alone
    // does not cause a split.
    RunCrowd(baked, 100, nullptr, 1, &slices);
    EXPECT_EQ(slices, 1);
}

TEST(CrowdDeterminism, TwoHundredAgentsGiveTheSamePositionsWithAnyWorkerCount)
{
    const navbake::Baked& baked = CrowdFixture::Baked();
    const std::vector<float> none = RunCrowd(baked, 200, nullptr, 90);
    ASSERT_FALSE(none.empty());
    JobScheduler one(1, 4, 0);
    // hardware_concurrency may return 0 when the count is unknown; the result would then be -1,
    // and the maximum makes it 2.
    const int all = std::max(2, int(std::thread::hardware_concurrency()) - 1);
    JobScheduler many(all, 4, 0);
    const std::vector<float> withOne = RunCrowd(baked, 200, &one, 90);
    const std::vector<float> withAll = RunCrowd(baked, 200, &many, 90);
    const std::vector<float> again = RunCrowd(baked, 200, nullptr, 90);
    // Stops the test if the sizes differ, because memcmp below reads as many bytes as the first
    // result holds.
    ASSERT_EQ(none.size(), withOne.size());
    // Compares bytes without a tolerance. Even a different order of adding floats between slices
    // could change the last bit and would be caught over 90 steps.
    EXPECT_EQ(std::memcmp(none.data(), withOne.data(), none.size() * 4), 0);
    EXPECT_EQ(std::memcmp(none.data(), withAll.data(), none.size() * 4), 0);
    EXPECT_EQ(std::memcmp(none.data(), again.data(), none.size() * 4), 0);
    // And they did move.
    EXPECT_NE(none[0], 1.0f);
}
} // namespace
