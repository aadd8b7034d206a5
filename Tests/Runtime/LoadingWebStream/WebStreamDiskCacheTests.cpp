// Cached downloads: the disk-cache readers write an archive's files into a
// temporary folder of the download cache and move it into place as the
// entry for the URL and version; the cache names entries, indexes and
// expires them, frees space oldest first and cleans up folders left behind.
// Everything runs on real files in a temporary user-data folder.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Loading/WebStream/DownloadCache.h"
#include "Runtime/Loading/WebStream/WebStreamDiskCache.h"
#include "Runtime/Loading/WebStream/WebStreamLoader.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/WebStreamWriter/WebStreamWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace
{
// The data is fixed by size and seed, so a test can rebuild what it expects. Runs alternate with
// noise to give a compressor both easy and hard input: bytes 0 to 31 are 0, 32 to 95 are noise, 96
// to 127 are 3, and so on. The seed changes the noise but not the runs.
std::vector<uint8_t> CachePattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> data(size);
    uint32_t state = seed * 2654435761u + 7;
    for (size_t i = 0; i < size; i++)
    {
        // The state advances for run bytes too, so a noise byte depends on the seed and its
        // position alone. The top byte is taken because the low bits of such a generator repeat
        // after short periods.
        state = state * 1103515245u + 12345u;
        data[i] = (i / 32) % 3 == 0 ? (uint8_t)(i / 32) : (uint8_t)(state >> 24);
    }
    return data;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::vector<uint8_t> bytes((size_t)GetFileLength(path));
    if (!bytes.empty())
        ReadFileIntoBuffer(path, bytes.data(), bytes.size());
    return bytes;
}

// Reduces the listed entries to their last path component, so tests can compare against plain
// names. The set makes the listing order irrelevant.
std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> entries;
    ListDirectory(folder, entries);
    std::set<std::string> names;
    for (const std::string& entry : entries)
        names.insert(GetLastPathComponent(entry));
    return names;
}

// Gives each test its own user-data folder through VELMO_USER_DATA. The cache manager is shared by
// the whole process, so it is shut down on both sides of a test; otherwise one test's manager
// would go on working in another test's folder.
class DownloadCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShutdownDownloadCache();
        // mkdtemp replaces the six X characters in place, so it needs a writable string and not a
        // literal.
        std::string folder = TestTemporaryPath("velmo-cache-XXXXXX");
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_UserData = folder;
        setenv("VELMO_USER_DATA", m_UserData.c_str(), 1);
    }
    void TearDown() override
    {
        // The manager goes first, while its folder still exists, so that no scan is running over
        // files that are being deleted.
        ShutdownDownloadCache();
        unsetenv("VELMO_USER_DATA");
        DeleteFileOrDirectory(m_UserData);
    }

    std::string Root() const { return JoinPath(m_UserData, "Library/VelmoCache"); }
    std::string Shared() const { return JoinPath(Root(), "Shared"); }
    // Relies on GetEntryName, which is itself under test; DownloadCacheNameTest pins that function
    // down separately.
    std::string EntryFolder(const std::string& url, int32_t version) const
    {
        return JoinPath(Shared(), DownloadCache::GetEntryName(url, version));
    }

    // An entry folder written by hand with the given age in days.
    std::string MakeEntry(const std::string& name, double ageDays, size_t bytes)
    {
        const std::string folder = JoinPath(Shared(), name);
        EXPECT_TRUE(CreateDirectoryRecursive(folder));
        const std::vector<uint8_t> data(bytes, 7);
        EXPECT_TRUE(WriteBytesToFile(data.data(), data.size(), JoinPath(folder, "CAB-data")));
        // Ages become seconds before now: 149 days is 149 * 86400 = 12873600 seconds back.
        const long written = (long)std::time(nullptr) - (long)(ageDays * 86400);
        // An entry's info is a negative number, the time written, the count of names and then the
        // names, one item per line. ReadEntryInfo refuses a first line that is not negative.
        const std::string info = "-1\n" + std::to_string(written) + "\n1\nCAB-data\n";
        EXPECT_TRUE(WriteBytesToFile(info.data(), info.size(), JoinPath(folder, "__info")));
        return folder;
    }

    // Feeds the archive to a loader of a cached download in pieces, to the end.
    WebStreamLoader* Decode(const std::string& url, int32_t version, const std::vector<uint8_t>& archive,
                            size_t piece = 50000)
    {
        WebStreamLoader* loader = new WebStreamLoader(url, version, 0);
        // This reference belongs to the caller, who has to Release() the returned loader.
        loader->AddRef();
        for (size_t at = 0; at < archive.size(); at += piece)
            loader->QueueData(archive.data() + at, std::min(piece, archive.size() - at), false);
        // An empty piece with the last argument set marks the end of the data. Decoding may still
        // be going on at this point, so the wait below is needed before anything is checked.
        loader->QueueData(nullptr, 0, true);
        loader->WaitForDecode();
        return loader;
    }

    std::string m_UserData;
};

