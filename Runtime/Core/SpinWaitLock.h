#pragma once
// A non-recursive spin-then-wait lock for short critical sections that never
// nest (a heap allocator's): taking it uncontended is one atomic exchange and
// releasing it a plain store, both inline. A contended Lock spins briefly,
// then gives the processor away (yielding, then sleeping for growing
// moments) until the holder has released it; a release therefore never has to
// find and wake a sleeper. The holder must not lock it again.
#include <atomic>
#include <cstdint>

// The processor's hint that the caller is spinning on a value.
inline void CpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

class SpinWaitLock
{
public:
    class AutoLock
    {
    public:
        explicit AutoLock(SpinWaitLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        SpinWaitLock& m_Lock;
    };

    SpinWaitLock() = default;
    SpinWaitLock(const SpinWaitLock&) = delete;
    SpinWaitLock& operator=(const SpinWaitLock&) = delete;

    void Lock()
    {
        if (__builtin_expect(!m_Locked.exchange(true, std::memory_order_acquire), 1))
            return;
        LockContended();
    }

    void Unlock() { m_Locked.store(false, std::memory_order_release); }

    // True when the lock was taken.
    bool TryLock()
    {
        return !m_Locked.load(std::memory_order_relaxed) &&
               !m_Locked.exchange(true, std::memory_order_acquire);
    }

private:
    void LockContended();

    std::atomic<bool> m_Locked{false};
};
