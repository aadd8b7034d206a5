/*
 * Exercises the label-based memory router end to end: which heap serves a label, how blocks are
 * resized, moved and released, and what is counted and reported. The router, its heaps and the gfx
 * registry are shared by the whole process, so tests compare against values read at their start
 * instead of absolute totals. Router tests use a fixture that calls
 * MemoryManager::ThreadInitialize first; worker threads make that call themselves and end with
 * ThreadCleanup. Cases that shut the router down or provoke a sanitizer report run in child
 * processes, whose exit code or error output carries the result.
 */
#include "Runtime/Core/AddressSanitizer.h"
#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/DynamicHeapAllocator.h"
#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/IphoneNewLabelAllocator.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StackAllocator.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro, Clang through __has_feature. The __has_feature test
// is nested below because a preprocessor without that feature could not parse it in the same
// condition.
#define VELMO_MEMORY_TESTS_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMO_MEMORY_TESTS_LEAK_CHECK 1
#endif
#endif
#if defined(VELMO_MEMORY_TESTS_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
// The alignment must not be zero, since it is the divisor. An address of 0x1010 passes for 16
// (remainder 0) and fails for 32 (remainder 16).
bool IsAlignedTo(const void* p, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}

// Writes a pattern that depends on both the seed and the position, which Holds recomputes later.
// Seed 11 gives 11, 18, 25 and so on, modulo 256. Because neighbouring bytes differ by 7, a copy
// shifted by a few bytes is noticed, which a constant fill would miss.
void Fill(void* p, size_t size, unsigned seed)
{
    unsigned char* bytes = static_cast<unsigned char*>(p);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(seed + i * 7);
}

// Counterpart of Fill: it needs the same seed, and a size no larger than the one filled. A smaller
// size checks just the front of the block, as the shrinking reallocations need. A size of 0 gives
// true.
bool Holds(const void* p, size_t size, unsigned seed)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < size; ++i)
    {
        if (bytes[i] != static_cast<unsigned char>(seed + i * 7))
            return false;
    }
    return true;
}

// The owner search leaves the system heap out; its blocks are the ones no
// other allocator claims.
const char* OwnerName(const void* p)
{
    // Returns the name of the allocator holding the block, or "none", so a failed comparison
    // prints something readable and never passes a null string on.
    AllocationRouter& router = GetAllocationRouter();
    BaseAllocator* owner = router.FindAllocatorOwning(p);
    if (owner != nullptr)
        return owner->GetName();
    BaseAllocator* systemHeap = router.GetAllocator(kMemNewDeleteId);
    // The system heap is asked last and only when the router is active and that heap is a separate
    // allocator. When the NewDelete label resolves to the fallback, the owner search above has
    // already given the answer.
    if (router.IsActive() && systemHeap != router.GetFallbackAllocator() && systemHeap->Contains(p))
        return systemHeap->GetName();
    return "none";
}

// Builds the allocators (once per process) and gives the test thread its
// temporary stack, as engine start-up does on the main thread.
class MemoryRouterTest : public testing::Test
{
protected:
    // Runs before each test of the fixture, so the call has to be repeatable on the same thread.
    // There is no matching teardown: the test thread keeps its temporary stack from one test to
    // the next. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        MemoryManager::ThreadInitialize(0);
        ASSERT_TRUE(GetAllocationRouter().IsActive());
    }
};
} // namespace

TEST(MemoryLabelsTest, LabelsAreNumberedOnFirstUseAndNamed)
{
    // The labels get their numbers on first use of the router, so this call has to come before the
    // values are read.
    GetAllocationRouter();
    EXPECT_EQ(kMemDefault, 0);
    EXPECT_EQ(kMemNewDelete, 2);
    EXPECT_EQ(kMemBaseObject, 39);
    EXPECT_EQ(kMemTempOverflow, 44);
    EXPECT_EQ(kMemStaticString, 56);
    EXPECT_EQ(kMemTempAlloc, 78);
    EXPECT_EQ(kMemWinRTTLS, 85);
    EXPECT_EQ(kMemLabelCount, 86);
    const struct
    {
        // The valid labels run from 0 to 85. The label count itself, 86, is already out of range
        // and must be named "Custom", as must 200; this pins the boundary of the name lookup.
        MemoryLabel label;
        const char* name;
    } cases[] = {{0, "Default"},    {13, "Texture"},  {44, "TempOverflow"}, {61, "PoolAlloc"},
                 {78, "TempAlloc"}, {85, "WinRTTLS"}, {86, "Custom"},       {200, "Custom"}};
    for (const auto& c : cases)
        EXPECT_STREQ(GetMemoryLabelName(c.label), c.name) << c.label;
}

// Runs only in a process where nothing has built the allocators yet (ctest
// runs every case in its own process).
TEST(MemoryRouterFallbackTest, BeforeThreadInitializeEverythingComesFromFallback)
{
    AllocationRouter& router = GetAllocationRouter();
    // The build cannot be undone inside a process, so when another test has already triggered it
    // there is no early phase left to look at and the test skips itself.
    if (router.AllocatorsBuilt())
        GTEST_SKIP() << "allocators already built in this process";
    for (MemoryLabel label : {kMemTempAllocId, kMemNewDeleteId, kMemTextureId, kMemDefaultId})
    {
        void* p = MallocWithLabel(100, 16, label);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(OwnerName(p), "ALLOC_FALLBACK") << label;
        FreeWithLabel(p, kMemBaseObjectId); // any label frees it
    }
    // This block is taken before the build and released after it, so it crosses the switch from
    // the fallback phase to the routed one.
    void* early = MallocWithLabel(64, 16, kMemTempAllocId);
    Fill(early, 64, 3);
    MemoryManager::ThreadInitialize(0);
    ASSERT_TRUE(router.IsActive());
    // Blocks of the fallback phase stay there and are freed through the owner search.
    EXPECT_STREQ(OwnerName(early), "ALLOC_FALLBACK");
    EXPECT_TRUE(Holds(early, 64, 3));
    // Read after ThreadInitialize, so fallback memory used during the build does not disturb the
    // comparison. The release must then lower the count by exactly the 64 bytes requested, with no
    // padding or header included.
    size_t before = router.GetFallbackAllocator()->GetAllocatedBytes();
    FreeWithLabel(early, kMemNewDeleteId);
    EXPECT_EQ(router.GetFallbackAllocator()->GetAllocatedBytes(), before - 64);
}

