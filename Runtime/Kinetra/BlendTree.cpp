/*
 * Turns a blend tree into a flat list of weighted clips. EvaluateBlendTree gives the root weight 1
 * and walks the node array once from front to back. At an inner node it reads the blend
 * parameters, has ComputeBlendNodeWeights split a weight of 1 among the children, and scales those
 * shares by the node's own weight. The workspace is scratch for one evaluation: its child weights
 * hold one node's result at a time and are used up before the next node overwrites them. The
 * create functions fix all capacities beforehand, and GetBlendTreeMaxActiveLeaves gives a bound
 * for the leaf count.
 */
#include "Runtime/Kinetra/BlendTree.h"

#include "Runtime/Kinetra/ClipConstant.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kinetra
{
namespace
{
constexpr float kPi = 3.14159265358979323846f;

// Resolves in two steps: the id finds the declaration, and the declaration's m_Index finds the
// slot among the float values. A failed step yields 0 rather than an error, so the blend still
// gets a usable coordinate.
float ReadFloatParameter(const BlendTreeInput& input, uint32_t id)
{
    const int32_t index = FindValueIndex(input.values, id);
    if (index < 0 || input.current == nullptr)
        return 0.0f;
    const ValueConstant& value = input.values->m_ValueArray[(uint32_t)index];
    // Another kind's slot number would read another parameter's value.
    if (value.m_Type != kValueFloat || value.m_Index >= input.current->m_FloatValues.size())
        return 0.0f;
    return input.current->m_FloatValues[value.m_Index];
}

// Linear blend between the two thresholds around x, which must be in ascending order. With
// thresholds 0, 1, 3 and x = 2, child 0 gets 0 because x is past threshold 1, child 1 gets (2 - 3)
// / (1 - 3) = 0.5 and child 2 gets (2 - 1) / (3 - 1) = 0.5.
void Blend1dWeights(const Blend1dDataConstant& data, float* weights, uint32_t n, float x)
{
    const float* t = data.m_ChildThresholdArray.data();
    if (n == 0)
        return;
    // Outside the range the end child takes the full weight. Reading t[0] and t[n - 1] needs at
    // least one child, hence the check for 0 before it.
    x = std::fmax(t[0], std::fmin(x, t[n - 1]));
    for (uint32_t i = 0; i < n; ++i)
    {
        float w;
        if (x >= t[i])
        {
            // The last child has no upper neighbour; testing for it first keeps t[i + 1] inside
            // the array.
            if (i == n - 1)
                w = 1.0f;
            else if (x > t[i + 1])
                w = 0.0f;
            else if (t[i] == t[i + 1])
                // Children at one threshold (x is on it): the last of them
                // takes the weight whole, so the weights still sum to 1.
                w = 0.0f;
            else
                w = (x - t[i + 1]) / (t[i] - t[i + 1]);
        }
        else
        {
            // Likewise the first child has no lower neighbour, so t[i - 1] may only be read after
            // this test.
            if (i == 0)
                w = 1.0f;
            else if (t[i - 1] > x)
                w = 0.0f;
            else
                w = (x - t[i - 1]) / (t[i] - t[i - 1]);
        }
        weights[i] = w;
    }
}

// Blends the two children whose directions enclose the input, one on each side, and gives what
// they leave over to the child at the origin, or to all children equally if there is none.
void Blend2dSimpleDirectionalWeights(const Blend2dDataConstant& data, float* weights, uint32_t n, float x,
                                     float y)
{
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = 0.0f;
    if (n == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    const float2* positions = data.m_ChildPositionArray.data();
    // An input at the origin has no direction to compare. A child placed there takes everything;
    // otherwise all children share equally.
    if (x == 0.0f && y == 0.0f)
    {
        for (uint32_t i = 0; i < n; ++i)
            if (positions[i].x == 0.0f && positions[i].y == 0.0f)
            {
                weights[i] = 1.0f;
                return;
            }
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 1.0f / (float)n;
        return;
    }
    int32_t centre = -1, a = -1, b = -1;
    float bestA = -100000.0f, bestB = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float2 p = positions[i];
        if (p.x == 0.0f && p.y == 0.0f)
        {
            if (centre != -1)
            {
                for (uint32_t k = 0; k < n; ++k)
                    weights[k] = 0.0f;
                return;
            }
            centre = (int32_t)i;
            continue;
        }
        // A child at the origin never gets here, so the length is not 0 when the position is
        // normalized.
        const float length = std::sqrt(p.x * p.x + p.y * p.y);
        const float ux = p.x / length, uy = p.y / length;
        // The dot product is the input's length times the cosine of the angle to the child. The
        // input's length is the same for every child, so the largest dot marks the smallest angle.
        // The sign of side tells on which side of the child the input lies: a is the nearest child
        // clockwise from the input, b the nearest counterclockwise or exactly in line.
        const float dot = ux * x + uy * y;
        const float side = ux * y - uy * x;
        if (side > 0.0f)
        {
            if (dot > bestA)
            {
                bestA = dot;
                a = (int32_t)i;
            }
        }
        else if (dot > bestB)
        {
            bestB = dot;
            b = (int32_t)i;
        }
    }
    // Share left for the centre. It stays 1 when one of the two sides has no child.
    float s = 1.0f;
    if (a != -1 && b != -1)
    {
        const float2 pa = positions[a], pb = positions[b];
        const float det = pa.x * pb.y - pa.y * pb.x;
        // Solves input = wa * pa + wb * pb. With pa = (1, 0), pb = (0, 1) and input (0.25, 0.5),
        // det is 1, wa is 0.25, wb is 0.5 and 0.25 is left over.
        float wa = (x * pb.y - y * pb.x) / det;
        float wb = (pa.x * y - pa.y * x) / det;
        s = 1.0f - wa - wb;
        // The input lies beyond the line through both children: nothing is left for the centre and
        // the two are scaled to sum to 1. In the example above, input (1, 1) gives 1 and 1, scaled
        // to 0.5 each.
        if (s < 0.0f)
        {
            s = 0.0f;
            const float scale = 1.0f / (wa + wb);
            wa *= scale;
            wb *= scale;
        }
        else if (s > 1.0f)
        {
            s = 1.0f;
            wa = wb = 0.0f;
        }
        weights[a] = wa;
        weights[b] = wb;
    }
    // Without a centre child the rest is added to every child, a and b included, on top of the
    // weights they already hold.
    if (centre != -1)
        weights[centre] = s;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += s / (float)n;
}

// Compares the input with each child by angle and by distance from the origin. A child's weight is
// the smallest influence left to it by its neighbours, and the weights are then scaled to sum to
// 1. It needs room for two floats per child in the workspace's childInputs.
void Blend2dFreeformDirectionalWeights(const Blend2dDataConstant& data, BlendTreeWorkspace& workspace,
                                       float* weights, uint32_t n, float x, float y)
{
    const float2* positions = data.m_ChildPositionArray.data();
    const float r = std::sqrt(x * x + y * y);
    const bool inputAtOrigin = x == 0.0f && y == 0.0f;
    // Filled for all children before any weight is computed, because the second loop also reads
    // the angle of neighbours with a higher index.
    float* inputs = workspace.childInputs;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float2 p = positions[i];
        float angle = 0.0f;
        if (!inputAtOrigin && !(p.x == 0.0f && p.y == 0.0f))
        {
            const float pl = std::sqrt(p.x * p.x + p.y * p.y);
            // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns
            // NaN.
            const float d = std::fmax(-1.0f, std::fmin(1.0f, (p.x * x + p.y * y) / (pl * r)));
            angle = std::acos(d);
            // acos gives only the size of the angle; the cross product adds the sign, positive
            // when the input is counterclockwise from the child.
            if (p.x * y - p.y * x < 0.0f)
                angle = -angle;
        }
        inputs[2 * i] = angle;
        inputs[2 * i + 1] = r - data.m_ChildMagnitudeArray[i];
    }
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float angleI = inputs[2 * i];
        const float magnitudeTerm = inputs[2 * i + 1];
        const bool iAtOrigin = positions[i].x == 0.0f && positions[i].y == 0.0f;
        // An upper bound from the child's own angle, in whole radians.
        const float whole = (float)(int32_t)angleI;
        // An angle of 2.5 counts as 2 and caps the weight at 1 - 2 / pi, about 0.36; below one
        // radian the cap is 1.
        float weight = 1.0f - std::fabs(whole) / kPi;
        for (uint32_t j : data.m_ChildNeighborListArray[i].m_NeighborArray)
        {
            // The pair tables are n x n with the child as column and the neighbour as row. x is
            // the angle part of the pair and y the magnitude part.
            const float2 pair = data.m_ChildPairVectorArray[i + j * n];
            const float k = data.m_ChildPairAvgMagInvArray[i + j * n];
            float e = pair.x;
            const float f = pair.y;
            float angleTerm = angleI;
            // A position at the origin has no angle, so the stored angle part cannot be used. For
            // child i there, the neighbour's angle to the input stands in and the child's own
            // angle term drops out; for a neighbour there, the child's own angle is used for both.
            if (iAtOrigin)
            {
                e = inputs[2 * j];
                angleTerm = 0.0f;
            }
            else if (positions[j].x == 0.0f && positions[j].y == 0.0f)
                e = angleI;
            else if (e == 0.0f || inputAtOrigin)
                angleTerm = e;
            // One minus the projection of the input's offset onto the pair, relative to the pair's
            // squared length: 1 with no offset from the child, falling as the input moves towards
            // the neighbour.
            const float influence = 1.0f - (f * k * magnitudeTerm + e * angleTerm) / (f * f + e * e);
            // The weight is a minimum, so one neighbour that leaves nothing settles it and the
            // rest need not be read.
            if (influence <= 0.0f)
            {
                weight = 0.0f;
                break;
            }
            weight = std::fmin(weight, influence);
        }
        weights[i] = weight;
        sum += weight;
    }
    // Dividing by a sum of 0 would give NaN weights; equal shares keep the total at 1.
    if (sum > 0.0f)
        for (uint32_t i = 0; i < n; ++i)
            weights[i] /= sum;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 1.0f / (float)n;
}

