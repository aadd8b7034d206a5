/*
 * Resolves paths against a settable base folder and does file and folder work over stdio and POSIX
 * calls. Streams are opened through OpenFileWithMode, which turns the mode into a stdio string and
 * the path into an absolute one. File keeps such a stream with a tracked offset, so that
 * sequential accesses need no seek, while the whole-file helpers open, act and close within one
 * call. The recursive folder functions are built from the single-level tests and calls. The
 * application folders are worked out from the environment or the executable's location, and some
 * getters also create them. The bundle path has a mutex; the base folder and the retry pause have
 * none.
 */
#include "Runtime/Core/FileUtilities.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Core/StringHelpers.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
// Set at start-up and emptied at shutdown on the main thread; read by every
// resolution.
std::string g_BaseFolder;

// A signal can end nanosleep early. It then writes the time still left into delay, so the loop
// sleeps only the remainder and not the whole pause again.
void SleepMilliseconds(int milliseconds)
{
    timespec delay;
    delay.tv_sec = milliseconds / 1000;
    // tv_nsec must stay below one billion, hence the split: 1500 ms becomes 1 s and 500000000 ns.
    delay.tv_nsec = (long)(milliseconds % 1000) * 1000000L;
    while (nanosleep(&delay, &delay) != 0 && errno == EINTR)
    {
    }
}

// Never null, because SetFileRetrySleepFunction puts the default back when given null; File::Open
// calls it without a check.
FileRetrySleepFunction g_RetrySleep = &SleepMilliseconds;

const char* StdioMode(int mode)
{
    switch (mode)
    {
    case kFileOpenRead:
        return "rb";
    case kFileOpenWrite:
        return "wb";
    // Needs an existing file: "r+b" neither creates nor truncates, unlike the two writing modes
    // around it.
    case kFileOpenReadWrite:
        return "r+b";
    case kFileOpenAppend:
        return "ab";
    default:
        return nullptr;
    }
}

void LogFileError(const std::string& message)
{
    ErrorString(message.c_str());
}
} // namespace

// ---------------------------------------------------------------------------
// File

File::File() : m_Position(0), m_Stream(nullptr), m_LastWasWrite(false) {}

// Unlike Close, this logs nothing when fclose fails to write out the buffered data.
File::~File()
{
    // Closing here rather than leaking the stream when a caller forgot to.
    if (m_Stream != nullptr)
        std::fclose(m_Stream);
}

// Close must come first, since it also empties m_Path. The path is kept when opening fails, so
// GetPath still names the file that was tried.
bool File::Open(const std::string& path, int mode, int flags)
{
    Close();
    m_Path = path;
    m_Stream = OpenFileWithMode(path, mode);
    m_Position = 0;
    m_LastWasWrite = false;
    if (m_Stream == nullptr && (flags & kFileOpenRetry))
    {
        // With the first try this makes five attempts and at most 800 ms of pauses. The cause of
        // the failure is not looked at, so a missing file is waited for as long as a briefly
        // unavailable one.
        for (int attempt = 0; attempt < 4 && m_Stream == nullptr; ++attempt)
        {
            g_RetrySleep(200);
            m_Stream = OpenFileWithMode(path, mode);
        }
    }
    if (m_Stream != nullptr)
    {
        if (mode == kFileOpenAppend)
        {
            // Append streams may report 0 until the first write; ask the end.
            if (std::fseek(m_Stream, 0, SEEK_END) == 0)
                m_Position = ftello(m_Stream);
            else
                m_Position = -1;
        }
        return true;
    }
    if (!(flags & kFileOpenSilent))
        LogFileError("Failed to open file at path: " + path);
    return false;
}

// Moves the stream only when needed. After a read of 100 bytes at offset 0, a read at 100 goes
// straight on, while a write at 100 seeks first. A position of -1 matches no valid offset, so the
// access after a failure has to seek again. The stream must be open; Read and Write check that
// before calling.
bool File::SeekTo(int64_t offset, bool forWrite)
{
    // A switch between reading and writing needs a seek even at the same offset.
    if (offset != m_Position || offset < 0 || forWrite != m_LastWasWrite)
    {
        if (offset < 0 || fseeko(m_Stream, (off_t)offset, SEEK_SET) != 0)
        {
            m_Position = -1;
            return false;
        }
        m_Position = offset;
    }
    m_LastWasWrite = forWrite;
    return true;
}

