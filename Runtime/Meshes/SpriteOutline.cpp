/*
 * Turns traced pixel outlines into polygons with few points, and supplies a bit grid for marking
 * points. An outline is a closed loop, so neighbour indices wrap modulo the point count.
 * Straighten replaces pixel steps with longer edges and shifts the points along their normals.
 * Simplify starts again from savedPoints, which must be filled beforehand, and either removes
 * vertices by area cost or keeps the points that stick out farthest. The cost path moves vertices,
 * so it ends with a clip of outer outlines to the box from UpdateBounds, which has to run first.
 */
#include "Runtime/Meshes/SpriteOutline.h"

#include "Runtime/Math/Vector2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <queue>

// Negative sizes become 0 and give a grid with no points. The product is taken in 64 bits so that
// long sides do not overflow, and the word count rounds up: 65 points need (65 + 63) / 64 = 2
// words.
BitGrid::BitGrid(int32_t width, int32_t height) : m_Width(std::max(width, 0)), m_Height(std::max(height, 0))
{
    m_PointCount = int64_t(m_Width) * m_Height;
    m_WordCount = (m_PointCount + 63) / 64;
    m_Words.assign(size_t(m_WordCount), 0);
}

bool BitGrid::Get(int32_t x, int32_t y) const
{
    if (!Inside(x, y))
        return false;
    // Bits run row by row. In a grid 10 wide, (3, 7) is bit 73, held in word 1 at bit 9; Set,
    // Toggle and Clear use the same mapping.
    int64_t k = x + int64_t(y) * m_Width;
    return (m_Words[size_t(k / 64)] >> (k % 64)) & 1u;
}

void BitGrid::Set(int32_t x, int32_t y)
{
    if (!Inside(x, y))
        return;
    int64_t k = x + int64_t(y) * m_Width;
    m_Words[size_t(k / 64)] |= uint64_t(1) << (k % 64);
}

void BitGrid::Toggle(int32_t x, int32_t y)
{
    if (!Inside(x, y))
        return;
    int64_t k = x + int64_t(y) * m_Width;
    m_Words[size_t(k / 64)] ^= uint64_t(1) << (k % 64);
}

void BitGrid::Clear(int32_t x, int32_t y)
{
    if (!Inside(x, y))
        return;
    int64_t k = x + int64_t(y) * m_Width;
    m_Words[size_t(k / 64)] &= ~(uint64_t(1) << (k % 64));
}

// Scans upward, so the result is the lowest row with a set point and the lowest x in it; index %
// width and index / width give x and y back. The zero test is needed because __builtin_ctzll is
// undefined for 0.
int64_t BitGrid::FindFirstSet() const
{
    for (int64_t w = 0; w < m_WordCount; ++w)
        if (m_Words[size_t(w)] != 0)
            return w * 64 + __builtin_ctzll(m_Words[size_t(w)]);
    return -1;
}

