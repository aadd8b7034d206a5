/*
 * Checks how gradients are baked into lookup data and how floats become 16-bit half floats. A
 * Gradient keeps a colour and an alpha in each key entry but times them separately;
 * BakeFastGradient merges both time lists into a FastGradient whose entries hold a time, a blended
 * colour and a reciprocal of the gap before it. RepairAfterRead mends key counts that are too
 * small or too large before such use. The half float tests go through HalfConversionTables, which
 * the first conversion fills, and compare exact bits, so a change in rounding shows up.
 */
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/HalfFloat.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace
{
Gradient BlackToWhiteFadingOut()
{
    // Colour keys at 0 (black, alpha byte 255) and 65535 (white); alpha keys
    // at 0 (255) and 32768 (0).
    Gradient g;
    g.m_Keys[0] = ColorRGBA32(0, 0, 0, 255);
    // The alpha byte of this entry belongs to alpha key 1 at 32768, while its red, green and blue
    // belong to colour key 1 at 65535.
    g.m_Keys[1] = ColorRGBA32(255, 255, 255, 0);
    g.m_ColorTimes[0] = 0;
    g.m_ColorTimes[1] = 65535;
    g.m_AlphaTimes[0] = 0;
    g.m_AlphaTimes[1] = 32768;
    return g;
}

uint32_t Packed(const ColorRGBA32& c)
{
    return c.GetUInt32();
}
} // namespace

TEST(Gradient, Default)
{
    const Gradient g;
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(Packed(g.m_Keys[0]), 0xFFFFFFFFu);
    EXPECT_EQ(Packed(g.m_Keys[1]), 0xFFFFFFFFu);
    for (int i = 2; i < 8; ++i)
    {
        EXPECT_EQ(Packed(g.m_Keys[i]), 0u);
        EXPECT_EQ(g.m_ColorTimes[i], 0);
        EXPECT_EQ(g.m_AlphaTimes[i], 0);
    }
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    EXPECT_EQ(g.m_AlphaTimes[1], 65535);
}

