#pragma once
// Connecting a controller's animation set to the objects below an Animator
// and writing evaluated values back: transforms matched by the CRC-32 of
// their path below the Animator, float and object-reference properties
// bound through the binding registry. Every bound object carries a destroy
// event that clears its entries, so a destroyed target is simply skipped.
//
// Transform writes may run in the Animator's job on a worker thread; a
// transform bound by two Animators is flagged shared and written on the main
// thread instead (WriteSharedTransformValues), so no two jobs write it.
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Kinetra/SkeletonValues.h"
#include "Runtime/Kinetra/ValueArray.h"

#include <cstdint>
#include <vector>

class Transform;

struct AnimatorTransformEntry
{
    uint32_t path;
    Transform* transform;
    int32_t skeletonIndex;
};

struct AnimatorGenericBindings
{
    // Kept transform bindings: kind 1, 2 or 3, the matched transform or null.
    std::vector<BoundProperty> transforms;
    std::vector<BoundProperty> floats;
    std::vector<BoundProperty> pptrs;
    int32_t changeMask = 0;
    bool hasRectTransform = false;
    bool allConstantsDropped = false;
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
    // First N values of the set's constant (trailing constant transforms
    // that equal the current pose dropped) and their defaults.
    kinetra::ValueArrayConstant* valueConstant = nullptr;
    kinetra::ValueArray* defaultValues = nullptr;
    const AnimationSetBindings* set = nullptr;
    // The distinct transforms this record counts as bound (see
    // GetAnimatorTransformBindingCount).
    std::vector<Transform*> countedTransforms;
    // Which entries of transforms another binding also binds, as of the
    // binding counts' change stamp sharedStamp: looked up again only after
    // some binding was created or destroyed, so writes need no map lookup.
    mutable std::vector<uint8_t> sharedTransforms;
    mutable uint32_t sharedStamp = 0;
    mutable bool anyShared = false;
    // Per node of the avatar's skeleton, its position, rotation and scale
    // among the values (empty without a skeleton).
    std::vector<kinetra::SkeletonValueIndices> skeletonValueIndices;
};

// With an avatar skeleton, each node's values are found by its ID, the
// path of the Transform a value animates. Without a Transform hierarchy the
// transform values drive only the skeleton: no Transform is bound to them,
// none is dropped as constant, and their defaults are the avatar's pose.
// Depth first from root (path 0); children's paths are names joined by "/".
void CollectAnimatorTransforms(Transform& root, std::vector<AnimatorTransformEntry>& entries);

AnimatorGenericBindings* CreateAnimatorGenericBindings(const AnimationSetBindings& set, Transform& root,
                                                       const kinetra::ControllerConstant* controller,
                                                       bool allowConstantClipSamplingOptimization,
                                                       kinetra::memory::Allocator& allocator,
                                                       const kinetra::AvatarConstant* avatar = nullptr,
                                                       bool hasTransformHierarchy = true);
void DestroyAnimatorGenericBindings(AnimatorGenericBindings* bindings, kinetra::memory::Allocator& allocator);

// Transforms other than skip (and, from a job, other than shared ones).
void WriteTransformValues(const AnimatorGenericBindings& bindings, const kinetra::ValueArray& values,
                          const Transform* skip, bool skipShared = false);
// The shared transforms that a job left (main thread).
void WriteSharedTransformValues(const AnimatorGenericBindings& bindings, const kinetra::ValueArray& values,
                                const Transform* skip);
// From the Animator's job after WriteTransformValues: settles the written
// transforms (other than skip and shared ones) whose changes concern only
// themselves; whether SendAnimatorTransformChanges has any left to send.
bool SettleAnimatorTransformChanges(const AnimatorGenericBindings& bindings, const Transform* skip);
bool HasRootTransformBinding(const AnimatorGenericBindings& bindings);
void WriteRootTransformValues(const AnimatorGenericBindings& bindings, const kinetra::ValueArray& values,
                              Transform& root);
void SendAnimatorTransformChanges(Transform& root, const AnimatorGenericBindings& bindings);
// Float values in set order; a changed field's object is told once per run
// of writes to it (AwakeAfterLoad mode 16).
void WriteGenericFloatValues(const AnimatorGenericBindings& bindings, const kinetra::ValueArray& values);
// Object references: the value is an instance ID (ints of the values).
void WriteGenericPPtrValues(const AnimatorGenericBindings& bindings, const kinetra::ValueArray& values);
// How many live Animator bindings bind this transform.
int GetAnimatorTransformBindingCount(const Transform* transform);
