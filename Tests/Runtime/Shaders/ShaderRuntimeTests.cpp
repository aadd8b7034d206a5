// Keywords, tags, keyword variants, render queues, the platform filter and
// state keys: the pieces of the shader runtime that need no shader asset.
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/GfxDevice/ShaderKeywords.h"
#include "Runtime/GfxDevice/ShaderProgram.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/Vexil/VexilParseTree.h"
#include "Tests/Runtime/Shaders/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ShaderRuntimeTests
{

using namespace Vexil;

namespace
{
// Fills the table to its end: the built-ins take 0 to 18, MY_FIRST takes 19 and K0 to K43 take 20
// to 63, which makes 64 entries. MY_FIRST is looked up before any built-in, yet gets 19, so the
// built-ins must enter the table before the first lookup is answered.
TEST(ShaderKeywords, BuiltinsHaveFixedIndexesAndTheTableStopsAt64)
{
    // Indexes depend on what is already registered, so the test starts from an empty table;
    // keywords left by another test would shift MY_FIRST and the K names.
    ReleaseShaderKeywordTable();
    EXPECT_EQ(GetShaderKeywordIndex("MY_FIRST"), 19) << "the built-ins are registered first";
    EXPECT_EQ(GetShaderKeywordIndex("SPOT"), 0);
    EXPECT_EQ(GetShaderKeywordIndex("LIGHTMAP_ON"), 13);
    EXPECT_EQ(GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON"), 18);
    EXPECT_EQ(GetShaderKeywordIndex("MY_FIRST"), 19) << "a second lookup keeps the index";
    for (int i = 0; i < 44; ++i)
        EXPECT_EQ(GetShaderKeywordIndex(("K" + std::to_string(i)).c_str()), 20 + i);
    EXPECT_EQ(GetShaderKeywordCount(), 64);
    // A full table answers an unknown name with 64, one past the last index, and registers
    // nothing.
    EXPECT_EQ(GetShaderKeywordIndex("ONE_TOO_MANY"), 64);
    EXPECT_EQ(GetShaderKeywordCount(), 64);
    EXPECT_EQ(GetShaderKeywordIndex("K3"), 23);
    // The overflow index maps to no bit, so a caller can OR it into a mask and leave the other
    // keywords as they were.
    EXPECT_EQ(ShaderKeywordBit(64), 0u);
    EXPECT_EQ(ShaderKeywordBit(GetShaderKeywordIndex("LIGHTMAP_ON")) | ShaderKeywordBit(64), KeywordMask(1)
                                                                                                 << 13);
    ReleaseShaderKeywordTable();
    EXPECT_EQ(GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON"), 18);
}

// The scope ORs its bits into the global mask: 5 (binary 0101) with 8 (1000) gives 13. The throw
// leaves the block early, so the old value can come back only through the destructor during
// unwinding.
TEST(ShaderKeywords, ScopedMaskIsRestoredOnEveryExit)
{
    g_GlobalShaderKeywords = 5;
    try
    {
        ScopedGlobalKeywords scope(8);
        EXPECT_EQ(g_GlobalShaderKeywords, 13u);
        throw 1;
    }
    catch (int)
    {
    }
    EXPECT_EQ(g_GlobalShaderKeywords, 5u);
    // The mask is global, so it is cleared for the tests that run after this one.
    g_GlobalShaderKeywords = 0;
}

// IDs count up from 0 in order of first use, hence the release at the start: "opaque" must be the
// first tag seen to get 0 and to fix the spelling that comes back. IDs outside the table, negative
// or too large, give a placeholder text and not a null pointer.
TEST(ShaderTags, CaseInsensitiveNamesKeepTheirFirstSpelling)
{
    ReleaseShaderTagTable();
    EXPECT_EQ(ShaderTagNameToID("opaque"), 0);
    EXPECT_EQ(ShaderTagNameToID("Opaque"), 0);
    EXPECT_STREQ(ShaderTagIDToName(0), "opaque");
    EXPECT_EQ(ShaderTagNameToID("TRUE"), ShaderTagNameToID("true"));
    EXPECT_STREQ(ShaderTagIDToName(-1), "<unknown tag>");
    EXPECT_STREQ(ShaderTagIDToName(999), "<unknown tag>");
    // Folding covers letters only: '_' sits between the cases in ASCII.
    EXPECT_NE(ShaderTagNameToID("a_b"), ShaderTagNameToID("aXb"));
    ReleaseShaderTagTable();
}

// A variant gains from keywords it shares with the mask and loses from keywords the mask lacks.
// For mask A, the variant A beats A | B, which has B to spare. Equal scores go to the variant
// added first: with mask A | B, variants A and B match one keyword each, so index 0 wins.
TEST(ShaderKeywordVariants, BestVariantForMaskAsATable)
{
    const KeywordMask A = 1, B = 2, FOG = 4;
    struct Case
    {
        std::vector<KeywordMask> variants;
        KeywordMask mask;
        int expected;
    } cases[] = {
        {{0, FOG}, FOG, 1},
        {{0, FOG}, 0, 0},
        {{A, B}, A | B, 0},
        {{A | B, A}, A, 1},
        {{A, B}, A | 64, 0},      // unknown keywords cost nothing
        {{A | B, B | FOG}, 0, 0}, // every variant negative: the first wins
        {{FOG, A, A | FOG}, A | FOG, 2},
    };
    for (const Case& c : cases)
    {
        // The device is a local of this iteration, so the previous one must be put back before the
        // block ends, and after the program is released; otherwise the global would point to a
        // dead object.
        ShaderTestDevice device(kGfxRendererNull);
        GfxDevice* previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&device);
        Program* program = new Program((int)c.variants.size(), kProgramVertex);
        std::vector<SubProgram*> subs;
        for (KeywordMask k : c.variants)
        {
            ParserSubProgram source;
            source.text = "!!GLES3";
            ShaderErrors errors;
            subs.push_back(new SubProgram(source.text.c_str(), errors));
            program->AddSubProgram(subs.back(), k);
        }
        EXPECT_EQ(program->GetMatchingSubProgram(c.mask), subs[c.expected]) << "case mask " << c.mask;
        // The second lookup with the same mask must find the stored answer: the variant count
        // stays at 1.
        EXPECT_EQ(program->GetMatchingSubProgram(c.mask), subs[c.expected]) << "cached";
        EXPECT_EQ(program->GetCachedVariantCount(), 1u);
        program->Release();
        SetGfxDevice(previous);
    }
}

// The shift keeps bit 0 clear, so the 200 masks 0, 2, 4 up to 398 are all different and none of
// them asks for keyword 1; that is why the plain variant wins each time.
TEST(ShaderKeywordVariants, CacheGrowsAndServesTheAllOnesMaskWithoutStoringIt)
{
    ShaderTestDevice device(kGfxRendererNull);
    GfxDevice* previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(&device);
    Program* program = new Program(2, kProgramVertex);
    ParserSubProgram source;
    source.text = "!!GLES3";
    ShaderErrors errors;
    SubProgram* plain = new SubProgram(source.text.c_str(), errors);
    SubProgram* withA = new SubProgram(source.text.c_str(), errors);
    program->AddSubProgram(plain, 0);
    program->AddSubProgram(withA, 1);
    for (KeywordMask m = 0; m < 200; ++m)
        EXPECT_EQ(program->GetMatchingSubProgram(m << 1), plain);
    EXPECT_EQ(program->GetCachedVariantCount(), 200u);
    // The all-ones mask holds bit 0, so withA wins. The answer is right but adds no entry: the
    // count stays at 200.
    EXPECT_EQ(program->GetMatchingSubProgram(~KeywordMask(0)), withA);
    EXPECT_EQ(program->GetCachedVariantCount(), 200u);
    for (KeywordMask m = 0; m < 200; ++m)
        EXPECT_EQ(program->GetMatchingSubProgram(m << 1), plain) << "found again after growing";

    // With no variants a lookup gives null and caches nothing. Such a program becomes usable once
    // it has a gpuProgramId.
    Program* empty = new Program(0, kProgramFragment);
    EXPECT_EQ(empty->GetMatchingSubProgram(0), nullptr);
    EXPECT_EQ(empty->GetCachedVariantCount(), 0u);
    EXPECT_FALSE(empty->IsUsable());
    empty->gpuProgramId = 3;
    EXPECT_TRUE(empty->IsUsable());
    empty->Release();
    program->Release();
    SetGfxDevice(previous);
}

TEST(ShaderKeywordVariants, AFailedVariantMakesTheProgramUnusable)
{
    ShaderTestDevice device;
    GfxDevice* previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(&device);
    Program* program = new Program(2, kProgramVertex);
    ParserSubProgram good, bad;
    good.text = "!!GLES3 good";
    bad.text = "!!GLES3 unsupported";
    ShaderErrors errors;
    program->AddSubProgram(new SubProgram(good.text.c_str(), errors), 0);
    program->AddSubProgram(new SubProgram(bad.text.c_str(), errors), 1);
    EXPECT_EQ(program->GetSubProgramCount(), 1);
    EXPECT_TRUE(program->hasSubPrograms);
    EXPECT_FALSE(program->IsUsable());
    program->Release();
    SetGfxDevice(previous);
}

// A queue is a base name in any case plus an optional signed offset, so "Geometry-10" is 2000 - 10
// = 1990. The whole text must match: a trailing letter, a sign without digits, an unknown name and
// an empty text are refused.
TEST(RenderQueues, ParsedByNameAndOffset)
{
    struct Case
    {
        const char* text;
        bool ok;
        int queue;
    } cases[] = {
        {"Transparent+1", true, 3001},
        {"transparent", true, 3000},
        {"Overlay-1", true, 3999},
        {"Geometry-10", true, 1990},
        {"Geometry+1", true, 2001},
        {"AlphaTest", true, 2450},
        {"Background", true, 1000},
        {"Transparentx", false, 0},
        {"Geometry+", false, 0},
        {"Sky", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases)
    {
        int queue = 0;
        EXPECT_EQ(ParseRenderQueue(c.text, queue), c.ok) << c.text;
        // The queue is compared only after success; what a refused text leaves in it is not part
        // of the contract.
        if (c.ok)
        {
            EXPECT_EQ(queue, c.queue) << c.text;
        }
    }
}

// The platform text is a list, and one fitting name keeps the block: renderer 8 accepts "d3d9 gles
// ". Names are matched whole, so renderer 8 takes "gles " but not "glesdesktop ", and renderer 10
// the reverse. A null list excludes nothing for renderer 8.
TEST(ProgramPlatforms, BlocksForOtherRenderersAreSkipped)
{
    struct Case
    {
        int renderer;
        const char* platform;
        bool excluded;
    } cases[] = {
        {8, "gles ", false},         {10, "gles ", true},      {8, "glesdesktop ", true},
        {10, "glesdesktop ", false}, {8, "d3d9 gles ", false}, {0, "opengl", false},
        {0, "gles ", true},          {11, "d3d9", false},      {16, "anything", false},
        {4, "gles ", false},         {20, "gles ", false},     {8, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubProgramExcludedForDevice(c.renderer, c.platform), c.excluded)
            << c.renderer << " " << (c.platform ? c.platform : "null");
}

// The sheets agree on _KeyA and differ on _KeyB (5 against 6). Their keys must therefore match
// while only a is listed and part once b is listed too; an empty list gives 0 whatever the sheet
// holds.
TEST(StateKeys, HashTheListedValuesOnly)
{
    CreateGlobalPropertySheet();
    const int a = FastPropertyName::FromString("_KeyA").index;
    const int b = FastPropertyName::FromString("_KeyB").index;
    PropertySheet one, two;
    one.SetFloat(FastPropertyName(a), 1);
    two.SetFloat(FastPropertyName(a), 1);
    one.SetFloat(FastPropertyName(b), 5);
    two.SetFloat(FastPropertyName(b), 6);
    EXPECT_EQ(ComputeStateKey({}, &one), 0u);
    EXPECT_EQ(ComputeStateKey({a}, &one), ComputeStateKey({a}, &two));
    EXPECT_NE(ComputeStateKey({a, b}, &one), ComputeStateKey({a, b}, &two));
}
} // namespace
} // namespace ShaderRuntimeTests
