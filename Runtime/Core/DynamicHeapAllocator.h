#pragma once
// A heap that serves requests from pools managed by the TLSF allocator
// (TLSF.h), taking pool memory from the system in pool-size pieces; requests
// of a quarter of the pool size or more become large allocations straight
// from the system heap. The memory manager's fallback allocator
// ("ALLOC_FALLBACK") is one of these.
//
// Small freed blocks go first to a cache of recently freed blocks by size
// class, and the next request of that class takes one back without the
// pool's free lists and without merging neighbours. A cached block is free
// for every count the allocator reports (allocated bytes, the number of
// allocations, a pool's live blocks); to its pool it stays in use until the
// cache gives it back: when the pool's last live block is freed (the pool is
// then released), before a new pool would be made, and before blocks are
// counted by size. Freeing or reallocating a block the cache holds is
// refused with an error instead of handing the block out twice.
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
    // Blocks the cache holds for reuse.
    int GetCachedBlockCount();

    // Cached blocks are those of a pool payload up to kCacheClasses x 16
    // bytes, in classes 16 bytes wide; a class holds about kCacheClassBytes
    // of blocks, never fewer than 4 nor more than 32.
    static constexpr int kCacheClasses = 64;
    static constexpr size_t kCacheClassBytes = 4096;
    static constexpr int CacheDepth(int slot) // slot: payload / 16 - 1
    {
        int depth = static_cast<int>(kCacheClassBytes / (16 * static_cast<size_t>(slot + 1)));
        return depth < 4 ? 4 : depth > 32 ? 32 : depth;
    }

private:
    struct PoolElement
    {
        PoolElement* next; // towards less recently used
        PoolElement* prev;
        TLSFPool* tlsf;
        void* memory;
        uint32_t size;
        int32_t liveBlocks; // allocated and not freed: cached blocks are not live
        int32_t cachedBlocks;
        int32_t listIndex; // which of m_Pools it is on
    };
    // Written over the first bytes of a cached block's user area (there are
    // always 16 or more).
    struct CachedBlock
    {
        CachedBlock* next;
        PoolElement* pool;
    };
    struct LargeAllocation
    {
        LargeAllocation* next;
        void* raw;
        void* user;
        uint64_t size;
    };

    class ScopedLock;
    static size_t RoundedRawSize(size_t rawSize);
    PoolElement* FindPool(const void* address);
    // The parts of Allocate and Deallocate beyond the cache and the last pool
    // found: kept out of line so the common path stays small.
    void* AllocateFromPools(size_t size, int alignment, PoolElement* list);
    void* AllocateFromOtherPools(size_t size, int alignment, size_t roundedSize, PoolElement* list);
    enum DeallocateFault
    {
        kFreed,
        kFreedTwice,
        kNotFound
    };
    DeallocateFault DeallocateToPool(void* block, uint32_t word, void* raw);
    // False when the block's class is not cached or full.
    bool TryCache(PoolElement* pool, void* block, void* raw);
    void FreeInPool(PoolElement* pool, void* raw);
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
    // Gives every cached block back to its pool.
    void FlushCache();
    // Drops the cached blocks of a pool about to be released.
    void DropCachedBlocks(PoolElement* pool);
    bool CacheIsSound();

    size_t m_SplitSize;
    // Requests whose raw area (size + alignment + 3) is below this are served
    // by m_Pools[0]: those whose rounded size is below m_SplitSize.
    size_t m_SplitRawSize;
    PoolElement m_Pools[2]; // list heads: next = most recently used
    SpinWaitLock m_Mutex;
    bool m_Locking;
    uint64_t m_PoolSize;
    LargeAllocation* m_LargeAllocations = nullptr;
    // The pool the last lookup by address found: frees tend to come from the
    // pool of the blocks made just before, and the pool lists grow with the
    // heap, so this keeps a free from walking every pool.
    PoolElement* m_LastFoundPool = nullptr;
    // Per pool list and class (payload / 16 - 1): a stack of user addresses,
    // the most recently freed block on top.
    CachedBlock* m_Cache[2][kCacheClasses];
    uint8_t m_CacheCount[2][kCacheClasses];
    uint8_t m_CacheDepth[kCacheClasses];
    int m_CachedBlocks = 0;
};
