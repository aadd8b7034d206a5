#pragma once
// Muscle space: three values per jointed node of a human skeleton (x the
// twist about the joint's own axis, y and z its two swings), each scaled so
// that -1 and 1 are the joint's limits, and their conversion to and from
// the node's local rotation.
#include "Runtime/Kinetra/Skeleton.h"

namespace kinetra
{
// (x + c x^3) / (1 + b x^2 + a x^4): tan to about 1e-8 up to 0.75, finite
// at a quarter turn.
float TanApprox(float x);
// Muscle value to angle by the joint's limits and back, one lane.
float MuscleToAngle(float v, float minimum, float maximum);
float AngleToMuscle(float a, float minimum, float maximum);

// The rotation of muscle values m for a node (with or without a joint frame).
float4 MusclesToQuat(const Skeleton& skeleton, uint32_t node, const float4& muscles);
// The muscle values of a node's local rotation q (w lane 0).
float4 QuatToMuscles(const Skeleton& skeleton, uint32_t node, const float4& q);

inline void MusclesToRotation(const Skeleton& skeleton, SkeletonPose& pose, const float4& muscles,
                              uint32_t node)
{
    pose.m_X[node].q = MusclesToQuat(skeleton, node, muscles);
}
inline float4 RotationToMuscles(const Skeleton& skeleton, const SkeletonPose& pose, uint32_t node)
{
    return QuatToMuscles(skeleton, node, pose.m_X[node].q);
}
} // namespace kinetra
