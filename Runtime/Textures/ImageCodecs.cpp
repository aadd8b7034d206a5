// libpng and libjpeg driven from memory. Both libraries report fatal errors
// by jumping back to the call that started the work; the functions that set
// the jump point keep only plain values in their frames, so no destructor is
// skipped by the jump.
#include "Runtime/Textures/ImageCodecs.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GfxDevice/ImageBlitter.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/Textures/ImageDecodeTarget.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it needs the library types.
#include <jerror.h>
#include <png.h>

namespace
{
// Appends to out and returns false, with out unchanged, when the reserve is refused. Capacity at
// least doubles on growth, so many small appends cause few moves: with 4000 bytes held, a capacity
// of 4096 and 200 more to add, 4200 are needed and 8192 are reserved.
bool AppendBytes(LabeledArray<uint8_t>& out, const uint8_t* data, size_t length)
{
    const size_t old = out.size();
    if (length == 0)
        return true;
    if (out.GetCapacity() < old + length && !out.Reserve(std::max(old + length, 2 * out.GetCapacity())))
        return false;
    out.Resize(old + length, 0, false);
    std::memcpy(out.data() + old, data, length);
    return true;
}

// The decoders pass 32-bit sizes taken from the file header. Widened to 64 bits, their product
// cannot wrap round and slip under the pixel limit.
bool AcceptableSize(uint64_t width, uint64_t height)
{
    return width >= 1 && height >= 1 && width <= uint64_t(kMaxDecodedImageSide) &&
           height <= uint64_t(kMaxDecodedImageSide) && width * height <= uint64_t(kMaxDecodedImagePixels);
}

// Makes the texture's level 0 width x height in format and returns its image.
bool PrepareTarget(ImageDecodeTarget& texture, int32_t width, int32_t height, TextureFormat format,
                   PixelImageRef& image)
{
    // A texture that already has the right size and format keeps its storage and is simply
    // overwritten; otherwise it is set up anew with its mipmap choice kept.
    if (texture.GetImageWidth() != width || texture.GetImageHeight() != height ||
        texture.GetImageFormat() != format)
    {
        if (!texture.InitTexture(width, height, format, ImageDecodeTarget::kKeepMipmapChoice))
            return false;
    }
    if (!texture.GetWriteImage(image))
        return false;
    // The rows are written straight into the image: it must be what was asked.
    return image.HasPixels() && image.GetWidth() == width && image.GetHeight() == height &&
           image.GetFormat() == format && image.GetRowBytes() >= width * GetBytesPerPixel(format);
}

// ---- JPEG ------------------------------------------------------------------

struct JPEGErrorManager
{
    // Must stay the first member: libjpeg knows only this part, and JPEGErrorExit casts its
    // address back to the whole struct to reach the jump point.
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void JPEGOutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    PrintConsole("%s\n", text);
}

// libjpeg requires that this handler does not return. The jump lands in the setjmp of DecodeJPEG
// or EncodeJPEG, which then returns false, so the library may raise errors only while one of those
// two is still running.
[[noreturn]] void JPEGErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    longjmp(reinterpret_cast<JPEGErrorManager*>(info->err)->jump, 1);
}

struct JPEGMemorySource
{
    // First member for the same reason as in JPEGErrorManager: info->src points here and the
    // callbacks cast it back.
    jpeg_source_mgr manager;
    const uint8_t* data;
    size_t remaining;
    // Kept in the struct, not on the stack, because the library reads these bytes after
    // JPEGFillInputBuffer has returned.
    JOCTET endOfImage[2];
};

void JPEGInitSource(j_decompress_ptr) {}

void JPEGTermSource(j_decompress_ptr) {}

