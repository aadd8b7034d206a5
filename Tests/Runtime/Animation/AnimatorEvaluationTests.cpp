// One controller evaluated by hand-made records, outside any Animator: the
// states' clips are sampled and bound, transitions and interruptions blend
// them, layers combine into the output, curve-driven parameters follow.
// Clips here are constants over time unless a test needs motion, so the
// expected blends are plain weighted sums worked out by hand.
#include "Runtime/Animation/AnimatorEvaluation.h"
#include "Runtime/Kinetra/KinetraMath.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/Kinetra/KinetraTestSupport.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace AnimatorEvaluationTests
{

namespace
{
using namespace kinetra;
using kinetra_test::Blob;

// One position value (P), one rotation value (R) and one float value (F);
// each clip animates them with dense curves over two frames at one frame a
// second: P.xyz, R.xyzw, F.
struct ClipKeys
{
    // Suffix 0 is the key at time 0 and suffix 1 the key at one second. The w of a position is
    // ignored, as MakeClip writes just x, y and z.
    float4 p0, p1;
    float4 r0, r1;
    float f0, f1;
};

// Holds everything one evaluation needs. Build must run once before Step or the accessors, because
// they go through pointers it fills. The context points at members of the rig itself, so a rig
// must not be copied or moved after Build.
struct Rig
{
    Blob blob;
    memory::KinetraAllocator allocator{kMemAnimation};
    AnimationSetBindings set;
    ControllerConstant* controller = nullptr;
    ValueArrayConstant* values = nullptr;
    ValueArray* defaults = nullptr;
    AvatarConstant* avatar = nullptr;
    AvatarInput* input = nullptr;
    AvatarOutput* output = nullptr;
    AvatarMemory* memory = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AnimationSetMemory* setMemory = nullptr;
    std::vector<const ClipMuscleConstant*> constants;
    AnimatorEvaluationContext context;

    // Samples lie frame after frame, so curve c of frame f is at 8 * f + c: F of the second frame
    // is at 8 + 7 = 15. Two frames at one a second make the clip one second long, which is why the
    // stop time is 1.
    const ClipMuscleConstant* MakeClip(const ClipKeys& c)
    {
        ClipMuscleConstant* clip = blob.New<ClipMuscleConstant>();
        Clip* data = blob.New<Clip>();
        data->m_DenseClip.m_FrameCount = 2;
        data->m_DenseClip.m_CurveCount = 8;
        data->m_DenseClip.m_SampleRate = 1;
        blob.Fill(data->m_DenseClip.m_SampleArray,
                  std::vector<float>{c.p0.x, c.p0.y, c.p0.z, c.r0.x, c.r0.y, c.r0.z, c.r0.w, c.f0, c.p1.x,
                                     c.p1.y, c.p1.z, c.r1.x, c.r1.y, c.r1.z, c.r1.w, c.f1});
        clip->m_Clip.Set(data);
        clip->m_StopTime = 1;
        // Looping lets a test step past one second and still get changing samples.
        clip->m_LoopTime = true;
        return clip;
    }

    // Creates the records in order of dependence: values and clip set first, then the avatar, then
    // the memories and workspaces sized from them, and the context last.
    void Build(ControllerConstant* c, const std::vector<ClipKeys>& clips)
    {
        controller = c;
        values = CreateValueArrayConstant(kValueUnset, 3, blob.allocator);
        values->m_ValueArray[0] = {ComputeNameID("F"), 0, kValueFloat, 0};
        // P appears twice under the same name ID, and the type alone tells position from rotation.
        // There is one value of each type, so each is read at index 0 of its own array.
        values->m_ValueArray[1] = {ComputeNameID("P"), 0, kValuePosition, 0};
        values->m_ValueArray[2] = {ComputeNameID("P"), 0, kValueQuaternion, 0};
        set.values = values;
        for (size_t i = 0; i < clips.size(); ++i)
        {
            AnimationSetClip record;
            record.constant = MakeClip(clips[i]);
            record.clipIndex = (uint32_t)i;
            // First curve of each value, matching the sample order in MakeClip: position in 0 to
            // 2, rotation in 3 to 6, float in 7. These must change together with that order.
            record.curves[kSetValuePosition] = {0};
            record.curves[kSetValueRotation] = {3};
            record.curves[kSetValueFloat] = {7};
            record.evaluatedCurveCount = 8;
            set.clips.push_back(record);
            constants.push_back(record.constant);
        }
        // One null entry per layer, so no layer is masked.
        set.layerMasks.assign(controller->m_LayerArray.size(), nullptr);
        const ValueArrayConstant* parameters = controller->m_Values.Get();
        // One entry per controller parameter, where -1 means that no curve drives it. A test that
        // wants a driven parameter overwrites the entries after Build.
        set.parameterCurves.assign(parameters != nullptr ? parameters->m_ValueArray.size() : 0, -1);
        // Position 7 and float -1 differ from what the clips made by Still give, so a default that
        // slips into the output shows up in the comparisons.
        defaults = CreateValueArray(*values, blob.allocator);
        defaults->m_PositionValues[0] = {7, 7, 7, 0};
        defaults->m_QuaternionValues[0] = {0, 0, 0, 1};
        defaults->m_FloatValues[0] = -1;

        // An avatar without skeletons or human part: what the rig evaluates comes down to the
        // three values above.
        avatar = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), allocator);
        memory = CreateAvatarMemory(*avatar, allocator);
        input = CreateAvatarInput(*avatar, allocator);
        workspace = CreateAvatarWorkspace(*avatar, allocator);
        output = CreateAvatarOutput(*avatar, true, allocator);
        // The controller's memory and workspace hang off those of the avatar but are created apart
        // from them, so the destructor has to release them apart too.
        memory->m_ControllerMemory = CreateControllerMemory(*controller, *avatar, *values, allocator);
        setMemory = CreateAnimationSetMemory(set, false, allocator);
        workspace->m_ControllerWorkspace =
            CreateControllerWorkspace(*controller, *avatar, *values, allocator);
        output->m_DynamicValues = CreateValueArray(*values, allocator);
        input->m_LayerRequests = allocator.ConstructArray<StateJumpRequest>(controller->m_LayerArray.size());
        // Filled last, because it copies the pointers as they stand. constants.data() in
        // particular would dangle if another clip were added afterwards. The set is held by
        // address, so later edits to rig.set are seen by the evaluation.
        context = {avatar, controller, &set,      values,    defaults,        input,
                   output, memory,     workspace, setMemory, constants.data()};
    }

    // Releases what came from the rig's own allocator; the constants made through blob are not
    // freed here. Each controller part goes before the avatar part that points to it, and the
    // avatar goes last.
    ~Rig()
    {
        DestroyAnimationSetMemory(setMemory, allocator);
        // A rig that was never built has no workspace to read the pointer from. The memory below
        // gets the same check.
        if (workspace != nullptr)
            DestroyControllerWorkspace(workspace->m_ControllerWorkspace, allocator);
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarInput(input, allocator);
        if (memory != nullptr)
            DestroyControllerMemory(memory->m_ControllerMemory, allocator);
        DestroyAvatarMemory(memory, allocator);
        DestroyAvatarWorkspace(workspace, allocator);
        DestroyAvatarConstant(avatar, allocator);
    }

    // The state machines have to go first: they advance the states and produce the clip times and
    // weights that the layer evaluation then samples and blends.
    void Step(float dt)
    {
        input->m_DeltaTime = dt;
        EvaluateStateMachines(context);
        EvaluateAvatarLayers(context);
    }
    // The live parameter values, so a write takes effect in the next Step. Indices count within a
    // type: in ThreeStates, Go is bool 0, Jump is bool 1 because triggers are stored with the
    // bools, and Speed is float 0.
    ValueArray& Parameters() { return *memory->m_ControllerMemory->m_Values; }
    // P, R and F read what the last Step wrote.
    const float4& P() const { return output->m_DynamicValues->m_PositionValues[0]; }
    const float4& R() const { return output->m_DynamicValues->m_QuaternionValues[0]; }
    float F() const { return output->m_DynamicValues->m_FloatValues[0]; }
    const StateMachineOutput& Machine(uint32_t i = 0) const
    {
        return *workspace->m_ControllerWorkspace->m_StateMachineOutputs[i];
    }
};

