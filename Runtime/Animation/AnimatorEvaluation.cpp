/*
 * Computes one update of an Animator: EvaluateStateMachines advances the state machines, and
 * EvaluateAvatarLayers turns their outputs into blended values, root motion and a human pose. For
 * each layer, EvaluateLayer fills clip slots from the current and then the next state and blends
 * them into layer buffers, which the caller lays over the output in layer order. Masks travel
 * beside the values: a clip's mask marks what it animates, the layer mask is the union of these,
 * and the unwritten mask marks what must still fall back to defaults. The state machines have to
 * run first, because the layers read their outputs. Workspace buffers are reused from clip to clip
 * and layer to layer, so each result must be consumed before the next one is computed.
 */
#include "Runtime/Animation/AnimatorEvaluation.h"

#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/HumanPoseOps.h"
#include "Runtime/Kinetra/HumanoidClip.h"
#include "Runtime/Kinetra/HumanoidEvaluation.h"
#include "Runtime/Kinetra/KinetraMath.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
// The mask is 64 bits in two words, so bit 57 is bit 25 of word1. The bit must be below 64, as a
// larger shift would be undefined.
bool MaskBit(const HumanPoseMask& mask, uint32_t bit)
{
    return bit < 32 ? ((mask.word0 >> bit) & 1u) != 0 : ((mask.word1 >> (bit - 32)) & 1u) != 0;
}

bool HasAllLegMuscles(const HumanPoseMask& mask)
{
    // The range crosses the word boundary: bits 19 to 31 lie in word0 and 32 to 34 in word1. One
    // missing bit is enough to fail.
    for (uint32_t bit = 19; bit <= 34; ++bit)
        if (!MaskBit(mask, bit))
            return false;
    return true;
}

// Chooses the groups of RootMotionOutput fields an operation touches. Groups that are not chosen
// keep what the destination held.
struct MotionParts
{
    bool dx, motion, prev, target;
};

MotionParts SelectedParts(bool rootFlag, bool humanoid, const HumanPoseMask& bodyMask)
{
    // Bit 0 of the body mask matters for humanoids alone. A humanoid without a root motion bone,
    // with bit 0 set and one leg bit clear, gets dx and target but neither motion nor prev.
    const bool root = humanoid && MaskBit(bodyMask, 0);
    return {rootFlag || root, rootFlag, humanoid && HasAllLegMuscles(bodyMask), root};
}

// Calls f on each chosen pair of transforms. Passing one object as both dst and src edits it in
// place, as WeightedSumMotionOutputs does. m_GravityWeight is no transform, so callers handle it
// themselves, together with the dx group.
template <class F>
void ForSelected(RootMotionOutput& dst, const RootMotionOutput& src, const MotionParts& parts, F f)
{
    if (parts.dx)
        f(dst.m_DX, src.m_DX);
    if (parts.motion)
    {
        f(dst.m_MotionX, src.m_MotionX);
        f(dst.m_MotionStartX, src.m_MotionStartX);
        f(dst.m_MotionStopX, src.m_MotionStopX);
    }
    if (parts.prev)
    {
        f(dst.m_PrevRootX, src.m_PrevRootX);
        f(dst.m_PrevLeftFootX, src.m_PrevLeftFootX);
        f(dst.m_PrevRightFootX, src.m_PrevRightFootX);
    }
    if (parts.target)
        f(dst.m_TargetX, src.m_TargetX);
}

xform WeightXform(const xform& x, float w)
{
    xform r;
    r.t = x.t * w;
    // Scaling x, y and z but not w pulls the rotation towards the identity: weight 1 keeps it and
    // weight 0 removes it. The angle does not shrink evenly; a turn of 90 degrees at weight 0.5
    // becomes about 53 degrees. The scale of x is not carried over.
    r.q = QuatNormalize({x.q.x * w, x.q.y * w, x.q.z * w, x.q.w});
    return r;
}

bool IsOne(float weight)
{
    // The weights are products and differences of floats, so a full weight may miss 1 by a
    // rounding error.
    return std::fabs(weight - 1.0f) < 0.000001f;
}

const StateOutput& StateOf(const StateMachineOutput& output, bool current)
{
    return current ? output.m_Current : output.m_Next;
}

uint32_t LeafCount(const StateOutput& state, uint32_t motionSet)
{
    // A motion set the state does not have counts as empty, which lets callers test for 0 before
    // they index m_Motions.
    return motionSet < state.m_MotionSetCount ? state.m_Motions[motionSet].m_Count : 0;
}

// Copies the clip's start and stop value of each animated entry. Here out supplies the type and a
// size and is not read otherwise; curves[i] is the index of the entry's first component in deltas.
template <class T>
void GatherKind(const OffsetArray<T>& out, const std::vector<int16_t>& curves, uint32_t components,
                const OffsetArray<ValueDelta>& deltas, OffsetArray<T>& start, OffsetArray<T>& stop,
                const OffsetArray<bool>& mask)
{
    // The shortest of the arrays sets the range, so none is indexed past its end.
    const uint32_t n =
        std::min({out.size(), (uint32_t)curves.size(), mask.size(), start.size(), stop.size()});
    for (uint32_t i = 0; i < n; ++i)
    {
        // A negative curve means that the clip does not animate the value. The whole entry has to
        // fit: a rotation at curve 8 needs at least 12 deltas.
        if (!mask[i] || curves[i] < 0 || (uint32_t)curves[i] + components > deltas.size())
            continue;
        if constexpr (std::is_same_v<T, float>)
        {
            start[i] = deltas[(uint32_t)curves[i]].m_Start;
            stop[i] = deltas[(uint32_t)curves[i]].m_Stop;
        }
        else
        {
            float a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
            for (uint32_t k = 0; k < components; ++k)
            {
                a[k] = deltas[(uint32_t)curves[i] + k].m_Start;
                b[k] = deltas[(uint32_t)curves[i] + k].m_Stop;
            }
            // Entries of three components leave the fourth as it was in start and stop.
            start[i] = {a[0], a[1], a[2], components == 4 ? a[3] : start[i].w};
            stop[i] = {b[0], b[1], b[2], components == 4 ? b[3] : stop[i].w};
        }
    }
}

