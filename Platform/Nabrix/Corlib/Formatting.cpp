// Number and composite formatting with the .NET Framework 4 invariant rules.
#include "Platform/Nabrix/Corlib/Formatting.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nabrix
{
namespace
{
// A number as decimal digits: value = 0.d1d2d3... x 10^scale. `digits` holds
// no trailing zeros after rounding; an empty string is zero.
struct DecimalNumber
{
    // 1250 is held as "125" with scale 4, and 0.05 as "5" with scale -1.
    std::string digits;
    int scale = 0;
    bool negative = false;
    int precision = 0; // the digits the type keeps ("G" without a count)
};

// The digits kept by default; FormatFloating goes to 9 and 17 when a format asks for more than
// these can fill.
constexpr int kSinglePrecision = 7;
constexpr int kDoublePrecision = 15;

// The value rounded half away from zero to `precision` significant digits.
// The printed expansion is long enough that its own rounding (far behind the
// digit that decides) cannot change the result.
void DoubleToNumber(double value, int precision, DecimalNumber& number)
{
    number.negative = std::signbit(value);
    number.precision = precision;
    number.digits.clear();
    number.scale = 0;
    if (value == 0.0)
        return;
    // At the largest precision used, 17, the text is 58 digits, a point and an exponent such as
    // e-308, well within the buffer.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision + 40, std::fabs(value));
    std::string mantissa;
    // The loop stops only at the 'e', so value must be finite; callers deal with NaN and the
    // infinities first through FormatSpecial.
    const char* p = buffer;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            mantissa += *p;
    // "%e" puts one digit before the point while scale counts from 0.d1d2, hence the 1: 1.25e+03
    // has scale 4.
    number.scale = std::atoi(p + 1) + 1;
    bool roundUp = mantissa[(size_t)precision] >= '5';
    mantissa.resize((size_t)precision);
    if (roundUp)
    {
        // Carries over trailing nines. 19.96 at three digits is "199" with a 6 behind it: both
        // nines go and the 1 becomes 2, giving "2" with scale 2, or 20.
        int i = precision;
        while (i > 0 && mantissa[(size_t)i - 1] == '9')
            --i;
        if (i == 0)
        {
            // All digits were nines: 9.996 at three digits becomes "1" with the scale raised from
            // 1 to 2, or 10.
            mantissa = "1";
            ++number.scale;
        }
        else
        {
            ++mantissa[(size_t)i - 1];
            mantissa.resize((size_t)i);
        }
    }
    // FormatGeneral prints whatever digits are left, so zeros kept here would show up as 1.500.
    while (!mantissa.empty() && mantissa.back() == '0')
        mantissa.pop_back();
    number.digits = mantissa;
}

void IntegerToNumber(uint64_t magnitude, bool negative, int precision, DecimalNumber& number)
{
    number.negative = negative;
    number.precision = precision;
    number.digits = magnitude == 0 ? std::string() : std::to_string(magnitude);
    // Must be taken before the zeros are stripped: 1200 ends as "12" with scale 4.
    number.scale = (int)number.digits.size();
    while (!number.digits.empty() && number.digits.back() == '0')
        number.digits.pop_back();
}

// Rounds to `pos` digits (which may be 0 or negative: digits before the
// decimal point), half away from zero. A zero result loses its sign.
void RoundNumber(DecimalNumber& number, int pos)
{
    std::string& d = number.digits;
    int i = 0;
    // Stops at the smaller of pos and the digit count, and stays at 0 for a negative pos. Only
    // when i reaches pos inside the digits is there a digit to round by, so a negative pos always
    // ends in zero.
    while (i < pos && i < (int)d.size())
        ++i;
    if (i == pos && i < (int)d.size() && d[(size_t)i] >= '5')
    {
        while (i > 0 && d[(size_t)i - 1] == '9')
            --i;
        if (i > 0)
            ++d[(size_t)i - 1];
        else
        {
            // The carry ran off the front: 0.996 at two digits becomes "1" with scale 1. This also
            // serves pos 0, where 0.5 rounds to 1.
            ++number.scale;
            d[0] = '1';
            i = 1;
        }
    }
    else
    {
        while (i > 0 && d[(size_t)i - 1] == '0')
            --i;
    }
    if (i == 0)
    {
        // With scale 0 and no sign, -0.001 under "F2" prints as 0.00.
        number.scale = 0;
        number.negative = false;
    }
    d.resize((size_t)i);
}

// Standard format: a letter and up to two digits; `count` is -1 without digits.
bool ParseStandardFormat(std::u16string_view format, char& letter, int& count)
{
    // An empty format, which is also what View gives for a null string, means "G".
    if (format.empty())
    {
        letter = 'G';
        count = -1;
        return true;
    }
    char16_t c = format[0];
    // One letter and two digits at most, so count cannot exceed 99.
    if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) || format.size() > 3)
        return false;
    letter = (char)c;
    count = -1;
    for (size_t i = 1; i < format.size(); ++i)
    {
        if (format[i] < u'0' || format[i] > u'9')
            return false;
        // The first digit replaces the -1 and later ones are appended: "F12" goes from 1 to 12.
        count = (count < 0 ? 0 : count * 10) + (format[i] - u'0');
    }
    return true;
}

