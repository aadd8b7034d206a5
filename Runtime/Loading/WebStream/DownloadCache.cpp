/*
 * Keeps downloaded archives in per-entry folders on disk and an in-memory index of them ordered by
 * write time. The manager is made under a global mutex and owns the current cache, whose
 * constructor starts a thread that sizes each existing entry folder and passes it to AddEntry.
 * AddEntry and FreeSpace change the index and the byte count under the cache's mutex, and m_Ready
 * both reports the end of the scan and tells it to stop. Info files carry the write times from one
 * run to the next.
 */
#include "Runtime/Loading/WebStream/DownloadCache.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Core/StringHelpers.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <sys/stat.h>

namespace
{
const char kInfoFileName[] = "__info";
const char kSharedFolderName[] = "Shared";
const char kTempFolderName[] = "Temp";
// With this limit the first check in FreeSpace passes for realistic sizes, so entries of the
// shared cache go by age in the scan and not for lack of room.
constexpr int64_t kSharedMaximumSize = INT64_MAX;

int64_t Now()
{
    return (int64_t)std::time(nullptr);
}

// Text numbers read as the info files store them: leading digits of a
// signed 32-bit decimal, 0 when there are none.
int32_t ParseInt32(const std::string& text)
{
    return (int32_t)std::strtol(text.c_str(), nullptr, 10);
}

// Writes the text to path ("wb"), marked as excluded from backup; the bytes
// written when all of it was.
size_t WriteInfoFile(const std::string& path, const std::string& text)
{
    FILE* stream = OpenFileWithMode(path, kFileOpenWrite);
    if (stream == nullptr)
        return 0;
    ExcludeFileFromBackup(path);
    const size_t written = std::fwrite(text.data(), 1, text.size(), stream);
    // The result of closing counts too, because buffered bytes may fail to reach the disk only
    // then. The stream is closed even after a short write.
    const bool closed = std::fclose(stream) == 0;
    return written == text.size() && closed ? text.size() : 0;
}

std::mutex g_ManagerMutex;
DownloadCacheManager* g_Manager = nullptr;
} // namespace

std::string SHA1Hex(const void* data, size_t length)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(data, length, digest, &digestLength, EVP_sha1(), nullptr) != 1)
        return std::string();
    std::string hex;
    hex.reserve(digestLength * 2);
    // Two digits per byte keep the width fixed: 0x0a gives "0a", and the 20 bytes of the digest
    // give 40 characters. A failed digest gives an empty string.
    for (unsigned int i = 0; i < digestLength; i++)
        hex += FormatString("%02x", digest[i]);
    return hex;
}

std::string GetCacheRootFolder()
{
    const std::string library = GetApplicationLibraryFolder();
    return library.empty() ? library : JoinPath(library, "VelmoCache");
}

std::string GetCacheFolder(const std::string& relativePath, bool create)
{
    const std::string root = GetCacheRootFolder();
    if (root.empty())
        return root;
    const std::string folder = relativePath.empty() ? root : JoinPath(root, relativePath);
    // Without create the path is returned whether or not the folder exists, so such callers test
    // for it themselves.
    if (create && !IsDirectory(folder) && !CreateDirectoryRecursive(folder))
        return std::string();
    return folder;
}

std::string CreateTemporaryCacheFolder()
{
    // A fresh random (version 4) UUID, written as four 32-bit groups read in
    // little-endian order, most significant digit first.
    uint8_t uuid[16];
    if (RAND_bytes(uuid, sizeof(uuid)) != 1)
        return std::string();
    // Byte 6 gets the version in its high half (0xAB becomes 0x4B) and byte 8 the variant in its
    // top two bits (0xFF becomes 0xBF). The remaining 122 bits stay random.
    uuid[6] = (uint8_t)((uuid[6] & 0x0f) | 0x40);
    uuid[8] = (uint8_t)((uuid[8] & 0x3f) | 0x80);
    std::string name;
    for (int group = 0; group < 4; group++)
    {
        const uint8_t* bytes = uuid + group * 4;
        // The bytes 01 02 03 04 print as "04030201". Four such groups make a name of 32 characters
        // without dashes.
        const uint32_t value = (uint32_t)bytes[0] | ((uint32_t)bytes[1] << 8) | ((uint32_t)bytes[2] << 16) |
                               ((uint32_t)bytes[3] << 24);
        name += FormatString("%08x", value);
    }
    return GetCacheFolder(JoinPath(kTempFolderName, name), true);
}

uint32_t GetFolderSize(const std::string& folder)
{
    std::set<std::string> entries;
    if (!IsDirectory(folder) || !ListDirectory(folder, entries))
        return 0;
    uint32_t size = 0;
    for (const std::string& entry : entries)
    {
        if (IsDirectory(entry))
            size += GetFolderSize(entry);
        else
            size += (uint32_t)GetFileLength(entry);
    }
    return size;
}

