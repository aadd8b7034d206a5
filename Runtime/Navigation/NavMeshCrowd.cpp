// The crowd's path corridor, local boundary, proximity grid, sampled
// obstacle avoidance and steering follow the DetourCrowd library's (altered
// for slot records, job slices and the engine's filter), under its licence:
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
#include "Runtime/Navigation/NavMeshCrowd.h"

#include "Runtime/Core/JobScheduler.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nav
{
namespace
{
constexpr float kMinTargetDist = 0.01f;
constexpr int kMaxTopologyIters = 8;
constexpr int kMaxRequestPath = 32;
constexpr int kMaxCircles = 8;
constexpr int kMaxSegments = 8;

float Dist2DSqr(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}

float Dist2D(const float* a, const float* b)
{
    return std::sqrt(Dist2DSqr(a, b));
}

// The ray parameter where the ray p + t dir meets segment (a, b), or false.
bool IsectRaySeg(const float* ap, const float* u, const float* bp, const float* bq, float& t)
{
    float v[3], w[3];
    dtVsub(v, bq, bp);
    dtVsub(w, ap, bp);
    float d = dtVperp2D(u, v);
    if (std::fabs(d) < 1e-6f)
        return false;
    d = 1.0f / d;
    t = dtVperp2D(v, w) * d;
    if (t < 0 || t > 1)
        return false;
    const float s = dtVperp2D(u, w) * d;
    return !(s < 0 || s > 1);
}

struct AvoidanceCircle
{
    float p[3], vel[3], dvel[3];
    float rad;
    float share;
    float dp[3], np[3];
};

struct AvoidanceSegment
{
    float p[3], q[3];
    bool touch;
};

class ObstacleAvoidanceQuery
{
public:
    void Reset() { ncircles = nsegments = 0; }
    void AddCircle(const float* pos, float rad, const float* vel, const float* dvel, float share)
    {
        if (ncircles >= kMaxCircles)
            return;
        AvoidanceCircle& c = circles[ncircles++];
        dtVcopy(c.p, pos);
        c.rad = rad;
        dtVcopy(c.vel, vel);
        dtVcopy(c.dvel, dvel);
        c.share = share;
    }
    void AddSegment(const float* p, const float* q)
    {
        if (nsegments >= kMaxSegments)
            return;
        AvoidanceSegment& s = segments[nsegments++];
        dtVcopy(s.p, p);
        dtVcopy(s.q, q);
    }

    void Sample(const float* pos, float rad, float vmax, const float* vel, const float* dvel, float* nvel,
                const ObstacleAvoidanceParams& params)
    {
        if (ncircles == 0 && nsegments == 0)
        {
            dtVcopy(nvel, dvel);
            return;
        }
        if (vmax < 0.00001f)
        {
            dtVset(nvel, 0, 0, 0);
            return;
        }
        m_Params = params;
        m_InvHorizTime = 1.0f / params.horizonTime;
        m_Vmax = vmax;
        m_InvVmax = 1.0f / vmax;
        Prepare(pos, dvel);
        const int ndivs = std::clamp<int>(params.adaptiveDivisions ? params.adaptiveDivisions : 1, 1, 32);
        const int nrings = std::clamp<int>(params.adaptiveRings ? params.adaptiveRings : 1, 1, 4);
        const int depth = params.adaptiveDepth;
        float pat[(32 * 4 + 1) * 2];
        int npat = 0;
        const float da = (1.0f / float(ndivs)) * 3.14159265f * 2;
        const float ca = std::cos(da), sa = std::sin(da);
        const float a0 = std::atan2(dvel[2], dvel[0]);
        pat[npat * 2 + 0] = 0;
        pat[npat * 2 + 1] = 0;
        npat++;
        for (int j = 0; j < nrings; ++j)
        {
            const float r = float(nrings - j) / float(nrings);
            float a = a0 + ((j & 1) ? da * 0.5f : 0.0f);
            for (int k = 0; k < ndivs; ++k)
            {
                pat[npat * 2 + 0] = std::cos(a) * r;
                pat[npat * 2 + 1] = std::sin(a) * r;
                npat++;
                a += da;
            }
        }
        (void)ca;
        (void)sa;
        float cr = vmax * (1.0f - params.velocityBias);
        float res[3] = {dvel[0] * params.velocityBias, 0, dvel[2] * params.velocityBias};
        for (int k = 0; k < depth; ++k)
        {
            float minPenalty = FLT_MAX;
            float bvel[3] = {0, 0, 0};
            for (int i = 0; i < npat; ++i)
            {
                const float vcand[3] = {res[0] + pat[i * 2 + 0] * cr, 0, res[2] + pat[i * 2 + 1] * cr};
                if (dtSqr(vcand[0]) + dtSqr(vcand[2]) > dtSqr(vmax + 0.001f))
                    continue;
                const float penalty = ProcessSample(vcand, pos, rad, vel, dvel);
                if (penalty < minPenalty)
                {
                    minPenalty = penalty;
                    dtVcopy(bvel, vcand);
                }
            }
            dtVcopy(res, bvel);
            cr *= 0.5f;
        }
        nvel[0] = res[0];
        nvel[1] = 0;
        nvel[2] = res[2];
    }

private:
    void Prepare(const float* pos, const float* dvel)
    {
        for (int i = 0; i < ncircles; ++i)
        {
            AvoidanceCircle& cir = circles[i];
            dtVsub(cir.dp, cir.p, pos);
            if (dtVlenSqr(cir.dp) < 0.00001f)
                cir.dp[0] = 1;
            dtVnormalize(cir.dp);
            float dv[3];
            dtVsub(dv, cir.dvel, dvel);
            const float a = dv[0] * cir.dp[2] - dv[2] * cir.dp[0];
            if (a < 0.01f)
            {
                cir.np[0] = -cir.dp[2];
                cir.np[2] = cir.dp[0];
            }
            else
            {
                cir.np[0] = cir.dp[2];
                cir.np[2] = -cir.dp[0];
            }
            cir.np[1] = 0;
        }
        for (int i = 0; i < nsegments; ++i)
        {
            AvoidanceSegment& seg = segments[i];
            float t;
            seg.touch = dtDistancePtSegSqr2D(pos, seg.p, seg.q, t) < 0.0001f;
        }
    }

    float ProcessSample(const float* vcand, const float* pos, float rad, const float* vel, const float* dvel)
    {
        const float vpen = m_Params.desiredVelocityWeight * (dtVdist2D(vcand, dvel) * m_InvVmax);
        const float vcpen = m_Params.currentVelocityWeight * (dtVdist2D(vcand, vel) * m_InvVmax);
        float tmin = m_Params.horizonTime;
        float side = 0;
        for (int i = 0; i < ncircles; ++i)
        {
            const AvoidanceCircle& cir = circles[i];
            float vab[3];
            // The other takes its share of the avoidance.
            const float other[3] = {vel[0] + (cir.vel[0] - vel[0]) * cir.share, 0,
                                    vel[2] + (cir.vel[2] - vel[2]) * cir.share};
            vab[0] = vcand[0] - other[0];
            vab[1] = 0;
            vab[2] = vcand[2] - other[2];
            side += std::clamp(std::min(0.5f + 0.5f * dtVdot2D(cir.dp, vab), 2.0f * dtVdot2D(cir.np, vab)),
                               0.0f, 1.0f);
            if (dtSqr(vab[0]) + dtSqr(vab[2]) < 0.0001f)
                continue;
            float s[3];
            dtVsub(s, cir.p, pos);
            const float r = cir.rad + rad;
            const float a = dtVdot2D(vab, vab);
            const float b = dtVdot2D(vab, s);
            const float c = dtVdot2D(s, s) - r * r;
            const float disc = b * b - a * c;
            if (disc < 0)
                continue;
            const float rd = std::sqrt(disc);
            float htmin = (b - rd) / a;
            const float htmax = (b + rd) / a;
            if (htmin < 0.0f && htmax > 0.0f)
                htmin = -htmin * 0.5f; // overlapping: leave faster
            if (htmin >= 0.0f && htmin < tmin)
                tmin = htmin;
        }
        if (ncircles)
            side /= float(ncircles);
        float tsegmin = m_Params.horizonTime;
        for (int i = 0; i < nsegments; ++i)
        {
            const AvoidanceSegment& seg = segments[i];
            float htmin;
            if (seg.touch)
            {
                float sdir[3], snorm[3];
                dtVsub(sdir, seg.q, seg.p);
                snorm[0] = -sdir[2];
                snorm[2] = sdir[0];
                if (dtVdot2D(snorm, vcand) > 0.0f)
                    continue; // moving away
                tsegmin = 0;
                break;
            }
            if (!IsectRaySeg(pos, vcand, seg.p, seg.q, htmin))
                continue;
            tsegmin = std::min(tsegmin, htmin);
        }
        const float t = std::min(tsegmin * 2.0f, tmin);
        const float spen = m_Params.sideWeight * side;
        const float tpen = m_Params.impactTimeWeight * (1.0f / (0.1f + t * m_InvHorizTime));
        return vpen + vcpen + spen + tpen;
    }

public:
    AvoidanceCircle circles[kMaxCircles];
    int ncircles = 0;
    AvoidanceSegment segments[kMaxSegments];
    int nsegments = 0;

private:
    ObstacleAvoidanceParams m_Params;
    float m_InvHorizTime = 0, m_Vmax = 0, m_InvVmax = 0;
};

void AddNeighbour(int idx, float dist, CrowdNeighbour* neis, int& nneis, int maxNeis)
{
    CrowdNeighbour* nei;
    if (nneis == 0)
        nei = &neis[0];
    else if (dist >= neis[nneis - 1].dist)
    {
        if (nneis >= maxNeis)
            return;
        nei = &neis[nneis];
    }
    else
    {
        int i;
        for (i = 0; i < nneis; ++i)
            if (dist <= neis[i].dist)
                break;
        // A distance that compares with nothing (NaN from a degenerate
        // agent) passes every entry: it goes last, when there is room.
        if (i >= maxNeis)
            return;
        const int tgt = i + 1;
        const int n = std::min(nneis - i, maxNeis - tgt);
        if (n > 0)
            std::memmove(&neis[tgt], &neis[i], sizeof(CrowdNeighbour) * size_t(n));
        nei = &neis[i];
    }
    nei->idx = idx;
    nei->dist = dist;
    nneis = std::min(nneis + 1, maxNeis);
}

void AddBoundarySegment(LocalBoundary& b, float dist, const float* s)
{
    LocalBoundary::Segment* seg;
    if (!b.nsegs)
        seg = &b.segs[0];
    else if (dist > b.segs[b.nsegs - 1].d)
    {
        if (b.nsegs >= kMaxBoundarySegments)
            return;
        seg = &b.segs[b.nsegs];
    }
    else
    {
        int i;
        for (i = 0; i < b.nsegs; ++i)
            if (dist <= b.segs[i].d)
                break;
        // NaN passes every segment; with the list full it would land one
        // past its end, on the count.
        if (i >= kMaxBoundarySegments)
            return;
        const int tgt = i + 1;
        const int n = std::min(b.nsegs - i, kMaxBoundarySegments - tgt);
        if (n > 0)
            std::memmove(&b.segs[tgt], &b.segs[i], sizeof(LocalBoundary::Segment) * size_t(n));
        seg = &b.segs[i];
    }
    seg->d = dist;
    std::memcpy(seg->s, s, sizeof(float) * 6);
    if (b.nsegs < kMaxBoundarySegments)
        b.nsegs++;
}

// The share of avoidance the agent takes against another of the given
// inverse priority: equal halves, all of it against a more important one.
float Share(int32_t own, int32_t other, float equal, float more)
{
    if (own == other)
        return equal;
    return other > own ? more : 0.0f;
}
} // namespace

// ---- path merges ----

int MergeCorridorStartMoved(PolyRef* path, int npath, int maxPath, const PolyRef* visited, int nvisited)
{
    int furthestPath = -1, furthestVisited = -1;
    for (int i = npath - 1; i >= 0; --i)
    {
        bool found = false;
        for (int j = nvisited - 1; j >= 0; --j)
            if (path[i] == visited[j])
            {
                furthestPath = i;
                furthestVisited = j;
                found = true;
            }
        if (found)
            break;
    }
    if (furthestPath == -1 || furthestVisited == -1)
        return npath;
    const int req = nvisited - furthestVisited;
    const int orig = std::min(furthestPath + 1, npath);
    int size = std::max(0, npath - orig);
    if (req + size > maxPath)
        size = maxPath - req;
    if (size > 0)
        std::memmove(path + req, path + orig, size_t(size) * sizeof(PolyRef));
    for (int i = 0; i < req; ++i)
        path[i] = visited[(nvisited - 1) - i];
    return req + size;
}

int MergeCorridorEndMoved(PolyRef* path, int npath, int maxPath, const PolyRef* visited, int nvisited)
{
    int furthestPath = -1, furthestVisited = -1;
    for (int i = 0; i < npath; ++i)
    {
        bool found = false;
        for (int j = nvisited - 1; j >= 0; --j)
            if (path[i] == visited[j])
            {
                furthestPath = i;
                furthestVisited = j;
                found = true;
            }
        if (found)
            break;
    }
    if (furthestPath == -1 || furthestVisited == -1)
        return npath;
    const int ppos = furthestPath + 1;
    const int vpos = furthestVisited + 1;
    const int count = std::min(nvisited - vpos, maxPath - ppos);
    if (count > 0)
        std::memcpy(path + ppos, visited + vpos, sizeof(PolyRef) * size_t(count));
    return ppos + std::max(count, 0);
}

int MergeCorridorStartShortcut(PolyRef* path, int npath, int maxPath, const PolyRef* visited, int nvisited)
{
    int furthestPath = -1, furthestVisited = -1;
    for (int i = npath - 1; i >= 0; --i)
    {
        bool found = false;
        for (int j = nvisited - 1; j >= 0; --j)
            if (path[i] == visited[j])
            {
                furthestPath = i;
                furthestVisited = j;
                found = true;
            }
        if (found)
            break;
    }
    if (furthestPath == -1 || furthestVisited <= 0)
        return npath;
    const int req = furthestVisited;
    if (req <= 0)
        return npath;
    const int orig = furthestPath;
    int size = std::max(0, npath - orig);
    if (req + size > maxPath)
        size = maxPath - req;
    if (size > 0)
        std::memmove(path + req, path + orig, size_t(size) * sizeof(PolyRef));
    for (int i = 0; i < req; ++i)
        path[i] = visited[i];
    return req + size;
}

// ---- corridor ----

void PathCorridor::Reset(PolyRef ref, const float* p, uint32_t meshStamp)
{
    if (path.size() < size_t(kCorridorMaxPath))
        path.assign(size_t(kCorridorMaxPath), 0);
    dtVcopy(pos, p);
    dtVcopy(target, p);
    path[0] = ref;
    npath = 1;
    flags = ref ? kValid : 0;
    stamp = meshStamp;
}

void PathCorridor::SetCorridor(const float* t, const PolyRef* p, int n, bool partial,
                               const NavMeshQuery& query)
{
    n = std::clamp(n, 0, kCorridorMaxPath);
    dtVcopy(target, t);
    std::memmove(path.data(), p, sizeof(PolyRef) * size_t(n));
    npath = n;
    flags = uint8_t((n > 0 ? kValid : 0) | (partial ? kPartial : 0));
    float h;
    if (n > 0 && Succeeded(query.GetPolyHeight(path[size_t(n - 1)], target, &h)))
        target[1] = h;
}

bool PathCorridor::MovePosition(const float* npos, const NavMeshQuery& query, const QueryFilter& filter)
{
    if (npath <= 0)
        return false;
    if (npos[0] == pos[0] && npos[2] == pos[2])
        return true;
    float result[3];
    PolyRef visited[16];
    int nvisited = 0;
    const Status s = query.MoveAlongSurface(path[0], pos, npos, filter, result, visited, &nvisited, 16);
    if (Failed(s))
    {
        Invalidate();
        return false;
    }
    npath = MergeCorridorStartMoved(path.data(), npath, kCorridorMaxPath, visited, nvisited);
    float h = pos[1];
    query.GetPolyHeight(path[0], result, &h);
    result[1] = h;
    dtVcopy(pos, result);
    return true;
}

bool PathCorridor::MoveTargetPosition(const float* npos, const NavMeshQuery& query, const QueryFilter& filter)
{
    if (npath <= 0)
        return false;
    float result[3];
    PolyRef visited[16];
    int nvisited = 0;
    const Status s =
        query.MoveAlongSurface(path[size_t(npath - 1)], target, npos, filter, result, visited, &nvisited, 16);
    if (Failed(s))
    {
        Invalidate();
        return false;
    }
    npath = MergeCorridorEndMoved(path.data(), npath, kCorridorMaxPath, visited, nvisited);
    dtVcopy(target, result);
    return true;
}

Status PathCorridor::FindCorners(PolyRef* cornerPolys, float* cornerVerts, uint8_t* cornerFlags,
                                 int* ncorners, int maxCorners, const NavMeshQuery& query) const
{
    *ncorners = 0;
    if (npath <= 0)
        return kFailure | kInvalidParam;
    const Status s = query.FindStraightPath(pos, target, path.data(), npath, cornerVerts, cornerFlags,
                                            cornerPolys, ncorners, maxCorners);
    if (Failed(s))
    {
        *ncorners = 0;
        return s;
    }
    int n = *ncorners;
    while (n)
    {
        if ((cornerFlags[0] & kStraightPathOffMesh) ||
            Dist2DSqr(&cornerVerts[0], pos) > dtSqr(kMinTargetDist))
            break;
        n--;
        if (n)
        {
            std::memmove(cornerFlags, cornerFlags + 1, size_t(n));
            std::memmove(cornerPolys, cornerPolys + 1, sizeof(PolyRef) * size_t(n));
            std::memmove(cornerVerts, cornerVerts + 3, sizeof(float) * 3 * size_t(n));
        }
    }
    for (int i = 0; i < n; ++i)
        if (cornerFlags[i] & kStraightPathOffMesh)
        {
            n = i + 1;
            break;
        }
    *ncorners = n;
    return kSuccess | (s & kPartialResult);
}

void PathCorridor::OptimizePathVisibility(const float* next, const NavMeshQuery& query,
                                          const QueryFilter& filter)
{
    if (npath <= 0)
        return;
    PolyRef res[32];
    RaycastHit hit;
    hit.path = res;
    hit.maxPath = 32;
    if (Failed(query.Raycast(path[0], pos, next, filter, false, &hit)))
        return;
    if (hit.pathCount > 1 && hit.t > 0.99f)
        npath = MergeCorridorStartShortcut(path.data(), npath, kCorridorMaxPath, res, hit.pathCount);
}

void PathCorridor::OptimizePathTopology(NavMeshQuery& query, const QueryFilter& filter)
{
    if (npath < 3)
        return;
    PolyRef res[kMaxTopologyIters];
    int nres = 0;
    query.InitSlicedFindPath(path[0], path[size_t(npath - 1)], pos, target, filter);
    query.UpdateSlicedFindPath(kMaxTopologyIters, nullptr);
    const Status s = query.FinalizeSlicedFindPathPartial(path.data(), npath, res, &nres, kMaxTopologyIters);
    if (Succeeded(s) && nres > 0)
        npath = MergeCorridorStartShortcut(path.data(), npath, kCorridorMaxPath, res, nres);
}

bool PathCorridor::MoveOverOffMeshConnection(PolyRef link, const NavMeshStore& mesh, float* startPos,
                                             float* endPos)
{
    if (npath <= 0)
        return false;
    PolyRef prevRef = 0, polyRef = path[0];
    int n = 0;
    while (n < npath && polyRef != link)
    {
        prevRef = polyRef;
        polyRef = path[size_t(n)];
        n++;
    }
    if (n == npath && polyRef != link)
        return false;
    if (polyRef != link)
        return false;
    for (int i = n; i < npath; ++i)
        path[size_t(i - n)] = path[size_t(i)];
    npath -= n;
    if (Succeeded(mesh.GetOffMeshConnectionPolyEndPoints(prevRef, polyRef, startPos, endPos)))
    {
        dtVcopy(pos, endPos);
        return true;
    }
    return false;
}

// ---- path queue ----

bool PathQueue::Init(const NavMeshStore* mesh, int maxPathSize, int maxSearchNodes)
{
    m_Mesh = mesh;
    m_MaxPathSize = maxPathSize;
    m_Query = std::make_unique<NavMeshQuery>();
    if (Failed(m_Query->Init(mesh, maxSearchNodes)))
        return false;
    for (Slot& s : m_Queue)
    {
        s = Slot();
        s.path.assign(size_t(maxPathSize), 0);
    }
    m_QueueHead = 0;
    return true;
}

uint32_t PathQueue::Request(PolyRef startRef, PolyRef endRef, const float* startPos, const float* endPos,
                            const QueryFilter& filter)
{
    int slot = -1;
    for (int i = 0; i < kSlots; ++i)
        if (m_Queue[i].handle == 0)
        {
            slot = i;
            break;
        }
    if (slot == -1)
        return 0;
    const uint32_t handle = m_NextHandle++;
    if (m_NextHandle == 0)
        m_NextHandle = 1;
    Slot& q = m_Queue[slot];
    q.handle = handle;
    dtVcopy(q.startPos, startPos);
    q.startRef = startRef;
    dtVcopy(q.endPos, endPos);
    q.endRef = endRef;
    q.status = 0;
    q.npath = 0;
    q.keepAlive = 0;
    q.filter = filter;
    return handle;
}

void PathQueue::Update(int maxIters)
{
    int iterCount = maxIters;
    for (int i = 0; i < kSlots; ++i)
    {
        Slot& q = m_Queue[m_QueueHead % kSlots];
        if (q.handle == 0)
        {
            m_QueueHead++;
            continue;
        }
        if (Failed(q.status) || (q.status & kSuccess))
        {
            q.keepAlive++;
            if (q.keepAlive > 2)
            {
                // Nobody read the result: free the slot.
                q.handle = 0;
                q.status = 0;
            }
            m_QueueHead++;
            continue;
        }
        if (q.status == 0)
        {
            q.status = m_Query->InitSlicedFindPath(q.startRef, q.endRef, q.startPos, q.endPos, q.filter);
            q.stamp = m_Mesh->GetStamp();
        }
        if (q.status & kInProgress)
        {
            int iters = 0;
            q.status = m_Query->UpdateSlicedFindPath(iterCount, &iters);
            iterCount -= iters;
        }
        if (q.status & kSuccess)
            q.status = m_Query->FinalizeSlicedFindPath(q.path.data(), &q.npath, m_MaxPathSize);
        if (iterCount <= 0)
            break;
        m_QueueHead++;
    }
}

Status PathQueue::GetRequestStatus(uint32_t handle) const
{
    for (const Slot& q : m_Queue)
        if (q.handle == handle && handle)
            return q.status;
    return kFailure;
}

Status PathQueue::GetPathResult(uint32_t handle, PolyRef* path, int* pathSize, uint32_t* stamp, int maxPath)
{
    for (Slot& q : m_Queue)
        if (q.handle == handle && handle)
        {
            q.handle = 0;
            q.status = 0;
            const int n = std::min(q.npath, maxPath);
            std::memcpy(path, q.path.data(), sizeof(PolyRef) * size_t(n));
            *pathSize = n;
            *stamp = q.stamp;
            return kSuccess;
        }
    return kFailure;
}

void PathQueue::ClearStamp(uint32_t handle)
{
    for (Slot& q : m_Queue)
        if (q.handle == handle && handle)
            q.stamp = 0;
}

// ---- the proximity grid ----

struct NavMeshCrowd::Grid
{
    struct Item
    {
        uint16_t id, next;
        int16_t x, y;
    };
    std::vector<Item> pool;
    std::vector<uint16_t> buckets;
    int poolHead = 0;
    float invCellSizeX = 1, invCellSizeZ = 1;
    int bounds[4] = {0, 0, 0, 0};

    void Resize(int poolSize)
    {
        poolSize = std::clamp(poolSize, 1, 65535);
        pool.assign(size_t(poolSize), Item{});
        buckets.assign(dtNextPow2(uint32_t(poolSize)), 0xffff);
        poolHead = 0;
    }
    void Clear(float icx, float icz)
    {
        std::fill(buckets.begin(), buckets.end(), uint16_t(0xffff));
        poolHead = 0;
        invCellSizeX = icx;
        invCellSizeZ = icz;
        bounds[0] = bounds[1] = 0xffff;
        bounds[2] = bounds[3] = -0xffff;
    }
    uint32_t Hash(int x, int y) const
    {
        const uint32_t h1 = uint32_t(x) * 73856093u, h2 = uint32_t(y) * 19349663u;
        return (h1 ^ h2) & uint32_t(buckets.size() - 1);
    }
    static int Cell(float v)
    {
        // Kept inside 16 bits so far-off items never overflow a cell index.
        return int(std::clamp(std::floor(v), -30000.0f, 30000.0f));
    }
    void AddItem(uint16_t id, float minx, float miny, float maxx, float maxy)
    {
        const int iminx = Cell(minx * invCellSizeX), iminy = Cell(miny * invCellSizeZ);
        const int imaxx = Cell(maxx * invCellSizeX), imaxy = Cell(maxy * invCellSizeZ);
        bounds[0] = std::min(bounds[0], iminx);
        bounds[1] = std::min(bounds[1], iminy);
        bounds[2] = std::max(bounds[2], imaxx);
        bounds[3] = std::max(bounds[3], imaxy);
        for (int y = iminy; y <= imaxy; ++y)
            for (int x = iminx; x <= imaxx; ++x)
            {
                if (poolHead >= int(pool.size()))
                    return;
                const uint32_t h = Hash(x, y);
                const uint16_t idx = uint16_t(poolHead++);
                Item& item = pool[idx];
                item.x = int16_t(x);
                item.y = int16_t(y);
                item.id = id;
                item.next = buckets[h];
                buckets[h] = idx;
            }
    }
    int Query(float minx, float miny, float maxx, float maxy, uint16_t* ids, int maxIds, int dirFlags) const
    {
        const int iminx = std::max(bounds[0], Cell(minx * invCellSizeX));
        const int iminy = std::max(bounds[1], Cell(miny * invCellSizeZ));
        const int imaxx = std::min(bounds[2], Cell(maxx * invCellSizeX));
        const int imaxy = std::min(bounds[3], Cell(maxy * invCellSizeZ));
        int n = 0;
        auto visitCell = [&](int x, int y)
        {
            uint16_t idx = buckets[Hash(x, y)];
            while (idx != 0xffff)
            {
                const Item& item = pool[idx];
                if (int(item.x) == x && int(item.y) == y)
                {
                    bool seen = false;
                    for (int i = 0; i < n && !seen; ++i)
                        seen = ids[i] == item.id;
                    if (!seen)
                    {
                        if (n >= maxIds)
                            return false;
                        ids[n++] = item.id;
                    }
                }
                idx = item.next;
            }
            return true;
        };
        if (iminx > imaxx || iminy > imaxy)
            return 0;
        const bool revX = dirFlags & 1, revY = dirFlags & 2;
        for (int yi = 0; yi <= imaxy - iminy; ++yi)
        {
            const int y = revY ? imaxy - yi : iminy + yi;
            for (int xi = 0; xi <= imaxx - iminx; ++xi)
            {
                const int x = revX ? imaxx - xi : iminx + xi;
                if (!visitCell(x, y))
                    return n;
            }
        }
        return n;
    }
};

// ---- the crowd ----

struct NavMeshCrowd::Slice
{
    NavMeshCrowd* crowd = nullptr;
    int begin = 0, count = 0;
    int phase = 0;
    float dt = 0;
    NavMeshQuery* query = nullptr;
    ObstacleAvoidanceQuery avoidance;
};

NavMeshCrowd::NavMeshCrowd() : m_Grid(std::make_unique<Grid>()) {}

NavMeshCrowd::~NavMeshCrowd()
{
    Purge();
}

void NavMeshCrowd::Purge()
{
    m_Agents.clear();
    m_Traversals.clear();
    m_Filters.clear();
    m_FreeList = -1;
    m_Requests.clear();
    m_LinksInUse.clear();
    m_ActiveAgents.clear();
    m_ActiveObstacles.clear();
    m_Obstacles.clear();
    m_ObstacleActive.clear();
    m_ObstacleCount = 0;
    m_Query.reset();
    for (auto& q : m_JobQueries)
        q.reset();
    m_Mesh = nullptr;
    m_Grid = std::make_unique<Grid>();
}

bool NavMeshCrowd::Init(int capacity, int iterationBudget)
{
    Purge();
    m_IterationBudget = iterationBudget;
    for (ObstacleAvoidanceParams& p : m_AvoidanceParams)
        p = ObstacleAvoidanceParams();
    while (int(m_Agents.size()) < capacity)
        if (!GrowAgents())
            return false;
    m_Obstacles.resize(size_t(std::max(capacity, 0)));
    m_ObstacleActive.assign(m_Obstacles.size(), 0);
    m_PathResult.assign(kCorridorMaxPath, 0);
    m_Grid->Resize(4 * int(m_Agents.size() + m_Obstacles.size()));
    return true;
}

bool NavMeshCrowd::InitForNavMesh(const NavMeshStore* mesh, float extentScale)
{
    m_Mesh = mesh;
    if (!mesh || !m_PathQueue.Init(mesh, kCorridorMaxPath, 4096))
        return false;
    m_Query = std::make_unique<NavMeshQuery>();
    if (Failed(m_Query->Init(mesh, 512)))
        return false;
    for (auto& q : m_JobQueries)
    {
        q = std::make_unique<NavMeshQuery>();
        // Local queries only: the small fixed pool serves them.
        if (Failed(q->Init(mesh, 64)))
            return false;
    }
    m_Ext[0] = 2 * extentScale;
    m_Ext[1] = 1.5f * extentScale;
    m_Ext[2] = 2 * extentScale;
    return true;
}

void NavMeshCrowd::SetHeightQuery(const HeightQuery* hook)
{
    if (m_Query)
        m_Query->SetHeightQuery(hook);
    for (auto& q : m_JobQueries)
        if (q)
            q->SetHeightQuery(hook);
    if (m_PathQueue.GetQuery())
        m_PathQueue.GetQuery()->SetHeightQuery(hook);
}

bool NavMeshCrowd::GrowAgents()
{
    const size_t old = m_Agents.size();
    const size_t capacity = old == 0 ? 1 : old * 2;
    if (capacity > 65535)
        return false;
    m_Agents.resize(capacity);
    m_Traversals.resize(capacity);
    m_Filters.resize(capacity);
    // New slots join the free list in index order.
    int tail = m_FreeList;
    if (tail == -1)
    {
        m_FreeList = int(old);
    }
    else
    {
        while (m_Agents[size_t(tail)].nneis != -1)
            tail = m_Agents[size_t(tail)].nneis;
        m_Agents[size_t(tail)].nneis = int(old);
    }
    for (size_t i = old; i < capacity; ++i)
        m_Agents[i].nneis = i + 1 < capacity ? int(i + 1) : -1;
    m_Requests.reserve(capacity);
    m_Grid->Resize(4 * int(capacity + m_Obstacles.size()));
    return true;
}

bool NavMeshCrowd::AddAgent(int& slot, const float* pos, const CrowdAgentParams& params)
{
    slot = -1;
    if (!m_Query)
        return false;
    if (m_FreeList == -1 && !GrowAgents())
        return false;
    const int idx = m_FreeList;
    QueryFilter placing;
    placing.mask = params.walkableMask;
    PolyRef ref = 0;
    float nearest[3];
    if (Failed(m_Query->FindNearestPoly(pos, m_Ext, placing, &ref, nearest)) || !ref)
        return false;
    CrowdAgent& ag = m_Agents[size_t(idx)];
    m_FreeList = ag.nneis;
    slot = idx;
    ag.corridor.Reset(ref, nearest, m_Mesh->GetStamp());
    ag.boundary.Reset();
    m_Filters[size_t(idx)] = QueryFilter();
    UpdateAgentParameters(idx, params);
    ag.nneis = 0;
    ag.ncorners = 0;
    dtVset(ag.disp, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.vel, 0, 0, 0);
    dtVcopy(ag.npos, nearest);
    ag.topologyOptTime = 0;
    ag.desiredSpeed = 0;
    ag.remainingDistance = -1;
    ag.state = kAgentIdle;
    ag.active = true;
    ag.stopped = false;
    ag.braking = false;
    ag.requestPending = false;
    m_Traversals[size_t(idx)] = OffMeshTraversal();
    return true;
}

void NavMeshCrowd::RemoveAgent(int& slot)
{
    if (slot < 0 || slot >= int(m_Agents.size()) || !m_Agents[size_t(slot)].active)
    {
        slot = -1;
        return;
    }
    CompleteOffMeshLink(slot);
    for (size_t i = 0; i < m_Requests.size(); ++i)
        if (m_Requests[i].idx == slot)
        {
            m_Requests.erase(m_Requests.begin() + long(i));
            break;
        }
    CrowdAgent& ag = m_Agents[size_t(slot)];
    ag.active = false;
    ag.requestPending = false;
    ag.corridor.path.clear();
    ag.corridor.path.shrink_to_fit();
    ag.corridor.npath = 0;
    ag.nneis = m_FreeList;
    m_FreeList = slot;
    slot = -1;
}

void NavMeshCrowd::UpdateAgentParameters(int slot, const CrowdAgentParams& params)
{
    CrowdAgent& ag = m_Agents[size_t(slot)];
    ag.params = params;
    QueryFilter& f = m_Filters[size_t(slot)];
    if (f.mask != params.walkableMask)
    {
        f.mask = params.walkableMask;
        if (ag.ncorners > 0 || ag.corridor.npath > 1 || ag.corridor.IsPartial())
            ag.corridor.stamp = 0;
        for (MoveRequest& r : m_Requests)
            if (r.idx == slot && r.state == 3)
                m_PathQueue.ClearStamp(r.pathqRef);
    }
}

void NavMeshCrowd::MoveAgent(int slot, const float* pos)
{
    CrowdAgent& ag = m_Agents[size_t(slot)];
    dtVcopy(ag.npos, pos);
    ag.remainingDistance = -1;
    if (ag.state == kAgentIdle && m_Query)
    {
        ag.corridor.MovePosition(pos, *m_Query, m_Filters[size_t(slot)]);
        ag.corridor.Reset(ag.corridor.FirstPoly(), ag.corridor.pos, m_Mesh->GetStamp());
        dtVcopy(ag.npos, ag.corridor.pos);
        ag.ncorners = 0;
    }
}

bool NavMeshCrowd::RelocateAgent(int slot)
{
    CrowdAgent& ag = m_Agents[size_t(slot)];
    const QueryFilter& filter = m_Filters[size_t(slot)];
    PolyRef ref = 0;
    float nearest[3];
    m_Query->FindNearestPoly(ag.corridor.pos, m_Ext, filter, &ref, nearest);
    if (!ref)
    {
        ResetMoveTarget(slot);
        ag.corridor.Invalidate();
        ag.ncorners = 0;
        return false;
    }
    dtVcopy(ag.npos, nearest);
    const bool hadCorners = ag.ncorners > 0;
    float oldCorner[3];
    if (hadCorners)
        dtVcopy(oldCorner, ag.cornerVerts);
    ag.corridor.Reset(ref, nearest, 0);
    ag.corridor.stamp = 0;
    ag.corridor.flags |= PathCorridor::kPartial;
    if (hadCorners)
    {
        ag.ncorners = 1;
        PolyRef res[32];
        RaycastHit hit;
        hit.path = res;
        hit.maxPath = 32;
        m_Query->Raycast(ref, nearest, oldCorner, filter, false, &hit);
        if (hit.pathCount == 0)
        {
            ag.cornerFlags[0] = kStraightPathEnd;
            ag.cornerPolys[0] = ref;
            dtVcopy(ag.cornerVerts, nearest);
        }
        else
        {
            float target[3];
            dtVlerp(target, nearest, oldCorner, std::min(hit.t, 1.0f));
            ag.corridor.SetCorridor(target, res, hit.pathCount, true, *m_Query);
            ag.cornerFlags[0] = kStraightPathEnd;
            ag.cornerPolys[0] = res[hit.pathCount - 1];
            dtVcopy(ag.cornerVerts, ag.corridor.target);
        }
    }
    return true;
}

NavMeshCrowd::MoveRequest* NavMeshCrowd::FindOrAddRequest(int slot, uint8_t newState)
{
    for (MoveRequest& r : m_Requests)
        if (r.idx == slot)
            return &r;
    if (int(m_Requests.size()) >= int(m_Agents.size()))
        return nullptr;
    m_Requests.emplace_back();
    MoveRequest& r = m_Requests.back();
    r.idx = slot;
    r.state = newState;
    return &r;
}

bool NavMeshCrowd::RequestMoveTarget(int slot, PolyRef ref, const float* pos)
{
    if (slot < 0 || slot >= int(m_Agents.size()) || !ref)
        return false;
    MoveRequest* r = FindOrAddRequest(slot, 2);
    if (!r)
        return false;
    r->ref = ref;
    dtVcopy(r->pos, pos);
    r->pathqRef = 0;
    r->state = 2;
    r->aref = 0;
    r->temp[0] = ref;
    r->ntemp = 1;
    CrowdAgent& ag = m_Agents[size_t(slot)];
    if (ag.state != kAgentOnLink)
        ag.state = kAgentWalking;
    ag.requestPending = true;
    return true;
}

bool NavMeshCrowd::AdjustMoveTarget(int slot, PolyRef ref, const float* pos)
{
    if (slot < 0 || slot >= int(m_Agents.size()) || !ref)
        return false;
    MoveRequest* r = FindOrAddRequest(slot, 4);
    if (!r)
        return false;
    r->aref = ref;
    dtVcopy(r->apos, pos);
    CrowdAgent& ag = m_Agents[size_t(slot)];
    if (ag.state != kAgentOnLink)
        ag.state = kAgentWalking;
    ag.requestPending = true;
    return true;
}

void NavMeshCrowd::ResetMoveTarget(int slot)
{
    CompleteOffMeshLink(slot);
    CrowdAgent& ag = m_Agents[size_t(slot)];
    ag.ncorners = 0;
    ag.requestPending = false;
    for (size_t i = 0; i < m_Requests.size(); ++i)
        if (m_Requests[i].idx == slot)
        {
            m_Requests.erase(m_Requests.begin() + long(i));
            break;
        }
    ag.corridor.Reset(ag.corridor.FirstPoly(), ag.npos, m_Mesh ? m_Mesh->GetStamp() : 0);
    ag.state = kAgentIdle;
    ag.remainingDistance = -1;
    dtVset(ag.dvel, 0, 0, 0);
}

void NavMeshCrowd::SetAreaCosts(int slot, const float* costs, int n)
{
    if (n <= 0)
        return;
    QueryFilter& f = m_Filters[size_t(slot)];
    for (int i = 0; i < std::min(n, kMaxAreas); ++i)
        f.areaCost[i] = costs[i];
}

void NavMeshCrowd::CompleteOffMeshLink(int slot)
{
    OffMeshTraversal& t = m_Traversals[size_t(slot)];
    if (!t.link)
        return;
    auto it = std::find(m_LinksInUse.begin(), m_LinksInUse.end(), t.link);
    if (it != m_LinksInUse.end())
        m_LinksInUse.erase(it);
    t.link = 0;
    CrowdAgent& ag = m_Agents[size_t(slot)];
    ag.state = kAgentWalking;
    dtVcopy(ag.npos, t.endPos);
}

float NavMeshCrowd::PathLength(CrowdAgent& ag)
{
    if (ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & kStraightPathEnd))
    {
        float d = dtVdist(ag.npos, ag.cornerVerts);
        for (int i = 1; i < ag.ncorners; ++i)
            d += dtVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
        return d;
    }
    if (ag.ncorners == 0 && ag.corridor.npath == 1)
        return dtVdist(ag.npos, ag.corridor.target);
    return INFINITY;
}

