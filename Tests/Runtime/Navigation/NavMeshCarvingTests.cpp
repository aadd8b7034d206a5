// Carving: the editable polygon mesh (clipping, triangulating, merging,
// welding, the vertex limit), the hull of an obstacle, the tile carve on a
// baked courtyard and the carving manager's restore and order rules.
#include "NavTestMeshes.h"
#include "Runtime/Navigation/DynamicMesh.h"
#include "Runtime/Navigation/NavMeshCarving.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Navigation/NavMeshStore.h"
#include "Tests/Support/LogCapture.h"

#include <recastnavigation/DetourCommon.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using nav::DynamicMesh;
using nav::Hull;

// The box x in [x0, x1], y in [y0, y1], z in [z0, z1] as a hull.
Hull BoxHull(float x0, float x1, float y0, float y1, float z0, float z1)
{
    // Each plane is {n, d} with the inside where n·p + d <= 0, so a lower bound gets a negated
    // normal. With x0 = 4 and x1 = 6, x = 5 gives -5 + 4 = -1 and 5 - 6 = -1, both inside, while x
    // = 7 gives 7 - 6 = 1, outside.
    return {{{-1, 0, 0}, x0}, {{1, 0, 0}, -x1}, {{0, -1, 0}, y0},
            {{0, 1, 0}, -y1}, {{0, 0, -1}, z0}, {{0, 0, 1}, -z1}};
}

// Shoelace sum over x and z, so height plays no part. The absolute value drops the winding, which
// CarveTestAllConvex checks instead.
float CarveTestPolyArea(const DynamicMesh& m, const nav::DynamicPoly& p)
{
    float a = 0;
    for (int k = 0; k < p.vertCount; ++k)
    {
        const float* u = m.GetVertex(p.verts[k]);
        const float* v = m.GetVertex(p.verts[(k + 1) % p.vertCount]);
        a += u[0] * v[2] - v[0] * u[2];
    }
    return std::fabs(a) * 0.5f;
}

// Overlapping pieces count twice here, so an exact total shows both that nothing was lost and that
// no pieces lie on top of each other.
float CarveTestMeshArea(const DynamicMesh& m)
{
    float a = 0;
    for (int i = 0; i < m.GetPolygonCount(); ++i)
        a += CarveTestPolyArea(m, m.GetPolygon(i));
    return a;
}

// A square [0, s] x [0, s] at height 0, wound like the baked tiles.
void CarveTestSquare(DynamicMesh& m, float x0, float z0, float s, int source)
{
    // This corner order gives a positive cross product in CarveTestAllConvex: for s = 10 the first
    // three corners yield 10 * 10 - 0 * 10 = 100. The opposite order would fail that check even
    // for an uncut square.
    const float pts[4][3] = {{x0, 0, z0}, {x0, 0, z0 + s}, {x0 + s, 0, z0 + s}, {x0 + s, 0, z0}};
    // Corners go through FindOrAddVertex so that squares placed side by side share the vertices of
    // their common edge. The narrowing cast needs room in the mesh: a result of -1 would turn into
    // index 65535.
    uint16_t idx[4];
    for (int k = 0; k < 4; ++k)
        idx[k] = uint16_t(m.FindOrAddVertex(pts[k]));
    m.AddPolygon(idx, 4, source);
}

// Checks the size and the winding of each polygon at once. An empty mesh passes, which the case of
// a hull covering the whole square relies on.
bool CarveTestAllConvex(const DynamicMesh& m)
{
    for (int i = 0; i < m.GetPolygonCount(); ++i)
    {
        const nav::DynamicPoly& p = m.GetPolygon(i);
        if (p.vertCount < 3 || p.vertCount > 6)
            return false;
        for (int k = 0; k < p.vertCount; ++k)
        {
            const float* a = m.GetVertex(p.verts[(k + p.vertCount - 1) % p.vertCount]);
            const float* b = m.GetVertex(p.verts[k]);
            const float* c = m.GetVertex(p.verts[(k + 1) % p.vertCount]);
            const float cross = (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]);
            // Written as a negated comparison so that NaN fails too. A zero cross product, from
            // three points in a line or a repeated vertex, is also refused.
            if (!(cross > 0))
                return false;
        }
    }
    return true;
}

