/*
 * Exercises GfxCommandQueue, a byte queue whose reader must ask for the same sizes and alignments
 * in the same order as the writer. The writer reserves space, fills it and publishes it with
 * CommitWrite; the reader takes items up to that point and gives their space back with CommitRead.
 * The tests cover growable recordings, read-only views, and rings in the queue's own or the
 * caller's memory. Single-threaded tests pin down offsets, wrapping and refused sizes, and
 * threaded ones check that each side waits for the other's commit.
 */
#include "Runtime/Core/CommandRingBuffer.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace
{
// Copies the bytes out because the storage is a byte array and the offset need not suit a
// uint32_t. The result is in the machine's own byte order.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Neither overload checks bounds: the caller keeps offset + 4 inside the memory.
uint32_t Word(const void* base, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(base) + offset, 4);
    return value;
}
} // namespace

TEST(CommandRingBufferTest, ConstructedQueueIsUnopened)
{
    GfxCommandQueue queue;
    // A queue that was never created looks like a read-only one after Destroy: read-only mode and
    // a null buffer.
    EXPECT_EQ(queue.GetMode(), kQueueReadOnly);
    EXPECT_EQ(queue.GetBuffer(), nullptr);
    EXPECT_EQ(queue.GetCurrentSize(), 0u);
    queue.Destroy(); // nothing to do
}

TEST(CommandRingBufferTest, GrowableQueueGrowsByStepOrItemSize)
{
    GfxCommandQueue queue;
    queue.Create(kQueueGrowable, 0);
    queue.WriteValue<uint32_t>(7);
    // An initial size of 0 is enough. The first item is smaller than the growth step, so the
    // buffer becomes one step, 8192 bytes.
    EXPECT_EQ(queue.GetBufferSize(), 8192u);
    EXPECT_EQ(queue.GetCurrentSize(), 4u);

    // Fill to the end, then a 20000-byte item grows it by 20000.
    std::memset(queue.GetWriteDataPointer(8188, 4), 0x11, 8188);
    EXPECT_EQ(queue.GetBufferSize(), 8192u);
    void* big = queue.GetWriteDataPointer(20000, 4);
    EXPECT_EQ(queue.GetBufferSize(), 8192u + 20000u);
    // The space is filled before the next write, since that write grows the buffer again and may
    // move it.
    std::memset(big, 0x22, 20000);
    queue.WriteValue<uint64_t>(0x0123456789abcdefull);
    queue.CommitWrite();
    // 8192 + 20000 = 28192 is a multiple of 8, so the last value needs no padding and the
    // recording ends at 28200.
    EXPECT_EQ(queue.GetCurrentSize(), 8192u + 20000u + 8u);

    // The recording replays through a read-only view with the same items.
    GfxCommandQueue view;
    // The view covers the bytes in use, not the whole buffer. Each read repeats the size and
    // alignment of its write, or all later offsets would be wrong.
    view.CreateReadOnly(queue.GetBuffer(), queue.GetCurrentSize());
    EXPECT_EQ(view.ReadValue<uint32_t>(), 7u);
    const uint8_t* fill = static_cast<const uint8_t*>(view.GetReadDataPointer(8188, 4));
    EXPECT_EQ(fill[0], 0x11);
    EXPECT_EQ(fill[8187], 0x11);
    const uint8_t* item = static_cast<const uint8_t*>(view.GetReadDataPointer(20000, 4));
    EXPECT_EQ(item[19999], 0x22);
    EXPECT_EQ(view.ReadValue<uint64_t>(), 0x0123456789abcdefull);

    // Recording starts again at offset 0 in the same memory.
    void* memory = queue.GetBuffer();
    queue.ResetGrowable();
    EXPECT_EQ(queue.GetCurrentSize(), 0u);
    queue.WriteValue<uint32_t>(9);
    EXPECT_EQ(queue.GetBuffer(), memory);
    EXPECT_EQ(Word(memory, 0), 9u);
}

