/*
 * Converts between UTF-8 and UTF-16 one code point at a time, into buffers the caller provides.
 * The sequence converters move source and target only past whole characters, so after an early
 * return both stand at the end of the last complete one. The functions on top size the output for
 * the worst case and turn the final pointers into counts. UTF-8 input is checked strictly, whereas
 * an unpaired UTF-16 surrogate is encoded like any other unit.
 */
#include "Runtime/Core/UnicodeConversion.h"

namespace
{
// Judges the lead byte alone. Stray continuation bytes give 0 and leads from 0xF8 give 4 or 5;
// IsWellFormed rejects both.
int ContinuationBytesFor(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// The sum of the marker bits for each length, removed in one subtraction. For C3 A9, (0xC3 << 6) +
// 0xA9 = 0x3169, less 0x3080 is U+00E9.
const uint32_t kSequenceOffsets[4] = {0x0u, 0x3080u, 0xE2080u, 0x3C82080u};

// Well-formed UTF-8 as the Unicode standard defines it (no overlong forms,
// no encoded surrogates, nothing above U+10FFFF).
bool IsWellFormed(const uint8_t* sequence, int length)
{
    if (length > 4)
        return false;
    const uint8_t lead = sequence[0];
    for (int i = length - 1; i >= 1; i--)
    {
        if (sequence[i] < 0x80 || sequence[i] > 0xBF)
            return false;
    }
    if (length >= 2)
    {
        const uint8_t first = sequence[1];
        // After E0 and F0 a low second byte would be overlong, after ED a high one would be a
        // surrogate, and after F4 a high one would pass U+10FFFF.
        switch (lead)
        {
        case 0xE0:
            if (first < 0xA0)
                return false;
            break;
        case 0xED:
            if (first > 0x9F)
                return false;
            break;
        case 0xF0:
            if (first < 0x90)
                return false;
            break;
        case 0xF4:
            if (first > 0x8F)
                return false;
            break;
        default:
            break;
        }
    }
    if (lead >= 0x80 && lead < 0xC2)
        return false;
    return lead <= 0xF4;
}
} // namespace

UnicodeConversionResult ConvertUtf8SequenceToUtf16(const uint8_t*& source, const uint8_t* sourceEnd,
                                                   uint16_t*& target, uint16_t* targetEnd)
{
    while (source < sourceEnd)
    {
        const int extra = ContinuationBytesFor(*source);
        // A sequence cut off by the end is reported apart from a malformed one, with source left
        // on its lead byte.
        if (extra >= sourceEnd - source)
            return kConversionSourceExhausted;
        if (!IsWellFormed(source, extra + 1))
            return kConversionSourceIllegal;
        uint32_t codePoint = 0;
        for (int i = 0; i <= extra; i++)
            codePoint = (codePoint << 6) + source[i];
        codePoint -= kSequenceOffsets[extra];
        if (codePoint < 0x10000u)
        {
            if (target >= targetEnd)
                return kConversionTargetExhausted;
            *target++ = (uint16_t)codePoint;
        }
        else
        {
            // Room for both units is checked first, so half a pair is never written.
            if (targetEnd - target < 2)
                return kConversionTargetExhausted;
            // U+1F600 leaves 0xF600, which gives D83D and DE00.
            codePoint -= 0x10000u;
            *target++ = (uint16_t)(0xD800u + (codePoint >> 10));
            *target++ = (uint16_t)(0xDC00u + (codePoint & 0x3FFu));
        }
        source += extra + 1;
    }
    return kConversionOK;
}

UnicodeConversionResult ConvertUtf16SequenceToUtf8(const uint16_t*& source, const uint16_t* sourceEnd,
                                                   uint8_t*& target, uint8_t* targetEnd)
{
    while (source < sourceEnd)
    {
        const uint16_t* start = source;
        uint32_t codePoint = *source++;
        if (codePoint >= 0xD800u && codePoint <= 0xDBFFu && source < sourceEnd && *source >= 0xDC00u &&
            *source <= 0xDFFFu)
        {
            // The constant removes both surrogate bases and adds 0x10000: D83D DE00 gives
            // 0x361D200 - 0x35FDC00 = 0x1F600.
            codePoint = (codePoint << 10) + *source++ - 0x35FDC00u;
        }
        int bytes = codePoint < 0x80u ? 1 : codePoint < 0x800u ? 2 : codePoint < 0x10000u ? 3 : 4;
        if (targetEnd - target < bytes)
        {
            source = start;
            return kConversionTargetExhausted;
        }
        static const uint8_t kLeadMarks[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
        // Filled from the last byte back, six bits at a time, which leaves just the lead byte's
        // bits in codePoint.
        for (int i = bytes - 1; i >= 1; i--)
        {
            target[i] = (uint8_t)(0x80u | (codePoint & 0x3Fu));
            codePoint >>= 6;
        }
        target[0] = (uint8_t)(codePoint | kLeadMarks[bytes]);
        target += bytes;
    }
    return kConversionOK;
}

// output needs room for length units, as no UTF-8 byte yields more than one. A sequence cut off at
// the end still gives true, with count covering the complete characters before it.
bool ConvertUtf8ToUtf16(const char* input, size_t length, uint16_t* output, size_t& count)
{
    const uint8_t* source = reinterpret_cast<const uint8_t*>(input);
    uint16_t* target = output;
    const UnicodeConversionResult result =
        ConvertUtf8SequenceToUtf16(source, source + length, target, output + length);
    if (result == kConversionSourceIllegal)
    {
        count = 0;
        return false;
    }
    count = (size_t)(target - output);
    return true;
}

bool ConvertStringToUtf16(const std::string& text, LabeledArray<uint16_t>& out)
{
    out.Resize(text.size(), 0, false);
    if (out.size() != text.size())
        return false;
    size_t count = 0;
    const bool ok = ConvertUtf8ToUtf16(text.data(), text.size(), out.begin(), count);
    // Malformed text gives a count of 0, so out ends up empty.
    out.Resize(count, 0, false);
    return ok;
}

bool ConvertUtf16ToUtf8(const uint16_t* input, size_t count, char* output, size_t& byteCount)
{
    const uint16_t* source = input;
    uint8_t* target = reinterpret_cast<uint8_t*>(output);
    // output must hold 4 * count bytes. That is always enough: a single unit takes at most three
    // and a pair takes four.
    ConvertUtf16SequenceToUtf8(source, input + count, target, target + 4 * count);
    byteCount = (size_t)(target - reinterpret_cast<uint8_t*>(output));
    return true;
}
