#include "Runtime/Scripting/ScriptingFinalPass.h"
#include "Tests/Support/TestShards.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Every test of the program, in the order GoogleTest runs them.
std::vector<std::string> AllTestNames()
{
    std::vector<std::string> names;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s)
    {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t)
            names.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(t)->name());
    }
    return names;
}

// Under ctest each program runs as a few shards (VELMO_TEST_SHARD=k/n): the
// shard runs its own run of consecutive tests of those its filter selects,
// all in one process, so every test runs once and after the tests before
// it, as in a run of the whole program. VELMO_GTEST_FILTER narrows a ctest
// run further (one test alone: a program's shards and the test's name).
bool SelectShard()
{
    const char* shard = std::getenv("VELMO_TEST_SHARD");
    const char* narrow = std::getenv("VELMO_GTEST_FILTER");
    if ((shard == nullptr || *shard == '\0') && (narrow == nullptr || *narrow == '\0'))
        return true;
    TestShard which;
    if (shard != nullptr && *shard != '\0' && !ParseTestShard(shard, which))
    {
        std::fprintf(stderr, "VELMO_TEST_SHARD=%s: expected INDEX/COUNT with 0 <= INDEX < COUNT\n", shard);
        return false;
    }
    std::vector<std::string> names = AllTestNames();
    std::vector<std::string> selected;
    const std::string filter = GTEST_FLAG_GET(filter);
    for (std::string& name : names)
        if (TestFilterMatches(filter, name) && (narrow == nullptr || TestFilterMatches(narrow, name)))
            selected.push_back(std::move(name));
    // The registration's measured times may have chosen where each shard
    // begins (Tests/TestShards.cmake); a narrower run, or a test renamed
    // since, splits by count instead.
    const char* starts = std::getenv("VELMO_TEST_SHARD_STARTS");
    bool usedStarts = false;
    const std::vector<std::string> mine =
        ShardRunFrom(selected, which, SplitTestNames(starts != nullptr ? starts : ""), usedStarts);
    if (starts != nullptr && *starts != '\0' && !usedStarts && (narrow == nullptr || *narrow == '\0'))
        std::printf("The shards' measured starts no longer name tests of this program in order: split by "
                    "count (refresh them with scripts/test-shards)\n");
    std::string run;
    for (const std::string& name : mine)
        run += (run.empty() ? "" : ":") + name;
    // A shard with nothing to run (fewer tests than shards) runs none: a
    // filter that matches no name.
    GTEST_FLAG_SET(filter, run.empty() ? std::string("-*") : run);
    std::printf("Shard %d of %d: %zu of the %zu tests selected\n", which.index + 1, which.count, mine.size(),
                selected.size());
    return true;
}

// The game keeps what it stores (tables, stages, progress) in the user's
// data folder and prefers a stored copy to the shipped one, so a test run
// must not read what an earlier run, or the developer's own play, left in
// the real one. Each test program, and every player it starts, gets a fresh
// user data folder of its own, unless the caller chose one. Only the shader
// binary cache is shared with the real folder: it is keyed by the sources
// and the driver, and a cold one only costs compile time.
class OwnUserData
{
public:
    OwnUserData()
    {
        const char* chosen = std::getenv("VELMO_USER_DATA");
        if (chosen != nullptr && *chosen != '\0')
            return;
        std::string pattern = std::filesystem::temp_directory_path().string() + "/velmo-test-user-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        m_Folder = pattern;
        m_Owner = getpid();
        std::error_code error;
        const std::string real = RealUserDataFolder();
        if (!real.empty())
        {
            std::filesystem::create_directories(real + "/Caches", error);
            if (!error)
                std::filesystem::create_directory_symlink(real + "/Caches", m_Folder + "/Caches", error);
        }
        setenv("VELMO_USER_DATA", m_Folder.c_str(), 1);
    }
    ~OwnUserData()
    {
        // A forked child that returns here leaves the folder to its parent.
        if (m_Folder.empty() || getpid() != m_Owner)
            return;
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }
    OwnUserData(const OwnUserData&) = delete;
    OwnUserData& operator=(const OwnUserData&) = delete;

private:
    static std::string RealUserDataFolder()
    {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg != nullptr && xdg[0] == '/')
            return std::string(xdg) + "/Velmo";
        const char* home = std::getenv("HOME");
        return home != nullptr && *home != '\0' ? std::string(home) + "/.local/share/Velmo" : std::string();
    }

    std::string m_Folder;
    pid_t m_Owner = 0;
};
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!SelectShard())
        return 2;
    const OwnTemporaryFolder temporary;
    const OwnUserData userData;
    const int result = RUN_ALL_TESTS();
    // A test program ends like the player: the collector's final pass frees
    // what managed objects still own before the process exits.
    ScriptingRunFinalPass();
    return result;
}
