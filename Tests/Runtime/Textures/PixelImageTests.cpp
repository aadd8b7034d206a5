// Image records and the pixel operations on them.
#include "Runtime/GfxDevice/ImageBlitter.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/Math/Color.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Checks image records and the functions that work on their pixels, mostly with tables of small
// cases whose results can be worked out by hand. A PixelImageRef describes memory that belongs to
// someone else, while a PixelImage has its own buffer, and both follow the same rules on formats
// and sizes. The PixelAccess tests call functions that take raw pixels or a record; for input
// these refuse, the tests look for the logged message and, where something could have been
// written, for unchanged memory.
TEST(PixelImageRecords, PixelsOnlyForAcceptedFormatsAndSizes)
{
    uint8_t buffer[64] = {};
    struct Case
    {
        int w, h;
        TextureFormat format;
        bool hasPixels;
    };
    const Case cases[] = {{2, 2, kTexFormatRGBA32, true},
                          {2, 2, kTexFormatR16, false},
                          {2, 2, kTexFormatDXT1, false},
                          {2, 2, kTexFormatETC2_RGB, false},
                          {2, 2, 15, false},
                          {0, 2, kTexFormatRGBA32, false},
                          {2, -1, kTexFormatRGBA32, false},
                          {2, 2, kTexFormatRGBAHalf, true}};
    for (const Case& c : cases)
    {
        const PixelImageRef ref(c.w, c.h, c.w * 4, c.format, buffer);
        EXPECT_EQ(c.hasPixels, ref.HasPixels()) << c.format;
        // The record keeps the width it was given even when it ends up without pixels, so
        // HasPixels is the test for usable memory, not the size.
        EXPECT_EQ(c.w, ref.GetWidth());
        const PixelImage owned(c.w, c.h, c.format);
        EXPECT_EQ(c.hasPixels, owned.HasPixels()) << c.format;
    }
    // Blits from or into a record without pixels do nothing.
    std::vector<uint8_t> rgba(16, 0x55);
    const PixelImageRef image(2, 2, 8, kTexFormatRGBA32, rgba.data());
    image.BlitFrom(PixelImageRef(2, 2, 4, kTexFormatR16, buffer));
    PixelImageRef(2, 2, 8, kTexFormatDXT5, buffer).BlitFrom(image);
    for (uint8_t b : rgba)
        EXPECT_EQ(0x55, b);
    // Sizes whose byte count overflows give no pixels rather than a short buffer.
    const PixelImage huge(0x40000000, 4, kTexFormatARGBFloat);
    // At 16 bytes a pixel the image needs 2^30 * 4 * 16 = 2^36 bytes, which becomes 0 when cut to
    // 32 bits.
    EXPECT_FALSE(huge.HasPixels());
}