// Runs each hull against a fresh square, then checks the remaining area, the number and convexity
// of the pieces, where they came from and that none was left inside the hull.
TEST(DynamicMesh, PolygonsInsideVanishOutsideStayAndCrossedOnesKeepTheirOutsidePart)
{
    struct Case
    {
        const char* name;
        Hull hull;
        bool cut;
        // Worked out by hand as 100 minus the overlap: the middle hole takes 2 * 2 = 4, the strip
        // 2 * 10 = 20. Two cells of width c along a 10 m edge take 20 * c, about 0.0195, which is
        // well above the tolerance of 0.001.
        float area;   // of what remains of the 10 m square
        // A lower bound, because the way the rest is split up is left to the mesh. A square ring
        // around a hole needs at least four convex pieces.
        int minPolys; // at least this many pieces
    };
    // The same cell size as the mesh below, so the two edge cases can be stated in cells. A cut
    // half a cell in has its new vertices snapped back to the edge at 10, so it counts as a cut
    // yet the full area of 100 remains.
    const float c = 1.0f / 1024;
    const Case cases[] = {
        {"hull outside", BoxHull(20, 22, -1, 1, 0, 2), false, 100, 1},
        {"hull over all", BoxHull(-1, 11, -1, 1, -1, 11), true, 0, 0},
        {"hole in the middle", BoxHull(4, 6, -1, 1, 4, 6), true, 96, 4},
        {"corner bitten", BoxHull(8, 12, -1, 1, 8, 12), true, 96, 1},
        {"strip across", BoxHull(4, 6, -1, 1, -1, 11), true, 80, 2},
        {"edge within a cell: no sliver", BoxHull(10 - c / 2, 12, -1, 1, -1, 11), true, 100, 1},
        {"edge two cells in: a sliver", BoxHull(10 - 2 * c, 12, -1, 1, -1, 11), true, 100 - 20 * c, 1},
        {"hull above the walkable height", BoxHull(4, 6, 0.5f, 2, 4, 6), false, 100, 1},
    };
    for (const Case& k : cases)
    {
        DynamicMesh m(1.0f / 1024);
        CarveTestSquare(m, 0, 0, 10, 7);
        EXPECT_EQ(m.CarveHulls({k.hull}), k.cut) << k.name;
        m.Finalize();
        EXPECT_NEAR(CarveTestMeshArea(m), k.area, 1e-3f) << k.name;
        EXPECT_GE(m.GetPolygonCount(), k.minPolys) << k.name;
        EXPECT_TRUE(CarveTestAllConvex(m)) << k.name;
        for (int i = 0; i < m.GetPolygonCount(); ++i)
        {
            EXPECT_EQ(m.GetPolygonSource(i), 7) << k.name;
            // Origin tells pieces made by a cut, 1, from polygons no hull touched, 0. The source
            // index must survive either way.
            EXPECT_EQ(m.GetPolygon(i).origin, k.cut ? 1 : 0) << k.name;
            // Nothing of what remains lies inside the hull.
            const nav::DynamicPoly& p = m.GetPolygon(i);
            // The mean of the vertices lies inside a convex polygon, so one point per piece is
            // enough to catch a piece that should have been removed.
            float centroid[3] = {0, 0, 0};
            for (int v = 0; v < p.vertCount; ++v)
                for (int a = 0; a < 3; ++a)
                    centroid[a] += m.GetVertex(p.verts[v])[a] / float(p.vertCount);
            // A point is inside only if all six planes agree. For the hull above the walkable
            // height, the centroid (5, 0, 5) passes in x and z but the lower y plane gives 0 + 0.5
            // > 0, so it is outside.
            bool inside = true;
            for (const nav::HullPlane& pl : k.hull)
                inside &= pl.n[0] * centroid[0] + pl.n[1] * centroid[1] + pl.n[2] * centroid[2] + pl.d <= 0;
            EXPECT_FALSE(inside) << k.name;
        }
    }
}

// Two squares meeting at x = 10 are cut by one box that straddles the shared edge, so the links
// must hold both among the pieces of a square and across the old border.
TEST(DynamicMesh, PiecesShareWeldedVerticesAndNeighbourLinks)
{
    DynamicMesh m(1.0f / 1024);
    CarveTestSquare(m, 0, 0, 10, 0);
    CarveTestSquare(m, 10, 0, 10, 1);
    ASSERT_TRUE(m.CarveHulls({BoxHull(8, 12, -1, 1, 4, 6)}));
    m.Finalize();
    // The box covers x from 8 to 12 and z from 4 to 6, which is 4 * 2 = 8 taken from two squares
    // of 100 each.
    EXPECT_NEAR(CarveTestMeshArea(m), 200 - 8, 1e-3f);
    // Every interior edge is linked from both sides, and each link points
    // back: the pieces of both squares form one connected mesh.
    int links = 0;
    for (int i = 0; i < m.GetPolygonCount(); ++i)
    {
        const nav::DynamicPoly& p = m.GetPolygon(i);
        for (int k = 0; k < p.vertCount; ++k)
            if (p.neis[k])
            {
                ++links;
                // Neighbours are stored as index plus one, with zero for an open edge. Hence the
                // -1 here and the i + 1 in the search for the link back.
                const nav::DynamicPoly& q = m.GetPolygon(p.neis[k] - 1);
                bool back = false;
                for (int j = 0; j < q.vertCount; ++j)
                    back |= q.neis[j] == i + 1;
                EXPECT_TRUE(back);
            }
    }
    // Both directions are counted, so 8 links stand for four shared edges.
    EXPECT_GE(links, 8);
    // Vertices are compacted: every one is used.
    std::vector<int> used(size_t(m.GetVertexCount()), 0);
    for (int i = 0; i < m.GetPolygonCount(); ++i)
        for (int k = 0; k < m.GetPolygon(i).vertCount; ++k)
            used[m.GetPolygon(i).verts[k]] = 1;
    for (int u : used)
        EXPECT_EQ(u, 1);
}

