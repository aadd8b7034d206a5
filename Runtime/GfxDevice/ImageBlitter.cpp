// The driver of the image blitter: picks a row copy, a span converter or the
// float path, computes the 16.16 sampling steps and runs the rows.
#include "Runtime/GfxDevice/ImageBlitter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
// Precomputed share of each channel in a grey value, so that a conversion can add three table
// entries instead of multiplying.
struct GreyWeights
{
    GreyWeightEntry entries[256];

    GreyWeights()
    {
        for (int i = 0; i < 256; ++i)
        {
            // 32-bit float products, truncated: white weighs 254, not 255.
            const float v = static_cast<float>(i);
            // For white the products 29.07, 149.69 and 76.25 become 29, 149 and 76, which add up
            // to 254.
            entries[i].blue = static_cast<uint8_t>(static_cast<int>(v * 0.114f));
            entries[i].green = static_cast<uint8_t>(static_cast<int>(v * 0.587f));
            entries[i].red = static_cast<uint8_t>(static_cast<int>(v * 0.299f));
            entries[i].zero = 0;
        }
    }
};

// Exchanges two rows unit by unit. Going through memcpy means that the rows need not be aligned
// for Unit.
template <typename Unit> void SwapRows(uint8_t* top, uint8_t* bottom, size_t units)
{
    Unit* a = reinterpret_cast<Unit*>(top);
    Unit* b = reinterpret_cast<Unit*>(bottom);
    for (size_t i = 0; i < units; ++i)
    {
        Unit t;
        std::memcpy(&t, a + i, sizeof(Unit));
        std::memcpy(a + i, b + i, sizeof(Unit));
        std::memcpy(b + i, &t, sizeof(Unit));
    }
}
} // namespace

const GreyWeightEntry* GetGreyWeightTable()
{
    // Filled once on first use; blits from several threads wait for it.
    static const GreyWeights table;
    return table.entries;
}

// Yields 16.16 fixed-point steps for one axis; d and s must be at least 1. Nearest sampling starts
// half a step in: 4 source pixels onto 2 give step 2.0 and start 1.0, which picks pixels 1 and 3.
void ComputeBlitSteps(int32_t d, int32_t s, bool bilinear, uint32_t& step, uint32_t& start)
{
    // In 64 bits: s << 16 overflows 32 signed bits from s = 32768 on, which
    // would step outside the source. Below that the results are the same.
    const int64_t fixedSource = int64_t(s) << 16;
    if (!bilinear)
    {
        step = static_cast<uint32_t>(fixedSource / d);
        start = step >> 1;
    }
    else if (d < s)
    {
        step = static_cast<uint32_t>(fixedSource / d);
        // Shifts back by half a pixel so that filtering centres on the covered pixels: 4 onto 2
        // samples at 0.5 and 2.5, midway between pixels 0 and 1, then 2 and 3.
        start = (step >> 1) - 0x8000;
    }
    else
    {
        // Enlarging spreads the samples from the first source pixel to the last: 2 onto 4 gives
        // step 0x5555 and positions 0, 0x5555, 0xAAAA and 0xFFFF. A single destination pixel would
        // divide by zero, hence the 1.
        const int64_t span = d - 1 == 0 ? 1 : d - 1;
        step = static_cast<uint32_t>((fixedSource - 0x10000) / span);
        start = 0;
    }
}

