/*
 * Builds and tears down the per-Animator records that an evaluation works on: the clip memories of
 * an animation set, the controller memory that lasts between evaluations, and the workspace that
 * is scratch space. Sizes come from the controller, the avatar and the Animator's value constant
 * at creation, so evaluation itself need not allocate. Each record stores its own element counts,
 * which lets the matching destroy function run without the constants it was built from. A create
 * function returns null only when its outermost record cannot be allocated; an inner allocation
 * that fails leaves a null pointer inside a non-null result. Records must be destroyed with the
 * allocator that created them.
 */
#include "Runtime/Animation/AnimatorRecords.h"

#include <algorithm>
#include <cstring>

namespace kinetra
{
namespace
{
// Lets the destroy functions release optional members, such as motions and poses that exist only
// for some avatars, without testing each one at the call.
void Free(memory::Allocator& allocator, void* p)
{
    if (p != nullptr)
        allocator.Deallocate(p);
}

// The create functions may leave elements unfilled and the destroy loops still visit them, so
// pointer arrays made here have to start out as nulls.
template <class T> T* ZeroedArray(memory::Allocator& allocator, size_t count)
{
    return allocator.ConstructArray<T>(count);
}
} // namespace

// This one number sizes the state machine workspaces, the state machine outputs, the clip output
// slots and the clip info array, so a leaf index valid in one is within range in the others.
// Changing it for just one of them would break that.
uint32_t ComputeMaxBlendedClips(const ControllerConstant& controller)
{
    return ComputeLeafCapacity(controller);
}

// The flag chooses how many curves each clip is given room for: the count in its binding, or all
// curves of the clip. Evaluation has to sample with the same choice, since both the clip memory
// and the sample buffer are sized by it.
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSetBindings& set, bool useBoundCurveCounts,
                                             memory::Allocator& allocator)
{
    AnimationSetMemory* memory = allocator.Construct<AnimationSetMemory>();
    if (memory == nullptr)
        return nullptr;
    memory->m_ClipCount = (uint32_t)set.clips.size();
    memory->m_ClipMemories = ZeroedArray<ClipMemory*>(allocator, set.clips.size());
    uint32_t largest = 0;
    for (size_t i = 0; i < set.clips.size() && memory->m_ClipMemories != nullptr; ++i)
    {
        const AnimationSetClip& clip = set.clips[i];
        // A clip without data keeps its slot with a null memory, so index i here still means clip
        // i of the set.
        if (clip.constant == nullptr || clip.constant->m_Clip.Get() == nullptr)
            continue;
        const Clip& data = *clip.constant->m_Clip;
        // For a clip with 100 curves of which the binding evaluates 60, the flag gives 60 and its
        // absence gives 100.
        const uint32_t count = useBoundCurveCounts ? clip.evaluatedCurveCount : GetClipCurveCount(data);
        memory->m_ClipMemories[i] = CreateClipMemory(data, count, allocator);
        largest = std::max(largest, count);
    }
    // One sample buffer serves the whole set, sized for the largest clip: counts of 40, 65 and 12
    // give 65. Sampling a second clip overwrites the first, so samples must be bound to values
    // before the next clip is sampled.
    memory->m_Samples = CreateClipOutput(largest, allocator);
    return memory;
}

void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The per-clip memories go before the array that holds their pointers. Slots skipped at
    // creation are passed on as null.
    for (uint32_t i = 0; i < memory->m_ClipCount && memory->m_ClipMemories != nullptr; ++i)
        DestroyClipMemory(memory->m_ClipMemories[i], allocator);
    Free(allocator, memory->m_ClipMemories);
    DestroyClipOutput(memory->m_Samples, allocator);
    allocator.Deallocate(memory);
}

