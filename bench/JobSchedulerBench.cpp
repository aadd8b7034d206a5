// The job scheduler's overhead per job: groups of 1,000 empty jobs begun,
// submitted and waited for, with 0, 1, 3 and 7 workers. Items per second is
// jobs per second; its inverse is the cost of one job.
#include "Runtime/Core/JobScheduler.h"

#include <benchmark/benchmark.h>

namespace
{
void* EmptyJob(void*)
{
    return nullptr;
}

void BM_EmptyJobsInGroupsOf1000(benchmark::State& state)
{
    const int kJobs = 1000;
    JobScheduler scheduler(static_cast<int>(state.range(0)), 16, -1);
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
} // namespace

BENCHMARK(BM_EmptyJobsInGroupsOf1000)->Arg(0)->Arg(1)->Arg(3)->Arg(7)->UseRealTime();