float NavMeshCrowd::GetRemainingDistance(int slot)
{
    CrowdAgent& ag = m_Agents[size_t(slot)];
    if (ag.remainingDistance >= 0)
        return ag.remainingDistance;
    if (ag.state == kAgentOnLink)
        return INFINITY;
    if (m_Query && ag.corridor.npath > 0)
        ag.corridor.FindCorners(ag.cornerPolys, ag.cornerVerts, ag.cornerFlags, &ag.ncorners, 4, *m_Query);
    return PathLength(ag);
}

bool NavMeshCrowd::AddObstacle(int& slot)
{
    slot = -1;
    int idx = -1;
    for (size_t i = 0; i < m_ObstacleActive.size(); ++i)
        if (!m_ObstacleActive[i])
        {
            idx = int(i);
            break;
        }
    if (idx == -1)
    {
        const size_t old = m_Obstacles.size();
        const size_t capacity = old == 0 ? 1 : old * 2;
        m_Obstacles.resize(capacity);
        m_ObstacleActive.resize(capacity, 0);
        m_Grid->Resize(4 * int(m_Agents.size() + capacity));
        idx = int(old);
    }
    m_ObstacleActive[size_t(idx)] = 1;
    m_Obstacles[size_t(idx)] = CrowdObstacle();
    m_ObstacleCount++;
    slot = idx;
    return true;
}

