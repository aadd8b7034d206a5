// VelmoEngine.Mathf, Color and Color32.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Managed/VelmoEngine/Mathf.h"
#include "Tests/Managed/VelmoEngine/ValueTypeTestHelpers.h"

namespace MathfColorTests
{

using namespace VelmoEngine;
using namespace ValueTypeTests;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Same value (NaN matching NaN, -0 apart from 0).
void ExpectSame(float actual, float expected, const char* what)
{
    // NaN differs from itself and has many bit patterns, so it is tested by kind. The other values
    // are compared by bits, which keeps Ceil(-0.5) = -0 apart from 0.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << what;
    else
        EXPECT_EQ(Bits(actual), Bits(expected)) << what << ": " << actual << " vs " << expected;
}
} // namespace

TEST(ManagedMathf, ScalarFunctions)
{
    const struct
    {
        const char* what;
        // Clamp lets the minimum win when the bounds are reversed. Round takes halves away from
        // zero, and 0.49999997 must stay 0, where adding 0.5 and flooring could reach 1 by
        // rounding. Repeat(-1, 360) gives 359 because the quotient is floored. InverseLerp(10, 0,
        // 2.5) is (10 - 2.5) / 10 = 0.75. DeltaAngle returns the shorter turn, keeps 180 positive,
        // and turns 181 into 181 - 360 = -179.
        float actual, expected;
    } cases[] = {
        {"Max", Mathf::Max(2.0f, -3.0f), 2.0f},
        {"Min", Mathf::Min(2.0f, -3.0f), -3.0f},
        {"Clamp in range", Mathf::Clamp(5.0f, 0.0f, 10.0f), 5.0f},
        {"Clamp min wins", Mathf::Clamp(5.0f, 10.0f, 0.0f), 10.0f},
        {"Clamp above", Mathf::Clamp(11.0f, 0.0f, 10.0f), 10.0f},
        {"Clamp01 below", Mathf::Clamp01(-0.5f), 0.0f},
        {"Clamp01 above", Mathf::Clamp01(1.5f), 1.0f},
        {"Clamp01 NaN", Mathf::Clamp01(kNaN), kNaN},
        {"Lerp clamps", Mathf::Lerp(0.0f, 10.0f, 1.5f), 10.0f},
        {"Lerp below", Mathf::Lerp(0.0f, 10.0f, -1.0f), 0.0f},
        {"Lerp NaN t", Mathf::Lerp(0.0f, 10.0f, kNaN), kNaN},
        {"Lerp", Mathf::Lerp(2.0f, 4.0f, 0.25f), 2.5f},
        {"Sin", Mathf::Sin(1.0f), (float)std::sin(1.0)},
        {"Cos", Mathf::Cos(1.0f), (float)std::cos(1.0)},
        {"Tan", Mathf::Tan(1.0f), (float)std::tan(1.0)},
        {"Acos", Mathf::Acos(0.5f), (float)std::acos(0.5)},
        {"Acos beyond 1", Mathf::Acos(2.0f), kNaN},
        {"Atan2", Mathf::Atan2(1.0f, -1.0f), (float)std::atan2(1.0, -1.0)},
        {"Pow", Mathf::Pow(2.0f, 0.5f), (float)std::pow(2.0, 0.5)},
        {"Log", Mathf::Log(8.0f, 2.0f), 3.0f},
        {"Log of 1 is +0", Mathf::Log(1.0f, 0.5f), 0.0f},
        {"Sqrt", Mathf::Sqrt(2.0f), std::sqrt(2.0f)},
        {"Abs", Mathf::Abs(-0.0f), 0.0f},
        {"Ceil", Mathf::Ceil(-0.5f), -0.0f},
        {"Floor", Mathf::Floor(-0.5f), -1.0f},
        {"Round 2.5", Mathf::Round(2.5f), 3.0f},
        {"Round -2.5", Mathf::Round(-2.5f), -3.0f},
        {"Round 0.49999997", Mathf::Round(0.49999997f), 0.0f},
        {"Sign 0", Mathf::Sign(0.0f), 1.0f},
        {"Sign -0", Mathf::Sign(-0.0f), 1.0f},
        {"Sign NaN", Mathf::Sign(kNaN), 1.0f},
        {"Sign", Mathf::Sign(-3.0f), -1.0f},
        {"MoveTowards", Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f},
        {"MoveTowards down", Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f},
        {"MoveTowards reaches", Mathf::MoveTowards(0.0f, 10.0f, 20.0f), 10.0f},
        {"SmoothStep", Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f},
        {"SmoothStep clamps", Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f},
        {"Repeat", Mathf::Repeat(-1.0f, 360.0f), 359.0f},
        {"Repeat", Mathf::Repeat(725.0f, 360.0f), 5.0f},
        {"InverseLerp equal bounds", Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f},
        {"InverseLerp reversed", Mathf::InverseLerp(10.0f, 0.0f, 2.5f), 0.75f},
        {"InverseLerp above", Mathf::InverseLerp(0.0f, 10.0f, 20.0f), 1.0f},
        {"InverseLerp below", Mathf::InverseLerp(0.0f, 10.0f, -1.0f), 0.0f},
        {"InverseLerp reversed below", Mathf::InverseLerp(10.0f, 0.0f, -1.0f), 1.0f},
        {"InverseLerp reversed above", Mathf::InverseLerp(10.0f, 0.0f, 11.0f), 0.0f},
        {"DeltaAngle", Mathf::DeltaAngle(10.0f, 350.0f), -20.0f},
        {"DeltaAngle", Mathf::DeltaAngle(350.0f, 10.0f), 20.0f},
        {"DeltaAngle 180", Mathf::DeltaAngle(0.0f, 180.0f), 180.0f},
        {"DeltaAngle 181", Mathf::DeltaAngle(0.0f, 181.0f), -179.0f},
        {"DeltaAngle wraps", Mathf::DeltaAngle(-720.0f, 90.0f), 90.0f},
    };
    // The table has already made the calls; this loop only compares, and the text names the row
    // that failed.
    for (const auto& c : cases)
        ExpectSame(c.actual, c.expected, c.what);

    EXPECT_EQ(Mathf::Max(2, -3), 2);
    EXPECT_EQ(Mathf::Min(2, -3), -3);
    // The integer overload treats reversed bounds as the float one does: the minimum wins.
    EXPECT_EQ(Mathf::Clamp(5, 10, 0), 10);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 10), 0);
    EXPECT_EQ(Mathf::Clamp(50, 0, 10), 10);
}

