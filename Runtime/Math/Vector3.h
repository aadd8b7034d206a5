/*
 * Holds three floats with component-wise, dot and cross operations. The compound operators change
 * the object in place, while the binary operators and free functions return a new value. Lengths
 * chain from Dot through SqrMagnitude to Magnitude, and Normalize divides by the last. GetPtr and
 * operator[] view the same storage as a float array, which ties them to the member order x, y, z.
 */
#pragma once

#include "Runtime/Math/FloatMath.h"

// Three 32-bit floats, 12 bytes, no padding: packed arrays of Vector3f are
// vertex streams.
struct Vector3f
{
    float x, y, z;

    static constexpr const char* kTypeName = "Vector3f";

    // Vector3f v; leaves the components unset, whereas Vector3f() gives zeros.
    Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    // Reads three consecutive floats, so v must point to at least that many.
    explicit Vector3f(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector3f& operator+=(const Vector3f& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3f& operator-=(const Vector3f& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vector3f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3f& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    friend Vector3f operator+(const Vector3f& a, const Vector3f& b)
    {
        return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z);
    }
    friend Vector3f operator-(const Vector3f& a, const Vector3f& b)
    {
        return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z);
    }
    friend Vector3f operator-(const Vector3f& a) { return Vector3f(-a.x, -a.y, -a.z); }
    friend Vector3f operator*(const Vector3f& a, float s) { return Vector3f(a.x * s, a.y * s, a.z * s); }
    friend Vector3f operator*(float s, const Vector3f& a) { return Vector3f(a.x * s, a.y * s, a.z * s); }
    friend Vector3f operator/(const Vector3f& a, float s) { return Vector3f(a.x / s, a.y / s, a.z / s); }
    friend bool operator==(const Vector3f& a, const Vector3f& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    friend bool operator!=(const Vector3f& a, const Vector3f& b) { return !(a == b); }

    // Serialized as "Vector3f" with "float" fields "x", "y", "z".
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

inline float Dot(const Vector3f& a, const Vector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Order matters: swapping a and b flips the sign. (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and
// parallel inputs give zero.
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline Vector3f Scale(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}
inline float SqrMagnitude(const Vector3f& v)
{
    return Dot(v, v);
}
inline float Magnitude(const Vector3f& v)
{
    return Math::Sqrt(SqrMagnitude(v));
}
inline Vector3f Normalize(const Vector3f& v)
{
    return v / Magnitude(v);
}
inline Vector3f Abs(const Vector3f& v)
{
    return Vector3f(Math::Abs(v.x), Math::Abs(v.y), Math::Abs(v.z));
}
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(Math::Min(a.x, b.x), Math::Min(a.y, b.y), Math::Min(a.z, b.z));
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(Math::Max(a.x, b.x), Math::Max(a.y, b.y), Math::Max(a.z, b.z));
}
// t is not clamped. Between 2 and 6, t = 0.25 gives 1.5 + 1.5 = 3 and t = 1.5 extrapolates to -1 +
// 9 = 8.
inline Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t)
{
    return a * (1.0f - t) + b * t;
}
