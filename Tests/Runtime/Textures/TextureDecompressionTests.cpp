// PVRTC and ETC2 decoding against reference blocks whose texels were worked
// out by hand from the block definitions.
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Tests/Fuzz/TextureDecompressionFuzz.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
typedef std::array<uint8_t, 4> Texel;

Texel At(const std::vector<uint8_t>& image, int width, int x, int y)
{
    const uint8_t* p = image.data() + (size_t(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Sets bits high..low (inclusive) of a big-endian 8-byte block.
void PutBits(uint8_t* block, int high, int low, uint32_t value)
{
    for (int bit = low; bit <= high; ++bit)
    {
        const int byte = 7 - bit / 8;
        const uint8_t mask = uint8_t(1u << (bit % 8));
        if ((value >> (bit - low)) & 1)
            block[byte] |= mask;
        else
            block[byte] &= uint8_t(~mask);
    }
}

std::vector<uint8_t> DecodeOneBlock(TextureFormat format, const std::vector<uint8_t>& block)
{
    std::vector<uint8_t> out(4 * 4 * 4, 0xEE);
    EXPECT_TRUE(DecompressTextureImage(format, 4, 4, block.data(), 4, 4, out.data()));
    return out;
}

// One PVRTC image of identical blocks: modulation word, then colour word.
std::vector<uint8_t> PVRTCBlocks(int count, uint32_t modulation, uint32_t colours)
{
    std::vector<uint8_t> data(size_t(count) * 8);
    for (int i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b)
        {
            data[i * 8 + b] = uint8_t(modulation >> (8 * b));
            data[i * 8 + 4 + b] = uint8_t(colours >> (8 * b));
        }
    return data;
}
} // namespace

TEST(ETC2Decoding, IndividualModeBlock)
{
    // Sub-block colours 0x8/0x2/0xA and 0x4/0x6/0x0, tables 0 and 7, side by
    // side; texel (0, 1) has index 3 (-8), every other index 0 (+2, +47).
    const std::vector<uint8_t> block = {0x84, 0x26, 0xA0, 0x1C, 0x00, 0x02, 0x00, 0x02};
    const std::vector<uint8_t> out = DecodeOneBlock(kTexFormatETC2_RGB, block);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            Texel expected = x < 2 ? Texel{0x8A, 0x24, 0xAC, 255} : Texel{0x73, 0x95, 0x2F, 255};
            if (x == 0 && y == 1)
                expected = {0x80, 0x1A, 0xA2, 255};
            EXPECT_EQ(expected, At(out, 4, x, y)) << x << "," << y;
        }
}

TEST(ETC2Decoding, DifferentialModeBlockWithFlip)
{
    // Base 16/5/31 (5-bit), deltas +3/-1/0, tables 1 and 2 stacked (flip);
    // texel (3, 3) has index 2 (-a), the rest index 0 (+a).
    const std::vector<uint8_t> block = {0x83, 0x2F, 0xF8, 0x2B, 0x80, 0x00, 0x00, 0x00};
    const std::vector<uint8_t> out = DecodeOneBlock(kTexFormatETC2_RGB, block);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            Texel expected = y < 2 ? Texel{137, 46, 255, 255} : Texel{165, 42, 255, 255};
            if (x == 3 && y == 3)
                expected = {147, 24, 246, 255};
            EXPECT_EQ(expected, At(out, 4, x, y)) << x << "," << y;
        }
    // The same block as punch-through with the opaque flag set decodes alike.
    EXPECT_EQ(out, DecodeOneBlock(kTexFormatETC2_RGBA1, block));
}

TEST(ETC2Decoding, TModeBlockAndPunchThrough)
{
    // Red overflows (3 - 4): T mode. Colour 1 = C/3/5, colour 2 = 8/8/8,
    // distance index 3 (16). Row 0 has indices 0, 1, 2, 3.
    std::vector<uint8_t> block = {0x1C, 0x35, 0x88, 0x87, 0x11, 0x00, 0x10, 0x10};
    const Texel paint[4] = {
        {0xCC, 0x33, 0x55, 255}, {0x98, 0x98, 0x98, 255}, {0x88, 0x88, 0x88, 255}, {0x78, 0x78, 0x78, 255}};
    std::vector<uint8_t> out = DecodeOneBlock(kTexFormatETC2_RGB, block);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(paint[x], At(out, 4, x, 0)) << x;
    EXPECT_EQ(paint[0], At(out, 4, 2, 3));
    // Punch-through with the opaque flag clear: index 2 is transparent black.
    block[3] = 0x85;
    out = DecodeOneBlock(kTexFormatETC2_RGBA1, block);
    EXPECT_EQ(paint[0], At(out, 4, 0, 0));
    EXPECT_EQ(paint[1], At(out, 4, 1, 0));
    EXPECT_EQ((Texel{0, 0, 0, 0}), At(out, 4, 2, 0));
    EXPECT_EQ(paint[3], At(out, 4, 3, 0));
}

