#pragma once
// The interface every allocator of the memory manager implements, its common
// statistics, and the system-heap layer (LowLevelAllocator) under the heap
// allocators.
#include <cstddef>
#include <cstdint>

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator();
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    // alignment: a power of two; the router always passes 16 or more.
    virtual void* Allocate(size_t size, int alignment) = 0;
    virtual void* Reallocate(void* block, size_t size, int alignment);
    virtual void Deallocate(void* block) = 0;
    virtual bool Contains(const void* block) = 0;
    // False when the allocator cannot answer for the calling thread (the
    // temporary allocator on a thread without a stack).
    virtual bool IsAvailableOnCurrentThread();
    virtual bool VerifyHeap();
    virtual bool CheckPointer(const void* block);

    virtual size_t GetAllocatedBytes() const;
    virtual size_t GetUsedBytes() const;
    virtual size_t GetReservedBytes() const;
    virtual size_t GetPeakAllocatedBytes() const;
    // counts[i] += number of blocks whose size has floor(log2) == i (the last
    // count takes every larger block).
    virtual void CountFreeBlocksBySize(int* counts, int countSize);
    virtual void CountUsedBlocksBySize(int* counts, int countSize);
    virtual size_t GetBlockSize(const void* block);
    virtual void* GetBlockHeader(const void* block);
    virtual const char* GetName() const;
    virtual void ThreadInitialize(BaseAllocator* allocator);
    virtual void ThreadCleanup();
    virtual void FrameUpkeep(bool final);

    int GetNumber() const { return m_Number; }
    int GetAllocationCount() const { return m_NumAllocations; }
    size_t GetOverheadBytes() const { return m_OverheadBytes; }

protected:
    // Bookkeeping shared by the heap allocators for a block of requested size.
    void RegisterAllocation(size_t size, size_t overhead);
    void RegisterDeallocation(size_t size, size_t overhead);

    const char* m_Name;
    int m_Number;
    uint64_t m_AllocatedBytes = 0;
    uint64_t m_ReservedBytes = 0;
    uint64_t m_OverheadBytes = 0;
    uint64_t m_PeakAllocatedBytes = 0;
    int m_NumAllocations = 0;
};

// The system heap, with a 16-byte header in front of every block whose first
// 4 bytes hold the requested size. Requests that do not fit the header's
// 32-bit size (or whose count x size overflows) are refused with null.
struct LowLevelAllocator
{
    static constexpr size_t kHeaderSize = 16;
    static constexpr size_t kMaxSize = 0xFFFFFFFFu - kHeaderSize;

    static void* Malloc(size_t size);
    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* block, size_t size);
    static void Free(void* block);
    static uint32_t GetSize(const void* block);
};
