/*
 * Kinetra records are pushed through the real stream writer and reader, and the allocator, the
 * relative pointers and the clip validation are checked on their own. WriteRecord turns a record
 * into flat bytes, and ReadRecord reads such bytes into a record and reports the end position and
 * any failure. Several tests compare that end position with the stream length, which shows that
 * the fields consumed exactly what was there. Both helpers install the caller's allocator for the
 * transfer, so what it allocated can be inspected afterwards. Other streams are built word by word
 * to present counts and references a normal write would not give.
 */
#include "Runtime/Kinetra/ClipConstant.h"
#include "Runtime/Kinetra/KinetraBlob.h"
#include "Runtime/Kinetra/KinetraMemory.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/ResourceImage.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace KinetraBlobTests
{

using namespace kinetra;
using kinetra::memory::ChainedAllocator;

namespace
{
// The allocator is in scope even for writing, because writing a record fills in its null pointers
// and needs memory for that. Sizes are taken only after CompleteWriting.
template <class T> StreamBytes WriteRecord(T& record, memory::Allocator& allocator)
{
    ScopedTransferAllocator scope(allocator);
    BlockMemoryCacheWriter writer(kMemBaseObjectId);
    StreamWriteTransfer transfer;
    transfer.SetupWrite(writer);
    transfer.Transfer(record, "Base");
    transfer.CompleteWriting();
    StreamBytes bytes(writer.GetFileSize());
    // Reads straight from the writer's blocks with the writer's own block size, so the writer has
    // to stay alive until the copy is done.
    MemoryCacherReadBlocks reader(writer.GetBlocks(), (int32_t)writer.GetFileSize(), writer.GetCacheSize());
    ReadFileCache(reader, bytes.data(), 0, bytes.size());
    return bytes;
}

// The position the read ended at; failed when the reader saw damage or a
// count it refused.
template <class T> size_t ReadRecord(T& record, StreamBytes bytes, memory::Allocator& allocator, bool& failed)
{
    ScopedTransferAllocator scope(allocator);
    // The result is dropped on purpose: this clears a failure left by earlier work, so the one
    // taken after the read belongs to this read.
    TakeTransferFailure();
    uint8_t* block = bytes.data();
    // The whole stream is handed over as a single block. An empty stream still gets a block size
    // of 1, so the reader is not given a block size of zero.
    MemoryCacherReadBlocks reader(&block, (int32_t)bytes.size(), bytes.empty() ? 1 : bytes.size());
    StreamReadTransfer transfer;
    transfer.SetupRead(reader, 0, bytes.size());
    transfer.Transfer(record, "Base");
    const size_t end = transfer.EndRead();
    // The single | evaluates both sides. With || a failed reader would leave the transfer failure
    // pending for whoever reads next.
    failed = transfer.GetCachedReader().HasFailed() | TakeTransferFailure();
    return end;
}

// A vector with room for four floats followed by a plain int. The int only comes out right if the
// reader left the vector at the correct position.
struct Holder
{
    StaticVector<float, 4> values{};
    int32_t next = 0;
    static const char* GetTypeString() { return "Holder"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(values, "values");
        transfer.Transfer(next, "next");
    }
};
} // namespace

// Covers the two ways a block gets its size: from an allocation too large for the default size,
// and from an explicit reservation.
TEST(ChainedAllocator, BlocksAreCutAsTheirSizesAndReservationsSay)
{
    ChainedAllocator a(4096);
    // 5000 bytes do not fit a 4096 byte block, so the request gets a second block of exactly 5000
    // and starts at its beginning.
    void* p = a.Allocate(5000, 16);
    ASSERT_EQ(a.GetBlockCount(), 2);
    EXPECT_EQ(a.GetBlockSize(0), 4096u);
    EXPECT_EQ(a.GetBlockSize(1), 5000u);
    EXPECT_EQ(p, a.GetBlockStart(1));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);

    ChainedAllocator b(4096);
    // Reserving nothing must not open a block, which also shows that a fresh allocator holds none.
    b.Reserve(0);
    EXPECT_EQ(b.GetBlockCount(), 0);
    b.Reserve(300);
    ASSERT_EQ(b.GetBlockCount(), 1);
    // 100 + 4 + 196 = 300. Offset 100 is already a multiple of 4 and the last request has
    // alignment 1, so no padding is added and the reservation is used up exactly.
    char* first = static_cast<char*>(b.Allocate(100, 16));
    char* second = static_cast<char*>(b.Allocate(4, 4));
    char* third = static_cast<char*>(b.Allocate(196, 1));
    EXPECT_EQ(b.GetBlockCount(), 1) << "300 bytes, alignment included, fit the reserved block";
    EXPECT_EQ(first, b.GetBlockStart(0));
    EXPECT_EQ(second, first + 100);
    EXPECT_EQ(third, first + 104);
    // The reserved block is full, so even one byte opens another.
    b.Allocate(1, 1);
    EXPECT_EQ(b.GetBlockCount(), 2);
    b.Reset();
    EXPECT_EQ(b.GetBlockCount(), 0);
}

