#pragma once
// OpenGL ES contexts over EGL on the current platform host. A context made
// in a sharegroup shares its objects with the other contexts of the group.
// The drawable of a layer is a renderbuffer of the layer's pixel size whose
// presentation goes to the host (shown in the window, or nowhere headless).
// Main thread only, like the shell that uses them.
//
// Each context holds a driver context (an EGL context, about 2.7 MB in
// Mesa). One that nothing draws with may give it back while another context
// of its group holds one; it gets a new one when it is next made current.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CAEAGLLayer;

enum EAGLRenderingAPI
{
    kEAGLRenderingAPIOpenGLES1 = 1,
    kEAGLRenderingAPIOpenGLES2 = 2,
    kEAGLRenderingAPIOpenGLES3 = 3,
};

class EAGLSharegroup
{
public:
    // The EGL contexts of the group; a new one shares with the first. The
    // group's objects live while one of them does.
    std::vector<void*> contexts;
};

class EAGLContext
{
public:
    // initWithAPI: a new context, or null when the API cannot be had (no
    // host, a refused version, EGL failing).
    static EAGLContext* initWithAPI(EAGLRenderingAPI api);
    static EAGLContext* initWithAPI(EAGLRenderingAPI api, const std::shared_ptr<EAGLSharegroup>& sharegroup);
    ~EAGLContext();
    EAGLContext(const EAGLContext&) = delete;
    EAGLContext& operator=(const EAGLContext&) = delete;

    EAGLRenderingAPI API() const { return m_API; }
    const std::shared_ptr<EAGLSharegroup>& sharegroup() const { return m_Sharegroup; }

    static bool setCurrentContext(EAGLContext* context);
    static EAGLContext* currentContext();

    // On the renderbuffer bound to target: storage for the layer's drawable,
    // or none when the layer is null. The context must be current.
    bool renderbufferStorage(unsigned target, CAEAGLLayer* drawable);
    // Presents the renderbuffer bound to target; false when none is bound.
    bool presentRenderbuffer(unsigned target);

    // The EGL context; null while the driver context is given back.
    void* eglContext() const { return m_Context; }
    // Whether EGL no longer knows the context: the machine took it away (a
    // reset, a lost device), and every object made in it went with it. A
    // loss shows first as EGL calls that fail (a make-current, a present), so
    // EGL is asked only once one has failed on the host's display since the
    // context was last found alive; until then the answer costs no call. A
    // context without a driver context has nothing to lose.
    bool isLost() const;

    // Gives the driver context back: false, keeping it, while the context is
    // current or no other context of its group holds one (the group's
    // objects would go with it). Objects live on in the group; what only
    // this context held (its bindings, framebuffers and vertex arrays) does
    // not.
    bool releaseDriverContext();

private:
    EAGLContext(EAGLRenderingAPI api, void* context, std::shared_ptr<EAGLSharegroup> sharegroup);
    // A driver context again, shared with the group's (setCurrentContext).
    bool ensureDriverContext();
    EAGLRenderingAPI m_API;
    void* m_Context;
    void* m_Display;
    std::shared_ptr<EAGLSharegroup> m_Sharegroup;
    unsigned m_PresentFramebuffer = 0;
    // The host's failed-call count when the context was last found alive
    // (a threaded device's render thread checks too).
    mutable std::atomic<uint64_t> m_FailuresWhenAlive{0};
};
