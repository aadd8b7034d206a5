#include "Runtime/Math/HalfFloat.h"

#include <atomic>
#include <cstring>

namespace
{
// The table row of one exponent byte.
void TableEntry(int exponent, uint16_t& base, uint8_t& shift)
{
    const int e = exponent - 127;
    if (e < -24)
    {
        // Below the smallest half denormal: signed zero.
        base = 0;
        shift = 24;
    }
    else if (e < -14)
    {
        // Half denormals: the implicit leading one moves into the mantissa.
        base = static_cast<uint16_t>(0x0400 >> (-e - 14));
        shift = static_cast<uint8_t>(-e - 1);
    }
    else if (e <= 15)
    {
        base = static_cast<uint16_t>((e + 15) << 10);
        shift = 13;
    }
    else if (e < 128)
    {
        // Too large: infinity.
        base = 0x7C00;
        shift = 24;
    }
    else
    {
        // Infinity and NaN keep the top of their mantissa.
        base = 0x7C00;
        shift = 13;
    }
}

// The flag is 0 (not built), 2 (being built by one thread) or 1 (built).
constexpr uint8_t kTablesBuilding = 2;
} // namespace

void HalfConversionTables::Build()
{
    for (int exponent = 0; exponent < 256; ++exponent)
        TableEntry(exponent, base[exponent], shift[exponent]);
    // Published after the tables so that a thread seeing the flag sees them.
    std::atomic_ref<uint8_t>(initialized).store(1, std::memory_order_release);
}

namespace
{
template <bool UseTables> inline uint16_t Convert(const HalfConversionTables& tables, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t exponent = (bits >> 23) & 0xFF;
    const uint32_t mantissa = bits & 0x7FFFFF;
    uint16_t base;
    uint8_t shift;
    if constexpr (UseTables)
    {
        base = tables.base[exponent];
        shift = tables.shift[exponent];
    }
    else
        TableEntry(static_cast<int>(exponent), base, shift);
    uint32_t half = base | ((bits >> 16) & 0x8000) | (mantissa >> shift);
    // A NaN whose payload lies only in the low mantissa bits would shift down
    // to infinity; keep it a (quiet) NaN.
    if (exponent == 0xFF && mantissa != 0 && (half & 0x03FF) == 0)
        half |= 0x0200;
    return static_cast<uint16_t>(half);
}

// True when the tables can be read. Only one thread builds them; a thread
// that finds them being built converts without them meanwhile, so no two
// threads ever write the tables at once.
inline bool EnsureBuilt(HalfConversionTables& tables)
{
    std::atomic_ref<uint8_t> flag(tables.initialized);
    uint8_t state = flag.load(std::memory_order_acquire);
    if (state == 1)
        return true;
    if (state == 0 && flag.compare_exchange_strong(state, kTablesBuilding, std::memory_order_acquire))
    {
        tables.Build();
        return true;
    }
    return false;
}
} // namespace

uint16_t FloatToHalf(HalfConversionTables& tables, float value)
{
    return EnsureBuilt(tables) ? Convert<true>(tables, value) : Convert<false>(tables, value);
}

void FloatToHalf(HalfConversionTables& tables, const float* in, uint16_t* out, int count)
{
    if (EnsureBuilt(tables))
    {
        for (int i = 0; i < count; ++i)
            out[i] = Convert<true>(tables, in[i]);
    }
    else
    {
        for (int i = 0; i < count; ++i)
            out[i] = Convert<false>(tables, in[i]);
    }
}
