/*
 * Keeps a registry of live video textures, gives them CPU pixel memory and a device texture, and
 * drives the ones fed by a camera. UpdateAll walks the registry and calls UpdateVideoFrame on
 * those that are playing. For a camera, Play creates a CaptureRecord and hands it to the platform
 * hooks as user data; CameraFrameArrived follows that record back to its texture, and
 * OnFrameArrived marks the frame new and unread. UpdateVideoFrame and GetImageBuffer then consume
 * those two marks independently, one for the device texture and one for the CPU pixels. The camera
 * hooks are tested for null before use, so a platform without them yields no devices and no
 * capture.
 */
#include "Runtime/Audio/VideoTexture.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/CameraCaptureInterface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Holds plain pointers and owns nothing: the base constructor adds an entry and the destructor
// removes it.
std::vector<BaseVideoTexture*>& VideoTextures()
{
    // A function-local static is built on first use, so a texture constructed during static
    // initialisation still finds a valid list.
    static std::vector<BaseVideoTexture*> textures;
    return textures;
}

// The YCbCr to RGB tables, built by the first video texture.
struct YCbCrTables
{
    int y[256], crRed[256], crGreen[256], cbGreen[256], cbBlue[256];
    uint8_t clamp[1024];
    YCbCrTables()
    {
        for (int v = 0; v < 256; ++v)
        {
            // Fixed-point factors scaled by 256. Luma starts at 16: v = 16 gives 0 and v = 235
            // gives (298 * 219) >> 8 = 254. Chroma is centred on 128, where the four chroma tables
            // give 0.
            y[v] = (298 * (v - 16)) >> 8;
            crRed[v] = (409 * (v - 128) + 128) >> 8;
            crGreen[v] = (208 * (v - 128) + 128) >> 8;
            cbGreen[v] = (100 * (v - 128) + 128) >> 8;
            cbBlue[v] = (516 * (v - 128) + 128) >> 8;
        }
        // Entry 384 + n holds n clamped to 0..255: index 300 gives 0, 484 gives 100 and 700 gives
        // 255. Luma plus one chroma term of these tables starts at -19 - 258 = -277, so the bias
        // of 384 keeps the index positive.
        for (int i = 0; i < 1024; ++i)
            clamp[i] = uint8_t(i < 384 ? 0 : (i < 640 ? i - 384 : 255));
    }
};

void BuildYCbCrTables()
{
    static const YCbCrTables tables;
    (void)tables;
}

// Rounds up and leaves exact powers alone: 640 gives 1024, 512 gives 512, and zero or less gives
// 1. The stop at 1 << 30 keeps the shift from overflowing int.
int NextPowerOfTwo(int value)
{
    int p = 1;
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}

const int kApiMetal = 4;
} // namespace

// ---------------------------------------------------------------- base

