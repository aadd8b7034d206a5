#pragma once
// The engine's growable array of plain values. Its storage is allocated under
// a memory label; it can also look at memory it does not own (an external
// view), which it copies into owned storage as soon as it has to grow.
// Elements are copied byte-wise: no constructors or destructors run.
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"

#include <cstring>
#include <type_traits>

template <class T> class LabeledArray
{
    static_assert(std::is_trivially_copyable_v<T>, "LabeledArray holds plain values");

public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;

    explicit LabeledArray(MemoryLabel label = kMemDynamicArrayId) : m_Label(label) {}
    LabeledArray(const LabeledArray& other) : m_Label(other.m_Label) { Assign(other.begin(), other.end()); }
    LabeledArray& operator=(const LabeledArray& other)
    {
        if (this != &other)
            Assign(other.begin(), other.end());
        return *this;
    }
    ~LabeledArray() { ClearDealloc(); }

    // Makes the capacity at least count (exactly count when it grows). False,
    // with the contents untouched, when the storage cannot be had.
    bool Reserve(size_t count)
    {
        if (GetCapacity() >= count)
            return true;
        size_t bytes = 0;
        if (__builtin_mul_overflow(count, sizeof(T), &bytes) || count > kCapacityMask)
        {
            ErrorString("LabeledArray: requested size is too large");
            return false;
        }
        if (IsExternal())
        {
            T* owned = static_cast<T*>(MallocWithLabel(bytes, alignof(T), m_Label));
            if (owned == nullptr)
                return false;
            if (m_Size != 0)
                std::memcpy(owned, m_Data, m_Size * sizeof(T));
            m_Data = owned;
        }
        else
        {
            // On failure the old storage stays: nothing is lost.
            T* grown = static_cast<T*>(ReallocWithLabel(m_Data, bytes, alignof(T), m_Label));
            if (grown == nullptr)
                return false;
            m_Data = grown;
        }
        m_Capacity = count;
        return true;
    }

    // Appends one element slot and returns it for the caller to write; null
    // (and no change) when the array cannot grow.
    T* PushBack()
    {
        if (m_Size == GetCapacity() && !Reserve(m_Size == 0 ? 1 : 2 * GetCapacity()))
            return nullptr;
        return &m_Data[m_Size++];
    }
    T* PushBack(const T& value)
    {
        T copy = value; // value may live in this array
        T* slot = PushBack();
        if (slot != nullptr)
            *slot = copy;
        return slot;
    }

    void Resize(size_t count, const T& value, bool growByDoubling)
    {
        T copy = value;
        if (GetCapacity() < count)
        {
            size_t target = count;
            if (growByDoubling && 2 * GetCapacity() > count)
                target = 2 * GetCapacity();
            if (!Reserve(target))
                return;
        }
        for (size_t i = m_Size; i < count; ++i)
            m_Data[i] = copy;
        m_Size = count;
    }

    // Replaces the contents by a copy of [first, last). An external view
    // large enough for the range stays a view, and the range is copied into
    // the memory it looks at (as writing its elements would); a smaller view
    // becomes owned storage and its memory is left as it was. The range may
    // lie inside the array itself.
    void Assign(const T* first, const T* last)
    {
        size_t count = static_cast<size_t>(last - first);
        // Growing out of a view copies the old elements first: they are about
        // to be replaced, so copy none.
        if (IsExternal() && count > GetCapacity())
            m_Size = 0;
        if (!Reserve(count))
            return;
        if (count != 0)
            std::memmove(m_Data, first, count * sizeof(T));
        m_Size = count;
    }

    // Looks at [first, last) without owning it.
    void AssignExternal(T* first, T* last)
    {
        ClearDealloc();
        m_Data = first;
        m_Size = static_cast<size_t>(last - first);
        m_Capacity = m_Size | kExternalBit;
    }

    // Drops the elements and frees owned storage (an external view is only
    // forgotten).
    void ClearDealloc()
    {
        if (!IsExternal() && m_Data != nullptr)
            FreeWithLabel(m_Data, m_Label);
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }
    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t GetCapacity() const { return m_Capacity & kCapacityMask; }
    bool IsExternal() const { return (m_Capacity & kExternalBit) != 0; }
    MemoryLabel GetLabel() const { return m_Label; }

private:
    static constexpr uint64_t kExternalBit = uint64_t(1) << 63;
    static constexpr uint64_t kCapacityMask = kExternalBit - 1;

    T* m_Data = nullptr;
    MemoryLabel m_Label;
    uint64_t m_Size = 0;
    uint64_t m_Capacity = 0;
};
