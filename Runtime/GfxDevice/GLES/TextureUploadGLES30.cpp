/*
 * Uploads pixel data into GL textures: 2D images, rectangles of them, cube faces and volumes. A
 * table row per engine format says how GL takes it, and together with the device's capabilities it
 * selects one of four routes: straight, compressed, converted to another format, or decompressed
 * to RGBA. For full 2D and cube uploads the route's level loop walks one pointer through the
 * tightly stored mip chain and returns a byte count, which is then registered as the texture's
 * memory use. Rectangle updates pick the route by the same tests, and volumes have a loop of their
 * own. An UploadBinding has to be alive around the GL calls, since they act on whatever texture
 * the active unit holds. The record of formats already warned about is shared state behind a
 * mutex.
 */
#include "Runtime/GfxDevice/GLES/TextureUploadGLES30.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <GLES2/gl2ext.h>
#include <algorithm>
#include <bitset>
#include <limits>
#include <mutex>
#include <vector>

namespace
{
// Returned for formats without a row; its kind of 0 matches none of the kinds 1 to 3 used in the
// table.
const TextureFormatRowGLES3 kZeroRow = {0, 0, 0, 0, 0, 0};

// The row is found by its stored format number, not by its position, so the table may have gaps
// (14 is followed by 30) and its order does not matter.
struct IndexedRow
{
    int format;
    TextureFormatRowGLES3 row;
};

// Kind 1 goes to GL as it is, kind 2 is converted to the format in the last column, and kind 3 is
// block-compressed and has no pixel format or type. Conversion is a single step, so the target of
// a kind 2 row has to be a kind 1 row: 2 becomes 13, 5 and 14 become 4, 8 becomes 3. The third
// column is the sRGB variant, and it is filled in exactly for the formats IsSRGBCapable accepts.
const IndexedRow kRows[] = {
    {1, {1, GL_ALPHA, 0, GL_ALPHA, GL_UNSIGNED_BYTE, 0}},
    // ARGB4444 and BGRA32 have no GL upload of their channel order: converted.
    {2, {2, 0, 0, 0, 0, 13}},
    {3, {1, GL_RGB8, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE, 0}},
    {4, {1, GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 0}},
    {5, {2, 0, 0, 0, 0, 4}},
    {6, {1, GL_RGBA16F, 0, GL_RGBA, GL_HALF_FLOAT, 0}},
    {7, {1, GL_RGB565, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0}},
    {8, {2, 0, 0, 0, 0, 3}},
    {9, {1, GL_LUMINANCE, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, 0}},
    {10, {3, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, 0, 0, 0}},
    {11, {3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 0, 0, 0}},
    {12, {3, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, 0, 0}},
    {13, {1, GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0}},
    {14, {2, 0, 0, 0, 0, 4}},
    {30, {3, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, 0, 0}},
    {31, {3, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 0, 0}},
    {32, {3, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, 0, 0}},
    {33, {3, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 0, 0}},
    {34, {3, GL_COMPRESSED_RGB8_ETC2, 0, 0, 0, 0}},
    {35, {3, GL_ATC_RGB_AMD, 0, 0, 0, 0}},
    {36, {3, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, 0, 0}},
    {37, {1, GL_BGRA_EXT, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0}},
    {41, {3, GL_COMPRESSED_R11_EAC, 0, 0, 0, 0}},
    {42, {3, GL_COMPRESSED_SIGNED_R11_EAC, 0, 0, 0, 0}},
    {43, {3, GL_COMPRESSED_RG11_EAC, 0, 0, 0, 0}},
    {44, {3, GL_COMPRESSED_SIGNED_RG11_EAC, 0, 0, 0, 0}},
    {45, {3, GL_COMPRESSED_RGB8_ETC2, 0, 0, 0, 0}},
    {46, {3, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, 0, 0}},
    {47, {3, GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, 0, 0}},
    {48, {3, GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 0, 0, 0, 0}},
    {49, {3, GL_COMPRESSED_RGBA_ASTC_5x5_KHR, 0, 0, 0, 0}},
    {50, {3, GL_COMPRESSED_RGBA_ASTC_6x6_KHR, 0, 0, 0, 0}},
    {51, {3, GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 0, 0, 0, 0}},
    {52, {3, GL_COMPRESSED_RGBA_ASTC_10x10_KHR, 0, 0, 0, 0}},
    {53, {3, GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 0, 0, 0, 0}},
    {54, {3, GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 0, 0, 0, 0}},
    {55, {3, GL_COMPRESSED_RGBA_ASTC_5x5_KHR, 0, 0, 0, 0}},
    {56, {3, GL_COMPRESSED_RGBA_ASTC_6x6_KHR, 0, 0, 0, 0}},
    {57, {3, GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 0, 0, 0, 0}},
    {58, {3, GL_COMPRESSED_RGBA_ASTC_10x10_KHR, 0, 0, 0, 0}},
    {59, {3, GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 0, 0, 0, 0}},
};

// The route is chosen once per upload, so every level and cube face of a texture takes the same
// one.
enum UploadPath
{
    kPathUncompressed,
    kPathCompressed,
    kPathConverted,
    kPathDecompressed,
};

const float kLeaveBias = std::numeric_limits<float>::infinity();

// Values 1 and 2 both ask for sRGB storage; any other value, such as the 0 passed for rectangle
// updates, means linear.
bool IsSRGB(int colorSpace)
{
    return colorSpace == 1 || colorSpace == 2;
}

// Keep this list in step with the sRGB column of kRows: a format named here whose column is 0
// would hand GL an internal format of 0.
bool IsSRGBCapable(int format)
{
    return format == 3 || format == 4 || format == 10 || format == 11 || format == 12;
}

// ES 2.0 without extensions names the internal format by the pixel format
// (GL_RGBA, not GL_RGBA8), has its own half-float type and no sRGB formats.
bool HasSizedFormats()
{
    return gGraphicsCaps.gles.hasSizedTextureFormats;
}

// For format 4 this gives GL_RGBA without sized formats, else GL_SRGB8_ALPHA8 for colour space 1
// and GL_RGBA8 for colour space 0. A converted upload has to pass its target format, because the
// row of a kind 2 source holds only zeros here.
GLenum InternalFormatFor(int format, int colorSpace)
{
    const TextureFormatRowGLES3& row = GetTextureFormatRowGLES3(format);
    if (!HasSizedFormats() && row.kind != 3)
        return row.format;
    // ES 3.0 reads ETC1 blocks as ETC2; ES 2.0 takes them only under the
    // extension's own name and refuses the ETC2 one (the texture stays black).
    if (!HasSizedFormats() && format == kTexFormatETC_RGB4)
        return GL_ETC1_RGB8_OES;
    // A format without an sRGB variant keeps its linear internal format even when sRGB is asked
    // for.
    return IsSRGB(colorSpace) && IsSRGBCapable(format) ? row.internalFormatSRGB : row.internalFormat;
}

// A format's fallback is reported once per device, not per texture: a
// player's atlases and fonts share a few formats, and a warning per upload
// would bury the rest of the console.
std::mutex g_WarnedMutex;
// One bit per format, plus a last one shared by all numbers out of range, so an unknown format
// cannot index past the end and is reported once as well.
std::bitset<kTexFormatTotalCount + 1> g_WarnedFormats;

bool FirstFallbackOfFormat(int format)
{
    // The test and the set happen under one lock; otherwise two threads meeting the same format
    // together could both see a clear bit and both print.
    std::lock_guard<std::mutex> lock(g_WarnedMutex);
    const size_t slot =
        format >= 0 && format < kTexFormatTotalCount ? size_t(format) : size_t(kTexFormatTotalCount);
    if (g_WarnedFormats.test(slot))
        return false;
    g_WarnedFormats.set(slot);
    return true;
}

void WarnDecompressing(int format)
{
    if (FirstFallbackOfFormat(format))
        PrintConsole("WARNING: %s compressed texture format not supported, decompressing!\n",
                     GetCompressedFormatFamilyName(format));
}

void WarnConverting(int format, int convertTo)
{
    if (FirstFallbackOfFormat(format))
        PrintConsole("WARNING: no native support for texture format %d, converting to %d!\n", format,
                     convertTo);
}

GLenum PixelTypeFor(GLenum type)
{
    return type == GL_HALF_FLOAT && !HasSizedFormats() ? GL_HALF_FLOAT_OES : type;
}

// GL's default maximum level is 1000, so a mip chain that stops before 1x1 would count as
// incomplete under a mipmapping filter and sample as black. Contexts without this parameter are
// left alone, as setting it there would raise a GL error.
void SetMaxLevel(GLenum target, int level)
{
    if (gGraphicsCaps.gles.hasTextureMaxLevel)
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, level);
}

