#pragma once
// What the PNG and JPEG decoders need of the texture they decode into: its
// level-0 size and format, re-initialising it, its writable level-0 image and
// the final upload. Texture2D implements it; nothing else here knows textures.
#include "Runtime/GfxDevice/TextureFormat.h"

class PixelImageRef;

class ImageDecodeTarget
{
public:
    enum MipmapChoice
    {
        kKeepMipmapChoice, // keep whether the texture has mipmaps
        kWithoutMipmaps,
    };

    virtual ~ImageDecodeTarget() = default;
    virtual int32_t GetImageWidth() const = 0;
    virtual int32_t GetImageHeight() const = 0;
    virtual TextureFormat GetImageFormat() const = 0;
    // Re-initialises the texture's pixels to the given size and format.
    virtual bool InitTexture(int32_t width, int32_t height, TextureFormat format, MipmapChoice mipmaps) = 0;
    // The writable image of mip level 0; false when there is none.
    virtual bool GetWriteImage(PixelImageRef& image) = 0;
    // Clears the readable flag and sets the unreloadable flag, so the pixel
    // data is not kept after the upload.
    virtual void MarkNonReadable() = 0;
    virtual void RebuildMipsAndUpload() = 0;
};
