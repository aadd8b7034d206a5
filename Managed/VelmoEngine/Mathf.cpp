/*
 * Does the scalar maths and colour conversions that scripts call, and registers them under their
 * managed names. Most functions are pure: they read their arguments and return a result, with no
 * shared state. SmoothDamp is the exception, since it updates the caller's velocity through a
 * reference. The rounding functions that return integers all pass through one saturating
 * conversion, and the interpolation functions share Clamp01, except for the colour one, which
 * clamps for itself. Colours borrow Vector4 for hashing and inequality.
 */
#include "Managed/VelmoEngine/Mathf.h"

#include <cmath>

#include "Managed/VelmoEngine/LayerMask.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Platform/Nabrix/Corlib/Reflection.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Color;
using VelmoEngine::Color32;
using VelmoEngine::Mathf;
using VelmoEngine::Vector4;
using VelmoEngine::VelmoString;
using VelmoEngine::WrapperlessIcall;

namespace
{
// Float to int32 saturating at the range's ends; NaN gives 0.
int32_t SaturatingToInt(float f)
{
    // NaN fails both range tests below and would reach the cast, where converting it to an integer
    // is undefined in C++.
    if (std::isnan(f))
        return 0;
    // 2147483648 is exact as a float but INT32_MAX is not, so the upper test uses >= against the
    // first value that does not fit. The lower test uses < because -2147483648 itself fits.
    if (f >= 2147483648.0f)
        return INT32_MAX;
    if (f < -2147483648.0f)
        return INT32_MIN;
    return (int32_t)f;
}
} // namespace

// ---------------------------------------------------------------- Mathf

NABRIX_DEFINE_VALUETYPE(Mathf, "VelmoEngine", "VelmoEngine", "Mathf")
{
    b.Flags(nabrix::kTypeAttrSealed);
    // The casts choose between the int and float overloads, which share one managed name.
    b.Method<static_cast<int32_t (*)(int32_t, int32_t)>(&Mathf::Max)>("Max");
    b.Method<static_cast<float (*)(float, float)>(&Mathf::Max)>("Max");
    b.Method<static_cast<int32_t (*)(int32_t, int32_t)>(&Mathf::Min)>("Min");
    b.Method<static_cast<float (*)(float, float)>(&Mathf::Min)>("Min");
    b.Method<static_cast<float (*)(float, float, float)>(&Mathf::Clamp)>("Clamp");
    b.Method<static_cast<int32_t (*)(int32_t, int32_t, int32_t)>(&Mathf::Clamp)>("Clamp");
    b.Method<&Mathf::Clamp01>("Clamp01");
    b.Method<&Mathf::Lerp>("Lerp");
    b.Method<&Mathf::Approximately>("Approximately");
    b.Method<&Mathf::Sin>("Sin");
    b.Method<&Mathf::Cos>("Cos");
    b.Method<&Mathf::Tan>("Tan");
    b.Method<&Mathf::Acos>("Acos");
    b.Method<&Mathf::Atan2>("Atan2");
    b.Method<&Mathf::Pow>("Pow");
    b.Method<&Mathf::Log>("Log");
    b.Method<&Mathf::Sqrt>("Sqrt");
    b.Method<&Mathf::Abs>("Abs");
    b.Method<&Mathf::Ceil>("Ceil");
    b.Method<&Mathf::Floor>("Floor");
    b.Method<&Mathf::Round>("Round");
    b.Method<&Mathf::CeilToInt>("CeilToInt");
    b.Method<&Mathf::FloorToInt>("FloorToInt");
    b.Method<&Mathf::RoundToInt>("RoundToInt");
    b.Method<&Mathf::Sign>("Sign");
    b.Method<&Mathf::MoveTowards>("MoveTowards");
    b.Method<&Mathf::SmoothStep>("SmoothStep");
    b.Method<&Mathf::SmoothDamp>("SmoothDamp");
    b.Method<&Mathf::Repeat>("Repeat");
    b.Method<&Mathf::InverseLerp>("InverseLerp");
    b.Method<&Mathf::DeltaAngle>("DeltaAngle");
    // The only method here that leaves for the engine, hence the only one with the attribute.
    b.Method<&Mathf::NextPowerOfTwo>("NextPowerOfTwo").Attribute<WrapperlessIcall>();
}

