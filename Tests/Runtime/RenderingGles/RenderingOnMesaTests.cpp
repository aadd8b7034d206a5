// The rendering managers and helpers on Mesa through the OpenGL ES 3.0
// device, compared with references under Tests/Fixtures/Rendering: fog from
// the render settings reaching GLSL programs through their fog variants,
// the skybox around a perspective camera, blits and an image-filter chain
// through render textures.
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderProgram.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/Skybox.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// One GLSL pass whose fragment is the given expression; `extra` declares
// what it needs.
std::string GlslPass(const std::string& state, const std::string& vertexOut, const std::string& vertexBody,
                     const std::string& fragmentDecl, const std::string& fragmentColor)
{
    // Both stages live in the one "vp" string, split by the VERTEX and FRAGMENT defines, so the
    // "fp" program holds no source beyond its header. vertexOut lands at global scope and
    // vertexBody inside main after gl_Position. fragmentColor must be a bare expression, since the
    // semicolon is added here.
    return "  Pass {\n    " + state + R"(
    Program "vp" { SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
)" + vertexOut +
           R"(
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; )" +
           vertexBody + R"( }
#endif
#ifdef FRAGMENT
)" + fragmentDecl +
           R"(
out vec4 _glesFragColor;
void main() { _glesFragColor = )" +
           fragmentColor + R"(; }
#endif
" } }
    Program "fp" { SubProgram "gles3" { "!!GLES3" } }
  }
)";
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// With all three matrices identity, glstate_matrix_mvp leaves a vertex as it is, so the
// coordinates given to DrawQuadOn are clip-space coordinates. The matrices are device state and
// persist, so call this before drawing whenever something else may have changed them.
void ResetTransformsOn(GfxDevice& device, int size)
{
    device.SetProjectionMatrix(kIdentity);
    device.SetViewMatrix(kIdentity);
    device.SetWorldMatrix(kIdentity);
    device.SetViewport(0, 0, size, size);
}

// A quad in clip space at depth z, white.
void DrawQuadOn(GfxDevice& device, float x0, float y0, float x1, float y1, float z)
{
    // The corners go round the quad: (x0, y0), (x0, y1), (x1, y1), (x1, y0). Each texture
    // coordinate is set ahead of the vertex it belongs to, while the colour is set once for all
    // four.
    device.ImmediateBegin(2);
    device.ImmediateColor(1, 1, 1, 1);
    device.ImmediateTexCoordAll(0, 0, 0);
    device.ImmediateVertex(x0, y0, z);
    device.ImmediateTexCoordAll(0, 1, 0);
    device.ImmediateVertex(x0, y1, z);
    device.ImmediateTexCoordAll(1, 1, 0);
    device.ImmediateVertex(x1, y1, z);
    device.ImmediateTexCoordAll(1, 0, 0);
    device.ImmediateVertex(x1, y0, z);
    device.ImmediateEnd();
}

// Returns size * size RGBA pixels with the top row first: the capture is flipped, so callers index
// rows from the top. A failed capture is a non-fatal failure and the caller still gets a buffer of
// the full size.
std::vector<uint8_t> ReadTargetOn(GfxDevice& device, int size)
{
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4, 0);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, size, size, pixels.data()));
    FlipRowsRGBA(pixels, size, size);
    return pixels;
}

Shader* MakeShaderFromText(const std::string& text)
{
    Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
    // The capture has to be open before SetScript, so that the parser's messages can be printed
    // with the failure.
    LogCapture log;
    EXPECT_TRUE(shader->SetScript(text)) << log.Text();
    return shader;
}

// One colour (_Color) at any depth, for both GLES back ends.
const char* const kFogTestShader = R"(Shader "Test/FogColor" {
Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
SubShader { Pass { ZTest Always Cull Off
  Program "vp" {
    SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
" }
    SubProgram "gles3" { "!!GLES3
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
" }
  }
  Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
} } }
)";

