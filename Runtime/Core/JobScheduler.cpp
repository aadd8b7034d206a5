#include "Runtime/Core/JobScheduler.h"

#include "Platform/Host/AllowedProcessors.h"
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/SpinWaitLock.h"
#include "Runtime/Core/Thread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <sched.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#endif

// The counters that different threads hammer live on cache lines of their
// own: claimers spin on taken, the submitter bumps added, finishers pending.
// What every submit and claim only reads (the records' array, the announced
// count) has a line of its own too, so reading it does not pull in a line
// another thread is writing; so has what only the submitter uses.
struct alignas(64) JobGroup
{
    // Job records lie side by side, two to a cache line: claims take runs of
    // consecutive records (ClaimJobs), so a line of records is mostly read by
    // one thread. Jobs are published in runs that end on a line's end (see
    // SubmitJob), so a worker reading the last published record does not take
    // away the line the submitter is still writing.
    struct alignas(64) RecordLine
    {
        JobInfo info[2];
    };

    JobInfo& Job(int index) { return jobs[static_cast<size_t>(index) >> 1].info[index & 1]; }
    const JobInfo& Job(int index) const { return jobs[static_cast<size_t>(index) >> 1].info[index & 1]; }
    int Capacity() const { return static_cast<int>(jobs.size() * 2); }

    // -1 when free; otherwise 1 for the waiter plus one per job announced or
    // submitted beyond the announcement and not yet finished. Counting the
    // announced jobs up front keeps the submitter off this line, which
    // finishing workers write.
    alignas(64) std::atomic<int> pending{-1};
    // Posted by whoever takes pending to zero while the waiter sleeps.
    Semaphore semaphore;
    // The batch (high half: one more each time the group is begun) and the
    // jobs claimed in it (low half). A claim succeeds only in the batch whose
    // count it read, so workers stay on a group from batch to batch without
    // a lock: the next batch's jobs find them spinning on its counters.
    alignas(64) std::atomic<uint64_t> taken{0};
    // Jobs published to the claimers; the submitter alone writes it.
    alignas(64) std::atomic<int> added{0};
    // Twice its size is the number of records the group can take; it keeps
    // its memory between batches and grows in steps of 256 records.
    alignas(64) LabeledArray<RecordLine> jobs{kMemDynamicArrayId};
    // Jobs counted in pending when the group began (at most its records).
    std::atomic<int> announced{0};
    // Jobs written, by the submitter alone; workers that wait for jobs read
    // it to publish those the submitter holds back (PublishHeldBack).
    alignas(64) std::atomic<int> submitted{0};
    // The submitter's own: how many jobs it published.
    int published = 0;
};

// What a thread claiming jobs of one group keeps between its claims.
struct JobClaimer
{
    // Jobs published to the group as last read, and the batch they belong
    // to: a batch's count only grows, so claims below it need not read the
    // counter the submitter writes.
    int knownAdded = 0;
    uint32_t batch = 0;
    // The fewest jobs the thread's claims take while that many are
    // published; 0 until it timed a run of the batch's jobs. Every claim
    // moves the claim counter's line, and at a group's end, where shares
    // shrink to single jobs, every thread pays that move (and its waits
    // behind the others') per job: for jobs short against the move, a few
    // threads taking longer runs finish sooner. Long jobs keep claims of
    // one, so the threads still finish together.
    int leastClaim = 0;
    // Whether the jobs of the last claim are to be timed (set by ClaimJobs):
    // the first run of the batch and runs lengthened by leastClaim, so a
    // wrong guess costs one run.
    bool timeRun = false;
    // The claiming worker's number, which decides how many unclaimed jobs
    // it leaves to the workers numbered below it (ClaimJobs); 0 for the
    // waiter and for a worker that found no new jobs for a while, which
    // claim whatever there is.
    int rank = 0;
    // Set by ClaimJobs when it left published jobs to those workers.
    bool declined = false;
};