// The minimum is tested first, so it wins when min > max.
float Mathf::Clamp(float value, float min, float max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

// The order of the tests shows when the bounds are reversed: with min 10 and max 0, 5 gives 10 but
// 15 gives 0.
int32_t Mathf::Clamp(int32_t value, int32_t min, int32_t max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

// NaN fails both tests and comes back as NaN, so Lerp and SmoothStep pass it on.
float Mathf::Clamp01(float value)
{
    if (value < 0.0f)
        return 0.0f;
    if (value > 1.0f)
        return 1.0f;
    return value;
}

// t is clamped, so the result does not run past the ends: from 10 to 20, t 0.25 gives 12.5 and t
// 1.5 gives 20.
float Mathf::Lerp(float from, float to, float t)
{
    return (to - from) * Clamp01(t) + from;
}

// The tolerance is a millionth of the larger magnitude, with a tiny floor so that 0 equals 0 under
// the strict comparison. Near 1000 it is about 0.001, so 1000 and 1000.0005 match; 0 and 1e-10 do
// not. NaN matches nothing, not even itself.
bool Mathf::Approximately(float a, float b)
{
    return std::fabs(b - a) < Max(1e-06f * Max(std::fabs(a), std::fabs(b)), 9.40395481e-38f);
}

// The trigonometric functions, Pow and Log compute in double and round to float once at the end.
// Angles are in radians.
float Mathf::Sin(float f)
{
    return (float)std::sin((double)f);
}

float Mathf::Cos(float f)
{
    return (float)std::cos((double)f);
}

float Mathf::Tan(float f)
{
    return (float)std::tan((double)f);
}

// Input outside -1 to 1 gives NaN.
float Mathf::Acos(float f)
{
    return (float)std::acos((double)f);
}

float Mathf::Atan2(float y, float x)
{
    return (float)std::atan2((double)y, (double)x);
}

float Mathf::Pow(float f, float p)
{
    return (float)std::pow((double)f, (double)p);
}

// Logarithm of f in base p, by dividing natural logarithms. Log(1, 0.5) divides 0 by a negative
// number, which yields the -0 that the test below turns into +0.
float Mathf::Log(float f, float p)
{
    double q = std::log((double)f) / std::log((double)p);
    if (q == 0.0)
        q = 0.0; // -0 becomes +0
    return (float)q;
}

float Mathf::Sqrt(float f)
{
    return std::sqrt(f);
}

float Mathf::Abs(float f)
{
    return std::fabs(f);
}

float Mathf::Ceil(float f)
{
    return std::ceil(f);
}

float Mathf::Floor(float f)
{
    return std::floor(f);
}

// Halves away from zero.
float Mathf::Round(float f)
{
    return std::round(f);
}

// Rounding happens in float first, then the result saturates: 2.1 gives 3 and 3e9 gives INT32_MAX.
int32_t Mathf::CeilToInt(float f)
{
    return SaturatingToInt(Ceil(f));
}

int32_t Mathf::FloorToInt(float f)
{
    return SaturatingToInt(Floor(f));
}

int32_t Mathf::RoundToInt(float f)
{
    return SaturatingToInt(Round(f));
}

// Lands exactly on target once it is within maxDelta, so it does not overshoot: towards 10 in
// steps of 3, 0 gives 3 and 9 gives 10. A negative maxDelta moves away from the target.
float Mathf::MoveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    // This is 3t² - 2t³, flat at both ends. From 0 to 10 with t 0.25, s is 0.1875 - 0.03125 =
    // 0.15625 and the result is 1.5625.
    float s = t * (t * 3.0f) + t * (t * (t * -2.0f));
    return s * to + (1.0f - s) * from;
}

// A critically damped spring; deltaTime is not guarded.
float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    // The floor keeps omega finite when smoothTime is zero or negative.
    if (smoothTime < 0.0001f)
        smoothTime = 0.0001f;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float k = 1.0f / ((1.0f + x) + x * (x * 0.48f) + x * (x * (x * 0.235f)));
    // Kept because target is moved below when the distance is limited, while the overshoot test
    // needs the caller's value.
    float requestedTarget = target;
    float change = current - target;
    float maxChange = maxSpeed * smoothTime;
    if (change > maxChange)
        change = maxChange;
    if (change < -maxChange)
        change = -maxChange;
    // Shifts the working target so that it stays consistent with the limited change; without a
    // limit it equals the requested one.
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    float output = target + (change + temp) * k;
    // The two sides agree when the step has reached or passed the target: from 0 to 10, an output
    // of 10.2 makes both true. The result then snaps to the target and the velocity's numerator is
    // 0.
    if ((requestedTarget - current > 0.0f) == (output > requestedTarget))
    {
        output = requestedTarget;
        currentVelocity = (output - requestedTarget) / deltaTime;
    }
    else
        currentVelocity = (currentVelocity - omega * temp) * k;
    return output;
}

