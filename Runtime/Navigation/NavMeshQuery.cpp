#include "Runtime/Navigation/NavMeshQuery.h"

#include <recastnavigation/DetourCommon.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace nav
{
namespace
{
constexpr float kHeuristicScale = 0.999f; // slightly below 1 keeps the search admissible
constexpr uint8_t kNodeOpen = 1;
constexpr uint8_t kNodeClosed = 2;
constexpr uint16_t kNullIdx = 0xFFFF;
constexpr Status kDetailMask = 0x0ffffff;
constexpr int kMaxRaySteps = 1 << 16;

uint32_t HashRef(PolyRef a)
{
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a;
}

bool Finite3(const float* v)
{
    return v && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

Status AppendVertex(const float* pos, uint8_t flags, PolyRef ref, float* straightPath,
                    uint8_t* straightPathFlags, PolyRef* straightPathRefs, int* straightPathCount,
                    int maxStraightPath)
{
    int& n = *straightPathCount;
    if (n > 0 && dtVequal(&straightPath[(n - 1) * 3], pos))
    {
        // The same point: the later flags and polygon win.
        if (straightPathFlags)
            straightPathFlags[n - 1] = flags;
        if (straightPathRefs)
            straightPathRefs[n - 1] = ref;
        return kInProgress;
    }
    dtVcopy(&straightPath[n * 3], pos);
    if (straightPathFlags)
        straightPathFlags[n] = flags;
    if (straightPathRefs)
        straightPathRefs[n] = ref;
    n++;
    if (n >= maxStraightPath)
        return kSuccess | kBufferTooSmall;
    if (flags == kStraightPathEnd)
        return kSuccess;
    return kInProgress;
}

struct SegInterval
{
    PolyRef ref;
    int16_t tmin, tmax;
};

void InsertInterval(SegInterval* ints, int& nints, int maxInts, int16_t tmin, int16_t tmax, PolyRef ref)
{
    if (nints + 1 > maxInts)
        return;
    int idx = 0;
    while (idx < nints)
    {
        if (tmax <= ints[idx].tmin)
            break;
        idx++;
    }
    if (nints - idx)
        std::memmove(ints + idx + 1, ints + idx, sizeof(SegInterval) * size_t(nints - idx));
    ints[idx] = {ref, tmin, tmax};
    nints++;
}
} // namespace

float QueryFilter::Cost(const float* pa, const float* pb, const MeshTile* tile, const Poly* poly) const
{
    if (poly->Type() == kPolyTypeOffMesh)
    {
        const int idx = int(poly - tile->polys) - tile->header->offMeshBase;
        if (idx >= 0 && idx < tile->header->offMeshConCount && tile->offMeshCons[idx].costOverride >= 0)
            return dtVdist(pa, pb) * tile->offMeshCons[idx].costOverride;
    }
    return dtVdist(pa, pb) * areaCost[poly->Area() & (kMaxAreas - 1)];
}

NodePool::NodePool(int maxNodes, int hashSize)
    : m_Nodes(size_t(maxNodes)), m_First(size_t(hashSize), kNullIdx), m_Next(size_t(maxNodes), kNullIdx)
{
}

void NodePool::Clear()
{
    std::fill(m_First.begin(), m_First.end(), kNullIdx);
    m_Count = 0;
}

Node* NodePool::FindNode(PolyRef id, uint8_t state) const
{
    const uint32_t bucket = HashRef(id) & uint32_t(m_First.size() - 1);
    uint16_t i = m_First[bucket];
    while (i != kNullIdx)
    {
        if (m_Nodes[i].id == id && m_Nodes[i].state == state)
            return const_cast<Node*>(&m_Nodes[i]);
        i = m_Next[i];
    }
    return nullptr;
}

Node* NodePool::GetNode(PolyRef id, uint8_t state)
{
    const uint32_t bucket = HashRef(id) & uint32_t(m_First.size() - 1);
    uint16_t i = m_First[bucket];
    while (i != kNullIdx)
    {
        if (m_Nodes[i].id == id && m_Nodes[i].state == state)
            return &m_Nodes[i];
        i = m_Next[i];
    }
    if (m_Count >= int(m_Nodes.size()))
        return nullptr;
    i = uint16_t(m_Count++);
    Node& node = m_Nodes[i];
    node = Node{};
    node.id = id;
    node.state = state;
    m_Next[i] = m_First[bucket];
    m_First[bucket] = i;
    return &node;
}

void NodeQueue::BubbleUp(size_t i, Node* node)
{
    size_t parent = (i - 1) / 2;
    while (i > 0 && m_Heap[parent]->total > node->total)
    {
        m_Heap[i] = m_Heap[parent];
        i = parent;
        parent = (i - 1) / 2;
    }
    m_Heap[i] = node;
}

void NodeQueue::TrickleDown(size_t i, Node* node)
{
    size_t child = i * 2 + 1;
    while (child < m_Heap.size())
    {
        if (child + 1 < m_Heap.size() && m_Heap[child]->total > m_Heap[child + 1]->total)
            child++;
        m_Heap[i] = m_Heap[child];
        i = child;
        child = i * 2 + 1;
    }
    BubbleUp(i, node);
}

Node* NodeQueue::Pop()
{
    Node* result = m_Heap[0];
    Node* last = m_Heap.back();
    m_Heap.pop_back();
    if (!m_Heap.empty())
        TrickleDown(0, last);
    return result;
}

void NodeQueue::Push(Node* node)
{
    m_Heap.push_back(node);
    BubbleUp(m_Heap.size() - 1, node);
}

void NodeQueue::Modify(Node* node)
{
    for (size_t i = 0; i < m_Heap.size(); ++i)
        if (m_Heap[i] == node)
        {
            BubbleUp(i, node);
            return;
        }
}

NavMeshQuery::NavMeshQuery() = default;

NavMeshQuery::~NavMeshQuery()
{
    delete m_NodePool;
    delete m_TinyNodePool;
    delete m_OpenList;
}

Status NavMeshQuery::Init(const NavMeshStore* mesh, int maxNodes)
{
    if (maxNodes <= 0 || maxNodes > 0xFFFF - 1)
        return kFailure | kInvalidParam;
    m_Mesh = mesh;
    delete m_NodePool;
    delete m_TinyNodePool;
    delete m_OpenList;
    m_NodePool = new NodePool(maxNodes, int(dtNextPow2(uint32_t(maxNodes / 4 > 0 ? maxNodes / 4 : 1))));
    m_TinyNodePool = new NodePool(64, 32);
    m_OpenList = new NodeQueue(maxNodes);
    m_Query = SlicedQuery();
    return kSuccess;
}

template <class Visit>
void NavMeshQuery::QueryPolygonsInTile(const MeshTile* tile, const float* qmin, const float* qmax,
                                       const QueryFilter& filter, Visit&& visit) const
{
    PolyRef polys[128];
    // The store's tile query, then the filter, in the tile's own order.
    if (tile->bvTree)
    {
        // The tree may hold more polygons than one batch: walk it here.
        const BVNode* node = &tile->bvTree[0];
        const BVNode* end = &tile->bvTree[tile->header->bvNodeCount];
        const float* tbmin = tile->header->bmin;
        const float* tbmax = tile->header->bmax;
        const float qfac = tile->header->bvQuantFactor;
        uint16_t bmin[3], bmax[3];
        for (int i = 0; i < 3; ++i)
        {
            const float mn = std::clamp(qmin[i], tbmin[i], tbmax[i]) - tbmin[i];
            const float mx = std::clamp(qmax[i], tbmin[i], tbmax[i]) - tbmin[i];
            bmin[i] = uint16_t(uint16_t(qfac * mn) & 0xfffe);
            bmax[i] = uint16_t(uint16_t(qfac * mx + 1) | 1);
        }
        const PolyRef base = m_Mesh->GetPolyRefBase(tile);
        while (node < end)
        {
            const bool overlap = dtOverlapQuantBounds(bmin, bmax, node->bmin, node->bmax);
            const bool isLeaf = node->i >= 0;
            if (isLeaf && overlap && filter.Pass(&tile->polys[node->i]))
                visit(tile, base | PolyRef(node->i));
            if (overlap || isLeaf)
                node++;
            else
                node += -node->i;
        }
        return;
    }
    const PolyRef base = m_Mesh->GetPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const Poly* p = &tile->polys[i];
        if (p->Type() == kPolyTypeOffMesh || !filter.Pass(p))
            continue;
        float bmin[3], bmax[3];
        dtVcopy(bmin, &tile->verts[p->verts[0] * 3]);
        dtVcopy(bmax, bmin);
        for (int j = 1; j < p->vertCount; ++j)
        {
            dtVmin(bmin, &tile->verts[p->verts[j] * 3]);
            dtVmax(bmax, &tile->verts[p->verts[j] * 3]);
        }
        if (dtOverlapBounds(qmin, qmax, bmin, bmax))
            visit(tile, base | PolyRef(i));
    }
    (void)polys;
}

template <class Visit>
Status NavMeshQuery::QueryPolygonsVisit(const float* center, const float* halfExtents,
                                        const QueryFilter& filter, Visit&& visit) const
{
    if (!m_Mesh || !Finite3(center) || !Finite3(halfExtents) || halfExtents[0] < 0 || halfExtents[1] < 0 ||
        halfExtents[2] < 0)
        return kFailure | kInvalidParam;
    float bmin[3], bmax[3];
    dtVsub(bmin, center, halfExtents);
    dtVadd(bmax, center, halfExtents);
    int minx, miny, maxx, maxy;
    m_Mesh->CalcTileLoc(bmin, minx, miny);
    m_Mesh->CalcTileLoc(bmax, maxx, maxy);
    const int64_t cells = (int64_t(maxx) - minx + 1) * (int64_t(maxy) - miny + 1);
    constexpr int kMaxNeis = 32;
    const MeshTile* neis[kMaxNeis];
    if (cells > int64_t(m_Mesh->GetMaxTiles()) * 4 + 16)
    {
        // A box far larger than the mesh: visit the tiles there are.
        for (int i = 0; i < m_Mesh->GetMaxTiles(); ++i)
        {
            const MeshTile* t = m_Mesh->GetTile(i);
            if (t->used && t->header->x >= minx && t->header->x <= maxx && t->header->y >= miny &&
                t->header->y <= maxy)
                QueryPolygonsInTile(t, bmin, bmax, filter, visit);
        }
        return kSuccess;
    }
    for (int y = miny; y <= maxy; ++y)
        for (int x = minx; x <= maxx; ++x)
        {
            const int n = m_Mesh->GetTilesAt(x, y, neis, kMaxNeis);
            for (int j = 0; j < n; ++j)
                QueryPolygonsInTile(neis[j], bmin, bmax, filter, visit);
        }
    return kSuccess;
}

Status NavMeshQuery::QueryPolygons(const float* center, const float* halfExtents, const QueryFilter& filter,
                                   PolyRef* polys, int* polyCount, int maxPolys) const
{
    *polyCount = 0;
    if (maxPolys < 0)
        return kFailure | kInvalidParam;
    int n = 0;
    bool overflow = false;
    const Status s = QueryPolygonsVisit(center, halfExtents, filter,
                                        [&](const MeshTile*, PolyRef ref)
                                        {
                                            if (n < maxPolys)
                                                polys[n++] = ref;
                                            else
                                                overflow = true;
                                        });
    *polyCount = n;
    if (Failed(s))
        return s;
    return kSuccess | (overflow ? kBufferTooSmall : 0);
}

Status NavMeshQuery::FindNearestPoly(const float* center, const float* halfExtents, const QueryFilter& filter,
                                     PolyRef* nearestRef, float* nearestPt, bool* isOverPoly) const
{
    if (!nearestRef)
        return kFailure | kInvalidParam;
    *nearestRef = 0;
    PolyRef best = 0;
    float bestPt[3] = {0, 0, 0};
    float bestDist = FLT_MAX;
    bool bestOver = false;
    const Status s = QueryPolygonsVisit(center, halfExtents, filter,
                                        [&](const MeshTile* tile, PolyRef ref)
                                        {
                                            float closest[3];
                                            bool over = false;
                                            m_Mesh->ClosestPointOnPoly(ref, center, closest, &over);
                                            const float d = NearestPolyDistanceSqr(
                                                center, closest, over, tile->header->walkableClimb);
                                            if (d < bestDist)
                                            {
                                                dtVcopy(bestPt, closest);
                                                bestDist = d;
                                                best = ref;
                                                bestOver = over;
                                            }
                                        });
    if (Failed(s))
        return s;
    *nearestRef = best;
    if (nearestPt && best)
        dtVcopy(nearestPt, bestPt);
    if (isOverPoly)
        *isOverPoly = bestOver;
    return kSuccess;
}

Status NavMeshQuery::ClosestPointOnPoly(PolyRef ref, const float* pos, float* closest,
                                        bool* posOverPoly) const
{
    if (!m_Mesh || !m_Mesh->IsValidPolyRef(ref) || !Finite3(pos) || !closest)
        return kFailure | kInvalidParam;
    m_Mesh->ClosestPointOnPoly(ref, pos, closest, posOverPoly);
    if (m_HeightQuery && posOverPoly && *posOverPoly)
    {
        const MeshTile* tile;
        const Poly* poly;
        m_Mesh->GetTileAndPolyByRefUnsafe(ref, &tile, &poly);
        float h;
        if (Succeeded(m_HeightQuery->GetHeight(tile, poly, pos, &h)))
            closest[1] = h;
    }
    return kSuccess;
}

Status NavMeshQuery::ClosestPointOnPolyBoundary(PolyRef ref, const float* pos, float* closest) const
{
    const MeshTile* tile;
    const Poly* poly;
    if (!m_Mesh || Failed(m_Mesh->GetTileAndPolyByRef(ref, &tile, &poly)) || !Finite3(pos) || !closest)
        return kFailure | kInvalidParam;
    float verts[kVertsPerPoly * 3], edged[kVertsPerPoly], edget[kVertsPerPoly];
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    if (dtDistancePtPolyEdgesSqr(pos, verts, nv, edged, edget))
        dtVcopy(closest, pos);
    else
    {
        float dmin = edged[0];
        int imin = 0;
        for (int i = 1; i < nv; ++i)
            if (edged[i] < dmin)
                dmin = edged[i], imin = i;
        dtVlerp(closest, &verts[imin * 3], &verts[((imin + 1) % nv) * 3], edget[imin]);
    }
    return kSuccess;
}

Status NavMeshQuery::GetPolyHeight(PolyRef ref, const float* pos, float* height) const
{
    const MeshTile* tile;
    const Poly* poly;
    if (!m_Mesh || Failed(m_Mesh->GetTileAndPolyByRef(ref, &tile, &poly)) || !pos || !std::isfinite(pos[0]) ||
        !std::isfinite(pos[2]))
        return kFailure | kInvalidParam;
    if (poly->Type() == kPolyTypeOffMesh)
    {
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        const float* v1 = &tile->verts[poly->verts[1] * 3];
        float t;
        dtDistancePtSegSqr2D(pos, v0, v1, t);
        if (height)
            *height = v0[1] + (v1[1] - v0[1]) * t;
        return kSuccess;
    }
    if (m_HeightQuery)
    {
        if (!m_Mesh->GetPolyHeight(tile, poly, pos, nullptr))
            return kFailure | kInvalidParam;
        float h = pos[1];
        const Status s = m_HeightQuery->GetHeight(tile, poly, pos, &h);
        if (height)
            *height = h;
        return Failed(s) ? s : kSuccess;
    }
    return m_Mesh->GetPolyHeight(tile, poly, pos, height) ? kSuccess : (kFailure | kInvalidParam);
}

Status NavMeshQuery::GetPortalPoints(PolyRef from, PolyRef to, float* left, float* right, uint8_t& fromType,
                                     uint8_t& toType) const
{
    const MeshTile *fromTile, *toTile;
    const Poly *fromPoly, *toPoly;
    if (Failed(m_Mesh->GetTileAndPolyByRef(from, &fromTile, &fromPoly)))
        return kFailure | kInvalidParam;
    fromType = fromPoly->Type();
    if (Failed(m_Mesh->GetTileAndPolyByRef(to, &toTile, &toPoly)))
        return kFailure | kInvalidParam;
    toType = toPoly->Type();
    return GetPortalPoints(from, fromPoly, fromTile, to, toPoly, toTile, left, right);
}

Status NavMeshQuery::GetPortalPoints(PolyRef from, const Poly* fromPoly, const MeshTile* fromTile, PolyRef to,
                                     const Poly* toPoly, const MeshTile* toTile, float* left,
                                     float* right) const
{
    const Link* link = nullptr;
    for (uint32_t i = fromPoly->firstLink; i != kNullLink; i = fromTile->links[i].next)
        if (fromTile->links[i].ref == to)
        {
            link = &fromTile->links[i];
            break;
        }
    if (!link)
        return kFailure | kInvalidParam;
    if (fromPoly->Type() == kPolyTypeOffMesh)
    {
        for (uint32_t i = fromPoly->firstLink; i != kNullLink; i = fromTile->links[i].next)
            if (fromTile->links[i].ref == to)
            {
                const int v = fromTile->links[i].edge;
                dtVcopy(left, &fromTile->verts[fromPoly->verts[v] * 3]);
                dtVcopy(right, &fromTile->verts[fromPoly->verts[v] * 3]);
                return kSuccess;
            }
        return kFailure | kInvalidParam;
    }
    if (toPoly->Type() == kPolyTypeOffMesh)
    {
        for (uint32_t i = toPoly->firstLink; i != kNullLink; i = toTile->links[i].next)
            if (toTile->links[i].ref == from)
            {
                const int v = toTile->links[i].edge;
                dtVcopy(left, &toTile->verts[toPoly->verts[v] * 3]);
                dtVcopy(right, &toTile->verts[toPoly->verts[v] * 3]);
                return kSuccess;
            }
        return kFailure | kInvalidParam;
    }
    const int v0 = fromPoly->verts[link->edge];
    const int v1 = fromPoly->verts[(link->edge + 1) % fromPoly->vertCount];
    dtVcopy(left, &fromTile->verts[v0 * 3]);
    dtVcopy(right, &fromTile->verts[v1 * 3]);
    // A portal at a tile border may cover only part of the edge.
    if (link->side != 0xff && (link->bmin != 0 || link->bmax != 255))
    {
        const float s = 1.0f / 255.0f;
        dtVlerp(left, &fromTile->verts[v0 * 3], &fromTile->verts[v1 * 3], link->bmin * s);
        dtVlerp(right, &fromTile->verts[v0 * 3], &fromTile->verts[v1 * 3], link->bmax * s);
    }
    return kSuccess;
}

Status NavMeshQuery::GetEdgeMidPoint(PolyRef from, const Poly* fromPoly, const MeshTile* fromTile, PolyRef to,
                                     const Poly* toPoly, const MeshTile* toTile, float* mid) const
{
    float left[3], right[3];
    const Status s = GetPortalPoints(from, fromPoly, fromTile, to, toPoly, toTile, left, right);
    if (Failed(s))
        return s;
    mid[0] = (left[0] + right[0]) * 0.5f;
    mid[1] = (left[1] + right[1]) * 0.5f;
    mid[2] = (left[2] + right[2]) * 0.5f;
    return kSuccess;
}

Status NavMeshQuery::Raycast(PolyRef startRef, const float* startPos, const float* endPos,
                             const QueryFilter& filter, bool useCosts, RaycastHit* hit, PolyRef prevRef) const
{
    if (!hit || !m_Mesh || !m_Mesh->IsValidPolyRef(startRef) || !Finite3(startPos) || !Finite3(endPos) ||
        (prevRef && !m_Mesh->IsValidPolyRef(prevRef)))
        return kFailure | kInvalidParam;
    hit->t = 0;
    hit->pathCount = 0;
    hit->pathCost = 0;
    dtVset(hit->hitNormal, 0, 0, 0);
    float dir[3], curPos[3], lastPos[3];
    float verts[kVertsPerPoly * 3 + 3];
    int n = 0;
    dtVcopy(curPos, startPos);
    dtVsub(dir, endPos, startPos);
    Status status = kSuccess;

    const MeshTile *prevTile = nullptr, *tile, *nextTile = nullptr;
    const Poly *prevPoly = nullptr, *poly, *nextPoly = nullptr;
    m_Mesh->GetTileAndPolyByRefUnsafe(startRef, &tile, &poly);
    if (prevRef)
        m_Mesh->GetTileAndPolyByRefUnsafe(prevRef, &prevTile, &prevPoly);
    PolyRef curRef = startRef;
    // A ray leaves each polygon through its far side, so it never steps back
    // into the one it came from, and it crosses each polygon once. Damaged
    // neighbour data can still make a cycle: the walk is bounded.
    int steps = 0;
    while (curRef)
    {
        if (++steps > kMaxRaySteps)
        {
            hit->pathCount = n;
            return status;
        }
        int nv = 0;
        for (int i = 0; i < poly->vertCount; ++i)
        {
            dtVcopy(&verts[nv * 3], &tile->verts[poly->verts[i] * 3]);
            nv++;
        }
        float tmin, tmax;
        int segMin, segMax;
        if (!dtIntersectSegmentPoly2D(startPos, endPos, verts, nv, tmin, tmax, segMin, segMax))
        {
            // The ray missed the polygon: keep the last t.
            hit->pathCount = n;
            return status;
        }
        hit->hitEdgeIndex = segMax;
        if (tmax > hit->t)
            hit->t = tmax;
        if (n < hit->maxPath)
            hit->path[n++] = curRef;
        else
            status |= kBufferTooSmall;
        if (segMax == -1)
        {
            // The ray ends inside this polygon.
            hit->t = FLT_MAX;
            hit->pathCount = n;
            if (useCosts)
                hit->pathCost += filter.Cost(curPos, endPos, tile, poly);
            return status;
        }
        PolyRef nextRef = 0;
        for (uint32_t i = poly->firstLink; i != kNullLink; i = tile->links[i].next)
        {
            const Link* link = &tile->links[i];
            if (int(link->edge) != segMax)
                continue;
            m_Mesh->GetTileAndPolyByRefUnsafe(link->ref, &nextTile, &nextPoly);
            if (nextPoly->Type() == kPolyTypeOffMesh)
                continue;
            if (!filter.Pass(nextPoly))
                continue;
            if (link->side == 0xff || (link->bmin == 0 && link->bmax == 255))
            {
                nextRef = link->ref;
                break;
            }
            const int v0 = poly->verts[link->edge];
            const int v1 = poly->verts[(link->edge + 1) % poly->vertCount];
            const float* left = &tile->verts[v0 * 3];
            const float* right = &tile->verts[v1 * 3];
            const int c = (link->side == 0 || link->side == 4)   ? 2
                          : (link->side == 2 || link->side == 6) ? 0
                                                                 : -1;
            if (c < 0)
                continue;
            const float s = 1.0f / 255.0f;
            float lmin = left[c] + (right[c] - left[c]) * (link->bmin * s);
            float lmax = left[c] + (right[c] - left[c]) * (link->bmax * s);
            if (lmin > lmax)
                std::swap(lmin, lmax);
            const float x = startPos[c] + (endPos[c] - startPos[c]) * tmax;
            if (x >= lmin && x <= lmax)
            {
                nextRef = link->ref;
                break;
            }
        }
        if (useCosts)
        {
            // The far crossing point, with its height from the crossed edge.
            dtVcopy(lastPos, curPos);
            dtVmad(curPos, startPos, dir, hit->t);
            const float* e1 = &verts[segMax * 3];
            const float* e2 = &verts[((segMax + 1) % nv) * 3];
            float eDir[3], diff[3];
            dtVsub(eDir, e2, e1);
            dtVsub(diff, curPos, e1);
            const float s = dtSqr(eDir[0]) > dtSqr(eDir[2]) ? diff[0] / eDir[0] : diff[2] / eDir[2];
            curPos[1] = e1[1] + eDir[1] * s;
            hit->pathCost += filter.Cost(lastPos, curPos, tile, poly);
        }
        if (!nextRef)
        {
            // A wall.
            const int a = segMax;
            const int b = segMax + 1 < nv ? segMax + 1 : 0;
            const float* va = &verts[a * 3];
            const float* vb = &verts[b * 3];
            const float dx = vb[0] - va[0];
            const float dz = vb[2] - va[2];
            hit->hitNormal[0] = dz;
            hit->hitNormal[1] = 0;
            hit->hitNormal[2] = -dx;
            dtVnormalize(hit->hitNormal);
            hit->pathCount = n;
            return status;
        }
        if (nextRef == prevRef && steps > 1)
        {
            // Back into the polygon it just left: the tile data is bad.
            hit->pathCount = n;
            return status;
        }
        prevRef = curRef;
        curRef = nextRef;
        prevTile = tile;
        tile = nextTile;
        prevPoly = poly;
        poly = nextPoly;
    }
    (void)prevTile;
    (void)prevPoly;
    hit->pathCount = n;
    return status;
}

Status NavMeshQuery::MoveAlongSurface(PolyRef startRef, const float* startPos, const float* endPos,
                                      const QueryFilter& filter, float* resultPos, PolyRef* visited,
                                      int* visitedCount, int maxVisitedSize) const
{
    if (!visitedCount)
        return kFailure | kInvalidParam;
    *visitedCount = 0;
    if (!m_Mesh || !m_Mesh->IsValidPolyRef(startRef) || !Finite3(startPos) || !Finite3(endPos) ||
        !resultPos || !visited || maxVisitedSize <= 0)
        return kFailure | kInvalidParam;
    Status status = kSuccess;
    constexpr int kMaxStack = 48;
    Node* stack[kMaxStack];
    int nstack = 0;
    m_TinyNodePool->Clear();
    Node* startNode = m_TinyNodePool->GetNode(startRef);
    startNode->pidx = 0;
    startNode->cost = 0;
    startNode->total = 0;
    startNode->flags = kNodeClosed;
    stack[nstack++] = startNode;

    float bestPos[3];
    float bestDist = FLT_MAX;
    Node* bestNode = nullptr;
    dtVcopy(bestPos, startPos);
    float searchPos[3];
    dtVlerp(searchPos, startPos, endPos, 0.5f);
    const float searchRadSqr = dtSqr(dtVdist(startPos, endPos) / 2.0f + 0.001f);
    float verts[kVertsPerPoly * 3];

    while (nstack)
    {
        Node* curNode = stack[0];
        for (int i = 0; i < nstack - 1; ++i)
            stack[i] = stack[i + 1];
        nstack--;
        const MeshTile* curTile;
        const Poly* curPoly;
        m_Mesh->GetTileAndPolyByRefUnsafe(curNode->id, &curTile, &curPoly);
        const int nverts = curPoly->vertCount;
        for (int i = 0; i < nverts; ++i)
            dtVcopy(&verts[i * 3], &curTile->verts[curPoly->verts[i] * 3]);
        if (dtPointInPolygon(endPos, verts, nverts))
        {
            bestNode = curNode;
            dtVcopy(bestPos, endPos);
            break;
        }
        for (int i = 0, j = nverts - 1; i < nverts; j = i++)
        {
            constexpr int kMaxNeis = 8;
            int nneis = 0;
            PolyRef neis[kMaxNeis];
            if (curPoly->neis[j] & kExtLink)
            {
                for (uint32_t k = curPoly->firstLink; k != kNullLink; k = curTile->links[k].next)
                {
                    const Link* link = &curTile->links[k];
                    if (link->edge == j && link->ref != 0)
                    {
                        const MeshTile* neiTile;
                        const Poly* neiPoly;
                        m_Mesh->GetTileAndPolyByRefUnsafe(link->ref, &neiTile, &neiPoly);
                        if (filter.Pass(neiPoly) && nneis < kMaxNeis)
                            neis[nneis++] = link->ref;
                    }
                }
            }
            else if (curPoly->neis[j])
            {
                const uint32_t idx = uint32_t(curPoly->neis[j] - 1);
                const PolyRef ref = m_Mesh->GetPolyRefBase(curTile) | idx;
                if (filter.Pass(&curTile->polys[idx]))
                    neis[nneis++] = ref;
            }
            if (!nneis)
            {
                const float* vj = &verts[j * 3];
                const float* vi = &verts[i * 3];
                float tseg;
                const float distSqr = dtDistancePtSegSqr2D(endPos, vj, vi, tseg);
                if (distSqr < bestDist)
                {
                    dtVlerp(bestPos, vj, vi, tseg);
                    bestDist = distSqr;
                    bestNode = curNode;
                }
            }
            else
            {
                for (int k = 0; k < nneis; ++k)
                {
                    Node* neighbourNode = m_TinyNodePool->GetNode(neis[k]);
                    if (!neighbourNode || (neighbourNode->flags & kNodeClosed))
                        continue;
                    const float* vj = &verts[j * 3];
                    const float* vi = &verts[i * 3];
                    float tseg;
                    if (dtDistancePtSegSqr2D(searchPos, vj, vi, tseg) > searchRadSqr)
                        continue;
                    if (nstack < kMaxStack)
                    {
                        neighbourNode->pidx = m_TinyNodePool->GetNodeIdx(curNode);
                        neighbourNode->flags |= kNodeClosed;
                        stack[nstack++] = neighbourNode;
                    }
                }
            }
        }
    }
    int n = 0;
    if (bestNode)
    {
        Node* prev = nullptr;
        Node* node = bestNode;
        do
        {
            Node* next = m_TinyNodePool->GetNodeAtIdx(node->pidx);
            node->pidx = m_TinyNodePool->GetNodeIdx(prev);
            prev = node;
            node = next;
        } while (node);
        node = prev;
        do
        {
            visited[n++] = node->id;
            if (n >= maxVisitedSize)
            {
                status |= kBufferTooSmall;
                break;
            }
            node = m_TinyNodePool->GetNodeAtIdx(node->pidx);
        } while (node);
    }
    dtVcopy(resultPos, bestPos);
    *visitedCount = n;
    return status;
}

Status NavMeshQuery::GetPathToNode(Node* endNode, PolyRef* path, int* pathCount, int maxPath) const
{
    Node* cur = endNode;
    int length = 0;
    do
    {
        length++;
        cur = m_NodePool->GetNodeAtIdx(cur->pidx);
    } while (cur);
    cur = endNode;
    int writeCount;
    for (writeCount = length; writeCount > maxPath; writeCount--)
        cur = m_NodePool->GetNodeAtIdx(cur->pidx);
    for (int i = writeCount - 1; i >= 0; i--)
    {
        path[i] = cur->id;
        cur = m_NodePool->GetNodeAtIdx(cur->pidx);
    }
    *pathCount = std::min(length, maxPath);
    return length > maxPath ? kSuccess | kBufferTooSmall : kSuccess;
}

Status NavMeshQuery::FindPath(PolyRef startRef, PolyRef endRef, const float* startPos, const float* endPos,
                              const QueryFilter& filter, PolyRef* path, int* pathCount, int maxPath) const
{
    if (!pathCount)
        return kFailure | kInvalidParam;
    *pathCount = 0;
    if (!m_Mesh || !m_Mesh->IsValidPolyRef(startRef) || !m_Mesh->IsValidPolyRef(endRef) ||
        !Finite3(startPos) || !Finite3(endPos) || !path || maxPath <= 0)
        return kFailure | kInvalidParam;
    if (startRef == endRef)
    {
        path[0] = startRef;
        *pathCount = 1;
        return kSuccess;
    }
    m_NodePool->Clear();
    m_OpenList->Clear();
    Node* startNode = m_NodePool->GetNode(startRef);
    dtVcopy(startNode->pos, startPos);
    startNode->pidx = 0;
    startNode->cost = 0;
    startNode->total = dtVdist(startPos, endPos) * kHeuristicScale;
    startNode->flags = kNodeOpen;
    m_OpenList->Push(startNode);
    Node* lastBestNode = startNode;
    float lastBestNodeCost = startNode->total;
    bool outOfNodes = false;

    while (!m_OpenList->Empty())
    {
        Node* bestNode = m_OpenList->Pop();
        bestNode->flags = uint8_t((bestNode->flags & ~kNodeOpen) | kNodeClosed);
        if (bestNode->id == endRef)
        {
            lastBestNode = bestNode;
            break;
        }
        const PolyRef bestRef = bestNode->id;
        const MeshTile* bestTile;
        const Poly* bestPoly;
        m_Mesh->GetTileAndPolyByRefUnsafe(bestRef, &bestTile, &bestPoly);
        PolyRef parentRef = 0;
        if (bestNode->pidx)
            parentRef = m_NodePool->GetNodeAtIdx(bestNode->pidx)->id;
        for (uint32_t i = bestPoly->firstLink; i != kNullLink; i = bestTile->links[i].next)
        {
            const PolyRef neighbourRef = bestTile->links[i].ref;
            if (!neighbourRef || neighbourRef == parentRef)
                continue;
            const MeshTile* neighbourTile;
            const Poly* neighbourPoly;
            m_Mesh->GetTileAndPolyByRefUnsafe(neighbourRef, &neighbourTile, &neighbourPoly);
            if (!filter.Pass(neighbourPoly))
                continue;
            // Crossing a tile border from different sides gives separate nodes.
            uint8_t crossSide = 0;
            if (bestTile->links[i].side != 0xff)
                crossSide = uint8_t(bestTile->links[i].side >> 1);
            Node* neighbourNode = m_NodePool->GetNode(neighbourRef, crossSide);
            if (!neighbourNode)
            {
                outOfNodes = true;
                continue;
            }
            if (neighbourNode->flags == 0)
                GetEdgeMidPoint(bestRef, bestPoly, bestTile, neighbourRef, neighbourPoly, neighbourTile,
                                neighbourNode->pos);
            float cost, heuristic;
            if (neighbourRef == endRef)
            {
                const float curCost = filter.Cost(bestNode->pos, neighbourNode->pos, bestTile, bestPoly);
                const float endCost = filter.Cost(neighbourNode->pos, endPos, neighbourTile, neighbourPoly);
                cost = bestNode->cost + curCost + endCost;
                heuristic = 0;
            }
            else
            {
                const float curCost = filter.Cost(bestNode->pos, neighbourNode->pos, bestTile, bestPoly);
                cost = bestNode->cost + curCost;
                heuristic = dtVdist(neighbourNode->pos, endPos) * kHeuristicScale;
            }
            const float total = cost + heuristic;
            if ((neighbourNode->flags & kNodeOpen) && total >= neighbourNode->total)
                continue;
            if ((neighbourNode->flags & kNodeClosed) && total >= neighbourNode->total)
                continue;
            neighbourNode->pidx = m_NodePool->GetNodeIdx(bestNode);
            neighbourNode->id = neighbourRef;
            neighbourNode->flags = uint8_t(neighbourNode->flags & ~kNodeClosed);
            neighbourNode->cost = cost;
            neighbourNode->total = total;
            if (neighbourNode->flags & kNodeOpen)
                m_OpenList->Modify(neighbourNode);
            else
            {
                neighbourNode->flags |= kNodeOpen;
                m_OpenList->Push(neighbourNode);
            }
            if (heuristic < lastBestNodeCost)
            {
                lastBestNodeCost = heuristic;
                lastBestNode = neighbourNode;
            }
        }
    }
    Status status = GetPathToNode(lastBestNode, path, pathCount, maxPath);
    if (lastBestNode->id != endRef)
        status |= kPartialResult;
    if (outOfNodes)
        status |= kOutOfNodes;
    return status;
}

Status NavMeshQuery::InitSlicedFindPath(PolyRef startRef, PolyRef endRef, const float* startPos,
                                        const float* endPos, const QueryFilter& filter)
{
    m_Query = SlicedQuery();
    m_Query.status = kFailure;
    m_Query.startRef = startRef;
    m_Query.endRef = endRef;
    if (!m_Mesh || !m_Mesh->IsValidPolyRef(startRef) || !m_Mesh->IsValidPolyRef(endRef) ||
        !Finite3(startPos) || !Finite3(endPos))
        return kFailure | kInvalidParam;
    dtVcopy(m_Query.startPos, startPos);
    dtVcopy(m_Query.endPos, endPos);
    m_Query.filter = filter;
    if (startRef == endRef)
    {
        m_Query.status = kSuccess;
        return kSuccess;
    }
    m_NodePool->Clear();
    m_OpenList->Clear();
    Node* startNode = m_NodePool->GetNode(startRef);
    dtVcopy(startNode->pos, startPos);
    startNode->pidx = 0;
    startNode->cost = 0;
    startNode->total = dtVdist(startPos, endPos) * kHeuristicScale;
    startNode->flags = kNodeOpen;
    m_OpenList->Push(startNode);
    m_Query.status = kInProgress;
    m_Query.lastBestNode = startNode;
    m_Query.lastBestNodeCost = startNode->total;
    return m_Query.status;
}

Status NavMeshQuery::UpdateSlicedFindPath(int maxIter, int* doneIters)
{
    int iter = 0;
    if (doneIters)
        *doneIters = 0;
    if (!(m_Query.status & kInProgress))
        return m_Query.status;
    if (!m_Mesh->IsValidPolyRef(m_Query.startRef) || !m_Mesh->IsValidPolyRef(m_Query.endRef))
    {
        m_Query.status = kFailure;
        return kFailure;
    }
    const QueryFilter& filter = m_Query.filter;
    while (iter < maxIter && !m_OpenList->Empty())
    {
        iter++;
        Node* bestNode = m_OpenList->Pop();
        bestNode->flags = uint8_t((bestNode->flags & ~kNodeOpen) | kNodeClosed);
        if (bestNode->id == m_Query.endRef)
        {
            m_Query.lastBestNode = bestNode;
            m_Query.status = kSuccess | (m_Query.status & kDetailMask);
            if (doneIters)
                *doneIters = iter;
            return m_Query.status;
        }
        const PolyRef bestRef = bestNode->id;
        const MeshTile* bestTile;
        const Poly* bestPoly;
        if (Failed(m_Mesh->GetTileAndPolyByRef(bestRef, &bestTile, &bestPoly)))
        {
            // The polygon went away during the search.
            m_Query.status = kFailure;
            if (doneIters)
                *doneIters = iter;
            return m_Query.status;
        }
        PolyRef parentRef = 0;
        if (bestNode->pidx)
            parentRef = m_NodePool->GetNodeAtIdx(bestNode->pidx)->id;
        if (parentRef && !m_Mesh->IsValidPolyRef(parentRef))
        {
            m_Query.status = kFailure;
            if (doneIters)
                *doneIters = iter;
            return m_Query.status;
        }
        for (uint32_t i = bestPoly->firstLink; i != kNullLink; i = bestTile->links[i].next)
        {
            const PolyRef neighbourRef = bestTile->links[i].ref;
            if (!neighbourRef || neighbourRef == parentRef)
                continue;
            const MeshTile* neighbourTile;
            const Poly* neighbourPoly;
            m_Mesh->GetTileAndPolyByRefUnsafe(neighbourRef, &neighbourTile, &neighbourPoly);
            if (!filter.Pass(neighbourPoly))
                continue;
            Node* neighbourNode = m_NodePool->GetNode(neighbourRef);
            if (!neighbourNode)
            {
                m_Query.status |= kOutOfNodes;
                continue;
            }
            if (neighbourNode->pidx != 0 && neighbourNode->pidx == bestNode->pidx)
                continue;
            if (neighbourNode->flags == 0)
                GetEdgeMidPoint(bestRef, bestPoly, bestTile, neighbourRef, neighbourPoly, neighbourTile,
                                neighbourNode->pos);
            float cost = bestNode->cost + filter.Cost(bestNode->pos, neighbourNode->pos, bestTile, bestPoly);
            float heuristic;
            if (neighbourRef == m_Query.endRef)
            {
                cost += filter.Cost(neighbourNode->pos, m_Query.endPos, neighbourTile, neighbourPoly);
                heuristic = 0;
            }
            else
                heuristic = dtVdist(neighbourNode->pos, m_Query.endPos) * kHeuristicScale;
            const float total = cost + heuristic;
            if ((neighbourNode->flags & kNodeOpen) && total >= neighbourNode->total)
                continue;
            if ((neighbourNode->flags & kNodeClosed) && total >= neighbourNode->total)
                continue;
            neighbourNode->pidx = m_NodePool->GetNodeIdx(bestNode);
            neighbourNode->id = neighbourRef;
            neighbourNode->flags = uint8_t(neighbourNode->flags & ~kNodeClosed);
            neighbourNode->cost = cost;
            neighbourNode->total = total;
            if (neighbourNode->flags & kNodeOpen)
                m_OpenList->Modify(neighbourNode);
            else
            {
                neighbourNode->flags |= kNodeOpen;
                m_OpenList->Push(neighbourNode);
            }
            if (heuristic < m_Query.lastBestNodeCost)
            {
                m_Query.lastBestNodeCost = heuristic;
                m_Query.lastBestNode = neighbourNode;
            }
        }
    }
    if (m_OpenList->Empty())
        m_Query.status = kSuccess | (m_Query.status & kDetailMask);
    if (doneIters)
        *doneIters = iter;
    return m_Query.status;
}

Status NavMeshQuery::FinalizeSlicedFindPath(PolyRef* path, int* pathCount, int maxPath)
{
    return FinalizeSlicedFindPathPartial(nullptr, 0, path, pathCount, maxPath);
}

Status NavMeshQuery::FinalizeSlicedFindPathPartial(const PolyRef* existing, int existingSize, PolyRef* path,
                                                   int* pathCount, int maxPath)
{
    if (!pathCount)
        return kFailure | kInvalidParam;
    *pathCount = 0;
    if (!path || maxPath <= 0 || existingSize < 0 || (existingSize > 0 && !existing))
        return kFailure | kInvalidParam;
    if (Failed(m_Query.status) || !(m_Query.status & (kSuccess | kInProgress)))
    {
        m_Query = SlicedQuery();
        return kFailure;
    }
    int n = 0;
    if (m_Query.startRef == m_Query.endRef)
        path[n++] = m_Query.startRef;
    else
    {
        Node* node = nullptr;
        if (existing)
        {
            // The furthest polygon of the existing path the search reached.
            for (int i = existingSize - 1; i >= 0 && !node; --i)
                node = m_NodePool->FindNode(existing[i], 0);
            if (!node)
            {
                m_Query.status |= kPartialResult;
                node = m_Query.lastBestNode;
            }
        }
        else
        {
            node = m_Query.lastBestNode;
            if (node->id != m_Query.endRef)
                m_Query.status |= kPartialResult;
        }
        Node* prev = nullptr;
        do
        {
            Node* next = m_NodePool->GetNodeAtIdx(node->pidx);
            node->pidx = m_NodePool->GetNodeIdx(prev);
            prev = node;
            node = next;
        } while (node);
        node = prev;
        do
        {
            path[n++] = node->id;
            if (n >= maxPath)
            {
                if (m_NodePool->GetNodeAtIdx(node->pidx))
                    m_Query.status |= kBufferTooSmall;
                break;
            }
            node = m_NodePool->GetNodeAtIdx(node->pidx);
        } while (node);
    }
    const Status details = m_Query.status & kDetailMask;
    m_Query = SlicedQuery();
    *pathCount = n;
    return kSuccess | details;
}

Status NavMeshQuery::FindStraightPath(const float* startPos, const float* endPos, const PolyRef* path,
                                      int pathSize, float* straightPath, uint8_t* straightPathFlags,
                                      PolyRef* straightPathRefs, int* straightPathCount,
                                      int maxStraightPath) const
{
    if (!straightPathCount)
        return kFailure | kInvalidParam;
    *straightPathCount = 0;
    if (!m_Mesh || !Finite3(startPos) || !Finite3(endPos) || !path || pathSize <= 0 || !path[0] ||
        maxStraightPath <= 0 || !straightPath)
        return kFailure | kInvalidParam;
    float closestStartPos[3], closestEndPos[3];
    if (Failed(ClosestPointOnPolyBoundary(path[0], startPos, closestStartPos)))
        return kFailure | kInvalidParam;
    if (Failed(ClosestPointOnPolyBoundary(path[pathSize - 1], endPos, closestEndPos)))
        return kFailure | kInvalidParam;
    Status stat = AppendVertex(closestStartPos, kStraightPathStart, path[0], straightPath, straightPathFlags,
                               straightPathRefs, straightPathCount, maxStraightPath);
    if (stat != kInProgress)
        return stat;
    if (pathSize > 1)
    {
        float portalApex[3], portalLeft[3], portalRight[3];
        dtVcopy(portalApex, closestStartPos);
        dtVcopy(portalLeft, portalApex);
        dtVcopy(portalRight, portalApex);
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        uint8_t leftPolyType = 0, rightPolyType = 0;
        PolyRef leftPolyRef = path[0], rightPolyRef = path[0];
        for (int i = 0; i < pathSize; ++i)
        {
            float left[3], right[3];
            uint8_t toType;
            if (i + 1 < pathSize)
            {
                uint8_t fromType;
                if (Failed(GetPortalPoints(path[i], path[i + 1], left, right, fromType, toType)))
                {
                    // The path breaks here: end it on the last good polygon.
                    if (Failed(ClosestPointOnPolyBoundary(path[i], endPos, closestEndPos)))
                        return kFailure | kInvalidParam;
                    AppendVertex(closestEndPos, 0, path[i], straightPath, straightPathFlags, straightPathRefs,
                                 straightPathCount, maxStraightPath);
                    return kSuccess | kPartialResult |
                           (*straightPathCount >= maxStraightPath ? kBufferTooSmall : 0);
                }
                if (i == 0)
                {
                    float t;
                    if (dtDistancePtSegSqr2D(portalApex, left, right, t) < dtSqr(0.001f))
                        continue;
                }
            }
            else
            {
                dtVcopy(left, closestEndPos);
                dtVcopy(right, closestEndPos);
                toType = kPolyTypeGround;
            }
            if (dtTriArea2D(portalApex, portalRight, right) <= 0.0f)
            {
                if (dtVequal(portalApex, portalRight) || dtTriArea2D(portalApex, portalLeft, right) > 0.0f)
                {
                    dtVcopy(portalRight, right);
                    rightPolyRef = i + 1 < pathSize ? path[i + 1] : 0;
                    rightPolyType = toType;
                    rightIndex = i;
                }
                else
                {
                    dtVcopy(portalApex, portalLeft);
                    apexIndex = leftIndex;
                    uint8_t flags = 0;
                    if (!leftPolyRef)
                        flags = kStraightPathEnd;
                    else if (leftPolyType == kPolyTypeOffMesh)
                        flags = kStraightPathOffMesh;
                    stat = AppendVertex(portalApex, flags, leftPolyRef, straightPath, straightPathFlags,
                                        straightPathRefs, straightPathCount, maxStraightPath);
                    if (stat != kInProgress)
                        return stat;
                    dtVcopy(portalLeft, portalApex);
                    dtVcopy(portalRight, portalApex);
                    leftIndex = apexIndex;
                    rightIndex = apexIndex;
                    i = apexIndex;
                    continue;
                }
            }
            if (dtTriArea2D(portalApex, portalLeft, left) >= 0.0f)
            {
                if (dtVequal(portalApex, portalLeft) || dtTriArea2D(portalApex, portalRight, left) < 0.0f)
                {
                    dtVcopy(portalLeft, left);
                    leftPolyRef = i + 1 < pathSize ? path[i + 1] : 0;
                    leftPolyType = toType;
                    leftIndex = i;
                }
                else
                {
                    dtVcopy(portalApex, portalRight);
                    apexIndex = rightIndex;
                    uint8_t flags = 0;
                    if (!rightPolyRef)
                        flags = kStraightPathEnd;
                    else if (rightPolyType == kPolyTypeOffMesh)
                        flags = kStraightPathOffMesh;
                    stat = AppendVertex(portalApex, flags, rightPolyRef, straightPath, straightPathFlags,
                                        straightPathRefs, straightPathCount, maxStraightPath);
                    if (stat != kInProgress)
                        return stat;
                    dtVcopy(portalLeft, portalApex);
                    dtVcopy(portalRight, portalApex);
                    leftIndex = apexIndex;
                    rightIndex = apexIndex;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }
    AppendVertex(closestEndPos, kStraightPathEnd, 0, straightPath, straightPathFlags, straightPathRefs,
                 straightPathCount, maxStraightPath);
    return kSuccess | (*straightPathCount >= maxStraightPath ? kBufferTooSmall : 0);
}

Status NavMeshQuery::FindLocalNeighbourhood(PolyRef startRef, const float* centerPos, float radius,
                                            const QueryFilter& filter, PolyRef* resultRef,
                                            PolyRef* resultParent, int* resultCount, int maxResult) const
{
    if (!resultCount)
        return kFailure | kInvalidParam;
    *resultCount = 0;
    if (!m_Mesh || !m_Mesh->IsValidPolyRef(startRef) || !Finite3(centerPos) || !(radius >= 0) ||
        !std::isfinite(radius) || !resultRef || maxResult <= 0)
        return kFailure | kInvalidParam;
    constexpr int kMaxStack = 48;
    Node* stack[kMaxStack];
    int nstack = 0;
    m_TinyNodePool->Clear();
    Node* startNode = m_TinyNodePool->GetNode(startRef);
    startNode->pidx = 0;
    startNode->flags = kNodeClosed;
    stack[nstack++] = startNode;
    const float radiusSqr = dtSqr(radius);
    float pa[kVertsPerPoly * 3], pb[kVertsPerPoly * 3];
    Status status = kSuccess;
    int n = 0;
    resultRef[n] = startNode->id;
    if (resultParent)
        resultParent[n] = 0;
    ++n;
    while (nstack)
    {
        Node* curNode = stack[0];
        for (int i = 0; i < nstack - 1; ++i)
            stack[i] = stack[i + 1];
        nstack--;
        const PolyRef curRef = curNode->id;
        const MeshTile* curTile;
        const Poly* curPoly;
        m_Mesh->GetTileAndPolyByRefUnsafe(curRef, &curTile, &curPoly);
        for (uint32_t i = curPoly->firstLink; i != kNullLink; i = curTile->links[i].next)
        {
            const PolyRef neighbourRef = curTile->links[i].ref;
            if (!neighbourRef)
                continue;
            Node* neighbourNode = m_TinyNodePool->GetNode(neighbourRef);
            if (!neighbourNode || (neighbourNode->flags & kNodeClosed))
                continue;
            const MeshTile* neighbourTile;
            const Poly* neighbourPoly;
            m_Mesh->GetTileAndPolyByRefUnsafe(neighbourRef, &neighbourTile, &neighbourPoly);
            if (neighbourPoly->Type() == kPolyTypeOffMesh || !filter.Pass(neighbourPoly))
                continue;
            float va[3], vb[3];
            if (Failed(GetPortalPoints(curRef, curPoly, curTile, neighbourRef, neighbourPoly, neighbourTile,
                                       va, vb)))
                continue;
            float tseg;
            if (dtDistancePtSegSqr2D(centerPos, va, vb, tseg) > radiusSqr)
                continue;
            neighbourNode->flags |= kNodeClosed;
            neighbourNode->pidx = m_TinyNodePool->GetNodeIdx(curNode);
            const int npa = neighbourPoly->vertCount;
            for (int k = 0; k < npa; ++k)
                dtVcopy(&pa[k * 3], &neighbourTile->verts[neighbourPoly->verts[k] * 3]);
            bool overlap = false;
            for (int j = 0; j < n; ++j)
            {
                const PolyRef pastRef = resultRef[j];
                bool connected = false;
                for (uint32_t k = curPoly->firstLink; k != kNullLink; k = curTile->links[k].next)
                    if (curTile->links[k].ref == pastRef)
                    {
                        connected = true;
                        break;
                    }
                if (connected)
                    continue;
                const MeshTile* pastTile;
                const Poly* pastPoly;
                m_Mesh->GetTileAndPolyByRefUnsafe(pastRef, &pastTile, &pastPoly);
                const int npb = pastPoly->vertCount;
                for (int k = 0; k < npb; ++k)
                    dtVcopy(&pb[k * 3], &pastTile->verts[pastPoly->verts[k] * 3]);
                if (dtOverlapPolyPoly2D(pa, npa, pb, npb))
                {
                    overlap = true;
                    break;
                }
            }
            if (overlap)
                continue;
            if (n < maxResult)
            {
                resultRef[n] = neighbourRef;
                if (resultParent)
                    resultParent[n] = curRef;
                ++n;
            }
            else
                status |= kBufferTooSmall;
            if (nstack < kMaxStack)
                stack[nstack++] = neighbourNode;
        }
    }
    *resultCount = n;
    return status;
}

Status NavMeshQuery::GetPolyWallSegments(PolyRef ref, const QueryFilter& filter, float* segmentVerts,
                                         PolyRef* segmentRefs, int* segmentCount, int maxSegments) const
{
    if (!segmentCount)
        return kFailure | kInvalidParam;
    *segmentCount = 0;
    const MeshTile* tile;
    const Poly* poly;
    if (!m_Mesh || Failed(m_Mesh->GetTileAndPolyByRef(ref, &tile, &poly)) || !segmentVerts || maxSegments < 0)
        return kFailure | kInvalidParam;
    int n = 0;
    constexpr int kMaxInterval = 16;
    SegInterval ints[kMaxInterval];
    const bool storePortals = segmentRefs != nullptr;
    Status status = kSuccess;
    for (int i = 0, j = poly->vertCount - 1; i < poly->vertCount; j = i++)
    {
        int nints = 0;
        if (poly->neis[j] & kExtLink)
        {
            for (uint32_t k = poly->firstLink; k != kNullLink; k = tile->links[k].next)
            {
                const Link* link = &tile->links[k];
                if (link->edge == j && link->ref != 0)
                {
                    const MeshTile* neiTile;
                    const Poly* neiPoly;
                    m_Mesh->GetTileAndPolyByRefUnsafe(link->ref, &neiTile, &neiPoly);
                    if (filter.Pass(neiPoly))
                        InsertInterval(ints, nints, kMaxInterval, link->bmin, link->bmax, link->ref);
                }
            }
        }
        else
        {
            PolyRef neiRef = 0;
            if (poly->neis[j])
            {
                const uint32_t idx = uint32_t(poly->neis[j] - 1);
                neiRef = m_Mesh->GetPolyRefBase(tile) | idx;
                if (!filter.Pass(&tile->polys[idx]))
                    neiRef = 0;
            }
            if (neiRef != 0 && !storePortals)
                continue;
            if (n < maxSegments)
            {
                float* seg = &segmentVerts[n * 6];
                dtVcopy(seg + 0, &tile->verts[poly->verts[j] * 3]);
                dtVcopy(seg + 3, &tile->verts[poly->verts[i] * 3]);
                if (segmentRefs)
                    segmentRefs[n] = neiRef;
                n++;
            }
            else
                status |= kBufferTooSmall;
            continue;
        }
        InsertInterval(ints, nints, kMaxInterval, -1, 0, 0);
        InsertInterval(ints, nints, kMaxInterval, 255, 256, 0);
        const float* vj = &tile->verts[poly->verts[j] * 3];
        const float* vi = &tile->verts[poly->verts[i] * 3];
        for (int k = 1; k < nints; ++k)
        {
            if (storePortals && ints[k].ref)
            {
                if (n < maxSegments)
                {
                    float* seg = &segmentVerts[n * 6];
                    dtVlerp(seg + 0, vj, vi, ints[k].tmin / 255.0f);
                    dtVlerp(seg + 3, vj, vi, ints[k].tmax / 255.0f);
                    segmentRefs[n] = ints[k].ref;
                    n++;
                }
                else
                    status |= kBufferTooSmall;
            }
            const int imin = ints[k - 1].tmax, imax = ints[k].tmin;
            if (imin != imax)
            {
                if (n < maxSegments)
                {
                    float* seg = &segmentVerts[n * 6];
                    dtVlerp(seg + 0, vj, vi, imin / 255.0f);
                    dtVlerp(seg + 3, vj, vi, imax / 255.0f);
                    if (segmentRefs)
                        segmentRefs[n] = 0;
                    n++;
                }
                else
                    status |= kBufferTooSmall;
            }
        }
    }
    *segmentCount = n;
    return status;
}

bool NavMeshQuery::IsValidPolyRef(PolyRef ref, const QueryFilter& filter) const
{
    const MeshTile* tile;
    const Poly* poly;
    if (!m_Mesh || Failed(m_Mesh->GetTileAndPolyByRef(ref, &tile, &poly)))
        return false;
    return filter.Pass(poly);
}

float NavMeshQuery::PathCost(const float* startPos, const float* endPos, const PolyRef* path, int pathSize,
                             const QueryFilter& filter) const
{
    float cost = 0;
    float pos[3];
    dtVcopy(pos, startPos);
    for (int i = 0; i < pathSize; ++i)
    {
        const MeshTile* tile;
        const Poly* poly;
        if (Failed(m_Mesh->GetTileAndPolyByRef(path[i], &tile, &poly)))
            return FLT_MAX;
        float next[3];
        if (i + 1 < pathSize)
        {
            const MeshTile* nt;
            const Poly* np;
            if (Failed(m_Mesh->GetTileAndPolyByRef(path[i + 1], &nt, &np)) ||
                Failed(GetEdgeMidPoint(path[i], poly, tile, path[i + 1], np, nt, next)))
                return FLT_MAX;
        }
        else
            dtVcopy(next, endPos);
        cost += filter.Cost(pos, next, tile, poly);
        dtVcopy(pos, next);
    }
    return cost;
}
} // namespace nav
