#pragma once
// A humanoid clip at one frame: its sampled built-in curves (root, goals,
// muscles) become the clip's human pose, relative to the clip's motion, and
// its root motion for the interval, with looping, loop blending and
// mirroring applied.
#include "Runtime/Kinetra/RootMotion.h"

namespace kinetra
{
bool HasMotionCurves(const ClipMuscleConstant& clip);
// samples holds sampleCount values; slots beyond it read as missing.
void GetHumanPoseFromSamples(const ClipMuscleConstant& clip, const float* samples, uint32_t sampleCount,
                             HumanPose& pose);
void GetHumanPoseFromStartValues(const ClipMuscleConstant& clip, HumanPose& pose);
// m_PrevRootX and the previous feet of motion must hold the clip's values at
// the previous time (SamplePreviousRootAndFeetX).
void EvaluateHumanoidClip(const ClipMuscleConstant& clip, const ClipTimeInput& input, const float* samples,
                          uint32_t sampleCount, RootMotionOutput& motion, HumanPose& pose,
                          ClipMemory& memory);
} // namespace kinetra