TEST(ETC2Decoding, PunchThroughDifferentialUsesZeroModifiersAndTransparentIndex)
{
    // Differential block with the opaque flag clear: index 0 keeps the base
    // colour, 1 adds b, 2 is transparent, 3 subtracts b (table 0: b = 8).
    const std::vector<uint8_t> block = {0x80, 0x80, 0x80, 0x00, 0x00, 0x0C, 0x00, 0x0A};
    const std::vector<uint8_t> out = DecodeOneBlock(kTexFormatETC2_RGBA1, block);
    // Base 16 -> 132 in all channels. Texels k = 1 (x 0, y 1): lsb 1 -> index 1;
    // k = 2: msb 1 -> index 2; k = 3: both -> index 3.
    EXPECT_EQ((Texel{132, 132, 132, 255}), At(out, 4, 0, 0));
    EXPECT_EQ((Texel{140, 140, 140, 255}), At(out, 4, 0, 1));
    EXPECT_EQ((Texel{0, 0, 0, 0}), At(out, 4, 0, 2));
    EXPECT_EQ((Texel{124, 124, 124, 255}), At(out, 4, 0, 3));
}

TEST(ETC2Decoding, PlanarModeBlock)
{
    // Origin 32/64/32 (6/7/6 bits), horizontal red 48, everything else as
    // the origin; blue overflows (0 - 4) to select planar mode.
    const std::vector<uint8_t> block = {0x41, 0x01, 0x04, 0x62, 0x81, 0x04, 0x10, 0x20};
    const std::vector<uint8_t> out = DecodeOneBlock(kTexFormatETC2_RGB, block);
    const uint8_t red[4] = {130, 146, 163, 179};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ((Texel{red[x], 129, 130, 255}), At(out, 4, x, y)) << x << "," << y;
}

TEST(ETC2Decoding, EACAlphaBlock)
{
    std::vector<uint8_t> block(16, 0);
    // Alpha: base 100, multiplier 3, table 13 {-1,-2,-3,-10,0,1,2,9}.
    PutBits(block.data(), 63, 56, 100);
    PutBits(block.data(), 55, 52, 3);
    PutBits(block.data(), 51, 48, 13);
    for (int k = 0; k < 16; ++k)
        PutBits(block.data(), 47 - 3 * k, 45 - 3 * k, 4); // +0
    PutBits(block.data(), 47, 45, 7);                     // texel (0, 0): +27
    PutBits(block.data(), 44, 42, 3);                     // texel (0, 1): -30
    PutBits(block.data(), 47 - 3 * 5, 45 - 3 * 5, 0);     // texel (1, 1): -3
    // Colour: individual mode, all texels 0x11 + 2 (table 0, index 0).
    const uint8_t colour[8] = {0x11, 0x11, 0x11, 0x00, 0, 0, 0, 0};
    std::memcpy(block.data() + 8, colour, 8);
    std::vector<uint8_t> out = DecodeOneBlock(kTexFormatETC2_RGBA8, block);
    EXPECT_EQ((Texel{0x13, 0x13, 0x13, 127}), At(out, 4, 0, 0));
    EXPECT_EQ((Texel{0x13, 0x13, 0x13, 70}), At(out, 4, 0, 1));
    EXPECT_EQ((Texel{0x13, 0x13, 0x13, 97}), At(out, 4, 1, 1));
    EXPECT_EQ((Texel{0x13, 0x13, 0x13, 100}), At(out, 4, 3, 2));
    // Clamping: base 250 + 9 x 15 and base 5 - 10 x 15.
    PutBits(block.data(), 63, 56, 250);
    PutBits(block.data(), 55, 52, 15);
    out = DecodeOneBlock(kTexFormatETC2_RGBA8, block);
    EXPECT_EQ(255, At(out, 4, 0, 0)[3]);
    PutBits(block.data(), 63, 56, 5);
    PutBits(block.data(), 44, 42, 3);
    out = DecodeOneBlock(kTexFormatETC2_RGBA8, block);
    EXPECT_EQ(0, At(out, 4, 0, 1)[3]);
}

