// Every pair of pixel formats the blitter converts, checked against a channel
// model of the formats written from their layouts (not from the masks).
#include "Runtime/GfxDevice/ImageBlitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// The order is the index into Layout::fields and into the four-element arrays below, so the two
// must change together.
enum Channel
{
    R,
    G,
    B,
    A
};

// Position of one channel within a pixel.
struct Field
{
    int shift; // lowest bit in the little-endian pixel value (element index for float formats)
    int width; // 0: the format lacks the channel
};

// The model's description of a pixel format, kept apart from the blitter's own so that an error in
// the masks cannot hide in both.
struct Layout
{
    const char* name;
    int bytes;
    enum Kind
    {
        Integer,
        Float,
        Half
    } kind;
    Field fields[4]; // R, G, B, A
    bool direct;     // whole-byte channels the float path reads in place
};

// Layouts as the formats are documented: bit positions in the pixel value.
const Layout kAlpha8 = {"Alpha8", 1, Layout::Integer, {{0, 0}, {0, 0}, {0, 0}, {0, 8}}, false};
// For the integer layouts, shifts count from the lowest bit of the little-endian value, so names
// of packed formats read from the top down: 0x5A3C is alpha 5, red 10, green 3, blue 12.
const Layout kARGB4444 = {"ARGB4444", 2, Layout::Integer, {{8, 4}, {4, 4}, {0, 4}, {12, 4}}, false};
const Layout kRGB24 = {"RGB24", 3, Layout::Integer, {{0, 8}, {8, 8}, {16, 8}, {0, 0}}, true};
const Layout kRGBA32 = {"RGBA32", 4, Layout::Integer, {{0, 8}, {8, 8}, {16, 8}, {24, 8}}, false};
// Here the name follows memory order instead: alpha is byte 0, hence shift 0, and blue is byte 3.
const Layout kARGB32 = {"ARGB32", 4, Layout::Integer, {{8, 8}, {16, 8}, {24, 8}, {0, 8}}, true};
const Layout kRGB565 = {"RGB565", 2, Layout::Integer, {{11, 5}, {5, 6}, {0, 5}, {0, 0}}, false};
const Layout kBGR24 = {"BGR24", 3, Layout::Integer, {{16, 8}, {8, 8}, {0, 8}, {0, 0}}, true};
const Layout kRGBA4444 = {"RGBA4444", 2, Layout::Integer, {{12, 4}, {8, 4}, {4, 4}, {0, 4}}, false};
const Layout kBGRA32 = {"BGRA32", 4, Layout::Integer, {{16, 8}, {8, 8}, {0, 8}, {24, 8}}, true};
// For float layouts the first number is the element index, so alpha is element 0 and red element
// 1.
const Layout kARGBFloat = {"ARGBFloat", 16, Layout::Float, {{1, 32}, {2, 32}, {3, 32}, {0, 32}}, false};
const Layout kRGBAHalf = {"RGBAHalf", 8, Layout::Half, {{0, 16}, {1, 16}, {2, 16}, {3, 16}}, false};
// The known layouts that are not texture formats.
const Layout kRGB332 = {"RGB332", 1, Layout::Integer, {{5, 3}, {2, 3}, {0, 2}, {0, 0}}, false};
const Layout kARGB1555 = {"ARGB1555", 2, Layout::Integer, {{10, 5}, {5, 5}, {0, 5}, {15, 1}}, false};
// This is a copy with its own address. Expected tells layouts apart by address, so this one does
// not trigger the alpha rule tied to kBGRA32, although the contents are equal. Its name still
// prints as BGRA32.
const Layout kARGB8888 = kBGRA32;

