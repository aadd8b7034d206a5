#include "Runtime/Core/MainThread.h"

#include <pthread.h>

namespace
{
pthread_t g_MainThread = pthread_self();
}

void SetCurrentThreadAsMainThread()
{
    g_MainThread = pthread_self();
}

bool CurrentThreadIsMainThread()
{
    return pthread_equal(g_MainThread, pthread_self()) != 0;
}
