/*
 * Builds small blend trees in memory, evaluates them at chosen parameter values and compares the
 * leaves' weights, flags and duration with numbers worked out by hand. A TreeRunner keeps the
 * parameter values and the clip table between evaluations, while output and workspace are new for
 * each one, so a test can change a value and evaluate the same tree again. Node 0 is the root in
 * these trees and its children come after it, which is why child indices start at 1. The last test
 * needs no runner, since the leaf bound is taken from the tree alone.
 */
#include "Runtime/Kinetra/BlendTree.h"
#include "Tests/Runtime/Kinetra/KinetraTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace BlendTreeTests
{

using namespace kinetra;
using kinetra_test::Blob;

namespace
{
// Evaluates trees against parameter values and clips of given lengths.
struct TreeRunner
{
    // The blob must outlive the runner, because the controller is created in it.
    Blob& blob;
    ControllerConstant* controller;
    // Holds the value array, the clips and the buffers of each run, so they last as long as the
    // runner.
    memory::ChainedAllocator runtime;
    ValueArray* values;
    std::vector<ClipMuscleConstant*> clips;
    // The same clips as const pointers, the form in which the clip table takes them.
    std::vector<const ClipMuscleConstant*> clipPointers;

    TreeRunner(Blob& b, const std::vector<Blob::Parameter>& parameters, const std::vector<float>& clipLengths)
        : blob(b)
    {
        controller = b.New<ControllerConstant>();
        b.SetParameters(*controller, parameters);
        values = CreateValueArray(*controller->m_Values, runtime);
        // Evaluation reads this array and not the defaults, so it starts as a copy of them and
        // SetFloat can change it without touching the controller.
        CopyValueArray(*controller->m_DefaultValues, *values);
        for (float length : clipLengths)
        {
            ClipMuscleConstant* clip = runtime.Construct<ClipMuscleConstant>();
            clip->m_StopTime = length;
            clips.push_back(clip);
            clipPointers.push_back(clip);
        }
    }
    void SetFloat(const char* name, float v)
    {
        // The index is used without a check, so the name must be one of the parameters given to
        // the constructor.
        const int32_t i = FindValueIndex(controller->m_Values.Get(), ComputeNameID(name));
        // m_Index is the slot within the float array, not the position in the parameter list, so
        // the parameter must also be a float.
        values->m_FloatValues[controller->m_Values->m_ValueArray[(uint32_t)i].m_Index] = v;
    }
    // Leaves written; output and duration through out.
    std::vector<BlendTreeLeaf> Run(const BlendTreeConstant& tree, float& duration, uint32_t capacity = 8,
                                   uint32_t leafOffset = 0)
    {
        BlendTreeOutput* output = CreateBlendTreeOutput(capacity, runtime);
        // One entry more than there are nodes, so the size is not zero for an empty tree.
        BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(tree.m_NodeArray.size() + 1, runtime);
        BlendTreeInput input{controller->m_Values.Get(), values};
        const ControllerClipTable table{clipPointers.data(), (uint32_t)clipPointers.size()};
        // Returns how many leaves were written, which the capacity limits; the entries of the
        // output beyond that count are not looked at.
        const uint32_t n = EvaluateBlendTree(tree, input, *output, *workspace, table, leafOffset);
        duration = output->duration;
        return std::vector<BlendTreeLeaf>(output->leaves, output->leaves + n);
    }
    // The weight of each clip ID 0..count-1 (0 when not written).
    std::vector<float> Weights(const BlendTreeConstant& tree, uint32_t count)
    {
        float duration = 0;
        // Clip IDs index this vector directly, so a tree passed here must use IDs below count.
        // Leaves that were not written keep the 0.
        std::vector<float> weights(count, 0.0f);
        for (const BlendTreeLeaf& leaf : Run(tree, duration))
            weights[(uint32_t)leaf.clipID] = leaf.weight;
        return weights;
    }
};

void ExpectWeights(const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
{
    // Unequal sizes end the helper before the loop could index past the shorter vector; the
    // calling test itself goes on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " child " << i;
}
} // namespace

// Outside the thresholds the nearest end child takes everything; between two of them the weights
// are linear. For thresholds 0, 1, 2 and x = 0.25 child 0 gets 1 - 0.25 = 0.75 and child 1 gets
// 0.25.
TEST(BlendTree, OneDimensionalWeightsByThresholds)
{
    struct Case
    {
        std::vector<float> thresholds;
        float x;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {{0, 1, 2}, 1.5f, {0, 0.5f, 0.5f}},
        {{0, 1, 2}, 5.0f, {0, 0, 1}},
        {{0, 1, 2}, -3.0f, {1, 0, 0}},
        {{0, 1, 2}, 1.0f, {0, 1, 0}},
        {{0, 1, 2}, 0.25f, {0.75f, 0.25f, 0}},
        // Equal thresholds: the child at x takes the weight whole (the last
        // of the equal ones), so the weights still add up to 1.
        {{0, 1, 1, 2}, 1.0f, {0, 0, 1, 0}},
        {{0, 1, 1}, 1.0f, {0, 0, 1}},
        {{0, 1, 1, 2}, 0.5f, {0.5f, 0.5f, 0, 0}},
        {{0, 1, 1, 2}, 1.5f, {0, 0, 0.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        Blob b;
        TreeRunner runner(b, {{"Speed", kValueFloat, c.x}}, {1, 1, 1, 1});
        std::vector<BlendTreeNodeConstant*> nodes;
        std::vector<uint32_t> children;
        // Child i is node i + 1 and plays clip ID i, so the weights come back in the order of the
        // thresholds.
        for (uint32_t i = 0; i < c.thresholds.size(); ++i)
            children.push_back(i + 1);
        nodes.push_back(b.Blend1d("Speed", children, c.thresholds));
        for (uint32_t i = 0; i < c.thresholds.size(); ++i)
            nodes.push_back(b.Leaf(i));
        ExpectWeights(runner.Weights(*b.Tree(nodes), (uint32_t)c.thresholds.size()), c.expected, "1D");
    }
}

// With a child at the origin, that child takes what the two others leave: at (0.25, 0.25) they get
// 0.25 each and it keeps 0.5. Without one, an input at the origin is shared equally, and a lone
// child gets weight 1 wherever the input lies.
TEST(BlendTree, TwoDimensionalSimpleDirectional)
{
    struct Case
    {
        std::vector<float2> positions;
        float x, y;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {0, 1}}, 0.5f, 0.5f, {0, 0.5f, 0.5f}},
        {{{0, 0}, {1, 0}, {0, 1}}, 0.25f, 0.25f, {0.5f, 0.25f, 0.25f}},
        {{{0, 0}, {1, 0}, {0, 1}}, 0, 0, {1, 0, 0}},
        {{{1, 0}, {0, 1}, {-1, 0}}, 0, 0, {1.0f / 3, 1.0f / 3, 1.0f / 3}},
        {{{1, 0}}, 3, 3, {1}},
        // A second child at the origin leaves every weight 0.
        {{{0, 0}, {0, 0}, {1, 0}}, 0.5f, 0.1f, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Blob b;
        TreeRunner runner(b, {{"X", kValueFloat, c.x}, {"Y", kValueFloat, c.y}}, {1, 1, 1});
        std::vector<BlendTreeNodeConstant*> nodes;
        std::vector<uint32_t> children;
        for (uint32_t i = 0; i < c.positions.size(); ++i)
            children.push_back(i + 1);
        nodes.push_back(b.Blend2d(kBlend2dSimpleDirectional, "X", "Y", children, c.positions));
        for (uint32_t i = 0; i < c.positions.size(); ++i)
            nodes.push_back(b.Leaf(i));
        ExpectWeights(runner.Weights(*b.Tree(nodes), (uint32_t)c.positions.size()), c.expected, "2D simple");
    }
}

TEST(BlendTree, FreeformWeightsAreNormalisedAndAllZeroSharesEqually)
{
    Blob b;
    // X = 2 lies beyond both children along the pair vectors filled in below, which is what drives
    // both weights to 0.
    TreeRunner runner(b, {{"X", kValueFloat, 2}, {"Y", kValueFloat, 0}}, {1, 1});
    // Two children whose pair data push the input out of both (possible only
    // with duplicate positions): the weights are all 0 before normalising.
    for (uint32_t type : {kBlend2dFreeformCartesian, kBlend2dFreeformDirectional})
    {
        BlendTreeNodeConstant* node = b.Blend2d(type, "X", "Y", {1, 2}, {float2{0, 0}, float2{0, 0}});
        Blend2dDataConstant& data = *node->m_Blend2dData;
        b.Fill(data.m_ChildMagnitudeArray, std::vector<float>{0, 0});
        // Entries 1 and 2 are the two real pairs, and both point along +x. Measured along them the
        // input is 2 away from either child, so 1 - 2 x 1 is negative and neither child keeps any
        // weight; the equal share of 0.5 has to come from the fallback.
        b.Fill(data.m_ChildPairVectorArray, std::vector<float2>{{0, 0}, {1, 0}, {1, 0}, {0, 0}});
        b.Fill(data.m_ChildPairAvgMagInvArray, std::vector<float>{0, 1, 1, 0});
        // Each child lists the other as its neighbour, so each is weighed against the one pair it
        // belongs to.
        MotionNeighborList* lists = b.allocator.ConstructArray<MotionNeighborList>(2);
        b.Fill(lists[0].m_NeighborArray, std::vector<uint32_t>{1});
        b.Fill(lists[1].m_NeighborArray, std::vector<uint32_t>{0});
        data.m_ChildNeighborListArray.Assign(lists, 2);
        BlendTreeConstant* tree = b.Tree({node, b.Leaf(0), b.Leaf(1)});
        ExpectWeights(runner.Weights(*tree, 2), {0.5f, 0.5f},
                      type == kBlend2dFreeformCartesian ? "cartesian" : "polar");
    }

    // Cartesian between two children at (0, 0) and (1, 0).
    BlendTreeNodeConstant* node =
        b.Blend2d(kBlend2dFreeformCartesian, "X", "Y", {1, 2}, {float2{0, 0}, float2{1, 0}});
    Blend2dDataConstant& data = *node->m_Blend2dData;
    // Pair (i, j) at i + j x 2: from child i toward child j.
    b.Fill(data.m_ChildPairVectorArray, std::vector<float2>{{0, 0}, {-1, 0}, {1, 0}, {0, 0}});
    // The children are 1 apart, so the factor is 1. At x = 0.25 child 0 gets 1 - 0.25 = 0.75, and
    // child 1, being 0.75 away, gets 0.25.
    b.Fill(data.m_ChildPairAvgMagInvArray, std::vector<float>{0, 1, 1, 0});
    MotionNeighborList* lists = b.allocator.ConstructArray<MotionNeighborList>(2);
    b.Fill(lists[0].m_NeighborArray, std::vector<uint32_t>{1});
    b.Fill(lists[1].m_NeighborArray, std::vector<uint32_t>{0});
    data.m_ChildNeighborListArray.Assign(lists, 2);
    BlendTreeConstant* tree = b.Tree({node, b.Leaf(0), b.Leaf(1)});
    // The loop above needs X at 2, so the value is moved between the children only now.
    runner.SetFloat("X", 0.25f);
    ExpectWeights(runner.Weights(*tree, 2), {0.75f, 0.25f}, "cartesian between");
}

// A leaf finds its clip's length by its position among the leaves plus an offset, not by its clip
// ID. The IDs 7, 8 and 9 differ from the slots 0, 1 and 2 so that mixing the two up would show.
TEST(BlendTree, LeavesCarryFlagsDurationsAndTheirClipSlots)
{
    Blob b;
    // Clips of 1, 2 and 4 seconds at slots 0, 1, 2.
    TreeRunner runner(b, {{"Speed", kValueFloat, 2}}, {1, 2, 4});
    BlendTreeConstant* tree = b.Tree({b.Blend1d("Speed", {1, 2, 3}, {0, 1, 2}), b.Leaf(7, 1, 0.25f),
                                      b.Leaf(8, 1), b.Leaf(9, -0.5f, 0, true)});
    float duration = 0;
    std::vector<BlendTreeLeaf> leaves = runner.Run(*tree, duration);
    // Only the third leaf is weighted; the unweighted ones still advance the
    // clip slot, so its length is slot 2's.
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].clipID, 9);
    EXPECT_TRUE(leaves[0].reverse) << "a negative duration plays backwards";
    EXPECT_TRUE(leaves[0].mirror);
    EXPECT_FLOAT_EQ(duration, 2.0f) << "|4 x -0.5| x 1";

    // Halfway between the first two thresholds, so those leaves weigh 0.5 each and the duration is
    // the weighted sum 1.5.
    runner.SetFloat("Speed", 0.5f);
    leaves = runner.Run(*tree, duration);
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves[0].cycleOffset, 0.25f);
    EXPECT_FALSE(leaves[0].reverse);
    EXPECT_FLOAT_EQ(duration, 0.5f * 1 + 0.5f * 2);
    // The output holds what its capacity allows.
    leaves = runner.Run(*tree, duration, 1);
    EXPECT_EQ(leaves.size(), 1u);
    // Missing clips count as length 0 but keep their weight.
    leaves = runner.Run(*tree, duration, 8, 10);
    // An offset of 10 puts the leaves at slots 10 and up, past the three clips in the table.
    EXPECT_EQ(leaves.size(), 2u);
    EXPECT_FALSE(leaves[0].reverse);
    EXPECT_FLOAT_EQ(duration, 0.0f) << "weighted leaves of length 0";

    // A tree without nodes reports a duration of 1, unlike the 0 of weighted leaves whose clips
    // have no length.
    BlendTreeConstant* empty = b.Tree({});
    EXPECT_TRUE(runner.Run(*empty, duration).empty());
    EXPECT_EQ(duration, 1.0f);
}

