#include "Runtime/Particles/EmissionModule.h"

#include <algorithm>
#include <cmath>

namespace
{
float RateAt(const MinMaxCurve& rate, float normalizedTime)
{
    return std::max(rate.Evaluate(normalizedTime, 1.0f), 0.0f);
}
} // namespace

void EmissionModule::CheckConsistency()
{
    rate.scalar = std::max(rate.scalar, 0.0f);
    rate.RebuildOptimized();
    burstCount = std::min<uint8_t>(burstCount, 4);
    for (int i = 0; i < burstCount; ++i)
        burstTimes[i] = std::max(burstTimes[i], 0.0f);
}

EmissionCounts EmissionModule::ComputeCount(EmissionAccumulator& accumulator, const Vector3f& emitterVelocity,
                                            float timeBefore, float timeAfter, float stepLength,
                                            float cycleLength, int maxCount) const
{
    EmissionCounts counts;
    maxCount = std::max(maxCount, 0);
    const float tb = std::max(timeBefore, 0.0f);
    const float ta = std::max(timeAfter, 0.0f);
    const bool wrapped = ta < tb;
    float m;
    if (type == kEmissionDistance)
        m = Magnitude(emitterVelocity) * RateAt(rate, timeAfter / cycleLength) * stepLength;
    else if (wrapped)
        m = ta * RateAt(rate, ta / cycleLength) + (cycleLength - tb) * RateAt(rate, 1.0f);
    else
        m = (ta - tb) * RateAt(rate, ta / cycleLength);

    // The amount is taken in double so a huge rate can't overflow the
    // integer count; NaN (say an infinite rate times a zero span) emits
    // nothing and leaves the carried fraction as it was.
    if (std::isnan(m) || m < 0.0f)
        m = 0.0f;
    accumulator.interval = m >= 1e-4f ? 1.0f / m : 1.0f;
    const double amount = double(m) + double(accumulator.fraction);
    const double whole = std::floor(amount);
    if (std::isfinite(amount) && whole <= double(maxCount))
    {
        counts.rate = int(whole);
        accumulator.fraction = float(amount - whole);
    }
    else
    {
        counts.rate = maxCount;
        accumulator.fraction = std::isfinite(amount) ? float(amount - whole) : 0.0f;
    }

    int64_t total = counts.rate;
    if (type != kEmissionDistance)
    {
        const int n = std::min<int>(burstCount, 4);
        for (int i = 0; i < n; ++i)
        {
            const float t = burstTimes[i];
            if (wrapped)
            {
                if (t >= 0.0f && t < ta)
                    total += burstCounts[i];
                if (t >= tb && t < cycleLength + 1e-4f)
                    total += burstCounts[i];
            }
            else if (t >= tb && t < ta)
                total += burstCounts[i];
        }
    }
    counts.total = int(std::min<int64_t>(total, maxCount));
    return counts;
}
