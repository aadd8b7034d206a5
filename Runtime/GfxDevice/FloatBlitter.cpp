// The blitter's path for half-float and 32-bit float channels: conversion
// against integer formats, between half and float, and bilinear stretching of
// four-float images.
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GfxDevice/ImageBlitter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
const char* const kOnlyRGBAFloat = "Bilinear floating-point blitter is only supported for RGBA float formats";
const char* const kDifferentFormats =
    "Bilinear floating-point blitter is not supported for different pixel formats";

// Lookup tables for both directions. halfToFloat holds the float bits of each of the 65536 halves.
// exponentBase is indexed by a float's top nine bits, sign and exponent; it holds the half's sign
// and exponent where a shift and a round are enough, or 0 where FloatToHalf must take its slower
// path.
struct HalfTables
{
    uint32_t halfToFloat[65536];
    uint16_t exponentBase[512];

    HalfTables()
    {
        for (uint32_t h = 0; h < 65536; ++h)
            halfToFloat[h] = ConvertHalfBits(static_cast<uint16_t>(h));
        for (uint32_t i = 0; i < 512; ++i)
        {
            const uint32_t e = i & 0xFF;
            uint16_t value = 0;
            // The float exponent bias is 127 and the half's is 15, a difference of 112, so
            // exponents 113 to 141 map to half exponents 1 to 29: 1.0f has 127 and gives 0x3C00.
            // Exponent 142 is left out because rounding can carry it to infinity, which the slower
            // path handles.
            if (e >= 113 && e <= 141)
                value = static_cast<uint16_t>(((e - 112) << 10) | ((i & 0x100) ? 0x8000 : 0));
            exponentBase[i] = value;
        }
    }

    static uint32_t ConvertHalfBits(uint16_t h)
    {
        const uint32_t sign = uint32_t(h & 0x8000) << 16;
        uint32_t exponent = (h >> 10) & 0x1F;
        uint32_t mantissa = h & 0x3FF;
        if (exponent == 0)
        {
            if (mantissa == 0)
                return sign;
            // Denormal half: normalise it.
            exponent = 113;
            // Each shift moves the leading one towards bit 10 and lowers the exponent by one. The
            // smallest half, 0x0001, takes ten shifts and ends at exponent 103, which is 2^-24.
            while ((mantissa & 0x400) == 0)
            {
                mantissa <<= 1;
                --exponent;
            }
            mantissa &= 0x3FF;
            return sign | (exponent << 23) | (mantissa << 13);
        }
        if (exponent == 31)
            return sign | 0x7F800000u | (mantissa << 13);
        return sign | ((exponent + 112) << 23) | (mantissa << 13);
    }
};

// Built at program start, before any blit can run.
const HalfTables g_HalfTables;

void RaiseOverflow()
{
    // Squaring 1e10 leaves the float range on the second round, which raises the floating-point
    // overflow condition; volatile keeps the compiler from dropping arithmetic whose result goes
    // unused.
    volatile float v = 1e10f;
    for (int i = 0; i < 10; ++i)
        v = v * v;
}

// A temporary image with tightly packed rows that frees its pixels when it goes out of scope.
// Copying is disabled because two owners would free the same memory. The allocation may fail, so
// users test pixels for null first.
struct OwnedBlitSurface : BlitSurface
{
    OwnedBlitSurface(int32_t w, int32_t h, const BlitPixelFormat& f)
    {
        width = w;
        height = h;
        format = f;
        const size_t bpp = f.GetBytesPerPixel();
        pitch = static_cast<int32_t>(w * bpp);
        pixels = static_cast<uint8_t*>(
            MallocWithLabel(bpp * (static_cast<size_t>(w) * static_cast<size_t>(h) + 1), 16, kMemTextureId));
    }
    ~OwnedBlitSurface() { FreeWithLabel(pixels, kMemTextureId); }
    OwnedBlitSurface(const OwnedBlitSurface&) = delete;
    OwnedBlitSurface& operator=(const OwnedBlitSurface&) = delete;
};

