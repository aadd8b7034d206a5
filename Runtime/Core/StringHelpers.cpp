/*
 * Converts values to text and back, compares strings byte by byte, and holds a clipboard text that
 * lives only inside the process. The parsers report no errors: input they cannot read ends the
 * number or counts as a default value. IntToString and FormatString both end in FormatStringV and
 * share its length limit. Only CreateGUID and the clipboard functions keep state between calls,
 * each behind its own mutex.
 */
#include "Runtime/Core/StringHelpers.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = FormatStringV(format, args);
    va_end(args);
    return result;
}

std::string FormatStringV(const char* format, va_list args)
{
    char buffer[kFormatStringMaxLength + 1];
    va_list copy;
    // vsnprintf consumes the list it is given; working on a copy leaves the caller's args usable.
    va_copy(copy, args);
    int length = std::vsnprintf(buffer, sizeof(buffer), format, copy);
    va_end(copy);
    if (length < 0)
        return std::string();
    // vsnprintf reports the untruncated length; the buffer holds at most its
    // size minus the NUL.
    size_t kept = (size_t)length < sizeof(buffer) ? (size_t)length : sizeof(buffer) - 1;
    return std::string(buffer, kept);
}

std::string ConcatStrings(const std::string& a, const std::string& b)
{
    std::string result;
    result.reserve(a.size() + b.size());
    result += a;
    result += b;
    return result;
}

std::string ConcatStringAndText(const std::string& string, const char* text)
{
    std::string result(string);
    if (text != nullptr)
        result += text;
    return result;
}

std::string IntToString(int value)
{
    return FormatString("%i", value);
}

// An empty prefix matches every text. A text shorter than the prefix fails at its NUL, and nothing
// behind that is read.
bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

namespace
{
// Turns 'A' to 'Z' into lower case and leaves all other bytes alone, including those of UTF-8
// sequences.
inline unsigned char FoldAsciiUpper(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? (unsigned char)(c + ('a' - 'A')) : c;
}

template <bool Fold> int CompareBytes(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        unsigned char ca = (unsigned char)*a;
        unsigned char cb = (unsigned char)*b;
        if (Fold)
        {
            ca = FoldAsciiUpper(ca);
            cb = FoldAsciiUpper(cb);
        }
        // Bytes are ordered as signed values, unlike strcmp: 0xC3 counts as -61 and sorts before
        // 'A' (65), even before the end of a string.
        if (ca != cb)
            return (int)(signed char)ca - (int)(signed char)cb;
        if (ca == 0)
            return 0;
    }
}
} // namespace

int CompareIgnoreCase(const char* a, const char* b)
{
    return CompareBytes<true>(a, b);
}

int CompareStrings(const char* a, const char* b)
{
    return CompareBytes<false>(a, b);
}

// Leading white space and a sign are accepted and reading stops at the first other character, so "
// 12px" gives 12; a text without digits gives 0.
int StringToInt(const char* text)
{
    // strtoll instead of atol: an out-of-range text gives the nearest 32-bit
    // value rather than undefined behaviour.
    long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return (int)value;
}

// Reads a sign, digits and a fraction after '.', whatever the locale; white space and exponents
// are not understood. "-12.5e3" gives -12.5 with consumed 5. A lone sign counts as one consumed
// character, so consumed > 0 does not prove that there was a digit.
float ParseFloat(const char* text, int* consumed)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    double value = 0.0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10.0 + (double)(*p - '0');
        ++p;
    }
    if (*p == '.')
    {
        ++p;
        double factor = 0.1;
        while (*p >= '0' && *p <= '9')
        {
            value += (double)(*p - '0') * factor;
            factor *= 0.1;
            ++p;
        }
    }
    if (negative)
        value = -value;
    if (consumed != nullptr)
        *consumed = (int)(p - text);
    return (float)value;
}

namespace
{
const char kHexDigits[] = "0123456789abcdef";

inline unsigned char HexNibble(char c)
{
    if (c >= '0' && c <= '9')
        return (unsigned char)(c - '0');
    if (c >= 'a' && c <= 'f')
        return (unsigned char)(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return (unsigned char)(c - 'A' + 10);
    // Any other character gives its low four bits, so 'g' (0x67) reads as 7.
    return (unsigned char)(c & 0xF);
}
} // namespace

// Writes the high nibble first, 0x3A as "3a". The buffer needs 2 * n characters; no NUL is added.
void BytesToHex(const void* bytes, size_t n, char* out)
{
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < n; ++i)
    {
        out[2 * i] = kHexDigits[in[i] >> 4];
        out[2 * i + 1] = kHexDigits[in[i] & 0xF];
    }
}

std::string BytesToHexString(const void* bytes, size_t n)
{
    std::string result(2 * n, '\0');
    BytesToHex(bytes, n, result.data());
    return result;
}