size_t File::Read(int64_t offset, void* buffer, size_t length)
{
    if (m_Stream == nullptr)
    {
        LogFileError("Reading failed because the file was not opened");
        return 0;
    }
    if (!SeekTo(offset, false))
        return 0;
    // The error and end-of-file marks of a stream stay set until cleared. Clearing them makes the
    // ferror test below speak of this read alone.
    std::clearerr(m_Stream);
    const size_t count = std::fread(buffer, 1, length, m_Stream);
    // A short count without an error is the end of the file and is returned as it is. After an
    // error the result is 0 even if some bytes have already reached the buffer.
    if (count < length && std::ferror(m_Stream))
    {
        // The stream's real offset is unknown after a failure; -1 makes the next access seek.
        m_Position = -1;
        return 0;
    }
    m_Position += (int64_t)count;
    return count;
}

// True means that stdio took all the bytes. They may still be in its buffer, so a full disk may
// only show when the stream is flushed or closed.
bool File::Write(int64_t offset, const void* data, size_t length)
{
    if (m_Stream == nullptr)
    {
        LogFileError("Writing failed because the file was not opened");
        return false;
    }
    if (!SeekTo(offset, true))
        return false;
    std::clearerr(m_Stream);
    const size_t count = std::fwrite(data, 1, length, m_Stream);
    if (count != length)
    {
        m_Position = -1;
        return false;
    }
    m_Position += (int64_t)length;
    return true;
}

// Takes no offset, so it works even while m_Position is -1. Where the bytes land depends on the
// stream: in append mode at the end of the file, otherwise wherever the last access left off.
bool File::WriteAtEnd(const void* data, size_t length)
{
    if (m_Stream == nullptr)
    {
        LogFileError("Writing failed because the file was not opened");
        return false;
    }
    if (!m_LastWasWrite)
    {
        // stdio needs a positioning call between a read and a write.
        if (std::fseek(m_Stream, 0, SEEK_CUR) != 0)
            return false;
        m_LastWasWrite = true;
    }
    std::clearerr(m_Stream);
    if (std::fwrite(data, 1, length, m_Stream) != length)
        return false;
    // An unknown position stays unknown; adding the length to -1 would produce an offset that
    // looks valid.
    if (m_Position >= 0)
        m_Position += (int64_t)length;
    return true;
}

bool File::Close()
{
    if (m_Stream != nullptr)
    {
        if (std::fclose(m_Stream) != 0)
            LogFileError("Closing file " + m_Path);
        // The stream may not be used again after fclose, even a failed one, so the pointer is
        // dropped in both cases.
        m_Stream = nullptr;
    }
    m_Path.clear();
    return true;
}

// ---------------------------------------------------------------------------
// Resolution

std::string MakeAbsolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    return JoinPath(g_BaseFolder, path);
}

FILE* OpenFileWithMode(const std::string& path, int mode)
{
    const char* stdioMode = StdioMode(mode);
    if (stdioMode == nullptr)
        return nullptr;
    return std::fopen(MakeAbsolutePath(path).c_str(), stdioMode);
}

void SetBaseFolder(const std::string& path)
{
    g_BaseFolder = path;
}

void ClearBaseFolder()
{
    g_BaseFolder.clear();
}

// ---------------------------------------------------------------------------
// Whole files

namespace
{
// Size of an open stream; false when it cannot be told or it is no regular file.
bool StreamSize(FILE* stream, uint64_t& size)
{
    struct stat info;
    // Asking the open stream, not the path, gives the size of the very file being read even if the
    // path is renamed meanwhile. Opening a folder for reading can succeed on Linux, so the type is
    // tested too.
    if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    size = (uint64_t)info.st_size;
    return true;
}
} // namespace

// A missing file, an empty file and a folder all give 0, so callers cannot tell them apart by this
// result.
uint64_t GetFileLength(const std::string& path)
{
    FILE* stream = OpenFileWithMode(path, kFileOpenRead);
    if (stream == nullptr)
        return 0;
    uint64_t size = 0;
    if (!StreamSize(stream, size))
        size = 0;
    std::fclose(stream);
    return size;
}

// Reads the first length bytes. For a 100-byte file, a length of 16 gives its first 16 bytes,
// while 101 fails before the buffer is touched.
bool ReadFileIntoBuffer(const std::string& path, void* buffer, size_t length)
{
    FILE* stream = OpenFileWithMode(path, kFileOpenRead);
    if (stream == nullptr)
        return false;
    uint64_t size = 0;
    bool ok = StreamSize(stream, size) && size >= length;
    if (ok)
        ok = std::fread(buffer, 1, length, stream) == length;
    std::fclose(stream);
    return ok;
}

bool ReadFileToString(std::string& text, const std::string& path)
{
    text.clear();
    FILE* stream = OpenFileWithMode(path, kFileOpenRead);
    if (stream == nullptr)
        return false;
    uint64_t size = 0;
    // The max_size test comes before the narrowing to size_t and the resize, so neither meets a
    // size the string cannot hold.
    bool ok = StreamSize(stream, size) && size <= text.max_size();
    if (ok)
    {
        text.resize((size_t)size);
        ok = size == 0 || std::fread(text.data(), 1, (size_t)size, stream) == (size_t)size;
        if (!ok)
            text.clear();
    }
    std::fclose(stream);
    return ok;
}

