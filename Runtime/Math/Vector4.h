/*
 * Holds four floats whose operators treat w like the other components, with no special meaning for
 * points or directions. A caller that keeps something else in w, such as a tangent's handedness,
 * has to save and restore it around the arithmetic.
 */
#pragma once

#include "Runtime/Math/FloatMath.h"

// Four 32-bit floats (16 bytes; tangents carry their handedness in w).
struct Vector4f
{
    float x, y, z, w;

    static constexpr const char* kTypeName = "Vector4f";

    Vector4f() = default;
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // Counts from x, so i runs from 0 to 3 and the member order is fixed.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    friend Vector4f operator+(const Vector4f& a, const Vector4f& b)
    {
        return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
    }
    friend Vector4f operator-(const Vector4f& a, const Vector4f& b)
    {
        return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
    }
    // Scales w too: (0, 0, 1, -1) times -1 ends with w = 1, the opposite handedness.
    friend Vector4f operator*(const Vector4f& a, float s)
    {
        return Vector4f(a.x * s, a.y * s, a.z * s, a.w * s);
    }
    friend bool operator==(const Vector4f& a, const Vector4f& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend bool operator!=(const Vector4f& a, const Vector4f& b) { return !(a == b); }

    // Serialized as "Vector4f" with "float" fields "x", "y", "z", "w".
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

// Includes the w product, so clear w first for a three-component result.
inline float Dot(const Vector4f& a, const Vector4f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