// What a worker thread keeps between jobs.
namespace
{
const int kMaxWorkers = 128;
JobScheduler* g_JobScheduler = nullptr;
thread_local int t_WorkerNumber = 0;

// How long a thread that ran out of work looks for more before it sleeps.
// Jobs tend to come in bursts (a group per step), and waking a sleeping
// thread costs a system call on both sides, so an idle worker first spins
// with the processor's pause hint, then yields its core (which matters when
// other processes leave fewer cores than workers: the thread that submits or
// runs the jobs gets the core), and only then sleeps. A worker's spin stays
// short (a few microseconds, long enough to bridge a submitting loop's gap
// between two groups): in a frame a worker runs out of work several times,
// and every spin takes a core from the main thread and the rasterizer on a
// machine that has few. The group's waiter, whose wait is the frame's own
// path, spins longer.
const int kWorkerPauseRounds = 7;
const int kWaiterPauseRounds = 12;
const int kYieldRounds = 2;
const int kMostSpinRounds = kWorkerPauseRounds + kYieldRounds;
const int kLeastSpinRounds = 1;
// A worker that leaves the published jobs to others (JobClaimer::declined)
// keeps looking at this round's pace, a few microseconds apart, instead of
// yielding and sleeping: there are jobs, and more are coming. It does so at
// most until it turns hungry (kHungryAfter) and claims them itself.
const int kDeclinedRound = 6;

// A claim takes at most this many jobs at once (ClaimJobs).
const int kMaxClaim = 32;

// The least time the jobs of one claim are to take when they are short
// (JobClaimer::leastClaim): several times what a claim costs when every
// thread is after the counter, so that a thread finishing a run that long
// after the others costs less than the claims it saved.
const std::chrono::nanoseconds kWorthwhileRun = std::chrono::microseconds(1);

// The longest run of jobs the submitter publishes in one step (SubmitJob).
const int kMaxPublishRun = 64;

// How long a worker looks for jobs in vain before it publishes jobs a
// submitter holds back (SubmitJob): long against a submitting loop's time
// between two runs, so that workers left without jobs during a burst do not
// crowd the lock to publish for it, and short against the jobs a submitter
// spreads over other work.
const std::chrono::nanoseconds kHungryAfter = std::chrono::microseconds(20);

// A submitter counts each job it writes with a plain store and then reads
// whether any worker sleeps; a worker about to sleep announces itself and
// then looks for jobs once more, held-back ones included. One of the two
// must see the other's write, which takes a full barrier between each one's
// write and read. A locked instruction per job in the submitter costs far
// more than the job itself: it waits until the job's record and the count,
// lines workers read, are back in the submitter's cache. So the barrier is
// asymmetric where the system has one: the rare sleeper forces a barrier on
// every running thread of the process (membarrier), and the submitter needs
// none. Without it the submitter counts with a sequentially consistent
// operation.
bool RegisterProcessBarrier()
{
#if defined(__linux__) && defined(SYS_membarrier)
    const long supported = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0);
    if (supported < 0 || (supported & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0)
        return false;
    return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0) == 0;
#else
    return false;
#endif
}

// A full barrier on every running thread of the process (only after
// RegisterProcessBarrier succeeded); false when the system refused it.
bool ProcessBarrier()
{
#if defined(__linux__) && defined(SYS_membarrier)
    return syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0) == 0;
#else
    return false;
#endif
}

// A process barrier for a worker that has announced it is falling asleep.
// Workers fall asleep together at the end of a batch; each barrier stops
// every running thread of the process, and the kernel lets one run at a
// time. So they are taken one at a time here, and a worker whose
// announcement came before a barrier began needs none of its own: when it
// gets its turn and two barriers have ended since it looked (the first may
// have been under way already), the second began after its announcement.
bool SharedProcessBarrier()
{
    static std::mutex turn;
    static std::atomic<uint64_t> ended{0};
    const uint64_t seen = ended.load(std::memory_order_seq_cst);
    std::lock_guard<std::mutex> lock(turn);
    if (ended.load(std::memory_order_relaxed) >= seen + 2)
        return true;
    const bool done = ProcessBarrier();
    ended.fetch_add(1, std::memory_order_seq_cst);
    return done;
}