// Opening already truncates the file, so on a false result the old content may be gone and the new
// one incomplete. A length of 0 leaves an empty file and does not read data.
bool WriteBytesToFile(const void* data, size_t length, const std::string& path)
{
    FILE* stream = OpenFileWithMode(path, kFileOpenWrite);
    if (stream == nullptr)
    {
        LogFileError("Failed to open file at path: " + path);
        return false;
    }
    bool ok = length == 0 || std::fwrite(data, 1, length, stream) == length;
    // The buffered tail is written by fclose; a failure there loses data too.
    if (std::fclose(stream) != 0)
        ok = false;
    return ok;
}

// ---------------------------------------------------------------------------
// Folders

bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return stat(MakeAbsolutePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return stat(MakeAbsolutePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder that already exists counts as success. stat follows links, so a link to a folder counts
// as well. The parent must exist; CreateDirectoryRecursive handles the case where it does not.
bool CreateDirectory(const std::string& path)
{
    if (IsRegularFile(path))
        return false;
    if (IsDirectory(path))
        return true;
    // Another thread may make the same folder between the look and the
    // mkdir (two downloads filling the cache at once): it is there either way.
    return mkdir(MakeAbsolutePath(path).c_str(), 0755) == 0 || (errno == EEXIST && IsDirectory(path));
}

// Climbs until a parent exists, then creates folders on the way back. With only "/a" present,
// "/a/b/c" first recurses for "/a/b", whose parent is there, and then makes "c" inside it.
bool CreateDirectoryRecursive(const std::string& path)
{
    std::string parent = DeleteLastPathComponent(path);
    // The parent of "/name" is the root folder. An empty parent resolves to
    // the base folder, like any relative path.
    if (parent.empty() && !path.empty() && path[0] == '/')
        parent.push_back('/');
    if (IsDirectory(parent))
    {
        if (IsDirectory(path))
            return true;
        if (IsRegularFile(path))
            return false;
        return CreateDirectory(path);
    }
    const size_t slash = path.rfind('/');
    // Nothing is left to cut off, so the recursion ends. A plain relative name gets here when its
    // parent does not exist; the base folder itself is not created.
    if (slash == std::string::npos || slash == 0)
        return false;
    if (!CreateDirectoryRecursive(path.substr(0, slash)))
        return false;
    // With a trailing slash the call above has already made the folder itself: "/a/b/" is cut to
    // "/a/b".
    if (IsDirectory(path))
        return true;
    if (IsRegularFile(path))
        return false;
    return CreateDirectory(path);
}

// Adds to the set without clearing it and does not descend into subfolders. Entries keep the form
// of the given path, so a relative path yields relative entries that the other functions resolve
// again.
bool ListDirectory(const std::string& path, std::set<std::string>& entries)
{
    DIR* folder = opendir(MakeAbsolutePath(path).c_str());
    if (folder == nullptr)
        return false;
    while (dirent* entry = readdir(folder))
    {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || IsIgnoredFileName(name))
            continue;
        entries.insert(JoinPath(path, name));
    }
    closedir(folder);
    return true;
}

namespace
{
// Expects a resolved path. Contents go before their folder because rmdir removes only empty ones.
// The first failure stops the work and leaves the rest of the tree in place; a missing path is a
// failure too.
bool DeleteRecursive(const std::string& path)
{
    struct stat info;
    // lstat describes a link itself, so a link to a folder is unlinked below and its target is not
    // entered.
    if (lstat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return unlink(path.c_str()) == 0;
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr)
        return false;
    // Ignored names must be deleted as well, or rmdir would fail; ListDirectory leaves them out,
    // so the folder is read directly.
    while (dirent* entry = readdir(folder))
    {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (!DeleteRecursive(JoinPath(path, name)))
        {
            closedir(folder);
            return false;
        }
    }
    closedir(folder);
    return rmdir(path.c_str()) == 0;
}
} // namespace

bool DeleteFileOrDirectory(const std::string& path)
{
    return DeleteRecursive(MakeAbsolutePath(path));
}

// The paths go to the system unresolved, so relative ones start at the process's working
// directory. An existing target file is replaced.
bool RenameFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// A folder is in use as soon as one entry below it is. Names that ListDirectory ignores are not
// tested, and a missing path or an unlistable folder counts as not in use.
bool IsPathInUse(const std::string& path)
{
    if (IsDirectory(path))
    {
        std::set<std::string> entries;
        if (!ListDirectory(path, entries))
            return false;
        for (const std::string& entry : entries)
        {
            if (IsPathInUse(entry))
                return true;
        }
        return false;
    }
    if (!IsRegularFile(path))
        return false;
    FILE* stream = OpenFileWithMode(path, kFileOpenRead);
    if (stream == nullptr)
    {
        LogFileError("Failed to open file at path: " + path);
        // A file that exists but cannot be opened is reported as in use.
        return true;
    }
    // Tries for an exclusive lock without waiting. flock locks belong to the open file
    // description, so one held through another stream of this same process is noticed too.
    const bool locked = flock(fileno(stream), LOCK_EX | LOCK_NB) == 0;
    if (locked)
        flock(fileno(stream), LOCK_UN);
    std::fclose(stream);
    return !locked;
}

// ---------------------------------------------------------------------------
// Application folders

namespace
{
std::mutex g_BundleMutex;
std::string g_BundlePath;

std::string ExecutableFolder()
{
    char buffer[4096];
    // readlink adds no terminating zero, so the string below is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    return DeleteLastPathComponent(std::string(buffer, (size_t)length));
}

// An unset variable and one set to nothing both come back empty, so callers need one test only.
std::string NonEmptyEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string UserDataFolder()
{
    std::string folder = NonEmptyEnvironment("VELMO_USER_DATA");
    if (!folder.empty())
        return folder;
    folder = NonEmptyEnvironment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over and HOME is tried next.
    if (!folder.empty() && folder[0] == '/')
        return JoinPath(folder, "Velmo");
    folder = NonEmptyEnvironment("HOME");
    if (!folder.empty())
        return JoinPath(folder, ".local/share/Velmo");
    return std::string();
}

std::string UserDataSubfolder(const char* name)
{
    const std::string root = UserDataFolder();
    // An empty root is returned as it is; joining it would make a relative path that resolves
    // against the base folder.
    return root.empty() ? root : JoinPath(root, name);
}

std::string EnsureFolder(const std::string& folder)
{
    if (folder.empty())
        return folder;
    return CreateDirectoryRecursive(folder) ? folder : std::string();
}
} // namespace

std::string GetApplicationBundlePath()
{
    std::lock_guard<std::mutex> lock(g_BundleMutex);
    // Worked out on first use and kept. Setting an empty path, or a failed lookup, makes the next
    // call work it out again.
    if (g_BundlePath.empty())
        g_BundlePath = ExecutableFolder();
    return g_BundlePath;
}

void SetApplicationBundlePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_BundleMutex);
    g_BundlePath = path;
}

