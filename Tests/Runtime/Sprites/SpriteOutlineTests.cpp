/*
 * Checks how a sprite's pixels become outlines and a triangle mesh, from the bit grid and the
 * pixel bounds up to the whole generator, and then the simplification of a single path. The
 * generator tests paint an Image from a predicate, run it through
 * GenerateSpriteOutlineMeshFromPixels, mostly by way of TraceOutlines, and judge the result by its
 * shape. The sign of the area tells the two kinds of outline apart: positive, counter-clockwise,
 * for an outer boundary and negative for a hole. The simplification tests build an OutlinePath by
 * hand, and save a copy of its points before they call Simplify.
 */
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/SpriteMesh.h"
#include "Runtime/Meshes/SpriteOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// A test picture that differs in alpha alone: the vector starts zeroed and the constructor writes
// 255 or 0 into each fourth byte, so red, green and blue stay 0. Pixels hands out a pointer into
// rgba, so the Image has to outlive the call that reads it.
struct Image
{
    int width, height;
    std::vector<uint8_t> rgba;

    Image(int w, int h, const std::function<bool(int, int)>& opaque)
        : width(w), height(h), rgba(size_t(w * h) * 4)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                rgba[size_t(y * w + x) * 4 + 3] = opaque(x, y) ? 255 : 0;
    }
    SpriteOutlinePixels Pixels() const { return SpriteOutlinePixels{rgba.data(), width, height}; }
};

using Outlines = std::vector<std::vector<Vector2f>>;

// Outlines in region pixels: the pivot offset puts the origin at the region's corner.
Outlines TraceOutlines(const Image& image, Rectf rect, uint32_t holeFlags, int extrude, float detail)
{
    Outlines outlines;
    // A zero pivot puts the origin at the region's centre, so minus half the size moves it to the
    // corner. For a 2 x 2 region the pivot is (-1, -1) and the outline runs from 0 to 2. The scale
    // of 1.0f further down keeps one unit equal to one pixel.
    Vector2f pivot(-rect.width / 2.0f, -rect.height / 2.0f);
    GenerateSpriteOutlineMeshFromPixels(image.Pixels(), rect, pivot, 200, holeFlags, extrude, 1, &outlines,
                                        1.0f, detail, nullptr, nullptr, nullptr, nullptr);
    return outlines;
}

// The shoelace sum, closed from the last point to the first by the modulo. The square (0,0),
// (2,0), (2,2), (0,2) gives 0 + 4 + 4 + 0 = 8, halved to 4; the same points in reverse give -4.
float SignedArea(const std::vector<Vector2f>& p)
{
    float a = 0.0f;
    for (size_t i = 0; i < p.size(); ++i)
    {
        const Vector2f& c = p[i];
        const Vector2f& n = p[(i + 1) % p.size()];
        a += c.x * n.y - c.y * n.x;
    }
    return a / 2.0f;
}

// Tries each starting point, since a closed outline may begin anywhere. The direction still
// counts, so a reversed outline does not match. Coordinates are compared exactly, and two empty
// lists give false because the loop never runs.
bool SameCycle(std::vector<Vector2f> a, const std::vector<Vector2f>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t r = 0; r < a.size(); ++r)
    {
        bool all = true;
        for (size_t i = 0; i < a.size() && all; ++i)
            all = a[(i + r) % a.size()].x == b[i].x && a[(i + r) % a.size()].y == b[i].y;
        if (all)
            return true;
    }
    return false;
}

OutlinePath RegularPolygon(int n, float radius, int sign)
{
    OutlinePath path;
    // The centre lies at radius + 1, which leaves a margin of one unit on each side: radius 10
    // gives a 22 x 22 box with points from 1 to 21.
    path.width = path.height = int(2 * radius + 2);
    path.sign = sign;
    for (int i = 0; i < n; ++i)
    {
        OutlinePoint p;
        float angle = 2.0f * 3.14159265f * float(i) / float(n);
        p.x = radius + 1 + radius * std::cos(angle);
        p.y = radius + 1 + radius * std::sin(angle);
        path.points.push_back(p);
    }
    // The points are made counter-clockwise, so a '-' path is turned round to run clockwise, as
    // holes do. This comes before the copy to savedPoints, which must have the same order.
    if (sign == '-')
        std::reverse(path.points.begin(), path.points.end());
    path.UpdateBounds();
    path.savedPoints = path.points;
    return path;
}
} // namespace

