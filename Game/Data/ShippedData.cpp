/*
 * Finds a shipped text asset by trying the extensions .txt, .xml and .bytes in turn under the data
 * folder, after StaysInside has accepted the path. LoadShippedTextAsset returns the bytes, while
 * FindShippedTextAsset makes the same search but reports only the file's state and name. Both
 * settle on the first file that exists, so the order of the extensions decides between files of
 * the same name and must stay equal in the two.
 */
#include "Game/Data/ShippedData.h"

#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Platform/Nabrix/Corlib/IO.h"

#include <filesystem>

namespace
{
bool StaysInside(std::u16string_view path)
{
    if (path.empty() || path[0] == u'/' || path.find(u'\0') != std::u16string_view::npos)
        return false;
    // Whole segments are compared, so "a/../b" is refused and "a..b" is not. In "a/.." the
    // segments start at 0 and 2, and the second one refuses the path.
    for (size_t start = 0; start <= path.size();)
    {
        size_t end = path.find(u'/', start);
        if (end == std::u16string_view::npos)
            end = path.size();
        if (path.substr(start, end - start) == u"..")
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace

namespace GameData
{
// The player's data folder holds the resources as files named by their
// resource path and a text asset's extension, until the content build
// writes them into the engine's resource files.
nabrix::ArrayOf<uint8_t>* LoadShippedTextAsset(System::String* resourcePath)
{
    // Has to come before Combine, which returns a rooted second path alone, without the data
    // folder.
    if (!StaysInside(ZN::View(resourcePath)))
        return nullptr;
    System::String* base = System::IO::Path::Combine(VelmoEngine::Application::get_dataPath(), resourcePath);
    for (const char* extension : {".txt", ".xml", ".bytes"})
    {
        System::String* path = ZN::Concat({base, ZN::Str(extension)});
        if (!System::IO::File::Exists(path))
            continue;
        try
        {
            return System::IO::File::ReadAllBytes(path);
        }
        catch (const nabrix::ManagedException&)
        {
            // A file that exists but cannot be read counts as none; the remaining extensions are
            // not tried.
            return nullptr;
        }
    }
    return nullptr;
}

ShippedFileState FindShippedTextAsset(const std::string& resourcePath, std::string& path)
{
    const std::string base = ZN::Utf8(VelmoEngine::Application::get_dataPath()) + "/" + resourcePath;
    // Set before the check, so the caller has a name to report even for a refused path.
    path = base + ".txt";
    if (!StaysInside(ZN::View(ZN::Str(resourcePath))))
        return ShippedFileState::Missing;
    for (const char* extension : {".txt", ".xml", ".bytes"})
    {
        std::error_code error;
        const std::string candidate = base + extension;
        if (!std::filesystem::is_regular_file(candidate, error))
            continue;
        path = candidate;
        const auto size = std::filesystem::file_size(candidate, error);
        // The error is tested as well as the size, because a failed file_size returns the largest
        // value and not 0.
        return error || size == 0 ? ShippedFileState::Empty : ShippedFileState::Present;
    }
    return ShippedFileState::Missing;
}
} // namespace GameData
