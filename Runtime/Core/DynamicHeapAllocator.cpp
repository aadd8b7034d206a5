/*
 * Instantiates the allocator over LowLevelAllocator, so its users need only the class header.
 */
#include "Runtime/Core/DynamicHeapAllocatorImpl.h"

template class DynamicHeapAllocator<LowLevelAllocator>;