TEST(Gradient, ColorWordHasRedInTheLowByte)
{
    const ColorRGBA32 c(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(c.GetUInt32(), 0x44332211u);
    uint32_t memory;
    std::memcpy(&memory, &c, 4);
    EXPECT_EQ(memory, 0x44332211u); // this machine is little-endian
    EXPECT_EQ(ColorRGBA32::FromUInt32(0x44332211u), c);
}

TEST(Gradient, BakeDefault)
{
    FastGradient out;
    GradientNEW::BakeFastGradient(Gradient(), out);
    EXPECT_EQ(out.count, 2u);
    EXPECT_EQ(out.times[0], 0u);
    EXPECT_EQ(out.times[1], 65535u);
    EXPECT_EQ(Packed(out.colors[0]), 0xFFFFFFFFu);
    EXPECT_EQ(Packed(out.colors[1]), 0xFFFFFFFFu);
    // The reciprocal is 0x1000000 divided by the gap to the previous time, rounded down, plus one:
    // 16777216 / 65535 gives 256, so 257.
    EXPECT_EQ(out.reciprocals[1], 257u);
}

TEST(Gradient, BakeBlendsColourAndAlphaKeysSeparately)
{
    FastGradient out;
    GradientNEW::BakeFastGradient(BlackToWhiteFadingOut(), out);
    // The colour times {0, 65535} and alpha times {0, 32768} share the 0, which leaves three
    // entries.
    ASSERT_EQ(out.count, 3u);
    EXPECT_EQ(out.times[0], 0u);
    EXPECT_EQ(out.times[1], 32768u);
    EXPECT_EQ(out.times[2], 65535u);
    EXPECT_EQ(Packed(out.colors[0]), 0xFF000000u); // black, opaque
    // No colour key sits at 32768, so the colour is blended: 255 * 32768 / 65535 is about 127.5
    // and is cut to 127, not rounded to 128. Alpha key 1 lies exactly here and gives 0.
    EXPECT_EQ(Packed(out.colors[1]), ColorRGBA32(127, 127, 127, 0).GetUInt32());
    // This time is past the last alpha key, so the alpha stays at that key's value, 0.
    EXPECT_EQ(Packed(out.colors[2]), ColorRGBA32(255, 255, 255, 0).GetUInt32());
    EXPECT_EQ(out.reciprocals[1], 0x1000000u / 32768u + 1);
    // The last gap is 65535 - 32768 = 32767, one less than the gap before it.
    EXPECT_EQ(out.reciprocals[2], 0x1000000u / 32767u + 1);
}

TEST(Gradient, BakeMergesSortsAndDeduplicatesTimes)
{
    Gradient g;
    g.m_NumColorKeys = 3;
    g.m_NumAlphaKeys = 3;
    g.m_ColorTimes[0] = 0;
    g.m_ColorTimes[1] = 40000;
    g.m_ColorTimes[2] = 65535;
    g.m_AlphaTimes[0] = 0;
    g.m_AlphaTimes[1] = 10000;
    g.m_AlphaTimes[2] = 65535;
    g.m_Keys[0] = ColorRGBA32(255, 0, 0, 255);
    g.m_Keys[1] = ColorRGBA32(0, 255, 0, 128);
    g.m_Keys[2] = ColorRGBA32(0, 0, 255, 0);
    FastGradient out;
    GradientNEW::BakeFastGradient(g, out);
    ASSERT_EQ(out.count, 4u);
    const uint32_t expectedTimes[4] = {0, 10000, 40000, 65535};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out.times[i], expectedTimes[i]);
    // At the keys the colours are the keys' own.
    EXPECT_EQ(Packed(out.colors[0]), ColorRGBA32(255, 0, 0, 255).GetUInt32());
    // Entry 2 is time 40000, where colour key 1 is pure green. Its alpha is not compared, because
    // there it is a blend of alpha keys 1 and 2.
    EXPECT_EQ(out.colors[2].g, 255);
    EXPECT_EQ(out.colors[3].b, 255);
    EXPECT_EQ(out.colors[3].a, 0);
    // Alpha key 1 (128) at 10000 comes from the alpha keys, not the colours.
    EXPECT_EQ(out.colors[1].a, 128);

    // Colour keys alone: duplicates with the alpha keys merge into one entry
    // each, times come out ascending whatever their order after merging.
    Gradient dup;
    dup.m_NumColorKeys = 2;
    dup.m_NumAlphaKeys = 4;
    dup.m_ColorTimes[0] = 0;
    dup.m_ColorTimes[1] = 65535;
    const uint16_t alphaTimes[4] = {0, 500, 300, 65535}; // not sorted
    for (int i = 0; i < 4; ++i)
        dup.m_AlphaTimes[i] = alphaTimes[i];
    GradientNEW::BakeFastGradient(dup, out);
    // Two colour times and four alpha times make six; 0 and 65535 each occur twice, so four
    // remain.
    ASSERT_EQ(out.count, 4u);
    EXPECT_EQ(out.times[0], 0u);
    EXPECT_EQ(out.times[1], 300u);
    EXPECT_EQ(out.times[2], 500u);
    EXPECT_EQ(out.times[3], 65535u);
}

// One colour key and no alpha keys bake to a single white entry; the key's own colour (10, 20, 30,
// 40) is not used.
TEST(Gradient, BakeWithFewerThanTwoKeysIsWhite)
{
    Gradient g;
    g.m_NumColorKeys = 1;
    g.m_NumAlphaKeys = 0;
    g.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
    FastGradient out;
    GradientNEW::BakeFastGradient(g, out);
    ASSERT_EQ(out.count, 1u);
    EXPECT_EQ(Packed(out.colors[0]), 0xFFFFFFFFu);
}

