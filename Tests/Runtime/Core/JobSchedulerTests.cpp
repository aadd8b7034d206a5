#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Semaphore.h"
#include "Runtime/Core/Thread.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// One record per job: how often it ran, on which thread, and its result slot.
struct JobRecord
{
    std::atomic<int> runs{0};
    ThreadID thread{};
    void* result = nullptr;
};

void* CountingJob(void* data)
{
    JobRecord* record = static_cast<JobRecord*>(data);
    record->runs.fetch_add(1);
    record->thread = Thread::GetCurrentThreadID();
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(record) ^ 0x5a5a);
}

void* ExpectedResult(JobRecord& record)
{
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(&record) ^ 0x5a5a);
}

// Runs one batch of n counting jobs and checks every job ran exactly once
// with its result written.
void RunBatch(JobScheduler& scheduler, int n)
{
    std::vector<JobRecord> records(n);
    JobGroupID group = scheduler.BeginGroup(n);
    ASSERT_GE(group, 0);
    ASSERT_LT(group, scheduler.GetGroupCount());
    for (JobRecord& r : records)
        ASSERT_TRUE(scheduler.SubmitJob(group, &CountingJob, &r, &r.result));
    scheduler.WaitForGroup(group);
    for (JobRecord& r : records)
    {
        ASSERT_EQ(r.runs.load(), 1);
        ASSERT_EQ(r.result, ExpectedResult(r));
    }
}

// A job that holds its thread until released.
struct Gate
{
    Semaphore started;
    Semaphore release;
};

void* GateJob(void* data)
{
    Gate* gate = static_cast<Gate*>(data);
    gate->started.Signal();
    gate->release.WaitForSignal();
    return nullptr;
}
} // namespace

TEST(JobSchedulerTest, WorkerCountFollowsTheProcessorCount)
{
    struct Case
    {
        int processors;
        int workers;
    };
    const Case cases[] = {{1, 0}, {0, 0}, {2, 1}, {8, 7}, {129, 128}, {200, 128}};
    for (const Case& c : cases)
        EXPECT_EQ(JobScheduler::WorkerCountForProcessors(c.processors), c.workers) << c.processors;
}

// Short jobs make later claims take runs worth a microsecond; long ones keep
// single-job claims, so threads at a group's end still finish together.
TEST(JobSchedulerTest, LeastClaimGrowsOnlyForShortJobs)
{
    using std::chrono::nanoseconds;
    const struct
    {
        nanoseconds runTime;
        int jobCount, least;
    } cases[] = {
        {nanoseconds(0), 1, 32},      // too short to see: the longest claims
        {nanoseconds(96), 32, 32},    // 3 ns a job
        {nanoseconds(31), 1, 32},     // just under 1/32 us a job
        {nanoseconds(100), 1, 10},    // 100 ns a job
        {nanoseconds(4000), 8, 2},    // 500 ns a job
        {nanoseconds(999), 1, 1},     // just under a microsecond
        {nanoseconds(5000000), 3, 1}, // long jobs
        {nanoseconds(-5), 4, 32},     // a clock that stepped back
        {nanoseconds(3000), 0, 1},    // no jobs counted: taken as one
    };
    for (const auto& c : cases)
        EXPECT_EQ(JobScheduler::LeastClaimFor(c.runTime, c.jobCount), c.least)
            << c.runTime.count() << " ns for " << c.jobCount << " jobs";
}

TEST(JobSchedulerTest, GlobalSchedulerExistsFromCreateToDestroy)
{
    EXPECT_EQ(GetJobScheduler(), nullptr);
    CreateJobScheduler();
    ASSERT_NE(GetJobScheduler(), nullptr);
    EXPECT_EQ(GetJobScheduler()->GetGroupCount(), 16);
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    EXPECT_EQ(GetJobScheduler()->GetWorkerCount(),
              JobScheduler::WorkerCountForProcessors(CPU_COUNT(&allowed)));
    RunBatch(*GetJobScheduler(), 100);
    DestroyJobScheduler();
    EXPECT_EQ(GetJobScheduler(), nullptr);
}

