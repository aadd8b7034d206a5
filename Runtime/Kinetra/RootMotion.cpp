/*
 * Samples motion, root and limb-goal transforms from a clip and turns them into root movement
 * between two evaluations. State time is normalised and mapped to clip time, then seven curves are
 * read per transform. Motion transforms are reduced to a turn about Y, shifted by the clip's
 * offsets and, where its blend flags ask, pinned to the start pose; roots sampled elsewhere can go
 * through the same steps. The built-in curve names are the only shared state, filled once on first
 * use, and the samplers rely on their slot order.
 */
#include "Runtime/Kinetra/RootMotion.h"

#include "Runtime/Kinetra/KinetraMath.h"
#include "Runtime/Kinetra/NameID.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace kinetra
{
namespace
{
// BuildTable picks entries 5, 6, 17 and 18 by number for the limb goals, so these have to stay
// LeftFoot, RightFoot, LeftHand and RightHand.
const char* const kBoneNames[24] = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
    "RightFoot",     "Spine",        "Chest",         "Neck",         "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",
    "RightHand",     "LeftToes",     "RightToes",     "LeftEye",      "RightEye",      "Jaw"};

// Entry m becomes built-in slot 42 + m: "Jaw Close", entry 16, is slot 58. The text itself is
// hashed, so respelling a name changes the hash it is found by.
const char* const kMuscleNames[52] = {"Spine Front-Back",
                                      "Spine Left-Right",
                                      "Spine Twist Left-Right",
                                      "Chest Front-Back",
                                      "Chest Left-Right",
                                      "Chest Twist Left-Right",
                                      "Neck Nod Down-Up",
                                      "Neck Tilt Left-Right",
                                      "Neck Turn Left-Right",
                                      "Head Nod Down-Up",
                                      "Head Tilt Left-Right",
                                      "Head Turn Left-Right",
                                      "Left Eye Down-Up",
                                      "Left Eye In-Out",
                                      "Right Eye Down-Up",
                                      "Right Eye In-Out",
                                      "Jaw Close",
                                      "Jaw Left-Right",
                                      "Left Upper Leg Front-Back",
                                      "Left Upper Leg In-Out",
                                      "Left Upper Leg Twist In-Out",
                                      "Left Lower Leg Stretch",
                                      "Left Lower Leg Twist In-Out",
                                      "Left Foot Up-Down",
                                      "Left Foot Twist In-Out",
                                      "Left Toes Up-Down",
                                      "Right Upper Leg Front-Back",
                                      "Right Upper Leg In-Out",
                                      "Right Upper Leg Twist In-Out",
                                      "Right Lower Leg Stretch",
                                      "Right Lower Leg Twist In-Out",
                                      "Right Foot Up-Down",
                                      "Right Foot Twist In-Out",
                                      "Right Toes Up-Down",
                                      "Left Shoulder Down-Up",
                                      "Left Shoulder Front-Back",
                                      "Left Arm Down-Up",
                                      "Left Arm Front-Back",
                                      "Left Arm Twist In-Out",
                                      "Left Forearm Stretch",
                                      "Left Forearm Twist In-Out",
                                      "Left Hand Down-Up",
                                      "Left Hand In-Out",
                                      "Right Shoulder Down-Up",
                                      "Right Shoulder Front-Back",
                                      "Right Arm Down-Up",
                                      "Right Arm Front-Back",
                                      "Right Arm Twist In-Out",
                                      "Right Forearm Stretch",
                                      "Right Forearm Twist In-Out",
                                      "Right Hand Down-Up",
                                      "Right Hand In-Out"};

const char* const kFingerNames[5] = {"Thumb", "Index", "Middle", "Ring", "Little"};
// Finger slots are 94 + 20 * hand + 4 * finger + muscle, so "RightHand.Index.Spread" is 94 + 20 +
// 4 + 1 = 119.
const char* const kFingerMuscleNames[4] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};

// names is indexed by slot, while sorted holds the same slots ordered by hash, so lookup can be a
// binary search without moving slot numbers.
struct CurveTable
{
    char names[kBuiltinCurveCount][kBuiltInCurveNameSize] = {};
    struct Pair
    {
        uint32_t slot, hash;
    } sorted[kBuiltinCurveCount] = {};
};
CurveTable g_Curves;
std::once_flag g_CurvesBuilt;

