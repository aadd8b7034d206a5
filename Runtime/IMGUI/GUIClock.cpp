/*
 * Reads a monotonic clock in seconds unless a test has installed a pointer, which is then read at
 * each call.
 */
#include "Runtime/IMGUI/GUIClock.h"

#include <chrono>

namespace
{
const double* g_TestClock = nullptr;
}

double GetGUIClockSeconds()
{
    if (g_TestClock != nullptr)
        return *g_TestClock;
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SetGUIClockForTests(const double* seconds)
{
    g_TestClock = seconds;
}
