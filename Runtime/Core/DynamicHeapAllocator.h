#pragma once
// A heap that serves requests from pools managed by the TLSF allocator
// (TLSF.h), taking pool memory from the system in pool-size pieces; requests
// of a quarter of the pool size or more become large allocations straight
// from the system heap. The memory manager's fallback allocator
// ("ALLOC_FALLBACK") is one of these.
#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/SpinWaitLock.h"

struct TLSFPool;

template <class LLAlloc> class DynamicHeapAllocator : public BaseAllocator
{
public:
    // locking: hold the lock for every whole operation. The lock is not
    // recursive: nothing the allocator does while holding it (the system
    // heap, the TLSF pools) comes back into this allocator, and it logs only
    // after releasing it.
    DynamicHeapAllocator(uint32_t poolSize, size_t splitSize, bool locking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* block, size_t size, int alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;
    // Runs the consistency check of every pool.
    bool VerifyHeap() override;
    size_t GetBlockSize(const void* block) override;
    void* GetBlockHeader(const void* block) override;
    void CountFreeBlocksBySize(int* counts, int countSize) override;
    void CountUsedBlocksBySize(int* counts, int countSize) override;

    // The size a request is rounded up to before it is handed to a pool.
    static size_t RoundedSize(size_t size, int alignment);
    int GetPoolCount();

private:
    struct PoolElement
    {
        PoolElement* next; // towards less recently used
        PoolElement* prev;
        TLSFPool* tlsf;
        void* memory;
        uint32_t size;
        int32_t liveBlocks;
        int64_t liveBytes;
    };
    struct LargeAllocation
    {
        LargeAllocation* next;
        void* raw;
        void* user;
        uint64_t size;
    };

    class ScopedLock;
    PoolElement* ListFor(size_t roundedSize) { return roundedSize < m_SplitSize ? &m_Pools[0] : &m_Pools[1]; }
    PoolElement* FindPool(const void* address);
    // The parts of Allocate and Deallocate beyond the most recently used
    // pool: kept out of line so the common path stays small.
    void* AllocateFromOtherPools(size_t size, int alignment, size_t roundedSize, PoolElement* list);
    // False when no large allocation starts at raw.
    bool DeallocateLarge(void* raw, size_t size);
    // Statistics of one block, as BaseAllocator::RegisterAllocation and
    // RegisterDeallocation, inline for the hot paths.
    void CountAllocation(size_t size);
    void CountDeallocation(size_t size);
    void Unlink(PoolElement* pool);
    void PushFront(PoolElement* list, PoolElement* pool);
    void ReleasePool(PoolElement* pool);
    void CountBlocks(int* counts, int countSize, bool used);

    size_t m_SplitSize;
    PoolElement m_Pools[2]; // list heads: next = most recently used
    SpinWaitLock m_Mutex;
    bool m_Locking;
    uint64_t m_PoolSize;
    LargeAllocation* m_LargeAllocations = nullptr;
    // The pool the last lookup by address found: frees tend to come from the
    // pool of the blocks made just before, and the pool lists grow with the
    // heap, so this keeps a free from walking every pool.
    PoolElement* m_LastFoundPool = nullptr;
};