void Append(std::u16string& out, std::string_view ascii)
{
    for (char c : ascii)
        out += (char16_t)(unsigned char)c;
}

char DigitAt(const DecimalNumber& number, size_t& index)
{
    // Past the end the answer is '0', which brings back the trimmed zeros: "12" with scale 4
    // prints 1200.
    return index < number.digits.size() ? number.digits[index++] : '0';
}

void FormatExponent(std::u16string& out, int value, char expChar, int minDigits)
{
    out += (char16_t)expChar;
    if (value < 0)
    {
        out += u'-';
        value = -value;
    }
    else
        out += u'+';
    std::string text = std::to_string(value);
    // Pads with zeros only, never cuts: 5 with three digits gives +005.
    if ((int)text.size() < minDigits)
        text.insert(0, (size_t)(minDigits - (int)text.size()), '0');
    Append(out, text);
}

// Integer part, then `decimals` digits after the point; grouped by threes
// with "," when asked.
void FormatFixed(std::u16string& out, const DecimalNumber& number, int decimals, bool group)
{
    // Runs on from the integer part into the decimals, so each digit is used once.
    size_t index = 0;
    int digPos = number.scale;
    if (digPos > 0)
    {
        std::string integer;
        do
            integer += DigitAt(number, index);
        while (--digPos > 0);
        // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567
        // and then 1,234,567.
        if (group)
            for (int at = (int)integer.size() - 3; at > 0; at -= 3)
                integer.insert((size_t)at, 1, ',');
        Append(out, integer);
    }
    else
        out += u'0';
    if (decimals > 0)
    {
        out += u'.';
        // A negative scale stands for zeros between the point and the first digit. 0.00123 under
        // "F4" has been rounded to "12" with scale -2, so two zeros come first: 0.0012.
        if (digPos < 0)
        {
            int zeros = std::min(-digPos, decimals);
            out.append((size_t)zeros, u'0');
            decimals -= zeros;
        }
        for (; decimals > 0; --decimals)
            out += (char16_t)DigitAt(number, index);
    }
}

void FormatScientific(std::u16string& out, const DecimalNumber& number, int digits, char expChar)
{
    size_t index = 0;
    out += (char16_t)DigitAt(number, index);
    // digits includes the one before the point, so a single digit needs no point.
    if (digits != 1)
        out += u'.';
    while (--digits > 0)
        out += (char16_t)DigitAt(number, index);
    // Zero has scale 0, which would otherwise print an exponent of -1.
    int exponent = number.digits.empty() ? 0 : number.scale - 1;
    FormatExponent(out, exponent, expChar, 3);
}

