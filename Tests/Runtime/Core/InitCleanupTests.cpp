/*
 * Checks the order in which a registry runs its init and cleanup callbacks, and how it treats
 * null, late and surplus entries. The callbacks take no arguments, so each appends a short tag to
 * a shared string that the tests compare with the expected sequence. The fixture empties that
 * string and points a global at its own registry before each test.
 */
#include "Runtime/Core/InitCleanup.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string g_InitCleanupCalls;
InitCleanupRegistry* g_Current = nullptr;

void Init1()
{
    g_InitCleanupCalls += "i1 ";
}
void Init3()
{
    g_InitCleanupCalls += "i3 ";
}
void Init5()
{
    g_InitCleanupCalls += "i5 ";
}
void Cleanup1()
{
    g_InitCleanupCalls += "c1 ";
}
void Cleanup3()
{
    g_InitCleanupCalls += "c3 ";
}
void Cleanup5()
{
    g_InitCleanupCalls += "c5 ";
}
void InitLate()
{
    g_InitCleanupCalls += "late ";
}
void InitThatRegisters()
{
    g_InitCleanupCalls += "reg ";
    // Order -100 sorts before the caller's 0, so running last can only come from being appended
    // during the walk.
    g_Current->Register(&InitLate, nullptr, -100);
}

class InitCleanupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The string outlives each fixture, so tags from an earlier test would otherwise remain.
        g_InitCleanupCalls.clear();
        g_Current = &registry;
    }
    InitCleanupRegistry registry;
};
} // namespace

TEST_F(InitCleanupTest, InitsRunByAscendingOrderAndCleanupsInReverse)
{
    // Registered as 5, 1, 3, so neither registration order nor its reverse gives the expected 1,
    // 3, 5.
    registry.Register(&Init5, &Cleanup5, 5);
    registry.Register(&Init1, &Cleanup1, 1);
    registry.Register(&Init3, &Cleanup3, 3);
    registry.RunInits();
    EXPECT_EQ(g_InitCleanupCalls, "i1 i3 i5 ");
    g_InitCleanupCalls.clear();
    registry.RunCleanups();
    EXPECT_EQ(g_InitCleanupCalls, "c5 c3 c1 ");
}

TEST_F(InitCleanupTest, NullInitialiserIsSkippedButItsCleanupRuns)
{
    registry.Register(nullptr, &Cleanup1, 0);
    registry.Register(&Init3, nullptr, 0);
    registry.RunInits();
    EXPECT_EQ(g_InitCleanupCalls, "i3 ");
    g_InitCleanupCalls.clear();
    registry.RunCleanups();
    EXPECT_EQ(g_InitCleanupCalls, "c1 ");
}

TEST_F(InitCleanupTest, EntryRegisteredByAnInitialiserRunsInTheSameWalk)
{
    registry.Register(&InitThatRegisters, nullptr, 0);
    registry.RunInits();
    // Appended after sorting, so it runs last whatever its order.
    EXPECT_EQ(g_InitCleanupCalls, "reg late ");
    EXPECT_EQ(registry.GetCount(), 2);
}

TEST_F(InitCleanupTest, EmptyRegistryDoesNothing)
{
    registry.RunInits();
    registry.RunCleanups();
    EXPECT_EQ(g_InitCleanupCalls, "");
}

TEST_F(InitCleanupTest, FullTableRefusesFurtherEntriesWithAnError)
{
    // Entries with the same callback and order each take a slot.
    for (int i = 0; i < InitCleanupRegistry::kMaxEntries; ++i)
        ASSERT_TRUE(registry.Register(&Init1, nullptr, 0));
    // Capturing starts after the table is full, so the message must come from the refused call.
    LogCapture capture;
    EXPECT_FALSE(registry.Register(&Init3, nullptr, 0));
    EXPECT_TRUE(capture.Contains("Too many initialisation"));
    EXPECT_EQ(registry.GetCount(), InitCleanupRegistry::kMaxEntries);
}
