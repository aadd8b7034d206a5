/*
 * Evaluates, integrates and bounds the curves that drive particle properties. Animation curves are
 * turned into cubic pieces with their scale multiplied in: a two-segment form for curves of up to
 * three keys, and a multi-segment form for longer ones. Both have closed first and second
 * integrals, so a value such as distance from speed needs no stepping. MinMaxCurve picks between
 * these forms and the original keys, and its forms go stale when the keys or scalar change until
 * RebuildOptimized runs. The range functions find the extremes of a curve or of its integrals.
 */
#include "Runtime/Particles/ParticleCurves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The cubic of the keys lhs and rhs, in x = t - lhs time: a, b, c, d.
void SegmentCoefficients(const AnimationCurve& curve, int lhs, int rhs, float out[4])
{
    AnimationCurve::Cache cache;
    curve.BuildSegmentCache(cache, lhs, rhs, 0.0f);
    for (int i = 0; i < 4; ++i)
        out[i] = cache.coeff[i];
}

// Integral of the cubic from 0 to x, in nested form. The coefficients run from the cubic term s[0]
// to the constant s[3]; a constant 2 over 0.5 gives 1.
float FirstIntegral(const float* s, float x)
{
    return x * (s[3] + x * (s[2] / 2.0f + x * (s[1] / 3.0f + x * s[0] / 4.0f)));
}

// The integral of FirstIntegral from 0 to x. A constant 2 over 3 gives 9 * 2 / 2 = 9, the distance
// covered under a constant acceleration of 2.
float SecondIntegral(const float* s, float x)
{
    return x * x * (s[3] / 2.0f + x * (s[2] / 6.0f + x * (s[1] / 12.0f + x * s[0] / 20.0f)));
}

// Grows the range to take in value. Starting from lo = +infinity and hi = -infinity, the first
// value sets both; a NaN leaves the range as it is.
void Widen(float value, float& lo, float& hi)
{
    lo = std::min(lo, value);
    hi = std::max(hi, value);
}

// Roots of the cubic d + x(c + x(b + x a)) inside (0, length): sign changes
// on a fine grid narrowed by bisection, so every crossing of zero is found
// whatever the coefficients' magnitudes.
template <class F> void ForEachRoot(const float* s, float length, F&& visit)
{
    // Written this way round so that a NaN length is turned away too.
    if (!(length > 0.0f))
        return;
    constexpr int kSteps = 64;
    double x0 = 0.0;
    double v0 = TwoSegmentCurve::Poly(s, 0.0f);
    for (int i = 1; i <= kSteps; ++i)
    {
        const double x1 = length * double(i) / kSteps;
        const double v1 = TwoSegmentCurve::Poly(s, float(x1));
        // Zero counts as positive, so a root exactly on a grid point is reported by one of its two
        // neighbouring steps, not both.
        if ((v0 < 0.0) != (v1 < 0.0))
        {
            double lo = x0, hi = x1, vlo = v0;
            for (int k = 0; k < 40; ++k)
            {
                const double mid = 0.5 * (lo + hi);
                const double vm = TwoSegmentCurve::Poly(s, float(mid));
                // The root stays between lo and hi because lo only moves to points with its own
                // sign. Forty halvings go well below float precision.
                if ((vm < 0.0) == (vlo < 0.0))
                {
                    lo = mid;
                    vlo = vm;
                }
                else
                    hi = mid;
            }
            visit(float(0.5 * (lo + hi)));
        }
        x0 = x1;
        v0 = v1;
    }
}
} // namespace

// ---- two-segment form ----

void TwoSegmentCurve::SetConstant(float value)
{
    for (auto& segment : segments)
    {
        segment[0] = segment[1] = segment[2] = 0.0f;
        segment[3] = value;
    }
    split = 1.0f;
    // The integral of the constant from 0 to a split at 1 is the constant itself.
    integralAtSplit = value;
}