void NavMeshCrowd::RemoveObstacle(int& slot)
{
    if (slot >= 0 && slot < int(m_ObstacleActive.size()) && m_ObstacleActive[size_t(slot)])
    {
        m_ObstacleActive[size_t(slot)] = 0;
        m_ObstacleCount--;
    }
    slot = -1;
}

void NavMeshCrowd::SetObstaclePosition(int slot, const float* pos)
{
    dtVcopy(m_Obstacles[size_t(slot)].pos, pos);
}

void NavMeshCrowd::SetObstacleVelocity(int slot, const float* vel)
{
    dtVcopy(m_Obstacles[size_t(slot)].vel, vel);
}

void NavMeshCrowd::SetObstacleShape(int slot, float radius, float height)
{
    m_Obstacles[size_t(slot)].radius = radius;
    m_Obstacles[size_t(slot)].height = height;
}

void NavMeshCrowd::UpdateMoveRequests()
{
    for (MoveRequest& req : m_Requests)
    {
        CrowdAgent& ag = m_Agents[size_t(req.idx)];
        if (!ag.active || !ag.requestPending)
        {
            req.state = 0;
            continue;
        }
        const QueryFilter& filter = m_Filters[size_t(req.idx)];
        if (req.aref)
        {
            if (req.state == 4)
            {
                ag.corridor.MoveTargetPosition(req.apos, *m_Query, filter);
                req.state = 1;
            }
            else
            {
                float reqPos[3];
                PolyRef visited[16];
                int nvisited = 0;
                const Status s = m_Query->MoveAlongSurface(req.temp[req.ntemp - 1], req.pos, req.apos, filter,
                                                           reqPos, visited, &nvisited, 16);
                if (Succeeded(s))
                {
                    req.ntemp =
                        MergeCorridorEndMoved(req.temp, req.ntemp, kMaxRequestPath, visited, nvisited);
                    dtVcopy(req.pos, reqPos);
                }
            }
            req.aref = 0;
        }
        if (req.state == 2)
        {
            const uint32_t handle =
                m_PathQueue.Request(ag.corridor.FirstPoly(), req.ref, ag.corridor.pos, req.pos, filter);
            if (handle)
            {
                req.pathqRef = handle;
                ag.corridor.SetCorridor(ag.corridor.pos, ag.corridor.path.data(), 1, false, *m_Query);
                req.state = 3;
            }
        }
    }
    m_PathQueue.Update(m_IterationBudget);

    for (MoveRequest& req : m_Requests)
    {
        if (req.state != 3)
            continue;
        CrowdAgent& ag = m_Agents[size_t(req.idx)];
        const Status status = m_PathQueue.GetRequestStatus(req.pathqRef);
        if (Failed(status))
        {
            req.pathqRef = 0;
            req.state = 0;
            ag.corridor.Invalidate();
            continue;
        }
        if (!(status & kSuccess))
            continue;
        PolyRef* res = m_PathResult.data();
        int nres = 0;
        uint32_t stamp = 0;
        m_PathQueue.GetPathResult(req.pathqRef, res, &nres, &stamp, kCorridorMaxPath);
        ag.corridor.stamp = stamp;
        if (req.ntemp > 1)
            nres = MergeCorridorEndMoved(res, nres, kCorridorMaxPath, req.temp, req.ntemp);
        const PolyRef* path = ag.corridor.path.data();
        const int npath = ag.corridor.npath;
        bool valid = nres > 0 && npath > 0 && path[npath - 1] == res[0];
        if (valid && npath > 1)
        {
            if (npath - 1 + nres > kCorridorMaxPath)
                nres = kCorridorMaxPath - (npath - 1);
            std::memmove(res + npath - 1, res, sizeof(PolyRef) * size_t(std::max(nres, 0)));
            std::memcpy(res, path, sizeof(PolyRef) * size_t(npath - 1));
            nres += npath - 1;
        }
        float targetPos[3];
        dtVcopy(targetPos, req.pos);
        if (valid && res[nres - 1] != req.ref)
        {
            float nearest[3];
            if (m_Query->ClosestPointOnPoly(res[nres - 1], targetPos, nearest) == kSuccess)
                dtVcopy(targetPos, nearest);
            else
                valid = false;
        }
        if (valid)
        {
            ag.corridor.SetCorridor(targetPos, res, nres, (status & kPartialResult) != 0, *m_Query);
            req.state = 1;
        }
        else
            req.state = 0;
    }
    for (size_t i = 0; i < m_Requests.size();)
    {
        if (m_Requests[i].state == 0 || m_Requests[i].state == 1)
        {
            m_Agents[size_t(m_Requests[i].idx)].requestPending = false;
            m_Requests.erase(m_Requests.begin() + long(i));
        }
        else
            ++i;
    }
}

