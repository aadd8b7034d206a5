/*
 * Checks conversion between UTF-8 and UTF-16 at two levels: whole buffers and strings, and single
 * sequences with moving source and target pointers. The whole-buffer tests run tables of inputs
 * with the exact output expected. The two directions differ in strictness: malformed UTF-8 is
 * refused with an empty result, while unpaired UTF-16 surrogates are still written out as three
 * bytes.
 */
#include "Runtime/Core/UnicodeConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// For a refused input, units is empty, since the converter must report a count of zero along with
// the failure.
struct Utf8Case
{
    const char* label;
    std::string input;
    bool ok;
    std::vector<uint16_t> units;
};

TEST(UnicodeConversion, Utf8ToUtf16)
{
    // Input cut off inside its last sequence counts as success and keeps what came before, while a
    // wrong byte inside a sequence fails and drops even the valid start: "ok" before an encoded
    // surrogate yields nothing.
    const Utf8Case cases[] = {
        {"empty", "", true, {}},
        {"ascii", "Ab~", true, {0x41, 0x62, 0x7E}},
        {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", true, {0xE9, 0x20AC}},
        {"four bytes become a pair", "\xF0\x9F\x98\x80", true, {0xD83D, 0xDE00}},
        {"highest code point", "\xF4\x8F\xBF\xBF", true, {0xDBFF, 0xDFFF}},
        {"cut inside a three-byte sequence", "ab\xE2\x82", true, {0x61, 0x62}},
        {"encoded surrogate", "ok\xED\xA0\x80", false, {}},
        {"overlong two bytes", "\xC0\xAF", false, {}},
        {"overlong three bytes", "\xE0\x80\xAF", false, {}},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false, {}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, {}},
        {"lead byte above F4", "\xF5\x80\x80\x80", false, {}},
        {"lone continuation byte", "a\x80", false, {}},
        {"bad continuation byte", "\xC3\x28", false, {}},
        {"five-byte sequence", "\xF8\x88\x80\x80\x80", false, {}},
        {"six-byte sequence", "\xFC\x84\x80\x80\x80\x80", false, {}},
    };
    for (const Utf8Case& c : cases)
    {
        // A UTF-8 byte never yields more than one unit, so the input size is enough room. The
        // extra element keeps the buffer non-empty for empty input.
        std::vector<uint16_t> output(c.input.size() + 1, 0xFFFF);
        // The odd starting value shows whether the converter sets the count itself, also on
        // failure.
        size_t count = 99;
        EXPECT_EQ(ConvertUtf8ToUtf16(c.input.data(), c.input.size(), output.data(), count), c.ok) << c.label;
        output.resize(count);
        EXPECT_EQ(output, c.units) << c.label;
    }
}

TEST(UnicodeConversion, ConvertStringToUtf16SizesTheArray)
{
    LabeledArray<uint16_t> units;
    ASSERT_TRUE(ConvertStringToUtf16("x\xF0\x9F\x98\x80y", units));
    // One unit for x, two for the pair and one for y.
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units.begin()[1], 0xD83D);
    EXPECT_EQ(units.begin()[3], 'y');
    // The bytes encode the surrogate U+DFFF. The failed call must also clear the four units left
    // from the call before.
    EXPECT_FALSE(ConvertStringToUtf16("\xED\xBF\xBF", units));
    EXPECT_EQ(units.size(), 0u);
}

struct Utf16Case
{
    const char* label;
    std::vector<uint16_t> input;
    std::string bytes;
};

TEST(UnicodeConversion, Utf16ToUtf8)
{
    const Utf16Case cases[] = {
        {"empty", {}, ""},
        {"ascii", {0x41, 0x7F}, "A\x7F"},
        {"two bytes", {0x80, 0x7FF}, "\xC2\x80\xDF\xBF"},
        {"three bytes", {0x800, 0xFFFF}, "\xE0\xA0\x80\xEF\xBF\xBF"},
        {"pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {"lone high surrogate", {0xD83D}, "\xED\xA0\xBD"},
        {"high surrogate before a letter",
         {0xD83D, 0x41},
         "\xED\xA0\xBD"
         "A"},
        {"lone low surrogate",
         {0xDE00, 0x42},
         "\xED\xB8\x80"
         "B"},
        {"two highs then a low", {0xD800, 0xD800, 0xDC00}, "\xED\xA0\x80\xF0\x90\x80\x80"},
    };
    for (const Utf16Case& c : cases)
    {
        // A unit needs at most three bytes, so four per unit always fits.
        std::vector<char> output(4 * c.input.size() + 1, 0);
        size_t count = 99;
        EXPECT_TRUE(ConvertUtf16ToUtf8(c.input.data(), c.input.size(), output.data(), count)) << c.label;
        EXPECT_EQ(std::string(output.data(), count), c.bytes) << c.label;
    }
}

TEST(UnicodeConversion, FullTargetStopsBeforeTheSequence)
{
    const uint8_t bytes[] = {'a', 0xF0, 0x9F, 0x98, 0x80};
    uint16_t units[2] = {0, 0};
    const uint8_t* source = bytes;
    uint16_t* target = units;
    // The letter fills one of the two units and the next character needs two, so both pointers
    // stop after the letter and nothing is half written.
    EXPECT_EQ(ConvertUtf8SequenceToUtf16(source, bytes + 5, target, units + 2), kConversionTargetExhausted);
    EXPECT_EQ(source, bytes + 1);
    EXPECT_EQ(target, units + 1);

    const uint16_t pair[] = {0xD83D, 0xDE00};
    uint8_t out[3];
    const uint16_t* from = pair;
    uint8_t* to = out;
    // The pair needs four bytes and only three are free, so neither pointer moves.
    EXPECT_EQ(ConvertUtf16SequenceToUtf8(from, pair + 2, to, out + 3), kConversionTargetExhausted);
    EXPECT_EQ(from, pair);
    EXPECT_EQ(to, out);
}
} // namespace
