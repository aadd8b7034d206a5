// The tile store (stored tiles translated for the library) and its queries
// against the stock library's mesh of the same bake: the same nearest
// polygons, ray hits, moves along the surface and paths of the same cost
// and straight-path length.
#include "NavTestMeshes.h"
#include "Runtime/Navigation/NavMeshQuery.h"

#include <gtest/gtest.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Memory from the library's own allocators has to go back through its matching free functions; the
// two overloads let one deleter serve both smart pointers below.
struct StockDeleter
{
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// Holds one bake loaded twice, once into our store and once into the stock mesh. Member order
// matters: members are destroyed in reverse, so each query goes before the mesh it was initialised
// with, and the bake goes last.
struct Pair
{
    navbake::Baked baked;
    nav::NavMeshStore ours;
    nav::NavMeshQuery ourQuery;
    std::unique_ptr<dtNavMesh, StockDeleter> stock;
    std::unique_ptr<dtNavMeshQuery, StockDeleter> stockQuery{dtAllocNavMeshQuery()};
    nav::QueryFilter ourFilter;
    dtQueryFilter stockFilter;

    // GoogleTest's fatal ASSERT macros cannot be used in a constructor, so these are EXPECTs and
    // construction runs on after a failure. A test that needs a good bake has to assert baked.ok
    // again itself.
    explicit Pair(navbake::Baked b) : baked(std::move(b))
    {
        EXPECT_TRUE(baked.ok);
        EXPECT_TRUE(nav::Succeeded(ours.InitFromBlob(baked.blob.data(), baked.blob.size())));
        EXPECT_TRUE(nav::Succeeded(ourQuery.Init(&ours, 2048)));
        stock.reset(navbake::MakeStockMesh(baked));
        EXPECT_NE(stock, nullptr);
        EXPECT_TRUE(dtStatusSucceed(stockQuery->init(stock.get(), 2048)));
        // Both filters must get identical costs, or the comparisons measure the filters instead of
        // the queries. Area 3 costs 4 and area 2 costs 2.5, so the cheapest path can differ from
        // the shortest one.
        for (int a = 0; a < 16; ++a)
        {
            const float cost = a == 3 ? 4.0f : a == 2 ? 2.5f : 1.0f;
            ourFilter.areaCost[a] = cost;
            stockFilter.setAreaCost(a, cost);
        }
        // The stock filter accepts a polygon that has at least one included flag and no excluded
        // one, so this lets through polygons with any flag set.
        stockFilter.setIncludeFlags(0xffff);
        stockFilter.setExcludeFlags(0);
    }
};

// Points spread over the courtyard (and a little beyond it), from a fixed
// sequence so every run asks the same questions.
std::vector<std::array<float, 3>> QueryPoints(int count)
{
    std::vector<std::array<float, 3>> points;
    uint32_t state = 12345;
    // A linear congruential step that relies on unsigned wraparound at 2^32. The upper 24 bits
    // divided by 2^24 fit a float exactly and stay below 1. From 12345 the first state is
    // 87628868, giving 342300 / 16777216, about 0.0204, and so a first x of about -0.47, just off
    // the floor.
    auto next = [&state]
    {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1 << 24);
    };
    for (int i = 0; i < count; ++i)
    {
        // Each draw is its own statement, which fixes the order x, z, y; as arguments of one call
        // the order could vary between compilers and change the points.
        const float x = -1.0f + next() * 26.0f;
        const float z = -1.0f + next() * 26.0f;
        const float y = next() * 1.5f;
        points.push_back({x, y, z});
    }
    return points;
}

void ExpectNear3(const float* a, const float* b, const char* what, int i)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a[k], b[k], 1e-4f) << what << " #" << i << " component " << k;
}

// Takes n points packed as x, y, z triples. With n of 0 or 1 the loop does not run and the length
// is 0.
float PolylineLength(const float* pts, int n)
{
    float len = 0;
    for (int i = 1; i < n; ++i)
        len += dtVdist(&pts[(i - 1) * 3], &pts[i * 3]);
    return len;
}

// The parameter is the tile size handed to BakeCourtyard, where 0 bakes a single tile.
class NavMeshDifferential : public testing::TestWithParam<int>
{
};

