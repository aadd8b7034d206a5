/*
 * Creates, copies, masks and blends arrays that keep animated values grouped by kind, with one
 * slot array per kind. A constant lists the entries and gives each a kind and a slot; counting its
 * entries sizes both the value arrays and the masks, so slot i of a mask flags slot i of the
 * matching value array. The mapped copies work on entry indices and go through the constants to
 * find slots, while the other operations pair slots directly and need arrays of the same layout.
 * Loops stop at the shortest array involved, so values beyond it keep their contents. For
 * layering, start with every notWritten flag that matters set, then apply the layers from lowest
 * to highest.
 */
#include "Runtime/Kinetra/ValueArray.h"

#include "Runtime/Kinetra/KinetraMath.h"

#include <cstring>

namespace kinetra
{
namespace
{
// Returns false only when the allocator yields null for a non-zero count. An empty array also has
// no storage but counts as success, so callers must test the result and not the pointer.
template <class T> bool AllocateArray(OffsetArray<T>& array, uint32_t count, memory::Allocator& allocator)
{
    if (count == 0)
    {
        array.Assign(nullptr, 0);
        return true;
    }
    T* elements = allocator.ConstructArray<T>(count);
    array.Assign(elements, count);
    return elements != nullptr;
}

// Tests the pointer because empty arrays own no storage. The destroy functions depend on this when
// they clean up an object whose later arrays were never allocated.
template <class T> void FreeArray(OffsetArray<T>& array, memory::Allocator& allocator)
{
    if (array.data() != nullptr)
        allocator.Deallocate(array.data());
    array.Assign(nullptr, 0);
}

// Bools and triggers share one slot array, so they share one counter. An unset or unknown type
// takes no slot and is left out of the counts.
void Count(ValueCounts& counts, uint32_t type)
{
    switch (type)
    {
    case kValueFloat:
        ++counts.floats;
        break;
    case kValueInt:
        ++counts.ints;
        break;
    case kValueBool:
    case kValueTrigger:
        ++counts.bools;
        break;
    case kValuePosition:
        ++counts.positions;
        break;
    case kValueQuaternion:
        ++counts.quaternions;
        break;
    case kValueScale:
        ++counts.scales;
        break;
    default:
        break;
    }
}

// Copies only what both arrays hold: 5 source elements into 3 slots copies 3, and 2 into 3 leaves
// the third slot as it was.
template <class T> void CopyPrefix(const OffsetArray<T>& source, OffsetArray<T>& destination)
{
    const uint32_t n = source.size() < destination.size() ? source.size() : destination.size();
    // An empty array may have a null pointer, which memcpy must not receive even for zero bytes.
    if (n != 0)
        std::memcpy(destination.data(), source.data(), n * sizeof(T));
}

// The shortest of mask, source and destination sets the range. Slots with a clear flag keep the
// destination's value.
template <class T>
void CopyMasked(const OffsetArray<T>& source, OffsetArray<T>& destination, const OffsetArray<bool>& mask)
{
    uint32_t n = mask.size();
    n = n < source.size() ? n : source.size();
    n = n < destination.size() ? n : destination.size();
    for (uint32_t i = 0; i < n; ++i)
        if (mask[i])
            destination[i] = source[i];
}

// Both indices are slots within the array that the type selects, not entry indices of a constant.
// The call does nothing if either slot is out of range or the type has no slot.
void CopySlot(const ValueArray& source, uint32_t sourceIndex, ValueArray& destination,
              uint32_t destinationIndex, uint32_t type)
{
    // The lambda is generic because the kinds differ in element type; each case below passes the
    // same member of both arrays, so the types agree.
    auto copy = [&](const auto& from, auto& to)
    {
        if (sourceIndex < from.size() && destinationIndex < to.size())
            to[destinationIndex] = from[sourceIndex];
    };
    switch (type)
    {
    case kValueFloat:
        copy(source.m_FloatValues, destination.m_FloatValues);
        break;
    case kValueInt:
        copy(source.m_IntValues, destination.m_IntValues);
        break;
    case kValueBool:
    case kValueTrigger:
        copy(source.m_BoolValues, destination.m_BoolValues);
        break;
    case kValuePosition:
        copy(source.m_PositionValues, destination.m_PositionValues);
        break;
    case kValueQuaternion:
        copy(source.m_QuaternionValues, destination.m_QuaternionValues);
        break;
    case kValueScale:
        copy(source.m_ScaleValues, destination.m_ScaleValues);
        break;
    default:
        break;
    }
}

// Lists the five masked kinds in one place for the mask operations. A new masked kind must be
// added here and in ForEachMaskPair, or those operations will pass it by.
template <class F> void ForEachMask(ValueArrayMask& mask, F f)
{
    f(mask.m_IntValues);
    f(mask.m_FloatValues);
    f(mask.m_PositionValues);
    f(mask.m_QuaternionValues);
    f(mask.m_ScaleValues);
}

template <class F> void ForEachMaskPair(ValueArrayMask& mask, const ValueArrayMask& other, F f)
{
    f(mask.m_IntValues, other.m_IntValues);
    f(mask.m_FloatValues, other.m_FloatValues);
    f(mask.m_PositionValues, other.m_PositionValues);
    f(mask.m_QuaternionValues, other.m_QuaternionValues);
    f(mask.m_ScaleValues, other.m_ScaleValues);
}

uint32_t Min(uint32_t a, uint32_t b)
{
    return a < b ? a : b;
}

// Number of masked values of one kind that every array holds.
template <class T> uint32_t Common(const OffsetArray<bool>& mask, const OffsetArray<T>& output)
{
    return Min(mask.size(), output.size());
}

// A quaternion and its negation are the same rotation but cancel when summed, so q is flipped onto
// the side of the running sum. With sum (0,0,0,0.5), q (0,0,0,-1) and w 0.5 the dot product is
// -0.5, the weight becomes -0.5 and the sum grows to (0,0,0,1) instead of falling to zero. Against
// an all-zero sum the dot product is 0, so the first term keeps its sign.
void AccumulateAligned(float4& sum, const float4& q, float w)
{
    sum = sum + q * (Dot(sum, q) < 0.0f ? -w : w);
}
} // namespace

// Counts entries and ignores m_Index. Arrays sized from this result fit the constant only if the
// slots of each kind stay below that kind's count.
ValueCounts CountValues(const ValueArrayConstant& constant)
{
    ValueCounts counts;
    for (const ValueConstant& value : constant.m_ValueArray)
        Count(counts, value.m_Type);
    return counts;
}

ValueCounts CountValues(const ValueArray& values)
{
    ValueCounts counts;
    counts.bools = values.m_BoolValues.size();
    counts.ints = values.m_IntValues.size();
    counts.floats = values.m_FloatValues.size();
    counts.positions = values.m_PositionValues.size();
    counts.quaternions = values.m_QuaternionValues.size();
    counts.scales = values.m_ScaleValues.size();
    return counts;
}

uint32_t SlotCount(const ValueCounts& counts, uint32_t type)
{
    switch (type)
    {
    case kValueFloat:
        return counts.floats;
    case kValueInt:
        return counts.ints;
    case kValueBool:
    case kValueTrigger:
        return counts.bools;
    case kValuePosition:
        return counts.positions;
    case kValueQuaternion:
        return counts.quaternions;
    case kValueScale:
        return counts.scales;
    default:
        return 0;
    }
}

// Builds entries of a single type and returns null if either allocation fails. The caller owns the
// result and releases it with DestroyValueArrayConstant.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = allocator.Construct<ValueArrayConstant>();
    if (constant == nullptr)
        return nullptr;
    if (!AllocateArray(constant->m_ValueArray, count, allocator))
    {
        allocator.Deallocate(constant);
        return nullptr;
    }
    // With just one type present, the entry index doubles as the slot: three floats get slots 0, 1
    // and 2. The IDs are not set here.
    for (uint32_t i = 0; i < count; ++i)
    {
        constant->m_ValueArray[i].m_Type = type;
        constant->m_ValueArray[i].m_Index = i;
    }
    return constant;
}

