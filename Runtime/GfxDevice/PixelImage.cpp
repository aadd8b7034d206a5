/*
 * Holds, converts and samples 2D pixel data in memory. A PixelImageRef describes pixels it does
 * not free, while PixelImage adds a buffer it allocates and releases; both reach the blitter
 * through a temporary BlitSurface. The free functions at the end take either such a view or a raw
 * pointer with sizes, bring coordinates into range, then pass texels through ReadTexel32 or
 * WriteTexel. DXT data can only be read, by decoding its 4x4 blocks to RGBA bytes first.
 * Raw-pointer functions assume rows packed without gaps, whereas a view carries its own row
 * stride. Unsupported formats are reported through ErrorString.
 */
#include "Runtime/GfxDevice/PixelImage.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GfxDevice/ImageBlitter.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/Math/Color.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace
{
const char* const kUnsupportedWrite =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
const char* const kUnsupportedRead =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";

// Row bytes of an image the records may hold, or 0 when the sizes overflow.
int32_t CheckedRowBytes(int32_t width, int32_t height, TextureFormat format, int64_t& totalBytes)
{
    // A zero width or a format with no bytes per pixel gives rowBytes 0 and so also ends in the 0
    // result. A negative height is not caught here; both callers test the height themselves.
    const int64_t rowBytes = int64_t(width) * GetBytesPerPixel(format);
    totalBytes = rowBytes * height;
    // The 16 taken off the limit leaves room for the padding Allocate adds to the total.
    if (rowBytes <= 0 || rowBytes > INT32_MAX || totalBytes > INT32_MAX - 16)
        return 0;
    return static_cast<int32_t>(rowBytes);
}

uint8_t FloatToByte(float v)
{
    if (v < 0.0f)
        return 0;
    if (v > 1.0f)
        return 255;
    // Adding 0.5 before truncating rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
    // 255.
    return static_cast<uint8_t>(static_cast<int>(v * 255.0f + 0.5f));
}

// Same rounding as FloatToByte, but for a channel of any width, with maxValue as the largest code:
// 0.5 with maxValue 63 becomes 32.
uint32_t FloatToBits(float v, int maxValue)
{
    if (v < 0.0f)
        return 0;
    if (v > 1.0f)
        return static_cast<uint32_t>(maxValue);
    return static_cast<uint32_t>(static_cast<int>(v * static_cast<float>(maxValue) + 0.5f));
}

// Maps any coordinate to a valid index, either by holding it at the border or by repeating the
// image. A size below 1 yields 0, so the divisions below never see a zero divisor.
int32_t Address(int32_t c, int32_t size, bool clamp)
{
    if (size < 1)
        return 0;
    if (clamp)
        return std::clamp(c, 0, size - 1);
    // The remainder of a negative number is not positive in C++, so whole multiples of size are
    // added first. With size 4, -1 becomes 3, -4 becomes 4 and then 0, and -5 becomes 3.
    if (c < 0)
        c += (1 - c / size) * size;
    return c % size;
}

bool IsDXT(TextureFormat format)
{
    return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
}

// Reads one texel of the formats GetImagePixel32 reads directly; false for others.
bool ReadTexel32(const uint8_t* p, TextureFormat format, ColorRGBA32& c)
{
    // Alpha8 reads as white with the stored alpha, and formats without alpha read as opaque. On
    // the false return c is left untouched.
    switch (format)
    {
    case kTexFormatAlpha8:
        c = ColorRGBA32(255, 255, 255, p[0]);
        return true;
    case kTexFormatARGB4444:
    {
        // The 16-bit formats are assembled low byte first, whatever the byte order of the machine.
        // Multiplying a 4-bit value by 17 repeats its digit, so 0 stays 0 and 15 becomes 255.
        // Bytes 0C F8 form 0xF80C, which is alpha 255, red 136, green 0, blue 204 here.
        const uint32_t w = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
        c = ColorRGBA32(uint8_t(((w >> 8) & 0xF) * 17), uint8_t(((w >> 4) & 0xF) * 17),
                        uint8_t((w & 0xF) * 17), uint8_t(((w >> 12) & 0xF) * 17));
        return true;
    }
    case kTexFormatRGBA4444:
    {
        // Alpha sits in the lowest four bits in this layout, so the same 0xF80C reads as red 255,
        // green 136, blue 0, alpha 204.
        const uint32_t w = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
        c = ColorRGBA32(uint8_t(((w >> 12) & 0xF) * 17), uint8_t(((w >> 8) & 0xF) * 17),
                        uint8_t(((w >> 4) & 0xF) * 17), uint8_t((w & 0xF) * 17));
        return true;
    }
    case kTexFormatRGB24:
        c = ColorRGBA32(p[0], p[1], p[2], 255);
        return true;
    case kTexFormatRGBA32:
        c = ColorRGBA32(p[0], p[1], p[2], p[3]);
        return true;
    case kTexFormatARGB32:
        c = ColorRGBA32(p[1], p[2], p[3], p[0]);
        return true;
    case kTexFormatBGRA32:
        c = ColorRGBA32(p[2], p[1], p[0], p[3]);
        return true;
    case kTexFormatRGB565:
    {
        const uint32_t w = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
        const uint32_t r = (w >> 11) & 0x1F, g = (w >> 5) & 0x3F, b = w & 0x1F;
        // The top bits of each channel are copied into the freed low bits so that the full range
        // is reached: red 31 becomes 248 | 7 = 255, and red 16 becomes 128 | 4 = 132. A plain
        // shift would stop at 248.
        c = ColorRGBA32(uint8_t((r << 3) | (r >> 2)), uint8_t((g << 2) | (g >> 4)),
                        uint8_t((b << 3) | (b >> 2)), 255);
        return true;
    }
    default:
        return false;
    }
}

ColorRGBAf ToFloat(const ColorRGBA32& c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// Stores a float colour, clamping each channel to 0..1. Channels the format lacks are dropped. The
// result depends on the format alone, so a refusal happens before any byte is written.
bool WriteTexel(uint8_t* p, TextureFormat format, const ColorRGBAf& c)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        p[0] = FloatToByte(c.a);
        return true;
    case kTexFormatRGB24:
        p[0] = FloatToByte(c.r);
        p[1] = FloatToByte(c.g);
        p[2] = FloatToByte(c.b);
        return true;
    case kTexFormatRGBA32:
        p[0] = FloatToByte(c.r);
        p[1] = FloatToByte(c.g);
        p[2] = FloatToByte(c.b);
        p[3] = FloatToByte(c.a);
        return true;
    case kTexFormatARGB32:
        p[0] = FloatToByte(c.a);
        p[1] = FloatToByte(c.r);
        p[2] = FloatToByte(c.g);
        p[3] = FloatToByte(c.b);
        return true;
    case kTexFormatRGB565:
    {
        // Packs red into the top five bits, and the word is then stored low byte first to match
        // ReadTexel32. Colour (1, 0.5, 0) gives 31, 32 and 0, so w is 0xFC00 and the bytes are 00
        // FC.
        const uint32_t w = (FloatToBits(c.r, 31) << 11) | (FloatToBits(c.g, 63) << 5) | FloatToBits(c.b, 31);
        p[0] = uint8_t(w);
        p[1] = uint8_t(w >> 8);
        return true;
    }
    default:
        return false;
    }
}

