// The OpenGL ES 2.0 device runs the 3.0 device's pixel tests on an ES 2.0
// context and must match the same reference images (Tests/Fixtures/GLES3).
// Left out, as the ES 2.0 device differs there: multisampled surfaces (no
// multisampling extension of the ES 2.0 kind on Mesa), dynamic buffers over
// frames (the ES 2.0 device draws from client memory, no pooled buffers),
// and the 3.0 device's own GL call counters.
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.h"
#include "Tests/Runtime/GfxDeviceGles/PropertyOverrideChecks.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
const float kRed[4] = {1, 0, 0, 1};
const float kGreen[4] = {0, 1, 0, 1};
const float kBlue[4] = {0, 0, 1, 1};
const float kWhite[4] = {1, 1, 1, 1};
const float kGrey[4] = {0.5f, 0.5f, 0.5f, 1};
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

const char* const kColorProgram = R"(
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

const char* const kTexturedProgram = R"(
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

// The ES 2.0 device published as the process's device, drawing into a
// colour render texture and a depth-stencil surface of its own.
class Gles2Pixels : public GlesContextFixture
{
protected:
    enum
    {
        kSize = 32,
    };
    Gles2Pixels() : GlesContextFixture(2) {}

    void SetUp() override
    {
        GlesContextFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_SavedCaps = gGraphicsCaps;
        m_PreviousDevice = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        // VELMO_TEST_THREADED_DEVICE=1: the same cases through the threaded
        // client, its worker calling the device on its own thread.
        const char* threaded = std::getenv("VELMO_TEST_THREADED_DEVICE");
        if (threaded != nullptr && std::strcmp(threaded, "1") == 0)
        {
            RegisterGfxDeviceFactory(kGfxRendererOpenGLES20, &MakeGles2);
            SetGfxThreadingMode(kGfxThreadingRenderThread);
            GfxDeviceClient* client = new GfxDeviceClient(true);
            m_Device.reset(client);
            ASSERT_TRUE(client->Start(kGfxRendererOpenGLES20));
            m_Client = client;
        }
        else
            m_Device.reset(CreateGfxDeviceGLES20());
        SetGfxDevice(m_Device.get());
        m_ColorTexture = m_Device->CreateTextureID();
        m_Color = m_Device->CreateRenderColorSurface(m_ColorTexture, kSize, kSize, 1, 0, 2, 0, 0);
        m_Depth = m_Device->CreateRenderDepthSurface(0, kSize, kSize, 1, 2, 2, 0);
        ASSERT_NE(nullptr, m_Color);
        ASSERT_NE(nullptr, m_Depth);
        m_Device->SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
        ResetTransforms();
        // The test's own GL work (its programs) with the context current here.
        if (m_Client)
            m_Client->AcquireThreadOwnership();
        m_ColorContext.reset(new GpuProgramCreateContext());
        m_ColorProgram.reset(new GlslGpuProgramGLES(kColorProgram, *m_ColorContext));
        m_TexturedContext.reset(new GpuProgramCreateContext());
        m_TexturedProgram.reset(new GlslGpuProgramGLES(kTexturedProgram, *m_TexturedContext));
        if (m_Client)
            m_Client->ReleaseThreadOwnership();
        ASSERT_TRUE(m_ColorProgram->IsSupported());
        ASSERT_TRUE(m_TexturedProgram->IsSupported());
        UseProgram(m_ColorProgram.get(), m_ColorContext.get());
    }
    void TearDown() override
    {
        if (m_Device)
            UseProgram(nullptr, nullptr);
        if (m_Client)
            m_Client->AcquireThreadOwnership();
        m_ColorProgram.reset();
        m_TexturedProgram.reset();
        if (m_Client)
            m_Client->ReleaseThreadOwnership();
        m_ColorContext.reset();
        m_TexturedContext.reset();
        if (m_Device)
        {
            m_Device->DestroyRenderSurface(m_Color);
            m_Device->DestroyRenderSurface(m_Depth);
            SetGfxDevice(m_PreviousDevice);
            m_Device.reset();
            m_Client = nullptr;
            SetGfxThreadingMode(kGfxThreadingDirect);
        }
        gGraphicsCaps = m_SavedCaps;
        gGLESCaps = nullptr;
        gGLES = &m_Entries;
        GlesContextFixture::TearDown();
    }

