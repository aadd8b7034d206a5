#pragma once
// Path texts. Paths are UTF-8 with '/' as the only separator.
#include <cstddef>
#include <string>
#include <vector>

// folder + name with exactly one '/' between them; an empty folder gives
// name, an empty name gives folder.
std::string JoinPath(const std::string& folder, const std::string& name);
// path when extension is empty, else path + "." + extension.
std::string AppendExtension(const std::string& path, const std::string& extension);
// The text after the last '.' of the last component ("" when none).
std::string GetFileExtension(const std::string& path);
// The text before the last '.', unless there is none in the last component.
std::string StripFileExtension(const std::string& path);
// The text after the last '/' (the whole path when there is none).
std::string GetLastPathComponent(const std::string& path);
// The text before the last '/' ("" when there is none).
std::string DeleteLastPathComponent(const std::string& path);
// The non-empty pieces of the first length characters of text between
// separators, in order.
std::vector<std::string> SplitString(const std::string& text, size_t length, char separator);
// Names that folder listings leave out: empty, hidden (leading '.'), "cvs" in
// any case, backups ending in '~', and names ending in ".tmp" in any case.
bool IsIgnoredFileName(const std::string& name);