void NavMeshCrowd::UpdateTopologyOptimization(float dt)
{
    int best = -1;
    float bestTime = 0.5f;
    for (int idx : m_ActiveAgents)
    {
        CrowdAgent& ag = m_Agents[size_t(idx)];
        if (ag.state != kAgentWalking || ag.corridor.npath <= 2)
            continue;
        ag.topologyOptTime += dt;
        if (ag.topologyOptTime > bestTime)
        {
            bestTime = ag.topologyOptTime;
            best = idx;
        }
    }
    if (best >= 0)
    {
        CrowdAgent& ag = m_Agents[size_t(best)];
        ag.corridor.OptimizePathTopology(*m_Query, m_Filters[size_t(best)]);
        ag.topologyOptTime = 0;
    }
}

void NavMeshCrowd::BuildGrid()
{
    const int nagents = std::min<int>(int(m_ActiveAgents.size()), 65535);
    const int nobst = std::min<int>(int(m_ActiveObstacles.size()), 65535 - nagents);
    float cellX = 0, cellZ = 0;
    auto extent = [&](const float* p, const float* v, float r)
    {
        cellX = std::max(cellX, 2 * r + 2 * std::fabs(v[0]));
        cellZ = std::max(cellZ, 2 * r + 2 * std::fabs(v[2]));
        (void)p;
    };
    for (int i = 0; i < nagents; ++i)
    {
        const CrowdAgent& ag = m_Agents[size_t(m_ActiveAgents[size_t(i)])];
        extent(ag.npos, ag.vel, ag.params.radius);
    }
    for (int i = 0; i < nobst; ++i)
    {
        const CrowdObstacle& o = m_Obstacles[size_t(m_ActiveObstacles[size_t(i)])];
        extent(o.pos, o.vel, o.radius);
    }
    m_Grid->Clear(cellX > 0 ? 1.0f / cellX : 1.0f, cellZ > 0 ? 1.0f / cellZ : 1.0f);
    auto add = [&](uint16_t id, const float* p, const float* v, float r)
    {
        m_Grid->AddItem(id, std::min(p[0], p[0] + 2 * v[0]) - r, std::min(p[2], p[2] + 2 * v[2]) - r,
                        std::max(p[0], p[0] + 2 * v[0]) + r, std::max(p[2], p[2] + 2 * v[2]) + r);
    };
    for (int i = 0; i < nagents; ++i)
    {
        const CrowdAgent& ag = m_Agents[size_t(m_ActiveAgents[size_t(i)])];
        add(uint16_t(i), ag.npos, ag.vel, ag.params.radius);
    }
    for (int i = 0; i < nobst; ++i)
    {
        const CrowdObstacle& o = m_Obstacles[size_t(m_ActiveObstacles[size_t(i)])];
        add(uint16_t(nagents + i), o.pos, o.vel, o.radius);
    }
}

