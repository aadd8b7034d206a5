// Surface records, back buffer and presenting for the OpenGL ES devices.
// Until the graphics device exists, the record is the small one below and the
// frame's rendering is a clear of the back buffer.
#include "Runtime/Core/Logging.h"
#include "Runtime/Platform/iOS/AppShellInterface.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/EngineInterim.h"
#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <GLES3/gl3.h>
#include <chrono>
#include <cstring>
#include <string>

// The shell's surfaces: the device's surface record plus the GL objects
// behind it.
struct InterimSurfaceGLES : RenderSurfaceBase
{
    // GL names only: DestroySurface frees the record and leaves the GL objects to whoever made
    // them.
    unsigned textureName = 0;
    unsigned renderbufferName = 0;
    // Stays 0 until RegisterExternalFramebuffer fills it in.
    unsigned framebuffer = 0;
    bool highPrecision = false; // 32-bit colour or 24-bit depth
};

namespace
{
// The pair last passed to SetBackBufferActive. These pointers do not own the records;
// DestroySurface clears them when their record goes.
InterimSurfaceGLES* g_ActiveColor = nullptr;
InterimSurfaceGLES* g_ActiveDepth = nullptr;

// Unchecked cast: the record must have come from FillSurface. Null stays null, which
// SetBackBufferActive relies on.
InterimSurfaceGLES* Gles(RenderSurfaceBase* surface)
{
    return static_cast<InterimSurfaceGLES*>(surface);
}
unsigned long g_FrameNumber = 0;
std::chrono::steady_clock::time_point g_LastPresent;

// Reuses the caller's record when there is one, so pointers already held to it, the active pair
// included, stay valid across a resize. The framebuffer field is left alone: a reused record keeps
// its old name until RegisterExternalFramebuffer runs again.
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
    // Clearing the active pointers before the delete lets the clear, blit and present functions
    // find no back buffer instead of a freed record.
    if (g_ActiveColor == surface)
        g_ActiveColor = nullptr;
    if (g_ActiveDepth == surface)
        g_ActiveDepth = nullptr;
    // The cast gives delete the same type that FillSurface allocated.
    delete Gles(surface);
}
} // namespace

// Null gives 0, so EngineSetBackBufferSurfaces can pass on a missing colour surface without a
// check.
int EngineSurfaceWidth(const RenderSurfaceBase* surface)
{
    return surface ? surface->width : 0;
}

int EngineSurfaceHeight(const RenderSurfaceBase* surface)
{
    return surface ? surface->height : 0;
}

RenderSurfaceBase* CreateExternalColorSurface(int, RenderSurfaceBase* existing, unsigned textureName,
                                              unsigned renderbufferName, int width, int height,
                                              bool color32Bit, int sampleCount, bool backBuffer)
{
    return FillSurface(existing, true, textureName, renderbufferName, width, height, color32Bit, sampleCount,
                       backBuffer);
}

RenderSurfaceBase* CreateExternalDepthSurface(int, RenderSurfaceBase* existing, unsigned textureName,
                                              unsigned renderbufferName, int width, int height,
                                              bool depth24Bit, int sampleCount, bool backBuffer)
{
    return FillSurface(existing, false, textureName, renderbufferName, width, height, depth24Bit, sampleCount,
                       backBuffer);
}

void DestroyExternalColorSurface(int, RenderSurfaceBase* surface)
{
    DestroySurface(surface);
}

void DestroyExternalDepthSurface(int, RenderSurfaceBase* surface)
{
    DestroySurface(surface);
}

// Both records share one framebuffer name, and either may be null.
void RegisterExternalFramebuffer(int, RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                 unsigned framebuffer)
{
    if (color)
        Gles(color)->framebuffer = framebuffer;
    if (depth)
        Gles(depth)->framebuffer = framebuffer;
}

