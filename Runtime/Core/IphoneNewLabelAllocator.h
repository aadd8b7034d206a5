#pragma once
// The allocator of label NewDelete ("IOS new_delete"): plain system heap
// blocks, so memory handed to or taken from other libraries' new, delete,
// malloc and free stays compatible. It keeps no statistics.
#include "Runtime/Core/BaseAllocator.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    IphoneNewLabelAllocator();

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* block, size_t size, int alignment) override;
    void Deallocate(void* block) override;
    // True for a block of the system heap. Only meaningful for pointers the
    // system heap handed out: the router asks it after every other allocator.
    bool Contains(const void* block) override;
    // The system heap's usable size of the block.
    virtual size_t GetSystemBlockSize(const void* block);
};
