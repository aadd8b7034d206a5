#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/IdentifierPool.h"
#include "Runtime/Core/InternedName.h"
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Core/MemoryManager.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <set>
#include <thread>
#include <vector>

namespace
{
class MemoryPoolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MemoryManager::ThreadInitialize(0);
        InitializeCommonStringTable();
    }

    static size_t Allocated(MemoryLabel label)
    {
        return GetAllocationRouter().GetAllocator(label)->GetAllocatedBytes();
    }
    static int Count(MemoryLabel label)
    {
        return GetAllocationRouter().GetAllocator(label)->GetAllocationCount();
    }
};
} // namespace

TEST_F(MemoryPoolTest, FixedBlockPoolBubbles)
{
    FixedBlockPool pool(0, "EventManager", 24, 4096, kMemPoolAllocId);
    EXPECT_EQ(pool.GetBlocksPerBubble(), 170);
    std::set<void*> blocks;
    for (int i = 0; i < 170; ++i)
        blocks.insert(pool.AllocateBlock());
    EXPECT_EQ(blocks.size(), 170u);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
    void* next = pool.Allocate(24);
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
    EXPECT_EQ(blocks.count(next), 0u);
    pool.FreeAllBubbles();
    EXPECT_EQ(pool.GetBubbleCount(), 0u);

    FixedBlockPool tiny(0, "tiny", 4, 64, kMemPoolAllocId);
    EXPECT_EQ(tiny.GetBlockSize(), 8);
    EXPECT_EQ(tiny.GetBlocksPerBubble(), 8);
}

TEST_F(MemoryPoolTest, FixedBlockPoolBlocksInAddressOrderAndLastFreedFirst)
{
    FixedBlockPool pool(0, "test", 32, 4096, kMemPoolAllocId);
    char* first = static_cast<char*>(pool.AllocateBlock());
    char* second = static_cast<char*>(pool.AllocateBlock());
    EXPECT_EQ(second - first, 32);
    void* a = pool.AllocateBlock();
    void* b = pool.AllocateBlock();
    pool.Deallocate(a);
    pool.Deallocate(b);
    EXPECT_EQ(pool.AllocateBlock(), b);
    EXPECT_EQ(pool.AllocateBlock(), a);
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.AllocateBlock(), static_cast<void*>(first + 4 * 32));
}

TEST_F(MemoryPoolTest, FixedBlockPoolRefusesLargerRequests)
{
    FixedBlockPool pool(0, "test", 24, 4096, kMemPoolAllocId);
    LogCapture capture;
    EXPECT_EQ(pool.Allocate(25), nullptr);
    EXPECT_TRUE(capture.Contains("requested larger amount than block size! requested: 25, blocksize: 24"));
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
}

TEST_F(MemoryPoolTest, FixedBlockPoolMemoryIsChargedToItsLabel)
{
    size_t before = Allocated(kMemPoolAllocId);
    {
        FixedBlockPool pool(0, "test", 288, 65536, kMemPoolAllocId);
        pool.AllocateBlock();
        EXPECT_GE(Allocated(kMemPoolAllocId), before + 65536);
    }
    EXPECT_EQ(Allocated(kMemPoolAllocId), before);
}

TEST_F(MemoryPoolTest, RegisteredPoolsAreDestroyedByTheCleanup)
{
    InitializeFixedBlockPoolRegistry();
    size_t before = GetRegisteredFixedBlockPoolCount();
    void* memory = NewWithLabel(sizeof(FixedBlockPool), kMemPoolAllocId, true, 16);
    FixedBlockPool* pool = new (memory) FixedBlockPool(0, "mempoolalloc", 40, 32768, kMemPoolAllocId);
    pool->AllocateBlock();
    RegisterFixedBlockPool(pool);
    EXPECT_EQ(GetRegisteredFixedBlockPoolCount(), before + 1);
    CleanupFixedBlockPoolRegistry();
    EXPECT_EQ(GetRegisteredFixedBlockPoolCount(), 0u);
    InitializeFixedBlockPoolRegistry();
}

TEST_F(MemoryPoolTest, InternedNamesShareCommonTexts)
{
    ASSERT_EQ(GetCommonStringCount(), 2u);
    EXPECT_STREQ(GetCommonString(0), "");
    EXPECT_STREQ(GetCommonString(1), "TextMesh");
    int count = Count(kMemBaseObjectId);
    InternedName a("TextMesh", kMemBaseObjectId);
    InternedName b("", kMemBaseObjectId);
    EXPECT_EQ(Count(kMemBaseObjectId), count);
    EXPECT_FALSE(a.IsOwned());
    EXPECT_EQ(a.c_str(), GetCommonString(1));
    EXPECT_EQ(b.c_str(), GetCommonString(0));
}