// Decodes the 4x4 block holding texel (x, y) of DXT data; false when the
// software decoder refuses the format.
bool DecodeDXTBlock(const uint8_t* data, int32_t width, TextureFormat format, int32_t x, int32_t y,
                    uint8_t block[64])
{
    // A DXT1 block takes 8 bytes and the other two formats take 16. Partial blocks at the right
    // edge count as whole ones: at width 10 there are 3 blocks per row, so texel (9, 5) lies in
    // block 2 + 1 * 3 = 5, at byte 40 for DXT1 or 80 otherwise.
    const size_t blockBytes = format == kTexFormatDXT1 ? 8 : 16;
    const size_t index = static_cast<size_t>(x / 4) + static_cast<size_t>(y / 4) * ((width + 3) / 4);
    return DecompressTextureImage(format, 4, 4, data + index * blockBytes, 4, 4, block);
}

// Returns true when the rectangle leaves the image, with the reason in message. The numbered form
// runs every test and each failure overwrites the text, so the last one found is reported. The
// plain form fills message even when the rectangle fits, so callers must go by the return value.
bool FormatRectangleError(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t width,
                          int32_t height, char* message, size_t size, bool withNumbers)
{
    bool failed = false;
    // The sums are made in 64 bits because x + blockWidth can pass the int range for large
    // arguments and would then compare wrongly.
    const bool right = int64_t(x) + blockWidth > width, bottom = int64_t(y) + blockHeight > height;
    if (!withNumbers)
    {
        std::snprintf(message, size, "Texture rectangle is out of bounds");
        return x < 0 || y < 0 || right || bottom;
    }
    if (x < 0)
    {
        std::snprintf(message, size, "Texture rectangle is out of bounds (%d < 0)", x);
        failed = true;
    }
    if (y < 0)
    {
        std::snprintf(message, size, "Texture rectangle is out of bounds (%d < 0)", y);
        failed = true;
    }
    if (right)
    {
        std::snprintf(message, size, "Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth,
                      width);
        failed = true;
    }
    if (bottom)
    {
        std::snprintf(message, size, "Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight,
                      height);
        failed = true;
    }
    return failed;
}
} // namespace

