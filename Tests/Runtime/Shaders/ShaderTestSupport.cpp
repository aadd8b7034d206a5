#include "Tests/Runtime/Shaders/ShaderTestSupport.h"

#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/ShaderKeywords.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/EngineClassesForTesting.h"

StandInGpuProgram::StandInGpuProgram(const std::string& t) : text(t)
{
    m_ProgramKind = 6;
    m_NotSupported = t.find("unsupported") != std::string::npos;
}

GpuProgram* ShaderTestDevice::CreateGpuProgram(const char* source, GpuProgramCreateContext& context)
{
    (void)context;
    ++programsCreated;
    return new StandInGpuProgram(source);
}

void ShaderTestDevice::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                            GpuProgramParamTable* const tables[kShaderStageCount],
                                            const uint8_t* const values[kShaderStageCount])
{
    GfxDevice::SetShadersThreadable(programs, tables, values);
    // Cleared first, so a stage without a program reads as "" and not as the text of the previous
    // bind.
    boundPrograms.assign(kShaderStageCount, "");
    for (int i = 0; i < kShaderStageCount; ++i)
        if (programs[i] != nullptr)
            boundPrograms[i] = static_cast<StandInGpuProgram*>(programs[i])->text;
}

void ShaderSystemTest::SetUp()
{
    SetCurrentThreadAsMainThread();
    StartAllEngineClasses();
    m_Previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(&device);
    gGraphicsCaps = GfxCapabilities();
    gGraphicsCaps.hasRenderToTexture = true;
    gGraphicsCaps.npotRenderTextures = 1;
    g_GlobalShaderKeywords = 0;
    InitializeShaderSystem();
}

void ShaderSystemTest::TearDown()
{
    CleanupEngine();
    ShutdownShaderSystem();
    gGraphicsCaps = GfxCapabilities();
    g_GlobalShaderKeywords = 0;
    // The device is a member and dies with the fixture, so the global must stop pointing to it
    // here.
    SetGfxDevice(m_Previous);
}

Shader* ShaderSystemTest::MakeShader(const std::string& text)
{
    Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
    shader->SetScript(text);
    return shader;
}
