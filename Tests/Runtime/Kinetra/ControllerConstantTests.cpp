/*
 * Writes controller and clip constants to bytes, reads them back and checks that good ones survive
 * unchanged and damaged ones are refused. BuildRich supplies the controller for most of this: the
 * tests damage either the constant before it is written or the bytes afterwards. Writing does not
 * refuse a damaged constant, so the faults reach the reader, which returns null and puts the cause
 * in reason. One test looks at the type tree instead, and the last reads the fuzz seeds from disk.
 */
#include "Runtime/Kinetra/ConstantIO.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"
#include "Tests/Runtime/Kinetra/KinetraTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

namespace ControllerConstantTests
{

using namespace kinetra;
using kinetra_test::Blob;

namespace
{
// A controller with two layers sharing nothing: machine 0 has an idle state
// (one clip) and a walk state (1D blend of two clips) with transitions and
// conditions; machine 1 has one state with a 2D tree; plus an any-state
// transition and parameters of every kind.
ControllerConstant* BuildRich(Blob& b)
{
    // The first argument is the index of the destination within the same machine: 0 is idle and 1
    // is walk, as listed when the machine is built.
    TransitionConstant* toWalk =
        b.Transition(1, {b.Condition(kConditionGreater, "Speed", 0.1f)}, 0.25f, 0.1f);
    // The exit-time condition depends on no parameter, so it gets no name. The final false clears
    // m_Atomic, which the round trip checks.
    TransitionConstant* toIdle = b.Transition(
        0, {b.Condition(kConditionExitTime, nullptr, 0, 0.9f), b.Condition(kConditionLess, "Speed", 0.1f)},
        0.5f, 0, false);
    TransitionConstant* any = b.Transition(0, {b.Condition(kConditionIf, "Reset")});
    // The clip list is followed by the slot where the state's clips begin. Idle has one clip at
    // slot 0, walk has slots 1 and 2, and aim has 3 and 4. That makes 5 slots in all, the clip
    // count later handed to the reader.
    StateConstant* idle = b.State("Idle", b.Tree({b.Leaf(10)}), {10}, 0, {toWalk});
    StateConstant* walk =
        b.State("Walk", b.Tree({b.Blend1d("Speed", {1, 2}, {0, 1}), b.Leaf(11, 1), b.Leaf(12, -1)}), {11, 12},
                1, {toIdle}, 1.5f);
    // The order here fixes the state indices that the transitions, including the any-state one,
    // refer to.
    StateMachineConstant* base = b.Machine({idle, walk}, {any});
    BlendTreeNodeConstant* plane =
        b.Blend2d(kBlend2dSimpleDirectional, "X", "Y", {1, 2}, {float2{1, 0}, float2{0, 1}});
    StateConstant* aim = b.State("Aim", b.Tree({plane, b.Leaf(13), b.Leaf(14)}), {13, 14}, 3);
    StateMachineConstant* upper = b.Machine({aim});
    // Slots are counted per kind of storage, not over the whole list. The trigger and the bool
    // share the bool array, as Reset in slot 0 and On in slot 1, while Count is alone in the int
    // array.
    ControllerConstant* c = b.Controller({base, upper}, {{"Speed", kValueFloat, 0.5f},
                                                         {"Reset", kValueTrigger, 0},
                                                         {"Count", kValueInt, 3},
                                                         {"On", kValueBool, 1},
                                                         {"X", kValueFloat, 0},
                                                         {"Y", kValueFloat, 0}});
    c->m_LayerArray[1]->m_LayerBlendingMode = kLayerBlendingAdditive;
    c->m_LayerArray[1]->m_DefaultWeight = 0.5f;
    return c;
}
} // namespace

// Nine counts of 4 bytes make the 36 zero bytes.
TEST(ControllerConstant, EmptyConstantWritesNineZeroCounts)
{
    memory::ChainedAllocator allocator;
    ControllerConstant* empty = allocator.Construct<ControllerConstant>();
    // Writing changes its argument: the records that were null are created in the constant itself,
    // which is why the checks below look at the object that was written.
    const std::vector<uint8_t> bytes = WriteControllerConstant(*empty, allocator);
    EXPECT_EQ(bytes, std::vector<uint8_t>(36, 0));
    EXPECT_NE(empty->m_Values.Get(), nullptr) << "writing completes null records";
    EXPECT_NE(empty->m_DefaultValues.Get(), nullptr);
}

// Equal bytes after a second write show that nothing the writer stores was lost in reading. A
// field missing from both directions would still pass that, so single fields are checked by value
// as well.
TEST(ControllerConstant, WrittenConstantReadsBackEqual)
{
    Blob b;
    ControllerConstant* written = BuildRich(b);
    const std::vector<uint8_t> bytes = WriteControllerConstant(*written, b.allocator);

    // The reader gets an allocator of its own, so the result does not lean on the blob's records.
    memory::ChainedAllocator allocator;
    std::string reason;
    // The 5 is the number of clips the controller may refer to, enough for the slots 0 to 4 used
    // by BuildRich.
    ControllerConstant* read = ReadControllerConstant(bytes, allocator, reason, 5);
    ASSERT_NE(read, nullptr) << reason;
    EXPECT_EQ(WriteControllerConstant(*read, allocator), bytes);

    ASSERT_EQ(read->m_LayerArray.size(), 2u);
    EXPECT_EQ(read->m_LayerArray[1]->m_LayerBlendingMode, kLayerBlendingAdditive);
    EXPECT_EQ(read->m_LayerArray[1]->m_DefaultWeight, 0.5f);
    EXPECT_NE(read->m_LayerArray[0]->m_SkeletonMask.Get(), nullptr)
        << "every layer has a (possibly empty) mask";
    const StateMachineConstant& base = *read->m_StateMachineArray[0];
    ASSERT_EQ(base.m_StateConstantArray.size(), 2u);
    const StateConstant& walk = *base.m_StateConstantArray[1];
    EXPECT_EQ(walk.m_NameID, ComputeNameID("Walk"));
    EXPECT_EQ(walk.m_Speed, 1.5f);
    // Walk's clips start after the single clip of idle.
    EXPECT_EQ(walk.m_LeafInfoArray[0].m_IndexOffset, 1u);
    EXPECT_EQ(walk.m_LeafInfoArray[0].m_IDArray[1], 12u);
    const TransitionConstant& toIdle = *walk.m_TransitionConstantArray[0];
    EXPECT_FALSE(toIdle.m_Atomic);
    ASSERT_EQ(toIdle.m_ConditionConstantArray.size(), 2u);
    // The conditions keep their order, so the exit-time one is still first.
    EXPECT_EQ(toIdle.m_ConditionConstantArray[0]->m_ExitTime, 0.9f);
    // Node 0 is the blend node and nodes 1 and 2 are its leaves; this is the one built with
    // duration -1.
    const BlendTreeNodeConstant& leaf = *walk.m_BlendTreeConstantArray[0]->m_NodeArray[2];
    EXPECT_EQ(leaf.m_Duration, -1.0f);
    // A node written without blend data reads back with empty records.
    ASSERT_NE(leaf.m_Blend1dData.Get(), nullptr);
    EXPECT_EQ(leaf.m_Blend1dData->m_ChildThresholdArray.size(), 0u);
    EXPECT_EQ(leaf.m_Blend1dData->m_ChildThresholdArray.data(), nullptr);
    ASSERT_NE(read->m_DefaultValues.Get(), nullptr);
    // Reset and On both live here; On was 1 and sits in slot 1.
    EXPECT_EQ(read->m_DefaultValues->m_BoolValues.size(), 2u);
    EXPECT_TRUE(read->m_DefaultValues->m_BoolValues[1]);
    EXPECT_EQ(read->m_DefaultValues->m_IntValues[0], 3);

    // The copy is one block of records: a byte copy of the whole chain is not
    // needed for the reader, but pointers must stay inside the allocator.
    EXPECT_GE(allocator.GetBlockCount(), 1);
}

TEST(ControllerConstant, TypeTreeNamesTheRecordsAndBothBlendDataNodes)
{
    Blob b;
    BlendTreeNodeConstant node;
    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    // Stays in scope to the end of the test, so it covers both transfers, the node's and the
    // controller's.
    ScopedTransferAllocator scope(b.allocator);
    builder.Transfer(node, "Base");
    const TypeTree& root = tree;
    EXPECT_EQ(root.m_Type, "BlendTreeNodeConstant");
    EXPECT_EQ(root.m_Version, 2);
    // A record behind an OffsetPtr appears as a child named data, so the path goes through the
    // pointer's node to reach it.
    const TypeTree* one = FindTypeTreeNodeByPath(root, "m_Blend1dData.data");
    const TypeTree* two = FindTypeTreeNodeByPath(root, "m_Blend2dData.data");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // The 1D data also report the name of the 2D record. The expectation pins that name, so giving
    // the 1D node a name of its own would fail here.
    EXPECT_EQ(one->m_Type, "Blend2dDataConstant");
    EXPECT_EQ(two->m_Type, "Blend2dDataConstant");
    EXPECT_EQ(FindTypeTreeNodeByPath(root, "m_Blend1dData")->m_Type, "OffsetPtr");

    ControllerConstant controller;
    TypeTree controllerTree;
    TypeTreeBuilder controllerBuilder(controllerTree, 0);
    controllerBuilder.Transfer(controller, "Base");
    const TypeTree& c = controllerTree;
    // The first data is the array element, a pointer, and the second is the layer record behind
    // it.
    const TypeTree* layer = FindTypeTreeNodeByPath(c, "m_LayerArray.Array.data.data");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->m_Type, "LayerConstant");
    // The cast is part of the stored field name, so a lookup by the plain name is not the same
    // path.
    EXPECT_NE(FindTypeTreeNodeByPath(*layer, "(int&)m_LayerBlendingMode"), nullptr);
    const TypeTree* bools = FindTypeTreeNodeByPath(c, "m_DefaultValues.data.m_BoolValues.Array.data");
    ASSERT_NE(bools, nullptr);
    EXPECT_EQ(bools->m_Type, "bool");
}

