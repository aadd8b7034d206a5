/*
 * Edits an animated local pose so that the spine, head and eyes turn toward a point and the hands
 * and feet reach their goals. The result is the local pose; the global pose is a working copy that
 * goes stale whenever a local rotation or translation changes, so chains are refreshed from local
 * before they are measured again. SolveHumanIK runs look-at first, then limb positions, then end
 * rotations, because turning the spine carries the arms and solving a limb turns its hand or foot.
 * The twist functions move rotation about a bone's length between neighbouring bones while keeping
 * the farther bone's orientation, using the workspace pose for rotations relative to the first
 * bone's parent.
 */
#include "Runtime/Kinetra/HumanIK.h"

#include "Runtime/Kinetra/HumanMath.h"
#include "Runtime/Kinetra/MuscleSpace.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
// Columns are end, top, middle, and the row is the goal index. SolveHumanIK relies on rows 0 and 1
// being legs when it picks the stretch setting.
const uint32_t kGoalBones[4][3] = {{kLeftFoot, kLeftUpperLeg, kLeftLowerLeg},
                                   {kRightFoot, kRightUpperLeg, kRightLowerLeg},
                                   {kLeftHand, kLeftUpperArm, kLeftLowerArm},
                                   {kRightHand, kRightUpperArm, kRightLowerArm}};

// A node without joint axes gets the identity, so the two conversions below then change nothing
// beyond normalizing.
float4 PostQ(const Skeleton& skeleton, int32_t node)
{
    const Axes* axes = GetNodeAxes(skeleton, (uint32_t)node);
    return axes != nullptr ? axes->m_PostQ : float4{0, 0, 0, 1};
}
// Expresses a bone's global rotation as that of its joint frame, whose axes the look-at and twist
// code aims along. FromAxesFrame undoes it by multiplying with the conjugate on the same side.
float4 ToAxesFrame(const Skeleton& skeleton, int32_t node, const float4& q)
{
    return QuatNormalize(QuatMul(q, PostQ(skeleton, node)));
}
float4 FromAxesFrame(const Skeleton& skeleton, int32_t node, const float4& q)
{
    return QuatNormalize(QuatMul(q, QuatConj(PostQ(skeleton, node))));
}

// Applies r in global space (on the left) and derives the bone's local rotation from the result.
// The parent's global rotation must be current, and the bone's descendants keep stale globals
// until the caller refreshes the chain.
void TurnBone(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& global, int32_t b, const float4& r)
{
    global.m_X[(uint32_t)b].q = QuatNormalize(QuatMul(r, global.m_X[(uint32_t)b].q));
    UpdateLocalRotationChain(skeleton, global, local, b, b);
}

float4 PointToGlobal(const xform& x, const float4& p)
{
    float4 r = x.t + RotateVector(x.q, Mul4(x.s, p));
    r.w = 0;
    return r;
}

// Averages the eye translations of the human's stored pose and treats the result as a point in
// head space, so animated eye movement does not shift it. If either eye is missing, the head's own
// position serves.
float4 EyeCentre(const Human& human, const SkeletonPose& global)
{
    const int32_t head = human.Node(kHead);
    const int32_t l = human.Node(kLeftEye), r = human.Node(kRightEye);
    if (l >= 0 && r >= 0)
    {
        const SkeletonPose& ref = *human.m_SkeletonPose;
        const float4 c = (ref.m_X[(uint32_t)l].t + ref.m_X[(uint32_t)r].t) * 0.5f;
        return PointToGlobal(global.m_X[(uint32_t)head], c);
    }
    return global.m_X[(uint32_t)head].t;
}

float Clamp01(float w)
{
    return std::clamp(w, 0.0f, 1.0f);
}

// An unreachable goal gives a cosine outside -1..1, for which acos returns NaN. With two bones of
// length 1 and a goal at distance 3, (1 + 1 - 9) / 2 = -3.5 becomes -1, a straight limb.
float ClampCos(float c)
{
    c = c < -1.0f ? -1.0f : c;
    return c > 1.0f ? 1.0f : c;
}

float4 BlendQuat(const float4& a, const float4& b, float w)
{
    // q and -q are the same rotation, so b is flipped onto a's side to blend along the short way.
    const float k = Dot(a, b) < 0 ? -1.0f : 1.0f;
    return QuatNormalize(a + (b * k - a) * w);
}

