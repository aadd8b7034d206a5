#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/FileRelativePPtr.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Tests/Runtime/Serialization/MemoryBlocks.h"
#include "Tests/Runtime/Serialization/TransferTestClasses.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace
{
typedef std::vector<uint8_t> Bytes;

// Everything the writer produced, read back through a memory reader.
Bytes WrittenBytes(BlockMemoryCacheWriter& writer)
{
    Bytes bytes(writer.GetFileSize());
    MemoryCacherReadBlocks reader(writer.GetBlocks(), (int32_t)writer.GetFileSize(), writer.GetCacheSize());
    ReadFileCache(reader, bytes.data(), 0, bytes.size());
    return bytes;
}

Bytes WriteTransferObject(Object& object, uint32_t flags = 0)
{
    BlockMemoryCacheWriter writer(kTestObjectLabel);
    StreamWriteTransfer transfer(flags);
    transfer.SetupWrite(writer);
    object.VirtualWrite(transfer);
    transfer.CompleteWriting();
    return WrittenBytes(writer);
}

// Reads object from [position, position + size); returns End's position.
size_t ReadObject(Object& object, CacheReaderBase& cache, size_t position, size_t size, uint32_t flags = 0)
{
    StreamReadTransfer transfer(flags);
    transfer.SetupRead(cache, position, size);
    object.VirtualRead(transfer);
    return transfer.EndRead();
}

void AppendInt(Bytes& bytes, int32_t value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + 4);
}

class StreamTransferTest : public testing::Test
{
protected:
    void SetUp() override { SetUpRegistryForTransferTests(); }
    void TearDown() override
    {
        std::vector<Object*> alive;
        Object::FindObjectsOfType(kClassIDObject, &alive);
        for (Object* object : alive)
            Object::Delete(object);
        SetFileReferenceConversions(nullptr, nullptr);
    }
    static void Fill(TransferTestObject& o, size_t blobSize)
    {
        o.m_Flag = true;
        o.m_Byte = 0xAB;
        o.m_Short = 0xBEEF;
        o.m_Int = -123456;
        o.m_Float = 1.5f;
        o.m_Double = -2.25;
        o.m_Long = 0x1122334455667788;
        o.m_Name = "hello";
        o.m_Bytes = {1, 2, 3};
        o.m_Ints = {7, -8, 9};
        o.m_Strings = {"", "a", "abcd", "abcde"};
        o.m_Inners = {{1, 0.5f}, {2, -0.5f}};
        o.m_Pair = {42, "pair"};
        o.m_Inner = {5, 6.5f};
        o.m_Target = -12;
        o.m_Blob.resize(blobSize);
        for (size_t i = 0; i < blobSize; i++)
            o.m_Blob[i] = (uint8_t)(i * 7 + 3);
    }
    static void ExpectEqual(const TransferTestObject& a, const TransferTestObject& b)
    {
        EXPECT_EQ(a.m_Flag, b.m_Flag);
        EXPECT_EQ(a.m_Byte, b.m_Byte);
        EXPECT_EQ(a.m_Short, b.m_Short);
        EXPECT_EQ(a.m_Int, b.m_Int);
        EXPECT_EQ(a.m_Float, b.m_Float);
        EXPECT_EQ(a.m_Double, b.m_Double);
        EXPECT_EQ(a.m_Long, b.m_Long);
        EXPECT_EQ(a.m_Name, b.m_Name);
        EXPECT_EQ(a.m_Bytes, b.m_Bytes);
        EXPECT_EQ(a.m_Ints, b.m_Ints);
        EXPECT_EQ(a.m_Strings, b.m_Strings);
        EXPECT_EQ(a.m_Inners, b.m_Inners);
        EXPECT_EQ(a.m_Pair, b.m_Pair);
        EXPECT_EQ(a.m_Inner, b.m_Inner);
        EXPECT_EQ(a.m_Target, b.m_Target);
        EXPECT_EQ(a.m_Blob, b.m_Blob);
    }
};