TEST(Gradient, RepairAfterRead)
{
    // One colour key (time t, colour c) becomes two keys at 0 and 65535 with
    // colour c; key 1's alpha byte is left alone.
    Gradient g;
    g.m_NumColorKeys = 1;
    g.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
    g.m_Keys[1] = ColorRGBA32(1, 2, 3, 99);
    g.m_ColorTimes[0] = 1234;
    g.RepairAfterRead();
    EXPECT_EQ(g.m_NumColorKeys, 2);
    // Red, green and blue are copied from key 0, but 99 must survive because that byte is the
    // value of alpha key 1, and the alpha keys were valid.
    EXPECT_EQ(g.m_Keys[1], ColorRGBA32(10, 20, 30, 99));
    EXPECT_EQ(g.m_ColorTimes[0], 0);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    EXPECT_EQ(g.m_NumAlphaKeys, 2); // untouched

    // The mirror case: with no alpha keys, the alpha byte of key 0 (40) is still taken and spread
    // over both ends, and the white of key 1 stays as it was.
    Gradient a;
    a.m_NumAlphaKeys = 0;
    a.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
    a.m_AlphaTimes[0] = 77;
    a.RepairAfterRead();
    EXPECT_EQ(a.m_NumAlphaKeys, 2);
    EXPECT_EQ(a.m_Keys[1], ColorRGBA32(255, 255, 255, 40));
    EXPECT_EQ(a.m_AlphaTimes[0], 0);
    EXPECT_EQ(a.m_AlphaTimes[1], 65535);

    // Counts beyond the key arrays (a damaged file) are cut and logged.
    Gradient damaged;
    damaged.m_NumColorKeys = 200;
    damaged.m_NumAlphaKeys = 9;
    // The capture has to exist before the repair runs, or the message would not be in its text.
    LogCapture capture;
    damaged.RepairAfterRead();
    EXPECT_EQ(damaged.m_NumColorKeys, 8);
    EXPECT_EQ(damaged.m_NumAlphaKeys, 8);
    EXPECT_NE(capture.Text().find("more than 8"), std::string::npos);

    // Baking never reads past the key arrays even without a repair.
    Gradient unrepaired;
    unrepaired.m_NumColorKeys = 255;
    unrepaired.m_NumAlphaKeys = 255;
    FastGradient out;
    GradientNEW::BakeFastGradient(unrepaired, out);
    // Eight colour times and eight alpha times can give at most 16 different entries.
    EXPECT_LE(out.count, 16u);
}

namespace
{
// The tables are static, so the first call fills them and later calls from any test here reuse
// them.
uint16_t Half(float v)
{
    static HalfConversionTables tables;
    return FloatToHalf(tables, v);
}

// Builds a float from its exact bit pattern, which is how the NaN test picks payloads. Copying the
// bytes avoids reading an integer through a float pointer, which the language does not allow.
float FromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
} // namespace

// Conversion truncates the mantissa. 65520 lies midway between 65504 and 65536, so rounding to
// nearest would give infinity, but the expected result is the largest half. Zero and values too
// small for a half keep their sign.
TEST(HalfFloat, EdgeValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* name;
        float value;
        uint16_t expected;
    } cases[] = {
        {"one", 1.0f, 0x3C00},
        {"minus two", -2.0f, 0xC000},
        {"half", 0.5f, 0x3800},
        {"+0", 0.0f, 0x0000},
        {"-0", -0.0f, 0x8000},
        {"largest half", 65504.0f, 0x7BFF},
        {"65520 truncates, no rounding up", 65520.0f, 0x7BFF},
        {"too large", 1e6f, 0x7C00},
        {"too large negative", -1e6f, 0xFC00},
        {"largest float", 3.4e38f, 0x7C00},
        {"+inf", inf, 0x7C00},
        {"-inf", -inf, 0xFC00},
        {"smallest normal half", 6.103515625e-05f, 0x0400},
        {"largest denormal half", 6.097555160522461e-05f, 0x03FF},
        {"smallest denormal half", 5.960464477539063e-08f, 0x0001},
        {"below the smallest denormal", 1e-8f, 0x0000},
        {"negative below the smallest denormal", -1e-8f, 0x8000},
        {"float denormal", 1e-40f, 0x0000},
        {"1/3 truncated", 1.0f / 3.0f, 0x3555},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Half(c.value), c.expected);
    }
}

