#pragma once
// The machine under the iOS stand-ins: the main screen (size, scale and its
// 60 Hz refresh), the events of the window system, and the EGL display on
// which every EAGLContext lives. Two hosts exist: headless (Mesa's EGL
// surfaceless platform, nothing shown) and an SDL2 window with an OpenGL ES
// context. The shell picks one before UIApplicationMain.
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Host/HostInput.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

enum class PlatformHostKind
{
    Headless,
    Window,
};

class PlatformHost : public NSRunLoopHost
{
public:
    static constexpr double kRefreshRate = 60.0;

    ~PlatformHost() override;

    static std::unique_ptr<PlatformHost> Create(PlatformHostKind kind);
    static PlatformHost* Current();
    // The stand-ins (screen, run loop, contexts) use the current host.
    static void SetCurrent(PlatformHost* host);

    // Opens the display and EGL; false with a reason when it cannot.
    virtual bool Open(std::string& error) = 0;
    virtual void Close() = 0;
    virtual const char* Name() const = 0;

    // The main screen, in points, and the pixels per point.
    double ScreenWidth() const { return m_ScreenWidth; }
    double ScreenHeight() const { return m_ScreenHeight; }
    double ScreenScale() const { return m_ScreenScale; }
    // The window host shows one pixel a point, the headless one two (a
    // phone's screen): a test sets 1 on the headless host, before the shell
    // starts, to see the window's frame without a display.
    void SetScreenScale(double scale) { m_ScreenScale = scale; }
    // A test plays another device's screen (points) on the headless host.
    void SetScreenSize(double width, double height)
    {
        m_ScreenWidth = width;
        m_ScreenHeight = height;
    }

    // EGL handles (EGLDisplay, EGLConfig, EGLSurface); the surface is
    // EGL_NO_SURFACE on the headless host.
    void* EGLDisplayHandle() const { return m_Display; }
    void* EGLConfigHandle() const { return m_Config; }
    void* EGLSurfaceHandle() const { return m_Surface; }

    // EGL calls on this display that failed where a lost context makes them
    // fail (a make-current, a present's swap or fence). A context asks EGL
    // whether it still exists only after one (EAGLContext::isLost): that
    // question costs a trip through EGL's dispatch, system calls included,
    // and the shell asks it several times a frame. Any thread.
    void NoteFailedEGLCall() { m_FailedEGLCalls.fetch_add(1, std::memory_order_relaxed); }
    uint64_t FailedEGLCalls() const { return m_FailedEGLCalls.load(std::memory_order_relaxed); }

    // Whether contexts of this OpenGL ES major version may be created. A test
    // refuses version 3 to see the shell fall back to 2.
    bool AllowsAPI(int api) const { return api >= 2 && api <= m_MaxAPI; }
    void SetMaxAPI(int api) { m_MaxAPI = api; }

    // Shows the drawable: readFramebuffer holds it as colour attachment 0 and
    // is bound for reading by the caller's context. Counts presented frames.
    void PresentDrawable(unsigned readFramebuffer, int width, int height);
    // A frame presented by a back end that is not OpenGL ES (the Metal
    // stand-in): counted like the others; only a supplied read-back can be
    // captured, nothing is read from GL.
    void PresentNonGLFrame(int width, int height);

    // The launch image, shown until the first frame is presented (RGBA, rows
    // top to bottom); null takes it away. The window host draws it at once;
    // the headless one has nothing to show it on and only keeps its size.
    void ShowLaunchImage(const uint8_t* rgba, int width, int height);
    bool ShowingLaunchImage() const { return m_LaunchWidth > 0; }
    int LaunchImageWidth() const { return m_LaunchWidth; }
    int LaunchImageHeight() const { return m_LaunchHeight; }

    // Quit: the window was closed, an interrupt arrived, or the frame limit
    // (presented frames; 0 = none) was reached.
    bool QuitRequested() const { return m_QuitRequested.load(); }
    void RequestQuit() { m_QuitRequested.store(true); }
    // SIGINT and SIGTERM ask to quit (a second one ends the process at once).
    void QuitOnInterrupt();
    // Called first thing in main: an interrupt before QuitOnInterrupt is kept
    // for the host that asks for them, and SIGQUIT has its default action.
    static void CatchInterruptsFromStart();
    // The signal that asked to quit, 0 when none did.
    int InterruptSignal() const { return m_InterruptSignal.load(); }
    // At most this many frames are shown: frames presented after the limit
    // (the one rendered while the application resigns) are dropped.
    void SetFrameLimit(long frames) { m_FrameLimit = frames; }
    long PresentedFrames() const { return m_Presented.load(); }
    // GL errors found raised when frames were presented, and the last one.
    long GLErrorCount() const { return m_GLErrors.load(); }
    unsigned LastGLError() const { return m_LastGLError.load(); }