// The pointer stores a distance from itself, so copying it together with its target keeps it valid
// at the new address. The target has to lie inside the copied bytes for this to hold.
TEST(OffsetPtr, FollowsByOffsetOnlyAndSurvivesAByteCopy)
{
    struct Blob
    {
        OffsetPtr<float> pointer;
        float value;
    };
    alignas(16) unsigned char source[sizeof(Blob)] = {};
    Blob* blob = new (source) Blob();
    blob->value = 7.5f;
    blob->pointer.Set(&blob->value);

    alignas(16) unsigned char copy[sizeof(Blob)];
    std::memcpy(copy, source, sizeof(copy));
    const Blob* moved = reinterpret_cast<const Blob*>(copy);
    // A snapshot taken before the pointer is followed, so that a Get that patched the pointer in
    // place would show up in the comparison.
    unsigned char before[sizeof(copy)];
    std::memcpy(before, copy, sizeof(copy));
    ASSERT_EQ(moved->pointer.Get(), &moved->value);
    EXPECT_EQ(*moved->pointer, 7.5f);
    EXPECT_EQ(std::memcmp(before, copy, sizeof(copy)), 0) << "following a pointer writes nothing";

    // Offset 0 is null whatever the second word holds.
    uint64_t words[2] = {0, 0x1234};
    std::memcpy(copy, words, sizeof(words));
    EXPECT_EQ(moved->pointer.Get(), nullptr);
}

// A zeroed clip goes out and comes back. The missing binding is created while writing, whereas
// empty arrays keep a null data pointer on reading instead of receiving a zero-length allocation.
TEST(KinetraTransfer, NullPointersAreCompletedAndEmptyArraysAllocateNothing)
{
    ChainedAllocator allocator;
    Clip clip{};
    StreamBytes bytes = WriteRecord(clip, allocator);
    EXPECT_NE(clip.m_Binding.Get(), nullptr) << "writing completes the structure";
    EXPECT_EQ(clip.m_Binding->m_ValueArray.size(), 0u);

    ChainedAllocator readAllocator;
    Clip read{};
    bool failed = false;
    EXPECT_EQ(ReadRecord(read, bytes, readAllocator, failed), bytes.size());
    EXPECT_FALSE(failed);
    EXPECT_EQ(read.m_StreamedClip.data.data(), nullptr);
    EXPECT_EQ(read.m_DenseClip.m_SampleArray.data(), nullptr);
    ASSERT_NE(read.m_Binding.Get(), nullptr);
    EXPECT_EQ(read.m_Binding->m_ValueArray.data(), nullptr);
}

