// PNG and JPEG decoding and encoding, on the real test images Debian ships
// with gdk-pixbuf (valid, corrupt and truncated files nobody here wrote) and
// on small images made here. Each decoded file is checked against the
// library's own reader.
#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/Textures/ImageCodecs.h"
#include "Tests/Runtime/Textures/RecordingImageTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

namespace
{
namespace fs = std::filesystem;

// Installed by scripts/setup (package gdk-pixbuf-tests).
const char* const kImageFolder = "/usr/libexec/installed-tests/gdk-pixbuf";

// Runs image bytes through the codecs into a RecordingImageTarget and checks the size, format and
// pixels recorded there. For the installed image files, and for copies of them cut short, a second
// decode by libpng or libjpeg fills a Decoded, and ExpectSamePixels compares the two row by row.
// The other tests build their input in memory: MakeGradient supplies pictures for the encoders,
// and some headers are put together byte by byte. Failure tests check the return value along with
// what happened to the target, which is either left alone or given the picture that
// ExpectErrorImage describes.
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Extensions are compared exactly, with their leading dot and in the given case, so ".PNG" does
// not match ".png". A folder that does not exist makes the directory iterator throw.
std::vector<fs::path> FilesWithExtensions(const fs::path& folder,
                                          std::initializer_list<const char*> extensions, bool recursive)
{
    std::vector<fs::path> files;
    auto consider = [&](const fs::directory_entry& e)
    {
        if (!e.is_regular_file())
            return;
        for (const char* ext : extensions)
            if (e.path().extension() == ext)
                files.push_back(e.path());
    };
    if (recursive)
        for (const auto& e : fs::recursive_directory_iterator(folder))
            consider(e);
    else
        for (const auto& e : fs::directory_iterator(folder))
            consider(e);
    // Directory iteration has no defined order; sorting makes each run visit the files, and report
    // failures, in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

// What a reference reader returns. The size and pixels count only when ok is set, since a decode
// that fails midway can leave them partly filled. Rows are packed without padding: 4 bytes a pixel
// from libpng, 3 from libjpeg.
struct Decoded
{
    bool ok = false;
    bool tooLarge = false; // beyond the decoders' size cap: not decoded
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // top row first
};

// libpng's simplified reader, as a second decoder: ARGB, top row first.
Decoded ReadPNGWithLibpng(const std::vector<uint8_t>& bytes)
{
    Decoded d;
    png_image image;
    std::memset(&image, 0, sizeof(image));
    // libpng checks the version field before doing anything else and expects the rest of the
    // structure to be zero at this point.
    image.version = PNG_IMAGE_VERSION;
    // When this call fails libpng has already released its own state, so there is nothing to free
    // on this path.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return d;
    image.format = PNG_FORMAT_ARGB;
    // Just the header has been read so far, so a huge picture is turned away before its pixels are
    // allocated. Multiplying in 64 bits keeps two 32-bit sides from wrapping.
    if (uint64_t(image.width) * image.height > uint64_t(kMaxDecodedImagePixels))
    {
        d.tooLarge = true;
        png_image_free(&image);
        return d;
    }
    // PNG_IMAGE_SIZE depends on the format set above: a 3 x 2 picture in ARGB needs 3 * 4 * 2 = 24
    // bytes.
    d.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means packed rows, top row first. No background colour is needed because
    // the output keeps its alpha, and no colour map because the format is not a mapped one.
    if (!png_image_finish_read(&image, nullptr, d.pixels.data(), 0, nullptr))
    {
        png_image_free(&image);
        return d;
    }
    d.ok = true;
    d.width = int(image.width);
    d.height = int(image.height);
    return d;
}

// The manager must stay the first member: libjpeg hands back a pointer to it, and
// ReferenceJPEGErrorExit casts that pointer to the whole structure to reach the jump buffer.
struct ReferenceJPEGErrors
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// libjpeg does not expect error_exit to return, and its default handler ends the process. The jump
// goes back to the setjmp in ReadJPEGWithLibjpegInto, which then returns false.
void ReferenceJPEGErrorExit(j_common_ptr info)
{
    longjmp(reinterpret_cast<ReferenceJPEGErrors*>(info->err)->jump, 1);
}

// Keeps warnings about damaged data off stderr. A warning does not stop the decode, so a file that
// ends early still yields pixels.
void ReferenceJPEGSilent(j_common_ptr) {}

// libjpeg with its own memory source, RGB output, as a second decoder.
bool ReadJPEGWithLibjpegInto(const std::vector<uint8_t>& bytes, Decoded* d, jpeg_decompress_struct* info,
                             ReferenceJPEGErrors* errors)
{
    // The error manager has to be in place before jpeg_create_decompress, because creating the
    // decoder can already raise an error.
    info->err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = ReferenceJPEGErrorExit;
    errors->manager.output_message = ReferenceJPEGSilent;
    // Set before the first libjpeg call that can fail. This function holds nothing but raw
    // pointers and the vector belongs to the caller, so a jump skips no destructor here.
    if (setjmp(errors->jump))
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(info, TRUE);
    // The size is known after the header, and jpeg_start_decompress, which sets up the working
    // buffers, has not run yet. Returning here leaves the clean-up to ReadJPEGWithLibjpeg.
    if (uint64_t(info->image_width) * info->image_height > uint64_t(kMaxDecodedImagePixels))
    {
        d->tooLarge = true;
        return false;
    }
    // Must come after jpeg_read_header, which chooses a default output space, and before the
    // decode starts. Grey files are widened to three channels; a four-component file raises an
    // error, since libjpeg has no conversion from CMYK to RGB.
    info->out_color_space = JCS_RGB;
    jpeg_start_decompress(info);
    d->width = int(info->output_width);
    d->height = int(info->output_height);
    d->pixels.resize(size_t(d->width) * d->height * 3);
    // The library advances output_scanline itself. With a width of 10, scanline 2 is written at
    // byte 2 * 10 * 3 = 60.
    while (info->output_scanline < info->output_height)
    {
        JSAMPROW row = d->pixels.data() + size_t(info->output_scanline) * d->width * 3;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

Decoded ReadJPEGWithLibjpeg(const std::vector<uint8_t>& bytes)
{
    Decoded d;
    jpeg_decompress_struct info;
    // jpeg_destroy_decompress below runs on each outcome, including an error during creation. It
    // skips a structure whose memory manager pointer is null, which the zeroing provides.
    std::memset(&info, 0, sizeof(info));
    ReferenceJPEGErrors errors;
    d.ok = ReadJPEGWithLibjpegInto(bytes, &d, &info, &errors);
    jpeg_destroy_decompress(&info);
    return d;
}

// A plain byte search that does not walk the chunks, so the four letters also count when they
// occur inside chunk data. For the gAMA test such a hit merely replaces the pixel comparison with
// a size comparison. The type must have at least four characters.
bool HasChunk(const std::vector<uint8_t>& png, const char* type)
{
    return std::search(png.begin(), png.end(), type, type + 4) != png.end();
}

// Our record's rows are bottom-up: compare row y with the reference's row
// height - 1 - y.
void ExpectSamePixels(const PixelImage& image, const Decoded& reference, int bpp, const std::string& what)
{
    // The sizes must agree before rows are addressed, or the comparison could read past the
    // smaller picture. A failed assert leaves this helper, not the test that called it.
    ASSERT_EQ(reference.width, image.GetWidth()) << what;
    ASSERT_EQ(reference.height, image.GetHeight()) << what;
    // bpp counts bytes: 4 for ARGB32, 3 for RGB24. Comparing this many bytes a row leaves out
    // padding that our rows may have.
    const size_t rowBytes = size_t(reference.width) * bpp;
    for (int y = 0; y < reference.height; ++y)
    {
        const uint8_t* ours = image.GetRow(reference.height - 1 - y);
        const uint8_t* theirs = reference.pixels.data() + rowBytes * y;
        if (std::memcmp(ours, theirs, rowBytes) != 0)
        {
            size_t at = 0;
            // Needs no bound, as memcmp has just shown that some byte within the row differs.
            while (ours[at] == theirs[at])
                ++at;
            FAIL() << what << ": row " << y << " differs at byte " << at << " (" << int(ours[at]) << " vs "
                   << int(theirs[at]) << ")";
        }
    }
}

// Checks for the 8 x 8 RGB24 picture that a failed load leaves in the target. Mipmaps must be off
// even when the target was created with them, as the callers that pass true rely on.
void ExpectErrorImage(const RecordingImageTarget& target)
{
    ASSERT_NE(nullptr, target.Image());
    const PixelImage& image = *target.Image();
    ASSERT_EQ(8, image.GetWidth());
    ASSERT_EQ(8, image.GetHeight());
    ASSERT_EQ(kTexFormatRGB24, image.GetFormat());
    EXPECT_FALSE(target.HasMipmaps());
    // The strings are in memory order, bottom row first. Read from the last one up, they draw a
    // red question mark on white.
    const char* rows[8] = {"WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW",
                           "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW"};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* p = image.GetRow(y) + 3 * x;
            // Red and white both have 255 in the first channel, so the letter decides just the
            // other two.
            const bool red = rows[y][x] == 'R';
            EXPECT_EQ(255, p[0]);
            EXPECT_EQ(red ? 0 : 255, p[1]) << x << "," << y;
            EXPECT_EQ(red ? 0 : 255, p[2]) << x << "," << y;
        }
}

fs::path ImageFolder()
{
    const fs::path folder(kImageFolder);
    // A googletest ASSERT cannot be used in a function that returns a value, so a missing folder
    // is recorded as a failure here and the path is returned all the same.
    EXPECT_TRUE(fs::is_directory(folder)) << folder << " is missing: scripts/setup installs gdk-pixbuf-tests";
    return folder;
}

// Draws the gradient once in RGBA32 and lets BlitFrom convert it, so the tests for different
// formats start from the same picture, less whatever precision the format drops.
std::unique_ptr<PixelImage> MakeGradient(int w, int h, TextureFormat format)
{
    PixelImage rgba(w, h, kTexFormatRGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = rgba.GetRow(y) + 4 * x;
            // With a width of 5, red runs 0, 63, 127, 191, 255. The max keeps a side of one pixel
            // from dividing by zero. At the sizes used here blue and alpha stay in range; at 7 x 9
            // they reach 14 * 7 = 98 and 255 - 18 = 237.
            p[0] = uint8_t(x * 255 / std::max(1, w - 1));
            p[1] = uint8_t(y * 255 / std::max(1, h - 1));
            p[2] = uint8_t((x + y) * 7);
            p[3] = uint8_t(255 - x * 3);
        }
    auto out = std::make_unique<PixelImage>(w, h, format);
    out->BlitFrom(rgba);
    return out;
}
} // namespace

TEST(ImageCodecsRealFiles, ValidPNGFilesMatchLibpng)
{
    const fs::path folder = ImageFolder();
    int compared = 0;
    for (const fs::path& path : FilesWithExtensions(folder, {".png"}, true))
    {
        // Files in a folder named "fail" have a test of their own, which expects them to be
        // refused.
        if (path.parent_path().filename() == "fail")
            continue;
        const std::vector<uint8_t> bytes = ReadBytes(path);
        const Decoded reference = ReadPNGWithLibpng(bytes);
        RecordingImageTarget target;
        const bool ours = LoadPNGIntoTexture(target, bytes.data(), bytes.size());
        // An image beyond the cap must be refused before the target is set up, hence the initCount
        // of 0.
        if (reference.tooLarge)
        {
            EXPECT_FALSE(ours) << path << " is beyond the size cap";
            EXPECT_EQ(0, target.initCount) << path;
            continue;
        }
        // Both decoders have to accept or refuse the same files. A file that both refuse passes,
        // but it does not count as compared.
        ASSERT_EQ(reference.ok, ours) << path;
        if (!ours)
            continue;
        // The byte comparison depends on this, as ARGB32 has the same channel order as the
        // reference's PNG_FORMAT_ARGB.
        ASSERT_EQ(kTexFormatARGB32, target.Image()->GetFormat()) << path;
        // The two gamma corrections give different bytes, so for these files the sizes are
        // compared and the pixels are not.
        if (HasChunk(bytes, "gAMA"))
        {
            // Our decoder corrects to a screen gamma of 2.0; the reference to sRGB.
            EXPECT_EQ(reference.width, target.Image()->GetWidth()) << path;
            EXPECT_EQ(reference.height, target.Image()->GetHeight()) << path;
            continue;
        }
        ExpectSamePixels(*target.Image(), reference, 4, path.string());
        ++compared;
    }
    // Keeps the test from passing on an empty folder, or on one where nearly every file was
    // skipped.
    EXPECT_GT(compared, 20);
}

TEST(ImageCodecsRealFiles, ValidJPEGFilesMatchLibjpeg)
{
    const fs::path folder = ImageFolder();
    int compared = 0;
    for (const fs::path& path : FilesWithExtensions(folder, {".jpg", ".jpeg"}, true))
    {
        if (path.parent_path().filename() == "fail")
            continue;
        const std::vector<uint8_t> bytes = ReadBytes(path);
        const Decoded reference = ReadJPEGWithLibjpeg(bytes);
        RecordingImageTarget target;
        const bool ours = LoadJPEGIntoTexture(target, bytes.data(), bytes.size());
        // Same rule as for PNG: refused from the header, with the target untouched.
        if (reference.tooLarge)
        {
            EXPECT_FALSE(ours) << path << " is beyond the size cap";
            EXPECT_EQ(0, target.initCount) << path;
            continue;
        }
        ASSERT_EQ(reference.ok, ours) << path;
        if (!ours)
            continue;
        ASSERT_EQ(kTexFormatRGB24, target.Image()->GetFormat()) << path;
        // There is no tolerance: our rows must equal libjpeg's output at its default settings,
        // byte for byte.
        ExpectSamePixels(*target.Image(), reference, 3, path.string());
        ++compared;
    }
    EXPECT_GE(compared, 8);
}

TEST(ImageCodecsRealFiles, CorruptFilesFailCleanlyAndShowTheErrorImage)
{
    const fs::path folder = ImageFolder() / "test-images" / "fail";
    const std::vector<fs::path> files = FilesWithExtensions(folder, {".png", ".jpg"}, false);
    // Without this the loop could run zero times and the test would pass having checked nothing.
    ASSERT_FALSE(files.empty());
    for (const fs::path& path : files)
    {
        const std::vector<uint8_t> bytes = ReadBytes(path);
        // The target starts with another size, another format and mipmaps on, so the error image
        // has to replace all three.
        RecordingImageTarget target(4, 4, kTexFormatARGB32, true);
        EXPECT_FALSE(LoadMemoryImageIntoTexture(target, bytes.data(), bytes.size(), false)) << path;
        ExpectErrorImage(target);
        // One upload for the error image, and none for the failed attempts before it.
        EXPECT_EQ(1, target.uploadCount);
    }
}

TEST(ImageCodecsRealFiles, TruncatedJPEGDecodesToTheEnd)
{
    // Valid files cut short: the library fills the missing part after its
    // premature-end warning, exactly as its own memory reader does.
    const fs::path folder = ImageFolder() / "test-images" / "randomly-modified";
    struct Case
    {
        const char* file;
        int keepPercent;
    };
    for (const Case& c : {Case{"valid.1.jpeg", 50}, Case{"valid.2.jpeg", 70}, Case{"valid.2.jpeg", 10}})
    {
        std::vector<uint8_t> bytes = ReadBytes(folder / c.file);
        // Shows that the file is valid before it is cut, and gives the width that the header of
        // the shortened file must still report.
        const Decoded whole = ReadJPEGWithLibjpeg(bytes);
        ASSERT_TRUE(whole.ok) << c.file;
        // Integer division rounds down: 1001 bytes at 50 percent become 500.
        bytes.resize(bytes.size() * c.keepPercent / 100);
        RecordingImageTarget target;
        ASSERT_TRUE(LoadMemoryImageIntoTexture(target, bytes.data(), bytes.size(), false)) << c.file;
        const Decoded reference = ReadJPEGWithLibjpeg(bytes);
        ASSERT_TRUE(reference.ok);
        EXPECT_EQ(whole.width, reference.width);
        // Covers the filled-in part too, so both decoders have to treat the missing rows alike.
        ExpectSamePixels(*target.Image(), reference, 3, c.file);
    }
}

TEST(ImageCodecs, AChunkClaimingGigabytesAllocatesNothingOfIt)
{
    // 44 bytes: the signature, a 16 x 16 RGBA header, then a chunk that
    // claims 0x7ffffff1 bytes of which three follow.
    auto put32 = [](std::vector<uint8_t>& out, uint32_t value)
    {
        // PNG numbers are big-endian, so the highest byte goes first.
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back((uint8_t)(value >> shift));
    };
    // Memory is watched through this one allocator, so the limits below apply to what is allocated
    // under kMemTextureId.
    BaseAllocator* allocator = GetAllocationRouter().GetAllocator(kMemTextureId);
    ASSERT_NE(allocator, nullptr);
    for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "pCAL", "sCAL", "eXIf", "abCd", "IDAT"})
    {
        std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        put32(png, 13);
        const size_t ihdr = png.size();
        png.insert(png.end(), {'I', 'H', 'D', 'R'});
        put32(png, 16);
        put32(png, 16);
        png.insert(png.end(), {8, 6, 0, 0, 0});
        // The CRC covers the chunk type and its data but not the length: 4 + 13 = 17 bytes from
        // the start of "IHDR". It has to be right for the decoder to get as far as the next chunk.
        put32(png, (uint32_t)crc32(0, png.data() + ihdr, 17));
        // Just under 2^31 - 1, the longest chunk PNG permits, so the length field by itself breaks
        // no rule of the format.
        put32(png, 0x7ffffff1);
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), {0x78, 0x9c, 0});
        // 8 bytes of signature, 25 of IHDR with its length and CRC, then 4 of length, 4 of type
        // and 3 of data.
        ASSERT_EQ(png.size(), 44u);

        const size_t before = allocator->GetAllocatedBytes();
        // The peak is a high-water mark that earlier tests may have raised. The check below
        // therefore allows the larger of the old peak and 1 MiB above the current use.
        const size_t peakBefore = allocator->GetPeakAllocatedBytes();
        {
            // The inner scope destroys the target before the byte count is compared, so its image
            // does not count as memory still held.
            RecordingImageTarget target;
            EXPECT_FALSE(LoadPNGIntoTexture(target, png.data(), png.size())) << type;
        }
        // The decoder's own state and a 16 x 16 image at most.
        EXPECT_LE(allocator->GetPeakAllocatedBytes(), std::max(peakBefore, before + (size_t)(1 << 20)))
            << type;
        EXPECT_EQ(allocator->GetAllocatedBytes(), before) << type << ": everything given back";
    }
}