// ---- records ---------------------------------------------------------------

PixelImageRef::PixelImageRef(int32_t width, int32_t height, int32_t rowBytes, TextureFormat format,
                             void* pixels)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    // Sizes, stride and format are kept even when the pixels are refused, so code using a view has
    // to test HasPixels rather than the width or height.
    if (pixels != nullptr && width > 0 && height > 0 && IsImageRecordFormat(format))
        m_Pixels = static_cast<uint8_t*>(pixels);
}

void PixelImageRef::ToBlitSurface(BlitSurface& surface) const
{
    // Resetting first means a view without pixels hands back a default surface, not whatever the
    // caller had in it.
    surface = BlitSurface();
    if (!HasPixels())
        return;
    surface.width = m_Width;
    surface.height = m_Height;
    surface.pitch = m_RowBytes;
    surface.format = GetBlitterFormat(m_Format);
    surface.pixels = m_Pixels;
}

void PixelImageRef::BlitFrom(const PixelImageRef& source, int32_t mode) const
{
    // Either side lacking pixels turns the blit into a no-op, so the destination keeps its old
    // contents and the caller gets no signal.
    if (!HasPixels() || !source.HasPixels())
        return;
    BlitSurface dst, src;
    ToBlitSurface(dst);
    source.ToBlitSurface(src);
    BlitConvert(dst, src, mode);
}

void PixelImageRef::FlipVertically() const
{
    BlitSurface surface;
    ToBlitSurface(surface);
    FlipSurfaceVertically(surface);
}

void PixelImageRef::BlitFromAt(int32_t x, int32_t y, const PixelImageRef& source) const
{
    if (!HasPixels() || !source.HasPixels())
        return;
    BlitSurface dst, src;
    ToBlitSurface(dst);
    source.ToBlitSurface(src);
    BlitSurfaceAt(dst, x, y, src);
}

