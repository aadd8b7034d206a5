/*
 * Builds and releases the GL objects behind a display surface, and resolves, scales and presents
 * its frames. A frame is drawn into the multisample framebuffer if there is one, else into the
 * target texture, else straight into the drawable; PreparePresentGLES moves the result towards the
 * drawable and PresentDrawableGLES shows it. InitRenderingGLES has to fill the shared capabilities
 * before buffers are built. The drawable comes first, then the target, then depth, then the
 * engine's records, since each step reads names or formats set by earlier ones. Surface work runs
 * under a ContextSwitch, which puts the caller's context back.
 */
#define EGL_NO_X11
#include "Classes/Velmo/GlesHelper.h"

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/ShellFlags.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSException.h"
#include "Platform/OpenGLES/EAGLContext.h"
#include "Platform/QuartzCore/CAEAGLLayer.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <cstdio>

namespace
{
const char* const kAssertUnit = "Classes/Velmo/GlesHelper";
// Cached context of the main display. Set-up and recreation after a loss replace it, and
// MakeMainDisplayContextCurrent fills it when it is still null.
EAGLContext* g_MainDisplayContext = nullptr;

// The do-while wrapper makes the call and its check one statement, so the macro can stand as the
// unbraced branch of an if with an else.
#define GLES_CHK(expr)                                                                                       \
    do                                                                                                       \
    {                                                                                                        \
        expr;                                                                                                \
        CheckGLError(kAssertUnit, __LINE__);                                                                 \
    } while (0)

// The gameplay-video recorder's replacements of the resolve and blit calls:
// they perform the GL operation with the arguments given.
void RecorderResolveMultisampleFramebufferAPPLE()
{
    using Resolve = void (*)();
    // Looked up on the first call only. eglGetProcAddress may return a pointer even for a function
    // the context does not support, so callers test g_GLESCapabilities first; the null test alone
    // does not prove support.
    static Resolve resolve =
        reinterpret_cast<Resolve>(eglGetProcAddress("glResolveMultisampleFramebufferAPPLE"));
    if (resolve)
        resolve();
}

void RecorderBlitFramebuffer(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1,
                             GLint dy1, GLbitfield mask, GLenum filter)
{
    glBlitFramebuffer(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
}

void RenderbufferStorageMultisampleAPPLE(GLenum target, GLsizei samples, GLenum format, GLsizei w, GLsizei h)
{
    using Storage = void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
    static Storage storage =
        reinterpret_cast<Storage>(eglGetProcAddress("glRenderbufferStorageMultisampleAPPLE"));
    if (storage)
        storage(target, samples, format, w, h);
}

void DiscardFramebufferEXT(GLenum target, GLsizei count, const GLenum* attachments)
{
    using Discard = void (*)(GLenum, GLsizei, const GLenum*);
    static Discard discard = reinterpret_cast<Discard>(eglGetProcAddress("glDiscardFramebufferEXT"));
    if (discard)
        discard(target, count, attachments);
}

// Falls back to the API stored in the surface when it has no context, so the engine's records can
// still be dropped then.
int ContextAPI(const VelmoDisplaySurfaceGLES* surface)
{
    return surface->context ? surface->context->API() : surface->api;
}

// Works on the renderbuffer currently bound to GL_RENDERBUFFER, so the caller binds it first.
// Colour and depth both come through here and so get the same size and sample count, which a
// complete framebuffer requires.
void AllocateMultisampleStorage(const VelmoDisplaySurfaceGLES* surface, GLenum format)
{
    if (ContextAPI(surface) >= 3)
        GLES_CHK(glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface->msaaSampleCount, format,
                                                  surface->targetWidth, surface->targetHeight));
    else
        GLES_CHK(RenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, surface->msaaSampleCount, format,
                                                     surface->targetWidth, surface->targetHeight));
}