TEST(ImageCodecs, NonImagesGiveTheErrorImageAndFalse)
{
    const std::vector<std::vector<uint8_t>> inputs = {
        {},
        {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A},            // seven bytes of signature
        {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'g'}, // neither
        {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0},
    };
    for (const std::vector<uint8_t>& bytes : inputs)
    {
        RecordingImageTarget target(16, 16, kTexFormatARGB32, true);
        // The empty input is passed as a null pointer with size 0, since data() of an empty vector
        // may or may not be null.
        EXPECT_FALSE(
            LoadMemoryImageIntoTexture(target, bytes.empty() ? nullptr : bytes.data(), bytes.size(), true));
        ExpectErrorImage(target);
        // Follows from the last argument, true here. The next test passes false and expects the
        // flag to stay off.
        EXPECT_TRUE(target.nonReadable);
        EXPECT_EQ(1, target.uploadCount);
    }
}

TEST(ImageCodecs, DecodingKeepsAMatchingTextureAndItsMipmapChoice)
{
    std::unique_ptr<PixelImage> source = MakeGradient(5, 3, kTexFormatRGBA32);
    LabeledArray<uint8_t> png;
    ASSERT_TRUE(ConvertImageToPNG(*source, png));
    RecordingImageTarget same(5, 3, kTexFormatARGB32, true);
    ASSERT_TRUE(LoadMemoryImageIntoTexture(same, png.data(), png.size(), false));
    // Size and format already match, so the decoder writes into the existing image instead of
    // setting the target up again.
    EXPECT_EQ(0, same.initCount);
    EXPECT_TRUE(same.HasMipmaps());
    EXPECT_FALSE(same.nonReadable);
    RecordingImageTarget other(2, 2, kTexFormatRGB24, true);
    ASSERT_TRUE(LoadMemoryImageIntoTexture(other, png.data(), png.size(), false));
    // Another size and format need one new set-up, but the target's mipmap choice carries over,
    // unlike with the error image.
    EXPECT_EQ(1, other.initCount);
    EXPECT_TRUE(other.HasMipmaps());
}

