/*
 * Exercises the stack allocator through its public calls: block layout, release in and out of
 * order, reallocation, overflow to a second heap and growth between frames. Tests of the stack
 * itself build one of a chosen size, so offsets and byte counts can be worked out by hand; the
 * thread test goes through the router's thread-local allocator instead. A request the stack has no
 * room for is served by the heap registered under kMemTempOverflowId, so the fixture sets up the
 * memory manager before each test.
 */
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StackAllocator.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{
class StackAllocatorTest : public testing::Test
{
protected:
    // The allocators exist, so the TempOverflow heap is "ALLOC_DEFAULT".
    void SetUp() override { MemoryManager::ThreadInitialize(0); }

    // Distance from the start of the stack, which keeps the layout checks independent of the
    // address the stack's memory gets.
    static ptrdiff_t Offset(const StackAllocator& stack, const void* p)
    {
        return static_cast<const char*>(p) - stack.GetStackStart();
    }
};
} // namespace

TEST_F(StackAllocatorTest, BlocksFollowEachOtherWithSixteenByteHeaders)
{
    StackAllocator stack(65536, "test");
    void* a = stack.Allocate(100, 16);
    void* b = stack.Allocate(8, 16);
    // The header of a fills bytes 0 to 15, so its payload starts at 16.
    EXPECT_EQ(Offset(stack, a), 16);
    EXPECT_EQ(Offset(stack, b), 144); // a ends at +116, rounded to +128, plus the header
    EXPECT_EQ(stack.GetBlockSize(a), 100u);
    EXPECT_EQ(stack.GetAllocatedBytes(), 108u);
    // Used bytes are the payloads plus two 16-byte headers, 140 in all. The 12 bytes of padding
    // between +116 and +128 are not counted.
    EXPECT_EQ(stack.GetUsedBytes(), 108u + 32u);
    EXPECT_EQ(stack.GetReservedBytes(), 65536u);
    EXPECT_EQ(stack.GetTop(), b);
    stack.Deallocate(b);
    stack.Deallocate(a);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetAllocatedBytes(), 0u);
    // The peak outlives the releases: it still shows 100 + 8 after the current count is back at 0.
    EXPECT_EQ(stack.GetPeakAllocatedBytes(), 108u);
}

TEST_F(StackAllocatorTest, WideAlignmentsGetWideHeaders)
{
    StackAllocator stack(65536, "test");
    // Ten bytes leave the top off any 16-byte boundary, so the next block has to be aligned for
    // real.
    void* first = stack.Allocate(10, 16);
    void* p = stack.Allocate(24, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    // The 64-byte header starts at the aligned top of the stack.
    uintptr_t top = reinterpret_cast<uintptr_t>(first) + 10;
    // Rounds up to a multiple of 64. If the stack started on such a multiple, first would lie at
    // +16 and end at +26; that rounds to +64, and p follows its 64-byte header at +128.
    uintptr_t alignedTop = (top + 63) & ~uintptr_t(63);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p), alignedTop + 64);
    void* q = stack.Allocate(8, 32);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 32, 0u);
    stack.Deallocate(q);
    stack.Deallocate(p);
    stack.Deallocate(first);
}

TEST_F(StackAllocatorTest, OutOfOrderReleaseOnlyMarks)
{
    StackAllocator stack(65536, "test");
    void* a = stack.Allocate(32, 16);
    void* b = stack.Allocate(32, 16);
    void* c = stack.Allocate(32, 16);
    stack.Deallocate(b);
    // b lies below c, so the top cannot move yet, but the byte count drops at once from 96 to 64.
    EXPECT_EQ(stack.GetTop(), c);
    EXPECT_EQ(stack.GetAllocatedBytes(), 64u);
    stack.Deallocate(c);
    EXPECT_EQ(stack.GetTop(), a); // skips the marked block
    // The space of b and c is free again.
    void* d = stack.Allocate(32, 16);
    // Getting b's address back shows that releasing c also reclaimed the marked block beneath it.
    EXPECT_EQ(d, b);
    stack.Deallocate(d);
    stack.Deallocate(a);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetAllocationCount(), 0);
}

