/*
 * Binds an animation set to the objects below an Animator once, then copies evaluated values out
 * through that record on every write. Creation hashes each Transform's path, matches the set's
 * bindings against the hashes, drops needless constants and fills default values. The writers then
 * walk the bound lists in the same order, because an entry's place among entries of its kind is
 * its index into the value array. A process-wide count per Transform, with a change stamp, tells
 * each record which targets it shares with another. Transform writes leave pending changes, so
 * they must be followed by the settling or sending step.
 */
#include "Runtime/Animation/AnimatorBindings.h"

#include "Runtime/Kinetra/AvatarRecords.h"
#include "Runtime/Kinetra/KinetraMath.h"
#include "Runtime/Kinetra/NameID.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace
{
constexpr int32_t kClassIDRectTransformClass = 224;

// Main thread only; read by jobs while no binding is created or destroyed.
std::unordered_map<const Transform*, int>& TransformBindingCounts()
{
    // Keyed by address, so a Transform's entry has to go before its memory can be reused; Uncount
    // erases an entry once its count reaches zero.
    static std::unordered_map<const Transform*, int> counts;
    return counts;
}

// Changes whenever a count does (main thread only, like the counts); never
// 0, so a new record's stamp of 0 is always out of date.
uint32_t g_BindingCountStamp = 1;

void CountChanged()
{
    // After 0xFFFFFFFF the increment wraps to 0, and the stamp becomes 1 instead.
    if (++g_BindingCountStamp == 0)
        g_BindingCountStamp = 1;
}

// Takes back one record's claim on a Transform. The stamp moves even when the Transform has no
// entry, which costs the records no more than one extra refresh.
void Uncount(Transform* transform)
{
    CountChanged();
    auto& counts = TransformBindingCounts();
    auto found = counts.find(transform);
    if (found != counts.end() && --found->second <= 0)
        counts.erase(found);
}

// Carries the running CRC down the tree, so a parent's path is hashed once and not again for each
// descendant. The state is kept uninverted, since that is the form that can be continued; only the
// stored path is inverted.
void Collect(Transform& transform, uint32_t state, std::vector<AnimatorTransformEntry>& entries)
{
    entries.push_back({~state, &transform, -1});
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        if (child == nullptr)
            continue;
        uint32_t childState = state;
        // The all-ones state marks the root, whose children get no leading separator: "Hips" is
        // hashed as is, and a child of it continues with "/" and then "Spine", giving the hash of
        // "Hips/Spine".
        if (childState != 0xFFFFFFFFu)
            childState = kinetra::ContinueNameIDState(childState, "/", 1);
        const char* name = child->GetName();
        childState = kinetra::ContinueNameIDState(childState, name, std::strlen(name));
        Collect(*child, childState, entries);
    }
}

// Linear search in depth-first order, so when two siblings have the same name the earlier one is
// bound. Path 0 finds the root, which is the first entry.
Transform* FindByPath(const std::vector<AnimatorTransformEntry>& entries, uint32_t path)
{
    for (const AnimatorTransformEntry& entry : entries)
        if (entry.path == path)
            return entry.transform;
    return nullptr;
}

// How many floats a binding takes up in the constant values: four for a rotation (component 2),
// three for anything else.
uint32_t CurvesOf(uint32_t component)
{
    return component == 2 ? 4 : 3;
}

// The current local value as it would be animated.
void CurrentValue(const Transform& transform, uint32_t component, float out[4])
{
    // All four floats are set in each case, so a three-part value has 0 in the last one and can be
    // stored as a whole float4.
    if (component == 1)
    {
        const Vector3f& p = transform.GetLocalPosition();
        out[0] = p.x, out[1] = p.y, out[2] = p.z, out[3] = 0;
    }
    else if (component == 2)
    {
        const Quaternionf& q = transform.GetLocalRotation();
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
    }
    else
    {
        const Vector3f& s = transform.GetLocalScale();
        out[0] = s.x, out[1] = s.y, out[2] = s.z, out[3] = 0;
    }
}