TEST(ImageCodecs, TargetsWithoutAWritableImageFailCleanly)
{
    // A target that refuses to hand out an image to write to; the decoders must pass this on as a
    // failure.
    struct NoImage : RecordingImageTarget
    {
        bool GetWriteImage(PixelImageRef&) override { return false; }
    };
    // Reports success but supplies a 1 x 1 image for a 6 x 4 picture. The decoder has to check the
    // size it was given, or its rows would run past the end of the pixels.
    struct WrongImage : RecordingImageTarget
    {
        PixelImage small{1, 1, kTexFormatARGB32};
        bool GetWriteImage(PixelImageRef& image) override
        {
            image = small;
            return true;
        }
    };
    std::unique_ptr<PixelImage> source = MakeGradient(6, 4, kTexFormatRGB24);
    LabeledArray<uint8_t> png, jpeg;
    ASSERT_TRUE(ConvertImageToPNG(*source, png));
    ASSERT_TRUE(ConvertImageToJPEG(*source, jpeg, 90));
    NoImage none;
    EXPECT_FALSE(LoadPNGIntoTexture(none, png.data(), png.size()));
    EXPECT_FALSE(LoadJPEGIntoTexture(none, jpeg.data(), jpeg.size()));
    WrongImage wrong;
    EXPECT_FALSE(LoadPNGIntoTexture(wrong, png.data(), png.size()));
    EXPECT_FALSE(LoadJPEGIntoTexture(wrong, jpeg.data(), jpeg.size()));
}

