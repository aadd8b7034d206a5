#pragma once
// Counting semaphore (count starts at 0) and SemaphoreLock, a lock that stays
// in user space while uncontended. Failures are logged with
// "Failed to %s a semaphore (errno:%d)\n" and the caller goes on: a failed
// wait returns as if signalled.
#include <atomic>
#include <semaphore.h>

class Semaphore
{
public:
    // A constructed semaphore is created and ready to use.
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Creates the semaphore with count 0; an existing one is destroyed first.
    void Create();
    // Destroys it; a destroyed semaphore's waits and signals fail (logged).
    void Destroy();
    void WaitForSignal();
    void Signal();

private:
    sem_t m_Semaphore;
    bool m_Created;
};

class SemaphoreLock
{
public:
    SemaphoreLock() : m_Count(0) {}
    SemaphoreLock(const SemaphoreLock&) = delete;
    SemaphoreLock& operator=(const SemaphoreLock&) = delete;

    void Lock()
    {
        // 0 means free; every holder and every waiter adds one.
        if (m_Count.fetch_add(1, std::memory_order_seq_cst) + 1 != 1)
            m_Semaphore.WaitForSignal();
    }
    // Takes the lock only when it is free; never sleeps.
    bool TryLock()
    {
        int expected = 0;
        return m_Count.compare_exchange_strong(expected, 1, std::memory_order_seq_cst);
    }
    void Unlock()
    {
        if (m_Count.fetch_sub(1, std::memory_order_seq_cst) - 1 != 0)
            m_Semaphore.Signal();
    }

private:
    std::atomic<int> m_Count;
    Semaphore m_Semaphore;
};
