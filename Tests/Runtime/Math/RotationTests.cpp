/*
 * Checks the conversions between Euler angles, quaternions and matrices, together with the vector
 * helpers around them. Reference rotations are built from an axis and an angle by the small
 * helpers below, so a conversion can be compared with something besides its own inverse. Angles
 * are in radians. Rotations are mostly compared through QuaternionAngle or as matrices, because q
 * and -q, or two unlike Euler triples, can stand for the same rotation. The tests share no state
 * and may run in any order.
 */
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rotation.h"
#include "Tests/Runtime/Math/MathTestUtils.h"

namespace
{
// Radians in one degree; tables write degrees and multiply, so 90 * kDeg is a quarter turn.
constexpr float kDeg = Math::kDeg2Rad;

// The axis may have any non-zero length, since it is normalised here first.
Matrix3x3f AxisAngle(const Vector3f& axis, float angle)
{
    Matrix3x3f m;
    m.SetAxisAngle(Normalize(axis), angle);
    return m;
}

// Builds the quaternion from its definition: the unit axis times sin(angle / 2), with cos(angle /
// 2) as w. The result has unit length because the axis does. A quarter turn about y gives (0,
// 0.7071, 0, 0.7071).
Quaternionf AxisAngleQuaternion(const Vector3f& axis, float angle)
{
    const Vector3f n = Normalize(axis);
    const float s = std::sin(angle * 0.5f);
    return Quaternionf(n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f));
}

// Turns the out parameter into a return value, so that conversions can be nested inside an
// expectation.
Matrix3x3f ToMatrix(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    return m;
}
} // namespace

TEST(Rotation, EulerAnglesRotateZThenXThenY)
{
    // Three unequal, non-zero angles: with a zero or a repeated angle, a wrong order of the
    // factors could still give the right matrix.
    const Vector3f euler(0.4f, -1.1f, 2.3f);
    // The rightmost factor acts first on a column vector, so this product turns about z, then x,
    // then y.
    const Matrix3x3f expected = AxisAngle(Vector3f(0, 1, 0), euler.y) *
                                AxisAngle(Vector3f(1, 0, 0), euler.x) * AxisAngle(Vector3f(0, 0, 1), euler.z);
    EXPECT_TRUE(MatrixNear(ToMatrix(EulerToQuaternion(euler)), expected, 1e-6f));
}

TEST(Rotation, EulerToQuaternionKnownValues)
{
    // The half angle is 45 degrees, whose sine and cosine are both 0.7071068.
    const Quaternionf q = EulerToQuaternion(Vector3f(0, Math::kHalfPi, 0));
    EXPECT_NEAR(q.x, 0.0f, 1e-7f);
    EXPECT_NEAR(q.y, 0.7071068f, 1e-7f);
    EXPECT_NEAR(q.z, 0.0f, 1e-7f);
    EXPECT_NEAR(q.w, 0.7071068f, 1e-7f);
    EXPECT_TRUE(VectorNear(QuaternionToEuler(q), Vector3f(0, Math::kHalfPi, 0), 1e-6f));

    // Negative angles come back in 0..2pi.
    const Vector3f back = QuaternionToEuler(AxisAngleQuaternion(Vector3f(1, 0, 0), -30 * kDeg));
    // -30 degrees is -0.5235988, and adding 2pi gives 5.7595865, which is 330 degrees.
    EXPECT_NEAR(back.x, 5.7595865f, 1e-5f);
    EXPECT_NEAR(back.y, 0.0f, 1e-6f);
    EXPECT_NEAR(back.z, 0.0f, 1e-6f);
}

