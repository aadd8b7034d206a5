#pragma once
// The building blocks of Kinetra data: plain records that refer to one
// another through self-relative offsets, so a whole structure can be copied
// byte for byte and stay valid, and be serialized field by field.
//
// Constants are shared read-only by every thread that evaluates them, so
// following an offset pointer only reads: the second word of an OffsetPtr is
// written when the pointer is set and never trusted when it is followed.
//
// Serialization: each value type has GetTypeString and a Transfer template
// (type trees, stream reading, stream writing). Reading and writing may need
// to allocate records (a null pointer is completed with a default record, an
// array read takes new memory); they take them from the allocator installed
// with ScopedTransferAllocator for the duration of the transfer. Counts read
// from a stream are checked against what is left of it before anything is
// allocated.
#include "Runtime/Kinetra/KinetraMemory.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>
#include <cstring>
#include <vector>

class SerializedStreamReader;

namespace kinetra
{
struct alignas(16) float4
{
    float x, y, z, w;

    static const char* GetTypeString() { return "float4"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};
static_assert(sizeof(float4) == 16, "float4 is four floats");

struct alignas(16) xform
{
    float4 t = {0, 0, 0, 0};
    float4 q = {0, 0, 0, 1};
    float4 s = {1, 1, 1, 1};

    static const char* GetTypeString() { return "xform"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }
};
static_assert(sizeof(xform) == 48, "xform is three float4");

// The allocator that transfers of Kinetra records use on this thread while
// the scope lives (scopes nest).
class ScopedTransferAllocator
{
public:
    explicit ScopedTransferAllocator(memory::Allocator& allocator);
    ~ScopedTransferAllocator();
    ScopedTransferAllocator(const ScopedTransferAllocator&) = delete;
    ScopedTransferAllocator& operator=(const ScopedTransferAllocator&) = delete;

    // Null outside any scope.
    static memory::Allocator* Current();

private:
    memory::Allocator* m_Previous;
};

// Recorded by a transfer that met something it could not read or allocate
// (a bad count, an allocation failure); the owner checks it afterwards.
void NoteTransferFailure();
bool TakeTransferFailure();

// True when the owner selected a resource image for the next array.
bool HasPendingResourceImage(SerializedStreamReader& reader);
// An array whose data the owner placed in the selected resource image is
// stored as a count and an offset there: the region is requested (a
// reference outside the image is reported), the image is no longer pending,
// and the array keeps what it held.
void SkipResourceImageArray(SerializedStreamReader& reader, size_t elementSize);

// A reference to a T by its offset from this field. Offset 0 is null.
template <class T> class OffsetPtr
{
public:
    OffsetPtr() = default;
    // A byte copy keeps offsets; a member-wise copy of a record does too,
    // and then points somewhere else, so copies are refused.
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    T* Get() const
    {
        if (m_Offset == 0)
            return nullptr;
        // Through an integer: the target lies outside this field, and the
        // compiler must not take the field's bounds for the target's.
        return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(&m_Offset) + (uintptr_t)m_Offset);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool IsNull() const { return m_Offset == 0; }

    void Set(T* target)
    {
        if (target == nullptr)
        {
            m_Offset = 0;
            m_Cache = 0;
            return;
        }
        m_Offset = reinterpret_cast<char*>(target) - reinterpret_cast<char*>(&m_Offset);
        m_Cache = reinterpret_cast<uintptr_t>(target);
    }
    int64_t GetOffset() const { return m_Offset; }

    static const char* GetTypeString() { return "OffsetPtr"; }
    // A null pointer is first completed with a default record (reading and
    // writing); then the target's fields, under "data".
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsBuildingTypeTree())
        {
            T temporary{};
            transfer.Transfer(temporary, "data");
        }
        else
        {
            if (IsNull())
            {
                memory::Allocator* allocator = ScopedTransferAllocator::Current();
                T* target = allocator != nullptr ? allocator->template Construct<T>() : nullptr;
                if (target == nullptr)
                {
                    NoteTransferFailure();
                    T temporary{};
                    transfer.Transfer(temporary, "data");
                    return;
                }
                Set(target);
            }
            transfer.Transfer(*Get(), "data");
        }
    }

private:
    int64_t m_Offset = 0;
    uint64_t m_Cache = 0;
};
static_assert(sizeof(OffsetPtr<int>) == 16, "an offset pointer is two words");

