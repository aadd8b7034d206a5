#pragma once
// The engine's general lock: a recursive POSIX mutex. The owning thread may
// lock it again; every Lock needs its own Unlock. Usable from static
// initialisation on (it allocates nothing).
#include <pthread.h>

class PlatformMutex
{
public:
    PlatformMutex();
    ~PlatformMutex();
    PlatformMutex(const PlatformMutex&) = delete;
    PlatformMutex& operator=(const PlatformMutex&) = delete;

    void Lock();
    void Unlock();
    bool TryLock();

private:
    pthread_mutex_t m_Mutex;
};

class Mutex
{
public:
    // Holds the lock for the life of the scope.
    class AutoLock
    {
    public:
        explicit AutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        Mutex& m_Mutex;
    };

    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }
    // True when the lock was taken.
    bool TryLock() { return m_Mutex.TryLock(); }
    // True while another thread holds the lock. The calling thread's own hold
    // does not count (the mutex is recursive, so its try succeeds).
    bool IsLocked();

private:
    PlatformMutex m_Mutex;
};
