#pragma once
// OpenGL ES contexts over EGL on the current platform host. A context made
// in a sharegroup shares its objects with the other contexts of the group.
// The drawable of a layer is a renderbuffer of the layer's pixel size whose
// presentation goes to the host (shown in the window, or nowhere headless).
// Main thread only, like the shell that uses them.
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
    // The EGL contexts of the group; a new one shares with the first.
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

    void* eglContext() const { return m_Context; }
    // Whether EGL no longer knows the context: the machine took it away (a
    // reset, a lost device), and every object made in it went with it.
    bool isLost() const;

private:
    EAGLContext(EAGLRenderingAPI api, void* context, std::shared_ptr<EAGLSharegroup> sharegroup);
    EAGLRenderingAPI m_API;
    void* m_Context;
    void* m_Display;
    std::shared_ptr<EAGLSharegroup> m_Sharegroup;
    unsigned m_PresentFramebuffer = 0;
};
