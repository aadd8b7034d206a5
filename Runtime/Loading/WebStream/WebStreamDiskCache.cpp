/*
 * Writes the files inside a web archive into a temporary cache folder while the body arrives, then
 * moves that folder into place as the cache entry. Both readers own a WebStreamCacheWriter and
 * drive it in the same order: ReserveSpace, DirectoryRead, WriteOut with rising positions, and at
 * completion Commit. Failures are put into the reader's m_Error, and an error standing there keeps
 * the later steps from running. The writer works on the reader's m_Files under the reader's
 * m_Mutex, and its destructor deletes the folder unless Commit has moved it.
 */
#include "Runtime/Loading/WebStream/WebStreamDiskCache.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Loading/WebStream/DownloadCache.h"

#include <algorithm>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <unistd.h>

namespace
{
const char kLockFileName[] = "__lock";
const char kInfoFileName[] = "__info";
const char kNoSpaceError[] = "Not enough space in cache to write file.";
const char kWriteError[] = "Couldn't write to cache file!";
const char kHeaderError[] = "Couldn't write cache header file.";
const char kRemoveError[] = "Couldn't remove existing cached file.";
const char kMoveError[] = "Couldn't move cache data into place.";
const char kDirectoryError[] = "Invalid Velmo Web File (Can't read Directory).";
// Stored archives are written out in steps of at most this many bytes.
constexpr size_t kCopyStep = 0x40000;

// Goes down the tree depth first. Each listed entry is used as a path as it stands, without
// joining it to the folder; a folder that can't be listed is skipped silently.
void ExcludeTreeFromBackup(const std::string& folder)
{
    std::set<std::string> entries;
    if (!ListDirectory(folder, entries))
        return;
    for (const std::string& entry : entries)
    {
        ExcludeFileFromBackup(entry);
        if (IsDirectory(entry))
            ExcludeTreeFromBackup(entry);
    }
}
} // namespace

// ---------------------------------------------------------------- writer

WebStreamCacheWriter::WebStreamCacheWriter(const std::string& url, int32_t version)
    : m_URL(url), m_Version(version)
{
    // The manager cleans up stale temporary folders when it is made: it must
    // exist before this reader makes its own.
    DownloadCacheManager::Get();
    // A constructor can't report an error here, so an empty m_TemporaryFolder stands for the
    // failure: ReserveSpace and Commit both test it and turn it into the write error.
    m_TemporaryFolder = CreateTemporaryCacheFolder();
    if (m_TemporaryFolder.empty())
        return;
    const std::string lockPath = JoinPath(m_TemporaryFolder, kLockFileName);
    // The lock lives as long as this descriptor is open, which is why it is kept in a member.
    // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and holding the
    // lock on. LOCK_NB makes the call return at once rather than wait.
    m_LockFile = open(lockPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_LockFile >= 0)
        flock(m_LockFile, LOCK_EX | LOCK_NB);
}

WebStreamCacheWriter::~WebStreamCacheWriter()
{
    CloseFiles();
    if (!m_TemporaryFolder.empty() && IsDirectory(m_TemporaryFolder))
        DeleteFileOrDirectory(m_TemporaryFolder);
}

void WebStreamCacheWriter::CloseFiles()
{
    m_DataFile.Close();
    m_CurrentFileName.clear();
    if (m_LockFile >= 0)
    {
        close(m_LockFile);
        m_LockFile = -1;
    }
}

bool WebStreamCacheWriter::ReserveSpace(uint64_t size, std::string& error)
{
    if (m_TemporaryFolder.empty())
    {
        error = kWriteError;
        return false;
    }
    DownloadCache& cache = DownloadCacheManager::Get().GetCurrentCache();
    const uint64_t free = (uint64_t)(cache.GetMaximumSize() - cache.GetBytesUsed());
    // The cache is asked to make room only when the free space is too small: with a maximum of 100
    // and 70 in use, a size of 30 passes at once and 31 goes to FreeSpace.
    if (size > free && !cache.FreeSpace(size))
    {
        error = kNoSpaceError;
        return false;
    }
    return true;
}