TEST(JobSchedulerTest, TheGlobalSchedulerCountsOnlyTheProcessorsItMayRunOn)
{
    // Held to two processors (as by taskset), the process gets one worker,
    // not one for every processor online.
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
    if (CPU_COUNT(&before) < 2)
        GTEST_SKIP() << "needs two processors";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
        if (CPU_ISSET(cpu, &before))
        {
            CPU_SET(cpu, &two);
            ++kept;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof(two), &two), 0);
    CreateJobScheduler();
    const int workers = GetJobScheduler()->GetWorkerCount();
    RunBatch(*GetJobScheduler(), 100);
    DestroyJobScheduler();
    ASSERT_EQ(sched_setaffinity(0, sizeof(before), &before), 0);
    EXPECT_EQ(workers, 1);
}

TEST(JobSchedulerTest, WithoutWorkersJobsRunInlineAtSubmission)
{
    JobScheduler scheduler(0, 16, -1);
    JobRecord record;
    JobGroupID group = scheduler.BeginGroup(1);
    EXPECT_EQ(group, 0);
    EXPECT_TRUE(scheduler.SubmitJob(group, &CountingJob, &record, &record.result));
    EXPECT_EQ(record.runs.load(), 1);
    EXPECT_EQ(record.result, ExpectedResult(record));
    EXPECT_TRUE(Thread::EqualsCurrentThreadID(record.thread));
    scheduler.WaitForGroup(group);
    EXPECT_EQ(scheduler.BeginGroup(1), 0) << "the group is free again";
    scheduler.WaitForGroup(0);
}

class JobSchedulerWorkersTest : public testing::TestWithParam<int>
{
};

TEST_P(JobSchedulerWorkersTest, EveryJobRunsOnceAndGroupsAreReused)
{
    JobScheduler scheduler(GetParam(), 16, -1);
    EXPECT_EQ(scheduler.GetWorkerCount(), GetParam());
    // More batches than groups: groups go back to the table after each wait.
    for (int batch = 0; batch < 40; ++batch)
        RunBatch(scheduler, batch % 2 == 0 ? 1000 : 3);
    RunBatch(scheduler, 0);
}

TEST_P(JobSchedulerWorkersTest, SeveralThreadsKeepGroupsInFlightAtOnce)
{
    JobScheduler scheduler(GetParam(), 16, -1);
    std::vector<std::thread> submitters;
    for (int t = 0; t < 4; ++t)
        submitters.emplace_back(
            [&]
            {
                for (int batch = 0; batch < 20; ++batch)
                    RunBatch(scheduler, 200);
            });
    for (auto& s : submitters)
        s.join();
}

