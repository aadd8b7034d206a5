/*
 * Converts rotations between quaternions, matrices and Euler angles in radians, interpolates them,
 * and builds orthonormal axes from vectors. Euler angles apply z first, then x, then y, and both
 * directions of the conversion have to keep that order. The way from quaternion to Euler angles
 * runs through a 3x3 matrix. Degenerate input, such as a zero vector or parallel axes, is caught
 * by small thresholds and gets a fallback result.
 */
#include "Runtime/Math/Rotation.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cmath>

namespace
{
// The 3x3 of q's rotation, element (r, c) at r + c * stride.
template <int Stride> void QuaternionToRotation(const Quaternionf& q, float* m)
{
    // Holds for unit q only, as the diagonal relies on the squares summing to 1. For q = (0, 0,
    // 0.7071, 0.7071), zz and wz are 1, so column 0 becomes (0, 1, 0): x turns to y.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;

    m[0 + 0 * Stride] = 1.0f - (yy + zz);
    m[1 + 0 * Stride] = xy + wz;
    m[2 + 0 * Stride] = xz - wy;
    m[0 + 1 * Stride] = xy - wz;
    m[1 + 1 * Stride] = 1.0f - (xx + zz);
    m[2 + 1 * Stride] = yz + wx;
    m[0 + 2 * Stride] = xz + wy;
    m[1 + 2 * Stride] = yz - wx;
    m[2 + 2 * Stride] = 1.0f - (xx + yy);
}

// One step into 0..2pi: angles a hair below 0 or 2pi stay as they are.
float NormalizeAngle(float a)
{
    // One step is enough for asin and atan2 results, which lie within -pi..pi: -0.5 becomes about
    // 5.783, while -0.00005 stays.
    if (a < -1e-4f)
        a += Math::kTwoPi;
    else if (a > 6.2830853f)
        a -= Math::kTwoPi;
    return a;
}
} // namespace

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out)
{
    QuaternionToRotation<3>(q, out.m_Data);
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out)
{
    QuaternionToRotation<4>(q, out.m_Data);
    // Stride 4 skips the bottom row and the translation column, so they are filled in here.
    out[3] = out[7] = out[11] = 0.0f;
    out[12] = out[13] = out[14] = 0.0f;
    out[15] = 1.0f;
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    // For a rotation the trace is 4w² - 1, so this branch has |w| above 0.5 and root, which is
    // 2|w|, stays well away from zero. The identity gives trace 3, root 2, w = 1.
    if (trace > 0.0f)
    {
        const float root = std::sqrt(trace + 1.0f);
        q.w = 0.5f * root;
        const float s = 0.5f / root;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        // With w small, start from the largest diagonal element, whose component is the largest of
        // x, y, z, so the division by root stays stable. The cyclic order i, j, k keeps the sign
        // of w right. A half turn about y has diagonal (-1, 1, -1): i = 1, root = 2, y = 1, w = 0.
        static const int kNext[3] = {1, 2, 0};
        int i = m.Get(1, 1) > m.Get(0, 0) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = kNext[i];
        const int k = kNext[j];
        const float root = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = 0.5f * root;
        const float s = 0.5f / root;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    // Takes out the length error left by a matrix that is not quite orthonormal.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q.x /= length;
    q.y /= length;
    q.z /= length;
    q.w /= length;
}

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    const float sx = std::sin(euler.x * 0.5f), cx = std::cos(euler.x * 0.5f);
    const float sy = std::sin(euler.y * 0.5f), cy = std::cos(euler.y * 0.5f);
    const float sz = std::sin(euler.z * 0.5f), cz = std::cos(euler.z * 0.5f);
    const Quaternionf qX(sx, 0.0f, 0.0f, cx);
    const Quaternionf qY(0.0f, sy, 0.0f, cy);
    const Quaternionf qZ(0.0f, 0.0f, sz, cz);
    // The rightmost factor acts first: z, then x, then y. MatrixToEuler reads its elements on the
    // basis of this order.
    return (qY * qX) * qZ;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    Vector3f euler;
    // The pole result is dropped here; at a pole the angles come back with z = 0.
    MatrixToEuler(m, euler);
    return euler;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out)
{
    // m12 = -sin(x) decides whether x is at a pole, where y and z turn about
    // the same axis and only their difference is known.
    const float m12 = m.Get(1, 2);
    // Beyond about 87.4 degrees x counts as being at the pole and is snapped to it. Inside, cos(x)
    // is positive and cancels in both atan2 quotients.
    if (m12 < 0.999f && m12 > -0.999f)
    {
        out.x = NormalizeAngle(std::asin(-m12));
        out.y = NormalizeAngle(std::atan2(m.Get(0, 2), m.Get(2, 2)));
        out.z = NormalizeAngle(std::atan2(m.Get(1, 0), m.Get(1, 1)));
        return true;
    }
    if (m12 <= -0.999f)
    {
        out.x = Math::kHalfPi;
        // Here the elements are sin(y - z) and cos(y - z), so y takes the whole turn: y = 50, z =
        // 20 degrees returns y = 30, z = 0.
        out.y = NormalizeAngle(std::atan2(m.Get(0, 1), m.Get(0, 0)));
        out.z = 0.0f;
        return false;
    }
    out.x = 4.712389f; // 3pi/2, the normalised -pi/2
    // At this pole m01 is -sin(y + z), hence the negation, and y receives the sum.
    out.y = NormalizeAngle(std::atan2(-m.Get(0, 1), m.Get(0, 0)));
    out.z = 0.0f;
    return false;
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& bIn, float t)
{
    Quaternionf b = bIn;
    float dot = Dot(a, b);
    // b and -b are the same rotation; flipping the sign takes the shorter arc.
    if (dot < 0.0f)
    {
        dot = -dot;
        b = -b;
    }
    if (dot < 0.95f)
    {
        const float angle = std::acos(dot);
        const float invSin = 1.0f / std::sin(angle);
        const float wa = std::sin((1.0f - t) * angle);
        const float wb = std::sin(t * angle);
        // At t = 0 the weights reduce to a, at t = 1 to b, possibly negated. t is not clamped.
        return Quaternionf((wb * b.x + wa * a.x) * invSin, (wb * b.y + wa * a.y) * invSin,
                           (wb * b.z + wa * a.z) * invSin, (wb * b.w + wa * a.w) * invSin);
    }
    // Nearly equal rotations: the sine quotient loses precision, so blend
    // linearly and renormalise.
    const Quaternionf r = a + (b - a) * t;
    return r * (1.0f / std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w));
}

