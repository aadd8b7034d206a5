// Program text for Metal: the fixed-function generator's statements for the
// keys that matter, the structure of every generated text (braces, entry
// points, every member read is declared) and a syntax check with clang++
// against a small header of our own; the fog patches of sub-program text and
// the programs made from it.
#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/MetalFixedFunction.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>

namespace
{
// Combiner words: source B bits 0-1, A bits 16-17, operation bits 8-15,
// scale bits 24-31; three-argument forms set bit 15.
uint32_t Combiner(int op, int a, int b, int scale = 1, int modA = 0, int modB = 0)
{
    // The masks are left to the caller, so each argument must fit its field: sources and modifiers
    // take two bits each. Combiner(1, kTexture, kPrimary) packs 3, 1 << 8, 1 << 16 and 1 << 24
    // into 0x01010103. An operation of 128 or more would set bit 15 and turn the word into a
    // three-argument form.
    return uint32_t(b) | uint32_t(modB) << 2 | uint32_t(op) << 8 | uint32_t(a) << 16 | uint32_t(modA) << 18 |
           uint32_t(scale) << 24;
}
uint32_t Combiner3(int selector, int a, int b, int c)
{
    // The third source takes bits 8-9, where the two-argument form keeps its operation, so the
    // operation moves to the selector in bits 13-14. Combiner3(0, kTexture, kPrev, kConstant)
    // gives 0x01018200. The scale is fixed at 1, and a selector above 3 would run into bit 15 and
    // beyond.
    return uint32_t(b) | uint32_t(c) << 8 | 0x8000u | uint32_t(selector) << 13 | uint32_t(a) << 16 | 1u << 24;
}
// The values are the two-bit source codes of the combiner words. In stage 0 there is no earlier
// result, so the previous colour starts as the interpolated vertex colour, which the first example
// key below checks.
const int kPrev = 0, kTexture = 1, kConstant = 2, kPrimary = 3;

FixedFunctionStateKeyMetal Key()
{
    FixedFunctionStateKeyMetal k;
    // Clearing the whole object, padding included, lets a test set just the fields it is about.
    // The key has to stay a plain structure of bytes for this to be valid.
    std::memset(&k, 0, sizeof(k));
    return k;
}
FixedFunctionStateKeyMetal OneStage(uint32_t color, uint32_t alpha)
{
    FixedFunctionStateKeyMetal k = Key();
    k.stageCount = 1;
    k.colorCombiners[0] = color;
    k.alphaCombiners[0] = alpha;
    return k;
}

// The search resumes one character after the last hit, so overlapping matches count: "aa" occurs
// twice in "aaa". The piece must not be empty, since an empty one matches at every position.
size_t Count(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// The members a struct declares ("struct NAME\n{ ... };").
std::set<std::string> Members(const std::string& text, const std::string& name)
{
    std::set<std::string> members;
    // The newline before the brace is part of the match. It fits the fixed-function generator's
    // layout; the sub-program texts below put the brace on the same line and would yield an empty
    // set. An empty set makes each read of that object fail in CheckStructure.
    const size_t at = text.find("struct " + name + "\n{");
    if (at == std::string::npos)
        return members;
    const size_t end = text.find("};", at);
    const std::string body = text.substr(at, end - at);
    // Takes one plain declaration with an optional attribute, such as "\tfloat4\tpos
    // [[attribute(0)]];", and captures the name. The regex is static because compiling one is
    // costly and the pattern does not change between calls.
    static const std::regex member(
        R"([\t ]+[A-Za-z0-9_<>]+[\t ]+([A-Za-z_][A-Za-z0-9_]*)( \[\[[^\]]*\]\])?;)");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), member); it != std::sregex_iterator(); ++it)
        members.insert((*it)[1].str());
    return members;
}

