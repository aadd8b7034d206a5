#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/Math/HalfFloat.h"
#include "Runtime/Platform/AppShellInterface.h"

#include <algorithm>
#include <cstring>

namespace
{
const size_t kHeaderLength = 9; // "metal_vs" or "metal_fs" and a separator

MTLRef<MTLDevice> ShellDevice()
{
    if (GfxDeviceMetal* device = GetMetalDevice())
        return device->Device();
    void* shell = AppShellGetMetalDevice ? AppShellGetMetalDevice() : nullptr;
    return shell ? static_cast<MTLDevice*>(shell)->shared_from_this() : nullptr;
}

// Inserts `piece` before the first `anchor`; false when there is none.
bool InsertBefore(std::string& text, const char* anchor, const std::string& piece)
{
    const size_t at = text.find(anchor);
    if (at == std::string::npos)
        return false;
    text.insert(at, piece);
    return true;
}

// Inserts `piece` after `open` and before the next "};".
bool InsertInStruct(std::string& text, const char* open, const char* piece)
{
    const size_t at = text.find(open);
    if (at == std::string::npos)
        return false;
    const size_t end = text.find("};", at + std::strlen(open));
    if (end == std::string::npos)
        return false;
    text.insert(end, piece);
    return true;
}

std::string FogBufferArgument(int index)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "constant metalFogStruct& _mtl_fog [[buffer(%d)]], ", index);
    return buffer;
}
} // namespace

MTLRef<MTLLibrary> CompileMetalLibrary(const std::string& source)
{
    MTLRef<MTLDevice> device = ShellDevice();
    if (!device)
        return nullptr;
    NSErrorInfo error;
    error.localizedDescription = "\x01";
    MTLRef<MTLLibrary> library = device->newLibraryWithSource(source, &error);
    if (error.localizedDescription != "\x01")
    {
        const std::string description =
            error.localizedDescription.empty() ? "<unknown>" : error.localizedDescription;
        PrintConsoleError("%s\n%s\n\n", description.c_str(), error.localizedFailureReason.c_str());
        PrintConsoleLines(source.c_str(), 1023);
    }
    return library;
}

// The varying goes in first: the fog structure inserted later ends with "};"
// too, and a malformed text could otherwise take that for the end of the
// output structure.
bool PatchVertexProgramForFog(std::string& text, int mode)
{
    if (!InsertInStruct(text, "struct xlatMtlShaderOutput {", "  half fogVar;\n"))
        return false;
    if (!InsertBefore(text, "vertex xlatMtlShaderOutput", "struct metalFogStruct { float4 fogParams; };\n"))
        return false;
    if (!InsertBefore(text, "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]", FogBufferArgument(6)))
        return false;
    if (text.find("float4 gl_Position [[position]]") == std::string::npos)
        return false;
    const char* computation = "";
    if (mode == 1)
        computation = "  _mtl_o.fogVar = saturate (_mtl_fog.fogParams.z * _mtl_o.gl_Position.z + "
                      "_mtl_fog.fogParams.w);\n";
    else if (mode == 2)
        computation = "  float _patchFog = _mtl_fog.fogParams.y * _mtl_o.gl_Position.z;\n"
                      "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n";
    else if (mode == 3)
        computation = "  float _patchFog = _mtl_fog.fogParams.x * _mtl_o.gl_Position.z;\n"
                      "  _patchFog = _patchFog * _patchFog;\n"
                      "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n";
    return InsertBefore(text, "return _mtl_o;", computation);
}

bool PatchFragmentProgramForFog(std::string& text)
{
    if (!InsertInStruct(text, "struct xlatMtlShaderInput {", "  half fogVar;\n"))
        return false;
    if (!InsertBefore(text, "fragment xlatMtlShaderOutput", "struct metalFogStruct { half4 fogColor; };\n"))
        return false;
    if (!InsertBefore(text, "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]", FogBufferArgument(1)))
        return false;
    if (text.find("half4 _glesFragData_0 [[color(0)]]") == std::string::npos)
        return false;
    return InsertBefore(
        text, "return _mtl_o;",
        "  _mtl_o._glesFragData_0.rgb = mix (_mtl_fog.fogColor.rgb, _mtl_o._glesFragData_0.rgb, "
        "_mtl_i.fogVar);\n");
}

