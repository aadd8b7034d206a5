#pragma once
// Shader keywords: names mapped once to bit indexes 0..63 so that a set of
// keywords is one 64-bit mask. The first 19 indexes are the engine's own
// (SPOT 0 .. HDR_LIGHT_PREPASS_ON 18) whatever is asked first; the 65th
// distinct name and later ones get index 64, which stands for no bit.
#include <cstdint>

typedef uint64_t KeywordMask;

enum
{
    kMaxShaderKeywords = 64,
    kBuiltinShaderKeywordCount = 19,
};

// Bit index of the name, registering it when new; 64 when the table is full.
int GetShaderKeywordIndex(const char* name);
// 1 << index below 64, else 0.
inline KeywordMask ShaderKeywordBit(int index)
{
    return index >= 0 && index < kMaxShaderKeywords ? KeywordMask(1) << index : 0;
}
// Number of names in the table (0 before the first lookup).
int GetShaderKeywordCount();
// Frees the table; the next lookup makes it again with the built-ins.
void ReleaseShaderKeywordTable();
// Changes each time the table is freed: an index kept from a lookup holds
// while this answers what it answered then.
int GetShaderKeywordTableGeneration();

// The keywords on for all drawing; the render loop sets and clears bits.
extern KeywordMask g_GlobalShaderKeywords;

// Restores the global mask on every exit of a draw that ORed its own in.
class ScopedGlobalKeywords
{
public:
    explicit ScopedGlobalKeywords(KeywordMask add) : m_Saved(g_GlobalShaderKeywords)
    {
        g_GlobalShaderKeywords |= add;
    }
    ~ScopedGlobalKeywords() { g_GlobalShaderKeywords = m_Saved; }
    ScopedGlobalKeywords(const ScopedGlobalKeywords&) = delete;
    ScopedGlobalKeywords& operator=(const ScopedGlobalKeywords&) = delete;

private:
    KeywordMask m_Saved;
};
