#include "Platform/Host/PlatformHost.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <thread>

std::unique_ptr<PlatformHost> CreateHeadlessHost();
std::unique_ptr<PlatformHost> CreateSDLWindowHost();

namespace
{
PlatformHost* g_Current = nullptr;
std::atomic<PlatformHost*> g_InterruptTarget{nullptr};
// A SIGINT or SIGTERM that came before a host asked for them.
std::atomic<int> g_PendingInterrupt{0};

double MonotonicSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

void OnHostInterrupt(int signal)
{
    if (PlatformHost* host = g_InterruptTarget.load())
    {
        int none = 0;
        host->m_InterruptSignal.compare_exchange_strong(none, signal);
        host->RequestQuit();
    }
    else
    {
        // No host yet: the host that opens takes it over.
        int none = 0;
        g_PendingInterrupt.compare_exchange_strong(none, signal);
    }
    std::signal(signal, SIG_DFL);
}

void PlatformHost::CatchInterruptsFromStart()
{
    // Ctrl-\ keeps its default (a process started in the background may have
    // been given it ignored); SDL installs no handlers of its own that would
    // take the first Ctrl-C before the host's are in place.
    std::signal(SIGQUIT, SIG_DFL);
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    struct sigaction action = {};
    action.sa_handler = OnHostInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

PlatformHost::PlatformHost() : m_ClockStart(MonotonicSeconds()) {}

PlatformHost::~PlatformHost()
{
    if (g_Current == this)
        g_Current = nullptr;
    PlatformHost* self = this;
    g_InterruptTarget.compare_exchange_strong(self, nullptr);
}

std::unique_ptr<PlatformHost> PlatformHost::Create(PlatformHostKind kind)
{
    return kind == PlatformHostKind::Window ? CreateSDLWindowHost() : CreateHeadlessHost();
}

PlatformHost* PlatformHost::Current()
{
    return g_Current;
}

void PlatformHost::SetCurrent(PlatformHost* host)
{
    g_Current = host;
    NSRunLoop::mainRunLoop()->setHost(host);
}

void PlatformHost::QuitOnInterrupt()
{
    g_InterruptTarget.store(this);
    struct sigaction action = {};
    action.sa_handler = OnHostInterrupt;
    sigemptyset(&action.sa_mask);
    // An interrupt that came before there was a host is this host's; its
    // signal keeps the default, so a second one ends the process at once.
    for (int signal : {SIGINT, SIGTERM})
        if (g_PendingInterrupt.load() != signal)
            sigaction(signal, &action, nullptr);
    if (const int pending = g_PendingInterrupt.exchange(0))
    {
        int none = 0;
        m_InterruptSignal.compare_exchange_strong(none, pending);
        RequestQuit();
    }
}

void PlatformHost::ShowLaunchImage(const uint8_t* rgba, int width, int height)
{
    if (rgba == nullptr || width <= 0 || height <= 0)
    {
        m_LaunchWidth = m_LaunchHeight = 0;
        return;
    }
    m_LaunchWidth = width;
    m_LaunchHeight = height;
    DrawLaunchImage(rgba, width, height);
}

void PlatformHost::SetDrawOnlyKeptFrames(bool on)
{
    std::lock_guard<std::mutex> frameLock(m_FrameMutex);
    m_DrawOnlyKept = on;
    if (!on)
        m_KeptFrames.clear();
}

void PlatformHost::KeepDrawnFrame(long frame)
{
    std::lock_guard<std::mutex> frameLock(m_FrameMutex);
    if (std::find(m_KeptFrames.begin(), m_KeptFrames.end(), frame) == m_KeptFrames.end())
        m_KeptFrames.push_back(frame);
}

bool PlatformHost::ShouldDrawFrame(long frame) const
{
    if (!m_DrawOnlyKept)
        return true;
    if (m_FrameLimit > 0 && frame == m_FrameLimit)
        return true;
    std::lock_guard<std::mutex> frameLock(m_FrameMutex);
    return std::find(m_KeptFrames.begin(), m_KeptFrames.end(), frame) != m_KeptFrames.end();
}

void PlatformHost::PresentDrawable(unsigned readFramebuffer, int width, int height)
{
    if (m_FrameLimit > 0 && m_Presented >= m_FrameLimit)
        return;
    const bool drawn = ShouldDrawFrame(m_Presented + 1);
    std::unique_lock<std::mutex> frameLock(m_FrameMutex);
    // A read-back of another size is the engine's lower-resolution target,
    // not what the drawable shows: the drawable is read instead.
    if (!m_SuppliedFrame.empty() && (m_SuppliedWidth != width || m_SuppliedHeight != height))
        m_SuppliedFrame.clear();
    if (!drawn)
    {
        // Nothing was rasterized: there is no picture to keep.
        m_SuppliedFrame.clear();
        m_LastFrame.clear();
        m_LastWidth = m_LastHeight = 0;
        m_LastFrameSupplied = false;
    }
    else if (m_Capture && !m_SuppliedFrame.empty())
    {
        m_LastFrame.swap(m_SuppliedFrame);
        m_SuppliedFrame.clear();
        m_LastWidth = m_SuppliedWidth;
        m_LastHeight = m_SuppliedHeight;
        m_LastFrameSupplied = true;
    }
    else if (m_Capture && width > 0 && height > 0)
    {
        m_LastFrameSupplied = false;
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // GL rows run bottom to top; images top to bottom.
        m_LastFrame.resize(pixels.size());
        const size_t row = static_cast<size_t>(width) * 4;
        for (int y = 0; y < height; ++y)
            std::copy_n(pixels.data() + row * (height - 1 - y), row, m_LastFrame.data() + row * y);
        m_LastWidth = width;
        m_LastHeight = height;
    }
    frameLock.unlock();
    ShowDrawable(readFramebuffer, width, height);
    // GL errors stay raised until read: whatever the frame did wrong shows
    // up here, once per frame.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
    {
        ++m_GLErrors;
        m_LastGLError = error;
    }
    ++m_Presented;
    if (m_FrameLimit > 0 && m_Presented >= m_FrameLimit)
        RequestQuit();
}

void PlatformHost::PresentNonGLFrame(int width, int height)
{
    if (m_FrameLimit > 0 && m_Presented >= m_FrameLimit)
        return;
    if (!m_SuppliedFrame.empty() && (m_SuppliedWidth != width || m_SuppliedHeight != height))
        m_SuppliedFrame.clear();
    m_LastFrameSupplied = false;
    if (m_Capture && !m_SuppliedFrame.empty())
    {
        m_LastFrame.swap(m_SuppliedFrame);
        m_SuppliedFrame.clear();
        m_LastWidth = m_SuppliedWidth;
        m_LastHeight = m_SuppliedHeight;
        m_LastFrameSupplied = true;
    }
    ++m_Presented;
    if (m_FrameLimit > 0 && m_Presented >= m_FrameLimit)
        RequestQuit();
}

void PlatformHost::SupplyFrame(const uint8_t* rgbaBottomUp, int width, int height)
{
    if (!m_Capture || width <= 0 || height <= 0)
        return;
    std::lock_guard<std::mutex> frameLock(m_FrameMutex);
    const size_t row = static_cast<size_t>(width) * 4;
    m_SuppliedFrame.resize(row * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(rgbaBottomUp + row * static_cast<size_t>(height - 1 - y), row,
                    m_SuppliedFrame.data() + row * y);
    m_SuppliedWidth = width;
    m_SuppliedHeight = height;
}

double PlatformHost::Now()
{
    if (m_SteppedClock)
        return m_LastRefresh / kRefreshRate;
    return MonotonicSeconds() - m_ClockStart;
}

double PlatformHost::WaitForNextRefresh()
{
    // Refreshes fall on multiples of 1/60 s from the host's start; a late
    // caller gets the next one, never one already past.
    const double now = Now();
    long next = static_cast<long>(std::floor(now * kRefreshRate)) + 1;
    if (next <= m_LastRefresh)
        next = m_LastRefresh + 1;
    m_LastRefresh = next;
    const double at = next / kRefreshRate;
    if (at > now && !m_SteppedClock)
        std::this_thread::sleep_for(std::chrono::duration<double>(at - now));
    return at;
}

std::vector<HostInputEvent> PlatformHost::TakeInput(long frame)
{
    std::vector<HostInputEvent> events;
    while (m_ReplayNext < m_Replay.size() && m_Replay[m_ReplayNext].frame <= frame)
        events.push_back(m_Replay[m_ReplayNext++].event);
    events.insert(events.end(), m_Input.begin(), m_Input.end());
    m_Input.clear();
    return events;
}
