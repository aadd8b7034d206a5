#pragma once
// Root motion of one clip: the names of the built-in curves a clip may carry
// (motion, root, limb goals, muscles), the clip time of a state time, the
// generic root motion of a clip between two evaluations, and the motion a
// humanoid clip without motion curves derives from its root. Pure functions
// of the clip constant and the clip memory's search state; nothing allocates.
#include "Runtime/Kinetra/ClipSampling.h"

namespace kinetra
{
// The root motion of one evaluation or blend. m_DX is the motion of this
// evaluation in the character's own space.
struct RootMotionOutput
{
    xform m_DX;
    xform m_MotionX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    xform m_PrevRootX;
    xform m_PrevLeftFootX;
    xform m_PrevRightFootX;
    xform m_TargetX;
    float m_GravityWeight = 0;
};

struct ClipTimeInput
{
    float m_Time = 0;
    float m_PreviousTime = 0;
    int32_t m_TargetIndex = 0;
    float m_TargetTime = 1;
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0;
};

// ---- xform arithmetic ----
float4 QuatRotate(const float4& q, const float4& v);
xform XformMul(const xform& a, const xform& b);
xform XformInverse(const xform& x);
// The rotation's turn about +Y: the shortest arc taking the rotated Y axis
// back onto +Y, applied before q.
float4 VerticalRotation(const float4& q);
// (0, tan(half angle), 0, 1) normalised, the half angle clamped just below a
// quarter turn, so 180 degrees gives nearly a half turn.
float4 OrientationOffset(float degrees);

// ---- built-in curve names ----
constexpr uint32_t kBuiltInCurveNameSize = 128;
// Fills the 134 names and the hash-sorted lookup (idempotent).
void BuildBuiltInCurveTable();
const char* GetBuiltInCurveName(uint32_t slot);
// The slot named by the hash, or -1.
int32_t FindBuiltInCurve(uint32_t nameHash);
const char* GetHumanBoneName(uint32_t index);
const char* GetMuscleName(uint32_t index);
const char* GetFingerName(uint32_t index);
const char* GetFingerMuscleName(uint32_t index);

// ---- clip time ----
// n: the fractional part of time + cycleOffset (sign kept) when looping,
// else time clamped to [0, 1]; 1 - n when reversed. Returns the clip time.
float ComputeClipTime(bool loop, bool reverse, float& normalizedTime, float time, float startTime,
                      float stopTime, float cycleOffset);

xform SampleMotionX(const ClipMuscleConstant& clip, ClipMemory& memory, float clipTime);
xform SampleRootX(const ClipMuscleConstant& clip, ClipMemory& memory, float clipTime);
// goal: 0 left foot, 1 right foot, 2 left hand, 3 right hand.
xform SampleGoalX(const ClipMuscleConstant& clip, ClipMemory& memory, uint32_t goal, float clipTime);

void ResetMotionOutput(RootMotionOutput& output);
void ComputeGenericRootMotion(const ClipMuscleConstant& clip, const ClipTimeInput& input,
                              RootMotionOutput& output, ClipMemory& memory);
void SamplePreviousRootAndFeetX(const ClipMuscleConstant& clip, const ClipTimeInput& input,
                                RootMotionOutput& output, ClipMemory& memory);

// ---- motion derived from the root ----
struct RootAndFeet
{
    xform root, leftFoot, rightFoot;
};
enum DerivedMotion
{
    kDerivedStart,
    kDerivedStop,
    kDerivedPrevious,
    kDerivedCurrent,
    kDerivedTarget,
    kDerivedCount
};
// The five motion transforms (rotations about Y only, scale 1) under the
// clip's import options: vertical part, height from the feet, level and
// orientation offsets, then the bake options against the start.
void DeriveMotionFromRoot(const ClipMuscleConstant& clip, const RootAndFeet (&in)[kDerivedCount],
                          xform (&out)[kDerivedCount]);
} // namespace kinetra
