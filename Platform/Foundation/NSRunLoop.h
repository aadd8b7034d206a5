#pragma once
// The main run loop. One turn runs the calls scheduled for it, delivers what
// URL connections received, lets the host deliver its events, then waits for
// the next refresh of the main screen and fires the refresh sources (display
// links). Main thread only.
#include <functional>
#include <string>
#include <vector>

extern const char* const NSDefaultRunLoopMode;
extern const char* const NSRunLoopCommonModes;

// The machine under the loop: a clock, the screen's refresh and the events.
class NSRunLoopHost
{
public:
    virtual ~NSRunLoopHost() = default;
    // Seconds on a monotonic clock.
    virtual double Now() = 0;
    // Blocks until the next refresh of the main screen; returns its time.
    virtual double WaitForNextRefresh() = 0;
    virtual void PollEvents() = 0;
};

// Something fired on every refresh of the screen (CADisplayLink).
class NSRunLoopRefreshSource
{
public:
    virtual ~NSRunLoopRefreshSource() = default;
    virtual void refreshed(double timestamp) = 0;
};

class NSRunLoop
{
public:
    static NSRunLoop* mainRunLoop();
    // Everything here runs on the main thread, so this is the main loop.
    static NSRunLoop* currentRunLoop() { return mainRunLoop(); }

    // performSelector:withObject:afterDelay: — a delay of 0 runs the call on
    // the next turn, after the current one returned.
    void performAfterDelay(std::function<void()> call, double delay);

    void addRefreshSource(NSRunLoopRefreshSource* source, const std::string& mode);
    void removeRefreshSource(NSRunLoopRefreshSource* source);

    void setHost(NSRunLoopHost* host) { m_Host = host; }
    NSRunLoopHost* host() const { return m_Host; }

    // One turn: due calls, host events, wait for the refresh, refresh sources.
    void runOnce();

    size_t pendingCallCount() const { return m_Calls.size(); }
    // Drops scheduled calls and sources (tests start from a clean loop).
    void reset();

private:
    struct Call
    {
        std::function<void()> call;
        double due;
        unsigned long serial;
    };
    std::vector<Call> m_Calls;
    std::vector<NSRunLoopRefreshSource*> m_Sources;
    NSRunLoopHost* m_Host = nullptr;
    unsigned long m_Turn = 0;
    unsigned long m_NextSerial = 0;
};