// Copies at most the first count entries. Slots are copied as they stand and not renumbered, so
// they still refer to the source's layout.
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count,
                                           memory::Allocator& allocator)
{
    // Without this clamp the memcpy below would read past the end of the source.
    count = Min(count, source.m_ValueArray.size());
    // The unset type is only a placeholder, since the copy overwrites every entry in full.
    ValueArrayConstant* constant = CreateValueArrayConstant(kValueUnset, count, allocator);
    if (constant != nullptr && count != 0)
        std::memcpy(constant->m_ValueArray.data(), source.m_ValueArray.data(), count * sizeof(ValueConstant));
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // The entries must go first, because the pointer to them lives inside the constant.
    FreeArray(constant->m_ValueArray, allocator);
    allocator.Deallocate(constant);
}

// Builds an array with one slot per counted entry, set to neutral contents. It returns either a
// complete array, which the caller must destroy, or null with everything already released.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    const ValueCounts counts = CountValues(constant);
    ValueArray* values = allocator.Construct<ValueArray>();
    if (values == nullptr)
        return nullptr;
    // After the first failure the && chain skips the remaining allocations, and the single cleanup
    // below frees whatever was obtained.
    bool ok = AllocateArray(values->m_BoolValues, counts.bools, allocator);
    ok = ok && AllocateArray(values->m_IntValues, counts.ints, allocator);
    ok = ok && AllocateArray(values->m_FloatValues, counts.floats, allocator);
    ok = ok && AllocateArray(values->m_PositionValues, counts.positions, allocator);
    ok = ok && AllocateArray(values->m_QuaternionValues, counts.quaternions, allocator);
    ok = ok && AllocateArray(values->m_ScaleValues, counts.scales, allocator);
    if (!ok)
    {
        DestroyValueArray(values, allocator);
        return nullptr;
    }
    for (bool& b : values->m_BoolValues)
        b = false;
    for (int32_t& v : values->m_IntValues)
        v = 0;
    for (float& v : values->m_FloatValues)
        v = 0.0f;
    for (float4& v : values->m_PositionValues)
        v = {0, 0, 0, 0};
    // The neutral rotation is the identity quaternion, with w = 1; all zeros would not be a
    // rotation.
    for (float4& v : values->m_QuaternionValues)
        v = {0, 0, 0, 1};
    // The neutral scale is one, because zero would collapse whatever uses it.
    for (float4& v : values->m_ScaleValues)
        v = {1, 1, 1, 1};
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values == nullptr)
        return;
    FreeArray(values->m_BoolValues, allocator);
    FreeArray(values->m_IntValues, allocator);
    FreeArray(values->m_FloatValues, allocator);
    FreeArray(values->m_PositionValues, allocator);
    FreeArray(values->m_QuaternionValues, allocator);
    FreeArray(values->m_ScaleValues, allocator);
    allocator.Deallocate(values);
}

