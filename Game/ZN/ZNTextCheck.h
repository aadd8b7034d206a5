#pragma once
// What a stored or downloaded table, stage or list text must be before it
// is read: strict UTF-8 (no overlong forms, no surrogates) without control
// characters other than TAB, LF and CR. Native only.
#include <cstddef>
#include <cstdint>
#include <string>

namespace ZN
{
// True when the bytes are such text; otherwise false with the reason
// ("it is not UTF-8 text (byte 3)").
bool IsPlainText(const uint8_t* bytes, size_t length, std::string& reason);
// The length of a UTF-8 byte-order mark at the start (3), else 0.
size_t ByteOrderMarkLength(const uint8_t* bytes, size_t length);
} // namespace ZN