// A group may get fewer jobs than it was begun for, or more (up to its
// records): the wait still returns exactly when every submitted job is done.
TEST_P(JobSchedulerWorkersTest, SubmittedCountMayDifferFromTheAnnouncedOne)
{
    JobScheduler scheduler(GetParam(), 16, -1);
    const struct
    {
        int announced, submitted;
    } cases[] = {{10, 3}, {10, 0}, {3, 10}, {0, 200}, {300, 299}};
    for (int repeat = 0; repeat < 20; ++repeat)
    {
        for (const auto& c : cases)
        {
            std::vector<JobRecord> records(c.submitted);
            JobGroupID group = scheduler.BeginGroup(c.announced);
            ASSERT_GE(group, 0);
            for (JobRecord& r : records)
                ASSERT_TRUE(scheduler.SubmitJob(group, &CountingJob, &r, &r.result));
            scheduler.WaitForGroup(group);
            for (JobRecord& r : records)
            {
                ASSERT_EQ(r.runs.load(), 1) << c.announced << " announced, " << c.submitted << " submitted";
                ASSERT_EQ(r.result, ExpectedResult(r));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WorkerCounts, JobSchedulerWorkersTest, testing::Values(0, 1, 7));

// Workers report the jobs they ran in a row for one group together, and the
// waiter its own: with many tiny jobs and groups changing hands between
// workers, every wait must still return only once each of its jobs ran and
// wrote its result (plain writes, so a missing publication also shows under
// ThreadSanitizer), and never hang.
TEST(JobSchedulerTest, WaitsReturnAfterEveryJobOfTheirGroupUnderLoad)
{
    struct Case
    {
        int workers, submitters, jobs, batches;
    };
    const Case cases[] = {
        {1, 1, 1000, 20}, // one worker racing the waiter
        {3, 2, 64, 100},  // workers move between two groups
        {7, 4, 7, 200},   // small groups, more groups in flight than free workers
        {7, 1, 1, 500},   // a single job: whoever runs it takes the count to zero
        {7, 3, 300, 20},  // batches larger than one step of records
    };
    for (const Case& c : cases)
    {
        JobScheduler scheduler(c.workers, 16, -1);
        std::vector<std::thread> submitters;
        std::atomic<int> failures{0};
        for (int t = 0; t < c.submitters; ++t)
            submitters.emplace_back(
                [&]
                {
                    std::vector<void*> results(c.jobs);
                    for (int batch = 0; batch < c.batches; ++batch)
                    {
                        JobGroupID group = scheduler.BeginGroup(c.jobs);
                        for (int i = 0; i < c.jobs; ++i)
                        {
                            results[i] = nullptr;
                            scheduler.SubmitJob(
                                group, [](void* data) -> void* { return data; },
                                reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1)), &results[i]);
                        }
                        scheduler.WaitForGroup(group);
                        for (int i = 0; i < c.jobs; ++i)
                            if (results[i] != reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1)))
                                failures.fetch_add(1);
                    }
                });
        for (auto& s : submitters)
            s.join();
        EXPECT_EQ(failures.load(), 0)
            << c.workers << " workers, " << c.submitters << " submitters, " << c.jobs << " jobs";
    }
}

TEST(JobSchedulerTest, WaiterRunsUnclaimedJobsItself)
{
    // The only worker is held by a job of another group, so the waiter must
    // run all 50 jobs of its group.
    JobScheduler scheduler(1, 16, -1);
    Gate gate;
    JobGroupID held = scheduler.BeginGroup(1);
    scheduler.SubmitJob(held, &GateJob, &gate, nullptr);
    gate.started.WaitForSignal();

    std::vector<JobRecord> records(50);
    JobGroupID group = scheduler.BeginGroup(50);
    ASSERT_NE(group, held);
    for (JobRecord& r : records)
        scheduler.SubmitJob(group, &CountingJob, &r, &r.result);
    scheduler.WaitForGroup(group);
    for (JobRecord& r : records)
    {
        EXPECT_EQ(r.runs.load(), 1);
        EXPECT_EQ(r.result, ExpectedResult(r));
        EXPECT_TRUE(Thread::EqualsCurrentThreadID(r.thread));
    }
    gate.release.Signal();
    scheduler.WaitForGroup(held);
}

TEST(JobSchedulerTest, WaitingOnAFinishedGroupReturnsAndFreesIt)
{
    JobScheduler scheduler(2, 1, -1);
    std::vector<JobRecord> records(20);
    JobGroupID group = scheduler.BeginGroup(20);
    ASSERT_EQ(group, 0);
    for (JobRecord& r : records)
        scheduler.SubmitJob(group, &CountingJob, &r, &r.result);
    // Let the workers finish everything before waiting.
    for (JobRecord& r : records)
        while (r.runs.load() == 0)
            std::this_thread::yield();
    scheduler.WaitForGroup(group);
    for (JobRecord& r : records)
        EXPECT_EQ(r.result, ExpectedResult(r));
    // The single group is free again.
    EXPECT_EQ(scheduler.BeginGroup(1), 0);
    scheduler.WaitForGroup(0);
}