// Empty surfaces and null pixels are ignored. Differing sizes stretch only in nearest or bilinear
// mode; in any other mode the overlapping top-left part is copied unscaled.
void BlitConvert(const BlitSurface& destination, const BlitSurface& source, int32_t mode)
{
    // The result is not needed here; the call makes sure that the table is filled before any row
    // is converted.
    GetGreyWeightTable();
    if (destination.width < 1 || destination.height < 1 || source.width < 1 || source.height < 1 ||
        destination.pixels == nullptr || source.pixels == nullptr)
        return;
    const bool sizesDiffer = destination.width != source.width || destination.height != source.height;
    const bool formatsDiffer = destination.format != source.format;
    uint32_t work = formatsDiffer ? uint32_t(kSpanConvert) : 0u;
    if (sizesDiffer && mode == kBlitNearest)
        work |= kSpanStretch;
    else if (sizesDiffer && mode == kBlitBilinear)
        work |= kSpanStretch | kSpanFilter;

    if (work == 0)
    {
        // The smaller size counts on each axis, so a 100x50 source on a 64x64 destination copies
        // 64x50 pixels and leaves the rest alone.
        const int32_t rows = std::min(destination.height, source.height);
        const size_t bytes =
            static_cast<size_t>(std::min(destination.width, source.width)) * source.format.GetBytesPerPixel();
        uint8_t* dst = destination.pixels;
        const uint8_t* src = source.pixels;
        for (int32_t row = 0; row < rows; ++row, dst += destination.pitch, src += source.pitch)
            std::memmove(dst, src, bytes);
        return;
    }

    // One non-integer format is enough for the float path. It comes after the plain copy, so float
    // surfaces of equal format that need no stretching are still moved as raw bytes.
    if (!destination.format.Has(kPixelInteger) || !source.format.Has(kPixelInteger))
    {
        BlitFloatFormats(destination, source, mode);
        return;
    }

    SpanConverter converter;
    // Converting and stretching at once samples the nearest pixel.
    SelectSpanConverter(converter, destination.format, source.format,
                        formatsDiffer ? (work & ~kSpanFilter) : work);
    // Without a converter for this pair of formats the destination stays untouched.
    if (converter.span == nullptr)
        return;

    if ((work & kSpanStretch) == 0)
    {
        SpanJob job = {};
        job.count = std::min(destination.width, source.width);
        const int32_t rows = std::min(destination.height, source.height);
        job.destination = destination.pixels;
        job.source = source.pixels;
        for (int32_t row = 0; row < rows; ++row)
        {
            // There is no vertical blending without stretching, so both row pointers name the same
            // row.
            job.nextSource = job.source;
            converter.span(converter, job);
            job.destination += destination.pitch;
            job.source += source.pitch;
        }
        return;
    }

    // 16.16 positions address at most 65535 source pixels on an axis.
    if (source.width > 0xFFFF || source.height > 0xFFFF)
        return;
    // Taken from the selected converter, not from the mode argument: the filter is dropped when
    // formats differ, and the steps must suit the sampling that is really done.
    const bool bilinear = (converter.mode & kSpanFilter) != 0;
    uint32_t dx, x0, dy, y0;
    ComputeBlitSteps(destination.width, source.width, bilinear, dx, x0);
    ComputeBlitSteps(destination.height, source.height, bilinear, dy, y0);
    const uint8_t* lastRow = source.pixels + static_cast<ptrdiff_t>(source.pitch) * (source.height - 1);
    SpanJob job = {};
    job.count = destination.width;
    job.x = x0;
    job.xStep = dx;
    job.destination = destination.pixels;
    for (int32_t i = 0; i < destination.height; ++i)
    {
        // The upper 16 bits choose the source row and the lower 16 the blend with the next one.
        // Enlarging 2 rows to 4 with filtering, i = 3 gives 0xFFFF: row 0, blended almost fully
        // into row 1.
        const uint32_t y = y0 + static_cast<uint32_t>(i) * dy;
        job.source = source.pixels + static_cast<ptrdiff_t>(source.pitch) * (y >> 16);
        job.nextSource = job.source + source.pitch;
        // The last source row has none below it, so it blends with itself instead of reading past
        // the surface.
        if (job.nextSource > lastRow)
            job.nextSource = job.source;
        job.yFraction = y & 0xFFFF;
        converter.span(converter, job);
        job.destination += destination.pitch;
    }
}

