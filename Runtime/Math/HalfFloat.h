#pragma once

#include <cstdint>

// Tables that turn a 32-bit float into a 16-bit half float with two lookups
// and a shift, indexed by the float's 8-bit exponent field.
struct HalfConversionTables
{
    uint16_t base[256];
    uint8_t shift[256];
    uint8_t initialized = 0; // 0 until built, 1 after

    // Fills both tables, then sets the flag.
    void Build();
};

// The mantissa is truncated (no rounding); values too large become infinity,
// values below the smallest half denormal become zero with their sign, and a
// NaN stays a NaN. Builds the tables first when their flag is 0.
uint16_t FloatToHalf(HalfConversionTables& tables, float value);
void FloatToHalf(HalfConversionTables& tables, const float* in, uint16_t* out, int count);
