// Number and composite formatting against the .NET Framework 4 invariant
// culture's documented texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Platform/Nabrix/Corlib/Formatting.h"

namespace
{
// Widens byte by byte without decoding UTF-8, so formats must be ASCII. The unsigned char cast
// keeps a high byte from being sign-extended.
std::u16string U16(const char* text)
{
    std::u16string out;
    for (const char* p = text; *p; ++p)
        out += (char16_t)(unsigned char)*p;
    return out;
}

// Only the currency sign is turned into its two UTF-8 bytes. Other characters are cut to their low
// byte, so the remaining text is expected to be ASCII.
std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
    {
        if (c == u'\u00A4')
            out += "\xC2\xA4";
        else
            out += (char)c;
    }
    return out;
}

// Takes the length from the string object, so an embedded zero would show up in the comparison and
// not cut it short.
std::string Text(System::String* s)
{
    return Narrow(std::u16string(s->chars, (size_t)s->length));
}

constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFloatInf = std::numeric_limits<float>::infinity();
constexpr double kDoubleNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDoubleInf = std::numeric_limits<double>::infinity();

// value is a float so that the formatter gets the single-precision number itself: 0.95f is a
// little below 0.95, and a row depends on that.
struct FloatCase
{
    float value;
    const char* format;
    const char* expected;
};

struct DoubleCase
{
    double value;
    const char* format;
    const char* expected;
};

// sizeBytes is the width of the integer type that value stands for. It decides how a negative
// number looks in hex: -1 is FFFFFFFF with 4 bytes and FF with 1.
struct IntegerCase
{
    int64_t value;
    int sizeBytes;
    const char* format;
    const char* expected;
};
} // namespace