// Takes the wanted global rotation of the end bone, which must exist. It writes local only, so the
// global pose no longer matches the limb afterwards.
void ApplyGoalEndRotation(const Human& human, const float4& q, uint32_t goal, SkeletonPose& local,
                          const SkeletonPose& global, SkeletonPose& workspace)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t end = human.Node(kGoalBones[goal][0]);
    const int32_t p = skeleton.m_Node[(uint32_t)end].m_ParentId;
    if (p < 0)
        return;
    // The parent's global rotation is divided out, so it has to be up to date here.
    local.m_X[(uint32_t)end].q = QuatNormalize(QuatMul(QuatConj(global.m_X[(uint32_t)p].q), q));
    // Moves part of the new end rotation into the middle bone as twist, so the wrist or ankle does
    // not carry it all.
    ShiftTwistToParent(human, local, workspace, kGoalBones[goal][2], kGoalBones[goal][0]);
}
} // namespace

float4 AimRotationToTarget(const xform& boneX, const float4& o, const float4& a, const float4& v,
                           const float4& p, float w)
{
    const float d = Length3(p - o);
    // The aimed ray runs along minus v: callers pass +y to aim along the joint frame's -y, and the
    // eyes pass -x to aim along +x. Taking the point at the target's own distance lets a pivot
    // away from the ray's origin be handled by one arc about the bone.
    float4 aim = o - RotateVector(a, v * d);
    aim.w = 0;
    const float4 f = aim - boneX.t;
    const float4 g = p - boneX.t;
    const float4 r = ShortestArc(f, g);
    // Scaling the vector part before normalizing scales the tangent of the half angle, not the
    // angle. A 90 degree arc at w = 0.5 gives tan = 0.5, a turn of about 53 degrees.
    return QuatNormalize({r.x * w, r.y * w, r.z * w, r.w});
}

// Lengthens both bones by the same factor, keeping their proportions. Only local translations
// change, so the caller must refresh the global chain before solving.
void StretchLimbToGoal(const Skeleton&, int32_t top, int32_t middle, int32_t end, const float4& goal, float h,
                       SkeletonPose& local, const SkeletonPose& global)
{
    const float4 A = global.m_X[(uint32_t)top].t, B = global.m_X[(uint32_t)middle].t,
                 C = global.m_X[(uint32_t)end].t;
    const float dist = Length3(goal - A);
    const float length = Length3(B - A) + Length3(C - B);
    const float ratio = dist * ClampedReciprocal(length);
    // Stretching starts a little before full reach, so the limb does not snap straight. The
    // negated test also returns when the ratio is NaN.
    if (!(ratio > 1.0f - h))
        return;
    // u rises from 0 at ratio 1 - h to 1 at 1 + h, and its square eases the start. With h = 0.05
    // and the goal exactly at limb length, u = 0.5 and the factor is 1.0125; from ratio 1.05 on it
    // stays at 1.05.
    const float u = std::clamp((ratio - (1.0f - h)) * ClampedReciprocal(2.0f * h), 0.0f, 1.0f);
    const float factor = 1.0f + h * u * u;
    local.m_X[(uint32_t)middle].t = local.m_X[(uint32_t)middle].t * factor;
    local.m_X[(uint32_t)end].t = local.m_X[(uint32_t)end].t * factor;
}