// Reverses the row order in place. Formats that match none of the cases below, such as integer
// pixels wider than 4 bytes, are left unchanged.
void FlipSurfaceVertically(const BlitSurface& surface)
{
    if (surface.width == 0 || surface.height == 0 || surface.pixels == nullptr)
        return;
    const BlitPixelFormat& f = surface.format;
    const size_t bpp = f.GetBytesPerPixel();
    const size_t rowBytes = static_cast<size_t>(surface.width) * bpp;
    void (*swap)(uint8_t*, uint8_t*, size_t) = nullptr;
    size_t units = 0;
    // Half and float rows are exchanged channel by channel, so the number of channels per pixel
    // does not matter; integer rows are exchanged by whole pixels.
    if (f.Has(kPixelHalf))
    {
        swap = &SwapRows<uint16_t>;
        units = rowBytes / 2;
    }
    else if (f.Has(kPixelFloat))
    {
        swap = &SwapRows<uint32_t>;
        units = rowBytes / 4;
    }
    else if (f.Has(kPixelInteger) && bpp >= 1 && bpp <= 4)
    {
        struct Three
        {
            uint8_t b[3];
        };
        units = surface.width;
        swap = bpp == 1   ? &SwapRows<uint8_t>
               : bpp == 2 ? &SwapRows<uint16_t>
               : bpp == 3 ? &SwapRows<Three>
                          : &SwapRows<uint32_t>;
    }
    else
        return;
    uint8_t* top = surface.pixels;
    uint8_t* bottom = surface.pixels + static_cast<ptrdiff_t>(surface.pitch) * (surface.height - 1);
    // The two pointers meet in the middle: with 3 rows, 0 and 2 swap and row 1 stays. This relies
    // on a positive pitch.
    while (top < bottom)
    {
        swap(top, bottom, units);
        top += surface.pitch;
        bottom -= surface.pitch;
    }
}

// Rectangles that only touch do not intersect, and result is left alone on false. {0, 0, 10, 10}
// and {8, 8, 5, 5} give {8, 8, 2, 2}. It is written last, so it may be the same object as a or b.
bool IntersectRects(BlitRect& result, const BlitRect& a, const BlitRect& b)
{
    if (!(b.x < a.x + a.width && b.y < a.y + a.height && a.x <= b.x + b.width - 1 &&
          a.y <= b.y + b.height - 1))
        return false;
    const int32_t x = std::max(a.x, b.x);
    const int32_t y = std::max(a.y, b.y);
    const int32_t right = std::min(a.x + a.width - 1, b.x + b.width - 1);
    const int32_t bottom = std::min(a.y + a.height - 1, b.y + b.height - 1);
    // Catches empty rectangles that pass the first test: a with x 0 and width 0 inside a wider b
    // gives right = -1, below x = 0.
    if (x > right || y > bottom)
        return false;
    result = {x, y, right - x + 1, bottom - y + 1};
    return true;
}

// Copies source with its top-left corner at x, y, which may be negative, and clips it to the
// destination.
void BlitSurfaceAt(const BlitSurface& destination, int32_t x, int32_t y, const BlitSurface& source)
{
    if (destination.pixels == nullptr || source.pixels == nullptr)
        return;
    BlitRect area;
    if (!IntersectRects(area, {0, 0, destination.width, destination.height},
                        {x, y, source.width, source.height}))
        return;
    BlitSurface dst = destination;
    dst.width = area.width;
    dst.height = area.height;
    dst.pixels = destination.pixels + static_cast<ptrdiff_t>(destination.pitch) * area.y +
                 static_cast<ptrdiff_t>(destination.format.GetBytesPerPixel()) * area.x;
    BlitSurface src = source;
    src.width = area.width;
    src.height = area.height;
    // Skips the part of the source that was clipped off: at x = -3 a 10-pixel row starts from its
    // column 3 and at most 7 pixels remain.
    src.pixels = source.pixels + static_cast<ptrdiff_t>(source.pitch) * (area.y - y) +
                 static_cast<ptrdiff_t>(source.format.GetBytesPerPixel()) * (area.x - x);
    // Both surfaces now have the size of the clipped area, so nothing is stretched; differing
    // formats are still converted.
    BlitConvert(dst, src, kBlitUnscaled);
}