// Returns the length of the prefix of bindings to keep. Only a tail can be dropped: with 2
// animated bindings and 3 constant ones, a difference at index 3 alone gives 4, so index 2 stays
// although it matches the pose and index 4 goes. A binding without a target never raises the
// result. targets must be as long as set.transformBindings.
size_t CountKeptTransformBindings(const AnimationSetBindings& set, const std::vector<Transform*>& targets)
{
    size_t kept = (size_t)set.animatedTransformCount;
    size_t at = 0;
    for (size_t i = (size_t)set.animatedTransformCount; i < set.transformBindings.size(); ++i)
    {
        const uint32_t component = set.transformBindings[i].component;
        const uint32_t n = CurvesOf(component);
        if (targets[i] != nullptr && at + n <= set.constantValues.size())
        {
            float current[4];
            CurrentValue(*targets[i], component, current);
            // Rotations are compared part by part, so a quaternion and its negation count as
            // different and the binding is kept.
            for (uint32_t k = 0; k < n; ++k)
                if (std::fabs(current[k] - set.constantValues[at + k]) >= 1e-5f)
                    kept = i + 1;
        }
        // Advances for unmatched targets too, because their constants still take up room.
        // Components 1, 2, 3 start at offsets 0, 3 and 7.
        at += n;
    }
    return kept;
}

// Clears each entry of the record that points at the dying object. userData is the record itself,
// so the record must stay at its address for as long as the event is registered.
void OnBoundObjectDestroyed(void* userData, Object* sender, int eventKind)
{
    if (eventKind != kWillDestroyEvent)
        return;
    auto* bindings = static_cast<AnimatorGenericBindings*>(userData);
    for (std::vector<BoundProperty>* list : {&bindings->transforms, &bindings->floats, &bindings->pptrs})
        for (BoundProperty& bound : *list)
            if (bound.target == sender)
            {
                // Transform values are indexed by counting entries of the same kind. If the first
                // of three position entries lost its kind, the other two would read values 0 and 1
                // instead of 1 and 2. Float and reference entries are indexed by their place in
                // the list, so their kind can be reset.
                const int32_t kind = list == &bindings->transforms ? bound.kind : 0;
                bound = BoundProperty();
                bound.kind = kind; // a transform entry keeps its component, with no target
            }
    // The list holds distinct transforms, so one match is enough. Erasing it here keeps
    // DestroyAnimatorGenericBindings from taking the same count back twice.
    auto& counted = bindings->countedTransforms;
    for (size_t i = 0; i < counted.size(); ++i)
        if (counted[i] == sender)
        {
            Uncount(counted[i]);
            counted.erase(counted.begin() + (long)i);
            break;
        }
}

// Registers one event per object and record, however many entries bind the object; the handler
// clears them all in one call.
void Watch(Object* target, AnimatorGenericBindings* bindings)
{
    if (target != nullptr && !Object::HasEvent(target, &OnBoundObjectDestroyed, bindings))
        Object::AddEvent(target, &OnBoundObjectDestroyed, bindings);
}

