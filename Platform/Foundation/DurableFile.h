#pragma once
// Replacing a file so that readers and a crash see the old file or the new
// one, never a part of either: the bytes go to "path.tmp", are flushed to
// the disk, and the temporary file is renamed over the path (and the
// folder flushed, so the rename itself is durable). The preferences and the
// game's stored tables write this way.
#include <cstddef>
#include <string>

// False with the reason in `error` (the temporary file is removed).
// `beforeReplace`, when given, is called with the temporary path after the
// flush and before the rename (tests end the process there, as a crash would).
bool ReplaceFileDurably(const std::string& path, const void* bytes, size_t size,
                        void (*beforeReplace)(const std::string& temporaryPath), std::string& error);

// "what path: reason" for the last failed system call (errno).
std::string ErrnoText(const char* what, const std::string& path);
