#include "Runtime/Core/CommandRingBuffer.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"

#include <algorithm>
#include <cstdlib>

namespace
{
const uint32_t kDefaultGrowStep = 8192;

// The committed words are the only ones the other side reads. They and the
// waiting flags are accessed with sequentially consistent atomics only, which
// act as the full barriers around them: a commit publishes the items written
// before it, and a side that announces it will sleep and then rereads the
// other side's words cannot miss a commit made meanwhile.
uint32_t LoadShared(const uint32_t& word)
{
    return __atomic_load_n(&word, __ATOMIC_SEQ_CST);
}

void StoreShared(uint32_t& word, uint32_t value)
{
    __atomic_store_n(&word, value, __ATOMIC_SEQ_CST);
}

uint8_t* AllocateBuffer(uint32_t size)
{
    return static_cast<uint8_t*>(MallocWithLabel(size, 16, kMemUtility, kAllocateOptionNone, "", __LINE__));
}

uint8_t* GrowBuffer(uint8_t* buffer, uint32_t size)
{
    return static_cast<uint8_t*>(
        ReallocWithLabel(buffer, size, 16, kMemUtility, kAllocateOptionNone, "", __LINE__));
}

void FreeBuffer(uint8_t* buffer)
{
    FreeWithLabel(buffer, kMemUtility);
}
} // namespace

GfxCommandQueue::GfxCommandQueue()
    : m_Mode(kQueueReadOnly), m_Buffer(nullptr), m_BufferSize(0), m_GrowStep(kDefaultGrowStep),
      m_Reader(&m_OwnReader), m_Writer(&m_OwnWriter), m_OwnReader(), m_OwnWriter(), m_WriterWaiting(0),
      m_ReaderWaiting(0), m_Overrun(nullptr), m_OverrunSize(0), m_Discard(nullptr), m_DiscardSize(0),
      m_WriteFailed(false)
{
    // Semaphores exist only while a synchronised queue is open.
    DestroySynchronisation();
}

GfxCommandQueue::~GfxCommandQueue()
{
    Destroy();
    std::free(m_Overrun);
    std::free(m_Discard);
}

void GfxCommandQueue::CreateSynchronisation()
{
    m_WriterSemaphore.Create();
    m_ReaderSemaphore.Create();
    m_WriterWaiting.store(0);
    m_ReaderWaiting.store(0);
}

void GfxCommandQueue::DestroySynchronisation()
{
    m_WriterSemaphore.Destroy();
    m_ReaderSemaphore.Destroy();
}

void GfxCommandQueue::ResetRecords()
{
    *m_Reader = QueuePosition();
    *m_Writer = QueuePosition();
    m_WriteFailed = false;
}

void GfxCommandQueue::Create(GfxQueueMode mode, uint32_t size)
{
    Destroy();
    m_Mode = mode;
    m_Reader = &m_OwnReader;
    m_Writer = &m_OwnWriter;
    if (size != 0)
    {
        m_Buffer = AllocateBuffer(size);
        if (m_Buffer == nullptr)
        {
            ErrorString("GfxCommandQueue: could not allocate the buffer");
            size = 0;
        }
    }
    m_BufferSize = size;
    ResetRecords();
    m_Writer->end = size;
    // A queue in caller memory has the same two sides and slow paths as the
    // threaded one, so it needs the same synchronisation.
    if (Synchronised())
        CreateSynchronisation();
}

void GfxCommandQueue::CreateFromMemory(GfxQueueMode mode, uint32_t size, void* memory)
{
    Destroy();
    if (memory == nullptr || size < kInMemoryHeaderSize || (reinterpret_cast<uintptr_t>(memory) & 3) != 0)
    {
        ErrorString(
            "GfxCommandQueue: caller memory is missing, misaligned or smaller than its 40-byte header");
        return;
    }
    m_Mode = mode;
    uint8_t* bytes = static_cast<uint8_t*>(memory);
    m_Reader = reinterpret_cast<QueuePosition*>(bytes);
    m_Writer = reinterpret_cast<QueuePosition*>(bytes + sizeof(QueuePosition));
    m_Buffer = bytes + kInMemoryHeaderSize;
    m_BufferSize = size - kInMemoryHeaderSize;
    ResetRecords();
    m_Writer->end = m_BufferSize;
    if (Synchronised())
        CreateSynchronisation();
}

void GfxCommandQueue::CreateReadOnly(const void* data, uint32_t size)
{
    Destroy();
    m_Mode = kQueueReadOnly;
    m_Reader = &m_OwnReader;
    m_Writer = &m_OwnWriter;
    m_Buffer = const_cast<uint8_t*>(static_cast<const uint8_t*>(data));
    m_BufferSize = data != nullptr ? size : 0;
    ResetRecords();
    m_Reader->end = m_BufferSize;
}