// Returns a view into the same memory, cut to the image bounds. It keeps the parent's stride,
// since its rows are still that far apart, and it must not be used after the parent's buffer is
// gone.
PixelImageRef PixelImageRef::ClipRect(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    if (!HasPixels())
        return PixelImageRef(0, 0, 0, m_Format, nullptr);
    const int32_t cx = std::clamp(x, 0, m_Width);
    const int32_t cy = std::clamp(y, 0, m_Height);
    // The far edge is limited first and the clamped origin subtracted after, so a part hanging off
    // the left shortens the result. On a 64-wide image, x = -8 with width 20 gives cx = 0 and w =
    // 12.
    const int32_t w = static_cast<int32_t>(std::min<int64_t>(int64_t(x) + width, m_Width) - cx);
    const int32_t h = static_cast<int32_t>(std::min<int64_t>(int64_t(y) + height, m_Height) - cy);
    if (w <= 0 || h <= 0)
        return PixelImageRef(std::max(w, 0), std::max(h, 0), m_RowBytes, m_Format, nullptr);
    return PixelImageRef(w, h, m_RowBytes, m_Format,
                         m_Pixels + static_cast<ptrdiff_t>(m_RowBytes) * cy +
                             static_cast<ptrdiff_t>(GetBytesPerPixel(m_Format)) * cx);
}

PixelImage::PixelImage(int32_t width, int32_t height, TextureFormat format)
{
    Allocate(width, height, format);
}

PixelImage::~PixelImage()
{
    Release();
}

void PixelImage::Release()
{
    FreeWithLabel(m_Pixels, kMemTextureId);
    m_Pixels = nullptr;
}

// Overwrites m_Pixels without freeing it, so a held buffer must be released before the call, as
// SetDimensions does. Bad sizes or formats leave the image without pixels but with the requested
// size and format recorded.
void PixelImage::Allocate(int32_t width, int32_t height, TextureFormat format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    // Widths from outside input: a row past the int range is no row at all.
    const int64_t rowBytes = int64_t(width) * GetBytesPerPixel(format);
    m_RowBytes = rowBytes >= INT32_MIN && rowBytes <= INT32_MAX ? static_cast<int32_t>(rowBytes) : 0;
    m_Pixels = nullptr;
    if (width <= 0 || height <= 0 || !IsImageRecordFormat(format))
        return;
    int64_t total = 0;
    if (CheckedRowBytes(width, height, format, total) == 0)
    {
        m_RowBytes = 0;
        return;
    }
    m_Pixels = static_cast<uint8_t*>(MallocWithLabel(static_cast<size_t>(total) + 16, 16, kMemTextureId));
}

// Changes size and format without converting anything; when the buffer is kept, the old bytes
// simply stay in it. Use Reformat to carry the picture over.
void PixelImage::SetDimensions(int32_t width, int32_t height, TextureFormat format, bool exactSize)
{
    int64_t ignored = 0;
    // Capacity comes from the present dimensions, not from the original allocation, so after
    // shrinking in place a later growth may reallocate. Pixel bytes plus one texel is the measure
    // on both sides, and as it cannot rise through reuse, repeated changes do not creep past the
    // first allocation. Without a buffer it is -1.
    const int64_t capacity =
        m_Pixels != nullptr ? int64_t(m_Height) * m_RowBytes + GetBytesPerPixel(m_Format) : -1;
    const int32_t newRowBytes = CheckedRowBytes(width, height, format, ignored);
    const int64_t need = int64_t(height) * newRowBytes + GetBytesPerPixel(format);
    const bool usable = newRowBytes != 0 && width > 0 && height > 0 && IsImageRecordFormat(format);
    if (m_Pixels != nullptr && usable && (exactSize ? capacity == need : capacity >= need))
    {
        m_Format = format;
        m_Width = width;
        m_Height = height;
        m_RowBytes = newRowBytes;
        return;
    }
    Release();
    Allocate(width, height, format);
}

