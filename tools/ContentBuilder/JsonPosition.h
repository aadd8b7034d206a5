#pragma once
// Where a JSON parser stopped, for a content author: the parser counts bytes,
// an editor shows lines and columns.
#include <algorithm>
#include <cstddef>
#include <string>

// "line L, column C" of `byte` (1-based: the byte read last) in text.
inline std::string JsonLineAndColumn(const std::string& text, size_t byte)
{
    const size_t at = std::min(byte == 0 ? 0 : byte - 1, text.size());
    const size_t line = 1 + size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
    const size_t lineStart = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
    const size_t column = lineStart == std::string::npos ? at + 1 : at - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The reason in a JSON library message, without its "[json.exception...]"
// prefix and its own position ("parse error at line 1, column 2: ").
inline std::string JsonErrorReason(std::string message)
{
    const size_t parse = message.find("parse error");
    const size_t colon = parse != std::string::npos ? message.find(": ", parse) : std::string::npos;
    if (colon != std::string::npos)
        return message.erase(0, colon + 2);
    const size_t bracket = message.find("] ");
    if (bracket != std::string::npos)
        message.erase(0, bracket + 2);
    return message;
}
