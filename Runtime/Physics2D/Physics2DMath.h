#pragma once
// Small helpers shared by the 2D physics classes: clamps that do not let a
// NaN through, the z twist of a rotation, and rotations about z.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"

#include <cmath>

constexpr float kDeg2Rad2D = 0.017453292f;
constexpr float kRad2Deg2D = 57.29578f;

// value clamped to [low, high]; a NaN becomes fallback.
inline float ClampOrDefault(float value, float low, float high, float fallback)
{
    if (std::isnan(value))
        return fallback;
    return value < low ? low : (value > high ? high : value);
}

inline bool IsFinite2D(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The twist about z of a rotation: 2 * atan2(q.z, q.w).
inline float ZAngleOf(const Quaternionf& q)
{
    return 2.0f * std::atan2(q.z, q.w);
}

// The rotation about the z axis by angle radians.
inline Quaternionf ZRotation(float angle)
{
    const float half = angle * 0.5f;
    return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
}