TEST_F(MemoryPoolTest, InternedNameOwnedTextIsCountedAndFreedOnce)
{
    size_t before = Allocated(kMemBaseObjectId);
    int count = Count(kMemBaseObjectId);
    {
        InternedName first("Hello World", kMemBaseObjectId); // 11 characters
        EXPECT_TRUE(first.IsOwned());
        EXPECT_STREQ(first.c_str(), "Hello World");
        EXPECT_EQ(Allocated(kMemBaseObjectId), before + 16);
        EXPECT_EQ(first.GetReferenceCount(), 1);
        EXPECT_EQ(first.GetOwnedLabel(), kMemBaseObjectId);
        InternedName second(first);
        InternedName third;
        third = second;
        EXPECT_EQ(first.GetReferenceCount(), 3);
        EXPECT_EQ(third.c_str(), first.c_str());
        second.Release();
        EXPECT_EQ(first.GetReferenceCount(), 2);
        third.InitEmpty();
        EXPECT_STREQ(third.c_str(), "");
        EXPECT_EQ(first.GetReferenceCount(), 1);
        EXPECT_EQ(Count(kMemBaseObjectId), count + 1);
    }
    EXPECT_EQ(Allocated(kMemBaseObjectId), before);
    EXPECT_EQ(Count(kMemBaseObjectId), count);
}

TEST_F(MemoryPoolTest, InternedNameCopiesAcrossThreads)
{
    InternedName source("shared between threads", kMemDefaultId);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&source]
            {
                for (int i = 0; i < 5000; ++i)
                {
                    InternedName copy(source);
                    InternedName another;
                    another = copy;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(source.GetReferenceCount(), 1);
}

TEST_F(MemoryPoolTest, InternedNameCountNeverOverflowsIntoTheLabel)
{
    std::vector<InternedName> holders(InternedName::kMaxReferences + 2);
    holders[0].AssignText("many holders", kMemBaseObjectId);
    for (size_t i = 1; i < holders.size(); ++i)
        holders[i] = holders[0];
    // The last holders got a copy of their own with the same label.
    EXPECT_EQ(holders[0].GetReferenceCount(), static_cast<int>(InternedName::kMaxReferences));
    InternedName& last = holders.back();
    EXPECT_NE(last.c_str(), holders[0].c_str());
    EXPECT_STREQ(last.c_str(), "many holders");
    EXPECT_EQ(last.GetOwnedLabel(), kMemBaseObjectId);
}

TEST_F(MemoryPoolTest, LabeledArrayGrowth)
{
    LabeledArray<uint32_t> array(kMemDynamicArrayId);
    EXPECT_EQ(array.GetCapacity(), 0u);
    const size_t capacities[] = {1, 2, 4, 4};
    for (uint32_t i = 0; i < 4; ++i)
    {
        *array.PushBack() = i;
        EXPECT_EQ(array.GetCapacity(), capacities[i]);
    }
    EXPECT_TRUE(array.Reserve(10));
    EXPECT_EQ(array.GetCapacity(), 10u);
    EXPECT_EQ(array[3], 3u);
    EXPECT_EQ(array.GetLabel(), kMemDynamicArrayId);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(array.data()) % alignof(uint32_t), 0u);
}

TEST_F(MemoryPoolTest, LabeledArrayResize)
{
    const struct
    {
        size_t startCapacity;
        bool doubling;
        size_t expectedCapacity;
    } cases[] = {{2, false, 5}, {4, true, 8}, {2, true, 5}};
    for (const auto& c : cases)
    {
        LabeledArray<int> array;
        array.Reserve(c.startCapacity);
        array.PushBack(1);
        array.PushBack(2);
        array.Resize(5, 7, c.doubling);
        EXPECT_EQ(array.size(), 5u);
        EXPECT_EQ(array.GetCapacity(), c.expectedCapacity);
        EXPECT_EQ(array[1], 2);
        for (size_t i = 2; i < 5; ++i)
            EXPECT_EQ(array[i], 7);
        array.Resize(1, 0, false);
        EXPECT_EQ(array.size(), 1u);
        EXPECT_EQ(array.GetCapacity(), c.expectedCapacity);
    }
}

