/*
 * Keeps the levels of a volume in one memory block, largest first, and hands the whole block to
 * the device. Init and the reading side of Transfer replace sizes, format and block together,
 * since each is meaningless without the others. SetPixels and RebuildMipLevels change memory only;
 * Upload, reached through Apply or AwakeAfterLoad, makes the change visible. m_IsUploaded records
 * whether there is a device texture to delete. Memory and device copies are released separately,
 * so replacing a volume needs both FreeData and DeleteFromDevice.
 */
#include "Runtime/Textures/Texture3D.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImageBlitter.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cstring>

namespace
{
// Clearing the lowest set bit leaves 0 for a power of two: 8 & 7 is 0, while 6 & 5 is 4. Zero
// passes too, and negative values are rejected before the subtraction.
bool IsPowerOfTwoOrZero(int v)
{
    return v >= 0 && (v & (v - 1)) == 0;
}
} // namespace

// Each side halves on its own and stops at 1. With 4 bytes per texel, 4 x 4 x 2 takes 128 + 16 + 4
// = 148 bytes over three levels. Passing a level number as levelCount gives that level's offset:
// 144 for level 2. The sum is 64-bit because the largest volumes exceed 32 bits.
int64_t ComputeTexture3DDataSize(int levelCount, int width, int height, int depth, TextureFormat format)
{
    int64_t total = 0;
    const int64_t bpp = GetBytesPerPixel(format);
    for (int i = 0; i < levelCount; ++i)
        total += bpp * std::max(1, width >> i) * std::max(1, height >> i) * std::max(1, depth >> i);
    return total;
}

Texture3D::Texture3D(MemoryLabel label, ObjectCreationMode mode)
    : Texture(label, mode), m_Width(0), m_Height(0), m_Depth(0), m_Format(kTexFormatARGB32), m_Data(nullptr),
      m_DataSize(0), m_MipMap(false), m_IsUploaded(false)
{
}

Texture3D::~Texture3D()
{
    FreeData();
    DeleteFromDevice();
}

void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

// Reserves one texel more than asked for, which m_DataSize doesn't count. The allocation may fail,
// so callers have to test for null. The memory must be freed with the same label, kMemTexture.
uint8_t* Texture3D::AllocateData(size_t bytes, TextureFormat format) const
{
    return static_cast<uint8_t*>(
        MallocWithLabel(bytes + (size_t)GetBytesPerPixel(format), 32, kMemTexture, kAllocateOptionMayFail));
}

// Clearing the pointer makes a second call harmless, which the destructor relies on when there is
// no data.
void Texture3D::FreeData()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemTexture);
    m_Data = nullptr;
    m_DataSize = 0;
}

int Texture3D::CountMipLevels() const
{
    return m_MipMap ? ComputeMipCount(m_Width, m_Height, m_Depth) : 1;
}

// All checks and the new allocation come before the old volume is released, so a false return
// leaves the existing one intact. A side of 0 is accepted, and the size computation counts it as
// 1.
bool Texture3D::Init(int width, int height, int depth, TextureFormat format, bool mipmap)
{
    if (!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height) || !IsPowerOfTwoOrZero(depth))
    {
        ErrorStringObject("Texture3D has non-power of two size", GetInstanceID());
        return false;
    }
    if (format < kTexFormatAlpha8 || format > kTexFormatR16)
    {
        ErrorStringObject("Invalid texture format for Texture3D", GetInstanceID());
        return false;
    }
    if (width > kMaxSide || height > kMaxSide || depth > kMaxSide)
    {
        ErrorStringObject("Texture3D has out of range width / height / depth", GetInstanceID());
        return false;
    }
    // Worked out from the arguments, because CountMipLevels would still use the old volume's
    // members.
    const int levels = mipmap ? ComputeMipCount(width, height, depth) : 1;
    const int64_t size = ComputeTexture3DDataSize(levels, width, height, depth, format);
    // 1024 cubed at 16 bytes per texel does not fit the stored 32-bit size.
    if (size > INT32_MAX - 16)
        return false;
    uint8_t* data = AllocateData((size_t)size, format);
    if (data == nullptr)
        return false;
    // The fill is not zero, so a new volume isn't black until pixels are set.
    std::memset(data, 0xCD, (size_t)size);
    FreeData();
    DeleteFromDevice();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipMap = mipmap;
    m_Data = data;
    m_DataSize = (int32_t)size;
    SetTexelSize(width > 0 ? 1.0f / width : 1.0f, height > 0 ? 1.0f / height : 1.0f);
    return true;
}

// Changes one level in memory; the device sees it after Apply.
void Texture3D::SetPixels(int count, const ColorRGBAf* colours, int level)
{
    if (count == 0 || colours == nullptr)
        return;
    if (m_Data == nullptr)
    {
        ErrorStringObject("Texture has no data", GetInstanceID());
        return;
    }
    if (level < 0 || level >= CountMipLevels())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return;
    }
    // Slices follow one another without gaps, so the volume is treated as one tall picture: an 8 x
    // 8 x 4 level is written as 8 x 32.
    const int w = std::max(1, m_Width >> level);
    const int h = std::max(1, m_Height >> level) * std::max(1, m_Depth >> level);
    uint8_t* levelData = m_Data + ComputeTexture3DDataSize(level, m_Width, m_Height, m_Depth, m_Format);
    SetImagePixelBlock(levelData, w, h, m_Format, 0, 0, w, h, count, colours);
}

void Texture3D::Apply(bool updateMipMaps)
{
    if (updateMipMaps)
        RebuildMipLevels();
    Upload(false);
}

