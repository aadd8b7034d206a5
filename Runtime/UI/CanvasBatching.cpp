// Turning a canvas's elements into as few draw calls as possible: depth from
// overlaps, sorting, batches of one material and texture, and the shared
// "BatchedMesh" meshes they are written into; drawing overlay canvases and
// handing camera and world canvases to the render loop.
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace UI
{
namespace
{
constexpr int kMaxBatchedMeshVertices = 65535;
constexpr int kHideFlagsHiddenDontSave = 13;
// Above this many elements, overlaps are found through a grid.
constexpr int kGridFromElements = 64;

template <class T> T* ResolveID(int32_t id)
{
    if (id == 0)
        return nullptr;
    PPtr<T> p;
    p.SetInstanceID(id);
    return p.Dereference();
}

Transform* TransformOf(const Velmo::Component& component)
{
    Velmo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? go->GetTransform() : nullptr;
}

bool RectsOverlap(const Rectf& a, const Rectf& b)
{
    return !(a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y || b.y + b.height < a.y);
}

Rectf UnionRect(const Rectf& a, const Rectf& b)
{
    const float x = std::min(a.x, b.x);
    const float y = std::min(a.y, b.y);
    const float xMax = std::max(a.x + a.width, b.x + b.width);
    const float yMax = std::max(a.y + a.height, b.y + b.height);
    return Rectf(x, y, xMax - x, yMax - y);
}

float SRGBToLinear(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x >= 1)
        return std::pow(x, 2.4f);
    return std::pow((x + 0.055f) / 1.055f, 2.4f);
}

// Every canvas renderer on the game object and below, in hierarchy order,
// inactive game objects included.
void CollectRenderers(Transform* root, std::vector<CanvasRenderer*>& out)
{
    std::vector<Transform*> stack;
    stack.push_back(root);
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        if (Velmo::GameObject* go = t->GetGameObjectPtr())
        {
            for (int i = 0; i < go->GetComponentCount(); ++i)
            {
                if (go->GetComponentClassIDAtIndex(i) != CanvasRenderer::kClassID)
                    continue;
                if (auto* r = static_cast<CanvasRenderer*>(go->GetComponentAtIndex(i)))
                {
                    if (r->IsDerivedFrom(CanvasRenderer::kClassID))
                        out.push_back(r);
                }
            }
        }
        for (int i = t->GetChildrenCount() - 1; i >= 0; --i)
        {
            if (Transform* child = t->GetChild(i))
                stack.push_back(child);
        }
    }
}

using DepthKey = DepthSortKey;

bool SameKeys(const std::vector<DepthKey>& a, const std::vector<DepthKey>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i].depth != b[i].depth || a[i].materialID != b[i].materialID ||
            a[i].textureID != b[i].textureID || a[i].orderIndex != b[i].orderIndex ||
            a[i].element != b[i].element)
            return false;
    }
    return true;
}

bool IsPlainRect(const Rectf& r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
           r.width >= 0 && r.height >= 0 && std::isfinite(r.x + r.width) && std::isfinite(r.y + r.height);
}

// The rects before each query that its rect overlaps, found through a grid
// over the canvas instead of against every earlier rect: an element's depth
// is the highest among those it overlaps (one more where material or
// texture differ), so only which ones overlap matters, not in what order
// they are looked at. Rects the grid cannot place (not finite, negative
// sizes) are kept aside and looked at by everyone.
class OverlapGrid
{
public:
    // The grid's cells over the plain ones of count rects, each cell listing
    // its rects in order.
    OverlapGrid(const Rectf* rects, int count) : m_Seen(size_t(count), -1), m_Placed(size_t(count), 0)
    {
        float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        int plain = 0;
        for (int i = 0; i < count; ++i)
        {
            const Rectf& r = rects[i];
            if (!IsPlainRect(r))
                continue;
            if (plain++ == 0)
            {
                xMin = r.x, yMin = r.y, xMax = r.x + r.width, yMax = r.y + r.height;
                continue;
            }
            xMin = std::min(xMin, r.x), yMin = std::min(yMin, r.y);
            xMax = std::max(xMax, r.x + r.width), yMax = std::max(yMax, r.y + r.height);
        }
        m_X = xMin, m_Y = yMin;
        // About one rect a cell, at most 128 cells a side.
        const float width = std::max(xMax - xMin, 1.0f), height = std::max(yMax - yMin, 1.0f);
        const float side = std::max(std::sqrt(width * height / float(std::max(plain, 1))), 1e-3f);
        m_Columns = int(std::clamp(width / side + 1, 1.0f, 128.0f));
        m_Rows = int(std::clamp(height / side + 1, 1.0f, 128.0f));
        m_CellWidth = width / float(m_Columns);
        m_CellHeight = height / float(m_Rows);

        // Count, then fill, the cells' lists (one array for all of them).
        const size_t cellCount = size_t(m_Columns) * size_t(m_Rows);
        m_CellStart.assign(cellCount + 1, 0);
        for (int i = 0; i < count; ++i)
        {
            CellRange c;
            if (!IsPlainRect(rects[i]) || !CellsOf(rects[i], c))
            {
                m_Aside.push_back(i);
                continue;
            }
            m_Placed[size_t(i)] = 1;
            for (int row = c.r0; row <= c.r1; ++row)
                for (int column = c.c0; column <= c.c1; ++column)
                    ++m_CellStart[size_t(row) * size_t(m_Columns) + size_t(column) + 1];
        }
        for (size_t cell = 0; cell < cellCount; ++cell)
            m_CellStart[cell + 1] += m_CellStart[cell];
        m_CellElements.resize(m_CellStart[cellCount]);
        std::vector<uint32_t> fill(m_CellStart.begin(), m_CellStart.end() - 1);
        for (int i = 0; i < count; ++i)
        {
            CellRange c;
            if (!m_Placed[size_t(i)] || !CellsOf(rects[i], c))
                continue;
            for (int row = c.r0; row <= c.r1; ++row)
                for (int column = c.c0; column <= c.c1; ++column)
                    m_CellElements[fill[size_t(row) * size_t(m_Columns) + size_t(column)]++] = i;
        }
        m_Count = count;
    }

    // Calls visit(k) once for every rect k before limit that may overlap r,
    // the rect of self (the caller checks). The stamp tells queries apart.
    template <class Visit> void VisitBefore(int stamp, int self, int limit, const Rectf& r, Visit visit)
    {
        CellRange c;
        if (!m_Placed[size_t(self)] || !CellsOf(r, c))
        {
            // Looked at against every earlier rect, as every later one
            // looks at it.
            for (int k = 0; k < limit && k < m_Count; ++k)
                Once(stamp, k, visit);
            return;
        }
        for (size_t n = 0; n < m_Aside.size() && m_Aside[n] < limit; ++n)
            Once(stamp, m_Aside[n], visit);
        for (int row = c.r0; row <= c.r1; ++row)
        {
            for (int column = c.c0; column <= c.c1; ++column)
            {
                const size_t cell = size_t(row) * size_t(m_Columns) + size_t(column);
                for (uint32_t n = m_CellStart[cell]; n < m_CellStart[cell + 1] && m_CellElements[n] < limit;
                     ++n)
                    Once(stamp, m_CellElements[n], visit);
            }
        }
    }

private:
    // Rects over more cells than this are kept aside.
    static constexpr int kMaxCellsOfOne = 64;

