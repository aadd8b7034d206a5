/*
 * Runs ParseDecimalInt32 over a table of texts, each read under one space rule, and compares the
 * result with an optional that is empty when the text must be refused. The rules widen from no
 * spaces, to the XML ones, to those that also take vertical tab and form feed.
 */
#include "Game/MapFiles/DecimalText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using GameMapFiles::NumberSpaces;
using GameMapFiles::ParseDecimalInt32;

namespace
{
struct DecimalCase
{
    const char* name;
    std::string text;
    NumberSpaces spaces;
    std::optional<int32_t> expected;
};

TEST(DecimalTextTest, ReadsWholeNumbersWithTheSpacesEachReaderAllows)
{
    // The limits differ by sign: 2147483648 is refused but -2147483648 is read, so the digits
    // cannot be range-checked without their sign. Spaces are allowed only around the number, under
    // the rules that allow them at all.
    const DecimalCase cases[] = {
        {"plain", "42", NumberSpaces::kNone, 42},
        {"signs", "-7", NumberSpaces::kNone, -7},
        {"plus sign", "+7", NumberSpaces::kNone, 7},
        {"largest", "2147483647", NumberSpaces::kNone, 2147483647},
        {"smallest", "-2147483648", NumberSpaces::kNone, INT32_MIN},
        {"one past the largest", "2147483648", NumberSpaces::kNone, std::nullopt},
        {"one past the smallest", "-2147483649", NumberSpaces::kNone, std::nullopt},
        {"long digits", "99999999999999999999", NumberSpaces::kNone, std::nullopt},
        {"empty", "", NumberSpaces::kXml, std::nullopt},
        {"sign alone", "-", NumberSpaces::kXml, std::nullopt},
        {"inner space", "1 2", NumberSpaces::kXml, std::nullopt},
        {"decimal point", "1.0", NumberSpaces::kParse, std::nullopt},
        {"space refused without spaces", " 5", NumberSpaces::kNone, std::nullopt},
        {"xml spaces", " \t\r\n12\n", NumberSpaces::kXml, 12},
        {"vertical tab is not xml space", "\v12", NumberSpaces::kXml, std::nullopt},
        {"parse spaces", "\v\f 12 \f", NumberSpaces::kParse, 12},
        {"spaces alone", "  ", NumberSpaces::kParse, std::nullopt},
    };
    for (const DecimalCase& c : cases)
        EXPECT_EQ(ParseDecimalInt32(c.text, c.spaces), c.expected) << c.name;
}
} // namespace