// Writes the slots in sequence: 0 to 13 motion and root, 14 to 41 limb goals, 42 to 93 muscles, 94
// to 133 fingers. The samplers' offsets 0, 7 and 14 + 7 * goal rest on this layout. It works on
// g_Curves directly, since the accessors would enter call_once again on the same flag.
void BuildTable()
{
    static const char* const kFixed[14] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y",
                                           "MotionQ.z", "MotionQ.w", "RootT.x",   "RootT.y",   "RootT.z",
                                           "RootQ.x",   "RootQ.y",   "RootQ.z",   "RootQ.w"};
    uint32_t slot = 0;
    for (const char* name : kFixed)
        std::snprintf(g_Curves.names[slot++], kBuiltInCurveNameSize, "%s", name);
    for (uint32_t bone : {5u, 6u, 17u, 18u})
    {
        for (const char* axis : {".x", ".y", ".z"})
            std::snprintf(g_Curves.names[slot++], kBuiltInCurveNameSize, "%sT%s", kBoneNames[bone], axis);
        for (const char* axis : {".x", ".y", ".z", ".w"})
            std::snprintf(g_Curves.names[slot++], kBuiltInCurveNameSize, "%sQ%s", kBoneNames[bone], axis);
    }
    for (const char* muscle : kMuscleNames)
        std::snprintf(g_Curves.names[slot++], kBuiltInCurveNameSize, "%s", muscle);
    for (const char* hand : {"LeftHand", "RightHand"})
        for (const char* finger : kFingerNames)
            for (const char* muscle : kFingerMuscleNames)
                std::snprintf(g_Curves.names[slot++], kBuiltInCurveNameSize, "%s.%s.%s", hand, finger,
                              muscle);
    for (uint32_t i = 0; i < kBuiltinCurveCount; ++i)
        g_Curves.sorted[i] = {i, ComputeNameID(g_Curves.names[i])};
    std::sort(std::begin(g_Curves.sorted), std::end(g_Curves.sorted),
              [](const CurveTable::Pair& a, const CurveTable::Pair& b) { return a.hash < b.hash; });
}

float4 Cross3(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0};
}

// trunc rounds toward zero, so 2.75 gives 0.75, -1.25 gives -0.25 and a whole number gives 0.
float FractionalPart(float x)
{
    return x - std::trunc(x);
}

float Clamp01(float x)
{
    return x < 0 ? 0 : (x > 1 ? 1 : x);
}

// Reads seven neighbouring built-in slots from first: t.x to t.z, then q.x to q.w. m_IndexArray
// maps a slot to the clip's own curve number, negative when there is none. x.s keeps its default.
xform SampleSeven(const ClipMuscleConstant& clip, ClipMemory& memory, uint32_t first, float clipTime)
{
    float v[7];
    const Clip* data = clip.m_Clip.Get();
    for (uint32_t k = 0; k < 7; ++k)
    {
        const int32_t curve = clip.m_IndexArray[first + k];
        // The fallback works per component: 1 for q.w (k == 6) and 0 for the rest, so a transform
        // with no curves becomes no movement and no rotation instead of a zero quaternion.
        v[k] = curve >= 0 && data != nullptr ? EvaluateClipCurve(*data, clipTime, memory, (uint32_t)curve)
                                             : (k == 6 ? 1.0f : 0.0f);
    }
    xform x;
    x.t = {v[0], v[1], v[2], 0};
    x.q = QuatNormalize({v[3], v[4], v[5], v[6]});
    return x;
}

float NormalizedTime(bool loop, bool reverse, float time, float cycle)
{
    float n = loop ? FractionalPart(cycle + time) : Clamp01(time);
    return reverse ? 1 - n : n;
}

// The turn about Y of a rotation, from q / q.w.
float4 TurnAboutY(const float4& q)
{
    // Avoids dividing by zero at an exact half turn: (0, 1, 0, 0) becomes about (0, 1000000, 0,
    // 1), which normalises to nearly the same turn.
    const float w = q.w != 0 ? q.w : 0.000001f;
    return QuatNormalize({0, q.y / w, 0, 1});
}
} // namespace