TEST(ClipConstant, DefaultConstantReadsBackWithItsDefaults)
{
    ChainedAllocator allocator;
    ClipMuscleConstant* written = allocator.Construct<ClipMuscleConstant>();
    StreamBytes bytes = WriteRecord(*written, allocator);

    ChainedAllocator readAllocator;
    ClipMuscleConstant* read = readAllocator.Construct<ClipMuscleConstant>();
    // These fields are moved away from their defaults first. Otherwise a read that skipped them
    // would still find the expected values.
    read->m_StopTime = 9;
    read->m_KeepOriginalPositionY = false;
    read->m_IndexArray[3] = 5;
    bool failed = false;
    EXPECT_EQ(ReadRecord(*read, bytes, readAllocator, failed), bytes.size());
    EXPECT_FALSE(failed);
    EXPECT_EQ(read->m_StopTime, 1.0f);
    EXPECT_TRUE(read->m_KeepOriginalPositionY);
    EXPECT_FALSE(read->m_Mirror || read->m_LoopTime || read->m_LoopBlend || read->m_HeightFromFeet);
    for (int32_t index : read->m_IndexArray)
        EXPECT_EQ(index, -1);
    // The clip was never set on the written constant, so finding one here means the writer
    // completed it.
    ASSERT_NE(read->m_Clip.Get(), nullptr);
    EXPECT_EQ(GetClipCurveCount(*read->m_Clip), 0u);
    EXPECT_EQ(read->m_DeltaPose.m_RootX.q.w, 1.0f);
    std::string reason;
    EXPECT_TRUE(ValidateClipConstant(*read, reason)) << reason;
}

// The stream announces six elements for a vector that holds four. Elements 5 and 6 have to be
// consumed without being stored, or next would read 5.0f's bits instead of 77.
TEST(ClipConstant, SurplusStaticVectorElementsAreSkipped)
{
    StreamBytes bytes;
    AppendInt32(bytes, 6);
    for (int i = 1; i <= 6; ++i)
    {
        float f = (float)i;
        int32_t raw;
        // The float's bits are copied unchanged into an int, since the helper appends ints and a
        // conversion would write another pattern.
        std::memcpy(&raw, &f, 4);
        AppendInt32(bytes, raw);
    }
    AppendInt32(bytes, 77); // the next field
    Holder holder;
    ChainedAllocator allocator;
    bool failed = false;
    EXPECT_EQ(ReadRecord(holder, bytes, allocator, failed), bytes.size());
    EXPECT_FALSE(failed);
    EXPECT_EQ(holder.values[3], 4.0f);
    EXPECT_EQ(holder.next, 77);
}

// The total is 3 streamed + 2 dense + 4 constant = 9. The constant part has no separate counter
// here: its array length is its curve count.
TEST(ClipConstant, CurvesAreNumberedStreamedDenseConstant)
{
    ChainedAllocator allocator;
    Clip clip{};
    clip.m_StreamedClip.curveCount = 3;
    clip.m_DenseClip.m_CurveCount = 2;
    float* constants = allocator.ConstructArray<float>(4);
    clip.m_ConstantClip.data.Assign(constants, 4);
    EXPECT_EQ(GetClipCurveCount(clip), 9u);
}

namespace
{
// One edit to an otherwise valid constant and the verdict expected for it. The edits capture
// nothing, which lets the lambdas convert to plain function pointers.
struct DamageCase
{
    const char* name;
    void (*damage)(ClipMuscleConstant&, ChainedAllocator&);
    bool valid;
};

// Copies the words into the allocator that also holds the constant, so they outlive the
// initializer list that the array could not safely refer to.
uint32_t* Words(ChainedAllocator& a, std::initializer_list<uint32_t> words)
{
    uint32_t* data = a.ConstructArray<uint32_t>(words.size());
    std::copy(words.begin(), words.end(), data);
    return data;
}
} // namespace

