// The engine's crowd update against the stock dtCrowd::update of the same
// 500 agents on the same baked 200 m x 200 m mesh (targets: at most 1.2
// times without workers; with all workers, up to 4, at least 0.6 x the
// cores used faster than none), and 1,000 path searches against the stock
// dtNavMeshQuery::findPath (at most 1.2 times).
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Navigation/NavMeshCrowd.h"
#include "tools/NavMeshBaker/NavMeshBaker.h"

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Runs the engine's navigation code and stock Detour side by side on one baked mesh. Mesh() bakes
// once and both crowds and both search benchmarks start from its result. The crowds draw positions
// and goals from the same generator with the same seed, and each is stepped for a simulated second
// before timing starts. The searches share one list of end points in the same way, so a difference
// in time comes from the code and not from the input.
constexpr int kAgents = 500;
constexpr int kSearches = 1000;

const navbake::Baked& Mesh()
{
    static const navbake::Baked baked = []
    {
        // The pillars stand 19 m apart, each 4 by 3 m and 2 m high. The first starts at 10 and the
        // last, at 10 + 9 * 19 = 181, ends at 185 in x, so a free border remains on all sides.
        navbake::Geometry g;
        g.AddQuad(0, 0, 200, 200, 0);
        // A field of pillars to steer round.
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z)
                g.AddBox(10.0f + x * 19.0f, 10.0f + z * 19.0f, 14.0f + x * 19.0f, 13.0f + z * 19.0f, 0, 2);
        navbake::Settings s;
        s.cellSize = 0.3f;
        s.cellHeight = 0.2f;
        s.tileSize = 128;
        return navbake::Bake(g, s);
    }();
    return baked;
}

// A linear congruential generator that relies on unsigned wraparound at 32 bits. The low 8 bits
// are dropped because they repeat with short periods. From state 7 the new state is 1025555898 and
// the result 4006077.
uint32_t Next(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Gives 1.00 to 198.99 in steps of 0.01, which keeps points at least a metre inside the 200 m
// field. The draw 4006077 leaves 6477 after the modulo and becomes 65.77.
float Coord(uint32_t& state)
{
    return 1.0f + float(Next(state) % 19800) / 100.0f;
}

// The mesh is declared before the crowd that is given its address, so it is destroyed after it.
struct OurCrowd
{
    nav::NavMeshStore mesh;
    nav::NavMeshCrowd crowd;
    std::unique_ptr<JobScheduler> scheduler;

    explicit OurCrowd(int workers)
    {
        const navbake::Baked& b = Mesh();
        mesh.InitFromBlob(b.blob.data(), b.blob.size());
        crowd.Init(4, 100);
        // Ten agent radii make 4.0, the same figure StockCrowd passes to its init.
        crowd.InitForNavMesh(&mesh, 10 * 0.4f);
        if (workers > 0)
        {
            scheduler = std::make_unique<JobScheduler>(workers, 4, 0);
            crowd.SetJobScheduler(scheduler.get());
        }
        uint32_t state = 7;
        for (int i = 0; i < kAgents; ++i)
        {
            // All four coordinates are drawn before AddAgent can refuse, so a skipped agent does
            // not shift the numbers of those after it and both crowds stay in step.
            const float pos[3] = {Coord(state), 0, Coord(state)};
            const float goal[3] = {Coord(state), 0, Coord(state)};
            int slot = -1;
            nav::CrowdAgentParams p;
            p.radius = 0.4f;
            if (!crowd.AddAgent(slot, pos, p))
                continue;
            nav::PolyRef ref = 0;
            float nearest[3];
            crowd.GetQuery()->FindNearestPoly(goal, crowd.GetQueryExtents(), crowd.GetFilter(slot), &ref,
                                              nearest);
            // A zero reference means no polygon was found near the goal; the agent then stays in
            // the crowd without a target.
            if (ref)
                crowd.RequestMoveTarget(slot, ref, nearest);
        }
        // Thirty steps of 1/30 s let the agents get under way, so the timed updates do not begin
        // with the burst of first path requests.
        for (int i = 0; i < 30; ++i)
            crowd.Update(1.0f / 30);
    }
};

struct StockCrowd
{
    dtNavMesh* mesh = navbake::MakeStockMesh(Mesh());
    dtCrowd* crowd = dtAllocCrowd();

    StockCrowd()
    {
        crowd->init(kAgents, 4.0f, mesh);
        uint32_t state = 7;
        const dtNavMeshQuery* q = crowd->getNavMeshQuery();
        // These are the extents dtCrowd derives from its maximum agent radius of 4: twice it
        // sideways and 1.5 times it in height.
        const float ext[3] = {8, 6, 8};
        for (int i = 0; i < kAgents; ++i)
        {
            const float pos[3] = {Coord(state), 0, Coord(state)};
            const float goal[3] = {Coord(state), 0, Coord(state)};
            dtCrowdAgentParams p{};
            p.radius = 0.4f;
            p.height = 2.0f;
            p.maxAcceleration = 8.0f;
            p.maxSpeed = 3.5f;
            // The ranges follow from the radius: 0.4 * 12 = 4.8 m for neighbours and 0.4 * 30 = 12
            // m for path optimisation.
            p.collisionQueryRange = p.radius * 12.0f;
            p.pathOptimizationRange = p.radius * 30.0f;
            p.separationWeight = 2.0f;
            p.updateFlags = DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS |
                            DT_CROWD_OPTIMIZE_TOPO;
            p.obstacleAvoidanceType = 3;
            const int idx = crowd->addAgent(pos, &p);
            if (idx < 0)
                continue;
            dtPolyRef ref = 0;
            float nearest[3];
            q->findNearestPoly(goal, ext, crowd->getFilter(0), &ref, nearest);
            if (ref)
                crowd->requestMoveTarget(idx, ref, nearest);
        }
        for (int i = 0; i < 30; ++i)
            crowd->update(1.0f / 30, nullptr);
    }
    // The crowd goes first because its query still points at the mesh.
    ~StockCrowd()
    {
        dtFreeCrowd(crowd);
        dtFreeNavMesh(mesh);
    }
};

void BM_CrowdUpdate(benchmark::State& state)
{
    const int workers = int(state.range(0));
    OurCrowd c(workers);
    for (auto _ : state)
        c.crowd.Update(1.0f / 30);
    state.counters["slices"] = c.crowd.GetLastSliceCount();
}
// The second argument leaves one core for the calling thread: 8 cores give 7, clamped to 3
// workers, and 2 cores give 1. hardware_concurrency may return 0 when the count is unknown, and
// the clamp turns that into 1 as well.
BENCHMARK(BM_CrowdUpdate)
    ->Arg(0)
    ->Arg(std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 3))
    ->Unit(benchmark::kMicrosecond);

