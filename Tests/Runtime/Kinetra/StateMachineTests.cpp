/*
 * Builds small controllers in memory, steps one of their state machines with EvaluateStateMachine
 * and checks state indices, blend weight and normalized times after the steps. MachineRunner holds
 * what a step needs: parameter values, the memory that carries the running state and transition
 * from one step to the next, the workspace and the output. A test sets parameters or a goto
 * request, calls Step, then reads memory and output. Conditions are first tested on their own with
 * EvaluateTransitionConditions, since the later tests build on their pass result and overshoot.
 */
#include "Runtime/Kinetra/StateMachine.h"
#include "Tests/Runtime/Kinetra/KinetraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace StateMachineTests
{

using namespace kinetra;
using kinetra_test::Blob;

namespace
{
// Runs machine 0 of a controller built in code, with clips of given lengths
// at slots 0, 1, 2, ...
struct MachineRunner
{
    // Held by reference, like the machine, so the Blob that built the controller has to outlive
    // the runner.
    ControllerConstant& controller;
    const StateMachineConstant& machine;
    memory::ChainedAllocator runtime;
    ValueArray* values;
    StateMachineMemory* memory;
    StateMachineWorkspace* workspace;
    StateMachineOutput* output;
    std::vector<const ClipMuscleConstant*> clips;
    // One flag for each entry of m_BoolValues, where bools and triggers live together. kParameters
    // has four of them; a longer parameter list must still fit in here.
    bool resetFlags[8] = {};
    // Handed over on every step, but acted on only while m_ActiveGotoState is set in the memory.
    StateJumpRequest request;
    float motionSetWeights[1] = {1};

    MachineRunner(ControllerConstant& c, const std::vector<float>& clipLengths)
        : controller(c), machine(*c.m_StateMachineArray[0])
    {
        // Parameters start from the controller's defaults, so Speed is 0.5 and Count is 3 unless a
        // test changes them.
        values = CreateValueArray(*c.m_Values, runtime);
        CopyValueArray(*c.m_DefaultValues, *values);
        // Computed for the whole controller and used for both the workspace and the output, so the
        // two agree on how many leaves a motion can list.
        const uint32_t capacity = ComputeLeafCapacity(c);
        memory = CreateStateMachineMemory(machine, runtime);
        workspace = CreateStateMachineWorkspace(machine, capacity, runtime);
        output = CreateStateMachineOutput(machine, capacity, runtime);
        // Conditions name their parameter by ID, and this table is what turns the ID into a slot
        // in the values.
        workspace->m_Values = c.m_Values.Get();
        workspace->m_TriggerResetFlags = resetFlags;
        workspace->m_TriggerResetCount = values->m_BoolValues.size();
        for (float length : clipLengths)
        {
            // The place in the list is the clip slot a state refers to: the first length belongs
            // to slot 0, the second to slot 1.
            ClipMuscleConstant* clip = runtime.Construct<ClipMuscleConstant>();
            clip->m_StopTime = length;
            clips.push_back(clip);
        }
    }
    // Only for names in the controller's parameter list: the index found is used as it is.
    const ValueConstant& Parameter(const char* name)
    {
        const int32_t i = FindValueIndex(controller.m_Values.Get(), ComputeNameID(name));
        return controller.m_Values->m_ValueArray[(uint32_t)i];
    }
    // Works for triggers too, since "Go" is kept among the bools, in slot 3.
    void SetBool(const char* name, bool v) { values->m_BoolValues[Parameter(name).m_Index] = v; }
    bool GetBool(const char* name) { return values->m_BoolValues[Parameter(name).m_Index]; }
    bool ResetFlag(const char* name) { return resetFlags[Parameter(name).m_Index]; }
    void Step(float dt)
    {
        // The input is built anew for each step. Whatever must last between steps is in memory,
        // values and request.
        StateMachineInput input;
        input.m_DeltaTime = dt;
        input.m_Values = values;
        input.m_MotionSetWeights = motionSetWeights;
        input.m_Request = &request;
        const ControllerClipTable table{clips.data(), (uint32_t)clips.size()};
        EvaluateStateMachine(machine, input, *output, *memory, *workspace, table);
    }
};

// States A, B, C playing clips 0, 1, 2 (one leaf each).
std::vector<StateConstant*> ThreeStates(Blob& b, std::vector<TransitionConstant*> fromA,
                                        std::vector<TransitionConstant*> fromB = {})
{
    // The number after the ID list is the state's first clip slot in the runner's table. C gets no
    // transitions of its own, so only an any-state transition or a goto could leave it.
    return {b.State("A", b.Tree({b.Leaf(100)}), {100}, 0, fromA),
            b.State("B", b.Tree({b.Leaf(101)}), {101}, 1, fromB),
            b.State("C", b.Tree({b.Leaf(102)}), {102}, 2)};
}

// The order fixes the slots: a, b, c and Go are bool slots 0 to 3, and the condition test below
// writes slot 3 directly.
const std::vector<Blob::Parameter> kParameters = {{"a", kValueBool, 0},         {"b", kValueBool, 0},
                                                  {"c", kValueBool, 0},         {"Go", kValueTrigger, 0},
                                                  {"Speed", kValueFloat, 0.5f}, {"Count", kValueInt, 3}};
} // namespace

TEST(TransitionConditions, TestsByMode)
{
    Blob b;
    // No machine is needed, as the conditions are evaluated directly against the parameter values.
    ControllerConstant* controller = b.Controller({}, kParameters);
    ValueArray* values = CreateValueArray(*controller->m_Values, b.allocator);
    CopyValueArray(*controller->m_DefaultValues, *values);
    values->m_BoolValues[3] = true; // Go
    // Some parameter cases are chosen to catch a wrong comparison. Count 3 is less than 3.5, which
    // would fail if the threshold were cut to 3. A set trigger read as 1 would be greater than -1,
    // yet Greater does not hold on a bool. IfNot on a missing parameter fails too, so an absent
    // value does not count as false.
    struct Case
    {
        const char* name;
        std::vector<ConditionConstant*> conditions;
        // Normalized state time before and after the step: 1.05 is 5 % into the second loop.
        float previous, time;
        bool pass;
        float overshoot;
    };
    // An exit time below 1 comes round in every loop: from 1.5 to 1.8 the point 1.75 is crossed,
    // 0.05 ago. One above 1 is a single point in total time, so 2.5 fires between 2.4 and 2.6 but
    // not again at 3.5. The end of the step is included (0.7 to 0.75 fires with overshoot 0), and
    // a point already behind the start, as in 0.8 to 0.9, waits for the next loop.
    const Case cases[] = {
        {"no conditions never fire", {}, 0, 1, false, 0},
        {"exit 0.75 across a loop",
         {b.Condition(kConditionExitTime, nullptr, 0, 0.75f)},
         0.7f,
         1.05f,
         true,
         0.3f},
        {"exit 0.75 not reached", {b.Condition(kConditionExitTime, nullptr, 0, 0.75f)}, 0.8f, 0.9f, false, 0},
        {"exit 0.75 within a cycle",
         {b.Condition(kConditionExitTime, nullptr, 0, 0.75f)},
         1.5f,
         1.8f,
         true,
         0.05f},
        {"exit 0.75 crossed before the loop",
         {b.Condition(kConditionExitTime, nullptr, 0, 0.75f)},
         0.7f,
         0.75f,
         true,
         0},
        {"exit 2.5 reached", {b.Condition(kConditionExitTime, nullptr, 0, 2.5f)}, 2.4f, 2.6f, true, 0.1f},
        {"exit 2.5 passed earlier",
         {b.Condition(kConditionExitTime, nullptr, 0, 2.5f)},
         2.6f,
         3.6f,
         false,
         0},
        {"exit 2.5 is not fractional",
         {b.Condition(kConditionExitTime, nullptr, 0, 2.5f)},
         1.4f,
         1.6f,
         false,
         0},
        {"mode 0 never", {b.Condition(kConditionNever, "a")}, 0, 1, false, 0},
        {"mode 8 never", {b.Condition(8, "a")}, 0, 1, false, 0},
        {"if on a set trigger", {b.Condition(kConditionIf, "Go")}, 0, 1, true, 0},
        {"if on a clear bool", {b.Condition(kConditionIf, "a")}, 0, 1, false, 0},
        {"if not on a clear bool", {b.Condition(kConditionIfNot, "a")}, 0, 1, true, 0},
        {"greater on a float", {b.Condition(kConditionGreater, "Speed", 0.1f)}, 0, 1, true, 0},
        {"less on a float", {b.Condition(kConditionLess, "Speed", 0.1f)}, 0, 1, false, 0},
        {"less on an int", {b.Condition(kConditionLess, "Count", 3.5f)}, 0, 1, true, 0},
        {"greater on a bool never holds", {b.Condition(kConditionGreater, "Go", -1)}, 0, 1, false, 0},
        {"equals 3 on int 3", {b.Condition(kConditionEquals, "Count", 3)}, 0, 1, true, 0},
        {"differs 3 on int 3", {b.Condition(kConditionNotEqual, "Count", 3)}, 0, 1, false, 0},
        {"missing parameter fails", {b.Condition(kConditionIfNot, "Missing")}, 0, 1, false, 0},
        {"every condition must hold",
         {b.Condition(kConditionIf, "Go"), b.Condition(kConditionIf, "a")},
         0,
         1,
         false,
         0},
        {"all hold",
         {b.Condition(kConditionIf, "Go"), b.Condition(kConditionEquals, "Count", 3)},
         0,
         1,
         true,
         0},
    };
    for (const Case& c : cases)
    {
        TransitionConstant* transition = b.Transition(0, c.conditions);
        // Mind the order: the context takes the current time first, while the cases list the
        // previous one first.
        TransitionConditionContext context{values, controller->m_Values.Get(), c.time, c.previous};
        TransitionConditionResult result;
        EvaluateTransitionConditions(*transition, context, result);
        EXPECT_EQ(result.m_Pass, c.pass) << c.name;
        // The overshoot has a meaning only for a transition that fires.
        if (c.pass)
        {
            EXPECT_NEAR(result.m_Overshoot, c.overshoot, 1e-5f) << c.name;
        }
    }
}

TEST(StateMachine, ExitTimeTransitionStartsWithItsOvershoot)
{
    struct Case
    {
        float duration;
        bool completes;
        float blend;
        uint32_t current;
        float nextTime;
    };
    // A (1 s) -> B (2 s) at exit time 0.75; steps of 0.7 then 0.35 s reach
    // 1.05, 0.3 past the exit time: B starts 0.3 s in (normalized 0.15).
    const Case cases[] = {
        {0.25f, true, 1.0f, 1, 0.15f},
        {0.5f, false, 0.6f, 0, 0.15f},
        {0.0f, true, 1.0f, 1, 0.15f},
    };
    for (const Case& c : cases)
    {
        Blob b;
        TransitionConstant* toB =
            b.Transition(1, {b.Condition(kConditionExitTime, nullptr, 0, 0.75f)}, c.duration);
        ControllerConstant* controller = b.Controller({b.Machine(ThreeStates(b, {toB}))}, kParameters);
        MachineRunner run(*controller, {1, 2, 4});
        run.Step(0.7f);
        EXPECT_FALSE(run.memory->m_InTransition);
        EXPECT_NEAR(run.output->m_Current.m_NormalizedTime, 0.7f, 1e-6f);
        ASSERT_EQ(run.output->m_Current.m_Motions[0].m_Count, 1u);
        EXPECT_EQ(run.output->m_Current.m_Motions[0].m_ClipIndex[0], 0u);
        run.Step(0.35f);
        EXPECT_NEAR(run.output->m_BlendWeight, c.blend, 1e-5f) << c.duration;
        EXPECT_EQ(run.memory->m_CurrentStateIndex, c.current) << c.duration;
        EXPECT_EQ(run.memory->m_InTransition, !c.completes) << c.duration;
        // Even when the transition completes in this step and B is already the current state in
        // memory, the output still describes B as the next state.
        EXPECT_NEAR(run.output->m_Next.m_NormalizedTime, c.nextTime, 1e-5f) << c.duration;
        ASSERT_EQ(run.output->m_Next.m_Motions[0].m_Count, 1u);
        EXPECT_EQ(run.output->m_Next.m_Motions[0].m_ClipIndex[0], 1u);
        if (!c.completes)
        {
            // 0.25 s of A's 1 s adds 0.25 / 0.5 to the transition: done.
            run.Step(0.25f);
            // 0.6 + 0.5 passes 1, so B becomes the current state. Its own time goes on from 0.15
            // by 0.25 s of its 2 s, to 0.275.
            EXPECT_EQ(run.memory->m_CurrentStateIndex, 1u);
            EXPECT_FALSE(run.memory->m_InTransition);
            EXPECT_EQ(run.output->m_BlendWeight, 1.0f);
            EXPECT_NEAR(run.memory->m_CurrentStatePreviousTime, 0.15f + 0.25f / 2, 1e-5f);
        }
    }
}

// A trigger is not cleared when it fires a transition, only marked when that transition ends. The
// blend goes 0, then 0.3 / 0.5 = 0.6, then past 1, and the flag appears in that third step.
TEST(StateMachine, TriggersAreFlaggedWhenTheirTransitionCompletes)
{
    Blob b;
    TransitionConstant* toB = b.Transition(1, {b.Condition(kConditionIf, "Go")}, 0.5f);
    ControllerConstant* controller = b.Controller({b.Machine(ThreeStates(b, {toB}))}, kParameters);
    MachineRunner run(*controller, {1, 1, 1});
    run.SetBool("Go", true);
    run.Step(0.1f);
    EXPECT_TRUE(run.memory->m_InTransition);
    EXPECT_EQ(run.output->m_BlendWeight, 0.0f) << "the step that fires adds only its overshoot";
    EXPECT_FALSE(run.ResetFlag("Go"));
    run.Step(0.3f);
    EXPECT_NEAR(run.output->m_BlendWeight, 0.6f, 1e-5f);
    EXPECT_FALSE(run.ResetFlag("Go"));
    run.Step(0.3f);
    EXPECT_EQ(run.memory->m_CurrentStateIndex, 1u);
    EXPECT_TRUE(run.ResetFlag("Go"));
    EXPECT_TRUE(run.GetBool("Go")) << "the controller resets it after all machines ran";
    // Clears the value of each flagged trigger and the flag itself, so the next transition needs
    // the trigger set again.
    ApplyTriggerResets(*run.workspace, *run.values);
    EXPECT_FALSE(run.GetBool("Go"));
    EXPECT_FALSE(run.ResetFlag("Go"));
}

// The place in the list is the priority: while transition n runs, only those before it can take
// over. Here toC is 0 and toB is 1, so "c" can cut into the blend towards B unless the transitions
// are atomic.
TEST(StateMachine, InterruptionsTestOnlyTransitionsAheadOfTheRunningOne)
{
    struct Case
    {
        const char* name;
        bool atomic;
        uint32_t expectedNext;
        bool interrupted;
    };
    const Case cases[] = {
        {"a higher state transition interrupts", false, 2, true},
        {"an atomic transition runs to its end", true, 1, false},
    };
    for (const Case& c : cases)
    {
        Blob b;
        TransitionConstant* toC = b.Transition(2, {b.Condition(kConditionIf, "c")}, 1, 0, c.atomic);
        TransitionConstant* toB = b.Transition(1, {b.Condition(kConditionIf, "b")}, 1, 0, c.atomic);
        ControllerConstant* controller = b.Controller({b.Machine(ThreeStates(b, {toC, toB}))}, kParameters);
        MachineRunner run(*controller, {1, 1, 1});
        run.SetBool("b", true);
        // The duration of 1 outlasts the two steps of 0.1 s, so a change of target can come only
        // from an interruption.
        run.Step(0.1f);
        EXPECT_EQ(run.memory->m_TransitionId, 1u) << c.name;
        run.SetBool("c", true);
        run.Step(0.1f);
        EXPECT_EQ(run.memory->m_NextStateIndex, c.expectedNext) << c.name;
        EXPECT_EQ(run.memory->m_InInterruptedTransition, c.interrupted) << c.name;
    }

    // During any-state transition 3 only any-state transitions 0 to 2 are
    // tested; the state's own never.
    Blob b;
    TransitionConstant* own = b.Transition(2, {b.Condition(kConditionIf, "a")}, 1, 0, false);
    // Entries 0 and 2 test a missing parameter and so cannot fire. They only fill places, which
    // puts the running transition at 3 and the one that may interrupt it at 1.
    std::vector<TransitionConstant*> any = {
        b.Transition(0, {b.Condition(kConditionIf, "Missing")}, 1, 0, false),
        b.Transition(2, {b.Condition(kConditionIf, "c")}, 1, 0, false),
        b.Transition(0, {b.Condition(kConditionIf, "Missing")}, 1, 0, false),
        b.Transition(1, {b.Condition(kConditionIf, "b")}, 1, 0, false),
    };
    ControllerConstant* controller = b.Controller({b.Machine(ThreeStates(b, {own}), any)}, kParameters);
    MachineRunner run(*controller, {1, 1, 1});
    run.SetBool("b", true);
    run.Step(0.1f);
    // IDs of any-state transitions are their place in the any-state list plus a base, which keeps
    // them apart from the places in a state's own list.
    EXPECT_EQ(run.memory->m_TransitionId, kAnyStateTransitionBase + 3);
    run.SetBool("a", true);
    run.Step(0.1f);
    EXPECT_EQ(run.memory->m_TransitionId, kAnyStateTransitionBase + 3) << "the state's own is not tested";
    run.SetBool("c", true);
    run.Step(0.1f);
    EXPECT_EQ(run.memory->m_TransitionId, kAnyStateTransitionBase + 1);
    EXPECT_EQ(run.memory->m_NextStateIndex, 2u);
}

TEST(StateMachine, SelfTransitionsNeedPermission)
{
    for (bool allowed : {false, true})
    {
        Blob b;
        // An any-state transition to state 0 while the machine is in state 0. Without
        // m_CanTransitionToSelf it must be passed over although its condition holds.
        TransitionConstant* self = b.Transition(0, {b.Condition(kConditionIf, "a")}, 0.5f);
        self->m_CanTransitionToSelf = allowed;
        ControllerConstant* controller = b.Controller({b.Machine(ThreeStates(b, {}), {self})}, kParameters);
        MachineRunner run(*controller, {1, 1, 1});
        run.SetBool("a", true);
        run.Step(0.1f);
        EXPECT_EQ(run.memory->m_InTransition, allowed);
    }
}

TEST(StateMachine, GotoRequestsBlockTransitionsUntilTheyEnd)
{
    Blob b;
    // The same transition leaves both A and B. It is ready to fire during the goto and again once
    // B is current.
    TransitionConstant* toC = b.Transition(2, {b.Condition(kConditionIf, "c")}, 0, 0, false);
    ControllerConstant* controller = b.Controller({b.Machine(ThreeStates(b, {toC}, {toC}), {})}, kParameters);
    MachineRunner run(*controller, {1, 2, 1});

    // A request naming no state stays pending.
    run.request.m_StateID = ComputeNameID("Nowhere");
    run.memory->m_ActiveGotoState = true;
    run.Step(0.1f);
    EXPECT_FALSE(run.memory->m_InTransition);
    EXPECT_TRUE(run.memory->m_ActiveGotoState);

    // By name or by full path.
    run.request = {ComputeNameID("Base Layer.B"), 0.25f, 0.5f, 0.0f, 0.0f};
    run.Step(0.1f);
    EXPECT_TRUE(run.memory->m_InTransition);
    EXPECT_EQ(run.memory->m_TransitionId, kGotoTransitionID);
    EXPECT_EQ(run.memory->m_NextStateIndex, 1u);
    EXPECT_NEAR(run.output->m_Next.m_NormalizedTime, 0.25f + 0.1f / 2, 1e-5f);
    // Unlike a transition fired by a condition, a goto already advances in the step that starts
    // it: 0.1 s of A's 1 s over 0.5 gives 0.2.
    EXPECT_NEAR(run.output->m_BlendWeight, 0.1f / 1 / 0.5f, 1e-5f);
    EXPECT_FALSE(run.memory->m_ActiveGotoState);

    // With "c" set, toC would complete at once if it were tested, as its duration is 0. That the
    // goto goes on, to 0.2 + 0.4 = 0.6, shows it is not.
    run.SetBool("c", true);
    run.Step(0.2f);
    EXPECT_EQ(run.memory->m_TransitionId, kGotoTransitionID) << "no transition is tested during a goto";
    EXPECT_NEAR(run.output->m_BlendWeight, 0.6f, 1e-5f);
    run.Step(0.2f);
    EXPECT_EQ(run.memory->m_CurrentStateIndex, 1u);
    EXPECT_FALSE(run.memory->m_InTransition);
    // "c" is a bool and stays set, so toC fires from B in the first step after the goto has ended.
    run.Step(0.1f);
    EXPECT_EQ(run.memory->m_NextStateIndex, 2u) << "transitions are tested again";
    EXPECT_EQ(run.memory->m_CurrentStateIndex, 2u) << "zero duration completes at once";
}

TEST(StateMachine, StatesWithoutMotionAndMachinesWithoutStates)
{
    Blob b;
    // No blend tree and no clips: the state has a place in the machine but nothing to play, so its
    // motion set gets weight 0.
    StateConstant* empty = b.State("Empty", nullptr, {}, 0);
    ControllerConstant* controller = b.Controller({b.Machine({empty}), b.Machine({})}, kParameters);
    MachineRunner run(*controller, {});
    run.Step(0.25f);
    EXPECT_EQ(run.output->m_Current.m_Motions[0].m_Count, 0u);
    EXPECT_NEAR(run.output->m_Current.m_NormalizedTime, 0.25f, 1e-6f) << "duration 0 steps as 1";
    EXPECT_EQ(run.memory->m_MotionSetAutoWeightArray[0], 0.0f);

    // The runner drives machine 0 only, so the empty machine gets its own memory, workspace and
    // output. The input has just a time step: with no states there are no parameters, clips or
    // requests to look at.
    const StateMachineConstant& none = *controller->m_StateMachineArray[1];
    StateMachineMemory* memory = CreateStateMachineMemory(none, b.allocator);
    StateMachineWorkspace* workspace = CreateStateMachineWorkspace(none, 2, b.allocator);
    StateMachineOutput* output = CreateStateMachineOutput(none, 2, b.allocator);
    StateMachineInput input;
    input.m_DeltaTime = 0.1f;
    EvaluateStateMachine(none, input, *output, *memory, *workspace, ControllerClipTable{});
    EXPECT_EQ(output->m_BlendWeight, 0.0f);
}

TEST(StateMachine, NegativeSpeedReversesAndSpeedScalesTime)
{
    Blob b;
    StateConstant* backwards = b.State("Back", b.Tree({b.Leaf(100)}), {100}, 0, {}, -2.0f);
    ControllerConstant* controller = b.Controller({b.Machine({backwards})}, kParameters);
    MachineRunner run(*controller, {1});
    run.Step(0.25f);
    ASSERT_EQ(run.output->m_Current.m_Motions[0].m_Count, 1u);
    // The sign of the speed goes into the reverse flag and its size into the duration. Normalized
    // time still grows: 0.25 s of 0.5 s is 0.5.
    EXPECT_TRUE(run.output->m_Current.m_Motions[0].m_Reverse[0]);
    EXPECT_NEAR(run.output->m_Current.m_NormalizedTime, 0.5f, 1e-6f) << "1 s at speed 2 lasts 0.5 s";
    EXPECT_NEAR(run.memory->m_CurrentStateDuration, 0.5f, 1e-6f);
}

TEST(StateMachine, PausedStatesStayPutButStillLeaveByTheirTransitions)
{
    struct Case
    {
        const char* name;
        bool motion;       // the paused state plays a 1 s clip, or nothing
        bool exitTime;     // its way out is an exit time at 0.75, or the bool "a"
        bool pausedTarget; // the destination is paused as well
    };
    const Case cases[] = {
        {"clip, condition", true, false, false}, {"no motion, condition", false, false, false},
        {"clip, exit time", true, true, false},  {"no motion, exit time", false, true, false},
        {"clip into paused", true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Blob b;
        TransitionConstant* toB =
            c.exitTime ? b.Transition(1, {b.Condition(kConditionExitTime, nullptr, 0, 0.75f)}, 0.5f)
                       : b.Transition(1, {b.Condition(kConditionIf, "a")}, 0.5f, 0.25f);
        // The last argument is the speed, and 0 pauses the state.
        StateConstant* a =
            b.State("A", c.motion ? b.Tree({b.Leaf(100)}) : nullptr,
                    c.motion ? std::vector<uint32_t>{100} : std::vector<uint32_t>{}, 0, {toB}, 0.0f);
        StateConstant* target =
            b.State("B", b.Tree({b.Leaf(101)}), {101}, 1, {}, c.pausedTarget ? 0.0f : 1.0f);
        ControllerConstant* controller = b.Controller({b.Machine({a, target})}, kParameters);
        MachineRunner run(*controller, {1, 2});
        // Two seconds in all. At speed 1 a 1 s clip would pass the exit time at 0.75 and again at
        // 1.75, so a clock that still ran would show.
        for (int i = 0; i < 20; ++i)
            run.Step(0.1f);
        EXPECT_EQ(run.output->m_Current.m_NormalizedTime, 0.0f) << "a paused state's time does not move";
        EXPECT_EQ(run.memory->m_CurrentStatePreviousTime, 0.0f);
        // Dividing the length by a speed of 0 would give infinity, which would then spoil every
        // time worked out from the duration.
        EXPECT_TRUE(std::isfinite(run.memory->m_CurrentStateDuration));
        EXPECT_FALSE(run.memory->m_InTransition) << "its exit time is never reached";
        EXPECT_EQ(run.memory->m_CurrentStateIndex, 0u);
        // With its time held at 0, the state has no way to reach 0.75, so these cases end here.
        if (c.exitTime)
            continue;

        // The transition is measured on A's length at speed 1 (or 1 s when A
        // has no motion): 0.5 of it takes 0.5 s.
        run.SetBool("a", true);
        // This step only starts the transition, with blend 0 and B at its offset of 0.25. The next
        // 0.3 s give 0.3 / 0.5 = 0.6 and move B by 0.3 / 2, to 0.4, unless B is paused too.
        run.Step(0.1f);
        EXPECT_TRUE(run.memory->m_InTransition);
        run.Step(0.3f);
        EXPECT_NEAR(run.output->m_BlendWeight, 0.6f, 1e-5f);
        EXPECT_NEAR(run.output->m_Next.m_NormalizedTime, c.pausedTarget ? 0.25f : 0.25f + 0.3f / 2, 1e-5f);
        run.Step(0.3f);
        EXPECT_EQ(run.memory->m_CurrentStateIndex, 1u);
        EXPECT_FALSE(run.memory->m_InTransition);
        EXPECT_TRUE(std::isfinite(run.memory->m_CurrentStatePreviousTime));
    }
}
} // namespace StateMachineTests
