/*
 * Runs short Vexil texts through the scanner and compares the tokens, the final line number and
 * the reported errors with written-out expectations. Scan drives one whole session, from begin
 * through repeated token calls to end, and renders each token as a word in a space-separated
 * string. The scanner's last token value and line number are read as globals, so a value has to be
 * used before the next token call, and the line number is copied out before the session ends. The
 * tests are tables of cases run through Scan, and a mismatch prints the text that caused it.
 */
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/Vexil/VexilScanner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

namespace
{
// Tokens as text: "ID:name", "NUM:1.5", "STR:..", "BR:..", value tokens as
// "KIND=value", keywords as "K<code>", characters as themselves.
std::string Scan(const std::string& text, ShaderErrors* errors = nullptr, int* lastLine = nullptr)
{
    // Takes the place of the caller's list when none is given, so the scanner is handed a real
    // list either way. It lives until after VexilScannerEnd.
    ShaderErrors local;
    VexilScannerBegin(text.data(), text.size(), errors ? errors : &local);
    std::ostringstream out;
    // The bound keeps a scanner that fails to reach kVexilEnd from hanging the test: after 1000
    // tokens the loop ends and the string comparison fails instead.
    for (int i = 0; i < 1000; ++i)
    {
        int t = VexilScanner();
        if (t == kVexilEnd)
            break;
        // Each branch of the switch writes at least one character, so the stream is empty only
        // before the first token and no leading space appears.
        if (!out.str().empty())
            out << " ";
        // A reference, not a copy: it shows the token just returned and is used up before the loop
        // asks for the next one.
        const VexilTokenValue& v = VexilTokenValueOfLast;
        switch (t)
        {
        case kVexilId:
            out << "ID:" << v.text;
            break;
        case kVexilString:
            out << "STR:" << v.text;
            break;
        case kVexilBracket:
            out << "BR:" << v.text;
            break;
        // Default stream formatting drops trailing zeros and adds a leading one, so "3." is
        // expected as NUM:3 and ".25" as NUM:0.25.
        case kVexilNumber:
            out << "NUM:" << v.number;
            break;
        case kVexilTrue:
            out << "TRUE";
            break;
        case kVexilFalse:
            out << "FALSE";
            break;
        case kVexilFloat:
            out << "FLOAT";
            break;
        case kVexilCullMode:
            out << "CULL=" << v.integer;
            break;
        case kVexilBlendFactor:
            out << "BF=" << v.integer;
            break;
        case kVexilBlendOp:
            out << "BO=" << v.integer;
            break;
        case kVexilCompareFunc:
            out << "CMP=" << v.integer;
            break;
        case kVexilStencilOp:
            out << "SOP=" << v.integer;
            break;
        case kVexilTexGenMode:
            out << "TG=" << v.integer;
            break;
        case kVexilColorMask:
            out << "MASK=" << v.integer;
            break;
        case kVexilBindTarget:
            out << "BT=" << v.integer;
            break;
        case kVexilFogMode:
            out << "FOG=" << v.integer;
            break;
        case kVexilCombinerSource:
            out << "SRC=" << v.integer;
            break;
        case kVexilTextureDim:
            out << "DIM=" << v.integer;
            break;
        case kVexilColorMaterialMode:
            out << "CM=" << v.integer;
            break;
        case kVexilSubShader:
            out << "SUBSHADER";
            break;
        case kVexilOne:
            out << "ONE";
            break;
        case kVexilConstantColor:
            out << "CONSTANTCOLOR";
            break;
        case kVexilColorMaskWord:
            out << "COLORMASK";
            break;
        case kVexilBlend:
            out << "BLEND";
            break;
        case kVexilColorMaterial:
            out << "COLORMATERIAL";
            break;
        case kVexilFog:
            out << "FOGKW";
            break;
        case kVexilMode:
            out << "MODE";
            break;
        case kVexilColor:
            out << "COLOR";
            break;
        case kVexilStencil:
            out << "STENCIL";
            break;
        case kVexilPass:
            out << "PASS";
            break;
        case kVexilComp:
            out << "COMP";
            break;
        case kVexilZTest:
            out << "ZTEST";
            break;
        case kVexilBind:
            out << "BIND";
            break;
        case kVexilSetTexture:
            out << "SETTEXTURE";
            break;
        case kVexilCombine:
            out << "COMBINE";
            break;
        case kVexilTexGen:
            out << "TEXGEN";
            break;
        case kVexilBlendOpWord:
            out << "BLENDOP";
            break;
        case kVexilCull:
            out << "CULL";
            break;
        // A keyword without a case of its own prints as its numeric code, which would tie a table
        // row to the numbering of the token enum. Add a case above before using such a keyword in
        // a row.
        default:
            if (t < 256)
                out << char(t);
            else
                out << "K" << t;
        }
    }
    if (lastLine)
        *lastLine = VexilLineNumber;
    VexilScannerEnd();
    return out.str();
}

struct ScanCase
{
    const char* text;
    const char* tokens;
};

// A word's token depends on the command before it. Inside Stencil braces Zero is stencil operation
// 1, and after the closing brace it is blend factor 0. ZTest takes one comparison, so in "LEqual
// Less" the second word is a plain identifier, yet a bracketed name does not use that up and
// "[_ZTest] Less" still gives CMP=2. In a combiner "texture alpha" with one space is a single
// source, while two spaces split it into a source and an identifier.
TEST(VexilScanner, TokensFollowLongestMatchAndStartConditions)
{
    const ScanCase cases[] = {
        {"SubShader SUBSHADER subShader SubShaders", "SUBSHADER SUBSHADER SUBSHADER ID:SubShaders"},
        {"2D", "DIM=2"},
        {"2 D", "NUM:2 ID:D"},
        {"2DX", "DIM=2 ID:X"},
        {"-.5 -3 3. .25", "NUM:-0.5 NUM:-3 NUM:3 NUM:0.25"},
        {"1e5", "NUM:1 ID:e5"},
        {"+1", "+ NUM:1"},
        {"- x", "- ID:x"},
        {"[_MainTex] [HideInInspector] [Toggle(FOO)] [KeywordEnum(None, Add)]",
         "BR:_MainTex BR:HideInInspector BR:Toggle(FOO) BR:KeywordEnum(None, Add)"},
        {"[ _MainTex]", "[ ID:_MainTex ]"},
        {"[a$]", "[ ID:a $ ]"},
        {"#pragma foo", "ID:#pragma ID:foo"},
        {"#lines", "ID:#lines"},
        {"\"a\\\" b\"", "STR:a\\ ID:b \""},
        {"\"\"", "STR:"},
        {"\"open", "\" ID:open"},
        {"/* a /* b */ c */ d", "ID:d"},
        {"/**/x", "ID:x"},
        {"a // rest\nb", "ID:a ID:b"},
        {"$", "$"},
        {"a\x01"
         "b",
         "ID:a \x01 ID:b"},
        // Start conditions.
        {"ColorMask RGB", "COLORMASK MASK=14"},
        {"ColorMask 0", "COLORMASK MASK=0"},
        {"ColorMask A", "COLORMASK MASK=1"},
        {"ColorMask Off", "COLORMASK FALSE"},
        {"ColorMask 0.5", "COLORMASK NUM:0.5"},
        {"ColorMask Blend", "COLORMASK BLEND"},
        {"ColorMaterial Foo Emission x", "COLORMATERIAL CM=1 ID:x"},
        {"ColorMaterial\n\nAmbientAndDiffuse", "COLORMATERIAL CM=2"},
        {"Fog { Mode Off } Off", "FOGKW { MODE FOG=0 } FALSE"},
        {"Fog { Mode Exp2 Color (1,1,1,1) }", "FOGKW { MODE FOG=3 COLOR ( NUM:1 , NUM:1 , NUM:1 , NUM:1 ) }"},
        {"Stencil { Pass Zero Comp Always } Zero", "STENCIL { PASS SOP=1 COMP CMP=8 } BF=0"},
        {"ZTest LEqual Less", "ZTEST CMP=4 ID:Less"},
        {"ZTest [_ZTest] Less", "ZTEST BR:_ZTest CMP=2"},
        {"Bind \"color\", Color", "BIND STR:color , BT=2"},
        {"Bind \"t\", texcoord7 attr15", "BIND STR:t , BT=12 ID:attr15"},
        {"SetTexture [_T] { constantColor (0,0,0,0) combine one - texture alpha * previous Alpha }",
         "SETTEXTURE BR:_T { CONSTANTCOLOR ( NUM:0 , NUM:0 , NUM:0 , NUM:0 ) COMBINE ONE - SRC=5 * SRC=4 }"},
        {"SetTexture [_T] { combine texture  alpha }", "SETTEXTURE BR:_T { COMBINE SRC=1 ID:alpha }"},
        {"SetTexture [_T] } One ConstantColor", "SETTEXTURE BR:_T } BF=1 BF=1"},
        {"SetTexture [_T] { TexGen CubeNormal Combine }", "SETTEXTURE BR:_T { TEXGEN TG=5 COMBINE }"},
        {"Blend SrcAlpha OneMinusSrcAlpha, ConstantColor OneMinusConstantAlpha",
         "BLEND BF=5 BF=10 , BF=1 BF=0"},
        {"BlendOp LogicalOrInverted", "BLENDOP BO=20"},
        {"Cull Front Back", "CULL CULL=1 CULL=2"},
        {"Float Int", "FLOAT FLOAT"},
    };
    for (const ScanCase& c : cases)
        EXPECT_EQ(Scan(c.text), c.tokens) << c.text;
}

struct LineCase
{
    const char* text;
    int line; // VexilLineNumber after the whole text
};

// Counting starts at 1. A "\r\n" or "\n\r" pair is one line end, while "\n\n" is two, and line
// ends inside strings and block comments count as well.
TEST(VexilScanner, CountsLineEndsOfEveryKind)
{
    const LineCase cases[] = {
        {"a\nb", 2},
        {"a\r\nb", 2},
        {"a\n\rb", 2},
        {"a\rb", 2},
        {"a\n\nb", 3},
        {"\"one\ntwo\nthree\"", 3},
        {"/* a\n b\r\n c ***\n*/ x", 4},
        {"#line 40\nx", 40},
        {"#LINE 100\nx\n", 101},
        {"#line 1 2\n", 12},
        {"#line\n", 0},
        {"#warning Check me\r\nx\ny", 3},
        {"#line 99999999999999999999\nx\ny", 2147483647},
    };
    for (const LineCase& c : cases)
    {
        int line = 0;
        Scan(c.text, nullptr, &line);
        EXPECT_EQ(line, c.line) << c.text;
    }
}

struct DirectiveCase
{
    // A view with an explicit length, since one row holds a zero byte: a plain C string would end
    // after the "a" and lose the rest.
    std::string_view text;
    const char* tokens;
    const char* errors; // "<e|w><line>:<message>;" in list order
};

std::string Entries(const ShaderErrors& errors)
{
    // An empty list gives an empty string, so rows that expect no errors are checked too.
    std::string out;
    for (const ShaderError& e : errors.GetErrors())
        out += (e.warning ? "w" : "e") + std::to_string(e.line) + ":" + e.message + ";";
    return out;
}

// A #warning or #error with a message and a line end is recorded and scanning goes on behind it.
// Without a message, or when the text ends first, the error is recorded and no more tokens come:
// "a\n#error\nb" yields only the a. An unclosed comment is reported on the line where the text
// ends, hence e3 after two line ends. A zero byte ends the scan without an error.
TEST(VexilScanner, DirectivesAndUnclosedTextReportAndStop)
{
    const DirectiveCase cases[] = {
        {"a\n#warning Check me\nb", "ID:a ID:b", "w2:Check me;"},
        {"#error  Bad thing\nb", "ID:b", "e1:Bad thing;"},
        {"a\n#error\nb", "ID:a", "e2:Parse error: #error not terminated;"},
        {"#warning   ", "", "e1:Parse error: #warning not terminated;"},
        {"#warning no line end", "", "e1:Parse error: #warning not terminated;"},
        {"x /* a", "ID:x", "e1:Parse error: Block comment not closed (EOF in comment);"},
        {"x /* a\n\n", "ID:x", "e3:Parse error: Block comment not closed (EOF in comment);"},
        {"#line 7", "", "e1:Parse error: EOF in #LINE directive;"},
        {std::string_view("a\0b", 3), "ID:a", ""},
    };
    for (const DirectiveCase& c : cases)
    {
        ShaderErrors errors;
        // Built from the view's pointer and length, so the embedded zero byte reaches the scanner.
        std::string text(c.text);
        EXPECT_EQ(Scan(text, &errors), c.tokens) << c.text;
        EXPECT_EQ(Entries(errors), c.errors) << c.text;
    }
}
} // namespace