void WebStreamCacheWriter::DirectoryRead(FileStream& stream, std::string& error)
{
    Mutex::AutoLock lock(stream.m_Mutex);
    const std::vector<WebStreamDirectoryEntry>& files = stream.m_Files;
    m_Order.clear();
    for (size_t i = 0; i < files.size(); i++)
    {
        // The entry's own files live beside the archive's: a contained file
        // of the same name would replace them.
        if (files[i].name == kLockFileName || files[i].name == kInfoFileName)
        {
            error = kWriteError;
            return;
        }
        m_Order.push_back(i);
    }
    // Indices are sorted, not the entries, so m_Files keeps the directory's own order, which
    // Commit uses for the list of names. WriteOut relies on the order by first byte to have one
    // file open at a time.
    std::stable_sort(m_Order.begin(), m_Order.end(),
                     [&](size_t a, size_t b) { return files[a].begin < files[b].begin; });
    // Files without bytes are never reached by a written range.
    for (const WebStreamDirectoryEntry& file : files)
    {
        if (file.end != file.begin)
            continue;
        const std::string path = JoinPath(m_TemporaryFolder, file.name);
        // A name may contain folders, as in "a/b", so the parent folder has to exist before the
        // file is opened.
        CreateDirectoryRecursive(DeleteLastPathComponent(path));
        File empty;
        if (!empty.Open(path, kFileOpenWrite, kFileOpenSilent))
            error = kWriteError;
    }
}

// Cuts the range along the file borders. With files [100, 300) and [300, 500), position 200 and
// length 256, the first file gets 100 bytes at its offset 100 and is closed; the second gets the
// other 156 bytes, from data + 100, at its offset 0 and stays open for the next call.
void WebStreamCacheWriter::WriteOut(FileStream& stream, uint64_t position, const uint8_t* data, size_t length,
                                    std::string& error)
{
    const uint64_t rangeEnd = position + length;
    Mutex::AutoLock lock(stream.m_Mutex);
    for (size_t index : m_Order)
    {
        if (index >= stream.m_Files.size())
            continue;
        const WebStreamDirectoryEntry& file = stream.m_Files[index];
        if (file.begin >= rangeEnd || file.end <= position)
            continue;
        // The name tells which file m_DataFile has open; this works because ReadWebStreamDirectory
        // refuses a directory that lists a name twice. A file that spans several calls stays open
        // between them.
        if (file.name != m_CurrentFileName)
        {
            // Files are visited in byte order and never overlap: the file
            // still open has had its last byte written unless writing it
            // failed.
            m_DataFile.Close();
            m_CurrentFileName.clear();
            const std::string path = JoinPath(m_TemporaryFolder, file.name);
            CreateDirectoryRecursive(DeleteLastPathComponent(path));
            if (!m_DataFile.Open(path, kFileOpenWrite, kFileOpenSilent))
            {
                // The name was cleared above, so no later step takes this file for the open one.
                // The remaining files of the range are still tried; the readers stop at the error
                // after the call.
                error = kWriteError;
                continue;
            }
            m_CurrentFileName = file.name;
        }
        const uint64_t from = std::max(position, file.begin);
        const uint64_t to = std::min(rangeEnd, file.end);
        if (!m_DataFile.Write((int64_t)(from - file.begin), data + (from - position), (size_t)(to - from)))
            error = kWriteError;
        else
            m_BytesWritten += (uint32_t)(to - from);
        if (to == file.end)
        {
            m_DataFile.Close();
            m_CurrentFileName.clear();
        }
    }
}

