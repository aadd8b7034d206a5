#pragma once
// System.IO: whole-file reads and writes, existence, removal and moves of
// files, and path joining, as far as managed code uses them. Failures raise
// .NET's exceptions: FileNotFoundException for a missing file,
// DirectoryNotFoundException for a missing folder, IOException otherwise.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace System::IO
{
struct IOException : SystemException
{
    NABRIX_CLASS_BODY(IOException);
    void Ctor();
    void Ctor(String* m) { SystemException::Ctor(m); }
    void Ctor(String* m, Exception* inner) { SystemException::Ctor(m, inner); }
};

struct FileNotFoundException : IOException
{
    NABRIX_CLASS_BODY(FileNotFoundException);
    void Ctor();
    void Ctor(String* m) { IOException::Ctor(m); }
    void Ctor(String* m, Exception* inner) { IOException::Ctor(m, inner); }
};

struct DirectoryNotFoundException : IOException
{
    NABRIX_CLASS_BODY(DirectoryNotFoundException);
    void Ctor();
    void Ctor(String* m) { IOException::Ctor(m); }
    void Ctor(String* m, Exception* inner) { IOException::Ctor(m, inner); }
};

struct File : Object
{
    NABRIX_CLASS_BODY(File);
    // False for null, empty, a folder or anything that cannot be looked at.
    static bool Exists(String* path);
    static nabrix::ArrayOf<uint8_t>* ReadAllBytes(String* path);
    // Creates or truncates the file.
    static void WriteAllBytes(String* path, nabrix::ArrayOf<uint8_t>* bytes);
    // A missing file is no error; a missing folder is.
    static void Delete(String* path);
    // Renames in one step; with overwrite an existing destination is
    // replaced, without it IOException.
    static void Move(String* sourceFileName, String* destFileName, bool overwrite);
    static void Move(String* sourceFileName, String* destFileName);
};

struct Path : Object
{
    NABRIX_CLASS_BODY(Path);
    // path2 when it is rooted or path1 is empty; else the two joined by "/"
    // unless path1 already ends in a separator.
    static String* Combine(String* path1, String* path2);
};
} // namespace System::IO