TEST(PixelImageRecords, ClipRect)
{
    PixelImage image(20, 20, kTexFormatRGBA32);
    struct Case
    {
        int x, y, w, h;
        int ex, ey, ew, eh; // expected origin and size; ew 0: no pixels
    };
    const Case cases[] = {
        {-5, 0, 10, 10, 0, 0, 5, 10}, {15, 15, 10, 10, 15, 15, 5, 5}, {2, 3, 4, 5, 2, 3, 4, 5},
        {25, 0, 5, 5, 0, 0, 0, 0},    {0, 0, 0, 5, 0, 0, 0, 0},       {-30, 0, 10, 10, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The rectangle is cut to the image: x -5 with width 10 covers columns 0 to 4, which
        // leaves width 5. One that is empty or lies wholly outside gives a record without pixels.
        const PixelImageRef clip = image.ClipRect(c.x, c.y, c.w, c.h);
        if (c.ew == 0)
        {
            EXPECT_FALSE(clip.HasPixels()) << c.x << "," << c.y;
            continue;
        }
        ASSERT_TRUE(clip.HasPixels());
        EXPECT_EQ(c.ew, clip.GetWidth());
        EXPECT_EQ(c.eh, clip.GetHeight());
        // The clip is a view into the same memory. It keeps the parent's row length and starts at
        // the clipped origin, 4 bytes a pixel into that row.
        EXPECT_EQ(image.GetRowBytes(), clip.GetRowBytes());
        EXPECT_EQ(image.GetRow(c.ey) + 4 * c.ex, clip.GetPixels());
    }
    const PixelImageRef none = PixelImageRef().ClipRect(0, 0, 4, 4);
    EXPECT_FALSE(none.HasPixels());
    EXPECT_EQ(0, none.GetWidth());
}

TEST(PixelImageRecords, SetDimensionsKeepsOrReplacesTheBuffer)
{
    PixelImage image(4, 4, kTexFormatRGBA32); // capacity 64 + 4
    uint8_t* buffer = image.GetPixels();
    // 8 * 2 * 4 is 64 bytes, the same as 4 * 4 * 4.
    image.SetDimensions(8, 2, kTexFormatRGBA32, false); // same need
    EXPECT_EQ(buffer, image.GetPixels());
    // Needs just 12 bytes. Without the exact flag a buffer that is large enough is kept, while the
    // row length follows the new size, 2 * 3 = 6.
    image.SetDimensions(2, 2, kTexFormatRGB24, false); // smaller
    EXPECT_EQ(buffer, image.GetPixels());
    EXPECT_EQ(6, image.GetRowBytes());
    image.SetDimensions(4, 4, kTexFormatRGBA32, true); // exact size wanted: 12 + 3 != 64 + 4
    // The address is not compared with the old one, as an allocator may hand out the same block
    // again.
    EXPECT_NE(nullptr, image.GetPixels());
    EXPECT_EQ(16, image.GetRowBytes());
    // A format that is not accepted leaves the image without pixels, even though a buffer was
    // there before.
    image.SetDimensions(4, 4, kTexFormatDXT1, false);
    EXPECT_FALSE(image.HasPixels());
}

TEST(PixelImageRecords, ReformatConvertsAndScales)
{
    PixelImage image(2, 2, kTexFormatRGB24);
    std::memset(image.GetPixels(), 0x80, 12);
    // RGB24 has no alpha, so the converted pixels are opaque. Read as a little-endian integer,
    // alpha is the top byte, which gives 0xFF808080.
    image.Reformat(4, 4, kTexFormatRGBA32, kBlitNearest);
    ASSERT_EQ(4, image.GetWidth());
    ASSERT_EQ(kTexFormatRGBA32, image.GetFormat());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0xFF808080u, reinterpret_cast<const uint32_t*>(image.GetPixels())[i]);
    uint8_t* before = image.GetPixels();
    // With size and format unchanged the call keeps the buffer, so pointers into it stay valid.
    image.Reformat(4, 4, kTexFormatRGBA32, kBlitNearest);
    EXPECT_EQ(before, image.GetPixels());
}

TEST(PixelImageRecords, FlipAndBlitAt)
{
    PixelImage image(1, 3, kTexFormatAlpha8);
    image.GetPixels()[0] = 1;
    image.GetPixels()[1] = 2;
    image.GetPixels()[2] = 3;
    // With an odd number of rows the middle one stays where it is.
    image.FlipVertically();
    EXPECT_EQ(3, image.GetPixels()[0]);
    EXPECT_EQ(2, image.GetPixels()[1]);
    EXPECT_EQ(1, image.GetPixels()[2]);
    PixelImage target(3, 3, kTexFormatRGBA32);
    std::memset(target.GetPixels(), 0, 36);
    // Source row 0 would land in row -1 and is cut off. After the flip the source holds 3, 2, 1,
    // so 2 and 1 are what arrives.
    target.BlitFromAt(1, -1, image);
    // Source rows 1 and 2 land in target rows 0 and 1 of column 1, as black with alpha.
    EXPECT_EQ(0x02000000u, reinterpret_cast<const uint32_t*>(target.GetRow(0))[1]);
    EXPECT_EQ(0x01000000u, reinterpret_cast<const uint32_t*>(target.GetRow(1))[1]);
    EXPECT_EQ(0u, reinterpret_cast<const uint32_t*>(target.GetRow(2))[1]);
}

