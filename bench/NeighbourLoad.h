#pragma once
// Other programs on the machine while a benchmark runs, and a reference
// measured in the same process beside the figure, so a figure taken on a
// loaded machine can be read as a ratio.
//
// NeighbourLoad forks processes that each keep one other core busy for as
// long as the object lives: spinners loop on a counter (they take cores);
// streamers copy 64 MB back and forth (they take the shared cache and the
// memory bus, as a parallel build or another game's frame does). The
// children touch only memory they map themselves after the fork, and die
// with the benchmark: a benchmark that crashes or is killed before the
// object goes would otherwise leave them loading the machine for good.
//
// MemcpyReference times copying a buffer larger than the shared cache: the
// same neighbours slow it down as they slow an engine pass that misses the
// cache, so (figure / reference) moves only with the engine's own cost.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace BenchLoad
{
class NeighbourLoad
{
public:
    NeighbourLoad(int spinners, int streamers)
    {
        const pid_t parent = getpid();
        for (int i = 0; i < spinners + streamers; ++i)
        {
            const pid_t child = fork();
            if (child == 0)
            {
                // Killed when the benchmark's thread that forked it ends
                // (the main thread: the process); gone already, end now.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() != parent)
                    _exit(0);
                if (i < spinners)
                    Spin();
                Stream();
            }
            if (child > 0)
                m_Children.push_back(child);
        }
    }
    ~NeighbourLoad()
    {
        for (pid_t child : m_Children)
            kill(child, SIGKILL);
        for (pid_t child : m_Children)
            waitpid(child, nullptr, 0);
    }
    NeighbourLoad(const NeighbourLoad&) = delete;
    NeighbourLoad& operator=(const NeighbourLoad&) = delete;

private:
    [[noreturn]] static void Spin()
    {
        volatile unsigned long spin = 0;
        for (;;)
            spin = spin + 1;
    }
    [[noreturn]] static void Stream()
    {
        const size_t bytes = size_t(64) << 20;
        void* memory = mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            Spin();
        char* a = static_cast<char*>(memory);
        char* b = a + bytes;
        std::memset(a, 1, 2 * bytes);
        for (;;)
        {
            std::memcpy(b, a, bytes);
            std::memcpy(a, b, bytes);
        }
    }
    std::vector<pid_t> m_Children;
};

// Nanoseconds to copy one KiB of a buffer twice the shared cache's size, the median of `rounds` copies.
class MemcpyReference
{
public:
    MemcpyReference() : m_From(kBytes, 1), m_To(kBytes, 0) {}
    double NanosecondsPerKiB(int rounds = 3)
    {
        std::vector<double> times;
        for (int i = 0; i < rounds; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            std::memcpy(m_To.data(), m_From.data(), kBytes);
            asm volatile("" : : "r"(m_To.data()) : "memory");
            times.push_back(
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2] / double(kBytes / 1024);
    }

private:
    static constexpr size_t kBytes = size_t(64) << 20;
    std::vector<char> m_From, m_To;
};
} // namespace BenchLoad
