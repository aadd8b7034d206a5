// Two-dimensional Perlin noise: zero on the lattice, mirrored for negative
// inputs, continuous, in range, and defined for inputs of any size.
#include "Runtime/Core/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(PerlinNoiseTest, IsZeroAtEveryIntegerPointAndMirrorsNegativeInputs)
{
    // Going to 300 on both sides crosses the 256-cell period, so wrapped lattice points are
    // covered too.
    for (int x = -300; x <= 300; x += 7)
        for (int y = -300; y <= 300; y += 11)
            EXPECT_EQ(PerlinNoise2D((float)x, (float)y), 0.0f) << x << ", " << y;
    for (float x = -20; x < 20; x += 0.37f)
        for (float y = -20; y < 20; y += 0.53f)
            EXPECT_EQ(PerlinNoise2D(-x, -y), PerlinNoise2D(x, y)) << x << ", " << y;
}

// Walks along x in steps of 0.01 and compares neighbouring values, so a jump at a cell border
// would exceed 0.05.
TEST(PerlinNoiseTest, IsContinuousAndInRangeAndRepeatsEvery256Cells)
{
    float previous = PerlinNoise2D(0.01f, 3.3f);
    bool varies = false;
    for (float x = 0.02f; x < 40; x += 0.01f)
    {
        const float value = PerlinNoise2D(x, 3.3f);
        EXPECT_LE(std::fabs(value), 1.1f);
        EXPECT_LT(std::fabs(value - previous), 0.05f) << x;
        // Rules out a function that is 0 everywhere, which would pass the two checks above.
        varies = varies || std::fabs(value) > 0.1f;
        previous = value;
    }
    EXPECT_TRUE(varies);
    // 256 and 512 are whole periods, and these sums are exact in float, so the position inside the
    // cell stays the same.
    EXPECT_FLOAT_EQ(PerlinNoise2D(3.25f, 7.5f), PerlinNoise2D(3.25f + 256, 7.5f + 512));
}

TEST(PerlinNoiseTest, HugeAndNotANumberInputsGiveAValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        // Some expected values come from the function itself, called with the reduced input: 3e9
        // is a multiple of 256, so its remainder is 0.
        float x, y, expected;
    } cases[] = {
        {nan, nan, 0}, // not a number counts as 0
        {nan, 0.5f, PerlinNoise2D(0, 0.5f)},
        {1e30f, 1e30f, 0}, // no fraction left: a lattice point
        {3e9f, 0.5f, PerlinNoise2D(std::fmod(3e9f, 256.0f), 0.5f)},
        {inf, -inf, 0},
    };
    for (const Case& c : cases)
    {
        const float value = PerlinNoise2D(c.x, c.y);
        EXPECT_FALSE(std::isnan(value));
        EXPECT_FLOAT_EQ(value, c.expected) << c.x << ", " << c.y;
    }
}
} // namespace