// Round `round` of a pause spin: twice the pauses of the round before, up to
// 256.
void PauseFor(int round)
{
    for (int i = 0, n = 1 << (round < 8 ? round : 8); i < n; ++i)
        CpuPause();
}

// Backs off for round `round` of a worker's bounded wait; false once the
// rounds are used up.
bool BackOff(int round)
{
    if (round < kWorkerPauseRounds)
    {
        PauseFor(round);
        return true;
    }
    if (round < kWorkerPauseRounds + kYieldRounds)
    {
        sched_yield();
        return true;
    }
    return false;
}

// Runs a job and stores its result. The result is published by the
// sequentially consistent decrement of the group's pending count that follows
// (ReportFinished), which the waiter observes before it returns.
void RunInline(JobFunction function, void* userData, void** result)
{
    void* value = function(userData);
    if (result != nullptr)
        *result = value;
}

void RunJob(const JobInfo& job)
{
    RunInline(job.function, job.userData, job.result);
}

void RunJobs(const JobGroup& group, int first, int count)
{
    for (int i = first; i < first + count; ++i)
        RunJob(group.Job(i));
}

// Runs the claimed jobs; a run that ClaimJobs asked to time sets the
// claimer's least claim.
void RunClaim(const JobGroup& group, JobClaimer& claimer, int first, int count)
{
    if (!claimer.timeRun)
    {
        RunJobs(group, first, count);
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    RunJobs(group, first, count);
    claimer.leastClaim = JobScheduler::LeastClaimFor(std::chrono::steady_clock::now() - start, count);
}
} // namespace

struct JobScheduler::Worker
{
    // The group the worker's last claim came from, or kNoJobGroup.
    JobGroupID group = kNoJobGroup;
    JobClaimer claimer;
    // Jobs of that group the worker ran but has not yet taken off its
    // pending count. A worker running several jobs of one group in a row
    // reports them in one step, so the count every finisher writes (and the
    // waiter's wake) costs one atomic operation per run of jobs instead of
    // one per job. Reported before the worker looks elsewhere or sleeps.
    int unreported = 0;
    // How many rounds the worker spins before it sleeps (BackOff). A spin
    // that found jobs sets it to the most; one that ended in sleep halves
    // it, down to a single pause: where groups come back to back the workers
    // keep taking them without a wake, and where the next burst is far off
    // (a frame's few groups) they sleep almost at once instead of spinning
    // on cores the main thread and the rasterizer need.
    int spinRounds = kMostSpinRounds;
};

int JobScheduler::WorkerCountForProcessors(int processorCount)
{
    return std::clamp(processorCount - 1, 0, kMaxWorkers);
}

int JobScheduler::LeastClaimFor(std::chrono::nanoseconds runTime, int jobCount)
{
    const std::chrono::nanoseconds::rep perJob =
        std::max(runTime.count(), std::chrono::nanoseconds::rep{0}) / std::max(jobCount, 1);
    if (perJob * kMaxClaim <= kWorthwhileRun.count())
        return kMaxClaim;
    return static_cast<int>(std::max<std::chrono::nanoseconds::rep>(kWorthwhileRun.count() / perJob, 1));
}

int JobScheduler::CurrentWorkerNumber()
{
    return t_WorkerNumber;
}

JobScheduler::JobScheduler(int workerCount, int groupCount, int firstProcessor)
    : m_Groups(nullptr), m_GroupCount(std::max(groupCount, 0)),
      m_WorkerCount(std::clamp(workerCount, 0, kMaxWorkers)), m_Threads(nullptr), m_Quit(false),
      m_IdleWorkers(0), m_ActiveGroup(0)
{
    m_Groups = new JobGroup[m_GroupCount];
    if (m_WorkerCount < 1)
        return;
    m_ProcessBarrier.store(RegisterProcessBarrier(), std::memory_order_relaxed);
    m_Threads = new Thread[m_WorkerCount];
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        m_Threads[i].SetName("VelmoWorker");
        m_Threads[i].Run(&JobScheduler::WorkerLoop, this, 0, firstProcessor < 0 ? -1 : firstProcessor + i);
    }
}

