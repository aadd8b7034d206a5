/*
 * Covers the global slots through which modules publish their interfaces, the colour space query,
 * and the geometry helpers for batches of line segments. A slot is a plain pointer that reads as
 * null until a module sets it. Slots and query are shared state of the process, so the tests that
 * set them put them back to null before they end. The geometry helpers work on their arguments
 * alone.
 */
#include "Runtime/Core/ModuleInterfaces.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ModuleInterfacesTest, SlotsHoldWhatTheModuleSetsUntilCleared)
{
    EXPECT_EQ(GetIPhysics(), nullptr);
    EXPECT_EQ(GetIRaycast(), nullptr);
    // Locals stand in for the modules: the slots just store and return the pointers, so nothing
    // behind them is used. Different addresses reveal a getter that reads the wrong slot.
    int physics = 0, raycast = 0, terrain = 0, audio = 0, animation = 0, network = 0;
    SetIPhysics(reinterpret_cast<IPhysics*>(&physics));
    SetIRaycast(reinterpret_cast<IRaycast*>(&raycast));
    SetITerrainManager(reinterpret_cast<ITerrainManager*>(&terrain));
    SetIAudio(reinterpret_cast<IAudio*>(&audio));
    SetIAnimation(reinterpret_cast<IAnimation*>(&animation));
    SetIAnimationStateNetworkProvider(reinterpret_cast<IAnimationStateNetworkProvider*>(&network));
    SetIPhysics2D(reinterpret_cast<IPhysics2D*>(&physics));
    EXPECT_EQ(GetIPhysics(), reinterpret_cast<IPhysics*>(&physics));
    EXPECT_EQ(GetIPhysics(), GetIPhysics());
    EXPECT_EQ(GetIRaycast(), reinterpret_cast<IRaycast*>(&raycast));
    EXPECT_EQ(GetITerrainManager(), reinterpret_cast<ITerrainManager*>(&terrain));
    EXPECT_EQ(GetIAudio(), reinterpret_cast<IAudio*>(&audio));
    EXPECT_EQ(GetIAnimation(), reinterpret_cast<IAnimation*>(&animation));
    EXPECT_EQ(GetIAnimationStateNetworkProvider(),
              reinterpret_cast<IAnimationStateNetworkProvider*>(&network));

    // Clean-up clears the slots; consumers then see the modules as absent.
    SetIPhysics(nullptr);
    // Without this clearing, the slots would keep pointing at locals that are gone when the test
    // returns.
    SetIRaycast(nullptr);
    SetITerrainManager(nullptr);
    SetIAudio(nullptr);
    SetIAnimation(nullptr);
    SetIAnimationStateNetworkProvider(nullptr);
    SetIPhysics2D(nullptr);
    EXPECT_EQ(GetIPhysics(), nullptr);
    EXPECT_EQ(GetIRaycast(), nullptr);
    EXPECT_EQ(GetIAudio(), nullptr);
    // This slot was not set by the test, so it reads as null throughout.
    EXPECT_EQ(GetFrameTimeGate(), nullptr);
}

TEST(ModuleInterfacesTest, ActiveColorSpaceIsUninitialisedWithoutPlayerSettings)
{
    // With no query installed the answer is -1, which stays distinct from the values 0 and 1 a
    // query returns below.
    EXPECT_EQ(GetActiveColorSpace(), -1);
    SetActiveColorSpaceQuery([] { return 1; });
    EXPECT_EQ(GetActiveColorSpace(), 1);
    SetActiveColorSpaceQuery([] { return 0; }); // linear asked for, not available
    EXPECT_EQ(GetActiveColorSpace(), 0);
    // Removing the query brings back -1; the last answer is not remembered.
    SetActiveColorSpaceQuery(nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);
}

TEST(ModuleInterfacesTest, SegmentBatchBoundsSpansEveryEndPoint)
{
    MinMaxBox empty = SegmentBatchBounds(nullptr, 0);
    EXPECT_TRUE(empty.IsEmpty());
    // The empty box is inverted, from plus to minus infinity, so the first point added replaces
    // both limits.
    EXPECT_TRUE(std::isinf(empty.m_Min.x) && empty.m_Min.x > 0);
    EXPECT_TRUE(std::isinf(empty.m_Max.x) && empty.m_Max.x < 0);

    SegmentCastRecord records[] = {
        {0, Vector3f(1, 2, 3), Vector3f(-1, 5, 0)},
        {1, Vector3f(4, -2, 1), Vector3f(0, 0, 9)},
    };
    MinMaxBox box = SegmentBatchBounds(records, 2);
    // Start and end points both count. x takes the values 1, -1, 4, 0 and so spans -1 to 4; the
    // largest z, 9, comes from the end of the second segment.
    EXPECT_EQ(box.m_Min, Vector3f(-1, -2, 0));
    EXPECT_EQ(box.m_Max, Vector3f(4, 5, 9));
}

TEST(ModuleInterfacesTest, SegmentBoxOverlapCountsTouchingAndDegenerateSegments)
{
    // Centre and half extents: this box reaches from -1 to 1 on each axis.
    AABB unit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    struct Case
    {
        Vector3f start, end;
        bool expected;
    };
    // The second segment points at the box but ends at x = 1.5, half a unit short, so a test that
    // treated it as an endless ray would fail here. Equal end points make a segment of length
    // zero, which is tested as a point.
    const Case cases[] = {
        {Vector3f(1, 0, 0), Vector3f(3, 0.5f, 0.5f), true},             // shares the face x = 1
        {Vector3f(3, 0, 0), Vector3f(1.5f, 0, 0), false},               // reversed, stays outside
        {Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0.5f, 0.5f, 0.5f), true}, // a point inside
        {Vector3f(2, 2, 2), Vector3f(2, 2, 2), false},
        {Vector3f(-5, 0, 0), Vector3f(5, 0, 0), true}, // passes through
    };
    for (const Case& c : cases)
    {
        SegmentCastRecord record{7, c.start, c.end};
        EXPECT_EQ(SegmentBoxOverlapsAny(record, &unit, 1), c.expected);
    }
    SegmentCastRecord inside{0, Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    // The segment lies inside unit, but a count of 0 means that no box is looked at.
    EXPECT_FALSE(SegmentBoxOverlapsAny(inside, &unit, 0));
    // The first box spans 9 to 11 and misses, so the search must go on to the second.
    AABB boxes[] = {AABB(Vector3f(10, 10, 10), Vector3f(1, 1, 1)), unit};
    EXPECT_TRUE(SegmentBoxOverlapsAny(inside, boxes, 2));
}
