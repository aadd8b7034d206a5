/*
 * Adds fog to GLSL programs by editing their source text and compiling the result as a separate
 * program per fog mode. A request enters through the sub-program function, which picks the mode's
 * parameter table and asks the program for its variant. That copies the stored sources, patches
 * both, links them, then reads the parameters and sizes the value cache from the linked result.
 * The outcome is remembered per mode, success or failure, so the patching runs at most once for
 * each. The form chosen from the varying count must be the same for both texts, since they share
 * the interpolated variables.
 */
#include "Runtime/GfxDevice/GLES/GLSLFog.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderProgram.h"

#include <cstdlib>

namespace
{
// Indexed [perVertex][newForm][stage], with stage 0 for vertex and 1 for fragment. The two stages
// of one entry must agree on the names and types of their varyings or the program will not link.
const char* const kFogDeclarations[2][2][2] = {
    // per fragment: {vertex, fragment} for old and new forms
    {{"uniform highp vec4 _velmo_FogParams;\nvarying lowp float _velmo_FogVar;\n",
      "uniform lowp vec4 _velmo_FogColor;\nvarying lowp float _velmo_FogVar;\n"},
     {"uniform highp vec4 _velmo_FogParams;\nout lowp float _velmo_FogVar;\n",
      "uniform lowp vec4 _velmo_FogColor;\nin lowp float _velmo_FogVar;\n"}},
    // per vertex
    {{"uniform highp vec4 _velmo_FogParams;\nuniform lowp vec4 _velmo_FogColor;\nvarying lowp vec4 "
      "_velmo_FogColorPreMul;\nvarying lowp vec4 _velmo_FogVar;\n",
      "varying lowp vec4 _velmo_FogColorPreMul;\nvarying lowp vec4 _velmo_FogVar;\n"},
     {"uniform highp vec4 _velmo_FogParams;\nuniform lowp vec4 _velmo_FogColor;\nout lowp vec4 "
      "_velmo_FogColorPreMul;\nout lowp vec4 _velmo_FogVar;\n",
      "in lowp vec4 _velmo_FogColorPreMul;\nin lowp vec4 _velmo_FogVar;\n"}},
};

// [mode - 1][perVertex]
const char* const kFogComputation[3][2] = {
    {"  _velmo_FogVar = clamp (_velmo_FogParams.z * gl_Position.z + _velmo_FogParams.w, 0.0, 1.0);\n",
     "  _velmo_FogVar = vec4(clamp (_velmo_FogParams.z * gl_Position.z + _velmo_FogParams.w, 0.0, 1.0)); "
     "_velmo_FogVar.a = 1.0;\n  _velmo_FogColorPreMul = _velmo_FogColor * (vec4(1.0)-_velmo_FogVar);\n"},
    {"  float _patchFog = _velmo_FogParams.y * gl_Position.z;\n  _velmo_FogVar = clamp (exp2(-_patchFog), "
     "0.0, "
     "1.0);\n",
     "  float _patchFog = _velmo_FogParams.y * gl_Position.z;\n  _velmo_FogVar = vec4(clamp "
     "(exp2(-_patchFog), "
     "0.0, 1.0)); _velmo_FogVar.a = 1.0;\n  _velmo_FogColorPreMul = _velmo_FogColor * "
     "(vec4(1.0)-_velmo_FogVar);\n"},
    {"  float _patchFog = _velmo_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n  "
     "_velmo_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n",
     "  float _patchFog = _velmo_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n  "
     "_velmo_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _velmo_FogVar.a = 1.0;\n  "
     "_velmo_FogColorPreMul "
     "= _velmo_FogColor * (vec4(1.0)-_velmo_FogVar);\n"},
};

// Uses the detected GLES record when there is one, otherwise the global capability record.
int MaxVaryings()
{
    if (gGLESCaps)
        return gGLESCaps->maxVaryings;
    return gGraphicsCaps.gles.maxVaryings;
}
} // namespace

// Line ends count as blanks, so a skipped directive's newline is consumed by the next pass. For
// "#version 300 es\nin vec4 p;" the result is 16, the index of "in". Text holding nothing but
// blanks and directives gives its full size, and a comment stops the scan like any other text.
size_t SkipPreprocessorHead(const std::string& text, size_t from)
{
    size_t i = from;
    while (i < text.size())
    {
        const char c = text[i];
        if ((c >= '\t' && c <= '\r') || c == ' ')
        {
            ++i;
            continue;
        }
        if (c == '#')
        {
            while (i < text.size() && text[i] != '\n' && text[i] != '\r')
                ++i;
            continue;
        }
        break;
    }
    return i;
}