// Tells the driver that the contents need not be kept. On ES2 without the extension nothing
// happens, which is harmless because a discard is only a hint.
void DiscardAttachments(const VelmoDisplaySurfaceGLES* surface, GLenum target, GLsizei count,
                        const GLenum* attachments)
{
    if (ContextAPI(surface) >= 3)
        GLES_CHK(glInvalidateFramebuffer(target, count, attachments));
    else if (g_GLESCapabilities.discardSupported)
        GLES_CHK(DiscardFramebufferEXT(target, count, attachments));
}

// Zeroes the caller's field as well, so a second release does nothing and later tests of the name
// see that no buffer exists.
void DeleteRenderbuffer(uint32_t& name)
{
    if (name)
        GLES_CHK(glDeleteRenderbuffers(1, &name));
    name = 0;
}

void DeleteFramebuffer(uint32_t& name)
{
    if (name)
        GLES_CHK(glDeleteFramebuffers(1, &name));
    name = 0;
}
} // namespace

GLESCapabilities g_GLESCapabilities;

// glGetError returns one recorded error and clears it. An error left by an earlier unchecked call
// is therefore printed with the line of the next check.
void CheckGLError(const char* source, int line)
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::printf("OpenGLES error 0x%04X in %s:%i\n", error, source, line);
}

void InitRenderingGLES()
{
    const int api = VelmoSelectedRenderingAPI();
    NSAssert(api == apiOpenGLES2 || api == apiOpenGLES3, "api == apiOpenGLES2 || api == apiOpenGLES3");
    if (api == apiOpenGLES3)
    {
        // ES3 has these three features in its core, so no extension is asked for; on ES2 each
        // depends on its own extension.
        g_GLESCapabilities.discardSupported = true;
        g_GLESCapabilities.msaaSupported = true;
        g_GLESCapabilities.packedDepthStencilSupported = true;
        return;
    }
    g_GLESCapabilities.discardSupported = EngineHasGLExtension("GL_EXT_discard_framebuffer");
    g_GLESCapabilities.msaaSupported = EngineHasGLExtension("GL_APPLE_framebuffer_multisample");
    g_GLESCapabilities.packedDepthStencilSupported = EngineHasGLExtension("GL_OES_packed_depth_stencil");
}

// With a parent, the new context takes its API and sharegroup, so textures and renderbuffers are
// shared between the two. Without one, ES3 is tried first, and a failed creation falls through to
// ES2. The result is null when neither can be made.
EAGLContext* NewEAGLContext(EAGLContext* parent)
{
    if (parent)
        return EAGLContext::initWithAPI(parent->API(), parent->sharegroup());
    if (g_ShellFlags.systemAtLeast7_0 && EngineSupportsRenderingAPI(apiOpenGLES3))
        if (EAGLContext* context = EAGLContext::initWithAPI(kEAGLRenderingAPIOpenGLES3))
            return context;
    if (EngineSupportsRenderingAPI(apiOpenGLES2))
        return EAGLContext::initWithAPI(kEAGLRenderingAPIOpenGLES2);
    return nullptr;
}

// Remembers the current context and makes the wanted one current for the life of the object.
// Nothing is switched when it is already current.
ContextSwitch::ContextSwitch(EAGLContext* context)
    : m_Wanted(context), m_Previous(EAGLContext::currentContext())
{
    if (m_Previous != m_Wanted)
        EAGLContext::setCurrentContext(m_Wanted);
}

ContextSwitch::~ContextSwitch()
{
    // Compares the contexts seen at construction, not the one current now. If the wanted context
    // was already current, a change made inside the scope is not undone, so code in the scope must
    // leave the context as it found it.
    if (m_Previous != m_Wanted)
        EAGLContext::setCurrentContext(m_Previous);
}

void MakeContextCurrent(EAGLContext* context)
{
    EAGLContext::setCurrentContext(context);
}

// Gives the renderbuffer bound to GL_RENDERBUFFER its storage from the layer. The context has to
// be current, and size and format follow the layer, so its drawable properties are set beforehand.
bool AttachDrawableStorage(EAGLContext* context, CAEAGLLayer* layer)
{
    return context->renderbufferStorage(GL_RENDERBUFFER, layer);
}