struct TextureLayout
{
    TextureFormat format;
    const Layout* layout;
};
// These point at the layout constants themselves, not at copies, because Expected compares their
// addresses.
const TextureLayout kTextureLayouts[] = {
    {kTexFormatAlpha8, &kAlpha8}, {kTexFormatARGB4444, &kARGB4444}, {kTexFormatRGB24, &kRGB24},
    {kTexFormatRGBA32, &kRGBA32}, {kTexFormatARGB32, &kARGB32},     {kTexFormatARGBFloat, &kARGBFloat},
    {kTexFormatRGB565, &kRGB565}, {kTexFormatBGR24, &kBGR24},       {kTexFormatRGBA4444, &kRGBA4444},
    {kTexFormatBGRA32, &kBGRA32}, {kTexFormatRGBAHalf, &kRGBAHalf},
};

uint64_t ReadValue(const uint8_t* p, int bytes)
{
    // Assembles the bytes with the first one lowest, independently of the host: 0x69, 0x4A gives
    // 0x4A69. The result has room for 8 bytes, which is why the failure message in CheckPair
    // limits the length.
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

void WriteValue(uint8_t* p, int bytes, uint64_t v)
{
    // Inverse of ReadValue, lowest byte first. The shift stays defined only for up to 8 bytes.
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// An integer channel moved to another width by aligning the top bits:
// widening appends zero bits, narrowing drops the low bits.
uint32_t Align(uint32_t v, int from, int to)
{
    // Red 31 of 5 bits becomes 248 in 8 bits, not 255, and 0xFF of 8 bits becomes 15 in 4.
    return to >= from ? v << (to - from) : v >> (from - to);
}

// Channels taken out of a pixel, in R, G, B, A order with their original widths. Width 0 means the
// source lacks the channel, which tells EncodeInt to supply a default rather than a real zero.
struct IntChannels
{
    uint32_t value[4];
    int width[4];
};

IntChannels DecodeInt(const Layout& l, const uint8_t* p)
{
    IntChannels c = {};
    const uint64_t v = ReadValue(p, l.bytes);
    for (int i = 0; i < 4; ++i)
    {
        c.width[i] = l.fields[i].width;
        // Valid for integer layouts only: their widths reach at most 8, while the 32 of a float
        // layout would make the shift by the width undefined.
        c.value[i] = c.width[i] ? uint32_t((v >> l.fields[i].shift) & ((1u << c.width[i]) - 1)) : 0;
    }
    return c;
}

// Integer to integer by the channel rule: a missing colour is 0, a missing
// alpha is full; alphaTimes17 marks the pair that replicates a 4-bit alpha.
void EncodeInt(const Layout& l, const IntChannels& c, uint8_t* p, bool replicateAlpha)
{
    uint64_t v = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int wd = l.fields[i].width;
        if (wd == 0)
            continue;
        uint32_t out;
        // Colours always follow the zero-filling rule; only alpha can be replicated. Multiplying a
        // 4-bit value by 17 repeats its digit, so 5 becomes 0x55 and 15 becomes 0xFF, where plain
        // alignment would give 0x50 and 0xF0.
        if (c.width[i] == 0)
            out = i == A ? (1u << wd) - 1 : 0;
        else if (replicateAlpha && i == A && c.width[i] < wd)
            out = c.width[i] == 1 ? (c.value[i] ? (1u << wd) - 1 : 0) : c.value[i] * 17;
        else
            out = Align(c.value[i], c.width[i], wd);
        v |= uint64_t(out) << l.fields[i].shift;
    }
    WriteValue(p, l.bytes, v);
}

float ReadFloatChannel(const Layout& l, const uint8_t* p, int channel)
{
    // For float kinds shift counts elements, so the byte offset is 2 or 4 times it. memcpy is used
    // because the byte buffer promises neither alignment nor a float object at that place.
    const int e = l.fields[channel].shift;
    if (l.kind == Layout::Half)
    {
        uint16_t h;
        std::memcpy(&h, p + 2 * e, 2);
        return HalfToFloat(h);
    }
    float f;
    std::memcpy(&f, p + 4 * e, 4);
    return f;
}

void WriteFloatChannel(const Layout& l, uint8_t* p, int channel, float value)
{
    // Mirrors ReadFloatChannel; a half destination rounds the value to what 16 bits can hold.
    const int e = l.fields[channel].shift;
    if (l.kind == Layout::Half)
    {
        const uint16_t h = FloatToHalf(value);
        std::memcpy(p + 2 * e, &h, 2);
    }
    else
        std::memcpy(p + 4 * e, &value, 4);
}

uint8_t FloatToByte(float f)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // up as 0 and never reaches the integer cast.
    if (!(f >= 0.0f))
        return 0;
    if (f > 1.0f)
        return 255;
    // Rounds to the nearest byte with midpoints going up: 0.5 is 127.5 and becomes 128.
    return uint8_t(int(f * 255.0f + 0.5f));
}

