// The dynamic heap allocator (TLSF pools) against the system malloc/free on a
// mixed small-block workload: a working set of live blocks of 8 to 512 bytes
// in which random slots are freed and refilled with a new size; and on waves
// that fill the working set and free all of it, where a cache of freed
// blocks holds only a fraction of each wave.
#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/DynamicHeapAllocator.h"
#include "Runtime/Core/SpinWaitLock.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace
{
constexpr size_t kLiveBlocks = 4096;
constexpr size_t kSteps = 1 << 16;

struct Workload
{
    std::vector<uint32_t> slots;
    std::vector<uint32_t> sizes;
    Workload()
    {
        std::mt19937 random(7);
        slots.resize(kSteps);
        sizes.resize(kSteps);
        for (size_t i = 0; i < kSteps; ++i)
        {
            slots[i] = random() % kLiveBlocks;
            // Mostly small, some medium blocks.
            sizes[i] = random() % 8 == 0 ? 64 + random() % 449 : 8 + random() % 120;
        }
    }
};

const Workload& GetWorkload()
{
    static Workload workload;
    return workload;
}

template <class Alloc, class Free> void Run(benchmark::State& state, Alloc alloc, Free release)
{
    const Workload& workload = GetWorkload();
    std::vector<void*> live(kLiveBlocks, nullptr);
    for (size_t i = 0; i < kLiveBlocks; ++i)
        live[i] = alloc(workload.sizes[i]);
    size_t step = 0;
    for (auto _ : state)
    {
        uint32_t slot = workload.slots[step];
        release(live[slot]);
        void* block = alloc(workload.sizes[step]);
        static_cast<char*>(block)[0] = 1;
        live[slot] = block;
        step = (step + 1) & (kSteps - 1);
    }
    for (void* block : live)
        release(block);
    state.SetItemsProcessed(state.iterations());
}

void BM_SystemMallocFree(benchmark::State& state)
{
    Run(
        state, [](size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}
BENCHMARK(BM_SystemMallocFree);

// The system heap behind the same lock the dynamic heap takes with locking on
// (a SpinWaitLock around every call): what the lock itself costs.
void BM_SystemMallocFreeLocked(benchmark::State& state)
{
    SpinWaitLock mutex;
    Run(
        state,
        [&](size_t size)
        {
            SpinWaitLock::AutoLock lock(mutex);
            return std::malloc(size);
        },
        [&](void* block)
        {
            SpinWaitLock::AutoLock lock(mutex);
            std::free(block);
        });
}
BENCHMARK(BM_SystemMallocFreeLocked);

void BM_DynamicHeapAllocator(benchmark::State& state)
{
    // As the memory manager's fallback: 1 MiB pools, locking on.
    DynamicHeapAllocator<LowLevelAllocator> heap(1048576, 0, state.range(0) != 0, "bench");
    Run(
        state, [&](size_t size) { return heap.Allocate(size, 16); },
        [&](void* block) { heap.Deallocate(block); });
}
BENCHMARK(BM_DynamicHeapAllocator)->Arg(1)->Arg(0)->ArgName("locking");

// One item: a block allocated and freed, in waves of kLiveBlocks.
template <class Alloc, class Free> void RunWaves(benchmark::State& state, Alloc alloc, Free release)
{
    const Workload& workload = GetWorkload();
    std::vector<void*> live(kLiveBlocks, nullptr);
    size_t step = 0;
    for (auto _ : state)
    {
        for (size_t i = 0; i < kLiveBlocks; ++i)
        {
            live[i] = alloc(workload.sizes[(step + i) & (kSteps - 1)]);
            static_cast<char*>(live[i])[0] = 1;
        }
        // Freed in the order of the random slots: not the reverse of the fill.
        for (size_t i = 0; i < kLiveBlocks; ++i)
        {
            uint32_t slot = workload.slots[(step + i) & (kSteps - 1)];
            release(live[slot]);
            live[slot] = nullptr;
        }
        for (void*& block : live)
        {
            release(block);
            block = nullptr;
        }
        step = (step + kLiveBlocks) & (kSteps - 1);
    }
    state.SetItemsProcessed(state.iterations() * kLiveBlocks);
}

void BM_SystemMallocFreeWavesLocked(benchmark::State& state)
{
    SpinWaitLock mutex;
    RunWaves(
        state,
        [&](size_t size)
        {
            SpinWaitLock::AutoLock lock(mutex);
            return std::malloc(size);
        },
        [&](void* block)
        {
            if (block == nullptr)
                return;
            SpinWaitLock::AutoLock lock(mutex);
            std::free(block);
        });
}
BENCHMARK(BM_SystemMallocFreeWavesLocked);

void BM_DynamicHeapAllocatorWaves(benchmark::State& state)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(1048576, 0, true, "bench");
    // A block kept throughout, so the pool stays between waves as it does in
    // a running engine.
    void* keep = heap.Allocate(16, 16);
    RunWaves(
        state, [&](size_t size) { return heap.Allocate(size, 16); },
        [&](void* block) { heap.Deallocate(block); });
    heap.Deallocate(keep);
}
BENCHMARK(BM_DynamicHeapAllocatorWaves);
} // namespace
