#pragma once
// Temporary work memory: a StackAllocator is one block carved from the bottom
// up, with a 16-byte header in front of every allocation. Releasing the most
// recent block moves the top back; an out-of-order release only marks the
// block, and its space returns once everything above it is gone. When the
// block is full, requests go to the heap of label TempOverflow.
//
// TLSAllocator<StackAllocator> gives every engine thread its own stack
// (label TempAlloc); a thread finds its stack through a thread-local slot.
#include "Runtime/Core/BaseAllocator.h"

#include <atomic>

class StackAllocator : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* block, size_t size, int alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;
    size_t GetBlockSize(const void* block) override;
    // Grows an empty stack after an overflow (see the .cpp).
    void FrameUpkeep(bool final) override;

    // Replaces the block by one of the given size; only while the stack is
    // empty (false, and nothing changes, otherwise).
    bool SetBlockSize(size_t size);

    bool IsEmpty() const { return m_Top == nullptr; }
    // The most recent live block, null when the stack is empty.
    void* GetTop() const { return m_Top; }
    // True when the block lies inside the stack's own memory.
    bool InBlock(const void* block) const;
    // Start and size of the stack's memory.
    const char* GetStackStart() const { return m_Block; }
    size_t GetStackSize() const { return m_BlockSize; }
    int64_t GetOverflowBytes() const { return m_OverflowBytes; }
    int64_t GetOverflowPeak() const { return m_OverflowPeak; }

    // The size FrameUpkeep grows a stack to for the given need: powers of two
    // up to 2 MiB, then steps of 1 MiB.
    static size_t GrownBlockSize(size_t needed);

private:
    static BaseAllocator* OverflowAllocator();
    char* m_Block;
    size_t m_BlockSize;
    char* m_Top = nullptr;
    int64_t m_OverflowBytes = 0;
    int64_t m_OverflowPeak = 0;
};

template <class T> class TLSAllocator : public BaseAllocator
{
public:
    static constexpr int kMaxThreads = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* block, size_t size, int alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;
    // The router's TempAlloc release path: true when the calling thread's
    // stack took the block.
    bool TryDeallocate(void* block);
    bool IsAvailableOnCurrentThread() override;
    size_t GetAllocatedBytes() const override;
    size_t GetUsedBytes() const override;
    size_t GetReservedBytes() const override;
    size_t GetBlockSize(const void* block) override;
    void* GetBlockHeader(const void* block) override;
    // Makes the allocator (a T) the calling thread's stack.
    void ThreadInitialize(BaseAllocator* allocator) override;
    // Destroys the calling thread's stack and frees its object (label Manager).
    void ThreadCleanup() override;
    void FrameUpkeep(bool final) override;

    // The calling thread's stack, or null.
    T* GetCurrentAllocator();

private:
    bool Accepts(T* stack, const void* block);
    std::atomic<T*> m_Stacks[kMaxThreads];
};