    struct CellRange
    {
        int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    };

    template <class Visit> void Once(int stamp, int k, Visit& visit)
    {
        if (m_Seen[size_t(k)] == stamp)
            return;
        m_Seen[size_t(k)] = stamp;
        visit(k);
    }

    // Rects that touch count as overlapping: a rect ending on a cell border
    // is in the next cell too, and the outer cells reach to infinity.
    static int Cell(float at, float origin, float size, int count)
    {
        const float f = std::floor((at - origin) / size);
        return f < 0 ? 0 : (f >= float(count) ? count - 1 : int(f));
    }

    bool CellsOf(const Rectf& r, CellRange& c) const
    {
        c.c0 = Cell(r.x, m_X, m_CellWidth, m_Columns);
        c.c1 = Cell(r.x + r.width, m_X, m_CellWidth, m_Columns);
        c.r0 = Cell(r.y, m_Y, m_CellHeight, m_Rows);
        c.r1 = Cell(r.y + r.height, m_Y, m_CellHeight, m_Rows);
        return (c.c1 - c.c0 + 1) * (c.r1 - c.r0 + 1) <= kMaxCellsOfOne;
    }

    std::vector<int> m_Seen;
    std::vector<uint8_t> m_Placed;
    std::vector<uint32_t> m_CellStart;
    std::vector<int> m_CellElements;
    std::vector<int> m_Aside;
    float m_X = 0, m_Y = 0, m_CellWidth = 1, m_CellHeight = 1;
    int m_Columns = 1, m_Rows = 1, m_Count = 0;
};

// Runs of drawable elements one after another with the same rect, bit for
// bit (the pictures, labels and stars of one button, say): they overlap the
// same elements, so the grid holds one rect a run, and what an element needs
// of a run before it is, per material and texture, the highest depth there.
struct RectRun
{
    Rectf rect;
    // Where the run's depths per material and texture begin in the shared
    // array, and how many there are so far (at most one per element).
    int32_t firstDepth = 0;
    int32_t depthCount = 0;
};

struct RunDepth
{
    int32_t materialID;
    int32_t textureID;
    int32_t depth;
};

bool IsDrawable(const RenderElement& e)
{
    return (e.vertexCount > 0 && e.materialID != 0) || e.placeholder != 0;
}

// The depth keys of the first count elements (count > 0), the drawable ones
// in element order, every overlap found afresh.
void DepthKeysInFull(const RenderElement* elements, int count, std::vector<DepthKey>& keys)
{
    std::vector<int32_t> depths(size_t(count), -1);
    keys.reserve(size_t(count));
    auto keep = [&](int i, int32_t depth)
    {
        const RenderElement& e = elements[i];
        depths[size_t(i)] = depth;
        keys.push_back(DepthKey{depth, e.materialID, e.textureID, e.orderIndex, &e});
    };
    auto raise = [&](const RenderElement& e, int k, int32_t& depth)
    {
        if (depths[size_t(k)] == -1 || !RectsOverlap(elements[k].canvasRect, e.canvasRect))
            return;
        const bool same = elements[k].materialID == e.materialID && elements[k].textureID == e.textureID;
        depth = std::max(depth, same ? depths[size_t(k)] : depths[size_t(k)] + 1);
    };
    auto drawable = &IsDrawable;
    if (count > kGridFromElements)
    {
        std::vector<RectRun> runs;
        std::vector<int32_t> runOf(size_t(count), -1);
        for (int i = 0; i < count; ++i)
        {
            const RenderElement& e = elements[i];
            if (!drawable(e))
                continue;
            if (runs.empty() || std::memcmp(&runs.back().rect, &e.canvasRect, sizeof(Rectf)) != 0)
            {
                RectRun run;
                run.rect = e.canvasRect;
                run.firstDepth = runs.empty() ? 0 : runs.back().firstDepth + runs.back().depthCount;
                runs.push_back(run);
            }
            // Room for one depth more (counted here, filled below).
            ++runs.back().depthCount;
            runOf[size_t(i)] = int32_t(runs.size() - 1);
        }
        std::vector<Rectf> rects(runs.size());
        for (size_t r = 0; r < runs.size(); ++r)
        {
            rects[r] = runs[r].rect;
            runs[r].depthCount = 0;
        }
        std::vector<RunDepth> runDepths(static_cast<size_t>(count));
        OverlapGrid grid(rects.data(), int(rects.size()));
        // The elements of one run share their rect and their limit, so the
        // grid gives each of them the same runs to look at: found once for
        // the run's first element (those whose rect overlaps), then only
        // their depths so far are read again for each element.
        std::vector<int32_t> overlapping;
        int32_t overlappingOf = -1;
        for (int i = 0; i < count; ++i)
        {
            const RenderElement& e = elements[i];
            const int32_t own = runOf[size_t(i)];
            if (own < 0)
                continue;
            if (own != overlappingOf)
            {
                overlapping.clear();
                // The runs up to the element's own, whose depths so far are
                // those of the elements before it.
                grid.VisitBefore(i, own, own + 1, e.canvasRect,
                                 [&](int k)
                                 {
                                     if (RectsOverlap(runs[size_t(k)].rect, e.canvasRect))
                                         overlapping.push_back(k);
                                 });
                overlappingOf = own;
            }
            int32_t depth = 0;
            for (const int32_t k : overlapping)
            {
                const RectRun& run = runs[size_t(k)];
                for (int32_t d = 0; d < run.depthCount; ++d)
                {
                    const RunDepth& rd = runDepths[size_t(run.firstDepth + d)];
                    const bool same = rd.materialID == e.materialID && rd.textureID == e.textureID;
                    depth = std::max(depth, same ? rd.depth : rd.depth + 1);
                }
            }
            keep(i, depth);
            RectRun& run = runs[size_t(own)];
            RunDepth* at = nullptr;
            for (int32_t d = 0; d < run.depthCount; ++d)
            {
                RunDepth& rd = runDepths[size_t(run.firstDepth + d)];
                if (rd.materialID == e.materialID && rd.textureID == e.textureID)
                    at = &rd;
            }
            if (at != nullptr)
                at->depth = std::max(at->depth, depth);
            else
                runDepths[size_t(run.firstDepth + run.depthCount++)] =
                    RunDepth{e.materialID, e.textureID, depth};
        }
    }
    else
    {
        // Groups of 16 with the union of their rects, skipped whole when
        // it misses the element's.
        const int groupCount = (count + 15) / 16;
        std::vector<Rectf> groupRects(size_t(groupCount), Rectf(0, 0, 0, 0));
        for (int i = 0; i < count; ++i)
        {
            const int g = i / 16;
            groupRects[size_t(g)] = (i % 16 == 0) ? elements[i].canvasRect
                                                  : UnionRect(groupRects[size_t(g)], elements[i].canvasRect);
        }
        for (int i = 0; i < count; ++i)
        {
            const RenderElement& e = elements[i];
            if (!drawable(e))
                continue;
            int32_t depth = 0;
            const int g = i / 16;
            for (int group = 0; group <= g; ++group)
            {
                if (!RectsOverlap(groupRects[size_t(group)], e.canvasRect))
                    continue;
                const int end = std::min(i, (group + 1) * 16);
                for (int k = group * 16; k < end; ++k)
                    raise(e, k, depth);
            }
            keep(i, depth);
        }
    }
}

