// Shaders on Mesa: every built-in shader's programs compile for both GLES
// back ends, materials draw through pass application on the ES 3.0 device
// (programs, material values, blending), compared with references, and
// fixed-function texture stages written in Vexil draw their combiners on
// both back ends.
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderProgram.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Callers install their graphics device first, since shaders are parsed for the device that is
// current.
void StartShaders()
{
    SetCurrentThreadAsMainThread();
    StartAllEngineClasses();
    InitializeShaderSystem();
}

// Engine objects go before the shader system, the reverse of the order in StartShaders. Callers
// run this while their device is still installed.
void StopShaders()
{
    CleanupEngine();
    ShutdownShaderSystem();
}

// Every built-in shader, parsed for the current device: all of its
// subshaders' programs made and supported.
void ExpectBuiltinsCompile()
{
    // A failed ASSERT in here leaves only this function: the remaining shaders are skipped, but
    // the calling test carries on to its own clean-up.
    for (const std::string& name : GetBuiltinShaderResourceNames())
    {
        // Made before the shader is fetched and anew for each name, so the text holds only what
        // was logged for this shader.
        LogCapture log;
        Shader* shader = GetBuiltinShaderResource(name.c_str());
        ASSERT_NE(shader, nullptr) << name;
        // The error shader is exempt from the support check, but its programs are still checked
        // below like the others.
        EXPECT_TRUE(shader->IsSupported() || name == "Internal-ErrorShader.shader") << name << log.Text();
        const Vexil::SubShader& sub = shader->GetParsedShader()->GetSubShader(0);
        Vexil::Program* vertex = sub.GetPass(0)->state.programs[1];
        ASSERT_NE(vertex, nullptr) << name << ": the programs' subshader is the first one here";
        // Shaders with keywords have a program for each variant: every one
        // must compile.
        ASSERT_GE(vertex->GetSubProgramCount(), 1) << name;
        for (int i = 0; i < vertex->GetSubProgramCount(); ++i)
            EXPECT_TRUE(vertex->GetSubProgram(i)->gpuProgram->IsSupported()) << name << " variant " << i;
        EXPECT_FALSE(log.Contains("GLSL error")) << name << log.Text();
    }
}

// Joins a GLES 2 context with a recording device created for the GLES 2.0 renderer, so there is no
// real device behind these tests.
class ShadersOnGles2 : public GlesContextFixture
{
protected:
    ShadersOnGles2() : GlesContextFixture(2), device(kGfxRendererOpenGLES20) {}
    RecordingGfxDevice device;
};

TEST_F(ShadersOnGles2, EveryBuiltinShaderCompiles)
{
    // There may be no device yet, in which case null is remembered and put back. The old device
    // returns only after StopShaders, so the shaders are torn down under the device they were made
    // for.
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
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before shaders are started on a device that may not exist.
        if (HasFatalFailure())
            return;
        StartShaders();
    }
    void TearDown() override
    {
        // The shader system stops before the base fixture takes the device away.
        StopShaders();
        Gles3DeviceFixture::TearDown();
    }
};

TEST_F(ShadersOnGles3, EveryBuiltinShaderCompiles)
{
    ExpectBuiltinsCompile();
}

TEST_F(ShadersOnGles3, AProgramThatFailsToCompileNamesItsShader)
{
    Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
    // Must exist before SetScript, because the messages under test are logged during that call.
    // Both halves of the GLSL sit in the "vp" block, and only the fragment half uses an undeclared
    // name.
    LogCapture log;
    shader->SetScript(R"(Shader "Test/BrokenProgram" {
  SubShader { Pass {
    Program "vp" { SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
out vec4 _glesFragColor;
void main() { _glesFragColor = undefinedThing; }
#endif
" } }
    Program "fp" { SubProgram "gles3" { "!!GLES3" } }
  } }
})");
    EXPECT_TRUE(log.Contains("-------- Test/BrokenProgram")) << log.Text();
    EXPECT_TRUE(log.Contains("Warning: Creation of shader 'Test/BrokenProgram' failed.")) << log.Text();
}

