#pragma once
// Animatable module values of the particle systems. A MinMaxCurve is a
// constant, a curve over normalised time, a random blend of two curves or of
// two constants; because it is evaluated per particle on worker threads it
// keeps an optimised two-segment cubic of each curve (no key search, no
// cache). For bounds and the closed form the curves also convert into
// piecewise cubics of up to eight segments that integrate once or twice.
// A MinMaxGradient is the same for colours.
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"

#include <algorithm>
#include <cstdint>

// Two cubic segments split at one time: value d + x(c + x(b + x a)), with
// x = t in segment 0 (t <= split) and x = t - split in segment 1.
struct TwoSegmentCurve
{
    float segments[2][4]; // a, b, c, d
    float split;
    float integralAtSplit;

    TwoSegmentCurve() { SetConstant(0.0f); }
    void SetConstant(float value);
    // False (form unchanged) when the curve has more than three keys, or its
    // first key is not at 0 or its last not at 1 (within 1e-4).
    bool Build(const AnimationCurve& curve, float scale);
    float Evaluate(float t) const
    {
        if (t <= split)
            return Poly(segments[0], t);
        return Poly(segments[1], t - split);
    }
    float EvaluateIntegral(float t) const;
    float EvaluateDoubleIntegral(float t) const;

    static float Poly(const float* s, float x) { return s[3] + x * (s[2] + x * (s[1] + x * s[0])); }
};

// Up to eight cubic segments over [0, 1]; the last one ends at 1.01.
struct MultiSegmentCurve
{
    static constexpr int kMaxSegments = 8;
    float segments[kMaxSegments][4];
    float endTimes[kMaxSegments];
    float integralOffsets[kMaxSegments];
    float doubleIntegralOffsets[kMaxSegments];
    int segmentCount;

    MultiSegmentCurve() { Reset(); }
    void Reset();
    static bool Qualifies(const AnimationCurve& curve);
    bool Build(const AnimationCurve& curve, float scale);
    float Evaluate(float t) const;
    float EvaluateIntegral(float t) const;
    float EvaluateDoubleIntegral(float t) const;

private:
    void ComputeOffsets();
    int FindSegment(float t) const;
};

// Extremes of a curve's values (first key, derivative roots inside each
// segment, segment ends); a keyless curve gives (0, 0).
void CalculateCurveRange(const AnimationCurve& curve, float& outMin, float& outMax);

enum MinMaxCurveMode : int16_t
{
    kMinMaxScalar = 0,
    kMinMaxCurve = 1,
    kMinMaxTwoCurves = 2,
    kMinMaxTwoScalars = 3,
};

class MinMaxCurve
{
public:
    TwoSegmentCurve optimizedMax;
    TwoSegmentCurve optimizedMin;
    float scalar = 1.0f;
    int16_t mode = kMinMaxScalar;
    bool optimized = false;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    MinMaxCurve();

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The value at normalised time t for the random value r in [0, 1].
    float Evaluate(float t, float r) const;
    // A stored mode outside 0..3 reads as 0 (the scalar).
    int GetMode() const { return (mode >= 0 && mode <= 3) ? mode : 0; }
    bool RebuildOptimized();
    bool IsClosedFormCapable() const;
    void BuildMultiSegment(MultiSegmentCurve& outMax, MultiSegmentCurve& outMin) const;
    // (scalar * smallest, scalar * largest); largestUnscaled gets the largest
    // before scaling.
    void GetRange(float& outMin, float& outMax, float* largestUnscaled = nullptr) const;
    void GetIntegralRange(float& outMin, float& outMax) const;
    void GetDoubleIntegralRange(float& outMin, float& outMax) const;
    // The constant of mode 3 from a curve's first key; a keyless curve is 0.
    static float FirstKeyValue(const AnimationCurve& curve)
    {
        return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
    }
    // Both curves become two flat keys; the optimised forms are rebuilt.
    static void SetCurveConstant(AnimationCurve& curve, float value);
    void SetScalar(float value)
    {
        scalar = value;
        RebuildOptimized();
    }
};

// (scale, offset) mapping low to 0 and high to 1.
void NormalizeRange(float low, float high, float& outScale, float& outOffset);