size_t WriteEntryInfo(const std::string& folder, const std::vector<std::string>& fileNames)
{
    // Two files "a" and "b" written at time 500 give the lines -1, 500, 2, a, b. Names are
    // separated by line ends alone, so a name must not contain one.
    std::string text = FormatString("-1\n%i\n%i\n", (int32_t)Now(), (int32_t)fileNames.size());
    for (const std::string& name : fileNames)
        text += name + "\n";
    return WriteInfoFile(JoinPath(folder, kInfoFileName), text);
}

bool ReadEntryInfo(const std::string& folder, int64_t& writeTime, std::vector<std::string>* fileNames)
{
    std::string text;
    if (!ReadFileToString(text, JoinPath(folder, kInfoFileName)))
        return false;
    const std::vector<std::string> lines = SplitString(text, text.size(), '\n');
    // The negative first line marks an entry's info. The cache's own file has the same name but
    // starts with its expiration time, so a positive time there is refused here.
    if (lines.size() < 3 || ParseInt32(lines[0]) >= 0)
        return false;
    const int64_t time = ParseInt32(lines[1]);
    const int32_t count = ParseInt32(lines[2]);
    // At least three lines are certain by now, so the unsigned subtraction cannot wrap. A count of
    // 2 needs five lines; a count of zero or less gives an empty list. The outputs are written
    // only after these checks, so a failed read leaves them untouched.
    if (count > 0 && lines.size() - 3 < (size_t)count)
        return false;
    writeTime = time;
    if (fileNames != nullptr)
        fileNames->assign(lines.begin() + 3, lines.begin() + 3 + (count > 0 ? count : 0));
    return true;
}

bool MoveFolder(const std::string& from, const std::string& to)
{
    return RenameFile(from, to);
}

// ---------------------------------------------------------------- cache

DownloadCache::DownloadCache(const std::string& folderName, int64_t maximumSize)
{
    m_FolderName = folderName;
    m_MaximumSize = maximumSize;
    // For an existing folder this renews the stored expiration time before it is read back below.
    // A new cache has no info file yet and keeps the time computed from the clock.
    if (IsDirectory(GetPath(std::string(), false)))
        WriteCacheInfo(true);
    m_ExpirationTime = Now() + m_ExpirationDelay;
    std::string text;
    if (ReadFileToString(text, GetPath(kInfoFileName, false)))
        m_ExpirationTime = ParseInt32(text);
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Index.clear();
        m_BytesUsed = 0;
    }
    m_Ready.store(false, std::memory_order_release);
    m_ScanThread.SetName("VelmoCacheScan");
    // Started last, because the scan uses the folder name, the index and m_Ready, which must be
    // set up by then.
    m_ScanThread.Run(&ScanThreadMain, this);
}

DownloadCache::~DownloadCache()
{
    // Scan takes a set m_Ready as its sign to stop, so this has to come before the wait. The wait
    // belongs in this body: m_Index and m_Mutex are declared after m_ScanThread and so are
    // destroyed before it, while the scan still uses them.
    m_Ready.store(true, std::memory_order_release);
    m_ScanThread.WaitForExit(true);
}

void* DownloadCache::ScanThreadMain(void* userData)
{
    static_cast<DownloadCache*>(userData)->Scan();
    return nullptr;
}

void DownloadCache::Scan()
{
    std::set<std::string> entries;
    const std::string folder = GetPath(std::string(), false);
    if (!folder.empty())
        ListDirectory(folder, entries);
    for (const std::string& entry : entries)
    {
        // Tested between entries only, so a stop still waits for the folder being measured. After
        // a stop the info file is written from what has been indexed so far.
        if (IsReady() || m_ScanThread.IsQuitRequested())
            break;
        if (IsDirectory(entry))
            AddEntry(entry, GetFolderSize(entry));
    }
    // Taken only after the loop, as AddEntry locks the mutex itself. Ready is set once the index
    // is filled and the info written.
    Mutex::AutoLock lock(m_Mutex);
    WriteCacheInfo(false);
    m_Ready.store(true, std::memory_order_release);
}

void DownloadCache::WaitForScan()
{
    m_ScanThread.WaitForExit(false);
}

void DownloadCache::WriteCacheInfo(bool refresh)
{
    const std::string folder = GetPath(std::string(), false);
    if (folder.empty() || !IsDirectory(folder))
        return;
    if (refresh)
        m_ExpirationTime = Now() + m_ExpirationDelay;
    // The first key of the multimap is the oldest write time; 0 stands for an empty index, as when
    // the constructor calls this.
    const int64_t oldest = m_Index.empty() ? 0 : m_Index.begin()->first;
    WriteInfoFile(JoinPath(folder, kInfoFileName),
                  FormatString("%llu\n%d\n%llu\n", (unsigned long long)m_ExpirationTime, 1,
                               (unsigned long long)oldest));
}