// A recording whose buffer cannot grow stops there: the item that did not fit
// and every later one land outside the buffer and are not counted, so nothing
// is ever written past its end, until the queue is reset.
TEST(CommandRingBufferTest, FailedGrowStopsTheRecordingInsideItsBuffer)
{
    // With 4 bytes recorded and an alignment of 16, the item would start at 16. 0x90000000
    // overflows nothing and depends on the heap refusing 2.25 GiB. For 0xFFFFF000 the grown size
    // wraps in 32 bits: 8192 + 0xFFFFF000 becomes 4096. For 0xFFFFFFF8 the item's end wraps too:
    // 16 + 0xFFFFFFF8 becomes 8, which would seem to fit.
    const struct
    {
        const char* name;
        uint32_t itemSize; // with 4 bytes recorded in an 8192-byte buffer
    } cases[] = {
        {"the heap refuses the size", 0x90000000u},
        {"the size passes 4 GiB", 0xFFFFF000u},
        {"the item's end passes 4 GiB", 0xFFFFFFF8u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        GfxCommandQueue queue;
        queue.Create(kQueueGrowable, 0);
        queue.WriteValue<uint32_t>(7);
        const uint8_t* buffer = static_cast<const uint8_t*>(queue.GetBuffer());
        ASSERT_EQ(queue.GetBufferSize(), 8192u);
        EXPECT_FALSE(queue.HasWriteFailed());

        const uint8_t* item = static_cast<const uint8_t*>(queue.GetWriteDataPointer(c.itemSize, 16));
        // Null is accepted, and so is an address whose range does not touch the buffer. Only the
        // address is examined; nothing is written through it.
        EXPECT_TRUE(item == nullptr || item + c.itemSize <= buffer || item >= buffer + 8192);
        EXPECT_TRUE(queue.HasWriteFailed());
        EXPECT_TRUE(capture.Contains("could not grow the buffer")) << capture.Text();
        EXPECT_EQ(queue.GetBuffer(), buffer);
        EXPECT_EQ(queue.GetBufferSize(), 8192u);
        EXPECT_EQ(queue.GetCurrentSize(), 4u);

        // Later items would fit, but the recording already lost one.
        capture.Clear();
        // After a failure small requests still get writable memory, only outside the buffer, so a
        // caller can go on filling items without testing each one.
        for (int i = 0; i < 4; ++i)
        {
            uint8_t* small = static_cast<uint8_t*>(queue.GetWriteDataPointer(8, 4));
            ASSERT_NE(small, nullptr);
            EXPECT_TRUE(small + 8 <= buffer || small >= buffer + 8192);
            std::memset(small, 0xEE, 8);
        }
        uint8_t block[100] = {};
        // Large data takes the same way out: none of its size word, pieces or markers moves the
        // position from 4.
        queue.WriteLargeData(block, sizeof(block), 4, 32);
        EXPECT_EQ(queue.GetCurrentSize(), 4u);
        EXPECT_EQ(Word(buffer, 0), 7u);
        EXPECT_EQ(capture.Entries().size(), 0u) << "the failure is said once: " << capture.Text();

        // The reset clears the failure along with the position, and the 9 then replaces the old 7
        // at offset 0.
        queue.ResetGrowable();
        EXPECT_FALSE(queue.HasWriteFailed());
        queue.WriteValue<uint32_t>(9);
        EXPECT_EQ(queue.GetCurrentSize(), 4u);
        EXPECT_EQ(Word(queue.GetBuffer(), 0), 9u);
    }
}

TEST(CommandRingBufferTest, ItemsAlignToTheirOwnSize)
{
    GfxCommandQueue queue;
    queue.Create(kQueueGrowable, 64);
    queue.WriteValue<uint8_t>(1);
    queue.WriteValue<uint32_t>(2);   // at 4
    queue.WriteValue<uint64_t>(3);   // at 8
    queue.WriteValue<void*>(&queue); // at 16
    queue.WriteValue<uint16_t>(5);   // at 24
    // Padding goes before an item, not after it: the 16-bit value at 24 ends the recording at 26.
    // The offsets after the pointer assume 8-byte pointers.
    EXPECT_EQ(queue.GetCurrentSize(), 26u);
    EXPECT_EQ(Word(queue.GetBuffer(), 4), 2u);
    EXPECT_EQ(Word(queue.GetBuffer(), 8), 3u);
}

TEST(CommandRingBufferTest, ItemThatPassesTheEndStartsTheNextLapOnBothSides)
{
    GfxCommandQueue queue;
    queue.Create(kQueueThreaded, 64);
    uint8_t* base = static_cast<uint8_t*>(queue.GetBuffer());

    EXPECT_EQ(queue.GetWriteDataPointer(60, 4), base);
    queue.CommitWrite();
    EXPECT_EQ(queue.GetReadDataPointer(60, 4), base);
    // Gives the first 60 bytes back. Without this commit the next write would wait for space at
    // the start of the ring, and on a single thread that wait would never end.
    queue.CommitRead();

    // 60 + 8 would end at byte 68.
    void* wrapped = queue.GetWriteDataPointer(8, 4);
    // An item has to be contiguous, so the 4 bytes left at the end of the ring are skipped.
    EXPECT_EQ(wrapped, base);
    std::memcpy(wrapped, "ABCDEFGH", 8);
    queue.CommitWrite();
    // The reader must pass the same size and alignment as the writer to arrive at the same skip.
    const void* read = queue.GetReadDataPointer(8, 4);
    EXPECT_EQ(read, base);
    EXPECT_EQ(std::memcmp(read, "ABCDEFGH", 8), 0);
    queue.CommitRead();
}

TEST(CommandRingBufferTest, WriterOneLapAheadWaitsForTheReaderToCommit)
{
    GfxCommandQueue queue;
    queue.Create(kQueueThreaded, 64);
    // 16 words of 4 bytes fill the 64-byte ring exactly, so this loop does not have to wait.
    for (uint32_t i = 0; i < 16; ++i)
        queue.WriteValue<uint32_t>(i);
    queue.CommitWrite();

    std::atomic<bool> written{false};
    std::thread writer(
        [&]
        {
            queue.WriteValue<uint32_t>(100); // next lap, where the reader has not freed anything
            written = true;
            queue.CommitWrite();
        });
    // Polls for the waiting state instead of sleeping for a guessed time. Once it is reported, the
    // writer is held inside WriteValue and the flag must still be false.
    while (!queue.IsWriterWaiting())
        std::this_thread::yield();
    EXPECT_FALSE(written.load());

    EXPECT_EQ(queue.ReadValue<uint32_t>(), 0u);
    // Reading alone frees nothing; the writer can go on only after this commit.
    queue.CommitRead(); // frees the first word
    writer.join();
    EXPECT_TRUE(written.load());
    for (uint32_t i = 1; i < 16; ++i)
        EXPECT_EQ(queue.ReadValue<uint32_t>(), i);
    // The 100 lies at offset 0, in the word freed above, yet it is read last because it belongs to
    // the second lap.
    EXPECT_EQ(queue.ReadValue<uint32_t>(), 100u);
    queue.CommitRead();
}

TEST(CommandRingBufferTest, ReaderAtTheWritersCommitWaitsForTheNextCommit)
{
    GfxCommandQueue queue;
    queue.Create(kQueueThreaded, 64);
    queue.WriteValue<uint32_t>(1);
    queue.CommitWrite();
    queue.WriteValue<uint32_t>(2); // not committed yet

    uint32_t first = 0, second = 0;
    std::atomic<bool> gotSecond{false};
    std::thread reader(
        [&]
        {
            first = queue.ReadValue<uint32_t>();
            // The first read finds the committed 1; this one blocks, although the 2 is already in
            // the ring, until it is committed.
            second = queue.ReadValue<uint32_t>();
            gotSecond = true;
            queue.CommitRead();
        });
    while (!queue.IsReaderWaiting())
        std::this_thread::yield();
    EXPECT_FALSE(gotSecond.load());
    queue.CommitWrite();
    reader.join();
    // The join orders the reader's plain writes before these checks, so only the flag that is
    // polled during the run has to be atomic.
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
}

TEST(CommandRingBufferTest, LargeDataLayoutAndSkipping)
{
    std::vector<uint8_t> data(100);
    // The bytes run from 1 to 100, all distinct and nonzero, so a shifted or missing piece cannot
    // compare equal.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i + 1);

    GfxCommandQueue queue;
    queue.Create(kQueueGrowable, 0);
    // Alignment 16, pieces of at most 64 bytes. The size word ends at 4 and is padded to 16; the
    // first piece ends at 80 and its marker at 84, padded to 96. The remaining 36 bytes are
    // rounded up to 48, so the second marker is at 144 and the next item at 148, ending at 152.
    queue.WriteLargeData(data.data(), 100, 16, 64);
    queue.WriteValue<uint32_t>(0xC0FFEE);
    ASSERT_EQ(queue.GetCurrentSize(), 152u);
    // The views below read a copy, so their results depend only on the recorded bytes and offsets.
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(queue.GetBuffer()),
                               static_cast<uint8_t*>(queue.GetBuffer()) + 152);
    EXPECT_EQ(Word(bytes, 0), 100u);                                    // size word
    EXPECT_EQ(std::memcmp(bytes.data() + 16, data.data(), 64), 0);      // 64 bytes at 16
    EXPECT_EQ(Word(bytes, 80), 1234u);                                  // marker
    EXPECT_EQ(std::memcmp(bytes.data() + 96, data.data() + 64, 36), 0); // 36 bytes occupying 48
    EXPECT_EQ(Word(bytes, 144), 1234u);                                 // marker
    EXPECT_EQ(Word(bytes, 148), 0xC0FFEEu);

    GfxCommandQueue view;
    view.CreateReadOnly(bytes.data(), 152);
    // A null destination steps over the block. The next value is right only if the padding and
    // markers are passed exactly as they were written.
    view.ReadLargeData(nullptr, 100, 16, 64);
    EXPECT_EQ(view.ReadValue<uint32_t>(), 0xC0FFEEu);

    // Creating the view again puts the read position back to 0.
    view.CreateReadOnly(bytes.data(), 152);
    std::vector<uint8_t> copy(100);
    view.ReadLargeData(copy.data(), 100, 16, 64);
    EXPECT_EQ(copy, data);
}