// The tree asks for Speed, which the controller lacks. Reading 0 lands midway between -1 and 1;
// picking up the 5 of the other parameter would give child 1 the whole weight.
TEST(BlendTree, AMissingParameterReadsZero)
{
    Blob b;
    TreeRunner runner(b, {{"Other", kValueFloat, 5}}, {1, 1});
    BlendTreeConstant* tree = b.Tree({b.Blend1d("Speed", {1, 2}, {-1, 1}), b.Leaf(0), b.Leaf(1)});
    ExpectWeights(runner.Weights(*tree, 2), {0.5f, 0.5f}, "x = 0");
}

// A 1D node has at most two children active at once, while a 2D node may use them all. In the
// nested case the 2D node brings 2 leaves and its sibling 1, so the bound is 3.
TEST(BlendTree, MaximumActiveLeaves)
{
    Blob b;
    struct Case
    {
        const char* name;
        BlendTreeConstant* tree;
        uint32_t expected;
    };
    const Case cases[] = {
        {"empty", b.Tree({}), 0},
        {"one leaf", b.Tree({b.Leaf(0)}), 1},
        {"1D over three leaves",
         b.Tree({b.Blend1d("x", {1, 2, 3}, {0, 1, 2}), b.Leaf(0), b.Leaf(1), b.Leaf(2)}), 2},
        {"2D over three leaves",
         b.Tree({b.Blend2d(kBlend2dSimpleDirectional, "x", "y", {1, 2, 3}, {{0, 0}, {1, 0}, {0, 1}}),
                 b.Leaf(0), b.Leaf(1), b.Leaf(2)}),
         3},
        {"1D over a 2D node and a leaf",
         b.Tree({b.Blend1d("x", {1, 4}, {0, 1}),
                 b.Blend2d(kBlend2dSimpleDirectional, "x", "y", {2, 3}, {{1, 0}, {0, 1}}), b.Leaf(0),
                 b.Leaf(1), b.Leaf(2)}),
         3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetBlendTreeMaxActiveLeaves(*c.tree), c.expected) << c.name;
}
} // namespace BlendTreeTests
