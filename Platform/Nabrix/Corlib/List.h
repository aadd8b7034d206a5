/*
 * Growable list laid out and named like the managed List`1. Elements sit at the front of _items,
 * whose length is the capacity, and _size says how many slots are in use. Add and Insert call Grow
 * when the array is full, and Grow replaces the array through set_Capacity, so a pointer taken
 * from Items() earlier is stale afterwards. StaticClass passes a descriptor to the runtime, whose
 * Describe callback lists the fields and methods.
 */
#pragma once
// System.Collections.Generic.List`1. Native code fills lists directly, so the
// instance fields are _items, _size, _version in this order, after the
// literal DefaultCapacity (the second declared field is the item array).
#include <cmath>
#include <cstring>

#include "Platform/Nabrix/Corlib/Corlib.h"

namespace nabrix
{
Class* ListDefinitionClass(); // the open generic definition "List`1"
}

namespace System::Collections::Generic
{
template <class T> struct List : Object
{
    nabrix::Ref<nabrix::ArrayOf<T>> _items;
    int32_t _size;
    // Goes up when set_Item, Add, Insert, RemoveAt or Clear runs; a change of capacity leaves it
    // alone.
    int32_t _version;

    static constexpr int32_t DefaultCapacity = 4;
    static nabrix::Class* StaticClass();

    void Ctor() { _items = nabrix::ArrayOf<T>::New(0); }
    void Ctor(int32_t capacity)
    {
        if (capacity < 0)
            nabrix::RaiseNamed("System", "ArgumentOutOfRangeException", "capacity");
        _items = nabrix::ArrayOf<T>::New(capacity);
    }
    int32_t get_Count() { return _size; }
    // A list whose _items is still null has capacity 0, so its first Add takes the Grow path and
    // gets an array there.
    int32_t get_Capacity() { return _items ? _items->Length() : 0; }
    void set_Capacity(int32_t value)
    {
        if (value < _size)
            nabrix::RaiseNamed("System", "ArgumentOutOfRangeException", "value");
        auto* items = nabrix::ArrayOf<T>::New(value);
        // An empty list may have no old array at all, so _items is read only when there is
        // something to copy.
        if (_size)
            memcpy(items->Items(), _items->Items(), sizeof(T) * (size_t)_size);
        _items = items;
    }
    T get_Item(int32_t index)
    {
        CheckIndex(index, _size);
        return _items->Items()[index];
    }
    void set_Item(int32_t index, T value)
    {
        CheckIndex(index, _size);
        _items->Items()[index] = value;
        ++_version;
    }
    void Add(T item)
    {
        // Full means _size has reached the array length; _size + 1 is the least that the new
        // element needs.
        if (_size == get_Capacity())
            Grow(_size + 1);
        _items->Items()[_size++] = item;
        ++_version;
    }
    void Insert(int32_t index, T item)
    {
        // The limit is _size + 1 so that index == _size passes, which makes the insert an append.
        CheckIndex(index, _size + 1);
        if (_size == get_Capacity())
            Grow(_size + 1);
        // Read after Grow, which may have put another array in place.
        T* items = _items->Items();
        // Source and target overlap, hence memmove. With 4 elements and index 1, three elements
        // move from slots 1-3 to slots 2-4.
        memmove(items + index + 1, items + index, sizeof(T) * (size_t)(_size - index));
        items[index] = item;
        ++_size;
        ++_version;
    }
    void RemoveAt(int32_t index)
    {
        CheckIndex(index, _size);
        T* items = _items->Items();
        // With 5 elements and index 1, three elements (5 - 1 - 1) move down; for the last index
        // the count is 0 and nothing moves.
        memmove(items + index, items + index + 1, sizeof(T) * (size_t)(_size - index - 1));
        --_size;
        // The vacated last slot still holds a copy of the final element. Resetting it stops the
        // array from keeping alive an object the list no longer contains.
        items[_size] = T{};
        ++_version;
    }
    void Clear()
    {
        // The array and its capacity stay for reuse; zeroing the used part drops the references
        // held there.
        if (_size)
            memset(static_cast<void*>(_items->Items()), 0, sizeof(T) * (size_t)_size);
        _size = 0;
        ++_version;
    }
    int32_t IndexOf(T item)
    {
        for (int32_t i = 0; i < _size; ++i)
            if (Same(_items->Items()[i], item))
                return i;
        return -1;
    }
    bool Contains(T item) { return IndexOf(item) >= 0; }
    bool Remove(T item)
    {
        // Takes out the first match; later equal elements stay.
        int32_t i = IndexOf(item);
        if (i < 0)
            return false;
        RemoveAt(i);
        return true;
    }
    nabrix::ArrayOf<T>* ToArray()
    {
        auto* a = nabrix::ArrayOf<T>::New(_size);
        if (_size)
            memcpy(a->Items(), _items->Items(), sizeof(T) * (size_t)_size);
        return a;
    }

private:
    static void CheckIndex(int32_t index, int32_t limit)
    {
        // As unsigned, a negative index becomes huge: -1 turns into 4294967295, so one comparison
        // covers both ends of the range.
        if ((uint32_t)index >= (uint32_t)limit)
            nabrix::RaiseNamed(
                "System", "ArgumentOutOfRangeException",
                "Index was out of range. Must be non-negative and less than the size of the collection.");
    }
    void Grow(int32_t min)
    {
        // Capacities run 0, 4, 8, 16 and so on; min wins when that step falls short of it.
        int32_t capacity = get_Capacity() == 0 ? DefaultCapacity : get_Capacity() * 2;
        set_Capacity(capacity < min ? min : capacity);
    }
    // EqualityComparer<T>.Default: Equals for references, value equality otherwise.
    static bool Same(const T& a, const T& b)
    {
        // A null element is settled here, since the virtual Equals needs an object to be called
        // on. Among floating-point values NaN matches NaN, so IndexOf can find one.
        if constexpr (nabrix::kIsManagedReference<T>)
            return a == nullptr ? b == nullptr : nabrix::CallVirtual<&Object::Equals>(a, (Object*)b);
        else if constexpr (std::is_floating_point_v<T>)
            return a == b || (std::isnan(a) && std::isnan(b));
        else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
            return a == b;
        else
            return memcmp(&a, &b, sizeof(T)) == 0;
    }

    static void Describe(nabrix::Class* k)
    {
        // The builder type depends on T, so its member templates need the template keyword. The
        // casts on Ctor pick one of the two overloads.
        nabrix::ClassBuilder<List> b(k);
        b.Flags(nabrix::kTypeAttrSerializable);
        b.template Constant<int32_t>("DefaultCapacity", DefaultCapacity, nabrix::kFieldAttrPrivate);
        b.template Field<&List::_items>("_items", nabrix::kFieldAttrPrivate);
        b.template Field<&List::_size>("_size", nabrix::kFieldAttrPrivate);
        b.template Field<&List::_version>("_version", nabrix::kFieldAttrPrivate);
        b.template Constructor<static_cast<void (List::*)()>(&List::Ctor)>();
        b.template Constructor<static_cast<void (List::*)(int32_t)>(&List::Ctor)>();
        b.template Method<&List::get_Count>("get_Count");
        b.template Method<&List::get_Capacity>("get_Capacity");
        b.template Method<&List::set_Capacity>("set_Capacity");
        b.template Method<&List::get_Item>("get_Item");
        b.template Method<&List::set_Item>("set_Item");
        b.template Method<&List::Add>("Add");
        b.template Method<&List::Insert>("Insert");
        b.template Method<&List::RemoveAt>("RemoveAt");
        b.template Method<&List::Clear>("Clear");
        b.template Method<&List::IndexOf>("IndexOf");
        b.template Method<&List::Contains>("Contains");
        b.template Method<&List::Remove>("Remove");
        b.template Method<&List::ToArray>("ToArray");
    }
    static void Arguments(std::vector<nabrix::Type*>& out) { out.push_back(nabrix::TypeOf<T>()); }
    // One slot per T, so lists of different element types do not share a class.
    static inline nabrix::ClassSlot s_Slot{};
};

template <class T> nabrix::Class* List<T>::StaticClass()
{
    // The descriptor ties this instantiation to the open definition, and Arguments supplies T as
    // its type argument.
    static constexpr nabrix::ClassDescriptor descriptor = {"mscorlib",
                                                           "System.Collections.Generic",
                                                           "List`1",
                                                           nabrix::ClassKind::kReference,
                                                           (int32_t)sizeof(List),
                                                           (int32_t)alignof(List),
                                                           &nabrix::ObjectClass,
                                                           &List::Describe,
                                                           &nabrix::ListDefinitionClass,
                                                           &List::Arguments};
    return nabrix::EnsureClass(s_Slot, descriptor);
}
} // namespace System::Collections::Generic