// Computes v + 2 * (q.w * (u x v) + u x (u x v)), which is a rotation only for unit q. A quarter
// turn about Y, (0, 0.7071, 0, 0.7071), takes (0, 0, 1) to (1, 0, 0). v.w passes through.
float4 QuatRotate(const float4& q, const float4& v)
{
    const float4 u = {q.x, q.y, q.z, 0};
    const float4 uv = Cross3(u, v);
    const float4 uuv = Cross3(u, uv);
    const float4 r = v + (uv * q.w + uuv) * 2.0f;
    return {r.x, r.y, r.z, v.w};
}

// Applies b first and then a: b's translation is scaled and turned by a before a's is added.
// Scales multiply per axis, so shear from uneven scales is not represented.
xform XformMul(const xform& a, const xform& b)
{
    xform r;
    const float4 scaled = {a.s.x * b.t.x, a.s.y * b.t.y, a.s.z * b.t.z, 0};
    r.t = a.t + QuatRotate(a.q, scaled);
    r.t.w = 0;
    r.q = QuatMul(a.q, b.q);
    r.s = {a.s.x * b.s.x, a.s.y * b.s.y, a.s.z * b.s.z, a.s.w * b.s.w};
    return r;
}

// Built so that XformMul(x, XformInverse(x)) has zero translation. Needs a unit q and non-zero
// s.x, s.y and s.z, which are divided by directly.
xform XformInverse(const xform& x)
{
    xform r;
    r.q = QuatConj(x.q);
    r.s = {1 / x.s.x, 1 / x.s.y, 1 / x.s.z, 1};
    const float4 back = QuatRotate(r.q, {-x.t.x, -x.t.y, -x.t.z, 0});
    r.t = {back.x * r.s.x, back.y * r.s.y, back.z * r.s.z, 0};
    return r;
}

// u is where q takes +Y. A pure turn about Y leaves u on +Y, so q returns unchanged. A 90 degree
// tilt about X, (0.7071, 0, 0, 0.7071), puts u at (0, 0, 1), and the arc cancels it to the
// identity.
float4 VerticalRotation(const float4& q)
{
    const float4 u = {2 * (q.x * q.y - q.w * q.z), 2 * (q.y * q.y + q.w * q.w - 0.5f),
                      2 * (q.y * q.z + q.w * q.x), 0};
    const float4 up = {0, 1, 0, 0};
    const float4 axis = Cross3(u, up);
    const float4 arc = QuatNormalize({axis.x, axis.y, axis.z, 1 + Dot(u, up)});
    return QuatNormalize(QuatMul(arc, q));
}

// 90 degrees gives tan(45 degrees) = 1 and so (0, 0.7071, 0, 0.7071). Angles past 180 do not wrap:
// 270 clamps to the same near half turn.
float4 OrientationOffset(float degrees)
{
    const float angle = degrees * 0.017453292f;
    float half = (angle < 0 ? -1.0f : 1.0f) * std::fabs(angle) * 0.5f;
    // tan grows without bound at a quarter turn, so the half angle has to stop short of it on
    // either side.
    half = std::clamp(half, -1.5707954f, 1.5707954f);
    return QuatNormalize({0, std::tan(half), 0, 1});
}

void BuildBuiltInCurveTable()
{
    std::call_once(g_CurvesBuilt, BuildTable);
}

// A slot out of range gives "" rather than null. Other pointers lead into g_Curves, which stays
// unchanged once built.
const char* GetBuiltInCurveName(uint32_t slot)
{
    BuildBuiltInCurveTable();
    return slot < kBuiltinCurveCount ? g_Curves.names[slot] : "";
}

int32_t FindBuiltInCurve(uint32_t nameHash)
{
    BuildBuiltInCurveTable();
    const CurveTable::Pair* begin = g_Curves.sorted;
    const CurveTable::Pair* end = begin + kBuiltinCurveCount;
    const CurveTable::Pair* at = std::lower_bound(
        begin, end, nameHash, [](const CurveTable::Pair& p, uint32_t h) { return p.hash < h; });
    // lower_bound gives the first hash not below nameHash, which may be the end or a larger hash;
    // both must be ruled out before the slot is used.
    return at != end && at->hash == nameHash ? (int32_t)at->slot : -1;
}

const char* GetHumanBoneName(uint32_t index)
{
    return index < 24 ? kBoneNames[index] : "";
}
const char* GetMuscleName(uint32_t index)
{
    return index < 52 ? kMuscleNames[index] : "";
}
const char* GetFingerName(uint32_t index)
{
    return index < 5 ? kFingerNames[index] : "";
}
const char* GetFingerMuscleName(uint32_t index)
{
    return index < 4 ? kFingerMuscleNames[index] : "";
}