// Both keys are equal, so the samples do not depend on the time and a blend is a function of the
// weights alone.
ClipKeys Still(float x, float f)
{
    return {{x, 0, 0, 0}, {x, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, f, f};
}

// States A, B, C playing clips 0, 1, 2; A -> B on "Go" (non-atomic, so an
// any-state transition to C on the trigger "Jump" may interrupt it).
ControllerConstant* ThreeStates(Blob& b, float duration)
{
    // The last argument makes the transition non-atomic; without it Jump could not cut in before B
    // is reached.
    StateConstant* a = b.State("A", b.Tree({b.Leaf(0)}), {0}, 0,
                               {b.Transition(1, {b.Condition(kConditionIf, "Go")}, duration, 0, false)});
    StateConstant* s = b.State("B", b.Tree({b.Leaf(1)}), {1}, 1);
    StateConstant* c = b.State("C", b.Tree({b.Leaf(2)}), {2}, 2);
    // Belongs to the machine rather than to a state, so it can fire from A, from B or in the
    // middle of the transition between them.
    TransitionConstant* jump = b.Transition(2, {b.Condition(kConditionIf, "Jump")}, duration);
    return b.Controller({b.Machine({a, s, c}, {jump})},
                        {{"Go", kValueBool, 0}, {"Jump", kValueTrigger, 0}, {"Speed", kValueFloat, 0.5f}});
}

TEST(AnimatorEvaluation, FreshMemoryHoldsDefaults)
{
    Rig rig;
    rig.Build(ThreeStates(rig.blob, 0.5f), {Still(2, 1), Still(10, 5), Still(20, 9)});
    EXPECT_TRUE(rig.memory->m_FirstEval);
    EXPECT_FALSE(rig.memory->m_SkeletonPoseOutputReady);
    EXPECT_EQ(rig.memory->m_PivotWeight, 0.5f);
    EXPECT_EQ(rig.memory->m_AvatarX.q.w, 1.0f);
    ControllerMemory& memory = *rig.memory->m_ControllerMemory;
    EXPECT_EQ(memory.m_LayerCount, 1u);
    EXPECT_EQ(memory.m_LayerWeights[0], 1.0f);
    // The default of Speed, taken over from the controller's constant.
    EXPECT_EQ(memory.m_Values->m_FloatValues[0], 0.5f);
    EXPECT_FALSE(memory.m_Values->m_BoolValues[0]);
    // No root-motion bone: no motion in the output or the blending states.
    EXPECT_EQ(rig.output->m_MotionOutput, nullptr);
    EXPECT_EQ(memory.m_InteruptedTransitionsBlendingStateArray[0].m_MotionBlending, nullptr);
    EXPECT_EQ(rig.workspace->m_ControllerWorkspace->m_ClipOutputs->m_Motions, nullptr);
    // There are three clips, yet two outputs: the count does not follow the number of clips.
    EXPECT_EQ(rig.workspace->m_ControllerWorkspace->m_ClipOutputs->m_Count, 2u);
}

TEST(AnimatorEvaluation, TransitionAndInterruptionWeights)
{
    Rig rig;
    rig.Build(ThreeStates(rig.blob, 0.5f), {Still(2, 1), Still(10, 5), Still(20, 9)});
    // An eighth of a second is exact in binary, and four such steps fill the half-second
    // transition, so the weights come out as exact quarters.
    rig.Step(0.125f);
    EXPECT_FLOAT_EQ(rig.P().x, 2);
    EXPECT_FLOAT_EQ(rig.F(), 1);

    rig.Parameters().m_BoolValues[0] = true; // Go: the transition starts at weight 0
    rig.Step(0.125f);
    // The frame that starts a transition does not yet advance it: the 0.125 seconds of this step
    // add nothing to the weight.
    EXPECT_FLOAT_EQ(rig.Machine().m_BlendWeight, 0);
    rig.Step(0.125f); // a quarter of the half-second transition
    ASSERT_FLOAT_EQ(rig.Machine().m_BlendWeight, 0.25f);
    // 0.75 * 2 + 0.25 * 10 = 4, and F becomes 0.75 * 1 + 0.25 * 5 = 2. The interruption below
    // freezes exactly this pose.
    EXPECT_FLOAT_EQ(rig.P().x, 0.75f * 2 + 0.25f * 10);
    EXPECT_FLOAT_EQ(rig.F(), 0.75f * 1 + 0.25f * 5);

    rig.Parameters().m_BoolValues[1] = true; // Jump interrupts A -> B
    rig.Step(0.125f);
    // The new transition starts at weight 0 again, now from the frozen blend to C, so C does not
    // contribute yet.
    EXPECT_FLOAT_EQ(rig.Machine().m_BlendWeight, 0);
    EXPECT_FLOAT_EQ(rig.P().x, 4) << "the frozen blend alone";
    rig.Step(0.125f);
    ASSERT_FLOAT_EQ(rig.Machine().m_BlendWeight, 0.25f);
    // 0.75 * 4 + 0.25 * 20 = 8: the source stays at the frozen 4 and no longer follows A and B.
    EXPECT_FLOAT_EQ(rig.P().x, 0.75f * 4 + 0.25f * 20);
    EXPECT_FLOAT_EQ(rig.F(), 0.75f * 2 + 0.25f * 9);
    // Clip infos of the frame: the frozen slot has none, C has weight 0.25.
    const ControllerWorkspace& workspace = *rig.workspace->m_ControllerWorkspace;
    ASSERT_EQ(workspace.m_ClipInfoCount, 1u);
    EXPECT_EQ(workspace.m_ClipInfos[0].m_ClipIndex, 2);
    EXPECT_FLOAT_EQ(workspace.m_ClipInfos[0].m_Weight, 0.25f);
    EXPECT_TRUE(rig.Parameters().m_BoolValues[1]) << "a trigger stays set while its transition runs";
    // From 0.25 three more quarters bring the weight to 1, which completes the transition.
    for (int i = 0; i < 3; ++i)
        rig.Step(0.125f);
    EXPECT_FALSE(rig.Parameters().m_BoolValues[1]) << "consumed once the transition completed";
    EXPECT_FLOAT_EQ(rig.P().x, 20);
}

// Two layers share one state machine, the second through motion set 1. The weight with which that
// set takes part in the timing must be the layer's weight if the layer affects timing, and 0 if
// not.
TEST(AnimatorEvaluation, SyncedLayerTimingWeight)
{
    for (bool affectsTiming : {true, false})
    {
        Rig rig;
        Blob& b = rig.blob;
        StateConstant* a = b.State("A", b.Tree({b.Leaf(0)}), {0}, 0);
        // Motion set 1 of the same state plays the same clip.
        b.Fill(a->m_BlendTreeConstantIndexArray, std::vector<int32_t>{0, 0});
        // The leaf infos also come one per motion set, and each lists clip 0 as its single leaf.
        LeafInfoConstant* infos = b.allocator.ConstructArray<LeafInfoConstant>(2);
        b.Fill(infos[0].m_IDArray, std::vector<uint32_t>{0});
        b.Fill(infos[1].m_IDArray, std::vector<uint32_t>{0});
        a->m_LeafInfoArray.Assign(infos, 2);
        StateMachineConstant* machine = b.Machine({a});
        // Has to agree with the two entries given to the state above.
        machine->m_MotionSetCount = 2;
        ControllerConstant* c = b.Controller({machine}, {});
        LayerConstant* synced = b.New<LayerConstant>();
        synced->m_StateMachineIndex = 0;
        synced->m_StateMachineMotionSetIndex = 1;
        synced->m_DefaultWeight = 0.4f;
        synced->m_SyncedLayerAffectsTiming = affectsTiming;
        // Must happen before Build, which sizes the layer masks and jump requests by this array.
        // Layer 0 stays as it was, and both layers use machine 0.
        b.Point(c->m_LayerArray, {c->m_LayerArray[0].Get(), synced});
        rig.Build(c, {Still(2, 1)});
        rig.Step(0.1f);
        EXPECT_FLOAT_EQ(rig.workspace->m_ControllerWorkspace->m_MotionSetWeights[1],
                        affectsTiming ? 0.4f : 0.0f);
        // Both layers play the same still clip, so mixing 2 with 2 gives 2 whatever the weight of
        // the synced layer.
        EXPECT_FLOAT_EQ(rig.P().x, 2);
    }
}

// Compares the output of the whole evaluation with the same clip sampled directly at the same
// time.
TEST(AnimatorEvaluation, SingleLayerWritesExactlyTheClipSamples)
{
    // A fixed seed makes a failing round repeatable.
    std::mt19937 random(70);
    std::uniform_real_distribution<float> value(-5, 5), step(0, 0.3f);
    for (int round = 0; round < 20; ++round)
    {
        Rig rig;
        const ClipKeys keys = {{value(random), value(random), value(random), 0},
                               {value(random), value(random), value(random), 0},
                               QuatNormalize({value(random), value(random), value(random), value(random)}),
                               QuatNormalize({value(random), value(random), value(random), value(random)}),
                               value(random),
                               value(random)};
        rig.Build(ThreeStates(rig.blob, 0.5f), {keys, Still(0, 0), Still(0, 0)});
        memory::ChainedAllocator scratch;
        const Clip& data = *rig.constants[0]->m_Clip;
        // A clip memory and output of its own, so the second sampling does not disturb the state
        // the rig keeps between frames.
        ClipMemory* memory = CreateClipMemory(data, 8, scratch);
        ClipOutput* samples = CreateClipOutput(8, scratch);
        for (int frame = 0; frame < 10; ++frame)
        {
            rig.Step(step(random));
            // Read after the Step, because the time wanted is the one this frame was sampled at.
            const ClipInfo& info = rig.workspace->m_ControllerWorkspace->m_ClipInfos[0];
            EvaluateClip(data, info.m_Time, *memory, *samples);
            const float* s = samples->m_Values;
            // Compared exactly, not within a tolerance: a single clip at full weight must pass
            // through without arithmetic that could round it.
            EXPECT_EQ(rig.P().x, s[0]);
            EXPECT_EQ(rig.P().y, s[1]);
            EXPECT_EQ(rig.P().z, s[2]);
            // Between two unit keys an interpolated rotation is usually shorter than 1. It is
            // expected here as sampled, so this path must not normalize it.
            EXPECT_EQ(rig.R().x, s[3]);
            EXPECT_EQ(rig.R().w, s[6]);
            EXPECT_EQ(rig.F(), s[7]);
        }
    }
}

// Random blends in which one clip contributes a rotation of length zero; normalizing such a sum
// naively would divide by zero.
TEST(AnimatorEvaluation, NoBlendWritesANonFiniteValue)
{
    std::mt19937 random(7070);
    std::uniform_real_distribution<float> value(-3, 3), unit(0, 1);
    for (int round = 0; round < 30; ++round)
    {
        Rig rig;
        Blob& b = rig.blob;
        // A 1D blend of three clips on Speed, one of which has all-zero
        // rotation keys.
        BlendTreeNodeConstant* root = b.Blend1d("Speed", {1, 2, 3}, {0, 0.5f, 1});
        StateConstant* a = b.State("A", b.Tree({root, b.Leaf(0), b.Leaf(1), b.Leaf(2)}), {0, 1, 2}, 0);
        ControllerConstant* c = b.Controller({b.Machine({a})}, {{"Speed", kValueFloat, unit(random)}});
        auto randomClip = [&]
        {
            // The rotation keys are left unnormalized on purpose of the test: the blend gets
            // quaternions of any length.
            return ClipKeys{{value(random), value(random), value(random), 0},
                            {value(random), value(random), value(random), 0},
                            {value(random), value(random), value(random), value(random)},
                            {value(random), value(random), value(random), value(random)},
                            value(random),
                            value(random)};
        };
        ClipKeys zero = randomClip();
        zero.r0 = zero.r1 = {0, 0, 0, 0};
        rig.Build(c, {randomClip(), zero, randomClip()});
        for (int frame = 0; frame < 8; ++frame)
        {
            // In frame 3 Speed equals the middle threshold, which gives the zero clip the full
            // weight. In the other frames it is mixed with a neighbour.
            rig.Parameters().m_FloatValues[0] = frame == 3 ? 0.5f : unit(random);
            rig.Step(unit(random) * 0.2f);
            for (float v :
                 {rig.P().x, rig.P().y, rig.P().z, rig.R().x, rig.R().y, rig.R().z, rig.R().w, rig.F()})
                ASSERT_TRUE(std::isfinite(v)) << "round " << round << " frame " << frame;
            if (frame == 3)
            {
                // A rotation without length has no direction to normalize, so the identity, with w
                // = 1, has to stand in for it.
                EXPECT_EQ(rig.R().w, 1.0f) << "the zero rotation alone gives the identity";
            }
        }
    }
}

TEST(AnimatorEvaluation, CurveDrivenParameterFollowsItsCurve)
{
    Rig rig;
    Blob& b = rig.blob;
    StateConstant* a = b.State("A", b.Tree({b.Leaf(0)}), {0}, 0);
    ControllerConstant* c =
        b.Controller({b.Machine({a})}, {{"Speed", kValueFloat, 0}, {"Count", kValueInt, 3}});
    // F runs from 0 to 2 over one second, so after a step of 0.25 seconds it is 0.25 * 2 = 0.5.
    rig.Build(c, {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0, 2}});
    // Set after Build, which fills the entries with -1. The order is that of the parameters, Speed
    // and then Count.
    rig.set.parameterCurves = {0, 0}; // F drives both; only the float one takes it
    rig.Step(0.25f);
    EXPECT_FLOAT_EQ(rig.Parameters().m_FloatValues[0], 0.5f);
    // The int parameter keeps its default although a curve is assigned to it.
    EXPECT_EQ(rig.Parameters().m_IntValues[0], 3);
}

