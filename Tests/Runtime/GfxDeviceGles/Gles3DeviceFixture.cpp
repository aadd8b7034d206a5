/*
 * Surrounds each test with a working graphics device: the ES 3.0 one, the ES 2.0 one, or a
 * threaded client started for either. SetUp publishes the device, gives it a 32 by 32 target and
 * compiles two small programs; tests then draw through m_Api, whichever kind it is. m_Device,
 * m_Direct and m_Client record which kind must be destroyed. TearDown unbinds and frees the
 * programs while the device still exists, then puts back the previous device and the saved
 * capabilities before the base fixture drops the context.
 */
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"

#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
const char* const kFixtureColorProgram = R"(
varying lowp vec4 v_color;
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
void main()
{
    v_color = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
void main()
{
    gl_FragColor = v_color;
}
#endif
)";

const char* const kFixtureTexturedProgram = R"(
varying lowp vec4 v_color;
varying highp vec2 v_uv;
uniform sampler2D _MainTex;
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
void main()
{
    v_color = _glesColor;
    v_uv = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
void main()
{
    gl_FragColor = v_color * texture2D(_MainTex, v_uv);
}
#endif
)";

const float kFixtureIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

GfxDevice* MakeGles3()
{
    return CreateGfxDeviceGLES30ForCurrentContext();
}

GfxDevice* MakeGles2()
{
    return CreateGfxDeviceGLES20();
}

bool ThreadedDeviceRequested()
{
    const char* threaded = std::getenv("VELMO_TEST_THREADED_DEVICE");
    // The value must be exactly "1"; an unset variable, "0" or "true" all select the direct
    // device.
    return threaded != nullptr && std::strcmp(threaded, "1") == 0;
}

// GL work of the test's own (its programs) on the test's thread while a
// client's worker owns the context; the direct device's context is current
// here already.
struct Ownership
{
    // Null for both direct devices, which turns the guard into a no-op, so callers need not ask
    // which kind is in use.
    GfxDevice* client;
    explicit Ownership(GfxDevice* c) : client(c)
    {
        if (client)
            client->AcquireThreadOwnership();
    }
    ~Ownership()
    {
        if (client)
            client->ReleaseThreadOwnership();
    }
};
} // namespace

void GlesDeviceFixture::SetUp()
{
    GlesContextFixture::SetUp();
    // A fatal assertion returns only from the base SetUp, so it is checked here before anything
    // needs the context.
    if (HasFatalFailure())
        return;
    // Copied before a device is created, because creating one fills in the global capabilities.
    m_SavedCaps = gGraphicsCaps;
    m_PreviousDevice = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    const bool es2 = m_API == 2;
    if (ThreadedDeviceRequested())
    {
        const int renderer = es2 ? kGfxRendererOpenGLES20 : kGfxRendererOpenGLES30;
        // Registered under the same renderer number that Start receives below.
        RegisterGfxDeviceFactory(renderer, es2 ? &MakeGles2 : &MakeGles3);
        SetGfxThreadingMode(kGfxThreadingRenderThread);
        GfxDeviceClient* client = new GfxDeviceClient(true);
        // Owned before the assertion, which leaves SetUp when Start fails, so the client is still
        // freed.
        m_Client.reset(client);
        ASSERT_TRUE(client->Start(renderer));
        m_Api = client;
    }
    else if (es2)
    {
        m_Direct.reset(CreateGfxDeviceGLES20());
        m_Api = m_Direct.get();
    }
    else
    {
        m_Device = static_cast<GfxDeviceGLES30*>(CreateGfxDeviceGLES30ForCurrentContext());
        m_Api = m_Device;
    }
    SetGfxDevice(m_Api);
    m_ColorTexture = m_Api->CreateTextureID();
    m_Color = m_Api->CreateRenderColorSurface(m_ColorTexture, kSize, kSize, 1, 0, 2, 0, 0);
    m_Depth = m_Api->CreateRenderDepthSurface(0, kSize, kSize, 1, 2, 2, 0);
    ASSERT_NE(nullptr, m_Color);
    ASSERT_NE(nullptr, m_Depth);
    m_Api->SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
    ResetTransforms();

    {
        // Programs compile on this thread. The scope closes before UseColorProgram, so the worker
        // has the context back when the next device call arrives.
        Ownership owned(m_Client.get());
        // Kept as a member because UseProgram takes the parameter table from it on later binds.
        m_ColorContext.reset(new GpuProgramCreateContext());
        m_ColorProgram.reset(new GlslGpuProgramGLES(kFixtureColorProgram, *m_ColorContext));
        m_TexturedContext.reset(new GpuProgramCreateContext());
        m_TexturedProgram.reset(new GlslGpuProgramGLES(kFixtureTexturedProgram, *m_TexturedContext));
    }
    ASSERT_TRUE(m_ColorProgram->IsSupported());
    ASSERT_TRUE(m_TexturedProgram->IsSupported());
    UseColorProgram();
}

