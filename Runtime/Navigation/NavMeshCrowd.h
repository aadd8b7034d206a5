#pragma once
// The crowd: every navigation agent of the scene as a slot record, their
// path requests and the path queue that answers them, the path corridor
// each agent follows, and the per-frame step (neighbours, walls, steering,
// velocity sampling, collisions, off-mesh traversal) split into job slices.
// Its structures follow the DetourCrowd library's, under its licence:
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

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

class JobScheduler;

namespace nav
{
constexpr int kCorridorMaxPath = 256;
constexpr int kMaxNeighbours = 8;
constexpr int kMaxCorners = 4;
constexpr int kMaxBoundarySegments = 8;
constexpr int kAvoidanceParamSets = 5;
constexpr int kMaxJobSlices = 16;

enum CrowdAgentState : uint8_t
{
    kAgentIdle = 0,
    kAgentWalking = 1,
    kAgentOnLink = 2,
    kAgentWaitingAtLink = 3,
};

enum CrowdUpdateFlags : uint8_t
{
    kUpdateObstacleAvoidance = 1,
    kUpdateAutoTraverseLinks = 2,
    kUpdateAutoBraking = 4,
};

struct ObstacleAvoidanceParams
{
    float velocityBias = 0.7f;
    float desiredVelocityWeight = 0.2f;
    float currentVelocityWeight = 0.1f;
    float sideWeight = 0.8f;
    float impactTimeWeight = 1.0f;
    float reserved = 0;
    float horizonTime = 2.0f;
    uint8_t gridSize = 0;
    uint8_t adaptiveDivisions = 7;
    uint8_t adaptiveRings = 3;
    uint8_t adaptiveDepth = 3;
};

struct CrowdAgentParams
{
    float radius = 0.5f;
    float height = 2.0f;
    float maxAcceleration = 8.0f;
    float maxSpeed = 3.5f;
    int32_t inversePriority = 49;
    uint8_t updateFlags = kUpdateObstacleAvoidance | kUpdateAutoTraverseLinks | kUpdateAutoBraking;
    uint8_t obstacleAvoidanceType = 0;
    uint32_t walkableMask = 0xFFFFFFFFu;
};

class PathCorridor
{
public:
    enum : uint8_t
    {
        kValid = 1,
        kPartial = 2
    };
    void Reset(PolyRef ref, const float* pos, uint32_t stamp);
    void SetCorridor(const float* target, const PolyRef* path, int npath, bool partial,
                     const NavMeshQuery& query);
    bool MovePosition(const float* npos, const NavMeshQuery& query, const QueryFilter& filter);
    bool MoveTargetPosition(const float* npos, const NavMeshQuery& query, const QueryFilter& filter);
    Status FindCorners(PolyRef* cornerPolys, float* cornerVerts, uint8_t* cornerFlags, int* ncorners,
                       int maxCorners, const NavMeshQuery& query) const;
    void OptimizePathVisibility(const float* next, const NavMeshQuery& query, const QueryFilter& filter);
    void OptimizePathTopology(NavMeshQuery& query, const QueryFilter& filter);
    bool MoveOverOffMeshConnection(PolyRef link, const NavMeshStore& mesh, float* startPos, float* endPos);
    void Invalidate() { flags &= uint8_t(~kValid); }
    bool IsValid() const { return (flags & kValid) != 0; }
    bool IsPartial() const { return (flags & kPartial) != 0; }
    PolyRef FirstPoly() const { return npath ? path[0] : 0; }
    PolyRef LastPoly() const { return npath ? path[size_t(npath - 1)] : 0; }