JobScheduler::~JobScheduler()
{
    if (m_WorkerCount > 0)
    {
        m_Quit.store(true, std::memory_order_seq_cst);
        for (int i = 0; i < m_WorkerCount; ++i)
            m_WorkerSemaphore.Signal();
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Threads[i].WaitForExit(true);
    }
    delete[] m_Threads;
    delete[] m_Groups;
}

size_t JobScheduler::GetJobCapacity(JobGroupID group) const
{
    if (group < 0 || group >= m_GroupCount)
        return 0;
    return static_cast<size_t>(m_Groups[group].Capacity());
}

JobGroupID JobScheduler::BeginGroup(int jobCount)
{
    // The lock keeps the searches that publish held-back jobs
    // (FindJobsLocked) off a group while its counts start again.
    m_Lock.Lock();
    for (int i = 0; i < m_GroupCount; ++i)
    {
        JobGroup& group = m_Groups[i];
        if (group.pending.load(std::memory_order_seq_cst) != -1)
            continue;
        // Taken; the announced jobs join the count below.
        group.pending.store(1, std::memory_order_seq_cst);
        group.added.store(0, std::memory_order_relaxed);
        group.submitted.store(0, std::memory_order_relaxed);
        group.published = 0;
        size_t wanted = static_cast<size_t>((std::max(jobCount, 0) + 255) / 256) * 128;
        // A failed reservation leaves fewer records; jobs beyond them run
        // inline (SubmitJob).
        if (group.jobs.Reserve(wanted) && group.jobs.size() < wanted)
            group.jobs.Resize(wanted, JobGroup::RecordLine{}, false);
        const int announced = std::min(std::max(jobCount, 0), group.Capacity());
        group.announced.store(announced, std::memory_order_relaxed);
        // The new batch starts with the counts above in place: a claimer
        // that reads it reads them, and one still counting on the old batch
        // fails.
        const uint64_t batch = (group.taken.load(std::memory_order_relaxed) >> 32) + 1;
        group.taken.store(batch << 32, std::memory_order_release);
        group.pending.store(1 + announced, std::memory_order_seq_cst);
        m_Lock.Unlock();
        return i;
    }
    m_Lock.Unlock();
    ErrorString("JobScheduler: too many job groups");
    return kNoJobGroup;
}

bool JobScheduler::SubmitJob(JobGroupID groupID, JobFunction function, void* userData, void** result)
{
    if (m_WorkerCount < 1 || groupID == kNoJobGroup)
    {
        RunInline(function, userData, result);
        return true;
    }
    if (groupID < 0 || groupID >= m_GroupCount)
    {
        ErrorString("Invalid job group ID");
        return false;
    }
    JobGroup& group = m_Groups[groupID];
    const int index = group.submitted.load(std::memory_order_relaxed);
    if (index >= group.Capacity())
    {
        // More jobs than the group was begun for: its records cannot grow
        // while workers read them, so the job runs here instead.
        ErrorString("JobScheduler: more jobs submitted than the group was begun for; running the job inline");
        RunInline(function, userData, result);
        return true;
    }
    const int announced = group.announced.load(std::memory_order_relaxed);
    if (index >= announced)
        group.pending.fetch_add(1, std::memory_order_seq_cst);
    group.Job(index) = JobInfo{function, userData, result};
    // One thread submits into a group: it alone writes the counts.
    const int submitted = index + 1;
    int idle;
    if (m_ProcessBarrier.load(std::memory_order_relaxed))
    {
        group.submitted.store(submitted, std::memory_order_release);
        // The sleeper's process barrier orders this store before the read.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        idle = m_IdleWorkers.load(std::memory_order_relaxed);
    }
    else
    {
        group.submitted.store(submitted, std::memory_order_seq_cst);
        idle = m_IdleWorkers.load(std::memory_order_seq_cst);
    }
    // Publishing a job writes the count every claimer reads, and a claimer
    // reading it, or the record, takes the line away from the submitter: with
    // jobs published one by one, a submitter in a loop pays a line move per
    // job, and more workers make it worse. So jobs are published in runs
    // that double up to kMaxPublishRun (1, 2, 4, ... 64, 128, 192 jobs): the
    // first at once, all of them once the announced count is reached, jobs
    // beyond it one by one, and every job while a worker sleeps (a sleeper
    // cannot fetch them). A worker that looks for jobs in vain for a while
    // publishes what is held back itself (PublishHeldBack), so a job waits
    // for a later submit at most that long.
    if (submitted >= announced ||
        submitted - group.published >= std::clamp(group.published, 1, kMaxPublishRun) || idle > 0)
        Publish(group, idle);
    return true;
}