TEST(ClipConstant, DamagedConstantsAreRefused)
{
    const DamageCase cases[] = {
        {"one well-formed streamed frame",
         [](ClipMuscleConstant& c, ChainedAllocator& a)
         {
             c.m_Clip->m_StreamedClip.curveCount = 1;
             // A frame is two leading words, the second being its key count, and then five words
             // per key, the first naming the curve. One key makes 2 + 5 = 7 words, and curve 0 is
             // below the curve count of 1.
             c.m_Clip->m_StreamedClip.data.Assign(Words(a, {0, 1, 0, 0, 0, 0, 0}), 7);
         },
         true},
        {"streamed key beyond the curve count",
         [](ClipMuscleConstant& c, ChainedAllocator& a)
         {
             c.m_Clip->m_StreamedClip.curveCount = 1;
             // Same frame, but the key names curve 1 where only curve 0 exists.
             c.m_Clip->m_StreamedClip.data.Assign(Words(a, {0, 1, 1, 0, 0, 0, 0}), 7);
         },
         false},
        {"streamed key count larger than the data",
         [](ClipMuscleConstant& c, ChainedAllocator& a)
         {
             c.m_Clip->m_StreamedClip.curveCount = 1;
             // Two keys would need 2 + 2 * 5 = 12 words and only 7 are present.
             c.m_Clip->m_StreamedClip.data.Assign(Words(a, {0, 2, 0, 0, 0, 0, 0}), 7);
         },
         false},
        {"streamed frame without its key count",
         [](ClipMuscleConstant& c, ChainedAllocator& a)
         { c.m_Clip->m_StreamedClip.data.Assign(Words(a, {0}), 1); },
         false},
        {"dense samples fewer than frames x curves",
         [](ClipMuscleConstant& c, ChainedAllocator& a)
         {
             c.m_Clip->m_DenseClip.m_FrameCount = 3;
             c.m_Clip->m_DenseClip.m_CurveCount = 2;
             // 3 frames of 2 curves need 6 samples, one more than given.
             c.m_Clip->m_DenseClip.m_SampleArray.Assign(a.ConstructArray<float>(5), 5);
         },
         false},
        {"negative dense frame count",
         [](ClipMuscleConstant& c, ChainedAllocator&) { c.m_Clip->m_DenseClip.m_FrameCount = -1; }, false},
        {"index table naming a missing curve",
         [](ClipMuscleConstant& c, ChainedAllocator&) { c.m_IndexArray[7] = 0; }, false},
        {"index table below -1", [](ClipMuscleConstant& c, ChainedAllocator&) { c.m_IndexArray[0] = -2; },
         false},
        {"deltas for curves that do not exist",
         [](ClipMuscleConstant& c, ChainedAllocator& a)
         { c.m_ValueArrayDelta.Assign(a.ConstructArray<ValueDelta>(2), 2); },
         false},
    };
    for (const DamageCase& test : cases)
    {
        ChainedAllocator allocator;
        ClipMuscleConstant* constant = allocator.Construct<ClipMuscleConstant>();
        // No write runs here to complete the structure, and most edits dereference the clip, so it
        // is set by hand.
        constant->m_Clip.Set(allocator.Construct<Clip>());
        test.damage(*constant, allocator);
        std::string reason;
        EXPECT_EQ(ValidateClipConstant(*constant, reason), test.valid) << test.name << ": " << reason;
    }
}

