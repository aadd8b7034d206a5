#pragma once
// Render targets of the OpenGL ES 3.0 back end: every surface is a polymorphic
// object around the engine's RenderSurfaceBase record (colour or depth
// texture, renderbuffer, one renderbuffer per cube face, or a placeholder
// without storage), and one framebuffer per distinct attachment set is made
// on first use and kept in a cache until one of its surfaces goes away.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <map>
#include <tuple>

enum RenderSurfaceTypeGLES30
{
    kSurface2DTexture = 0,
    kSurfaceCubeTexture = 1,
    kSurfaceRenderbuffer = 2,
    kSurfaceCubeRenderbuffer = 3,
    kSurfacePlaceholder = 4,
};

struct RenderSurfaceGLES30 : RenderSurfaceBase
{
    RenderSurfaceGLES30(int type, uint32_t glFormat, int width, int height, int samples);
    virtual ~RenderSurfaceGLES30() = default;
    RenderSurfaceGLES30(const RenderSurfaceGLES30&) = delete;
    RenderSurfaceGLES30& operator=(const RenderSurfaceGLES30&) = delete;
    virtual void AttachColor(int index, int face) = 0;
    virtual void AttachDepth(int face) = 0;

    int surfaceType;
    uint32_t glFormat;
    uint32_t pendingFlags; // bit 0: discard at the next bind of its framebuffer
};

inline RenderSurfaceGLES30* ToSurfaceGLES30(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES30*>(surface);
}

struct RenderTexture2DGLES30 : RenderSurfaceGLES30
{
    RenderTexture2DGLES30(int textureID, uint32_t glFormat, int width, int height, bool skipStorage);
    ~RenderTexture2DGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepth(int face) override;
};

struct RenderTextureCubeGLES30 : RenderSurfaceGLES30
{
    RenderTextureCubeGLES30(int textureID, uint32_t glFormat, int width, int height);
    void AttachColor(int index, int face) override;
    void AttachDepth(int face) override;
};

struct RenderBufferGLES30 : RenderSurfaceGLES30
{
    RenderBufferGLES30(uint32_t glFormat, int width, int height, int samples, uint32_t existingName);
    ~RenderBufferGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepth(int face) override;

    uint32_t renderbufferName;
};

struct RenderBufferCubeGLES30 : RenderSurfaceGLES30
{
    RenderBufferCubeGLES30(uint32_t glFormat, int width, int height, int samples);
    ~RenderBufferCubeGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepth(int face) override;

    RenderBufferGLES30* faces[6];
};

struct DummyRenderSurfaceGLES30 : RenderSurfaceGLES30
{
    DummyRenderSurfaceGLES30(int width, int height);
    void AttachColor(int, int) override {}
    void AttachDepth(int) override {}
};

struct FramebufferKeyGLES30
{
    int colorCount = 0;
    RenderSurfaceGLES30* color[4] = {};
    RenderSurfaceGLES30* depth = nullptr;
    int face = -1;
};

struct FramebufferKeyLessGLES30
{
    bool operator()(const FramebufferKeyGLES30* a, const FramebufferKeyGLES30* b) const;
};

struct FramebufferGLES30
{
    uint32_t name = 0; // 0: the default framebuffer
    FramebufferKeyGLES30 key;
};

struct FramebufferCacheGLES30
{
    FramebufferCacheGLES30() = default;
    ~FramebufferCacheGLES30();
    FramebufferCacheGLES30(const FramebufferCacheGLES30&) = delete;
    FramebufferCacheGLES30& operator=(const FramebufferCacheGLES30&) = delete;

    std::map<const FramebufferKeyGLES30*, FramebufferGLES30*, FramebufferKeyLessGLES30> framebuffers;
    std::map<std::tuple<uint32_t, int, int>, RenderBufferGLES30*> renderbuffers;
};

// externalName -1: make and attach a framebuffer; otherwise use that one.
FramebufferGLES30* FindOrCreateFramebuffer(FramebufferCacheGLES30& cache, const FramebufferKeyGLES30& key,
                                           int64_t externalName);
RenderBufferGLES30* FindOrCreateRenderbuffer(FramebufferCacheGLES30& cache, uint32_t glFormat, int width,
                                             int height);
// A single-sampled target of that size (formats 0 are left out).
FramebufferGLES30* GetResolveFramebuffer(FramebufferCacheGLES30& cache, uint32_t colorFormat,
                                         uint32_t depthFormat, int width, int height);
void BindFramebufferForRendering(const FramebufferGLES30& record);
void BindBackBufferFramebuffer();
bool KeyUsesSurface(const FramebufferKeyGLES30& key, const RenderSurfaceGLES30* surface);
void RemoveSurfaceFramebuffers(FramebufferCacheGLES30& cache, const RenderSurfaceGLES30* surface);
void ClearFramebufferCache(FramebufferCacheGLES30& cache);
// After a context loss: drops everything without GL calls.
void ForgetFramebufferNames(FramebufferCacheGLES30& cache);

// The device's cache (made on first use), set by the 3.0 device.
FramebufferCacheGLES30& GetFramebufferCacheGLES30();
void DestroyFramebufferCacheGLES30();
bool HasFramebufferCacheGLES30();

// The back-buffer placeholders and the shell's framebuffer record.
RenderSurfaceBase* CreateBackBufferColorPlaceholder();
RenderSurfaceBase* CreateBackBufferDepthPlaceholder();
FramebufferGLES30* GetBackBufferFramebufferGLES30();

// The shell's surfaces (API levels above 2).
RenderSurfaceBase* CreateExternalColorSurfaceGLES3(RenderSurfaceBase* existing, uint32_t textureName,
                                                   uint32_t renderbufferName, int width, int height,
                                                   bool color32Bit, int samples, bool backBuffer);
RenderSurfaceBase* CreateExternalDepthSurfaceGLES3(RenderSurfaceBase* existing, uint32_t textureName,
                                                   uint32_t renderbufferName, int width, int height,
                                                   bool depth24Bit, int samples, bool backBuffer);
void DestroyExternalColorSurfaceGLES3(RenderSurfaceBase* surface);
void DestroyExternalDepthSurfaceGLES3(RenderSurfaceBase* surface);
void RegisterExternalFramebufferGLES3(RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                      uint32_t framebuffer);
void SetBackBufferSurfacesGLES3(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void SetBackBufferActiveGLES3(RenderSurfaceBase* color, RenderSurfaceBase* depth);

uint32_t GetColorRenderTargetFormatGLES3(int renderTextureFormat);
uint32_t GetShadowMapFormatGLES3(int depthFormat);
uint32_t GetDepthRenderTargetFormatGLES3(int depthFormat);
// The (format, type) pair for allocating storage of a sized internal format
// without data; (0, 0) for formats outside the table.
void GetGLFormatAndType(uint32_t internalFormat, uint32_t* format, uint32_t* type);
// The sized format of the bound framebuffer's colour bits, 0 when unusual.
uint32_t QueryBackBufferFormatGLES3();
// The GL texture name of an engine texture id, made when missing.
uint32_t LookupOrCreateGLTextureName(int64_t textureID);