TEST(DynamicMesh, WeldingSnapsToTheCellAndTheHashHoldsEveryIndex)
{
    DynamicMesh m(0.001f);
    // 0.001f is stored slightly above a thousandth, so its reciprocal falls just short of 1000 and
    // the floor gives 999. Rounding down makes a whole number of cells fit into one unit.
    EXPECT_FLOAT_EQ(m.GetCell(), 1.0f / 999) << "1 / floor(1 / requested)";
    DynamicMesh odd(0.3f); // 1 / floor(1 / 0.3)
    EXPECT_FLOAT_EQ(odd.GetCell(), 1.0f / 3);

    const float a[3] = {1.0f, 2.0f, 3.0f};
    // In cells of 1/999 the offset of 0.0004 is about 0.40 of a cell and rounds back to the vertex
    // at a; the 0.0007 of the next point is about 0.70 and rounds on to the next cell.
    const float near[3] = {1.0004f, 2.0f, 2.9996f};
    const float far[3] = {1.0007f, 2.0f, 3.0f};
    const int ia = m.FindOrAddVertex(a);
    EXPECT_EQ(m.FindOrAddVertex(near), ia) << "less than half a cell away";
    EXPECT_NE(m.FindOrAddVertex(far), ia);
    // Indices 0 and 1 went to a and far, so a second vertex at the very place of a becomes number
    // 2.
    EXPECT_EQ(m.AddVertex(a), 2) << "AddVertex never looks";

    // Indices past 32,767 and up to the last one are found again.
    DynamicMesh big(1.0f / 64);
    for (int i = 0; i < DynamicMesh::kMaxVertices; ++i)
    {
        // A grid of 256 by 256 points one unit apart gives 65,536 distinct positions, far wider
        // than the cell of 1/64, so no two of them can weld. Index i can be turned back into its
        // position in the lookup below.
        const float p[3] = {float(i % 256), 0, float(i / 256)};
        ASSERT_EQ(big.AddVertex(p), i);
    }
    // The chosen indices lie on both sides of the signed 16-bit limit and at the last unsigned
    // 16-bit value, where a hash storing indices in too narrow or signed a type would go wrong.
    for (int i : {0, 32767, 32768, 40000, 65535})
    {
        const float p[3] = {float(i % 256), 0, float(i / 256)};
        EXPECT_EQ(big.FindOrAddVertex(p), i);
    }
    // Half way between grid points, so no existing vertex matches and the mesh has to try to add
    // one.
    const float extra[3] = {0.5f, 0, 0.5f};
    EXPECT_EQ(big.FindOrAddVertex(extra), -1) << "the 65,537th vertex does not fit";
    EXPECT_TRUE(big.Overflowed());
    // The count goes on past what the mesh holds: 65,536 stored plus the one refused.
    EXPECT_EQ(big.GetRequestedVertexCount(), 65537);
}

TEST(DynamicMesh, ACutPastTheVertexLimitStopsAndSaysSo)
{
    DynamicMesh m(1.0f / 1024);
    // A full mesh: one square made of the last vertices the mesh holds.
    for (int i = 0; i < DynamicMesh::kMaxVertices - 4; ++i)
    {
        // The filler starts at x = 100, clear of the square that ends at 10, so none of it welds
        // with the square's corners. No polygon uses these vertices; they only take up room.
        const float p[3] = {100.0f + float(i % 256), 0, float(i / 256)};
        m.AddVertex(p);
    }
    // Takes the four places left, so the mesh is exactly full without having overflowed yet. The
    // hole cut next needs new corners and cannot get them.
    CarveTestSquare(m, 0, 0, 10, 0);
    ASSERT_EQ(m.GetVertexCount(), DynamicMesh::kMaxVertices);
    m.CarveHulls({BoxHull(4, 6, -1, 1, 4, 6)});
    EXPECT_TRUE(m.Overflowed());
    EXPECT_GT(m.GetRequestedVertexCount(), DynamicMesh::kMaxVertices);
}

