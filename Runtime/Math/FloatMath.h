#pragma once

// Small float helpers for the math headers. They use compiler builtins so the
// value-type headers, which most of the engine includes, need not pull <cmath>.

namespace Math
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

constexpr float Infinity()
{
    return __builtin_inff();
}

inline float Sqrt(float v)
{
    return __builtin_sqrtf(v);
}
inline double Sqrt(double v)
{
    return __builtin_sqrt(v);
}
inline float Abs(float v)
{
    return __builtin_fabsf(v);
}
inline double Abs(double v)
{
    return __builtin_fabs(v);
}
inline float Floor(float v)
{
    return __builtin_floorf(v);
}
inline bool IsNaN(float v)
{
    return __builtin_isnan(v);
}
inline bool IsFinite(float v)
{
    return __builtin_isfinite(v);
}

// Plain comparisons (not fminf/fmaxf): with a NaN operand the second argument
// is returned, the way the engine's own loops behave.
inline float Min(float a, float b)
{
    return a < b ? a : b;
}
inline float Max(float a, float b)
{
    return a > b ? a : b;
}
inline float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace Math
