/*
 * Holds a pair of floats and the arithmetic on it. The compound operators change the object in
 * place and return it for chaining, while the binary ones build a new value. Magnitude runs
 * through SqrMagnitude, which is the Dot of a vector with itself, so a change to Dot reaches both.
 */
#pragma once

#include "Runtime/Math/FloatMath.h"

// Two 32-bit floats. Plain value, copied by value.
struct Vector2f
{
    float x, y;

    static constexpr const char* kTypeName = "Vector2f";

    Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    // Indexes from x, so i must be 0 or 1 and y must stay directly behind x.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f& operator+=(const Vector2f& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vector2f& operator-=(const Vector2f& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vector2f& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    // The divisor arrives by value, so v /= v.x divides both components by the old x.
    Vector2f& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }

    friend Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
    friend Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
    friend Vector2f operator-(const Vector2f& a) { return Vector2f(-a.x, -a.y); }
    friend Vector2f operator*(const Vector2f& a, float s) { return Vector2f(a.x * s, a.y * s); }
    friend Vector2f operator*(float s, const Vector2f& a) { return Vector2f(a.x * s, a.y * s); }
    friend Vector2f operator/(const Vector2f& a, float s) { return Vector2f(a.x / s, a.y / s); }
    // Exact comparison without tolerance: 0 equals -0, and a NaN component makes a vector unequal
    // even to itself.
    friend bool operator==(const Vector2f& a, const Vector2f& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const Vector2f& a, const Vector2f& b) { return !(a == b); }

    // Serialized as "Vector2f" with "float" fields "x", "y". The transfer
    // function supplies Transfer(field, name).
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

inline float Dot(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.x + a.y * b.y;
}
inline float SqrMagnitude(const Vector2f& v)
{
    return Dot(v, v);
}
inline float Magnitude(const Vector2f& v)
{
    return Math::Sqrt(SqrMagnitude(v));
}
