#include "Platform/Foundation/NSHTTPResponseHead.h"

#include <strings.h>

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

void NSHTTPResponseHead::Reset()
{
    m_HasStatus = false;
    m_Status = 0;
    m_Fields.clear();
}

bool NSHTTPResponseHead::ReadLine(const char* line, size_t length)
{
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
        --length;
    if (length == 0)
        return m_HasStatus;

    // "HTTP/<version> <3 digits>[ <reason>]" starts a head (also after an
    // interim or redirect response on the same connection).
    if (length >= 5 && std::string(line, 5) == "HTTP/")
    {
        size_t i = 5;
        while (i < length && !IsBlank(line[i]))
            ++i;
        while (i < length && IsBlank(line[i]))
            ++i;
        if (i + 3 <= length && IsDigit(line[i]) && IsDigit(line[i + 1]) && IsDigit(line[i + 2]) &&
            (i + 3 == length || IsBlank(line[i + 3])))
        {
            Reset();
            m_HasStatus = true;
            m_Status = (line[i] - '0') * 100 + (line[i + 1] - '0') * 10 + (line[i + 2] - '0');
        }
        return false;
    }
    if (!m_HasStatus)
        return false;

    // A line starting with a blank continues the previous field's value.
    if (IsBlank(line[0]))
    {
        if (m_Fields.empty())
            return false;
        size_t i = 0;
        while (i < length && IsBlank(line[i]))
            ++i;
        if (i < length)
            m_Fields.back().second += " " + std::string(line + i, length - i);
        return false;
    }

    const std::string text(line, length);
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string name = text.substr(0, colon);
    while (!name.empty() && IsBlank(name.back()))
        name.pop_back();
    if (name.empty())
        return false;
    size_t start = colon + 1;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    size_t end = text.size();
    while (end > start && IsBlank(text[end - 1]))
        --end;
    const std::string value = text.substr(start, end - start);
    for (auto& field : m_Fields)
    {
        if (strcasecmp(field.first.c_str(), name.c_str()) == 0)
        {
            field.second += ", " + value;
            return false;
        }
    }
    m_Fields.emplace_back(std::move(name), value);
    return false;
}

const std::string* NSHTTPResponseHead::field(const std::string& name) const
{
    for (const auto& field : m_Fields)
        if (strcasecmp(field.first.c_str(), name.c_str()) == 0)
            return &field.second;
    return nullptr;
}

int64_t NSHTTPResponseHead::expectedContentLength() const
{
    // The length of an encoded body says nothing of the decoded one the
    // delegate receives.
    if (const std::string* coding = field("Content-Encoding"))
        if (!coding->empty() && strcasecmp(coding->c_str(), "identity") != 0)
            return -1;
    const std::string* length = field("Content-Length");
    if (length == nullptr || length->empty() || hasConflictingContentLength())
        return -1;
    // The same length repeated ("42, 42") is that length.
    const std::string single = length->substr(0, length->find(','));
    length = &single;
    if (length->size() > 18)
        return -1;
    int64_t value = 0;
    for (char c : *length)
    {
        if (!IsDigit(c))
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool NSHTTPResponseHead::hasConflictingContentLength() const
{
    const std::string* length = field("Content-Length");
    if (length == nullptr)
        return false;
    // The values joined with ", ": every one must be the first.
    std::string first;
    size_t start = 0;
    for (bool isFirst = true; start <= length->size(); isFirst = false)
    {
        size_t end = length->find(',', start);
        if (end == std::string::npos)
            end = length->size();
        size_t a = start, b = end;
        while (a < b && IsBlank((*length)[a]))
            ++a;
        while (b > a && IsBlank((*length)[b - 1]))
            --b;
        const std::string value = length->substr(a, b - a);
        if (isFirst)
            first = value;
        else if (value != first)
            return true;
        start = end + 1;
    }
    return false;
}
