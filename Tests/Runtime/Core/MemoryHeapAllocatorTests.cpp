#include "Runtime/Core/AddressSanitizer.h"
#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/DynamicHeapAllocatorImpl.h"
#include "Runtime/Core/IphoneNewLabelAllocator.h"
#include "Runtime/Core/VelmoDefaultAllocatorImpl.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace
{
typedef VelmoDefaultAllocator<LowLevelAllocator> DefaultHeap;
typedef DynamicHeapAllocator<LowLevelAllocator> DynamicHeap;

bool IsAligned(const void* p, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}

} // namespace

// Stand-ins for the system heap, outside the anonymous namespace so the
// explicit instantiations below have external linkage.
namespace memory_test
{
// A system heap stand-in that hands out memory in distinct 4 GiB regions of
// the address space (as Linux does for the heap and mappings), each block in a
// window of one reserved range.
struct RegionLowLevel
{
    static constexpr uintptr_t kRegion = uintptr_t(1) << 32;
    static constexpr int kRegions = 9;
    static inline uintptr_t base = 0;
    static inline int nextRegion = 0;

    static void* Malloc(size_t size)
    {
        if (base == 0)
        {
            void* reserved = mmap(nullptr, (kRegions + 1) * kRegion, PROT_NONE,
                                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (reserved == MAP_FAILED)
                return nullptr;
            base = (reinterpret_cast<uintptr_t>(reserved) + kRegion - 1) & ~(kRegion - 1);
        }
        if (nextRegion >= kRegions || size + 16 > 65536)
            return nullptr;
        char* p = reinterpret_cast<char*>(base + uintptr_t(nextRegion++) * kRegion + 4096);
        if (mprotect(p, 65536, PROT_READ | PROT_WRITE) != 0)
            return nullptr;
        return p + 16;
    }
    static bool Owns(const void* block)
    {
        uintptr_t p = reinterpret_cast<uintptr_t>(block);
        return base != 0 && p >= base && p < base + kRegions * kRegion;
    }
    // The map's tables come from the real heap.
    static void* Calloc(size_t count, size_t size) { return LowLevelAllocator::Calloc(count, size); }
    static void* Realloc(void*, size_t) { return nullptr; }
    static void Free(void* block)
    {
        if (block == nullptr)
            return;
        if (Owns(block))
            mprotect(static_cast<char*>(block) - 16, 65536, PROT_NONE);
        else
            LowLevelAllocator::Free(block);
    }
};

// The real system heap, with a switch that makes it refuse.
struct FailingLowLevel
{
    static inline bool fail = false;
    static void* Malloc(size_t size) { return fail ? nullptr : LowLevelAllocator::Malloc(size); }
    static void* Calloc(size_t count, size_t size)
    {
        return fail ? nullptr : LowLevelAllocator::Calloc(count, size);
    }
    static void* Realloc(void* block, size_t size)
    {
        return fail ? nullptr : LowLevelAllocator::Realloc(block, size);
    }
    static void Free(void* block) { LowLevelAllocator::Free(block); }
};

// A system heap stand-in that hands released memory out again at once: 4 KiB
// slots of one reserved range, the most recently freed first. The heap under
// test and the test's own "system heap" blocks share it, and a system block
// is handed out at slot + 16, where the heap places its block in a slot, so
// a heap block's address comes back as a system block as soon as the heap
// lets its slot go.
struct ReuseLowLevel
{
    static constexpr size_t kSlot = 4096;
    static constexpr int kSlots = 256;
    static inline char* base = nullptr;
    static inline std::mutex mutex;
    static inline int freeSlots[kSlots];
    static inline int freeCount = 0;

