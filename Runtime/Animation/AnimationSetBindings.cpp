/*
 * Merges the bindings of a controller's clips into one sorted union and numbers its values, so
 * that clips with different curve layouts can be read through the same indices. Creation runs in
 * dependent passes: the union map decides which bindings stay constant, the listing fixes order
 * and indices, and the clip maps, value constant, layer masks and parameter links follow from that
 * order. The value constant and masks come from the caller's allocator, so the result must be
 * released through the destroy function.
 */
#include "Runtime/Animation/AnimationSetBindings.h"

#include "Runtime/Kinetra/NameID.h"
#include "Runtime/Kinetra/ValueArray.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace
{
constexpr uint16_t kClassTransform = 4;
constexpr uint16_t kClassAnimator = 95;
constexpr uint8_t kCustomNoValue = 8;

// kKindNone and kKindNoValue get no value index, yet a binding of either kind still takes up one
// curve in its clip.
enum EntryKind : int32_t
{
    kKindNone = -1,
    kKindFloat = 1,
    kKindObjectReference = 3,
    kKindPosition = 6,
    kKindRotation = 7,
    kKindScale = 8,
    kKindNoValue = 10,
};

// A transform is classified by its attribute alone, before the reference flag is looked at.
int32_t KindOf(const GenericBinding& b)
{
    if (b.classID == kClassTransform)
    {
        switch (b.attribute)
        {
        case 1:
            return kKindPosition;
        case 2:
            return kKindRotation;
        case 3:
            return kKindScale;
        default:
            return kKindNone;
        }
    }
    if (b.isPPtrCurve != 0)
        return kKindObjectReference;
    if (b.classID == kClassAnimator && b.customType == kCustomNoValue)
        return kKindNoValue;
    return kKindFloat;
}

// Number of consecutive clip curves a binding occupies. Summing them along a clip's bindings gives
// each one's first curve: a position, a rotation and a float start at curves 0, 3 and 7.
uint32_t CurveCount(int32_t kind)
{
    return kind == kKindPosition || kind == kKindScale ? 3 : kind == kKindRotation ? 4 : 1;
}

int32_t SetKind(int32_t kind)
{
    switch (kind)
    {
    case kKindPosition:
        return kSetValuePosition;
    case kKindRotation:
        return kSetValueRotation;
    case kKindScale:
        return kSetValueScale;
    case kKindFloat:
        return kSetValueFloat;
    case kKindObjectReference:
        return kSetValueObjectReference;
    default:
        return -1;
    }
}

struct Less
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const
    {
        return GenericBindingLess(a, b);
    }
};

// The constants are meaningful only while animated is false; kind and index keep their defaults
// until the numbering pass has run.
struct Entry
{
    bool hasState = false;
    bool animated = false;
    float constants[4] = {};
    int32_t kind = kKindNone;
    int32_t index = -1;
};
} // namespace

// This is the key order of the union map, so bindings that compare equal share one entry. For two
// transforms only attribute and path count; script, custom type and reference flag are ignored.
bool GenericBindingLess(const GenericBinding& a, const GenericBinding& b)
{
    if (a.classID == kClassTransform && b.classID == kClassTransform)
    {
        if (a.attribute != b.attribute)
            return a.attribute < b.attribute;
        return a.path < b.path;
    }
    const int32_t ca = a.classID == kClassTransform ? -1 : (int32_t)a.classID;
    const int32_t cb = b.classID == kClassTransform ? -1 : (int32_t)b.classID;
    if (ca != cb)
        return ca < cb;
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script.GetInstanceID() != b.script.GetInstanceID())
        return a.script.GetInstanceID() < b.script.GetInstanceID();
    return a.attribute < b.attribute;
}