// The directive has to be the first thing after blanks; a comment ahead of it gives 0. In
// "#version 300 es" the number parse stops at the space and returns 300.
int ReadGLSLVersion(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && ((text[i] >= '\t' && text[i] <= '\r') || text[i] == ' '))
        ++i;
    if (i >= text.size() || text[i] != '#')
        return 0;
    ++i;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (text.compare(i, 7, "version") != 0)
        return 0;
    i += 7;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return static_cast<int>(strtol(text.c_str() + i, nullptr, 10));
}

// With a limit of 8, six matches pass (6 + 2 = 8) and seven do not. The count is of text matches,
// so a varying array counts once whatever its length.
bool CanAffordFogVaryings(const std::string& vertexText)
{
    unsigned count = 0;
    for (size_t at = vertexText.find("varying "); at != std::string::npos;
         at = vertexText.find("varying ", at + 7))
        ++count;
    return count + 2 <= static_cast<unsigned>(MaxVaryings());
}

bool PatchFogIntoProgram(std::string& vertex, std::string& fragment, int mode, bool perVertex)
{
    if (mode < 1 || mode > 3)
        return false;
    const size_t vs = SkipPreprocessorHead(vertex, 0);
    const size_t fs = SkipPreprocessorHead(fragment, 0);
    // One version decides the form for both texts: 100, or no version line, selects varying, while
    // 300 selects in and out.
    const int version = ReadGLSLVersion(perVertex ? vertex : fragment);
    const bool newForm = version >= 150;
    // The declarations go after the leading directives because #version must come first and
    // #extension must precede other code. They do not contain gl_Position, so the search below
    // still finds the program's own use.
    vertex.insert(vs, kFogDeclarations[perVertex][newForm][0]);
    fragment.insert(fs, kFogDeclarations[perVertex][newForm][1]);

    size_t at = vertex.find("gl_Position");
    if (at == std::string::npos)
        return false;
    // The fog code needs the finished position, so it goes after the semicolon that ends the first
    // statement naming gl_Position.
    at = vertex.find(';', at);
    if (at == std::string::npos)
        return false;
    ++at;
    while (at < vertex.size() && (vertex[at] == '\n' || vertex[at] == '\r'))
        ++at;
    if (at >= vertex.size())
        return false;
    // Mode 1 is linear in z, mode 2 is exp2(-d) and mode 3 is exp2(-d*d): with d = 2, mode 3 gives
    // a factor of 0.0625. The per-vertex forms set the factor's alpha to 1, which makes the
    // premultiplied colour's alpha 0, so the blend leaves the fragment's alpha unchanged.
    vertex.insert(at, kFogComputation[mode - 1][perVertex]);

    // The first name in this order that occurs in the text is the one redirected.
    static const char* const kOutputs[] = {"gl_FragData[0]", "gl_FragColor", "_glesFragData[0]",
                                           "_glesFragColor"};
    const char* output = nullptr;
    for (const char* name : kOutputs)
        if (fragment.find(name) != std::string::npos)
        {
            output = name;
            break;
        }
    if (!output)
        return false;

    const size_t main = fragment.find("main");
    size_t brace = main == std::string::npos ? std::string::npos : fragment.find('{', main);
    if (brace == std::string::npos)
        return false;
    static const std::string kLocal = "\nlowp vec4 _patchFragColor;\n";
    // Declared right at the opening brace so that the local exists before any statement of main
    // uses it.
    fragment.insert(brace + 1, kLocal);
    const std::string outputName = output;
    // A macro naming the output (#define FRAG_OUT gl_FragColor) expands in
    // main's body, so it must name the patched colour too: otherwise what the
    // program writes through it never reaches the blend, which then writes
    // the uninitialised local.
    for (size_t line = 0; line < brace;)
    {
        size_t end = fragment.find('\n', line);
        if (end == std::string::npos || end > brace)
            end = brace;
        const size_t text = fragment.find_first_not_of(" \t", line);
        if (text < end && fragment.compare(text, 7, "#define") == 0)
            for (size_t p = fragment.find(outputName, text); p != std::string::npos && p < end;
                 p = fragment.find(outputName, p))
            {
                fragment.replace(p, outputName.size(), "_patchFragColor");
                p += 15;
                // The new name has 15 characters, so the line end and the brace move by the
                // difference: 3 for gl_FragColor. For the 16-character _glesFragData[0] the
                // unsigned difference wraps, and adding it still moves them back by 1.
                end += 15 - outputName.size();
                brace += 15 - outputName.size();
            }
        line = end + 1;
    }
    // The search starts past the inserted local. Declarations of the output above main keep their
    // name, as the loop before touches only #define lines.
    for (size_t p = fragment.find(outputName, brace + 1 + kLocal.size()); p != std::string::npos;
         p = fragment.find(outputName, p))
    {
        fragment.replace(p, outputName.size(), "_patchFragColor");
        p += 15;
    }

    const size_t close = fragment.rfind('}');
    // A last brace at or before the inserted local means main's body is never closed.
    if (close == std::string::npos || close <= brace + kLocal.size())
        return false;
    // Both forms give the same colour: with factor 0.25, output 0.8 and fog 0.4, each yields 0.8 *
    // 0.25 + 0.4 * 0.75 = 0.5.
    if (perVertex)
        fragment.insert(close - 1, "\n  " + outputName +
                                       " = _patchFragColor * _velmo_FogVar + _velmo_FogColorPreMul;\n");
    else
        fragment.insert(close - 1, "\n  _patchFragColor.rgb = mix (_velmo_FogColor.rgb, _patchFragColor.rgb, "
                                   "_velmo_FogVar); " +
                                       outputName + " = _patchFragColor;\n");
    return true;
}

