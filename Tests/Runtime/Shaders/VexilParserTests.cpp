/*
 * Feeds shader texts to the parser and compares the tree and the error list, both dumped as plain
 * text, with expected strings. Two tables cover accepted and faulty syntax; the tests after them
 * build texts that reach a limit, such as buffer size, nesting depth or copied state. Each parse
 * fills its own tree and error list, but the parse state stack and the current shader name are
 * shared between parses, so one test checks that nothing carries over. The last tests leave the
 * parser out and check pass defaults, channel bindings and the error list directly.
 */
#include "VexilTestSupport.h"

#include "Runtime/Shaders/Vexil/VexilScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using VexilTest::Dump;
using VexilTest::DumpErrors;
using VexilTest::Parsed;

namespace
{
// One text with everything its parse must give. The strings are compared whole, so one extra,
// absent or reordered line in a dump fails the case.
struct ValidCase
{
    const char* text;
    // Pass values equal to the defaults of a fresh pass state are left out of the dump. "Blend One
    // One, Zero One" prints dstBlend 1, srcBlendAlpha 0 and dstBlendAlpha 1 but no srcBlend,
    // because One is 1 and that is the default. A changed default therefore changes many of these
    // strings.
    const char* dump;
    // In "Programs twice" the second vp block is logged as a duplicate, yet it is the one that
    // stays in the tree, and the parse is still accepted.
    const char* errors = ""; // errors and warnings that do not stop the parse
};

// Some values are easier to read with the rules behind them. A Blend without a second pair gives
// its factors to alpha as well. ColorMask RGB is 14 and A is 1, so alpha is the lowest bit.
// Stencil faces print as pass/fail/zFail/comp, and PassFront changes the front face alone. Channel
// masks have one bit for each number used: targets 1, 3, 5, 7 and 16 give 0x000100AA. State set in
// a Category or SubShader reaches the passes inside it, and a tag set outside wins over the same
// tag in the pass, as Queue shows.
const ValidCase kValid[] = {
    {R"V(Shader "A" { SubShader { Pass { } } })V", "shader \"A\"\nsubshader\n  pass\n"},
    {R"V(Shader "Fallbacks" { SubShader { Pass { } } Fallback "Diffuse", 3 Dependency "Base" = "Other/Shader" CustomEditor "Ed" })V",
     "shader \"Fallbacks\"\n"
     "subshader\n"
     "  pass\n"
     "fallback \"Diffuse\"\n"
     "dependency \"Base\" = \"Other/Shader\"\n"
     "customeditor \"Ed\"\n"},
    {R"V(Shader "Off" { SubShader { Pass { } } Fallback Off })V", "shader \"Off\"\n"
                                                                  "subshader\n"
                                                                  "  pass\n"
                                                                  "fallback off\n"},
    {R"V(Shader "Props" {
  Properties {
    _Color ("Main Color", Color) = (1, 0, 0)
    _V ("Vec", Vector) = (1, 2, 3, 4)
    _F ("Float as vector", Float) = (1, 2, 3, 4)
    _Scale ("Scale", Float) = 2.5
    _Count ("Count", Int) = 3
    _Shine ("Shine", Range (0.01, 1)) = 0.078125
    [hideininspector] [PERRENDERERDATA] _MainTex ("Base (RGB)", 2D) = "white" { TexGen EyeLinear Matrix [_M] LightmapMode Cube }
    [Toggle(FOO)] [HideInInspector] _Cube ("Cube", Cube) = "" {}
    _Plain ("Plain", 3D) = "gray"
    _After ("After", Float) = 1
  }
  SubShader { Pass { } }
})V",
     "shader \"Props\"\n"
     "property _Color \"Main Color\" Color (1,0,0,1)\n"
     "property _V \"Vec\" Vector (1,2,3,4)\n"
     "property _F \"Float as vector\" Vector (1,2,3,4)\n"
     "property _Scale \"Scale\" Float (2.5,0,0,0)\n"
     "property _Count \"Count\" Float (3,0,0,0)\n"
     "property _Shine \"Shine\" Range (0.078125,0.01,1,0)\n"
     "property _MainTex \"Base (RGB)\" Texture \"white\" dim 2 matrix _M texgen 3 flags 3\n"
     "property _Cube \"Cube\" Texture \"\" dim 4 flags 1 [Toggle(FOO)]\n"
     "property _Plain \"Plain\" Texture \"gray\" dim 3\n"
     "property _After \"After\" Float (1,0,0,0)\n"
     "subshader\n"
     "  pass\n"},
    {R"V(Shader "Category" {
  Category {
    ZWrite Off
    Tags { "Queue" = "Transparent" }
    SubShader { Pass { } }
    SubShader { LOD 200 Tags { RenderType = Opaque } Pass { Cull Off } Pass { } }
    Category { Blend One One Fallback "Inner" }
  }
})V",
     "shader \"Category\"\n"
     "subshader Queue=Transparent\n"
     "  pass\n"
     "    zWrite 0\n"
     "    tags Queue=Transparent\n"
     "subshader lod 200 Queue=Transparent RenderType=Opaque\n"
     "  pass\n"
     "    zWrite 0\n"
     "    cullMode 0\n"
     "    tags Queue=Transparent RenderType=Opaque\n"
     "    lod 200\n"
     "  pass\n"
     "    zWrite 0\n"
     "    tags Queue=Transparent RenderType=Opaque\n"
     "    lod 200\n"
     "fallback \"Inner\"\n"},
    {R"V(Shader "Tags" { SubShader { Tags { Queue = Transparent } Pass { Tags { Queue = Geometry LightMode = Always LightMode = Vertex } } } })V",
     "shader \"Tags\"\n"
     "subshader Queue=Transparent\n"
     "  pass\n"
     "    tags Queue=Transparent LightMode=Vertex\n"},
    {R"V(Shader "Grab" { SubShader { GrabPass { "_Grab" Name "grab" Tags { A = B } Tags { A = C } } UsePass "Other/Shader/BASE" GrabPass { } } })V",
     "shader \"Grab\"\n"
     "subshader\n"
     "  grabpass name \"GRAB\" texture \"_Grab\" A=B\n"
     "  usepass \"Other/Shader/BASE\"\n"
     "  grabpass name \"\" texture \"\"\n"},
    {R"V(Shader "State" { SubShader { Pass {
  Name "base pass" ZTest On ZWrite [_ZWrite] Cull Front AlphaTest Greater 0.5 ColorMask RGB
  Blend SrcAlpha OneMinusSrcAlpha BlendOp RevSub, Max Offset -1, [_Units] Lighting On SeparateSpecular On
  AlphaToMask True Color (1, [_Alpha], 0, 1) GpuProgramId 7.9 ColorMaterial AmbientAndDiffuse LOD 300
} Pass { ZTest Off Cull Off ColorMask A Blend One One, Zero One AlphaTest On [_Cutoff] Color [_Color] }
  Pass { ZTest [_ZTest] Cull [_Cull] ColorMask 0 Blend Off AlphaTest Off Color (1, 0, 0) Blend ConstantColor Zero }
  Pass { ColorMask Off ZTest Greater Blend [_Src] [_Dst] AlphaTest Greater [_Cutoff] ZWrite Off }
} })V",
     "shader \"State\"\n"
     "subshader\n"
     "  pass\n"
     "    name BASE PASS\n"
     "    zWrite [_ZWrite]\n"
     "    alphaTestFunc 5\n"
     "    alphaTestRef 0.5\n"
     "    cullMode 1\n"
     "    offsetFactor -1\n"
     "    offsetUnits [_Units]\n"
     "    lighting\n"
     "    alphaToMask 1\n"
     "    srcBlend 5\n"
     "    dstBlend 10\n"
     "    srcBlendAlpha 5\n"
     "    dstBlendAlpha 10\n"
     "    blendOp 2\n"
     "    blendOpAlpha 4\n"
     "    colorMask 14\n"
     "    color (1,[_Alpha],0,1)\n"
     "    separateSpecular\n"
     "    gpuProgramId 7\n"
     "    colorMaterial 2\n"
     "    lod 300\n"
     "  pass\n"
     "    zTest 0\n"
     "    alphaTestFunc 4\n"
     "    alphaTestRef [_Cutoff]\n"
     "    cullMode 0\n"
     "    dstBlend 1\n"
     "    srcBlendAlpha 0\n"
     "    dstBlendAlpha 1\n"
     "    colorMask 1\n"
     "    color [_Color]\n"
     "  pass\n"
     "    zTest [_ZTest]\n"
     "    cullMode [_Cull]\n"
     "    colorMask 0\n"
     "    color (1,0,0,1)\n"
     "  pass\n"
     "    zTest 5\n"
     "    zWrite 0\n"
     "    alphaTestFunc 5\n"
     "    alphaTestRef [_Cutoff]\n"
     "    srcBlend [_Src]\n"
     "    dstBlend [_Dst]\n"
     "    srcBlendAlpha [_Src]\n"
     "    dstBlendAlpha [_Dst]\n"
     "    colorMask 0\n"},
    {R"V(Shader "Blocks" { SubShader {
  Fog { Color (1, 1, 1, 1) Density 0.5 Range 1, 10 }
  Pass { Fog { Mode Exp2 } Material { Diffuse (1, 0, 0, 1) Ambient [_Amb] Specular (0, 0, 1) Emission (0.5, 0.5, 0.5, 1) Shininess [_Shininess] } }
  Pass { Stencil { Ref 2 Comp Always Pass Replace ReadMask 300 WriteMask [_WM] PassFront IncrWrap FailBack Zero ZFailFront Invert CompBack Never } Material { } Fog { } Stencil { } }
  Pass { Fog { Mode Global } }
} })V",
     "shader \"Blocks\"\n"
     "subshader\n"
     "  pass\n"
     "    shininess [_Shininess]\n"
     "    matDiffuse (1,0,0,1)\n"
     "    matAmbient [_Amb]\n"
     "    matSpecular (0,0,1,1)\n"
     "    matEmission (0.5,0.5,0.5,1)\n"
     "    fogStart 1\n"
     "    fogEnd 10\n"
     "    fogDensity 0.5\n"
     "    fogColor (1,1,1,1)\n"
     "    fogMode 3\n"
     "  pass\n"
     "    stencilBoth 2/0/0/8\n"
     "    stencilFront 6/0/5/8\n"
     "    stencilBack 0/1/0/1\n"
     "    stencilReadMask 300\n"
     "    stencilWriteMask [_WM]\n"
     "    stencilRef 2\n"
     "    fogStart 1\n"
     "    fogEnd 10\n"
     "    fogDensity 0.5\n"
     "    fogColor (1,1,1,1)\n"
     "  pass\n"
     "    fogStart 1\n"
     "    fogEnd 10\n"
     "    fogDensity 0.5\n"
     "    fogColor (1,1,1,1)\n"},
    {R"V(Shader "Bind" { SubShader { Pass {
  BindChannels { Bind "Vertex", vertex Bind "normal", normal Bind "texcoord", texcoord0 Bind "tangent", texcoord2 Bind "color", attr3 Bind "normal", vertex Bind "Tangent", color }
} Pass { BindChannels { Bind "texcoord1", texcoord1 } } } })V",
     "shader \"Bind\"\n"
     "subshader\n"
     "  pass\n"
     "    channels 0->1 1->3 3->5 5->7 2->16 targets 0x000100AA sources 0x0000002F\n"
     "  pass\n"
     "    channels 4->6 targets 0x00000040 sources 0x00000010\n",
     "error 0: Invalid channel binding (1 to 1)\n"
     "error 0: Invalid channel binding (5 to 2)\n"},
    {R"V(Shader "Stages" { SubShader { Pass {
  SetTexture [_MainTex] { combine texture * primary double, texture }
  SetTexture [_A] { combine previous lerp(texture) constant }
  SetTexture [_B] { combine one - texture }
  SetTexture [_C] { combine texture * primary + previous }
  SetTexture [_D] { combine texture * primary + - previous quad, previous - texture alpha }
  SetTexture [_E] { combine texture * one - primary - constant ConstantColor (1, 0, 0, [_A]) Matrix [_TexMatrix] }
  SetTexture [_F] { combine primary + texture, primary + - texture combine texture dot3 previous, one - primary dot3rgba texture }
  SetTexture [_MainTex]
  SetTexture [_G] { }
} } })V",
     "shader \"Stages\"\n"
     "subshader\n"
     "  pass\n"
     "    stage [_MainTex] color 0x02010103 alpha 0x01050004\n"
     "    stage [_A] color 0x01008102 alpha 0x01008102\n"
     "    stage [_B] color 0x01090000 alpha 0x01090000\n"
     "    stage [_C] color 0x0101A300 alpha 0x0101A300\n"
     "    stage [_D] color 0x0401C300 alpha 0x01040405\n"
     "    stage [_E] color 0x0101EB02 alpha 0x0101EB02 matrix [_TexMatrix] constant (1,0,0,[_A])\n"
     "    stage [_F] color 0x01010600 alpha 0x010F0705\n"
     "    stage [_MainTex] color 0x01010000 alpha 0x01050004\n"
     "    stage [_G] color 0x01010000 alpha 0x01050004\n"},
    {R"V(Shader "Programs" { SubShader { Pass {
  Program "vp" {
    SubProgram "gles" { Keywords { "FOG_ON" "SHADOWS" } Bind "vertex" Vertex Bind "normal" Normal Bind "bogus" attr2
      Vector 0 [_Color] Vector 1 [_Tint] 2 Float 5 [_A] Int 6 [_B] ScalarInt 7 [_C] VectorBool 8 [_D] 3
      ScalarHalf 9 [_E] VectorShort 10 [_F] 2 Matrix 0 [_MVP] MatrixHalf 4 [_H] 3 SetBuffer 2 [_Buf]
      ConstBuffer "Globals" 128 Vector 0 [_InBuffer] Matrix 16 [_InMatrix] BindCB "Globals" 1
      "!!GLES
#ifdef VERTEX
void main() {}
#endif" }
    SubProgram "skipme" { "!!skipped" Vector 0 [_X] SetTexture 0 [_T] 2D }
    SubProgram { "!!any" SetTexture 0 [_MainTex] 2D 3 SetTexture 1 [_Bump] Cube SetTexture [_Third] 3D Float 1 [_AfterSetTexture] }
  }
  Program "fp" { SubProgram "gles3" { "!!GLES3" } }
} } })V",
     "shader \"Programs\"\n"
     "subshader\n"
     "  pass\n"
     "    program vp\n"
     "      subprogram \"!!GLES\n"
     "#ifdef VERTEX\n"
     "void main() {}\n"
     "#endif\" keywords 0x3 bind 0->1 bind 1->3\n"
     "        vector _Color type 0 index 0 dim 4\n"
     "        vector _Tint type 0 index 1 dim 2\n"
     "        vector _A type 0 index 5 dim 1\n"
     "        vector _B type 0 index 6 dim 1\n"
     "        vector _C type 1 index 7 dim 1\n"
     "        vector _D type 2 index 8 dim 3\n"
     "        vector _E type 3 index 9 dim 1\n"
     "        vector _F type 4 index 10 dim 2\n"
     "        matrix _MVP type 0 index 0 rows 4\n"
     "        matrix _H type 3 index 4 rows 3\n"
     "        buffer _Buf 2\n"
     "        cbuffer Globals size 128\n"
     "          vector _InBuffer type 0 index 0 dim 4\n"
     "          matrix _InMatrix type 0 index 16 rows 4\n"
     "        bindcb Globals 1\n"
     "      subprogram \"!!any\"\n"
     "        vector _AfterSetTexture type 0 index 1 dim 1\n"
     "        texture _MainTex unit 0 dim 2 sampler 3\n"
     "        texture _Bump unit 1 dim 4 sampler 1\n"
     "        texture _Third unit 2 dim 3 sampler 2\n"
     "    program fp\n"
     "      subprogram \"!!GLES3\"\n"},
    {R"V(// leading comment
/* block /* nested */ still
comment */ Shader "Comments" { // trailing
#line 50
  #warning Look here
  SubShader { Pass { } } }
)V",
     "shader \"Comments\"\n"
     "subshader\n"
     "  pass\n",
     "warning 50: Look here\n"},
    {R"V(Shader "Programs twice" { SubShader { Pass {
  Program "vp" { SubProgram { "!!first" } }
  Program "xp" { SubProgram { "!!odd" } }
  Program "vp" { SubProgram { "!!second" } }
  Program "fp" { }
} } })V",
     "shader \"Programs twice\"\n"
     "subshader\n"
     "  pass\n"
     "    program vp\n"
     "      subprogram \"!!second\"\n"
     "    program fp\n",
     "error 3: Shader program had errors\n"
     "error 4: Shader program of type 'vp' already exists\n"},
};

