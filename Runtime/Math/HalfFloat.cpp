#include "Runtime/Math/HalfFloat.h"

#include <atomic>
#include <cstring>

void HalfConversionTables::Build()
{
    for (int exponent = 0; exponent < 256; ++exponent)
    {
        const int e = exponent - 127;
        if (e < -24)
        {
            // Below the smallest half denormal: signed zero.
            base[exponent] = 0;
            shift[exponent] = 24;
        }
        else if (e < -14)
        {
            // Half denormals: the implicit leading one moves into the mantissa.
            base[exponent] = static_cast<uint16_t>(0x0400 >> (-e - 14));
            shift[exponent] = static_cast<uint8_t>(-e - 1);
        }
        else if (e <= 15)
        {
            base[exponent] = static_cast<uint16_t>((e + 15) << 10);
            shift[exponent] = 13;
        }
        else if (e < 128)
        {
            // Too large: infinity.
            base[exponent] = 0x7C00;
            shift[exponent] = 24;
        }
        else
        {
            // Infinity and NaN keep the top of their mantissa.
            base[exponent] = 0x7C00;
            shift[exponent] = 13;
        }
    }
    // Published after the tables so that a thread seeing the flag sees them.
    std::atomic_ref<uint8_t>(initialized).store(1, std::memory_order_release);
}

namespace
{
inline uint16_t Convert(const HalfConversionTables& tables, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t exponent = (bits >> 23) & 0xFF;
    const uint32_t mantissa = bits & 0x7FFFFF;
    uint32_t half = tables.base[exponent] | ((bits >> 16) & 0x8000) | (mantissa >> tables.shift[exponent]);
    // A NaN whose payload lies only in the low mantissa bits would shift down
    // to infinity; keep it a (quiet) NaN.
    if (exponent == 0xFF && mantissa != 0 && (half & 0x03FF) == 0)
        half |= 0x0200;
    return static_cast<uint16_t>(half);
}

inline void EnsureBuilt(HalfConversionTables& tables)
{
    if (std::atomic_ref<uint8_t>(tables.initialized).load(std::memory_order_acquire) == 0)
        tables.Build();
}
} // namespace

uint16_t FloatToHalf(HalfConversionTables& tables, float value)
{
    EnsureBuilt(tables);
    return Convert(tables, value);
}

void FloatToHalf(HalfConversionTables& tables, const float* in, uint16_t* out, int count)
{
    EnsureBuilt(tables);
    for (int i = 0; i < count; ++i)
        out[i] = Convert(tables, in[i]);
}
