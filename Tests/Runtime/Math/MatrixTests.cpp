/*
 * Pins down the conventions and numeric behaviour of Matrix4x4f and Matrix3x3f: storage order,
 * order of multiplication, inversion, projection and array transforms. Results are compared with
 * independently written formulas, with hand-worked numbers, or with the same transform composed
 * from simple matrices by the small builders at the top. Where an output may alias an input, the
 * call is repeated in place and must give the same result. Zero tolerance marks results that must
 * match exactly; the other tolerances leave room for float rounding.
 */
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rotation.h"
#include "Tests/Runtime/Math/MathTestUtils.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{
Matrix4x4f Translation(const Vector3f& t)
{
    Matrix4x4f m;
    m.SetTranslate(t);
    return m;
}

Matrix4x4f ScaleMatrix(const Vector3f& s)
{
    Matrix4x4f m;
    m.SetScale(s);
    return m;
}

Matrix4x4f RotationMatrix(const Vector3f& axis, float angle)
{
    Matrix3x3f r;
    // The axis is normalised here, so callers can pass any nonzero direction, such as (1, 2, 3).
    // The angle is in radians.
    r.SetAxisAngle(Normalize(axis), angle);
    Matrix4x4f m;
    m.FromMatrix3x3(r);
    return m;
}

Matrix4x4f Trs(const Vector3f& t, const Quaternionf& q, const Vector3f& s)
{
    Matrix4x4f m;
    m.SetPositionRotationScale(t, q, s);
    return m;
}
} // namespace

TEST(Matrix4x4, StorageIsColumnMajor)
{
    const Matrix4x4f m = Translation(Vector3f(1, 2, 3));
    // Element (row, column) is stored at column * 4 + row, so the translation in column 3 takes
    // indices 12, 13 and 14.
    EXPECT_EQ(m[12], 1.0f);
    EXPECT_EQ(m[13], 2.0f);
    EXPECT_EQ(m[14], 3.0f);
    EXPECT_EQ(m.Get(0, 3), 1.0f);
    EXPECT_EQ(m.GetPosition(), Vector3f(1, 2, 3));
}

TEST(Matrix4x4, ProductAppliesRightOperandFirst)
{
    // (T * S) p = T (S p): scale first, then translate.
    const Matrix4x4f ts = Translation(Vector3f(10, 0, 0)) * ScaleMatrix(Vector3f(2, 2, 2));
    // (1, 1, 1) is scaled to (2, 2, 2) and then moved by 10 in x, giving (12, 2, 2).
    EXPECT_EQ(ts.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(12, 2, 2));
    const Matrix4x4f st = ScaleMatrix(Vector3f(2, 2, 2)) * Translation(Vector3f(10, 0, 0));
    // With the operands swapped the move comes first: (11, 1, 1), then doubled to (22, 2, 2).
    EXPECT_EQ(st.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(22, 2, 2));

    Matrix4x4f inPlace = Translation(Vector3f(10, 0, 0));
    inPlace *= ScaleMatrix(Vector3f(2, 2, 2));
    EXPECT_TRUE(MatrixNear(inPlace, ts, 0.0f));
}

TEST(Matrix4x4, ProductMatchesElementFormula)
{
    TestRandom rnd;
    for (int n = 0; n < 20; ++n)
    {
        Matrix4x4f a, b;
        for (int i = 0; i < 16; ++i)
        {
            a[i] = rnd.Next(-4, 4);
            b[i] = rnd.Next(-4, 4);
        }
        Matrix4x4f expected;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                // The reference is summed in double and rounded to float once, so it is closer to
                // the true value than the float product. That is why a small tolerance is needed
                // here.
                double sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += double(a.Get(r, k)) * b.Get(k, c);
                expected.Get(r, c) = float(sum);
            }
        EXPECT_TRUE(MatrixNear(a * b, expected, 1e-5f));
        // *= reads and writes the same matrix, so each old row must be read in full before its
        // elements are replaced.
        Matrix4x4f aliased = a;
        aliased *= b;
        EXPECT_TRUE(MatrixNear(aliased, expected, 1e-5f));
    }
}