// Like the directional variant, but the offset is taken directly in the x/y plane, so no angles
// and no scratch memory are needed. With pair (2, 0), factor 0.25 and the input 1 to the right of
// the child, the influence is 1 - 0.25 * 2 = 0.5.
void Blend2dFreeformCartesianWeights(const Blend2dDataConstant& data, float* weights, uint32_t n, float x,
                                     float y)
{
    const float2* positions = data.m_ChildPositionArray.data();
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float dx = x - positions[i].x, dy = y - positions[i].y;
        float weight = 1.0f;
        for (uint32_t h : data.m_ChildNeighborListArray[i].m_NeighborArray)
        {
            // A child does not limit its own weight.
            if (h == i)
                continue;
            const float2 pair = data.m_ChildPairVectorArray[i + h * n];
            const float influence =
                1.0f - data.m_ChildPairAvgMagInvArray[i + h * n] * (dx * pair.x + dy * pair.y);
            if (influence < 0.0f)
            {
                weight = 0.0f;
                break;
            }
            weight = std::fmin(weight, influence);
        }
        weights[i] = weight;
        sum += weight;
    }
    // Children at one position can leave every weight 0: share equally.
    if (sum > 0.0f)
        for (uint32_t i = 0; i < n; ++i)
            weights[i] /= sum;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 1.0f / (float)n;
}

} // namespace

