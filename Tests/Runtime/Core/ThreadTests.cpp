#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Semaphore.h"
#include "Runtime/Core/SpinWaitLock.h"
#include "Runtime/Core/Thread.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
void WaitUntilStopped(const Thread& thread)
{
    while (thread.IsRunning())
        std::this_thread::yield();
}
} // namespace

// ---- Thread ----------------------------------------------------------------

TEST(ThreadTest, SleepDurationCutsToWholeMicroseconds)
{
    struct Case
    {
        double seconds;
        long wholeSeconds;
        long nanoseconds;
    };
    const Case cases[] = {
        {0.0015, 0, 1500000}, {2.0000004, 2, 0}, {1.25, 1, 250000000}, {0.0000009, 0, 0}, {0.0, 0, 0},
    };
    for (const Case& c : cases)
    {
        long whole = -99, nanoseconds = -99;
        Thread::SleepDuration(c.seconds, whole, nanoseconds);
        EXPECT_EQ(whole, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(nanoseconds, c.nanoseconds) << c.seconds;
    }
    long whole = 0, nanoseconds = 0;
    Thread::SleepDuration(-0.5, whole, nanoseconds);
    EXPECT_LT(whole, 0); // the platform refuses it at once
    Thread::Sleep(-0.5);
    Thread::Sleep(0.0);
}

TEST(ThreadTest, RunsEntryWithUserDataAndClearsRunning)
{
    struct Data
    {
        int value = 0;
        ThreadID id{};
    } data;
    Thread thread;
    thread.SetName("Tester");
    EXPECT_FALSE(thread.IsRunning());
    thread.Run(
        [](void* user) -> void*
        {
            Data* d = static_cast<Data*>(user);
            d->value = 42;
            d->id = Thread::GetCurrentThreadID();
            return nullptr;
        },
        &data, 0x80000, 1);
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.GetPlatformThread().HasThread());
    EXPECT_EQ(data.value, 42);
    EXPECT_FALSE(pthread_equal(data.id, Thread::GetCurrentThreadID()));
    EXPECT_TRUE(Thread::EqualsCurrentThreadID(Thread::GetCurrentThreadID()));
}

TEST(ThreadTest, WaitForExitRequestsQuitOfARunningThread)
{
    Thread thread;
    std::atomic<int> polls{0};
    thread.Run(
        [](void* user) -> void*
        {
            (void)user;
            return nullptr;
        },
        nullptr);
    thread.WaitForExit(true);

    struct Poller
    {
        Thread* thread;
        Semaphore started;
        std::atomic<int>* polls;
    } poller{&thread, {}, &polls};
    thread.Run(
        [](void* user) -> void*
        {
            Poller* p = static_cast<Poller*>(user);
            p->started.Signal();
            while (!p->thread->IsQuitRequested())
                p->polls->fetch_add(1);
            return nullptr;
        },
        &poller);
    poller.started.WaitForSignal();
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitRequested());
    thread.WaitForExit(true);
    EXPECT_TRUE(thread.IsQuitRequested());
    EXPECT_FALSE(thread.IsRunning());

    // Running again clears the request.
    thread.Run([](void*) -> void* { return nullptr; }, nullptr);
    EXPECT_FALSE(thread.IsQuitRequested());
    thread.WaitForExit(false);
}

TEST(ThreadTest, WaitForExitOnAFinishedThreadJoinsWithoutRequestingQuit)
{
    LogCapture capture;
    Thread thread;
    thread.Run([](void*) -> void* { return nullptr; }, nullptr);
    WaitUntilStopped(thread);
    EXPECT_TRUE(thread.GetPlatformThread().HasThread());
    thread.WaitForExit(true);
    EXPECT_FALSE(thread.IsQuitRequested());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.GetPlatformThread().HasThread());
    // A second wait has nothing to join and logs nothing.
    thread.WaitForExit(true);
    EXPECT_TRUE(capture.Entries().empty()) << capture.Text();
}

