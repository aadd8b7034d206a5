// Shader assets from Vexil text: default properties, passes and their
// state, programs and variants, UsePass and fallbacks, removal of what the
// device cannot draw, subshader selection, pass application on a recording
// device, lookups by name, and the built-in shaders.
#include "Runtime/Core/Hash.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/GfxDevice/ShaderProgram.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/Vexil/VexilConvert.h"
#include "Runtime/Shaders/Vexil/VexilParseTree.h"
#include "Tests/Runtime/Shaders/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace ShaderConversionTests
{

using namespace Vexil;

namespace
{
FastPropertyName Id(const char* name)
{
    return FastPropertyName::FromString(name);
}

// A pass whose two stages are one GLSL text, as the GLES back ends take it.
std::string GlslPass(const std::string& inside, const std::string& vertexText = "!!GLES3 v")
{
    // The given state text goes before the programs. A test can pass its own vertex text to
    // recognise the program when it reaches the device; the fragment text stays "!!GLES3".
    return "Pass { " + inside + " Program \"vp\" { SubProgram \"gles3\" { \"" + vertexText +
           "\" } } Program \"fp\" { SubProgram \"gles3\" { \"!!GLES3\" } } }";
}

using ShaderAssetTest = ShaderSystemTest;

TEST_F(ShaderAssetTest, PropertiesBecomeTheDefaultSheet)
{
    Shader* shader = MakeShader(R"(Shader "T/Props" {
  Properties {
    _Color ("Color", Color) = (0.5, 0.25, 1, 0.75)
    _Dir ("Direction", Vector) = (1, 2, 3, 4)
    _Gloss ("Gloss", Float) = 0.5
    _Cut ("Cut", Range(0, 1)) = 0.25
    _MainTex ("Base", 2D) = "white" {}
    _Bump ("Bump", 2D) = "bump" {}
    _Cube ("Cube", Cube) = "" { TexGen CubeReflect }
  }
  SubShader { Pass { Color [_Color] } }
})");
    ASSERT_TRUE(shader->IsSupported());
    EXPECT_STREQ(shader->GetName(), "T/Props");
    const PropertySheet& d = *shader->GetParsedShader()->defaultProperties;
    // Color and Vector properties are both stored as four floats. What tells them apart afterwards
    // is the colour mark, which just the Color declaration sets.
    EXPECT_TRUE(d.IsColorProperty(Id("_Color")));
    EXPECT_FALSE(d.IsColorProperty(Id("_Dir")));
    EXPECT_EQ(d.GetVector(Id("_Color"))[1], 0.25f);
    EXPECT_EQ(d.GetVector(Id("_Dir"))[3], 4.0f);
    EXPECT_EQ(*d.GetFloat(Id("_Gloss")), 0.5f);
    EXPECT_EQ(*d.GetFloat(Id("_Cut")), 0.25f);
    const TexEnv* main = d.GetTexEnv(Id("_MainTex"));
    ASSERT_NE(main, nullptr);
    // Declared dimensions are numbers here: 2 for a 2D property and 4 for a Cube one.
    EXPECT_EQ(main->GetDeclaredDimension(), 2);
    EXPECT_EQ(main->GetDefaultTextureName(), Id("white"));
    EXPECT_EQ(d.GetTexEnv(Id("_Bump"))->GetDefaultTextureName(), Id("bump"));
    EXPECT_EQ(d.GetTexEnv(Id("_Cube"))->GetDeclaredDimension(), 4);
    EXPECT_EQ(d.GetTexEnv(Id("_Cube"))->GetTexGen(), 4);
    // The companions exist in the default sheet before a texture is assigned: scale 1 and offset 0
    // in _ST, and 1 in the texel size.
    const float* st = d.GetVector(Id("_MainTex_ST"));
    EXPECT_EQ(st[0], 1.0f);
    EXPECT_EQ(st[2], 0.0f);
    EXPECT_EQ(d.GetVector(Id("_MainTex_TexelSize"))[3], 1.0f);
    // The slot's entry must point at the same vector that a lookup by name finds, or later scale
    // changes would not show in the sheet.
    EXPECT_EQ(d.GetTexEnvEntry(Id("_MainTex"))->scaleOffsetVector, st);

    // A material sheet is a copy of the defaults.
    PropertySheet* sheet = shader->MakePropertySheet();
    EXPECT_EQ(sheet->GetVector(Id("_Dir"))[2], 3.0f);
    // The copy has a slot of its own, so assigning a texture to a material leaves the shader's
    // defaults alone.
    EXPECT_NE(sheet->GetTexEnv(Id("_MainTex")), main);
    sheet->Release();
}

TEST_F(ShaderAssetTest, PassStateKeepsLiteralsAndPropertyReferences)
{
    Shader* shader = MakeShader(R"(Shader "T/State" {
  Properties { _Src ("Src", Float) = 5 _Ref ("Ref", Float) = 3 }
  SubShader { Pass {
    Name "Main"
    ZTest Always ZWrite Off Cull Front Offset 2, 3 ColorMask RB
    Blend [_Src] OneMinusSrcAlpha
    AlphaTest Greater 0.5
    Stencil { Ref [_Ref] Comp Equal Pass Replace }
    Color (1, 0, 0, 1)
  } }
})");
    ASSERT_TRUE(shader->IsSupported());
    Pass& pass = *shader->GetParsedShader()->GetSubShader(0).GetPass(0);
    // Pass names are kept in upper case. UsePass references have to be written that way to match,
    // as the UsePass test shows.
    EXPECT_EQ(pass.name, "MAIN");
    // State keywords become numbers stored as floats: ZTest Always is 8, ZWrite Off is 0 and Cull
    // Front is 1.
    EXPECT_EQ(pass.state.depth.zTest.literal, 8.0f);
    EXPECT_EQ(pass.state.depth.zWrite.literal, 0.0f);
    EXPECT_EQ(pass.state.raster.cullMode.literal, 1.0f);
    // A value in brackets stores the property's index and leaves the literal at 0. A literal has
    // -1 as its property index, as the destination factor shows with 10.
    EXPECT_EQ(pass.state.blend.srcBlend.propertyID, Id("_Src").index);
    EXPECT_EQ(pass.state.blend.srcBlend.literal, 0.0f);
    EXPECT_EQ(pass.state.blend.dstBlend.propertyID, -1);
    EXPECT_EQ(pass.state.blend.dstBlend.literal, 10.0f);
    EXPECT_EQ(pass.state.blend.alphaTestFunc.literal, 5.0f);
    EXPECT_EQ(pass.state.stencilRef.propertyID, Id("_Ref").index);
    // Fog follows the device's built-in fog values, which are never
    // recorded as material properties.
    EXPECT_EQ(pass.state.fogColor.vectorPropertyID, Id("velmo_FogColor").index);
    EXPECT_EQ(pass.state.fogMode, -1);
    EXPECT_FALSE(pass.usedProperties.ids.count(Id("velmo_FogColor").index));
    EXPECT_TRUE(pass.usedProperties.ids.count(Id("_Ref").index));
    EXPECT_FALSE(pass.usedProperties.ids.count(Id("_Src").index)) << "render state is collected separately";
    // The render state reads _Src, a declared float: the material's key applies.
    EXPECT_FALSE(pass.state.dependsOnProperties);
    // These ids are what a material's state key is computed from. _Ref is missing although the
    // pass reads it, so the stencil reference does not take part in the key.
    EXPECT_EQ(shader->GetParsedShader()->propertyIds, std::vector<int>{Id("_Src").index});
    ASSERT_FALSE(pass.state.stateCache.empty());
    // Conversion already creates state objects under key 0, the key that drawing without a
    // material passes.
    EXPECT_EQ(pass.state.stateCache[0].key, 0);
}

