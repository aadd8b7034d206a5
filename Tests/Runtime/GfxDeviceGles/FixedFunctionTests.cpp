// Fixed-function emulation: the state key and its orderings, the generated
// GLSL (compiled and linked on Mesa for both context versions), and the
// generated programs drawing the pixels the fixed-function pipeline would,
// computed here on the CPU and kept as a reference image.
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionGLES.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace
{
// Combiner words as the texture-stage setup packs them.
uint32_t Combine2(int operation, int sourceA, int modifierA, int sourceB = 0, int modifierB = 0,
                  int scale = 1)
{
    // Layout by bit: source B in 0-1, modifier B from 2, operation from 8, source A in 16-17,
    // modifier A from 18, scale from 24. Combine2(0, 1, 0) is therefore 0x01010000: operation 0,
    // source 1, scale 1. Bit 15 must stay clear, because it marks the three-operand form, so an
    // operation has to stay below 0x80; the largest used here is 12. The fields are not masked,
    // and a value too wide for its field would spill into the next one.
    return static_cast<uint32_t>(sourceB | (modifierB << 2) | (operation << 8) | (sourceA << 16) |
                                 (modifierA << 18) | (scale << 24));
}
// Three-operand form; modifierC field f gives modifier 2f + 1.
uint32_t Combine3(int operation, int sourceA, int modifierA, int sourceB, int modifierB, int sourceC,
                  int fieldC, int scale = 1)
{
    // Bit 15 marks this form, and the operation shrinks to bits 13-14, so it can be 0 to 3 and a 4
    // would land on the marker. Source C takes bits 8-10 and its modifier field bits 11-12.
    // Combine3(0, 1, 0, 0, 0, 1, 0) gives 0x01018100, which the generator turns into mix(previous,
    // texture, texture alpha). Field 0 means modifier 1, which is why operand C is read as alpha
    // there.
    return 0x8000u |
           static_cast<uint32_t>(sourceB | (modifierB << 2) | (sourceC << 8) | (fieldC << 11) |
                                 (operation << 13) | (sourceA << 16) | (modifierA << 18) | (scale << 24));
}

// Source numbers as the generated text below shows them: 0 is the previous stage, 1 the texture, 2
// the stage's constant colour, 3 the vertex colour. Modifiers are 0 for colour, 1 for alpha, 2 for
// one minus colour and 3 for one minus alpha.
const uint32_t kReplaceTexture = Combine2(0, 1, 0);
const uint32_t kModulateTexturePrevious = Combine2(1, 1, 0, 0, 0);

// Stands for "the alpha word equals the colour word".
const uint32_t kSameWord = 0xFFFFFFFFu;

// Defaults describe the plainest stage: a 2D texture (dimension 2; 4 is a cube map), no coordinate
// generation and an identity matrix. The identity flag is independent of the matrix values, so
// passing false requests a texture matrix in the generated text although the stored matrix is
// still the identity.
GLESTextureUnitRecord MakeUnit(uint32_t color = kReplaceTexture, uint32_t alpha = kSameWord,
                               int dimension = 2, int texGen = 0, bool identity = true,
                               bool projected = false)
{
    // The braces zero the record first, so any field that is not assigned below has the same value
    // in each test.
    GLESTextureUnitRecord unit{};
    // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, in row or column order alike.
    for (int i = 0; i < 16; ++i)
        unit.matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    unit.colorCombiner = color;
    // Equal words matter to the fragment generator: it then writes one four-channel statement
    // instead of separate colour and alpha ones. Leaving out the alpha argument is how a test asks
    // for that.
    unit.alphaCombiner = alpha == kSameWord ? color : alpha;
    unit.dimension = dimension;
    unit.texGen = texGen;
    unit.identityMatrix = identity;
    unit.projected = projected;
    return unit;
}

// Fixed-function state with its own storage for lights and units.
struct StateBuilder
{
    FFPFixedFunctionState state;
    std::vector<int> lights;
    std::vector<GLESTextureUnitRecord> units;
    int fog = 0;

    FFPProgramKey Key()
    {
        // Counts and pointers are set here and not when lights or units are assigned, since
        // assigning to a vector may move its storage and a copied builder would still point into
        // the vectors of its source. The state's pointers are good only while this builder lives
        // and its vectors are unchanged, whereas the returned key can be kept longer, as
        // CoveringKeys does.
        state.lightCount = static_cast<int>(lights.size());
        state.lightTypes = lights.data();
        state.stageCount = static_cast<int>(units.size());
        state.units = units.data();
        return BuildFFPProgramKey(state, fog);
    }
};

TEST(FFPProgramKeyBuilder, RecordsEveryFieldTheGeneratedTextDependsOn)
{
    // Each row pairs a change to a default state with the key fields that change must produce. The
    // checks compare whole flag words in most rows, so a bit that is set by accident fails just as
    // a missing one does.
    struct Case
    {
        const char* what;
        std::function<void(StateBuilder&)> set;
        std::function<void(const FFPProgramKey&)> check;
    } cases[] = {
        {"lighting off: no lights, all bits of lightTypes set, constant colour",
         [](StateBuilder& s) {
             // Two lights are supplied while lighting stays off. The key must drop them, or unlit
             // states that differ in leftover lights would each get a program of their own.
             s.lights = {1, 1};
         },
         [](const FFPProgramKey& k)
         {
             EXPECT_EQ(0, k.lightCount);
             EXPECT_EQ(0xFFFFFFFFu, k.lightTypes);
             EXPECT_EQ(kFFPConstantColor, k.featureFlags);
         }},
        {"lighting with no lights counts as all directional",
         [](StateBuilder& s) { s.state.lighting = true; },
         [](const FFPProgramKey& k)
         {
             EXPECT_EQ(kFFPLighting | kFFPAllLightsDirectional | kFFPConstantColor, k.featureFlags);
             // With no lights, no nibble is written and the word keeps its fill of ones. The
             // all-directional flag holds as well, since there is no light to contradict it.
             EXPECT_EQ(0xFFFFFFFFu, k.lightTypes);
         }},
        {"six lights keep six nibbles; a point light clears all-directional",
         [](StateBuilder& s)
         {
             s.state.lighting = true;
             s.state.vertexColor = true;
             s.lights = {1, 0, 2, 1, 1, 2};
         },
         [](const FFPProgramKey& k)
         {
             EXPECT_EQ(6, k.lightCount);
             // Light i sits in nibble i, counted from the low end: types 1, 0, 2, 1, 1, 2 read
             // from right to left give 0x211201, and the two unused nibbles stay F. Type 0 is a
             // spot light, 1 directional and 2 a point light, so a zero nibble is a real light and
             // cannot double as the fill.
             EXPECT_EQ(0xFF211201u, k.lightTypes);
             EXPECT_EQ(kFFPLighting, k.featureFlags);
         }},
        {"specular and colour material modes",
         [](StateBuilder& s)
         {
             s.state.lighting = true;
             s.state.separateSpecular = true;
             s.state.colorMaterial = 2;
             s.state.vertexColor = true;
             s.lights = {1};
         },
         [](const FFPProgramKey& k)
         {
             EXPECT_EQ(kFFPLighting | kFFPSpecular | kFFPAllLightsDirectional |
                           kFFPColorMaterialAmbientDiffuse,
                       k.featureFlags);
             // The single directional light replaces the lowest F with a 1; the other seven
             // nibbles keep the fill.
             EXPECT_EQ(0xFFFFFFF1u, k.lightTypes);
         }},
        {"colour material emission, specular ignored without lighting",
         [](StateBuilder& s)
         {
             s.state.lighting = true;
             s.state.colorMaterial = 1;
             s.state.vertexColor = true;
         },
         [](const FFPProgramKey& k)
         { EXPECT_EQ(kFFPLighting | kFFPAllLightsDirectional | kFFPColorMaterialEmission, k.featureFlags); }},
        {"stages: cube bit, texgen, matrix and projection bits; fill beyond the count",
         [](StateBuilder& s)
         {
             s.state.vertexColor = true;
             // The combiner words 11, 12, 21 and so on are only distinct markers here. The key
             // builder copies them without decoding, so a swapped stage or a colour word stored as
             // alpha shows up at once.
             s.units = {MakeUnit(11, 12), MakeUnit(21, 22, 4), MakeUnit(31, 31, 2, 2),
                        MakeUnit(41, 41, 2, 0, false, true)};
         },
         [](const FFPProgramKey& k)
         {
             EXPECT_EQ(4, k.stageCount);
             // Unit 1 is the one with dimension 4, which sets bit 1 of the mask.
             EXPECT_EQ(0x02, k.cubeStageMask);
             EXPECT_EQ(11u, k.stageColorCombiner[0]);
             EXPECT_EQ(12u, k.stageAlphaCombiner[0]);
             EXPECT_EQ(2, k.stageTexGen[2]);
             EXPECT_EQ(0, k.stageTexGen[5]);
             EXPECT_EQ(0xFFFFFFFFu, k.stageColorCombiner[4]);
             // stage 2 (texgen) and stage 3 (matrix, projected)
             EXPECT_EQ((1u << 4) | (1u << 6) | (1u << 7), k.stageTexCoordFlags);
         }},
        {"at most eight stages", [](StateBuilder& s) { s.units.assign(11, MakeUnit()); },
         [](const FFPProgramKey& k) { EXPECT_EQ(8, k.stageCount); }},
        {"fog -1 is stored as none, points set the point-size bit",
         [](StateBuilder& s)
         {
             s.fog = -1;
             s.state.primitiveType = 5;
         },
         [](const FFPProgramKey& k)
         {
             EXPECT_EQ(0, k.fogMode);
             EXPECT_TRUE(k.featureFlags & kFFPPointSize);
         }},
        {"exp2 fog and a greater alpha test",
         [](StateBuilder& s)
         {
             s.fog = 3;
             s.state.alphaTestFunction = 5;
         },
         [](const FFPProgramKey& k)
         {
             EXPECT_EQ(3, k.fogMode);
             EXPECT_EQ(5, k.alphaTestFunction);
         }},
        {"the QCOM extension tests alpha itself",
         [](StateBuilder& s)
         {
             s.state.alphaTestFunction = 5;
             s.state.hasQCOMAlphaTest = true;
         },
         [](const FFPProgramKey& k) { EXPECT_EQ(0, k.alphaTestFunction); }},
        {"always and off emit no test", [](StateBuilder& s) { s.state.alphaTestFunction = 8; },
         [](const FFPProgramKey& k) { EXPECT_EQ(0, k.alphaTestFunction); }},
        {"255 emits no test", [](StateBuilder& s) { s.state.alphaTestFunction = 255; },
         [](const FFPProgramKey& k) { EXPECT_EQ(0, k.alphaTestFunction); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new builder per row keeps one row's settings out of the next. The trace names the row,
        // since the expectations inside the lambdas would otherwise report only their line.
        StateBuilder s;
        c.set(s);
        c.check(s.Key());
    }
}

// A unit record made in memory the heap left full of ones and one made in
// zeroed memory give the same key: no field the key reads is left unset.
TEST(FFPProgramKeyBuilder, DoesNotDependOnWhatTheUnitRecordsMemoryHeldBefore)
{
    struct Case
    {
        const char* name;
        void (*make)(GLESTextureUnitRecord& unit);
    } cases[] = {
        {"constructed", [](GLESTextureUnitRecord&) {}},
        {"reset", [](GLESTextureUnitRecord& unit) { ResetTextureUnitRecord(unit); }},
        {"reset, then given a texture generation mode",
         [](GLESTextureUnitRecord& unit)
         {
             ResetTextureUnitRecord(unit);
             SetTextureUnitTexGen(unit, 0);
             unit.colorCombiner = unit.alphaCombiner = kModulateTexturePrevious;
             unit.dimension = 2;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FFPProgramKey keys[2];
        const unsigned char fills[2] = {0x00, 0xFF};
        for (int f = 0; f < 2; ++f)
        {
            // The buffer has the record's size and alignment, so the record can be built in place
            // on top of a chosen byte pattern.
            alignas(GLESTextureUnitRecord) unsigned char memory[sizeof(GLESTextureUnitRecord)];
            std::memset(memory, fills[f], sizeof(memory));
            // There are no parentheses or braces after the type on purpose. With them, a type
            // lacking a constructor of its own would be zeroed first, and the 0xFF fill could no
            // longer reveal a member that nothing sets.
            GLESTextureUnitRecord* unit = new (memory) GLESTextureUnitRecord;
            c.make(*unit);
            FFPFixedFunctionState state;
            state.stageCount = 1;
            state.units = unit;
            keys[f] = BuildFFPProgramKey(state, 0);
            // Placement new has no matching delete for a buffer on the stack, so the destructor is
            // called by hand before the memory is filled again.
            unit->~GLESTextureUnitRecord();
        }
        const FFPProgramKeyLess less;
        // Neither key sorting before the other is how an ordered map decides that two keys are the
        // same. The field comparisons after it repeat part of this, so that a failure names the
        // field at fault.
        EXPECT_FALSE(less(keys[0], keys[1]));
        EXPECT_FALSE(less(keys[1], keys[0]));
        EXPECT_EQ(keys[0].stageTexCoordFlags, keys[1].stageTexCoordFlags);
        EXPECT_EQ(keys[0].stageTexGen[0], keys[1].stageTexGen[0]);
        EXPECT_EQ(keys[0].stageColorCombiner[0], keys[1].stageColorCombiner[0]);
    }
}

TEST(FFPProgramKeyBuilder, UnsupportedColorMaterialModeIsLoggedAndIgnored)
{
    LogCapture log;
    StateBuilder s;
    s.state.lighting = true;
    s.state.colorMaterial = 3;
    FFPProgramKey key = s.Key();
    EXPECT_TRUE(log.Contains("Unsupported color material mode"));
    // Both mode bits must stay clear. Falling back to one of the known modes would silently tie
    // the vertex colour to a material term.
    EXPECT_EQ(0, key.featureFlags & (kFFPColorMaterialEmission | kFFPColorMaterialAmbientDiffuse));
}

TEST(FFPProgramKeyOrderings, EachIgnoresWhatItsShaderDoesNotRead)
{
    StateBuilder base;
    base.units = {MakeUnit(), MakeUnit(kModulateTexturePrevious)};
    const FFPProgramKey a = base.Key();

    // Equivalence in the sense of std::map: two keys share an entry when neither is less than the
    // other. Testing it on the three orderings shows which cache entries a change of state splits.
    auto equivalent = [](auto less, const FFPProgramKey& x, const FFPProgramKey& y)
    { return !less(x, y) && !less(y, x); };

    StateBuilder alphaTest = base;
    alphaTest.state.alphaTestFunction = 5;
    const FFPProgramKey b = alphaTest.Key();
    // The alpha test is written into the fragment shader alone. The program and fragment orderings
    // must tell a and b apart, while the vertex ordering must not, so that both programs can use
    // one vertex shader.
    EXPECT_FALSE(equivalent(FFPProgramKeyLess(), a, b));
    EXPECT_TRUE(equivalent(FFPVertexProgramKeyLess(), a, b));
    EXPECT_FALSE(equivalent(FFPFragmentProgramKeyLess(), a, b));

    StateBuilder lit = base;
    lit.state.lighting = true;
    lit.lights = {2};
    const FFPProgramKey c = lit.Key();
    // Lighting is the mirror case: it is computed per vertex and reaches the fragment shader as an
    // interpolated colour, so here the fragment shader is the shared one.
    EXPECT_FALSE(equivalent(FFPProgramKeyLess(), a, c));
    EXPECT_FALSE(equivalent(FFPVertexProgramKeyLess(), a, c));
    EXPECT_TRUE(equivalent(FFPFragmentProgramKeyLess(), a, c));

    // Entries past the stage count are never compared.
    FFPProgramKey d = a;
    // The keys have two stages, so indices 5 and 6 lie past the end. If leftovers there took part
    // in the comparison, equal states could miss the cache.
    d.stageColorCombiner[5] = 7;
    d.stageTexGen[6] = 3;
    EXPECT_TRUE(equivalent(FFPProgramKeyLess(), a, d));
    EXPECT_TRUE(equivalent(FFPVertexProgramKeyLess(), a, d));
    EXPECT_TRUE(equivalent(FFPFragmentProgramKeyLess(), a, d));

    // A strict order: a changed stage word sorts one way only.
    FFPProgramKey e = a;
    e.stageAlphaCombiner[1] += 1;
    // The two results must differ, meaning exactly one direction is true. Both false would merge
    // two programs with different text; both true would break the strict weak ordering that
    // std::map needs.
    EXPECT_NE(FFPProgramKeyLess()(a, e), FFPProgramKeyLess()(e, a));
    EXPECT_NE(FFPFragmentProgramKeyLess()(a, e), FFPFragmentProgramKeyLess()(e, a));
}

bool Has(const std::string& text, const std::string& needle)
{
    return text.find(needle) != std::string::npos;
}

size_t Count(const std::string& text, const std::string& needle)
{
    size_t n = 0;
    // The search resumes one character after the last hit, so overlapping matches would be counted
    // too.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

TEST(FFPGeneratedText, VertexProgramFollowsTheKey)
{
    // The generator consults this global to choose between plain uniforms and uniform blocks. Null
    // selects plain uniforms, which the blocks up to the last one expect.
    gGLESCaps = nullptr;
    {
        SCOPED_TRACE("version 300 header and qualifiers; points");
        StateBuilder s;
        s.state.vertexColor = true;
        s.state.primitiveType = 5;
        s.units = {MakeUnit()};
        const std::string v = GenerateFFPVertexProgram(s.Key(), 300);
        // Position 0 is required and not just presence, because GLSL ES accepts a version
        // directive only at the very start of the text. The 200 text has no directive, and its
        // first characters are a uniform declaration.
        EXPECT_EQ(0u, v.find("#version 300 es\n"));
        // The newline in front ties the match to the start of a line, so the short qualifier
        // cannot be found inside a longer word.
        EXPECT_TRUE(Has(v, "\nin highp vec4 _glesVertex;\n"));
        EXPECT_TRUE(Has(v, "\nin lowp vec4 _glesColor;\n"));
        EXPECT_TRUE(Has(v, "\nout lowp vec4 v_color;\n"));
        EXPECT_TRUE(Has(v, "\nout mediump vec2 v_texCoord0;\n"));
        EXPECT_TRUE(Has(v, "    gl_PointSize = 1.0;\n"));
        const std::string v2 = GenerateFFPVertexProgram(s.Key(), 200);
        EXPECT_EQ(0u,
                  v2.find("    uniform highp mat4 glstate_matrix_mvp;\nattribute highp vec4 _glesVertex;\n"));
        EXPECT_TRUE(Has(v2, "\nvarying lowp vec4 v_color;\n"));
    }
    {
        SCOPED_TRACE("lighting with no lights");
        StateBuilder s;
        s.state.lighting = true;
        const std::string v = GenerateFFPVertexProgram(s.Key(), 200);
        EXPECT_TRUE(Has(v, "uniform MaterialParameters _glesFrontMaterial;\n"));
        // Without lights the colour is just emission plus ambient. The per-light functions and the
        // eye-space position would be dead code, and the checks below make sure they are left out.
        EXPECT_TRUE(Has(v, "    vec3 color        = _glesFrontMaterial.emission.rgb + "
                           "_glesFrontMaterial.ambient.rgb * _glesLightModel.ambient.rgb;\n"));
        EXPECT_FALSE(Has(v, "computeLighting"));
        EXPECT_FALSE(Has(v, "eyePosition"));
        EXPECT_FALSE(Has(v, "gl_PointSize"));
    }
    {
        SCOPED_TRACE("six lights: uniforms and code for four");
        StateBuilder s;
        s.state.lighting = true;
        // The key keeps all six types, but the shader stops after four, light0 to light3. In this
        // order they are directional, spot, point and directional; the two point lights at the end
        // are dropped.
        s.lights = {1, 0, 2, 1, 2, 2};
        const std::string v = GenerateFFPVertexProgram(s.Key(), 200);
        EXPECT_TRUE(Has(v, "uniform vec4 velmo_LightAtten3;\n"));
        EXPECT_FALSE(Has(v, "velmo_LightColor4"));
        EXPECT_TRUE(Has(v, "    color += computeDirLight(light0, eyeNormal, vertexColor);\n"));
        EXPECT_TRUE(Has(v, "    color += computeSpotLight(light1, eyePosition, eyeNormal, vertexColor);\n"));
        EXPECT_TRUE(Has(v, "    color += computePointLight(light2, eyePosition, eyeNormal, vertexColor);\n"));
        EXPECT_TRUE(Has(v, "    color += computeDirLight(light3, eyeNormal, vertexColor);\n"));
        EXPECT_FALSE(Has(v, "light4"));
        // Spot and point lights need the eye-space position for direction and distance;
        // directional lights do not take it as an argument.
        EXPECT_TRUE(Has(v, "    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n"));
    }
    {
        SCOPED_TRACE("texgen modes and texture matrices");
        StateBuilder s;
        s.state.vertexColor = true;
        // One stage per way of making a coordinate. Stage 0 transforms a generated coordinate,
        // stage 1 hands all four components to the fragment shader, stage 2 applies a matrix and
        // divides by w, stage 3 copies the attribute, and stage 4 reflects the eye position for a
        // cube map.
        s.units = {MakeUnit(kReplaceTexture, kReplaceTexture, 2, 1),
                   MakeUnit(kReplaceTexture, kReplaceTexture, 2, 2),
                   MakeUnit(kReplaceTexture, kReplaceTexture, 2, 0, false, true), MakeUnit(),
                   MakeUnit(kReplaceTexture, kReplaceTexture, 4, 4)};
        const std::string v = GenerateFFPVertexProgram(s.Key(), 200);
        EXPECT_TRUE(Has(v, "uniform highp mat4 glstate_matrix_invtrans_modelview0;\n"));
        EXPECT_TRUE(Has(v, "    v_texCoord0 = vec2(glstate_matrix_texture0 * vec4(texCoord, 0,0));\n"));
        EXPECT_TRUE(Has(v, "varying highp vec4 v_texGenObjCoord1;\n"));
        EXPECT_TRUE(
            Has(v, "    v_texGenObjCoord1 = (glstate_matrix_texture1 * _glesMultiTexCoord1).xyzw;\n"));
        EXPECT_TRUE(Has(v, "    v_texCoord2 = tmpTexCoord2.xy / tmpTexCoord2.w;\n"));
        EXPECT_TRUE(Has(v, "    v_texCoord3 = _glesMultiTexCoord3.xy;\n"));
        EXPECT_TRUE(Has(v, "attribute mediump vec4 _glesMultiTexCoord3;\n"));
        // Stage 3 has an identity matrix and no generation mode, so even the matrix uniform must
        // be missing from the text.
        EXPECT_FALSE(Has(v, "glstate_matrix_texture3"));
        EXPECT_TRUE(Has(v, "    v_texCoord4 = reflect(eyePosition.xyz * eyePosition.w, n);\n"));
    }
    {
        SCOPED_TRACE("built-ins in uniform blocks");
        GfxCapabilities caps;
        caps.gles.builtinsInUniformBlocks = true;
        // The global points at a local object, so it is set back to null as soon as the text
        // exists. Left set, it would dangle once this block ends and later tests would read it.
        gGLESCaps = &caps.gles;
        StateBuilder s;
        s.units = {MakeUnit(kReplaceTexture, kReplaceTexture, 2, 0, false)};
        // Version 300 is needed here, since uniform blocks do not exist in GLSL ES 1.00.
        const std::string v = GenerateFFPVertexProgram(s.Key(), 300);
        gGLESCaps = nullptr;
        EXPECT_TRUE(Has(v, "uniform _ffTransform {\n     highp mat4 glstate_matrix_mvp;\n};\n"));
        EXPECT_TRUE(Has(v, "uniform _ffUVTransform {\n highp mat4 glstate_matrix_texture0;\n};\n"));
    }
}

TEST(FFPGeneratedText, FragmentProgramFollowsTheKey)
{
    {
        SCOPED_TRACE("equal words: one statement per stage; stage 1 reads color");
        StateBuilder s;
        s.units = {MakeUnit(), MakeUnit(kModulateTexturePrevious, kModulateTexturePrevious)};
        const std::string f = GenerateFFPFragmentProgram(s.Key(), 200);
        // The first stage takes the interpolated vertex colour as its previous value, and later
        // stages take the running result. Reading v_color again in stage 1 would lose the output
        // of stage 0.
        EXPECT_TRUE(Has(f, "        lowp vec4 prev = v_color;\n"));
        EXPECT_TRUE(Has(f, "        lowp vec4 prev = color;\n"));
        EXPECT_TRUE(Has(f, "        color = (texture).rgba;\n"));
        EXPECT_TRUE(Has(f, "        color = (texture).rgba * (prev).rgba;\n"));
        EXPECT_TRUE(Has(f, "        lowp vec4 texture = texture2D(u_sampler0, v_texCoord0);\n"));
        EXPECT_TRUE(Has(f, "    gl_FragColor = color;\n"));
        EXPECT_FALSE(Has(f, "_glesAlphaTestReference"));
    }
    {
        SCOPED_TRACE("version 300: texture() for 2D and cube, declared output");
        StateBuilder s;
        s.units = {MakeUnit(), MakeUnit(kReplaceTexture, kReplaceTexture, 4)};
        const std::string f = GenerateFFPFragmentProgram(s.Key(), 300);
        EXPECT_EQ(0u, f.find("#version 300 es\nin lowp vec4 v_color;\n"));
        EXPECT_TRUE(Has(f, "in highp vec3 v_texCoord1;\nuniform samplerCube u_sampler1;\n"));
        // GLSL ES 3.00 has no gl_FragColor, so the shader must declare an output of its own. It
        // also replaces texture2D and textureCube with one overloaded texture(), hence the count
        // of two for one 2D and one cube stage.
        EXPECT_TRUE(Has(f, "out lowp vec4 _glesFragColor;\n"));
        EXPECT_EQ(2u, Count(f, "= texture(u_sampler"));
        EXPECT_TRUE(Has(f, "    _glesFragColor = color;\n"));
    }
    {
        SCOPED_TRACE("dot3 colour word with a plain alpha word; dot3 alpha word; scale");
        StateBuilder s;
        // Stage 0 shows the order of writes: operation 6 assigns all four channels with the
        // texture's alpha, and then the separate alpha word overwrites alpha with texture alpha
        // times 2. In stage 1 the alpha word is operation 7, which emits no alpha statement beside
        // a plain colour word.
        s.units = {MakeUnit(Combine2(6, 1, 0, 0, 0), Combine2(0, 1, 1, 0, 0, 2)),
                   MakeUnit(kReplaceTexture, Combine2(7, 1, 0, 0, 0))};
        const std::string f = GenerateFFPFragmentProgram(s.Key(), 200);
        EXPECT_TRUE(
            Has(f, "        color = vec4(vec3(4.0 * dot((texture).rgb - vec3(0.5), (prev).rgb - vec3(0.5))), "
                   "(texture).a);\n"));
        EXPECT_TRUE(Has(f, "        color.a = (texture).a * float(2.0);\n"));
        EXPECT_TRUE(Has(f, "        color.rgb = (texture).rgb;\n"));
        // One alpha statement in the whole text proves that stage 1 wrote none, so its alpha is
        // carried over from stage 0.
        EXPECT_EQ(1u, Count(f, "color.a ="));
    }
    {
        SCOPED_TRACE("three-operand forms and modifiers");
        StateBuilder s;
        // Operation 0 is mix(B, A, C), operation 1 is A * C + B and operation 3 is A * C - B. The
        // modifier of C comes from its field: 0 gives alpha, 1 gives 3 (one minus alpha), and 2
        // gives 5, which reads the source's colour as it is.
        s.units = {MakeUnit(Combine3(0, 1, 0, 0, 0, 1, 0)), MakeUnit(Combine3(1, 1, 2, 3, 3, 2, 1, 4)),
                   MakeUnit(Combine3(3, 2, 0, 0, 0, 0, 2))};
        const std::string f = GenerateFFPFragmentProgram(s.Key(), 200);
        EXPECT_TRUE(Has(f, "        color = mix((prev).rgba, (texture).rgba, (texture).a);\n"));
        EXPECT_TRUE(
            Has(f, "        color = ((vec4(1.0) - texture).rgba * (vec4(1.0) - _glesTextureEnvColor1).aaaa + "
                   "(vec4(1.0) - v_color).aaaa) * float(4.0);\n"));
        EXPECT_TRUE(Has(f, "        color = ((_glesTextureEnvColor2).rgba * (prev).rgba - (prev).rgba);\n"));
    }
    {
        SCOPED_TRACE("object-linear stage derives its coordinate before the combiners");
        StateBuilder s;
        s.units = {MakeUnit(kReplaceTexture, kReplaceTexture, 2, 2)};
        const std::string f = GenerateFFPFragmentProgram(s.Key(), 200);
        EXPECT_TRUE(Has(f, "varying highp vec4 v_texGenObjCoord0;\n"));
        // The vertex shader passes the undivided coordinate, and the division happens per pixel.
        // The result is a local variable, so it has to be declared above the first combiner that
        // samples with it.
        const size_t derived =
            f.find("\thighp vec2 v_texCoord0 = v_texGenObjCoord0.xy / v_texGenObjCoord0.w;\n");
        ASSERT_NE(std::string::npos, derived);
        EXPECT_LT(derived, f.find("/* Combiner 0 */"));
    }
    struct AlphaCase
    {
        int function;
        // The text holds the condition for discarding, so it is the opposite of the function's
        // name. Function 5 keeps pixels with greater alpha and therefore discards on <=; function
        // 2, less, discards on >=. Function 1 never passes and discards with no condition at all,
        // after the colour is written. Functions 0 and 8 let everything through.
        const char* test; // null: no test at all
    } alphaCases[] = {
        {0, nullptr},
        {8, nullptr},
        {1, "    gl_FragColor = color;\n        discard;\n}"},
        {2, "    if (color.a >=_glesAlphaTestReference)\n        discard;\n"},
        {3, "    if (color.a !=_glesAlphaTestReference)\n"},
        {4, "    if (color.a >_glesAlphaTestReference)\n"},
        {5, "    if (color.a <=_glesAlphaTestReference)\n"},
        {6, "    if (color.a ==_glesAlphaTestReference)\n"},
        {7, "    if (color.a <_glesAlphaTestReference)\n"},
    };
    for (const AlphaCase& c : alphaCases)
    {
        SCOPED_TRACE(c.function);
        StateBuilder s;
        s.state.alphaTestFunction = c.function;
        const std::string f = GenerateFFPFragmentProgram(s.Key(), 200);
        EXPECT_EQ(c.test != nullptr, Has(f, "uniform lowp float _glesAlphaTestReference;\n"));
        EXPECT_EQ(c.test != nullptr, Has(f, "discard;"));
        // The guard is needed because a null pointer cannot be turned into the std::string that
        // Has() takes.
        if (c.test)
        {
            EXPECT_TRUE(Has(f, c.test)) << f;
        }
    }
}

TEST(FFPGeneratedText, UnsupportedCombinerPartsWriteNeutralValuesAndSayWhy)
{
    LogCapture log;
    std::string out;
    // The arguments after the output are stage, part, modifier and source. Part 0 writes all four
    // channels, 1 the colour and 2 the alpha. The functions append to the string, so it is cleared
    // between calls.
    WriteCombinerSource(out, 0, 1, 0, 7);
    EXPECT_EQ("(vec4(1.0)).rgb", out);
    EXPECT_TRUE(log.Contains("Error: Unsupported combiner source 7"));

    out.clear();
    TranslateCombiner(out, 0, Combine2(12, 1, 0), 1);
    // A vector of ones still has the type the assignment needs, so an unknown operation gives a
    // shader that compiles.
    EXPECT_EQ("        color.rgb = vec3(1.0);\n", out);
    EXPECT_TRUE(log.Contains("Error: Unsupported combiner operation 12"));

    out.clear();
    TranslateCombiner(out, 0, Combine3(2, 1, 0, 0, 0, 1, 0), 2);
    // The three-operand operation 2 is written as the interpolation of operation 0. Part 2 limits
    // it to alpha, so the operands become scalars.
    EXPECT_EQ("        color.a = mix((prev).a, (texture).a, (texture).a);\n", out);
    EXPECT_TRUE(log.Contains("Combiner function not supported by OpenGLES, defaulting to LERP!"));

    // Modifiers above 3 add no prefix but keep the statement's type, so the
    // three-operand form's modifiers 5 and 7 still give text that compiles.
    struct ModifierCase
    {
        int part, modifier;
        const char* text;
    } modifiers[] = {{2, 9, "(_glesTextureEnvColor3).a"},
                     {1, 5, "(_glesTextureEnvColor3).rgb"},
                     {0, 7, "(_glesTextureEnvColor3).rgba"},
                     {1, 3, "(vec4(1.0) - _glesTextureEnvColor3).aaa"}};
    for (const ModifierCase& c : modifiers)
    {
        out.clear();
        WriteCombinerSource(out, 3, c.part, c.modifier, 2);
        EXPECT_EQ(c.text, out);
    }
}

// Contexts of both API versions, with the GLSL version each device passes;
// the 3.0 device also puts built-in matrices into uniform blocks.
struct ContextCase
{
    int api;
    int glslVersion;
    bool blocks;
};

// GoogleTest finds this function through the argument's namespace and uses it to describe the
// parameter in failure messages; without it the raw bytes would be printed.
void PrintTo(const ContextCase& c, std::ostream* out)
{
    *out << "ES" << c.api << " GLSL " << c.glslVersion << (c.blocks ? " blocks" : "");
}

std::string CaseName(const ::testing::TestParamInfo<ContextCase>& info)
{
    // Test names may hold only letters, digits and underscores and must be unique, so the printed
    // form with its spaces will not do. The suffix separates the two 3.0 contexts: the names are
    // ES2, ES3 and ES3Blocks.
    return "ES" + std::to_string(info.param.api) + (info.param.blocks ? "Blocks" : "");
}

class FixedFunctionOnMesa : public GlesContextFixture, public ::testing::WithParamInterface<ContextCase>
{
protected:
    FixedFunctionOnMesa() : GlesContextFixture(GetParam().api) {}
    void SetUp() override
    {
        GlesContextFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the detection below would run without a usable context.
        if (HasFatalFailure())
            return;
        DetectCommonGLESCapabilities(m_Caps);
        // Set after detection, so that the parameter decides and not whatever the detection
        // stored.
        m_Caps.gles.builtinsInUniformBlocks = GetParam().blocks;
        gGLESState = &m_State;
    }
    void TearDown() override
    {
        // Both globals are cleared because the objects they may refer to are members of this
        // fixture and go away with it. The uniform buffers are then emptied before the base class
        // takes its part down, the reverse order of SetUp.
        gGLESState = nullptr;
        gGLESCaps = nullptr;
        m_State.uniformBuffers.Clear();
        GlesContextFixture::TearDown();
    }

    GfxCapabilities m_Caps;
    GLESDeviceState m_State;
};

// The key space holds four 32-bit combiner words per stage, so the sample
// varies one dimension at a time around a few base states (each combiner
// operation, source and modifier; each texgen mode on 2D and cube stages;
// each light type, count, specular and colour-material mode; each fog mode
// and alpha function; vertex or constant colour; points), then crosses
// lighting, fog and alpha test with the stage counts.
std::vector<std::pair<std::string, FFPProgramKey>> CoveringKeys()
{
    std::vector<std::pair<std::string, FFPProgramKey>> keys;
    // The builder is taken by value, since Key() writes into it and must point at the vectors of
    // the copy. A key is plain data once built, so it can outlive that copy.
    auto add = [&keys](const std::string& name, StateBuilder s) { keys.emplace_back(name, s.Key()); };

    for (int op = 0; op <= 7; ++op)
        for (int source = 0; source < 4; ++source)
            for (int modifier = 0; modifier < 4; ++modifier)
            {
                StateBuilder s;
                // The second operand is derived from the first so that one loop covers both: with
                // source 3 and modifier 0, the colour word has A = 3, B = (3 + 1) & 3 = 0 and B's
                // modifier 3, while the alpha word has A = (3 + 2) & 3 = 1. Because the sources
                // differ, the two words differ too, and the separate colour and alpha statements
                // get compiled.
                s.units = {
                    MakeUnit(Combine2(op, source, modifier, (source + 1) & 3, 3 - modifier, 1 + modifier),
                             Combine2(op, (source + 2) & 3, modifier, source, modifier))};
                add("op " + std::to_string(op) + " source " + std::to_string(source) + " modifier " +
                        std::to_string(modifier),
                    s);
            }
    for (int op = 0; op <= 3; ++op)
        for (int field = 0; field < 4; ++field)
        {
            StateBuilder s;
            s.state.vertexColor = true;
            // The tested form sits in stage 1, behind a replace stage, so its previous operand is
            // a combiner result and not the vertex colour. Field values 2 and 3 reach modifiers 5
            // and 7.
            s.units = {MakeUnit(), MakeUnit(Combine3(op, 1, field, 0, 3 - field, 2, field, 2),
                                            Combine3(op, 3, 1, 1, 0, field, 3 - field))};
            add("three-operand op " + std::to_string(op) + " field " + std::to_string(field), s);
        }
    for (int dimension : {2, 4})
        for (int texGen = 0; texGen <= 5; ++texGen)
            for (int matrixFlags = 0; matrixFlags < 3; ++matrixFlags)
            {
                StateBuilder s;
                // Flag value 0 means an identity matrix, 1 a real matrix, and 2 a matrix with
                // projection. Projection is not combined with an identity matrix here.
                s.units = {MakeUnit(kModulateTexturePrevious, kModulateTexturePrevious, dimension, texGen,
                                    matrixFlags == 0, matrixFlags == 2)};
                add("dimension " + std::to_string(dimension) + " texgen " + std::to_string(texGen) +
                        " matrix " + std::to_string(matrixFlags),
                    s);
            }
    {
        StateBuilder s;
        for (int i = 0; i < 8; ++i)
            s.units.push_back(MakeUnit(kModulateTexturePrevious, kReplaceTexture, i % 3 == 2 ? 4 : 2, i % 6,
                                       i % 2 == 0, i % 4 == 3));
        add("eight mixed stages", s);
    }
    // The last set has six lights, more than the four the shader handles, and {0, 1, 2, 0} has
    // each type in one shader, so the helper functions for all three must compile side by side.
    const std::vector<std::vector<int>> lightSets = {
        {}, {0}, {1}, {2}, {1, 1, 1, 1}, {0, 1, 2, 0}, {2, 2, 1, 0, 1, 2}};
    for (const std::vector<int>& lights : lightSets)
        for (int specular = 0; specular < 2; ++specular)
            for (int material = 0; material <= 2; ++material)
            {
                StateBuilder s;
                s.state.lighting = true;
                s.state.separateSpecular = specular;
                s.state.colorMaterial = material;
                // Colour material takes the vertex colour as a material term, so modes 1 and 2
                // come with a vertex colour and mode 0 does without.
                s.state.vertexColor = material != 0;
                s.lights = lights;
                add("lights " + std::to_string(lights.size()) + " specular " + std::to_string(specular) +
                        " material " + std::to_string(material),
                    s);
            }
    for (int lighting = 0; lighting < 2; ++lighting)
        for (int fog = 0; fog <= 3; ++fog)
            for (int alpha = 0; alpha <= 8; ++alpha)
                for (int stages : {0, 1, 3})
                {
                    StateBuilder s;
                    s.state.lighting = lighting;
                    if (lighting)
                        s.lights = {2, 1};
                    s.fog = fog;
                    // Some names stand for the same key: functions 0 and 8 are both stored as no
                    // test, and both are even, so they also agree on vertex colour. For those the
                    // cache returns an existing record.
                    s.state.alphaTestFunction = alpha;
                    s.state.vertexColor = (alpha & 1) != 0;
                    s.state.primitiveType = stages == 3 ? 5 : 0;
                    s.units.assign(static_cast<size_t>(stages), MakeUnit(kModulateTexturePrevious));
                    add("lighting " + std::to_string(lighting) + " fog " + std::to_string(fog) + " alpha " +
                            std::to_string(alpha) + " stages " + std::to_string(stages),
                        s);
                }
    return keys;
}

TEST_P(FixedFunctionOnMesa, EveryProgramOfTheCoveringSampleCompilesAndLinks)
{
    // Shaders are shared across keys through the cache's narrower orderings,
    // so this also checks that the shared ones link with each partner.
    FFPProgramCache cache(GetParam().glslVersion);
    int failures = 0;
    for (const auto& entry : CoveringKeys())
    {
        LogCapture log;
        FFPProgramGLES* record = cache.Get(entry.second);
        ASSERT_NE(nullptr, record);
        GLint compiled = 0;
        glGetShaderiv(record->vertexShader, GL_COMPILE_STATUS, &compiled);
        // The compile status is read from the shader objects themselves, so the message can show
        // the failing text separately from a link error, for which the captured log is printed.
        EXPECT_TRUE(compiled) << entry.first << "\n"
                              << GenerateFFPVertexProgram(entry.second, GetParam().glslVersion);
        glGetShaderiv(record->fragmentShader, GL_COMPILE_STATUS, &compiled);
        EXPECT_TRUE(compiled) << entry.first << "\n"
                              << GenerateFFPFragmentProgram(entry.second, GetParam().glslVersion);
        EXPECT_NE(0u, record->program) << entry.first << "\n" << log.Text();
        // Only failed links are counted, and the sixth ends the loop. One mistake in the generator
        // would otherwise print hundreds of full shader texts.
        if (!record->program && ++failures > 5)
            break;
    }
    // Having fewer shaders than programs is the proof that sharing took place; equal counts would
    // mean that each program had compiled its own.
    EXPECT_GT(cache.GetProgramCount(), cache.GetFragmentShaderCount());
    EXPECT_GT(cache.GetProgramCount(), cache.GetVertexShaderCount());
}

TEST_P(FixedFunctionOnMesa, KeysDifferingOnlyInAlphaTestShareTheVertexShader)
{
    FFPProgramCache cache(GetParam().glslVersion);
    StateBuilder s;
    s.units = {MakeUnit()};
    FFPProgramGLES* plain = cache.Get(s.Key());
    s.state.alphaTestFunction = 5;
    FFPProgramGLES* tested = cache.Get(s.Key());
    EXPECT_NE(plain, tested);
    EXPECT_EQ(plain->vertexShader, tested->vertexShader);
    EXPECT_NE(plain->fragmentShader, tested->fragmentShader);
    // Asking again with the same key must return the same record, and the earlier pointer must
    // still be valid after a second program was added. Callers may hold on to records while the
    // cache grows.
    EXPECT_EQ(tested, cache.Get(s.Key()));
    s.state.alphaTestFunction = 0;
    EXPECT_EQ(plain, cache.Get(s.Key()));
    EXPECT_EQ(2u, cache.GetProgramCount());
    EXPECT_EQ(1u, cache.GetVertexShaderCount());
    cache.Clear();
    EXPECT_EQ(0u, cache.GetProgramCount());
    EXPECT_EQ(0u, cache.GetVertexShaderCount());
    EXPECT_EQ(0u, cache.GetFragmentShaderCount());
}

TEST_P(FixedFunctionOnMesa, ALinkFailureIsLoggedAndCachedAsProgramZero)
{
    // A vertex shader that doesn't write the varying the fragment reads.
    GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    // Neither text has a version directive, so both are GLSL ES 1.00, which a 3.0 context accepts
    // too, and the test can run on all three parameters. Each shader compiles on its own; the
    // mismatch appears only when they are linked.
    ASSERT_TRUE(
        CompileGLSLShader(vertex, 0, "attribute vec4 _glesVertex;\nvoid main(){gl_Position=_glesVertex;}\n"));
    ASSERT_TRUE(CompileGLSLShader(fragment, 1,
                                  "varying lowp vec4 v_missing;\nvoid main(){gl_FragColor=v_missing;}\n"));
    LogCapture log;
    FFPProgramGLES* record = CreateFFPProgram(vertex, fragment);
    // A failed link still yields a record, with program 0. That lets a failure be remembered like
    // any other result instead of being tried again at each draw.
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(0u, record->program);
    EXPECT_TRUE(log.Contains("GLSL error"));
    // Applying the failed record must get by without uniform locations and leave program 0
    // current.
    ApplyFFPProgram(*record, m_State, BuiltinShaderParamValues());
    EXPECT_EQ(0u, m_State.currentProgram);
    DestroyFFPProgram(record);
    // The shaders are deleted here because a record does not own them; in the cache one shader can
    // belong to several programs.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

// The 3.0 context runs twice, with plain uniforms and with uniform blocks. The 2.0 context has no
// blocks, as its shading language lacks them.
INSTANTIATE_TEST_SUITE_P(Contexts, FixedFunctionOnMesa,
                         ::testing::Values(ContextCase{2, 200, false}, ContextCase{3, 300, false},
                                           ContextCase{3, 300, true}),
                         CaseName);

// ---------------------------------------------------------------------------
// Pixels. Each case draws one 8x8 tile: a quad over the whole tile at depth
// 0.5, texture coordinates 0..1 over a 2x2 texture sampled nearest, so each
// 4x4 quadrant of a tile shows one texel through the case's state. The
// expected colour of every pixel is computed here from the same formulas.

struct Color
{
    float r, g, b, a;
};

Color Clamp(Color c)
{
    // The operators below do not clamp, so intermediate values may go below 0 or above 1. The
    // expected formulas call this just where the pipeline itself would clamp.
    auto f = [](float v) { return std::min(1.0f, std::max(0.0f, v)); };
    return {f(c.r), f(c.g), f(c.b), f(c.a)};
}

Color operator*(Color x, Color y)
{
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
Color operator+(Color x, Color y)
{
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
Color operator*(Color x, float k)
{
    return {x.r * k, x.g * k, x.b * k, x.a * k};
}

// Texel (column, row), row 0 at the bottom.
const Color kTexels[2][2] = {{{0.9f, 0.2f, 0.1f, 1.0f}, {0.1f, 0.8f, 0.3f, 0.6f}},
                             {{0.2f, 0.3f, 0.9f, 0.3f}, {0.7f, 0.7f, 0.2f, 0.1f}}};
const Color kCubeFaces[6] = {{1.0f, 0.5f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f},
                             {1.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}};
const Color kClear = {0.0f, 0.0f, 0.0f, 0.0f};
const Color kVertexColor = {0.4f, 0.6f, 0.8f, 0.5f};
const Color kFFColor = {0.25f, 0.5f, 0.75f, 1.0f};
const Color kEnv0 = {0.5f, 0.25f, 1.0f, 0.5f};
const Color kEnv1 = {0.2f, 0.9f, 0.6f, 0.25f};

// What a case may change before its tile is drawn. The pointer to the built-in values has to be
// set before Vector() is called, which the draw loop does right after creating the object.
struct DrawSetup
{
    StateBuilder s;
    BuiltinShaderParamValues* builtins;
    float texMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float texCoordQ = 1.0f;

    void Vector(const char* name, float x, float y, float z, float w)
    {
        int index = -1;
        // This assertion leaves only this function, so a misspelt name would let the setup carry
        // on. The draw loop therefore checks for a fatal failure after running the setup.
        ASSERT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        builtins->SetVector(index, x, y, z, w);
    }
    void Vector(const char* name, Color c) { Vector(name, c.r, c.g, c.b, c.a); }
};

struct PixelCase
{
    const char* name;
    std::function<void(DrawSetup&)> setup;
    // The colour at a pixel showing texel t (t is kClear-free), or kClear
    // when the pixel is discarded.
    std::function<Color(Color texel, int column, int row)> expected;
};

// Fixed-function lighting of a vertex at eye position p with normal (0,0,1).
float PointFactor(float lightZ, float vertexZ, float quadAtten)
{
    // The quad's corners are at (±1, ±1, 0.5) and the light is on the z axis, so the squared
    // distance is the same at each corner and the tile gets one flat colour although lighting is
    // per vertex. For a light at z = 2, dz is 1.5 and the square 4.25; with attenuation 0.25 the
    // factor is 1 / 2.0625, about 0.485.
    const float dx = 1.0f, dy = 1.0f, dz = lightZ - vertexZ;
    const float distSqr = dx * dx + dy * dy + dz * dz;
    return 1.0f / (1.0f + quadAtten * distSqr);
}
float PointNdotL(float lightZ, float vertexZ)
{
    const float dz = lightZ - vertexZ;
    // With the normal along z, the cosine is dz over the distance: 1.5 / sqrt(4.25), about 0.728
    // for the light at z = 2.
    return dz / std::sqrt(2.0f + dz * dz);
}

const Color kEmission = {0.1f, 0.05f, 0.0f, 1.0f};
const Color kAmbient = {0.2f, 0.2f, 0.4f, 1.0f};
const Color kDiffuse = {0.6f, 0.8f, 0.4f, 0.7f};
const Color kSpecular = {0.3f, 0.1f, 0.2f, 1.0f};
const Color kModelAmbient = {0.5f, 0.5f, 0.5f, 1.0f};
const Color kLightColor = {0.9f, 0.7f, 0.5f, 1.0f};

// Sets everything the lighting cases have in common, including the colour of light 0. The light's
// type, position and attenuation are left to the case; without a light in the list, only emission
// and ambient remain.
void SetMaterial(DrawSetup& d)
{
    d.s.state.lighting = true;
    d.Vector("_glesFrontMaterial.emission", kEmission);
    d.Vector("_glesFrontMaterial.ambient", kAmbient);
    d.Vector("_glesFrontMaterial.diffuse", kDiffuse);
    d.Vector("_glesFrontMaterial.specular", kSpecular);
    d.Vector("_glesFrontMaterial.shininess", 8.0f, 8.0f, 8.0f, 8.0f);
    d.Vector("glstate_lightmodel_ambient", kModelAmbient);
    d.Vector("velmo_LightColor0", kLightColor);
}

// Each light's part is clamped, the sum is not (only the framebuffer clamps).
Color Lit(Color emission, Color ambient, Color diffuse, float diffuseFactor, Color extra = {0, 0, 0, 0})
{
    // For the directional case, red is 0.1 + 0.2 * 0.5 + 0.6 * 0.9 = 0.74. Specular goes in as the
    // extra term inside the clamp, since it belongs to the light's part: 0.54 + 0.27 = 0.81 there,
    // and the sum of 1.01 is cut to 1 by the framebuffer.
    Color c = emission + ambient * kModelAmbient + Clamp(diffuse * kLightColor * diffuseFactor + extra);
    // Alpha comes from the diffuse material alone; the sums of the line before would add up the
    // alphas of emission, ambient and light as well.
    c.a = diffuse.a;
    return c;
}

Color Fogged(Color c, float factor, Color fog)
{
    // Fog blends the three colour channels and leaves alpha as it was, which is why the alpha
    // weights are 1 and 0. With factor 0.75, a red of 0.9 becomes 0.9 * 0.75 + 0.3 * 0.25 = 0.75.
    Color f = {factor, factor, factor, 1.0f};
    Color inverse = {1.0f - factor, 1.0f - factor, 1.0f - factor, 0.0f};
    return c * f + fog * inverse;
}

const Color kFogColor = {0.3f, 0.3f, 0.9f, 1.0f};

std::vector<PixelCase> PixelCases()
{
    const uint32_t replace = kReplaceTexture;
    // Cases are laid out in this order, six to a row, both on the framebuffer and in the stored
    // image. Inserting one moves the tiles behind it, and adding one changes the image, so the
    // stored reference has to follow.
    std::vector<PixelCase> cases = {
        {"constant colour", [](DrawSetup&) {}, [](Color, int, int) { return kFFColor; }},
        {"vertex colour", [](DrawSetup& d) { d.s.state.vertexColor = true; },
         [](Color, int, int) { return kVertexColor; }},
        {"replace", [=](DrawSetup& d) { d.s.units = {MakeUnit(replace)}; },
         [](Color t, int, int) { return t; }},
        {"modulate",
         [](DrawSetup& d)
         {
             d.s.state.vertexColor = true;
             d.s.units = {MakeUnit(kModulateTexturePrevious, kModulateTexturePrevious)};
         },
         [](Color t, int, int) { return t * kVertexColor; }},
        {"add", [](DrawSetup& d) { d.s.units = {MakeUnit(Combine2(2, 1, 0, 0, 0))}; },
         [](Color t, int, int) { return Clamp(t + kFFColor); }},
        {"add signed", [](DrawSetup& d) { d.s.units = {MakeUnit(Combine2(3, 1, 0, 0, 0))}; },
         [](Color t, int, int) {
             return Clamp(t + kFFColor + Color{-0.5f, -0.5f, -0.5f, -0.5f});
         }},
        {"subtract", [](DrawSetup& d) { d.s.units = {MakeUnit(Combine2(4, 0, 0, 1, 0))}; },
         [](Color t, int, int) { return Clamp(kFFColor + t * -1.0f); }},
        {"lerp by texture alpha", [](DrawSetup& d) { d.s.units = {MakeUnit(Combine3(0, 1, 0, 0, 0, 1, 0))}; },
         [](Color t, int, int) { return t * t.a + kFFColor * (1.0f - t.a); }},
        {"dot3 with texture alpha",
         [](DrawSetup& d) { d.s.units = {MakeUnit(Combine2(6, 1, 0, 0, 0), Combine2(6, 1, 0, 0, 0))}; },
         [](Color t, int, int)
         {
             // For the texel (0.2, 0.3, 0.9) the products are 0.075, 0 and 0.1, and four times
             // their sum is 0.7. For (0.9, 0.2, 0.1) the sum is negative and clamps to 0. Alpha
             // stays that of the texture.
             float v = 4.0f * ((t.r - 0.5f) * (kFFColor.r - 0.5f) + (t.g - 0.5f) * (kFFColor.g - 0.5f) +
                               (t.b - 0.5f) * (kFFColor.b - 0.5f));
             v = std::min(1.0f, std::max(0.0f, v));
             return Color{v, v, v, t.a};
         }},
        {"multiply-add with the constant's alpha",
         [](DrawSetup& d)
         {
             d.Vector("_glesTextureEnvColor0", kEnv0);
             d.s.units = {MakeUnit(Combine3(1, 1, 0, 0, 0, 2, 0))};
         },
         [](Color t, int, int) { return Clamp(t * kEnv0.a + kFFColor); }},
        {"modulate, scale 2",
         [](DrawSetup& d)
         {
             d.s.state.vertexColor = true;
             d.s.units = {MakeUnit(Combine2(1, 1, 0, 0, 0, 2))};
         },
         [](Color t, int, int) { return Clamp(t * kVertexColor * 2.0f); }},
        {"inverted colour, separate inverted alpha",
         [](DrawSetup& d) { d.s.units = {MakeUnit(Combine2(0, 1, 2), Combine2(0, 1, 3))}; },
         [](Color t, int, int) {
             return Color{1.0f - t.r, 1.0f - t.g, 1.0f - t.b, 1.0f - t.a};
         }},
        {"texture times constant",
         [](DrawSetup& d)
         {
             d.Vector("_glesTextureEnvColor0", kEnv0);
             d.s.units = {MakeUnit(Combine2(1, 1, 0, 2, 0))};
         },
         [](Color t, int, int) { return t * kEnv0; }},
        {"two stages",
         [=](DrawSetup& d)
         {
             d.Vector("_glesTextureEnvColor1", kEnv1);
             // Stage 1 multiplies the previous result by its own constant and never reads its
             // texture. Only the constant of index 1 is set, so taking the one of stage 0 would
             // give a wrong colour.
             d.s.units = {MakeUnit(replace), MakeUnit(Combine2(1, 0, 0, 2, 0))};
         },
         [](Color t, int, int) { return t * kEnv1; }},
        {"directional light",
         [](DrawSetup& d)
         {
             SetMaterial(d);
             d.s.lights = {1};
             d.Vector("velmo_LightPosition0", 0, 0, 1, 0);
         },
         [](Color, int, int) { return Lit(kEmission, kAmbient, kDiffuse, 1.0f); }},
        {"directional light, specular",
         [](DrawSetup& d)
         {
             SetMaterial(d);
             d.s.state.separateSpecular = true;
             d.s.lights = {1};
             // Light, normal and viewing axis coincide, so the highlight is at its peak, where any
             // exponent leaves it at 1. That is why the expected value has no power term.
             d.Vector("velmo_LightPosition0", 0, 0, 1, 0);
         },
         [](Color, int, int) { return Lit(kEmission, kAmbient, kDiffuse, 1.0f, kSpecular * kLightColor); }},
        {"point light",
         [](DrawSetup& d)
         {
             SetMaterial(d);
             d.s.lights = {2};
             d.Vector("velmo_LightPosition0", 0, 0, 2, 1);
             d.Vector("velmo_LightAtten0", 0, 0, 0.25f, 0);
         },
         [](Color, int, int) {
             return Lit(kEmission, kAmbient, kDiffuse,
                        PointFactor(2.0f, 0.5f, 0.25f) * PointNdotL(2.0f, 0.5f));
         }},
        {"spot light",
         [](DrawSetup& d)
         {
             SetMaterial(d);
             d.s.lights = {0};
             d.Vector("velmo_LightPosition0", 0, 0, 2, 1);
             d.Vector("velmo_SpotDirection0", 0, 0, 1, 0);
             d.Vector("velmo_LightAtten0", 0.5f, 2.0f, 0.25f, 0);
         },
         [](Color, int, int)
         {
             const float rho = PointNdotL(2.0f, 0.5f);
             // The spot direction and the normal are both (0, 0, 1), so one cosine, about 0.728,
             // serves as the cone's measure and as the diffuse factor. The attenuation vector
             // gives the cone's threshold in x and its scale in y: (0.728 - 0.5) * 2 is about
             // 0.455.
             const float spot = std::min(1.0f, std::max(0.0f, (rho - 0.5f) * 2.0f));
             return Lit(kEmission, kAmbient, kDiffuse, PointFactor(2.0f, 0.5f, 0.25f) * spot * rho);
         }},
        {"colour material ambient and diffuse",
         [](DrawSetup& d)
         {
             SetMaterial(d);
             d.s.state.vertexColor = true;
             d.s.state.colorMaterial = 2;
             d.s.lights = {1};
             d.Vector("velmo_LightPosition0", 0, 0, 1, 0);
         },
         [](Color, int, int) { return Lit(kEmission, kVertexColor, kVertexColor, 1.0f); }},
        {"colour material emission, lit texture",
         [](DrawSetup& d)
         {
             SetMaterial(d);
             d.s.state.vertexColor = true;
             d.s.state.colorMaterial = 1;
             d.s.lights = {1};
             d.Vector("velmo_LightPosition0", 0, 0, 1, 0);
             d.s.units = {MakeUnit(kModulateTexturePrevious, kModulateTexturePrevious)};
         },
         [](Color t, int, int) { return t * Lit(kVertexColor, kAmbient, kDiffuse, 1.0f); }},
        {"lighting without lights", [](DrawSetup& d) { SetMaterial(d); },
         [](Color, int, int)
         {
             Color c = kEmission + kAmbient * kModelAmbient;
             c.a = kDiffuse.a;
             return c;
         }},
        {"linear fog",
         [=](DrawSetup& d)
         {
             d.s.fog = 1;
             d.s.units = {MakeUnit(replace)};
             // factor = z * -1/(end-start) + end/(end-start), start 0, end 2
             d.Vector("_glesFogParams", 0, 0, -0.5f, 1.0f);
             d.Vector("_glesFogColor", kFogColor);
         },
         [](Color t, int, int) { return Fogged(t, 0.75f, kFogColor); }},
        {"exponential fog",
         [](DrawSetup& d)
         {
             d.s.fog = 2;
             // The number 1.442695 is 1 / ln 2, which turns a power of two into a power of e:
             // 2^-(1.5 * 1.442695 * z) equals e^-(1.5 * z). At z = 0.5 the factor is about 0.472.
             d.Vector("_glesFogParams", 0, 1.5f * 1.442695f, 0, 0);
             d.Vector("_glesFogColor", kFogColor);
         },
         [](Color, int, int) { return Fogged(kFFColor, std::exp(-1.5f * 0.5f), kFogColor); }},
        {"exponential squared fog",
         [](DrawSetup& d)
         {
             d.s.fog = 3;
             d.s.state.vertexColor = true;
             // Here the value is squared together with z, so the conversion is the square root, 1
             // / sqrt(ln 2) = 1.2011224. At z = 0.5 the exponent is -(0.75 * 0.75), a factor of
             // about 0.570.
             d.Vector("_glesFogParams", 1.5f * 1.2011224f, 0, 0, 0);
             d.Vector("_glesFogColor", kFogColor);
         },
         [](Color, int, int) { return Fogged(kVertexColor, std::exp(-(0.75f * 0.75f)), kFogColor); }},
        {"alpha test greater than 0.5",
         [=](DrawSetup& d)
         {
             d.s.units = {MakeUnit(replace)};
             d.s.state.alphaTestFunction = 5;
             d.Vector("_glesAlphaTestReference", 0.5f, 0.5f, 0.5f, 0.5f);
         },
         [](Color t, int, int) { return t.a > 0.5f ? t : kClear; }},
        {"alpha test never", [](DrawSetup& d) { d.s.state.alphaTestFunction = 1; },
         [](Color, int, int) { return kClear; }},
        {"texture matrix shifts u by half",
         [=](DrawSetup& d)
         {
             d.s.units = {MakeUnit(replace, replace, 2, 0, false)};
             // Matrices are column-major, so element 12 is the translation in x. Moving u by 0.5
             // shows column 1 in the left half; the right half runs past 1 and wraps to column 0
             // through the default repeat mode.
             d.texMatrix[12] = 0.5f;
         },
         [](Color, int column, int row) { return kTexels[1 - column][row]; }},
        {"projected coordinates divide by w",
         [=](DrawSetup& d)
         {
             d.s.units = {MakeUnit(replace, replace, 2, 0, false, true)};
             // (2u, 2v, 0, 2): only the divide brings back (u, v).
             d.texCoordQ = 2.0f;
         },
         [](Color t, int, int) { return t; }},
        {"object-linear texgen", [=](DrawSetup& d) { d.s.units = {MakeUnit(replace, replace, 2, 2)}; },
         [](Color t, int, int) { return t; }},
        {"cube map without texgen", [=](DrawSetup& d) { d.s.units = {MakeUnit(replace, replace, 4)}; },
         [](Color, int, int) { return kCubeFaces[0]; }},
    };
    return cases;
}

TEST_P(FixedFunctionOnMesa, GeneratedProgramsDrawWhatFixedFunctionWould)
{
    const std::vector<PixelCase> cases = PixelCases();
    const int tile = 8, columns = 6;
    // Rounds up, so a row that is only partly filled still gets its height: 30 cases make 5 rows,
    // and 31 would make 6.
    const int rows = static_cast<int>((cases.size() + columns - 1) / columns);
    const int width = tile * columns, height = tile * rows;

    GLuint target = 0, framebuffer = 0;
    glGenRenderbuffers(1, &target);
    glBindRenderbuffer(GL_RENDERBUFFER, target);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target);
    ASSERT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    // The clear colour equals kClear, so a discarded pixel reads back as exactly the value its
    // case expects.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    GLuint textures[2] = {};
    glGenTextures(2, textures);
    uint8_t texels[16];
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
        {
            const Color& c = kTexels[column][row];
            // The upload wants rows from the bottom up with columns running fastest, while the
            // table is indexed by column first, so the indices change places here.
            uint8_t* p = texels + (row * 2 + column) * 4;
            p[0] = static_cast<uint8_t>(std::lround(c.r * 255));
            p[1] = static_cast<uint8_t>(std::lround(c.g * 255));
            p[2] = static_cast<uint8_t>(std::lround(c.b * 255));
            p[3] = static_cast<uint8_t>(std::lround(c.a * 255));
        }
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // The default minifying filter uses mipmaps. With just one level uploaded, the texture would
    // be incomplete and not sample its texels. Nearest filtering also keeps the quadrants from
    // blending into one another.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_CUBE_MAP, textures[1]);
    for (int face = 0; face < 6; ++face)
    {
        const Color& c = kCubeFaces[face];
        uint8_t p[4] = {static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255),
                        static_cast<uint8_t>(c.b * 255), static_cast<uint8_t>(c.a * 255)};
        // The six face targets have consecutive values starting at +X, so the face number can be
        // added. Converting by truncation makes 0.5 into 127 where the comparison expects 128,
        // which the tolerance covers.
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     p);
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Matrices in uniform blocks are the device's job; drawing here writes
    // plain uniforms.
    m_Caps.gles.builtinsInUniformBlocks = false;
    FFPProgramCache cache(GetParam().glslVersion);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    for (size_t index = 0; index < cases.size(); ++index)
    {
        const PixelCase& c = cases[index];
        SCOPED_TRACE(c.name);
        // Created anew for each case, so a light, fog or constant colour set by one cannot reach
        // the next.
        BuiltinShaderParamValues builtins;
        DrawSetup d;
        d.builtins = &builtins;
        d.Vector("_glesFFColor", kFFColor);
        c.setup(d);
        if (HasFatalFailure())
            return;
        FFPProgramKey key = d.s.Key();
        FFPProgramGLES* record = cache.Get(key);
        ASSERT_NE(0u, record->program) << GenerateFFPVertexProgram(key, GetParam().glslVersion)
                                       << GenerateFFPFragmentProgram(key, GetParam().glslVersion);
        // Comes before the matrix uploads, because glUniform calls write to the program that is
        // current.
        ApplyFFPProgram(*record, m_State, builtins);
        const BuiltinMatrixParamSlot* slots = record->params->GetStateMatrixSlots();
        for (int m = 0; m < kBuiltinStateMatrixCount; ++m)
        {
            // A negative location means the program does not use that matrix.
            if (slots[m].location < 0)
                continue;
            // The last slot holds the 3x3 normal matrix and needs the 3x3 call; the 4x4 one would
            // raise a GL error and leave the uniform unset. Slots 6 to 13 are the texture matrices
            // of the eight stages, and the rest get the identity, so eye space and clip space both
            // match the vertex positions.
            if (m == kBuiltinStateMatrixCount - 1)
            {
                const float normal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
                glUniformMatrix3fv(slots[m].location, 1, GL_FALSE, normal);
            }
            else if (m >= 6 && m <= 13)
                glUniformMatrix4fv(slots[m].location, 1, GL_FALSE, d.texMatrix);
            else
                glUniformMatrix4fv(slots[m].location, 1, GL_FALSE, identity);
        }
        for (int unit = 0; unit < 2; ++unit)
        {
            glActiveTexture(GL_TEXTURE0 + unit);
            // Two units are enough, as no case has more than two stages. A unit beyond the key's
            // stage count gets the 2D texture.
            const bool cube = key.stageCount > unit && (key.cubeStageMask >> unit) & 1;
            glBindTexture(cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, textures[cube ? 1 : 0]);
        }
        glActiveTexture(GL_TEXTURE0);

        const float q = d.texCoordQ;
        const float positions[] = {-1, -1, 0.5f, 1, 1, -1, 0.5f, 1, -1, 1, 0.5f, 1, 1, 1, 0.5f, 1};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        // The coordinates are (u * q, v * q, 0, q), in the strip's order of bottom left, bottom
        // right, top left, top right. With q = 1 they are plain coordinates; with q = 2 they are
        // wrong until divided by the last component.
        const float planeUVs[] = {0, 0, 0, q, q, 0, 0, q, 0, q, 0, q, q, q, 0, q};
        // Cube stages look along +X.
        const float cubeUVs[] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
        // Stage 0 decides for both coordinate sets, since the cube case has a single stage.
        const float* uvs = (key.cubeStageMask & 1) ? cubeUVs : planeUVs;
        const float colors[] = {kVertexColor.r, kVertexColor.g, kVertexColor.b, kVertexColor.a,
                                kVertexColor.r, kVertexColor.g, kVertexColor.b, kVertexColor.a,
                                kVertexColor.r, kVertexColor.g, kVertexColor.b, kVertexColor.a,
                                kVertexColor.r, kVertexColor.g, kVertexColor.b, kVertexColor.a};
        // With no buffer bound, the pointers refer to client memory. The arrays are read at the
        // draw call, so they have to stay alive until then, which they do as locals of this loop
        // body.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, positions);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, colors);
        glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, 0, normals);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 0, uvs);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 0, uvs);
        for (int a = 0; a < 5; ++a)
        {
            // Without a vertex colour the program has to get its colour from _glesFFColor, so the
            // array is not offered to it.
            if (a == 1 && !d.s.state.vertexColor)
                glDisableVertexAttribArray(a);
            else
                glEnableVertexAttribArray(a);
        }
        // Case 7, for example, is drawn at (8, 8): second column, second row from the bottom. The
        // quad fills clip space, so the viewport alone confines it to its tile.
        const int x = static_cast<int>(index % columns) * tile, y = static_cast<int>(index / columns) * tile;
        glViewport(x, y, tile, tile);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        for (int a = 0; a < 5; ++a)
            glDisableVertexAttribArray(a);
    }

    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL keeps an error until it is asked for, so this one check covers the setup and the draws
    // above as well as the read.
    ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    for (size_t index = 0; index < cases.size(); ++index)
    {
        const PixelCase& c = cases[index];
        const int x0 = static_cast<int>(index % columns) * tile,
                  y0 = static_cast<int>(index / columns) * tile;
        int mismatches = 0;
        for (int py = 0; py < tile && mismatches < 3; ++py)
            for (int px = 0; px < tile && mismatches < 3; ++px)
            {
                // Integer division splits the tile in half: pixels 0 to 3 give 0 and 4 to 7 give
                // 1, the same quadrant that nearest sampling chooses at the pixel centre.
                const int column = px * 2 / tile, row = py * 2 / tile;
                const Color want = Clamp(c.expected(kTexels[column][row], column, row));
                const uint8_t* got = &pixels[static_cast<size_t>(((y0 + py) * width + x0 + px) * 4)];
                const float wantChannels[4] = {want.r, want.g, want.b, want.a};
                for (int ch = 0; ch < 4; ++ch)
                {
                    const int expected = static_cast<int>(std::lround(wantChannels[ch] * 255.0f));
                    // Two steps of 255 leave room for low-precision arithmetic and for rounding in
                    // the texture upload and in the framebuffer.
                    if (std::abs(expected - got[ch]) > 2)
                    {
                        ADD_FAILURE() << c.name << ": pixel (" << px << ", " << py << ") channel " << ch
                                      << " is " << int(got[ch]) << ", expected " << expected;
                        ++mismatches;
                        // Leaves the channel loop, so a pixel is reported once. With the limit of
                        // three per case, a case that is wrong all over does not flood the output.
                        break;
                    }
                }
            }
    }
    // GL returns the bottom row first and image files start at the top. The flip changes the
    // buffer in place, so it has to wait until the comparison above, which counts rows from the
    // bottom, is finished.
    FlipRowsRGBA(pixels, width, height);
    EXPECT_TRUE(MatchesReferenceImage("GLES/fixed-function.png", pixels.data(), width, height, 2));

    // The programs and shaders are released here, while the context that made them is still
    // current.
    cache.Clear();
    glDeleteTextures(2, textures);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &target);
}
} // namespace
