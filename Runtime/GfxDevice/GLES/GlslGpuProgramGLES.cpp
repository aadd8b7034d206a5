/*
 * Turns one GLSL text into linked GL programs and applies them at draw time. The constructor
 * splits the text into a vertex and a fragment source, and CompileAndLinkVariant binds attribute
 * locations, then loads a cached binary or compiles and links. BindProgramParameters then reads
 * the uniforms into the parameter table, which ApplyGlslProgram later walks in step with the value
 * stream. Variant 0 has to be linked before the fog variants, because they copy its attribute
 * locations so that the same vertex setup fits them all. The current program is shared through
 * gGLESState, so binds and deletes have to keep its record in step with GL.
 */
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/ProgramBinaryCache.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceEngineHooks.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/GfxDevice/VertexBuffers.h"

#include <cmath>
#include <cstring>

namespace
{
// Ties a GLSL attribute name to its GL location and to the vertex channel that feeds it. A
// location of -1 is never bound, and an empty channel name records no channel binding.
struct AttributeName
{
    const char* name;
    int location;
    const char* channel;
    int target;
};

// In the texture coordinate rows the target is the location plus 2 (TexCoord2: location 5, target
// 7). The tangent binding in BindAttributesFromSource computes its location from that offset, so
// these rows have to keep it.
const AttributeName kAttributes[] = {
    {"_glesVertex", 0, "Vertex", 1},
    {"_glesColor", 1, "Color", 2},
    {"_glesNormal", 2, "Normal", 3},
    {"_gles_unused__", -1, "", 4},
    {"_glesMultiTexCoord0", 3, "TexCoord", 5},
    {"_glesMultiTexCoord1", 4, "TexCoord1", 6},
    {"_glesMultiTexCoord2", 5, "TexCoord2", 7},
    {"_glesMultiTexCoord3", 6, "TexCoord3", 8},
    {"_glesMultiTexCoord4", 7, "TexCoord4", 9},
    {"_glesMultiTexCoord5", 8, "TexCoord5", 10},
    {"_glesMultiTexCoord6", 9, "TexCoord6", 11},
    {"_glesMultiTexCoord7", 10, "TexCoord7", 12},
};

// Handed to Bind directly, since the tangent has no row in kAttributes: its target depends on
// which texture coordinates the shader leaves free.
const int kTangentChannel = 5;

int MaxVertexAttribs()
{
    // A missing or unfilled capability record falls through to asking GL, so the limit needs a
    // current context in that case.
    if (gGLESCaps && gGLESCaps->maxVertexAttribs > 0)
        return gGLESCaps->maxVertexAttribs;
    GLint limit = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &limit);
    return limit;
}

void PrintSourceLines(const char* source)
{
    const char* line = source;
    while (*line)
    {
        const char* end = strchr(line, '\n');
        size_t length = end ? static_cast<size_t>(end - line) : strlen(line);
        // The precision argument bounds the print, because a line inside the source ends at '\n'
        // and not at a terminator.
        PrintConsole("%.*s\n", static_cast<int>(length), line);
        if (!end)
            break;
        line = end + 1;
    }
}
} // namespace

// Returns an empty string, and leaves rest as it was, when the directive or its matching "#endif"
// is not found.
std::string ExtractShaderSection(const char* name, const std::string& text, std::string* rest)
{
    const std::string directive = std::string("#ifdef ") + name;
    size_t begin = text.find(directive);
    if (begin == std::string::npos)
        return std::string();
    size_t start = begin + directive.size();
    int depth = 1;
    size_t cursor = start;
    size_t endif = std::string::npos;
    // Each pass takes whichever comes first, an opening or an "#endif". "#if" also matches
    // "#ifdef" and "#ifndef". With one nested block the depth goes 1, 2, 1, 0, and the "#endif"
    // that brings it to 0 closes the section. Moving the cursor one past a match keeps it from
    // being found twice.
    while (depth > 0)
    {
        endif = text.find("#endif", cursor);
        if (endif == std::string::npos)
            return std::string();
        size_t opening = text.find("#if", cursor);
        if (opening != std::string::npos && opening < endif)
        {
            ++depth;
            cursor = opening + 1;
        }
        else
        {
            --depth;
            cursor = endif + 1;
        }
    }
    // The section and the remaining text are both copied out before rest is written, because the
    // constructor passes the same string as text and as rest.
    std::string section = text.substr(start, endif - start);
    if (rest)
    {
        // The character right after "#endif", normally its line break, goes too.
        size_t after = endif + 6 + 1;
        std::string remaining = text.substr(0, begin);
        if (after < text.size())
            remaining += text.substr(after);
        *rest = remaining;
    }
    return section;
}