// Rounding takes two steps: first to seven significant digits, then to the decimals asked for.
// 123456.78f is kept as 123456.8, so "F2" pads it to 123456.80 and does not bring back the 78.
TEST(NumberFormatting, SingleKeepsSevenDigitsThenRoundsHalfAwayFromZero)
{
    const FloatCase cases[] = {
        // "G" (the default): seven significant digits, exponent form beyond them or below 1E-04.
        {1.0f, "", "1"},
        {2.5f, "G", "2.5"},
        {0.1f, "", "0.1"},
        {1.0f / 3.0f, "", "0.3333333"},
        {123456.78f, "", "123456.8"},
        {1234567.0f, "", "1234567"},
        {12345678.0f, "", "1.234568E+07"},
        {0.0001f, "", "0.0001"},
        {1e-05f, "", "1E-05"},
        {-2.5e-07f, "", "-2.5E-07"},
        {std::numeric_limits<float>::max(), "", "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "", "1.401298E-45"},
        {100.0f, "G2", "1E+02"},
        {1.0f / 3.0f, "G9", "0.333333343"},
        // No sign on zero, nor on what rounds to zero.
        {-0.0f, "", "0"},
        {-0.0f, "F1", "0.0"},
        {-0.04f, "F1", "0.0"},
        // NaN and the infinities whatever the format.
        {kFloatNaN, "", "NaN"},
        {kFloatInf, "F1", "Infinity"},
        {-kFloatInf, "E", "-Infinity"},
        {kFloatNaN, "R", "NaN"},
        // Fixed point: ties away from zero, on the seven kept digits.
        {1.25f, "F1", "1.3"},
        {-1.25f, "F1", "-1.3"},
        {0.05f, "F1", "0.1"},
        {0.95f, "F1", "1.0"}, // stored as 0.949999988, kept as 0.9500000
        {-3.0f, "F1", "-3.0"},
        {0.5f, "F0", "1"},
        {2.5f, "F0", "3"},
        {123456.78f, "F2", "123456.80"},
        {0.1f, "F10", "0.1000000000"},
        {1e10f, "F1", "10000000000.0"},
        {1e-10f, "F5", "0.00000"},
        {1.0f, "F5", "1.00000"},
        {0.25f, "f", "0.25"},
        // Number, percent, currency, scientific.
        {1234.5678f, "N2", "1,234.57"},
        {-1234.5f, "N1", "-1,234.5"},
        {999.5f, "N0", "1,000"},
        {0.5f, "P", "50.00 %"},
        {-0.125f, "P1", "-12.5 %"},
        {1.5f, "E", "1.500000E+000"},
        {12345.6789f, "e2", "1.23e+004"},
        {0.0f, "E2", "0.00E+000"},
        {1234.5f, "C",
         "\xC2\xA4"
         "1,234.50"},
        {-1234.5f, "C0",
         "(\xC2\xA4"
         "1,235)"},
        // Round trip: seven digits when they read back, else nine.
        {0.1f, "R", "0.1"},
        {1.00000012f, "R", "1.00000012"},
        {-0.0f, "R", "0"},
    };
    for (const FloatCase& c : cases)
    {
        // A new string for each row, so no text of an earlier row can reach the comparison.
        std::u16string out;
        // The return value only says that the format was accepted; the text is checked separately.
        EXPECT_TRUE(nabrix::FormatSingle(c.value, U16(c.format), out)) << c.format;
        EXPECT_EQ(Narrow(out), c.expected) << c.value << " with \"" << c.format << "\"";
    }
}

// The same two steps as for floats, with fifteen digits kept. 123456789012345 has fifteen digits
// and prints plainly, while 1e15 needs sixteen and turns to exponent form. 0.1 + 0.2 shortens to
// 0.3, but "R" needs seventeen digits, as 0.3 would not read back as the same double.
TEST(NumberFormatting, DoubleKeepsFifteenDigits)
{
    const DoubleCase cases[] = {
        {0.1, "", "0.1"},
        {1.0 / 3.0, "", "0.333333333333333"},
        {0.1 + 0.2, "", "0.3"},
        {0.1 + 0.2, "R", "0.30000000000000004"},
        {1e15, "", "1E+15"},
        {123456789012345.0, "", "123456789012345"},
        {1e-05, "", "1E-05"},
        {std::numeric_limits<double>::max(), "", "1.79769313486232E+308"},
        {std::numeric_limits<double>::denorm_min(), "", "4.94065645841247E-324"},
        {-0.0, "", "0"},
        {kDoubleNaN, "F2", "NaN"},
        {-kDoubleInf, "", "-Infinity"},
        // 1.005 is stored just below 1.005; its fifteen kept digits are 1.005 exactly.
        {1.005, "F2", "1.01"},
        {2.5, "F0", "3"},
        {1e20, "F0", "100000000000000000000"},
        {1234567.891, "N", "1,234,567.89"},
        {1.0 / 3.0, "G17", "0.33333333333333331"},
        {-1.5, "E3", "-1.500E+000"},
    };
    for (const DoubleCase& c : cases)
    {
        std::u16string out;
        EXPECT_TRUE(nabrix::FormatDouble(c.value, U16(c.format), out)) << c.format;
        EXPECT_EQ(Narrow(out), c.expected) << c.value << " with \"" << c.format << "\"";
    }
}

// "D5" counts digits without the sign, so -42 becomes -00042. "X" prints the two's complement bits
// of the given width. "P0" multiplies by 100, so -7 becomes -700 %, and "G3" cuts 12345 to three
// digits, which forces the exponent form 1.23E+04.
TEST(NumberFormatting, Integers)
{
    const IntegerCase cases[] = {
        {0, 4, "", "0"},
        {-42, 4, "", "-42"},
        {INT32_MIN, 4, "G", "-2147483648"},
        {INT64_MIN, 8, "", "-9223372036854775808"},
        {42, 4, "D5", "00042"},
        {-42, 4, "D5", "-00042"},
        {255, 4, "X", "FF"},
        {255, 4, "x4", "00ff"},
        {-1, 4, "X", "FFFFFFFF"},
        {-1, 1, "X", "FF"},
        {-2, 8, "X", "FFFFFFFFFFFFFFFE"},
        {1234567, 4, "N0", "1,234,567"},
        {5, 4, "F2", "5.00"},
        {12345, 4, "G3", "1.23E+04"},
        {12345, 4, "E2", "1.23E+004"},
        {-7, 4, "P0", "-700 %"},
    };
    for (const IntegerCase& c : cases)
    {
        std::u16string out;
        EXPECT_TRUE(nabrix::FormatSigned(c.value, c.sizeBytes, U16(c.format), out)) << c.format;
        EXPECT_EQ(Narrow(out), c.expected) << c.value << " with \"" << c.format << "\"";
    }
    std::u16string out;
    // Unsigned values have their own function: the bits of UINT64_MAX read as a signed 64-bit
    // number would be -1.
    EXPECT_TRUE(nabrix::FormatUnsigned(UINT64_MAX, 8, u"", out));
    EXPECT_EQ(Narrow(out), "18446744073709551615");
}

// A format is one letter with an optional precision. Custom patterns such as "0.00", a leading
// space, a negative precision and the three-digit precision of "F100" are all refused.
TEST(NumberFormatting, InvalidFormatsAreRefusedAndWriteNothing)
{
    for (const char* format : {"Z", "F100", "0.00", "#", " F", "F-1"})
    {
        // Shared by the three calls, so the one check at the end catches text left behind by any
        // of them.
        std::u16string out;
        EXPECT_FALSE(nabrix::FormatSingle(1.0f, U16(format), out)) << format;
        EXPECT_FALSE(nabrix::FormatDouble(1.0, U16(format), out)) << format;
        EXPECT_FALSE(nabrix::FormatSigned(1, 4, U16(format), out)) << format;
        EXPECT_TRUE(out.empty()) << format;
    }
    // Integer-only and floating-only formats.
    std::u16string out;
    // "D" is refused for a double, "X" for a float and "R" for an integer, though each of these
    // letters works for another type.
    EXPECT_FALSE(nabrix::FormatDouble(1.0, u"D", out));
    EXPECT_FALSE(nabrix::FormatSingle(1.0f, u"X", out));
    EXPECT_FALSE(nabrix::FormatSigned(1, 4, u"R", out));
    // The functions that return a managed string have no bool to report a refusal, so they raise
    // instead.
    EXPECT_THROW(nabrix::SingleToString(1.0f, nabrix::StringNewUtf8("Q")), nabrix::ManagedException);
    // A null format means the default one, the same as an empty format.
    EXPECT_EQ(Text(nabrix::SingleToString(2.5f, nullptr)), "2.5");
    EXPECT_EQ(Text(nabrix::DoubleToString(2.5, nabrix::StringNewUtf8("F3"))), "2.500");
    EXPECT_EQ(Text(nabrix::Int32ToString(-3, nabrix::StringNewUtf8("D2"))), "-03");
}

namespace
{
// The type of value must match code, because Box gets only an address and cannot check it. That is
// why callers write 1.0f for kTypeR4 and cast 10 to uint8_t for kTypeU1.
template <class T> System::Object* Boxed(nabrix::TypeCode code, T value)
{
    return nabrix::Box(nabrix::PrimitiveClass(code), &value);
}

// Keeps null items as null elements, and an empty list gives an array of length 0. Tests that want
// no array at all pass nullptr instead.
nabrix::ArrayOf<System::Object*>* Args(std::initializer_list<System::Object*> items)
{
    auto* args = nabrix::ArrayOf<System::Object*>::New((int32_t)items.size());
    int32_t i = 0;
    for (System::Object* item : items)
        args->Items()[i++] = item;
    return args;
}

std::string RaisedClassName(const char* format, nabrix::ArrayOf<System::Object*>* args)
{
    try
    {
        // A null format is passed on as a null managed string without going through StringNewUtf8,
        // so that StringFormat itself meets the null.
        nabrix::StringFormat(format ? nabrix::StringNewUtf8(format) : nullptr, args);
    }
    catch (const nabrix::ManagedException& e)
    {
        return e.Get()->klass->name;
    }
    return "";
}
} // namespace

// "{{{0}}}" reads as an escaped brace, the item and another escaped brace, giving {5}. A width of
// 5 puts three spaces before "ab" and -5 puts them after. In "{0 , 4:F1}" the format applies
// first: 0.25 becomes 0.3, then one space fills the width of 4. A null argument prints as nothing.
TEST(CompositeFormatting, ItemsAlignmentAndBraces)
{
    struct Case
    {
        const char* format;
        nabrix::ArrayOf<System::Object*>* args;
        const char* expected;
    };
    const Case cases[] = {
        {"({0:F1}, {1:F1})", Args({Boxed(nabrix::kTypeR4, 1.0f), Boxed(nabrix::kTypeR4, 2.5f)}),
         "(1.0, 2.5)"},
        {"{1}-{0}-{1}", Args({Boxed(nabrix::kTypeI4, 1), Boxed(nabrix::kTypeI4, 2)}), "2-1-2"},
        {"{{{0}}}", Args({Boxed(nabrix::kTypeI4, 5)}), "{5}"},
        {"[{0,5}]", Args({nabrix::StringNewUtf8("ab")}), "[   ab]"},
        {"[{0,-5}]", Args({nabrix::StringNewUtf8("ab")}), "[ab   ]"},
        {"[{0 , 4:F1}]", Args({Boxed(nabrix::kTypeR8, 0.25)}), "[ 0.3]"},
        {"{0:D3}|{1}|", Args({Boxed(nabrix::kTypeI4, 7), nullptr}), "007||"},
        {"{0} {1}", Args({Boxed(nabrix::kTypeBoolean, true), Boxed(nabrix::kTypeChar, u'x')}), "True x"},
        {"{0:X2}", Args({Boxed(nabrix::kTypeU1, (uint8_t)10)}), "0A"},
        {"no items", Args({}), "no items"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(nabrix::StringFormat(nabrix::StringNewUtf8(c.format), c.args)), c.expected)
            << c.format;
}

TEST(CompositeFormatting, MalformedFormatsAndMissingArgumentsRaise)
{
    // Holds a single argument, so "{1}" points past the end. As that argument is a float, "{0:Q}"
    // reaches a number format that is refused.
    auto* one = Args({Boxed(nabrix::kTypeR4, 1.0f)});
    const struct
    {
        const char* format;
        const char* exception;
    } cases[] = {
        {"{", "FormatException"},           {"}", "FormatException"},     {"{0", "FormatException"},
        {"{x}", "FormatException"},         {"{0,}", "FormatException"},  {"{0:F1", "FormatException"},
        {"{1}", "FormatException"},         {"{0:Q}", "FormatException"}, {"{0}}", "FormatException"},
        {nullptr, "ArgumentNullException"},
    };
    // A null pointer must not be streamed as a C string, so the label for that row is the word
    // null.
    for (const auto& c : cases)
        EXPECT_EQ(RaisedClassName(c.format, one), c.exception) << (c.format ? c.format : "null");
    // A null array is a bad argument in itself, unlike an array too short for the format, which
    // raises FormatException.
    EXPECT_EQ(RaisedClassName("{0}", nullptr), "ArgumentNullException");
}

// The calls go through a plain Object pointer, so the text depends on dispatch by the class of
// each boxed value. No format is given, so the defaults apply: -0.0f prints without a sign and
// 1e20 in exponent form.
TEST(CompositeFormatting, BoxedValuesPrintTheirValueThroughTheVirtualToString)
{
    const struct
    {
        System::Object* boxed;
        const char* expected;
    } cases[] = {
        {Boxed(nabrix::kTypeR4, 0.1f), "0.1"},
        {Boxed(nabrix::kTypeR4, -0.0f), "0"},
        {Boxed(nabrix::kTypeR8, 1e20), "1E+20"},
        {Boxed(nabrix::kTypeI4, -42), "-42"},
        {Boxed(nabrix::kTypeU8, (uint64_t)18446744073709551615ull), "18446744073709551615"},
        {Boxed(nabrix::kTypeBoolean, false), "False"},
        {Boxed(nabrix::kTypeChar, u'q'), "q"},
        // Not a number: the class name, as Object.ToString gives it.
        {nabrix::StringNewUtf8("text"), "text"},
        {Args({}), "System.Object[]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(nabrix::CallVirtual<&System::Object::ToString>(c.boxed)), c.expected) << c.expected;
}
