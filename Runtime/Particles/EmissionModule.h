#pragma once
// How many particles a system emits in a span of its cycle: a rate per
// second of cycle time or per unit the emitter moves, plus up to four bursts
// at fixed cycle times. It only counts; the system places the particles.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Particles/ParticleModules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

// Carried from emission step to emission step.
struct EmissionAccumulator
{
    float interval = 0.0f; // 1 / the particle amount of the last step (1 below 1e-4)
    float fraction = 0.0f; // the part of a particle left over
};

struct EmissionCounts
{
    int total = 0; // rate and bursts
    int rate = 0;  // rate only
};

class EmissionModule : public ParticleSystemModule
{
public:
    enum
    {
        kEmissionTime = 0,
        kEmissionDistance = 1,
    };

    EmissionModule() : ParticleSystemModule(true)
    {
        for (int i = 0; i < 4; ++i)
        {
            burstTimes[i] = 0.0f;
            burstCounts[i] = 30;
        }
    }

    static const char* GetTypeString() { return "EmissionModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    void CheckConsistency();

    // Counts for the span from timeBefore to timeAfter of a cycle of
    // cycleLength seconds; a wrapped span (after < before) crosses the cycle
    // end. Counts are never above maxCount; a non-finite amount counts 0.
    EmissionCounts ComputeCount(EmissionAccumulator& accumulator, const Vector3f& emitterVelocity,
                                float timeBefore, float timeAfter, float stepLength, float cycleLength,
                                int maxCount = INT_MAX) const;

    // The cheap case of ComputeCount, checked once per particle for birth
    // sub-emitters: a constant rate by time without bursts whose amount and
    // carried fraction stay below one particle. Then the fraction is carried
    // on as ComputeCount carries it and true comes back; otherwise nothing
    // changes and ComputeCount has to run.
    bool CarryBelowOneParticle(float& fraction, float timeBefore, float timeAfter, float cycleLength) const;

    int32_t type = kEmissionTime;
    MinMaxCurve rate;
    float burstTimes[4];
    uint16_t burstCounts[4];
    uint8_t burstCount = 0;

private:
    // The rate's particle amount for the span (0 for NaN or below 0).
    float RateAmount(const Vector3f& emitterVelocity, float timeBefore, float timeAfter, float stepLength,
                     float cycleLength) const;
    // A constant rate skips the curve call.
    float RateAt(float normalizedTime) const
    {
        const float r = rate.GetMode() == kMinMaxScalar ? rate.scalar : rate.Evaluate(normalizedTime, 1.0f);
        return std::max(r, 0.0f);
    }
};

// Both run once per particle and frame for birth sub-emitters: inline.
inline float EmissionModule::RateAmount(const Vector3f& emitterVelocity, float timeBefore, float timeAfter,
                                        float stepLength, float cycleLength) const
{
    const float tb = std::max(timeBefore, 0.0f);
    const float ta = std::max(timeAfter, 0.0f);
    float m;
    if (type == kEmissionDistance)
        m = Magnitude(emitterVelocity) * RateAt(timeAfter / cycleLength) * stepLength;
    else if (ta < tb)
        m = ta * RateAt(ta / cycleLength) + (cycleLength - tb) * RateAt(1.0f);
    else
        m = (ta - tb) * RateAt(ta / cycleLength);
    // The amount is taken in double by the caller so a huge rate can't
    // overflow the integer count; NaN (say an infinite rate times a zero
    // span) emits nothing and leaves the carried fraction as it was.
    if (std::isnan(m) || m < 0.0f)
        m = 0.0f;
    return m;
}

inline bool EmissionModule::CarryBelowOneParticle(float& fraction, float timeBefore, float timeAfter,
                                                  float cycleLength) const
{
    if (type == kEmissionDistance || burstCount != 0 || rate.GetMode() != kMinMaxScalar)
        return false;
    const float m = RateAmount(Vector3f(0, 0, 0), timeBefore, timeAfter, 0.0f, cycleLength);
    const double amount = double(m) + double(fraction);
    if (!(amount < 1.0))
        return false;
    fraction = float(amount);
    return true;
}
