/*
 * Checks the size and layout arithmetic of texture formats, and the two helpers that copy
 * compressed blocks between images of different widths. Expected values are worked out by hand in
 * tables or as ranges of format ids, so a changed id or rounding rule shows up as a mismatch. The
 * copy tests fill their destinations with a marker byte first, which reveals writes outside the
 * intended blocks. The tests share no state and can run in any order.
 */
#include "Runtime/GfxDevice/TextureFormat.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TextureFormat, ImageByteSizes)
{
    struct Case
    {
        TextureFormat format;
        int w, h, bytes;
    };
    // Block formats round each side up to whole blocks: DXT1 at 5 x 5 takes 2 x 2 blocks of 8
    // bytes, 32 in all, and ASTC 5x5 at 10 x 11 takes 2 x 3 blocks of 16, 96 in all. PVRTC has a
    // floor of 32 bytes even for 1 x 1. ETC_RGB4 counts bits instead: 5 x 5 x 4 = 100 bits,
    // rounded up to 13 bytes, but at least 8. The ATF formats and the unassigned ids 0, 15 and 60
    // give 0.
    const Case cases[] = {
        {kTexFormatAlpha8, 3, 5, 15},
        {kTexFormatRGB24, 3, 5, 45},
        {kTexFormatARGBFloat, 2, 2, 64},
        {kTexFormatRGBAHalf, 2, 3, 48},
        {kTexFormatR16, 4, 1, 8},
        {kTexFormatDXT1, 1, 1, 8},
        {kTexFormatDXT1, 5, 5, 32},
        {kTexFormatATC_RGB4, 8, 4, 16},
        {kTexFormatDXT3, 5, 4, 32},
        {kTexFormatDXT5, 4, 4, 16},
        {kTexFormatATC_RGBA8, 1, 9, 48},
        {kTexFormatPVRTC_RGB2, 1, 1, 32},
        {kTexFormatPVRTC_RGBA2, 32, 16, 128},
        {kTexFormatPVRTC_RGB4, 1, 1, 32},
        {kTexFormatPVRTC_RGBA4, 16, 16, 128},
        {kTexFormatETC_RGB4, 1, 1, 8},
        {kTexFormatETC_RGB4, 5, 5, 13},
        {kTexFormatETC2_RGB, 8, 8, 32},
        {kTexFormatEAC_R_SIGNED, 4, 4, 8},
        {kTexFormatETC2_RGBA8, 1, 1, 16},
        {kTexFormatEAC_RG, 8, 4, 32},
        {kTexFormatATF_RGB_DXT1, 64, 64, 0},
        {kTexFormatATF_RGB_JPG, 1, 1, 0},
        {kTexFormatASTC_RGB_4x4, 5, 5, 64},
        {kTexFormatASTC_RGB_12x12, 13, 12, 32},
        {kTexFormatASTC_RGBA_5x5, 10, 11, 96},
        {kTexFormatASTC_RGBA_10x10, 10, 10, 16},
        {15, 4, 4, 0},
        {0, 4, 4, 0},
        {60, 4, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, ComputeImageByteSize(c.w, c.h, c.format)) << c.format << " " << c.w << "x" << c.h;
    // The 24-bit formats take 4 bytes a pixel here, so 4 x 3 needs 48 bytes instead of 36, while
    // RGB565 stays at 2.
    EXPECT_EQ(4 * 3 * 4, ComputeMetalImageByteSize(4, 3, kTexFormatRGB24));
    EXPECT_EQ(4 * 3 * 4, ComputeMetalImageByteSize(4, 3, kTexFormatBGR24));
    EXPECT_EQ(4 * 3 * 2, ComputeMetalImageByteSize(4, 3, kTexFormatRGB565));
}

TEST(TextureFormat, BytesPerPixelAndClasses)
{
    // The index is the format id. Compressed and unassigned ids hold 0, and ids past the table's
    // end are expected to give 0 too.
    const std::vector<int> bpp = {0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 2, 4, 0, 0, 8};
    for (int f = 0; f < kTexFormatCount; ++f)
        EXPECT_EQ(f < int(bpp.size()) ? bpp[f] : 0, GetBytesPerPixel(f)) << f;
    EXPECT_EQ(0, GetBytesPerPixel(-1));
    EXPECT_EQ(0, GetBytesPerPixel(60));
    EXPECT_EQ(12, ComputeRowBytes(3, kTexFormatRGBA32));

    // The loop runs past both ends of the id range and over its gaps, such as 15, 16 and 37, so
    // bad ids are checked as well.
    for (int f = -1; f <= 64; ++f)
    {
        const bool valid = (f >= 1 && f <= 14) || f == 17 || (f >= 30 && f <= 36) || (f >= 38 && f <= 59);
        const bool compressed = (f >= 10 && f <= 12) || (f >= 30 && f <= 36) || (f >= 38 && f <= 59);
        // Id 9 is valid and uncompressed yet not a record format, so this class can't be derived
        // from the other two.
        const bool record = (f >= 1 && f <= 8) || f == 13 || f == 14 || f == 17;
        EXPECT_EQ(valid, IsValidTextureFormat(f)) << f;
        EXPECT_EQ(compressed, IsCompressedTextureFormat(f)) << f;
        EXPECT_EQ(record, IsImageRecordFormat(f)) << f;
        const bool four = (f >= 10 && f <= 12) || (f >= 34 && f <= 36) || (f >= 41 && f <= 47);
        EXPECT_EQ(four ? 4 : 1, GetTextureSizeAlignment(f)) << f;
        // Ids 30 to 33 have a coarse decompress granularity but a size alignment of 1, so the two
        // values are not interchangeable.
        const int granularity = (f == 30 || f == 31) ? 16 : (f == 32 || f == 33) ? 8 : four ? 4 : 1;
        EXPECT_EQ(granularity, GetDecompressGranularity(f)) << f;
        // Ids without blocks, such as 0 or 4, also answer 16, so the result can't tell whether a
        // format is compressed.
        const bool eight = f == 10 || f == 34 || f == 35 || f == 41 || f == 42 || f == 45 || f == 46;
        EXPECT_EQ(eight ? 8 : 16, GetCompressedBlockBytes(f)) << f;
    }
    for (int rt = 0; rt < 20; ++rt)
    {
        EXPECT_EQ(rt == 1 || rt == 3, IsDepthRenderTextureFormat(rt)) << rt;
        EXPECT_EQ(rt == 1 || rt == 3 || rt == 2 || rt == 13 || rt == 15, IsHalfOrDepthRenderTextureFormat(rt))
            << rt;
    }
}

TEST(TextureFormat, MipCountsAndOffsets)
{
    // The largest side decides, halving with rounding down: 100, 50, 25, 12, 6, 3, 1 makes seven
    // levels. Depth counts too, as the 256 below shows.
    EXPECT_EQ(7, ComputeMipCount(100, 60, 1));
    EXPECT_EQ(1, ComputeMipCount(1, 1, 1));
    EXPECT_EQ(0, ComputeMipCount(0, 0, 0));
    EXPECT_EQ(9, ComputeMipCount(4, 2, 256));
    EXPECT_EQ(11, ComputeMipCount(1024, 1, 1));
    // 4 x 2 RGBA32: levels 32, 8 and 4 bytes.
    EXPECT_EQ(0, ComputeMipmapOffset(4, 2, kTexFormatRGBA32, 0));
    EXPECT_EQ(32, ComputeMipmapOffset(4, 2, kTexFormatRGBA32, 1));
    // An offset is the sum of the levels before it, 32 + 8 = 40; the last 4-byte level brings the
    // whole chain to 44.
    EXPECT_EQ(40, ComputeMipmapOffset(4, 2, kTexFormatRGBA32, 2));
    EXPECT_EQ(44, ComputeMipmapSize(4, 2, kTexFormatRGBA32));
    EXPECT_EQ(0, ComputeMipmapOffset(0, 2, kTexFormatRGBA32, 2));
    EXPECT_EQ(0, ComputeMipmapOffset(4, 2, kTexFormatRGBA32, -1));
    // DXT1 8 x 8: 32 + 8 + 8 + 8 (blocks never smaller than one).
    EXPECT_EQ(56, ComputeMipmapSize(8, 8, kTexFormatDXT1));
}

TEST(TextureFormat, PaddedBlockCopy)
{
    // DXT1 (8-byte blocks): source 8 x 4 (2 blocks, one row), destination 12 x 8.
    std::vector<uint8_t> source(16);
    // Bytes 1 to 16 differ from both the zero fill and the 0xEE marker, so copied data can't be
    // mistaken for either.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i + 1);
    for (bool zeroFill : {false, true})
    {
        std::vector<uint8_t> dest(3 * 2 * 8, 0xEE);
        CopyCompressedBlocksPadded(kTexFormatDXT1, source.data(), 8, 4, dest.data(), 12, 8, zeroFill);
        for (size_t i = 0; i < dest.size(); ++i)
        {
            // The two source blocks fill bytes 0 to 15. The third block of that row and the whole
            // second row are padding, zeroed or left alone depending on the flag.
            const uint8_t expected = i < 16 ? uint8_t(i + 1) : (zeroFill ? 0 : 0xEE);
            ASSERT_EQ(expected, dest[i]) << i << " zero fill " << zeroFill;
        }
    }
    // DXT5 (16-byte blocks), two block rows of one block into rows of two.
    std::vector<uint8_t> tall(32, 0x11);
    std::vector<uint8_t> dest(2 * 2 * 16, 0xEE);
    CopyCompressedBlocksPadded(kTexFormatDXT5, tall.data(), 4, 8, dest.data(), 8, 8, true);
    // A destination row is 32 bytes and a source row 16, so the second source block must land at
    // byte 32, not 16.
    for (size_t i = 0; i < dest.size(); ++i)
        EXPECT_EQ((i % 32) < 16 ? 0x11 : 0, dest[i]) << i;
}

TEST(TextureFormat, DXT1ToDXT5AddsAnOpaqueAlphaHalf)
{
    std::vector<uint8_t> dxt1(3 * 8);
    for (size_t i = 0; i < dxt1.size(); ++i)
        dxt1[i] = uint8_t(i);
    // 12 x 4 (three blocks) into a DXT5 image 16 wide (four blocks a row).
    std::vector<uint8_t> dxt5(4 * 16, 0xAB);
    const uint8_t* end = ConvertDXT1BlocksToDXT5(dxt1.data(), 12, 4, dxt5.data(), 16);
    // The returned pointer lies just past the last source block read, 24 bytes in.
    EXPECT_EQ(dxt1.data() + dxt1.size(), end);
    // For block 1, bytes 16 to 23 are 0xFF and bytes 24 to 31 hold source bytes 8 to 15.
    for (int b = 0; b < 3; ++b)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(i < 8 ? 0xFF : b * 8 + (i - 8), dxt5[b * 16 + i]) << b << "," << i;
    // The fourth block lies beyond the source's width and keeps its marker, so this conversion
    // does not clear padding.
    for (int i = 48; i < 64; ++i)
        EXPECT_EQ(0xAB, dxt5[i]);
}