const BlitPixelFormat& ARGB8888()
{
    return GetKnownBlitFormat(kBlitARGB8888);
}

// True for the listed integer layouts, whose channels each fill one whole byte, so the direct
// loops can pick a channel by byte number. Other integer formats go through an ARGB8888 temporary.
bool IsDirectFormat(const BlitPixelFormat& f)
{
    static const BlitPixelFormat kDirect[4] = {
        BlitPixelFormat(32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000, kPixelInteger),
        BlitPixelFormat(32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF, kPixelInteger),
        BlitPixelFormat(24, 0xFF0000, 0x00FF00, 0x0000FF, 0, kPixelInteger),
        BlitPixelFormat(24, 0x0000FF, 0x00FF00, 0xFF0000, 0, kPixelInteger),
    };
    for (const BlitPixelFormat& d : kDirect)
        if (d == f)
            return true;
    return false;
}

// Channel order used by the per-channel loops: red, green, blue, alpha.
void ChannelMasks(const BlitPixelFormat& f, uint32_t masks[4], uint8_t tops[4])
{
    masks[0] = f.redMask;
    masks[1] = f.greenMask;
    masks[2] = f.blueMask;
    masks[3] = f.alphaMask;
    // The per-channel loops use a top as a bit number in integer formats, divided by 8 to find the
    // byte, and as an element index in half and float formats.
    tops[0] = f.redTop;
    tops[1] = f.greenTop;
    tops[2] = f.blueTop;
    tops[3] = f.alphaTop;
}

float ReadElement(const uint8_t* pixel, bool half, int index)
{
    if (half)
    {
        uint16_t h;
        // memcpy puts no alignment demand on the pixel address.
        std::memcpy(&h, pixel + 2 * index, 2);
        return HalfToFloat(h);
    }
    float f;
    std::memcpy(&f, pixel + 4 * index, 4);
    return f;
}

void WriteElement(uint8_t* pixel, bool half, int index, float value)
{
    if (half)
    {
        const uint16_t h = FloatToHalf(value);
        std::memcpy(pixel + 2 * index, &h, 2);
    }
    else
        std::memcpy(pixel + 4 * index, &value, 4);
}

void DirectIntegerToFloat(const BlitSurface& dst, const BlitSurface& src)
{
    uint32_t dm[4], sm[4];
    uint8_t dt[4], st[4];
    ChannelMasks(dst.format, dm, dt);
    ChannelMasks(src.format, sm, st);
    const bool half = dst.format.Has(kPixelHalf);
    const float kScale = 0.003921569f;
    const int32_t w = std::min(dst.width, src.width);
    const int32_t h = std::min(dst.height, src.height);
    const size_t dstBpp = dst.format.GetBytesPerPixel();
    const size_t srcBpp = src.format.GetBytesPerPixel();
    for (int32_t y = 0; y < h; ++y)
    {
        uint8_t* d = dst.pixels + static_cast<ptrdiff_t>(dst.pitch) * y;
        const uint8_t* s = src.pixels + static_cast<ptrdiff_t>(src.pitch) * y;
        for (int32_t x = 0; x < w; ++x, d += dstBpp, s += srcBpp)
            for (int c = 0; c < 4; ++c)
            {
                if (dm[c] == 0)
                    continue;
                // A channel the source lacks counts as 255, so a missing alpha becomes 1.0. A mask
                // of 0xFF0000 covers bits 16 to 23, which all divide to byte 2.
                const uint32_t v = sm[c] != 0 ? s[st[c] / 8] : 255;
                WriteElement(d, half, dt[c], static_cast<float>(v) * kScale);
            }
    }
}