void GatherClipStartStopValues(const ClipMuscleConstant& clip, const AnimationSetClip& record,
                               const ValueArrayMask& mask, ValueArray& start, ValueArray& stop,
                               const ValueArray& target)
{
    const OffsetArray<ValueDelta>& deltas = clip.m_ValueArrayDelta;
    if (deltas.size() == 0)
        return;
    // Positions and scales take three deltas for each entry, rotations four and floats one. Object
    // references are left out, since they are not interpolated here.
    GatherKind(target.m_PositionValues, record.curves[kSetValuePosition], 3, deltas, start.m_PositionValues,
               stop.m_PositionValues, mask.m_PositionValues);
    GatherKind(target.m_QuaternionValues, record.curves[kSetValueRotation], 4, deltas,
               start.m_QuaternionValues, stop.m_QuaternionValues, mask.m_QuaternionValues);
    GatherKind(target.m_ScaleValues, record.curves[kSetValueScale], 3, deltas, start.m_ScaleValues,
               stop.m_ScaleValues, mask.m_ScaleValues);
    GatherKind(target.m_FloatValues, record.curves[kSetValueFloat], 1, deltas, start.m_FloatValues,
               stop.m_FloatValues, mask.m_FloatValues);
}
} // namespace

void EvaluateStateMachines(AnimatorEvaluationContext& c)
{
    if (c.controller == nullptr || c.memory->m_ControllerMemory == nullptr)
        return;
    const ControllerConstant& controller = *c.controller;
    ControllerMemory& memory = *c.memory->m_ControllerMemory;
    ControllerWorkspace& workspace = *c.workspace->m_ControllerWorkspace;
    // Cleared once before the loop, then joined by OR, so one state that wants it in one machine
    // is enough.
    c.workspace->m_IKOnFeet = false;
    // The machines write their trigger resets into these shared bytes, so flags of the previous
    // update must be gone before the first machine runs.
    for (uint32_t i = 0; i < workspace.m_TriggerByteCount; ++i)
        workspace.m_TriggerBytes[i] = false;
    const ControllerClipTable clips{c.clipConstants, (uint32_t)c.set->clips.size()};
    const uint32_t layers = controller.m_LayerArray.size();
    for (uint32_t i = 0; i < workspace.m_StateMachineCount; ++i)
    {
        // Made anew for each machine, so a layer request found for one does not carry over to the
        // next.
        StateMachineInput input;
        input.m_DeltaTime = c.input->m_DeltaTime;
        input.m_Values = memory.m_Values;
        input.m_MotionSetWeights = workspace.m_MotionSetWeights;
        // Collects the layers that play on machine i. For a layer on motion set 0 and one on set 1
        // with layer weight 0.4, the weights become 1 and 0.4 if the second affects timing, and 1
        // and 0 if it does not.
        for (uint32_t j = 0; j < layers; ++j)
        {
            const LayerConstant& layer = *controller.m_LayerArray[j];
            if (layer.m_StateMachineIndex != i || workspace.m_MotionSetWeights == nullptr)
                continue;
            const uint32_t m = layer.m_StateMachineMotionSetIndex;
            if (m == 0)
            {
                workspace.m_MotionSetWeights[0] = 1;
                // The layer on motion set 0 passes on the request for the machine; requests of
                // layers on other sets are not looked at.
                if (c.input->m_LayerRequests != nullptr)
                    input.m_Request = &c.input->m_LayerRequests[j];
            }
            else if (m < controller.m_StateMachineArray[i]->m_MotionSetCount)
                workspace.m_MotionSetWeights[m] =
                    layer.m_SyncedLayerAffectsTiming && memory.m_LayerWeights != nullptr
                        ? memory.m_LayerWeights[j]
                        : 0.0f;
        }
        StateMachineWorkspace* machineWorkspace = workspace.m_StateMachineWorkspaces[i];
        StateMachineOutput* output = workspace.m_StateMachineOutputs[i];
        StateMachineMemory* machineMemory = memory.m_StateMachineMemory[i];
        if (machineWorkspace == nullptr || output == nullptr || machineMemory == nullptr)
            continue;
        machineWorkspace->m_Values = controller.m_Values.Get();
        machineWorkspace->m_TriggerResetFlags = workspace.m_TriggerBytes;
        // Limited by both arrays, so that a trigger byte without a bool value behind it is left
        // out; without parameter values the count is 0.
        machineWorkspace->m_TriggerResetCount =
            memory.m_Values != nullptr
                ? std::min(workspace.m_TriggerByteCount, memory.m_Values->m_BoolValues.size())
                : 0;
        EvaluateStateMachine(*controller.m_StateMachineArray[i], input, *output, *machineMemory,
                             *machineWorkspace, clips);
        c.workspace->m_IKOnFeet =
            c.workspace->m_IKOnFeet || output->m_Current.m_IKOnFeet || output->m_Next.m_IKOnFeet;
    }
    // The machines share the trigger bytes: one reset pass for all.
    if (memory.m_Values != nullptr && workspace.m_StateMachineCount > 0 &&
        workspace.m_StateMachineWorkspaces[0] != nullptr)
        ApplyTriggerResets(*workspace.m_StateMachineWorkspaces[0], *memory.m_Values);
}

