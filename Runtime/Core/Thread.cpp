/*
 * Runs an entry function on a POSIX thread and shares a running flag and a quit flag between that
 * thread and its owner. Run fills in the fields and then creates the thread, RunThreadEntry wraps
 * the entry in per-thread memory setup and cleanup, and WaitForExit joins. Quitting is
 * cooperative: the request only sets a flag, which the entry has to poll through IsQuitRequested.
 * PlatformThread holds the handle, and its m_HasThread tells whether that handle means anything.
 */
#include "Runtime/Core/Thread.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <sched.h>

namespace
{
void ReportThreadError(const char* text, int line)
{
    LogMessage(text, 0, "", line, kLogModeError, 0, 0);
}

const char* NameOrEmpty(const Thread* thread)
{
    return thread->GetName() != nullptr ? thread->GetName() : "";
}
} // namespace

bool PlatformThread::Create(Thread* thread, size_t stackSize, int processor)
{
    m_Processor = processor;
    m_DefaultPriority = 0;

    int result;
    pthread_t handle;
    if (stackSize == 0)
        result = pthread_create(&handle, nullptr, &Thread::RunThreadEntry, thread);
    else
    {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, stackSize);
        result = pthread_create(&handle, &attributes, &Thread::RunThreadEntry, thread);
        pthread_attr_destroy(&attributes);
    }
    // pthread_create returns its error code directly instead of setting errno.
    if (result != 0)
    {
        m_Thread = ThreadID{};
        m_HasThread = false;
        char text[160];
        std::snprintf(text, sizeof(text), "Failed to create thread '%s' (error %d)", NameOrEmpty(thread),
                      result);
        ReportThreadError(text, 80);
        return false;
    }
    m_Thread = handle;
    m_HasThread = true;

    int policy;
    sched_param param;
    // Read back so that kNormalPriority can later restore what the platform gave the thread; it
    // stays 0 if the query fails.
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;
    return true;
}

void PlatformThread::Join(const Thread* thread)
{
    bool self = m_HasThread && pthread_equal(m_Thread, pthread_self());
    if (self)
    {
        char text[160];
        std::snprintf(text, sizeof(text), "***Thread '%s' tried to join itself!***", NameOrEmpty(thread));
        ReportThreadError(text, 103);
    }
    if (m_HasThread)
    {
        // Joining oneself is a deadlock the platform need not detect: report
        // it as the platform would, and detach instead so the thread still
        // releases its resources when it ends.
        int result = self ? EDEADLK : pthread_join(m_Thread, nullptr);
        if (result != 0)
        {
            char text[64];
            std::snprintf(text, sizeof(text), "Error joining threads: %d", result);
            ReportThreadError(text, 110);
        }
        if (self)
            pthread_detach(m_Thread);
    }
    // Cleared even after a failed join, so a second Join does nothing.
    m_Thread = ThreadID{};
    m_HasThread = false;
}

int PlatformThread::TargetPriority(int priority, int minimum, int maximum, int creationPriority)
{
    // With a range of 1 to 99 and a creation priority of 51, below normal gives 1 + 50 / 2 = 26.
    // Values without a case, kLowPriority among them, give the minimum.
    switch (priority)
    {
    case kHighPriority:
        return maximum;
    case kNormalPriority:
        return creationPriority;
    case kBelowNormalPriority:
        return minimum + (creationPriority - minimum) / 2;
    default:
        return minimum;
    }
}

void PlatformThread::UpdatePriority(const Thread* thread) const
{
    if (!m_HasThread)
        return;
    int policy = SCHED_OTHER;
    sched_param param{};
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
        ReportThreadError("pthread_getschedparam(m_Thread, &policy, &param)", 133);

    int minimum = sched_get_priority_min(policy);
    int maximum = sched_get_priority_max(policy);
    int target = TargetPriority(thread->GetPriority(), minimum, maximum, m_DefaultPriority);
    // Where the policy has a single priority, as SCHED_OTHER has on Linux, each level maps to it
    // and the call ends here.
    if (target == param.sched_priority)
        return;
    param.sched_priority = target;
    if (pthread_setschedparam(m_Thread, policy, &param) != 0)
        ReportThreadError("pthread_setschedparam(m_Thread, policy, &param)", 170);
}

Thread::Thread()
    : m_UserData(nullptr), m_EntryPoint(nullptr), m_Running(false), m_QuitRequested(false),
      m_Priority(kNormalPriority), m_Name(nullptr)
{
}

void Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int processor)
{
    // Everything is set before Create, because the new thread may read it at once. Raising
    // m_Running afterwards could overwrite the false stored by an entry that had already ended.
    m_QuitRequested.store(false, std::memory_order_seq_cst);
    m_UserData = userData;
    m_EntryPoint = entry;
    m_Running.store(true, std::memory_order_seq_cst);

    if (!m_Thread.Create(this, stackSize, processor))
    {
        // No thread exists: nothing will clear the flag, and a later
        // WaitForExit has no handle to join.
        m_Running.store(false, std::memory_order_seq_cst);
        return;
    }
    // SetPriority only records the value while nothing runs; it is applied here.
    if (m_Priority != kNormalPriority)
        m_Thread.UpdatePriority(this);
}

void* Thread::RunThreadEntry(void* data)
{
    Thread* thread = static_cast<Thread*>(data);
    MemoryManager::ThreadInitialize(0);
    void* result = thread->m_EntryPoint(thread->m_UserData);
    // A sequentially consistent store: a full barrier after the entry's work.
    thread->m_Running.store(false, std::memory_order_seq_cst);
    // The Thread may be gone from here on (its owner saw running cleared).
    MemoryManager::ThreadCleanup();
    // Join passes no place for this result, so WaitForExit discards it.
    return result;
}

void Thread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        m_QuitRequested.store(true, std::memory_order_seq_cst);
    // Joins even when the entry has already returned: an ended thread keeps its resources until it
    // is joined.
    m_Thread.Join(this);
    m_Running.store(false, std::memory_order_seq_cst);
}

void Thread::SetPriority(ThreadPriority priority)
{
    if (m_Priority == priority)
        return;
    m_Priority = priority;
    if (IsRunning())
        m_Thread.UpdatePriority(this);
}

void Thread::SleepDuration(double seconds, long& wholeSeconds, long& nanoseconds)
{
    float single = static_cast<float>(seconds);
    // The cast below cuts toward zero, so negative values are first moved down to keep the rest
    // positive: -0.25 gives -1 second and 750000000 nanoseconds.
    if (single < 0.0f)
        single -= 0.99999994f;
    long whole = static_cast<long>(single);
    wholeSeconds = whole;
    // 1.25 seconds leaves 0.25, which is 250000 microseconds or 250000000 nanoseconds.
    nanoseconds = static_cast<long>((seconds - static_cast<double>(whole)) * 1000000.0) * 1000;
}

void Thread::Sleep(double seconds)
{
    timespec request;
    long whole, nanoseconds;
    SleepDuration(seconds, whole, nanoseconds);
    request.tv_sec = whole;
    request.tv_nsec = nanoseconds;
    // A signal can end the wait early; the time left is not asked for.
    nanosleep(&request, nullptr);
}

ThreadID Thread::GetCurrentThreadID()
{
    return pthread_self();
}

bool Thread::EqualsCurrentThreadID(ThreadID thread)
{
    return pthread_equal(thread, pthread_self()) != 0;
}
