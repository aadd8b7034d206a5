#pragma once
// The humanoid steps after the layers: the predicted avatar transform, the
// human pose retargeted onto the avatar's human skeleton with its goals in
// avatar space, feet goals held by IK when a state asks for it, the IK
// solve, the twist spread over the limbs, and the human skeleton's pose
// written into the avatar's skeleton pose.
#include "Runtime/Kinetra/AvatarRecords.h"

namespace kinetra
{
// The pivot between the feet: m_DX moves by how far it travelled since the
// last evaluation (not on the first), then its weight follows the feet
// speeds and it is placed between this frame's foot goals.
float FeetPivotWeight(float leftSpeed, float rightSpeed);
void ApplyFeetPivot(const AvatarInput& input, AvatarMemory& memory, const AvatarWorkspace& workspace,
                    AvatarOutput& output);
// m_PredictedAvatarX = m_AvatarX moved by this frame's m_DX.
void PredictAvatarX(const AvatarConstant& avatar, const AvatarOutput& output, const AvatarMemory& memory,
                    AvatarWorkspace& workspace);
// A foot goal held near the foot's previous transform: it moves toward the
// goal no faster than the avatar moved and turned this frame plus the
// foot's own speeds (translation, rotation) allow.
xform StabilizeFootGoal(const xform& goal, const xform& previous, float avatarMove, float avatarTurn,
                        float footSpeedT, float footSpeedQ, float deltaTime);
// Goals in avatar space (into the workspace pose), feet goals when ikOnFeet
// (held by StabilizeFootGoal when the input asks and this is not the first
// evaluation) with the feet spacing added.
void EvaluateHumanGoals(const AvatarConstant& avatar, const AvatarInput& input, AvatarMemory& memory,
                        AvatarWorkspace& workspace, AvatarOutput& output, bool ikOnFeet);
void SolveHumanIKPass(const AvatarConstant& avatar, AvatarMemory& memory, AvatarWorkspace& workspace);
// The human skeleton's local pose (twist spread) into the avatar skeleton's
// local pose, node 0 at the avatar transform.
void HumanPoseToSkeletonPose(const AvatarConstant& avatar, const AvatarMemory& memory,
                             AvatarWorkspace& workspace, AvatarOutput& output);
// All of the above in order; false when the avatar is not human.
bool EvaluateHumanoidSkeleton(const AvatarConstant& avatar, const AvatarInput& input, AvatarMemory& memory,
                              AvatarWorkspace& workspace, AvatarOutput& output);
} // namespace kinetra