// Gives each value either the clip's sample, with its mask entry set, or the default, with the
// entry cleared. A curve index points at the first component in samples.
void BindClipCurvesToValues(const ValueArray& defaults, const float* samples, uint32_t sampleCount,
                            const AnimationSetClip& clip, ValueArray& values, ValueArrayMask& mask)
{
    // Returns the first sample of value i, or -1 if the clip does not animate it or the samples
    // end too soon. A position at curve 4 reads samples 4 to 6 and so needs a count of 7 or more.
    auto curveOf = [&](int kind, uint32_t i, uint32_t components) -> int32_t
    {
        const std::vector<int16_t>& curves = clip.curves[kind];
        if (i >= curves.size() || curves[i] < 0 || (uint32_t)curves[i] + components > sampleCount)
            return -1;
        return curves[i];
    };
    // The w argument fills the fourth component of three-component values: 0 for positions and 1
    // for scales. Rotations bring their own and ignore it.
    auto vectors = [&](OffsetArray<float4>& out, const OffsetArray<float4>& def, OffsetArray<bool>& flags,
                       int kind, uint32_t components, float w)
    {
        for (uint32_t i = 0, n = std::min(out.size(), flags.size()); i < n; ++i)
        {
            const int32_t curve = curveOf(kind, i, components);
            flags[i] = curve >= 0;
            if (curve < 0)
            {
                // Without a default the value is left as it is; its mask entry is already cleared.
                if (i < def.size())
                    out[i] = def[i];
                continue;
            }
            const float* s = samples + curve;
            out[i] = {s[0], s[1], s[2], components == 4 ? s[3] : w};
            // All-zero rotation keys name no rotation: the identity, never
            // a degenerate one.
            if (components == 4 && Dot(out[i], out[i]) == 0.0f)
                out[i] = {0, 0, 0, 1};
        }
    };
    vectors(values.m_PositionValues, defaults.m_PositionValues, mask.m_PositionValues, kSetValuePosition, 3,
            0);
    vectors(values.m_QuaternionValues, defaults.m_QuaternionValues, mask.m_QuaternionValues,
            kSetValueRotation, 4, 0);
    vectors(values.m_ScaleValues, defaults.m_ScaleValues, mask.m_ScaleValues, kSetValueScale, 3, 1);
    for (uint32_t i = 0, n = std::min(values.m_FloatValues.size(), mask.m_FloatValues.size()); i < n; ++i)
    {
        const int32_t curve = curveOf(kSetValueFloat, i, 1);
        mask.m_FloatValues[i] = curve >= 0;
        if (curve >= 0)
            values.m_FloatValues[i] = samples[curve];
        else if (i < defaults.m_FloatValues.size())
            values.m_FloatValues[i] = defaults.m_FloatValues[i];
    }
    // Stays null when the record has no clip, and each animated reference then becomes 0.
    const std::vector<PPtr<Object>>* mapping =
        clip.clip != nullptr ? &clip.clip->m_PPtrCurveMapping : nullptr;
    for (uint32_t i = 0, n = std::min(values.m_IntValues.size(), mask.m_IntValues.size()); i < n; ++i)
    {
        const int32_t curve = curveOf(kSetValueObjectReference, i, 1);
        // Set from the curve alone, so a curve whose sample names no object still counts as
        // animated and overrides the default with 0.
        mask.m_IntValues[i] = curve >= 0;
        if (curve < 0)
        {
            if (i < defaults.m_IntValues.size())
                values.m_IntValues[i] = defaults.m_IntValues[i];
            continue;
        }
        // The sample indexes the clip's own mapping; anything that is not an
        // entry of it names no object.
        const float sample = samples[curve];
        int32_t instanceID = 0;
        // The tests come before the cast, since converting NaN or a number out of range to an
        // integer is undefined. With three entries, 2.7 picks entry 2, while 3.0 and -1.0 pick
        // none.
        if (mapping != nullptr && std::isfinite(sample) && sample >= 0.0f && sample < (float)mapping->size())
            instanceID = (*mapping)[(size_t)sample].GetInstanceID();
        values.m_IntValues[i] = instanceID;
    }
}