void GfxCommandQueue::Destroy()
{
    m_WriteFailed = false;
    if (m_Buffer == nullptr)
        return;
    if (m_Mode == kQueueThreaded || m_Mode == kQueueGrowable)
        FreeBuffer(m_Buffer);
    ResetRecords();
    if (Synchronised())
        DestroySynchronisation();
    m_Mode = kQueueReadOnly;
    m_Buffer = nullptr;
    m_BufferSize = 0;
    m_GrowStep = kDefaultGrowStep;
    m_Reader = &m_OwnReader;
    m_Writer = &m_OwnWriter;
    m_WriterWaiting.store(0);
    m_ReaderWaiting.store(0);
}

void GfxCommandQueue::ResetGrowable()
{
    ResetRecords();
    m_Writer->end = m_BufferSize;
}

uint32_t GfxCommandQueue::GetCurrentSize() const
{
    return m_Mode == kQueueGrowable ? m_Writer->position : m_BufferSize;
}

const void* GfxCommandQueue::ReadPastEnd(uint32_t size)
{
    // A ring's reader refuses only an item whose end passes 4 GiB (the writer
    // refused it too) and stays where it is.
    ErrorString(Synchronised() ? "GfxCommandQueue: an item whose end passes 4 GiB is refused"
                               : "GfxCommandQueue: read past the end of the recorded data");
    if (size > m_OverrunSize)
    {
        std::free(m_Overrun);
        m_Overrun = static_cast<uint8_t*>(std::calloc(size, 1));
        m_OverrunSize = m_Overrun != nullptr ? size : 0;
    }
    else
        std::memset(m_Overrun, 0, size);
    if (!Synchronised())
        m_Reader->position = m_Reader->end;
    return m_Overrun;
}

void* GfxCommandQueue::DiscardedWrite(uint32_t size)
{
    if (size > m_DiscardSize || m_Discard == nullptr)
    {
        std::free(m_Discard);
        m_Discard = static_cast<uint8_t*>(std::malloc(size != 0 ? size : 1));
        m_DiscardSize = m_Discard != nullptr ? size : 0;
        if (m_Discard == nullptr)
            ErrorString("GfxCommandQueue: no scratch memory for a dropped item");
    }
    return m_Discard;
}

void GfxCommandQueue::FailWriting(const char* reason)
{
    if (!m_WriteFailed)
        ErrorString(reason);
    m_WriteFailed = true;
    // Every later item takes the slow path, which refuses it: an item that
    // would still fit must not be recorded after one that was lost.
    m_Writer->end = m_Writer->position;
}

bool GfxCommandQueue::WriterWrapOrWait(uint32_t& start, uint32_t& end)
{
    QueuePosition& writer = *m_Writer;
    QueuePosition& reader = *m_Reader;
    if (m_Mode == kQueueGrowable)
    {
        if (m_WriteFailed)
            return false;
        // In 64 bits: a buffer near 4 GiB must fail, not wrap to a small size.
        uint64_t step = std::max<uint64_t>(end >= start ? end - start : 0, m_GrowStep);
        uint64_t newSize = m_BufferSize;
        while (newSize < end && newSize <= UINT32_MAX)
            newSize += step;
        uint8_t* grown = end >= start && newSize <= UINT32_MAX
                             ? GrowBuffer(m_Buffer, static_cast<uint32_t>(newSize))
                             : nullptr;
        if (grown == nullptr)
        {
            FailWriting("GfxCommandQueue: could not grow the buffer; the recording is dropped");
            return false;
        }
        m_Buffer = grown;
        m_BufferSize = static_cast<uint32_t>(newSize);
        writer.end = m_BufferSize;
        return true;
    }

    if (end < start)
    {
        ErrorString("GfxCommandQueue: an item whose end passes 4 GiB is refused");
        return false;
    }
    m_Mutex.Lock();
    if (end > m_BufferSize)
    {
        end -= start;
        start = 0;
        writer.position = 0;
        writer.wrapCount++;
    }
    for (;;)
    {
        uint32_t readerPosition = LoadShared(reader.committedPosition);
        uint32_t readerWraps = LoadShared(reader.committedWrapCount);
        if (readerWraps == writer.wrapCount)
            writer.end = m_BufferSize;
        else if (writer.wrapCount == readerWraps + 1)
            writer.end = readerPosition;
        else
            writer.end = 0;
        if (writer.end >= end)
        {
            m_Mutex.Unlock();
            return true;
        }
        m_WriterWaiting.fetch_add(1);
        m_Mutex.Unlock();
        if (LoadShared(reader.committedPosition) != readerPosition ||
            LoadShared(reader.committedWrapCount) != readerWraps)
            SignalWriter();
        SignalReader();
        m_WriterSemaphore.WaitForSignal();
        m_Mutex.Lock();
    }
}