// A red material drawn in four bands at clip depths 0, 0.3, 0.6 and 0.9
// (bottom to top) under blue fog of each mode from the render settings:
// each band is the CPU's fog factor between red and blue, and matches the
// mode's reference on either back end.
void CheckFogBands(GfxDevice& device, int size)
{
    Material* material = Material::CreateWithShader(MakeShaderFromText(kFogTestShader), 0);
    material->SetColor(FastPropertyName::FromString("_Color"), ColorRGBAf(1, 0, 0, 1));
    RenderSettings* settings = Object::Produce<RenderSettings>(kMemBaseObjectId);
    // Reset comes before the setters, so the values below are the ones that stay.
    settings->Reset();
    settings->SetFog(true);
    settings->SetFogColor(ColorRGBAf(0, 0, 1, 1));
    // With start 0 and end 1 the linear factor (end - z) / (end - start) is simply 1 - z, which
    // the linear case below relies on.
    settings->SetLinearFogStart(0.0f);
    settings->SetLinearFogEnd(1.0f);
    settings->SetFogDensity(2.0f);
    Vexil::Pass* pass = material->GetShader()->GetParsedShader()->GetSubShader(0).GetPass(0);
    Vexil::SubProgram* sub = pass->state.programs[1]->GetSubProgram(0);
    // static_cast checks nothing, so both devices must build this pass as a GlslGpuProgramGLES.
    // The pointer is kept to ask later which fog variants exist.
    auto* program = static_cast<GlslGpuProgramGLES*>(sub->gpuProgram);

    struct Case
    {
        int mode;
        const char* reference;
        // The fog factor of a band at clip depth z (1 no fog, 0 all fog).
        float (*factor)(float z);
    };
    // The start, end and density set above are written out again in these formulas, so change both
    // together. For z = 0.6 the factors are 0.4 for linear, exp(-1.2) = 0.30 for exp and
    // exp(-1.44) = 0.24 for exp2, far enough apart to tell the modes from one another.
    const Case cases[] = {
        {kFogModeLinear, "Rendering/fog_linear_es3.png",
         [](float z) { return std::clamp(1.0f - z, 0.0f, 1.0f); }},
        {kFogModeExp, "Rendering/fog_exp_es3.png", [](float z) { return std::exp(-2.0f * z); }},
        {kFogModeExp2, "Rendering/fog_exp2_es3.png",
         [](float z) { return std::exp(-(2.0f * z) * (2.0f * z)); }},
    };
    const float depths[4] = {0.0f, 0.3f, 0.6f, 0.9f};
    const float black[4] = {0, 0, 0, 1};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reference);
        settings->SetFogMode(c.mode);
        // SetFogMode changes the settings object; ApplyFog hands the result on to rendering. It
        // has to run before SetPass, which picks the program variant for the fog mode in force.
        settings->ApplyFog();
        ResetTransformsOn(device, size);
        // Black has neither red nor blue, so a band that was not drawn fails one of the two
        // channel checks below whatever its factor.
        device.Clear(kGfxClearAll, black, 1, 0);
        for (int band = 0; band < 4; ++band)
        {
            // ASSERT_NE returns from this function alone, which is enough because the tests that
            // call it do nothing afterwards.
            ASSERT_NE(material->SetPass(0), nullptr);
            // Each band is half a clip unit high, a quarter of the target: band 0 spans y -1 to
            // -0.5 and band 3 spans 0.5 to 1.
            DrawQuadOn(device, -1, -1 + 0.5f * float(band), 1, -0.5f + 0.5f * float(band), depths[band]);
        }
        // The fog mode doubles as the index of the variant, and a program name of 0 would mean
        // that none was made.
        EXPECT_NE(program->GetProgram(c.mode), 0u) << "the pass asked for the variant of the mode";
        const std::vector<uint8_t> pixels = ReadTargetOn(device, size);
        EXPECT_TRUE(MatchesReferenceImage(c.reference, pixels.data(), size, size, 2));
        for (int band = 0; band < 4; ++band)
        {
            // Rows from the top: band 0 is the bottom quarter.
            const size_t row = size_t(size - 1 - (band * size / 4 + 4));
            // For size 32 the rows are 27, 19, 11 and 3, four rows up inside each eight-row band,
            // and the column is 16. The offset of 4 stays inside a band only while size / 4 is
            // more than 4.
            const uint8_t* p = &pixels[(row * size_t(size) + size_t(size / 2)) * 4];
            const float f = c.factor(depths[band]);
            // Fog mixes red towards blue, so the two channels share 255 between them. Linear fog
            // at depth 0.3 gives f = 0.7, hence red near 178.5 and blue near 76.5.
            EXPECT_NEAR(p[0], 255.0f * f, 3.0f) << "band " << band;
            EXPECT_NEAR(p[2], 255.0f * (1.0f - f), 3.0f) << "band " << band;
        }
    }

    // Fog off again: the plain program, red everywhere.
    settings->SetFog(false);
    // The switch takes effect through ApplyFog and the next SetPass. The quad is drawn at depth
    // 0.9, where the last mode, exp2, would leave a factor of about 0.04, so full red shows that
    // no fog is applied. It covers the whole target, so no clear is needed.
    settings->ApplyFog();
    material->SetPass(0);
    DrawQuadOn(device, -1, -1, 1, 1, 0.9f);
    const std::vector<uint8_t> pixels = ReadTargetOn(device, size);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[2], 0);
}