// Evaluates the clips of one state and appends them to the slots from clipCount on, with values,
// motion, pose and weight at the same slot index. EvaluateLayer calls it for the current and then
// the next state with the same counter, so both end up in one list to blend.
void EvaluateStateClips(AnimatorEvaluationContext& c, uint32_t layerIndex, bool additive, bool isCurrentState,
                        uint32_t& clipCount, float stateWeight, ValueArray* directValues)
{
    const LayerConstant& layer = *c.controller->m_LayerArray[layerIndex];
    if (layer.m_StateMachineIndex == kInvalidIndex)
        return;
    ControllerWorkspace& workspace = *c.workspace->m_ControllerWorkspace;
    const StateMachineOutput* machine = workspace.m_StateMachineOutputs[layer.m_StateMachineIndex];
    if (machine == nullptr)
        return;
    const StateOutput& state = StateOf(*machine, isCurrentState);
    const uint32_t motionSet = layer.m_StateMachineMotionSetIndex;
    // Must precede the access to m_Motions below, as it also covers a motion set out of range.
    if (LeafCount(state, motionSet) == 0)
        return;
    const MotionOutput& leaves = state.m_Motions[motionSet];
    const bool rootBone = HasRootMotionBone(*c.avatar);
    const bool humanoid = IsHumanAvatar(*c.avatar);
    ClipOutputs& slots = *workspace.m_ClipOutputs;
    // One sample buffer serves the clips in turn, so everything needed from it is taken before the
    // next leaf.
    ClipOutput& samples = *c.setMemory->m_Samples;

    // When the slots are full the remaining leaves are dropped, and their weight is missing from
    // the blend.
    for (uint32_t leaf = 0; leaf < leaves.m_Count && clipCount < slots.m_Count; ++leaf)
    {
        const uint32_t clipIndex = leaves.m_ClipIndex[leaf];
        // A skipped leaf takes no slot, so the slots in use stay contiguous.
        if (clipIndex >= c.set->clips.size())
            continue;
        const AnimationSetClip& record = c.set->clips[clipIndex];
        ClipMemory* clipMemory = c.setMemory->m_ClipMemories[clipIndex];
        if (record.constant == nullptr || record.constant->m_Clip.Get() == nullptr || clipMemory == nullptr)
            continue;
        const ClipMuscleConstant& clip = *record.constant;
        const uint32_t slot = clipCount;
        // This sum is for the clip times computed here. The ClipTimeInput structures carry the
        // leaf's offset alone, next to the clip itself.
        const float cycleOffset = clip.m_CycleOffset + leaves.m_CycleOffset[leaf];
        const bool reverse = leaves.m_Reverse[leaf];

        RootMotionOutput* motion = slots.m_Motions != nullptr ? slots.m_Motions[slot] : nullptr;
        if (rootBone && motion != nullptr)
        {
            ClipTimeInput input;
            input.m_Time = state.m_NormalizedTime;
            input.m_PreviousTime = state.m_PreviousNormalizedTime;
            input.m_Reverse = reverse;
            input.m_Mirror = leaves.m_Mirror[leaf];
            input.m_CycleOffset = leaves.m_CycleOffset[leaf];
            ComputeGenericRootMotion(clip, input, *motion, *clipMemory);
        }

        // The first clip of a layer may write straight into the caller's array, which saves a copy
        // when it turns out to be the sole clip at full weight. Later clips use their slots.
        ValueArray& target =
            directValues != nullptr && clipCount == 0 ? *directValues : *slots.m_Values[slot];
        float n = 0;
        // Also fills n, which later sets how much of the loop correction is added.
        const float clipTime = ComputeClipTime(clip.m_LoopTime, reverse, n, state.m_NormalizedTime,
                                               clip.m_StartTime, clip.m_StopTime, cycleOffset);
        EvaluateClip(*clip.m_Clip, clipTime, *clipMemory, samples);
        HumanPose* pose = slots.m_Poses != nullptr ? slots.m_Poses[slot] : nullptr;
        if (humanoid && motion != nullptr && pose != nullptr)
        {
            ClipTimeInput input;
            input.m_Time = state.m_NormalizedTime;
            input.m_PreviousTime = state.m_PreviousNormalizedTime;
            input.m_Reverse = reverse;
            input.m_Mirror = leaves.m_Mirror[leaf];
            input.m_CycleOffset = leaves.m_CycleOffset[leaf];
            // The previous root and feet are sampled after the current
            // frame: both go through the clip memory's key search.
            SamplePreviousRootAndFeetX(clip, input, *motion, *clipMemory);
            // The count is cut to this clip's curves because the shared buffer may be longer, and
            // what lies beyond them does not belong to this clip.
            EvaluateHumanoidClip(clip, input, samples.m_Values,
                                 std::min(samples.m_Count, GetClipCurveCount(*clip.m_Clip)), *motion, *pose,
                                 *clipMemory);
            // Additive layers blend differences, so the pose is replaced by its distance from the
            // clip's first pose.
            if (additive)
            {
                HumanPose start;
                GetHumanPoseFromStartValues(clip, start);
                HumanPose difference;
                SubtractHumanPose(difference, *pose, start);
                CopyHumanPose(*pose, difference, false);
            }
        }
        BindClipCurvesToValues(*c.defaultValues, samples.m_Values,
                               std::min(samples.m_Count, GetClipCurveCount(*clip.m_Clip)), record, target,
                               *workspace.m_ClipMask);
        // Adds this clip's values to the layer's. EvaluateLayer clears the layer mask before the
        // first clip.
        OrValueArrayMasks(*workspace.m_LayerMask, *workspace.m_ClipMask);
        const bool loopBlend = clip.m_LoopTime && clip.m_LoopBlend;
        // Start and stop values are needed just for the additive difference and the loop
        // correction further down, and only where this clip's mask is set.
        if (additive || loopBlend)
            GatherClipStartStopValues(clip, record, *workspace.m_ClipMask, *workspace.m_StartValues,
                                      *workspace.m_StopValues, target);
        if ((rootBone || humanoid) && motion != nullptr)
        {
            // An additive clip contributes no root motion, though it still receives a gravity
            // weight below.
            if (additive)
                ResetMotionOutput(*motion);
            else if (!humanoid && c.workspace->m_RootMotionPoses[0] != nullptr)
            {
                // The bone's animated placement without the motion, which
                // moves the whole Animator instead.
                SkeletonPose& a = *c.workspace->m_RootMotionPoses[0];
                SkeletonPose& b = *c.workspace->m_RootMotionPoses[1];
                const SkeletonValueIndices* indices = c.skeletonValueIndices;
                const uint32_t count = c.skeletonValueIndexCount;
                // The loop correction is made from start and stop, so the motion has to leave them
                // as it leaves the target. Otherwise their difference would bring it back into the
                // bone.
                if (loopBlend)
                {
                    RemoveMotionFromRootBone(*c.avatar, indices, count, motion->m_MotionStartX,
                                             *workspace.m_StartValues, a, b);
                    RemoveMotionFromRootBone(*c.avatar, indices, count, motion->m_MotionStopX,
                                             *workspace.m_StopValues, a, b);
                }
                RemoveMotionFromRootBone(*c.avatar, indices, count, motion->m_MotionX, target, a, b);
            }
            // A gravity curve that this clip animates wins. Without one the weight is 1 or 0,
            // depending on m_LoopBlendPositionY.
            const int32_t gravity = c.set->gravityWeightIndex;
            if (gravity >= 0 && (uint32_t)gravity < workspace.m_ClipMask->m_FloatValues.size() &&
                workspace.m_ClipMask->m_FloatValues[(uint32_t)gravity])
                motion->m_GravityWeight = target.m_FloatValues[(uint32_t)gravity];
            else
                motion->m_GravityWeight = clip.m_LoopBlendPositionY ? 1.0f : 0.0f;
        }
        // Runs after the motion was taken out and the gravity curve was read, since target holds
        // offsets from the start values afterwards and no longer absolute ones.
        if (additive)
            SubtractValueArrays(*workspace.m_StartValues, target, *workspace.m_ClipMask);
        // Spreads the gap between the clip's end and start over the cycle, in proportion to n, so
        // the values meet where the loop closes.
        if (loopBlend)
            AddValueArrayDifference(*workspace.m_StartValues, *workspace.m_StopValues, target,
                                    *workspace.m_ClipMask, n);
        // A leaf of weight 0.5 in a state of weight 0.4 enters the layer's blend with 0.2.
        slots.m_Weights[slot] = leaves.m_Weight[leaf] * stateWeight;

        // Clips beyond the capacity still play; they are just not listed.
        if (workspace.m_ClipInfoCount < workspace.m_ClipInfoCapacity)
        {
            ClipInfo& info = workspace.m_ClipInfos[workspace.m_ClipInfoCount++];
            // Receives the second result of ComputeClipTime, which is of no use for the previous
            // time.
            float previousN = 0;
            info.m_ClipIndex = (int32_t)record.clipIndex;
            info.m_LayerIndex = (int32_t)layerIndex;
            info.m_Weight = slots.m_Weights[slot];
            info.m_PreviousTime =
                ComputeClipTime(clip.m_LoopTime, reverse, previousN, state.m_PreviousNormalizedTime,
                                clip.m_StartTime, clip.m_StopTime, cycleOffset);
            info.m_Time = clipTime;
            info.m_Reverse = reverse;
        }
        // The slot counts as taken only now, when its values, motion, pose and weight are
        // complete.
        ++clipCount;
    }
}

