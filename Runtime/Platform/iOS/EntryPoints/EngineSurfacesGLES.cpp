// Surface records, back buffer and presenting for the OpenGL ES devices. On
// OpenGL ES 3.0 the records are the device's own render surfaces and its
// framebuffer cache holds the shell's framebuffers; on 2.0, until its device
// exists, the record is the small one below and the frame's rendering is a
// clear of the back buffer.
#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GfxDevicePlatformHooks.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineInterim.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Textures/LowerResBlitTexture.h"
#include "Runtime/Textures/ScreenManager.h"

#include "Runtime/GfxDevice/GLES/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Platform/Host/PlatformHost.h"

#include <GLES3/gl3.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// The shell's surfaces: the device's surface record plus the GL objects
// behind it.
struct InterimSurfaceGLES : RenderSurfaceBase
{
    unsigned textureName = 0;
    unsigned renderbufferName = 0;
    unsigned framebuffer = 0;
    bool highPrecision = false; // 32-bit colour or 24-bit depth
};

namespace
{
InterimSurfaceGLES* g_ActiveColor = nullptr;
InterimSurfaceGLES* g_ActiveDepth = nullptr;
// The framebuffer of the active back buffer, whichever API made it.
unsigned g_ActiveFramebuffer = 0;
int g_ActiveWidth = 0;
int g_ActiveHeight = 0;

InterimSurfaceGLES* Gles(RenderSurfaceBase* surface)
{
    return static_cast<InterimSurfaceGLES*>(surface);
}
std::atomic<unsigned long> g_FrameNumber{0};
std::chrono::steady_clock::time_point g_LastPresent;

RenderSurfaceBase* FillSurface(RenderSurfaceBase* existing, bool color, unsigned texture,
                               unsigned renderbuffer, int width, int height, bool highPrecision, int samples,
                               bool backBuffer)
{
    InterimSurfaceGLES* s = existing ? Gles(existing) : new InterimSurfaceGLES();
    s->textureID = 0;
    s->flags = 0;
    s->colorSurface = color;
    s->textureName = texture;
    s->renderbufferName = renderbuffer;
    s->width = width;
    s->height = height;
    s->highPrecision = highPrecision;
    s->samples = samples;
    s->backBuffer = backBuffer;
    return s;
}

void DestroySurface(RenderSurfaceBase* surface)
{
    if (!surface)
        return;
    if (g_ActiveColor == surface)
        g_ActiveColor = nullptr;
    if (g_ActiveDepth == surface)
        g_ActiveDepth = nullptr;
    delete Gles(surface);
}
} // namespace

int EngineSurfaceWidth(const RenderSurfaceBase* surface)
{
    return surface ? surface->width : 0;
}

int EngineSurfaceHeight(const RenderSurfaceBase* surface)
{
    return surface ? surface->height : 0;
}

RenderSurfaceBase* CreateExternalColorSurface(int api, RenderSurfaceBase* existing, unsigned textureName,
                                              unsigned renderbufferName, int width, int height,
                                              bool color32Bit, int sampleCount, bool backBuffer)
{
    if (api >= 3)
        return CreateExternalColorSurfaceGLES3(existing, textureName, renderbufferName, width, height,
                                               color32Bit, sampleCount, backBuffer);
    return FillSurface(existing, true, textureName, renderbufferName, width, height, color32Bit, sampleCount,
                       backBuffer);
}

RenderSurfaceBase* CreateExternalDepthSurface(int api, RenderSurfaceBase* existing, unsigned textureName,
                                              unsigned renderbufferName, int width, int height,
                                              bool depth24Bit, int sampleCount, bool backBuffer)
{
    if (api >= 3)
        return CreateExternalDepthSurfaceGLES3(existing, textureName, renderbufferName, width, height,
                                               depth24Bit, sampleCount, backBuffer);
    return FillSurface(existing, false, textureName, renderbufferName, width, height, depth24Bit, sampleCount,
                       backBuffer);
}

void DestroyExternalColorSurface(int api, RenderSurfaceBase* surface)
{
    if (api >= 3)
        DestroyExternalColorSurfaceGLES3(surface);
    else
        DestroySurface(surface);
}

void DestroyExternalDepthSurface(int api, RenderSurfaceBase* surface)
{
    if (api >= 3)
        DestroyExternalDepthSurfaceGLES3(surface);
    else
        DestroySurface(surface);
}

void RegisterExternalFramebuffer(int api, RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                 unsigned framebuffer)
{
    if (api >= 3)
    {
        RegisterExternalFramebufferGLES3(color, depth, framebuffer);
        return;
    }
    if (color)
        Gles(color)->framebuffer = framebuffer;
    if (depth)
        Gles(depth)->framebuffer = framebuffer;
}