TEST(Rotation, EulerRoundTrips)
{
    const Vector3f cases[] = {
        Vector3f(0, 0, 0),
        Vector3f(10, 20, 30) * kDeg,
        Vector3f(-45, 170, -120) * kDeg,
        Vector3f(87, 45, 30) * kDeg, // close to a pole, still general
        Vector3f(-87, -45, 30) * kDeg,
        Vector3f(90, 30, 0) * kDeg, // poles: z is folded into y
        Vector3f(90, 30, 40) * kDeg,
        Vector3f(-90, 30, 40) * kDeg,
        Vector3f(270, 0, 15) * kDeg,
        Vector3f(180, 180, 180) * kDeg,
        Vector3f(359.99f, 0.01f, 359.99f) * kDeg,
    };
    for (const Vector3f& euler : cases)
    {
        SCOPED_TRACE(::testing::Message() << "euler " << euler);
        const Quaternionf q = EulerToQuaternion(euler);
        // A product of unit quaternions must stay unit length; the angle comparison below relies
        // on that.
        EXPECT_NEAR(Magnitude(q), 1.0f, 1e-6f);
        const Vector3f back = QuaternionToEuler(q);
        for (int i = 0; i < 3; ++i)
        {
            // The lower bound leaves room for an angle rounded to just under zero. The components
            // are not compared with the input: (90, 30, 40) degrees is the same rotation as (90,
            // 350, 0), because at that pole just y - z matters.
            EXPECT_GE(back[i], -1e-4f);
            EXPECT_LE(back[i], Math::kTwoPi);
        }
        // Different angles may name the same rotation; the rotation must match.
        EXPECT_LT(QuaternionAngle(q, EulerToQuaternion(back)), 2e-3f);
    }
}

TEST(Rotation, MatrixToEulerPoles)
{
    const struct
    {
        const char* name;
        Matrix3x3f m;
        // The value MatrixToEuler must return: true for the general case, false at a pole.
        bool general;
        // Expected x in 0..2pi, so -90 degrees is listed as 4.712389, which is 270 degrees.
        float x;
    } cases[] = {
        {"+90 about x", AxisAngle(Vector3f(1, 0, 0), 90 * kDeg), false, Math::kHalfPi},
        {"-90 about x", AxisAngle(Vector3f(1, 0, 0), -90 * kDeg), false, 4.712389f},
        {"+90 about x then yaw", AxisAngle(Vector3f(0, 1, 0), 0.5f) * AxisAngle(Vector3f(1, 0, 0), 90 * kDeg),
         false, Math::kHalfPi},
        {"+87 about x", AxisAngle(Vector3f(1, 0, 0), 87 * kDeg), true, 87 * kDeg},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // No expected angle is -1, so a component left unwritten fails one of the checks below.
        Vector3f euler(-1, -1, -1);
        EXPECT_EQ(MatrixToEuler(c.m, euler), c.general);
        EXPECT_NEAR(euler.x, c.x, 1e-5f);
        if (!c.general)
        {
            // Compared exactly: at a pole z must be a plain zero, with its turn carried by y.
            EXPECT_EQ(euler.z, 0.0f);
        }
        // y has no expected value of its own; this comparison of whole rotations is what checks
        // it.
        Quaternionf q;
        MatrixToQuaternion(c.m, q);
        EXPECT_LT(QuaternionAngle(q, EulerToQuaternion(euler)), 1e-3f);
    }
    // |m12| >= 0.999 (x within about 2.6 degrees of a pole) takes the pole
    // branch, which snaps x to the pole.
    Vector3f snapped;
    // sin(89 degrees) is 0.99985, past the 0.999 limit, while the 87 degrees in the table gives
    // 0.99863 and stays general. The returned x is therefore 90 degrees, not 89.
    EXPECT_FALSE(MatrixToEuler(AxisAngle(Vector3f(1, 0, 0), 89 * kDeg), snapped));
    EXPECT_EQ(snapped.x, Math::kHalfPi);

    // Exactly m12 = -1: x = pi/2 and z = 0.
    Matrix3x3f exact = Identity3();
    // Written by hand as the x rotation with cosine 0 and sine 1, because the cosine of a float
    // close to pi/2 does not come out as exactly zero.
    exact.Get(1, 1) = 0;
    exact.Get(2, 2) = 0;
    exact.Get(1, 2) = -1;
    exact.Get(2, 1) = 1;
    Vector3f euler;
    EXPECT_FALSE(MatrixToEuler(exact, euler));
    EXPECT_EQ(euler.x, Math::kHalfPi);
    EXPECT_EQ(euler.z, 0.0f);
}