void GlesDeviceFixture::TearDown()
{
    if (m_Api)
    {
        // The device may still hold the programs as its current ones.
        UseNoProgram();
        {
            // GL objects can only be deleted where their context is current, and the client's
            // worker normally holds it.
            Ownership owned(m_Client.get());
            m_ColorProgram.reset();
            m_TexturedProgram.reset();
        }
        m_Api->DestroyRenderSurface(m_Color);
        m_Api->DestroyRenderSurface(m_Depth);
        // Published before the current device is destroyed, so the global never refers to a
        // deleted one.
        SetGfxDevice(m_PreviousDevice);
        if (m_Client)
        {
            m_Client.reset();
            SetGfxThreadingMode(kGfxThreadingDirect);
            gGLESCaps = nullptr;
            // The base fixture's table stays valid until the fixture dies; its TearDown then
            // restores the earlier one.
            gGLES = &m_Entries;
        }
        else if (m_Direct)
        {
            m_Direct.reset();
            gGLESCaps = nullptr;
            gGLES = &m_Entries;
        }
        else
            delete m_Device;
        m_Device = nullptr;
        m_Api = nullptr;
        gGraphicsCaps = m_SavedCaps;
    }
    m_ColorProgram.reset();
    m_TexturedProgram.reset();
    // Released after the device, which was handed table pointers taken from these contexts.
    m_ColorContext.reset();
    m_TexturedContext.reset();
    GlesContextFixture::TearDown();
}

void GlesDeviceFixture::ResetTransforms()
{
    m_Api->SetProjectionMatrix(kFixtureIdentity);
    m_Api->SetViewMatrix(kFixtureIdentity);
    m_Api->SetWorldMatrix(kFixtureIdentity);
    m_Api->SetViewport(0, 0, kSize, kSize);
}

void GlesDeviceFixture::UseProgram(GlslGpuProgramGLES* program, GpuProgramCreateContext* context)
{
    // Zeroed arrays leave the other stages empty. One GLSL program holds both vertex and fragment
    // code, so a single slot is filled, and a null program clears that too.
    GpuProgram* programs[kShaderStageCount] = {};
    GpuProgramParamTable* tables[kShaderStageCount] = {};
    const uint8_t* values[kShaderStageCount] = {};
    programs[1] = program;
    tables[1] = context ? context->paramTable : nullptr;
    m_Api->SetShadersThreadable(programs, tables, values);
}

void GlesDeviceFixture::UseColorProgram()
{
    UseProgram(m_ColorProgram.get(), m_ColorContext.get());
}

void GlesDeviceFixture::UseTexturedProgram()
{
    UseProgram(m_TexturedProgram.get(), m_TexturedContext.get());
}

void GlesDeviceFixture::UseNoProgram()
{
    UseProgram(nullptr, nullptr);
}

std::vector<uint8_t> GlesDeviceFixture::ReadTarget(int width, int height)
{
    // Four bytes a pixel, 4096 for the default size; pixel (x, y) starts at (y * width + x) * 4
    // after the flip.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    EXPECT_TRUE(m_Api->CaptureScreenshot(0, 0, width, height, pixels.data()));
    FlipRowsRGBA(pixels, width, height);
    return pixels;
}

void GlesDeviceFixture::DrawQuad(float x0, float y0, float x1, float y1, float z, const float color[4])
{
    GfxDevice& d = *m_Api;
    d.ImmediateBegin(2);
    // Colour and texture coordinate are set ahead of the vertex they apply to. The corners run
    // (x0,y0), (x0,y1), (x1,y1), (x1,y0), so exchanging x0 and x1 reverses the winding, which
    // matters once Raster culls.
    d.ImmediateColor(color[0], color[1], color[2], color[3]);
    d.ImmediateTexCoordAll(0, 0, 0);
    d.ImmediateVertex(x0, y0, z);
    d.ImmediateTexCoordAll(0, 1, 0);
    d.ImmediateVertex(x0, y1, z);
    d.ImmediateTexCoordAll(1, 1, 0);
    d.ImmediateVertex(x1, y1, z);
    d.ImmediateTexCoordAll(1, 0, 0);
    d.ImmediateVertex(x1, y0, z);
    d.ImmediateEnd();
}

const BlendStateObject* GlesDeviceFixture::Blend(int src, int dst, int op, int srcA, int dstA, int mask)
{
    GfxBlendState s{};
    s.srcBlend = src;
    s.dstBlend = dst;
    // A negative alpha factor means the same as colour: Blend(1, 0) uses 1 and 0 for alpha too.
    s.srcBlendAlpha = srcA < 0 ? src : srcA;
    s.dstBlendAlpha = dstA < 0 ? dst : dstA;
    s.blendOp = s.blendOpAlpha = op;
    s.renderTargetWriteMask = mask;
    return m_Api->CreateBlendState(s);
}

const DepthStateObject* GlesDeviceFixture::Depth(bool write, int func)
{
    GfxDepthState s{};
    s.depthWrite = write;
    s.depthFunc = func;
    return m_Api->CreateDepthState(s);
}

const RasterStateObject* GlesDeviceFixture::Raster(int cull)
{
    GfxRasterState s{};
    s.cullMode = cull;
    return m_Api->CreateRasterState(s);
}