TEST(ImageCodecs, PNGRoundTripsKeepPixelsAndPickTheColourType)
{
    struct Case
    {
        TextureFormat format;
        int colourType;
    };
    // Formats with an alpha channel are written as RGBA, Alpha8 included; those without one are
    // written as RGB.
    const Case cases[] = {{kTexFormatRGBA32, PNG_COLOR_TYPE_RGBA},  {kTexFormatARGB32, PNG_COLOR_TYPE_RGBA},
                          {kTexFormatBGRA32, PNG_COLOR_TYPE_RGBA},  {kTexFormatRGB24, PNG_COLOR_TYPE_RGB},
                          {kTexFormatBGR24, PNG_COLOR_TYPE_RGB},    {kTexFormatRGB565, PNG_COLOR_TYPE_RGB},
                          {kTexFormatAlpha8, PNG_COLOR_TYPE_RGBA},  {kTexFormatARGB4444, PNG_COLOR_TYPE_RGBA},
                          {kTexFormatRGBAHalf, PNG_COLOR_TYPE_RGBA}};
    for (const Case& c : cases)
    {
        // Gives pictures of 1 x 3 and 7 x 9, the smallest width and one whose RGB rows of 21 bytes
        // are not a multiple of four.
        for (int size : {1, 7})
        {
            std::unique_ptr<PixelImage> source = MakeGradient(size, size + 2, c.format);
            LabeledArray<uint8_t> png;
            ASSERT_TRUE(ConvertImageToPNG(*source, png)) << c.format;
            ASSERT_GT(png.size(), 33u);
            // The offset is 8 for the signature, 4 for the length, 4 for the type, 8 for the two
            // sides and 1 for the bit depth, which makes 25.
            EXPECT_EQ(c.colourType, png[25]) << c.format; // the IHDR colour type byte
            RecordingImageTarget target;
            ASSERT_TRUE(LoadPNGIntoTexture(target, png.data(), png.size())) << c.format;
            // The decoded texture holds the source's pixels as ARGB32.
            PixelImage expected(size, size + 2, kTexFormatARGB32);
            // Converting the source directly loses the same precision as its format does, and PNG
            // is lossless, so the bytes can be compared exactly.
            expected.BlitFrom(*source);
            ASSERT_EQ(size, target.Image()->GetWidth());
            ASSERT_EQ(0, std::memcmp(expected.GetPixels(), target.Image()->GetPixels(),
                                     size_t(size) * (size + 2) * 4))
                << c.format;
        }
    }
}