// Bends the middle joint until the end is as far from the top as the goal is, then swings the
// whole limb onto the goal's direction. The top's global transform must be current on entry. On
// return local holds the result, and global does not include the final weight blend of the top.
void SolveLimbChain(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& goal,
                    SkeletonPose& local, SkeletonPose& global, float w)
{
    // The rotations from before the solve are kept because both are blended back in by weight
    // further down.
    const float4 savedTop = local.m_X[(uint32_t)top].q, savedMiddle = local.m_X[(uint32_t)middle].q;
    const float4 m = RotationToMuscles(skeleton, local, (uint32_t)middle);
    // Before measuring, the middle joint loses its y muscle and a tenth of its z muscle, so the
    // solve starts from a cleaner hinge pose.
    MusclesToRotation(skeleton, local, {m.x * 1.0f, 0, m.z * 0.9f, 0}, (uint32_t)middle);
    UpdateGlobalChain(skeleton, local, global, end, middle);

    const float4 A = global.m_X[(uint32_t)top].t, B = global.m_X[(uint32_t)middle].t,
                 C = global.m_X[(uint32_t)end].t;
    const float4 u = B - A, l = C - B, h = goal - A;
    const float dGoal = Length3(h), a = Length3(u), b = Length3(l), dNow = Length3(C - A);
    const float inv = ClampedReciprocal(a * b) * 0.5f;
    // Law of cosines for the inner angle at the middle joint. With both bones of length 1, a
    // distance of 1 gives 60 degrees and a distance of 2 or more gives 180.
    const float thetaNow = std::acos(ClampCos((a * a + b * b - dNow * dNow) * inv));
    const float thetaGoal = std::acos(ClampCos((a * a + b * b - dGoal * dGoal) * inv));
    // The bend axis: across the two bones; for a straight limb, the middle
    // joint's own bend axis (the z axis of its joint frame).
    float4 n = Cross3(u, l);
    const float nn = Dot3(n, n);
    // The squared cross product is a²b²sin², so the test asks for a sine above about 1e-6. Below
    // that the direction of n is mostly rounding noise, and the second test rejects zero-length
    // bones.
    if (nn > 1e-12f * (a * a * b * b) && nn > 0.0f)
        n = n * ReciprocalSqrtEstimate(nn);
    else
    {
        const Axes* axes = GetNodeAxes(skeleton, (uint32_t)middle);
        const float4 frame = axes != nullptr
                                 ? QuatNormalize(QuatMul(global.m_X[(uint32_t)middle].q, axes->m_PostQ))
                                 : global.m_X[(uint32_t)middle].q;
        n = RotateVector(frame, {0, 0, 1, 0});
        const float d = Dot3(n, n);
        n = d > 0.0f ? n * ReciprocalSqrtEstimate(d) : float4{0, 0, 1, 0};
    }
    // Halved because a quaternion holds half angles. Going from 120 to 90 degrees gives delta =
    // 15, a 30 degree turn about n, which folds the limb further; a farther goal gives a negative
    // delta and opens it.
    const float delta = (thetaNow - thetaGoal) * 0.5f;
    const float s = std::sin(delta), c = std::cos(delta);
    const float4 r = {n.x * s, n.y * s, n.z * s, c};
    global.m_X[(uint32_t)middle].q = QuatNormalize(QuatMul(r, global.m_X[(uint32_t)middle].q));
    UpdateLocalChain(skeleton, global, local, middle, middle);
    // Blended before the top is aimed, so that the top's swing works with the bend the limb really
    // ends up with.
    local.m_X[(uint32_t)middle].q = BlendQuat(savedMiddle, local.m_X[(uint32_t)middle].q, w);

    UpdateGlobalChain(skeleton, local, global, end, top);
    const float4 cur = global.m_X[(uint32_t)end].t - global.m_X[(uint32_t)top].t;
    // h is still valid, since turning the middle joint does not move the top.
    const float4 aim = ShortestArc(cur, h);
    global.m_X[(uint32_t)top].q = QuatNormalize(QuatMul(aim, global.m_X[(uint32_t)top].q));
    UpdateLocalChain(skeleton, global, local, top, top);
    // The top keeps very little of its old rotation even at moderate weights: at w = 0.5 the old
    // share is 0.0625, while the middle joint is blended evenly.
    const float f = std::pow(1.0f - w, 4.0f);
    const float4 solved = local.m_X[(uint32_t)top].q;
    const float k = Dot(savedTop, solved) < 0 ? -1.0f : 1.0f;
    local.m_X[(uint32_t)top].q = QuatNormalize(solved + (savedTop * k - solved) * f);
}