// GLSL ES gives fragment floats no default precision, and "#version" has to stay ahead of any
// statement. So for "#version 300 es\nvoid main()" the precision line lands just before "void".
std::string AddDefaultPrecision(const std::string& source, bool highp)
{
    size_t i = 0;
    while (i < source.size())
    {
        char c = source[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
        {
            ++i;
            continue;
        }
        if (c == '#')
        {
            // Stops on the line break itself, which the next pass skips as whitespace.
            while (i < source.size() && source[i] != '\n' && source[i] != '\r')
                ++i;
            continue;
        }
        break;
    }
    return source.substr(0, i) + (highp ? "precision highp float;\n" : "precision mediump float;\n") +
           source.substr(i);
}

// An info log longer than the buffer is cut off by GL. The source is printed only when given,
// which suits shaders; program logs pass null.
bool LogGLSLInfo(uint32_t object, int kind, const char* source)
{
    if (kind < 0 || kind > 2)
        return true;
    char log[4096] = {};
    GLsizei length = 0;
    if (kind == 2)
        glGetProgramInfoLog(object, sizeof(log), &length, log);
    else
        glGetShaderInfoLog(object, sizeof(log), &length, log);
    if (length <= 0 || log[0] == '\0')
        return false;
    if (source)
    {
        PrintConsoleError("-------- %s\n", CompilingShaderName());
        PrintConsoleError("-------- failed compiling %s:\n",
                          kind == 0 ? "vertex program" : "fragment shader");
        PrintSourceLines(source);
    }
    PrintConsoleError("-------- GLSL error: %s\n\n", log);
    return true;
}

bool CompileGLSLShader(uint32_t shader, int kind, const char* source)
{
    // A null length array tells GL that the source is null-terminated.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled)
        return true;
    LogGLSLInfo(shader, kind, source);
    return false;
}

// Attribute bindings take effect at the next link, so this has to run before the program is
// linked.
void BindFixedAttributeLocations(uint32_t program)
{
    const int limit = MaxVertexAttribs();
    for (const AttributeName& attribute : kAttributes)
        if (attribute.location >= 0 && attribute.location < limit)
            glBindAttribLocation(program, attribute.location, attribute.name);
}

bool BindAttributesFromSource(const std::string& vertexSource, VertexChannelBindings* bindings,
                              uint32_t program)
{
    const int limit = MaxVertexAttribs();
    for (const AttributeName& attribute : kAttributes)
    {
        // This is a plain text search, so a name inside a comment counts as used.
        if (vertexSource.find(attribute.name) == std::string::npos)
            continue;
        // With a limit of 8, for example, _glesMultiTexCoord4 (location 7) passes and
        // _glesMultiTexCoord5 (location 8) is refused.
        if (attribute.location >= limit)
        {
            ErrorString("Shader uses too many vertex attributes for this platform");
            return false;
        }
        if (attribute.location >= 0)
            glBindAttribLocation(program, attribute.location, attribute.name);
        int channel = attribute.channel[0] ? GetVertexChannelFromName(attribute.channel) : -1;
        if (channel >= 0 && bindings)
            bindings->Bind(channel, attribute.target);
    }
    // The tangent is bound only if the word occurs at least twice in the source; a single mention
    // is not enough.
    size_t first = vertexSource.find("TANGENT");
    if (first != std::string::npos && vertexSource.find("TANGENT", first + 1) != std::string::npos)
    {
        // Takes the first texture coordinate target not yet bound. A shader using coordinates 0
        // and 1 fills targets 5 and 6, so the tangent gets target 7 at location 5; if it uses
        // coordinate 2 as well, the tangent moves to target 8 at location 6. This has to follow
        // the loop above, which fills the mask.
        for (int target = 7; target <= 11; ++target)
        {
            if (bindings && (bindings->targetMask & (1u << target)))
                continue;
            if (bindings)
                bindings->Bind(kTangentChannel, target);
            glBindAttribLocation(program, target - 2, "_glesTANGENT");
            break;
        }
    }
    return true;
}

// The base program must already be linked, since GL reports active attributes from the last link.
// The copied locations apply when the other program is linked.
void CopyAttributeBindings(uint32_t program, uint32_t baseProgram)
{
    GLint count = 0;
    glGetProgramiv(baseProgram, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[256] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(baseProgram, i, sizeof(name), &length, &size, &type, name);
        GLint location = glGetAttribLocation(baseProgram, name);
        // Built-in inputs such as gl_VertexID report location -1, and GL rejects binding names
        // that start with "gl_".
        if (location != -1)
            glBindAttribLocation(program, location, name);
    }
}

void BindProgramParameters(uint32_t program, GpuProgramParamTable& table, UsedPropertySet* used)
{
    if (program == 0)
        return;
    // Going through the cached call keeps the recorded current program equal to GL's; a bare
    // glUseProgram here would leave the record stale.
    if (gGLESState)
        UseProgramCached(*gGLESState, program);
    else
        glUseProgram(program);
    ReadProgramUniforms(program, table, used, true);
    // The 3.0 device keeps one uniform buffer per constant buffer a program
    // reports.
    if (gGLESState)
        for (const ConstantBuffer& buffer : table.GetConstantBuffers())
            gGLESState->uniformBuffers.Create(buffer.nameID, buffer.size);
}

GlslGpuProgramGLES::GlslGpuProgramGLES(const char* text, GpuProgramCreateContext& context)
{
    m_ProgramKind = kProgramKind;
    context.status = 1;
    // Empty text creates no GL program, and ApplyGlslProgram then returns 0 without binding
    // anything.
    if (text == nullptr || text[0] == '\0')
        return;
    // Set before any work so that each early return below leaves the program marked unsupported;
    // only the last line clears it.
    m_NotSupported = true;
    m_Program[0] = glCreateProgram();

    std::string rest = text;
    std::string vertexSection = ExtractShaderSection("VERTEX", rest, &rest);
    std::string fragmentSection = ExtractShaderSection("FRAGMENT", rest, &rest);
    // Whatever lies outside both sections is shared, and goes in front of each stage's own code.
    std::string vertexSource = rest + vertexSection;
    std::string fragmentSource = rest + fragmentSection;

    if (!CompileAndLinkVariant(0, vertexSource, fragmentSource, context.CreateChannelBindings()))
    {
        LogGLSLInfo(m_Program[0], 2, nullptr);
        PrintConsole("Warning: Creation of shader '%s' failed.", CompilingShaderName());
        return;
    }
    m_VertexSource = vertexSource;
    m_SourceForFragment = fragmentSource;
    // The flag starts as true, so a program that failed to build still counts as one that may
    // discard.
    m_MayDiscard = fragmentSource.find("discard") != std::string::npos;
    GpuProgramParamTable* table = context.CreateParamTable();
    UsedPropertySet used;
    BindProgramParameters(m_Program[0], *table, &used);
    m_ValueCache[0].Init(*table, -1, -1);
    if (static_cast<int>(table->GetTextureParams().size()) > gGraphicsCaps.maxTexUnits)
    {
        PrintConsole(
            "Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.",
            CompilingShaderName());
        return;
    }
    m_NotSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    // After a context loss the names no longer belong to this object, and deleting them could hit
    // objects in the new context, so only the CPU side is cleaned up.
    const bool lost = GLESNamesAreLost();
    for (int v = 0; v < kVariantCount; ++v)
    {
        if (lost)
        {
            if (gGLESState && gGLESState->currentProgram == m_Program[v])
                gGLESState->currentProgram = 0;
            m_ValueCache[v].Free();
            continue;
        }
        if (m_VertexShader[v])
            glDeleteShader(m_VertexShader[v]);
        if (m_FragmentShader[v])
            glDeleteShader(m_FragmentShader[v]);
        if (m_Program[v])
        {
            // GL may hand the number out again. If the record still held it, a new program with
            // the same name would look already bound and its glUseProgram could be skipped.
            if (gGLESState && gGLESState->currentProgram == m_Program[v])
                gGLESState->currentProgram = 0;
            glDeleteProgram(m_Program[v]);
        }
        m_ValueCache[v].Free();
    }
}

bool GlslGpuProgramGLES::CompileAndLinkVariant(int variant, const std::string& vertexSource,
                                               const std::string& fragmentSource,
                                               VertexChannelBindings* bindings)
{
    // The constructor has already created variant 0; the others get their GL program here on first
    // use.
    if (m_Program[variant] == 0)
        m_Program[variant] = glCreateProgram();
    const uint32_t program = m_Program[variant];

    const bool useCache = gGLESCaps && gGLESCaps->hasProgramBinaryCache;
    const uint64_t sourceHash = useCache ? HashProgramSources(vertexSource, fragmentSource, variant) : 0;
    // The attributes are bound once, before the cache is asked: a second
    // pass would find the tangent's first target taken by the first pass and
    // bind it one further on, so a program compiled after a cache miss would
    // read its tangent from another location than the same program loaded
    // from the cache.
    bool attributesBound = true;
    if (variant == 0)
        attributesBound = BindAttributesFromSource(vertexSource, bindings, program);
    else
        CopyAttributeBindings(program, m_Program[0]);
    // A cache hit returns with both shader names still 0, since nothing was compiled.
    if (useCache && attributesBound && LoadProgramBinary(program, sourceHash))
        return true;

    int vertexTextureUnits = gGLESCaps ? gGLESCaps->maxVertexTextureUnits : 1;
    if (vertexTextureUnits == 0 && (vertexSource.find("texture2D") != std::string::npos ||
                                    vertexSource.find("tex2D") != std::string::npos))
    {
        PrintConsoleError("GLES20: %s:\n", CompilingShaderName());
        PrintConsoleError("GLES20: vprog textures are used, but not supported.\n");
        return false;
    }

    // The shader names are stored before compiling, so the destructor releases them even when a
    // later step fails.
    m_VertexShader[variant] = glCreateShader(GL_VERTEX_SHADER);
    if (!CompileGLSLShader(m_VertexShader[variant], 0, vertexSource.c_str()))
        return false;

    m_FragmentShader[variant] = glCreateShader(GL_FRAGMENT_SHADER);
    std::string patched = AddDefaultPrecision(fragmentSource, gGLESCaps && gGLESCaps->highpDefaultFloat);
    if (!CompileGLSLShader(m_FragmentShader[variant], 1, patched.c_str()))
        return false;

    glAttachShader(program, m_VertexShader[variant]);
    glAttachShader(program, m_FragmentShader[variant]);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        LogGLSLInfo(program, 2, nullptr);
        return false;
    }
    if (useCache)
        StoreProgramBinary(program, sourceHash);
    return true;
}

