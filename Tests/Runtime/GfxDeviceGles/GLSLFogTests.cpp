// Fog variants of GLSL programs: the source patcher and its choices, and the
// patched programs compiled on Mesa drawing linear, exponential and
// exponential-squared fog, per vertex and per fragment.
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GLSLFog.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Plain substring search, so a needle must match byte for byte, including the line breaks and
// double spaces the patcher emits.
bool FogTextHas(const std::string& text, const std::string& needle)
{
    return text.find(needle) != std::string::npos;
}

TEST(GLSLFogPatch, PreprocessorHeadAndVersion)
{
    // The result is the offset of the first character that belongs to neither white space nor a
    // directive. In the second text the directive ends at index 14, then "\r\n\t" is skipped as
    // well, so the answer is 18, the index of 'x'. A last directive without a line end runs to the
    // end of the text, hence 5.
    EXPECT_EQ(0u, SkipPreprocessorHead("void main(){}", 0));
    EXPECT_EQ(18u, SkipPreprocessorHead("\n  #version 100\r\n\tx", 0));
    EXPECT_EQ(5u, SkipPreprocessorHead("#a\n#b", 0));
    EXPECT_EQ(300, ReadGLSLVersion("  #version 300 es\n"));
    EXPECT_EQ(100, ReadGLSLVersion("# version\t100\n"));
    // Only a real #version directive ahead of the code counts. The word inside a #define, or a
    // directive that follows code, reads as 0, the value for "no version given".
    EXPECT_EQ(0, ReadGLSLVersion("#define version 100\n"));
    EXPECT_EQ(0, ReadGLSLVersion("void main(){}\n#version 300 es"));
}

// Needs no GL context: the budget check reads only the varying limit through gGLESCaps, which
// points into this fixture's own m_Caps. TearDown has to clear the pointer, because m_Caps is
// destroyed with the fixture.
class FogVaryingBudget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Caps.gles.maxVaryings = 8;
        gGLESCaps = &m_Caps.gles;
    }
    void TearDown() override { gGLESCaps = nullptr; }
    GfxCapabilities m_Caps;
};

TEST_F(FogVaryingBudget, PerVertexFormOnlyWhenTwoVaryingsAreLeft)
{
    // Builds a text with the given number of vec4 declarations, each on its own line behind the
    // keyword.
    auto text = [](int varyings, const char* keyword)
    {
        std::string s;
        for (int i = 0; i < varyings; ++i)
            s += std::string(keyword) + "vec4 v" + std::to_string(i) + ";\n";
        return s;
    };
    // The per-vertex form adds two varyings of its own. With a limit of 8, six declared ones give
    // 6 + 2 = 8 and just fit, while seven give 9 and do not.
    EXPECT_TRUE(CanAffordFogVaryings(text(6, "varying ")));
    EXPECT_FALSE(CanAffordFogVaryings(text(7, "varying ")));
    // Declarations with "out " are not counted.
    EXPECT_TRUE(CanAffordFogVaryings(text(12, "out ")));
    m_Caps.gles.maxVaryings = 1;
    // Even a text without varyings needs the two for fog, which a limit of 1 cannot hold.
    EXPECT_FALSE(CanAffordFogVaryings(""));
}

// The smallest texts the patcher accepts: a gl_Position statement ending in ';' with more text
// after it, and a main body that writes a known output.
const char* const kVertex =
    "attribute vec4 _glesVertex;\nvoid main()\n{\n    gl_Position = _glesVertex;\n}\n";
const char* const kFragment = "void main()\n{\n    gl_FragColor = vec4(1.0);\n}\n";