TEST(ManagedMathf, ApproximatelyIsRelativeWithATinyFloor)
{
    const struct
    {
        float a, b;
        // The tolerance grows with the larger operand: at 1e6 a gap of 0.5 is half a millionth and
        // passes, while at 1 a gap of 2e-06 fails. Next to 0 a relative tolerance vanishes, so a
        // tiny absolute floor decides, and it lies between 1e-38 and 1e-37.
        bool expected;
    } cases[] = {
        {1.0f, 1.000001f, true},   {1.0f, 1.000002f, false}, {0.0f, 1e-38f, true}, {0.0f, 1e-37f, false},
        {1e6f, 1e6f + 0.5f, true}, {-1.0f, 1.0f, false},     {kNaN, kNaN, false},  {0.0f, -0.0f, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(ManagedMathf, IntegerRoundingsSaturate)
{
    const struct
    {
        float value;
        // Results outside the int32 range stick to its nearest end and NaN gives 0; a plain C++
        // cast would be undefined for these inputs. The last row is 2^31 - 128, which still fits
        // and must come through unchanged. Rounding takes halves away from zero, so -0.5 becomes
        // -1.
        int32_t ceil, floor, round;
    } cases[] = {
        {-0.5f, 0, -1, -1},
        {2.5f, 3, 2, 3},
        {-2.5f, -2, -3, -3},
        {1e10f, INT32_MAX, INT32_MAX, INT32_MAX},
        {-1e10f, INT32_MIN, INT32_MIN, INT32_MIN},
        {kInf, INT32_MAX, INT32_MAX, INT32_MAX},
        {kNaN, 0, 0, 0},
        {2147483520.0f, 2147483520, 2147483520, 2147483520}, // the largest float below 2^31
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil) << c.value;
        EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor) << c.value;
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.round) << c.value;
    }
}

