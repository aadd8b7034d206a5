// The blitter's float and half path: half conversion, conversions against
// integer formats and the bilinear float stretch with its refusals.
#include "Runtime/GfxDevice/ImageBlitter.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Copies the bit pattern with memcpy, since reading a float through an integer pointer is
// undefined. Needed for NaN, which compares unequal even to itself.
uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// A float picture in memory that the blitter can read or write. Each pixel takes four floats in
// the order alpha, red, green, blue, so element 1 is the first pixel's red and element 5 the
// second's.
struct FloatImage
{
    int width, height;
    std::vector<float> values;
    // The cast comes first so that the whole product is computed in size_t rather than int.
    FloatImage(int w, int h, float fill = 0.0f) : width(w), height(h), values(size_t(w) * h * 4, fill) {}
    BlitSurface Surface()
    {
        // The pitch is 16 bytes a pixel with no padding. The surface only borrows the vector's
        // memory, so it is valid while this object lives and its values are not reallocated.
        return {width, height, width * 16, GetBlitterFormat(kTexFormatARGBFloat),
                reinterpret_cast<uint8_t*>(values.data())};
    }
};
} // namespace

TEST(HalfFloat, FloatToHalfRoundsToNearestAwayFromZero)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    // The edges matter most. 65520 lies halfway between 65504, the largest finite half, and 65536,
    // so it rounds to infinity. 2^-25 is half the smallest denormal and rounds up to 0x0001, while
    // 2^-26 drops to zero. Negative zero loses its sign.
    const Case cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},
        {65520.0f, 0x7C00},
        {-65520.0f, 0xFC00},
        {1e10f, 0x7C00},
        {-0.0f, 0x0000},
        {0.0f, 0x0000},
        {std::ldexp(1.0f, -25), 0x0001},
        {std::ldexp(1.0f, -26), 0x0000},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -14), 0x0400},
        {std::ldexp(1.0f, -15), 0x0200},
        {1.0f + std::ldexp(1.0f, -11), 0x3C01}, // halfway: away from zero
        {1.0f + std::ldexp(1.0f, -12), 0x3C00},
        {2047.0f / 1024.0f + std::ldexp(1.0f, -11), 0x4000}, // mantissa carry raises the exponent
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {-std::numeric_limits<float>::infinity(), 0xFC00},
        {0.5f, 0x3800},
        {32768.0f, 0x7800},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.half, FloatToHalf(c.value)) << c.value;
    // Only the NaN class is pinned down: all exponent bits set and a mantissa that is not zero.
    // Which mantissa bits are set is left open.
    EXPECT_EQ(0x7C00, FloatToHalf(std::numeric_limits<float>::quiet_NaN()) & 0x7C00);
    EXPECT_NE(0, FloatToHalf(std::numeric_limits<float>::quiet_NaN()) & 0x03FF);
}

TEST(HalfFloat, HalfToFloatIsExactAndRoundTrips)
{
    EXPECT_EQ(1.0f, HalfToFloat(0x3C00));
    EXPECT_EQ(std::ldexp(1.0f, -24), HalfToFloat(0x0001)); // denormal, normalised
    EXPECT_EQ(65504.0f, HalfToFloat(0x7BFF));
    EXPECT_EQ(-0.0f, HalfToFloat(0x8000));
    // Negative and positive zero compare equal, so the check above cannot see the sign; signbit
    // can.
    EXPECT_TRUE(std::signbit(HalfToFloat(0x8000)));
    EXPECT_TRUE(std::isinf(HalfToFloat(0xFC00)) && HalfToFloat(0xFC00) < 0);
    // The mantissa 0x201 shifted up by 13 is 0x402000. The OR sets the quiet bit on the result, so
    // the check passes whether or not the conversion kept that bit.
    EXPECT_EQ(0x7FC02000u, Bits(HalfToFloat(0x7E01)) | 0x00400000u); // NaN payload shifted up by 13
    // Goes through all 16-bit patterns. The counter is 32 bits wide because a uint16_t would wrap
    // to 0 before reaching 0x10000.
    for (uint32_t h = 0; h < 0x10000; ++h)
    {
        // A zero mantissa with this exponent is infinity, which does round-trip and stays in the
        // loop.
        if ((h & 0x7C00) == 0x7C00 && (h & 0x3FF) != 0)
            continue; // NaN
        if (h == 0x8000)
            continue; // the sign of zero is not kept
        ASSERT_EQ(h, FloatToHalf(HalfToFloat(uint16_t(h)))) << std::hex << h;
    }
}