// Builds the new image completely before letting go of the old one, because Reformat passes this
// very image as the source. Releasing first would leave the blit reading freed memory.
void PixelImage::ReformatFrom(const PixelImageRef& source, int32_t width, int32_t height,
                              TextureFormat format, int32_t mode)
{
    PixelImage fresh(width, height, format);
    fresh.BlitFrom(source, mode);
    Release();
    m_Format = fresh.m_Format;
    m_Width = fresh.m_Width;
    m_Height = fresh.m_Height;
    m_RowBytes = fresh.m_RowBytes;
    m_Pixels = fresh.m_Pixels;
    // The buffer now belongs to this image; clearing the pointer keeps the destructor of fresh
    // from freeing it.
    fresh.m_Pixels = nullptr;
}

void PixelImage::Reformat(int32_t width, int32_t height, TextureFormat format, int32_t mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    ReformatFrom(*this, width, height, format, mode);
}

// ---- padding and mip maps ----------------------------------------------

void PadImageEdges(const PixelImageRef& image, int32_t u, int32_t v)
{
    if (!image.HasPixels() || u < 1 || v < 1 || u > image.GetWidth() || v > image.GetHeight())
        return;
    const size_t bpp = GetBytesPerPixel(image.GetFormat());
    const int32_t width = image.GetWidth();
    for (int32_t y = 0; y < v; ++y)
    {
        uint8_t* row = image.GetRow(y);
        for (int32_t x = u; x < width; ++x)
            std::memcpy(row + x * bpp, row + (u - 1) * bpp, bpp);
    }
    const uint8_t* edge = image.GetRow(v - 1);
    for (int32_t y = v; y < image.GetHeight(); ++y)
    {
        uint8_t* row = image.GetRow(y);
        std::memcpy(row, edge, u * bpp);
        for (int32_t x = u; x < width; ++x)
            std::memcpy(row + x * bpp, edge + (u - 1) * bpp, bpp);
    }
}

// Writes the smaller levels directly behind the base level, so data must have room for the whole
// chain. For an 8x4 image of 4 bytes per pixel and depth 1, the levels start at bytes 0, 128, 160
// and 168. Each level is made from the one before it, not from the base.
void CreateMipMap(uint8_t* data, int32_t width, int32_t height, int32_t depth, TextureFormat format)
{
    const int32_t levels = ComputeMipCount(width, height, depth);
    if (levels <= 1 || data == nullptr)
        return;
    const size_t bpp = GetBytesPerPixel(format);
    uint8_t* temporary = nullptr;
    for (int32_t level = 1; level < levels; ++level)
    {
        const int32_t w = std::max(1, width / 2), h = std::max(1, height / 2), d = std::max(1, depth / 2);
        const size_t sliceBytes = static_cast<size_t>(width) * height * bpp;
        uint8_t* next = data + sliceBytes * depth;
        const size_t nextSlice = static_cast<size_t>(w) * h * bpp;
        if (depth == 1)
        {
            PixelImageRef(w, h, w * static_cast<int32_t>(bpp), format, next)
                .BlitFrom(PixelImageRef(width, height, width * static_cast<int32_t>(bpp), format, data),
                          kBlitBilinear);
        }
        else
        {
            // Allocated once, on the first level that needs it. Later slices are never larger, so
            // the same buffer serves them all. If the allocation fails, the remaining levels stay
            // unwritten.
            if (temporary == nullptr)
                temporary = static_cast<uint8_t*>(MallocWithLabel(nextSlice + 16, 16, kMemTextureId));
            if (temporary == nullptr)
                return;
            // Each output slice averages two neighbouring input slices, both halved in width and
            // height first. With an odd depth the last slice is not used: depth 5 gives 2 slices
            // made from inputs 0 to 3. Once depth is 1 the simpler branch above takes over.
            for (int32_t j = 0; j < d; ++j)
            {
                uint8_t* dst = next + nextSlice * j;
                const PixelImageRef first(width, height, width * static_cast<int32_t>(bpp), format,
                                          data + sliceBytes * (2 * j));
                const PixelImageRef second(width, height, width * static_cast<int32_t>(bpp), format,
                                           data + sliceBytes * (2 * j + 1));
                PixelImageRef(w, h, w * static_cast<int32_t>(bpp), format, dst)
                    .BlitFrom(first, kBlitBilinear);
                PixelImageRef(w, h, w * static_cast<int32_t>(bpp), format, temporary)
                    .BlitFrom(second, kBlitBilinear);
                // The sum is made as int, so it cannot wrap at 255; the halves are cut off, so 255
                // and 254 average to 254.
                for (size_t i = 0; i < nextSlice; ++i)
                    dst[i] = static_cast<uint8_t>((dst[i] + temporary[i]) / 2);
            }
        }
        data = next;
        width = w;
        height = h;
        depth = d;
    }
    FreeWithLabel(temporary, kMemTextureId);
}

