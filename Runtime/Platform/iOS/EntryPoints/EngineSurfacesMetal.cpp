// Surface records, frames and the lower-resolution blit for the Metal device.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPointsMetal.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Textures/LowerResBlitTexture.h"
#include "Runtime/Textures/ScreenManager.h"

namespace
{
// An unchecked downcast: the caller must pass a record made by the create functions below. Null
// stays null, so the frame calls can hand a missing surface on to the device.
RenderSurfaceMetal* Metal(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

// Fills an existing record in place, so pointers the shell already holds stay good; without one it
// allocates a record that lives until DestroyMetalSurface. The identifier and the two textures are
// not touched here, so each caller has to set them.
RenderSurfaceMetal* FillRecord(RenderSurfaceBase* existing, bool color, const MetalSurfaceDescription& d)
{
    RenderSurfaceMetal* s = existing ? Metal(existing) : new RenderSurfaceMetal();
    s->width = d.width;
    s->height = d.height;
    // Kept within 1 to 4: a description with 0 samples gives 1, one with 8 gives 4.
    s->samples = std::max(1, std::min(d.samples, 4));
    s->flags = 0;
    s->colorSurface = color;
    s->backBuffer = d.backBuffer;
    s->loadHint = s->storeHint = 0;
    s->external = 1;
    s->recordOnly = 0;
    return s;
}

// The record's texture identifier, bound to the texture.
void RegisterTexture(RenderSurfaceMetal& s, const std::shared_ptr<MTLTexture>& texture)
{
    // A number is allocated only when the record has none and there is a texture to name. A record
    // that is rebuilt keeps its number, and the bind below points that number at the new texture.
    if (s.textureID == 0 && texture)
        s.textureID = AllocateTextureID();
    if (s.textureID != 0)
        if (GfxDeviceMetal* device = GetMetalDevice())
            device->BindTextureToID(s.textureID, texture);
}
} // namespace

RenderSurfaceBase* CreateMetalColorSurface(RenderSurfaceBase* existing,
                                           const std::shared_ptr<MTLTexture>& texture,
                                           const std::shared_ptr<MTLTexture>& resolve,
                                           const MetalSurfaceDescription& description)
{
    // Carries a reused record's identifier over to the rebuilt surface, so whatever refers to the
    // surface by number finds the new texture; a new record starts at 0 and gets its number in
    // RegisterTexture.
    const int64_t id = existing ? existing->textureID : 0;
    RenderSurfaceMetal* s = FillRecord(existing, true, description);
    s->textureID = id;
    RegisterTexture(*s, texture);
    s->texture = texture;
    // The second texture's meaning depends on the kind of record: the resolve target for colour,
    // the stencil texture for depth.
    s->auxTexture = resolve;
    return s;
}

RenderSurfaceBase* CreateMetalDepthSurface(RenderSurfaceBase* existing,
                                           const std::shared_ptr<MTLTexture>& depth,
                                           const std::shared_ptr<MTLTexture>& stencil,
                                           const MetalSurfaceDescription& description)
{
    const int64_t id = existing ? existing->textureID : 0;
    RenderSurfaceMetal* s = FillRecord(existing, false, description);
    s->textureID = id;
    RegisterTexture(*s, depth);
    s->texture = depth;
    s->auxTexture = stencil;
    return s;
}

// A record that has only a size and a sample count. With identifier 0 and no textures,
// DestroyMetalSurface has nothing to unbind for it.
RenderSurfaceBase* CreateMetalDummySurface(RenderSurfaceBase* existing, bool color,
                                           const MetalSurfaceDescription& description)
{
    RenderSurfaceMetal* s = FillRecord(existing, color, description);
    s->textureID = 0;
    s->texture.reset();
    s->auxTexture.reset();
    return s;
}

void DestroyMetalSurface(RenderSurfaceBase* surface)
{
    RenderSurfaceMetal* s = Metal(surface);
    if (!s)
        return;
    // The number is unbound before the record goes, since it is read from the record. When the
    // device is already gone, only the record is freed.
    if (GfxDeviceMetal* device = GetMetalDevice())
        if (s->textureID != 0)
            device->UnbindTextureID(s->textureID);
    delete s;
}

void EngineBeginMetalFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth, int frame)
{
    if (GfxDeviceMetal* device = GetMetalDevice())
        device->StartFrame(Metal(color), Metal(depth), frame);
}

std::shared_ptr<MTLCommandBuffer> EngineGetMetalCommandBuffer()
{
    // Without a Metal device the caller gets null and has to cope with it; the same holds for the
    // function below.
    GfxDeviceMetal* device = GetMetalDevice();
    return device ? device->TakeCommandBuffer() : nullptr;
}

std::shared_ptr<MTLCommandBuffer> GetMetalCurrentCommandBuffer()
{
    GfxDeviceMetal* device = GetMetalDevice();
    return device ? device->CurrentCommandBuffer() : nullptr;
}

void EngineMetalFrameCompleted(int frame)
{
    if (GfxDeviceMetal* device = GetMetalDevice())
        device->SetCompletedFrame(frame);
}

void EngineSetMetalBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (GfxDeviceMetal* device = GetMetalDevice())
        device->SetBackBufferSurfaces(Metal(color), Metal(depth));
}

void EngineSetMetalRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (GfxDeviceMetal* device = GetMetalDevice())
        device->SetRenderTargetsDirect(Metal(color), Metal(depth));
}

void EngineBlitTargetToScreenMetal(const std::shared_ptr<MTLTexture>& texture, int targetWidth,
                                   int targetHeight, int screenWidth, int screenHeight)
{
    GfxDeviceMetal* device = GetMetalDevice();
    LowerResBlitTexture* blit = device ? GetLowerResBlitTexture(GetScreenManager()) : nullptr;
    // The size test also protects the divisions below, which would otherwise divide by zero.
    if (!device || !texture || !blit || blit->GetTextureID() == 0 || targetWidth <= 0 || targetHeight <= 0)
        return;
    CameraRegistry* registry = GetCameraRegistryPointer();
    // The window rectangle covers the whole screen only for the blit. No return lies between
    // setting it and putting the old one back, and a new early exit must keep it that way.
    const Rectf previous = registry ? registry->GetWindowRect() : Rectf();
    if (registry)
        registry->SetWindowRect(Rectf(0, 0, float(screenWidth), float(screenHeight)));
    blit->SetSize(targetWidth, targetHeight);
    // The texel height is negative here, unlike in the OpenGL ES blit: a target 640 high gives
    // -1/640.
    blit->SetTexelSize(1.0f / float(targetWidth), -1.0f / float(targetHeight));
    // The blit texture is drawn by its identifier, so the shell's texture has to be bound to that
    // number before Blit runs.
    device->BindTextureToID(blit->GetTextureID(), texture);
    device->SetTextureParams(blit->GetTextureID(), 2, 1, 1, 1, false, 0, 0);
    const float transparent[4] = {0, 0, 0, 0};
    device->Clear(kGfxClearColor, transparent, 1.0f, 0);
    GfxDepthState noDepth = {};
    device->SetDepthState(device->CreateDepthState(noDepth));
    Blit(blit, nullptr);
    if (registry)
        registry->SetWindowRect(previous);
    device->EndRenderPass();
}