TEST(ThreadTest, JoiningItselfLogsBothMessagesAndDoesNotHang)
{
    // Static: the thread still touches its Thread after the test has seen it
    // finish its entry.
    static Thread thread;
    static Semaphore started, done;
    thread.SetName("SelfJoiner");
    LogCapture capture;
    thread.Run(
        [](void*) -> void*
        {
            started.WaitForSignal(); // until Run has stored the handle
            thread.WaitForExit(false);
            done.Signal();
            return nullptr;
        },
        nullptr);
    started.Signal();
    done.WaitForSignal();
    EXPECT_TRUE(capture.Contains("***Thread 'SelfJoiner' tried to join itself!***")) << capture.Text();
    EXPECT_TRUE(capture.Contains("Error joining threads: " + std::to_string(EDEADLK))) << capture.Text();
    EXPECT_FALSE(thread.GetPlatformThread().HasThread());
}

TEST(ThreadTest, FailedCreationLeavesNoHandleAndClearsRunning)
{
    LogCapture capture;
    Thread thread;
    thread.SetName("Huge");
    // No system can give a thread a stack of a quarter of the address space.
    thread.Run([](void*) -> void* { return nullptr; }, nullptr, SIZE_MAX / 4, -1);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.GetPlatformThread().HasThread());
    EXPECT_TRUE(capture.Contains("Failed to create thread 'Huge'")) << capture.Text();
    capture.Clear();
    thread.WaitForExit(true); // safe: nothing to join
    EXPECT_TRUE(capture.Entries().empty()) << capture.Text();

    // The same Thread runs normally afterwards.
    std::atomic<bool> ran{false};
    thread.Run(
        [](void* user) -> void*
        {
            static_cast<std::atomic<bool>*>(user)->store(true);
            return nullptr;
        },
        &ran);
    thread.WaitForExit(false);
    EXPECT_TRUE(ran.load());
}

TEST(ThreadTest, TargetPriorityFollowsThePolicyRange)
{
    struct Case
    {
        int priority;
        int expected;
    };
    // Range 1..99, created at 40.
    const Case cases[] = {
        {kHighPriority, 99},
        {kNormalPriority, 40},
        {kBelowNormalPriority, 20},
        {kLowPriority, 1},
        {3, 1},
        {7, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformThread::TargetPriority(c.priority, 1, 99, 40), c.expected) << c.priority;
    // Halfway rounds toward zero.
    EXPECT_EQ(PlatformThread::TargetPriority(kBelowNormalPriority, 1, 99, 4), 2);
    EXPECT_EQ(PlatformThread::TargetPriority(kBelowNormalPriority, 0, 0, 0), 0);
}

namespace
{
struct PriorityProbe
{
    Semaphore go;
    Semaphore read;
    int first = -1;
    int second = -1;
};

int CurrentSchedPriority()
{
    int policy;
    sched_param param;
    pthread_getschedparam(pthread_self(), &policy, &param);
    return param.sched_priority;
}
} // namespace

TEST(ThreadTest, PriorityIsAppliedAtRunAndWhileRunning)
{
    // Real-time policies give priorities a range to test against; a thread
    // created with default attributes inherits the creator's policy.
    bool permitted = true;
    PriorityProbe probe;
    std::thread creator(
        [&]
        {
            sched_param param{};
            param.sched_priority = 40;
            if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) != 0)
            {
                permitted = false;
                return;
            }
            Thread thread;
            thread.SetPriority(kBelowNormalPriority);
            thread.Run(
                [](void* user) -> void*
                {
                    PriorityProbe* p = static_cast<PriorityProbe*>(user);
                    p->go.WaitForSignal();
                    p->first = CurrentSchedPriority();
                    p->read.Signal();
                    p->go.WaitForSignal();
                    p->second = CurrentSchedPriority();
                    return nullptr;
                },
                &probe);
            EXPECT_EQ(thread.GetPlatformThread().GetCreationPriority(), 40);
            probe.go.Signal();
            probe.read.WaitForSignal();
            thread.SetPriority(static_cast<ThreadPriority>(3));
            probe.go.Signal();
            thread.WaitForExit(false);
        });
    creator.join();
    if (!permitted)
        GTEST_SKIP() << "real-time scheduling is not permitted here";
    EXPECT_EQ(probe.first, 1 + (40 - 1) / 2);
    EXPECT_EQ(probe.second, sched_get_priority_min(SCHED_RR));
}