void DirectFloatToInteger(const BlitSurface& dst, const BlitSurface& src)
{
    uint32_t dm[4], sm[4];
    uint8_t dt[4], st[4];
    ChannelMasks(dst.format, dm, dt);
    ChannelMasks(src.format, sm, st);
    const bool half = src.format.Has(kPixelHalf);
    const int32_t w = std::min(dst.width, src.width);
    const int32_t h = std::min(dst.height, src.height);
    const size_t dstBpp = dst.format.GetBytesPerPixel();
    const size_t srcBpp = src.format.GetBytesPerPixel();
    for (int32_t y = 0; y < h; ++y)
    {
        uint8_t* d = dst.pixels + static_cast<ptrdiff_t>(dst.pitch) * y;
        const uint8_t* s = src.pixels + static_cast<ptrdiff_t>(src.pitch) * y;
        for (int32_t x = 0; x < w; ++x, d += dstBpp, s += srcBpp)
            for (int c = 0; c < 4; ++c)
            {
                if (dm[c] == 0)
                    continue;
                const float f = sm[c] != 0 ? ReadElement(s, half, st[c]) : 1.0f;
                uint8_t byte;
                // The range tests come before the cast because converting NaN or a float outside
                // the int range is undefined. Within range, adding 0.5 rounds to nearest: 0.5
                // gives 128.
                if (!(f >= 0.0f)) // below zero, and NaN
                    byte = 0;
                else if (f > 1.0f)
                    byte = 255;
                else
                    byte = static_cast<uint8_t>(static_cast<int>(f * 255.0f + 0.5f));
                d[dt[c] / 8] = byte;
            }
    }
}

bool HasPixelType(const BlitPixelFormat& f)
{
    return f.Has(kPixelInteger) || f.Has(kPixelHalf) || f.Has(kPixelFloat);
}
} // namespace

float HalfToFloat(uint16_t half)
{
    float f;
    std::memcpy(&f, &g_HalfTables.halfToFloat[half], 4);
    return f;
}

// Tries the exponent table first, then handles the values that become denormal, zero, infinity or
// NaN and those with exponent 142. A value halfway between two halves rounds away from zero.
uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    if ((bits & 0x7FFFFFFF) == 0)
        return 0;
    const uint32_t sign = (bits >> 16) & 0x8000;
    uint32_t exponent = (bits >> 23) & 0xFF;
    uint32_t mantissa = bits & 0x7FFFFF;
    const uint16_t base = g_HalfTables.exponentBase[bits >> 23];
    // A carry out of the mantissa runs into the exponent field and still gives the right result:
    // the float just below 2.0 has base 0x3C00 and a rounded mantissa of 0x400, which add up to
    // 0x4000, the half for 2.0.
    if (base != 0)
        return static_cast<uint16_t>(base + ((mantissa + 0x1000) >> 13));
    if (exponent <= 112)
    {
        if (exponent < 102)
            return 0;
        // Values under 2^-14 become denormal halves: the implicit leading one is made explicit and
        // shifted down. 2^-25, with exponent 102, shifts to 0x1000, rounds up and gives 0x0001;
        // smaller magnitudes have already returned 0.
        uint32_t m = (mantissa | 0x800000) >> (113 - exponent);
        if (m & 0x1000)
            m += 0x2000;
        return static_cast<uint16_t>(sign | (m >> 13));
    }
    if (exponent == 255)
        return static_cast<uint16_t>(sign | 0x7C00 | (mantissa >> 13));
    if (mantissa & 0x1000)
    {
        mantissa += 0x2000;
        // Rounding can overflow the 23-bit mantissa, which then restarts at 0 with the next
        // exponent. 65520.0f moves from exponent 142 to 143 this way and becomes infinity, while
        // 65504.0f gives 0x7BFF.
        if (mantissa & 0x800000)
        {
            mantissa = 0;
            ++exponent;
        }
    }
    if (exponent - 112 >= 31)
    {
        RaiseOverflow();
        return static_cast<uint16_t>(sign | 0x7C00);
    }
    return static_cast<uint16_t>(sign | ((exponent - 112) << 10) | (mantissa >> 13));
}

void ConvertIntegerToFloat(const BlitSurface& destination, const BlitSurface& source)
{
    if (IsDirectFormat(source.format))
    {
        DirectIntegerToFloat(destination, source);
        return;
    }
    OwnedBlitSurface temp(source.width, source.height, ARGB8888());
    if (temp.pixels == nullptr)
        return;
    BlitConvert(temp, source, kBlitUnscaled);
    DirectIntegerToFloat(destination, temp);
}

