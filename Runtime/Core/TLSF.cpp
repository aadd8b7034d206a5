#include "Runtime/Core/TLSF.h"

#include <cstdint>
#include <cstring>

namespace
{
// Every block starts with this header; the payload follows it. A free block
// keeps its free-list links in the first 16 bytes of its payload.
struct BlockHeader
{
    BlockHeader* prevPhysical; // block just below in memory, null for the first
    size_t size;               // payload bytes | kFreeBit | kPrevFreeBit
    BlockHeader* nextFree;     // payload of a free block
    BlockHeader* prevFree;
};

constexpr size_t kFreeBit = 1;
constexpr size_t kPrevFreeBit = 2;
constexpr size_t kFlagMask = kFreeBit | kPrevFreeBit;
constexpr size_t kAlign = 16;
constexpr size_t kHeaderOverhead = offsetof(BlockHeader, nextFree);
constexpr size_t kMinPayload = sizeof(BlockHeader) - kHeaderOverhead;

// Size classes: sizes below kSmallBlock share first level 0 with linear
// second levels; above it, first level = log2(size) - kFLOffset.
constexpr int kSLLog2 = 5;
constexpr int kSLCount = 1 << kSLLog2;
constexpr int kFLOffset = 6;
constexpr size_t kSmallBlock = size_t(1) << (kFLOffset + 1);
constexpr int kFLCount = 30 - kFLOffset; // sizes below 2^30
constexpr uint32_t kSignature = 0x2A59FA59u;

static_assert(kHeaderOverhead == 16 && kMinPayload == 16, "64-bit block layout");
} // namespace

struct TLSFPool
{
    uint32_t signature;
    uint32_t flBitmap;
    uint32_t slBitmap[kFLCount];
    BlockHeader* lists[kFLCount][kSLCount];
    BlockHeader* first;
    char* end; // the sentinel block header
};

namespace
{
constexpr size_t kControlSize = (sizeof(TLSFPool) + kAlign - 1) & ~(kAlign - 1);
static_assert(kControlSize + 2 * kHeaderOverhead + kMinPayload + kAlign <= kTLSFMinimumPoolSize,
              "the control structure must fit the minimum pool");

int HighBit(size_t value)
{
    return 63 - __builtin_clzll(value);
}

int LowBit(uint32_t value)
{
    return __builtin_ctz(value);
}

size_t BlockSize(const BlockHeader* block)
{
    return block->size & ~kFlagMask;
}

bool IsFree(const BlockHeader* block)
{
    return (block->size & kFreeBit) != 0;
}

bool IsPrevFree(const BlockHeader* block)
{
    return (block->size & kPrevFreeBit) != 0;
}

void SetSize(BlockHeader* block, size_t size)
{
    block->size = size | (block->size & kFlagMask);
}

void SetFlag(BlockHeader* block, size_t flag, bool on)
{
    block->size = on ? (block->size | flag) : (block->size & ~flag);
}

void* Payload(BlockHeader* block)
{
    return reinterpret_cast<char*>(block) + kHeaderOverhead;
}

BlockHeader* HeaderOf(const void* payload)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(payload)) - kHeaderOverhead);
}

BlockHeader* NextPhysical(BlockHeader* block)
{
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(block) + kHeaderOverhead + BlockSize(block));
}

void MappingInsert(size_t size, int& fl, int& sl)
{
    if (size < kSmallBlock)
    {
        fl = 0;
        sl = static_cast<int>(size / (kSmallBlock / kSLCount));
    }
    else
    {
        int bit = HighBit(size);
        sl = static_cast<int>(size >> (bit - kSLLog2)) ^ kSLCount;
        fl = bit - kFLOffset;
    }
}

// The class to search from: rounded up so any block found there fits.
bool MappingSearch(size_t size, int& fl, int& sl)
{
    if (size >= kSmallBlock)
        size += (size_t(1) << (HighBit(size) - kSLLog2)) - 1;
    MappingInsert(size, fl, sl);
    return fl < kFLCount;
}

