/*
 * Creates, copies and converts poses, which hold one transform per skeleton node, and matches
 * nodes between skeletons by ID. Local transforms are relative to the parent; the global routines
 * accumulate them from the root down, and the local ones take the parent back out. The chain
 * versions refresh just the path between a node and a stop node instead of the whole pose.
 */
#include "Runtime/Kinetra/Skeleton.h"

#include "Runtime/Kinetra/HumanMath.h"

#include <algorithm>

namespace kinetra
{
// Returns null if either allocation fails, giving the pose back first when the array is the one
// that failed. A skeleton without nodes still yields a pose, with no array assigned.
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    SkeletonPose* pose = allocator.Construct<SkeletonPose>();
    if (pose == nullptr)
        return nullptr;
    const uint32_t n = skeleton.NodeCount();
    if (n == 0)
        return pose;
    xform* x = allocator.ConstructArray<xform>(n);
    if (x == nullptr)
    {
        allocator.Deallocate(pose);
        return nullptr;
    }
    pose->m_X.Assign(x, n);
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    // The array goes first, because its pointer is kept inside the pose.
    allocator.Deallocate(pose->m_X.data());
    allocator.Deallocate(pose);
}

void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination)
{
    const uint32_t n = std::min(source.m_X.size(), destination.m_X.size());
    for (uint32_t i = 0; i < n; ++i)
        destination.m_X[i] = source.m_X[i];
}

// index[i] is the destination node for source node i; negative or out-of-range targets are
// skipped. If two sources share a target, the later one stays.
void CopySkeletonPoseIndexed(const SkeletonPose& source, SkeletonPose& destination, uint32_t n,
                             const int32_t* index)
{
    n = std::min(n, source.m_X.size());
    for (uint32_t i = 0; i < n; ++i)
        if (index[i] >= 0 && (uint32_t)index[i] < destination.m_X.size())
            destination.m_X[(uint32_t)index[i]] = source.m_X[i];
}

// Linear search; with duplicate IDs the first node wins.
int32_t FindSkeletonNodeIndex(const Skeleton& skeleton, uint32_t id)
{
    const uint32_t n = std::min(skeleton.m_Node.size(), skeleton.m_ID.size());
    for (uint32_t i = 0; i < n; ++i)
        if (skeleton.m_ID[i] == id)
            return (int32_t)i;
    return -1;
}

// out needs room for a.m_ID.size() entries; nodes of a with no match in b get -1.
void BuildSkeletonIndexMap(int32_t* out, const Skeleton& a, const Skeleton& b)
{
    for (uint32_t i = 0; i < a.m_ID.size(); ++i)
        out[i] = FindSkeletonNodeIndex(b, a.m_ID[i]);
}

// Inverts such a map: {1, -1, 0} with countB 3 gives {2, 0, -1}. Filling with -1 first marks the
// nodes of b that nothing maps to.
void BuildReverseSkeletonIndexMap(int32_t* out, const int32_t* map, const Skeleton& a, uint32_t countB)
{
    for (uint32_t j = 0; j < countB; ++j)
        out[j] = -1;
    for (uint32_t i = 0; i < a.m_ID.size(); ++i)
        if (map[i] >= 0 && (uint32_t)map[i] < countB)
            out[map[i]] = (int32_t)i;
}

void ComputeGlobalSkeletonPose(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    const uint32_t n = std::min({skeleton.NodeCount(), local.m_X.size(), global.m_X.size()});
    if (n == 0)
        return;
    global.m_X[0] = local.m_X[0];
    for (uint32_t i = 1; i < n; ++i)
    {
        const int32_t p = skeleton.m_Node[i].m_ParentId;
        // Parents come first (checked when the avatar loads).
        global.m_X[i] =
            p >= 0 && (uint32_t)p < i ? XformCompose(global.m_X[(uint32_t)p], local.m_X[i]) : local.m_X[i];
    }
}

// Rebuilds global from stop, inclusive, down to i. With parents 5 to 3 to 1 to 0, i = 5 and stop =
// 3, node 3 is rebuilt from global node 1, which must already be right, and then node 5. A stop
// off the path lets the walk run to the root.
void UpdateGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t i,
                       int32_t stop)
{
    if (i < 0)
        return;
    const int32_t p = skeleton.m_Node[(uint32_t)i].m_ParentId;
    if (p < 0)
    {
        global.m_X[(uint32_t)i] = local.m_X[(uint32_t)i];
        return;
    }
    if (i != stop)
        UpdateGlobalChain(skeleton, local, global, p, stop);
    global.m_X[(uint32_t)i] = XformCompose(global.m_X[(uint32_t)p], local.m_X[(uint32_t)i]);
}

// Refreshes q alone; t and s in global keep their old values, even where a parent's turn would
// move the node.
void UpdateGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                               int32_t i, int32_t stop)
{
    if (i < 0)
        return;
    const int32_t p = skeleton.m_Node[(uint32_t)i].m_ParentId;
    if (p < 0)
    {
        global.m_X[(uint32_t)i].q = local.m_X[(uint32_t)i].q;
        return;
    }
    if (i != stop)
        UpdateGlobalRotationChain(skeleton, local, global, p, stop);
    global.m_X[(uint32_t)i].q = QuatNormalize(QuatMul(global.m_X[(uint32_t)p].q, local.m_X[(uint32_t)i].q));
}

// Reads parents from global only, so walking upward is fine: no step depends on a local value
// written earlier. stop itself is still updated.
void UpdateLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t i,
                      int32_t stop)
{
    while (i >= 0)
    {
        const int32_t p = skeleton.m_Node[(uint32_t)i].m_ParentId;
        const xform& g = global.m_X[(uint32_t)i];
        xform& l = local.m_X[(uint32_t)i];
        if (p < 0)
        {
            l = g;
            return;
        }
        const xform& gp = global.m_X[(uint32_t)p];
        const float4 inv = {ClampedReciprocal(gp.s.x), ClampedReciprocal(gp.s.y), ClampedReciprocal(gp.s.z),
                            ClampedReciprocal(gp.s.w)};
        // Takes off the parent's translation, then its rotation, then its scale: an unrotated
        // offset of 4 under a parent scale of 2 becomes 2.
        l.t = Mul4(inv, RotateVector(QuatConj(gp.q), g.t - gp.t));
        l.q = QuatNormalize(QuatMul(QuatConj(gp.q), g.q));
        l.s = Mul4(inv, g.s);
        if (i == stop)
            return;
        i = p;
    }
}

void UpdateLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                              int32_t i, int32_t stop)
{
    while (i >= 0)
    {
        const int32_t p = skeleton.m_Node[(uint32_t)i].m_ParentId;
        if (p < 0)
        {
            local.m_X[(uint32_t)i].q = global.m_X[(uint32_t)i].q;
            return;
        }
        local.m_X[(uint32_t)i].q =
            QuatNormalize(QuatMul(QuatConj(global.m_X[(uint32_t)p].q), global.m_X[(uint32_t)i].q));
        if (i == stop)
            return;
        i = p;
    }
}
} // namespace kinetra