bool DetachDrawableStorage(EAGLContext* context)
{
    return context->renderbufferStorage(GL_RENDERBUFFER, nullptr);
}

void BuildDrawableBufferGLES(VelmoDisplaySurfaceGLES* surface)
{
    // Old objects go first; generating new names over the old fields would leak them.
    ReleaseDrawableBufferGLES(surface);
    ContextSwitch cs(surface->context);

    EAGLDrawableProperties properties;
    // Without retained backing the drawable's contents are undefined after a present, so each
    // frame has to be drawn in full.
    properties.retainedBacking = false;
    properties.colorFormat = surface->color32Bit ? kEAGLColorFormatRGBA8 : kEAGLColorFormatRGB565;
    surface->layer->setOpaque(true);
    surface->layer->setDrawableProperties(properties);
    // Must match the layer's format chosen above. BuildTargetBuffersGLES reads it for the
    // multisample colour buffer, and a multisample resolve needs equal formats on both sides.
    surface->colorFormat = surface->color32Bit ? GL_RGBA8 : GL_RGB565;

    GLES_CHK(glGenRenderbuffers(1, &surface->drawableColorBuffer));
    GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->drawableColorBuffer));
    AttachDrawableStorage(surface->context, surface->layer);
    CheckGLError(kAssertUnit, __LINE__);

    GLES_CHK(glGenFramebuffers(1, &surface->drawableFramebuffer));
    GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, surface->drawableFramebuffer));
    GLES_CHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                       surface->drawableColorBuffer));
}

// Does nothing without a context. It reads the target and multisample framebuffer names to decide
// who owns the depth buffer, so running it after ReleaseTargetBuffersGLES, which zeroes them,
// deletes the depth buffer too.
void ReleaseDrawableBufferGLES(VelmoDisplaySurfaceGLES* surface)
{
    if (!surface->context)
        return;
    ContextSwitch cs(surface->context);
    GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, 0));
    GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    if (surface->drawableColorBuffer)
    {
        // The buffer is bound again because detaching acts on the bound renderbuffer. The layer's
        // storage is let go before the name is deleted.
        GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->drawableColorBuffer));
        DetachDrawableStorage(surface->context);
        CheckGLError(kAssertUnit, __LINE__);
        GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, 0));
        DeleteRenderbuffer(surface->drawableColorBuffer);
    }
    // Without a target or multisample framebuffer the depth buffer belongs to
    // the drawable framebuffer.
    if (!surface->targetFramebuffer && !surface->msaaFramebuffer && surface->depthBuffer)
        DeleteRenderbuffer(surface->depthBuffer);
    DeleteFramebuffer(surface->drawableFramebuffer);
}

void BuildTargetBuffersGLES(VelmoDisplaySurfaceGLES* surface)
{
    ReleaseTargetBuffersGLES(surface);
    ContextSwitch cs(surface->context);

    // An intermediate target is needed only when the rendering size differs from the screen's or a
    // texture cache was asked for. A 1024x768 target on a 2048x1536 screen gets a texture; with
    // equal sizes and no cache the names stay 0 and drawing goes straight to the drawable.
    if (surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight ||
        surface->useTextureCache)
    {
        // The target is always an ordinary texture, as when a cache cannot
        // be created: the video texture caches serve camera and movie
        // frames (CMVideoSampling), not the display's render target.
        GLES_CHK(glGenTextures(1, &surface->targetColorTexture));
        GLES_CHK(glBindTexture(GL_TEXTURE_2D, surface->targetColorTexture));
        // The texture has a single level, and the default minification filter expects mipmaps,
        // which would leave it incomplete. Clamping is likewise required on ES2 for sizes that are
        // not powers of two.
        GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        // ES2 wants the internal format equal to the format, so the type selects the depth: RGBA
        // with bytes gives 8 bits a channel, RGB with 5_6_5 gives 16 bits a pixel, in line with
        // colorFormat.
        const GLenum format = surface->color32Bit ? GL_RGBA : GL_RGB;
        const GLenum type = surface->color32Bit ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_5_6_5;
        GLES_CHK(glTexImage2D(GL_TEXTURE_2D, 0, format, surface->targetWidth, surface->targetHeight, 0,
                              format, type, nullptr));
        GLES_CHK(glGenFramebuffers(1, &surface->targetFramebuffer));
        GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFramebuffer));
        GLES_CHK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                        surface->targetColorTexture, 0));
        GLES_CHK(glBindTexture(GL_TEXTURE_2D, 0));
    }

    // A sample count of 0 or 1 means no multisampling. The names then stay 0, which is how the
    // later steps know to use the target or the drawable.
    if (g_GLESCapabilities.msaaSupported && surface->msaaSampleCount >= 2)
    {
        GLES_CHK(glGenRenderbuffers(1, &surface->msaaColorBuffer));
        GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorBuffer));
        GLES_CHK(glGenFramebuffers(1, &surface->msaaFramebuffer));
        GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, surface->msaaFramebuffer));
        AllocateMultisampleStorage(surface, surface->colorFormat);
        GLES_CHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                           surface->msaaColorBuffer));
    }
}

