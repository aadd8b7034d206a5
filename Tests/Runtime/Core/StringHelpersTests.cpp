#include "Runtime/Core/StringHelpers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

TEST(FormatString, FormatsLikePrintf)
{
    EXPECT_EQ(FormatString("%s=%d (%.2f) %x", "answer", 42, 1.5, 255u), "answer=42 (1.50) ff");
    EXPECT_EQ(FormatString("%s", ""), "");
}

TEST(FormatString, CutsResultsAt10239Characters)
{
    const std::string longText(12000, 'q');
    std::string result = FormatString("%s", longText.c_str());
    EXPECT_EQ(result.size(), 10239u);
    EXPECT_EQ(result, longText.substr(0, 10239));

    const std::string exact(10239, 'e');
    EXPECT_EQ(FormatString("%s", exact.c_str()), exact);
    EXPECT_EQ(FormatString("%s!", exact.c_str()), exact);
}

namespace
{
std::string FormatThroughV(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatThroughV(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = FormatStringV(format, args);
    va_end(args);
    return result;
}
} // namespace

TEST(FormatString, VariantTakesArgumentList)
{
    EXPECT_EQ(FormatThroughV("%s-%i", "x", -3), "x--3");
}

TEST(StringHelpers, ConcatAndIntToString)
{
    EXPECT_EQ(ConcatStrings("ab", "cd"), "abcd");
    EXPECT_EQ(ConcatStrings("", ""), "");
    EXPECT_EQ(ConcatStringAndText("Data", "/file"), "Data/file");
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(IntToString(2147483647), "2147483647");
}

TEST(StringHelpers, StartsWith)
{
    EXPECT_TRUE(StartsWith("Assets/Scene", "Assets/"));
    EXPECT_TRUE(StartsWith("abc", ""));
    EXPECT_TRUE(StartsWith("abc", "abc"));
    EXPECT_FALSE(StartsWith("ab", "abc"));
    EXPECT_FALSE(StartsWith("Abc", "abc"));
}

TEST(StringHelpers, ComparisonsFoldOnlyAsciiLetters)
{
    struct Case
    {
        const char* a;
        const char* b;
        int ignoreCase;
        int exact;
    };
    const Case cases[] = {
        {"cvs", "CVS", 0, 'c' - 'C'},
        {"abc", "abc", 0, 0},
        {"a", "B", 'a' - 'b', 'a' - 'B'},
        {"abc", "ab", 'c', 'c'},
        {"ab", "abc", -'c', -'c'},
        {"[", "{", '[' - '{', '[' - '{'}, // no folding outside A-Z
        {"\xC4", "\xE4", (signed char)0xC4 - (signed char)0xE4, (signed char)0xC4 - (signed char)0xE4},
        {"\x80", "a", -128 - 'a', -128 - 'a'}, // bytes compare as signed 8-bit values
        {"", "", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(CompareIgnoreCase(c.a, c.b), c.ignoreCase);
        EXPECT_EQ(CompareStrings(c.a, c.b), c.exact);
    }
}

TEST(StringHelpers, StringToInt)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"42", 42},
        {"  -17", -17},
        {"+8", 8},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"3.9", 3},
        {"2147483647", 2147483647},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringToInt(c.text), c.expected);
    }
}

