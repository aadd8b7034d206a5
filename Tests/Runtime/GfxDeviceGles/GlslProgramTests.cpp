// GLSL programs on Mesa: one text cut into its vertex and fragment parts,
// compiled and linked, its uniforms reflected into the parameter table with
// their types, array sizes and locations, and values uploaded through the
// value cache and read back from the driver.
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// A cut section keeps the newline after its #ifdef line, while both directives and the newline
// after #endif leave the rest. The third case nests #if and #ifndef, so only the third #endif
// closes the section. A section that is missing or never closed gives an empty result and leaves
// the text whole.
TEST(GlslShaderSections, CutsMatchingIfdefBlocks)
{
    struct Case
    {
        const char* text;
        const char* name;
        const char* section;
        const char* rest;
    } cases[] = {
        {"common\n#ifdef VERTEX\nv\n#endif\ntail", "VERTEX", "\nv\n", "common\ntail"},
        {"common\n#ifdef FRAGMENT\nf\n#endif\n", "VERTEX", "", "common\n#ifdef FRAGMENT\nf\n#endif\n"},
        {"#ifdef VERTEX\na\n#if X\nb\n#ifndef Y\nc\n#endif\n#endif\nd\n#endif\nz", "VERTEX",
         "\na\n#if X\nb\n#ifndef Y\nc\n#endif\n#endif\nd\n", "z"},
        {"#ifdef VERTEX\nnever closed\n", "VERTEX", "", "#ifdef VERTEX\nnever closed\n"},
        {"x\n#ifdef VERTEX\nv\n#endif", "VERTEX", "\nv\n", "x\n"},
    };
    for (const Case& c : cases)
    {
        // Starts as the full text, which is also what must remain when nothing is cut.
        std::string rest = c.text;
        EXPECT_EQ(c.section, ExtractShaderSection(c.name, c.text, &rest)) << c.text;
        EXPECT_EQ(c.rest, rest) << c.text;
    }
}

// GLSL ES wants #version ahead of any other statement, so the precision line cannot simply go on
// top. It follows the last leading directive, with blank lines and CRLF endings skipped on the
// way; the flag chooses highp over mediump.
TEST(GlslShaderSections, DefaultPrecisionGoesAfterDirectives)
{
    EXPECT_EQ("#version 300 es\nprecision mediump float;\nout vec4 c;",
              AddDefaultPrecision("#version 300 es\nout vec4 c;", false));
    EXPECT_EQ("  \n#define A 1\r\n#define B\nprecision highp float;\nvoid main(){}",
              AddDefaultPrecision("  \n#define A 1\r\n#define B\nvoid main(){}", true));
}

// Each uniform is used in the arithmetic, because a linker may drop unused ones and they would
// then have no location. _Many has 12 elements so that indices reach two digits, and the light
// struct covers names that are recorded differently from their GLSL spelling.
const char* const kReflectedProgram = R"(
uniform sampler2D _MainTex;
uniform samplerCube _Cube;
varying highp vec4 v;
#ifdef VERTEX
uniform vec4 _Color;
uniform float _Scalar;
uniform ivec2 _Ints;
uniform bool _Flag;
uniform mat4 _Matrix;
uniform mat3 _Rotation;
uniform vec4 velmo_LightColor[4];
uniform vec2 _Many[12];
struct LightSource { vec4 position; vec4 diffuse; };
uniform LightSource _glesLightSource[4];
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
void main()
{
    vec4 sum = _Color + vec4(_Scalar) + vec4(vec2(_Ints), 0.0, _Flag ? 1.0 : 0.0);
    for (int i = 0; i < 4; ++i)
        sum += velmo_LightColor[i] + _glesLightSource[i].position + _glesLightSource[i].diffuse;
    for (int i = 0; i < 12; ++i)
        sum.xy += _Many[i];
    sum.xyz += _Rotation * sum.xyz;
    v = sum + _glesColor;
    gl_Position = _Matrix * _glesVertex;
}
#endif
#ifdef FRAGMENT
void main()
{
    gl_FragColor = v * texture2D(_MainTex, v.xy) + textureCube(_Cube, v.xyz);
}
#endif
)";

