// The span converters: small functions that convert or scale one row of
// pixels, and the rule that picks one for a pair of formats and a mode.
#include "Runtime/GfxDevice/ImageBlitter.h"

#include <cstring>
#include <mutex>

// Derives a channel's width and top bit from its mask, treating the mask as one contiguous run.
// For 0x07E0 the highest set bit is 10 and the lowest is 5, so top becomes 10 and width 10 - 5 + 1
// = 6.
void AnalyzeChannelMask(uint32_t mask, uint8_t& width, uint8_t& top)
{
    // Zero has to be caught first because __builtin_clz and __builtin_ctz are undefined for it. An
    // absent channel reads as width 0 and top 255, a position no 32-bit mask can have.
    if (mask == 0)
    {
        width = 0;
        top = 255;
        return;
    }
    const int high = 31 - __builtin_clz(mask);
    const int low = __builtin_ctz(mask);
    top = static_cast<uint8_t>(high);
    width = static_cast<uint8_t>(high - low + 1);
}

BlitPixelFormat::BlitPixelFormat(uint32_t bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                                 uint32_t type)
    : flags(bits | type | kPixelRGB), redMask(red), greenMask(green), blueMask(blue), alphaMask(alpha)
{
    AnalyzeMasks();
}

// Widths and top bits are derived copies of the masks, so this must run again after a mask is
// changed by hand.
void BlitPixelFormat::AnalyzeMasks()
{
    AnalyzeChannelMask(redMask, redWidth, redTop);
    AnalyzeChannelMask(greenMask, greenWidth, greenTop);
    AnalyzeChannelMask(blueMask, blueWidth, blueTop);
    AnalyzeChannelMask(alphaMask, alphaWidth, alphaTop);
}

// The masks apply to the pixel read with its first byte lowest, as ReadPixel does: RGB24 has red
// in 0x0000FF because red is the first byte in memory. A format without a case yields a
// default-constructed BlitPixelFormat.
BlitPixelFormat GetBlitterFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    {
        // Filled by hand because the mask constructor would add kPixelRGB, while the converters
        // are told apart by kPixelGrey. That also means AnalyzeMasks has to be called explicitly
        // here.
        BlitPixelFormat grey;
        grey.flags = 8 | kPixelInteger | kPixelGrey;
        grey.alphaMask = 0xFF;
        grey.AnalyzeMasks();
        return grey;
    }
    case kTexFormatARGB4444:
        return BlitPixelFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelInteger);
    case kTexFormatRGB24:
        return BlitPixelFormat(24, 0x0000FF, 0x00FF00, 0xFF0000, 0, kPixelInteger);
    case kTexFormatRGBA32:
        return BlitPixelFormat(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, kPixelInteger);
    case kTexFormatARGB32:
        return BlitPixelFormat(32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF, kPixelInteger);
    case kTexFormatARGBFloat:
        // A 128-bit pixel cannot be described by 32-bit positions, so each channel gets a single
        // bit that gives its place among the components: alpha 0, red 1, green 2, blue 3.
        // SelectSpanConverter turns away pixels above 32 bits, so these masks do not reach the
        // shift set-up.
        return BlitPixelFormat(128, 1u << 1, 1u << 2, 1u << 3, 1u << 0, kPixelFloat);
    case kTexFormatRGB565:
        return BlitPixelFormat(16, 0xF800, 0x07E0, 0x001F, 0, kPixelInteger);
    case kTexFormatBGR24:
        return BlitPixelFormat(24, 0xFF0000, 0x00FF00, 0x0000FF, 0, kPixelInteger);
    case kTexFormatRGBA4444:
        return BlitPixelFormat(16, 0xF000, 0x0F00, 0x00F0, 0x000F, kPixelInteger);
    case kTexFormatBGRA32:
        return BlitPixelFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, kPixelInteger);
    case kTexFormatRGBAHalf:
        return BlitPixelFormat(64, 1u << 0, 1u << 1, 1u << 2, 1u << 3, kPixelHalf);
    default:
        return BlitPixelFormat();
    }
}

