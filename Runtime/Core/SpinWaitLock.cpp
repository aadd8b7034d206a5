#include "Runtime/Core/SpinWaitLock.h"

#include <sched.h>
#include <time.h>

namespace
{
constexpr int kSpins = 128;
constexpr int kYields = 64;
constexpr long kLongestSleepNs = 1000000;
} // namespace

void SpinWaitLock::LockContended()
{
    // The holder of a short critical section is usually out again within a
    // few hundred cycles: spin on a plain load first. A holder that was
    // preempted needs the processor back: yield, then sleep.
    long sleepNs = 1000;
    for (int attempt = 0;; ++attempt)
    {
        if (!m_Locked.load(std::memory_order_relaxed) && !m_Locked.exchange(true, std::memory_order_acquire))
            return;
        if (attempt < kSpins)
            CpuPause();
        else if (attempt < kSpins + kYields)
            sched_yield();
        else
        {
            timespec pause = {0, sleepNs};
            nanosleep(&pause, nullptr);
            if (sleepNs < kLongestSleepNs)
                sleepNs *= 2;
        }
    }
}
