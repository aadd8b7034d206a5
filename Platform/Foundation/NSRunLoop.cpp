#include "Platform/Foundation/NSRunLoop.h"

#include "Platform/Foundation/NSURLConnection.h"

#include <algorithm>

const char* const NSDefaultRunLoopMode = "kCFRunLoopDefaultMode";
const char* const NSRunLoopCommonModes = "kCFRunLoopCommonModes";

NSRunLoop* NSRunLoop::mainRunLoop()
{
    static NSRunLoop loop;
    return &loop;
}

void NSRunLoop::performAfterDelay(std::function<void()> call, double delay)
{
    const double now = m_Host ? m_Host->Now() : 0.0;
    m_Calls.push_back(Call{std::move(call), now + (delay > 0 ? delay : 0), m_NextSerial++});
}

void NSRunLoop::addRefreshSource(NSRunLoopRefreshSource* source, const std::string&)
{
    // Every mode the shell uses is a common mode here: one list serves all.
    if (std::find(m_Sources.begin(), m_Sources.end(), source) == m_Sources.end())
        m_Sources.push_back(source);
}

void NSRunLoop::removeRefreshSource(NSRunLoopRefreshSource* source)
{
    std::erase(m_Sources, source);
}

void NSRunLoop::runOnce()
{
    ++m_Turn;
    // Calls scheduled during this turn wait for the next one.
    const unsigned long lastSerial = m_NextSerial;
    const double now = m_Host ? m_Host->Now() : 0.0;
    std::vector<Call> due;
    for (auto it = m_Calls.begin(); it != m_Calls.end();)
    {
        if (it->serial < lastSerial && it->due <= now)
        {
            due.push_back(std::move(*it));
            it = m_Calls.erase(it);
        }
        else
            ++it;
    }
    for (Call& c : due)
        c.call();

    // URL connections are scheduled on this loop: their delegates hear of
    // what the loader thread did here, between the screen's refreshes.
    NSURLConnection::deliverPendingEvents();

    if (m_Host)
        m_Host->PollEvents();

    const double timestamp = m_Host ? m_Host->WaitForNextRefresh() : 0.0;
    std::vector<NSRunLoopRefreshSource*> sources = m_Sources;
    for (NSRunLoopRefreshSource* s : sources)
    {
        // A source removed by an earlier one in this turn is not fired.
        if (std::find(m_Sources.begin(), m_Sources.end(), s) != m_Sources.end())
            s->refreshed(timestamp);
    }
}

void NSRunLoop::reset()
{
    m_Calls.clear();
    m_Sources.clear();
}
