/*
 * Converts between managed UTF-16 strings and byte arrays in five encodings. An encoding is an
 * Encoding object made by Make on first request and kept in a static slot; the objects differ in
 * their code page, on which GetBytes, GetString and get_WebName switch. GetBytes first joins
 * surrogate pairs into code points and then encodes them, while GetString builds UTF-16 units
 * straight from the bytes, going through DecodeUtf8 for UTF-8.
 */
#include "Platform/Nabrix/Corlib/Text.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

using System::String;
using System::Text::Encoding;

namespace
{
// Values held in Encoding::codePage. The switches below handle kUTF16BE in their default branch,
// so a new code page needs a case of its own in each of them, or it will be treated as big-endian
// UTF-16.
enum CodePage
{
    kUTF8 = 65001,
    kASCII = 20127,
    kLatin1 = 28591,
    kUTF16LE = 1200,
    kUTF16BE = 1201,
};

// The slot is taken by reference, so the object made on the first call is stored there and later
// calls return the same one.
Encoding* Make(Encoding*& slot, int32_t codePage)
{
    if (slot == nullptr)
    {
        Encoding* encoding = nabrix::New<Encoding>();
        encoding->codePage = codePage;
        slot = encoding;
    }
    return slot;
}

// Expects a code point that is no surrogate, which GetBytes ensures. Example: 0x20AC takes the
// three-byte branch and gives E2 82 AC; 0x1F600 gives F0 9F 98 80.
void AppendUtf8(std::vector<uint8_t>& out, uint32_t c)
{
    if (c < 0x80)
        out.push_back((uint8_t)c);
    else if (c < 0x800)
    {
        out.push_back((uint8_t)(0xC0 | (c >> 6)));
        out.push_back((uint8_t)(0x80 | (c & 0x3F)));
    }
    else if (c < 0x10000)
    {
        out.push_back((uint8_t)(0xE0 | (c >> 12)));
        out.push_back((uint8_t)(0x80 | ((c >> 6) & 0x3F)));
        out.push_back((uint8_t)(0x80 | (c & 0x3F)));
    }
    else
    {
        out.push_back((uint8_t)(0xF0 | (c >> 18)));
        out.push_back((uint8_t)(0x80 | ((c >> 12) & 0x3F)));
        out.push_back((uint8_t)(0x80 | ((c >> 6) & 0x3F)));
        out.push_back((uint8_t)(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, uint32_t c)
{
    if (c < 0x10000)
        out.push_back((char16_t)c);
    else
    {
        // Example: 0x1F600 - 0x10000 = 0xF600; its upper ten bits, 0x3D, give D83D and its lower
        // ten, 0x200, give DE00.
        c -= 0x10000;
        out.push_back((char16_t)(0xD800 + (c >> 10)));
        out.push_back((char16_t)(0xDC00 + (c & 0x3FF)));
    }
}

// One code point from UTF-8 at bytes[i], advancing i. A malformed sequence
// gives one U+FFFD for its longest valid beginning (at least one byte), as
// .NET's decoder and the WHATWG rules do: "E2 82 x" is U+FFFD then "x".
uint32_t DecodeUtf8(const uint8_t* bytes, int32_t count, int32_t& i)
{
    const uint8_t b = bytes[i];
    if (b < 0x80)
    {
        ++i;
        return b;
    }
    int need = 0;
    uint32_t c = 0;
    uint8_t low = 0x80, high = 0xBF; // allowed range of the second byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII; they end in
    // the last branch as U+FFFD.
    if (b >= 0xC2 && b <= 0xDF)
        need = 1, c = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF)
    {
        need = 2, c = b & 0x0F;
        // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would
        // encode a surrogate.
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    }
    else if (b >= 0xF0 && b <= 0xF4)
    {
        need = 3, c = b & 0x07;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    }
    else
    {
        // A stray continuation byte or an impossible lead byte uses up exactly one byte, so the
        // caller's loop moves on.
        ++i;
        return 0xFFFD;
    }
    int k = 1;
    for (; k <= need; ++k)
    {
        // Input that ends within a sequence is treated like a bad byte: k stays at or below need.
        if (i + k >= count)
            break;
        const uint8_t next = bytes[i + k];
        const uint8_t min = k == 1 ? low : 0x80, max = k == 1 ? high : 0xBF;
        if (next < min || next > max)
            break;
        // Example: E2 82 AC starts with c = 2, then becomes 0x82, then 0x20AC.
        c = (c << 6) | (next & 0x3F);
    }
    // k counts the bytes accepted, lead byte included. The byte that broke the sequence is not
    // counted, so it is decoded afresh on the next call.
    i += k;
    return k > need ? c : 0xFFFD;
}
} // namespace

Encoding* Encoding::s_UTF8 = nullptr;
Encoding* Encoding::s_ASCII = nullptr;
Encoding* Encoding::s_Unicode = nullptr;
Encoding* Encoding::s_Latin1 = nullptr;
Encoding* Encoding::s_BigEndianUnicode = nullptr;

NABRIX_DEFINE_CLASS(Encoding, System::Object, "mscorlib", "System.Text", "Encoding")
{
    b.Field<&Encoding::codePage>("codePage", nabrix::kFieldAttrPrivate);
    b.StaticField("utf8Encoding", &Encoding::s_UTF8);
    b.StaticField("asciiEncoding", &Encoding::s_ASCII);
    b.StaticField("unicodeEncoding", &Encoding::s_Unicode);
    b.StaticField("latin1Encoding", &Encoding::s_Latin1);
    b.StaticField("bigEndianUnicode", &Encoding::s_BigEndianUnicode);
    b.Method<&Encoding::get_UTF8>("get_UTF8");
    b.Method<&Encoding::get_ASCII>("get_ASCII");
    b.Method<&Encoding::get_Unicode>("get_Unicode");
    b.Method<&Encoding::GetEncoding>("GetEncoding");
    b.Method<&Encoding::get_CodePage>("get_CodePage");
    b.Method<&Encoding::get_WebName>("get_WebName");
    b.Method<&Encoding::GetBytes>("GetBytes");
    b.Method<static_cast<String* (Encoding::*)(nabrix::ArrayOf<uint8_t>*)>(&Encoding::GetString)>(
        "GetString");
    b.Method<static_cast<String* (Encoding::*)(nabrix::ArrayOf<uint8_t>*, int32_t, int32_t)>(
        &Encoding::GetString)>("GetString");
}

Encoding* Encoding::get_UTF8()
{
    return Make(s_UTF8, kUTF8);
}

Encoding* Encoding::get_ASCII()
{
    return Make(s_ASCII, kASCII);
}

Encoding* Encoding::get_Unicode()
{
    return Make(s_Unicode, kUTF16LE);
}

Encoding* Encoding::GetEncoding(String* name)
{
    if (name == nullptr)
        nabrix::Throw<System::ArgumentNullException>(nabrix::StringNewUtf8("name"));
    std::vector<char> utf8;
    nabrix::StringToUtf8(name, utf8);
    std::string text(utf8.begin(), utf8.end());
    // StringToUtf8 leaves a terminating zero in the buffer; it must go, or it would end up in the
    // exception text.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    struct Alias
    {
        const char* name;
        int32_t codePage;
    };
    static const Alias aliases[] = {
        {"utf-8", kUTF8},        {"utf8", kUTF8},           {"us-ascii", kASCII},  {"ascii", kASCII},
        {"iso-8859-1", kLatin1}, {"iso8859-1", kLatin1},    {"latin1", kLatin1},   {"iso_8859-1", kLatin1},
        {"l1", kLatin1},         {"utf-16", kUTF16LE},      {"unicode", kUTF16LE}, {"utf-16le", kUTF16LE},
        {"utf-16be", kUTF16BE},  {"unicodefffe", kUTF16BE},
    };
    for (const Alias& alias : aliases)
    {
        if (strcasecmp(alias.name, text.c_str()) != 0)
            continue;
        switch (alias.codePage)
        {
        case kUTF8:
            return get_UTF8();
        case kASCII:
            return get_ASCII();
        case kLatin1:
            // Latin-1 and big-endian UTF-16 have no getter of their own, so their slots are filled
            // here.
            return Make(s_Latin1, kLatin1);
        case kUTF16LE:
            return get_Unicode();
        default:
            return Make(s_BigEndianUnicode, kUTF16BE);
        }
    }
    nabrix::Throw<System::ArgumentException>(
        nabrix::StringNewUtf8(("'" + text + "' is not a supported encoding name.").c_str()),
        nabrix::StringNewUtf8("name"));
}

String* Encoding::get_WebName()
{
    switch (codePage)
    {
    case kUTF8:
        return nabrix::StringNewUtf8("utf-8");
    case kASCII:
        return nabrix::StringNewUtf8("us-ascii");
    case kLatin1:
        return nabrix::StringNewUtf8("iso-8859-1");
    case kUTF16LE:
        return nabrix::StringNewUtf8("utf-16");
    default:
        return nabrix::StringNewUtf8("utf-16BE");
    }
}

nabrix::ArrayOf<uint8_t>* Encoding::GetBytes(String* s)
{
    if (s == nullptr)
        nabrix::Throw<System::ArgumentNullException>(nabrix::StringNewUtf8("s"));
    std::vector<uint8_t> out;
    const char16_t* chars = s->Chars();
    const int32_t length = s->get_Length();
    for (int32_t i = 0; i < length; ++i)
    {
        uint32_t c = chars[i];
        // Pairs of surrogates form one code point; a lone one is replaced.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF)
        {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra ++i
            // skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        switch (codePage)
        {
        case kUTF8:
            AppendUtf8(out, c);
            break;
        // A surrogate pair is replaced unit by unit: two '?'.
        case kASCII:
            // A lone surrogate is 0xFFFD by now and gives a single '?'.
            out.push_back(c < 0x80 ? (uint8_t)c : (uint8_t)'?');
            if (c >= 0x10000)
                out.push_back((uint8_t)'?');
            break;
        case kLatin1:
            out.push_back(c < 0x100 ? (uint8_t)c : (uint8_t)'?');
            if (c >= 0x10000)
                out.push_back((uint8_t)'?');
            break;
        default:
        {
            // Back to one or two units, written low byte first for kUTF16LE and high byte first
            // otherwise.
            std::u16string units;
            AppendUtf16(units, c);
            for (char16_t unit : units)
            {
                if (codePage == kUTF16LE)
                    out.push_back((uint8_t)(unit & 0xFF)), out.push_back((uint8_t)(unit >> 8));
                else
                    out.push_back((uint8_t)(unit >> 8)), out.push_back((uint8_t)(unit & 0xFF));
            }
        }
        }
    }
    auto* array = nabrix::ArrayOf<uint8_t>::New((int32_t)out.size());
    if (!out.empty())
        memcpy(array->Items(), out.data(), out.size());
    return array;
}

String* Encoding::GetString(nabrix::ArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr)
        nabrix::Throw<System::ArgumentNullException>(nabrix::StringNewUtf8("bytes"));
    return GetString(bytes, 0, bytes->Length());
}

String* Encoding::GetString(nabrix::ArrayOf<uint8_t>* bytes, int32_t index, int32_t count)
{
    if (bytes == nullptr)
        nabrix::Throw<System::ArgumentNullException>(nabrix::StringNewUtf8("bytes"));
    // Written as a subtraction because index + count could overflow. With 5 bytes and count 3,
    // index 2 passes and index 3 throws.
    if (index < 0 || count < 0 || index > bytes->Length() - count)
        nabrix::Throw<System::ArgumentOutOfRangeException>(nabrix::StringNewUtf8("index"));
    const uint8_t* data = bytes->Items() + index;
    std::u16string out;
    switch (codePage)
    {
    case kUTF8:
        // DecodeUtf8 advances i itself, by at least one byte per call.
        for (int32_t i = 0; i < count;)
            AppendUtf16(out, DecodeUtf8(data, count, i));
        break;
    case kASCII:
        for (int32_t i = 0; i < count; ++i)
            out.push_back(data[i] < 0x80 ? (char16_t)data[i] : u'?');
        break;
    case kLatin1:
        // Latin-1 bytes equal the first 256 code points, so widening is the whole conversion.
        for (int32_t i = 0; i < count; ++i)
            out.push_back((char16_t)data[i]);
        break;
    default:
        for (int32_t i = 0; i + 1 < count; i += 2)
        {
            const char16_t unit = codePage == kUTF16LE ? (char16_t)(data[i] | (data[i + 1] << 8))
                                                       : (char16_t)((data[i] << 8) | data[i + 1]);
            out.push_back(unit);
        }
        // An odd last byte cannot form a unit: 41 00 42 in little-endian order gives "A" followed
        // by U+FFFD.
        if (count % 2 != 0)
            out.push_back(u'\xFFFD');
    }
    return nabrix::StringNewUtf16(out.data(), (int32_t)out.size());
}