TEST_F(StreamTransferTest, GoldenBytesOfAlignmentAndEncodings)
{
    GoldenObject* object = Object::Produce<GoldenObject>(kTestObjectLabel);
    object->m_Flag = true;
    object->m_Name = "hello";
    object->m_Value = 0x01020304;
    object->m_Bytes = {1, 2, 3};
    object->m_Ref = -12;
    Bytes expected = {
        0x01, 0,    0,    0,                                      // bool, then the alignment point
        5,    0,    0,    0,    'h', 'e', 'l', 'l', 'o', 0, 0, 0, // string of 5 padded to 12
        0x04, 0x03, 0x02, 0x01,                                   // int, little-endian
        3,    0,    0,    0,    1,   2,   3,   0,                 // vector of bytes, then alignment
        0xF4, 0xFF, 0xFF, 0xFF, 0,   0,   0,   0,                 // reference without file: identifier, 0
        0,    0,    0,    0,                                      // empty blob: count, no padding
    };
    Bytes written = WriteTransferObject(*object);
    EXPECT_EQ(written, expected);

    GoldenObject* copy = Object::Produce<GoldenObject>(kTestObjectLabel);
    MemoryBlocks blocks(written, 256);
    EXPECT_EQ(ReadObject(*copy, *blocks.reader, 0, written.size()), written.size());
    EXPECT_TRUE(copy->m_Flag);
    EXPECT_EQ(copy->m_Name, "hello");
    EXPECT_EQ(copy->m_Value, 0x01020304);
    EXPECT_EQ(copy->m_Bytes, object->m_Bytes);
    EXPECT_EQ(copy->m_Ref, -12) << "read back without the flag: the identifier itself";
    EXPECT_TRUE(copy->m_Blob.empty());
}

TEST_F(StreamTransferTest, PaddingDependsOnTheAbsolutePosition)
{
    struct Case
    {
        int32_t stringLength;
        size_t lead; // bytes written before the string
        size_t nextFieldAt;
    } cases[] = {{5, 0, 12}, {4, 0, 8}, {0, 0, 4}, {1, 2, 8}, {3, 1, 8}};
    for (const Case& c : cases)
    {
        BlockMemoryCacheWriter writer(kTestObjectLabel);
        StreamWriteTransfer transfer;
        transfer.SetupWrite(writer);
        for (size_t i = 0; i < c.lead; i++)
            transfer.GetCachedWriter().WriteCachedByte(0xEE);
        std::string text(c.stringLength, 'x');
        transfer.Transfer(text, "m_Text");
        EXPECT_EQ(transfer.GetCachedWriter().GetPosition(), c.nextFieldAt) << c.stringLength << "/" << c.lead;
        int32_t marker = 0x7A7A7A7A;
        transfer.Transfer(marker, "m_Marker");
        transfer.CompleteWriting();
        Bytes bytes = WrittenBytes(writer);
        for (size_t i = c.lead + 4 + (size_t)c.stringLength; i < c.nextFieldAt; i++)
            EXPECT_EQ(bytes[i], 0) << "padding is zero";

        // The reader skips the same padding.
        MemoryBlocks blocks(bytes, 8);
        StreamReadTransfer reader;
        reader.SetupRead(*blocks.reader, c.lead, bytes.size() - c.lead);
        std::string back;
        int32_t markerBack = 0;
        reader.Transfer(back, "m_Text");
        reader.Transfer(markerBack, "m_Marker");
        EXPECT_EQ(back, text);
        EXPECT_EQ(markerBack, marker);
        EXPECT_EQ(reader.EndRead(), bytes.size());
    }
}

