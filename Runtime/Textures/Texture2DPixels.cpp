// Texture2D pixel access: what scripts and engine code read and write in the
// memory copy of a picture. Only Apply reaches the device.
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImageBlitter.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Textures/ImageCodecs.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Shared by SetPixel and EncodeTo, which both refuse compressed formats with the same text.
const char* const kUnsupportedFormat =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
const char* const kNoImageReference = "Unable to retrieve image reference";
} // namespace

// The presence of the memory copy alone decides the result. m_IsReadable only picks the message,
// so a texture with the flag off passes as long as its data is still in memory.
bool Texture2D::CheckReadable() const
{
    if (m_ImageData != nullptr)
        return true;
    if (m_IsReadable)
        ErrorStringObject(FormatString("Texture '%s' has no data", GetName()).c_str(), GetInstanceID());
    else
        ErrorStringObject(
            FormatString("Texture '%s' is not readable, the texture memory can not be accessed from "
                         "scripts. You can make the texture readable in the Texture Import Settings.",
                         GetName())
                .c_str(),
            GetInstanceID());
    return false;
}

// Writes one pixel of level 0 of the chosen image, in memory only. Smaller mip levels and the
// device keep the old colour until Apply runs.
void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBAf& colour)
{
    if (!CheckReadable())
        return;
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorStringObject(
            FormatString("SetPixel called on an undefined image (valid values are 0 - %d", m_ImageCount - 1)
                .c_str(),
            GetInstanceID());
        return;
    }
    PixelImageRef image;
    if (GetWriteImage(image, imageIndex, 0))
    {
        // The flag is true for the clamp mode only; any other wrap mode passes false.
        SetImagePixel(image, x, y, m_TextureSettings.m_WrapMode == GLTextureSettings::kWrapClamp, colour);
        return;
    }
    ErrorStringObject(IsCompressedTextureFormat(m_TextureFormat) ? kUnsupportedFormat : kNoImageReference,
                      GetInstanceID());
}

// Samples level 0. Each failure gives opaque white, so a caller can't tell it from a white texel
// by the result. A compressed format takes that path without logging anything.
ColorRGBAf Texture2D::GetPixelBilinear(int imageIndex, float u, float v) const
{
    const ColorRGBAf failed(1.0f, 1.0f, 1.0f, 1.0f);
    if (!CheckReadable())
        return failed;
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorStringObject(
            FormatString("GetPixelBilinear called on an undefined image (valid values are 0 - %d",
                         m_ImageCount - 1)
                .c_str(),
            GetInstanceID());
        return failed;
    }
    if (IsCompressedTextureFormat(m_TextureFormat))
        return failed;
    // Images lie one after another, m_CompleteImageSize bytes apart, so image 2 starts at twice
    // that size. Widening the index first keeps the product from overflowing an int.
    return GetImagePixelBilinear(m_ImageData + (size_t)imageIndex * m_CompleteImageSize, m_Width, m_Height,
                                 m_TextureFormat,
                                 m_TextureSettings.m_WrapMode == GLTextureSettings::kWrapClamp, u, v);
}

// An empty block succeeds before any other check, even on a texture without data or with a bad
// level or index. In the failures reported here colours is left untouched.
bool Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight, int level, ColorRGBAf* colours,
                          int imageIndex) const
{
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (!CheckReadable())
        return false;
    // Level and index both feed the pointer arithmetic below, so they have to be checked before
    // it.
    if (level < 0 || level >= CountDataMipLevels())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorStringObject(
            FormatString("GetPixels called on an undefined image (valid values are 0 - %d", m_ImageCount - 1)
                .c_str(),
            GetInstanceID());
        return false;
    }
    // The level offset lies inside one image and the image offset skips whole images, so their
    // order doesn't matter. Sides are clamped to 1: level 5 of a 64 x 16 picture is 2 x 1, since
    // 16 >> 5 would give 0.
    const uint8_t* data = m_ImageData + ComputeMipmapOffset(m_Width, m_Height, m_TextureFormat, level) +
                          (size_t)imageIndex * m_CompleteImageSize;
    return GetImagePixelBlock(data, std::max(1, m_Width >> level), std::max(1, m_Height >> level),
                              m_TextureFormat, x, y, blockWidth, blockHeight, colours);
}