// Accepts up to three keys that start at 0 and end at 1. A refusal returns before anything is
// written, so the old form stays and the caller must look at the result. A curve without keys
// becomes a constant 0.
bool TwoSegmentCurve::Build(const AnimationCurve& curve, float scale)
{
    const int n = curve.GetKeyCount();
    if (n > 3)
        return false;
    if (n >= 2 &&
        (std::fabs(curve.GetKey(0).time) > 1e-4f || std::fabs(curve.GetKey(n - 1).time - 1.0f) > 1e-4f))
        return false;
    SetConstant(0.0f);
    if (n == 1)
    {
        segments[0][3] = segments[1][3] = curve.GetKey(0).value * scale;
    }
    else if (n >= 2)
    {
        SegmentCoefficients(curve, 0, 1, segments[0]);
        if (n == 3)
        {
            SegmentCoefficients(curve, 1, 2, segments[1]);
            split = curve.GetKey(1).time;
        }
        else
            std::copy(segments[0], segments[0] + 4, segments[1]);
        for (auto& segment : segments)
            for (float& c : segment)
                c *= scale;
    }
    // Needs the scaled coefficients and the final split, so it comes last.
    integralAtSplit = FirstIntegral(segments[0], split);
    return true;
}

// Adds the first segment up to the split and the second beyond it. For a constant 2 with split
// 0.5, t = 0.75 gives 1 + 0.5 = 1.5.
float TwoSegmentCurve::EvaluateIntegral(float t) const
{
    return FirstIntegral(segments[0], std::min(t, split)) +
           FirstIntegral(segments[1], std::max(t - split, 0.0f));
}

float TwoSegmentCurve::EvaluateDoubleIntegral(float t) const
{
    // Past the split, the integral reached there keeps adding up over the remaining time. For a
    // constant 2 with split 0.5, t = 1 gives 0.5 + 0.25 + 0.25 = 1.
    const float beyond = std::max(t - split, 0.0f);
    return beyond * integralAtSplit + SecondIntegral(segments[0], std::min(t, split)) +
           SecondIntegral(segments[1], beyond);
}

// ---- multi-segment form ----

void MultiSegmentCurve::Reset()
{
    for (int i = 0; i < kMaxSegments; ++i)
    {
        segments[i][0] = segments[i][1] = segments[i][2] = segments[i][3] = 0.0f;
        endTimes[i] = 0.0f;
        integralOffsets[i] = doubleIntegralOffsets[i] = 0.0f;
    }
    segmentCount = 1;
    // The end lies a little past 1 so that a time rounded to just above 1 still finds a segment.
    endTimes[0] = 1.01f;
}

bool MultiSegmentCurve::Qualifies(const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return true;
    // Counts the segments Build will make: one between each pair of keys, plus a flat one before a
    // first key not at 0 and after a last key not at 1. Keys at 0.2 and 0.8 need 3; the limit is
    // 8.
    const int count = n + (curve.GetKey(n - 1).time != 1.0f ? 1 : 0) - (curve.GetKey(0).time == 0.0f ? 1 : 0);
    return count < 9;
}

bool MultiSegmentCurve::Build(const AnimationCurve& curve, float scale)
{
    // Checked before Reset, so a refused curve leaves the form untouched.
    if (!Qualifies(curve))
        return false;
    Reset();
    const int n = curve.GetKeyCount();
    if (n == 1)
        segments[0][3] = curve.GetKey(0).value * scale;
    else if (n >= 2)
    {
        int count = 0;
        if (curve.GetKey(0).time != 0.0f)
        {
            // The time before the first key holds that key's value; Reset has already zeroed the
            // other coefficients.
            segments[count][3] = curve.GetKey(0).value;
            endTimes[count++] = curve.GetKey(0).time;
        }
        for (int k = 0; k + 1 < n; ++k)
        {
            SegmentCoefficients(curve, k, k + 1, segments[count]);
            endTimes[count++] = curve.GetKey(k + 1).time;
        }
        if (curve.GetKey(n - 1).time != 1.0f)
        {
            segments[count][0] = segments[count][1] = segments[count][2] = 0.0f;
            segments[count][3] = curve.GetKey(n - 1).value;
            endTimes[count++] = 1.0f;
        }
        segmentCount = count;
        // Stretching the last end does not disturb the offsets, as each one depends only on the
        // segments before it.
        endTimes[count - 1] = 1.01f;
        for (int i = 0; i < count; ++i)
            for (float& c : segments[i])
                c *= scale;
    }
    // Follows the scaling, because the offsets are integrals of the scaled segments.
    ComputeOffsets();
    return true;
}