// Translate and Scale multiply from the right, so they act in the matrix's own space, before the
// rotation and scale it already holds. Multiplying from the left would fail here, because the base
// matrix is rotated and scaled unevenly.
TEST(Matrix4x4, TranslateAndScaleAppendOnTheRight)
{
    const Matrix4x4f base =
        Trs(Vector3f(1, 2, 3), EulerToQuaternion(Vector3f(0.3f, 0.2f, 0.1f)), Vector3f(1, 2, 3));
    Matrix4x4f translated = base;
    translated.Translate(Vector3f(4, 5, 6));
    EXPECT_TRUE(MatrixNear(translated, base * Translation(Vector3f(4, 5, 6)), 1e-5f));

    Matrix4x4f scaled = base;
    scaled.Scale(Vector3f(2, 3, 4));
    EXPECT_TRUE(MatrixNear(scaled, base * ScaleMatrix(Vector3f(2, 3, 4)), 1e-5f));
}

TEST(Matrix4x4, MultiplyAffineMatricesIgnoresBottomRows)
{
    const Matrix4x4f a =
        Trs(Vector3f(1, -2, 3), EulerToQuaternion(Vector3f(0.5f, 1.0f, -0.25f)), Vector3f(2, 1, 0.5f));
    const Matrix4x4f b =
        Trs(Vector3f(-4, 0, 2), EulerToQuaternion(Vector3f(-1.0f, 0.1f, 2.0f)), Vector3f(1, 3, 1));
    // The bottom row of the left operand is spoiled on purpose. The result must equal the product
    // of the clean matrices, which shows that these elements are never used, and its own bottom
    // row must be written as 0, 0, 0, 1.
    Matrix4x4f aGarbage = a;
    aGarbage.Get(3, 0) = 7.0f;
    aGarbage.Get(3, 3) = 9.0f;
    Matrix4x4f out;
    MultiplyAffineMatrices(aGarbage, b, out);
    EXPECT_TRUE(MatrixNear(out, a * b, 1e-5f));
    EXPECT_EQ(out.Get(3, 0), 0.0f);
    EXPECT_EQ(out.Get(3, 3), 1.0f);

    Matrix4x4f aliased = a;
    MultiplyAffineMatrices(aliased, b, aliased);
    EXPECT_TRUE(MatrixNear(aliased, a * b, 1e-5f));
}