// Every "object.member" read of the text names a member the object's struct
// declares; braces balance; the entry points exist.
void CheckStructure(const std::string& text)
{
    int depth = 0;
    for (char c : text)
    {
        depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        // Testing the depth at each character catches a text like "}{", whose final sum is zero.
        // The assertion returns from this helper alone, so the calling test goes on with its next
        // text.
        ASSERT_GE(depth, 0) << text;
    }
    EXPECT_EQ(depth, 0) << text;
    EXPECT_NE(text.find("vertex ffpMtlVProgOutput ffpMtlVProgMain("), std::string::npos);
    EXPECT_NE(text.find("fragment ffpMtlFShaderOutput ffpMtlFShaderMain("), std::string::npos);
    // Both programs call their objects mtl_u, mtl_i and mtl_o but give them different structures,
    // so the text is cut in two and each half is checked against its own. The marker must be
    // present: without it the second substr starts at npos and throws.
    const std::string vertex = text.substr(0, text.find("/* Fragment Shader */"));
    const std::string fragment = text.substr(text.find("/* Fragment Shader */"));
    struct Reads
    {
        const std::string* text;
        const char* object;
        const char* structName;
    };
    const Reads reads[] = {
        {&vertex, "mtl_u", "ffpMtlVProgUniform"},   {&vertex, "mtl_i", "ffpMtlVProgInput"},
        {&vertex, "mtl_o", "ffpMtlVProgOutput"},    {&fragment, "mtl_u", "ffpMtlFShaderUniform"},
        {&fragment, "mtl_i", "ffpMtlFShaderInput"}, {&fragment, "mtl_o", "ffpMtlFShaderOutput"},
    };
    for (const Reads& r : reads)
    {
        const std::set<std::string> declared = Members(*r.text, r.structName);
        // Captures just the first name after the object. In "mtl_i.texcoord0.xy" that is
        // texcoord0, and the swizzle is not mistaken for a member.
        const std::regex use(std::string(r.object) + R"(\.([A-Za-z_][A-Za-z0-9_]*))");
        for (auto it = std::sregex_iterator(r.text->begin(), r.text->end(), use);
             it != std::sregex_iterator(); ++it)
            EXPECT_TRUE(declared.count((*it)[1].str())) << r.object << "." << (*it)[1].str() << "\n"
                                                        << *r.text;
    }
}

bool ClangInstalled()
{
    // The shell is asked once per process and the answer kept, since both CompilesWithClang and
    // the skip macro call this repeatedly.
    static const bool installed = std::system("command -v clang++ > /dev/null 2>&1") == 0;
    return installed;
}

// A test whose texts went unchecked for want of a compiler ends skipped,
// saying so, once its structural checks have run (scripts/setup --fuzz
// installs clang).
#define SKIP_WHEN_NO_CLANG()                                                                                 \
    if (!ClangInstalled())                                                                                   \
    GTEST_SKIP() << "clang++ is not installed: the structure was checked, the syntax was not"

// clang++ -fsyntax-only of the text against our own metal_stdlib; true when
// no compiler is installed (the test then ends skipped).
bool CompilesWithClang(const std::string& text, std::string& errors)
{
    // Errors is left as it was on this path and when the temporary file cannot be made; it is
    // replaced only after a compiler run.
    if (!ClangInstalled())
        return true;
    // mkstemp fills in the X characters in place and creates the file, so the string must be
    // writable and path holds the real name afterwards. The descriptor is closed at once because
    // the stream below opens the file again by name.
    std::string path = TestTemporaryPath("velmo-metal-XXXXXX");
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return false;
    close(fd);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before clang++ reads it. A named stream could still hold text in its buffer.
    std::ofstream(path) << text;
    const std::string log = std::string(path) + ".log";
    // The temporary file has no extension, so -x c++ has to name the language. The include
    // directory is where <metal_stdlib> is found. A function that can end without returning a
    // value is raised from a warning to an error, and both output streams go to the log.
    const std::string command =
        std::string("clang++ -std=c++17 -fsyntax-only -Werror=return-type -x c++ -I ") + VELMO_SOURCE_DIR +
        "/Tests/Fixtures/MetalShaderHeader " + path + " > " + log + " 2>&1";
    const bool ok = std::system(command.c_str()) == 0;
    std::ifstream in(log);
    errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    std::remove(log.c_str());
    return ok;
}