    GfxDevice& Device() { return *m_Device; }
    void ResetTransforms()
    {
        m_Device->SetProjectionMatrix(kIdentity);
        m_Device->SetViewMatrix(kIdentity);
        m_Device->SetWorldMatrix(kIdentity);
        m_Device->SetViewport(0, 0, kSize, kSize);
    }
    void UseProgram(GlslGpuProgramGLES* program, GpuProgramCreateContext* context)
    {
        GpuProgram* programs[kShaderStageCount] = {};
        GpuProgramParamTable* tables[kShaderStageCount] = {};
        const uint8_t* values[kShaderStageCount] = {};
        programs[1] = program;
        tables[1] = context ? context->paramTable : nullptr;
        m_Device->SetShadersThreadable(programs, tables, values);
    }
    void UseTexturedProgram() { UseProgram(m_TexturedProgram.get(), m_TexturedContext.get()); }
    std::vector<uint8_t> ReadTarget(int width = kSize, int height = kSize)
    {
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, width, height, pixels.data()));
        FlipRowsRGBA(pixels, width, height);
        return pixels;
    }
    void DrawQuad(float x0, float y0, float x1, float y1, float z, const float color[4])
    {
        GfxDevice& d = *m_Device;
        d.ImmediateBegin(2);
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
    const BlendStateObject* Blend(int src, int dst, int op = 0, int srcA = -1, int dstA = -1, int mask = 15)
    {
        GfxBlendState s{};
        s.srcBlend = src;
        s.dstBlend = dst;
        s.srcBlendAlpha = srcA < 0 ? src : srcA;
        s.dstBlendAlpha = dstA < 0 ? dst : dstA;
        s.blendOp = s.blendOpAlpha = op;
        s.renderTargetWriteMask = mask;
        return m_Device->CreateBlendState(s);
    }
    const DepthStateObject* Depth(bool write, int func)
    {
        GfxDepthState s{};
        s.depthWrite = write;
        s.depthFunc = func;
        return m_Device->CreateDepthState(s);
    }
    const RasterStateObject* Raster(int cull)
    {
        GfxRasterState s{};
        s.cullMode = cull;
        return m_Device->CreateRasterState(s);
    }

    static GfxDevice* MakeGles2() { return CreateGfxDeviceGLES20(); }

    std::unique_ptr<GfxDevice> m_Device;
    GfxDeviceClient* m_Client = nullptr; // m_Device when threaded
    GfxDevice* m_PreviousDevice = nullptr;
    GfxCapabilities m_SavedCaps;
    RenderSurfaceBase* m_Color = nullptr;
    RenderSurfaceBase* m_Depth = nullptr;
    int m_ColorTexture = 0;

private:
    std::unique_ptr<GpuProgramCreateContext> m_ColorContext, m_TexturedContext;
    std::unique_ptr<GlslGpuProgramGLES> m_ColorProgram, m_TexturedProgram;
};

TEST_F(Gles2Pixels, ClearsColorDepthAndStencil)
{
    GfxDevice& d = Device();
    d.Clear(kGfxClearAll, kGrey, 0.5f, 3);
    d.SetBlendState(Blend(1, 0), 0);
    // Depth cleared to 0.5 (clip z 0): nearer passes LESS, farther fails.
    d.SetDepthState(Depth(false, 2));
    DrawQuad(-1, -1, 0, 1, -0.5f, kGreen);
    DrawQuad(0, -1, 1, 1, 0.5f, kRed);
    // Stencil cleared to 3: EQUAL 3 passes on the bottom strip, 2 fails on the top one.
    GfxStencilState s{};
    s.stencilEnable = true;
    s.readMask = s.writeMask = 255;
    s.stencilFuncFront = s.stencilFuncBack = 3;
    d.SetDepthState(Depth(false, 8));
    d.SetStencilState(d.CreateStencilState(s), 3);
    DrawQuad(-1, -1, 1, -0.5f, 0, kBlue);
    d.SetStencilState(d.CreateStencilState(s), 2);
    DrawQuad(-1, 0.5f, 1, 1, 0, kWhite);
    const std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("GLES3/clear.png", pixels.data(), kSize, kSize, 1));
}