// The first call hands over the whole block without copying it, and later calls find remaining at
// 0. The result is TRUE either way, so a truncated file is decoded to its last row with what the
// library fills in, rather than suspended.
boolean JPEGFillInputBuffer(j_decompress_ptr info)
{
    JPEGMemorySource* source = reinterpret_cast<JPEGMemorySource*>(info->src);
    if (source->remaining > 0)
    {
        source->manager.next_input_byte = source->data;
        source->manager.bytes_in_buffer = source->remaining;
        source->data += source->remaining;
        source->remaining = 0;
        return TRUE;
    }
    // Out of data: warn and hand the library an end-of-image marker.
    WARNMS(info, JWRN_JPEG_EOF);
    source->endOfImage[0] = 0xFF;
    source->endOfImage[1] = JPEG_EOI;
    source->manager.next_input_byte = source->endOfImage;
    source->manager.bytes_in_buffer = 2;
    return TRUE;
}

// A skip may run past the end of the data. With 4 bytes buffered, none remaining and a count of
// 10, left goes 10, 6, 4, 2 while the two-byte end marker is refilled; the last 2 are then stepped
// over, the buffer is empty and the next read refills it.
void JPEGSkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    size_t left = static_cast<size_t>(count);
    while (left > source->bytes_in_buffer)
    {
        left -= source->bytes_in_buffer;
        JPEGFillInputBuffer(info);
    }
    source->next_input_byte += left;
    source->bytes_in_buffer -= left;
}

// The decoding work between the jump point and the end; everything that needs
// freeing is held by the caller.
bool DecodeJPEG(ImageDecodeTarget& texture, const uint8_t* data, size_t size, jpeg_decompress_struct* info,
                JPEGErrorManager* errors, uint8_t* volatile* rowBuffer)
{
    // The handlers and the jump point are set before jpeg_create_decompress, since that call can
    // already report an error.
    info->err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = JPEGErrorExit;
    errors->manager.output_message = JPEGOutputMessage;
    if (setjmp(errors->jump))
        return false;
    jpeg_create_decompress(info);
    SetJPEGMemorySource(info, data, size);
    // Data that is not a JPEG raises an error here and so ends in false, which lets
    // LoadMemoryImageIntoTexture go on to try PNG. The texture has not been touched yet.
    jpeg_read_header(info, TRUE);
    // Checked before jpeg_start_decompress, which allocates working memory according to the image
    // size.
    if (!AcceptableSize(info->image_width, info->image_height))
        return false;
    jpeg_start_decompress(info);
    const int components = info->output_components;
    // One component is grey and three are colour; four-component pictures such as CMYK are
    // refused.
    if (components != 1 && components != 3)
        return false;
    const int32_t width = static_cast<int32_t>(info->output_width);
    const int32_t height = static_cast<int32_t>(info->output_height);
    size_t rowBytes = 0;
    if (__builtin_mul_overflow(static_cast<size_t>(width), static_cast<size_t>(components), &rowBytes))
        return false;
    *rowBuffer = static_cast<uint8_t*>(MallocWithLabel(rowBytes, 16, kMemTextureId));
    if (*rowBuffer == nullptr)
        return false;
    PixelImageRef image;
    if (!PrepareTarget(texture, width, height, kTexFormatRGB24, image))
        return false;
    while (info->output_scanline < info->output_height)
    {
        JSAMPROW row = *rowBuffer;
        // Read before jpeg_read_scanlines, which advances output_scanline.
        const int32_t fileRow = static_cast<int32_t>(info->output_scanline);
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return false;
        // The file starts with the top row, while row 0 of the texture is the bottom one. With a
        // height of 4, file row 0 goes to row 3 and file row 3 to row 0.
        uint8_t* out = image.GetRow(height - 1 - fileRow);
        const uint8_t* in = *rowBuffer;
        // A grey sample is repeated in the three channels: 80 becomes 80, 80, 80.
        if (components == 3)
            std::memcpy(out, in, static_cast<size_t>(width) * 3);
        else
            for (int32_t x = 0; x < width; ++x)
                out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
    }
    jpeg_finish_decompress(info);
    return true;
}

