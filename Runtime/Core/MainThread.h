#pragma once
// Which thread is the engine's main thread. The thread that runs static
// initialisation counts as main until start-up records it explicitly.
#include <pthread.h>

// The POSIX handle of a thread, as Thread::GetCurrentThreadID returns it.
typedef pthread_t ThreadID;

void SetCurrentThreadAsMainThread();
bool CurrentThreadIsMainThread();
ThreadID GetMainThreadID();