// Uses the same counts as CreateValueArray, so a mask and a value array made from one constant
// line up slot by slot. All flags start clear, which means nothing is selected until the caller
// sets some.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    const ValueCounts counts = CountValues(constant);
    ValueArrayMask* mask = allocator.Construct<ValueArrayMask>();
    if (mask == nullptr)
        return nullptr;
    bool ok = AllocateArray(mask->m_IntValues, counts.ints, allocator);
    ok = ok && AllocateArray(mask->m_FloatValues, counts.floats, allocator);
    ok = ok && AllocateArray(mask->m_PositionValues, counts.positions, allocator);
    ok = ok && AllocateArray(mask->m_QuaternionValues, counts.quaternions, allocator);
    ok = ok && AllocateArray(mask->m_ScaleValues, counts.scales, allocator);
    if (!ok)
    {
        DestroyValueArrayMask(mask, allocator);
        return nullptr;
    }
    FillValueArrayMask(*mask, false);
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    ForEachMask(*mask, [&](OffsetArray<bool>& flags) { FreeArray(flags, allocator); });
    allocator.Deallocate(mask);
}

int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const uint32_t n = constant->m_ValueArray.size();
    for (uint32_t i = 0; i < n; ++i)
        if (constant->m_ValueArray[i].m_ID == id)
            return (int32_t)i;
    return -1;
}