void ReleaseTargetBuffersGLES(VelmoDisplaySurfaceGLES* surface)
{
    if (!surface->context)
        return;
    ContextSwitch cs(surface->context);
    // A texture that came from a cache belongs to the cache and is not deleted here. The test has
    // to come before textureCacheTexture is cleared below.
    if (surface->targetColorTexture && !surface->textureCacheTexture)
        GLES_CHK(glDeleteTextures(1, &surface->targetColorTexture));
    surface->textureCacheTexture = nullptr;
    surface->pixelBuffer = nullptr;
    surface->textureCache = nullptr;
    surface->targetColorTexture = 0;
    DeleteFramebuffer(surface->targetFramebuffer);
    DeleteRenderbuffer(surface->msaaColorBuffer);
    DeleteFramebuffer(surface->msaaFramebuffer);
}

void ReleaseDepthBufferGLES(VelmoDisplaySurfaceGLES* surface)
{
    if (!surface->context)
        return;
    ContextSwitch cs(surface->context);
    DeleteRenderbuffer(surface->depthBuffer);
}

void BuildDepthBufferGLES(VelmoDisplaySurfaceGLES* surface)
{
    ReleaseDepthBufferGLES(surface);
    ContextSwitch cs(surface->context);

    // Stencil comes only with packed 24-bit depth. Without the packed format a 24-bit request gets
    // depth alone, and a 16-bit request never has stencil.
    if (surface->depth24Bit && g_GLESCapabilities.packedDepthStencilSupported)
        surface->depthFormat = GL_DEPTH24_STENCIL8;
    else if (surface->depth24Bit)
        surface->depthFormat = GL_DEPTH_COMPONENT24;
    else
        surface->depthFormat = GL_DEPTH_COMPONENT16;

    GLES_CHK(glGenRenderbuffers(1, &surface->depthBuffer));
    GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->depthBuffer));
    // The same condition as for the multisample colour buffer: depth and colour in one framebuffer
    // need equal sample counts.
    if (g_GLESCapabilities.msaaSupported && surface->msaaSampleCount > 1)
        AllocateMultisampleStorage(surface, surface->depthFormat);
    else
        GLES_CHK(glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, surface->targetWidth,
                                       surface->targetHeight));

    // Depth goes to the framebuffer the scene is drawn into, so the drawable and target have to be
    // built already. The drawable is chosen only when there is no target, and then target and
    // screen sizes are equal, so the depth buffer fits.
    const uint32_t framebuffer = surface->msaaFramebuffer     ? surface->msaaFramebuffer
                                 : surface->targetFramebuffer ? surface->targetFramebuffer
                                                              : surface->drawableFramebuffer;
    GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer));
    GLES_CHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                       surface->depthBuffer));
    // Stencil is attached separately with the same renderbuffer, because ES2 has no combined depth
    // and stencil attachment point.
    if (g_GLESCapabilities.packedDepthStencilSupported && surface->depth24Bit)
        GLES_CHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                           surface->depthBuffer));
}