// Writes one value to its target. An index past the end of the kind's array writes nothing, and so
// does a kind other than the three transform kinds. The target must be a Transform, as the cast is
// unchecked.
void WriteTransform(const BoundProperty& bound, const kinetra::ValueArray& values, uint32_t index, bool rect)
{
    Transform& t = *static_cast<Transform*>(bound.target);
    if (bound.kind == kBoundPropertyLocalPosition && index < values.m_PositionValues.size())
    {
        const kinetra::float4 v = values.m_PositionValues[index];
        if (rect)
            t.SetLocalPositionIfChanged(Vector3f(v.x, v.y, v.z));
        else
        {
            // The setter and the pending flag belong together: the flag is what a later settle or
            // send acts on, so setting the value alone would leave the change unannounced.
            t.SetLocalPositionSilently(Vector3f(v.x, v.y, v.z));
            t.AddPendingChanges(kPositionChanged);
        }
    }
    else if (bound.kind == kBoundPropertyLocalRotation && index < values.m_QuaternionValues.size())
    {
        // Normalized on the way out; the value array keeps its own numbers.
        const kinetra::float4 q = kinetra::QuatNormalize(values.m_QuaternionValues[index]);
        if (rect)
            t.SetLocalRotationIfChanged(Quaternionf(q.x, q.y, q.z, q.w));
        else
        {
            t.SetLocalRotationSilently(Quaternionf(q.x, q.y, q.z, q.w));
            t.AddPendingChanges(kRotationChanged);
        }
    }
    else if (bound.kind == kBoundPropertyLocalScale && index < values.m_ScaleValues.size())
    {
        const kinetra::float4 v = values.m_ScaleValues[index];
        if (rect)
            t.SetLocalScaleIfChanged(Vector3f(v.x, v.y, v.z));
        else
        {
            t.SetLocalScaleSilently(Vector3f(v.x, v.y, v.z));
            t.AddPendingChanges(kScaleChanged);
        }
    }
}

// Called from the Animator's own job too: the record belongs to one
// Animator, and the counts only change on the main thread between jobs.
void RefreshSharedTransforms(const AnimatorGenericBindings& bindings)
{
    // The flags stay valid while no count has changed anywhere. If a new record counts two
    // transforms, the stamp moves by two and the next write through any other record rebuilds its
    // flags once.
    if (bindings.sharedStamp == g_BindingCountStamp &&
        bindings.sharedTransforms.size() == bindings.transforms.size())
        return;
    bindings.sharedStamp = g_BindingCountStamp;
    bindings.sharedTransforms.assign(bindings.transforms.size(), 0);
    bindings.anyShared = false;
    for (size_t i = 0; i < bindings.transforms.size(); ++i)
    {
        const BoundProperty& bound = bindings.transforms[i];
        // This record adds one to the count however many of its entries bind the Transform, so a
        // count of 2 or more means another record binds it too.
        if (bound.target != nullptr &&
            GetAnimatorTransformBindingCount(static_cast<Transform*>(bound.target)) > 1)
        {
            bindings.sharedTransforms[i] = 1;
            bindings.anyShared = true;
        }
    }
}

// Writes the entries whose shared flag is `shared`, or every entry when
// `all`, other than skip.
void WriteTransforms(const AnimatorGenericBindings& bindings, const kinetra::ValueArray& values,
                     const Transform* skip, bool all, bool shared)
{
    // Must come first: the loop below reads sharedTransforms by entry index, and the refresh is
    // what gives it the right size.
    RefreshSharedTransforms(bindings);
    if (!all && shared && !bindings.anyShared)
        return;
    uint32_t counters[4] = {};
    for (size_t i = 0; i < bindings.transforms.size(); ++i)
    {
        const BoundProperty& bound = bindings.transforms[i];
        const uint32_t kind = bound.kind >= 1 && bound.kind <= 3 ? (uint32_t)bound.kind : 0;
        // Counted before any entry is skipped, so skipped, shared and cleared entries still use up
        // their value. Kinds 1, 2, 1 get the indices 0, 0, 1. Unknown kinds have a counter of
        // their own and shift nothing.
        const uint32_t index = counters[kind]++;
        if (kind != 0 && bound.target != nullptr && bound.target != skip &&
            (all || (bindings.sharedTransforms[i] != 0) == shared))
            WriteTransform(bound, values, index, bindings.hasRectTransform);
    }
}
} // namespace

void CollectAnimatorTransforms(Transform& root, std::vector<AnimatorTransformEntry>& entries)
{
    // Appends to entries without clearing them. The starting state inverts to 0, which is the
    // root's path.
    Collect(root, 0xFFFFFFFFu, entries);
}

