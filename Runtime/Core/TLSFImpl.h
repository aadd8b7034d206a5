#pragma once
// The TLSF block layout, pool control structure and the malloc and free
// paths, for TLSF.cpp and for allocators that inline those paths into their
// own (DynamicHeapAllocatorImpl.h). Everything else uses TLSF.h.
#include "Runtime/Core/AddressSanitizer.h"
#include "Runtime/Core/TLSF.h"

#include <cstdint>

namespace TLSFDetail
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
} // namespace TLSFDetail

struct TLSFPool
{
    uint32_t signature;
    uint32_t flBitmap;
    uint32_t slBitmap[TLSFDetail::kFLCount];
    TLSFDetail::BlockHeader* lists[TLSFDetail::kFLCount][TLSFDetail::kSLCount];
    TLSFDetail::BlockHeader* first;
    char* end; // the sentinel block header
};

namespace TLSFDetail
{
constexpr size_t kControlSize = (sizeof(TLSFPool) + kAlign - 1) & ~(kAlign - 1);
static_assert(kControlSize + 2 * kHeaderOverhead + kMinPayload + kAlign <= kTLSFMinimumPoolSize,
              "the control structure must fit the minimum pool");

// The helpers below sit on the malloc and free paths; a call each would cost
// more than their bodies, so they are always inlined.
// Pool memory is poisoned in sanitizer builds (AddressSanitizer.h): the pool's
// own code, and whatever inlines it, is not checked.
#define TLSF_INLINE inline __attribute__((always_inline)) VELMO_NO_SANITIZE_ADDRESS

TLSF_INLINE int HighBit(size_t value)
{
    // 63 ^ clz is 63 - clz for 0..63, and compiles to a single bit scan.
    return 63 ^ __builtin_clzll(value);
}

TLSF_INLINE int LowBit(uint32_t value)
{
    return __builtin_ctz(value);
}

TLSF_INLINE size_t BlockSize(const BlockHeader* block)
{
    return block->size & ~kFlagMask;
}

TLSF_INLINE bool IsFree(const BlockHeader* block)
{
    return (block->size & kFreeBit) != 0;
}

TLSF_INLINE bool IsPrevFree(const BlockHeader* block)
{
    return (block->size & kPrevFreeBit) != 0;
}

TLSF_INLINE void SetSize(BlockHeader* block, size_t size)
{
    block->size = size | (block->size & kFlagMask);
}

TLSF_INLINE void SetFlag(BlockHeader* block, size_t flag, bool on)
{
    block->size = on ? (block->size | flag) : (block->size & ~flag);
}

TLSF_INLINE void* Payload(BlockHeader* block)
{
    return reinterpret_cast<char*>(block) + kHeaderOverhead;
}

TLSF_INLINE BlockHeader* HeaderOf(const void* payload)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(payload)) -
                                          kHeaderOverhead);
}

TLSF_INLINE BlockHeader* BlockAt(BlockHeader* block, size_t offset)
{
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(block) + offset);
}

TLSF_INLINE BlockHeader* NextPhysical(BlockHeader* block)
{
    return BlockAt(block, kHeaderOverhead + BlockSize(block));
}

// Without a branch (the sizes of a mixed workload make one unpredictable):
// b = log2 of the size, at least 7 (sizes below kSmallBlock = 2^7 use the
// linear classes of width 4 = 2^(7 - kSLLog2)); the top kSLLog2 + 1 bits of
// the size then hold 32 + the second level for large sizes and the second
// level itself for small ones, and that extra bit is also what lifts large
// sizes above first level 0.
static_assert(kSmallBlock == 128 && kFLOffset == 6, "the mapping below assumes these classes");
TLSF_INLINE void MappingInsert(size_t size, int& fl, int& sl)
{
    int bit = HighBit(size | kSmallBlock);
    int top = static_cast<int>(size >> (bit - kSLLog2));
    sl = top & (kSLCount - 1);
    fl = bit - (kFLOffset + 1) + (top >> kSLLog2);
}

// The class to search from: rounded up so any block found there fits. The
// size is a multiple of kAlign, so the rounding (by 3) leaves the linear
// classes below kSmallBlock as they are.
TLSF_INLINE bool MappingSearch(size_t size, int& fl, int& sl)
{
    size += (size_t(1) << (HighBit(size | kSmallBlock) - kSLLog2)) - 1;
    MappingInsert(size, fl, sl);
    return fl < kFLCount;
}

TLSF_INLINE void ClearListBit(TLSFPool* pool, int fl, int sl)
{
    uint32_t slMap = pool->slBitmap[fl] & ~(1u << sl);
    pool->slBitmap[fl] = slMap;
    if (slMap == 0)
        pool->flBitmap &= ~(1u << fl);
}