// Adds the engine classes, the shader system and a window rectangle to the ES 3.0 device, for
// tests that use cameras, materials and render textures. The device comes up first and goes down
// last, because engine objects are cleaned up while it still exists.
class RenderingOnMesa : public Gles3DeviceFixture
{
protected:
    void SetUp() override
    {
        Gles3DeviceFixture::SetUp();
        // An ASSERT in the base SetUp returns from that function only; without this check the
        // engine would start without a working device.
        if (HasFatalFailure())
            return;
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        InitializeShaderSystem();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, kSize, kSize));
    }
    void TearDown() override
    {
        // The fog mode is a global that outlives the fixture. Left set, it would make the next
        // test's passes ask for a fog variant.
        Vexil::g_GlobalFogMode = 0;
        Api().DisableFog();
        CleanupEngine();
        ShutdownShaderSystem();
        Gles3DeviceFixture::TearDown();
    }

    // The body is what stands between the shader's braces: an optional Properties block and the
    // SubShader. A script that does not parse is reported with its log, but the shader is still
    // returned.
    Shader* MakeShader(const std::string& body, const char* name = "Test/Shader")
    {
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        const std::string text = std::string("Shader \"") + name + "\" {\n" + body + "}\n";
        LogCapture log;
        EXPECT_TRUE(shader->SetScript(text)) << log.Text();
        return shader;
    }

    // A material of one colour (_Color) for quads at any depth.
    Material* MakeColorMaterial()
    {
        Shader* shader = MakeShader(R"(Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
SubShader {
)" + GlslPass("ZTest Always Cull Off", "", "", "uniform vec4 _Color;", "_Color") +
                                    "}\n");
        return Material::CreateWithShader(shader, 0);
    }

    // _MainTex times _Color: the filters' tint.
    Material* MakeTintMaterial(const ColorRGBAf& tint)
    {
        // The counter gives each tint shader a name of its own, so one test can hold several, as
        // the filter chain does with two.
        const std::string name = "Test/Tint" + std::to_string(++m_TintCount);
        Shader* shader = MakeShader(
            R"(Properties { _MainTex ("Tex", 2D) = "white" {} _Color ("Color", Color) = (1, 1, 1, 1) }
SubShader {
)" +
                GlslPass("ZTest Always Cull Off ZWrite Off", "out vec2 uv;", "uv = _glesMultiTexCoord0.xy;",
                         "uniform sampler2D _MainTex; uniform vec4 _Color; in vec2 uv;",
                         "texture(_MainTex, uv) * _Color") +
                "}\n",
            name.c_str());
        Material* material = Material::CreateWithShader(shader, 0);
        material->SetColor(FastPropertyName::FromString("_Color"), tint);
        return material;
    }

    RenderTexture* MakeTarget()
    {
        RenderTexture* rt = Object::Produce<RenderTexture>(kMemTexture);
        // Reset comes before the setters so that it cannot undo them, and Create comes last
        // because it works from the size set here.
        rt->Reset();
        rt->SetWidth(kSize);
        rt->SetHeight(kSize);
        rt->SetFilterMode(0);
        EXPECT_TRUE(rt->Create());
        return rt;
    }

    // Four vertical bands: red, green, blue, white.
    void DrawBands(RenderTexture* rt)
    {
        ASSERT_TRUE(SetActiveRenderTexture(rt, 0, -1, 0));
        ResetTransforms();
        UseColorProgram();
        Api().SetBlendState(Blend(1, 0), 0);
        // Band i covers columns i * kSize / 4 up to (i + 1) * kSize / 4, so the band centres lie
        // at 1/8, 3/8, 5/8 and 7/8 of the width, where the tests sample.
        const float colors[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
        for (int i = 0; i < 4; ++i)
            DrawQuad(-1 + 0.5f * float(i), -1, -0.5f + 0.5f * float(i), 1, 0, colors[i]);
    }

    // GoogleTest builds a new fixture object for each test, so the count starts again at 0 every
    // time.
    int m_TintCount = 0;

    // Leaves rt as the active target, which is why the tests that use it set the active texture
    // back to null at their end. ReadTarget takes no size, so rt should come from MakeTarget or
    // match its size.
    std::vector<uint8_t> ReadTexture(RenderTexture* rt)
    {
        SetActiveRenderTexture(rt, 0, -1, 0);
        return ReadTarget();
    }
};