void JobScheduler::Publish(JobGroup& group, int idle)
{
    const int added = group.submitted.load(std::memory_order_relaxed);
    group.published = added;
    // Workers may have published some of them already; the count only grows.
    group.added.store(added, std::memory_order_release);
    // Spinning workers find the jobs by themselves; only sleeping ones need
    // a wake, and reading the claim counter that workers keep changing is
    // only worth it then.
    if (idle > 0)
        WakeWorkers(added -
                    static_cast<int>(static_cast<uint32_t>(group.taken.load(std::memory_order_seq_cst))));
}

// Publishes the jobs a group's submitter wrote but holds back; true when
// there were any. Called with the scheduler lock held, which keeps the group
// from being begun again between the two reads: both counts belong to the
// same batch.
bool JobScheduler::PublishHeldBack(JobGroup& group)
{
    int added = group.added.load(std::memory_order_acquire);
    const int submitted = group.submitted.load(std::memory_order_acquire);
    while (added < submitted)
        if (group.added.compare_exchange_weak(added, submitted, std::memory_order_seq_cst))
            return true;
    return false;
}

void JobScheduler::WakeWorkers(int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (m_IdleWorkers.load(std::memory_order_seq_cst) <= 0)
            return;
        if (m_IdleWorkers.fetch_sub(1, std::memory_order_seq_cst) - 1 < 0)
        {
            m_IdleWorkers.fetch_add(1, std::memory_order_seq_cst);
            return;
        }
        m_WorkerSemaphore.Signal();
    }
}

// The claimer's knownAdded is a count of the group's submitted jobs read
// before (0 when none was); the counter is read again only when the claims
// catch up with it. The records below a count read with acquire order are
// complete.
//
// Claims a run of consecutive jobs: its share among the workers and the
// waiter of what is left of the group (the announced jobs or the published
// ones, whichever are more), at least one (or the claimer's least claim), at
// most kMaxClaim and at most the published ones. Every claim moves the claim counter's line to the claiming
// thread, and with jobs that are short against that move, threads taking one
// job at a time spend their time passing the line around (the more threads,
// the more so); taking a share keeps the jobs spread over every thread while
// the line moves once per run. Counting the jobs still to come keeps the
// runs long while the submitter publishes a few at a time.
//
// A worker (rank above 1) that timed short jobs of the batch leaves a short
// backlog to the workers numbered below it: it claims only while the
// published unclaimed jobs would give each of those a least claim, or once
// the group has published what it announced. Every thread claiming in a
// group moves the claim counter's line and takes record lines off the
// submitter; when the submitter publishes short jobs slower than one worker
// runs them, more threads only pass those lines around, and the submitter,
// whose next writes need them back, slows down as the number of threads
// grows. Long jobs (a least claim of 1) never wait for this, and a worker
// that saw no new jobs for a while claims with rank 0, so a backlog whose
// lower workers are busy elsewhere waits at most that long.
int JobScheduler::ClaimJobs(JobGroupID groupID, JobClaimer& claimer, int& first)
{
    JobGroup& group = m_Groups[groupID];
    claimer.declined = false;
    bool addedRead = false;
    uint64_t word = group.taken.load(std::memory_order_seq_cst);
    for (;;)
    {
        // A count read in another batch says nothing about this one (nor do
        // its jobs' times). The counts read after the batch are its own or a
        // later one's, and a later one's fails the exchange below.
        if (static_cast<uint32_t>(word >> 32) != claimer.batch)
        {
            claimer.batch = static_cast<uint32_t>(word >> 32);
            claimer.knownAdded = 0;
            claimer.leastClaim = 0;
        }
        const int taken = static_cast<int>(static_cast<uint32_t>(word));
        if (taken >= claimer.knownAdded)
        {
            claimer.knownAdded = group.added.load(std::memory_order_seq_cst);
            addedRead = true;
            if (taken >= claimer.knownAdded)
                return 0;
        }
        const int announced = group.announced.load(std::memory_order_relaxed);
        const int leftToLower = (claimer.rank - 1) * (claimer.leastClaim - 1);
        if (claimer.rank > 1 && claimer.leastClaim > 1 && claimer.knownAdded - taken < leftToLower)
        {
            // Decided on the latest count only.
            if (!addedRead)
            {
                claimer.knownAdded = group.added.load(std::memory_order_seq_cst);
                addedRead = true;
            }
            if (claimer.knownAdded < announced && claimer.knownAdded - taken < leftToLower)
            {
                claimer.declined = true;
                return 0;
            }
        }
        const int left = std::max(announced, claimer.knownAdded) - taken;
        const int share = std::max(left / (m_WorkerCount + 1), 1);
        const int count =
            std::min(std::clamp(share, claimer.leastClaim, kMaxClaim), claimer.knownAdded - taken);
        if (group.taken.compare_exchange_weak(word, word + static_cast<uint64_t>(count),
                                              std::memory_order_seq_cst))
        {
            first = taken;
            claimer.timeRun = claimer.leastClaim == 0 || count > share;
            return count;
        }
    }
}

