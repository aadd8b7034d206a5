/*
 * Takes a human pose to the model's skeleton and adjusts root motion around the feet.
 * EvaluateHumanoidSkeleton runs goals, IK and the transfer to the model in that order, each step
 * reading what the one before left in the workspace poses. AvatarMemory carries the avatar's
 * transform, the last feet and the pivot from frame to frame. PredictAvatarX must have run before
 * feet are stabilized, since the predicted motion sets their speed limit.
 */
#include "Runtime/Kinetra/HumanoidEvaluation.h"

#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/HumanIK.h"
#include "Runtime/Kinetra/HumanMath.h"
#include "Runtime/Kinetra/HumanPoseOps.h"
#include "Runtime/Kinetra/RootMotion.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
bool Ready(const AvatarConstant& avatar, const AvatarWorkspace& workspace, const AvatarOutput& output)
{
    return IsHumanAvatar(avatar) && avatar.m_Human->m_Skeleton.Get() != nullptr &&
           avatar.m_Human->m_SkeletonPose.Get() != nullptr && workspace.m_HumanPose != nullptr &&
           workspace.m_HumanPoses[0] != nullptr && workspace.m_HumanPoses[1] != nullptr &&
           workspace.m_HumanPoses[2] != nullptr && output.m_HumanPose != nullptr &&
           output.m_HumanPoseBase != nullptr;
}

// Inverse that also undoes scale. The clamped reciprocal keeps an axis of scale 0 from producing
// infinity.
xform Inverse(const xform& x)
{
    xform r;
    r.q = QuatConj(x.q);
    r.s = {ClampedReciprocal(x.s.x), ClampedReciprocal(x.s.y), ClampedReciprocal(x.s.z), 1};
    r.t = Mul4(r.s, RotateVector(r.q, {-x.t.x, -x.t.y, -x.t.z, 0}));
    return r;
}
} // namespace

// Simplifies to (l + 0.25) / (l + r + 0.5), the share of the right foot in the pivot. Equal speeds
// give 0.5; l = 1 and r = 0 give about 0.83, so the pivot leans to the slower foot. The constants
// keep the division defined when both feet stand still.
float FeetPivotWeight(float l, float r)
{
    const float w = ((2 * l + 0.5f) * 0.5f) / (l + 0.5f + r);
    return w < 0 ? 0.0f : (w > 1 ? 1.0f : w);
}

void ApplyFeetPivot(const AvatarInput& input, AvatarMemory& memory, const AvatarWorkspace& workspace,
                    AvatarOutput& output)
{
    if (output.m_MotionOutput == nullptr || output.m_HumanPose == nullptr)
        return;
    RootMotionOutput& motion = *output.m_MotionOutput;
    // The first evaluation has no stored pivot to hold on to, so it only records one.
    if (!memory.m_FirstEval)
    {
        const float w = memory.m_PivotWeight;
        // Uses the stored weight, not a new one, so that this point and memory.m_Pivot are the
        // same blend of the feet and their difference is real drift.
        const float4 previous =
            motion.m_PrevLeftFootX.t + (motion.m_PrevRightFootX.t - motion.m_PrevLeftFootX.t) * w;
        float4 d = memory.m_Pivot - previous;
        // Only horizontal drift is corrected; the height of the root motion stays as it is.
        d.y = 0;
        d.w = 0;
        motion.m_DX.t =
            motion.m_DX.t + RotateVector(motion.m_DX.q, Mul4(motion.m_DX.s, d) * input.m_FeetPivotWeight);
        motion.m_DX.t.w = 0;
    }
    // Stored for the next frame, after the old weight and pivot have been used above. Entries 0
    // and 2 are the movement speeds of the left and right foot.
    memory.m_PivotWeight = FeetPivotWeight(workspace.m_FeetSpeeds[0], workspace.m_FeetSpeeds[2]);
    const float4 left = output.m_HumanPose->m_GoalArray[0].m_X.t,
                 right = output.m_HumanPose->m_GoalArray[1].m_X.t;
    memory.m_Pivot = left + (right - left) * memory.m_PivotWeight;
    memory.m_Pivot.w = 0;
}

