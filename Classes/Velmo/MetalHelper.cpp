/*
 * Manages the Metal textures of a display surface and the engine records that wrap them, from
 * building through to presenting a frame. The sized textures are built first and then wrapped;
 * where the drawable will be rendered into directly, the record starts as a placeholder, because a
 * drawable exists only for the length of a frame. Each frame then fetches a drawable, puts its
 * texture into the matching record, lets the engine render, blits a separate target to the screen
 * if there is one, and queues the present before the command buffer is committed. Which textures
 * are non-null decides the path taken at every stage.
 */
#include "Classes/Velmo/MetalHelper.h"

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/ShellFlags.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/Velmo/GlesHelper.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSException.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Metal/Metal.h"
#include "Platform/QuartzCore/CAMetalLayer.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPointsMetal.h"

#include <atomic>

namespace
{
const char* const kAssertUnit = "Classes/Velmo/MetalHelper";
// Number of the latest engine frame; 0 means none has begun.
std::atomic<int32_t> g_MetalFrameCounter{0};

// The screen side has one sample whatever the surface's MSAA setting, since drawables are not
// multisampled.
MetalSurfaceDescription SystemDescription(const VelmoDisplaySurfaceMTL* s)
{
    return {int(s->systemWidth), int(s->systemHeight), 1, true};
}
MetalSurfaceDescription TargetDescription(const VelmoDisplaySurfaceMTL* s)
{
    return {int(s->targetWidth), int(s->targetHeight), s->msaaSampleCount, true};
}

// The framework's texture descriptor class, looked up once.
MTLRef<MTLTextureDescriptor> NewTextureDescriptor()
{
    // A failed lookup leaves this null, so the next call tries again; only a found class is kept.
    static const MTLClassObject* cls = nullptr;
    if (!cls)
    {
        NSBundle* bundle = static_cast<NSBundle*>(AppShellGetMetalBundle());
        cls =
            bundle ? static_cast<const MTLClassObject*>(bundle->classNamed("MTLTextureDescriptor")) : nullptr;
    }
    return cls ? std::static_pointer_cast<MTLTextureDescriptor>(cls->make()) : nullptr;
}

// Sized by the target, not the screen. Null without a descriptor or a device, so callers test the
// result before labelling it.
MTLRef<MTLTexture> NewTexture(VelmoDisplaySurfaceMTL* s, MTLTextureType type, MTLPixelFormat format,
                              int samples)
{
    MTLRef<MTLTextureDescriptor> d = NewTextureDescriptor();
    if (!d || !s->device)
        return nullptr;
    d->textureType = type;
    d->width = s->targetWidth;
    d->height = s->targetHeight;
    d->depth = 1;
    d->pixelFormat = format;
    d->arrayLength = 1;
    d->mipmapLevelCount = 1;
    d->sampleCount = uint64_t(samples);
    return s->device->newTextureWithDescriptor(d);
}

VelmoDisplaySurfaceMTL* MainSurface()
{
    // The API is checked before the cast, because the main display's surface may belong to another
    // renderer.
    DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    return main && main->surface() && main->surface()->api == apiMetal
               ? static_cast<VelmoDisplaySurfaceMTL*>(main->surface())
               : nullptr;
}
} // namespace

void InitRenderingMTL()
{
    // The flag lives in the GLES capabilities but is set for Metal too; the other flags stay as
    // they are.
    g_GLESCapabilities.msaaSupported = true;
}

void BuildDrawableBufferMTL(VelmoDisplaySurfaceMTL* s)
{
    s->drawableTexture.reset();
    if (CAMetalLayer* layer = s->layer)
    {
        layer->setPresentsWithTransaction(false);
        layer->setDrawsAsynchronously(true);
        layer->setBackgroundColor(0, 0, 0, 1);
        layer->setDevice(s->device);
        layer->setPixelFormat(MTLPixelFormatBGRA8Unorm);
        // Lets the drawable's texture be used for more than rendering, such as being read or
        // copied from.
        layer->setFramebufferOnly(false);
        layer->setDrawableSize(CGSizeMake(s->systemWidth, s->systemHeight));
    }
    s->colorFormat = MTLPixelFormatBGRA8Unorm;
}

void ReleaseDrawableBufferMTL(VelmoDisplaySurfaceMTL* s)
{
    s->drawableTexture.reset();
}