// Takes 120 points as 119 consecutive pairs a, b. The polygon and point nearest to a feed the ray,
// the move, the height and the path search, so the checks build on each other. References are
// compared by value, which means our store has to number tiles and polygons just as the stock mesh
// does.
TEST_P(NavMeshDifferential, QueriesAgreeWithTheStockLibrary)
{
    Pair p(navtest::BakeCourtyard(GetParam(), true));
    ASSERT_TRUE(p.baked.ok);
    ASSERT_GT(p.ours.GetTileCount(), 0);
    if (GetParam() > 0)
    {
        EXPECT_GT(p.ours.GetTileCount(), 4);
    }
    // These are half sizes: the search box reaches 2 to each side and 4 up and down, so a point up
    // to 1 outside the floor can still find a polygon.
    const float ext[3] = {2, 4, 2};
    const auto points = QueryPoints(120);
    int found = 0, paths = 0, rayHits = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const float* a = points[i].data();
        const float* b = points[i + 1].data();
        nav::PolyRef ourRef = 0;
        dtPolyRef stockRef = 0;
        float ourPt[3] = {0, 0, 0}, stockPt[3] = {0, 0, 0};
        ASSERT_TRUE(nav::Succeeded(p.ourQuery.FindNearestPoly(a, ext, p.ourFilter, &ourRef, ourPt)));
        ASSERT_TRUE(
            dtStatusSucceed(p.stockQuery->findNearestPoly(a, ext, &p.stockFilter, &stockRef, stockPt)));
        EXPECT_EQ(ourRef, stockRef) << "nearest polygon #" << i;
        // The later queries need a common start. Finding nothing on both sides is agreement, not a
        // failure; differing references were already reported by the EXPECT above.
        if (!ourRef || ourRef != stockRef)
            continue;
        ++found;
        ExpectNear3(ourPt, stockPt, "nearest point", int(i));

        nav::PolyRef endRef = 0;
        dtPolyRef stockEndRef = 0;
        float endPt[3], stockEndPt[3];
        // The statuses are not checked here; the references are compared instead. A reference of 0
        // is allowed and means b has no polygon near it, in which case endPt must not be read, and
        // the check before the path search sees to that.
        p.ourQuery.FindNearestPoly(b, ext, p.ourFilter, &endRef, endPt);
        p.stockQuery->findNearestPoly(b, ext, &p.stockFilter, &stockEndRef, stockEndPt);
        ASSERT_EQ(endRef, stockEndRef);

        // Ray cast with area costs.
        nav::PolyRef ourRayPath[64];
        dtPolyRef stockRayPath[64];
        nav::RaycastHit ourHit;
        ourHit.path = ourRayPath;
        ourHit.maxPath = 64;
        dtRaycastHit stockHit{};
        stockHit.path = stockRayPath;
        stockHit.maxPath = 64;
        // The ray aims at the raw point b, not at its nearest point on the mesh, so it may run off
        // the edge. The true argument matches DT_RAYCAST_USE_COSTS; without costs on both sides
        // the pathCost comparison below would mean nothing.
        ASSERT_TRUE(nav::Succeeded(p.ourQuery.Raycast(ourRef, ourPt, b, p.ourFilter, true, &ourHit)));
        ASSERT_TRUE(dtStatusSucceed(
            p.stockQuery->raycast(stockRef, stockPt, b, &p.stockFilter, DT_RAYCAST_USE_COSTS, &stockHit)));
        // The library reports FLT_MAX when the ray reaches its end without meeting a wall. It is a
        // marker, so it is compared exactly, and the hit normal is compared only when there was a
        // hit.
        if (stockHit.t == FLT_MAX)
            EXPECT_EQ(ourHit.t, FLT_MAX) << "ray #" << i;
        else
        {
            ++rayHits;
            EXPECT_NEAR(ourHit.t, stockHit.t, 1e-4f) << "ray #" << i;
            ExpectNear3(ourHit.hitNormal, stockHit.hitNormal, "hit normal", int(i));
        }
        EXPECT_NEAR(ourHit.pathCost, stockHit.pathCost, 1e-3f) << "ray cost #" << i;
        // The counts are asserted, not just expected, because the loop below indexes both arrays
        // with our count.
        ASSERT_EQ(ourHit.pathCount, stockHit.pathCount) << "ray #" << i;
        for (int k = 0; k < ourHit.pathCount; ++k)
            EXPECT_EQ(ourRayPath[k], stockRayPath[k]);

        // Move along the surface.
        float ourMoved[3], stockMoved[3];
        nav::PolyRef ourVisited[16];
        dtPolyRef stockVisited[16];
        int ourVisitedCount = 0, stockVisitedCount = 0;
        // The visited list is capped at 16 on both sides, so a long move also compares how the two
        // cut it off.
        ASSERT_TRUE(nav::Succeeded(p.ourQuery.MoveAlongSurface(ourRef, ourPt, b, p.ourFilter, ourMoved,
                                                               ourVisited, &ourVisitedCount, 16)));
        ASSERT_TRUE(dtStatusSucceed(p.stockQuery->moveAlongSurface(
            stockRef, stockPt, b, &p.stockFilter, stockMoved, stockVisited, &stockVisitedCount, 16)));
        ExpectNear3(ourMoved, stockMoved, "moved point", int(i));
        ASSERT_EQ(ourVisitedCount, stockVisitedCount) << "move #" << i;
        for (int k = 0; k < ourVisitedCount; ++k)
            EXPECT_EQ(ourVisited[k], stockVisited[k]);

        // Heights.
        float ourH = 0, stockH = 0;
        // Either side may refuse a height, but both must do so together. The values are compared
        // only when the stock query delivered one.
        const nav::Status hs = p.ourQuery.GetPolyHeight(ourRef, ourPt, &ourH);
        const dtStatus ss = p.stockQuery->getPolyHeight(stockRef, stockPt, &stockH);
        EXPECT_EQ(nav::Succeeded(hs), dtStatusSucceed(ss));
        if (dtStatusSucceed(ss))
        {
            EXPECT_NEAR(ourH, stockH, 1e-4f);
        }

        if (!endRef)
            continue;
        // Path search and straight path.
        nav::PolyRef ourPath[256];
        dtPolyRef stockPath[256];
        int ourCount = 0, stockCount = 0;
        const nav::Status os =
            p.ourQuery.FindPath(ourRef, endRef, ourPt, endPt, p.ourFilter, ourPath, &ourCount, 256);
        const dtStatus st = p.stockQuery->findPath(stockRef, stockEndRef, stockPt, stockEndPt, &p.stockFilter,
                                                   stockPath, &stockCount, 256);
        ASSERT_TRUE(nav::Succeeded(os));
        ASSERT_TRUE(dtStatusSucceed(st));
        // A partial result still counts as success: the end could not be reached and the path
        // leads as near as the search got. The flag is therefore compared separately.
        EXPECT_EQ((os & nav::kPartialResult) != 0, (st & DT_PARTIAL_RESULT) != 0) << "path #" << i;
        // The cast of stockPath below reads library references as ours, which needs the two types
        // to have the same size.
        static_assert(sizeof(dtPolyRef) == sizeof(nav::PolyRef));
        // Both corridors are priced by the same function and filter, so a difference comes from
        // the paths or their end points. The polygons are not compared one by one, which leaves
        // room for different corridors of equal cost. The tolerance grows with the cost: 0.005 at
        // a cost of 50, but never less than 0.0001.
        const float ourCost = p.ourQuery.PathCost(ourPt, endPt, ourPath, ourCount, p.ourFilter);
        const float stockCost = p.ourQuery.PathCost(
            stockPt, stockEndPt, reinterpret_cast<const nav::PolyRef*>(stockPath), stockCount, p.ourFilter);
        EXPECT_NEAR(ourCost, stockCost, 1e-4f * std::max(1.0f, stockCost)) << "path cost #" << i;
        ++paths;

        float ourStraight[64 * 3], stockStraight[64 * 3];
        uint8_t ourFlags[64];
        unsigned char stockFlags[64];
        nav::PolyRef ourRefs[64];
        dtPolyRef stockRefs[64];
        int ourN = 0, stockN = 0;
        // Each side straightens its own corridor, so the results are compared by length and corner
        // count rather than corner by corner.
        ASSERT_TRUE(nav::Succeeded(p.ourQuery.FindStraightPath(ourPt, endPt, ourPath, ourCount, ourStraight,
                                                               ourFlags, ourRefs, &ourN, 64)));
        ASSERT_TRUE(dtStatusSucceed(p.stockQuery->findStraightPath(
            stockPt, stockEndPt, stockPath, stockCount, stockStraight, stockFlags, stockRefs, &stockN, 64)));
        EXPECT_NEAR(PolylineLength(ourStraight, ourN), PolylineLength(stockStraight, stockN),
                    1e-4f * std::max(1.0f, PolylineLength(stockStraight, stockN)))
            << "straight path #" << i;
        EXPECT_EQ(ourN, stockN) << "straight path #" << i;
    }
    // The table must have exercised every kind of query.
    EXPECT_GT(found, 60);
    // A path needs a polygon at both points, so this count can't exceed found, which itself can't
    // exceed 119. The floors keep the test from passing on a mesh where most queries find nothing.
    EXPECT_GT(paths, 40);
    EXPECT_GT(rayHits, 10);
}