void Texture3D::RebuildMipLevels()
{
    if (!m_MipMap || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    CreateMipMap(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

// Does nothing, without a message, when there is no device, no 3D support or no data. The flag is
// set for the first upload after creation or deletion, and whenever the caller forces it.
void Texture3D::Upload(bool force)
{
    if (!IsGfxDevice() || !gGraphicsCaps.has3DTexture || m_Data == nullptr)
        return;
    const uint32_t flags = (force || !m_IsUploaded) ? 1u : 0u;
    GetGfxDevice().UploadTexture3D(m_TexID, m_Data, (size_t)m_DataSize, m_Width, m_Height, m_Depth, m_Format,
                                   CountMipLevels(), flags);
    RegisterTextureID(m_TexID);
    ApplySettings();
    m_IsUploaded = true;
}

// m_IsUploaded is cleared even without a device, so the next Upload counts as a first one.
void Texture3D::DeleteFromDevice()
{
    if (m_IsUploaded && IsGfxDevice())
        GetGfxDevice().DeleteTexture(m_TexID);
    m_IsUploaded = false;
}

int Texture3D::ReleaseBeforeDestroy()
{
    DeleteFromDevice();
    return Texture::ReleaseBeforeDestroy();
}

void Texture3D::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Modes 0 and 4 stop here without data. Other modes go on to Upload, which checks for data
    // itself.
    if ((awakeMode & ~4) == 0 && m_Data == nullptr)
        return;
    Upload(false);
}

bool Texture3D::CopyToImage(const PixelImageRef& destination, int) const
{
    if (m_Data == nullptr)
        return false;
    // The view covers m_Height rows from the start of the block, so only the first slice of level
    // 0 is copied, stretched to the destination's size. The image index is ignored.
    PixelImageRef slice(m_Width, m_Height, ComputeRowBytes(m_Width, m_Format), m_Format, m_Data);
    destination.BlitFrom(slice, kBlitBilinear);
    return true;
}

// One routine describes the layout, writes it and reads it, so the order of the calls is the
// stored format and has to stay the same for all three. format and dataSize go through locals;
// when reading, dataSize is only compared with the blob and never stored directly.
template <class TransferFunction> void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
        return;
    else
    {
        uint32_t format = (uint32_t)m_Format;
        uint32_t dataSize = (uint32_t)m_DataSize;
        transfer.Transfer(m_Width, "m_Width", 0x10);
        transfer.Transfer(m_Height, "m_Height", 0x10);
        transfer.Transfer(m_Depth, "m_Depth", 0x10);
        transfer.Transfer(format, "m_Format", 0x10);
        transfer.Transfer(m_MipMap, "m_MipMap", 0x10);
        transfer.Align();
        transfer.Transfer(dataSize, "m_DataSize", 0x10);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        if constexpr (TransferFunction::IsBuildingTypeTree())
        {
            int32_t size = 0;
            transfer.TransferBlobSize(&size, "image data");
            transfer.TransferBlobData(size, nullptr);
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            int32_t size = m_Data != nullptr ? m_DataSize : 0;
            transfer.TransferBlobSize(&size, "image data");
            transfer.TransferBlobData(size, m_Data);
        }
        else
        {
            m_Format = (TextureFormat)format;
            // The size members already hold the new values here, so the old block no longer
            // matches them and has to go.
            FreeData();
            DeleteFromDevice();
            int32_t size = 0;
            transfer.TransferBlobSize(&size, "image data");
            // The volume's sizes decide how its data is read: they must
            // describe exactly the bytes stored.
            const bool sizesValid = IsPowerOfTwoOrZero(m_Width) && IsPowerOfTwoOrZero(m_Height) &&
                                    IsPowerOfTwoOrZero(m_Depth) && m_Width <= kMaxSide &&
                                    m_Height <= kMaxSide && m_Depth <= kMaxSide &&
                                    m_Format >= kTexFormatAlpha8 && m_Format <= kTexFormatR16;
            // The dataSize field, the blob's length and the size computed from the sides must
            // agree: 4 x 4 x 4 ARGB32 without mips needs 256 bytes in all three. sizesValid is
            // tested first, so the computation never runs on sides or a format out of range.
            const bool valid = sizesValid && (int64_t)dataSize == size &&
                               ComputeTexture3DDataSize(CountMipLevels(), m_Width, m_Height, m_Depth,
                                                        m_Format) == (int64_t)size;
            uint8_t* data = valid && size > 0 ? AllocateData((size_t)size, m_Format) : nullptr;
            // Called even when data is null, so a rejected volume goes through the same sequence
            // of transfers as a good one.
            transfer.TransferBlobData(size, data);
            if (!valid || (size > 0 && data == nullptr))
            {
                ErrorStringObject(
                    FormatString(
                        "Texture3D '%s' has damaged image data (%d x %d x %d, format %d, %d bytes stored)",
                        GetName(), m_Width, m_Height, m_Depth, m_Format, size)
                        .c_str(),
                    GetInstanceID());
                // The volume becomes empty, so that no later code trusts sizes without bytes
                // behind them.
                if (data != nullptr)
                    FreeWithLabel(data, kMemTexture);
                data = nullptr;
                size = 0;
                m_Width = m_Height = m_Depth = 0;
                m_Format = kTexFormatARGB32;
            }
            m_Data = data;
            m_DataSize = size;
            SetTexelSize(m_Width > 0 ? 1.0f / m_Width : 1.0f, m_Height > 0 ? 1.0f / m_Height : 1.0f);
        }
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

VELMO_CLASS_PREREGISTRATION(Texture3D, Texture3D::PreRegister())
