// VelmoEngine.Quaternion and VelmoEngine.Matrix4x4: managed arithmetic, the
// internal calls against the native math, indexing and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Managed/VelmoEngine/Quaternion.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rotation.h"
#include "Tests/Managed/VelmoEngine/ValueTypeTestHelpers.h"

namespace QuaternionMatrixTests
{

using namespace VelmoEngine;
using namespace ValueTypeTests;

namespace
{
// Copies the sixteen floats byte for byte, which holds only while the managed and native matrices
// store their elements in the same order and size.
Matrix4x4 FromNative(const Matrix4x4f& m)
{
    Matrix4x4 result;
    std::memcpy(&result, m.m_Data, sizeof result);
    return result;
}

// Stricter than a float comparison: 0.0 and -0.0 differ here, while two NaNs with the same bits
// match. The native comparisons use it so that not even a last-bit rounding difference passes.
bool SameBits(const Matrix4x4& a, const Matrix4x4& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Fills flat index i with i + 1. Storage runs down the columns, so row r, column c holds r + 4 * c
// + 1, and a mixed-up row and column shows at once in the value read.
Matrix4x4 Sequence()
{
    Matrix4x4 m;
    for (int32_t i = 0; i < 16; ++i)
        m.set_Item(i, (float)(i + 1));
    return m;
}
} // namespace

TEST(ManagedQuaternion, RotationInverseAndInequality)
{
    const Quaternion identity = Quaternion::get_identity();
    // The second point mixes magnitudes from 1e-07 to over 12345, so that a rotation that let one
    // component leak into another would lose the small ones. The identity has to return each value
    // exactly.
    const Vector3 points[] = {{1.0f, 2.0f, 3.0f}, {-0.1f, 1e-7f, 12345.678f}, {0.0f, -0.0f, 0.0f}};
    for (const Vector3& p : points)
    {
        Vector3 rotated = Quaternion::op_Multiply(identity, p);
        EXPECT_TRUE(rotated.x == p.x && rotated.y == p.y && rotated.z == p.z) << p.x;
    }
    // 90 degrees about y takes x to -z; a scaled quaternion also scales.
    const float s = 0.70710677f;
    // With x = z = 0 and y = w = sin 45 degrees, the new z is -2 * y * w, about -1, and the new x
    // is 1 - 2 * y * y, about 0. Rounding of s calls for a tolerance.
    Vector3 turned = Quaternion::op_Multiply(Quaternion{0.0f, s, 0.0f, s}, Vector3::get_right());
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.z, -1.0f, 1e-6f);
    Vector3 scaled = Quaternion::op_Multiply(Quaternion{0.0f, 0.0f, 0.0f, 2.0f}, Vector3::get_right());
    EXPECT_EQ(scaled.x, 1.0f); // (1 - 0) * 1: w alone does not scale x

    // Inverse only flips the signs of x, y and z and does not divide by the squared length: w
    // stays 2 where a full inverse would give 0.5. For a unit quaternion the two agree.
    Quaternion inverse = Quaternion::Inverse(Quaternion{0.0f, 0.0f, 0.0f, 2.0f});
    // Negating 0 gives -0.0, which compares equal to 0.0, so only the bits can show that the sign
    // was flipped.
    EXPECT_EQ(Bits(inverse.x), Bits(-0.0f));
    EXPECT_EQ(Bits(inverse.y), Bits(-0.0f));
    EXPECT_EQ(Bits(inverse.z), Bits(-0.0f));
    EXPECT_EQ(inverse.w, 2.0f);
    Quaternion q{1.0f, -2.0f, 3.0f, 4.0f};
    Quaternion conjugate = Quaternion::Inverse(q);
    EXPECT_TRUE(conjugate.Equals(BoxValue(Quaternion{-1.0f, 2.0f, -3.0f, 4.0f})));
    EXPECT_TRUE(q.Equals(BoxValue(Quaternion{1.0f, -2.0f, 3.0f, 4.0f}))) << "the argument is a copy";

