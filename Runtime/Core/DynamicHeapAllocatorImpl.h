#pragma once
// Member definitions of DynamicHeapAllocator, for the explicit instantiation in
// DynamicHeapAllocator.cpp and for tests that instantiate it over a stand-in system heap.
#include "Runtime/Core/DynamicHeapAllocator.h"

#include "Runtime/Core/HeapBlock.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/TLSF.h"
#include "Runtime/Core/TLSFImpl.h"

#include <cstring>

namespace DynamicHeapDetail
{
// The size word a cached block carries instead of its size (size x 2 + 1 is
// never this for a pool block, which is under a gigabyte): a second free or a
// reallocation of the block is recognised and refused. The pad word before it
// stays, so the block's raw address is still found from the user address.
constexpr uint32_t kCachedWord = 0xFFFFFFFFu;
} // namespace DynamicHeapDetail

template <class LLAlloc> class DynamicHeapAllocator<LLAlloc>::ScopedLock
{
public:
    ScopedLock(SpinWaitLock& mutex, bool lock) : m_Mutex(mutex), m_Locked(lock)
    {
        if (m_Locked)
            m_Mutex.Lock();
    }
    ~ScopedLock()
    {
        if (m_Locked)
            m_Mutex.Unlock();
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    SpinWaitLock& m_Mutex;
    bool m_Locked;
};

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::DynamicHeapAllocator(uint32_t poolSize, size_t splitSize, bool locking,
                                                    const char* name)
    : BaseAllocator(name), m_SplitSize(splitSize), m_Locking(locking), m_PoolSize(poolSize)
{
    for (PoolElement& head : m_Pools)
    {
        std::memset(&head, 0, sizeof(head));
        head.next = &head;
        head.prev = &head;
    }
    // Rounding only grows a size and keeps its order, so the raw sizes of
    // the first list are those below the smallest that rounds to the split.
    size_t low = 0, high = splitSize;
    while (low < high)
    {
        size_t middle = low + (high - low) / 2;
        if (RoundedRawSize(middle) >= splitSize)
            high = middle;
        else
            low = middle + 1;
    }
    m_SplitRawSize = low;
    std::memset(m_Cache, 0, sizeof(m_Cache));
    std::memset(m_CacheCount, 0, sizeof(m_CacheCount));
    for (int slot = 0; slot < kCacheClasses; ++slot)
        m_CacheDepth[slot] = static_cast<uint8_t>(CacheDepth(slot));
}

template <class LLAlloc> DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator()
{
    ScopedLock lock(m_Mutex, true);
    for (PoolElement& head : m_Pools)
    {
        while (head.next != &head)
        {
            PoolElement* pool = head.next;
            Unlink(pool);
            TLSFDestroyPool(pool->tlsf);
            AsanUnpoison(pool->memory, pool->size);
            LLAlloc::Free(pool->memory);
            LLAlloc::Free(pool);
        }
    }
    m_LastFoundPool = nullptr;
    m_CachedBlocks = 0;
}

template <class LLAlloc> size_t DynamicHeapAllocator<LLAlloc>::RoundedSize(size_t size, int alignment)
{
    return RoundedRawSize(size + static_cast<size_t>(alignment) - 1 + 4);
}

template <class LLAlloc> inline size_t DynamicHeapAllocator<LLAlloc>::RoundedRawSize(size_t r)
{
    // 2^floor(log2(r / 32)) from one bit scan, without a branch: up to 63
    // (r | 32 scans as 5) the granularity is 1 and r stays as it is.
    size_t granularity = size_t(1) << (58 - __builtin_clzll(r | 32));
    return (r + granularity - 1) & ~(granularity - 1);
}

template <class LLAlloc> inline void DynamicHeapAllocator<LLAlloc>::CountAllocation(size_t size)
{
    m_AllocatedBytes += size;
    m_OverheadBytes += HeapBlock::kOverhead;
    if (m_AllocatedBytes > m_PeakAllocatedBytes)
        m_PeakAllocatedBytes = m_AllocatedBytes;
    ++m_NumAllocations;
}

template <class LLAlloc> inline void DynamicHeapAllocator<LLAlloc>::CountDeallocation(size_t size)
{
    m_AllocatedBytes -= size;
    m_OverheadBytes -= HeapBlock::kOverhead;
    --m_NumAllocations;
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::Unlink(PoolElement* pool)
{
    pool->prev->next = pool->next;
    pool->next->prev = pool->prev;
    pool->next = pool->prev = pool;
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::PushFront(PoolElement* list, PoolElement* pool)
{
    pool->next = list->next;
    pool->prev = list;
    list->next->prev = pool;
    list->next = pool;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolElement*
DynamicHeapAllocator<LLAlloc>::FindPool(const void* address)
{
    uintptr_t p = reinterpret_cast<uintptr_t>(address);
    // One unsigned compare: addresses below the pool wrap to large offsets.
    if (m_LastFoundPool != nullptr &&
        p - reinterpret_cast<uintptr_t>(m_LastFoundPool->memory) < m_LastFoundPool->size)
        return m_LastFoundPool;
    for (PoolElement& head : m_Pools)
    {
        for (PoolElement* pool = head.next; pool != &head; pool = pool->next)
        {
            if (p - reinterpret_cast<uintptr_t>(pool->memory) < pool->size)
            {
                m_LastFoundPool = pool;
                return pool;
            }
        }
    }
    return nullptr;
}

template <class LLAlloc>
__attribute__((noinline)) void DynamicHeapAllocator<LLAlloc>::ReleasePool(PoolElement* pool)
{
    if (m_LastFoundPool == pool)
        m_LastFoundPool = nullptr;
    Unlink(pool);
    TLSFDestroyPool(pool->tlsf);
    AsanUnpoison(pool->memory, pool->size);
    LLAlloc::Free(pool->memory);
    m_ReservedBytes -= pool->size;
    LLAlloc::Free(pool);
}

template <class LLAlloc>
VELMO_NO_SANITIZE_ADDRESS void* DynamicHeapAllocator<LLAlloc>::Allocate(size_t size, int alignment)
{
    alignment = HeapBlock::NormalizeAlignment(alignment);
    if (size > HeapBlock::kMaxSize)
        return nullptr;
    void* user;
    {
        ScopedLock lock(m_Mutex, m_Locking);
        // The raw area, and the class whose blocks (payload = class x 16) are
        // the smallest that hold it.
        size_t rawSize = size + static_cast<size_t>(alignment) + 3;
        size_t slot = (rawSize + 15) >> 4;
        int listIndex = rawSize < m_SplitRawSize ? 0 : 1;
        CachedBlock* cached = slot <= kCacheClasses ? m_Cache[listIndex][slot - 1] : nullptr;
        if (__builtin_expect(cached != nullptr, 1))
        {
            m_Cache[listIndex][slot - 1] = cached->next;
            m_CacheCount[listIndex][slot - 1] -= 1;
            m_CachedBlocks -= 1;
            PoolElement* pool = cached->pool;
            pool->cachedBlocks -= 1;
            pool->liveBlocks += 1;
            CountAllocation(size);
            user = HeapBlock::Write(HeapBlock::Raw(cached), size, alignment);
            AsanUnpoison(user, size);
            return user;
        }
        user = AllocateFromPools(size, alignment, &m_Pools[listIndex]);
    }
    if (user != nullptr)
        return user;
    // Logged without the lock: the log may allocate from this very heap.
    PrintConsole("DynamicHeapAllocator out of memory - Could not get memory for large allocation");
    return nullptr;
}

// Called with the lock held when the cache has no block for the request.
template <class LLAlloc>
__attribute__((noinline)) VELMO_NO_SANITIZE_ADDRESS void*
DynamicHeapAllocator<LLAlloc>::AllocateFromPools(size_t size, int alignment, PoolElement* list)
{
    size_t r = RoundedSize(size, alignment);
    PoolElement* pool = list->next;
    if (__builtin_expect(pool != list, 1))
    {
        void* raw = TLSFDetail::Malloc(pool->tlsf, r);
        if (__builtin_expect(raw != nullptr, 1))
        {
            pool->liveBlocks += 1;
            CountAllocation(size);
            void* user = HeapBlock::Write(raw, size, alignment);
            AsanUnpoison(user, size);
            return user;
        }
    }
    return AllocateFromOtherPools(size, alignment, r, list);
}

// Called with the lock held, after the most recently used pool of the list
// (if any) could not serve the request.
template <class LLAlloc>
__attribute__((noinline)) void*
DynamicHeapAllocator<LLAlloc>::AllocateFromOtherPools(size_t size, int alignment, size_t r, PoolElement* list)
{
    void* raw = nullptr;
    PoolElement* mostRecent = list->next != list ? list->next : nullptr; // already tried

    if (size < m_PoolSize / 4)
    {
        // Older pools, least recently used first; once more, the most recent
        // one too, after the cached blocks are back in their pools.
        for (int round = 0; round < 2 && raw == nullptr; ++round)
        {
            if (round == 1)
            {
                if (m_CachedBlocks == 0)
                    break;
                FlushCache();
                mostRecent = nullptr;
            }
            for (PoolElement* pool = list->prev; pool != list && raw == nullptr; pool = pool->prev)
            {
                if (pool == mostRecent)
                    continue;
                raw = TLSFMalloc(pool->tlsf, r);
                if (raw != nullptr)
                {
                    Unlink(pool);
                    PushFront(list, pool);
                }
            }
        }
        if (raw == nullptr)
        {
            // A new pool, smaller when the system cannot give a whole one.
            uint64_t poolBytes = m_PoolSize;
            void* memory = nullptr;
            while (poolBytes > 2 * size)
            {
                memory = LLAlloc::Malloc(poolBytes);
                if (memory != nullptr)
                    break;
                poolBytes /= 2;
            }
            if (memory != nullptr)
            {
                PoolElement* pool = static_cast<PoolElement*>(LLAlloc::Malloc(sizeof(PoolElement)));
                TLSFPool* tlsf = pool != nullptr ? TLSFCreatePool(memory, poolBytes) : nullptr;
                if (tlsf == nullptr)
                {
                    LLAlloc::Free(pool);
                    LLAlloc::Free(memory);
                }
                else
                {
                    AsanPoison(memory, poolBytes);
                    m_ReservedBytes += poolBytes;
                    pool->tlsf = tlsf;
                    pool->memory = memory;
                    pool->size = static_cast<uint32_t>(poolBytes);
                    pool->liveBlocks = 0;
                    pool->cachedBlocks = 0;
                    pool->listIndex = static_cast<int32_t>(list - m_Pools);
                    PushFront(list, pool);
                    raw = TLSFMalloc(tlsf, r);
                    if (raw == nullptr)
                        ReleasePool(pool); // never keep an empty pool
                }
            }
        }
    }

    LargeAllocation* large = nullptr;
    if (raw != nullptr)
    {
        PoolElement* pool = list->next;
        pool->liveBlocks += 1;
    }
    else
    {
        large = static_cast<LargeAllocation*>(LLAlloc::Malloc(sizeof(LargeAllocation)));
        raw = large != nullptr ? LLAlloc::Malloc(r) : nullptr;
        if (raw == nullptr)
        {
            LLAlloc::Free(large);
            return nullptr;
        }
        AsanPoison(raw, r);
        large->raw = raw;
        large->size = size;
        large->next = m_LargeAllocations;
        m_LargeAllocations = large;
        m_ReservedBytes += size;
    }

    void* user = HeapBlock::Write(raw, size, alignment);
    AsanUnpoison(user, size);
    CountAllocation(size);
    if (large != nullptr)
        large->user = user;
    return user;
}

template <class LLAlloc> VELMO_NO_SANITIZE_ADDRESS void DynamicHeapAllocator<LLAlloc>::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    DeallocateFault fault;
    {
        ScopedLock lock(m_Mutex, m_Locking);
        uint32_t word = HeapBlock::SizeWord(block);
        void* raw = HeapBlock::Raw(block);
        PoolElement* pool = m_LastFoundPool;
        if (__builtin_expect(pool != nullptr &&
                                 reinterpret_cast<uintptr_t>(raw) -
                                         reinterpret_cast<uintptr_t>(pool->memory) <
                                     pool->size &&
                                 word != DynamicHeapDetail::kCachedWord && pool->liveBlocks > 1,
                             1))
        {
            size_t size = word >> 1;
            CountDeallocation(size);
            pool->liveBlocks -= 1;
            AsanPoison(block, size);
            if (__builtin_expect(!TryCache(pool, block, raw), 0))
                FreeInPool(pool, raw);
            return;
        }
        fault = DeallocateToPool(block, word, raw);
    }
    // Logged without the lock, as the log may allocate from this heap.
    if (fault == kFreedTwice)
        LogMessage("DynamicHeapAllocator: a block was freed twice", 0, "", 0, kLogModeError, 0, 0);
    else if (fault == kNotFound)
        LogMessage("Could not find reallocpointer in LargeAllocationlist", 0, "", 307, kLogModeError, 0, 0);
}

template <class LLAlloc>
inline VELMO_NO_SANITIZE_ADDRESS bool DynamicHeapAllocator<LLAlloc>::TryCache(PoolElement* pool, void* block,
                                                                              void* raw)
{
    size_t slot = TLSFDetail::BlockSize(TLSFDetail::HeaderOf(raw)) >> 4;
    if (slot - 1 >= static_cast<size_t>(kCacheClasses))
        return false;
    uint8_t& count = m_CacheCount[pool->listIndex][slot - 1];
    if (count >= m_CacheDepth[slot - 1])
        return false;
    CachedBlock* cached = static_cast<CachedBlock*>(block);
    cached->next = m_Cache[pool->listIndex][slot - 1];
    cached->pool = pool;
    m_Cache[pool->listIndex][slot - 1] = cached;
    count += 1;
    pool->cachedBlocks += 1;
    m_CachedBlocks += 1;
    std::memcpy(static_cast<char*>(block) - 4, &DynamicHeapDetail::kCachedWord, 4);
    return true;
}

template <class LLAlloc>
__attribute__((noinline)) VELMO_NO_SANITIZE_ADDRESS void
DynamicHeapAllocator<LLAlloc>::FreeInPool(PoolElement* pool, void* raw)
{
    TLSFDetail::Free(pool->tlsf, raw);
}

// Called with the lock held for what the fast path leaves: a block of
// another pool than the last one found, the last block of its pool, large
// allocations and faults.
template <class LLAlloc>
__attribute__((noinline)) VELMO_NO_SANITIZE_ADDRESS typename DynamicHeapAllocator<LLAlloc>::DeallocateFault
DynamicHeapAllocator<LLAlloc>::DeallocateToPool(void* block, uint32_t word, void* raw)
{
    size_t size = word >> 1;
    PoolElement* pool = FindPool(raw);
    if (pool == nullptr)
        return DeallocateLarge(raw, size) ? kFreed : kNotFound;
    if (word == DynamicHeapDetail::kCachedWord)
        return kFreedTwice;
    CountDeallocation(size);
    pool->liveBlocks -= 1;
    AsanPoison(block, size);
    if (pool->liveBlocks == 0)
    {
        if (pool->cachedBlocks != 0)
            DropCachedBlocks(pool);
        ReleasePool(pool);
    }
    else if (!TryCache(pool, block, raw))
    {
        TLSFDetail::Free(pool->tlsf, raw);
    }
    return kFreed;
}

// Called with the lock held for a block that no pool holds.
template <class LLAlloc>
__attribute__((noinline)) bool DynamicHeapAllocator<LLAlloc>::DeallocateLarge(void* raw, size_t size)
{
    for (LargeAllocation** link = &m_LargeAllocations; *link != nullptr; link = &(*link)->next)
    {
        LargeAllocation* large = *link;
        if (large->raw != raw)
            continue;
        CountDeallocation(size);
        *link = large->next;
        m_ReservedBytes -= large->size;
        AsanUnpoison(raw, static_cast<char*>(large->user) + size - static_cast<char*>(raw));
        LLAlloc::Free(raw);
        LLAlloc::Free(large);
        return true;
    }
    return false;
}

template <class LLAlloc>
VELMO_NO_SANITIZE_ADDRESS void* DynamicHeapAllocator<LLAlloc>::Reallocate(void* block, size_t size,
                                                                          int alignment)
{
    if (block == nullptr)
        return Allocate(size, alignment);
    alignment = HeapBlock::NormalizeAlignment(alignment);
    if (size > HeapBlock::kMaxSize)
        return nullptr; // the old block stays valid
    size_t oldSize = HeapBlock::Size(block);
    bool freed = false;
    {
        ScopedLock lock(m_Mutex, m_Locking);
        size_t oldPad = HeapBlock::Pad(block);
        void* raw = HeapBlock::Raw(block);
        PoolElement* pool = FindPool(raw);
        freed = pool != nullptr && HeapBlock::SizeWord(block) == DynamicHeapDetail::kCachedWord;
        if (pool != nullptr && !freed)
        {
            // Keep room for the data where it lies now: with a larger old pad
            // (a block allocated with a wider alignment) it would otherwise be
            // cut.
            size_t kept = oldSize < size ? oldSize : size;
            size_t request = size + static_cast<size_t>(alignment) - 1 + 4;
            if (request < 4 + oldPad + kept)
                request = 4 + oldPad + kept;
            size_t oldPayload = VELMO_ASAN ? TLSFBlockSize(raw) : 0;
            void* newRaw = TLSFRealloc(pool->tlsf, raw, request);
            if (newRaw != nullptr)
            {
                size_t newPad = HeapBlock::PadFor(newRaw, alignment);
                char* data = static_cast<char*>(newRaw) + 4;
                // What the block left is free pool memory; the data is moved
                // inside the new block before its bytes are marked again.
                AsanPoison(raw, oldPayload);
                AsanUnpoison(newRaw, request);
                if (newPad != oldPad)
                    std::memmove(data + newPad, data + oldPad, kept);
                CountDeallocation(oldSize);
                CountAllocation(size);
                void* user = HeapBlock::Write(newRaw, size, alignment);
                AsanPoison(newRaw, request);
                AsanUnpoison(user, size);
                return user;
            }
        }
    }

    if (freed)
    {
        LogMessage("DynamicHeapAllocator: reallocation of a freed block", 0, "", 0, kLogModeError, 0, 0);
        return nullptr;
    }

    // A large allocation, or the pool cannot hold the new size: move it (with
    // the lock released, as Allocate and Deallocate take it). On failure the
    // old block stays allocated and valid.
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, block, oldSize < size ? oldSize : size);
    Deallocate(block);
    return moved;
}

template <class LLAlloc> bool DynamicHeapAllocator<LLAlloc>::Contains(const void* block)
{
    if (block == nullptr)
        return false;
    SpinWaitLock::AutoLock lock(m_Mutex);
    if (FindPool(block) != nullptr)
        return true;
    for (LargeAllocation* large = m_LargeAllocations; large != nullptr; large = large->next)
    {
        if (large->user == block)
            return true;
    }
    return false;
}

template <class LLAlloc> bool DynamicHeapAllocator<LLAlloc>::VerifyHeap()
{
    SpinWaitLock::AutoLock lock(m_Mutex);
    if (!CacheIsSound())
        return false;
    for (PoolElement& head : m_Pools)
    {
        for (PoolElement* pool = head.next; pool != &head; pool = pool->next)
        {
            if (TLSFCheckHeap(pool->tlsf) != 0)
                return false;
        }
    }
    return true;
}

template <class LLAlloc> size_t DynamicHeapAllocator<LLAlloc>::GetBlockSize(const void* block)
{
    return block != nullptr ? HeapBlock::Size(block) : 0;
}

template <class LLAlloc> void* DynamicHeapAllocator<LLAlloc>::GetBlockHeader(const void* block)
{
    return const_cast<void*>(block);
}

namespace
{
struct BlockCountRequest
{
    int* counts;
    int countSize;
    int used;
};

void CountBlock(void*, size_t size, int used, void* user)
{
    BlockCountRequest* request = static_cast<BlockCountRequest*>(user);
    if (used != request->used || size == 0)
        return;
    int index = 63 - __builtin_clzll(size);
    if (index > request->countSize - 1)
        index = request->countSize - 1;
    request->counts[index] += 1;
}
} // namespace

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::CountBlocks(int* counts, int countSize, bool used)
{
    if (counts == nullptr || countSize <= 0)
        return;
    SpinWaitLock::AutoLock lock(m_Mutex);
    if (!used)
        std::memset(counts, 0, sizeof(int) * static_cast<size_t>(countSize));
    // A cached block is free to whoever counts.
    FlushCache();
    BlockCountRequest request{counts, countSize, used ? 1 : 0};
    for (PoolElement& head : m_Pools)
    {
        for (PoolElement* pool = head.next; pool != &head; pool = pool->next)
            TLSFWalkHeap(pool->tlsf, CountBlock, &request);
    }
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::CountFreeBlocksBySize(int* counts, int countSize)
{
    CountBlocks(counts, countSize, false);
}

template <class LLAlloc> void DynamicHeapAllocator<LLAlloc>::CountUsedBlocksBySize(int* counts, int countSize)
{
    CountBlocks(counts, countSize, true);
}

template <class LLAlloc> int DynamicHeapAllocator<LLAlloc>::GetPoolCount()
{
    SpinWaitLock::AutoLock lock(m_Mutex);
    int count = 0;
    for (PoolElement& head : m_Pools)
    {
        for (PoolElement* pool = head.next; pool != &head; pool = pool->next)
            ++count;
    }
    return count;
}

template <class LLAlloc> int DynamicHeapAllocator<LLAlloc>::GetCachedBlockCount()
{
    SpinWaitLock::AutoLock lock(m_Mutex);
    return m_CachedBlocks;
}

// Called with the lock held.
template <class LLAlloc> VELMO_NO_SANITIZE_ADDRESS void DynamicHeapAllocator<LLAlloc>::FlushCache()
{
    if (m_CachedBlocks == 0)
        return;
    for (int list = 0; list < 2; ++list)
    {
        for (int slot = 0; slot < kCacheClasses; ++slot)
        {
            CachedBlock* cached = m_Cache[list][slot];
            while (cached != nullptr)
            {
                CachedBlock* next = cached->next;
                cached->pool->cachedBlocks -= 1;
                TLSFFree(cached->pool->tlsf, HeapBlock::Raw(cached));
                cached = next;
            }
            m_Cache[list][slot] = nullptr;
            m_CacheCount[list][slot] = 0;
        }
    }
    m_CachedBlocks = 0;
}

// Called with the lock held. The pool goes with its blocks, so they are only
// taken out of the cache.
template <class LLAlloc>
__attribute__((noinline)) VELMO_NO_SANITIZE_ADDRESS void
DynamicHeapAllocator<LLAlloc>::DropCachedBlocks(PoolElement* pool)
{
    for (int slot = 0; slot < kCacheClasses; ++slot)
    {
        CachedBlock** link = &m_Cache[pool->listIndex][slot];
        while (*link != nullptr)
        {
            if ((*link)->pool == pool)
            {
                *link = (*link)->next;
                m_CacheCount[pool->listIndex][slot] -= 1;
                m_CachedBlocks -= 1;
            }
            else
            {
                link = &(*link)->next;
            }
        }
    }
    pool->cachedBlocks = 0;
}

// Called with the lock held: every cached block lies in a pool of its list,
// in use to that pool, of its class and marked, and the counts agree.
template <class LLAlloc> VELMO_NO_SANITIZE_ADDRESS bool DynamicHeapAllocator<LLAlloc>::CacheIsSound()
{
    int total = 0;
    for (int list = 0; list < 2; ++list)
    {
        for (PoolElement* pool = m_Pools[list].next; pool != &m_Pools[list]; pool = pool->next)
        {
            if (pool->listIndex != list || pool->liveBlocks <= 0)
                return false;
        }
        for (int slot = 0; slot < kCacheClasses; ++slot)
        {
            int count = 0;
            for (CachedBlock* cached = m_Cache[list][slot]; cached != nullptr; cached = cached->next)
            {
                // The pool must be one of this list before anything of it is
                // read; the count bounds the walk of a broken list.
                PoolElement* pool = m_Pools[list].next;
                while (pool != &m_Pools[list] && pool != cached->pool)
                    pool = pool->next;
                if (pool == &m_Pools[list] || ++count > m_CacheCount[list][slot])
                    return false;
                uintptr_t offset =
                    reinterpret_cast<uintptr_t>(cached) - reinterpret_cast<uintptr_t>(pool->memory);
                if (offset >= pool->size || HeapBlock::SizeWord(cached) != DynamicHeapDetail::kCachedWord)
                    return false;
                const TLSFDetail::BlockHeader* header = TLSFDetail::HeaderOf(HeapBlock::Raw(cached));
                if (TLSFDetail::IsFree(header) ||
                    TLSFDetail::BlockSize(header) >> 4 != static_cast<size_t>(slot + 1))
                    return false;
            }
            if (count != m_CacheCount[list][slot] || count > m_CacheDepth[slot])
                return false;
            total += count;
        }
        for (PoolElement* pool = m_Pools[list].next; pool != &m_Pools[list]; pool = pool->next)
        {
            int inPool = 0;
            for (int slot = 0; slot < kCacheClasses; ++slot)
            {
                for (CachedBlock* cached = m_Cache[list][slot]; cached != nullptr; cached = cached->next)
                    inPool += cached->pool == pool ? 1 : 0;
            }
            if (inPool != pool->cachedBlocks)
                return false;
        }
    }
    return total == m_CachedBlocks;
}