// Supplies what a program needs when no device exists: detected capabilities and a GLESDeviceState
// that gGLESState points to. Tests can then see which program was bound by reading m_State.
class GlslProgramOnMesa : public GlesContextFixture
{
protected:
    void SetUp() override
    {
        GlesContextFixture::SetUp();
        if (HasFatalFailure())
            return;
        DetectCommonGLESCapabilities(m_Caps);
        gGLESState = &m_State;
    }
    void TearDown() override
    {
        // The globals are cleared first, so none is left pointing at members of a fixture that is
        // about to die.
        gGLESState = nullptr;
        gGLESCaps = nullptr;
        // Done before the base TearDown, while the context is still there.
        m_State.uniformBuffers.Clear();
        GlesContextFixture::TearDown();
    }

    // Looks a parameter up by the index of its interned name and drops the buffer number; null
    // means the table has no such name.
    static const ValueParameter* Find(GpuProgramParamTable& table, const char* name)
    {
        int buffer = 0;
        return table.FindParam(FastPropertyName::FromString(name).index, &buffer);
    }

    GfxCapabilities m_Caps;
    GLESDeviceState m_State;
    GfxFogParams m_NoFog{};
};

TEST_F(GlslProgramOnMesa, ReflectsUniformsWithTypesArraysAndLocations)
{
    GpuProgramCreateContext context;
    GlslGpuProgramGLES program(kReflectedProgram, context);
    ASSERT_TRUE(program.IsSupported());
    EXPECT_EQ(1, context.status);
    EXPECT_EQ(6, program.GetProgramKind());
    GLuint gl = program.GetProgram(0);
    GpuProgramParamTable& table = *context.paramTable;

    // Array elements are recorded one by one with the index joined to the name, so
    // velmo_LightColor[3] becomes velmo_LightColor3 with an array size of 1. Members of the light
    // struct get names of their own: _glesLightSource[2].position becomes velmo_LightPosition2. In
    // the type column floats are 0, integers 1 and booleans 2.
    struct Expected
    {
        const char* recorded;
        const char* glName;
        int type, rows, columns;
    } expected[] = {
        {"_Color", "_Color", 0, 1, 4},
        {"_Scalar", "_Scalar", 0, 1, 1},
        {"_Ints", "_Ints", 1, 1, 2},
        {"_Flag", "_Flag", 2, 1, 1},
        {"_Matrix", "_Matrix", 0, 4, 4},
        {"_Rotation", "_Rotation", 0, 3, 3},
        {"velmo_LightColor0", "velmo_LightColor[0]", 0, 1, 4},
        {"velmo_LightColor3", "velmo_LightColor[3]", 0, 1, 4},
        {"_Many0", "_Many[0]", 0, 1, 2},
        {"_Many10", "_Many[10]", 0, 1, 2},
        {"_Many11", "_Many[11]", 0, 1, 2},
        {"velmo_LightPosition2", "_glesLightSource[2].position", 0, 1, 4},
        {"velmo_LightColor0", "_glesLightSource[0].diffuse", 0, 1, 4},
    };
    for (const Expected& e : expected)
    {
        // Searching backwards from position 0 is a starts-with test, and only the last row matches
        // it. A lookup by its recorded name could return the array element, whose location
        // differs.
        if (std::string(e.glName).rfind("_glesLightSource[0].diffuse", 0) == 0)
            continue; // shares its recorded name with the array above
        const ValueParameter* p = Find(table, e.recorded);
        ASSERT_NE(nullptr, p) << e.recorded;
        // The driver assigns uniform locations as it likes, so the expected one is asked for
        // instead of written down.
        EXPECT_EQ(glGetUniformLocation(gl, e.glName), p->location) << e.recorded;
        EXPECT_EQ(e.type, p->type) << e.recorded;
        EXPECT_EQ(e.rows, p->rows) << e.recorded;
        EXPECT_EQ(e.columns, p->columns) << e.recorded;
        EXPECT_EQ(1, p->arraySize) << e.recorded;
    }
    // Twelve elements end at index 11, and the bare array name must not appear beside its
    // elements.
    EXPECT_EQ(nullptr, Find(table, "_Many12"));
    EXPECT_EQ(nullptr, Find(table, "velmo_LightColor"));

    ASSERT_EQ(2u, table.GetTextureParams().size());
    std::map<int, int> dimensions;
    for (const TextureParameter& t : table.GetTextureParams())
    {
        dimensions[t.nameID] = t.dimension;
        // Starts at -1 so that a query which writes nothing cannot pass for unit 0.
        GLint unit = -1;
        glGetUniformiv(gl,
                       glGetUniformLocation(gl, t.nameID == FastPropertyName::FromString("_MainTex").index
                                                    ? "_MainTex"
                                                    : "_Cube"),
                       &unit);
        // The sampler's value in the driver must already be the recorded unit, though no values
        // have been uploaded.
        EXPECT_EQ(t.unit, unit);
    }
    // A missing name would be inserted with dimension 0 by the map and fail here.
    EXPECT_EQ(2, dimensions[FastPropertyName::FromString("_MainTex").index]);
    EXPECT_EQ(4, dimensions[FastPropertyName::FromString("_Cube").index]);
}

