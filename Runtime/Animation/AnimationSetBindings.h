#pragma once
// The one description of everything a controller's clips animate, shared by
// every Animator that plays the controller: the union of the clips'
// bindings (generic floats, object references, transforms; constant
// transform bindings last with their values), per clip the maps from value
// indices to the clip's curves and how many leading curves must be sampled,
// the value constant of the union with a mask per layer, which float
// bindings drive controller parameters, and where the gravity weight is.
// Built on the main thread, immutable afterwards, read by evaluation jobs.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Kinetra/ControllerConstant.h"

#include <cstdint>
#include <vector>

struct TransformBinding
{
    uint32_t path;
    // 1 local position, 2 local rotation, 3 local scale.
    uint32_t component;
};

enum AnimationSetValueKind : int32_t
{
    kSetValuePosition = 0,
    kSetValueRotation = 1,
    kSetValueScale = 2,
    kSetValueFloat = 3,
    kSetValueObjectReference = 4,
    kSetValueKindCount = 5,
};

struct AnimationSetClip
{
    // Null when the clip is missing or has no constant (it takes no part).
    const kinetra::ClipMuscleConstant* constant = nullptr;
    uint32_t clipIndex = 0;
    const AnimationClip* clip = nullptr;
    // Per kind, per value index within the kind: the clip's curve, -1 when
    // the clip does not animate it.
    std::vector<int16_t> curves[kSetValueKindCount];
    // Curves behind this count are never sampled.
    uint32_t evaluatedCurveCount = 0;
};

struct AnimationSetBindings
{
    std::vector<GenericBinding> genericBindings;
    std::vector<GenericBinding> pptrBindings;
    // The leading transform bindings animated in some clip; the rest are
    // constant, with their values in constantValues (3 or 4 floats each).
    int64_t animatedTransformCount = 0;
    std::vector<TransformBinding> transformBindings;
    std::vector<float> constantValues;

    std::vector<AnimationSetClip> clips;
    // Generic floats, then object references, then transforms.
    kinetra::ValueArrayConstant* values = nullptr;
    std::vector<kinetra::ValueArrayMask*> layerMasks;
    // Per controller parameter, the generic float binding that drives it.
    std::vector<int32_t> parameterCurves;
    int32_t gravityWeightIndex = -1;
    uint32_t pptrEntrySize = 4;
};

// Null without a controller constant. Clips are the controller's effective
// list (overrides applied).
AnimationSetBindings* CreateAnimationSetBindings(const kinetra::ControllerConstant* controller,
                                                 const std::vector<PPtr<AnimationClip>>& clips,
                                                 kinetra::memory::Allocator& allocator);
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinetra::memory::Allocator& allocator);

// The order of the union: transforms first (by component, then path), then
// by class, reference flag, custom type, path, script and attribute.
bool GenericBindingLess(const GenericBinding& a, const GenericBinding& b);
