/*
 * Builds, combines, inverts and classifies 4x4 transforms and runs points and directions through
 * them. Storage is column-major, element (r, c) at index c * 4 + r, so the translation sits at 12
 * to 14. The Set functions replace the contents, while Translate and Scale multiply onto the right
 * of what is there and so act before it. Both inversions work from a copy, and on failure they
 * zero the output and return false. Full products and transposes are passed on to the vector
 * kernels.
 */
#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Math/VectorKernels.h"

#include <cmath>
#include <cstring>
#include <utility>

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& v : m_Data)
        v = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[5] = m_Data[10] = m_Data[15] = 1.0f;
    return *this;
}

// Expects 16 floats in the same column-major order; memcpy requires that they do not overlap this
// matrix.
Matrix4x4f& Matrix4x4f::CopyFromArray(const float* values)
{
    std::memcpy(m_Data, values, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    // The identity supplies the fourth row and column, which Matrix3x3f::Invert relies on.
    SetIdentity();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // With a, b and c as rows, an orthonormal basis gives the inverse of the matrix that has them
    // as columns.
    SetIdentity();
    const Vector3f* rows[3] = {&a, &b, &c};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            Get(r, col) = (*rows[r])[col];
    return *this;
}

// The axes are stored as given, so their lengths become the scale and any skew between them is
// kept.
Matrix4x4f& Matrix4x4f::SetPositionAndAxes(const Vector3f& position, const Vector3f& x, const Vector3f& y,
                                           const Vector3f& z)
{
    const Vector3f* columns[4] = {&x, &y, &z, &position};
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = (*columns[c])[r];
        Get(3, c) = c == 3 ? 1.0f : 0.0f;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    m_Data[12] = t.x;
    m_Data[13] = t.y;
    m_Data[14] = t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetZero();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    m_Data[15] = 1.0f;
    return *this;
}

// Equals this * translation(t), so t is measured along the matrix's own axes: after a scale of 2,
// moving by 1 in x adds 2 to the position. The bottom row takes part too, which matters for
// projections.
Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int r = 0; r < 4; ++r)
        Get(r, 3) += t.x * Get(r, 0) + t.y * Get(r, 1) + t.z * Get(r, 2);
    return *this;
}

// Equals this * scale(s): it scales the axis columns and leaves the position column alone.
Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int r = 0; r < 4; ++r)
    {
        Get(r, 0) *= s.x;
        Get(r, 1) *= s.y;
        Get(r, 2) *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& other)
{
    // The output is also the left operand, so the kernel has to accept that overlap.
    MultiplyMatrices4x4(this, &other, this);
    return *this;
}

Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(&a, &b, &out);
    return out;
}

// Both inputs must have the bottom row 0, 0, 0, 1. That of b is not read and that of a does not
// reach the result.
void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // A column of the product at a time, its rows side by side: each element
    // is still a(r,0)*b(0,c) + a(r,1)*b(1,c) + a(r,2)*b(2,c), added left to
    // right (plus a(r,3) for the translation), so it has the bits of the
    // product formed one element at a time. The fourth lane (the bottom row)
    // is set afterwards. Everything is read before out is written: out may be
    // a or b.
    typedef float Lanes __attribute__((vector_size(16)));
    Lanes axes[4];
    // Copying into the lanes asks no 16-byte alignment of the matrices.
    std::memcpy(axes, a.GetPtr(), sizeof(axes));
    const float* factors = b.GetPtr();
    Lanes result[4];
    for (int c = 0; c < 4; ++c)
    {
        const float* column = factors + c * 4;
        result[c] = axes[0] * column[0] + axes[1] * column[1];
        result[c] = result[c] + axes[2] * column[2];
    }
    // Only the last column gets a's translation, since the fourth element is 1 there and 0 in the
    // axis columns.
    result[3] = result[3] + axes[3];
    result[0][3] = 0.0f;
    result[1][3] = 0.0f;
    result[2][3] = 0.0f;
    result[3][3] = 1.0f;
    std::memcpy(out.GetPtr(), result, sizeof(result));
}