AnimationSetBindings* CreateAnimationSetBindings(const kinetra::ControllerConstant* controller,
                                                 const std::vector<PPtr<AnimationClip>>& clipList,
                                                 kinetra::memory::Allocator& allocator)
{
    if (controller == nullptr)
        return nullptr;
    AnimationSetBindings* set = new AnimationSetBindings;
    // Missing clips get a record too, so a record's position equals its clip index.
    set->clips.resize(clipList.size());
    for (size_t i = 0; i < clipList.size(); ++i)
    {
        AnimationClip* clip = clipList[i].Dereference();
        AnimationSetClip& record = set->clips[i];
        record.clipIndex = (uint32_t)i;
        record.clip = clip;
        record.constant = clip != nullptr ? clip->GetRuntimeAsset() : nullptr;
        // A constant without clip data counts as none, which lets the later passes test this one
        // pointer before they dereference m_Clip.
        if (record.constant != nullptr && record.constant->m_Clip.IsNull())
            record.constant = nullptr;
    }

    // The union, with each binding's state over all clips.
    std::map<GenericBinding, Entry, Less> unionMap;
    for (const AnimationSetClip& record : set->clips)
    {
        if (record.constant == nullptr)
            continue;
        const kinetra::Clip& clip = *record.constant->m_Clip;
        // Curves are numbered streamed first, then dense, then constant, so this is the first
        // constant curve.
        const uint32_t firstConstant =
            kinetra::GetStreamedCurveCount(clip) + kinetra::GetDenseCurveCount(clip);
        const uint32_t curveTotal = kinetra::GetClipCurveCount(clip);
        uint32_t curve = 0;
        for (const GenericBinding& binding : record.clip->m_GenericBindings)
        {
            const uint32_t n = CurveCount(KindOf(binding));
            Entry& entry = unionMap[binding];
            // Only a transform whose first curve lies in the constant part can stay constant; once
            // an entry is animated, no later clip resets it.
            if (curve < firstConstant || binding.classID != kClassTransform)
                entry.animated = true;
            else if (!entry.animated)
            {
                float values[4] = {};
                // With 10 streamed and 5 dense curves, a position at curve 16 reads the constant
                // values 1 to 3.
                const uint32_t at = curve - firstConstant;
                for (uint32_t k = 0; k < n; ++k)
                    values[k] = curve + k < curveTotal ? clip.m_ConstantClip.data[at + k] : 0.0f;
                // The first clip with the binding supplies the values and later ones must match
                // them bit for bit. A single differing clip makes the entry animated, because one
                // stored value can no longer stand for all clips. A clip that lacks the binding
                // has no influence.
                if (!entry.hasState)
                    std::memcpy(entry.constants, values, sizeof(values));
                else if (std::memcmp(entry.constants, values, n * sizeof(float)) != 0)
                    entry.animated = true;
            }
            entry.hasState = true;
            curve += n;
        }
    }

    // Animated entries first, then constant ones, each in union order.
    std::vector<std::pair<const GenericBinding*, Entry*>> listed;
    // The pointers stay valid because std::map does not move its nodes.
    for (auto& [binding, entry] : unionMap)
        if (entry.animated)
            listed.push_back({&binding, &entry});
    const size_t animatedCount = listed.size();
    for (auto& [binding, entry] : unionMap)
        if (!entry.animated)
            listed.push_back({&binding, &entry});

    // Each kind counts from 0 in listed order, so its animated values get lower indices than its
    // constant ones. For floats and object references the index is also the position in
    // genericBindings or pptrBindings.
    int32_t counters[kSetValueKindCount] = {};
    for (size_t i = 0; i < listed.size(); ++i)
    {
        const GenericBinding& binding = *listed[i].first;
        Entry& entry = *listed[i].second;
        entry.kind = KindOf(binding);
        const int32_t setKind = SetKind(entry.kind);
        if (setKind >= 0)
            entry.index = counters[setKind]++;
        if (binding.classID == kClassTransform)
        {
            set->transformBindings.push_back({binding.path, binding.attribute});
            if (i < animatedCount)
                ++set->animatedTransformCount;
            else
                for (uint32_t k = 0; k < CurveCount(entry.kind); ++k)
                    set->constantValues.push_back(entry.constants[k]);
        }
        else if (entry.kind == kKindObjectReference)
            set->pptrBindings.push_back(binding);
        else if (entry.kind == kKindFloat)
            set->genericBindings.push_back(binding);
    }

    // Per clip: value index -> curve, and how many curves to sample.
    for (AnimationSetClip& record : set->clips)
    {
        if (record.constant == nullptr)
            continue;
        for (int32_t k = 0; k < kSetValueKindCount; ++k)
            record.curves[k].assign((size_t)counters[k], -1);
        uint32_t curve = 0, evaluated = 0;
        for (const GenericBinding& binding : record.clip->m_GenericBindings)
        {
            // The first pass visited the same clips and bindings, so this lookup finds an existing
            // entry and adds none.
            const Entry& entry = unionMap[binding];
            const int32_t setKind = SetKind(entry.kind);
            // The maps hold 16-bit curve numbers; a binding that starts above 32767 keeps -1.
            if (setKind >= 0 && entry.index >= 0 && curve <= INT16_MAX)
                record.curves[setKind][(size_t)entry.index] = (int16_t)curve;
            curve += CurveCount(entry.kind);
            // The curve counter is already behind this binding, so an animated position followed
            // by a constant rotation gives 3, not 7. A binding that is constant here but animated
            // in another clip still counts.
            if (entry.animated)
                evaluated = curve;
        }
        // Curves named in the index array must be sampled whatever the union says: index 12 raises
        // the count to at least 13, while -1 becomes 0 and changes nothing.
        for (int32_t index : record.constant->m_IndexArray)
            evaluated = std::max<uint32_t>(evaluated, (uint32_t)(index + 1));
        record.evaluatedCurveCount = evaluated;
    }

    // The value constant: floats, object references, transforms.
    const uint32_t valueCount =
        (uint32_t)(set->genericBindings.size() + set->pptrBindings.size() + set->transformBindings.size());
    set->values = kinetra::CreateValueArrayConstant(kinetra::kValueUnset, valueCount, allocator);
    if (set->values != nullptr)
    {
        uint32_t v = 0;
        // The last field counts within one value type, while v runs across the whole array.
        for (size_t i = 0; i < set->genericBindings.size(); ++i, ++v)
            set->values->m_ValueArray[v] = {set->genericBindings[i].attribute, 0, kinetra::kValueFloat,
                                            (uint32_t)i};
        for (size_t i = 0; i < set->pptrBindings.size(); ++i, ++v)
            set->values->m_ValueArray[v] = {set->pptrBindings[i].attribute, 0, kinetra::kValueInt,
                                            (uint32_t)i};
        uint32_t perKind[3] = {};
        for (const TransformBinding& t : set->transformBindings)
        {
            // Components 1 to 3 become 0 to 2. Adding that to kValuePosition relies on the
            // rotation and scale types following it directly.
            const uint32_t kind = t.component >= 1 && t.component <= 3 ? t.component - 1 : 0;
            const uint32_t type = kinetra::kValuePosition + kind;
            set->values->m_ValueArray[v++] = {
                t.path, 0, t.component >= 1 && t.component <= 3 ? type : kinetra::kValueUnset,
                perKind[kind]++};
        }
    }

    // Per layer: the values its skeleton mask lets through.
    for (const kinetra::OffsetPtr<kinetra::LayerConstant>& layer : controller->m_LayerArray)
    {
        kinetra::ValueArrayMask* mask =
            set->values != nullptr ? kinetra::CreateValueArrayMask(*set->values, allocator) : nullptr;
        // Pushed even when null, so that layerMasks stays parallel to the controller's layers.
        set->layerMasks.push_back(mask);
        if (mask == nullptr)
            continue;
        const kinetra::SkeletonMask* skeleton = layer->m_SkeletonMask.Get();
        const bool everything = skeleton == nullptr || skeleton->m_Data.size() == 0;
        for (const kinetra::ValueConstant& value : set->values->m_ValueArray)
        {
            // Floats are on in every layer. Under a non-empty skeleton mask, a transform needs an
            // element with its path hash and a weight above zero.
            bool on = everything || value.m_Type == kinetra::kValueFloat;
            if (!on)
                for (const kinetra::SkeletonMaskElement& element : skeleton->m_Data)
                    if (element.m_Weight > 0.0f && element.m_PathHash == value.m_ID)
                        on = true;
            kinetra::OffsetArray<bool>* flags = nullptr;
            switch (value.m_Type)
            {
            case kinetra::kValueFloat:
                flags = &mask->m_FloatValues;
                break;
            case kinetra::kValueInt:
                flags = &mask->m_IntValues;
                break;
            case kinetra::kValuePosition:
                flags = &mask->m_PositionValues;
                break;
            case kinetra::kValueQuaternion:
                flags = &mask->m_QuaternionValues;
                break;
            case kinetra::kValueScale:
                flags = &mask->m_ScaleValues;
                break;
            default:
                break;
            }
            // A value of unset type leaves flags null and gets no mask bit.
            if (flags != nullptr && value.m_Index < flags->size())
                (*flags)[value.m_Index] = on;
        }
    }

    // Controller parameters driven by float curves of the Animator.
    const kinetra::ValueArrayConstant* parameters = controller->m_Values.Get();
    set->parameterCurves.assign(parameters != nullptr ? parameters->m_ValueArray.size() : 0, -1);
    for (size_t i = 0; i < set->genericBindings.size(); ++i)
    {
        const GenericBinding& binding = set->genericBindings[i];
        if (binding.classID != kClassAnimator || binding.customType == kCustomNoValue)
            continue;
        // The attribute is looked up as a parameter ID. If several bindings name the same
        // parameter, the last one in genericBindings wins.
        const int32_t parameter = kinetra::FindValueIndex(parameters, binding.attribute);
        if (parameter >= 0)
            set->parameterCurves[(size_t)parameter] = (int32_t)i;
    }

    const int32_t gravity =
        kinetra::FindValueIndex(set->values, kinetra::GetNodePlugNameID(kinetra::kNodePlugGravityWeight));
    // The search returns a position in the whole value array, but what is stored is the index
    // within the value's type.
    set->gravityWeightIndex =
        gravity >= 0 ? (int32_t)set->values->m_ValueArray[(uint32_t)gravity].m_Index : -1;
    return set;
}

// Expects the allocator used for creation. The clips and their constants are only referenced by
// the records and are not freed here.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinetra::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    for (kinetra::ValueArrayMask* mask : bindings->layerMasks)
        kinetra::DestroyValueArrayMask(mask, allocator);
    kinetra::DestroyValueArrayConstant(bindings->values, allocator);
    delete bindings;
}
