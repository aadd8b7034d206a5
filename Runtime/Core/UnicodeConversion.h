#pragma once
// UTF-8 <-> UTF-16 conversion of engine strings (UTF-8) for the consumers
// that want UTF-16 (managed strings, text and audio code).
#include "Runtime/Core/LabeledArray.h"

#include <cstddef>
#include <cstdint>
#include <string>

enum UnicodeConversionResult
{
    kConversionOK = 0,
    // The input ends inside a multi-byte sequence; converted up to it.
    kConversionSourceExhausted = 1,
    kConversionTargetExhausted = 2,
    kConversionSourceIllegal = 3,
};

// output holds `length` units (always enough). An ill-formed input gives
// false and count 0; otherwise true with the units written (for an input
// cut inside a sequence, those of the part before it).
bool ConvertUtf8ToUtf16(const char* input, size_t length, uint16_t* output, size_t& count);
// Resizes the array to the string's byte length, converts, then shrinks it to
// the units produced.
bool ConvertStringToUtf16(const std::string& text, LabeledArray<uint16_t>& out);
// output holds 4 bytes per input unit (always enough). Unpaired surrogates
// are encoded as their own 16-bit values.
bool ConvertUtf16ToUtf8(const uint16_t* input, size_t count, char* output, size_t& byteCount);

// The converters themselves, with the positions reached handed back.
UnicodeConversionResult ConvertUtf8SequenceToUtf16(const uint8_t*& source, const uint8_t* sourceEnd,
                                                   uint16_t*& target, uint16_t* targetEnd);
UnicodeConversionResult ConvertUtf16SequenceToUtf8(const uint16_t*& source, const uint16_t* sourceEnd,
                                                   uint8_t*& target, uint8_t* targetEnd);