// With startTime 2, stopTime 4 and a normalised time of 0.75 the result is 3.5. The old value of
// normalizedTime is not read.
float ComputeClipTime(bool loop, bool reverse, float& normalizedTime, float time, float startTime,
                      float stopTime, float cycleOffset)
{
    normalizedTime = NormalizedTime(loop, reverse, time, cycleOffset);
    return startTime + (stopTime - startTime) * normalizedTime;
}

xform SampleMotionX(const ClipMuscleConstant& clip, ClipMemory& memory, float clipTime)
{
    return SampleSeven(clip, memory, 0, clipTime);
}

xform SampleRootX(const ClipMuscleConstant& clip, ClipMemory& memory, float clipTime)
{
    return SampleSeven(clip, memory, 7, clipTime);
}

// The mask keeps the first slot within 14 to 35, so the reads end at slot 41 at the latest; goal 4
// wraps to 0.
xform SampleGoalX(const ClipMuscleConstant& clip, ClipMemory& memory, uint32_t goal, float clipTime)
{
    return SampleSeven(clip, memory, 14 + 7 * (goal & 3), clipTime);
}

void ResetMotionOutput(RootMotionOutput& output)
{
    output = RootMotionOutput();
}

// Writes the change from m_PreviousTime to m_Time into m_DX, expressed in the previous pose's
// frame. The root, foot, target and gravity fields are not touched.
void ComputeGenericRootMotion(const ClipMuscleConstant& clip, const ClipTimeInput& input,
                              RootMotionOutput& output, ClipMemory& memory)
{
    // Reset ahead of the early return, so a clip without motion curves reports no leftover
    // movement. Slot 0 alone decides for the whole group.
    output.m_DX = xform();
    output.m_MotionX = xform();
    if (clip.m_IndexArray[0] == -1)
        return;

    const float cycle = clip.m_CycleOffset + input.m_CycleOffset;
    const float prevN = NormalizedTime(clip.m_LoopTime, input.m_Reverse, input.m_PreviousTime, cycle);
    const float curN = NormalizedTime(clip.m_LoopTime, input.m_Reverse, input.m_Time, cycle);
    const float range = clip.m_StopTime - clip.m_StartTime;
    xform previous = SampleMotionX(clip, memory, clip.m_StartTime + range * prevN);
    xform current = SampleMotionX(clip, memory, clip.m_StartTime + range * curN);
    xform start = clip.m_MotionStartX;
    xform stop = clip.m_MotionStopX;

    xform* all[4] = {&previous, &current, &start, &stop};
    for (xform* x : all)
        x->q = VerticalRotation(x->q);

    float4 offsetQ = OrientationOffset(clip.m_OrientationOffsetY);
    float4 offsetT = {0, clip.m_Level, 0, 0};
    // Subtracting the start height puts the start at m_Level: level 0.5 and start height 2 give an
    // offset of -1.5.
    if (clip.m_KeepOriginalPositionY)
        offsetT.y = clip.m_Level - start.t.y;
    if (clip.m_KeepOriginalPositionXZ)
    {
        offsetT.x = -start.t.x;
        offsetT.z = -start.t.z;
    }
    if (clip.m_KeepOriginalOrientation)
        offsetQ = QuatMul(offsetQ, QuatConj(start.q));
    // start is shifted here too, so the offsets taken from it had to be complete first. offsetQ
    // turns orientations only; positions are just moved.
    for (xform* x : all)
    {
        x->t = x->t + offsetT;
        x->q = QuatNormalize(QuatMul(offsetQ, x->q));
    }

    // start is left out because it is the reference the others are pinned to.
    for (xform* x : {&previous, &current, &stop})
    {
        if (clip.m_LoopBlendOrientation)
            x->q = start.q;
        if (clip.m_LoopBlendPositionY)
            x->t.y = start.t.y;
        if (clip.m_LoopBlendPositionXZ)
        {
            x->t.x = start.t.x;
            x->t.z = start.t.z;
        }
    }

    output.m_MotionX = current;
    output.m_MotionStartX = start;
    output.m_MotionStopX = stop;

    xform dx;
    // A jump of more than half the range is read as crossing the loop seam. From 0.9 to 0.1 the
    // path is previous to stop plus start to current: without turning, z values of 9, 10, 0 and 1
    // give 1 + 1 = 2 rather than -8. The other branch takes the seam backwards.
    if (clip.m_LoopTime && std::fabs(curN - prevN) > 0.5f)
    {
        if (prevN > curN)
            dx = XformMul(XformMul(XformMul(XformInverse(previous), stop), XformInverse(start)), current);
        else
            dx = XformMul(XformMul(XformMul(XformInverse(previous), start), XformInverse(stop)), current);
    }
    else
    {
        const bool differ = clip.m_LoopTime ? curN != prevN : input.m_Time != input.m_PreviousTime;
        if (differ)
            dx = XformMul(XformInverse(previous), current);
    }
    dx.s = {1, 1, 1, 1};
    dx.q = TurnAboutY(dx.q);
    // Pinned axes should already cancel; writing the constants keeps rounding in the products out
    // of the motion.
    if (clip.m_LoopBlendPositionY)
        dx.t.y = 0;
    if (clip.m_LoopBlendPositionXZ)
        dx.t.x = dx.t.z = 0;
    if (clip.m_LoopBlendOrientation)
        dx.q = {0, 0, 0, 1};
    output.m_DX = dx;
}

