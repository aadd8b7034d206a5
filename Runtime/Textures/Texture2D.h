#pragma once
// Texture2D: the 2D texture asset. It keeps its picture in memory as mip
// chains (one per image; cube maps keep six), serializes it, decides the size
// of the device texture, prepares what goes to the device (stretched to the
// device size, plus an unstretched padded copy) and frees the memory copy of
// textures that need not stay readable. Script pixel access is here too.
#include "Runtime/Textures/ImageDecodeTarget.h"
#include "Runtime/Textures/Texture.h"

struct ColorRGBAf;
template <class T> class LabeledArray;

// A picture handed to the device or kept by a texture.
struct TextureImageRecord
{
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    TextureFormat format = 0;
    int32_t imageSize = 0; // one image's whole mip chain
};

class Texture2D : public Texture, public ImageDecodeTarget
{
    VELMO_DECLARE_OBJECT(Texture2D, 28, Texture)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    enum InitOptions
    {
        kMipmapMask = 1,
        kKeepCurrentData = 4,   // re-initialise without freeing the old data or deleting device textures
        kDeviceUploadFlag2 = 8, // passed to the device as upload flag 2
    };
    enum
    {
        kMaxTextureSide = 10000,
        kLightmapUsageRGBM = 6,
    };

    Texture2D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture2D() override;

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void ThreadAwake() override;
    int ReleaseBeforeDestroy() override;
    int GetRuntimeMemorySize() const override { return (int)sizeof(Texture2D); }

    int GetDimension() const override { return m_TextureDimension; }
    bool CopyToImage(const PixelImageRef& destination, int imageIndex) const override;
    TextureID GetUnstretchedTextureID() const override;
    int32_t GetImageWidth() const override { return m_Width; }
    int32_t GetImageHeight() const override { return m_Height; }
    bool CanUploadUnpadded() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipLevels() const override;
    void ApplySettings() override;
    void UnloadFromDevice(bool force) override;
    void UploadToDevice() override;

    virtual void UploadImage(bool force);
    virtual bool InitTexture(int width, int height, TextureFormat format, int options, int imageCount,
                             intptr_t nativeTexture = 0);
    void RebuildMipsAndUpload() override;
    virtual void ReuploadImage() { UploadImage(false); }
    virtual void RebuildMipLevels();

    // ImageDecodeTarget (the PNG and JPEG decoders write into level 0).
    TextureFormat GetImageFormat() const override { return m_TextureFormat; }
    bool InitTexture(int32_t width, int32_t height, TextureFormat format, MipmapChoice mipmaps) override;
    bool GetWriteImage(PixelImageRef& image) override { return GetWriteImage(image, 0, 0); }
    void MarkNonReadable() override;

    bool GetWriteImage(PixelImageRef& image, int imageIndex, int level) const;
    int CountDataMipLevels() const;
    void DeleteFromDevice();
    bool CopyLevelToImage(const PixelImageRef& destination, bool stretch, int imageIndex) const;
    // Copies the best level's blocks into a padded block image (zero filled).
    void CopyCompressedLevel(uint8_t* destination, int destWidth, int destHeight, int imageIndex) const;

    // Pixel access (scripts and engine code).
    bool CheckReadable() const;
    void SetPixel(int imageIndex, int x, int y, const ColorRGBAf& colour);
    ColorRGBAf GetPixelBilinear(int imageIndex, float u, float v) const;
    bool GetPixels(int x, int y, int blockWidth, int blockHeight, int level, ColorRGBAf* colours,
                   int imageIndex) const;
    void ReadPixels(int imageIndex, int sourceX, int sourceY, int width, int height, int destX, int destY,
                    bool flip, bool rebuildMipLevels);
    bool ReadPixelsAsRGBA32(int level, uint8_t* buffer) const;
    // kind 0 PNG, 1 JPEG.
    bool EncodeTo(int kind, int jpegQuality, LabeledArray<uint8_t>& out) const;
    bool EncodeToPNG(LabeledArray<uint8_t>& out) const { return EncodeTo(0, 0, out); }
    bool Resize(int width, int height, TextureFormat format, bool hasMipMap);
    void Apply(bool updateMipMaps, bool makeNoLongerReadable);
    // Decodes a PNG or JPEG into the texture and uploads it; false (with the
    // error image shown) when the bytes are neither.
    bool LoadImage(const uint8_t* data, size_t size, bool markNonReadable);