// Looks the Transform up without inserting it, so jobs can call this at the same time as long as
// no count is changing. A Transform that nobody binds gives 0.
int GetAnimatorTransformBindingCount(const Transform* transform)
{
    auto& counts = TransformBindingCounts();
    auto found = counts.find(transform);
    return found != counts.end() ? found->second : 0;
}

// Builds the record in dependent steps: targets first, then how many bindings are kept, then
// indices, values and defaults, and last the events and counts. The caller owns the result and
// must hand it to DestroyAnimatorGenericBindings with the same allocator. Runs on the main thread,
// since it changes the counts.
AnimatorGenericBindings* CreateAnimatorGenericBindings(const AnimationSetBindings& set, Transform& root,
                                                       const kinetra::ControllerConstant* controller,
                                                       bool allowConstantClipSamplingOptimization,
                                                       kinetra::memory::Allocator& allocator,
                                                       const kinetra::AvatarConstant* avatar,
                                                       bool hasTransformHierarchy)
{
    std::vector<AnimatorTransformEntry> walk;
    CollectAnimatorTransforms(root, walk);
    auto* bindings = new AnimatorGenericBindings;
    // Held by pointer, so the set must outlive any use of it through the record.
    bindings->set = &set;

    std::vector<Transform*> targets(set.transformBindings.size(), nullptr);
    if (hasTransformHierarchy)
        for (size_t i = 0; i < targets.size(); ++i)
            targets[i] = FindByPath(walk, set.transformBindings[i].path);
    size_t kept = targets.size();
    // Without a hierarchy all targets are null and would look droppable, yet their values still
    // drive the skeleton; so nothing is dropped then.
    if (allowConstantClipSamplingOptimization && hasTransformHierarchy)
    {
        // Trailing constant bindings that equal the current pose are never
        // written: drop them.
        kept = CountKeptTransformBindings(set, targets);
        // Also true when the set has no constant transform bindings at all.
        bindings->allConstantsDropped = kept == (size_t)set.animatedTransformCount;
    }
    int32_t counters[4] = {};
    for (size_t i = 0; i < kept; ++i)
    {
        const uint32_t component = set.transformBindings[i].component;
        BoundProperty bound;
        // A component outside 1 to 3 becomes kind 0 with no target. The entry is still added, so
        // transforms[i] keeps matching set.transformBindings[i].
        bound.kind = component >= 1 && component <= 3 ? (int32_t)component : 0;
        bound.target = bound.kind != 0 ? targets[i] : nullptr;
        const int32_t index = counters[bound.kind]++;
        if (bound.target != nullptr)
        {
            // 11 contains the bits of 3. In this code only a nonzero mask matters: it means at
            // least one Transform was bound, and SendAnimatorTransformChanges does nothing without
            // it.
            bindings->changeMask |= component == 3 ? 11 : 3;
            // A single rect transform switches the whole record to the change-checking setters and
            // leaves its notifications to the main thread.
            bindings->hasRectTransform |= bound.target->IsDerivedFrom(kClassIDRectTransformClass);
            // Remembers where the root's own values lie within their kind, so
            // WriteRootTransformValues can write them without walking the list. An index stays -1
            // when the set does not animate that part.
            if (bound.target == &root)
            {
                int32_t& rootIndex = component == 1   ? bindings->rootPositionIndex
                                     : component == 2 ? bindings->rootRotationIndex
                                                      : bindings->rootScaleIndex;
                rootIndex = index;
            }
        }
        bindings->transforms.push_back(bound);
    }
    const kinetra::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton : nullptr;
    if (skeleton != nullptr)
    {
        bindings->skeletonValueIndices.assign(skeleton->NodeCount(), kinetra::SkeletonValueIndices());
        int32_t perKind[4] = {};
        // Repeats the per-kind counting of the loop above, so a node's indices point at the same
        // values that the transform writers use.
        for (size_t i = 0; i < kept; ++i)
        {
            const int32_t kind = bindings->transforms[i].kind;
            const int32_t index = perKind[kind]++;
            // With a hierarchy, a path that matched no Transform gives the skeleton node no value
            // either. Without one, the path alone decides.
            if (kind == 0 || (hasTransformHierarchy && bindings->transforms[i].target == nullptr))
                continue;
            const int32_t node = kinetra::FindSkeletonNodeIndex(*skeleton, set.transformBindings[i].path);
            if (node < 0)
                continue;
            kinetra::SkeletonValueIndices& slot = bindings->skeletonValueIndices[(size_t)node];
            (kind == 1 ? slot.m_Position : kind == 2 ? slot.m_Rotation : slot.m_Scale) = index;
        }
    }

    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    // Sized for all bindings, matched or not, because entry i reads value i. If binding 2 finds no
    // Transform, binding 3 still reads float 3.
    bindings->floats.resize(set.genericBindings.size());
    for (size_t i = 0; i < set.genericBindings.size(); ++i)
        if (Transform* t = FindByPath(walk, set.genericBindings[i].path))
            registry.BindFloatCurve(set.genericBindings[i], *t, bindings->floats[i]);
    bindings->pptrs.resize(set.pptrBindings.size());
    for (size_t i = 0; i < set.pptrBindings.size(); ++i)
        if (Transform* t = FindByPath(walk, set.pptrBindings[i].path))
            registry.BindPPtrCurve(set.pptrBindings[i], *t, bindings->pptrs[i]);

    // The values: everything but the dropped constant transforms (the last).
    const uint32_t all = set.values != nullptr ? set.values->m_ValueArray.size() : 0;
    // With 20 values and 8 transform bindings of which 5 are kept, 17 values remain. Cutting from
    // the end works because the constant transforms come last.
    const uint32_t valueCount = all - (uint32_t)(set.transformBindings.size() - kept);
    if (set.values != nullptr)
        bindings->valueConstant = kinetra::CopyValueArrayConstant(*set.values, valueCount, allocator);
    if (bindings->valueConstant != nullptr)
        bindings->defaultValues = kinetra::CreateValueArray(*bindings->valueConstant, allocator);
    // Defaults start from what the bound objects hold at this moment. Entries without a target
    // keep what CreateValueArray gave them.
    if (kinetra::ValueArray* defaults = bindings->defaultValues)
    {
        uint32_t perKind[4] = {};
        for (const BoundProperty& bound : bindings->transforms)
        {
            const uint32_t index = perKind[bound.kind]++;
            if (bound.target == nullptr)
                continue;
            float current[4];
            CurrentValue(*static_cast<Transform*>(bound.target), (uint32_t)bound.kind, current);
            // A non-null target implies kind 1, 2 or 3, so the last case can only be scale.
            kinetra::OffsetArray<kinetra::float4>& slot = bound.kind == 1   ? defaults->m_PositionValues
                                                          : bound.kind == 2 ? defaults->m_QuaternionValues
                                                                            : defaults->m_ScaleValues;
            if (index < slot.size())
                slot[index] = {current[0], current[1], current[2], current[3]};
        }
        for (size_t i = 0; i < bindings->floats.size() && i < defaults->m_FloatValues.size(); ++i)
            if (bindings->floats[i].kind != 0)
                defaults->m_FloatValues[(uint32_t)i] =
                    AnimationBindingRegistry::GetBoundFloatValue(bindings->floats[i]);
        for (size_t i = 0; i < bindings->pptrs.size() && i < defaults->m_IntValues.size(); ++i)
            if (bindings->pptrs[i].kind != 0)
                defaults->m_IntValues[(uint32_t)i] =
                    AnimationBindingRegistry::GetBoundPPtrValue(bindings->pptrs[i]);
        // Without Transforms the skeleton's values start from the avatar's pose.
        if (!hasTransformHierarchy && skeleton != nullptr && avatar->m_AvatarSkeletonPose != nullptr)
            kinetra::SkeletonPoseToValues(*skeleton, *avatar->m_AvatarSkeletonPose,
                                          bindings->skeletonValueIndices.data(), *defaults);
        // Parameters driven by curves start from the controller's defaults.
        const kinetra::ValueArrayConstant* parameters =
            controller != nullptr ? controller->m_Values.Get() : nullptr;
        const kinetra::ValueArray* parameterDefaults =
            controller != nullptr ? controller->m_DefaultValues.Get() : nullptr;
        // p runs over the parameters and their curves together, and a negative curve means the
        // parameter has none. If parameterCurves[2] is 5 and float parameter 2 has index 1,
        // default float 5 takes the controller's default float 1. This comes after the bound
        // floats are read, so the controller's value wins for that slot.
        for (size_t p = 0;
             parameters != nullptr && parameterDefaults != nullptr && p < set.parameterCurves.size(); ++p)
        {
            const int32_t curve = set.parameterCurves[p];
            const kinetra::ValueConstant& value = parameters->m_ValueArray[(uint32_t)p];
            if (curve >= 0 && (uint32_t)curve < defaults->m_FloatValues.size() &&
                value.m_Type == kinetra::kValueFloat &&
                value.m_Index < parameterDefaults->m_FloatValues.size())
                defaults->m_FloatValues[(uint32_t)curve] = parameterDefaults->m_FloatValues[value.m_Index];
        }
    }

    // Destroy events on every target; transforms counted for sharing.
    for (const std::vector<BoundProperty>* list :
         {&bindings->transforms, &bindings->floats, &bindings->pptrs})
        for (const BoundProperty& bound : *list)
            Watch(bound.target, bindings);
    for (const BoundProperty& bound : bindings->transforms)
    {
        Transform* t = static_cast<Transform*>(bound.target);
        if (t == nullptr)
            continue;
        // A bone with position, rotation and scale entries must count once. Counted three times,
        // it would look shared with another Animator and be left out of the job's writes.
        bool seen = false;
        for (Transform* counted : bindings->countedTransforms)
            seen = seen || counted == t;
        if (!seen)
        {
            bindings->countedTransforms.push_back(t);
            ++TransformBindingCounts()[t];
            CountChanged();
        }
    }
    return bindings;
}