// The four values a drawable's overlaps are decided by, as the overlap test
// forms them: left, right, bottom, top.
struct Edges
{
    float v[4];
    explicit Edges(const Rectf& r) : v{r.x, r.x + r.width, r.y, r.y + r.height} {}
    bool Finite() const
    {
        return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]);
    }
};

// One axis's edges, in the order of their old values (was), put in the
// order of their new ones (is) by insertion, as a frame moves few past
// others; the pairs of drawables (earlier, later) with an edge moved past the
// other's are added to swapped. False where a tie between two edges was made
// or broken, or more than maxSwapped pairs were passed.
// Kept out of its caller so the loop's values stay in registers.
[[gnu::noinline]] bool ReorderEdges(uint32_t* order, size_t size, const float* was, const float* is,
                                    std::vector<std::pair<uint32_t, uint32_t>>& swapped, size_t maxSwapped)
{
    if (size == 0)
        return true;
    // The edge before in the old order, and the last of those put in order
    // so far (the one with the largest new value).
    float wasPrevious = was[order[0]];
    float isPrevious = is[order[0]];
    float wasLast = wasPrevious;
    float isLast = isPrevious;
    for (size_t p = 1; p < size; ++p)
    {
        const uint32_t e = order[p];
        const float wasValue = was[e];
        const float value = is[e];
        // A tie broken: equal values are neighbours in the old order.
        if (wasPrevious == wasValue && isPrevious != value)
            return false;
        wasPrevious = wasValue;
        isPrevious = value;
        // A tie made: equal values are neighbours in the new order. The
        // insertion keeps equal values in their old order and puts each after
        // those already there, so every such pair meets when the later one
        // comes in, next to the one before it.
        if (!(value < isLast))
        {
            // Stays where it is, now the last.
            if (value == isLast && wasValue != wasLast)
                return false;
            wasLast = wasValue;
            isLast = value;
            continue;
        }
        size_t q = p;
        do
        {
            const uint32_t f = order[q - 1];
            if ((e >> 1) != (f >> 1))
            {
                if (swapped.size() >= maxSwapped)
                    return false;
                swapped.emplace_back(std::min(e, f) >> 1, std::max(e, f) >> 1);
            }
            order[q] = f;
            --q;
        } while (q > 0 && value < is[order[q - 1]]);
        order[q] = e;
        if (q > 0)
        {
            const uint32_t before = order[q - 1];
            if (is[before] == value && was[before] != wasValue)
                return false;
        }
    }
    return true;
}

// Whether the depths of the last sort still hold, found without the grid:
// a depth depends on which earlier drawables overlap and on their depths
// alone, and whether two rects overlap on which of the values compared by
// the overlap test is below, equal to or above which. Each axis's edges are
// kept in the order of their values; sorted again by the new values (by
// insertion, as a frame moves few past others), every pair of edges whose
// comparison changed is either swapped on the way or makes a tie or breaks
// one (then the depths are worked out in full). Of the pairs of drawables
// swapped, only those whose overlap changed matter: the later one's depth is
// worked out again against every earlier drawable, and where it changes, so
// are those of the later drawables it overlaps. The keys come out as
// DepthKeysInFull would give them.
bool KeptDepthKeys(const RenderElement* elements, int count, DepthSortCache& cache,
                   std::vector<DepthKey>& keys, bool& sameKeys)
{
    sameKeys = false;
    KeptDepthInputs& kept = cache.kept;
    if (!kept.valid)
        return false;
    kept.valid = false;
    const size_t m = cache.keys.size();
    if (kept.rects.size() != m)
        return false;
    for (int axis = 0; axis < 2; ++axis)
    {
        if (kept.order[axis].size() != 2 * m || kept.values[axis].size() != 2 * m)
            return false;
    }
    // The same drawables, materials, textures and places as at the last
    // sort; their new rects and edges.
    std::vector<Rectf>& rects = kept.nextRects;
    std::vector<int32_t>& at = kept.places;
    std::vector<float>* now = kept.nextValues;
    rects.resize(m);
    at.resize(m);
    now[0].resize(2 * m);
    now[1].resize(2 * m);
    size_t j = 0;
    for (int i = 0; i < count; ++i)
    {
        const RenderElement& e = elements[i];
        if (!IsDrawable(e))
            continue;
        if (j >= m)
            return false;
        const DepthKey& k = cache.keys[j];
        const Edges edges(e.canvasRect);
        if (k.element != &e || k.materialID != e.materialID || k.textureID != e.textureID ||
            k.orderIndex != e.orderIndex || !edges.Finite())
            return false;
        rects[j] = e.canvasRect;
        at[j] = i;
        now[0][2 * j] = edges.v[0];
        now[0][2 * j + 1] = edges.v[1];
        now[1][2 * j] = edges.v[2];
        now[1][2 * j + 1] = edges.v[3];
        ++j;
    }
    if (j != m)
        return false;

    // Pairs of drawables (earlier, later) with an edge moved past the other's.
    std::vector<std::pair<uint32_t, uint32_t>> swapped;
    const size_t maxSwapped = 4 * m + 64;
    for (int axis = 0; axis < 2; ++axis)
    {
        std::vector<uint32_t>& order = kept.order[axis];
        if (!ReorderEdges(order.data(), order.size(), kept.values[axis].data(), now[axis].data(), swapped,
                          maxSwapped))
            return false;
    }

    std::vector<int32_t>& depths = kept.depths;
    depths.resize(m);
    for (size_t d = 0; d < m; ++d)
        depths[d] = cache.keys[d].depth;
    std::vector<uint8_t> again;
    size_t first = m;
    for (const auto& [a, b] : swapped)
    {
        if (RectsOverlap(kept.rects[a], kept.rects[b]) == RectsOverlap(rects[a], rects[b]))
            continue;
        if (again.empty())
            again.assign(m, 0);
        again[b] = 1;
        first = std::min(first, size_t(b));
    }
    // Each depth worked out again costs a pass over the drawables: beyond a
    // few, the grid is cheaper.
    size_t budget = 8 * m + 256;
    bool changed = false;
    for (size_t d = first; d < m; ++d)
    {
        if (!again[d])
            continue;
        if (budget < 2 * m)
            return false;
        budget -= 2 * m;
        const RenderElement& e = elements[at[d]];
        int32_t depth = 0;
        for (size_t k = 0; k < d; ++k)
        {
            if (!RectsOverlap(rects[k], rects[d]))
                continue;
            const RenderElement& o = elements[at[k]];
            const bool same = o.materialID == e.materialID && o.textureID == e.textureID;
            depth = std::max(depth, same ? depths[k] : depths[k] + 1);
        }
        if (depth == depths[d])
            continue;
        depths[d] = depth;
        changed = true;
        for (size_t k = d + 1; k < m; ++k)
        {
            if (RectsOverlap(rects[d], rects[k]))
                again[k] = 1;
        }
    }
    // No depth changed (a scroll moves everything alike): the keys are the
    // last sort's, which the caller has already.
    sameKeys = !changed;
    if (changed)
    {
        keys = cache.keys;
        for (size_t d = 0; d < m; ++d)
            keys[d].depth = depths[d];
    }
    kept.rects.swap(rects);
    kept.values[0].swap(now[0]);
    kept.values[1].swap(now[1]);
    kept.valid = true;
    return true;
}

