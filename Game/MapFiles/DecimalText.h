#pragma once
// Whole-number fields of the game's text files: an optional sign and decimal
// digits that fit a signed 32-bit integer, nothing else between the spaces.
#include <cstdint>
#include <optional>
#include <string_view>

namespace GameMapFiles
{
// The white space each reader allows around the number.
enum class NumberSpaces
{
    kNone,  // the digits alone
    kXml,   // space, tab, line feed, carriage return (XML's white space)
    kParse, // XML's white space, vertical tab and form feed (Int32.Parse)
};

std::optional<int32_t> ParseDecimalInt32(std::string_view text, NumberSpaces spaces);

// A whole number as Int32.Parse reads it.
inline std::optional<int32_t> ParseInt32(std::string_view text)
{
    return ParseDecimalInt32(text, NumberSpaces::kParse);
}
} // namespace GameMapFiles