TEST_F(ShadersOnGles3, MaterialsDrawThroughTheirPasses)
{
    Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
    // Only _Color differs between the materials. ZTest Always and Cull Off let each quad draw
    // whatever its depth and winding, so the overlaps depend on blending and drawing order alone.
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
    // Blended over the green quad, the half-transparent red gives 1 * 0.5 + 0 * 0.5 = 0.5 red and
    // 0 * 0.5 + 1 * 0.5 = 0.5 green.
    Material* halfRed = Material::CreateWithShader(shader, 0);
    halfRed->SetColor(FastPropertyName::FromString("_Color"), ColorRGBAf(1, 0, 0, 0.5f));
    Material* missing = Material::Create();

    const float black[4] = {0, 0, 0, 1};
    Device().Clear(kGfxClearAll, black, 1, 0);
    const float white[4] = {1, 1, 1, 1};
    // SetPass comes before each quad, as it selects the program and the material's values for the
    // draw that follows. The white passed to DrawQuad has no effect on this shader, which outputs
    // _Color alone.
    ASSERT_NE(green->SetPass(0), nullptr);
    DrawQuad(-1, -1, 0, 1, 0, white);
    halfRed->SetPass(0);
    DrawQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0, white);
    // No shader: the error shader's magenta.
    ASSERT_NE(missing->SetPass(0), nullptr);
    // This quad meets the centre one only at a corner, so all three results stay visible in a
    // single image.
    DrawQuad(0.5f, 0.5f, 1, 1, 0, white);
    std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("Shaders/materials_es3.png", pixels.data(), kSize, kSize, 2));
}

// Either GLES device on its own kind of context, drawing into a small target
// of its own, with the shader system running.
class FixedFunctionStagesOnEachDevice : public GlesContextFixture, public ::testing::WithParamInterface<int>
{
protected:
    enum
    {
        kSize = 8,
    };
    FixedFunctionStagesOnEachDevice() : GlesContextFixture(GetParam()) {}
    void SetUp() override
    {
        GlesContextFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Saved before the device is created, so that TearDown can give later tests the
        // capabilities they had before.
        m_SavedCaps = gGraphicsCaps;
        m_PreviousDevice = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        m_Device.reset(GetParam() == 2 ? CreateGfxDeviceGLES20() : CreateGfxDeviceGLES30ForCurrentContext());
        ASSERT_NE(m_Device, nullptr);
        SetGfxDevice(m_Device.get());
        m_Color =
            m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), kSize, kSize, 1, 0, 2, 0, 0);
        m_Depth = m_Device->CreateRenderDepthSurface(0, kSize, kSize, 1, 2, 2, 0);
        ASSERT_NE(m_Color, nullptr);
        ASSERT_NE(m_Depth, nullptr);
        m_Device->SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
        // With all three matrices set to identity, vertex positions are clip coordinates, and a
        // quad from -1 to 1 covers the whole target.
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        m_Device->SetProjectionMatrix(identity);
        m_Device->SetViewMatrix(identity);
        m_Device->SetWorldMatrix(identity);
        m_Device->SetViewport(0, 0, kSize, kSize);
        // Comes last, once the device is installed and has its targets.
        StartShaders();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, and the device is null if
        // SetUp left before creating it.
        if (m_Device)
        {
            // Shaders stop while their device is still current, and the surfaces are destroyed by
            // the device that made them. The previous device is installed before this one is
            // freed, so the global does not refer to a destroyed device.
            StopShaders();
            m_Device->DestroyRenderSurface(m_Color);
            m_Device->DestroyRenderSurface(m_Depth);
            SetGfxDevice(m_PreviousDevice);
            m_Device.reset();
        }
        gGraphicsCaps = m_SavedCaps;
        gGLESCaps = nullptr;
        // Points back at the fixture's own entry table before the base TearDown runs.
        gGLES = &m_Entries;
        GlesContextFixture::TearDown();
    }

    // The centre pixel after a white quad over the whole target.
    std::vector<uint8_t> DrawWhiteQuad(Material& material)
    {
        GfxDevice& d = *m_Device;
        // Alpha is cleared to 0 as well, so any alpha found in the result was written by the draw.
        const float black[4] = {0, 0, 0, 0};
        d.Clear(kGfxClearAll, black, 1, 0);
        // ASSERT macros need a function that returns void, so a failure is only recorded here and
        // drawing goes on.
        EXPECT_NE(material.SetPass(0), nullptr);
        d.ImmediateBegin(2);
        d.ImmediateColor(1, 1, 1, 1);
        d.ImmediateVertex(-1, -1, 0);
        d.ImmediateVertex(-1, 1, 0);
        d.ImmediateVertex(1, 1, 0);
        d.ImmediateVertex(1, -1, 0);
        d.ImmediateEnd();
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
        EXPECT_TRUE(d.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        // With kSize 8 this is pixel (4, 4): (4 * 8 + 4) * 4 = 144, so the four channels are bytes
        // 144 to 147 of 256.
        const size_t centre = (size_t(kSize / 2) * kSize + kSize / 2) * 4;
        return std::vector<uint8_t>(pixels.begin() + long(centre), pixels.begin() + long(centre) + 4);
    }

    std::unique_ptr<GfxDevice> m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    GfxCapabilities m_SavedCaps;
    RenderSurfaceBase* m_Color = nullptr;
    RenderSurfaceBase* m_Depth = nullptr;
};