TEST_F(Gles2Pixels, ViewportAndScissor)
{
    GfxDevice& d = Device();
    d.Clear(kGfxClearColor, kGrey, 1, 0);
    d.SetBlendState(Blend(1, 0), 0);
    d.SetDepthState(Depth(false, 8));
    d.SetViewport(8, 4, 16, 8);
    DrawQuad(-1, -1, 1, 1, 0, kRed);
    int viewport[4];
    d.GetViewport(viewport);
    EXPECT_EQ(16, viewport[2]);
    // A scissored clear touches only the rectangle; a scissored draw likewise.
    d.SetViewport(0, 0, kSize, kSize);
    d.SetScissorRect(0, 0, 6, kSize);
    EXPECT_TRUE(d.IsScissorEnabled());
    d.Clear(kGfxClearColor, kBlue, 1, 0);
    d.SetScissorRect(26, 20, 6, 12);
    DrawQuad(-1, -1, 1, 1, 0, kGreen);
    d.DisableScissor();
    EXPECT_FALSE(d.IsScissorEnabled());
    DrawQuad(-0.25f, -0.25f, 0.25f, 0.25f, 0, kWhite);
    const std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("GLES3/viewport_scissor.png", pixels.data(), kSize, kSize, 1));
}

TEST_F(Gles2Pixels, EachBlendMode)
{
    GfxDevice& d = Device();
    d.Clear(kGfxClearColor, kGrey, 1, 0);
    d.SetDepthState(Depth(false, 8));
    struct Mode
    {
        int src, dst, op;
    } modes[] = {
        {1, 0, 0},  // opaque
        {5, 10, 0}, // alpha
        {1, 1, 0},  // additive
        {2, 0, 0},  // multiply
        {1, 1, 1},  // subtract
        {1, 1, 2},  // reverse subtract
        {1, 1, 3},  // minimum
        {1, 1, 4},  // maximum
    };
    const float source[4] = {1, 0.25f, 0, 0.5f};
    for (int i = 0; i < 8; ++i)
    {
        d.SetBlendState(Blend(modes[i].src, modes[i].dst, modes[i].op), 0);
        const float x0 = -1 + i * 0.25f;
        DrawQuad(x0, -1, x0 + 0.25f, 1, 0, source);
    }
    const std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("GLES3/blend_modes.png", pixels.data(), kSize, kSize, 2));
}

TEST_F(Gles2Pixels, DepthTestAndWrite)
{
    GfxDevice& d = Device();
    d.Clear(kGfxClearColor | kGfxClearDepth, kGrey, 1, 0);
    d.SetBlendState(Blend(1, 0), 0);
    // Written at depth 0.5 over the left three quarters.
    d.SetDepthState(Depth(true, 4));
    DrawQuad(-1, -1, 0.5f, 1, 0, kGreen);
    // Farther: hidden where the green wrote, shown on the right quarter.
    d.SetDepthState(Depth(true, 2));
    DrawQuad(-1, -1, 1, 1, 0.5f, kRed);
    // Nearer but not written: a later, farther band still passes over it.
    d.SetDepthState(Depth(false, 2));
    DrawQuad(-1, -0.25f, 1, 0.25f, -0.5f, kBlue);
    DrawQuad(-0.5f, -0.5f, -0.25f, 0.5f, -0.25f, kWhite);
    // Test off: drawn whatever the depth.
    d.SetDepthState(Depth(false, 0));
    DrawQuad(0.6f, 0.6f, 0.9f, 0.9f, 0.9f, kBlue);
    const std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("GLES3/depth.png", pixels.data(), kSize, kSize, 1));
}