TEST(ETC2Decoding, PartialBlocksAreCutAtTheDestination)
{
    // 6 x 6 reads 2 x 2 blocks (32 bytes) and writes only the visible texels.
    std::vector<uint8_t> data(32);
    for (int b = 0; b < 4; ++b)
    {
        const uint8_t base = uint8_t(0x11 * (b + 1));
        const uint8_t block[8] = {base, base, base, 0, 0, 0, 0, 0};
        std::memcpy(data.data() + 8 * b, block, 8);
    }
    std::vector<uint8_t> out(6 * 6 * 4 + 16, 0xEE);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatETC2_RGB, 6, 6, data.data(), 6, 6, out.data()));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const int b = (y / 4) * 2 + (x / 4);
            const uint8_t v = uint8_t(((0x11 * (b + 1)) >> 4) * 17 + 2);
            EXPECT_EQ((Texel{v, v, v, 255}), At(out, 6, x, y)) << x << "," << y;
        }
    for (size_t i = 6 * 6 * 4; i < out.size(); ++i)
        EXPECT_EQ(0xEE, out[i]);
    EXPECT_EQ(32u, GetDecompressSourceBytes(kTexFormatETC2_RGB, 6, 6));
    EXPECT_EQ(64u, GetDecompressSourceBytes(kTexFormatETC2_RGBA8, 6, 6));
}

TEST(TextureDecompression, RefusedFormatsWriteNothing)
{
    const uint8_t data[64] = {1, 2, 3};
    for (TextureFormat format :
         {kTexFormatETC_RGB4, kTexFormatEAC_R, kTexFormatEAC_RG_SIGNED, kTexFormatDXT1, kTexFormatDXT5,
          kTexFormatATC_RGB4, kTexFormatASTC_RGB_4x4, kTexFormatRGBA32})
    {
        std::vector<uint8_t> out(64, 0xEE);
        EXPECT_FALSE(DecompressTextureImage(format, 4, 4, data, 4, 4, out.data())) << format;
        EXPECT_FALSE(DecompressTextureImage(format, 4, 4, 0, data, 4, 4, out.data())) << format;
        EXPECT_EQ(std::vector<uint8_t>(64, 0xEE), out);
        EXPECT_EQ(0u, GetDecompressSourceBytes(format, 4, 4));
    }
}

TEST(PVRTCDecoding, SmallImagesReadTwoByTwoBlocks)
{
    // A 4 x 4 PVRTC 4-bit image is read as 2 x 2 blocks: exactly 32 bytes
    // (a sanitizer build catches any read beyond them).
    EXPECT_EQ(32u, GetDecompressSourceBytes(kTexFormatPVRTC_RGB4, 4, 4));
    EXPECT_EQ(32u, GetDecompressSourceBytes(kTexFormatPVRTC_RGBA2, 8, 4));
    EXPECT_EQ(8u * 4 * 2, GetDecompressSourceBytes(kTexFormatPVRTC_RGB4, 16, 8));
    // Opaque white in both colours: every texel white.
    const std::vector<uint8_t> white = PVRTCBlocks(4, 0, 0xFFFFFFFE);
    for (TextureFormat format :
         {kTexFormatPVRTC_RGB4, kTexFormatPVRTC_RGBA4, kTexFormatPVRTC_RGB2, kTexFormatPVRTC_RGBA2})
    {
        std::vector<uint8_t> out(4 * 4 * 4, 0);
        ASSERT_TRUE(DecompressTextureImage(format, 4, 4, white.data(), 4, 4, out.data()));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ((Texel{255, 255, 255, 255}), At(out, 4, i % 4, i / 4)) << format;
    }
}

