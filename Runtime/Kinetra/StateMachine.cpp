/*
 * Runs one animation state machine: it advances the current state, chooses or continues a
 * transition, and reports the clips of both states with a blend weight. What must survive between
 * evaluations lives in the memory, scratch trees and trigger flags in the workspace, and clip
 * lists in the output. Each evaluation handles the current state first, because transition
 * conditions test the time span it has just covered, and the next state after the transition is
 * settled. Consumed triggers are only flagged on the way; ApplyTriggerResets clears them in the
 * values as a separate step.
 */
#include "Runtime/Kinetra/StateMachine.h"

#include "Runtime/Kinetra/ClipConstant.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
// A count of 0 gives null without counting as a failure. ok is only ever lowered, so a caller can
// make several allocations in a row and test it once at the end.
template <class T> T* NewArray(uint32_t count, memory::Allocator& allocator, bool& ok)
{
    if (count == 0)
        return nullptr;
    T* p = allocator.ConstructArray<T>(count);
    ok = ok && p != nullptr;
    return p;
}

void Free(void* p, memory::Allocator& allocator)
{
    if (p != nullptr)
        allocator.Deallocate(p);
}

bool CreateStateOutput(StateOutput& output, uint32_t motionSets, uint32_t capacity,
                       memory::Allocator& allocator)
{
    bool ok = true;
    output.m_Motions = NewArray<MotionOutput>(motionSets, allocator, ok);
    if (!ok)
        return false;
    // The count is set only once the array exists, so DestroyStateOutput never walks entries that
    // were not allocated.
    output.m_MotionSetCount = motionSets;
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        MotionOutput& m = output.m_Motions[i];
        m.m_ClipIndex = NewArray<uint32_t>(capacity, allocator, ok);
        m.m_Weight = NewArray<float>(capacity, allocator, ok);
        m.m_Reverse = NewArray<bool>(capacity, allocator, ok);
        m.m_Mirror = NewArray<bool>(capacity, allocator, ok);
        m.m_CycleOffset = NewArray<float>(capacity, allocator, ok);
        // A set with a failed allocation gets capacity 0, which keeps EvaluateStateBlendTrees from
        // writing through its null arrays. The loop still runs on; the false result tells the
        // caller to destroy the whole output.
        m.m_Capacity = ok ? capacity : 0;
    }
    return ok;
}

void DestroyStateOutput(StateOutput& output, memory::Allocator& allocator)
{
    for (uint32_t i = 0; i < output.m_MotionSetCount; ++i)
    {
        MotionOutput& m = output.m_Motions[i];
        Free(m.m_ClipIndex, allocator);
        Free(m.m_Weight, allocator);
        Free(m.m_Reverse, allocator);
        Free(m.m_Mirror, allocator);
        Free(m.m_CycleOffset, allocator);
    }
    Free(output.m_Motions, allocator);
    output.m_Motions = nullptr;
    output.m_MotionSetCount = 0;
}

// Node count of the largest blend tree in any state. One workspace set is shared by all states of
// the machine, so it has to fit the largest.
uint32_t LargestTree(const StateMachineConstant& machine)
{
    uint32_t largest = 0;
    for (const OffsetPtr<StateConstant>& state : machine.m_StateConstantArray)
        for (const OffsetPtr<BlendTreeConstant>& tree : state->m_BlendTreeConstantArray)
            largest = std::max(largest, tree->m_NodeArray.size());
    return largest;
}

// Fractional part with the sign of the dividend.
float Frac(float v)
{
    return std::fmod(v, 1.0f);
}

// Each kind keeps its own slots: a parameter of another kind names a slot of
// its own array, so reading it from this one would read another parameter.
bool ReadBool(const TransitionConditionContext& c, const ValueConstant& v, bool& out)
{
    if (c.m_Values == nullptr || (v.m_Type != kValueBool && v.m_Type != kValueTrigger) ||
        v.m_Index >= c.m_Values->m_BoolValues.size())
        return false;
    out = c.m_Values->m_BoolValues[v.m_Index];
    return true;
}

// Accepts ints as well as floats, so Greater and Less work on both; ReadInt limits the equality
// modes to ints.
bool ReadNumber(const TransitionConditionContext& c, const ValueConstant& v, float& out)
{
    if (c.m_Values == nullptr)
        return false;
    if (v.m_Type == kValueInt && v.m_Index < c.m_Values->m_IntValues.size())
    {
        out = (float)c.m_Values->m_IntValues[v.m_Index];
        return true;
    }
    if (v.m_Type == kValueFloat && v.m_Index < c.m_Values->m_FloatValues.size())
    {
        out = c.m_Values->m_FloatValues[v.m_Index];
        return true;
    }
    return false;
}

