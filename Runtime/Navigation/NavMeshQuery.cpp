// The ray walk, the nearest-polygon ranking and the portal walk of PathCost
// follow the Detour library's own (dtNavMeshQuery::raycast,
// dtFindNearestPolyQuery, dtNavMeshQuery::getPortalPoints), under the
// library's licence:
//
// Copyright (c) 2009-2010 Mikko Mononen memon@inside.org
//
// This software is provided 'as-is', without any express or implied
// warranty.  In no event will the authors be held liable for any damages
// arising from the use of this software.
// Permission is granted to anyone to use this software for any purpose,
// including commercial applications, and to alter it and redistribute it
// freely, subject to the following restrictions:
// 1. The origin of this software must not be misrepresented; you must not
//    claim that you wrote the original software. If you use this software
//    in a product, an acknowledgment in the product documentation would be
//    appreciated but is not required.
// 2. Altered source versions must be plainly marked as such, and must not be
//    misrepresented as being the original software.
// 3. This notice may not be removed or altered from any source distribution.
#include "Runtime/Navigation/NavMeshQuery.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace nav
{
namespace
{
// The mid point of the portal from `from` into `to`, on the library's links.
bool EdgeMidPoint(const dtNavMesh& mesh, PolyRef from, PolyRef to, float* mid)
{
    const dtMeshTile *fromTile, *toTile;
    const dtPoly *fromPoly, *toPoly;
    if (dtStatusFailed(mesh.getTileAndPolyByRef(from, &fromTile, &fromPoly)) ||
        dtStatusFailed(mesh.getTileAndPolyByRef(to, &toTile, &toPoly)))
        return false;
    const dtLink* link = nullptr;
    for (unsigned int i = fromPoly->firstLink; i != DT_NULL_LINK && !link; i = fromTile->links[i].next)
        if (fromTile->links[i].ref == to)
            link = &fromTile->links[i];
    if (!link)
        return false;
    float left[3], right[3];
    if (fromPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        dtVcopy(left, &fromTile->verts[fromPoly->verts[link->edge] * 3]);
        dtVcopy(right, left);
    }
    else if (toPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        const dtLink* back = nullptr;
        for (unsigned int i = toPoly->firstLink; i != DT_NULL_LINK && !back; i = toTile->links[i].next)
            if (toTile->links[i].ref == from)
                back = &toTile->links[i];
        if (!back)
            return false;
        dtVcopy(left, &toTile->verts[toPoly->verts[back->edge] * 3]);
        dtVcopy(right, left);
    }
    else
    {
        const float* v0 = &fromTile->verts[fromPoly->verts[link->edge] * 3];
        const float* v1 = &fromTile->verts[fromPoly->verts[(link->edge + 1) % fromPoly->vertCount] * 3];
        dtVcopy(left, v0);
        dtVcopy(right, v1);
        // A portal at a tile border may cover only part of the edge.
        if (link->side != 0xff && (link->bmin != 0 || link->bmax != 255))
        {
            const float s = 1.0f / 255.0f;
            dtVlerp(left, v0, v1, link->bmin * s);
            dtVlerp(right, v0, v1, link->bmax * s);
        }
    }
    dtVlerp(mid, left, right, 0.5f);
    return true;
}

bool Finite3(const float* v)
{
    return v && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

constexpr int kMaxRaySteps = 1 << 16;
constexpr float kMaxCoordinate = 1e18f;

bool Near3(const float* v)
{
    return v && std::fabs(v[0]) <= kMaxCoordinate && std::fabs(v[1]) <= kMaxCoordinate &&
           std::fabs(v[2]) <= kMaxCoordinate;
}

// The query box cut to the mesh's bounds (plus a margin), so the library
// never walks tile cells where no tile can be; false when nothing is left.
bool CutBox(const NavMeshStore& mesh, const float* center, const float* halfExtents, float* cutCenter,
            float* cutExtents)
{
    float mmin[3], mmax[3];
    if (!mesh.GetBounds(mmin, mmax))
        return false;
    for (int k = 0; k < 3; ++k)
    {
        const float lo = std::max(center[k] - halfExtents[k], mmin[k] - 1.0f);
        const float hi = std::min(center[k] + halfExtents[k], mmax[k] + 1.0f);
        if (!(lo <= hi))
            return false;
        cutCenter[k] = (lo + hi) * 0.5f;
        cutExtents[k] = (hi - lo) * 0.5f;
    }
    return true;
}

// The library walks every tile cell a query box spans, holding a tile or
// not: over a mesh whose few tiles lie far apart, or whose cells are tiny,
// one box would walk billions of empty cells. Such a box is asked cell by
// cell, over the cells that hold tiles (`ask` gets each cell's part of the
// box and may be called more than once).
constexpr int kMaxBoxCells = 4096;

template <class Ask>
dtStatus AskByCells(const dtNavMesh& mesh, const float* center, const float* extents, Ask ask)
{
    const float bmin[3] = {center[0] - extents[0], center[1] - extents[1], center[2] - extents[2]};
    const float bmax[3] = {center[0] + extents[0], center[1] + extents[1], center[2] + extents[2]};
    const dtNavMeshParams& params = *mesh.getParams();
    // The cell range in doubles: far coordinates overflow an int.
    auto cell = [](float p, float origin, float size)
    { return std::clamp(std::floor((double(p) - origin) / size), -2147483647.0, 2147483647.0); };
    const double minx = cell(bmin[0], params.orig[0], params.tileWidth);
    const double maxx = cell(bmax[0], params.orig[0], params.tileWidth);
    const double miny = cell(bmin[2], params.orig[2], params.tileHeight);
    const double maxy = cell(bmax[2], params.orig[2], params.tileHeight);
    if (!(minx <= maxx && miny <= maxy))
        return DT_SUCCESS;
    if ((maxx - minx + 1) * (maxy - miny + 1) <= double(kMaxBoxCells))
        return ask(center, extents);
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
    {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile == nullptr || tile->header == nullptr)
            continue;
        const int x = tile->header->x, y = tile->header->y;
        if (x >= minx && x <= maxx && y >= miny && y <= maxy)
            cells.emplace_back(x, y);
    }
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    dtStatus status = DT_SUCCESS;
    for (const auto& [x, y] : cells)
    {
        // The cell's part of the box, kept just inside the cell so that the
        // library finds this cell alone.
        const float inset[2] = {params.tileWidth * 1e-3f, params.tileHeight * 1e-3f};
        const float lo[2] = {std::max(bmin[0], params.orig[0] + x * params.tileWidth + inset[0]),
                             std::max(bmin[2], params.orig[2] + y * params.tileHeight + inset[1])};
        const float hi[2] = {std::min(bmax[0], params.orig[0] + (x + 1) * params.tileWidth - inset[0]),
                             std::min(bmax[2], params.orig[2] + (y + 1) * params.tileHeight - inset[1])};
        if (!(lo[0] <= hi[0] && lo[1] <= hi[1]))
            continue;
        const float c[3] = {(lo[0] + hi[0]) * 0.5f, center[1], (lo[1] + hi[1]) * 0.5f};
        const float e[3] = {(hi[0] - lo[0]) * 0.5f, extents[1], (hi[1] - lo[1]) * 0.5f};
        status = ask(c, e);
        if (dtStatusFailed(status))
            return status;
    }
    return status;
}

// The library's nearest-polygon ranking, for a box cut to the mesh: the
// distance is still taken from the asked centre.
class NearestPoly final : public dtPolyQuery
{
public:
    NearestPoly(const dtNavMeshQuery& query, const float* center) : m_Query(query), m_Center(center) {}
    void process(const dtMeshTile* tile, dtPoly**, dtPolyRef* refs, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            float closest[3];
            bool over = false;
            m_Query.closestPointOnPoly(refs[i], m_Center, closest, &over);
            float diff[3];
            dtVsub(diff, m_Center, closest);
            float d;
            if (over)
            {
                d = std::fabs(diff[1]) - tile->header->walkableClimb;
                d = d > 0 ? d * d : 0;
            }
            else
                d = dtVlenSqr(diff);
            if (d < m_Distance)
            {
                dtVcopy(point, closest);
                m_Distance = d;
                ref = refs[i];
                overPoly = over;
            }
        }
    }
    PolyRef ref = 0;
    float point[3] = {0, 0, 0};
    bool overPoly = false;

private:
    const dtNavMeshQuery& m_Query;
    const float* m_Center;
    float m_Distance = FLT_MAX;
};

// The library's default filter, whose own members it does not export.
bool Passes(const dtQueryFilter& filter, const dtPoly* poly)
{
    return (poly->flags & filter.getIncludeFlags()) != 0 && (poly->flags & filter.getExcludeFlags()) == 0;
}

float Cost(const dtQueryFilter& filter, const float* pa, const float* pb, const dtPoly* poly)
{
    return dtVdist(pa, pb) * filter.getAreaCost(poly->getArea());
}

// The library's ray walk, on the library's tiles, with one change: the walk
// is bounded. A ray leaves each polygon through its far side, so on a sound
// mesh it crosses each polygon once; damaged neighbour data in a loaded tile
// can make a cycle, which the library's walk would follow for ever.
Status WalkRay(const dtNavMesh& mesh, PolyRef startRef, const float* startPos, const float* endPos,
               const dtQueryFilter& filter, bool useCosts, RaycastHit* hit, PolyRef prevRef)
{
    hit->t = 0;
    hit->pathCount = 0;
    hit->pathCost = 0;
    dtVset(hit->hitNormal, 0, 0, 0);
    float dir[3], curPos[3], lastPos[3];
    float verts[DT_VERTS_PER_POLYGON * 3 + 3];
    int n = 0;
    dtVcopy(curPos, startPos);
    dtVsub(dir, endPos, startPos);
    Status status = kSuccess;

    const dtMeshTile *tile, *nextTile = nullptr;
    const dtPoly *poly, *nextPoly = nullptr;
    mesh.getTileAndPolyByRefUnsafe(startRef, &tile, &poly);
    PolyRef curRef = startRef;
    int steps = 0;
    while (curRef)
    {
        if (++steps > kMaxRaySteps)
            break;
        const int nv = poly->vertCount;
        for (int i = 0; i < nv; ++i)
            dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
        float tmin, tmax;
        int segMin, segMax;
        if (!dtIntersectSegmentPoly2D(startPos, endPos, verts, nv, tmin, tmax, segMin, segMax))
            break; // the ray missed the polygon: keep the last t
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
            if (useCosts)
                hit->pathCost += Cost(filter, curPos, endPos, poly);
            break;
        }
        PolyRef nextRef = 0;
        for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next)
        {
            const dtLink* link = &tile->links[i];
            if (int(link->edge) != segMax)
                continue;
            mesh.getTileAndPolyByRefUnsafe(link->ref, &nextTile, &nextPoly);
            if (nextPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
                continue;
            if (!Passes(filter, nextPoly))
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
            hit->pathCost += Cost(filter, lastPos, curPos, poly);
        }
        if (!nextRef)
        {
            // A wall.
            const float* va = &verts[segMax * 3];
            const float* vb = &verts[(segMax + 1 < nv ? segMax + 1 : 0) * 3];
            hit->hitNormal[0] = vb[2] - va[2];
            hit->hitNormal[1] = 0;
            hit->hitNormal[2] = -(vb[0] - va[0]);
            dtVnormalize(hit->hitNormal);
            break;
        }
        if (nextRef == prevRef && steps > 1)
            break; // back into the polygon it just left: the tile data is bad
        prevRef = curRef;
        curRef = nextRef;
        tile = nextTile;
        poly = nextPoly;
    }
    hit->pathCount = n;
    return status;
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

NavMeshQuery::NavMeshQuery() = default;

NavMeshQuery::~NavMeshQuery()
{
    dtFreeNavMeshQuery(m_Query);
}

Status NavMeshQuery::Init(const NavMeshStore* mesh, int maxNodes)
{
    if (!mesh || !mesh->GetDetourMesh() || maxNodes <= 0 || maxNodes > 0xFFFF - 1)
        return kFailure | kInvalidParam;
    if (!m_Query)
        m_Query = dtAllocNavMeshQuery();
    if (!m_Query)
        return kFailure | kOutOfMemory;
    const Status s = m_Query->init(mesh->GetDetourMesh(), maxNodes);
    if (Failed(s))
        return s;
    m_Mesh = mesh;
    if (!m_SlicedFilter)
        m_SlicedFilter = std::make_unique<dtQueryFilter>();
    if (!m_Filter)
        m_Filter = std::make_unique<dtQueryFilter>();
    m_FilterStamp = 0;
    return kSuccess;
}

const dtQueryFilter& NavMeshQuery::LibraryFilter(const QueryFilter& filter) const
{
    if (m_FilterStamp != m_Mesh->GetStamp() || std::memcmp(&filter, &m_FilterFrom, sizeof filter) != 0)
    {
        *m_Filter = dtQueryFilter();
        m_Mesh->ToDetourFilter(filter, *m_Filter);
        m_FilterFrom = filter;
        m_FilterStamp = m_Mesh->GetStamp();
    }
    return *m_Filter;
}

#define NAV_FILTER(name, from) const dtQueryFilter& name = LibraryFilter(from)

Status NavMeshQuery::FindNearestPoly(const float* center, const float* halfExtents, const QueryFilter& filter,
                                     PolyRef* nearestRef, float* nearestPt, bool* isOverPoly) const
{
    if (!m_Query || !nearestRef || !Near3(center) || !Near3(halfExtents) || halfExtents[0] < 0 ||
        halfExtents[1] < 0 || halfExtents[2] < 0)
        return kFailure | kInvalidParam;
    *nearestRef = 0;
    if (isOverPoly)
        *isOverPoly = false;
    float cutCenter[3], cutExtents[3];
    if (!CutBox(*m_Mesh, center, halfExtents, cutCenter, cutExtents))
        return kSuccess;
    NAV_FILTER(f, filter);
    NearestPoly nearest(*m_Query, center);
    const Status s = AskByCells(*m_Mesh->GetDetourMesh(), cutCenter, cutExtents,
                                [&](const float* c, const float* e)
                                { return m_Query->queryPolygons(c, e, &f, &nearest); });
    if (Failed(s))
        return s;
    *nearestRef = nearest.ref;
    if (nearestPt && nearest.ref)
        dtVcopy(nearestPt, nearest.point);
    if (isOverPoly)
        *isOverPoly = nearest.overPoly;
    return kSuccess;
}

Status NavMeshQuery::QueryPolygons(const float* center, const float* halfExtents, const QueryFilter& filter,
                                   PolyRef* polys, int* polyCount, int maxPolys) const
{
    if (!m_Query || !polyCount || !Near3(center) || !Near3(halfExtents) || halfExtents[0] < 0 ||
        halfExtents[1] < 0 || halfExtents[2] < 0)
        return kFailure | kInvalidParam;
    *polyCount = 0;
    float cutCenter[3], cutExtents[3];
    if (!CutBox(*m_Mesh, center, halfExtents, cutCenter, cutExtents))
        return kSuccess;
    NAV_FILTER(f, filter);
    return AskByCells(*m_Mesh->GetDetourMesh(), cutCenter, cutExtents,
                      [&](const float* c, const float* e)
                      {
                          int found = 0;
                          const dtStatus s = m_Query->queryPolygons(c, e, &f, polys + *polyCount, &found,
                                                                    maxPolys - *polyCount);
                          *polyCount += found;
                          return s;
                      });
}

Status NavMeshQuery::ClosestPointOnPoly(PolyRef ref, const float* pos, float* closest,
                                        bool* posOverPoly) const
{
    if (!m_Query || !m_Mesh->IsValidPolyRef(ref) || !Near3(pos) || !closest)
        return kFailure | kInvalidParam;
    bool over = false;
    const Status s = m_Query->closestPointOnPoly(ref, pos, closest, &over);
    if (Failed(s))
        return s;
    if (!posOverPoly)
        return kSuccess;
    *posOverPoly = over;
    if (m_HeightQuery && over)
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
    if (!m_Query)
        return kFailure | kInvalidParam;
    return m_Query->closestPointOnPolyBoundary(ref, pos, closest);
}

Status NavMeshQuery::GetPolyHeight(PolyRef ref, const float* pos, float* height) const
{
    const MeshTile* tile;
    const Poly* poly;
    if (!m_Query || Failed(m_Mesh->GetTileAndPolyByRef(ref, &tile, &poly)) || !pos ||
        !std::isfinite(pos[0]) || !std::isfinite(pos[2]))
        return kFailure | kInvalidParam;
    if (m_HeightQuery && poly->Type() == kPolyTypeGround)
    {
        // The library still decides whether the point lies over the polygon.
        float detail;
        const Status over = m_Query->getPolyHeight(ref, pos, &detail);
        if (Failed(over))
            return over;
        float h = pos[1];
        const Status s = m_HeightQuery->GetHeight(tile, poly, pos, &h);
        if (height)
            *height = h;
        return Failed(s) ? s : kSuccess;
    }
    float h = 0;
    const Status s = m_Query->getPolyHeight(ref, pos, &h);
    if (Succeeded(s) && height)
        *height = h;
    return s;
}

Status NavMeshQuery::Raycast(PolyRef startRef, const float* startPos, const float* endPos,
                             const QueryFilter& filter, bool useCosts, RaycastHit* hit, PolyRef prevRef) const
{
    if (!hit || !m_Query || !m_Mesh->IsValidPolyRef(startRef) || !Finite3(startPos) || !Finite3(endPos) ||
        (prevRef && !m_Mesh->IsValidPolyRef(prevRef)))
        return kFailure | kInvalidParam;
    NAV_FILTER(f, filter);
    return WalkRay(*m_Mesh->GetDetourMesh(), startRef, startPos, endPos, f, useCosts, hit, prevRef);
}

Status NavMeshQuery::MoveAlongSurface(PolyRef startRef, const float* startPos, const float* endPos,
                                      const QueryFilter& filter, float* resultPos, PolyRef* visited,
                                      int* visitedCount, int maxVisitedSize) const
{
    if (!m_Query)
        return kFailure | kInvalidParam;
    NAV_FILTER(f, filter);
    return m_Query->moveAlongSurface(startRef, startPos, endPos, &f, resultPos, visited, visitedCount,
                                     maxVisitedSize);
}

Status NavMeshQuery::FindPath(PolyRef startRef, PolyRef endRef, const float* startPos, const float* endPos,
                              const QueryFilter& filter, PolyRef* path, int* pathCount, int maxPath) const
{
    if (!m_Query)
        return kFailure | kInvalidParam;
    NAV_FILTER(f, filter);
    return m_Query->findPath(startRef, endRef, startPos, endPos, &f, path, pathCount, maxPath);
}

Status NavMeshQuery::FindStraightPath(const float* startPos, const float* endPos, const PolyRef* path,
                                      int pathSize, float* straightPath, uint8_t* straightPathFlags,
                                      PolyRef* straightPathRefs, int* straightPathCount,
                                      int maxStraightPath) const
{
    if (!m_Query)
        return kFailure | kInvalidParam;
    return m_Query->findStraightPath(startPos, endPos, path, pathSize, straightPath, straightPathFlags,
                                     straightPathRefs, straightPathCount, maxStraightPath);
}

Status NavMeshQuery::InitSlicedFindPath(PolyRef startRef, PolyRef endRef, const float* startPos,
                                        const float* endPos, const QueryFilter& filter)
{
    if (!m_Query)
        return kFailure | kInvalidParam;
    *m_SlicedFilter = dtQueryFilter();
    m_Mesh->ToDetourFilter(filter, *m_SlicedFilter);
    return m_Query->initSlicedFindPath(startRef, endRef, startPos, endPos, m_SlicedFilter.get());
}

Status NavMeshQuery::UpdateSlicedFindPath(int maxIter, int* doneIters)
{
    if (!m_Query)
        return kFailure | kInvalidParam;
    return m_Query->updateSlicedFindPath(maxIter, doneIters);
}

Status NavMeshQuery::FinalizeSlicedFindPath(PolyRef* path, int* pathCount, int maxPath)
{
    if (!m_Query)
        return kFailure | kInvalidParam;
    return m_Query->finalizeSlicedFindPath(path, pathCount, maxPath);
}

Status NavMeshQuery::FinalizeSlicedFindPathPartial(const PolyRef* existing, int existingSize, PolyRef* path,
                                                   int* pathCount, int maxPath)
{
    if (!m_Query)
        return kFailure | kInvalidParam;
    return m_Query->finalizeSlicedFindPathPartial(existing, existingSize, path, pathCount, maxPath);
}

Status NavMeshQuery::FindLocalNeighbourhood(PolyRef startRef, const float* centerPos, float radius,
                                            const QueryFilter& filter, PolyRef* resultRef,
                                            PolyRef* resultParent, int* resultCount, int maxResult) const
{
    if (!m_Query)
        return kFailure | kInvalidParam;
    NAV_FILTER(f, filter);
    return m_Query->findLocalNeighbourhood(startRef, centerPos, radius, &f, resultRef, resultParent,
                                           resultCount, maxResult);
}

Status NavMeshQuery::GetPolyWallSegments(PolyRef ref, const QueryFilter& filter, float* segmentVerts,
                                         PolyRef* segmentRefs, int* segmentCount, int maxSegments) const
{
    if (!m_Query)
        return kFailure | kInvalidParam;
    NAV_FILTER(f, filter);
    return m_Query->getPolyWallSegments(ref, &f, segmentVerts, segmentRefs, segmentCount, maxSegments);
}

bool NavMeshQuery::IsValidPolyRef(PolyRef ref, const QueryFilter& filter) const
{
    if (!m_Query)
        return false;
    NAV_FILTER(f, filter);
    return m_Query->isValidPolyRef(ref, &f);
}

#undef NAV_FILTER

float NavMeshQuery::PathCost(const float* startPos, const float* endPos, const PolyRef* path, int pathSize,
                             const QueryFilter& filter) const
{
    if (!m_Mesh || !m_Mesh->GetDetourMesh())
        return FLT_MAX;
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
            if (!EdgeMidPoint(*m_Mesh->GetDetourMesh(), path[i], path[i + 1], next))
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