TEST(GLSLFogPatch, InsertsDeclarationsComputationAndBlend)
{
    // vertexPart may stand anywhere in the patched vertex text, whereas fragmentEnd must be the
    // very end of the fragment text. The fog computation follows the gl_Position statement because
    // it reads gl_Position.z. In the per-vertex form the factor is a vec4 whose alpha is set back
    // to 1, so that multiplying by it leaves the fragment's alpha alone.
    struct Case
    {
        int mode;
        bool perVertex;
        const char* vertexPart;
        const char* fragmentEnd;
    } cases[] = {
        {1, true,
         "    gl_Position = _glesVertex;\n  _velmo_FogVar = vec4(clamp (_velmo_FogParams.z * gl_Position.z + "
         "_velmo_FogParams.w, 0.0, 1.0)); _velmo_FogVar.a = 1.0;\n",
         "    _patchFragColor = vec4(1.0);\n  gl_FragColor = _patchFragColor * _velmo_FogVar + "
         "_velmo_FogColorPreMul;\n\n}\n"},
        {2, false, "  float _patchFog = _velmo_FogParams.y * gl_Position.z;\n  _velmo_FogVar = clamp (exp2",
         "    _patchFragColor = vec4(1.0);\n  _patchFragColor.rgb = mix (_velmo_FogColor.rgb, "
         "_patchFragColor.rgb, "
         "_velmo_FogVar); gl_FragColor = _patchFragColor;\n\n}\n"},
        {3, true, "  _patchFog = _patchFog * _patchFog;\n", "_velmo_FogColorPreMul;\n\n}\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // The patcher edits both strings in place, so each case starts from fresh copies.
        std::string vertex = kVertex, fragment = kFragment;
        ASSERT_TRUE(PatchFogIntoProgram(vertex, fragment, c.mode, c.perVertex));
        // Without a #version line the declarations go to offset 0, ahead of every use.
        EXPECT_EQ(0u, vertex.find("uniform highp vec4 _velmo_FogParams;\n"));
        EXPECT_TRUE(FogTextHas(vertex, c.vertexPart)) << vertex;
        // The two forms differ in what the fragment stage receives: per vertex, the fog colour
        // arrives already multiplied in a varying; per fragment, it is a uniform and only a scalar
        // factor is interpolated.
        EXPECT_EQ(0u, fragment.find(c.perVertex ? "varying lowp vec4 _velmo_FogColorPreMul;\n"
                                                : "uniform lowp vec4 _velmo_FogColor;\nvarying lowp float"));
        EXPECT_TRUE(FogTextHas(fragment, "{\nlowp vec4 _patchFragColor;\n"));
        // Comparing the last occurrence with the text length minus the part's own length pins the
        // blend to the end of main, after the shader's own writes to the colour.
        EXPECT_EQ(fragment.size() - std::string(c.fragmentEnd).size(), fragment.rfind(c.fragmentEnd))
            << fragment;
    }
}

TEST(GLSLFogPatch, PicksTheFormAndOutputTheTextsUse)
{
    {
        SCOPED_TRACE("a version 300 vertex text selects out/in declarations");
        std::string vertex = std::string("#version 300 es\nin vec4 _glesVertex;\n") +
                             "void main()\n{\n    gl_Position = _glesVertex;\n}\n";
        std::string fragment =
            "#version 300 es\nout lowp vec4 _glesFragColor;\nvoid main()\n{\n    _glesFragColor = "
            "vec4(1.0);\n}\n";
        ASSERT_TRUE(PatchFogIntoProgram(vertex, fragment, 1, true));
        // GLSL ES wants #version before everything but comments and white space, so here the fog
        // declarations go behind that line instead of to offset 0.
        EXPECT_EQ(0u, vertex.find("#version 300 es\nuniform highp vec4 _velmo_FogParams;\nuniform lowp vec4 "
                                  "_velmo_FogColor;\nout lowp vec4 _velmo_FogColorPreMul;\n"));
        EXPECT_EQ(0u, fragment.find("#version 300 es\nin lowp vec4 _velmo_FogColorPreMul;\n"));
        // The declaration before main keeps its name.
        EXPECT_TRUE(FogTextHas(fragment, "out lowp vec4 _glesFragColor;\n"));
        EXPECT_TRUE(FogTextHas(fragment, "    _patchFragColor = vec4(1.0);\n"));
        // Writes inside main are redirected to _patchFragColor, and only the appended blend
        // assigns the real output.
        EXPECT_TRUE(FogTextHas(fragment, "  _glesFragColor = _patchFragColor * _velmo_FogVar"));
    }
    {
        SCOPED_TRACE("gl_FragData[0] wins over a mention of gl_FragColor");
        std::string vertex = kVertex;
        std::string fragment = "void main()\n{\n    gl_FragData[0] = vec4(1.0);\n    // not gl_FragColor\n   "
                               " gl_FragData[0].a = 0.5;\n}\n";
        // The output has to be chosen from real writes: if gl_FragColor were picked because the
        // comment mentions it, both gl_FragData[0] writes would stay unredirected and the blend
        // would read a colour never set.
        ASSERT_TRUE(PatchFogIntoProgram(vertex, fragment, 2, true));
        EXPECT_TRUE(FogTextHas(fragment, "    _patchFragColor = vec4(1.0);\n"));
        EXPECT_TRUE(FogTextHas(fragment, "    _patchFragColor.a = 0.5;"));
        EXPECT_TRUE(FogTextHas(fragment, "  gl_FragData[0] = _patchFragColor * _velmo_FogVar"));
        EXPECT_TRUE(FogTextHas(fragment, "// not gl_FragColor"));
    }
    {
        SCOPED_TRACE("a macro naming the output names the patched colour");
        std::string vertex = kVertex;
        std::string fragment = "#define FRAG_OUT gl_FragColor\n  #define ALPHA gl_FragColor.a\n"
                               "void main()\n{\n    FRAG_OUT = vec4(1.0);\n    ALPHA = 0.5;\n}\n";
        // The macro bodies stand before main, where other text keeps its names, yet they expand
        // inside it. Left as they were, FRAG_OUT would write gl_FragColor directly, and the final
        // assignment would then overwrite it from a _patchFragColor that nothing had filled.
        ASSERT_TRUE(PatchFogIntoProgram(vertex, fragment, 1, false));
        EXPECT_TRUE(
            FogTextHas(fragment, "#define FRAG_OUT _patchFragColor\n  #define ALPHA _patchFragColor.a\n"))
            << fragment;
        EXPECT_TRUE(FogTextHas(fragment, "    FRAG_OUT = vec4(1.0);\n"));
        EXPECT_TRUE(FogTextHas(fragment, "_velmo_FogVar); gl_FragColor = _patchFragColor;\n")) << fragment;
    }
    // Each row takes away one thing the patcher has to find, and a missing one must give false.
    // Only the return value is checked, not what the strings hold afterwards.
    struct Failure
    {
        const char* what;
        const char* vertex;
        const char* fragment;
    } failures[] = {
        {"no gl_Position", "void main(){}\n", kFragment},
        {"no ';' after gl_Position", "void main(){ gl_Position = x }", kFragment},
        {"nothing after the statement", "void main(){ gl_Position = x;", kFragment},
        {"no known output", kVertex, "void main(){ discard; }\n"},
        {"no main body", kVertex, "gl_FragColor"},
    };
    for (const Failure& f : failures)
    {
        SCOPED_TRACE(f.what);
        std::string vertex = f.vertex, fragment = f.fragment;
        EXPECT_FALSE(PatchFogIntoProgram(vertex, fragment, 1, false));
    }
}

// Program texts of the two language versions, drawing their vertex colour.
const char* const kProgram100 = R"(
varying lowp vec4 v_color;
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
void main()
{
    gl_Position = _glesVertex;
    v_color = _glesColor;
}
#endif
#ifdef FRAGMENT
void main()
{
    gl_FragColor = v_color;
}
#endif
)";

