#pragma once
// Texture: the abstract base of every texture class. It owns the device
// texture identifier, the sampler settings and how they reach the device, the
// texel size and UV scale shaders read, the material slots that use the
// texture, and the process-wide limits the quality level sets.
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/Objects/NamedObject.h"

class PixelImageRef;

// Sampler settings, serialized as "m_TextureSettings" inside each texture.
struct GLTextureSettings
{
    enum
    {
        kFilterPoint = 0,
        kFilterBilinear = 1,
        kFilterTrilinear = 2,
        kWrapRepeat = 0,
        kWrapClamp = 1,
    };
    int32_t m_FilterMode = kFilterBilinear;
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    int32_t m_WrapMode = kWrapRepeat;

    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
    void Reset() { *this = GLTextureSettings(); }
    // Clamps the filter mode to 0..2 and the wrap mode to 0..1.
    void CheckConsistency();
    // Pushes the settings to the device for one texture identifier.
    void Apply(TextureID id, int dimension, bool hasMipMap, int colorSpace) const;
};

class Texture : public NamedObject, public TexEnvTexture
{
    VELMO_DECLARE_ABSTRACT_OBJECT(Texture, 27, NamedObject)
public:
    Texture(MemoryLabel label, ObjectCreationMode mode);
    ~Texture() override;

    int ReleaseBeforeDestroy() override;
    void CheckConsistency() override { m_TextureSettings.CheckConsistency(); }
    void Reset() override;
    bool QueryAssetTrait() const override { return true; }

    virtual int GetDimension() const override = 0;
    // Copies the picture, scaled to the destination's size, into it.
    virtual bool CopyToImage(const PixelImageRef& destination, int imageIndex) const = 0;
    virtual TextureID GetUnstretchedTextureID() const { return m_TexID; }
    virtual int GetImageWidth() const = 0;
    virtual int GetImageHeight() const = 0;
    virtual bool CanUploadUnpadded() const { return false; }
    virtual int GetGLWidth() const { return GetImageWidth(); }
    virtual int GetGLHeight() const { return GetImageHeight(); }
    virtual bool HasMipMap() const = 0;
    virtual int CountMipLevels() const = 0;
    virtual void ApplySettings();
    virtual void UnloadFromDevice(bool force) = 0;
    virtual void UploadToDevice() = 0;

    // TexEnvTexture
    TextureID GetTextureID() const override { return m_TexID; }
    float GetMipBias() const override { return m_TextureSettings.m_MipBias; }
    void GetUVScale(float& x, float& y) const override
    {
        x = m_UVScaleX;
        y = m_UVScaleY;
    }
    void GetTexelSize(float out[4]) const override;

    // Setters store and re-apply only when the value changed.
    void SetFilterMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetWrapMode(int mode);
    void SetLightmapFormat(int format);
    void SetStoredColorSpace(int colorSpace);
    void SetStoredColorSpaceNoApply(int colorSpace) { m_ColorSpace = colorSpace; }

    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettingsForWriting() { return m_TextureSettings; }
    int GetLightmapFormat() const { return m_LightmapFormat; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    // m_ColorSpace when the active colour space is linear, else 0.
    int GetActiveTextureColorSpace() const;
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }
    void SetUVScale(float x, float y)
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
    }
    // Drops every material slot that uses the texture (device reloads).
    void DetachAllUsers() { DetachAllTexEnvUsers(); }
    intptr_t GetNativeTexturePtr() const;
    unsigned GetNativeTextureID() const;

    // The texture that owns a device identifier (null when none).
    static Texture* FindTextureByID(TextureID id);

protected:
    // Enters the identifier map under id unless the identifier is taken.
    void RegisterTextureID(TextureID id);
    static void UnregisterTextureID(TextureID id);

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID;
    int32_t m_LightmapFormat;
    int32_t m_ColorSpace;
    float m_UVScaleX, m_UVScaleY;
    float m_TexelSizeX, m_TexelSizeY;
};

// NPOT support levels: 0 none, 1 restricted, 2 full.
bool IsNPOTTextureSupported(bool withMipMaps);

int GetMasterTextureLimit();
void SetMasterTextureLimit(int limit, bool reload);
// mode: 0 disabled, 1 per texture, 2 forced on.
void SetAnisoLimit(int mode, bool force);
void SetGlobalAnisoLimits(int minimum, int maximum);
void GetGlobalAnisoLimits(int& minimum, int& maximum);
void ReloadAllTextures(bool unload, bool upload, bool forceUnload);
// Run after the master-texture-limit and reload-all passes have uploaded the
// textures again (the sprite module recomputes texture coordinates).
void SetTexturesReloadedCallback(void (*callback)());
