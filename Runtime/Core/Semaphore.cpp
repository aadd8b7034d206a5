/*
 * Keeps an unnamed, process-private POSIX semaphore together with m_Created, which tells whether
 * the sem_t is initialised, so that waits and signals on a destroyed one are refused with EINVAL
 * before sem_wait or sem_post sees it.
 */
#include "Runtime/Core/Semaphore.h"

#include "Runtime/Core/Logging.h"

#include <cerrno>
#include <cstdio>

namespace
{
void ReportSemaphoreError(const char* verb, int error, int line)
{
    char text[96];
    std::snprintf(text, sizeof(text), "Failed to %s a semaphore (errno:%d)\n", verb, error);
    LogMessage(text, 0, "", line, kLogModeError, 0, 0);
}
} // namespace

Semaphore::Semaphore() : m_Created(false)
{
    Create();
}

Semaphore::~Semaphore()
{
    Destroy();
}

void Semaphore::Create()
{
    // POSIX leaves initialising a live sem_t again undefined, so an earlier one goes first.
    Destroy();
    if (sem_init(&m_Semaphore, 0, 0) != 0)
    {
        ReportSemaphoreError("open", errno, 36);
        return;
    }
    m_Created = true;
}

void Semaphore::Destroy()
{
    if (!m_Created)
        return;
    m_Created = false;
    if (sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreError("close", errno, 46);
}

void Semaphore::WaitForSignal()
{
    if (!m_Created)
    {
        ReportSemaphoreError("wait on", EINVAL, 56);
        return;
    }
    int result;
    // A signal handler can interrupt sem_wait before it has taken a count, so EINTR means waiting
    // again.
    do
        result = sem_wait(&m_Semaphore);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        ReportSemaphoreError("wait on", errno, 56);
}

void Semaphore::Signal()
{
    if (!m_Created)
    {
        ReportSemaphoreError("post to", EINVAL, 66);
        return;
    }
    if (sem_post(&m_Semaphore) != 0)
        ReportSemaphoreError("post to", errno, 66);
}
