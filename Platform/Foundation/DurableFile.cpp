/*
 * Writes the bytes to a temporary file beside the target, flushes it, renames it over the target
 * and then flushes the folder. A failure up to and including the rename leaves the old file as it
 * was and returns false.
 */
#include "Platform/Foundation/DurableFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

std::string ErrnoText(const char* what, const std::string& path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool ReplaceFileDurably(const std::string& path, const void* bytes, size_t size,
                        void (*beforeReplace)(const std::string&), std::string& error)
{
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        error = ErrnoText("Could not create", temporary);
        return false;
    }
    const char* data = static_cast<const char*>(bytes);
    size_t written = 0;
    while (written < size)
    {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // The text is built before close and unlink, which may change errno.
            error = ErrnoText("Could not write", temporary);
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Without this flush, a crash after the rename could leave the new name on a file whose bytes
    // never reached the disk.
    if (::fsync(fd) != 0)
    {
        error = ErrnoText("Could not flush", temporary);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    ::close(fd);
    if (beforeReplace != nullptr)
        beforeReplace(temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = ErrnoText("Could not replace", path);
        ::unlink(temporary.c_str());
        return false;
    }
    const size_t slash = path.find_last_of('/');
    // The folder holds the renamed entry: "saves/a.dat" gives "saves", "/a.dat" gives "/" and
    // "a.dat" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
