// One controller and its clips evaluated from several threads at once: the
// constants are shared read-only, every thread has its own evaluation
// records, and each thread's results equal a run on its own.
#include "Runtime/Kinetra/ClipSampling.h"
#include "Runtime/Kinetra/StateMachine.h"
#include "Tests/Runtime/Kinetra/KinetraTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace KinetraThreadTests
{

using namespace kinetra;
using kinetra_test::Blob;

namespace
{
// Everything is built in the constructor and only read afterwards, which lets several threads hold
// the same const reference. The two member pointers and the clip list refer to objects made
// through the blob, so the whole struct has to outlive every Evaluate call.
struct Shared
{
    Blob blob;
    ControllerConstant* controller = nullptr;
    std::vector<const ClipMuscleConstant*> clips;

    Shared()
    {
        Blob& b = blob;
        // Evaluate feeds Speed as exactly 0 or 1, so a threshold of 0.5 lies well clear of both
        // values.
        TransitionConstant* toWalk = b.Transition(1, {b.Condition(kConditionGreater, "Speed", 0.5f)}, 0.3f);
        // The way back has an exit time of 0.9 and no parameter, so leaving Walk depends on
        // playback time and not on Speed falling.
        TransitionConstant* toIdle =
            b.Transition(0, {b.Condition(kConditionExitTime, nullptr, 0, 0.9f)}, 0.2f, 0.1f, false);
        StateConstant* idle = b.State("Idle", b.Tree({b.Leaf(0)}), {0}, 0, {toWalk});
        StateConstant* walk =
            b.State("Walk", b.Tree({b.Blend1d("Speed", {1, 2}, {0, 1}), b.Leaf(1), b.Leaf(2, -1)}), {1, 2}, 1,
                    {toIdle});
        controller = b.Controller({b.Machine({idle, walk})}, {{"Speed", kValueFloat, 0}});
        for (int i = 0; i < 3; ++i)
        {
            ClipMuscleConstant* clip = b.New<ClipMuscleConstant>();
            clip->m_StopTime = 1.0f + (float)i;
            Clip* data = b.New<Clip>();
            // One streamed curve: 2t + i from 0; a closing frame at 1000.
            const float keyTime = 0, closing = 1000, two = 2, offset = (float)i;
            // The curve is written as raw words, so the floats go in by memcpy to keep their bits.
            // Words 0 and 7 hold the two frame times, word 5 the slope and word 6 the offset. For
            // clip 1 at 0.5 s the curve gives 2 * 0.5 + 1 = 2.
            uint32_t words[9] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
            std::memcpy(&words[0], &keyTime, 4);
            std::memcpy(&words[5], &two, 4);
            std::memcpy(&words[6], &offset, 4);
            std::memcpy(&words[7], &closing, 4);
            b.Fill(data->m_StreamedClip.data, std::vector<uint32_t>(words, words + 9));
            data->m_StreamedClip.curveCount = 1;
            clip->m_Clip.Set(data);
            clips.push_back(clip);
        }
    }
};

// Steps the machine 200 times with a speed that rises and falls, sampling
// the current state's first clip; returns every state index, blend weight
// and sample.
std::vector<float> Evaluate(const Shared& shared)
{
    // All mutable state below comes from this local allocator or the stack, so no two calls write
    // to the same memory.
    memory::ChainedAllocator allocator;
    const StateMachineConstant& machine = *shared.controller->m_StateMachineArray[0];
    ValueArray* values = CreateValueArray(*shared.controller->m_Values, allocator);
    CopyValueArray(*shared.controller->m_DefaultValues, *values);
    const uint32_t capacity = ComputeLeafCapacity(*shared.controller);
    StateMachineMemory* memory = CreateStateMachineMemory(machine, allocator);
    StateMachineWorkspace* workspace = CreateStateMachineWorkspace(machine, capacity, allocator);
    StateMachineOutput* output = CreateStateMachineOutput(machine, capacity, allocator);
    // The controller has one value, hence one flag. The workspace refers to this local array, so
    // it must not be used after the function returns.
    bool flags[1] = {};
    workspace->m_Values = shared.controller->m_Values.Get();
    workspace->m_TriggerResetFlags = flags;
    std::vector<ClipMemory*> clipMemories;
    // Clip memories are created once, outside the step loop, and in clip order, so a motion's clip
    // index selects both the constant and its memory.
    for (const ClipMuscleConstant* clip : shared.clips)
        clipMemories.push_back(CreateClipMemory(*clip->m_Clip, 1, allocator));
    ClipOutput* clipOutput = CreateClipOutput(1, allocator);
    StateJumpRequest request;
    const float weights[1] = {1};
    const ControllerClipTable table{shared.clips.data(), (uint32_t)shared.clips.size()};
    std::vector<float> trace;
    for (int step = 0; step < 200; ++step)
    {
        // Steps 0 to 19 give 0, steps 20 to 39 give 1, and so on, about 0.67 s for each stretch at
        // 30 steps per second.
        values->m_FloatValues[0] = (float)((step / 20) % 2);
        StateMachineInput input;
        input.m_DeltaTime = 1.0f / 30;
        input.m_Values = values;
        input.m_MotionSetWeights = weights;
        input.m_Request = &request;
        EvaluateStateMachine(machine, input, *output, *memory, *workspace, table);
        trace.push_back((float)memory->m_CurrentStateIndex);
        trace.push_back(output->m_BlendWeight);
        const MotionOutput& motion = output->m_Current.m_Motions[0];
        // A motion may report no clips, and then index 0 must not be read; such a step adds two
        // numbers to the trace instead of three.
        if (motion.m_Count != 0)
        {
            const uint32_t clip = motion.m_ClipIndex[0];
            // Normalised time becomes seconds through the clip's length: 0.5 in clip 2, which
            // stops at 3, samples at 1.5 s.
            const float time = output->m_Current.m_NormalizedTime * shared.clips[clip]->m_StopTime;
            EvaluateClip(*shared.clips[clip]->m_Clip, time, *clipMemories[clip], *clipOutput);
            trace.push_back(clipOutput->m_Values[0]);
        }
    }
    return trace;
}
} // namespace

TEST(KinetraThreads, OneControllerEvaluatedFromSeveralThreadsAtOnce)
{
    const Shared shared;
    std::string reason;
    ASSERT_TRUE(ValidateControllerConstant(*shared.controller, reason, 3)) << reason;
    const std::vector<float> alone = Evaluate(shared);
    // 200 steps push at least two numbers each, 400 in all, so a larger size proves that some step
    // also sampled a clip.
    ASSERT_GT(alone.size(), 400u);

    // Sized before the threads start, so each one assigns its own element and the outer vector
    // never reallocates.
    std::vector<std::vector<float>> results(4);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop variable changes while threads run; the
    // references stay valid until the joins below.
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&shared, &results, i] { results[i] = Evaluate(shared); });
    for (std::thread& t : threads)
        t.join();
    // Exact equality, with no tolerance: sharing the constants must not change a single result.
    for (const std::vector<float>& result : results)
        EXPECT_EQ(result, alone);
}
} // namespace KinetraThreadTests