// Builds a posed box as an obstacle would supply it: centre, half extents and angles in degrees.
// The matrix has unit axes, so the half extents alone carry the size.
nav::CarveShape CarveBoxShape(float x, float y, float z, float ex, float ey, float ez, float yawDegrees = 0,
                              float pitchDegrees = 0)
{
    nav::CarveShape s;
    const float yaw = yawDegrees * 3.14159265f / 180, pitch = pitchDegrees * 3.14159265f / 180;
    // Rotation about y, then about x.
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    // Each inner triple is one local axis of the box in world space and becomes a column of the
    // matrix. With a yaw of 90 degrees and no pitch, local x points to (0, 0, -1).
    const float axes[3][3] = {{cy, 0, -sy}, {sy * sp, cp, cy * sp}, {sy * cp, -sp, cy * cp}};
    std::memset(s.matrix.m_Data, 0, sizeof s.matrix.m_Data);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            s.matrix.Get(r, c) = axes[c][r];
    s.matrix.Get(0, 3) = x;
    s.matrix.Get(1, 3) = y;
    s.matrix.Get(2, 3) = z;
    s.matrix.Get(3, 3) = 1;
    s.halfExtents = Vector3f(ex, ey, ez);
    // Must come after the matrix and the extents are filled in, since the shape is all this call
    // has to work from.
    nav::ComputeCarveBounds(s);
    return s;
}

TEST(CarveHull, BoxPlanesGrowByTheAgentAndBevelsCloseTurnedBoxes)
{
    struct Case
    {
        const char* name;
        nav::CarveShape shape;
        // Six faces plus two bevels, one per direction, for each world axis no face lines up with.
        // At 30 degrees the best cosine is 0.866, which is not a match, so a yaw leaves x and z
        // open: 6 + 4 = 10. At 5 degrees it is 0.996 and counts as matched.
        size_t planes;
    };
    const Case cases[] = {
        {"axis aligned: no bevels", CarveBoxShape(5, 0, 5, 1, 1, 1), 6},
        {"turned 5 degrees about y: every axis matched", CarveBoxShape(5, 0, 5, 1, 1, 1, 5), 6},
        {"turned 30 degrees about y: x and z bevels, no y", CarveBoxShape(5, 0, 5, 1, 1, 1, 30), 10},
        {"tipped 30 degrees about x: y and z bevels", CarveBoxShape(5, 0, 5, 1, 1, 1, 0, 30), 10},
        {"turned about y and tipped: all bevels", CarveBoxShape(5, 0, 5, 1, 1, 1, 30, 30), 12},
    };
    const float center[3] = {5, 0, 5};
    for (const Case& k : cases)
    {
        Hull hull;
        ASSERT_TRUE(nav::BuildCarveHull(k.shape, center, 0.4f, 2.0f, hull)) << k.name;
        EXPECT_EQ(hull.size(), k.planes) << k.name;
    }
    // The axis-aligned box grown by r sideways and h downward only.
    Hull hull;
    // The box spans 2 to 4 in height and 4 to 6 in x. With a radius of 0.4 and a height of 2 the
    // hull should reach from 0 to 4 and from 3.6 to 6.4; the probes below sit 0.01 on either side
    // of these limits.
    ASSERT_TRUE(nav::BuildCarveHull(CarveBoxShape(5, 3, 5, 1, 1, 1), center, 0.4f, 2.0f, hull));
    auto inside = [&](float x, float y, float z)
    {
        // The hull's planes are relative to the centre passed in, so 5 is taken from x and z; y
        // needs no shift because the centre's height is 0.
        for (const nav::HullPlane& p : hull)
            if (p.n[0] * (x - 5) + p.n[1] * y + p.n[2] * (z - 5) + p.d > 0)
                return false;
        return true;
    };
    EXPECT_TRUE(inside(6.39f, 3, 5));
    EXPECT_FALSE(inside(6.41f, 3, 5));
    EXPECT_TRUE(inside(5, 0.01f, 5)) << "an agent's height under the box";
    EXPECT_FALSE(inside(5, -0.01f, 5));
    EXPECT_TRUE(inside(5, 3.99f, 5));
    EXPECT_FALSE(inside(5, 4.01f, 5)) << "nothing upward";
    // A zero scale gives no hull.
    nav::CarveShape flat = CarveBoxShape(5, 0, 5, 1, 1, 1);
    // Clears the column of the local y axis, so that the box has no direction there from which a
    // face normal could be made.
    for (int r = 0; r < 3; ++r)
        flat.matrix.Get(r, 1) = 0;
    EXPECT_FALSE(nav::BuildCarveHull(flat, center, 0.4f, 2.0f, hull));
}

// Stands in for an obstacle component and keeps the manager's side of the contract visible: dirty
// shows whether a cut was recorded, index which slot the manager gave.
struct FakeObstacle : nav::CarveSource
{
    nav::CarveShape shape;
    // Starts out dirty so that the first Update has something to cut. Later changes of shape must
    // set it again by hand, as nothing watches the shape.
    bool dirty = true;
    int index = -1;
    bool NeedsCarving() override { return dirty; }
    // Hands over the matrix and the extents but no bounds, so the caller has to derive those
    // itself.
    void GetCarveShape(Matrix4x4f& matrix, Vector3f& halfExtents) override
    {
        matrix = shape.matrix;
        halfExtents = shape.halfExtents;
    }
    void RecordCarvedState() override { dirty = false; }
    // Lets the manager tell an obstacle its new slot when the removal of another one moves it.
    void SetCarvingIndex(int i) override { index = i; }
};

