/*
 * Keeps one texture that a procedural material generates, from loading its serialized settings to
 * putting its pixels on the graphics device. Three kinds of image, a one-pixel placeholder, an
 * image baked into the asset and a freshly generated one, go through the same low-level upload,
 * and the size, mip count and format of the last one are recorded. Awakening picks baked data or
 * the placeholder and derives the device format, so it has to run before a generated image
 * arrives. A clone starts on its own placeholder and takes over the source's material slots when
 * its first generated image is uploaded.
 */
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Shaders/Procedural/ProceduralGenerationQueue.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"

#include <algorithm>
#include <vector>

namespace
{
// Bytes of an image of that size, format and mip chain; 0 for a format
// without a size rule.
size_t ComputeTextureSize(int width, int height, int format, int mipCount)
{
    // Sizes from a file are checked before any arithmetic on them.
    constexpr int kMaxSize = 8192;
    // An image may have fewer levels than a full chain but not more. Callers treat the returned 0
    // as a refusal to upload.
    if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize || mipCount <= 0 ||
        mipCount > ComputeMipCount(width, height, 1) || !IsValidTextureFormat(format))
        return 0;
    size_t total = 0;
    for (int level = 0; level < mipCount; level++)
    {
        // Halving stops at 1 for the shorter side. A 4 x 2 image in a four-byte format with 3 mips
        // adds 32 (4 x 2), 8 (2 x 1) and 4 (1 x 1), giving 44 bytes.
        total +=
            (size_t)ComputeImageByteSize(std::max(1, width >> level), std::max(1, height >> level), format);
    }
    return total;
}

// The stored value counts only while the active color space is 1; otherwise 0 is used, so a stored
// 1 is uploaded as 0.
int ColorSpaceForUpload(int stored)
{
    return GetActiveColorSpace() == 1 ? stored : 0;
}
} // namespace

ProceduralTexture::ProceduralTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

// Must be entered with the object map locked, because the lock is released around the queue call
// and taken again afterwards. The queue is dealt with before the inputs mutex is taken: a worker
// that needs that mutex could not finish while this thread held it and waited.
ProceduralTexture::~ProceduralTexture()
{
    ProceduralMaterial* owner = m_Owner;
    // The raw pointer is set only through SetOwner. Otherwise the owner is looked up among the
    // loaded objects by its instance ID.
    if (owner == nullptr)
        owner = ObjectCast<ProceduralMaterial>(
            Object::FindLoadedObjectLocked(m_SubstanceMaterial.GetInstanceID()));
    if (owner != nullptr)
    {
        if (ProceduralGenerationQueue* queue = GetProceduralGenerationQueue())
        {
            // Forgetting the owner may wait for the worker, which must not
            // need the object map meanwhile.
            Object::UnlockObjectMap();
            queue->Unregister(*owner);
            Object::LockObjectMap();
        }
    }
    // Every material that resolved it (its owner, clones sharing it until
    // their first rebuild) drops its pointer.
    std::vector<Object*> materials;
    Object::FindObjectsOfType(ProceduralMaterial::kClassID, &materials);
    // The worker reads the lists under the inputs mutex.
    Mutex::AutoLock inputs(GetProceduralInputsMutex());
    for (Object* material : materials)
        static_cast<ProceduralMaterial*>(material)->ForgetTexture(this);
    UnloadFromGfxDevice();
}

void ProceduralTexture::Reset()
{
    Super::Reset();
}

