#pragma once
// Marsaglia's xorshift128, the generator behind the engine's random draws
// (scripts, particles, cloth, terrain details). A seed gives the first word;
// each later word is the previous one times 1812433253 plus 1 (modulo 2^32).
#include <cstdint>

struct XorShift128
{
    uint32_t x, y, z, w;

    static constexpr XorShift128 Seeded(uint32_t seed)
    {
        XorShift128 s{seed, 0, 0, 0};
        s.y = s.x * 1812433253u + 1u;
        s.z = s.y * 1812433253u + 1u;
        s.w = s.z * 1812433253u + 1u;
        return s;
    }

    // One step: the new w.
    constexpr uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // The low 23 bits of a draw times the float just above 2^-23, so the
    // largest 23-bit value gives exactly 1: [0, 1], both ends included.
    static constexpr float ToUnit(uint32_t draw) { return float(draw & 0x7FFFFFu) * 1.1920930376e-07f; }
};