void NavMeshCrowd::Update(float dt)
{
    m_ActiveAgents.clear();
    for (size_t i = 0; i < m_Agents.size(); ++i)
        if (m_Agents[i].active)
            m_ActiveAgents.push_back(int(i));
    m_LastSlices = 0;
    if (m_ActiveAgents.empty() || !m_Query)
        return;
    m_ActiveObstacles.clear();
    for (size_t i = 0; i < m_ObstacleActive.size(); ++i)
        if (m_ObstacleActive[i])
            m_ActiveObstacles.push_back(int(i));
    m_LinksInUse.clear();
    for (int idx : m_ActiveAgents)
    {
        const PolyRef link = m_Traversals[size_t(idx)].link;
        if (link && std::find(m_LinksInUse.begin(), m_LinksInUse.end(), link) == m_LinksInUse.end())
            m_LinksInUse.push_back(link);
    }
    UpdateMoveRequests();
    UpdateTopologyOptimization(dt);
    BuildGrid();
    RunPhases(dt);
}

void* NavMeshCrowd::RunSliceJob(void* data)
{
    Slice& s = *static_cast<Slice*>(data);
    switch (s.phase)
    {
    case 0:
        s.crowd->PhaseA(s);
        break;
    case 1:
        s.crowd->PhaseB(s, s.dt);
        break;
    case 2:
        s.crowd->PhaseC(s, s.dt, false);
        break;
    case 4:
        s.crowd->PhaseC(s, s.dt, true);
        break;
    default:
        s.crowd->PhaseD(s);
        break;
    }
    return nullptr;
}