void ConvertFloatToInteger(const BlitSurface& destination, const BlitSurface& source)
{
    if (IsDirectFormat(destination.format))
    {
        DirectFloatToInteger(destination, source);
        return;
    }
    OwnedBlitSurface temp(destination.width, destination.height, ARGB8888());
    if (temp.pixels == nullptr)
        return;
    // The reverse order of ConvertIntegerToFloat: floats become bytes first, then the general
    // blitter packs them into the destination format.
    DirectFloatToInteger(temp, source);
    BlitConvert(destination, temp, kBlitUnscaled);
}

// Converts between half and float pixels channel by channel, so the two formats may order their
// channels differently or lack some; a channel absent from the source is written as 1.0.
void ConvertFloatChannels(const BlitSurface& destination, const BlitSurface& source)
{
    uint32_t dm[4], sm[4];
    uint8_t dt[4], st[4];
    ChannelMasks(destination.format, dm, dt);
    ChannelMasks(source.format, sm, st);
    const bool dstHalf = destination.format.Has(kPixelHalf);
    const bool srcHalf = source.format.Has(kPixelHalf);
    const int32_t w = std::min(destination.width, source.width);
    const int32_t h = std::min(destination.height, source.height);
    const size_t dstBpp = destination.format.GetBytesPerPixel();
    const size_t srcBpp = source.format.GetBytesPerPixel();
    for (int32_t y = 0; y < h; ++y)
    {
        uint8_t* d = destination.pixels + static_cast<ptrdiff_t>(destination.pitch) * y;
        const uint8_t* s = source.pixels + static_cast<ptrdiff_t>(source.pitch) * y;
        for (int32_t x = 0; x < w; ++x, d += dstBpp, s += srcBpp)
            for (int c = 0; c < 4; ++c)
            {
                if (dm[c] == 0)
                    continue;
                if (sm[c] != 0 && dstHalf == srcHalf)
                {
                    // Same element type: copied bit for bit.
                    const size_t size = dstHalf ? 2 : 4;
                    std::memcpy(d + size * dt[c], s + size * st[c], size);
                    continue;
                }
                const float v = sm[c] != 0 ? ReadElement(s, srcHalf, st[c]) : 1.0f;
                WriteElement(d, dstHalf, dt[c], v);
            }
    }
}

// Samples the source at 16.16 fixed-point positions: the high half selects a row or column, the
// low half weighs it against the next one. Position 0x18000 means index 1 with fraction 0.5, an
// even mix of 1 and 2.
void BilinearStretchFloat(const BlitSurface& destination, const BlitSurface& source)
{
    // Elements are blended by storage position without looking at the masks, which works only when
    // both formats are equal.
    if (destination.format != source.format)
    {
        ErrorString(kDifferentFormats);
        return;
    }
    if (source.format.GetBitsPerPixel() != 128)
    {
        ErrorString(kOnlyRGBAFloat);
        return;
    }
    if (source.width > 0xFFFF || source.height > 0xFFFF)
        return; // beyond what 16.16 positions address
    uint32_t dx, x0, dy, y0;
    ComputeBlitSteps(destination.width, source.width, true, dx, x0);
    ComputeBlitSteps(destination.height, source.height, true, dy, y0);
    const uint32_t lastRow = static_cast<uint32_t>(source.height - 1);
    const uint32_t lastColumn = static_cast<uint32_t>(source.width - 1);
    const float kFraction = 1.0f / 65536.0f;
    for (int32_t i = 0; i < destination.height; ++i)
    {
        const uint32_t y = y0 + static_cast<uint32_t>(i) * dy;
        // Clamping keeps both rows inside the image; on the last row they coincide, so the blend
        // returns that row.
        const uint32_t rowIndex = std::min(y >> 16, lastRow);
        const uint32_t nextIndex = std::min(rowIndex + 1, lastRow);
        // Pixels are reached through float pointers here, so the surface memory and pitch must
        // suit float alignment.
        const float* row =
            reinterpret_cast<const float*>(source.pixels + static_cast<ptrdiff_t>(source.pitch) * rowIndex);
        const float* next =
            reinterpret_cast<const float*>(source.pixels + static_cast<ptrdiff_t>(source.pitch) * nextIndex);
        const float fy = static_cast<float>(y & 0xFFFF) * kFraction;
        float* out =
            reinterpret_cast<float*>(destination.pixels + static_cast<ptrdiff_t>(destination.pitch) * i);
        for (int32_t j = 0; j < destination.width; ++j)
        {
            const uint32_t p = x0 + static_cast<uint32_t>(j) * dx;
            const uint32_t c = std::min(p >> 16, lastColumn);
            const uint32_t c1 = std::min(c + 1, lastColumn);
            const float fx = static_cast<float>(p & 0xFFFF) * kFraction;
            for (int e = 0; e < 4; ++e)
            {
                const float upper = row[c * 4 + e] * (1.0f - fx) + row[c1 * 4 + e] * fx;
                const float lower = next[c * 4 + e] * (1.0f - fx) + next[c1 * 4 + e] * fx;
                out[j * 4 + e] = (1.0f - fy) * upper + fy * lower;
            }
        }
    }
}

