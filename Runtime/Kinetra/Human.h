#pragma once
// The human description of a humanoid avatar (its skeleton mapped onto the
// 24 human bones, hands, masses, twist and stretch settings), the stored
// avatar constant that carries it, the checks an avatar read from a file
// must pass before anything follows its indices, and the body model that
// turns a body-independent HumanPose into one skeleton's local pose.
#include "Runtime/Kinetra/ClipConstant.h"
#include "Runtime/Kinetra/Skeleton.h"

#include <string>

namespace kinetra
{
struct AvatarConstant;

enum HumanBone : uint32_t
{
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
    kHumanBoneCount
};
constexpr uint32_t kHandBoneCount = 15;
// The largest skeleton: bone indices handed to skinned meshes are 16-bit.
constexpr uint32_t kMaxSkeletonNodes = 65535;

struct Hand
{
    StaticVector<int32_t, kHandBoneCount> m_HandBoneIndex;
    Hand()
    {
        for (int32_t& i : m_HandBoneIndex)
            i = -1;
    }
    static const char* GetTypeString() { return "Hand"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_HandBoneIndex, "m_HandBoneIndex");
    }
};

struct Handle
{
    xform m_X;
    uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
    uint32_t m_ID = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "Handle"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
        transfer.Transfer(m_ID, "m_ID");
    }
};

struct Collider
{
    xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0;
    float m_MaxLimitX = 0;
    float m_MaxLimitY = 0;
    float m_MaxLimitZ = 0;
    static const char* GetTypeString() { return "Collider"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_XMotionType, "m_XMotionType");
        transfer.Transfer(m_YMotionType, "m_YMotionType");
        transfer.Transfer(m_ZMotionType, "m_ZMotionType");
        transfer.Transfer(m_MinLimitX, "m_MinLimitX");
        transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
        transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
        transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
    }
};

// The default mass share of a human bone (its mass over the sum 82.5).
float DefaultHumanBoneMass(uint32_t bone);

struct Human
{
    xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    OffsetArray<Handle> m_Handles;
    OffsetArray<Collider> m_ColliderArray;
    StaticVector<int32_t, kHumanBoneCount> m_HumanBoneIndex;
    StaticVector<float, kHumanBoneCount> m_HumanBoneMass;
    StaticVector<int32_t, kHumanBoneCount> m_ColliderIndex;
    float m_Scale = 1;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;

    Human()
    {
        for (uint32_t i = 0; i < kHumanBoneCount; ++i)
        {
            m_HumanBoneIndex[i] = -1;
            m_ColliderIndex[i] = -1;
            m_HumanBoneMass[i] = DefaultHumanBoneMass(i);
        }
    }
    // The skeleton node of a human bone, or -1.
    int32_t Node(uint32_t bone) const { return m_HumanBoneIndex[bone]; }

    static const char* GetTypeString() { return "Human"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_Skeleton, "m_Skeleton");
        transfer.Transfer(m_SkeletonPose, "m_SkeletonPose");
        transfer.Transfer(m_LeftHand, "m_LeftHand");
        transfer.Transfer(m_RightHand, "m_RightHand");
        transfer.Transfer(m_Handles, "m_Handles");
        transfer.Transfer(m_ColliderArray, "m_ColliderArray");
        transfer.Transfer(m_HumanBoneIndex, "m_HumanBoneIndex");
        transfer.Transfer(m_HumanBoneMass, "m_HumanBoneMass");
        transfer.Transfer(m_ColliderIndex, "m_ColliderIndex");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_ArmTwist, "m_ArmTwist");
        transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
        transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
        transfer.Transfer(m_LegTwist, "m_LegTwist");
        transfer.Transfer(m_ArmStretch, "m_ArmStretch");
        transfer.Transfer(m_LegStretch, "m_LegStretch");
        transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
        transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
        transfer.Transfer(m_HasRightHand, "m_HasRightHand");
        transfer.Align();
    }
};

// The avatar constant as an Avatar asset stores it.
struct StoredAvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    OffsetArray<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    OffsetArray<int32_t> m_HumanSkeletonIndexArray;
    OffsetArray<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    OffsetArray<int32_t> m_RootMotionSkeletonIndexArray;

    static const char* GetTypeString() { return "AvatarConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_AvatarSkeleton, "m_AvatarSkeleton");
        transfer.Transfer(m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
        transfer.Transfer(m_DefaultPose, "m_DefaultPose");
        transfer.Transfer(m_SkeletonNameIDArray, "m_SkeletonNameIDArray");
        transfer.Transfer(m_Human, "m_Human");
        transfer.Transfer(m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray");
        transfer.Transfer(m_HumanSkeletonReverseIndexArray, "m_HumanSkeletonReverseIndexArray");
        transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
        transfer.Transfer(m_RootMotionSkeleton, "m_RootMotionSkeleton");
        transfer.Transfer(m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
        transfer.Transfer(m_RootMotionSkeletonIndexArray, "m_RootMotionSkeletonIndexArray");
    }
};

// Rebuilds the human-to-model index array by node ID when its count is not
// the human skeleton's (allocating from the allocator).
void MakeHumanIndexArrayConsistent(StoredAvatarConstant& avatar, memory::Allocator& allocator);
// Everything the evaluation follows: skeletons (node and ID counts agree,
// every parent an earlier node, node 0 the only root, joint-frame indices in
// range, at most 65,535 nodes), poses of their skeleton's size, human bone,
// hand, index-array and root-motion indices inside their skeletons.
bool ValidateStoredAvatarConstant(const StoredAvatarConstant& avatar, std::string& reason);
bool ValidateSkeleton(const Skeleton& skeleton, std::string& reason);
// The evaluation's view of a checked stored constant (index arrays from
// the allocator); null when it cannot be allocated.
AvatarConstant* CreateAvatarConstantFromStored(const StoredAvatarConstant& stored,
                                               memory::Allocator& allocator);

// ---- body model ----
bool HasHumanBone(const Human& human, uint32_t bone);
void FoldMissingBoneMuscles(const Human& human, HumanPose& pose);
void ApplyMusclesToSkeleton(const Human& human, const HumanPose& pose, SkeletonPose& local);
float4 ComputeBoneCenter(const Human& human, const SkeletonPose& global, uint32_t bone);
float4 ComputeCenterOfMass(const Human& human, const SkeletonPose& global);
float4 ComputeBodyRotation(const Human& human, const SkeletonPose& global);
float4 GoalOrientationOffset(uint32_t goal);
// The pose (goals from the secondary pose when given) into the human
// skeleton's local pose; work receives root and goals in avatar space.
void RetargetHumanPoseToSkeleton(const Human& human, const HumanPose& pose, const HumanPose* secondary,
                                 const xform& avatarX, HumanPose& work, SkeletonPose& local,
                                 SkeletonPose& global);
} // namespace kinetra
