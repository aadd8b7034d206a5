#pragma once
// Order-keeping removal and insertion for LabeledArray (plain values).
#include "Runtime/Core/LabeledArray.h"

#include <cstring>

template <class T> void EraseAtIndex(LabeledArray<T>& array, size_t index)
{
    size_t size = array.size();
    if (index >= size)
        return;
    if (index + 1 < size)
        std::memmove((void*)(array.data() + index), array.data() + index + 1, (size - index - 1) * sizeof(T));
    array.Resize(size - 1, T(), false);
}

// False (and no change) when the array cannot grow.
template <class T> bool InsertAtIndex(LabeledArray<T>& array, size_t index, const T& value)
{
    T copy = value;
    size_t size = array.size();
    if (index > size || array.PushBack() == nullptr)
        return false;
    if (index < size)
        std::memmove((void*)(array.data() + index + 1), array.data() + index, (size - index) * sizeof(T));
    array[index] = copy;
    return true;
}