bool ReadInt(const TransitionConditionContext& c, const ValueConstant& v, float& out)
{
    if (c.m_Values == nullptr || v.m_Type != kValueInt || v.m_Index >= c.m_Values->m_IntValues.size())
        return false;
    out = (float)c.m_Values->m_IntValues[v.m_Index];
    return true;
}

// Tests one condition. overshoot is written only when an exit time is passed, as the part of the
// state's normalized time that lies beyond it; the parameter modes leave it alone. A parameter
// that is missing or of the wrong kind fails the condition, even for IfNot and NotEqual.
bool TestCondition(const ConditionConstant& condition, const TransitionConditionContext& context,
                   float& overshoot)
{
    const uint32_t mode = condition.m_ConditionMode;
    if (mode == kConditionExitTime)
    {
        const float e = condition.m_ExitTime;
        const float t = context.m_StateTime;
        const float p = context.m_PreviousStateTime;
        // An exit time above 1 is compared with the unwrapped time, so it is crossed once rather
        // than in each loop. With e = 2.5, a step from 2.4 to 2.6 passes with overshoot 0.1.
        if (e > 1.0f)
        {
            if (p < e && e <= t)
            {
                overshoot = t - e;
                return true;
            }
            return false;
        }
        // Up to 1 the exit time recurs in each loop, so only fractions are compared. The start is
        // excluded and the end included, which keeps two adjoining steps from both passing on the
        // same point. From 1.2 to 1.5 with e = 0.4, the overshoot is 0.1.
        const float a = Frac(p);
        const float b = Frac(t);
        if (a <= b)
        {
            if (a < e && e <= b)
            {
                overshoot = b - e;
                return true;
            }
            return false;
        }
        // The fraction wrapped, so the step spans a loop boundary. This case finds an exit time
        // after the boundary: from 0.9 to 1.1 with e = 0.05, a - 1 is -0.1, b is 0.1 and the
        // overshoot is 0.05.
        if (a - 1.0f < e && e <= b)
        {
            overshoot = b - e;
            return true;
        }
        // An exit time before or on the boundary: for the same step, e = 0.95 lies between 0.9 and
        // 1.1, with overshoot 0.15. An exit time of exactly 1 is caught here too, since no
        // fraction ever reaches 1.
        if (a < e && e <= b + 1.0f)
        {
            overshoot = b + 1.0f - e;
            return true;
        }
        return false;
    }
    if (mode < kConditionIf || mode > kConditionNotEqual)
        return false;
    const int32_t index = FindValueIndex(context.m_Constant, condition.m_EventID);
    if (index < 0)
        return false;
    const ValueConstant& value = context.m_Constant->m_ValueArray[(uint32_t)index];
    bool flag = false;
    float number = 0.0f;
    switch (mode)
    {
    case kConditionIf:
        return ReadBool(context, value, flag) && flag;
    case kConditionIfNot:
        return ReadBool(context, value, flag) && !flag;
    case kConditionGreater:
        return ReadNumber(context, value, number) && number > condition.m_EventThreshold;
    case kConditionLess:
        return ReadNumber(context, value, number) && number < condition.m_EventThreshold;
    case kConditionEquals:
        return ReadInt(context, value, number) && number == condition.m_EventThreshold;
    case kConditionNotEqual:
        return ReadInt(context, value, number) && number != condition.m_EventThreshold;
    default:
        return false;
    }
}

bool MotionNonEmpty(const StateOutput& output, uint32_t set)
{
    return set < output.m_MotionSetCount && output.m_Motions[set].m_Count != 0;
}