TEST(BitGridTest, PointsOutsideReadClearAndIgnoreWrites)
{
    BitGrid grid(70, 3); // spans words
    EXPECT_EQ(grid.FindFirstSet(), -1);
    grid.Set(-1, 0);
    // If it were not rejected, x = 70 would land on bit 70, which is the pixel (0, 1) of the next
    // row.
    grid.Set(70, 0);
    grid.Toggle(0, 3);
    EXPECT_EQ(grid.FindFirstSet(), -1);
    EXPECT_FALSE(grid.Get(-1, 0));
    grid.Set(5, 1);
    EXPECT_TRUE(grid.Get(5, 1));
    // Bits are numbered row by row: 1 * 70 + 5 = 75.
    EXPECT_EQ(grid.FindFirstSet(), 75);
    grid.Toggle(5, 1);
    EXPECT_FALSE(grid.Get(5, 1));
    grid.Toggle(69, 2);
    grid.Clear(69, 2);
    EXPECT_EQ(grid.FindFirstSet(), -1);
}

TEST(SpritePixelBoundsTest, RoundsOutwardAndClampsToTexture)
{
    // The low edges round down and the high ones up: 1.5 + 4 = 5.5 gives 6, and 2.25 + 3 = 5.25
    // gives 6. x1 and y1 are one past the last pixel, so a clamped region ends at the texture's
    // size, 16 and 8.
    SpritePixelBounds b = GetSpritePixelBounds(16, 8, Rectf(1.5f, 2.25f, 4.0f, 3.0f));
    EXPECT_EQ(b.x0, 1);
    EXPECT_EQ(b.y0, 2);
    EXPECT_EQ(b.x1, 6);
    EXPECT_EQ(b.y1, 6);
    EXPECT_FALSE(b.outside);
    b = GetSpritePixelBounds(16, 8, Rectf(10, 4, 20, 20));
    EXPECT_EQ(b.x1, 16);
    EXPECT_EQ(b.y1, 8);
    EXPECT_TRUE(b.outside);
}

TEST(SpriteOutlineTest, RegionsTooSmallOrEmptyGiveNoOutlines)
{
    struct Case
    {
        const char* name;
        int size;
        bool opaque;
    } cases[] = {{"transparent", 8, false}, {"one opaque pixel", 1, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Image image(c.size, c.size, [&](int, int) { return c.opaque; });
        // The outputs start with junk, so the checks show that the generator clears the list and
        // writes the bounds even when it finds no outline.
        Outlines outlines{{Vector2f(9, 9)}};
        Rectf bounds(-1, -1, -1, -1);
        std::vector<SpriteVertex> vertices;
        std::vector<uint16_t> indices;
        GenerateSpriteOutlineMeshFromPixels(image.Pixels(), Rectf(0, 0, float(c.size), float(c.size)),
                                            Vector2f(0, 0), 200, 1, 0, 1, &outlines, 1.0f, 0.25f, &vertices,
                                            &indices, &bounds, nullptr);
        EXPECT_TRUE(outlines.empty());
        EXPECT_TRUE(indices.empty());
        EXPECT_EQ(bounds, Rectf(0, 0, float(c.size), float(c.size)));
    }
}

TEST(SpriteOutlineTest, OpaqueTwoByTwoIsItsOwnSquareCounterClockwise)
{
    Image image(2, 2, [](int, int) { return true; });
    // Extrusion 0 acts as 1, as a later test shows, yet the outline does not grow past the
    // region's edge and stays the 2 x 2 square.
    Outlines outlines = TraceOutlines(image, Rectf(0, 0, 2, 2), 1, 0, 0.25f);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_TRUE(SameCycle(outlines[0], {Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 2), Vector2f(0, 2)}));
    EXPECT_GT(SignedArea(outlines[0]), 0.0f);
}

