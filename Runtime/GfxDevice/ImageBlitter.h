#pragma once
// The image blitter: copies a rectangle of pixels from one image to another,
// converting between pixel layouts and scaling on the way. Layouts are
// described by masks, so any two integer layouts of 8 to 32 bits convert by
// one rule; float and half layouts take a separate path.
#include "Runtime/GfxDevice/TextureFormat.h"

#include <cstdint>

enum : uint32_t
{
    kPixelInteger = 0x80000000u,
    kPixelHalf = 0x40000000u,
    kPixelFloat = 0x20000000u,
    kPixelRGB = 0x10000000u,
    kPixelGrey = 0x08000000u,
};

// Width and top bit of a channel mask; an empty mask has width 0, top 255.
void AnalyzeChannelMask(uint32_t mask, uint8_t& width, uint8_t& top);

struct BlitPixelFormat
{
    uint32_t flags = 0; // bits 0-15: bits per pixel; bits 27-31: type bits
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0; // the grey channel in a grey format
    uint32_t alphaMask = 0;
    uint8_t blueWidth = 0, greenWidth = 0, redWidth = 0, alphaWidth = 0;
    uint8_t blueTop = 0, greenTop = 0, redTop = 0, alphaTop = 0;

    BlitPixelFormat() = default;
    BlitPixelFormat(uint32_t bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                    uint32_t type);

    uint32_t GetBitsPerPixel() const { return flags & 0xFFFF; }
    uint32_t GetBytesPerPixel() const { return (flags >> 3) & 0x1FFF; }
    bool Has(uint32_t typeBit) const { return (flags & typeBit) != 0; }
    // Recomputes the width and top fields from the masks.
    void AnalyzeMasks();

    // Flags and masks only; the derived fields are not compared.
    bool operator==(const BlitPixelFormat& other) const
    {
        return flags == other.flags && redMask == other.redMask && greenMask == other.greenMask &&
               blueMask == other.blueMask && alphaMask == other.alphaMask;
    }
    bool operator!=(const BlitPixelFormat& other) const { return !(*this == other); }
};

// The blitter layout of a texture format; all fields 0 for formats without one.
BlitPixelFormat GetBlitterFormat(TextureFormat format);

// The six integer layouts that have hand-specialised converters.
enum KnownBlitFormat
{
    kBlitRGB332 = 0,
    kBlitRGB565,
    kBlitRGB888,
    kBlitARGB1555,
    kBlitARGB4444,
    kBlitARGB8888,
    kKnownBlitFormatCount
};
const BlitPixelFormat& GetKnownBlitFormat(int index);
// Index of the first equal known format, or -1.
int FindKnownBlitFormat(const BlitPixelFormat& format);

// A view of an image; owns nothing.
struct BlitSurface
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    BlitPixelFormat format;
    uint8_t* pixels = nullptr;
};

enum BlitMode : int32_t
{
    kBlitUnscaled = 0,
    kBlitNearest = 1,
    kBlitBilinear = 2,
};

struct BlitRect
{
    int32_t x, y, width, height;
};

// Grey weights per 8-bit value: blue, green, red, zero.
struct GreyWeightEntry
{
    uint8_t blue, green, red, zero;
};
const GreyWeightEntry* GetGreyWeightTable();

// Conversion modes of a span converter.
enum : uint32_t
{
    kSpanStretch = 1,
    kSpanConvert = 2,
    kSpanFilter = 4,
};

struct SpanJob
{
    uint8_t* destination;
    const uint8_t* source;
    const uint8_t* nextSource;
    int32_t count;
    uint32_t x;
    uint32_t xStep;
    uint32_t yFraction;
};

struct SpanConverter;
typedef void (*SpanFunction)(const SpanConverter& converter, const SpanJob& job);

struct SpanConverter
{
    uint32_t redLeft, redRight, redMask;
    uint32_t greenLeft, greenRight, greenMask;
    uint32_t blueLeft, blueRight, blueMask;
    uint32_t alphaLeft, alphaRight, alphaMask;
    uint32_t greyLeft, greyRight, greyMask;
    uint32_t alphaFill;
    BlitPixelFormat destinationFormat;
    BlitPixelFormat sourceFormat;
    uint32_t mode;
    SpanFunction span;
};

// Leaves converter.span null when no converter exists for the pair and mode.
void SelectSpanConverter(SpanConverter& converter, const BlitPixelFormat& destination,
                         const BlitPixelFormat& source, uint32_t mode);

// Copies source into destination, converting the format and, in modes 1 and 2,
// stretching to the destination's size. Source and destination must not overlap.
void BlitConvert(const BlitSurface& destination, const BlitSurface& source, int32_t mode);
void FlipSurfaceVertically(const BlitSurface& surface);
bool IntersectRects(BlitRect& result, const BlitRect& a, const BlitRect& b);
// Copies source with its top-left pixel at (x, y), clipped, converting, unscaled.
void BlitSurfaceAt(const BlitSurface& destination, int32_t x, int32_t y, const BlitSurface& source);

// 16.16 sampling step and start of one axis (destination size d, source size s).
void ComputeBlitSteps(int32_t d, int32_t s, bool bilinear, uint32_t& step, uint32_t& start);

// Float and half formats (the span converters handle integer channels only).
void BlitFloatFormats(const BlitSurface& destination, const BlitSurface& source, int32_t mode);
void ConvertIntegerToFloat(const BlitSurface& destination, const BlitSurface& source);
void ConvertFloatToInteger(const BlitSurface& destination, const BlitSurface& source);
void ConvertFloatChannels(const BlitSurface& destination, const BlitSurface& source);
void BilinearStretchFloat(const BlitSurface& destination, const BlitSurface& source);
void BilinearStretchHalf(const BlitSurface& destination, const BlitSurface& source);
float HalfToFloat(uint16_t half);
// Rounds to nearest, halfway cases away from zero; overflow gives infinity.
uint16_t FloatToHalf(float value);