void CopyMotionOutputMasked(RootMotionOutput& dst, const RootMotionOutput& src, bool rootFlag, bool humanoid,
                            const HumanPoseMask& bodyMask)
{
    const MotionParts parts = SelectedParts(rootFlag, humanoid, bodyMask);
    // Plain assignment, so the scale is copied too, unlike in the weighted sum.
    ForSelected(dst, src, parts, [](xform& d, const xform& s) { d = s; });
    if (parts.dx)
        dst.m_GravityWeight = src.m_GravityWeight;
}

void LerpMotionOutputMasked(RootMotionOutput& dst, const RootMotionOutput& src, bool rootFlag, bool humanoid,
                            const HumanPoseMask& bodyMask, float weight)
{
    // A full weight copies instead, which spares the rounding and the normalization.
    if (weight >= 1.0f)
    {
        CopyMotionOutputMasked(dst, src, rootFlag, humanoid, bodyMask);
        return;
    }
    const MotionParts parts = SelectedParts(rootFlag, humanoid, bodyMask);
    ForSelected(dst, src, parts,
                [weight](xform& d, const xform& s)
                {
                    // A quaternion and its negative are the same rotation. Flipping the source
                    // when the dot product is negative makes the blend take the short way round.
                    const float sign = Dot(d.q, s.q) < 0 ? -1.0f : 1.0f;
                    // At weight 0.25 a coordinate goes from 4 towards 8 as far as 5.
                    d.t = d.t + (s.t - d.t) * weight;
                    d.s = d.s + (s.s - d.s) * weight;
                    d.q = QuatNormalize(d.q + (s.q * sign - d.q) * weight);
                });
    if (parts.dx)
        dst.m_GravityWeight += (src.m_GravityWeight - dst.m_GravityWeight) * weight;
}

void WeightedSumMotionOutputs(RootMotionOutput& dst, const RootMotionOutput* const* sources,
                              const float* weights, uint32_t count, bool rootFlag, bool humanoid,
                              const HumanPoseMask& bodyMask)
{
    const MotionParts parts = SelectedParts(rootFlag, humanoid, bodyMask);
    if (!parts.dx && !parts.motion && !parts.prev && !parts.target)
        return;
    RootMotionOutput sum;
    // The rotations start at zero and not at the identity, as they are accumulators. The scale
    // starts at 1 and stays there, since the sources' scales are not summed.
    ForSelected(sum, sum, parts,
                [](xform& d, const xform&)
                {
                    d.t = {0, 0, 0, 0};
                    d.q = {0, 0, 0, 0};
                    d.s = {1, 1, 1, 1};
                });
    float total = 0, gravity = 0;
    for (uint32_t j = 0; j < count; ++j)
    {
        const float w = weights[j];
        total += w;
        gravity += w * sources[j]->m_GravityWeight;
        ForSelected(sum, *sources[j], parts,
                    [w](xform& d, const xform& s)
                    {
                        d.t = d.t + s.t * w;
                        // Compares with the sum so far, so that opposite signs of one rotation do
                        // not cancel out. The first source meets a zero sum and keeps its sign.
                        const float sign = Dot(d.q, s.q) < 0 ? -1.0f : 1.0f;
                        d.q = d.q + s.q * (w * sign);
                    });
    }
    // Weight missing from 1 goes to the identity rotation. With a single source at 0.25, 0.75 is
    // added to w and the turn shrinks, just as its translation is a quarter. At a total of 0 this
    // also keeps the quaternion from having zero length.
    const float rest = std::clamp(1.0f - total, 0.0f, 1.0f);
    ForSelected(sum, sum, parts,
                [rest](xform& d, const xform&)
                {
                    d.q.w += rest;
                    d.q = QuatNormalize(d.q);
                });
    ForSelected(dst, sum, parts, [](xform& d, const xform& s) { d = s; });
    // Unlike the translations, gravity is a true average: weights 0.2 and 0.2 on the values 1 and
    // 0 give 0.5. The test avoids a division by zero.
    if (parts.dx)
        dst.m_GravityWeight = total > 0 ? gravity / total : gravity;
}