namespace
{
struct KnownMasks
{
    uint32_t bits, red, green, blue, alpha;
};
// The row number is the format's index throughout: kKnownBytes, the cases of SelectFixed and
// FixedRow and the kBlit constants all rely on this order, so a row cannot be moved alone. The
// table is constexpr so that FixedPixel and FixedBilinear can derive their shifts at compile time.
constexpr KnownMasks kKnown[kKnownBlitFormatCount] = {
    {8, 0xE0, 0x1C, 0x03, 0},
    {16, 0xF800, 0x07E0, 0x001F, 0},
    {24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
    {16, 0x7C00, 0x03E0, 0x001F, 0x8000},
    {16, 0x0F00, 0x00F0, 0x000F, 0xF000},
    {32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000},
};

// The same rows as BlitPixelFormat objects, for comparison with a caller's format. Both accessors
// pass through g_KnownFormatsOnce before reading, so the first caller on any thread fills the
// table and the others wait for it.
BlitPixelFormat g_KnownFormats[kKnownBlitFormatCount];
std::once_flag g_KnownFormatsOnce;

void BuildKnownFormats()
{
    for (int i = 0; i < kKnownBlitFormatCount; ++i)
        g_KnownFormats[i] = BlitPixelFormat(kKnown[i].bits, kKnown[i].red, kKnown[i].green, kKnown[i].blue,
                                            kKnown[i].alpha, kPixelInteger);
}

// ---- pixel access --------------------------------------------------------

template <int Bytes> inline uint32_t ReadPixel(const uint8_t* p)
{
    // Building the value byte by byte makes it independent of host byte order and pointer
    // alignment. A 3-byte pixel never touches a fourth byte, which after the last pixel of a row
    // could lie outside the buffer.
    if constexpr (Bytes == 1)
        return p[0];
    else if constexpr (Bytes == 2)
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
    else if constexpr (Bytes == 3)
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    else
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

template <int Bytes> inline void WritePixel(uint8_t* p, uint32_t v)
{
    // Bits above the pixel size are dropped, and a 3-byte write leaves the first byte of the next
    // pixel alone.
    p[0] = uint8_t(v);
    if constexpr (Bytes >= 2)
        p[1] = uint8_t(v >> 8);
    if constexpr (Bytes >= 3)
        p[2] = uint8_t(v >> 16);
    if constexpr (Bytes >= 4)
        p[3] = uint8_t(v >> 24);
}

// Shift amounts that align a channel of mask `from` (top bit fromTop) at top bit `toTop`.
inline void AlignShifts(int fromTop, int toTop, uint32_t& left, uint32_t& right)
{
    // At most one of the two amounts is non-zero. From top bit 4 to 7, d is 3 and left is 3; from
    // 15 to 7, d is -8 and right is 8.
    const int d = toTop - fromTop;
    left = d > 0 ? uint32_t(d) : 0;
    right = d > 0 ? 0 : uint32_t(-d);
}

inline uint32_t Shifted(uint32_t v, uint32_t left, uint32_t right)
{
    return (v >> right) << left;
}

// Undefined for a zero mask, so the set-up functions test for zero before they call it.
int TopBit(uint32_t mask)
{
    return 31 - __builtin_clz(mask);
}

// ---- mode 1: point-stretch copiers ---------------------------------------

template <int Bytes> void StretchCopy(const SpanConverter&, const SpanJob& job)
{
    uint8_t* dst = job.destination;
    // x is 16.16 fixed point: the upper half is the source column, the lower half the fraction.
    // Starting at 0 with a step of 0x8000 the columns run 0, 0, 1, 1, which doubles the width.
    uint32_t x = job.x;
    for (int32_t i = 0; i < job.count; ++i, dst += Bytes, x += job.xStep)
        std::memcpy(dst, job.source + (x >> 16) * Bytes, Bytes);
}

// ---- modes 2 and 3: generic rule -----------------------------------------

template <int SrcBytes, int DstBytes, bool Stretch>
void GenericConvert(const SpanConverter& c, const SpanJob& job)
{
    uint8_t* dst = job.destination;
    const uint8_t* src = job.source;
    uint32_t x = job.x;
    for (int32_t i = 0; i < job.count; ++i, dst += DstBytes)
    {
        uint32_t s;
        if constexpr (Stretch)
        {
            s = ReadPixel<SrcBytes>(job.source + (x >> 16) * SrcBytes);
            x += job.xStep;
        }
        else
        {
            s = ReadPixel<SrcBytes>(src);
            src += SrcBytes;
        }
        // The shift moves the whole pixel, so the mask afterwards is what removes the neighbouring
        // channels. A channel missing on either side has mask 0 and adds nothing, and alphaFill
        // supplies the alpha when the source has none.
        const uint32_t d = c.alphaFill | (Shifted(s, c.redLeft, c.redRight) & c.redMask) |
                           (Shifted(s, c.greenLeft, c.greenRight) & c.greenMask) |
                           (Shifted(s, c.blueLeft, c.blueRight) & c.blueMask) |
                           (Shifted(s, c.alphaLeft, c.alphaRight) & c.alphaMask);
        WritePixel<DstBytes>(dst, d);
    }
}

template <int SrcBytes, int DstBytes, bool Stretch>
void GenericConvertToGrey(const SpanConverter& c, const SpanJob& job)
{
    const GreyWeightEntry* weights = GetGreyWeightTable();
    uint8_t* dst = job.destination;
    const uint8_t* src = job.source;
    uint32_t x = job.x;
    for (int32_t i = 0; i < job.count; ++i, dst += DstBytes)
    {
        uint32_t s;
        if constexpr (Stretch)
        {
            s = ReadPixel<SrcBytes>(job.source + (x >> 16) * SrcBytes);
            x += job.xStep;
        }
        else
        {
            s = ReadPixel<SrcBytes>(src);
            src += SrcBytes;
        }
        // SetupEightBitChannel limits these masks to 0xFF, which keeps r, g and b within 0 to 255
        // as indices into the weight table.
        const uint32_t r = Shifted(s, c.redLeft, c.redRight) & c.redMask;
        const uint32_t g = Shifted(s, c.greenLeft, c.greenRight) & c.greenMask;
        const uint32_t b = Shifted(s, c.blueLeft, c.blueRight) & c.blueMask;
        // The weighted parts are added before any shift. SetupGreyRule treats the sum as an 8-bit
        // value with its top bit at 7 and has prepared greyLeft, greyRight and greyMask for that
        // position.
        const uint32_t grey = uint32_t(weights[r].red) + weights[g].green + weights[b].blue;
        const uint32_t d = c.alphaFill | (Shifted(grey, c.greyLeft, c.greyRight) & c.greyMask) |
                           (Shifted(s, c.alphaLeft, c.alphaRight) & c.alphaMask);
        WritePixel<DstBytes>(dst, d);
    }
}

// Reduction of a channel to 8 bits aligned at bit 7.
void SetupEightBitChannel(uint32_t mask, uint32_t& left, uint32_t& right, uint32_t& out)
{
    if (mask == 0)
    {
        left = right = out = 0;
        return;
    }
    // For a blue mask of 0x001F the top bit 4 moves to 7, so left is 3 and out is 0xF8: a full 31
    // becomes 248. A channel wider than eight bits loses its lowest bits instead.
    AlignShifts(TopBit(mask), 7, left, right);
    out = Shifted(mask, left, right) & 0xFF;
}

void SetupGenericChannel(uint32_t s, uint32_t d, uint32_t& left, uint32_t& right, uint32_t& mask)
{
    // Besides disabling the channel through a zero mask, this keeps a zero away from TopBit.
    if (s == 0 || d == 0)
    {
        left = right = mask = 0;
        return;
    }
    // Aligning the top bits keeps the most significant part of the channel. Red 0xF800 going to
    // 0x000000FF gives right 8 and mask 0xF8; the low bits the source lacks stay 0, so full red
    // arrives as 248 and not 255.
    AlignShifts(TopBit(s), TopBit(d), left, right);
    mask = Shifted(s, left, right) & d;
}

void SetupGenericRule(SpanConverter& c, const BlitPixelFormat& dst, const BlitPixelFormat& src)
{
    // A grey source has its value read through blueMask, so red and green take it from there too
    // and all three destination channels receive the same level.
    const bool greySource = src.Has(kPixelGrey);
    SetupGenericChannel(greySource ? src.blueMask : src.redMask, dst.redMask, c.redLeft, c.redRight,
                        c.redMask);
    SetupGenericChannel(greySource ? src.blueMask : src.greenMask, dst.greenMask, c.greenLeft, c.greenRight,
                        c.greenMask);
    SetupGenericChannel(src.blueMask, dst.blueMask, c.blueLeft, c.blueRight, c.blueMask);
    SetupGenericChannel(src.alphaMask, dst.alphaMask, c.alphaLeft, c.alphaRight, c.alphaMask);
    // A source without alpha becomes fully opaque. Otherwise the fill must be 0, because it is
    // ORed over the converted alpha and would overwrite it.
    c.alphaFill = src.alphaMask == 0 ? dst.alphaMask : 0;
}

void SetupGreyRule(SpanConverter& c, const BlitPixelFormat& dst, const BlitPixelFormat& src)
{
    const bool greySource = src.Has(kPixelGrey);
    SetupEightBitChannel(greySource ? src.blueMask : src.redMask, c.redLeft, c.redRight, c.redMask);
    SetupEightBitChannel(greySource ? src.blueMask : src.greenMask, c.greenLeft, c.greenRight, c.greenMask);
    SetupEightBitChannel(src.blueMask, c.blueLeft, c.blueRight, c.blueMask);
    const uint32_t g = dst.blueMask;
    if (g == 0)
        c.greyLeft = c.greyRight = c.greyMask = 0;
    else
    {
        // The destination's blueMask says where the grey value goes. For a mask of 0x0F the sum
        // moves from top bit 7 to 3, so right is 4 and greyMask is 0xFF >> 4 = 0x0F.
        AlignShifts(7, TopBit(g), c.greyLeft, c.greyRight);
        c.greyMask = Shifted(0xFF, c.greyLeft, c.greyRight) & g;
    }
    SetupGenericChannel(src.alphaMask, dst.alphaMask, c.alphaLeft, c.alphaRight, c.alphaMask);
    c.alphaFill = src.alphaMask == 0 ? dst.alphaMask : 0;
}

// ---- modes 2 and 3: fixed converters between known formats --------------

struct ChannelShift
{
    uint32_t left, right, mask;
};

// The rule of SetupGenericChannel in a form that can run at compile time. Green from 0x03E0 to
// 0x07E0 moves from top bit 9 to 10, giving left 1 and mask 0x07C0, so a full 31 becomes 62 of 63.
constexpr ChannelShift FixedChannel(uint32_t s, uint32_t d)
{
    if (s == 0 || d == 0)
        return {0, 0, 0};
    const int st = 31 - __builtin_clz(s);
    const int dt = 31 - __builtin_clz(d);
    const uint32_t left = dt > st ? uint32_t(dt - st) : 0;
    const uint32_t right = dt > st ? 0 : uint32_t(st - dt);
    return {left, right, ((s >> right) << left) & d};
}

// Converts one pixel between two rows of kKnown with shifts fixed at compile time. Colours are
// widened with zero low bits, but alpha is replicated so that opaque stays opaque: a 4-bit alpha
// of 0xA times 17 is 0xAA, and 0xF becomes 0xFF.
template <int S, int D> constexpr uint32_t FixedPixel(uint32_t s)
{
    constexpr KnownMasks src = kKnown[S];
    constexpr KnownMasks dst = kKnown[D];
    constexpr ChannelShift r = FixedChannel(src.red, dst.red);
    constexpr ChannelShift g = FixedChannel(src.green, dst.green);
    constexpr ChannelShift b = FixedChannel(src.blue, dst.blue);
    constexpr uint32_t fill = src.alpha == 0 ? dst.alpha : 0;
    uint32_t d = fill | (((s >> r.right) << r.left) & r.mask) | (((s >> g.right) << g.left) & g.mask) |
                 (((s >> b.right) << b.left) & b.mask);
    // Alpha widening replicates the bits instead of zero-filling them.
    if constexpr (S == kBlitARGB1555 && D == kBlitARGB4444)
        d |= (s & 0x8000) ? 0xF000 : 0;
    else if constexpr (S == kBlitARGB1555 && D == kBlitARGB8888)
        d |= (s & 0x8000) ? 0xFF000000u : 0;
    else if constexpr (S == kBlitARGB4444 && D == kBlitARGB8888)
        d |= ((s >> 12) & 0xF) * 17u << 24;
    else
    {
        // Handles the pairs where alpha is narrowed or absent on one side. From 0xFF000000 to
        // 0x8000 only the top alpha bit survives, so 128 and above become opaque and lower values
        // transparent; with no alpha on either side the mask is 0.
        constexpr ChannelShift a = FixedChannel(src.alpha, dst.alpha);
        d |= ((s >> a.right) << a.left) & a.mask;
    }
    return d;
}

constexpr int kKnownBytes[kKnownBlitFormatCount] = {1, 2, 3, 2, 2, 4};

// Between the 16-bit layouts: two pixels per 32-bit load and store when
// source and destination share their position modulo 4 bytes.
template <int S, int D> void FixedConvertPairs(const SpanJob& job)
{
    uint8_t* dst = job.destination;
    const uint8_t* src = job.source;
    int32_t count = job.count;
    // Needed before the alignment step below, which converts one pixel without looking at the
    // count.
    if (count <= 0)
        return;
    const uintptr_t srcAlign = reinterpret_cast<uintptr_t>(src) & 3;
    // When the two positions differ, no number of leading pixels can align both pointers, so the
    // row is converted pixel by pixel.
    if (srcAlign != (reinterpret_cast<uintptr_t>(dst) & 3))
    {
        for (; count > 0; --count, src += 2, dst += 2)
            WritePixel<2>(dst, FixedPixel<S, D>(ReadPixel<2>(src)));
        return;
    }
    // Both pointers sit two bytes past a 4-byte boundary, and one single pixel brings them onto
    // it. With a count of 5 that leaves 4, which the loop takes as two pairs with nothing left
    // over.
    if (srcAlign & 2)
    {
        WritePixel<2>(dst, FixedPixel<S, D>(ReadPixel<2>(src)));
        src += 2;
        dst += 2;
        --count;
    }
    for (; count >= 2; count -= 2, src += 4, dst += 4)
    {
        uint32_t pair;
        std::memcpy(&pair, src, 4);
        // On a little-endian host the low half of the word is the first pixel, matching ReadPixel.
        // Each half is cut out before conversion, and the first result is masked to 16 bits so
        // that it cannot disturb the second.
        const uint32_t out =
            (FixedPixel<S, D>(pair & 0xFFFF) & 0xFFFF) | (FixedPixel<S, D>(pair >> 16) << 16);
        std::memcpy(dst, &out, 4);
    }
    // An odd remainder is one pixel; loading a pair here would read and write two bytes past the
    // row.
    if (count == 1)
        WritePixel<2>(dst, FixedPixel<S, D>(ReadPixel<2>(src)));
}

// The converter record goes unread because the formats are in the template arguments, so
// SelectSpanConverter need not set up any shifts for this path.
template <int S, int D, bool Stretch> void FixedConvert(const SpanConverter&, const SpanJob& job)
{
    constexpr int SB = kKnownBytes[S];
    constexpr int DB = kKnownBytes[D];
    // Pairs work only when source pixels are consecutive; a stretched row may repeat or skip
    // columns.
    if constexpr (!Stretch && SB == 2 && DB == 2)
    {
        FixedConvertPairs<S, D>(job);
        return;
    }
    uint8_t* dst = job.destination;
    const uint8_t* src = job.source;
    uint32_t x = job.x;
    for (int32_t i = 0; i < job.count; ++i, dst += DB)
    {
        uint32_t s;
        if constexpr (Stretch)
        {
            s = ReadPixel<SB>(job.source + (x >> 16) * SB);
            x += job.xStep;
        }
        else
        {
            s = ReadPixel<SB>(src);
            src += SB;
        }
        WritePixel<DB>(dst, FixedPixel<S, D>(s));
    }
}

template <int S, int D> constexpr SpanFunction FixedEntry(bool stretch)
{
    // The discarded branch keeps a same-format converter from being instantiated. The null is not
    // reached from SelectSpanConverter, which asks for a fixed converter only when the two indices
    // differ.
    if constexpr (S == D)
        return nullptr;
    else
        return stretch ? &FixedConvert<S, D, true> : &FixedConvert<S, D, false>;
}

template <int S> SpanFunction FixedRow(int d, bool stretch)
{
    switch (d)
    {
    case 0:
        return FixedEntry<S, 0>(stretch);
    case 1:
        return FixedEntry<S, 1>(stretch);
    case 2:
        return FixedEntry<S, 2>(stretch);
    case 3:
        return FixedEntry<S, 3>(stretch);
    case 4:
        return FixedEntry<S, 4>(stretch);
    default:
        return FixedEntry<S, 5>(stretch);
    }
}

// Turns two run-time indices into template arguments, source here and destination in FixedRow. The
// default labels stand for index 5, so a -1 from FindKnownBlitFormat must be filtered out
// beforehand or it would select the last row.
SpanFunction SelectFixed(int s, int d, bool stretch)
{
    switch (s)
    {
    case 0:
        return FixedRow<0>(d, stretch);
    case 1:
        return FixedRow<1>(d, stretch);
    case 2:
        return FixedRow<2>(d, stretch);
    case 3:
        return FixedRow<3>(d, stretch);
    case 4:
        return FixedRow<4>(d, stretch);
    default:
        return FixedRow<5>(d, stretch);
    }
}

// ---- mode 5: bilinear ----------------------------------------------------

// Channel slots of the bilinear converters: left in xLeft, right in xRight,
// mask in xMask for red, green, blue, alpha (RGB) or grey, alpha (grey).
void SetupBilinearChannel(uint32_t m, uint32_t& left, uint32_t& right, uint32_t& mask)
{
    if (m == 0)
    {
        left = right = mask = 0;
        return;
    }
    AlignShifts(TopBit(m), 7, left, right);
    // The mask stays at the channel's place in the pixel, unlike the one from
    // SetupEightBitChannel. For 0x001F left is 3 and the mask is 0x1F; for a ten-bit 0x3FF right
    // is 2 and the mask 0x3FC, which keeps the top eight bits.
    mask = ((0xFFu >> left) << right) & m;
}

inline uint32_t FilterChannel(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fx, uint32_t fy)
{
    // The inputs are at most 255 and the two weights add up to 65536, so the sums fit in 32 bits.
    // Between 0 and 255 with fx at 32768 the result is 127, since the half is cut off.
    const uint32_t upper = (a * (65536 - fx) + b * fx) >> 16;
    const uint32_t lower = (c * (65536 - fx) + d * fx) >> 16;
    return (upper * (65536 - fy) + lower * fy) >> 16;
}

// The sample of a channel, taken to 8 bits; the channel is masked first so
// that neighbouring channels never leak into its low bits.
inline uint32_t ToEight(uint32_t pixel, uint32_t left, uint32_t right, uint32_t mask)
{
    return (((pixel & mask) >> right) << left) & 0xFF;
}

inline uint32_t FilterOne(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy,
                          uint32_t left, uint32_t right, uint32_t mask)
{
    if (mask == 0)
        return 0;
    const uint32_t v =
        FilterChannel(ToEight(p00, left, right, mask), ToEight(p10, left, right, mask),
                      ToEight(p01, left, right, mask), ToEight(p11, left, right, mask), fx, fy);
    // Undoes ToEight's shifts in reverse order to put the channel back in its place. A 5-bit 31
    // was filtered as 248, and 248 >> 3 gives 31 again.
    return ((v >> left) << right) & mask;
}

template <int Bytes, bool Grey> void GenericBilinear(const SpanConverter& c, const SpanJob& job)
{
    uint8_t* dst = job.destination;
    uint32_t x = job.x;
    // This is the weight of nextSource. At 0 only the source row counts.
    const uint32_t fy16 = job.yFraction & 0xFFFF;
    for (int32_t i = 0; i < job.count; ++i, dst += Bytes, x += job.xStep)
    {
        const uint32_t col = x >> 16;
        const uint32_t fx = x & 0xFFFF;
        // Column c + 1 has weight 0 when the fraction is 0, which the steps
        // guarantee on the last column: reading column c then stays in the row.
        const uint32_t next = fx != 0 ? col + 1 : col;
        const uint32_t p00 = ReadPixel<Bytes>(job.source + col * Bytes);
        const uint32_t p10 = ReadPixel<Bytes>(job.source + next * Bytes);
        // The second row is read even when its weight is 0, so nextSource has to point to a
        // readable row on the last line as well.
        const uint32_t p01 = ReadPixel<Bytes>(job.nextSource + col * Bytes);
        const uint32_t p11 = ReadPixel<Bytes>(job.nextSource + next * Bytes);
        uint32_t d;
        // A grey pixel has just a grey and an alpha field, so two filter passes replace four.
        if constexpr (Grey)
            d = FilterOne(p00, p10, p01, p11, fx, fy16, c.greyLeft, c.greyRight, c.greyMask) |
                FilterOne(p00, p10, p01, p11, fx, fy16, c.alphaLeft, c.alphaRight, c.alphaMask);
        else
            d = FilterOne(p00, p10, p01, p11, fx, fy16, c.redLeft, c.redRight, c.redMask) |
                FilterOne(p00, p10, p01, p11, fx, fy16, c.greenLeft, c.greenRight, c.greenMask) |
                FilterOne(p00, p10, p01, p11, fx, fy16, c.blueLeft, c.blueRight, c.blueMask) |
                FilterOne(p00, p10, p01, p11, fx, fy16, c.alphaLeft, c.alphaRight, c.alphaMask);
        WritePixel<Bytes>(dst, d);
    }
}

// Fixed bilinear converters: each channel field of the format interpolated
// with n-bit fractions, row first, then between rows, truncating each step.
template <uint32_t Mask, int N>
inline uint32_t FixedFilterField(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx,
                                 uint32_t fy)
{
    // The field is brought down to bit 0, so the products stay small even for alpha in the top
    // byte. Green 0 and 63 in 0x07E0 with N = 5 and fx = 16 give 63 * 16 >> 5 = 31, which goes
    // back as 0x03E0.
    constexpr uint32_t shift = __builtin_ctz(Mask);
    constexpr uint32_t one = 1u << N;
    const uint32_t a = (p00 & Mask) >> shift, b = (p10 & Mask) >> shift;
    const uint32_t c = (p01 & Mask) >> shift, d = (p11 & Mask) >> shift;
    const uint32_t upper = (a * (one - fx) + b * fx) >> N;
    const uint32_t lower = (c * (one - fx) + d * fx) >> N;
    return (((upper * (one - fy) + lower * fy) >> N) << shift) & Mask;
}

template <int Known> void FixedBilinear(const SpanConverter&, const SpanJob& job)
{
    constexpr KnownMasks k = kKnown[Known];
    constexpr int Bytes = kKnownBytes[Known];
    // The fraction precision follows the format: 4 bits for 4-4-4-4, 5 for the 5-6-5 and 1-5-5-5
    // layouts and 8 for the byte-sized ones. The 6-bit green of 5-6-5 is therefore also blended in
    // steps of 1/32.
    constexpr int N = Known == kBlitARGB4444 ? 4 : (Known == kBlitRGB565 || Known == kBlitARGB1555) ? 5 : 8;
    uint8_t* dst = job.destination;
    uint32_t x = job.x;
    const uint32_t fy = (job.yFraction & 0xFFFF) >> (16 - N);
    for (int32_t i = 0; i < job.count; ++i, dst += Bytes, x += job.xStep)
    {
        const uint32_t col = x >> 16;
        // Takes the top N bits of the 16-bit fraction. For x = 0x28000 and N = 5 the column is 2
        // and fx is 16, which is one half.
        const uint32_t fx = (x >> (16 - N)) & ((1u << N) - 1);
        const uint32_t next = (x & 0xFFFF) != 0 ? col + 1 : col;
        const uint32_t p00 = ReadPixel<Bytes>(job.source + col * Bytes);
        const uint32_t p10 = ReadPixel<Bytes>(job.source + next * Bytes);
        const uint32_t p01 = ReadPixel<Bytes>(job.nextSource + col * Bytes);
        const uint32_t p11 = ReadPixel<Bytes>(job.nextSource + next * Bytes);
        uint32_t d = FixedFilterField<k.red, N>(p00, p10, p01, p11, fx, fy) |
                     FixedFilterField<k.green, N>(p00, p10, p01, p11, fx, fy) |
                     FixedFilterField<k.blue, N>(p00, p10, p01, p11, fx, fy);
        // A single alpha bit cannot hold a blend, so it is taken from the upper-left sample.
        if constexpr (Known == kBlitARGB1555)
            d |= p00 & 0x8000;
        else if constexpr (k.alpha != 0)
            d |= FixedFilterField<k.alpha, N>(p00, p10, p01, p11, fx, fy);
        WritePixel<Bytes>(dst, d);
    }
}

template <int SrcBytes, bool Stretch> SpanFunction GenericForDest(int dstBytes, bool grey)
{
    switch (dstBytes)
    {
    case 1:
        return grey ? &GenericConvertToGrey<SrcBytes, 1, Stretch> : &GenericConvert<SrcBytes, 1, Stretch>;
    case 2:
        return grey ? &GenericConvertToGrey<SrcBytes, 2, Stretch> : &GenericConvert<SrcBytes, 2, Stretch>;
    case 3:
        return grey ? &GenericConvertToGrey<SrcBytes, 3, Stretch> : &GenericConvert<SrcBytes, 3, Stretch>;
    default:
        return grey ? &GenericConvertToGrey<SrcBytes, 4, Stretch> : &GenericConvert<SrcBytes, 4, Stretch>;
    }
}

// Maps pixel sizes to instantiations, the source size here and the destination size in
// GenericForDest. Any size other than 1, 2 or 3 is treated as 4 bytes, which holds because
// SelectSpanConverter has already limited the formats to 8 to 32 bits.
template <bool Stretch> SpanFunction SelectGeneric(int srcBytes, int dstBytes, bool grey)
{
    switch (srcBytes)
    {
    case 1:
        return GenericForDest<1, Stretch>(dstBytes, grey);
    case 2:
        return GenericForDest<2, Stretch>(dstBytes, grey);
    case 3:
        return GenericForDest<3, Stretch>(dstBytes, grey);
    default:
        return GenericForDest<4, Stretch>(dstBytes, grey);
    }
}
} // namespace

const BlitPixelFormat& GetKnownBlitFormat(int index)
{
    std::call_once(g_KnownFormatsOnce, BuildKnownFormats);
    return g_KnownFormats[index];
}

// Returns the row in kKnown, or -1 when the format equals none of them. The index can be used
// directly as an argument to SelectFixed.
int FindKnownBlitFormat(const BlitPixelFormat& format)
{
    std::call_once(g_KnownFormatsOnce, BuildKnownFormats);
    for (int i = 0; i < kKnownBlitFormatCount; ++i)
        if (g_KnownFormats[i] == format)
            return i;
    return -1;
}

// Fills c for one format pair and mode; a null span afterwards means there is no converter. The
// shift and mask fields are written only on the generic paths, so for copies and fixed converters
// they may still hold values from an earlier selection.
void SelectSpanConverter(SpanConverter& c, const BlitPixelFormat& dst, const BlitPixelFormat& src,
                         uint32_t mode)
{
    // Cleared before the size test, so a rejected pair leaves no function or formats from a
    // previous use.
    c.span = nullptr;
    c.mode = 0;
    c.destinationFormat = BlitPixelFormat();
    c.sourceFormat = BlitPixelFormat();
    const uint32_t dstBits = dst.GetBitsPerPixel();
    const uint32_t srcBits = src.GetBitsPerPixel();
    if (dstBits > 32 || srcBits > 32 || dstBits < 8 || srcBits < 8)
        return;
    c.mode = mode;
    c.destinationFormat = dst;
    c.sourceFormat = src;
    const int knownDst = FindKnownBlitFormat(dst);
    const int knownSrc = FindKnownBlitFormat(src);
    const int srcBytes = static_cast<int>(src.GetBytesPerPixel());
    const int dstBytes = static_cast<int>(dst.GetBytesPerPixel());

    switch (mode)
    {
    // The choice depends on the source's pixel size alone, and the copier writes that many bytes
    // per pixel. The destination must therefore have pixels of the same size.
    case kSpanStretch:
        switch (srcBytes)
        {
        case 1:
            c.span = &StretchCopy<1>;
            break;
        case 2:
            c.span = &StretchCopy<2>;
            break;
        case 3:
            c.span = &StretchCopy<3>;
            break;
        case 4:
            c.span = &StretchCopy<4>;
            break;
        default:
            break;
        }
        return;
    case kSpanConvert:
    case kSpanConvert | kSpanStretch:
    {
        const bool stretch = (mode & kSpanStretch) != 0;
        // Two equal known formats fall through to the generic rule, because the fixed table has no
        // entry for a format to itself.
        if (knownDst >= 0 && knownSrc >= 0 && knownDst != knownSrc)
        {
            c.span = SelectFixed(knownSrc, knownDst, stretch);
            return;
        }
        // Only a grey destination needs the weighted sum. A grey source with a colour destination
        // is handled inside SetupGenericRule.
        const bool grey = dst.Has(kPixelGrey);
        if (grey)
            SetupGreyRule(c, dst, src);
        else
            SetupGenericRule(c, dst, src);
        c.span = stretch ? SelectGeneric<true>(srcBytes, dstBytes, grey)
                         : SelectGeneric<false>(srcBytes, dstBytes, grey);
        return;
    }
    case kSpanStretch | kSpanFilter:
        // Filtering picks by the source format and writes pixels in that same layout; it does not
        // convert to dst. The known 8-bit layout has no fixed version, so it continues to the
        // generic set-up together with the unknown formats.
        switch (knownSrc)
        {
        case kBlitRGB565:
            c.span = &FixedBilinear<kBlitRGB565>;
            return;
        case kBlitRGB888:
            c.span = &FixedBilinear<kBlitRGB888>;
            return;
        case kBlitARGB1555:
            c.span = &FixedBilinear<kBlitARGB1555>;
            return;
        case kBlitARGB4444:
            c.span = &FixedBilinear<kBlitARGB4444>;
            return;
        case kBlitARGB8888:
            c.span = &FixedBilinear<kBlitARGB8888>;
            return;
        default:
            break;
        }
        // This test must agree with the one that picks the template below: the grey version reads
        // the grey and alpha slots, the other one red, green, blue and alpha.
        if (src.Has(kPixelGrey))
        {
            SetupBilinearChannel(src.blueMask, c.greyLeft, c.greyRight, c.greyMask);
            SetupBilinearChannel(src.alphaMask, c.alphaLeft, c.alphaRight, c.alphaMask);
        }
        else
        {
            SetupBilinearChannel(src.redMask, c.redLeft, c.redRight, c.redMask);
            SetupBilinearChannel(src.greenMask, c.greenLeft, c.greenRight, c.greenMask);
            SetupBilinearChannel(src.blueMask, c.blueLeft, c.blueRight, c.blueMask);
            SetupBilinearChannel(src.alphaMask, c.alphaLeft, c.alphaRight, c.alphaMask);
        }
        c.alphaFill = 0;
        switch (srcBytes)
        {
        case 1:
            c.span = src.Has(kPixelGrey) ? &GenericBilinear<1, true> : &GenericBilinear<1, false>;
            break;
        case 2:
            c.span = src.Has(kPixelGrey) ? &GenericBilinear<2, true> : &GenericBilinear<2, false>;
            break;
        case 3:
            c.span = src.Has(kPixelGrey) ? &GenericBilinear<3, true> : &GenericBilinear<3, false>;
            break;
        case 4:
            c.span = src.Has(kPixelGrey) ? &GenericBilinear<4, true> : &GenericBilinear<4, false>;
            break;
        default:
            break;
        }
        return;
    // Other mode combinations, such as filtering without stretching, have no converter.
    default:
        c.span = nullptr;
        return;
    }
}