template <class TransferFunction> void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    // The branch is chosen at compile time by whether the transfer type has this function; its
    // result is not consulted. Such a pass handles the material reference and skips the plain data
    // below.
    if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        if ((uint32_t)m_Format > 3)
            m_Format = 0;
        return;
    }
    else
    {
        transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
        transfer.Transfer(m_Type, "Type");
        transfer.Transfer(m_AlphaSource, "AlphaSource");
        transfer.Transfer(m_AlphaSourceUID, "m_AlphaSourceUID");
        transfer.Transfer(m_AlphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
        // Pads after the preceding flag. Together with the order of the calls, this is part of the
        // serialized layout, so changing either breaks reading of existing data.
        transfer.Align();
        transfer.Transfer(m_Mipmaps, "m_Mipmaps");
        transfer.Transfer(m_Format, "Format");
        // The unsigned cast catches negative values too: -1 becomes a huge number and, like 4,
        // falls back to 0.
        if ((uint32_t)m_Format > 3)
            m_Format = 0;
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_BakedData, "m_BakedData");
        transfer.Transfer(m_BakedParameters, "m_BakedParameters");
        transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

ProceduralTexture* ProceduralTexture::Create(int awakeMode, MemoryLabel label)
{
    ProceduralTexture* texture = Object::Produce<ProceduralTexture>(label);
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(awakeMode);
    return texture;
}

// Copies settings but no pixels, and returns null if creation fails. The clone is awakened before
// the fields are filled in, so the derived format is copied as well instead of being computed from
// the copied setting.
ProceduralTexture* ProceduralTexture::Clone(ProceduralTexture& source, ProceduralMaterial& owner)
{
    ProceduralTexture* clone = Create(4, kMemBaseObject);
    if (clone == nullptr)
        return nullptr;
    clone->SetOwner(&owner);
    clone->m_SubstanceTextureUID = source.m_SubstanceTextureUID;
    clone->m_Type = source.m_Type;
    clone->m_AlphaSource = source.m_AlphaSource;
    clone->m_AlphaSourceUID = source.m_AlphaSourceUID;
    clone->m_AlphaSourceIsGrayscale = source.m_AlphaSourceIsGrayscale;
    clone->m_Mipmaps = source.m_Mipmaps;
    clone->m_Format = source.m_Format;
    clone->m_DerivedFormat = source.m_DerivedFormat;
    // BindToMaterial later searches for this ID to find the slots that still show the source.
    clone->m_SourceTextureID = source.GetTextureID();
    clone->SetName(source.GetName());
    clone->m_StateFlags |= kCloneToBind;
    clone->SetLightmapFormat(source.GetLightmapFormat());
    clone->SetStoredColorSpace(source.GetStoredColorSpace());
    return clone;
}

void ProceduralTexture::SetOwner(ProceduralMaterial* owner)
{
    m_Owner = owner;
    m_SubstanceMaterial = PPtr<ProceduralMaterial>(owner);
}

// Baked pixels win when both a width and data are present. A width without data gets the
// placeholder, but only if nothing has been uploaded yet.
void ProceduralTexture::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Resolves the material reference now, unless bit 2 of the mode is set; the result itself is
    // not needed.
    if ((awakeMode & 2) == 0)
        (void)m_SubstanceMaterial.Dereference();
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        if (m_UploadState < 2)
            UploadBakedData();
    }
    else if (m_UploadState == kProceduralUploadNone)
    {
        UploadPlaceholder();
    }
    UpdateTextureFormat();
}

void ProceduralTexture::ThreadAwake()
{
    UpdateTextureFormat();
}

// Maps setting 0 to PVRTC with alpha, 2 to PVRTC without alpha, and 1 and 3 to uncompressed
// RGBA32. UploadGenerated reads its pixels in this derived format.
void ProceduralTexture::UpdateTextureFormat()
{
    m_DerivedFormat =
        m_Format == 0 ? kTexFormatPVRTC_RGBA4 : (m_Format == 2 ? kTexFormatPVRTC_RGB4 : kTexFormatRGBA32);
    if (m_LightmapFormat == 3)
        m_LightmapFormat = 4;
}