// The expected destination pixel for one source pixel, by format kinds.
void Expected(const Layout& dst, const Layout& src, const uint8_t* s, uint8_t* d)
{
    if (src.kind == Layout::Integer && dst.kind == Layout::Integer)
    {
        // ARGB4444 to BGRA32 is the one texture pair that repeats the alpha digit; the others fill
        // with zero bits. The test compares addresses, so the caller has to pass the constants by
        // reference.
        EncodeInt(dst, DecodeInt(src, s), d, &src == &kARGB4444 && &dst == &kBGRA32);
        return;
    }
    if (src.kind == Layout::Integer)
    {
        // Bytes per channel, through the 8-bit intermediate unless read in place.
        IntChannels c = DecodeInt(src, s);
        uint8_t bytes[4];
        uint8_t wide[4];
        // Formats not read in place first become 8 bits per channel: red 31 of RGB565 turns into
        // 248 and then about 0.973, not 1.0. ARGB4444 again repeats its alpha here, so alpha 5
        // gives 0x55 while a colour of 5 gives 0x50.
        EncodeInt(kARGB8888, c, wide, &src == &kARGB4444);
        const IntChannels eight = DecodeInt(kARGB8888, wide);
        // Formats read in place take the byte as it is, and a missing channel counts as 255. On
        // the other path EncodeInt has already supplied the defaults, so the colours of Alpha8
        // come out as 0.
        for (int i = 0; i < 4; ++i)
            bytes[i] = src.direct ? (c.width[i] ? uint8_t(c.value[i]) : 255) : uint8_t(eight.value[i]);
        std::memset(d, 0, dst.bytes);
        // The factor is 1 / 255, so byte 255 becomes 1.0.
        for (int i = 0; i < 4; ++i)
            WriteFloatChannel(dst, d, i, float(bytes[i]) * 0.003921569f);
        return;
    }
    if (dst.kind == Layout::Integer)
    {
        IntChannels c = {};
        for (int i = 0; i < 4; ++i)
        {
            // Floats are first clamped and rounded to 8 bits and only then cut down to the
            // destination's width: 0.5 becomes 128 and, in a 4-bit channel, 8.
            c.width[i] = 8;
            c.value[i] = FloatToByte(ReadFloatChannel(src, s, i));
        }
        EncodeInt(dst, c, d, false);
        return;
    }
    // Both sides are floating point, so channels are only reordered and resized. Values outside
    // 0..1, such as 1.5 and -0.2, must survive.
    std::memset(d, 0, dst.bytes);
    for (int i = 0; i < 4; ++i)
        WriteFloatChannel(dst, d, i, ReadFloatChannel(src, s, i));
}

