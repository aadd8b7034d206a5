/*
 * Moves transforms between value arrays and skeleton poses, and takes the motion transform out of
 * a root-motion bone. Two per-node helpers, one for each direction, check every slot index against
 * its array, so a missing slot falls back when read and is skipped when written. The pose
 * conversions apply them node by node. The root-motion step uses both: it reads the chain from the
 * values, reworks it in two scratch poses and writes it back.
 */
#include "Runtime/Kinetra/SkeletonValues.h"

#include "Runtime/Kinetra/AvatarRecords.h"

#include <algorithm>

namespace kinetra
{
namespace
{
bool Has(const OffsetArray<float4>& values, int32_t index)
{
    return index >= 0 && (uint32_t)index < values.size();
}

// The node's local transform from the values, the fallback where a value is
// missing.
xform NodeFromValues(const ValueArray& values, const SkeletonValueIndices& index, const xform& fallback)
{
    // Each part falls back on its own, so a node with only a rotation slot keeps the fallback's
    // position and scale.
    xform x = fallback;
    if (Has(values.m_PositionValues, index.m_Position))
    {
        x.t = values.m_PositionValues[(uint32_t)index.m_Position];
        // The slots are four floats wide but hold three components; w is forced to 0 here and to 1
        // for scale, the same values NodeToValues writes.
        x.t.w = 0;
    }
    if (Has(values.m_QuaternionValues, index.m_Rotation))
        x.q = values.m_QuaternionValues[(uint32_t)index.m_Rotation];
    if (Has(values.m_ScaleValues, index.m_Scale))
    {
        x.s = values.m_ScaleValues[(uint32_t)index.m_Scale];
        x.s.w = 1;
    }
    return x;
}

void NodeToValues(const xform& x, const SkeletonValueIndices& index, ValueArray& values)
{
    if (Has(values.m_PositionValues, index.m_Position))
        values.m_PositionValues[(uint32_t)index.m_Position] = {x.t.x, x.t.y, x.t.z, 0};
    if (Has(values.m_QuaternionValues, index.m_Rotation))
        values.m_QuaternionValues[(uint32_t)index.m_Rotation] = x.q;
    if (Has(values.m_ScaleValues, index.m_Scale))
        values.m_ScaleValues[(uint32_t)index.m_Scale] = {x.s.x, x.s.y, x.s.z, 1};
}
} // namespace

void ValuesToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                          const SkeletonValueIndices* indices, SkeletonPose& pose,
                          const int32_t* reverseIndex, uint32_t firstNode)
{
    // The shortest of the three bounds the loop. indices and reverseIndex carry no length, so when
    // given they must cover that many nodes.
    const uint32_t n = std::min({skeleton.NodeCount(), defaultPose.m_X.size(), pose.m_X.size()});
    for (uint32_t i = firstNode; i < n; ++i)
    {
        if (reverseIndex != nullptr && reverseIndex[i] != -1)
            continue;
        pose.m_X[i] =
            indices != nullptr ? NodeFromValues(values, indices[i], defaultPose.m_X[i]) : defaultPose.m_X[i];
    }
}

void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose,
                          const SkeletonValueIndices* indices, ValueArray& values)
{
    if (indices == nullptr)
        return;
    const uint32_t n = std::min(skeleton.NodeCount(), pose.m_X.size());
    for (uint32_t i = 0; i < n; ++i)
        NodeToValues(pose.m_X[i], indices[i], values);
}

void RemoveMotionFromRootBone(const AvatarConstant& avatar, const SkeletonValueIndices* indices,
                              uint32_t indexCount, const xform& motionX, ValueArray& values,
                              SkeletonPose& poseA, SkeletonPose& poseB)
{
    const Skeleton* chain = avatar.m_RootMotionSkeleton;
    if (chain == nullptr || indices == nullptr || avatar.m_RootMotionSkeletonIndexArray == nullptr ||
        avatar.m_RootMotionBoneIndex <= 0)
        return;
    // The chain is cut to what both scratch poses can hold; fewer than two nodes means there is no
    // bone below the root.
    const uint32_t count = std::min(
        {chain->NodeCount(), poseA.m_X.size(), poseB.m_X.size(), avatar.m_RootMotionSkeletonNodeCount});
    if (count < 2)
        return;
    const uint32_t b = count - 1;
    const SkeletonPose* avatarPose = avatar.m_AvatarSkeletonPose;
    const SkeletonPose* chainPose = avatar.m_RootMotionSkeletonPose;
    // Maps a chain node to its avatar node, or to -1 when it has none or lies beyond the indices.
    auto avatarNode = [&](uint32_t k) -> int32_t
    {
        const int32_t node = avatar.m_RootMotionSkeletonIndexArray[k];
        return node >= 0 && (uint32_t)node < indexCount ? node : -1;
    };

    // 1. The chain's animated local pose below the avatar root.
    poseA.m_X[0] = xform();
    for (uint32_t k = 1; k <= b; ++k)
    {
        const int32_t node = avatarNode(k);
        xform fallback;
        // A mapped node prefers the avatar's own pose; the chain's pose serves the others.
        if (node >= 0 && avatarPose != nullptr && (uint32_t)node < avatarPose->m_X.size())
            fallback = avatarPose->m_X[(uint32_t)node];
        else if (chainPose != nullptr && k < chainPose->m_X.size())
            fallback = chainPose->m_X[k];
        poseA.m_X[k] = node >= 0 ? NodeFromValues(values, indices[node], fallback) : fallback;
    }
    // 2. Where the bone is, relative to the avatar root.
    ComputeGlobalSkeletonPose(*chain, poseA, poseB);
    // 3. Over the motion transform as the root, the bone's local transform
    //    that keeps it there.
    poseA.m_X[0] = motionX;
    // Stopping at b - 1 leaves the bone's entry in poseB as step 2 computed it while its ancestors
    // move under motionX. Including b would overwrite the very placement that step 3 has to
    // preserve.
    UpdateGlobalChain(*chain, poseA, poseB, (int32_t)b - 1, -1);
    UpdateLocalChain(*chain, poseB, poseA, (int32_t)b, (int32_t)b);
    // 4. Back into the values.
    poseA.m_X[0] = xform();
    for (uint32_t k = b; k >= 1; --k)
    {
        const int32_t node = avatarNode(k);
        if (node >= 0)
            NodeToValues(poseA.m_X[k], indices[node], values);
    }
}
} // namespace kinetra
