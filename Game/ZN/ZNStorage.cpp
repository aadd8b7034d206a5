/*
 * Turns bare file names into paths in one documents folder and saves, loads, renames and deletes
 * files there. The saves and Move get their path from PathOrNull, which logs why a name or a
 * missing folder is refused; the loads and Remove go through IsExist, which refuses the same cases
 * without an error. Both saves end in SaveAtomically, so text and bytes reach the disk the same
 * way. The one piece of shared state is the hook pointer that each save hands to
 * ReplaceFileDurably.
 */
#include "Game/ZN/ZNStorage.h"

#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Platform/Foundation/DurableFile.h"
#include "Platform/Nabrix/Corlib/IO.h"
#include "Platform/Nabrix/Corlib/Text.h"

#include <cstring>
#include <string>
#include <vector>

using System::String;
using ZN::ZNStorage;

NABRIX_DEFINE_CLASS(ZNStorage, System::Object, "Game", "ZN", "ZNStorage")
{
    // Abstract and sealed together is how .NET metadata marks a static class: no instances, no
    // subclasses.
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.Method<&ZNStorage::GetFolder>("GetFolder", nabrix::kMethodAttrPrivate);
    b.Method<&ZNStorage::GetPath>("GetPath");
    b.Method<&ZNStorage::SaveFromBytes>("SaveFromBytes");
    b.Method<&ZNStorage::SaveFromString>("SaveFromString");
    b.Method<&ZNStorage::IsExist>("IsExist");
    b.Method<&ZNStorage::LoadToBytes>("LoadToBytes");
    b.Method<&ZNStorage::LoadToString>("LoadToString");
    b.Method<&ZNStorage::Remove>("Remove");
}

namespace
{
// A bare file name: no folder part, not "." or "..".
bool IsBareName(String* filename)
{
    // A null name gives an empty view and is refused here, before GetPath sees it.
    const std::u16string_view name = ZN::View(filename);
    // The NUL test matters because SaveAtomically passes the path on as a C string, which would
    // end at the NUL and name another file.
    return !name.empty() && name.find(u'/') == std::u16string_view::npos &&
           name.find(u'\0') == std::u16string_view::npos && name != u"." && name != u"..";
}

String* PathOrNull(String* filename)
{
    if (!IsBareName(filename))
    {
        VelmoEngine::Debug::LogError(
            ZN::Concat({ZN::Str("ZNStorage : not a file name in the storage folder >> "), filename}));
        return nullptr;
    }
    if (String::IsNullOrEmpty(ZNStorage::GetFolder()))
    {
        // Without the folder a bare name would land in the working folder.
        VelmoEngine::Debug::LogError(ZN::Str("ZNStorage : there is no documents folder to store files in."));
        return nullptr;
    }
    return ZNStorage::GetPath(filename);
}

void (*g_BeforeReplace)(const std::string&) = nullptr;

// Durable as the preferences are: flushed to the disk before the rename.
bool SaveAtomically(nabrix::ArrayOf<uint8_t>* bytes, String* path)
{
    std::vector<char> utf8;
    nabrix::StringToUtf8(path, utf8);
    std::string error;
    if (ReplaceFileDurably(std::string(utf8.data()), bytes->Items(), (size_t)bytes->Length(), g_BeforeReplace,
                           error))
        return true;
    VelmoEngine::Debug::LogError(ZN::Str("ZNStorage : " + error));
    return false;
}
} // namespace

void ZNStorage::SetBeforeReplaceHookForTesting(void (*hook)(const std::string& temporaryPath))
{
    g_BeforeReplace = hook;
}

String* ZNStorage::GetFolder()
{
    String* persistent = VelmoEngine::Application::get_persistentDataPath();
    const std::u16string_view path = ZN::View(persistent);
    if (path.size() > 5)
    {
        // The last five characters are cut off before the search, so a slash among them is not
        // taken for the one before the last component. "/data/app/files" leaves "/data/app/", the
        // last slash is at 9, and the result is "/data/app/Documents".
        const std::u16string_view kept = path.substr(0, path.size() - 5);
        const size_t slash = kept.find_last_of(u'/');
        if (slash != std::u16string_view::npos)
            return System::IO::Path::Combine(ZN::Str(kept.substr(0, slash)), ZN::Str("Documents"));
    }
    // Too short to hold a folder and a last component (or no folder at
    // all: empty): use it as it is.
    return persistent != nullptr ? persistent : nabrix::StringEmpty();
}