// A waiter whose job is still running on a worker spins and, for a long
// job, sleeps: either way it returns only after the job finished, frees the
// group, and leaves nothing behind that lets a later wait return early.
TEST(JobSchedulerTest, WaitsForAJobStillRunningOnAWorker)
{
    struct Running
    {
        int yields = 0;
        std::atomic<bool> started{false};
        bool finished = false; // plain: a wait returning early shows here
    };
    JobScheduler scheduler(1, 1, -1);
    // Jobs that end at once, while the waiter spins, and long after it
    // gave up spinning.
    for (const int yields : {0, 200, 20000, 0, 20000, 200})
    {
        Running running;
        running.yields = yields;
        const JobGroupID group = scheduler.BeginGroup(1);
        ASSERT_EQ(group, 0) << "the group of the previous wait was not freed";
        scheduler.SubmitJob(
            group,
            [](void* data) -> void*
            {
                Running* r = static_cast<Running*>(data);
                r->started.store(true);
                for (int i = 0; i < r->yields; ++i)
                    std::this_thread::yield();
                r->finished = true;
                return nullptr;
            },
            &running, nullptr);
        // The worker, not the waiter, runs the job.
        while (!running.started.load())
            std::this_thread::yield();
        scheduler.WaitForGroup(group);
        EXPECT_TRUE(running.finished) << yields << " yields";
    }
}

TEST(JobSchedulerTest, JobRecordsAreReservedInStepsOf256)
{
    JobScheduler scheduler(1, 16, -1);
    JobGroupID empty = scheduler.BeginGroup(0);
    EXPECT_EQ(scheduler.GetJobCapacity(empty), 0u);
    JobGroupID big = scheduler.BeginGroup(300);
    EXPECT_EQ(scheduler.GetJobCapacity(big), 512u);
    scheduler.WaitForGroup(empty);
    scheduler.WaitForGroup(big);
    // The records keep their memory for the next batch.
    JobGroupID again = scheduler.BeginGroup(2);
    if (again == big)
    {
        EXPECT_EQ(scheduler.GetJobCapacity(again), 512u);
    }
    scheduler.WaitForGroup(again);
}

TEST(JobSchedulerTest, SeventeenthGroupFailsAndItsJobsRunInline)
{
    JobScheduler scheduler(2, 16, -1);
    LogCapture capture;
    std::vector<JobGroupID> groups;
    for (int i = 0; i < 16; ++i)
    {
        groups.push_back(scheduler.BeginGroup(4));
        ASSERT_GE(groups.back(), 0);
    }
    EXPECT_TRUE(capture.Entries().empty());

    JobGroupID overflow = scheduler.BeginGroup(4);
    EXPECT_EQ(overflow, kNoJobGroup);
    EXPECT_TRUE(capture.Contains("JobScheduler: too many job groups")) << capture.Text();

    // Nothing is dropped: the jobs run on the submitting thread.
    JobRecord records[4];
    for (JobRecord& r : records)
    {
        EXPECT_TRUE(scheduler.SubmitJob(overflow, &CountingJob, &r, &r.result));
        EXPECT_EQ(r.runs.load(), 1);
        EXPECT_EQ(r.result, ExpectedResult(r));
        EXPECT_TRUE(Thread::EqualsCurrentThreadID(r.thread));
    }
    capture.Clear();
    scheduler.WaitForGroup(overflow);
    EXPECT_TRUE(capture.Entries().empty()) << capture.Text();

    for (JobGroupID g : groups)
        scheduler.WaitForGroup(g);
    RunBatch(scheduler, 10);
}