// The stream must be laid out in the table's order: the uniform values first, then one texture
// setup for each texture parameter. With null values no textures are bound.
int GlslGpuProgramGLES::ApplyGlslProgram(GpuProgramParamTable& table, const uint8_t* values,
                                         const GfxFogParams& fog)
{
    if (m_Program[0] == 0)
        return 0;
    // A mode whose variant could not be made draws with the plain program.
    int v = fog.mode >= 1 && fog.mode <= 3 && m_Program[fog.mode] != 0 ? fog.mode : 0;
    if (gGLESState)
        UseProgramCached(*gGLESState, m_Program[v]);
    else
        glUseProgram(m_Program[v]);
    const uint8_t* cursor = values;
    ApplyGpuProgramValues(m_ValueCache[v], table, nullptr, values ? &cursor : nullptr);
    if (values)
    {
        for (const TextureParameter& texture : table.GetTextureParams())
        {
            TexEnvStageSetup setup;
            // Copied out rather than cast, because the byte stream need not be aligned for the
            // struct.
            memcpy(&setup, cursor, sizeof(setup));
            cursor += GpuProgramParamTable::kTextureBytes;
            ApplyTexEnvToDevice(texture.unit, texture.unit, setup);
        }
    }
    if (v > 0)
    {
        // A location of -1 means the variant has no such uniform.
        if (m_FogColorLocation[v] >= 0)
            m_ValueCache[v].Set4(0, m_FogColorLocation[v], fog.color);
        float params[4] = {fog.density * 1.2011224f, fog.density * 1.442695f, 0.0f, 0.0f};
        if (v == 1)
        {
            // Linear fog packs a slope and an offset, so that distance * params[2] + params[3]
            // falls from 1 at start to 0 at end. With start 10 and end 60, k is 0.02 and the pair
            // is -0.02 and 1.2. When start and end nearly coincide k is 0, which avoids dividing
            // by zero and leaves both at 0.
            float d = fog.end - fog.start;
            float k = std::fabs(d) > 0.0001f ? 1.0f / d : 0.0f;
            params[2] = -k;
            params[3] = fog.end * k;
        }
        if (m_FogParamsLocation[v] >= 0)
            m_ValueCache[v].Set4(0, m_FogParamsLocation[v], params);
    }
    return v;
}

// The result is non-null even when the build fails; failure shows in the program's unsupported
// mark instead.
GpuProgram* CreateGlslGpuProgramGLES(const char* body, GpuProgramCreateContext& context)
{
    return new GlslGpuProgramGLES(body, context);
}