TEST_F(ShaderAssetTest, StateThatReadsAGlobalPropertyIsHashedAtEveryApply)
{
    // _GlobalZ is not declared under Properties, so a key computed from a material cannot tell
    // when its value changes.
    Shader* shader = MakeShader(R"(Shader "T/GlobalState" {
  SubShader { Pass { ZTest [_GlobalZ] } }
})");
    Pass& pass = *shader->GetParsedShader()->GetSubShader(0).GetPass(0);
    EXPECT_TRUE(pass.state.dependsOnProperties);
    GetGlobalPropertySheet()->SetFloat(Id("_GlobalZ"), 8);
    // Key 0 is passed both times, yet the depth state follows the global value: the pass hashes
    // the values itself when it is applied.
    pass.Apply(0, nullptr, shader);
    ASSERT_NE(device.depth, nullptr);
    EXPECT_EQ(device.depth->sourceState.depthFunc, 8);
    GetGlobalPropertySheet()->SetFloat(Id("_GlobalZ"), 3);
    pass.Apply(0, nullptr, shader);
    EXPECT_EQ(device.depth->sourceState.depthFunc, 3);
    // Three entries: the one made under key 0 at conversion, one for the value 8 and one for the
    // value 3. Going back to a value seen before would need no new entry.
    EXPECT_EQ(pass.state.stateCache.size(), 3u);
}

TEST_F(ShaderAssetTest, ApplySetsStateObjectsProgramsAndFog)
{
    // The pass mixes literal state with one property, _Mode, so the checks below cover both routes
    // from the text to the device.
    Shader* shader = MakeShader("Shader \"T/Apply\" { Properties { _Mode (\"M\", Float) = 2 }"
                                " SubShader { " +
                                GlslPass("Cull [_Mode] ZWrite Off Blend SrcAlpha OneMinusSrcAlpha "
                                         "Stencil { Ref 7 Comp Always Pass Replace } Fog { Mode Linear }") +
                                " } }");
    ASSERT_TRUE(shader->IsSupported());
    PropertySheet* sheet = shader->MakePropertySheet();
    // A material's key: the hash of the values its render state reads.
    ParsedShader& parsed = *shader->GetParsedShader();
    const int key = (int)ComputeStateKey(parsed.propertyIds, sheet);
    // Zero is the key of the state made without a material, so a material's hash has to differ
    // from it to get state of its own.
    EXPECT_NE(key, 0);
    // State objects for the key are made before the pass is applied with it; ApplyPass then
    // receives the same key and sheet.
    parsed.CreateStateObjects(key, sheet);
    const VertexChannelBindings* bindings = shader->ApplyPass(0, 0, key, sheet);
    ASSERT_NE(bindings, nullptr);
    ASSERT_NE(device.blend, nullptr);
    // The factors are numbers again: SrcAlpha is 5 and OneMinusSrcAlpha is 10.
    EXPECT_EQ(device.blend->sourceState.srcBlend, 5);
    EXPECT_EQ(device.blend->sourceState.dstBlend, 10);
    EXPECT_FALSE(device.depth->sourceState.depthWrite);
    // This 2 comes from the default of _Mode in the material sheet, not from a literal in the
    // pass.
    EXPECT_EQ(device.raster->sourceState.cullMode, 2);
    EXPECT_TRUE(device.stencil->sourceState.stencilEnable);
    EXPECT_EQ(device.stencil->sourceState.stencilPassOpFront, 2) << "culling back: the drawn front faces";
    // Back faces are culled here, and Pass sets the operation for drawn faces alone, so theirs
    // stays at 0.
    EXPECT_EQ(device.stencil->sourceState.stencilPassOpBack, 0);
    EXPECT_EQ(device.stencilRef, 7);
    EXPECT_EQ(device.GetFogParams().mode, 1);
    // The list has one place for each program type, bound or not. The vertex program is at index 1
    // and the fragment program at index 2.
    ASSERT_EQ(device.boundPrograms.size(), 6u);
    EXPECT_EQ(device.boundPrograms[1], "!!GLES3 v");
    EXPECT_EQ(device.boundPrograms[2], "!!GLES3");
    EXPECT_TRUE(device.IsShaderActive(2));

    // The apply-pass-stencil switch keeps the stencil as it was.
    device.stencil = nullptr;
    // The switch is a global, so it goes back to true right after the call; otherwise later passes
    // would draw with whatever stencil was set before.
    g_ApplyPassStencil = false;
    shader->ApplyPass(0, 0, key, sheet);
    g_ApplyPassStencil = true;
    EXPECT_EQ(device.stencil, nullptr);
    sheet->Release();
}

TEST_F(ShaderAssetTest, StencilFacesFollowTheCullMode)
{
    // Pass covers the faces that are drawn, while PassFront and PassBack remain for culled ones.
    // With Cull Off both sides take Replace, 2. With Cull Front the front side keeps IncrSat, 3,
    // and the back takes 2. With Cull Back the front takes 2 and the back keeps IncrWrap, 6.
    struct Case
    {
        const char* cull;
        int frontPass, backPass;
    } cases[] = {{"Off", 2, 2}, {"Front", 3, 2}, {"Back", 2, 6}};
    for (const Case& c : cases)
    {
        Shader* shader = MakeShader(std::string("Shader \"T/Faces\" { SubShader { Pass { Cull ") + c.cull +
                                    " Stencil { Pass Replace PassFront IncrSat PassBack IncrWrap } } } }");
        ASSERT_TRUE(shader->IsSupported()) << c.cull;
        shader->ApplyPass(0, 0, 0, nullptr);
        ASSERT_NE(device.stencil, nullptr);
        EXPECT_EQ(device.stencil->sourceState.stencilPassOpFront, c.frontPass) << c.cull;
        EXPECT_EQ(device.stencil->sourceState.stencilPassOpBack, c.backPass) << c.cull;
    }
    // The device still holds the last stencil state from the loop. A pass without a Stencil block
    // must set a disabled one, or that state would carry over into its drawing.
    Shader* plain = MakeShader("Shader \"T/NoStencil\" { SubShader { Pass { } } }");
    plain->ApplyPass(0, 0, 0, nullptr);
    EXPECT_FALSE(device.stencil->sourceState.stencilEnable);
}