    TextureFormat GetTextureFormat() const { return m_TextureFormat; }
    const uint8_t* GetImageData() const { return m_ImageData; }
    uint8_t* GetImageDataForWriting() { return m_ImageData; }
    int32_t GetCompleteImageSize() const { return m_CompleteImageSize; }
    int32_t GetImageCount() const { return m_ImageCount; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool GetReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    bool IsUnreloadable() const { return m_IsUnreloadable; }
    void SetIsUnreloadable(bool value) { m_IsUnreloadable = value; }
    bool IsUploaded() const { return m_IsUploaded; }
    bool IsUnstretchedUploaded() const { return m_IsUnstretchedUploaded; }
    bool IsPowerOfTwo() const { return m_PowerOfTwo; }
    int GetInitOptions() const { return m_InitOptions; }

    // Drains the queue the loading thread fills (main thread). A texture
    // that queue held, or that was otherwise read on the loading thread,
    // keeps its memory copy after its upload even when scripts cannot read
    // it, until ReleaseLoadingThreadReads.
    static void IntegrateQueuedUploads();
    // Puts the texture in that queue (any thread); no-op when it is queued.
    // The texture counts as read on the loading thread from then on.
    void QueueUpload();
    static size_t GetQueuedUploadCount();
    // Main thread, once the loading thread can no longer read what it has
    // read (it waits for the main thread to integrate its load, or it has
    // nothing to do): uploads what is still queued, then frees the memory
    // copies kept for that thread.
    static void ReleaseLoadingThreadReads();
    // Textures counted as read on the loading thread since the last release.
    static size_t GetLoadingThreadReadCount();

    // Size of one side of the device texture.
    static int ComputeGLTextureSize(int size, bool hasMipMap, TextureFormat format);
    // The largest mip level still at least as large as the destination.
    static int ComputeCopyMipLevel(int width, int height, int destWidth, int destHeight);

protected:
    void SetImageData(int width, int height, TextureFormat format, int imageSize, uint8_t* data, int options,
                      int imageCount);
    uint8_t* AllocateImageData(size_t bytes, TextureFormat format) const;
    void FreeImageData(uint8_t* data) const;
    void UpdatePowerOfTwo();
    void ComputeGLSize();
    // Frees the memory copy after an upload of a texture that is not
    // readable, unless the loading thread may still read it (then the free
    // waits for ReleaseLoadingThreadReads).
    void FreeImageDataIfNotReadable();
    // Checks the fields read from a file against the data present.
    bool ValidateLoadedImage(int32_t dataBytes) const;
    // Off the main thread: queues the texture and answers true (the caller
    // must not upload). On it: takes the texture out of the queue.
    bool DeferUploadToMainThread();
    void LeaveUploadQueue();
    // Destruction: out of the queue and of the loading thread's reads.
    void ForgetLoadingThreadRead();
    // True (and the free is remembered) when the loading thread read it.
    bool KeepImageDataForLoadingThread();

    uint8_t* m_ImageData;
    int32_t m_Width;
    int32_t m_Height;
    TextureFormat m_TextureFormat;
    int32_t m_CompleteImageSize;
    TextureID m_UnstretchedTexID;
    int32_t m_ImageCount;
    int32_t m_TextureDimension;
    int32_t m_GLWidth;
    int32_t m_GLHeight;
    int32_t m_InitOptions;
    bool m_MipMap;
    bool m_PowerOfTwo;
    bool m_IsUploaded;
    bool m_IsUnstretchedUploaded;
    bool m_IsReadable;
    bool m_ReadAllowed;
    bool m_IsUnreloadable;

private:
    void PrepareUploadImages(TextureImageRecord& main, TextureImageRecord& unstretched);
    bool PrepareUploadImage(TextureFormat format, TextureImageRecord& record) const;
    void FillUploadLevel(TextureImageRecord& main, TextureImageRecord& unstretched, int image, int level);
    void FreeUploadImages(TextureImageRecord& main, TextureImageRecord& unstretched);
};