TEST_F(RenderingOnMesa, FogFromTheRenderSettingsReachesAGlslProgramThroughItsVariant)
{
    CheckFogBands(Api(), kSize);
}

// The ES 2.0 device on an ES 2.0 context, drawing into a target of its own.
class RenderingOnMesaGles2 : public GlesContextFixture
{
protected:
    RenderingOnMesaGles2() : GlesContextFixture(2) {}
    void SetUp() override
    {
        GlesContextFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Saved before the ES 2.0 device is created, so that TearDown can put back the
        // capabilities other tests rely on.
        m_SavedCaps = gGraphicsCaps;
        // There may be no device yet, so IsGfxDevice is asked before GetGfxDevice. The pointer is
        // borrowed; TearDown only makes that device current again.
        m_PreviousDevice = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        m_Device.reset(CreateGfxDeviceGLES20());
        ASSERT_NE(m_Device, nullptr);
        SetGfxDevice(m_Device.get());
        m_Color =
            m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), kSize, kSize, 1, 0, 2, 0, 0);
        m_Depth = m_Device->CreateRenderDepthSurface(0, kSize, kSize, 1, 2, 2, 0);
        ASSERT_NE(m_Color, nullptr);
        ASSERT_NE(m_Depth, nullptr);
        // The device draws into these two surfaces from here on, and ReadTargetOn reads them back,
        // so both must exist first.
        m_Device->SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        InitializeShaderSystem();
    }
    void TearDown() override
    {
        Vexil::g_GlobalFogMode = 0;
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the device may be
        // missing; there is then no engine or surface to take down.
        if (m_Device)
        {
            m_Device->DisableFog();
            // The order matters: engine objects and shaders go while their device is current, then
            // the surfaces it made. The previous device is set before reset, so the global never
            // points at a destroyed one.
            CleanupEngine();
            ShutdownShaderSystem();
            m_Device->DestroyRenderSurface(m_Color);
            m_Device->DestroyRenderSurface(m_Depth);
            SetGfxDevice(m_PreviousDevice);
            m_Device.reset();
        }
        gGraphicsCaps = m_SavedCaps;
        gGLESCaps = nullptr;
        // Points the global GL entry table back at the fixture's own entries before the base class
        // tears down.
        gGLES = &m_Entries;
        GlesContextFixture::TearDown();
    }

    enum
    {
        kSize = 32,
    };
    std::unique_ptr<GfxDevice> m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    GfxCapabilities m_SavedCaps;
    RenderSurfaceBase* m_Color = nullptr;
    RenderSurfaceBase* m_Depth = nullptr;
};