TEST_F(MemoryRouterTest, RoutingTableSendsEachLabelToItsAllocator)
{
    AllocationRouter& router = GetAllocationRouter();
    // The list holds the five general heaps. The fallback and the per-thread temporary allocator
    // are reached by other calls and do not appear in it. The out-of-memory report is expected to
    // list the heaps in this same order.
    ASSERT_EQ(router.GetRegisteredAllocatorCount(), 5);
    const char* const order[] = {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX",
                                 "ALLOC_PROFILER"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(router.GetRegisteredAllocator(i)->GetName(), order[i]);

    const struct
    {
        // Pairs a label with the name of the heap expected to serve it. Several labels share one
        // heap, so the names repeat.
        MemoryLabel label;
        const char* allocator;
    } cases[] = {{kMemDefaultId, "ALLOC_DEFAULT"},         {kMemManagerId, "ALLOC_DEFAULT"},
                 {kMemTempOverflowId, "ALLOC_DEFAULT"},    {kMemWinRTTLSId, "ALLOC_DEFAULT"},
                 {kMemStaticStringId, "ALLOC_FALLBACK"},   {kMemNewDeleteId, "IOS new_delete"},
                 {kMemDynamicGeometryId, "ALLOC_GFX"},     {kMemVertexDataId, "ALLOC_GFX"},
                 {kMemImmediateGeometryId, "ALLOC_GFX"},   {kMemGeometryId, "ALLOC_GFX"},
                 {kMemBatchedGeometryId, "ALLOC_GFX"},     {kMemTextureId, "ALLOC_GFX"},
                 {kMemBaseObjectId, "ALLOC_GAMEOBJECT"},   {kMemProfilerId, "ALLOC_PROFILER"},
                 {kMemMemoryProfilerId, "ALLOC_PROFILER"}, {kMemMemoryProfilerStringId, "ALLOC_PROFILER"},
                 {kMemTempAllocId, "ALLOC_TEMP_THREAD"}};
    for (const auto& c : cases)
    {
        ASSERT_NE(router.GetAllocator(c.label), nullptr) << c.label;
        EXPECT_STREQ(router.GetAllocator(c.label)->GetName(), c.allocator) << c.label;
        // The table lookup alone would not show where memory really comes from, so a block is
        // allocated under the label and its holder is looked up from the address.
        void* p = MallocWithLabel(48, 16, c.label);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(OwnerName(p), c.allocator) << GetMemoryLabelName(c.label);
        FreeWithLabel(p, c.label);
    }
    // The first number past the last label and one far beyond it must both give null instead of
    // reading outside the table.
    EXPECT_EQ(router.GetAllocator(kMemLabelCount), nullptr);
    EXPECT_EQ(router.GetAllocator(500), nullptr);
}

TEST_F(MemoryRouterTest, StatisticsFollowTheLabelsAllocator)
{
    AllocationRouter& router = GetAllocationRouter();
    BaseAllocator* gfx = router.GetAllocator(kMemTextureId);
    BaseAllocator* def = router.GetAllocator(kMemDefaultId);
    // Earlier tests in the same process may have left memory in use, so what follows is checked as
    // a difference from these readings.
    size_t gfxBefore = gfx->GetAllocatedBytes();
    size_t defBefore = def->GetAllocatedBytes();
    int gfxCount = gfx->GetAllocationCount();
    size_t totalBefore = router.GetTotalAllocatedMemory();

    void* texture = MallocWithLabel(1000, 16, kMemTextureId);
    EXPECT_EQ(gfx->GetAllocatedBytes(), gfxBefore + 1000);
    EXPECT_EQ(gfx->GetAllocationCount(), gfxCount + 1);
    // The peak is compared with "at least" because an earlier test may have pushed it higher than
    // this allocation does.
    EXPECT_GE(gfx->GetPeakAllocatedBytes(), gfxBefore + 1000);
    EXPECT_EQ(def->GetAllocatedBytes(), defBefore);
    EXPECT_EQ(router.GetTotalAllocatedMemory(), totalBefore + 1000);

    // StaticString lives in the fallback, which the total leaves out.
    void* text = MallocWithLabel(5000, 16, kMemStaticStringId);
    EXPECT_EQ(router.GetTotalAllocatedMemory(), totalBefore + 1000);

    // Temporary memory counts through the thread's stack.
    void* temp = MallocWithLabel(300, 16, kMemTempAllocId);
    // 1000 bytes of texture plus 300 temporary bytes give 1300; the 5000 fallback bytes still do
    // not count.
    EXPECT_EQ(router.GetTotalAllocatedMemory(), totalBefore + 1300);
    FreeTempMemory(temp);

    FreeWithLabel(text, kMemStaticStringId);
    FreeWithLabel(texture, kMemTextureId);
    EXPECT_EQ(gfx->GetAllocatedBytes(), gfxBefore);
    EXPECT_EQ(router.GetTotalAllocatedMemory(), totalBefore);
}

TEST_F(MemoryRouterTest, AlignmentsAreRoundedToSixteenAtLeast)
{
    const struct
    {
        // Requests below 16 are raised to 16, larger ones are kept: 4 gives 16 and 32 stays 32.
        int requested;
        size_t expected;
    } cases[] = {{1, 16}, {2, 16}, {4, 16}, {8, 16}, {16, 16}, {32, 32}, {64, 64}};
    for (MemoryLabel label :
         {kMemDefaultId, kMemTextureId, kMemNewDeleteId, kMemTempAllocId, kMemStaticStringId})
    {
        for (const auto& c : cases)
        {
            void* p = MallocWithLabel(24, c.requested, label);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(IsAlignedTo(p, c.expected)) << GetMemoryLabelName(label) << " " << c.requested;
            // Growing from 24 to 200 bytes may move the block, so the alignment has to be checked
            // again on the new address. After a successful call p belongs to the allocator and
            // only q may be released.
            void* q = ReallocWithLabel(p, 200, c.requested, label);
            ASSERT_NE(q, nullptr);
            EXPECT_TRUE(IsAlignedTo(q, c.expected)) << GetMemoryLabelName(label) << " " << c.requested;
            FreeWithLabel(q, label);
        }
    }
}

TEST_F(MemoryRouterTest, WrongLabelStillFreesThroughTheOwner)
{
    AllocationRouter& router = GetAllocationRouter();
    BaseAllocator* gfx = router.GetAllocator(kMemTextureId);
    const struct
    {
        // The two labels of a pair lead to different heaps, so a release that trusted the given
        // label would reach the wrong one. The last pair uses 300, which is no valid label at all.
        MemoryLabel allocatedAs;
        MemoryLabel freedAs;
    } cases[] = {{kMemTextureId, kMemDefaultId},
                 {kMemDefaultId, kMemNewDeleteId},
                 {kMemStaticStringId, kMemNewDeleteId},
                 {kMemBaseObjectId, kMemTempAllocId},
                 {kMemNewDeleteId, kMemTextureId},
                 {kMemTempAllocId, kMemDefaultId},
                 {kMemProfilerId, 300}};
    for (const auto& c : cases)
    {
        BaseAllocator* owner = router.GetAllocator(c.allocatedAs);
        // Taken before the allocation, so the count must return to exactly this value. If the
        // block went back to some other heap, the 96 bytes would still be counted here.
        size_t before = owner->GetAllocatedBytes();
        void* p = MallocWithLabel(96, 16, c.allocatedAs);
        ASSERT_NE(p, nullptr);
        // Created after the allocation, so it records just the release. A mismatched label is
        // allowed, and must not produce a log entry.
        LogCapture capture;
        FreeWithLabel(p, c.freedAs);
        EXPECT_EQ(owner->GetAllocatedBytes(), before) << c.allocatedAs << " freed as " << c.freedAs;
        EXPECT_TRUE(capture.Entries().empty());
    }
    EXPECT_NE(gfx, nullptr);
}

TEST_F(MemoryRouterTest, FindAllocatorOwningNamesTheHolder)
{
    // One block from each kind of holder is alive at the same time, so the search has to tell them
    // apart by address.
    void* def = MallocWithLabel(40, 16, kMemDefaultId);
    void* gfx = MallocWithLabel(40, 16, kMemVertexDataId);
    void* sys = MallocWithLabel(40, 16, kMemNewDeleteId);
    void* temp = MallocWithLabel(40, 16, kMemTempAllocId);
    void* fallback = MallocWithLabel(40, 16, kMemStaticStringId);
    EXPECT_STREQ(OwnerName(def), "ALLOC_DEFAULT");
    EXPECT_STREQ(OwnerName(gfx), "ALLOC_GFX");
    EXPECT_STREQ(OwnerName(sys), "IOS new_delete");
    EXPECT_STREQ(OwnerName(temp), "ALLOC_TEMP_THREAD");
    EXPECT_STREQ(OwnerName(fallback), "ALLOC_FALLBACK");
    // Null is the expected answer for a system heap block, although the block is valid. OwnerName
    // has its second step for this case.
    EXPECT_EQ(GetAllocationRouter().FindAllocatorOwning(sys), nullptr);
    // An address inside a default block is no block of any allocator.
    EXPECT_EQ(GetAllocationRouter().FindAllocatorOwning(static_cast<char*>(def) + 16), nullptr);
    EXPECT_EQ(GetAllocationRouter().FindAllocatorOwning(nullptr), nullptr);
    // The blocks go back in reverse order of allocation and all under the Default label, so four
    // of the five releases depend on finding the owner.
    for (void* p : {fallback, temp, sys, gfx, def})
        FreeWithLabel(p, kMemDefaultId);
}

TEST_F(MemoryRouterTest, ReallocToAnotherLabelMovesTheBlockAndKeepsTheData)
{
    const struct
    {
        // A row moves a block from one label's heap to another's, growing or shrinking it on the
        // way. newOwner is the heap that must hold the result.
        MemoryLabel from;
        MemoryLabel to;
        size_t oldSize;
        size_t newSize;
        const char* newOwner;
    } cases[] = {
        {kMemDefaultId, kMemTextureId, 300, 1000, "ALLOC_GFX"},
        {kMemDefaultId, kMemTextureId, 1000, 300, "ALLOC_GFX"},
        {kMemTextureId, kMemBaseObjectId, 5000, 6000, "ALLOC_GAMEOBJECT"},
        // The system heap reports block size 0: the move still copies.
        {kMemNewDeleteId, kMemDefaultId, 700, 900, "ALLOC_DEFAULT"},
        {kMemNewDeleteId, kMemTextureId, 900, 100, "ALLOC_GFX"},
        {kMemDefaultId, kMemNewDeleteId, 500, 800, "IOS new_delete"},
        {kMemStaticStringId, kMemDefaultId, 400, 4000, "ALLOC_DEFAULT"},
        {kMemTempAllocId, kMemDefaultId, 256, 512, "ALLOC_DEFAULT"},
    };
    for (const auto& c : cases)
    {
        void* p = MallocWithLabel(c.oldSize, 16, c.from);
        ASSERT_NE(p, nullptr);
        Fill(p, c.oldSize, 11);
        BaseAllocator* oldOwner = GetAllocationRouter().FindAllocatorOwning(p); // null: the system heap
        // The system heap has no owner reported here, so there is no byte count to compare. The 0
        // is a placeholder that the check further down skips.
        size_t oldOwnerBytes = oldOwner != nullptr ? oldOwner->GetAllocatedBytes() : 0;
        void* q = ReallocWithLabel(p, c.newSize, 16, c.to);
        ASSERT_NE(q, nullptr);
        EXPECT_STREQ(OwnerName(q), c.newOwner) << c.from << "->" << c.to;
        // Only the bytes common to both sizes are defined. Going from 1000 to 300 checks 300
        // bytes, and going from 300 to 1000 also checks 300, since the added 700 were never
        // written.
        EXPECT_TRUE(Holds(q, std::min(c.oldSize, c.newSize), 11)) << c.from << "->" << c.to;
        if (oldOwner != nullptr)
        {
            // The new block lives in another heap, so the old owner's count must fall. An
            // unchanged count would mean that the old block was copied but not released.
            EXPECT_LT(oldOwner->GetAllocatedBytes(), oldOwnerBytes) << "old block released";
        }
        FreeWithLabel(q, c.to);
    }
}

TEST_F(MemoryRouterTest, ReallocWithTheSameLabelAndNullBlock)
{
    // A null block makes the call a plain allocation: the label alone decides the heap.
    void* p = ReallocWithLabel(nullptr, 100, 16, kMemTextureId);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(OwnerName(p), "ALLOC_GFX");
    Fill(p, 100, 5);
    // Growing a thousandfold makes it unlikely that the block can stay in place. The first 100
    // bytes must survive either way, and p must not be used again.
    void* q = ReallocWithLabel(p, 100000, 16, kMemTextureId);
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(Holds(q, 100, 5));
    FreeWithLabel(q, kMemTextureId);
}

TEST_F(MemoryRouterTest, TemporaryMemoryOverflowsAndFallsBack)
{
    AllocationRouter& router = GetAllocationRouter();
    // Each initialized thread has its own stack, so this is the one belonging to the test thread.
    StackAllocator* stack = router.GetTempAllocator()->GetCurrentAllocator();
    ASSERT_NE(stack, nullptr);
    // Larger than the whole stack: served by the TempOverflow heap.
    void* big = MallocWithLabel(stack->GetStackSize() + 1000, 16, kMemTempAllocId);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(stack->InBlock(big));
    EXPECT_STREQ(OwnerName(big), "ALLOC_DEFAULT");
    // The stack keeps count of the bytes it had to send elsewhere, although the block itself lies
    // in the default heap. Releasing the block must bring that count back to zero.
    EXPECT_GT(stack->GetOverflowBytes(), 0);
    FreeTempMemory(big);
    EXPECT_EQ(stack->GetOverflowBytes(), 0);

    // A thread that never set up its memory state: TempAlloc is served as Default.
    std::string owner;
    // Starts as true, the value the test rejects, so the check can pass only if the worker really
    // stored false.
    bool tryDeallocate = true;
    std::thread worker(
        [&]
        {
            void* p = MallocWithLabel(64, 16, kMemTempAllocId);
            // The name is copied into a string owned by the test thread, which reads it after the
            // join.
            owner = OwnerName(p);
            // The block came from the default heap, so the temporary allocator must decline it and
            // leave it untouched. It is still valid for FreeTempMemory on the next line, which has
            // to find the real owner.
            tryDeallocate = router.GetTempAllocator()->TryDeallocate(p);
            FreeTempMemory(p);
        });
    worker.join();
    EXPECT_EQ(owner, "ALLOC_DEFAULT");
    EXPECT_FALSE(tryDeallocate);
}

TEST_F(MemoryRouterTest, EngineThreadsGetTheirOwnStacks)
{
    AllocationRouter& router = GetAllocationRouter();
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    // Both vectors get their full size before a thread starts and each thread writes just its own
    // element, so no lock is needed. Flags are kept as int because elements of vector<bool> share
    // bytes, and writes to neighbours would then race.
    std::vector<size_t> sizes(kThreads);
    std::vector<int> ok(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                // Without this call the thread would have no temporary stack and its TempAlloc
                // requests would go to the default heap.
                MemoryManager::ThreadInitialize(0);
                StackAllocator* stack = router.GetTempAllocator()->GetCurrentAllocator();
                sizes[t] = stack != nullptr ? stack->GetStackSize() : 0;
                int good = 1;
                for (int i = 0; i < 2000; ++i)
                {
                    // Sizes run from 32 to 231 bytes. The lower limit matters because 32 bytes are
                    // filled below whatever the size.
                    void* a = MallocWithLabel(32 + i % 200, 16, kMemTempAllocId);
                    void* b = MallocWithLabel(64, 16, kMemDefaultId);
                    // The conditional covers the whole && expression, and &= keeps good at 0 once
                    // any round has failed.
                    good &= stack != nullptr && stack->InBlock(a) ? 1 : 0;
                    // The thread number is the seed, so if two threads were given the same memory,
                    // one would find the other's pattern.
                    Fill(a, 32, t);
                    good &= Holds(a, 32, t) ? 1 : 0;
                    FreeWithLabel(b, kMemDefaultId);
                    FreeTempMemory(a);
                }
                ok[t] = good;
                MemoryManager::ThreadCleanup();
                // After the cleanup the thread must have no stack any more. The stack pointer
                // taken earlier must not be used from here on.
                ok[t] &= router.GetTempAllocator()->GetCurrentAllocator() == nullptr ? 1 : 0;
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
    {
        // The results are checked on the test thread after the joins, which also make the workers'
        // writes visible here.
        EXPECT_EQ(sizes[t], AllocationRouter::kWorkerThreadTempSize);
        EXPECT_EQ(ok[t], 1);
    }
    // The main thread still has its own (512 KiB) stack.
    EXPECT_EQ(router.GetTempAllocator()->GetCurrentAllocator()->GetStackSize(),
              AllocationRouter::kMainThreadTempSize);
}

TEST_F(MemoryRouterTest, PlainDeletesFindTheOwnerWhileOtherThreadsChurnEveryHeap)
{
    // Every block is released under the label plain delete uses, so the
    // router must find its owner itself, while the other threads make and
    // release blocks of every heap (the system heap hands their addresses
    // round). A wrong owner frees a block into the wrong heap: the test
    // then fails or the process aborts.
    const struct
    {
        // The label used to allocate and the heap that must then own the block. The release label
        // is not listed because it is NewDelete for every row.
        MemoryLabel label;
        const char* owner;
    } kHeaps[] = {
        {kMemDefaultId, "ALLOC_DEFAULT"},       {kMemVertexDataId, "ALLOC_GFX"},
        {kMemBaseObjectId, "ALLOC_GAMEOBJECT"}, {kMemProfilerId, "ALLOC_PROFILER"},
        {kMemNewDeleteId, "IOS new_delete"},    {kMemStaticStringId, "ALLOC_FALLBACK"},
    };
    AllocationRouter& router = GetAllocationRouter();
    // The fallback is not in the registered list, so it is added by hand. The loop ends at the
    // first null, which marks the end of that list.
    std::vector<BaseAllocator*> heaps = {router.GetFallbackAllocator()};
    for (int i = 0; router.GetRegisteredAllocator(i) != nullptr; ++i)
        heaps.push_back(router.GetRegisteredAllocator(i));
    // Counts are read before the first worker starts and compared after the last has been joined,
    // because values taken while the threads run would mean nothing.
    std::vector<int> countsBefore;
    for (BaseAllocator* heap : heaps)
        countsBefore.push_back(heap->GetAllocationCount());
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    std::vector<int> wrong(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                MemoryManager::ThreadInitialize(0);
                std::vector<void*> held;
                for (int i = 0; i < 3000; ++i)
                {
                    // Adding t shifts the threads against each other: in round 0 they take entries
                    // 0, 1, 2 and 3, so different heaps are busy at the same time.
                    const auto& heap = kHeaps[(i + t) % 6];
                    // Sizes range from 16 to at most 4015 bytes and change from round to round,
                    // for example 16 and then 53 on thread 0, so the heaps do not see one uniform
                    // size.
                    void* p = MallocWithLabel(16 + (i * 37 + t) % 4000, 16, heap.label);
                    if (std::strcmp(OwnerName(p), heap.owner) != 0)
                        ++wrong[t];
                    held.push_back(p);
                    // Blocks are released in batches of 41, which keeps many alive while the owner
                    // search runs. 3000 rounds make 73 full batches, 2993 blocks, and leave 7 for
                    // the loop after this one.
                    if (held.size() > 40)
                    {
                        for (void* q : held)
                            FreeWithLabel(q, kMemNewDeleteId);
                        held.clear();
                    }
                }
                for (void* q : held)
                    FreeWithLabel(q, kMemNewDeleteId);
                MemoryManager::ThreadCleanup();
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
    // Each heap got back exactly the blocks it gave.
    for (size_t i = 0; i < heaps.size(); ++i)
        EXPECT_EQ(heaps[i]->GetAllocationCount(), countsBefore[i]) << heaps[i]->GetName();
}

TEST_F(MemoryRouterTest, OutOfMemoryReportAndMayFail)
{
    // The cast comes first because 3 << 30 does not fit a 32-bit int. The value is 3221225472, the
    // number expected in the report below.
    const size_t huge = size_t(3) << 30; // beyond what the heap allocators take
    {
        LogCapture capture;
        // With the MayFail option the caller handles the null itself, so the same request must
        // leave the log empty.
        EXPECT_EQ(MallocWithLabel(huge, 8, kMemTextureId, kAllocateOptionMayFail, "file.cpp", 12), nullptr);
        EXPECT_TRUE(capture.Entries().empty());
    }
    LogCapture capture;
    EXPECT_EQ(MallocWithLabel(huge, 8, kMemTextureId, kAllocateOptionNone, "file.cpp", 12), nullptr);
    std::string text = capture.Text();
    // The request asked for alignment 8 but the report shows 16, since the alignment is rounded up
    // before the attempt.
    EXPECT_NE(text.find("Could not allocate memory: System out of memory!\n"), std::string::npos);
    EXPECT_NE(text.find("Trying to allocate: 3221225472B with 16 alignment. MemoryLabel: Texture\n"),
              std::string::npos);
    EXPECT_NE(text.find("Allocation happend at: Line:12 in file.cpp\n"), std::string::npos);
    size_t overview = text.find("Memory overview\n\n");
    ASSERT_NE(overview, std::string::npos);
    size_t position = overview;
    for (const char* name :
         {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"})
    {
        // The search continues from the previous hit, so a name that is present but out of order
        // fails as well as a missing one.
        size_t found = text.find(std::string("\n[ ") + name + " ] used: ", position);
        ASSERT_NE(found, std::string::npos) << name;
        position = found;
    }
    // Exactly five allocator lines in the first report.
    size_t next = text.find("Could not allocate", overview); // the logged copy follows the printed one
    // Cuts the text down to one overview, from its heading to the start of the next report or the
    // end of the text. Without the cut, a second copy would double the line count.
    std::string first =
        text.substr(overview, next == std::string::npos ? std::string::npos : next - overview);
    size_t lines = 0;
    // Starting one character after the last hit keeps the search from finding the same line for
    // ever.
    for (size_t at = first.find("\n[ "); at != std::string::npos; at = first.find("\n[ ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 5u);
    EXPECT_EQ(first.find("ALLOC_FALLBACK"), std::string::npos);

    // Custom labels find no allocator: refused with the report.
    capture.Clear();
    // The size is harmless here; the label is what makes the request fail. The capture is cleared
    // beforehand so the earlier report cannot satisfy the check.
    EXPECT_EQ(MallocWithLabel(16, 16, 300), nullptr);
    EXPECT_NE(capture.Text().find("MemoryLabel: Custom"), std::string::npos);
}

TEST_F(MemoryRouterTest, FailedReallocKeepsTheOldBlock)
{
    for (MemoryLabel label : {kMemDefaultId, kMemTextureId, kMemStaticStringId, kMemTempAllocId})
    {
        void* p = MallocWithLabel(128, 16, label);
        Fill(p, 128, 9);
        // 2 GiB is more than these heaps give out, so the resize must fail. As with the standard
        // realloc, null then means that the old block still belongs to the caller.
        EXPECT_EQ(ReallocWithLabel(p, size_t(1) << 31, 16, label, kAllocateOptionMayFail), nullptr);
        EXPECT_TRUE(Holds(p, 128, 9)) << label;
        // The contents could look intact even in a released block, so the test also asks whether
        // an allocator still claims the address.
        EXPECT_NE(GetAllocationRouter().FindAllocatorOwning(p), nullptr);
        FreeWithLabel(p, label);
    }
}

TEST_F(MemoryRouterTest, GlobalNewOfZeroBytesGivesDistinctBlocks)
{
    void* a = ::operator new(0);
    void* b = ::operator new(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Standard C++ gives no writable byte for a request of zero, so the write and the owner check
    // apply only when the engine's own operators are in use.
    if (IsGlobalNewReplaced())
    {
        std::memset(a, 0xAB, 4); // at least 4 bytes
        EXPECT_STREQ(OwnerName(a), "IOS new_delete");
        EXPECT_TRUE(IsAlignedTo(a, 16));
    }
    ::operator delete(a);
    ::operator delete(b);
    // The array forms must work as a pair too. Writing the last element touches the far end of the
    // block.
    int* array = new int[1000];
    array[999] = 5;
    delete[] array;
}

// A container given null by a failed global new would write through it.
TEST_F(MemoryRouterTest, AFailedGlobalNewThrowsAndTheNoThrowFormsReturnNull)
{
    if (!IsGlobalNewReplaced())
        GTEST_SKIP() << "the sanitizer's own new ends the process on such a request";
    // 2 to the power of 50 is beyond any heap here, yet below the largest size a byte vector
    // accepts. reserve therefore really asks for the memory and gets bad_alloc, instead of
    // refusing early with length_error.
    const size_t huge = size_t(1) << 50;
    LogCapture capture;
    // Kept in a volatile: the compiler may drop a call of the global new
    // whose block is never used, and with it the throw.
    void* volatile kept = nullptr;
    EXPECT_THROW(kept = ::operator new(huge), std::bad_alloc);
    EXPECT_THROW(kept = ::operator new[](huge), std::bad_alloc);
    // The exception leaves the expression before the assignment happens, so the pointer must still
    // hold its first value.
    EXPECT_EQ(kept, nullptr);
    std::vector<uint8_t> bytes;
    EXPECT_THROW(bytes.reserve(huge), std::bad_alloc);
    EXPECT_TRUE(bytes.empty());
    // The nothrow forms report the same failure through the return value, so nothing may escape as
    // an exception.
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](huge, std::nothrow), nullptr);
    EXPECT_TRUE(capture.Contains("Could not allocate memory: System out of memory!"));
}

TEST_F(MemoryRouterTest, NewWithLabelAndDeleteWithLabel)
{
    struct Sample
    {
        int a;
        double b;
    };
    // The call returns raw memory, so the object is constructed in place and destroyed by hand
    // before the memory goes back. DeleteWithLabel gets an untyped block and cannot run the
    // destructor itself.
    void* memory = NewWithLabel(sizeof(Sample), kMemBaseObjectId, true, alignof(Sample));
    Sample* sample = new (memory) Sample{1, 2.0};
    EXPECT_STREQ(OwnerName(sample), "ALLOC_GAMEOBJECT");
    sample->~Sample();
    DeleteWithLabel(sample, kMemBaseObjectId);
    // All three release calls must accept null and do nothing, as the standard delete does.
    FreeWithLabel(nullptr, kMemDefaultId);
    DeleteWithLabel(nullptr, kMemDefaultId);
    FreeTempMemory(nullptr);
}

TEST_F(MemoryRouterTest, TempStringAndFormatTempString)
{
    TempString text = FormatTempString("%s-%d", "abc", 42);
    EXPECT_EQ(std::string(text.c_str()), "abc-42");
    std::string longArgument(12000, 'x');
    TempString cut = FormatTempString("%s", longArgument.c_str());
    // An argument of 12000 characters is cut to 10239 rather than refused, so callers must not
    // rely on long text arriving whole.
    EXPECT_EQ(cut.size(), 10239u);
}

TEST_F(MemoryRouterTest, SetThreadTempAllocatorSizeOnlyWhileEmpty)
{
    AllocationRouter& router = GetAllocationRouter();
    // Runs on its own thread so the test thread's stack, whose size another test checks, is left
    // alone.
    std::thread worker(
        [&]
        {
            MemoryManager::ThreadInitialize(0);
            StackAllocator* stack = router.GetTempAllocator()->GetCurrentAllocator();
            router.SetThreadTempAllocatorSize(262144);
            EXPECT_EQ(stack->GetStackSize(), 262144u);
            // One live block is enough to forbid a resize: the pointer would dangle if the stack's
            // memory were replaced under it.
            void* p = MallocWithLabel(100, 16, kMemTempAllocId);
            {
                LogCapture capture;
                router.SetThreadTempAllocatorSize(1024);
                EXPECT_TRUE(capture.Contains("only be resized while it holds no allocation"));
            }
            // The refused call must leave the size as it was, at 262144 and not 1024.
            EXPECT_EQ(stack->GetStackSize(), 262144u);
            FreeTempMemory(p);
            MemoryManager::ThreadCleanup();
        });
    worker.join();
}

TEST(MemoryGfxRegistryTest, DuplicateKeysKeepTheFirstRecord)
{
    size_t count = GetRegisteredGfxAllocationCount();
    // The registry is global and may already hold records, so counts and bytes are checked
    // relative to these readings.
    uint64_t bytes = GetRegisteredGfxBytes();
    RegisterGfxAllocation(0x1234, 100, nullptr, "first.cpp", 1);
    {
        LogCapture capture;
        // The second call with the same key is logged with both places and both sizes and then
        // dropped. The sum therefore grows by 100, not by 999 or 1099.
        RegisterGfxAllocation(0x1234, 999, nullptr, "second.cpp", 2);
        EXPECT_TRUE(
            capture.Contains("already registered @ first.cpp:l1 size 100; now calling from second.cpp:l2 "
                             "size 999?"));
    }
    EXPECT_EQ(GetRegisteredGfxAllocationCount(), count + 1);
    EXPECT_EQ(GetRegisteredGfxBytes(), bytes + 100);
    UnregisterGfxAllocation(0x1234);
    UnregisterGfxAllocation(0x1234); // unknown now: ignored
    // A key of 0 must be ignored as well, so a caller can pass it without checking first.
    UnregisterGfxAllocation(0);
    EXPECT_EQ(GetRegisteredGfxAllocationCount(), count);
}

// The final shutdown changes the process for good: run it in a child process.
TEST(MemoryRouterShutdownDeathTest, AfterFinalShutdownAllocationsStillSucceed)
{
    // In this style the child starts the test program afresh and runs just this test, so it does
    // not inherit threads or allocator state from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MemoryManager::ThreadInitialize(0);
            AllocationRouter& router = GetAllocationRouter();
            void* before = MallocWithLabel(100, 16, kMemDefaultId);
            FreeWithLabel(before, kMemDefaultId);
            router.PerFrameUpkeep(true);
            MemoryManager::ThreadCleanup();
            bool ok = !router.IsActive() && router.AllocatorsBuilt() &&
                      router.GetRegisteredAllocatorCount() == 0 && router.GetTempAllocator() == nullptr;
            for (MemoryLabel label : {kMemDefaultId, kMemTempAllocId, kMemTextureId, kMemNewDeleteId})
            {
                void* p = MallocWithLabel(200, 16, label);
                // Gathered in one flag because a failed expectation inside the child would not
                // reach the parent; only the exit code does. After the shutdown the four labels
                // must all end up in the fallback.
                ok = ok && p != nullptr && router.GetFallbackAllocator()->Contains(p);
                // Growing from 200 to 4000 bytes must also stay within the fallback, since the
                // heap the label once named is no longer in service.
                void* q = ReallocWithLabel(p, 4000, 16, label);
                ok = ok && q != nullptr && router.GetFallbackAllocator()->Contains(q);
                FreeWithLabel(q, label);
            }
            // Starting threads after the shutdown get no stack and still work.
            MemoryManager::ThreadInitialize(0);
            MemoryManager::ThreadCleanup();
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A device may let its buffers go after the final shutdown (a device that
// outlives the engine core): their records still come and go, and under
// AddressSanitizer the leak check finds nothing of them left behind.
TEST(MemoryRouterShutdownDeathTest, GfxRecordsComeAndGoAfterFinalShutdown)
{
    // The child adds three records before the shutdown and a fourth after it, so the count must
    // rise by 4 and return to its start once the four keys are removed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MemoryManager::ThreadInitialize(0);
            const size_t count = GetRegisteredGfxAllocationCount();
            for (uint64_t key = 1; key <= 3; ++key)
                RegisterGfxAllocation(0xC0000000u | key, 100, nullptr, "before.cpp", 1);
            GetAllocationRouter().PerFrameUpkeep(true);
            MemoryManager::ThreadCleanup();
            RegisterGfxAllocation(0xC0000004u, 50, nullptr, "after.cpp", 2);
            bool ok = GetRegisteredGfxAllocationCount() == count + 4;
            for (uint64_t key = 1; key <= 4; ++key)
                UnregisterGfxAllocation(0xC0000000u | key);
            ok = ok && GetRegisteredGfxAllocationCount() == count;
#if defined(VELMO_MEMORY_TESTS_LEAK_CHECK)
            ok = ok && __lsan_do_recoverable_leak_check() == 0;
#endif
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Whether this test program runs under AddressSanitizer, asked of the
// compiler in both its spellings rather than of the engine's own detection,
// which the test checks.
#if defined(__SANITIZE_ADDRESS__)
#define MEMORY_TESTS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEMORY_TESTS_UNDER_ASAN 1
#endif
#endif

#if defined(MEMORY_TESTS_UNDER_ASAN)
namespace
{
// Reads one byte at an offset that may lie outside the block. The volatile access keeps the
// compiler from dropping a load whose value is unused, and with it the report the tests wait for.
void ReadByte(const void* block, size_t offset)
{
    volatile char byte = static_cast<const volatile char*>(block)[offset];
    (void)byte;
}

// Reads the last byte of a 20-byte block and then the one after it. Byte 20 may well lie inside
// the block's 16-byte-aligned space, so it is reported only if the allocator marks the exact
// requested size. Nothing is released because the process is expected to end at the second read.
void OverReadThroughTheRouter(MemoryLabel label)
{
    MemoryManager::ThreadInitialize(0);
    void* block = MallocWithLabel(20, 16, label);
    ReadByte(block, 19); // the last byte is the caller's
    ReadByte(block, 20);
}

// Reads a block after giving it back. The second block stays allocated so the memory around the
// released one is not handed back as a whole, and the report must come from the engine's own
// marking.
void ReadAfterReleaseThroughTheRouter(MemoryLabel label)
{
    MemoryManager::ThreadInitialize(0);
    void* keep = MallocWithLabel(64, 16, label); // the pool or stack stays
    void* block = MallocWithLabel(64, 16, label);
    FreeWithLabel(block, label);
    ReadByte(block, 0);
    FreeWithLabel(keep, label);
}
} // namespace

// Engine blocks come out of the engine's own pools, stacks, bubbles and
// headered blocks, which the sanitizer sees as larger allocations; it must
// still report a read past a block's end or after its release.
TEST(MemorySanitizerDeathTest, ReadsOutsideAnEngineBlockAreReported)
{
    // Compares the engine's detection with this program's own. If they disagreed, the allocators
    // would not mark their blocks and the cases below would fail for a less obvious reason.
    EXPECT_EQ(VELMO_ASAN, 1) << "the engine's allocators must know the sanitizer is on";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        const char* name;
        // Called inside the child process, so each fault starts from a clean state and cannot
        // disturb the next case.
        std::function<void()> fault;
    } cases[] = {
        {"engine object (ALLOC_GAMEOBJECT)", [] { OverReadThroughTheRouter(kMemBaseObjectId); }},
        {"default heap", [] { OverReadThroughTheRouter(kMemDefaultId); }},
        {"fallback pool (ALLOC_FALLBACK)", [] { OverReadThroughTheRouter(kMemStaticStringId); }},
        {"temporary stack", [] { OverReadThroughTheRouter(kMemTempAllocId); }},
        {"released fallback pool block", [] { ReadAfterReleaseThroughTheRouter(kMemStaticStringId); }},
        {"released temporary block", [] { ReadAfterReleaseThroughTheRouter(kMemTempAllocId); }},
        {"grown pool block",
         []
         {
             DynamicHeapAllocator<LowLevelAllocator> heap(65536, 0, true, "asan");
             void* block = heap.Allocate(40, 16);
             // After growing from 40 to 100 bytes the readable range must follow the new size:
             // byte 99 is allowed and byte 100 is not. A range left at 40 would be reported one
             // read too early.
             block = heap.Reallocate(block, 100, 16);
             ReadByte(block, 99);
             ReadByte(block, 100);
         }},
        {"reused cached block of a dynamic heap",
         []
         {
             DynamicHeapAllocator<LowLevelAllocator> heap(65536, 0, true, "asan");
             // Stays allocated so the pool does not become empty when the other block is released.
             void* keep = heap.Allocate(40, 16);
             void* block = heap.Allocate(60, 16);
             heap.Deallocate(block);
             void* reused = heap.Allocate(50, 16); // the same 80-byte block
             // The case proves nothing unless the same block comes back. An abort ends the child
             // without the sanitizer's text, so the expectation fails instead of passing by
             // accident.
             if (reused != block)
                 std::abort();
             ReadByte(reused, 49);
             // The block was readable up to 60 bytes in its first life. Byte 50 must now be
             // refused, so reuse has to narrow the range to the new request.
             ReadByte(reused, 50);
             heap.Deallocate(keep);
         }},
        {"large block of a dynamic heap",
         []
         {
             DynamicHeapAllocator<LowLevelAllocator> heap(65536, 0, true, "asan");
             void* block = heap.Allocate(40000, 16);
             // Offset 40000 is the first byte past the request, so even an overrun by one has to
             // be noticed on a large block.
             ReadByte(block, 40000);
         }},
        {"fixed-size pool block",
         []
         {
             FixedBlockPool pool(0, "asan", 32, 1024, kMemPoolAllocId);
             void* block = pool.Allocate(24);
             // The request is smaller than the 32 the pool was set up with, and the limit must
             // follow the 24 bytes asked for.
             ReadByte(block, 24);
         }},
        {"released fixed-size pool block",
         []
         {
             FixedBlockPool pool(0, "asan", 32, 1024, kMemPoolAllocId);
             void* keep = pool.Allocate(32);
             void* block = pool.Allocate(32);
             pool.Deallocate(block);
             ReadByte(block, 8);
             pool.Deallocate(keep);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The child must die and its error output must contain this text, so a crash for some
        // other reason does not count as a pass.
        EXPECT_DEATH(c.fault(), "AddressSanitizer");
    }
}
#endif