// The #version directive follows the opening parenthesis directly, since a line break there would
// push it off the first line, where GLSL ES 3.00 requires it. The stage macros VERTEX and FRAGMENT
// select one half of the text for each compile.
const char* const kProgram300 = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
out lowp vec4 v_color;
void main()
{
    gl_Position = _glesVertex;
    v_color = _glesColor;
}
#endif
#ifdef FRAGMENT
in lowp vec4 v_color;
out lowp vec4 _glesFragColor;
void main()
{
    _glesFragColor = v_color;
}
#endif
)";

// The same program writing its output through a macro, as hand-written
// shaders that serve both GLSL versions do.
const char* const kProgram300Macro = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
out lowp vec4 v_color;
void main()
{
    gl_Position = _glesVertex;
    v_color = _glesColor;
}
#endif
#ifdef FRAGMENT
#define FRAG_OUT _glesFragColor
in lowp vec4 v_color;
out lowp vec4 _glesFragColor;
void main()
{
    FRAG_OUT = v_color;
}
#endif
)";

// One parameter set. The context version and the language of the text vary independently, so a
// text without a #version line is also run on an ES 3 context.
struct FogContext
{
    int api;
    const char* text;
    const char* reference;
};

// Found by GoogleTest through argument-dependent lookup; without it a failing parameter would be
// printed as raw bytes.
void PrintTo(const FogContext& c, std::ostream* out)
{
    *out << "ES" << c.api << " " << c.reference;
}

// Runs each test on a real context of the parameter's version, with the global GLES pointers set
// up by hand in place of a device.
class FogVariantsOnMesa : public GlesContextFixture, public ::testing::WithParamInterface<FogContext>
{
protected:
    FogVariantsOnMesa() : GlesContextFixture(GetParam().api) {}
    void SetUp() override
    {
        GlesContextFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this check is
        // what stops the GL queries below from running without a working context.
        if (HasFatalFailure())
            return;
        DetectCommonGLESCapabilities(m_Caps);
        gGLESState = &m_State;
    }
    void TearDown() override
    {
        gGLESState = nullptr;
        gGLESCaps = nullptr;
        // Emptied before the base TearDown, since GL objects can only be deleted while their
        // context is current.
        m_State.uniformBuffers.Clear();
        GlesContextFixture::TearDown();
    }