Matrix4x4f& Matrix4x4f::SetPositionRotation(const Vector3f& position, const Quaternionf& rotation)
{
    // The rotation comes first because it is written to the whole matrix; the position then goes
    // into its own three elements.
    QuaternionToMatrix4x4(rotation, *this);
    m_Data[12] = position.x;
    m_Data[13] = position.y;
    m_Data[14] = position.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionRotationScale(const Vector3f& position, const Quaternionf& rotation,
                                                 const Vector3f& scale)
{
    QuaternionToMatrix4x4(rotation, *this);
    // Scaling the columns makes this translation * rotation * scale: a point is scaled along its
    // local axes, then turned, then moved.
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) *= scale.x;
        Get(r, 1) *= scale.y;
        Get(r, 2) *= scale.z;
    }
    m_Data[12] = position.x;
    m_Data[13] = position.y;
    m_Data[14] = position.z;
    return *this;
}

// The inverse of translation * rotation is inverse rotation * inverse translation. Translate
// multiplies on the right, so a point has the position subtracted before it is turned back. The
// quaternion must have unit length for the conjugate to be its inverse.
Matrix4x4f& Matrix4x4f::SetInversePositionRotation(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix4x4(Conjugate(rotation), *this);
    Translate(-position);
    return *this;
}

// Takes top before bottom, unlike SetOrtho. The view looks down -z, and the divide by w = -z maps
// depth to -1..1: near 1 and far 3 give terms -2 and -3, so z = -1 yields -1 / 1 and z = -3 yields
// 3 / 3. Each pair of opposite planes must differ, or a division by zero follows.
Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float top, float bottom, float nearPlane,
                                   float farPlane)
{
    SetZero();
    Get(0, 0) = 2.0f * nearPlane / (right - left);
    Get(0, 2) = (right + left) / (right - left);
    Get(1, 1) = 2.0f * nearPlane / (top - bottom);
    Get(1, 2) = (top + bottom) / (top - bottom);
    Get(2, 2) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    Get(2, 3) = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovYDegrees, float aspect, float nearPlane, float farPlane)
{
    // Half the angle, in radians: 90 degrees becomes pi / 4, whose cotangent is 1.
    const float halfAngle = fovYDegrees * 0.5f / 360.0f * 2.0f * Math::kPi;
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetPerspectiveCotan(cotangent, nearPlane, farPlane);
    // Must follow SetPerspectiveCotan, which clears the matrix and gives x the same scale as y.
    // With 90 degrees and aspect 2 the x scale becomes 0.5.
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotanHalfFov, float nearPlane, float farPlane)
{
    SetZero();
    Get(0, 0) = cotanHalfFov;
    Get(1, 1) = cotanHalfFov;
    // The same depth mapping as SetFrustum, with the minus sign moved into the denominator.
    Get(2, 2) = (nearPlane + farPlane) / (nearPlane - farPlane);
    Get(2, 3) = 2.0f * nearPlane * farPlane / (nearPlane - farPlane);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float nearPlane,
                                 float farPlane)
{
    SetZero();
    Get(0, 0) = 2.0f / (right - left);
    Get(0, 3) = -(left + right) / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    Get(1, 3) = -(bottom + top) / (top - bottom);
    Get(2, 2) = -2.0f / (farPlane - nearPlane);
    Get(2, 3) = -(nearPlane + farPlane) / (farPlane - nearPlane);
    Get(3, 3) = 1.0f;
    return *this;
}

