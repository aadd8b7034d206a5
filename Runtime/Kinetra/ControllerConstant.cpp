/*
 * Checks that a controller constant is consistent within itself before its indices are followed,
 * and registers field name pairs for serialization. Validation descends from the controller to its
 * state machines, then to states, transitions, conditions and blend trees, and stops at the first
 * problem with a message in reason. Pointer arrays are checked for nulls before their elements are
 * dereferenced, and counts before the indices that rely on them. Layers and default values come
 * last, because layers refer to state machines that have passed by then.
 */
#include "Runtime/Kinetra/ControllerConstant.h"

#include "Runtime/Serialization/TypeTree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kinetra
{
void RegisterKinetraRenamedFields()
{
    RegisterRenamedField("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterRenamedField("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    // In the two layer pairs the last name is the member as the code now spells it: validation
    // below reads m_LayerArray.
    RegisterRenamedField("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterRenamedField("StateConstant", "m_ID", "m_PathID");
}

namespace
{
// Returns false so that a check can report and leave in one statement. Arguments are widened to 64
// bits, so formats must use %llu whatever the caller's type, and at most three of them; unused
// ones stay 0. Text beyond 199 characters is cut.
bool Fail(std::string& reason, const char* format, uint64_t a = 0, uint64_t b = 0, uint64_t c = 0)
{
    char text[200];
    std::snprintf(text, sizeof(text), format, (unsigned long long)a, (unsigned long long)b,
                  (unsigned long long)c);
    reason = text;
    return false;
}

// An empty array passes. Callers run this before dereferencing elements, since the loops that
// follow do not test for null again.
template <class T> bool AllSet(const OffsetArray<OffsetPtr<T>>& array)
{
    for (const OffsetPtr<T>& p : array)
        if (p.IsNull())
            return false;
    return true;
}

// The kind of the parameter id names, or kValueUnset when the controller
// has none of that name (such a parameter reads as 0 or false).
uint32_t ParameterKind(const ValueArrayConstant* values, uint32_t id)
{
    const int32_t index = FindValueIndex(values, id);
    return index < 0 ? (uint32_t)kValueUnset : values->m_ValueArray[(uint32_t)index].m_Type;
}

// Checks each node's links, blend parameters and data arrays against its number of children. A
// tree without nodes passes.
bool ValidateBlendTree(const BlendTreeConstant& tree, uint32_t sm, uint32_t state, uint32_t treeIndex,
                       const ValueArrayConstant* values, std::string& reason)
{
    const uint32_t nodes = tree.m_NodeArray.size();
    if (!AllSet(tree.m_NodeArray))
        return Fail(reason, "state machine %llu state %llu blend tree %llu has a missing node", sm, state,
                    treeIndex);
    for (uint32_t k = 0; k < nodes; ++k)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[k];
        const uint32_t children = node.m_ChildIndices.size();
        for (uint32_t l = 0; l < children; ++l)
        {
            const uint32_t child = node.m_ChildIndices[l];
            // Children must come later in the array, which rules out cycles, so a walk down the
            // tree ends. In a tree of 5 nodes, node 2 may name 3 or 4, but not 1, itself or 5.
            if (child <= k || child >= nodes)
                return Fail(reason,
                            "state machine %llu state %llu: blend tree node %llu names a child "
                            "that is not after it in the tree",
                            sm, state, k);
        }
        // A node without children blends nothing, so its type, parameters and data are not
        // examined.
        if (children == 0)
            continue;
        if (node.m_BlendType > kBlend2dFreeformCartesian)
            return Fail(reason, "state machine %llu state %llu: a blend tree node has blend type %llu", sm,
                        state, node.m_BlendType);
        // A 1D blend uses one parameter, so kInvalidIndex takes the place of the second and
        // whatever m_BlendEventYID holds is not looked up.
        for (const uint32_t id :
             {node.m_BlendEventID, node.m_BlendType == kBlend1d ? kInvalidIndex : node.m_BlendEventYID})
        {
            const uint32_t kind = ParameterKind(values, id);
            if (kind != kValueUnset && kind != kValueFloat)
                return Fail(reason,
                            "state machine %llu state %llu: blend tree node %llu blends by a parameter that "
                            "is not a float (m_BlendEventID)",
                            sm, state, k);
        }
        if (node.m_BlendType == kBlend1d)
        {
            const Blend1dDataConstant* data = node.m_Blend1dData.Get();
            // Thresholds pair with children by position, so 3 children need exactly 3 of them.
            if (data == nullptr || data->m_ChildThresholdArray.size() != children)
                return Fail(reason,
                            "state machine %llu state %llu: blend tree node %llu has thresholds that do "
                            "not match its children",
                            sm, state, k);
            continue;
        }
        const Blend2dDataConstant* data = node.m_Blend2dData.Get();
        // Squared in 64 bits: 65536 children would give 0 in 32 bits and match an empty array. The
        // pair arrays hold an entry for each ordered pair, so 3 children need 9.
        const uint64_t pairs = (uint64_t)children * children;
        bool ok = data != nullptr && data->m_ChildPositionArray.size() == children;
        if (ok && node.m_BlendType == kBlend2dFreeformDirectional)
            ok = data->m_ChildMagnitudeArray.size() == children;
        // This relies on the order of the enumerators: types from kBlend2dFreeformDirectional up
        // to the limit checked above need pair and neighbor data, while magnitudes are required
        // for the directional type alone.
        if (ok && node.m_BlendType >= kBlend2dFreeformDirectional)
        {
            ok = data->m_ChildPairVectorArray.size() == pairs &&
                 data->m_ChildPairAvgMagInvArray.size() == pairs &&
                 data->m_ChildNeighborListArray.size() == children;
            // The loop runs only while ok holds, so the neighbor array is known to have an entry
            // for each child. A neighbor is a position among this node's children, not a node
            // index of the tree.
            for (uint32_t i = 0; ok && i < children; ++i)
                for (uint32_t neighbor : data->m_ChildNeighborListArray[i].m_NeighborArray)
                    ok = ok && neighbor < children;
        }
        if (!ok)
            return Fail(reason,
                        "state machine %llu state %llu: blend tree node %llu has 2D data that do not "
                        "match its children",
                        sm, state, k);
    }
    return true;
}

// Checks that each condition tests a parameter of a type its mode can compare. It serves both
// any-state transitions and those of a single state.
bool ValidateConditions(const TransitionConstant& transition, const ValueArrayConstant* values,
                        std::string& reason, uint32_t sm)
{
    if (!AllSet(transition.m_ConditionConstantArray))
        return Fail(reason, "state machine %llu has a transition with a missing condition", sm);
    for (const OffsetPtr<ConditionConstant>& condition : transition.m_ConditionConstantArray)
    {
        const uint32_t mode = condition->m_ConditionMode;
        // Exit time conditions and modes outside the known range are accepted without looking at a
        // parameter.
        if (mode < kConditionIf || mode > kConditionNotEqual || mode == kConditionExitTime)
            continue;
        const uint32_t kind = ParameterKind(values, condition->m_EventID);
        if (kind == kValueUnset)
            continue;
        const bool flag = kind == kValueBool || kind == kValueTrigger;
        // If and IfNot need a bool or trigger, Greater and Less a float or int, and the remaining
        // modes an int. So kConditionGreater on a bool is refused, and so is kConditionNotEqual on
        // a float.
        const bool fits = mode == kConditionIf || mode == kConditionIfNot ? flag
                          : mode == kConditionGreater || mode == kConditionLess
                              ? kind == kValueFloat || kind == kValueInt
                              : kind == kValueInt;
        if (!fits)
            return Fail(reason,
                        "state machine %llu: a condition of mode %llu tests a parameter of type %llu "
                        "(m_ConditionMode, m_EventID)",
                        sm, mode, kind);
    }
    return true;
}

// Checks one machine, with sm used only to name it in messages. Sizes are compared before the
// loops that index by them, so the order of the checks matters.
bool ValidateStateMachine(const StateMachineConstant& machine, uint32_t sm, uint32_t clipCount,
                          const ValueArrayConstant* values, std::string& reason)
{
    const uint32_t states = machine.m_StateConstantArray.size();
    if (!AllSet(machine.m_StateConstantArray) || !AllSet(machine.m_AnyStateTransitionConstantArray))
        return Fail(reason, "state machine %llu has a missing state or transition", sm);
    // A machine without states may carry any default state, but an any-state transition in it is
    // refused below, since no destination is less than 0.
    if (states != 0 && machine.m_DefaultState >= states)
        return Fail(reason, "state machine %llu starts in state %llu of %llu", sm, machine.m_DefaultState,
                    states);
    // At most 19999 states and 9999 any-state transitions pass.
    if (states >= 20000 || machine.m_AnyStateTransitionConstantArray.size() >= 10000)
        return Fail(reason, "state machine %llu has more states or transitions than transition IDs can name",
                    sm);
    for (const OffsetPtr<TransitionConstant>& t : machine.m_AnyStateTransitionConstantArray)
    {
        if (t->m_DestinationState >= states)
            return Fail(reason, "state machine %llu: an any-state transition leads to state %llu of %llu", sm,
                        t->m_DestinationState, states);
        if (!ValidateConditions(*t, values, reason, sm))
            return false;
    }
    for (uint32_t s = 0; s < states; ++s)
    {
        const StateConstant& state = *machine.m_StateConstantArray[s];
        if (!AllSet(state.m_TransitionConstantArray) || !AllSet(state.m_BlendTreeConstantArray))
            return Fail(reason, "state machine %llu state %llu has a missing transition or blend tree", sm,
                        s);
        if (state.m_TransitionConstantArray.size() >= 20000)
            return Fail(reason, "state machine %llu state %llu has too many transitions", sm, s);
        for (const OffsetPtr<TransitionConstant>& t : state.m_TransitionConstantArray)
        {
            // A transition back to its own state is allowed; only a destination outside the state
            // array is refused.
            if (t->m_DestinationState >= states)
                return Fail(reason, "state machine %llu state %llu: a transition leads to state %llu", sm, s,
                            t->m_DestinationState);
            if (!ValidateConditions(*t, values, reason, sm))
                return false;
        }
        const uint32_t sets = state.m_BlendTreeConstantIndexArray.size();
        // The index and leaf arrays run in parallel, one element per motion set, and the loop
        // below reads both with the same i.
        if (state.m_LeafInfoArray.size() != sets)
            return Fail(reason,
                        "state machine %llu state %llu: %llu blend tree indices but a different number of "
                        "leaf lists",
                        sm, s, sets);
        // A state may have no motion sets at all; otherwise it needs as many as the machine. With
        // a machine count of 2, sizes 0 and 2 pass and 1 is refused.
        if (sets != 0 && sets != machine.m_MotionSetCount)
            return Fail(reason,
                        "state machine %llu state %llu: %llu motion sets where the machine has another "
                        "count",
                        sm, s, sets);
        const uint32_t trees = state.m_BlendTreeConstantArray.size();
        for (uint32_t i = 0; i < sets; ++i)
        {
            const int32_t tree = state.m_BlendTreeConstantIndexArray[i];
            // -1 is accepted and names no tree. The sign is tested before the cast, which would
            // turn a negative index into a huge one. With 2 trees, -1, 0 and 1 pass.
            if (tree < -1 || (tree >= 0 && (uint32_t)tree >= trees))
                return Fail(reason,
                            "state machine %llu state %llu: motion set %llu names a missing blend tree", sm,
                            s, i);
            // Passing kInvalidIndex as clipCount turns this check off, for callers that have no
            // clip list to compare with.
            if (clipCount != kInvalidIndex)
            {
                const LeafInfoConstant& leaves = state.m_LeafInfoArray[i];
                // Added in 64 bits so that a large offset cannot wrap around. Offset 3 with 2
                // leaves uses slots 3 and 4, ends at 5 and needs at least 5 clips.
                const uint64_t end = (uint64_t)leaves.m_IndexOffset + leaves.m_IDArray.size();
                if (end > clipCount)
                    return Fail(reason,
                                "state machine %llu state %llu: motion set %llu uses clip slots beyond the "
                                "clip list",
                                sm, s, i);
            }
        }
        // Runs over the tree array itself, so trees that no motion set names are checked too.
        for (uint32_t t = 0; t < trees; ++t)
            if (!ValidateBlendTree(*state.m_BlendTreeConstantArray[t], sm, s, t, values, reason))
                return false;
    }
    return true;
}
} // namespace

bool ValidateControllerConstant(const ControllerConstant& constant, std::string& reason, uint32_t clipCount)
{
    const uint32_t machines = constant.m_StateMachineArray.size();
    if (!AllSet(constant.m_LayerArray) || !AllSet(constant.m_StateMachineArray))
        return Fail(reason, "a layer or state machine is missing");
    // Each motion set of a machine is played by one layer: a larger count
    // (which sizes the machine's records) is damage.
    const uint32_t layers = constant.m_LayerArray.size();
    for (uint32_t sm = 0; sm < machines; ++sm)
    {
        const StateMachineConstant& machine = *constant.m_StateMachineArray[sm];
        // One motion set is allowed even without layers: 0 or 1 layers permit 1 set, 3 layers
        // permit 3.
        if (machine.m_MotionSetCount > std::max<uint32_t>(1, layers))
            return Fail(reason, "state machine %llu has %llu motion sets for %llu layers", sm,
                        machine.m_MotionSetCount, layers);
        if (!ValidateStateMachine(machine, sm, clipCount, constant.m_Values.Get(), reason))
            return false;
    }
    for (uint32_t l = 0; l < constant.m_LayerArray.size(); ++l)
    {
        const LayerConstant& layer = *constant.m_LayerArray[l];
        // Must precede the lookup below, which uses this index on the machine array.
        if (layer.m_StateMachineIndex >= machines)
            return Fail(reason, "layer %llu runs state machine %llu of %llu", l, layer.m_StateMachineIndex,
                        machines);
        const StateMachineConstant& machine = *constant.m_StateMachineArray[layer.m_StateMachineIndex];
        // A machine that declares 0 motion sets cannot be played by a layer, since every index is
        // then out of range.
        if (layer.m_StateMachineMotionSetIndex >= machine.m_MotionSetCount)
            return Fail(reason, "layer %llu plays motion set %llu of %llu", l,
                        layer.m_StateMachineMotionSetIndex, machine.m_MotionSetCount);
    }
    const ValueArrayConstant* values = constant.m_Values.Get();
    const ValueArray* defaults = constant.m_DefaultValues.Get();
    // A controller without a parameter list has no slots to check and passes here, with or without
    // default values.
    if (values != nullptr)
    {
        const ValueCounts declared = CountValues(*values);
        const ValueCounts held = defaults != nullptr ? CountValues(*defaults) : ValueCounts{};
        for (uint32_t i = 0; i < values->m_ValueArray.size(); ++i)
        {
            const ValueConstant& value = values->m_ValueArray[i];
            // A type for which the declared counts give no slots has no default to find, so its
            // m_Index is not checked.
            if (SlotCount(declared, value.m_Type) == 0)
                continue;
            // Slots are counted per type: with 3 held values of the parameter's type, slot 2
            // passes and slot 3 is refused.
            if (value.m_Index >= SlotCount(held, value.m_Type))
                return Fail(reason, "parameter %llu (type %llu) has slot %llu outside the default values", i,
                            value.m_Type, value.m_Index);
        }
    }
    return true;
}
} // namespace kinetra
