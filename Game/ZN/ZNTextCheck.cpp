/*
 * Walks bytes one character at a time, decoding each UTF-8 sequence to refuse malformed ones and
 * unwanted control characters, and measures a leading byte-order mark.
 */
#include "Game/ZN/ZNTextCheck.h"

#include <cstring>

bool ZN::IsPlainText(const uint8_t* p, size_t n, std::string& reason)
{
    for (size_t i = 0; i < n;)
    {
        const uint8_t c = p[i];
        size_t length = 0;
        uint32_t code = 0;
        if (c < 0x80)
        {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            {
                reason =
                    "it holds the control character " + std::to_string(c) + " at byte " + std::to_string(i);
                return false;
            }
            ++i;
            continue;
        }
        // C0, C1 and F5 upward can start no valid sequence and, like a stray continuation byte,
        // leave length at 0, which fails below.
        if (c >= 0xC2 && c <= 0xDF)
            length = 2, code = c & 0x1Fu;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3, code = c & 0x0Fu;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4, code = c & 0x07u;
        // The length test comes first, so a sequence cut off at the end is not read past n. E2 82
        // AC takes code from 2 to 0x82 to 0x20AC.
        bool valid = length != 0 && i + length <= n;
        for (size_t k = 1; valid && k < length; ++k)
        {
            valid = (p[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (p[i + k] & 0x3Fu);
        }
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        valid = valid && !(length == 3 && code < 0x800) && !(length == 4 && code < 0x10000) &&
                !(code >= 0xD800 && code <= 0xDFFF) && code <= 0x10FFFF;
        if (!valid)
        {
            reason = "it is not UTF-8 text (byte " + std::to_string(i) + ")";
            return false;
        }
        i += length;
    }
    return true;
}

size_t ZN::ByteOrderMarkLength(const uint8_t* bytes, size_t length)
{
    return length >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}
