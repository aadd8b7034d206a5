/*
 * Turns one sampled frame of a humanoid clip into a pose relative to the clip's motion, plus the
 * root motion since the previous time. EvaluateHumanoidClip reads the pose through ReadPose, takes
 * the motion from its own curves or derives it from root and feet, then moves root, goals and
 * previous feet into that motion's space. The step between the previous and current motion becomes
 * the root motion. Loop blending corrects along the way, and mirroring comes last, on finished
 * results.
 */
#include "Runtime/Kinetra/HumanoidClip.h"

#include "Runtime/Kinetra/HumanMath.h"
#include "Runtime/Kinetra/HumanPoseOps.h"

#include <cmath>

namespace kinetra
{
namespace
{
// A transform takes seven slots, x y z and then a quaternion: 0 to 6 the motion, 7 to 13 the root,
// four goals from 14. The 52 muscles follow from 42, then 20 values for each hand.
constexpr uint32_t kRootSlot = 7;
constexpr uint32_t kFirstGoalSlot = 14;
constexpr uint32_t kFirstMuscleSlot = 42;
constexpr uint32_t kLeftFingerSlot = 94;
constexpr uint32_t kRightFingerSlot = 114;

// v(slot, fallback) hides where a value comes from. The fallback is 1 for a quaternion's w and 0
// elsewhere, so missing rotation curves read as the identity. The scale of the goals is not
// written and stays as the caller had it.
template <class Value> void ReadPose(Value v, HumanPose& pose)
{
    pose.m_RootX.t = {v(kRootSlot, 0.0f), v(kRootSlot + 1, 0.0f), v(kRootSlot + 2, 0.0f), 0};
    pose.m_RootX.q = QuatNormalize(
        {v(kRootSlot + 3, 0.0f), v(kRootSlot + 4, 0.0f), v(kRootSlot + 5, 0.0f), v(kRootSlot + 6, 1.0f)});
    pose.m_RootX.s = {1, 1, 1, 1};
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
    {
        const uint32_t k = kFirstGoalSlot + 7 * g;
        xform& x = pose.m_GoalArray[g].m_X;
        x.t = {v(k, 0.0f), v(k + 1, 0.0f), v(k + 2, 0.0f), 0};
        x.q = QuatNormalize({v(k + 3, 0.0f), v(k + 4, 0.0f), v(k + 5, 0.0f), v(k + 6, 1.0f)});
    }
    for (uint32_t i = 0; i < kHumanDoFCount; ++i)
        pose.m_DoFArray[i] = v(kFirstMuscleSlot + i, 0.0f);
    for (uint32_t i = 0; i < 20; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = v(kLeftFingerSlot + i, 0.0f);
        pose.m_RightHandPose.m_DoFArray[i] = v(kRightFingerSlot + i, 0.0f);
    }
}

// Looped time keeps the fraction: 2.3 with offsets adding up to 0.1 gives 0.4, or 0.6 in reverse.
// Without looping the time is held within 0 to 1 and the offsets are not used.
float Normalized(const ClipMuscleConstant& clip, const ClipTimeInput& input, float t)
{
    float n;
    if (clip.m_LoopTime)
    {
        float whole;
        n = std::modf(t + clip.m_CycleOffset + input.m_CycleOffset, &whole);
    }
    else
        n = t < 0 ? 0.0f : (t > 1 ? 1.0f : t);
    return input.m_Reverse ? 1 - n : n;
}

xform TR(const xform& x)
{
    xform r = x;
    r.s = {1, 1, 1, 1};
    return r;
}

// a o b of translations and rotations; b keeps its own scale.
xform ComposeKeepScale(const xform& a, const xform& b)
{
    xform r = XformCompose(TR(a), TR(b));
    r.s = b.s;
    return r;
}

xform Mirror(const xform& x)
{
    xform r = x;
    r.t.x = -r.t.x;
    r.q.y = -r.q.y;
    r.q.z = -r.q.z;
    return r;
}
} // namespace

bool HasMotionCurves(const ClipMuscleConstant& clip)
{
    for (uint32_t k = 0; k < 7; ++k)
        if (clip.m_IndexArray[k] != -1)
            return true;
    return false;
}

void GetHumanPoseFromSamples(const ClipMuscleConstant& clip, const float* samples, uint32_t sampleCount,
                             HumanPose& pose)
{
    ReadPose(
        [&](uint32_t k, float fallback)
        {
            const int32_t at = clip.m_IndexArray[k];
            return at >= 0 && (uint32_t)at < sampleCount ? samples[at] : fallback;
        },
        pose);
}

// Goes through the same index table but takes each curve's start value, so no sampling is needed.
void GetHumanPoseFromStartValues(const ClipMuscleConstant& clip, HumanPose& pose)
{
    ReadPose(
        [&](uint32_t k, float fallback)
        {
            const int32_t at = clip.m_IndexArray[k];
            return at >= 0 && (uint32_t)at < clip.m_ValueArrayDelta.size()
                       ? clip.m_ValueArrayDelta[(uint32_t)at].m_Start
                       : fallback;
        },
        pose);
}

void EvaluateHumanoidClip(const ClipMuscleConstant& clip, const ClipTimeInput& input, const float* samples,
                          uint32_t sampleCount, RootMotionOutput& out, HumanPose& pose, ClipMemory& memory)
{
    const float prevN = Normalized(clip, input, input.m_PreviousTime);
    const float curN = Normalized(clip, input, input.m_Time);
    const float range = clip.m_StopTime - clip.m_StartTime;
    const bool motionCurves = HasMotionCurves(clip);
    // A mirrored clip played with a mirror request cancels out.
    const bool mirror = clip.m_Mirror != input.m_Mirror;

    GetHumanPoseFromSamples(clip, samples, sampleCount, pose);
    // Saved now because loop blending overwrites the pose's root, while rel below has to start
    // from the sampled one.
    const xform R = pose.m_RootX;
    const xform startRoot = clip.m_StartX;
    // The delta is the start as seen from the stop, so start o inverse(delta) gives the stop.
    const xform stopRoot = XformCompose(clip.m_StartX, XformInverse(clip.m_DeltaPose.m_RootX));

    xform startMotion, stopMotion, previousMotion, currentMotion, targetMotion;
    if (motionCurves)
    {
        startMotion = clip.m_MotionStartX;
        stopMotion = clip.m_MotionStopX;
        previousMotion = SampleMotionX(clip, memory, clip.m_StartTime + prevN * range);
        currentMotion = SampleMotionX(clip, memory, clip.m_StartTime + curN * range);
        targetMotion = clip.m_MotionStopX;
    }
    else
    {
        const xform stopLeft =
            XformCompose(clip.m_LeftFootStartX, XformInverse(clip.m_DeltaPose.m_GoalArray[0].m_X));
        const xform stopRight =
            XformCompose(clip.m_RightFootStartX, XformInverse(clip.m_DeltaPose.m_GoalArray[1].m_X));
        const RootAndFeet in[kDerivedCount] = {{startRoot, clip.m_LeftFootStartX, clip.m_RightFootStartX},
                                               {stopRoot, stopLeft, stopRight},
                                               {out.m_PrevRootX, out.m_PrevLeftFootX, out.m_PrevRightFootX},
                                               {R, pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X},
                                               {stopRoot, stopLeft, stopRight}};
        xform derived[kDerivedCount];
        DeriveMotionFromRoot(clip, in, derived);
        startMotion = derived[kDerivedStart];
        stopMotion = derived[kDerivedStop];
        previousMotion = derived[kDerivedPrevious];
        currentMotion = derived[kDerivedCurrent];
        targetMotion = derived[kDerivedTarget];
    }

    const bool loopBlend = clip.m_LoopTime && clip.m_LoopBlend;
    // rs and re are the root as seen from the motion at the clip's start and stop, and C is what
    // re lacks: re o C = rs. Applying a growing share of C, none at 0 and all at 1, makes the end
    // meet the start.
    const xform rs = XformCompose(XformInverse(startMotion), startRoot);
    const xform re = XformCompose(XformInverse(stopMotion), stopRoot);
    const xform C = XformCompose(XformInverse(re), rs);
    if (loopBlend)
    {
        // Muscles and goals close their gap the same way, with a curN share of the start-to-stop
        // difference.
        HumanPose delta;
        ScaleHumanPose(delta, clip.m_DeltaPose, curN);
        HumanPose sum;
        AddHumanPose(sum, pose, delta);
        CopyHumanPose(pose, sum, false);
    }
    out.m_MotionX = currentMotion;

    xform rel = XformCompose(XformInverse(currentMotion), R);
    if (loopBlend)
        rel = XformCompose(rel, ScaleXform(C, curN));
    rel.s = {1, 1, 1, 1};
    pose.m_RootX = rel;
    // The sampled goals are relative to the root, so composing with rel puts them in the motion's
    // space. Their scale is set aside and restored so that it takes no part.
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        const float4 scale = x.s;
        x = XformCompose(rel, TR(x));
        x.s = scale;
    }

