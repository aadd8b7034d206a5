#pragma once
// Image records: how textures, fonts, sprites, the image codecs and the device
// back ends hand pixels to each other, and the pixel operations on them.
#include "Runtime/GfxDevice/TextureFormat.h"

#include <cstddef>
#include <cstdint>

struct BlitSurface;
struct ColorRGBAf;
struct ColorRGBA32;

// A non-owning view of one image. It holds pixels only when the pointer is
// non-null, both sizes are positive and the format is one the records accept;
// every operation on a record without pixels does nothing. The first row in
// memory is the picture's bottom row.
class PixelImageRef
{
public:
    PixelImageRef() = default;
    PixelImageRef(int32_t width, int32_t height, int32_t rowBytes, TextureFormat format, void* pixels);

    TextureFormat GetFormat() const { return m_Format; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetPixels() const { return m_Pixels; }
    uint8_t* GetRow(int32_t y) const { return m_Pixels + static_cast<ptrdiff_t>(m_RowBytes) * y; }
    bool HasPixels() const { return m_Pixels != nullptr; }

    // mode: the blitter's BlitMode (0 unscaled, 1 nearest, 2 bilinear).
    void BlitFrom(const PixelImageRef& source, int32_t mode = 0) const;
    void FlipVertically() const;
    void BlitFromAt(int32_t x, int32_t y, const PixelImageRef& source) const;
    PixelImageRef ClipRect(int32_t x, int32_t y, int32_t width, int32_t height) const;
    // The blitter's view of this record (all zero without pixels).
    void ToBlitSurface(BlitSurface& surface) const;

protected:
    TextureFormat m_Format = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Pixels = nullptr;
};

// An image record that owns its buffer (16-byte aligned, height x row bytes
// plus 16 spare bytes). A failed or refused allocation leaves no pixels.
class PixelImage : public PixelImageRef
{
public:
    PixelImage() = default;
    PixelImage(int32_t width, int32_t height, TextureFormat format);
    ~PixelImage();
    PixelImage(const PixelImage&) = delete;
    PixelImage& operator=(const PixelImage&) = delete;

    // Contents are not preserved.
    void SetDimensions(int32_t width, int32_t height, TextureFormat format, bool exactSize);
    void ReformatFrom(const PixelImageRef& source, int32_t width, int32_t height, TextureFormat format,
                      int32_t mode);
    void Reformat(int32_t width, int32_t height, TextureFormat format, int32_t mode);

private:
    void Allocate(int32_t width, int32_t height, TextureFormat format);
    void Release();
};

// Fills what lies outside the top-left usedWidth x usedHeight area by clamping
// to its edge.
void PadImageEdges(const PixelImageRef& image, int32_t usedWidth, int32_t usedHeight);
// Builds levels 1 and on of an uncompressed chain whose level 0 is filled.
void CreateMipMap(uint8_t* data, int32_t width, int32_t height, int32_t depth, TextureFormat format);

// Per-pixel access behind the scripting API. clamp: the wrap mode is Clamp
// (else coordinates repeat).
void SetImagePixel(const PixelImageRef& image, int32_t x, int32_t y, bool clamp, const ColorRGBAf& colour);
ColorRGBA32 GetImagePixel32(const uint8_t* data, int32_t width, int32_t height, TextureFormat format,
                            bool clamp, int32_t x, int32_t y);
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int32_t width, int32_t height, TextureFormat format,
                                 bool clamp, float u, float v);
bool GetImagePixelBlock(const uint8_t* data, int32_t width, int32_t height, TextureFormat format, int32_t x,
                        int32_t y, int32_t blockWidth, int32_t blockHeight, ColorRGBAf* colours);
bool SetImagePixelBlock(uint8_t* data, int32_t width, int32_t height, TextureFormat format, int32_t x,
                        int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t arraySize,
                        const ColorRGBAf* colours);