namespace
{
// Distance in units in the last place, on the ordered integer line of floats.
int64_t UlpDistance(float a, float b)
{
    auto ordered = [](float v)
    {
        int32_t bits;
        std::memcpy(&bits, &v, sizeof(bits));
        // The bit patterns of negative floats grow as the value falls, so they are mirrored below
        // zero. Both zeros map to 0.
        return bits < 0 ? int64_t(INT32_MIN) - bits : int64_t(bits);
    };
    int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// The tolerance is relative: ten steps near 1 are about 1e-6, but near 0 they cover only the
// tiniest denormals, so comparing with 0 is practically exact.
bool NearlyEqual(float a, float b)
{
    return UlpDistance(a, b) <= 10;
}

Vector2f UnitNormal(float x, float y)
{
    float len = std::sqrt(x * x + y * y);
    if (len <= 1e-5f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(x / len, y / len);
}

bool SamePosition(const OutlinePoint& p, const Vector2f& v)
{
    return p.x == v.x && p.y == v.y;
}
} // namespace

// Adds the unit normals of the two edges meeting at point i and normalises the sum. An edge (dx,
// dy) has the normal (dy, -dx), to the right of travel: the bottom edge of a counter-clockwise
// outline gives (0, -1), which points out. In clockwise holes it points into the hole, so both
// kinds point away from the solid pixels. Edges that fold back on each other give a zero normal.
void OutlinePath::ComputeNormal(int i)
{
    int n = int(points.size());
    if (n < 3)
        return;
    const OutlinePoint& p = points[size_t((i + n - 1) % n)];
    OutlinePoint& c = points[size_t(i)];
    const OutlinePoint& nx = points[size_t((i + 1) % n)];
    Vector2f e1 = UnitNormal(c.y - p.y, p.x - c.x);
    Vector2f e2 = UnitNormal(nx.y - c.y, c.x - nx.x);
    Vector2f sum = UnitNormal(e1.x + e2.x, e1.y + e2.y);
    c.normalX = sum.x;
    c.normalY = sum.y;
}

void OutlinePath::ComputeSign(int i)
{
    int n = int(points.size());
    if (n < 3)
        return;
    const OutlinePoint& p = points[size_t((i + n - 1) % n)];
    OutlinePoint& c = points[size_t(i)];
    const OutlinePoint& nx = points[size_t((i + 1) % n)];
    // Cross product of next - previous and current - previous. From (0, 0) over (1, 1) to (2, 0)
    // it is 2 * 1 - 1 * 0 = 2: the point lies left of the chord, which is a dent in a
    // counter-clockwise outline and gets sign 1. Corners that stick out get -1.
    float k = (nx.x - p.x) * (c.y - p.y) - (c.x - p.x) * (nx.y - p.y);
    // For collinear points the direction decides: running up, or exactly left, counts as inner.
    bool inner = k > 0.0f || (k == 0.0f && (p.y - nx.y == 0.0f ? nx.x - p.x < 0.0f : p.y - nx.y < 0.0f));
    c.sign = inner ? 1 : -1;
}

// Cost of dropping a dent and joining its neighbours directly: twice the area of the triangle that
// is filled in. It uses the same k as ComputeSign, so a point with an up-to-date sign of 1 never
// gets -1 here.
void OutlinePath::ComputeCutRemovalCost(int i)
{
    int n = int(points.size());
    if (n < 3)
        return;
    const OutlinePoint& p = points[size_t((i + n - 1) % n)];
    OutlinePoint& c = points[size_t(i)];
    const OutlinePoint& nx = points[size_t((i + 1) % n)];
    float k = (nx.x - p.x) * (c.y - p.y) - (c.x - p.x) * (nx.y - p.y);
    c.removalCost = k >= 0.0f ? k : -1.0f;
}

// Cost of dropping a corner that sticks out. A plain cut would lose area, so both neighbours slide
// along their normals by a common distance s until the line between them passes through the
// corner. s is stored as displacement for RemoveCheapestVertex; -1 marks a corner without a usable
// s.
void OutlinePath::ComputeDisplacedRemovalCost(int i)
{
    int n = int(points.size());
    if (n <= 4)
        return;
    const OutlinePoint& pp = points[size_t((i + n - 2) % n)];
    const OutlinePoint& p = points[size_t((i + n - 1) % n)];
    OutlinePoint& c = points[size_t(i)];
    const OutlinePoint& nx = points[size_t((i + 1) % n)];
    const OutlinePoint& nn = points[size_t((i + 2) % n)];

    float dot = p.normalX * nx.normalX + p.normalY * nx.normalY;
    // Refuses neighbours whose normals are 90 degrees or more apart or practically parallel. A
    // zero normal ends up here too, as its dot product is 0.
    if (dot < 0.0f || NearlyEqual(dot, 0.0f) || NearlyEqual(dot, 1.0f))
    {
        c.removalCost = -1.0f;
        return;
    }

    // Collinearity of the shifted neighbours and the corner gives e * s * s - f * s + g = 0. For
    // neighbours (0, 0) and (4, 0) with normals (-0.6, -0.8) and (0.6, -0.8) and the corner (2,
    // -1), e = -0.96, f = 2 and g = 4, with roots -3.33 and 1.25. Taking 1.25 puts the neighbours
    // at (-0.75, -1) and (4.75, -1), level with the corner.
    float e = p.normalY * nx.normalX - nx.normalY * p.normalX;
    float f = p.normalY * (p.x - nx.x) - (p.y - nx.y) * p.normalX +
              ((nx.normalX - p.normalX) * (c.y - p.y) - (nx.normalY - p.normalY) * (c.x - p.x));
    float g = (p.x - nx.x) * (c.y - p.y) - (p.y - nx.y) * (c.x - p.x);
    float s;
    // With e near 0 the equation is linear and s = g / f; the quadratic formula would divide by
    // almost nothing.
    if (std::fabs(e) < 1e-5f)
    {
        if (std::fabs(f) <= 1e-5f)
        {
            c.removalCost = -1.0f;
            return;
        }
        s = g / f > -1.0f ? g / f : -1.0f;
    }
    else
    {
        float d = f * f - 4.0f * e * g;
        if (d < 0.0f)
        {
            c.removalCost = -1.0f;
            return;
        }
        float root = std::sqrt(d);
        float s1 = (0.5f / e) * (f + root);
        float s2 = (0.5f / e) * (f - root);
        // Of two positive roots the smaller moves the neighbours least; otherwise only the larger
        // one can be non-negative.
        s = (s1 > 0.0f && s2 > 0.0f) ? std::min(s1, s2) : std::max(s1, s2);
    }
    if (s < 0.0f && !NearlyEqual(s, 0.0f))
    {
        c.removalCost = -1.0f;
        return;
    }

    float px = p.x + s * p.normalX, py = p.y + s * p.normalY;
    float nxx = nx.x + s * nx.normalX, nxy = nx.y + s * nx.normalY;
    // Sums four signed cross products, each twice the area of a triangle between the old and the
    // moved edges. The unit matches the cut cost, so both kinds of vertices compete in one
    // ranking.
    float cost = (nx.y - c.y) * (nxx - c.x) - (c.x - nx.x) * (c.y - nxy);
    cost += (c.x - px) * (p.y - py) - (px - p.x) * (py - c.y);
    cost += (px - pp.x) * (p.y - pp.y) - (pp.x - p.x) * (pp.y - py);
    cost += (nx.y - nxy) * (nn.x - nxx) - (nxx - nx.x) * (nxy - nn.y);
    c.removalCost = cost;
    c.displacement = s;
}

// Ranks by a vertex's own cost plus what earlier removals charged to it, so a stretch that has
// already lost points becomes dearer. Ties keep the lowest index.
int OutlinePath::FindCheapestVertex() const
{
    int best = -1;
    float bestCost = 0.0f;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const OutlinePoint& p = points[i];
        if (p.removalCost < 0.0f)
            continue;
        float total = p.removalCost + p.accumulatedCost;
        if (best < 0 || total < bestCost)
        {
            best = int(i);
            bestCost = total;
        }
    }
    return best;
}

bool OutlinePath::SegmentCrossesOutline(const Vector2f& a, const Vector2f& b) const
{
    size_t n = points.size();
    for (size_t k = 0; k < n; ++k)
    {
        const OutlinePoint& q0 = points[k];
        const OutlinePoint& q1 = points[(k + 1) % n];
        // Edges sharing an end with the tested segment would report a hit at that common point, so
        // they are skipped.
        if (SamePosition(q0, a) || SamePosition(q0, b) || SamePosition(q1, a) || SamePosition(q1, b))
            continue;
        double dx1 = double(b.x) - a.x, dy1 = double(b.y) - a.y;
        double dx2 = double(q1.x) - q0.x, dy2 = double(q1.y) - q0.y;
        double cross = dx1 * dy2 - dy1 * dx2;
        if (std::fabs(cross) < 1e-5)
            continue;
        double ox = double(q0.x) - a.x, oy = double(q0.y) - a.y;
        // t is the position of the crossing along a to b, u the position along the outline edge.
        // Ends are included, so touching an edge counts as crossing it.
        double t = (ox * dy2 - oy * dx2) / cross;
        double u = (ox * dy1 - oy * dx1) / cross;
        if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0)
            return true;
    }
    return false;
}