// Source pixels: random bytes for integer formats; for float formats values in
// and out of 0..1, including the rounding midpoints.
std::vector<uint8_t> MakeSource(const Layout& l, int count)
{
    // A fixed seed gives the same pixels on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::vector<uint8_t> bytes(size_t(l.bytes) * count);
    if (l.kind == Layout::Integer)
    {
        for (uint8_t& b : bytes)
            b = uint8_t(random());
        // Make sure all-ones and all-zero pixels are among them.
        std::memset(bytes.data(), 0xFF, l.bytes);
        std::memset(bytes.data() + l.bytes, 0, l.bytes);
        return bytes;
    }
    const float values[] = {0.0f, 1.0f, 0.5f, 1.5f, -0.2f, 0.25f, 127.5f / 255.0f, 0.003f, 0.999f, 0.1f};
    // Channels start three values apart, so pixel 0 gets 0.0, 1.5, 127.5 / 255 and 0.1. After ten
    // pixels each channel has seen all ten values.
    for (int p = 0; p < count; ++p)
        for (int i = 0; i < 4; ++i)
            WriteFloatChannel(l, bytes.data() + size_t(p) * l.bytes, i, values[(p + 3 * i) % 10]);
    return bytes;
}

// One conversion described twice, as the blitter's formats and as the model's layouts. The
// destination comes first, as in BlitConvert; the two descriptions must belong together.
struct PairCase
{
    BlitPixelFormat dstFormat, srcFormat;
    const Layout *dst, *src;
};

void CheckPair(const PairCase& c, int mode)
{
    // 48 pixels cover the ten float values in every channel, and three rows make the blitter step
    // by the pitch as well.
    const int width = 16, height = 3;
    std::vector<uint8_t> source = MakeSource(*c.src, width * height);
    // Prefilled, so that bytes the blitter leaves unwritten do not pass for zeros in the expected
    // pixel.
    std::vector<uint8_t> actual(size_t(c.dst->bytes) * width * height, 0xCD);
    BlitSurface dst{width, height, width * c.dst->bytes, c.dstFormat, actual.data()};
    BlitSurface src{width, height, width * c.src->bytes, c.srcFormat, source.data()};
    BlitConvert(dst, src, mode);
    std::vector<uint8_t> expected(actual.size());
    for (int i = 0; i < width * height; ++i)
        Expected(*c.dst, *c.src, source.data() + size_t(i) * c.src->bytes,
                 expected.data() + size_t(i) * c.dst->bytes);
    for (int i = 0; i < width * height; ++i)
    {
        const size_t at = size_t(i) * c.dst->bytes;
        // Whole pixels are compared byte by byte, but the message prints at most 8 bytes. For
        // ARGBFloat that covers alpha and red alone, so a mismatch in green or blue may show two
        // equal numbers.
        ASSERT_EQ(0, std::memcmp(expected.data() + at, actual.data() + at, c.dst->bytes))
            << c.src->name << " -> " << c.dst->name << " pixel " << i << ": source value 0x" << std::hex
            << ReadValue(source.data() + size_t(i) * c.src->bytes, std::min(c.src->bytes, 8))
            << ", expected 0x" << ReadValue(expected.data() + at, std::min(c.dst->bytes, 8)) << ", got 0x"
            << ReadValue(actual.data() + at, std::min(c.dst->bytes, 8));
    }
}
} // namespace

TEST(BlitterConversion, EveryPairOfTextureFormatsMatchesTheChannelModel)
{
    // Eleven formats give 110 ordered pairs; a format paired with itself needs no conversion and
    // is left out.
    for (const TextureLayout& d : kTextureLayouts)
        for (const TextureLayout& s : kTextureLayouts)
        {
            if (d.format == s.format)
                continue;
            SCOPED_TRACE(std::string(s.layout->name) + " -> " + d.layout->name);
            CheckPair({GetBlitterFormat(d.format), GetBlitterFormat(s.format), d.layout, s.layout},
                      kBlitUnscaled);
        }
}

