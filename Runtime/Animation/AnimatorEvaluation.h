#pragma once
// One evaluation of an Animator's controller, on the Animator's pass-1 job:
// every state machine advances one step, then layer by layer the clips of
// the chosen states are sampled, bound to the controller's values, blended
// by leaf and transition weights (an interrupted transition contributes its
// frozen blend), and the layers are combined into the Animator's output
// values and root motion; curve-driven parameters follow their curves.
//
// Touches only the records of one Animator; the constants (controller,
// clips, animation set) are shared read-only. Nothing allocates.
#include "Runtime/Animation/AnimatorRecords.h"
#include "Runtime/Kinetra/SkeletonValues.h"

namespace kinetra
{
// What one evaluation works with (all of one Animator).
struct AnimatorEvaluationContext
{
    const AvatarConstant* avatar = nullptr;
    const ControllerConstant* controller = nullptr;
    const AnimationSetBindings* set = nullptr;
    // The Animator's value constant and default values (its bindings).
    const ValueArrayConstant* values = nullptr;
    const ValueArray* defaultValues = nullptr;
    AvatarInput* input = nullptr;
    AvatarOutput* output = nullptr;
    AvatarMemory* memory = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AnimationSetMemory* setMemory = nullptr;
    // Per set clip, its constant (the state machine's clip table).
    const ClipMuscleConstant* const* clipConstants = nullptr;
    // Per avatar skeleton node, its values (the bindings').
    const SkeletonValueIndices* skeletonValueIndices = nullptr;
    uint32_t skeletonValueIndexCount = 0;
};

void EvaluateStateMachines(AnimatorEvaluationContext& context);

// Binds one clip's samples into values: positions (3 samples, w 0),
// rotations (4), scales (3, w 1), floats (1), object references (the
// sample names an entry of the clip's object mapping; a negative,
// non-finite or out-of-range sample gives no object, 0). A value the clip
// does not animate gets its default and mask 0.
void BindClipCurvesToValues(const ValueArray& defaults, const float* samples, uint32_t sampleCount,
                            const AnimationSetClip& clip, ValueArray& values, ValueArrayMask& mask);

void EvaluateStateClips(AnimatorEvaluationContext& context, uint32_t layerIndex, bool additive,
                        bool isCurrentState, uint32_t& clipCount, float stateWeight,
                        ValueArray* directValues);

// The slots of a layer into its values where the animated mask is set: one
// slot of weight within 0.000001 of 1 is copied (or, when it was bound
// straight into the output, left there: true), more are blended (an
// override layer fills the weight missing below 1 with the defaults). With
// blending records given (a running transition) the result is kept there.
bool BlendLayerValues(const ValueArray& defaults, const ValueArrayMask& animatedMask,
                      ValueArray* const* slotValues, const float* weights, uint32_t count,
                      ValueArray& layerValues, ValueArray* blendingValues, ValueArrayMask* blendingMask,
                      const ValueArray* directValues, bool additive);

// Returns the slots used; valuesInOutput is set when layer 0's single clip
// of weight 1 was bound straight into the output values.
uint32_t EvaluateLayer(AnimatorEvaluationContext& context, uint32_t layerIndex, ValueArray* directValues,
                       bool& valuesInOutput);

// Selected parts of a motion output, by root-motion bone, humanoid avatar
// and the layer's body mask.
void CopyMotionOutputMasked(RootMotionOutput& dst, const RootMotionOutput& src, bool rootFlag, bool humanoid,
                            const HumanPoseMask& bodyMask);
void LerpMotionOutputMasked(RootMotionOutput& dst, const RootMotionOutput& src, bool rootFlag, bool humanoid,
                            const HumanPoseMask& bodyMask, float weight);
void WeightedSumMotionOutputs(RootMotionOutput& dst, const RootMotionOutput* const* sources,
                              const float* weights, uint32_t count, bool rootFlag, bool humanoid,
                              const HumanPoseMask& bodyMask);
void BlendMotionIntoOutput(const RootMotionOutput& layer, uint32_t layerIndex, bool additive,
                           RootMotionOutput& out, bool rootFlag, bool humanoid, const HumanPoseMask& bodyMask,
                           float weight);

// All layers into the output; curve-driven parameters.
// A layer's human pose into the output pose and, for layer 0 and layers
// whose mask holds the root, the pose base.
void BlendHumanPoseIntoOutput(const HumanPose& layer, uint32_t layerIndex, bool additive,
                              const HumanPoseMask& mask, float weight, HumanPose& pose, HumanPose& base);
void EvaluateAvatarLayers(AnimatorEvaluationContext& context);
} // namespace kinetra