std::string DownloadCache::GetEntryName(const std::string& url, int32_t version)
{
    // The whole URL names the entry, so two archives whose file names are
    // the same ("http://a/x/level" and "http://b/y/level") never replace
    // each other; the query (session tokens, say) and the fragment do not.
    std::string name = url.substr(0, url.find_first_of("?#"));
    // "level?s=1" with version 3 is hashed as "level@3". Version 0 adds no suffix.
    if (version != 0)
        name += FormatString("@%d", version);
    return SHA1Hex(name.data(), name.size());
}

std::string DownloadCache::GetPath(const std::string& name, bool create) const
{
    return GetCacheFolder(name.empty() ? m_FolderName : JoinPath(m_FolderName, name), create);
}

int64_t DownloadCache::GetBytesUsed() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BytesUsed;
}

std::vector<std::string> DownloadCache::GetEntryFolders() const
{
    Mutex::AutoLock lock(m_Mutex);
    std::vector<std::string> folders;
    for (const auto& entry : m_Index)
        folders.push_back(entry.second.folder);
    return folders;
}

// Call this once per folder: entries are not matched by folder, and each call adds the size again.
void DownloadCache::AddEntry(const std::string& folder, int64_t size)
{
    int64_t writeTime = 0;
    if (!ReadEntryInfo(folder, writeTime, nullptr))
        writeTime = 0;
    // At time 20000000 the limit is 7040000: an entry stamped 7000000 is deleted, one stamped
    // 7040000 stays. An unreadable info gives 0, which is kept here but sorts first, so FreeSpace
    // tries it before the dated entries.
    if (writeTime >= 1 && writeTime < Now() - m_ExpirationDelay)
    {
        DeleteFileOrDirectory(folder);
        return;
    }
    Mutex::AutoLock lock(m_Mutex);
    m_BytesUsed += size;
    // A multimap inserts after the entries of an equal key.
    m_Index.insert(std::make_pair(writeTime, Entry{folder, size, writeTime}));
}

// Deletes from the oldest entry on and stops as soon as there is room. With a maximum of 100, 90
// used and 30 needed, dropping entries of 10 and 15 leaves 65 used and 35 free. Entries in use or
// not deletable are passed over, so the result can be false after some were deleted. The mutex is
// held throughout, and other users of the index wait for the disk work.
bool DownloadCache::FreeSpace(uint64_t bytesNeeded)
{
    Mutex::AutoLock lock(m_Mutex);
    auto enough = [&]() { return (uint64_t)(m_MaximumSize - m_BytesUsed) >= bytesNeeded; };
    if (enough())
        return true;
    for (auto it = m_Index.begin(); it != m_Index.end();)
    {
        const Entry& entry = it->second;
        bool drop = false;
        if (!IsDirectory(entry.folder))
            drop = true;
        else if (!IsPathInUse(entry.folder))
            drop = DeleteFileOrDirectory(entry.folder);
        if (drop)
        {
            // The size is subtracted before the erase, because entry refers into the node that the
            // erase frees.
            m_BytesUsed -= entry.size;
            it = m_Index.erase(it);
        }
        else
            ++it;
        if (enough())
            break;
    }
    return enough();
}

// ---------------------------------------------------------------- manager

DownloadCacheManager& DownloadCacheManager::Get()
{
    // Decode threads of several cached downloads may ask at once.
    std::lock_guard<std::mutex> lock(g_ManagerMutex);
    // The constructor runs with the mutex held, so nothing it calls may come back to Get. It
    // starts the scan without waiting for it, which keeps the lock short.
    if (g_Manager == nullptr)
        g_Manager = new DownloadCacheManager();
    return *g_Manager;
}

DownloadCacheManager::DownloadCacheManager()
{
    SetupCache(kSharedFolderName, kSharedMaximumSize);
    CleanTemporaryFolders();
}

DownloadCacheManager::~DownloadCacheManager()
{
    delete m_Current;
}

void DownloadCacheManager::SetupCache(const std::string& folderName, int64_t maximumSize)
{
    // The old cache goes first, so its scan thread has ended before a new one can start on the
    // same folder.
    delete m_Current;
    m_Current = nullptr;
    m_Current = new DownloadCache(folderName, maximumSize);
}

void DownloadCacheManager::CleanTemporaryFolders()
{
    const std::string temp = GetCacheFolder(kTempFolderName, false);
    std::set<std::string> entries;
    if (temp.empty() || !ListDirectory(temp, entries))
        return;
    for (const std::string& entry : entries)
    {
        // A folder whose "__lock" is held belongs to a download still being
        // written by another process.
        const bool living =
            IsDirectory(entry) && IsRegularFile(JoinPath(entry, "__lock")) && IsPathInUse(entry);
        // Plain files lying directly in the folder are deleted as well, since only a directory can
        // count as living.
        if (!living)
            DeleteFileOrDirectory(entry);
    }
}

void ShutdownDownloadCache()
{
    DownloadCacheManager* manager = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_ManagerMutex);
        manager = g_Manager;
        g_Manager = nullptr;
    }
    // Deleted outside the lock, because the destructor waits for the scan thread. References
    // obtained from Get are invalid from here on; without a manager this does nothing.
    delete manager;
}