// Marks the triggers that a finished transition was waiting for. Only the If mode counts, as the
// other modes do not require the trigger to be set. The flags share the slot numbers of the bool
// values, and the values themselves stay untouched until ApplyTriggerResets.
void FlagConsumedTriggers(const TransitionConstant& transition, StateMachineWorkspace& workspace)
{
    const ValueArrayConstant* values = workspace.m_Values;
    for (const OffsetPtr<ConditionConstant>& condition : transition.m_ConditionConstantArray)
    {
        if (condition->m_ConditionMode != kConditionIf)
            continue;
        const int32_t index = FindValueIndex(values, condition->m_EventID);
        if (index < 0)
            continue;
        const ValueConstant& value = values->m_ValueArray[(uint32_t)index];
        if (value.m_Type == kValueTrigger && value.m_Index < workspace.m_TriggerResetCount)
            workspace.m_TriggerResetFlags[value.m_Index] = true;
    }
}
} // namespace

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine,
                                             memory::Allocator& allocator)
{
    StateMachineMemory* memory = allocator.Construct<StateMachineMemory>();
    if (memory == nullptr)
        return nullptr;
    // The default state is not checked here; EvaluateStateMachine compares the index with the
    // state count on every call.
    memory->m_CurrentStateIndex = machine.m_DefaultState;
    memory->m_MotionSetCount = machine.m_MotionSetCount;
    bool ok = true;
    memory->m_MotionSetAutoWeightArray = NewArray<float>(machine.m_MotionSetCount, allocator, ok);
    if (!ok)
    {
        allocator.Deallocate(memory);
        return nullptr;
    }
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    Free(memory->m_MotionSetAutoWeightArray, allocator);
    allocator.Deallocate(memory);
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t leafCapacity,
                                                   memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = allocator.Construct<StateMachineWorkspace>();
    if (workspace == nullptr)
        return nullptr;
    workspace->m_BlendTrees =
        CreateBlendTreeWorkspaceSet(machine.m_MotionSetCount, LargestTree(machine), leafCapacity, allocator);
    if (workspace->m_BlendTrees == nullptr)
    {
        allocator.Deallocate(workspace);
        return nullptr;
    }
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    DestroyBlendTreeWorkspaceSet(workspace->m_BlendTrees, allocator);
    allocator.Deallocate(workspace);
}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& machine, uint32_t leafCapacity,
                                             memory::Allocator& allocator)
{
    StateMachineOutput* output = allocator.Construct<StateMachineOutput>();
    if (output == nullptr)
        return nullptr;
    if (!CreateStateOutput(output->m_Current, machine.m_MotionSetCount, leafCapacity, allocator) ||
        !CreateStateOutput(output->m_Next, machine.m_MotionSetCount, leafCapacity, allocator))
    {
        // Either half may be incomplete at this point; Free skips null arrays, so the normal
        // destroy path also serves as cleanup.
        DestroyStateMachineOutput(output, allocator);
        return nullptr;
    }
    return output;
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyStateOutput(output->m_Current, allocator);
    DestroyStateOutput(output->m_Next, allocator);
    allocator.Deallocate(output);
}

// Gives one capacity that fits every tree of the controller: twice the largest count of active
// leaves, and at least 2. A largest count of 3 gives 6, and 0 gives 2. The doubling is done in 64
// bits so that a huge count is clamped instead of wrapping to a small one.
uint32_t ComputeLeafCapacity(const ControllerConstant& controller)
{
    uint32_t largest = 0;
    for (const OffsetPtr<StateMachineConstant>& machine : controller.m_StateMachineArray)
        for (const OffsetPtr<StateConstant>& state : machine->m_StateConstantArray)
            for (const OffsetPtr<BlendTreeConstant>& tree : state->m_BlendTreeConstantArray)
                largest = std::max(largest, GetBlendTreeMaxActiveLeaves(*tree));
    const uint64_t capacity = std::max<uint64_t>(2, (uint64_t)largest * 2);
    return (uint32_t)std::min<uint64_t>(capacity, UINT32_MAX);
}

// Accepts either the path id or the name id. The first match in state order wins, so an earlier
// state hides a later one with the same name id.
int32_t FindStateIndex(const StateMachineConstant& machine, uint32_t id)
{
    const uint32_t n = machine.m_StateConstantArray.size();
    for (uint32_t i = 0; i < n; ++i)
    {
        const StateConstant& state = *machine.m_StateConstantArray[i];
        if (state.m_PathID == id || state.m_NameID == id)
            return (int32_t)i;
    }
    return -1;
}

// Transition ids share one number range: below kAnyStateTransitionBase they index the state's own
// transitions, from there up to kGotoTransitionID the machine's any-state transitions. A requested
// jump has no constant and gives null, as does an index past the end of its array.
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& machine,
                                                const StateConstant& state, uint32_t id)
{
    if (id < kAnyStateTransitionBase)
        return id < state.m_TransitionConstantArray.size() ? state.m_TransitionConstantArray[id].Get()
                                                           : nullptr;
    if (id < kGotoTransitionID)
    {
        const uint32_t k = id - kAnyStateTransitionBase;
        return k < machine.m_AnyStateTransitionConstantArray.size()
                   ? machine.m_AnyStateTransitionConstantArray[k].Get()
                   : nullptr;
    }
    return nullptr;
}

