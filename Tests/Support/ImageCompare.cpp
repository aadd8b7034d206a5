/*
 * Checks rendered RGBA8 pixels against stored PNGs, using libpng's simplified png_image interface
 * for both reading and writing. The comparison first decides whether it is rewriting references,
 * then loads the reference, compares sizes and only then walks the pixels. Each failing way out
 * leaves through an AssertionFailure whose text carries the paths and numbers needed to look into
 * it. Two environment variables, read again on each call that needs them, steer where output goes
 * and whether references are replaced.
 */
#include "Tests/Support/ImageCompare.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#ifndef VELMO_SOURCE_DIR
#error "VELMO_SOURCE_DIR must name the source tree"
#endif

namespace
{
std::string FixturePath(const std::string& reference)
{
    return std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/" + reference;
}

std::string OutputFolder()
{
    // A variable that is set but empty counts as unset; otherwise output paths would start at the
    // file system root.
    const char* env = std::getenv("VELMO_TEST_OUTPUT");
    return env && *env ? std::string(env) : std::string("test-output");
}

bool UpdatingReferences()
{
    const char* env = std::getenv("VELMO_UPDATE_REFERENCES");
    // Only the exact text "1" turns updating on, so "0", "true" or an empty value leaves the
    // references untouched.
    return env && std::strcmp(env, "1") == 0;
}
} // namespace

bool ReadPNGForTest(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Set after the header was read, since that step fills in the file's own format. It asks
    // libpng to convert to RGBA, and PNG_IMAGE_SIZE below depends on it, so the buffer must be
    // sized afterwards.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
    {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

bool WritePNGForTest(const std::string& path, const uint8_t* rgba, int width, int height)
{
    // A failure to create the folder is not reported here: the write below then fails and returns
    // false.
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba, 0, nullptr) != 0;
}

void FlipRowsRGBA(std::vector<uint8_t>& rgba, int width, int height)
{
    const size_t row = static_cast<size_t>(width) * 4;
    // Swaps the outermost rows and moves inwards; with height 5, rows 0 and 4 then 1 and 3 are
    // swapped, and row 2 stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(rgba.begin() + top * row, rgba.begin() + (top + 1) * row,
                         rgba.begin() + bottom * row);
}

::testing::AssertionResult MatchesReferenceImage(const std::string& reference, const uint8_t* rgba, int width,
                                                 int height, int tolerance)
{
    const std::string referencePath = FixturePath(reference);
    // Comes before the reference is read, so that a reference that doesn't exist yet can be
    // created.
    if (UpdatingReferences())
    {
        if (!WritePNGForTest(referencePath, rgba, width, height))
            return ::testing::AssertionFailure() << "could not write the reference " << referencePath;
        return ::testing::AssertionSuccess() << "reference " << referencePath << " rewritten";
    }

    std::vector<uint8_t> expected;
    int expectedWidth = 0, expectedHeight = 0;
    std::string name = reference;
    // Flattens the path so that output needs no subfolders: "GLES3/clear.png" gives
    // "GLES3_clear.actual.png".
    std::replace(name.begin(), name.end(), '/', '_');
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        name.resize(name.size() - 4);
    const std::string actualPath = OutputFolder() + "/" + name + ".actual.png";

    if (!ReadPNGForTest(referencePath, expected, expectedWidth, expectedHeight))
    {
        WritePNGForTest(actualPath, rgba, width, height);
        return ::testing::AssertionFailure()
               << "no readable reference image " << referencePath << " (actual image written to "
               << actualPath << "; VELMO_UPDATE_REFERENCES=1 makes references)";
    }
    // The pixel loop uses one index for both images, so it must not be reached with differing
    // sizes.
    if (expectedWidth != width || expectedHeight != height)
    {
        WritePNGForTest(actualPath, rgba, width, height);
        return ::testing::AssertionFailure()
               << reference << ": image is " << width << "x" << height << ", reference is " << expectedWidth
               << "x" << expectedHeight << " (actual image written to " << actualPath << ")";
    }

    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint8_t> diff(count * 4, 0);
    int worst = 0;
    size_t worstPixel = 0, failing = 0;
    for (size_t p = 0; p < count; ++p)
    {
        bool bad = false;
        for (int c = 0; c < 4; ++c)
        {
            const int d = std::abs(int(rgba[p * 4 + c]) - int(expected[p * 4 + c]));
            // Strictly greater, so among equally bad pixels the first in row order is the one
            // reported.
            if (d > worst)
            {
                worst = d;
                worstPixel = p;
            }
            // A difference equal to the tolerance still passes; one channel beyond it, alpha
            // included, fails the pixel.
            bad |= d > tolerance;
            // Alpha has no place in the difference image, which is kept opaque to be visible. A
            // difference of 3 shows as 24, and from 32 on it saturates at 255.
            if (c < 3)
                diff[p * 4 + c] = static_cast<uint8_t>(std::min(255, d * 8));
        }
        diff[p * 4 + 3] = 255;
        failing += bad ? 1 : 0;
    }
    if (failing == 0)
        return ::testing::AssertionSuccess();

    const std::string diffPath = OutputFolder() + "/" + name + ".diff.png";
    WritePNGForTest(actualPath, rgba, width, height);
    WritePNGForTest(diffPath, diff.data(), width, height);
    // Turns the pixel index back into a position: index 35 in an image 16 wide is x 3, y 2.
    const size_t x = worstPixel % width, y = worstPixel / width;
    std::ostringstream at;
    at << "(" << x << "," << y << ") is " << int(rgba[worstPixel * 4]) << "," << int(rgba[worstPixel * 4 + 1])
       << "," << int(rgba[worstPixel * 4 + 2]) << "," << int(rgba[worstPixel * 4 + 3]) << ", reference "
       << int(expected[worstPixel * 4]) << "," << int(expected[worstPixel * 4 + 1]) << ","
       << int(expected[worstPixel * 4 + 2]) << "," << int(expected[worstPixel * 4 + 3]);
    return ::testing::AssertionFailure()
           << reference << ": " << failing << " of " << count << " pixels differ by more than " << tolerance
           << " (worst " << worst << " at " << at.str() << "); actual " << actualPath << ", difference "
           << diffPath;
}