// On entry global must match local, because the look-at steps read it before any refresh. On
// return local is the result, and parts of global may be stale.
void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& workspace)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t hips = human.Node(kHips), spine = human.Node(kSpine), head = human.Node(kHead);
    const int32_t chest = human.Node(kChest), neck = human.Node(kNeck);
    // x limits how far the target may lie from the present view direction, y weighs spine and
    // chest, z neck and head, w the eyes.
    const float4 W = pose.m_LookAtWeight;
    // The look-at steps need the spine and head; without them they are skipped.
    if (hips >= 0 && spine >= 0 && head >= 0)
    {
        float4 T = pose.m_LookAtPosition;
        T.w = 0;
        const float k = Clamp01(W.x);
        if (k > 0)
        {
            const float4 o = EyeCentre(human, global);
            const float4 e = T - o;
            const float d = Length3(e);
            if (d > 0)
            {
                const float4 aim =
                    RotateVector(ToAxesFrame(skeleton, head, global.m_X[(uint32_t)head].q), {0, -d, 0, 0});
                float4 r = QuatNormalize(ShortestArc(aim, e));
                // A non-negative w makes it the cosine of half the shorter turn, so it can be
                // compared with the limit's cosine below.
                if (r.w < 0)
                    r = r * -1.0f;
                // The allowed turn is (1 - k) * 180 degrees, so a larger k narrows it: k = 0.5
                // allows 90 degrees, and c = cos 45 = 0.707.
                const float c = std::cos((1.0f - k) * 180.0f * 0.0174532924f * 0.5f);
                if (c > r.w)
                {
                    // Beyond the limit the turn is faded rather than cut off, and falls to zero
                    // for a target straight behind. With k = 0.5 and a target 120 degrees away,
                    // r.w = 0.5 and t = 0.29, leaving a turn of about 75 degrees.
                    const float t = (c - r.w) / c;
                    r = {r.x * (1 - t), r.y * (1 - t), r.z * (1 - t), c + (1 - c) * t};
                }
                // The limited target replaces T, so the spine, neck, head and eye steps below all
                // aim at it.
                T = o + RotateVector(r, aim);
                T.w = 0;
            }
        }
        const float body = Clamp01(W.y);
        if (body > 0)
        {
            // With a chest present the spine takes half the weight, and the chest then works on
            // the error that is left.
            const float spineWeight = chest >= 0 ? body * 0.5f : body;
            float4 r = AimRotationToTarget(global.m_X[(uint32_t)spine], global.m_X[(uint32_t)head].t,
                                           ToAxesFrame(skeleton, head, global.m_X[(uint32_t)head].q),
                                           {0, 1, 0, 0}, T, spineWeight);
            TurnBone(skeleton, local, global, spine, r);
            if (chest >= 0)
            {
                // The spine's turn moved the chest and head, so both must be refreshed before the
                // chest is aimed.
                UpdateGlobalChain(skeleton, local, global, head, spine);
                r = AimRotationToTarget(global.m_X[(uint32_t)chest], global.m_X[(uint32_t)head].t,
                                        ToAxesFrame(skeleton, head, global.m_X[(uint32_t)head].q),
                                        {0, 1, 0, 0}, T, body);
                TurnBone(skeleton, local, global, chest, r);
            }
        }
        const float hw = Clamp01(W.z);
        if (hw > 0)
        {
            UpdateGlobalChain(skeleton, local, global, head, spine);
            if (neck >= 0)
            {
                const float4 r = AimRotationToTarget(
                    global.m_X[(uint32_t)neck], EyeCentre(human, global),
                    ToAxesFrame(skeleton, head, global.m_X[(uint32_t)head].q), {0, 1, 0, 0}, T, hw * 0.5f);
                TurnBone(skeleton, local, global, neck, r);
            }
            // The pivot is the head joint while the view starts at the eyes, so one turn does not
            // aim exactly; repeating it closes in. The squared weight keeps three passes from
            // overshooting the intended share: hw = 0.5 applies 0.25 per pass.
            for (int pass = 0; pass < 3; ++pass)
            {
                const float4 r = AimRotationToTarget(
                    global.m_X[(uint32_t)head], EyeCentre(human, global),
                    ToAxesFrame(skeleton, head, global.m_X[(uint32_t)head].q), {0, 1, 0, 0}, T, hw * hw);
                TurnBone(skeleton, local, global, head, r);
                UpdateGlobalChain(skeleton, local, global, head, head);
            }
        }
        const float ew = Clamp01(W.w);
        if (ew > 0)
            for (uint32_t eyeBone : {kLeftEye, kRightEye})
            {
                const int32_t eye = human.Node(eyeBone);
                if (eye < 0)
                    continue;
                UpdateGlobalChain(skeleton, local, global, eye, spine);
                // The eye is both pivot and ray origin, so a single pass is enough.
                const float4 r = AimRotationToTarget(global.m_X[(uint32_t)eye], global.m_X[(uint32_t)eye].t,
                                                     ToAxesFrame(skeleton, eye, global.m_X[(uint32_t)eye].q),
                                                     {-1, 0, 0, 0}, T, ew);
                TurnBone(skeleton, local, global, eye, r);
            }
    }
    // Looks up a limb's three nodes and reports whether it can be solved. The hips count too,
    // because the chain refreshes below start from them.
    auto limb = [&](uint32_t g, int32_t& end, int32_t& top, int32_t& middle)
    {
        end = human.Node(kGoalBones[g][0]);
        top = human.Node(kGoalBones[g][1]);
        middle = human.Node(kGoalBones[g][2]);
        return end >= 0 && top >= 0 && middle >= 0 && hips >= 0;
    };
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        int32_t end, top, middle;
        if (!(goal.m_WeightT > 0) || !limb(g, end, top, middle))
            continue;
        const float w = std::min(goal.m_WeightT, 1.0f);
        // Look-at may have turned the spine, so the arm's globals are rebuilt from the hips down.
        UpdateGlobalChain(skeleton, local, global, end, hips);
        // Only the stretch uses this weighted target. SolveLimbChain gets the full goal and
        // applies the weight itself; passing it this point would weigh the goal twice.
        float4 target = global.m_X[(uint32_t)end].t + (goal.m_X.t - global.m_X[(uint32_t)end].t) * w;
        target.w = 0;
        const float stretch = w * (g < 2 ? human.m_LegStretch : human.m_ArmStretch);
        StretchLimbToGoal(skeleton, top, middle, end, target, stretch, local, global);
        UpdateGlobalChain(skeleton, local, global, end, top);
        float4 goalT = goal.m_X.t;
        goalT.w = 0;
        SolveLimbChain(skeleton, top, middle, end, goalT, local, global, w);
    }
    // A separate pass, since solving positions changes the global rotation of the end bones that
    // is blended here.
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        int32_t end, top, middle;
        if (!(goal.m_WeightR > 0) || !limb(g, end, top, middle))
            continue;
        const float w = std::min(goal.m_WeightR, 1.0f);
        UpdateGlobalChain(skeleton, local, global, end, hips);
        // The goal rotation is given in the joint frame, so the current one is converted before
        // blending and the result is converted back.
        const float4 cur = ToAxesFrame(skeleton, end, global.m_X[(uint32_t)end].q);
        const float s = Dot(cur, goal.m_X.q) < 0 ? -1.0f : 1.0f;
        const float4 q = QuatNormalize(cur + (goal.m_X.q * s - cur) * w);
        ApplyGoalEndRotation(human, FromAxesFrame(skeleton, end, q), g, local, global, workspace);
    }
}