void EvaluateTransitionConditions(const TransitionConstant& transition,
                                  const TransitionConditionContext& context,
                                  TransitionConditionResult& result)
{
    // A transition without conditions never fires.
    result.m_Pass = transition.m_ConditionConstantArray.size() != 0;
    result.m_Overshoot = 0.0f;
    // All conditions must hold, and the first failure ends the test. The overshoot comes from the
    // last exit-time condition that passed, and stays 0 if there is none.
    for (const OffsetPtr<ConditionConstant>& condition : transition.m_ConditionConstantArray)
    {
        result.m_Pass = false;
        if (condition.IsNull() || !TestCondition(*condition, context, result.m_Overshoot))
            return;
        result.m_Pass = true;
    }
}

// Evaluates the state's tree for each motion set, appends its leaves to that set's clip list and
// returns the combined length in seconds before speed is applied. It appends without clearing, so
// the caller must reset the counts first, as EvaluateState does.
float EvaluateStateBlendTrees(const StateConstant& state, StateOutput& output, BlendTreeWorkspaceSet& set,
                              const ValueArrayConstant* values, const StateMachineInput& input,
                              const ControllerClipTable& clips, float weightScale)
{
    const uint32_t sets = std::min({state.m_BlendTreeConstantIndexArray.size(), state.m_LeafInfoArray.size(),
                                    set.count, output.m_MotionSetCount});
    auto hasTree = [&](uint32_t i)
    {
        const int32_t tree = state.m_BlendTreeConstantIndexArray[i];
        return tree >= 0 && (uint32_t)tree < state.m_BlendTreeConstantArray.size();
    };
    // Without given weights each set counts fully, so the last set that has a tree alone decides
    // the duration.
    auto weight = [&](uint32_t i)
    { return input.m_MotionSetWeights != nullptr ? input.m_MotionSetWeights[i] : 1.0f; };
    float duration = 0.0f;
    for (uint32_t i = 0; i < sets; ++i)
    {
        if (!hasTree(i))
            continue;
        const BlendTreeConstant& tree =
            *state.m_BlendTreeConstantArray[(uint32_t)state.m_BlendTreeConstantIndexArray[i]];
        const LeafInfoConstant& leafInfo = state.m_LeafInfoArray[i];
        BlendTreeInput& treeInput = *set.inputs[i];
        BlendTreeOutput& treeOutput = *set.outputs[i];
        treeInput.values = values;
        treeInput.current = input.m_Values;
        const uint32_t leaves =
            EvaluateBlendTree(tree, treeInput, treeOutput, *set.workspaces[i], clips, leafInfo.m_IndexOffset);

        MotionOutput& motion = output.m_Motions[i];
        // Leaves are matched to the id list in order, and each search resumes after the last
        // match. That gives repeated clips separate entries: ids 7, 9, 7 with leaves 7, 9, 7 yield
        // positions 0, 1, 2. Restarting at 0 would map both 7s to position 0.
        uint32_t searchFrom = 0;
        for (uint32_t l = 0; l < leaves && treeOutput.leaves[l].clipID != -1; ++l)
        {
            const BlendTreeLeaf& leaf = treeOutput.leaves[l];
            uint32_t position = searchFrom;
            while (position < leafInfo.m_IDArray.size() &&
                   leafInfo.m_IDArray[position] != (uint32_t)leaf.clipID)
                ++position;
            // A leaf whose id is not found is dropped, and the search position stays put for the
            // following leaves.
            if (position >= leafInfo.m_IDArray.size())
                continue;
            searchFrom = position + 1;
            // The list holds what the capacity allows.
            if (motion.m_Count >= motion.m_Capacity)
                break;
            const uint32_t at = motion.m_Count++;
            motion.m_Weight[at] = leaf.weight * weightScale;
            // Two reversals cancel: a reversed leaf in a state with negative speed plays forwards.
            // Mirroring combines in the same way.
            motion.m_Reverse[at] = leaf.reverse != (state.m_Speed < 0.0f);
            motion.m_Mirror[at] = leaf.mirror != state.m_Mirror;
            motion.m_CycleOffset[at] = leaf.cycleOffset + state.m_CycleOffset;
            motion.m_ClipIndex[at] = leafInfo.m_IndexOffset + position;
        }

        // g is the share that later sets leave to this one, the product of 1 - weight over those
        // with a tree. With weights 1 and 0.25 and durations 2 and 4, the first adds 2 * 0.75 =
        // 1.5 and the second 4 * 0.25 = 1, together 2.5. The loop tests f before lowering it, so
        // it visits sets - 1 down to i + 1.
        float g = 1.0f;
        for (uint32_t f = sets; f-- > i + 1;)
            if (hasTree(f))
                g = g - g * weight(f);
        duration += g * treeOutput.duration * weight(i);
    }
    return duration;
}

