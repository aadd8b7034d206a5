// Sampling of an Animation's states: the bindings of every curve of every
// played clip, kept until a clip or a target changes; per bound property the
// states' curves evaluated at their wrapped times, blended by the states'
// weights and written; one change notification per animated subtree.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRemovalStamp.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/ScriptAsset.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Curve slots carry the curve's type in their low bits, so a slot shared by
// curves of different types under one key is never read as the wrong type.
enum SlotType : uintptr_t
{
    // The value 0 for floats means that tagging leaves a float curve's address unchanged. The mask
    // covers the two low bits, enough for the three types.
    kSlotFloat = 0,
    kSlotVector3 = 1,
    kSlotQuaternion = 2,
    kSlotTypeMask = 3,
};

// Needs curves aligned to at least four bytes, so that the two low address bits are free. A
// quaternion curve at 0x1000 becomes 0x1002.
const void* MakeSlot(const void* curve, SlotType type)
{
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(curve) | type);
}

// Undoes the tagging, but only for the expected type: 0x1002 read as a quaternion gives 0x1000,
// and read as a vector gives null. The test for 0 is needed because an empty slot would otherwise
// pass as a float curve.
template <class Curve> Curve* SlotCurve(const void* slot, SlotType type)
{
    const uintptr_t raw = reinterpret_cast<uintptr_t>(slot);
    if (raw == 0 || (raw & kSlotTypeMask) != type)
        return nullptr;
    return reinterpret_cast<Curve*>(raw & ~uintptr_t(kSlotTypeMask));
}

// Must agree with the tags ForEachCurve puts on its curves, or the blend would find no curve for
// the property. Only the low four bits of the kind select the type.
SlotType SlotTypeForKind(uint32_t kind)
{
    switch (kind & 0xF)
    {
    case kBoundLocalPosition:
    case kBoundLocalScale:
        return kSlotVector3;
    case kBoundLocalRotation:
        return kSlotQuaternion;
    default:
        return kSlotFloat;
    }
}

// The slot array is tested before it is indexed, since a state may have none yet. A curve that
// RebuildStateBindings left out has a null slot and does not count here.
bool Contributes(const AnimationState& state, int property)
{
    return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > 0.0001f &&
           state.GetCurveSlots() != nullptr && state.GetCurveSlots()[property] != nullptr;
}

// Weights of the candidate states for one property: higher layers (first in
// the sorted list) take their share first, lower ones what remains; the
// result is normalised.
void ComputeStateWeights(const std::vector<AnimationState*>& states, Animation::BlendScratch& scratch)
{
    // The contributes flags must be filled in for every state before the call, and the states must
    // be in SortStates order, because groups are formed from neighbours.
    const std::vector<char>& contributes = scratch.contributes;
    std::vector<float>& weights = scratch.weights;
    std::vector<int>& groups = scratch.groups;
    const size_t n = states.size();
    if (n == 1)
    {
        // The usual case, one playing state: the steps below reduce to this.
        const float w = contributes[0] ? states[0]->GetWeight() : 0.0f;
        // A lone state ends at full weight whatever its own weight: 0.3 gives 0.3 / 0.3 = 1, and 3
        // is first scaled to 1. Fading out a single state therefore does not fade its pose.
        const float v = w * (1.0f / std::max(w, 1.0f));
        weights.resize(1);
        weights[0] = v > 0.0001f ? v / v : 0.0f;
        return;
    }
    weights.assign(n, 0.0f);
    groups.assign(n, 0);
    // A new group at each playing state whose layer differs from the last
    // playing state's: a state that does not play between two layers must
    // not merge them.
    int group = 0;
    bool anyBefore = false;
    int lastLayer = 0;
    for (size_t k = 0; k < n; ++k)
    {
        if (contributes[k])
        {
            if (anyBefore && states[k]->GetLayer() != lastLayer)
                ++group;
            anyBefore = true;
            lastLayer = states[k]->GetLayer();
        }
        groups[k] = group;
    }
    // The summed weight of each group decides both how its states are scaled and how much is left
    // for the groups below.
    std::vector<float>& sums = scratch.sums;
    sums.assign(size_t(group) + 1, 0.0f);
    for (size_t k = 0; k < n; ++k)
        if (contributes[k])
            sums[size_t(groups[k])] += states[k]->GetWeight();
    std::vector<float>& factors = scratch.factors;
    factors.assign(sums.size(), 0.0f);
    float remaining = 1.0f;
    // With a top layer of weight 0.25 over a layer of weight 1, the factors are 1 and 0.75, giving
    // weights 0.25 and 0.75. Two states of weight 1 in one layer sum to 2, so each gets 0.5 and
    // the remainder is clamped to 0, leaving nothing for lower layers.
    for (size_t g = 0; g < sums.size(); ++g)
    {
        factors[g] = remaining / std::max(sums[g], 1.0f);
        remaining = std::max(0.0f, remaining - remaining * sums[g]);
    }
    float total = 0;
    for (size_t k = 0; k < n; ++k)
        if (contributes[k])
        {
            weights[k] = states[k]->GetWeight() * factors[size_t(groups[k])];
            total += weights[k];
        }
    // Makes the weights add up to 1 even when the layers do not fill the whole share: 0.25 over
    // 0.25 gives 0.25 and 0.1875, which become about 0.57 and 0.43. A negligible total yields
    // zeros instead of a division by almost nothing.
    for (size_t k = 0; k < n; ++k)
        weights[k] = total > 0.0001f ? weights[k] / total : 0.0f;
}

