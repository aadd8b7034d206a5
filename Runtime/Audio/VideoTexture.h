#pragma once
// Video textures: BaseVideoTexture is a texture whose picture changes every
// frame, kept either as a CPU copy it uploads or (the camera texture) as the
// source's own native texture shown under the engine texture's ID. Every
// video texture is in one global list the audio module walks each frame.
// WebCamTexture (class 158) shows a device camera through the shell's
// camera capture. Main thread, the camera's frames included.
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

// Not a registered class of its own: its classes register under Texture.
class BaseVideoTexture : public Texture
{
public:
    typedef Texture Super;
    static constexpr int32_t kClassID = Texture::kClassID;
    using Texture::RegisterClassCallback;

    BaseVideoTexture(MemoryLabel label, ObjectCreationMode mode);
    ~BaseVideoTexture() override;

    virtual void InitVideoMemory(int width, int height);
    virtual void ReleaseVideoMemory();
    virtual uint32_t* GetImageBuffer() { return m_ImageBuffer; }
    virtual void UpdateVideoFrame() {}
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    virtual bool IsPlaying() const { return m_IsPlaying; }
    virtual int GetVideoRotationAngle() { return 0; }
    virtual bool IsVideoVerticallyMirrored() { return false; }
    virtual TextureFormat GetBufferTextureFormat() const { return kTexFormatARGB32; }
    virtual bool SetReadable(bool readable) { return readable; }

    // Texture
    int GetDimension() const override { return 2; }
    bool CopyToImage(const PixelImageRef& destination, int imageIndex) const override;
    int GetImageWidth() const override { return m_Width; }
    int GetImageHeight() const override { return m_Height; }
    int GetGLWidth() const override { return m_PaddedWidth; }
    int GetGLHeight() const override { return m_PaddedHeight; }
    bool HasMipMap() const override { return false; }
    int CountMipLevels() const override { return 1; }
    void UnloadFromDevice(bool) override {}
    void UploadToDevice() override {}
    int GetRuntimeMemorySize() const override { return m_PaddedWidth * m_PaddedHeight * 4; }

    // Uploads the CPU copy (edge row and column first).
    void UploadFrame();

    int GetPaddedWidth() const { return m_PaddedWidth; }
    int GetPaddedHeight() const { return m_PaddedHeight; }
    int GetDataWidth() const { return m_DataWidth; }
    int GetDataHeight() const { return m_DataHeight; }
    bool GetUpdatedThisFrame() const { return m_UpdatedThisFrame; }
    void SetUpdatedThisFrame(bool updated) { m_UpdatedThisFrame = updated; }

    // The global list, in construction order.
    static const std::vector<BaseVideoTexture*>& GetVideoTextures();
    // The audio module's walks of the list.
    static void UpdateAll();
    static void PauseAll();
    static void StopAll();

protected:
    void CreateDeviceTexture();

    uint32_t* m_ImageBuffer;
    uint32_t* m_Allocation;
    int m_Width, m_Height;
    int m_PaddedWidth, m_PaddedHeight;
    int m_DataWidth, m_DataHeight;
    bool m_IsPlaying;
    bool m_UpdatedThisFrame;
    bool m_KeepCPUCopy;
};

class WebCamTexture : public BaseVideoTexture
{
    VELMO_DECLARE_OBJECT(WebCamTexture, 158, BaseVideoTexture)
public:
    WebCamTexture(MemoryLabel label, ObjectCreationMode mode);
    ~WebCamTexture() override;

    uint32_t* GetImageBuffer() override;
    void UpdateVideoFrame() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int GetVideoRotationAngle() override;
    bool IsVideoVerticallyMirrored() override;
    TextureFormat GetBufferTextureFormat() const override { return kTexFormatBGRA32; }
    bool SetReadable(bool readable) override;
    bool IsCreated() const { return m_CaptureRunning; }

    void SetDevice(const std::string& name) { m_DeviceName = name; }
    const std::string& GetDevice() const { return m_DeviceName; }
    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    float GetRequestedFPS() const { return m_RequestedFPS; }

    struct CameraDevice
    {
        std::string name;
        bool frontFacing;
    };
    // The cameras, a repeated name made unique with " 1", " 2", ... added.
    static std::vector<CameraDevice> GetDevices();
    // A frame of this texture's capture arrived with its native texture.
    void OnFrameArrived(uintptr_t nativeTexture);

    // What the capture hands back with every frame.
    struct CaptureRecord
    {
        void* capture;
        uintptr_t nativeTexture;
        int textureID;
        bool newFrame;
        bool frameRead;
        WebCamTexture* owner;
    };

private:
    void CreateCapture();
    void DestroyCapture();
    int FindDeviceIndex();

    int m_RequestedWidth, m_RequestedHeight;
    float m_RequestedFPS;
    std::string m_DeviceName;
    bool m_CaptureRunning;
    CaptureRecord* m_Capture;
};