TEST_F(GlslProgramOnMesa, UploadsValuesOnceAndReadsThemBack)
{
    GpuProgramCreateContext context;
    GlslGpuProgramGLES program(kReflectedProgram, context);
    ASSERT_TRUE(program.IsSupported());
    GLuint gl = program.GetProgram(0);
    GpuProgramParamTable& table = *context.paramTable;
    // Called before the stream is built, because the stream follows the order in which the table
    // lists its parameters.
    table.MakeReady();

    // A value stream in the table's order: vectors hold 1.9 * (k + 1) and
    // -1.9 in each component, matrices 16 counted floats.
    std::vector<uint8_t> stream;
    auto put = [&stream](const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        stream.insert(stream.end(), bytes, bytes + size);
    };
    int k = 0;
    // The running number k goes into each value, so a value sent to the wrong uniform shows up in
    // the read-back.
    for (const ValueParameter& p : table.GetValueParams())
    {
        if (p.rows == 1)
        {
            // Four floats are written even for a scalar or an integer vector, so each non-matrix
            // parameter takes 16 bytes. Conversion and narrowing are left to the upload.
            float v[4] = {1.9f * float(k + 1), -1.9f, 0.5f * float(k), 0.25f};
            put(v, sizeof(v));
        }
        else
        {
            // A matrix is preceded by its float count, making 4 + 64 = 68 bytes, and a mat3 also
            // gets 16 floats.
            int n = 16;
            float m[16];
            for (int i = 0; i < 16; ++i)
                m[i] = float(i + k);
            put(&n, sizeof(n));
            put(m, sizeof(m));
        }
        ++k;
    }
    // Leaves zeroed room for the textures at the end; the value upload must stop in front of it.
    stream.resize(stream.size() + table.GetTextureParams().size() * GpuProgramParamTable::kTextureBytes);

    EXPECT_EQ(0, program.ApplyGlslProgram(table, nullptr, m_NoFog)) << "no values: binds only";
    // Without a stream nothing but the bind happens; textures need a device.
    GpuProgramParamTable noTextures = table;
    EXPECT_EQ(0, program.ApplyGlslProgram(noTextures, nullptr, m_NoFog));
    // The tracked state names the program, and it is also current in GL, which the direct
    // glUniform4fv call further down relies on.
    EXPECT_EQ(gl, m_State.currentProgram);

    struct Readback
    {
        const char* recorded;
        const char* glName;
    } checks[] = {{"_Color", "_Color"},       {"_Scalar", "_Scalar"},
                  {"_Ints", "_Ints"},         {"_Matrix", "_Matrix"},
                  {"_Rotation", "_Rotation"}, {"velmo_LightColor2", "velmo_LightColor[2]"},
                  {"_Many11", "_Many[11]"},   {"velmo_LightPosition1", "_glesLightSource[1].position"}};

    // Upload by hand through the value cache (textures are left to a device).
    const uint8_t* cursor = stream.data();
    // The cursor moves past what is consumed, so its final position shows whether the reader and
    // the stream agree on all sizes.
    ApplyGpuProgramValues(program.GetValueCache(0), table, nullptr, &cursor);
    // Counts again from zero in step with the loop that built the stream, so the expected values
    // can be worked out from k.
    k = 0;
    for (const ValueParameter& p : table.GetValueParams())
    {
        for (const Readback& c : checks)
        {
            if (p.nameID != FastPropertyName::FromString(c.recorded).index)
                continue;
            GLint location = glGetUniformLocation(gl, c.glName);
            // Legacy light names share a recorded name with the array.
            if (location != p.location)
                continue;
            if (p.rows == 1 && p.type == 0)
            {
                float got[4] = {};
                glGetUniformfv(gl, location, got);
                const float want[4] = {1.9f * float(k + 1), -1.9f, 0.5f * float(k), 0.25f};
                for (int i = 0; i < p.columns; ++i)
                    EXPECT_EQ(want[i], got[i]) << c.recorded << " " << i;
            }
            else if (p.rows == 1)
            {
                // Of the checked names only _Ints comes here. With k = 1 the first component is
                // 3.8 and must arrive as 3, not 4; the second is -1.9 and must arrive as -1, where
                // rounding down would give -2.
                GLint got[2] = {};
                glGetUniformiv(gl, location, got);
                EXPECT_EQ(int(1.9f * float(k + 1)), got[0]) << c.recorded;
                EXPECT_EQ(-1, got[1]) << "truncated toward zero";
            }
            else
            {
                float got[16] = {};
                glGetUniformfv(gl, location, got);
                // The stream has four floats to a column, but the driver returns a mat3 packed by
                // three. Column 1, row 2 is therefore float 6 of the stream and float 5 of the
                // read-back, and both must equal 6 + k.
                const int rows = p.rows;
                for (int col = 0; col < rows; ++col)
                    for (int row = 0; row < rows; ++row)
                        EXPECT_EQ(float(col * 4 + row + k), got[col * rows + row]) << c.recorded;
            }
        }
        ++k;
    }
    // Everything except the texture bytes must have been read, no more and no less.
    EXPECT_EQ(stream.data() + stream.size() -
                  table.GetTextureParams().size() * GpuProgramParamTable::kTextureBytes,
              cursor);

    // Change a vector behind the cache: sending the same values again must
    // not reach GL, so the driver keeps the changed value.
    GLint colorLocation = glGetUniformLocation(gl, "_Color");
    // Written straight to GL, so the value cache still believes the streamed colour is in place.
    const float behind[4] = {7, 7, 7, 7};
    glUniform4fv(colorLocation, 1, behind);
    cursor = stream.data();
    ApplyGpuProgramValues(program.GetValueCache(0), table, nullptr, &cursor);
    float got[4] = {};
    glGetUniformfv(gl, colorLocation, got);
    // A 7 proves the upload was skipped: a repeated one would have put back 1.9 * (k + 1), which
    // is 7 for no whole k.
    EXPECT_EQ(7.0f, got[0]);
}