int JobScheduler::FindJobs(Worker& worker, int& first)
{
    if (worker.group != kNoJobGroup && worker.group == m_ActiveGroup.load(std::memory_order_relaxed))
        if (const int count = ClaimJobs(worker.group, worker.claimer, first))
            return count;

    m_Lock.Lock();
    return FindJobsLocked(worker, first);
}

int JobScheduler::TryFindJobs(Worker& worker, int& first)
{
    // The lock is held only for a scan of the groups; a spinning thread that
    // finds it taken spins on instead of sleeping in the lock, where a holder
    // descheduled by another process would keep it and every thread queued
    // behind it asleep.
    if (!m_Lock.TryLock())
        return 0;
    return FindJobsLocked(worker, first);
}

// Called with the scheduler lock held; releases it. The worker has reported
// the jobs it ran in its old group. The claimed jobs are of worker.group;
// finding none leaves the worker on its group.
int JobScheduler::FindJobsLocked(Worker& worker, int& first)
{
    int start = std::clamp(m_ActiveGroup.load(std::memory_order_relaxed), 0, m_GroupCount - 1);
    for (int n = 0; n < m_GroupCount; ++n)
    {
        int candidate = (start + n) % m_GroupCount;
        PublishHeldBack(m_Groups[candidate]);
        JobClaimer claimer = candidate == worker.group ? worker.claimer : JobClaimer{};
        claimer.rank = worker.claimer.rank;
        if (const int count = ClaimJobs(candidate, claimer, first))
        {
            // Spinning workers read the active group: write it only when it
            // changes.
            if (m_ActiveGroup.load(std::memory_order_relaxed) != candidate)
                m_ActiveGroup.store(candidate, std::memory_order_relaxed);
            worker.group = candidate;
            worker.claimer = claimer;
            m_Lock.Unlock();
            return count;
        }
    }
    m_Lock.Unlock();
    return 0;
}

void JobScheduler::ReportFinished(JobGroupID groupID, int count)
{
    JobGroup& group = m_Groups[groupID];
    if (group.pending.fetch_sub(count, std::memory_order_seq_cst) - count == 0)
        group.semaphore.Signal();
}

void JobScheduler::ReportFinished(Worker& worker)
{
    if (worker.unreported == 0)
        return;
    ReportFinished(worker.group, worker.unreported);
    worker.unreported = 0;
}

