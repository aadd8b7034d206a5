// Shaders on Mesa: every built-in shader's programs compile for both GLES
// back ends, and materials draw through pass application on the ES 3.0
// device (programs, material values, blending), compared with references.
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
void StartShaders()
{
    SetCurrentThreadAsMainThread();
    StartAllEngineClasses();
    InitializeShaderSystem();
}

void StopShaders()
{
    CleanupEngine();
    ShutdownShaderSystem();
}

// Every built-in shader, parsed for the current device: all of its
// subshaders' programs made and supported.
void ExpectBuiltinsCompile()
{
    for (const std::string& name : GetBuiltinShaderResourceNames())
    {
        LogCapture log;
        Shader* shader = GetBuiltinShaderResource(name.c_str());
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_TRUE(shader->IsSupported() || name == "Internal-ErrorShader.shader") << name << log.Text();
        const Vexil::SubShader& sub = shader->GetParsedShader()->GetSubShader(0);
        Vexil::Program* vertex = sub.GetPass(0)->state.programs[1];
        ASSERT_NE(vertex, nullptr) << name << ": the programs' subshader is the first one here";
        ASSERT_EQ(vertex->GetSubProgramCount(), 1) << name;
        EXPECT_TRUE(vertex->GetSubProgram(0)->gpuProgram->IsSupported()) << name;
        EXPECT_FALSE(log.Contains("GLSL error")) << name << log.Text();
    }
}

class ShadersOnGles2 : public GlesContextFixture
{
protected:
    ShadersOnGles2() : GlesContextFixture(2), device(kGfxRendererOpenGLES20) {}
    RecordingGfxDevice device;
};

TEST_F(ShadersOnGles2, EveryBuiltinShaderCompiles)
{
    GfxDevice* previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(&device);
    StartShaders();
    ExpectBuiltinsCompile();
    StopShaders();
    SetGfxDevice(previous);
}

class ShadersOnGles3 : public Gles3DeviceFixture
{
protected:
    void SetUp() override
    {
        Gles3DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        StartShaders();
    }
    void TearDown() override
    {
        StopShaders();
        Gles3DeviceFixture::TearDown();
    }
};

TEST_F(ShadersOnGles3, EveryBuiltinShaderCompiles)
{
    ExpectBuiltinsCompile();
}

TEST_F(ShadersOnGles3, MaterialsDrawThroughTheirPasses)
{
    Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
    ASSERT_TRUE(shader->SetScript(R"(Shader "Test/Tinted" {
  Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
  SubShader { Pass {
    ZTest Always Cull Off Blend SrcAlpha OneMinusSrcAlpha
    Program "vp" { SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 _glesFragColor;
void main() { _glesFragColor = _Color; }
#endif
" } }
    Program "fp" { SubProgram "gles3" { "!!GLES3" } }
  } }
})"));
    Material* green = Material::CreateWithShader(shader, 0);
    green->SetColor(FastPropertyName::FromString("_Color"), ColorRGBAf(0, 1, 0, 1));
    Material* halfRed = Material::CreateWithShader(shader, 0);
    halfRed->SetColor(FastPropertyName::FromString("_Color"), ColorRGBAf(1, 0, 0, 0.5f));
    Material* missing = Material::Create();

    const float black[4] = {0, 0, 0, 1};
    Device().Clear(kGfxClearAll, black, 1, 0);
    const float white[4] = {1, 1, 1, 1};
    ASSERT_NE(green->SetPass(0), nullptr);
    DrawQuad(-1, -1, 0, 1, 0, white);
    halfRed->SetPass(0);
    DrawQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0, white);
    // No shader: the error shader's magenta.
    ASSERT_NE(missing->SetPass(0), nullptr);
    DrawQuad(0.5f, 0.5f, 1, 1, 0, white);
    std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("Shaders/materials_es3.png", pixels.data(), kSize, kSize, 2));
}
} // namespace