TEST(PixelImageOperations, PadImageEdgesClampsToTheUsedArea)
{
    PixelImage image(4, 3, kTexFormatAlpha8);
    std::memset(image.GetPixels(), 0, 12);
    // Used area 2 x 2: values 1 2 / 3 4 (rows in memory order).
    const uint8_t used[2][2] = {{1, 2}, {3, 4}};
    for (int y = 0; y < 2; ++y)
        std::memcpy(image.GetRow(y), used[y], 2);
    // Each used row repeats its last pixel to the right, then the last used row is repeated for
    // the rows after it. The far corner therefore gets 4, the last pixel of the used area.
    PadImageEdges(image, 2, 2);
    const uint8_t expected[3][4] = {{1, 2, 2, 2}, {3, 4, 4, 4}, {3, 4, 4, 4}};
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(0, std::memcmp(expected[y], image.GetRow(y), 4)) << y;
}

TEST(PixelImageOperations, CreateMipMapHalvesEachLevel)
{
    // 4 x 2 Alpha8: level 0 values, level 1 2 x 1, level 2 1 x 1.
    std::vector<uint8_t> chain(8 + 2 + 1, 0xEE);
    const uint8_t level0[8] = {0, 100, 200, 40, 20, 120, 220, 60};
    std::memcpy(chain.data(), level0, 8);
    // The levels lie one after another in the same buffer, at bytes 0, 8 and 10, so it must be
    // allocated for the whole chain beforehand.
    CreateMipMap(chain.data(), 4, 2, 1, kTexFormatAlpha8);
    // Bilinear halving averages 2 x 2 cells: (0+100+20+120)/4 = 60, (200+40+220+60)/4 = 130.
    EXPECT_EQ(60, chain[8]);
    EXPECT_EQ(130, chain[9]);
    // Level 1 is 2 x 1, and a side of 1 cannot halve further, so two values are averaged: (60 +
    // 130) / 2 = 95.
    EXPECT_EQ(95, chain[10]);
    // Volume of depth 3: slices 0 and 1 averaged, slice 2 dropped.
    std::vector<uint8_t> volume(1 * 1 * 3 + 1, 0xEE);
    volume[0] = 10;
    volume[1] = 31;
    volume[2] = 250;
    CreateMipMap(volume.data(), 1, 1, 3, kTexFormatAlpha8);
    // (10 + 31) / 2 is 20.5, rounded down. Had slice 2 counted, the result would be far higher.
    EXPECT_EQ(20, volume[3]);
}

TEST(PixelAccess, ReadsEachFormat)
{
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> texel;
        ColorRGBA32 expected;
    };
    // The 16-bit formats are stored low byte first, so 0x21, 0x43 is 0x4321. ARGB4444 reads that
    // as a 4, r 3, g 2, b 1, and RGBA4444 as r 4, g 3, b 2, a 1. A 4-bit value is widened by
    // repeating it, so 4 becomes 0x44.
    const Case cases[] = {
        {kTexFormatAlpha8, {0x40}, {255, 255, 255, 0x40}},
        {kTexFormatRGB24, {1, 2, 3}, {1, 2, 3, 255}},
        {kTexFormatRGBA32, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {kTexFormatARGB32, {4, 1, 2, 3}, {1, 2, 3, 4}},
        {kTexFormatBGRA32, {3, 2, 1, 4}, {1, 2, 3, 4}},
        {kTexFormatRGB565, {0xFF, 0xFF}, {255, 255, 255, 255}},
        {kTexFormatRGB565, {0x1F, 0x08}, {8, 0, 255, 255}}, // r 1 -> 8, g 0, b 31 -> 255
        {kTexFormatARGB4444, {0xFF, 0xFF}, {255, 255, 255, 255}},
        {kTexFormatARGB4444, {0x21, 0x43}, {0x33, 0x22, 0x11, 0x44}},
        {kTexFormatRGBA4444, {0xFF, 0xFF}, {255, 255, 255, 255}},
        {kTexFormatRGBA4444, {0x21, 0x43}, {0x44, 0x33, 0x22, 0x11}},
    };
    for (const Case& c : cases)
    {
        const ColorRGBA32 got = GetImagePixel32(c.texel.data(), 1, 1, c.format, true, 0, 0);
        EXPECT_EQ(c.expected, got) << c.format;
    }
    LogCapture log;
    const uint8_t bytes[64] = {};
    for (TextureFormat format : {kTexFormatBGR24, kTexFormatARGBFloat, kTexFormatETC2_RGB, kTexFormatDXT1})
    {
        // Cleared for each format, so that a message left from the one before cannot satisfy the
        // check.
        log.Clear();
        // Unsupported formats read as opaque white. DXT1 is among them, although the message lists
        // DXT.
        EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), GetImagePixel32(bytes, 4, 4, format, true, 0, 0))
            << format;
        EXPECT_TRUE(log.Contains(
            "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT"));
    }
}

