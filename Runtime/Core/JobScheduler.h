#pragma once
// One process-wide pool of "VelmoWorker" threads running short jobs. A caller
// begins a group, submits at most the number of jobs it announced, and waits
// for the group; while it waits it runs unclaimed jobs of its group itself, so
// with no workers every job runs inline. One thread submits into a group and
// waits for it. A submitter in a loop publishes its jobs to the workers in
// runs rather than one by one (the first at once, all of them by the
// announced count or the wait); a worker that waits for jobs a while
// publishes the held-back ones itself.
// Jobs are claimed without a lock, each thread taking its share of the
// unclaimed jobs in one step (a worker leaves a short backlog of short jobs
// to the workers numbered below it while more are coming); a SemaphoreLock
// guards only the group bookkeeping. A worker that runs out of
// work spins briefly, then yields, and only then sleeps, so bursts of jobs
// don't pay a wake-up per job; a waiter spins briefly, then sleeps.
//
// When all groups are in use, BeginGroup logs "JobScheduler: too many job
// groups" and returns -1 (kNoJobGroup); jobs submitted into -1 then run inline
// on the submitting thread and waiting on -1 returns at once, so no work is
// lost.
#include "Runtime/Core/Semaphore.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

class Thread;
struct JobGroup;
struct JobClaimer;

typedef void* (*JobFunction)(void* userData);
typedef int JobGroupID;

enum
{
    kNoJobGroup = -1
};

struct JobInfo
{
    JobFunction function;
    void* userData;
    void** result; // where the job's result is stored; may be null
};

class JobScheduler
{
public:
    JobScheduler(int workerCount, int groupCount, int firstProcessor);
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    JobGroupID BeginGroup(int jobCount);
    // True when the job was run or queued; false for an invalid group.
    bool SubmitJob(JobGroupID group, JobFunction function, void* userData, void** result);
    // Returns when every job of the group has finished; the group is then free.
    void WaitForGroup(JobGroupID group);

    int GetWorkerCount() const { return m_WorkerCount; }
    int GetGroupCount() const { return m_GroupCount; }
    // Job records a group can take before it has to grow (diagnostics).
    size_t GetJobCapacity(JobGroupID group) const;

    // Workers for a processor count: one per processor but the caller's, at
    // most 128.
    static int WorkerCountForProcessors(int processorCount);

    // The fewest jobs a thread's later claims in a group take after it ran
    // `jobCount` of its jobs in `runTime`: as many as take a microsecond
    // together, 1 to 32. Claims of short jobs stay long at a group's end,
    // where every thread would otherwise pass the claim counter around per
    // job.
    static int LeastClaimFor(std::chrono::nanoseconds runTime, int jobCount);

    // The calling thread's number among its scheduler's workers, 1 to the
    // worker count, fixed for the thread's life; 0 on any other thread. A
    // job can use it to meet the data it met on the same thread before.
    static int CurrentWorkerNumber();

private:
    struct Worker;

    static void* WorkerLoop(void* data);
    // These claim a run of consecutive jobs: they return how many (0 for
    // none) and set first to the first one's record.
    int ClaimJobs(JobGroupID group, JobClaimer& claimer, int& first);
    int FindJobs(Worker& worker, int& first);
    int TryFindJobs(Worker& worker, int& first);
    int FindJobsLocked(Worker& worker, int& first);
    // Whether another group than ownGroup has unclaimed jobs or (heldBack)
    // any group has jobs its submitter has not published yet.
    bool HasJobsForTheLockedSearch(JobGroupID ownGroup, bool heldBack) const;
    int SpinForJobs(Worker& worker, int& first);
    void ReportFinished(JobGroupID group, int count);
    void ReportFinished(Worker& worker);
    void WakeWorkers(int count);
    void Publish(JobGroup& group, int idleWorkers);
    static bool PublishHeldBack(JobGroup& group);

    // Read by every thread on every job and written only at construction
    // and destruction.
    JobGroup* m_Groups;
    int m_GroupCount;
    int m_WorkerCount;
    Thread* m_Threads;
    std::atomic<bool> m_Quit;
    // Numbers handed to the workers as they start.
    std::atomic<int> m_StartedWorkers{0};
    // Whether sleeping workers order the submitters' plain publication with
    // a process-wide barrier (see SubmitJob). Cleared for good if the system
    // ever refuses the barrier.
    std::atomic<bool> m_ProcessBarrier{false};
    Semaphore m_WorkerSemaphore;
    // Each written by some threads while others read it on every job or
    // every spin: on cache lines of their own, so that taking the lock does
    // not slow a submitter reading the idle count, nor a change of the
    // active group a spinning worker.
    alignas(64) SemaphoreLock m_Lock;
    alignas(64) std::atomic<int> m_IdleWorkers;
    alignas(64) std::atomic<int> m_ActiveGroup;
};

// The engine's scheduler: created by graphics initialisation, destroyed at
// shutdown; GetJobScheduler is null outside that span.
void CreateJobScheduler();
void DestroyJobScheduler();
JobScheduler* GetJobScheduler();