// Object notification for fields written in place: one AwakeAfterLoad(0)
// after each run of writes into one object.
struct PendingNotification
{
    Object* object = nullptr;
    void Wrote(Object* target)
    {
        // Call this after the write. The previous object is notified only when a write goes to a
        // different one, so the last object needs a final Flush.
        if (target == object)
            return;
        Flush();
        object = target;
    }
    void Flush()
    {
        if (object != nullptr)
            object->AwakeAfterLoad(0);
        object = nullptr;
    }
};
} // namespace

void Animation::SampleInternal()
{
    // Validation comes first because it may request the rebuild handled next. Sorting can follow
    // the rebuild since each state holds its own curve slots, which move with it.
    ValidateBoundProperties();
    if ((m_DirtyMask & AnimationState::kRebuildBindings) != 0)
        RebuildStateBindings();
    if ((m_DirtyMask & AnimationState::kResortStates) != 0)
        SortStates();
    if (m_Bindings.bound.empty())
        return;
    BlendStates();
    SendTransformChanges();
}

void Animation::ValidateBoundProperties()
{
    // Nothing was unloaded since the last check: every target still is.
    const uint32_t stamp = GetLoadedObjectRemovalStamp();
    if (stamp == m_CheckedRemovalStamp)
        return;
    // The stamp is recorded before the scan; a stale target found below leaves the rebuild flag
    // behind, so the check need not be repeated.
    m_CheckedRemovalStamp = stamp;
    for (const LegacyBoundProperty& property : m_Bindings.bound)
    {
        if (property.targetInstanceID == 0)
            continue;
        // Comparing the pointer as well as the ID also catches a different object loaded under the
        // same ID. One mismatch drops all bindings, so no write goes through an old pointer; the
        // return is needed because the list being walked has just been replaced.
        if (Object::FindLoadedObject(property.targetInstanceID) != property.target)
        {
            m_Bindings = LegacyBindingResult();
            m_DirtyMask |= AnimationState::kRebuildBindings;
            return;
        }
    }
}

