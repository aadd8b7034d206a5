/*
 * Answers size and kind questions about texture formats and copies block-compressed images. Plain
 * formats get their bytes per pixel from a table, block formats have their own arithmetic, and
 * membership in a group is one bit per format number in a 64-bit mask. ComputeImageByteSize is the
 * base of the rest: the mip offsets sum it, and the padded block copy uses it to learn how many
 * source bytes exist.
 */
#include "Runtime/GfxDevice/TextureFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t kBytesPerPixel[kTexFormatCount] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2, // 0-9
    0, 0, 0, 2, 4, 0, 0,  8, 0, 0, // 10-19
    0, 0, 0, 0, 0, 0, 0,  0, 0, 0, // 20-29
    0, 0, 0, 0, 0, 0, 0,  0, 0, 0, // 30-39
    0, 0, 0, 0, 0, 0, 0,  0, 0, 0, // 40-49
    0, 0, 0, 0, 0, 0, 0,  0, 0, 0, // 50-59
};

constexpr uint64_t Bits(int first, int last)
{
    uint64_t bits = 0;
    for (int i = first; i <= last; ++i)
        bits |= uint64_t(1) << i;
    return bits;
}

constexpr uint64_t kValidFormats = Bits(1, 14) | Bits(17, 17) | Bits(30, 36) | Bits(38, 59);
constexpr uint64_t kCompressedFormats = Bits(10, 12) | Bits(30, 36) | Bits(38, 59);
constexpr uint64_t kImageRecordFormats = Bits(1, 8) | Bits(13, 14) | Bits(17, 17);
constexpr uint64_t kAlignedToFour = Bits(10, 12) | Bits(34, 36) | Bits(41, 47);
constexpr uint64_t kEightByteBlocks = Bits(10, 10) | Bits(34, 35) | Bits(41, 42) | Bits(45, 46);

bool InSet(uint64_t set, TextureFormat format)
{
    // The range test must come first, because shifting a 64-bit value by a negative count or by 64
    // and more is undefined.
    return format >= 0 && format < 64 && ((set >> format) & 1) != 0;
}
} // namespace

int32_t GetBytesPerPixel(TextureFormat format)
{
    if (format < 0 || format >= kTexFormatCount)
        return 0;
    return kBytesPerPixel[format];
}

int32_t ComputeRowBytes(int32_t width, TextureFormat format)
{
    return width * GetBytesPerPixel(format);
}

int32_t ComputeImageByteSize(int32_t w, int32_t h, TextureFormat format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatATC_RGB4:
        return ((w + 3) / 4) * ((h + 3) / 4) * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATC_RGBA8:
        return ((w + 3) / 4) * ((h + 3) / 4) * 16;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        // The data covers at least 16 x 8 pixels at two bits each: an 8 x 4 image counts 8 rows of
        // 32 bits, which is 32 bytes.
        return (std::max(h, 8) * (w < 16 ? 32 : 2 * w) + 7) / 8;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return (std::max(h, 8) * (w < 8 ? 32 : 4 * w) + 7) / 8;
    case kTexFormatETC_RGB4:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_SIGNED:
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGBA1:
        // A side below 4 counts as 4, but larger sides are not rounded up to blocks: 6 x 6 gives 6
        // rows of 24 bits, 18 bytes, where its four blocks take 32.
        return (std::max(h, 4) * (w < 4 ? 16 : 4 * w) + 7) / 8;
    case kTexFormatEAC_RG:
    case kTexFormatEAC_RG_SIGNED:
    case kTexFormatETC2_RGBA8:
        return (std::max(h, 4) * (w < 4 ? 32 : 8 * w) + 7) / 8;
    case kTexFormatATF_RGB_DXT1:
    case kTexFormatATF_RGBA_JPG:
    case kTexFormatATF_RGB_JPG:
        return 0;
    default:
        break;
    }
    if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12)
    {
        static constexpr int32_t kBlock[6] = {4, 5, 6, 8, 10, 12};
        // The six block sizes repeat for the RGB and the RGBA group: format 56 is 8 past the
        // first, 8 % 6 = 2, so n is 6.
        const int32_t n = kBlock[(format - kTexFormatASTC_RGB_4x4) % 6];
        return ((w + n - 1) / n) * ((h + n - 1) / n) * 16;
    }
    return h * ComputeRowBytes(w, format);
}

int32_t ComputeBlockImageByteSize(int32_t w, int32_t h, TextureFormat format)
{
    switch (format)
    {
    case kTexFormatETC_RGB4:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_SIGNED:
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGBA1:
    case kTexFormatEAC_RG:
    case kTexFormatEAC_RG_SIGNED:
    case kTexFormatETC2_RGBA8:
        // ComputeImageByteSize counts a side of 0 as 4; here an empty image takes no bytes.
        if (w < 1 || h < 1)
            return 0;
        return ((w + 3) / 4) * ((h + 3) / 4) * GetCompressedBlockBytes(format);
    default:
        return ComputeImageByteSize(w, h, format);
    }
}

int32_t ComputeMetalImageByteSize(int32_t width, int32_t height, TextureFormat format)
{
    if (format == kTexFormatRGB24 || format == kTexFormatBGR24)
        format = kTexFormatARGB32;
    return ComputeImageByteSize(width, height, format);
}