// Two value layouts meet here: the parameters follow the controller's own value constant, while
// the blending records follow the Animator's bindings passed in as values. They are not
// interchangeable.
ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant& avatar,
                                         const ValueArrayConstant& values, memory::Allocator& allocator)
{
    ControllerMemory* memory = allocator.Construct<ControllerMemory>();
    if (memory == nullptr)
        return nullptr;
    memory->m_StateMachineCount = controller.m_StateMachineArray.size();
    memory->m_StateMachineMemory = ZeroedArray<StateMachineMemory*>(allocator, memory->m_StateMachineCount);
    memory->m_LayerCount = controller.m_LayerArray.size();
    memory->m_InteruptedTransitionsBlendingStateArray =
        ZeroedArray<BlendingState>(allocator, memory->m_LayerCount);
    memory->m_LayerWeights = ZeroedArray<float>(allocator, memory->m_LayerCount);
    if (controller.m_Values.Get() != nullptr)
    {
        memory->m_Values = CreateValueArray(*controller.m_Values, allocator);
        // Parameters start at the controller's defaults. The copy needs both arrays, and a
        // controller without parameters leaves m_Values null.
        if (memory->m_Values != nullptr && controller.m_DefaultValues.Get() != nullptr)
            CopyValueArray(*controller.m_DefaultValues, *memory->m_Values);
    }
    const bool human = IsHumanAvatar(avatar);
    const bool rootBone = HasRootMotionBone(avatar);
    for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
    {
        if (memory->m_LayerWeights != nullptr)
            memory->m_LayerWeights[i] = controller.m_LayerArray[i]->m_DefaultWeight;
        if (memory->m_InteruptedTransitionsBlendingStateArray == nullptr)
            continue;
        // Each layer owns its frozen blend, because an interrupted transition on one layer must
        // keep its result across evaluations while other layers go on.
        BlendingState& blending = memory->m_InteruptedTransitionsBlendingStateArray[i];
        blending.m_DynamicValuesBlending = CreateValueArray(values, allocator);
        blending.m_DynamicValuesBlendingMask = CreateValueArrayMask(values, allocator);
        // Root motion is needed by a humanoid or by an avatar with a root motion bone, a human
        // pose by a humanoid alone. For a generic avatar without such a bone both pointers stay
        // null, so code using them must check the same conditions.
        if (human || rootBone)
            blending.m_MotionBlending = allocator.Construct<RootMotionOutput>();
        if (human)
            blending.m_HumanPoseBlending = allocator.Construct<HumanPose>();
    }
    for (uint32_t i = 0; i < memory->m_StateMachineCount && memory->m_StateMachineMemory != nullptr; ++i)
        memory->m_StateMachineMemory[i] =
            CreateStateMachineMemory(*controller.m_StateMachineArray[i], allocator);
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The loop condition also tests the array, since m_LayerCount is set even when that allocation
    // failed.
    for (uint32_t i = 0; i < memory->m_LayerCount && memory->m_InteruptedTransitionsBlendingStateArray; ++i)
    {
        BlendingState& blending = memory->m_InteruptedTransitionsBlendingStateArray[i];
        DestroyValueArray(blending.m_DynamicValuesBlending, allocator);
        DestroyValueArrayMask(blending.m_DynamicValuesBlendingMask, allocator);
        Free(allocator, blending.m_MotionBlending);
        Free(allocator, blending.m_HumanPoseBlending);
    }
    for (uint32_t i = 0; i < memory->m_StateMachineCount && memory->m_StateMachineMemory != nullptr; ++i)
        DestroyStateMachineMemory(memory->m_StateMachineMemory[i], allocator);
    DestroyValueArray(memory->m_Values, allocator);
    Free(allocator, memory->m_LayerWeights);
    Free(allocator, memory->m_InteruptedTransitionsBlendingStateArray);
    Free(allocator, memory->m_StateMachineMemory);
    allocator.Deallocate(memory);
}

// Makes one slot per blended leaf, each with its own values and weight, so that all leaves of a
// layer can be held at once before they are blended.
ClipOutputs* CreateClipOutputs(uint32_t count, bool rootMotionBone, bool human,
                               const ValueArrayConstant& values, memory::Allocator& allocator)
{
    ClipOutputs* outputs = allocator.Construct<ClipOutputs>();
    if (outputs == nullptr)
        return nullptr;
    outputs->m_Count = count;
    outputs->m_Values = ZeroedArray<ValueArray*>(allocator, count);
    outputs->m_Weights = ZeroedArray<float>(allocator, count);
    if (rootMotionBone || human)
        outputs->m_Motions = ZeroedArray<RootMotionOutput*>(allocator, count);
    if (human)
        outputs->m_Poses = ZeroedArray<HumanPose*>(allocator, count);
    // The null tests cover two cases alike: an array that this kind of avatar does not need, and
    // one that could not be allocated.
    for (uint32_t i = 0; i < count; ++i)
    {
        if (outputs->m_Values != nullptr)
            outputs->m_Values[i] = CreateValueArray(values, allocator);
        if (outputs->m_Motions != nullptr)
            outputs->m_Motions[i] = allocator.Construct<RootMotionOutput>();
        if (outputs->m_Poses != nullptr)
            outputs->m_Poses[i] = allocator.Construct<HumanPose>();
    }
    return outputs;
}

