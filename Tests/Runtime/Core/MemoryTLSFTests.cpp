/*
 * Tests a two-level segregated fit heap that manages a caller-supplied piece of memory. PoolMemory
 * owns the bytes and must outlive the pool built inside them; the pool functions then allocate,
 * resize and release blocks there. Two views judge the result: TLSFCheckHeap returns 0 for a
 * consistent heap and a positive number for a damaged one, and Walk adds up used and free blocks.
 * Once all blocks are released, the walk must show a single free block, which proves that
 * neighbours were merged.
 */
#include "Runtime/Core/TLSF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Backing memory whose usable start is aligned to 16 bytes. Rounding up skips at most 15 bytes, so
// the 16 spare ones keep the full requested size available after Start().
struct PoolMemory
{
    explicit PoolMemory(size_t bytes) : storage(bytes + 16) {}
    void* Start() { return AlignedStart(storage.data()); }
    static void* AlignedStart(unsigned char* p)
    {
        // Adding 15 and clearing the low four bits rounds up: an address ending in 0x09 becomes
        // 0x10, and one ending in 0x10 stays.
        return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(p) + 15) & ~uintptr_t(15));
    }
    std::vector<unsigned char> storage;
};

struct WalkTotals
{
    size_t usedBlocks = 0;
    size_t freeBlocks = 0;
    size_t usedBytes = 0;
    size_t freeBytes = 0;
};

// Callback for TLSFWalkHeap. The user pointer must be the WalkTotals that Walk passes in; the
// block's address is not needed.
void AddBlock(void*, size_t size, int used, void* user)
{
    WalkTotals* totals = static_cast<WalkTotals*>(user);
    if (used)
    {
        totals->usedBlocks += 1;
        totals->usedBytes += size;
    }
    else
    {
        totals->freeBlocks += 1;
        totals->freeBytes += size;
    }
}

WalkTotals Walk(TLSFPool* pool)
{
    WalkTotals totals;
    TLSFWalkHeap(pool, AddBlock, &totals);
    return totals;
}
} // namespace