TEST(JobSchedulerTest, InvalidGroupsAreRefusedWithAMessage)
{
    JobScheduler scheduler(1, 16, -1);
    LogCapture capture;
    for (JobGroupID bad : {16, 99, -2})
    {
        capture.Clear();
        JobRecord record;
        EXPECT_FALSE(scheduler.SubmitJob(bad, &CountingJob, &record, &record.result));
        EXPECT_EQ(record.runs.load(), 0);
        EXPECT_TRUE(capture.Contains("Invalid job group ID"));
        capture.Clear();
        scheduler.WaitForGroup(bad);
        EXPECT_TRUE(capture.Contains("Invalid job group ID"));
    }
}

TEST(JobSchedulerTest, JobsBeyondTheReservedRecordsRunInline)
{
    JobScheduler scheduler(1, 16, -1);
    LogCapture capture;
    std::vector<JobRecord> records(300);
    JobGroupID group = scheduler.BeginGroup(1); // 256 records
    for (JobRecord& r : records)
        EXPECT_TRUE(scheduler.SubmitJob(group, &CountingJob, &r, &r.result));
    scheduler.WaitForGroup(group);
    for (JobRecord& r : records)
    {
        EXPECT_EQ(r.runs.load(), 1);
        EXPECT_EQ(r.result, ExpectedResult(r));
    }
    EXPECT_TRUE(capture.Contains("more jobs submitted than the group was begun for")) << capture.Text();
}

TEST(JobSchedulerTest, WorkersRunJobsConcurrently)
{
    // Two jobs that each wait for the other can only finish when two threads
    // (a worker and the waiter, or two workers) run them at the same time.
    JobScheduler scheduler(1, 16, -1);
    struct Pair
    {
        Semaphore a, b;
    } pair;
    JobGroupID group = scheduler.BeginGroup(2);
    scheduler.SubmitJob(
        group,
        [](void* d) -> void*
        {
            Pair* p = static_cast<Pair*>(d);
            p->a.Signal();
            p->b.WaitForSignal();
            return nullptr;
        },
        &pair, nullptr);
    scheduler.SubmitJob(
        group,
        [](void* d) -> void*
        {
            Pair* p = static_cast<Pair*>(d);
            p->b.Signal();
            p->a.WaitForSignal();
            return nullptr;
        },
        &pair, nullptr);
    scheduler.WaitForGroup(group);
}

namespace
{
// Spins until the flag is set or ten seconds pass; false on the timeout.
bool SpinUntil(const std::atomic<bool>& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!flag.load())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Submits a job that sets flag.
bool SubmitSettingFlag(JobScheduler& scheduler, JobGroupID group, std::atomic<bool>& flag)
{
    return scheduler.SubmitJob(
        group,
        [](void* data) -> void*
        {
            static_cast<std::atomic<bool>*>(data)->store(true);
            return nullptr;
        },
        &flag, nullptr);
}

// What a group of 64 jobs that each wait until `threads` threads are inside
// one gave: the threads that ran one and the jobs that waited in vain.
struct EveryThreadInside
{
    JobGroupID group;
    int started;
    int timeouts;
};

EveryThreadInside RunJobsWaitingForThreads(JobScheduler& scheduler, int threads)
{
    // Each thread counts itself once per run.
    static std::atomic<int> runs{0};
    static thread_local int countedRun = -1;
    struct Shared
    {
        int run = 0;
        int threads = 0;
        std::atomic<int> started{0};
        std::atomic<int> timeouts{0};
        std::atomic<bool> allInside{false};
    } shared;
    shared.run = runs.fetch_add(1);
    shared.threads = threads;
    const int jobs = 64;
    const JobGroupID group = scheduler.BeginGroup(jobs);
    for (int i = 0; i < jobs; ++i)
        scheduler.SubmitJob(
            group,
            [](void* data) -> void*
            {
                Shared* s = static_cast<Shared*>(data);
                if (countedRun != s->run)
                {
                    countedRun = s->run;
                    if (s->started.fetch_add(1) + 1 >= s->threads)
                        s->allInside.store(true);
                }
                if (!SpinUntil(s->allInside))
                    s->timeouts.fetch_add(1);
                return nullptr;
            },
            &shared, nullptr);
    scheduler.WaitForGroup(group);
    return EveryThreadInside{group, shared.started.load(), shared.timeouts.load()};
}
} // namespace