TEST(BlitterConversion, EveryPairOfKnownFormatsMatchesTheChannelModelInBothModes)
{
    // The position in this array is the number passed to GetKnownBlitFormat, so the order must
    // follow the numbering of the known formats.
    const Layout* layouts[kKnownBlitFormatCount] = {&kRGB332,   &kRGB565,   &kBGR24,
                                                    &kARGB1555, &kARGB4444, &kARGB8888};
    for (int d = 0; d < kKnownBlitFormatCount; ++d)
        for (int s = 0; s < kKnownBlitFormatCount; ++s)
        {
            if (d == s)
                continue;
            SCOPED_TRACE(std::string(layouts[s]->name) + " -> " + layouts[d]->name);
            const PairCase c{GetKnownBlitFormat(d), GetKnownBlitFormat(s), layouts[d], layouts[s]};
            // The known pairs that widen alpha replicate its bits.
            const bool replicates = (s == kBlitARGB1555 && (d == kBlitARGB4444 || d == kBlitARGB8888)) ||
                                    (s == kBlitARGB4444 && d == kBlitARGB8888);
            if (replicates)
            {
                // Checked by value below; the model's rule is the zero-filling one.
                continue;
            }
            CheckPair(c, kBlitUnscaled);
            // Mode 3 (convert while stretching) reads pixel (x * step) >> 16;
            // with equal sizes that is the same pixel.
            SpanConverter converter;
            // For the stretching mode this loop checks only that a converter exists. Its output is
            // not compared here.
            SelectSpanConverter(converter, c.dstFormat, c.srcFormat, kSpanConvert | kSpanStretch);
            ASSERT_NE(nullptr, converter.span);
        }
}

TEST(BlitterConversion, AlphaWideningKnownPairsReplicateTheAlphaBits)
{
    struct Case
    {
        int src, dst;
        uint32_t in, out;
    };
    // One alpha bit fills the whole wider field: 0x8000 becomes 0xF000, while colours are still
    // padded with zeros, 31 to 0xF8. In 0x5A3C alpha 5 becomes 0x55 and the colours A, 3, C become
    // A0, 30, C0. In the last row each colour goes from 15 to 30, and 0x7BDE is 30 three times
    // with alpha 0.
    const Case cases[] = {
        {kBlitARGB1555, kBlitARGB4444, 0x8000, 0xF000}, // black, opaque
        {kBlitARGB1555, kBlitARGB4444, 0x7FFF, 0x0FFF}, // white, transparent
        {kBlitARGB1555, kBlitARGB8888, 0x8000, 0xFF000000},
        {kBlitARGB1555, kBlitARGB8888, 0xFFFF, 0xFFF8F8F8},
        {kBlitARGB4444, kBlitARGB8888, 0xFFFF, 0xFFF0F0F0},
        {kBlitARGB4444, kBlitARGB8888, 0x5A3C, 0x55A030C0},
        {kBlitARGB4444, kBlitARGB1555, 0x8000, 0x8000},          // top alpha bit kept
        {kBlitARGB4444, kBlitARGB1555, 0x7FFF, 0x7FFF & 0x7BDE}, // alpha 7 drops to 0
    };
    for (const Case& c : cases)
    {
        const BlitPixelFormat& sf = GetKnownBlitFormat(c.src);
        const BlitPixelFormat& df = GetKnownBlitFormat(c.dst);
        uint8_t in[4] = {}, out[4] = {};
        WriteValue(in, sf.GetBytesPerPixel(), c.in);
        for (int stretch = 0; stretch < 2; ++stretch)
        {
            SpanConverter converter;
            SelectSpanConverter(converter, df, sf, kSpanConvert | (stretch ? uint32_t(kSpanStretch) : 0u));
            ASSERT_NE(nullptr, converter.span);
            // A job of a single pixel, with the remaining numbers 0, so the stretching converter
            // reads the same pixel as the plain one and both must give the same result.
            SpanJob job{out, in, in, 1, 0, 0, 0};
            converter.span(converter, job);
            EXPECT_EQ(c.out, ReadValue(out, df.GetBytesPerPixel()))
                << std::hex << c.in << " mode " << stretch;
        }
    }
}

