/*
 * Paths are joined, cut and filtered purely as text, without asking the file system. Both
 * functions that look for an extension follow one rule: a dot counts only behind the last slash.
 * Working byte by byte is correct for UTF-8, because '/' and '.' never occur inside a multi-byte
 * character.
 */
#include "Runtime/Core/PathUtilities.h"

#include "Runtime/Core/StringHelpers.h"

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (name.empty())
        return folder;
    const bool folderSlash = folder.back() == '/';
    const bool nameSlash = name.front() == '/';
    // Only one slash is dropped: "a/" and "/b" give "a/b", but "a/" and "//b" give "a//b".
    if (folderSlash && nameSlash)
        return folder + name.substr(1);
    if (!folderSlash && !nameSlash)
        return folder + "/" + name;
    return folder + name;
}

std::string AppendExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return path;
    return path + "." + extension;
}

std::string GetFileExtension(const std::string& path)
{
    // The index stays one past the character examined, so the unsigned counter can reach 0 without
    // wrapping, and substr(i) starts just behind the dot. A trailing dot gives an empty extension.
    for (size_t i = path.size(); i > 0; --i)
    {
        const char c = path[i - 1];
        if (c == '/')
            return std::string();
        if (c == '.')
            return path.substr(i);
    }
    return std::string();
}

std::string StripFileExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return path;
    // In "a.b/c" the dot is at 1 and the slash at 3, so the dot belongs to a folder and the path
    // stays whole.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > dot)
        return path;
    return path.substr(0, dot);
}

std::string GetLastPathComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return path;
    return path.substr(slash + 1);
}

std::string DeleteLastPathComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, slash);
}

std::vector<std::string> SplitString(const std::string& text, size_t length, char separator)
{
    std::vector<std::string> pieces;
    if (length > text.size())
        length = text.size();
    size_t start = 0;
    // The loop goes one step past the last character, so the end closes the final piece as a
    // separator would. In "a,,b" the second comma finds i equal to start and adds nothing.
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            if (i > start)
                pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

bool IsIgnoredFileName(const std::string& name)
{
    if (name.empty() || name[0] == '.' || name.back() == '~')
        return true;
    if (CompareIgnoreCase(name.c_str(), "cvs") == 0)
        return true;
    // The size test keeps the pointer from landing before the start of a short name.
    return name.size() >= 4 && CompareIgnoreCase(name.c_str() + name.size() - 4, ".tmp") == 0;
}
