/*
 * Bytes pass from QueueData through a bounded queue to DecodeLoop, whose ProcessChunk parses the
 * header out of the first chunk and feeds the rest to the reader. The queue is shared under the
 * wakeup mutex, and results cross threads as atomics stored after the data they announce.
 * UpdateProgress turns the reader's processed size into complete levels and readiness. A failure
 * ends the decode thread, while the loader object stays until its last Release, so the error can
 * still be read.
 */
#include "Runtime/Loading/WebStream/WebStreamLoader.h"

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Loading/WebStream/DownloadCache.h"
#include "Runtime/Loading/WebStream/WebStreamDiskCache.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
const size_t kChunkSize = 0x20000;
// TakeChunk wants a count below this, so one loader holds at most 9 chunks, 9 * 131,072 =
// 1,179,648 bytes, between download and decoder.
const int kMaxChunksInFlight = 10;
const size_t kPooledChunks = 4;
// The decode thread looks for data at least this often.
const auto kPollInterval = std::chrono::milliseconds(50);

// The global loader lock guards the list, every reference count and reader
// creation.
Mutex& GlobalLock()
{
    static Mutex* lock = new Mutex();
    return *lock;
}
std::vector<WebStreamLoader*>& LoaderList()
{
    static std::vector<WebStreamLoader*>* list = new std::vector<WebStreamLoader*>();
    return *list;
}

std::mutex g_PoolMutex;
std::vector<uint8_t*> g_Pool;
} // namespace

// Wakes the decode thread on new data or quit, and a data callback waiting
// for a free chunk.
struct WebStreamLoader::Wakeup
{
    std::mutex mutex; // also the queue lock
    std::condition_variable changed;
};

WebStreamLoader::WebStreamLoader(const std::string& cacheURL, int32_t version, uint32_t crc)
    : m_CacheURL(cacheURL), m_Version(version), m_CRC(crc), m_HasCacheURL(!cacheURL.empty()),
      m_Wakeup(new Wakeup())
{
    m_Thread.SetName("VelmoWebStream");
    {
        Mutex::AutoLock lock(GlobalLock());
        LoaderList().push_back(this);
        m_Linked = true;
    }
    m_Thread.Run(&DecodeThreadMain, this);
}

WebStreamLoader::~WebStreamLoader()
{
    {
        std::lock_guard<std::mutex> lock(m_Wakeup->mutex);
        m_Quit.store(true, std::memory_order_release);
    }
    m_Wakeup->changed.notify_all();
    // The reader and the queued chunks are freed after the join, because the decode thread works
    // on both until it exits.
    m_Thread.WaitForExit(false);
    delete m_Reader;
    m_Reader = nullptr;
    for (Chunk& chunk : m_Queue)
        ReturnChunk(chunk.buffer);
    m_Queue.clear();
    Unlink();
}

void WebStreamLoader::Unlink()
{
    Mutex::AutoLock lock(GlobalLock());
    if (!m_Linked)
        return;
    std::vector<WebStreamLoader*>& list = LoaderList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_Linked = false;
}

void WebStreamLoader::AddRef()
{
    Mutex::AutoLock lock(GlobalLock());
    m_RefCount++;
}

void WebStreamLoader::Release()
{
    bool destroy = false;
    {
        Mutex::AutoLock lock(GlobalLock());
        // Decided on the count before the decrement: 2 keeps the loader, 1 destroys it, and so
        // does 0, the count before the first AddRef.
        destroy = m_RefCount <= 1;
        m_RefCount--;
    }
    // Destroyed outside the lock: the decode thread may need it to finish.
    if (destroy)
        delete this;
}

int32_t WebStreamLoader::GetRefCount() const
{
    Mutex::AutoLock lock(GlobalLock());
    return m_RefCount;
}

std::string WebStreamLoader::GetError() const
{
    // The decode thread writes m_Error without a lock, so it is read here only after the flag that
    // Fail stores behind it has been seen.
    if (!HasFailed())
        return std::string();
    return m_Error;
}

bool WebStreamLoader::IsDone() const
{
    if (HasFailed())
        return true;
    return (m_CRC == 0 || IsFinished()) && IsReady();
}

void WebStreamLoader::SetThreadPriority(int priority)
{
    m_Thread.SetPriority((ThreadPriority)priority);
}