// Copies a rectangle from the device into level 0 of one image. The target corner must lie inside
// the picture, but a rectangle that runs over an edge is clipped rather than refused. The result
// stays in memory until it is uploaded.
void Texture2D::ReadPixels(int imageIndex, int sourceX, int sourceY, int width, int height, int destX,
                           int destY, bool flip, bool rebuildMipLevels)
{
    if (destX < 0 || destY < 0 || destX >= GetImageWidth() || destY >= GetImageHeight())
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObject("Negative read pixels rectangle width|height", GetInstanceID());
        return;
    }
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // This check only reports; unlike the others it doesn't end the call.
    if (!device.IsInsideFrame() && device.GetActiveRenderTexture() == nullptr)
        ErrorStringObject(
            "ReadPixels was called to read pixels from system frame buffer, while not inside drawing "
            "frame.",
            GetInstanceID());
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorStringObject(FormatString("ReadPixels called on undefined image %d (valid values are 0 - %d",
                                       imageIndex, m_ImageCount - 1)
                              .c_str(),
                          GetInstanceID());
        return;
    }
    // Every renderer of this system (GLES 2.0, GLES 3.0, Metal) reads Alpha8.
    if (m_TextureFormat != kTexFormatRGB24 && m_TextureFormat != kTexFormatARGB32 &&
        m_TextureFormat != kTexFormatAlpha8)
    {
        ErrorStringObject("Unsupported image format - the texture needs to be ARGB32 or RGB24",
                          GetInstanceID());
        return;
    }
    PixelImageRef image;
    if (!GetWriteImage(image, imageIndex, 0))
    {
        ErrorStringObject(kNoImageReference, GetInstanceID());
        return;
    }
    // The back buffer's window origin is (0, 0) on this system's one window.
    if (sourceX < 0)
    {
        // A source that starts left of 0 loses the part outside: sourceX -10 with width 100
        // becomes 0 with 90. destX is not moved, so the first pixel that remains lands at the
        // target corner. The vertical case works the same way.
        width += sourceX;
        sourceX = 0;
    }
    if (sourceY < 0)
    {
        height += sourceY;
        sourceY = 0;
    }
    // With a picture 256 wide, destX 200 and width 100, only 56 columns are left to write.
    if (destX + width > GetImageWidth())
        width = GetImageWidth() - destX;
    if (destY + height > GetImageHeight())
        height = GetImageHeight() - destY;
    // Clipping can use up the whole rectangle: sourceX -50 with width 30 leaves -20. That counts
    // as nothing to do, not as an error.
    if (width <= 0 || height <= 0)
        return;
    device.ReadbackImage(image, sourceX, sourceY, width, height, destX, destY);
    // Only the rectangle just written is turned over; the rest of the image keeps its rows. This
    // must come before the mip rebuild, or the smaller levels would show the unflipped rows.
    if (flip)
        image.ClipRect(destX, destY, width, height).FlipVertically();
    if (rebuildMipLevels && m_MipMap)
        RebuildMipLevels();
}