TEST(PVRTCDecoding, ModulationBlendsTheTwoColours)
{
    // Colour A opaque black, colour B opaque white: the modulation weights
    // 0, 3/8, 5/8 and 1 give 0, 95, 159 and 255.
    struct Case
    {
        uint32_t modulation;
        uint32_t colours;
        Texel expected;
    };
    const Case cases[] = {
        {0x00000000, 0xFFFF8000, {0, 0, 0, 255}},
        {0x55555555, 0xFFFF8000, {95, 95, 95, 255}},
        {0xAAAAAAAA, 0xFFFF8000, {159, 159, 159, 255}},
        {0xFFFFFFFF, 0xFFFF8000, {255, 255, 255, 255}},
        // Punch-through mode: 1 and 2 both weigh 1/2; 2 makes the texel transparent.
        {0x55555555, 0xFFFF8001, {127, 127, 127, 255}},
        {0xAAAAAAAA, 0xFFFF8001, {127, 127, 127, 0}},
        {0xFFFFFFFF, 0xFFFF8001, {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> data = PVRTCBlocks(4, c.modulation, c.colours);
        std::vector<uint8_t> out(8 * 8 * 4, 0);
        ASSERT_TRUE(DecompressTextureImage(kTexFormatPVRTC_RGBA4, 8, 8, data.data(), 8, 8, out.data()));
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(c.expected, At(out, 8, i % 8, i / 8))
                << std::hex << c.modulation << " " << c.colours << " texel " << std::dec << i;
    }
    // 2 bits per pixel, direct mode: one bit per texel, 0 or 1.
    for (uint32_t modulation : {0x00000000u, 0xFFFFFFFFu})
    {
        const std::vector<uint8_t> data = PVRTCBlocks(4, modulation, 0xFFFF8000);
        std::vector<uint8_t> out(16 * 8 * 4, 0);
        ASSERT_TRUE(DecompressTextureImage(kTexFormatPVRTC_RGB2, 16, 8, data.data(), 16, 8, out.data()));
        const uint8_t v = modulation ? 255 : 0;
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ((Texel{v, v, v, 255}), At(out, 16, i % 16, i / 16));
    }
}

TEST(PVRTCDecoding, TranslucentColoursGiveAlphaBelowOpaque)
{
    // Both colours translucent with 3-bit alpha 4 (4-bit 8): alpha 8 x 17 = 136.
    const uint32_t translucent = (0x4000u << 16) | 0x4000u;
    const std::vector<uint8_t> data = PVRTCBlocks(4, 0, translucent);
    std::vector<uint8_t> out(16 * 8 * 4, 0);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatPVRTC_RGB2, 16, 8, data.data(), 16, 8, out.data()));
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(136, out[i * 4 + 3]);
}

TEST(PVRTCDecoding, ColoursInterpolateBetweenBlockCentres)
{
    // A 2 x 2 grid of 4-bit blocks; block (0, 0) (twiddled index 0) has red
    // 31, the others 0, all with modulation 0 (colour A only). Texel (2, 2)
    // is that block's centre: pure red. Texel (4, 2) lies halfway to the
    // next centre: half red. With wrap-around texel (6, 2) is the next
    // block's centre again... and texel (0, 2) halfway back to block 0.
    std::vector<uint8_t> data = PVRTCBlocks(4, 0, 0x80008000);
    const uint32_t red = 0x80008000u | (31u << 10);
    for (int b = 0; b < 4; ++b)
        data[4 + b] = uint8_t(red >> (8 * b));
    std::vector<uint8_t> out(8 * 8 * 4, 0);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatPVRTC_RGB4, 8, 8, data.data(), 8, 8, out.data()));
    EXPECT_EQ(255, At(out, 8, 2, 2)[0]);
    EXPECT_EQ(0, At(out, 8, 6, 2)[0]);
    EXPECT_EQ(0, At(out, 8, 2, 6)[0]);
    // Halfway: 31 x 8 of 16 weights -> (248 x 8 + 62) >> 4 = 127.
    EXPECT_EQ(127, At(out, 8, 4, 2)[0]);
    EXPECT_EQ(127, At(out, 8, 0, 2)[0]);
    EXPECT_EQ(127, At(out, 8, 2, 4)[0]);
}

TEST(PVRTCDecoding, GridsThatAreNotPowersOfTwoAreRefused)
{
    // Found by fuzzing: a 16 x 24 4-bit image has a 4 x 6 block grid, whose
    // twiddled addresses run past its 24 blocks.
    std::vector<uint8_t> data(4 * 6 * 8, 0x4C);
    std::vector<uint8_t> out(16 * 24 * 4, 0xEE);
    EXPECT_FALSE(DecompressTextureImage(kTexFormatPVRTC_RGB4, 16, 24, data.data(), 16, 24, out.data()));
    EXPECT_EQ(std::vector<uint8_t>(out.size(), 0xEE), out);
    EXPECT_EQ(0u, GetDecompressSourceBytes(kTexFormatPVRTC_RGB4, 16, 24));
    EXPECT_EQ(0u, GetDecompressSourceBytes(kTexFormatPVRTC_RGBA2, 48, 8));
    EXPECT_TRUE(DecompressTextureImage(kTexFormatPVRTC_RGB4, 16, 32, std::vector<uint8_t>(4 * 8 * 8).data(),
                                       16, 32, std::vector<uint8_t>(16 * 32 * 4).data()));
    // The fuzzer's input, replayed through the fuzz target's own path.
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Textures/pvrtc-fuzz-16x24-grid.bin",
                     std::ios::binary);
    const std::vector<uint8_t> input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(388u, input.size());
    static const TextureFormat kFormats[] = {kTexFormatPVRTC_RGB2, kTexFormatPVRTC_RGBA2,
                                             kTexFormatPVRTC_RGB4, kTexFormatPVRTC_RGBA4};
    FuzzDecompress(kFormats, 4, input.data(), input.size());
}