void RemoveFree(TLSFPool* pool, BlockHeader* block, int fl, int sl)
{
    BlockHeader* next = block->nextFree;
    BlockHeader* prev = block->prevFree;
    if (next != nullptr)
        next->prevFree = prev;
    if (prev != nullptr)
        prev->nextFree = next;
    if (pool->lists[fl][sl] == block)
    {
        pool->lists[fl][sl] = next;
        if (next == nullptr)
        {
            pool->slBitmap[fl] &= ~(1u << sl);
            if (pool->slBitmap[fl] == 0)
                pool->flBitmap &= ~(1u << fl);
        }
    }
}

void RemoveFree(TLSFPool* pool, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), fl, sl);
    RemoveFree(pool, block, fl, sl);
}

void InsertFree(TLSFPool* pool, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), fl, sl);
    BlockHeader* head = pool->lists[fl][sl];
    block->nextFree = head;
    block->prevFree = nullptr;
    if (head != nullptr)
        head->prevFree = block;
    pool->lists[fl][sl] = block;
    pool->flBitmap |= 1u << fl;
    pool->slBitmap[fl] |= 1u << sl;
}

BlockHeader* FindSuitable(TLSFPool* pool, int fl, int sl)
{
    uint32_t slMap = pool->slBitmap[fl] & (~0u << sl);
    if (slMap == 0)
    {
        uint32_t flMap = fl + 1 < 32 ? pool->flBitmap & (~0u << (fl + 1)) : 0;
        if (flMap == 0)
            return nullptr;
        fl = LowBit(flMap);
        slMap = pool->slBitmap[fl];
    }
    sl = LowBit(slMap);
    return pool->lists[fl][sl];
}

size_t AdjustSize(size_t size)
{
    if (size < kMinPayload)
        return kMinPayload;
    if (size > kTLSFMaximumPoolSize)
        return 0;
    return (size + kAlign - 1) & ~(kAlign - 1);
}

// Marks the block used and links the block after it to it.
void MarkUsed(BlockHeader* block)
{
    SetFlag(block, kFreeBit, false);
    BlockHeader* next = NextPhysical(block);
    SetFlag(next, kPrevFreeBit, false);
    next->prevPhysical = block;
}

// Cuts a used block down to size bytes when the rest can form a block of its
// own; the rest is freed (merged with a free block after it).
void TrimUsed(TLSFPool* pool, BlockHeader* block, size_t size)
{
    size_t current = BlockSize(block);
    if (current < size + kHeaderOverhead + kMinPayload)
        return;
    BlockHeader* rest = reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(block) + kHeaderOverhead + size);
    SetSize(block, size);
    rest->prevPhysical = block;
    rest->size = (current - size - kHeaderOverhead) | kFreeBit;
    BlockHeader* next = NextPhysical(rest);
    if (IsFree(next))
    {
        RemoveFree(pool, next);
        SetSize(rest, BlockSize(rest) + kHeaderOverhead + BlockSize(next));
        next = NextPhysical(rest);
    }
    next->prevPhysical = rest;
    SetFlag(next, kPrevFreeBit, true);
    InsertFree(pool, rest);
}
} // namespace

TLSFPool* TLSFCreatePool(void* memory, size_t bytes)
{
    if (memory == nullptr || bytes < kTLSFMinimumPoolSize || bytes > kTLSFMaximumPoolSize)
        return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(memory);
    uintptr_t alignedStart = (start + kAlign - 1) & ~uintptr_t(kAlign - 1);
    uintptr_t end = (start + bytes) & ~uintptr_t(kAlign - 1);
    if (end < alignedStart + kControlSize + 2 * kHeaderOverhead + kMinPayload)
        return nullptr;

    TLSFPool* pool = reinterpret_cast<TLSFPool*>(alignedStart);
    std::memset(pool, 0, sizeof(TLSFPool));
    pool->signature = kSignature;

    BlockHeader* first = reinterpret_cast<BlockHeader*>(alignedStart + kControlSize);
    BlockHeader* sentinel = reinterpret_cast<BlockHeader*>(end - kHeaderOverhead);
    first->prevPhysical = nullptr;
    first->size = (reinterpret_cast<uintptr_t>(sentinel) - reinterpret_cast<uintptr_t>(first) - kHeaderOverhead) |
                  kFreeBit;
    // The sentinel is a used block of size 0: nothing merges past the end.
    sentinel->prevPhysical = first;
    sentinel->size = kPrevFreeBit;
    pool->first = first;
    pool->end = reinterpret_cast<char*>(sentinel);
    InsertFree(pool, first);
    return pool;
}