TEST(MetalFixedFunctionText, TheSimplestKeyReadsOnlyThePositionAndWritesTheConstantColour)
{
    FixedFunctionStateKeyMetal k = Key();
    k.flags = 0x010 | 0x004;
    const std::string text = GenerateFFPMetalSource(k);
    // rfind with position 0 can match only at the start, so this says that the text begins with
    // the preamble, not merely that it contains it.
    EXPECT_EQ(text.rfind("#include <metal_stdlib>\nusing namespace metal;\n\n\n/* Vertex Program */\n\n", 0),
              0u);
    EXPECT_EQ(Count(text, "[[attribute("), 1u);
    EXPECT_NE(text.find("struct ffpMtlVProgInput\n{\n\tfloat4\tpos [[attribute(0)]];\n};\n"),
              std::string::npos);
    EXPECT_NE(text.find("\tfloat4 vertexColor = mtl_u.ff_color;\n"), std::string::npos);
    EXPECT_NE(text.find("    mtl_o.v_color = vertexColor;\n\treturn mtl_o;\n};\n"), std::string::npos);
    EXPECT_NE(
        text.find("    float4 color = mtl_i.v_color;\n\tmtl_o.fragData0 = color;\n\treturn mtl_o;\n};\n"),
        std::string::npos);
    // With neither lighting nor fog in the key, nothing needs the eye-space position, so the text
    // must not compute it.
    EXPECT_EQ(text.find("eyePosition"), std::string::npos);
}