void FormatGeneral(std::u16string& out, const DecimalNumber& number, int digits, char expChar)
{
    int digPos = number.scale;
    bool scientific = false;
    // Scale is one more than the exponent, so 0.0001 (scale -3) stays fixed while 0.00001 (scale
    // -4) prints as 1E-05. At 15 digits, 1E+15 (scale 16) is the first power of ten to switch.
    if (digPos > digits || digPos < -3)
    {
        digPos = 1;
        scientific = true;
    }
    size_t index = 0;
    if (digPos > 0)
    {
        do
            out += (char16_t)DigitAt(number, index);
        while (--digPos > 0);
    }
    else
        out += u'0';
    // The point appears only if something follows it; whole numbers have no digits left by now.
    if (index < number.digits.size() || digPos < 0)
    {
        out += u'.';
        for (; digPos < 0; ++digPos)
            out += u'0';
        while (index < number.digits.size())
            out += (char16_t)number.digits[index++];
    }
    if (scientific)
        FormatExponent(out, number.scale - 1, expChar, 2);
}

// The standard formats shared by every number type (not "R", "D", "X").
bool NumberToString(std::u16string& out, DecimalNumber number, char letter, int count)
{
    // number is a copy, so the rounding below does not reach the caller. In each case the sign is
    // read after RoundNumber, because a value that rounds to zero loses it.
    switch (letter)
    {
    case 'C':
    case 'c':
        if (count < 0)
            count = 2;
        // Digits before the point plus decimals gives the digits to keep: 1234.567 with two
        // decimals has scale 4, so six are kept and 1234.57 results.
        RoundNumber(number, number.scale + count);
        if (number.negative)
            out += u'(';
        // The invariant culture's currency sign; negative amounts go in parentheses instead of
        // taking a minus.
        out += u'\u00A4';
        FormatFixed(out, number, count, true);
        if (number.negative)
            out += u')';
        return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
        if (count < 0)
            count = 2;
        RoundNumber(number, number.scale + count);
        if (number.negative)
            out += u'-';
        FormatFixed(out, number, count, letter == 'N' || letter == 'n');
        return true;
    case 'E':
    case 'e':
        if (count < 0)
            count = 6;
        // From here count includes the digit before the point: "E6" prints seven digits.
        ++count;
        RoundNumber(number, count);
        if (number.negative)
            out += u'-';
        FormatScientific(out, number, count, letter);
        return true;
    case 'G':
    case 'g':
        // "G0" is treated like a plain "G" and uses all the digits the type keeps.
        if (count < 1)
            count = number.precision;
        RoundNumber(number, count);
        if (number.negative)
            out += u'-';
        FormatGeneral(out, number, count, letter == 'G' ? 'E' : 'e');
        return true;
    case 'P':
    case 'p':
        if (count < 0)
            count = 2;
        // Moving the scale multiplies by 100 without touching a digit: 0.125 goes from scale 0 to
        // 2 and prints as 12.50 %.
        if (!number.digits.empty())
            number.scale += 2;
        RoundNumber(number, number.scale + count);
        if (number.negative)
            out += u'-';
        FormatFixed(out, number, count, true);
        Append(out, " %");
        return true;
    default:
        return false;
    }
}

// NaN and the infinities come out the same whatever the (valid) format.
bool FormatSpecial(double value, std::u16string& out)
{
    if (std::isnan(value))
        Append(out, "NaN");
    else if (std::isinf(value))
        Append(out, value < 0 ? "-Infinity" : "Infinity");
    else
        return false;
    return true;
}

// Round trip: the shorter precision when it reads back as the same value.
template <class F> bool FormatRoundTrip(F value, int shortPrecision, int longPrecision, std::u16string& out)
{
    DecimalNumber number;
    DoubleToNumber((double)value, shortPrecision, number);
    // Built without the sign, which is why the value read back is compared with the absolute
    // value.
    std::string text = "0." + (number.digits.empty() ? std::string("0") : number.digits) + "e" +
                       std::to_string(number.scale);
    F back = (F)std::strtod(text.c_str(), nullptr);
    // 0.1 + 0.2 shows the need: 15 digits give 0.3, which reads back as a different double, so 17
    // digits are taken and 0.30000000000000004 is printed.
    if (back != std::fabs(value))
        DoubleToNumber((double)value, longPrecision, number);
    return NumberToString(out, number, 'G', number.precision);
}