TEST_F(RenderingOnMesaGles2, FogFromTheRenderSettingsReachesAGlslProgramThroughItsVariant)
{
    // The reference images are the ones the ES 3.0 test uses, so both back ends must agree with
    // them within the same tolerance.
    CheckFogBands(*m_Device, kSize);
}

TEST_F(RenderingOnMesa, AFogVariantThatCannotBeMadeDrawsWithThePlainProgram)
{
    // gl_Position is written only through a helper: no place to patch.
    Shader* shader = MakeShader(R"(Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
SubShader { Pass { ZTest Always Cull Off
    Program "vp" { SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_PointSize = 1.0; }
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 _glesFragColor;
void main() { _glesFragColor = _Color; }
#endif
" } }
    Program "fp" { SubProgram "gles3" { "!!GLES3" } }
} }
)");
    Material* material = Material::CreateWithShader(shader, 0);
    material->SetColor(FastPropertyName::FromString("_Color"), ColorRGBAf(0, 1, 0, 1));
    // Sets the global mode directly, without a RenderSettings, so the next SetPass asks for the
    // linear fog variant.
    Vexil::g_GlobalFogMode = kFogModeLinear;
    LogCapture log;
    // The missing variant must not fail the pass: SetPass still returns a result and the problem
    // shows only in the log.
    ASSERT_NE(material->SetPass(0), nullptr);
    EXPECT_TRUE(log.Contains("failed to patch fog code into shader")) << log.Text();
    Vexil::SubProgram* sub =
        shader->GetParsedShader()->GetSubShader(0).GetPass(0)->state.programs[1]->GetSubProgram(0);
    // The mode's table is the plain program's, ready: the uniforms still reach it.
    EXPECT_EQ(sub->paramTables[kFogModeLinear]->GetState(), GpuProgramParamTable::kReady);
    // Tables are indexed by fog mode, with the plain program at 0. Equal value sizes show that the
    // linear slot was filled with the same layout as the plain one.
    EXPECT_EQ(sub->paramTables[kFogModeLinear]->GetValuesSize(), sub->paramTables[0]->GetValuesSize());
}

// Six faces in six colours, and a one-pass box coloured by direction.
std::string SixSidedSkybox()
{
    // Every colour has at least one full channel, so no face can be mistaken for the black clear
    // colour.
    const char* colors[6] = {"vec4(1,0,0,1)", "vec4(0,1,0,1)", "vec4(0,0,1,1)",
                             "vec4(1,1,0,1)", "vec4(0,1,1,1)", "vec4(1,0,1,1)"};
    std::string body = "SubShader {\n";
    for (const char* color : colors)
        body += GlslPass("ZWrite Off Cull Off", "", "", "", color);
    return body + "}\n";
}

std::string DirectionSkybox()
{
    // abs makes opposite directions look alike, but keeps the colour away from black: the largest
    // component of a unit vector is at least 1 / sqrt(3), about 0.58. The coverage check in the
    // skybox test depends on that.
    return "SubShader {\n" +
           GlslPass("ZWrite Off Cull Off", "out vec3 dir;", "dir = _glesMultiTexCoord0.xyz;", "in vec3 dir;",
                    "vec4(abs(normalize(dir)), 1.0)") +
           "}\n";
}