TEST(CommandRingBufferTest, CallerMemoryHoldsRecordsThenData)
{
    // 40 bytes for the queue's records and 1024 for the data.
    alignas(16) uint8_t memory[1064];
    // The fill shows which bytes the queue writes: the records must turn to zero, and data not yet
    // written must keep 0xEE.
    std::memset(memory, 0xEE, sizeof(memory));
    GfxCommandQueue queue;
    queue.CreateFromMemory(kQueueInMemory, sizeof(memory), memory);
    EXPECT_EQ(queue.GetBufferSize(), 1024u);
    EXPECT_EQ(queue.GetBuffer(), memory + 40);
    // Of the ten words of records, only the one at offset 24 is nonzero after creation; it holds
    // the size of the data part.
    for (size_t offset = 0; offset < 40; offset += 4)
        EXPECT_EQ(Word(memory, offset), offset == 24 ? 1024u : 0u) << offset;

    queue.WriteValue<uint32_t>(5);
    queue.WriteValue<uint32_t>(6);
    queue.CommitWrite();
    EXPECT_EQ(Word(memory, 20), 8u); // writer position
    EXPECT_EQ(Word(memory, 32), 8u); // writer committed position
    EXPECT_EQ(queue.ReadValue<uint32_t>(), 5u);
    EXPECT_EQ(queue.ReadValue<uint32_t>(), 6u);
    queue.CommitRead();
    EXPECT_EQ(Word(memory, 12), 8u); // reader committed position

    // Destroy lets go of the caller's array without freeing it, so the array can still be examined
    // below.
    queue.Destroy();
    EXPECT_EQ(queue.GetBuffer(), nullptr);
    EXPECT_EQ(Word(memory, 40), 5u) << "the data is left alone";
    EXPECT_EQ(memory[1063], 0xEE);
}