TEST_F(DownloadCacheTest, ArchivesOfCachedDownloadsBecomeEntriesByteForByte)
{
    // The second file is listed first but its bytes come last; a nested
    // name and an empty file ride along.
    const std::vector<WebStreamArchiveFile> files = {
        {"CAB-first", CachePattern(300000, 1)},
        {"sub/second.resS", CachePattern(70000, 2)},
        {"empty", {}},
        {"CAB-last", CachePattern(1000, 3)},
    };
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        WebStreamWriterOptions options;
        options.compressed = compressed;
        const std::vector<uint8_t> archive = WriteWebStreamArchive(files, options);
        // The query tells the two passes apart in the log but is not part of the entry name. Both
        // passes therefore use the same entry folder, which is why it is deleted at the end of the
        // loop.
        const std::string url = std::string("http://host/bundles/level.velmo3d?") + (compressed ? "c" : "s");
        LogCapture log;
        // Neither piece size is related to where files begin or end in the archive, so files
        // arrive split across several QueueData calls.
        WebStreamLoader* loader = Decode(url, 3, archive, compressed ? 4096 : 33333);
        EXPECT_FALSE(loader->HasFailed()) << loader->GetError();
        EXPECT_TRUE(loader->HasCacheURL());
        // The reader type shows that the archive went through the disk cache and not through the
        // in-memory fallback.
        EXPECT_EQ(loader->GetReader()->GetType(),
                  compressed ? FileStream::kCompressedDiskCache : FileStream::kUncompressedDiskCache);
        EXPECT_TRUE(loader->IsDone());

        const std::string entry = EntryFolder(url, 3);
        for (const WebStreamArchiveFile& file : files)
            EXPECT_EQ(ReadAll(JoinPath(entry, file.name)), file.data) << file.name;
        // Comparing no bytes with no bytes says little, so the empty file's existence is checked
        // on its own.
        EXPECT_TRUE(IsRegularFile(JoinPath(entry, "empty")));
        // The lock file serves the temporary folder while it is being written and must not end up
        // in the finished entry.
        EXPECT_FALSE(IsRegularFile(JoinPath(entry, "__lock")));
        int64_t written = 0;
        std::vector<std::string> names;
        ASSERT_TRUE(ReadEntryInfo(entry, written, &names));
        EXPECT_EQ(names.size(), files.size());
        EXPECT_NEAR((double)written, (double)std::time(nullptr), 60.0);
        EXPECT_NE(log.Text().find(url + " cached to " + entry), std::string::npos);
        // The loader is still alive here, so the temporary folder is gone because the commit moved
        // it, not because the reader was destroyed.
        EXPECT_TRUE(Names(JoinPath(Root(), "Temp")).empty());
        loader->Release();
        ShutdownDownloadCache();
        // Without this the stored pass could succeed on files left by the compressed pass.
        DeleteFileOrDirectory(entry);
    }
}