String* ZNStorage::GetPath(String* filename)
{
    return System::IO::Path::Combine(GetFolder(), nabrix::Checked(filename));
}

bool ZNStorage::SaveFromBytes(nabrix::ArrayOf<uint8_t>* bytes, String* filename)
{
    String* path = PathOrNull(filename);
    if (path == nullptr)
        return false;
    ZNDebug::CoreLog(ZN::Concat({ZN::Str("ZNStorage.SaveFromByte : "), path}));
    return SaveAtomically(nabrix::Checked(bytes), path);
}

bool ZNStorage::SaveFromString(String* text, String* filename)
{
    String* path = PathOrNull(filename);
    if (path == nullptr)
        return false;
    ZNDebug::CoreLog(ZN::Concat({ZN::Str("ZNStorage.SaveFromString : "), path}));
    return SaveAtomically(System::Text::Encoding::get_UTF8()->GetBytes(nabrix::Checked(text)), path);
}

bool ZNStorage::IsExist(String* filename)
{
    // The order matters: GetPath is reached with a bare name and a known folder, so no lookup
    // falls back to the working folder.
    return IsBareName(filename) && !String::IsNullOrEmpty(GetFolder()) &&
           System::IO::File::Exists(GetPath(filename));
}

nabrix::ArrayOf<uint8_t>* ZNStorage::LoadToBytes(String* filename)
{
    if (!IsExist(filename))
        return nullptr;
    try
    {
        return System::IO::File::ReadAllBytes(GetPath(filename));
    }
    catch (const nabrix::ManagedException& failure)
    {
        // Gone or unreadable since the test: as good as missing.
        VelmoEngine::Debug::LogError(failure.Get());
        return nullptr;
    }
}

String* ZNStorage::LoadToString(String* filename)
{
    if (!IsExist(filename))
        return nullptr;
    ZNDebug::CoreLog(ZN::Concat({ZN::Str("ZNStorage.LoadToString : "), GetPath(filename)}));
    nabrix::ArrayOf<uint8_t>* bytes = LoadToBytes(filename);
    if (bytes == nullptr)
        return nullptr;
    int32_t skip = 0;
    // GetString would keep a byte-order mark as a U+FEFF character, and a first-column key would
    // then not match the start of the text. EF BB BF 61 62 gives skip 3 and decodes the last 2
    // bytes, "ab"; an empty file gives an empty text, not null.
    if (bytes->Length() >= 3 && memcmp(bytes->Items(), "\xEF\xBB\xBF", 3) == 0)
        skip = 3;
    return System::Text::Encoding::get_UTF8()->GetString(bytes, skip, bytes->Length() - skip);
}

bool ZNStorage::Move(String* filename, String* newFilename)
{
    String* from = PathOrNull(filename);
    // The second name is looked at once the first has passed, so one call logs at most one refused
    // name.
    String* to = from != nullptr ? PathOrNull(newFilename) : nullptr;
    if (to == nullptr || !System::IO::File::Exists(from))
        return false;
    try
    {
        System::IO::File::Move(from, to, true);
        return true;
    }
    catch (const nabrix::ManagedException& failure)
    {
        VelmoEngine::Debug::LogError(failure.Get());
        return false;
    }
}

bool ZNStorage::Remove(String* filename)
{
    // A refused name is kept as it is for the log line at the end; GetPath is not called with it,
    // which also keeps null away from GetPath.
    String* path = IsBareName(filename) ? GetPath(filename) : filename;
    if (IsExist(filename))
    {
        try
        {
            System::IO::File::Delete(path);
            ZNDebug::CoreLog(ZN::Concat({ZN::Str("ZNStorage.Remove : OK >> "), path}));
            return true;
        }
        catch (const nabrix::ManagedException& failure)
        {
            // No return here: a failed delete falls through to the same log line and false as a
            // missing file.
            VelmoEngine::Debug::LogError(failure.Get());
        }
    }
    ZNDebug::CoreLog(ZN::Concat({ZN::Str("ZNStorage.Remove : Failed >> "), path}));
    return false;
}
