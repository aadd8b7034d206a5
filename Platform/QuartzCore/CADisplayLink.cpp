/*
 * Counts the refreshes a run loop reports and calls the target on every N-th, from addToRunLoop
 * until invalidate.
 */
#include "Platform/QuartzCore/CADisplayLink.h"

CADisplayLink* CADisplayLink::displayLinkWithTarget(Target target)
{
    return new CADisplayLink(std::move(target));
}

CADisplayLink::~CADisplayLink()
{
    invalidate();
}

void CADisplayLink::setFrameInterval(int interval)
{
    if (interval >= 1)
        m_FrameInterval = interval;
}

void CADisplayLink::addToRunLoop(NSRunLoop* runLoop, const char* mode)
{
    if (!runLoop)
        return;
    m_RunLoop = runLoop;
    m_RefreshesSinceFire = 0;
    runLoop->addRefreshSource(this, mode);
}

void CADisplayLink::invalidate()
{
    // Clearing the pointer makes a second call harmless, as when the destructor follows an
    // explicit invalidate.
    if (m_RunLoop)
        m_RunLoop->removeRefreshSource(this);
    m_RunLoop = nullptr;
}

void CADisplayLink::refreshed(double timestamp)
{
    // Paused refreshes are not counted, so the count resumes where it stood.
    if (m_Paused)
        return;
    // A shorter interval set since the last fire takes effect at once.
    if (++m_RefreshesSinceFire < m_FrameInterval)
        return;
    m_RefreshesSinceFire = 0;
    m_Timestamp = timestamp;
    m_Target(this);
}
