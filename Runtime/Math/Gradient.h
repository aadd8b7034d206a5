#pragma once

#include "Runtime/Math/Color.h"

#include <cstdint>

// Colour over time: up to eight colour keys and eight alpha keys with 16-bit
// times (0..65535 stands for 0..1). Key i carries colour key i in its r, g, b
// bytes and alpha key i in its a byte. Keys in use are expected in ascending
// time order; nothing here sorts them.
class Gradient
{
public:
    static constexpr int kMaxKeys = 8;
    static constexpr const char* kTypeName = "GradientNEW";

    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;

    // Two opaque white colour keys and two alpha keys at 0 and 65535.
    Gradient();

    // Makes read key counts usable: a count of 0 or 1 becomes two keys at 0
    // and 65535 holding key 0's colour (or alpha); a count above 8 (a damaged
    // file) is cut to 8 and logged.
    void RepairAfterRead();

    // Serialized as "GradientNEW": "key0".."key7" ("ColorRGBA"), "ctime0"..
    // "ctime7" and "atime0".."atime7" ("UInt16"), "m_NumColorKeys" and
    // "m_NumAlphaKeys" ("UInt8"), every field with meta flag 1, then aligned
    // to 4 bytes. The transfer function supplies Transfer(field, name, flags),
    // Align() and IsReading().
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static constexpr const char* kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3",
                                                            "key4", "key5", "key6", "key7"};
        static constexpr const char* kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                                  "ctime4", "ctime5", "ctime6", "ctime7"};
        static constexpr const char* kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                                  "atime4", "atime5", "atime6", "atime7"};
        constexpr int kMetaFlags = 1;
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_Keys[i], kKeyNames[i], kMetaFlags);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], kMetaFlags);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], kMetaFlags);
        transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", kMetaFlags);
        transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", kMetaFlags);
        transfer.Align();
        if (transfer.IsReading())
            RepairAfterRead();
    }
};

// The baked form the particle colour module reads.
struct FastGradient
{
    static constexpr int kMaxKeys = 16;
    ColorRGBA32 colors[kMaxKeys];   // colour at each merged key
    uint32_t times[kMaxKeys];       // merged key times, ascending, 0..65535
    uint32_t reciprocals[kMaxKeys]; // i >= 1: 0x1000000 / (times[i] - times[i - 1]) + 1; entry 0 unused
    uint32_t count;                 // merged keys
};

namespace GradientNEW
{
// Merges the colour and alpha key times and samples the gradient at each.
// Every field of out is written except reciprocal 0.
void BakeFastGradient(const Gradient& gradient, FastGradient& out);
} // namespace GradientNEW