void BM_StockCrowdUpdate(benchmark::State& state)
{
    StockCrowd c;
    for (auto _ : state)
        c.crowd->update(1.0f / 30, nullptr);
}
BENCHMARK(BM_StockCrowdUpdate)->Unit(benchmark::kMicrosecond);

// Each entry packs a start point in floats 0 to 2 and an end point in floats 3 to 5, which is why
// the searches pass e.data() + 3.
struct SearchSet
{
    std::vector<std::array<float, 6>> ends;
};

const SearchSet& Searches()
{
    static const SearchSet set = []
    {
        SearchSet s;
        uint32_t state = 11;
        for (int i = 0; i < kSearches; ++i)
            s.ends.push_back({Coord(state), 0, Coord(state), Coord(state), 0, Coord(state)});
        return s;
    }();
    return set;
}

// Each search covers two nearest-polygon lookups and the path itself. If either end finds no
// polygon the path is skipped and n stays 0. The extents, the 4096 given to Init and the limit of
// 256 polygons match BM_StockPathSearches and must change in both.
void BM_PathSearches(benchmark::State& state)
{
    nav::NavMeshStore mesh;
    mesh.InitFromBlob(Mesh().blob.data(), Mesh().blob.size());
    nav::NavMeshQuery q;
    q.Init(&mesh, 4096);
    nav::QueryFilter f;
    const float ext[3] = {2, 4, 2};
    std::vector<nav::PolyRef> path(256);
    for (auto _ : state)
        for (const auto& e : Searches().ends)
        {
            nav::PolyRef a = 0, b = 0;
            float pa[3], pb[3];
            q.FindNearestPoly(e.data(), ext, f, &a, pa);
            q.FindNearestPoly(e.data() + 3, ext, f, &b, pb);
            int n = 0;
            if (a && b)
                q.FindPath(a, b, pa, pb, f, path.data(), &n, 256);
            benchmark::DoNotOptimize(n);
        }
}
BENCHMARK(BM_PathSearches)->Unit(benchmark::kMillisecond);

void BM_StockPathSearches(benchmark::State& state)
{
    dtNavMesh* mesh = navbake::MakeStockMesh(Mesh());
    dtNavMeshQuery* q = dtAllocNavMeshQuery();
    q->init(mesh, 4096);
    dtQueryFilter f;
    const float ext[3] = {2, 4, 2};
    std::vector<dtPolyRef> path(256);
    for (auto _ : state)
        for (const auto& e : Searches().ends)
        {
            dtPolyRef a = 0, b = 0;
            float pa[3], pb[3];
            q->findNearestPoly(e.data(), ext, &f, &a, pa);
            q->findNearestPoly(e.data() + 3, ext, &f, &b, pb);
            int n = 0;
            if (a && b)
                q->findPath(a, b, pa, pb, &f, path.data(), &n, 256);
            benchmark::DoNotOptimize(n);
        }
    // The query refers to the mesh, so it is freed before it.
    dtFreeNavMeshQuery(q);
    dtFreeNavMesh(mesh);
}
BENCHMARK(BM_StockPathSearches)->Unit(benchmark::kMillisecond);
} // namespace