    GfxCapabilities m_Caps;
    GLESDeviceState m_State;
};

TEST_P(FogVariantsOnMesa, RequestsMakeEachModeOnceAndNeverRetryAFailure)
{
    GpuProgramCreateContext context;
    GlslGpuProgramGLES program(GetParam().text, context);
    ASSERT_TRUE(program.IsSupported());
    GpuProgramParamTable table;
    // Zero is the answer for "no variant". Fog modes run from 1 to 3, so 0, -1 and 4 are refused
    // alike.
    EXPECT_EQ(0, program.CreateFogVariant(0, table, nullptr));
    EXPECT_EQ(0, program.CreateFogVariant(-1, table, nullptr));
    EXPECT_EQ(0, program.CreateFogVariant(4, table, nullptr));
    for (int mode = 1; mode <= 3; ++mode)
    {
        EXPECT_EQ(mode, program.CreateFogVariant(mode, table, nullptr));
        const uint32_t made = program.GetProgram(mode);
        EXPECT_NE(0u, made);
        EXPECT_NE(program.GetProgram(0), made);
        // A second request must answer with the same mode and leave the same GL program name in
        // place; a rebuilt variant could show up as a changed name.
        EXPECT_EQ(mode, program.CreateFogVariant(mode, table, nullptr));
        EXPECT_EQ(made, program.GetProgram(mode));
    }

    // A program never made holds no fragment source: nothing to patch.
    GpuProgramCreateContext emptyContext;
    GlslGpuProgramGLES empty("", emptyContext);
    EXPECT_EQ(0, empty.CreateFogVariant(1, table, nullptr));

    // Output not found: one message, then no further attempt.
    GpuProgramCreateContext noOutputContext;
    // This fragment stage compiles and links, so the base program is supported, but it only
    // discards and names no output to redirect.
    GlslGpuProgramGLES noOutput(
        "#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main(){\n gl_Position = _glesVertex;\n}\n#endif\n"
        "#ifdef FRAGMENT\nvoid main(){ discard; }\n#endif\n",
        noOutputContext);
    ASSERT_TRUE(noOutput.IsSupported());
    LogCapture log;
    EXPECT_EQ(0, noOutput.CreateFogVariant(2, table, nullptr));
    EXPECT_TRUE(log.Contains("failed to patch fog code into shader"));
    // Clearing the log between two equal requests separates their messages: the second still
    // returns 0 but must be silent, which shows that the failure was remembered.
    log.Clear();
    EXPECT_EQ(0, noOutput.CreateFogVariant(2, table, nullptr));
    EXPECT_FALSE(log.Contains("failed to patch"));
    EXPECT_EQ(0u, noOutput.GetProgram(2));
}