namespace
{
// Visits each curve with its key, tagged slot and key count. Hashes are computed on first use and
// stored in the clip. Keys and slots point into the clip's own strings and curves, so they hold
// only while those vectors stay unchanged.
template <class Visit> void ForEachCurve(AnimationClip& clip, Visit visit)
{
    for (QuaternionCurve& c : clip.m_RotationCurves)
    {
        if (c.hash == 0)
            c.hash = CurveBindingKey::ComputeHash(c.path.c_str(), "m_LocalRotation");
        CurveBindingKey key;
        key.path = c.path.c_str();
        key.classID = kClassIDTransform;
        key.attribute = "m_LocalRotation";
        key.hash = c.hash;
        visit(key, MakeSlot(&c.curve, kSlotQuaternion), c.curve.GetKeyCount());
    }
    for (Vector3Curve& c : clip.m_PositionCurves)
    {
        if (c.hash == 0)
            c.hash = CurveBindingKey::ComputeHash(c.path.c_str(), "m_LocalPosition");
        CurveBindingKey key;
        key.path = c.path.c_str();
        key.classID = kClassIDTransform;
        key.attribute = "m_LocalPosition";
        key.hash = c.hash;
        visit(key, MakeSlot(&c.curve, kSlotVector3), c.curve.GetKeyCount());
    }
    for (Vector3Curve& c : clip.m_ScaleCurves)
    {
        if (c.hash == 0)
            c.hash = CurveBindingKey::ComputeHash(c.path.c_str(), "m_LocalScale");
        CurveBindingKey key;
        key.path = c.path.c_str();
        key.classID = kClassIDTransform;
        key.attribute = "m_LocalScale";
        key.hash = c.hash;
        visit(key, MakeSlot(&c.curve, kSlotVector3), c.curve.GetKeyCount());
    }
    for (FloatCurve& c : clip.m_FloatCurves)
    {
        if (c.hash == 0)
            c.hash = CurveBindingKey::ComputeHash(c.path.c_str(), c.attribute.c_str());
        CurveBindingKey key;
        key.path = c.path.c_str();
        key.classID = c.classID;
        key.attribute = c.attribute.c_str();
        // Path and attribute alone make up the hash, so two float curves on different components
        // can share one; the class and script in the key tell them apart.
        key.script = c.script.Dereference();
        key.hash = c.hash;
        visit(key, MakeSlot(&c.curve, kSlotFloat), c.curve.GetKeyCount());
    }
}
} // namespace

void Animation::RebuildStateBindings()
{
    CurveBindingKeySet keys;
    Velmo::GameObject* go = GetGameObjectPtr();
    Transform* root = go != nullptr ? go->GetTransform() : nullptr;
    if (root != nullptr)
    {
        // The first pass gathers the keys of all states, so that states animating the same
        // property share one index. Slots can only be sized and filled once that set is complete.
        for (AnimationState* state : m_States)
            if (AnimationClip* clip = state->GetClip())
                ForEachCurve(*clip, [&](const CurveBindingKey& key, const void*, int) { keys.Insert(key); });
        BindLegacyCurves(keys, *root, m_Bindings);
        const int count = keys.GetCount();
        for (AnimationState* state : m_States)
        {
            state->AllocateCurveSlots(count);
            if (AnimationClip* clip = state->GetClip())
                ForEachCurve(*clip,
                             [&](const CurveBindingKey& key, const void* slot, int keyCount)
                             {
                                 // Curves with fewer than two keys get no slot. Their key is still
                                 // in the set, but unless another state has a longer curve for it,
                                 // the property is never written.
                                 if (keyCount < 2)
                                     return;
                                 // The key's index is also the index into the bound properties:
                                 // BlendStates uses the same number for both.
                                 const int index = keys.Find(key);
                                 if (index >= 0)
                                     state->SetCurveSlot(index, slot);
                             });
        }
    }
    else
        m_Bindings = LegacyBindingResult();
    // Cleared even when there was no root transform, so the empty result stays until something
    // requests another rebuild.
    m_DirtyMask &= ~uint32_t(AnimationState::kRebuildBindings);
}

// Higher layers come first, as ComputeStateWeights requires. Within a layer names run in
// descending order, which gives a fixed blending order that does not depend on how states were
// added.
void Animation::SortStates()
{
    std::stable_sort(m_States.begin(), m_States.end(),
                     [](const AnimationState* a, const AnimationState* b)
                     {
                         if (a->GetLayer() != b->GetLayer())
                             return a->GetLayer() > b->GetLayer();
                         return a->GetName() > b->GetName();
                     });
    m_DirtyMask &= ~uint32_t(AnimationState::kResortStates);
}