    float pos[3] = {0, 0, 0};
    float target[3] = {0, 0, 0};
    std::vector<PolyRef> path; // capacity 256 once the agent is placed
    int npath = 0;
    uint8_t flags = 0;
    uint32_t stamp = 0;
};

int MergeCorridorStartMoved(PolyRef* path, int npath, int maxPath, const PolyRef* visited, int nvisited);
int MergeCorridorEndMoved(PolyRef* path, int npath, int maxPath, const PolyRef* visited, int nvisited);
int MergeCorridorStartShortcut(PolyRef* path, int npath, int maxPath, const PolyRef* visited, int nvisited);

struct LocalBoundary
{
    struct Segment
    {
        float s[6];
        float d;
    };
    float center[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    Segment segs[kMaxBoundarySegments];
    int nsegs = 0;
    void Reset()
    {
        center[0] = center[1] = center[2] = FLT_MAX;
        nsegs = 0;
    }
};

struct CrowdNeighbour
{
    int32_t idx;
    float dist;
};

struct CrowdAgent
{
    PathCorridor corridor;
    LocalBoundary boundary;
    CrowdAgentParams params;
    CrowdNeighbour neis[kMaxNeighbours];
    int32_t nneis = 0; // next free slot while the slot is free
    PolyRef cornerPolys[kMaxCorners] = {};
    float cornerVerts[kMaxCorners * 3] = {};
    uint8_t cornerFlags[kMaxCorners] = {};
    int32_t ncorners = 0;
    float npos[3] = {0, 0, 0};
    float disp[3] = {0, 0, 0};
    float dvel[3] = {0, 0, 0};
    float vel[3] = {0, 0, 0};
    float nvel[3] = {0, 0, 0};
    float remainingDistance = -1;
    float desiredSpeed = 0;
    float topologyOptTime = 0;
    uint8_t state = kAgentIdle;
    bool active = false;
    bool stopped = false;
    bool braking = false;
    bool requestPending = false;
    bool arrived = false; // reaches its target this frame
};

struct OffMeshTraversal
{
    float initPos[3] = {0, 0, 0};
    float startPos[3] = {0, 0, 0};
    float endPos[3] = {0, 0, 0};
    PolyRef link = 0;
    float t = 0;
    float tmax = 0;
};

struct CrowdObstacle
{
    float pos[3] = {0, 0, 0};
    float vel[3] = {0, 0, 0};
    float radius = 0;
    float height = 0;
};

class PathQueue
{
public:
    static constexpr int kSlots = 8;
    bool Init(const NavMeshStore* mesh, int maxPathSize, int maxSearchNodes);
    uint32_t Request(PolyRef startRef, PolyRef endRef, const float* startPos, const float* endPos,
                     const QueryFilter& filter);
    void Update(int maxIters);
    Status GetRequestStatus(uint32_t handle) const;
    Status GetPathResult(uint32_t handle, PolyRef* path, int* pathSize, uint32_t* stamp, int maxPath);
    // Forces a running search's result to be treated as stale.
    void ClearStamp(uint32_t handle);
    NavMeshQuery* GetQuery() { return m_Query.get(); }
    uint32_t GetNextHandle() const { return m_NextHandle; }
    void SetNextHandle(uint32_t h) { m_NextHandle = h; }

private:
    struct Slot
    {
        uint32_t handle = 0;
        float startPos[3], endPos[3];
        PolyRef startRef = 0, endRef = 0;
        std::vector<PolyRef> path;
        int npath = 0;
        Status status = 0;
        int keepAlive = 0;
        uint32_t stamp = 0;
        QueryFilter filter;
    };
    Slot m_Queue[kSlots];
    uint32_t m_NextHandle = 1;
    int m_MaxPathSize = 0;
    int m_QueueHead = 0;
    const NavMeshStore* m_Mesh = nullptr;
    std::unique_ptr<NavMeshQuery> m_Query;
};

class NavMeshCrowd
{
public:
    NavMeshCrowd();
    ~NavMeshCrowd();
    NavMeshCrowd(const NavMeshCrowd&) = delete;
    NavMeshCrowd& operator=(const NavMeshCrowd&) = delete;

    bool Init(int capacity, int iterationBudget);
    bool InitForNavMesh(const NavMeshStore* mesh, float extentScale);
    void SetHeightQuery(const HeightQuery* hook);
    void Purge();
    const ObstacleAvoidanceParams& GetObstacleAvoidanceParams(int type) const
    {
        return m_AvoidanceParams[type];
    }
    void SetObstacleAvoidanceParams(int type, const ObstacleAvoidanceParams& p)
    {
        if (type >= 0 && type < kAvoidanceParamSets)
            m_AvoidanceParams[type] = p;
    }
    // Work is split into job slices on this scheduler (none: inline).
    void SetJobScheduler(JobScheduler* scheduler) { m_Scheduler = scheduler; }

