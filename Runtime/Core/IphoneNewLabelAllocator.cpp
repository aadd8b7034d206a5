/*
 * Serves blocks straight from the C heap, through posix_memalign when the alignment exceeds 8;
 * free accepts both kinds, so Deallocate need not know which call made a block.
 */
#include "Runtime/Core/IphoneNewLabelAllocator.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

IphoneNewLabelAllocator::IphoneNewLabelAllocator() : BaseAllocator("IOS new_delete") {}

void* IphoneNewLabelAllocator::Allocate(size_t size, int alignment)
{
    if (alignment <= 8)
        return std::malloc(size);
    void* block = nullptr;
    if (posix_memalign(&block, static_cast<size_t>(alignment), size) != 0)
        return nullptr;
    return block;
}

void* IphoneNewLabelAllocator::Reallocate(void* block, size_t size, int alignment)
{
    // realloc promises no alignment beyond malloc's, so stricter requests always move to a fresh
    // aligned block.
    if (alignment > 8 && size != 0)
    {
        void* moved = nullptr;
        if (posix_memalign(&moved, static_cast<size_t>(alignment), size) != 0)
            return nullptr; // the old block stays valid
        if (block != nullptr)
        {
            size_t oldSize = GetSystemBlockSize(block);
            if (oldSize != 0)
            {
                // The usable size can exceed the requested one, so the smaller size bounds the
                // copy: 40 usable bytes resized to 32 copy 32.
                std::memcpy(moved, block, oldSize < size ? oldSize : size);
                std::free(block);
            }
        }
        return moved;
    }
    return std::realloc(block, size);
}

void IphoneNewLabelAllocator::Deallocate(void* block)
{
    std::free(block);
}

bool IphoneNewLabelAllocator::Contains(const void* block)
{
    return block != nullptr && GetSystemBlockSize(block) != 0;
}

size_t IphoneNewLabelAllocator::GetSystemBlockSize(const void* block)
{
    return block != nullptr ? malloc_usable_size(const_cast<void*>(block)) : 0;
}