void Animation::BlendStates()
{
    const size_t n = m_States.size();
    std::vector<char>& contributes = m_BlendScratch.contributes;
    std::vector<char>& previous = m_BlendScratch.previous;
    const std::vector<float>& weights = m_BlendScratch.weights;
    contributes.assign(n, 0);
    // An empty list differs in size from any non-empty set of states, so the first property with a
    // contributor always computes the weights.
    previous.clear();
    PendingNotification pending;
    for (size_t p = 0; p < m_Bindings.bound.size(); ++p)
    {
        const LegacyBoundProperty& property = m_Bindings.bound[p];
        const uint32_t kind = property.kind & 0xF;
        if (kind == kBoundUnbound)
            continue;
        // States that contribute to consecutive properties are usually the
        // same: the weights are computed again only when the set changes.
        bool any = false;
        bool same = previous.size() == n;
        for (size_t k = 0; k < n; ++k)
        {
            const char c = Contributes(*m_States[k], int(p)) ? 1 : 0;
            same = same && previous[k] == c;
            contributes[k] = c;
            any = any || c;
        }
        // Leaves the property at its current value. The previous set is not updated, so it still
        // matches the weights computed last.
        if (!any)
            continue;
        if (!same)
        {
            ComputeStateWeights(m_States, m_BlendScratch);
            previous.assign(contributes.begin(), contributes.end());
        }
        const SlotType type = SlotTypeForKind(kind);
        if (kind == kBoundLocalPosition || kind == kBoundLocalScale)
        {
            Vector3f sum(0, 0, 0);
            bool wrote = false;
            for (size_t k = 0; k < n; ++k)
            {
                auto* curve = contributes[k] && weights[k] > 0.0f
                                  ? SlotCurve<AnimationCurveVec3>(m_States[k]->GetCurveSlots()[p], type)
                                  : nullptr;
                if (curve == nullptr)
                    continue;
                // The weights add up to 1, so the plain sum is an average. Each state samples at
                // its own wrapped time.
                sum += curve->Evaluate(m_States[k]->GetWrappedTime()) * weights[k];
                wrote = true;
            }
            if (!wrote)
                continue;
            // The silent setters leave out the change notification here; SendTransformChanges
            // sends it after all properties are written.
            auto* transform = static_cast<Transform*>(property.target);
            if (kind == kBoundLocalPosition)
                transform->SetLocalPositionSilently(sum);
            else
                transform->SetLocalScaleSilently(sum);
        }
        else if (kind == kBoundLocalRotation)
        {
            // Starts at zero, so the first sample has a dot product of 0 and is never negated.
            Quaternionf q(0, 0, 0, 0);
            bool wrote = false;
            for (size_t k = 0; k < n; ++k)
            {
                auto* curve = contributes[k] && weights[k] > 0.0f
                                  ? SlotCurve<AnimationCurveQuat>(m_States[k]->GetCurveSlots()[p], type)
                                  : nullptr;
                if (curve == nullptr)
                    continue;
                Quaternionf s = curve->Evaluate(m_States[k]->GetWrappedTime());
                // A quaternion and its negation are the same rotation, yet would cancel in a sum:
                // (0,0,0,1) and (0,0,0,-1) at 0.5 each give zero. Negating the second yields
                // (0,0,0,1) instead.
                if (Dot(s, q) < 0.0f)
                    s = -s;
                q = q + s * weights[k];
                wrote = true;
            }
            if (!wrote)
                continue;
            // A weighted sum of unit quaternions is generally shorter than 1 and must be
            // normalised. A nearly zero sum has no usable direction, so identity is written.
            const float length = Magnitude(q);
            if (length < 0.00001f)
                q = Quaternionf(0, 0, 0, 1);
            else
                q = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
            static_cast<Transform*>(property.target)->SetLocalRotationSilently(q);
        }
        else
        {
            float value = 0;
            bool wrote = false;
            for (size_t k = 0; k < n; ++k)
            {
                auto* curve = contributes[k] && weights[k] > 0.0f
                                  ? SlotCurve<AnimationCurve>(m_States[k]->GetCurveSlots()[p], type)
                                  : nullptr;
                if (curve == nullptr)
                    continue;
                value += weights[k] * curve->EvaluateClamp(m_States[k]->GetWrappedTime());
                wrote = true;
            }
            if (!wrote)
                continue;
            // Only successful writes of the plain float and bool kinds notify the target; other
            // kinds written through SetLegacyBoundValue do not.
            if (SetLegacyBoundValue(property, value) && (kind == kBoundFloat || kind == kBoundBool))
                pending.Wrote(property.target);
        }
    }
    // Without this the last object written would never be notified.
    pending.Flush();
}

void Animation::SendTransformChanges()
{
    // Runs after the whole blend, so receivers see the finished pose. It goes to every animated
    // transform in the bindings, whether or not a value was written this time.
    const int mask = m_Bindings.transformMask | (m_AnimatePhysics ? 16 : 0);
    for (Transform* transform : m_Bindings.animatedTransforms)
        transform->SendTransformChanged(mask);
}
