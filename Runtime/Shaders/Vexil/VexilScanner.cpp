/*
 * Turns shader text into tokens, one for each call of VexilScanner, between a VexilScannerBegin
 * that copies the text and a VexilScannerEnd that frees it. What a word means depends on the
 * current condition: each condition has its own keyword map, and a matched keyword may switch to
 * another condition, which then holds for the next call. A token's value goes to
 * VexilTokenValueOfLast and the current line to VexilLineNumber, so both must be read before the
 * next call overwrites them. All state is global, so only one text can be scanned at a time.
 * Lexical errors go to the ShaderErrors given at the start and end the token stream.
 */
#include "Runtime/Shaders/Vexil/VexilScanner.h"

#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/ShaderErrors.h"

#include <climits>
#include <cstring>
#include <string_view>
#include <unordered_map>

// Counts from 1 and is attached to each error reported here. Line ends advance it and "#line"
// replaces it, so it need not match the physical line.
int VexilLineNumber = 1;
// Keywords and colour masks fill integer, numbers fill number, and strings, identifiers and
// bracketed names fill text. A token leaves the other fields as they were, so read only the one
// that belongs to the returned token.
VexilTokenValue VexilTokenValueOfLast;

namespace
{
// Selects the keyword map in use. The values index KeywordTables::byCondition, so they must stay
// contiguous from 0 with kConditionCount last.
enum Condition
{
    SC_INITIAL,
    SC_TEXTURE,
    SC_FOG,
    // The one condition that bypasses the normal scan; ScanColorMaterial handles it.
    SC_COLOR_MATERIAL,
    SC_STENCIL,
    SC_TEXGEN,
    SC_BIND,
    SC_COMPARE,
    // The only condition in which runs such as "RGB" or "0" are read as a mask; elsewhere they are
    // an identifier and a number.
    SC_COLOR_MASK,
    kConditionCount
};

// Negative, so it can't be mistaken for a condition.
constexpr int kStay = -1;

// One keyword: the token it returns, the value that goes with it and its effect on the condition.
struct Keyword
{
    // Must be lower case, since lookups lower the scanned text but not this. It is null for the
    // numbered bind targets, whose spelling exists only as the map key.
    const char* word;
    int token;
    // Tells apart words that share a token: "front" and "back" both return kVexilCullMode, with 1
    // and 2.
    int value;
    int next; // condition entered, or kStay
};

// Table 1: general keywords (initial and the inclusive conditions).
const Keyword kGeneral[] = {
    {"properties", kVexilProperties, 0, kStay},
    {"range", kVexilRange, 0, kStay},
    {"bind", kVexilBind, 0, SC_BIND},
    {"bindchannels", kVexilBindChannels, 0, kStay},
    {"tags", kVexilTags, 0, kStay},
    {"lod", kVexilLod, 0, kStay},
    {"shader", kVexilShader, 0, kStay},
    {"subshader", kVexilSubShader, 0, kStay},
    {"category", kVexilCategory, 0, kStay},
    {"fallback", kVexilFallback, 0, kStay},
    {"dependency", kVexilDependency, 0, kStay},
    {"customeditor", kVexilCustomEditor, 0, kStay},
    {"on", kVexilTrue, 0, kStay},
    {"true", kVexilTrue, 0, kStay},
    {"off", kVexilFalse, 0, kStay},
    {"false", kVexilFalse, 0, kStay},
    {"separatespecular", kVexilSeparateSpecular, 0, kStay},
    {"offset", kVexilOffset, 0, kStay},
    {"name", kVexilName, 0, kStay},
    {"zwrite", kVexilZWrite, 0, kStay},
    {"ztest", kVexilZTest, 0, SC_COMPARE},
    {"alphatest", kVexilAlphaTest, 0, SC_COMPARE},
    {"fog", kVexilFog, 0, SC_FOG},
    {"stencil", kVexilStencil, 0, SC_STENCIL},
    {"colormask", kVexilColorMaskWord, 0, SC_COLOR_MASK},
    {"alphatomask", kVexilAlphaToMask, 0, kStay},
    {"cull", kVexilCull, 0, kStay},
    {"front", kVexilCullMode, 1, kStay},
    {"back", kVexilCullMode, 2, kStay},
    {"material", kVexilMaterial, 0, kStay},
    {"ambient", kVexilAmbient, 0, kStay},
    {"diffuse", kVexilDiffuse, 0, kStay},
    {"specular", kVexilSpecular, 0, kStay},
    {"emission", kVexilEmission, 0, kStay},
    {"shininess", kVexilShininess, 0, kStay},
    {"blend", kVexilBlend, 0, SC_INITIAL},
    {"blendop", kVexilBlendOpWord, 0, SC_INITIAL},
    {"colormaterial", kVexilColorMaterial, 0, SC_COLOR_MATERIAL},
    {"color", kVexilColor, 0, kStay},
    {"lighting", kVexilLighting, 0, kStay},
    {"pass", kVexilPass, 0, SC_INITIAL},
    {"grabpass", kVexilGrabPass, 0, SC_INITIAL},
    {"usepass", kVexilUsePass, 0, SC_INITIAL},
    {"program", kVexilProgram, 0, SC_INITIAL},
    {"subprogram", kVexilSubProgram, 0, SC_INITIAL},
    {"gpuprogramid", kVexilGpuProgramId, 0, kStay},
    {"zero", kVexilBlendFactor, 0, kStay},
    {"one", kVexilBlendFactor, 1, kStay},
    {"dstcolor", kVexilBlendFactor, 2, kStay},
    {"srccolor", kVexilBlendFactor, 3, kStay},
    {"oneminusdstcolor", kVexilBlendFactor, 4, kStay},
    {"srcalpha", kVexilBlendFactor, 5, kStay},
    {"oneminussrccolor", kVexilBlendFactor, 6, kStay},
    {"dstalpha", kVexilBlendFactor, 7, kStay},
    {"oneminusdstalpha", kVexilBlendFactor, 8, kStay},
    {"srcalphasaturate", kVexilBlendFactor, 9, kStay},
    {"oneminussrcalpha", kVexilBlendFactor, 10, kStay},
    {"constantcolor", kVexilBlendFactor, 1, kStay},
    {"constantalpha", kVexilBlendFactor, 1, kStay},
    {"oneminusconstantcolor", kVexilBlendFactor, 0, kStay},
    {"oneminusconstantalpha", kVexilBlendFactor, 0, kStay},
    {"add", kVexilBlendOp, 0, kStay},
    {"sub", kVexilBlendOp, 1, kStay},
    {"revsub", kVexilBlendOp, 2, kStay},
    {"min", kVexilBlendOp, 3, kStay},
    {"max", kVexilBlendOp, 4, kStay},
    {"logicalclear", kVexilBlendOp, 5, kStay},
    {"logicalset", kVexilBlendOp, 6, kStay},
    {"logicalcopy", kVexilBlendOp, 7, kStay},
    {"logicalcopyinverted", kVexilBlendOp, 8, kStay},
    {"logicalnoop", kVexilBlendOp, 9, kStay},
    {"logicalinvert", kVexilBlendOp, 10, kStay},
    {"logicaland", kVexilBlendOp, 11, kStay},
    {"logicalnand", kVexilBlendOp, 12, kStay},
    {"logicalor", kVexilBlendOp, 13, kStay},
    {"logicalnor", kVexilBlendOp, 14, kStay},
    {"logicalxor", kVexilBlendOp, 15, kStay},
    {"logicalequiv", kVexilBlendOp, 16, kStay},
    {"logicalandreverse", kVexilBlendOp, 17, kStay},
    {"logicalandinverted", kVexilBlendOp, 18, kStay},
    {"logicalorreverse", kVexilBlendOp, 19, kStay},
    {"logicalorinverted", kVexilBlendOp, 20, kStay},
};

// Table 2: initial and texture conditions.
const Keyword kInitialAndTexture[] = {
    {"settexture", kVexilSetTexture, 0, SC_TEXTURE},
    {"2d", kVexilTextureDim, 2, SC_TEXTURE},
    {"3d", kVexilTextureDim, 3, SC_TEXTURE},
    {"cube", kVexilTextureDim, 4, SC_TEXTURE},
    {"rect", kVexilTextureDim, 2, SC_TEXTURE},
    {"any", kVexilTextureDim, 5, SC_TEXTURE},
    {"float", kVexilFloat, 0, kStay},
    {"int", kVexilFloat, 0, kStay},
    {"vector", kVexilVector, 0, kStay},
    {"matrix", kVexilMatrix, 0, kStay},
    {"matrixhalf", kVexilMatrixHalf, 0, kStay},
    {"keywords", kVexilKeywords, 0, kStay},
    {"constbuffer", kVexilConstBuffer, 0, kStay},
    {"bindcb", kVexilBindCB, 0, kStay},
    {"setbuffer", kVexilSetBuffer, 0, kStay},
    {"vectorint", kVexilVectorInt, 0, kStay},
    {"scalarint", kVexilScalarInt, 0, kStay},
    {"vectorbool", kVexilVectorBool, 0, kStay},
    {"scalarbool", kVexilScalarBool, 0, kStay},
    {"vectorhalf", kVexilVectorHalf, 0, kStay},
    {"scalarhalf", kVexilScalarHalf, 0, kStay},
    {"vectorshort", kVexilVectorShort, 0, kStay},
    {"scalarshort", kVexilScalarShort, 0, kStay},
};

// Table 3: texture condition only.
const Keyword kTexture[] = {
    {"bind", kVexilBind, 0, kStay},
    {"constantcolor", kVexilConstantColor, 0, kStay},
    {"combine", kVexilCombine, 0, kStay},
    {"one", kVexilOne, 0, kStay},
    {"quad", kVexilQuad, 0, kStay},
    {"double", kVexilDouble, 0, kStay},
    {"lerp", kVexilLerp, 0, kStay},
    {"dot3", kVexilDot3, 0, kStay},
    {"dot3rgba", kVexilDot3Rgba, 0, kStay},
    {"lightmapmode", kVexilLightmapMode, 0, kStay},
    {"texgen", kVexilTexGen, 0, SC_TEXGEN},
    {"}", '}', 0, SC_INITIAL},
    {"previous", kVexilCombinerSource, 0, kStay},
    {"texture", kVexilCombinerSource, 1, kStay},
    {"constant", kVexilCombinerSource, 2, kStay},
    {"primary", kVexilCombinerSource, 3, kStay},
    {"previous alpha", kVexilCombinerSource, 4, kStay},
    {"texture alpha", kVexilCombinerSource, 5, kStay},
    {"constant alpha", kVexilCombinerSource, 6, kStay},
    {"primary alpha", kVexilCombinerSource, 7, kStay},
};

// Table 4: fog block.
const Keyword kFog[] = {
    {"color", kVexilColor, 0, kStay},
    {"mode", kVexilMode, 0, kStay},
    {"density", kVexilDensity, 0, kStay},
    {"range", kVexilRange, 0, kStay},
    {"}", '}', 0, SC_INITIAL},
    {"off", kVexilFogMode, 0, kStay},
    {"linear", kVexilFogMode, 1, kStay},
    {"exp", kVexilFogMode, 2, kStay},
    {"exp2", kVexilFogMode, 3, kStay},
    {"global", kVexilFogMode, -1, kStay},
};

// Table 5: colour-material mode.
const Keyword kColorMaterial[] = {
    {"emission", kVexilColorMaterialMode, 1, SC_INITIAL},
    {"ambientanddiffuse", kVexilColorMaterialMode, 2, SC_INITIAL},
};

// Table 6: stencil block.
const Keyword kStencil[] = {
    {"ref", kVexilRef, 0, kStay},
    {"readmask", kVexilReadMask, 0, kStay},
    {"writemask", kVexilWriteMask, 0, kStay},
    {"comp", kVexilComp, 0, kStay},
    {"compfront", kVexilCompFront, 0, kStay},
    {"compback", kVexilCompBack, 0, kStay},
    {"pass", kVexilPass, 0, kStay},
    {"fail", kVexilFail, 0, kStay},
    {"zfail", kVexilZFail, 0, kStay},
    {"passfront", kVexilPassFront, 0, kStay},
    {"failfront", kVexilFailFront, 0, kStay},
    {"zfailfront", kVexilZFailFront, 0, kStay},
    {"passback", kVexilPassBack, 0, kStay},
    {"failback", kVexilFailBack, 0, kStay},
    {"zfailback", kVexilZFailBack, 0, kStay},
    {"}", '}', 0, SC_INITIAL},
    {"keep", kVexilStencilOp, 0, kStay},
    {"zero", kVexilStencilOp, 1, kStay},
    {"replace", kVexilStencilOp, 2, kStay},
    {"incrsat", kVexilStencilOp, 3, kStay},
    {"decrsat", kVexilStencilOp, 4, kStay},
    {"invert", kVexilStencilOp, 5, kStay},
    {"incrwrap", kVexilStencilOp, 6, kStay},
    {"decrwrap", kVexilStencilOp, 7, kStay},
};

// Table 7: texgen modes.
const Keyword kTexGen[] = {
    {"spheremap", kVexilTexGenMode, 1, SC_TEXTURE},  {"objectlinear", kVexilTexGenMode, 2, SC_TEXTURE},
    {"eyelinear", kVexilTexGenMode, 3, SC_TEXTURE},  {"cubereflect", kVexilTexGenMode, 4, SC_TEXTURE},
    {"cubenormal", kVexilTexGenMode, 5, SC_TEXTURE},
};

// Table 9: comparison words (they return to the initial condition, except
// inside a stencil block).
const Keyword kCompare[] = {
    {"never", kVexilCompareFunc, 1, SC_INITIAL},   {"less", kVexilCompareFunc, 2, SC_INITIAL},
    {"equal", kVexilCompareFunc, 3, SC_INITIAL},   {"lequal", kVexilCompareFunc, 4, SC_INITIAL},
    {"greater", kVexilCompareFunc, 5, SC_INITIAL}, {"notequal", kVexilCompareFunc, 6, SC_INITIAL},
    {"gequal", kVexilCompareFunc, 7, SC_INITIAL},  {"always", kVexilCompareFunc, 8, SC_INITIAL},
};

using KeywordMap = std::unordered_map<std::string_view, Keyword>;

// Adds a table's entries to one condition's map. The keys are views of the table's string
// literals, which live as long as the program, so nothing is copied. Because emplace keeps an
// existing entry, the order of the calls decides which meaning a repeated word gets.
template <size_t N>
void AddTable(KeywordMap& map, const Keyword (&table)[N], bool keepCondition = false,
              const char* except = nullptr)
{
    for (const Keyword& k : table)
    {
        if (except != nullptr && std::strcmp(k.word, except) == 0)
            continue;
        Keyword entry = k;
        // Drops the condition change of every entry, so that a word borrowed by a block does not
        // end that block.
        if (keepCondition)
            entry.next = kStay;
        map.emplace(std::string_view(k.word), entry); // the first table listing a word wins
    }
}

// The keyword maps of all conditions, built once. Some keys are views into bindNames, and short
// strings may keep their characters inside the object, so a copied or moved instance would hold
// keys that point into the old one.
struct KeywordTables
{
    KeywordMap byCondition[kConditionCount];
    std::string bindNames[29];
    KeywordTables()
    {
        AddTable(byCondition[SC_INITIAL], kGeneral);
        AddTable(byCondition[SC_INITIAL], kInitialAndTexture);
        AddTable(byCondition[SC_TEXTURE], kInitialAndTexture);
        AddTable(byCondition[SC_TEXTURE], kTexture);
        AddTable(byCondition[SC_FOG], kFog);
        AddTable(byCondition[SC_COLOR_MATERIAL], kColorMaterial);
        AddTable(byCondition[SC_STENCIL], kStencil);
        // Comparison words keep the condition here. Otherwise "Comp Always" would drop back to the
        // initial condition, and a following "Pass Keep" would be read as the pass keyword and a
        // plain identifier.
        AddTable(byCondition[SC_STENCIL], kCompare, true);
        AddTable(byCondition[SC_TEXGEN], kGeneral);
        AddTable(byCondition[SC_TEXGEN], kTexGen);
        AddTable(byCondition[SC_COMPARE], kGeneral);
        AddTable(byCondition[SC_COMPARE], kCompare);
        AddTable(byCondition[SC_COLOR_MASK], kGeneral);
        // Table 8: bind targets; "color" here is the colour target.
        KeywordMap& bind = byCondition[SC_BIND];
        const char* fixed[] = {"vertex", "color", "color0", "normal", "texcoord"};
        // Values pair with the names by position: "color" and "color0" are both target 2, and
        // "texcoord" without a digit is 4.
        const int fixedValues[] = {1, 2, 2, 3, 4};
        for (int i = 0; i < 5; ++i)
            bind.emplace(fixed[i], Keyword{fixed[i], kVexilBindTarget, fixedValues[i], SC_INITIAL});
        for (int i = 0; i < 8; ++i)
        {
            // "texcoord0" to "texcoord7" take the values 5 to 12, so "texcoord3" gives 8. The name
            // must be stored before the next line makes a key that points to it.
            bindNames[i] = "texcoord" + std::to_string(i);
            bind.emplace(bindNames[i], Keyword{nullptr, kVexilBindTarget, 5 + i, SC_INITIAL});
        }
        for (int i = 0; i < 16; ++i)
        {
            // Stored after the eight texcoord names; "attr0" to "attr15" take the values 13 to 28,
            // so "attr2" gives 15.
            bindNames[8 + i] = "attr" + std::to_string(i);
            bind.emplace(bindNames[8 + i], Keyword{nullptr, kVexilBindTarget, 13 + i, SC_INITIAL});
        }
        // General keywords still work while a bind target is expected, and those that carry a
        // condition change leave this one.
        AddTable(bind, kGeneral, false, "color");
    }
};

// Builds the maps on first use and keeps them until the program ends, so pointers to their entries
// stay valid between calls.
const KeywordTables& Tables()
{
    static const KeywordTables tables;
    return tables;
}

// State of the running scan. A default-constructed value means that no text is loaded.
struct ScanState
{
    // Owned here. The two extra bytes let the scan look a character ahead at the last position
    // without a bounds check, and they stop loops that only test character classes.
    char* buffer = nullptr; // text followed by two NUL bytes
    const char* pos = nullptr;
    // One past the last text byte, which is the first of the two NUL bytes.
    const char* end = nullptr;
    int condition = SC_INITIAL;
    // Borrowed from the caller and possibly null, in which case messages are dropped. It must
    // outlive the scan.
    ShaderErrors* errors = nullptr;
};
ScanState g_Scan;

// Handles ASCII letters only and so does not depend on the locale; other bytes pass unchanged.
inline char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
inline bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
// '#' counts as a letter, so a directive such as "#line" is first measured as an identifier and
// then recognised by its spelling.
inline bool IsIdentStart(char c)
{
    return IsLetter(c) || c == '_' || c == '#';
}
inline bool IsIdentChar(char c)
{
    return IsIdentStart(c) || IsDigit(c);
}
inline bool AtEnd(const char* p)
{
    return p >= g_Scan.end || *p == '\0';
}

// Line numbers saturate: a hostile "#line" may set the largest value.
inline void AdvanceLine()
{
    if (VexilLineNumber < INT_MAX)
        ++VexilLineNumber;
}

// Returns 0 when no identifier starts at p. Digits count only after the first character, so an
// identifier and a number can't start at the same place.
size_t IdentifierLength(const char* p)
{
    if (!IsIdentStart(*p))
        return 0;
    const char* q = p + 1;
    while (q < g_Scan.end && IsIdentChar(*q))
        ++q;
    return size_t(q - p);
}

// Accepts an optional minus, then digits with an optional fraction, or a point followed by digits.
// "5." has length 2, "-.5" has 3 and a lone "-" has 0. There is no plus sign or exponent: for
// "1.5e3" the length is 3.
size_t NumberLength(const char* p)
{
    const char* q = p;
    if (*q == '-')
        ++q;
    if (IsDigit(*q))
    {
        while (IsDigit(*q))
            ++q;
        if (*q == '.')
        {
            ++q;
            while (IsDigit(*q))
                ++q;
        }
        return size_t(q - p);
    }
    // A point needs a digit behind it here, so a lone "." stays a plain character.
    if (*q == '.' && IsDigit(q[1]))
    {
        ++q;
        while (IsDigit(*q))
            ++q;
        return size_t(q - p);
    }
    return 0;
}

inline bool IsBracketSeparator(char c)
{
    return c == ' ' || c == '(' || c == ')' || c == ',' || c == '.';
}

// "[name]" or "[name<separator>...]"; 0 when the text is no bracketed name.
size_t BracketLength(const char* p)
{
    if (*p != '[' || !IsIdentStart(p[1]))
        return 0;
    const char* q = p + 2;
    while (IsIdentChar(*q))
        ++q;
    if (*q == ']')
        return size_t(q + 1 - p);
    if (!IsBracketSeparator(*q))
        return 0;
    // Once a separator was seen, names, digits and separators may mix freely, so "[Range(0.1, 2)]"
    // is accepted. A minus sign is in neither set, so "[Range(-1, 1)]" gives 0 and the scanner
    // returns just '['.
    while (IsBracketSeparator(*q) || IsIdentChar(*q))
        ++q;
    return *q == ']' ? size_t(q + 1 - p) : 0;
}

// Letters may come in any order and repeat. The run ends at the first other character, so "RGBx"
// gives 3; the NUL after the text ends it too.
size_t ColorMaskLength(const char* p)
{
    const char* q = p;
    for (;; ++q)
    {
        char c = Lower(*q);
        if (c != '0' && c != 'r' && c != 'g' && c != 'b' && c != 'a')
            break;
    }
    return size_t(q - p);
}

// Builds one bit for each channel: "RGB" gives 8 + 4 + 2 = 14 and "RGBA" gives 15. A '0' adds
// nothing, so "0" alone gives an empty mask, and a repeated letter changes nothing.
int ColorMaskValue(const char* p, size_t length)
{
    int mask = 0;
    for (size_t i = 0; i < length; ++i)
    {
        switch (Lower(p[i]))
        {
        case 'r':
            mask |= 8;
            break;
        case 'g':
            mask |= 4;
            break;
        case 'b':
            mask |= 2;
            break;
        case 'a':
            mask |= 1;
            break;
        default:
            break;
        }
    }
    return mask;
}

// Looks the lower-cased word up in the current condition's map and returns null when it is no
// keyword there. The scratch string belongs to the caller so that its storage is reused; the
// result points into the static tables and outlives it. The length limit must grow if a longer
// keyword is added, or that word would be read as an identifier.
const Keyword* FindKeyword(const char* p, size_t length, std::string& scratch)
{
    // No keyword is longer than this; longer words are identifiers.
    if (length == 0 || length > 24)
        return nullptr;
    scratch.assign(p, length);
    for (char& c : scratch)
        c = Lower(c);
    const KeywordMap& map = Tables().byCondition[g_Scan.condition];
    auto it = map.find(scratch);
    return it == map.end() ? nullptr : &it->second;
}

// Tests a prefix only: what follows the word is not looked at. The word must be given in lower
// case, as only the text is lowered.
bool MatchesWordIgnoreCase(const char* p, const char* word)
{
    for (; *word; ++p, ++word)
    {
        if (p >= g_Scan.end || Lower(*p) != *word)
            return false;
    }
    return true;
}

// Skips one line end at p ("\r\n", "\n\r", "\r" or "\n"), counting it.
const char* SkipLineEnd(const char* p)
{
    // A mixed pair counts as one line, while two equal characters, as in "\n\n", are two line ends
    // and take two calls.
    if ((p[0] == '\r' && p[1] == '\n') || (p[0] == '\n' && p[1] == '\r'))
        p += 2;
    else
        p += 1;
    AdvanceLine();
    return p;
}

// After "/*": nested comment. False at end of input (reported).
bool SkipBlockComment()
{
    // Works on a local pointer, so both exits must write the position back. At the end of input
    // this leaves the scanner at the end, and later calls keep returning kVexilEnd.
    const char* p = g_Scan.pos;
    int depth = 1;
    for (;;)
    {
        if (AtEnd(p))
        {
            g_Scan.pos = p;
            VexilParseError("Block comment not closed (EOF in comment)");
            return false;
        }
        if (p[0] == '/' && p[1] == '*')
        {
            ++depth;
            p += 2;
        }
        else if (p[0] == '*' && p[1] == '/')
        {
            p += 2;
            if (--depth == 0)
            {
                g_Scan.pos = p;
                return true;
            }
        }
        else if (p[0] == '\n')
        {
            AdvanceLine();
            ++p;
        }
        else if (p[0] == '\r')
        {
            AdvanceLine();
            p += p[1] == '\n' ? 2 : 1;
        }
        else
        {
            ++p;
        }
    }
}

// After "#line". False at end of input (reported).
bool ReadLineDirective()
{
    const char* p = g_Scan.pos;
    long long value = 0;
    int digits = 0;
    for (;;)
    {
        if (AtEnd(p))
        {
            g_Scan.pos = p;
            VexilParseError("EOF in #LINE directive");
            return false;
        }
        char c = *p++;
        if (c == ' ' || c == '\t')
            continue;
        if (IsDigit(c) && digits < 255)
        {
            ++digits;
            // Clamped: the line number is a 32-bit value.
            value = value * 10 + (c - '0');
            // Clamping after each digit keeps the next multiplication far inside the range of long
            // long, however many digits follow.
            if (value > INT_MAX)
                value = INT_MAX;
            continue;
        }
        break;
    }
    g_Scan.pos = p;
    VexilLineNumber = int(value);
    return true;
}

// After "#error" / "#warning". False when the directive is not terminated.
bool ReadMessageDirective(bool warning)
{
    // Used both for a directive without a message and for one that the input cuts off before a
    // line end.
    const char* notTerminated = warning ? "#warning not terminated" : "#error not terminated";
    const char* p = g_Scan.pos;
    while (!AtEnd(p) && (*p == ' ' || *p == '\t'))
        ++p;
    if (AtEnd(p) || *p == '\r' || *p == '\n')
    {
        g_Scan.pos = p;
        VexilParseError(notTerminated);
        return false;
    }
    const char* start = p;
    while (!AtEnd(p) && *p != '\r' && *p != '\n')
        ++p;
    if (AtEnd(p))
    {
        g_Scan.pos = p;
        VexilParseError(notTerminated);
        return false;
    }
    // Recorded before the line advances, so the entry carries the directive's own line. The
    // message is stored without a "Parse error" prefix, and scanning goes on after it, even for
    // "#error".
    if (g_Scan.errors != nullptr)
        g_Scan.errors->AddError(std::string(start, size_t(p - start)), VexilLineNumber, warning);
    // A carriage return with a directly following line feed counts once.
    p += (p[0] == '\r' && p[1] == '\n') ? 2 : 1;
    AdvanceLine();
    g_Scan.pos = p;
    return true;
}

// Consumes a matched keyword and applies its condition change, which takes effect from the next
// token. The length comes from the caller because an entry's word may be null.
int ReturnKeyword(const Keyword& k, size_t length)
{
    g_Scan.pos += length;
    VexilTokenValueOfLast.integer = k.value;
    if (k.next != kStay)
        g_Scan.condition = k.next;
    return k.token;
}

// The colour-material condition knows two words; everything else is skipped
// one character at a time, line ends uncounted.
int ScanColorMaterial()
{
    for (;;)
    {
        const char* p = g_Scan.pos;
        if (AtEnd(p))
            return kVexilEnd;
        // Tried at each position, not just at word starts: in "xEmission" the x is skipped and the
        // mode is returned. Quotes and comments have no meaning here either.
        for (const Keyword& k : kColorMaterial)
        {
            if (MatchesWordIgnoreCase(p, k.word))
                return ReturnKeyword(k, std::strlen(k.word));
        }
        // A match is the only way back to normal scanning; without one the rest of the text is
        // skipped up to its end.
        ++g_Scan.pos;
    }
}

// Comparing the lengths first turns the prefix test into a whole-word test, so "#lines" is not
// taken for "#line".
bool IsDirective(const char* p, size_t identLength, const char* word)
{
    size_t n = std::strlen(word);
    return identLength == n && MatchesWordIgnoreCase(p, word);
}
} // namespace