// What KeptDepthKeys starts from next time: the drawables' rects, their
// edges and each axis's edges in the order of their values.
void KeepDepthInputs(const RenderElement* elements, int count, DepthSortCache& cache)
{
    KeptDepthInputs& kept = cache.kept;
    kept.valid = false;
    kept.rects.clear();
    kept.values[0].clear();
    kept.values[1].clear();
    for (int i = 0; i < count; ++i)
    {
        if (!IsDrawable(elements[i]))
            continue;
        const Edges e(elements[i].canvasRect);
        if (!e.Finite())
            return;
        kept.rects.push_back(elements[i].canvasRect);
        kept.values[0].push_back(e.v[0]);
        kept.values[0].push_back(e.v[1]);
        kept.values[1].push_back(e.v[2]);
        kept.values[1].push_back(e.v[3]);
    }
    // Each edge as one integer, its value's bits turned so they sort as the
    // (finite) values do, over its index: sorted as integers, they give the
    // order by value and, among equal values, by index. Zero's two signs
    // are one value, so both become +0 first.
    std::vector<uint64_t> sortKeys;
    for (int axis = 0; axis < 2; ++axis)
    {
        const std::vector<float>& values = kept.values[axis];
        sortKeys.resize(values.size());
        for (size_t p = 0; p < values.size(); ++p)
        {
            const float value = values[p] == 0 ? 0.0f : values[p];
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof(bits));
            bits = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
            sortKeys[p] = (uint64_t(bits) << 32) | uint64_t(p);
        }
        std::sort(sortKeys.begin(), sortKeys.end());
        std::vector<uint32_t>& order = kept.order[axis];
        order.resize(values.size());
        for (size_t p = 0; p < order.size(); ++p)
            order[p] = uint32_t(sortKeys[p]);
    }
    kept.valid = true;
}

// Depth-sorts the first count elements; the draw list returned holds the
// elements with a depth, in drawing order: drawList, or the cache's own
// while it holds.
const std::vector<const RenderElement*>& SortRenderElements(const RenderElement* elements, int count,
                                                            std::vector<const RenderElement*>& drawList,
                                                            DepthSortCache* cache = nullptr)
{
    drawList.clear();
    if (count <= 0)
    {
        if (cache != nullptr)
            cache->kept.valid = false;
        return drawList;
    }
    std::vector<DepthKey> keys;
    bool sameKeys = false;
    if (cache == nullptr)
        DepthKeysInFull(elements, count, keys);
    else
    {
        KeptDepthInputs& kept = cache->kept;
        if (kept.skip == 0 && KeptDepthKeys(elements, count, *cache, keys, sameKeys))
            kept.failures = 0;
        else
        {
            // A canvas whose depths keep changing pays for keeping the edges
            // in order only now and then: after each failure in a row, twice
            // as many sorts (up to 31) go without trying.
            if (kept.skip > 0)
                --kept.skip;
            else
            {
                kept.failures = uint8_t(std::min(kept.failures + 1, 6));
                kept.skip = uint8_t((1 << (kept.failures - 1)) - 1);
            }
            keys.clear();
            DepthKeysInFull(elements, count, keys);
            kept.valid = false;
            if (kept.skip == 0)
                KeepDepthInputs(elements, count, *cache);
        }
    }
    // The same keys as at the last sort, in the same order: the same order
    // of drawing.
    if (cache != nullptr && (sameKeys || SameKeys(keys, cache->keys)))
        return cache->drawList;
    if (cache != nullptr)
        cache->keys = keys;
    std::sort(keys.begin(), keys.end(),
              [](const DepthKey& a, const DepthKey& b)
              {
                  if (a.depth != b.depth)
                      return a.depth < b.depth;
                  if (a.materialID != b.materialID)
                      return a.materialID < b.materialID;
                  if (a.textureID != b.textureID)
                      return a.textureID < b.textureID;
                  return a.orderIndex < b.orderIndex;
              });
    drawList.reserve(keys.size());
    for (const DepthKey& key : keys)
        drawList.push_back(key.element);
    if (cache == nullptr)
        return drawList;
    cache->drawList.swap(drawList);
    return cache->drawList;
}

// Runs of the draw list that draw together; each batch's elements are the
// next elementCount of the draw list.
void BuildBatches(const std::vector<const RenderElement*>& batchElements, std::vector<Batch>& batches)
{
    batches.clear();
    size_t i = 0;
    while (i < batchElements.size())
    {
        Batch batch;
        batch.first = batchElements[i];
        const size_t start = i;
        if (batchElements[i]->placeholder)
        {
            batch.normal = 0;
            ++i;
        }
        else
        {
            const int32_t material = batchElements[i]->materialID;
            const int32_t texture = batchElements[i]->textureID;
            while (i < batchElements.size() && !batchElements[i]->placeholder &&
                   batchElements[i]->materialID == material && batchElements[i]->textureID == texture)
            {
                batch.vertexCount += batchElements[i]->vertexCount;
                ++i;
            }
        }
        batch.elementCount = int32_t(i - start);
        batches.push_back(batch);
    }
}

// The elements of a batch, in the order of the draw list.
struct BatchRange
{
    const Batch* batch;
    const RenderElement* const* elements;
};

// Where kept normals, tangents and colours live: by element index from the
// start of the canvas's element list.
struct AttributeCaches
{
    const RenderElement* base = nullptr;
    size_t count = 0;
    std::vector<ElementAttributeCache>* caches = nullptr;

    ElementAttributeCache* Of(const RenderElement& element) const
    {
        if (caches == nullptr || element.vertexVersion == 0 || &element < base || &element >= base + count)
            return nullptr;
        return &(*caches)[size_t(&element - base)];
    }
};

Mesh* CreateBatchedMesh();