namespace
{
// The angle vector of a rotation, 2 atan(axis part / w) each (a w of 0 read
// as 0.000001).
float4 AngleVector(const float4& q)
{
    const float w = q.w == 0 ? 0.000001f : q.w;
    return {2 * std::atan(q.x / w), 2 * std::atan(q.y / w), 2 * std::atan(q.z / w), 0};
}

// A rational approximation of tan(v) for half angles up to about pi / 2; 0.5 gives about 0.5463.
float TangentApproximation(float v)
{
    const float v2 = v * v;
    return (v - 0.0957823f * v * v2) / (1 - 0.4291162f * v2 + 0.009709937f * v2 * v2);
}

// Undoes AngleVector: halving each angle and taking its tangent gives back axis part / w, and
// normalizing with w = 1 restores the quaternion. The clamp stops the half angles around pi / 2,
// where the tangent has its pole.
float4 RotationFromAngleVector(const float4& v)
{
    auto half = [](float a) { return TangentApproximation(std::clamp(a * 0.5f, -1.5707954f, 1.5707973f)); };
    return QuatNormalize({half(v.x), half(v.y), half(v.z), 1});
}

float Length3Exact(const float4& v)
{
    return std::sqrt(Dot3(v, v));
}

// A speed limit: 0 unless above floor, doubled above doubleAbove.
float SpeedLimit(float limit, float floor, float doubleAbove)
{
    if (!(limit > floor))
        return 0;
    return limit > doubleAbove ? limit * 2 : limit;
}
} // namespace

// Lets a foot move from its previous transform no faster than the avatar's own motion plus the
// foot's animated speed allow. Below the floor the limit is 0 and the foot stays planted. Without
// a positive deltaTime there is no speed to measure and the goal passes through.
xform StabilizeFootGoal(const xform& goal, const xform& previous, float avatarMove, float avatarTurn,
                        float footSpeedT, float footSpeedQ, float deltaTime)
{
    if (!(deltaTime > 0))
        return goal;
    const float4 inverse = QuatConj(previous.q);
    float4 dt = RotateVector(inverse, goal.t - previous.t);
    dt.w = 0;
    float4 dq = QuatMul(inverse, goal.q);
    const float distance = Length3Exact(dt);
    if (distance > 0)
    {
        const float speed = distance / deltaTime;
        const float limit = SpeedLimit(avatarMove / deltaTime + footSpeedT, 0.1f, 1.0f);
        // Shortens the step to the allowed speed: 0.3 in 0.1 s is speed 3, and a limit of 0.7
        // leaves 0.3 * 0.7 / 3 = 0.07. The distance check above keeps speed from being 0 here.
        dt = dt * (std::min(speed, limit) / speed);
    }
    float4 angles = AngleVector(dq);
    const float angle = Length3Exact(angles);
    if (angle > 0)
    {
        const float speed = angle / deltaTime;
        const float limit = SpeedLimit(avatarTurn / deltaTime + footSpeedQ, 0.17453292f, 1.7453293f);
        angles = angles * (std::min(speed, limit) / speed);
        dq = RotationFromAngleVector(angles);
    }
    xform result;
    result.t = previous.t + RotateVector(previous.q, Mul4(previous.s, dt));
    result.t.w = 0;
    result.q = QuatNormalize(QuatMul(previous.q, dq));
    result.s = previous.s;
    return result;
}

// Works out where this frame's root motion would take the avatar, without changing memory. The
// step is multiplied by the human's scale first; with no motion or no human the prediction is the
// current place.
void PredictAvatarX(const AvatarConstant& avatar, const AvatarOutput& output, const AvatarMemory& memory,
                    AvatarWorkspace& workspace)
{
    workspace.m_PredictedAvatarX = memory.m_AvatarX;
    if (output.m_MotionOutput == nullptr || !IsHumanAvatar(avatar))
        return;
    xform dx = output.m_MotionOutput->m_DX;
    dx.t = dx.t * avatar.m_Human->m_Scale;
    workspace.m_PredictedAvatarX = XformCompose(memory.m_AvatarX, dx);
}

