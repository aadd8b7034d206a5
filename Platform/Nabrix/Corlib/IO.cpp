/*
 * Implements file operations and path joining on top of stdio and POSIX calls, and registers the
 * classes with the runtime. The operations that raise for a bad path first run CheckPath, then
 * convert the managed string to UTF-8 and call the system. A failed call hands its errno to
 * RaiseFor, which picks the managed exception and never returns. Since later calls may overwrite
 * errno, it is saved before any cleanup, and open files are closed before an exception is raised.
 */
#include "Platform/Nabrix/Corlib/IO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using System::String;
using namespace System::IO;

namespace
{
// The string must not be null; callers check that first, through CheckPath or IsNullOrEmpty.
std::string Utf8(String* s)
{
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    return std::string(out.data(), out.size() - 1); // without the terminating 0
}

void CheckPath(String* path, const char* name)
{
    if (path == nullptr)
        nabrix::Throw<System::ArgumentNullException>(nabrix::StringNewUtf8(name));
    if (path->length == 0)
        nabrix::Throw<System::ArgumentException>(nabrix::StringNewUtf8("Empty path name is not legal."),
                                                 nabrix::StringNewUtf8(name));
}

// .NET's exception for a failed file operation on `path`.
[[noreturn]] void RaiseFor(int error, const std::string& path)
{
    if (error == ENOENT)
    {
        // A missing folder on the way reads as such, a missing file as that.
        const size_t slash = path.find_last_of('/');
        struct stat info;
        // For "/a/b/c.txt" the last slash is at 4, so "/a/b" is tested: if that fails the folder
        // is reported, otherwise the file. A path without a slash, or with its only slash at 0
        // such as "/c.txt", has no folder to test and counts as a missing file.
        if (slash != std::string::npos && slash > 0 && stat(path.substr(0, slash).c_str(), &info) != 0)
            nabrix::Throw<DirectoryNotFoundException>(
                nabrix::StringNewUtf8(("Could not find a part of the path \"" + path + "\".").c_str()));
        nabrix::Throw<FileNotFoundException>(
            nabrix::StringNewUtf8(("Could not find file \"" + path + "\"").c_str()));
    }
    // Denied access becomes a plain IOException, so managed code can tell it from other I/O errors
    // only by the message.
    if (error == EACCES || error == EPERM)
        nabrix::Throw<IOException>(
            nabrix::StringNewUtf8(("Access to the path \"" + path + "\" is denied.").c_str()));
    nabrix::Throw<IOException>(nabrix::StringNewUtf8((std::string(strerror(error)) + " : " + path).c_str()));
}
} // namespace

NABRIX_DEFINE_CLASS(IOException, System::SystemException, "mscorlib", "System.IO", "IOException")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Constructor<static_cast<void (IOException::*)()>(&IOException::Ctor)>();
    // The cast selects one of the Ctor overloads, as the address of an overloaded member is
    // ambiguous on its own.
    b.Constructor<static_cast<void (IOException::*)(String*)>(&IOException::Ctor)>();
}
void IOException::Ctor()
{
    SystemException::Ctor(nabrix::StringNewUtf8("I/O error occurred."));
}

NABRIX_DEFINE_CLASS(FileNotFoundException, IOException, "mscorlib", "System.IO", "FileNotFoundException")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Constructor<static_cast<void (FileNotFoundException::*)()>(&FileNotFoundException::Ctor)>();
    b.Constructor<static_cast<void (FileNotFoundException::*)(String*)>(&FileNotFoundException::Ctor)>();
}
void FileNotFoundException::Ctor()
{
    IOException::Ctor(nabrix::StringNewUtf8("Unable to find the specified file."));
}

NABRIX_DEFINE_CLASS(DirectoryNotFoundException, IOException, "mscorlib", "System.IO",
                    "DirectoryNotFoundException")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Constructor<static_cast<void (DirectoryNotFoundException::*)()>(&DirectoryNotFoundException::Ctor)>();
    b.Constructor<static_cast<void (DirectoryNotFoundException::*)(String*)>(
        &DirectoryNotFoundException::Ctor)>();
}
void DirectoryNotFoundException::Ctor()
{
    IOException::Ctor(nabrix::StringNewUtf8("Attempted to access a path that is not on the disk."));
}

NABRIX_DEFINE_CLASS(File, System::Object, "mscorlib", "System.IO", "File")
{
    // Abstract and sealed together are how .NET metadata marks a static class: it can be neither
    // instantiated nor derived from.
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.Method<&File::Exists>("Exists");
    b.Method<&File::ReadAllBytes>("ReadAllBytes");
    b.Method<&File::WriteAllBytes>("WriteAllBytes");
    b.Method<&File::Delete>("Delete");
    b.Method<static_cast<void (*)(String*, String*, bool)>(&File::Move)>("Move");
    b.Method<static_cast<void (*)(String*, String*)>(&File::Move)>("Move");
}

