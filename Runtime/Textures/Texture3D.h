#pragma once
// Texture3D: a volume of width x height x depth texels of one uncompressed
// format, optionally with a mip chain, kept in memory and uploaded as a 3D
// texture where the device has them.
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Textures/Texture.h"

struct ColorRGBAf;

class Texture3D : public Texture
{
    VELMO_DECLARE_OBJECT(Texture3D, 117, Texture)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kMaxSide = 1024
    };

    Texture3D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture3D() override;

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    int ReleaseBeforeDestroy() override;
    int GetRuntimeMemorySize() const override { return m_DataSize; }

    int GetDimension() const override { return kTexDim3D; }
    bool CopyToImage(const PixelImageRef& destination, int imageIndex) const override;
    int GetImageWidth() const override { return m_Width; }
    int GetImageHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipLevels() const override;
    void UnloadFromDevice(bool) override { DeleteFromDevice(); }
    void UploadToDevice() override { Upload(true); }

    bool Init(int width, int height, int depth, TextureFormat format, bool mipmap);
    void SetPixels(int count, const ColorRGBAf* colours, int level);
    void Apply(bool updateMipMaps);
    void RebuildMipLevels();
    void Upload(bool force);
    void DeleteFromDevice();

    int GetDepth() const { return m_Depth; }
    TextureFormat GetFormat() const { return m_Format; }
    const uint8_t* GetImageData() const { return m_Data; }
    int32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_IsUploaded; }

private:
    uint8_t* AllocateData(size_t bytes, TextureFormat format) const;
    void FreeData();

    int32_t m_Width;
    int32_t m_Height;
    int32_t m_Depth;
    TextureFormat m_Format;
    uint8_t* m_Data;
    int32_t m_DataSize;
    bool m_MipMap;
    bool m_IsUploaded;
};

// Bytes of the first levelCount levels of a volume chain.
int64_t ComputeTexture3DDataSize(int levelCount, int width, int height, int depth, TextureFormat format);