// Maps m_PreviousTime to clip time as ComputeGenericRootMotion does, but stores the samples
// without offsets, pinning or tilt removal.
void SamplePreviousRootAndFeetX(const ClipMuscleConstant& clip, const ClipTimeInput& input,
                                RootMotionOutput& output, ClipMemory& memory)
{
    const float n = NormalizedTime(clip.m_LoopTime, input.m_Reverse, input.m_PreviousTime,
                                   clip.m_CycleOffset + input.m_CycleOffset);
    const float time = clip.m_StartTime + (clip.m_StopTime - clip.m_StartTime) * n;
    output.m_PrevRootX = SampleRootX(clip, memory, time);
    output.m_PrevLeftFootX = SampleGoalX(clip, memory, 0, time);
    output.m_PrevRightFootX = SampleGoalX(clip, memory, 1, time);
}

void DeriveMotionFromRoot(const ClipMuscleConstant& clip, const RootAndFeet (&in)[kDerivedCount],
                          xform (&out)[kDerivedCount])
{
    for (int i = 0; i < kDerivedCount; ++i)
    {
        out[i] = xform();
        out[i].t = in[i].root.t;
        out[i].t.w = 0;
        out[i].q = VerticalRotation(in[i].root.q);
        // The lowest of the three sets the height: root at 1.0 with feet at 0.1 and 0.05 gives
        // 0.05.
        if (clip.m_HeightFromFeet)
            out[i].t.y = std::min({in[i].root.t.y, in[i].leftFoot.t.y, in[i].rightFoot.t.y});
    }
    // This is a reference into out: the offsets below read the start before it is shifted, and the
    // pinning loop reads it afterwards.
    const xform& start = out[kDerivedStart];
    float4 offsetT = {0, clip.m_Level, 0, 0};
    float4 offsetQ = OrientationOffset(clip.m_OrientationOffsetY);
    if (clip.m_KeepOriginalPositionY)
        offsetT.y = clip.m_Level - start.t.y;
    if (clip.m_KeepOriginalPositionXZ)
    {
        offsetT.x = -start.t.x;
        offsetT.z = -start.t.z;
    }
    if (clip.m_KeepOriginalOrientation)
        offsetQ = QuatMul(offsetQ, QuatConj(start.q));
    for (xform& x : out)
    {
        x.t = x.t + offsetT;
        x.q = QuatNormalize(QuatMul(offsetQ, x.q));
    }
    // Begins after kDerivedStart, which has to stay the first enum value for the start to be left
    // alone.
    for (int i = kDerivedStop; i < kDerivedCount; ++i)
    {
        if (clip.m_LoopBlendOrientation)
            out[i].q = start.q;
        if (clip.m_LoopBlendPositionY)
            out[i].t.y = start.t.y;
        if (clip.m_LoopBlendPositionXZ)
        {
            out[i].t.x = start.t.x;
            out[i].t.z = start.t.z;
        }
    }
}
} // namespace kinetra