TEST_F(ShaderAssetTest, VariantsAreChosenForTheGlobalAndMaterialKeywords)
{
    // Four vertex variants are declared: one plain, two for the same keyword and one that needs
    // native shadow maps. The second FOG_ON text is one the device does not accept.
    Shader* shader = MakeShader(R"(Shader "T/Variants" { SubShader { Pass {
  Program "vp" {
    SubProgram "gles3" { "!!GLES3 plain" }
    SubProgram "gles3" { Keywords { "FOG_ON" } "!!GLES3 fog" }
    SubProgram "gles3" { Keywords { "FOG_ON" } "!!GLES3 fog unsupported" }
    SubProgram "gles3" { Keywords { "SHADOWS_NATIVE" } "!!GLES3 native" }
  }
  Program "fp" { SubProgram "gles3" { "!!GLES3" } }
} } })");
    ASSERT_TRUE(shader->IsSupported());
    // Index 1 holds the vertex program, as in the device's list of bound programs.
    Program* vp = shader->GetParsedShader()->GetSubShader(0).GetPass(0)->state.programs[1];
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp->GetSubProgramCount(), 3) << "the unsupported twin of a supported variant is not offered";
    shader->ApplyPass(0, 0, 0, nullptr);
    EXPECT_EQ(device.boundPrograms[1], "!!GLES3 plain");
    // Keywords are bits in a mask. Setting the bit is enough for the next apply to choose another
    // variant; the shader is not converted again.
    g_GlobalShaderKeywords = ShaderKeywordBit(GetShaderKeywordIndex("FOG_ON"));
    shader->ApplyPass(0, 0, 0, nullptr);
    EXPECT_EQ(device.boundPrograms[1], "!!GLES3 fog");
    // The mask is shared by all shaders, so it is emptied before the next one is made.
    g_GlobalShaderKeywords = 0;

    // The capability is read while the shader is converted, so it has to change before MakeShader.
    // The native variant is then left out and one remains.
    gGraphicsCaps.hasNativeShadowMap = false;
    Shader* noNative = MakeShader(R"(Shader "T/Native" { SubShader { Pass {
  Program "vp" { SubProgram "gles3" { "!!GLES3 plain" } SubProgram "gles3" { Keywords { "SHADOWS_NATIVE" } "!!GLES3 native" } }
  Program "fp" { SubProgram "gles3" { "!!GLES3" } }
} } })");
    EXPECT_EQ(
        noNative->GetParsedShader()->GetSubShader(0).GetPass(0)->state.programs[1]->GetSubProgramCount(), 1);
}

TEST_F(ShaderAssetTest, AFragmentProgramWithoutItsVertexVariantDrawsWithTheErrorShader)
{
    // Made before the test shader, since it is what the failed apply has to draw with.
    Shader* error = Shader::GetErrorShader();
    ASSERT_NE(error, nullptr);
    // The single vertex variant needs a keyword that nobody sets. It is still chosen when nothing
    // fits better, so the test has to remove the program itself.
    Shader* shader = MakeShader(R"(Shader "T/FragmentOnly" { SubShader { Pass {
  Program "vp" { SubProgram "gles3" { Keywords { "NEEDS_A" } "!!GLES3 a" } }
  Program "fp" { SubProgram "gles3" { "!!GLES3 frag" } }
} } })");
    ASSERT_TRUE(shader->IsSupported());
    // The vertex program has variants, so it always matches; take it away
    // to reach the state a failed selection leaves.
    Pass& pass = *shader->GetParsedShader()->GetSubShader(0).GetPass(0);
    // Gives up the pass's reference before clearing the pointer, so that the program is not left
    // without an owner to free it.
    pass.state.programs[1]->Release();
    pass.state.programs[1] = nullptr;
    shader->ApplyPass(0, 0, 0, nullptr);
    EXPECT_NE(device.boundPrograms[1].find("glstate_matrix_mvp"), std::string::npos)
        << "the error shader's vertex program";
    // Applying the broken pass queues the shader instead of replacing its passes at once, because
    // the pass being applied belongs to it.
    EXPECT_EQ(Shader::GetQueuedRuntimeReleaseCount(), 1u);
    // A second request for the same shader must not lead to a second release when the queue is
    // emptied.
    Shader::QueueRuntimeRelease(shader);
    Shader::ReleaseQueuedRuntimeShaders();
    EXPECT_FALSE(shader->IsSupported()) << "queued twice, released once";
    // After the release the shader borrows the default parsed shader, so drawing with it still
    // finds passes.
    EXPECT_EQ(shader->GetParsedShader(), Shader::GetDefaultParsedShader());
    EXPECT_EQ(Shader::GetQueuedRuntimeReleaseCount(), 0u);
}

TEST_F(ShaderAssetTest, UsePassSharesPassesAndReportsBadReferences)
{
    // Two passes share the name "First" and differ in their state. A reference by name takes both,
    // in their order.
    Shader* base = MakeShader(R"(Shader "T/Base" { SubShader {
  Pass { Name "First" ZWrite Off } Pass { Name "Second" } Pass { Name "First" Cull Off } } })");
    ScriptMapper* mapper = Object::Produce<ScriptMapper>(kMemBaseObjectId);
    // Conversion finds other shaders by name through the manager in this slot, so it is installed
    // before a shader that refers to another is made.
    SetManagerInSlot(kScriptMapperSlot, mapper);
    mapper->AddShader(base, "T/Base");

    Shader* user = MakeShader(R"(Shader "T/User" { SubShader { UsePass "T/Base/FIRST" Pass { } } })");
    ASSERT_TRUE(user->IsSupported());
    SubShader& sub = user->GetParsedShader()->GetSubShader(0);
    ASSERT_EQ(sub.GetTotalPassCount(), 3);
    // Three passes: the two called FIRST from the other shader, which are its passes 0 and 2, then
    // the pass written here.
    EXPECT_EQ(sub.passCount, 3);
    EXPECT_EQ(sub.GetPass(0), base->GetParsedShader()->GetSubShader(0).GetPass(0));
    EXPECT_EQ(sub.GetPass(1), base->GetParsedShader()->GetSubShader(0).GetPass(2));
    // Both shaders hold the same Pass object, counted once for each. Changing it through one of
    // them changes it for the other.
    EXPECT_EQ(sub.GetPass(0)->refCount, 2);
    // Two passes came from the shader, but it is listed as a dependency once.
    ASSERT_EQ(user->GetDependencies().size(), 1u);
    EXPECT_EQ(user->GetDependencies()[0].GetInstanceID(), base->GetInstanceID());

    struct Case
    {
        // Marks the references that cannot be split into a shader name and a pass name. Those are
        // errors. A reference that splits but matches nothing, because of lower case or an unknown
        // shader, does not give this message.
        const char* reference;
        bool error;
    } cases[] = {{"NoSlash", true}, {"/FIRST", true}, {"T/Base/first", false}, {"T/Missing/FIRST", false}};
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        ShaderDependencies deps;
        // The second subshader has nothing wrong with it, so the parse returns a shader whose
        // count shows that the first one was dropped.
        const std::string text = std::string("Shader \"T/Bad\" { SubShader { UsePass \"") + c.reference +
                                 "\" Pass { } } SubShader { Pass { } } }";
        ParsedShader* parsed = VexilParseShader(text.data(), text.size(), deps, false, nullptr, errors,
                                                device.GetRenderer(), nullptr);
        ASSERT_NE(parsed, nullptr) << c.reference;
        EXPECT_EQ(parsed->GetSubShaderCount(), 1)
            << "the subshader of the reference is dropped: " << c.reference;
        // Collects over the whole list, since other errors may stand beside the one looked for.
        // The rfind call with position 0 tests whether the message starts with the text; line -1
        // means that no line is known.
        bool found = false;
        for (const ShaderError& e : errors.GetErrors())
            found |= e.message.rfind("UsePass: unable to separate shader/passname part in '", 0) == 0 &&
                     e.line == -1;
        EXPECT_EQ(found, c.error) << c.reference;
        // VexilParseShader returns an object owned by the caller, unlike the parsed shaders that
        // belong to a Shader.
        delete parsed;
    }
    // A shader name of 256 characters or more finds nothing.
    ShaderErrors errors;
    ShaderDependencies deps;
    const std::string text = "Shader \"T/Long\" { SubShader { UsePass \"" + std::string(300, 'x') +
                             "/P\" } SubShader { Pass { } } }";
    ParsedShader* parsed = VexilParseShader(text.data(), text.size(), deps, false, nullptr, errors,
                                            device.GetRenderer(), nullptr);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->GetSubShaderCount(), 1);
    delete parsed;
}