// ---------------------------------------------------------------- twist

void AlignBoneTwistAxis(const Skeleton& skeleton, const float4& R, float4& q, uint32_t node)
{
    const Axes* axes = GetNodeAxes(skeleton, node);
    if (axes == nullptr)
        return;
    auto xAxis = [](const float4& p)
    {
        // The first column of the rotation matrix of p, that is, the x axis turned by p.
        return float4{1 - 2 * (p.y * p.y + p.z * p.z), 2 * (p.x * p.y + p.z * p.w),
                      2 * (p.x * p.z - p.y * p.w), 0};
    };
    const float4 K = xAxis(QuatNormalize(QuatMul(R, axes->m_PostQ)));
    const float4 J = xAxis(QuatNormalize(QuatMul(q, axes->m_PostQ)));
    q = QuatNormalize(QuatMul(ShortestArc(J, K), q));
}

// Leaves the fraction f of the bone's twist on the bone and hands the rest to the child, whose
// orientation is unchanged. An x muscle of 0.4 with f = 0.5 becomes 0.2.
void ShareTwistWithChild(const Human& human, SkeletonPose& local, SkeletonPose& work, uint32_t bone,
                         uint32_t childBone, float f)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t a = human.Node(bone), b = human.Node(childBone);
    if (a < 0 || b < 0)
        return;
    const int32_t pa = skeleton.m_Node[(uint32_t)a].m_ParentId;
    // Only rotations relative to the parent matter here, so an identity parent avoids needing the
    // true global pose.
    if (pa >= 0)
        work.m_X[(uint32_t)pa].q = {0, 0, 0, 1};
    UpdateGlobalRotationChain(skeleton, local, work, b, a);
    const float4 A0 = local.m_X[(uint32_t)a].q, B0 = work.m_X[(uint32_t)b].q;
    float4 m = RotationToMuscles(skeleton, local, (uint32_t)a);
    m.x *= f;
    MusclesToRotation(skeleton, local, m, (uint32_t)a);
    // Rebuilding a rotation from scaled muscles can tilt the bone, so its original direction is
    // restored and only the twist differs.
    AlignBoneTwistAxis(skeleton, A0, local.m_X[(uint32_t)a].q, (uint32_t)a);
    UpdateGlobalRotationChain(skeleton, local, work, b, a);
    // Putting the saved rotation back before converting to local makes the child absorb exactly
    // what the bone gave up.
    work.m_X[(uint32_t)b].q = B0;
    UpdateLocalRotationChain(skeleton, work, local, b, b);
}