uint8_t* WebStreamLoader::TakeChunk()
{
    for (;;)
    {
        // Claims a place first and gives it back if that was one too many: with 8 chunks in flight
        // the sum is 9 and passes, with 9 it is 10 and the caller waits.
        if (m_ChunksInFlight.fetch_add(1) + 1 < kMaxChunksInFlight)
            break;
        m_ChunksInFlight.fetch_sub(1);
        // A failed loader's decode thread takes no more chunks, so the wait below would not end.
        if (HasFailed())
            return nullptr;
        // The decode thread lags by 9 chunks: wait for it to return one.
        std::unique_lock<std::mutex> lock(m_Wakeup->mutex);
        m_Wakeup->changed.wait_for(lock, kPollInterval);
    }
    {
        std::lock_guard<std::mutex> lock(g_PoolMutex);
        if (!g_Pool.empty())
        {
            uint8_t* chunk = g_Pool.back();
            g_Pool.pop_back();
            return chunk;
        }
    }
    return static_cast<uint8_t*>(MallocWithLabel(kChunkSize, 16, kMemFileId));
}

void WebStreamLoader::ReturnChunk(uint8_t* chunk)
{
    m_ChunksInFlight.fetch_sub(1);
    {
        std::lock_guard<std::mutex> lock(g_PoolMutex);
        if (g_Pool.size() < kPooledChunks)
        {
            g_Pool.push_back(chunk);
            chunk = nullptr;
        }
    }
    if (chunk != nullptr)
        FreeWithLabel(chunk, kMemFileId);
    m_Wakeup->changed.notify_all();
}

void WebStreamLoader::QueueData(const uint8_t* data, size_t length, bool isDone)
{
    while (length > 0)
    {
        Chunk chunk{0, nullptr};
        {
            std::unique_lock<std::mutex> lock(m_Wakeup->mutex);
            // The unfilled last chunk leaves the queue while it is topped up, so the decode thread
            // cannot take it half written. 300,000 bytes into an empty queue make chunks of
            // 131,072, 131,072 and 37,856 bytes, and the next call first adds up to 93,216 to the
            // third. Calls must not overlap, or bytes could end up out of order.
            if (!m_Queue.empty() && m_Queue.back().used < kChunkSize)
            {
                chunk = m_Queue.back();
                m_Queue.pop_back();
            }
        }
        if (chunk.buffer == nullptr)
        {
            chunk.buffer = TakeChunk();
            if (chunk.buffer == nullptr)
                break; // failed: the rest is dropped
        }
        const size_t step = std::min(kChunkSize - chunk.used, length);
        std::memcpy(chunk.buffer + chunk.used, data, step);
        chunk.used += step;
        data += step;
        length -= step;
        {
            std::lock_guard<std::mutex> lock(m_Wakeup->mutex);
            m_Queue.push_back(chunk);
        }
        m_Wakeup->changed.notify_all();
    }
    if (isDone)
    {
        {
            std::lock_guard<std::mutex> lock(m_Wakeup->mutex);
            m_AllDataQueued.store(true, std::memory_order_release);
        }
        m_Wakeup->changed.notify_all();
    }
}

void* WebStreamLoader::DecodeThreadMain(void* userData)
{
    static_cast<WebStreamLoader*>(userData)->DecodeLoop();
    return nullptr;
}

void WebStreamLoader::DecodeLoop()
{
    while (!m_Quit.load(std::memory_order_acquire))
    {
        // Read before the queue is looked at: QueueData sets it after the last push, so if it is
        // already true, an empty queue means the end of the data. Read afterwards, a last chunk
        // queued in between would be missed.
        const bool allQueued = m_AllDataQueued.load(std::memory_order_acquire);
        bool drained = false;
        for (;;)
        {
            Chunk chunk{0, nullptr};
            {
                std::lock_guard<std::mutex> lock(m_Wakeup->mutex);
                if (m_Queue.empty())
                {
                    drained = allQueued;
                    break;
                }
                // Until the download ends, a partly filled chunk stays queued for QueueData to top
                // up.
                if (m_Queue.front().used < kChunkSize && !allQueued)
                    break;
                chunk = m_Queue.front();
                m_Queue.pop_front();
            }
            const bool ok = ProcessChunk(chunk.buffer, chunk.used);
            // The buffer may be refilled by any loader from here on, so a reader must not keep
            // pointers into it after ProcessData.
            ReturnChunk(chunk.buffer);
            if (!ok)
                return;
            if (m_Quit.load(std::memory_order_acquire))
                break;
        }
        if (drained)
        {
            if (CheckLength() && m_Reader != nullptr)
            {
                m_Reader->Complete();
                if (!m_Reader->m_Error.empty())
                    Fail(m_Reader->m_Error);
                // Stored after a possible Fail, so a thread that sees the loader finished also
                // sees that failure.
                m_Finished.store(true, std::memory_order_release);
            }
            return;
        }
        // The wait is timed because a notify may come between the queue check above and this line;
        // it then costs about 50 ms at most.
        std::unique_lock<std::mutex> lock(m_Wakeup->mutex);
        m_Wakeup->changed.wait_for(lock, kPollInterval);
    }
    if (m_Reader != nullptr)
        m_Reader->Abort();
}

