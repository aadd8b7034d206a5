// Kinetra evaluation: 200 curves sampled forward at 30 frames a second in
// each encoding (streamed keys every 0.1 s, dense frames at 30 per second,
// constants), and one step of a controller of 8 layers, each a state machine
// with a 1D blend of three clips and a transition. Counters give the time
// per curve; streamed sampling should stay within three times dense.
#include "Runtime/Kinetra/ClipSampling.h"
#include "Runtime/Kinetra/NameID.h"
#include "Runtime/Kinetra/StateMachine.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace kinetra;

namespace
{
// The clips and the controller are assembled by hand in a ChainedAllocator instead of being
// loaded. BM_SampleForward evaluates one clip in the chosen encoding while its time moves on frame
// by frame; BM_ControllerStep evaluates eight state machines that share one set of values and one
// clip table. The constant data is built once, while memory, workspace and output objects made
// beside it carry state from one iteration to the next. All of it comes from the benchmark's local
// allocator, which therefore has to outlive the loop.
constexpr uint32_t kCurves = 200;
constexpr float kLength = 10.0f;

// Copies the bits instead of converting the value: 1.0f becomes 0x3F800000. Streamed data mixes
// floats and integers in one array of 32-bit words.
uint32_t Word(float f)
{
    uint32_t w;
    std::memcpy(&w, &f, sizeof(w));
    return w;
}

template <class T> void Fill(memory::Allocator& a, OffsetArray<T>& array, const std::vector<T>& values)
{
    T* elements = a.ConstructArray<T>(values.size());
    // A raw byte copy, fit only for plain values. Arrays of OffsetPtr go through Pointers instead
    // and are set in place, element by element.
    std::memcpy((void*)elements, values.data(), values.size() * sizeof(T));
    array.Assign(elements, (uint32_t)values.size());
}

Clip* MakeClip(memory::ChainedAllocator& a, int encoding)
{
    Clip* clip = a.Construct<Clip>();
    if (encoding == 0)
    {
        std::vector<uint32_t> words;
        // The extra 0.05, half a step, keeps rounding in the repeated additions from losing the
        // key at 10 s: 101 key frames, at 0.0, 0.1 and so on up to 10.0.
        for (float t = 0; t <= kLength + 0.05f; t += 0.1f)
        {
            // A key frame is its time, the number of keys, then five words per curve: the index
            // and four floats. With 200 curves that is 2 + 200 * 5 = 1,002 words.
            words.push_back(Word(t));
            words.push_back(kCurves);
            for (uint32_t c = 0; c < kCurves; ++c)
                for (uint32_t w : {c, Word(0.1f), Word(-0.2f), Word(1.0f), Word((float)c)})
                    words.push_back(w);
        }
        // A last frame without keys, at a time sampling never reaches, so there is a later frame
        // to find even at the clip's end.
        words.push_back(Word(1e9f));
        words.push_back(0);
        Fill(a, clip->m_StreamedClip.data, words);
        clip->m_StreamedClip.curveCount = kCurves;
    }
    else if (encoding == 1)
    {
        // 10 s at 30 a second are 300 steps, and the extra frame gives both ends a sample: 301
        // frames of 200 curves, 60,200 values.
        const int32_t frames = (int32_t)(kLength * 30) + 1;
        std::vector<float> samples((size_t)frames * kCurves);
        // 97 does not divide 200, so a curve changes from frame to frame: curve 0 has 0 in frame 0
        // and 200 % 97 = 6 in frame 1.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = (float)(i % 97);
        clip->m_DenseClip.m_FrameCount = frames;
        clip->m_DenseClip.m_CurveCount = kCurves;
        clip->m_DenseClip.m_SampleRate = 30;
        Fill(a, clip->m_DenseClip.m_SampleArray, samples);
    }
    else
        Fill(a, clip->m_ConstantClip.data, std::vector<float>(kCurves, 1.5f));
    return clip;
}

void BM_SampleForward(benchmark::State& state)
{
    memory::ChainedAllocator a;
    const Clip* clip = MakeClip(a, (int)state.range(0));
    ClipMemory* memory = CreateClipMemory(*clip, kCurves, a);
    ClipOutput* output = CreateClipOutput(kCurves, a);
    float t = 0;
    for (auto _ : state)
    {
        EvaluateClip(*clip, t, *memory, *output);
        benchmark::DoNotOptimize(output->m_Values[kCurves - 1]);
        // Time only moves forward until it passes 10 s, then jumps back to 0, about once in 300
        // samples, so the cost of the jump hardly shows.
        t += 1.0f / 30;
        if (t > kLength)
            t = 0;
    }
    // The inverted rate is time per curve: a sample of 200 curves in 2 microseconds shows as 10
    // ns.
    state.counters["per_curve"] = benchmark::Counter(
        (double)state.iterations() * kCurves, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(state.range(0) == 0 ? "streamed" : state.range(0) == 1 ? "dense" : "constant");
}
BENCHMARK(BM_SampleForward)->Arg(0)->Arg(1)->Arg(2);

// Gives the array n pointers and returns the first, so that the caller can set each one where it
// will stay.
template <class T> OffsetPtr<T>* Pointers(memory::Allocator& a, OffsetArray<OffsetPtr<T>>& array, uint32_t n)
{
    OffsetPtr<T>* p = a.ConstructArray<OffsetPtr<T>>(n);
    array.Assign(p, n);
    return p;
}

void BM_ControllerStep(benchmark::State& state)
{
    constexpr uint32_t kLayers = 8;
    memory::ChainedAllocator a;
    ControllerConstant* controller = a.Construct<ControllerConstant>();
    ValueArrayConstant* values = a.Construct<ValueArrayConstant>();
    Fill(a, values->m_ValueArray, std::vector<ValueConstant>{{ComputeNameID("Speed"), 0, kValueFloat, 0}});
    controller->m_Values.Set(values);
    ClipMuscleConstant* clip = a.Construct<ClipMuscleConstant>();
    // Three entries that share one clip left at its defaults: the step measures state machines and
    // blending, not curve sampling.
    std::vector<const ClipMuscleConstant*> clips(3, clip);
    OffsetPtr<StateMachineConstant>* machines = Pointers(a, controller->m_StateMachineArray, kLayers);
    for (uint32_t l = 0; l < kLayers; ++l)
    {
        StateMachineConstant* machine = a.Construct<StateMachineConstant>();
        machine->m_MotionSetCount = 1;
        OffsetPtr<StateConstant>* states = Pointers(a, machine->m_StateConstantArray, 2);
        for (uint32_t s = 0; s < 2; ++s)
        {
            StateConstant* state = a.Construct<StateConstant>();
            BlendTreeConstant* tree = a.Construct<BlendTreeConstant>();
            OffsetPtr<BlendTreeNodeConstant>* nodes = Pointers(a, tree->m_NodeArray, 4);
            BlendTreeNodeConstant* root = a.Construct<BlendTreeNodeConstant>();
            // The same name ID as the controller's only value, which is how the blend is tied to
            // Speed.
            root->m_BlendEventID = ComputeNameID("Speed");
            // Indices into the node array: the root is node 0, its leaves are nodes 1 to 3.
            Fill(a, root->m_ChildIndices, std::vector<uint32_t>{1, 2, 3});
            Blend1dDataConstant* thresholds = a.Construct<Blend1dDataConstant>();
            Fill(a, thresholds->m_ChildThresholdArray, std::vector<float>{0, 1, 2});
            root->m_Blend1dData.Set(thresholds);
            nodes[0].Set(root);
            for (uint32_t k = 1; k < 4; ++k)
            {
                BlendTreeNodeConstant* leaf = a.Construct<BlendTreeNodeConstant>();
                leaf->m_ClipID = k;
                leaf->m_Duration = 1;
                nodes[k].Set(leaf);
            }
            Pointers(a, state->m_BlendTreeConstantArray, 1)[0].Set(tree);
            Fill(a, state->m_BlendTreeConstantIndexArray, std::vector<int32_t>{0});
            LeafInfoConstant* info = a.ConstructArray<LeafInfoConstant>(1);
            // The same IDs as the m_ClipID of the three leaves; the two lists have to agree.
            Fill(a, info->m_IDArray, std::vector<uint32_t>{1, 2, 3});
            state->m_LeafInfoArray.Assign(info, 1);
            TransitionConstant* transition = a.Construct<TransitionConstant>();
            // State 0 leads to 1 and state 1 back to 0, so the machine goes on changing state
            // however long the benchmark runs.
            transition->m_DestinationState = 1 - s;
            transition->m_TransitionDuration = 0.25f;
            ConditionConstant* exit = a.Construct<ConditionConstant>();
            exit->m_ConditionMode = kConditionExitTime;
            // 0.8 of a leaf of duration 1 is 24 steps of 1/30.
            exit->m_ExitTime = 0.8f;
            Pointers(a, transition->m_ConditionConstantArray, 1)[0].Set(exit);
            Pointers(a, state->m_TransitionConstantArray, 1)[0].Set(transition);
            states[s].Set(state);
        }
        machines[l].Set(machine);
    }

    ValueArray* current = CreateValueArray(*values, a);
    // 1.3 lies between the thresholds 1 and 2, so the blend has two neighbours to mix instead of
    // landing on a single clip.
    current->m_FloatValues[0] = 1.3f;
    // Worked out from the whole controller, so one capacity serves the workspace and output of
    // each layer.
    const uint32_t capacity = ComputeLeafCapacity(*controller);
    struct Layer
    {
        StateMachineMemory* memory;
        StateMachineWorkspace* workspace;
        StateMachineOutput* output;
        StateJumpRequest request;
    };
    std::vector<Layer> layers;
    for (uint32_t l = 0; l < kLayers; ++l)
    {
        const StateMachineConstant& m = *controller->m_StateMachineArray[l];
        Layer layer{CreateStateMachineMemory(m, a),
                    CreateStateMachineWorkspace(m, capacity, a),
                    CreateStateMachineOutput(m, capacity, a),
                    {}};
        layer.workspace->m_Values = values;
        layers.push_back(layer);
    }
    // One weight, to match the single motion set of each machine.
    const float weights[1] = {1};
    const ControllerClipTable table{clips.data(), 3};
    for (auto _ : state)
    {
        for (uint32_t l = 0; l < kLayers; ++l)
        {
            StateMachineInput input;
            input.m_DeltaTime = 1.0f / 30;
            input.m_Values = current;
            input.m_MotionSetWeights = weights;
            // The address of an element is taken only now that the vector has stopped growing; a
            // later push_back could move the requests.
            input.m_Request = &layers[l].request;
            EvaluateStateMachine(*controller->m_StateMachineArray[l], input, *layers[l].output,
                                 *layers[l].memory, *layers[l].workspace, table);
        }
        // One iteration covers all eight layers, so the reported time is for the whole controller,
        // not for one layer.
        benchmark::DoNotOptimize(layers[0].output->m_BlendWeight);
    }
}
BENCHMARK(BM_ControllerStep);
} // namespace