TEST(PixelAccess, AddressingRepeatsOrClamps)
{
    const uint8_t row[3] = {10, 20, 30};
    struct Case
    {
        int x;
        bool clamp;
        uint8_t alpha;
    };
    // Repeating needs a true modulo: in C++ -4 % 3 is -1, which has to be moved up by 3 to give
    // column 2. Clamping sends -1 to column 0 and 5 to column 2.
    const Case cases[] = {{-1, false, 30}, {-4, false, 30}, {3, false, 10}, {7, false, 20},
                          {-1, true, 10},  {5, true, 30},   {1, true, 20}};
    for (const Case& c : cases)
        EXPECT_EQ(c.alpha, GetImagePixel32(row, 3, 1, kTexFormatAlpha8, c.clamp, c.x, 0).a)
            << c.x << " " << c.clamp;
}

TEST(PixelAccess, BilinearSamplesNeighboursWithWrapOrClamp)
{
    // Alpha8 row 0, 100, 200, 40: the right neighbour of the last column is
    // column 0 when repeating and the last column itself when clamping.
    const uint8_t row[4] = {0, 100, 200, 40};
    // u times the width is the column position, with no half-pixel shift: 3.5 lies halfway between
    // column 3 and its right neighbour.
    const float u = 3.5f / 4.0f;
    EXPECT_FLOAT_EQ((40.0f * 0.5f + 0.0f * 0.5f) / 255.0f,
                    GetImagePixelBilinear(row, 4, 1, kTexFormatAlpha8, false, u, 0).a);
    EXPECT_FLOAT_EQ(40.0f / 255.0f, GetImagePixelBilinear(row, 4, 1, kTexFormatAlpha8, true, u, 0).a);
    // Position 1.25 takes three quarters of column 1 and one quarter of column 2.
    EXPECT_FLOAT_EQ((0.75f * 100.0f + 0.25f * 200.0f) / 255.0f,
                    GetImagePixelBilinear(row, 4, 1, kTexFormatAlpha8, true, 1.25f / 4.0f, 0).a);
    // Negative coordinates floor downwards.
    EXPECT_FLOAT_EQ((0.5f * 40.0f + 0.5f * 0.0f) / 255.0f,
                    GetImagePixelBilinear(row, 4, 1, kTexFormatAlpha8, false, -0.5f / 4.0f, 0).a);
    LogCapture log;
    // GetImagePixel32 reads RGB565 but the bilinear reader does not, and it returns white in that
    // case.
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), GetImagePixelBilinear(row, 2, 1, kTexFormatRGB565, false, 0, 0));
    EXPECT_TRUE(log.Contains("Unsupported texture format"));
}

TEST(PixelAccess, SetPixelWritesSupportedFormats)
{
    // Covers clamping and rounding: -1 is stored as 0, 0.5 * 255 = 127.5 as 128, and 0.2 as 51.
    const ColorRGBAf colour(1.0f, 0.5f, -1.0f, 0.2f);
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {kTexFormatAlpha8, {51}},
        {kTexFormatRGB24, {255, 128, 0}},
        {kTexFormatRGBA32, {255, 128, 0, 51}},
        {kTexFormatARGB32, {51, 255, 128, 0}},
        {kTexFormatRGB565, {0x00, 0xFC}}, // 31 << 11 | 32 << 5 | 0 = 0xFC00
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> pixels(c.expected.size() * 4, 0xEE);
        const PixelImageRef image(2, 2, int(c.expected.size()) * 2, c.format, pixels.data());
        SetImagePixel(image, -1, 3, false, colour); // wraps to (1, 1)
        // Pixel (1, 1) is the last of the four, so its bytes are the final ones in the buffer.
        EXPECT_EQ(c.expected, std::vector<uint8_t>(pixels.end() - c.expected.size(), pixels.end()))
            << c.format;
    }
    LogCapture log;
    std::vector<uint8_t> bgra(4, 0xEE);
    // BGRA32 can be read but not written: the pixel keeps its filler bytes and a message is
    // logged.
    SetImagePixel(PixelImageRef(1, 1, 4, kTexFormatBGRA32, bgra.data()), 0, 0, true, colour);
    EXPECT_EQ(std::vector<uint8_t>(4, 0xEE), bgra);
    EXPECT_TRUE(log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"));
}

