/*
 * Encodes a pixel buffer with libpng into a file it opens itself, turning each failure it detects
 * into false plus a message. A libpng error callback must not return, so here it stores the text
 * and jumps back into the writer, which frees the libpng structures and closes the file.
 */
#include "Platform/Host/PngFile.h"

#include <csetjmp>
#include <cstdio>
#include <png.h>

namespace
{
void OnPngError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message ? message : "libpng error";
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which prints to stderr; a warning does not fail the write.
void OnPngWarning(png_structp, png_const_charp) {}
} // namespace

bool WritePngRGBA(const std::string& path, int width, int height, const uint8_t* pixels, std::string& error)
{
    if (width <= 0 || height <= 0 || !pixels)
    {
        error = "no pixels to write";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        error = "cannot open " + path + " for writing";
        return false;
    }
    std::string pngError;
    // The structures are made with the installed library's own version.
    png_structp png =
        png_create_write_struct(png_get_libpng_ver(nullptr), &pngError, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info)
    {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        error = "cannot create the PNG writer";
        return false;
    }
    // An error in the calls below lands here with a non-zero result. Keep objects with destructors
    // out of that stretch: the jump would skip them.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "PNG write failed: " + pngError;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels + static_cast<size_t>(y) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so a full disk can first show up here.
    if (std::fclose(file) != 0)
    {
        error = "cannot finish writing " + path;
        return false;
    }
    return true;
}