TEST_F(Gles2Pixels, StencilOperations)
{
    GfxDevice& d = Device();
    d.Clear(kGfxClearColor | kGfxClearStencil, kGrey, 1, 1);
    d.SetDepthState(Depth(false, 8));
    // Each column applies one operation to the cleared value 1 with reference 2.
    d.SetBlendState(Blend(1, 0, 0, -1, -1, 0), 0);
    for (int op = 0; op < 8; ++op)
    {
        GfxStencilState s{};
        s.stencilEnable = true;
        s.readMask = s.writeMask = 255;
        s.stencilFuncFront = s.stencilFuncBack = 8;
        s.stencilPassOpFront = s.stencilPassOpBack = op;
        d.SetStencilState(d.CreateStencilState(s), 2);
        const float x0 = -1 + op * 0.25f;
        DrawQuad(x0, -1, x0 + 0.25f, 1, 0, kWhite);
    }
    // Show the values: one colour per value, drawn where the stencil equals it.
    struct Shown
    {
        int value;
        float color[4];
    } shown[] = {
        {0, {0, 0, 0, 1}},   {1, {1, 0, 0, 1}},   {2, {0, 1, 0, 1}},
        {254, {0, 0, 1, 1}}, {255, {1, 1, 0, 1}}, {3, {1, 1, 1, 1}},
    };
    d.SetBlendState(Blend(1, 0), 0);
    for (const Shown& v : shown)
    {
        GfxStencilState s{};
        s.stencilEnable = true;
        s.readMask = 255;
        s.writeMask = 0;
        s.stencilFuncFront = s.stencilFuncBack = 3;
        d.SetStencilState(d.CreateStencilState(s), v.value);
        DrawQuad(-1, -1, 1, 1, 0, v.color);
    }
    const std::vector<uint8_t> pixels = ReadTarget();
    // keep 1, zero 0, replace 2, incr 2, decr 0, invert 254, incr-wrap 2, decr-wrap 0
    EXPECT_TRUE(MatchesReferenceImage("GLES3/stencil_ops.png", pixels.data(), kSize, kSize, 1));
}

TEST_F(Gles2Pixels, Culling)
{
    GfxDevice& d = Device();
    d.Clear(kGfxClearColor, kGrey, 1, 0);
    d.SetBlendState(Blend(1, 0), 0);
    d.SetDepthState(Depth(false, 8));
    // Rows: cull off, front, back; left quad wound one way, right the other.
    for (int row = 0; row < 3; ++row)
    {
        d.SetRasterState(Raster(row));
        const float y0 = 1 - (row + 1) * (2.0f / 3.0f), y1 = y0 + 2.0f / 3.0f;
        DrawQuad(-1, y0, -0.05f, y1, 0, kGreen);
        DrawQuad(1, y0, 0.05f, y1, 0, kBlue);
    }
    // A cull mode outside 0-2 leaves the current one (back) in place.
    d.SetRasterState(Raster(3));
    DrawQuad(-1, -1, -0.5f, -0.8f, 0, kRed);
    DrawQuad(1, -1, 0.5f, -0.8f, 0, kRed);
    const std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("GLES3/culling.png", pixels.data(), kSize, kSize, 1));
}

TEST_F(Gles2Pixels, RenderToTextureThenSampleIt)
{
    GfxDevice& d = Device();
    const int id = d.CreateTextureID();
    RenderSurfaceBase* color = d.CreateRenderColorSurface(id, 16, 16, 1, 0, 2, 0, 0);
    RenderSurfaceBase* depth = d.CreateRenderDepthSurface(0, 16, 16, 1, 2, 0, 0);
    ASSERT_NE(nullptr, color);
    d.SetRenderTargets(1, &color, depth, 0, -1);
    EXPECT_EQ(color, d.GetActiveRenderColorSurface(0));
    d.SetViewport(0, 0, 16, 16);
    d.SetBlendState(Blend(1, 0), 0);
    d.SetDepthState(Depth(false, 8));
    d.Clear(kGfxClearColor, kBlue, 1, 0);
    DrawQuad(-1, -1, 0, 0, 0, kRed);
    DrawQuad(0, 0, 1, 1, 0, kGreen);

    d.SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
    ResetTransforms();
    d.Clear(kGfxClearColor, kGrey, 1, 0);
    UseTexturedProgram();
    d.SetTextureParams(id, 2, 0, 1, 1, false, 0, 0);
    d.SetTexture(2, 0, 0, id, 2, 0);
    DrawQuad(-0.5f, -0.5f, 1, 1, 0, kWhite);
    const std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("GLES3/render_to_texture.png", pixels.data(), kSize, kSize, 1));
    d.DestroyRenderSurface(color);
    d.DestroyRenderSurface(depth);
    EXPECT_EQ(nullptr, color);
}