struct CarvedCourtyard : testing::Test
{
    static const navbake::Baked& Baked()
    {
        // Baked once on first use and shared, as it is const; each test loads a store of its own
        // from the blob, so a carve in one test does not show in another.
        static const navbake::Baked b = navtest::BakeCourtyard(0, true);
        return b;
    }
    void SetUp() override
    {
        ASSERT_TRUE(Baked().ok);
        ASSERT_TRUE(nav::Succeeded(mesh.InitFromBlob(Baked().blob.data(), Baked().blob.size())));
        ASSERT_TRUE(nav::Succeeded(query.Init(&mesh, 2048)));
    }
    // Fetched anew on each call, because a carve replaces the tile's data and a pointer kept from
    // before would not be valid to use.
    const nav::MeshTile* Tile() const { return mesh.GetTile(0); }
    bool OnMesh(float x, float z) const
    {
        const nav::MeshTile* t = Tile();
        const float p[3] = {x, 0, z};
        // Ground polygons come first and link polygons start at offMeshBase, so stopping there
        // leaves out the links, which are no area to stand on.
        for (int i = 0; i < t->header->offMeshBase; ++i)
        {
            const nav::Poly& poly = t->polys[i];
            float v[6 * 3];
            for (int k = 0; k < poly.vertCount; ++k)
                std::memcpy(&v[k * 3], &t->verts[poly.verts[k] * 3], 12);
            // The point test looks at x and z alone, so the height of the first vertex has to rule
            // out polygons half a metre or more above or below the ground.
            if (std::fabs(v[1]) < 0.5f && dtPointInPolygon(p, v, poly.vertCount))
                return true;
        }
        return false;
    }
    // Length of the corner path between two ground points, or -1 if an end has no polygon near it
    // or the search fails. Callers therefore test for a result above 0.
    float PathLength(float x0, float z0, float x1, float z1)
    {
        nav::QueryFilter f;
        // Ends may lie up to half a metre sideways from the mesh and one metre above or below it
        // before they count as off the mesh.
        const float a[3] = {x0, 0, z0}, b[3] = {x1, 0, z1}, ext[3] = {0.5f, 1, 0.5f};
        nav::PolyRef ra = 0, rb = 0;
        float na[3], nb[3];
        query.FindNearestPoly(a, ext, f, &ra, na);
        query.FindNearestPoly(b, ext, f, &rb, nb);
        nav::PolyRef path[256];
        int npath = 0;
        if (!ra || !rb || nav::Failed(query.FindPath(ra, rb, na, nb, f, path, &npath, 256)))
            return -1;
        float straight[256 * 3];
        int nstraight = 0;
        query.FindStraightPath(na, nb, path, npath, straight, nullptr, nullptr, &nstraight, 256);
        float d = 0;
        // Horizontal distance between successive corners, so differences in height add nothing.
        for (int i = 1; i < nstraight; ++i)
            d += dtVdist2D(&straight[(i - 1) * 3], &straight[i * 3]);
        return d;
    }
    // A snapshot for comparing tiles byte by byte. It is a copy, so it stays valid after a carve
    // replaces the data it came from.
    std::vector<uint8_t> TileBytes() const
    {
        const nav::MeshTile* t = Tile();
        nav::TileLayout l;
        nav::ComputeTileLayout(*t->header, l);
        std::vector<uint8_t> out(t->data.begin(), t->data.begin() + long(l.total));
        // The run-time link heads are not part of the comparison.
        for (int i = 0; i < t->header->polyCount; ++i)
            std::memset(out.data() + l.polys + size_t(i) * sizeof(nav::Poly), 0, 4);
        return out;
    }
    // Declared before the query, so it is destroyed after the query that was given its address.
    nav::NavMeshStore mesh;
    nav::NavMeshQuery query;
};