// A job submitted while the workers are settling down to sleep must still
// start without its waiter: a worker either sees the job or is woken for it.
// Each round gives the workers time to spin out, so some submissions meet a
// worker on its way to sleep.
TEST(JobSchedulerTest, JobsStartWithoutAWaitWhileWorkersFallAsleep)
{
    for (const int workers : {1, 3})
    {
        JobScheduler scheduler(workers, 16, -1);
        for (int round = 0; round < 300; ++round)
        {
            std::atomic<bool> ran{false};
            JobGroupID group = scheduler.BeginGroup(1);
            ASSERT_GE(group, 0);
            SubmitSettingFlag(scheduler, group, ran);
            ASSERT_TRUE(SpinUntil(ran)) << workers << " workers, round " << round;
            scheduler.WaitForGroup(group);
            for (int i = 0; i < round % 50; ++i)
                std::this_thread::yield();
        }
    }
}

// A submitter in a loop publishes its jobs in runs, so a group begun for more
// jobs than have come yet holds some back; a submitter that then goes on with
// other work before its next submit must still see each job start without a
// wait: a worker waiting for jobs publishes the held-back ones itself. Each
// job here must run before the next is submitted.
TEST(JobSchedulerTest, JobsHeldBackFromAGroupBegunForMoreStartWithoutAWait)
{
    for (const int workers : {1, 3})
    {
        JobScheduler scheduler(workers, 16, -1);
        for (int round = 0; round < 3; ++round)
        {
            const int jobs = 40;
            std::vector<std::atomic<bool>> ran(jobs);
            JobGroupID group = scheduler.BeginGroup(100);
            ASSERT_GE(group, 0);
            for (int i = 0; i < jobs; ++i)
            {
                ASSERT_TRUE(SubmitSettingFlag(scheduler, group, ran[(size_t)i]));
                ASSERT_TRUE(SpinUntil(ran[(size_t)i]))
                    << workers << " workers, round " << round << ", job " << i;
            }
            scheduler.WaitForGroup(group);
        }
    }
}

// Claims take a share of the unclaimed jobs, not all of them: jobs that each
// wait until four threads are inside one can only finish when the three
// workers and the waiter all got some.
TEST(JobSchedulerTest, ClaimsLeaveJobsForTheOtherThreads)
{
    JobScheduler scheduler(3, 16, -1);
    const EveryThreadInside result = RunJobsWaitingForThreads(scheduler, 4);
    EXPECT_EQ(result.timeouts, 0);
    EXPECT_EQ(result.started, 4);
}

namespace
{
// A job that notes its thread's worker number and holds its thread until
// released, so jobs submitted together land on different workers.
struct NumberedGate
{
    Gate gate;
    int number = -1;
};

void* NumberedGateJob(void* data)
{
    NumberedGate* numbered = static_cast<NumberedGate*>(data);
    numbered->number = JobScheduler::CurrentWorkerNumber();
    return GateJob(&numbered->gate);
}
} // namespace