// Stores both integrals at the start of each segment, so an evaluation needs one segment only.
// With 2 up to 0.5 and 4 after it, the second segment gets offsets 1 and 0.25.
void MultiSegmentCurve::ComputeOffsets()
{
    float first = 0.0f, second = 0.0f, start = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        integralOffsets[i] = first;
        doubleIntegralOffsets[i] = second;
        const float length = endTimes[i] - start;
        // Has to come before first is advanced, as it needs the integral at the segment's start.
        second += length * first + SecondIntegral(segments[i], length);
        first += FirstIntegral(segments[i], length);
        start = endTimes[i];
    }
}

// A time on a boundary belongs to the earlier segment, and a negative one to the first. Times past
// the last end, and NaN, give -1.
int MultiSegmentCurve::FindSegment(float t) const
{
    for (int i = 0; i < segmentCount; ++i)
        if (t <= endTimes[i])
            return i;
    return -1;
}

float MultiSegmentCurve::Evaluate(float t) const
{
    int i = FindSegment(t);
    // Past the last end the final segment's cubic is simply carried on.
    if (i < 0)
        i = segmentCount - 1;
    const float start = i > 0 ? endTimes[i - 1] : 0.0f;
    return TwoSegmentCurve::Poly(segments[i], t - start);
}

float MultiSegmentCurve::EvaluateIntegral(float t) const
{
    const int i = FindSegment(t);
    // The result is an integral only up to the last end; beyond it this constant comes back.
    if (i < 0)
        return 1.0f;
    const float x = t - (i > 0 ? endTimes[i - 1] : 0.0f);
    return integralOffsets[i] + FirstIntegral(segments[i], x);
}

float MultiSegmentCurve::EvaluateDoubleIntegral(float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    const float x = t - (i > 0 ? endTimes[i - 1] : 0.0f);
    // With 2 up to 0.5 and 4 after it, t = 1 gives 0.25 + 0.5 * 1 + 0.5 = 1.25.
    return doubleIntegralOffsets[i] + x * integralOffsets[i] + SecondIntegral(segments[i], x);
}

// ---- ranges ----

void CalculateCurveRange(const AnimationCurve& curve, float& outMin, float& outMax)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
    {
        outMin = outMax = 0.0f;
        return;
    }
    float lo = std::numeric_limits<float>::infinity();
    float hi = -lo;
    Widen(curve.GetKey(0).value, lo, hi);
    for (int k = 0; k + 1 < n; ++k)
    {
        float s[4];
        SegmentCoefficients(curve, k, k + 1, s);
        const float length = curve.GetKey(k + 1).time - curve.GetKey(k).time;
        // The slope 3ax² + 2bx + c; its zeros are the only places inside a segment where the curve
        // can turn.
        const float qa = 3.0f * s[0], qb = 2.0f * s[1], qc = s[2];
        auto take = [&](float x)
        {
            if (x >= 0.0f && x < length)
                Widen(TwoSegmentCurve::Poly(s, x), lo, hi);
        };
        // Without a real square term the slope is a line, and the quadratic formula would divide
        // by almost nothing. If the linear term is tiny as well, the segment's ends are enough.
        if (std::fabs(qa) < 1e-5f)
        {
            if (std::fabs(qb) > 1e-5f)
                take(-qc / qb);
        }
        else
        {
            const float disc = qb * qb - 4.0f * qa * qc;
            // A negative discriminant means the segment never turns, so its ends bound it.
            if (disc >= 0.0f)
            {
                const float root = std::sqrt(disc);
                take((-qb + root) / (2.0f * qa));
                take((-qb - root) / (2.0f * qa));
            }
        }
        Widen(TwoSegmentCurve::Poly(s, length), lo, hi);
    }
    outMin = lo;
    outMax = hi;
}

void NormalizeRange(float low, float high, float& outScale, float& outOffset)
{
    // Gives the scale and offset that map low to 0 and high to 1: for -2 and 6 they are 0.125 and
    // 0.25. The two must differ, since their distance is the divisor.
    outScale = 1.0f / (high - low);
    outOffset = -low / (high - low);
}

// ---- MinMaxCurve ----