// Describes the GL objects to the engine, so it has to run again after any of them is rebuilt. The
// framebuffer is picked in the same order as in BuildDepthBufferGLES; the colour is passed either
// as a texture or as a renderbuffer, with the other name left 0.
void WrapSurfaceBuffersGLES(VelmoDisplaySurfaceGLES* surface)
{
    const int api = ContextAPI(surface);
    uint32_t framebuffer, texture = 0, renderbuffer = 0;
    if (surface->msaaFramebuffer)
    {
        framebuffer = surface->msaaFramebuffer;
        renderbuffer = surface->msaaColorBuffer;
    }
    else if (surface->targetFramebuffer)
    {
        framebuffer = surface->targetFramebuffer;
        texture = surface->targetColorTexture;
    }
    else
    {
        framebuffer = surface->drawableFramebuffer;
        renderbuffer = surface->drawableColorBuffer;
    }
    surface->engineColorBuffer = CreateExternalColorSurface(
        api, surface->engineColorBuffer, texture, renderbuffer, surface->targetWidth, surface->targetHeight,
        surface->color32Bit, surface->msaaSampleCount, true);
    surface->engineDepthBuffer = CreateExternalDepthSurface(
        api, surface->engineDepthBuffer, 0, surface->depthBuffer, surface->targetWidth, surface->targetHeight,
        surface->depth24Bit, surface->msaaSampleCount, true);
    RegisterExternalFramebuffer(api, surface->engineColorBuffer, surface->engineDepthBuffer, framebuffer);

    if (surface->msaaFramebuffer || surface->targetFramebuffer)
    {
        // With an intermediate framebuffer the drawable gets its own pair of records, at screen
        // size and one sample. Its depth record has no GL name, because the depth buffer is
        // attached to the intermediate framebuffer.
        surface->systemColorBuffer = CreateExternalColorSurface(
            api, surface->systemColorBuffer, 0, surface->drawableColorBuffer, surface->systemWidth,
            surface->systemHeight, surface->color32Bit, 1, true);
        surface->systemDepthBuffer =
            CreateExternalDepthSurface(api, surface->systemDepthBuffer, 0, 0, surface->systemWidth,
                                       surface->systemHeight, surface->depth24Bit, 1, true);
        RegisterExternalFramebuffer(api, surface->systemColorBuffer, surface->systemDepthBuffer,
                                    surface->drawableFramebuffer);
    }
    else
    {
        // Records of an earlier build with a target are no longer used.
        DestroyExternalColorSurface(api, surface->systemColorBuffer);
        DestroyExternalDepthSurface(api, surface->systemDepthBuffer);
        surface->systemColorBuffer = nullptr;
        surface->systemDepthBuffer = nullptr;
    }
}

// Drops only the engine's records; the GL objects behind them are freed by the buffer release
// functions.
void ReleaseSurfaceRecordsGLES(VelmoDisplaySurfaceGLES* surface)
{
    const int api = ContextAPI(surface);
    DestroyExternalColorSurface(api, surface->engineColorBuffer);
    DestroyExternalColorSurface(api, surface->systemColorBuffer);
    DestroyExternalDepthSurface(api, surface->engineDepthBuffer);
    DestroyExternalDepthSurface(api, surface->systemDepthBuffer);
    surface->engineColorBuffer = surface->systemColorBuffer = nullptr;
    surface->engineDepthBuffer = surface->systemDepthBuffer = nullptr;
}

// Points the engine at the buffers the main display's scene is drawn into. Does nothing while
// there is no main display or it has no surface.
void SetMainBackBufferGLES()
{
    DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    if (!main || !main->surface())
        return;
    VelmoDisplaySurfaceGLES* surface = main->surfaceGLES();
    SetBackBufferActive(ContextAPI(surface), surface->engineColorBuffer, surface->engineDepthBuffer);
}