    // The previous feet get the same treatment as the current goals, but with prevN. They are
    // converted in place, so they must be sampled anew before the next call.
    xform base = XformCompose(XformInverse(previousMotion), out.m_PrevRootX);
    if (loopBlend)
        base = XformCompose(base, ScaleXform(C, prevN));
    out.m_PrevLeftFootX = ComposeKeepScale(base, out.m_PrevLeftFootX);
    out.m_PrevRightFootX = ComposeKeepScale(base, out.m_PrevRightFootX);
    if (loopBlend)
    {
        const float4 leftScale = out.m_PrevLeftFootX.s, rightScale = out.m_PrevRightFootX.s;
        out.m_PrevLeftFootX =
            XformCompose(TR(out.m_PrevLeftFootX), ScaleXform(clip.m_DeltaPose.m_GoalArray[0].m_X, prevN));
        out.m_PrevRightFootX =
            XformCompose(TR(out.m_PrevRightFootX), ScaleXform(clip.m_DeltaPose.m_GoalArray[1].m_X, prevN));
        out.m_PrevLeftFootX.s = leftScale;
        out.m_PrevRightFootX.s = rightScale;
    }

    xform dx;
    if (clip.m_LoopTime)
    {
        // A step of more than half the cycle counts as crossing the loop point. From 0.9 to 0.1
        // the path is previous to stop, then start to current; from 0.1 to 0.9 it is previous to
        // start, then stop to current. A direct difference would run back across the clip instead.
        const float d = std::fabs(curN - prevN);
        if (d <= 0.5f)
            dx = curN == prevN ? xform() : XformCompose(XformInverse(previousMotion), currentMotion);
        else if (curN < prevN)
            dx = XformCompose(XformCompose(XformCompose(XformInverse(previousMotion), stopMotion),
                                           XformInverse(startMotion)),
                              currentMotion);
        else
            dx = XformCompose(XformCompose(XformCompose(XformInverse(previousMotion), startMotion),
                                           XformInverse(stopMotion)),
                              currentMotion);
    }
    else
        dx = input.m_Time == input.m_PreviousTime ? xform()
                                                  : XformCompose(XformInverse(previousMotion), currentMotion);
    // Dividing by w gives half-angle tangents, whose parts can be dropped singly before the
    // quaternion is rebuilt with w = 1. A half turn has w = 0, hence the tiny divisor.
    const float w = dx.q.w == 0.0f ? 0.000001f : dx.q.w;
    float4 r = {dx.q.x / w, dx.q.y / w, dx.q.z / w, 0};
    // Derived motion turns about y only, and the flags take further parts out of the step. Motion
    // curves skip this and keep their full step.
    if (!motionCurves)
    {
        r.x = r.z = 0;
        if (clip.m_LoopBlendPositionY)
            dx.t.y = 0;
        if (clip.m_LoopBlendPositionXZ)
            dx.t.x = dx.t.z = 0;
        if (clip.m_LoopBlendOrientation)
            r = {0, 0, 0, 0};
    }
    dx.q = QuatNormalize({r.x, r.y, r.z, 1});
    dx.s = {1, 1, 1, 1};
    out.m_DX = dx;
    out.m_TargetX = TR(XformCompose(XformInverse(currentMotion), targetMotion));

    if (mirror)
    {
        MirrorHumanPose(pose);
        out.m_DX = Mirror(out.m_DX);
        out.m_TargetX = Mirror(out.m_TargetX);
        // Each foot takes the other's reflection, so both are saved first. The half turn about y
        // matches the one MirrorHumanPose gives the foot goals, keeping previous and current feet
        // comparable.
        const xform left = out.m_PrevLeftFootX, right = out.m_PrevRightFootX;
        out.m_PrevLeftFootX = Mirror(right);
        out.m_PrevRightFootX = Mirror(left);
        out.m_PrevLeftFootX.q = QuatMul(out.m_PrevLeftFootX.q, {0, 1, 0, 0});
        out.m_PrevRightFootX.q = QuatMul(out.m_PrevRightFootX.q, {0, 1, 0, 0});
    }
}
} // namespace kinetra
