#include "Runtime/Textures/Texture2D.h"

#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImageBlitter.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceImage.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/ImageCodecs.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace
{
// Filled by the loading thread, drained by the main thread. It holds the
// textures themselves: those read on the loading thread are not in the
// instance-identifier map until they are integrated, and they reach the
// device before that. A texture leaves it when it is uploaded or destroyed.
std::recursive_mutex g_UploadQueueMutex;
std::vector<Texture2D*> g_UploadQueue;
// Every texture the loading thread read in the load it is running, with
// whether its upload has left it a memory copy to free (a texture scripts
// cannot read). The awakes of objects read after it on that thread read its
// pixels there (terrain data samples its splat maps, a detail atlas copies
// its prototypes) while the main thread uploads it, so the copy stays until
// that thread is done with the load. Guarded by the queue's mutex.
std::unordered_map<Texture2D*, bool> g_ReadOnLoadingThread;
constexpr int64_t kUploadBatchHoldBytes = 512 * 1024;

bool IsPowerOfTwoSize(int value)
{
    return value >= 0 && (value & (value - 1)) == 0;
}

int NextPowerOfTwo(int value)
{
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

int Log2Floor(int value)
{
    int result = 0;
    while (value > 1)
    {
        value >>= 1;
        ++result;
    }
    return result;
}

PixelImageRef LevelImage(uint8_t* chain, int width, int height, TextureFormat format, int level)
{
    const int w = std::max(1, width >> level);
    const int h = std::max(1, height >> level);
    return PixelImageRef(w, h, ComputeRowBytes(w, format), format,
                         chain + ComputeMipmapOffset(width, height, format, level));
}
} // namespace

Texture2D::Texture2D(MemoryLabel label, ObjectCreationMode mode)
    : Texture(label, mode), m_ImageData(nullptr), m_Width(0), m_Height(0), m_TextureFormat(kTexFormatARGB32),
      m_CompleteImageSize(0), m_UnstretchedTexID(IsGfxDevice() ? GetGfxDevice().CreateTextureID() : 0),
      m_ImageCount(0), m_TextureDimension(0), m_GLWidth(0), m_GLHeight(0), m_InitOptions(0), m_MipMap(false),
      m_PowerOfTwo(true), m_IsUploaded(false), m_IsUnstretchedUploaded(false), m_IsReadable(true),
      m_ReadAllowed(true), m_IsUnreloadable(false)
{
}

Texture2D::~Texture2D()
{
    ForgetLoadingThreadRead();
    FreeImageData(m_ImageData);
    m_ImageData = nullptr;
    Texture2D::ReleaseBeforeDestroy();
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

uint8_t* Texture2D::AllocateImageData(size_t bytes, TextureFormat format) const
{
    const size_t spare = IsCompressedTextureFormat(format) ? 0 : (size_t)GetBytesPerPixel(format);
    const MemoryLabel label = GetMemoryLabel(this) == kMemTextureCache ? kMemTextureCache : kMemTexture;
    return static_cast<uint8_t*>(MallocWithLabel(bytes + spare, 32, label, kAllocateOptionMayFail));
}

void Texture2D::FreeImageData(uint8_t* data) const
{
    if (data == nullptr)
        return;
    const MemoryLabel label = GetMemoryLabel(this) == kMemTextureCache ? kMemTextureCache : kMemTexture;
    FreeWithLabel(data, label);
}

bool Texture2D::DeferUploadToMainThread()
{
    // Only the main thread has the graphics context: an upload anywhere else
    // would leave the texture without a device name. Such a texture waits in
    // the queue, keeping its picture until the main thread sends it.
    if (!CurrentThreadIsMainThread())
    {
        QueueUpload();
        return true;
    }
    // Uploaded now, it must not be sent again when the queue is drained.
    LeaveUploadQueue();
    return false;
}

void Texture2D::UpdatePowerOfTwo()
{
    m_PowerOfTwo = IsPowerOfTwoSize(m_Width) && IsPowerOfTwoSize(m_Height);
    if (!m_PowerOfTwo && !m_MipMap && gGraphicsCaps.npotTextures == 1)
        m_TextureSettings.m_WrapMode = GLTextureSettings::kWrapClamp;
}

int Texture2D::ComputeGLTextureSize(int size, bool hasMipMap, TextureFormat format)
{
    const int align = GetTextureSizeAlignment(format);
    int s = (size + align - 1) / align * align;
    // No back end of this system asks for power-of-two compressed textures,
    // so the rule that would round them up never applies here.
    if (IsNPOTTextureSupported(hasMipMap))
        return s;
    return NextPowerOfTwo(s);
}

void Texture2D::ComputeGLSize()
{
    m_GLWidth = ComputeGLTextureSize(m_Width, m_MipMap, m_TextureFormat);
    m_GLHeight = ComputeGLTextureSize(m_Height, m_MipMap, m_TextureFormat);
    SetTexelSize(m_GLWidth > 0 ? 1.0f / m_GLWidth : 1.0f, m_GLHeight > 0 ? 1.0f / m_GLHeight : 1.0f);
}

int Texture2D::ComputeCopyMipLevel(int width, int height, int destWidth, int destHeight)
{
    const int dx = Log2Floor(NextPowerOfTwo(width)) - Log2Floor(NextPowerOfTwo(destWidth));
    const int dy = Log2Floor(NextPowerOfTwo(height)) - Log2Floor(NextPowerOfTwo(destHeight));
    return std::max(0, std::max(dx, dy));
}

bool Texture2D::InitTexture(int width, int height, TextureFormat format, int options, int imageCount,
                            intptr_t nativeTexture)
{
    if (width < 0 || width > kMaxTextureSide || height < 0 || height > kMaxTextureSide)
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    const int imageSize = (options & kMipmapMask) ? ComputeMipmapSize(width, height, format)
                                                  : ComputeImageByteSize(width, height, format);
    int32_t total = 0;
    int32_t withSpare = 0;
    if (imageSize < 0 || imageCount < 0 || __builtin_mul_overflow(imageSize, imageCount, &total) ||
        __builtin_add_overflow(total, GetBytesPerPixel(format), &withSpare))
        return false;

    uint8_t* data = nullptr;
    if (nativeTexture != 0)
    {
        if (IsGfxDevice())
            GetGfxDevice().UpdateNativeTexture(m_TexID, GetGfxDevice().WrapNativeTexture(nativeTexture));
    }
    else
    {
        data = AllocateImageData((size_t)total, format);
        if (data == nullptr)
            return false;
        std::memset(data, 0xCD, (size_t)total);
    }
    SetImageData(width, height, format, imageSize, data, options, imageCount);
    return true;
}

void Texture2D::SetImageData(int width, int height, TextureFormat format, int imageSize, uint8_t* data,
                             int options, int imageCount)
{
    // Keeping the current data means keeping the device textures; the old
    // memory copy is replaced all the same, or nothing would ever free it.
    if (m_ImageData != data)
        FreeImageData(m_ImageData);
    if (!(options & kKeepCurrentData))
        DeleteFromDevice();
    m_TextureDimension = 2;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = imageSize;
    m_ImageData = data;
    m_MipMap = (options & kMipmapMask) != 0;
    m_InitOptions = options;
    m_ImageCount = imageCount;
    UpdatePowerOfTwo();
    ComputeGLSize();
}

bool Texture2D::InitTexture(int32_t width, int32_t height, TextureFormat format, MipmapChoice mipmaps)
{
    const int options = (mipmaps == kKeepMipmapChoice && m_MipMap) ? kMipmapMask : 0;
    return InitTexture(width, height, format, options, 1, 0);
}

void Texture2D::MarkNonReadable()
{
    m_IsReadable = false;
    m_IsUnreloadable = true;
}

int Texture2D::CountMipLevels() const
{
    return m_MipMap ? ComputeMipCount(m_GLWidth, m_GLHeight, 1) : 1;
}

int Texture2D::CountDataMipLevels() const
{
    return m_MipMap ? ComputeMipCount(m_Width, m_Height, 1) : 1;
}

TextureID Texture2D::GetUnstretchedTextureID() const
{
    return m_IsUnstretchedUploaded ? m_UnstretchedTexID : m_TexID;
}

bool Texture2D::CanUploadUnpadded() const
{
    if (gGraphicsCaps.npotTextures == 0)
        return false;
    return IsNPOTTextureSupported(HasMipMap());
}

void Texture2D::ApplySettings()
{
    Texture::ApplySettings();
    if (m_IsUnstretchedUploaded)
        m_TextureSettings.Apply(m_UnstretchedTexID, GetDimension(), m_MipMap, GetActiveTextureColorSpace());
}

void Texture2D::DeleteFromDevice()
{
    if (!IsGfxDevice())
    {
        m_IsUploaded = m_IsUnstretchedUploaded = false;
        return;
    }
    if (m_IsUploaded)
    {
        GetGfxDevice().DeleteTexture(m_TexID);
        m_IsUploaded = false;
    }
    if (m_IsUnstretchedUploaded)
    {
        GetGfxDevice().DeleteTexture(GetUnstretchedTextureID());
        m_IsUnstretchedUploaded = false;
    }
}

void Texture2D::UnloadFromDevice(bool force)
{
    if (m_IsUnreloadable && !force)
        return;
    DeleteFromDevice();
}

void Texture2D::UploadToDevice()
{
    if (m_IsUnreloadable)
        return;
    if (m_ImageData != nullptr || m_IsReadable)
    {
        UploadImage(true);
        return;
    }
    // The memory copy went with the first upload: read the file again (its
    // awake uploads), keeping the sampler settings scripts may have changed.
    const GLTextureSettings saved = m_TextureSettings;
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->RereadObjectFromFile(this);
    m_TextureSettings = saved;
    ApplySettings();
}

int Texture2D::ReleaseBeforeDestroy()
{
    DeleteFromDevice();
    if (m_UnstretchedTexID != 0)
    {
        UnregisterTextureID(m_UnstretchedTexID);
        if (IsGfxDevice())
            GetGfxDevice().FreeTextureID(m_UnstretchedTexID);
        m_UnstretchedTexID = 0;
    }
    return Texture::ReleaseBeforeDestroy();
}

void Texture2D::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Awaked on the loading thread (another object's awake there loaded it),
    // the main thread may be uploading it from the queue at this moment: it
    // only joins the queue, without looking at its picture.
    if (!CurrentThreadIsMainThread())
    {
        QueueUpload();
        return;
    }
    if ((awakeMode & ~4) == 0 && m_ImageData == nullptr)
        return;
    if ((awakeMode & 2) && m_IsUploaded)
        return;
    // Already on the device, its memory copy gone with that upload (a
    // texture scripts cannot read): there is nothing more to upload.
    if (m_ImageData == nullptr && m_IsUploaded)
        return;
    UploadImage(false);
}

void Texture2D::ThreadAwake()
{
    QueueUpload();
    // Gives the main thread room to upload what is queued.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Texture2D::QueueUpload()
{
    std::lock_guard<std::recursive_mutex> lock(g_UploadQueueMutex);
    g_ReadOnLoadingThread.try_emplace(this, false);
    // An object read on the loading thread may also be awaked there (another
    // object's loading-thread awake dereferences it): one entry is enough.
    if (std::find(g_UploadQueue.begin(), g_UploadQueue.end(), this) == g_UploadQueue.end())
        g_UploadQueue.push_back(this);
}

void Texture2D::LeaveUploadQueue()
{
    std::lock_guard<std::recursive_mutex> lock(g_UploadQueueMutex);
    if (g_UploadQueue.empty())
        return;
    g_UploadQueue.erase(std::remove(g_UploadQueue.begin(), g_UploadQueue.end(), this), g_UploadQueue.end());
}

void Texture2D::ForgetLoadingThreadRead()
{
    std::lock_guard<std::recursive_mutex> lock(g_UploadQueueMutex);
    LeaveUploadQueue();
    g_ReadOnLoadingThread.erase(this);
}

bool Texture2D::KeepImageDataForLoadingThread()
{
    std::lock_guard<std::recursive_mutex> lock(g_UploadQueueMutex);
    auto found = g_ReadOnLoadingThread.find(this);
    if (found == g_ReadOnLoadingThread.end())
        return false;
    found->second = true;
    return true;
}

void Texture2D::ReleaseLoadingThreadReads()
{
    // Whatever the loading thread queued last reaches the device first,
    // while its textures are still known as read there.
    IntegrateQueuedUploads();
    std::unordered_map<Texture2D*, bool> read;
    {
        std::lock_guard<std::recursive_mutex> lock(g_UploadQueueMutex);
        read.swap(g_ReadOnLoadingThread);
    }
    // Only this thread destroys textures, so each one is still alive.
    for (const auto& [texture, freeKept] : read)
        if (freeKept)
            texture->FreeImageDataIfNotReadable();
}

size_t Texture2D::GetLoadingThreadReadCount()
{
    std::lock_guard<std::recursive_mutex> lock(g_UploadQueueMutex);
    return g_ReadOnLoadingThread.size();
}

void Texture2D::IntegrateQueuedUploads()
{
    std::unique_lock<std::recursive_mutex> lock(g_UploadQueueMutex);
    std::vector<Texture2D*> list;
    list.swap(g_UploadQueue);
    int64_t total = 0;
    for (Texture2D* texture : list)
        total += texture->m_CompleteImageSize;
    // Large batches keep the loading thread from queueing more meanwhile.
    if (total <= kUploadBatchHoldBytes)
        lock.unlock();
    // Only this thread destroys textures, and an upload destroys none, so
    // every texture taken out of the queue is still alive here. Every entry
    // is a texture just read: one already on the device was queued again by
    // a loading-thread awake after the main thread had uploaded it.
    for (Texture2D* texture : list)
        if (texture->m_ImageData != nullptr && !texture->m_IsUploaded)
            texture->UploadImage(false);
}

size_t Texture2D::GetQueuedUploadCount()
{
    std::lock_guard<std::recursive_mutex> lock(g_UploadQueueMutex);
    return g_UploadQueue.size();
}

bool Texture2D::PrepareUploadImage(TextureFormat format, TextureImageRecord& record) const
{
    record.format = format;
    record.width = ComputeGLTextureSize(m_Width, m_MipMap, format);
    record.height = ComputeGLTextureSize(m_Height, m_MipMap, format);
    record.imageSize = m_MipMap ? ComputeMipmapSize(record.width, record.height, format)
                                : ComputeImageByteSize(record.width, record.height, format);
    int64_t bytes = (int64_t)record.imageSize * std::max(m_ImageCount, 1);
    record.pixels = bytes > 0 ? AllocateImageData((size_t)bytes, format) : nullptr;
    if (record.pixels == nullptr)
    {
        record.width = record.height = record.imageSize = 0;
        return false;
    }
    // A level the decoder cannot fill must not show leftover memory.
    std::memset(record.pixels, 0, (size_t)bytes);
    return true;
}

void Texture2D::FillUploadLevel(TextureImageRecord& main, TextureImageRecord& unstretched, int image,
                                int level)
{
    const bool rgbm = m_LightmapFormat == kLightmapUsageRGBM;
    if (!rgbm && main.width > 0 && main.pixels != m_ImageData)
    {
        PixelImageRef dest = LevelImage(main.pixels + (size_t)image * main.imageSize, main.width, main.height,
                                        main.format, level);
        CopyLevelToImage(dest, true, image);
    }
    if (unstretched.width > 0 && unstretched.pixels != m_ImageData)
    {
        const int w = std::max(1, unstretched.width >> level);
        const int h = std::max(1, unstretched.height >> level);
        uint8_t* chain = unstretched.pixels + (size_t)image * unstretched.imageSize;
        uint8_t* levelData =
            chain + ComputeMipmapOffset(unstretched.width, unstretched.height, unstretched.format, level);
        if (IsCompressedTextureFormat(m_TextureFormat))
            CopyCompressedLevel(levelData, w, h, image);
        else
            CopyLevelToImage(
                LevelImage(chain, unstretched.width, unstretched.height, unstretched.format, level), false,
                image);
    }
}

void Texture2D::PrepareUploadImages(TextureImageRecord& main, TextureImageRecord& unstretched)
{
    if (m_TextureDimension == 1)
        m_TextureDimension = 2;
    const TextureImageRecord own = {m_ImageData, m_Width, m_Height, m_TextureFormat, m_CompleteImageSize};
    const int align = GetTextureSizeAlignment(m_TextureFormat);
    if (m_Width % align == 0 && m_Height % align == 0 && (m_PowerOfTwo || CanUploadUnpadded()))
    {
        main = own;
        unstretched = own;
        SetTexelSize(1.0f / m_Width, 1.0f / m_Height);
        return;
    }
    const bool rgbm = m_LightmapFormat == kLightmapUsageRGBM;
    if (!rgbm)
        PrepareUploadImage(IsCompressedTextureFormat(m_TextureFormat) ? kTexFormatRGBA32 : m_TextureFormat,
                           main);
    PrepareUploadImage(m_TextureFormat, unstretched);
    const int levels = CountMipLevels();
    for (int image = 0; image < m_ImageCount; ++image)
        for (int level = 0; level < levels; ++level)
            FillUploadLevel(main, unstretched, image, level);
    if (rgbm)
    {
        main = unstretched;
        unstretched = own;
    }
}

void Texture2D::FreeUploadImages(TextureImageRecord& main, TextureImageRecord& unstretched)
{
    if (main.pixels != m_ImageData && main.pixels != unstretched.pixels)
        FreeImageData(main.pixels);
    if (unstretched.pixels != m_ImageData)
        FreeImageData(unstretched.pixels);
    main = TextureImageRecord();
    unstretched = TextureImageRecord();
    FreeImageDataIfNotReadable();
}

void Texture2D::FreeImageDataIfNotReadable()
{
    if (m_IsReadable || KeepImageDataForLoadingThread())
        return;
    FreeImageData(m_ImageData);
    m_ImageData = nullptr;
    m_CompleteImageSize = 0;
}

void Texture2D::UploadImage(bool force)
{
    if (m_ImageData == nullptr)
    {
        ErrorStringObject("No Texture memory available to upload", GetInstanceID());
        return;
    }
    if (DeferUploadToMainThread())
        return;
    if (m_Width == 0 || m_Height == 0 || !IsGfxDevice())
        return;
    TextureImageRecord main, unstretched;
    PrepareUploadImages(main, unstretched);
    if (main.pixels == nullptr)
    {
        FreeUploadImages(main, unstretched);
        return;
    }
    if (m_LightmapFormat == kLightmapUsageRGBM)
    {
        m_GLWidth = main.width;
        m_GLHeight = main.height;
        SetTexelSize(1.0f / m_GLWidth, 1.0f / m_GLHeight);
    }
    const int mipCount = CountMipLevels();
    const int skip = std::min(GetMasterTextureLimit(), mipCount - 1);
    uint32_t flags = (force || !m_IsUploaded) ? 1u : 0u;
    if (m_InitOptions & kDeviceUploadFlag2)
        flags |= 2u;
    const int colorSpace = GetActiveTextureColorSpace();
    GfxDevice& device = GetGfxDevice();
    device.UploadTexture2D(m_TexID, GetDimension(), main.pixels, (size_t)main.imageSize, main.width,
                           main.height, main.format, mipCount, flags, skip, m_LightmapFormat, colorSpace);
    RegisterTextureID(m_TexID);
    m_TextureSettings.Apply(m_TexID, GetDimension(), m_MipMap, colorSpace);
    m_IsUploaded = true;

    if ((m_Width != m_GLWidth || m_Height != m_GLHeight) && m_LightmapFormat != kLightmapUsageRGBM &&
        unstretched.pixels != nullptr)
    {
        uint32_t secondFlags = (force || !m_IsUnstretchedUploaded) ? 1u : 0u;
        if (m_InitOptions & kDeviceUploadFlag2)
            secondFlags |= 2u;
        m_IsUnstretchedUploaded = true;
        device.UploadTexture2D(m_UnstretchedTexID, GetDimension(), unstretched.pixels,
                               (size_t)unstretched.imageSize, unstretched.width, unstretched.height,
                               unstretched.format, mipCount, secondFlags, skip, m_LightmapFormat, colorSpace);
        RegisterTextureID(m_UnstretchedTexID);
        m_TextureSettings.Apply(m_UnstretchedTexID, GetDimension(), m_MipMap, colorSpace);
    }
    FreeUploadImages(main, unstretched);
}

void Texture2D::RebuildMipLevels()
{
    if (m_ImageData == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    for (int image = 0; image < m_ImageCount; ++image)
        CreateMipMap(m_ImageData + (size_t)image * m_CompleteImageSize, m_Width, m_Height, 1,
                     m_TextureFormat);
}

void Texture2D::RebuildMipsAndUpload()
{
    RebuildMipLevels();
    UploadImage(false);
}

bool Texture2D::GetWriteImage(PixelImageRef& image, int imageIndex, int level) const
{
    if (m_ImageData == nullptr || IsCompressedTextureFormat(m_TextureFormat) || imageIndex < 0 ||
        imageIndex >= m_ImageCount || level < 0 || level >= CountDataMipLevels())
        return false;
    image = LevelImage(m_ImageData + (size_t)imageIndex * m_CompleteImageSize, m_Width, m_Height,
                       m_TextureFormat, level);
    return image.HasPixels();
}

bool Texture2D::CopyLevelToImage(const PixelImageRef& destination, bool stretch, int imageIndex) const
{
    if (m_ImageData == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
        return false;
    const int level =
        std::min(ComputeCopyMipLevel(m_Width, m_Height, destination.GetWidth(), destination.GetHeight()),
                 CountDataMipLevels() - 1);
    const int w = std::max(1, m_Width >> level);
    const int h = std::max(1, m_Height >> level);
    const uint8_t* chain = m_ImageData + (size_t)imageIndex * m_CompleteImageSize;
    const uint8_t* levelData = chain + ComputeMipmapOffset(m_Width, m_Height, m_TextureFormat, level);
    PixelImage decoded;
    PixelImageRef source;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        const int dw = (w + 3) / 4 * 4;
        const int dh = (h + 3) / 4 * 4;
        decoded.SetDimensions(dw, dh, kTexFormatRGBA32, true);
        // The decoder reads whole blocks, more than a level of odd sides stores.
        std::vector<uint8_t> scratch;
        const uint8_t* blocks = PadStoredBlockImage(m_TextureFormat, levelData, w, h, scratch);
        if (!decoded.HasPixels() ||
            !DecompressTextureImage(m_TextureFormat, w, h, level, blocks, dw, dh, decoded.GetPixels()))
            return false;
        source = decoded.ClipRect(0, 0, w, h);
    }
    else
        source = PixelImageRef(w, h, ComputeRowBytes(w, m_TextureFormat), m_TextureFormat,
                               const_cast<uint8_t*>(levelData));
    if (stretch)
        destination.BlitFrom(source, kBlitBilinear);
    else
    {
        destination.BlitFrom(source, kBlitUnscaled);
        PadImageEdges(destination, w, h);
    }
    return true;
}

void Texture2D::CopyCompressedLevel(uint8_t* destination, int destWidth, int destHeight, int imageIndex) const
{
    if (m_ImageData == nullptr)
    {
        ErrorStringObject("Texture data can not be accessed", GetInstanceID());
        return;
    }
    const int level =
        std::min(ComputeCopyMipLevel(m_Width, m_Height, destWidth, destHeight), CountDataMipLevels() - 1);
    const int w = std::max(1, m_Width >> level);
    const int h = std::max(1, m_Height >> level);
    // The padded copy writes whole source block rows into the destination.
    if ((w + 3) / 4 > (destWidth + 3) / 4 || (h + 3) / 4 > (destHeight + 3) / 4)
        return;
    const uint8_t* chain = m_ImageData + (size_t)imageIndex * m_CompleteImageSize;
    CopyCompressedBlocksPadded(m_TextureFormat,
                               chain + ComputeMipmapOffset(m_Width, m_Height, m_TextureFormat, level), w, h,
                               destination, destWidth, destHeight, true);
}

bool Texture2D::CopyToImage(const PixelImageRef& destination, int imageIndex) const
{
    return CopyLevelToImage(destination, true, imageIndex);
}

bool Texture2D::ValidateLoadedImage(int32_t dataBytes) const
{
    if (m_Width < 0 || m_Width > kMaxTextureSide || m_Height < 0 || m_Height > kMaxTextureSide ||
        !IsValidTextureFormat(m_TextureFormat) || m_ImageCount < 0 || m_CompleteImageSize < 0)
        return false;
    const int64_t expected = m_MipMap ? ComputeMipmapSize(m_Width, m_Height, m_TextureFormat)
                                      : ComputeImageByteSize(m_Width, m_Height, m_TextureFormat);
    if (expected < 0 || m_CompleteImageSize != expected)
        return false;
    return (int64_t)m_CompleteImageSize * m_ImageCount == (int64_t)dataBytes;
}

template <class TransferFunction> void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
        return;
    else
    {
        transfer.Transfer(m_Width, "m_Width", 0x10);
        transfer.Transfer(m_Height, "m_Height", 0x10);
        transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", 0x10);
        transfer.Transfer(m_TextureFormat, "m_TextureFormat", 1);
        transfer.Transfer(m_MipMap, "m_MipMap", 0x10);
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 0x10);
        transfer.Align();
        transfer.Transfer(m_ImageCount, "m_ImageCount", 0x10);
        transfer.Transfer(m_TextureDimension, "m_TextureDimension", 1);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");

        if constexpr (TransferFunction::IsBuildingTypeTree())
        {
            int32_t size = 0;
            transfer.TransferBlobSize(&size, "image data");
            transfer.TransferBlobData(size, nullptr);
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            const size_t bytes =
                m_ImageData != nullptr ? (size_t)m_ImageCount * (size_t)m_CompleteImageSize : 0;
            // Written as an array so a writer with resource images keeps the
            // bytes there; inline it is the same bytes as a blob.
            std::vector<uint8_t> copy(m_ImageData, m_ImageData + bytes);
            SelectResourceImage(transfer, kResourceImageGPU);
            transfer.Transfer(copy, "image data");
        }
        else
        {
            FreeImageData(m_ImageData);
            m_ImageData = nullptr;
            DeleteFromDevice();
            SelectResourceImage(transfer, kResourceImageGPU);
            SerializedStreamReader& reader = transfer.GetCachedReader();
            int32_t bytes = 0;
            const bool fromResourceImage = reader.GetActiveResourceImage() != nullptr;
            if (fromResourceImage)
            {
                uint32_t offset = 0;
                transfer.Transfer(bytes, "size");
                transfer.Transfer(offset, "offset");
                // Read straight into the texture's own memory: the image,
                // as large as all the textures in it, is not held whole.
                if (bytes > 0 && ValidateLoadedImage(bytes))
                    m_ImageData = AllocateImageData((size_t)bytes, m_TextureFormat);
                if (bytes > 0 && !reader.CopyResourceImageData(offset, (uint64_t)bytes, m_ImageData))
                {
                    FreeImageData(m_ImageData);
                    m_ImageData = nullptr;
                    bytes = 0;
                }
                reader.ClearActiveResourceImage();
            }
            else
                transfer.TransferBlobSize(&bytes, "image data");

            const bool valid = ValidateLoadedImage(bytes);
            if (!fromResourceImage && valid && bytes > 0)
                m_ImageData = AllocateImageData((size_t)bytes, m_TextureFormat);
            // A resource-image reference is all the stream holds of the data.
            if (!fromResourceImage)
                transfer.TransferBlobData(bytes, m_ImageData);
            if (!valid || (bytes > 0 && m_ImageData == nullptr))
            {
                ErrorStringObject(
                    FormatString("Texture '%s' has damaged image data (%d x %d, format %d, %d images of "
                                 "%d bytes, %d bytes stored)",
                                 GetName(), m_Width, m_Height, m_TextureFormat, m_ImageCount,
                                 m_CompleteImageSize, bytes)
                        .c_str(),
                    GetInstanceID());
                FreeImageData(m_ImageData);
                m_ImageData = nullptr;
                m_Width = m_Height = m_CompleteImageSize = m_ImageCount = 0;
                if (!IsValidTextureFormat(m_TextureFormat))
                    m_TextureFormat = kTexFormatARGB32;
            }
            ComputeGLSize();
            UpdatePowerOfTwo();
        }
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Texture2D)
// Cube maps transfer the Texture2D part first.
template void Texture2D::Transfer(StreamWriteTransfer&);
template void Texture2D::Transfer(StreamReadTransfer&);
template void Texture2D::Transfer(TypeTreeBuilder&);
template void Texture2D::Transfer(PointerRemapTransfer&);

namespace
{
// Built-in textures need the device: they are made once graphics start.
void PostInitializeTextureClasses()
{
    if (IsGfxDevice())
        CreateBuiltinTextures();
}

void CleanupTextureClasses()
{
    ResetBuiltinTextures();
    std::lock_guard<std::recursive_mutex> lock(g_UploadQueueMutex);
    g_UploadQueue.clear();
}
} // namespace

VELMO_CLASS_PREREGISTRATION(Texture2D, Texture2D::PreRegister(nullptr, &PostInitializeTextureClasses,
                                                              &CleanupTextureClasses))
