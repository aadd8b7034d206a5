#pragma once
// Engine threads. Every thread started through Thread sets up its per-thread
// memory state before its entry function runs and releases it afterwards.
#include "Runtime/Core/MainThread.h"

#include <atomic>
#include <cstddef>

class Thread;

enum ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
};

// The POSIX side of a Thread.
class PlatformThread
{
public:
    PlatformThread() = default;

    // Creates the thread; false (with the handle cleared) when the platform
    // refuses.
    bool Create(Thread* thread, size_t stackSize, int processor);
    // Joins and clears the handle; failures are logged.
    void Join(const Thread* thread);
    void UpdatePriority(const Thread* thread) const;
    bool HasThread() const { return m_HasThread; }
    ThreadID GetHandle() const { return m_Thread; }
    int GetCreationPriority() const { return m_DefaultPriority; }

    // The scheduling priority a ThreadPriority maps to, given the policy's
    // range and the priority the thread was created with.
    static int TargetPriority(int priority, int minimum, int maximum, int creationPriority);

private:
    ThreadID m_Thread{};
    bool m_HasThread = false;
    int m_DefaultPriority = 0;
    int m_Processor = -1; // kept, not applied on this platform
};

class Thread
{
public:
    typedef void* (*EntryFunction)(void* userData);

    Thread();
    // Releases nothing: the owner calls WaitForExit before destroying a
    // Thread that was run.
    ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // stackSize 0 is the platform default; processor -1 is any.
    void Run(EntryFunction entry, void* userData, size_t stackSize = 0, int processor = -1);
    // Optionally requests quit, then waits for the thread to end.
    void WaitForExit(bool signalQuit = true);

    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
    bool IsQuitRequested() const { return m_QuitRequested.load(std::memory_order_acquire); }

    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority; }

    // The name is not owned; it only appears in messages.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    // The platform handle while a thread exists (see PlatformThread::HasThread).
    const PlatformThread& GetPlatformThread() const { return m_Thread; }

    static void Sleep(double seconds);
    // The seconds and nanoseconds Sleep asks the platform for: the rest below
    // a whole second is cut to whole microseconds.
    static void SleepDuration(double seconds, long& wholeSeconds, long& nanoseconds);
    static ThreadID GetCurrentThreadID();
    static bool EqualsCurrentThreadID(ThreadID thread);

private:
    static void* RunThreadEntry(void* thread);
    friend class PlatformThread;

    PlatformThread m_Thread;
    void* m_UserData;
    EntryFunction m_EntryPoint;
    std::atomic<bool> m_Running;
    std::atomic<bool> m_QuitRequested;
    ThreadPriority m_Priority;
    const char* m_Name;
};
