#pragma once
// A display link calls its target on the refreshes of the main screen: with
// frame interval N on every N-th refresh after it was added to a run loop.
// An interval below 1 is ignored. Main thread only.
#include "Platform/Foundation/NSRunLoop.h"

#include <functional>

class CADisplayLink : public NSRunLoopRefreshSource
{
public:
    using Target = std::function<void(CADisplayLink*)>;

    static CADisplayLink* displayLinkWithTarget(Target target);
    ~CADisplayLink() override;

    int frameInterval() const { return m_FrameInterval; }
    void setFrameInterval(int interval);

    void addToRunLoop(NSRunLoop* runLoop, const char* mode);
    // Removes it from its run loop; it fires no more.
    void invalidate();

    bool isPaused() const { return m_Paused; }
    void setPaused(bool paused) { m_Paused = paused; }
    // Time of the refresh that fired last.
    double timestamp() const { return m_Timestamp; }

    void refreshed(double timestamp) override;

private:
    explicit CADisplayLink(Target target) : m_Target(std::move(target)) {}
    Target m_Target;
    NSRunLoop* m_RunLoop = nullptr;
    int m_FrameInterval = 1;
    int m_RefreshesSinceFire = 0;
    bool m_Paused = false;
    double m_Timestamp = 0;
};