TEST(ThreadTest, MainThreadIdentifierIsTheInitialisingThread)
{
    EXPECT_TRUE(CurrentThreadIsMainThread());
    EXPECT_TRUE(Thread::EqualsCurrentThreadID(GetMainThreadID()));
    bool otherIsMain = true;
    std::thread([&] { otherIsMain = CurrentThreadIsMainThread(); }).join();
    EXPECT_FALSE(otherIsMain);
}

// Start-up may hand the main thread to another thread; the one before stops
// being it, and taking it back works the same way.
TEST(ThreadTest, TheMainThreadMovesToTheThreadThatTakesIt)
{
    bool workerWasMainBefore = true, workerIsMainAfter = false, thisIsMainMeanwhile = true;
    std::thread(
        [&]
        {
            workerWasMainBefore = CurrentThreadIsMainThread();
            SetCurrentThreadAsMainThread();
            workerIsMainAfter = CurrentThreadIsMainThread();
        })
        .join();
    thisIsMainMeanwhile = CurrentThreadIsMainThread();
    SetCurrentThreadAsMainThread();
    EXPECT_FALSE(workerWasMainBefore);
    EXPECT_TRUE(workerIsMainAfter);
    EXPECT_FALSE(thisIsMainMeanwhile);
    EXPECT_TRUE(CurrentThreadIsMainThread());
    EXPECT_TRUE(Thread::EqualsCurrentThreadID(GetMainThreadID()));
}

// ---- Mutex -----------------------------------------------------------------

TEST(MutexTest, IsRecursiveAndExcludesOtherThreads)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    EXPECT_FALSE(mutex.IsLocked()); // the caller's own hold does not count

    bool otherTook = true, otherSawLocked = false;
    std::thread(
        [&]
        {
            otherTook = mutex.TryLock();
            otherSawLocked = mutex.IsLocked();
        })
        .join();
    EXPECT_FALSE(otherTook);
    EXPECT_TRUE(otherSawLocked);

    mutex.Unlock();
    mutex.Unlock();
    std::thread([&] { otherTook = mutex.TryLock(); }).join();
    EXPECT_FALSE(otherTook) << "one hold is left";
    mutex.Unlock();
    std::thread(
        [&]
        {
            otherTook = mutex.TryLock();
            if (otherTook)
                mutex.Unlock();
        })
        .join();
    EXPECT_TRUE(otherTook);
}

TEST(MutexTest, IsLockedWhileAnotherThreadHoldsIt)
{
    Mutex mutex;
    Semaphore held, release;
    std::thread holder(
        [&]
        {
            Mutex::AutoLock lock(mutex);
            held.Signal();
            release.WaitForSignal();
        });
    held.WaitForSignal();
    EXPECT_TRUE(mutex.IsLocked());
    release.Signal();
    holder.join();
    EXPECT_FALSE(mutex.IsLocked());
}

namespace
{
template <class Lock> void CountUnderLock(Lock& lock, int threads, int perThread, long& counter)
{
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(
            [&]
            {
                for (int i = 0; i < perThread; ++i)
                {
                    lock.Lock();
                    counter = counter + 1;
                    lock.Unlock();
                }
            });
    for (auto& w : workers)
        w.join();
}
} // namespace

TEST(MutexTest, SerialisesManyThreads)
{
    Mutex mutex;
    long counter = 0;
    CountUnderLock(mutex, 4, 20000, counter);
    EXPECT_EQ(counter, 80000);
}

// ---- SpinWaitLock -----------------------------------------------------------

TEST(SpinWaitLockTest, HolderExcludesOthersAndAWaiterEntersAfterTheRelease)
{
    SpinWaitLock lock;
    EXPECT_TRUE(lock.TryLock());
    bool otherTook = true;
    std::thread([&] { otherTook = lock.TryLock(); }).join();
    EXPECT_FALSE(otherTook);

    // A second locker keeps waiting (spinning, then yielding and sleeping)
    // for as long as the lock is held.
    std::atomic<bool> entered{false};
    Semaphore started;
    std::thread second(
        [&]
        {
            started.Signal();
            SpinWaitLock::AutoLock held(lock);
            entered = true;
        });
    started.WaitForSignal();
    EXPECT_FALSE(entered.load());
    lock.Unlock();
    second.join();
    EXPECT_TRUE(entered.load());
    EXPECT_TRUE(lock.TryLock());
    lock.Unlock();
}