bool JobScheduler::HasJobsForTheLockedSearch(JobGroupID ownGroup, bool heldBack) const
{
    for (int i = 0; i < m_GroupCount; ++i)
    {
        const JobGroup& group = m_Groups[i];
        const int added = group.added.load(std::memory_order_relaxed);
        if ((i != ownGroup &&
             static_cast<int>(static_cast<uint32_t>(group.taken.load(std::memory_order_relaxed))) < added) ||
            (heldBack && added < group.submitted.load(std::memory_order_relaxed)))
            return true;
    }
    return false;
}

// Called with no unreported jobs.
int JobScheduler::SpinForJobs(Worker& worker, int& first)
{
    // Submitters may hold jobs back (SubmitJob); a worker that saw no new
    // jobs published for a while publishes them, and takes what is left to
    // the workers numbered below it. The wait counts from the last
    // publication the worker saw: a submitting loop publishes a run every
    // microsecond or so, and workers it leaves without jobs would otherwise
    // crowd the lock to publish for it, taking its counts away.
    auto start = std::chrono::steady_clock::now();
    bool hungry = false;
    int seenAdded = worker.claimer.knownAdded;
    uint32_t seenBatch = worker.claimer.batch;
    for (int round = 0;; ++round)
    {
        if (m_Quit.load(std::memory_order_relaxed))
            return 0;
        if (seenAdded != worker.claimer.knownAdded || seenBatch != worker.claimer.batch)
        {
            seenAdded = worker.claimer.knownAdded;
            seenBatch = worker.claimer.batch;
            start = std::chrono::steady_clock::now();
            hungry = false;
            worker.claimer.rank = t_WorkerNumber;
        }
        if (!hungry && round > 0 && std::chrono::steady_clock::now() - start >= kHungryAfter)
        {
            hungry = true;
            worker.claimer.rank = 0;
        }
        // Claiming in the worker's own group needs no lock; work in another
        // group, and held-back jobs in any, need the locked search.
        if (worker.group != kNoJobGroup)
        {
            if (const int count = ClaimJobs(worker.group, worker.claimer, first))
            {
                worker.spinRounds = kMostSpinRounds;
                return count;
            }
            if (worker.claimer.declined)
                round = std::min(round, kDeclinedRound);
        }
        if (HasJobsForTheLockedSearch(worker.group, hungry))
            if (const int count = TryFindJobs(worker, first))
            {
                worker.spinRounds = kMostSpinRounds;
                return count;
            }
        // Out of rounds: one locked search (publishing what is held back)
        // before the worker sleeps, taking any jobs there are.
        if (round >= worker.spinRounds || !BackOff(round))
        {
            worker.claimer.rank = 0;
            const int count = FindJobs(worker, first);
            worker.spinRounds =
                count != 0 ? kMostSpinRounds : std::max(kLeastSpinRounds, worker.spinRounds / 2);
            return count;
        }
    }
}

void* JobScheduler::WorkerLoop(void* data)
{
    JobScheduler* scheduler = static_cast<JobScheduler*>(data);
    t_WorkerNumber = scheduler->m_StartedWorkers.fetch_add(1, std::memory_order_relaxed) + 1;
    Worker worker;
    while (!scheduler->m_Quit.load(std::memory_order_seq_cst))
    {
        worker.claimer.rank = t_WorkerNumber;
        int first = 0;
        // The next jobs of the same group run before the finished ones are
        // reported; the group's waiter waits for them anyway.
        if (worker.group != kNoJobGroup)
            if (const int count = scheduler->ClaimJobs(worker.group, worker.claimer, first))
            {
                RunClaim(scheduler->m_Groups[worker.group], worker.claimer, first, count);
                worker.unreported += count;
                continue;
            }
        scheduler->ReportFinished(worker);
        if (const int count = scheduler->SpinForJobs(worker, first))
        {
            RunClaim(scheduler->m_Groups[worker.group], worker.claimer, first, count);
            worker.unreported += count;
            continue;
        }
        scheduler->m_IdleWorkers.fetch_add(1, std::memory_order_seq_cst);
        // A barrier on this side alone (a fence after the announcement)
        // would not order a submitter's plain store before its read of the
        // idle count, so a refused process barrier ends the plain scheme:
        // submitters that read the flag after this store count with
        // sequentially consistent operations, which pair with the
        // announcement above and the reads below. A submit already past its
        // read of the flag may leave this worker asleep; its job is not lost,
        // as the group's waiter runs whatever is left (WaitForGroup).
        if (scheduler->m_ProcessBarrier.load(std::memory_order_relaxed) && !SharedProcessBarrier())
            scheduler->m_ProcessBarrier.store(false, std::memory_order_seq_cst);
        // Look once more after announcing: a job submitted between the
        // search and the announcement saw no idle worker to wake.
        if (const int count = scheduler->FindJobs(worker, first))
        {
            // Withdraw the announcement. If a waker took it already, its
            // signal makes one later wait return early, which is harmless.
            int idle = scheduler->m_IdleWorkers.load(std::memory_order_seq_cst);
            while (idle > 0 && !scheduler->m_IdleWorkers.compare_exchange_weak(idle, idle - 1))
            {
            }
            RunClaim(scheduler->m_Groups[worker.group], worker.claimer, first, count);
            worker.unreported += count;
            continue;
        }
        scheduler->m_WorkerSemaphore.WaitForSignal();
    }
    scheduler->ReportFinished(worker);
    return nullptr;
}