// Gauss-Jordan elimination with row pivoting: whatever turns the left half into the identity turns
// the right half into the inverse. It handles projections as well as affine matrices.
bool Matrix4x4f::InvertGeneral(Matrix4x4f& out) const
{
    // Four working rows (matrix | identity); the row references are swapped
    // instead of the data. The copy also lets out be this matrix.
    float rows[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            rows[i][j] = Get(i, j);
            rows[i][j + 4] = i == j ? 1.0f : 0.0f;
        }
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];

    auto singular = [&out]()
    {
        // Callers that ignore the return value get an all-zero matrix, not a half-finished one.
        out.SetZero();
        return false;
    };

    // Column 0.
    if (Math::Abs(r3[0]) > Math::Abs(r2[0]))
        std::swap(r3, r2);
    // Three neighbour swaps carry the row with the largest entry up to r0, so the factors below
    // are at most 1 in size and rounding errors grow less.
    if (Math::Abs(r2[0]) > Math::Abs(r1[0]))
        std::swap(r2, r1);
    if (Math::Abs(r1[0]) > Math::Abs(r0[0]))
        std::swap(r1, r0);
    // Only a pivot of exactly 0 counts as singular; a nearly singular matrix still succeeds, with
    // large elements.
    if (r0[0] == 0.0f)
        return singular();

    float m1 = r1[0] / r0[0];
    float m2 = r2[0] / r0[0];
    float m3 = r3[0] / r0[0];
    // Starts at 1: column 0 below the pivot is zero by construction and is not read again, so it
    // is not cleared.
    for (int j = 1; j < 4; ++j)
    {
        const float s = r0[j];
        r1[j] -= m1 * s;
        r2[j] -= m2 * s;
        r3[j] -= m3 * s;
    }
    for (int j = 4; j < 8; ++j)
    {
        const float s = r0[j];
        // The right half began as the identity, so many of its entries are still 0 and their row
        // updates can be skipped.
        if (s != 0.0f)
        {
            r1[j] -= m1 * s;
            r2[j] -= m2 * s;
            r3[j] -= m3 * s;
        }
    }

    // Column 1.
    if (Math::Abs(r3[1]) > Math::Abs(r2[1]))
        std::swap(r3, r2);
    if (Math::Abs(r2[1]) > Math::Abs(r1[1]))
        std::swap(r2, r1);
    // r0 is settled by now; the pivot for this column comes from the other three rows.
    if (r1[1] == 0.0f)
        return singular();

    m2 = r2[1] / r1[1];
    m3 = r3[1] / r1[1];
    for (int j = 2; j < 4; ++j)
    {
        r2[j] -= m2 * r1[j];
        r3[j] -= m3 * r1[j];
    }
    for (int j = 4; j < 8; ++j)
    {
        const float s = r1[j];
        if (s != 0.0f)
        {
            r2[j] -= m2 * s;
            r3[j] -= m3 * s;
        }
    }

    // Column 2.
    if (Math::Abs(r3[2]) > Math::Abs(r2[2]))
        std::swap(r3, r2);
    if (r2[2] == 0.0f)
        return singular();

    m3 = r3[2] / r2[2];
    for (int j = 3; j < 8; ++j)
        r3[j] -= m3 * r2[j];

    // One row is left, so there is nothing to swap with and a zero here ends the search.
    if (r3[3] == 0.0f)
        return singular();

    // Back substitution.
    float s = 1.0f / r3[3];
    // From here on only columns 4 to 7 change. The left half keeps the elimination's values, which
    // the steps below read as factors.
    for (int j = 4; j < 8; ++j)
        r3[j] *= s;

    m2 = r2[3];
    s = 1.0f / r2[2];
    const float r1m = r1[3];
    const float r0m = r0[3];
    // Finishes r2 and takes column 3 out of the two rows above in the same pass. r3 must be final
    // before this, as r2 must be for the next pass.
    for (int j = 4; j < 8; ++j)
    {
        r2[j] = s * (r2[j] - r3[j] * m2);
        r1[j] -= r3[j] * r1m;
        r0[j] -= r3[j] * r0m;
    }

    m1 = r1[2];
    s = 1.0f / r1[1];
    const float r0m2 = r0[2];
    for (int j = 4; j < 8; ++j)
    {
        r1[j] = s * (r1[j] - r2[j] * m1);
        r0[j] -= r2[j] * r0m2;
    }

    const float m0 = r0[1];
    s = 1.0f / r0[0];
    for (int j = 4; j < 8; ++j)
        r0[j] = s * (r0[j] - r1[j] * m0);

    const float* result[4] = {r0, r1, r2, r3};
    // Read through the row pointers, not rows itself: after the swaps, pivot order is the order of
    // the inverse's rows.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.Get(i, j) = result[i][j + 4];
    return true;
}