TEST_F(CarvedCourtyard, AnObstacleIsCutOutAndPathsGoRoundIt)
{
    const float before = PathLength(12, 2, 12, 22);
    ASSERT_GT(before, 0);
    ASSERT_TRUE(OnMesh(12, 16));
    const int connections = Tile()->header->offMeshConCount;
    ASSERT_EQ(connections, 1);
    // Copied by value before the carve, since the arrays they come from are replaced by it.
    float linkEnds[6], linkVerts[6];
    std::memcpy(linkEnds, Tile()->offMeshCons[0].pos, sizeof linkEnds);
    {
        const nav::Poly& p = Tile()->polys[Tile()->offMeshCons[0].poly];
        std::memcpy(linkVerts, &Tile()->verts[p.verts[0] * 3], 12);
        std::memcpy(linkVerts + 3, &Tile()->verts[p.verts[1] * 3], 12);
    }

    // A wall across most of the yard.
    ASSERT_TRUE(nav::CarveTile(mesh, 0, {CarveBoxShape(9, 0.5f, 16, 6, 0.5f, 0.3f)}));
    // Before it is grown the wall covers x from 9 - 6 = 3 to 15 and z from 15.7 to 16.3. The point
    // at z = 17 is beyond its face and the one at x = 20 past its end, so both must stay on the
    // mesh.
    EXPECT_FALSE(OnMesh(12, 16));
    EXPECT_FALSE(OnMesh(3.5f, 16)) << "grown by the agent radius";
    EXPECT_TRUE(OnMesh(12, 17));
    EXPECT_TRUE(OnMesh(20, 16));
    const float after = PathLength(12, 2, 12, 22);
    EXPECT_GT(after, before + 1) << "the path goes round the wall";

    // The carved tile has no bounding-volume tree and keeps its link and
    // its link's end points.
    const nav::TileHeader& h = *Tile()->header;
    EXPECT_EQ(h.bvNodeCount, 0);
    EXPECT_EQ(h.offMeshConCount, connections);
    // Link polygons have to stay last, since loops such as the one in OnMesh use offMeshBase as
    // the end of the ground.
    EXPECT_EQ(h.offMeshBase, h.polyCount - connections);
    const nav::OffMeshConnection& con = Tile()->offMeshCons[0];
    EXPECT_EQ(std::memcmp(con.pos, linkEnds, sizeof linkEnds), 0);
    const nav::Poly& linkPoly = Tile()->polys[con.poly];
    EXPECT_EQ(linkPoly.Type(), nav::kPolyTypeOffMesh);
    // (Linking snaps the ends onto the new polygons' heights again.)
    for (int e = 0; e < 2; ++e)
    {
        const float* v = &Tile()->verts[linkPoly.verts[e] * 3];
        EXPECT_EQ(v[0], linkVerts[e * 3]);
        EXPECT_NEAR(v[1], linkVerts[e * 3 + 1], 0.05f);
        EXPECT_EQ(v[2], linkVerts[e * 3 + 2]);
    }
    EXPECT_GT(PathLength(2, 2.5f, 2, 19.5f), 0) << "the link still joins the yard";

    // An obstacle in the air above the agents' height cuts nothing.
    EXPECT_FALSE(nav::CarveTile(mesh, 0, {CarveBoxShape(20, 5, 20, 1, 0.5f, 1)}));
}

TEST_F(CarvedCourtyard, TooManyPolygonsLogTheLimitAndLeaveTheTile)
{
    // Tile data from a cut mesh of 4,097 and of 4,096 polygons, each a copy
    // of the shape of the tile's first polygon.
    const nav::Poly& first = Tile()->polys[0];
    // The last count that fits and the first that does not, so a limit that is off by one fails on
    // one side.
    for (int count : {4096, 4097})
    {
        DynamicMesh m(1.0f / 1024);
        for (int i = 0; i < count; ++i)
        {
            // Rows of 64 at a spacing of 0.25. Shapes of radius 0.1 are 0.2 wide at most, so
            // neighbours share no vertices and stay separate polygons.
            const float x = float(i % 64) * 0.25f, z = float(i / 64) * 0.25f;
            uint16_t idx[6];
            for (int k = 0; k < first.vertCount; ++k)
            {
                // The negative angle gives the same winding as the squares above. At six corners
                // each, 4,097 shapes need 24,582 vertices, well under the vertex limit, so the
                // polygon limit is the one put to the test.
                const float a = -float(k) * 6.2831853f / float(first.vertCount);
                const float p[3] = {x + 0.1f * std::cos(a), 0, z + 0.1f * std::sin(a)};
                idx[k] = uint16_t(m.FindOrAddVertex(p));
            }
            m.AddPolygon(idx, first.vertCount, 0);
        }
        m.Finalize();
        // One capture per count, so a message is matched only against the run that caused it.
        LogCapture log;
        const float center[3] = {0, 0, 0};
        const std::vector<uint8_t> data = nav::BuildCarvedTileData(*Tile(), m, center);
        if (count == 4096)
        {
            EXPECT_FALSE(data.empty());
            EXPECT_TRUE(nav::Succeeded(nav::ValidateTileData(data.data(), data.size())));
        }
        else
        {
            EXPECT_TRUE(data.empty());
            EXPECT_TRUE(log.Contains(
                "NavMesh carving failed. Too many polygons created (4097 where maximum is 4096)"))
                << log.Text();
        }
    }

    // Through the tile carve: a field of small posts cuts the floor into
    // more polygons than a tile holds; the tile stays as it was.
    const std::vector<uint8_t> baked = TileBytes();
    std::vector<nav::CarveShape> posts;
    for (int i = 0; i < 46; ++i)
        for (int j = 0; j < 46; ++j)
            posts.push_back(CarveBoxShape(0.5f + i * 0.5f, 0.5f, 0.5f + j * 0.5f, 0.01f, 0.5f, 0.01f, 45));
    LogCapture log;
    EXPECT_FALSE(nav::CarveTile(mesh, 0, posts));
    EXPECT_TRUE(log.Contains("NavMesh carving failed. Too many")) << log.Text();
    // Giving up must be all or nothing: not even the posts that would still have fitted may leave
    // a trace in the tile.
    EXPECT_EQ(TileBytes(), baked);
}