TEST(HalfFloat, NaNStaysNaN)
{
    // 0x7F800001 and 0x7F801FFF have payload bits solely in the low 13, which are lost when 23
    // mantissa bits become 10. Without special care they would turn into infinity.
    const uint32_t nans[] = {0x7FC00000u, 0xFFC00000u, 0x7F800001u, 0x7F801FFFu, 0x7FFFFFFFu};
    for (uint32_t bits : nans)
    {
        SCOPED_TRACE(bits);
        const uint16_t h = Half(FromBits(bits));
        EXPECT_EQ(h & 0x7C00, 0x7C00);
        EXPECT_NE(h & 0x03FF, 0); // not infinity
        // Moves the float's sign from bit 31 to bit 15 for the comparison.
        EXPECT_EQ(h & 0x8000, (bits >> 16) & 0x8000);
    }
}

TEST(HalfFloat, TablesAndArrays)
{
    HalfConversionTables tables;
    EXPECT_EQ(tables.initialized, 0);
    const float in[5] = {1.0f, -0.0f, 2.5f, 1e9f, 1e-9f};
    // The sixth element lies beyond the count of 5 and must keep 0xBEEF, which shows that the
    // array form stops in time.
    uint16_t out[6] = {1, 1, 1, 1, 1, 0xBEEF};
    FloatToHalf(tables, in, out, 5);
    EXPECT_EQ(tables.initialized, 1);
    const uint16_t expected[6] = {0x3C00, 0x8000, 0x4100, 0x7C00, 0x0000, 0xBEEF};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;

    // Table rows of the documented ranges.
    EXPECT_EQ(tables.base[0], 0);
    // Rows are indexed by the float's biased exponent. A shift of 24 pushes out the whole
    // mantissa, leaving just the base, here zero.
    EXPECT_EQ(tables.shift[0], 24);
    // Exponent 112 stands for 2^-15, a denormal half: 512 steps of 2^-24, hence base 0x0200. The
    // shift is 14 instead of 13 because the implicit one now takes up a mantissa bit.
    EXPECT_EQ(tables.base[127 - 15], 0x0200);
    EXPECT_EQ(tables.shift[127 - 15], 14);
    EXPECT_EQ(tables.base[127], 15 << 10);
    EXPECT_EQ(tables.shift[127], 13);
    EXPECT_EQ(tables.base[200], 0x7C00);
    EXPECT_EQ(tables.shift[200], 24);
    EXPECT_EQ(tables.base[255], 0x7C00);
    // Infinity and NaN share this row, so the shift keeps the upper mantissa bits; row 200 drops
    // them, since a finite overflow must become infinity.
    EXPECT_EQ(tables.shift[255], 13);

    // Every half value converts back from its exact float.
    for (uint32_t h = 0; h < 0x7C00; ++h)
    {
        const int exponent = int(h >> 10);
        const int mantissa = int(h & 0x3FF);
        // Normal halves add the implicit 1024: 0x3C00 has exponent 15 and mantissa 0, so 1024 *
        // 2^-10 = 1. Stopping before 0x7C00 leaves out infinity and the NaNs.
        const float value = exponent == 0 ? std::ldexp(float(mantissa), -24)
                                          : std::ldexp(float(mantissa + 1024), exponent - 25);
        ASSERT_EQ(FloatToHalf(tables, value), h) << value;
        ASSERT_EQ(FloatToHalf(tables, -value), h | 0x8000) << value;
    }
}

TEST(HalfFloat, ConcurrentFirstUseGivesTheSameResults)
{
    // The tables start unfilled, so the four threads may all meet the first-use setup at once.
    // Each writes its own result slot, and all are joined before the results are read and the
    // tables go away.
    HalfConversionTables tables;
    uint16_t results[4] = {};
    std::thread threads[4];
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread([&tables, &results, i] { results[i] = FloatToHalf(tables, 1.5f); });
    for (std::thread& t : threads)
        t.join();
    for (uint16_t r : results)
        EXPECT_EQ(r, 0x3E00);
}