void SetBackBufferActive(int api, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The shell makes its main surface current every frame: GL work, and
    // records the render thread reads when it presents.
    GfxDeviceOwnershipScope ownership;
    g_ActiveWidth = EngineSurfaceWidth(color);
    g_ActiveHeight = EngineSurfaceHeight(color);
    if (api >= 3)
    {
        // The device keeps its back-buffer placeholders; they take the size.
        SetBackBufferActiveGLES3(color, depth);
        const FramebufferGLES30* record = GetBackBufferFramebufferGLES30();
        g_ActiveFramebuffer = record ? record->name : 0;
        if (color)
            glViewport(0, 0, color->width, color->height);
        return;
    }
    g_ActiveColor = Gles(color);
    g_ActiveDepth = Gles(depth);
    if (IsGfxDevice())
    {
        GetGfxDevice().SetBackBufferColorSurface(color);
        GetGfxDevice().SetBackBufferDepthSurface(depth);
        // Behind a threaded client the device itself keeps them too.
        GetRealGfxDevice().SetBackBufferColorSurface(color);
        GetRealGfxDevice().SetBackBufferDepthSurface(depth);
    }
    g_ActiveFramebuffer = color ? Gles(color)->framebuffer : 0;
    if (color)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, Gles(color)->framebuffer);
        glViewport(0, 0, color->width, color->height);
    }
}

bool EngineHasGLExtension(const char* name)
{
    // Read once from the first context asked; every context of the process
    // comes from the same driver.
    static std::string extensions;
    static bool read = false;
    if (!read)
    {
        const char* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (text)
        {
            extensions = std::string(" ") + text + " ";
            read = true;
        }
    }
    if (!name || !*name)
        return false;
    return extensions.find(std::string(" ") + name + " ") != std::string::npos;
}

void EngineBlitTargetToScreenGLES(unsigned textureName, int targetWidth, int targetHeight, int screenWidth,
                                  int screenHeight)
{
    if (g_ActiveWidth <= 0 || textureName == 0 || targetWidth <= 0 || targetHeight <= 0)
        return;
    LowerResBlitTexture* texture = IsGfxDevice() ? GetLowerResBlitTexture(GetScreenManager()) : nullptr;
    if (texture == nullptr || texture->GetTextureID() == 0)
    {
        // No device (its frame is a clear of the back buffer) or no screen
        // manager: stretch the target with a framebuffer blit instead.
        GLuint source = 0;
        glGenFramebuffers(1, &source);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureName, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g_ActiveFramebuffer);
        glBlitFramebuffer(0, 0, targetWidth, targetHeight, 0, 0, screenWidth, screenHeight,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, g_ActiveFramebuffer);
        glDeleteFramebuffers(1, &source);
        return;
    }

    // Cameras measure against the whole drawable while the blit draws.
    CameraRegistry* registry = GetCameraRegistryPointer();
    const Rectf previousWindow = registry != nullptr ? registry->GetWindowRect() : Rectf();
    if (registry != nullptr)
        registry->SetWindowRect(Rectf(0, 0, float(screenWidth), float(screenHeight)));

    texture->SetSize(targetWidth, targetHeight);
    texture->SetTexelSize(1.0f / float(targetWidth), 1.0f / float(targetHeight));
    // The shell's target texture becomes the blit texture's content; its
    // sampler (bilinear, clamped) was set when the shell made it.
    SetTextureIdMapGLES(texture->GetTextureID(), intptr_t(textureName));

    GfxDevice& device = GetGfxDevice();
    // The shell's buffer work (rebuilt targets, resolves) happened behind the
    // device's back: nothing it remembers about bound objects holds.
    device.InvalidateState();
    const float transparent[4] = {0, 0, 0, 0};
    device.Clear(kGfxClearColor, transparent, 1.0f, 0);
    GfxDepthState noDepth = {};
    noDepth.depthWrite = false;
    noDepth.depthFunc = 0;
    device.SetDepthState(device.CreateDepthState(noDepth));
    Blit(texture, nullptr);
    // The next frame renders into the target again, maybe rebuilt by then.
    device.InvalidateState();

    if (registry != nullptr)
        registry->SetWindowRect(previousWindow);
}

void EngineFinishRendering()
{
    GfxDeviceOwnershipScope ownership;
    glFinish();
}

void EngineDisplayDisconnected(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Whatever the display still draws has to finish before its buffers go.
    {
        GfxDeviceOwnershipScope ownership;
        glFinish();
    }
    std::vector<Object*> cameras;
    Object::FindObjectsOfType(Camera::kClassID, &cameras);
    for (Object* object : cameras)
    {
        Camera* camera = static_cast<Camera*>(object);
        const bool intoColor =
            color != nullptr && camera->GetColorSurfaceCount() > 0 && camera->GetColorSurface(0) == color;
        const bool intoDepth = depth != nullptr && camera->GetDepthSurface() == depth;
        if (intoColor || intoDepth)
            camera->SetTargetTexture(nullptr);
    }
}

void ResetPresentedFrameCount()
{
    g_FrameNumber = 0;
}

