// Stretching, copying, flipping and placing images, on small images whose
// results are computed by hand.
#include "Runtime/GfxDevice/ImageBlitter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace
{
// A tightly packed image that owns its bytes. Tests describe it to the blitter with Surface and
// read single pixels back with At.
struct Image
{
    TextureFormat format;
    int width, height, bpp;
    std::vector<uint8_t> bytes;

    // bytes is sized from the member bpp, so bpp must stay declared before it: members are
    // initialised in declaration order, whatever the order of this list.
    Image(TextureFormat f, int w, int h, uint8_t fill = 0)
        : format(f), width(w), height(h), bpp(GetBytesPerPixel(f)), bytes(size_t(w) * h * bpp, fill)
    {
    }
    // The surface borrows the image's memory, so the image must outlive it and bytes must not be
    // reallocated meanwhile. The pitch has no padding: width times bytes per pixel.
    BlitSurface Surface() { return {width, height, width * bpp, GetBlitterFormat(format), bytes.data()}; }
    uint8_t* At(int x, int y) { return bytes.data() + (size_t(y) * width + x) * bpp; }
};

// A one-byte-per-pixel test image whose pixel value is 10 * column + row.
Image Numbered(TextureFormat format, int w, int h)
{
    // The value goes into every byte of the pixel, so comparing one byte is enough in any format.
    // For the sizes used here values stay distinct and small: the last pixel of a 4 x 4 image is
    // 33.
    Image image(format, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memset(image.At(x, y), 10 * x + y, image.bpp);
    return image;
}
} // namespace

TEST(BlitSteps, FollowTheSamplingRules)
{
    struct Case
    {
        int d, s;
        bool bilinear;
        uint32_t step, start;
    };
    // Steps and starts are 16.16 fixed point. Nearest 4 to 2 steps 2.0 from 1.0 and so reads
    // pixels 1 and 3; bilinear starts half a pixel earlier, at 0.5. Bilinear enlarging 2 to 4
    // spreads one pixel of distance over three steps: 65536 / 3 = 21845, rounded down. A single
    // source pixel gives step 0.
    const Case cases[] = {
        {2, 4, false, 0x20000, 0x10000},
        {2, 4, true, 0x20000, 0x8000},
        {4, 2, true, 21845, 0},
        {5, 1, true, 0, 0},
        {1, 1, true, 0, 0},
        {4, 2, false, 0x8000, 0x4000},
        {3, 7, true, 152917, 152917 / 2 - 0x8000},
    };
    for (const Case& c : cases)
    {
        uint32_t step, start;
        ComputeBlitSteps(c.d, c.s, c.bilinear, step, start);
        EXPECT_EQ(c.step, step) << c.d << " from " << c.s;
        EXPECT_EQ(c.start, start) << c.d << " from " << c.s;
    }
}

TEST(BlitStretch, NearestShrinkTakesTheCentreCells)
{
    for (TextureFormat format : {kTexFormatAlpha8, kTexFormatRGB565, kTexFormatRGB24, kTexFormatRGBA32})
    {
        // Destination (0, 0) takes source (1, 1), value 11, and destination (1, 1) takes source
        // (3, 3), value 33.
        Image src = Numbered(format, 4, 4);
        Image dst(format, 2, 2);
        BlitConvert(dst.Surface(), src.Surface(), kBlitNearest);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(10 * (2 * x + 1) + (2 * y + 1), dst.At(x, y)[0]) << format << " " << x << "," << y;
    }
}

TEST(BlitStretch, BilinearShrinkAveragesPairs)
{
    // Columns alternate 0 and 200, rows alternate 0 and 100 added: each
    // destination pixel averages a 2 x 2 cell with weights of one half.
    for (TextureFormat format :
         {kTexFormatRGBA32, kTexFormatBGRA32, kTexFormatRGB24, kTexFormatBGR24, kTexFormatAlpha8})
    {
        // Every 2 x 2 cell holds 0, 100, 50 and 150. Their mean is 75, so all destination pixels
        // are equal in every byte.
        Image src(format, 4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                std::memset(src.At(x, y), (x % 2 ? 100 : 0) + (y % 2 ? 50 : 0), src.bpp);
        Image dst(format, 2, 2);
        BlitConvert(dst.Surface(), src.Surface(), kBlitBilinear);
        // Row 0: (0 + 100) / 2 = 50; row 1: (50 + 150) / 2 = 100; between: 75.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                for (int b = 0; b < dst.bpp; ++b)
                    EXPECT_EQ(75, dst.At(x, y)[b]) << format << " " << x << "," << y;
    }
}

TEST(BlitStretch, BilinearEnlargeReachesAlmostTheLastPixel)
{
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> left, right; // one pixel each
        // One entry for each destination column. Rows need none, because both source rows hold the
        // same pair and blending between them changes nothing.
        std::vector<std::vector<uint8_t>> expected;
    };
    // Samples at 0, 21845, 43690 and 65535 / 65536 of a pixel: 8-bit channels
    // from 0 to 255 give 0, 84, 169 and 254.
    const Case cases[] = {
        {kTexFormatRGBA32,
         {0, 0, 0, 0},
         {255, 255, 255, 255},
         {{0, 0, 0, 0}, {84, 84, 84, 84}, {169, 169, 169, 169}, {254, 254, 254, 254}}},
        {kTexFormatBGRA32,
         {0, 0, 0, 0},
         {255, 255, 255, 255},
         {{0, 0, 0, 0}, {84, 84, 84, 84}, {169, 169, 169, 169}, {254, 254, 254, 254}}},
        {kTexFormatRGB24,
         {0, 0, 0},
         {255, 255, 255},
         {{0, 0, 0}, {84, 84, 84}, {169, 169, 169}, {254, 254, 254}}},
        // RGB565 works on 5-bit fractions (10, 21, 31 thirty-seconds): red 31
        // gives 9, 20, 30 and green 63 gives 19, 41, 61.
        {kTexFormatRGB565, {0, 0}, {0xFF, 0xFF}, {{0, 0}, {0x69, 0x4A}, {0x34, 0xA5}, {0xBE, 0xF7}}},
        // ARGB4444 works on 4-bit fractions (5, 10, 15 sixteenths) of 15: 4, 9, 14.
        {kTexFormatARGB4444, {0, 0}, {0xFF, 0xFF}, {{0, 0}, {0x44, 0x44}, {0x99, 0x99}, {0xEE, 0xEE}}},
    };
    // The 565 bytes 0x69, 0x4A form the value 0x4A69, which is red 9, green 19 and blue 9: the
    // first third of the way from 0 to 31, 63 and 31, truncated.
    for (const Case& c : cases)
    {
        const int bpp = GetBytesPerPixel(c.format);
        Image src(c.format, 2, 2);
        for (int y = 0; y < 2; ++y)
        {
            std::memcpy(src.At(0, y), c.left.data(), bpp);
            std::memcpy(src.At(1, y), c.right.data(), bpp);
        }
        // The fill 0xAA occurs in none of the expected pixels, so a pixel the blit skips is
        // noticed.
        Image dst(c.format, 4, 4, 0xAA);
        BlitConvert(dst.Surface(), src.Surface(), kBlitBilinear);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(c.expected[x], std::vector<uint8_t>(dst.At(x, y), dst.At(x, y) + bpp))
                    << c.format << " at " << x << "," << y;
    }
}

TEST(BlitStretch, BilinearBetweenRowsUsesTheRowFraction)
{
    // One column, rows 0 and 200: enlarging to 3 rows samples at 0, 1/2 and
    // exactly 1; to 4 rows at 0, 21845, 43690 and 65535 sixty-five-thousandths,
    // short of the last row.
    Image src(kTexFormatAlpha8, 1, 2);
    src.bytes = {0, 200};
    Image three(kTexFormatAlpha8, 1, 3);
    BlitConvert(three.Surface(), src.Surface(), kBlitBilinear);
    // Three rows give a step of exactly one half, so the last sample lands on row 1 and yields the
    // full 200.
    EXPECT_EQ((std::vector<uint8_t>{0, 100, 200}), three.bytes);
    Image four(kTexFormatAlpha8, 1, 4);
    BlitConvert(four.Surface(), src.Surface(), kBlitBilinear);
    // Four rows give a step of 21845, and three of those make 65535, one short of a whole pixel.
    // The results are truncated: 66.7 becomes 66, 133.3 becomes 133 and 199.99 becomes 199.
    EXPECT_EQ((std::vector<uint8_t>{0, 66, 133, 199}), four.bytes);
}

TEST(BlitStretch, SinglePixelSourcesFillUniformly)
{
    for (int mode : {1, 2})
        for (TextureFormat format : {kTexFormatRGBA32, kTexFormatRGB565, kTexFormatAlpha8, kTexFormatRGB24})
        {
            // With one source pixel there is no neighbour to blend with, so both stretching modes
            // have to repeat the same bytes and must not read past the pixel.
            Image src(format, 1, 1, 0x9C);
            Image dst(format, 5, 3);
            BlitConvert(dst.Surface(), src.Surface(), mode);
            for (uint8_t b : dst.bytes)
                ASSERT_EQ(0x9C, b) << format << " mode " << mode;
        }
}

TEST(BlitStretch, EqualSizesCopyUnscaled)
{
    // When both sizes agree the mode must make no difference, even the value 7.
    for (int mode : {0, 1, 2, 7})
    {
        Image src = Numbered(kTexFormatRGBA32, 3, 3);
        Image dst(kTexFormatRGBA32, 3, 3);
        BlitConvert(dst.Surface(), src.Surface(), mode);
        EXPECT_EQ(src.bytes, dst.bytes) << mode;
    }
}

TEST(BlitStretch, ConvertingWhileStretchingSamplesTheNearestPixel)
{
    Image src = Numbered(kTexFormatRGB24, 4, 4);
    Image dst(kTexFormatRGBA32, 2, 2);
    // Bilinear is requested, but with differing formats the centre pixel is taken as it is:
    // destination (0, 0) is 11, where averaging 0, 10, 1 and 11 would give about 5. Alpha becomes
    // 255 because RGB24 has none.
    BlitConvert(dst.Surface(), src.Surface(), kBlitBilinear);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            const uint8_t v = uint8_t(10 * (2 * x + 1) + (2 * y + 1));
            EXPECT_EQ((std::vector<uint8_t>{v, v, v, 255}),
                      std::vector<uint8_t>(dst.At(x, y), dst.At(x, y) + 4));
        }
}

