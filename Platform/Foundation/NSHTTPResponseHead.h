#pragma once
// Reads the head of an HTTP response (status line and header lines) as it
// arrives one line at a time. What a server sends is outside input: a line
// that is not a status line or a header is skipped, numbers are checked, and
// nothing in the text can make the reader fail or read past a line.
#include "Platform/Foundation/NSURLConnection.h"

#include <cstddef>
#include <cstdint>

class NSHTTPResponseHead
{
public:
    // Takes one line as the server sent it, line break included or not.
    // Returns true when the line ended a head (the blank line after the
    // headers of a status line): status() and fields() then describe it until
    // the next status line starts another head.
    bool ReadLine(const char* line, size_t length);

    // A status line has been read for the current head.
    bool hasStatus() const { return m_HasStatus; }
    int status() const { return m_Status; }
    // Field names as sent; a name sent twice (any letter case) keeps its
    // first spelling and place, its values joined with ", ".
    const NSHTTPHeaderFields& fields() const { return m_Fields; }
    const std::string* field(const std::string& name) const;

    // The body length the head announces: Content-Length when it is a plain
    // decimal number and no content coding other than identity is applied;
    // otherwise -1.
    int64_t expectedContentLength() const;
    // Content-Length sent more than once (or as a list) with values that are
    // not all the same: the body's end cannot be known, and the answer must
    // be refused rather than cut at either length.
    bool hasConflictingContentLength() const;

    void Reset();

private:
    bool m_HasStatus = false;
    int m_Status = 0;
    NSHTTPHeaderFields m_Fields;
};