void NavMeshCrowd::RunPhases(float dt)
{
    const int nagents = int(m_ActiveAgents.size());
    const int workers = m_Scheduler ? m_Scheduler->GetWorkerCount() : 0;
    int n = 1;
    if (workers > 0 && nagents >= 50)
        n = std::max(1, std::min({4 * workers + 4, kMaxJobSlices, nagents / 50}));
    m_LastSlices = n;
    Slice slices[kMaxJobSlices];
    int assigned = 0;
    for (int k = 0; k < n; ++k)
    {
        const int count = (nagents - assigned) / (n - k);
        slices[k].crowd = this;
        slices[k].begin = assigned;
        slices[k].count = count;
        slices[k].dt = dt;
        slices[k].query = m_JobQueries[k].get();
        assigned += count;
    }
    auto runPhase = [&](int phase)
    {
        for (int k = 0; k < n; ++k)
            slices[k].phase = phase;
        if (n == 1)
        {
            RunSliceJob(&slices[0]);
            return;
        }
        const JobGroupID group = m_Scheduler->BeginGroup(n);
        for (int k = 0; k < n; ++k)
            m_Scheduler->SubmitJob(group, &NavMeshCrowd::RunSliceJob, &slices[k], nullptr);
        m_Scheduler->WaitForGroup(group);
    };
    runPhase(0);
    OffMeshTrigger();
    runPhase(1);
    // Arrivals snap only after every agent has steered, so no slice sees
    // another's snapped position in the same phase.
    for (int idx : m_ActiveAgents)
    {
        CrowdAgent& ag = m_Agents[size_t(idx)];
        if (ag.arrived)
        {
            dtVcopy(ag.npos, ag.corridor.pos);
            dtVset(ag.vel, 0, 0, 0);
            ag.arrived = false;
        }
    }
    // Velocities are planned from the positions before any agent moves.
    runPhase(2);
    runPhase(4);
    ResolveCollisions();
    TraverseLinks(dt);
    runPhase(3);
}