TEST(Matrix4x4, MultiplyAffineMatricesGivesTheBitsOfTheElementByElementProduct)
{
    // Each element as the product defines it, added left to right.
    auto product = [](const Matrix4x4f& a, const Matrix4x4f& b)
    {
        Matrix4x4f out;
        for (int c = 0; c < 4; ++c)
        {
            for (int r = 0; r < 3; ++r)
            {
                float sum = a.Get(r, 0) * b.Get(0, c);
                sum = sum + a.Get(r, 1) * b.Get(1, c);
                sum = sum + a.Get(r, 2) * b.Get(2, c);
                // Only column 3 adds the translation. Adding a(r, 3) * 0 in the other columns
                // would look harmless, but it can turn a sum of -0 into +0, and it gives NaN when
                // a(r, 3) is infinite.
                out.Get(r, c) = c == 3 ? sum + a.Get(r, 3) : sum;
            }
            out.Get(3, c) = c == 3 ? 1.0f : 0.0f;
        }
        return out;
    };
    // These values feed the cases where a shortcut in the arithmetic shows. In the rounding case
    // (1e8 + 1) - 1e8 is 0 in float, while (1e8 - 1e8) + 1 is 1, so a different order of additions
    // changes the result.
    const float inf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    struct Case
    {
        const char* name;
        std::vector<float> values;
    } cases[] = {
        {"ordinary values", {0.3f, -1.7f, 2.25f, 1e-3f, 7.0f, -0.125f, 3.3333f, 1.0f}},
        {"negative and positive zeros", {-0.0f, 0.0f, 1.0f, -1.0f, -0.0f, 2.0f}},
        {"sums that round differently in another order", {1e8f, 1.0f, -1e8f, 3.0f, 0.1f, 16777216.0f}},
        {"subnormals", {tiny, -tiny, 1e-38f, 0.5f, -2.0f, 1e-30f}},
        {"overflow and infinities", {3e38f, 2.0f, -3e38f, inf, 1.0f, -inf, 0.0f}},
    };
    // The seed is fixed and the standard defines the output of mt19937, so the same matrices are
    // drawn on every run and platform.
    std::mt19937 random(7);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 50; ++round)
        {
            Matrix4x4f a, b;
            for (int i = 0; i < 16; ++i)
            {
                // The bottom rows are filled from the list as well. The affine product must ignore
                // them, just as the reference lambda does.
                a[i] = c.values[random() % c.values.size()];
                b[i] = c.values[random() % c.values.size()];
            }
            const Matrix4x4f expected = product(a, b);
            Matrix4x4f out;
            MultiplyAffineMatrices(a, b, out);
            // Both aliasing directions are tried, since an implementation can cope with an output
            // over one operand and still spoil the other.
            Matrix4x4f intoA = a, intoB = b;
            MultiplyAffineMatrices(intoA, b, intoA);
            MultiplyAffineMatrices(a, intoB, intoB);
            for (int i = 0; i < 16; ++i)
            {
                // Which of two NaNs a sum passes on depends on the operand
                // order the compiler picks: a NaN only has to stay one.
                if (std::isnan(expected[i]))
                {
                    EXPECT_TRUE(std::isnan(out[i]) && std::isnan(intoA[i]) && std::isnan(intoB[i])) << i;
                    continue;
                }
                // The comparison is on bits because == treats -0 and +0 as equal, and the sign of
                // a zero is part of what is being tested.
                EXPECT_EQ(std::bit_cast<uint32_t>(out[i]), std::bit_cast<uint32_t>(expected[i])) << i;
                EXPECT_EQ(std::bit_cast<uint32_t>(intoA[i]), std::bit_cast<uint32_t>(expected[i])) << i;
                EXPECT_EQ(std::bit_cast<uint32_t>(intoB[i]), std::bit_cast<uint32_t>(expected[i])) << i;
            }
        }
    }
}