// Inverts the 3x3 part by cofactors over the determinant, then derives the translation. The bottom
// row is taken to be 0, 0, 0, 1, so projections need InvertGeneral.
bool Matrix4x4f::InvertAffine(Matrix4x4f& out) const
{
    // Work from a copy so that out may also be this matrix.
    const Matrix4x4f in = *this;
    auto m = [&in](int r, int c) { return in.Get(r, c); };

    // Summing the positive and the negative products apart keeps the
    // cancellation to one final subtraction.
    float positive = 0.0f;
    float negative = 0.0f;
    auto accumulate = [&](float product)
    {
        if (product >= 0.0f)
            positive += product;
        else
            negative += product;
    };
    // The six signed products of the 3x3 determinant.
    accumulate(m(0, 0) * m(1, 1) * m(2, 2));
    accumulate(m(1, 0) * m(2, 1) * m(0, 2));
    accumulate(m(2, 0) * m(0, 1) * m(1, 2));
    accumulate(-m(2, 0) * m(1, 1) * m(0, 2));
    accumulate(-m(1, 0) * m(0, 1) * m(2, 2));
    accumulate(-m(0, 0) * m(2, 1) * m(1, 2));
    const float det = negative + positive;

    // Squaring drops the sign, so mirrored matrices pass. The limit is a determinant of about
    // 3.2e-13 in size: a scale of 0.0001 on all axes (1e-12) is inverted, one of 0.00001 (1e-15)
    // is refused.
    const float detSquared = det * det;
    if (static_cast<double>(detSquared) < 1e-25)
    {
        out.SetZero();
        return false;
    }

    const float invDet = 1.0f / det;
    out.Get(0, 0) = (m(1, 1) * m(2, 2) - m(2, 1) * m(1, 2)) * invDet;
    out.Get(1, 0) = -(m(1, 0) * m(2, 2) - m(2, 0) * m(1, 2)) * invDet;
    out.Get(2, 0) = (m(1, 0) * m(2, 1) - m(2, 0) * m(1, 1)) * invDet;
    out.Get(0, 1) = -(m(0, 1) * m(2, 2) - m(2, 1) * m(0, 2)) * invDet;
    out.Get(1, 1) = (m(0, 0) * m(2, 2) - m(2, 0) * m(0, 2)) * invDet;
    out.Get(2, 1) = -(m(0, 0) * m(2, 1) - m(2, 0) * m(0, 1)) * invDet;
    out.Get(0, 2) = (m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2)) * invDet;
    out.Get(1, 2) = -(m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2)) * invDet;
    out.Get(2, 2) = (m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1)) * invDet;

    // Uses the inverse 3x3 already in out, so it has to come after it. For a scale of 2 and a
    // position of 6, the inverse has scale 0.5 and position -3.
    const Vector3f t = in.GetPosition();
    for (int r = 0; r < 3; ++r)
        out.Get(r, 3) = -(out.Get(r, 0) * t.x + out.Get(r, 1) * t.y + out.Get(r, 2) * t.z);
    out.Get(3, 0) = 0.0f;
    out.Get(3, 1) = 0.0f;
    out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
    return true;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    // Source and destination are the same matrix, so the kernel has to allow that.
    TransposeMatrix4x4(this, this);
    return *this;
}

double Matrix4x4f::GetDeterminant() const
{
    // Leibniz expansion: the 24 permutations of the column indices with their
    // signs, each a product of one element per row.
    static const unsigned char kPermutations[24][4] = {
        {0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 1, 3}, {0, 2, 3, 1}, {0, 3, 1, 2}, {0, 3, 2, 1},
        {1, 0, 2, 3}, {1, 0, 3, 2}, {1, 2, 0, 3}, {1, 2, 3, 0}, {1, 3, 0, 2}, {1, 3, 2, 0},
        {2, 0, 1, 3}, {2, 0, 3, 1}, {2, 1, 0, 3}, {2, 1, 3, 0}, {2, 3, 0, 1}, {2, 3, 1, 0},
        {3, 0, 1, 2}, {3, 0, 2, 1}, {3, 1, 0, 2}, {3, 1, 2, 0}, {3, 2, 0, 1}, {3, 2, 1, 0}};
    // Plus for an even number of swaps, minus for an odd one: {0, 1, 3, 2} is one swap from the
    // identity, hence -1. The order must match kPermutations.
    static const signed char kSigns[24] = {1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1,
                                           1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1};
    double det = 0.0;
    for (int p = 0; p < 24; ++p)
    {
        // Works in double to limit the rounding in products that largely cancel.
        double product = kSigns[p];
        for (int r = 0; r < 4; ++r)
            product *= static_cast<double>(Get(r, kPermutations[p][r]));
        det += product;
    }
    return det;
}

