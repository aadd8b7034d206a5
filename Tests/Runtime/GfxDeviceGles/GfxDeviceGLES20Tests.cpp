// The OpenGL ES 2.0 device on an ES 2.0 context: capabilities read from the
// real extension string, the GL state cache and its reset, and a scene drawn
// through the device (clear, immediate mode, fixed-function programs, blend,
// depth, fog) compared with a reference image.
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/GfxDevice/TextureStage.h"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.h"
#include "Tests/Runtime/GfxDeviceGles/SubImageUploadCheck.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
class GLES20DeviceOnMesa : public GlesContextFixture
{
protected:
    GLES20DeviceOnMesa() : GlesContextFixture(2) {}
    void SetUp() override
    {
        GlesContextFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_SavedCaps = gGraphicsCaps;
        // The device draws into the target bound here; the surfaceless
        // context has no framebuffer of its own.
        glGenRenderbuffers(2, m_Renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kSize, kSize);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Renderbuffers[1]);
        ASSERT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
        m_Device.reset(CreateGfxDeviceGLES20());
        ASSERT_TRUE(m_Device);
        m_PreviousDevice = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(m_Device.get());
    }
    void TearDown() override
    {
        if (m_Device)
            SetGfxDevice(m_PreviousDevice);
        m_Device.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(2, m_Renderbuffers);
        gGraphicsCaps = m_SavedCaps;
        gGLESCaps = nullptr;
        gGLES = &m_Entries;
        GlesContextFixture::TearDown();
    }

    std::vector<uint8_t> ReadPixels()
    {
        std::vector<uint8_t> pixels(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    const uint8_t* At(const std::vector<uint8_t>& pixels, int x, int y)
    {
        return &pixels[(y * kSize + x) * 4];
    }

    static constexpr int kSize = 32;
    GfxCapabilities m_SavedCaps;
    GLuint m_Renderbuffers[2] = {};
    GLuint m_Framebuffer = 0;
    std::unique_ptr<GfxDevice> m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
};

bool ListHas(const std::string& list, const char* name)
{
    return FindExtensionInString(list.c_str(), name);
}

TEST_F(GLES20DeviceOnMesa, CapabilitiesComeFromTheRealExtensionString)
{
    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const GfxCapabilities& caps = gGraphicsCaps;
    EXPECT_EQ(kGfxRendererOpenGLES20, m_Device->GetRenderer());
    EXPECT_TRUE(IsGfxDeviceGLES20(*m_Device));
    EXPECT_EQ(30, caps.shaderLevel);
    EXPECT_EQ(4, caps.maxLights);
    EXPECT_GE(caps.maxTexUnits, 1);
    EXPECT_LE(caps.maxTexUnits, 32);
    EXPECT_GT(caps.maxTextureSize, 0);
    EXPECT_EQ(ListHas(extensions, "GL_OES_texture_npot") ? 2 : 1, caps.npotTextures);
    EXPECT_EQ(ListHas(extensions, "GL_OES_packed_depth_stencil"), caps.hasRenderTargetStencil);
    EXPECT_EQ(ListHas(extensions, "GL_OES_depth_texture"), caps.hasNativeDepthTexture);
    EXPECT_EQ(ListHas(extensions, "GL_OES_mapbuffer"), caps.hasMapBuffer);
    EXPECT_EQ(ListHas(extensions, "GL_EXT_discard_framebuffer"), gGLES->discardFramebuffer != nullptr);
    EXPECT_FALSE(caps.gles.builtinsInUniformBlocks);
    EXPECT_FALSE(caps.gles.hasTransformFeedbackSkinning);
    // Mesa is no mobile vendor's GPU: no vendor workaround applies.
    EXPECT_FALSE(caps.gles.isPowerVR || caps.gles.isAdreno || caps.gles.isMali || caps.gles.isTegra);
    EXPECT_FALSE(caps.gles.highpDefaultFloat);
    // No multisampling extension of the ES 2.0 kind on Mesa.
    EXPECT_EQ(ListHas(extensions, "GL_EXT_multisampled_render_to_texture") ||
                  ListHas(extensions, "GL_IMG_multisampled_render_to_texture"),
              caps.gles.hasMultiSample);
}

// The render-texture formats: ARGB32 and the defaults always, the 16-bit
// ones and the float and half-float ones where their extensions are offered
// (one and two channels only with GL_EXT_texture_rg) and the context
// completes a framebuffer with them, which Mesa does for each it offers.
// Every format said to be supported makes a target the device can render
// into; the probing leaves the test's framebuffer bound.
TEST_F(GLES20DeviceOnMesa, RenderTextureFormatsAreTheOnesTheContextRendersInto)
{
    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool rg = ListHas(extensions, "GL_EXT_texture_rg");
    const bool floats =
        ListHas(extensions, "GL_OES_texture_float") && ListHas(extensions, "GL_EXT_color_buffer_float");
    const bool halves = ListHas(extensions, "GL_OES_texture_half_float") &&
                        ListHas(extensions, "GL_EXT_color_buffer_half_float");
    struct Case
    {
        int format;
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {0, "ARGB32", true},          {1, "Depth", ListHas(extensions, "GL_OES_depth_texture")},
        {2, "ARGBHalf", halves},      {4, "RGB565", true},
        {5, "ARGB4444", true},        {6, "ARGB1555", true},
        {7, "Default", true},         {9, "DefaultHDR", true},
        {11, "ARGBFloat", floats},    {12, "RGFloat", floats && rg},
        {13, "RGHalf", halves && rg}, {14, "RFloat", floats && rg},
        {15, "RHalf", halves && rg},
    };
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLint(m_Framebuffer), bound);
    GfxDevice& device = *m_Device;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gGraphicsCaps.renderTextureFormatSupported[c.format], c.expected);
        if (!c.expected || c.format == 1)
            continue;
        const int texture = device.CreateTextureID();
        RenderSurfaceBase* color = device.CreateRenderColorSurface(texture, 8, 8, 1, 0, 2, c.format, 0);
        RenderSurfaceBase* depth = device.CreateRenderDepthSurface(0, 8, 8, 1, 2, 0, 0);
        ASSERT_NE(nullptr, color);
        device.SetRenderTargets(1, &color, depth, 0, -1);
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
        device.Clear(kGfxClearColor, grey, 1.0f, 0);
        EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        RenderSurfaceBase* back[1] = {device.GetBackBufferColorSurface()};
        device.SetRenderTargets(1, back, device.GetBackBufferDepthSurface(), 0, -1);
        device.DestroyRenderSurface(color);
        device.DestroyRenderSurface(depth);
        device.FreeTextureID(texture);
    }
}