void TLSFDestroyPool(TLSFPool* pool)
{
    if (pool != nullptr)
        pool->signature = 0;
}

void* TLSFMalloc(TLSFPool* pool, size_t size)
{
    size_t adjusted = AdjustSize(size);
    int fl, sl;
    if (adjusted == 0 || !MappingSearch(adjusted, fl, sl))
        return nullptr;
    BlockHeader* block = FindSuitable(pool, fl, sl);
    if (block == nullptr)
        return nullptr;
    RemoveFree(pool, block);
    MarkUsed(block);
    TrimUsed(pool, block, adjusted);
    return Payload(block);
}

void TLSFFree(TLSFPool* pool, void* payload)
{
    if (payload == nullptr)
        return;
    BlockHeader* block = HeaderOf(payload);
    if (IsFree(block))
        return; // released twice: leave the lists intact
    SetFlag(block, kFreeBit, true);
    BlockHeader* next = NextPhysical(block);
    if (IsFree(next))
    {
        RemoveFree(pool, next);
        SetSize(block, BlockSize(block) + kHeaderOverhead + BlockSize(next));
        next = NextPhysical(block);
    }
    if (IsPrevFree(block))
    {
        BlockHeader* prev = block->prevPhysical;
        RemoveFree(pool, prev);
        SetSize(prev, BlockSize(prev) + kHeaderOverhead + BlockSize(block));
        block = prev;
    }
    next->prevPhysical = block;
    SetFlag(next, kPrevFreeBit, true);
    InsertFree(pool, block);
}

void* TLSFRealloc(TLSFPool* pool, void* payload, size_t size)
{
    if (payload == nullptr)
        return TLSFMalloc(pool, size);
    if (size == 0)
    {
        TLSFFree(pool, payload);
        return nullptr;
    }
    size_t adjusted = AdjustSize(size);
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
    if (IsFree(next) && current + kHeaderOverhead + BlockSize(next) >= adjusted)
    {
        RemoveFree(pool, next);
        SetSize(block, current + kHeaderOverhead + BlockSize(next));
        MarkUsed(block);
        TrimUsed(pool, block, adjusted);
        return payload;
    }
    void* moved = TLSFMalloc(pool, size);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, payload, current < size ? current : size);
    TLSFFree(pool, payload);
    return moved;
}

size_t TLSFBlockSize(const void* payload)
{
    return payload != nullptr ? BlockSize(HeaderOf(payload)) : 0;
}

void TLSFWalkHeap(TLSFPool* pool, TLSFWalker walker, void* user)
{
    BlockHeader* block = pool->first;
    while (reinterpret_cast<char*>(block) < pool->end)
    {
        walker(Payload(block), BlockSize(block), IsFree(block) ? 0 : 1, user);
        block = NextPhysical(block);
    }
}

int TLSFCheckHeap(TLSFPool* pool)
{
    int faults = 0;
    if (pool == nullptr || pool->signature != kSignature)
        return 1;

    // Physical chain: aligned sizes, consistent back links and flags, no two
    // free neighbours, and the chain ends exactly at the sentinel.
    int freeInChain = 0;
    BlockHeader* prev = nullptr;
    BlockHeader* block = pool->first;
    while (reinterpret_cast<char*>(block) < pool->end)
    {
        size_t size = BlockSize(block);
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
    if (reinterpret_cast<char*>(block) != pool->end)
        ++faults;
    BlockHeader* sentinel = reinterpret_cast<BlockHeader*>(pool->end);
    if (BlockSize(sentinel) != 0 || IsFree(sentinel) || IsPrevFree(sentinel) != (prev != nullptr && IsFree(prev)))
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
                if (freeInLists > freeInChain + 1)
                    return faults + 1; // a cycle
            }
        }
    }
    if (freeInLists != freeInChain)
        ++faults;
    if (pool->flBitmap >> kFLCount != 0)
        ++faults;
    return faults;
}