// The count asks for 0x10000000 words, which is 1 GiB, while four bytes remain. It has to be
// compared with the remaining stream before memory is requested, and the block count of zero
// proves that order.
TEST(ClipConstant, AnAnnouncedArrayLongerThanTheStreamIsRefusedBeforeAllocating)
{
    StreamBytes bytes;
    AppendInt32(bytes, 0x10000000); // count of the streamed words
    AppendInt32(bytes, 0);
    ChainedAllocator allocator;
    StreamedClip streamed{};
    bool failed = false;
    ReadRecord(streamed, bytes, allocator, failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(streamed.data.size(), 0u);
    EXPECT_EQ(allocator.GetBlockCount(), 0);
}

namespace
{
// An owner that placed two of its arrays in the default resource image and
// kept one in its stream.
struct ImageHolder
{
    OffsetArray<float> placed;
    OffsetArray<float> inStream;
    // Starts with recognisable values, so a read that overwrote or cleared it would be noticed.
    StaticVector<int32_t, 2> fixedPlaced{{5, 6}};
    int32_t next = 0;
    static const char* GetTypeString() { return "ImageHolder"; }
    template <class T> void Transfer(T& transfer)
    {
        // Activating an image affects the next array only. That array consumes the activation,
        // which is why inStream reads from the stream and the call is repeated before fixedPlaced.
        if constexpr (T::IsReading())
            transfer.SetActiveResourceImage(kResourceImageDefault);
        transfer.Transfer(placed, "placed");
        transfer.Transfer(inStream, "inStream");
        if constexpr (T::IsReading())
            transfer.SetActiveResourceImage(kResourceImageDefault);
        transfer.Transfer(fixedPlaced, "fixedPlaced");
        transfer.Transfer(next, "next");
    }
};
} // namespace

// The image holds 16 bytes. Two floats at offset 4 end at 12 and fit; at offset 12 they end at 20
// and are reported as out of range. In both cases the arrays keep their contents and the read
// carries on.
TEST(KinetraTransfer, ArraysPlacedInAResourceImageConsumeItsReferenceAndStayAsTheyWere)
{
    std::string path = TestTemporaryPath("velmo-kinetra-image-XXXXXX");
    const int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    const uint8_t payload[16] = {};
    ASSERT_EQ(write(fd, payload, sizeof(payload)), (ssize_t)sizeof(payload));
    close(fd);
    ResourceImage image(path, kResourceImageDefault);
    // Removed as soon as the image is constructed, so a failed assertion further down leaves no
    // file behind.
    std::remove(path.c_str());
    ResourceImage* images[kResourceImageKindCount] = {nullptr, &image, nullptr};

    struct Case
    {
        uint32_t offset;
        bool outside;
    };
    for (const Case c : {Case{4, false}, Case{12, true}})
    {
        // An image reference takes the place of the elements as one offset after the count, so the
        // stream is seven words, 28 bytes, in both cases.
        StreamBytes bytes;
        AppendInt32(bytes, 2); // placed: two floats at the offset
        AppendInt32(bytes, (int32_t)c.offset);
        AppendInt32(bytes, 1); // inStream: 7
        float seven = 7;
        int32_t raw;
        std::memcpy(&raw, &seven, 4);
        AppendInt32(bytes, raw);
        AppendInt32(bytes, 2); // fixedPlaced: two ints at 0
        AppendInt32(bytes, 0);
        AppendInt32(bytes, 77);

        ChainedAllocator allocator;
        // The steps of ReadRecord are spelled out here because the images have to be attached
        // between SetupRead and the transfer.
        ScopedTransferAllocator scope(allocator);
        TakeTransferFailure();
        ImageHolder holder;
        uint8_t* block = bytes.data();
        MemoryCacherReadBlocks reader(&block, (int32_t)bytes.size(), bytes.size());
        StreamReadTransfer transfer;
        transfer.SetupRead(reader, 0, bytes.size());
        transfer.GetCachedReader().SetResourceImages(images);
        LogCapture log;
        transfer.Transfer(holder, "Base");
        EXPECT_EQ(transfer.EndRead(), bytes.size()) << c.offset;
        // A reference outside the image is logged but does not count as a failed read.
        EXPECT_FALSE(transfer.GetCachedReader().HasFailed() | TakeTransferFailure()) << c.offset;
        EXPECT_EQ(holder.placed.size(), 0u) << c.offset;
        ASSERT_EQ(holder.inStream.size(), 1u) << "the image is no longer pending";
        EXPECT_EQ(holder.inStream[0], 7.0f);
        EXPECT_EQ(holder.fixedPlaced[1], 6);
        EXPECT_EQ(holder.next, 77);
        EXPECT_EQ(log.Contains("out of range"), c.outside) << log.Text();
    }
}
} // namespace KinetraBlobTests