TEST_F(DownloadCacheTest, ANewCommitReplacesTheEntryAndAFailedDecodeLeavesNothing)
{
    const std::string url = "http://host/a.velmo3d";
    const std::vector<WebStreamArchiveFile> first = {{"CAB-a", CachePattern(5000, 4)},
                                                     {"old-only", CachePattern(10, 5)}};
    const std::vector<WebStreamArchiveFile> second = {{"CAB-a", CachePattern(6000, 6)}};
    Decode(url, 0, WriteWebStreamArchive(first))->Release();
    ASSERT_TRUE(IsRegularFile(JoinPath(EntryFolder(url, 0), "old-only")));
    Decode(url, 0, WriteWebStreamArchive(second))->Release();
    EXPECT_EQ(ReadAll(JoinPath(EntryFolder(url, 0), "CAB-a")), second[0].data);
    // A commit replaces the whole folder. Were the new files merged into the old entry, this one
    // would still be there.
    EXPECT_FALSE(IsRegularFile(JoinPath(EntryFolder(url, 0), "old-only")));

    // Cut short: the length check fails, the older entry goes with it and
    // the temporary folder is deleted with the reader.
    std::vector<uint8_t> truncated = WriteWebStreamArchive(first);
    truncated.resize(truncated.size() - 100);
    WebStreamLoader* loader = Decode(url, 0, truncated);
    EXPECT_TRUE(loader->HasFailed());
    loader->Release();
    EXPECT_FALSE(IsDirectory(EntryFolder(url, 0)));
    EXPECT_TRUE(Names(JoinPath(Root(), "Temp")).empty());
}