// Uploads RGBA rows that lie rowPixels apart: with GL_UNPACK_ROW_LENGTH when
// the context has it, else from a tightly packed copy.
void TexImageRGBARows(GLenum target, int level, GLenum internal, int width, int height, int rowPixels,
                      const uint8_t* rows, bool subImage, int x, int y)
{
    // With width 2 and rowPixels 4, each source row is 16 bytes of which the first 8 are wanted.
    // Either GL is told to step 4 pixels per row, or those 8 bytes per row are copied together.
    // When both widths are equal, the rows go up directly.
    const uint8_t* data = rows;
    // Declared out here because data may point into it until the GL call below has read the
    // pixels.
    std::vector<uint8_t> packed;
    const bool rowLength = gGraphicsCaps.gles.hasUnpackRowLength && rowPixels != width;
    if (rowLength)
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
    else if (rowPixels != width)
    {
        packed.resize(size_t(width) * size_t(height) * 4);
        for (int r = 0; r < height; ++r)
            std::copy_n(rows + size_t(r) * size_t(rowPixels) * 4, size_t(width) * 4,
                        packed.data() + size_t(r) * size_t(width) * 4);
        data = packed.data();
    }
    if (subImage)
        glTexSubImage2D(target, level, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, data);
    else
        glTexImage2D(target, level, GLint(internal), width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    // Row length is context state: left set, it would make later uploads read their rows at the
    // wrong distance.
    if (rowLength)
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

bool IsNativelySupported(int format)
{
    // The range test has to come first, as the format is used as an index into the capability
    // array.
    return format >= 0 && format < kTexFormatTotalCount && gGraphicsCaps.textureFormatSupported[format];
}

// Only compressed formats consult the capabilities. Kind 2 is converted on every device, and
// whatever is left goes up unchanged.
UploadPath ChoosePath(int format)
{
    const TextureFormatRowGLES3& row = GetTextureFormatRowGLES3(format);
    if (row.kind == 3 && !IsNativelySupported(format))
    {
        WarnDecompressing(format);
        return kPathDecompressed;
    }
    if (row.kind == 2)
    {
        WarnConverting(format, int(row.convertTo));
        return kPathConverted;
    }
    return row.kind == 3 ? kPathCompressed : kPathUncompressed;
}

// Each level halves the side, rounding down but never below 1: for a 256x64 image, level 7 is 2x1,
// since 64 >> 7 would be 0.
int LevelSize(int base, int level)
{
    return std::max(base >> level, 1);
}

// Rounds up to a multiple of 4, the block side the decoded rows are laid out in: 1 gives 4, 4
// stays 4 and 5 gives 8.
int RoundUp4(int v)
{
    return (v + 3) & ~3;
}

// The texture bound on unit 0 with unit 0 active for the upload calls that
// follow, while it lives. The device skips a bind its records say is made
// already, without making that unit active, so an upload after drawing with
// another unit active would land in that unit's texture; the unit active
// before is made active again afterwards, so the device's own record of it
// stays true.
class UploadBinding
{
public:
    // The callers in this file pass dimension 2 for 2D textures, 3 for volumes and 4 for cubes.
    // The GL name is looked up first so that it exists by the time the device binds the texture.
    UploadBinding(int textureID, int dimension)
    {
        LookupOrCreateGLTextureName(textureID);
        GetRealGfxDevice().SetTexture(2, 0, 0, textureID, dimension, kLeaveBias);
        // Read after SetTexture, so the unit restored later is the one the device itself left
        // active, even if its bind has just changed it.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &m_Previous);
        if (m_Previous != GLint(GL_TEXTURE0))
            glActiveTexture(GL_TEXTURE0);
        // Source rows follow each other without padding. Under GL's default alignment of 4, a 3
        // pixel wide RGB row of 9 bytes would be read as 12, and each following row would start
        // too late.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~UploadBinding()
    {
        if (m_Previous != GLint(GL_TEXTURE0))
            glActiveTexture(GLenum(m_Previous));
    }
    // A copy would restore the active unit a second time, possibly in the middle of another
    // upload.
    UploadBinding(const UploadBinding&) = delete;
    UploadBinding& operator=(const UploadBinding&) = delete;

private:
    GLint m_Previous = GL_TEXTURE0;
};

// Returns the stored bytes of all levels, without the padding that is added for GL.
int UploadLevelsCompressed(GLenum target, const uint8_t* data, int width, int height, int format, int levels,
                           int colorSpace)
{
    const GLenum internal = InternalFormatFor(format, colorSpace);
    std::vector<uint8_t> scratch;
    int bytes = 0;
    for (int i = 0; i < levels; ++i)
    {
        const int w = LevelSize(width, i), h = LevelSize(height, i);
        // GL takes whole blocks; a level whose sides are no multiples of
        // the block stores fewer bytes (ETC, EAC): padded with zeros.
        const int size = ComputeImageByteSize(w, h, format);
        const int blockBytes = ComputeBlockImageByteSize(w, h, format);
        // The result may point into scratch, which therefore lives outside the loop and is reused
        // by each level.
        const uint8_t* blocks =
            PadBlockImageSource(data, size_t(std::max(size, 0)), size_t(std::max(blockBytes, 0)), scratch);
        glCompressedTexImage2D(target, i, internal, w, h, 0, blockBytes, blocks);
        // Steps by the stored size, not by blockBytes: the padding exists only in the copy, and
        // stepping over it here would start the next level too far on.
        data += size;
        bytes += size;
    }
    return bytes;
}

// Each level is handed over from the caller's memory without a copy; the pointer then moves on by
// that level's size to reach the next one.
int UploadLevelsUncompressed(GLenum target, const uint8_t* data, int width, int height, int format,
                             int levels, int colorSpace)
{
    const TextureFormatRowGLES3& row = GetTextureFormatRowGLES3(format);
    const GLenum internal = InternalFormatFor(format, colorSpace);
    int bytes = 0;
    for (int i = 0; i < levels; ++i)
    {
        const int w = LevelSize(width, i), h = LevelSize(height, i);
        glTexImage2D(target, i, GLint(internal), w, h, 0, row.format, PixelTypeFor(row.type), data);
        const int size = ComputeImageByteSize(w, h, format);
        data += size;
        bytes += size;
    }
    return bytes;
}

// Rows converted at a time: a large level goes up in bands, so loading it
// never holds a converted copy of the whole level beside the texture's own
// pixels and the driver's.
constexpr size_t kConvertedBandBytes = 256 * 1024;

int UploadLevelsConverted(GLenum target, const uint8_t* data, int width, int height, int format, int levels,
                          int colorSpace)
{
    // From here on the row, internal format and type are those of the target format; the source
    // format only serves to read the data.
    const int to = int(GetTextureFormatRowGLES3(format).convertTo);
    const TextureFormatRowGLES3& row = GetTextureFormatRowGLES3(to);
    const GLenum internal = InternalFormatFor(to, colorSpace);
    const GLenum type = PixelTypeFor(row.type);
    // The band height comes from the base level's row size. At 1024 pixels of 4 bytes a row takes
    // 4096 bytes, so a band has 262144 / 4096 = 64 rows. A row larger than the whole budget still
    // gets a band of one row, which keeps the loop below moving.
    const int bandRows =
        std::max(1, int(kConvertedBandBytes / size_t(std::max(ComputeRowBytes(width, to), 1))));
    // Sized for one band at base width. Smaller levels have narrower rows and use the same band
    // height, so their bands fit too.
    std::vector<uint8_t> scratch(
        size_t(std::max(ComputeImageByteSize(width, std::min(height, bandRows), to), 0)) + 16, 0);
    int bytes = 0;
    for (int i = 0; i < levels; ++i)
    {
        const int w = LevelSize(width, i), h = LevelSize(height, i);
        const int sourceRowBytes = ComputeRowBytes(w, format), rowBytes = ComputeRowBytes(w, to);
        const bool banded = h > bandRows;
        // Bands can only be written into existing storage, so the level is first allocated without
        // data. A level that fits in one band skips this and is allocated and filled by a single
        // call.
        if (banded)
            glTexImage2D(target, i, GLint(internal), w, h, 0, row.format, type, nullptr);
        // With 150 rows and bands of 64, the passes start at rows 0, 64 and 128 and carry 64, 64
        // and 22 rows.
        for (int y = 0; y < h; y += bandRows)
        {
            const int rows = std::min(bandRows, h - y);
            // The cast is there because the image view takes a mutable pointer; this view is only
            // used as the source of the blit.
            PixelImageRef source(w, rows, sourceRowBytes, format,
                                 const_cast<uint8_t*>(data) + size_t(y) * size_t(sourceRowBytes));
            PixelImageRef converted(w, rows, rowBytes, to, scratch.data());
            converted.BlitFrom(source);
            if (banded)
                glTexSubImage2D(target, i, 0, y, w, rows, row.format, type, scratch.data());
            else
                glTexImage2D(target, i, GLint(internal), w, h, 0, row.format, type, scratch.data());
        }
        // The source pointer moves by the size in the old format, while the returned total counts
        // the size in the new one, which is what the texture occupies.
        data += ComputeImageByteSize(w, h, format);
        bytes += ComputeImageByteSize(w, h, to);
    }
    return bytes;
}

int UploadLevelsDecompressed(GLenum target, const uint8_t* data, int width, int height, int format,
                             int levels, int colorSpace)
{
    // The decoded pixels are plain RGBA, so sRGB storage depends on the colour space alone and not
    // on IsSRGBCapable. Formats whose compressed row has no sRGB variant can still get it on this
    // route.
    const GLenum internal = !HasSizedFormats() ? GL_RGBA : IsSRGB(colorSpace) ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    // One buffer sized for the block-rounded base level serves all levels, as later ones are no
    // larger. A 6x6 base needs 8 * 8 * 4 = 256 bytes.
    const int baseWidth = RoundUp4(width), baseHeight = RoundUp4(height);
    std::vector<uint8_t> buffer(size_t(baseWidth) * size_t(baseHeight) * 4, 0);
    std::vector<uint8_t> scratch;
    int bytes = 0;
    for (int i = 0; i < levels; ++i)
    {
        const int w = LevelSize(width, i), h = LevelSize(height, i);
        const int rw = RoundUp4(w), rh = RoundUp4(h);
        const uint8_t* blocks = PadStoredBlockImage(format, data, w, h, scratch);
        if (!DecompressTextureImage(format, w, h, i, blocks, rw, rh, buffer.data()))
            ErrorString(FormatString("Decompressing level %d failed!", i).c_str());
        // The decoded rows are block-rounded.
        TexImageRGBARows(target, i, internal, w, h, rw, buffer.data(), false, 0, 0);
        data += ComputeImageByteSize(w, h, format);
        // Counts the texels uploaded, not the rounded decode buffer: 6x6 gives 144 bytes.
        bytes += w * h * 4;
    }
    return bytes;
}

// The result is the byte size in the format that reaches GL, so a converted or decompressed
// texture is accounted at its larger or smaller uploaded size, not at its source size.
int RunPath(UploadPath path, GLenum target, const uint8_t* data, int width, int height, int format,
            int levels, int colorSpace)
{
    switch (path)
    {
    case kPathCompressed:
        return UploadLevelsCompressed(target, data, width, height, format, levels, colorSpace);
    case kPathConverted:
        return UploadLevelsConverted(target, data, width, height, format, levels, colorSpace);
    case kPathDecompressed:
        return UploadLevelsDecompressed(target, data, width, height, format, levels, colorSpace);
    default:
        return UploadLevelsUncompressed(target, data, width, height, format, levels, colorSpace);
    }
}

void Account(int textureID, int bytes)
{
    // The old entry is removed first, so uploading a texture again replaces its size instead of
    // registering it twice. The id passes through uint32_t to keep a negative one from being
    // sign-extended: -1 becomes key 4294967295.
    UnregisterGfxAllocation(uint64_t(uint32_t(textureID)));
    RegisterGfxAllocation(uint64_t(uint32_t(textureID)), uint64_t(std::max(bytes, 0)), nullptr, __FILE__,
                          __LINE__);
}
} // namespace

// A linear search over a few dozen rows; the reference is to static data and stays valid.
const TextureFormatRowGLES3& GetTextureFormatRowGLES3(int format)
{
    for (const IndexedRow& r : kRows)
        if (r.format == format)
            return r.row;
    return kZeroRow;
}

// The name is used in the decompression warning. Format 34 is reported as ETC1 although its table
// row carries the ETC2 internal format, which can read the same blocks.
const char* GetCompressedFormatFamilyName(int format)
{
    if (format >= 30 && format <= 33)
        return "PVRTC";
    if (format >= 10 && format <= 12)
        return "DXT";
    if (format == 34)
        return "ETC1";
    if (format == 35 || format == 36)
        return "ATC";
    if (format >= 45 && format <= 47)
        return "ETC2";
    if (format >= 41 && format <= 44)
        return "EAC";
    return "UNKNOWN";
}

void UploadTexture2DGLES30(int textureID, int dimension, const uint8_t* data, int width, int height,
                           int format, int mipCount, int skipMipLevels, int colorSpace)
{
    const UploadPath path = ChoosePath(format);
    const UploadBinding binding(textureID, dimension);
    // At least one level is kept: with 5 levels, a request to skip 7 becomes 4. The inner max
    // keeps the upper bound from dropping below 0, which std::clamp does not allow.
    skipMipLevels = std::clamp(skipMipLevels, 0, std::max(mipCount - 1, 0));
    // Moves past the skipped levels, whose sizes follow from the original width and height; a null
    // pointer is left null.
    for (int i = 0; i < skipMipLevels && data; ++i)
        data += ComputeImageByteSize(LevelSize(width, i), LevelSize(height, i), format);
    // The first level kept becomes GL level 0. A 256x256 image with 9 levels and 2 skipped is
    // uploaded as 64x64 with 7 levels, so its maximum level is 6.
    const int baseWidth = LevelSize(width, skipMipLevels), baseHeight = LevelSize(height, skipMipLevels);
    const int levels = mipCount - skipMipLevels;
    const int bytes = RunPath(path, GL_TEXTURE_2D, data, baseWidth, baseHeight, format, levels, colorSpace);
    SetMaxLevel(GL_TEXTURE_2D, levels - 1);
    Account(textureID, bytes);
}

// Writes into storage that an earlier full upload has made. The route has to match that upload:
// format 14, for instance, was stored as format 4, so its rectangles need the same conversion. No
// storage is allocated, so the registered size stays as it is.
void UploadTextureSubData2DGLES30(int textureID, const uint8_t* data, int mipLevel, int x, int y, int width,
                                  int height, int format)
{
    const TextureFormatRowGLES3& row = GetTextureFormatRowGLES3(format);
    UploadPath path = kPathUncompressed;
    if (row.kind == 3 && !IsNativelySupported(format))
    {
        WarnDecompressing(format);
        path = kPathDecompressed;
    }
    else if (row.kind == 2)
    {
        WarnConverting(format, int(row.convertTo));
        path = kPathConverted;
    }
    else if (row.kind == 3)
        path = kPathCompressed;
    const UploadBinding binding(textureID, 2);
    // All routes take data as holding just the rectangle, with rows of its own width, not rows of
    // the full texture.
    switch (path)
    {
    case kPathCompressed:
    {
        std::vector<uint8_t> scratch;
        const int blockBytes = ComputeBlockImageByteSize(width, height, format);
        const uint8_t* blocks =
            PadBlockImageSource(data, size_t(std::max(ComputeImageByteSize(width, height, format), 0)),
                                size_t(std::max(blockBytes, 0)), scratch);
        glCompressedTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, InternalFormatFor(format, 0),
                                  blockBytes, blocks);
        break;
    }
    case kPathDecompressed:
    {
        const int rw = RoundUp4(width), rh = RoundUp4(height);
        std::vector<uint8_t> buffer(size_t(rw) * size_t(rh) * 4, 0);
        std::vector<uint8_t> scratch;
        const uint8_t* blocks = PadStoredBlockImage(format, data, width, height, scratch);
        if (!DecompressTextureImage(format, width, height, blocks, rw, rh, buffer.data()))
            ErrorString("Decompressing texture data failed!");
        // The internal format is passed as 0 because it is not used when writing into an existing
        // level.
        TexImageRGBARows(GL_TEXTURE_2D, mipLevel, 0, width, height, rw, buffer.data(), true, x, y);
        break;
    }
    case kPathConverted:
    {
        const int to = int(row.convertTo);
        const TextureFormatRowGLES3& toRow = GetTextureFormatRowGLES3(to);
        std::vector<uint8_t> buffer(size_t(std::max(ComputeImageByteSize(width, height, to), 0)) + 16, 0);
        PixelImageRef source(width, height, ComputeRowBytes(width, format), format,
                             const_cast<uint8_t*>(data));
        PixelImageRef converted(width, height, ComputeRowBytes(width, to), to, buffer.data());
        converted.BlitFrom(source);
        // Format and type come from the target row, since the buffer now holds converted pixels.
        glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, toRow.format, PixelTypeFor(toRow.type),
                        buffer.data());
        break;
    }
    default:
        glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.format, PixelTypeFor(row.type),
                        data);
        break;
    }
}

