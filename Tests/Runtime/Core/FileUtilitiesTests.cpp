#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Core/StringHelpers.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
std::string MakeTempFolder()
{
    std::string pattern = TestTemporaryPath("velmo-files-XXXXXX");
    const char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) : std::string();
}

class FileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = MakeTempFolder();
        ASSERT_FALSE(folder.empty());
        ClearBaseFolder();
    }
    void TearDown() override
    {
        ClearBaseFolder();
        SetFileRetrySleepFunction(nullptr);
        DeleteFileOrDirectory(folder);
    }
    std::string Path(const std::string& name) const { return JoinPath(folder, name); }
    void WriteText(const std::string& name, const std::string& text) const
    {
        ASSERT_TRUE(WriteBytesToFile(text.data(), text.size(), Path(name)));
    }
    std::string ReadText(const std::string& name) const
    {
        std::string text;
        EXPECT_TRUE(ReadFileToString(text, Path(name)));
        return text;
    }

    std::string folder;
};

std::vector<int> g_Sleeps;
std::string g_CreateOnSleep;
void RecordSleep(int milliseconds)
{
    g_Sleeps.push_back(milliseconds);
}
void CreateFileOnSecondSleep(int milliseconds)
{
    g_Sleeps.push_back(milliseconds);
    if (g_Sleeps.size() == 2)
        WriteBytesToFile("late", 4, g_CreateOnSleep);
}
} // namespace

TEST_F(FileTest, WriteThenReadBack)
{
    File file;
    ASSERT_TRUE(file.Open(Path("data.bin"), kFileOpenWrite));
    EXPECT_TRUE(file.Write(0, "hello world", 11));
    EXPECT_EQ(file.GetPosition(), 11);
    EXPECT_TRUE(file.Write(6, "WORLD", 5));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetPath(), "");

    ASSERT_TRUE(file.Open(Path("data.bin"), kFileOpenRead));
    EXPECT_EQ(file.GetPath(), Path("data.bin"));
    char buffer[16] = {};
    EXPECT_EQ(file.Read(0, buffer, 11), 11u);
    EXPECT_EQ(std::string(buffer, 11), "hello WORLD");
    file.Close();
}

TEST_F(FileTest, ReadPastTheEndReturnsWhatThereIs)
{
    WriteText("fifty", std::string(50, 'x'));
    File file;
    ASSERT_TRUE(file.Open(Path("fifty"), kFileOpenRead));
    char buffer[100];
    EXPECT_EQ(file.Read(10, buffer, 100), 40u);
    EXPECT_EQ(file.GetPosition(), 50);
    // At the position already: no seek, nothing left to read.
    EXPECT_EQ(file.Read(50, buffer, 10), 0u);
    EXPECT_EQ(file.GetPosition(), 50);
    EXPECT_EQ(file.Read(45, buffer, 10), 5u);
    file.Close();
}