    bool AddAgent(int& slot, const float* pos, const CrowdAgentParams& params);
    void RemoveAgent(int& slot);
    void UpdateAgentParameters(int slot, const CrowdAgentParams& params);
    void MoveAgent(int slot, const float* pos);
    bool RelocateAgent(int slot);
    bool RequestMoveTarget(int slot, PolyRef ref, const float* pos);
    bool AdjustMoveTarget(int slot, PolyRef ref, const float* pos);
    void ResetMoveTarget(int slot);
    void SetAreaCosts(int slot, const float* costs, int n);
    void SetAgentStopped(int slot, bool stopped) { m_Agents[size_t(slot)].stopped = stopped; }
    float GetRemainingDistance(int slot);
    PolyRef GetAgentOffMeshLinkRef(int slot) const { return m_Traversals[size_t(slot)].link; }
    void SetAgentOffMeshLinkRef(int slot, PolyRef link) { m_Traversals[size_t(slot)].link = link; }
    void CompleteOffMeshLink(int slot);

    bool AddObstacle(int& slot);
    void RemoveObstacle(int& slot);
    void SetObstaclePosition(int slot, const float* pos);
    void SetObstacleVelocity(int slot, const float* vel);
    void SetObstacleShape(int slot, float radius, float height);

    void Update(float dt);

    int GetAgentCapacity() const { return int(m_Agents.size()); }
    const CrowdAgent& GetAgent(int slot) const { return m_Agents[size_t(slot)]; }
    const QueryFilter& GetFilter(int slot) const { return m_Filters[size_t(slot)]; }
    const OffMeshTraversal& GetTraversal(int slot) const { return m_Traversals[size_t(slot)]; }
    const CrowdObstacle& GetObstacle(int slot) const { return m_Obstacles[size_t(slot)]; }
    const NavMeshStore* GetNavMesh() const { return m_Mesh; }
    NavMeshQuery* GetQuery() const { return m_Query.get(); }
    const float* GetQueryExtents() const { return m_Ext; }
    int GetRequestCount() const { return int(m_Requests.size()); }
    PathQueue& GetPathQueue() { return m_PathQueue; }
    // The number of job slices the last update used.
    int GetLastSliceCount() const { return m_LastSlices; }

    // Internal steps, public for the tests.
    void UpdateMoveRequests();
    void UpdateTopologyOptimization(float dt);

private:
    struct MoveRequest
    {
        uint8_t state = 0;
        int32_t idx = -1;
        PolyRef ref = 0;
        float pos[3] = {0, 0, 0};
        uint32_t pathqRef = 0;
        PolyRef aref = 0;
        float apos[3] = {0, 0, 0};
        PolyRef temp[32];
        int ntemp = 0;
    };
    struct Slice;
    bool GrowAgents();
    MoveRequest* FindOrAddRequest(int slot, uint8_t newState);
    void BuildGrid();
    void RunPhases(float dt);
    void PhaseA(Slice& s);
    void OffMeshTrigger();
    void PhaseB(Slice& s, float dt);
    void PhaseC(Slice& s, float dt, bool integrate);
    void ResolveCollisions();
    void TraverseLinks(float dt);
    void PhaseD(Slice& s);
    float PathLength(CrowdAgent& ag);
    static void* RunSliceJob(void* data);

    std::vector<CrowdAgent> m_Agents;
    std::vector<OffMeshTraversal> m_Traversals;
    std::vector<QueryFilter> m_Filters;
    int m_FreeList = -1;
    int m_IterationBudget = 100;
    std::vector<MoveRequest> m_Requests;
    PathQueue m_PathQueue;
    ObstacleAvoidanceParams m_AvoidanceParams[kAvoidanceParamSets];
    std::vector<PolyRef> m_PathResult;
    std::vector<PolyRef> m_LinksInUse;
    std::vector<int> m_ActiveAgents;
    std::vector<int> m_ActiveObstacles;
    std::vector<CrowdObstacle> m_Obstacles;
    std::vector<uint8_t> m_ObstacleActive;
    int m_ObstacleCount = 0;
    float m_Ext[3] = {0, 0, 0};
    const NavMeshStore* m_Mesh = nullptr;
    std::unique_ptr<NavMeshQuery> m_Query;
    std::unique_ptr<NavMeshQuery> m_JobQueries[kMaxJobSlices];
    JobScheduler* m_Scheduler = nullptr;
    int m_LastSlices = 0;
    struct Grid;
    std::unique_ptr<Grid> m_Grid;
};
} // namespace nav