TEST_F(Gles2Pixels, ImmediateModePrimitives)
{
    GfxDevice& d = Device();
    d.Clear(kGfxClearColor, kGrey, 1, 0);
    d.SetBlendState(Blend(1, 0), 0);
    d.SetDepthState(Depth(false, 8));
    // Triangles (bottom left), strip (bottom right), quads (top left), lines (top right).
    d.ImmediateBegin(0);
    d.ImmediateColor(1, 0, 0, 1);
    d.ImmediateVertex(-0.9f, -0.9f, 0);
    d.ImmediateVertex(-0.5f, -0.1f, 0);
    d.ImmediateVertex(-0.1f, -0.9f, 0);
    d.ImmediateEnd();
    d.ImmediateBegin(1);
    d.ImmediateColor(0, 1, 0, 1);
    d.ImmediateVertex(0.1f, -0.9f, 0);
    d.ImmediateVertex(0.1f, -0.1f, 0);
    d.ImmediateColor(0, 0, 1, 1);
    d.ImmediateVertex(0.9f, -0.9f, 0);
    d.ImmediateVertex(0.9f, -0.1f, 0);
    d.ImmediateEnd();
    DrawQuad(-0.9f, 0.1f, -0.1f, 0.9f, 0, kWhite);
    d.ImmediateBegin(3);
    d.ImmediateColor(1, 1, 0, 1);
    for (int i = 0; i < 4; ++i)
    {
        const float y = 0.2f + i * 0.2f;
        d.ImmediateVertex(0.1f, y, 0);
        d.ImmediateVertex(0.9f, y, 0);
    }
    d.ImmediateEnd();
    const std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("GLES3/immediate.png", pixels.data(), kSize, kSize, 1));
}

// A 4x4 (or block-sized 8x8) texture of four quadrants in one format.
struct TextureCase
{
    const char* name;
    int format;
    int width;
    std::vector<uint8_t> data;
    bool forceFallback;
};