// What decides where every vertex and index of a batched mesh goes: per
// batch its kind, size, material and texture; per element its place in the
// list and its vertex count. Two builds with the same layout write the same
// vertices to the same places, so what did not change there may stay.
// Hands each value of the layout to take, in order, while take returns true;
// false when it stopped.
template <class Take>
bool VisitMeshLayout(const std::vector<BatchRange>& ranges, const AttributeCaches& caches, Take take)
{
    for (const BatchRange& r : ranges)
    {
        if (!take(r.batch->normal) || !take(r.batch->elementCount) || !take(r.batch->vertexCount) ||
            !take(r.batch->first->materialID) || !take(r.batch->first->textureID))
            return false;
        if (!r.batch->normal)
            continue;
        for (int e = 0; e < r.batch->elementCount; ++e)
        {
            const RenderElement& el = *r.elements[e];
            if (!take(int64_t(&el - caches.base)) || !take(el.vertices != nullptr ? el.vertexCount : -1))
                return false;
        }
    }
    return true;
}

void MeshLayoutOf(const std::vector<BatchRange>& ranges, const AttributeCaches& caches,
                  std::vector<int64_t>& layout)
{
    layout.clear();
    VisitMeshLayout(ranges, caches,
                    [&](int64_t value)
                    {
                        layout.push_back(value);
                        return true;
                    });
}

// Whether the ranges give the layout held, found without writing it.
bool HasMeshLayout(const std::vector<BatchRange>& ranges, const AttributeCaches& caches,
                   const std::vector<int64_t>& layout)
{
    size_t at = 0;
    return VisitMeshLayout(ranges, caches,
                           [&](int64_t value) { return at < layout.size() && layout[at++] == value; }) &&
           at == layout.size();
}

// An element's positions in a kept mesh, where only they changed: each
// vertex through the matrix's axes (kept) plus its translation, written one
// stride apart from out and taken into bounds.
void WriteMovedPositions(const Vector3f* turned, int count, const Vector3f& translation, uint8_t* out,
                         size_t stride, UIBounds& bounds)
{
#if defined(__SSE2__)
    // Four lanes at once (the fourth unused): the same sums, and the same
    // minimum and maximum as std::min / std::max give, lane by lane.
    const __m128 move = _mm_setr_ps(translation.x, translation.y, translation.z, 0);
    __m128 lo = _mm_setr_ps(bounds.min.x, bounds.min.y, bounds.min.z, 0);
    __m128 hi = _mm_setr_ps(bounds.max.x, bounds.max.y, bounds.max.z, 0);
    for (int i = 0; i < count; ++i, out += stride)
    {
        const float* q = &turned[i].x;
        // x and y as one 8-byte load: floats only promise 4-byte alignment.
        const __m128 xy = _mm_castsi128_ps(_mm_loadu_si64(q));
        const __m128 p = _mm_add_ps(_mm_movelh_ps(xy, _mm_load_ss(q + 2)), move);
        _mm_storel_pi(reinterpret_cast<__m64*>(out), p);
        _mm_store_ss(reinterpret_cast<float*>(out + 8), _mm_movehl_ps(p, p));
        lo = _mm_min_ps(p, lo);
        hi = _mm_max_ps(p, hi);
    }
    float l[4], h[4];
    _mm_storeu_ps(l, lo);
    _mm_storeu_ps(h, hi);
    bounds.min = Vector3f(l[0], l[1], l[2]);
    bounds.max = Vector3f(h[0], h[1], h[2]);
#else
    for (int i = 0; i < count; ++i, out += stride)
    {
        const Vector3f p = turned[i] + translation;
        std::memcpy(out, &p, sizeof(p));
        bounds.Encapsulate(p);
    }
#endif
}