void BuildTargetBuffersMTL(VelmoDisplaySurfaceMTL* s)
{
    // Clears leftovers first: a rebuild at screen size or without MSAA creates no replacement, and
    // a stale texture would steer later steps down the wrong path.
    ReleaseTargetBuffersMTL(s);
    // The target is a plain texture even when a texture cache was asked for:
    // the video texture caches serve camera and movie frames
    // (CMVideoSampling), not the display's render target.
    if (s->targetWidth != s->systemWidth || s->targetHeight != s->systemHeight || s->useTextureCache)
    {
        // A 1280x720 target on a 1920x1080 screen gets its own texture and is blitted later. With
        // equal sizes and no texture cache this stays null and the frame goes straight to the
        // drawable.
        s->targetColorTexture = NewTexture(s, MTLTextureType2D, MTLPixelFormatBGRA8Unorm, 1);
        if (s->targetColorTexture)
            s->targetColorTexture->setLabel("targetColorRT");
    }
    if (s->msaaSampleCount >= 2)
    {
        s->targetMsaaColorTexture =
            NewTexture(s, MTLTextureType2DMultisample, MTLPixelFormatBGRA8Unorm, s->msaaSampleCount);
        if (s->targetMsaaColorTexture)
            s->targetMsaaColorTexture->setLabel("targetAAColorRT");
    }
}

void ReleaseTargetBuffersMTL(VelmoDisplaySurfaceMTL* s)
{
    s->targetColorTexture.reset();
    s->targetMsaaColorTexture.reset();
    s->textureCacheTexture = s->pixelBuffer = s->textureCache = nullptr;
}

void BuildDepthBufferMTL(VelmoDisplaySurfaceMTL* s)
{
    s->depthTexture.reset();
    s->stencilTexture.reset();
    // Same threshold as the colour target, as attachments of one pass must agree on sample count:
    // 4 gives 4-sample textures, 0 or 1 a plain single-sample one.
    const bool msaa = s->msaaSampleCount >= 2;
    const MTLTextureType type = msaa ? MTLTextureType2DMultisample : MTLTextureType2D;
    const int samples = msaa ? s->msaaSampleCount : 1;
    s->depthTexture = NewTexture(s, type, MTLPixelFormatDepth32Float, samples);
    s->stencilTexture = NewTexture(s, type, MTLPixelFormatStencil8, samples);
}

void ReleaseDepthBufferMTL(VelmoDisplaySurfaceMTL* s)
{
    s->depthTexture.reset();
    s->stencilTexture.reset();
}

void WrapSurfaceBuffersMTL(VelmoDisplaySurfaceMTL* s)
{
    // With MSAA the second texture is the resolve destination. It is null here when there is no
    // separate target; BeginFrameMTL then supplies the drawable's texture.
    if (s->targetMsaaColorTexture)
        s->engineColorBuffer = CreateMetalColorSurface(s->engineColorBuffer, s->targetMsaaColorTexture,
                                                       s->targetColorTexture, TargetDescription(s));
    else if (s->targetColorTexture)
        s->engineColorBuffer = CreateMetalColorSurface(s->engineColorBuffer, s->targetColorTexture, nullptr,
                                                       TargetDescription(s));
    else
        s->engineColorBuffer = CreateMetalDummySurface(s->engineColorBuffer, true, SystemDescription(s));
    s->engineDepthBuffer = CreateMetalDepthSurface(s->engineDepthBuffer, s->depthTexture, s->stencilTexture,
                                                   TargetDescription(s));
    // Screen records are needed only as the destination of the blit. Without a separate target the
    // engine records stand for the screen, so old ones are destroyed.
    if (s->targetColorTexture)
    {
        s->systemColorBuffer = CreateMetalDummySurface(s->systemColorBuffer, true, SystemDescription(s));
        s->systemDepthBuffer = CreateMetalDummySurface(s->systemDepthBuffer, false, SystemDescription(s));
    }
    else
    {
        if (s->systemColorBuffer)
            DestroyMetalSurface(s->systemColorBuffer);
        if (s->systemDepthBuffer)
            DestroyMetalSurface(s->systemDepthBuffer);
        s->systemColorBuffer = s->systemDepthBuffer = nullptr;
    }
}

void ReleaseSurfaceRecordsMTL(VelmoDisplaySurfaceMTL* s)
{
    if (!s)
        return;
    // Walks the addresses of the fields so that the surface's own pointers are nulled; a second
    // call then finds nothing to destroy.
    for (RenderSurfaceBase** record :
         {&s->engineColorBuffer, &s->engineDepthBuffer, &s->systemColorBuffer, &s->systemDepthBuffer})
    {
        if (*record)
            DestroyMetalSurface(*record);
        *record = nullptr;
    }
}

