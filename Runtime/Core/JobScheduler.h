#pragma once
// One process-wide pool of "VelmoWorker" threads running short jobs. A caller
// begins a group, submits at most the number of jobs it announced, and waits
// for the group; while it waits it runs unclaimed jobs of its group itself, so
// with no workers every job runs inline. Jobs are claimed without a lock; a
// SemaphoreLock guards only the group bookkeeping. A worker that runs out of
// work spins briefly, then yields, and only then sleeps, so bursts of jobs
// don't pay a wake-up per job; a waiter spins briefly, then sleeps.
//
// When all groups are in use, BeginGroup logs "JobScheduler: too many job
// groups" and returns -1 (kNoJobGroup); jobs submitted into -1 then run inline
// on the submitting thread and waiting on -1 returns at once, so no work is
// lost.
#include "Runtime/Core/Semaphore.h"

#include <atomic>
#include <cstddef>

class Thread;
struct JobGroup;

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

private:
    static void* WorkerLoop(void* data);
    JobGroupID TryBeginGroup(int jobCount, bool anyFree);
    bool ClaimJob(JobGroupID group, JobInfo& job);
    bool FindJob(JobGroupID& currentGroup, JobInfo& job);
    bool TryFindJob(JobGroupID& currentGroup, JobInfo& job);
    bool FindJobLocked(JobGroupID& currentGroup, JobInfo& job);
    bool HasUnclaimedJobsOutside(JobGroupID exceptGroup) const;
    bool SpinForJob(JobGroupID& currentGroup, JobInfo& job);
    void RunJob(const JobInfo& job, JobGroupID group);
    void WakeWorkers(int count);

    JobGroup* m_Groups;
    int m_GroupCount;
    int m_WorkerCount;
    Thread* m_Threads;
    std::atomic<bool> m_Quit;
    SemaphoreLock m_Lock;
    Semaphore m_WorkerSemaphore;
    std::atomic<int> m_IdleWorkers;
    std::atomic<int> m_ActiveGroup;
};

// The engine's scheduler: created by graphics initialisation, destroyed at
// shutdown; GetJobScheduler is null outside that span.
void CreateJobScheduler();
void DestroyJobScheduler();
JobScheduler* GetJobScheduler();
