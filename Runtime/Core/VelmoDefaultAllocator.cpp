/*
 * Instantiates the heap template over LowLevelAllocator, emitting its members here.
 */
#include "Runtime/Core/VelmoDefaultAllocatorImpl.h"

template class VelmoDefaultAllocator<LowLevelAllocator>;
