#pragma once
// The one numbering of pixel layouts shared by the native engine, serialized
// files and the scripting API, with the size rules of every format.
#include <cstdint>

typedef int32_t TextureFormat;

enum : int32_t
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatR16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRGBAHalf = 17,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatATF_RGB_DXT1 = 38,
    kTexFormatATF_RGBA_JPG = 39,
    kTexFormatATF_RGB_JPG = 40,
    kTexFormatEAC_R = 41,
    kTexFormatEAC_R_SIGNED = 42,
    kTexFormatEAC_RG = 43,
    kTexFormatEAC_RG_SIGNED = 44,
    kTexFormatETC2_RGB = 45,
    kTexFormatETC2_RGBA1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_RGB_4x4 = 48,
    kTexFormatASTC_RGB_5x5 = 49,
    kTexFormatASTC_RGB_6x6 = 50,
    kTexFormatASTC_RGB_8x8 = 51,
    kTexFormatASTC_RGB_10x10 = 52,
    kTexFormatASTC_RGB_12x12 = 53,
    kTexFormatASTC_RGBA_4x4 = 54,
    kTexFormatASTC_RGBA_5x5 = 55,
    kTexFormatASTC_RGBA_6x6 = 56,
    kTexFormatASTC_RGBA_8x8 = 57,
    kTexFormatASTC_RGBA_10x10 = 58,
    kTexFormatASTC_RGBA_12x12 = 59,
    kTexFormatCount = 60, // entries of the bytes-per-pixel table (0-59)
};

// Render-texture numbering (the scripting RenderTextureFormat, plus 3 for the
// internal depth format) as far as the format tests below need it.
enum : int32_t
{
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGHalf = 13,
    kRTFormatRHalf = 15,
};

int32_t GetBytesPerPixel(TextureFormat format);
int32_t ComputeRowBytes(int32_t width, TextureFormat format);
int32_t ComputeImageByteSize(int32_t width, int32_t height, TextureFormat format);
// Bytes the whole 4 x 4 blocks of an image take: what block copies, the
// decoder and the device read. An ETC or EAC image whose sides are no
// multiples of four stores fewer (5 x 5 ETC_RGB4: 13 bytes of 2 x 2 blocks,
// 32 bytes); readers pad its stored bytes with zeros to this size. Other
// formats: ComputeImageByteSize.
int32_t ComputeBlockImageByteSize(int32_t width, int32_t height, TextureFormat format);
// RGB24 and BGR24 count as four bytes per pixel: the Metal back end widens them.
int32_t ComputeMetalImageByteSize(int32_t width, int32_t height, TextureFormat format);
int32_t ComputeMipCount(int32_t width, int32_t height, int32_t depth);
int32_t ComputeMipmapOffset(int32_t width, int32_t height, TextureFormat format, int32_t level);
int32_t ComputeMipmapSize(int32_t width, int32_t height, TextureFormat format);

bool IsValidTextureFormat(TextureFormat format);
bool IsCompressedTextureFormat(TextureFormat format);
// Formats the image records hold pixels of (1-8, 13, 14, 17).
bool IsImageRecordFormat(TextureFormat format);
int32_t GetTextureSizeAlignment(TextureFormat format);
int32_t GetDecompressGranularity(TextureFormat format);
bool IsDepthRenderTextureFormat(int32_t renderTextureFormat);
bool IsHalfOrDepthRenderTextureFormat(int32_t renderTextureFormat);

// Bytes of one block in the padded block copy (8 or 16).
int32_t GetCompressedBlockBytes(TextureFormat format);
// Copies the source's block rows into the wider and taller destination. The
// source holds ComputeImageByteSize(sourceWidth, sourceHeight) bytes: block
// bytes past them are read as zeros.
void CopyCompressedBlocksPadded(TextureFormat format, const uint8_t* source, int32_t sourceWidth,
                                int32_t sourceHeight, uint8_t* destination, int32_t destWidth,
                                int32_t destHeight, bool zeroFill);
// Returns the source position after the consumed blocks.
const uint8_t* ConvertDXT1BlocksToDXT5(const uint8_t* source, int32_t width, int32_t height,
                                       uint8_t* destination, int32_t destWidth);
