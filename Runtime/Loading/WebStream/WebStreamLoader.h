#pragma once
// Decodes one downloaded web-stream archive on a thread of its own while the
// download still runs. The download copies every received byte in
// (QueueData, main thread) as 128 KiB chunks; the decode thread parses the
// header, makes the archive reader and feeds it the body; once a frame the
// main thread counts the decoded levels (UpdateAllWebStreamLoaders) and
// decides when the archive is ready. Reference counted: the download and an
// asset bundle opened from it each hold one.
//
// Locks: the global loader lock (reference counts, the loader list, reader
// creation, progress) is taken before a loader's queue lock; shutdown never
// joins a decode thread while holding the global lock.
#include "Runtime/Core/Thread.h"
#include "Runtime/Loading/WebStream/WebStreamFile.h"
#include "Runtime/Objects/ObjectDefines.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class WebStreamLoader
{
public:
    // Starts the decode thread and enters the loader into the global list.
    // The reference count starts at 0: the creator adds its own.
    WebStreamLoader(const std::string& cacheURL, int32_t version, uint32_t crc);
    WebStreamLoader(const WebStreamLoader&) = delete;
    WebStreamLoader& operator=(const WebStreamLoader&) = delete;

    void AddRef();
    // Destroys the loader when the last reference goes.
    void Release();

    // Copies the bytes into chunks (waiting while 9 chunks are undecoded);
    // isDone: the download has delivered its last byte.
    void QueueData(const uint8_t* data, size_t length, bool isDone);
    // Failed, or the first levels are decoded and (no CRC, or finished).
    bool IsDone() const;
    // Main thread: counts the decoded levels and refreshes the directory.
    void UpdateProgress();
    // Joins the decode thread (all data must have been queued), then
    // updates the progress.
    void WaitForDecode();
    void SetThreadPriority(int priority);

    bool HasFailed() const { return m_Failed.load(std::memory_order_acquire); }
    bool IsFinished() const { return m_Finished.load(std::memory_order_acquire); }
    bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }
    bool IsHeaderParsed() const { return m_HeaderParsed.load(std::memory_order_acquire); }
    // The error that failed the archive (read it once HasFailed is true).
    std::string GetError() const;
    // Valid once the header is parsed.
    const WebStreamHeader& GetHeader() const { return m_Header; }
    // The archive reader; null until the header was parsed.
    FileStream* GetReader() const { return m_Reader; }
    int GetLevelsComplete() const { return m_LevelsComplete; }
    int32_t GetRefCount() const;
    // The archive is being written into the download cache (a cached
    // download whose cache took it).
    bool HasCacheURL() const { return m_HasCacheURL.load(std::memory_order_acquire); }

    // The asset bundle opened from this archive (0 for none).
    InstanceID m_AssetBundle = 0;

private:
    struct Chunk
    {
        size_t used;
        uint8_t* buffer;
    };
    friend void ShutdownWebStreamLoaders();
    friend void UpdateAllWebStreamLoaders();

    ~WebStreamLoader();
    static void* DecodeThreadMain(void* userData);
    void DecodeLoop();
    bool ProcessChunk(const uint8_t* data, size_t length);
    FileStream* CreateReader(bool memoryOnly);
    bool CheckLength();
    // Once the body's size is known: every level must end inside it.
    bool CheckLevelEnds(bool bodyFed);
    void Fail(const std::string& error);
    uint8_t* TakeChunk();
    void ReturnChunk(uint8_t* chunk);
    void Unlink();

    std::atomic<int32_t> m_ChunksInFlight{0};
    std::string m_CacheURL;
    int32_t m_Version;
    int m_LevelsComplete = 0;
    int32_t m_RefCount = 0;
    uint32_t m_CRC;
    std::atomic<bool> m_Ready{false};
    std::atomic<bool> m_HeaderParsed{false};
    std::atomic<bool> m_HasCacheURL;
    std::atomic<bool> m_Quit{false};
    std::atomic<bool> m_AllDataQueued{false};
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_Failed{false};
    bool m_Linked = false;
    bool m_LevelEndsChecked = false;
    std::string m_Error;
    WebStreamHeader m_Header;
    Thread m_Thread;
    FileStream* m_Reader = nullptr;
    std::deque<Chunk> m_Queue;
    struct Wakeup;
    std::unique_ptr<Wakeup> m_Wakeup;
};

// The player loop's once-a-frame step: progress of every listed loader.
void UpdateAllWebStreamLoaders();
// Engine shutdown: every listed loader's decode thread is stopped and joined
// (outside the global lock), the list emptied, the chunk pool, the shared
// LZMA dictionary and the download cache freed.
void ShutdownWebStreamLoaders();
// How many loaders are listed (tests).
int GetWebStreamLoaderCount();