// Needs real clip objects, because the samples are turned into instance IDs; the hand-made
// constants of the other tests have none.
class ObjectReferenceSamples : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        m_PreRegisterMoreClasses = &PreRegisterAnimationClassesForTests;
        ScriptTestFixture::SetUp();
    }
};

TEST_F(ObjectReferenceSamples, OnlyEntriesOfTheMappingNameObjects)
{
    AnimationClip* clip = MakeClip("Frames");
    AnimationClip* a = MakeClip("A");
    AnimationClip* b = MakeClip("B");
    // A sample is an index into this mapping: 0 names A and 1 names B.
    clip->m_PPtrCurveMapping = {PPtr<Object>(a), PPtr<Object>(b)};
    AnimationSetClip record;
    record.clip = clip;
    record.curves[kSetValueObjectReference] = {0};
    memory::ChainedAllocator allocator;
    // Object references travel through the int values, as instance IDs.
    ValueArrayConstant* constant = CreateValueArrayConstant(kValueInt, 1, allocator);
    ValueArray* defaults = CreateValueArray(*constant, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(*constant, allocator);
    // Neither 0 nor an ID a sample is expected to give, so falling back to the default can be told
    // from binding no object.
    defaults->m_IntValues[0] = 99;
    struct Case
    {
        float sample;
        // Fractions are cut off, so 1.9 still names entry 1, while 2.0 is past the end of two
        // entries and gives 0, no object. Converting NaN, infinity or 3e9 to a 32-bit int is
        // undefined in C++, so the range has to be checked on the float first.
        int32_t instanceID;
    } cases[] = {{0, a->GetInstanceID()},
                 {1.0f, b->GetInstanceID()},
                 {1.9f, b->GetInstanceID()},
                 {2.0f, 0},
                 {-1.0f, 0},
                 {NAN, 0},
                 {INFINITY, 0},
                 {3e9f, 0}};
    for (const Case& c : cases)
    {
        BindClipCurvesToValues(*defaults, &c.sample, 1, record, *values, *mask);
        EXPECT_EQ(values->m_IntValues[0], c.instanceID) << c.sample;
        // An index outside the mapping still counts as animated: the clip sets the value to no
        // object instead of leaving it to the default.
        EXPECT_TRUE(mask->m_IntValues[0]);
    }
    // With -1 the clip has no curve for the value, so no sample is read and a null array will do.
    // The default is written and the mask stays off.
    record.curves[kSetValueObjectReference] = {-1};
    BindClipCurvesToValues(*defaults, nullptr, 0, record, *values, *mask);
    EXPECT_EQ(values->m_IntValues[0], 99);
    EXPECT_FALSE(mask->m_IntValues[0]);
}
} // namespace