TEST_F(ShaderAssetTest, FallbackChainsFlattenAndCyclesEndAsNotFound)
{
    ScriptMapper* mapper = Object::Produce<ScriptMapper>(kMemBaseObjectId);
    SetManagerInSlot(kScriptMapperSlot, mapper);
    // The chain is built from its end, so that each shader finds its fallback already registered
    // under its name.
    Shader* c = MakeShader(R"(Shader "T/C" { SubShader { LOD 100 Pass { Name "C" } } })");
    mapper->AddShader(c, "T/C");
    Shader* b = MakeShader(R"(Shader "T/B" { SubShader { LOD 200 Pass { Name "B" } } Fallback "T/C" })");
    mapper->AddShader(b, "T/B");
    Shader* a = MakeShader(R"(Shader "T/A" { SubShader { LOD 300 Pass { Name "A" } } Fallback "T/B" })");
    ParsedShader& parsed = *a->GetParsedShader();
    // The shader's own subshader comes first, then those of its fallback. B had already taken in
    // C's, so A receives both through B.
    ASSERT_EQ(parsed.GetSubShaderCount(), 3);
    EXPECT_EQ(parsed.GetSubShader(0).GetPass(0)->name, "A");
    EXPECT_EQ(parsed.GetSubShader(1).GetPass(0)->name, "B");
    EXPECT_EQ(parsed.GetSubShader(2).GetPass(0)->name, "C");
    // Just the direct fallback, B, is recorded. C is reached through B's own dependencies.
    EXPECT_EQ(a->GetDependencies().size(), 1u);

    // LOD picks the first subshader under the limit.
    parsed.maximumLOD = 250;
    parsed.PostLoad();
    EXPECT_EQ(parsed.activeSubShader, 1);
    parsed.maximumLOD = 50;
    parsed.PostLoad();
    EXPECT_EQ(parsed.activeSubShader, 0) << "none fits: the first";
    // A limit of -1 on the shader leaves the choice to the global limit. With 150, LOD 100 is the
    // first that fits.
    parsed.maximumLOD = -1;
    g_GlobalMaximumLOD = 150;
    parsed.PostLoad();
    EXPECT_EQ(parsed.activeSubShader, 2);
    // Lifts the shared limit again, so that the shaders made below are not restricted by it.
    g_GlobalMaximumLOD = INT_MAX;

    // A cycle: X falls back to Y, Y to X.
    Shader* x = Object::Produce<Shader>(kMemBaseObjectId);
    Shader* y = Object::Produce<Shader>(kMemBaseObjectId);
    mapper->AddShader(x, "T/X");
    mapper->AddShader(y, "T/Y");
    // Y receives its text but is not parsed yet. Parsing X below then parses Y inside it, and Y in
    // turn asks for X while X is still unfinished.
    y->AssignScriptText(R"(Shader "T/Y" { SubShader { Pass { Name "Y" } } Fallback "T/X" })");
    y->ThreadAwake();
    LogCapture log;
    x->SetScript(R"(Shader "T/X" { SubShader { Pass { Name "X" } } Fallback "T/Y" })");
    ASSERT_TRUE(x->IsSupported());
    EXPECT_EQ(x->GetParsedShader()->GetSubShaderCount(), 2) << "X, then Y without X again";
    // A shader in the middle of its own parse counts as not found. That ends the cycle, and the
    // log names the reference that was cut.
    EXPECT_TRUE(log.Contains("fallback shader 'T/X' not found")) << log.Text();

    ShaderErrors errors;
    ShaderDependencies deps;
    // A shader that names itself is caught by comparing names, without a lookup. The error is
    // recorded, but the subshader written in the text is kept.
    const std::string self = R"(Shader "T/Self" { SubShader { Pass { } } Fallback "T/Self" })";
    ParsedShader* own = VexilParseShader(self.data(), self.size(), deps, false, nullptr, errors,
                                         device.GetRenderer(), nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetSubShaderCount(), 1);
    ASSERT_EQ(errors.GetErrors().size(), 1u);
    EXPECT_EQ(errors.GetErrors().begin()->message, "can't fallback to the same shader name 'T/Self'");
    EXPECT_EQ(errors.GetErrors().begin()->line, 0);
    delete own;
}

TEST_F(ShaderAssetTest, ConstantBuffersPastTheDevicesUniformBlockLimitRefuseTheText)
{
    gGraphicsCaps.gles.maxUniformBlockSize = 1024;
    // The limit itself passes, one byte more is refused, and so is a size close to the largest
    // int.
    for (int size : {1024, 1025, 2000000000})
    {
        // The line break puts the program on the second line of the text, which is the line the
        // error has to report.
        const std::string text = "Shader \"T/Buffers\" { SubShader { Pass {\nProgram \"vp\" { SubProgram "
                                 "\"gles3\" { \"!!GLES3 v\" ConstBuffer \"Globals\" " +
                                 std::to_string(size) + " Vector 0 [_InBuffer] } } } } }";
        ShaderErrors errors;
        ShaderDependencies deps;
        ParsedShader* parsed = VexilParseShader(text.data(), text.size(), deps, false, nullptr, errors,
                                                device.GetRenderer(), nullptr);
        if (size <= 1024)
        {
            EXPECT_NE(parsed, nullptr);
            EXPECT_FALSE(errors.HasErrors());
            delete parsed;
            continue;
        }
        // Unlike a bad UsePass, which costs one subshader, a buffer that is too large makes the
        // whole text fail and gives a null result.
        EXPECT_EQ(parsed, nullptr) << size;
        ASSERT_EQ(errors.GetErrors().size(), 1u) << size;
        EXPECT_EQ(errors.GetErrors().begin()->message,
                  "Parse error: ConstBuffer \"Globals\" size " + std::to_string(size) +
                      " is outside 0 .. 1024 bytes (the device's uniform block limit)");
        EXPECT_EQ(errors.GetErrors().begin()->line, 2);
    }
}

