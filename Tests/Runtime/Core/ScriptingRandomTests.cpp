// The scripts' random generator: its seeding, its unit values and its
// ranges, on states the tests set.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "Runtime/Core/ScriptingRandom.h"

namespace
{
class ScriptingRandomTest : public testing::Test
{
protected:
    void SetUp() override { m_Saved = GetScriptingRandomState(); }
    void TearDown() override { GetScriptingRandomState() = m_Saved; }

    // A state whose next draw has the given low 23 bits: with x = 0 the draw
    // is w ^ (w >> 19), and w below 2^23 has only bits 0..3 above the shift.
    static void NextUnitBits(uint32_t bits)
    {
        uint32_t w = bits;
        w ^= w >> 19; // undo the shift's four bits (it only reaches bits 0..3)
        GetScriptingRandomState() = {0, 1, 2, w};
    }

    ScriptingRandomState m_Saved{};
};
} // namespace

TEST_F(ScriptingRandomTest, SeedFillsTheWordsFromTheFirst)
{
    const uint32_t seeds[] = {0u, 1u, 1700000000u, 0xFFFFFFFFu};
    for (uint32_t x : seeds)
    {
        SeedScriptingRandom(x);
        const ScriptingRandomState& s = GetScriptingRandomState();
        EXPECT_EQ(s.x, x);
        EXPECT_EQ(s.y, 1812433253u * x + 1u);
        EXPECT_EQ(s.z, 88293849u * x + 1812433254u);
        EXPECT_EQ(s.w, 1790253981u * x + 1900727103u);
    }
}

TEST_F(ScriptingRandomTest, DrawIsOneXorshift128Step)
{
    GetScriptingRandomState() = {1u, 2u, 3u, 4u};
    // t = 1 ^ (1 << 11) = 0x801; w = 4 ^ 0 ^ 0x801 ^ 0x8 = 0x80D.
    EXPECT_EQ(ScriptingRandomDraw(), 0x80Du);
    const ScriptingRandomState& s = GetScriptingRandomState();
    EXPECT_EQ(s.x, 2u);
    EXPECT_EQ(s.y, 3u);
    EXPECT_EQ(s.z, 4u);
    EXPECT_EQ(s.w, 0x80Du);
}

TEST_F(ScriptingRandomTest, SameSeedGivesTheSameSequence)
{
    SeedScriptingRandom(1234567u);
    std::vector<uint32_t> first;
    for (int i = 0; i < 16; ++i)
        first.push_back(ScriptingRandomDraw());
    SeedScriptingRandom(1234567u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ScriptingRandomDraw(), first[i]);
}

TEST_F(ScriptingRandomTest, UnitValuesIncludeBothEnds)
{
    struct Case
    {
        uint32_t draw;
        float unit;
    };
    const Case cases[] = {
        {0x00000000u, 0.0f}, {0xFF800000u, 0.0f}, // only the low 23 bits count
        {0x007FFFFFu, 1.0f}, {0xFFFFFFFFu, 1.0f}, {0x00000001u, 1.1920930376e-07f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptingRandomUnitValue(c.draw), c.unit) << std::hex << c.draw;
}

TEST_F(ScriptingRandomTest, FloatRangeReachesBothBounds)
{
    NextUnitBits(0x007FFFFFu); // t = 1: all of min
    EXPECT_EQ(ScriptingRandomRange(2.0f, 3.0f), 2.0f);
    NextUnitBits(0); // t = 0: all of max
    EXPECT_EQ(ScriptingRandomRange(2.0f, 3.0f), 3.0f);
    NextUnitBits(0);
    EXPECT_EQ(ScriptingRandomRange(0.0f, 1.0f), 1.0f);

    SeedScriptingRandom(99u);
    for (int i = 0; i < 1000; ++i)
    {
        const float v = ScriptingRandomRange(-5.0f, 5.0f);
        EXPECT_GE(v, -5.0f);
        EXPECT_LE(v, 5.0f);
    }
}

TEST_F(ScriptingRandomTest, IntegerRangeExcludesMaxInEitherOrder)
{
    struct Case
    {
        int32_t min, max;
        int32_t low, high; // the values that may come out
    };
    const Case cases[] = {
        {0, 10, 0, 9},
        {10, 0, 1, 10},
        {-3, 3, -3, 2},
        {3, -3, -2, 3},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
        {INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX},
    };
    SeedScriptingRandom(7u);
    for (const Case& c : cases)
    {
        bool sawEdge = false;
        for (int i = 0; i < 2000; ++i)
        {
            const int32_t v = ScriptingRandomRangeInt(c.min, c.max);
            EXPECT_GE(v, c.low) << c.min << ".." << c.max;
            EXPECT_LE(v, c.high) << c.min << ".." << c.max;
            sawEdge = sawEdge || v == (c.min < c.max ? c.low : c.high);
        }
        if (c.high - (int64_t)c.low < 100)
        {
            EXPECT_TRUE(sawEdge) << "min can come out of " << c.min << ".." << c.max;
        }
    }
}

TEST_F(ScriptingRandomTest, EqualBoundsGiveMinWithoutDrawing)
{
    SeedScriptingRandom(42u);
    const ScriptingRandomState before = GetScriptingRandomState();
    EXPECT_EQ(ScriptingRandomRangeInt(5, 5), 5);
    const ScriptingRandomState after = GetScriptingRandomState();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.w, before.w);
}