namespace
{
// One slot blended into a layer, right around the weight from which it counts as full.
TEST(AnimatorEvaluation, SingleSlotCopyThresholdAndDefaultsFillingTheRest)
{
    using namespace kinetra;
    memory::ChainedAllocator allocator;
    ValueArrayConstant* constant = CreateValueArrayConstant(kValueFloat, 1, allocator);
    ValueArray* defaults = CreateValueArray(*constant, allocator);
    ValueArray* slot = CreateValueArray(*constant, allocator);
    ValueArray* layer = CreateValueArray(*constant, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(*constant, allocator);
    FillValueArrayMask(*mask, true);
    // Large, so that even a tiny share of the defaults is visible. At 0.9999995 blending would add
    // about 0.0005, ten times the tolerance below, so the test can tell a copy from a blend.
    defaults->m_FloatValues[0] = 1000;
    slot->m_FloatValues[0] = 2;
    ValueArray* slots[] = {slot};
    // direct passes the slot itself as the output to leave the values in, and inOutput is the
    // expected return value. It is true just for the first case, where nothing is copied to the
    // layer.
    struct Case
    {
        float weight;
        bool additive;
        bool direct;
        bool inOutput;
        float layer;
    } cases[] = {
        {0.9999995f, false, true, true, -1},                                // counts as 1: left in the output
        {0.9999995f, false, false, false, 2},                               // counts as 1: copied
        {0.999998f, false, false, false, 0.999998f * 2 + 0.000002f * 1000}, // blended with the defaults
        {0.5f, false, false, false, 0.5f * 2 + 0.5f * 1000},
        {0.5f, true, false, false, 1}, // additive: no defaults
    };
    for (const Case& c : cases)
    {
        // Reset for every case; where the values are left in the output, the -1 must still be
        // there afterwards.
        layer->m_FloatValues[0] = -1;
        const bool inOutput = BlendLayerValues(*defaults, *mask, slots, &c.weight, 1, *layer, nullptr,
                                               nullptr, c.direct ? slot : nullptr, c.additive);
        EXPECT_EQ(inOutput, c.inOutput) << c.weight;
        // Expected for 0.999998: 1.999996 + 0.002 = 2.001996. At 0.5 it is 1 + 500 = 501, and the
        // additive case gives 0.5 * 2 = 1 without the defaults.
        EXPECT_NEAR(layer->m_FloatValues[0], c.layer, 5e-5f) << c.weight;
    }
}
} // namespace
} // namespace AnimatorEvaluationTests
