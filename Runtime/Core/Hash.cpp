/*
 * Implements the public MurmurHash2A and MurmurHash64A functions, with 32-bit and 64-bit results.
 * Both mix whole words first, then the leftover bytes, and finish with shifts and multiplications
 * that spread the last input over the result. Words are read byte by byte, so results do not
 * depend on the machine's byte order or on alignment.
 */
#include "Runtime/Core/Hash.h"

namespace
{
// The lowest address gives the lowest byte: 01 02 03 04 reads as 0x04030201.
inline uint32_t ReadUInt32(const unsigned char* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

inline uint64_t ReadUInt64(const unsigned char* p)
{
    return (uint64_t)ReadUInt32(p) | ((uint64_t)ReadUInt32(p + 4) << 32);
}

constexpr uint32_t kMurmur2M = 0x5bd1e995u;
constexpr int kMurmur2R = 24;

inline void Mix2A(uint32_t& h, uint32_t k)
{
    k *= kMurmur2M;
    k ^= k >> kMurmur2R;
    k *= kMurmur2M;
    h *= kMurmur2M;
    h ^= k;
}
} // namespace

uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    const uint32_t l = (uint32_t)length;
    uint32_t h = seed;
    size_t remaining = length;
    while (remaining >= 4)
    {
        Mix2A(h, ReadUInt32(p));
        p += 4;
        remaining -= 4;
    }
    // Tail bytes AA BB CC give 0xCCBBAA. Without a tail, 0 is still mixed in.
    uint32_t t = 0;
    switch (remaining)
    {
    case 3:
        t ^= (uint32_t)p[2] << 16;
        [[fallthrough]];
    case 2:
        t ^= (uint32_t)p[1] << 8;
        [[fallthrough]];
    case 1:
        t ^= (uint32_t)p[0];
    }
    Mix2A(h, t);
    // Tells apart inputs whose tails look alike: "a" and "a" followed by a zero byte both give
    // 0x61.
    Mix2A(h, l);
    h ^= h >> 13;
    h *= kMurmur2M;
    h ^= h >> 15;
    return h;
}

uint64_t MurmurHash64A(const void* data, size_t length, uint64_t seed)
{
    const uint64_t m = 0xc6a4a7935bd1e995ull;
    const int r = 47;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint64_t h = seed ^ ((uint64_t)length * m);
    // 13 bytes make one block here and leave 5 for the switch.
    for (size_t blocks = length / 8; blocks > 0; --blocks, p += 8)
    {
        uint64_t k = ReadUInt64(p);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    switch (length & 7)
    {
    case 7:
        h ^= (uint64_t)p[6] << 48;
        [[fallthrough]];
    case 6:
        h ^= (uint64_t)p[5] << 40;
        [[fallthrough]];
    case 5:
        h ^= (uint64_t)p[4] << 32;
        [[fallthrough]];
    case 4:
        h ^= (uint64_t)p[3] << 24;
        [[fallthrough]];
    case 3:
        h ^= (uint64_t)p[2] << 16;
        [[fallthrough]];
    case 2:
        h ^= (uint64_t)p[1] << 8;
        [[fallthrough]];
    case 1:
        h ^= (uint64_t)p[0];
        // Sits in the last case, so it runs once for a tail of any length and not at all without
        // one.
        h *= m;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}