BaseVideoTexture::BaseVideoTexture(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_ImageBuffer(nullptr), m_Allocation(nullptr), m_Width(16), m_Height(16),
      m_PaddedWidth(16), m_PaddedHeight(16), m_DataWidth(0), m_DataHeight(0), m_IsPlaying(false),
      m_UpdatedThisFrame(false), m_KeepCPUCopy(true)
{
    VideoTextures().push_back(this);
    BuildYCbCrTables();
}

BaseVideoTexture::~BaseVideoTexture()
{
    ReleaseVideoMemory();
    std::vector<BaseVideoTexture*>& list = VideoTextures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (m_TexID != 0 && IsGfxDevice())
        GetGfxDevice().DeleteTexture(m_TexID);
}

const std::vector<BaseVideoTexture*>& BaseVideoTexture::GetVideoTextures()
{
    return VideoTextures();
}

void BaseVideoTexture::UpdateAll()
{
    // Iterating over a copy means a texture that registers during the loop can't invalidate the
    // iterators; it gets its first visit on the next call.
    std::vector<BaseVideoTexture*> list = VideoTextures();
    for (BaseVideoTexture* texture : list)
    {
        // Cleared for paused textures too, and before the update, because an upload made during
        // the update sets the flag again.
        texture->SetUpdatedThisFrame(false);
        if (texture->IsPlaying())
            texture->UpdateVideoFrame();
    }
}

void BaseVideoTexture::PauseAll()
{
    std::vector<BaseVideoTexture*> list = VideoTextures();
    for (BaseVideoTexture* texture : list)
        texture->Pause();
}

void BaseVideoTexture::StopAll()
{
    std::vector<BaseVideoTexture*> list = VideoTextures();
    for (BaseVideoTexture* texture : list)
    {
        texture->Stop();
        texture->UnloadFromDevice(false);
        texture->UploadToDevice();
    }
}

// m_ImageBuffer may point inside m_Allocation, so only m_Allocation can be passed to free. Both
// become null, which makes repeated calls harmless.
void BaseVideoTexture::ReleaseVideoMemory()
{
    std::free(m_Allocation);
    m_Allocation = nullptr;
    m_ImageBuffer = nullptr;
}

void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    m_Width = width;
    m_Height = height;
    if (IsNPOTTextureSupported(false))
    {
        m_PaddedWidth = width;
        m_PaddedHeight = height;
    }
    else
    {
        m_PaddedWidth = NextPowerOfTwo(width);
        m_PaddedHeight = NextPowerOfTwo(height);
    }
    // One spare column and row are kept when the padded size has room for them; UploadFrame fills
    // them with copies of the edge. For 640x480 padded to 1024x512 the data size is 641x481.
    // Without padding it stays 640x480.
    m_DataWidth = std::min(width + 1, m_PaddedWidth);
    m_DataHeight = std::min(height + 1, m_PaddedHeight);
    if (m_KeepCPUCopy)
    {
        ReleaseVideoMemory();
        // Guards the + 1 below. Both error exits, and a failed allocation, leave the new sizes
        // stored, the buffer null and the device texture untouched.
        if (m_DataHeight > INT_MAX - 1)
        {
            ErrorString("integer overflow in addition");
            return;
        }
        int64_t pixels = int64_t(m_DataWidth) * int64_t(m_DataHeight + 1);
        if (pixels < 0 || pixels > INT_MAX)
        {
            ErrorString("integer overflow in multiplication");
            return;
        }
        // std::aligned_alloc wants a size that is a multiple of the alignment. For 641x481 data
        // the block has 641 * 482 = 308962 pixels, or 1235848 bytes, rounded up to 1235856.
        m_Allocation = static_cast<uint32_t*>(std::aligned_alloc(16, ((size_t(pixels) * 4 + 15) / 16) * 16));
        if (m_Allocation == nullptr)
            return;
        // The block has one row more than the data, and the image starts after that row. Offsets
        // from m_ImageBuffer and from m_Allocation therefore differ by m_DataWidth pixels.
        m_ImageBuffer = m_Allocation + m_DataWidth;
        std::fill(m_ImageBuffer, m_ImageBuffer + size_t(m_DataWidth) * size_t(m_DataHeight), 255u);
    }
    CreateDeviceTexture();
}

void BaseVideoTexture::CreateDeviceTexture()
{
    // Share of the padded texture that holds picture: 640x480 in 1024x512 gives 0.625 and 0.9375.
    // It is set before the device check, so it is right even without a device.
    SetUVScale(float(m_Width) / float(m_PaddedWidth), float(m_Height) / float(m_PaddedHeight));
    NotifyUVScaleChanged();
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const int colorSpace = GetActiveTextureColorSpace();
    if (m_KeepCPUCopy)
    {
        device.DeleteTexture(m_TexID);
        const TextureFormat format = GetBufferTextureFormat();
        // The upload covers the full padded size, so the buffer can be passed directly only when
        // its data size matches. Otherwise a filler image creates the texture, and UploadFrame
        // later writes the picture into its corner.
        if (m_ImageBuffer != nullptr && m_DataWidth == m_PaddedWidth && m_DataHeight == m_PaddedHeight)
            device.UploadTexture2D(m_TexID, 2, reinterpret_cast<const uint8_t*>(m_ImageBuffer),
                                   size_t(m_DataWidth) * size_t(m_DataHeight) * 4, m_PaddedWidth,
                                   m_PaddedHeight, format, 1, 0, 0, 0, colorSpace);
        else
        {
            std::vector<uint32_t> padded(size_t(m_PaddedWidth) * size_t(m_PaddedHeight), 255u);
            device.UploadTexture2D(m_TexID, 2, reinterpret_cast<const uint8_t*>(padded.data()),
                                   padded.size() * 4, m_PaddedWidth, m_PaddedHeight, format, 1, 0, 0, 0,
                                   colorSpace);
        }
        m_UpdatedThisFrame = true;
    }
    device.SetTextureParams(m_TexID, 2, 1, 1, 1, false, colorSpace, 0.0f);
    RegisterTextureID(m_TexID);
}