TEST_F(GLES20DeviceOnMesa, InvalidatingForgetsWhatGLWasToldAndFrontFaceFollowsBothFlags)
{
    GfxBlendState opaque{};
    opaque.srcBlend = opaque.srcBlendAlpha = 1;
    opaque.renderTargetWriteMask = 15;
    const BlendStateObject* noBlend = m_Device->CreateBlendState(opaque);
    EXPECT_EQ(noBlend, m_Device->CreateBlendState(opaque));
    m_Device->SetBlendState(noBlend, 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // GL changed behind the device's back stays changed while it trusts its
    // cache, and is put right by the first state call after invalidation.
    glEnable(GL_BLEND);
    m_Device->SetBlendState(noBlend, 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    m_Device->InvalidateState();
    m_Device->SetBlendState(noBlend, 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    GfxRasterState cullBack{};
    cullBack.cullMode = 2;
    const RasterStateObject* raster = m_Device->CreateRasterState(cullBack);
    m_Device->SetRasterState(raster);
    glDisable(GL_CULL_FACE);
    m_Device->InvalidateState();
    m_Device->SetRasterState(raster);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    GLint face = 0;
    glGetIntegerv(GL_FRONT_FACE, &face);
    EXPECT_EQ(GL_CW, face);
    m_Device->SetInvertFrontFace(true);
    glGetIntegerv(GL_FRONT_FACE, &face);
    EXPECT_EQ(GL_CCW, face);
    m_Device->SetNormalizationAndWinding(0, true);
    glGetIntegerv(GL_FRONT_FACE, &face);
    EXPECT_EQ(GL_CW, face);
}

// A new view matrix starts from an identity world matrix, as on the ES 3.0
// device: drawing in screen space after an object (GL.LoadOrtho sets only
// the view and projection) must not keep the object's transform.
TEST_F(GLES20DeviceOnMesa, SettingTheViewMatrixResetsTheWorldMatrix)
{
    const float moved[16] = {0.3f, 0, 0, 0, 0, 0.3f, 0, 0, 0, 0, 0.3f, 0, -0.9f, 0.9f, 2.5f, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_Device->SetWorldMatrix(moved);
    float world[16];
    m_Device->GetWorldMatrix(world);
    EXPECT_EQ(world[12], -0.9f);
    m_Device->SetViewMatrix(identity);
    m_Device->GetWorldMatrix(world);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(world[i], identity[i]) << i;
    float worldView[16];
    m_Device->GetWorldViewMatrix(worldView);
    EXPECT_EQ(worldView[12], 0.0f);
}

void Quad(GfxDevice& device, float x0, float y0, float x1, float y1, float z, const float color[4])
{
    device.ImmediateBegin(2);
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (const auto& corner : corners)
    {
        device.ImmediateColor(color[0], color[1], color[2], color[3]);
        device.ImmediateVertex(corner[0], corner[1], z);
    }
    device.ImmediateEnd();
}

TEST_F(GLES20DeviceOnMesa, DrawsAFixedFunctionSceneThroughImmediateMode)
{
    GfxDevice& device = *m_Device;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device.SetWorldMatrix(identity);
    device.SetViewMatrix(identity);
    device.SetProjectionMatrix(identity);
    device.SetViewport(0, 0, kSize, kSize);
    const float clear[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    device.Clear(kGfxClearColor | kGfxClearDepth, clear, 1.0f, 0);

    GfxDepthState depthTest{};
    depthTest.depthWrite = true;
    depthTest.depthFunc = 4; // less-equal
    device.SetDepthState(device.CreateDepthState(depthTest));
    GfxBlendState opaque{};
    opaque.srcBlend = opaque.srcBlendAlpha = 1;
    opaque.renderTargetWriteMask = 15;
    device.SetBlendState(device.CreateBlendState(opaque), 0.0f);

    // Left half red in front; a green quad behind it over the middle only
    // shows right of it.
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1}, blue[4] = {0, 0, 1, 0.5f};
    Quad(device, -1, -1, 0, 1, 0.0f, red);
    Quad(device, -0.5f, -1, 0.5f, 1, 0.5f, green);

    // Alpha-blended blue over the top quarter.
    GfxBlendState alpha{};
    alpha.srcBlend = alpha.srcBlendAlpha = 5;
    alpha.dstBlend = alpha.dstBlendAlpha = 10;
    alpha.renderTargetWriteMask = 15;
    device.SetBlendState(device.CreateBlendState(alpha), 0.0f);
    GfxDepthState always{};
    device.SetDepthState(device.CreateDepthState(always));
    Quad(device, -1, 0.5f, 1, 1, 0.0f, blue);

    // Linear fog (start 0, end 2) over a white bottom strip at depth 0.5:
    // three quarters white, a quarter fog colour.
    device.SetBlendState(device.CreateBlendState(opaque), 0.0f);
    GfxFogParams fog{};
    fog.mode = 1;
    fog.color[0] = 1.0f;
    fog.color[3] = 1.0f;
    fog.start = 0.0f;
    fog.end = 2.0f;
    device.EnableFog(fog);
    const float white[4] = {1, 1, 1, 1};
    Quad(device, -1, -1, 1, -0.5f, 0.5f, white);
    device.DisableFog();
    ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    std::vector<uint8_t> pixels = ReadPixels();
    struct Probe
    {
        int x, y;
        uint8_t r, g, b;
    } probes[] = {
        {4, 16, 255, 0, 0},     // red in front
        {20, 16, 0, 255, 0},    // green right of it
        {28, 16, 26, 51, 77},   // clear colour
        {4, 28, 128, 0, 128},   // blue half over red
        {28, 28, 13, 26, 166},  // blue half over the clear colour
        {16, 3, 255, 191, 191}, // fogged white
    };
    for (const Probe& p : probes)
    {
        const uint8_t* got = At(pixels, p.x, p.y);
        EXPECT_NEAR(p.r, got[0], 2) << p.x << "," << p.y;
        EXPECT_NEAR(p.g, got[1], 2) << p.x << "," << p.y;
        EXPECT_NEAR(p.b, got[2], 2) << p.x << "," << p.y;
    }
    FlipRowsRGBA(pixels, kSize, kSize);
    EXPECT_TRUE(MatchesReferenceImage("GLES2/immediate-scene.png", pixels.data(), kSize, kSize, 2));
}

// Immediate mode keeps eight texture coordinates a vertex, each on its own
// attribute (a four-tap blur reads taps 0 to 3), and draws long runs in
// batches of whole primitives.
TEST_F(GLES20DeviceOnMesa, ImmediateModeKeepsEightCoordinatesAndDrawsLongRunsInWholeBatches)
{
    GfxDevice& device = *m_Device;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device.SetWorldMatrix(identity);
    device.SetViewMatrix(identity);
    device.SetProjectionMatrix(identity);
    device.SetViewport(0, 0, kSize, kSize);
    {
        LogCapture log;
        device.ImmediateTexCoord(8, 1, 2, 3);
        EXPECT_TRUE(log.Contains("Invalid unit for texcoord")) << log.Text();
    }
    {
        LogCapture log;
        device.ImmediateTexCoord(7, 1, 2, 3);
        EXPECT_FALSE(log.Contains("Invalid unit for texcoord")) << log.Text();
    }

    // Each coordinate its own attribute: location 3 + unit, 12 bytes apart
    // in a 124-byte vertex.
    device.ImmediateBegin(2);
    for (int c = 0; c < 4; ++c)
    {
        for (int unit = 0; unit < 4; ++unit)
            device.ImmediateTexCoord(unit, float(unit), float(c), 0);
        device.ImmediateVertex(c == 1 || c == 2 ? 1.0f : -1.0f, c >= 2 ? 1.0f : -1.0f, 0);
    }
    device.ImmediateEnd();
    ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    void* position = nullptr;
    glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &position);
    const int units = std::min(gGraphicsCaps.maxTexCoords, 8);
    ASSERT_GE(units, 4);
    for (int unit = 0; unit < units; ++unit)
    {
        void* pointer = nullptr;
        glGetVertexAttribPointerv(GLuint(3 + unit), GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        GLint stride = 0, size = 0;
        glGetVertexAttribiv(GLuint(3 + unit), GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(GLuint(3 + unit), GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        EXPECT_EQ(static_cast<char*>(pointer) - static_cast<char*>(position), 28 + 12 * unit) << unit;
        EXPECT_EQ(stride, 124) << unit;
        EXPECT_EQ(size, 3) << unit;
    }

    struct Run
    {
        int primitive, vertices;
        int draws, triangles;
    } runs[] = {
        {2, 2048, 2, 1024},               // quads: 2044 vertices, then 4
        {2, 2044, 1, 1022},               // exactly one batch
        {0, 2049, 2, 683},                // triangles: the cut comes at 2046
        {0, 2046, 1, 682},  {1, 5, 1, 3}, // a strip
        {3, 6, 1, 3},                     // lines count their segments
        {0, 0, 0, 0},                     // nothing given: nothing drawn
    };
    for (const Run& run : runs)
    {
        GfxDeviceStats& stats = device.GetFrameStats();
        const int draws = stats.drawCalls, triangles = stats.triangles;
        device.ImmediateBegin(run.primitive);
        for (int v = 0; v < run.vertices; ++v)
        {
            device.ImmediateColor(1, 1, 1, 1);
            device.ImmediateVertex(float(v % 2), float((v / 2) % 2), 0);
        }
        device.ImmediateEnd();
        EXPECT_EQ(stats.drawCalls - draws, run.draws) << run.primitive << " " << run.vertices;
        EXPECT_EQ(stats.triangles - triangles, run.triangles) << run.primitive << " " << run.vertices;
    }
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    // A mode outside 0 to 3 draws and counts nothing; quads after a state
    // reset (which deletes the quad index buffer) make it again and draw.
    GfxDeviceStats& stats = device.GetFrameStats();
    for (int primitive : {4, 7})
    {
        const int draws = stats.drawCalls;
        device.ImmediateBegin(primitive);
        for (int v = 0; v < 4; ++v)
            device.ImmediateVertex(float(v % 2), float(v / 2), 0);
        device.ImmediateEnd();
        EXPECT_EQ(stats.drawCalls, draws) << primitive;
    }
    device.InvalidateState();
    const int draws = stats.drawCalls, triangles = stats.triangles;
    device.ImmediateBegin(2);
    for (int v = 0; v < 8; ++v)
        device.ImmediateVertex(float(v % 2), float((v / 2) % 2), 0);
    device.ImmediateEnd();
    EXPECT_EQ(stats.drawCalls - draws, 1);
    EXPECT_EQ(stats.triangles - triangles, 4);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(GLES20DeviceOnMesa, TexturesRenderTexturesAndReadBack)
{
    GfxDevice& device = *m_Device;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device.SetWorldMatrix(identity);
    device.SetViewMatrix(identity);
    device.SetProjectionMatrix(identity);

    // A 2x2 texture, sampled nearest, modulated by white vertices.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    const int texture = device.CreateTextureID();
    device.UploadTexture2D(texture, 2, texels, sizeof(texels), 2, 2, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    device.SetTextureParams(texture, 2, 0, 1, 1, false, 0, 0.0f);

    // Render into an 8x8 render texture, then read it back through the device.
    const int target = device.CreateTextureID();
    RenderSurfaceBase* color = device.CreateRenderColorSurface(target, 8, 8, 1, 0, 2, 0, 0);
    RenderSurfaceBase* depth = device.CreateRenderDepthSurface(0, 8, 8, 1, 2, 0, 0);
    ASSERT_NE(nullptr, color);
    device.SetRenderTargets(1, &color, depth, 0, -1);
    EXPECT_EQ(color, device.GetActiveRenderColorSurface(0));
    device.SetViewport(0, 0, 8, 8);
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kGfxClearColor, black, 1.0f, 0);
    device.SetTexture(2, 0, 0, texture, 2, 0.0f);
    device.ImmediateBegin(2);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners)
    {
        device.ImmediateColor(1, 1, 1, 1);
        device.ImmediateTexCoordAll((corner[0] + 1) / 2, (corner[1] + 1) / 2, 0);
        device.ImmediateVertex(corner[0], corner[1], 0);
    }
    device.ImmediateEnd();
    std::vector<uint8_t> pixels(8 * 8 * 4);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, 8, 8, pixels.data()));
    struct Probe
    {
        int x, y;
        uint8_t r, g, b;
    } probes[] = {{1, 1, 255, 0, 0}, {6, 1, 0, 255, 0}, {1, 6, 0, 0, 255}, {6, 6, 255, 255, 0}};
    for (const Probe& p : probes)
    {
        const uint8_t* got = &pixels[(p.y * 8 + p.x) * 4];
        EXPECT_EQ(p.r, got[0]) << p.x << "," << p.y;
        EXPECT_EQ(p.g, got[1]) << p.x << "," << p.y;
        EXPECT_EQ(p.b, got[2]) << p.x << "," << p.y;
    }

    // Back to the test's target: the render texture is a texture like any
    // other, drawn stretched over the whole target.
    RenderSurfaceBase* none = nullptr;
    device.SetRenderTargets(0, &none, nullptr, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    EXPECT_EQ(nullptr, device.GetActiveRenderColorSurface(0));
    device.SetViewport(0, 0, kSize, kSize);
    device.SetTextureParams(target, 2, 0, 1, 1, false, 0, 0.0f);
    device.SetTexture(2, 0, 0, target, 2, 0.0f);
    device.ImmediateBegin(2);
    for (const auto& corner : corners)
    {
        device.ImmediateColor(1, 1, 1, 1);
        device.ImmediateTexCoordAll((corner[0] + 1) / 2, (corner[1] + 1) / 2, 0);
        device.ImmediateVertex(corner[0], corner[1], 0);
    }
    device.ImmediateEnd();
    std::vector<uint8_t> frame = ReadPixels();
    EXPECT_EQ(255, At(frame, 2, 2)[0]);
    EXPECT_EQ(255, At(frame, 29, 29)[1]);
    EXPECT_EQ(0, At(frame, 29, 29)[2]);
    ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    EXPECT_EQ(nullptr, color);
    device.DeleteTexture(texture);
    device.DeleteTexture(target);
}
// A texture matrix that writes w divides the coordinates by it; one that
// leaves w at 1 only scales them. Drawn on a 2x2 texture sampled nearest:
// halved coordinates keep the whole quad on its first texel.
TEST_F(GLES20DeviceOnMesa, ATextureMatrixThatWritesWDividesTheCoordinates)
{
    GfxDevice& device = *m_Device;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device.SetWorldMatrix(identity);
    device.SetViewMatrix(identity);
    device.SetProjectionMatrix(identity);
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    const int texture = device.CreateTextureID();
    device.UploadTexture2D(texture, 2, texels, sizeof(texels), 2, 2, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    device.SetTextureParams(texture, 2, 0, 1, 1, false, 0, 0.0f);
    device.SetViewport(0, 0, kSize, kSize);
    struct Case
    {
        const char* name;
        float matrix[16];
        uint8_t farCorner[3]; // the texel the top right of the quad shows
    } cases[] = {
        {"w doubled", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2}, {255, 0, 0}},
        {"shrunk, w kept", {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {255, 0, 0}},
        {"w kept", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {255, 255, 0}},
    };
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const float black[4] = {0, 0, 0, 1};
        device.Clear(kGfxClearColor, black, 1.0f, 0);
        device.SetTexture(2, 0, 0, texture, 2, 0.0f);
        device.SetTextureTransform(0, 2, 0, false, c.matrix);
        device.ImmediateBegin(2);
        for (const auto& corner : corners)
        {
            device.ImmediateColor(1, 1, 1, 1);
            // Just inside the texture, so the far texel is never wrapped.
            device.ImmediateTexCoordAll((corner[0] + 1) * 0.499f, (corner[1] + 1) * 0.499f, 0);
            device.ImmediateVertex(corner[0], corner[1], 0);
        }
        device.ImmediateEnd();
        std::vector<uint8_t> frame = ReadPixels();
        const uint8_t* nearCorner = At(frame, 2, 2);
        EXPECT_EQ(255, nearCorner[0]);
        EXPECT_EQ(0, nearCorner[1]);
        const uint8_t* far = At(frame, kSize - 3, kSize - 3);
        EXPECT_EQ(c.farCorner[0], far[0]);
        EXPECT_EQ(c.farCorner[1], far[1]);
        EXPECT_EQ(c.farCorner[2], far[2]);
    }
    ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    device.DeleteTexture(texture);
}

// Generated texture coordinates start from the vertex position (object and
// eye linear) or its normal (sphere map, cube reflection and normal): the
// device says so for the units of the pass in use, so that the vertex
// binding feeds those units' coordinate attributes from that channel; never
// for units beyond the pass's stages, nor after a reset.
TEST_F(GLES20DeviceOnMesa, TexGenModesAskForThePositionOrTheNormalOfTheirUnitsOnly)
{
    GfxDevice& device = *m_Device;
    struct Case
    {
        int mode;
        bool position, normal;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, false},
                 {3, true, false},  {4, false, true}, {5, false, true}};
    Vexil::TextureStage stages[2];
    const float colors[2][4] = {};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        TexEnvStageSetup setups[2] = {};
        setups[0].flags = uint16_t(2 | (c.mode << 4) | 0x100);
        setups[1].flags = uint16_t(2 | (c.mode << 4) | 0x100);
        TextureCombiners two{2, stages};
        device.SetTextureCombinersThreadable(&two, setups, colors);
        EXPECT_EQ(c.position, device.IsPositionRequiredForAnyTexGen());
        EXPECT_EQ(c.normal, device.IsNormalRequiredForAnyTexGen());
        for (int unit : {0, 1})
        {
            EXPECT_EQ(c.position, device.IsPositionRequiredForTexGen(unit)) << unit;
            EXPECT_EQ(c.normal, device.IsNormalRequiredForTexGen(unit)) << unit;
        }
        // A pass of one stage next: the second unit takes no part.
        TextureCombiners one{1, stages};
        device.SetTextureCombinersThreadable(&one, setups, colors);
        EXPECT_EQ(c.position, device.IsPositionRequiredForTexGen(0));
        EXPECT_FALSE(device.IsPositionRequiredForTexGen(1));
        EXPECT_FALSE(device.IsNormalRequiredForTexGen(1));
        // A transform without texgen on the unit clears its need.
        device.SetTextureTransform(0, 2, 0, true, nullptr);
        EXPECT_FALSE(device.IsPositionRequiredForAnyTexGen());
        EXPECT_FALSE(device.IsNormalRequiredForAnyTexGen());
        device.SetTextureTransform(0, 2, c.mode, true, nullptr);
        EXPECT_EQ(c.normal, device.IsNormalRequiredForTexGen(0));
        device.InvalidateState();
        EXPECT_FALSE(device.IsPositionRequiredForAnyTexGen());
        EXPECT_FALSE(device.IsNormalRequiredForAnyTexGen());
        EXPECT_FALSE(device.IsPositionRequiredForTexGen(0));
        EXPECT_FALSE(device.IsNormalRequiredForTexGen(0));
    }
}

TEST_F(GLES20DeviceOnMesa, ASubImageUploadReachesItsTextureWhileAnotherUnitIsActive)
{
    ExpectSubImageUploadReachesItsTextureWhileAnotherUnitIsActive(*m_Device);
}

TEST_F(GLES20DeviceOnMesa, TextureParamsReachTheirTextureWhileAnotherUnitIsActive)
{
    ExpectTextureParamsReachTheirTextureWhileAnotherUnitIsActive(*m_Device);
}
} // namespace