void BeginFrameMTL(VelmoDisplaySurfaceMTL* s)
{
    // The old drawable goes back before a new one is requested: the layer's pool is small, and
    // nextDrawable can block while all are held.
    s->drawable.reset();
    s->drawable = s->layer ? s->layer->nextDrawable() : nullptr;
    s->drawableTexture = s->drawable ? s->drawable->texture() : nullptr;
    // The drawable's texture becomes the blit destination, the MSAA resolve destination or the
    // colour buffer itself, in that order of preference. With both a target and MSAA, the engine
    // record keeps resolving into the target.
    if (s->targetColorTexture)
        s->systemColorBuffer =
            CreateMetalColorSurface(s->systemColorBuffer, s->drawableTexture, nullptr, SystemDescription(s));
    else if (s->targetMsaaColorTexture)
        s->engineColorBuffer = CreateMetalColorSurface(s->engineColorBuffer, s->targetMsaaColorTexture,
                                                       s->drawableTexture, TargetDescription(s));
    else
        s->engineColorBuffer =
            CreateMetalColorSurface(s->engineColorBuffer, s->drawableTexture, nullptr, TargetDescription(s));
}

void BeginEngineFrameMTL()
{
    // fetch_add returns the old value, so adding 1 gives this frame's number: the first is 1. It
    // advances even when there is no Metal main surface.
    const int frame = g_MetalFrameCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
    VelmoDisplaySurfaceMTL* s = MainSurface();
    if (!s)
        return;
    if (s->engineColorBuffer && s->engineDepthBuffer)
        EngineBeginMetalFrame(s->engineColorBuffer, s->engineDepthBuffer, frame);
    else
        EngineBeginMetalFrame(s->systemColorBuffer, s->systemDepthBuffer, frame);
}

void PreparePresentMTL(VelmoDisplaySurfaceMTL* s)
{
    if (s->allowScreenCapture && EngineIsScreenshotRequested())
    {
        // Binds the engine's buffers for the capture, ahead of the switch to the screen buffers
        // below.
        if (s->engineColorBuffer && s->engineDepthBuffer)
            EngineSetMetalRenderTarget(s->engineColorBuffer, s->engineDepthBuffer);
        else
            EngineSetMetalRenderTarget(s->systemColorBuffer, s->systemDepthBuffer);
        EngineCaptureRequestedScreenshot();
    }
    if (s->targetColorTexture)
    {
        // Holds only if WrapSurfaceBuffersMTL ran after the target texture was built.
        NSAssert(s->systemColorBuffer != nullptr && s->systemDepthBuffer != nullptr,
                 "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        EngineSetMetalBackBufferSurfaces(s->systemColorBuffer, s->systemDepthBuffer);
        EngineSetMetalRenderTarget(s->systemColorBuffer, s->systemDepthBuffer);
        EngineBlitTargetToScreenMetal(s->targetColorTexture, int(s->targetWidth), int(s->targetHeight),
                                      int(s->systemWidth), int(s->systemHeight));
    }
    // Runs with or without a blit, but after it, so plugins find the frame already on its way to
    // the screen buffers.
    AppShellRenderPluginMethod(&RenderPluginDelegate::onFrameResolved);
}

void PresentDrawableMTL(VelmoDisplaySurfaceMTL* s)
{
    if (!s->drawable)
        return;
    // This only registers the present, which takes effect once the buffer is committed, so it has
    // to come before the commit.
    if (MTLRef<MTLCommandBuffer> buffer = GetMetalCurrentCommandBuffer())
        buffer->presentDrawable(s->drawable);
    if (PlatformHost* host = PlatformHost::Current())
        host->PresentNonGLFrame(int(s->systemWidth), int(s->systemHeight));
}

void EndFrameMTL(VelmoDisplaySurfaceMTL* s)
{
    // Both references are dropped so that the layer can reuse the drawable.
    s->drawableTexture.reset();
    s->drawable.reset();
}

void CommitFrameMTL()
{
    MTLRef<MTLCommandBuffer> buffer = EngineGetMetalCommandBuffer();
    if (!buffer)
        return;
    // Copied into the handler by value, since the GPU may finish after later frames have begun:
    // frame 7 still reports 7 when the counter reads 8.
    const int frame = g_MetalFrameCounter.load(std::memory_order_seq_cst);
    // Metal accepts completion handlers only before the commit.
    buffer->addCompletedHandler([frame](MTLCommandBuffer*) { EngineMetalFrameCompleted(frame); });
    buffer->commit();
}

int MetalFrameCounter()
{
    return g_MetalFrameCounter.load();
}

void ResetMetalFrameCounterForTesting()
{
    g_MetalFrameCounter.store(0);
}