void JobScheduler::WaitForGroup(JobGroupID groupID)
{
    if (groupID == kNoJobGroup)
        return; // its jobs ran inline as they were submitted
    if (groupID < 0 || groupID >= m_GroupCount)
    {
        ErrorString("Invalid job group ID");
        return;
    }
    JobGroup& group = m_Groups[groupID];
    // The waiter is the group's submitter: what it held back goes out now.
    const int submitted = group.submitted.load(std::memory_order_relaxed);
    if (group.published != submitted)
        Publish(group, m_IdleWorkers.load(std::memory_order_relaxed));
    if (m_ActiveGroup.load(std::memory_order_relaxed) != groupID)
        m_ActiveGroup.store(groupID, std::memory_order_relaxed);
    // The jobs run here are reported in one step with the announced jobs
    // that were never submitted (jobs are submitted before the wait, by its
    // caller): one operation on the line every finishing worker writes. The
    // submitted count does not change while its submitter waits.
    JobClaimer claimer;
    int ran = 0;
    int first = 0;
    while (const int count = ClaimJobs(groupID, claimer, first))
    {
        RunClaim(group, claimer, first, count);
        ran += count;
    }
    const int done = std::max(group.announced.load(std::memory_order_relaxed) - submitted, 0) + ran;
    // The waiter keeps its own count while it spins: the last worker to
    // finish takes pending to 1, which the waiter sees, and neither posts
    // nor takes the semaphore. The waiter only spins, never yields: on a
    // machine with fewer free cores than threads a yield hands its core to
    // another process for a whole time slice, while a sleeper is woken as
    // soon as the last job is done.
    int left = done != 0 ? group.pending.fetch_sub(done, std::memory_order_seq_cst) - done
                         : group.pending.load(std::memory_order_acquire);
    for (int round = 0; round < kWaiterPauseRounds && left != 1; ++round)
    {
        PauseFor(round);
        left = group.pending.load(std::memory_order_acquire);
    }
    // Before sleeping the waiter gives its count up; whoever then takes
    // pending to zero posts the group's semaphore.
    if (left != 1 && group.pending.fetch_sub(1, std::memory_order_seq_cst) - 1 != 0)
        group.semaphore.WaitForSignal();
    // Every job is reported: nobody else writes pending until the group is
    // begun again.
    group.pending.store(-1, std::memory_order_seq_cst);
}

void CreateJobScheduler()
{
    if (g_JobScheduler != nullptr)
        return;
    // The processors this process may run on: more workers than those only
    // spin against the ones doing the work.
    int workers = JobScheduler::WorkerCountForProcessors(AllowedProcessorCount());
    g_JobScheduler = new JobScheduler(workers, 16, -1);
}

void DestroyJobScheduler()
{
    delete g_JobScheduler;
    g_JobScheduler = nullptr;
}

JobScheduler* GetJobScheduler()
{
    return g_JobScheduler;
}
