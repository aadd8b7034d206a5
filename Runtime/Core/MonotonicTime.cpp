#include "Runtime/Core/MonotonicTime.h"

#include <atomic>
#include <time.h>

namespace
{
double ReadClockSeconds()
{
    timespec now;
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return 0.0;
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

// Concurrent first readings may each store their own start; they differ by
// less than the time between them, which every caller tolerates.
std::atomic<double> g_Start{0.0};
} // namespace

double GetMonotonicTime()
{
    double start = g_Start.load(std::memory_order_relaxed);
    if (start == 0.0)
    {
        start = ReadClockSeconds();
        double expected = 0.0;
        if (!g_Start.compare_exchange_strong(expected, start))
            start = expected;
    }
    return ReadClockSeconds() - start;
}