TEST_P(FogVariantsOnMesa, VariantsDrawEachFogModePerVertexAndPerFragment)
{
    // Rows: modes 1-3 per vertex, then per fragment; columns: clip depths.
    const float depths[] = {-0.5f, 0.0f, 0.4f, 0.9f};
    // Each combination gets a 4x4 tile, which makes the target 16 pixels wide and 24 high.
    const int tile = 4, columns = 4, rows = 6;
    const int width = tile * columns, height = tile * rows;
    const float vertexColor[4] = {0.9f, 0.6f, 0.2f, 0.8f};
    GfxFogParams fog{};
    fog.color[0] = 0.1f;
    fog.color[1] = 0.2f;
    fog.color[2] = 0.7f;
    fog.color[3] = 0.3f;
    // Linear fog spans 1.5 - (-0.5) = 2 units of depth. At depth 0.4 the factor is 1.1 / 2 = 0.55,
    // so red becomes 0.9 * 0.55 + 0.1 * 0.45 = 0.54.
    fog.start = -0.5f;
    fog.end = 1.5f;
    fog.density = 1.2f;

    GLuint target = 0, framebuffer = 0;
    glGenRenderbuffers(1, &target);
    glBindRenderbuffer(GL_RENDERBUFFER, target);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target);
    ASSERT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    // Cleared to zero alpha, so a tile that was never drawn fails the alpha comparison as well as
    // the colour one.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    for (int perVertex = 1; perVertex >= 0; --perVertex)
    {
        // One varying of the program's own leaves room for two more only
        // when the driver has at least three.
        m_Caps.gles.maxVaryings = perVertex ? 16 : 1;
        GpuProgramCreateContext context;
        // A new program for each form: a variant is made once per mode and then kept, so reusing
        // the first program would draw its per-vertex variants again. The limit of 1 is below the
        // two varyings fog needs, which forces the per-fragment form.
        GlslGpuProgramGLES program(GetParam().text, context);
        ASSERT_TRUE(program.IsSupported());
        for (int mode = 1; mode <= 3; ++mode)
        {
            GpuProgramParamTable table;
            ASSERT_EQ(mode, program.CreateFogVariant(mode, table, nullptr));
            fog.mode = mode;
            // The return value is the fog mode really applied, so a fall back to the unfogged
            // program would show here before any pixel is read.
            EXPECT_EQ(mode, program.ApplyGlslProgram(table, nullptr, fog));
            for (int column = 0; column < columns; ++column)
            {
                const float z = depths[column];
                // With w at 1, the clip depth is z itself, and it is equal at all four corners.
                // The factor is therefore constant over a tile and both forms must give the same
                // colour.
                const float positions[] = {-1, -1, z, 1, 1, -1, z, 1, -1, 1, z, 1, 1, 1, z, 1};
                // With no array buffer bound, the pointer below is read as client memory, not as
                // an offset into a buffer. The array must stay alive until the draw call, which it
                // does within this loop body.
                glBindBuffer(GL_ARRAY_BUFFER, 0);
                glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, positions);
                glEnableVertexAttribArray(0);
                glVertexAttrib4fv(1, vertexColor);
                // Per-vertex modes fill rows 0 to 2 and per-fragment ones rows 3 to 5; mode 2 per
                // fragment lands in row 4.
                const int row = (perVertex ? 0 : 3) + mode - 1;
                glViewport(column * tile, row * tile, tile, tile);
                glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
                glDisableVertexAttribArray(0);
            }
        }
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            // Undoes the row formula used for drawing: row 4 gives 4 % 3 + 1 = mode 2, per
            // fragment.
            const int mode = row % 3 + 1;
            const bool perVertex = row < 3;
            const float z = depths[column];
            float factor;
            if (mode == 1)
                factor = (fog.end - z) / (fog.end - fog.start);
            else if (mode == 2)
                factor = std::exp(-fog.density * z);
            else
                factor = std::exp(-(fog.density * z) * (fog.density * z));
            // The clamp matters for exponential fog in front of depth 0: at -0.5 the raw value is
            // exp(0.6), about 1.82, and has to count as 1.
            factor = std::min(1.0f, std::max(0.0f, factor));
            float want[4];
            for (int c = 0; c < 3; ++c)
                want[c] = vertexColor[c] * factor + fog.color[c] * (1.0f - factor);
            // The per-vertex form premultiplies the fog colour with an alpha
            // factor of 1 (alpha is not fogged), the per-fragment form keeps
            // the fragment's alpha.
            want[3] = vertexColor[3];
            // Samples the pixel one step in from the tile's lower left corner. Row 4, column 2
            // gives (17 * 16 + 9) * 4 = byte 1124.
            const uint8_t* got =
                &pixels[static_cast<size_t>(((row * tile + 1) * width + column * tile + 1) * 4)];
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(want[c] * 255.0f, got[c], 2.0f)
                    << "mode " << mode << (perVertex ? " per vertex" : " per fragment") << " depth " << z
                    << " channel " << c;
        }
    // glReadPixels returns the bottom row first. The flip works in place, so it must come after
    // the probes above, which count rows from the bottom.
    FlipRowsRGBA(pixels, width, height);
    EXPECT_TRUE(MatchesReferenceImage(GetParam().reference, pixels.data(), width, height, 2));

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &target);
}

// The texts draw the same picture, so they share one reference image.
INSTANTIATE_TEST_SUITE_P(Contexts, FogVariantsOnMesa,
                         ::testing::Values(FogContext{2, kProgram100, "GLES/fog-variants.png"},
                                           FogContext{3, kProgram100, "GLES/fog-variants.png"},
                                           FogContext{3, kProgram300, "GLES/fog-variants.png"},
                                           FogContext{3, kProgram300Macro, "GLES/fog-variants.png"}),
                         [](const ::testing::TestParamInfo<FogContext>& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores. The index keeps the three ES 3 entries apart, as in
                             // ES3Text1 and ES3Text2.
                             return "ES" + std::to_string(info.param.api) + "Text" +
                                    std::to_string(info.index);
                         });
} // namespace