TEST(JobSchedulerTest, EachWorkerHasItsOwnNumberAndOtherThreadsHaveNone)
{
    EXPECT_EQ(JobScheduler::CurrentWorkerNumber(), 0);
    for (int workers : {1, 3})
    {
        SCOPED_TRACE(workers);
        JobScheduler scheduler(workers, 2, -1);
        for (int round = 0; round < 2; ++round)
        {
            std::vector<NumberedGate> gates(workers);
            const JobGroupID group = scheduler.BeginGroup(workers);
            ASSERT_GE(group, 0);
            for (NumberedGate& g : gates)
                ASSERT_TRUE(scheduler.SubmitJob(group, &NumberedGateJob, &g, nullptr));
            // Every job holds its worker: all have started only once each
            // worker took one.
            for (NumberedGate& g : gates)
                g.gate.started.WaitForSignal();
            std::vector<int> numbers;
            for (NumberedGate& g : gates)
                numbers.push_back(g.number);
            for (NumberedGate& g : gates)
                g.gate.release.Signal();
            scheduler.WaitForGroup(group);
            std::sort(numbers.begin(), numbers.end());
            for (int i = 0; i < workers; ++i)
                EXPECT_EQ(numbers[(size_t)i], i + 1);
        }
    }
    std::atomic<int> other{-1};
    std::thread([&] { other = JobScheduler::CurrentWorkerNumber(); }).join();
    EXPECT_EQ(other.load(), 0);
}

// Workers leave a short backlog of short jobs to the workers numbered below
// them while more jobs are coming. With those workers held by another
// group's jobs, the one free worker (the highest-numbered, which leaves the
// most) must still start each job of a submitting loop without the waiter.
TEST(JobSchedulerTest, ShortJobsStartWithoutAWaitWhileTheLowerNumberedWorkersAreBusy)
{
    for (const int workers : {2, 3, 7})
    {
        SCOPED_TRACE(workers);
        JobScheduler scheduler(workers, 16, -1);
        // One gate per worker, then all but the last worker's released.
        std::vector<NumberedGate> gates(workers);
        const JobGroupID held = scheduler.BeginGroup(workers);
        ASSERT_GE(held, 0);
        for (NumberedGate& g : gates)
            ASSERT_TRUE(scheduler.SubmitJob(held, &NumberedGateJob, &g, nullptr));
        for (NumberedGate& g : gates)
            g.gate.started.WaitForSignal();
        for (NumberedGate& g : gates)
            if (g.number == workers)
                g.gate.release.Signal();

        // Enough jobs per round for the free worker to time them as short.
        // A failure still releases the gates, so the scheduler can stop.
        const int jobs = 80;
        bool started = true;
        for (int round = 0; round < 3 && started; ++round)
        {
            std::vector<std::atomic<bool>> ran(jobs);
            const JobGroupID group = scheduler.BeginGroup(jobs + 100);
            EXPECT_GE(group, 0);
            for (int i = 0; i < jobs && started; ++i)
            {
                EXPECT_TRUE(SubmitSettingFlag(scheduler, group, ran[(size_t)i]));
                started = SpinUntil(ran[(size_t)i]);
                EXPECT_TRUE(started) << "round " << round << ", job " << i;
            }
            scheduler.WaitForGroup(group);
        }
        for (NumberedGate& g : gates)
            if (g.number != workers)
                g.gate.release.Signal();
        scheduler.WaitForGroup(held);
    }
}

// What a worker learnt of a batch's jobs (short ones: claim long runs, leave
// a short backlog to the workers numbered below) must not carry over to the
// next batch of the group: there, long jobs that each wait until every
// worker and the waiter are inside one finish only if each of them claimed
// some.
TEST(JobSchedulerTest, LongJobsReachEveryThreadInTheBatchAfterShortOnes)
{
    for (const int workers : {3, 7})
    {
        SCOPED_TRACE(workers);
        JobScheduler scheduler(workers, 1, -1);
        // One group only, so both batches are of the same group.
        for (int batch = 0; batch < 3; ++batch)
            RunBatch(scheduler, 2000);
        const EveryThreadInside result = RunJobsWaitingForThreads(scheduler, workers + 1);
        EXPECT_EQ(result.group, 0);
        EXPECT_EQ(result.timeouts, 0);
        EXPECT_EQ(result.started, workers + 1);
    }
}