TEST(StringHelpers, ParseFloat)
{
    struct Case
    {
        const char* text;
        float expected;
        int consumed;
    };
    const Case cases[] = {
        {"-12.5x", -12.5f, 5}, {"3.", 3.0f, 2},          {".5", 0.5f, 2}, {"+7", 7.0f, 2},
        {"1e5", 1.0f, 1},      {"abc", 0.0f, 0},         {"", 0.0f, 0},   {"-", 0.0f, 1},
        {"0.25 ", 0.25f, 4},   {"100.125", 100.125f, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        int consumed = -1;
        EXPECT_FLOAT_EQ(ParseFloat(c.text, &consumed), c.expected);
        EXPECT_EQ(consumed, c.consumed);
    }
    EXPECT_FLOAT_EQ(ParseFloat("2.5", nullptr), 2.5f);
}

TEST(StringHelpers, HexRoundTrip)
{
    const unsigned char bytes[] = {0x00, 0x3A, 0xFF, 0x10, 0xC7};
    EXPECT_EQ(BytesToHexString(bytes, sizeof(bytes)), "003aff10c7");
    EXPECT_EQ(BytesToHexString(bytes, 0), "");

    char out[4] = {'#', '#', '#', '#'};
    BytesToHex(bytes + 1, 1, out);
    EXPECT_EQ(std::string(out, 4), "3a##"); // exactly 2n characters written

    unsigned char back[5] = {};
    HexToBytes("003AfF10c7", 5, back);
    EXPECT_EQ(std::string((char*)back, 5), std::string((const char*)bytes, 5));
}

TEST(StringHelpers, HexToBytesStopsAtEndOfText)
{
    unsigned char out[3] = {0xEE, 0xEE, 0xEE};
    HexToBytes("ab1", 3, out);
    EXPECT_EQ(out[0], 0xAB);
    EXPECT_EQ(out[1], 0x10);
    EXPECT_EQ(out[2], 0x00);
}

TEST(StringHelpers, GUIDDigitsAreLowNibbleFirst)
{
    const unsigned char guid[16] = {0x3A, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD,
                                    0xEF, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x10};
    EXPECT_EQ(GUIDToString(guid), "a31032547698badcfeefcdab89674501");
    char out[33];
    out[32] = '!';
    GUIDToHexDigits(guid, out);
    EXPECT_EQ(std::string(out, 2), "a3");
    EXPECT_EQ(out[32], '!');
}

TEST(StringHelpers, CreateGUIDMakesDistinctVersion4Identifiers)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        unsigned char guid[16];
        CreateGUID(guid);
        EXPECT_EQ(guid[6] >> 4, 4);
        EXPECT_EQ(guid[8] & 0xC0, 0x80);
        seen.insert(GUIDToString(guid));
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(StringHelpers, ParseVersionNumber)
{
    struct Case
    {
        const char* text;
        uint32_t expected;
    };
    const Case cases[] = {
        {"7.2.9b45", 0x07296045u},
        {"12.0.1p3", 0x1201A003u},
        {"7.2", 0x07208000u},
        {"19.1", 0x19108000u},
        {"", 0u},
        {"5", 0x05008000u},
        {"5.", 0x05008000u}, // a trailing '.' ends the text
        {"5.3.", 0x05308000u},
        {"4.6.1f1", 0x04618001u},
        {"4.6.1F123", 0x04618123u}, // letter in either case, three build digits
        {"4.6.1r", 0x04618000u},    // missing build number
        {"4.6.1d2", 0x04612002u},
        {"4.6.1a10", 0x04614010u},
        {"4.6.1x7", 0x04610007u}, // unknown letter
        {"4.6.1b12345", 0x04616123u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseVersionNumber(c.text), c.expected);
    }
    // The encoding orders versions.
    EXPECT_LT(ParseVersionNumber("4.6.1b3"), ParseVersionNumber("4.6.1f1"));
    EXPECT_LT(ParseVersionNumber("4.6.1f1"), ParseVersionNumber("4.6.1p1"));
    EXPECT_LT(ParseVersionNumber("4.6.9p9"), ParseVersionNumber("5.0.0a1"));
    EXPECT_LT(ParseVersionNumber("9.9"), ParseVersionNumber("10.0"));
}

TEST(StringHelpers, ClipboardIsOneProcessWideText)
{
    SetClipboardText("");
    EXPECT_EQ(GetClipboardText(), "");
    SetClipboardText("copied");
    std::string seenOnOtherThread;
    std::thread([&] { seenOnOtherThread = GetClipboardText(); }).join();
    EXPECT_EQ(seenOnOtherThread, "copied");
    SetClipboardText("");
}