TEST(BlitCopy, UnscaledCopiesTheOverlapAndLeavesTheRest)
{
    Image src = Numbered(kTexFormatAlpha8, 4, 4);
    // The destination is narrower and taller than the source, so the overlap is 2 x 4. Rows 4 to 7
    // must keep the fill 0xEE.
    Image dst(kTexFormatAlpha8, 2, 8, 0xEE);
    BlitConvert(dst.Surface(), src.Surface(), kBlitUnscaled);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(y < 4 ? 10 * x + y : 0xEE, dst.At(x, y)[0]) << x << "," << y;
}

TEST(BlitCopy, EmptyOrPixellessSurfacesWriteNothing)
{
    Image src = Numbered(kTexFormatRGBA32, 2, 2);
    Image dst(kTexFormatRGBA32, 2, 2, 0x11);
    // Three separate reasons to do nothing: no width, no pixels, and a compressed format without a
    // blitter layout. Each surface is a fresh description, so changing it leaves src and the other
    // cases as they were.
    BlitSurface empty = src.Surface();
    empty.width = 0;
    BlitConvert(dst.Surface(), empty, kBlitUnscaled);
    BlitSurface none = src.Surface();
    none.pixels = nullptr;
    BlitConvert(dst.Surface(), none, kBlitNearest);
    BlitSurface unknown = src.Surface();
    unknown.format = GetBlitterFormat(kTexFormatDXT1);
    BlitConvert(dst.Surface(), unknown, kBlitUnscaled);
    for (uint8_t b : dst.bytes)
        EXPECT_EQ(0x11, b);
}