// Removes one vertex, or returns false when fewer than 5 points are left or none can go. A
// candidate whose new edges would cross the outline gets cost -1, so the next attempt picks
// another one. That -1 stays until the vertex is queued and costed again.
bool OutlinePath::RemoveCheapestVertex()
{
    int n = int(points.size());
    if (n < 5)
        return false;
    for (int attempt = 0; attempt < n; ++attempt)
    {
        int i = FindCheapestVertex();
        if (i < 0)
            return false;
        int ip = (i + n - 1) % n, ipp = (i + n - 2) % n, in = (i + 1) % n, inn = (i + 2) % n;
        OutlinePoint& c = points[size_t(i)];
        OutlinePoint& p = points[size_t(ip)];
        OutlinePoint& nx = points[size_t(in)];
        if (c.sign < 0)
        {
            // The new edges are tested before p and nx move, so a refused candidate leaves the
            // outline's shape unchanged.
            Vector2f pd(p.x + c.displacement * p.normalX, p.y + c.displacement * p.normalY);
            Vector2f nd(nx.x + c.displacement * nx.normalX, nx.y + c.displacement * nx.normalY);
            Vector2f ppv(points[size_t(ipp)].x, points[size_t(ipp)].y);
            Vector2f nnv(points[size_t(inn)].x, points[size_t(inn)].y);
            if (SegmentCrossesOutline(ppv, pd) || SegmentCrossesOutline(pd, nd) ||
                SegmentCrossesOutline(nd, nnv))
            {
                c.removalCost = -1.0f;
                continue;
            }
            p.x = pd.x;
            p.y = pd.y;
            nx.x = nd.x;
            nx.y = nd.y;
            p.accumulatedCost += c.removalCost;
            nx.accumulatedCost += c.removalCost;
            // Both neighbours have moved, which also changes the normals of the points two steps
            // away.
            queue.insert(queue.end(), {ipp, ip, in, inn});
        }
        else
        {
            if (SegmentCrossesOutline(Vector2f(p.x, p.y), Vector2f(nx.x, nx.y)))
            {
                c.removalCost = -1.0f;
                continue;
            }
            p.accumulatedCost += c.removalCost;
            nx.accumulatedCost += c.removalCost;
            queue.push_back(in);
        }
        // c, p and nx refer into points, so the erase follows their last use. Removing vertex 0 of
        // 8 with 6, 7, 1 and 2 queued turns the queue into 5, 6, 0 and 1.
        points.erase(points.begin() + i);
        // Keep queued indices pointing at the same vertices; the removed one
        // itself is never queued, so nothing equals i.
        for (int32_t& q : queue)
            if (q > i)
                --q;
        return true;
    }
    return false;
}

