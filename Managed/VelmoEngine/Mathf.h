/*
 * Declares the scalar helpers and the two colour types, with the short ones defined inline.
 * Colours in floats are the working form, and the byte form converts to and from them through its
 * op_Implicit pair. The C++ operators only forward to the op_ members, so C++ code and scripts get
 * the same arithmetic.
 */
#pragma once
// VelmoEngine.Mathf (scalar math for scripts and the value types),
// VelmoEngine.Color (four floats) and VelmoEngine.Color32 (four bytes).
// Everything runs here except NextPowerOfTwo, an internal call.
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Mathf
{
    NABRIX_CLASS_BODY(Mathf);

    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    // The comparison fails when either side is NaN, and b is then returned: Max(NaN, 1) is 1 but
    // Max(1, NaN) is NaN. The float Min behaves the same way.
    static float Max(float a, float b) { return a > b ? a : b; }
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Clamp(float value, float min, float max);
    static int32_t Clamp(int32_t value, int32_t min, int32_t max);
    static float Clamp01(float value);
    static float Lerp(float from, float to, float t);
    static bool Approximately(float a, float b);
    static float Sin(float f);
    static float Cos(float f);
    static float Tan(float f);
    static float Acos(float f);
    static float Atan2(float y, float x);
    static float Pow(float f, float p);
    static float Log(float f, float p);
    static float Sqrt(float f);
    static float Abs(float f);
    static float Ceil(float f);
    static float Floor(float f);
    static float Round(float f);
    static int32_t CeilToInt(float f);
    static int32_t FloorToInt(float f);
    static int32_t RoundToInt(float f);
    // Zero counts as positive, so the result is 1 or -1 and not 0; NaN also gives 1.
    static float Sign(float f) { return f < 0.0f ? -1.0f : 1.0f; }
    static float MoveTowards(float current, float target, float maxDelta);
    static float SmoothStep(float from, float to, float t);
    // currentVelocity is read and written, so the caller keeps one variable per smoothed value and
    // passes it back on the next call.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float Repeat(float t, float length);
    static float InverseLerp(float from, float to, float value);
    static float DeltaAngle(float current, float target);
    static int32_t NextPowerOfTwo(int32_t value);
};

struct Color
{
    NABRIX_CLASS_BODY(Color);
    // The brace initialisers fill the channels by position, so this order must not change. Values
    // outside 0 to 1 are allowed and are cut only on conversion to Color32.
    float r, g, b, a;

    void Ctor(float r, float g, float b, float a);
    void Ctor(float r, float g, float b);
    static Color get_red() { return Color{1.0f, 0.0f, 0.0f, 1.0f}; }
    static Color get_green() { return Color{0.0f, 1.0f, 0.0f, 1.0f}; }
    static Color get_white() { return Color{1.0f, 1.0f, 1.0f, 1.0f}; }
    static Color get_black() { return Color{0.0f, 0.0f, 0.0f, 1.0f}; }
    // Not a pure mix of red and green: green is a little under 1 and blue a little above 0.
    static Color get_yellow() { return Color{1.0f, 0.921568632f, 0.0156862754f, 1.0f}; }
    static Color get_cyan() { return Color{0.0f, 1.0f, 1.0f, 1.0f}; }
    static Color get_magenta() { return Color{1.0f, 0.0f, 1.0f, 1.0f}; }
    static Color get_gray() { return Color{0.5f, 0.5f, 0.5f, 1.0f}; }
    static Color get_grey() { return Color{0.5f, 0.5f, 0.5f, 1.0f}; }
    // Differs from black only in its alpha of 0.
    static Color get_clear() { return Color{0.0f, 0.0f, 0.0f, 0.0f}; }
    static Color Lerp(Color a, Color b, float t);
    static Color op_Multiply(Color a, float b);
    static Color op_Multiply(float b, Color a);
    static bool op_Inequality(Color lhs, Color rhs);
    static Vector4 op_Implicit(Color c);
    static Color op_Implicit(Vector4 v);
    // C++ operators over the op_ members above (compound forms as C# derives them).
    friend Color operator*(Color a, float b) { return op_Multiply(a, b); }
    friend Color operator*(float a, Color b) { return op_Multiply(a, b); }
    // Scales alpha too, since it goes through op_Multiply.
    Color& operator*=(float b) { return *this = op_Multiply(*this, b); }
    friend bool operator!=(Color a, Color b) { return op_Inequality(a, b); }
    System::String* ToString();
    int32_t GetHashCode();
    bool Equals(System::Object* other);
};

struct Color32
{
    NABRIX_CLASS_BODY(Color32);
    // Same channel order as Color, with 255 standing for 1.0.
    uint8_t r, g, b, a;

    void Ctor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    static Color32 op_Implicit(Color c);
    static Color op_Implicit(Color32 c);
    System::String* ToString();
};
} // namespace VelmoEngine
