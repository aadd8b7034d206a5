#pragma once
// ZN.ZNStorage: the game's files in the app's documents folder, by bare file
// name. A save writes a temporary file beside the target, flushes it to the
// disk and renames it over the target, so an interrupted save or a crash
// leaves the previous file as it was. A name that is not a bare file name
// ("/", "..") is refused like a missing file.
#include "Platform/Nabrix/Corlib/Corlib.h"

#include <string>

namespace ZN
{
struct ZNStorage : System::Object
{
    NABRIX_CLASS_BODY(ZNStorage);

    // The documents folder: the persistent data path with its last component
    // replaced by "Documents".
    static System::String* GetFolder();
    static System::String* GetPath(System::String* filename);
    static bool SaveFromBytes(nabrix::ArrayOf<uint8_t>* bytes, System::String* filename);
    static bool SaveFromString(System::String* text, System::String* filename);
    static bool IsExist(System::String* filename);
    // Null when the file does not exist or cannot be read.
    static nabrix::ArrayOf<uint8_t>* LoadToBytes(System::String* filename);
    static System::String* LoadToString(System::String* filename);
    static bool Remove(System::String* filename);
    // Renames a stored file to another bare name, replacing a file of that
    // name; false (with an error) when either name is refused or the rename
    // fails. Native only: used to keep a damaged file aside.
    static bool Move(System::String* filename, System::String* newFilename);

    // Called after a save's temporary file is flushed and before it replaces
    // the file (tests end the process there, as a crash would). Native only.
    static void SetBeforeReplaceHookForTesting(void (*hook)(const std::string& temporaryPath));
};
} // namespace ZN