// Floor, not truncation, makes negative input wrap upwards: Repeat(-30, 360) is -30 + 360 = 330.
float Mathf::Repeat(float t, float length)
{
    return t - Floor(t / length) * length;
}

float Mathf::InverseLerp(float from, float to, float value)
{
    if (from < to)
    {
        if (value < from)
            return 0.0f;
        if (value > to)
            return 1.0f;
        return (value - from) / (to - from);
    }
    // Only from == to gets here with this true, and returning 0 avoids dividing by zero.
    if (from <= to)
        return 0.0f;
    if (value < to)
        return 1.0f;
    if (value > from)
        return 0.0f;
    // Descending range: from 10 to 0, value 2.5 gives 1 - 0.25 = 0.75.
    return 1.0f - (value - to) / (from - to);
}

// Shortest signed turn in degrees: 350 to 10 gives 20, and 10 to 350 wraps to 340, then becomes
// -20. A half turn stays +180.
float Mathf::DeltaAngle(float current, float target)
{
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}

int32_t Mathf::NextPowerOfTwo(int32_t value)
{
    static nabrix::InternalCall<int32_t(int32_t)> icall(kInternalCallLookup_Mathf_NextPowerOfTwo);
    return icall(value);
}

// ---------------------------------------------------------------- Color

NABRIX_DEFINE_VALUETYPE(Color, "VelmoEngine", "VelmoEngine", "Color")
{
    b.Attribute<System::Reflection::DefaultMemberAttribute>(&nabrix::DefaultMemberIsItem);
    b.Field<&Color::r>("r");
    b.Field<&Color::g>("g");
    b.Field<&Color::b>("b");
    b.Field<&Color::a>("a");
    b.Constructor<static_cast<void (Color::*)(float, float, float, float)>(&Color::Ctor)>();
    b.Constructor<static_cast<void (Color::*)(float, float, float)>(&Color::Ctor)>();
    b.Method<&Color::get_red>("get_red");
    b.Method<&Color::get_green>("get_green");
    b.Method<&Color::get_white>("get_white");
    b.Method<&Color::get_black>("get_black");
    b.Method<&Color::get_yellow>("get_yellow");
    b.Method<&Color::get_cyan>("get_cyan");
    b.Method<&Color::get_magenta>("get_magenta");
    b.Method<&Color::get_gray>("get_gray");
    b.Method<&Color::get_grey>("get_grey");
    b.Method<&Color::get_clear>("get_clear");
    b.Method<&Color::Lerp>("Lerp");
    b.Method<static_cast<Color (*)(Color, float)>(&Color::op_Multiply)>("op_Multiply");
    b.Method<static_cast<Color (*)(float, Color)>(&Color::op_Multiply)>("op_Multiply");
    b.Method<&Color::op_Inequality>("op_Inequality");
    b.Method<static_cast<Vector4 (*)(Color)>(&Color::op_Implicit)>("op_Implicit");
    b.Method<static_cast<Color (*)(Vector4)>(&Color::op_Implicit)>("op_Implicit");
    b.Override<&Color::ToString>("ToString");
    b.Override<&Color::GetHashCode>("GetHashCode");
    b.Override<&Color::Equals>("Equals");
}

void Color::Ctor(float newR, float newG, float newB, float newA)
{
    r = newR;
    g = newG;
    b = newB;
    a = newA;
}

void Color::Ctor(float newR, float newG, float newB)
{
    Ctor(newR, newG, newB, 1.0f);
}