std::vector<TextureCase> TextureCases()
{
    // Quadrant colours: bottom-left red, bottom-right green, top-left blue,
    // top-right white; the first row in memory is the bottom one.
    const uint8_t q[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}, {255, 255, 255, 64}};
    auto quadrant = [&](int x, int y) { return q[(y >= 2 ? 2 : 0) + (x >= 2 ? 1 : 0)]; };
    std::vector<TextureCase> cases;
    auto perPixel = [&](const char* name, int format, int bytes, auto write)
    {
        TextureCase c{name, format, 4, std::vector<uint8_t>(size_t(16 * bytes)), false};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                write(&c.data[size_t((y * 4 + x) * bytes)], quadrant(x, y));
        cases.push_back(c);
    };
    perPixel("rgba32", kTexFormatRGBA32, 4, [](uint8_t* o, const uint8_t* c) { std::memcpy(o, c, 4); });
    perPixel("rgb24", kTexFormatRGB24, 3, [](uint8_t* o, const uint8_t* c) { std::memcpy(o, c, 3); });
    perPixel("argb32", kTexFormatARGB32, 4,
             [](uint8_t* o, const uint8_t* c)
             {
                 o[0] = c[3];
                 std::memcpy(o + 1, c, 3);
             });
    perPixel("bgr24", kTexFormatBGR24, 3,
             [](uint8_t* o, const uint8_t* c)
             {
                 o[0] = c[2];
                 o[1] = c[1];
                 o[2] = c[0];
             });
    perPixel("rgb565", kTexFormatRGB565, 2,
             [](uint8_t* o, const uint8_t* c)
             {
                 const uint16_t v = uint16_t(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3));
                 std::memcpy(o, &v, 2);
             });
    perPixel("rgba4444", kTexFormatRGBA4444, 2,
             [](uint8_t* o, const uint8_t* c)
             {
                 const uint16_t v =
                     uint16_t(((c[0] >> 4) << 12) | ((c[1] >> 4) << 8) | ((c[2] >> 4) << 4) | (c[3] >> 4));
                 std::memcpy(o, &v, 2);
             });
    perPixel("alpha8", kTexFormatAlpha8, 1, [](uint8_t* o, const uint8_t* c) { o[0] = c[3]; });

    // Compressed: 8x8, one 4x4 block per quadrant.
    auto perBlock = [&](const char* name, int format, bool fallback, auto block)
    {
        TextureCase c{name, format, 8, {}, fallback};
        for (int b = 0; b < 4; ++b)
        {
            uint8_t bytes[8];
            block(bytes, q[b]);
            c.data.insert(c.data.end(), bytes, bytes + 8);
        }
        cases.push_back(c);
    };
    auto etc = [](uint8_t* o, const uint8_t* c)
    {
        // Individual mode, both halves one 4-bit colour, table 0, index 0
        // (modifier +2).
        o[0] = uint8_t((c[0] & 0xF0) | (c[0] >> 4));
        o[1] = uint8_t((c[1] & 0xF0) | (c[1] >> 4));
        o[2] = uint8_t((c[2] & 0xF0) | (c[2] >> 4));
        o[3] = 0;
        o[4] = o[5] = o[6] = o[7] = 0;
    };
    perBlock("etc2", kTexFormatETC2_RGB, false, etc);
    perBlock("etc2_fallback", kTexFormatETC2_RGB, true, etc);
    perBlock("dxt1", kTexFormatDXT1, false,
             [](uint8_t* o, const uint8_t* c)
             {
                 const uint16_t v = uint16_t(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3));
                 std::memcpy(o, &v, 2);
                 o[2] = o[3] = 0;
                 o[4] = o[5] = o[6] = o[7] = 0;
             });
    // PVRTC, which Mesa lacks: every block white (both colours white and
    // opaque), decoded on the CPU.
    TextureCase pvrtc{"pvrtc_fallback", kTexFormatPVRTC_RGBA4, 8, std::vector<uint8_t>(32, 0xFF), false};
    cases.push_back(pvrtc);
    return cases;
}

TEST_F(Gles2Pixels, TexturedQuadPerUploadedFormat)
{
    GfxDevice& d = Device();
    UseTexturedProgram();
    d.SetBlendState(Blend(1, 0), 0);
    d.SetDepthState(Depth(false, 8));
    // A format's fallback is reported on its first upload only.
    std::set<int> reported;
    for (const TextureCase& c : TextureCases())
    {
        SCOPED_TRACE(c.name);
        const bool native = gGraphicsCaps.textureFormatSupported[c.format];
        if (c.forceFallback)
            gGraphicsCaps.textureFormatSupported[c.format] = false;
        LogCapture log;
        const int id = d.CreateTextureID();
        d.UploadTexture2D(id, 2, c.data.data(), c.data.size(), c.width, c.width, c.format, 1, 0, 0, 0, 0);
        d.SetTextureParams(id, 2, 0, 1, 1, false, 0, 0);
        // Through a threaded client the upload (and its log line) happens
        // on the worker: it is done before the format is given back.
        d.FinishRendering();
        gGraphicsCaps.textureFormatSupported[c.format] = native;
        // ES 2.0 differs here: ETC2 is no ES 2.0 format, so the device does
        // not claim it and such uploads are decoded on the CPU too.
        const bool decoded = c.forceFallback || c.format == kTexFormatPVRTC_RGBA4 || !native;
        const bool converted = c.format == kTexFormatARGB32 || c.format == kTexFormatBGR24;
        const bool first = (decoded || converted) && reported.insert(c.format).second;
        EXPECT_EQ(decoded && first, log.Contains("compressed texture format not supported, decompressing!"));
        EXPECT_EQ(converted && first, log.Contains("converting to"));
        d.Clear(kGfxClearColor, kGrey, 1, 0);
        d.SetTexture(2, 0, 0, id, 2, 0);
        DrawQuad(-1, -1, 1, 1, 0, kWhite);
        const std::vector<uint8_t> pixels = ReadTarget();
        EXPECT_TRUE(MatchesReferenceImage(std::string("GLES3/texture_") + c.name + ".png", pixels.data(),
                                          kSize, kSize, 2));
        d.DeleteTexture(id);
        EXPECT_EQ(0u, d.GetNativeTextureID(id));
    }
}

