/*
 * Checks reading through fixed-size blocks: which blocks of a file stay cached, where the last
 * block ends, and what reads across blocks or past the end deliver. The fixture writes a 40-byte
 * file with known contents before a test and removes it afterwards, so cached bytes can be
 * compared with m_Content. The file tests pair LockCacheBlock with UnlockCacheBlock, because
 * eviction depends on that pairing, and they observe it through IsBlockCached and
 * GetCachedBlockCount. The last test reads blocks the caller already holds in memory.
 */
#include "Runtime/Serialization/CacheReader.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <unistd.h>

namespace
{
typedef std::vector<uint8_t> Bytes;

// A real file of 2.5 blocks of 16 bytes in a temporary folder.
class FileCacherReadTest : public testing::Test
{
protected:
    static constexpr size_t kBlock = 16;
    void SetUp() override
    {
        // mkstemp replaces the X characters in place, so it needs a writable string, and m_Path
        // may only be set once it has returned.
        std::string path = TestTemporaryPath("velmo-cache-XXXXXX");
        int fd = mkstemp(path.data());
        ASSERT_GE(fd, 0);
        m_Path = path;
        m_Content.resize(40);
        // The byte at offset i holds i + 1, so no two of the 40 bytes are equal and a block read
        // from the wrong offset shows up.
        std::iota(m_Content.begin(), m_Content.end(), 1);
        ASSERT_EQ(write(fd, m_Content.data(), m_Content.size()), (ssize_t)m_Content.size());
        close(fd);
    }
    void TearDown() override { std::remove(m_Path.c_str()); }

    // Uses a block and releases it at once. It ends up stamped as recently used but unlocked,
    // which makes it a candidate for eviction.
    static void Touch(FileCacherRead& cache, int32_t block)
    {
        uint8_t* begin;
        uint8_t* end;
        cache.LockCacheBlock(block, &begin, &end);
        cache.UnlockCacheBlock(block);
    }