TEST(Matrix4x4, BuildersFillTheDocumentedElements)
{
    Matrix4x4f m;
    // SetBasisTransposed takes the three vectors as rows. MakeMatrix reads row by row, so the
    // numbers appear in the same order in both.
    m.SetBasisTransposed(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_TRUE(MatrixNear(m, MakeMatrix({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1}), 0.0f));

    // Here the axes become columns and the position the last column: row 0 reads 1, 4, 7, 10.
    m.SetPositionAndAxes(Vector3f(10, 11, 12), Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_TRUE(MatrixNear(m, MakeMatrix({1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12, 0, 0, 0, 1}), 0.0f));

    Matrix3x3f three;
    three.SetBasisTransposed(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    m.FromMatrix3x3(three);
    EXPECT_TRUE(MatrixNear(m, MakeMatrix({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1}), 0.0f));
    Matrix3x3f back;
    back.FromMatrix4x4(m);
    EXPECT_TRUE(MatrixNear(back, three, 0.0f));

    const float values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The array is taken in storage order, column by column: values[1] lands at row 1, column 0,
    // and values[4] at row 0, column 1.
    m.CopyFromArray(values);
    EXPECT_EQ(m.Get(1, 0), 2.0f);
    EXPECT_EQ(m.Get(0, 1), 5.0f);
}

TEST(Matrix4x4, PositionRotationScaleComposesTranslationRotationScale)
{
    const Vector3f t(3, -1, 2);
    // A rotation that belongs to no single axis, with an uneven scale, so that a wrong order of
    // the three factors changes the result.
    const Quaternionf q = Normalize(Quaternionf(0.2f, -0.4f, 0.1f, 0.9f));
    const Vector3f s(2, 0.5f, 3);
    Matrix4x4f r;
    QuaternionToMatrix4x4(q, r);
    EXPECT_TRUE(MatrixNear(Trs(t, q, s), Translation(t) * r * ScaleMatrix(s), 1e-5f));

    Matrix4x4f pr;
    pr.SetPositionRotation(t, q);
    EXPECT_TRUE(MatrixNear(pr, Translation(t) * r, 1e-6f));
}

TEST(Matrix4x4, InversePositionRotationUndoesPositionRotation)
{
    const struct
    {
        Vector3f position;
        Vector3f euler;
    } cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
        {Vector3f(1, 2, 3), Vector3f(0.3f, -1.2f, 2.5f)},
        {Vector3f(-100, 50, 0.25f), Vector3f(Math::kHalfPi, 0, 0)},
    };
    for (const auto& c : cases)
    {
        const Quaternionf q = EulerToQuaternion(c.euler);
        Matrix4x4f forward, inverse;
        forward.SetPositionRotation(c.position, q);
        inverse.SetInversePositionRotation(c.position, q);
        // The offsets go up to 100, where neighbouring floats are about 8e-6 apart, so the
        // rounding left after the translations cancel needs the wider tolerance of 1e-4.
        EXPECT_TRUE((inverse * forward).IsIdentity(1e-4f)) << inverse * forward;
    }
}

TEST(Matrix4x4, InvertGeneral)
{
    // Each row and each column holds a single 1, so the matrix only reorders coordinates. Its
    // first diagonal element is 0, so elimination cannot start without a row swap.
    const Matrix4x4f permutation = MakeMatrix({0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0});
    Matrix4x4f perspective;
    perspective.SetPerspective(60, 1.5f, 0.3f, 1000);
    const struct
    {
        const char* name;
        Matrix4x4f m;
        float tolerance;
    } invertible[] = {
        {"identity", Identity4(), 0.0f},
        {"trs", Trs(Vector3f(1, 2, 3), EulerToQuaternion(Vector3f(0.4f, 1.1f, -0.7f)), Vector3f(2, 3, 0.5f)),
         1e-5f},
        {"perspective", perspective, 1e-4f},
        {"needs pivoting", MakeMatrix({0, 0, 2, 1, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 1}), 1e-6f},
        {"general", MakeMatrix({2, -1, 0, 3, 1, 3, -2, 0, 0, 5, 1, -1, 4, 0, 2, 1}), 1e-5f},
    };
    for (const auto& c : invertible)
    {
        SCOPED_TRACE(c.name);
        Matrix4x4f inverse;
        ASSERT_TRUE(c.m.InvertGeneral(inverse));
        // Both products are checked: a left inverse and a right inverse round differently. The
        // extra 1e-6 keeps the identity case from demanding a zero difference.
        EXPECT_TRUE(MatrixNear(c.m * inverse, Identity4(), c.tolerance + 1e-6f));
        EXPECT_TRUE(MatrixNear(inverse * c.m, Identity4(), c.tolerance + 1e-6f));

        // Inverting into the matrix itself must give the same floats as a separate output, so the
        // input has to be read completely before the result is stored.
        Matrix4x4f inPlace = c.m;
        ASSERT_TRUE(inPlace.InvertGeneral(inPlace));
        EXPECT_TRUE(MatrixNear(inPlace, inverse, 0.0f));
    }

    // A permutation matrix inverts to its transpose exactly.
    Matrix4x4f inverse;
    ASSERT_TRUE(permutation.InvertGeneral(inverse));
    Matrix4x4f transposed = permutation;
    transposed.Transpose();
    EXPECT_TRUE(MatrixNear(inverse, transposed, 0.0f));

    const struct
    {
        const char* name;
        Matrix4x4f m;
    } singular[] = {
        {"zero row", MakeMatrix({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3})},
        {"zero column", MakeMatrix({0, 2, 3, 4, 0, 1, 0, 0, 0, 6, 7, 8, 0, 1, 2, 3})},
        {"equal rows", MakeMatrix({1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3})},
        {"zero", MakeMatrix({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const auto& c : singular)
    {
        SCOPED_TRACE(c.name);
        // The output starts as the identity, so the zeros below prove that a failed inversion
        // clears its output and does not just leave it alone.
        Matrix4x4f out = Identity4();
        EXPECT_FALSE(c.m.InvertGeneral(out));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(out[i], 0.0f);
    }
}

TEST(Matrix4x4, InvertAffine)
{
    const Matrix4x4f m =
        Trs(Vector3f(5, -3, 2), EulerToQuaternion(Vector3f(1.0f, -0.5f, 0.25f)), Vector3f(2, 4, 0.5f));
    Matrix4x4f inverse;
    ASSERT_TRUE(m.InvertAffine(inverse));
    EXPECT_TRUE(MatrixNear(m * inverse, Identity4(), 1e-5f));
    // The bottom row is exact, not merely close: an affine inverse has 0, 0, 0, 1 there by
    // definition.
    EXPECT_EQ(inverse.Get(3, 0), 0.0f);
    EXPECT_EQ(inverse.Get(3, 3), 1.0f);

    Matrix4x4f aliased = m;
    ASSERT_TRUE(aliased.InvertAffine(aliased));
    EXPECT_TRUE(MatrixNear(aliased, inverse, 0.0f));

    // det = 1e-15, det^2 = 1e-30: below the affine threshold, though the
    // general inverse copes.
    const Matrix4x4f tiny = ScaleMatrix(Vector3f(1e-5f, 1e-5f, 1e-5f));
    // Starts from the identity for the same reason as in the singular cases above: failure has to
    // overwrite it with zeros.
    Matrix4x4f out = Identity4();
    EXPECT_FALSE(tiny.InvertAffine(out));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], 0.0f);
    EXPECT_TRUE(tiny.InvertGeneral(out));
    // The inverse of a scale by 1e-5 is a scale by 1e5. Neighbouring floats of that size are about
    // 0.008 apart, so a tolerance of 1 is still tight in relative terms.
    EXPECT_NEAR(out[0], 1e5f, 1.0f);
}

TEST(Matrix4x4, Determinant)
{
    EXPECT_EQ(Identity4().GetDeterminant(), 1.0);
    // Translation and rotation leave the determinant alone, so only the scale counts: 2 * 3 * 4 =
    // 24.
    EXPECT_NEAR(Trs(Vector3f(1, 2, 3), EulerToQuaternion(Vector3f(0.3f, 0.2f, 0.1f)), Vector3f(2, 3, 4))
                    .GetDeterminant(),
                24.0, 1e-4);
    // The identity with two rows swapped; one swap flips the sign.
    EXPECT_EQ(MakeMatrix({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}).GetDeterminant(), -1.0);
    EXPECT_EQ(MakeMatrix({1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3}).GetDeterminant(), 0.0);
    // Expanding along the first row: 2 * 19 + 1 * 11 - 3 * 62 = 38 + 11 - 186 = -137.
    EXPECT_EQ(MakeMatrix({2, -1, 0, 3, 1, 3, -2, 0, 0, 5, 1, -1, 4, 0, 2, 1}).GetDeterminant(), -137.0);
}

TEST(Matrix4x4, IdentityAndApproximateComparisonsAreStrict)
{
    // The difference must be strictly below the threshold, so with a threshold of 0 even a perfect
    // identity is rejected. Callers need a positive threshold.
    EXPECT_FALSE(Identity4().IsIdentity(0.0f));
    EXPECT_TRUE(Identity4().IsIdentity(1e-6f));
    Matrix4x4f nearly = Identity4();
    // Index 5 is the diagonal element at row 1, column 1. Its error is exactly 0.5, which fails at
    // a threshold of 0.5 and passes just above it.
    nearly[5] = 1.0f + 0.5f;
    EXPECT_FALSE(nearly.IsIdentity(0.5f));
    EXPECT_TRUE(nearly.IsIdentity(0.50001f));

    EXPECT_FALSE(CompareMatricesApproximately(Identity4(), Identity4(), 0.0f));
    EXPECT_TRUE(CompareMatricesApproximately(Identity4(), nearly, 0.6f));
    EXPECT_FALSE(CompareMatricesApproximately(Identity4(), nearly, 0.5f));
}

TEST(Matrix4x4, ClassifyMatrixScale)
{
    // Storage is by column, so index 0 is the only nonzero element of the first column, and
    // clearing it leaves an axis of length 0.
    Matrix4x4f zeroColumn = Identity4();
    zeroColumn[0] = 0.0f;
    const struct
    {
        const char* name;
        Matrix4x4f m;
        int expected;
        float expectedScale;
    } cases[] = {
        {"identity", Identity4(), kNoScaleTransform, 1.0f},
        {"rotation", RotationMatrix(Vector3f(1, 2, 3), 1.2f), kNoScaleTransform, 1.0f},
        {"translated rotation",
         Trs(Vector3f(100, 0, 0), EulerToQuaternion(Vector3f(2, 1, 0)), Vector3f(1, 1, 1)), kNoScaleTransform,
         1.0f},
        {"uniform 2", ScaleMatrix(Vector3f(2, 2, 2)), kUniformScaleTransform, 2.0f},
        {"uniform 0.5 rotated",
         Trs(Vector3f(0, 0, 0), EulerToQuaternion(Vector3f(0.3f, 0, 0)), Vector3f(0.5f, 0.5f, 0.5f)),
         kUniformScaleTransform, 0.5f},
        {"non-uniform", ScaleMatrix(Vector3f(1, 2, 1)), kNonUniformScaleTransform, 1.0f},
        {"zero column", zeroColumn, kNonUniformScaleTransform, 1.0f},
        {"mirror", ScaleMatrix(Vector3f(-1, 1, 1)), kNoScaleTransform, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A value that no case expects, so a path that forgot to write the scale would show. Cases
        // that are not uniform scales still have to report 1.
        float scale = -7.0f;
        // The mirror case expects no scale: its axes all have length 1, and the flipped sign is
        // not reported.
        EXPECT_EQ(ClassifyMatrixScale(c.m, scale, 1e-5f), c.expected);
        EXPECT_NEAR(scale, c.expectedScale, 1e-6f);
    }
}

TEST(Matrix4x4, ProjectionsMapNearAndFarToClipRange)
{
    const float n = 0.5f, f = 50.0f;
    Matrix4x4f perspective, cotan, frustum, ortho;
    perspective.SetPerspective(60.0f, 1.0f, n, f);
    // The cotangent form takes 1 / tan of half the field of view. Half of 60 degrees is pi / 6
    // radians, so the value is about 1.732.
    cotan.SetPerspectiveCotan(1.0f / std::tan(Math::kPi / 6.0f), n, f);
    // Half the height of the view at the near plane: 0.5 * tan(30 degrees) is about 0.289. With an
    // aspect of 1 it is also half the width, so all three perspective builders describe the same
    // view.
    const float h = n * std::tan(Math::kPi / 6.0f);
    frustum.SetFrustum(-h, h, h, -h, n, f);
    ortho.SetOrtho(-2, 2, -1, 1, n, f);
    const struct
    {
        const char* name;
        const Matrix4x4f& m;
    } cases[] = {{"perspective", perspective}, {"cotan", cotan}, {"frustum", frustum}, {"ortho", ortho}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The camera looks down the negative z axis, so the near plane lies at z = -n and the far
        // plane at z = -f. They map to -1 and +1 after the divide.
        for (const auto& [z, expected] :
             {std::pair<float, float>(-n, -1.0f), std::pair<float, float>(-f, 1.0f)})
        {
            // Only the terms for a point on the view axis are written out: x and y are 0 there and
            // drop out. The divide by w is what makes the perspective cases comparable with the
            // orthographic one.
            const float clipZ = c.m.Get(2, 2) * z + c.m.Get(2, 3);
            const float clipW = c.m.Get(3, 2) * z + c.m.Get(3, 3);
            EXPECT_NEAR(clipZ / clipW, expected, 1e-5f);
        }
    }
    EXPECT_TRUE(MatrixNear(perspective, cotan, 1e-6f));
    EXPECT_TRUE(MatrixNear(perspective, frustum, 1e-5f));
}

TEST(Matrix4x4, PerspectiveElements)
{
    Matrix4x4f m;
    m.SetPerspective(90.0f, 1.0f, 0.1f, 1000.0f);
    EXPECT_NEAR(m.Get(0, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(m.Get(1, 1), 1.0f, 1e-6f);
    // -(f + n) / (f - n) = -1000.1 / 999.9, about -1.0002. The next element is -2 * f * n / (f -
    // n) = -200 / 999.9, about -0.20002.
    EXPECT_NEAR(m.Get(2, 2), -1.0002f, 1e-6f);
    EXPECT_NEAR(m.Get(2, 3), -0.20002f, 1e-6f);
    EXPECT_EQ(m.Get(3, 2), -1.0f);
    EXPECT_EQ(m.Get(3, 3), 0.0f);

    m.SetPerspective(90.0f, 2.0f, 0.1f, 1000.0f);
    // The aspect ratio divides only the x scale: 1 / 2 = 0.5.
    EXPECT_NEAR(m.Get(0, 0), 0.5f, 1e-6f);

    // Off-centre frustum: top before bottom in the argument list.
    m.SetFrustum(-1, 3, 2, -1, 1, 10);
    // Width is 3 - (-1) = 4 and near is 1, so the x scale is 2 * 1 / 4 = 0.5 and the x shift (3 +
    // -1) / 4 = 0.5.
    EXPECT_FLOAT_EQ(m.Get(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(m.Get(0, 2), 0.5f);
    // Height is 2 - (-1) = 3: the y scale is 2 * 1 / 3 and the shift (2 + -1) / 3.
    EXPECT_FLOAT_EQ(m.Get(1, 1), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(m.Get(1, 2), 1.0f / 3.0f);

    m.SetOrtho(0, 4, 0, 2, -1, 1);
    // The box runs from 0 to 4 in x and 0 to 2 in y. z = -1 is the far plane, because depth counts
    // along negative z, so that corner maps to +1 in all three axes.
    EXPECT_TRUE(VectorNear(m.MultiplyPoint3(Vector3f(4, 2, -1)), Vector3f(1, 1, 1), 1e-6f));
    EXPECT_TRUE(VectorNear(m.MultiplyPoint3(Vector3f(0, 0, 1)), Vector3f(-1, -1, -1), 1e-6f));
}

TEST(Matrix4x4, ArrayTransforms)
{
    const Matrix4x4f m =
        Trs(Vector3f(1, 2, 3), EulerToQuaternion(Vector3f(0.3f, 0.6f, 0.9f)), Vector3f(2, 2, 2));
    const std::vector<Vector3f> input = {Vector3f(1, 0, 0), Vector3f(0, -2, 5), Vector3f(3, 3, 3)};
    const int count = static_cast<int>(input.size());

    std::vector<Vector3f> points(count), directions(count);
    TransformPointArray(m, input.data(), points.data(), count);
    TransformDirectionArray(m, input.data(), directions.data(), count);
    for (int i = 0; i < count; ++i)
    {
        // Exact equality: the array versions must do the same arithmetic as the single-vector
        // calls, with the translation applied to points only.
        EXPECT_EQ(points[i], m.MultiplyPoint3(input[i]));
        EXPECT_EQ(directions[i], m.MultiplyVector3(input[i]));
    }

    std::vector<Vector3f> inPlace = input;
    TransformPointArray(m, inPlace.data(), inPlace.data(), count);
    EXPECT_EQ(inPlace, points);

    // Strided: 20-byte input records, 16-byte output records.
    struct In
    {
        Vector3f v;
        float pad[2];
    };
    struct Out
    {
        Vector3f v;
        float pad;
    };
    std::vector<In> stridedIn(count);
    for (int i = 0; i < count; ++i)
        stridedIn[i] = In{input[i], {-1, -1}};
    // The 42 sits behind the vector in each output record. A routine that stored 16 bytes instead
    // of 12 would overwrite it.
    std::vector<Out> stridedOut(count, Out{Vector3f(9, 9, 9), 42.0f});
    TransformPointArrayStrided(m, stridedIn.data(), sizeof(In), stridedOut.data(), sizeof(Out), count);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(stridedOut[i].v, points[i]);
        EXPECT_EQ(stridedOut[i].pad, 42.0f);
    }
    TransformDirectionArrayStrided(m, stridedIn.data(), sizeof(In), stridedOut.data(), sizeof(Out), count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(stridedOut[i].v, directions[i]);

    // Count 0 or negative writes nothing.
    for (int badCount : {0, -1, -100})
    {
        // Negative counts are tried because a loop that converted the count to an unsigned type
        // would see a huge number and run far past the arrays.
        Vector3f untouched[2] = {Vector3f(7, 7, 7), Vector3f(8, 8, 8)};
        TransformPointArray(m, input.data(), untouched, badCount);
        TransformDirectionArray(m, input.data(), untouched, badCount);
        TransformPointArrayStrided(m, input.data(), 12, untouched, 12, badCount);
        TransformDirectionArrayStrided(m, input.data(), 12, untouched, 12, badCount);
        EXPECT_EQ(untouched[0], Vector3f(7, 7, 7));
        EXPECT_EQ(untouched[1], Vector3f(8, 8, 8));
    }
}

TEST(Matrix3x3, InvertAndNormalMatrix)
{
    Matrix3x3f m;
    m.SetScale(Vector3f(2, 4, 8));
    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    Matrix3x3f expected;
    expected.SetScale(Vector3f(0.5f, 0.25f, 0.125f));
    // Powers of two have exact reciprocals in float, so no tolerance is needed.
    EXPECT_TRUE(MatrixNear(inverse, expected, 0.0f));

    // Normal matrix of a rotation times a scale: inverse-transpose.
    Matrix3x3f rotation;
    rotation.SetAxisAngle(Normalize(Vector3f(1, 1, 0)), 0.7f);
    Matrix3x3f rs = rotation * m;
    Matrix3x3f normal = rs;
    ASSERT_TRUE(normal.InvertTranspose());
    // If normal is the inverse transpose of rs, then the transpose of rs times normal is the
    // identity. Checking it this way does not rely on Invert().
    Matrix3x3f check = rs;
    check.Transpose();
    EXPECT_TRUE(MatrixNear(check * normal, Identity3(), 1e-5f));

    Matrix3x3f singular;
    // The second row is twice the first, so the determinant is 0. Both inversions must then return
    // false and fill the matrix they were called on with zeros.
    singular.SetBasisTransposed(Vector3f(1, 2, 3), Vector3f(2, 4, 6), Vector3f(0, 1, 0));
    Matrix3x3f failed = singular;
    EXPECT_FALSE(failed.Invert());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(failed[i], 0.0f);
    failed = singular;
    EXPECT_FALSE(failed.InvertTranspose());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(failed[i], 0.0f);
}

TEST(Matrix3x3, ProductAppliesRightOperandFirst)
{
    Matrix3x3f rz, scale;
    rz.SetAxisAngle(Vector3f(0, 0, 1), Math::kHalfPi);
    scale.SetScale(Vector3f(2, 1, 1));
    // In the opposite order x would be rotated onto y first, miss the scale on x, and end as (0,
    // 1, 0) instead of (0, 2, 0).
    Matrix3x3f product = rz;
    product *= scale;
    // Scale x by 2 first, then rotate x onto y.
    EXPECT_TRUE(VectorNear(product * Vector3f(1, 0, 0), Vector3f(0, 2, 0), 1e-6f));
}