// precision and longPrecision are the short and long digit counts of the type; eLimit is the
// largest "E" count that the short one can still fill.
template <class F>
bool FormatFloating(F value, std::u16string_view format, int precision, int longPrecision, int eLimit,
                    std::u16string& out)
{
    char letter;
    int count;
    if (!ParseStandardFormat(format, letter, count))
        return false;
    switch (letter)
    {
    case 'R':
    case 'r':
        if (FormatSpecial((double)value, out))
            return true;
        return FormatRoundTrip(value, precision, longPrecision, out);
    case 'E':
    case 'e':
        // "E" prints one digit more than its count, so for a float "E6" is covered by 7 digits and
        // "E7" needs 9.
        if (count > eLimit)
            precision = longPrecision;
        break;
    case 'G':
    case 'g':
        // For "G" the count is the whole number of digits, so it is compared with the precision
        // itself.
        if (count > precision)
            precision = longPrecision;
        break;
    case 'C':
    case 'c':
    case 'F':
    case 'f':
    case 'N':
    case 'n':
    case 'P':
    case 'p':
        // These keep the short precision however many decimals are asked for, and the rest are
        // zeros: a third as a float under "F10" gives 0.3333333000.
        break;
    default:
        return false;
    }
    // Comes after the switch so that an invalid format is refused for NaN and the infinities too.
    if (FormatSpecial((double)value, out))
        return true;
    DecimalNumber number;
    DoubleToNumber((double)value, precision, number);
    return NumberToString(out, number, letter, count);
}

// The decimal digits of the largest value of each size, such as 3 for 255 and 10 for 4294967295.
// Signedness changes the length only at 8 bytes.
int IntegerPrecision(int sizeBytes, bool isSigned)
{
    switch (sizeBytes)
    {
    case 1:
        return 3;
    case 2:
        return 5;
    case 4:
        return 10;
    default:
        return isSigned ? 19 : 20;
    }
}

// Takes the number twice: magnitude and sign for the decimal formats, and bits, the two's
// complement pattern, for hexadecimal.
bool FormatInteger(uint64_t magnitude, bool negative, uint64_t bits, int sizeBytes, bool isSigned,
                   std::u16string_view format, std::u16string& out)
{
    char letter;
    int count;
    if (!ParseStandardFormat(format, letter, count))
        return false;
    // A plain "G" prints all digits and never an exponent. With a count it goes through the
    // general path, where 123456 under "G3" becomes 1.23E+05.
    if ((letter == 'G' || letter == 'g') && count < 1)
        letter = 'D';
    if (letter == 'D' || letter == 'd')
    {
        std::string text = std::to_string(magnitude);
        if ((int)text.size() < count)
            text.insert(0, (size_t)(count - (int)text.size()), '0');
        if (negative)
            out += u'-';
        Append(out, text);
        return true;
    }
    if (letter == 'X' || letter == 'x')
    {
        // Drops the sign extension above the type's own size: -1 as one byte prints FF. Eight
        // bytes are left out because a shift by 64 is undefined.
        if (sizeBytes < 8)
            bits &= (uint64_t(1) << (sizeBytes * 8)) - 1;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, letter == 'X' ? "%llX" : "%llx", (unsigned long long)bits);
        std::string text = buffer;
        if ((int)text.size() < count)
            text.insert(0, (size_t)(count - (int)text.size()), '0');
        Append(out, text);
        return true;
    }
    DecimalNumber number;
    IntegerToNumber(magnitude, negative, IntegerPrecision(sizeBytes, isSigned), number);
    return NumberToString(out, number, letter, count);
}

std::u16string_view View(String* s)
{
    // Points into the string's own characters without copying, so the view must not outlive the
    // string.
    return s ? std::u16string_view(s->chars, (size_t)s->length) : std::u16string_view();
}

String* ToManaged(const std::u16string& text)
{
    return StringNewUtf16(text.data(), (int32_t)text.size());
}

[[noreturn]] void InvalidFormatSpecifier()
{
    RaiseNamed("System", "FormatException", "Format specifier was invalid.");
}

[[noreturn]] void CompositeFormatError()
{
    RaiseNamed("System", "FormatException", "Input string was not in a correct format.");
}
} // namespace

bool FormatSingle(float value, std::u16string_view format, std::u16string& out)
{
    return FormatFloating(value, format, kSinglePrecision, 9, 6, out);
}