TEST(FloatBlit, FloatToIntegerClampsAndRounds)
{
    FloatImage src(3, 1);
    // Elements: alpha, red, green, blue.
    const float pixels[3][4] = {{1, 1.5f, -0.2f, 0.5f},
                                {0, 0, 1, std::numeric_limits<float>::quiet_NaN()},
                                {0.25f, 0.2f, 0.999f, 0.002f}};
    std::memcpy(src.values.data(), pixels, sizeof(pixels));
    std::vector<uint8_t> rgb(9, 0xAA);
    BlitConvert({3, 1, 9, GetBlitterFormat(kTexFormatRGB24), rgb.data()}, src.Surface(), kBlitUnscaled);
    // Red 1.5 clamps to 255 and green -0.2 to 0, while blue 0.5 gives 127.5 and rounds to 128. NaN
    // becomes 0. In the last pixel 0.002 * 255 = 0.51 rounds up to 1.
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 128, 0, 255, 0, 51, 255, 1}), rgb);
    // RGBA4444 is no direct format: bytes pass through 8-bit ARGB and then
    // lose their low bits.
    std::vector<uint8_t> rgba4444(6, 0xAA);
    BlitConvert({3, 1, 6, GetBlitterFormat(kTexFormatRGBA4444), rgba4444.data()}, src.Surface(),
                kBlitUnscaled);
    // Two bytes are joined low byte first, with red in the top four bits. Pixel 0 is 255, 0, 128,
    // 255 in 8 bits, which leaves F, 0, 8, F. In the last pixel alpha 0.25 becomes 64, or 0x40,
    // and leaves 4.
    EXPECT_EQ(0xF08F, rgba4444[0] | rgba4444[1] << 8);
    EXPECT_EQ(0x0F00, rgba4444[2] | rgba4444[3] << 8);
    EXPECT_EQ(0x3F04, rgba4444[4] | rgba4444[5] << 8);
}

TEST(FloatBlit, IntegerToFloatScalesBytes)
{
    // RGBA32 passes through 8-bit ARGB and gives what a direct format gives.
    std::vector<uint8_t> rgba = {255, 0, 128, 255};
    // The same colour as above with alpha moved to the front, so both routes must give identical
    // floats.
    std::vector<uint8_t> argb = {255, 255, 0, 128};
    FloatImage a(1, 1), b(1, 1);
    BlitConvert(a.Surface(), {1, 1, 4, GetBlitterFormat(kTexFormatRGBA32), rgba.data()}, kBlitUnscaled);
    BlitConvert(b.Surface(), {1, 1, 4, GetBlitterFormat(kTexFormatARGB32), argb.data()}, kBlitUnscaled);
    EXPECT_EQ(a.values, b.values);
    EXPECT_EQ(1.0f, a.values[0]);
    EXPECT_EQ(1.0f, a.values[1]);
    EXPECT_EQ(0.0f, a.values[2]);
    EXPECT_EQ(128.0f * 0.003921569f, a.values[3]);
    // RGB565: 5-bit 31 becomes 248; alpha 1.0.
    std::vector<uint8_t> rgb565 = {0xFF, 0xFF};
    FloatImage c(1, 1);
    BlitConvert(c.Surface(), {1, 1, 2, GetBlitterFormat(kTexFormatRGB565), rgb565.data()}, kBlitUnscaled);
    EXPECT_EQ(1.0f, c.values[0]);
    // The low bits are filled with zeros, not repeated from the high ones, so full red gives 248 /
    // 255, about 0.973, rather than 1.0. Green has six bits, and 63 becomes 252.
    EXPECT_EQ(248.0f * 0.003921569f, c.values[1]);
    EXPECT_EQ(252.0f * 0.003921569f, c.values[2]);
    // Alpha8 arrives as black with its alpha.
    std::vector<uint8_t> alpha = {51};
    // The fill of 7 exposes any element the blit fails to write; the colour channels must be set
    // to 0.
    FloatImage d(1, 1, 7.0f);
    BlitConvert(d.Surface(), {1, 1, 1, GetBlitterFormat(kTexFormatAlpha8), alpha.data()}, kBlitUnscaled);
    EXPECT_EQ((std::vector<float>{51.0f * 0.003921569f, 0, 0, 0}), d.values);
}

TEST(FloatBlit, HalfAndFloatChannelsReorder)
{
    const uint16_t half[4] = {FloatToHalf(0.25f), FloatToHalf(0.5f), FloatToHalf(0.75f), FloatToHalf(1.0f)};
    FloatImage f(1, 1);
    BlitConvert(f.Surface(), {1, 1, 8, GetBlitterFormat(kTexFormatRGBAHalf), (uint8_t*)half}, kBlitUnscaled);
    // The half format stores alpha last and the float format stores it first, so 1.0 moves to the
    // front. All four values are exact as halves, which lets the way back be compared byte for
    // byte.
    EXPECT_EQ((std::vector<float>{1.0f, 0.25f, 0.5f, 0.75f}), f.values);
    uint16_t back[4] = {};
    BlitConvert({1, 1, 8, GetBlitterFormat(kTexFormatRGBAHalf), (uint8_t*)back}, f.Surface(), kBlitUnscaled);
    EXPECT_EQ(0, std::memcmp(half, back, 8));
}

