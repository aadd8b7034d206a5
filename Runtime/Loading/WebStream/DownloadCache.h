#pragma once
// The bundle download cache: downloaded web-stream archives kept on the
// device, one folder per URL and version, under the application's Library
// folder ("VelmoCache"). Layout:
//   root/"Shared"/"__info"            the cache's own info file
//   root/"Shared"/<entry name>/       one entry: the archive's files and "__info"
//   root/"Temp"/<temporary name>/     the working folder of one disk-cache reader
// The disk-cache readers (WebStreamDiskCache.h) write into a temporary
// folder and move it into place as a whole, so a half-written entry is never
// found under an entry name. The index of entries (oldest write time first)
// is filled by a scan thread when the cache is set up; entries not written
// for 150 days are deleted by that scan.
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Thread.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The SHA-1 digest of the bytes as 40 lower-case hexadecimal characters.
std::string SHA1Hex(const void* data, size_t length);

// The Library folder joined with "VelmoCache"; "" when there is no Library
// folder.
std::string GetCacheRootFolder();
// The root joined with the relative path (the root itself for an empty
// path); with create the folder is made with its parents, and "" is
// returned when that fails.
std::string GetCacheFolder(const std::string& relativePath, bool create);
// A new, uniquely named folder under root/"Temp" (parents made); "" when it
// cannot be made.
std::string CreateTemporaryCacheFolder();
// The sum of the sizes of all files below the folder, counted in 32 bits
// (0 for a missing folder).
uint32_t GetFolderSize(const std::string& folder);
// Writes folder/"__info" for an entry holding the named files, stamped with
// the current time. The bytes written; 0 when the file could not be written.
size_t WriteEntryInfo(const std::string& folder, const std::vector<std::string>& fileNames);
// Reads folder/"__info": false for a missing or invalid file.
bool ReadEntryInfo(const std::string& folder, int64_t& writeTime, std::vector<std::string>* fileNames);
bool MoveFolder(const std::string& from, const std::string& to);

class DownloadCache
{
public:
    static constexpr int32_t kExpirationDelay = 12960000; // 150 days

    // Sets the cache up over root/folderName and starts the scan of its
    // existing entries.
    DownloadCache(const std::string& folderName, int64_t maximumSize);
    // Stops the scan and waits for its thread.
    ~DownloadCache();
    DownloadCache(const DownloadCache&) = delete;
    DownloadCache& operator=(const DownloadCache&) = delete;

    // The entry folder name for a URL (without its query and fragment) and
    // version.
    static std::string GetEntryName(const std::string& url, int32_t version);
    // The cache's folder joined with name (the folder itself for ""); with
    // create the folder is made with its parents ("" on failure).
    std::string GetPath(const std::string& name, bool create) const;
    // True when, possibly after deleting the oldest entries not in use, the
    // maximum size minus the bytes used is at least bytesNeeded.
    bool FreeSpace(uint64_t bytesNeeded);
    // Indexes an entry folder of the given size; an entry whose info says it
    // was written more than 150 days ago is deleted instead.
    void AddEntry(const std::string& folder, int64_t size);

    int64_t GetMaximumSize() const { return m_MaximumSize; }
    int64_t GetBytesUsed() const;
    int64_t GetExpirationTime() const { return m_ExpirationTime; }
    // The indexed entry folders, oldest first.
    std::vector<std::string> GetEntryFolders() const;
    bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }
    // Waits until the scan of the existing entries has finished.
    void WaitForScan();

private:
    struct Entry
    {
        std::string folder;
        int64_t size;
        int64_t writeTime;
    };
    static void* ScanThreadMain(void* userData);
    void Scan();
    // Call with the mutex held (or before the scan starts).
    void WriteCacheInfo(bool refresh);

    std::string m_FolderName;
    int64_t m_ExpirationTime = 2147483647;
    int64_t m_BytesUsed = 0;
    int64_t m_MaximumSize = 0;
    int32_t m_ExpirationDelay = kExpirationDelay;
    Thread m_ScanThread;
    mutable Mutex m_Mutex;
    std::atomic<bool> m_Ready{false};
    // Oldest write time first; equal times keep their insertion order.
    std::multimap<int64_t, Entry> m_Index;
};

class DownloadCacheManager
{
public:
    // The manager, made on first use: the current cache becomes "Shared"
    // with no practical size limit, and temporary folders left behind by
    // interrupted downloads are deleted.
    static DownloadCacheManager& Get();
    DownloadCache& GetCurrentCache() { return *m_Current; }
    ~DownloadCacheManager();

private:
    DownloadCacheManager();
    void SetupCache(const std::string& folderName, int64_t maximumSize);
    void CleanTemporaryFolders();

    DownloadCache* m_Current = nullptr;
};

// Engine shutdown, after the web-stream loaders (whose decode threads write
// into the cache) have stopped: the cache stops its scan and is freed; the
// next Get makes a new manager.
void ShutdownDownloadCache();
