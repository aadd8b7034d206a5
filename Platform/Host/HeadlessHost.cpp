// The headless host: EGL on Mesa's surfaceless platform. Contexts render into
// their own framebuffers; presenting shows nothing (frames may be captured).
#define EGL_NO_X11
#include "Platform/Host/PlatformHost.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace
{
class HeadlessHost final : public PlatformHost
{
public:
    ~HeadlessHost() override { Close(); }

    const char* Name() const override { return "headless"; }

    bool Open(std::string& error) override
    {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay)
        {
            error = "EGL has no eglGetPlatformDisplayEXT";
            return false;
        }
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
        {
            error = "cannot open the EGL surfaceless platform (EGL_MESA_platform_surfaceless)";
            return false;
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attributes[] = {EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT,
                                     EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
        {
            error = "no EGL configuration for OpenGL ES";
            return false;
        }
        m_Display = display;
        m_Config = config;
        m_Surface = EGL_NO_SURFACE;
        const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
        if (extensions != nullptr && std::strstr(extensions, "EGL_KHR_fence_sync") != nullptr)
        {
            m_CreateSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
            m_ClientWaitSync =
                reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
            m_DestroySync =
                reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
            if (!m_CreateSync || !m_ClientWaitSync || !m_DestroySync)
                m_CreateSync = nullptr;
        }
        return true;
    }

    // The EGL display stays initialised for the life of the process (opening
    // it again finds it so): terminating it unloads the driver, which leaves
    // a block of its own behind that leak checkers then report.
    void Close() override
    {
        if (m_Display)
        {
            ForgetPresentedFrame();
            eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglReleaseThread();
            m_Display = nullptr;
        }
    }

protected:
    void PollEvents() override {}
    // A display's swap lets the driver run at most a frame ahead of the
    // picture it shows. Nothing is shown here, so the present keeps that
    // limit itself: it waits until the frame before this one is drawn.
    // Without the wait Mesa's rasterizer queues up to 64 frames of binned
    // draws, and each queued frame keeps its memory after it is drawn (about
    // 65 MB on the game's title).
    void ShowDrawable(unsigned, int, int) override
    {
        if (m_CreateSync == nullptr)
            return;
        EGLSyncKHR fence = m_CreateSync(m_Display, EGL_SYNC_FENCE_KHR, nullptr);
        if (fence == EGL_NO_SYNC_KHR)
            NoteFailedEGLCall();
        ForgetPresentedFrame();
        m_PresentedFence = fence;
    }

private:
    void ForgetPresentedFrame()
    {
        if (m_PresentedFence == EGL_NO_SYNC_KHR)
            return;
        // Flushed first: a fence still in the context's queue would never be
        // reached by a wait without an end.
        if (m_ClientWaitSync(m_Display, m_PresentedFence, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR) ==
            EGL_FALSE)
            NoteFailedEGLCall();
        m_DestroySync(m_Display, m_PresentedFence);
        m_PresentedFence = EGL_NO_SYNC_KHR;
    }

    PFNEGLCREATESYNCKHRPROC m_CreateSync = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC m_ClientWaitSync = nullptr;
    PFNEGLDESTROYSYNCKHRPROC m_DestroySync = nullptr;
    EGLSyncKHR m_PresentedFence = EGL_NO_SYNC_KHR;
};
} // namespace

std::unique_ptr<PlatformHost> CreateHeadlessHost()
{
    return std::make_unique<HeadlessHost>();
}