TEST(ImageCodecs, PNGFileWriting)
{
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("velmo-png-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::unique_ptr<PixelImage> source = MakeGradient(3, 2, kTexFormatRGB24);
    const fs::path file = folder / "shot.png";
    // The temporary stream closes at the end of the statement. If the writer appended instead of
    // replacing, the file would begin with this text and fail to decode.
    std::ofstream(file) << "old contents";
    ASSERT_TRUE(ConvertImageToPNGFile(*source, file.string()));
    const std::vector<uint8_t> bytes = ReadBytes(file);
    RecordingImageTarget target;
    EXPECT_TRUE(LoadPNGIntoTexture(target, bytes.data(), bytes.size()));
    // The parent folder does not exist, and the writer is expected to fail, not to create it.
    EXPECT_FALSE(ConvertImageToPNGFile(*source, (folder / "missing" / "shot.png").string()));
    EXPECT_FALSE(ConvertImageToPNGFile(PixelImageRef(), (folder / "empty.png").string()));
    fs::remove_all(folder);
}

TEST(ImageCodecs, JPEGRoundTripsStayCloseAndKeepTheOrientation)
{
    for (TextureFormat format : {kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32})
    {
        // Large flat halves survive JPEG almost unchanged: bottom red, top blue.
        PixelImage source(32, 16, format);
        PixelImage rgb(32, 16, kTexFormatRGB24);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
            {
                uint8_t* p = rgb.GetRow(y) + 3 * x;
                // Row 0 is the bottom row, so rows 0 to 7 are the red half.
                p[0] = y < 8 ? 220 : 20;
                p[1] = 30;
                p[2] = y < 8 ? 20 : 220;
            }
        source.BlitFrom(rgb);
        LabeledArray<uint8_t> jpeg;
        ASSERT_TRUE(ConvertImageToJPEG(source, jpeg, 95));
        RecordingImageTarget target;
        ASSERT_TRUE(LoadJPEGIntoTexture(target, jpeg.data(), jpeg.size()));
        ASSERT_EQ(32, target.Image()->GetWidth());
        ASSERT_EQ(16, target.Image()->GetHeight());
        // Rows 1 and 14 lie well away from the colour change at row 8, where JPEG blurs. An
        // upside-down result would be off by 200 in red and blue, far beyond the tolerance of 6.
        for (int y : {1, 14})
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(rgb.GetRow(y)[3 * 5 + c], target.Image()->GetRow(y)[3 * 5 + c], 6) << format;
    }
    // A library error (no pixels to encode) is refused.
    LabeledArray<uint8_t> none;
    EXPECT_FALSE(ConvertImageToJPEG(PixelImageRef(), none, 75));
}

TEST(ImageCodecs, SixteenBitGreyWithTransparencyBecomesEightBitARGB)
{
    // 3 x 1 16-bit grey; the transparent grey is 0x1234.
    LabeledArray<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> out;
    // libpng passes its output on in pieces, which are appended to the vector reached through the
    // io pointer. Nothing is buffered, so there is no flush function.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t length)
        {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, 3, 1, 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color_16 transparent = {};
    transparent.gray = 0x1234;
    // Has to be set before png_write_info, which writes this chunk ahead of the pixel data.
    png_set_tRNS(png, info, nullptr, 0, &transparent);
    png_write_info(png, info);
    // Two bytes a pixel, high byte first: 0x1234, 0xABCD and 0xFFFF.
    uint8_t row[6] = {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF};
    png_write_row(png, row);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);

    RecordingImageTarget target;
    ASSERT_TRUE(LoadMemoryImageIntoTexture(target, out.data(), out.size(), false));
    ASSERT_EQ(kTexFormatARGB32, target.Image()->GetFormat());
    // Alpha comes first. Pixel 0 equals the transparent grey in all 16 bits, so its alpha is 0
    // while its grey still comes out as 0x12. The other two are opaque, with 0xABCD reduced to
    // 0xAB.
    const uint8_t expected[12] = {0, 0x12, 0x12, 0x12, 255, 0xAB, 0xAB, 0xAB, 255, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(0, std::memcmp(expected, target.Image()->GetPixels(), 12));
}

TEST(ImageCodecs, CMYKJPEGIsRefusedAndPNGTriedNext)
{
    std::vector<uint8_t> cmyk(8 * 8 * 4, 0x40);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // Starting from a null buffer, libjpeg allocates the memory itself. The pointer and length are
    // final after jpeg_finish_compress, and the caller releases the buffer with free.
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = 8;
    info.image_height = 8;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // The defaults are derived from in_color_space, so that has to be set first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < 8; ++y)
    {
        // 8 pixels of 4 bytes make a row of 32 bytes.
        JSAMPROW row = cmyk.data() + y * 32;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    RecordingImageTarget target;
    EXPECT_FALSE(LoadJPEGIntoTexture(target, buffer, length));
    // Once the JPEG decoder has refused the data, the PNG decoder finds no signature in it either,
    // so the error image is shown.
    EXPECT_FALSE(LoadMemoryImageIntoTexture(target, buffer, length, false));
    ExpectErrorImage(target);
    free(buffer);
    // A real four-component file (which also ends early).
    const std::vector<uint8_t> real = ReadBytes(ImageFolder() / "premature-end.jpg");
    RecordingImageTarget other;
    EXPECT_FALSE(LoadJPEGIntoTexture(other, real.data(), real.size()));
    // The refusal comes before the target is set up for a picture.
    EXPECT_EQ(0, other.initCount);
}

TEST(ImageCodecs, OversizedImagesAreRefused)
{
    // 70000 x 1 fits neither libjpeg's nor our side limit; 9000 x 9000 has
    // too many pixels. Written as headers only: the decoders must refuse
    // before reading pixel data.
    struct Case
    {
        uint32_t width, height;
    };
    for (const Case& c : {Case{70000, 1}, Case{1, 70000}, Case{9000, 9000}})
    {
        // A PNG signature and IHDR chunk with a valid CRC, then nothing.
        std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
        // Width first, then height, each big-endian: 70000 is 0x00011170 and becomes 00 01 11 70.
        for (uint32_t v : {c.width, c.height})
            for (int s = 24; s >= 0; s -= 8)
                png.push_back(uint8_t(v >> s));
        for (uint8_t b : {8, 6, 0, 0, 0})
            png.push_back(b);
        // Starts at "IHDR", after 8 bytes of signature and 4 of length. With a wrong CRC the
        // header could be refused for that reason, and the size limit would go untested.
        const uint32_t crc = uint32_t(crc32(0, png.data() + 12, 17));
        for (int s = 24; s >= 0; s -= 8)
            png.push_back(uint8_t(crc >> s));
        RecordingImageTarget target(2, 2, kTexFormatARGB32, true);
        EXPECT_FALSE(LoadPNGIntoTexture(target, png.data(), png.size())) << c.width << "x" << c.height;
        EXPECT_EQ(0, target.initCount);
    }
}