    static bool Reserve()
    {
        void* reserved =
            mmap(nullptr, kSlots * kSlot, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (reserved == MAP_FAILED)
            return false;
        base = static_cast<char*>(reserved);
        for (int i = 0; i < kSlots; ++i)
            freeSlots[i] = kSlots - 1 - i;
        freeCount = kSlots;
        return true;
    }
    static void Release()
    {
        munmap(base, kSlots * kSlot);
        base = nullptr;
    }
    static bool Owns(const void* block)
    {
        const char* p = static_cast<const char*>(block);
        return base != nullptr && p >= base && p < base + kSlots * kSlot;
    }
    static void* Malloc(size_t size)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (size > kSlot || freeCount == 0)
            return nullptr;
        // Addressable again, as the system heap's blocks are (the heap under
        // test poisoned the header it kept there).
        char* slot = base + size_t(freeSlots[--freeCount]) * kSlot;
        AsanUnpoison(slot, kSlot);
        return slot;
    }
    // The map's tables come from the real heap.
    static void* Calloc(size_t count, size_t size) { return LowLevelAllocator::Calloc(count, size); }
    // Always moves: the old slot is free before the heap has the new one.
    static void* Realloc(void* block, size_t size)
    {
        void* moved = Malloc(size);
        if (moved == nullptr)
            return nullptr;
        // Only what the old slot holds, and as a system heap copies: the
        // heap keeps its block's header poisoned in address builds, which
        // the system's own realloc does not look at.
        const size_t copied = std::min(size, kSlot - size_t(static_cast<char*>(block) - base) % kSlot);
        AsanUnpoison(block, copied);
        std::memcpy(moved, block, copied);
        Free(block);
        return moved;
    }
    static void Free(void* block)
    {
        if (!Owns(block))
        {
            LowLevelAllocator::Free(block);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex);
        freeSlots[freeCount++] = static_cast<int>((static_cast<char*>(block) - base) / kSlot);
    }
    // A system heap block: where a heap block of the slot would start.
    static char* SystemBlock()
    {
        char* slot = static_cast<char*>(Malloc(kSlot));
        return slot != nullptr ? slot + 16 : nullptr;
    }
    static void FreeSystemBlock(char* block) { Free(block - 16); }
};
} // namespace memory_test

using memory_test::FailingLowLevel;
using memory_test::RegionLowLevel;
using memory_test::ReuseLowLevel;

template class VelmoDefaultAllocator<RegionLowLevel>;
template class DynamicHeapAllocator<FailingLowLevel>;
template class VelmoDefaultAllocator<FailingLowLevel>;
template class VelmoDefaultAllocator<ReuseLowLevel>;

TEST(MemoryLowLevelTest, HeaderHoldsTheSizeAndOverflowsAreRefused)
{
    void* p = LowLevelAllocator::Malloc(100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(LowLevelAllocator::GetSize(p), 100u);
    p = LowLevelAllocator::Realloc(p, 5000);
    EXPECT_EQ(LowLevelAllocator::GetSize(p), 5000u);
    LowLevelAllocator::Free(p);
    LowLevelAllocator::Free(nullptr);
    unsigned char* zeroed = static_cast<unsigned char*>(LowLevelAllocator::Calloc(10, 30));
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(LowLevelAllocator::GetSize(zeroed), 300u);
    EXPECT_TRUE(std::all_of(zeroed, zeroed + 300, [](unsigned char b) { return b == 0; }));
    LowLevelAllocator::Free(zeroed);
    // count x size that overflows 32 (or 64) bits is refused, not wrapped.
    EXPECT_EQ(LowLevelAllocator::Calloc(0x10000, 0x10001), nullptr);
    EXPECT_EQ(LowLevelAllocator::Calloc(SIZE_MAX / 2, 4), nullptr);
    EXPECT_EQ(LowLevelAllocator::Malloc(size_t(1) << 32), nullptr);
}

TEST(MemoryDefaultAllocatorTest, SmallBlockStatisticsAndContains)
{
    DefaultHeap heap("test");
    size_t overhead = heap.GetOverheadBytes();
    void* p = heap.Allocate(10, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(IsAligned(p, 16));
    EXPECT_EQ(heap.GetBlockSize(p), 10u);
    EXPECT_EQ(heap.GetBlockHeader(p), p);
    EXPECT_EQ(heap.GetAllocatedBytes(), 10u);
    EXPECT_EQ(heap.GetReservedBytes(), 29u);
    EXPECT_EQ(heap.GetAllocationCount(), 1);
    // Overhead: 19 for the block plus the map tables created for it.
    size_t tables = heap.GetOverheadBytes() - overhead - 19;
    EXPECT_GE(tables, DefaultHeap::kRootTableBytes + DefaultHeap::kSecondTableBytes +
                          DefaultHeap::kThirdTableBytes + DefaultHeap::kLeafBytes);
    EXPECT_TRUE(heap.Contains(p));
    EXPECT_FALSE(heap.Contains(static_cast<char*>(p) + 16));
    EXPECT_FALSE(heap.Contains(static_cast<char*>(p) + 4));
    EXPECT_FALSE(heap.Contains(nullptr));
    size_t before = heap.GetOverheadBytes();
    heap.Deallocate(p);
    // The last block of its leaf gives the leaf back.
    EXPECT_EQ(heap.GetOverheadBytes(), before - 19 - DefaultHeap::kLeafBytes);
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    EXPECT_EQ(heap.GetPeakAllocatedBytes(), 10u);
    EXPECT_FALSE(heap.Contains(p));
}

TEST(MemoryDefaultAllocatorTest, ReallocKeepsDataAndAlignments)
{
    DefaultHeap heap("test");
    for (int alignment : {1, 8, 16, 32, 64, 128})
    {
        unsigned char* p = static_cast<unsigned char*>(heap.Allocate(100, alignment));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(IsAligned(p, std::max(alignment, 16))) << alignment;
        for (int i = 0; i < 100; ++i)
            p[i] = static_cast<unsigned char>(i);
        // Growing moves the raw block; the pad may change with it.
        for (size_t size : {1000u, 100000u, 50u, 300000u})
        {
            unsigned char* q = static_cast<unsigned char*>(heap.Reallocate(p, size, alignment));
            ASSERT_NE(q, nullptr);
            EXPECT_TRUE(IsAligned(q, std::max(alignment, 16)));
            for (size_t i = 0; i < std::min<size_t>(size, 50); ++i)
                ASSERT_EQ(q[i], static_cast<unsigned char>(i)) << alignment << " " << size;
            EXPECT_TRUE(heap.Contains(q));
            EXPECT_EQ(heap.GetBlockSize(q), size);
            p = q;
        }
        heap.Deallocate(p);
    }
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    EXPECT_EQ(heap.GetAllocationCount(), 0);
    void* fresh = heap.Reallocate(nullptr, 10, 16);
    EXPECT_TRUE(heap.Contains(fresh));
    heap.Deallocate(fresh);
}

TEST(MemoryDefaultAllocatorTest, SizesOfTwoGiBAndMoreAreRefused)
{
    DefaultHeap heap("test");
    EXPECT_EQ(heap.Allocate(size_t(1) << 31, 16), nullptr);
    EXPECT_EQ(heap.Allocate(SIZE_MAX - 8, 16), nullptr);
    void* p = heap.Allocate(64, 16);
    std::memset(p, 7, 64);
    EXPECT_EQ(heap.Reallocate(p, size_t(1) << 31, 16), nullptr);
    EXPECT_TRUE(heap.Contains(p));
    EXPECT_EQ(static_cast<unsigned char*>(p)[63], 7);
    EXPECT_EQ(heap.GetBlockSize(p), 64u);
    heap.Deallocate(p);
}

TEST(MemoryDefaultAllocatorTest, FailedReallocLeavesTheBlockRecorded)
{
    VelmoDefaultAllocator<FailingLowLevel> heap("test");
    void* p = heap.Allocate(64, 16);
    std::memset(p, 3, 64);
    FailingLowLevel::fail = true;
    EXPECT_EQ(heap.Reallocate(p, 100000, 16), nullptr);
    EXPECT_EQ(heap.Allocate(10, 16), nullptr);
    FailingLowLevel::fail = false;
    EXPECT_TRUE(heap.Contains(p));
    EXPECT_EQ(heap.GetAllocatedBytes(), 64u);
    EXPECT_EQ(static_cast<unsigned char*>(p)[0], 3);
    heap.Deallocate(p);
}

TEST(MemoryDefaultAllocatorTest, AddressMapCoversManyFourGiBRegions)
{
    // More distinct high address words than a fixed table of five would hold:
    // every block is still recognised, none is misjudged.
    // The regions are handed out once per run of the test (all freed at its end):
    // start from the first again so --gtest_repeat finds them all.
    RegionLowLevel::nextRegion = 0;
    VelmoDefaultAllocator<RegionLowLevel> heap("regions");
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i)
    {
        void* p = heap.Allocate(100, 16);
        ASSERT_NE(p, nullptr);
        blocks.push_back(p);
    }
    EXPECT_EQ(heap.GetRegionCount(), 8);
    for (void* p : blocks)
    {
        EXPECT_TRUE(heap.Contains(p));
        // The same low 32 bits in another region is not a block.
        EXPECT_FALSE(
            heap.Contains(reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(p) ^ (uintptr_t(1) << 44))));
    }
    for (void* p : blocks)
    {
        heap.Deallocate(p);
        EXPECT_FALSE(heap.Contains(p));
    }
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
}

TEST(MemoryDefaultAllocatorTest, RealHeapAndMappedBlocksAreBothRecognised)
{
    DefaultHeap heap("test");
    void* small = heap.Allocate(32, 16);       // from the brk heap
    void* mapped = heap.Allocate(8 << 20, 16); // from a mapping
    EXPECT_TRUE(heap.Contains(small));
    EXPECT_TRUE(heap.Contains(mapped));
    heap.Deallocate(mapped);
    heap.Deallocate(small);
}

TEST(MemoryDefaultAllocatorTest, ConcurrentUseKeepsCountersExact)
{
    DefaultHeap heap("threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&heap, t]
            {
                std::vector<void*> mine;
                for (int i = 0; i < 3000; ++i)
                {
                    mine.push_back(heap.Allocate(16 + (i * 7 + t) % 500, 16));
                    if (i % 3 == 0)
                    {
                        heap.Deallocate(mine.back());
                        mine.pop_back();
                    }
                }
                for (void* p : mine)
                {
                    EXPECT_TRUE(heap.Contains(p));
                    heap.Deallocate(p);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    EXPECT_EQ(heap.GetAllocationCount(), 0);
}

TEST(MemoryDefaultAllocatorTest, AnEmptiedLeafOutlivesTheReadersThatMayHoldIt)
{
    DefaultHeap heap("readers");
    void* p = heap.Allocate(10, 16);
    ASSERT_NE(p, nullptr);
    size_t before = heap.GetOverheadBytes();
    {
        // A reader on this thread may have loaded the leaf before the block
        // went: the leaf is unhooked and charged off, not yet freed.
        DefaultHeap::ReadSection reader;
        heap.Deallocate(p);
        EXPECT_EQ(heap.GetOverheadBytes(), before - 19 - DefaultHeap::kLeafBytes);
        EXPECT_EQ(heap.GetRetiredLeafCount(), 1);
        EXPECT_FALSE(heap.Contains(p));
    }
    // With no reader left, the next release gives it back.
    void* q = heap.Allocate(10, 16);
    heap.Deallocate(q);
    EXPECT_EQ(heap.GetRetiredLeafCount(), 0);
    EXPECT_EQ(heap.GetOverheadBytes(), before - 19 - DefaultHeap::kLeafBytes);
}

TEST(MemoryDefaultAllocatorTest, ContainsWithoutTheLockWhileLeavesComeAndGo)
{
    // Writers fill and empty the slots (and so the map's leaves, 8 KiB of
    // address each) of one heap while readers ask both heaps about blocks
    // they hold: the heap's own live blocks, the other heap's, and system
    // heap blocks at the very addresses the writers' blocks had a moment
    // before (released, or moved by a reallocation). A bit cleared too late, or a stale or freed leaf read
    // without the lock, shows up as a wrong answer (or, under the address sanitizer, as a read after free).
    ASSERT_TRUE(ReuseLowLevel::Reserve());
    {
        typedef VelmoDefaultAllocator<ReuseLowLevel> ReuseHeap;
        ReuseHeap churned("churned");
        ReuseHeap other("other");
        std::vector<void*> churnedLive, otherLive;
        for (int i = 0; i < 16; ++i)
        {
            churnedLive.push_back(churned.Allocate(48, 16));
            otherLive.push_back(other.Allocate(48, 16));
        }
        std::atomic<bool> stop{false};
        std::atomic<long> wrong{0}, systemBlocks{0};
        std::vector<std::thread> writers;
        for (int t = 0; t < 2; ++t)
        {
            writers.emplace_back(
                [&, t]
                {
                    void* blocks[8];
                    for (int round = 0; round < 3000; ++round)
                    {
                        for (int i = 0; i < 8; ++i)
                            blocks[i] = churned.Allocate(1000 + 16 * ((i + t) % 5), 16);
                        // A moved block's old address is handed out at once.
                        for (void*& b : blocks)
                            b = churned.Reallocate(b, 2000, 16);
                        for (void* b : blocks)
                            churned.Deallocate(b);
                    }
                });
        }
        std::vector<std::thread> readers;
        for (int t = 0; t < 2; ++t)
        {
            readers.emplace_back(
                [&]
                {
                    while (!stop.load())
                    {
                        for (size_t i = 0; i < churnedLive.size(); ++i)
                        {
                            if (!churned.Contains(churnedLive[i]) || other.Contains(churnedLive[i]))
                                ++wrong;
                            if (!other.Contains(otherLive[i]) || churned.Contains(otherLive[i]))
                                ++wrong;
                        }
                        for (int i = 0; i < 32; ++i)
                        {
                            char* system = ReuseLowLevel::SystemBlock();
                            if (system == nullptr)
                                continue;
                            ++systemBlocks;
                            if (churned.Contains(system) || other.Contains(system))
                                ++wrong;
                            ReuseLowLevel::FreeSystemBlock(system);
                        }
                    }
                });
        }
        for (std::thread& writer : writers)
            writer.join();
        stop = true;
        for (std::thread& reader : readers)
            reader.join();
        EXPECT_EQ(wrong.load(), 0);
        EXPECT_GT(systemBlocks.load(), 0);
        for (void* p : churnedLive)
            churned.Deallocate(p);
        for (void* p : otherLive)
            other.Deallocate(p);
        // Leaves retired while readers were about are all given back once
        // they have gone.
        EXPECT_EQ(churned.GetRetiredLeafCount(), 0);
        EXPECT_EQ(churned.GetAllocatedBytes(), 0u);
    }
    ReuseLowLevel::Release();
}

TEST(MemorySystemHeapAllocatorTest, PlainAndAlignedBlocks)
{
    IphoneNewLabelAllocator heap;
    EXPECT_STREQ(heap.GetName(), "IOS new_delete");
    void* plain = heap.Allocate(24, 8);
    ASSERT_NE(plain, nullptr);
    EXPECT_GE(heap.GetSystemBlockSize(plain), 24u);
    void* aligned = heap.Allocate(24, 32);
    EXPECT_TRUE(IsAligned(aligned, 32));
    void* wide = heap.Allocate(24, 256);
    EXPECT_TRUE(IsAligned(wide, 256));
    EXPECT_TRUE(heap.Contains(plain));
    EXPECT_EQ(heap.GetBlockSize(plain), 0u);
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    std::memset(aligned, 4, 24);
    void* moved = heap.Reallocate(aligned, 5000, 64);
    EXPECT_TRUE(IsAligned(moved, 64));
    EXPECT_EQ(static_cast<unsigned char*>(moved)[23], 4);
    heap.Deallocate(moved);
    heap.Deallocate(wide);
    // free() of the block works for third-party code too.
    std::free(plain);
}

TEST(MemoryDynamicHeapTest, RoundedSizes)
{
    const struct
    {
        size_t size;
        int alignment;
        size_t rounded;
    } cases[] = {{1000, 16, 1024}, {30, 16, 49}, {10, 16, 29}, {2000, 16, 2048}, {100000, 16, 100352}};
    for (const auto& c : cases)
        EXPECT_EQ(DynamicHeap::RoundedSize(c.size, c.alignment), c.rounded) << c.size;
}

TEST(MemoryDynamicHeapTest, PoolsAndLargeAllocations)
{
    DynamicHeap heap(1048576, 0, true, "ALLOC_FALLBACK");
    void* large = heap.Allocate(300000, 16);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(heap.GetReservedBytes(), 300000u);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_TRUE(heap.Contains(large));
    EXPECT_FALSE(heap.Contains(static_cast<char*>(large) + 16));
    heap.Deallocate(large);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);

    void* small = heap.Allocate(100, 16);
    EXPECT_EQ(heap.GetReservedBytes(), 1048576u);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    EXPECT_TRUE(heap.Contains(small));
    EXPECT_EQ(heap.GetBlockSize(small), 100u);
    EXPECT_EQ(heap.GetAllocatedBytes(), 100u);
    EXPECT_EQ(heap.GetOverheadBytes(), 19u);
    heap.Deallocate(small);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    EXPECT_EQ(heap.GetPeakAllocatedBytes(), 300000u);
}

// Frees alternate between pools, and each pool the last free found is
// released along the way: every block is still found in its own pool, and a
// pool made afterwards (perhaps where a released one was) serves its blocks.
TEST(MemoryDynamicHeapTest, FreesAcrossPoolsFindTheirPoolAfterOneIsReleased)
{
    DynamicHeap heap(65536, 0, true, "ALLOC_FALLBACK");
    std::vector<void*> blocks;
    while (heap.GetPoolCount() < 3)
        blocks.push_back(heap.Allocate(4000, 16));
    ASSERT_GE(blocks.size(), 3u);
    // Free the first pool's blocks and the last pool's alternately.
    size_t front = 0, back = blocks.size();
    while (front < back)
    {
        heap.Deallocate(blocks[front++]);
        if (front < back)
            heap.Deallocate(blocks[--back]);
        EXPECT_TRUE(heap.VerifyHeap());
    }
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    // A new pool may sit where a released one was.
    void* again = heap.Allocate(4000, 16);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(heap.Contains(again));
    heap.Deallocate(again);
    EXPECT_EQ(heap.GetPoolCount(), 0);
}

TEST(MemoryDynamicHeapTest, AlignmentsAndReallocBetweenPoolAndLarge)
{
    DynamicHeap heap(1048576, 0, true, "test");
    for (int alignment : {1, 16, 32, 64, 128})
    {
        unsigned char* p = static_cast<unsigned char*>(heap.Allocate(50, alignment));
        EXPECT_TRUE(IsAligned(p, std::max(alignment, 16)));
        for (int i = 0; i < 50; ++i)
            p[i] = static_cast<unsigned char>(i + alignment);
        for (size_t size : {500u, 400000u, 70u, 5000u})
        {
            unsigned char* q = static_cast<unsigned char*>(heap.Reallocate(p, size, alignment));
            ASSERT_NE(q, nullptr);
            EXPECT_TRUE(IsAligned(q, std::max(alignment, 16)));
            for (int i = 0; i < 50; ++i)
                ASSERT_EQ(q[i], static_cast<unsigned char>(i + alignment)) << alignment << " " << size;
            p = q;
        }
        heap.Deallocate(p);
    }
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    EXPECT_TRUE(heap.VerifyHeap());
}

TEST(MemoryDynamicHeapTest, CountBlocksBySize)
{
    DynamicHeap heap(1048576, 0, true, "test");
    // 60 bytes: rounded 80, a TLSF block of 80 bytes (count 6).
    void* a = heap.Allocate(60, 16);
    void* b = heap.Allocate(60, 16);
    int counts[8];
    heap.CountFreeBlocksBySize(counts, 8);
    // The rest of the pool is one big free block: count 7 takes it.
    EXPECT_EQ(counts[7], 1);
    int used[8] = {0, 0, 0, 0, 0, 0, 0, 5};
    heap.CountUsedBlocksBySize(used, 8);
    EXPECT_EQ(used[7], 5); // added to what was passed in
    EXPECT_EQ(used[6], 2);
    heap.Deallocate(a);
    heap.Deallocate(b);
}

TEST(MemoryDynamicHeapTest, FailuresKeepOldBlocksAndReportLargeAllocations)
{
    DynamicHeap heap(65536, 0, true, "test");
    void* p = heap.Allocate(1000, 16);
    std::memset(p, 9, 1000);
    EXPECT_EQ(heap.Allocate(size_t(1) << 31, 16), nullptr);
    EXPECT_EQ(heap.Reallocate(p, size_t(1) << 31, 16), nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(p)[999], 9);
    heap.Deallocate(p);

    DynamicHeapAllocator<FailingLowLevel> failing(65536, 0, true, "failing");
    void* q = failing.Allocate(1000, 16);
    std::memset(q, 8, 1000);
    FailingLowLevel::fail = true;
    {
        LogCapture capture;
        // Needs a large allocation the system refuses: null, old block intact.
        EXPECT_EQ(failing.Reallocate(q, 60000, 16), nullptr);
        EXPECT_TRUE(capture.Contains(
            "DynamicHeapAllocator out of memory - Could not get memory for large allocation"));
    }
    FailingLowLevel::fail = false;
    EXPECT_TRUE(failing.Contains(q));
    EXPECT_EQ(static_cast<unsigned char*>(q)[999], 8);
    EXPECT_EQ(failing.GetAllocatedBytes(), 1000u);
    failing.Deallocate(q);
    EXPECT_EQ(failing.GetReservedBytes(), 0u);
}

TEST(MemoryDynamicHeapTest, RandomSequencesAcrossPoolsKeepDataAndHeapSound)
{
    DynamicHeap heap(65536, 0, true, "random");
    struct Live
    {
        unsigned char* block;
        size_t size;
        unsigned char tag;
    };
    std::vector<Live> live;
    std::mt19937 random(99);
    for (int step = 0; step < 20000; ++step)
    {
        int action = random() % 10;
        size_t size = random() % 8 == 0 ? 1 + random() % 30000 : 1 + random() % 400;
        int alignment = 16 << (random() % 3);
        if (action < 5 || live.empty())
        {
            unsigned char* block = static_cast<unsigned char*>(heap.Allocate(size, alignment));
            ASSERT_NE(block, nullptr);
            ASSERT_TRUE(IsAligned(block, alignment));
            Live l{block, size, static_cast<unsigned char>(step)};
            std::memset(l.block, l.tag, size);
            live.push_back(l);
        }
        else if (action < 8)
        {
            size_t index = random() % live.size();
            Live& l = live[index];
            ASSERT_TRUE(heap.Contains(l.block));
            ASSERT_TRUE(std::all_of(l.block, l.block + l.size, [&](unsigned char b) { return b == l.tag; }));
            heap.Deallocate(l.block);
            live[index] = live.back();
            live.pop_back();
        }
        else
        {
            Live& l = live[random() % live.size()];
            unsigned char* block = static_cast<unsigned char*>(heap.Reallocate(l.block, size, alignment));
            ASSERT_NE(block, nullptr);
            ASSERT_TRUE(IsAligned(block, alignment));
            size_t kept = std::min(l.size, size);
            ASSERT_TRUE(std::all_of(block, block + kept, [&](unsigned char b) { return b == l.tag; }))
                << step;
            l.block = block;
            l.size = size;
            std::memset(l.block, l.tag, size);
        }
        if (step % 1000 == 0)
        {
            ASSERT_TRUE(heap.VerifyHeap()) << step;
        }
    }
    size_t expected = 0;
    for (const Live& l : live)
        expected += l.size;
    EXPECT_EQ(heap.GetAllocatedBytes(), expected);
    EXPECT_GT(heap.GetPoolCount(), 1);
    for (const Live& l : live)
        heap.Deallocate(l.block);
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    EXPECT_EQ(heap.GetPoolCount(), 0);
}

TEST(MemoryDynamicHeapTest, ConcurrentUseWithLocking)
{
    DynamicHeap heap(1048576, 0, true, "threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&heap, t]
            {
                std::vector<void*> mine;
                for (int i = 0; i < 5000; ++i)
                {
                    void* p = heap.Allocate(8 + (i * 13 + t) % 700, 16);
                    std::memset(p, t, 8);
                    mine.push_back(p);
                    if (i % 2 == 0)
                    {
                        heap.Deallocate(mine.front());
                        mine.erase(mine.begin());
                    }
                }
                for (void* p : mine)
                    heap.Deallocate(p);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    EXPECT_TRUE(heap.VerifyHeap());
}

// A freed small block waits in the cache and the next request of its class,
// at any alignment the block can hold, gets it back: aligned, with room for
// the whole request, and its neighbours untouched.
TEST(MemoryDynamicHeapCacheTest, FreedBlocksAreReusedAtEveryAlignmentTheyHold)
{
    // A request's class is that of its size + alignment + 3 bytes rounded up
    // to 16, a block's that of its pool payload.
    const struct
    {
        size_t freedSize;
        int freedAlignment;
        size_t size;
        int alignment;
        bool cached;
        bool reused;
    } cases[] = {
        {40, 16, 40, 16, true, true},     // the same request (a 64-byte block)
        {40, 16, 30, 16, true, true},     // smaller, same class
        {40, 16, 20, 32, true, true},     // a wider alignment the block still holds
        {40, 16, 29, 16, true, false},    // a smaller class
        {40, 16, 50, 16, true, false},    // a larger class
        {40, 16, 40, 64, true, false},    // an alignment too wide for the block
        {100, 64, 94, 64, true, true},    // a 176-byte block
        {100, 64, 150, 16, true, true},   // a narrower alignment
        {105, 128, 100, 128, true, true}, // a 240-byte block
        {990, 16, 1000, 16, true, true},  // the largest cached class
        {1100, 16, 1100, 16, false, false},
        {0, 16, 0, 16, true, true}, // the cache's links fit the smallest blocks
        {0, 64, 1, 64, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.freedSize << "/" << c.freedAlignment << " then " << c.size << "/" << c.alignment);
        DynamicHeap heap(1048576, 0, true, "cache");
        unsigned char* below = static_cast<unsigned char*>(heap.Allocate(64, 16));
        void* freed = heap.Allocate(c.freedSize, c.freedAlignment);
        unsigned char* above = static_cast<unsigned char*>(heap.Allocate(64, 16));
        std::memset(below, 0xB1, 64);
        std::memset(above, 0xA1, 64);
        heap.Deallocate(freed);
        EXPECT_EQ(heap.GetCachedBlockCount(), c.cached ? 1 : 0);

        unsigned char* block = static_cast<unsigned char*>(heap.Allocate(c.size, c.alignment));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(heap.GetCachedBlockCount(), c.cached && !c.reused ? 1 : 0);
        if (c.reused)
        {
            EXPECT_LT(std::abs(block - static_cast<unsigned char*>(freed)), 128);
        }
        EXPECT_TRUE(IsAligned(block, c.alignment));
        EXPECT_EQ(heap.GetBlockSize(block), c.size);
        EXPECT_EQ(heap.GetAllocatedBytes(), 128 + c.size);
        std::memset(block, 0x5C, c.size);
        EXPECT_TRUE(std::all_of(below, below + 64, [](unsigned char b) { return b == 0xB1; }));
        EXPECT_TRUE(std::all_of(above, above + 64, [](unsigned char b) { return b == 0xA1; }));
        EXPECT_TRUE(heap.VerifyHeap());
        heap.Deallocate(block);
        heap.Deallocate(below);
        heap.Deallocate(above);
        EXPECT_EQ(heap.GetPoolCount(), 0);
        EXPECT_EQ(heap.GetCachedBlockCount(), 0);
        EXPECT_EQ(heap.GetReservedBytes(), 0u);
    }
}

// The counts follow every call as without a cache: a cached block is free to
// the statistics, and block counts by size see it free.
TEST(MemoryDynamicHeapCacheTest, StatisticsAndBlockCountsTreatCachedBlocksAsFree)
{
    DynamicHeap heap(1048576, 0, true, "cache");
    void* keep = heap.Allocate(300, 16);
    std::vector<void*> blocks;
    for (int i = 0; i < 6; ++i)
        blocks.push_back(heap.Allocate(60, 16)); // 80-byte blocks (count 6)
    int before[8] = {};
    heap.CountFreeBlocksBySize(before, 8);
    for (int i = 0; i < 3; ++i)
        heap.Deallocate(blocks[2 * i]);
    EXPECT_EQ(heap.GetCachedBlockCount(), 3);
    EXPECT_EQ(heap.GetAllocatedBytes(), 300u + 3 * 60u);
    EXPECT_EQ(heap.GetAllocationCount(), 4);
    EXPECT_EQ(heap.GetOverheadBytes(), 4 * 19u);
    EXPECT_EQ(heap.GetPeakAllocatedBytes(), 300u + 6 * 60u);

    int used[8] = {};
    heap.CountUsedBlocksBySize(used, 8);
    EXPECT_EQ(used[6], 3);
    EXPECT_EQ(heap.GetCachedBlockCount(), 0);
    int after[8] = {};
    heap.CountFreeBlocksBySize(after, 8);
    EXPECT_EQ(after[6], before[6] + 3); // between used neighbours: not merged
    EXPECT_TRUE(heap.VerifyHeap());

    // Reuse counts again, exactly.
    void* again = heap.Allocate(50, 16);
    EXPECT_EQ(heap.GetAllocatedBytes(), 300u + 3 * 60u + 50u);
    EXPECT_EQ(heap.GetAllocationCount(), 5);
    heap.Deallocate(again);
    for (int i = 0; i < 3; ++i)
        heap.Deallocate(blocks[2 * i + 1]);
    heap.Deallocate(keep);
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    EXPECT_EQ(heap.GetAllocationCount(), 0);
    EXPECT_EQ(heap.GetOverheadBytes(), 0u);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
}

// A class holds a bounded number of blocks, fewer of larger ones; the rest
// go back to the pool.
TEST(MemoryDynamicHeapCacheTest, EachClassHoldsABoundedNumberOfBlocks)
{
    const struct
    {
        size_t size;
        size_t blockSize;
        int depth;
    } cases[] = {{100, 128, 32}, {400, 432, 9}, {1000, 1024, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        ASSERT_EQ(DynamicHeap::CacheDepth(static_cast<int>(c.blockSize / 16 - 1)), c.depth);
        DynamicHeap heap(1048576, 0, true, "cache");
        std::vector<void*> blocks;
        for (int i = 0; i < 3 * c.depth; ++i)
            blocks.push_back(heap.Allocate(c.size, 16));
        for (int i = 1; i < 3 * c.depth; ++i)
            heap.Deallocate(blocks[i]);
        EXPECT_EQ(heap.GetCachedBlockCount(), c.depth);
        EXPECT_TRUE(heap.VerifyHeap());
        // The first frees filled the class; the last of them comes back first.
        void* last = blocks[c.depth];
        EXPECT_EQ(heap.Allocate(c.size, 16), last);
        EXPECT_EQ(heap.GetCachedBlockCount(), c.depth - 1);
        heap.Deallocate(last);
        heap.Deallocate(blocks[0]);
        EXPECT_EQ(heap.GetPoolCount(), 0);
    }
}

// A pool whose last live block is freed is released at once, its cached
// blocks with it, and only its own: another pool's cached blocks stay and
// are served.
TEST(MemoryDynamicHeapCacheTest, ReleasingAPoolDropsOnlyItsCachedBlocks)
{
    DynamicHeap heap(65536, 0, true, "cache");
    std::vector<void*> first, second;
    while (heap.GetPoolCount() < 2)
        first.push_back(heap.Allocate(900, 16));
    second.push_back(first.back()); // the block that made the second pool
    first.pop_back();
    for (int i = 0; i < 4; ++i)
        second.push_back(heap.Allocate(200, 16));
    ASSERT_EQ(heap.GetPoolCount(), 2);

    // Cached blocks of both pools, then the first pool empties.
    heap.Deallocate(second[1]);
    heap.Deallocate(second[2]);
    for (void* block : first)
        heap.Deallocate(block);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    EXPECT_EQ(heap.GetCachedBlockCount(), 2);
    EXPECT_EQ(heap.GetReservedBytes(), 65536u);
    EXPECT_TRUE(heap.VerifyHeap());
    EXPECT_FALSE(heap.Contains(first[0]));

    void* reused = heap.Allocate(200, 16);
    EXPECT_TRUE(reused == second[1] || reused == second[2]);
    heap.Deallocate(reused);
    for (size_t i = 0; i < second.size(); ++i)
    {
        if (i != 1 && i != 2)
            heap.Deallocate(second[i]);
    }
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetCachedBlockCount(), 0);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
}

// Memory the cache holds serves a request of another size before a new pool
// is made: the cached blocks go back to their pool and merge there.
TEST(MemoryDynamicHeapCacheTest, CachedBlocksGoBackBeforeANewPoolIsMade)
{
    DynamicHeap heap(65536, 0, true, "cache");
    std::vector<void*> blocks;
    while (heap.GetPoolCount() < 2)
        blocks.push_back(heap.Allocate(300, 16)); // 320-byte blocks
    heap.Deallocate(blocks.back());               // the second pool goes again
    blocks.pop_back();
    ASSERT_EQ(heap.GetPoolCount(), 1);
    ASSERT_GT(blocks.size(), 10u);
    // Eight neighbours freed: 2.6 KiB together, only in the cache.
    for (size_t i = 1; i <= 8; ++i)
        heap.Deallocate(blocks[i]);
    EXPECT_EQ(heap.GetCachedBlockCount(), 8);
    void* wide = heap.Allocate(2000, 16);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    EXPECT_EQ(heap.GetCachedBlockCount(), 0);
    EXPECT_TRUE(heap.VerifyHeap());
    heap.Deallocate(wide);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        if (i < 1 || i > 8)
            heap.Deallocate(blocks[i]);
    }
    EXPECT_EQ(heap.GetPoolCount(), 0);
}

// With a split size, requests rounded below it and those above have pools of
// their own; a freed block comes back only to requests of its own pools, also
// where one class of the cache holds sizes on both sides of the split.
TEST(MemoryDynamicHeapCacheTest, SplitPoolsKeepTheirOwnCachedBlocks)
{
    // Pools serve from their start: a block made after a keeper in the same
    // pool lies less than a pool above it.
    auto inPoolOf = [](const void* keeper, const void* block)
    { return reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(keeper) < 65536; };
    for (size_t size = 200; size <= 260; ++size)
    {
        SCOPED_TRACE(size);
        DynamicHeap heap(65536, 256, true, "split");
        void* smallKeeper = heap.Allocate(100, 16);
        void* largeKeeper = heap.Allocate(400, 16);
        ASSERT_EQ(heap.GetPoolCount(), 2);
        bool small = DynamicHeap::RoundedSize(size, 16) < 256;
        void* block = heap.Allocate(size, 16);
        EXPECT_TRUE(inPoolOf(small ? smallKeeper : largeKeeper, block));
        heap.Deallocate(block);
        EXPECT_EQ(heap.GetCachedBlockCount(), 1);
        // A size of the same class of 16 bytes served by the other pools.
        for (size_t other = (size + 19 + 15) / 16 * 16 - 34; other <= (size + 19 + 15) / 16 * 16 - 19;
             ++other)
        {
            if ((DynamicHeap::RoundedSize(other, 16) < 256) == small)
                continue;
            void* across = heap.Allocate(other, 16);
            EXPECT_NE(across, block) << other;
            EXPECT_TRUE(inPoolOf(small ? largeKeeper : smallKeeper, across)) << other;
            heap.Deallocate(across);
        }
        EXPECT_EQ(heap.Allocate(size, 16), block);
        EXPECT_TRUE(heap.VerifyHeap());
        heap.Deallocate(block);
        heap.Deallocate(smallKeeper);
        heap.Deallocate(largeKeeper);
        EXPECT_EQ(heap.GetPoolCount(), 0);
    }
}

// Freeing or reallocating a block that already waits in the cache is refused
// with an error, and the block is still handed out only once.
TEST(MemoryDynamicHeapCacheTest, ACachedBlockFreedAgainIsRefused)
{
    DynamicHeap heap(1048576, 0, true, "cache");
    void* keep = heap.Allocate(100, 16);
    void* block = heap.Allocate(100, 16);
    heap.Deallocate(block);
    {
        LogCapture capture;
        heap.Deallocate(block);
        EXPECT_TRUE(capture.Contains("DynamicHeapAllocator: a block was freed twice"));
        capture.Clear();
        EXPECT_EQ(heap.Reallocate(block, 200, 16), nullptr);
        EXPECT_TRUE(capture.Contains("DynamicHeapAllocator: reallocation of a freed block"));
    }
    EXPECT_EQ(heap.GetCachedBlockCount(), 1);
    EXPECT_EQ(heap.GetAllocatedBytes(), 100u);
    EXPECT_EQ(heap.GetAllocationCount(), 1);
    void* a = heap.Allocate(100, 16);
    void* b = heap.Allocate(100, 16);
    EXPECT_NE(a, b);
    EXPECT_TRUE(heap.VerifyHeap());
    heap.Deallocate(a);
    heap.Deallocate(b);
    heap.Deallocate(keep);
    EXPECT_EQ(heap.GetPoolCount(), 0);
}

// Threads free each other's blocks of a few classes, so the cache is handed
// blocks from one thread and gives them to another: every block keeps its
// owner's data while it lives and the counts end exact.
TEST(MemoryDynamicHeapCacheTest, ThreadsSharingCachedBlocksWithLocking)
{
    DynamicHeap heap(65536, 0, true, "threads");
    constexpr int kThreads = 4;
    constexpr int kSlots = 64;
    // A block's bytes all hold its size (16 to 96).
    std::vector<std::atomic<unsigned char*>> slots(kSlots);
    for (auto& slot : slots)
        slot = nullptr;
    std::atomic<bool> corrupt{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                std::mt19937 random(t + 1);
                for (int i = 0; i < 20000; ++i)
                {
                    size_t size = 16 + 16 * (random() % 6);
                    unsigned char* mine = static_cast<unsigned char*>(heap.Allocate(size, 16));
                    std::memset(mine, static_cast<int>(size), size);
                    unsigned char* taken = slots[random() % kSlots].exchange(mine);
                    if (taken == nullptr)
                        continue;
                    unsigned char takenSize = taken[0];
                    if (!std::all_of(taken, taken + takenSize,
                                     [&](unsigned char b) { return b == takenSize; }))
                        corrupt = true;
                    heap.Deallocate(taken);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(corrupt);
    EXPECT_TRUE(heap.VerifyHeap());
    for (auto& slot : slots)
        heap.Deallocate(slot.load());
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    EXPECT_EQ(heap.GetAllocationCount(), 0);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
}

// A block allocated with a wide alignment (large pad) and reallocated with a
// narrow one keeps all its data, growing or shrinking.
TEST(MemoryHeapAllocatorsTest, ReallocWithNarrowerAlignmentKeepsData)
{
    DefaultHeap defaultHeap("test");
    DynamicHeap dynamicHeap(1048576, 0, true, "test");
    for (BaseAllocator* heap : std::initializer_list<BaseAllocator*>{&defaultHeap, &dynamicHeap})
    {
        for (size_t newSize : {100u, 1000u, 3000u})
        {
            unsigned char* p = static_cast<unsigned char*>(heap->Allocate(1000, 128));
            for (int i = 0; i < 1000; ++i)
                p[i] = static_cast<unsigned char>(i * 3);
            unsigned char* q = static_cast<unsigned char*>(heap->Reallocate(p, newSize, 16));
            ASSERT_NE(q, nullptr);
            for (size_t i = 0; i < std::min<size_t>(newSize, 1000); ++i)
                ASSERT_EQ(q[i], static_cast<unsigned char>(i * 3))
                    << heap->GetName() << " " << newSize << " " << i;
            heap->Deallocate(q);
        }
        EXPECT_EQ(heap->GetAllocatedBytes(), 0u);
    }
    EXPECT_TRUE(dynamicHeap.VerifyHeap());
}