// Compressed bytes collect in buffer and move to out each time it fills. The last, partly filled
// buffer is left for ConvertImageToJPEG, which appends the first used bytes of it. manager must
// come first, as the callbacks cast info->dest back to this struct.
struct JPEGMemoryDestination
{
    jpeg_destination_mgr manager;
    JOCTET* buffer;
    size_t used;
    size_t total;
    LabeledArray<uint8_t>* out;
    bool failed;
};

constexpr size_t kJPEGBufferBytes = 65535;

void JPEGInitDestination(j_compress_ptr info)
{
    JPEGMemoryDestination* d = reinterpret_cast<JPEGMemoryDestination*>(info->dest);
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = kJPEGBufferBytes;
    d->used = 0;
    d->total = 0;
}

// libjpeg calls this when the buffer is full and expects the whole of it to be taken, whatever
// free_in_buffer says at that moment. A refused append is only recorded: compression runs on and
// EncodeJPEG returns false at the end.
boolean JPEGEmptyOutputBuffer(j_compress_ptr info)
{
    JPEGMemoryDestination* d = reinterpret_cast<JPEGMemoryDestination*>(info->dest);
    if (!AppendBytes(*d->out, d->buffer, kJPEGBufferBytes))
        d->failed = true;
    d->total += kJPEGBufferBytes;
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = kJPEGBufferBytes;
    return TRUE;
}

// Works out the rest but does not append it. For 66000 bytes of output, one full buffer of 65535
// has gone out and 65070 bytes are free, so used is 465 and total 66000.
void JPEGTermDestination(j_compress_ptr info)
{
    JPEGMemoryDestination* d = reinterpret_cast<JPEGMemoryDestination*>(info->dest);
    d->used = kJPEGBufferBytes - d->manager.free_in_buffer;
    d->total += d->used;
}