void FillBatchedMesh(const std::vector<BatchRange>& ranges, BatchedMeshState& state, float canvasAlpha,
                     const AttributeCaches& caches)
{
    int64_t total = 0;
    for (const BatchRange& r : ranges)
        total += r.batch->vertexCount;
    const size_t batchCount = ranges.size();
    for (PropertyBlock* block : state.propertyBlocks)
        delete block;
    state.propertyBlocks.clear();

    // The mesh of the last build stays when its layout is the same: only
    // what changed in it is written again (a scrolled map moves every
    // vertex, but its normals, colours and indices stay). Otherwise a new
    // mesh is made and written whole.
    const bool keep = state.mesh != nullptr && total <= kMaxBatchedMeshVertices &&
                      HasMeshLayout(ranges, caches, state.layout) &&
                      state.mesh->GetVertexCount() == uint32_t(total) &&
                      state.mesh->GetSubMeshCount() == int(batchCount);
    std::vector<int64_t> layout;
    if (!keep)
    {
        MeshLayoutOf(ranges, caches, layout);
        if (state.mesh != nullptr)
            DestroyObjectWithChecks(state.mesh);
        state.mesh = CreateBatchedMesh();
        state.layout.clear();
    }
    Mesh& mesh = *state.mesh;

    state.bounds.assign(batchCount, UIBounds());
    if (total > kMaxBatchedMeshVertices)
    {
        LogMessage(FormatString("Canvas element contains more than %d vertices. This is not supported",
                                kMaxBatchedMeshVertices)
                       .c_str(),
                   0, "", __LINE__, kLogModeError, 0, 0);
        mesh.SetSubMeshCount(0, false);
        mesh.ResizeVertexData(0, kAllVertexChannelsMask, mesh.SelectStreamLayout(),
                              mesh.SelectChannelFormats());
    }
    else
    {
        if (!keep)
        {
            const uint32_t vertexCount = uint32_t(total);
            mesh.SetSubMeshCount(0, false);
            mesh.ResizeVertexData(vertexCount, kAllVertexChannelsMask, mesh.SelectStreamLayout(),
                                  mesh.SelectChannelFormats());
            mesh.SetSubMeshCount(int(batchCount), false);
        }

        const bool linear = GetActiveColorSpace() == 1;
        const float a8 = float(int(std::floor(canvasAlpha * 255 + 0.5f)) % 256) / 255.0f;
        const VertexData& vd = mesh.GetVertexData();
        StrideIterator<Vector3f> positions = vd.GetChannelIterator<Vector3f>(kVertexChannelVertex);
        StrideIterator<Vector3f> normals = vd.GetChannelIterator<Vector3f>(kVertexChannelNormal);
        StrideIterator<ColorRGBA32> colors = vd.GetChannelIterator<ColorRGBA32>(kVertexChannelColor);
        StrideIterator<Vector2f> uv0 = vd.GetChannelIterator<Vector2f>(kVertexChannelTexCoord0);
        StrideIterator<Vector2f> uv1 = vd.GetChannelIterator<Vector2f>(kVertexChannelTexCoord1);
        StrideIterator<Vector4f> tangents = vd.GetChannelIterator<Vector4f>(kVertexChannelTangent);

        std::vector<uint16_t> indices;
        uint32_t v = 0;
        for (size_t b = 0; b < batchCount; ++b)
        {
            const BatchRange& range = ranges[b];
            const uint32_t first = v;
            UIBounds bounds;
            if (range.batch->normal)
            {
                for (int e = 0; e < range.batch->elementCount; ++e)
                {
                    const RenderElement& el = *range.elements[e];
                    if (el.vertexCount <= 0 || el.vertices == nullptr)
                        continue;
                    ColorRGBAf c = el.color;
                    if (linear)
                    {
                        c.r = SRGBToLinear(c.r);
                        c.g = SRGBToLinear(c.g);
                        c.b = SRGBToLinear(c.b);
                    }
                    c.a = c.a * a8 * el.groupAlpha;
                    const Matrix4x4f& m = el.matrix;
                    // Normals, tangents and colours depend on the vertices,
                    // the matrix's axes and the colour only: when those are
                    // the same bit for bit as when the element was last
                    // written, they are too.
                    ElementAttributeCache* cache = caches.Of(el);
                    const float axes[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
                    const bool same = cache != nullptr && cache->vertexVersion == el.vertexVersion &&
                                      cache->linear == linear &&
                                      std::memcmp(cache->axes, axes, sizeof(axes)) == 0 &&
                                      std::memcmp(&cache->color, &c, sizeof(c)) == 0 &&
                                      cache->normals.size() == size_t(el.vertexCount) &&
                                      cache->turned.size() == size_t(el.vertexCount);
                    const Vector3f translation(m[12], m[13], m[14]);
                    if (same && keep)
                    {
                        // Still in the kept mesh at this place: the positions
                        // alone are new.
                        WriteMovedPositions(cache->turned.data(), el.vertexCount, translation,
                                            positions.GetPointer() +
                                                size_t(v) * size_t(positions.GetStride()),
                                            size_t(positions.GetStride()), bounds);
                        v += uint32_t(el.vertexCount);
                        continue;
                    }
                    if (same)
                    {
                        for (int i = 0; i < el.vertexCount; ++i, ++v)
                        {
                            const UIVertex& src = el.vertices[i];
                            const Vector3f p = cache->turned[size_t(i)] + translation;
                            positions[v] = p;
                            bounds.Encapsulate(p);
                            normals[v] = cache->normals[size_t(i)];
                            tangents[v] = cache->tangents[size_t(i)];
                            uv0[v] = src.uv0;
                            uv1[v] = src.uv1;
                            colors[v] = cache->colors[size_t(i)];
                        }
                        continue;
                    }
                    Matrix4x4f normalMatrix = m;
                    const float columnLength = Magnitude(m.GetAxisX());
                    if (columnLength > 0.000001f)
                    {
                        for (int k = 0; k < 12; ++k)
                            normalMatrix[k] = m[k] / columnLength;
                    }
                    if (cache != nullptr)
                    {
                        cache->vertexVersion = el.vertexVersion;
                        cache->linear = linear;
                        std::memcpy(cache->axes, axes, sizeof(axes));
                        cache->color = c;
                        cache->normals.resize(size_t(el.vertexCount));
                        cache->tangents.resize(size_t(el.vertexCount));
                        cache->colors.resize(size_t(el.vertexCount));
                        cache->turned.resize(size_t(el.vertexCount));
                    }
                    for (int i = 0; i < el.vertexCount; ++i, ++v)
                    {
                        const UIVertex& src = el.vertices[i];
                        // m.MultiplyPoint3 in two steps: the axes' sum, then
                        // the translation.
                        const Vector3f q = src.position;
                        const Vector3f turned(m[0] * q.x + m[4] * q.y + m[8] * q.z,
                                              m[1] * q.x + m[5] * q.y + m[9] * q.z,
                                              m[2] * q.x + m[6] * q.y + m[10] * q.z);
                        const Vector3f p = turned + translation;
                        positions[v] = p;
                        bounds.Encapsulate(p);
                        const Vector3f n = normalMatrix.MultiplyVector3(src.normal);
                        normals[v] = n;
                        const Vector3f t = normalMatrix.MultiplyVector3(
                            Vector3f(src.tangent.x, src.tangent.y, src.tangent.z));
                        const Vector4f tangent(t.x, t.y, t.z, src.tangent.w);
                        tangents[v] = tangent;
                        uv0[v] = src.uv0;
                        uv1[v] = src.uv1;
                        ColorRGBAf vc(src.color.r / 255.0f, src.color.g / 255.0f, src.color.b / 255.0f,
                                      src.color.a / 255.0f);
                        if (linear)
                        {
                            vc.r = SRGBToLinear(vc.r);
                            vc.g = SRGBToLinear(vc.g);
                            vc.b = SRGBToLinear(vc.b);
                        }
                        const ColorRGBA32 color =
                            ToRGBA32(ColorRGBAf(vc.r * c.r, vc.g * c.g, vc.b * c.b, vc.a * c.a));
                        colors[v] = color;
                        if (cache != nullptr)
                        {
                            cache->normals[size_t(i)] = n;
                            cache->tangents[size_t(i)] = tangent;
                            cache->colors[size_t(i)] = color;
                            cache->turned[size_t(i)] = turned;
                        }
                    }
                }
            }
            state.bounds[b] = bounds;
            if (keep)
                continue;
            indices.clear();
            const uint32_t quads = (v - first) / 4;
            for (uint32_t q = 0; q < quads; ++q)
            {
                const uint16_t base = uint16_t(first + q * 4);
                const uint16_t quad[6] = {
                    base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 2), uint16_t(base + 3),
                    base};
                indices.insert(indices.end(), quad, quad + 6);
            }
            mesh.SetSubMeshIndices(indices.data(), int(indices.size()), int(b), kMeshTopologyTriangles,
                                   kIndices16Bit | kIndicesKeepBounds);
        }
        UIBounds all;
        for (const UIBounds& b : state.bounds)
            all.Encapsulate(b);
        if (all.IsEmpty())
            mesh.SetBounds(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
        else
            mesh.SetBounds(AABB(all.GetCenter(), all.GetExtent()));
        mesh.MarkDataChanged(kAllVertexChannelsMask, !keep);
        // A kept mesh's layout is the one held already.
        if (!keep)
            state.layout.swap(layout);
    }

    state.materialIDs.assign(batchCount, 0);
    state.propertyBlocks.assign(batchCount, nullptr);
    state.placeholders.assign(batchCount, 0);
    for (size_t b = 0; b < batchCount; ++b)
    {
        const Batch& batch = *ranges[b].batch;
        if (!batch.normal)
        {
            state.placeholders[b] = 1;
            continue;
        }
        state.materialIDs[b] = batch.first->materialID;
        if (Texture* texture = ResolveID<Texture>(batch.first->textureID))
        {
            auto* block = new PropertyBlock();
            block->AddTexture(FastPropertyName::FromString("_MainTex").index, texture->GetDimension(),
                              texture->GetTextureID());
            state.propertyBlocks[b] = block;
        }
    }
}

Mesh* CreateBatchedMesh()
{
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    mesh->SetHideFlags(kHideFlagsHiddenDontSave);
    mesh->SetName("BatchedMesh");
    mesh->MarkDynamic();
    return mesh;
}

Material* CreateDefaultMaterial(const char* shaderName, const char* materialName)
{
    Shader* shader = ::FindShaderByName(shaderName);
    Material* material = Material::CreateWithShader(shader, kHideFlagsHiddenDontSave);
    material->SetName(materialName);
    return material;
}
} // namespace