// Loads a text for scanning. The text is copied, so the caller's memory is not needed after the
// return, and it need not end in a NUL.
void VexilScannerBegin(const char* text, size_t length, ShaderErrors* errors)
{
    // Frees the buffer of an earlier scan, which would leak if its owner never ended it.
    VexilScannerEnd();
    g_Scan.buffer = static_cast<char*>(MallocWithLabel(length + 2, 16, kMemShader));
    // Set before the allocation is checked, because the error report below needs both the list and
    // the line.
    g_Scan.errors = errors;
    VexilLineNumber = 1;
    if (g_Scan.buffer == nullptr)
    {
        // Without a buffer the text reads as empty.
        VexilParseError("out of dynamic memory in yy_scan_bytes()");
        return;
    }
    // An empty text may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (length != 0)
        std::memcpy(g_Scan.buffer, text, length);
    g_Scan.buffer[length] = '\0';
    g_Scan.buffer[length + 1] = '\0';
    g_Scan.pos = g_Scan.buffer;
    g_Scan.end = g_Scan.buffer + length;
    g_Scan.condition = SC_INITIAL;
    g_Scan.errors = errors;
    VexilLineNumber = 1;
    VexilTokenValueOfLast = VexilTokenValue();
}

// Releases the buffer and forgets the error list, so later reports are dropped. A repeated call
// finds no buffer and frees nothing. The line number and the last token value are kept.
void VexilScannerEnd()
{
    if (g_Scan.buffer != nullptr)
        FreeWithLabel(g_Scan.buffer, kMemShader);
    g_Scan = ScanState();
}

