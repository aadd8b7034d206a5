#pragma once
// System.Text.Encoding: the text encodings managed code uses (UTF-8, ASCII,
// ISO-8859-1 and UTF-16 in both byte orders), each an instance of one class
// that knows its code page. Conversions follow .NET's replacement rules:
// a character an encoding cannot hold becomes '?', an unpaired surrogate or a
// malformed UTF-8 sequence becomes U+FFFD.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace System::Text
{
struct Encoding : Object
{
    NABRIX_CLASS_BODY(Encoding);

    int32_t codePage;

    static Encoding* get_UTF8();
    static Encoding* get_ASCII();
    static Encoding* get_Unicode();
    // By web name or alias, letter case ignored; ArgumentException for a
    // name it does not know.
    static Encoding* GetEncoding(String* name);

    int32_t get_CodePage() { return codePage; }
    String* get_WebName();
    nabrix::ArrayOf<uint8_t>* GetBytes(String* s);
    String* GetString(nabrix::ArrayOf<uint8_t>* bytes);
    String* GetString(nabrix::ArrayOf<uint8_t>* bytes, int32_t index, int32_t count);

    static Encoding* s_UTF8;
    static Encoding* s_ASCII;
    static Encoding* s_Unicode;
    static Encoding* s_Latin1;
    static Encoding* s_BigEndianUnicode;
};
} // namespace System::Text
