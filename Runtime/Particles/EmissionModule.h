#pragma once
// How many particles a system emits in a span of its cycle: a rate per
// second of cycle time or per unit the emitter moves, plus up to four bursts
// at fixed cycle times. It only counts; the system places the particles.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Particles/ParticleModules.h"

#include <climits>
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

    int32_t type = kEmissionTime;
    MinMaxCurve rate;
    float burstTimes[4];
    uint16_t burstCounts[4];
    uint8_t burstCount = 0;
};