bool File::Exists(String* path)
{
    if (String::IsNullOrEmpty(path))
        return false;
    struct stat info;
    // stat follows symbolic links, so a link to a regular file counts as existing and a dangling
    // one does not.
    return stat(Utf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

nabrix::ArrayOf<uint8_t>* File::ReadAllBytes(String* path)
{
    CheckPath(path, "path");
    const std::string name = Utf8(path);
    FILE* file = fopen(name.c_str(), "rb");
    if (file == nullptr)
        RaiseFor(errno, name);
    struct stat info;
    // On POSIX, opening a folder for reading can succeed, so the type is checked on the open file.
    // A folder is reported as EACCES, which RaiseFor turns into the "is denied" message.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
    {
        const int error = S_ISDIR(info.st_mode) ? EACCES : errno;
        fclose(file);
        RaiseFor(error, name);
    }
    // Read to the end rather than trust the size: the file may change meanwhile.
    std::vector<uint8_t> bytes;
    bytes.reserve((size_t)info.st_size);
    uint8_t chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before fclose ends the stream's life.
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed)
        RaiseFor(EIO, name);
    // The limit lies below the largest int32_t, so the cast to the array length below cannot turn
    // negative.
    if (bytes.size() > 0x7FFFFFC7u)
        nabrix::Throw<IOException>(nabrix::StringNewUtf8("The file is too long."));
    auto* array = nabrix::ArrayOf<uint8_t>::New((int32_t)bytes.size());
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty())
        memcpy(array->Items(), bytes.data(), bytes.size());
    return array;
}

void File::WriteAllBytes(String* path, nabrix::ArrayOf<uint8_t>* bytes)
{
    CheckPath(path, "path");
    if (bytes == nullptr)
        nabrix::Throw<System::ArgumentNullException>(nabrix::StringNewUtf8("bytes"));
    const std::string name = Utf8(path);
    FILE* file = fopen(name.c_str(), "wb");
    if (file == nullptr)
        RaiseFor(errno, name);
    const size_t length = (size_t)bytes->Length();
    // An empty array skips fwrite; the fopen above has already created or truncated the file, so
    // the result is a file of length 0.
    const bool written = length == 0 || fwrite(bytes->Items(), 1, length, file) == length;
    const int error = errno;
    // stdio buffers output, so an error such as a full disk may surface only when fclose flushes.
    // The write's errno is saved above because fclose can replace it; if only the close failed,
    // errno is the one to report.
    const bool closed = fclose(file) == 0;
    if (!written || !closed)
        RaiseFor(written ? errno : error, name);
}

void File::Delete(String* path)
{
    CheckPath(path, "path");
    const std::string name = Utf8(path);
    if (unlink(name.c_str()) == 0)
        return;
    const int error = errno;
    if (error != ENOENT)
        RaiseFor(error, name);
    // A missing file is fine; a missing folder is not.
    const size_t slash = name.find_last_of('/');
    struct stat info;
    // RaiseFor repeats this folder test on ENOENT and so arrives at DirectoryNotFoundException.
    if (slash != std::string::npos && slash > 0 && stat(name.substr(0, slash).c_str(), &info) != 0)
        RaiseFor(ENOENT, name);
}

void File::Move(String* sourceFileName, String* destFileName, bool overwrite)
{
    CheckPath(sourceFileName, "sourceFileName");
    CheckPath(destFileName, "destFileName");
    const std::string from = Utf8(sourceFileName);
    const std::string to = Utf8(destFileName);
    // Exists accepts regular files only, so a folder as source also ends here as not found.
    if (!Exists(sourceFileName))
        RaiseFor(ENOENT, from);
    struct stat info;
    // Anything at the destination blocks the move, a folder included. The test is needed because
    // rename itself replaces an existing file silently.
    if (!overwrite && stat(to.c_str(), &info) == 0)
        nabrix::Throw<IOException>(
            nabrix::StringNewUtf8("Cannot create a file when that file already exists."));
    // The source was found just above, so ENOENT here points to the destination's folder and the
    // message names that path; other errors name the source.
    if (rename(from.c_str(), to.c_str()) != 0)
        RaiseFor(errno, errno == ENOENT ? to : from);
}

void File::Move(String* sourceFileName, String* destFileName)
{
    Move(sourceFileName, destFileName, false);
}

NABRIX_DEFINE_CLASS(Path, System::Object, "mscorlib", "System.IO", "Path")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.Method<&Path::Combine>("Combine");
}

String* Path::Combine(String* path1, String* path2)
{
    if (path1 == nullptr)
        nabrix::Throw<System::ArgumentNullException>(nabrix::StringNewUtf8("path1"));
    if (path2 == nullptr)
        nabrix::Throw<System::ArgumentNullException>(nabrix::StringNewUtf8("path2"));
    // The early returns hand back an argument itself, not a copy. They also ensure that both
    // strings have characters before the code below indexes path1 at length - 1.
    if (path2->length == 0)
        return path1;
    if (path1->length == 0 || path2->chars[0] == u'/')
        return path2;
    const char16_t last = path1->chars[path1->length - 1];
    if (last == u'/')
        return String::Concat(path1, path2);
    // "a" and "b" give "a/b", while "a/" and "b" took the branch above and give the same text
    // without a doubled slash.
    return String::Concat(String::Concat(path1, nabrix::StringNewUtf8("/")), path2);
}
