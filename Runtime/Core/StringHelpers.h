#pragma once
// Small text and number helpers shared by the whole engine: printf-style
// text building, comparisons, number conversion, hexadecimal, unique
// identifiers, version numbers and the process-wide clipboard text.
// Texts are 8-bit strings (UTF-8 where they carry names or paths); new
// strings are returned by value.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// Largest text FormatString returns, in characters; longer results are cut.
constexpr size_t kFormatStringMaxLength = 10239;

// printf-style formatting into a new string, cut to kFormatStringMaxLength
// characters.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args);

std::string ConcatStrings(const std::string& a, const std::string& b);
std::string ConcatStringAndText(const std::string& string, const char* text);
// Decimal text of value ("%i").
std::string IntToString(int value);

// True when the first strlen(prefix) characters of text equal prefix.
bool StartsWith(const char* text, const char* prefix);
// Byte-wise comparison folding only A-Z to a-z. 0 when equal, otherwise the
// difference of the first differing (folded) bytes as signed 8-bit values.
int CompareIgnoreCase(const char* a, const char* b);
// The same without folding.
int CompareStrings(const char* a, const char* b);
// Decimal value as atol reads it (leading blanks and a sign allowed, stops at
// the first non-digit, 0 when there is none), clamped to the 32-bit range.
int StringToInt(const char* text);
// Optional sign, digits, optional '.' and fraction digits; no exponent.
// consumed (may be null) receives the number of characters read.
float ParseFloat(const char* text, int* consumed);

// Writes exactly 2n lower-case hex digits to out (no terminating NUL), each
// byte as high nibble then low nibble.
void BytesToHex(const void* bytes, size_t n, char* out);
std::string BytesToHexString(const void* bytes, size_t n);
// Reads n bytes from 2n hex digits (either case), high nibble first.
// Characters that are not hex digits are not rejected and give meaningless
// bytes; reading stops at the end of the text, the missing nibbles read as 0.
void HexToBytes(const char* text, size_t n, void* out);

// Fills 16 bytes with a new random (version 4) UUID in its byte order.
void CreateGUID(unsigned char out[16]);
// Writes exactly 32 lower-case hex digits (no terminating NUL): each byte in
// order as two digits, low nibble first.
void GUIDToHexDigits(const unsigned char bytes[16], char out[32]);
std::string GUIDToString(const unsigned char bytes[16]);

// Encodes "major[.minor[.patch]][letter build]" as a number that orders
// versions correctly, e.g. "7.2.9b45" -> 0x07296045.
uint32_t ParseVersionNumber(const char* text);

// One process-wide text, starting empty; not connected to any system
// pasteboard.
std::string GetClipboardText();
void SetClipboardText(const std::string& text);
