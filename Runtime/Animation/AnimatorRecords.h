#pragma once
// The controller side of an Animator's evaluation records, shaped by the
// controller constant, the avatar and the value constant of the Animator's
// bindings: the clip memories of the controller's clips, the state kept
// between evaluations (state machines, layer weights, parameters, the frozen
// blend of an interrupted transition) and the workspace one evaluation
// writes. All records come from the Animator's allocator and go back to it
// one by one; destroy operations accept null.
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Kinetra/AvatarRecords.h"
#include "Runtime/Kinetra/StateMachine.h"

namespace kinetra
{
struct BlendingState
{
    ValueArray* m_DynamicValuesBlending = nullptr;
    ValueArrayMask* m_DynamicValuesBlendingMask = nullptr;
    RootMotionOutput* m_MotionBlending = nullptr;
    HumanPose* m_HumanPoseBlending = nullptr;
    float m_BlendFactor = 0;
};

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    StateMachineMemory** m_StateMachineMemory = nullptr;
    uint32_t m_LayerCount = 0;
    BlendingState* m_InteruptedTransitionsBlendingStateArray = nullptr;
    float* m_LayerWeights = nullptr;
    ValueArray* m_Values = nullptr;
};

// One clip that a layer played in the last evaluation (events, queries).
struct ClipInfo
{
    int32_t m_ClipIndex = -1;
    int32_t m_LayerIndex = -1;
    float m_Weight = 0;
    float m_PreviousTime = 0;
    float m_Time = 0;
    bool m_Reverse = false;
};

struct ClipOutputs
{
    ValueArray** m_Values = nullptr;
    RootMotionOutput** m_Motions = nullptr;
    HumanPose** m_Poses = nullptr;
    float* m_Weights = nullptr;
    uint32_t m_Count = 0;
};

struct ControllerWorkspace
{
    StateMachineOutput** m_StateMachineOutputs = nullptr;
    StateMachineWorkspace** m_StateMachineWorkspaces = nullptr;
    uint32_t m_StateMachineCount = 0;
    float* m_MotionSetWeights = nullptr;
    ClipOutputs* m_ClipOutputs = nullptr;
    ValueArray* m_LayerValues = nullptr;
    RootMotionOutput* m_LayerMotion = nullptr;
    HumanPose* m_LayerPose = nullptr;
    uint32_t m_ClipInfoCount = 0;
    ClipInfo* m_ClipInfos = nullptr;
    uint32_t m_ClipInfoCapacity = 0;
    ValueArray* m_StartValues = nullptr;
    ValueArray* m_StopValues = nullptr;
    ValueArrayMask* m_ClipMask = nullptr;
    ValueArrayMask* m_LayerMask = nullptr;
    // One per value: set while no layer has written it this evaluation.
    ValueArrayMask* m_UnwrittenMask = nullptr;
    // One per bool value: consumed triggers.
    bool* m_TriggerBytes = nullptr;
    uint32_t m_TriggerByteCount = 0;
    // Pass-2 steering of this Animator's jobs.
    bool m_DoIK = false;
    bool m_WritePending = false;
};

struct AnimationSetMemory
{
    uint32_t m_ClipCount = 0;
    ClipMemory** m_ClipMemories = nullptr;
    // Every clip is sampled into it in turn.
    ClipOutput* m_Samples = nullptr;
};

// Twice the most clips any blend tree of the controller blends at once, at
// least 2 (room for both states of a transition).
uint32_t ComputeMaxBlendedClips(const ControllerConstant& controller);

AnimationSetMemory* CreateAnimationSetMemory(const AnimationSetBindings& set, bool useBoundCurveCounts,
                                             memory::Allocator& allocator);
void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& allocator);

ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant& avatar,
                                         const ValueArrayConstant& values, memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);

ClipOutputs* CreateClipOutputs(uint32_t count, bool rootMotionBone, bool human,
                               const ValueArrayConstant& values, memory::Allocator& allocator);
void DestroyClipOutputs(ClipOutputs* outputs, memory::Allocator& allocator);

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& controller,
                                               const AvatarConstant& avatar, const ValueArrayConstant& values,
                                               memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);
} // namespace kinetra