// The result and the error list are checked apart, because an accepted text may still carry
// warnings and errors that did not stop the parse.
TEST(VexilParser, ValidTextsGiveTheirTrees)
{
    for (const ValidCase& c : kValid)
    {
        Parsed p;
        VexilTest::Parse(c.text, p);
        EXPECT_EQ(p.result, kVexilParseAccepted) << c.text;
        EXPECT_EQ(Dump(p.tree), c.dump) << c.text;
        EXPECT_EQ(DumpErrors(p.errors), c.errors) << c.text;
    }
}

// One faulty text with its parse result and the errors it leaves, line numbers included.
struct InvalidCase
{
    // A view keeps its own length, which the last case needs: its 38 characters include a zero
    // byte after the inner brace, where a C string would end.
    std::string_view text;
    // An error does not always mean 1. A comment left open after the closing brace gives 0,
    // because the shader is already complete; the same comment left open inside a Pass adds a
    // syntax error and gives 1. A #error line is logged and the parse goes on to 0.
    int result;
    const char* errors; // the whole error list
};

const InvalidCase kInvalid[] = {
    {"", 1, "error 1: Parse error: syntax error\n"},
    {"Shader \"A\" { SubShader { } }", 1, "error 1: Parse error: syntax error\n"},
    {"Shader \"A\" { SubShader { Tags { A = B } } }", 1, "error 1: Parse error: syntax error\n"},
    {"Shader \"A\" {\nProperties { }\nProperties { }\n}", 1, "error 3: Parse error: syntax error\n"},
    {"Shader \"A\" {\n  ZWrite Off\n  SubShader { Pass { } } }", 1, "error 2: Parse error: syntax error\n"},
    {"Shader \"A\" { Category {\n Pass { } } }", 1, "error 2: Parse error: syntax error\n"},
    {"Shader \"A\" { Category { SubShader { Pass { } }\n ZWrite Off } }", 1,
     "error 2: Parse error: syntax error\n"},
    {"Shader \"A\" { SubShader { Pass { } ZWrite Off } }", 1, "error 1: Parse error: syntax error\n"},
    {"Shader \"A\" { SubShader { Pass { SetTexture [_T]\nZWrite Off } } }", 1,
     "error 2: Parse error: syntax error\n"},
    {"Shader \"A\" { SubShader { Pass { } } }\nx", 1, "error 2: Parse error: syntax error\n"},
    {"Shader \"A\" { SubShader { Pass { } } } /* open\n\n", 0,
     "error 3: Parse error: Block comment not closed (EOF in comment)\n"},
    {"Shader \"A\" { SubShader { Pass { /* open\n } } }", 1,
     "error 2: Parse error: Block comment not closed (EOF in comment)\nerror 2: Parse error: syntax error\n"},
    {"Shader \"A\" {\n#LINE 100\n$ }", 1, "error 100: Parse error: syntax error\n"},
    {"Shader \"A\" {\n#line 7", 1,
     "error 2: Parse error: EOF in #LINE directive\nerror 2: Parse error: syntax error\n"},
    {"Shader \"A\" {\n#error\n}", 1,
     "error 2: Parse error: #error not terminated\nerror 2: Parse error: syntax error\n"},
    {"Shader \"A\" {\n#error Broken here\nSubShader { Pass { } } }", 0, "error 2: Broken here\n"},
    {"Shader \"A\" {\n#warning W\n\n$ }", 1, "error 4: Parse error: syntax error\nwarning 2: W\n"},
    {"Shader \"A\" { Properties {\n _T (\"T\", 2D) = \"white\"\n _C (\"C\", Color) = (1,1,1,1) } }", 1,
     "error 3: Parse error: syntax error\n"},
    {"Shader \"A\" { Properties { _V (\"V\", Vector) = ([_X], 1, 1, 1) } }", 1,
     "error 1: Parse error: syntax error\n"},
    {"Shader \"A\" { Properties { [Toggle] } }", 1, "error 1: Parse error: syntax error\n"},
    {"Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram { SetTexture 0 [_T] 2D\n Bind \"vertex\" "
     "vertex } } } } }",
     1, "error 2: Parse error: syntax error\n"},
    {"Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram { Bind \"vertex\", vertex } } } } }", 1,
     "error 1: Parse error: syntax error\n"},
    {"Shader \"A\" { SubShader { Pass { Blend [ _Src] Zero } } }", 1, "error 1: Parse error: syntax error\n"},
    {"Shader \"A\" { SubShader { Pass { BindChannels { } } } }", 1, "error 1: Parse error: syntax error\n"},
    {"Shader \"A\" { SubShader { Pass { Tags { A = \"B\" } } } }", 1, "error 1: Parse error: syntax error\n"},
    {"Shader \"A\" { SubShader { Pass { Fog { Mode [_M] } } } }", 1, "error 1: Parse error: syntax error\n"},
    {"Shader \"A\" { SubShader { Pass { Lighting [_L] } } }", 1, "error 1: Parse error: syntax error\n"},
    {"Shader \"A\" { SubShader { Pass { SetTexture [_T] { combine texture * } } } }", 1,
     "error 1: Parse error: syntax error\n"},
    {"Shader \"A\" { SubShader { Pass { Name \"open } } }", 1, "error 1: Parse error: syntax error\n"},
    {"Shader \"A\" { SubShader { Pass { \"multi\nline\nstring\" } } }", 1,
     "error 3: Parse error: syntax error\n"},
    {std::string_view("Shader \"A\" { SubShader { Pass { }\0 } }", 38), 1,
     "error 1: Parse error: syntax error\n"},
};

