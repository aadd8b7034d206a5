#pragma once
// RenderTexture: a texture the device renders into. It owns up to three
// device surfaces (colour, resolve for anti-aliased targets, depth), makes
// them on first use, makes itself or the back buffer the active target, and
// shows the result to shaders through its texture identifier.
#include "Runtime/Textures/Texture.h"

struct RenderSurfaceBase;

// The scripting RenderTextureFormat, plus 3 for the internal shadow-map depth.
enum RenderTextureFormat
{
    kRTFormatARGB32 = 0,
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,
    kRTFormatTableSize = 21,
};

class RenderTexture : public Texture
{
    VELMO_DECLARE_OBJECT(RenderTexture, 84, Texture)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    enum DepthFormat
    {
        kDepthNone = 0,
        kDepth16 = 1,
        kDepth24 = 2,
    };

    RenderTexture(MemoryLabel label, ObjectCreationMode mode);
    ~RenderTexture() override;

    void AwakeAfterLoad(int awakeMode) override;
    int GetRuntimeMemorySize() const override;

    int GetDimension() const override { return m_Dimension; }
    bool CopyToImage(const PixelImageRef&, int) const override { return false; }
    int GetImageWidth() const override { return m_Width; }
    int GetImageHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipLevels() const override { return 1; }
    void ApplySettings() override;
    void UnloadFromDevice(bool) override {}
    void UploadToDevice() override {}

    bool Create();
    void Release();
    void DestroySurfaces();
    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }

    void SetWidth(int width);
    void SetHeight(int height);
    void SetDepthFormat(int depthFormat);
    void SetColorFormat(int format);
    void SetSRGBReadWrite(bool srgb);
    void SetMipMap(bool mipmap);
    void SetDimension(int dimension);
    void SetAntiAliasing(int samples);
    void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }
    void SetGenerateMips(bool generate) { m_GenerateMips = generate; }
    void SetPoolFlag(bool pool) { m_PoolFlag = pool; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetPoolFlag() const { return m_PoolFlag; }
    bool GetMipMap() const { return m_MipMap; }
    int GetMemorySize() const { return m_MemorySize; }
    TextureID GetDepthTextureID() const { return m_DepthTexID; }
    bool IsDepthTexture() const { return m_DepthIsTexture; }
    RenderSurfaceBase* GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceBase* GetResolveSurface() const { return m_ResolveSurface; }
    RenderSurfaceBase* GetDepthSurface() const { return m_DepthSurface; }

    void DiscardContents();
    void MarkRestoreExpected();
    void GrabScreenPixels(int x, int y, int width, int height);
    void SetFlipY(bool upright);
    void UpdateTexelSize();

    // Bytes charged to the device's render-texture total while surfaces exist.
    static int GetTotalMemory();

private:
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_AntiAliasing;
    int32_t m_VolumeDepth;
    int32_t m_ColorFormat;
    int32_t m_DepthFormat;
    int32_t m_Dimension;
    bool m_MipMap;
    bool m_GenerateMips;
    bool m_SRGB;
    bool m_PoolFlag;
    TextureID m_DepthTexID;
    RenderSurfaceBase* m_ColorSurface;
    RenderSurfaceBase* m_ResolveSurface;
    RenderSurfaceBase* m_DepthSurface;
    int32_t m_MemorySize;
    bool m_DepthIsTexture;
};

bool AreRenderTexturesSupported();
RenderTexture* EnsureRenderTextureCreated(RenderTexture* rt);
RenderTexture* GetActiveRenderTexture();
// flags: 1 keep the viewport, 2 resolve before switching, 4 and 8 device flags 1 and 2.
bool SetActiveRenderTexture(RenderTexture* rt, int mipLevel, int face, int flags);
bool SetRenderTargets(int count, RenderSurfaceBase** colours, RenderSurfaceBase* depth, RenderTexture* rt,
                      int mipLevel, int face, int flags);
void SetSRGBWriteForRenderTexture(RenderTexture* rt);
void ResolveAntiAliasedRenderTexture(RenderTexture* rt);
// Null rt: the back buffer's colour and depth surfaces.
void DiscardRenderTextureContents(RenderTexture* rt, bool discardColour, bool discardDepth);
void ReleaseAllRenderTextures();
// Binds the render texture to a property of the global shader sheet, with an
// identity texture matrix, no tiling or offset and no matrix property.
void SetGlobalShaderTexture(RenderTexture* rt, const char* propertyName);
int EstimateRenderTextureMemorySize(int width, int height, int volumeDepth, int format, int depthFormat,
                                    int dimension, bool mipmap);
