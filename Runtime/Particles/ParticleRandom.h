#pragma once
// The particle systems' random numbers: Marsaglia's xorshift128 on four
// 32-bit words, seeded from one word. Each system's initial and shape
// modules own one; per-particle values are the first draw of a generator
// seeded with the particle's seed plus a per-property offset, so a particle
// gets the same value for the same property in every frame without storing
// more than its seed.
#include "Runtime/Core/XorShift128.h"

#include <cstdint>

struct ParticleRandom : XorShift128
{
    explicit ParticleRandom(uint32_t seed = 0) : XorShift128(Seeded(seed)) {}

    void SetSeed(uint32_t seed) { static_cast<XorShift128&>(*this) = Seeded(seed); }

    uint32_t Get() { return Next(); }

    // A draw as a float in [0, 1]; the largest masked value gives exactly 1.
    float GetFloat() { return ToUnit(Get()); }
};

// The first draw of a generator seeded with seed + offset.
inline uint32_t ParticlePropertyRandomBits(uint32_t particleSeed, uint32_t offset)
{
    const uint32_t x0 = particleSeed + offset;
    const uint32_t x3 = x0 * 1790253981u + 1900727103u;
    const uint32_t t = x0 ^ (x0 << 11);
    return x3 ^ (x3 >> 19) ^ t ^ (t >> 8);
}

// The unit value of the first draw of a generator seeded with seed + offset.
inline float ParticlePropertyRandom(uint32_t particleSeed, uint32_t offset)
{
    return ParticleRandom::ToUnit(ParticlePropertyRandomBits(particleSeed, offset));
}

// Offset of the start speed's per-particle value.
constexpr uint32_t kParticleStartSpeedOffset = uint32_t(-1767223837);
// Offset of the value that picks a particle's mesh in mesh mode.
constexpr uint32_t kParticleMeshPickOffset = uint32_t(-1135456673);

// The global seed counter used by systems whose seed is 0: incremented
// before use, so the first seed drawn is 1. Main thread only.
uint32_t NextParticleSeed();
// Puts the counter back to 0 (tests and engine shutdown).
void ResetParticleSeedCounter();