TEST(BlitCopy, FlipSwapsRowsAroundTheMiddle)
{
    for (TextureFormat format : {kTexFormatAlpha8, kTexFormatRGB565, kTexFormatRGB24, kTexFormatRGBA32,
                                 kTexFormatRGBAHalf, kTexFormatARGBFloat})
    {
        Image image = Numbered(format, 3, 3);
        // A deep copy, as the flip works in place on image's own bytes. With three rows, row 0 and
        // row 2 change places and row 1 stays; the single row further down must stay untouched as
        // well.
        const Image original = image;
        FlipSurfaceVertically(image.Surface());
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(0, std::memcmp(image.At(0, y), original.bytes.data() + size_t(2 - y) * 3 * image.bpp,
                                     3 * image.bpp))
                << format << " row " << y;
        Image single = Numbered(format, 3, 1);
        const std::vector<uint8_t> before = single.bytes;
        FlipSurfaceVertically(single.Surface());
        EXPECT_EQ(before, single.bytes);
    }
}

TEST(BlitCopy, IntersectRects)
{
    struct Case
    {
        BlitRect a, b;
        bool overlap;
        BlitRect result;
    };
    // Rectangles include their low edge and exclude the high one, so 0..4 and a neighbour starting
    // at 4 only touch and do not overlap. In the third case x covers 0..2 and y 1..4, giving {0,
    // 1, 2, 3}. A zero or negative size never overlaps.
    const Case cases[] = {
        {{0, 0, 4, 4}, {4, 0, 2, 2}, false, {}},
        {{0, 0, 4, 4}, {3, 3, 5, 5}, true, {3, 3, 1, 1}},
        {{0, 0, 4, 4}, {-2, 1, 4, 10}, true, {0, 1, 2, 3}},
        {{0, 0, 4, 4}, {1, 1, 0, 2}, false, {}},
        {{0, 0, 4, 4}, {1, 1, -3, 2}, false, {}},
        {{0, 0, 4, 4}, {0, 0, 4, 4}, true, {0, 0, 4, 4}},
    };
    for (const Case& c : cases)
    {
        // Values that no case expects, so a result that was not written shows up. Without an
        // overlap the content of r is left unchecked.
        BlitRect r = {-9, -9, -9, -9};
        ASSERT_EQ(c.overlap, IntersectRects(r, c.a, c.b));
        if (c.overlap)
        {
            EXPECT_EQ(c.result.x, r.x);
            EXPECT_EQ(c.result.y, r.y);
            EXPECT_EQ(c.result.width, r.width);
            EXPECT_EQ(c.result.height, r.height);
        }
    }
}

