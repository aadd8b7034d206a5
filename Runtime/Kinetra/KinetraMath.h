#pragma once
// Vector math of the Kinetra core on float4 values. Quaternions are
// (x, y, z, w) with w the scalar part.
//
// Normalising uses our own reciprocal-square-root estimate (a bit-level
// first guess refined by two Newton-Raphson steps) instead of a processor
// instruction: the instructions' estimates differ between processors, and
// animated values must come out the same everywhere.
#include "Runtime/Kinetra/KinetraBlob.h"

#include <cstdint>
#include <cstring>

namespace kinetra
{
inline float ReciprocalSqrtEstimate(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    bits = 0x5F375A86u - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof(y));
    const float half = 0.5f * x;
    // The estimate: the bit-level guess sharpened once, to about the 11 bits
    // a processor's estimate gives; then the two refinement steps.
    y = y * (1.5f - half * y * y);
    y = y * (1.5f - half * y * y);
    y = y * (1.5f - half * y * y);
    return y;
}

inline float4 operator+(const float4& a, const float4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline float4 operator-(const float4& a, const float4& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline float4 operator*(const float4& a, float s)
{
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
inline float Dot(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// A rotation without length (all-zero keys, blend weights summing to 0) or
// with a non-finite component has no direction to keep: it becomes the
// identity, so no degenerate rotation reaches a transform.
inline float4 QuatNormalize(const float4& q)
{
    const float lengthSquared = Dot(q, q);
    if (!(lengthSquared > 0.0f) || lengthSquared > 3.0e38f)
        return {0, 0, 0, 1};
    return q * ReciprocalSqrtEstimate(lengthSquared);
}
// Hamilton product a then b.
inline float4 QuatMul(const float4& a, const float4& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline float4 QuatConj(const float4& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}
// A rotation scaled toward identity by w.
inline float4 QuatWeight(const float4& q, float w)
{
    return QuatNormalize({w * q.x, w * q.y, w * q.z, q.w});
}
} // namespace kinetra