std::string GetApplicationDocumentsFolder()
{
    return UserDataSubfolder("Documents");
}

// Only builds the path; creating the folder and checking its owner is left to GetCachesFolderPath.
std::string GetApplicationCachesFolder()
{
    const std::string caches = UserDataSubfolder("Caches");
    if (!caches.empty())
        return caches;
    // Without a user folder the caches still need a home (the shader cache
    // writes there): a folder of this user's own under the temporary folder,
    // which the system may empty as it may empty an application's caches.
    std::string temporary = NonEmptyEnvironment("TMPDIR");
    if (temporary.empty() || temporary[0] != '/')
        temporary = "/tmp";
    return JoinPath(JoinPath(temporary, FormatString("velmo-%u", unsigned(getuid()))), "Caches");
}

std::string GetApplicationLibraryFolder()
{
    return UserDataSubfolder("Library");
}

int ExcludeFileFromBackup(const std::string& path)
{
    const char value = 1;
    // Flags of 0 create the attribute or replace it, so marking a path twice succeeds.
    return setxattr(MakeAbsolutePath(path).c_str(), "user.com.apple.MobileBackup", &value, 1, 0);
}

std::string GetAppDataPath()
{
    return JoinPath(GetApplicationBundlePath(), "Data");
}

std::string GetPersistentDataPath()
{
    return EnsureFolder(GetApplicationDocumentsFolder());
}

std::string GetCachesFolderPath()
{
    if (!UserDataFolder().empty())
        return EnsureFolder(GetApplicationCachesFolder());
    // The per-user folder under the shared temporary folder: made private,
    // and refused unless it is a real folder of this user's (another user
    // could have put a folder or a link there first).
    const std::string caches = GetApplicationCachesFolder();
    const std::string owner = DeleteLastPathComponent(caches);
    // The result is ignored because the folder usually exists after the first run; the lstat check
    // decides whether it is accepted.
    mkdir(owner.c_str(), 0700);
    struct stat info;
    // Must pass before anything is created inside. The mask 077 covers the group and other bits:
    // mode 0700 leaves 0 and is accepted, 0755 leaves 055 and is refused.
    if (lstat(owner.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 077) != 0)
        return std::string();
    return EnsureFolder(caches);
}

void SetFileRetrySleepFunction(FileRetrySleepFunction function)
{
    g_RetrySleep = function != nullptr ? function : &SleepMilliseconds;
}