INSTANTIATE_TEST_SUITE_P(OneTileAndTiled, NavMeshDifferential, testing::Values(0, 32),
                         [](const testing::TestParamInfo<int>& info)
                         { return info.param == 0 ? std::string("OneTile") : std::string("Tiles32"); });

TEST(NavMeshDifferential, OffMeshLinkPathsCrossTheLinkLikeTheStockLibrary)
{
    // The link runs from z 2 to z 20 at x 2; the points below lie just beyond its two ends.
    Pair p(navtest::BakeCourtyard(0, true));
    const float ext[3] = {1, 2, 1};
    const float a[3] = {2, 0, 1.5f}, b[3] = {2, 0, 21};
    nav::PolyRef s = 0, e = 0;
    float sp[3], ep[3];
    p.ourQuery.FindNearestPoly(a, ext, p.ourFilter, &s, sp);
    p.ourQuery.FindNearestPoly(b, ext, p.ourFilter, &e, ep);
    ASSERT_NE(s, 0u);
    ASSERT_NE(e, 0u);
    // Make walking round dear so the link wins.
    p.ourFilter.areaCost[0] = 10;
    // Both filters have to change together. Walking straight from z 2 to z 20 crosses 3 m of the
    // layer 3 strip, so it now costs about 15 * 10 + 3 * 4 = 162 instead of 15 + 12 = 27.
    p.stockFilter.setAreaCost(0, 10);
    nav::PolyRef path[256];
    dtPolyRef stockPath[256];
    int n = 0, sn = 0;
    p.ourQuery.FindPath(s, e, sp, ep, p.ourFilter, path, &n, 256);
    // The stock search gets our references and points, so both searches start from identical
    // input.
    p.stockQuery->findPath(s, e, sp, ep, &p.stockFilter, stockPath, &sn, 256);
    ASSERT_EQ(n, sn);
    bool crossesLink = false;
    for (int i = 0; i < n; ++i)
    {
        EXPECT_EQ(path[i], stockPath[i]);
        const nav::MeshTile* t;
        const nav::Poly* poly;
        p.ours.GetTileAndPolyByRefUnsafe(path[i], &t, &poly);
        crossesLink |= poly->Type() == nav::kPolyTypeOffMesh;
    }
    // Without this check, two searches that agreed on walking round would pass and the link would
    // go untested.
    EXPECT_TRUE(crossesLink);
    float pts[32 * 3], spts[32 * 3];
    uint8_t flags[32];
    unsigned char sflags[32];
    int m = 0, sm = 0;
    p.ourQuery.FindStraightPath(sp, ep, path, n, pts, flags, nullptr, &m, 32);
    p.stockQuery->findStraightPath(sp, ep, stockPath, sn, spts, sflags, nullptr, &sm, 32);
    ASSERT_EQ(m, sm);
    for (int i = 0; i < m; ++i)
    {
        EXPECT_EQ(flags[i], sflags[i]);
        ExpectNear3(&pts[i * 3], &spts[i * 3], "corner", i);
    }
    float start[3], end[3], sstart[3], send[3];
    // Starts at 1 because the end points of a link depend on the polygon it is entered from:
    // path[i - 1] decides which end is the start.
    for (int i = 1; i < n; ++i)
        if (flags[0] && i < n)
        {
            const nav::MeshTile* t;
            const nav::Poly* poly;
            p.ours.GetTileAndPolyByRefUnsafe(path[i], &t, &poly);
            if (poly->Type() != nav::kPolyTypeOffMesh)
                continue;
            ASSERT_TRUE(
                nav::Succeeded(p.ours.GetOffMeshConnectionPolyEndPoints(path[i - 1], path[i], start, end)));
            ASSERT_TRUE(dtStatusSucceed(
                p.stock->getOffMeshConnectionPolyEndPoints(stockPath[i - 1], stockPath[i], sstart, send)));
            ExpectNear3(start, sstart, "link start", i);
            ExpectNear3(end, send, "link end", i);
        }
}
} // namespace
