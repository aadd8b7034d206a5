/*
 * Keeps a polygon mesh on a snapped vertex grid, cuts convex hulls out of it and links the
 * polygons that remain. Vertices are hashed by grid position through m_Heads and m_Next, so equal
 * positions can share an index; m_Polys and m_PolyData run in parallel and must change together.
 * CarveHulls takes each polygon through ClipPolygon for the part inside the hull, Triangulate for
 * the rest, DynTryMerge to join triangles, and AddPolygonFromPoints to store the pieces. Finalize
 * belongs after the last carve, because carving moves polygon indices and leaves neighbour links
 * and unused vertices untouched.
 */
#include "Runtime/Navigation/DynamicMesh.h"

#include <array>
#include <cmath>
#include <cstring>

namespace nav
{
namespace
{
// Must stay a power of two: Bucket masks with kDynBuckets - 1.
constexpr int kDynBuckets = 4096;
// Point labels below this value are edge numbers of the source polygon; from here up they mean
// hull plane (label - kDynPlaneLabel).
constexpr int kDynPlaneLabel = 0x80;

using DynPoint = std::array<float, 3>;
using DynPolygon = std::vector<DynPoint>;

// Turn at cur in the xz plane, height ignored: positive for a convex corner in the winding used
// here, zero for a straight one. With (x, z) corners (0,0), (0,1), (1,1) it gives 1*1 - 0*1 = 1.
float DynCross(const DynPoint& prev, const DynPoint& cur, const DynPoint& next)
{
    return (cur[2] - prev[2]) * (next[0] - prev[0]) - (cur[0] - prev[0]) * (next[2] - prev[2]);
}

// Exact comparison is enough because the points compared are copied mesh vertices or were snapped
// in Triangulate.
bool DynSame(const DynPoint& a, const DynPoint& b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// False for a triangle without area, such as one with repeated or collinear corners. The test is
// exact, so very thin triangles still pass.
bool DynNormalNonZero(const float* a, const float* b, const float* c)
{
    const float e0[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float e1[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2],
                        e0[0] * e1[1] - e0[1] * e1[0]};
    return n[0] != 0 || n[1] != 0 || n[2] != 0;
}

// Merges b into a when they share an edge in opposite directions, the
// corners at its ends stay strictly convex and the union is convex.
bool DynTryMerge(DynPolygon& a, const DynPolygon& b)
{
    const int na = int(a.size()), nb = int(b.size());
    // The union has na + nb - 2 corners, so this caps it at six, the same limit AddPolygon
    // applies: 5 + 3 passes and gives 6.
    if (na < 3 || nb < 3 || na + nb > 8)
        return false;
    for (int i = 0; i < na; ++i)
    {
        const DynPoint& ai = a[size_t(i)];
        const DynPoint& ai1 = a[size_t((i + 1) % na)];
        for (int j = 0; j < nb; ++j)
        {
            // Neighbours with the same winding walk their common edge in opposite directions, so
            // a's edge start must equal b's edge end and the reverse.
            if (!DynSame(ai, b[size_t((j + 1) % nb)]) || !DynSame(ai1, b[size_t(j)]))
                continue;
            const DynPoint& aPrev = a[size_t((i + na - 1) % na)];
            const DynPoint& aNext2 = a[size_t((i + 2) % na)];
            const DynPoint& bNext2 = b[size_t((j + 2) % nb)];
            const DynPoint& bPrev = b[size_t((j + nb - 1) % nb)];
            // The two joints are the corners whose angle changes. The first shared edge found
            // decides the outcome; no other edge is tried after a failure here.
            if (!(DynCross(aPrev, ai, bNext2) > 0) || !(DynCross(bPrev, ai1, aNext2) > 0))
                return false;
            DynPolygon merged;
            merged.reserve(size_t(na + nb - 2));
            // Starts at a[i + 1] and stops before a[i]; the second loop starts at b[j + 1], which
            // is that same point, and stops before b[j]. Each shared corner therefore enters once.
            for (int k = 1; k < na; ++k)
                merged.push_back(a[size_t((i + k) % na)]);
            for (int k = 1; k < nb; ++k)
                merged.push_back(b[size_t((j + k) % nb)]);
            const int nm = int(merged.size());
            // Stricter than the joint test: the turn must exceed 0.01 at each corner, so nearly
            // straight corners also refuse the merge. a is still unchanged at this point.
            for (int k = 0; k < nm; ++k)
                if (!(DynCross(merged[size_t((k + nm - 1) % nm)], merged[size_t(k)],
                               merged[size_t((k + 1) % nm)]) > 0.01f))
                    return false;
            a = std::move(merged);
            return true;
        }
    }
    return false;
}
} // namespace

DynamicMesh::DynamicMesh(float requestedCell)
{
    // Makes a whole number of cells fit in one unit: a request of 0.3 gives floor(3.33) = 3 and a
    // cell of 1/3. Requests above 1, zero or negative ones fall back to a cell of 1.
    const float inverse = std::floor(1.0f / requestedCell);
    m_Cell = inverse > 0 && std::isfinite(inverse) ? 1.0f / inverse : 1.0f;
    m_Heads.assign(kDynBuckets, -1);
}

void DynamicMesh::Reserve(int vertices, int polygons)
{
    m_Verts.reserve(size_t(vertices) * 3);
    m_Next.reserve(size_t(vertices));
    m_Polys.reserve(size_t(polygons));
    m_PolyData.reserve(size_t(polygons));
}

// Rounds each coordinate to the nearest multiple of the cell, halves upward: with a cell of 0.25,
// 0.3 becomes floor(1.2 + 0.5) * 0.25 = 0.25.
void DynamicMesh::Snap(const float* in, float* out) const
{
    for (int k = 0; k < 3; ++k)
        out[k] = m_Cell * std::floor(in[k] / m_Cell + 0.5f);
}

namespace
{
// Grid coordinates far past any tile fold into range instead of
// overflowing; they only pick a bucket.
int64_t DynGridCoordinate(float v, float cell)
{
    const double g = std::floor(double(v) / double(cell) + 0.5);
    return std::fabs(g) < 4.0e18 ? int64_t(g) : 0;
}
} // namespace

int DynamicMesh::Bucket(const float* snapped) const
{
    const int64_t ix = DynGridCoordinate(snapped[0], m_Cell);
    const int64_t iy = DynGridCoordinate(snapped[1], m_Cell);
    const int64_t iz = DynGridCoordinate(snapped[2], m_Cell);
    // Unsigned arithmetic lets negative coordinates wrap in a defined way, and the mask then keeps
    // the low bits. Different positions may share a bucket, so lookups still compare coordinates.
    const uint64_t h = uint64_t(ix) * 835u + uint64_t(iz) * 799u - uint64_t(iy) * 1983u;
    return int(h & (kDynBuckets - 1));
}

// Expects a position that is already snapped and does not look for duplicates. When the mesh is
// full it counts the refusal in m_Overflow and returns -1, leaving the mesh unchanged.
int DynamicMesh::Append(const float* snapped)
{
    const int index = GetVertexCount();
    if (index >= kMaxVertices)
    {
        ++m_Overflow;
        return -1;
    }
    m_Verts.insert(m_Verts.end(), snapped, snapped + 3);
    const int bucket = Bucket(snapped);
    // The new vertex becomes the head of its bucket's chain, so m_Next must grow in step with
    // m_Verts.
    m_Next.push_back(m_Heads[size_t(bucket)]);
    m_Heads[size_t(bucket)] = index;
    return index;
}

// Gives a new index even if the position is already present, unlike FindOrAddVertex.
int DynamicMesh::AddVertex(const float* position)
{
    float s[3];
    Snap(position, s);
    return Append(s);
}

int DynamicMesh::FindOrAddVertex(const float* position)
{
    float s[3];
    Snap(position, s);
    // Both sides were snapped with the same cell, so equal positions compare exactly. Chains run
    // newest first: among duplicates made by AddVertex the latest is returned.
    for (int i = m_Heads[size_t(Bucket(s))]; i != -1; i = m_Next[size_t(i)])
    {
        const float* v = GetVertex(i);
        if (v[0] == s[0] && v[1] == s[1] && v[2] == s[2])
            return i;
    }
    return Append(s);
}

// Stores the indices as given, without checking them against the vertex count, and keeps at most
// six corners. Origin 0 marks polygons added here; pieces made by carving get 1.
void DynamicMesh::AddPolygon(const uint16_t* vertices, int count, int source)
{
    DynamicPoly p{};
    p.vertCount = uint8_t(count < 6 ? count : 6);
    for (int k = 0; k < p.vertCount; ++k)
        p.verts[k] = vertices[k];
    p.origin = 0;
    m_Polys.push_back(p);
    m_PolyData.push_back(source);
}

// Cuts poly down to the part on the non-positive side of each plane in turn. False means nothing
// is left. A polygon that merely touches the hull can leave one or two points and still returns
// true, so Triangulate has to cope with such remains.
bool DynamicMesh::ClipPolygon(const std::vector<Point>& poly, const Hull& hull,
                              std::vector<Point>& inside) const
{
    inside = poly;
    std::vector<Point> out;
    std::vector<float> dist;
    for (size_t pi = 0; pi < hull.size(); ++pi)
    {
        const HullPlane& plane = hull[pi];
        const size_t n = inside.size();
        if (n == 0)
            return false;
        dist.resize(n);
        bool allPositive = true, allNegative = true;
        for (size_t i = 0; i < n; ++i)
        {
            const float* p = inside[i].p;
            float d = plane.n[0] * p[0] + plane.n[1] * p[1] + plane.n[2] * p[2] + plane.d;
            // Points within a cell of the plane count as lying on it, which avoids slivers thinner
            // than the grid. The tolerance is a true distance when plane.n has unit length.
            if (std::fabs(d) < m_Cell)
                d = 0;
            dist[i] = d;
            allPositive &= d > 0;
            allNegative &= d < 0;
        }
        if (allPositive)
            return false;
        // The plane does not cut this outline, so points and labels carry over unchanged.
        if (allNegative)
            continue;
        out.clear();
        const int planeLabel = kDynPlaneLabel + int(pi);
        for (size_t i = 0; i < n; ++i)
        {
            const size_t prev = (i + n - 1) % n;
            const float dp = dist[prev], dc = dist[i];
            // Needs strictly opposite signs: a point lying on the plane is kept below and must not
            // also produce a crossing. The crossing goes out before the current point to preserve
            // outline order.
            if ((dp > 0 && dc < 0) || (dp < 0 && dc > 0))
            {
                Point x;
                // Fraction of the way from prev to i where the distance reaches zero: dp = 1 and
                // dc = -3 give 1/4.
                const float t = dp / (dp - dc);
                for (int k = 0; k < 3; ++k)
                    x.p[k] = inside[prev].p[k] + (inside[i].p[k] - inside[prev].p[k]) * t;
                // Entering, the clipped outline arrives along the plane;
                // leaving, along the original edge.
                x.label = dp > 0 ? planeLabel : inside[i].label;
                out.push_back(x);
            }
            if (dc <= 0)
            {
                Point keep = inside[i];
                // Reached from outside, this point now ends an edge that runs along the plane, so
                // its old edge label no longer holds.
                if (dc == 0 && dp > 0)
                    keep.label = planeLabel;
                out.push_back(keep);
            }
        }
        inside.swap(out);
    }
    return !inside.empty();
}

// Fills the area of poly outside the inside part with triangles, nine floats each. First each
// inside edge lying on a hull plane gets a triangle to a corner of poly, then the gaps between
// those triangles are fanned.
void DynamicMesh::Triangulate(const std::vector<Point>& poly, const std::vector<Point>& inside,
                              const Hull& hull, std::vector<float>& triangles) const
{
    const int n = int(poly.size()), m = int(inside.size());
    // marked[e] covers the edge of poly from corner e to e + 1. It is set when the inside part
    // runs along that edge, and later when a fan triangle has used it, so no edge is filled twice.
    std::vector<uint8_t> marked(size_t(n), 0);
    for (const Point& q : inside)
        if (q.label < kDynPlaneLabel && q.label >= 0 && q.label < n)
            marked[size_t(q.label)] = 1;

    auto emit = [&](const float* a, const float* b, const float* c, bool aFromQ, bool bFromQ, bool cFromQ)
    {
        if (!DynNormalNonZero(a, b, c))
            return;
        float s[3][3];
        const float* in[3] = {a, b, c};
        const bool fromQ[3] = {aFromQ, bFromQ, cFromQ};
        for (int k = 0; k < 3; ++k)
        {
            // Points of the inside part are snapped here so that DynTryMerge can match them
            // exactly; corners of poly come from the mesh and are copied as they are.
            if (fromQ[k])
                Snap(in[k], s[k]);
            else
                std::memcpy(s[k], in[k], sizeof s[k]);
        }
        // Snapping can collapse a thin triangle, hence the second test.
        if (!DynNormalNonZero(s[0], s[1], s[2]))
            return;
        for (int k = 0; k < 3; ++k)
            triangles.insert(triangles.end(), s[k], s[k] + 3);
    };

    // A single remaining point has no edges to build on, so it is joined to each unmarked edge of
    // poly; edges running through the point give no area and emit drops them.
    if (m == 1)
    {
        for (int j = 0; j < n; ++j)
            if (!marked[size_t(j)])
                emit(inside[0].p, poly[size_t(j)].p, poly[size_t((j + 1) % n)].p, true, false, false);
        return;
    }
    // For inside point i, arriving holds the corner of poly used by the triangle on the edge
    // ending at i, leaving the one on the edge starting there; -1 means that edge got no triangle.
    std::vector<int> arriving(size_t(m), -1), leaving(size_t(m), -1);
    for (int i = 0; i < m; ++i)
    {
        const int g = (i + m - 1) % m;
        const int label = inside[size_t(i)].label;
        // An edge along poly's own outline has nothing outside it to fill.
        if (label < kDynPlaneLabel || label - kDynPlaneLabel >= int(hull.size()))
            continue;
        const HullPlane& plane = hull[size_t(label - kDynPlaneLabel)];
        int best = -1;
        float bestDist = 0;
        for (int l = 0; l < n; ++l)
        {
            const float* p = poly[size_t(l)].p;
            const float d = plane.n[0] * p[0] + plane.n[1] * p[1] + plane.n[2] * p[2] + plane.d;
            // Picks the corner farthest beyond the plane; on a tie the first one stays.
            if (d > 0 && d > bestDist)
            {
                best = l;
                bestDist = d;
            }
        }
        if (best < 0)
            continue;
        // The edge is passed as i, g, against its direction in the inside part, because the
        // triangle lies on its other side and must keep the same winding.
        emit(inside[size_t(i)].p, inside[size_t(g)].p, poly[size_t(best)].p, true, true, false);
        arriving[size_t(i)] = best;
        leaving[size_t(g)] = best;
    }
    // Around each point of the inside part, fill the wedge between the
    // triangles of its two edges with a fan over the outline of P: forward
    // from the arriving apex, backward from the leaving one. A walk ends at
    // the other apex or at an edge of P that the inside part touches, so a
    // point whose other edge runs along P's outline is filled from one side.
    for (int j = 0; j < m; ++j)
    {
        const int arrive = arriving[size_t(j)], leave = leaving[size_t(j)];
        // Either both triangles meet at one corner, leaving no gap, or neither edge has a
        // triangle.
        if (arrive == leave)
            continue;
        const float* q = inside[size_t(j)].p;
        if (arrive >= 0)
        {
            int k = arrive;
            // With arrive = 1 and leave = 2 this emits (q, corner 1, corner 2), marks edge 1 and
            // stops; the backward walk then finds edge 1 marked and adds nothing.
            for (int steps = 0; steps < n && k != leave && !marked[size_t(k)]; ++steps)
            {
                emit(q, poly[size_t(k)].p, poly[size_t((k + 1) % n)].p, true, false, false);
                marked[size_t(k)] = 1;
                k = (k + 1) % n;
            }
        }
        if (leave >= 0)
        {
            int k = leave;
            for (int steps = 0; steps < n && k != arrive; ++steps)
            {
                const int before = (k + n - 1) % n;
                if (marked[size_t(before)])
                    break;
                emit(q, poly[size_t(before)].p, poly[size_t(k)].p, true, false, false);
                marked[size_t(before)] = 1;
                k = before;
            }
        }
    }
}

// Welds the points into the mesh and stores them as one polygon. False means a vertex was refused
// because the mesh is full; a piece that collapses below three corners is dropped and still
// returns true.
bool DynamicMesh::AddPolygonFromPoints(const float* points, int count, int source)
{
    DynamicPoly p{};
    int nv = 0;
    for (int k = 0; k < count; ++k)
    {
        const int v = FindOrAddVertex(points + k * 3);
        if (v < 0)
            return false;
        // Points that welded into the vertex before them add nothing.
        if (nv > 0 && p.verts[nv - 1] == uint16_t(v))
            continue;
        p.verts[nv++] = uint16_t(v);
    }
    // The outline is closed implicitly, so a last corner equal to the first goes too: indices 7,
    // 7, 9, 12, 7 end as 7, 9, 12.
    if (nv > 1 && p.verts[nv - 1] == p.verts[0])
        --nv;
    if (nv < 3)
        return true;
    p.vertCount = uint8_t(nv);
    p.origin = 1;
    m_Polys.push_back(p);
    m_PolyData.push_back(source);
    return true;
}

// Applies the hulls one after another and returns whether any polygon was cut. Pieces inherit the
// source value of the polygon they replace.
bool DynamicMesh::CarveHulls(const std::vector<Hull>& hulls)
{
    bool cut = false;
    std::vector<Point> poly, inside;
    std::vector<float> triangles;
    std::vector<DynPolygon> pieces;
    std::vector<uint8_t> replaced;
    for (const Hull& hull : hulls)
    {
        if (hull.empty())
            continue;
        // Pieces are appended behind this count, so they are not tested against the hull that made
        // them, but later hulls do see them.
        const size_t present = m_Polys.size();
        replaced.assign(present, 0);
        for (size_t pi = 0; pi < present; ++pi)
        {
            const DynamicPoly src = m_Polys[pi];
            const int n = src.vertCount;
            poly.resize(size_t(n));
            for (int k = 0; k < n; ++k)
            {
                std::memcpy(poly[size_t(k)].p, GetVertex(src.verts[k]), sizeof(float) * 3);
                poly[size_t(k)].label = (k + n - 1) % n; // the edge that ends at the vertex
            }
            if (!ClipPolygon(poly, hull, inside))
                continue;
            replaced[pi] = 1;
            cut = true;
            triangles.clear();
            Triangulate(poly, inside, hull, triangles);
            pieces.clear();
            for (size_t t = 0; t + 9 <= triangles.size(); t += 9)
                pieces.push_back({DynPoint{triangles[t], triangles[t + 1], triangles[t + 2]},
                                  DynPoint{triangles[t + 3], triangles[t + 4], triangles[t + 5]},
                                  DynPoint{triangles[t + 6], triangles[t + 7], triangles[t + 8]}});
            // Each piece absorbs the later ones, tried from the last.
            for (size_t a = 0; a < pieces.size(); ++a)
                for (size_t b = pieces.size(); b-- > a + 1;)
                    if (DynTryMerge(pieces[a], pieces[b]))
                        pieces.erase(pieces.begin() + long(b));
            const int source = m_PolyData[pi];
            for (const DynPolygon& piece : pieces)
                if (!AddPolygonFromPoints(piece[0].data(), int(piece.size()), source))
                    return cut;
        }
        // Closes the gaps left by replaced polygons, keeping the order of the rest and moving both
        // arrays alike. Vertices that lost their last user stay until Finalize.
        size_t w = 0;
        for (size_t i = 0; i < m_Polys.size(); ++i)
        {
            if (i < present && replaced[i])
                continue;
            m_Polys[w] = m_Polys[i];
            m_PolyData[w] = m_PolyData[i];
            ++w;
        }
        m_Polys.resize(w);
        m_PolyData.resize(w);
    }
    return cut;
}

void DynamicMesh::Finalize()
{
    // Vertices renumbered in the order the polygons first use them.
    const int nv = GetVertexCount();
    // -1 marks a vertex not met yet. Those never met are not copied, which drops the leftovers of
    // carving: a first polygon using 5, 2, 9 becomes 0, 1, 2.
    std::vector<int32_t> remap(size_t(nv), -1);
    std::vector<float> verts;
    verts.reserve(m_Verts.size());
    int next = 0;
    for (DynamicPoly& p : m_Polys)
        for (int k = 0; k < p.vertCount; ++k)
        {
            int32_t& r = remap[p.verts[k]];
            if (r < 0)
            {
                r = next++;
                verts.insert(verts.end(), &m_Verts[size_t(p.verts[k]) * 3],
                             &m_Verts[size_t(p.verts[k]) * 3 + 3]);
            }
            p.verts[k] = uint16_t(r);
        }
    m_Verts.swap(verts);
    // The chains hold old indices, so the hash is rebuilt from the swapped-in vertices; otherwise
    // FindOrAddVertex would return wrong ones.
    std::fill(m_Heads.begin(), m_Heads.end(), -1);
    m_Next.assign(size_t(next), -1);
    for (int i = 0; i < next; ++i)
    {
        const int bucket = Bucket(GetVertex(i));
        m_Next[size_t(i)] = m_Heads[size_t(bucket)];
        m_Heads[size_t(bucket)] = i;
    }

    // Neighbour links: edges (a, b) with a < b chained under a, matched by
    // the edges (b, a) of the polygon on the other side.
    struct EdgeRecord
    {
        int b, poly0, edge0, poly1, edge1, next;
    };
    std::vector<EdgeRecord> edges;
    std::vector<int32_t> first(size_t(next), -1);
    for (size_t pi = 0; pi < m_Polys.size(); ++pi)
    {
        DynamicPoly& p = m_Polys[pi];
        for (int k = 0; k < p.vertCount; ++k)
        {
            // 0 means no neighbour; otherwise the entry is the neighbour's polygon index plus one.
            p.neis[k] = 0;
            const int a = p.verts[k], b = p.verts[(k + 1) % p.vertCount];
            if (a < b)
            {
                edges.push_back({b, int(pi), k, -1, -1, first[size_t(a)]});
                first[size_t(a)] = int(edges.size() - 1);
            }
        }
    }
    // A separate pass, since the matching edge may belong to a polygon with a higher index and
    // must already be recorded.
    for (size_t pi = 0; pi < m_Polys.size(); ++pi)
    {
        const DynamicPoly& p = m_Polys[pi];
        for (int k = 0; k < p.vertCount; ++k)
        {
            const int a = p.verts[k], b = p.verts[(k + 1) % p.vertCount];
            if (a <= b)
                continue;
            for (int e = first[size_t(b)]; e != -1; e = edges[size_t(e)].next)
                if (edges[size_t(e)].b == a && edges[size_t(e)].poly1 < 0)
                {
                    edges[size_t(e)].poly1 = int(pi);
                    edges[size_t(e)].edge1 = k;
                    break;
                }
        }
    }
    for (const EdgeRecord& e : edges)
        if (e.poly1 >= 0)
        {
            // If polygon 0 is 0, 1, 2, 3 and polygon 1 is 2, 1, 4, they share edge 1-2: neis[1] of
            // polygon 0 becomes 2 and neis[0] of polygon 1 becomes 1.
            m_Polys[size_t(e.poly0)].neis[e.edge0] = uint16_t(e.poly1 + 1);
            m_Polys[size_t(e.poly1)].neis[e.edge1] = uint16_t(e.poly0 + 1);
        }
}
} // namespace nav