void EvaluateHumanGoals(const AvatarConstant& avatar, const AvatarInput& input, AvatarMemory& memory,
                        AvatarWorkspace& workspace, AvatarOutput& output, bool ikOnFeet)
{
    if (!Ready(avatar, workspace, output))
        return;
    const Human& human = *avatar.m_Human;
    if (input.m_CopyPose)
        CopyHumanPose(*output.m_HumanPoseBase, *output.m_HumanPose, false);
    HumanPose& work = *workspace.m_HumanPose;
    // The layers' pose (its goals) over the base's body.
    RetargetHumanPoseToSkeleton(human, *output.m_HumanPoseBase, output.m_HumanPose, memory.m_AvatarX, work,
                                *workspace.m_HumanPoses[0], *workspace.m_HumanPoses[1]);
    // The IK pass reads look-at and goal weights from the work pose, so they are carried over from
    // the layers' pose.
    work.m_LookAtPosition = output.m_HumanPose->m_LookAtPosition;
    work.m_LookAtWeight = output.m_HumanPose->m_LookAtWeight;
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
    {
        work.m_GoalArray[g].m_WeightT = output.m_HumanPose->m_GoalArray[g].m_WeightT;
        work.m_GoalArray[g].m_WeightR = output.m_HumanPose->m_GoalArray[g].m_WeightR;
    }
    if (!ikOnFeet)
        return;
    // The avatar's own motion this frame bounds how fast a held foot may go.
    const bool stabilize = input.m_StabilizeFeet && !memory.m_FirstEval;
    // The predicted step as seen from the avatar's current transform.
    const xform motion = XformMul(XformInverse(memory.m_AvatarX), workspace.m_PredictedAvatarX);
    const float avatarMove = Length3Exact(motion.t);
    const float avatarTurn = Length3Exact(AngleVector(motion.q));
    for (uint32_t g = 0; g < 2; ++g)
    {
        HumanGoal& goal = work.m_GoalArray[g];
        // Foot IK holds both feet fully, whatever weights the layers gave.
        goal.m_WeightT = 1;
        goal.m_WeightR = 1;
        if (stabilize)
            goal.m_X = StabilizeFootGoal(goal.m_X, g == 0 ? memory.m_LeftFootX : memory.m_RightFootX,
                                         avatarMove, avatarTurn, workspace.m_FeetSpeeds[2 * g],
                                         workspace.m_FeetSpeeds[2 * g + 1], input.m_DeltaTime);
        // Spreads the feet along the goal's own z axis, the left towards minus and the right
        // towards plus.
        const float side = (g == 0 ? -1.0f : 1.0f) * human.m_Scale * human.m_FeetSpacing;
        if (side != 0)
        {
            const float4 offset = RotateVector(goal.m_X.q, {0, 0, side, 0});
            goal.m_X.t = goal.m_X.t + Mul4(memory.m_AvatarX.s, offset);
            goal.m_X.t.w = 0;
        }
    }
}

void SolveHumanIKPass(const AvatarConstant& avatar, AvatarMemory& memory, AvatarWorkspace& workspace)
{
    if (!IsHumanAvatar(avatar) || workspace.m_HumanPose == nullptr || workspace.m_HumanPoses[0] == nullptr)
        return;
    HumanPose& pose = *workspace.m_HumanPose;
    // The solve is skipped unless some look-at or goal weight is above 0, but the root and the
    // feet in memory are updated either way.
    bool ik = pose.m_LookAtWeight.x > 0 || pose.m_LookAtWeight.y > 0 || pose.m_LookAtWeight.z > 0 ||
              pose.m_LookAtWeight.w > 0;
    for (const HumanGoal& goal : pose.m_GoalArray)
        ik = ik || goal.m_WeightT > 0 || goal.m_WeightR > 0;
    SkeletonPose& a = *workspace.m_HumanPoses[0];
    SkeletonPose& b = *workspace.m_HumanPoses[1];
    a.m_X[0] = pose.m_RootX;
    if (ik)
    {
        ComputeGlobalSkeletonPose(*avatar.m_Human->m_Skeleton, a, b);
        SolveHumanIK(*avatar.m_Human, pose, a, b, *workspace.m_HumanPoses[2]);
    }
    // Next frame's StabilizeFootGoal starts from these, so they are the goals after stabilizing
    // and spacing.
    memory.m_LeftFootX = pose.m_GoalArray[0].m_X;
    memory.m_RightFootX = pose.m_GoalArray[1].m_X;
    // Weights count for one pass; clearing them keeps a later pass from solving again for old
    // goals.
    pose.m_LookAtWeight = {0, 0, 0, 0};
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = 0;
}