bool Matrix4x4f::IsIdentity(float epsilon) const
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            const float expected = r == c ? 1.0f : 0.0f;
            // Strict and negated: an epsilon of 0 fails even the exact identity, and a NaN element
            // gives false.
            if (!(Math::Abs(Get(r, c) - expected) < epsilon))
                return false;
        }
    return true;
}

bool CompareMatricesApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    // The tolerance is absolute and per element, so large translations are held to the same margin
    // as rotation terms. With epsilon 0 even equal matrices differ.
    for (int i = 0; i < 16; ++i)
        if (!(Math::Abs(a[i] - b[i]) < epsilon))
            return false;
    return true;
}

// Judges scale by the lengths of the three axis columns. Lengths carry no sign, so a mirrored
// matrix is classed like its unmirrored twin, and skew goes unnoticed.
int ClassifyMatrixScale(const Matrix4x4f& m, float& outUniformScale, float epsilon)
{
    outUniformScale = 1.0f;
    const float lx = Magnitude(m.GetAxisX());
    const float ly = Magnitude(m.GetAxisY());
    const float lz = Magnitude(m.GetAxisZ());
    const float minLength = Math::Min(lx, Math::Min(ly, lz));
    const float maxLength = Math::Max(lx, Math::Max(ly, lz));

    const double eps = epsilon;
    if (minLength >= 1.0 - eps && maxLength <= 1.0 + eps)
        return kNoScaleTransform;
    // The zero check guards the division. Lengths 2, 2, 2 are uniform with scale 2; lengths 1, 1,
    // 0 fall through to non-uniform, with outUniformScale still 1.
    if (minLength != 0.0f && static_cast<double>(maxLength / minLength) < 1.0 + eps)
    {
        outUniformScale = minLength;
        return kUniformScaleTransform;
    }
    return kNonUniformScaleTransform;
}

namespace
{
inline void TransformDirection(const Matrix4x4f& m, const float* in, float* out)
{
    // All inputs are read before the first write, so in and out may be the same; the strided loops
    // depend on this.
    const float x = in[0], y = in[1], z = in[2];
    out[0] = m[0] * x + m[4] * y + m[8] * z;
    out[1] = m[1] * x + m[5] * y + m[9] * z;
    out[2] = m[2] * x + m[6] * y + m[10] * z;
}

inline void TransformPoint(const Matrix4x4f& m, const float* in, float* out)
{
    const float x = in[0], y = in[1], z = in[2];
    // Adds the translation but does not divide by w, so a projection matrix gives no projected
    // point here.
    out[0] = m[0] * x + m[4] * y + m[8] * z + m[12];
    out[1] = m[1] * x + m[5] * y + m[9] * z + m[13];
    out[2] = m[2] * x + m[6] * y + m[10] * z + m[14];
}
} // namespace

// Transforming in place works; an out array that starts partway into in would overwrite elements
// still to be read.
void TransformDirectionArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        TransformDirection(m, in[i].GetPtr(), out[i].GetPtr());
}

void TransformPointArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        TransformPoint(m, in[i].GetPtr(), out[i].GetPtr());
}

// Strides are in bytes, which lets one member of an interleaved vertex be transformed. Only the
// three floats of each element are written.
void TransformDirectionArrayStrided(const Matrix4x4f& m, const void* in, int inStride, void* out,
                                    int outStride, int count)
{
    const char* src = static_cast<const char*>(in);
    char* dst = static_cast<char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        float v[3];
        // Going through a local copy lets elements sit at any byte offset, aligned for float or
        // not.
        std::memcpy(v, src, sizeof(v));
        TransformDirection(m, v, v);
        std::memcpy(dst, v, sizeof(v));
    }
}

// As TransformDirectionArrayStrided, but with the translation added; a count of 0 touches nothing.
void TransformPointArrayStrided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride,
                                int count)
{
    const char* src = static_cast<const char*>(in);
    char* dst = static_cast<char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        float v[3];
        std::memcpy(v, src, sizeof(v));
        TransformPoint(m, v, v);
        std::memcpy(dst, v, sizeof(v));
    }
}