// Unlike Mathf.Lerp, a NaN t counts as 0.
Color Color::Lerp(Color a, Color b, float t)
{
    // The negated test is what sends NaN here, since NaN fails every ordered comparison.
    if (!(t >= 0.0f))
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    return Color{(b.r - a.r) * t + a.r, (b.g - a.g) * t + a.g, (b.b - a.b) * t + a.b, (b.a - a.a) * t + a.a};
}

// Alpha is scaled with the other channels and nothing is clamped: (1, 0.5, 0, 1) times 2 gives (2,
// 1, 0, 2).
Color Color::op_Multiply(Color a, float b)
{
    return Color{a.r * b, a.g * b, a.b * b, a.a * b};
}

Color Color::op_Multiply(float b, Color a)
{
    return Color{a.r * b, a.g * b, a.b * b, a.a * b};
}

// Inequality follows Vector4's rule, while Equals compares channel by channel with SingleEquals,
// so a change to one does not carry over to the other.
bool Color::op_Inequality(Color lhs, Color rhs)
{
    return Vector4::op_Inequality(op_Implicit(lhs), op_Implicit(rhs));
}

Vector4 Color::op_Implicit(Color c)
{
    return Vector4{c.r, c.g, c.b, c.a};
}

Color Color::op_Implicit(Vector4 v)
{
    return Color{v.x, v.y, v.z, v.w};
}

System::String* Color::ToString()
{
    const float values[] = {r, g, b, a};
    return FormatFloats("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", values, 4);
}

int32_t Color::GetHashCode()
{
    return op_Implicit(*this).GetHashCode();
}

bool Color::Equals(System::Object* other)
{
    // The class must match exactly before unboxing, because the cast below reads the payload as a
    // Color.
    if (other == nullptr || other->klass != StaticClass())
        return false;
    auto* c = static_cast<Color*>(nabrix::Unbox(other));
    return SingleEquals(r, c->r) && SingleEquals(g, c->g) && SingleEquals(b, c->b) && SingleEquals(a, c->a);
}

// ---------------------------------------------------------------- Color32

NABRIX_DEFINE_VALUETYPE(Color32, "VelmoEngine", "VelmoEngine", "Color32")
{
    b.Field<&Color32::r>("r");
    b.Field<&Color32::g>("g");
    b.Field<&Color32::b>("b");
    b.Field<&Color32::a>("a");
    b.Constructor<&Color32::Ctor>();
    b.Method<static_cast<Color32 (*)(Color)>(&Color32::op_Implicit)>("op_Implicit");
    b.Method<static_cast<Color (*)(Color32)>(&Color32::op_Implicit)>("op_Implicit");
    b.Override<&Color32::ToString>("ToString");
}

void Color32::Ctor(uint8_t newR, uint8_t newG, uint8_t newB, uint8_t newA)
{
    r = newR;
    g = newG;
    b = newB;
    a = newA;
}

namespace
{
// Below 0 (or NaN) gives 0, above 1 gives 255, else c * 255 truncated.
uint8_t ChannelToByte(float c)
{
    // Both range tests come before the cast, as an out-of-range float to byte conversion is
    // undefined. 0.5 gives 127.5, truncated to 127.
    if (!(c >= 0.0f))
        return 0;
    if (c > 1.0f)
        return 255;
    return (uint8_t)(c * 255.0f);
}
} // namespace

Color32 Color32::op_Implicit(Color c)
{
    return Color32{ChannelToByte(c.r), ChannelToByte(c.g), ChannelToByte(c.b), ChannelToByte(c.a)};
}

// Dividing by a float avoids integer division: 255 gives 1 and 51 gives 0.2.
Color Color32::op_Implicit(Color32 c)
{
    return Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

System::String* Color32::ToString()
{
    auto* args = nabrix::ArrayOf<System::Object*>::New(4);
    const uint8_t values[] = {r, g, b, a};
    // Each channel is boxed as an unsigned byte because Format takes an array of objects; the
    // array's length matches the four placeholders.
    for (int i = 0; i < 4; ++i)
        args->Items()[i] = nabrix::Box(nabrix::PrimitiveClass(nabrix::kTypeU1), &values[i]);
    return VelmoString::Format(nabrix::StringNewUtf8("RGBA({0}, {1}, {2}, {3})"), args);
}
