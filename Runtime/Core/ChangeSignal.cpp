#include "Runtime/Core/ChangeSignal.h"

#include <condition_variable>
#include <mutex>

struct ChangeSignal::State
{
    mutable std::mutex mutex;
    std::condition_variable changed;
    uint64_t stamp = 0;
};

ChangeSignal::ChangeSignal() : m_State(new State()) {}

ChangeSignal::~ChangeSignal() = default;

uint64_t ChangeSignal::Stamp() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->stamp;
}

void ChangeSignal::Notify()
{
    {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        m_State->stamp++;
    }
    m_State->changed.notify_all();
}

void ChangeSignal::WaitForChange(uint64_t stamp)
{
    std::unique_lock<std::mutex> lock(m_State->mutex);
    m_State->changed.wait(lock, [&] { return m_State->stamp != stamp; });
}