MinMaxCurve::MinMaxCurve()
{
    Keyframe one[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 1.0f)};
    Keyframe zero[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.0f)};
    maxCurve.Assign(one, one + 2);
    minCurve.Assign(zero, zero + 2);
    maxCurve.SetPreInfinity(kCurveWrapClamp);
    maxCurve.SetPostInfinity(kCurveWrapClamp);
    minCurve.SetPreInfinity(kCurveWrapClamp);
    minCurve.SetPostInfinity(kCurveWrapClamp);
    optimizedMax.SetConstant(1.0f);
    optimizedMin.SetConstant(0.0f);
}

// r blends from the minimum at 0 to the maximum at 1. With scalar 10 and first keys 0.2 and 0.6, r
// = 0.25 gives 0.75 * 2 + 0.25 * 6 = 3.
float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (GetMode())
    {
    case kMinMaxTwoScalars:
        return (1.0f - r) * (scalar * FirstKeyValue(minCurve)) + r * (scalar * FirstKeyValue(maxCurve));
    case kMinMaxCurve:
    case kMinMaxTwoCurves:
        // The scalar is already in these forms. In single-curve mode both are built from maxCurve,
        // so r makes no difference.
        if (optimized)
            return (1.0f - r) * optimizedMin.Evaluate(t) + r * optimizedMax.Evaluate(t);
        if (GetMode() == kMinMaxCurve)
            return maxCurve.GetKeyCount() > 0 ? scalar * maxCurve.EvaluateWithoutCache(t) : 0.0f;
        return r * (scalar * (maxCurve.GetKeyCount() > 0 ? maxCurve.EvaluateWithoutCache(t) : 0.0f)) +
               (1.0f - r) * (scalar * (minCurve.GetKeyCount() > 0 ? minCurve.EvaluateWithoutCache(t) : 0.0f));
    default:
        return scalar;
    }
}

bool MinMaxCurve::RebuildOptimized()
{
    const bool two = GetMode() == kMinMaxTwoCurves || GetMode() == kMinMaxTwoScalars;
    const bool maxOk = optimizedMax.Build(maxCurve, scalar);
    const bool minOk = optimizedMin.Build(two ? minCurve : maxCurve, scalar);
    // Both forms have to fit. After a failure one of them may still hold an older curve, so
    // readers check this flag first.
    optimized = maxOk && minOk;
    return optimized;
}

bool MinMaxCurve::IsClosedFormCapable() const
{
    const int m = GetMode();
    // maxCurve is tested in every mode, minCurve only where two curves or two scalars are in use.
    if (!MultiSegmentCurve::Qualifies(maxCurve))
        return false;
    if ((m == kMinMaxTwoCurves || m == kMinMaxTwoScalars) && !MultiSegmentCurve::Qualifies(minCurve))
        return false;
    return true;
}

void MinMaxCurve::BuildMultiSegment(MultiSegmentCurve& outMax, MultiSegmentCurve& outMin) const
{
    const bool two = GetMode() == kMinMaxTwoCurves || GetMode() == kMinMaxTwoScalars;
    // A failed Build writes nothing, so the form is set to a constant 0 here.
    if (!outMax.Build(maxCurve, scalar))
        outMax.Reset();
    if (!outMin.Build(two ? minCurve : maxCurve, scalar))
        outMin.Reset();
}

void MinMaxCurve::GetRange(float& outMin, float& outMax, float* largestUnscaled) const
{
    float lo, hi;
    CalculateCurveRange(maxCurve, lo, hi);
    const int m = GetMode();
    if (m == kMinMaxTwoCurves || m == kMinMaxTwoScalars)
    {
        float lo2, hi2;
        CalculateCurveRange(minCurve, lo2, hi2);
        lo = std::min(lo, lo2);
        hi = std::max(hi, hi2);
    }
    if (largestUnscaled != nullptr)
        *largestUnscaled = hi;
    // A negative scalar turns the range around: -1 to 2 times -3 becomes -6 to 3.
    outMin = std::min(scalar * lo, scalar * hi);
    outMax = std::max(scalar * lo, scalar * hi);
}