TEST_F(Gles2Pixels, ReadbackKeepsRowOrderAndConvertsIntoImages)
{
    GfxDevice& d = Device();
    d.SetBlendState(Blend(1, 0), 0);
    d.SetDepthState(Depth(false, 8));
    d.Clear(kGfxClearColor, kRed, 1, 0);
    DrawQuad(-1, -1, 1, 0, 0, kGreen);        // bottom half
    DrawQuad(-1, -1, -0.5f, -0.5f, 0, kBlue); // bottom-left corner

    // Screenshot rows come bottom row first, as GL reads them.
    std::vector<uint8_t> raw(size_t(kSize) * kSize * 4);
    ASSERT_TRUE(d.CaptureScreenshot(0, 0, kSize, kSize, raw.data()));
    EXPECT_EQ(0, raw[0]);
    EXPECT_EQ(255, raw[2]); // (0, 0) is blue
    const size_t top = size_t(kSize - 1) * kSize * 4;
    EXPECT_EQ(255, raw[top]); // the top row is red

    // Into an RGBA32 image whose rows match: straight at the destination row.
    PixelImage rgba(kSize, kSize + 2, kTexFormatRGBA32);
    std::memset(rgba.GetPixels(), 7, size_t(rgba.GetRowBytes()) * size_t(kSize + 2));
    ASSERT_TRUE(d.ReadbackImage(rgba, 0, 0, kSize, kSize, 0, 2));
    EXPECT_EQ(7, rgba.GetRow(1)[0]);
    EXPECT_EQ(0, std::memcmp(rgba.GetRow(2), raw.data(), raw.size()));

    // Into an RGB24 image at an offset, converted: a 4x4 piece of the corner.
    PixelImage rgb(8, 8, kTexFormatRGB24);
    std::memset(rgb.GetPixels(), 0, size_t(rgb.GetRowBytes()) * 8);
    ASSERT_TRUE(d.ReadbackImage(rgb, 6, 6, 4, 4, 3, 2));
    const uint8_t* corner = rgb.GetRow(2) + 3 * 3; // source (6, 6): blue
    EXPECT_EQ(0, corner[0]);
    EXPECT_EQ(255, corner[2]);
    const uint8_t* beyond = rgb.GetRow(5) + 6 * 3; // source (9, 9): green
    EXPECT_EQ(255, beyond[1]);
    EXPECT_EQ(0, rgb.GetRow(1)[3 * 3 + 1]); // outside the rectangle: untouched
}
TEST_F(Gles2Pixels, PerDrawPropertyBlockOverridesTheProgramsValuesForOneDraw)
{
    GfxDevice& d = Device();
    d.SetBlendState(Blend(1, 0), 0);
    d.SetDepthState(Depth(false, 8));
    CheckPropertyOverrides(d, kSize, [this] { return ReadTarget(); });
}

} // namespace

