#pragma once
// Blend tree evaluation: the weight of every leaf (clip) of a state's tree
// for the current parameter values, in leaf order, with each leaf's reverse
// and mirror flags, cycle offset, and the weighted duration of the tree.
// Everything is allocated when a controller is bound; evaluation never
// allocates.
#include "Runtime/Kinetra/ControllerConstant.h"

namespace kinetra
{
struct ClipMuscleConstant;

// For a clip slot of the controller, the clip's constant or null.
struct ControllerClipTable
{
    const ClipMuscleConstant* const* clips = nullptr;
    uint32_t count = 0;

    const ClipMuscleConstant* Get(uint64_t index) const { return index < count ? clips[index] : nullptr; }
};

struct BlendTreeInput
{
    const ValueArrayConstant* values = nullptr;
    const ValueArray* current = nullptr;
};

struct BlendTreeLeaf
{
    float weight;
    int32_t clipID;
    bool reverse;
    bool mirror;
    float cycleOffset;
};

struct BlendTreeOutput
{
    BlendTreeLeaf* leaves = nullptr;
    uint32_t capacity = 0;
    float duration = 0;
};

struct BlendTreeWorkspace
{
    float* nodeWeights = nullptr;
    float* childWeights = nullptr;
    int32_t* closestChild = nullptr;
    float* childInputs = nullptr; // two per node
    uint32_t nodeCapacity = 0;
};

struct BlendTreeWorkspaceSet
{
    BlendTreeInput** inputs = nullptr;
    BlendTreeOutput** outputs = nullptr;
    BlendTreeWorkspace** workspaces = nullptr;
    uint32_t count = 0;
};

BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCapacity, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);
BlendTreeWorkspaceSet* CreateBlendTreeWorkspaceSet(uint32_t motionSetCount, uint32_t nodeCapacity,
                                                   uint32_t leafCapacity, memory::Allocator& allocator);
void DestroyBlendTreeWorkspaceSet(BlendTreeWorkspaceSet* set, memory::Allocator& allocator);

// Leaves written (never more than the output's capacity). A tree without a
// weighted leaf has duration 1 and writes none. A parameter the values do
// not declare reads 0.
uint32_t EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input,
                           BlendTreeOutput& output, BlendTreeWorkspace& workspace,
                           const ControllerClipTable& clips, uint32_t leafOffset);
// The weights of one inner node's children into childWeights.
void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace,
                             float* childWeights, float x, float y);
// How many leaves of the tree can carry weight at the same time.
uint32_t GetBlendTreeMaxActiveLeaves(const BlendTreeConstant& tree);
} // namespace kinetra
