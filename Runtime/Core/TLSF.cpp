/*
 * Builds a heap inside memory the caller supplies: the control structure sits at the aligned
 * start, followed by a gapless chain of blocks closed by a used sentinel of size 0. Plain
 * allocation and release go straight to the inlined Malloc and Free; pool creation, resizing,
 * walking and checking are worked out here. The free lists, the bitmaps and the flag bits in the
 * block headers describe the same state and must change together. A free block is therefore
 * unlinked while its header still holds the size it was filed under.
 */
#include "Runtime/Core/TLSF.h"

#include "Runtime/Core/TLSFImpl.h"

#include <cstdint>
#include <cstring>

using namespace TLSFDetail;

namespace
{
// Payloads lie in poisoned pool memory in sanitizer builds: a checked memcpy
// would report the allocator's own move.
VELMO_NO_SANITIZE_COPY void CopyPayload(void* destination, const void* source, size_t bytes)
{
#if VELMO_ASAN
    char* to = static_cast<char*>(destination);
    const char* from = static_cast<const char*>(source);
    for (size_t i = 0; i < bytes; ++i)
        to[i] = from[i];
#else
    std::memcpy(destination, source, bytes);
#endif
}

// Marks the block used and links the block after it to it.
VELMO_NO_SANITIZE_ADDRESS void MarkUsed(BlockHeader* block)
{
    // The block's size must be final before this call, because NextPhysical finds the neighbour
    // from it.
    SetFlag(block, kFreeBit, false);
    BlockHeader* next = NextPhysical(block);
    SetFlag(next, kPrevFreeBit, false);
    next->prevPhysical = block;
}

// Cuts a used block down to size bytes when the rest can form a block of its
// own; the rest is freed (merged with a free block after it).
VELMO_NO_SANITIZE_ADDRESS void TrimUsed(TLSFPool* pool, BlockHeader* block, size_t size)
{
    size_t current = BlockSize(block);
    // The rest needs a 16-byte header and 16 bytes of payload. Cutting 96 to 64 leaves a free
    // block of 16; cutting 80 to 64 leaves the block at 80.
    if (current < size + kHeaderOverhead + kMinPayload)
        return;
    BlockHeader* rest = BlockAt(block, kHeaderOverhead + size);
    SetSize(block, size);
    rest->prevPhysical = block;
    // The previous-free flag stays clear because the block below is in use.
    rest->size = (current - size - kHeaderOverhead) | kFreeBit;
    BlockHeader* next = NextPhysical(rest);
    if (IsFree(next))
    {
        // Unlink before the sizes are joined: RemoveFree derives the list from the size. One merge
        // is enough, since two free blocks never adjoin.
        RemoveFree(pool, next);
        SetSize(rest, BlockSize(rest) + kHeaderOverhead + BlockSize(next));
        next = NextPhysical(rest);
    }
    // A later Free of next relies on this back link and flag to merge downwards.
    next->prevPhysical = rest;
    SetFlag(next, kPrevFreeBit, true);
    InsertFree(pool, rest);
}
} // namespace

VELMO_NO_SANITIZE_ADDRESS TLSFPool* TLSFCreatePool(void* memory, size_t bytes)
{
    if (memory == nullptr || bytes < kTLSFMinimumPoolSize || bytes > kTLSFMaximumPoolSize)
        return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(memory);
    // The start is rounded up and the end down to 16: 8000 bytes at 0x1008 give a pool from 0x1010
    // to 0x2F40.
    uintptr_t alignedStart = (start + kAlign - 1) & ~uintptr_t(kAlign - 1);
    uintptr_t end = (start + bytes) & ~uintptr_t(kAlign - 1);
    if (end < alignedStart + kControlSize + 2 * kHeaderOverhead + kMinPayload)
        return nullptr;

    TLSFPool* pool = reinterpret_cast<TLSFPool*>(alignedStart);
    // Zeroing empties every list and bitmap, which InsertFree below relies on.
    std::memset(pool, 0, sizeof(TLSFPool));
    pool->signature = kSignature;

    BlockHeader* first = reinterpret_cast<BlockHeader*>(alignedStart + kControlSize);
    BlockHeader* sentinel = reinterpret_cast<BlockHeader*>(end - kHeaderOverhead);
    // Both headers are 16-aligned, so the size between them is a multiple of 16 and its low bits
    // are free for the flags.
    first->prevPhysical = nullptr;
    first->size =
        (reinterpret_cast<uintptr_t>(sentinel) - reinterpret_cast<uintptr_t>(first) - kHeaderOverhead) |
        kFreeBit;
    // The sentinel is a used block of size 0: nothing merges past the end.
    sentinel->prevPhysical = first;
    // The previous-free flag is set because the single block below starts out free.
    sentinel->size = kPrevFreeBit;
    pool->first = first;
    pool->end = reinterpret_cast<char*>(sentinel);
    InsertFree(pool, first);
    return pool;
}

VELMO_NO_SANITIZE_ADDRESS void TLSFDestroyPool(TLSFPool* pool)
{
    if (pool != nullptr)
        pool->signature = 0;
}

VELMO_NO_SANITIZE_ADDRESS void* TLSFMalloc(TLSFPool* pool, size_t size)
{
    return Malloc(pool, size);
}

VELMO_NO_SANITIZE_ADDRESS void TLSFFree(TLSFPool* pool, void* payload)
{
    Free(pool, payload);
}