bool EncodeJPEG(const PixelImageRef& image, int quality, jpeg_compress_struct* info, JPEGErrorManager* errors,
                JPEGMemoryDestination* destination)
{
    info->err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = JPEGErrorExit;
    errors->manager.output_message = JPEGOutputMessage;
    if (setjmp(errors->jump))
        return false;
    jpeg_create_compress(info);
    info->dest = &destination->manager;
    destination->manager.init_destination = JPEGInitDestination;
    destination->manager.empty_output_buffer = JPEGEmptyOutputBuffer;
    destination->manager.term_destination = JPEGTermDestination;
    info->image_width = static_cast<JDIMENSION>(image.GetWidth());
    info->image_height = static_cast<JDIMENSION>(image.GetHeight());
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and has to come before jpeg_set_quality because it
    // resets the quantisation tables to a default quality.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, FALSE);
    jpeg_start_compress(info, TRUE);
    // Goes from the last row to the first, because the file begins with the top row: the reverse
    // of the flip in DecodeJPEG.
    for (int32_t y = image.GetHeight() - 1; y >= 0; --y)
    {
        JSAMPROW row = image.GetRow(y);
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return !destination->failed;
}

// ---- PNG -------------------------------------------------------------------

struct PNGMemoryReader
{
    const uint8_t* data;
    size_t remaining;
};

// The length is tested before the copy, so a truncated file cannot read beyond the block.
// png_error does not return; it leaves through PNGError to the setjmp in DecodePNG.
void PNGRead(png_structp png, png_bytep out, size_t length)
{
    PNGMemoryReader* reader = static_cast<PNGMemoryReader*>(png_get_io_ptr(png));
    if (length > reader->remaining)
        png_error(png, "read past the end of the data");
    std::memcpy(out, reader->data, length);
    reader->data += length;
    reader->remaining -= length;
}

// libpng requires that this does not return. The message is dropped, so a caller learns of the
// failure only through the false result.
[[noreturn]] void PNGError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PNGWarning(png_structp, png_const_charp) {}

// libpng's own memory, under the texture label: a refused request is an
// error of the read, never the end of the program.
png_voidp PNGMalloc(png_structp, png_alloc_size_t size)
{
    return MallocWithLabel(size, 16, kMemTextureId, kAllocateOptionMayFail);
}

void PNGFree(png_structp, png_voidp block)
{
    FreeWithLabel(block, kMemTextureId);
}

// Ancillary chunks that libpng buffers whole, at the length the chunk
// claims (2 GiB from a file of 44 bytes), and that nothing here reads:
// skipped unread.
const png_byte kSkippedPNGChunks[] = {
    'i', 'C', 'C', 'P', '\0', 's', 'P', 'L', 'T', '\0', 't', 'E', 'X', 't', '\0', 'z', 'T', 'X', 't', '\0',
    'i', 'T', 'X', 't', '\0', 'p', 'C', 'A', 'L', '\0', 's', 'C', 'A', 'L', '\0', 'e', 'X', 'I', 'f', '\0'};

bool DecodePNG(ImageDecodeTarget& texture, png_structp png, png_infop info, PNGMemoryReader* reader,
               png_bytep* volatile* rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, reader, PNGRead);
    png_set_user_limits(png, kMaxDecodedImageSide, kMaxDecodedImageSide);
    // No chunk libpng keeps may be larger than the rows of the largest image
    // the decoder takes; the chunks it would buffer unbounded are skipped.
    png_set_chunk_malloc_max(png, kMaxPNGChunkBytes);
    // The list holds five bytes per chunk, four letters and a zero, so its 40 bytes give a count
    // of 8.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedPNGChunks,
                                (int)(sizeof(kSkippedPNGChunks) / 5));
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!AcceptableSize(width, height))
        return false;
    const int colourType = png_get_color_type(png, info);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // These requests bring the different kinds of PNG to one layout, four bytes per pixel with
    // alpha first: 16-bit samples are cut to 8, packed pixels are spread out, palettes and tRNS
    // transparency are expanded, and grey becomes red, green and blue. They must precede
    // png_read_update_info, which works out the new row size.
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_swap_alpha(png);
    // With neither an alpha channel nor tRNS, only three channels come out, so an opaque byte is
    // put in front. A row 10 pixels wide is then 40 bytes instead of 30.
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency)
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    double fileGamma = 0.0;
    // Applied only when a file gamma is known. A file gamma of 0.5 times the 2.0 given here makes
    // 1, which leaves the samples as they are.
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // libpng writes straight into the texture's rows, so a row of another size would overrun them
    // or leave them part filled.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        return false;
    PixelImageRef image;
    if (!PrepareTarget(texture, static_cast<int32_t>(width), static_cast<int32_t>(height), kTexFormatARGB32,
                       image))
        return false;
    *rows = static_cast<png_bytep*>(MallocWithLabel(sizeof(png_bytep) * height, 16, kMemTextureId));
    if (*rows == nullptr)
        return false;
    // The row pointers are listed in reverse, which turns the picture over without a second copy.
    // With a height of 3, file row 0 is written to image row 2. An interlaced file needs the rows
    // together, since it fills them over several passes.
    for (png_uint_32 y = 0; y < height; ++y)
        (*rows)[y] = image.GetRow(static_cast<int32_t>(height - 1 - y));
    png_read_image(png, *rows);
    // Reads on to the end chunk. If the data stops before it, the result is false even though the
    // pixels are already in the texture.
    png_read_end(png, nullptr);
    return true;
}

struct PNGByteWriter
{
    LabeledArray<uint8_t>* out;
    bool failed;
};

// png_error jumps back to the setjmp in EncodePNG, so a refused append ends the encoding at once,
// unlike the JPEG path, which finishes first.
void PNGWrite(png_structp png, png_bytep data, size_t length)
{
    PNGByteWriter* writer = static_cast<PNGByteWriter*>(png_get_io_ptr(png));
    if (!AppendBytes(*writer->out, data, length))
    {
        writer->failed = true;
        png_error(png, "out of memory");
    }
}

// Has nothing to do, as the bytes go directly to the array, but it must be supplied: without it
// libpng falls back to flushing the io pointer as a FILE.
void PNGFlush(png_structp) {}

