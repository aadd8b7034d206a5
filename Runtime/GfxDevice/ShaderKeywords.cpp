/*
 * Maps keyword names to bit indexes through one shared table that is built on the first lookup. An
 * index is the table's size at registration, so it depends on the order in which new names arrive.
 * Releasing the table clears the global mask and advances the generation, which tells holders of
 * old indexes to look them up again.
 */
#include "Runtime/GfxDevice/ShaderKeywords.h"

#include <map>
#include <string>
#include <string_view>

KeywordMask g_GlobalShaderKeywords = 0;

namespace
{
// Looked up by plain text: no string is made per lookup.
std::map<std::string, int, std::less<>>* gKeywords = nullptr;
int gKeywordTableGeneration = 0;

// Array order fixes the indexes: SPOT gets 0, DIRECTIONAL 1.
const char* const kBuiltinKeywords[kBuiltinShaderKeywordCount] = {
    "SPOT",           "DIRECTIONAL",      "DIRECTIONAL_COOKIE",    "POINT",
    "POINT_COOKIE",   "SHADOWS_OFF",      "SHADOWS_DEPTH",         "SHADOWS_SCREEN",
    "SHADOWS_CUBE",   "SHADOWS_SOFT",     "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
    "LIGHTMAP_OFF",   "LIGHTMAP_ON",      "DIRLIGHTMAP_OFF",       "DIRLIGHTMAP_ON",
    "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON",
};

int Register(const char* name)
{
    auto it = gKeywords->find(std::string_view(name));
    if (it != gKeywords->end())
        return it->second;
    const int count = (int)gKeywords->size();
    // A name refused here is not stored, so existing indexes stay valid.
    if (count >= kMaxShaderKeywords)
        return kMaxShaderKeywords;
    gKeywords->emplace(name, count);
    return count;
}
} // namespace

int GetShaderKeywordIndex(const char* name)
{
    if (gKeywords == nullptr)
    {
        gKeywords = new std::map<std::string, int, std::less<>>();
        for (const char* builtin : kBuiltinKeywords)
            Register(builtin);
    }
    return Register(name != nullptr ? name : "");
}

int GetShaderKeywordCount()
{
    return gKeywords != nullptr ? (int)gKeywords->size() : 0;
}

void ReleaseShaderKeywordTable()
{
    delete gKeywords;
    gKeywords = nullptr;
    ++gKeywordTableGeneration;
    // The mask's bits named the table's keywords.
    g_GlobalShaderKeywords = 0;
}

int GetShaderKeywordTableGeneration()
{
    return gKeywordTableGeneration;
}