// Shaders of a file that name each other in a long chain: a lookup of a
// shader still to be parsed parses it inside the parse that looks, and a
// fallback copies every subshader its fallback holds. Parses nest at most
// kVexilMaxNestedShaderParses deep and a shader holds the subshaders of at
// most kVexilMaxFallbackChain shaders, with an error past either, whatever
// order the shaders are parsed in.
TEST_F(ShaderAssetTest, LongChainsOfShadersStayBoundedInNestingAndCopies)
{
    ScriptMapper* mapper = Object::Produce<ScriptMapper>(kMemBaseObjectId);
    SetManagerInSlot(kScriptMapperSlot, mapper);
    const int kChain = 400;
    const struct
    {
        const char* prefix;
        const char* link; // %s: the next shader's name
        // When set, the shaders are parsed from the last to the first. Each then finds the next
        // one ready, so parses do not nest and the limit on the chain is what has to act.
        bool fromTheTail;
        const char* error;
    } cases[] = {
        {"T/Fallback", "SubShader { Pass { Name \"P\" } } Fallback \"%s\"", false, "nest more than 32 deep"},
        {"T/Tail", "SubShader { Pass { Name \"P\" } } Fallback \"%s\"", true,
         "it already falls back through 32 shaders"},
        {"T/UsePass", "SubShader { UsePass \"%s/P\" Pass { Name \"P\" } }", false, "nest more than 32 deep"},
        {"T/Dependency", "SubShader { Pass { Name \"P\" } } Dependency \"Next\" = \"%s\"", false,
         "nest more than 32 deep"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.prefix);
        std::vector<Shader*> chain;
        for (int i = 0; i < kChain; ++i)
        {
            const std::string name = std::string(c.prefix) + std::to_string(i);
            const std::string next = std::string(c.prefix) + std::to_string(i + 1);
            // The last shader has no link, so the chain ends in one that converts without looking
            // up another.
            const std::string body = i + 1 < kChain ? FormatString(c.link, next.c_str())
                                                    : std::string("SubShader { Pass { Name \"P\" } }");
            Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
            // The text is assigned without being parsed. Parsing has to wait until the whole chain
            // is registered, or the order would not be the one under test.
            shader->AssignScriptText("Shader \"" + name + "\" { " + body + " }");
            shader->ThreadAwake();
            mapper->AddShader(shader, name);
            chain.push_back(shader);
        }
        LogCapture log;
        if (c.fromTheTail)
            for (int i = kChain; i-- > 0;)
                chain[i]->EnsureParsed();
        else
            chain[0]->EnsureParsed();
        int parsed = 0;
        int most = 0;
        size_t subShaders = 0;
        for (Shader* shader : chain)
        {
            // Shaders beyond the nesting limit were not started, so they have no result to count.
            if (shader->NeedsParse())
                continue;
            ++parsed;
            // A shader whose UsePass found nothing has no subshader left.
            const int count = shader->GetParsedShader() ? shader->GetParsedShader()->GetSubShaderCount() : 0;
            subShaders += (size_t)count;
            most = std::max(most, count);
        }
        EXPECT_LE(most, kVexilMaxFallbackChain);
        // From the tail all 400 shaders are parsed. From the head exactly as many as may nest are,
        // since the innermost one is refused its next link.
        EXPECT_EQ(parsed, c.fromTheTail ? kChain : (int)kVexilMaxNestedShaderParses);
        // Without a limit on the chain, parsing from the tail would hold 1 + 2 + ... + 400 = 80200
        // subshaders. With 32 for each shader it is 12800 at most.
        EXPECT_LE(subShaders, (size_t)kChain * kVexilMaxFallbackChain);
        EXPECT_TRUE(log.Contains(c.error)) << log.Text();
    }
}

// Many shaders falling back to one with many subshaders hold those
// subshaders themselves, not copies of them, and keep them past the
// fallback's own end.
TEST_F(ShaderAssetTest, ShadersFallingBackToOneShareItsSubshaders)
{
    ScriptMapper* mapper = Object::Produce<ScriptMapper>(kMemBaseObjectId);
    SetManagerInSlot(kScriptMapperSlot, mapper);
    // The subshaders have different pass names, so the check after the deletion can tell which one
    // it reads.
    std::string text = "Shader \"T/Big\" {";
    const int kSubShaders = 200;
    for (int i = 0; i < kSubShaders; ++i)
        text += " SubShader { Pass { Name \"S" + std::to_string(i) + "\" } }";
    Shader* big = MakeShader(text + " }");
    mapper->AddShader(big, "T/Big");
    const ParsedShader& source = *big->GetParsedShader();
    ASSERT_EQ(source.GetSubShaderCount(), kSubShaders);
    std::vector<Shader*> users;
    // Copying would make 300 * 200 = 60000 further subshaders.
    for (int u = 0; u < 300; ++u)
    {
        const std::string name = "T/User" + std::to_string(u);
        users.push_back(
            MakeShader("Shader \"" + name + "\" { SubShader { Pass { Name \"Own\" } } Fallback \"T/Big\" }"));
        const ParsedShader& parsed = *users.back()->GetParsedShader();
        ASSERT_EQ(parsed.GetSubShaderCount(), kSubShaders + 1);
        for (int i = 0; i < kSubShaders; ++i)
            ASSERT_EQ(&parsed.GetSubShader(i + 1), &source.GetSubShader(i)) << name << " subshader " << i;
    }
    // The reference called source is dead from here on. The shared subshaders have to live on
    // through the shaders that fell back to them.
    Object::Delete(big);
    for (Shader* user : users)
    {
        const ParsedShader& parsed = *user->GetParsedShader();
        ASSERT_EQ(parsed.GetSubShaderCount(), kSubShaders + 1);
        // Reads the last shared subshader, pass "S199", which shows that the object is still
        // intact.
        EXPECT_EQ(parsed.GetSubShader(kSubShaders).GetPass(0)->name, "S" + std::to_string(kSubShaders - 1));
    }
}