TEST_F(DownloadCacheTest, AnArchiveTheCacheCannotTakeIsDecodedIntoMemoryInstead)
{
    struct Case
    {
        const char* what;
        std::vector<WebStreamArchiveFile> files;
        bool breakLibrary;
    };
    const Case cases[] = {
        {"a contained file named like the entry's info file", {{"__info", CachePattern(100, 7)}}, false},
        {"a contained file named like the lock file", {{"__lock", CachePattern(100, 8)}}, false},
        {"no Library folder can be made", {{"CAB-x", CachePattern(100, 9)}}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string library = JoinPath(m_UserData, "Library");
        if (c.breakLibrary)
        {
            ASSERT_TRUE(WriteBytesToFile("x", 1, library)); // a file where the folder should be
        }
        WebStreamLoader* loader = Decode("http://host/x.velmo3d", 0, WriteWebStreamArchive(c.files));
        EXPECT_FALSE(loader->HasFailed()) << loader->GetError();
        // Being refused by the cache is not an error for the download: the loader drops its cache
        // URL and decodes the same archive into memory.
        EXPECT_FALSE(loader->HasCacheURL());
        ASSERT_NE(loader->GetReader(), nullptr);
        EXPECT_EQ(loader->GetReader()->GetType(), FileStream::kCompressedMemory);
        // Matches the 100 bytes of each file in the table; CopyBytes fills the whole range from
        // begin to end, so a larger file there needs a larger buffer here.
        std::vector<uint8_t> bytes(100);
        EXPECT_TRUE(loader->GetReader()->CopyBytes(loader->GetReader()->m_Files[0].begin,
                                                   loader->GetReader()->m_Files[0].end, bytes.data()));
        EXPECT_EQ(bytes, c.files[0].data);
        loader->Release();
        EXPECT_FALSE(IsDirectory(EntryFolder("http://host/x.velmo3d", 0)));
        // A manager set up while Library was blocked must not serve the next case, so it goes
        // before the blocking file or the folder is removed.
        ShutdownDownloadCache();
        DeleteFileOrDirectory(library);
    }
}

TEST(DownloadCacheNameTest, EntryNamesComeFromTheURLWithoutQueryAndTheVersion)
{
    struct Case
    {
        const char* url;
        int32_t version;
        const char* text; // what is digested
    };
    // The URL is cut at the first '?' or '#', whichever comes first. Version 0 adds nothing, while
    // another version is appended with its sign: "level.velmo3d" with -2 digests
    // "level.velmo3d@-2".
    const Case cases[] = {
        {"http://host/path/level.velmo3d", 0, "http://host/path/level.velmo3d"},
        {"http://host/path/level.velmo3d?token=1", 0, "http://host/path/level.velmo3d"},
        {"http://host/path/level.velmo3d#part?x", 0, "http://host/path/level.velmo3d"},
        {"http://other/level.velmo3d", 3, "http://other/level.velmo3d@3"},
        {"level.velmo3d", -2, "level.velmo3d@-2"},
        {"http://host/dir/", 0, "http://host/dir/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        // Both sides use SHA1Hex, so this checks the digested text alone. The known digests
        // further down check the hash itself.
        EXPECT_EQ(DownloadCache::GetEntryName(c.url, c.version), SHA1Hex(c.text, std::strlen(c.text)));
    }
    EXPECT_NE(DownloadCache::GetEntryName("http://h/a", 0), DownloadCache::GetEntryName("http://h/a", 3));
    // Archives of the same file name from other places are other entries.
    EXPECT_NE(DownloadCache::GetEntryName("http://a/x/level.velmo3d", 1),
              DownloadCache::GetEntryName("http://b/y/level.velmo3d", 1));
    EXPECT_NE(DownloadCache::GetEntryName("http://a/x/level.velmo3d", 1),
              DownloadCache::GetEntryName("http://a/z/level.velmo3d", 1));
    // Known digests, lower-case hexadecimal.
    EXPECT_EQ(SHA1Hex("", 0), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(SHA1Hex("abc", 3), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST_F(DownloadCacheTest, InfoFilesReadBackAndDamagedOnesAreRefused)
{
    const std::string folder = JoinPath(m_UserData, "entry");
    ASSERT_TRUE(CreateDirectoryRecursive(folder));
    const size_t size = WriteEntryInfo(folder, {"CAB-1", "CAB-2"});
    // WriteEntryInfo returns the number of bytes it wrote.
    EXPECT_EQ(size, GetFileLength(JoinPath(folder, "__info")));
    int64_t time = 0;
    std::vector<std::string> names;
    ASSERT_TRUE(ReadEntryInfo(folder, time, &names));
    EXPECT_EQ(names, (std::vector<std::string>{"CAB-1", "CAB-2"}));

    struct Case
    {
        const char* text;
        bool valid;
        int64_t time;
    };
    const Case cases[] = {
        {"-1\n1000\n0\n", true, 1000},
        {"-1\n\n1000\n\n1\nname\n", true, 1000}, // empty lines are dropped
        {"1\n1000\n0\n", false, 0},              // the first line must be negative
        {"-1\n1000\n2\nonly-one\n", false, 0},   // fewer names than counted
        {"-1\n1000\n", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        ASSERT_TRUE(WriteBytesToFile(text.data(), text.size(), JoinPath(folder, "__info")));
        // A value that no case expects, so a valid read has to overwrite it. For refused files the
        // time is left unchecked.
        int64_t read = -5;
        // The names are optional: a null pointer asks for the time alone.
        EXPECT_EQ(ReadEntryInfo(folder, read, nullptr), c.valid);
        if (c.valid)
        {
            EXPECT_EQ(read, c.time);
        }
    }
}

TEST_F(DownloadCacheTest, TheScanIndexesEntriesOldestFirstAndDeletesExpiredOnes)
{
    // The ages of 151 and 149 days sit just either side of the expiry limit, so a small shift of
    // the limit in either direction fails the test.
    const std::string expired = MakeEntry("expired", 151, 10);
    const std::string young = MakeEntry("young", 149, 20);
    const std::string fresh = MakeEntry("fresh", 1, 40);
    // No readable info: time 0, first to go, never expires.
    const std::string unknown = JoinPath(Shared(), "unknown");
    ASSERT_TRUE(CreateDirectoryRecursive(unknown));
    ASSERT_TRUE(WriteBytesToFile("abcd", 4, JoinPath(unknown, "f")));

    // The entries have to be on disk before this call, because creating the manager starts the
    // scan that indexes them.
    DownloadCache& cache = DownloadCacheManager::Get().GetCurrentCache();
    cache.WaitForScan();
    EXPECT_TRUE(cache.IsReady());
    EXPECT_FALSE(IsDirectory(expired));
    // Ordered by time written: 0, then 149 days ago, then 1 day ago. This is neither the order of
    // creation nor that of the names, so neither could pass by accident.
    EXPECT_EQ(cache.GetEntryFolders(), (std::vector<std::string>{unknown, young, fresh}));
    // The sizes cover the info files as well as the data. The 4 is the single file in the unknown
    // folder, and the expired entry no longer counts.
    EXPECT_EQ(cache.GetBytesUsed(), (int64_t)(GetFolderSize(young) + GetFolderSize(fresh) + 4));

    std::string info;
    ASSERT_TRUE(ReadFileToString(info, JoinPath(Shared(), "__info")));
    EXPECT_EQ(info, std::to_string(cache.GetExpirationTime()) + "\n1\n0\n"); // the oldest indexed time is 0
}

TEST_F(DownloadCacheTest, AnEmptyCacheWritesZeroAsItsOldestTime)
{
    ASSERT_TRUE(CreateDirectoryRecursive(Shared()));
    DownloadCache& cache = DownloadCacheManager::Get().GetCurrentCache();
    cache.WaitForScan();
    std::string info;
    ASSERT_TRUE(ReadFileToString(info, JoinPath(Shared(), "__info")));
    // The first line depends on the clock, so it is left out here and checked with a tolerance
    // below.
    EXPECT_EQ(info.substr(info.find('\n')), "\n1\n0\n");
    const int64_t expiration = std::strtoll(info.c_str(), nullptr, 10);
    EXPECT_NEAR((double)expiration, (double)std::time(nullptr) + DownloadCache::kExpirationDelay, 60.0);
}

TEST_F(DownloadCacheTest, FreeingSpaceDeletesTheOldestEntriesButSkipsOnesInUse)
{
    const std::string oldest = MakeEntry("oldest", 30, 100);
    const std::string middle = MakeEntry("middle", 20, 100);
    const std::string newest = MakeEntry("newest", 10, 100);
    // A cache of its own instead of the manager's, so the test sets the limit. It has the same
    // folder name and so finds the entries made above.
    DownloadCache cache("Shared", 400);
    cache.WaitForScan();
    ASSERT_EQ(cache.GetEntryFolders().size(), 3u);
    const int64_t used = cache.GetBytesUsed();

    // The oldest entry is open and locked elsewhere: it stays, the next in
    // age order goes.
    const int locked = open(JoinPath(oldest, "CAB-data").c_str(), O_RDONLY);
    ASSERT_GE(locked, 0);
    // The lock belongs to this open descriptor, so another open of the same file conflicts with it
    // even inside one process. That lets the test stand in for a second process.
    ASSERT_EQ(flock(locked, LOCK_EX), 0);
    // One byte more than is free. Each entry holds 100 data bytes and 25 of info, so 375 of 400
    // are used and 26 are requested; deleting one entry leaves 150 free, so the newest can stay.
    const uint64_t needed = (uint64_t)(400 - used) + 1;
    EXPECT_TRUE(cache.FreeSpace(needed));
    EXPECT_TRUE(IsDirectory(oldest));
    EXPECT_FALSE(IsDirectory(middle));
    EXPECT_TRUE(IsDirectory(newest));
    EXPECT_EQ(cache.GetEntryFolders(), (std::vector<std::string>{oldest, newest}));

    // More than can ever be freed while the oldest is held.
    EXPECT_FALSE(cache.FreeSpace(400));
    EXPECT_TRUE(IsDirectory(oldest));
    // The call fails but still deletes what it can: the newest entry is gone and the locked one
    // remains.
    EXPECT_EQ(cache.GetEntryFolders(), (std::vector<std::string>{oldest}));
    close(locked);
    // A folder that vanished is dropped without a deletion.
    ASSERT_TRUE(DeleteFileOrDirectory(oldest));
    // The index still lists the folder deleted above. The request equals the whole limit, so it
    // can succeed only once that entry's bytes are no longer counted.
    EXPECT_TRUE(cache.FreeSpace(400));
    EXPECT_EQ(cache.GetBytesUsed(), 0);
}

TEST_F(DownloadCacheTest, LeftoverTemporaryFoldersAreCleanedUnlessStillLocked)
{
    const std::string temp = JoinPath(Root(), "Temp");
    const std::string stale = JoinPath(temp, "stale");
    const std::string living = JoinPath(temp, "living");
    const std::string unlocked = JoinPath(temp, "unlocked");
    for (const std::string& folder : {stale, living, unlocked})
        ASSERT_TRUE(CreateDirectoryRecursive(folder));
    // The three folders differ in their lock: this one has no lock file, "living" has one that is
    // held, and "unlocked" has one that nobody holds. Only the held lock protects a folder.
    ASSERT_TRUE(WriteBytesToFile("x", 1, JoinPath(stale, "CAB-part")));
    ASSERT_TRUE(WriteBytesToFile("", 0, JoinPath(living, "__lock")));
    ASSERT_TRUE(WriteBytesToFile("", 0, JoinPath(unlocked, "__lock")));
    ASSERT_TRUE(WriteBytesToFile("x", 1, JoinPath(temp, "stray-file")));
    // Another process's reader holds its lock file.
    const int lock = open(JoinPath(living, "__lock").c_str(), O_WRONLY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);

    DownloadCacheManager::Get();
    // There is no wait for the scan here, so the cleanup has to be finished by the time Get()
    // returns. The stray file goes along with the folders.
    EXPECT_EQ(Names(temp), (std::set<std::string>{"living"}));
    close(lock);
}

TEST_F(DownloadCacheTest, AReaderHoldsItsFolderLockedUntilTheCommit)
{
    WebStreamCacheWriter writer("http://host/x", 0);
    const std::string folder = writer.GetTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.substr(0, JoinPath(Root(), "Temp/").size()), JoinPath(Root(), "Temp/"));
    EXPECT_EQ(GetLastPathComponent(folder).size(), 32u);
    EXPECT_TRUE(IsPathInUse(folder));
    // A second manager (as another process would make) leaves it alone.
    ShutdownDownloadCache();
    // The writer is still alive and its lock outlasts the manager's shutdown. Without that lock
    // the new manager would delete the folder as a leftover.
    DownloadCacheManager::Get();
    EXPECT_TRUE(IsDirectory(folder));
}
} // namespace

namespace
{
TEST_F(DownloadCacheTest, EntriesSurviveARestartAndAHalfWrittenOneIsNeverUsed)
{
    const std::string url = "http://host/kept.velmo3d";
    const std::vector<WebStreamArchiveFile> files = {{"CAB-kept", CachePattern(20000, 11)}};
    Decode(url, 1, WriteWebStreamArchive(files))->Release();
    const std::string entry = EntryFolder(url, 1);
    ASSERT_TRUE(IsDirectory(entry));

    // A download killed mid-write: its working folder holds part of a file
    // and nobody holds its lock any more.
    const std::string url2 = "http://host/killed.velmo3d";
    // Declared outside the block because the path is needed after the writer is destroyed.
    std::string killed;
    {
        WebStreamCacheWriter writer(url2, 0);
        killed = writer.GetTemporaryFolder();
        ASSERT_TRUE(WriteBytesToFile("part", 4, JoinPath(killed, "CAB-killed")));
        // Keep a copy of the folder as the process would have left it.
        ASSERT_TRUE(CreateDirectoryRecursive(killed + "-copy"));
        // The copy is needed because the writer deletes its own folder when it is destroyed
        // without a commit, which a killed process would not do.
        ASSERT_TRUE(WriteBytesToFile("part", 4, JoinPath(killed + "-copy", "CAB-killed")));
        ASSERT_TRUE(WriteBytesToFile("", 0, JoinPath(killed + "-copy", "__lock")));
    }
    // Runs after the writer is gone, so the name is free again and the leftovers sit exactly where
    // the download was working.
    ASSERT_TRUE(RenameFile(killed + "-copy", killed));

    ShutdownDownloadCache(); // the restart
    DownloadCache& cache = DownloadCacheManager::Get().GetCurrentCache();
    cache.WaitForScan();
    // Just the committed entry is indexed. The partial download was under Temp and not under its
    // entry name, so the scan cannot take it for a finished one.
    EXPECT_EQ(cache.GetEntryFolders(), std::vector<std::string>{entry});
    EXPECT_EQ(cache.GetBytesUsed(), (int64_t)GetFolderSize(entry));
    EXPECT_FALSE(IsDirectory(killed));
    EXPECT_FALSE(IsDirectory(EntryFolder(url2, 0)));
}
} // namespace