namespace
{
PPtr<Material> g_DefaultCanvasMaterial;
PPtr<Material> g_DefaultCanvasTextMaterial;
} // namespace

Material* GetDefaultCanvasMaterial()
{
    if (Material* m = g_DefaultCanvasMaterial.Dereference())
        return m;
    Material* m = CreateDefaultMaterial("UI/Default", "Default UI Material");
    g_DefaultCanvasMaterial = PPtr<Material>(m);
    return m;
}

Material* GetDefaultCanvasTextMaterial()
{
    if (Material* m = g_DefaultCanvasTextMaterial.Dereference())
        return m;
    Material* m = CreateDefaultMaterial("UI/Default Font", "Default Text Material");
    g_DefaultCanvasTextMaterial = PPtr<Material>(m);
    return m;
}

void CleanupDefaultCanvasMaterials()
{
    g_DefaultCanvasMaterial = PPtr<Material>();
    g_DefaultCanvasTextMaterial = PPtr<Material>();
}

void Canvas::ClearBatchedMeshState(BatchedMeshState& state)
{
    if (state.mesh != nullptr)
        DestroyObjectWithChecks(state.mesh);
    state.mesh = nullptr;
    for (PropertyBlock* block : state.propertyBlocks)
        delete block;
    state.propertyBlocks.clear();
    state.materialIDs.clear();
    state.placeholders.clear();
    state.bounds.clear();
    state.layout.clear();
}

void Canvas::ClearBatchedMeshStates()
{
    for (auto& entry : m_BatchedMeshes)
        ClearBatchedMeshState(entry.second);
}

void Canvas::DestroyBatchedMeshes()
{
    ClearBatchedMeshStates();
    m_BatchedMeshes.clear();
}

int Canvas::GetBatchCount() const
{
    int count = 0;
    for (const auto& entry : m_BatchedMeshes)
    {
        if (entry.second.mesh != nullptr)
            count += entry.second.mesh->GetSubMeshCount();
    }
    return count;
}

void Canvas::FillPlaceholderElement(RenderElement& element, Canvas& nested)
{
    Transform* t = TransformOf(nested);
    Matrix4x4f local;
    local.SetIdentity();
    if (t != nullptr)
        local = t->GetCachedLocalToWorldMatrix();
    element.matrix = m_ElementList.rootWorldToLocal * local;
    Rectf rect(0, 0, 0, 0);
    if (RectTransform* r = ToRectTransform(t))
        rect = r->GetRect();
    UIBounds bounds;
    bounds.Encapsulate(Vector3f(rect.x, rect.y, 0));
    bounds.Encapsulate(Vector3f(rect.x + rect.width, rect.y + rect.height, 0));
    element.localBounds = bounds;
    UIBounds transformed;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f corner((i & 1) ? bounds.max.x : bounds.min.x, (i & 2) ? bounds.max.y : bounds.min.y,
                              0);
        transformed.Encapsulate(element.matrix.MultiplyPoint3(corner));
    }
    element.canvasRect = Rectf(transformed.min.x, transformed.min.y, transformed.max.x - transformed.min.x,
                               transformed.max.y - transformed.min.y);
    element.placeholder = 1;
    element.vertexCount = 0;
}

void Canvas::RebuildElementList()
{
    std::vector<CanvasRenderer*> renderers;
    if (Transform* own = TransformOf(*this))
        CollectRenderers(own, renderers);
    m_ElementList.Clear();
    for (Canvas* nested : m_NestedCanvases)
        nested->m_PlaceholderOrder = -1.0f;
    std::vector<CanvasRenderer*> masks;
    int placeholderCounter = 0;
    for (CanvasRenderer* r : renderers)
    {
        while (!masks.empty() && masks.back() != r)
        {
            Transform* maskTransform = TransformOf(*masks.back());
            Transform* rt = TransformOf(*r);
            bool below = false;
            for (Transform* t = rt != nullptr ? rt->GetParent() : nullptr; t != nullptr; t = t->GetParent())
            {
                if (t == maskTransform)
                {
                    below = true;
                    break;
                }
            }
            if (below)
                break;
            masks.back()->AssignToCanvas(*this, true);
            masks.pop_back();
        }
        if (r->IsMask())
            masks.push_back(r);
        Canvas* found = r->AssignToCanvas(*this, false);
        if (found != nullptr && found != this)
        {
            Canvas* c = found;
            while (c != nullptr && c->m_ParentCanvas != this)
                c = c->m_ParentCanvas;
            if (c != nullptr && c->m_PlaceholderOrder == -1.0f)
            {
                m_ElementList.elements.emplace_back();
                RenderElement& element = m_ElementList.elements.back();
                FillPlaceholderElement(element, *c);
                element.orderIndex = int32_t(m_ElementList.elements.size() - 1);
                c->m_PlaceholderOrder = float(placeholderCounter++);
            }
        }
    }
    while (!masks.empty())
    {
        masks.back()->AssignToCanvas(*this, true);
        masks.pop_back();
    }
    std::stable_sort(m_NestedCanvases.begin(), m_NestedCanvases.end(), &CompareNestedCanvases);
    UpdateAbsoluteDepths();
    m_ElementList.batchesDirty = 1;
    m_ElementList.hierarchyDirty = 0;
}

void Canvas::AssignAbsoluteDepths(int& counter)
{
    int j = 0;
    size_t k = 0;
    const std::vector<ElementSlot*>& slots = m_ElementList.slots;
    size_t s = 0;
    while (s < slots.size())
    {
        ElementSlot* slot = slots[s];
        if (slot != nullptr && slot->elementIndex > j && k < m_NestedCanvases.size())
        {
            m_NestedCanvases[k]->AssignAbsoluteDepths(counter);
            ++k;
            ++j;
            continue;
        }
        if (slot != nullptr)
            slot->absoluteDepth = counter++;
        ++j;
        ++s;
    }
    for (; k < m_NestedCanvases.size(); ++k)
        m_NestedCanvases[k]->AssignAbsoluteDepths(counter);
}

void Canvas::UpdateAbsoluteDepths()
{
    int counter = 0;
    GetSortingCanvas().AssignAbsoluteDepths(counter);
}

bool Canvas::UpdateBatches()
{
    const float alpha = GetAlpha();
    if (m_ElementList.hierarchyDirty)
        RebuildElementList();
    if (CanvasManager* manager = GetCanvasManager())
        manager->UpdateDirtyRenderers(this);
    if (m_ElementList.batchesDirty)
    {
        BuildBatchedMeshes(alpha > 0 ? int(m_ElementList.elements.size()) : 0, alpha);
        m_ElementList.batchesDirty = 0;
        SetBoundsDirtyUpwards();
    }
    return GetBatchCount() > 0;
}