TEST(CommandRingBufferTest, DestroyLeavesReadOnlyDataAlone)
{
    std::vector<uint8_t> data(32, 0xAB);
    GfxCommandQueue queue;
    queue.CreateReadOnly(data.data(), 32);
    // A read moves only the queue's own position, so neither it nor Destroy may change a byte of
    // the source.
    queue.ReadValue<uint32_t>();
    queue.Destroy();
    EXPECT_EQ(data, std::vector<uint8_t>(32, 0xAB));
    EXPECT_EQ(queue.GetMode(), kQueueReadOnly);
    EXPECT_EQ(queue.GetBuffer(), nullptr);
}

TEST(CommandRingBufferTest, BadCallerMemoryAndReadsPastTheEndAreReported)
{
    LogCapture capture;
    GfxCommandQueue queue;
    // One byte less than the 40 that the records take.
    uint8_t small[39];
    queue.CreateFromMemory(kQueueInMemory, sizeof(small), small);
    EXPECT_EQ(queue.GetBuffer(), nullptr);
    queue.CreateFromMemory(kQueueInMemory, 100, nullptr);
    EXPECT_EQ(queue.GetBuffer(), nullptr);
    EXPECT_TRUE(capture.Contains("GfxCommandQueue: caller memory")) << capture.Text();

    capture.Clear();
    uint32_t words[2] = {1, 2};
    queue.CreateReadOnly(words, sizeof(words));
    EXPECT_EQ(queue.ReadValue<uint32_t>(), 1u);
    EXPECT_EQ(queue.ReadValue<uint32_t>(), 2u);
    // Two words bring the position to 8, the full size. A read-only queue has no writer to wait
    // for, so it logs the error and returns zero.
    EXPECT_EQ(queue.ReadValue<uint64_t>(), 0u);
    EXPECT_TRUE(capture.Contains("read past the end")) << capture.Text();
}

