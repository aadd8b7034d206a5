/*
 * Turns a span of cycle time into a whole particle count by adding the rate's amount to the
 * fraction carried from the last call, then adding the bursts inside the span.
 */
#include "Runtime/Particles/EmissionModule.h"

#include <algorithm>
#include <cmath>

void EmissionModule::CheckConsistency()
{
    rate.scalar = std::max(rate.scalar, 0.0f);
    // Has to follow the clamp, because the rebuilt forms have the scalar multiplied in.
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
    const float m = RateAmount(emitterVelocity, timeBefore, timeAfter, stepLength, cycleLength);
    accumulator.interval = m >= 1e-4f ? 1.0f / m : 1.0f;
    const double amount = double(m) + double(accumulator.fraction);
    const double whole = std::floor(amount);
    // With 0.4 new and 0.7 carried the amount is 1.1: one particle now, 0.1 carried. Above
    // maxCount the excess whole particles are dropped and only the fraction stays.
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
            // Spans are half-open, so a burst on the boundary of two spans fires once, in the
            // later one.
            const float t = burstTimes[i];
            if (wrapped)
            {
                // In a cycle of 5 going from 4.9 to 0.1, this test takes bursts before 0.1 and the
                // next one those from 4.9 on, with slack for a burst at exactly 5.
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