TEST(BlitCopy, BlitSurfaceAtClipsToTheDestination)
{
    struct Case
    {
        int x, y;
    };
    for (const Case& c : {Case{-2, 0}, Case{2, 1}, Case{-1, -3}, Case{3, 3}, Case{4, 0}, Case{0, -4}})
    {
        Image src = Numbered(kTexFormatRGB24, 4, 4);
        Image dst(kTexFormatRGBA32, 4, 4, 0xEE);
        // The position is where source pixel (0, 0) lands. At (-2, 0) the two left source columns
        // are cut off, so destination (0, 0) shows source column 2, value 20. At (4, 0) and (0,
        // -4) nothing remains to draw.
        BlitSurfaceAt(dst.Surface(), c.x, c.y, src.Surface());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const int sx = x - c.x, sy = y - c.y;
                const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
                // Outside the source this number is meaningless; it is used only when inside is
                // true.
                const uint8_t v = uint8_t(10 * sx + sy);
                const std::vector<uint8_t> expected = inside ? std::vector<uint8_t>{v, v, v, 255}
                                                             : std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE};
                EXPECT_EQ(expected, std::vector<uint8_t>(dst.At(x, y), dst.At(x, y) + 4))
                    << "at " << c.x << "," << c.y << " pixel " << x << "," << y;
            }
    }
}

TEST(BlitStretch, WideSourcesStepWithoutOverflow)
{
    // 40000 << 16 does not fit in 32 signed bits; the steps must still land
    // on columns 10000 and 30000 (and never outside the row).
    Image src(kTexFormatAlpha8, 40000, 1);
    // Every thousand columns share one value, so columns 10000 and 30000 read as 10 and 30.
    for (int x = 0; x < 40000; ++x)
        src.bytes[x] = uint8_t(x / 1000);
    Image dst(kTexFormatAlpha8, 2, 1);
    BlitConvert(dst.Surface(), src.Surface(), kBlitNearest);
    EXPECT_EQ((std::vector<uint8_t>{10, 30}), dst.bytes);
    Image tall(kTexFormatAlpha8, 1, 40000);
    // Alpha8 has one byte per pixel, so the same 40000 bytes serve as one row or as one column.
    tall.bytes = src.bytes;
    Image shortDst(kTexFormatAlpha8, 1, 2);
    BlitConvert(shortDst.Surface(), tall.Surface(), kBlitBilinear);
    // Bilinear samples rows 9999.5 and 29999.5: (9 + 10) / 2 and (29 + 30) / 2, truncated.
    EXPECT_EQ((std::vector<uint8_t>{9, 29}), shortDst.bytes);
}