// Returns the mode when its program exists and 0 when the plain program has to serve. An existing
// variant returns early and leaves the table as it is.
int GlslGpuProgramGLES::CreateFogVariant(int mode, GpuProgramParamTable& table,
                                         VertexChannelBindings* bindings)
{
    if (mode < 1 || mode > 3)
        return 0;
    // A mode that failed once is not tried again, which avoids repeating the compile on later
    // requests.
    if (m_FogVariantFailed[mode] || m_SourceForFragment.empty())
        return 0;
    if (m_Program[mode])
        return mode;

    // The patch edits its arguments even when it fails, so it works on copies and the stored
    // sources stay usable for the other modes.
    std::string vertex = m_VertexSource;
    std::string fragment = m_SourceForFragment;
    const bool perVertex = CanAffordFogVaryings(vertex);
    if (!PatchFogIntoProgram(vertex, fragment, mode, perVertex))
    {
        PrintConsole("failed to patch fog code into shader");
        m_FogVariantFailed[mode] = true;
        return 0;
    }

    m_Program[mode] = glCreateProgram();
    if (CompileAndLinkVariant(mode, vertex, fragment, bindings))
    {
        BindProgramParameters(m_Program[mode], table, nullptr);
        // ReadProgramUniforms leaves both fog uniforms out of the table, so their locations are
        // kept here and passed to the cache, which must be large enough to hold them.
        m_FogParamsLocation[mode] = glGetUniformLocation(m_Program[mode], "_velmo_FogParams");
        m_FogColorLocation[mode] = glGetUniformLocation(m_Program[mode], "_velmo_FogColor");
        table.MakeReady();
        m_ValueCache[mode].Init(table, m_FogParamsLocation[mode], m_FogColorLocation[mode]);
        return mode;
    }

    if (m_VertexShader[mode])
        glDeleteShader(m_VertexShader[mode]);
    if (m_FragmentShader[mode])
        glDeleteShader(m_FragmentShader[mode]);
    m_VertexShader[mode] = 0;
    m_FragmentShader[mode] = 0;
    // GL may hand a deleted name out again. If the record kept it, a new program with that name
    // would look as if it were already current.
    if (gGLESState && gGLESState->currentProgram == m_Program[mode])
        gGLESState->currentProgram = 0;
    glDeleteProgram(m_Program[mode]);
    m_Program[mode] = 0;
    m_FogVariantFailed[mode] = true;
    return 0;
}

int CreateFogVariantForSubProgram(Vexil::SubProgram* subProgram, int fogMode)
{
    // The kind check has to come before the downcast below, which does no check of its own.
    if (subProgram == nullptr || subProgram->gpuProgram == nullptr ||
        subProgram->gpuProgram->GetProgramKind() != GlslGpuProgramGLES::kProgramKind)
        return 0;
    // The mode indexes paramTables, so it is bounded before that access; 0 is the plain program's
    // table and not a fog request.
    if (fogMode < 1 || fogMode >= Vexil::SubProgram::kFogModeCount)
        return 0;
    GpuProgramParamTable* table = subProgram->paramTables[fogMode];
    GpuProgramParamTable* plain = subProgram->paramTables[0];
    if (table == nullptr)
        return 0;
    GlslGpuProgramGLES& program = *static_cast<GlslGpuProgramGLES*>(subProgram->gpuProgram);
    const int variant = program.CreateFogVariant(fogMode, *table, &subProgram->channels);
    // The plain table is not copied onto itself, and a table already in the ready state keeps its
    // contents.
    if (variant == 0 && table != plain && plain != nullptr &&
        table->GetState() != GpuProgramParamTable::kReady)
    {
        *table = *plain;
        table->MakeReady();
    }
    return variant;
}