void BaseVideoTexture::UploadFrame()
{
    if (m_ImageBuffer == nullptr || !IsGfxDevice())
        return;
    // Repeats the last picture row in the spare row, so filtering at the edge blends with picture
    // colour and not with padding.
    if (m_DataHeight > m_Height && m_DataHeight >= 2)
        std::memcpy(m_ImageBuffer + size_t(m_Height) * m_DataWidth,
                    m_ImageBuffer + size_t(m_Height - 1) * m_DataWidth, size_t(m_DataWidth) * 4);
    // Does the same for the spare column, over the spare row as well. For 640x480 the corner at
    // (640, 480) thus ends up with the pixel from (639, 479).
    if (m_DataWidth > m_Width && m_DataWidth >= 2)
        for (int y = 0; y < m_DataHeight; ++y)
            m_ImageBuffer[size_t(y) * m_DataWidth + m_Width] =
                m_ImageBuffer[size_t(y) * m_DataWidth + m_Width - 1];
    GetGfxDevice().UploadTextureSubData2D(m_TexID, reinterpret_cast<const uint8_t*>(m_ImageBuffer),
                                          size_t(m_DataWidth) * size_t(m_DataHeight) * 4, 0, 0, 0,
                                          m_DataWidth, m_DataHeight, GetBufferTextureFormat(),
                                          GetActiveTextureColorSpace());
    m_UpdatedThisFrame = true;
}

bool BaseVideoTexture::CopyToImage(const PixelImageRef& destination, int) const
{
    // Must come before the sizes are read below: the WebCamTexture version may fetch a new frame,
    // change the width and height and replace the buffer.
    uint32_t* buffer = const_cast<BaseVideoTexture*>(this)->GetImageBuffer();
    if (buffer == nullptr)
        return false;
    // The picture width is paired with the data-width stride, which leaves the spare column out of
    // the copy.
    PixelImageRef source(m_Width, m_Height, m_DataWidth * 4, GetBufferTextureFormat(), buffer);
    destination.BlitFrom(source);
    return true;
}

// ---------------------------------------------------------------- camera

WebCamTexture::WebCamTexture(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_RequestedWidth(0), m_RequestedHeight(0), m_RequestedFPS(0),
      m_CaptureRunning(false), m_Capture(nullptr)
{
}

WebCamTexture::~WebCamTexture()
{
    DestroyCapture();
}

VELMO_CLASS_PREREGISTRATION(WebCamTexture, WebCamTexture::PreRegister())

std::vector<WebCamTexture::CameraDevice> WebCamTexture::GetDevices()
{
    std::vector<CameraDevice> devices;
    if (VelmoEnumVideoCaptureDevices == nullptr)
        return devices;
    // The lambda captures nothing so that it can convert to a plain function pointer; the list
    // travels through the context argument instead.
    VelmoEnumVideoCaptureDevices(&devices,
                                 [](void* context, const char* name, bool frontFacing)
                                 {
                                     auto& list = *static_cast<std::vector<CameraDevice>*>(context);
                                     std::string unique = name != nullptr ? name : "";
                                     auto taken = [&](const std::string& candidate)
                                     {
                                         for (const CameraDevice& d : list)
                                             if (d.name == candidate)
                                                 return true;
                                         return false;
                                     };
                                     // FindDeviceIndex takes the first match, so names must be
                                     // unique. Suffixes accumulate: three devices called "Cam"
                                     // become "Cam", "Cam 1" and "Cam 1 2".
                                     for (int attempt = 1; taken(unique); ++attempt)
                                         unique += " " + std::to_string(attempt);
                                     list.push_back({unique, frontFacing});
                                 });
    return devices;
}

// Returns a position in a freshly enumerated list, which CreateCapture passes on as the device
// index, so GetDevices must keep the enumeration order. An empty name selects device 0; -1 means
// failure, already logged.
int WebCamTexture::FindDeviceIndex()
{
    std::vector<CameraDevice> devices = GetDevices();
    if (!m_DeviceName.empty())
    {
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].name == m_DeviceName)
                return int(i);
        ErrorString(("Cannot find webcam device " + m_DeviceName + ".").c_str());
        return -1;
    }
    if (devices.empty())
    {
        ErrorString(
            "No available webcams are found. Either there is no webcam connected, or they are all in use "
            "by other applications (like Skype).");
        return -1;
    }
    return 0;
}