// Evaluates one state's trees and moves its normalized time on by the elapsed time. Time runs in
// loops of the state, not in seconds: a length of 3 at speed 2 gives a duration of 1.5, so a delta
// of 0.3 adds 0.2. The sign of the speed does not turn the time back; it shows in the clips'
// reverse flags.
float EvaluateState(const ValueArrayConstant* values, const StateConstant& state,
                    const StateMachineInput& input, StateMachineMemory& memory, StateOutput& output,
                    StateMachineWorkspace& workspace, bool isCurrent, const ControllerClipTable& clips)
{
    for (uint32_t i = 0; i < output.m_MotionSetCount; ++i)
        output.m_Motions[i].m_Count = 0;
    output.m_IKOnFeet = state.m_IKOnFeet;
    float length = 0.0f;
    if (workspace.m_BlendTrees != nullptr)
        length = EvaluateStateBlendTrees(state, output, *workspace.m_BlendTrees, values, input, clips, 1.0f);
    // A state whose speed is 0 (or too small to give a finite duration) is
    // paused: its time stays where it is, and its duration is its length at
    // speed 1, so transitions out of it still progress and nothing divides
    // by zero.
    float duration = length / std::fabs(state.m_Speed);
    const bool paused = !std::isfinite(duration);
    if (paused)
        duration = std::isfinite(length) ? length : 0.0f;
    // A state without length advances as if it lasted one second, while the stored and returned
    // duration stays 0.
    const float f = duration == 0.0f ? 1.0f : duration;
    const float step = paused ? 0.0f : input.m_DeltaTime / f;
    float time, previous;
    StateJumpRequest* request = input.m_Request;
    // An active request with state id 0 sets the time of whichever state is evaluated next. A
    // fired transition uses this to place its destination state. The start offset is in seconds,
    // hence the division. It is consumed here, or the state would be reset on each evaluation.
    if (memory.m_ActiveGotoState && request != nullptr && request->m_StateID == 0)
    {
        time = request->m_NormalizedTime + (paused ? 0.0f : request->m_StartOffset / f);
        // The previous time is set one step back, so the exit-time test sees an ordinary step and
        // not a leap from the old time.
        previous = time - step;
        memory.m_ActiveGotoState = false;
        request->m_StartOffset = 0.0f;
    }
    else
    {
        previous = isCurrent ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
        time = previous + step;
    }
    output.m_NormalizedTime = time;
    output.m_PreviousNormalizedTime = previous;
    if (isCurrent)
    {
        // The new time is stored as the previous time, from which the following evaluation starts.
        memory.m_CurrentStatePreviousTime = time;
        memory.m_CurrentStateDuration = duration;
    }
    else
    {
        memory.m_NextStatePreviousTime = time;
        memory.m_NextStateDuration = duration;
    }
    return duration;
}

