/*
 * Holds one owned PixelImage behind the decode interface, so a default-constructed target reports
 * zero sizes and refuses writing until InitTexture has given it pixels. Decoders then obtain that
 * image through GetWriteImage and finish by calling the marking and upload methods. Those calls
 * touch no pixels: they change a public flag and a counter, which a test reads after the decode.
 */
#pragma once
// A decode target standing in for Texture2D (not built yet): it keeps level 0
// in an image record and records what the decoders ask of it.
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/Textures/ImageDecodeTarget.h"

#include <memory>

class RecordingImageTarget : public ImageDecodeTarget
{
public:
    RecordingImageTarget() = default;
    RecordingImageTarget(int32_t width, int32_t height, TextureFormat format, bool mipmaps)
        : m_Image(std::make_unique<PixelImage>(width, height, format)), m_HasMipmaps(mipmaps)
    {
    }

    int32_t GetImageWidth() const override { return m_Image ? m_Image->GetWidth() : 0; }
    int32_t GetImageHeight() const override { return m_Image ? m_Image->GetHeight() : 0; }
    TextureFormat GetImageFormat() const override { return m_Image ? m_Image->GetFormat() : 0; }
    bool InitTexture(int32_t width, int32_t height, TextureFormat format, MipmapChoice mipmaps) override
    {
        ++initCount;
        // Any other choice keeps the present flag, so a target constructed with mipmaps false
        // stays that way when it is initialised again.
        if (mipmaps == kWithoutMipmaps)
            m_HasMipmaps = false;
        m_Image = std::make_unique<PixelImage>(width, height, format);
        return m_Image->HasPixels();
    }
    bool GetWriteImage(PixelImageRef& image) override
    {
        if (!m_Image || !m_Image->HasPixels())
            return false;
        image = *m_Image;
        return true;
    }
    void MarkNonReadable() override { nonReadable = true; }
    void RebuildMipsAndUpload() override { ++uploadCount; }

    const PixelImage* Image() const { return m_Image.get(); }
    bool HasMipmaps() const { return m_HasMipmaps; }

    int initCount = 0;
    int uploadCount = 0;
    bool nonReadable = false;

private:
    std::unique_ptr<PixelImage> m_Image;
    bool m_HasMipmaps = true;
};
