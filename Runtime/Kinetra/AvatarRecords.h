#pragma once
// The avatar side of an Animator's evaluation records: the avatar constant
// it evaluates against (its own default one when it has no Avatar asset),
// the per-evaluation input, the memory kept between evaluations, the scratch
// workspace and the output. Every record comes from the Animator's
// allocator and goes back to it one by one; destroy operations accept null.
//
// Skeletons and the human description belong to the Avatar asset; this
// layer only points at them, so a constant without them is a generic avatar
// without root-motion bone.
#include "Runtime/Kinetra/ClipConstant.h"
#include "Runtime/Kinetra/KinetraMemory.h"
#include "Runtime/Kinetra/RootMotion.h"
#include "Runtime/Kinetra/StateMachine.h"

namespace kinetra
{
struct Skeleton;
struct SkeletonPose;
struct Human;
struct ControllerWorkspace;
struct ControllerMemory;

struct AvatarConstant
{
    const Skeleton* m_AvatarSkeleton = nullptr;
    const SkeletonPose* m_AvatarSkeletonPose = nullptr;
    const SkeletonPose* m_DefaultPose = nullptr;
    const Human* m_Human = nullptr;
    const Skeleton* m_RootMotionSkeleton = nullptr;
    const SkeletonPose* m_RootMotionSkeletonPose = nullptr;
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;
    // Node counts of the skeletons pointed at (0 without one): the index
    // arrays are sized by them.
    uint32_t m_HumanSkeletonNodeCount = 0;
    uint32_t m_AvatarSkeletonNodeCount = 0;
    uint32_t m_RootMotionSkeletonNodeCount = 0;
    int32_t* m_HumanSkeletonIndexArray = nullptr;
    int32_t* m_HumanSkeletonReverseIndexArray = nullptr;
    int32_t* m_RootMotionSkeletonIndexArray = nullptr;
};

static_assert(sizeof(StateJumpRequest) == 20, "a layer request is 20 bytes");

struct AvatarInput
{
    // One per controller layer; read and written by the state-machine step.
    StateJumpRequest* m_LayerRequests = nullptr;
    float m_DeltaTime = 0;
    int32_t m_TargetIndex = -1;
    float m_TargetTime = 1;
    float m_FeetPivotWeight = 1;
    bool m_StabilizeFeet = false;
    bool m_Unused = false;
    uint32_t m_UnusedWord = 0;
    bool m_CopyPose = false;
};

struct AvatarMemory
{
    // Read for every Animator by the main thread between job groups; the
    // rest is written by each frame's jobs, from the next cache line on.
    ControllerMemory* m_ControllerMemory = nullptr;
    alignas(64) xform m_AvatarX;
    xform m_LeftFootX;
    xform m_RightFootX;
    float4 m_Pivot = {0, 0, 0, 0};
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;
};

struct AvatarWorkspace
{
    SkeletonPose* m_HumanPoses[3] = {};
    SkeletonPose* m_RootMotionPoses[2] = {};
    HumanPose* m_HumanPose = nullptr;
    ControllerWorkspace* m_ControllerWorkspace = nullptr;
    xform m_PredictedAvatarX;
    // Left translation, left rotation, right translation, right rotation.
    float m_FeetSpeeds[4] = {};
    bool m_IKOnFeet = false;
};

struct AvatarOutput
{
    ValueArray* m_DynamicValues = nullptr;
    SkeletonPose* m_SkeletonPose = nullptr;
    RootMotionOutput* m_MotionOutput = nullptr;
    HumanPose* m_HumanPoseBase = nullptr;
    HumanPose* m_HumanPose = nullptr;
};

// The avatar is human: a human record whose skeleton has nodes.
bool IsHumanAvatar(const AvatarConstant& avatar);
bool HasRootMotionBone(const AvatarConstant& avatar);

// With no records the result is a generic avatar without skeleton.
AvatarConstant* CreateAvatarConstant(const Skeleton* skeleton, const SkeletonPose* skeletonPose,
                                     const SkeletonPose* defaultPose, const Human* human,
                                     const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator);
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);
AvatarInput* CreateAvatarInput(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);
AvatarMemory* CreateAvatarMemory(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool hasTransformHierarchy,
                                 memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);

// m_AvatarX += m_DX (for a humanoid avatar the translation is scaled by the
// human's scale, given here).
void IntegrateAvatarX(const AvatarConstant& avatar, const AvatarOutput& output, AvatarMemory& memory,
                      float humanScale = 1);
} // namespace kinetra