void WebCamTexture::CreateCapture()
{
    // Camera pixels are read back on demand in GetImageBuffer, so InitVideoMemory need not
    // allocate a buffer.
    m_KeepCPUCopy = false;
    int index = FindDeviceIndex();
    if (index < 0)
        return;
    // The record has to exist before the init hook runs, because it is that hook's user data. Its
    // owner field leads arriving frames back to this texture.
    m_Capture = new CaptureRecord{nullptr, 0, m_TexID, false, false, this};
    void* capture = VelmoInitCameraCapture != nullptr
                        ? VelmoInitCameraCapture(index, m_RequestedWidth, m_RequestedHeight,
                                                 int32_t(m_RequestedFPS), m_Capture)
                        : nullptr;
    m_Capture->capture = capture;
    m_CaptureRunning = capture != nullptr;
    // Stop deletes the record again, so a later Play finds m_Capture null and makes a fresh
    // attempt.
    if (capture == nullptr)
        Stop();
}

void WebCamTexture::DestroyCapture()
{
    if (m_Capture == nullptr)
        return;
    // The capture is stopped before the record is deleted, since the platform side was given a
    // pointer to that record.
    if (m_Capture->capture != nullptr && VelmoStopCameraCapture != nullptr)
        VelmoStopCameraCapture(m_Capture->capture);
    delete m_Capture;
    m_Capture = nullptr;
    m_CaptureRunning = false;
}

void WebCamTexture::Play()
{
    // After Pause the record still exists and the same capture resumes. After Stop a new one is
    // created, which picks up the current device name and requested size.
    if (m_Capture == nullptr)
        CreateCapture();
    if (m_Capture != nullptr && m_Capture->capture != nullptr && VelmoStartCameraCapture != nullptr)
        VelmoStartCameraCapture(m_Capture->capture);
    m_IsPlaying = true;
}

void WebCamTexture::Pause()
{
    if (m_Capture != nullptr && m_Capture->capture != nullptr && VelmoPauseCameraCapture != nullptr)
        VelmoPauseCameraCapture(m_Capture->capture);
    m_IsPlaying = false;
}

void WebCamTexture::Stop()
{
    DestroyCapture();
    ReleaseVideoMemory();
    m_IsPlaying = false;
}

void WebCamTexture::OnFrameArrived(uintptr_t nativeTexture)
{
    if (m_Capture == nullptr)
        return;
    m_Capture->nativeTexture = nativeTexture;
    // Two marks because there are two consumers: UpdateVideoFrame clears newFrame, GetImageBuffer
    // sets frameRead, and neither hides the frame from the other.
    m_Capture->newFrame = true;
    m_Capture->frameRead = false;
    if (IsGfxDevice())
        GetGfxDevice().UpdateNativeTexture(m_Capture->textureID, intptr_t(nativeTexture));
}

// userData must be the CaptureRecord given to VelmoInitCameraCapture, as it is cast without a
// check; null is ignored.
void CameraFrameArrived(uintptr_t nativeTexture, void* userData)
{
    if (userData != nullptr)
        static_cast<WebCamTexture::CaptureRecord*>(userData)->owner->OnFrameArrived(nativeTexture);
}