void BeginFrameGLES(VelmoDisplaySurfaceGLES*) {}

void EndFrameGLES(VelmoDisplaySurfaceGLES*) {}

// Takes a finished frame to the drawable in a fixed order: resolve, screenshot, plugin callback,
// scaling to the screen, discard. Each step reads what the one before produced, and the discard
// comes last because it makes the source contents undefined.
void PreparePresentGLES(VelmoDisplaySurfaceGLES* surface)
{
    {
        ContextSwitch cs(surface->context);
        if (surface->msaaSampleCount > 1 && g_GLESCapabilities.msaaSupported)
        {
            const uint32_t drawTarget =
                surface->targetFramebuffer ? surface->targetFramebuffer : surface->drawableFramebuffer;
            // The ES2 resolve takes no arguments and works between these two bindings, so they
            // have to be set before either path runs.
            GLES_CHK(glBindFramebuffer(GL_READ_FRAMEBUFFER, surface->msaaFramebuffer));
            GLES_CHK(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawTarget));
            const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            // Only colour is resolved, so multisampled depth and stencil can be dropped before the
            // copy.
            DiscardAttachments(surface, GL_READ_FRAMEBUFFER, 2, depthStencil);
            // ES3 resolves through a blit, which for a multisampled source needs identical
            // rectangles; scaling to the screen is a later step.
            if (ContextAPI(surface) >= 3)
                GLES_CHK(RecorderBlitFramebuffer(0, 0, surface->targetWidth, surface->targetHeight, 0, 0,
                                                 surface->targetWidth, surface->targetHeight,
                                                 GL_COLOR_BUFFER_BIT, GL_NEAREST));
            else
                GLES_CHK(RecorderResolveMultisampleFramebufferAPPLE());
        }
        // Comes after the resolve because pixels cannot be read from a multisampled framebuffer.
        // With a target the image is bound at the rendering size, before scaling to the screen.
        if (surface->allowScreenCapture && EngineIsScreenshotRequested())
        {
            GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFramebuffer
                                                           ? surface->targetFramebuffer
                                                           : surface->drawableFramebuffer));
            EngineCaptureRequestedScreenshot();
        }
    }

    // The block above has ended, so the plugins run with the caller's context current again.
    AppShellRenderPluginMethod(&RenderPluginDelegate::onFrameResolved);

    if (surface->targetColorTexture)
    {
        // The engine's shaders belong to the main display's context (the
        // surface's own when it is the only one).
        EAGLContext* mainContext = AppShellGetMainDisplayContext();
        ContextSwitch cs(mainContext ? mainContext : surface->context);
        // These records exist only if WrapSurfaceBuffersGLES ran after the target was built.
        NSAssert(surface->systemColorBuffer != nullptr && surface->systemDepthBuffer != nullptr,
                 "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        // The engine's back buffer stays on the drawable's records afterwards;
        // SetMainBackBufferGLES is what points it back at the scene's buffers.
        SetBackBufferActive(ContextAPI(surface), surface->systemColorBuffer, surface->systemDepthBuffer);
        EngineBlitTargetToScreenGLES(surface->targetColorTexture, surface->targetWidth, surface->targetHeight,
                                     surface->systemWidth, surface->systemHeight);
        CheckGLError(kAssertUnit, __LINE__);
    }

    if (g_GLESCapabilities.discardSupported)
    {
        ContextSwitch cs(surface->context);
        const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (surface->msaaFramebuffer)
        {
            // The resolve has already copied this colour, so all three attachments can go. The
            // target below is in the same position once it has been drawn to the screen.
            GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, surface->msaaFramebuffer));
            DiscardAttachments(surface, GL_FRAMEBUFFER, 3, all);
        }
        if (surface->targetFramebuffer)
        {
            GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFramebuffer));
            DiscardAttachments(surface, GL_FRAMEBUFFER, 3, all);
        }
        GLES_CHK(glBindFramebuffer(GL_FRAMEBUFFER, surface->drawableFramebuffer));
        // Starting at all + 1 with a count of 2 covers depth and stencil and skips colour, which
        // is still to be presented.
        DiscardAttachments(surface, GL_FRAMEBUFFER, 2, all + 1);
    }
}

