#pragma once
// ProceduralTexture: one output of a procedural material. Its pixels come
// from the kit through the generation queue, from image bytes baked into
// the asset, or until either exists from a one-pixel opaque blue placeholder.
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>
#include <vector>

class ProceduralMaterial;

// The description of baked image bytes (and of the CPU copy of a generated
// image); width 0 means there is none.
struct TextureParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = 60;

    static const char* GetTypeString() { return "TextureParameters"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

// One generated image (pixels freed with the Substance label); mip count 0
// means the whole chain for the size.
struct GeneratedOutput
{
    uint8_t* pixels = nullptr;
    size_t byteCount = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t mipCount = 0;
};

enum ProceduralTextureUploadState
{
    kProceduralUploadNone = 0,
    kProceduralUploadPlaceholder = 1,
    kProceduralUploadBaked = 3,
    kProceduralUploadGenerated = 4,
};

constexpr int32_t kNoTextureFormat = 60;

class ProceduralTexture : public Texture
{
    VELMO_DECLARE_OBJECT(ProceduralTexture, 186, Texture)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    ProceduralTexture(MemoryLabel label, ObjectCreationMode mode);
    ~ProceduralTexture() override;

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void ThreadAwake() override;

    int GetDimension() const override { return 2; }
    bool CopyToImage(const PixelImageRef&, int) const override { return false; }
    int GetImageWidth() const override { return m_UploadedWidth; }
    int GetImageHeight() const override { return m_UploadedHeight; }
    bool HasMipMap() const override { return m_UploadedMipCount != 1; }
    int CountMipLevels() const override { return m_UploadedMipCount; }
    void UnloadFromDevice(bool) override { UnloadFromGfxDevice(); }
    void UploadToDevice() override { UploadToGfxDevice(); }

    static ProceduralTexture* Create(int awakeMode, MemoryLabel label);
    static ProceduralTexture* Clone(ProceduralTexture& source, ProceduralMaterial& owner);

    void UpdateTextureFormat();
    void UploadPlaceholder();
    void UploadBakedData();
    void UploadGenerated(GeneratedOutput& output);
    void UnloadFromGfxDevice();
    void UploadToGfxDevice();
    void ForgetUploadedImage();
    void BindToMaterial();
    ProceduralMaterial* GetSubstanceMaterial();

    ProceduralMaterial* GetOwner() const { return m_Owner; }
    void SetOwner(ProceduralMaterial* owner);
    // The owner is being destroyed (its reference stays).
    void ClearOwnerPointer() { m_Owner = nullptr; }
    uint64_t m_SubstanceTextureUID = 0;
    int32_t m_Type = 0;
    int32_t m_AlphaSource = 0;
    uint64_t m_AlphaSourceUID = 0;
    bool m_AlphaSourceIsGrayscale = true;
    int32_t m_Mipmaps = 0;
    int32_t m_Format = 0;
    std::vector<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    // Run-time.
    uint32_t m_OutputUIDBeforeShuffle = 0;

    uint32_t GetPackageUID() const { return (uint32_t)(m_SubstanceTextureUID >> 32); }
    uint32_t GetLinkedUID() const { return (uint32_t)m_SubstanceTextureUID; }
    void SetLinkedUID(uint32_t uid)
    {
        m_SubstanceTextureUID = (m_SubstanceTextureUID & ~0xFFFFFFFFull) | uid;
    }
    uint32_t GetAlphaPackageUID() const { return (uint32_t)(m_AlphaSourceUID >> 32); }
    uint32_t GetAlphaLinkedUID() const { return (uint32_t)m_AlphaSourceUID; }
    void SetAlphaLinkedUID(uint32_t uid) { m_AlphaSourceUID = (m_AlphaSourceUID & ~0xFFFFFFFFull) | uid; }
    int GetDerivedTextureFormat() const { return m_DerivedFormat; }
    // A format other than the three `Format` gives (compressed outputs of
    // other kits' formats); the next UpdateTextureFormat derives it again.
    void SetDerivedTextureFormat(int format) { m_DerivedFormat = format; }
    int GetUploadState() const { return m_UploadState; }
    int GetStateFlags() const { return m_StateFlags; }
    int GetUploadedFormat() const { return m_UploadedFormat; }
    int GetLastUploadFlag() const { return m_LastUploadFlag; }
    int GetLastSkippedLevels() const { return m_LastSkippedLevels; }
    int GetUploadCount() const { return m_UploadCount; }
    TextureID GetSourceTextureID() const { return m_SourceTextureID; }
    PPtr<ProceduralMaterial>& GetMaterialReference() { return m_SubstanceMaterial; }

    enum
    {
        kOnDevice = 0x2,
        kCloneToBind = 0x4,
    };

private:
    void Upload(const uint8_t* pixels, size_t byteCount, int width, int height, int format, int mipCount,
                uint32_t flag, int skip, int colorSpace);

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    ProceduralMaterial* m_Owner = nullptr;
    int m_StateFlags = 0;
    int m_UploadState = kProceduralUploadNone;
    int m_DerivedFormat = 33;
    int m_UploadedWidth = 0, m_UploadedHeight = 0, m_UploadedMipCount = 0;
    int m_UploadedFormat = kNoTextureFormat;
    TextureID m_SourceTextureID = 0;
    int m_LastUploadFlag = -1;
    int m_LastSkippedLevels = -1;
    int m_UploadCount = 0;
};