void WebCamTexture::UpdateVideoFrame()
{
    if (m_Capture == nullptr || m_Capture->capture == nullptr || !m_Capture->newFrame)
        return;
    uint32_t width = 0, height = 0;
    if (VelmoCameraCaptureExtents != nullptr)
        VelmoCameraCaptureExtents(m_Capture->capture, &width, &height);
    // The delivered size replaces the current one, since a camera may not provide the size
    // requested.
    m_Width = int(width);
    m_Height = int(height);
    // Zero is the constructor's mark for "not sized yet", so this adopts the size of the first
    // frame only.
    if (m_DataWidth == 0 || m_DataHeight == 0)
    {
        m_DataWidth = m_PaddedWidth = m_Width;
        m_DataHeight = m_PaddedHeight = m_Height;
    }
    // A missing API hook counts as not Metal. On Metal the texture is neither bound nor given its
    // parameters here.
    if ((VelmoSelectedRenderingAPI == nullptr || VelmoSelectedRenderingAPI() != kApiMetal) && IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        device.SetTexture(2, 0, 0, m_TexID, 2, HUGE_VALF);
        device.SetTextureParams(m_TexID, 2, 1, 1, 1, false, 0, 0.0f);
    }
    m_Capture->newFrame = false;
}

// Reads a frame back at most once: later calls return the same buffer until OnFrameArrived clears
// frameRead. Without a capture it returns the existing buffer, which may be null.
uint32_t* WebCamTexture::GetImageBuffer()
{
    if (m_Capture == nullptr || m_Capture->capture == nullptr)
        return m_ImageBuffer;
    if (!m_Capture->frameRead)
    {
        uint32_t width = 0, height = 0;
        if (VelmoCameraCaptureExtents != nullptr)
            VelmoCameraCaptureExtents(m_Capture->capture, &width, &height);
        m_Width = int(width);
        m_Height = int(height);
        // Leaves before frameRead is set, so the next call tries the same frame again.
        if (width == 0 || height == 0)
            return m_ImageBuffer;
        // The buffer is reused while the frame size stays the same, and replaced only when there
        // is none or the size changed.
        if (!(m_ImageBuffer != nullptr && m_PaddedWidth == m_Width && m_PaddedHeight == m_Height))
        {
            m_DataWidth = m_PaddedWidth = m_Width;
            m_DataHeight = m_PaddedHeight = m_Height;
            ReleaseVideoMemory();
            m_Allocation =
                static_cast<uint32_t*>(std::aligned_alloc(16, ((size_t(width) * height * 4 + 15) / 16) * 16));
            // There is no extra leading row here, unlike in InitVideoMemory, so both pointers are
            // equal and the data size is exactly the frame size.
            m_ImageBuffer = m_Allocation;
        }
        if (m_ImageBuffer != nullptr && VelmoCameraCaptureReadToMemory != nullptr)
            VelmoCameraCaptureReadToMemory(m_Capture->capture, m_ImageBuffer, int32_t(width),
                                           int32_t(height));
        m_Capture->frameRead = true;
    }
    return m_ImageBuffer;
}

// Gives 0 when there is no capture or no hook, so callers can apply the angle unconditionally.
int WebCamTexture::GetVideoRotationAngle()
{
    if (m_Capture == nullptr || m_Capture->capture == nullptr ||
        VelmoCameraCaptureVideoRotationDeg == nullptr)
        return 0;
    return VelmoCameraCaptureVideoRotationDeg(m_Capture->capture);
}

bool WebCamTexture::IsVideoVerticallyMirrored()
{
    if (m_Capture == nullptr || m_Capture->capture == nullptr || VelmoCameraCaptureIsFlipped == nullptr)
        return false;
    return VelmoCameraCaptureIsFlipped(m_Capture->capture);
}

// Refused while playing. Otherwise readable is accepted, while non-readable also needs
// IsCVTextureCacheSupported to exist and return true.
bool WebCamTexture::SetReadable(bool readable)
{
    if (m_IsPlaying)
    {
        ErrorString("Can't change readable state while already playing.");
        return false;
    }
    if (readable || (IsCVTextureCacheSupported != nullptr && IsCVTextureCacheSupported()))
        return true;
    WarningString("Can't change readable state because CVOpenGLESTextureCache is not supported.");
    return false;
}