// Copies by slot with no regard to IDs, so both arrays should come from the same layout; use the
// mapped copies otherwise. Unlike the masked copy, this one includes bools.
void CopyValueArray(const ValueArray& source, ValueArray& destination)
{
    CopyPrefix(source.m_BoolValues, destination.m_BoolValues);
    CopyPrefix(source.m_IntValues, destination.m_IntValues);
    CopyPrefix(source.m_FloatValues, destination.m_FloatValues);
    CopyPrefix(source.m_PositionValues, destination.m_PositionValues);
    CopyPrefix(source.m_QuaternionValues, destination.m_QuaternionValues);
    CopyPrefix(source.m_ScaleValues, destination.m_ScaleValues);
}

// The map needs one element per destination entry. If map[2] is 5, source entry 5 is a float in
// slot 1 and destination entry 2 a float in slot 0, then float slot 1 is copied to float slot 0.
// One source entry may feed several destinations.
void CopyValueArrayFromMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                              const ValueArrayConstant& destinationConstant, ValueArray& destination,
                              const int32_t* map)
{
    const uint32_t n = destinationConstant.m_ValueArray.size();
    for (uint32_t i = 0; i < n; ++i)
    {
        const int32_t from = map[i];
        // The sign is tested before the cast, and the upper bound guards against a map built for a
        // larger source.
        if (from < 0 || (uint32_t)from >= sourceConstant.m_ValueArray.size())
            continue;
        const ValueConstant& s = sourceConstant.m_ValueArray[(uint32_t)from];
        const ValueConstant& d = destinationConstant.m_ValueArray[i];
        // The types must match exactly: a trigger is not copied to a bool, although both live in
        // the bool array.
        if (s.m_Type == d.m_Type)
            CopySlot(source, s.m_Index, destination, d.m_Index, d.m_Type);
    }
}

// Here the map needs one element per source entry. If two source entries map to the same
// destination, the later one wins.
void CopyValueArrayToMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                            const ValueArrayConstant& destinationConstant, ValueArray& destination,
                            const int32_t* map)
{
    const uint32_t n = sourceConstant.m_ValueArray.size();
    for (uint32_t i = 0; i < n; ++i)
    {
        const int32_t to = map[i];
        if (to < 0 || (uint32_t)to >= destinationConstant.m_ValueArray.size())
            continue;
        const ValueConstant& s = sourceConstant.m_ValueArray[i];
        const ValueConstant& d = destinationConstant.m_ValueArray[(uint32_t)to];
        if (s.m_Type == d.m_Type)
            CopySlot(source, s.m_Index, destination, d.m_Index, d.m_Type);
    }
}

void CopyValueArrayMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    CopyMasked(source.m_PositionValues, destination.m_PositionValues, mask.m_PositionValues);
    CopyMasked(source.m_QuaternionValues, destination.m_QuaternionValues, mask.m_QuaternionValues);
    CopyMasked(source.m_ScaleValues, destination.m_ScaleValues, mask.m_ScaleValues);
    CopyMasked(source.m_FloatValues, destination.m_FloatValues, mask.m_FloatValues);
    CopyMasked(source.m_IntValues, destination.m_IntValues, mask.m_IntValues);
}

void FillValueArrayMask(ValueArrayMask& mask, bool flag)
{
    ForEachMask(mask,
                [&](OffsetArray<bool>& flags)
                {
                    for (bool& f : flags)
                        f = flag;
                });
}