int32_t ComputeMipCount(int32_t width, int32_t height, int32_t depth)
{
    const int32_t largest = std::max(width, std::max(height, depth));
    if (largest <= 0)
        return 0;
    int32_t log2 = 0;
    // Finds the highest set bit: 10 shifts to 5, 2, 1 and then 0, so log2 is 3 and the count 4,
    // for the sides 10, 5, 2 and 1.
    while ((largest >> (log2 + 1)) != 0)
        ++log2;
    return log2 + 1;
}

int32_t ComputeMipmapOffset(int32_t width, int32_t height, TextureFormat format, int32_t level)
{
    if (width == 0 || height == 0 || level <= 0)
        return 0;
    int32_t offset = 0;
    // Sides halve from level to level, rounded down but not below 1. In an 8 x 8 RGBA32 image
    // level 2 starts at 256 + 64 = 320.
    for (int32_t i = 0; i < level; ++i)
        offset += ComputeImageByteSize(std::max(1, width >> i), std::max(1, height >> i), format);
    return offset;
}

int32_t ComputeMipmapSize(int32_t width, int32_t height, TextureFormat format)
{
    // The offset just past the last level is the size of the whole chain: 64 + 16 + 4 = 84 bytes
    // for 4 x 4 RGBA32.
    return ComputeMipmapOffset(width, height, format, ComputeMipCount(width, height, 1));
}

bool IsValidTextureFormat(TextureFormat format)
{
    return InSet(kValidFormats, format);
}

bool IsCompressedTextureFormat(TextureFormat format)
{
    return InSet(kCompressedFormats, format);
}

bool IsImageRecordFormat(TextureFormat format)
{
    return InSet(kImageRecordFormats, format);
}

int32_t GetTextureSizeAlignment(TextureFormat format)
{
    return InSet(kAlignedToFour, format) ? 4 : 1;
}

int32_t GetDecompressGranularity(TextureFormat format)
{
    if (format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2)
        return 16;
    if (format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4)
        return 8;
    return GetTextureSizeAlignment(format);
}

bool IsDepthRenderTextureFormat(int32_t format)
{
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

bool IsHalfOrDepthRenderTextureFormat(int32_t format)
{
    return IsDepthRenderTextureFormat(format) || format == kRTFormatARGBHalf || format == kRTFormatRGHalf ||
           format == kRTFormatRHalf;
}

int32_t GetCompressedBlockBytes(TextureFormat format)
{
    return InSet(kEightByteBlocks, format) ? 8 : 16;
}

void CopyCompressedBlocksPadded(TextureFormat format, const uint8_t* source, int32_t sourceWidth,
                                int32_t sourceHeight, uint8_t* destination, int32_t destWidth,
                                int32_t destHeight, bool zeroFill)
{
    const int32_t blockBytes = GetCompressedBlockBytes(format);
    const int32_t destRowBytes = blockBytes * ((destWidth + 3) / 4);
    const int32_t sourceRowBytes = blockBytes * ((sourceWidth + 3) / 4);
    const int32_t sourceRows = (sourceHeight + 3) / 4;
    // An ETC image can store fewer bytes than its blocks take. For 6 x 6 ETC_RGB4 there are 18
    // bytes for rows of 16, so the second row copies 2 bytes and clears 14.
    const size_t stored =
        static_cast<size_t>(std::max(ComputeImageByteSize(sourceWidth, sourceHeight, format), 0));
    for (int32_t row = 0; row < sourceRows; ++row)
    {
        uint8_t* dst = destination + static_cast<size_t>(row) * destRowBytes;
        const size_t start = static_cast<size_t>(row) * sourceRowBytes;
        const size_t present =
            start < stored ? std::min(stored - start, static_cast<size_t>(sourceRowBytes)) : 0;
        std::memcpy(dst, source + start, present);
        std::memset(dst + present, 0, sourceRowBytes - present);
        // Without zeroFill the blocks right of and below the source keep what the destination
        // held. The destination must be at least as wide in blocks as the source, or the rows
        // would overlap.
        if (zeroFill && destRowBytes > sourceRowBytes)
            std::memset(dst + sourceRowBytes, 0, destRowBytes - sourceRowBytes);
    }
    if (zeroFill)
    {
        const int32_t destRows = (destHeight + 3) / 4;
        for (int32_t row = sourceRows; row < destRows; ++row)
            std::memset(destination + static_cast<size_t>(row) * destRowBytes, 0, destRowBytes);
    }
}

const uint8_t* ConvertDXT1BlocksToDXT5(const uint8_t* source, int32_t width, int32_t height,
                                       uint8_t* destination, int32_t destWidth)
{
    const int32_t blocksAcross = (width + 3) / 4;
    const int32_t blockRows = (height + 3) / 4;
    const size_t destRowBytes = 16 * static_cast<size_t>((destWidth + 3) / 4);
    for (int32_t row = 0; row < blockRows; ++row)
    {
        uint8_t* dst = destination + row * destRowBytes;
        for (int32_t block = 0; block < blocksAcross; ++block)
        {
            // A DXT5 block is 8 alpha bytes followed by a colour block. With all alpha bytes 0xFF
            // both end points are 255 and each index is 7, which decodes to 255, so the result is
            // opaque.
            std::memset(dst, 0xFF, 8);
            std::memcpy(dst + 8, source, 8);
            dst += 16;
            source += 8;
        }
    }
    return source;
}