// Each case puts one fault into a constant that is otherwise accepted, writes it and expects the
// reader to refuse it for that very fault.
TEST(ControllerConstant, DamagedConstantsAreRefusedNamingTheFault)
{
    struct Case
    {
        const char* name;
        std::function<void(ControllerConstant&, Blob&)> damage;
        const char* reason;
    };
    // Most bad indices are the first one past the end: there are two machines, layer 1 has motion
    // set 0 alone, and machine 0 has states 0 and 1. For the parameter case, parameter 2 is Count,
    // the only int, so slot 0 is the only one it can have.
    const Case cases[] = {
        {"layer names a missing machine",
         [](ControllerConstant& c, Blob&) { c.m_LayerArray[0]->m_StateMachineIndex = 2; },
         "layer 0 runs state machine 2"},
        {"layer plays a missing motion set",
         [](ControllerConstant& c, Blob&) { c.m_LayerArray[1]->m_StateMachineMotionSetIndex = 1; },
         "layer 1 plays motion set 1"},
        {"more motion sets than layers to play them",
         [](ControllerConstant& c, Blob&) { c.m_StateMachineArray[1]->m_MotionSetCount = 16777216; },
         "state machine 1 has 16777216 motion sets for 2 layers"},
        {"default state beyond the states",
         [](ControllerConstant& c, Blob&) { c.m_StateMachineArray[0]->m_DefaultState = 2; },
         "starts in state 2"},
        {"transition to a missing state",
         [](ControllerConstant& c, Blob&) {
             // This is the transition from idle to walk; with two states, 7 is far outside the
             // machine.
             c.m_StateMachineArray[0]
                 ->m_StateConstantArray[0]
                 ->m_TransitionConstantArray[0]
                 ->m_DestinationState = 7;
         },
         "leads to state 7"},
        {"any-state transition to a missing state",
         [](ControllerConstant& c, Blob&)
         { c.m_StateMachineArray[0]->m_AnyStateTransitionConstantArray[0]->m_DestinationState = 2; },
         "any-state transition leads to state 2"},
        {"child before its parent",
         [](ControllerConstant& c, Blob&)
         {
             // The root would become its own child. Requiring children to come after their parent
             // rules out such cycles, so a walk down the tree must end.
             c.m_StateMachineArray[0]
                 ->m_StateConstantArray[1]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_ChildIndices[1] = 0;
         },
         "not after it"},
        {"child beyond the tree",
         [](ControllerConstant& c, Blob&)
         {
             // The tree has nodes 0 to 2, so 3 satisfies the order but lies past the end.
             c.m_StateMachineArray[0]
                 ->m_StateConstantArray[1]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_ChildIndices[1] = 3;
         },
         "not after it"},
        {"thresholds do not match the children",
         [](ControllerConstant& c, Blob& b)
         {
             // One threshold is left for two children.
             b.Fill(c.m_StateMachineArray[0]
                        ->m_StateConstantArray[1]
                        ->m_BlendTreeConstantArray[0]
                        ->m_NodeArray[0]
                        ->m_Blend1dData->m_ChildThresholdArray,
                    std::vector<float>{0});
         },
         "thresholds"},
        {"2D positions do not match the children",
         [](ControllerConstant& c, Blob& b)
         {
             // Likewise one position for two children, this time in the 2D tree of the second
             // machine.
             b.Fill(c.m_StateMachineArray[1]
                        ->m_StateConstantArray[0]
                        ->m_BlendTreeConstantArray[0]
                        ->m_NodeArray[0]
                        ->m_Blend2dData->m_ChildPositionArray,
                    std::vector<float2>{{1, 0}});
         },
         "2D data"},
        {"motion set names a missing tree",
         [](ControllerConstant& c, Blob&)
         { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantIndexArray[0] = 1; },
         "names a missing blend tree"},
        {"blend type unknown",
         [](ControllerConstant& c, Blob&)
         {
             c.m_StateMachineArray[0]
                 ->m_StateConstantArray[1]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_BlendType = 4;
         },
         "blend type 4"},
        {"parameter slot beyond the defaults",
         [](ControllerConstant& c, Blob&) { c.m_Values->m_ValueArray[2].m_Index = 1; },
         "parameter 2 (type 3) has slot 1"},
        {"clip slots beyond the clip list",
         [](ControllerConstant& c, Blob&)
         { c.m_StateMachineArray[1]->m_StateConstantArray[0]->m_LeafInfoArray[0].m_IndexOffset = 4; },
         "beyond the clip list"},
        {"motion-set arrays of different counts",
         [](ControllerConstant& c, Blob& b)
         {
             // Both entries name tree 0, which exists, so the fault is the count alone: two tree
             // indices against one leaf list.
             b.Fill(c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantIndexArray,
                    std::vector<int32_t>{0, 0});
         },
         "leaf lists"},
    };
    for (const Case& c : cases)
    {
        // The blob and the controller are built anew for each case, so damage does not carry over
        // to the next.
        Blob b;
        ControllerConstant* constant = BuildRich(b);
        c.damage(*constant, b);
        const std::vector<uint8_t> bytes = WriteControllerConstant(*constant, b.allocator);
        memory::ChainedAllocator allocator;
        std::string reason;
        // The clip count of 5 decides the case with offset 4: aim has two clips, which would take
        // slots 4 and 5, and 5 is past the end.
        EXPECT_EQ(ReadControllerConstant(bytes, allocator, reason, 5), nullptr) << c.name;
        // The expected text is part of the full message. Looking for it catches a constant that
        // was refused by a different check from the one intended.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
}

// These cases damage the bytes and not the constant, so they reach states the writer would not
// produce.
TEST(ControllerConstant, DamagedStreamsAreRefused)
{
    Blob b;
    const std::vector<uint8_t> good = WriteControllerConstant(*BuildRich(b), b.allocator);
    struct Case
    {
        const char* name;
        std::function<std::vector<uint8_t>(std::vector<uint8_t>)> damage;
    };
    const Case cases[] = {
        {"cut short",
         [](std::vector<uint8_t> s)
         {
             // The first half is intact, so reading starts well and runs out of data on the way.
             s.resize(s.size() / 2);
             return s;
         }},
        {"bytes left over",
         [](std::vector<uint8_t> s)
         {
             // Four bytes are a whole word, so the stream keeps its 4-byte alignment and the
             // surplus itself has to be noticed.
             s.push_back(0);
             s.push_back(0);
             s.push_back(0);
             s.push_back(0);
             return s;
         }},
        {"layer count larger than the stream",
         [](std::vector<uint8_t> s)
         {
             // The stream begins with the layer count, lowest byte first, so these bytes make it
             // 0x0FFFFFFF, or 268435455. It is positive and must be refused because the stream
             // cannot hold that many layers.
             s[0] = 0xFF;
             s[1] = 0xFF;
             s[2] = 0xFF;
             s[3] = 0x0F;
             return s;
         }},
        {"negative layer count",
         [](std::vector<uint8_t> s)
         {
             // Setting the top bit of the count turns 2 into 0x80000002, which is negative as a
             // signed number.
             s[3] = 0x80;
             return s;
         }},
        {"empty", [](std::vector<uint8_t>) { return std::vector<uint8_t>(); }},
    };
    for (const Case& c : cases)
    {
        memory::ChainedAllocator allocator;
        std::string reason;
        // The damage functions take their vector by value, so the good bytes stay as they were for
        // the next case.
        EXPECT_EQ(ReadControllerConstant(c.damage(good), allocator, reason), nullptr) << c.name;
        EXPECT_FALSE(reason.empty()) << c.name;
    }
}

// The clip has one curve of each kind, which keeps the valid curve indices at 0 to 2 and lets each
// fault be made by changing a single number.
TEST(ClipConstantBytes, WrittenClipsReadBackEqualAndDamagedOnesAreRefused)
{
    Blob b;
    ClipMuscleConstant* constant = b.New<ClipMuscleConstant>();
    Clip* clip = b.New<Clip>();
    const float zero = 0, two = 2, one = 1, closing = 10;
    // Words 0 and 1 are the time and key count of the first frame, word 2 is the curve, words 3 to
    // 6 are the coefficients, and words 7 and 8 are the closing frame. The floats are copied in as
    // bits below, giving 2t + 1 from 0 and an empty frame at 10.
    uint32_t words[9] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(&words[0], &zero, 4);
    std::memcpy(&words[5], &two, 4);
    std::memcpy(&words[6], &one, 4);
    std::memcpy(&words[7], &closing, 4);
    b.Fill(clip->m_StreamedClip.data, std::vector<uint32_t>(words, words + 9));
    clip->m_StreamedClip.curveCount = 1;
    // Two frames of one curve need exactly the two samples given below.
    clip->m_DenseClip.m_FrameCount = 2;
    clip->m_DenseClip.m_CurveCount = 1;
    clip->m_DenseClip.m_SampleRate = 10;
    b.Fill(clip->m_DenseClip.m_SampleArray, std::vector<float>{3, 4});
    b.Fill(clip->m_ConstantClip.data, std::vector<float>{5});
    constant->m_Clip.Set(clip);
    // Curve 2 is the constant one, the last valid index, so the entry is accepted.
    constant->m_IndexArray[7] = 2;
    constant->m_StopTime = 2.5f;
    const std::vector<uint8_t> bytes = WriteClipConstant(*constant, b.allocator);

    memory::ChainedAllocator allocator;
    std::string reason;
    ClipMuscleConstant* read = ReadClipConstant(bytes, allocator, reason);
    ASSERT_NE(read, nullptr) << reason;
    EXPECT_EQ(WriteClipConstant(*read, allocator), bytes);
    EXPECT_EQ(read->m_StopTime, 2.5f);
    EXPECT_EQ(read->m_IndexArray[7], 2);
    EXPECT_EQ(GetClipCurveCount(*read->m_Clip), 3u);

    struct Case
    {
        const char* name;
        std::function<void(ClipMuscleConstant&)> damage;
    };
    // The changes step just past a limit: curve 1 where only curve 0 is streamed, 2 keys where the
    // data hold 1, 3 frames for 2 samples, and index 3 where the curves end at 2.
    const Case cases[] = {
        {"a key names a curve beyond the streamed count",
         [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.data[2] = 1; }},
        {"a frame announces more keys than its data",
         [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.data[1] = 2; }},
        {"dense samples fewer than frames x curves",
         [](ClipMuscleConstant& c) { c.m_Clip->m_DenseClip.m_FrameCount = 3; }},
        {"the built-in table names a missing curve", [](ClipMuscleConstant& c) { c.m_IndexArray[0] = 3; }},
    };
    for (const Case& c : cases)
    {
        memory::ChainedAllocator scratch;
        // Each case damages its own copy, read from the good bytes, so the original and the other
        // cases are not affected.
        ClipMuscleConstant* copy = ReadClipConstant(bytes, scratch, reason);
        ASSERT_NE(copy, nullptr);
        c.damage(*copy);
        const std::vector<uint8_t> damaged = WriteClipConstant(*copy, scratch);
        memory::ChainedAllocator target;
        EXPECT_EQ(ReadClipConstant(damaged, target, reason), nullptr) << c.name;
    }
    // Cutting 3 bytes leaves the last word incomplete.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + (long)bytes.size() - 3);
    EXPECT_EQ(ReadClipConstant(cut, allocator, reason), nullptr);
}

// The fuzz target's seeds hold well-formed constants: both parts are
// accepted, so the fuzzer starts from inputs that reach the evaluation.
TEST(ControllerConstant, FuzzSeedsHoldAcceptedConstants)
{
    // The two flags say which part of the seed the readers should accept; controller-only has a
    // clip part that is refused.
    struct Case
    {
        const char* file;
        bool controller;
        bool clip;
    };
    const Case cases[] = {
        {"controller-and-clip", true, true},
        {"controller-only", true, false},
        {"empty-controller-dense-clip", true, true},
    };
    for (const Case& c : cases)
    {
        std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Tests/Fuzz/corpus/Kinetra/" + c.file,
                         std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration. A file that cannot be opened gives an empty vector, which the size
        // check below reports by name.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), 4u) << c.file;
        uint32_t length = 0;
        // A seed is a 4-byte length, the controller of that length, and then the clip in all the
        // remaining bytes.
        std::memcpy(&length, bytes.data(), 4);
        // The size check above keeps the subtraction from wrapping, and this one keeps the ranges
        // below inside the vector.
        ASSERT_LE(length, bytes.size() - 4) << c.file;
        const std::vector<uint8_t> controller(bytes.begin() + 4, bytes.begin() + 4 + length);
        const std::vector<uint8_t> clip(bytes.begin() + 4 + length, bytes.end());
        memory::ChainedAllocator allocator;
        std::string reason;
        EXPECT_EQ(ReadControllerConstant(controller, allocator, reason) != nullptr, c.controller)
            << c.file << reason;
        EXPECT_EQ(ReadClipConstant(clip, allocator, reason) != nullptr, c.clip) << c.file << reason;
    }
}
} // namespace ControllerConstantTests