// Tries the cheapest way first: shrink in place, grow into a free block above, then move. Size 0
// releases the block and gives null, so null is a failure only for a nonzero size.
VELMO_NO_SANITIZE_ADDRESS void* TLSFRealloc(TLSFPool* pool, void* payload, size_t size)
{
    if (payload == nullptr)
        return TLSFMalloc(pool, size);
    if (size == 0)
    {
        TLSFFree(pool, payload);
        return nullptr;
    }
    size_t adjusted = AdjustSize(size);
    // AdjustSize gives 0 for a size above kTLSFMaximumPoolSize; the old block stays valid.
    if (adjusted == 0)
        return nullptr;
    BlockHeader* block = HeaderOf(payload);
    size_t current = BlockSize(block);
    if (adjusted <= current)
    {
        TrimUsed(pool, block, adjusted);
        return payload;
    }
    BlockHeader* next = NextPhysical(block);
    // The neighbour's header is gained too: a block of 64 below a free one of 48 can grow to 64 +
    // 16 + 48 = 128.
    if (IsFree(next) && current + kHeaderOverhead + BlockSize(next) >= adjusted)
    {
        RemoveFree(pool, next);
        SetSize(block, current + kHeaderOverhead + BlockSize(next));
        // Follows SetSize so that the block above the absorbed one is relinked. TrimUsed may then
        // hand the surplus back.
        MarkUsed(block);
        TrimUsed(pool, block, adjusted);
        return payload;
    }
    void* moved = TLSFMalloc(pool, size);
    if (moved == nullptr)
        return nullptr;
    // Copy before freeing: Free writes list links into the first 16 bytes of a payload.
    CopyPayload(moved, payload, current < size ? current : size);
    TLSFFree(pool, payload);
    return moved;
}

VELMO_NO_SANITIZE_ADDRESS size_t TLSFBlockSize(const void* payload)
{
    return payload != nullptr ? BlockSize(HeaderOf(payload)) : 0;
}

VELMO_NO_SANITIZE_ADDRESS void TLSFWalkHeap(TLSFPool* pool, TLSFWalker walker, void* user)
{
    BlockHeader* block = pool->first;
    while (reinterpret_cast<char*>(block) < pool->end)
    {
        walker(Payload(block), BlockSize(block), IsFree(block) ? 0 : 1, user);
        // The header is read again after the walker returns, so the walker must not free or resize
        // blocks.
        block = NextPhysical(block);
    }
}

// Checks from both sides: each free block in the chain must be in the list for its size, and each
// list entry must be free, correctly filed and correctly linked.
VELMO_NO_SANITIZE_ADDRESS int TLSFCheckHeap(TLSFPool* pool)
{
    int faults = 0;
    if (pool == nullptr || pool->signature != kSignature)
        return 1;

    // Physical chain: aligned sizes, consistent back links and flags, no two
    // free neighbours, and the chain ends exactly at the sentinel.
    int freeInChain = 0;
    BlockHeader* prev = nullptr;
    BlockHeader* block = pool->first;
    bool chainBroken = false;
    while (reinterpret_cast<char*>(block) < pool->end)
    {
        size_t size = BlockSize(block);
        // A damaged size is rejected before the next block's address is
        // formed from it: that address could lie anywhere.
        const size_t left = static_cast<size_t>(pool->end - reinterpret_cast<char*>(block));
        // The first test keeps the subtraction in the second from wrapping.
        if (left < kHeaderOverhead || size > left - kHeaderOverhead)
        {
            ++faults;
            chainBroken = true;
            break;
        }
        if (size < kMinPayload || size % kAlign != 0)
            ++faults;
        if (block->prevPhysical != prev)
            ++faults;
        bool prevFree = prev != nullptr && IsFree(prev);
        if (IsPrevFree(block) != prevFree)
            ++faults;
        if (prevFree && IsFree(block))
            ++faults;
        if (IsFree(block))
        {
            ++freeInChain;
            int fl, sl;
            MappingInsert(size, fl, sl);
            bool listed = false;
            for (BlockHeader* it = pool->lists[fl][sl]; it != nullptr && !listed; it = it->nextFree)
                listed = it == block;
            if (!listed)
                ++faults;
        }
        prev = block;
        block = NextPhysical(block);
        if (size == 0)
            break;
    }
    if (!chainBroken && reinterpret_cast<char*>(block) != pool->end)
        ++faults;
    BlockHeader* sentinel = reinterpret_cast<BlockHeader*>(pool->end);
    if (BlockSize(sentinel) != 0 || IsFree(sentinel) ||
        IsPrevFree(sentinel) != (prev != nullptr && IsFree(prev)))
        ++faults;

    // Free lists and bitmaps.
    int freeInLists = 0;
    for (int fl = 0; fl < kFLCount; ++fl)
    {
        if (((pool->flBitmap >> fl) & 1u) != (pool->slBitmap[fl] != 0 ? 1u : 0u))
            ++faults;
        for (int sl = 0; sl < kSLCount; ++sl)
        {
            BlockHeader* head = pool->lists[fl][sl];
            if (((pool->slBitmap[fl] >> sl) & 1u) != (head != nullptr ? 1u : 0u))
                ++faults;
            BlockHeader* before = nullptr;
            for (BlockHeader* it = head; it != nullptr; it = it->nextFree)
            {
                ++freeInLists;
                int itFl, itSl;
                MappingInsert(BlockSize(it), itFl, itSl);
                if (!IsFree(it) || itFl != fl || itSl != sl || it->prevFree != before)
                    ++faults;
                before = it;
                // A sound pool lists no more blocks than the chain has free, so running past that
                // count stops a walk that might not end.
                if (freeInLists > freeInChain + 1)
                    return faults + 1; // a cycle
            }
        }
    }
    // Together with the lookup above, equal counts rule out list entries that are not in the
    // chain.
    if (freeInLists != freeInChain)
        ++faults;
    if (pool->flBitmap >> kFLCount != 0)
        ++faults;
    return faults;
}