class MinMaxGradient
{
public:
    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA32 minColor = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 maxColor = ColorRGBA32(255, 255, 255, 255);
    int16_t mode = 0;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    int GetMode() const { return (mode >= 0 && mode <= 3) ? mode : 0; }
};

// A gradient baked for per-particle evaluation.
struct BakedMinMaxGradient
{
    FastGradient max;
    FastGradient min;
    ColorRGBA32 minColor;
    ColorRGBA32 maxColor;
    int mode;

    explicit BakedMinMaxGradient(const MinMaxGradient& gradient);
    // time16 in 0..65535, random8 in 0..255.
    ColorRGBA32 Evaluate(uint32_t time16, uint32_t random8) const;
};

// These run per particle and per colour module: inline.
// Each byte of a blended from a toward b by f/256.
inline ColorRGBA32 BlendColorBytes(ColorRGBA32 a, ColorRGBA32 b, uint32_t f)
{
    auto blend = [f](uint8_t x, uint8_t y)
    { return uint8_t(int32_t(x) + ((int32_t(y) - int32_t(x)) * int32_t(f) >> 8)); };
    return ColorRGBA32(blend(a.r, b.r), blend(a.g, b.g), blend(a.b, b.b), blend(a.a, b.a));
}

// Each byte of c becomes (c * (g + 1)) >> 8.
inline ColorRGBA32 MultiplyColorBytes(ColorRGBA32 c, ColorRGBA32 g)
{
    auto mul = [](uint8_t x, uint8_t y) { return uint8_t((uint32_t(x) * (uint32_t(y) + 1u)) >> 8); };
    return ColorRGBA32(mul(c.r, g.r), mul(c.g, g.g), mul(c.b, g.b), mul(c.a, g.a));
}

inline ColorRGBA32 EvaluateFastGradient(const FastGradient& gradient, uint32_t time16)
{
    const uint32_t n = std::min<uint32_t>(gradient.count, FastGradient::kMaxKeys);
    if (n < 2)
        return ColorRGBA32(255, 255, 255, 255);
    const uint32_t t = std::clamp(time16, gradient.times[0], gradient.times[n - 1]);
    uint32_t i = 1;
    while (i + 1 < n && gradient.times[i] < t)
        ++i;
    const uint32_t f = (gradient.reciprocals[i] * (t - gradient.times[i - 1])) >> 16;
    return BlendColorBytes(gradient.colors[i - 1], gradient.colors[i], f);
}

inline ColorRGBA32 BakedMinMaxGradient::Evaluate(uint32_t time16, uint32_t random8) const
{
    switch (mode)
    {
    case 1:
        return EvaluateFastGradient(max, time16);
    case 2:
        return BlendColorBytes(minColor, maxColor, random8);
    case 3:
        return BlendColorBytes(EvaluateFastGradient(min, time16), EvaluateFastGradient(max, time16), random8);
    default:
        return maxColor;
    }
}

template <class TransferFunction> void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar, "scalar");
    transfer.TransferWithTypeString(maxCurve, "maxCurve", "AnimationCurve");
    transfer.TransferWithTypeString(minCurve, "minCurve", "AnimationCurve");
    transfer.Transfer(mode, "minMaxState");
    transfer.Align();
    if constexpr (!requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        if constexpr (TransferFunction::IsReading())
        {
            if (mode < 0 || mode > 3)
                mode = kMinMaxScalar;
            RebuildOptimized();
        }
    }
}

template <class TransferFunction> void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    transfer.TransferWithTypeString(maxGradient, "maxGradient", Gradient::kTypeName);
    transfer.TransferWithTypeString(minGradient, "minGradient", Gradient::kTypeName);
    transfer.TransferWithTypeString(minColor, "minColor", ColorRGBA32::kTypeName);
    transfer.TransferWithTypeString(maxColor, "maxColor", ColorRGBA32::kTypeName);
    transfer.Transfer(mode, "minMaxState");
    transfer.Align();
    if constexpr (!requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        if constexpr (TransferFunction::IsReading())
        {
            if (mode < 0 || mode > 3)
                mode = 0;
        }
    }
}