TEST(SpinWaitLockTest, SerialisesMoreThreadsThanProcessors)
{
    SpinWaitLock lock;
    long counter = 0;
    const int threads = static_cast<int>(std::thread::hardware_concurrency()) * 2 + 1;
    CountUnderLock(lock, threads, 5000, counter);
    EXPECT_EQ(counter, threads * 5000L);
}

// ---- Semaphore -------------------------------------------------------------

TEST(SemaphoreTest, EachSignalReleasesOneWait)
{
    Semaphore items;
    Semaphore done;
    std::atomic<int> consumed{0};
    std::thread consumer(
        [&]
        {
            for (int i = 0; i < 1000; ++i)
            {
                items.WaitForSignal();
                consumed.fetch_add(1);
            }
            done.Signal();
        });
    for (int i = 0; i < 1000; ++i)
        items.Signal();
    done.WaitForSignal();
    consumer.join();
    EXPECT_EQ(consumed.load(), 1000);
}

TEST(SemaphoreTest, WaitBlocksUntilSignalled)
{
    Semaphore ready, go;
    std::atomic<bool> passed{false};
    std::thread waiter(
        [&]
        {
            ready.Signal();
            go.WaitForSignal();
            passed = true;
        });
    ready.WaitForSignal();
    EXPECT_FALSE(passed.load());
    go.Signal();
    waiter.join();
    EXPECT_TRUE(passed.load());
}

TEST(SemaphoreTest, OperationsOnADestroyedSemaphoreAreLoggedAndReturn)
{
    LogCapture capture;
    Semaphore semaphore;
    semaphore.Destroy();
    semaphore.WaitForSignal();
    semaphore.Signal();
    semaphore.Destroy();
    ASSERT_EQ(capture.Entries().size(), 2u) << capture.Text();
    EXPECT_NE(capture.Entries()[0].text.find("Failed to wait on a semaphore (errno:22)\n"),
              std::string::npos);
    EXPECT_NE(capture.Entries()[1].text.find("Failed to post to a semaphore (errno:22)\n"),
              std::string::npos);
    EXPECT_NE(capture.Entries()[1].text.find("Line: 66"), std::string::npos);
    capture.Clear();
    semaphore.Create();
    semaphore.Signal();
    semaphore.WaitForSignal();
    EXPECT_TRUE(capture.Entries().empty());
}

// ---- SemaphoreLock ---------------------------------------------------------

TEST(SemaphoreLockTest, SecondLockerWaitsForTheFirstToUnlock)
{
    SemaphoreLock lock;
    // Uncontended use leaves the lock free for the next taker.
    lock.Lock();
    lock.Unlock();

    lock.Lock();
    std::atomic<bool> entered{false};
    Semaphore started;
    std::thread second(
        [&]
        {
            started.Signal();
            lock.Lock();
            entered = true;
            lock.Unlock();
        });
    started.WaitForSignal();
    EXPECT_FALSE(entered.load());
    lock.Unlock();
    second.join();
    EXPECT_TRUE(entered.load());
}

TEST(SemaphoreLockTest, SerialisesManyThreads)
{
    SemaphoreLock lock;
    long counter = 0;
    CountUnderLock(lock, 4, 20000, counter);
    EXPECT_EQ(counter, 80000);
}

TEST(SemaphoreLockTest, TryLockTakesOnlyAFreeLockAndLeavesNoTraceWhenItFails)
{
    SemaphoreLock lock;
    ASSERT_TRUE(lock.TryLock());
    EXPECT_FALSE(lock.TryLock());
    lock.Unlock();
    // A failed attempt must leave the count alone, or this Lock would wait
    // for a wake that never comes.
    lock.Lock();
    lock.Unlock();
    EXPECT_TRUE(lock.TryLock());
    lock.Unlock();

    // Under contention TryLock still gives mutual exclusion.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000;)
                    if (lock.TryLock())
                    {
                        ++counter;
                        ++i;
                        lock.Unlock();
                    }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 80000);
}