// Undoes creation on the main thread; null is accepted. Events go before the record is deleted,
// since each one holds the record's address and would otherwise fire into freed memory.
void DestroyAnimatorGenericBindings(AnimatorGenericBindings* bindings, kinetra::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    // Several entries can have the same target but only one event exists for it, so the check
    // turns false after the first removal. Targets destroyed earlier are already null here.
    for (const std::vector<BoundProperty>* list :
         {&bindings->transforms, &bindings->floats, &bindings->pptrs})
        for (const BoundProperty& bound : *list)
            if (bound.target != nullptr && Object::HasEvent(bound.target, &OnBoundObjectDestroyed, bindings))
                Object::RemoveEvent(bound.target, &OnBoundObjectDestroyed, bindings);
    // Transforms destroyed earlier have left this list, so each remaining one gives back exactly
    // one count.
    for (Transform* t : bindings->countedTransforms)
        Uncount(t);
    kinetra::DestroyValueArray(bindings->defaultValues, allocator);
    kinetra::DestroyValueArrayConstant(bindings->valueConstant, allocator);
    delete bindings;
}

// Without skipShared every bound entry but skip is written, and the sharing flags are ignored.
void WriteTransformValues(const AnimatorGenericBindings& bindings, const kinetra::ValueArray& values,
                          const Transform* skip, bool skipShared)
{
    WriteTransforms(bindings, values, skip, !skipShared, false);
}