TEST(PixelAccess, BlockReadAndWriteMessages)
{
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    std::vector<ColorRGBAf> colours(16, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    struct Case
    {
        int x, y, w, h;
        const char* message;
    };
    // In the third case x is below 0 and the rectangle also runs past the right edge, -1 + 9 = 8 >
    // 4. The text expected is the one for the far edge.
    const Case reads[] = {
        {0, 0, 0, 1, "Width and height must be positive"},
        {-1, -1, 1, 1, "Texture rectangle is out of bounds (-1 < 0)"},
        {-1, 0, 9, 1, "Texture rectangle is out of bounds (-1 + 9 > 4)"},
        {0, 2, 1, 3, "Texture rectangle is out of bounds (2 + 3 > 4)"},
    };
    for (const Case& c : reads)
    {
        LogCapture log;
        EXPECT_FALSE(
            GetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGBA32, c.x, c.y, c.w, c.h, colours.data()));
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    }
    {
        // x = -1 and y = -1: only the later (y) text is logged.
        LogCapture log;
        GetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGBA32, -1, -2, 1, 1, colours.data());
        EXPECT_TRUE(log.Contains("(-2 < 0)"));
        EXPECT_FALSE(log.Contains("(-1 < 0)"));
    }
    struct WriteCase
    {
        TextureFormat format;
        int x, y, w, h, size;
        const char* message;
    };
    // size counts colours, not bytes: a 4 x 4 block needs 16, so 15 is refused.
    const WriteCase writes[] = {
        {kTexFormatDXT1, 0, 0, 1, 1, 16,
         "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"},
        {kTexFormatRGBA32, 0, 0, -1, 1, 16, "Width and height must be positive"},
        {kTexFormatRGBA32, 0, 0, 4, 4, 15, "Array size must be at least width*height"},
        {kTexFormatRGBA32, 2, 0, 3, 1, 16, "Texture rectangle is out of bounds"},
        {kTexFormatBGRA32, 0, 0, 1, 1, 16,
         "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"},
    };
    for (const WriteCase& c : writes)
    {
        LogCapture log;
        EXPECT_FALSE(
            SetImagePixelBlock(pixels.data(), 4, 4, c.format, c.x, c.y, c.w, c.h, c.size, colours.data()));
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        // The pixels were all 0 at the start, so anything else here means that a refused write had
        // already stored part of its block.
        for (uint8_t b : pixels)
            ASSERT_EQ(0, b);
    }
    // A good write and read back.
    ASSERT_TRUE(SetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGBA32, 1, 2, 3, 2, 6, colours.data()));
    std::vector<ColorRGBAf> back(6);
    // The block touches the far edges exactly, 1 + 3 = 4 and 2 + 2 = 4, which is still within
    // bounds.
    ASSERT_TRUE(GetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGBA32, 1, 2, 3, 2, back.data()));
    // 0.5 is stored as 128, so it comes back as 128 / 255 and not as 0.5.
    for (const ColorRGBAf& c : back)
        EXPECT_EQ(ColorRGBAf(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f), c);
    // Pixel (0, 0) lies outside the block and must be untouched.
    EXPECT_EQ(0, pixels[0]);
    // DXT data: the software decoder has no DXT, so the read is refused.
    LogCapture log;
    EXPECT_FALSE(GetImagePixelBlock(pixels.data(), 4, 4, kTexFormatDXT5, 0, 0, 2, 2, back.data()));
    EXPECT_TRUE(log.Contains("or DXT"));
}
