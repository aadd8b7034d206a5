#pragma once
// GfxCommandQueue: a byte stream of variable-size items between exactly one
// writer thread and one reader thread. Both sides place and take the same
// items with the same sizes and alignments, so they wrap at the same item
// without any marker in the stream. Modes:
//   kQueueThreaded  a blocking ring buffer the queue allocates;
//   kQueueInMemory  the same ring placed in caller memory (records + data);
//   kQueueGrowable  a growing buffer that records a display list;
//   kQueueReadOnly  a view over recorded data (the constructed state).
// Only the slow paths lock. Neither side commits on its own: a side commits
// what the other side waits for before it may block (the writer after filling
// an item, the reader when it no longer needs an item's memory), or both can
// end up waiting for each other. An item (or a large-data chunk) larger than a
// ring buffer can never fit and would wait forever: callers size the ring for
// their largest item. A growable queue whose buffer cannot grow stops
// recording: the failure is logged, HasWriteFailed() turns true, and every
// later item is handed a scratch area and dropped until the queue is reset, so
// a recording is either whole or visibly failed and never written past its
// buffer.
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Semaphore.h"

#include <atomic>
#include <cstdint>
#include <cstring>

// One side's progress. In caller memory these are five little-endian words.
struct QueuePosition
{
    uint32_t position;          // byte offset of the next item
    uint32_t end;               // how far this side may go without the slow path
    uint32_t wrapCount;         // laps completed
    uint32_t committedPosition; // what the other side may rely on
    uint32_t committedWrapCount;
};
static_assert(sizeof(QueuePosition) == 20, "QueuePosition is a shared 20-byte format");

enum GfxQueueMode
{
    kQueueThreaded = 0,
    kQueueReadOnly = 1,
    kQueueGrowable = 2,
    kQueueInMemory = 3,
};

class GfxCommandQueue
{
public:
    enum
    {
        kInMemoryHeaderSize = 2 * sizeof(QueuePosition), // data starts at byte 40
        kLargeDataMarker = 1234,
    };

    GfxCommandQueue();
    ~GfxCommandQueue();
    GfxCommandQueue(const GfxCommandQueue&) = delete;
    GfxCommandQueue& operator=(const GfxCommandQueue&) = delete;

    void Create(GfxQueueMode mode, uint32_t size);
    // memory: the reader's record, the writer's record, then size - 40 bytes of
    // data.
    void CreateFromMemory(GfxQueueMode mode, uint32_t size, void* memory);
    void CreateReadOnly(const void* data, uint32_t size);
    void Destroy();
    void ResetGrowable();

    GfxQueueMode GetMode() const { return m_Mode; }
    // kQueueGrowable: the bytes recorded; otherwise the buffer size.
    uint32_t GetCurrentSize() const;
    uint32_t GetBufferSize() const { return m_BufferSize; }
    void* GetBuffer() const { return m_Buffer; }

    // Writer fast path: room for one item of size bytes at its alignment (a
    // power of two).
    void* GetWriteDataPointer(uint32_t size, uint32_t alignment)
    {
        uint32_t start = Align(m_Writer->position, alignment);
        uint32_t end = start + size;
        // An end past 4 GiB wraps to a small number: the slow path refuses it.
        if ((end > m_Writer->end || end < start) && !WriterWrapOrWait(start, end))
            return DiscardedWrite(size);
        m_Writer->position = end;
        return m_Buffer + start;
    }
    // Reader fast path: the next item of size bytes at its alignment.
    const void* GetReadDataPointer(uint32_t size, uint32_t alignment)
    {
        uint32_t start = Align(m_Reader->position, alignment);
        uint32_t end = start + size;
        if (end > m_Reader->end || end < start)
        {
            if (m_Mode == kQueueReadOnly || m_Mode == kQueueGrowable || end < start)
                return ReadPastEnd(size);
            ReaderWrapOrWait(start, end);
        }
        m_Reader->position = end;
        return m_Buffer + start;
    }

    template <class T> void WriteValue(const T& value)
    {
        std::memcpy(GetWriteDataPointer(sizeof(T), alignof(T)), &value, sizeof(T));
    }
    template <class T> T ReadValue()
    {
        T value;
        std::memcpy(&value, GetReadDataPointer(sizeof(T), alignof(T)), sizeof(T));
        return value;
    }

    // Slow paths; start and end are the item's offsets, moved on a wrap. The
    // writer's is false when the item cannot be placed (a growable buffer
    // that could not grow, an item whose end passes 4 GiB): nothing may be
    // written then.
    bool WriterWrapOrWait(uint32_t& start, uint32_t& end);
    void ReaderWrapOrWait(uint32_t& start, uint32_t& end);

    void CommitWrite();
    void CommitRead();

    // A block streamed in chunks with a commit after each, so it may be larger
    // than the ring. destination may be null (the block is skipped).
    void WriteLargeData(const void* data, uint32_t length, uint32_t alignment, uint32_t chunkSize);
    void ReadLargeData(void* destination, uint32_t length, uint32_t alignment, uint32_t chunkSize);

    void SignalWriter();
    void SignalReader();

    // kQueueGrowable: true once growing failed; items are dropped until
    // ResetGrowable, Create or Destroy.
    bool HasWriteFailed() const { return m_WriteFailed; }

    // Whether a side announced it is about to sleep (diagnostics and tests).
    bool IsWriterWaiting() const { return m_WriterWaiting.load() != 0; }
    bool IsReaderWaiting() const { return m_ReaderWaiting.load() != 0; }

    static uint32_t Align(uint32_t value, uint32_t alignment)
    {
        return (value + alignment - 1) & ~(alignment - 1);
    }

private:
    bool Synchronised() const { return m_Mode == kQueueThreaded || m_Mode == kQueueInMemory; }
    void CreateSynchronisation();
    void DestroySynchronisation();
    void ResetRecords();
    const void* ReadPastEnd(uint32_t size);
    void* DiscardedWrite(uint32_t size);
    void FailWriting(const char* reason);

    GfxQueueMode m_Mode;
    uint8_t* m_Buffer;
    uint32_t m_BufferSize;
    uint32_t m_GrowStep;
    QueuePosition* m_Reader;
    QueuePosition* m_Writer;
    QueuePosition m_OwnReader;
    QueuePosition m_OwnWriter;
    Mutex m_Mutex;
    Semaphore m_WriterSemaphore;
    Semaphore m_ReaderSemaphore;
    std::atomic<int> m_WriterWaiting;
    std::atomic<int> m_ReaderWaiting;
    // Zeros handed out for reads past the end of recorded data.
    uint8_t* m_Overrun;
    uint32_t m_OverrunSize;
    // Where dropped items go after a failed grow (the writer's own, as the
    // two sides may run on different threads).
    uint8_t* m_Discard;
    uint32_t m_DiscardSize;
    bool m_WriteFailed;
};