TEST_F(CarvedCourtyard, TheCarvingManagerCutsInAFixedOrderAndRestoresOnRemoval)
{
    const std::vector<uint8_t> baked = TileBytes();
    const std::vector<uint8_t>& blob = Baked().blob;
    // Cuts the same two obstacles into a fresh store, with only the order of adding changed, and
    // returns the tile's bytes with the link heads cleared as in TileBytes.
    auto carveBoth = [&](bool reversed)
    {
        nav::NavMeshStore m;
        EXPECT_TRUE(nav::Succeeded(m.InitFromBlob(blob.data(), blob.size())));
        FakeObstacle a, b;
        // The two boxes overlap and are turned by different angles, so cutting them in another
        // order would split the floor into other pieces.
        a.shape = CarveBoxShape(11, 0.5f, 16, 2, 0.5f, 1, 20);
        b.shape = CarveBoxShape(12, 0.5f, 17, 1, 0.5f, 2, -35);
        nav::NavMeshCarving carving;
        int ia = -1, ib = -1;
        if (reversed)
        {
            carving.AddObstacle(&b, ib);
            carving.AddObstacle(&a, ia);
        }
        else
        {
            carving.AddObstacle(&a, ia);
            carving.AddObstacle(&b, ib);
        }
        EXPECT_TRUE(carving.Update(&m, &blob));
        EXPECT_FALSE(a.dirty);
        const nav::MeshTile* t = m.GetTile(0);
        nav::TileLayout l;
        nav::ComputeTileLayout(*t->header, l);
        // Copied out because the store and its tile end with this call.
        std::vector<uint8_t> out(t->data.begin(), t->data.begin() + long(l.total));
        for (int i = 0; i < t->header->polyCount; ++i)
            std::memset(out.data() + l.polys + size_t(i) * sizeof(nav::Poly), 0, 4);
        return out;
    };
    const std::vector<uint8_t> forward = carveBoth(false);
    // Without this check the comparison of the two orders would also hold if neither run had cut
    // anything.
    EXPECT_NE(forward, baked);
    EXPECT_EQ(carveBoth(true), forward) << "the same polygons whichever was added first";

    nav::NavMeshCarving carving;
    FakeObstacle a, b;
    a.shape = CarveBoxShape(11, 0.5f, 16, 1, 0.5f, 1);
    b.shape = CarveBoxShape(4, 0.5f, 20, 1, 0.5f, 1);
    carving.AddObstacle(&a, a.index);
    carving.AddObstacle(&b, b.index);
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(b.index, 1);
    // What an OffMeshLink set on the baked connection outlives the rebuild.
    auto linkRef = [&] { return mesh.GetPolyRefBase(Tile()) | nav::PolyRef(Tile()->offMeshCons[0].poly); };
    // The reference is worked out again at each use, because the link's polygon index follows the
    // ground polygons and shifts as a cut changes their number.
    ASSERT_TRUE(nav::Succeeded(mesh.SetConnectionCostOverride(linkRef(), 7)));
    ASSERT_TRUE(nav::Succeeded(mesh.SetConnectionUserId(linkRef(), 1234)));
    ASSERT_TRUE(nav::Succeeded(mesh.SetConnectionActivated(linkRef(), false)));
    EXPECT_TRUE(carving.Update(&mesh, &blob));
    EXPECT_FALSE(OnMesh(11, 16));
    EXPECT_FALSE(OnMesh(4, 20));
    const nav::OffMeshConnection* con = mesh.GetOffMeshConnectionByRef(linkRef());
    ASSERT_NE(con, nullptr);
    EXPECT_EQ(con->costOverride, 7.0f);
    EXPECT_EQ(con->userId, 1234u);
    // Starts at 1 so that the 0 expected below must have been written by the call.
    uint32_t flags = 1;
    mesh.GetPolyFlags(linkRef(), &flags);
    EXPECT_EQ(flags, 0u);
    EXPECT_FALSE(carving.Update(&mesh, &blob)) << "nothing changed";

    // Moving one re-cuts from the baked tile: the old place is walkable again.
    a.shape = CarveBoxShape(11, 0.5f, 5, 1, 0.5f, 1);
    // Only a is marked, yet the tile is cut again with both obstacles: b must still be missing
    // from the floor after later updates.
    a.dirty = true;
    EXPECT_TRUE(carving.Update(&mesh, &blob));
    EXPECT_TRUE(OnMesh(11, 16));
    EXPECT_FALSE(OnMesh(11, 5));

    // Removing the first moves the last into its place; removing both
    // restores the baked polygons.
    carving.RemoveObstacle(a.index);
    EXPECT_EQ(a.index, -1);
    EXPECT_EQ(b.index, 0);
    EXPECT_TRUE(carving.Update(&mesh, &blob));
    EXPECT_TRUE(OnMesh(11, 5));
    EXPECT_FALSE(OnMesh(4, 20));
    carving.RemoveObstacle(b.index);
    EXPECT_TRUE(carving.Update(&mesh, &blob));
    // The baked polygons, and the link as the test set it: put back as baked.
    mesh.SetConnectionCostOverride(linkRef(), -1);
    mesh.SetConnectionUserId(linkRef(), 7);
    mesh.SetConnectionActivated(linkRef(), true);
    EXPECT_EQ(TileBytes(), baked);
    EXPECT_FALSE(carving.Update(&mesh, &blob));
}