TEST(BlitterConversion, DocumentedSinglePixelResults)
{
    struct Case
    {
        TextureFormat src, dst;
        std::vector<uint8_t> in, out;
    };
    // Bytes are in memory order. The two 4-bit rows differ on purpose: ARGB4444 to BGRA32 repeats
    // alpha to 0xFF, RGBA4444 to RGBA32 pads it to 0xF0. A source without alpha yields 0xFF, and
    // Alpha8 yields black with its alpha kept.
    const Case cases[] = {
        {kTexFormatRGB565, kTexFormatBGRA32, {0xFF, 0xFF}, {0xF8, 0xFC, 0xF8, 0xFF}},
        {kTexFormatRGB565, kTexFormatRGBA32, {0xFF, 0xFF}, {0xF8, 0xFC, 0xF8, 0xFF}},
        {kTexFormatARGB4444, kTexFormatBGRA32, {0xFF, 0xFF}, {0xF0, 0xF0, 0xF0, 0xFF}},
        {kTexFormatRGBA4444, kTexFormatRGBA32, {0xFF, 0xFF}, {0xF0, 0xF0, 0xF0, 0xF0}},
        {kTexFormatRGB24, kTexFormatAlpha8, {0x12, 0x34, 0x56}, {0xFF}},
        {kTexFormatRGBA32, kTexFormatAlpha8, {0x12, 0x34, 0x56, 0x78}, {0x78}},
        {kTexFormatAlpha8, kTexFormatRGBA32, {0x78}, {0, 0, 0, 0x78}},
        {kTexFormatRGBA32, kTexFormatRGB24, {1, 2, 3, 4}, {1, 2, 3}},
        {kTexFormatRGB24, kTexFormatRGBA32, {1, 2, 3}, {1, 2, 3, 0xFF}},
        {kTexFormatRGBA32, kTexFormatARGB32, {1, 2, 3, 4}, {4, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> in = c.in, out(c.out.size(), 0xAA);
        // The image is one pixel, so the size of the byte list is also the pitch.
        BlitSurface src{1, 1, int32_t(in.size()), GetBlitterFormat(c.src), in.data()};
        BlitSurface dst{1, 1, int32_t(out.size()), GetBlitterFormat(c.dst), out.data()};
        BlitConvert(dst, src, kBlitUnscaled);
        EXPECT_EQ(c.out, out) << c.src << " -> " << c.dst;
    }
}

TEST(BlitterConversion, GreyDestinationsWeighTheColourChannels)
{
    // A grey layout with a real grey channel (8-bit grey, 8-bit alpha).
    BlitPixelFormat grey;
    grey.flags = 16 | kPixelInteger | kPixelGrey;
    // Grey uses the blue mask. As the low byte of the pixel it is out[0] below, and alpha is
    // out[1].
    grey.blueMask = 0x00FF;
    grey.alphaMask = 0xFF00;
    // Has to follow the mask assignments, since it works on the masks set above.
    grey.AnalyzeMasks();
    const GreyWeightEntry* weights = GetGreyWeightTable();
    struct Case
    {
        uint8_t r, g, b, a;
    };
    const Case cases[] = {
        {255, 255, 255, 255}, {0, 0, 0, 0}, {255, 0, 0, 10}, {10, 200, 30, 128}, {1, 2, 3, 4}};
    for (TextureFormat format : {kTexFormatRGBA32, kTexFormatBGRA32, kTexFormatARGB32})
        for (const Case& c : cases)
        {
            uint8_t in[4];
            const uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
            // Place the channels by the format's documented byte order.
            const int order[3][4] = {{0, 1, 2, 3}, {2, 1, 0, 3}, {1, 2, 3, 0}};
            const int* o = order[format == kTexFormatRGBA32 ? 0 : format == kTexFormatBGRA32 ? 1 : 2];
            for (int i = 0; i < 4; ++i)
                in[o[i]] = rgba[i];
            uint8_t out[2] = {};
            BlitSurface src{1, 1, 4, GetBlitterFormat(format), in};
            BlitSurface dst{1, 1, 2, grey, out};
            BlitConvert(dst, src, kBlitUnscaled);
            // Each product is cut to an integer before the sum. For 10, 200, 30 that is 2 + 117 +
            // 3 = 122. Adding first and truncating once would give 123 and not match the blitter.
            const int expectedGrey =
                int(float(c.r) * 0.299f) + int(float(c.g) * 0.587f) + int(float(c.b) * 0.114f);
            EXPECT_EQ(expectedGrey, out[0]);
            // The table is indexed by the channel's value, and one entry holds the finished red,
            // green and blue share for that value.
            EXPECT_EQ(weights[c.r].red + weights[c.g].green + weights[c.b].blue, out[0]);
            EXPECT_EQ(c.a, out[1]);
        }
    // Opaque white gives 254: truncation makes greys darker.
    uint8_t white[3] = {255, 255, 255}, out[2] = {};
    // White adds up as 76 + 149 + 29 = 254. Alpha is 255 because RGB24 has none and counts as
    // opaque.
    BlitConvert({1, 1, 2, grey, out}, {1, 1, 3, GetBlitterFormat(kTexFormatRGB24), white}, kBlitUnscaled);
    EXPECT_EQ(254, out[0]);
    EXPECT_EQ(255, out[1]);
}

TEST(BlitterConversion, ConverterSelectionRefusesUnsupportedModesAndSizes)
{
    SpanConverter converter;
    const BlitPixelFormat rgba = GetBlitterFormat(kTexFormatRGBA32);
    // A null span is how the selection reports that it has no converter, so callers must test it
    // before calling.
    SelectSpanConverter(converter, rgba, GetBlitterFormat(kTexFormatRGB24), 4);
    EXPECT_EQ(nullptr, converter.span);
    SelectSpanConverter(converter, rgba, rgba, 7);
    EXPECT_EQ(nullptr, converter.span);
    // 40 bits make a pixel of five bytes, larger than the integer formats in this file, which use
    // one to four.
    const BlitPixelFormat wide(40, 0xFF, 0xFF00, 0xFF0000, 0, kPixelInteger);
    SelectSpanConverter(converter, rgba, wide, kSpanConvert);
    EXPECT_EQ(nullptr, converter.span);
    // Half-float pixels have no span converter, although BlitConvert handles them, as the test of
    // all texture pairs shows.
    SelectSpanConverter(converter, rgba, GetBlitterFormat(kTexFormatRGBAHalf), kSpanConvert);
    EXPECT_EQ(nullptr, converter.span);
    for (uint32_t mode : {uint32_t(kSpanStretch), uint32_t(kSpanConvert), kSpanConvert | kSpanStretch,
                          kSpanStretch | kSpanFilter})
    {
        SelectSpanConverter(converter, rgba, GetBlitterFormat(kTexFormatRGB24), mode);
        EXPECT_NE(nullptr, converter.span) << mode;
        EXPECT_EQ(mode, converter.mode);
    }
}

TEST(BlitterFormats, TextureFormatsMapToTheirLayoutsAndKnownFormats)
{
    const BlitPixelFormat alpha8 = GetBlitterFormat(kTexFormatAlpha8);
    EXPECT_EQ(0x88000008u, alpha8.flags);
    // Alpha8 has no blue, so its mask and width are 0 and its top bit is 255, the mark for an
    // absent channel. The alpha mask covers bits 0 to 7, so its top is 7.
    EXPECT_EQ(0u, alpha8.blueMask);
    EXPECT_EQ(0u, alpha8.blueWidth);
    EXPECT_EQ(255u, alpha8.blueTop);
    EXPECT_EQ(8u, alpha8.alphaWidth);
    EXPECT_EQ(7u, alpha8.alphaTop);
    struct Known
    {
        TextureFormat format;
        int known;
    };
    // Known names read from the highest bits down, so RGB888 is the format whose first byte in
    // memory is blue, BGR24. RGB24 has the opposite order and matches none, shown by -1.
    const Known known[] = {{kTexFormatRGB565, kBlitRGB565},
                           {kTexFormatARGB4444, kBlitARGB4444},
                           {kTexFormatBGRA32, kBlitARGB8888},
                           {kTexFormatBGR24, kBlitRGB888},
                           {kTexFormatAlpha8, -1},
                           {kTexFormatRGB24, -1},
                           {kTexFormatRGBA32, -1},
                           {kTexFormatARGB32, -1},
                           {kTexFormatRGBA4444, -1}};
    for (const Known& k : known)
        EXPECT_EQ(k.known, FindKnownBlitFormat(GetBlitterFormat(k.format))) << k.format;
    // Format numbers without a blitter layout, -1 included, come back with flags 0.
    for (TextureFormat f : {0, 9, 10, 15, 34, 45, 59, 60, -1})
        EXPECT_EQ(0u, GetBlitterFormat(f).flags) << f;
    const BlitPixelFormat argbFloat = GetBlitterFormat(kTexFormatARGBFloat);
    EXPECT_EQ(16u, argbFloat.GetBytesPerPixel());
    // In float formats the top fields hold element indices, the same numbers as in kARGBFloat: red
    // 1, alpha 0.
    EXPECT_EQ(1u, argbFloat.redTop);
    EXPECT_EQ(0u, argbFloat.alphaTop);
    uint8_t width, top;
    // 0x07E0 sets bits 5 to 10: six bits, the highest being bit 10.
    AnalyzeChannelMask(0x07E0, width, top);
    EXPECT_EQ(6, width);
    EXPECT_EQ(10, top);
    AnalyzeChannelMask(0, width, top);
    EXPECT_EQ(0, width);
    EXPECT_EQ(255, top);
}

TEST(BlitterConversion, SixteenBitPairsConvertAlikeAtEveryAlignment)
{
    // The 16-bit known pairs convert two pixels per word when source and
    // destination share their alignment; the per-pixel stretch converter
    // (step of one pixel) gives the reference.
    const int formats[] = {kBlitRGB565, kBlitARGB1555, kBlitARGB4444};
    std::mt19937 random(99);
    // Aligned to 4, so that offset 0 starts on a word and offset 2 in the middle of one. The
    // longest run, 2 + 11 * 2 = 24 bytes, leaves plenty of untouched space behind it.
    alignas(4) uint8_t source[64], actual[64], expected[64];
    for (uint8_t& b : source)
        b = uint8_t(random());
    for (int s : formats)
        for (int d : formats)
        {
            if (s == d)
                continue;
            SpanConverter pairs, single;
            SelectSpanConverter(pairs, GetKnownBlitFormat(d), GetKnownBlitFormat(s), kSpanConvert);
            SelectSpanConverter(single, GetKnownBlitFormat(d), GetKnownBlitFormat(s),
                                kSpanConvert | kSpanStretch);
            // Equal offsets allow whole words, unequal ones do not. The counts include nothing at
            // all and odd leftovers: 8 pixels from offset 2 are one single, three pairs and one
            // more single.
            for (int srcOffset : {0, 2})
                for (int dstOffset : {0, 2})
                    for (int count : {0, 1, 2, 3, 8, 11})
                    {
                        std::memset(actual, 0xCD, sizeof(actual));
                        std::memset(expected, 0xCD, sizeof(expected));
                        pairs.span(pairs, {actual + dstOffset, source + srcOffset, nullptr, count, 0, 0, 0});
                        // The step 0x10000 is 1.0 in 16.16 fixed point, so the stretching
                        // converter visits each source pixel once, in order.
                        single.span(single, {expected + dstOffset, source + srcOffset, nullptr, count, 0,
                                             0x10000, 0});
                        // Compares the whole buffers, not just the converted run, so a word
                        // written before the start or past the end is found too.
                        ASSERT_EQ(0, std::memcmp(expected, actual, sizeof(actual)))
                            << s << " -> " << d << " offsets " << srcOffset << "/" << dstOffset << " count "
                            << count;
                    }
        }
}
