/*
 * Reads a signed decimal number after trimming the white space the caller's format allows, and
 * gives no value for any other text. The sum is kept in 64 bits and checked after each digit, so
 * long input cannot overflow it.
 */
#include "Game/MapFiles/DecimalText.h"

namespace GameMapFiles
{
namespace
{
bool IsSpace(char c, NumberSpaces spaces)
{
    switch (spaces)
    {
    case NumberSpaces::kNone:
        return false;
    case NumberSpaces::kXml:
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    case NumberSpaces::kParse:
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    return false;
}
} // namespace

std::optional<int32_t> ParseDecimalInt32(std::string_view text, NumberSpaces spaces)
{
    while (!text.empty() && IsSpace(text.front(), spaces))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back(), spaces))
        text.remove_suffix(1);
    bool negative = false;
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i == text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // One past INT32_MAX must pass here, since INT32_MIN has the magnitude 2147483648; without
        // a minus sign the later test refuses it.
        if (value > (int64_t)INT32_MAX + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX)
        return std::nullopt;
    return (int32_t)value;
}
} // namespace GameMapFiles
