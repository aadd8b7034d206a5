/*
 * Converts between three muscle values and a joint's local rotation. One way builds a core
 * rotation and places it between the joint's two frame rotations; the other removes the frames and
 * takes the core apart. Types other than 3 work on tangents of half angles, type 3 on three axis
 * rotations. The joint type decides how the parts combine, so both directions have to change
 * together.
 */
#include "Runtime/Kinetra/MuscleSpace.h"

#include "Runtime/Kinetra/HumanMath.h"

#include <cmath>

namespace kinetra
{
namespace
{
constexpr float kHalfPi = 1.57079637f;
constexpr float kHalfMin = -1.57079542f;
constexpr float kHalfMax = 1.57079732f;

float SignOf(float x)
{
    return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
}

float HalfAngle(float angle)
{
    // Adding and taking away a quarter turn rounds the half angle to the
    // spacing of floats near it, so tiny angles give exactly 0.
    volatile float sum = std::fabs(angle) * 0.5f + kHalfPi;
    // The volatile sum makes the compiler carry out the rounding instead of cancelling the two
    // constants.
    const float rounded = sum - kHalfPi;
    const float half = SignOf(angle) * rounded;
    return half < kHalfMin ? kHalfMin : (half > kHalfMax ? kHalfMax : half);
}

float4 AxisQuat(int axis, float a)
{
    const float s = std::sin(a * 0.5f), c = std::cos(a * 0.5f);
    return axis == 0 ? float4{s, 0, 0, c} : (axis == 1 ? float4{0, s, 0, c} : float4{0, 0, s, c});
}

// A half turn has a w of 0, which cannot be divided by.
float SafeW(float w)
{
    return w == 0.0f ? 9.99999997e-07f : w;
}
} // namespace

float TanApprox(float x)
{
    const float a = 0.00970993657f, b = -0.429116189f, c = -0.0957823023f;
    const float x2 = x * x;
    return (x + c * x2 * x) * ClampedReciprocal(1.0f + b * x2 + a * x2 * x2);
}

// Each side of zero has its own limit: with limits -0.8 and 0.4, a value of -0.5 gives -0.4 and
// 0.5 gives 0.2. A limit of 0 pins its side to 0.
float MuscleToAngle(float v, float mn, float mx)
{
    if (v < 0.0f)
        return mn < 0.0f ? -v * mn : (mn > 0.0f ? v : 0.0f);
    return mx > 0.0f ? v * mx : (mx < 0.0f ? v : 0.0f);
}

float AngleToMuscle(float a, float mn, float mx)
{
    if (a < 0.0f)
        return mn < 0.0f ? -a * ClampedReciprocal(mn) : (mn > 0.0f ? a : 0.0f);
    return mx > 0.0f ? a * ClampedReciprocal(mx) : (mx < 0.0f ? a : 0.0f);
}

float4 MusclesToQuat(const Skeleton& skeleton, uint32_t node, const float4& m)
{
    const Axes* axes = GetNodeAxes(skeleton, node);
    if (axes == nullptr)
        return QuatNormalize({m.x, m.y, m.z, 1});
    float4 core;
    // The product is z times y times x, the order the angle extraction in QuatToMuscles assumes.
    if (axes->m_Type == 3)
        core = QuatMul(QuatMul(AxisQuat(2, m.z), AxisQuat(1, m.y)), AxisQuat(0, m.x));
    else
    {
        const Limit& l = axes->m_Limit;
        const float ax = MuscleToAngle(m.x, l.m_Min.x, l.m_Max.x);
        const float ay = MuscleToAngle(m.y, l.m_Min.y, l.m_Max.y);
        const float az = MuscleToAngle(m.z, l.m_Min.z, l.m_Max.z);
        const float tx = TanApprox(HalfAngle(ax)) * (axes->m_Sgn.x < 0 ? -1.0f : 1.0f);
        const float ty = TanApprox(HalfAngle(ay)) * (axes->m_Sgn.y < 0 ? -1.0f : 1.0f);
        const float tz = TanApprox(HalfAngle(az)) * (axes->m_Sgn.z < 0 ? -1.0f : 1.0f);
        // Written-out products of a twist (tx, 0, 0, 1) and a swing (0, ty, tz, 1): swing times
        // twist for type 1, twist times swing for type 2.
        if (axes->m_Type == 1)
            core = {tx, ty + tx * tz, tz - tx * ty, 1};
        else if (axes->m_Type == 2)
            core = {tx, ty - tx * tz, tz + tx * ty, 1};
        else
            core = {tx, ty, tz, 1};
        core = QuatNormalize(core);
    }
    return QuatNormalize(QuatMul(QuatMul(axes->m_PreQ, core), QuatConj(axes->m_PostQ)));
}

float4 QuatToMuscles(const Skeleton& skeleton, uint32_t node, const float4& q)
{
    const Axes* axes = GetNodeAxes(skeleton, node);
    if (axes == nullptr)
    {
        const float r = ClampedReciprocal(q.w == 0.0f ? 1e-6f : q.w);
        return {q.x * r, q.y * r, q.z * r, 0};
    }
    const float4 c = QuatNormalize(QuatMul(QuatMul(QuatConj(axes->m_PreQ), q), axes->m_PostQ));
    const Limit& l = axes->m_Limit;
    if (axes->m_Type == 3)
    {
        const float x = c.x, y = c.y, z = c.z, w = c.w;
        const float g = z * x - w * y;
        float ex, ey, ez;
        // With y near a quarter turn, x and z turn about the same line and only their combination
        // is known, so z is set to 0 and x carries it all.
        if (g >= 0.499998987f)
        {
            ex = std::atan2(w * x - y * z, -(x * z + w * y));
            ey = -1.57079637f;
            ez = 0;
        }
        else if (g <= -0.499998987f)
        {
            ex = std::atan2(x * y - w * z, y * y + w * w - 0.5f);
            ey = 1.57079637f;
            ez = 0;
        }
        else
        {
            // The 0.5 is half the squared length of a unit quaternion, so these formulas need the
            // normalised c.
            ex = std::atan2(w * x + y * z, w * w + z * z - 0.5f);
            ey = (float)-std::asin(2.0 * (double)g);
            ez = std::atan2(x * y + w * z, w * w + x * x - 0.5f);
        }
        return {AngleToMuscle(ex, l.m_Min.x, l.m_Max.x), AngleToMuscle(ey, l.m_Min.y, l.m_Max.y),
                AngleToMuscle(ez, l.m_Min.z, l.m_Max.z), 0};
    }
    // Dividing by w restores the form core had before it was normalised, and gives q and -q the
    // same muscles.
    const float r = ClampedReciprocal(SafeW(c.w));
    const float X = c.x * r, Y = c.y * r, Z = c.z * r;
    float4 t;
    if (axes->m_Type == 1)
    {
        // Solves the type 1 product for the swing. Tangents 0.5, 0.2, 0.4 compose to 0.5, 0.4,
        // 0.3; here (0.4 - 0.15) / 1.25 gives 0.2 again.
        const float d = ClampedReciprocal(1.0f + X * X);
        t = {X, (Y - X * Z) * d, (Z + X * Y) * d, 0};
    }
    else if (axes->m_Type == 2)
    {
        const float d = ClampedReciprocal(1.0f + X * X);
        t = {X, (Y + X * Z) * d, (Z - X * Y) * d, 0};
    }
    else
        t = {X, Y, Z, 0};
    // A sign flip undoes itself, so the factors are the same in both directions.
    t.x *= axes->m_Sgn.x < 0 ? -1.0f : 1.0f;
    t.y *= axes->m_Sgn.y < 0 ? -1.0f : 1.0f;
    t.z *= axes->m_Sgn.z < 0 ? -1.0f : 1.0f;
    return {AngleToMuscle(2.0f * std::atan(t.x), l.m_Min.x, l.m_Max.x),
            AngleToMuscle(2.0f * std::atan(t.y), l.m_Min.y, l.m_Max.y),
            AngleToMuscle(2.0f * std::atan(t.z), l.m_Min.z, l.m_Max.z), 0};
}
} // namespace kinetra
