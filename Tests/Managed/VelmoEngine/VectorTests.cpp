// VelmoEngine.Vector2, Vector3 and Vector4: tables of inputs and the values
// single-precision managed code gives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Managed/VelmoEngine/Vectors.h"
#include "Tests/Managed/VelmoEngine/ValueTypeTestHelpers.h"

namespace VectorTests
{

using namespace VelmoEngine;
using namespace ValueTypeTests;

namespace
{
// Compares unequal even to itself, so the tests that expect it look at bits, texts or Equals.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares the bits of each component, so 0 and -0 count as different and a NaN can be expected
// like any other value. Results must therefore be exact, not merely close.
void ExpectVector(Vector3 actual, Vector3 expected, const char* what)
{
    EXPECT_EQ(Bits(actual.x), Bits(expected.x)) << what << " x " << actual.x;
    EXPECT_EQ(Bits(actual.y), Bits(expected.y)) << what << " y " << actual.y;
    EXPECT_EQ(Bits(actual.z), Bits(expected.z)) << what << " z " << actual.z;
}
} // namespace

TEST(ManagedVectors, NormalisingDividesOnlyPastTheEpsilon)
{
    // The bound is strict: a length of 1e-05 gives the zero vector, 1.1e-05 is divided and gives
    // length 1. A NaN length fails the comparison too and ends as zero, so NaN does not spread.
    const struct
    {
        Vector3 value;
        Vector3 expected;
    } cases[] = {
        {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
        {{1e-05f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, // the magnitude is kEpsilon itself
        {{1.1e-05f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{kNaN, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        // The same row goes through the static function, the property and the method that works in
        // place, which must agree to the bit.
        ExpectVector(Vector3::Normalize(c.value), c.expected, "Normalize(v)");
        Vector3 v = c.value;
        ExpectVector(v.get_normalized(), c.expected, "normalized");
        // The property returns a new vector; only Normalize() below may change v. The NaN row can
        // pass here because bits are compared.
        ExpectVector(v, c.value, "normalized leaves the vector");
        v.Normalize();
        ExpectVector(v, c.expected, "v.Normalize()");
    }
    Vector2 tiny{1e-06f, 0.0f};
    Vector2 normalized = tiny.get_normalized();
    // Vector2 is tried separately: 1e-06 is below the bound and gives zero, while a length of 2
    // turns -2 into -1.
    EXPECT_EQ(normalized.x, 0.0f);
    Vector2 two{0.0f, -2.0f};
    two.Normalize();
    EXPECT_EQ(two.y, -1.0f);
}

TEST(ManagedVectors, ApproximateEqualityAndExactEquals)
{
    // == compares the squared distance with a small bound: 9e-06 squared is 8.1e-11 and counts as
    // equal, 1e-05 squared is about 1e-10 and does not. Equals compares component by component
    // with no tolerance, but takes two NaNs as the same and 0 as the same as -0.
    const struct
    {
        Vector3 a, b;
        bool equal; // ==
        bool same;  // Equals(object)
    } cases[] = {
        {{1e-05f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false, false}, // squared difference is not below the bound
        {{9e-06f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, true, false},
        {{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}, true, true},
        {{kNaN, 0.0f, 0.0f}, {kNaN, 0.0f, 0.0f}, false, true}, // NaN equals NaN only in Equals
        {{0.0f, 0.0f, 0.0f}, {-0.0f, 0.0f, 0.0f}, true, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Vector3::op_Equality(c.a, c.b), c.equal) << c.a.x;
        // The exact opposite of ==, also for NaN, where == is false and != therefore true.
        EXPECT_EQ(Vector3::op_Inequality(c.a, c.b), !c.equal) << c.a.x;
        Vector3 a = c.a;
        EXPECT_EQ(a.Equals(BoxValue(c.b)), c.same) << c.a.x;
        // The differences in the table are all in x. Adding an equal fourth component or leaving
        // out z changes no answer, so one table serves all three types.
        Vector4 a4{c.a.x, c.a.y, c.a.z, 0.0f}, b4{c.b.x, c.b.y, c.b.z, 0.0f};
        EXPECT_EQ(Vector4::op_Equality(a4, b4), c.equal);
        EXPECT_EQ(a4.Equals(BoxValue(b4)), c.same);
        Vector2 a2{c.a.x, c.a.y}, b2{c.b.x, c.b.y};
        EXPECT_EQ(Vector2::op_Equality(a2, b2), c.equal);
        EXPECT_EQ(a2.Equals(BoxValue(b2)), c.same);
    }
    Vector3 v{1.0f, 2.0f, 3.0f};
    // A null, another type or a string gives false and raises nothing. The Vector4 shares its
    // first three components with v, so it is the type that decides.
    EXPECT_FALSE(v.Equals(nullptr));
    EXPECT_FALSE(v.Equals(BoxValue(Vector4{1.0f, 2.0f, 3.0f, 0.0f})));
    EXPECT_FALSE(v.Equals(nabrix::StringNewUtf8("(1.0, 2.0, 3.0)")));
}

TEST(ManagedVectors, AnglesLerpSlerpAndMoveTowards)
{
    const Vector3 right = Vector3::get_right(), left = Vector3::get_left(), up = Vector3::get_up();
    // The lengths don't matter, only the directions: (2, 0, 0) and (1, 1, 0) are 45 degrees apart.
    // A zero vector stays zero when normalised, so its dot product is 0 and the angle 90.
    const struct
    {
        Vector3 from, to;
        float degrees;
    } angles[] = {
        {Vector3::get_zero(), right, 90.0f}, // a vector too short becomes zero
        {right, left, 180.0f},
        {right, right, 0.0f},
        {right, up, 90.0f},
        {{2.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, 45.0f},
    };
    for (const auto& c : angles)
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 1e-4f) << c.from.x << " " << c.to.x;
    // Compared exactly, unlike the angles above, because the expected value is the same
    // single-precision arc cosine and product.
    EXPECT_EQ(Vector2::Angle(Vector2{1.0f, 0.0f}, Vector2{-1.0f, 0.0f}), std::acos(-1.0f) * 57.2957802f);

    const Vector3 from{1.0f, 2.0f, 3.0f}, to{5.0f, -6.0f, 7.0f};
    // Values of t outside 0 to 1 give the nearer end: 2 gives the target and -1 the start.
    // Halfway, x is 1 + 4 * 0.5 = 3, y is 2 - 8 * 0.5 = -2 and z is 3 + 4 * 0.5 = 5.
    const struct
    {
        float t;
        Vector3 expected;
    } lerps[] = {
        {2.0f, to}, {-1.0f, from}, {0.5f, {3.0f, -2.0f, 5.0f}}, {0.0f, from}, {1.0f, to},
    };
    for (const auto& c : lerps)
        ExpectVector(Vector3::Lerp(from, to, c.t), c.expected, "Lerp");

    ExpectVector(Vector3::Slerp(right, up, 1.5f), Vector3::Slerp(right, up, 1.0f), "Slerp clamps above 1");
    ExpectVector(Vector3::Slerp(right, up, -3.0f), Vector3::Slerp(right, up, 0.0f), "Slerp clamps below 0");
    Vector3 half = Vector3::Slerp(right, up, 0.5f);
    // Halfway along the arc between two unit axes both parts are the sine of 45 degrees. A
    // straight Lerp would give 0.5.
    EXPECT_NEAR(half.x, 0.70710677f, 1e-6f);
    EXPECT_NEAR(half.y, 0.70710677f, 1e-6f);

    const Vector3 origin = Vector3::get_zero(), target{3.0f, 4.0f, 0.0f};
    // The target is 5 away. A step of 5 or more lands on it exactly and never beyond; a step of 1
    // gives (3, 4) / 5 = (0.6, 0.8); a negative step moves away from it by the same rule.
    const struct
    {
        float maxDelta;
        Vector3 expected;
    } moves[] = {
        {5.0f, target},
        {10.0f, target},
        {1.0f, {0.6f, 0.8f, 0.0f}},
        {-1.0f, {-0.6f, -0.8f, 0.0f}},
    };
    for (const auto& c : moves)
        ExpectVector(Vector3::MoveTowards(origin, target, c.maxDelta), c.expected, "MoveTowards");
    // With no distance left a division by it would give NaN, so the target itself has to come
    // back.
    ExpectVector(Vector3::MoveTowards(target, target, 0.0f), target, "MoveTowards at the target");
}

TEST(ManagedVectors, IndexersRaiseOutsideTheirRangeAndChangeNothing)
{
    Vector2 v2{1.0f, 2.0f};
    Vector3 v3{1.0f, 2.0f, 3.0f};
    Vector4 v4{1.0f, 2.0f, 3.0f, 4.0f};
    // Reads the valid indices first: the components were set to index + 1, so a mixed-up pair
    // would show.
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v4.get_Item(i), (float)(i + 1));
        if (i < 3)
        {
            EXPECT_EQ(v3.get_Item(i), (float)(i + 1));
        }
        if (i < 2)
        {
            EXPECT_EQ(v2.get_Item(i), (float)(i + 1));
        }
    }
    // The calls run while the table is being filled, so the failing writes have already been tried
    // when the vectors are checked for changes below.
    const struct
    {
        std::string raised;
        const char* expected;
    } cases[] = {
        {Raised([&] { v2.get_Item(2); }), "IndexOutOfRangeException: Invalid Vector2 index!"},
        {Raised([&] { v2.set_Item(-1, 9.0f); }), "IndexOutOfRangeException: Invalid Vector2 index!"},
        {Raised([&] { v3.get_Item(3); }), "IndexOutOfRangeException: Invalid Vector3 index!"},
        {Raised([&] { v3.set_Item(3, 9.0f); }), "IndexOutOfRangeException: Invalid Vector3 index!"},
        {Raised([&] { v4.get_Item(-1); }), "IndexOutOfRangeException: Invalid Vector4 index!"},
        {Raised([&] { v4.set_Item(4, 9.0f); }), "IndexOutOfRangeException: Invalid Vector4 index!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.raised, c.expected);
    // Equals allows no tolerance, so these three checks show that none of the rejected writes of 9
    // reached a component.
    EXPECT_TRUE(Vector2::op_Equality(v2, Vector2{1.0f, 2.0f}) && v2.Equals(BoxValue(Vector2{1.0f, 2.0f})));
    EXPECT_TRUE(v3.Equals(BoxValue(Vector3{1.0f, 2.0f, 3.0f})));
    EXPECT_TRUE(v4.Equals(BoxValue(Vector4{1.0f, 2.0f, 3.0f, 4.0f})));
    // Valid writes come after the check above, as they change the vectors it looks at.
    v3.set_Item(2, 7.0f);
    v4.set_Item(3, 8.0f);
    v2.set_Item(1, 6.0f);
    EXPECT_EQ(v3.z, 7.0f);
    EXPECT_EQ(v4.w, 8.0f);
    EXPECT_EQ(v2.y, 6.0f);
}

TEST(ManagedVectors, ArithmeticProductsAndConversions)
{
    const Vector3 a{1.0f, -2.0f, 3.0f}, b{4.0f, 5.0f, -6.0f};
    ExpectVector(Vector3::op_Addition(a, b), {5.0f, 3.0f, -3.0f}, "+");
    ExpectVector(Vector3::op_Subtraction(a, b), {-3.0f, -7.0f, 9.0f}, "-");
    ExpectVector(Vector3::op_UnaryNegation(a), {-1.0f, 2.0f, -3.0f}, "unary -");
    ExpectVector(Vector3::op_Multiply(a, 2.0f), {2.0f, -4.0f, 6.0f}, "* d");
    ExpectVector(Vector3::op_Multiply(2.0f, a), {2.0f, -4.0f, 6.0f}, "d *");
    ExpectVector(Vector3::op_Division(a, 2.0f), {0.5f, -1.0f, 1.5f}, "/");
    ExpectVector(Vector3::Scale(a, b), {4.0f, -10.0f, -18.0f}, "Scale");
    // Fixes the sign of the product: with the arguments swapped the result would point backwards.
    ExpectVector(Vector3::Cross(Vector3::get_right(), Vector3::get_up()), Vector3::get_forward(), "Cross");
    // x is (-2)(-6) - 3 * 5 = -3, y is 3 * 4 - 1 * (-6) = 18 and z is 1 * 5 - (-2) * 4 = 13.
    ExpectVector(Vector3::Cross(a, b), {-3.0f, 18.0f, 13.0f}, "Cross");
    ExpectVector(Vector3::Min(a, b), {1.0f, -2.0f, -6.0f}, "Min");
    ExpectVector(Vector3::Max(a, b), {4.0f, 5.0f, 3.0f}, "Max");
    // 4 - 10 - 18 = -24.
    EXPECT_EQ(Vector3::Dot(a, b), -24.0f);
    EXPECT_EQ(Vector3::SqrMagnitude(a), 14.0f);
    // The square root of 4 + 9 + 36 = 49. The distance in the next check has the same differences,
    // 2, 3 and 6.
    EXPECT_EQ(Vector3::Magnitude(Vector3{2.0f, 3.0f, 6.0f}), 7.0f);
    EXPECT_EQ(Vector3::Distance(Vector3{1.0f, 1.0f, 1.0f}, Vector3{3.0f, 4.0f, 7.0f}), 7.0f);
    Vector3 dividedByZero = Vector3::op_Division(a, 0.0f);
    // Division by zero raises nothing: the components go to infinity and keep their sign, so -2 /
    // 0 is below zero.
    EXPECT_TRUE(std::isinf(dividedByZero.x) && dividedByZero.y < 0.0f);

    const Vector2 p{3.0f, 4.0f}, q{1.0f, -1.0f};
    EXPECT_EQ(Vector2(p).get_magnitude(), 5.0f);
    EXPECT_EQ(Vector2::SqrMagnitude(p), 25.0f);
    EXPECT_EQ(Vector2::Dot(p, q), -1.0f);
    EXPECT_EQ(Vector2::Distance(p, Vector2::get_zero()), 5.0f);
    EXPECT_TRUE(Vector2(Vector2::Scale(p, q)).Equals(BoxValue(Vector2{3.0f, -4.0f})));
    // From the inside out: (3, 4) becomes (-3, -4), then (-6, -8), then (-1.5, -2).
    EXPECT_TRUE(Vector2(Vector2::op_Division(Vector2::op_Multiply(Vector2::op_UnaryNegation(p), 2.0f), 4.0f))
                    .Equals(BoxValue(Vector2{-1.5f, -2.0f})));

    const Vector4 u{1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_EQ(Vector4::Dot(u, u), 30.0f);
    EXPECT_EQ(Vector4::SqrMagnitude(u), 30.0f);
    EXPECT_TRUE(Vector4(Vector4::op_Multiply(2.0f, u)).Equals(BoxValue(Vector4{2.0f, 4.0f, 6.0f, 8.0f})));
    // Twice u is (2, 4, 6, 8); taking 1 from each component leaves (1, 3, 5, 7).
    EXPECT_TRUE(Vector4(Vector4::op_Subtraction(Vector4::op_Addition(u, u), Vector4::get_one()))
                    .Equals(BoxValue(Vector4{1.0f, 3.0f, 5.0f, 7.0f})));

    // Conversions.
    Vector2 dropped = Vector2::op_Implicit(Vector3{1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(dropped.Equals(BoxValue(Vector2{1.0f, 2.0f})));
    // The argument's type picks the conversion: a Vector3 loses its z, while a Vector2 gains a z
    // of 0.
    ExpectVector(Vector2::op_Implicit(Vector2{1.0f, 2.0f}), {1.0f, 2.0f, 0.0f}, "Vector2 to Vector3");
    EXPECT_TRUE(
        Vector4(Vector4::op_Implicit(Vector3{1.0f, 2.0f, 3.0f})).Equals(BoxValue(Vector4{1, 2, 3, 0})));
    EXPECT_TRUE(Vector4(Vector4::op_Implicit(Vector2{1.0f, 2.0f})).Equals(BoxValue(Vector4{1, 2, 0, 0})));

    // Constants and the short constructors.
    const struct
    {
        Vector3 actual, expected;
    } constants[] = {
        {Vector3::get_zero(), {0, 0, 0}},    {Vector3::get_one(), {1, 1, 1}},
        {Vector3::get_forward(), {0, 0, 1}}, {Vector3::get_back(), {0, 0, -1}},
        {Vector3::get_up(), {0, 1, 0}},      {Vector3::get_down(), {0, -1, 0}},
        {Vector3::get_right(), {1, 0, 0}},   {Vector3::get_left(), {-1, 0, 0}},
    };
    for (const auto& c : constants)
        ExpectVector(c.actual, c.expected, "constant");
    Vector3 shortForm;
    shortForm.Ctor(1.0f, 2.0f);
    ExpectVector(shortForm, {1.0f, 2.0f, 0.0f}, "Vector3(x, y)");
    // Filled with 9 so that the check shows the two-argument constructor writing z and w as 0, not
    // leaving them as they were.
    Vector4 shortForm4{9, 9, 9, 9};
    shortForm4.Ctor(1.0f, 2.0f);
    EXPECT_TRUE(shortForm4.Equals(BoxValue(Vector4{1, 2, 0, 0})));
    EXPECT_EQ(Bits(Vector3::kEpsilon), Bits(9.99999975e-06f));
    // The literal field keeps the float's bits (not the float cut to an integer).
    for (nabrix::Class* klass : {Vector2::StaticClass(), Vector3::StaticClass(), Vector4::StaticClass()})
    {
        nabrix::Field* epsilon = nabrix::FindField(klass, "kEpsilon");
        ASSERT_NE(epsilon, nullptr);
        EXPECT_EQ(epsilon->type->code, nabrix::kTypeR4);
        // The float's pattern sits in the low 32 bits of the constant. Converted as a number, a
        // value this small would have become 0.
        EXPECT_EQ((uint32_t)epsilon->constant, Bits(9.99999975e-06f)) << klass->name;
    }
}

TEST(ManagedVectors, HashCodesAndTexts)
{
    // One component at most is set in each row, so its shift is seen alone: y is shifted left by
    // 2, z right by 2, w right by 1, and x not at all. 1065353216 is 0x3F800000, the bits of 1.0.
    // The sign bit is carried along on the right shifts: 0xBF800000 >> 2 is 0xEFE00000.
    const struct
    {
        int32_t actual, expected;
    } hashes[] = {
        {Vector2{0.0f, 0.0f}.GetHashCode(), 0},
        {Vector3{1.0f, 0.0f, 0.0f}.GetHashCode(), 1065353216},
        {Vector2{0.0f, 1.0f}.GetHashCode(), (int32_t)(1065353216u << 2)},
        {Vector3{0.0f, 0.0f, -1.0f}.GetHashCode(), (int32_t)0xBF800000 >> 2}, // arithmetic shift
        {Vector4{0.0f, 0.0f, 0.0f, -2.0f}.GetHashCode(), (int32_t)0xC0000000 >> 1},
        {Vector3{-0.0f, 0.0f, 0.0f}.GetHashCode(), 0}, // -0 hashes as 0, since it Equals 0
    };
    for (const auto& c : hashes)
        EXPECT_EQ(c.actual, c.expected);

    // Without a format there is one decimal, with halves rounded away from zero: 0.05 gives 0.1
    // and 4.25 gives 4.3. A value that rounds to zero loses its minus sign, so -0.04 prints as
    // 0.0. A null format means the general one, up to seven digits: 123456.78 becomes 123456.8.
    const struct
    {
        System::String* text;
        const char* expected;
    } texts[] = {
        {Vector2{1.0f, 2.5f}.ToString(), "(1.0, 2.5)"},
        {Vector3{1.0f, 2.5f, -3.0f}.ToString(), "(1.0, 2.5, -3.0)"},
        {Vector3{0.05f, -0.04f, 1e7f}.ToString(), "(0.1, 0.0, 10000000.0)"},
        {Vector3{kNaN, INFINITY, -INFINITY}.ToString(), "(NaN, Infinity, -Infinity)"},
        {Vector4{1.0f, 2.0f, 3.0f, 4.25f}.ToString(), "(1.0, 2.0, 3.0, 4.3)"},
        {Vector3{1.0f, 2.5f, -3.0f}.ToString(nabrix::StringNewUtf8("F3")), "(1.000, 2.500, -3.000)"},
        {Vector3{0.1f, 1e-05f, 123456.78f}.ToString(nullptr), "(0.1, 1E-05, 123456.8)"},
        {Vector3{1.5f, 0.0f, -0.0f}.ToString(nabrix::StringNewUtf8("E1")), "(1.5E+000, 0.0E+000, 0.0E+000)"},
    };
    for (const auto& c : texts)
        EXPECT_EQ(Text(c.text), c.expected);
    // An unknown format letter must raise, not fall back to the default text. Raised puts the
    // class name before the message, so both are checked.
    EXPECT_EQ(Raised([] { Vector3{}.ToString(nabrix::StringNewUtf8("Q")); }),
              "FormatException: Format specifier was invalid.");
}
} // namespace VectorTests
