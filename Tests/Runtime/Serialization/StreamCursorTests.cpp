/*
 * Exercises the cursors that read and write serialized values across block boundaries, and what
 * they do when data runs out. The reader tests lay a counting byte pattern over small blocks, so a
 * value also tells which offset it came from, and LogCapture shows when damage is reported. The
 * writer tests fill 256-byte memory blocks and check how many exist and how many are locked. A
 * cursor is tied to its cache by Init, and End closes the work, which for a reader is also the
 * last check for an overrun.
 */
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Tests/Runtime/Serialization/MemoryBlocks.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

namespace
{
typedef std::vector<uint8_t> Bytes;

// The byte at offset i holds i + 1, wrapping to 0 at offset 255, so longer runs repeat every 256
// bytes.
Bytes Counting(size_t n)
{
    Bytes bytes(n);
    std::iota(bytes.begin(), bytes.end(), 1);
    return bytes;
}

TEST(StreamReaderTest, AValueStraddlingABlockEndIsReadFromBothBlocks)
{
    MemoryBlocks blocks(Counting(16), 8);
    SerializedStreamReader reader;
    reader.Init(*blocks.reader, 0, 16);
    // Leaves 2 bytes in block 0. The value joins 07 08 from there with 09 0A from block 1, lowest
    // byte first.
    reader.Skip(6);
    uint32_t value = 0;
    reader.ReadValue(value);
    EXPECT_EQ(value, 0x0A090807u);
    EXPECT_EQ(reader.GetPosition(), 10u) << "2 bytes into the next block";
    EXPECT_EQ(reader.End(), 10u);
}

TEST(StreamReaderTest, ReadingPastAnObjectInsideOneBlockIsCaughtAtOnce)
{
    MemoryBlocks blocks(Counting(16), 16);
    LogCapture capture;
    SerializedStreamReader reader;
    // The object covers bytes 4 to 7 of a 16-byte block. Its end lies inside the first block, so
    // that end already limits fast reads, although more bytes follow in memory.
    reader.Init(*blocks.reader, 4, 4);
    uint8_t last[4];
    reader.ReadBytes(last, 4);
    EXPECT_EQ(last[3], 8);
    EXPECT_TRUE(capture.Entries().empty());
    // Starts nonzero so that the zero stored by the failed read is visible.
    uint8_t extra = 0xFF;
    reader.ReadCachedByte(extra);
    EXPECT_EQ(extra, 0) << "the slow path zero-fills";
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_TRUE(capture.Contains(
        "The file 'none' is damaged: it ends before the data it lists. Build the data folder again "
        "(scripts/run does) or put back the player's own copy of the file.\n[Position out of bounds! 9 > "
        "8]"));
    size_t entries = capture.Entries().size();
    reader.ReadCachedByte(extra);
    EXPECT_EQ(capture.Entries().size(), entries) << "reported once";
}

TEST(StreamReaderTest, ReadingPastAnObjectSpanningBlocksIsCaughtByEnd)
{
    MemoryBlocks blocks(Counting(32), 8);
    LogCapture capture;
    SerializedStreamReader reader;
    // The object ends at 12, inside the second block, which runs on to 16. The 14 reads therefore
    // stay within valid memory, and only End notices that the position has passed 12.
    reader.Init(*blocks.reader, 0, 12);
    uint8_t bytes[14];
    for (uint8_t& b : bytes)
        reader.ReadCachedByte(b);
    EXPECT_EQ(bytes[13], 14) << "inline reads in a later block are not clamped";
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_EQ(reader.End(), 14u);
    EXPECT_TRUE(capture.Contains("[Position out of bounds! 14 > 12]"));
}

TEST(StreamReaderTest, PositionsBeforeTheRangeAreRejected)
{
    MemoryBlocks blocks(Counting(32), 8);
    LogCapture capture;
    SerializedStreamReader reader;
    reader.Init(*blocks.reader, 16, 8);
    // The range runs from 16 to 24, so a position can also be wrong by lying in front of it.
    reader.SetPosition(4);
    EXPECT_TRUE(capture.Contains("[Position out of bounds! 4 < 16]"));
}

TEST(StreamReaderTest, LongByteRunsCrossManyBlocksFromAnyStart)
{
    Bytes source = Counting(200);
    MemoryBlocks blocks(source, 16);
    // Starts at a block's first byte, inside a block and on its last byte (31). The furthest read
    // ends at 31 + 150 = 181, within the 200 bytes.
    for (size_t start : {0, 3, 16, 31})
    {
        for (size_t length : {1, 15, 16, 17, 64, 150})
        {
            SerializedStreamReader reader;
            reader.Init(*blocks.reader, 0, source.size());
            reader.Skip(start);
            Bytes out(length, 0xEE);
            reader.ReadBytes(out.data(), length);
            EXPECT_EQ(out,
                      Bytes(source.begin() + (ptrdiff_t)start, source.begin() + (ptrdiff_t)(start + length)))
                << start << "+" << length;
            EXPECT_EQ(reader.End(), start + length);
            EXPECT_FALSE(reader.HasFailed());
        }
    }
}

// Hostile or truncated counts: each stream announces more than it holds.
TEST(StreamReaderTest, CountsThatDoNotFitTheStreamAreRejectedBeforeAnyReservation)
{
    struct Case
    {
        const char* what;
        int32_t count;
        // Bytes that follow the 4-byte count. Three integers need 12, so a payload of 8 is too
        // short for them, while two fit exactly.
        size_t payloadBytes;
        int kind; // 0 vector<int>, 1 string, 2 blob, 3 vector<string>
        bool accepted;
    } cases[] = {
        {"huge vector", 0x7FFFFFFF, 8, 0, false}, {"negative vector", -1, 8, 0, false},
        {"truncated vector", 3, 8, 0, false},     {"vector that fits", 2, 8, 0, true},
        {"huge string", 1000, 3, 1, false},       {"negative string", -5, 3, 1, false},
        {"string that fits", 3, 3, 1, true},      {"huge blob", 1 << 30, 12, 2, false},
        {"blob that fits", 12, 12, 2, true},      {"strings need 4 bytes each", 5, 8, 3, false},
        {"strings that fit", 2, 8, 3, true},
    };
    for (const Case& c : cases)
    {
        Bytes bytes(4 + c.payloadBytes, 0);
        std::memcpy(bytes.data(), &c.count, 4);
        MemoryBlocks blocks(bytes, 16);
        LogCapture capture;
        StreamReadTransfer transfer;
        transfer.SetupRead(*blocks.reader, 0, bytes.size());
        size_t elements = 0;
        size_t reserved = 0;
        if (c.kind == 0)
        {
            std::vector<int32_t> value;
            transfer.Transfer(value, "m_Values");
            elements = value.size();
            reserved = value.capacity();
        }
        else if (c.kind == 1)
        {
            std::string value;
            transfer.Transfer(value, "m_Text");
            elements = value.size();
            // A short std::string keeps its characters inside the object and reports a nonzero
            // capacity, so up to 15 counts as nothing reserved.
            reserved = value.capacity() > 15 ? value.capacity() : 0;
        }
        else if (c.kind == 2)
        {
            // Starts at -1, so the 0 expected for a rejected blob must have been stored by the
            // call.
            int32_t size = -1;
            transfer.TransferBlobSize(&size, "m_Blob");
            elements = (size_t)size;
        }
        else
        {
            // Each string needs at least its own 4-byte count, so five need 20 bytes and are
            // refused with 8. Two fit, and the zero bytes make them empty strings.
            std::vector<std::string> value;
            transfer.Transfer(value, "m_Texts");
            elements = value.size();
            reserved = value.capacity();
        }
        if (c.accepted)
        {
            EXPECT_EQ(elements, (size_t)c.count) << c.what;
            EXPECT_FALSE(transfer.GetCachedReader().HasFailed()) << c.what;
            EXPECT_TRUE(capture.Entries().empty()) << c.what << ": " << capture.Text();
        }
        else
        {
            EXPECT_EQ(elements, 0u) << c.what;
            // A capacity of zero shows that the count was checked before memory was set aside, not
            // after.
            EXPECT_EQ(reserved, 0u) << c.what;
            EXPECT_TRUE(transfer.GetCachedReader().HasFailed()) << c.what;
            EXPECT_TRUE(capture.Contains("is damaged: it ends before the data it lists")) << c.what;
        }
    }
}

TEST(StreamWriterTest, FillingABlockExactlyMovesTheWriterToTheNextBlock)
{
    BlockMemoryCacheWriter cache(kMemFileId);
    SerializedStreamWriter writer;
    writer.Init(cache);
    // 63 integers take 252 bytes, leaving room for exactly one more in the 256-byte block.
    for (int i = 0; i < 63; i++)
        writer.WriteValue(i);
    EXPECT_EQ(cache.GetBlockCount(), 1u);
    writer.WriteValue(63); // the last 4 bytes of block 0
    EXPECT_EQ(writer.GetPosition(), 256u);
    EXPECT_EQ(cache.GetBlockCount(), 2u) << "block 1 is locked already";
    EXPECT_EQ(cache.GetLockedBlockCount(), 1);
    // 256 is already aligned, so no padding may be added.
    writer.Align();
    EXPECT_EQ(writer.GetPosition(), 256u);
    writer.End();
    EXPECT_EQ(cache.GetLockedBlockCount(), 0);
    EXPECT_EQ(cache.GetFileSize(), 256u);
    EXPECT_EQ(cache.GetBlockCount(), 2u) << "length / 256 + 1 blocks";
}

TEST(StreamWriterTest, LongWritesAndStraddlingValuesLandInTheRightBlocks)
{
    BlockMemoryCacheWriter cache(kMemFileId);
    SerializedStreamWriter writer;
    writer.Init(cache);
    Bytes run = Counting(600);
    writer.WriteCachedByte(0xAA);
    writer.WriteCachedByte(0xBB);
    // The run starts at offset 2 and ends at 602, which spreads it over three blocks.
    writer.Write(run.data(), run.size());
    // Goes back to overwrite bytes 254 to 257, two on each side of the first block boundary.
    writer.SetPosition(254);
    writer.WriteValue((uint32_t)0x44332211);
    // The cursor returns to the end of the data before End, because the length expected next is
    // 602 and not 258, where the overwrite stopped.
    writer.SetPosition(602);
    writer.End();
    ASSERT_EQ(cache.GetFileSize(), 602u);
    Bytes out(602);
    MemoryCacherReadBlocks reader(cache.GetBlocks(), 602, 256);
    ReadFileCache(reader, out.data(), 0, out.size());
    Bytes expected = {0xAA, 0xBB};
    expected.insert(expected.end(), run.begin(), run.end());
    expected[254] = 0x11;
    expected[255] = 0x22;
    expected[256] = 0x33;
    expected[257] = 0x44;
    EXPECT_EQ(out, expected);
}

TEST(StreamWriterTest, BlockMemoryWriterReportsItselfAsAMemoryStream)
{
    BlockMemoryCacheWriter cache(kMemFileId);
    EXPECT_EQ(cache.GetPathName(), "MemoryStream");
    EXPECT_EQ(cache.GetCacheSize(), 256u);
    uint8_t* begin;
    uint8_t* end;
    // Locking block 3 first also brings blocks 0 to 2 into being, so the count becomes 4.
    cache.LockCacheBlock(3, &begin, &end);
    EXPECT_EQ(end - begin, 256);
    EXPECT_EQ(cache.GetBlockCount(), 4u);
    cache.UnlockCacheBlock(3);
    // 300 / 256 + 1 = 2 blocks are kept.
    cache.CompleteWriting(300);
    EXPECT_EQ(cache.GetBlockCount(), 2u) << "blocks past the written length are freed";
    LogCapture capture;
    EXPECT_EQ(cache.GetAddressOfMemory(), nullptr);
    EXPECT_TRUE(capture.Contains("GetAddressOfMemory called on CacheWriterBase which does not support it"));
}

TEST(ReadCStringTest, StopsAtTheFirstNulOrReportsAnUnterminatedText)
{
    const uint8_t data[] = {'a', 'b', 0, 'c', 'd'};
    const uint8_t* cursor = data;
    std::string text;
    EXPECT_TRUE(ReadCString(cursor, data + 5, text));
    EXPECT_EQ(text, "ab");
    // The cursor has stepped over the terminator at index 2, ready for the next text.
    EXPECT_EQ(cursor, data + 3);
    // No terminator follows, so the call fails, but the characters up to the end are still handed
    // over.
    EXPECT_FALSE(ReadCString(cursor, data + 5, text));
    EXPECT_EQ(text, "cd");
    EXPECT_EQ(cursor, data + 5) << "never past the end";
}
} // namespace