TEST_F(RenderingOnMesa, SkyboxSurroundsAPerspectiveCameraAndLeavesTheMatrices)
{
    Velmo::GameObject* go = MakeTestGameObject("camera", true);
    auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
    camera->SetFov(90.0f);
    // Turned 30 degrees right and 20 degrees up: three faces in view.
    const float yaw = 30.0f * 3.14159265f / 180.0f, pitch = -20.0f * 3.14159265f / 180.0f;
    // A quaternion takes half the angle: 30 degrees of yaw gives y = sin 15 = 0.26 and w = 0.97.
    // In turn * tilt the pitch applies first and the yaw then turns about the world's up axis, so
    // the view has no roll.
    const Quaternionf turn(0, std::sin(yaw / 2), 0, std::cos(yaw / 2));
    const Quaternionf tilt(std::sin(pitch / 2), 0, 0, std::cos(pitch / 2));
    go->GetTransform()->SetRotation(turn * tilt);
    // Away from the origin, so the box has to be drawn around the camera and not around the
    // world's centre.
    go->GetTransform()->SetPosition(Vector3f(5, -3, 2));

    struct Case
    {
        std::string shader;
        const char* reference;
    };
    const Case cases[] = {
        {SixSidedSkybox(), "Rendering/skybox_six_sided_es3.png"},
        {DirectionSkybox(), "Rendering/skybox_one_pass_es3.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reference);
        Material* material = Material::CreateWithShader(MakeShader(c.shader, "Test/Sky"), 0);
        ResetTransforms();
        // Has to follow ResetTransforms, which sets the view to identity. The projection stays as
        // reset, so DrawSkybox has to supply the camera's own.
        Api().SetViewMatrix(camera->GetWorldToCameraMatrix().m_Data);
        const float black[4] = {0, 0, 0, 1};
        // Clearing to black makes a channel sum of 0 the sign of an uncovered pixel in the loop
        // below.
        Api().Clear(kGfxClearAll, black, 1, 0);
        float before[16];
        Api().GetProjectionMatrix(before);
        DrawSkybox(material, *camera);
        float after[16];
        Api().GetProjectionMatrix(after);
        // Compared exactly: the projection has to be put back as it was, not computed again with
        // rounding.
        EXPECT_EQ(std::vector<float>(before, before + 16), std::vector<float>(after, after + 16));
        const std::vector<uint8_t> pixels = ReadTarget();
        EXPECT_TRUE(MatchesReferenceImage(c.reference, pixels.data(), kSize, kSize, 2));
        // No pixel is left uncovered.
        for (size_t i = 0; i < pixels.size(); i += 4)
            ASSERT_GT(int(pixels[i]) + pixels[i + 1] + pixels[i + 2], 0) << "pixel " << i / 4;
    }

    // The render settings' skybox serves a camera without a Skybox of its
    // own; an enabled Skybox component overrides it.
    RenderSettings* settings = Object::Produce<RenderSettings>(kMemBaseObjectId);
    settings->Reset();
    // GetCameraSkyboxMaterial is given the camera alone and finds the settings through this
    // manager slot. The slot is emptied at the end of the test, so it does not go on pointing at
    // this object.
    SetManagerInSlot(kRenderSettingsSlot, settings);
    Material* fromSettings = Material::CreateWithShader(MakeShader(DirectionSkybox(), "Test/A"), 0);
    settings->SetSkyboxMaterial(fromSettings);
    EXPECT_EQ(GetCameraSkyboxMaterial(*camera), fromSettings);
    auto* skybox = static_cast<Skybox*>(AddComponent(*go, Skybox::kClassID, nullptr, nullptr));
    ASSERT_NE(skybox, nullptr);
    EXPECT_EQ(GetCameraSkyboxMaterial(*camera), fromSettings) << "a skybox without a material";
    Material* own = Material::CreateWithShader(MakeShader(SixSidedSkybox(), "Test/B"), 0);
    skybox->SetMaterial(own);
    EXPECT_EQ(GetCameraSkyboxMaterial(*camera), own);
    // Disabling the component brings the settings' material back although the component still
    // holds its own.
    skybox->SetEnabled(false);
    EXPECT_EQ(GetCameraSkyboxMaterial(*camera), fromSettings);
    SetManagerInSlot(kRenderSettingsSlot, nullptr);
}

TEST_F(RenderingOnMesa, BlitCopiesBetweenRenderTexturesAndRefusesAMissingPass)
{
    RenderTexture* source = MakeTarget();
    RenderTexture* destination = MakeTarget();
    DrawBands(source);
    const std::vector<uint8_t> bands = ReadTexture(source);
    EXPECT_TRUE(MatchesReferenceImage("Rendering/bands_es3.png", bands.data(), kSize, kSize, 1));

    Blit(source, destination);
    // Source and destination have the same size, so each pixel maps to one texel and the copy can
    // be compared byte for byte.
    EXPECT_EQ(ReadTexture(destination), bands);

    Material* tint = MakeTintMaterial(ColorRGBAf(1, 0.5f, 1, 1));
    LogCapture log;
    // The tint shader has a single pass, number 0. Pass 5 must be refused with a log message
    // before anything is drawn, so the destination still holds the plain copy.
    BlitMaterial(source, destination, tint, 5, kBlitSetRenderTarget);
    EXPECT_TRUE(log.Contains("Invalid pass number for Graphics.Blit")) << log.Text();
    EXPECT_EQ(ReadTexture(destination), bands) << "nothing drawn";
    BlitMaterial(source, destination, tint, 0, kBlitSetRenderTarget);
    const std::vector<uint8_t> tinted = ReadTexture(destination);
    // The green band halved, the others as they were.
    EXPECT_NEAR(tinted[(size_t(kSize / 2) * kSize + kSize * 3 / 8) * 4 + 1], 128, 1);
    // The column kSize / 8 is the middle of the red band, whose red the tint multiplies by 1.
    EXPECT_EQ(tinted[(size_t(kSize / 2) * kSize + kSize / 8) * 4 + 0], 255);
    SetActiveRenderTexture(nullptr, 0, -1, 0);
}

struct TintFilterSetting
{
    Material* material;
    const char* name;
};
// The filters' components and what each does.
std::map<Object*, TintFilterSetting> g_TintFilters;
// Both globals outlive a test, so the test that uses them clears them first.
std::vector<std::string> g_FilterOrder;

void RunTintFilter(Object* target, RenderTexture* source, RenderTexture* destination)
{
    // at throws for an object that was not registered, where operator[] would quietly add an entry
    // with a null material.
    const TintFilterSetting& filter = g_TintFilters.at(target);
    g_FilterOrder.push_back(filter.name);
    BlitMaterial(source, destination, filter.material, -1, kBlitSetRenderTarget);
}

TEST_F(RenderingOnMesa, AnImageFilterChainRunsEachFilterOnThePreviousResultIntoTheFinalTarget)
{
    Velmo::GameObject* go = MakeTestGameObject("camera", true);
    auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
    RenderTexture* output = MakeTarget();
    camera->SetTargetTexture(output);
    // The target texture and the current camera are set before Prepare, which takes the size of
    // the first target from the camera.
    GetCameraRegistry().SetCurrentCamera(camera);

    // The camera is its game object's second component, the transform the
    // first: added in the other order, the transform's filter still runs first.
    Object* transform = go->GetTransform();
    g_TintFilters.clear();
    g_FilterOrder.clear();
    // The names tell which channel a filter changes: "blue" drops blue and "red" halves red.
    g_TintFilters[camera] = {MakeTintMaterial(ColorRGBAf(1, 1, 0, 1)), "blue"};
    g_TintFilters[transform] = {MakeTintMaterial(ColorRGBAf(0.5f, 1, 1, 1)), "red"};
    ImageFilters filters;
    filters.Add({camera, &RunTintFilter, false, false});
    filters.Add({transform, &RunTintFilter, false, false});
    // Prepare makes the first target, into which the camera's image is drawn; Render then consumes
    // it, and GetFirstTarget is null afterwards.
    filters.Prepare(false, false, 1);
    RenderTexture* first = filters.GetFirstTarget();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), kSize) << "the camera's viewport size";
    EXPECT_NE(first->GetDepthFormat(), RenderTexture::kDepthNone);
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    ASSERT_NE(pool, nullptr);

    // The camera's image: the bands.
    DrawBands(first);
    filters.Render(output, false, false, false, false);
    // Tints multiply channel by channel, so either order would give the same image. The recorded
    // names are what proves that the transform's filter ran first.
    EXPECT_EQ(g_FilterOrder, (std::vector<std::string>{"red", "blue"}));
    EXPECT_EQ(filters.GetCurrentTarget(), output);
    EXPECT_EQ(filters.GetFirstTarget(), nullptr);
    EXPECT_EQ(pool->GetHandedOutCount(), 0u) << "every temporary back in the pool";
    const std::vector<uint8_t> pixels = ReadTexture(output);
    EXPECT_TRUE(MatchesReferenceImage("Rendering/filter_chain_es3.png", pixels.data(), kSize, kSize, 2));
    // White band: red halved, blue dropped.
    const uint8_t* white = &pixels[(size_t(kSize / 2) * kSize + kSize * 7 / 8) * 4];
    // White times (0.5, 1, 1) and then (1, 1, 0) is (0.5, 1, 0), or about 128, 255 and 0 in bytes.
    EXPECT_NEAR(white[0], 128, 1);
    EXPECT_EQ(white[1], 255);
    EXPECT_EQ(white[2], 0);

    // Both entries use the same function, so the object has to tell them apart: the camera's entry
    // goes and the transform's stays.
    filters.Remove(camera, &RunTintFilter);
    EXPECT_EQ(filters.GetFilterCount(false), 1);
    SetActiveRenderTexture(nullptr, 0, -1, 0);
    GetCameraRegistry().SetCurrentCamera(nullptr);
}