TEST_F(ShaderAssetTest, PassesTheDeviceCannotDrawAreRemoved)
{
    // The first subshader mixes a fixed-function pass with one that has programs. The second
    // consists of a program pass alone.
    const std::string text = "Shader \"T/Removal\" { SubShader { Pass { Name \"FF\" } " +
                             GlslPass("Name \"Programs\"") + " } SubShader { " + GlslPass("") + " } }";
    // Set before the shaders are made, because unsupported passes are removed during conversion.
    gGraphicsCaps.hasFixedFunction = false;
    {
        LogCapture log;
        Shader* shader = MakeShader(text);
        ASSERT_TRUE(shader->IsSupported());
        // Removing one pass costs the whole first subshader, although its other pass could be
        // drawn. Drawing with part of the passes would give an incomplete result, so the second
        // subshader is used.
        EXPECT_EQ(shader->GetParsedShader()->GetSubShaderCount(), 1);
        EXPECT_TRUE(log.Contains("Unsupported: 'T/Removal' - Pass 'FF' has no shader programs "
                                 "(Fixed-Function not supported)"))
            << log.Text();
        EXPECT_TRUE(log.Contains("Unsupported: 'T/Removal' - Pass 'FF' removed."));
        EXPECT_TRUE(log.Contains("Unsupported: 'T/Removal' - Has unsupported passes"));
    }
    {
        LogCapture log;
        // Nothing is left after the removal, so the shader takes the default parsed shader and
        // reports itself as unsupported.
        Shader* shader = MakeShader("Shader \"T/OnlyFF\" { SubShader { Pass { } } }");
        EXPECT_FALSE(shader->IsSupported());
        EXPECT_TRUE(log.Contains("Unsupported: 'T/OnlyFF' - All passes removed")) << log.Text();
        EXPECT_TRUE(log.Contains("WARNING: Shader Unsupported: 'T/OnlyFF' - Setting to default shader."));
    }
    {
        // Unsupported shadow passes stay listed but do not count.
        Shader* shader = MakeShader("Shader \"T/Shadow\" { SubShader { " + GlslPass("") +
                                    " Pass { Tags { \"LightMode\" = \"ShadowCaster\" } } } }");
        ASSERT_TRUE(shader->IsSupported());
        const SubShader& sub = shader->GetParsedShader()->GetSubShader(0);
        // The total counts both passes, passCount just the one that draws. Loops that draw must
        // therefore stop at passCount.
        EXPECT_EQ(sub.GetTotalPassCount(), 2);
        EXPECT_EQ(sub.passCount, 1);
        EXPECT_EQ(sub.shadowCasterPass, -1) << "beyond the counted passes";
    }
    {
        LogCapture log;
        // "Fallback Off" declares that there is no fallback, so the shader is as unsupported as
        // the one without that line.
        Shader* none = MakeShader("Shader \"T/None\" { SubShader { Pass { } } Fallback Off }");
        EXPECT_FALSE(none->IsSupported());
    }
}

TEST_F(ShaderAssetTest, SubShaderAnalysisAndRenderPaths)
{
    LogCapture log;
    // The five subshaders differ in their light modes so that the path masks differ. Tag names,
    // light modes and "TRUE" are written in mixed case on purpose, since matching ignores case.
    Shader* shader = MakeShader(R"(Shader "T/Paths" {
  SubShader { Tags { "Queue" = "Transparent+1" "IgnoreProjector" = "True" "ForceNoShadowCasting" = "TRUE" }
    Pass { Tags { "LightMode" = "forwardbase" } }
    Pass { Tags { "LightMode" = "ForwardAdd" "SHADOWSUPPORT" = "x" } }
  }
  SubShader { Pass { Tags { "LightMode" = "PrepassBase" } } Pass { Tags { "LightMode" = "ForwardBase" } } }
  SubShader { Pass { Tags { "LightMode" = "VertexLMRGBM" } } Pass { } }
  SubShader { Pass { } }
  SubShader { Tags { "Queue" = "Sky" } Pass { Lighting On } Pass { Tags { "LightMode" = "Bogus" } } }
})");
    ASSERT_TRUE(shader->IsSupported());
    const ParsedShader& p = *shader->GetParsedShader();
    // The mask has one bit for each render path: 1 vertex-lit, 2 vertex-lit with lightmaps, 4
    // forward, 8 deferred.
    EXPECT_EQ(p.GetSubShader(0).renderPaths, 4u);
    EXPECT_TRUE(p.GetSubShader(0).hasForwardAdd);
    EXPECT_TRUE(p.GetSubShader(0).forwardAddHasShadows);
    EXPECT_FALSE(p.GetSubShader(0).castsShadows);
    // The Transparent queue is 3000, and "+1" is added to it.
    EXPECT_EQ(p.GetSubShader(0).queue, 3001);
    // Two bits together: 8 from PrepassBase and 4 from ForwardBase.
    EXPECT_EQ(p.GetSubShader(1).renderPaths, 12u);
    // The untagged pass adds no path here, because a pass with a light mode stands beside it. In
    // the next subshader, where it is alone, it serves vertex-lit and forward, 1 + 4 = 5.
    EXPECT_EQ(p.GetSubShader(2).renderPaths, 2u);
    EXPECT_EQ(p.GetSubShader(3).renderPaths, 5u);
    // Lighting On makes the first pass a vertex-lit one, and the unknown light mode of the second
    // adds nothing.
    EXPECT_EQ(p.GetSubShader(4).renderPaths, 1u);
    EXPECT_EQ(p.GetSubShader(4).queue, -1);
    // A path is given the first subshader whose mask has its bit. Bit 1 first occurs in subshader
    // 3, whose mask is 5, and bit 2 in subshader 2.
    EXPECT_EQ(p.renderPathSubShader[0], 3);
    EXPECT_EQ(p.renderPathSubShader[1], 2);
    EXPECT_EQ(p.renderPathSubShader[2], 0);
    EXPECT_EQ(p.renderPathSubShader[3], -1) << "forward found an earlier subshader";
    EXPECT_TRUE(log.Contains("Undefined Queue: 'Sky'")) << log.Text();
    EXPECT_EQ(p.renderQueue, 3001);
    EXPECT_TRUE(p.ignoreProjector);
    EXPECT_EQ(shader->GetRenderQueue(), 3001);
    // Subshader 3 names no queue, so the shader's own queue, which comes from the active
    // subshader, is returned for it.
    EXPECT_EQ(p.GetSubShaderRenderQueue(3), 3001);
}

TEST_F(ShaderAssetTest, ShadowPassesAndLightModes)
{
    LogCapture log;
    // The caster pass stands in a subshader that forbids shadow casting, and the first subshader
    // has none of its own. That separates the search over the whole shader from the one for a
    // subshader.
    Shader* shader = MakeShader(R"(Shader "T/Shadows" {
  SubShader { Tags { "ForceNoShadowCasting" = "false" } Pass { } Pass { Tags { "LightMode" = "ShadowCollector" } } }
  SubShader { Tags { "ForceNoShadowCasting" = "True" } Pass { Tags { "LightMode" = "sHaDoWcAsTeR" } } }
  SubShader { Pass { Tags { "LightMode" = "Nonsense" } } }
})");
    ASSERT_TRUE(shader->IsSupported());
    // The search over the shader finds the caster in spite of the tag on its subshader and the
    // mixed case of its light mode.
    EXPECT_EQ(shader->GetShaderShadowCasterPass(), shader->GetParsedShader()->GetSubShader(1).GetPass(0));
    EXPECT_EQ(shader->GetShadowCasterPass(0), shader->GetShaderShadowCasterPass()) << "the shader-wide one";
    // The tag applies when this very subshader is asked, even though it contains the caster pass.
    EXPECT_EQ(shader->GetShadowCasterPass(1), nullptr) << "subshader casts no shadows";
    EXPECT_EQ(shader->GetShadowCollectorPass(0), shader->GetParsedShader()->GetSubShader(0).GetPass(1));
    EXPECT_TRUE(log.Contains("Invalid lightMode: Nonsense")) << log.Text();
}