TEST(VexilParser, InvalidTextsReportTheErrorAndItsLine)
{
    for (const InvalidCase& c : kInvalid)
    {
        Parsed p;
        // The string is built from the view and so keeps the embedded zero byte; going through a
        // plain pointer would cut the text there and test something else.
        VexilTest::Parse(std::string(c.text), p);
        EXPECT_EQ(p.result, c.result) << c.text;
        EXPECT_EQ(DumpErrors(p.errors), c.errors) << c.text;
    }
}

// A constant buffer's size becomes a device allocation: past the device's
// uniform block limit (or negative) the text is refused at its line.
TEST(VexilParser, ConstBufferSizesStayWithinTheDeviceLimit)
{
    const struct
    {
        // The limit comes from the parse context and not from a constant: 16400 is refused when
        // the limit is 16384, though it would fit the default of 65536.
        int limit;
        // Kept as text so that it can exceed an int: 9999999999 is reported as 2147483647, so the
        // scanned number stops at the largest int and does not wrap to a small size that would
        // pass. The limit itself is allowed: 65536 passes and 65537 does not.
        const char* size;
        const char* errors;
    } cases[] = {
        {kVexilDefaultMaxConstantBufferSize, "65536", ""},
        {kVexilDefaultMaxConstantBufferSize, "0", ""},
        {kVexilDefaultMaxConstantBufferSize, "65537",
         "error 3: Parse error: ConstBuffer \"Big\" size 65537 is outside 0 .. 65536 bytes (the device's "
         "uniform block limit)\n"},
        {kVexilDefaultMaxConstantBufferSize, "2000000000",
         "error 3: Parse error: ConstBuffer \"Big\" size 2000000000 is outside 0 .. 65536 bytes (the "
         "device's "
         "uniform block limit)\n"},
        {kVexilDefaultMaxConstantBufferSize, "9999999999",
         "error 3: Parse error: ConstBuffer \"Big\" size 2147483647 is outside 0 .. 65536 bytes (the "
         "device's "
         "uniform block limit)\n"},
        {kVexilDefaultMaxConstantBufferSize, "-16",
         "error 3: Parse error: ConstBuffer \"Big\" size -16 is outside 0 .. 65536 bytes (the device's "
         "uniform block limit)\n"},
        {16384, "16384", ""},
        {16384, "16400",
         "error 3: Parse error: ConstBuffer \"Big\" size 16400 is outside 0 .. 16384 bytes (the device's "
         "uniform block limit)\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " with the limit " << c.limit);
        // The declaration stands on the third line of the text, which is the line the expected
        // errors name. Adding a line break before it means changing those strings.
        const std::string text = std::string("Shader \"A\" { SubShader { Pass {\n"
                                             "  Program \"vp\" { SubProgram \"gles\" { \"!!GLES\"\n"
                                             "    ConstBuffer \"Big\" ") +
                                 c.size + " Vector 0 [_InBuffer] } }\n} } }";
        // Calls the parser directly, because the limit has to be changed in the context before the
        // parse.
        VexilParseContext context = VexilTest::Context();
        context.maxConstantBufferSize = c.limit;
        Parsed p;
        p.result = VexilParseTree(text.data(), text.size(), context, p.tree, p.errors);
        // The expected result follows from the expected errors: an empty string stands for
        // acceptance, any text for refusal.
        EXPECT_EQ(p.result, *c.errors ? kVexilParseRejected : kVexilParseAccepted);
        EXPECT_EQ(DumpErrors(p.errors), c.errors);
    }
}

// Each distinct constant buffer (name and size) of a shader becomes a device
// buffer: past the limit the text is refused with an error naming the
// shader. The same buffer declared by every variant counts once.
TEST(VexilParser, AShaderDeclaresALimitedNumberOfConstantBuffers)
{
    // The rows sit on both sides of the limit. The third makes 400 * 3 = 1200 declarations of just
    // 3 different buffers. The last gives each program 2 buffers but uses half the limit plus one
    // programs, so it passes the limit only if the count runs over the whole shader.
    const struct
    {
        int programs;
        int buffersEach;
        bool sameInEach;
        bool accepted;
    } cases[] = {
        {1, kVexilMaxConstantBuffers, false, true},
        {1, kVexilMaxConstantBuffers + 1, false, false},
        {400, 3, true, true},
        {kVexilMaxConstantBuffers / 2 + 1, 2, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.programs << " programs of " << c.buffersEach << " buffers");
        std::string text = "Shader \"T/Buffers\" { SubShader {\n";
        // Runs on across programs, so without sameInEach no number is used twice in the text.
        int serial = 0;
        for (int p = 0; p < c.programs; ++p)
        {
            text += "Pass { Program \"vp\" { SubProgram \"gles3\" { \"!!GLES3\"\n";
            for (int b = 0; b < c.buffersEach; ++b)
            {
                // A name of its own, or the same name at another size: a buffer each.
                const int n = c.sameInEach ? b : serial++;
                // The name repeats every 7 numbers while the size keeps growing: number 0 is B0
                // with 16 bytes and number 7 is B0 with 128, so the pairs still differ. Sizes
                // reach 65536 at number 4095; a buffer limit raised above 4096 would push them
                // past the default size limit.
                text += "ConstBuffer \"B" + std::to_string(n % 7) + "\" " + std::to_string(16 * (n + 1)) +
                        " Vector 0 [_V]\n";
            }
            text += "} } }\n";
        }
        text += "} }";
        Parsed p;
        VexilTest::Parse(text, p);
        EXPECT_EQ(p.result, c.accepted ? kVexilParseAccepted : kVexilParseRejected);
        const std::string errors = DumpErrors(p.errors);
        // For a refusal only the part that names the shader and the limit is looked for; the line
        // and the rest of the message are left open.
        if (c.accepted)
            EXPECT_EQ(errors, "");
        else
            EXPECT_NE(errors.find("Shader \"T/Buffers\" declares more than " +
                                  std::to_string(kVexilMaxConstantBuffers) + " constant buffers"),
                      std::string::npos)
                << errors;
    }
}

std::string NestedCategories(int depth)
{
    std::string text = "Shader \"Deep\" {\n";
    for (int i = 0; i < depth; ++i)
        text += "Category { ZWrite Off\n";
    text += "SubShader { Pass { } }\n";
    text.append(size_t(depth), '}');
    return text + "}";
}

// The two depths lie well on either side of the limit: 2000 open blocks need about 8000 stack
// entries and pass, 3000 would need about 12000.
TEST(VexilParser, DeepNestingIsRefusedAtTheStackLimit)
{
    Parsed ok;
    VexilTest::Parse(NestedCategories(2000), ok);
    EXPECT_EQ(ok.result, kVexilParseAccepted);
    ASSERT_EQ(ok.tree.subShaders.size(), 1u);
    EXPECT_EQ(DumpErrors(ok.errors), "");

    // Each open Category holds four entries of the parser's stack, so the
    // 2499th (on line 2500) is one too many.
    Parsed deep;
    VexilTest::Parse(NestedCategories(3000), deep);
    // Running out of stack has a result of its own, so a caller can tell a text that is too deep
    // from one with wrong syntax.
    EXPECT_EQ(deep.result, kVexilParseExhausted);
    EXPECT_EQ(DumpErrors(deep.errors), "error 2500: Parse error: memory exhausted\n");
}

std::string PassesUnderLongName(int passes)
{
    std::string text =
        "Shader \"Wide\" { Category { Name \"" + std::string(size_t(1) << 20, 'x') + "\"\nSubShader {\n";
    for (int i = 0; i < passes; ++i)
        text += "Pass { }\n";
    return text + "} } }";
}

TEST(VexilParser, StateCopiesShareOneBudget)
{
    // Every pass copies the inherited 1 MiB name twice (its scope and its
    // record): ten passes are fine, a hundred would copy 200 MiB.
    Parsed ok;
    // Ten passes at 2 MiB each copy about 20 MiB, well below the budget.
    VexilTest::Parse(PassesUnderLongName(10), ok);
    EXPECT_EQ(ok.result, kVexilParseAccepted);
    // Stops the test if the SubShader is absent, since the next line reads element 0.
    ASSERT_EQ(ok.tree.subShaders.size(), 1u);
    EXPECT_EQ(ok.tree.subShaders[0]->passes.size(), 10u);

    Parsed wide;
    VexilTest::Parse(PassesUnderLongName(100), wide);
    EXPECT_EQ(wide.result, kVexilParseExhausted);
    // Must be an ASSERT: the next line dereferences the first entry, which an empty list does not
    // have.
    ASSERT_EQ(wide.errors.GetErrors().size(), 1u);
    const ShaderError& error = *wide.errors.GetErrors().begin();
    EXPECT_EQ(error.message, "Parse error: memory exhausted");
    // 64 MiB is crossed during the 32nd pass (line 34).
    EXPECT_EQ(error.line, 34);
}

TEST(VexilParser, HugeTextIsRefusedBeforeScanning)
{
    // Only the length is looked at: the pointer is never read.
    static const char kText[] = "Shader";
    ShaderErrors errors;
    Vexil::ParserShader tree;
    // The length passed is far beyond the 7 bytes of the array, so this call works only while the
    // length check comes before any read of the text. Moving the check later would make the
    // scanner run past the array.
    EXPECT_EQ(VexilParseTree(kText, kVexilMaxTextLength + 1, VexilTest::Context(), tree, errors),
              kVexilParseRejected);
    ASSERT_EQ(errors.GetErrors().size(), 1u);
    // rfind with position 0 looks at the start of the message alone, so this checks the prefix and
    // leaves the wording after it free.
    EXPECT_EQ(errors.GetErrors().begin()->message.rfind("Shader text too large", 0), 0u);
}

TEST(VexilParser, ParseStateStackIsEmptiedAfterEveryParse)
{
    // A rejected text leaves blocks open; the next parse starts fresh.
    Parsed broken;
    // The "$" is refused while Category, SubShader, Pass and Fog are all open, so none of them
    // reaches its own closing brace, where a block would normally end.
    VexilTest::Parse("Shader \"A\" { Category { ZWrite Off SubShader { Pass { Fog { $", broken);
    EXPECT_EQ(broken.result, kVexilParseRejected);
    // Null here means that none of the four open blocks left its state behind.
    EXPECT_EQ(VexilPushState(), nullptr);

    Parsed next;
    VexilTest::Parse("Shader \"B\" { SubShader { Pass { } } }", next);
    EXPECT_EQ(next.result, kVexilParseAccepted);
    // The dump has no zWrite line, so the ZWrite Off of the broken text did not leak into this
    // pass.
    EXPECT_EQ(Dump(next.tree), "shader \"B\"\nsubshader\n  pass\n");
    // The current shader name is shared too, and must now come from the second text.
    EXPECT_EQ(VexilCurrentShaderName, "B");
}

// These are the values that dumps leave out, so a new default has to be changed here and in the
// expected strings of the valid texts.
TEST(VexilParseTree, FreshPassStateHasTheDocumentedDefaults)
{
    // Made without a parent state, so nothing is inherited and each value read below is the
    // default.
    Vexil::ParserPassState s(nullptr);
    EXPECT_EQ(s.zTest.value, 4);
    EXPECT_EQ(s.zWrite.value, 1);
    EXPECT_EQ(s.cullMode.value, 2);
    EXPECT_EQ(s.colorMask.value, 15);
    EXPECT_EQ(s.srcBlend.value, 1);
    EXPECT_EQ(s.dstBlend.value, 0);
    EXPECT_EQ(s.srcBlendAlpha.value, 1);
    EXPECT_EQ(s.dstBlendAlpha.value, 0);
    EXPECT_EQ(s.stencilReadMask.value, 255);
    EXPECT_EQ(s.stencilWriteMask.value, 255);
    // The three faces are separate objects, each with its own defaults, so all of them are
    // checked. The comparison starts at 8, the value that an explicit "Comp Always" also gives.
    for (const Vexil::ParserStencilFace* f : {&s.stencilBoth, &s.stencilFront, &s.stencilBack})
    {
        EXPECT_EQ(f->pass.value, 0);
        EXPECT_EQ(f->fail.value, 0);
        EXPECT_EQ(f->zFail.value, 0);
        EXPECT_EQ(f->comp.value, 8);
    }
    EXPECT_EQ(s.color.w.value, 1);
    // -1 marks a value no text has set and cannot be mistaken for a parsed one, such as the 3 that
    // fog mode Exp2 gives.
    EXPECT_EQ(s.fogMode, -1);
    EXPECT_EQ(s.gpuProgramId, -1);
    for (int source : s.channels.source)
        EXPECT_EQ(source, -1);
}

// Whether a binding is allowed depends on the pair: target 1 takes "vertex" but not "normal", and
// target 2 takes "color" but not "tangent". An unknown name is refused for target 4 yet accepted
// for 0 and 13. Names match in any case, as "NORMAL" and "Tangent" show.
TEST(VexilParseTree, ChannelBindingRules)
{
    struct Case
    {
        const char* source;
        int target;
        bool accepted;
    };
    const Case cases[] = {
        {"normal", 3, true},   {"NORMAL", 1, false}, {"tangent", 4, true}, {"Tangent", 12, true},
        {"tangent", 2, false}, {"vertex", 1, true},  {"color", 2, true},   {"texcoord1", 5, true},
        {"bogus", 0, true},    {"bogus", 13, true},  {"bogus", 4, false},  {"vertex", 28, true},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        Vexil::ParserChannelBindings b;
        // The number is kept because the error message names the source by number: "NORMAL" to
        // target 1 reads "(1 to 1)".
        const int source = ShaderChannelFromName(c.source);
        Vexil::ParserChannelBindings::Bind(b, source, c.target, true, &errors);
        EXPECT_EQ(errors.IsEmpty(), c.accepted) << c.source << " " << c.target;
        if (!c.accepted)
        {
            // The line is 0 because the binding is checked without a position in the text; the
            // "Bind" text of the valid table shows the same.
            EXPECT_EQ(DumpErrors(errors), "error 0: Invalid channel binding (" + std::to_string(source) +
                                              " to " + std::to_string(c.target) + ")\n");
            // A refused binding must leave both masks empty, so a pass never ends up with half a
            // binding.
            EXPECT_EQ(b.targetMask, 0u);
            EXPECT_EQ(b.sourceMask, 0u);
        }
        else if (c.target == 0)
        {
            // Target 0 only marks the source.
            EXPECT_EQ(b.targetMask, 0u);
            EXPECT_EQ(b.source[0], -1);
        }
    }
}

TEST(ShaderErrors, OrdersErrorsFirstAndKeepsOneOfEachEntry)
{
    ShaderErrors errors;
    errors.AddError("late warning", 3, true);
    errors.AddError("b", 12, false);
    errors.AddError("a", 12, false);
    errors.AddError("b", 12, false);
    errors.AddError("early", 1, false);
    EXPECT_TRUE(errors.HasErrors());
    EXPECT_EQ(DumpErrors(errors), "error 1: early\nerror 12: a\nerror 12: b\nwarning 3: late warning\n");
    // Clear has to forget the earlier errors as well; otherwise HasErrors would still be true
    // below, where the list holds just one warning.
    errors.Clear();
    errors.AddError("only a warning", 1, true);
    EXPECT_FALSE(errors.HasErrors());
}
} // namespace
