/*
 * Traces the opaque pixels of a sprite's rectangle into outlines and, when asked, a triangle mesh.
 * GenerateSpriteOutlineMeshFromPixels copies the rectangle out of the texture, BuildOutlineGrid
 * grows the opaque shape and marks pixel corners, and SpriteOutlineTracer takes closed paths off
 * that grid one at a time. The paths are then simplified, snapped to whole pixels and cleaned
 * before GLU triangulates them. Solid paths wind with positive area and holes with negative area,
 * and the triangulation depends on that. Work is done in pixels relative to the copied region;
 * outlines and vertices are converted to local units at the end.
 */
#include "Runtime/Meshes/SpriteMesh.h"

#include "Runtime/Core/Logging.h"

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/SpriteOutline.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

// Rounds outwards so that partly covered pixels count: x = 10.5 with width 4 gives x0 = 10 and x1
// = 15. x0 and y0 can come back negative; the caller has to cut them.
SpritePixelBounds GetSpritePixelBounds(int textureWidth, int textureHeight, const Rectf& rect)
{
    SpritePixelBounds b;
    b.x0 = int(std::floor(rect.x));
    b.y0 = int(std::floor(rect.y));
    b.x1 = int(std::ceil(rect.x + rect.width));
    b.y1 = int(std::ceil(rect.y + rect.height));
    // Must come before the clamping below, which would hide the overshoot. One pixel past the
    // upper edges is tolerated: with a width of 64, x1 = 65 is not outside but 66 is.
    b.outside = b.x0 < 0 || b.y0 < 0 || b.x1 > textureWidth + 1 || b.y1 > textureHeight + 1;
    b.x1 = std::min(b.x1, textureWidth);
    b.y1 = std::min(b.y1, textureHeight);
    return b;
}