void CopyValueArrayMask(const ValueArrayMask& source, ValueArrayMask& destination)
{
    // ForEachMaskPair hands over the mutable mask first, so the destination is the first lambda
    // parameter and the arguments swap places for CopyPrefix.
    ForEachMaskPair(destination, source,
                    [](OffsetArray<bool>& d, const OffsetArray<bool>& s) { CopyPrefix(s, d); });
}

void OrValueArrayMasks(ValueArrayMask& mask, const ValueArrayMask& other)
{
    ForEachMaskPair(mask, other,
                    [](OffsetArray<bool>& d, const OffsetArray<bool>& s)
                    {
                        for (uint32_t i = 0, n = Min(d.size(), s.size()); i < n; ++i)
                            d[i] = d[i] || s[i];
                    });
}

void AndValueArrayMasks(ValueArrayMask& mask, const ValueArrayMask& other)
{
    ForEachMaskPair(mask, other,
                    [](OffsetArray<bool>& d, const OffsetArray<bool>& s)
                    {
                        // Flags beyond the end of the shorter mask are left alone; they are not
                        // cleared as if the other mask held false there.
                        for (uint32_t i = 0, n = Min(d.size(), s.size()); i < n; ++i)
                            d[i] = d[i] && s[i];
                    });
}

void InvertValueArrayMask(ValueArrayMask& mask)
{
    ForEachMask(mask,
                [](OffsetArray<bool>& flags)
                {
                    for (bool& f : flags)
                        f = !f;
                });
}

// Each slot is worked out completely before it is stored, so an input array may also be the
// output.
void BlendValueArrays(const ValueArray* defaults, ValueArray& output, const ValueArray* const* arrays,
                      const float* weights, uint32_t count, const ValueArrayMask& mask)
{
    float sum = 0.0f;
    for (uint32_t j = 0; j < count; ++j)
        sum += weights[j];
    // Weights of 0.3 and 0.5 leave a rest of 0.2 for the defaults. A sum of 1 or more adds no
    // default, and the weights are then used as given, without being scaled back to 1.
    const bool fill = defaults != nullptr && sum < 1.0f;
    const float rest = 1.0f - sum;

    // The pointer to member lets one loop serve both positions and scales.
    auto blendVector = [&](auto member, const OffsetArray<bool>& flags)
    {
        OffsetArray<float4>& out = output.*member;
        for (uint32_t i = 0, n = Common(flags, out); i < n; ++i)
        {
            if (!flags[i])
                continue;
            float4 v = {0, 0, 0, 0};
            for (uint32_t j = 0; j < count; ++j)
                if (i < (arrays[j]->*member).size())
                    v = v + (arrays[j]->*member)[i] * weights[j];
            if (fill && i < (defaults->*member).size())
                v = v + (defaults->*member)[i] * rest;
            out[i] = v;
        }
    };
    blendVector(&ValueArray::m_PositionValues, mask.m_PositionValues);
    blendVector(&ValueArray::m_ScaleValues, mask.m_ScaleValues);

    for (uint32_t i = 0, n = Common(mask.m_FloatValues, output.m_FloatValues); i < n; ++i)
    {
        if (!mask.m_FloatValues[i])
            continue;
        float v = 0.0f;
        for (uint32_t j = 0; j < count; ++j)
            if (i < arrays[j]->m_FloatValues.size())
                v += arrays[j]->m_FloatValues[i] * weights[j];
        if (fill && i < defaults->m_FloatValues.size())
            v += defaults->m_FloatValues[i] * rest;
        output.m_FloatValues[i] = v;
    }

    // The first array with a contribution fixes the sign that later ones are aligned to. The
    // default joins last and is aligned in the same way.
    for (uint32_t i = 0, n = Common(mask.m_QuaternionValues, output.m_QuaternionValues); i < n; ++i)
    {
        if (!mask.m_QuaternionValues[i])
            continue;
        float4 q = {0, 0, 0, 0};
        for (uint32_t j = 0; j < count; ++j)
            if (i < arrays[j]->m_QuaternionValues.size())
                AccumulateAligned(q, arrays[j]->m_QuaternionValues[i], weights[j]);
        if (fill && i < defaults->m_QuaternionValues.size())
            AccumulateAligned(q, defaults->m_QuaternionValues[i], rest);
        // A weighted sum of unit quaternions is generally not of unit length, so it has to be
        // normalised to be a rotation again.
        output.m_QuaternionValues[i] = QuatNormalize(q);
    }

    // Ints are picked, not averaged, and the defaults play no part. With no input arrays there is
    // nothing to pick, so the output keeps its value.
    for (uint32_t i = 0, n = Common(mask.m_IntValues, output.m_IntValues); i < n; ++i)
    {
        if (!mask.m_IntValues[i] || count == 0)
            continue;
        uint32_t heaviest = 0;
        if (count >= 2)
            for (uint32_t j = 1; j < count; ++j)
                if (weights[j] > weights[heaviest])
                    heaviest = j;
        if (i < arrays[heaviest]->m_IntValues.size())
            output.m_IntValues[i] = arrays[heaviest]->m_IntValues[i];
    }
}