// ---- pixel access --------------------------------------------------------

void SetImagePixel(const PixelImageRef& image, int32_t x, int32_t y, bool clamp, const ColorRGBAf& colour)
{
    if (!image.HasPixels())
        return;
    const TextureFormat format = image.GetFormat();
    // Coordinates are brought into range first, so no x or y counts as an error here.
    x = Address(x, image.GetWidth(), clamp);
    y = Address(y, image.GetHeight(), clamp);
    uint8_t* p = image.GetRow(y) + static_cast<size_t>(x) * GetBytesPerPixel(format);
    if (!WriteTexel(p, format, colour))
        ErrorString(kUnsupportedWrite);
}

ColorRGBA32 GetImagePixel32(const uint8_t* data, int32_t width, int32_t height, TextureFormat format,
                            bool clamp, int32_t x, int32_t y)
{
    // White is the answer for empty input, which is silent, and for unreadable formats, which are
    // also reported.
    const ColorRGBA32 white(255, 255, 255, 255);
    if (data == nullptr || width < 1 || height < 1)
        return white;
    x = Address(x, width, clamp);
    y = Address(y, height, clamp);
    if (IsDXT(format))
    {
        uint8_t block[64];
        if (DecodeDXTBlock(data, width, format, x, y, block))
        {
            // The decoded block is 4 by 4 texels of 4 bytes, so only the position within the block
            // matters: texel (9, 5) is column 1 of row 1, at byte 20.
            const uint8_t* p = block + ((y % 4) * 4 + (x % 4)) * 4;
            return ColorRGBA32(p[0], p[1], p[2], p[3]);
        }
        ErrorString(kUnsupportedRead);
        return white;
    }
    ColorRGBA32 c;
    const size_t bpp = GetBytesPerPixel(format);
    // These tests come before ReadTexel32 because the byte offset has no meaning for
    // block-compressed data or for a format without a texel size.
    if (!IsCompressedTextureFormat(format) && bpp != 0 &&
        ReadTexel32(data + (static_cast<size_t>(y) * width + x) * bpp, format, c))
        return c;
    ErrorString(kUnsupportedRead);
    return white;
}

ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int32_t width, int32_t height, TextureFormat format,
                                 bool clamp, float u, float v)
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    const bool direct = format == kTexFormatAlpha8 || format == kTexFormatRGB24 ||
                        format == kTexFormatRGBA32 || format == kTexFormatARGB32 ||
                        format == kTexFormatBGRA32;
    if (!direct && !IsDXT(format))
    {
        ErrorString(kUnsupportedRead);
        return white;
    }
    if (data == nullptr || width < 1 || height < 1)
        return white;
    // There is no half-texel shift, so whole values of x fall exactly on a texel. At width 4, u =
    // 0.5 gives x = 2 and reads texel 2 alone, while u = 0.625 gives 2.5 and mixes texels 2 and 3
    // equally.
    const float x = u * static_cast<float>(width);
    const float y = v * static_cast<float>(height);
    // A cast alone rounds toward zero, which would give a negative fraction left of the image.
    // Here -0.25 becomes about -1.25 and then -1, so fx is 0.75.
    auto floorOf = [](float f) { return static_cast<int32_t>(f < 0.0f ? f - 0.99999994f : f); };
    const int32_t ix = floorOf(x), iy = floorOf(y);
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    ColorRGBAf c[4]; // (ix, iy), (ix + 1, iy), (ix, iy + 1), (ix + 1, iy + 1)
    if (IsDXT(format))
    {
        // When all four texels lie inside the image one block read fetches them together. At the
        // borders each is wrapped or clamped by itself, since the block read refuses rectangles
        // that cross an edge.
        if (ix >= 0 && iy >= 0 && ix + 1 < width && iy + 1 < height)
        {
            ColorRGBAf block[4];
            if (!GetImagePixelBlock(data, width, height, format, ix, iy, 2, 2, block))
                return white;
            for (int i = 0; i < 4; ++i)
                c[i] = block[i];
        }
        else
        {
            for (int i = 0; i < 4; ++i)
            {
                uint8_t block[64];
                // Bit 0 of i steps in x and bit 1 steps in y, which gives the order noted at the
                // declaration of c.
                const int32_t px = Address(ix + (i & 1), width, clamp),
                              py = Address(iy + (i >> 1), height, clamp);
                if (!DecodeDXTBlock(data, width, format, px, py, block))
                {
                    ErrorString(kUnsupportedRead);
                    return white;
                }
                const uint8_t* p = block + ((py % 4) * 4 + (px % 4)) * 4;
                c[i] = ToFloat(ColorRGBA32(p[0], p[1], p[2], p[3]));
            }
        }
    }
    else
    {
        const size_t bpp = GetBytesPerPixel(format);
        for (int i = 0; i < 4; ++i)
        {
            const int32_t px = Address(ix + (i & 1), width, clamp),
                          py = Address(iy + (i >> 1), height, clamp);
            ColorRGBA32 t;
            ReadTexel32(data + (static_cast<size_t>(py) * width + px) * bpp, format, t);
            c[i] = ToFloat(t);
        }
    }
    // Blends along x in both rows, then along y between them. The four weights add up to 1, so a
    // flat area keeps its colour.
    auto mix = [&](float a, float b, float cc, float d)
    { return (a * (1.0f - fx) + b * fx) * (1.0f - fy) + (cc * (1.0f - fx) + d * fx) * fy; };
    return ColorRGBAf(mix(c[0].r, c[1].r, c[2].r, c[3].r), mix(c[0].g, c[1].g, c[2].g, c[3].g),
                      mix(c[0].b, c[1].b, c[2].b, c[3].b), mix(c[0].a, c[1].a, c[2].a, c[3].a));
}

