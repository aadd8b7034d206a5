#pragma once
// State machine evaluation: one step of a layer's state machine. Handles a
// pending request to go to a state, tests transitions in priority order,
// advances a running transition, and writes for the current and the next
// state the weighted clip lists of every motion set. Runs on whichever
// thread evaluates the Animator; touches only the records handed to it and
// never allocates.
#include "Runtime/Kinetra/BlendTree.h"

namespace kinetra
{
// Transition IDs: a state's own transitions by index, any-state
// transitions from 20000, a goto request 30000.
constexpr uint32_t kAnyStateTransitionBase = 20000;
constexpr uint32_t kGotoTransitionID = 30000;

struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    float* m_MotionSetAutoWeightArray = nullptr;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_TransitionId = 0;
    float m_CurrentStatePreviousTime = 0;
    float m_NextStatePreviousTime = 0;
    float m_CurrentStateDuration = 0;
    float m_NextStateDuration = 0;
    float m_ExitStateDuration = 0;
    float m_TransitionTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_ActiveGotoState = false;
};

// A script's request to jump to or cross-fade into a state; state ID 0 is
// none (a fired transition also passes its start through it).
struct StateJumpRequest
{
    uint32_t m_StateID = 0;
    float m_NormalizedTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionTime = 0;
    float m_StartOffset = 0;
};

struct StateMachineInput
{
    float m_DeltaTime = 0;
    const ValueArray* m_Values = nullptr;
    // One per motion set.
    const float* m_MotionSetWeights = nullptr;
    StateJumpRequest* m_Request = nullptr;
};

struct StateMachineWorkspace
{
    BlendTreeWorkspaceSet* m_BlendTrees = nullptr;
    const ValueArrayConstant* m_Values = nullptr;
    // One per bool value; set for triggers a completed transition consumed.
    bool* m_TriggerResetFlags = nullptr;
    uint32_t m_TriggerResetCount = 0;
};

struct MotionOutput
{
    uint32_t m_Count = 0;
    uint32_t m_Capacity = 0;
    uint32_t* m_ClipIndex = nullptr;
    float* m_Weight = nullptr;
    bool* m_Reverse = nullptr;
    bool* m_Mirror = nullptr;
    float* m_CycleOffset = nullptr;
};

struct StateOutput
{
    MotionOutput* m_Motions = nullptr; // one per motion set
    uint32_t m_MotionSetCount = 0;
    float m_NormalizedTime = 0;
    float m_PreviousNormalizedTime = 0;
    bool m_IKOnFeet = false;
};

struct StateMachineOutput
{
    float m_BlendWeight = 0;
    StateOutput m_Current;
    StateOutput m_Next;
};

struct TransitionConditionContext
{
    const ValueArray* m_Values = nullptr;
    const ValueArrayConstant* m_Constant = nullptr;
    float m_StateTime = 0;
    float m_PreviousStateTime = 0;
};

struct TransitionConditionResult
{
    bool m_Pass = false;
    float m_Overshoot = 0;
};

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine,
                                             memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t leafCapacity,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& machine, uint32_t leafCapacity,
                                             memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);

// Twice the largest number of simultaneously weighted leaves of any tree of
// the controller, at least 2: the leaf capacity of outputs and workspaces.
uint32_t ComputeLeafCapacity(const ControllerConstant& controller);

// One step. Transitions without conditions never fire.
void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace, const ControllerClipTable& clips);
void EvaluateTransitionConditions(const TransitionConstant& transition,
                                  const TransitionConditionContext& context,
                                  TransitionConditionResult& result);
// The state's duration in seconds.
float EvaluateState(const ValueArrayConstant* values, const StateConstant& state,
                    const StateMachineInput& input, StateMachineMemory& memory, StateOutput& output,
                    StateMachineWorkspace& workspace, bool isCurrent, const ControllerClipTable& clips);
float EvaluateStateBlendTrees(const StateConstant& state, StateOutput& output, BlendTreeWorkspaceSet& set,
                              const ValueArrayConstant* values, const StateMachineInput& input,
                              const ControllerClipTable& clips, float weightScale);
int32_t FindStateIndex(const StateMachineConstant& machine, uint32_t id);
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& machine,
                                                const StateConstant& state, uint32_t id);
// Sets every bool flagged for reset to false and clears the flags (once per
// controller step, after all state machines ran).
void ApplyTriggerResets(StateMachineWorkspace& workspace, ValueArray& values);
} // namespace kinetra
