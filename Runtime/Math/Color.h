#pragma once

#include <cstdint>

// Colour as four floats, nominally 0..1.
struct ColorRGBAf
{
    float r, g, b, a;

    static constexpr const char* kTypeName = "ColorRGBA";

    ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA)
    {
    }

    friend bool operator==(const ColorRGBAf& x, const ColorRGBAf& y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend bool operator!=(const ColorRGBAf& x, const ColorRGBAf& y) { return !(x == y); }

    // Serialized as "ColorRGBA" with "float" fields "r", "g", "b", "a".
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

// Colour as four bytes r, g, b, a in this memory order, handled as one 32-bit
// word (r in the low byte on a little-endian machine).
struct ColorRGBA32
{
    uint8_t r, g, b, a;

    static constexpr const char* kTypeName = "ColorRGBA";

    ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA)
    {
    }

    // The packed word: r | g << 8 | b << 16 | a << 24.
    constexpr uint32_t GetUInt32() const
    {
        return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
    }
    static constexpr ColorRGBA32 FromUInt32(uint32_t v)
    {
        return ColorRGBA32(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24));
    }

    friend bool operator==(const ColorRGBA32& x, const ColorRGBA32& y)
    {
        return x.GetUInt32() == y.GetUInt32();
    }
    friend bool operator!=(const ColorRGBA32& x, const ColorRGBA32& y) { return !(x == y); }

    // Serialized as "ColorRGBA" with one "unsigned int" field "rgba" holding
    // the packed word.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        uint32_t rgba = GetUInt32();
        transfer.Transfer(rgba, "rgba");
        *this = FromUInt32(rgba);
    }
};
static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is one 32-bit word");
