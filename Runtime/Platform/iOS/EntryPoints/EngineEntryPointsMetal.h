#pragma once
// The engine's Metal entry points for the shell: surface records over the
// shell's textures, the frame's command buffer, its completion, and the blit
// of a lower-resolution target onto the drawable. Main thread only, except
// EngineMetalFrameCompleted (the command buffer's completion thread).
#include <memory>

struct RenderSurfaceBase;
class MTLTexture;
class MTLCommandBuffer;

struct MetalSurfaceDescription
{
    int width, height, samples;
    bool backBuffer;
};

RenderSurfaceBase* CreateMetalColorSurface(RenderSurfaceBase* existing,
                                           const std::shared_ptr<MTLTexture>& texture,
                                           const std::shared_ptr<MTLTexture>& resolve,
                                           const MetalSurfaceDescription& description);
RenderSurfaceBase* CreateMetalDepthSurface(RenderSurfaceBase* existing,
                                           const std::shared_ptr<MTLTexture>& depth,
                                           const std::shared_ptr<MTLTexture>& stencil,
                                           const MetalSurfaceDescription& description);
RenderSurfaceBase* CreateMetalDummySurface(RenderSurfaceBase* existing, bool color,
                                           const MetalSurfaceDescription& description);
void DestroyMetalSurface(RenderSurfaceBase* surface);
void EngineBeginMetalFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth, int frame);
// The device's current command buffer, which it gives up (null when none).
std::shared_ptr<MTLCommandBuffer> EngineGetMetalCommandBuffer();
// The current command buffer; it stays current.
std::shared_ptr<MTLCommandBuffer> GetMetalCurrentCommandBuffer();
void EngineMetalFrameCompleted(int frame);
void EngineSetMetalBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void EngineSetMetalRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void EngineBlitTargetToScreenMetal(const std::shared_ptr<MTLTexture>& texture, int targetWidth,
                                   int targetHeight, int screenWidth, int screenHeight);