void NavMeshCrowd::PhaseA(Slice& s)
{
    const int nagents = int(m_ActiveAgents.size());
    const NavMeshQuery& query = *s.query;
    for (int a = s.begin; a < s.begin + s.count; ++a)
    {
        const int idx = m_ActiveAgents[size_t(a)];
        CrowdAgent& ag = m_Agents[size_t(idx)];
        const QueryFilter& filter = m_Filters[size_t(idx)];
        if (ag.state == kAgentOnLink || !(ag.params.updateFlags & kUpdateObstacleAvoidance))
        {
            ag.nneis = 0;
            continue;
        }
        const float* p = ag.npos;
        const float* v = ag.vel;
        const float r = ag.params.radius;
        uint16_t ids[64];
        const int dirFlags = (v[0] < 0 ? 1 : 0) | (v[2] < 0 ? 2 : 0);
        const int nids = m_Grid->Query(
            std::min(p[0], p[0] + 2 * v[0]) - r, std::min(p[2], p[2] + 2 * v[2]) - r,
            std::max(p[0], p[0] + 2 * v[0]) + r, std::max(p[2], p[2] + 2 * v[2]) + r, ids, 64, dirFlags);
        int nneis = 0;
        for (int j = 0; j < nids; ++j)
        {
            const int id = ids[j];
            const float *op, *ov;
            float orad, oheight;
            if (id < nagents)
            {
                if (id == a)
                    continue;
                const CrowdAgent& other = m_Agents[size_t(m_ActiveAgents[size_t(id)])];
                if (other.params.inversePriority < ag.params.inversePriority)
                    continue;
                op = other.npos;
                ov = other.vel;
                orad = other.params.radius;
                oheight = other.params.height;
            }
            else
            {
                const CrowdObstacle& o = m_Obstacles[size_t(m_ActiveObstacles[size_t(id - nagents)])];
                op = o.pos;
                ov = o.vel;
                orad = o.radius;
                oheight = o.height;
            }
            if (op[1] > p[1] + ag.params.height || op[1] + oheight < p[1])
                continue;
            const float dist = Dist2D(p, op);
            const float gap = dist - r - orad;
            float key = 0;
            if (gap > 0.00001f)
            {
                const float rv[3] = {v[0] - ov[0], 0, v[2] - ov[2]};
                const float d[3] = {op[0] - p[0], 0, op[2] - p[2]};
                const float closing = dtVdot2D(rv, d);
                key = dist * gap / closing;
                if (!(key >= 0 && key <= 2))
                    continue;
            }
            AddNeighbour(id, key, ag.neis, nneis, kMaxNeighbours);
        }
        ag.nneis = nneis;

        // Walls near the agent.
        const PathCorridor& c = ag.corridor;
        const bool noWalls =
            c.npath == 0 || c.LastPoly() == c.FirstPoly() ||
            (ag.ncorners > 0 && (ag.cornerFlags[0] & (kStraightPathEnd | kStraightPathOffMesh)));
        if (noWalls)
        {
            ag.boundary.Reset();
            continue;
        }
        const float range = r + 2 * dtVlen(v);
        if (!(Dist2DSqr(ag.boundary.center, p) < dtSqr(range * 0.25f)))
        {
            LocalBoundary& b = ag.boundary;
            dtVcopy(b.center, p);
            b.nsegs = 0;
            PolyRef polys[16];
            int npolys = 0;
            query.FindLocalNeighbourhood(c.FirstPoly(), p, range, filter, polys, nullptr, &npolys, 16);
            for (int k = 0; k < npolys; ++k)
            {
                float segs[18 * 6];
                PolyRef refs[18];
                int nsegs = 0;
                query.GetPolyWallSegments(polys[k], filter, segs, refs, &nsegs, 18);
                for (int m = 0; m < nsegs; ++m)
                {
                    if (refs[m] && query.IsValidPolyRef(refs[m], filter))
                        continue;
                    const float* seg = &segs[m * 6];
                    float tseg;
                    const float distSqr = dtDistancePtSegSqr2D(p, seg, seg + 3, tseg);
                    // Also drops walls whose distance is NaN (damaged vertices).
                    if (!(distSqr <= dtSqr(range)))
                        continue;
                    AddBoundarySegment(b, distSqr, seg);
                }
            }
        }
    }
    for (int a = s.begin; a < s.begin + s.count; ++a)
    {
        const int idx = m_ActiveAgents[size_t(a)];
        CrowdAgent& ag = m_Agents[size_t(idx)];
        const QueryFilter& filter = m_Filters[size_t(idx)];
        if (ag.state == kAgentWalking && ag.corridor.npath > 0)
        {
            const Status st = ag.corridor.FindCorners(ag.cornerPolys, ag.cornerVerts, ag.cornerFlags,
                                                      &ag.ncorners, 3, query);
            if (ag.ncorners == 1)
            {
                if (st & kPartialResult)
                    ag.corridor.Invalidate();
                else if (Dist2DSqr(ag.cornerVerts, ag.corridor.pos) >= dtSqr(kMinTargetDist))
                    ag.corridor.OptimizePathVisibility(ag.cornerVerts, query, filter);
            }
            else if (ag.ncorners >= 2 &&
                     Dist2DSqr(&ag.cornerVerts[3], ag.corridor.pos) >= dtSqr(kMinTargetDist))
            {
                // Shortcut toward the second corner when it is cheaper.
                PolyRef res[32];
                RaycastHit hit;
                hit.path = res;
                hit.maxPath = 32;
                query.Raycast(ag.corridor.FirstPoly(), ag.corridor.pos, &ag.cornerVerts[3], filter, true,
                              &hit);
                if (hit.t >= 1.0f)
                {
                    const float direct = hit.pathCost;
                    RaycastHit leg1, leg2;
                    leg1.path = res;
                    leg1.maxPath = 32;
                    query.Raycast(ag.corridor.FirstPoly(), ag.corridor.pos, &ag.cornerVerts[0], filter, true,
                                  &leg1);
                    leg2.path = res;
                    leg2.maxPath = 32;
                    float legs = leg1.pathCost;
                    if (query.IsValidPolyRef(ag.cornerPolys[0], filter) ||
                        m_Mesh->IsValidPolyRef(ag.cornerPolys[0]))
                    {
                        query.Raycast(ag.cornerPolys[0], &ag.cornerVerts[0], &ag.cornerVerts[3], filter, true,
                                      &leg2);
                        legs += leg2.pathCost;
                    }
                    if (direct < legs)
                        ag.corridor.OptimizePathVisibility(&ag.cornerVerts[3], query, filter);
                }
            }
        }
        // Path validity.
        PathCorridor& c = ag.corridor;
        if (!c.IsValid() || c.npath <= 0)
            continue;
        const PolyRef check =
            ag.ncorners > 0 && ag.cornerPolys[0] ? ag.cornerPolys[0] : (c.npath > 1 ? c.path[1] : c.path[0]);
        for (int i = 0; i < c.npath; ++i)
        {
            if (!query.IsValidPolyRef(c.path[size_t(i)], filter))
            {
                c.Invalidate();
                break;
            }
            if (c.path[size_t(i)] == check)
            {
                if (i >= 1)
                {
                    const dtMeshTile* t;
                    const dtPoly* poly;
                    m_Mesh->GetDetourMesh()->getTileAndPolyByRefUnsafe(check, &t, &poly);
                    const dtMeshTile* pt;
                    const dtPoly* pp;
                    m_Mesh->GetDetourMesh()->getTileAndPolyByRefUnsafe(c.path[size_t(i - 1)], &pt, &pp);
                    if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION &&
                        pp->getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
                    {
                        bool linked = false;
                        for (unsigned int k = pp->firstLink; k != DT_NULL_LINK && !linked;
                             k = pt->links[k].next)
                            linked = pt->links[k].ref == check;
                        if (!linked)
                            c.Invalidate();
                    }
                }
                break;
            }
        }
    }
}

void NavMeshCrowd::OffMeshTrigger()
{
    for (int idx : m_ActiveAgents)
    {
        CrowdAgent& ag = m_Agents[size_t(idx)];
        if (ag.state == kAgentOnLink)
            continue;
        const bool atLink =
            ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & kStraightPathOffMesh) &&
            Dist2DSqr(&ag.cornerVerts[(ag.ncorners - 1) * 3], ag.npos) < dtSqr(ag.params.radius * 2.25f);
        if (!atLink)
        {
            if (ag.state == kAgentWaitingAtLink)
                ag.state = kAgentWalking;
            continue;
        }
        ag.state = kAgentWaitingAtLink;
        const PolyRef link = ag.cornerPolys[ag.ncorners - 1];
        if (std::find(m_LinksInUse.begin(), m_LinksInUse.end(), link) != m_LinksInUse.end())
            continue;
        OffMeshTraversal& t = m_Traversals[size_t(idx)];
        if (ag.corridor.MoveOverOffMeshConnection(link, *m_Mesh, t.startPos, t.endPos))
        {
            m_LinksInUse.push_back(link);
            dtVcopy(t.initPos, ag.npos);
            t.link = link;
            t.t = 0;
            t.tmax = Dist2D(t.startPos, t.endPos);
            ag.state = kAgentOnLink;
            ag.ncorners = 0;
            ag.nneis = 0;
        }
        else
            ag.corridor.Invalidate();
    }
}

void NavMeshCrowd::PhaseB(Slice& s, float dt)
{
    const int nagents = int(m_ActiveAgents.size());
    for (int a = s.begin; a < s.begin + s.count; ++a)
    {
        const int idx = m_ActiveAgents[size_t(a)];
        CrowdAgent& ag = m_Agents[size_t(idx)];
        ag.braking = false;
        if (ag.state == kAgentIdle || ag.state == kAgentOnLink)
        {
            ag.desiredSpeed = 0;
            dtVset(ag.dvel, 0, 0, 0);
            continue;
        }
        float dir[3] = {0, 0, 0};
        if (ag.state == kAgentWalking)
        {
            if (ag.ncorners > 0)
                dtVsub(dir, ag.cornerVerts, ag.npos);
            else if (ag.corridor.npath > 0)
                dtVsub(dir, ag.corridor.target, ag.npos);
            dir[1] = 0;
            if (dtVlenSqr(dir) > 0)
                dtVnormalize(dir);
        }
        ag.desiredSpeed = (ag.stopped || ag.state == kAgentWaitingAtLink) ? 0 : ag.params.maxSpeed;
        if (ag.params.updateFlags & kUpdateAutoBraking)
        {
            const float speed = dtVlen(ag.vel);
            const float step = speed * dt;
            const float d = 2 * ag.params.radius;
            auto distTo = [&](float cap)
            {
                if (ag.ncorners > 0)
                {
                    if (!(ag.cornerFlags[ag.ncorners - 1] & kStraightPathEnd))
                        return cap;
                    return std::min(Dist2D(ag.npos, &ag.cornerVerts[(ag.ncorners - 1) * 3]), cap);
                }
                return std::min(Dist2D(ag.npos, ag.corridor.target), cap);
            };
            const float l = distTo(d);
            if ((l < step + 0.0001f && l < d) || (d < step && distTo(step) < step))
            {
                // Arrives this frame.
                ag.desiredSpeed = 0;
                dtVcopy(ag.corridor.pos, ag.corridor.target);
                if (ag.corridor.npath > 0)
                {
                    ag.corridor.path[0] = ag.corridor.path[size_t(ag.corridor.npath - 1)];
                    ag.corridor.npath = 1;
                }
                ag.arrived = true;
                ag.boundary.Reset();
                ag.braking = true;
            }
            else if (d > l && l * ag.params.maxSpeed < d * speed)
            {
                ag.desiredSpeed = speed - speed * speed * dt / (2 * l);
                ag.boundary.Reset();
                ag.braking = true;
            }
        }
        dtVscale(ag.dvel, dir, ag.desiredSpeed);

        // Separation from neighbouring agents.
        const float sepDist = 2.5f * ag.params.radius;
        float sum[3] = {0, 0, 0};
        float w = 0;
        for (int j = 0; j < ag.nneis; ++j)
        {
            if (ag.neis[j].idx >= nagents)
                continue;
            const CrowdAgent& other = m_Agents[size_t(m_ActiveAgents[size_t(ag.neis[j].idx)])];
            float diff[3];
            dtVsub(diff, ag.npos, other.npos);
            diff[1] = 0;
            const float distSqr = dtVlenSqr(diff);
            if (distSqr < 0.00001f || distSqr > dtSqr(sepDist))
                continue;
            const float dist = std::sqrt(distSqr);
            const float share = Share(ag.params.inversePriority, other.params.inversePriority, 1.0f, 2.0f);
            const float weight = (1.0f - dtSqr(dist / sepDist)) * 0.7f * share / dist;
            dtVmad(sum, sum, diff, weight);
            w += 1.0f;
        }
        if (w > 0.0001f)
        {
            dtVmad(ag.dvel, ag.dvel, sum, 1.0f / w);
            const float speedSqr = dtVlenSqr(ag.dvel);
            const float desiredSqr = dtSqr(ag.desiredSpeed);
            if (speedSqr > desiredSqr)
                dtVscale(ag.dvel, ag.dvel, desiredSqr / speedSqr);
        }
    }
}

