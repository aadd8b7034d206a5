#pragma once
// One display's rendering surface: the common part every API shares, the
// OpenGL ES extension, and the parameters a surface is recreated with.
#include <cstdint>
#include <memory>

struct RenderSurfaceBase; // engine surface record
class CAEAGLLayer;
class EAGLContext;
class CAMetalLayer;
class CAMetalDrawable;
class MTLDevice;
class MTLCommandQueue;
class MTLTexture;

struct VelmoDisplaySurfaceBase
{
    RenderSurfaceBase* engineColorBuffer;
    RenderSurfaceBase* engineDepthBuffer;
    // Only when a target or multisample framebuffer exists, else null.
    RenderSurfaceBase* systemColorBuffer;
    RenderSurfaceBase* systemDepthBuffer;

    // The display's target never comes from a video texture cache (those
    // serve camera and movie frames): always null.
    void* textureCache;
    void* textureCacheTexture;
    void* pixelBuffer;

    uint32_t targetWidth, targetHeight; // rendering size in pixels
    uint32_t systemWidth, systemHeight; // drawable size in pixels
    int32_t msaaSampleCount;            // 0 and 1 mean none
    int32_t useTextureCache;
    int32_t color32Bit; // else 16-bit 5-6-5
    int32_t depth24Bit; // else 16-bit
    int32_t allowScreenCapture;
    int32_t api;
};

struct VelmoDisplaySurfaceGLES : VelmoDisplaySurfaceBase
{
    CAEAGLLayer* layer; // not owned
    EAGLContext* context;
    uint32_t drawableFramebuffer;
    uint32_t drawableColorBuffer;
    uint32_t targetFramebuffer;
    uint32_t targetColorTexture;
    uint32_t msaaFramebuffer;
    uint32_t msaaColorBuffer;
    uint32_t depthBuffer;
    uint32_t colorFormat;
    uint32_t depthFormat;
};

// The Metal extension: the layer, the display's queue, the frame's drawable
// and the textures the display renders into (strong references). Made with
// new (value-initialised) rather than calloc: it holds owning references.
struct VelmoDisplaySurfaceMTL : VelmoDisplaySurfaceBase
{
    CAMetalLayer* layer; // not owned
    std::shared_ptr<MTLDevice> device;
    std::shared_ptr<MTLCommandQueue> commandQueue;
    std::shared_ptr<CAMetalDrawable> drawable;
    std::shared_ptr<MTLTexture> drawableTexture;
    std::shared_ptr<MTLTexture> targetColorTexture;
    std::shared_ptr<MTLTexture> targetMsaaColorTexture;
    std::shared_ptr<MTLTexture> depthTexture;
    std::shared_ptr<MTLTexture> stencilTexture;
    uint32_t colorFormat;
};

struct RenderingSurfaceParams
{
    int32_t msaaSampleCount;
    int32_t renderWidth;  // 0 or less: the drawable width
    int32_t renderHeight; // 0 or less: the drawable height
    bool color32Bit;
    bool depth24Bit;
    bool useTextureCache;
};
