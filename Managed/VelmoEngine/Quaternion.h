#pragma once
// VelmoEngine.Quaternion and VelmoEngine.Matrix4x4: single-precision value
// types laid out as the native Quaternionf and Matrix4x4f. Rotating, hashing,
// comparing, indexing, the products and the texts run here; inversion, Euler
// conversion, transposition, the identity test, TRS and the projections are
// internal calls into the native math.
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Quaternion
{
    NABRIX_CLASS_BODY(Quaternion);
    static constexpr float kEpsilon = 1e-06f;
    float x, y, z, w;

    void Ctor(float x, float y, float z, float w);
    static Quaternion get_identity() { return Quaternion{0.0f, 0.0f, 0.0f, 1.0f}; }
    static float Dot(Quaternion a, Quaternion b);
    static Quaternion Inverse(Quaternion rotation);
    static Quaternion INTERNAL_CALL_Inverse(Quaternion& rotation);
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 euler);
    Vector3 get_eulerAngles();
    static Vector3 Internal_ToEulerRad(Quaternion rotation);
    static Vector3 INTERNAL_CALL_Internal_ToEulerRad(Quaternion& rotation);
    static Quaternion Internal_FromEulerRad(Vector3 euler);
    static Quaternion INTERNAL_CALL_Internal_FromEulerRad(Vector3& euler);
    static Vector3 op_Multiply(Quaternion rotation, Vector3 point);
    static bool op_Inequality(Quaternion lhs, Quaternion rhs);
    // C++ operators over the op_ members above (compound forms as C# derives them).
    friend Vector3 operator*(Quaternion a, Vector3 b) { return op_Multiply(a, b); }
    friend bool operator!=(Quaternion a, Quaternion b) { return op_Inequality(a, b); }
    System::String* ToString();
    int32_t GetHashCode();
    bool Equals(System::Object* other);
};

struct Matrix4x4
{
    NABRIX_CLASS_BODY(Matrix4x4);
    // Column by column, as the native matrix stores them.
    float m00, m10, m20, m30;
    float m01, m11, m21, m31;
    float m02, m12, m22, m32;
    float m03, m13, m23, m33;

    float get_Item(int32_t row, int32_t column);
    void set_Item(int32_t row, int32_t column, float value);
    float get_Item(int32_t index);
    void set_Item(int32_t index, float value);
    Vector4 GetColumn(int32_t i);
    Vector4 GetRow(int32_t i);
    void SetColumn(int32_t i, Vector4 v);
    void SetRow(int32_t i, Vector4 v);
    Vector3 MultiplyPoint(Vector3 v);
    Vector3 MultiplyPoint3x4(Vector3 v);
    Vector3 MultiplyVector(Vector3 v);
    static Matrix4x4 op_Multiply(Matrix4x4 lhs, Matrix4x4 rhs);
    static Vector4 op_Multiply(Matrix4x4 lhs, Vector4 v);
    static bool op_Equality(Matrix4x4 lhs, Matrix4x4 rhs);
    static bool op_Inequality(Matrix4x4 lhs, Matrix4x4 rhs);
    // C++ operators over the op_ members above (compound forms as C# derives them).
    friend Matrix4x4 operator*(Matrix4x4 a, Matrix4x4 b) { return op_Multiply(a, b); }
    friend Vector4 operator*(Matrix4x4 a, Vector4 b) { return op_Multiply(a, b); }
    Matrix4x4& operator*=(Matrix4x4 b) { return *this = op_Multiply(*this, b); }
    friend bool operator==(Matrix4x4 a, Matrix4x4 b) { return op_Equality(a, b); }
    friend bool operator!=(Matrix4x4 a, Matrix4x4 b) { return op_Inequality(a, b); }
    static Matrix4x4 Scale(Vector3 v);
    static Matrix4x4 get_zero();
    static Matrix4x4 get_identity();
    static Matrix4x4 TRS(Vector3 pos, Quaternion q, Vector3 s);
    static Matrix4x4 INTERNAL_CALL_TRS(Vector3& pos, Quaternion& q, Vector3& s);
    void SetTRS(Vector3 pos, Quaternion q, Vector3 s);
    static Matrix4x4 Inverse(Matrix4x4 m);
    static Matrix4x4 INTERNAL_CALL_Inverse(Matrix4x4& m);
    Matrix4x4 get_inverse();
    static bool Invert(Matrix4x4 inMatrix, Matrix4x4& dest);
    static bool INTERNAL_CALL_Invert(Matrix4x4& inMatrix, Matrix4x4& dest);
    static Matrix4x4 Transpose(Matrix4x4 m);
    static Matrix4x4 INTERNAL_CALL_Transpose(Matrix4x4& m);
    Matrix4x4 get_transpose();
    bool get_isIdentity();
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
    System::String* ToString();
    System::String* ToString(System::String* format);
    int32_t GetHashCode();
    bool Equals(System::Object* other);
};
} // namespace VelmoEngine
