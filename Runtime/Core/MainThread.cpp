#include "Runtime/Core/MainThread.h"

#include <atomic>

namespace
{
// Written at static initialisation and by start-up; read from any thread.
std::atomic<pthread_t> g_MainThread{pthread_self()};
// Every managed call asks whether it runs on the main thread: a stamp per
// thread answers without calling into the thread library. Making a thread
// the main thread takes a new stamp, so the one before no longer matches.
std::atomic<int> g_MainThreadStamp{1};
thread_local int t_ThreadStamp = 0;
// Static initialisation runs on the process's first thread.
const int g_FirstThreadStamped = (t_ThreadStamp = 1);
} // namespace

void SetCurrentThreadAsMainThread()
{
    g_MainThread.store(pthread_self(), std::memory_order_relaxed);
    const int stamp = g_MainThreadStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    t_ThreadStamp = stamp;
}

bool CurrentThreadIsMainThread()
{
    return t_ThreadStamp == g_MainThreadStamp.load(std::memory_order_relaxed);
}

ThreadID GetMainThreadID()
{
    return g_MainThread.load(std::memory_order_relaxed);
}