void DestroyClipOutputs(ClipOutputs* outputs, memory::Allocator& allocator)
{
    if (outputs == nullptr)
        return;
    // What each slot points to is released first; the pointer arrays are still read here and are
    // freed after the loop.
    for (uint32_t i = 0; i < outputs->m_Count; ++i)
    {
        if (outputs->m_Values != nullptr)
            DestroyValueArray(outputs->m_Values[i], allocator);
        if (outputs->m_Motions != nullptr)
            Free(allocator, outputs->m_Motions[i]);
        if (outputs->m_Poses != nullptr)
            Free(allocator, outputs->m_Poses[i]);
    }
    Free(allocator, outputs->m_Values);
    Free(allocator, outputs->m_Motions);
    Free(allocator, outputs->m_Poses);
    Free(allocator, outputs->m_Weights);
    allocator.Deallocate(outputs);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& controller,
                                               const AvatarConstant& avatar, const ValueArrayConstant& values,
                                               memory::Allocator& allocator)
{
    ControllerWorkspace* workspace = allocator.Construct<ControllerWorkspace>();
    if (workspace == nullptr)
        return nullptr;
    const uint32_t maxClips = ComputeMaxBlendedClips(controller);
    const uint32_t machines = controller.m_StateMachineArray.size();
    workspace->m_StateMachineCount = machines;
    workspace->m_StateMachineOutputs = ZeroedArray<StateMachineOutput*>(allocator, machines);
    workspace->m_StateMachineWorkspaces = ZeroedArray<StateMachineWorkspace*>(allocator, machines);
    uint32_t motionSets = 0;
    // The motion set weights are shared by all state machines, so the array fits the one with the
    // most sets: machines with 1, 3 and 2 sets give 3 floats.
    for (uint32_t i = 0; i < machines; ++i)
        motionSets = std::max(motionSets, controller.m_StateMachineArray[i]->m_MotionSetCount);
    workspace->m_MotionSetWeights = ZeroedArray<float>(allocator, motionSets);
    for (uint32_t i = 0; i < machines; ++i)
    {
        const StateMachineConstant& machine = *controller.m_StateMachineArray[i];
        // Every machine gets the controller-wide leaf capacity, even if its own states need fewer.
        if (workspace->m_StateMachineWorkspaces != nullptr)
            workspace->m_StateMachineWorkspaces[i] =
                CreateStateMachineWorkspace(machine, maxClips, allocator);
        if (workspace->m_StateMachineOutputs != nullptr)
            workspace->m_StateMachineOutputs[i] = CreateStateMachineOutput(machine, maxClips, allocator);
    }
    const bool human = IsHumanAvatar(avatar);
    const bool rootBone = HasRootMotionBone(avatar);
    workspace->m_ClipOutputs = CreateClipOutputs(maxClips, rootBone, human, values, allocator);
    // There is a single set of layer results, so a layer has to be merged into the output before
    // the next one is evaluated.
    workspace->m_LayerValues = CreateValueArray(values, allocator);
    if (human || rootBone)
        workspace->m_LayerMotion = allocator.Construct<RootMotionOutput>();
    if (human)
        workspace->m_LayerPose = allocator.Construct<HumanPose>();
    // Room for every layer to report a full set of clips: 3 layers with at most 8 clips each give
    // 24 entries.
    workspace->m_ClipInfoCapacity = controller.m_LayerArray.size() * maxClips;
    workspace->m_ClipInfos = ZeroedArray<ClipInfo>(allocator, workspace->m_ClipInfoCapacity);
    workspace->m_StartValues = CreateValueArray(values, allocator);
    workspace->m_StopValues = CreateValueArray(values, allocator);
    workspace->m_ClipMask = CreateValueArrayMask(values, allocator);
    workspace->m_LayerMask = CreateValueArrayMask(values, allocator);
    workspace->m_UnwrittenMask = CreateValueArrayMask(values, allocator);
    // Bool and trigger parameters both take one byte here. Parameters of types float, bool,
    // trigger and trigger give 3, and a controller without parameters gives 0.
    uint32_t bools = 0;
    if (const ValueArrayConstant* parameters = controller.m_Values.Get())
        for (const ValueConstant& value : parameters->m_ValueArray)
            if (value.m_Type == kValueBool || value.m_Type == kValueTrigger)
                ++bools;
    workspace->m_TriggerByteCount = bools;
    workspace->m_TriggerBytes = ZeroedArray<bool>(allocator, bools);
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // Both arrays are tested separately because either may have failed to allocate while the other
    // holds objects to release.
    for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        if (workspace->m_StateMachineWorkspaces != nullptr)
            DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspaces[i], allocator);
        if (workspace->m_StateMachineOutputs != nullptr)
            DestroyStateMachineOutput(workspace->m_StateMachineOutputs[i], allocator);
    }
    DestroyClipOutputs(workspace->m_ClipOutputs, allocator);
    DestroyValueArray(workspace->m_LayerValues, allocator);
    Free(allocator, workspace->m_LayerMotion);
    Free(allocator, workspace->m_LayerPose);
    Free(allocator, workspace->m_ClipInfos);
    Free(allocator, workspace->m_MotionSetWeights);
    Free(allocator, workspace->m_StateMachineOutputs);
    Free(allocator, workspace->m_StateMachineWorkspaces);
    DestroyValueArray(workspace->m_StartValues, allocator);
    DestroyValueArray(workspace->m_StopValues, allocator);
    DestroyValueArrayMask(workspace->m_ClipMask, allocator);
    DestroyValueArrayMask(workspace->m_LayerMask, allocator);
    DestroyValueArrayMask(workspace->m_UnwrittenMask, allocator);
    Free(allocator, workspace->m_TriggerBytes);
    allocator.Deallocate(workspace);
}
} // namespace kinetra