// Records a message at the current line and returns 0. It does not stop the scan; the caller has
// to do that.
int VexilParseError(const char* message)
{
    if (g_Scan.errors != nullptr)
        g_Scan.errors->AddError(FormatString("Parse error: %s", message), VexilLineNumber, false);
    return 0;
}

// Returns the next token, or kVexilEnd at the end of the text, after a lexical error or when no
// text is loaded. Characters that belong to no longer token are returned as their own code.
int VexilScanner()
{
    if (g_Scan.buffer == nullptr)
        return kVexilEnd;
    std::string scratch;
    for (;;)
    {
        if (g_Scan.condition == SC_COLOR_MATERIAL)
            return ScanColorMaterial();

        const char* p = g_Scan.pos;
        // A NUL byte ends the text as the end of the buffer does.
        if (AtEnd(p))
            return kVexilEnd;
        const char c = *p;

        // Blanks, line ends and comments produce no token.
        if (c == ' ' || c == '\t')
        {
            ++g_Scan.pos;
            continue;
        }
        if (c == '\r' || c == '\n')
        {
            g_Scan.pos = SkipLineEnd(p);
            continue;
        }
        if (c == '/' && p[1] == '/')
        {
            p += 2;
            // Stops in front of the line end, so the next round of the loop skips and counts it.
            while (!AtEnd(p) && *p != '\r' && *p != '\n')
                ++p;
            g_Scan.pos = p;
            continue;
        }
        if (c == '/' && p[1] == '*')
        {
            g_Scan.pos = p + 2;
            if (!SkipBlockComment())
                return kVexilEnd;
            continue;
        }
        if (c == '"')
        {
            const char* q = p + 1;
            // Held back until the closing quote is found. An unclosed quote sends the scan back to
            // just behind it, and the same line ends would then be counted twice.
            int lines = 0;
            while (!AtEnd(q) && *q != '"')
            {
                if (*q == '\n')
                    ++lines;
                ++q;
            }
            // The loop also stops at a NUL or at the end, so the quote has to be checked again.
            if (q < g_Scan.end && *q == '"')
            {
                // Takes the characters between the quotes unchanged: there are no escapes, and a
                // string may span lines. The line number seen with the token is that of its
                // closing quote.
                VexilTokenValueOfLast.text.assign(p + 1, size_t(q - p - 1));
                g_Scan.pos = q + 1;
                for (int i = 0; i < lines; ++i)
                    AdvanceLine();
                return kVexilString;
            }
            // An unclosed quote is a character of its own.
            g_Scan.pos = p + 1;
            return '"';
        }
        if (c == '[')
        {
            size_t n = BracketLength(p);
            if (n != 0)
            {
                // Drops both brackets and keeps the rest, separators included: "[_Color]" has
                // length 8 and gives the 6 characters "_Color".
                VexilTokenValueOfLast.text.assign(p + 1, n - 2);
                g_Scan.pos = p + n;
                return kVexilBracket;
            }
            g_Scan.pos = p + 1;
            return '[';
        }

        // Longest match among keywords, the colour mask, numbers, directives
        // and identifiers; on a tie the earlier rule wins in that order.
        const size_t identLength = IdentifierLength(p);
        const size_t numberLength = NumberLength(p);
        // A mask can overlap both other forms. "0" ties with the number and becomes a mask, "0.5"
        // is longer as a number, and "RGBAx" is longer as an identifier.
        const size_t maskLength = g_Scan.condition == SC_COLOR_MASK ? ColorMaskLength(p) : 0;

        const Keyword* keyword = nullptr;
        size_t keywordLength = 0;
        // A keyword only in the texture, fog and stencil conditions, where it returns to the
        // initial one. Elsewhere the lookup fails and the brace is returned as a plain character
        // with the same code.
        if (c == '}')
        {
            keyword = FindKeyword(p, 1, scratch);
            keywordLength = 1;
        }
        else if (identLength != 0)
        {
            keyword = FindKeyword(p, identLength, scratch);
            keywordLength = identLength;
            // The alpha forms of the combiner sources are single words with
            // exactly one blank inside.
            if (g_Scan.condition == SC_TEXTURE && p[identLength] == ' ' &&
                MatchesWordIgnoreCase(p + identLength + 1, "alpha"))
            {
                // One blank plus the five letters of "alpha": "texture alpha" is 7 + 6 = 13
                // characters. When the lookup fails, as for "combine alpha", the shorter keyword
                // found before stays in force.
                size_t longer = identLength + 6;
                const Keyword* alpha = FindKeyword(p, longer, scratch);
                if (alpha != nullptr)
                {
                    keyword = alpha;
                    keywordLength = longer;
                }
            }
        }
        else if ((c == '2' || c == '3') && (p[1] == 'd' || p[1] == 'D'))
        {
            // "2D" starts with a digit, so it is not an identifier, and as a keyword its 2
            // characters beat the number's 1. Where the condition does not list it, the number 2
            // and the identifier "D" come out instead.
            keyword = FindKeyword(p, 2, scratch);
            keywordLength = 2;
        }
        if (keyword == nullptr)
            keywordLength = 0;

        // A keyword ties with its own spelling as an identifier, so this test has to come before
        // the identifier case.
        if (keyword != nullptr && keywordLength >= maskLength && keywordLength >= numberLength &&
            keywordLength >= identLength)
            return ReturnKeyword(*keyword, keywordLength);
        if (maskLength != 0 && maskLength >= numberLength && maskLength >= identLength)
        {
            VexilTokenValueOfLast.integer = ColorMaskValue(p, maskLength);
            g_Scan.pos = p + maskLength;
            // One mask ends the condition, so a later "a" or "0" is again an identifier or a
            // number. A number or identifier read instead of a mask leaves the condition in place.
            g_Scan.condition = SC_INITIAL;
            return kVexilColorMask;
        }
        if (numberLength != 0)
        {
            VexilTokenValueOfLast.number = ParseFloat(p, nullptr);
            g_Scan.pos = p + numberLength;
            return kVexilNumber;
        }
        if (identLength != 0)
        {
            if (c == '#')
            {
                if (IsDirective(p, identLength, "#line"))
                {
                    g_Scan.pos = p + identLength;
                    // The error is already reported and the position is at the end of input, so
                    // the stream simply ends.
                    if (!ReadLineDirective())
                        return kVexilEnd;
                    continue;
                }
                if (IsDirective(p, identLength, "#warning") || IsDirective(p, identLength, "#error"))
                {
                    g_Scan.pos = p + identLength;
                    // The length tells the two apart: "#warning" has 8 characters and "#error" has
                    // 6.
                    if (!ReadMessageDirective(identLength == 8))
                        return kVexilEnd;
                    continue;
                }
            }
            // Keeps the original upper and lower case. Words with '#' that are no known directive
            // also end up here, as does a lone '#'.
            VexilTokenValueOfLast.text.assign(p, identLength);
            g_Scan.pos = p + identLength;
            return kVexilId;
        }
        g_Scan.pos = p + 1;
        // The cast keeps bytes above 127 positive where char is signed; otherwise they would come
        // out as negative token codes.
        return (unsigned char)c;
    }
}
