#pragma once
// Vector helpers of the humanoid steps (skeleton chains, muscle space, IK,
// twist). Positions and directions use x, y, z with w = 0.
#include "Runtime/Kinetra/KinetraMath.h"

#include <cmath>

namespace kinetra
{
inline float Dot3(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float4 Cross3(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0};
}
inline float4 Mul4(const float4& a, const float4& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}
// Square root through the reciprocal-square-root estimate; 0 for 0.
inline float SqrtEstimate(float x)
{
    return x > 0.0f ? x * ReciprocalSqrtEstimate(x) : 0.0f;
}
inline float Length3(const float4& v)
{
    return SqrtEstimate(Dot3(v, v));
}
// 1 / x, clamped to the finite float range (0 gives the largest float of
// its sign).
inline float ClampedReciprocal(float x)
{
    constexpr float kMax = 3.4028235e38f;
    if (x == 0.0f)
        return std::signbit(x) ? -kMax : kMax;
    const float r = 1.0f / x;
    return r > kMax ? kMax : (r < -kMax ? -kMax : r);
}
// v (2w^2 - 1) + 2w (q.xyz x v) + 2 (q.xyz . v) q.xyz, also for quaternions
// that are not of unit length.
inline float4 RotateVector(const float4& q, const float4& v)
{
    const float4 u = {q.x, q.y, q.z, 0};
    const float a = 2.0f * q.w * q.w - 1.0f;
    const float4 c = Cross3(u, v);
    const float d = 2.0f * Dot3(u, v);
    return {v.x * a + 2.0f * q.w * c.x + d * u.x, v.y * a + 2.0f * q.w * c.y + d * u.y,
            v.z * a + 2.0f * q.w * c.z + d * u.z, 0};
}
// The shortest arc turning direction f onto g; the identity when either has
// no length (nothing to aim at).
inline float4 ShortestArc(const float4& f, const float4& g)
{
    const float4 c = Cross3(f, g);
    const float w = Dot3(f, g) + SqrtEstimate(Dot3(f, f) * Dot3(g, g));
    const float4 r = {c.x, c.y, c.z, w};
    const float lengthSquared = Dot(r, r);
    if (!(lengthSquared > 1e-30f) || !std::isfinite(lengthSquared))
        return {0, 0, 0, 1};
    return r * ReciprocalSqrtEstimate(lengthSquared);
}
// a o b of two transforms.
inline xform XformCompose(const xform& a, const xform& b)
{
    xform r;
    r.t = a.t + RotateVector(a.q, Mul4(a.s, b.t));
    r.t.w = 0;
    r.q = QuatNormalize(QuatMul(a.q, b.q));
    r.s = Mul4(a.s, b.s);
    return r;
}
} // namespace kinetra