// Expects PreparePresentGLES to have filled the drawable. Returns quietly when the surface has no
// context or its drawable has been released.
void PresentDrawableGLES(VelmoDisplaySurfaceGLES* surface)
{
    if (!surface->context || !surface->drawableColorBuffer)
        return;
    ContextSwitch cs(surface->context);
    // presentRenderbuffer shows whichever renderbuffer is bound, so the drawable's is bound first.
    GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->drawableColorBuffer));
    surface->context->presentRenderbuffer(GL_RENDERBUFFER);
    CheckGLError(kAssertUnit, __LINE__);
}

namespace
{
// The shell's context proved the API, is current for a moment at start-up
// and roots the displays' sharegroup; nothing draws with it (textures reach
// the device from the main thread, in the main display's context). Once the
// main display's context is current and holds the group's objects, the
// shell's gives its driver context back (about 2.7 MB in Mesa); being made
// current again would give it a new one.
void ReleaseShellDriverContext()
{
    // Released only while another context is current; with none current, or the shell's own, it is
    // left alone.
    EAGLContext* shell = AppShellGetEAGLContext();
    if (shell != nullptr && EAGLContext::currentContext() != nullptr &&
        shell != EAGLContext::currentContext())
        shell->releaseDriverContext();
}
} // namespace

bool SetupGLESMainDisplay(int)
{
    // Read before rendering is initialised, so the result tells whether the shell's context
    // existed on entry.
    const bool hadContext = AppShellGetEAGLContext() != nullptr;
    int width = 0, height = 0;
    AppShellInitMainDisplayRendering(&width, &height);
    EAGLContext* context = AppShellGetMainDisplayContext();
    if (!context)
        context = AppShellGetMainDisplayContext();
    g_MainDisplayContext = context;
    MakeContextCurrent(context);
    // Has to follow the call above, since the release is skipped unless a context other than the
    // shell's is current.
    ReleaseShellDriverContext();
    return hadContext;
}

// A context that does not exist counts as not lost, so this is true before any is made. The Find
// variant is used so that a mere check does not create the display manager.
bool AppShellIsGLESContextValid()
{
    const EAGLContext* context = AppShellFindMainDisplayContext();
    const EAGLContext* shell = AppShellGetEAGLContext();
    return !(context && context->isLost()) && !(shell && shell->isLost());
}

// True means the contexts can be used, whether or not they were rebuilt; the optional out value is
// true only after a rebuild. False means that recreation failed.
bool AppShellRecreateGLESContextIfLost(bool* recreated)
{
    if (recreated)
        *recreated = false;
    if (AppShellIsGLESContextValid())
        return true;
    const bool made = AppShellRecreateLostEAGLContexts();
    // Refreshed even when recreation failed, so that the cache does not keep pointing at the
    // context from before the loss.
    g_MainDisplayContext = AppShellGetMainDisplayContext();
    MakeContextCurrent(g_MainDisplayContext);
    if (!made)
        return false;
    ReleaseShellDriverContext();
    // The frame began with the old surfaces as its back buffer.
    SetMainBackBufferGLES();
    if (recreated)
        *recreated = true;
    return true;
}

// Fetches the context on first use, so it also works when SetupGLESMainDisplay has not run.
void MakeMainDisplayContextCurrent()
{
    if (!g_MainDisplayContext)
        g_MainDisplayContext = AppShellGetMainDisplayContext();
    MakeContextCurrent(g_MainDisplayContext);
}

void AcquireGLESContext()
{
    MakeMainDisplayContextCurrent();
}

void ReleaseGLESContext()
{
    // Leaves the calling thread with no current context; AcquireGLESContext makes the main
    // display's current again.
    MakeContextCurrent(nullptr);
}

void DestroyGLESContextHook() {}