void GfxCommandQueue::ReaderWrapOrWait(uint32_t& start, uint32_t& end)
{
    QueuePosition& writer = *m_Writer;
    QueuePosition& reader = *m_Reader;
    m_Mutex.Lock();
    if (end > m_BufferSize)
    {
        end -= start;
        start = 0;
        reader.position = 0;
        reader.wrapCount++;
    }
    for (;;)
    {
        uint32_t writerPosition = LoadShared(writer.committedPosition);
        uint32_t writerWraps = LoadShared(writer.committedWrapCount);
        if (writerWraps == reader.wrapCount)
            reader.end = writerPosition;
        else if (writerWraps == reader.wrapCount + 1)
            reader.end = m_BufferSize;
        else
            reader.end = 0;
        if (reader.end >= end)
        {
            m_Mutex.Unlock();
            return;
        }
        m_ReaderWaiting.fetch_add(1);
        m_Mutex.Unlock();
        if (LoadShared(writer.committedPosition) != writerPosition ||
            LoadShared(writer.committedWrapCount) != writerWraps)
            SignalReader();
        SignalWriter();
        m_ReaderSemaphore.WaitForSignal();
        m_Mutex.Lock();
    }
}

void GfxCommandQueue::CommitWrite()
{
    QueuePosition& writer = *m_Writer;
    if (writer.committedWrapCount == writer.wrapCount)
        StoreShared(writer.committedPosition, writer.position);
    else
    {
        m_Mutex.Lock();
        StoreShared(writer.committedPosition, writer.position);
        StoreShared(writer.committedWrapCount, writer.wrapCount);
        m_Mutex.Unlock();
    }
    SignalReader();
}

void GfxCommandQueue::CommitRead()
{
    QueuePosition& reader = *m_Reader;
    if (reader.committedWrapCount == reader.wrapCount)
        StoreShared(reader.committedPosition, reader.position);
    else
    {
        m_Mutex.Lock();
        StoreShared(reader.committedPosition, reader.position);
        StoreShared(reader.committedWrapCount, reader.wrapCount);
        m_Mutex.Unlock();
    }
    SignalWriter();
}

void GfxCommandQueue::SignalReader()
{
    int expected = 1;
    if (m_ReaderWaiting.compare_exchange_strong(expected, 0))
        m_ReaderSemaphore.Signal();
}

void GfxCommandQueue::SignalWriter()
{
    int expected = 1;
    if (m_WriterWaiting.compare_exchange_strong(expected, 0))
        m_WriterSemaphore.Signal();
}

namespace
{
// Both sides apply the same rules, so they agree on the stream.
void NormaliseChunking(uint32_t length, uint32_t& alignment, uint32_t& chunkSize)
{
    if (alignment == 0)
        alignment = 1;
    if (chunkSize == 0)
        chunkSize = length == 0 ? 1 : length;
}
} // namespace

void GfxCommandQueue::WriteLargeData(const void* data, uint32_t length, uint32_t alignment,
                                     uint32_t chunkSize)
{
    NormaliseChunking(length, alignment, chunkSize);
    WriteValue<uint32_t>(length);
    const uint8_t* source = static_cast<const uint8_t*>(data);
    for (uint32_t offset = 0; offset < length; offset += chunkSize)
    {
        uint32_t chunk = std::min(chunkSize, length - offset);
        uint32_t start = Align(m_Writer->position, alignment);
        uint32_t end = start + Align(chunk, alignment);
        if (end > m_Writer->end && !WriterWrapOrWait(start, end))
            break; // the queue takes nothing more
        std::memcpy(m_Buffer + start, source + offset, chunk);
        m_Writer->position = end;
        WriteValue<uint32_t>(kLargeDataMarker);
        CommitWrite();
        if (length - offset <= chunkSize)
            break; // also keeps offset from overflowing
    }
    CommitWrite();
}

void GfxCommandQueue::ReadLargeData(void* destination, uint32_t length, uint32_t alignment,
                                    uint32_t chunkSize)
{
    NormaliseChunking(length, alignment, chunkSize);
    ReadValue<uint32_t>(); // the caller knows the length
    uint8_t* target = static_cast<uint8_t*>(destination);
    for (uint32_t offset = 0; offset < length; offset += chunkSize)
    {
        uint32_t chunk = std::min(chunkSize, length - offset);
        const void* source = GetReadDataPointer(Align(chunk, alignment), alignment);
        if (target != nullptr)
            std::memcpy(target + offset, source, chunk);
        ReadValue<uint32_t>(); // marker
        CommitRead();
        if (length - offset <= chunkSize)
            break;
    }
}