// Advances the machine by one step. The output is filled even when no transition runs: the next
// state's lists are then empty and the blend weight is 0. On the step that completes a transition,
// the output still shows old and new state at weight 1, although the memory already names the new
// state as current.
void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace, const ControllerClipTable& clips)
{
    output.m_BlendWeight = 0.0f;
    for (uint32_t i = 0; i < output.m_Current.m_MotionSetCount; ++i)
        output.m_Current.m_Motions[i].m_Count = 0;
    for (uint32_t i = 0; i < output.m_Next.m_MotionSetCount; ++i)
        output.m_Next.m_Motions[i].m_Count = 0;
    const uint32_t states = machine.m_StateConstantArray.size();
    const uint32_t autoWeights = memory.m_MotionSetAutoWeightArray != nullptr ? memory.m_MotionSetCount : 0;
    if (states == 0 || memory.m_CurrentStateIndex >= states)
    {
        for (uint32_t i = 0; i < autoWeights; ++i)
            memory.m_MotionSetAutoWeightArray[i] = 0.0f;
        return;
    }

    const StateConstant& current = *machine.m_StateConstantArray[memory.m_CurrentStateIndex];
    const float currentDuration =
        EvaluateState(workspace.m_Values, current, input, memory, output.m_Current, workspace, true, clips);
    const float D = currentDuration == 0.0f ? 1.0f : currentDuration;
    const bool wasInTransition = memory.m_InTransition;

    // Start from the current state alone; the loop after the next state's evaluation adjusts sets
    // that only one of the two states fills.
    for (uint32_t i = 0; i < autoWeights; ++i)
        memory.m_MotionSetAutoWeightArray[i] = MotionNonEmpty(output.m_Current, i) ? 1.0f : 0.0f;

    bool fired = false;
    bool gotoAccepted = false;
    float overshoot = 0.0f;
    StateJumpRequest* request = input.m_Request;
    // A nonzero state id asks for a transition to that state. An unknown id leaves the request
    // active and lets the ordinary transitions be tried. On success the active flag is cleared, so
    // EvaluateState takes the destination's time from m_NextStatePreviousTime and not from the
    // request.
    if (memory.m_ActiveGotoState && request != nullptr && request->m_StateID != 0)
    {
        const int32_t target = FindStateIndex(machine, request->m_StateID);
        if (target >= 0)
        {
            memory.m_ActiveGotoState = false;
            memory.m_InTransition = true;
            memory.m_NextStateIndex = (uint32_t)target;
            memory.m_TransitionId = kGotoTransitionID;
            memory.m_TransitionDuration = request->m_TransitionDuration;
            memory.m_TransitionOffset = request->m_NormalizedTime;
            memory.m_TransitionTime = request->m_TransitionTime;
            memory.m_NextStatePreviousTime = request->m_TransitionTime + request->m_NormalizedTime;
            memory.m_InInterruptedTransition = wasInTransition;
            request->m_StateID = 0;
            gotoAccepted = true;
        }
    }

    // A requested transition, new or still running, cannot be interrupted by conditions; only
    // another request replaces it.
    if (!gotoAccepted && !(memory.m_InTransition && memory.m_TransitionId == kGotoTransitionID))
    {
        const TransitionConditionContext context{input.m_Values, workspace.m_Values,
                                                 output.m_Current.m_NormalizedTime,
                                                 output.m_Current.m_PreviousNormalizedTime};
        const bool running = memory.m_InTransition;
        const TransitionConstant* runningConstant =
            running ? GetTransitionConstant(machine, current, memory.m_TransitionId) : nullptr;
        // These limits are the interruption rule: a running transition yields only to those tried
        // before it. If the state's own transition 2 is running, all any-state transitions and own
        // 0 and 1 may interrupt. If any-state transition 1 is running, only any-state 0 may. An
        // atomic one yields to none.
        uint32_t anyLimit = machine.m_AnyStateTransitionConstantArray.size();
        uint32_t ownLimit = current.m_TransitionConstantArray.size();
        if (running)
        {
            if (runningConstant != nullptr && runningConstant->m_Atomic)
                anyLimit = ownLimit = 0;
            else if (memory.m_TransitionId < kAnyStateTransitionBase)
                ownLimit = std::min(ownLimit, memory.m_TransitionId);
            else
            {
                anyLimit = std::min(anyLimit, memory.m_TransitionId - kAnyStateTransitionBase);
                ownLimit = 0;
            }
        }
        auto tryTransition = [&](const TransitionConstant& transition, uint32_t id)
        {
            TransitionConditionResult result;
            EvaluateTransitionConditions(transition, context, result);
            overshoot = result.m_Overshoot;
            if (!result.m_Pass)
                return false;
            // Conditions hold, but a transition that may not lead back into the current state is
            // passed over, and the search goes on.
            if (!transition.m_CanTransitionToSelf &&
                transition.m_DestinationState == memory.m_CurrentStateIndex)
                return false;
            memory.m_InTransition = true;
            memory.m_NextStateIndex = transition.m_DestinationState;
            memory.m_TransitionId = id;
            memory.m_TransitionDuration = transition.m_TransitionDuration;
            memory.m_TransitionOffset = transition.m_TransitionOffset;
            memory.m_TransitionTime = 0.0f;
            memory.m_InInterruptedTransition = wasInTransition;
            // Hands the destination's start time to EvaluateState through the request, whose state
            // id 0 marks it as a time and not a target.
            memory.m_ActiveGotoState = true;
            if (request != nullptr)
            {
                request->m_StateID = 0;
                request->m_NormalizedTime = memory.m_TransitionOffset;
                // Converts the overshoot from loops of the current state to seconds, since the
                // destination has its own duration. An overshoot of 0.1 in a 2 second state gives
                // 0.2 seconds, which a 4 second destination turns into 0.05.
                request->m_StartOffset = result.m_Overshoot * memory.m_CurrentStateDuration;
            }
            return true;
        };
        // Any-state transitions come first, then the state's own, each in array order. The first
        // to fire ends the search, so array order is priority.
        for (uint32_t k = 0; k < anyLimit && !fired; ++k)
            fired = tryTransition(*machine.m_AnyStateTransitionConstantArray[k], kAnyStateTransitionBase + k);
        for (uint32_t k = 0; k < ownLimit && !fired; ++k)
            fired = tryTransition(*current.m_TransitionConstantArray[k], k);
    }

    // A destination outside the state array cancels the transition, and the current state plays on
    // alone.
    if (!memory.m_InTransition || memory.m_NextStateIndex >= states)
    {
        memory.m_InTransition = false;
        return;
    }
    // Transition time runs from 0 to 1, and its duration is a fraction of the current state's. A
    // delta of 0.1 in a 2 second state is 0.05; over a duration of 0.25 it adds 0.2. On the firing
    // step only the overshoot counts, because the rest of the step came before the exit time. A
    // duration of 0 completes at once.
    const float c = fired ? 0.0f : input.m_DeltaTime / D;
    const float increment =
        memory.m_TransitionDuration == 0.0f ? 1.0f : (c + overshoot) / memory.m_TransitionDuration;
    memory.m_TransitionTime += increment;
    output.m_BlendWeight = std::clamp(memory.m_TransitionTime, 0.0f, 1.0f);

    const StateConstant& next = *machine.m_StateConstantArray[memory.m_NextStateIndex];
    EvaluateState(workspace.m_Values, next, input, memory, output.m_Next, workspace, false, clips);

    for (uint32_t i = 0; i < autoWeights; ++i)
    {
        const bool currentHas = MotionNonEmpty(output.m_Current, i);
        const bool nextHas = MotionNonEmpty(output.m_Next, i);
        // A set filled by one state only fades with the transition. If both fill it, it keeps the
        // 1 set above; if neither does, the 0.
        if (currentHas && !nextHas)
            memory.m_MotionSetAutoWeightArray[i] = 1.0f - output.m_BlendWeight;
        else if (!currentHas && nextHas)
            memory.m_MotionSetAutoWeightArray[i] = output.m_BlendWeight;
    }

    // The next state has been evaluated by now, so its advanced time and duration can be taken
    // over below and it continues without a jump.
    if (memory.m_TransitionTime >= 1.0f)
    {
        // Looked up before the id is reset, because 0 is itself a valid id, the state's first own
        // transition. Triggers are thus consumed when the transition ends, not when it starts. A
        // requested transition gives null here and consumes none.
        if (const TransitionConstant* transition =
                GetTransitionConstant(machine, current, memory.m_TransitionId))
            FlagConsumedTriggers(*transition, workspace);
        memory.m_InTransition = false;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionId = 0;
        memory.m_TransitionDuration = 0.0f;
        memory.m_TransitionOffset = 0.0f;
        memory.m_CurrentStateIndex = memory.m_NextStateIndex;
        memory.m_InInterruptedTransition = false;
        memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_CurrentStateDuration = memory.m_NextStateDuration;
        output.m_BlendWeight = 1.0f;
    }
}

// Clears the flagged triggers in the values, and each flag with them, so that a trigger set again
// later is not wiped by an old flag. A flag beyond the bool array is still cleared.
void ApplyTriggerResets(StateMachineWorkspace& workspace, ValueArray& values)
{
    for (uint32_t i = 0; i < workspace.m_TriggerResetCount; ++i)
        if (workspace.m_TriggerResetFlags[i])
        {
            if (i < values.m_BoolValues.size())
                values.m_BoolValues[i] = false;
            workspace.m_TriggerResetFlags[i] = false;
        }
}
} // namespace kinetra