// Returns null on failure with nothing left allocated. A capacity of 0 is valid and leaves the
// array null.
BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, memory::Allocator& allocator)
{
    BlendTreeOutput* output = allocator.Construct<BlendTreeOutput>();
    if (output == nullptr)
        return nullptr;
    if (leafCapacity != 0)
    {
        output->leaves = allocator.ConstructArray<BlendTreeLeaf>(leafCapacity);
        if (output->leaves == nullptr)
        {
            allocator.Deallocate(output);
            return nullptr;
        }
    }
    output->capacity = leafCapacity;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (output->leaves != nullptr)
        allocator.Deallocate(output->leaves);
    allocator.Deallocate(output);
}

// The four arrays are requested together and checked once; on failure the destroy function
// releases those that were obtained and skips the null ones.
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCapacity, memory::Allocator& allocator)
{
    BlendTreeWorkspace* workspace = allocator.Construct<BlendTreeWorkspace>();
    if (workspace == nullptr)
        return nullptr;
    workspace->nodeCapacity = nodeCapacity;
    if (nodeCapacity != 0)
    {
        workspace->nodeWeights = allocator.ConstructArray<float>(nodeCapacity);
        workspace->childWeights = allocator.ConstructArray<float>(nodeCapacity);
        workspace->closestChild = allocator.ConstructArray<int32_t>(nodeCapacity);
        // Widened before doubling so that a large capacity does not wrap in 32 bits.
        workspace->childInputs = allocator.ConstructArray<float>((size_t)nodeCapacity * 2);
        if (workspace->nodeWeights == nullptr || workspace->childWeights == nullptr ||
            workspace->closestChild == nullptr || workspace->childInputs == nullptr)
        {
            DestroyBlendTreeWorkspace(workspace, allocator);
            return nullptr;
        }
    }
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (void* p : {(void*)workspace->nodeWeights, (void*)workspace->childWeights,
                    (void*)workspace->closestChild, (void*)workspace->childInputs})
        if (p != nullptr)
            allocator.Deallocate(p);
    allocator.Deallocate(workspace);
}