namespace
{
// The timings of the frame being presented, taken on the main thread; the
// present may run on the device's thread while the next frame is timed.
std::mutex g_PresentTimingsMutex;
PlayerFrameTimings g_PresentTimings;
} // namespace

void EngineAcquireGfxContext()
{
    if (IsGfxDeviceThreadedHere())
        GetGfxDevice().AcquireThreadOwnership();
}

void EngineReleaseGfxContext()
{
    if (IsGfxDeviceThreadedHere())
        GetGfxDevice().ReleaseThreadOwnership();
}

void SnapshotFrameTimingsForPresent()
{
    std::lock_guard<std::mutex> lock(g_PresentTimingsMutex);
    g_PresentTimings = GetPlayerFrameTimings();
}

void PresentFrameThroughShell()
{
    const auto now = std::chrono::steady_clock::now();
    PlayerFrameTimings timings;
    {
        std::lock_guard<std::mutex> lock(g_PresentTimingsMutex);
        timings = g_PresentTimings;
    }
    VelmoFrameStats stats;
    stats.fixedBehaviourUpdateTime = timings.fixedBehaviourUpdateTime;
    stats.physicsTime = timings.physicsTime;
    stats.behaviourUpdateTime = timings.behaviourUpdateTime;
    stats.delayedCallTime = timings.delayedCallTime;
    stats.skinningTime = timings.skinningTime;
    stats.animationTime = timings.animationTime;
    stats.renderTime = timings.renderTime;
    stats.fixedStepCount = timings.fixedStepCount;
    stats.frameNumber = ++g_FrameNumber;
    stats.frameTime = g_FrameNumber == 1 ? 0.0 : std::chrono::duration<double>(now - g_LastPresent).count();
    g_LastPresent = now;
    if (AppShellPresent)
        AppShellPresent(&stats);
}

bool InterimInitializeGfxDevice()
{
    const int api = EngineGetRenderingAPI();
    if (api != 2 && api != 3)
        return false;
    if (SetupGLESMainDisplay)
        SetupGLESMainDisplay(api);
    return glGetString(GL_VERSION) != nullptr;
}

void InterimPublishBackBuffer()
{
    if (!IsGfxDevice())
        return;
    GetGfxDevice().SetBackBufferColorSurface(g_ActiveColor);
    GetGfxDevice().SetBackBufferDepthSurface(g_ActiveDepth);
    GetRealGfxDevice().SetBackBufferColorSurface(g_ActiveColor);
    GetRealGfxDevice().SetBackBufferDepthSurface(g_ActiveDepth);
}

unsigned InterimBackBufferFramebuffer()
{
    return g_ActiveColor ? g_ActiveColor->framebuffer : 0u;
}

bool EngineIsScreenshotRequested()
{
    const PlatformHost* host = PlatformHost::Current();
    // A frame drawn clipped has no picture to read back.
    return host && host->IsCapturingFrames() && IsGfxDevice() && !GetGfxDevice().IsClippingAllDrawing();
}

void EngineSetClipAllDrawing(bool clip)
{
    if (IsGfxDevice())
        GetGfxDevice().SetClipAllDrawing(clip);
}

void EngineClipFrameNobodyReads()
{
    const PlatformHost* host = PlatformHost::Current();
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const bool drawOnlyKept = host != nullptr && host->DrawsOnlyKeptFrames();
    if (!drawOnlyKept && !device.IsClippingAllDrawing())
        return;
    // A render thread shows a frame after the main thread has moved on: the
    // count of frames shown names the frame about to be made only once the
    // frames sent have been shown.
    device.WaitForPresents();
    device.SetClipAllDrawing(drawOnlyKept && !host->ShouldDrawFrame(host->PresentedFrames() + 1));
}

void EngineCaptureRequestedScreenshot()
{
    // The presented frame is read back through the device (which resolves a
    // multisampled back buffer) and handed to the host as the frame shown.
    PlatformHost* host = PlatformHost::Current();
    if (!host || !IsGfxDevice())
        return;
    // Metal keeps no GL back buffer: its back-buffer record gives the size.
    int width = g_ActiveWidth, height = g_ActiveHeight;
    if (const RenderSurfaceBase* back = GetGfxDevice().GetBackBufferColorSurface();
        back && GetGfxDevice().GetRenderer() == kGfxRendererMetal)
        width = back->width, height = back->height;
    if (width <= 0 || height <= 0)
        return;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    if (GetGfxDevice().CaptureScreenshot(0, 0, width, height, pixels.data()))
        host->SupplyFrame(pixels.data(), width, height);
}

void InstallGfxDevicePlatformHooks()
{
    // A hook already filled stays: a test that watches the presents wraps
    // the one installed here.
    GfxDevicePlatformHooks& hooks = GetGfxDevicePlatformHooks();
    if (hooks.presentFrame == nullptr)
        hooks.presentFrame = &PresentFrameThroughShell;
    if (hooks.backBufferFramebuffer == nullptr)
        hooks.backBufferFramebuffer = &InterimBackBufferFramebuffer;
}