// The notWritten mask must be carried from one layer to the next. With default 2, a first layer of
// 10 at weight 0.25 gives 2 + 8 * 0.25 = 4; a second layer of 8 at 0.5 then starts from 4 and
// gives 6. An additive layer of 3 at 0.5 over base 2 gives 3.5.
void BlendValueArrayLayer(const ValueArray& defaults, const ValueArray& layer,
                          const ValueArrayMask& layerMask, bool additive, ValueArray& output,
                          ValueArrayMask& notWritten, float w)
{
    // Picks the starting value for a slot. If the mask or the defaults do not reach the slot, the
    // present output is used.
    auto base = [&](const auto& defaultsArray, const auto& outputArray, const OffsetArray<bool>& unwritten,
                    uint32_t i)
    {
        return i < unwritten.size() && unwritten[i] && i < defaultsArray.size() ? defaultsArray[i]
                                                                                : outputArray[i];
    };
    auto linear = [&](auto member, const OffsetArray<bool>& flags, OffsetArray<bool>& unwritten)
    {
        auto& out = output.*member;
        const auto& in = layer.*member;
        for (uint32_t i = 0, n = Min(Common(flags, out), in.size()); i < n; ++i)
        {
            if (!flags[i])
                continue;
            // The base has to be read before the flag is cleared below, or the first layer would
            // start from stale output instead of the default.
            const auto b = base(defaults.*member, out, unwritten, i);
            // Additive scales are summed like positions, not multiplied, so an additive scale of 0
            // changes nothing. This matches the plain difference that SubtractValueArrays
            // produces.
            if (additive)
                out[i] = b + in[i] * w;
            else if (w < 1.0f)
                out[i] = b + (in[i] - b) * w;
            else
                out[i] = in[i];
            // The slot counts as written even at weight 0, as the base has by then been stored in
            // the output.
            if (i < unwritten.size())
                unwritten[i] = false;
        }
    };
    linear(&ValueArray::m_PositionValues, layerMask.m_PositionValues, notWritten.m_PositionValues);
    linear(&ValueArray::m_FloatValues, layerMask.m_FloatValues, notWritten.m_FloatValues);
    linear(&ValueArray::m_ScaleValues, layerMask.m_ScaleValues, notWritten.m_ScaleValues);

    {
        auto& out = output.m_QuaternionValues;
        const auto& flags = layerMask.m_QuaternionValues;
        for (uint32_t i = 0, n = Min(Common(flags, out), layer.m_QuaternionValues.size()); i < n; ++i)
        {
            if (!flags[i])
                continue;
            const float4 b = base(defaults.m_QuaternionValues, out, notWritten.m_QuaternionValues, i);
            const float4 q = layer.m_QuaternionValues[i];
            // The weighted layer rotation goes on the right of the base, which fits the
            // differences made by SubtractValueArrays.
            if (additive)
                out[i] = QuatMul(b, QuatWeight(q, w));
            else if (w < 1.0f)
            {
                // Turning q to the base's side makes the blend take the shorter way round. The
                // interpolation is linear, so the result is normalised afterwards.
                const float4 aligned = Dot(b, q) < 0.0f ? q * -1.0f : q;
                out[i] = QuatNormalize(b + (aligned - b) * w);
            }
            else
                out[i] = q;
            if (i < notWritten.m_QuaternionValues.size())
                notWritten.m_QuaternionValues[i] = false;
        }
    }
    {
        auto& out = output.m_IntValues;
        const auto& flags = layerMask.m_IntValues;
        for (uint32_t i = 0, n = Min(Common(flags, out), layer.m_IntValues.size()); i < n; ++i)
        {
            if (!flags[i])
                continue;
            const int32_t b = base(defaults.m_IntValues, out, notWritten.m_IntValues, i);
            // Ints switch over instead of blending, and the additive flag has no effect on them.
            // At exactly 0.5 the base is kept.
            out[i] = w > 0.5f ? layer.m_IntValues[i] : b;
            if (i < notWritten.m_IntValues.size())
                notWritten.m_IntValues[i] = false;
        }
    }
}