TEST(CommandRingBufferTest, ItemsWhoseEndPassesFourGiBAreRefusedByBothSidesOfARing)
{
    // After the 4-byte item, alignment 8 puts this one at offset 8, and 8 + 0xFFFFFFF8 is exactly
    // 2^32. In 32 bits that end would be 0 and seem to fit.
    const uint32_t huge = 0xFFFFFFF8u;
    for (GfxQueueMode mode : {kQueueThreaded, kQueueInMemory})
    {
        SCOPED_TRACE(mode);
        LogCapture capture;
        std::vector<uint8_t> memory(8192 + GfxCommandQueue::kInMemoryHeaderSize);
        GfxCommandQueue queue;
        if (mode == kQueueInMemory)
            queue.CreateFromMemory(mode, (uint32_t)memory.size(), memory.data());
        else
            queue.Create(mode, 8192);
        const uint8_t* buffer = static_cast<const uint8_t*>(queue.GetBuffer());
        const uint32_t size = queue.GetBufferSize();
        queue.WriteValue<uint32_t>(7);
        const uint8_t* item = static_cast<const uint8_t*>(queue.GetWriteDataPointer(huge, 8));
        EXPECT_TRUE(item == nullptr || item + huge <= buffer || item >= buffer + size);
        // In a ring a refusal costs only the one item. A failed grow ends the recording, but here
        // the 9 is still stored and read back.
        queue.WriteValue<uint32_t>(9);
        queue.CommitWrite();

        // The reader refuses the same item and keeps its place in the stream.
        EXPECT_EQ(queue.ReadValue<uint32_t>(), 7u);
        const uint8_t* read = static_cast<const uint8_t*>(queue.GetReadDataPointer(huge, 8));
        // Both sides must refuse by the same rule. If only one of them moved past the item, the 9
        // would be read from the wrong offset.
        EXPECT_TRUE(read == nullptr || read + huge <= buffer || read >= buffer + size);
        EXPECT_EQ(queue.ReadValue<uint32_t>(), 9u);
        queue.CommitRead();
        EXPECT_TRUE(capture.Contains("an item whose end passes 4 GiB is refused")) << capture.Text();
    }
}

