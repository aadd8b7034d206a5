/*
 * Handles what sets six square faces apart from a plain texture: the size checks at creation, the
 * upload, the mip rebuild and the check after loading. The base class owns the picture memory, the
 * sizes and the upload state; the faces lie one after another in m_ImageData, m_CompleteImageSize
 * bytes apart. InitTexture asks the base class for that layout, RebuildMipLevels and UploadImage
 * test the face count before they walk it, and Transfer drops loaded data that does not fit it.
 */
#include "Runtime/Textures/Cubemap.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Serialization/TransferFunctions.h"

namespace
{
constexpr int kFaceCount = 6;

// A power of two has a single bit set, which v & (v - 1) clears: 64 & 63 is 0, but 96 & 95 is 64.
// Zero passes too. The sign test comes first so that v - 1 cannot overflow.
bool IsPowerOfTwoOrZero(int v)
{
    return v >= 0 && (v & (v - 1)) == 0;
}
} // namespace

Cubemap::Cubemap(MemoryLabel label, ObjectCreationMode mode)
    : Texture2D(label, mode), m_SourceTextures(kFaceCount)
{
}

Cubemap::~Cubemap() = default;

// The unnamed image count is ignored: the base class is asked for six images whatever the caller
// passes. A refused size returns before the base class is reached.
bool Cubemap::InitTexture(int width, int height, TextureFormat format, int options, int,
                          intptr_t nativeTexture)
{
    if (!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    return Texture2D::InitTexture(width, width, format, options, kFaceCount, nativeTexture);
}

void Cubemap::UploadImage(bool force)
{
    if (GetGLWidth() != GetGLHeight() || m_ImageCount != kFaceCount)
        ErrorStringObject("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", GetInstanceID());
    if (m_ImageData == nullptr)
    {
        ErrorStringObject("No Texture memory available to upload", GetInstanceID());
        return;
    }
    // On this early return m_IsUploaded and the pixel data stay as they were, so a later call can
    // still upload.
    if (!IsGfxDevice() || DeferUploadToMainThread())
        return;
    // Faces beyond the stored images would be read past the data.
    if (m_ImageCount != kFaceCount || m_Width != m_Height)
        return;
    const uint32_t flags = (force || !m_IsUploaded) ? 1u : 0u;
    GetGfxDevice().UploadTextureCube(m_TexID, m_ImageData, (size_t)kFaceCount * m_CompleteImageSize,
                                     m_CompleteImageSize, GetGLWidth(), m_TextureFormat, CountMipLevels(),
                                     flags, GetActiveTextureColorSpace());
    RegisterTextureID(m_TexID);
    // With clamping, filtering at a face's edge does not wrap round to its opposite side.
    // ApplySettings must follow to put the mode into effect.
    m_TextureSettings.m_WrapMode = GLTextureSettings::kWrapClamp;
    ApplySettings();
    m_IsUploaded = true;
    FreeImageDataIfNotReadable();
}

void Cubemap::RebuildMipLevels()
{
    if (m_ImageData == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_ImageCount != kFaceCount)
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    for (int face = 0; face < kFaceCount; ++face)
        CreateMipMap(m_ImageData + (size_t)face * m_CompleteImageSize, m_Width, m_Width, 1, m_TextureFormat);
}

template <class TransferFunction> void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
    }
    else if constexpr (TransferFunction::IsReading())
    {
        // A cube map's faces are six square images; anything else read from
        // a file is refused like other damaged image data.
        if (m_ImageData != nullptr && (m_ImageCount != kFaceCount || m_Width != m_Height))
        {
            ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
            FreeImageData(m_ImageData);
            m_ImageData = nullptr;
            // The sizes are cleared with the pointer, so that none describes freed memory, and the
            // GL size is then worked out again from them.
            m_Width = m_Height = m_CompleteImageSize = m_ImageCount = 0;
            ComputeGLSize();
        }
    }
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

VELMO_CLASS_PREREGISTRATION(Cubemap, Cubemap::PreRegister())