void OutlinePath::ReduceByCost(int target)
{
    queue.clear();
    for (int i = 0; i < int(points.size()); ++i)
        queue.push_back(i);
    int m = std::max(target, 5);
    for (;;)
    {
        // Normals and signs of all queued points come first, because the displaced cost reads the
        // normals of both neighbours.
        for (int32_t q : queue)
        {
            ComputeNormal(q);
            ComputeSign(q);
        }
        for (int32_t q : queue)
        {
            if (points[size_t(q)].sign > 0)
                ComputeCutRemovalCost(q);
            else
                ComputeDisplacedRemovalCost(q);
        }
        queue.clear();
        // The count is taken ahead of the removal, so the round that starts with m points still
        // removes one: a target of 8 ends with 7 points, unless removals run out earlier.
        int before = int(points.size());
        if (!RemoveCheapestVertex() || before <= m)
            break;
    }
    queue.clear();
}

// path must not be empty. Starting at -1 lets the point itself win with distance 0, so a path
// whose points all coincide returns its last index.
int FindFarthestPoint(const std::vector<OutlinePoint>& path, int index)
{
    int best = index;
    float bestDistance = -1.0f;
    const OutlinePoint& o = path[size_t(index)];
    for (size_t i = 0; i < path.size(); ++i)
    {
        float dx = path[i].x - o.x, dy = path[i].y - o.y;
        float d = std::sqrt(dx * dx + dy * dy);
        if (d >= bestDistance)
        {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

namespace
{
float DistanceToSegment(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    // A segment of zero length uses t = 0, the distance to a. The clamp below measures points
    // beyond an end to that end.
    float t = len2 > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

OutlineSegment MakeSegment(const std::vector<OutlinePoint>& pts, int first, int last)
{
    int n = int(pts.size());
    OutlineSegment s;
    s.first = first;
    s.last = last;
    // Counts both ends and wraps around: from 8 to 1 in a path of 10 it is (1 - 8 + 10) % 10 + 1 =
    // 4, the points 8, 9, 0 and 1. With 2 points there is nothing in between and farthest stays
    // -1, so the segment cannot be split.
    s.count = ((last - first + n) % n) + 1;
    float best = -1.0f;
    // From the first point up to but not including the last one.
    for (int k = 0, i = first; k < s.count - 1; ++k, i = (i + 1) % n)
    {
        if (i == first)
            continue;
        float d = DistanceToSegment(pts[size_t(i)], pts[size_t(first)], pts[size_t(last)]);
        if (d >= best)
        {
            best = d;
            s.farthest = i;
        }
    }
    return s;
}
} // namespace

// Keeps a subset of the points without moving them. Two points far apart split the loop into two
// arcs, and each split adds the point of an arc farthest from its chord. The heap serves the arc
// with the most points first, not the one with the largest deviation.
void OutlinePath::ReduceByFarthestPoints(int target)
{
    const std::vector<OutlinePoint>& pts = points;
    int n = int(pts.size());
    int b = FindFarthestPoint(pts, 0);
    int c = FindFarthestPoint(pts, b);
    std::vector<bool> keep(size_t(n), false);
    keep[size_t(b)] = keep[size_t(c)] = true;
    auto byCount = [](const OutlineSegment& l, const OutlineSegment& r) { return l.count < r.count; };
    std::priority_queue<OutlineSegment, std::vector<OutlineSegment>, decltype(byCount)> heap(byCount);
    if (b != c)
    {
        heap.push(MakeSegment(pts, b, c));
        heap.push(MakeSegment(pts, c, b));
    }
    // Two points are kept already, so a target of 10 allows 8 splits. Targets under 5 still give 2
    // splits, hence at most 4 points.
    int splits = target < 5 ? 2 : target - 2;
    for (int k = 0; k < splits && !heap.empty(); ++k)
    {
        OutlineSegment s = heap.top();
        heap.pop();
        if (s.farthest < 0)
            continue;
        keep[size_t(s.farthest)] = true;
        OutlineSegment left = MakeSegment(pts, s.first, s.farthest);
        OutlineSegment right = MakeSegment(pts, s.farthest, s.last);
        if (left.farthest >= 0)
            heap.push(left);
        if (right.farthest >= 0)
            heap.push(right);
    }
    std::vector<OutlinePoint> kept;
    for (int i = 0; i < n; ++i)
        if (keep[size_t(i)])
            kept.push_back(pts[size_t(i)]);
    points.swap(kept);
}

void OutlinePath::Simplify(int mode, float f)
{
    // Restarting from the saved copy lets Simplify run again with another f without the losses
    // adding up.
    points = savedPoints;
    int n = int(points.size());
    if (n >= 5)
    {
        // 40 points with f = 0.75 give a target of 10.
        int target = int(float(n) * (1.0f - std::clamp(f, 0.0f, 1.0f)));
        if (mode == 1)
            ReduceByCost(target);
        else
            ReduceByFarthestPoints(target);
    }
    // Removal by cost can push points outside the box, whereas the other reduction leaves
    // positions as they were.
    if (mode == 1 && sign == '+')
        ClipToBounds();
}

// One pass of Sutherland-Hodgman clipping: inside points are kept, and a crossing is added where
// an edge changes sides. An outline wholly outside becomes empty.
void OutlinePath::ClipAgainstBoundary(int side)
{
    // side 0: x >= minX, 1: x <= maxX, 2: y >= minY, 3: y <= maxY.
    auto inside = [&](const OutlinePoint& p)
    {
        switch (side)
        {
        case 0:
            return p.x >= minX;
        case 1:
            return p.x <= maxX;
        case 2:
            return p.y >= minY;
        default:
            return p.y <= maxY;
        }
    };
    auto intersect = [&](const OutlinePoint& a, const OutlinePoint& b)
    {
        OutlinePoint r;
        if (side < 2)
        {
            float x = side == 0 ? minX : maxX;
            r.x = x;
            // a and b lie on different sides of the boundary, so b.x - a.x is not 0. With minX =
            // 0, the edge from (-2, 1) to (2, 5) gives y = 1 + 2 * 4 / 4 = 3.
            r.y = a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
        }
        else
        {
            float y = side == 2 ? minY : maxY;
            r.y = y;
            r.x = a.x == b.x ? a.x : a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        }
        return r;
    };
    std::vector<OutlinePoint> out;
    size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const OutlinePoint& cur = points[i];
        const OutlinePoint& prev = points[(i + n - 1) % n];
        bool curIn = inside(cur), prevIn = inside(prev);
        if (curIn)
        {
            if (!prevIn)
                out.push_back(intersect(prev, cur));
            out.push_back(cur);
        }
        else if (prevIn)
            out.push_back(intersect(prev, cur));
    }
    points.swap(out);
}

void OutlinePath::ClipToBounds()
{
    for (int side = 0; side < 4; ++side)
        ClipAgainstBoundary(side);
}

// An empty outline keeps its previous box. The clamp matters because Straighten can move points
// past the border.
void OutlinePath::UpdateBounds()
{
    if (points.empty())
        return;
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const OutlinePoint& p : points)
    {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    minX = std::clamp(x0, 0.0f, float(width));
    maxX = std::clamp(x1, 0.0f, float(width));
    minY = std::clamp(y0, 0.0f, float(height));
    maxY = std::clamp(y1, 0.0f, float(height));
}

namespace
{
// Index in the tracer's counter-clockwise direction list of the step (dx, dy).
int DirectionLabel(float dx, float dy)
{
    int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    static const int kTable[3][3] = {{1, 0, 7}, {2, -1, 6}, {3, 4, 5}}; // [sx + 1][sy + 1]
    return kTable[sx + 1][sy + 1];
}

bool Neighbouring(int a, int b)
{
    return a == b || (a + 1) % 8 == b || (b + 1) % 8 == a;
}
} // namespace

// Appends what is left of the run without its start point: the previous run adds that as its own
// end, so no cut appears twice in the loop.
void OutlinePath::SubdivideRun(const std::vector<OutlinePoint>& src, int from, int to,
                               std::vector<OutlinePoint>& kept) const
{
    int n = int(src.size());
    int span = (to - from + n) % n; // points from..to wrap around
    if (span <= 1)
    {
        kept.push_back(src[size_t(to)]);
        return;
    }
    const OutlinePoint& a = src[size_t(from)];
    const OutlinePoint& b = src[size_t(to)];
    float dx = b.x - a.x, dy = b.y - a.y;
    int best = from;
    float bestValue = -1.0f;
    for (int k = 0; k <= span; ++k)
    {
        int i = (from + k) % n;
        float v = std::fabs(dx * (src[size_t(i)].y - a.y) - dy * (src[size_t(i)].x - a.x));
        if (v > bestValue)
        {
            bestValue = v;
            best = i;
        }
    }
    // bestValue divided by the longer side is the offset from the chord along the other axis, so
    // the limit is half a unit. For the chord (0, 0) to (6, 2), the point (2, 1) gives |6 * 1 - 2
    // * 2| = 2, within 3, while (3, 2) gives 6 and splits the run.
    if (bestValue <= std::max(std::fabs(dx), std::fabs(dy)) / 2.0f)
    {
        kept.push_back(b);
        return;
    }
    // best is not an end of the run, as both ends have the value 0, so each part is shorter and
    // the recursion stops.
    SubdivideRun(src, from, best, kept);
    SubdivideRun(src, best, to, kept);
}

// Cuts the loop into runs whose steps use one direction and at most one neighbouring direction, as
// the pixels of a straight line do, and lets SubdivideRun thin each run. A positive offset then
// enlarges the solid area.
void OutlinePath::Straighten(float offset)
{
    int n = int(points.size());
    if (n < 3)
        return;
    std::vector<int> cuts{0};
    int first = -1, second = -1;
    bool inRun = false;
    for (int i = 0; i < n; ++i)
    {
        const OutlinePoint& a = points[size_t(i)];
        const OutlinePoint& b = points[size_t((i + 1) % n)];
        if (a.x == b.x && a.y == b.y)
            continue;
        // a - b is the reverse of the step, which is what the table expects: a step right gives
        // label 0, a step up gives 2.
        int label = DirectionLabel(a.x - b.x, a.y - b.y);
        if (!inRun)
        {
            inRun = true;
            first = label;
            second = -1;
            continue;
        }
        // After the labels 0, 0, 1 a 7 ends the run although it neighbours 0, because 1 is already
        // the second direction.
        bool fits = Neighbouring(first, label) && (label == first || second < 0 || label == second);
        if (fits)
        {
            if (label != first)
                second = label;
            continue;
        }
        if (i != 0)
            cuts.push_back(i);
        inRun = false; // the next labelled step starts the next run
    }
    std::vector<OutlinePoint> kept;
    for (size_t c = 0; c < cuts.size(); ++c)
        SubdivideRun(points, cuts[c], cuts[(c + 1) % cuts.size()], kept);
    points.swap(kept);

    n = int(points.size());
    // All normals are computed before any point moves, since each depends on the positions of its
    // neighbours.
    for (int i = 0; i < n; ++i)
        ComputeNormal(i);
    for (OutlinePoint& p : points)
    {
        p.x += offset * p.normalX;
        p.y += offset * p.normalY;
    }
}
