// Command ring buffer throughput between a writer thread and a reader thread:
// small items (one 32-bit word and one 64-bit word, committed per pair) and
// large blocks streamed in chunks, through a 64 KiB threaded ring.
#include "Runtime/Core/CommandRingBuffer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace
{
// Each iteration creates a new queue and writer thread, reads everything on the benchmark's own
// thread and joins the writer before the queue is destroyed, so thread start and queue creation
// are part of the figures. The reader repeats the writer's sequence of types, sizes and commits
// exactly; a change on one side needs the same change on the other.
const uint32_t kRingSize = 64 * 1024;

void BM_SmallItems(benchmark::State& state)
{
    const int kPairs = 100000;
    for (auto _ : state)
    {
        GfxCommandQueue queue;
        queue.Create(kQueueThreaded, kRingSize);
        std::thread writer(
            [&]
            {
                for (int i = 0; i < kPairs; ++i)
                {
                    queue.WriteValue<uint32_t>(static_cast<uint32_t>(i));
                    queue.WriteValue<uint64_t>(static_cast<uint64_t>(i) * 3);
                    // The pairs carry at least 100,000 * 12 bytes, over 18 times the ring, so the
                    // writer depends on the reader's commits to free space.
                    queue.CommitWrite();
                }
            });
        uint64_t sum = 0;
        for (int i = 0; i < kPairs; ++i)
        {
            sum += queue.ReadValue<uint32_t>();
            sum += queue.ReadValue<uint64_t>();
            queue.CommitRead();
        }
        writer.join();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPairs * 2);
    // A pair counts as 16 bytes here, although its two values hold 4 + 8 = 12.
    state.SetBytesProcessed(state.iterations() * kPairs * 16);
}

void BM_LargeBlocks(benchmark::State& state)
{
    const uint32_t blockSize = static_cast<uint32_t>(state.range(0));
    const int kBlocks = 64;
    std::vector<uint8_t> source(blockSize, 0x5a), target(blockSize);
    for (auto _ : state)
    {
        GfxCommandQueue queue;
        queue.Create(kQueueThreaded, kRingSize);
        std::thread writer(
            [&]
            {
                for (int i = 0; i < kBlocks; ++i)
                    queue.WriteLargeData(source.data(), blockSize, 16, 16 * 1024);
            });
        // A 1 MiB block is 16 times the ring, so it can pass only while both threads are running.
        for (int i = 0; i < kBlocks; ++i)
            queue.ReadLargeData(target.data(), blockSize, 16, 16 * 1024);
        writer.join();
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kBlocks) * blockSize);
}
} // namespace

BENCHMARK(BM_SmallItems)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeBlocks)->Arg(64 * 1024)->Arg(1024 * 1024)->UseRealTime()->Unit(benchmark::kMillisecond);