void ShiftTwistToParent(const Human& human, SkeletonPose& local, SkeletonPose& work, uint32_t middleBone,
                        uint32_t endBone)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t m = human.Node(middleBone), e = human.Node(endBone);
    if (m < 0 || e < 0)
        return;
    const int32_t pm = skeleton.m_Node[(uint32_t)m].m_ParentId;
    if (pm >= 0)
        work.m_X[(uint32_t)pm].q = {0, 0, 0, 1};
    UpdateGlobalRotationChain(skeleton, local, work, e, m);
    // Both are saved before the locals are overwritten: M0 supplies the direction to keep, E0 the
    // end orientation to restore.
    const float4 M0 = local.m_X[(uint32_t)m].q, E0 = work.m_X[(uint32_t)e].q;
    const float4 Zm = MusclesToQuat(skeleton, (uint32_t)m, {0, 0, 0, 0});
    const float4 Ze = MusclesToQuat(skeleton, (uint32_t)e, {0, 0, 0, 0});
    local.m_X[(uint32_t)m].q = Zm;
    local.m_X[(uint32_t)e].q = Ze;
    UpdateGlobalRotationChain(skeleton, local, work, e, m);
    // With both joints at zero muscles, E0 times the inverse of the end's rotation is the turn
    // that brings the neutral end to its wanted orientation. The middle bone takes all of that
    // turn, and the next step removes everything but its twist.
    local.m_X[(uint32_t)m].q = QuatNormalize(QuatMul(QuatMul(E0, QuatConj(work.m_X[(uint32_t)e].q)), Zm));
    AlignBoneTwistAxis(skeleton, M0, local.m_X[(uint32_t)m].q, (uint32_t)m);
    UpdateGlobalRotationChain(skeleton, local, work, e, m);
    // The end returns to its saved orientation, so its local rotation carries just what the
    // middle's twist did not cover.
    work.m_X[(uint32_t)e].q = E0;
    UpdateLocalRotationChain(skeleton, work, local, e, e);
}

// The lower bone of each limb goes first. In the reverse order, twist handed from the upper to the
// lower bone would be shared out again to the hand or foot.
void DistributeLimbTwist(const Human& human, SkeletonPose& local, SkeletonPose& workspace)
{
    ShareTwistWithChild(human, local, workspace, kLeftLowerArm, kLeftHand, human.m_ForeArmTwist);
    ShareTwistWithChild(human, local, workspace, kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist);
    ShareTwistWithChild(human, local, workspace, kRightLowerArm, kRightHand, human.m_ForeArmTwist);
    ShareTwistWithChild(human, local, workspace, kRightUpperArm, kRightLowerArm, human.m_ArmTwist);
    ShareTwistWithChild(human, local, workspace, kLeftLowerLeg, kLeftFoot, human.m_LegTwist);
    ShareTwistWithChild(human, local, workspace, kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist);
    ShareTwistWithChild(human, local, workspace, kRightLowerLeg, kRightFoot, human.m_LegTwist);
    ShareTwistWithChild(human, local, workspace, kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist);
}
} // namespace kinetra