void WebStreamLoader::Fail(const std::string& error)
{
    m_Error = error;
    m_Failed.store(true, std::memory_order_release);
    m_Quit.store(true, std::memory_order_release);
    m_Wakeup->changed.notify_all();
}

FileStream* WebStreamLoader::CreateReader(bool memoryOnly)
{
    // Used for stored archives, whose header ProcessChunk has checked to be no larger than the
    // file: 5,000 bytes with a 60-byte header leave 4,940. The compressed readers are not given
    // this value.
    const uint64_t storedSize = (uint64_t)m_Header.completeFileSize - m_Header.headerSize;
    const bool cached = !memoryOnly && !m_CacheURL.empty();
    FileStream* reader = nullptr;
    if (m_Header.compressed)
        reader = cached ? static_cast<FileStream*>(new CompressedFileStreamDiskCache(m_CacheURL, m_Version))
                        : new CompressedFileStreamMemory();
    else
        reader = cached ? static_cast<FileStream*>(
                              new UncompressedFileStreamDiskCache(m_CacheURL, m_Version, storedSize))
                        : new UncompressedFileStream(storedSize);
    reader->m_CRC = m_CRC;
    return reader;
}

bool WebStreamLoader::ProcessChunk(const uint8_t* data, size_t length)
{
    if (!IsHeaderParsed())
    {
        const WebStreamParseResult result = ParseWebStreamHeader(m_Header, data, data + length);
        // A stored body's size comes from the complete file size, which
        // archives before format 2 do not carry: nothing may be sized from
        // it, so such an archive is refused.
        const bool storedWithoutSize =
            result == kWebStreamHeaderParsed && !m_Header.compressed &&
            (m_Header.formatVersion < 2 || m_Header.completeFileSize < m_Header.headerSize);
        // Needing more data is an error here too. The first chunk is either full or the whole
        // download, so a header has to fit into 131,072 bytes.
        if (result != kWebStreamHeaderParsed || storedWithoutSize)
        {
            Fail("Invalid Velmo Web File (Can't parse header).");
            return false;
        }
        // Progress counts levels: an archive without any would never be
        // ready, and a waiting download never done.
        if (m_Header.levels.empty())
        {
            Fail("Invalid Velmo Web File (No levels).");
            return false;
        }
        std::string error;
        if (!m_Header.compressed &&
            !CheckWebStreamDecodedSize((uint64_t)m_Header.completeFileSize - m_Header.headerSize, error))
        {
            Fail(error);
            return false;
        }
        data += m_Header.headerSize;
        length -= m_Header.headerSize;
        m_HeaderParsed.store(true, std::memory_order_release);
    }
    bool created = false;
    if (m_Reader == nullptr)
    {
        Mutex::AutoLock lock(GlobalLock());
        m_Reader = CreateReader(false);
        created = true;
    }
    if (length > 0)
        m_Reader->ProcessData(data, length);
    if (m_Reader->m_Error.empty())
        return CheckLevelEnds(length > 0);
    // A fallback works for the chunk that created the reader, because no body bytes came before it
    // and it can be fed again from its start. Earlier chunks are not kept, so an error on a later
    // one fails the loader.
    if (created && HasCacheURL())
    {
        // The cache could not take the archive: the download goes on
        // uncached, decoded into memory.
        m_Reader->Abort();
        {
            // UpdateProgress reads m_Reader under this lock, so it meets the old reader or the new
            // one, not a deleted one.
            Mutex::AutoLock lock(GlobalLock());
            delete m_Reader;
            m_CacheURL.clear();
            m_HasCacheURL.store(false, std::memory_order_release);
            m_Reader = CreateReader(true);
        }
        if (length > 0)
            m_Reader->ProcessData(data, length);
        if (m_Reader->m_Error.empty())
            return CheckLevelEnds(length > 0);
    }
    Fail(m_Reader->m_Error);
    m_Reader->Abort();
    return false;
}