TEST(CarvedTile, HeightMeshTilesAndTwoLinksSurviveTheCut)
{
    struct Case
    {
        const char* name;
        bool heightMesh;
    };
    for (const Case& c : {Case{"detail fans", false}, Case{"height meshes", true}})
    {
        navbake::Geometry g = navtest::CourtyardGeometry();
        // The two links differ in their fourth value, so the comparison of flags below covers two
        // different connections rather than the same one twice.
        g.links.push_back({{2, 0, 2}, {2, 0, 20}, 0.5f, true, 2, 0});
        g.links.push_back({{10, 0, 2}, {10, 0, 20}, 0.5f, false, 4, 0});
        navbake::Settings settings;
        settings.heightMesh = c.heightMesh;
        const navbake::Baked baked = navbake::Bake(g, settings);
        ASSERT_TRUE(baked.ok) << c.name;
        nav::NavMeshStore mesh;
        ASSERT_TRUE(nav::Succeeded(mesh.InitFromBlob(baked.blob.data(), baked.blob.size()))) << c.name;
        const nav::MeshTile* tile = mesh.GetTile(0);
        ASSERT_EQ(tile->header->offMeshConCount, 2) << c.name;
        nav::OffMeshConnection before[2];
        std::memcpy(before, tile->offMeshCons, sizeof before);

        ASSERT_TRUE(nav::CarveTile(mesh, 0, {CarveBoxShape(6, 0.5f, 16, 3, 0.5f, 0.5f, 15)})) << c.name;
        // The carve has replaced the tile's data, so the tile is looked up again before anything
        // is read from it.
        tile = mesh.GetTile(0);
        ASSERT_EQ(tile->header->offMeshConCount, 2) << c.name;
        EXPECT_EQ(tile->header->flags & nav::kTileHasHeightMesh, c.heightMesh ? 1u : 0u) << c.name;
        for (int i = 0; i < 2; ++i)
        {
            const nav::OffMeshConnection& con = tile->offMeshCons[i];
            EXPECT_EQ(std::memcmp(con.pos, before[i].pos, sizeof con.pos), 0) << c.name;
            EXPECT_EQ(con.flags, before[i].flags) << c.name;
            EXPECT_EQ(int(con.poly), tile->header->offMeshBase + i) << c.name;
            const nav::Poly& p = tile->polys[con.poly];
            EXPECT_EQ(p.Type(), nav::kPolyTypeOffMesh) << c.name;
            // Each link owns two vertices and these are the last in the tile: of the final four,
            // link 0 starts at vertCount - 4 and link 1 at vertCount - 2.
            EXPECT_EQ(p.verts[0], tile->header->vertCount - 4 + 2 * i) << c.name;
        }
        // Heights on the cut polygons come from their detail meshes.
        nav::NavMeshQuery query;
        ASSERT_TRUE(nav::Succeeded(query.Init(&mesh, 256)));
        // About a metre from the slanted wall, so the answer comes from the floor next to the cut.
        // The point is raised to 0.5, and a result near 0 shows that the height was taken from the
        // mesh and not from the input.
        const float p[3] = {6, 0.5f, 17.5f}, ext[3] = {0.1f, 1, 0.1f};
        nav::QueryFilter f;
        nav::PolyRef ref = 0;
        float nearest[3];
        bool over = false;
        query.FindNearestPoly(p, ext, f, &ref, nearest, &over);
        ASSERT_NE(ref, 0u) << c.name;
        EXPECT_TRUE(over) << c.name;
        EXPECT_NEAR(nearest[1], 0, 0.2f) << c.name;
    }
}
} // namespace
