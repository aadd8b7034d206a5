#pragma once
// Arithmetic on body-independent human poses: clearing, copying (whole or
// by body mask), adding, subtracting, scaling, blending, mirroring. All in
// place on caller-owned records; nothing allocates.
#include "Runtime/Kinetra/ClipConstant.h"
#include "Runtime/Kinetra/ControllerConstant.h"

namespace kinetra
{
bool HumanPoseMaskBit(const HumanPoseMask& mask, uint32_t bit);
HumanPoseMask FullHumanPoseMask();
bool MaskHasLegs(const HumanPoseMask& mask);

xform ScaleXform(const xform& x, float w);
xform BlendXforms(const xform& a, const xform& b, float w);
// The transform of a relative to b (scale 1).
xform XformRelative(const xform& a, const xform& b);

void ClearHumanPose(HumanPose& pose);
void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool skipRootAndGoals);
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
void AddHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b);
void SubtractHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b);
void ScaleHumanPose(HumanPose& destination, const HumanPose& source, float w);
void MirrorHumanPose(HumanPose& pose);
void BlendHumanPoses(HumanPose& destination, const HumanPose* const* poses, const float* weights,
                     uint32_t count);
void BlendHumanPosesMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask,
                           float w);
void AddHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float w);
void CopyHandPoseDoF(HandPose& destination, const HandPose& source);
} // namespace kinetra
