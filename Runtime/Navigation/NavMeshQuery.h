#pragma once
// Queries over a NavMeshStore: nearest polygon, closest points and heights,
// ray casts (optionally summing area costs), moves along the surface, A*
// path searches (whole or sliced), straight paths, neighbourhoods and wall
// segments. Polygon flags are 32 bits; a filter passes a polygon when its
// flags share a bit with the filter's mask.
#include "Runtime/Navigation/NavMeshStore.h"

#include <cstdint>
#include <vector>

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

struct Node
{
    float pos[3];
    float cost;
    float total;
    uint32_t pidx; // index + 1 of the parent, 0 none
    uint8_t state;
    uint8_t flags;
    PolyRef id;
};

class NodePool
{
public:
    NodePool(int maxNodes, int hashSize);
    void Clear();
    Node* GetNode(PolyRef id, uint8_t state = 0);
    Node* FindNode(PolyRef id, uint8_t state) const;
    uint32_t GetNodeIdx(const Node* node) const { return node ? uint32_t(node - m_Nodes.data()) + 1 : 0; }
    Node* GetNodeAtIdx(uint32_t idx) { return idx ? &m_Nodes[idx - 1] : nullptr; }
    int GetMaxNodes() const { return int(m_Nodes.size()); }

private:
    std::vector<Node> m_Nodes;
    std::vector<uint16_t> m_First, m_Next;
    int m_Count = 0;
};

class NodeQueue
{
public:
    explicit NodeQueue(int capacity) { m_Heap.reserve(size_t(capacity) + 1); }
    void Clear() { m_Heap.clear(); }
    bool Empty() const { return m_Heap.empty(); }
    Node* Top() const { return m_Heap[0]; }
    Node* Pop();
    void Push(Node* node);
    void Modify(Node* node);

private:
    void BubbleUp(size_t i, Node* node);
    void TrickleDown(size_t i, Node* node);
    std::vector<Node*> m_Heap;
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

    Status GetPortalPoints(PolyRef from, PolyRef to, float* left, float* right, uint8_t& fromType,
                           uint8_t& toType) const;
    // The whole path cost of a corridor, by its portal mid points; tests and
    // the benchmark compare searches with it.
    float PathCost(const float* startPos, const float* endPos, const PolyRef* path, int pathSize,
                   const QueryFilter& filter) const;

private:
    Status GetPortalPoints(PolyRef from, const Poly* fromPoly, const MeshTile* fromTile, PolyRef to,
                           const Poly* toPoly, const MeshTile* toTile, float* left, float* right) const;
    Status GetEdgeMidPoint(PolyRef from, const Poly* fromPoly, const MeshTile* fromTile, PolyRef to,
                           const Poly* toPoly, const MeshTile* toTile, float* mid) const;
    template <class Visit>
    void QueryPolygonsInTile(const MeshTile* tile, const float* qmin, const float* qmax,
                             const QueryFilter& filter, Visit&& visit) const;
    template <class Visit>
    Status QueryPolygonsVisit(const float* center, const float* halfExtents, const QueryFilter& filter,
                              Visit&& visit) const;
    Status GetPathToNode(Node* endNode, PolyRef* path, int* pathCount, int maxPath) const;
    float AreaCost(const QueryFilter& filter, const float* pa, const float* pb, const MeshTile* tile,
                   const Poly* poly) const
    {
        return filter.Cost(pa, pb, tile, poly);
    }

    const NavMeshStore* m_Mesh = nullptr;
    const HeightQuery* m_HeightQuery = nullptr;
    mutable NodePool* m_NodePool = nullptr;
    mutable NodePool* m_TinyNodePool = nullptr;
    mutable NodeQueue* m_OpenList = nullptr;

    struct SlicedQuery
    {
        Status status = 0;
        Node* lastBestNode = nullptr;
        float lastBestNodeCost = 0;
        PolyRef startRef = 0, endRef = 0;
        float startPos[3] = {0, 0, 0}, endPos[3] = {0, 0, 0};
        QueryFilter filter;
    } m_Query;
};
} // namespace nav