// Turns values in place into offsets from the reference, the form an additive layer expects. Value
// 5 against reference 2 becomes 3, and adding 3 at weight 1 to a base of 2 restores 5. Ints and
// bools stay as they are.
void SubtractValueArrays(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    auto linear = [&](auto member, const OffsetArray<bool>& flags)
    {
        auto& out = values.*member;
        const auto& ref = reference.*member;
        for (uint32_t i = 0, n = Min(Common(flags, out), ref.size()); i < n; ++i)
            if (flags[i])
                out[i] = out[i] - ref[i];
    };
    linear(&ValueArray::m_PositionValues, mask.m_PositionValues);
    linear(&ValueArray::m_FloatValues, mask.m_FloatValues);
    linear(&ValueArray::m_ScaleValues, mask.m_ScaleValues);
    auto& out = values.m_QuaternionValues;
    for (uint32_t i = 0, n = Min(Common(mask.m_QuaternionValues, out), reference.m_QuaternionValues.size());
         i < n; ++i)
        if (mask.m_QuaternionValues[i])
            out[i] = QuatNormalize(QuatMul(QuatConj(reference.m_QuaternionValues[i]), out[i]));
}

// Moves the output by w times the step from b to a: output 1 with a = 5, b = 3 and w = 0.5 becomes
// 2. Ints and bools are not changed.
void AddValueArrayDifference(const ValueArray& a, const ValueArray& b, ValueArray& output,
                             const ValueArrayMask& mask, float w)
{
    auto linear = [&](auto member, const OffsetArray<bool>& flags)
    {
        auto& out = output.*member;
        const auto& av = a.*member;
        const auto& bv = b.*member;
        for (uint32_t i = 0, n = Min(Min(Common(flags, out), av.size()), bv.size()); i < n; ++i)
            if (flags[i])
                out[i] = out[i] + (av[i] - bv[i]) * w;
    };
    linear(&ValueArray::m_PositionValues, mask.m_PositionValues);
    linear(&ValueArray::m_FloatValues, mask.m_FloatValues);
    linear(&ValueArray::m_ScaleValues, mask.m_ScaleValues);
    auto& out = output.m_QuaternionValues;
    for (uint32_t i = 0, n = Min(Min(Common(mask.m_QuaternionValues, out), a.m_QuaternionValues.size()),
                                 b.m_QuaternionValues.size());
         i < n; ++i)
        if (mask.m_QuaternionValues[i])
        {
            // The delta is the rotation that takes b to a when multiplied on the right, so it must
            // also be applied on the right of the output below; swapping the operands would give a
            // different rotation.
            const float4 delta =
                QuatNormalize(QuatMul(QuatConj(b.m_QuaternionValues[i]), a.m_QuaternionValues[i]));
            out[i] = QuatNormalize(QuatMul(out[i], QuatWeight(delta, w)));
        }
}
} // namespace kinetra