void Canvas::BuildBatchedMeshes(int elementCount, float canvasAlpha)
{
    std::vector<const RenderElement*> sortedHere;
    const std::vector<const RenderElement*>& drawList =
        SortRenderElements(m_ElementList.elements.data(), elementCount, sortedHere, &m_DepthSortCache);
    std::vector<Batch> batches;
    BuildBatches(drawList, batches);

    // Entries of elements no longer in the list go.
    m_AttributeCache.resize(m_ElementList.elements.size());
    const AttributeCaches caches{m_ElementList.elements.data(), m_ElementList.elements.size(),
                                 &m_AttributeCache};
    // Each mesh filled is kept from the last build where its layout allows;
    // the meshes left over afterwards go.
    uint32_t stateIndex = 0;
    std::vector<BatchRange> collected;
    int64_t sum = 0;
    size_t elementOffset = 0;
    for (const Batch& batch : batches)
    {
        const BatchRange range{&batch, drawList.data() + elementOffset};
        elementOffset += size_t(batch.elementCount);
        if (!collected.empty() && sum + batch.vertexCount > kMaxBatchedMeshVertices)
        {
            FillBatchedMesh(collected, m_BatchedMeshes[stateIndex], canvasAlpha, caches);
            collected.clear();
            ++stateIndex;
            sum = 0;
        }
        collected.push_back(range);
        sum += batch.vertexCount;
    }
    if (!collected.empty())
        FillBatchedMesh(collected, m_BatchedMeshes[stateIndex], canvasAlpha, caches);
    else
    {
        BatchedMeshState& state = m_BatchedMeshes[stateIndex];
        ClearBatchedMeshState(state);
        state.mesh = CreateBatchedMesh();
        state.mesh->SetSubMeshCount(0, false);
    }
    for (auto& entry : m_BatchedMeshes)
    {
        if (entry.first > stateIndex)
            ClearBatchedMeshState(entry.second);
    }
}

void Canvas::DrawBatch(const BatchedMeshState& state, int subMesh)
{
    Material* material = ResolveID<Material>(state.materialIDs[size_t(subMesh)]);
    Mesh* mesh = state.mesh;
    if (material == nullptr || mesh == nullptr || subMesh >= mesh->GetSubMeshCount())
        return;
    Shader* shader = material->GetShader();
    if (shader == nullptr || shader->GetParsedShader() == nullptr)
        return;
    const int subShader = shader->GetActiveSubShaderIndex();
    Vexil::SubShader& sub = shader->GetParsedShader()->GetSubShader(subShader);
    const int passCount = material->GetPassCount();
    GfxDevice& device = GetGfxDevice();
    for (int pass = 0; pass < passCount && pass < sub.GetTotalPassCount(); ++pass)
    {
        if (sub.GetPass(pass)->GetLightMode() != Vexil::kLightModeAlways)
            continue;
        const VertexChannelBindings* channels = material->SetPass(pass, subShader);
        if (channels == nullptr)
            continue;
        if (PropertyBlock* block = state.propertyBlocks[size_t(subMesh)])
            device.SetMaterialProperties(*block);
        VBO* vbo = mesh->GetSharedVBO(channels->sourceMask);
        if (vbo == nullptr)
            continue;
        const SubMesh& sm = mesh->GetSubMesh(subMesh);
        if (sm.indexCount == 0)
            continue;
        vbo->DrawVBO(*channels, sm.firstByte, sm.indexCount, sm.topology, int(sm.firstVertex),
                     int(sm.vertexCount));
    }
}

void Canvas::RenderOverlay()
{
    if (!UpdateBatches() && m_NestedCanvases.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    const bool linear = GetActiveColorSpace() == 1;
    if (linear)
        device.SetSRGBWrite(true);
    if (GetBatchCount() == 0)
    {
        const std::vector<Canvas*> nested = m_NestedCanvases;
        for (Canvas* c : nested)
            c->RenderOverlay();
    }
    else
    {
        size_t nextNested = 0;
        for (auto& entry : m_BatchedMeshes)
        {
            const BatchedMeshState& state = entry.second;
            for (size_t b = 0; b < state.materialIDs.size(); ++b)
            {
                if (state.placeholders[b])
                {
                    if (nextNested < m_NestedCanvases.size())
                        m_NestedCanvases[nextNested++]->RenderOverlay();
                    continue;
                }
                SetupOverlayMatrices();
                DrawBatch(state, int(b));
            }
        }
    }
    if (linear)
        device.SetSRGBWrite(false);
}
} // namespace UI

namespace UI
{
void Canvas::AddIntermediateRenderers(Camera* camera, int& counter, bool refit)
{
    if (refit)
        UpdateCanvasRectTransform(true);
    if (!UpdateBatches() && m_NestedCanvases.empty())
        return;
    if (GetBatchCount() == 0)
    {
        const std::vector<Canvas*> nested = m_NestedCanvases;
        for (Canvas* c : nested)
            c->AddIntermediateRenderers(camera, counter, false);
        return;
    }
    size_t nextNested = 0;
    for (auto& entry : m_BatchedMeshes)
    {
        const BatchedMeshState& state = entry.second;
        for (size_t b = 0; b < state.materialIDs.size(); ++b)
        {
            if (state.placeholders[b])
            {
                if (nextNested < m_NestedCanvases.size())
                    m_NestedCanvases[nextNested++]->AddIntermediateRenderers(camera, counter, false);
                continue;
            }
            ++counter;
            AddBatchRenderer(camera, state, int(b), counter);
        }
    }
}
} // namespace UI

namespace UI
{
void Canvas::AddBatchRenderer(Camera* camera, const BatchedMeshState& state, int subMesh, int order)
{
    if (state.mesh == nullptr)
        return;
    Velmo::GameObject* go = GetGameObjectPtr();
    const int layer = go != nullptr ? go->GetLayer() : 0;
    // The batched meshes hold root-canvas positions (nested canvases' too),
    // so every batch is placed by the root's matrix and culled by the root's
    // bounds. A nested canvas that overrides sorting is not among the root's
    // nested canvases, so its own bounds are added: culled by the root's
    // alone, its batches would vanish whenever the root's lay off screen.
    UIBounds rootBounds = GetRootCanvas().GetBounds();
    if (!IsRootCanvas())
        rootBounds.Encapsulate(GetBounds());
    const AABB bounds = rootBounds.IsEmpty() ? AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
                                             : AABB(rootBounds.GetCenter(), rootBounds.GetExtent());
    MeshIntermediateRendererWithDistanceSortingOrder* renderer =
        CreateMeshIntermediateRendererWithDistanceSortingOrder(
            GetRootLocalToWorldMatrix(), state.mesh, int16_t(order), bounds,
            state.materialIDs[size_t(subMesh)], layer, false, false, subMesh, camera);
    if (const PropertyBlock* block = state.propertyBlocks[size_t(subMesh)])
        renderer->SetPropertyBlock(*block);
    Canvas& sorting = GetSortingCanvas();
    sorting.m_SortingLayerValue =
        int16_t(TagManager::GetSortingLayerValueFromUniqueID(sorting.m_SortingLayerID));
    renderer->SetSorting(sorting.m_SortingLayerValue, sorting.m_SortingOrder);
}
} // namespace UI
