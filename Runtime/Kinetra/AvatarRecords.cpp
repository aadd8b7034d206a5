/*
 * Creates and destroys the records an avatar is evaluated with, and moves the avatar by its root
 * motion. The constant comes first, since the workspace and output choose what to allocate from
 * its human, skeletons and root-motion bone. Each Destroy function accepts null and needs the
 * allocator that made the record. IntegrateAvatarX carries the motion delta from the output into
 * the memory, where the avatar's transform accumulates.
 */
#include "Runtime/Kinetra/AvatarRecords.h"

#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/KinetraMath.h"

namespace kinetra
{
// A human alone is not enough: CreateAvatarConstant stores one without setting the node count.
bool IsHumanAvatar(const AvatarConstant& avatar)
{
    return avatar.m_Human != nullptr && avatar.m_HumanSkeletonNodeCount > 0;
}

bool HasRootMotionBone(const AvatarConstant& avatar)
{
    // Index 0 is a valid bone; only -1 means none.
    return avatar.m_RootMotionBoneIndex != -1;
}

// The skeletons, poses and human are kept as pointers, not copied, so they must outlive the
// constant. The result is null when the allocation fails.
AvatarConstant* CreateAvatarConstant(const Skeleton* skeleton, const SkeletonPose* skeletonPose,
                                     const SkeletonPose* defaultPose, const Human* human,
                                     const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator)
{
    AvatarConstant* constant = allocator.Construct<AvatarConstant>();
    if (constant == nullptr)
        return nullptr;
    constant->m_AvatarSkeleton = skeleton;
    constant->m_AvatarSkeletonPose = skeletonPose;
    constant->m_DefaultPose = defaultPose;
    constant->m_Human = human;
    constant->m_RootMotionSkeleton = rootMotionSkeleton;
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    // The index arrays need node IDs, which come with the Avatar asset's
    // skeletons; a constant made here without them has none.
    return constant;
}

void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // Of what the constant points to, only the index arrays are freed with it; the skeletons,
    // poses and human are left to their owner.
    allocator.Deallocate(constant->m_HumanSkeletonIndexArray);
    allocator.Deallocate(constant->m_HumanSkeletonReverseIndexArray);
    allocator.Deallocate(constant->m_RootMotionSkeletonIndexArray);
    allocator.Deallocate(constant);
}

AvatarInput* CreateAvatarInput(const AvatarConstant&, memory::Allocator& allocator)
{
    return allocator.Construct<AvatarInput>();
}

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    // The layer requests go with the input, so they must come from the same allocator.
    allocator.Deallocate(input->m_LayerRequests);
    allocator.Deallocate(input);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant&, memory::Allocator& allocator)
{
    return allocator.Construct<AvatarMemory>();
}

void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator)
{
    if (memory != nullptr)
        allocator.Deallocate(memory);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator)
{
    AvatarWorkspace* workspace = allocator.Construct<AvatarWorkspace>();
    // The branches exclude each other: a human avatar gets the human pose and poses of the human
    // skeleton, and only otherwise does a root-motion bone bring poses of the root-motion
    // skeleton.
    if (workspace != nullptr && IsHumanAvatar(constant) && constant.m_AvatarSkeleton != nullptr)
    {
        workspace->m_HumanPose = allocator.Construct<HumanPose>();
        for (SkeletonPose*& pose : workspace->m_HumanPoses)
            pose = CreateSkeletonPose(*constant.m_Human->m_Skeleton, allocator);
    }
    else if (workspace != nullptr && HasRootMotionBone(constant) && constant.m_RootMotionSkeleton != nullptr)
    {
        // Scratch for taking the motion out of the root-motion bone.
        for (SkeletonPose*& pose : workspace->m_RootMotionPoses)
            pose = CreateSkeletonPose(*constant.m_RootMotionSkeleton, allocator);
    }
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    if (workspace->m_HumanPose != nullptr)
        allocator.Deallocate(workspace->m_HumanPose);
    for (int i = 2; i >= 0; --i)
        DestroySkeletonPose(workspace->m_HumanPoses[i], allocator);
    for (int i = 1; i >= 0; --i)
        DestroySkeletonPose(workspace->m_RootMotionPoses[i], allocator);
    allocator.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool hasTransformHierarchy,
                                 memory::Allocator& allocator)
{
    AvatarOutput* output = allocator.Construct<AvatarOutput>();
    if (output == nullptr)
        return nullptr;
    // The human pointer alone decides here, so a human with a node count of 0 gets a motion output
    // as well.
    if (HasRootMotionBone(constant) || constant.m_Human != nullptr)
        output->m_MotionOutput = allocator.Construct<RootMotionOutput>();
    // A generic Animator with real Transforms poses them directly; the others
    // go through the avatar's skeleton pose.
    if ((!hasTransformHierarchy || constant.m_Human != nullptr) && constant.m_AvatarSkeleton != nullptr &&
        constant.m_AvatarSkeleton->NodeCount() > 0)
        output->m_SkeletonPose = CreateSkeletonPose(*constant.m_AvatarSkeleton, allocator);
    if (constant.m_Human != nullptr)
    {
        output->m_HumanPoseBase = allocator.Construct<HumanPose>();
        output->m_HumanPose = allocator.Construct<HumanPose>();
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    // CreateAvatarOutput does not allocate the dynamic values itself; whoever attaches them hands
    // them over to be freed here, with this allocator.
    DestroyValueArray(output->m_DynamicValues, allocator);
    DestroySkeletonPose(output->m_SkeletonPose, allocator);
    if (output->m_MotionOutput != nullptr)
        allocator.Deallocate(output->m_MotionOutput);
    if (output->m_HumanPose != nullptr)
        allocator.Deallocate(output->m_HumanPose);
    if (output->m_HumanPoseBase != nullptr)
        allocator.Deallocate(output->m_HumanPoseBase);
    allocator.Deallocate(output);
}

void IntegrateAvatarX(const AvatarConstant& avatar, const AvatarOutput& output, AvatarMemory& memory,
                      float humanScale)
{
    if (output.m_MotionOutput == nullptr || !(IsHumanAvatar(avatar) || HasRootMotionBone(avatar)))
        return;
    xform dx = output.m_MotionOutput->m_DX;
    // Only a human's translation is scaled, and the rotation stays as it is. A step of 0.5 with
    // humanScale 2 moves the avatar by 1.
    if (IsHumanAvatar(avatar))
        dx.t = dx.t * humanScale;
    xform& x = memory.m_AvatarX;
    // The order matters: the accumulated transform stands left and the new delta right, and
    // swapping them would give a different path once the avatar has turned.
    x = XformMul(x, dx);
    // Rounding in repeated products would slowly pull the quaternion away from unit length.
    x.q = QuatNormalize(x.q);
}
} // namespace kinetra