// A writer thread and a reader thread pass a long pseudo-random sequence of
// items of many sizes, including large blocks bigger than the ring, through a
// small ring buffer: every lap wraps at item boundaries and both sides block
// in turn.
class CommandRingBufferStreamTest : public testing::TestWithParam<GfxQueueMode>
{
};

namespace
{
enum ItemKind
{
    kItemWord,
    kItemPointer,
    kItemBytes,
    kItemLarge,
    // Not a kind of item but the modulus for the random choice, so it has to stay last.
    kItemKindCount
};

struct Item
{
    ItemKind kind;
    // Set only for byte and large items; 0 for the others, whose size follows from their type.
    uint32_t size;
    uint32_t alignment;
    // The value of a word item, both halves of a pointer item, and the start of the pattern for
    // byte and large items.
    uint32_t seed;
};

std::vector<Item> MakeItems(int count)
{
    // The fixed seed gives the same list on each run, so the item number in a failure message can
    // be reproduced.
    std::mt19937 random(12345);
    std::vector<Item> items;
    for (int i = 0; i < count; ++i)
    {
        Item item;
        item.kind = static_cast<ItemKind>(random() % kItemKindCount);
        item.seed = static_cast<uint32_t>(random());
        item.alignment = 1u << (random() % 5); // 1 .. 16
        // The 1 + rules out empty items. Byte items stop at 200, so each fits into the 512-byte
        // ring in one piece, while a large one may reach 3000, almost six times the ring.
        item.size = item.kind == kItemBytes   ? 1 + random() % 200
                    : item.kind == kItemLarge ? 1 + random() % 3000
                                              : 0;
        items.push_back(item);
    }
    return items;
}

uint8_t PatternByte(uint32_t seed, uint32_t index)
{
    // The shift stays within 0 to 23, so 8 bits of the seed always remain, and index * 31 sets
    // neighbouring positions apart. Seed 0x100 at index 8 gives 1 + 248 = 249.
    return static_cast<uint8_t>((seed >> (index % 24)) + index * 31);
}
} // namespace

