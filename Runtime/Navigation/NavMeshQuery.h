#pragma once
// Queries over a NavMeshStore, answered by the Detour library's
// dtNavMeshQuery on the store's dtNavMesh: nearest polygon, closest points
// and heights, ray casts (optionally summing area costs), moves along the
// surface, A* path searches (whole or sliced), straight paths,
// neighbourhoods and wall segments. The engine's filter speaks of 32-bit
// polygon flags (a polygon passes when its flags share a bit with the mask)
// and is translated for every call (NavMeshStore::ToDetourFilter). Heights
// of ground polygons go through the engine's height hook when one is set.
#include "Runtime/Navigation/NavMeshStore.h"

#include <cstdint>
#include <memory>

class dtNavMeshQuery;
class dtQueryFilter;

namespace nav
{
struct QueryFilter
{
    QueryFilter()
    {
        for (float& c : areaCost)
            c = 1.0f;
    }
    float areaCost[kMaxAreas];
    uint32_t mask = 0xFFFFFFFFu;
    bool Pass(const Poly* poly) const { return (poly->flags & mask) != 0; }
    float Cost(const float* pa, const float* pb, const MeshTile* tile, const Poly* poly) const;
};

// The height hook: asked for the height of a point on a ground polygon.
class HeightQuery
{
public:
    virtual ~HeightQuery() = default;
    virtual Status GetHeight(const MeshTile* tile, const Poly* poly, const float* pos,
                             float* height) const = 0;
};

enum StraightPathFlags : uint8_t
{
    kStraightPathStart = 1,
    kStraightPathEnd = 2,
    kStraightPathOffMesh = 4,
};

struct RaycastHit
{
    float t = 0;
    float hitNormal[3] = {0, 0, 0};
    int hitEdgeIndex = 0;
    PolyRef* path = nullptr;
    int pathCount = 0;
    int maxPath = 0;
    float pathCost = 0;
};

class NavMeshQuery
{
public:
    NavMeshQuery();
    ~NavMeshQuery();
    NavMeshQuery(const NavMeshQuery&) = delete;
    NavMeshQuery& operator=(const NavMeshQuery&) = delete;

    Status Init(const NavMeshStore* mesh, int maxNodes);
    const NavMeshStore* GetAttachedNavMesh() const { return m_Mesh; }
    void SetHeightQuery(const HeightQuery* hook) { m_HeightQuery = hook; }
    const HeightQuery* GetHeightQuery() const { return m_HeightQuery; }

    Status FindNearestPoly(const float* center, const float* halfExtents, const QueryFilter& filter,
                           PolyRef* nearestRef, float* nearestPt, bool* isOverPoly = nullptr) const;
    Status QueryPolygons(const float* center, const float* halfExtents, const QueryFilter& filter,
                         PolyRef* polys, int* polyCount, int maxPolys) const;
    Status ClosestPointOnPoly(PolyRef ref, const float* pos, float* closest,
                              bool* posOverPoly = nullptr) const;
    Status ClosestPointOnPolyBoundary(PolyRef ref, const float* pos, float* closest) const;
    Status GetPolyHeight(PolyRef ref, const float* pos, float* height) const;

    // With `useCosts` the hit's path cost sums length x area cost of the
    // crossed polygons.
    Status Raycast(PolyRef startRef, const float* startPos, const float* endPos, const QueryFilter& filter,
                   bool useCosts, RaycastHit* hit, PolyRef prevRef = 0) const;
    Status MoveAlongSurface(PolyRef startRef, const float* startPos, const float* endPos,
                            const QueryFilter& filter, float* resultPos, PolyRef* visited, int* visitedCount,
                            int maxVisitedSize) const;
    Status FindPath(PolyRef startRef, PolyRef endRef, const float* startPos, const float* endPos,
                    const QueryFilter& filter, PolyRef* path, int* pathCount, int maxPath) const;
    Status FindStraightPath(const float* startPos, const float* endPos, const PolyRef* path, int pathSize,
                            float* straightPath, uint8_t* straightPathFlags, PolyRef* straightPathRefs,
                            int* straightPathCount, int maxStraightPath) const;

    // Sliced search: one search at a time per query object.
    Status InitSlicedFindPath(PolyRef startRef, PolyRef endRef, const float* startPos, const float* endPos,
                              const QueryFilter& filter);
    Status UpdateSlicedFindPath(int maxIter, int* doneIters);
    Status FinalizeSlicedFindPath(PolyRef* path, int* pathCount, int maxPath);
    Status FinalizeSlicedFindPathPartial(const PolyRef* existing, int existingSize, PolyRef* path,
                                         int* pathCount, int maxPath);

    Status FindLocalNeighbourhood(PolyRef startRef, const float* centerPos, float radius,
                                  const QueryFilter& filter, PolyRef* resultRef, PolyRef* resultParent,
                                  int* resultCount, int maxResult) const;
    // Edges of the polygon as segments (6 floats each) with the polygon on
    // their other side (0 for a wall or a neighbour the filter refuses).
    Status GetPolyWallSegments(PolyRef ref, const QueryFilter& filter, float* segmentVerts,
                               PolyRef* segmentRefs, int* segmentCount, int maxSegments) const;
    bool IsValidPolyRef(PolyRef ref, const QueryFilter& filter) const;

    // The whole path cost of a corridor, by its portal mid points; tests and
    // the benchmark compare searches with it.
    float PathCost(const float* startPos, const float* endPos, const PolyRef* path, int pathSize,
                   const QueryFilter& filter) const;

private:
    // The library's form of the filter last asked with (the crowd asks
    // with the same agent filter many times a frame), valid while the
    // mesh's stamp stays.
    const dtQueryFilter& LibraryFilter(const QueryFilter& filter) const;

    const NavMeshStore* m_Mesh = nullptr;
    const HeightQuery* m_HeightQuery = nullptr;
    dtNavMeshQuery* m_Query = nullptr;
    // The library keeps a pointer to a sliced search's filter.
    std::unique_ptr<dtQueryFilter> m_SlicedFilter;
    mutable std::unique_ptr<dtQueryFilter> m_Filter;
    mutable QueryFilter m_FilterFrom;
    mutable uint32_t m_FilterStamp = 0;
};
} // namespace nav