TEST_P(FixedFunctionStagesOnEachDevice, CombinersAndConstantColoursReachTheDraw)
{
    struct Case
    {
        const char* what;
        const char* stages;
        uint8_t expected[4];
    };
    // The second case adds (0, 1, 0, 1) and (1, 0, 0, 0), which gives yellow with full alpha. In
    // the third, the part after the comma sets alpha by itself: colour is the tint times the white
    // vertex colour, and alpha is the tint's 0.5, or 127.5 of 255.
    const Case cases[] = {
        {"a literal constant",
         "SetTexture [_MainTex] { constantColor (1, 0, 0, 1) combine constant }",
         {255, 0, 0, 255}},
        {"the previous stage plus a constant",
         "SetTexture [_MainTex] { constantColor (0, 1, 0, 1) combine constant }\n"
         "SetTexture [_MainTex] { constantColor (1, 0, 0, 0) combine previous + constant }",
         {255, 255, 0, 255}},
        {"the material's colour times the vertex colour, alpha apart",
         "SetTexture [_MainTex] { constantColor [_Tint] combine constant * primary, constant }",
         {0, 0, 255, 128}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        LogCapture log;
        ASSERT_TRUE(shader->SetScript(std::string("Shader \"Test/Stages\" {\n"
                                                  "  Properties { _Tint (\"Tint\", Color) = (1, 1, 1, 1) }\n"
                                                  "  SubShader { Pass { Cull Off ZTest Always\n") +
                                      c.stages + "\n  } }\n}\n"))
            << log.Text();
        ASSERT_TRUE(shader->IsSupported()) << log.Text();
        Material* material = Material::CreateWithShader(shader, 0);
        // Only the third case reads _Tint. Its value differs from the white default in the script,
        // so a material colour that did not reach the draw would show.
        material->SetColor(FastPropertyName::FromString("_Tint"), ColorRGBAf(0, 0, 1, 0.5f));
        const std::vector<uint8_t> centre = DrawWhiteQuad(*material);
        // A tolerance of 1 accepts 127 as well as 128 for the half alpha, as 127.5 may be rounded
        // either way.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(centre[size_t(i)], c.expected[i], 1) << "channel " << i;
        // The draw must also leave the log empty, so a warning fails the case even when the pixel
        // is right.
        EXPECT_EQ(log.Text(), "");
    }
}

// The parameter is the GLES version that picks both context and device. The generator turns it
// into a readable suffix, which GoogleTest requires to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Devices, FixedFunctionStagesOnEachDevice, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