void BlendMotionIntoOutput(const RootMotionOutput& layer, uint32_t layerIndex, bool additive,
                           RootMotionOutput& out, bool rootFlag, bool humanoid, const HumanPoseMask& bodyMask,
                           float weight)
{
    // The first layer replaces the whole output, whatever its mask, mode or weight; later layers
    // build on it.
    if (layerIndex == 0)
    {
        out = layer;
        return;
    }
    if (weight <= 0)
        return;
    if (!additive)
    {
        LerpMotionOutputMasked(out, layer, rootFlag, humanoid, bodyMask, weight);
        return;
    }
    const MotionParts parts = SelectedParts(rootFlag, humanoid, bodyMask);
    // The layer's transform, reduced by the weight, is multiplied onto the output, so several
    // additive layers accumulate in layer order.
    ForSelected(out, layer, parts,
                [weight](xform& d, const xform& s) { d = XformMul(d, WeightXform(s, weight)); });
    if (parts.dx)
        out.m_GravityWeight += layer.m_GravityWeight * weight;
}

// Blends the clip slots of a layer. Returns true if the result already lies in directValues and
// layerValues was not written, in which case the caller must not blend the layer again.
bool BlendLayerValues(const ValueArray& defaults, const ValueArrayMask& animatedMask,
                      ValueArray* const* slotValues, const float* weights, uint32_t count,
                      ValueArray& layerValues, ValueArray* blendingValues, ValueArrayMask* blendingMask,
                      const ValueArray* directValues, bool additive)
{
    bool valuesInOutput = false;
    // A sole clip at full weight needs no blending: it is either in place already or copied under
    // the mask.
    if (count == 1 && IsOne(weights[0]))
    {
        if (directValues != nullptr)
            valuesInOutput = true;
        else
            CopyValueArrayMasked(*slotValues[0], layerValues, animatedMask);
    }
    else if (count > 0)
    {
        // Room for 64 clips; slots beyond that are left out of the blend.
        const ValueArray* arrays[64];
        const uint32_t n = std::min<uint32_t>(count, 64);
        for (uint32_t j = 0; j < n; ++j)
            arrays[j] = j == 0 && directValues != nullptr ? directValues : slotValues[j];
        // An additive layer passes no defaults, because its slots hold differences and not
        // absolute values.
        BlendValueArrays(additive ? nullptr : &defaults, layerValues, arrays, weights, n, animatedMask);
    }
    // Keeps the layer's result during a transition. If the transition is interrupted,
    // EvaluateLayer starts from this copy in place of the current state.
    if (blendingValues != nullptr && blendingMask != nullptr)
    {
        CopyValueArrayMasked(valuesInOutput ? *directValues : layerValues, *blendingValues, animatedMask);
        CopyValueArrayMask(animatedMask, *blendingMask);
    }
    return valuesInOutput;
}

