/*
 * Creates EGL contexts on the current host, makes one of them current, sizes renderbuffers for
 * layers and hands finished ones to the host. g_Current records which context was last made
 * current, and the storage and present calls refuse to run on another one. The sharegroup's list
 * of driver contexts decides what a new context shares with and whether one may be given back. A
 * context that gave its driver context back keeps its group and display, and setCurrentContext
 * builds a new one through ensureDriverContext before binding it.
 */
#define EGL_NO_X11
#include "Platform/OpenGLES/EAGLContext.h"

#include "Platform/Host/PlatformHost.h"
#include "Platform/OpenGLES/EAGLDrawable.h"
#include "Platform/QuartzCore/CAEAGLLayer.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <algorithm>

const char* const kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";
const char* const kEAGLColorFormatRGB565 = "EAGLColorFormatRGB565";

namespace
{
// Written only by setCurrentContext. It does not own the context.
EAGLContext* g_Current = nullptr;

// A new EGL context of the API, shared with the group's first; null when
// EGL refuses it.
EGLContext CreateDriverContext(PlatformHost& host, EAGLRenderingAPI api, const EAGLSharegroup* sharegroup)
{
    // eglCreateContext builds for the API bound to the calling thread, so this has to come first.
    eglBindAPI(EGL_OPENGL_ES_API);
    // The enum's values are the major versions themselves: kEAGLRenderingAPIOpenGLES3 asks for 3.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, static_cast<EGLint>(api), EGL_NONE};
    // Sharing with one member is enough to reach the whole group. A null or empty group has
    // nothing to share with.
    EGLContext share = sharegroup && !sharegroup->contexts.empty()
                           ? static_cast<EGLContext>(sharegroup->contexts.front())
                           : EGL_NO_CONTEXT;
    return eglCreateContext(host.EGLDisplayHandle(), host.EGLConfigHandle(), share, attributes);
}
} // namespace

EAGLContext* EAGLContext::initWithAPI(EAGLRenderingAPI api)
{
    return initWithAPI(api, nullptr);
}

// The driver context is made before the object, so a failure returns null with nothing to undo.
// Without a given sharegroup the context starts its own, which later contexts can join through
// sharegroup().
EAGLContext* EAGLContext::initWithAPI(EAGLRenderingAPI api, const std::shared_ptr<EAGLSharegroup>& sharegroup)
{
    PlatformHost* host = PlatformHost::Current();
    if (!host || !host->EGLDisplayHandle() || !host->AllowsAPI(api))
        return nullptr;
    EGLContext context = CreateDriverContext(*host, api, sharegroup.get());
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    std::shared_ptr<EAGLSharegroup> group = sharegroup ? sharegroup : std::make_shared<EAGLSharegroup>();
    return new EAGLContext(api, context, std::move(group));
}

// Runs only from initWithAPI, after that has found a host with a display. The display is kept so
// that later calls can tell whether the host is still the one the context was made on.
EAGLContext::EAGLContext(EAGLRenderingAPI api, void* context, std::shared_ptr<EAGLSharegroup> sharegroup)
    : m_API(api), m_Context(context), m_Sharegroup(std::move(sharegroup))
{
    PlatformHost* host = PlatformHost::Current();
    m_Display = host->EGLDisplayHandle();
    m_FailuresWhenAlive.store(host->FailedEGLCalls(), std::memory_order_relaxed);
    m_Sharegroup->contexts.push_back(context);
}

EAGLContext::~EAGLContext()
{
    // EGL only marks a context for deletion while it is current, so it is unbound first.
    if (g_Current == this)
        setCurrentContext(nullptr);
    if (m_Context == nullptr)
        return;
    // A later context must not pick a destroyed handle to share with.
    std::erase(m_Sharegroup->contexts, m_Context);
    // A host closed first has already released its contexts.
    PlatformHost* host = PlatformHost::Current();
    if (host && host->EGLDisplayHandle() == m_Display)
        eglDestroyContext(m_Display, m_Context);
}

bool EAGLContext::isLost() const
{
    if (m_Context == nullptr)
        return false;
    PlatformHost* host = PlatformHost::Current();
    // Failure counts belong to one host, so on another host the shortcut is skipped and EGL is
    // asked each time.
    const bool sameHost = host != nullptr && host->EGLDisplayHandle() == m_Display;
    // Read before the query below, so a failure counted in the meantime still differs from the
    // stored value and causes another query next time.
    const uint64_t failures = sameHost ? host->FailedEGLCalls() : 0;
    if (sameHost && failures == m_FailuresWhenAlive.load(std::memory_order_relaxed))
        return false;
    EGLint type = 0;
    if (eglQueryContext(m_Display, m_Context, EGL_CONTEXT_CLIENT_TYPE, &type) == EGL_FALSE)
        return true;
    if (sameHost)
        m_FailuresWhenAlive.store(failures, std::memory_order_relaxed);
    return false;
}