bool WebStreamLoader::CheckLevelEnds(bool bodyFed)
{
    // The body's size is known from the header for a stored archive, from
    // the LZMA header (read with the first body bytes) for a compressed one.
    if (m_LevelEndsChecked || (m_Header.compressed && !bodyFed))
        return true;
    m_LevelEndsChecked = true;
    const uint64_t total = m_Reader->GetTotalSize();
    for (const std::pair<uint32_t, uint32_t>& level : m_Header.levels)
    {
        // An end equal to the total is valid: in a body of 1,000 bytes a level ending at 1,000
        // completes with the last byte, one ending at 1,001 cannot.
        if (level.second > total)
        {
            // That level would never complete: the download would never be
            // done.
            Fail(FormatString("Invalid Velmo Web File (A level ends at %u, past the body of %llu bytes).",
                              level.second, (unsigned long long)total));
            m_Reader->Abort();
            return false;
        }
    }
    return true;
}

bool WebStreamLoader::CheckLength()
{
    if (HasFailed())
        return true;
    if (m_Reader != nullptr && m_Reader->GetProcessedSize() == m_Reader->GetTotalSize())
        return true;
    Fail("Bad file length.");
    m_Finished.store(true, std::memory_order_release);
    if (m_Reader != nullptr)
        m_Reader->Abort();
    return false;
}

void WebStreamLoader::UpdateProgress()
{
    Mutex::AutoLock lock(GlobalLock());
    if (HasFailed() || m_Reader == nullptr || !IsHeaderParsed())
        return;
    const int levelCount = (int)m_Header.levels.size();
    if (m_LevelsComplete >= levelCount)
        return;
    const uint64_t processed = m_Reader->GetProcessedSize();
    int complete = m_LevelsComplete;
    // Counts in table order and stops at the first level not there yet: ends of 100, 300 and 900
    // with 350 bytes processed give 2.
    while (complete < levelCount && m_Header.levels[(size_t)complete].second <= processed)
        complete++;
    if (complete == m_LevelsComplete)
        return;
    // Memory readers can list files while the body arrives. The disk-cache readers have to be
    // finished first, so their levels are counted together at the end.
    const int type = m_Reader->GetType();
    if (type == FileStream::kCompressedMemory || type == FileStream::kUncompressedMemory)
    {
        // The level count moves on only after the directory could be read; until then it stays as
        // it was and the next call tries again.
        if (!m_Reader->ReadDirectoryFromBlocks(true))
            return;
    }
    else if (!IsFinished())
        return;
    m_LevelsComplete = complete;
    m_Ready.store((uint32_t)m_LevelsComplete >= m_Header.levelsToLoadFirst, std::memory_order_release);
    // Unlink takes the global lock again while it is held here, so Mutex must let one thread lock
    // it twice.
    if (m_LevelsComplete >= levelCount)
        Unlink();
}

void WebStreamLoader::WaitForDecode()
{
    // After the join the processed size is final, so this one update sees the whole decoded body,
    // and a cached archive counts as finished.
    m_Thread.WaitForExit(false);
    UpdateProgress();
}

void UpdateAllWebStreamLoaders()
{
    Mutex::AutoLock lock(GlobalLock());
    // A copy: a loader whose levels are all complete leaves the list.
    const std::vector<WebStreamLoader*> loaders = LoaderList();
    for (WebStreamLoader* loader : loaders)
        loader->UpdateProgress();
}

void ShutdownWebStreamLoaders()
{
    std::vector<WebStreamLoader*> loaders;
    {
        Mutex::AutoLock lock(GlobalLock());
        loaders.swap(LoaderList());
        for (WebStreamLoader* loader : loaders)
        {
            // Keeps a later Unlink from searching the list for this loader. The loaders are not
            // deleted here; their holders still release them.
            loader->m_Linked = false;
            loader->m_Quit.store(true, std::memory_order_release);
            loader->m_Wakeup->changed.notify_all();
        }
    }
    // Joined without the global lock: a decode thread takes it to make its
    // reader.
    for (WebStreamLoader* loader : loaders)
        loader->m_Thread.WaitForExit(false);
    {
        // Emptied after the joins, because a decode thread hands its last chunk back to the pool
        // on its way out.
        std::lock_guard<std::mutex> lock(g_PoolMutex);
        for (uint8_t* chunk : g_Pool)
            FreeWithLabel(chunk, kMemFileId);
        g_Pool.clear();
    }
    ReleaseWebStreamDictionary();
    // After the decode threads: they write into the cache.
    ShutdownDownloadCache();
}

int GetWebStreamLoaderCount()
{
    Mutex::AutoLock lock(GlobalLock());
    return (int)LoaderList().size();
}

namespace
{
struct RegisterWebStreamShutdown
{
    // Runs during static initialization, so no other code has to register the shutdown function.
    RegisterWebStreamShutdown() { RegisterInitAndCleanup(nullptr, &ShutdownWebStreamLoaders, 0); }
} g_RegisterWebStreamShutdown;
} // namespace
