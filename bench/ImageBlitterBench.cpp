// Span converters in MB/s of destination per format pair, and PNG decoding
// through the texture loader against libpng's simplified reader.
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/GfxDevice/ImageBlitter.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/Textures/ImageCodecs.h"
#include "Tests/Runtime/Textures/RecordingImageTarget.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Most of the benchmarks here are generated from a table of formats: while the program's statics
// are initialised, a lambda registers Blit once for each pair of different formats and twice more
// per format for stretching. The two PNG decoders are registered by macro and read the same
// picture, which TestPNG encodes at first use. Throughput counts bytes written to the destination,
// never bytes read, so the stretches and the decoders are measured by their output.
struct NamedFormat
{
    const char* name;
    TextureFormat format;
};
const NamedFormat kFormats[] = {
    {"Alpha8", kTexFormatAlpha8}, {"ARGB4444", kTexFormatARGB4444}, {"RGB24", kTexFormatRGB24},
    {"RGBA32", kTexFormatRGBA32}, {"ARGB32", kTexFormatARGB32},     {"RGB565", kTexFormatRGB565},
    {"BGR24", kTexFormatBGR24},   {"RGBA4444", kTexFormatRGBA4444}, {"BGRA32", kTexFormatBGRA32},
};

constexpr int kSide = 256;

// One blit of a 256 x 256 image; mode 0 converts, 1 and 2 stretch from 512 x 512.
void Blit(benchmark::State& state, TextureFormat dstFormat, TextureFormat srcFormat, int mode)
{
    const int sourceSide = mode == kBlitUnscaled ? kSide : 2 * kSide;
    PixelImage source(sourceSide, sourceSide, srcFormat);
    // Filling by row bytes suits any pixel size. The values wrap at 256: byte 40 of row 2 is 280 +
    // 2 = 282, stored as 26.
    for (int y = 0; y < sourceSide; ++y)
        for (int i = 0; i < source.GetRowBytes(); ++i)
            source.GetRow(y)[i] = uint8_t(i * 7 + y);
    PixelImage destination(kSide, kSide, dstFormat);
    for (auto _ : state)
    {
        destination.BlitFrom(source, mode);
        benchmark::DoNotOptimize(destination.GetPixels());
    }
    // A blit writes 65,536 pixels, so RGB24 counts 196,608 bytes and RGBA32 262,144.
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * GetBytesPerPixel(dstFormat));
}

const bool kRegistered = []
{
    // Nine formats with eight others each make 72 conversions; equal pairs are left out, as they
    // convert nothing.
    for (const NamedFormat& d : kFormats)
        for (const NamedFormat& s : kFormats)
            if (d.format != s.format)
                benchmark::RegisterBenchmark((std::string("Convert/") + s.name + "_to_" + d.name).c_str(),
                                             Blit, d.format, s.format, int(kBlitUnscaled));
    // Both sides share a format, so these figures show scaling without a change of format.
    for (const NamedFormat& f : kFormats)
    {
        benchmark::RegisterBenchmark((std::string("StretchNearest/") + f.name).c_str(), Blit, f.format,
                                     f.format, int(kBlitNearest));
        benchmark::RegisterBenchmark((std::string("StretchBilinear/") + f.name).c_str(), Blit, f.format,
                                     f.format, int(kBlitBilinear));
    }
    return true;
}();

// A 512 x 512 RGBA picture with some structure, encoded once.
const std::vector<uint8_t>& TestPNG()
{
    static std::vector<uint8_t> bytes = []
    {
        PixelImage image(512, 512, kTexFormatRGBA32);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
            {
                uint8_t* p = image.GetRow(y) + 4 * x;
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                // At x = 100, y = 50 this is 5000 >> 6 = 78; larger products wrap at 256. Alpha
                // below stays between 192 and 255.
                p[2] = uint8_t((x * y) >> 6);
                p[3] = uint8_t(255 - ((x ^ y) & 0x3F));
            }
        LabeledArray<uint8_t> png;
        ConvertImageToPNG(image, png);
        return std::vector<uint8_t>(png.begin(), png.end());
    }();
    return bytes;
}

void DecodePNGIntoTexture(benchmark::State& state)
{
    // Fetched before the loop, so the one-time encoding is never timed.
    const std::vector<uint8_t>& png = TestPNG();
    RecordingImageTarget target(512, 512, kTexFormatARGB32, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadPNGIntoTexture(target, png.data(), png.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * 512 * 512 * 4);
}
BENCHMARK(DecodePNGIntoTexture);

void DecodePNGWithLibpngSimplified(benchmark::State& state)
{
    const std::vector<uint8_t>& png = TestPNG();
    std::vector<uint8_t> pixels(512 * 512 * 4);
    for (auto _ : state)
    {
        png_image image;
        // libpng wants the structure cleared and its version set before reading begins.
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.data(), png.size());
        // Set after the header is read, because that step stores the file's own format in this
        // field.
        image.format = PNG_FORMAT_ARGB;
        // The negative stride stores the rows bottom-up. Finishing also frees the reader's state,
        // so no separate release is needed.
        benchmark::DoNotOptimize(png_image_finish_read(&image, nullptr, pixels.data(), -512 * 4, nullptr));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 512 * 512 * 4);
}
BENCHMARK(DecodePNGWithLibpngSimplified);
} // namespace