// The counterpart of WriteTransformValues with skipShared. As long as no count changes in between,
// the two calls together write each bound entry other than skip once.
void WriteSharedTransformValues(const AnimatorGenericBindings& bindings, const kinetra::ValueArray& values,
                                const Transform* skip)
{
    WriteTransforms(bindings, values, skip, false, true);
}

// The result says nothing about skip or the shared transforms; a caller that writes those has to
// send their changes itself.
bool SettleAnimatorTransformChanges(const AnimatorGenericBindings& bindings, const Transform* skip)
{
    // Rect transforms lay out on change: always the main thread's.
    if (bindings.hasRectTransform)
        return true;
    RefreshSharedTransforms(bindings);
    bool left = false;
    for (size_t i = 0; i < bindings.transforms.size(); ++i)
    {
        Transform* t = static_cast<Transform*>(bindings.transforms[i].target);
        // The loop goes on after a transform that could not be settled, so the others are still
        // settled here and not left for the main thread.
        if (t != nullptr && t != skip && bindings.sharedTransforms[i] == 0 &&
            !t->SettlePendingChangesOfLeaf())
            left = true;
    }
    return left;
}

// Decided when the record is created: true if any position, rotation or scale binding matched the
// root itself.
bool HasRootTransformBinding(const AnimatorGenericBindings& bindings)
{
    return bindings.rootPositionIndex != -1 || bindings.rootRotationIndex != -1 ||
           bindings.rootScaleIndex != -1;
}