// Fills all n bytes even if the text is shorter, with zero nibbles after its end: "abc" with n = 3
// gives AB C0 00.
void HexToBytes(const char* text, size_t n, void* out)
{
    unsigned char* bytes = static_cast<unsigned char*>(out);
    bool ended = false;
    for (size_t i = 0; i < n; ++i)
    {
        unsigned char nibbles[2] = {0, 0};
        for (int j = 0; j < 2; ++j)
        {
            // Once the NUL is seen, text is neither read nor advanced again.
            if (!ended && *text == '\0')
                ended = true;
            if (!ended)
                nibbles[j] = HexNibble(*text++);
        }
        bytes[i] = (unsigned char)((nibbles[0] << 4) | nibbles[1]);
    }
}

void CreateGUID(unsigned char out[16])
{
    // A version-4 UUID: 122 random bits, the version nibble and the variant.
    static std::mutex s_Mutex;
    static std::random_device s_Device;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        for (int i = 0; i < 16; i += 4)
        {
            uint32_t word = s_Device();
            std::memcpy(out + i, &word, 4);
        }
    }
    // Byte 6 keeps its low nibble, so 0xAB becomes 0x4B; byte 8 keeps its low six bits, so 0xFF
    // becomes 0xBF.
    out[6] = (unsigned char)((out[6] & 0x0F) | 0x40);
    out[8] = (unsigned char)((out[8] & 0x3F) | 0x80);
}

// Writes the low nibble first, the reverse of BytesToHex: 0x3A becomes "a3". HexToBytes therefore
// does not restore the bytes, but swaps the nibbles of each.
void GUIDToHexDigits(const unsigned char bytes[16], char out[32])
{
    for (int i = 0; i < 16; ++i)
    {
        out[2 * i] = kHexDigits[bytes[i] & 0xF];
        out[2 * i + 1] = kHexDigits[bytes[i] >> 4];
    }
}

std::string GUIDToString(const unsigned char bytes[16])
{
    std::string result(32, '\0');
    GUIDToHexDigits(bytes, result.data());
    return result;
}

namespace
{
inline uint32_t DigitValue(char c)
{
    return (c >= '0' && c <= '9') ? (uint32_t)(c - '0') : 0u;
}

// The codes rise in the order d, a, b, f, p, with r equal to f, so packed versions that differ
// only in the letter compare in that order.
uint32_t ReleaseLetterCode(char c)
{
    switch (c)
    {
    case 'd':
    case 'D':
        return 2;
    case 'a':
    case 'A':
        return 4;
    case 'b':
    case 'B':
        return 6;
    case 'f':
    case 'F':
        return 8;
    case 'r':
    case 'R':
        return 8;
    case 'p':
    case 'P':
        return 10;
    default:
        return 0;
    }
}
} // namespace

// Packs one decimal digit or letter code into each nibble, most significant first, so versions can
// be compared as integers. "12.3.4f56" gives 0x12348056: major 12, minor 3, patch 4, letter code
// 8, build 056. "5.6" gives 0x05608000, with patch and build 0 and the default letter.
uint32_t ParseVersionNumber(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    const size_t length = std::strlen(text);
    size_t i = 1;
    uint32_t majorTens = 0;
    uint32_t majorUnits = DigitValue(text[0]);
    if (length > 1 && text[1] >= '0' && text[1] <= '9')
    {
        majorTens = majorUnits;
        majorUnits = DigitValue(text[1]);
        i = 2;
    }

    // minor, then patch: the one digit after a '.'; a trailing '.' ends the text.
    uint32_t parts[2] = {0, 0};
    bool ended = false;
    for (uint32_t& part : parts)
    {
        if (ended || i >= length || text[i] != '.')
            continue;
        if (i + 1 >= length)
        {
            ended = true;
            continue;
        }
        part = DigitValue(text[i + 1]);
        i += 2;
    }

    uint32_t letter = 8; // a text that ends before the letter counts as 'r' with build 0
    uint32_t build = 0;
    if (!ended && i < length)
    {
        letter = ReleaseLetterCode(text[i]);
        ++i;
        for (int digits = 0; digits < 3 && i < length && text[i] >= '0' && text[i] <= '9'; ++digits, ++i)
            build = build * 10 + DigitValue(text[i]);
    }

    return (majorTens << 28) | (majorUnits << 24) | (parts[0] << 20) | (parts[1] << 16) | (letter << 12) |
           ((build / 100) << 8) | (((build / 10) % 10) << 4) | (build % 10);
}

namespace
{
std::mutex g_ClipboardMutex;
// Returns a reference to the shared string, so callers hold g_ClipboardMutex for as long as they
// use it.
std::string& ClipboardText()
{
    static std::string s_Text;
    return s_Text;
}
} // namespace

std::string GetClipboardText()
{
    std::lock_guard<std::mutex> lock(g_ClipboardMutex);
    // The returned copy is made before the lock is released.
    return ClipboardText();
}

void SetClipboardText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_ClipboardMutex);
    ClipboardText() = text;
}
