/*
 * Quaternion arithmetic on four floats: component-wise sums and scaling, the Hamilton product, and
 * a dot product on which Magnitude and Normalize rest. The operators don't renormalise, so a sum
 * or a scaled value has to pass through Normalize before it serves as a rotation.
 */
#pragma once

#include "Runtime/Math/FloatMath.h"

// Rotation as (x, y, z, w), w the scalar part. Only unit quaternions are
// rotations; q and -q are the same rotation. Conversions live in Rotation.h.
struct Quaternionf
{
    float x, y, z, w;

    static constexpr const char* kTypeName = "Quaternionf";

    // Leaves all four components uninitialised; Identity() gives the no-rotation value.
    Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static constexpr Quaternionf Identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // Indexes from x, so it depends on x, y, z, w staying declared in this order. i must be 0 to 3
    // and is not checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    friend Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
    {
        return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
    }
    friend Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
    {
        return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
    }
    friend Quaternionf operator-(const Quaternionf& a) { return Quaternionf(-a.x, -a.y, -a.z, -a.w); }
    friend Quaternionf operator*(const Quaternionf& a, float s)
    {
        return Quaternionf(a.x * s, a.y * s, a.z * s, a.w * s);
    }
    friend Quaternionf operator*(float s, const Quaternionf& a) { return a * s; }
    friend bool operator==(const Quaternionf& a, const Quaternionf& b)
    {
        // Exact comparison of components: q and -q come out unequal although they are the same
        // rotation.
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend bool operator!=(const Quaternionf& a, const Quaternionf& b) { return !(a == b); }

    // Hamilton product: (a * b) rotates by b first, then by a.
    friend Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
    {
        // Order matters: (1,0,0,0) * (0,1,0,0) gives z = 1, and the swapped product gives z = -1.
        return Quaternionf(
            a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    }

    // Serialized as "Quaternionf" with "float" fields "x", "y", "z", "w".
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

inline float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// Equals the inverse rotation only when q has unit length.
inline Quaternionf Conjugate(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}
inline float Magnitude(const Quaternionf& q)
{
    return Math::Sqrt(Dot(q, q));
}
inline Quaternionf Normalize(const Quaternionf& q)
{
    // q must not be zero: the factor would be infinite and the components NaN.
    return q * (1.0f / Magnitude(q));
}