// Builds one input, output and workspace per motion set, all with the same capacities. It returns
// either a complete set or null.
BlendTreeWorkspaceSet* CreateBlendTreeWorkspaceSet(uint32_t motionSetCount, uint32_t nodeCapacity,
                                                   uint32_t leafCapacity, memory::Allocator& allocator)
{
    BlendTreeWorkspaceSet* set = allocator.Construct<BlendTreeWorkspaceSet>();
    if (set == nullptr)
        return nullptr;
    if (motionSetCount != 0)
    {
        set->inputs = allocator.ConstructArray<BlendTreeInput*>(motionSetCount);
        set->outputs = allocator.ConstructArray<BlendTreeOutput*>(motionSetCount);
        set->workspaces = allocator.ConstructArray<BlendTreeWorkspace*>(motionSetCount);
        // count is still 0 here, so the destroy function does not index arrays that may be null.
        if (set->inputs == nullptr || set->outputs == nullptr || set->workspaces == nullptr)
        {
            DestroyBlendTreeWorkspaceSet(set, allocator);
            return nullptr;
        }
        for (uint32_t i = 0; i < motionSetCount; ++i)
        {
            // Raised before the slot is filled so that a failure part way through also releases
            // this slot. All three pointers are assigned before the check, so the destroy function
            // never reads an unset one.
            set->count = i + 1;
            set->inputs[i] = allocator.Construct<BlendTreeInput>();
            set->outputs[i] = CreateBlendTreeOutput(leafCapacity, allocator);
            set->workspaces[i] = CreateBlendTreeWorkspace(nodeCapacity, allocator);
            if (set->inputs[i] == nullptr || set->outputs[i] == nullptr || set->workspaces[i] == nullptr)
            {
                DestroyBlendTreeWorkspaceSet(set, allocator);
                return nullptr;
            }
        }
    }
    return set;
}

void DestroyBlendTreeWorkspaceSet(BlendTreeWorkspaceSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The elements go first, since they are reached through the arrays released below.
    for (uint32_t i = 0; i < set->count; ++i)
    {
        if (set->inputs[i] != nullptr)
            allocator.Deallocate(set->inputs[i]);
        DestroyBlendTreeOutput(set->outputs[i], allocator);
        DestroyBlendTreeWorkspace(set->workspaces[i], allocator);
    }
    for (void* p : {(void*)set->inputs, (void*)set->outputs, (void*)set->workspaces})
        if (p != nullptr)
            allocator.Deallocate(p);
    allocator.Deallocate(set);
}

// n is the node's child count, and childWeights must have room for that many; EvaluateBlendTree
// checks it against the workspace's capacity before calling. The 1D type ignores y.
void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace,
                             float* childWeights, float x, float y)
{
    const uint32_t n = node.m_ChildIndices.size();
    switch (node.m_BlendType)
    {
    case kBlend1d:
        if (const Blend1dDataConstant* data = node.m_Blend1dData.Get())
            Blend1dWeights(*data, childWeights, n, x);
        break;
    case kBlend2dSimpleDirectional:
        if (const Blend2dDataConstant* data = node.m_Blend2dData.Get())
            Blend2dSimpleDirectionalWeights(*data, childWeights, n, x, y);
        break;
    case kBlend2dFreeformDirectional:
        if (const Blend2dDataConstant* data = node.m_Blend2dData.Get())
            Blend2dFreeformDirectionalWeights(*data, workspace, childWeights, n, x, y);
        break;
    case kBlend2dFreeformCartesian:
        if (const Blend2dDataConstant* data = node.m_Blend2dData.Get())
            Blend2dFreeformCartesianWeights(*data, childWeights, n, x, y);
        break;
    // A type without a weight function here gives its children nothing, so their subtrees stay
    // silent.
    default:
        for (uint32_t i = 0; i < n; ++i)
            childWeights[i] = 0.0f;
        break;
    }
}