TEST(FloatBlit, BilinearStretchOfFloatImages)
{
    FloatImage src(2, 1);
    src.values = {1, 0, 10, -4, 1, 1, 20, 4};
    FloatImage dst(4, 2);
    BlitConvert(dst.Surface(), src.Surface(), kBlitBilinear);
    // Positions step in 16.16 fixed point by (2 - 1) / (4 - 1), cut to 21845 / 65536. Three steps
    // make 65535, so the last column stops just short of the second source pixel.
    const float fx[4] = {0.0f, 21845.0f / 65536.0f, 43690.0f / 65536.0f, 65535.0f / 65536.0f};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            for (int e = 0; e < 4; ++e)
            {
                const float a = src.values[e], b = src.values[4 + e];
                const float row = a * (1.0f - fx[x]) + b * fx[x];
                // The one source row serves both output rows with vertical weights 1 and 0. The
                // expected value repeats the blitter's arithmetic because the comparison is exact.
                EXPECT_EQ(1.0f * row + 0.0f * row, dst.values[(y * 4 + x) * 4 + e])
                    << x << "," << y << " " << e;
            }
    // Integer to float while stretching converts first, then stretches, and
    // always bilinearly: 2 to 3 pixels samples at 0, 1/2 and 1.
    std::vector<uint8_t> rgba = {0, 0, 0, 255, 255, 255, 255, 255};
    FloatImage wide(3, 1);
    // Nearest is requested, yet the middle red below is 0.5, a blend of 0 and 1 that nearest
    // sampling could not give.
    BlitConvert(wide.Surface(), {2, 1, 8, GetBlitterFormat(kTexFormatRGBA32), rgba.data()}, kBlitNearest);
    EXPECT_EQ(0.0f, wide.values[1]);
    EXPECT_EQ(0.5f, wide.values[5]);
    EXPECT_EQ(1.0f, wide.values[9]);
    // Float to integer while stretching stretches first, then converts.
    std::vector<uint8_t> out(3 * 3, 0xAA);
    BlitConvert({3, 1, 9, GetBlitterFormat(kTexFormatRGB24), out.data()}, src.Surface(), kBlitBilinear);
    // Blue shows the order. Blending -4 and 4 gives 0 in the middle pixel, whereas converting
    // first would clamp them to 0 and 255 and blend to about 128.
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 128, 255, 0, 255, 255, 255}), out);
}

TEST(FloatBlit, RefusedStretchesLogAndWriteNothing)
{
    struct Case
    {
        TextureFormat dst, src;
        const char* message;
    };
    // Two halves of the same format are refused as well, so matching formats are not enough: the
    // stretch works on ARGB float alone. The message differs when both sides are floating point
    // but of different formats.
    const Case cases[] = {
        {kTexFormatRGBAHalf, kTexFormatRGBAHalf, "only supported for RGBA float formats"},
        {kTexFormatRGBAHalf, kTexFormatARGBFloat, "not supported for different pixel formats"},
        {kTexFormatARGBFloat, kTexFormatRGBAHalf, "not supported for different pixel formats"},
        {kTexFormatRGBAHalf, kTexFormatRGBA32, "only supported for RGBA float formats"},
        {kTexFormatRGBA32, kTexFormatRGBAHalf, "only supported for RGBA float formats"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> src(2 * 2 * GetBytesPerPixel(c.src), 0x3C);
        // The sizes differ, 2 x 2 to 3 x 3, so each case needs a stretch. The 0xEE fill shows
        // afterwards that a refusal left the whole destination untouched.
        std::vector<uint8_t> dst(3 * 3 * GetBytesPerPixel(c.dst), 0xEE);
        LogCapture log;
        BlitConvert({3, 3, 3 * GetBytesPerPixel(c.dst), GetBlitterFormat(c.dst), dst.data()},
                    {2, 2, 2 * GetBytesPerPixel(c.src), GetBlitterFormat(c.src), src.data()}, kBlitBilinear);
        EXPECT_TRUE(log.Contains(std::string("Bilinear floating-point blitter is ") + c.message))
            << c.dst << " from " << c.src << ": " << log.Text();
        for (uint8_t b : dst)
            ASSERT_EQ(0xEE, b);
    }
}
