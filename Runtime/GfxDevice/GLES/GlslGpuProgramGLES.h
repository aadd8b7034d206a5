#pragma once
// A GPU program written in GLSL on the OpenGL ES devices: one text with a
// vertex and a fragment section, compiled and linked into up to four GL
// programs (as written, and one per fog mode once a fog variant is made).
#include "Runtime/GfxDevice/GLES/GLSLUniforms.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstdint>
#include <string>

struct GfxFogParams;
class GpuProgramParamTable;
class VertexChannelBindings;

class GpuProgramGL : public GpuProgram
{
protected:
    std::string m_SourceForFragment;
};

class GlslGpuProgramGLES : public GpuProgramGL
{
public:
    enum
    {
        kProgramKind = 6,
        kVariantCount = 4,
    };

    GlslGpuProgramGLES(const char* text, GpuProgramCreateContext& context);
    ~GlslGpuProgramGLES() override;

    void ApplyGpuProgram() override {}

    // Binds the variant of the fog mode, uploads the table's values from
    // the value stream and binds its textures; returns the variant used.
    int ApplyGlslProgram(GpuProgramParamTable& table, const uint8_t* values, const GfxFogParams& fog);

    // Makes the program of fog mode 1-3 on first request (a failed attempt is
    // not repeated) and reads its uniforms into the table of that mode;
    // returns the mode when the variant exists, else 0.
    int CreateFogVariant(int fogMode, GpuProgramParamTable& table, VertexChannelBindings* bindings);

    bool CompileAndLinkVariant(int variant, const std::string& vertexSource,
                               const std::string& fragmentSource, VertexChannelBindings* bindings);

    uint32_t GetProgram(int variant) const { return m_Program[variant]; }
    // 0 when the variant's program came from the binary cache.
    uint32_t GetVertexShader(int variant) const { return m_VertexShader[variant]; }
    UniformValueCache& GetValueCache(int variant) { return m_ValueCache[variant]; }
    const std::string& GetVertexSource() const { return m_VertexSource; }
    const std::string& GetFragmentSource() const { return m_SourceForFragment; }
    // Whether the fragment stage may leave a pixel unwritten (it names
    // "discard" anywhere, comments included).
    bool MayDiscard() const { return m_MayDiscard; }

private:
    uint32_t m_Program[kVariantCount] = {};
    UniformValueCache m_ValueCache[kVariantCount];
    std::string m_VertexSource;
    bool m_MayDiscard = true;
    uint32_t m_VertexShader[kVariantCount] = {};
    uint32_t m_FragmentShader[kVariantCount] = {};
    int m_FogColorLocation[kVariantCount] = {-1, -1, -1, -1};
    int m_FogParamsLocation[kVariantCount] = {-1, -1, -1, -1};
    bool m_FogVariantFailed[kVariantCount] = {};
};

// The text inside "#ifdef <name>" up to its matching "#endif" (nested #if
// blocks stay inside); rest, when given, becomes the text without it.
std::string ExtractShaderSection(const char* name, const std::string& text, std::string* rest);
// The fragment source with the default float precision after its leading
// whitespace and '#' lines.
std::string AddDefaultPrecision(const std::string& fragmentSource, bool highp);
bool CompileGLSLShader(uint32_t shader, int kind, const char* source);
// Logs the info log of a shader (kind 0 vertex, 1 fragment) or a program
// (kind 2); false when the log is empty.
bool LogGLSLInfo(uint32_t object, int kind, const char* source);
bool BindAttributesFromSource(const std::string& vertexSource, VertexChannelBindings* bindings,
                              uint32_t program);
// Binds the twelve attribute names to their fixed locations (those below the
// vertex attribute limit), recording no channel bindings.
void BindFixedAttributeLocations(uint32_t program);
void CopyAttributeBindings(uint32_t program, uint32_t baseProgram);
void BindProgramParameters(uint32_t program, GpuProgramParamTable& table, UsedPropertySet* used);
// The maker the GPU program creation calls for "!!GLES" and "!!GLES3" texts.
GpuProgram* CreateGlslGpuProgramGLES(const char* body, GpuProgramCreateContext& context);