// Callers must have checked that the bytes cover the image. The texture ID is created once and
// reused by later uploads, even after an unload. Without a device the counters and the on-device
// flag are still updated, so unloading still resets the upload state.
void ProceduralTexture::Upload(const uint8_t* pixels, size_t byteCount, int width, int height, int format,
                               int mipCount, uint32_t flag, int skip, int colorSpace)
{
    m_LastUploadFlag = (int)flag;
    m_LastSkippedLevels = skip;
    m_UploadCount++;
    if (IsGfxDevice())
    {
        if (m_TexID == 0)
            m_TexID = GetGfxDevice().CreateTextureID();
        GetGfxDevice().UploadTexture2D(m_TexID, 2, pixels, byteCount, width, height, format, mipCount, flag,
                                       skip, m_LightmapFormat, colorSpace);
    }
    if (m_TexID != 0)
        RegisterTextureID(m_TexID);
    m_StateFlags |= kOnDevice;
}

void ProceduralTexture::UploadPlaceholder()
{
    UnloadFromGfxDevice();
    // Opaque blue in memory order A R G B.
    static const uint8_t kBlue[4] = {0xFF, 0x00, 0x00, 0xFF};
    Upload(kBlue, sizeof(kBlue), 1, 1, kTexFormatARGB32, 1, 1, 0, 0);
    m_UploadState = kProceduralUploadPlaceholder;
    // UpdateTextureFormat never yields ARGB32, so a generated image in a format it chose cannot
    // match this record, even at 1 x 1, and gets a full upload.
    m_UploadedWidth = m_UploadedHeight = m_UploadedMipCount = 1;
    m_UploadedFormat = kTexFormatARGB32;
    m_TextureSettings.Apply(m_TexID, 2, false, 0);
}

void ProceduralTexture::UploadBakedData()
{
    const TextureParameters& p = m_BakedParameters;
    const size_t needed = ComputeTextureSize(p.width, p.height, p.textureFormat, p.mipLevels);
    // Extra bytes are tolerated, as only the needed ones are uploaded.
    if (needed == 0 || m_BakedData.size() < needed)
    {
        // The bytes do not cover the image their description claims.
        ErrorStringObject(
            FormatString("Procedural texture '%s': baked image of %d x %d (format %d, %d mips) needs "
                         "%zu bytes but has %zu; showing the placeholder",
                         GetName(), p.width, p.height, p.textureFormat, p.mipLevels, needed,
                         m_BakedData.size())
                .c_str(),
            GetInstanceID());
        m_BakedData.clear();
        UploadPlaceholder();
        return;
    }
    // Unloading resets the upload state to none, so the new state has to be set after it.
    UnloadFromGfxDevice();
    const int colorSpace = ColorSpaceForUpload(m_ColorSpace);
    Upload(m_BakedData.data(), needed, p.width, p.height, p.textureFormat, p.mipLevels, 1, 0, colorSpace);
    m_UploadState = kProceduralUploadBaked;
    m_UploadedWidth = p.width;
    m_UploadedHeight = p.height;
    m_UploadedMipCount = p.mipLevels;
    m_UploadedFormat = p.textureFormat;
    // The pixels are released once uploaded, but the parameters stay. That combination tells
    // UploadToGfxDevice to read the object from its file again.
    m_BakedData.clear();
    m_TextureSettings.Apply(m_TexID, 2, m_UploadedMipCount != 1, colorSpace);
}