TEST(SpriteOutlineTest, HolesFollowTheFlagAndTheirSize)
{
    struct Case
    {
        const char* name;
        int holeSize;
        uint32_t flags;
        float detail;
        // Counts the outer boundary as well, so 2 means that the hole was kept.
        size_t expected;
    } cases[] = {{"8x8 hole kept", 8, 1, 0.25f, 2},
                 {"8x8 hole dropped", 8, 0, 0.25f, 1},
                 {"4x4 hole closes under dilation", 4, 1, 0.25f, 1},
                 {"automatic detail drops holes under a quarter of the region", 8, 1, -1.0f, 1},
                 {"automatic detail keeps larger holes", 12, 1, -1.0f, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Centres the hole: size 8 covers pixels 4 to 11 and size 12 covers 2 to 13. The 8 x 8
        // hole is 64 of 256 pixels, exactly a quarter, and dilation takes it below that; the 12 x
        // 12 hole starts at 144.
        int lo = (16 - c.holeSize) / 2, hi = lo + c.holeSize;
        Image image(16, 16, [&](int x, int y) { return !(x >= lo && x < hi && y >= lo && y < hi); });
        Outlines outlines = TraceOutlines(image, Rectf(0, 0, 16, 16), c.flags, 0, c.detail);
        ASSERT_EQ(outlines.size(), c.expected);
        // The outer boundary comes first in the list and its hole second.
        EXPECT_GT(SignedArea(outlines[0]), 0.0f);
        if (c.expected == 2)
        {
            EXPECT_LT(SignedArea(outlines[1]), 0.0f);
            for (const Vector2f& p : outlines[1]) // the hole shrinks by the dilation
            {
                EXPECT_GE(p.x, float(lo));
                EXPECT_LE(p.x, float(hi));
            }
        }
        for (const Vector2f& p : outlines[0])
        {
            EXPECT_GE(p.x, 0.0f);
            EXPECT_LE(p.x, 16.0f);
            EXPECT_GE(p.y, 0.0f);
            EXPECT_LE(p.y, 16.0f);
        }
    }
}

TEST(SpriteOutlineTest, IslandInsideAHoleAndSeparateShapesEachGetAnOutline)
{
    // A ring with an island in its hole, a U shape beside it and a lone pixel too small to keep.
    Image image(64, 32,
                [](int x, int y)
                {
                    bool ring = x < 28 && y < 28 && !(x >= 4 && x < 24 && y >= 4 && y < 24);
                    bool island = x >= 12 && x < 16 && y >= 12 && y < 16;
                    // The slot of the U, x from 42 to 53, is open at the top, so it belongs to the
                    // outer boundary and adds no hole. The three outer outlines are thus the ring,
                    // the island and the U, and the one hole is the ring's.
                    bool u = x >= 36 && x < 60 && y >= 4 && y < 28 && !(x >= 42 && x < 54 && y >= 10);
                    bool lone = x == 62 && y == 30;
                    return ring || island || u || lone;
                });
    Outlines outlines = TraceOutlines(image, Rectf(0, 0, 64, 32), 1, 0, 0.0f);
    ASSERT_EQ(outlines.size(), 4u);
    int outer = 0, holes = 0;
    for (const std::vector<Vector2f>& o : outlines)
        (SignedArea(o) > 0 ? outer : holes)++;
    EXPECT_EQ(outer, 3);
    EXPECT_EQ(holes, 1);
}

TEST(SpriteOutlineTest, ExtrusionIsAtLeastOneAndAtMostThirtyTwo)
{
    // The disc covers pixels 36 to 44, so an extrusion of 32 still fits in the 80 x 80 region. One
    // of 40 would run over its edge, so the two results are equal because the value is limited.
    Image image(80, 80, [](int x, int y) { return (x - 40) * (x - 40) + (y - 40) * (y - 40) < 25; });
    Rectf rect(0, 0, 80, 80);
    EXPECT_EQ(TraceOutlines(image, rect, 1, 0, 0.5f), TraceOutlines(image, rect, 1, 1, 0.5f));
    EXPECT_EQ(TraceOutlines(image, rect, 1, 40, 0.5f), TraceOutlines(image, rect, 1, 32, 0.5f));
    EXPECT_NE(TraceOutlines(image, rect, 1, 1, 0.5f), TraceOutlines(image, rect, 1, 8, 0.5f));
}

TEST(SpriteOutlineTest, DetailSetsHowManyPointsSurvive)
{
    // The disc covers pixels 8 to 32 on both axes, well clear of the region's edge. Detail 1 keeps
    // the most points, detail 0 the fewest, and a negative value lets the generator choose.
    Image image(40, 40, [](int x, int y) { return (x - 20) * (x - 20) + (y - 20) * (y - 20) < 150; });
    Outlines most = TraceOutlines(image, Rectf(0, 0, 40, 40), 1, 0, 1.0f);
    Outlines least = TraceOutlines(image, Rectf(0, 0, 40, 40), 1, 0, 0.0f);
    Outlines automatic = TraceOutlines(image, Rectf(0, 0, 40, 40), 1, 0, -1.0f);
    ASSERT_EQ(most.size(), 1u);
    ASSERT_EQ(least.size(), 1u);
    ASSERT_EQ(automatic.size(), 1u);
    // Four points are left; clipping to the outline's box may cut their corners.
    EXPECT_LE(least[0].size(), 8u);
    EXPECT_GT(most[0].size(), least[0].size());
    EXPECT_LE(automatic[0].size(), most[0].size());
    // Every opaque pixel centre stays inside the simplified outline.
    for (const Outlines* o : {&most, &least})
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
            {
                if ((x - 20) * (x - 20) + (y - 20) * (y - 20) >= 150)
                    continue;
                const std::vector<Vector2f>& p = (*o)[0];
                // Counts how often the outline winds round the pixel's centre; 0 means outside. An
                // upward edge with the centre on its left adds one, and a downward edge with the
                // centre on its right takes one away.
                int winding = 0;
                float px = x + 0.5f, py = y + 0.5f;
                for (size_t i = 0; i < p.size(); ++i)
                {
                    const Vector2f& a = p[i];
                    const Vector2f& b = p[(i + 1) % p.size()];
                    float side = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
                    // One end is compared with <= and the other with >, so a corner at exactly the
                    // height of py is counted for one of its two edges and not for both.
                    if (a.y <= py && b.y > py && side > 0)
                        ++winding;
                    else if (a.y > py && b.y <= py && side < 0)
                        --winding;
                }
                EXPECT_NE(winding, 0) << x << "," << y;
            }
}

TEST(SpriteOutlineTest, RectangleBeyondTheTextureIsCutAtItsEdge)
{
    Image image(8, 8, [](int, int) { return true; });
    Rectf bounds;
    Outlines outlines;
    GenerateSpriteOutlineMeshFromPixels(image.Pixels(), Rectf(4, 4, 10, 10), Vector2f(0, 0), 200, 1, 0, 1,
                                        &outlines, 1.0f, 0.25f, nullptr, nullptr, &bounds, nullptr);
    ASSERT_EQ(outlines.size(), 1u);
    // Pixels 4 to 7 are left of the 10 x 10 rectangle. The bounds count from the corner of the cut
    // region, not from the texture or the pivot.
    EXPECT_EQ(bounds, Rectf(0, 0, 4, 4));
    // Left of and below the texture: only the pixels inside are read.
    GenerateSpriteOutlineMeshFromPixels(image.Pixels(), Rectf(-3, -3, 5, 5), Vector2f(0, 0), 200, 1, 0, 1,
                                        &outlines, 1.0f, 0.25f, nullptr, nullptr, &bounds, nullptr);
    // The list still holds the outline of the first call, so a size of 1 also shows that it is
    // replaced and not added to.
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(bounds, Rectf(0, 0, 2, 2));
}

TEST(SpriteOutlineTest, MeshCoversTheOutlineInLocalUnits)
{
    Image image(4, 4, [](int, int) { return true; });
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Vector4f uv;
    // Pivot at the region's centre, 2 pixels per unit: the square spans -1..1.
    GenerateSpriteOutlineMeshFromPixels(image.Pixels(), Rectf(0, 0, 4, 4), Vector2f(0, 0), 200, 1, 0, 1,
                                        nullptr, 2.0f, 0.25f, &vertices, &indices, nullptr, &uv);
    ASSERT_EQ(indices.size() % 3, 0u);
    ASSERT_FALSE(indices.empty());
    float area = 0.0f;
    for (size_t i = 0; i < indices.size(); i += 3)
    {
        const Vector3f& a = vertices[indices[i]].pos;
        const Vector3f& b = vertices[indices[i + 1]].pos;
        const Vector3f& c = vertices[indices[i + 2]].pos;
        // Half the cross product of two edges, negative for a clockwise triangle. The square is 2
        // units a side, so a full cover without overlaps sums to -4, and a triangle turned the
        // other way would pull the sum towards 0.
        area += ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0f;
    }
    // The index list comes reversed: clockwise triangles.
    EXPECT_FLOAT_EQ(area, -4.0f);
    // Each vertex sits on a corner of the square, with none left over along an edge or inside.
    for (const SpriteVertex& v : vertices)
    {
        EXPECT_EQ(std::fabs(v.pos.x), 1.0f);
        EXPECT_EQ(std::fabs(v.pos.y), 1.0f);
    }
    EXPECT_EQ(uv.x, 2.0f);
    EXPECT_EQ(uv.y, 2.0f);
    EXPECT_EQ(uv.z, 2.0f);
    EXPECT_EQ(uv.w, 2.0f);
}

TEST(OutlineSimplifyTest, TargetFollowsTheFactor)
{
    // The factor runs against the generator's detail: 1 removes the most. Simplify ends one point
    // below points * (1 - factor), so 24 at 0.5 gives 12 - 1 = 11 and 12 at 0 gives 11, but it
    // stops at four.
    struct Case
    {
        const char* name;
        int points;
        int sign;
        float f;
        size_t expected;
    } cases[] = {
        {"factor 0 still loses one point", 12, '-', 0.0f, 11},
        {"factor 1 leaves four", 12, '-', 1.0f, 4},
        {"half", 24, '-', 0.5f, 11},
        {"fewer than five untouched", 4, '-', 1.0f, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OutlinePath path = RegularPolygon(c.points, 10.0f, c.sign);
        path.Simplify(1, c.f);
        EXPECT_EQ(path.points.size(), c.expected);
    }
}

TEST(OutlineSimplifyTest, OuterBoundaryStaysInsideItsBox)
{
    OutlinePath path = RegularPolygon(16, 10.0f, '+');
    path.Simplify(1, 1.0f);
    ASSERT_GE(path.points.size(), 3u);
    for (const OutlinePoint& p : path.points)
    {
        EXPECT_GE(p.x, path.minX);
        EXPECT_LE(p.x, path.maxX);
        EXPECT_GE(p.y, path.minY);
        EXPECT_LE(p.y, path.maxY);
    }
    // Below five points nothing is removed, but the clip still applies.
    OutlinePath small;
    // The points reach one unit past this 4 x 4 box on each side. They must come back as 0 or 4,
    // so the path's width and height set the limit and not the extent of the points.
    small.width = small.height = 4;
    for (Vector2f v : {Vector2f(-1, -1), Vector2f(5, -1), Vector2f(5, 5), Vector2f(-1, 5)})
    {
        OutlinePoint p;
        p.x = v.x;
        p.y = v.y;
        small.points.push_back(p);
    }
    small.UpdateBounds();
    small.savedPoints = small.points;
    small.Simplify(1, 0.0f);
    ASSERT_EQ(small.points.size(), 4u);
    for (const OutlinePoint& p : small.points)
    {
        EXPECT_TRUE(p.x == 0.0f || p.x == 4.0f);
        EXPECT_TRUE(p.y == 0.0f || p.y == 4.0f);
    }
}

TEST(OutlineSimplifyTest, RemovalThatWouldCrossTheOutlineIsRefused)
{
    // A thin comb: cutting across a tooth's base would cross the next tooth.
    OutlinePath path;
    // The outline goes up the left tooth, down into the gap between x = 1 and x = 2, and round the
    // right tooth. That is clockwise, which matches the '-' sign.
    path.width = 10;
    path.height = 10;
    path.sign = '-';
    for (Vector2f v : {Vector2f(0, 0), Vector2f(0, 6), Vector2f(1, 6), Vector2f(1, 1), Vector2f(2, 1),
                       Vector2f(2, 6), Vector2f(3, 6), Vector2f(3, 0)})
    {
        OutlinePoint p;
        p.x = v.x;
        p.y = v.y;
        path.points.push_back(p);
    }
    for (int i = 0; i < int(path.points.size()); ++i)
    {
        path.ComputeNormal(i);
        path.ComputeSign(i);
    }
    // The cut that would drop point 3: from (1, 6) to (2, 1) it stays inside the gap. The segment
    // tested next, at y = 3 from 0.5 to 2.5, passes through both walls of the gap.
    Vector2f a(path.points[2].x, path.points[2].y), b(path.points[4].x, path.points[4].y);
    EXPECT_FALSE(path.SegmentCrossesOutline(a, b)); // touches only at shared ends
    EXPECT_TRUE(path.SegmentCrossesOutline(Vector2f(0.5f, 3), Vector2f(2.5f, 3)));
    path.savedPoints = path.points;
    path.Simplify(1, 1.0f);
    // Whatever was removed, the outline never crosses itself.
    for (size_t i = 0; i < path.points.size(); ++i)
    {
        const OutlinePoint& p = path.points[i];
        const OutlinePoint& q = path.points[(i + 1) % path.points.size()];
        // Each edge is itself part of the outline and meets its neighbours at shared ends, which
        // does not count as crossing.
        EXPECT_FALSE(path.SegmentCrossesOutline(Vector2f(p.x, p.y), Vector2f(q.x, q.y)));
    }
}

TEST(OutlineSimplifyTest, ParallelNeighbourNormalsAreNotRemovableByDisplacement)
{
    OutlinePath path = RegularPolygon(8, 10.0f, '+');
    // Points 1 and 3 are the neighbours of point 2. Equal normals, and the opposite ones set
    // further down, both have a cross product of 0, and a cost of -1 marks the point as not
    // removable in either case.
    path.points[1].normalX = path.points[3].normalX = 1.0f;
    path.points[1].normalY = path.points[3].normalY = 0.0f;
    path.ComputeDisplacedRemovalCost(2);
    EXPECT_EQ(path.points[2].removalCost, -1.0f);
    path.points[3].normalX = -1.0f;
    path.ComputeDisplacedRemovalCost(2);
    EXPECT_EQ(path.points[2].removalCost, -1.0f);
}

// The first argument of Simplify picks the method: 0 starts from two extreme points and splits
// until the target is met, where 1 removes points one by one. The second call starts again from
// the 32 saved points, or it could not go from 4 back up to 16.
TEST(OutlineSimplifyTest, FarthestPointModeKeepsExtremesWithoutClipping)
{
    OutlinePath path = RegularPolygon(32, 10.0f, '+');
    path.Simplify(0, 1.0f); // target 0: two splits after the two extremes
    EXPECT_EQ(path.points.size(), 4u);
    path.Simplify(0, 0.5f); // target 16: 14 splits
    EXPECT_EQ(path.points.size(), 16u);
}