TEST_F(StackAllocatorTest, FullStackOverflowsToTheTempOverflowHeap)
{
    StackAllocator stack(65536, "test");
    BaseAllocator* overflow = GetAllocationRouter().GetAllocator(kMemTempOverflowId);
    ASSERT_STREQ(overflow->GetName(), "ALLOC_DEFAULT");
    void* big = stack.Allocate(70000, 16);
    ASSERT_NE(big, nullptr);
    // InBlock covers the stack's own memory alone, while Contains also accepts blocks that went to
    // the overflow heap.
    EXPECT_FALSE(stack.InBlock(big));
    EXPECT_TRUE(overflow->Contains(big));
    EXPECT_TRUE(stack.Contains(big));
    EXPECT_EQ(stack.GetOverflowBytes(), 70000);
    std::memset(big, 1, 70000);
    // Reallocating an overflow block stays in the overflow heap.
    void* bigger = stack.Reallocate(big, 80000, 16);
    ASSERT_NE(bigger, nullptr);
    EXPECT_EQ(stack.GetOverflowBytes(), 80000);
    // Index 69999 is the last byte of the old block, so the copy covered its whole length.
    EXPECT_EQ(static_cast<unsigned char*>(bigger)[69999], 1);
    stack.Deallocate(bigger);
    EXPECT_EQ(stack.GetOverflowBytes(), 0);
    // The peak is taken while both the old and the new block count.
    EXPECT_EQ(stack.GetOverflowPeak(), 150000);
    // Two GiB and more is refused by the stack and by the overflow heap alike.
    EXPECT_EQ(stack.Allocate(size_t(1) << 31, 16), nullptr);
}