TEST_F(ShaderAssetTest, FixedFunctionPassesBindTheirTextureStages)
{
    Shader* shader = MakeShader(R"(Shader "T/FF" {
  Properties { _MainTex ("Base", 2D) = "white" {} }
  SubShader { Pass { Lighting On SetTexture [_MainTex] { combine texture * primary } } }
})");
    ASSERT_TRUE(shader->IsSupported());
    Pass& pass = *shader->GetParsedShader()->GetSubShader(0).GetPass(0);
    ASSERT_EQ(pass.textureStages.size(), 1u);
    EXPECT_EQ(pass.textureStages[0].textureName, Id("_MainTex").index);
    EXPECT_TRUE(pass.usedProperties.ids.count(Id("_MainTex").index));
    // Position, normal (lighting) and uv0 for the stage.
    EXPECT_EQ(pass.channels.sourceMask, (1u << 0) | (1u << 1) | (1u << 3));
    // No LightMode tag is given. Lighting On by itself makes this a vertex-lit pass.
    EXPECT_EQ(pass.GetLightMode(), kLightModeVertex);
    // Drops what was recorded up to now, so that the count below covers this apply alone.
    device.combinersSet.clear();
    const VertexChannelBindings* bindings =
        shader->ApplyPass(0, 0, 0, shader->GetParsedShader()->defaultProperties);
    // The bindings returned are the pass's own, not a copy, so they are valid as long as the pass
    // is.
    EXPECT_EQ(bindings, &pass.channels);
    EXPECT_TRUE(device.lighting);
    ASSERT_EQ(device.combinersSet.size(), 1u);
    // The combiners were created with the pass, and applying it sets that same object without
    // making another.
    EXPECT_EQ(device.combinersSet[0], pass.textureCombiners);
}

TEST_F(ShaderAssetTest, ParseFailuresFallToTheDefaultShader)
{
    // Creates the error shader, and with it the default parsed shader, before a broken one needs
    // it. It is done ahead of the log capture so that its own messages are not recorded.
    ASSERT_NE(Shader::GetErrorShader(), nullptr);
    LogCapture log;
    // "Sideways" is not a depth test, so the text does not parse and no subshader can be saved.
    Shader* broken = MakeShader("Shader \"T/Broken\" { SubShader { Pass { ZTest Sideways } } }");
    EXPECT_FALSE(broken->IsSupported());
    EXPECT_EQ(broken->GetParsedShader(), Shader::GetDefaultParsedShader());
    EXPECT_TRUE(log.Contains("WARNING: Shader Unsupported: 'T/Broken' - Setting to default shader."))
        << log.Text();
    EXPECT_GT(broken->GetPassCount(), 0) << "draws with the error shader's passes";

    // Text with a byte-order mark parses as without it.
    Shader* bom = MakeShader("\xEF\xBB\xBFShader \"T/Bom\" { SubShader { Pass { } } }");
    EXPECT_TRUE(bom->IsSupported());
    EXPECT_STREQ(bom->GetName(), "T/Bom");
}

TEST_F(ShaderAssetTest, LookupByNameWithRenamesAndHiddenDuplicates)
{
    ScriptMapper* mapper = Object::Produce<ScriptMapper>(kMemBaseObjectId);
    SetManagerInSlot(kScriptMapperSlot, mapper);
    Shader* transparent = MakeShader("Shader \"Transparent/Diffuse\" { SubShader { Pass { } } }");
    mapper->AddShader(transparent, "Transparent/Diffuse");
    Shader* visible = MakeShader("Shader \"Dup\" { SubShader { Pass { } } }");
    Shader* hidden = MakeShader("Shader \"Dup\" { SubShader { Pass { } } }");
    // Hidden after creation and added to the mapper last, so that neither the order of adding nor
    // the index decides in its favour while the other one is visible.
    hidden->SetHideFlags(kHideAndDontSave);
    mapper->AddShader(visible, "Dup");
    mapper->AddShader(hidden, "Dup");
    // No shader has this name. The rename table maps it to Transparent/Diffuse, which is
    // registered.
    EXPECT_EQ(mapper->FindShaderByName("Alpha/Diffuse"), transparent);
    // Names are compared with their case, so the same name in lower case finds nothing.
    EXPECT_EQ(mapper->FindShaderByName("transparent/diffuse"), nullptr);
    EXPECT_EQ(mapper->FindShaderByName("Dup"), visible);
    hidden->SetHideFlags(0);
    // Both visible: the later one in the index, which is ordered by instance
    // identifier.
    Shader* later = visible->GetInstanceID() > hidden->GetInstanceID() ? visible : hidden;
    EXPECT_EQ(mapper->FindShaderByName("Dup"), later);
    // The old name differs by its leading space alone. The new name has no entry, so a lookup does
    // not rename twice.
    EXPECT_STREQ(ShaderRenameTable::Lookup(" Diffuse"), "Diffuse");
    EXPECT_EQ(ShaderRenameTable::Lookup("Diffuse"), nullptr);
    // Built-in shaders are found by their names when no asset has them.
    Shader* diffuse = FindShaderByName(" Diffuse");
    ASSERT_NE(diffuse, nullptr);
    EXPECT_STREQ(diffuse->GetName(), "Diffuse");
}

TEST_F(ShaderAssetTest, ABuiltinShaderIsFoundByNameWithoutMakingTheOthers)
{
    // Collects the names of the shader objects that exist at this moment. Comparing two such sets
    // shows which shaders a lookup has made.
    auto shaderNames = []
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(Shader::kClassID, &objects);
        std::set<std::string> names;
        for (Object* object : objects)
            names.insert(static_cast<Shader*>(object)->GetShaderName());
        return names;
    };
    const std::set<std::string> before = shaderNames();
    // Deciding that a name is unknown must not require building the built-in shaders to read their
    // names.
    EXPECT_EQ(FindBuiltinShaderByShaderName("No/Such Shader"), nullptr);
    EXPECT_EQ(shaderNames(), before) << "a name no built-in has makes nothing";
    Shader* blit = FindBuiltinShaderByShaderName("Hidden/BlitCopy");
    ASSERT_NE(blit, nullptr);
    EXPECT_EQ(blit->GetShaderName(), "Hidden/BlitCopy");
    // A second lookup returns the object made by the first.
    EXPECT_EQ(FindBuiltinShaderByShaderName("Hidden/BlitCopy"), blit);
    std::set<std::string> made;
    for (const std::string& name : shaderNames())
        if (!before.count(name))
            made.insert(name);
    // The error shader may be made along with another one, so it is allowed. Erasing a name that
    // is absent does nothing.
    made.erase("Hidden/Internal-ErrorShader");
    EXPECT_EQ(made, (std::set<std::string>{"Hidden/BlitCopy"}));
}