TEST_F(MemoryPoolTest, LabeledArrayExternalView)
{
    int external[3] = {4, 5, 6};
    size_t before = Allocated(kMemDynamicArrayId);
    LabeledArray<int> array(kMemDynamicArrayId);
    array.AssignExternal(external, external + 3);
    EXPECT_TRUE(array.IsExternal());
    EXPECT_EQ(array.size(), 3u);
    EXPECT_EQ(array.data(), external);
    *array.PushBack() = 7;
    EXPECT_FALSE(array.IsExternal());
    EXPECT_EQ(array.GetCapacity(), 6u);
    EXPECT_NE(array.data(), external);
    EXPECT_EQ(Allocated(kMemDynamicArrayId), before + 6 * sizeof(int));
    EXPECT_EQ(array[0], 4);
    EXPECT_EQ(array[3], 7);
    EXPECT_EQ(external[0], 4);
    EXPECT_EQ(external[2], 6);

    LabeledArray<int> view;
    view.AssignExternal(external, external + 3);
    size_t beforeClear = Allocated(kMemDynamicArrayId);
    view.ClearDealloc();
    EXPECT_EQ(Allocated(kMemDynamicArrayId), beforeClear);
    EXPECT_EQ(view.data(), nullptr);
    EXPECT_EQ(external[1], 5);

    LabeledArray<int> copy;
    copy.Assign(array.begin(), array.end());
    EXPECT_EQ(copy.size(), 4u);
    EXPECT_EQ(copy.GetCapacity(), 4u);
    EXPECT_EQ(copy[3], 7);
}

// Assigning to an external view writes through it when the range fits (the
// view's memory is the array's storage, as for element writes) and otherwise
// moves to owned storage without touching the viewed memory.
TEST_F(MemoryPoolTest, LabeledArrayAssignOntoAnExternalView)
{
    const int source[4] = {10, 11, 12, 13};
    {
        int external[3] = {4, 5, 6};
        LabeledArray<int> view;
        view.AssignExternal(external, external + 3);
        view.Assign(source, source + 2);
        EXPECT_TRUE(view.IsExternal());
        EXPECT_EQ(view.data(), external);
        EXPECT_EQ(view.size(), 2u);
        EXPECT_EQ(external[0], 10);
        EXPECT_EQ(external[1], 11);
        EXPECT_EQ(external[2], 6);

        // Its own elements, shifted down inside the viewed memory.
        view.AssignExternal(external, external + 3);
        view.Assign(external + 1, external + 3);
        EXPECT_EQ(view.data(), external);
        EXPECT_EQ(external[0], 11);
        EXPECT_EQ(external[1], 6);
    }
    {
        int external[3] = {4, 5, 6};
        size_t before = Allocated(kMemDynamicArrayId);
        LabeledArray<int> view(kMemDynamicArrayId);
        view.AssignExternal(external, external + 3);
        view.Assign(source, source + 4);
        EXPECT_FALSE(view.IsExternal());
        EXPECT_EQ(view.GetCapacity(), 4u);
        EXPECT_EQ(Allocated(kMemDynamicArrayId), before + 4 * sizeof(int));
        EXPECT_EQ(view[0], 10);
        EXPECT_EQ(view[3], 13);
        EXPECT_EQ(external[0], 4);
        EXPECT_EQ(external[2], 6);
    }
}

TEST_F(MemoryPoolTest, LabeledArrayRefusesOverflowingSizesAndKeepsItsData)
{
    LabeledArray<uint64_t> array;
    array.PushBack(42);
    LogCapture capture;
    EXPECT_FALSE(array.Reserve(SIZE_MAX / 4));
    EXPECT_EQ(array.size(), 1u);
    EXPECT_EQ(array[0], 42u);
    EXPECT_FALSE(array.Reserve(size_t(1) << 40)); // the heap refuses it
    EXPECT_EQ(array[0], 42u);
    EXPECT_NE(array.data(), nullptr);
}

TEST_F(MemoryPoolTest, IdentifierPoolCountsAndReuses)
{
    IdentifierPool pool;
    EXPECT_EQ(pool.Allocate(), 1u);
    EXPECT_EQ(pool.Allocate(), 2u);
    EXPECT_EQ(pool.Allocate(), 3u);
    pool.Release(2);
    EXPECT_EQ(pool.Allocate(), 2u);
    pool.Release(1);
    pool.Release(3);
    EXPECT_EQ(pool.Allocate(), 3u);
    EXPECT_EQ(pool.Allocate(), 1u);
    EXPECT_EQ(pool.Allocate(), 4u);
    LogCapture capture;
    pool.Release(0);
    pool.Release(1000);
    EXPECT_EQ(capture.Entries().size(), 2u);
    EXPECT_EQ(pool.Allocate(), 5u);
}