bool FormatDouble(double value, std::u16string_view format, std::u16string& out)
{
    return FormatFloating(value, format, kDoublePrecision, 17, 14, out);
}

bool FormatSigned(int64_t value, int sizeBytes, std::u16string_view format, std::u16string& out)
{
    // Negates in unsigned arithmetic, so the smallest int64_t gives 2^63 instead of overflowing.
    uint64_t magnitude = value < 0 ? ~(uint64_t)value + 1 : (uint64_t)value;
    return FormatInteger(magnitude, value < 0, (uint64_t)value, sizeBytes, true, format, out);
}

bool FormatUnsigned(uint64_t value, int sizeBytes, std::u16string_view format, std::u16string& out)
{
    return FormatInteger(value, false, value, sizeBytes, false, format, out);
}

String* SingleToString(float value, String* format)
{
    std::u16string text;
    if (!FormatSingle(value, View(format), text))
        InvalidFormatSpecifier();
    return ToManaged(text);
}

String* DoubleToString(double value, String* format)
{
    std::u16string text;
    if (!FormatDouble(value, View(format), text))
        InvalidFormatSpecifier();
    return ToManaged(text);
}

String* Int32ToString(int32_t value, String* format)
{
    std::u16string text;
    if (!FormatSigned(value, 4, View(format), text))
        InvalidFormatSpecifier();
    return ToManaged(text);
}

void AppendFormattedObject(Object* arg, std::u16string_view format, std::u16string& out)
{
    if (arg == nullptr)
        return;
    Class* klass = arg->klass;
    // Only value types have a payload to unbox; for the rest value stays null and arg itself is
    // used.
    const void* value = klass->valueType ? Unbox(arg) : nullptr;
    bool ok = true;
    if (klass->enumType)
    {
        int64_t number = EnumValue(klass, value);
        const char* name = EnumName(klass, number);
        // An enum value without a member name gets an empty one from EnumName and is printed as
        // its number.
        bool numeric = format == u"D" || format == u"d" || *name == 0;
        if (numeric)
            ok = FormatSigned(number, 8, u"D", out);
        else
            Append(out, name);
    }
    else if (klass == PrimitiveClass(kTypeR4))
        ok = FormatSingle(*static_cast<const float*>(value), format, out);
    else if (klass == PrimitiveClass(kTypeR8))
        ok = FormatDouble(*static_cast<const double*>(value), format, out);
    else if (klass == PrimitiveClass(kTypeI1))
        ok = FormatSigned(*static_cast<const int8_t*>(value), 1, format, out);
    else if (klass == PrimitiveClass(kTypeI2))
        ok = FormatSigned(*static_cast<const int16_t*>(value), 2, format, out);
    else if (klass == PrimitiveClass(kTypeI4))
        ok = FormatSigned(*static_cast<const int32_t*>(value), 4, format, out);
    else if (klass == PrimitiveClass(kTypeI8))
        ok = FormatSigned(*static_cast<const int64_t*>(value), 8, format, out);
    else if (klass == PrimitiveClass(kTypeU1))
        ok = FormatUnsigned(*static_cast<const uint8_t*>(value), 1, format, out);
    else if (klass == PrimitiveClass(kTypeU2))
        ok = FormatUnsigned(*static_cast<const uint16_t*>(value), 2, format, out);
    else if (klass == PrimitiveClass(kTypeU4))
        ok = FormatUnsigned(*static_cast<const uint32_t*>(value), 4, format, out);
    else if (klass == PrimitiveClass(kTypeU8))
        ok = FormatUnsigned(*static_cast<const uint64_t*>(value), 8, format, out);
    else if (klass == PrimitiveClass(kTypeBoolean))
        Append(out, *static_cast<const bool*>(value) ? "True" : "False");
    else if (klass == PrimitiveClass(kTypeChar))
        out += *static_cast<const char16_t*>(value);
    else if (klass == StringClass())
        out += View(static_cast<String*>(arg));
    else
        out += View(CallVirtual<&Object::ToString>(arg));
    // ok can turn false only in the number branches; Boolean, char, string and other objects
    // ignore the format.
    if (!ok)
        InvalidFormatSpecifier();
}

