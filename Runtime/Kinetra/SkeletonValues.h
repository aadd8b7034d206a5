#pragma once
// Skeleton poses and value arrays meet here: each skeleton node may have a
// position, a rotation and a scale among an Animator's evaluated values.
// An Animator without Transform hierarchy turns its values into its avatar's
// skeleton pose, its defaults start from that pose, and a generic avatar's
// root-motion bone has the motion taken out of its animated values.
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/ValueArray.h"

namespace kinetra
{
struct AvatarConstant;

// The values of one skeleton node, -1 where none.
struct SkeletonValueIndices
{
    int32_t m_Position = -1;
    int32_t m_Rotation = -1;
    int32_t m_Scale = -1;
};

// For each node from firstNode on that is not a human bone (reverseIndex
// null or its entry -1): t, q and s from the values its indices name, each
// from the default pose where the index is -1 (or out of range).
void ValuesToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                          const SkeletonValueIndices* indices, SkeletonPose& pose,
                          const int32_t* reverseIndex, uint32_t firstNode);
// Writes every node's t, q and s into the values its indices name.
void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose,
                          const SkeletonValueIndices* indices, ValueArray& values);

// Re-expresses the root-motion bone's animated transform relative to the
// motion transform: the bone keeps its placement relative to the avatar
// root while the motion is taken out of it. poseA and poseB are scratch
// poses of the avatar's root-motion skeleton (a chain from the root to the
// bone, its last node). Does nothing for an avatar without that chain.
void RemoveMotionFromRootBone(const AvatarConstant& avatar, const SkeletonValueIndices* indices,
                              uint32_t indexCount, const xform& motionX, ValueArray& values,
                              SkeletonPose& poseA, SkeletonPose& poseB);
} // namespace kinetra