namespace
{
// Two quads in the batch layout of position and colour, and each one's
// triangles (the second's indices count from its own first vertex).
struct BatchVertex
{
    float x, y, z;
    uint8_t rgba[4];
};
const BatchVertex kTwoQuads[8] = {
    {-0.8f, -0.8f, 0, {255, 0, 0, 255}},   {-0.2f, -0.8f, 0, {255, 0, 0, 255}},
    {-0.2f, -0.2f, 0, {255, 255, 0, 255}}, {-0.8f, -0.2f, 0, {255, 0, 0, 255}},
    {0.2f, 0.2f, 0, {0, 0, 255, 255}},     {0.8f, 0.2f, 0, {0, 255, 255, 255}},
    {0.8f, 0.8f, 0, {0, 0, 255, 255}},     {0.2f, 0.8f, 0, {0, 0, 255, 255}},
};
const uint16_t kQuadTriangles[2][6] = {{0, 1, 2, 0, 2, 3}, {4, 5, 6, 4, 6, 7}};

TEST_F(Gles2Pixels, AKeptDynamicBatchDrawsThePixelsOfOneWrittenAfresh)
{
    GfxDevice& d = Device();
    d.SetBlendState(Blend(1, 0), 0);
    d.SetDepthState(Depth(false, 8));
    d.SetRasterState(Raster(0));
    const uint32_t mask = (1u << kVertexChannelVertex) | (1u << kVertexChannelColor);
    ASSERT_EQ(GetDefaultVertexStride(mask), int(sizeof(BatchVertex)));
    VertexChannelBindings bindings;
    bindings.Bind(kVertexChannelVertex, 1);
    bindings.Bind(kVertexChannelColor, 2);
    const uint8_t* source = reinterpret_cast<const uint8_t*>(kTwoQuads);
    float moved[16];
    std::memcpy(moved, kIdentity, sizeof(moved));
    moved[12] = 0.5f; // the first quad moved right
    // The caller's signature: here just which matrix the first quad has.
    struct Frame
    {
        bool kept;
        std::vector<uint8_t> pixels;
    };
    auto draw = [&](const float* matrix)
    {
        d.Clear(kGfxClearColor, kGrey, 1, 0);
        std::vector<uint8_t> signature(reinterpret_cast<const uint8_t*>(matrix),
                                       reinterpret_cast<const uint8_t*>(matrix + 16));
        Frame frame;
        frame.kept = d.BeginKeptDynamicBatching(1, signature, signature.size(), bindings, mask, 8, 12,
                                                kPrimitiveTriangles);
        if (!frame.kept)
        {
            d.DynamicBatchMesh(source, matrix, 0, 4, kQuadTriangles[0], 0, 6);
            d.DynamicBatchMesh(source, kIdentity, 4, 4, kQuadTriangles[1], 0, 6);
        }
        d.EndDynamicBatching(0);
        frame.pixels = ReadTarget();
        return frame;
    };
    const Frame first = draw(kIdentity);
    EXPECT_FALSE(first.kept);
    // Rows run top down: the first quad is at the lower left.
    EXPECT_EQ(first.pixels[size_t((24 * kSize + 8) * 4)], 255) << "the first quad is drawn";
    EXPECT_FALSE(draw(kIdentity).kept);
    const Frame third = draw(kIdentity);
    EXPECT_TRUE(third.kept);
    EXPECT_EQ(third.pixels, first.pixels);

    // Moved: written anew, then kept again; each the same as afresh.
    const Frame moving = draw(moved);
    EXPECT_FALSE(moving.kept);
    EXPECT_NE(moving.pixels, first.pixels);
    draw(moved);
    const Frame movedKept = draw(moved);
    EXPECT_TRUE(movedKept.kept);
    EXPECT_EQ(movedKept.pixels, moving.pixels);
    d.ForgetKeptDynamicBatches();
    EXPECT_EQ(draw(moved).pixels, moving.pixels);

    // The device's buffers lost and made again: nothing kept survives.
    draw(kIdentity);
    draw(kIdentity);
    d.UnloadAllVBOs();
    d.RecreateAllVBOs();
    const Frame afterLoss = draw(kIdentity);
    EXPECT_FALSE(afterLoss.kept);
    EXPECT_EQ(afterLoss.pixels, first.pixels);
}
} // namespace