    std::string m_Path;
    Bytes m_Content;
};

TEST_F(FileCacherReadTest, BlocksHoldTheFileAndTheLastOneEndsAtTheFileEnd)
{
    FileCacherRead cache(m_Path, kBlock, 2);
    EXPECT_EQ(cache.GetFileSize(), 40u);
    EXPECT_EQ(cache.GetCacheSize(), kBlock);
    EXPECT_EQ(cache.GetPathName(), m_Path);
    for (int32_t block = 0; block < 3; block++)
    {
        uint8_t* begin;
        uint8_t* end;
        cache.LockCacheBlock(block, &begin, &end);
        // Block 2 starts at offset 32, so only 40 - 32 = 8 bytes are left for it.
        size_t expectedLength = block < 2 ? kBlock : 8;
        ASSERT_EQ((size_t)(end - begin), expectedLength) << block;
        EXPECT_EQ(Bytes(begin, end),
                  Bytes(m_Content.begin() + block * (ptrdiff_t)kBlock,
                        m_Content.begin() + block * (ptrdiff_t)kBlock + (ptrdiff_t)expectedLength));
        cache.UnlockCacheBlock(block);
    }
}

TEST_F(FileCacherReadTest, TheLeastRecentlyUsedUnlockedBlockIsEvicted)
{
    FileCacherRead cache(m_Path, kBlock, 2);
    Touch(cache, 0);
    Touch(cache, 1);
    // The limit is two blocks, so loading a third pushes out block 0, the one used longest ago.
    Touch(cache, 2);
    EXPECT_FALSE(cache.IsBlockCached(0));
    EXPECT_TRUE(cache.IsBlockCached(1));
    EXPECT_TRUE(cache.IsBlockCached(2));

    // Using block 1 again makes block 2 the oldest.
    Touch(cache, 1);
    Touch(cache, 0);
    EXPECT_TRUE(cache.IsBlockCached(0));
    EXPECT_TRUE(cache.IsBlockCached(1));
    EXPECT_FALSE(cache.IsBlockCached(2));
}

TEST_F(FileCacherReadTest, LockedBlocksAreNeverEvicted)
{
    FileCacherRead cache(m_Path, kBlock, 2);
    uint8_t* begin;
    uint8_t* end;
    cache.LockCacheBlock(0, &begin, &end);
    cache.LockCacheBlock(1, &begin, &end);
    // Both cached blocks are locked, so the cache has to grow past its limit of 2 instead of
    // dropping one.
    cache.LockCacheBlock(2, &begin, &end);
    EXPECT_EQ(cache.GetCachedBlockCount(), 3u) << "all three are locked";
    cache.UnlockCacheBlock(0);
    EXPECT_FALSE(cache.IsBlockCached(0)) << "its unlock brings the count back down";
    EXPECT_EQ(cache.GetCachedBlockCount(), 2u);
    cache.UnlockCacheBlock(1);
    cache.UnlockCacheBlock(2);
    EXPECT_EQ(cache.GetCachedBlockCount(), 2u);
}

TEST_F(FileCacherReadTest, ABlockLockedTwiceNeedsTwoUnlocksBeforeEviction)
{
    FileCacherRead cache(m_Path, kBlock, 1);
    uint8_t* begin;
    uint8_t* end;
    cache.LockCacheBlock(0, &begin, &end);
    cache.LockCacheBlock(0, &begin, &end);
    cache.UnlockCacheBlock(0);
    // With a limit of 1 and block 0 still locked, block 1 is an extra that goes away at its own
    // unlock.
    Touch(cache, 1);
    EXPECT_TRUE(cache.IsBlockCached(0)) << "still locked once";
    EXPECT_FALSE(cache.IsBlockCached(1));
    cache.UnlockCacheBlock(0);
    Touch(cache, 2);
    EXPECT_FALSE(cache.IsBlockCached(0)) << "evictable after the second unlock";
    EXPECT_TRUE(cache.IsBlockCached(2));
}

TEST_F(FileCacherReadTest, EveryLockStampsTheBlock)
{
    FileCacherRead cache(m_Path, kBlock, 2);
    Touch(cache, 0);
    Touch(cache, 1);
    Touch(cache, 0); // block 0 is now the most recent
    Touch(cache, 2);
    EXPECT_TRUE(cache.IsBlockCached(0));
    EXPECT_FALSE(cache.IsBlockCached(1));
}

TEST_F(FileCacherReadTest, ReadFileCacheSpanningThreeBlocks)
{
    FileCacherRead cache(m_Path, kBlock, 2);
    Bytes out(20, 0);
    // Offsets 14 to 33 take 2 bytes from block 0, all 16 of block 1 and 2 from block 2, with room
    // for only two cached blocks.
    ReadFileCache(cache, out.data(), 14, 20);
    EXPECT_EQ(out, Bytes(m_Content.begin() + 14, m_Content.begin() + 34));
    Bytes none(1, 0xEE);
    // A length of zero must leave the destination alone, which the 0xEE marker shows.
    ReadFileCache(cache, none.data(), 3, 0);
    EXPECT_EQ(none[0], 0xEE);
}

TEST_F(FileCacherReadTest, DirectReadPastTheEndIsReported)
{
    FileCacherRead cache(m_Path, kBlock, 2);
    LogCapture capture;
    Bytes out(8, 0);
    cache.DirectRead(out.data(), 4, 8);
    EXPECT_EQ(out, Bytes(m_Content.begin() + 4, m_Content.begin() + 12));
    EXPECT_TRUE(capture.Entries().empty());
    Bytes tail(8, 0);
    // Only 40 - 36 = 4 bytes remain for a request of 8. The read is reported, yet the 4 bytes that
    // exist are still delivered.
    cache.DirectRead(tail.data(), 36, 8);
    EXPECT_TRUE(capture.Contains("m_FileSize - position < size"));
    EXPECT_EQ(Bytes(tail.begin(), tail.begin() + 4), Bytes(m_Content.begin() + 36, m_Content.end()));
}

TEST_F(FileCacherReadTest, FileReadersHaveNoAddressOfMemory)
{
    FileCacherRead cache(m_Path, kBlock, 2);
    LogCapture capture;
    EXPECT_EQ(cache.GetAddressOfMemory(), nullptr);
    EXPECT_TRUE(capture.Contains("GetAddressOfMemory called on CacheReaderBase which does not support it"));
}

TEST(FileCacherReadMissingTest, AMissingFileIsReportedOnceAndReadsNothing)
{
    LogCapture capture;
    // The constructor itself reports the failed open, so the capture has to exist before the cache
    // does.
    FileCacherRead cache("/tmp/velmo-no-such-file/absent.assets", 16, 2);
    EXPECT_TRUE(capture.Contains("Could not open file /tmp/velmo-no-such-file/absent.assets for read"));
    EXPECT_EQ(cache.GetFileSize(), 0u);
    uint8_t* begin;
    uint8_t* end;
    cache.LockCacheBlock(0, &begin, &end);
    EXPECT_EQ(begin, end);
    cache.UnlockCacheBlock(0);
}

TEST(MemoryCacherReadBlocksTest, ServesTheCallersBlocksWithoutLogging)
{
    Bytes first(8, 1), second(3, 2);
    uint8_t* table[] = {first.data(), second.data()};
    // 11 bytes in blocks of 8 make one full block and one of 3. The reader hands out pointers into
    // these vectors, so they must outlive it.
    MemoryCacherReadBlocks cache(table, 11, 8);
    LogCapture capture;
    EXPECT_EQ(cache.GetPathName(), "none");
    EXPECT_EQ(cache.GetFileSize(), 11u);
    EXPECT_EQ(cache.GetAddressOfMemory(), first.data());
    EXPECT_TRUE(capture.Entries().empty());

    uint8_t* begin;
    uint8_t* end;
    cache.LockCacheBlock(1, &begin, &end);
    EXPECT_EQ(begin, second.data());
    EXPECT_EQ(end - begin, 3);
    cache.LockCacheBlock(2, &begin, &end);
    EXPECT_EQ(begin, end) << "a block past the end is empty, its table entry is not touched";

    Bytes out(5, 0);
    // Offsets 6 to 10 take the last two bytes of the first block and all three of the second.
    cache.DirectRead(out.data(), 6, 5);
    EXPECT_EQ(out, (Bytes{1, 1, 2, 2, 2}));
}
} // namespace