// Each face holds its own mip chain, and the chains start faceDataSize bytes apart. The face
// targets are consecutive GL constants, so face 3 is the negative Y side.
void UploadTextureCubeGLES30(int textureID, const uint8_t* data, int faceDataSize, int size, int format,
                             int mipCount, int colorSpace)
{
    const UploadPath path = ChoosePath(format);
    const UploadBinding binding(textureID, 4);
    int bytes = 0;
    for (int face = 0; face < 6; ++face)
        bytes = RunPath(path, GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face),
                        data ? data + size_t(face) * size_t(faceDataSize) : nullptr, size, size, format,
                        mipCount, colorSpace);
    SetMaxLevel(GL_TEXTURE_CUBE_MAP, mipCount - 1);
    Account(textureID, bytes);
}

void UploadTexture3DGLES30(int textureID, const uint8_t* data, int width, int height, int depth, int format,
                           int mipCount)
{
    const TextureFormatRowGLES3& row = GetTextureFormatRowGLES3(format);
    const bool convert = format == 5 || format == 8;
    if (convert)
        WarnConverting(format, int(row.convertTo));
    const UploadBinding binding(textureID, 3);
    int bytes = 0;
    // Compressed volumes are only reported: no level is uploaded and the byte count stays 0.
    if (row.kind == 3)
        ErrorString("Compressed 3D textures are not supported!");
    else if (convert)
    {
        const int to = int(row.convertTo);
        const TextureFormatRowGLES3& toRow = GetTextureFormatRowGLES3(to);
        // Holds the whole converted base level, because glTexImage3D takes all slices of a level
        // in one call. Smaller levels reuse it.
        std::vector<uint8_t> scratch(size_t(ComputeRowBytes(width, to)) * size_t(height) * size_t(depth) + 16,
                                     0);
        for (int i = 0; i < mipCount; ++i)
        {
            // Depth shrinks along with the other sides: after a 16x8x4 level comes 8x4x2.
            const int w = LevelSize(width, i), h = LevelSize(height, i), d = LevelSize(depth, i);
            // Slices are packed one after another on both sides, each with its own format's row
            // size. A converted 16x8 slice of 4 byte pixels takes 8 * 64 = 512 bytes, so slice 2
            // starts at byte 1024.
            const int sourceSlice = h * ComputeRowBytes(w, format), destSlice = h * ComputeRowBytes(w, to);
            for (int z = 0; z < d; ++z)
            {
                PixelImageRef source(w, h, ComputeRowBytes(w, format), format,
                                     const_cast<uint8_t*>(data) + size_t(z) * size_t(sourceSlice));
                PixelImageRef converted(w, h, ComputeRowBytes(w, to), to,
                                        scratch.data() + size_t(z) * size_t(destSlice));
                converted.BlitFrom(source);
            }
            glTexImage3D(GL_TEXTURE_3D, i, GLint(toRow.internalFormat), w, h, d, 0, toRow.format, toRow.type,
                         scratch.data());
            data += size_t(sourceSlice) * size_t(d);
            bytes += destSlice * d;
        }
    }
    else
    {
        for (int i = 0; i < mipCount; ++i)
        {
            const int w = LevelSize(width, i), h = LevelSize(height, i), d = LevelSize(depth, i);
            glTexImage3D(GL_TEXTURE_3D, i, GLint(row.internalFormat), w, h, d, 0, row.format, row.type, data);
            // Depth is part of the level's size, so the pointer passes all its slices before the
            // next level is read.
            const int levelBytes = h * ComputeRowBytes(w, format) * d;
            data += levelBytes;
            bytes += levelBytes;
        }
    }
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    Account(textureID, bytes);
}

// After this, the next fallback of each format is reported again. It takes the same lock as the
// uploads, so it may be called while another thread is checking a format.
void ResetTextureFormatWarningsGLES30()
{
    std::lock_guard<std::mutex> lock(g_WarnedMutex);
    g_WarnedFormats.reset();
}