TEST_F(ShaderAssetTest, TheResourceFilesBuiltinShadersAreTheEnginesOwn)
{
    RegisterBuiltinResources();
    LogCapture log;
    // Asked through the resource file first and directly afterwards, so both routes must arrive at
    // one object whichever of them made it.
    Object* viaFile = GetBuiltinResourceOfType(Shader::kClassID, "Internal-BlitCopy.shader");
    Shader* own = GetBuiltinShaderResource("Internal-BlitCopy.shader");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(viaFile, own) << log.Text();
    // The file's identifier, when there is a persistent manager to give one:
    // references from the file reach the same object.
    const InstanceID fileID = BuiltinResourceFileInstanceID(Shader::kClassID, "Internal-BlitCopy.shader");
    // Zero means that no persistent manager gave out an identifier, and then there is nothing to
    // compare.
    if (fileID != 0)
    {
        EXPECT_EQ(own->GetInstanceID(), fileID);
    }
    EXPECT_EQ(log.Text(), "");
}

TEST_F(ShaderAssetTest, EveryBuiltinShaderParsesAndConverts)
{
    for (const std::string& name : GetBuiltinShaderResourceNames())
    {
        // Declared inside the loop, so a warning is charged to the shader being looked at and not
        // to an earlier one.
        LogCapture log;
        Shader* shader = GetBuiltinShaderResource(name.c_str());
        ASSERT_NE(shader, nullptr) << name;
        // The error shader is let off this check, but it too must convert without a warning and
        // have passes.
        EXPECT_TRUE(shader->IsSupported() || name == "Internal-ErrorShader.shader") << name << log.Text();
        EXPECT_FALSE(log.Contains("WARNING")) << name << ": " << log.Text();
        EXPECT_GT(shader->GetPassCount(), 0) << name;
    }
    Shader* clear = Shader::GetClearShader();
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->GetPassCount(), 8);
    EXPECT_STREQ(Shader::GetErrorShader()->GetName(), "Hidden/Internal-ErrorShader");
}

// The default material's shader: what draws the material itself (a canvas,
// a script's SetPass(0)) finds its plain pass first; the deferred path takes
// the pre-pass passes of that same subshader, which no earlier subshader
// serving another path displaces; forward cameras take the plain pass again
// as a base pass from the next one, which no vertex-lit subshader precedes;
// vertex-lit cameras take the lit passes of the one after, for objects with
// and without lightmaps; the caster is shared.
TEST_F(ShaderAssetTest, TheDefaultMaterialsShaderServesEachPathFromItsOwnSubshader)
{
    LogCapture log;
    Shader* shader = GetBuiltinShaderResource("Normal-Diffuse.shader");
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->IsSupported()) << log.Text();
    const ParsedShader& p = *shader->GetParsedShader();
    EXPECT_EQ(p.activeSubShader, 0);
    // Vertex-lit, vertex-lit lightmapped, forward, deferred.
    EXPECT_EQ(p.renderPathSubShader[0], 2);
    EXPECT_EQ(p.renderPathSubShader[1], 2);
    EXPECT_EQ(p.renderPathSubShader[2], 1);
    EXPECT_EQ(p.renderPathSubShader[3], 0);
    struct Expected
    {
        int subshader;
        std::vector<int> lightModes;
        unsigned renderPaths;
    };
    // The masks follow from the light modes: the Always pass adds no bit, so the first subshader
    // has just the deferred 8, and the vertex modes with and without lightmaps make 1 + 2 = 3.
    const Expected table[] = {
        {0, {kLightModeAlways, kLightModePrepassBase, kLightModePrepassFinal}, 8u},
        {1, {kLightModeForwardBase}, 4u},
        {2, {kLightModeVertex, kLightModeVertexLM, kLightModeVertexLMRGBM}, 3u},
    };
    for (const Expected& e : table)
    {
        SCOPED_TRACE(testing::Message() << "subshader " << e.subshader);
        const SubShader& sub = p.GetSubShader(e.subshader);
        // Ends the test when the count is wrong, so the loop below does not ask for a pass that is
        // not there.
        ASSERT_EQ(sub.GetTotalPassCount(), int(e.lightModes.size()));
        for (size_t i = 0; i < e.lightModes.size(); ++i)
            EXPECT_EQ(sub.GetPass(int(i))->GetLightMode(), e.lightModes[i]) << "pass " << i;
        EXPECT_EQ(sub.renderPaths, e.renderPaths);
    }
    // The count is that of the active subshader, which is the first one with its three passes.
    EXPECT_EQ(shader->GetPassCount(), 3);
    // The three subshaders in the table contain no shadow caster, so this one is found in a
    // subshader behind them.
    EXPECT_NE(p.FindPassWithLightMode(kLightModeShadowCaster), nullptr);
    EXPECT_EQ(log.Text(), "");
}

TEST_F(ShaderAssetTest, ReloadParsesEveryShaderButTheErrorShaderAgain)
{
    Shader* error = Shader::GetErrorShader();
    // Kept to compare the address after the reload. Shaders that failed to parse borrow this
    // object, so replacing it would leave them pointing at a freed one.
    ParsedShader* errorParsed = error->GetParsedShader();
    Shader* shader = MakeShader("Shader \"T/Reload\" { SubShader { Pass { } } }");
    ParsedShader* before = shader->GetParsedShader();
    (void)before;
    // Goes through the shaders in existence and parses them again from their own text, leaving out
    // the error shader.
    ReloadAllShaders();
    EXPECT_EQ(error->GetParsedShader(), errorParsed);
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_NE(shader->GetParsedShader(), nullptr);
    // The reload parses at once; the shader is not left waiting for its next use.
    EXPECT_FALSE(shader->NeedsParse());
}
} // namespace

namespace
{
TEST_F(ShaderAssetTest, DestroyingTheErrorShaderFreesTheDefaultAndANewOneTakesOver)
{
    Shader* error = Shader::GetErrorShader();
    ASSERT_NE(error, nullptr);
    // This shader cannot be parsed, so it borrows the default parsed shader, which belongs to the
    // error shader deleted below.
    Shader* broken = MakeShader("Shader \"T/Broken2\" { SubShader { Pass { ZTest Sideways } } }");
    EXPECT_EQ(broken->GetParsedShader(), Shader::GetDefaultParsedShader());
    // Deleting the owner must clear the shared pointer and the one in every shader that borrowed
    // it, or they would point at freed memory.
    Object::Delete(error);
    EXPECT_EQ(Shader::GetDefaultParsedShader(), nullptr);
    EXPECT_EQ(broken->GetParsedShader(), nullptr) << "left to be parsed again";
    EXPECT_TRUE(broken->NeedsParse());
    // Asking again makes a new error shader, and its parsed form becomes the default in place of
    // the old one.
    Shader* again = Shader::GetErrorShader();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetParsedShader(), nullptr);
    EXPECT_EQ(again->GetParsedShader(), Shader::GetDefaultParsedShader());
    // The lookup by resource name must return the new object too, not a remembered pointer to the
    // deleted one.
    EXPECT_EQ(GetBuiltinShaderResource("Internal-ErrorShader.shader"), again);
}
} // namespace
} // namespace ShaderConversionTests