TEST_F(StackAllocatorTest, ReallocInPlaceOrMoved)
{
    StackAllocator stack(65536, "test");
    unsigned char* a = static_cast<unsigned char*>(stack.Allocate(100, 16));
    unsigned char* b = static_cast<unsigned char*>(stack.Allocate(100, 16));
    std::memset(a, 5, 100);
    std::memset(b, 6, 100);
    // The top grows in place.
    EXPECT_EQ(stack.Reallocate(b, 1000, 16), b);
    EXPECT_EQ(stack.GetBlockSize(b), 1000u);
    // a still counts 100 bytes and b now 1000.
    EXPECT_EQ(stack.GetAllocatedBytes(), 1100u);
    // A block below the top moves (and keeps its data); it shrinks in place.
    EXPECT_EQ(stack.Reallocate(a, 50, 16), a);
    unsigned char* moved = static_cast<unsigned char*>(stack.Reallocate(a, 400, 16));
    // b sits directly above a, so 400 bytes cannot fit where a is; the block is placed again on
    // top of b.
    EXPECT_NE(moved, a);
    EXPECT_TRUE(stack.InBlock(moved));
    // Byte 49 is the last one that survived the shrink to 50 bytes.
    EXPECT_EQ(moved[49], 5);
    EXPECT_EQ(stack.GetTop(), moved);
    // Growing the top beyond the stack moves it to the overflow heap.
    unsigned char* overflowed = static_cast<unsigned char*>(stack.Reallocate(moved, 100000, 16));
    ASSERT_NE(overflowed, nullptr);
    EXPECT_FALSE(stack.InBlock(overflowed));
    EXPECT_EQ(overflowed[49], 5);
    // A request that nothing can serve leaves the block as it was.
    EXPECT_EQ(stack.Reallocate(b, size_t(1) << 31, 16), nullptr);
    // Index 99 is the last byte filled with 6 while b was 100 bytes long; the bytes gained by
    // growing to 1000 were never written.
    EXPECT_EQ(b[999 - 900], 6);
    stack.Deallocate(overflowed);
    stack.Deallocate(b);
    // Empty after b goes: the places a and moved left behind were released by the reallocations
    // themselves.
    EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(StackAllocatorTest, FrameUpkeepGrowsAnEmptyStackAfterAnOverflow)
{
    const struct
    {
        // The grown sizes match the old size plus the peak, rounded up. 65536 + 70000 = 135536
        // gives 262144, the next power of two; 1048576 + 2000000 = 3048576 gives 3145728, three
        // times 1048576.
        size_t blockSize;
        size_t peak;
        size_t grown;
    } cases[] = {{65536, 70000, 262144}, {1048576, 2000000, 3145728}};
    for (const auto& c : cases)
    {
        StackAllocator stack(c.blockSize, "test");
        void* p = stack.Allocate(c.peak, 16);
        stack.FrameUpkeep(false); // a live overflow block: nothing changes
        EXPECT_EQ(stack.GetStackSize(), c.blockSize);
        stack.Deallocate(p);
        EXPECT_EQ(stack.GetOverflowPeak(), static_cast<int64_t>(c.peak));
        stack.FrameUpkeep(false);
        EXPECT_EQ(stack.GetStackSize(), c.grown);
        EXPECT_EQ(stack.GetReservedBytes(), c.grown);
        // Upkeep clears the peak once it has been used for growing, so the same overflow is not
        // counted again.
        EXPECT_EQ(stack.GetOverflowPeak(), 0);
    }
    EXPECT_EQ(StackAllocator::GrownBlockSize(3), 4u);
    // Above 2097152 the size goes up in steps of 1048576 instead of doubling: one byte more gives
    // 3145728, not 4194304.
    EXPECT_EQ(StackAllocator::GrownBlockSize(2097153), 3145728u);
}

TEST_F(StackAllocatorTest, SetBlockSizeOnlyWhileEmpty)
{
    StackAllocator stack(65536, "test");
    EXPECT_TRUE(stack.SetBlockSize(262144));
    EXPECT_EQ(stack.GetReservedBytes(), 262144u);
    void* p = stack.Allocate(10, 16);
    // One live block of 10 bytes is enough for a refusal, and the size set earlier stays.
    EXPECT_FALSE(stack.SetBlockSize(1024));
    EXPECT_EQ(stack.GetStackSize(), 262144u);
    stack.Deallocate(p);
}

TEST_F(StackAllocatorTest, ThreadWithoutAStack)
{
    TLSAllocator<StackAllocator>* temp = GetAllocationRouter().GetTempAllocator();
    ASSERT_NE(temp, nullptr);
    void* mine = temp->Allocate(10, 16);
    ASSERT_NE(mine, nullptr);
    // These start as the opposite of what is expected, and fromOther starts non-null, so the
    // checks pass only if the worker really stored its results.
    bool available = true, tryDeallocate = true, contains = true;
    void* fromOther = &available;
    // The worker does not call ThreadInitialize, so it has no stack of its own and must not reach
    // the one that holds mine.
    std::thread worker(
        [&]
        {
            available = temp->IsAvailableOnCurrentThread();
            fromOther = temp->Allocate(10, 16);
            tryDeallocate = temp->TryDeallocate(mine);
            contains = temp->Contains(mine);
        });
    // Joining first makes the worker's writes visible here and ends its use of the captured
    // locals.
    worker.join();
    EXPECT_FALSE(available);
    EXPECT_EQ(fromOther, nullptr);
    EXPECT_FALSE(tryDeallocate);
    EXPECT_FALSE(contains);
    // The refused attempt from the worker left the block live for the thread that allocated it.
    EXPECT_TRUE(temp->TryDeallocate(mine));
}

TEST_F(StackAllocatorTest, SecondTLSAllocatorIsReported)
{
    // Capturing has to begin before the constructor runs, because the message is logged while
    // second is being set up beside the router's instance.
    LogCapture capture;
    {
        TLSAllocator<StackAllocator> second("second");
    }
    EXPECT_TRUE(
        capture.Contains("Only one instance of the TLS allocator is allowed because of TLS implementation"));
}