void NavMeshCrowd::PhaseC(Slice& s, float dt, bool integrate)
{
    const int nagents = int(m_ActiveAgents.size());
    for (int a = s.begin; a < s.begin + s.count && !integrate; ++a)
    {
        const int idx = m_ActiveAgents[size_t(a)];
        CrowdAgent& ag = m_Agents[size_t(idx)];
        if (ag.state == kAgentOnLink)
            continue;
        if (!(ag.params.updateFlags & kUpdateObstacleAvoidance))
        {
            dtVcopy(ag.nvel, ag.dvel);
            continue;
        }
        ObstacleAvoidanceQuery& q = s.avoidance;
        q.Reset();
        for (int j = 0; j < ag.nneis; ++j)
        {
            const int id = ag.neis[j].idx;
            if (id < nagents)
            {
                const CrowdAgent& other = m_Agents[size_t(m_ActiveAgents[size_t(id)])];
                q.AddCircle(other.npos, other.params.radius, other.vel, other.dvel,
                            Share(ag.params.inversePriority, other.params.inversePriority, 0.5f, 1.0f));
            }
            else
            {
                const CrowdObstacle& o = m_Obstacles[size_t(m_ActiveObstacles[size_t(id - nagents)])];
                q.AddCircle(o.pos, o.radius, o.vel, o.vel, 1.0f);
            }
        }
        for (int j = 0; j < ag.boundary.nsegs; ++j)
        {
            const float* seg = ag.boundary.segs[j].s;
            if (dtTriArea2D(ag.npos, seg, seg + 3) < 0.0f)
                continue;
            q.AddSegment(seg, seg + 3);
        }
        const int type = std::clamp<int>(ag.params.obstacleAvoidanceType, 0, kAvoidanceParamSets - 1);
        q.Sample(ag.npos, ag.params.radius, ag.desiredSpeed, ag.vel, ag.dvel, ag.nvel,
                 m_AvoidanceParams[type]);
    }
    for (int a = s.begin; a < s.begin + s.count && integrate; ++a)
    {
        const int idx = m_ActiveAgents[size_t(a)];
        CrowdAgent& ag = m_Agents[size_t(idx)];
        if (ag.state == kAgentOnLink)
            continue;
        dtVmad(ag.npos, ag.npos, ag.vel, dt);
        const float maxDelta = ag.params.maxAcceleration * dt;
        auto approach = [&](const float* goal)
        {
            float dv[3];
            dtVsub(dv, goal, ag.vel);
            const float ds = dtVlen(dv);
            if (ds > maxDelta)
                dtVscale(dv, dv, maxDelta / ds);
            dtVadd(ag.vel, ag.vel, dv);
        };
        if (ag.braking)
        {
            if (dtVlenSqr(ag.dvel) > dtVlenSqr(ag.vel))
                approach(ag.dvel);
            else
                dtVcopy(ag.vel, ag.dvel);
            dtVcopy(ag.dvel, ag.vel);
            dtVcopy(ag.nvel, ag.vel);
        }
        else
            approach(ag.nvel);
    }
}

void NavMeshCrowd::ResolveCollisions()
{
    const int nagents = int(m_ActiveAgents.size());
    for (int iter = 0; iter < 4; ++iter)
    {
        for (int a = 0; a < nagents; ++a)
        {
            const int idx = m_ActiveAgents[size_t(a)];
            CrowdAgent& ag = m_Agents[size_t(idx)];
            if (ag.state == kAgentOnLink)
                continue;
            dtVset(ag.disp, 0, 0, 0);
            float w = 0;
            for (int j = 0; j < ag.nneis; ++j)
            {
                const int id = ag.neis[j].idx;
                const float* op;
                float orad;
                int otherSlot;
                float share;
                if (id < nagents)
                {
                    const CrowdAgent& other = m_Agents[size_t(m_ActiveAgents[size_t(id)])];
                    op = other.npos;
                    orad = other.params.radius;
                    otherSlot = m_ActiveAgents[size_t(id)];
                    share = Share(ag.params.inversePriority, other.params.inversePriority, 0.5f, 1.0f);
                }
                else
                {
                    const CrowdObstacle& o = m_Obstacles[size_t(m_ActiveObstacles[size_t(id - nagents)])];
                    op = o.pos;
                    orad = o.radius;
                    otherSlot = nagents;
                    share = 1.0f;
                }
                float diff[3];
                dtVsub(diff, ag.npos, op);
                diff[1] = 0;
                const float distSqr = dtVlenSqr(diff);
                const float r = ag.params.radius + orad;
                if (distSqr > dtSqr(r))
                    continue;
                const float dist = std::sqrt(distSqr);
                float pen;
                if (dist < 0.0001f)
                {
                    // On the same spot: part sideways, by slot order.
                    if (otherSlot < idx)
                        dtVset(diff, -ag.dvel[2], 0, ag.dvel[0]);
                    else
                        dtVset(diff, ag.dvel[2], 0, -ag.dvel[0]);
                    pen = 0.01f;
                }
                else
                    pen = (r - dist) * share * 0.7f / dist;
                dtVmad(ag.disp, ag.disp, diff, pen);
                w += 1.0f;
            }
            if (w > 0.0001f)
                dtVscale(ag.disp, ag.disp, 1.0f / w);
        }
        for (int a = 0; a < nagents; ++a)
        {
            CrowdAgent& ag = m_Agents[size_t(m_ActiveAgents[size_t(a)])];
            if (ag.state == kAgentOnLink)
                continue;
            dtVadd(ag.npos, ag.npos, ag.disp);
        }
    }
}

void NavMeshCrowd::TraverseLinks(float dt)
{
    for (int idx : m_ActiveAgents)
    {
        CrowdAgent& ag = m_Agents[size_t(idx)];
        OffMeshTraversal& t = m_Traversals[size_t(idx)];
        if (ag.stopped || !t.link || !(ag.params.updateFlags & kUpdateAutoTraverseLinks))
            continue;
        t.t += 2 * ag.params.maxSpeed * dt;
        // Copies: completing the link clears it.
        const float tt = t.t, tmax = t.tmax;
        float init[3], start[3], end[3];
        dtVcopy(init, t.initPos);
        dtVcopy(start, t.startPos);
        dtVcopy(end, t.endPos);
        if (tt > tmax)
            CompleteOffMeshLink(idx);
        const float ta = std::min(2.25f * ag.params.radius, 0.15f * tmax);
        float dir[3];
        if (tt < ta)
        {
            dtVlerp(ag.npos, init, start, ta > 0 ? tt / ta : 1.0f);
            dtVsub(dir, start, init);
        }
        else
        {
            const float span = tmax - ta;
            dtVlerp(ag.npos, start, end, span > 0 ? (tt - ta) / span : 1.0f);
            dtVsub(dir, end, start);
        }
        dir[1] = 0;
        if (dtVlenSqr(dir) > 0)
            dtVnormalize(dir);
        dtVscale(ag.vel, dir, ag.params.maxSpeed);
    }
}

void NavMeshCrowd::PhaseD(Slice& s)
{
    for (int a = s.begin; a < s.begin + s.count; ++a)
    {
        const int idx = m_ActiveAgents[size_t(a)];
        CrowdAgent& ag = m_Agents[size_t(idx)];
        if (ag.state == kAgentOnLink)
        {
            ag.remainingDistance = INFINITY;
            continue;
        }
        ag.corridor.MovePosition(ag.npos, *s.query, m_Filters[size_t(idx)]);
        dtVcopy(ag.npos, ag.corridor.pos);
        if (ag.corridor.npath > 0)
            ag.corridor.FindCorners(ag.cornerPolys, ag.cornerVerts, ag.cornerFlags, &ag.ncorners, 4,
                                    *s.query);
        else
            ag.ncorners = 0;
        ag.remainingDistance = PathLength(ag);
    }
}
} // namespace nav