// Fills colours row by row, blockWidth entries per row, so it must hold blockWidth * blockHeight
// items. The rectangle has to lie wholly inside the image; nothing is wrapped or clamped.
bool GetImagePixelBlock(const uint8_t* data, int32_t width, int32_t height, TextureFormat format, int32_t x,
                        int32_t y, int32_t blockWidth, int32_t blockHeight, ColorRGBAf* colours)
{
    if (blockWidth < 1 || blockHeight < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    char message[255];
    if (FormatRectangleError(x, y, blockWidth, blockHeight, width, height, message, sizeof(message), true))
    {
        ErrorString(message);
        return false;
    }
    const bool direct = format == kTexFormatAlpha8 || format == kTexFormatRGB24 ||
                        format == kTexFormatRGBA32 || format == kTexFormatARGB32 ||
                        format == kTexFormatRGB565 || format == kTexFormatBGRA32;
    // The result of ReadTexel32 can be ignored in this branch because every format in the list is
    // one it handles.
    if (direct)
    {
        const size_t bpp = GetBytesPerPixel(format);
        for (int32_t j = 0; j < blockHeight; ++j)
            for (int32_t i = 0; i < blockWidth; ++i)
            {
                ColorRGBA32 t;
                ReadTexel32(data + (static_cast<size_t>(y + j) * width + (x + i)) * bpp, format, t);
                colours[j * blockWidth + i] = ToFloat(t);
            }
        return true;
    }
    if (IsDXT(format))
    {
        // Widens the rectangle to whole 4x4 blocks. For x = 5 and blockWidth 6, x0 is 4 and x1 is
        // 12, so 8 columns are decoded and the first wanted texel is in column 1.
        const int32_t x0 = x & ~3, y0 = y & ~3;
        const int32_t x1 = (x + blockWidth + 3) & ~3, y1 = (y + blockHeight + 3) & ~3;
        const int32_t areaWidth = x1 - x0, areaHeight = y1 - y0;
        const size_t bytes = static_cast<size_t>(areaWidth) * areaHeight * 4;
        alignas(16) uint8_t stack[1984];
        // This is the same as bytes <= 1984, the size of stack. That covers up to 31 blocks of 64
        // bytes; larger areas use a temporary allocation, which is freed below whether or not
        // decoding worked.
        const bool onStack = bytes + 15 <= 1999;
        uint8_t* area = onStack ? stack : static_cast<uint8_t*>(MallocWithLabel(bytes, 16, kMemTempAllocId));
        if (area == nullptr)
            return false;
        const size_t blockBytes = format == kTexFormatDXT1 ? 8 : 16;
        const size_t blocksAcross = (width + 3) / 4;
        bool decoded = true;
        // Decodes one row of blocks per pass. The wanted blocks are only neighbours in memory
        // within a row, as the next row starts blocksAcross blocks further on, so a single call
        // over the full height would read the wrong blocks.
        for (int32_t by = y0; by < y1 && decoded; by += 4)
            decoded = DecompressTextureImage(
                format, areaWidth, 4,
                data + (static_cast<size_t>(by / 4) * blocksAcross + x0 / 4) * blockBytes, areaWidth, 4,
                area + static_cast<size_t>(by - y0) * areaWidth * 4);
        if (decoded)
            for (int32_t j = 0; j < blockHeight; ++j)
                for (int32_t i = 0; i < blockWidth; ++i)
                {
                    const uint8_t* p =
                        area + ((static_cast<size_t>(y - y0 + j) * areaWidth) + (x - x0 + i)) * 4;
                    colours[j * blockWidth + i] = ToFloat(ColorRGBA32(p[0], p[1], p[2], p[3]));
                }
        if (!onStack)
            FreeWithLabel(area, kMemTempAllocId);
        if (decoded)
            return true;
    }
    ErrorString(kUnsupportedRead);
    return false;
}

bool SetImagePixelBlock(uint8_t* data, int32_t width, int32_t height, TextureFormat format, int32_t x,
                        int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t arraySize,
                        const ColorRGBAf* colours)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedWrite);
        return false;
    }
    if (blockWidth < 1 || blockHeight < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Compared in 64 bits so that a huge rectangle cannot overflow to a small product and pass. A
    // longer array is accepted, and the surplus is ignored.
    if (int64_t(arraySize) < int64_t(blockWidth) * blockHeight)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    char message[255];
    if (FormatRectangleError(x, y, blockWidth, blockHeight, width, height, message, sizeof(message), false))
    {
        ErrorString(message);
        return false;
    }
    const size_t bpp = GetBytesPerPixel(format);
    for (int32_t j = 0; j < blockHeight; ++j)
        for (int32_t i = 0; i < blockWidth; ++i)
            if (!WriteTexel(data + (static_cast<size_t>(y + j) * width + (x + i)) * bpp, format,
                            colours[j * blockWidth + i]))
            {
                ErrorString(kUnsupportedWrite);
                return false;
            }
    return true;
}