bool EncodePNG(const PixelImageRef& image, bool withAlpha, png_structp png, png_infop info,
               PNGByteWriter* writer)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, writer, PNGWrite, PNGFlush);
    // Level 1 is zlib's fastest compression and costs some file size.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.GetWidth()),
                 static_cast<png_uint_32>(image.GetHeight()), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = image.GetHeight() - 1; y >= 0; --y)
        png_write_row(png, image.GetRow(y));
    png_write_end(png, info);
    return true;
}

// The question mark, first row first: 1 is red, 0 white.
constexpr const char* kErrorImageRows[8] = {"00011000", "00011000", "00000000", "00011000",
                                            "00001100", "01100110", "01100110", "00111100"};
} // namespace

// Rows are written in table order with no flip. The table begins with the dot of the question mark
// because row 0 is the bottom of the picture. Pixel x = 3, y = 0 is a '1', so bytes 9 to 11 become
// 255, 0, 0.
void GetErrorImagePixels(uint8_t out[8 * 8 * 3])
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            uint8_t* p = out + (y * 8 + x) * 3;
            const bool red = kErrorImageRows[y][x] == '1';
            p[0] = 255;
            p[1] = red ? 0 : 255;
            p[2] = red ? 0 : 255;
        }
}

// Call it after jpeg_create_decompress, which sets up info->mem. The source comes from the
// permanent pool, so jpeg_destroy_decompress releases it, and a second call on the same info
// reuses it. The data is not copied and must outlive the decoding.
void SetJPEGMemorySource(jpeg_decompress_struct* info, const uint8_t* data, size_t size)
{
    if (info->src == nullptr)
        info->src = static_cast<jpeg_source_mgr*>((*info->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JPEGMemorySource)));
    JPEGMemorySource* source = reinterpret_cast<JPEGMemorySource*>(info->src);
    source->manager.init_source = JPEGInitSource;
    source->manager.fill_input_buffer = JPEGFillInputBuffer;
    source->manager.skip_input_data = JPEGSkipInputData;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = JPEGTermSource;
    source->manager.next_input_byte = nullptr;
    // An empty buffer makes the library's first read call JPEGFillInputBuffer, which supplies the
    // data.
    source->manager.bytes_in_buffer = 0;
    source->data = data;
    // A null block counts as empty, whatever size says.
    source->remaining = data != nullptr ? size : 0;
}

bool LoadJPEGIntoTexture(ImageDecodeTarget& texture, const uint8_t* data, size_t size)
{
    jpeg_decompress_struct info;
    JPEGErrorManager errors;
    // With the struct zeroed, jpeg_destroy_decompress finds no memory manager to release if
    // creation fails early.
    std::memset(&info, 0, sizeof(info));
    // Held here rather than in DecodeJPEG so that it can be freed after a normal return and after
    // a jump alike. It stays null if decoding stops before the row is allocated.
    uint8_t* volatile rowBuffer = nullptr;
    const bool decoded = DecodeJPEG(texture, data, size, &info, &errors, &rowBuffer);
    jpeg_destroy_decompress(&info);
    FreeWithLabel(rowBuffer, kMemTextureId);
    return decoded;
}

bool LoadPNGIntoTexture(ImageDecodeTarget& texture, const uint8_t* data, size_t size)
{
    // The size test comes first because png_sig_cmp reads eight bytes.
    if (data == nullptr || size <= 7 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning, nullptr,
                                               PNGMalloc, PNGFree);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Starts at the signature again, since png_read_info reads and checks it itself.
    PNGMemoryReader reader = {data, size};
    png_bytep* volatile rows = nullptr;
    const bool decoded = DecodePNG(texture, png, info, &reader, &rows);
    png_destroy_read_struct(&png, &info, nullptr);
    FreeWithLabel(rows, kMemTextureId);
    return decoded;
}

