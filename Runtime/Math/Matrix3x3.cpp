/*
 * Fills, multiplies, transposes and inverts 3x3 matrices in column-major storage. The setters and
 * in-place operations return the matrix itself so that calls can be chained, while the inversions
 * return success instead. Inversion has no elimination of its own: it borrows the general 4x4 one.
 */
#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/Matrix4x4.h"

#include <cmath>

Matrix3x3f& Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[4] = m_Data[8] = 1.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& v : m_Data)
        v = 0.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetBasisTransposed(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // Multiplying a vector by the result gives its dot products with a, b and c.
    const Vector3f* rows[3] = {&a, &b, &c};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            Get(r, col) = (*rows[r])[col];
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& s)
{
    SetZero();
    m_Data[0] = s.x;
    m_Data[4] = s.y;
    m_Data[8] = s.z;
    return *this;
}

// Rodrigues' formula. An axis that is not of unit length gives a matrix that is no pure rotation.
// A quarter turn about z sends x to y.
Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& n, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    Get(0, 0) = c + t * n.x * n.x;
    Get(0, 1) = t * n.x * n.y - s * n.z;
    Get(0, 2) = t * n.x * n.z + s * n.y;
    Get(1, 0) = t * n.x * n.y + s * n.z;
    Get(1, 1) = c + t * n.y * n.y;
    Get(1, 2) = t * n.y * n.z - s * n.x;
    Get(2, 0) = t * n.x * n.z - s * n.y;
    Get(2, 1) = t * n.y * n.z + s * n.x;
    Get(2, 2) = c + t * n.z * n.z;
    return *this;
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f out;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
    return out;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& other)
{
    *this = *this * other;
    return *this;
}

bool Matrix3x3f::Invert()
{
    // Padding with an identity row and column leaves the 3x3 inverse in the upper-left block. A
    // failed inversion zeroes wide, and the copy back then zeroes this matrix.
    Matrix4x4f wide;
    wide.FromMatrix3x3(*this);
    const bool ok = wide.InvertGeneral(wide);
    FromMatrix4x4(wide);
    return ok;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool ok = Invert();
    Transpose();
    return ok;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    // Visits only elements above the diagonal; covering all nine would swap each pair twice and
    // change nothing.
    for (int r = 0; r < 3; ++r)
        for (int c = r + 1; c < 3; ++c)
        {
            const float t = Get(r, c);
            Get(r, c) = Get(c, r);
            Get(c, r) = t;
        }
    return *this;
}