bool EAGLContext::releaseDriverContext()
{
    if (m_Context == nullptr || g_Current == this)
        return false;
    PlatformHost* host = PlatformHost::Current();
    if (!host || host->EGLDisplayHandle() != m_Display)
        return false;
    // With handles A and B in the list, A may go because B keeps the shared objects; with A alone
    // they would go too.
    const bool groupKeepsObjects = std::any_of(m_Sharegroup->contexts.begin(), m_Sharegroup->contexts.end(),
                                               [&](void* other) { return other != m_Context; });
    if (!groupKeepsObjects)
        return false;
    std::erase(m_Sharegroup->contexts, m_Context);
    eglDestroyContext(m_Display, m_Context);
    m_Context = nullptr;
    // The numbers of the old framebuffer mean nothing in the next context.
    m_PresentFramebuffer = 0;
    return true;
}

bool EAGLContext::ensureDriverContext()
{
    if (m_Context != nullptr)
        return true;
    PlatformHost* host = PlatformHost::Current();
    // The group's handles belong to the old display, so a host with another one cannot replace the
    // context.
    if (!host || !host->EGLDisplayHandle() || host->EGLDisplayHandle() != m_Display)
        return false;
    EGLContext context = CreateDriverContext(*host, m_API, m_Sharegroup.get());
    if (context == EGL_NO_CONTEXT)
        return false;
    m_Context = context;
    // Failures from before this context was made say nothing about it.
    m_FailuresWhenAlive.store(host->FailedEGLCalls(), std::memory_order_relaxed);
    m_Sharegroup->contexts.push_back(context);
    return true;
}

// Null unbinds. On a live display a failure leaves g_Current as it was, and a refusal by
// eglMakeCurrent is noted on the host, which makes isLost ask EGL again.
bool EAGLContext::setCurrentContext(EAGLContext* context)
{
    PlatformHost* host = PlatformHost::Current();
    if (!host || !host->EGLDisplayHandle())
    {
        // Without a display nothing can be current, so asking for null succeeds and asking for a
        // context fails.
        g_Current = nullptr;
        return context == nullptr;
    }
    EGLDisplay display = host->EGLDisplayHandle();
    bool ok;
    if (context)
    {
        if (!context->ensureDriverContext())
            return false;
        EGLSurface surface = host->EGLSurfaceHandle() ? host->EGLSurfaceHandle() : EGL_NO_SURFACE;
        ok = eglMakeCurrent(display, surface, surface, context->m_Context);
    }
    else
        ok = eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (ok)
        g_Current = context;
    else
        host->NoteFailedEGLCall();
    return ok;
}

EAGLContext* EAGLContext::currentContext()
{
    return g_Current;
}

bool EAGLContext::renderbufferStorage(unsigned target, CAEAGLLayer* drawable)
{
    if (g_Current != this || target != GL_RENDERBUFFER)
        return false;
    if (!drawable)
    {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 0, 0);
        return true;
    }
    // Bounds are in points: 320 x 480 at scale 2 gives 640 x 960 pixels. Fractions are cut off, so
    // 562.5 becomes 562.
    const CGRect bounds = drawable->bounds();
    const double scale = drawable->contentsScale();
    const GLsizei width = static_cast<GLsizei>(bounds.size.width * scale);
    const GLsizei height = static_cast<GLsizei>(bounds.size.height * scale);
    // colorFormat is a std::string, so the text is compared and not the pointer.
    const GLenum format =
        drawable->drawableProperties().colorFormat == kEAGLColorFormatRGB565 ? GL_RGB565 : GL_RGBA8;
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    return glGetError() == GL_NO_ERROR;
}

bool EAGLContext::presentRenderbuffer(unsigned target)
{
    PlatformHost* host = PlatformHost::Current();
    if (g_Current != this || target != GL_RENDERBUFFER || !host)
        return false;
    GLint renderbuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    if (renderbuffer == 0)
        return false;
    GLint width = 0, height = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);

    // Made on the first present and kept. The renderbuffer is attached anew each time, as another
    // one may be bound by then.
    if (m_PresentFramebuffer == 0)
        glGenFramebuffers(1, &m_PresentFramebuffer);
    if (m_API < kEAGLRenderingAPIOpenGLES3)
    {
        // ES 2.0 has one framebuffer binding for reading and drawing.
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, m_PresentFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  static_cast<GLuint>(renderbuffer));
        host->PresentDrawable(m_PresentFramebuffer, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        return true;
    }
    GLint previousRead = 0, previousDraw = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    // Only the read side is bound here; the draw binding is saved too, in case PresentDrawable
    // changes it.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_PresentFramebuffer);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              static_cast<GLuint>(renderbuffer));
    host->PresentDrawable(m_PresentFramebuffer, width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    return true;
}