void WebStreamCacheWriter::Commit(FileStream& stream, std::string& error)
{
    DownloadCache& cache = DownloadCacheManager::Get().GetCurrentCache();
    if (m_TemporaryFolder.empty() || cache.GetPath(std::string(), true).empty())
    {
        error = kWriteError;
        return;
    }
    // The names are copied so that the stream's mutex is not held during the file access that
    // follows.
    std::vector<std::string> names;
    {
        Mutex::AutoLock lock(stream.m_Mutex);
        for (const WebStreamDirectoryEntry& file : stream.m_Files)
            names.push_back(file.name);
    }
    const size_t infoSize = WriteEntryInfo(m_TemporaryFolder, names);
    if (infoSize == 0)
    {
        error = kHeaderError;
        return;
    }
    // The info file counts towards the size that AddEntry is given for the entry.
    m_BytesWritten += (uint32_t)infoSize;
    // An older entry for the same URL and version is deleted only now, after the data and the info
    // file are written: a failure before this point leaves it in place.
    const std::string entryPath = cache.GetPath(DownloadCache::GetEntryName(m_URL, m_Version), false);
    if (IsDirectory(entryPath) && !DeleteFileOrDirectory(entryPath))
    {
        error = kRemoveError;
        return;
    }
    // The data file and the lock are closed before the move, and the lock file is deleted so that
    // it doesn't become part of the finished entry.
    CloseFiles();
    DeleteFileOrDirectory(JoinPath(m_TemporaryFolder, kLockFileName));
    if (!MoveFolder(m_TemporaryFolder, entryPath))
    {
        error = kMoveError;
        return;
    }
    // Hands the folder over: with the name empty the destructor has nothing to delete. After a
    // failed move the name is still set and the destructor removes the folder.
    m_TemporaryFolder.clear();
    ExcludeTreeFromBackup(entryPath);
    PrintConsole("%s cached to %s\n", m_URL.c_str(), entryPath.c_str());
    cache.AddEntry(entryPath, m_BytesWritten);
}

void WebStreamCacheWriter::RemoveExistingEntry(std::string& error)
{
    DownloadCache& cache = DownloadCacheManager::Get().GetCurrentCache();
    const std::string entryPath = cache.GetPath(DownloadCache::GetEntryName(m_URL, m_Version), false);
    if (!entryPath.empty() && IsDirectory(entryPath) && !DeleteFileOrDirectory(entryPath))
        error = kRemoveError;
}

// ---------------------------------------------------------------- compressed

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& url, int32_t version)
    : m_Writer(url, version)
{
}

// Called by ReadWebStreamDirectory. The null block pointer marks a file without bytes in memory,
// which CheckCRC passes over. Unlike the memory reader, this one lists a file before its bytes
// have arrived, since WriteOut needs its range beforehand. In the initializer end comes before
// begin.
void CompressedFileStreamDiskCache::AddFile(const std::string& name, uint64_t begin, uint64_t end)
{
    m_Files.push_back(WebStreamDirectoryEntry{name, end, nullptr, begin});
}

// ProcessData raises m_Decoded only after this call, so it still holds the position of the first
// byte in m_Output. The whole directory has to be in the first decoded piece: a failed read sets
// m_Error, and decoding ends there.
void CompressedFileStreamDiskCache::WriteDecompressed(size_t length)
{
    const uint64_t position = m_Decoded.load(std::memory_order_relaxed);
    if (position == 0 && !m_DirectoryRead)
    {
        if (!m_Writer.ReserveSpace(m_TotalSize, m_Error))
            return;
        if (!ReadWebStreamDirectory(*this, m_Output, length))
            return;
        m_Writer.DirectoryRead(*this, m_Error);
        if (!m_Error.empty())
            return;
        m_DirectoryRead = true;
    }
    if (!m_DirectoryRead)
        return;
    // Limits the piece to the declared size: with a total of 1000 and position 900, a length of
    // 256 becomes 100. The inner min keeps the unsigned subtraction from wrapping when position is
    // beyond the total.
    const size_t count = (size_t)std::min<uint64_t>(length, m_TotalSize - std::min(position, m_TotalSize));
    m_Writer.WriteOut(*this, position, m_Output, count, m_Error);
}

