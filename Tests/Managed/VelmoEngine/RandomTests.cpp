// VelmoEngine.Random as scripts call it: the internal calls over the
// generator, on states the tests set (scripts cannot seed it).
#include <gtest/gtest.h>

#include <cmath>

#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Runtime/Core/ScriptingRandom.h"

using VelmoEngine::Random;
using VelmoEngine::Vector3;

namespace
{
// The generator state is shared by the whole program, so the fixture saves it, seeds a fixed start
// that makes each run draw the same numbers, and puts the old state back afterwards.
class ManagedRandom : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Saved = GetScriptingRandomState();
        SeedScriptingRandom(20260101u);
    }
    void TearDown() override { GetScriptingRandomState() = m_Saved; }
    ScriptingRandomState m_Saved{};
};

float Length(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

TEST_F(ManagedRandom, EqualIntegerBoundsTakeNoDraw)
{
    // The first draw is recorded, then the state is wound back. If Range(5, 5) consumed a draw,
    // the value after it would be the second of the sequence and differ.
    const ScriptingRandomState start = GetScriptingRandomState();
    const float expected = Random::get_value();
    GetScriptingRandomState() = start;
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::get_value(), expected);
}

TEST_F(ManagedRandom, ValuesStayInTheirDocumentedRanges)
{
    bool sawTen = false;
    for (int i = 0; i < 2000; ++i)
    {
        // With the bounds reversed, the first is still included and the second excluded: results
        // run from 10 down to 1.
        const int32_t down = Random::Range(10, 0);
        EXPECT_GE(down, 1);
        EXPECT_LE(down, 10);
        sawTen = sawTen || down == 10;
        const int32_t up = Random::Range(0, 10);
        EXPECT_GE(up, 0);
        EXPECT_LT(up, 10);
        const float value = Random::get_value();
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
        const float ranged = Random::Range(-2.5f, 7.5f);
        EXPECT_GE(ranged, -2.5f);
        EXPECT_LE(ranged, 7.5f);
        EXPECT_NEAR(Length(Random::get_onUnitSphere()), 1.0f, 1e-5f);
        EXPECT_LE(Length(Random::get_insideUnitSphere()), 1.0f + 1e-6f);
    }
    // Without this, a range that left out 10 would pass the bounds checks above.
    EXPECT_TRUE(sawTen);
}

TEST_F(ManagedRandom, SpherePointsTakeHeightThenAngleThenRadius)
{
    // The all-zero state draws 0 for ever: unit values 0.
    GetScriptingRandomState() = {0, 0, 0, 0};
    const ScriptingRandomState zero = GetScriptingRandomState();
    const Vector3 onSphere = Random::get_onUnitSphere(); // every draw is 0: height 1, angle 2π
    // Height 1 is the pole, where the circle around z has radius 0, so the angle no longer
    // matters.
    EXPECT_FLOAT_EQ(onSphere.z, 1.0f);
    EXPECT_NEAR(onSphere.x, 0.0f, 1e-6f);
    // Rewinds so that the second point also starts from the all-zero state.
    GetScriptingRandomState() = zero;
    // A radius of 0 pulls the point to the centre whatever the direction.
    const Vector3 inside = Random::get_insideUnitSphere(); // radius 0
    EXPECT_EQ(inside.x, 0.0f);
    EXPECT_EQ(inside.z, 0.0f);
}