TEST(MetalFixedFunctionText, CombinerStatementsForTheExampleKeys)
{
    struct Case
    {
        const char* what;
        FixedFunctionStateKeyMetal key;
        std::vector<std::string> pieces;
    };
    FixedFunctionStateKeyMetal greater =
        OneStage(Combiner(1, kTexture, kPrimary), Combiner(1, kTexture, kPrimary));
    // The generated statement is the negation of the test: "greater" keeps a fragment when its
    // alpha exceeds the reference, so the text discards when alpha is less than or equal to it.
    greater.alphaTest = 5;
    FixedFunctionStateKeyMetal projected = OneStage(Combiner(0, kTexture, 0), Combiner(0, kTexture, 0));
    projected.texGen[0] = 2;
    FixedFunctionStateKeyMetal noTexture = OneStage(Combiner(0, kPrimary, 0), Combiner(0, kPrimary, 0));
    noTexture.stageCount = 2;
    noTexture.colorCombiners[1] = noTexture.alphaCombiners[1] = Combiner(0, kPrev, 0);
    // One bit per stage: 2 is bit 1, so stage 1 declares a texturecube while stage 0 keeps a
    // texture2d. Neither stage's combiner reads a texture, which shows that the declarations
    // follow the stage count and this mask.
    noTexture.cubeMask = 2;
    FixedFunctionStateKeyMetal stage5 = Key();
    stage5.stageCount = 6;
    // Every stage reads its constant colour, so the last one needs textureEnvColor5. The uniform
    // block has to declare as many of these as there are stages in use.
    for (int i = 0; i < 6; ++i)
        stage5.colorCombiners[i] = stage5.alphaCombiners[i] = Combiner(1, kPrev, kConstant);
    // Equal colour and alpha words give a single rgba statement; different words give one
    // statement for rgb and one for a. The pieces are matched exactly, tabs and spaces included,
    // so a change of indentation in the generator fails here as well.
    const Case cases[] = {
        {"modulate texture by the vertex colour, one word for both",
         OneStage(Combiner(1, kTexture, kPrimary), Combiner(1, kTexture, kPrimary)),
         {"        color = (texture).rgba * (mtl_i.v_color).rgba;\n",
          "\t\tfloat4 texture = tex0.sample(smp0, mtl_i.texcoord0.xy);\n",
          "\t\tfloat4 prev = mtl_i.v_color;\n"}},
        {"scale 2",
         OneStage(Combiner(1, kTexture, kPrimary, 2), Combiner(1, kTexture, kPrimary, 2)),
         {"        color = (texture).rgba * (mtl_i.v_color).rgba * float(2.0);\n"}},
        {"different colour and alpha words",
         OneStage(Combiner(2, kTexture, kPrimary), Combiner(0, kConstant, 0, 1, 1)),
         {"        color.rgb = ((texture).rgb + (mtl_i.v_color).rgb);\n",
          "        color.a = (mtl_u.textureEnvColor0).a;\n"}},
        {"one minus alpha of the texture",
         OneStage(Combiner(0, kTexture, 0, 1, 3), Combiner(0, kTexture, 0, 1, 3)),
         {"        color = (float4(1.0) - texture).aaaa;\n"}},
        {"lerp of three arguments",
         OneStage(Combiner3(0, kTexture, kPrev, kConstant), Combiner3(0, kTexture, kPrev, kConstant)),
         {"        color = mix((prev).rgba, (texture).rgba, (mtl_u.textureEnvColor0).a);\n"}},
        {"alpha test greater",
         greater,
         {"    if(color.a <= mtl_u.alphaTestReference.a)\n        discard_fragment();\n"}},
        {"texgen 2 samples the projected coordinate",
         projected,
         {"\tfloat2 texCoord0 = mtl_i.texcoord0.xy / mtl_i.texcoord0.w;\n",
          "\t\tfloat4 texture = tex0.sample(smp0, texCoord0.xy);\n", "\tfloat4 texcoord0;\n"}},
        {"stages without texture reads still declare their textures",
         noTexture,
         {"\ttexture2d<float> tex0 [[texture(0)]], sampler smp0 [[sampler(0)]],\n",
          "\ttexturecube<float> tex1 [[texture(1)]], sampler smp1 [[sampler(1)]],\n"}},
        {"stage 5 reads a constant colour its block declares",
         stage5,
         {"\tfloat4\ttextureEnvColor5;\n", "(mtl_u.textureEnvColor5).rgba"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string text = GenerateFFPMetalSource(c.key);
        for (const std::string& piece : c.pieces)
            EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n---\n" << text;
        CheckStructure(text);
    }
}

TEST(MetalFixedFunctionText, LightingLinesFollowTheColourMaterial)
{
    struct Case
    {
        const char* what;
        uint16_t material;
        const char* first;
        const char* diffuse;
    };
    const Case cases[] = {
        {"emission from the vertex", 0x040,
         "\tfloat3 color = vertexColor.rgb + mtl_u.mat_ambient.rgb * mtl_u.lightmodel_ambient.rgb;\n",
         "\tmat.diffuse = mtl_u.mat_diffuse;\n"},
        {"ambient and diffuse from the vertex", 0x020,
         "\tfloat3 color = mtl_u.mat_emission.rgb + vertexColor.rgb * mtl_u.lightmodel_ambient.rgb;\n",
         "\tmat.diffuse = vertexColor;\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FixedFunctionStateKeyMetal k = Key();
        // The operands are promoted to int, so the result is cast back to the width of the flags
        // field.
        k.flags = uint16_t(0x001 | 0x100 | c.material);
        k.lightCount = 2;
        // Four bits per light, the lowest first: light 0 reads 0, a spot light, and light 1 reads
        // 2, a point light. In the same way 0x111 in the next test makes three directional lights.
        k.lightTypes = 0x20; // spot, then point
        const std::string text = GenerateFFPMetalSource(k);
        EXPECT_NE(text.find(c.first), std::string::npos) << text;
        EXPECT_NE(text.find(c.diffuse), std::string::npos) << text;
        EXPECT_NE(text.find("\tcolor += computeSpotLight(light0, eyePosition, eyeNormal, mat);\n"),
                  std::string::npos);
        EXPECT_NE(text.find("\tcolor += computePointLight(light1, eyePosition, eyeNormal, mat);\n"),
                  std::string::npos);
        EXPECT_NE(text.find("    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n"), std::string::npos);
        CheckStructure(text);
    }
}

TEST(MetalFixedFunctionText, EveryGeneratedTextIsWellFormedAndPassesASyntaxCheck)
{
    std::vector<FixedFunctionStateKeyMetal> keys;
    FixedFunctionStateKeyMetal k = Key();
    k.flags = 0x010;
    keys.push_back(k);
    // Lit with specular, directional lights, normals bound, linear fog.
    k = OneStage(Combiner(1, kTexture, kPrimary), Combiner(1, kTexture, kPrimary));
    k.flags = 0x001 | 0x002 | 0x004 | 0x100;
    k.lightCount = 3;
    k.lightTypes = 0x111;
    k.fogMode = 1;
    keys.push_back(k);
    // Exponential fogs, cube reflection, sphere map, texture matrices.
    for (int fog : {2, 3})
    {
        k = Key();
        k.stageCount = 3;
        k.cubeMask = 1;
        k.texGen[0] = 4;
        k.texGen[1] = 1;
        k.texMatrixBits = 0x3 << 4;
        for (int i = 0; i < 3; ++i)
            k.colorCombiners[i] = k.alphaCombiners[i] = Combiner(1, kTexture, kPrev);
        k.fogMode = uint8_t(fog);
        // The two passes of the loop also cover two more alpha tests: fog mode 2 goes with test 1,
        // and fog mode 3 with test 7.
        k.alphaTest = uint8_t(fog == 2 ? 1 : 7);
        keys.push_back(k);
    }
    // Eight stages of every two- and three-argument operation and modifier.
    k = Key();
    k.stageCount = 8;
    const uint32_t words[8] = {Combiner(3, kTexture, kPrimary, 4),
                               Combiner(4, kPrev, kTexture, 1, 2),
                               Combiner(6, kTexture, kPrev),
                               Combiner(7, kTexture, kConstant),
                               Combiner3(1, kTexture, kPrev, kConstant),
                               Combiner3(3, kTexture, kPrev, kConstant),
                               Combiner3(2, kTexture, kPrev, kConstant),
                               Combiner(1, kConstant, kPrev, 1, 1, 3)};
    for (int i = 0; i < 8; ++i)
    {
        k.colorCombiners[i] = words[i];
        // The shift by three gives every stage a different alpha word from its colour word: stage
        // 0 pairs words 0 and 3, stage 5 pairs words 5 and 0. So each stage takes the split rgb
        // and a path, and each word is tried once in both roles.
        k.alphaCombiners[i] = words[(i + 3) % 8];
        k.texGen[i] = i == 5 ? 3 : 0;
    }
    keys.push_back(k);
    for (size_t i = 0; i < keys.size(); ++i)
    {
        SCOPED_TRACE(i);
        const std::string text = GenerateFFPMetalSource(keys[i]);
        CheckStructure(text);
        std::string errors;
        EXPECT_TRUE(CompilesWithClang(text, errors)) << errors << "\n---\n" << text;
        // The one-stage texts stand alone too.
        EXPECT_TRUE(CompilesWithClang(GenerateFFPMetalVertexSource(keys[i]), errors)) << errors;
        EXPECT_TRUE(CompilesWithClang(GenerateFFPMetalFragmentSource(keys[i]), errors)) << errors;
    }
    // Has to be the last statement, because GTEST_SKIP returns from the test and anything after it
    // would not run.
    SKIP_WHEN_NO_CLANG();
}

// ---- sub-program text and fog patches ----------------------------------------
const char* const kVertexText =
    "metal_vs\n"
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct xlatMtlShaderInput {\n  float4 _glesVertex [[attribute(0)]];\n};\n"
    "struct xlatMtlShaderOutput {\n  float4 gl_Position [[position]];\n};\n"
    "struct xlatMtlShaderUniform {\n  float4x4 glstate_matrix_mvp;\n};\n"
    "vertex xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
    "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n{\n"
    "  xlatMtlShaderOutput _mtl_o;\n"
    "  _mtl_o.gl_Position = (_mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex);\n"
    "  return _mtl_o;\n}\n";
// The line "metal_fs" is a header for GpuProgramMetal, not Metal source. The rest holds the
// anchors that the fragment patch looks for, so a change of wording or spacing here can make the
// patch refuse the text.
const char* const kFragmentText =
    "metal_fs\n"
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct xlatMtlShaderInput {\n  float4 xlv_COLOR;\n};\n"
    "struct xlatMtlShaderOutput {\n  half4 _glesFragData_0 [[color(0)]];\n};\n"
    "struct xlatMtlShaderUniform {\n  float4 _Color;\n};\n"
    "fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
    "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n{\n"
    "  xlatMtlShaderOutput _mtl_o;\n"
    "  _mtl_o._glesFragData_0 = half4(_mtl_i.xlv_COLOR * _mtl_u._Color);\n"
    "  return _mtl_o;\n}\n";

TEST(MetalFogPatches, EachPieceGoesInOnceAndAMissingAnchorFailsThePatch)
{
    for (int mode : {1, 2, 3})
    {
        SCOPED_TRACE(mode);
        std::string text = kVertexText;
        ASSERT_TRUE(PatchVertexProgramForFog(text, mode));
        EXPECT_EQ(Count(text, "struct metalFogStruct { float4 fogParams; };\n"), 1u);
        EXPECT_EQ(Count(text, "constant metalFogStruct& _mtl_fog [[buffer(6)]], "), 1u);
        EXPECT_EQ(Count(text, "  half fogVar;\n"), 1u);
        // The new member must land inside the output structure. That structure is closed before
        // the uniform structure begins, so coming before the latter is the sign of the right
        // place.
        EXPECT_LT(text.find("  half fogVar;\n"), text.find("struct xlatMtlShaderUniform"));
        EXPECT_EQ(Count(text, "_mtl_o.fogVar = saturate"), 1u);
        // The fog factor has to be stored before the structure is returned; after the return
        // statement the assignment would have no effect.
        EXPECT_LT(text.find("_mtl_o.fogVar"), text.find("return _mtl_o;"));
        std::string errors;
        // Skips the stage header, "metal_vs" and its newline, nine characters that are not C++ and
        // would fail the syntax check.
        EXPECT_TRUE(CompilesWithClang(text.substr(9), errors)) << errors << text;
    }
    std::string fragments[3];
    for (int mode : {1, 2, 3})
    {
        std::string text = kFragmentText;
        ASSERT_TRUE(PatchFragmentProgramForFog(text));
        fragments[mode - 1] = text;
        EXPECT_EQ(Count(text, "constant metalFogStruct& _mtl_fog [[buffer(1)]], "), 1u);
        // A fogVar of 1 keeps the fragment's own colour and 0 gives pure fog colour. The mode
        // matters only in the vertex program, which computes the factor, so one fragment text
        // serves all three modes.
        EXPECT_EQ(Count(text, "mix (_mtl_fog.fogColor.rgb, _mtl_o._glesFragData_0.rgb, _mtl_i.fogVar)"), 1u);
    }
    EXPECT_EQ(fragments[0], fragments[1]);
    EXPECT_EQ(fragments[1], fragments[2]);

    struct Missing
    {
        const char* anchor;
        bool vertex;
    };
    // Each entry is a piece of text that one of the patches needs in order to place its insertion.
    // With it gone the patch must return false, so that the caller does not get a half-patched
    // program.
    const Missing missing[] = {
        {"vertex xlatMtlShaderOutput", true},
        {"constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]", true},
        {"struct xlatMtlShaderOutput {", true},
        {"float4 gl_Position [[position]]", true},
        {"return _mtl_o;", true},
        {"fragment xlatMtlShaderOutput", false},
        {"struct xlatMtlShaderInput {", false},
        {"half4 _glesFragData_0 [[color(0)]]", false},
    };
    for (const Missing& m : missing)
    {
        SCOPED_TRACE(m.anchor);
        std::string text = m.vertex ? kVertexText : kFragmentText;
        const size_t at = text.find(m.anchor);
        // Guards the table itself: an anchor that no longer occurs in the text stops the test here
        // instead of making replace throw.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::strlen(m.anchor), "/* gone */");
        EXPECT_FALSE(m.vertex ? PatchVertexProgramForFog(text, 1) : PatchFragmentProgramForFog(text));
    }
    SKIP_WHEN_NO_CLANG();
}

TEST(MetalFogPatches, AnOutputStructureLeftOpenDoesNotTakeTheFogStructuresEnd)
{
    // A fuzzer's finding: the output structure is not closed before the
    // entry point, so the first "};" after it used to be the fog structure's.
    std::ifstream in(std::string(VELMO_SOURCE_DIR) +
                         "/Tests/Fixtures/Fuzz/MetalProgram/unclosed-output-struct",
                     std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Catches a fixture that could not be opened or is empty; pop_back on an empty string is
    // undefined.
    ASSERT_FALSE(text.empty());
    text.pop_back(); // the fuzzer's mode byte
    std::string patched = text;
    // Refusing this text is an acceptable result too. The counts are checked only when the patch
    // reports success.
    if (PatchVertexProgramForFog(patched, 1))
    {
        // Compared with the input's own count, not with 1, since the fixture may already contain
        // these lines.
        EXPECT_EQ(Count(patched, "struct metalFogStruct { float4 fogParams; };\n"),
                  Count(text, "struct metalFogStruct { float4 fogParams; };\n") + 1);
        EXPECT_EQ(Count(patched, "  half fogVar;\n"), Count(text, "  half fogVar;\n") + 1);
    }
}

class MetalProgramTest : public testing::Test
{
protected:
    void SetUp() override { MetalStandIn::Install(); }
    void TearDown() override { MetalStandIn::Uninstall(); }
};

TEST_F(MetalProgramTest, TheHeaderPicksTheStageAndAShortTextIsNotSupported)
{
    struct Case
    {
        std::string text;
        int type;
        bool supported;
    };
    std::string other = kFragmentText;
    // Replaces the eight header characters with eight others, so the newline and everything after
    // it stay where they were.
    other.replace(0, 8, "metal_xx");
    // Only the exact header "metal_vs" gives type 1; anything else, "metal_xx" and the too short
    // "metal_v" included, falls to type 2. Support is a separate matter: it takes a text with a
    // body and an entry point named xlatMtlMain.
    const Case cases[] = {
        {kVertexText, 1, true},
        {kFragmentText, 2, true},
        {other, 2, true},
        {"metal_vs", 1, false},
        {"metal_v", 2, false},
        {std::string(kVertexText).replace(std::string(kVertexText).find("xlatMtlMain"), 11, "otherMain"), 1,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 12));
        GpuProgramMetal* program = GpuProgramMetal::CreateFromText(c.text);
        // A text that cannot be used still yields an object, with its type set. Failure is
        // reported through IsSupported, not by a null pointer, and the caller deletes the object
        // either way.
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->ProgramType(), c.type);
        EXPECT_EQ(program->IsSupported(), c.supported);
        delete program;
    }
}

TEST_F(MetalProgramTest, FogVariantsAreMadeOnceAndAFailedOneIsRemembered)
{
    GpuProgramMetal* program = GpuProgramMetal::CreateFromText(kVertexText);
    // Taken after the program is created, so that the library of the plain text is not counted
    // among the variants.
    const int libraries = MetalStandIn::Device()->counts().libraries;
    const MTLRef<MTLFunction> plain = program->GetFunctionForFogMode(0);
    const MTLRef<MTLFunction> linear = program->GetFunctionForFogMode(1);
    EXPECT_NE(linear, plain);
    const MTLRef<MTLFunction> exp = program->GetFunctionForFogMode(2);
    EXPECT_NE(exp, linear);
    EXPECT_EQ(program->GetFunctionForFogMode(2), exp);
    // Mode 0 reuses the plain function and adds nothing, modes 1 and 2 build one library each, and
    // the second request for mode 2 is answered from what was kept: two in all.
    EXPECT_EQ(MetalStandIn::Device()->counts().libraries, libraries + 2);
    delete program;

    std::string noPosition = kVertexText;
    // The 31 characters are exactly the length of the searched piece. Dropping the attribute
    // removes an anchor of the vertex patch while the program still loads without fog.
    noPosition.replace(noPosition.find("float4 gl_Position [[position]]"), 31, "float4 gl_Position");
    program = GpuProgramMetal::CreateFromText(noPosition);
    ASSERT_TRUE(program->IsSupported());
    // When the patch fails the program falls back to the plain function, so drawing can continue
    // without fog. The failure is kept per mode: mode 2 has not been requested yet and is not
    // marked.
    EXPECT_EQ(program->GetFunctionForFogMode(1), program->Function(0));
    EXPECT_TRUE(program->VariantFailed(1));
    EXPECT_FALSE(program->VariantFailed(2));
    delete program;
}

TEST_F(MetalProgramTest, KeysThatDifferOnlyInLightTypesShareTheirFragmentProgram)
{
    FixedFunctionStateKeyMetal a = Key();
    a.flags = 0x001 | 0x100;
    a.lightCount = 1;
    a.lightTypes = 0x1;
    FixedFunctionStateKeyMetal b = a;
    b.lightTypes = 0x2;
    GpuProgramMetal *va = nullptr, *fa = nullptr, *vb = nullptr, *fb = nullptr;
    ASSERT_TRUE(GetFFPPrograms(a, va, fa));
    ASSERT_TRUE(GetFFPPrograms(b, vb, fb));
    // The light types change only the vertex text, so the fragment program is found again under
    // the second key while the vertex program is a new one.
    EXPECT_EQ(fa, fb);
    EXPECT_NE(va, vb);
    // Asking again with the first key, after another key has been served, must return the same
    // object. The test deletes none of these programs, as they are shared between calls.
    GpuProgramMetal *again = nullptr, *againFragment = nullptr;
    ASSERT_TRUE(GetFFPPrograms(a, again, againFragment));
    EXPECT_EQ(again, va);
}

TEST(MetalConstants, ValuesAreWrittenInTheParametersType)
{
    const float values[4] = {0.0f, 2.5f, -1.0f, 0.25f};
    uint8_t bytes[16];
    // A fill value that no write below produces, so an untouched byte can be recognised.
    std::memset(bytes, 0xAA, sizeof(bytes));
    WriteMetalConstant(bytes, 2, values, 4);
    // Type 2 writes one byte per value, 0 for zero and 1 for anything else, negatives and
    // fractions included. The fifth byte still holds the fill value, so nothing is written past
    // the four requested.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), (std::vector<uint8_t>{0, 1, 1, 1, 0xAA}));
    WriteMetalConstant(bytes, 1, values, 2);
    int32_t ints[2];
    // Copied out rather than read through a cast pointer, because a byte array need not be aligned
    // for wider integers. Type 1 writes 32-bit integers, and 2.5 becomes 2.
    std::memcpy(ints, bytes, 8);
    EXPECT_EQ(ints[1], 2);
    // Type 4 writes 16-bit integers. Starting at the second value gives 2.5 and -1, which checks
    // that the sign survives the narrowing.
    WriteMetalConstant(bytes, 4, values + 1, 2);
    int16_t shorts[2];
    std::memcpy(shorts, bytes, 4);
    EXPECT_EQ(shorts[0], 2);
    EXPECT_EQ(shorts[1], -1);
}
// Half constants truncate their mantissa (1 + 2^-11 stays 1, where rounding
// would give the next half); too large is infinity, too small a signed zero.
TEST(MetalConstants, HalfValuesTruncateTheirMantissa)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    // For -2.5, which is -1.25 * 2, the sign gives 0x8000, the exponent 16 << 10 gives 0x4000 and
    // the mantissa 0.25 * 1024 gives 0x100: 0xC100 in all. 65504 is the largest finite half. The
    // last value is 2^-15, below the smallest normal half, so it is stored as a denormal: 512
    // steps of 2^-24, or 0x0200.
    const Case cases[] = {{1.0f, 0x3C00},     {1.00048828125f, 0x3C00}, {1.0009765625f, 0x3C01},
                          {-2.5f, 0xC100},    {0.0f, 0x0000},           {-0.0f, 0x8000},
                          {65504.0f, 0x7BFF}, {70000.0f, 0x7C00},       {-1e10f, 0xFC00},
                          {1e-10f, 0x0000},   {-1e-10f, 0x8000},        {0.000030517578125f, 0x0200}};
    for (const Case& c : cases)
    {
        uint8_t bytes[2];
        WriteMetalConstant(bytes, 3, &c.value, 1);
        // The bits are compared, not the values, because 0.0 and -0.0 are equal as numbers and a
        // lost sign would go unnoticed. The direct conversion must agree with what the constant
        // writer stores for type 3.
        uint16_t half;
        std::memcpy(&half, bytes, 2);
        EXPECT_EQ(half, c.half) << c.value;
        EXPECT_EQ(MetalFloatToHalf(c.value), c.half) << c.value;
    }
}
} // namespace