void ProceduralTexture::UploadGenerated(GeneratedOutput& output)
{
    // A count of 0 asks for the full chain, and the result is written back to the caller's output.
    if (output.mipCount == 0)
        output.mipCount = (uint8_t)ComputeMipCount(output.width, output.height, 1);
    const int format = m_DerivedFormat;
    const size_t needed = ComputeTextureSize(output.width, output.height, format, output.mipCount);
    // A rejected image leaves the current texture, its state and any pending clone binding as they
    // were.
    if (output.pixels == nullptr || needed == 0 || output.byteCount < needed)
    {
        ErrorStringObject(
            FormatString("Procedural texture '%s': generated image of %d x %d (format %d, %d mips) "
                         "needs %zu bytes but has %zu; not uploaded",
                         GetName(), output.width, output.height, format, output.mipCount, needed,
                         output.byteCount)
                .c_str(),
            GetInstanceID());
        return;
    }
    uint32_t flag = 1;
    // An image with the same size, mip count and format goes into the existing texture with flag
    // 0. Any difference deletes the old texture first and keeps flag 1.
    if (m_UploadedWidth == output.width && m_UploadedHeight == output.height &&
        m_UploadedMipCount == output.mipCount && m_UploadedFormat == format)
        flag = 0;
    else
        UnloadFromGfxDevice();
    // At least one level is kept: a limit of 2 skips 2 of 4 mips, but 0 when there is only one.
    const int skip = std::min(GetMasterTextureLimit(), output.mipCount - 1);
    const int colorSpace = ColorSpaceForUpload(m_ColorSpace);
    Upload(output.pixels, needed, output.width, output.height, format, output.mipCount, flag, skip,
           colorSpace);
    m_UploadedWidth = output.width;
    m_UploadedHeight = output.height;
    m_UploadedMipCount = output.mipCount;
    m_UploadedFormat = format;
    ProceduralMaterial* owner = GetSubstanceMaterial();
    // The byte count below assumes four bytes per pixel, so compressed formats are not copied.
    if (owner != nullptr && (owner->GetFlags() & kProceduralKeepCpuCopy) &&
        (format == kTexFormatRGBA32 || format == kTexFormatARGB32))
    {
        const size_t bytes = (size_t)output.width * output.height * 4;
        m_BakedData.assign(output.pixels, output.pixels + bytes);
        m_BakedParameters = {output.width, output.height, output.mipCount, format};
    }
    if (m_StateFlags & kCloneToBind)
        BindToMaterial();
    m_TextureSettings.Apply(m_TexID, 2, m_UploadedMipCount != 1, colorSpace);
    m_UploadState = kProceduralUploadGenerated;
}

void ProceduralTexture::UnloadFromGfxDevice()
{
    if ((m_StateFlags & kOnDevice) == 0)
        return;
    if (IsGfxDevice() && m_TexID != 0)
        GetGfxDevice().DeleteTexture(m_TexID);
    m_StateFlags &= ~kOnDevice;
    m_UploadState = kProceduralUploadNone;
}

// Does nothing for a texture without a baked description.
void ProceduralTexture::UploadToGfxDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    if (!m_BakedData.empty())
    {
        UploadBakedData();
        return;
    }
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->RereadObjectFromFile(this);
}

// No accepted image has width 0, so the next generated one cannot match and takes the full upload
// path.
void ProceduralTexture::ForgetUploadedImage()
{
    m_UploadedWidth = m_UploadedHeight = m_UploadedMipCount = 0;
    m_UploadedFormat = kNoTextureFormat;
}

void ProceduralTexture::BindToMaterial()
{
    ProceduralMaterial* owner = GetSubstanceMaterial();
    if (owner != nullptr)
    {
        if (owner->GetPropertySheet() == nullptr)
            owner->RebuildPropertySheet();
        // Names are collected first so that SetTexture is not called while the sheet's table is
        // being walked.
        std::vector<FastPropertyName> slots;
        if (Vexil::PropertySheet* sheet = owner->GetPropertySheet())
            for (const auto& [name, entry] : sheet->GetTexEnvs())
                if (entry.texEnv != nullptr && entry.texEnv->GetTextureID() == m_SourceTextureID)
                    slots.push_back(name);
        for (FastPropertyName name : slots)
            owner->SetTexture(name, this);
    }
    // Cleared even when there is no owner or no matching slot, so binding is tried once.
    m_StateFlags &= ~kCloneToBind;
}

// May return null, so callers have to check.
ProceduralMaterial* ProceduralTexture::GetSubstanceMaterial()
{
    if (m_SubstanceMaterial.GetInstanceID() == 0)
        return nullptr;
    return m_SubstanceMaterial.Dereference();
}