namespace
{
// City-block distance of every pixel to the nearest set one, in two sweeps.
std::vector<int> ComputeCityBlockDistances(const BitGrid& grid)
{
    int w = grid.GetWidth(), h = grid.GetHeight();
    std::vector<int> d(size_t(w) * size_t(h));
    auto at = [&](int x, int y) -> int& { return d[size_t(y) * size_t(w) + size_t(x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // w + h is larger than the longest possible distance, w + h - 2, so a real one
            // replaces it.
            int v = grid.Get(x, y) ? 0 : w + h;
            if (y > 0)
                v = std::min(v, at(x, y - 1) + 1);
            if (x > 0)
                v = std::min(v, at(x - 1, y) + 1);
            at(x, y) = v;
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
        {
            int v = at(x, y);
            if (y + 1 < h)
                v = std::min(v, at(x, y + 1) + 1);
            if (x + 1 < w)
                v = std::min(v, at(x + 1, y) + 1);
            at(x, y) = v;
        }
    return d;
}

// Alpha has to be strictly above the tolerance, and a negative extrude counts as 32. Growth stops
// at the region's border.
BitGrid BuildOutlineGrid(const std::vector<uint8_t>& region, int w, int h, uint8_t tolerance, int extrude)
{
    BitGrid alpha(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (region[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] > tolerance)
                alpha.Set(x, y);

    // Always at least one pixel of dilation, at most 32.
    int used = extrude == 0 ? 1 : (extrude > 32 || extrude < 0 ? 32 : extrude);
    std::vector<int> distance = ComputeCityBlockDistances(alpha);
    BitGrid dilated(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (distance[size_t(y) * size_t(w) + size_t(x)] <= used)
                dilated.Set(x, y);

    // Paths run along pixel corners, so the grid is one larger each way. A run of 4 pixels marks
    // corners 0 to 4 and keeps its true width of 4.
    BitGrid corners(w + 1, h + 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (dilated.Get(x, y))
            {
                corners.Set(x, y);
                corners.Set(x + 1, y);
                corners.Set(x, y + 1);
                corners.Set(x + 1, y + 1);
            }
    return corners;
}

struct GridPoint
{
    int x, y;
    bool operator==(const GridPoint&) const = default;
};

struct TracedPath
{
    std::vector<GridPoint> points;
    char sign;
    float area;
};

// Neighbours in rotational order; StepToNextPoint depends on it to follow an edge.
const int kDirections[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

class SpriteOutlineTracer
{
public:
    SpriteOutlineTracer(const BitGrid& grid) : m_Reference(grid), m_Working(grid) {}

    void Trace(int w, int h, uint32_t holeFlags, bool automaticDetail, float& totalSignedArea);
    std::vector<OutlinePath> paths;

private:
    bool FindNextPath(TracedPath& path);
    bool StepToNextPoint(const GridPoint& previous, const GridPoint& current, GridPoint& next) const;
    void RemovePathRegion(const std::vector<GridPoint>& path);

    // Stays as built while m_Working is changed path by path; the difference tells solids from
    // holes.
    const BitGrid m_Reference;
    BitGrid m_Working;
};

// Starts from the direction back to previous and turns through the neighbours, so the walk keeps
// to the outer edge. The eighth try is previous itself, which lets it turn round at the tip of a
// thin line. Candidates can lie one step outside the grid, so Get has to accept them.
bool SpriteOutlineTracer::StepToNextPoint(const GridPoint& previous, const GridPoint& current,
                                          GridPoint& next) const
{
    if (previous == current)
        return false;
    int dx = (previous.x > current.x) - (previous.x < current.x);
    int dy = (previous.y > current.y) - (previous.y < current.y);
    int d = 0;
    for (int k = 0; k < 8; ++k)
        if (kDirections[k][0] == dx && kDirections[k][1] == dy)
            d = k;
    for (int k = 1; k <= 8; ++k)
    {
        int dir = (d + k) % 8;
        GridPoint candidate{current.x + kDirections[dir][0], current.y + kDirections[dir][1]};
        if (m_Working.Get(candidate.x, candidate.y))
        {
            next = candidate;
            return true;
        }
    }
    return false;
}

// Inverts the inside of the path in m_Working by toggling, at each row change, the points between
// the path and column s. With s = 3, a row crossed at x = 7 and x = 1 toggles 3 to 6 and 1 to 2,
// so 1 to 6 are each inverted once. Solid points vanish and enclosed gaps become set, ready to be
// found as holes.
void SpriteOutlineTracer::RemovePathRegion(const std::vector<GridPoint>& path)
{
    size_t n = path.size();
    if (n == 0)
        return;
    int s = path[0].x;
    int c = path[n - 1].y;
    size_t i = 0;
    while (i < n)
    {
        int row = path[i].y;
        int a = path[i].x;
        size_t j = i + 1;
        // Within a run on one row the crossing counts at its far end: the largest x when coming
        // from a smaller y, the smallest when coming from a larger one.
        for (; j < n && path[j].y == row; ++j)
            if ((path[j].x > a && c < row) || (path[j].x < a && c > row))
                a = path[j].x;
        int lo = std::min(a, s), hi = std::max(a, s);
        for (int x = lo; x < hi; ++x)
            m_Working.Toggle(x, row);
        // A run that only touched this row between two stretches on row c
        // crosses nothing: undo its toggle.
        if (j < n && c != row && lo < hi && path[j].y == c)
            for (int x = lo; x < hi; ++x)
                m_Working.Toggle(x, row);
        c = row;
        i = j;
    }
    // The toggled ranges leave out their upper end, so path points can survive. Clearing them also
    // makes sure this start point is gone.
    for (const GridPoint& p : path)
        m_Working.Clear(p.x, p.y);
}

bool SpriteOutlineTracer::FindNextPath(TracedPath& path)
{
    for (;;)
    {
        int64_t first = m_Working.FindFirstSet();
        if (first < 0)
            return false;
        GridPoint start{int(first % m_Working.GetWidth()), int(first / m_Working.GetWidth())};
        path.points.clear();
        // A start that is clear in the reference grid was set by an inversion, so it belongs to a
        // hole.
        path.sign = m_Reference.Get(start.x, start.y) ? '+' : '-';
        float area = 0.0f;
        GridPoint previous{start.x - 1, start.y};
        GridPoint current = start;
        for (;;)
        {
            path.points.push_back(current);
            GridPoint next;
            if (!StepToNextPoint(previous, current, next))
                break;
            // Shoelace sum, taken before the closing test so that the last edge counts. A 4 x 4
            // square adds up to 16, signed by direction.
            area += float(current.x * next.y - current.y * next.x) / 2.0f;
            if (next == start)
                break;
            previous = current;
            current = next;
        }
        // Has to come before the size test: a dropped path left in the grid would be found again
        // without end.
        RemovePathRegion(path.points);
        if (std::fabs(area) < 4.0f)
            continue; // its region is already gone
        // Gives solids positive and holes negative winding, so that they cancel in Triangulate.
        if ((path.sign == '+' && area < 0.0f) || (path.sign == '-' && area > 0.0f))
            std::reverse(path.points.begin(), path.points.end());
        path.area = std::fabs(area);
        return true;
    }
}

void SpriteOutlineTracer::Trace(int w, int h, uint32_t holeFlags, bool automaticDetail,
                                float& totalSignedArea)
{
    TracedPath traced;
    while (FindNextPath(traced))
    {
        bool hole = traced.sign == '-';
        // FindNextPath has already inverted the hole's region, so solid islands inside it are
        // still traced.
        if (hole && (holeFlags & 1u) == 0)
            continue;
        if (hole && automaticDetail && traced.area < float(w * h) / 4.0f)
            continue;
        OutlinePath path;
        for (const GridPoint& p : traced.points)
        {
            OutlinePoint op;
            op.x = float(p.x);
            op.y = float(p.y);
            path.points.push_back(op);
        }
        path.width = w;
        path.height = h;
        path.sign = traced.sign;
        path.area = traced.area;
        path.Straighten(1.0f);
        path.UpdateBounds();
        // Taken after Straighten and before Simplify runs, so the copy holds the full straightened
        // outline.
        path.savedPoints = path.points;
        paths.push_back(std::move(path));
        totalSignedArea += hole ? -traced.area : traced.area;
    }
}

// The more area each estimated triangle covers, the lower the factor. A solid of n points counts
// as n - 2 triangles, a hole as 2. One outline of 4 points and area 4096 gives 1 - 1.667 / 2,
// about 0.167. Without paths the result has no meaning, but nothing uses it then.
float ComputeAutoDetailFactor(const std::vector<OutlinePath>& paths, float totalSignedArea)
{
    float s = 0.0f;
    for (const OutlinePath& p : paths)
        s += p.sign == '-' ? 2.0f : float(p.points.size()) - 2.0f;
    return std::clamp(1.0f - 4.0690103e-4f * totalSignedArea / s, 0.0f, 1.0f);
}

// Clamping t measures to the segment, not the endless line, so a spike survives: (6, 0) is 2 away
// from the segment (0, 0) to (4, 0).
bool NearSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey) <= 1e-4f;
}

std::vector<Vector2f> RemoveCollinearPoints(const std::vector<OutlinePoint>& points)
{
    std::vector<Vector2f> r;
    for (const OutlinePoint& p : points)
        r.emplace_back(p.x, p.y);
    for (size_t i = 1; i + 1 < r.size();)
    {
        if (NearSegment(r[i], r[i - 1], r[i + 1]))
        {
            // The point before may have become collinear with the new neighbour.
            r.erase(r.begin() + long(i));
            i = i > 1 ? i - 1 : 1;
        }
        else
            ++i;
    }
    // The path is closed, so its first and last points are tested too, with neighbours from across
    // the seam.
    while (r.size() >= 3 && NearSegment(r.front(), r.back(), r[1]))
        r.erase(r.begin());
    while (r.size() >= 3 && NearSegment(r.back(), r[r.size() - 2], r.front()))
        r.pop_back();
    return r;
}

struct Tessellation
{
    // GLU keeps raw pointers to these coordinates until the polygon ends. A deque does not move
    // its elements when it grows at the end, as a vector would.
    std::deque<std::array<double, 3>> storage;
    std::vector<Vector2f> corners;
};

void GLAPIENTRY OnVertex(void* vertex, void* data)
{
    const double* v = static_cast<const double*>(vertex);
    static_cast<Tessellation*>(data)->corners.emplace_back(float(v[0]), float(v[1]));
}

// Called where edges cross or points coincide. The new point needs storage that lasts until the
// polygon ends; the weights are ignored because a vertex carries only its position.
void GLAPIENTRY OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data)
{
    Tessellation* t = static_cast<Tessellation*>(data);
    t->storage.push_back({coords[0], coords[1], coords[2]});
    *out = t->storage.back().data();
}

void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY OnBegin(GLenum, void*) {}
void GLAPIENTRY OnEnd(void*) {}

// Triangle corners of the cleaned outlines under the non-zero winding rule.
std::vector<Vector2f> Triangulate(const std::vector<std::vector<Vector2f>>& contours)
{
    Tessellation t;
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return {};
    // A hole's negative winding cancels the solid around it to 0 and stays open, while two
    // overlapping solids reach 2 and are still filled.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&OnBegin));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&OnEnd));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
    // An edge-flag callback makes the tessellator hand out separate triangles only.
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));
    gluTessBeginPolygon(tess, &t);
    for (const std::vector<Vector2f>& contour : contours)
    {
        if (contour.empty())
            continue;
        gluTessBeginContour(tess);
        for (const Vector2f& p : contour)
        {
            t.storage.push_back({double(p.x), double(p.y), 0.0});
            gluTessVertex(tess, t.storage.back().data(), t.storage.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    return t.corners;
}
} // namespace

// Null or empty pixels leave the outputs untouched. If no triangles result, the mesh outputs keep
// their old content while outlines is still replaced.
void GenerateSpriteOutlineMeshFromPixels(const SpriteOutlinePixels& pixels, const Rectf& rect,
                                         const Vector2f& pivotOffset, uint8_t alphaTolerance,
                                         uint32_t holeFlags, int extrude, int simplifyMode,
                                         std::vector<std::vector<Vector2f>>* outlines, float pixelsToUnits,
                                         float detail, std::vector<SpriteVertex>* meshVertices,
                                         std::vector<uint16_t>* meshIndices, Rectf* bounds,
                                         Vector4f* uvTransform)
{
    if (!pixels.rgba || pixels.width <= 0 || pixels.height <= 0)
        return;
    SpritePixelBounds pb = GetSpritePixelBounds(pixels.width, pixels.height, rect);
    // A lower-left corner left of or below the texture is cut there too: no
    // pixel outside the texture is read.
    pb.x0 = std::max(pb.x0, 0);
    pb.y0 = std::max(pb.y0, 0);
    // A rectangle wholly past the edge would give a negative size, which turns huge as a size_t; 0
    // simply leads to no paths.
    int w = std::max(pb.x1 - pb.x0, 0), h = std::max(pb.y1 - pb.y0, 0);

    std::vector<uint8_t> region(size_t(w) * size_t(h) * 4);
    for (int r = 0; r < h; ++r)
        std::copy_n(pixels.rgba + (size_t(pb.y0 + r) * size_t(pixels.width) + size_t(pb.x0)) * 4,
                    size_t(w) * 4, region.data() + size_t(r) * size_t(w) * 4);

    std::vector<OutlinePath> paths;
    float totalSignedArea = 0.0f;
    bool automaticDetail = detail < 0.0f;
    if (w > 0 && h > 0)
    {
        SpriteOutlineTracer tracer(BuildOutlineGrid(region, w, h, alphaTolerance, extrude));
        tracer.Trace(w, h, holeFlags, automaticDetail, totalSignedArea);
        paths = std::move(tracer.paths);
    }

    // detail 1 gives factor 0 and detail 0 gives factor 1; a negative detail asks for the
    // automatic value.
    float factor = automaticDetail ? ComputeAutoDetailFactor(paths, totalSignedArea)
                                   : 1.0f - std::clamp(detail, 0.0f, 1.0f);
    for (OutlinePath& path : paths)
    {
        path.Simplify(simplifyMode, factor);
        for (OutlinePoint& p : path.points)
        {
            // Snapping can put neighbours on the same spot or in line, which is why
            // RemoveCollinearPoints runs after it.
            p.x = std::floor(p.x + 0.5f);
            p.y = std::floor(p.y + 0.5f);
        }
    }

    // The pivot in region pixels. For a rectangle 64 wide at x = 64 with no pivot offset, tx is
    // 32, so the left edge lands at -0.32 with 100 pixels per unit.
    float tx = float(w) / 2.0f + pivotOffset.x - (rect.x - float(pb.x0));
    float ty = float(h) / 2.0f + pivotOffset.y - (rect.y - float(pb.y0));
    std::vector<std::vector<Vector2f>> cleaned;
    for (const OutlinePath& path : paths)
        cleaned.push_back(RemoveCollinearPoints(path.points));

    if (outlines)
    {
        outlines->assign(cleaned.size(), {});
        for (size_t i = 0; i < cleaned.size(); ++i)
            for (const Vector2f& p : cleaned[i])
                (*outlines)[i].emplace_back((p.x - tx) / pixelsToUnits, (p.y - ty) / pixelsToUnits);
    }

    if (meshVertices || meshIndices)
    {
        std::vector<Vector2f> corners = Triangulate(cleaned);
        std::vector<Vector2f> vertices;
        std::vector<int> indices;
        // Corners repeat where triangles meet: a square gives 6 corners but 4 vertices.
        for (const Vector2f& c : corners)
        {
            size_t k = 0;
            for (; k < vertices.size(); ++k)
                if (std::fabs(vertices[k].x - c.x) <= 1e-5f && std::fabs(vertices[k].y - c.y) <= 1e-5f)
                    break;
            if (k == vertices.size())
                vertices.push_back(c);
            indices.push_back(int(k));
        }
        for (Vector2f& v : vertices)
            v = Vector2f(std::floor(v.x + 0.5f), std::floor(v.y + 0.5f));
        // Indices are 16-bit: a larger mesh would wrap them into a wrong one.
        if (!indices.empty() && vertices.size() > 65536)
            ErrorString("Sprite outline mesh needs more than 65536 vertices; no mesh was made.");
        else if (!indices.empty())
        {
            // Reversing the whole list flips the winding and keeps the triples together: 0 1 2 0 2
            // 3 becomes 3 2 0 2 1 0.
            std::reverse(indices.begin(), indices.end());
            if (meshIndices)
            {
                meshIndices->clear();
                for (int i : indices)
                    meshIndices->push_back(uint16_t(i));
            }
            if (meshVertices)
            {
                meshVertices->clear();
                for (const Vector2f& v : vertices)
                    meshVertices->push_back(
                        SpriteVertex{Vector3f((v.x - tx) / pixelsToUnits, (v.y - ty) / pixelsToUnits, 0.0f),
                                     Vector2f(0.0f, 0.0f)});
            }
        }
    }

    if (bounds)
    {
        // Bounds are in region pixels, not local units; without a path the whole region is
        // reported.
        if (paths.empty())
            *bounds = Rectf(0.0f, 0.0f, float(w), float(h));
        else
        {
            float x0 = paths[0].minX, y0 = paths[0].minY, x1 = paths[0].maxX, y1 = paths[0].maxY;
            for (const OutlinePath& p : paths)
            {
                x0 = std::min(x0, p.minX);
                y0 = std::min(y0, p.minY);
                x1 = std::max(x1, p.maxX);
                y1 = std::max(y1, p.maxY);
            }
            *bounds = Rectf(x0, y0, x1 - x0, y1 - y0);
        }
    }
    // Undoes the conversion to local units for RefreshUVs: in the example above the offset is 32 +
    // 64 = 96, and -0.32 * 100 + 96 gives back pixel 64.
    if (uvTransform)
        *uvTransform = Vector4f(pixelsToUnits, tx + rect.x, pixelsToUnits, ty + rect.y);
}
