// The player under a processor mask: its thread pools (the job workers, the
// collector's markers, Mesa's rasterizer threads) size themselves from the
// processors the process may run on, not the machine's count.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{
struct ThreadCount
{
    int total = 0;
    int markers = 0; // the collector's parallel markers
};

ThreadCount CountThreads(pid_t pid)
{
    ThreadCount count;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr)
        return count;
    while (dirent* entry = readdir(folder))
    {
        if (entry->d_name[0] == '.')
            continue;
        std::string name;
        std::getline(std::ifstream(tasks + "/" + entry->d_name + "/comm"), name);
        ++count.total;
        count.markers += name.rfind("GC-marker", 0) == 0 ? 1 : 0;
    }
    closedir(folder);
    return count;
}
} // namespace

TEST(PlayerThreadsTest, UnderATwoProcessorMaskThePlayersPoolsFitTheMask)
{
    PlayerFolder folder("velmo-threads", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    cpu_set_t mask;
    CPU_ZERO(&mask);
    int processors = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && processors < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
        {
            CPU_SET(cpu, &mask);
            ++processors;
        }

    const std::string player = folder.DataFolder() + "/../VelmoPlayer";
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        if (sched_setaffinity(0, sizeof(mask), &mask) != 0)
            _exit(126);
        // The title with its downloads, sound and scripts running; only the
        // last frame is drawn.
        execl(player.c_str(), player.c_str(), "-frames", "240", "-draw-frames", "240", nullptr);
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // The most threads seen at once while it runs.
    ThreadCount most;
    int status = 0;
    for (;;)
    {
        const ThreadCount now = CountThreads(pid);
        most.total = std::max(most.total, now.total);
        most.markers = std::max(most.markers, now.markers);
        if (waitpid(pid, &status, WNOHANG) == pid)
            break;
        const timespec poll = {0, 2'000'000};
        nanosleep(&poll, nullptr);
    }
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The marking thread itself plus one marker a further processor.
    EXPECT_LE(most.markers, processors - 1);
    // The main thread, one job worker a further processor, Mesa's
    // rasterizer threads (one a processor) and its cache writer, and the
    // engine's fixed threads (loading, sound mixer, downloads, services).
    EXPECT_LE(most.total, 12) << "threads under a " << processors << "-processor mask";
}