std::vector<int> g_SourceFormats;
void CopyFilter(Object*, RenderTexture* source, RenderTexture* destination)
{
    // Records what each filter reads, with -1 standing for no source, so the test can see where in
    // the chain the format changes.
    g_SourceFormats.push_back(source != nullptr ? source->GetColorFormat() : -1);
    Blit(source, destination);
}

TEST_F(RenderingOnMesa, AnHdrChainTurnsLdrAtTheFilterThatSaysSoAndGivesEveryTemporaryBack)
{
    Velmo::GameObject* go = MakeTestGameObject("camera", true);
    auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
    RenderTexture* output = MakeTarget();
    camera->SetTargetTexture(output);
    GetCameraRegistry().SetCurrentCamera(camera);
    const int hdr = Api().GetDefaultHDRRTFormat();
    const int ldr = Api().GetDefaultRTFormat();
    // If the two formats were equal, the recorded list could not show the switch.
    ASSERT_NE(hdr, ldr);

    ImageFilters filters;
    // The third filter turns the chain LDR while the spare is a temporary of
    // the chain's own.
    for (bool toLDR : {false, false, true, false, false})
        filters.Add({camera, &CopyFilter, toLDR, false});
    filters.Prepare(false, true, 1);
    ASSERT_NE(filters.GetFirstTarget(), nullptr);
    EXPECT_EQ(filters.GetFirstTarget()->GetColorFormat(), hdr);
    DrawBands(filters.GetFirstTarget());
    g_SourceFormats.clear();
    // Opened after the bands are drawn, so the empty-log check covers Render and what follows it.
    LogCapture log;
    filters.Render(output, false, false, false, true);
    // The third filter still reads HDR and writes LDR: the flag changes its destination, so the
    // fourth filter is the first to read LDR.
    EXPECT_EQ(g_SourceFormats, (std::vector<int>{hdr, hdr, hdr, ldr, ldr}));
    EXPECT_EQ(GetTemporaryRenderTexturePool()->GetHandedOutCount(), 0u);
    EXPECT_EQ(log.Text(), "");
    // The band colours lie between 0 and 1, so neither the HDR format nor the switch to LDR should
    // change them, and the plain bands reference still applies after five copies.
    EXPECT_TRUE(
        MatchesReferenceImage("Rendering/bands_es3.png", ReadTexture(output).data(), kSize, kSize, 2));
    SetActiveRenderTexture(nullptr, 0, -1, 0);
    GetCameraRegistry().SetCurrentCamera(nullptr);
}
} // namespace
