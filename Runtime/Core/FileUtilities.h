#pragma once
// The engine's file layer over stdio and POSIX calls: a file object that
// remembers its position, whole-file helpers, folder operations, the base
// folder relative paths resolve against, and the application folders.
// Failures are reported by results; the few messages logged use mode 1.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

enum FileOpenMode
{
    kFileOpenRead = 0,      // "rb"
    kFileOpenWrite = 1,     // "wb", truncating
    kFileOpenReadWrite = 2, // "r+b"
    kFileOpenAppend = 3,    // "ab"
};

enum FileOpenFlags
{
    kFileOpenSilent = 0x1, // no message on failure
    kFileOpenRetry = 0x2,  // up to 4 further attempts, 0.2 seconds apart
};

class File
{
public:
    File();
    // Closes a stream that is still open.
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes any open stream first. True when a stream is open.
    bool Open(const std::string& path, int mode, int flags = 0);
    // Bytes read (fewer at the end of the file); 0 on failure.
    size_t Read(int64_t offset, void* buffer, size_t length);
    // True when all bytes were written.
    bool Write(int64_t offset, const void* data, size_t length);
    // Writes at the stream's current position; true when all bytes were written.
    bool WriteAtEnd(const void* data, size_t length);
    // Always true; the path becomes empty.
    bool Close();

    bool IsOpen() const { return m_Stream != nullptr; }
    // The offset the next access happens at without seeking; -1 after a
    // failed seek, read or write.
    int64_t GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }

private:
    bool SeekTo(int64_t offset, bool forWrite);

    int64_t m_Position;
    std::string m_Path;
    FILE* m_Stream;
    // stdio needs a seek between a write and a following read (and back).
    bool m_LastWasWrite;
};

// A non-empty path beginning with '/' unchanged, else JoinPath(base folder, path).
std::string MakeAbsolutePath(const std::string& path);
// fopen of MakeAbsolutePath(path) with the mode's stdio mode; null on failure
// or for a mode outside FileOpenMode.
FILE* OpenFileWithMode(const std::string& path, int mode);
void SetBaseFolder(const std::string& path);
void ClearBaseFolder();

// Whole files (paths resolved with MakeAbsolutePath).
uint64_t GetFileLength(const std::string& path);
bool ReadFileIntoBuffer(const std::string& path, void* buffer, size_t length);
bool ReadFileToString(std::string& text, const std::string& path);
bool WriteBytesToFile(const void* data, size_t length, const std::string& path);

// Folders (paths resolved with MakeAbsolutePath, except RenameFile).
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);
bool CreateDirectory(const std::string& path);
bool CreateDirectoryRecursive(const std::string& path);
// Inserts JoinPath(path, name) for every entry not ignored by IsIgnoredFileName.
bool ListDirectory(const std::string& path, std::set<std::string>& entries);
// True when the file, link or whole folder tree is gone. Links are removed,
// never followed.
bool DeleteFileOrDirectory(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
// True when another open file description holds a lock on the file, or on
// any file inside the folder.
bool IsPathInUse(const std::string& path);

// The application folders. On this platform the bundle is the executable's
// folder unless the shell sets it; the documents and caches folders are
// "Documents" and "Caches" inside the per-user data folder: $VELMO_USER_DATA,
// else $XDG_DATA_HOME/Velmo, else $HOME/.local/share/Velmo. Without any of
// them there is no documents folder, and the caches folder is
// "<$TMPDIR or /tmp>/velmo-<uid>/Caches" (the owner folder private to the user).
std::string GetApplicationBundlePath();
void SetApplicationBundlePath(const std::string& path);
std::string GetApplicationDocumentsFolder();
std::string GetApplicationCachesFolder();
// The application's Library folder: "Library" inside the per-user data
// folder ("" when there is none). The bundle download cache lives in it.
std::string GetApplicationLibraryFolder();
// Marks a file or folder as not to be backed up with the device: the
// extended attribute "com.apple.MobileBackup" (in the user namespace here)
// set to the single byte 1. 0 on success, else the platform's error result.
int ExcludeFileFromBackup(const std::string& path);

// JoinPath(bundle path, "Data").
std::string GetAppDataPath();
// The documents / caches folder, created when missing; "" when there is none
// or it cannot be created (or, under the temporary folder, is not the user's).
std::string GetPersistentDataPath();
std::string GetCachesFolderPath();

// Tests replace the pause between open retries.
typedef void (*FileRetrySleepFunction)(int milliseconds);
void SetFileRetrySleepFunction(FileRetrySleepFunction function);
