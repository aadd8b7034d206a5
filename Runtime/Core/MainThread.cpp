#include "Runtime/Core/MainThread.h"

#include <atomic>

namespace
{
// Written at static initialisation and by start-up; read from any thread.
std::atomic<pthread_t> g_MainThread{pthread_self()};
} // namespace

void SetCurrentThreadAsMainThread()
{
    g_MainThread.store(pthread_self(), std::memory_order_relaxed);
}

bool CurrentThreadIsMainThread()
{
    return pthread_equal(g_MainThread.load(std::memory_order_relaxed), pthread_self()) != 0;
}

ThreadID GetMainThreadID()
{
    return g_MainThread.load(std::memory_order_relaxed);
}