    // 1 + 4 + 9 + 16 = 30; all terms are exact in float.
    EXPECT_EQ(Quaternion::Dot(q, q), 30.0f);
    const Quaternion unit{0.0f, s, 0.0f, s};
    const Quaternion negated{-0.0f, -s, -0.0f, -s};
    EXPECT_FALSE(Quaternion::op_Inequality(unit, unit));
    EXPECT_TRUE(Quaternion::op_Inequality(unit, negated)); // the same rotation, yet unequal
    // One degree about z gives w = cos(0.5 degrees), about 0.99996, so the dot product with the
    // identity misses 1 by about 4e-05, well above the 1e-06 of kEpsilon.
    EXPECT_TRUE(Quaternion::op_Inequality(identity, Quaternion::Euler(0.0f, 0.0f, 1.0f)));
    EXPECT_EQ(Bits(Quaternion::kEpsilon), Bits(9.99999997e-07f));
}

// Checks each conversion twice: exactly against the native function, then by reading the angles
// back. Angles come back in the range from 0 to 360, so -90 returns as 270 and 370 as 10.
TEST(ManagedQuaternion, EulerAnglesGoThroughTheNativeConversions)
{
    const struct
    {
        Vector3 degrees;
        Vector3 readBack; // eulerAngles of Euler(degrees), about
    } cases[] = {
        {{0.0f, -90.0f, 0.0f}, {0.0f, 270.0f, 0.0f}},
        {{30.0f, 45.0f, 60.0f}, {30.0f, 45.0f, 60.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{-10.0f, 370.0f, 5.0f}, {350.0f, 10.0f, 5.0f}},
    };
    for (const auto& c : cases)
    {
        Quaternion q = Quaternion::Euler(c.degrees);
        Quaternion q3 = Quaternion::Euler(c.degrees.x, c.degrees.y, c.degrees.z);
        // The vector form and the three-float form have to agree to the last bit.
        EXPECT_EQ(std::memcmp(&q, &q3, sizeof q), 0);
        // Bit for bit the native conversion of the radians.
        Quaternionf native = EulerToQuaternion(
            Vector3f(c.degrees.x * 0.0174532924f, c.degrees.y * 0.0174532924f, c.degrees.z * 0.0174532924f));
        // Compares raw memory, so Quaternion and Quaternionf must both hold x, y, z, w in that
        // order. The factor above turns degrees into radians, and the same float factor is needed
        // to get the same bits.
        EXPECT_EQ(std::memcmp(&q, &native, sizeof q), 0) << c.degrees.y;
        Vector3 euler = q.get_eulerAngles();
        // The way back passes through trigonometry, so the angles are only close, unlike the exact
        // quaternion above.
        EXPECT_NEAR(euler.x, c.readBack.x, 1e-3f) << c.degrees.x;
        EXPECT_NEAR(euler.y, c.readBack.y, 1e-3f) << c.degrees.y;
        EXPECT_NEAR(euler.z, c.readBack.z, 1e-3f) << c.degrees.z;
    }
    Quaternion yaw = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    // A yaw of 90 degrees uses the half angle: y = sin 45 degrees and w = cos 45 degrees, both
    // about 0.7071.
    EXPECT_NEAR(yaw.y, 0.7071068f, 1e-6f);
    EXPECT_NEAR(yaw.w, 0.7071068f, 1e-6f);
    EXPECT_EQ(yaw.x, 0.0f);
    // Too short to normalise: read back as no rotation.
    Vector3 tiny = Quaternion{1e-06f, 0.0f, 0.0f, 1e-06f}.get_eulerAngles();
    // The quaternion's length is about 1.4e-06. Scaled up to unit length it would read as 90
    // degrees about x, so a zero result shows that it was not normalised.
    EXPECT_TRUE(Vector3::op_Equality(tiny, Vector3::get_zero()));
    EXPECT_EQ(tiny.x, 0.0f);
    // A longer quaternion reads as its normalised self.
    Quaternion twice{0.0f, 2.0f * 0.70710677f, 0.0f, 2.0f * 0.70710677f};
    // Twice the unit yaw has length 2; dividing by it gives back the 90 degree turn.
    EXPECT_NEAR(twice.get_eulerAngles().y, 90.0f, 1e-3f);
}

TEST(ManagedQuaternion, HashEqualsAndText)
{
    Quaternion q{1.0f, 0.0f, 0.0f, 0.0f};
    // 1065353216 is 0x3F800000, the bits of 1.0f. The zero components add nothing, so the hash is
    // the bits of x unshifted.
    EXPECT_EQ(q.GetHashCode(), 1065353216);
    Quaternion w{0.0f, 0.0f, 0.0f, -2.0f};
    // The bits of -2.0f are 0xC0000000. The shift is done on a signed value, so the sign bit is
    // copied in and the result is 0xE0000000, not 0x60000000.
    EXPECT_EQ(w.GetHashCode(), (int32_t)0xC0000000 >> 1);
    Quaternion nan{NAN, 0.0f, 0.0f, 1.0f};
    // Equals treats two NaNs as equal, as .NET's Single.Equals does, although NaN == NaN is false.
    EXPECT_TRUE(nan.Equals(BoxValue(Quaternion{NAN, 0.0f, 0.0f, 1.0f})));
    // The four floats match, but a boxed value of another type is not equal.
    EXPECT_FALSE(q.Equals(BoxValue(Vector4{1.0f, 0.0f, 0.0f, 0.0f})));
    EXPECT_EQ(Text(Quaternion::get_identity().ToString()), "(0.0, 0.0, 0.0, 1.0)");
    // One decimal with halves rounded away from zero: 0.25 becomes 0.3 and -0.75 becomes -0.8. A
    // value that rounds to zero loses its minus sign, as -0.04 shows.
    EXPECT_EQ(Text(Quaternion{0.25f, -0.75f, 0.04f, -0.04f}.ToString()), "(0.3, -0.8, 0.0, 0.0)");
}

// The flat index is row + 4 * column throughout, and the error cases follow from it: an index is
// refused when it falls outside 0 to 15.
TEST(ManagedMatrix, IndexingRowsAndColumns)
{
    Matrix4x4 m = Sequence();
    EXPECT_EQ(m.m00, 1.0f);
    EXPECT_EQ(m.m10, 2.0f); // flat index 1 is row 1 of column 0
    EXPECT_EQ(m.get_Item(1, 2), m.m12);
    EXPECT_EQ(m.get_Item(1, 2), 10.0f); // flat index 9
    EXPECT_EQ(m.m33, 16.0f);
    // Column 1 is the flat run 4 to 7, values 5 to 8; row 1 steps by four through 1, 5, 9 and 13,
    // values 2, 6, 10 and 14.
    EXPECT_TRUE(m.GetColumn(1).Equals(BoxValue(Vector4{5.0f, 6.0f, 7.0f, 8.0f})));
    EXPECT_TRUE(m.GetRow(1).Equals(BoxValue(Vector4{2.0f, 6.0f, 10.0f, 14.0f})));

    const char* invalid = "IndexOutOfRangeException: Invalid matrix index!";
    EXPECT_EQ(Raised([&] { m.get_Item(16); }), invalid);
    EXPECT_EQ(Raised([&] { m.get_Item(-1); }), invalid);
    // Row 0, column 4 maps to flat index 16, the first one past the end.
    EXPECT_EQ(Raised([&] { m.get_Item(0, 4); }), invalid);
    EXPECT_EQ(Raised([&] { m.set_Item(-1, 0.0f); }), invalid);
    EXPECT_EQ(Raised([&] { m.GetColumn(4); }), invalid);
    EXPECT_EQ(Raised([&] { m.GetRow(-1); }), invalid);

    // SetColumn out of range fails before writing; SetRow(4) writes three
    // elements into the next column's slots first.
    const Vector4 v{-1.0f, -2.0f, -3.0f, -4.0f};
    Matrix4x4 columns = Sequence();
    EXPECT_EQ(Raised([&] { columns.SetColumn(4, v); }), invalid);
    EXPECT_TRUE(SameBits(columns, Sequence()));
    Matrix4x4 rows = Sequence();
    // Row 4 maps to flat indices 4, 8, 12 and 16. The first three are m01, m02 and m03 and are
    // written; only the fourth raises, so the matrix is left partly changed.
    EXPECT_EQ(Raised([&] { rows.SetRow(4, v); }), invalid);
    EXPECT_EQ(rows.m01, -1.0f);
    EXPECT_EQ(rows.m02, -2.0f);
    EXPECT_EQ(rows.m03, -3.0f);
    rows = Sequence();
    // Row -1 starts at flat index -1, so the very first write raises and nothing changes.
    EXPECT_EQ(Raised([&] { rows.SetRow(-1, v); }), invalid);
    EXPECT_TRUE(SameBits(rows, Sequence()));

    Matrix4x4 set = Matrix4x4::get_zero();
    set.SetColumn(2, v);
    set.SetRow(3, Vector4{9.0f, 8.0f, 7.0f, 6.0f});
    // Element m32 belongs to both column 2 and row 3. The row was set last, so its 7 replaces the
    // column's -4.
    EXPECT_TRUE(set.GetColumn(2).Equals(BoxValue(Vector4{-1.0f, -2.0f, -3.0f, 7.0f})));
    EXPECT_TRUE(set.GetRow(3).Equals(BoxValue(Vector4{9.0f, 8.0f, 7.0f, 6.0f})));
}

TEST(ManagedMatrix, ProductsAndTransforms)
{
    const Matrix4x4 a = Sequence();
    Matrix4x4 b = Sequence();
    // Two elements are changed so that a and b differ; with equal factors, a product taken in the
    // wrong order would go unnoticed.
    b.set_Item(0, 0, -1.0f);
    b.set_Item(3, 2, 0.5f);
    Matrix4x4f na, nb;
    std::memcpy(na.m_Data, &a, sizeof a);
    std::memcpy(nb.m_Data, &b, sizeof b);
    Matrix4x4 product = Matrix4x4::op_Multiply(a, b);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
        {
            // Every term is a small multiple of 0.5, which float holds exactly, so the sums can be
            // compared with equality whatever the order of adding.
            float expected = na.Get(r, 0) * nb.Get(0, c) + na.Get(r, 1) * nb.Get(1, c) +
                             na.Get(r, 2) * nb.Get(2, c) + na.Get(r, 3) * nb.Get(3, c);
            EXPECT_EQ(product.get_Item(r, c), expected) << r << "," << c;
        }
    EXPECT_TRUE(Matrix4x4::op_Multiply(Matrix4x4::get_identity(), a).Equals(BoxValue(a)));

    // A vector of (1, 0, 0, 1) adds column 0 and column 3: 1 + 13 = 14, 2 + 14 = 16, and so on.
    Vector4 column = Matrix4x4::op_Multiply(a, Vector4{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(column.Equals(BoxValue(Vector4{14.0f, 16.0f, 18.0f, 20.0f})));

    // Translation lives in m03, m13, m23.
    const Vector3 p{1.0f, 2.0f, 3.0f};
    Matrix4x4 trs =
        Matrix4x4::TRS(Vector3{5.0f, -6.0f, 7.0f}, Quaternion::get_identity(), Vector3::get_one());
    Matrix4x4 expectedTrs = Matrix4x4::get_identity();
    expectedTrs.m03 = 5.0f;
    expectedTrs.m13 = -6.0f;
    expectedTrs.m23 = 7.0f;
    EXPECT_TRUE(trs.Equals(BoxValue(expectedTrs)));
    EXPECT_TRUE(Vector3(trs.MultiplyPoint3x4(p)).Equals(BoxValue(Vector3{6.0f, -4.0f, 10.0f})));
    EXPECT_TRUE(Vector3(trs.MultiplyPoint(p)).Equals(BoxValue(Vector3{6.0f, -4.0f, 10.0f})));
    // A vector is a direction, so the translation must not move it: p comes back as it was, while
    // the points above are shifted.
    EXPECT_TRUE(Vector3(trs.MultiplyVector(p)).Equals(BoxValue(p)));
    Matrix4x4 setTrs = Matrix4x4::get_zero();
    // Starting from the zero matrix shows that SetTRS writes the whole matrix, the 1 in m33
    // included.
    setTrs.SetTRS(Vector3{5.0f, -6.0f, 7.0f}, Quaternion::get_identity(), Vector3::get_one());
    EXPECT_TRUE(SameBits(setTrs, trs));

    // The projective divide: one division, then three products.
    Matrix4x4 projective = Matrix4x4::get_identity();
    projective.m30 = 1.0f;
    projective.m33 = 2.0f;
    // w is 1 * 1 + 2 = 3 for this point. The expected values multiply by 1 / 3 because dividing by
    // 3 directly may round differently.
    Vector3 divided = projective.MultiplyPoint(Vector3{1.0f, 3.0f, 6.0f});
    EXPECT_EQ(divided.x, 1.0f * (1.0f / 3.0f));
    EXPECT_EQ(divided.y, 3.0f * (1.0f / 3.0f));
    EXPECT_EQ(divided.z, 6.0f * (1.0f / 3.0f));
    projective.m33 = -1.0f;
    // With m33 = -1 and x = 1, w is 1 - 1 = 0, so x becomes 1 times infinity. A zero x would give
    // NaN instead.
    EXPECT_TRUE(std::isinf(projective.MultiplyPoint(Vector3{1.0f, 0.0f, 0.0f}).x)) << "w = 0 is not guarded";

    Matrix4x4 scale = Matrix4x4::Scale(Vector3{2.0f, 3.0f, 4.0f});
    EXPECT_TRUE(Vector3(scale.MultiplyPoint3x4(p)).Equals(BoxValue(Vector3{2.0f, 6.0f, 12.0f})));
    EXPECT_EQ(scale.m33, 1.0f);
    EXPECT_EQ(scale.m01, 0.0f);
}

TEST(ManagedMatrix, InternalCallsGiveTheNativeResultsExactly)
{
    // The plain sequence is singular, since its columns rise in equal steps. The changed diagonal
    // makes it invertible, which the comparisons below rely on.
    Matrix4x4 m = Sequence();
    m.m00 = 3.0f;
    m.m11 = -7.0f;
    m.m22 = 0.5f;
    m.m33 = 11.0f;
    Matrix4x4f native;
    std::memcpy(native.m_Data, &m, sizeof m);

    Matrix4x4f nativeInverse;
    // Stops the test if the native inversion fails, as every comparison after it would then be
    // against a meaningless matrix.
    ASSERT_TRUE(native.InvertGeneral(nativeInverse));
    EXPECT_TRUE(SameBits(Matrix4x4::Inverse(m), FromNative(nativeInverse)));
    EXPECT_TRUE(SameBits(m.get_inverse(), FromNative(nativeInverse)));
    // Starts as the identity, so a destination that was left unwritten could not pass for the
    // inverse.
    Matrix4x4 dest = Matrix4x4::get_identity();
    EXPECT_TRUE(Matrix4x4::Invert(m, dest));
    EXPECT_TRUE(SameBits(dest, FromNative(nativeInverse)));

    Matrix4x4f nativeTranspose = native;
    nativeTranspose.Transpose();
    EXPECT_TRUE(SameBits(Matrix4x4::Transpose(m), FromNative(nativeTranspose)));
    EXPECT_TRUE(SameBits(m.get_transpose(), FromNative(nativeTranspose)));
    EXPECT_EQ(m.get_transpose().m01, m.m10);

    Quaternion q = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    Matrix4x4f nativeTrs;
    nativeTrs.SetPositionRotationScale(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(q.x, q.y, q.z, q.w),
                                       Vector3f(2.0f, 0.5f, -1.0f));
    // The uneven scale with a negative z, on top of a turn about all three axes, tells apart
    // implementations that apply scale and rotation in another order.
    EXPECT_TRUE(SameBits(Matrix4x4::TRS(Vector3{1.0f, 2.0f, 3.0f}, q, Vector3{2.0f, 0.5f, -1.0f}),
                         FromNative(nativeTrs)));

    Matrix4x4f ortho, perspective;
    ortho.SetOrtho(-2.0f, 3.0f, -1.0f, 4.0f, 0.3f, 1000.0f);
    perspective.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    EXPECT_TRUE(SameBits(Matrix4x4::Ortho(-2.0f, 3.0f, -1.0f, 4.0f, 0.3f, 1000.0f), FromNative(ortho)));
    EXPECT_TRUE(SameBits(Matrix4x4::Perspective(60.0f, 1.5f, 0.3f, 1000.0f), FromNative(perspective)));

    // Singular matrices never fail loudly: the zero matrix.
    const Matrix4x4 zero = Matrix4x4::get_zero();
    EXPECT_TRUE(SameBits(Matrix4x4::get_zero().get_inverse(), zero));
    Matrix4x4 singularDest = Matrix4x4::get_identity();
    // Invert reports failure through its result and still overwrites the destination: the identity
    // put there is replaced by zeros.
    EXPECT_FALSE(Matrix4x4::Invert(zero, singularDest));
    EXPECT_TRUE(SameBits(singularDest, zero));
    Matrix4x4 rankTwo = Matrix4x4::get_identity();
    rankTwo.m22 = 0.0f;
    // A single zero on the diagonal of the identity makes the determinant zero, so this matrix has
    // no inverse although most of it is intact.
    EXPECT_TRUE(SameBits(Matrix4x4::Inverse(rankTwo), zero));

    // The identity test, strictly within 1e-05.
    const struct
    {
        float m03;
        bool identity;
    } identities[] = {{0.0f, true}, {9e-06f, true}, {1e-05f, false}, {-2e-05f, false}};
    for (const auto& c : identities)
    {
        Matrix4x4 almost = Matrix4x4::get_identity();
        almost.m03 = c.m03;
        // Only one translation element is changed, so each case depends on that element's distance
        // from 0 alone; a value of exactly 1e-05 is already too far.
        EXPECT_EQ(almost.get_isIdentity(), c.identity) << c.m03;
    }
    Matrix4x4 zeroCopy = zero;
    EXPECT_FALSE(zeroCopy.get_isIdentity());
}

TEST(ManagedMatrix, EqualityHashAndTexts)
{
    Matrix4x4 a = Matrix4x4::get_identity();
    Matrix4x4 b = a;
    b.m12 = 1e-06f;
    // The operators allow a small difference: 1e-06 in one element passes and 1e-05 does not.
    // Equals compares exactly and refuses even the smaller one.
    EXPECT_TRUE(Matrix4x4::op_Equality(a, b));
    EXPECT_FALSE(Matrix4x4::op_Inequality(a, b));
    EXPECT_FALSE(a.Equals(BoxValue(b)));
    b.m12 = 1e-05f;
    EXPECT_FALSE(Matrix4x4::op_Equality(a, b));
    EXPECT_TRUE(Matrix4x4::op_Inequality(a, b));
    Matrix4x4 nan = Matrix4x4::get_identity();
    nan.m30 = NAN;
    EXPECT_TRUE(nan.Equals(BoxValue(nan)));
    // The two comparisons part ways on NaN as well: Equals finds a matrix equal to itself, the
    // operator does not.
    EXPECT_FALSE(Matrix4x4::op_Equality(nan, nan));
    EXPECT_FALSE(a.Equals(BoxValue(Quaternion::get_identity())));

    Matrix4x4 s = Sequence();
    // Combines the four column hashes with the shifts 0, left 2, right 2 and right 1. The exact
    // number matters, as it has to match this formula bit for bit.
    int32_t expected = s.GetColumn(0).GetHashCode() ^ (s.GetColumn(1).GetHashCode() << 2) ^
                       (s.GetColumn(2).GetHashCode() >> 2) ^ (s.GetColumn(3).GetHashCode() >> 1);
    EXPECT_EQ(s.GetHashCode(), expected);
    // Column k of the identity hashes as h(1) shifted by its place in Vector4's hash.
    const int32_t one = 1065353216;
    // Each column holds its 1 in a different component, so the shift is applied twice: column 1
    // gives left 2 and left 2 again, hence 4. The unsigned cast keeps that left shift clear of
    // signed overflow.
    EXPECT_EQ(Matrix4x4::get_identity().GetHashCode(),
              one ^ (int32_t)((uint32_t)one << 4) ^ ((one >> 2) >> 2) ^ ((one >> 1) >> 1));

    EXPECT_EQ(Text(Matrix4x4::get_identity().ToString()), "1.00000\t0.00000\t0.00000\t0.00000\n"
                                                          "0.00000\t1.00000\t0.00000\t0.00000\n"
                                                          "0.00000\t0.00000\t1.00000\t0.00000\n"
                                                          "0.00000\t0.00000\t0.00000\t1.00000\n");
    // The text goes row by row, with tabs between elements and a line feed after each row,
    // although storage goes by columns: the first line reads 1, 5, 9, 13.
    EXPECT_EQ(Text(s.ToString(nabrix::StringNewUtf8("F1"))), "1.0\t5.0\t9.0\t13.0\n"
                                                             "2.0\t6.0\t10.0\t14.0\n"
                                                             "3.0\t7.0\t11.0\t15.0\n"
                                                             "4.0\t8.0\t12.0\t16.0\n");
    Matrix4x4 odd = Matrix4x4::get_zero();
    odd.m00 = -0.0f;
    odd.m01 = 1e-06f;
    odd.m02 = -123456.7f;
    odd.m03 = INFINITY;
    // Only the first row is compared, 39 characters long. At five decimals both -0.0 and 1e-06
    // print as plain zero.
    EXPECT_EQ(Text(odd.ToString()).substr(0, 39), "0.00000\t0.00000\t-123456.70000\tInfinity\n");
    // A null format does not fall back to five decimals: it gives the general form, which keeps
    // 1E-06 visible.
    EXPECT_EQ(Text(odd.ToString(nullptr)).substr(0, 27), "0\t1E-06\t-123456.7\tInfinity\n");
}
} // namespace QuaternionMatrixTests