// Reports an error and writes no pixels, since half images are not stretched. Equal formats get
// the RGBA float message, others the mismatch message.
void BilinearStretchHalf(const BlitSurface& destination, const BlitSurface& source)
{
    ErrorString(destination.format == source.format ? kOnlyRGBAFloat : kDifferentFormats);
}

// Picks a conversion or a stretch from the element types of both formats. An integer source is
// handled before the destination's integer flag is tested, so with such a source the destination
// must be half or float.
void BlitFloatFormats(const BlitSurface& destination, const BlitSurface& source, int32_t mode)
{
    const BlitPixelFormat& df = destination.format;
    const BlitPixelFormat& sf = source.format;
    if (!HasPixelType(df) || !HasPixelType(sf))
        return;
    // Nearest and bilinear modes share the bilinear path here. With another mode, or with equal
    // sizes, the converters cover just the area both images share.
    const bool stretch = (destination.width != source.width || destination.height != source.height) &&
                         (mode == kBlitNearest || mode == kBlitBilinear);
    const bool srcInt = sf.Has(kPixelInteger), dstInt = df.Has(kPixelInteger);
    const bool srcHalf = sf.Has(kPixelHalf), dstHalf = df.Has(kPixelHalf);
    if (srcInt)
    {
        if (!stretch)
            ConvertIntegerToFloat(destination, source);
        else if (dstHalf)
            ErrorString(kOnlyRGBAFloat);
        else
        {
            // Conversion comes first because the stretcher accepts only equal float formats; the
            // temporary therefore has the source's size and the destination's format.
            OwnedBlitSurface temp(source.width, source.height, df);
            if (temp.pixels == nullptr)
                return;
            ConvertIntegerToFloat(temp, source);
            BilinearStretchFloat(destination, temp);
        }
        return;
    }
    if (dstInt)
    {
        if (!stretch)
            ConvertFloatToInteger(destination, source);
        else if (srcHalf)
            ErrorString(kOnlyRGBAFloat);
        else
        {
            // Here the stretch comes first, in the source's format, so blending works on floats
            // and rounding to integers happens afterwards.
            OwnedBlitSurface temp(destination.width, destination.height, sf);
            if (temp.pixels == nullptr)
                return;
            BilinearStretchFloat(temp, source);
            ConvertFloatToInteger(destination, temp);
        }
        return;
    }
    if (!stretch)
        ConvertFloatChannels(destination, source);
    else if (srcHalf && dstHalf)
        BilinearStretchHalf(destination, source);
    else if (srcHalf != dstHalf)
        ErrorString(kDifferentFormats);
    else
        BilinearStretchFloat(destination, source);
}