String* StringFormat(String* formatString, ArrayOf<Object*>* args)
{
    if (formatString == nullptr)
        Throw<System::ArgumentNullException>(StringNewUtf8("format"));
    if (args == nullptr)
        Throw<System::ArgumentNullException>(StringNewUtf8("args"));
    std::u16string_view format = View(formatString);
    std::u16string out;
    size_t pos = 0;
    const size_t len = format.size();
    auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    // Each round copies literal text up to the next item, then parses and appends that item as
    // {index[,width][:format]}.
    for (;;)
    {
        char16_t ch = 0;
        while (pos < len)
        {
            ch = format[pos++];
            if (ch == u'}')
            {
                if (pos < len && format[pos] == u'}')
                    ++pos;
                else
                    CompositeFormatError();
            }
            else if (ch == u'{')
            {
                if (pos < len && format[pos] == u'{')
                    ++pos;
                else
                {
                    // Steps back onto the brace so that pos equals len only when the text has run
                    // out. In "ab{" pos is 2 here, and the missing index is then reported.
                    --pos;
                    break;
                }
            }
            out += ch;
        }
        if (pos == len)
            break;
        ++pos; // past '{'
        if (pos == len || !isDigit(ch = format[pos]))
            CompositeFormatError();
        int index = 0;
        do
        {
            index = index * 10 + (ch - u'0');
            if (++pos == len)
                CompositeFormatError();
            // The loop ends at a million, which keeps index from overflowing; a digit left over is
            // no valid continuation and fails at the closing brace check if the index check has
            // not raised already.
            ch = format[pos];
        } while (isDigit(ch) && index < 1000000);
        if (index >= args->Length())
            RaiseNamed("System", "FormatException",
                       "Index (zero based) must be greater than or equal to zero and less than the size of "
                       "the argument list.");
        while (pos < len && (ch = format[pos]) == u' ')
            ++pos;
        bool leftJustify = false;
        int width = 0;
        if (ch == u',')
        {
            ++pos;
            while (pos < len && format[pos] == u' ')
                ++pos;
            if (pos == len)
                CompositeFormatError();
            ch = format[pos];
            if (ch == u'-')
            {
                // A minus pads on the right: 42 under {0,-5} is followed by three spaces, under
                // {0,5} preceded by them.
                leftJustify = true;
                if (++pos == len)
                    CompositeFormatError();
                ch = format[pos];
            }
            if (!isDigit(ch))
                CompositeFormatError();
            do
            {
                width = width * 10 + (ch - u'0');
                if (++pos == len)
                    CompositeFormatError();
                ch = format[pos];
            } while (isDigit(ch) && width < 1000000);
        }
        while (pos < len && (ch = format[pos]) == u' ')
            ++pos;
        // Collected into a string of its own rather than viewed in place, because doubled braces
        // shrink to one.
        std::u16string itemFormat;
        if (ch == u':')
        {
            ++pos;
            for (;;)
            {
                if (pos == len)
                    CompositeFormatError();
                ch = format[pos++];
                if (ch == u'{')
                {
                    if (pos < len && format[pos] == u'{')
                        ++pos;
                    else
                        CompositeFormatError();
                }
                else if (ch == u'}')
                {
                    if (pos < len && format[pos] == u'}')
                        ++pos;
                    else
                    {
                        // Leaves the closing brace unread, so items with and without a format
                        // share the check below.
                        --pos;
                        break;
                    }
                }
                itemFormat += ch;
            }
        }
        if (pos == len || format[pos] != u'}')
            CompositeFormatError();
        ++pos;
        // Formatted apart from out because its length decides the padding. A null argument gives
        // an empty item, which is still padded to the full width.
        std::u16string item;
        AppendFormattedObject(args->Items()[index], itemFormat, item);
        // Negative when the text is wider than asked; it is then printed whole, not cut.
        int pad = width - (int)item.size();
        if (!leftJustify && pad > 0)
            out.append((size_t)pad, u' ');
        out += item;
        if (leftJustify && pad > 0)
            out.append((size_t)pad, u' ');
    }
    return ToManaged(out);
}
} // namespace nabrix