TEST_F(StreamTransferTest, EmptyBlobIsItsCountAndThePaddingOfItsAlignmentPoint)
{
    for (size_t lead : {0, 2})
    {
        BlockMemoryCacheWriter writer(kTestObjectLabel);
        StreamWriteTransfer transfer;
        transfer.SetupWrite(writer);
        for (size_t i = 0; i < lead; i++)
            transfer.GetCachedWriter().WriteCachedByte(0xEE);
        int32_t size = 0;
        transfer.TransferBlobSize(&size, "m_Blob");
        transfer.TransferBlobData(0, nullptr);
        transfer.CompleteWriting();
        Bytes bytes = WrittenBytes(writer);
        ASSERT_EQ(bytes.size(), lead == 0 ? 4u : 8u);
        for (size_t i = lead; i < bytes.size(); i++)
            EXPECT_EQ(bytes[i], 0);

        MemoryBlocks blocks(bytes, 256);
        StreamReadTransfer reader;
        reader.SetupRead(*blocks.reader, lead, bytes.size() - lead);
        int32_t back = -1;
        reader.TransferBlobSize(&back, "m_Blob");
        reader.TransferBlobData(back, nullptr);
        EXPECT_EQ(back, 0);
        EXPECT_EQ(reader.EndRead(), bytes.size());
    }
}

TEST_F(StreamTransferTest, ABlobWithoutMemoryIsWrittenAsZerosSoItsCountAndBytesAgree)
{
    // 300 bytes: more than one block of zeros, and a length that needs padding.
    const int32_t length = 301;
    BlockMemoryCacheWriter writer(kTestObjectLabel);
    StreamWriteTransfer transfer;
    transfer.SetupWrite(writer);
    int32_t size = length;
    transfer.TransferBlobSize(&size, "m_Blob");
    transfer.TransferBlobData(length, nullptr);
    int32_t marker = 0x5A5A1234;
    transfer.Transfer(marker, "marker");
    transfer.CompleteWriting();
    Bytes bytes = WrittenBytes(writer);
    ASSERT_EQ(bytes.size(), 4u + 304u + 4u);
    for (size_t i = 4; i < 4 + 304; i++)
        ASSERT_EQ(bytes[i], 0) << i;

    MemoryBlocks blocks(bytes, 256);
    StreamReadTransfer reader;
    reader.SetupRead(*blocks.reader, 0, bytes.size());
    int32_t back = -1;
    reader.TransferBlobSize(&back, "m_Blob");
    std::vector<uint8_t> data((size_t)back, 0xFF);
    reader.TransferBlobData(back, data.data());
    int32_t markerBack = 0;
    reader.Transfer(markerBack, "marker");
    EXPECT_EQ(back, length);
    EXPECT_EQ(data, std::vector<uint8_t>((size_t)length, 0));
    EXPECT_EQ(markerBack, marker);
    EXPECT_EQ(reader.EndRead(), bytes.size());
}

TEST_F(StreamTransferTest, EveryFieldKindRoundTripsThroughMemoryBlocks)
{
    TransferTestObject* source = Object::Produce<TransferTestObject>(kTestObjectLabel);
    Fill(*source, 700);
    Bytes bytes = WriteTransferObject(*source);
    ASSERT_GT(bytes.size(), 256u * 2) << "spans several 256-byte blocks";

    LogCapture capture;
    TransferTestObject* copy = Object::Produce<TransferTestObject>(kTestObjectLabel);
    MemoryBlocks blocks(bytes, 256);
    EXPECT_EQ(ReadObject(*copy, *blocks.reader, 0, bytes.size()), bytes.size());
    ExpectEqual(*source, *copy);
    EXPECT_TRUE(capture.Entries().empty()) << capture.Text();

    // Writing the copy gives the same bytes.
    EXPECT_EQ(WriteTransferObject(*copy), bytes);
}

TEST_F(StreamTransferTest, ObjectInsideAFileRoundTripsAcrossCacheBlocksAndEviction)
{
    TransferTestObject* source = Object::Produce<TransferTestObject>(kTestObjectLabel);
    Fill(*source, 20000);
    Bytes bytes = WriteTransferObject(*source);

    // The object sits at an unaligned-to-block offset 7100 of a file, after
    // other data, as in a serialized file.
    std::string path = TestTemporaryPath("velmo-stream-XXXXXX");
    int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    Bytes file(7100 + bytes.size() + 50, 0xCD);
    std::copy(bytes.begin(), bytes.end(), file.begin() + 7100);
    ASSERT_EQ(write(fd, file.data(), file.size()), (ssize_t)file.size());
    close(fd);

    {
        LogCapture capture;
        FileCacherRead cache(path, 7168, 2);
        TransferTestObject* copy = Object::Produce<TransferTestObject>(kTestObjectLabel);
        EXPECT_EQ(ReadObject(*copy, cache, 7100, bytes.size()), 7100 + bytes.size());
        ExpectEqual(*source, *copy);
        EXPECT_LE(cache.GetCachedBlockCount(), 2u) << "nothing locked after the read";
        EXPECT_TRUE(capture.Entries().empty()) << capture.Text();
    }
    std::remove(path.c_str());
}

