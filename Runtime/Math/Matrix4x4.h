#pragma once

#include "Runtime/Math/Vector3.h"

struct Quaternionf;
class Matrix3x3f;

// 4x4 matrix, sixteen floats in column-major order: element (row r, column c)
// is at index c * 4 + r. Columns 0-2 of a transform are its axes, column 3 its
// translation. Vectors are columns: a point p transforms as M * (p, 1). A
// product a * b applies b first.
class Matrix4x4f
{
public:
    float m_Data[16];

    static constexpr const char* kTypeName = "Matrix4x4f";

    Matrix4x4f() = default;

    float& Get(int row, int column) { return m_Data[column * 4 + row]; }
    float Get(int row, int column) const { return m_Data[column * 4 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data + 0); }
    Vector3f GetAxisY() const { return Vector3f(m_Data + 4); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data + 8); }
    Vector3f GetPosition() const { return Vector3f(m_Data + 12); }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& CopyFromArray(const float* values);
    // Upper 3x3 copied, translation 0, bottom row 0, 0, 0, 1.
    Matrix4x4f& FromMatrix3x3(const Matrix3x3f& m);
    // Rows 0-2 of the upper 3x3 become a, b, c.
    Matrix4x4f& SetBasisTransposed(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix4x4f& SetPositionAndAxes(const Vector3f& position, const Vector3f& x, const Vector3f& y,
                                   const Vector3f& z);
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& SetScale(const Vector3f& s);
    // this = this * translation(t).
    Matrix4x4f& Translate(const Vector3f& t);
    // this = this * scale(s).
    Matrix4x4f& Scale(const Vector3f& s);
    // this = this * other; all of this is read before anything is written.
    Matrix4x4f& operator*=(const Matrix4x4f& other);

    // translation(p) * rotation(q).
    Matrix4x4f& SetPositionRotation(const Vector3f& position, const Quaternionf& rotation);
    // translation(p) * rotation(q) * scale(s).
    Matrix4x4f& SetPositionRotationScale(const Vector3f& position, const Quaternionf& rotation,
                                         const Vector3f& scale);
    // The inverse of SetPositionRotation for a unit quaternion.
    Matrix4x4f& SetInversePositionRotation(const Vector3f& position, const Quaternionf& rotation);

    // Projections map view-space z (looking down -z) to clip z in -1..1. Note
    // the argument order of SetFrustum: top before bottom.
    Matrix4x4f& SetFrustum(float left, float right, float top, float bottom, float nearPlane, float farPlane);
    Matrix4x4f& SetPerspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    Matrix4x4f& SetPerspectiveCotan(float cotanHalfFov, float nearPlane, float farPlane);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    // Any invertible matrix (Gauss-Jordan, partial pivoting). out may be this.
    // On failure out is all zeros and false is returned.
    bool InvertGeneral(Matrix4x4f& out) const;
    // Affine matrices only (bottom row assumed 0, 0, 0, 1). On failure out is
    // all zeros and false is returned.
    bool InvertAffine(Matrix4x4f& out) const;
    Matrix4x4f& Transpose();
    double GetDeterminant() const;
    // Every element within epsilon of the identity's (strict comparison).
    bool IsIdentity(float epsilon) const;

    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    // Serialized as "Matrix4x4f" with sixteen "float" fields "e00" .. "e33",
    // "eRC" being row R, column C, listed row by row: the stream holds the
    // matrix row by row although memory holds it column by column.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static constexpr const char* kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                                   "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[row * 4 + column]);
    }
};

Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b);

// out = a * b using only the upper three rows of both (both affine); out's
// bottom row is 0, 0, 0, 1. out may be a or b.
void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// All sixteen |a[i] - b[i]| < epsilon (strict).
bool CompareMatricesApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon);

enum MatrixScaleClass
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
};
// 0 no scale, 1 uniform scale (outUniformScale = the scale), 2 non-uniform
// (outUniformScale = 1).
int ClassifyMatrixScale(const Matrix4x4f& m, float& outUniformScale, float epsilon);

// Array transforms; count <= 0 does nothing. Element i of the output is
// written after element i of the input is read, so in and out may be one array.
void TransformDirectionArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformPointArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformDirectionArrayStrided(const Matrix4x4f& m, const void* in, int inStride, void* out,
                                    int outStride, int count);
void TransformPointArrayStrided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride,
                                int count);