float QuaternionAngle(const Quaternionf& a, const Quaternionf& b)
{
    // Abs treats q and -q as equal, and Min keeps rounding above 1 from making acos return NaN.
    // The result lies in 0..pi.
    const float d = Math::Min(Math::Abs(Dot(a, b)), 1.0f);
    return 2.0f * std::acos(d);
}

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out)
{
    const float viewLength = Magnitude(view);
    if (viewLength < 1e-5f)
    {
        out.SetIdentity();
        return false;
    }
    const Vector3f z = view / viewLength;

    // up need not be perpendicular to view or of unit length. The cross product vanishes when the
    // two are parallel or up is near zero, which leaves no x axis to choose.
    Vector3f x = Cross(up, z);
    const float xLength = Magnitude(x);
    if (xLength < 1e-5f)
    {
        out.SetIdentity();
        return false;
    }
    x /= xLength;

    const Vector3f y = Cross(z, x);
    // This failure leaves out as it was, whereas the two above set it to the identity.
    if (Math::Abs(SqrMagnitude(y) - 1.0f) >= 1e-6f)
        return false;

    out.SetColumn(0, x);
    out.SetColumn(1, y);
    out.SetColumn(2, z);
    return true;
}

Vector3f OrthoNormalVector(const Vector3f& n)
{
    // For unit n the pair of components used has a squared sum of at least about 0.5, so the root
    // is never near zero. n = (0, 0, 1) gives (0, -1, 0).
    if (Math::Abs(n.z) > 0.70710677f)
    {
        const float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    const float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

void OrthoNormalize(Vector3f& a, Vector3f& b)
{
    const float aLength = Magnitude(a);
    if (aLength > 1e-5f)
        a /= aLength;
    else
        a = Vector3f(1.0f, 0.0f, 0.0f);

    // a keeps its direction and b loses its part along a: (2, 0, 0) and (3, 4, 0) become (1, 0, 0)
    // and (0, 1, 0). a must already be unit length here.
    b -= a * Dot(a, b);
    const float bLength = Magnitude(b);
    if (bLength < 1e-5f)
        b = OrthoNormalVector(a);
    else
        b /= bLength;
}

Vector3f SlerpVector3(const Vector3f& a, const Vector3f& b, float t)
{
    const float la = Magnitude(a);
    const float lb = Magnitude(b);
    if (la < 1e-5f || lb < 1e-5f)
        return a * (1.0f - t) + b * t;

    const float c = Dot(a, b) / (la * lb);
    // Nearly parallel vectors have a cross product too small to give an axis, so blend linearly;
    // this also keeps a c rounded above 1 away from acos.
    if (c > 0.99999f)
        return a * (1.0f - t) + b * t;

    const Vector3f u = a / la;
    Matrix3x3f rotation;
    // Opposite vectors have no unique plane, so any perpendicular axis serves for the half turn.
    if (c < -0.99999f)
        rotation.SetAxisAngle(OrthoNormalVector(u), t * Math::kPi);
    else
        rotation.SetAxisAngle(Normalize(Cross(a, b)), std::acos(c) * t);
    // Direction turns while length blends linearly: lengths 2 and 4 give 3 at t = 0.5.
    return rotation.MultiplyVector3(u) * ((1.0f - t) * la + t * lb);
}

Vector3f NormalizeRobust(const Vector3f& v, float& outInvLength)
{
    Vector3f c = v;
    // Components below 1e-5 count as zero, so a vector made only of such values takes the zero
    // path below, which returns the y axis and an inverse length of 0.
    for (int i = 0; i < 3; ++i)
        if (Math::Abs(c[i]) < 1e-5f)
            c[i] = 0.0f;

    const float ax = Math::Abs(c.x), ay = Math::Abs(c.y), az = Math::Abs(c.z);
    int largest = 0;
    if (ay > ax)
        largest = 1;
    if (az > Math::Max(ax, ay))
        largest = 2;

    const float m = Math::Abs(c[largest]);
    if (m == 0.0f)
    {
        outInvLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    const int o1 = (largest + 1) % 3;
    const int o2 = (largest + 2) % 3;
    float a = c[o1] / m;
    float b = c[o2] / m;
    // Scaling by the largest component first keeps the sum of squares in
    // range for tiny and huge vectors alike.
    const float k = static_cast<float>(1.0 / std::sqrt(1.0 + static_cast<double>(a * a + b * b)));
    Vector3f result;
    result[o1] = a * k;
    result[o2] = b * k;
    // a and b carry their own signs, having been divided by an absolute value; the largest gets
    // its sign back here. (3, 0, 4) has m = 4, a = 0.75, k = 0.8, giving (0.6, 0, 0.8) and inverse
    // length 0.2.
    result[largest] = c[largest] < 0.0f ? -k : k;
    outInvLength = k / m;
    return result;
}
