// The job scheduler's overhead per job against oneTBB in the same program:
// groups of 1,000 empty jobs begun, submitted and waited for. Items per
// second is jobs per second; its inverse is the cost of one job.
//
//   BM_Velmo/<workers>/<busy>   our scheduler with 0, 1, 3 or 7 workers
//   BM_OneTBB/<workers>/<busy>  a task_group in an arena of workers + 1 threads
//
// <busy> is the number of other processes this benchmark starts, each keeping
// one core busy while it runs (a phone running other apps, a shared CI
// runner): the scheduler must not collapse when it has fewer free cores than
// workers.
#include "Runtime/Core/JobScheduler.h"

#include <benchmark/benchmark.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
const int kJobs = 1000;

void* EmptyJob(void*)
{
    return nullptr;
}

// Other processes spinning on a core each for as long as the object lives.
class BusyProcesses
{
public:
    explicit BusyProcesses(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            pid_t child = fork();
            if (child == 0)
            {
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (child > 0)
                m_Children.push_back(child);
        }
    }
    ~BusyProcesses()
    {
        for (pid_t child : m_Children)
            kill(child, SIGKILL);
        for (pid_t child : m_Children)
            waitpid(child, nullptr, 0);
    }

private:
    std::vector<pid_t> m_Children;
};

void BM_Velmo(benchmark::State& state)
{
    JobScheduler scheduler(static_cast<int>(state.range(0)), 16, -1);
    BusyProcesses busy(static_cast<int>(state.range(1)));
    void* results[kJobs];
    for (auto _ : state)
    {
        JobGroupID group = scheduler.BeginGroup(kJobs);
        for (int i = 0; i < kJobs; ++i)
            scheduler.SubmitJob(group, &EmptyJob, nullptr, &results[i]);
        scheduler.WaitForGroup(group);
        benchmark::DoNotOptimize(results);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

[[maybe_unused]] void BM_OneTBB(benchmark::State& state)
{
    tbb::task_arena arena(static_cast<int>(state.range(0)) + 1, 1);
    BusyProcesses busy(static_cast<int>(state.range(1)));
    void* results[kJobs];
    for (auto _ : state)
    {
        arena.execute(
            [&]
            {
                tbb::task_group group;
                for (int i = 0; i < kJobs; ++i)
                    group.run([&results, i] { results[i] = EmptyJob(nullptr); });
                group.wait();
            });
        benchmark::DoNotOptimize(results);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

void Arguments(benchmark::internal::Benchmark* b)
{
    for (int busy : {0, 2})
        for (int workers : {0, 1, 3, 7})
            b->Args({workers, busy});
    b->ArgNames({"workers", "busy"});
    b->UseRealTime();
}
} // namespace

BENCHMARK(BM_Velmo)->Apply(Arguments);
// libtbb is not instrumented: under ThreadSanitizer its own synchronisation
// is invisible and every run reports races inside it.
#if !defined(__SANITIZE_THREAD__)
BENCHMARK(BM_OneTBB)->Apply(Arguments);
#endif