// Writes to the root passed in, not to a stored target, and sends the pending changes at once. The
// send happens even when no root value is bound.
void WriteRootTransformValues(const AnimatorGenericBindings& bindings, const kinetra::ValueArray& values,
                              Transform& root)
{
    const int32_t indices[3] = {bindings.rootPositionIndex, bindings.rootRotationIndex,
                                bindings.rootScaleIndex};
    for (int32_t k = 0; k < 3; ++k)
        if (indices[k] >= 0)
        {
            BoundProperty bound;
            // Indices 0, 1 and 2 stand for kinds 1, 2 and 3: position, rotation and scale.
            bound.kind = k + 1;
            bound.target = &root;
            WriteTransform(bound, values, (uint32_t)indices[k], bindings.hasRectTransform);
        }
    root.SendPendingTransformChanged();
}

// Sends what the transform writes left pending, starting from root; call it after them.
void SendAnimatorTransformChanges(Transform& root, const AnimatorGenericBindings& bindings)
{
    if (bindings.changeMask != 0)
        root.SendPendingTransformChanged();
}

namespace
{
// Delays the notification until the writes move on to another object, so it sees all fields of its
// run. Changes to A, A, B, A give three calls: A, B, A. An entry whose write returns false neither
// starts nor ends a run.
template <class Write> void WriteGeneric(const std::vector<BoundProperty>& list, Write write)
{
    Object* pending = nullptr;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const BoundProperty& bound = list[i];
        if (bound.kind == 0 || bound.target == nullptr)
            continue;
        if (!write(bound, (uint32_t)i))
            continue;
        if (pending != nullptr && pending != bound.target)
            pending->AwakeAfterLoad(16);
        pending = bound.target;
    }
    // The last run has no following object to trigger its notification.
    if (pending != nullptr)
        pending->AwakeAfterLoad(16);
}
} // namespace

// The size check comes first, so bindings past the end of a shorter float array are left untouched
// and cause no notification.
void WriteGenericFloatValues(const AnimatorGenericBindings& bindings, const kinetra::ValueArray& values)
{
    WriteGeneric(bindings.floats,
                 [&](const BoundProperty& bound, uint32_t i)
                 {
                     return i < values.m_FloatValues.size() &&
                            AnimationBindingRegistry::SetBoundFloatValue(bound, values.m_FloatValues[i]);
                 });
}

// Works like the float version, but reads the int values with an index of its own that starts at 0
// for the reference bindings.
void WriteGenericPPtrValues(const AnimatorGenericBindings& bindings, const kinetra::ValueArray& values)
{
    WriteGeneric(bindings.pptrs,
                 [&](const BoundProperty& bound, uint32_t i)
                 {
                     return i < values.m_IntValues.size() &&
                            AnimationBindingRegistry::SetBoundPPtrValue(bound, values.m_IntValues[i]);
                 });
}