TEST(ManagedMathf, NextPowerOfTwoByInternalCall)
{
    const struct
    {
        // Powers of two are returned as they are, and 1025 goes up to 2048. Above 2^30 the next
        // power is 2^31, which does not fit and shows up as INT32_MIN. Zero and small negative
        // inputs give 0; INT32_MIN already has just the top bit set and stays.
        int32_t value, expected;
    } cases[] = {
        {0, 0},
        {1, 1},
        {3, 4},
        {1024, 1024},
        {1025, 2048},
        {-5, 0},
        {1073741824, 1073741824},
        {1073741825, INT32_MIN},
        {INT32_MAX, INT32_MIN},
        {INT32_MIN, INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.expected) << c.value;
}

TEST(ManagedMathf, SmoothDampFollowsTheSpring)
{
    // One step by hand, in the order of the algorithm.
    float velocity = 0.0f;
    // Velocity is passed by reference and carries the state from one step to the next, so a caller
    // must keep it between calls.
    float out = Mathf::SmoothDamp(0.0f, 10.0f, velocity, 0.5f, kInf, 0.1f);
    const float omega = 2.0f / 0.5f, x = omega * 0.1f;
    const float k = 1.0f / ((1.0f + x) + x * (x * 0.48f) + x * (x * (x * 0.235f)));
    const float change = -10.0f, temp = (0.0f + omega * change) * 0.1f;
    // Roughly 10 + (-10 - 4) * 0.6703 = 0.62, with a new velocity of about 4 * 4 * 0.6703 = 10.7.
    EXPECT_EQ(out, 10.0f + (change + temp) * k);
    EXPECT_EQ(velocity, (0.0f - omega * temp) * k);
    EXPECT_GT(out, 0.0f);
    EXPECT_LT(out, 10.0f);

    // smoothTime 0 acts as 0.0001.
    float v1 = 1.0f, v2 = 1.0f;
    EXPECT_EQ(Mathf::SmoothDamp(0.0f, 1.0f, v1, 0.0f, kInf, 1e-05f),
              Mathf::SmoothDamp(0.0f, 1.0f, v2, 0.0001f, kInf, 1e-05f));
    EXPECT_EQ(v1, v2);

    // A step that would pass the target lands on it, with velocity 0.
    float fast = 1000.0f;
    EXPECT_EQ(Mathf::SmoothDamp(0.0f, 1.0f, fast, 0.1f, kInf, 1.0f), 1.0f);
    EXPECT_EQ(fast, 0.0f);

    // maxSpeed limits the change considered.
    float slowVelocity = 0.0f, freeVelocity = 0.0f;
    // The same step twice, differing only in maxSpeed, so a shorter move can come only from the
    // limit.
    float limited = Mathf::SmoothDamp(0.0f, 100.0f, slowVelocity, 1.0f, 1.0f, 0.1f);
    float free = Mathf::SmoothDamp(0.0f, 100.0f, freeVelocity, 1.0f, kInf, 0.1f);
    EXPECT_LT(limited, free);

    // Unguarded: deltaTime 0 at the target stores 0 / 0.
    float still = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, still, 1.0f, kInf, 0.0f), 5.0f);
    EXPECT_TRUE(std::isnan(still));
}