    // The test switch that rasterizes only the frames a check reads: with it
    // on, every frame still runs whole (scripts, physics, sound, cameras and
    // every device call), but the device draws no pixel of a frame unless it
    // was kept (KeepDrawnFrame, the player's -draw-frames), it is the last
    // frame of the frame limit, or a script kept the frame it runs in. A
    // frame not drawn is not captured either: LastFrame() is empty after it.
    // Off forgets the kept frames.
    void SetDrawOnlyKeptFrames(bool on);
    bool DrawsOnlyKeptFrames() const { return m_DrawOnlyKept; }
    // Frames are counted as presented: the first frame shown is 1.
    void KeepDrawnFrame(long frame);
    bool ShouldDrawFrame(long frame) const;

    // Keep a copy of each presented frame (RGBA, rows top to bottom).
    void SetCaptureFrames(bool capture) { m_Capture = capture; }
    bool IsCapturingFrames() const { return m_Capture; }
    // The engine's read-back of the frame about to be presented (RGBA, rows
    // bottom to top as GL reads them); the next present keeps it instead of
    // reading the drawable itself when it has the drawable's size.
    void SupplyFrame(const uint8_t* rgbaBottomUp, int width, int height);
    const std::vector<uint8_t>& LastFrame() const { return m_LastFrame; }
    // Whether the last kept frame came from the engine's read-back.
    bool LastFrameSupplied() const { return m_LastFrameSupplied; }
    int LastFrameWidth() const { return m_LastWidth; }
    int LastFrameHeight() const { return m_LastHeight; }

    // NSRunLoopHost: a real 60 Hz clock, or for tests a stepped one where
    // each wait moves time to the next refresh at once.
    void UseSteppedClock() { m_SteppedClock = true; }
    long RefreshCount() const { return m_LastRefresh; }
    double Now() override;
    double WaitForNextRefresh() override;

    // Input of the machine (window events), and replayed input.
    void QueueInput(const HostInputEvent& event) { m_Input.push_back(event); }
    void SetReplay(std::vector<ReplayEvent> events)
    {
        m_Replay = std::move(events);
        m_ReplayNext = 0;
    }
    // What reaches the shell before the given frame: the replay's events of
    // frames up to it, then what the machine delivered since the last call.
    std::vector<HostInputEvent> TakeInput(long frame);

protected:
    PlatformHost();
    friend void OnHostInterrupt(int signal);
    virtual void ShowDrawable(unsigned readFramebuffer, int width, int height) = 0;
    virtual void DrawLaunchImage(const uint8_t*, int, int) {}

    double m_ScreenWidth = 375;
    double m_ScreenHeight = 667;
    double m_ScreenScale = 2;
    void* m_Display = nullptr;
    void* m_Config = nullptr;
    void* m_Surface = nullptr;

private:
    int m_MaxAPI = 3;
    int m_LaunchWidth = 0;
    int m_LaunchHeight = 0;
    std::atomic<bool> m_QuitRequested{false};
    std::atomic<int> m_InterruptSignal{0};
    // Frames may be presented on a render thread while the main thread reads
    // the counts and supplies frames.
    std::atomic<long> m_FrameLimit{0};
    std::atomic<long> m_Presented{0};
    std::atomic<long> m_GLErrors{0};
    std::atomic<unsigned> m_LastGLError{0};
    std::atomic<uint64_t> m_FailedEGLCalls{0};
    mutable std::mutex m_FrameMutex;
    bool m_Capture = false;
    std::atomic<bool> m_DrawOnlyKept{false};
    std::vector<long> m_KeptFrames; // guarded by m_FrameMutex
    std::vector<uint8_t> m_LastFrame;
    std::vector<uint8_t> m_SuppliedFrame;
    int m_SuppliedWidth = 0;
    int m_SuppliedHeight = 0;
    bool m_LastFrameSupplied = false;
    int m_LastWidth = 0;
    int m_LastHeight = 0;
    double m_ClockStart;
    bool m_SteppedClock = false;
    long m_LastRefresh = 0;
    std::vector<HostInputEvent> m_Input;
    std::vector<ReplayEvent> m_Replay;
    size_t m_ReplayNext = 0;
};