uint32_t EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input,
                           BlendTreeOutput& output, BlendTreeWorkspace& workspace,
                           const ControllerClipTable& clips, uint32_t leafOffset)
{
    // Marks every slot as empty, so entries past the returned count do not show clips from an
    // earlier evaluation.
    for (uint32_t i = 0; i < output.capacity; ++i)
        output.leaves[i].clipID = -1;
    output.duration = 0.0f;
    const uint32_t nodes = tree.m_NodeArray.size();
    uint32_t written = 0;
    // A tree larger than the workspace is not evaluated: it writes no leaf and reports duration 1.
    if (nodes != 0 && nodes <= workspace.nodeCapacity)
    {
        float* nodeWeights = workspace.nodeWeights;
        for (uint32_t k = 0; k < nodes; ++k)
            nodeWeights[k] = 0.0f;
        nodeWeights[0] = 1.0f;
        uint32_t leaf = 0;
        // Weight only flows to higher indices, so a node's weight is final by the time the loop
        // reaches it.
        for (uint32_t k = 0; k < nodes; ++k)
        {
            const BlendTreeNodeConstant& node = *tree.m_NodeArray[k];
            if (node.IsLeaf())
            {
                const float w = nodeWeights[k];
                if (w > 0.0f && written < output.capacity)
                {
                    // leaf counts every leaf, weighted or not, because clip slots follow leaf
                    // order: with offset 4 the third leaf uses slot 6 even if the first two carry
                    // no weight. A missing clip counts as length 0 but its leaf is still written.
                    const ClipMuscleConstant* clip = clips.Get((uint64_t)leafOffset + leaf);
                    const float length = clip != nullptr ? clip->m_StopTime - clip->m_StartTime : 0.0f;
                    // A negative m_Duration means reverse playback. A clip of length 2 with
                    // m_Duration -0.5 gives -1: the leaf is flagged as reversed and, at weight
                    // 0.5, adds 0.5 to the tree's duration.
                    const float scaled = length * node.m_Duration;
                    output.leaves[written] = {w, (int32_t)node.m_ClipID, scaled < 0.0f, node.m_Mirror,
                                              node.m_CycleOffset};
                    output.duration += std::fabs(scaled) * w;
                    ++written;
                }
                ++leaf;
                continue;
            }
            const uint32_t children = node.m_ChildIndices.size();
            // Skipping the node leaves its children at the weight 0 set above.
            if (children == 0 || children > workspace.nodeCapacity)
                continue;
            const float x = ReadFloatParameter(input, node.m_BlendEventID);
            const float y =
                node.m_BlendType == kBlend1d ? 0.0f : ReadFloatParameter(input, node.m_BlendEventYID);
            ComputeBlendNodeWeights(node, workspace, workspace.childWeights, x, y);
            for (uint32_t l = 0; l < children; ++l)
            {
                const uint32_t child = node.m_ChildIndices[l];
                // Only children after their parent receive weight (checked
                // when the constant was read).
                if (child > k && child < nodes)
                    nodeWeights[child] = workspace.childWeights[l] * nodeWeights[k];
            }
        }
    }
    if (written == 0)
        output.duration = 1.0f;
    return written;
}

// An upper bound that depends on the tree's shape alone, not on parameter values.
uint32_t GetBlendTreeMaxActiveLeaves(const BlendTreeConstant& tree)
{
    const uint32_t nodes = tree.m_NodeArray.size();
    if (nodes == 0)
        return 0;
    // Children come after their parent: count from the last node up, so a
    // child shared by several parents is counted once per parent without
    // walking it again.
    std::vector<uint64_t> counts(nodes, 0);
    for (uint32_t k = nodes; k-- > 0;)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[k];
        const uint64_t own = node.IsLeaf() ? 1 : 0;
        const uint32_t n = node.m_ChildIndices.size();
        // Applies the same child test as the evaluation, so a link that carries no weight there
        // counts 0 here.
        auto count = [&](uint32_t l) -> uint64_t
        {
            const uint32_t child = node.m_ChildIndices[l];
            return child > k && child < nodes ? counts[child] : 0;
        };
        uint64_t result = own;
        if (node.m_BlendType != kBlend1d)
        {
            // In the 2D types all children may be active at once, so their counts add up. The sum
            // is held at UINT32_MAX so that shared children cannot overflow it.
            for (uint32_t l = 0; l < n; ++l)
                result = std::min<uint64_t>(result + count(l), UINT32_MAX);
        }
        else
        {
            // A 1D node has at most two active children, and they are adjacent, so the largest sum
            // of two neighbours counts. Children with 1, 3 and 2 leaves give max(1, 4, 5) = 5.
            uint64_t previous = 0;
            for (uint32_t l = 0; l < n; ++l)
            {
                const uint64_t c = count(l);
                result = std::max(result, std::min<uint64_t>(previous + c, UINT32_MAX));
                previous = c;
            }
        }
        counts[k] = result;
    }
    return (uint32_t)counts[0];
}
} // namespace kinetra