TEST_F(StreamTransferTest, ReferencesWithAndWithoutFileRelativeFlag)
{
    // Layout: bool + padding, empty string, int, empty vector, then the
    // reference at 16, then the blob.
    GoldenObject* object = Object::Produce<GoldenObject>(kTestObjectLabel);
    object->m_Ref = -40;

    // Without a persistent manager no file owns anything: (0, 0), read as 0.
    Bytes unowned = WriteTransferObject(*object, kFileRelativePPtrs);
    EXPECT_EQ(Bytes(unowned.begin() + 16, unowned.begin() + 24), Bytes(8, 0));

    SetFileReferenceConversions(
        [](InstanceID id, int32_t& fileID, int32_t& pathID)
        {
            fileID = 2;
            pathID = -id;
        },
        [](int32_t fileID, int32_t pathID) -> InstanceID { return fileID == 2 ? -pathID : 0; });
    Bytes relative = WriteTransferObject(*object, kFileRelativePPtrs);
    Bytes pair;
    AppendInt(pair, 2);
    AppendInt(pair, 40);
    EXPECT_EQ(Bytes(relative.begin() + 16, relative.begin() + 24), pair);

    GoldenObject* copy = Object::Produce<GoldenObject>(kTestObjectLabel);
    MemoryBlocks blocks(relative, 256);
    ReadObject(*copy, *blocks.reader, 0, relative.size(), kFileRelativePPtrs);
    EXPECT_EQ(copy->m_Ref, -40);

    // m_PathID 0 reads as no reference whatever m_FileID says.
    Bytes nullReference = relative;
    std::fill(nullReference.begin() + 20, nullReference.begin() + 24, 0);
    MemoryBlocks nullBlocks(nullReference, 256);
    ReadObject(*copy, *nullBlocks.reader, 0, nullReference.size(), kFileRelativePPtrs);
    EXPECT_EQ(copy->m_Ref, 0);
}

TEST_F(StreamTransferTest, AnyNonZeroByteReadsAsTrue)
{
    Bytes bytes = {2, 0, 0, 0};
    MemoryBlocks blocks(bytes, 256);
    StreamReadTransfer reader;
    reader.SetupRead(*blocks.reader, 0, 4);
    bool value = false;
    reader.Transfer(value, "m_Flag");
    EXPECT_TRUE(value);
}

TEST_F(StreamTransferTest, EveryTruncationOfAnObjectIsReportedWithoutOverreading)
{
    TransferTestObject* source = Object::Produce<TransferTestObject>(kTestObjectLabel);
    Fill(*source, 30);
    Bytes bytes = WriteTransferObject(*source);
    for (size_t length = 0; length < bytes.size(); length++)
    {
        // Only the first length bytes exist.
        MemoryBlocks blocks(Bytes(bytes.begin(), bytes.begin() + (ptrdiff_t)length), 16);
        LogCapture capture;
        TransferTestObject* copy = Object::Produce<TransferTestObject>(kTestObjectLabel);
        ReadObject(*copy, *blocks.reader, 0, bytes.size());
        EXPECT_TRUE(capture.Contains("is damaged: it ends before the data it lists")) << "cut at " << length;
        EXPECT_LE(copy->m_Blob.size(), bytes.size());
        EXPECT_LE(copy->m_Strings.size(), bytes.size());
        Object::Delete(copy);
    }
}
} // namespace
