#pragma once
// Corrections of a humanoid's human skeleton after the animation: look-at
// (spine, chest, neck, head, eyes toward a point), limb goals (two-bone
// solve with a little stretch when out of reach, then the end rotation),
// and the spreading of limb twist between a bone and its child. Steps whose
// bones the human lacks are skipped; degenerate geometry leaves a bone
// unturned rather than producing NaN.
#include "Runtime/Kinetra/Human.h"

namespace kinetra
{
void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& workspace);
void SolveLimbChain(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& goal,
                    SkeletonPose& local, SkeletonPose& global, float weight);
void StretchLimbToGoal(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& goal,
                       float stretch, SkeletonPose& local, const SkeletonPose& global);
float4 AimRotationToTarget(const xform& boneX, const float4& origin, const float4& aimAxesQ,
                           const float4& axis, const float4& target, float weight);

void DistributeLimbTwist(const Human& human, SkeletonPose& local, SkeletonPose& workspace);
void ShareTwistWithChild(const Human& human, SkeletonPose& local, SkeletonPose& workspace, uint32_t bone,
                         uint32_t childBone, float fraction);
void ShiftTwistToParent(const Human& human, SkeletonPose& local, SkeletonPose& workspace, uint32_t middleBone,
                        uint32_t endBone);
void AlignBoneTwistAxis(const Skeleton& skeleton, const float4& reference, float4& q, uint32_t node);
} // namespace kinetra