// The first two texts fail in one stage each. In the third both stages compile, but the fragment
// stage reads a varying q that the vertex stage never declares, so the failure comes at the link.
TEST_F(GlslProgramOnMesa, CompileAndLinkFailuresLeaveTheProgramUnsupportedWithTheDriverLog)
{
    struct Case
    {
        const char* text;
        const char* wanted;
    } cases[] = {
        {"#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n"
         "#ifdef FRAGMENT\nvoid main() { gl_FragColor = undefinedThing; }\n#endif\n",
         "-------- failed compiling fragment shader:"},
        {"#ifdef VERTEX\nvoid main() { gl_Position = nope; }\n#endif\n"
         "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n",
         "-------- failed compiling vertex program:"},
        {"varying vec4 w;\n#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n"
         "#ifdef FRAGMENT\nvarying vec3 q;\nvoid main() { gl_FragColor = vec4(q, 1.0); }\n#endif\n",
         "-------- GLSL error:"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps one case's messages from satisfying the next.
        LogCapture log;
        GpuProgramCreateContext context;
        GlslGpuProgramGLES program(c.text, context);
        EXPECT_FALSE(program.IsSupported()) << c.text;
        EXPECT_TRUE(log.Contains(c.wanted)) << log.Text();
        EXPECT_TRUE(log.Contains("-------- GLSL error: ")) << log.Text();
        EXPECT_TRUE(log.Contains("Warning: Creation of shader")) << log.Text();
    }

    GpuProgramCreateContext context;
    // Empty text is not a failure: the program counts as supported, has GL name 0, and applying it
    // returns 0.
    GlslGpuProgramGLES empty("", context);
    EXPECT_TRUE(empty.IsSupported());
    EXPECT_EQ(0u, empty.GetProgram(0));
    EXPECT_EQ(0, empty.ApplyGlslProgram(*context.CreateParamTable(), nullptr, m_NoFog));
}

TEST_F(GlslProgramOnMesa, BindsAttributesByNameAndTangentWhenUsed)
{
    const std::string source = "attribute vec4 _glesVertex; attribute vec3 _glesNormal;"
                               "attribute vec4 _glesMultiTexCoord1; attribute vec4 _glesTANGENT;"
                               "void main() { gl_Position = _glesVertex + _glesMultiTexCoord1 + _glesTANGENT"
                               " + vec4(_glesNormal, 0.0); }";
    const char* fragment = "void main() { gl_FragColor = vec4(1.0); }";
    // The two texts differ only in a trailing GLSL comment with the bare word TANGENT. The
    // compiler ignores it, but the binding works on the source text, and only the second text is
    // expected to get its tangent bound.
    struct Case
    {
        std::string text;
        int tangentLocation; // -1: not bound
    } cases[] = {{source, -1}, {source + " // TANGENT twice", 5}};
    for (const Case& c : cases)
    {
        GpuProgramCreateContext context;
        // Created from empty text so that CompileAndLinkVariant can be called directly with
        // separate stage sources.
        GlslGpuProgramGLES program("", context);
        VertexChannelBindings bindings;
        ASSERT_TRUE(program.CompileAndLinkVariant(0, c.text, fragment, &bindings));
        GLuint gl = program.GetProgram(0);
        EXPECT_EQ(0, glGetAttribLocation(gl, "_glesVertex"));
        // Locations belong to names and not to declaration order: the second and third attributes
        // land on 2 and 4.
        EXPECT_EQ(2, glGetAttribLocation(gl, "_glesNormal"));
        EXPECT_EQ(4, glGetAttribLocation(gl, "_glesMultiTexCoord1"));
        if (c.tangentLocation >= 0)
        {
            EXPECT_EQ(c.tangentLocation, glGetAttribLocation(gl, "_glesTANGENT"));
            // Target 7 is fed from vertex channel 5 and is read at attribute location 5, so a
            // target number and its location are not the same.
            EXPECT_EQ(5, bindings.sourceForTarget[7]);
        }
        EXPECT_EQ(0, bindings.sourceForTarget[1]) << "vertex channel to its input";
    }

    LogCapture log;
    // A limit of 10 allows locations 0 to 9. The name in the text is enough to make the call fail,
    // with no GL program behind it.
    m_Caps.gles.maxVertexAttribs = 10;
    EXPECT_FALSE(BindAttributesFromSource("_glesMultiTexCoord7", nullptr, 0));
    EXPECT_TRUE(log.Contains("Shader uses too many vertex attributes for this platform"));
}
} // namespace