// Always reads image 0. The buffer must hold level width x level height x 4 bytes, with rows
// packed tightly. Formats that offer a pixel view are converted by a blit, and compressed ones go
// through the decoder.
bool Texture2D::ReadPixelsAsRGBA32(int level, uint8_t* buffer) const
{
    PixelImageRef image;
    // The cast is needed only to obtain the view; this method reads through it and doesn't write
    // to the texture.
    if (const_cast<Texture2D*>(this)->GetWriteImage(image, 0, level))
    {
        PixelImageRef out(image.GetWidth(), image.GetHeight(), image.GetWidth() * 4, kTexFormatRGBA32,
                          buffer);
        out.BlitFrom(image, kBlitUnscaled);
        return true;
    }
    // No pixel view was available, so only a compressed texture with data and a valid level may go
    // on. The level has to be checked here because the shifts and the offset below depend on it.
    if (m_ImageData == nullptr || !IsCompressedTextureFormat(m_TextureFormat) || level < 0 ||
        level >= CountDataMipLevels() || m_ImageCount < 1)
        return false;
    // The caller's buffer holds the level's own pixels; the decoder works on
    // whole blocks, so a level smaller than one block (or not a whole number
    // of blocks) is decoded into a scratch image and only its visible part
    // is copied out.
    const int g = GetDecompressGranularity(m_TextureFormat);
    const int levelWidth = std::max(m_Width >> level, 1);
    const int levelHeight = std::max(m_Height >> level, 1);
    // A 2 x 1 level with a granularity of 4 is decoded as 4 x 4.
    const int w = std::max(levelWidth, g);
    const int h = std::max(levelHeight, g);
    const uint8_t* levelData = m_ImageData + ComputeMipmapOffset(m_Width, m_Height, m_TextureFormat, level);
    // A decoder block may also need more bytes than the level stores (a
    // 2-bit PVRTC level is kept as 16 x 8, decoded as 16 x 16): those are
    // read from a zero-padded copy, never past the level.
    const size_t stored = (size_t)std::max(ComputeImageByteSize(levelWidth, levelHeight, m_TextureFormat), 0);
    const size_t needed = GetDecompressSourceBytes(m_TextureFormat, w, h);
    std::vector<uint8_t> padded;
    if (needed > stored)
    {
        padded.assign(needed, 0);
        std::memcpy(padded.data(), levelData, stored);
        levelData = padded.data();
    }
    // The caller's buffer can be the decoder's target only if the level is made of whole blocks,
    // because then nothing is written beyond the level's own pixels.
    if (w == levelWidth && h == levelHeight && w % g == 0 && h % g == 0)
    {
        DecompressTextureImage(m_TextureFormat, w, h, level, levelData, w, h, buffer);
        return true;
    }
    // Rounds up to whole blocks: a width of 10 with a granularity of 4 gives 13 / 4 * 4 = 12. The
    // division also works for granularities that are not powers of two.
    const int dw = (w + g - 1) / g * g;
    const int dh = (h + g - 1) / g * g;
    PixelImage decoded(dw, dh, kTexFormatRGBA32);
    // The temporary is read only when the decoder filled it.
    if (decoded.HasPixels() &&
        DecompressTextureImage(m_TextureFormat, w, h, level, levelData, dw, dh, decoded.GetPixels()))
    {
        PixelImageRef out(levelWidth, levelHeight, levelWidth * 4, kTexFormatRGBA32, buffer);
        out.BlitFrom(decoded.ClipRect(0, 0, levelWidth, levelHeight), kBlitUnscaled);
    }
    return true;
}

// Encodes level 0 of image 0: kind 0 gives PNG, kind 1 gives JPEG, and jpegQuality matters only
// for the latter. Any other kind encodes nothing and is reported as a failed JPG.
bool Texture2D::EncodeTo(int kind, int jpegQuality, LabeledArray<uint8_t>& out) const
{
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject(kUnsupportedFormat, GetInstanceID());
        return false;
    }
    PixelImageRef image;
    if (!GetWriteImage(image, 0, 0))
    {
        ErrorStringObject(kNoImageReference, GetInstanceID());
        return false;
    }
    bool encoded = false;
    if (kind == 0)
        encoded = ConvertImageToPNG(image, out);
    else if (kind == 1)
        encoded = ConvertImageToJPEG(image, out, jpegQuality);
    if (!encoded)
        ErrorStringObject(FormatString("Failed to encode to %s", kind == 0 ? "PNG" : "JPG").c_str(),
                          GetInstanceID());
    return encoded;
}

// Depends on the m_IsReadable flag, not on whether data is present as CheckReadable does. Both
// refusals come before InitTexture, so they leave the texture as it was.
bool Texture2D::Resize(int width, int height, TextureFormat format, bool hasMipMap)
{
    if (!m_IsReadable)
    {
        ErrorStringObject("Texture is not readable.", GetInstanceID());
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    return InitTexture(width, height, format, hasMipMap ? kMipmapMask : 0, 1, 0);
}

// The flags are set before the upload so that they already hold while it runs. Passing false for
// makeNoLongerReadable doesn't make a texture readable again. Compressed textures are uploaded
// with the levels they have, whatever updateMipMaps says.
void Texture2D::Apply(bool updateMipMaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    if (!IsCompressedTextureFormat(m_TextureFormat) && updateMipMaps)
        RebuildMipsAndUpload();
    else
        ReuploadImage();
}

bool Texture2D::LoadImage(const uint8_t* data, size_t size, bool markNonReadable)
{
    return LoadMemoryImageIntoTexture(*this, data, size, markNonReadable);
}