uint16_t MetalFloatToHalf(float value)
{
    static HalfConversionTables tables;
    return FloatToHalf(tables, value);
}

void WriteMetalConstant(uint8_t* dest, int dataType, const float* values, int columns)
{
    for (int i = 0; i < columns; ++i)
    {
        switch (dataType)
        {
        case 0:
            std::memcpy(dest + 4 * i, &values[i], 4);
            break;
        case 2:
            dest[i] = values[i] != 0.0f ? 1 : 0;
            break;
        case 3:
        {
            const uint16_t h = MetalFloatToHalf(values[i]);
            std::memcpy(dest + 2 * i, &h, 2);
            break;
        }
        case 4:
        {
            const int16_t s = int16_t(values[i]);
            std::memcpy(dest + 2 * i, &s, 2);
            break;
        }
        default:
        {
            const int32_t v = int32_t(values[i]);
            std::memcpy(dest + 4 * i, &v, 4);
            break;
        }
        }
    }
}

GpuProgramMetal* GpuProgramMetal::CreateFromText(const std::string& text)
{
    auto* program = new GpuProgramMetal();
    program->m_Source = text;
    program->m_ProgramType = text.compare(0, 8, "metal_vs") == 0 ? 1 : 2;
    program->m_ProgramKind = program->m_ProgramType;
    if (text.size() <= kHeaderLength || !program->Compile(text.substr(kHeaderLength), "xlatMtlMain", 0))
        program->m_NotSupported = true;
    return program;
}

GpuProgramMetal* GpuProgramMetal::CreateFromSource(int programType, const std::string& source,
                                                   const char* entry)
{
    auto* program = new GpuProgramMetal();
    program->m_ProgramType = programType;
    program->m_ProgramKind = programType;
    program->m_Source = source;
    if (!program->Compile(source, entry, 0))
    {
        delete program;
        return nullptr;
    }
    return program;
}

GpuProgramMetal* GpuProgramMetal::CreateFromLibrary(int programType, const MTLRef<MTLLibrary>& library,
                                                    const char* entry)
{
    if (!library)
        return nullptr;
    MTLRef<MTLFunction> function = library->newFunctionWithName(entry);
    if (!function)
    {
        PrintConsoleError("Metal: Failed to get shader entry point '%s'\n", entry);
        return nullptr;
    }
    auto* program = new GpuProgramMetal();
    program->m_ProgramType = programType;
    program->m_ProgramKind = programType;
    program->m_Source = library->source();
    program->m_Functions[0] = std::move(function);
    return program;
}

bool GpuProgramMetal::Compile(const std::string& source, const char* entry, int variant)
{
    MTLRef<MTLLibrary> library = CompileMetalLibrary(source);
    if (!library)
        return false;
    MTLRef<MTLFunction> function = library->newFunctionWithName(entry);
    if (!function)
    {
        PrintConsoleError("Metal: Failed to get shader entry point '%s'\n", entry);
        return false;
    }
    m_Functions[variant] = std::move(function);
    return true;
}

bool GpuProgramMetal::GetFogVariant(int mode)
{
    std::string text = m_Source;
    const bool patched =
        m_ProgramType == 1 ? PatchVertexProgramForFog(text, mode) : PatchFragmentProgramForFog(text);
    if (patched && text.size() > kHeaderLength && Compile(text.substr(kHeaderLength), "xlatMtlMain", mode))
        return true;
    m_FailedVariants |= 1u << mode;
    return false;
}