bool LoadMemoryImageIntoTexture(ImageDecodeTarget& texture, const uint8_t* data, size_t size,
                                bool markNonReadable)
{
    // PNG is tried only after JPEG has failed. Either attempt may have resized or partly written
    // the texture before giving up, so the branch below sets it up afresh.
    bool loaded = LoadJPEGIntoTexture(texture, data, size) || LoadPNGIntoTexture(texture, data, size);
    if (!loaded)
    {
        PixelImageRef image;
        if (texture.InitTexture(8, 8, kTexFormatRGB24, ImageDecodeTarget::kWithoutMipmaps) &&
            texture.GetWriteImage(image) && image.HasPixels() && image.GetWidth() == 8 &&
            image.GetHeight() == 8 && image.GetFormat() == kTexFormatRGB24)
        {
            uint8_t pixels[8 * 8 * 3];
            GetErrorImagePixels(pixels);
            for (int y = 0; y < 8; ++y)
                std::memcpy(image.GetRow(y), pixels + y * 8 * 3, 8 * 3);
        }
    }
    if (markNonReadable)
        texture.MarkNonReadable();
    texture.RebuildMipsAndUpload();
    // The error image is shown, but the caller learns the data was not an image.
    return loaded;
}

bool ConvertImageToPNG(const PixelImageRef& image, LabeledArray<uint8_t>& out)
{
    if (!image.HasPixels())
        return false;
    const TextureFormat source = image.GetFormat();
    // Any format other than these three is written with alpha, even if its alpha is opaque
    // throughout.
    const bool withAlpha =
        !(source == kTexFormatRGB24 || source == kTexFormatRGB565 || source == kTexFormatBGR24);
    PixelImage converted(image.GetWidth(), image.GetHeight(), withAlpha ? kTexFormatRGBA32 : kTexFormatRGB24);
    if (!converted.HasPixels())
        return false;
    // EncodePNG hands rows to libpng as they are, so the picture is first brought to plain 8-bit
    // RGB or RGBA. The sizes are equal, so nearest sampling maps pixels one to one.
    converted.BlitFrom(image, kBlitNearest);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Only a head start: AppendBytes enlarges the array when more is needed. Bytes already in out
    // are kept and the PNG follows them.
    out.Reserve(out.size() + 4096);
    PNGByteWriter writer = {&out, false};
    const bool encoded = EncodePNG(converted, withAlpha, png, info, &writer);
    png_destroy_write_struct(&png, &info);
    return encoded && !writer.failed && !out.empty();
}

bool ConvertImageToJPEG(const PixelImageRef& image, LabeledArray<uint8_t>& out, int quality)
{
    if (!image.HasPixels())
        return false;
    // Standard libjpeg takes red, green, blue: convert to that order.
    PixelImage converted(image.GetWidth(), image.GetHeight(), kTexFormatRGB24);
    if (!converted.HasPixels())
        return false;
    converted.BlitFrom(image, kBlitNearest);
    JPEGMemoryDestination destination = {};
    destination.buffer = static_cast<JOCTET*>(MallocWithLabel(kJPEGBufferBytes, 16, kMemTextureId));
    if (destination.buffer == nullptr)
        return false;
    destination.out = &out;
    jpeg_compress_struct info;
    JPEGErrorManager errors;
    std::memset(&info, 0, sizeof(info));
    const bool encoded = EncodeJPEG(converted, quality, &info, &errors, &destination);
    // Adds the last, partly filled buffer, which JPEGTermDestination only measured. It must happen
    // before the buffer is freed below.
    if (encoded && !AppendBytes(out, destination.buffer, destination.used))
        destination.failed = true;
    jpeg_destroy_compress(&info);
    FreeWithLabel(destination.buffer, kMemTextureId);
    return encoded && !destination.failed;
}

bool ConvertImageToPNGFile(const PixelImageRef& image, const std::string& path)
{
    // The PNG is built completely in memory first, so a failed conversion returns before the path
    // is touched.
    LabeledArray<uint8_t> bytes(kMemTempAllocId);
    if (!ConvertImageToPNG(image, bytes))
        return false;
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}