namespace
{
// Extremes of a form's first integral over [0, 1]: the segment ends and the
// zeros of the integrand inside each segment.
template <class Form>
void IntegralRangeOf(const Form& form, const float (*segments)[4], const float* ends, int count, float& lo,
                     float& hi)
{
    float start = 0.0f;
    Widen(form.EvaluateIntegral(0.0f), lo, hi);
    for (int i = 0; i < count; ++i)
    {
        // The last segment ends at 1.01, but the range covers only 0 to 1.
        const float end = std::min(ends[i], 1.0f);
        if (end > start)
        {
            // An integral turns where its integrand changes sign. For 1 - 2t that is at 0.5, where
            // the integral is 0.25; it is 0 at both ends, so the range is 0 to 0.25. Roots count
            // from the segment's start, hence start + x.
            ForEachRoot(segments[i], end - start,
                        [&](float x) { Widen(form.EvaluateIntegral(start + x), lo, hi); });
            Widen(form.EvaluateIntegral(end), lo, hi);
        }
        start = ends[i];
        if (start >= 1.0f)
            break;
    }
}

void TwoSegmentIntegralRange(const TwoSegmentCurve& form, float& lo, float& hi)
{
    const float ends[2] = {form.split, 1.01f};
    IntegralRangeOf(form, form.segments, ends, 2, lo, hi);
}

void MultiSegmentIntegralRange(const MultiSegmentCurve& form, float& lo, float& hi)
{
    IntegralRangeOf(form, form.segments, form.endTimes, form.segmentCount, lo, hi);
}
} // namespace

// Covers the maximum and the minimum form together. The integral at time 0 is included, so the
// range contains 0.
void MinMaxCurve::GetIntegralRange(float& outMin, float& outMax) const
{
    float lo = std::numeric_limits<float>::infinity();
    float hi = -lo;
    if (optimized)
    {
        TwoSegmentIntegralRange(optimizedMax, lo, hi);
        TwoSegmentIntegralRange(optimizedMin, lo, hi);
    }
    else
    {
        MultiSegmentCurve a, b;
        BuildMultiSegment(a, b);
        MultiSegmentIntegralRange(a, lo, hi);
        MultiSegmentIntegralRange(b, lo, hi);
    }
    outMin = lo;
    outMax = hi;
}

void MinMaxCurve::GetDoubleIntegralRange(float& outMin, float& outMax) const
{
    // The double integral is 0 at time 0, which makes 0 a valid start for both ends.
    float lo = 0.0f, hi = 0.0f;
    MultiSegmentCurve a, b;
    if (!optimized)
        BuildMultiSegment(a, b);
    // Sampled at 20 points from 0.05 to 1 instead of solved, so the range is that of the samples
    // and a peak between two of them can lie slightly outside.
    for (int i = 1; i <= 20; ++i)
    {
        const float t = 0.05f * float(i);
        if (optimized)
        {
            Widen(optimizedMax.EvaluateDoubleIntegral(t), lo, hi);
            Widen(optimizedMin.EvaluateDoubleIntegral(t), lo, hi);
        }
        else
        {
            Widen(a.EvaluateDoubleIntegral(t), lo, hi);
            Widen(b.EvaluateDoubleIntegral(t), lo, hi);
        }
    }
    outMin = lo;
    outMax = hi;
}

void MinMaxCurve::SetCurveConstant(AnimationCurve& curve, float value)
{
    // Replaces the keys only; a MinMaxCurve that owns the curve still needs RebuildOptimized to
    // use the new value.
    Keyframe keys[2] = {Keyframe(0.0f, value), Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
    curve.InvalidateCache();
}

// ---- gradients ----

BakedMinMaxGradient::BakedMinMaxGradient(const MinMaxGradient& gradient)
    : minColor(gradient.minColor), maxColor(gradient.maxColor), mode(gradient.GetMode())
{
    // Empty unless the mode fills them: mode 1 bakes the maximum gradient, mode 3 both, and the
    // other modes leave just the two colours. Baking once lets a whole batch of particles share
    // the result.
    max.count = min.count = 0;
    if (mode == 1 || mode == 3)
        GradientNEW::BakeFastGradient(gradient.maxGradient, max);
    if (mode == 3)
        GradientNEW::BakeFastGradient(gradient.minGradient, min);
}