MTLRef<MTLFunction> GpuProgramMetal::GetFunctionForFogMode(int fogMode)
{
    if (fogMode <= 0 || fogMode > 3)
        return m_Functions[0];
    if (m_Functions[fogMode])
        return m_Functions[fogMode];
    if (VariantFailed(fogMode))
        return m_Functions[0];
    return GetFogVariant(fogMode) ? m_Functions[fogMode] : m_Functions[0];
}

void GpuProgramMetal::WriteBuiltinConstantValues(const GpuProgramParamTable& table, uint8_t* block) const
{
    if (!block || table.GetConstantBuffers().empty())
        return;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const ConstantBuffer& cb = table.GetConstantBuffers()[0];
    for (const ValueParameter& p : cb.params)
    {
        if (p.location < 0 || p.location >= cb.size)
            continue;
        const FastPropertyName name(p.nameID);
        if (p.rows == 1 && name.IsBuiltinVector() && name.BuiltinIndex() < kBuiltinVectorCount)
            WriteMetalConstant(block + p.location, p.type, values.GetVector(name.BuiltinIndex()),
                               std::min<int>(p.columns, 4));
        else if (p.rows != 1 && name.IsBuiltinMatrix() && name.BuiltinIndex() < kBuiltinMatrixCount &&
                 p.location + 64 <= cb.size)
            WriteMetalConstant(block + p.location, p.type, values.GetMatrix(name.BuiltinIndex()), 16);
    }
}

void GpuProgramMetal::ApplyGpuProgram(const GpuProgramParamTable& table, const uint8_t* values)
{
    GfxDeviceMetal* device = GetMetalDevice();
    if (!device || !values)
        return;
    // The stream holds the table's own parameters, then each constant
    // buffer's, then one record per texture.
    const uint8_t* at = values;
    auto skip = [&at](const std::vector<ValueParameter>& params, uint8_t* block, int size)
    {
        for (const ValueParameter& p : params)
        {
            if (p.rows == 1 && p.arraySize < 2)
            {
                float v[4];
                std::memcpy(v, at, sizeof(v));
                at += 16;
                if (block && p.location >= 0 && p.location + 4 * p.columns <= size)
                    WriteMetalConstant(block + p.location, p.type, v, std::min<int>(p.columns, 4));
                continue;
            }
            int count = 0;
            std::memcpy(&count, at, sizeof(int));
            count = std::clamp(count, 0, 16);
            float m[16] = {};
            std::memcpy(m, at + sizeof(int), sizeof(float) * size_t(count));
            at += sizeof(int) + sizeof(float) * size_t(count);
            if (block && p.location >= 0 && p.location + 64 <= size)
                WriteMetalConstant(block + p.location, p.type, m, 16);
        }
    };
    skip(table.GetValueParams(), nullptr, 0);
    const auto& buffers = table.GetConstantBuffers();
    for (size_t i = 0; i < buffers.size(); ++i)
        skip(buffers[i].params, i == 0 ? device->ConstantRing().BlockFor(m_ProgramType) : nullptr,
             buffers[i].size);
    for (const TextureParameter& t : table.GetTextureParams())
    {
        TexEnvStageSetup setup;
        std::memcpy(&setup, at, sizeof(setup));
        at += GpuProgramParamTable::kTextureBytes;
        const int dimension = setup.flags & 0xF;
        device->SetTexture(m_ProgramType, t.unit, t.sampler, setup.textureID, dimension,
                           m_ProgramType == 2 ? setup.mipBias : 0.0f);
        if (m_ProgramType == 2 && t.unit >= 0 && t.unit < 8)
            device->SetTextureTransform(t.unit, dimension, (setup.flags >> 4) & 0xF,
                                        (setup.flags & 0x100) != 0, setup.matrix);
    }
}

namespace
{
GpuProgram* MakeMetalProgram(const char* body, GpuProgramCreateContext&)
{
    return GpuProgramMetal::CreateFromText(body ? body : "");
}
} // namespace

void RegisterMetalGpuPrograms()
{
    RegisterMetalProgramMaker(&MakeMetalProgram);
}