// Evaluates one layer into the layer buffers and returns the number of slots used. The layer's
// state machine index must be valid, which EvaluateAvatarLayers checks; it is used here without a
// test.
uint32_t EvaluateLayer(AnimatorEvaluationContext& c, uint32_t layerIndex, ValueArray* directValues,
                       bool& valuesInOutput)
{
    valuesInOutput = false;
    const LayerConstant& layer = *c.controller->m_LayerArray[layerIndex];
    ControllerWorkspace& workspace = *c.workspace->m_ControllerWorkspace;
    ControllerMemory& memory = *c.memory->m_ControllerMemory;
    // The clips add to this mask with OR, so what the previous layer left must go first.
    FillValueArrayMask(*workspace.m_LayerMask, false);
    const StateMachineOutput* machine = workspace.m_StateMachineOutputs[layer.m_StateMachineIndex];
    const StateMachineMemory* machineMemory = memory.m_StateMachineMemory[layer.m_StateMachineIndex];
    if (machine == nullptr || machineMemory == nullptr)
        return 0;
    const bool additive = layer.m_LayerBlendingMode == kLayerBlendingAdditive;
    const bool humanoid = IsHumanAvatar(*c.avatar);
    const bool rootBone = HasRootMotionBone(*c.avatar);
    const float w = machine->m_BlendWeight;
    const uint32_t motionSet = layer.m_StateMachineMotionSetIndex;
    BlendingState& blending = memory.m_InteruptedTransitionsBlendingStateArray[layerIndex];
    ClipOutputs& slots = *workspace.m_ClipOutputs;

    uint32_t n = 0;
    const bool interrupted = machineMemory->m_InInterruptedTransition;
    // After an interruption slot 0 holds the result saved by an earlier update, and it stands in
    // for the clips of the current state.
    if (interrupted && slots.m_Count > 0)
    {
        slots.m_Weights[0] = 1 - w;
        CopyValueArray(*blending.m_DynamicValuesBlending, *slots.m_Values[0]);
        // The saved mask joins the layer mask, or values that only the saved result animates would
        // be left out of the blend.
        OrValueArrayMasks(*workspace.m_LayerMask, *blending.m_DynamicValuesBlendingMask);
        if ((humanoid || rootBone) && slots.m_Motions != nullptr && blending.m_MotionBlending != nullptr)
            CopyMotionOutputMasked(*slots.m_Motions[0], *blending.m_MotionBlending, rootBone, humanoid,
                                   layer.m_BodyMask);
        if (humanoid && slots.m_Poses != nullptr && blending.m_HumanPoseBlending != nullptr)
            CopyHumanPose(*slots.m_Poses[0], *blending.m_HumanPoseBlending, false);
        // The next state now starts at slot 1. With the counter above 0 it also does not write
        // into directValues.
        n = 1;
    }
    else
        EvaluateStateClips(c, layerIndex, additive, true, n,
                           LeafCount(machine->m_Next, motionSet) > 0 ? 1 - w : 1.0f, directValues);
    // A state shares the weight only if there is something on the other side. At a blend weight of
    // 0.3 two animated states get 0.7 and 0.3; if one of them has no clips, the other gets 1.
    EvaluateStateClips(c, layerIndex, additive, false, n,
                       LeafCount(machine->m_Current, motionSet) > 0 || interrupted ? w : 1.0f, directValues);

    // Values. Without an interrupted slot the first clip, of either state,
    // went straight into the output values.
    const bool firstInDirect = directValues != nullptr && !interrupted && n > 0;
    // Saving goes on while a transition runs, so the copy in the blending state is the latest one
    // whenever an interruption comes.
    const bool inTransition = machineMemory->m_InTransition;
    valuesInOutput =
        BlendLayerValues(*c.defaultValues, *workspace.m_LayerMask, slots.m_Values, slots.m_Weights, n,
                         *workspace.m_LayerValues, inTransition ? blending.m_DynamicValuesBlending : nullptr,
                         inTransition ? blending.m_DynamicValuesBlendingMask : nullptr,
                         firstInDirect ? directValues : nullptr, additive);

    // Motion.
    if ((humanoid || rootBone) && workspace.m_LayerMotion != nullptr && slots.m_Motions != nullptr && n > 0)
    {
        // The same shortcut as for the values: one clip at full weight is copied, while several,
        // or one at partial weight, are summed.
        if (n == 1 && IsOne(slots.m_Weights[0]))
            CopyMotionOutputMasked(*workspace.m_LayerMotion, *slots.m_Motions[0], rootBone, humanoid,
                                   layer.m_BodyMask);
        else
            WeightedSumMotionOutputs(*workspace.m_LayerMotion, slots.m_Motions, slots.m_Weights, n, rootBone,
                                     humanoid, layer.m_BodyMask);
        // Kept for an interruption, like the values; the start of this function reads it back into
        // slot 0.
        if (inTransition && blending.m_MotionBlending != nullptr)
            CopyMotionOutputMasked(*blending.m_MotionBlending, *workspace.m_LayerMotion, rootBone, humanoid,
                                   layer.m_BodyMask);
    }
    // Human pose.
    if (humanoid && workspace.m_LayerPose != nullptr && slots.m_Poses != nullptr && n > 0)
    {
        if (n == 1 && IsOne(slots.m_Weights[0]))
            CopyHumanPose(*workspace.m_LayerPose, *slots.m_Poses[0], false);
        else
            BlendHumanPoses(*workspace.m_LayerPose, slots.m_Poses, slots.m_Weights, n);
        if (inTransition && blending.m_HumanPoseBlending != nullptr)
            CopyHumanPose(*blending.m_HumanPoseBlending, *workspace.m_LayerPose, false);
    }
    return n;
}

void BlendHumanPoseIntoOutput(const HumanPose& layer, uint32_t layerIndex, bool additive,
                              const HumanPoseMask& mask, float weight, HumanPose& pose, HumanPose& base)
{
    // The first layer is copied under its mask, without regard to weight or mode, and starts both
    // poses.
    if (layerIndex == 0)
    {
        CopyHumanPoseMasked(pose, layer, mask);
        CopyHumanPoseMasked(base, layer, mask);
        return;
    }
    // The pose takes every layer, but the base follows a higher layer only if its mask includes
    // bit 0. A layer for the arms alone thus leaves the base as it was.
    const bool root = HumanPoseMaskBit(mask, 0);
    if (additive)
    {
        AddHumanPoseMasked(pose, layer, mask, weight);
        if (root)
            AddHumanPoseMasked(base, layer, mask, weight);
    }
    else
    {
        BlendHumanPosesMasked(pose, layer, mask, weight);
        if (root)
            BlendHumanPosesMasked(base, layer, mask, weight);
    }
}