TLSF_INLINE void RemoveFree(TLSFPool* pool, BlockHeader* block, int fl, int sl)
{
    BlockHeader* next = block->nextFree;
    BlockHeader* prev = block->prevFree;
    if (next != nullptr)
        next->prevFree = prev;
    if (prev != nullptr)
    {
        prev->nextFree = next;
        return;
    }
    // Only the head of a list has no predecessor.
    pool->lists[fl][sl] = next;
    if (next == nullptr)
        ClearListBit(pool, fl, sl);
}

TLSF_INLINE void RemoveFree(TLSFPool* pool, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), fl, sl);
    RemoveFree(pool, block, fl, sl);
}

TLSF_INLINE void InsertFree(TLSFPool* pool, BlockHeader* block, size_t size)
{
    int fl, sl;
    MappingInsert(size, fl, sl);
    BlockHeader* head = pool->lists[fl][sl];
    block->nextFree = head;
    block->prevFree = nullptr;
    if (head != nullptr)
        head->prevFree = block;
    pool->lists[fl][sl] = block;
    pool->flBitmap |= 1u << fl;
    pool->slBitmap[fl] |= 1u << sl;
}

TLSF_INLINE void InsertFree(TLSFPool* pool, BlockHeader* block)
{
    InsertFree(pool, block, BlockSize(block));
}

// The head of the first non-empty list at or above (fl, sl), or null; fl and
// sl become that list's indices.
TLSF_INLINE BlockHeader* FindSuitable(TLSFPool* pool, int& fl, int& sl)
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

TLSF_INLINE size_t AdjustSize(size_t size)
{
    if (size < kMinPayload)
        return kMinPayload;
    if (size > kTLSFMaximumPoolSize)
        return 0;
    return (size + kAlign - 1) & ~(kAlign - 1);
}

TLSF_INLINE void* Malloc(TLSFPool* pool, size_t size)
{
    size_t adjusted = AdjustSize(size);
    int fl, sl;
    if (adjusted == 0 || !MappingSearch(adjusted, fl, sl))
        return nullptr;
    BlockHeader* block = FindSuitable(pool, fl, sl);
    if (block == nullptr)
        return nullptr;

    // The block heads list (fl, sl): unlink it there.
    BlockHeader* nextFree = block->nextFree;
    pool->lists[fl][sl] = nextFree;
    if (nextFree != nullptr)
        nextFree->prevFree = nullptr;
    else
        ClearListBit(pool, fl, sl);

    // A free block's neighbours are used blocks, so the rest of a split is
    // never merged here; it stays free and the next block keeps its
    // previous-free flag.
    size_t current = BlockSize(block);
    BlockHeader* next = BlockAt(block, kHeaderOverhead + current);
    if (current >= adjusted + kHeaderOverhead + kMinPayload)
    {
        block->size = adjusted | (block->size & kPrevFreeBit);
        BlockHeader* rest = BlockAt(block, kHeaderOverhead + adjusted);
        size_t restSize = current - adjusted - kHeaderOverhead;
        rest->prevPhysical = block;
        rest->size = restSize | kFreeBit;
        next->prevPhysical = rest;
        InsertFree(pool, rest, restSize);
    }
    else
    {
        block->size &= ~kFreeBit;
        next->size &= ~kPrevFreeBit;
    }
    return Payload(block);
}

TLSF_INLINE void Free(TLSFPool* pool, void* payload)
{
    if (payload == nullptr)
        return;
    BlockHeader* block = HeaderOf(payload);
    size_t word = block->size;
    if ((word & kFreeBit) != 0)
        return; // released twice: leave the lists intact
    size_t size = word & ~kFlagMask;
    BlockHeader* next = BlockAt(block, kHeaderOverhead + size);
    size_t nextWord = next->size;
    if ((nextWord & kFreeBit) != 0)
    {
        RemoveFree(pool, next);
        size += kHeaderOverhead + (nextWord & ~kFlagMask);
        next = BlockAt(block, kHeaderOverhead + size);
    }
    if ((word & kPrevFreeBit) != 0)
    {
        // The merged header keeps its free flag, so releasing it twice is
        // still recognised.
        block->size = size | (word & kFlagMask) | kFreeBit;
        BlockHeader* prev = block->prevPhysical;
        RemoveFree(pool, prev);
        size += BlockSize(prev) + kHeaderOverhead;
        block = prev;
        word = prev->size;
    }
    block->size = size | kFreeBit | (word & kPrevFreeBit);
    next->prevPhysical = block;
    next->size |= kPrevFreeBit;
    InsertFree(pool, block, size);
}

#undef TLSF_INLINE
} // namespace TLSFDetail
