#pragma once
// Values: every named animatable quantity of a controller or a clip binding
// (a parameter, a generic float, a transform's position, rotation or scale).
// A ValueArrayConstant says which values exist (name ID, kind, slot); a
// ValueArray holds their contents grouped by kind; a ValueArrayMask flags a
// subset. Operations are plain loops; only the create operations allocate.
#include "Runtime/Kinetra/KinetraBlob.h"

#include <cstdint>

namespace kinetra
{
enum ValueType : uint32_t
{
    kValueFloat = 1,
    kValueInt = 3,
    kValueBool = 4,
    kValuePosition = 6,
    kValueQuaternion = 7,
    kValueScale = 8,
    kValueTrigger = 9,
    kValueUnset = 10,
};

struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = kValueUnset;
    uint32_t m_Index = 0;

    static const char* GetTypeString() { return "ValueConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};

struct ValueArrayConstant
{
    OffsetArray<ValueConstant> m_ValueArray;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ValueArray, "m_ValueArray");
    }
};

struct ValueArray
{
    OffsetArray<bool> m_BoolValues;
    OffsetArray<int32_t> m_IntValues;
    OffsetArray<float> m_FloatValues;
    OffsetArray<float4> m_PositionValues;
    OffsetArray<float4> m_QuaternionValues;
    OffsetArray<float4> m_ScaleValues;

    static const char* GetTypeString() { return "ValueArray"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_BoolValues, "m_BoolValues");
        transfer.Transfer(m_IntValues, "m_IntValues");
        transfer.Transfer(m_FloatValues, "m_FloatValues");
        transfer.Transfer(m_PositionValues, "m_PositionValues");
        transfer.Transfer(m_QuaternionValues, "m_QuaternionValues");
        transfer.Transfer(m_ScaleValues, "m_ScaleValues");
    }
};

// One flag per value of the five masked kinds; bools are never masked.
struct ValueArrayMask
{
    OffsetArray<bool> m_IntValues;
    OffsetArray<bool> m_FloatValues;
    OffsetArray<bool> m_PositionValues;
    OffsetArray<bool> m_QuaternionValues;
    OffsetArray<bool> m_ScaleValues;
};

// Values per kind a constant declares (bools and triggers together).
struct ValueCounts
{
    uint32_t bools = 0, ints = 0, floats = 0, positions = 0, quaternions = 0, scales = 0;
};
ValueCounts CountValues(const ValueArrayConstant& constant);
ValueCounts CountValues(const ValueArray& values);
// The slot count of a kind's array; 0 for a type without a slot.
uint32_t SlotCount(const ValueCounts& counts, uint32_t type);

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& constant, uint32_t count,
                                           memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);

ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);

// The first entry with the ID, or -1 (also for a null constant).
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

void CopyValueArray(const ValueArray& source, ValueArray& destination);
// For each destination entry i with map[i] != -1 and a source entry of the
// same type: destination slot of i = source slot of map[i]. Slots outside
// either array are skipped.
void CopyValueArrayFromMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                              const ValueArrayConstant& destinationConstant, ValueArray& destination,
                              const int32_t* map);
// The map runs over the source entries instead.
void CopyValueArrayToMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                            const ValueArrayConstant& destinationConstant, ValueArray& destination,
                            const int32_t* map);
void CopyValueArrayMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);

void FillValueArrayMask(ValueArrayMask& mask, bool flag);
void CopyValueArrayMask(const ValueArrayMask& source, ValueArrayMask& destination);
void OrValueArrayMasks(ValueArrayMask& mask, const ValueArrayMask& other);
void AndValueArrayMasks(ValueArrayMask& mask, const ValueArrayMask& other);
void InvertValueArrayMask(ValueArrayMask& mask);

// Weighted sum of count arrays into output for the masked values; a default
// fills the weight left below 1. Quaternions accumulate sign-aligned and are
// normalised; an int takes the value of the heaviest array (the first of
// equal ones). Bools are untouched.
void BlendValueArrays(const ValueArray* defaults, ValueArray& output, const ValueArray* const* arrays,
                      const float* weights, uint32_t count, const ValueArrayMask& mask);
// One layer over the lower ones with weight w; the base is the default
// where notWritten is set, else the output. Clears notWritten for each
// value it writes.
void BlendValueArrayLayer(const ValueArray& defaults, const ValueArray& layer,
                          const ValueArrayMask& layerMask, bool additive, ValueArray& output,
                          ValueArrayMask& notWritten, float w);
void SubtractValueArrays(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
void AddValueArrayDifference(const ValueArray& a, const ValueArray& b, ValueArray& output,
                             const ValueArrayMask& mask, float w);
} // namespace kinetra