// Call after RegisterExternalFramebuffer, since the framebuffer bound here is read from the colour
// record. A null colour surface leaves no active back buffer, and GL's current binding and
// viewport are not touched.
void SetBackBufferActive(int, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    g_ActiveColor = Gles(color);
    g_ActiveDepth = Gles(depth);
    // The shell may activate surfaces before the device exists; InterimPublishBackBuffer hands
    // them over later.
    if (IsGfxDevice())
    {
        GetGfxDevice().SetBackBufferColorSurface(color);
        GetGfxDevice().SetBackBufferDepthSurface(depth);
    }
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
            // Set only on success: without a current context glGetString returns null, and the
            // next call tries again.
            read = true;
        }
    }
    // An empty name would search for two spaces, which a driver list that already ends in a space
    // contains once padded.
    if (!name || !*name)
        return false;
    // The spaces on both sides force whole-name matches: "GL_EXT_foo" is not found in a list that
    // only holds "GL_EXT_foobar".
    return extensions.find(std::string(" ") + name + " ") != std::string::npos;
}

void EngineBlitTargetToScreenGLES(unsigned textureName, int targetWidth, int targetHeight, int screenWidth,
                                  int screenHeight)
{
    if (!g_ActiveColor || textureName == 0)
        return;
    // Stretch the target texture over the active back buffer.
    GLuint source = 0;
    glGenFramebuffers(1, &source);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureName, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g_ActiveColor->framebuffer);
    glBlitFramebuffer(0, 0, targetWidth, targetHeight, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    // Rebinds both the read and draw targets before the delete. Deleting a framebuffer that is
    // still bound would reset that binding to 0.
    glBindFramebuffer(GL_FRAMEBUFFER, g_ActiveColor->framebuffer);
    glDeleteFramebuffers(1, &source);
}

// Blocks until the GL has completed every command issued so far.
void EngineFinishRendering()
{
    glFinish();
}

// Numbers and times the frame, then passes the stats to the shell. They live on this stack frame,
// so the pointer is good only during the call.
void PresentFrameThroughShell()
{
    const auto now = std::chrono::steady_clock::now();
    const PlayerFrameTimings& timings = GetPlayerFrameTimings();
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
    // The first frame has no earlier present to measure from and reports 0. After that it is the
    // gap in seconds between presents: 2.000 then 2.033 gives 0.033.
    stats.frameTime = g_FrameNumber == 1 ? 0.0 : std::chrono::duration<double>(now - g_LastPresent).count();
    // Uses the time taken at the top, so time spent in the shell's present counts towards the next
    // frame.
    g_LastPresent = now;
    if (AppShellPresent)
        AppShellPresent(&stats);
}

// Any API but 2 or 3 is refused, including the 0 that EngineGetRenderingAPI gives when nothing
// selects one.
bool InterimInitializeGfxDevice()
{
    const int api = EngineGetRenderingAPI();
    if (api != 2 && api != 3)
        return false;
    if (SetupGLESMainDisplay)
        SetupGLESMainDisplay(api);
    // A version string comes back only with a current context, so this tests whether the set-up
    // produced one.
    return glGetString(GL_VERSION) != nullptr;
}

// The colour array is read only when kGfxClearColor is set. The back buffer stays bound
// afterwards.
void InterimClearBackBuffer(int clearFlags, const float color[4], float depth, int stencil)
{
    if (!g_ActiveColor)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, g_ActiveColor->framebuffer);
    // glClear ignores the viewport; this sets it for the draws that follow.
    glViewport(0, 0, g_ActiveColor->width, g_ActiveColor->height);
    GLbitfield mask = 0;
    if (clearFlags & kGfxClearColor)
    {
        glClearColor(color[0], color[1], color[2], color[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearDepth)
    {
        glClearDepthf(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearStencil)
    {
        glClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
}

// EngineStartGraphics calls this right after creating the 2.0 device, which missed any earlier
// SetBackBufferActive.
void InterimPublishBackBuffer()
{
    if (!IsGfxDevice())
        return;
    GetGfxDevice().SetBackBufferColorSurface(g_ActiveColor);
    GetGfxDevice().SetBackBufferDepthSurface(g_ActiveDepth);
}

// 0 means no active back buffer, or one whose framebuffer is not registered yet.
unsigned InterimBackBufferFramebuffer()
{
    return g_ActiveColor ? g_ActiveColor->framebuffer : 0u;
}

void InterimPresentFrame()
{
    if (!g_ActiveColor)
        return;
    PresentFrameThroughShell();
}