TEST(Rotation, MatrixQuaternionRoundTripInEveryBranch)
{
    // For a unit quaternion the matrix trace is 4w² - 1: 3 for the identity, about 2.91 for the
    // 0.3 turn and -1 for the half turns. Once w is near zero it cannot be divided by, so the
    // largest of x, y and z has to lead instead.
    const struct
    {
        const char* name;
        Quaternionf q;
    } cases[] = {
        {"identity (trace > 0)", Quaternionf::Identity()},
        {"small rotation", AxisAngleQuaternion(Vector3f(1, 2, 3), 0.3f)},
        {"180 about x (x largest)", AxisAngleQuaternion(Vector3f(1, 0, 0), Math::kPi)},
        {"180 about y (y largest)", AxisAngleQuaternion(Vector3f(0, 1, 0), Math::kPi)},
        {"180 about z (z largest)", AxisAngleQuaternion(Vector3f(0, 0, 1), Math::kPi)},
        {"170 about a diagonal", AxisAngleQuaternion(Vector3f(-1, 2, 0.5f), 170 * kDeg)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Quaternionf back;
        MatrixToQuaternion(ToMatrix(c.q), back);
        EXPECT_NEAR(Magnitude(back), 1.0f, 1e-6f);
        EXPECT_LT(QuaternionAngle(back, c.q), 1e-3f);
        // Tighter than the angle check above, and blind to the sign of the quaternion, since each
        // matrix element is a sum of products of two components.
        EXPECT_TRUE(MatrixNear(ToMatrix(back), ToMatrix(c.q), 1e-6f));
    }

    Matrix4x4f m4;
    const Quaternionf q = AxisAngleQuaternion(Vector3f(1, 1, 0), 1.0f);
    QuaternionToMatrix4x4(q, m4);
    Matrix3x3f upper;
    upper.FromMatrix4x4(m4);
    // Zero tolerance: both conversions must produce equal elements, not merely close ones.
    EXPECT_TRUE(MatrixNear(upper, ToMatrix(q), 0.0f));
    // Elements are stored column by column, so 12 is the x translation, 3 the start of the bottom
    // row and 15 the corner.
    EXPECT_EQ(m4[12], 0.0f);
    EXPECT_EQ(m4[15], 1.0f);
    EXPECT_EQ(m4[3], 0.0f);
}

TEST(Rotation, Slerp)
{
    const Quaternionf a = AxisAngleQuaternion(Vector3f(0, 1, 0), 0.0f);
    // The dot product with a is cos(45 degrees) = 0.707, far enough from 1 for the spherical
    // branch.
    const Quaternionf b = AxisAngleQuaternion(Vector3f(0, 1, 0), 90 * kDeg);

    EXPECT_LT(QuaternionAngle(Slerp(a, b, 0.5f), AxisAngleQuaternion(Vector3f(0, 1, 0), 45 * kDeg)), 1e-4f);
    // (QuaternionAngle itself resolves no better than about 1e-3 near 0.)
    EXPECT_LT(QuaternionAngle(Slerp(a, b, 0.0f), a), 2e-3f);
    EXPECT_LT(QuaternionAngle(Slerp(a, b, 1.0f), b), 2e-3f);
    // t is not clamped.
    EXPECT_LT(QuaternionAngle(Slerp(a, b, 2.0f), AxisAngleQuaternion(Vector3f(0, 1, 0), 180 * kDeg)), 1e-3f);

    // q and -q are the same rotation: halfway between them is q itself.
    const Quaternionf c = AxisAngleQuaternion(Vector3f(1, 2, 3), 1.0f);
    // The dot product is -1. Unless one end is negated first, the halfway blend would be c - c, a
    // zero quaternion.
    const Quaternionf half = Slerp(c, -c, 0.5f);
    EXPECT_NEAR(half.x, c.x, 1e-6f);
    EXPECT_NEAR(half.y, c.y, 1e-6f);
    EXPECT_NEAR(half.z, c.z, 1e-6f);
    EXPECT_NEAR(half.w, c.w, 1e-6f);

    // 10 degrees apart: the normalised linear branch.
    const Quaternionf near0 = AxisAngleQuaternion(Vector3f(0, 0, 1), 0.0f);
    const Quaternionf near10 = AxisAngleQuaternion(Vector3f(0, 0, 1), 10 * kDeg);
    // Guards the test's own premise: the dot product is cos(5 degrees) = 0.9962, so the pair does
    // reach the linear branch.
    EXPECT_GT(Dot(near0, near10), 0.95f);
    const Quaternionf mid = Slerp(near0, near10, 0.5f);
    // The plain average of the two has length cos(2.5 degrees) = 0.99905, so this fails if the
    // normalising step is left out.
    EXPECT_NEAR(Magnitude(mid), 1.0f, 1e-6f);
    // By symmetry the normalised average lies exactly halfway, so the linear branch costs no
    // accuracy at t = 0.5.
    EXPECT_NEAR(QuaternionAngle(mid, near0), 5 * kDeg, 1e-3f);
}

TEST(Rotation, QuaternionAngle)
{
    const Quaternionf a = AxisAngleQuaternion(Vector3f(1, 0, 0), 0.25f);
    EXPECT_NEAR(QuaternionAngle(a, AxisAngleQuaternion(Vector3f(1, 0, 0), 1.25f)), 1.0f, 1e-4f);
    EXPECT_NEAR(QuaternionAngle(a, -a), 0.0f, 1e-3f);
    // The dot product here is 1.0001, and an arccosine above 1 is NaN.
    EXPECT_FALSE(std::isnan(QuaternionAngle(a, a * 1.0001f))); // |dot| above 1 is clamped
}

TEST(Rotation, LookRotationToMatrix)
{
    Matrix3x3f m;
    // The view vector has length 5: inputs need not be normalised. Looking along +z with y up is
    // the identity.
    ASSERT_TRUE(LookRotationToMatrix(Vector3f(0, 0, 5), Vector3f(0, 1, 0), m));
    EXPECT_TRUE(MatrixNear(m, Identity3(), 1e-6f));

    ASSERT_TRUE(LookRotationToMatrix(Vector3f(1, 0, 0), Vector3f(0, 1, 0), m));
    // Column 2 is the view, column 1 the up and column 0 their cross product up x view, here (0,
    // 0, -1).
    EXPECT_TRUE(VectorNear(m.GetColumn(2), Vector3f(1, 0, 0), 1e-6f));
    EXPECT_TRUE(VectorNear(m.GetColumn(1), Vector3f(0, 1, 0), 1e-6f));
    EXPECT_TRUE(VectorNear(m.GetColumn(0), Vector3f(0, 0, -1), 1e-6f));

    // This up is not perpendicular to the view, so it has to give way while the view direction is
    // kept.
    ASSERT_TRUE(LookRotationToMatrix(Vector3f(1, 2, 3), Vector3f(0.3f, 1, 0), m));
    EXPECT_TRUE(VectorNear(m.GetColumn(2), Normalize(Vector3f(1, 2, 3)), 1e-6f));
    EXPECT_NEAR(Dot(m.GetColumn(0), m.GetColumn(1)), 0.0f, 1e-6f);

    // In these four cases the cross product of up and view is zero, leaving no sideways axis to
    // build from.
    const struct
    {
        const char* name;
        Vector3f view, up;
    } failing[] = {
        {"view parallel to up", Vector3f(0, 1, 0), Vector3f(0, 1, 0)},
        {"view opposite to up", Vector3f(0, -3, 0), Vector3f(0, 1, 0)},
        {"zero view", Vector3f(0, 0, 0), Vector3f(0, 1, 0)},
        {"zero up", Vector3f(0, 0, 1), Vector3f(0, 0, 0)},
    };
    for (const auto& c : failing)
    {
        SCOPED_TRACE(c.name);
        Matrix3x3f out;
        // A matrix unlike the identity, to show that a failing call overwrites its output with the
        // identity.
        out.SetScale(Vector3f(5, 5, 5));
        EXPECT_FALSE(LookRotationToMatrix(c.view, c.up, out));
        EXPECT_TRUE(MatrixNear(out, Identity3(), 0.0f));
    }
}

TEST(Rotation, OrthoNormalize)
{
    // a is normalised first, then b loses its part along a: (1, 1, 0) minus (1, 0, 0) leaves (0,
    // 1, 0). When nothing is left of b, as with (0, 0, -1) against (0, 0, 3), a perpendicular of a
    // replaces it.
    const struct
    {
        Vector3f a, b, expectedA, expectedB;
    } cases[] = {
        {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {Vector3f(2, 0, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {Vector3f(0, 0, 3), Vector3f(0, 0, -1), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},
        {Vector3f(0, 3, 0), Vector3f(0, 0, 7), Vector3f(0, 1, 0), Vector3f(0, 0, 1)},
    };
    for (const auto& c : cases)
    {
        Vector3f a = c.a, b = c.b;
        OrthoNormalize(a, b);
        EXPECT_TRUE(VectorNear(a, c.expectedA, 1e-6f));
        EXPECT_TRUE(VectorNear(b, c.expectedB, 1e-6f));
    }
    // (0, 0, 0) then (1, 0, 0): b collapses and becomes OrthoNormalVector(a) = (-0, 1, 0).
    Vector3f a(0, 0, 0), b(1, 0, 0);
    OrthoNormalize(a, b);
    // Negative zero compares equal to zero, so VectorNear cannot tell them apart; the sign bit
    // can.
    EXPECT_TRUE(std::signbit(b.x));
}

TEST(Rotation, OrthoNormalVector)
{
    const Vector3f cases[] = {Vector3f(1, 0, 0),
                              Vector3f(0, 1, 0),
                              Vector3f(0, 0, 1),
                              Vector3f(0, 0, -1),
                              Normalize(Vector3f(1, 1, 1)),
                              Normalize(Vector3f(0.1f, -0.2f, 0.9f))};
    for (const Vector3f& n : cases)
    {
        SCOPED_TRACE(::testing::Message() << n);
        const Vector3f o = OrthoNormalVector(n);
        EXPECT_NEAR(Magnitude(o), 1.0f, 1e-6f);
        EXPECT_NEAR(Dot(o, n), 0.0f, 1e-6f);
    }
    // Any perpendicular would pass the loop. This pins the one chosen for +x, on which the
    // expected results for collapsed and opposite vectors in other tests depend.
    EXPECT_TRUE(VectorNear(OrthoNormalVector(Vector3f(1, 0, 0)), Vector3f(0, 1, 0), 0.0f));
}

// Half of a 180 degree turn about +y carries +x to -z, the first expected value.
TEST(Rotation, SlerpVector3)
{
    // Opposite vectors turn about OrthoNormalVector(a) = (0, 1, 0).
    EXPECT_TRUE(
        VectorNear(SlerpVector3(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), 0.5f), Vector3f(0, 0, -1), 1e-6f));
    // Direction slerps, length lerps.
    const Vector3f r = SlerpVector3(Vector3f(2, 0, 0), Vector3f(0, 4, 0), 0.5f);
    // Halfway between the lengths 2 and 4.
    EXPECT_NEAR(Magnitude(r), 3.0f, 1e-5f);
    EXPECT_TRUE(VectorNear(Normalize(r), Normalize(Vector3f(1, 1, 0)), 1e-6f));
    // Parallel and zero inputs fall back to a straight lerp.
    EXPECT_TRUE(
        VectorNear(SlerpVector3(Vector3f(1, 0, 0), Vector3f(3, 0, 0), 0.5f), Vector3f(2, 0, 0), 1e-6f));
    // A zero vector has no direction to turn from, so a quarter of the way to (0, 4, 0) is (0, 1,
    // 0).
    EXPECT_TRUE(
        VectorNear(SlerpVector3(Vector3f(0, 0, 0), Vector3f(0, 4, 0), 0.25f), Vector3f(0, 1, 0), 1e-6f));
}

TEST(Rotation, NormalizeRobust)
{
    // Tiny components count as zero: 9e-6 is dropped and 2e-5 is kept. In the second case 3e-6 / 2
    // would leave x at 1.5e-6, outside the tolerance, if it were not dropped. The 1e30 case has
    // squares that overflow a float.
    const struct
    {
        Vector3f v;
        Vector3f expected;
        // Reciprocal of the length, or 0 when the whole vector counted as zero and (0, 1, 0) was
        // returned in its place.
        float invLength;
    } cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(3e-6f, 2, 0), Vector3f(0, 1, 0), 0.5f},
        {Vector3f(9e-6f, -9e-6f, 0), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(3, 4, 0), Vector3f(0.6f, 0.8f, 0), 0.2f},
        {Vector3f(0, 0, -2), Vector3f(0, 0, -1), 0.5f},
        {Vector3f(1e30f, 1e30f, 0), Vector3f(0.70710677f, 0.70710677f, 0), 7.0710677e-31f},
        {Vector3f(2e-5f, 0, 0), Vector3f(1, 0, 0), 50000.0f},
        {Vector3f(-5, 5, 5), Normalize(Vector3f(-1, 1, 1)), 1.0f / Magnitude(Vector3f(-5, 5, 5))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.v);
        float inv = -1.0f;
        const Vector3f n = NormalizeRobust(c.v, inv);
        EXPECT_TRUE(VectorNear(n, c.expected, 1e-6f));
        // The tolerance scales with the expected value, which runs from 7e-31 to 50000; a fixed
        // one would accept 0 for the smallest. For an expected 0 it demands exactly 0.
        EXPECT_NEAR(inv, c.invLength, std::fabs(c.invLength) * 1e-6f);
    }
}
