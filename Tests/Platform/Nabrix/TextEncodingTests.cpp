// System.Text.Encoding: bytes of a text and text of bytes in each encoding,
// with .NET's replacement rules for what an encoding cannot hold or read.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Nabrix/Corlib/Text.h"

namespace
{
using System::Text::Encoding;

// Copies by size and not up to a zero byte, since the UTF-16 cases contain zero bytes in the
// middle.
nabrix::ArrayOf<uint8_t>* EncodedBytes(const std::string& bytes)
{
    auto* array = nabrix::ArrayOf<uint8_t>::New((int32_t)bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        (*array)[(int32_t)i] = (uint8_t)bytes[i];
    return array;
}

std::string EncodedText(nabrix::ArrayOf<uint8_t>* bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes->Items()), (size_t)bytes->Length());
}

std::u16string Units(System::String* s)
{
    return std::u16string(s->Chars(), (size_t)s->get_Length());
}

System::String* FromUnits(const std::u16string& s)
{
    return nabrix::StringNewUtf16(s.data(), (int32_t)s.size());
}

TEST(TextEncodingTest, TextBecomesBytesWithReplacementsForWhatAnEncodingCannotHold)
{
    // Four characters that take 1, 2, 3 and 4 bytes in UTF-8. The last is a surrogate pair, so the
    // text has five UTF-16 units, and the single-byte encodings replace both halves: ASCII gives
    // "a" and four question marks, while Latin-1 keeps the second character and gives three.
    const std::u16string text = u"a\u00E9\u20AC\U0001F600";
    // A high surrogate with no partner, which UTF-8 must write as U+FFFD (EF BF BD).
    const std::u16string lone = u"x\xD800y";
    const struct
    {
        const char* name;
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {"utf-8", text, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"UTF8", lone, "x\xEF\xBF\xBDy"},
        {"us-ascii", text,
         "a???"
         "?"},
        {"iso-8859-1", text, "a\xE9???"},
        {"utf-16", u"a\u20AC", std::string("a\0\xAC\x20", 4)},
        {"utf-16BE", u"a\u20AC", std::string("\0a\x20\xAC", 4)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Encoding* encoding = Encoding::GetEncoding(nabrix::StringNewUtf8(c.name));
        EXPECT_EQ(EncodedText(encoding->GetBytes(FromUnits(c.text))), c.bytes);
    }
}

TEST(TextEncodingTest, BytesBecomeTextAndMalformedUtf8IsReplacedByteByByte)
{
    // A sequence that is valid so far but cut short gives one U+FFFD for all its bytes, as E2 82
    // before "x" does. Bytes that cannot form a valid sequence give one each: C0 AF gives two and
    // ED A0 80 three. In UTF-16 an odd last byte also becomes U+FFFD, while ASCII uses a question
    // mark.
    const struct
    {
        const char* name;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"utf-8", "a\xC3\xA9\xF0\x9F\x98\x80", u"a\u00E9\U0001F600"},
        {"utf-8", "\xC3", u"\xFFFD"},                               // cut short at the end
        {"utf-8", "\xC0\xAF!", u"\xFFFD\xFFFD!"},                   // overlong
        {"utf-8", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},           // a surrogate
        {"utf-8", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"}, // past U+10FFFF
        {"utf-8", "\xE2\x82x", u"\xFFFDx"},                         // continuation missing
        {"us-ascii", "a\xE9", u"a?"},
        {"latin1", "a\xE9", u"a\u00E9"},
        {"unicode", std::string("a\0b", 3), u"a\xFFFD"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name + (": " + c.bytes));
        Encoding* encoding = Encoding::GetEncoding(nabrix::StringNewUtf8(c.name));
        EXPECT_EQ(Units(encoding->GetString(EncodedBytes(c.bytes))), c.text);
    }
}

TEST(TextEncodingTest, NamesWebNamesAndBadArguments)
{
    // Compares pointers: a lookup by name, whatever its case, must return the same object as the
    // property.
    EXPECT_EQ(Encoding::GetEncoding(nabrix::StringNewUtf8("UTF-8")), Encoding::get_UTF8());
    EXPECT_EQ(Units(Encoding::get_UTF8()->get_WebName()), u"utf-8");
    EXPECT_EQ(Units(Encoding::get_ASCII()->get_WebName()), u"us-ascii");
    EXPECT_THROW(Encoding::GetEncoding(nabrix::StringNewUtf8("klingon")), nabrix::ManagedException);
    // Index 2 plus count 2 ends at 4, past the 3 bytes. The next call ends exactly at 3 and is
    // accepted.
    EXPECT_THROW(Encoding::get_UTF8()->GetString(EncodedBytes("abc"), 2, 2), nabrix::ManagedException);
    EXPECT_EQ(Units(Encoding::get_UTF8()->GetString(EncodedBytes("abc"), 1, 2)), u"bc");
}
} // namespace