void CompressedFileStreamDiskCache::Complete()
{
    // An earlier error is kept, as it tells more than the general directory error.
    if (!m_DirectoryRead && m_Error.empty())
        m_Error = kDirectoryError;
    if (!m_Error.empty())
        return;
    m_Writer.Commit(*this, m_Error);
    if (m_Error.empty())
        ReleaseDecoder();
}

void CompressedFileStreamDiskCache::Abort()
{
    m_Writer.RemoveExistingEntry(m_Error);
    ReleaseDecoder();
}

// ---------------------------------------------------------------- stored

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(const std::string& url, int32_t version,
                                                                 uint64_t expectedSize)
    : UncompressedFileStream(expectedSize), m_Writer(url, version)
{
}

void UncompressedFileStreamDiskCache::AddFile(const std::string& name, uint64_t begin, uint64_t end)
{
    m_Files.push_back(WebStreamDirectoryEntry{name, end, nullptr, begin});
}

void UncompressedFileStreamDiskCache::ProcessData(const uint8_t* data, size_t length)
{
    if (!m_Error.empty() || length == 0 || m_Received.load(std::memory_order_relaxed) > m_ExpectedSize)
        return;
    while (length > 0)
    {
        // 600000 bytes go out as 262144, 262144 and 75712.
        const size_t step = std::min(length, kCopyStep);
        WriteStep(data, step);
        if (!m_Error.empty())
            return;
        data += step;
        length -= step;
    }
}

void UncompressedFileStreamDiskCache::WriteStep(const uint8_t* data, size_t length)
{
    const uint64_t received = m_Received.load(std::memory_order_relaxed);
    if (m_DirectoryRead)
    {
        m_Writer.WriteOut(*this, received, data, length, m_Error);
        m_Received.store(received + length, std::memory_order_release);
        return;
    }
    // The directory may arrive split over steps: the body's first bytes are
    // gathered, as far as the first block (where a memory reader looks for
    // the directory too), until it reads. Until then m_Leading holds every
    // byte received.
    const size_t keep = std::min(length, kWebStreamBlockSize - m_Leading.size());
    m_Leading.insert(m_Leading.end(), data, data + keep);
    m_Received.store(received + length, std::memory_order_release);
    if (!ReadWebStreamDirectory(*this, m_Leading.data(), m_Leading.size()))
    {
        // Any failure is forgiven while the first block isn't full and more bytes are expected, as
        // a directory cut short can't be told from a bad one. The next step parses again from the
        // first byte. Once the block is full or the expected size has arrived, the error stands.
        if (m_Leading.size() < kWebStreamBlockSize && received + length < m_ExpectedSize)
            m_Error.clear(); // more of the directory is still to come
        return;
    }
    if (!m_Writer.ReserveSpace(m_ExpectedSize, m_Error))
        return;
    m_Writer.DirectoryRead(*this, m_Error);
    if (!m_Error.empty())
        return;
    m_DirectoryRead = true;
    // The swap empties m_Leading, and the gathered bytes are freed when this step returns.
    std::vector<uint8_t> leading;
    leading.swap(m_Leading);
    m_Writer.WriteOut(*this, 0, leading.data(), leading.size(), m_Error);
    // The rest of the step didn't fit into m_Leading. If 100 bytes were missing to a full block
    // and the step brought 300, the other 200 are written here. As m_Leading held the body from
    // byte 0, its size is their position.
    if (keep < length)
        m_Writer.WriteOut(*this, leading.size(), data + keep, length - keep, m_Error);
}

void UncompressedFileStreamDiskCache::Complete()
{
    if (!m_DirectoryRead && m_Error.empty())
        m_Error = kDirectoryError;
    if (!m_Error.empty())
        return;
    m_Writer.Commit(*this, m_Error);
}

// Removes only a finished entry of the same URL and version; the temporary folder goes with the
// writer's destructor.
void UncompressedFileStreamDiskCache::Abort()
{
    m_Writer.RemoveExistingEntry(m_Error);
}