TEST(ManagedColor, ConstantsArithmeticAndConversions)
{
    const struct
    {
        // Yellow is the odd one out: its green and blue are 235/255 and 4/255 and not 1 and 0.
        Color actual, expected;
    } constants[] = {
        {Color::get_red(), {1, 0, 0, 1}},
        {Color::get_green(), {0, 1, 0, 1}},
        {Color::get_white(), {1, 1, 1, 1}},
        {Color::get_black(), {0, 0, 0, 1}},
        {Color::get_yellow(), {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}},
        {Color::get_cyan(), {0, 1, 1, 1}},
        {Color::get_magenta(), {1, 0, 1, 1}},
        {Color::get_gray(), {0.5f, 0.5f, 0.5f, 1}},
        {Color::get_grey(), {0.5f, 0.5f, 0.5f, 1}},
        {Color::get_clear(), {0, 0, 0, 0}},
    };
    for (const auto& c : constants)
    {
        Color actual = c.actual;
        EXPECT_TRUE(actual.Equals(BoxValue(c.expected))) << Text(actual.ToString());
    }
    // Written as decimals to pin the stored floats independently of the divisions in the table.
    EXPECT_EQ(Color::get_yellow().g, 0.921568632f);
    EXPECT_EQ(Color::get_yellow().b, 0.0156862754f);

    Color rgb;
    rgb.Ctor(0.1f, 0.2f, 0.3f);
    // The constructor with three components makes the color opaque.
    EXPECT_EQ(rgb.a, 1.0f);
    // Alpha is scaled along with the other channels, and the number may stand on either side.
    Color doubled = Color::op_Multiply(Color{0.1f, 0.2f, 0.3f, 0.4f}, 2.0f);
    EXPECT_TRUE(doubled.Equals(BoxValue(Color{0.2f, 0.4f, 0.6f, 0.8f})));
    EXPECT_TRUE(Color(Color::op_Multiply(2.0f, Color{0.1f, 0.2f, 0.3f, 0.4f})).Equals(BoxValue(doubled)));

    const Color a{0.0f, 0.0f, 0.0f, 0.0f}, b{1.0f, 0.5f, -1.0f, 1.0f};
    const struct
    {
        // Clamped to 0..1, so 2 gives b and -1 gives a. NaN gives a as well, unlike Mathf.Lerp
        // above, which returns NaN.
        float t;
        Color expected;
    } lerps[] = {
        {0.5f, {0.5f, 0.25f, -0.5f, 0.5f}},
        {2.0f, b},
        {-1.0f, a},
        {kNaN, a},
    };
    for (const auto& c : lerps)
        EXPECT_TRUE(Color(Color::Lerp(a, b, c.t)).Equals(BoxValue(c.expected))) << c.t;

    // The operators allow a small difference, 1e-06 here but not 0.01, and a NaN channel makes a
    // color unequal even to itself.
    EXPECT_FALSE(Color::op_Inequality(Color{0.5f, 0.5f, 0.5f, 1.0f}, Color{0.500001f, 0.5f, 0.5f, 1.0f}));
    EXPECT_TRUE(Color::op_Inequality(Color{0.5f, 0.5f, 0.5f, 1.0f}, Color{0.51f, 0.5f, 0.5f, 1.0f}));
    EXPECT_TRUE(Color::op_Inequality(Color{kNaN, 0, 0, 0}, Color{kNaN, 0, 0, 0}));
    Vector4 v = Color::op_Implicit(Color{0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_TRUE(v.Equals(BoxValue(Vector4{0.1f, 0.2f, 0.3f, 0.4f})));
    EXPECT_TRUE(Color(Color::op_Implicit(v)).Equals(BoxValue(Color{0.1f, 0.2f, 0.3f, 0.4f})));
    // The hash is the one a Vector4 with the same components has, yet Equals on the next line
    // refuses the other type.
    EXPECT_EQ((Color{1.0f, 2.0f, 3.0f, 4.0f}.GetHashCode()), (Vector4{1.0f, 2.0f, 3.0f, 4.0f}.GetHashCode()));
    EXPECT_FALSE(Color{}.Equals(BoxValue(Vector4{})));

    // Color32: truncation, clamping and NaN; back by division.
    Color32 bytes = Color32::op_Implicit(Color{0.5f, 1.5f, -1.0f, kNaN});
    EXPECT_EQ(bytes.r, 127);
    EXPECT_EQ(bytes.g, 255);
    EXPECT_EQ(bytes.b, 0);
    EXPECT_EQ(bytes.a, 0);
    EXPECT_EQ(Color32::op_Implicit(Color{0.999f, 1.0f, 0.0f, 0.0f}).r, 254);
    Color back = Color32::op_Implicit(Color32{255, 128, 0, 255});
    EXPECT_TRUE(back.Equals(BoxValue(Color{1.0f, 0.501960814f, 0.0f, 1.0f})));
    // Since the way back truncates, a product just under a whole number would lose 1. Running
    // through all 256 byte values shows that i / 255 * 255 returns i for each of them.
    for (int i = 0; i < 256; ++i)
    {
        Color32 c32{(uint8_t)i, (uint8_t)(255 - i), (uint8_t)i, (uint8_t)i};
        Color32 round = Color32::op_Implicit(Color32::op_Implicit(c32));
        EXPECT_TRUE(round.r == c32.r && round.g == c32.g) << i;
    }
}

TEST(ManagedColor, Texts)
{
    EXPECT_EQ(Text(Color{1.0f, 0.5f, 0.0f, 1.0f}.ToString()), "RGBA(1.000, 0.500, 0.000, 1.000)");
    // Three decimals, with halves away from zero; a NaN channel is written by name and leaves the
    // others as they are.
    EXPECT_EQ(Text(Color{-0.0005f, 0.0005f, kNaN, 12.3456f}.ToString()), "RGBA(-0.001, 0.001, NaN, 12.346)");
    // Color32 prints its bytes as whole numbers, without decimals.
    EXPECT_EQ(Text(Color32{255, 0, 10, 255}.ToString()), "RGBA(255, 0, 10, 255)");
}
} // namespace MathfColorTests