// count consecutive Ts somewhere else in the blob.
template <class T> class OffsetArray
{
public:
    uint32_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    T* data() const { return m_Data.Get(); }
    T& operator[](uint32_t i) const { return m_Data.Get()[i]; }
    T* begin() const { return data(); }
    T* end() const { return data() + m_Count; }

    void Assign(T* elements, uint32_t count)
    {
        m_Count = elements != nullptr ? count : 0;
        m_Data.Set(m_Count != 0 ? elements : nullptr);
    }

    static const char* GetTypeString() { return "vector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    template <class TransferFunction> void TransferElements(TransferFunction& transfer);
    uint32_t m_Count = 0;
    OffsetPtr<T> m_Data;
};

// N Ts stored inline; always holds N.
template <class T, uint32_t N> struct StaticVector
{
    T elements[N];

    static constexpr uint32_t size() { return N; }
    T& operator[](uint32_t i) { return elements[i]; }
    const T& operator[](uint32_t i) const { return elements[i]; }
    T* begin() { return elements; }
    T* end() { return elements + N; }
    const T* begin() const { return elements; }
    const T* end() const { return elements + N; }

    static const char* GetTypeString() { return "staticvector"; }
    // The count N, then the elements. Reading clamps a larger stored count to
    // N and skips the surplus elements, so the fields after it stay in step.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// What a type tree needs of an array: its element type (std::vector has no
// storage for bools and cannot hold records that refuse copies).
template <class T> struct ArrayShape
{
    using value_type = T;
};

// Arrays of 1- or 2-byte values are followed by an alignment point, as the
// engine's vectors are.
template <class T, class TransferFunction> void AlignAfterArray(TransferFunction& transfer)
{
    if constexpr (SerializeTraits<T>::kIsBasicType && sizeof(T) < 4)
        transfer.Align();
}

template <class T> template <class TransferFunction> void OffsetArray<T>::Transfer(TransferFunction& transfer)
{
    TransferElements(transfer);
    AlignAfterArray<T>(transfer);
}

template <class T>
template <class TransferFunction>
void OffsetArray<T>::TransferElements(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsBuildingTypeTree())
    {
        ArrayShape<T> shape;
        transfer.TransferSTLStyleArray(shape);
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        int32_t count = (int32_t)m_Count;
        transfer.TransferBasicData(count);
        for (uint32_t i = 0; i < m_Count; ++i)
            transfer.Transfer((*this)[i], "data");
    }
    else if constexpr (TransferFunction::IsReading())
    {
        auto& reader = transfer.GetCachedReader();
        if (HasPendingResourceImage(reader))
        {
            SkipResourceImageArray(reader, sizeof(T));
            return;
        }
        int32_t count = 0;
        reader.ReadValue(count);
        if (!reader.CheckCount(count, SerializeTraits<T>::kMinStreamSize))
        {
            NoteTransferFailure();
            Assign(nullptr, 0);
            return;
        }
        if (count == 0)
        {
            Assign(nullptr, 0);
            return;
        }
        memory::Allocator* allocator = ScopedTransferAllocator::Current();
        T* elements = allocator != nullptr ? allocator->template ConstructArray<T>((size_t)count) : nullptr;
        if (elements == nullptr)
        {
            NoteTransferFailure();
            Assign(nullptr, 0);
            return;
        }
        if constexpr (SerializeTraits<T>::kIsBasicType)
            reader.ReadBytes(elements, (size_t)count * sizeof(T));
        else
            for (int32_t i = 0; i < count; ++i)
                transfer.Transfer(elements[i], "data");
        Assign(elements, (uint32_t)count);
    }
}

template <class T, uint32_t N>
template <class TransferFunction>
void StaticVector<T, N>::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsBuildingTypeTree())
    {
        ArrayShape<T> shape;
        transfer.TransferSTLStyleArray(shape);
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        int32_t count = (int32_t)N;
        transfer.TransferBasicData(count);
        for (uint32_t i = 0; i < N; ++i)
            transfer.Transfer(elements[i], "data");
    }
    else if constexpr (TransferFunction::IsReading())
    {
        auto& reader = transfer.GetCachedReader();
        if (HasPendingResourceImage(reader))
        {
            SkipResourceImageArray(reader, sizeof(T));
            return;
        }
        int32_t count = 0;
        reader.ReadValue(count);
        if (!reader.CheckCount(count, SerializeTraits<T>::kMinStreamSize))
        {
            NoteTransferFailure();
            return;
        }
        const uint32_t kept = (uint32_t)count < N ? (uint32_t)count : N;
        for (uint32_t i = 0; i < kept; ++i)
            transfer.Transfer(elements[i], "data");
        for (uint32_t i = kept; i < (uint32_t)count; ++i)
        {
            T surplus{};
            transfer.Transfer(surplus, "data");
        }
    }
}
} // namespace kinetra
