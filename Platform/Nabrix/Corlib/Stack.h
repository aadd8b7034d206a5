/*
 * Last-in, first-out collection laid out and named like the managed Stack`1. The top is at
 * _array[_size - 1]; Push doubles a full array, and Pop and Peek raise through RaiseEmptyStack
 * when _size is 0. Ctor must run before the first Push, because Push reads the array's length
 * without a null test.
 */
#pragma once
// System.Collections.Generic.Stack`1, as far as managed code uses it.
#include <cstring>

#include "Platform/Nabrix/Corlib/Corlib.h"

namespace nabrix
{
Class* StackDefinitionClass(); // the open generic definition "Stack`1"
[[noreturn]] void RaiseEmptyStack();
} // namespace nabrix

namespace System::Collections::Generic
{
template <class T> struct Stack : Object
{
    nabrix::Ref<nabrix::ArrayOf<T>> _array;
    int32_t _size;
    // Goes up in Push, Pop and Clear; Peek changes nothing and leaves it alone.
    int32_t _version;

    static nabrix::Class* StaticClass();

    void Ctor() { _array = nabrix::ArrayOf<T>::New(0); }
    int32_t get_Count() { return _size; }
    void Push(T item)
    {
        if (_size == _array->Length())
        {
            // Lengths run 0, 4, 8, 16 and so on. The first step needs its own case, as doubling 0
            // would stay at 0.
            auto* grown = nabrix::ArrayOf<T>::New(_size == 0 ? 4 : _size * 2);
            if (_size)
                memcpy(static_cast<void*>(grown->Items()), _array->Items(), sizeof(T) * (size_t)_size);
            _array = grown;
        }
        _array->Items()[_size++] = item;
        ++_version;
    }
    // InvalidOperationException "Stack empty." when there is nothing to take.
    T Pop()
    {
        if (_size == 0)
            nabrix::RaiseEmptyStack();
        T item = _array->Items()[--_size];
        // The item has been copied out, so the slot is reset; otherwise the array would keep a
        // popped object alive.
        _array->Items()[_size] = T{};
        ++_version;
        return item;
    }
    T Peek()
    {
        if (_size == 0)
            nabrix::RaiseEmptyStack();
        return _array->Items()[_size - 1];
    }
    void Clear()
    {
        // Drops the references but keeps the array, so refilling to the same depth needs no new
        // allocation.
        if (_size)
            memset(static_cast<void*>(_array->Items()), 0, sizeof(T) * (size_t)_size);
        _size = 0;
        ++_version;
    }

private:
    static void Describe(nabrix::Class* k)
    {
        nabrix::ClassBuilder<Stack> b(k);
        b.Flags(nabrix::kTypeAttrSerializable);
        b.template Field<&Stack::_array>("_array", nabrix::kFieldAttrPrivate);
        b.template Field<&Stack::_size>("_size", nabrix::kFieldAttrPrivate);
        b.template Field<&Stack::_version>("_version", nabrix::kFieldAttrPrivate);
        b.template Constructor<&Stack::Ctor>();
        b.template Method<&Stack::get_Count>("get_Count");
        b.template Method<&Stack::Push>("Push");
        b.template Method<&Stack::Pop>("Pop");
        b.template Method<&Stack::Peek>("Peek");
        b.template Method<&Stack::Clear>("Clear");
    }
    static void Arguments(std::vector<nabrix::Type*>& out) { out.push_back(nabrix::TypeOf<T>()); }
    // One slot per T, so stacks of different element types do not share a class.
    static inline nabrix::ClassSlot s_Slot{};
};

template <class T> nabrix::Class* Stack<T>::StaticClass()
{
    // Names StackDefinitionClass as the open definition, with Arguments supplying T.
    static constexpr nabrix::ClassDescriptor descriptor = {"System",
                                                           "System.Collections.Generic",
                                                           "Stack`1",
                                                           nabrix::ClassKind::kReference,
                                                           (int32_t)sizeof(Stack),
                                                           (int32_t)alignof(Stack),
                                                           &nabrix::ObjectClass,
                                                           &Stack::Describe,
                                                           &nabrix::StackDefinitionClass,
                                                           &Stack::Arguments};
    return nabrix::EnsureClass(s_Slot, descriptor);
}
} // namespace System::Collections::Generic
