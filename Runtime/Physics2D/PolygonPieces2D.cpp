/*
 * Cuts outlines into convex pieces small enough for a Box2D polygon, and tests single point sets
 * for the same use. DecomposePolygonPaths2D feeds the paths to the GLU tessellator, whose
 * callbacks gather vertices and triangle indices in one Tessellation; it then orients the
 * triangles and merges neighbours. Until the end pieces are lists of indices into the shared
 * vertices, so a common edge is recognised by equal indices rather than by comparing coordinates.
 * CheckPolygonPoints2D uses none of that state and works on the caller's array.
 */
#include "Runtime/Physics2D/PolygonPieces2D.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <utility>

// Squared distances avoid a root: kPolygonPathWeld, 2.5e-5, welds points up to 0.005 apart. Only
// the last kept point is compared, so a closing point equal to the first one stays.
void WeldAppend(std::vector<Vector2f>& kept, const Vector2f& p, float thresholdSquared)
{
    if (!kept.empty())
    {
        const Vector2f d = p - kept.back();
        if (d.x * d.x + d.y * d.y <= thresholdSquared)
            return;
    }
    kept.push_back(p);
}

namespace
{
float Cross(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

float LengthSquared(const Vector2f& v)
{
    return v.x * v.x + v.y * v.y;
}
} // namespace

// Drops near duplicates, wraps a hull around what is left, then tests the hull's edges and area.
// The hull is emptied first and filled only at the very end, so it is empty whenever the result is
// false.
bool CheckPolygonPoints2D(const Vector2f* points, int count, std::vector<Vector2f>& hull)
{
    hull.clear();
    if (count < 3 || count > kMaxPolygonPieceVertices)
        return false;
    Vector2f ps[kMaxPolygonPieceVertices];
    int n = 0;
    for (int i = 0; i < count; i++)
    {
        const Vector2f v = points[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            return false;
        bool unique = true;
        for (int j = 0; j < n && unique; j++)
            unique = LengthSquared(v - ps[j]) >= 0.0025f;
        if (unique)
            ps[n++] = v;
    }
    if (n < 3)
        return false;
    // The rightmost point, or the lowest of several, is sure to be a corner of the hull, so the
    // walk can start and end there.
    int i0 = 0;
    for (int i = 1; i < n; i++)
        if (ps[i].x > ps[i0].x || (ps[i].x == ps[i0].x && ps[i].y < ps[i0].y))
            i0 = i;
    int indices[kMaxPolygonPieceVertices];
    int m = 0;
    int ih = i0;
    for (;;)
    {
        // Ends a walk that rounding keeps from returning to i0, before it writes past the end of
        // indices.
        if (m >= kMaxPolygonPieceVertices)
            return false;
        indices[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; j++)
        {
            // The candidate is still the current point itself, which gives no direction to compare
            // against, so j replaces it untested.
            if (ie == ih)
            {
                ie = j;
                continue;
            }
            const Vector2f r = ps[ie] - ps[indices[m]];
            const Vector2f v = ps[j] - ps[indices[m]];
            const float c = Cross(r, v);
            // A negative cross product puts j to the right of the candidate edge, so taking it
            // walks the hull counter-clockwise. Among collinear points the farthest wins and the
            // middle ones drop out: seen from (0, 0), (2, 0) beats (1, 0).
            if (c < 0 || (c == 0 && LengthSquared(v) > LengthSquared(r)))
                ie = j;
        }
        m++;
        ih = ie;
        if (ie == i0)
            break;
    }
    if (m < 3)
        return false;
    float area = 0;
    for (int i = 0; i < m; i++)
    {
        const Vector2f a = ps[indices[i]];
        const Vector2f b = ps[indices[(i + 1) % m]];
        if (!(LengthSquared(b - a) > 1.4210855e-14f))
            return false;
        // The cross products add up to twice the signed area: a unit square sums to 2, halved
        // below to 1. The comparisons are negated so that a NaN is refused too.
        area += Cross(a, b);
    }
    area *= 0.5f;
    if (!std::isfinite(area) || !(area > 1.1920929e-7f))
        return false;
    for (int i = 0; i < m; i++)
        hull.push_back(ps[indices[i]]);
    return true;
}

namespace
{
// The state shared by the GLU callbacks, passed to them as user data. Both the input points and
// those TessCombine adds live in vertices; triangles holds three indices into it per triangle, and
// current gathers the one in progress.
struct Tessellation
{
    std::deque<Vector2f> vertices;
    std::vector<int> triangles;
    std::vector<int> current;
    // Coordinates handed to GLU must stay where they are until it is done,
    // each point's three side by side (a deque of plain numbers would split
    // some points across its blocks).
    std::deque<std::array<GLdouble, 3>> coordinates;
};

void TessBegin(GLenum, void* user)
{
    static_cast<Tessellation*>(user)->current.clear();
}

// The vertex pointer is not an address but an index into vertices, in the form given to
// gluTessVertex and returned by TessCombine. Counting in threes works only because GLU is made to
// send separate triangles.
void TessVertex(void* vertex, void* user)
{
    auto* t = static_cast<Tessellation*>(user);
    t->current.push_back((int)(intptr_t)vertex);
    if (t->current.size() == 3)
    {
        t->triangles.insert(t->triangles.end(), t->current.begin(), t->current.end());
        t->current.clear();
    }
}

// Nothing is left to flush, as TessVertex stores a triangle as soon as it has three corners.
void TessEnd(void*) {}

void TessEdgeFlag(GLboolean, void*) {}

// GLU calls this where edges cross or points coincide and it needs a vertex there. Without it,
// crossing paths would end in an error instead of triangles.
void TessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* user)
{
    auto* t = static_cast<Tessellation*>(user);
    t->vertices.push_back(Vector2f((float)coords[0], (float)coords[1]));
    *out = (void*)(intptr_t)(t->vertices.size() - 1);
}

void TessError(GLenum, void*) {}

using Piece = std::vector<int>;

bool IsConvexCCW(const std::vector<Vector2f>& pts)
{
    const size_t n = pts.size();
    for (size_t i = 0; i < n; i++)
    {
        const Vector2f a = pts[i];
        const Vector2f b = pts[(i + 1) % n];
        const Vector2f c = pts[(i + 2) % n];
        // A straight corner gives 0 and passes, so merged pieces may contain collinear points.
        if (Cross(b - a, c - b) < 0)
            return false;
    }
    return true;
}

// Merges a and b along their shared edge (u, v): a runs u -> v, b v -> u.
bool TryMerge(const Piece& a, const Piece& b, const std::deque<Vector2f>& vertices, Piece& out)
{
    // The two ends of the shared edge are counted in both pieces: two triangles merge into 4
    // vertices, two pentagons into the full 8.
    if (a.size() + b.size() - 2 > (size_t)kMaxPolygonPieceVertices)
        return false;
    for (size_t i = 0; i < a.size(); i++)
    {
        const int u = a[i];
        const int v = a[(i + 1) % a.size()];
        for (size_t j = 0; j < b.size(); j++)
        {
            if (b[j] != v || b[(j + 1) % b.size()] != u)
                continue;
            // For a = {0, 1, 2} and b = {2, 1, 3} the shared edge is 1 -> 2, and out becomes {2,
            // 0, 1, 3}.
            out.clear();
            // a from v around to u, then b's vertices between u and v.
            for (size_t k = 0; k < a.size(); k++)
                out.push_back(a[(i + 1 + k) % a.size()]);
            for (size_t k = 2; k < b.size(); k++)
                out.push_back(b[(j + k) % b.size()]);
            std::vector<Vector2f> pts;
            for (int index : out)
                pts.push_back(vertices[(size_t)index]);
            // Only the first shared edge found is tried. When the shape is not convex, out has
            // been filled all the same, so it may be used only on true.
            return IsConvexCCW(pts);
        }
    }
    return false;
}
} // namespace

void DecomposePolygonPaths2D(const std::vector<std::vector<Vector2f>>& paths,
                             std::vector<std::vector<Vector2f>>& pieces)
{
    pieces.clear();
    Tessellation t;
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr)
        return;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<void (*)()>(&TessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void (*)()>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<void (*)()>(&TessEnd));
    // An edge-flag callback makes GLU emit separate triangles only.
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void (*)()>(&TessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void (*)()>(&TessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<void (*)()>(&TessError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    // The points all lie in the z = 0 plane, so the normal is known and GLU need not work one out
    // from them.
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &t);
    for (const std::vector<Vector2f>& path : paths)
    {
        if (path.size() < 3)
            continue;
        gluTessBeginContour(tess);
        for (const Vector2f& p : path)
        {
            t.vertices.push_back(p);
            t.coordinates.push_back({p.x, p.y, 0});
            gluTessVertex(tess, t.coordinates.back().data(), (void*)(intptr_t)(t.vertices.size() - 1));
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    std::vector<Piece> polys;
    for (size_t i = 0; i + 2 < t.triangles.size(); i += 3)
    {
        Piece tri{t.triangles[i], t.triangles[i + 1], t.triangles[i + 2]};
        const Vector2f a = t.vertices[(size_t)tri[0]];
        const Vector2f b = t.vertices[(size_t)tri[1]];
        const Vector2f c = t.vertices[(size_t)tri[2]];
        // Twice the signed area. Swapping two corners makes a clockwise triangle
        // counter-clockwise, which the reversed-edge lookup and IsConvexCCW rely on: (0, 0), (0,
        // 1), (1, 0) gives -1 and is swapped.
        const float area = Cross(b - a, c - a);
        if (area == 0)
            continue;
        if (area < 0)
            std::swap(tri[1], tri[2]);
        polys.push_back(tri);
    }
    // Greedy merging of neighbours while the result stays convex and small.
    bool merged = true;
    // Each pass lets a piece merge at most once, then starts over with a new edge map, as the
    // merged pieces have new edges and positions. Each merge leaves one piece fewer, so the loop
    // ends.
    while (merged)
    {
        merged = false;
        std::map<std::pair<int, int>, size_t> edgeOwner;
        for (size_t p = 0; p < polys.size(); p++)
            for (size_t i = 0; i < polys[p].size(); i++)
                edgeOwner[{polys[p][i], polys[p][(i + 1) % polys[p].size()]}] = p;
        std::vector<bool> gone(polys.size(), false);
        std::vector<Piece> next;
        for (size_t p = 0; p < polys.size(); p++)
        {
            if (gone[p])
                continue;
            Piece current = polys[p];
            gone[p] = true;
            for (size_t i = 0; i < current.size(); i++)
            {
                // A neighbour runs the same edge the other way, hence the reversed pair. Entries
                // in edgeOwner are positions in polys, which stays unchanged until the swap; gone
                // marks those already used in this pass.
                auto found = edgeOwner.find({current[(i + 1) % current.size()], current[i]});
                if (found == edgeOwner.end() || gone[found->second])
                    continue;
                Piece result;
                if (TryMerge(current, polys[found->second], t.vertices, result))
                {
                    gone[found->second] = true;
                    current = result;
                    merged = true;
                    break;
                }
            }
            next.push_back(current);
        }
        polys.swap(next);
    }
    // Indices become coordinates only here, because the vertices they refer to go away with t.
    for (const Piece& piece : polys)
    {
        std::vector<Vector2f> pts;
        for (int index : piece)
            pts.push_back(t.vertices[(size_t)index]);
        pieces.push_back(pts);
    }
}
