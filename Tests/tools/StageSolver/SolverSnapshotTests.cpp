// The stage solver's store of states, on memory of the test's own: a page
// put back and written again by the next turn is taken with that turn's
// bytes; a page cleared by a turn comes back as zeros, in an anonymous area
// and in one mapped from a file, also where that file's area was unmapped by
// a later turn and mapped again (where a page no copy is stored for shows
// the file's bytes, not zeros) -- whichever way the written pages are found.
#include "Tests/Support/TestTemporary.h"
#include "tools/StageSolver/SanitizedBuild.h"
#include "tools/StageSolver/SolverSnapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace Snapshot = StageSolver::Snapshot;

constexpr size_t kPage = 4096;
constexpr int kCannotStart = 77;

// Whether the page at `page` holds `c` throughout (after its first byte,
// with `first`, which then holds that).
bool Holds(const char* page, char c, char first = 0)
{
    for (size_t i = first != 0 ? 1 : 0; i < kPage; ++i)
        if (page[i] != c)
            return false;
    return first == 0 || page[0] == first;
}

// Runs in a process of one thread; 0 when every state came back as taken,
// otherwise a code naming the check that failed.
int PlayStates(Snapshot::WriteTracking tracking, int fileFd)
{
    char error[256] = "";
    if (!Snapshot::Start(tracking, 2, error, sizeof error))
        return kCannotStart;
    char* a = static_cast<char*>(
        ::mmap(nullptr, 2 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    char* f = static_cast<char*>(::mmap(nullptr, 2 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE, fileFd, 0));
    if (a == MAP_FAILED || f == MAP_FAILED)
        return 1;
    std::memset(a, 'a', kPage);
    std::memset(a + kPage, 'z', kPage);
    std::memset(f, 0, kPage); // zeros over the file's bytes
    // Which turn the process is in, kept across putting states back.
    int32_t& step = Snapshot::Carry().dir;
    step = 0;
    if (Snapshot::Take(0))
    {
        if (!Holds(a, 'a') || !Holds(a + kPage, 'z') || !Holds(f, 0) || !Holds(f + kPage, 'f'))
            return 10 + step;
        if (step != 1)
            return 19;
        // Turn 2 from state 0, just put back: it writes a page put back and
        // unmaps the file's area.
        Snapshot::Exact() = -1;
        a[0] = 'c';
        if (::munmap(f, 2 * kPage) != 0)
            return 2;
        if (Snapshot::Take(2))
        {
            if (!Holds(a, 'a', 'c') || !Holds(a + kPage, 'z'))
                return 30 + step;
            if (step != 3)
                return 39;
            // A turn from state 2 maps the file again where it was, then
            // state 1 is put back over it.
            Snapshot::Exact() = -1;
            void* again =
                ::mmap(f, 2 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED_NOREPLACE, fileFd, 0);
            if (again != f)
                return 3;
            step = 4;
            Snapshot::Restore(1);
        }
        step = 2;
        Snapshot::Restore(1);
    }
    // Turn 1 from state 0: a page changed, one cleared in each area.
    Snapshot::Exact() = -1;
    a[0] = 'b';
    std::memset(a + kPage, 0, kPage);
    std::memset(f + kPage, 0, kPage);
    if (Snapshot::Take(1))
    {
        if (!Holds(a, 'a', 'b') || !Holds(a + kPage, 0) || !Holds(f, 0) || !Holds(f + kPage, 0))
            return 20 + step;
        if (step == 2)
        {
            step = 3;
            Snapshot::Restore(2);
        }
        return step == 4 ? 0 : 29;
    }
    step = 1;
    Snapshot::Restore(0);
}
} // namespace

TEST(SolverSnapshot, StatesComeBackAsTakenWithPagesPutBackWrittenAgainAndPagesCleared)
{
    if (StageSolver::kSanitizedBuild)
        GTEST_SKIP() << StageSolver::kSanitizedBuildMessage;
    std::string path = TestTemporaryPath("velmo-snapshot-test-XXXXXX");
    const int fd = ::mkstemp(path.data());
    ASSERT_GE(fd, 0);
    ::unlink(path.c_str());
    const std::string bytes(2 * kPage, 'f');
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    const struct
    {
        const char* name;
        Snapshot::WriteTracking tracking;
    } ways[] = {
        {"auto", Snapshot::WriteTracking::Auto},
        {"compare", Snapshot::WriteTracking::Compare},
        {"compare-read-pagemap", Snapshot::WriteTracking::CompareReadPagemap},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.name);
        // The states are the memory of a process of one thread: a copy of
        // this one.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            ::_exit(PlayStates(way.tracking, fd));
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        if (WEXITSTATUS(status) == kCannotStart)
            GTEST_SKIP() << "the system cannot tell which pages hold anything";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    ::close(fd);
}