TEST(MemoryTLSFTest, PoolCreationNeedsTheMinimumSize)
{
    PoolMemory memory(kTLSFMinimumPoolSize);
    // One byte below the minimum is refused, although the memory behind it is large enough.
    EXPECT_EQ(TLSFCreatePool(memory.Start(), kTLSFMinimumPoolSize - 1), nullptr);
    EXPECT_EQ(TLSFCreatePool(nullptr, 1 << 20), nullptr);
    TLSFPool* pool = TLSFCreatePool(memory.Start(), kTLSFMinimumPoolSize);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(TLSFCheckHeap(pool), 0);
    // The smallest pool still serves a block.
    void* block = TLSFMalloc(pool, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(TLSFCheckHeap(pool), 0);
    TLSFFree(pool, block);
    WalkTotals totals = Walk(pool);
    EXPECT_EQ(totals.usedBlocks, 0u);
    // With nothing allocated, the walk reports the whole pool as one free block.
    EXPECT_EQ(totals.freeBlocks, 1u);
    TLSFDestroyPool(pool);
}

TEST(MemoryTLSFTest, BlocksAreAlignedSizedAndMergedBack)
{
    PoolMemory memory(1 << 16);
    TLSFPool* pool = TLSFCreatePool(memory.Start(), 1 << 16);
    ASSERT_NE(pool, nullptr);
    // Taken before the first allocation, as the amount that must be free again at the end.
    size_t initialFree = Walk(pool).freeBytes;
    std::vector<void*> blocks;
    // The sizes lie on and around multiples of 16, and around 128, where rounding mistakes would
    // show.
    for (size_t size : {1, 15, 16, 17, 100, 128, 129, 1000, 4000})
    {
        void* block = TLSFMalloc(pool, size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        EXPECT_GE(TLSFBlockSize(block), size);
        // Block sizes are multiples of 16, so 17 bytes take at least 32.
        EXPECT_EQ(TLSFBlockSize(block) % 16, 0u);
        // Fills just the requested bytes. If a block were shorter than that, the write would hit
        // the next header and the heap check below would fail.
        std::memset(block, 0x5A, size);
        blocks.push_back(block);
    }
    EXPECT_EQ(TLSFCheckHeap(pool), 0);
    // Release every other block, then the rest: neighbours merge back into one.
    for (size_t i = 0; i < blocks.size(); i += 2)
        TLSFFree(pool, blocks[i]);
    EXPECT_EQ(TLSFCheckHeap(pool), 0);
    // The blocks released now can have free neighbours on both sides, so merging has to work
    // forwards and backwards.
    for (size_t i = 1; i < blocks.size(); i += 2)
        TLSFFree(pool, blocks[i]);
    EXPECT_EQ(TLSFCheckHeap(pool), 0);
    WalkTotals totals = Walk(pool);
    EXPECT_EQ(totals.freeBlocks, 1u);
    // Equal byte counts show that the space of the headers came back too, not just the payloads.
    EXPECT_EQ(totals.freeBytes, initialFree);
    // A full pool says no; a request larger than the pool too.
    EXPECT_EQ(TLSFMalloc(pool, 1 << 17), nullptr);
    EXPECT_EQ(TLSFMalloc(pool, size_t(1) << 40), nullptr);
}

TEST(MemoryTLSFTest, ReallocGrowsInPlaceIntoAFreeNeighbourAndKeepsData)
{
    PoolMemory memory(1 << 16);
    TLSFPool* pool = TLSFCreatePool(memory.Start(), 1 << 16);
    void* a = TLSFMalloc(pool, 100);
    void* b = TLSFMalloc(pool, 100);
    void* c = TLSFMalloc(pool, 100);
    std::memset(a, 1, 100);
    // Opens a gap between a and c. Each 100-byte block holds at least 112 bytes, so a and b
    // together offer 224 or more, enough for 200 rounded up to 208. c stays live and stops a from
    // growing any further.
    TLSFFree(pool, b);
    EXPECT_EQ(TLSFRealloc(pool, a, 200), a); // took b's space
    EXPECT_EQ(TLSFCheckHeap(pool), 0);
    // No room behind: it moves and copies.
    void* moved = TLSFRealloc(pool, a, 2000);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, a);
    // 100 bytes were written before the first realloc; the rest of the block has no defined
    // content to compare.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(static_cast<unsigned char*>(moved)[i], 1);
    // Shrinking stays in place.
    EXPECT_EQ(TLSFRealloc(pool, moved, 50), moved);
    // A failed realloc leaves the block alone.
    EXPECT_EQ(TLSFRealloc(pool, moved, 1 << 20), nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(moved)[0], 1);
    EXPECT_EQ(TLSFCheckHeap(pool), 0);
    TLSFFree(pool, moved);
    TLSFFree(pool, c);
    TLSFFree(pool, c); // released twice: ignored
    EXPECT_EQ(TLSFCheckHeap(pool), 0);
    // A single free block also shows that the second release of c did not add it to the free space
    // twice.
    EXPECT_EQ(Walk(pool).freeBlocks, 1u);
}

TEST(MemoryTLSFTest, RandomSequencesKeepTheHeapSound)
{
    constexpr size_t kPoolSize = 1 << 20;
    PoolMemory memory(kPoolSize);
    TLSFPool* pool = TLSFCreatePool(memory.Start(), kPoolSize);
    ASSERT_NE(pool, nullptr);
    // A live block with its requested size. Byte i holds tag + i, wrapped to 8 bits, so a stray
    // write or a wrong copy shows up as a mismatch.
    struct Live
    {
        unsigned char* block;
        size_t size;
        unsigned char tag;
    };
    std::vector<Live> live;
    // A fixed seed makes the sequence the same on each run, so the step number in a failure
    // message can be reproduced.
    std::mt19937 random(12345);
    auto check = [](const Live& l)
    {
        for (size_t i = 0; i < l.size; ++i)
        {
            if (l.block[i] != static_cast<unsigned char>(l.tag + i))
                return false;
        }
        return true;
    };
    auto fill = [](Live& l)
    {
        for (size_t i = 0; i < l.size; ++i)
            l.block[i] = static_cast<unsigned char>(l.tag + i);
    };
    int failures = 0;
    for (int step = 0; step < 20000; ++step)
    {
        int action = random() % 10;
        // About one request in four may be as large as 20000 bytes, the others stay at 300 or
        // less; the mix breaks up the free space.
        size_t size = random() % 4 == 0 ? 1 + random() % 20000 : 1 + random() % 300;
        // Half of the steps allocate, three in ten release and two in ten resize. An empty list
        // forces an allocation, which also keeps the modulo by live.size() below from dividing by
        // zero.
        if (action < 5 || live.empty())
        {
            void* block = TLSFMalloc(pool, size);
            if (block == nullptr)
            {
                // The pool may run full during the sequence, so a null result is counted and the
                // step ends.
                ++failures;
                continue;
            }
            Live l{static_cast<unsigned char*>(block), size, static_cast<unsigned char>(step)};
            fill(l);
            live.push_back(l);
        }
        else if (action < 8)
        {
            size_t index = random() % live.size();
            ASSERT_TRUE(check(live[index])) << "step " << step;
            TLSFFree(pool, live[index].block);
            // The last entry fills the gap, which avoids shifting the others; their order does not
            // matter.
            live[index] = live.back();
            live.pop_back();
        }
        else
        {
            size_t index = random() % live.size();
            // The reference stays valid because this branch neither adds nor removes entries.
            Live& l = live[index];
            void* block = TLSFRealloc(pool, l.block, size);
            if (block == nullptr)
            {
                // After a failed realloc the old block must still be there with its old contents.
                ASSERT_TRUE(check(l));
                continue;
            }
            l.block = static_cast<unsigned char*>(block);
            // Only the shorter length is preserved: going from 300 to 120 bytes, 120 are compared.
            // The old pattern is checked before fill writes the new one.
            size_t kept = std::min(l.size, size);
            for (size_t i = 0; i < kept; ++i)
                ASSERT_EQ(l.block[i], static_cast<unsigned char>(l.tag + i)) << "step " << step;
            // Has to come before fill, which writes l.size bytes; a grown tail has no pattern
            // until then.
            l.size = size;
            fill(l);
        }
        if (step % 500 == 0)
        {
            ASSERT_EQ(TLSFCheckHeap(pool), 0) << "step " << step;
        }
    }
    EXPECT_GT(failures + static_cast<int>(live.size()), 0);
    WalkTotals totals = Walk(pool);
    // The pool and the test's own list must agree on how many blocks are in use.
    EXPECT_EQ(totals.usedBlocks, live.size());
    for (const Live& l : live)
    {
        ASSERT_TRUE(check(l));
        TLSFFree(pool, l.block);
    }
    EXPECT_EQ(TLSFCheckHeap(pool), 0);
    EXPECT_EQ(Walk(pool).freeBlocks, 1u);
}

TEST(MemoryTLSFTest, HeapCheckFindsCorruption)
{
    PoolMemory memory(1 << 16);
    TLSFPool* pool = TLSFCreatePool(memory.Start(), 1 << 16);
    void* a = TLSFMalloc(pool, 64);
    // b is allocated so that the header of a used block follows directly after a.
    void* b = TLSFMalloc(pool, 64);
    ASSERT_EQ(TLSFCheckHeap(pool), 0);
    // Overwrite b's header (an overrun of a by 16 bytes past its payload).
    std::memset(static_cast<char*>(a) + TLSFBlockSize(a), 0xEE, 16);
    EXPECT_GT(TLSFCheckHeap(pool), 0);
    (void)b;
}

TEST(MemoryTLSFTest, HeapCheckRejectsSizesThatReachPastThePool)
{
    // Overruns that leave a following header's size anywhere from just past
    // the pool's end to the top of the address space.
    struct Case
    {
        const char* name;
        // 0x00 is not written as a fill; it selects the branch that computes a size just beyond
        // the end.
        unsigned char fill;
    } cases[] = {{"top of the address space", 0xFF}, {"far past the pool", 0x7F}, {"just past", 0x00}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets new memory and a new pool, since the one before was left damaged.
        PoolMemory memory(1 << 16);
        TLSFPool* pool = TLSFCreatePool(memory.Start(), 1 << 16);
        void* a = TLSFMalloc(pool, 64);
        void* b = TLSFMalloc(pool, 64);
        ASSERT_EQ(TLSFCheckHeap(pool), 0);
        char* header = static_cast<char*>(a) + TLSFBlockSize(a);
        if (c.fill != 0x00)
            std::memset(header, c.fill, 16);
        else
        {
            // Only the size word (after the back link), one alignment step
            // more than the room left to the end of the memory.
            char* end = static_cast<char*>(memory.Start()) + (1 << 16);
            // Counted from b's payload, this size ends 16 bytes behind the memory: with 65000
            // bytes left it would be 65016. Start and b are both aligned to 16, so the value keeps
            // the granularity of real block sizes.
            const size_t past = static_cast<size_t>(end - static_cast<char*>(b)) + 16;
            // Skips the back link and leaves it intact, so the size word alone is changed.
            std::memcpy(header + sizeof(void*), &past, sizeof(past));
        }
        EXPECT_GT(TLSFCheckHeap(pool), 0);
    }
}
