#pragma once
// Shader property names as 32-bit identifiers. Names are interned once in a
// process-wide map; the engine's built-in parameter names map into three
// reserved ranges whose low 30 bits index the device's built-in value tables:
// 01 vectors, 10 matrices, 11 textures (top two bits). -1 is unset.
//
// The map is shared between the main thread and loading threads (materials
// intern the names of their saved properties while they are read), so every
// operation on it takes one lock.
#include <cstdint>

namespace Vexil
{
enum
{
    kBuiltinVectorBits = 0x40000000,
    kBuiltinMatrixBits = (int)0x80000000,
    kBuiltinTextureBits = (int)0xC0000000,
    kBuiltinKindMask = (int)0xC0000000,
    kBuiltinIndexMask = 0x3FFFFFFF,
};
}

struct FastPropertyName
{
    int index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(int id) : index(id) {}

    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return index != -1 && (index & Vexil::kBuiltinKindMask) != 0; }
    bool IsBuiltinVector() const { return (index & Vexil::kBuiltinKindMask) == Vexil::kBuiltinVectorBits; }
    bool IsBuiltinMatrix() const { return (index & Vexil::kBuiltinKindMask) == Vexil::kBuiltinMatrixBits; }
    bool IsBuiltinTexture() const
    {
        return index != -1 && (index & Vexil::kBuiltinKindMask) == Vexil::kBuiltinTextureBits;
    }
    int BuiltinIndex() const { return index & Vexil::kBuiltinIndexMask; }

    friend bool operator==(FastPropertyName a, FastPropertyName b) { return a.index == b.index; }
    friend bool operator!=(FastPropertyName a, FastPropertyName b) { return a.index != b.index; }
    friend bool operator<(FastPropertyName a, FastPropertyName b) { return a.index < b.index; }

    // Interns the name (empty names included); never fails.
    static FastPropertyName FromString(const char* name);
    // "<noninit>" for -1 or an identifier no interned name carries. Valid
    // while the map exists.
    static const char* GetName(FastPropertyName id);
    // The interned name whose ComputePropertyNameHash is the given value
    // (the last in name order among equal hashes); -1 when none.
    static FastPropertyName FindByNameHash(uint32_t hash);
    // Frees the map and the built-in lookup lists; the counter keeps going.
    static void ReleaseNameMap();
};

// CRC-32 of the name's bytes, low 28 bits.
uint32_t ComputePropertyNameHash(const char* name);

// The interning entry the Vexil front end takes through its parse context.
int VexilPropertyNameToID(const char* name);