TEST_F(FileTest, FailedSeekForcesASeekNextTime)
{
    WriteText("f", "0123456789");
    File file;
    ASSERT_TRUE(file.Open(Path("f"), kFileOpenRead));
    char buffer[4] = {};
    EXPECT_EQ(file.Read(-5, buffer, 4), 0u);
    EXPECT_EQ(file.GetPosition(), -1);
    EXPECT_EQ(file.Read(3, buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    EXPECT_EQ(file.GetPosition(), 7);
    file.Close();
}

TEST_F(FileTest, ReadWriteModeSwitchesBetweenReadingAndWriting)
{
    WriteText("rw", "abcdef");
    File file;
    ASSERT_TRUE(file.Open(Path("rw"), kFileOpenReadWrite));
    char buffer[3] = {};
    EXPECT_EQ(file.Read(0, buffer, 3), 3u);
    // Same offset as the position, but stdio needs a seek between read and write.
    EXPECT_TRUE(file.Write(3, "XYZ", 3));
    EXPECT_EQ(file.Read(0, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    file.Close();
    EXPECT_EQ(ReadText("rw"), "abcXYZ");
}

TEST_F(FileTest, AppendModeStartsAtTheEnd)
{
    WriteText("log", "12345");
    File file;
    ASSERT_TRUE(file.Open(Path("log"), kFileOpenAppend));
    EXPECT_EQ(file.GetPosition(), 5);
    EXPECT_TRUE(file.WriteAtEnd("67", 2));
    EXPECT_EQ(file.GetPosition(), 7);
    EXPECT_TRUE(file.WriteAtEnd("8", 1));
    file.Close();
    EXPECT_EQ(ReadText("log"), "12345678");
}

TEST_F(FileTest, AccessWithoutAnOpenStreamIsLogged)
{
    File file;
    LogCapture capture;
    char buffer[4];
    EXPECT_EQ(file.Read(0, buffer, 4), 0u);
    EXPECT_FALSE(file.Write(0, "x", 1));
    EXPECT_FALSE(file.WriteAtEnd("x", 1));
    EXPECT_TRUE(file.Close());
    ASSERT_EQ(capture.Entries().size(), 3u);
    EXPECT_TRUE(capture.Entries()[0].text.starts_with("Reading failed because the file was not opened\n"));
    EXPECT_TRUE(capture.Entries()[1].text.starts_with("Writing failed because the file was not opened\n"));
    EXPECT_EQ(capture.Entries()[0].level, 0);
}

TEST_F(FileTest, OpeningAMissingFileLogsUnlessSilent)
{
    File file;
    {
        LogCapture capture;
        EXPECT_FALSE(file.Open(Path("missing"), kFileOpenRead));
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_TRUE(
            capture.Entries()[0].text.starts_with("Failed to open file at path: " + Path("missing") + "\n"));
    }
    {
        LogCapture capture;
        EXPECT_FALSE(file.Open(Path("missing"), kFileOpenRead, kFileOpenSilent));
        EXPECT_TRUE(capture.Entries().empty());
    }
    EXPECT_FALSE(file.Open(Path("x"), 7, kFileOpenSilent)); // mode outside the contract
}

TEST_F(FileTest, RetryMakesFourMoreAttemptsAndLogsOnce)
{
    g_Sleeps.clear();
    SetFileRetrySleepFunction(&RecordSleep);
    File file;
    LogCapture capture;
    EXPECT_FALSE(file.Open(Path("missing"), kFileOpenRead, kFileOpenRetry));
    EXPECT_EQ(g_Sleeps, (std::vector<int>{200, 200, 200, 200}));
    EXPECT_EQ(capture.Entries().size(), 1u);
}

TEST_F(FileTest, RetrySucceedsWhenTheFileAppears)
{
    g_Sleeps.clear();
    g_CreateOnSleep = Path("late");
    SetFileRetrySleepFunction(&CreateFileOnSecondSleep);
    File file;
    LogCapture capture;
    ASSERT_TRUE(file.Open(Path("late"), kFileOpenRead, kFileOpenRetry));
    EXPECT_EQ(g_Sleeps.size(), 2u);
    EXPECT_TRUE(capture.Entries().empty());
    char buffer[4];
    EXPECT_EQ(file.Read(0, buffer, 4), 4u);
    file.Close();
}

TEST_F(FileTest, WholeFileHelpers)
{
    WriteText("ten", "0123456789");
    EXPECT_EQ(GetFileLength(Path("ten")), 10u);
    EXPECT_EQ(GetFileLength(Path("missing")), 0u);
    EXPECT_EQ(GetFileLength(folder), 0u);

    char buffer[10];
    EXPECT_TRUE(ReadFileIntoBuffer(Path("ten"), buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_TRUE(ReadFileIntoBuffer(Path("ten"), buffer, 10));
    EXPECT_FALSE(ReadFileIntoBuffer(Path("ten"), buffer, 11)); // file shorter than asked
    EXPECT_FALSE(ReadFileIntoBuffer(Path("missing"), buffer, 1));

    std::string text = "stale";
    EXPECT_FALSE(ReadFileToString(text, Path("missing")));
    EXPECT_EQ(text, "");
    text = "stale";
    EXPECT_FALSE(ReadFileToString(text, folder)); // a folder has no contents to read
    EXPECT_EQ(text, "");

    WriteText("empty", "");
    EXPECT_TRUE(IsRegularFile(Path("empty")));
    EXPECT_EQ(ReadText("empty"), "");

    // Truncates an existing file.
    WriteText("ten", "abc");
    EXPECT_EQ(ReadText("ten"), "abc");

    const std::string binary("a\0b\0c", 5);
    WriteText("bin", binary);
    EXPECT_EQ(ReadText("bin"), binary);
}

TEST_F(FileTest, WritingIntoAMissingFolderFailsWithAMessage)
{
    LogCapture capture;
    EXPECT_FALSE(WriteBytesToFile("x", 1, Path("no/such/file")));
    EXPECT_TRUE(capture.Contains("Failed to open file at path: " + Path("no/such/file")));
}

TEST_F(FileTest, RelativePathsResolveAgainstTheBaseFolder)
{
    EXPECT_EQ(MakeAbsolutePath("rel/x"), "rel/x"); // no base folder: the process's current folder
    EXPECT_EQ(MakeAbsolutePath("/abs/x"), "/abs/x");
    SetBaseFolder(folder);
    EXPECT_EQ(MakeAbsolutePath("rel/x"), folder + "/rel/x");
    EXPECT_EQ(MakeAbsolutePath("/abs/x"), "/abs/x");
    EXPECT_EQ(MakeAbsolutePath(""), folder);

    ASSERT_TRUE(WriteBytesToFile("base", 4, "inbase.txt"));
    EXPECT_TRUE(IsRegularFile(Path("inbase.txt")));
    EXPECT_EQ(GetFileLength("inbase.txt"), 4u);
    File file;
    ASSERT_TRUE(file.Open("inbase.txt", kFileOpenRead));
    file.Close();
    EXPECT_TRUE(CreateDirectoryRecursive("sub/deeper"));
    EXPECT_TRUE(IsDirectory(Path("sub/deeper")));

    ClearBaseFolder();
    EXPECT_EQ(MakeAbsolutePath("inbase.txt"), "inbase.txt");
}

TEST_F(FileTest, CreateDirectory)
{
    WriteText("file", "x");
    EXPECT_FALSE(CreateDirectory(Path("file")));
    EXPECT_TRUE(CreateDirectory(Path("dir")));
    EXPECT_TRUE(IsDirectory(Path("dir")));
    EXPECT_TRUE(CreateDirectory(Path("dir")));  // exists already
    EXPECT_FALSE(CreateDirectory(Path("a/b"))); // one level only

    struct stat info;
    ASSERT_EQ(stat(Path("dir").c_str(), &info), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0755u & ~mask);
}

TEST_F(FileTest, CreateDirectoryRecursive)
{
    EXPECT_TRUE(CreateDirectoryRecursive(Path("a/b/c/d")));
    EXPECT_TRUE(IsDirectory(Path("a/b/c/d")));
    EXPECT_TRUE(CreateDirectoryRecursive(Path("a/b/c/d")));
    EXPECT_TRUE(CreateDirectoryRecursive(Path("a/b/")));

    WriteText("a/file", "x");
    EXPECT_FALSE(CreateDirectoryRecursive(Path("a/file")));
    EXPECT_FALSE(CreateDirectoryRecursive(Path("a/file/below")));
    EXPECT_FALSE(CreateDirectoryRecursive("nofolder-anywhere")); // no '/' and no existing parent
}

// Threads making the same folders at once (downloads filling the cache side
// by side) all succeed: the one that loses the race finds the folder made.
TEST_F(FileTest, CreateDirectoryRecursiveFromThreadsAtOnce)
{
    for (int round = 0; round < 20; ++round)
    {
        const std::string target = Path("race" + std::to_string(round) + "/Library/Cache/Temp/x");
        std::atomic<int> waiting{8}, failed{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back(
                [&, i]()
                {
                    waiting.fetch_sub(1);
                    while (waiting.load() > 0)
                        std::this_thread::yield();
                    if (!CreateDirectoryRecursive(target + std::to_string(i % 2)))
                        failed.fetch_add(1);
                });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(failed.load(), 0) << "round " << round;
    }
}

TEST_F(FileTest, ListDirectorySkipsIgnoredNamesAndSorts)
{
    for (const char* name : {"b.txt", "CVS", "notes.TMP", "backup~", ".git", "a.tmpx", "A.txt"})
        WriteText(name, "x");
    ASSERT_TRUE(CreateDirectory(Path("sub")));
    std::set<std::string> entries;
    ASSERT_TRUE(ListDirectory(folder, entries));
    const std::vector<std::string> listed(entries.begin(), entries.end());
    EXPECT_EQ(listed, (std::vector<std::string>{Path("A.txt"), Path("a.tmpx"), Path("b.txt"), Path("sub")}));

    std::set<std::string> none;
    EXPECT_FALSE(ListDirectory(Path("missing"), none));
    EXPECT_TRUE(none.empty());

    // Entries keep the path as passed, also a relative one.
    SetBaseFolder(folder);
    std::set<std::string> relative;
    ASSERT_TRUE(ListDirectory("sub/", relative));
    EXPECT_TRUE(relative.empty());
    WriteText("sub/x", "1");
    ASSERT_TRUE(ListDirectory("sub/", relative));
    EXPECT_EQ(relative, (std::set<std::string>{"sub/x"}));
}

TEST_F(FileTest, DeleteRemovesTreesButNotWhatLinksPointAt)
{
    const std::string outside = MakeTempFolder();
    ASSERT_FALSE(outside.empty());
    ASSERT_TRUE(WriteBytesToFile("keep", 4, JoinPath(outside, "keep.txt")));

    ASSERT_TRUE(CreateDirectoryRecursive(Path("tree/a/b")));
    WriteText("tree/a/b/f", "x");
    WriteText("tree/top", "x");
    ASSERT_EQ(symlink(outside.c_str(), Path("tree/link").c_str()), 0);

    EXPECT_TRUE(DeleteFileOrDirectory(Path("tree")));
    EXPECT_FALSE(IsDirectory(Path("tree")));
    EXPECT_TRUE(IsRegularFile(JoinPath(outside, "keep.txt")));

    WriteText("single", "x");
    EXPECT_TRUE(DeleteFileOrDirectory(Path("single")));
    EXPECT_FALSE(IsRegularFile(Path("single")));
    EXPECT_FALSE(DeleteFileOrDirectory(Path("missing")));

    EXPECT_TRUE(DeleteFileOrDirectory(outside));
}

TEST_F(FileTest, RenameUsesPathsUnresolved)
{
    WriteText("from", "moved");
    EXPECT_TRUE(RenameFile(Path("from"), Path("to")));
    EXPECT_EQ(ReadText("to"), "moved");
    EXPECT_FALSE(IsRegularFile(Path("from")));

    // Relative names are not joined to the base folder.
    SetBaseFolder(folder);
    EXPECT_FALSE(RenameFile("to", "again"));
    EXPECT_TRUE(IsRegularFile("to"));
    EXPECT_FALSE(RenameFile(Path("missing"), Path("x")));
}

TEST_F(FileTest, PathInUseWhileAnotherDescriptionHoldsALock)
{
    ASSERT_TRUE(CreateDirectoryRecursive(Path("cache/item")));
    WriteText("cache/item/data", "x");
    WriteText("cache/other", "y");
    EXPECT_FALSE(IsPathInUse(Path("cache")));
    EXPECT_FALSE(IsPathInUse(Path("cache/item/data")));
    EXPECT_FALSE(IsPathInUse(Path("missing")));

    const int fd = open(Path("cache/item/data").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(IsPathInUse(Path("cache/item/data")));
    EXPECT_TRUE(IsPathInUse(Path("cache")));
    EXPECT_FALSE(IsPathInUse(Path("cache/other")));
    close(fd);
    EXPECT_FALSE(IsPathInUse(Path("cache")));
}

TEST_F(FileTest, ApplicationFoldersFollowTheUserDataFolder)
{
    const std::string userData = Path("user");
    {
        ScopedEnvironment env("VELMO_USER_DATA", userData.c_str());
        EXPECT_EQ(GetApplicationDocumentsFolder(), userData + "/Documents");
        EXPECT_FALSE(IsDirectory(userData));
        EXPECT_EQ(GetPersistentDataPath(), userData + "/Documents");
        EXPECT_TRUE(IsDirectory(userData + "/Documents"));
        EXPECT_EQ(GetCachesFolderPath(), userData + "/Caches");
        EXPECT_TRUE(IsDirectory(userData + "/Caches"));
    }
    {
        ScopedEnvironment env("VELMO_USER_DATA", nullptr);
        ScopedEnvironment xdg("XDG_DATA_HOME", Path("xdg").c_str());
        EXPECT_EQ(GetPersistentDataPath(), Path("xdg/Velmo/Documents"));
    }
    {
        ScopedEnvironment env("VELMO_USER_DATA", nullptr);
        ScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
        ScopedEnvironment home("HOME", Path("home").c_str());
        EXPECT_EQ(GetCachesFolderPath(), Path("home/.local/share/Velmo/Caches"));
    }
    {
        ScopedEnvironment env("VELMO_USER_DATA", nullptr);
        ScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
        ScopedEnvironment home("HOME", nullptr);
        ScopedEnvironment temporary("TMPDIR", Path("tmp").c_str());
        ASSERT_TRUE(CreateDirectoryRecursive(Path("tmp")));
        EXPECT_EQ(GetPersistentDataPath(), "");
        // Caches still have a folder: this user's, private, under the
        // temporary folder.
        const std::string owner = Path("tmp") + FormatString("/velmo-%u", unsigned(getuid()));
        EXPECT_EQ(GetCachesFolderPath(), owner + "/Caches");
        EXPECT_TRUE(IsDirectory(owner + "/Caches"));
        struct stat info;
        ASSERT_EQ(lstat(owner.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 077, 0u);
    }
    {
        // A link or a folder others may enter, where that folder should be,
        // is not used.
        ScopedEnvironment env("VELMO_USER_DATA", nullptr);
        ScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
        ScopedEnvironment home("HOME", nullptr);
        ScopedEnvironment temporary("TMPDIR", Path("shared").c_str());
        ASSERT_TRUE(CreateDirectoryRecursive(Path("elsewhere")));
        ASSERT_TRUE(CreateDirectoryRecursive(Path("shared")));
        const std::string owner = Path("shared") + FormatString("/velmo-%u", unsigned(getuid()));
        ASSERT_EQ(symlink(Path("elsewhere").c_str(), owner.c_str()), 0);
        EXPECT_EQ(GetCachesFolderPath(), "");
        EXPECT_FALSE(IsDirectory(Path("elsewhere/Caches")));
        ASSERT_EQ(unlink(owner.c_str()), 0);
        ASSERT_EQ(mkdir(owner.c_str(), 0777), 0);
        ASSERT_EQ(chmod(owner.c_str(), 0777), 0);
        EXPECT_EQ(GetCachesFolderPath(), "");
    }
    {
        // A folder that cannot be created gives the empty text.
        WriteText("blocker", "x");
        ScopedEnvironment env("VELMO_USER_DATA", Path("blocker").c_str());
        EXPECT_EQ(GetPersistentDataPath(), "");
    }
}

TEST_F(FileTest, AppDataPathIsTheBundleDataFolder)
{
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(length, 0);
    const std::string exeFolder = DeleteLastPathComponent(std::string(exe, (size_t)length));
    EXPECT_EQ(GetApplicationBundlePath(), exeFolder);
    EXPECT_EQ(GetAppDataPath(), exeFolder + "/Data");

    SetApplicationBundlePath(folder + "/");
    EXPECT_EQ(GetAppDataPath(), folder + "/Data");
    SetApplicationBundlePath("");
    EXPECT_EQ(GetApplicationBundlePath(), exeFolder);
}