TEST_P(CommandRingBufferStreamTest, ProducerAndConsumerAgreeAcrossWraps)
{
    const uint32_t kRing = 512;
    const std::vector<Item> items = MakeItems(4000);
    // Both modes block in their slow paths; a missing semaphore would show as
    // logged failures here.
    LogCapture capture;

    std::vector<uint8_t> memory; // outlives the queue, which clears its records on destruction
    GfxCommandQueue queue;
    if (GetParam() == kQueueInMemory)
    {
        // The records come on top, so the data part is 512 bytes in both modes.
        memory.resize(kRing + GfxCommandQueue::kInMemoryHeaderSize);
        queue.CreateFromMemory(kQueueInMemory, static_cast<uint32_t>(memory.size()), memory.data());
    }
    else
        queue.Create(kQueueThreaded, kRing);
    ASSERT_EQ(queue.GetBufferSize(), kRing);

    // Both threads walk the same constant list, so the reader knows what to expect without any
    // exchange outside the queue.
    std::thread writer(
        [&]
        {
            std::vector<uint8_t> block;
            for (size_t i = 0; i < items.size(); ++i)
            {
                const Item& item = items[i];
                switch (item.kind)
                {
                case kItemWord:
                    queue.WriteValue<uint32_t>(item.seed);
                    break;
                case kItemPointer:
                    // Puts the seed into both halves of the 64-bit value, so a wrong half is
                    // noticed.
                    queue.WriteValue<uint64_t>(uint64_t(item.seed) * 0x100000001ull);
                    break;
                case kItemBytes:
                {
                    uint8_t* out =
                        static_cast<uint8_t*>(queue.GetWriteDataPointer(item.size, item.alignment));
                    for (uint32_t b = 0; b < item.size; ++b)
                        out[b] = PatternByte(item.seed, b);
                    break;
                }
                case kItemLarge:
                    block.resize(item.size);
                    for (uint32_t b = 0; b < item.size; ++b)
                        block[b] = PatternByte(item.seed, b);
                    // Pieces of 128 bytes let a block larger than the ring pass through. The
                    // commit after the switch would come too late for that, so the pieces have to
                    // be published during this call.
                    queue.WriteLargeData(block.data(), item.size, item.alignment, 128);
                    break;
                default:
                    break;
                }
                // A side commits before it may block: the other side waits for
                // exactly what was committed.
                queue.CommitWrite();
            }
        });

    int mismatches = 0;
    std::vector<uint8_t> block;
    for (size_t i = 0; i < items.size() && mismatches < 5; ++i)
    {
        const Item& item = items[i];
        switch (item.kind)
        {
        case kItemWord:
            if (queue.ReadValue<uint32_t>() != item.seed)
                ++mismatches;
            break;
        case kItemPointer:
            if (queue.ReadValue<uint64_t>() != uint64_t(item.seed) * 0x100000001ull)
                ++mismatches;
            break;
        case kItemBytes:
        {
            const uint8_t* in =
                static_cast<const uint8_t*>(queue.GetReadDataPointer(item.size, item.alignment));
            // Compared in place, directly in the ring's memory.
            for (uint32_t b = 0; b < item.size; ++b)
                if (in[b] != PatternByte(item.seed, b))
                {
                    ++mismatches;
                    break;
                }
            break;
        }
        case kItemLarge:
            // Cleared for each item, so bytes left from an earlier block cannot pass for this one.
            block.assign(item.size, 0);
            // Every fourth block is skipped rather than copied.
            queue.ReadLargeData(i % 4 == 0 ? nullptr : block.data(), item.size, item.alignment, 128);
            // A skipped block leaves nothing to compare; a skip of the wrong length shows up in
            // the items after it.
            if (i % 4 != 0)
                for (uint32_t b = 0; b < item.size; ++b)
                    if (block[b] != PatternByte(item.seed, b))
                    {
                        ++mismatches;
                        break;
                    }
            break;
        default:
            break;
        }
        // Comes after the comparison, because the writer may overwrite the item's bytes as soon as
        // they are released.
        queue.CommitRead();
        ASSERT_EQ(mismatches, 0) << "item " << i;
    }
    // Joined before the log is examined, so that messages from the writer's last items are
    // included.
    writer.join();
    EXPECT_TRUE(capture.Entries().empty()) << capture.Text();
}

INSTANTIATE_TEST_SUITE_P(Modes, CommandRingBufferStreamTest, testing::Values(kQueueThreaded, kQueueInMemory),
                         [](const testing::TestParamInfo<GfxQueueMode>& info) {
                             // Only the two ring modes are instantiated, so whatever is not
                             // threaded is the in-memory one.
                             return info.param == kQueueThreaded ? std::string("Threaded")
                                                                 : std::string("InMemory");
                         });