void HumanPoseToSkeletonPose(const AvatarConstant& avatar, const AvatarMemory& memory,
                             AvatarWorkspace& workspace, AvatarOutput& output)
{
    if (!IsHumanAvatar(avatar) || output.m_SkeletonPose == nullptr ||
        avatar.m_AvatarSkeletonPose == nullptr || avatar.m_HumanSkeletonIndexArray == nullptr ||
        workspace.m_HumanPoses[0] == nullptr)
        return;
    const Human& human = *avatar.m_Human;
    const Skeleton& humanSkeleton = *human.m_Skeleton;
    const Skeleton& model = *avatar.m_AvatarSkeleton;
    SkeletonPose& a = *workspace.m_HumanPoses[0];
    SkeletonPose& b = *workspace.m_HumanPoses[1];
    SkeletonPose& c = *workspace.m_HumanPoses[2];
    // Twist is spread on the copy in b, so a keeps the pose as solved.
    CopySkeletonPose(a, b);
    DistributeLimbTwist(human, b, c);

    SkeletonPose& out = *output.m_SkeletonPose;
    // Starting from the avatar's own skeleton pose gives values to model nodes without a human
    // counterpart.
    CopySkeletonPose(*avatar.m_AvatarSkeletonPose, out);
    out.m_X[0] = memory.m_AvatarX;
    const int32_t h = avatar.m_HumanSkeletonIndexArray[0];
    if (h >= 0)
    {
        // The model's node for the human root, placed along its parents.
        xform placed = out.m_X[(uint32_t)h];
        // Walks up to the model's root, where m_AvatarX was just put, so placed ends up in the
        // same space as the human root.
        for (int32_t p = model.m_Node[(uint32_t)h].m_ParentId; p >= 0;
             p = model.m_Node[(uint32_t)p].m_ParentId)
            placed = XformCompose(out.m_X[(uint32_t)p], placed);
        // The model's node keeps its own local transform instead of taking the human root's.
        // Direct children of the human root are therefore re-expressed: humanRoot o child is where
        // each belongs, and inverse(placed) makes that local to the model's node. Deeper nodes
        // follow their parents.
        const xform humanRoot = b.m_X[0];
        const xform toPlaced = Inverse(placed);
        for (uint32_t i = 1; i < humanSkeleton.NodeCount(); ++i)
            if (humanSkeleton.m_Node[i].m_ParentId == 0)
                b.m_X[i] = XformCompose(toPlaced, XformCompose(humanRoot, b.m_X[i]));
        // Makes the indexed copy below write the node's own value back.
        b.m_X[0] = out.m_X[(uint32_t)h];
    }
    CopySkeletonPoseIndexed(b, out, avatar.m_HumanSkeletonNodeCount, avatar.m_HumanSkeletonIndexArray);
    // Set again so that node 0 holds the avatar's transform whatever the copy wrote there.
    out.m_X[0] = memory.m_AvatarX;
}

// Returns false before changing anything when a needed pose or skeleton is absent.
bool EvaluateHumanoidSkeleton(const AvatarConstant& avatar, const AvatarInput& input, AvatarMemory& memory,
                              AvatarWorkspace& workspace, AvatarOutput& output)
{
    if (!Ready(avatar, workspace, output))
        return false;
    EvaluateHumanGoals(avatar, input, memory, workspace, output, workspace.m_IKOnFeet);
    SolveHumanIKPass(avatar, memory, workspace);
    HumanPoseToSkeletonPose(avatar, memory, workspace, output);
    return true;
}
} // namespace kinetra