void EvaluateAvatarLayers(AnimatorEvaluationContext& c)
{
    ControllerWorkspace* workspace = c.workspace->m_ControllerWorkspace;
    const bool humanoid = IsHumanAvatar(*c.avatar);
    const bool rootBone = HasRootMotionBone(*c.avatar);
    if (workspace != nullptr)
    {
        // Every value starts as unwritten; what is still marked after the last layer receives its
        // default.
        FillValueArrayMask(*workspace->m_UnwrittenMask, true);
        workspace->m_ClipInfoCount = 0;
    }
    RootMotionOutput* outMotion = c.output->m_MotionOutput;
    // Comes before the early return below, so the motion of an earlier update does not linger when
    // there is no controller to play.
    if ((humanoid || rootBone) && outMotion != nullptr)
        ResetMotionOutput(*outMotion);
    if (humanoid)
        std::fill(std::begin(c.workspace->m_FeetSpeeds), std::end(c.workspace->m_FeetSpeeds), 0.0f);
    if (c.controller == nullptr || c.memory->m_ControllerMemory == nullptr || workspace == nullptr)
        return;
    ControllerMemory& memory = *c.memory->m_ControllerMemory;
    ValueArray& output = *c.output->m_DynamicValues;

    for (uint32_t i = 0; i < c.controller->m_LayerArray.size(); ++i)
    {
        const LayerConstant& layer = *c.controller->m_LayerArray[i];
        // Also guards the unchecked array accesses in EvaluateLayer.
        if (layer.m_StateMachineIndex == kInvalidIndex ||
            layer.m_StateMachineIndex >= memory.m_StateMachineCount)
            continue;
        // The first layer plays at full weight, whatever its entry in m_LayerWeights says.
        float weight = 1.0f;
        if (i != 0)
        {
            const StateMachineMemory* machine = memory.m_StateMachineMemory[layer.m_StateMachineIndex];
            // Without memory for the machine or for this motion set the factor is 0, which mutes
            // the layer.
            const float autoWeight =
                machine != nullptr && machine->m_MotionSetAutoWeightArray != nullptr &&
                        layer.m_StateMachineMotionSetIndex < machine->m_MotionSetCount
                    ? machine->m_MotionSetAutoWeightArray[layer.m_StateMachineMotionSetIndex]
                    : 0.0f;
            // A layer weight of 0.5 and an automatic weight of 0.8 give 0.4.
            weight = memory.m_LayerWeights[i] * autoWeight;
        }
        bool valuesInOutput = false;
        // The first layer alone may write straight into the output; a later one would overwrite
        // what lies below it before its weight is applied.
        const uint32_t n = EvaluateLayer(c, i, i == 0 ? &output : nullptr, valuesInOutput);
        // Cuts the layer down to the values its own mask allows. This has to happen before the
        // mask is used for blending or for marking values as written.
        if (i < c.set->layerMasks.size() && c.set->layerMasks[i] != nullptr)
            AndValueArrayMasks(*workspace->m_LayerMask, *c.set->layerMasks[i]);
        const bool additive = layer.m_LayerBlendingMode == kLayerBlendingAdditive;
        if (valuesInOutput)
        {
            // The first clip wrote into the output before the layer mask was applied. Values
            // outside the mask stay marked as unwritten, so a later layer or the final pass for
            // defaults replaces them.
            CopyValueArrayMask(*workspace->m_LayerMask, *workspace->m_UnwrittenMask);
            InvertValueArrayMask(*workspace->m_UnwrittenMask);
        }
        else
            BlendValueArrayLayer(*c.defaultValues, *workspace->m_LayerValues, *workspace->m_LayerMask,
                                 additive, output, *workspace->m_UnwrittenMask, weight);
        if ((humanoid || rootBone) && outMotion != nullptr && workspace->m_LayerMotion != nullptr)
        {
            if (i == 0 && n == 0)
                ResetMotionOutput(*outMotion);
            else
                BlendMotionIntoOutput(*workspace->m_LayerMotion, i, additive, *outMotion, rootBone, humanoid,
                                      layer.m_BodyMask, weight);
        }
        if (humanoid && workspace->m_LayerPose != nullptr && c.output->m_HumanPose != nullptr &&
            c.output->m_HumanPoseBase != nullptr)
        {
            // Without clips on the first layer there is no pose to start from, so both outputs are
            // cleared. A higher layer without clips is passed over, as m_LayerPose was not written
            // for it.
            if (i == 0 && n == 0)
            {
                ClearHumanPose(*c.output->m_HumanPose);
                ClearHumanPose(*c.output->m_HumanPoseBase);
            }
            else if (n > 0)
            {
                // Finger muscles only for the hands the human has.
                HumanPoseMask mask = layer.m_BodyMask;
                // Bit 57 is bit 25 of word1. The mask is a local copy, so the layer's constant
                // keeps its bits.
                if (!c.avatar->m_Human->m_HasLeftHand)
                    mask.word1 &= ~(1u << (57 - 32));
                if (!c.avatar->m_Human->m_HasRightHand)
                    mask.word1 &= ~(1u << (58 - 32));
                BlendHumanPoseIntoOutput(*workspace->m_LayerPose, i, additive, mask, weight,
                                         *c.output->m_HumanPose, *c.output->m_HumanPoseBase);
            }
        }
    }
    // Has to wait for the last layer, since any of them may still write a value.
    CopyValueArrayMasked(*c.defaultValues, output, *workspace->m_UnwrittenMask);
    // Comes after the layers, because it works on the finished pose and motion.
    if (humanoid)
        ApplyFeetPivot(*c.input, *c.memory, *c.workspace, *c.output);

    // Parameters that a float curve of the Animator drives follow it.
    const ValueArrayConstant* parameters = c.controller->m_Values.Get();
    // Runs after blending, so a parameter receives the final value of its curve. The state
    // machines have already run in this update and see it at their next evaluation.
    if (parameters != nullptr && memory.m_Values != nullptr)
        for (uint32_t p = 0; p < parameters->m_ValueArray.size() && p < c.set->parameterCurves.size(); ++p)
        {
            const int32_t curve = c.set->parameterCurves[p];
            const ValueConstant& parameter = parameters->m_ValueArray[p];
            // A negative entry means that no curve drives the parameter. The two indices differ:
            // curve counts the Animator's float values, m_Index the controller's float parameters.
            if (curve < 0 || parameter.m_Type != kValueFloat ||
                (uint32_t)curve >= output.m_FloatValues.size() ||
                parameter.m_Index >= memory.m_Values->m_FloatValues.size())
                continue;
            memory.m_Values->m_FloatValues[parameter.m_Index] = output.m_FloatValues[(uint32_t)curve];
        }
}
} // namespace kinetra
