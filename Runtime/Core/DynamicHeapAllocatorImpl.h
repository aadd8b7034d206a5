#pragma once
// Member definitions of DynamicHeapAllocator, for the explicit instantiation in
// DynamicHeapAllocator.cpp and for tests that instantiate it over a stand-in system heap.
#include "Runtime/Core/DynamicHeapAllocator.h"

#include "Runtime/Core/HeapBlock.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/TLSF.h"
#include "Runtime/Core/TLSFImpl.h"

#include <cstring>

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
}

template <class LLAlloc> size_t DynamicHeapAllocator<LLAlloc>::RoundedSize(size_t size, int alignment)
{
    size_t r = size + static_cast<size_t>(alignment) - 1 + 4;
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
    {
        ScopedLock lock(m_Mutex, m_Locking);
        size_t r = RoundedSize(size, alignment);
        PoolElement* list = ListFor(r);
        PoolElement* pool = list->next;
        if (__builtin_expect(pool != list, 1))
        {
            void* raw = TLSFDetail::Malloc(pool->tlsf, r);
            if (__builtin_expect(raw != nullptr, 1))
            {
                pool->liveBlocks += 1;
                pool->liveBytes += static_cast<int64_t>(size);
                CountAllocation(size);
                void* user = HeapBlock::Write(raw, size, alignment);
                AsanUnpoison(user, size);
                return user;
            }
        }
        void* user = AllocateFromOtherPools(size, alignment, r, list);
        if (user != nullptr)
            return user;
    }
    // Logged without the lock: the log may allocate from this very heap.
    PrintConsole("DynamicHeapAllocator out of memory - Could not get memory for large allocation");
    return nullptr;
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
        // Older pools, least recently used first.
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
                    pool->liveBytes = 0;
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
        pool->liveBytes += static_cast<int64_t>(size);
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
    {
        ScopedLock lock(m_Mutex, m_Locking);
        size_t size = HeapBlock::Size(block);
        void* raw = HeapBlock::Raw(block);
        PoolElement* pool = FindPool(raw);
        if (__builtin_expect(pool != nullptr, 1))
        {
            CountDeallocation(size);
            pool->liveBlocks -= 1;
            pool->liveBytes -= static_cast<int64_t>(size);
            AsanPoison(block, size);
            TLSFDetail::Free(pool->tlsf, raw);
            if (pool->liveBlocks == 0)
                ReleasePool(pool);
            return;
        }
        if (DeallocateLarge(raw, size))
            return;
    }
    LogMessage("Could not find reallocpointer in LargeAllocationlist", 0, "", 307, kLogModeError, 0, 0);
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
    {
        ScopedLock lock(m_Mutex, m_Locking);
        size_t oldPad = HeapBlock::Pad(block);
        void* raw = HeapBlock::Raw(block);
        PoolElement* pool = FindPool(raw);
        if (pool != nullptr)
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
