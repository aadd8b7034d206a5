// The OpenGL ES devices drawing on Mesa into small render targets, each
// result compared with a reference image under Tests/Fixtures/GLES3
// (regenerate with VELMO_UPDATE_REFERENCES=1 and look at them). Geometry is
// given in clip space with identity transforms; the tolerance is stated per
// comparison. The GlesPixels cases run on both devices, the ES 2.0 one on an
// ES 2.0 context, against the same references. The Gles3Pixels cases run on
// the 3.0 device alone; among them multisampled surfaces (no multisampling
// of the ES 2.0 kind on Mesa), pooled dynamic buffers over frames (the ES 2.0
// device draws from client memory) and the 3.0 device's own GL call counters.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/GLES/VertexBufferGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Runtime/GfxDeviceGles/PropertyOverrideChecks.h"
#include "Tests/Runtime/GfxDeviceGles/SubImageUploadCheck.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
const float kRed[4] = {1, 0, 0, 1};
const float kGreen[4] = {0, 1, 0, 1};
const float kBlue[4] = {0, 0, 1, 1};
const float kWhite[4] = {1, 1, 1, 1};
const float kGrey30[4] = {0.5f, 0.5f, 0.5f, 1};

// A case on each device: 3 (the ES 3.0 device) or 2 (the ES 2.0 device).
class GlesPixels : public GlesDeviceFixture, public ::testing::WithParamInterface<int>
{
protected:
    GlesPixels() : GlesDeviceFixture(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Devices, GlesPixels, ::testing::Values(3, 2),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? "ES2" : "ES3"; });

class Gles3Pixels : public Gles3DeviceFixture
{
protected:
    // The same drawing through a GLSL program and through fixed function:
    // the matrices reach both as the built-in "glstate_matrix_mvp". A
    // projection that halves x and a world matrix that moves up a quarter.
    void DrawMovedQuads()
    {
        GfxDevice& d = Api();
        d.SetBlendState(Blend(1, 0), 0);
        d.SetDepthState(Depth(false, 8));
        const float projection[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, 1};
        d.SetProjectionMatrix(projection);
        d.SetWorldMatrix(world);
        DrawQuad(-1, -1, 1, 0, 0, kRed);
        DrawQuad(-2, -1.5f, -1, -1, 0, kBlue);
    }
};

TEST_P(GlesPixels, ClearsColorDepthAndStencil)
{
    GfxDevice& d = Api();
    d.Clear(kGfxClearAll, kGrey30, 0.5f, 3);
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

TEST_P(GlesPixels, ViewportAndScissor)
{
    GfxDevice& d = Api();
    d.Clear(kGfxClearColor, kGrey30, 1, 0);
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

TEST_P(GlesPixels, EachBlendMode)
{
    GfxDevice& d = Api();
    d.Clear(kGfxClearColor, kGrey30, 1, 0);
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

TEST_P(GlesPixels, DepthTestAndWrite)
{
    GfxDevice& d = Api();
    d.Clear(kGfxClearColor | kGfxClearDepth, kGrey30, 1, 0);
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

TEST_P(GlesPixels, StencilOperations)
{
    GfxDevice& d = Api();
    d.Clear(kGfxClearColor | kGfxClearStencil, kGrey30, 1, 1);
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

TEST_P(GlesPixels, Culling)
{
    GfxDevice& d = Api();
    d.Clear(kGfxClearColor, kGrey30, 1, 0);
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
    // Channel orders GL cannot upload: converted on the CPU, so they draw
    // exactly as RGBA4444 and RGBA32 do (their references are copies).
    perPixel("argb4444", kTexFormatARGB4444, 2,
             [](uint8_t* o, const uint8_t* c)
             {
                 const uint16_t v =
                     uint16_t(((c[3] >> 4) << 12) | ((c[0] >> 4) << 8) | ((c[1] >> 4) << 4) | (c[2] >> 4));
                 std::memcpy(o, &v, 2);
             });
    perPixel("bgra32", kTexFormatBGRA32, 4,
             [](uint8_t* o, const uint8_t* c)
             {
                 o[0] = c[2];
                 o[1] = c[1];
                 o[2] = c[0];
                 o[3] = c[3];
             });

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

TEST_P(GlesPixels, TexturedQuadPerUploadedFormat)
{
    GfxDevice& d = Api();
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
        const bool converted = c.format == kTexFormatARGB32 || c.format == kTexFormatBGR24 ||
                               c.format == kTexFormatARGB4444 || c.format == kTexFormatBGRA32;
        // ETC2 is no ES 2.0 format: that device does not claim it, and such
        // uploads are decoded on the CPU too.
        const bool decoded = c.forceFallback || c.format == kTexFormatPVRTC_RGBA4 ||
                             (GetParam() == 2 && !native && !converted);
        const bool first = (decoded || converted) && reported.insert(c.format).second;
        EXPECT_EQ(decoded && first, log.Contains("compressed texture format not supported, decompressing!"));
        EXPECT_EQ(converted && first, log.Contains("converting to"));
        d.Clear(kGfxClearColor, kGrey30, 1, 0);
        d.SetTexture(2, 0, 0, id, 2, 0);
        DrawQuad(-1, -1, 1, 1, 0, kWhite);
        const std::vector<uint8_t> pixels = ReadTarget();
        EXPECT_TRUE(MatchesReferenceImage(std::string("GLES3/texture_") + c.name + ".png", pixels.data(),
                                          kSize, kSize, 2));
        d.DeleteTexture(id);
        EXPECT_EQ(0u, d.GetNativeTextureID(id));
    }
}

// A converted format goes up a band of rows at a time when its level is
// large: every row must arrive, in its place, the last band a short one.
TEST_F(Gles3Pixels, ATallConvertedTextureArrivesRowForRow)
{
    GfxDevice& d = Api();
    struct Case
    {
        int width, height; // 64 x 2500: three bands of 1,024 rows, the last of 452
    };
    const Case cases[] = {{64, 2500}, {64, 1024}, {3, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::vector<uint8_t> argb(size_t(c.width) * size_t(c.height) * 4);
        std::vector<uint8_t> rgba(argb.size());
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                const uint8_t texel[4] = {uint8_t(x * 4), uint8_t(y), uint8_t((y >> 8) * 16 + 1),
                                          uint8_t(255 - ((x + y) & 127))};
                uint8_t* a = &argb[(size_t(y) * size_t(c.width) + size_t(x)) * 4];
                a[0] = texel[3];
                std::memcpy(a + 1, texel, 3);
                std::memcpy(&rgba[(size_t(y) * size_t(c.width) + size_t(x)) * 4], texel, 4);
            }
        LogCapture log;
        const int id = d.CreateTextureID();
        d.UploadTexture2D(id, 2, argb.data(), argb.size(), c.width, c.height, kTexFormatARGB32, 1, 0, 0, 0,
                          0);
        d.FinishRendering();
        const GLuint name = GLuint(d.GetNativeTexturePointer(id));
        std::vector<uint8_t> got;
        {
            GfxDeviceOwnershipScope ownership;
            got = ReadTextureTexels(name, c.width, c.height);
            EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        }
        size_t firstWrong = got.size();
        for (size_t i = 0; i < got.size() && firstWrong == got.size(); ++i)
            if (got[i] != rgba[i])
                firstWrong = i;
        EXPECT_EQ(got.size(), firstWrong) << "first wrong texel in row " << firstWrong / 4 / size_t(c.width);
        d.DeleteTexture(id);
    }
}

TEST_F(Gles3Pixels, AFormatsFallbackIsReportedOnceNotPerTexture)
{
    GfxDevice& d = Api();
    struct Case
    {
        int format;
        size_t bytes; // of an 8 x 8 image
        const char* warning;
    };
    const Case cases[] = {
        {kTexFormatARGB32, 8 * 8 * 4, "no native support for texture format 5, converting to 4!"},
        {kTexFormatBGR24, 8 * 8 * 3, "no native support for texture format 8, converting to 3!"},
        {kTexFormatPVRTC_RGBA4, 32, "compressed texture format not supported, decompressing!"},
    };
    LogCapture log;
    for (int round = 0; round < 3; ++round)
    {
        for (const Case& c : cases)
        {
            const std::vector<uint8_t> data(c.bytes, 0x80);
            const int id = d.CreateTextureID();
            d.UploadTexture2D(id, 2, data.data(), data.size(), 8, 8, c.format, 1, 0, 0, 0, 0);
            d.DeleteTexture(id);
        }
    }
    d.FinishRendering();
    const std::string text = log.Text();
    for (const Case& c : cases)
    {
        const size_t first = text.find(c.warning);
        EXPECT_NE(first, std::string::npos) << text;
        EXPECT_EQ(text.find(c.warning, first + 1), std::string::npos) << c.warning << "\n" << text;
    }
}

TEST_P(GlesPixels, RenderToTextureThenSampleIt)
{
    GfxDevice& d = Api();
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
    d.Clear(kGfxClearColor, kGrey30, 1, 0);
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

TEST_F(Gles3Pixels, MultisampledSurfaceResolved)
{
    GfxDevice& d = Api();
    RenderSurfaceBase* msaa = d.CreateRenderColorSurface(d.CreateTextureID(), kSize, kSize, 4, 0, 2, 0, 0);
    RenderSurfaceBase* depth = d.CreateRenderDepthSurface(0, kSize, kSize, 4, 2, 0, 0);
    ASSERT_NE(nullptr, msaa);
    // A texture id with 4 samples still makes a renderbuffer.
    EXPECT_EQ(kSurfaceRenderbuffer, ToSurfaceGLES30(msaa)->surfaceType);
    EXPECT_EQ(4, msaa->samples);
    d.SetRenderTargets(1, &msaa, depth, 0, -1);
    d.SetBlendState(Blend(1, 0), 0);
    d.SetDepthState(Depth(false, 8));
    d.Clear(kGfxClearColor, kGrey30, 1, 0);
    d.ImmediateBegin(0);
    d.ImmediateColor(1, 1, 0, 1);
    d.ImmediateVertex(-0.9f, -0.8f, 0);
    d.ImmediateVertex(0.1f, 0.9f, 0);
    d.ImmediateVertex(0.9f, -0.3f, 0);
    d.ImmediateEnd();
    // Read straight from the multisampled target (resolved on the way)...
    std::vector<uint8_t> direct = ReadTarget();
    // ...and resolved into the single-sampled texture.
    d.ResolveColorSurface(msaa, m_Color);
    d.SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
    const std::vector<uint8_t> resolved = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("GLES3/msaa_resolved.png", resolved.data(), kSize, kSize, 2));
    EXPECT_TRUE(MatchesReferenceImage("GLES3/msaa_resolved.png", direct.data(), kSize, kSize, 2));
    // Edges are blended: some pixel lies strictly between background and fill.
    bool blended = false;
    for (size_t i = 0; i < resolved.size(); i += 4)
        blended = blended || (resolved[i + 2] > 2 && resolved[i + 2] < 125);
    EXPECT_TRUE(blended);
    d.DestroyRenderSurface(msaa);
    d.DestroyRenderSurface(depth);
}

TEST_P(GlesPixels, ImmediateModePrimitives)
{
    GfxDevice& d = Api();
    d.Clear(kGfxClearColor, kGrey30, 1, 0);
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
    // The device's own buffer (only when it is called directly).
    if (m_Device)
    {
        EXPECT_EQ(0u, m_Device->GetImmediateVertexCount());
    }
    EXPECT_TRUE(MatchesReferenceImage("GLES3/immediate.png", pixels.data(), kSize, kSize, 1));
}

TEST_F(Gles3Pixels, DynamicBuffersOverSeveralFrames)
{
    GfxDevice& d = Api();
    d.Clear(kGfxClearColor, kGrey30, 1, 0);
    VertexChannelBindings bindings;
    bindings.Bind(kVertexChannelVertex, 1);
    bindings.Bind(kVertexChannelColor, 2);
    const uint32_t mask = (1u << kVertexChannelVertex) | (1u << kVertexChannelColor);
    struct Vertex
    {
        float x, y, z;
        uint32_t color;
    };
    static_assert(sizeof(Vertex) == 16, "position and colour in the default layout");
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    const uint32_t firstFrame = pool.GetFrame();
    for (int frame = 0; frame < 8; ++frame)
    {
        d.BeginFrame();
        // Beginning a frame goes back to the back buffer; draw into the test target.
        d.SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
        d.SetViewport(0, 0, kSize, kSize);
        d.SetBlendState(Blend(1, 0), 0);
        d.SetDepthState(Depth(false, 8));
        if (frame == 0)
            d.Clear(kGfxClearColor, kGrey30, 1, 0);
        // Each frame adds a strip of 16 quads (64 vertices: over 1 KB, so
        // from pooled buffers) with indices, in its own row.
        DynamicVBO& vbo = d.GetDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(vbo.GetChunk(mask, 64, 96, kDrawIndexedTriangles, &vertices, &indices));
        Vertex* v = static_cast<Vertex*>(vertices);
        uint16_t* index = static_cast<uint16_t*>(indices);
        const float y0 = -1 + frame * 0.25f, y1 = y0 + 0.2f;
        const uint32_t color = 0xFF000000u | uint32_t(frame * 32) | (uint32_t(255 - frame * 32) << 8);
        for (int q = 0; q < 16; ++q)
        {
            const float x0 = -1 + q * 0.125f, x1 = x0 + 0.1f;
            v[q * 4 + 0] = {x0, y0, 0, color};
            v[q * 4 + 1] = {x0, y1, 0, color};
            v[q * 4 + 2] = {x1, y1, 0, color};
            v[q * 4 + 3] = {x1, y0, 0, color};
            const uint16_t b = uint16_t(q * 4);
            const uint16_t tri[6] = {b, uint16_t(b + 1), uint16_t(b + 2),
                                     b, uint16_t(b + 2), uint16_t(b + 3)};
            std::memcpy(index + q * 6, tri, sizeof(tri));
        }
        vbo.ReleaseChunk(64, 96);
        const int drawsBefore = d.GetFrameStats().drawCalls;
        vbo.DrawChunk(bindings);
        EXPECT_EQ(drawsBefore + 1, d.GetFrameStats().drawCalls);
        d.EndFrame();
    }
    EXPECT_EQ(firstFrame + 8, pool.GetFrame());
    // Buffers drawn two frames ago came back for reuse instead of piling up.
    EXPECT_LE(pool.GetPendingCount(), 4u);
    const std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("GLES3/dynamic_frames.png", pixels.data(), kSize, kSize, 1));
}

TEST_P(GlesPixels, ReadbackKeepsRowOrderAndConvertsIntoImages)
{
    GfxDevice& d = Api();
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

TEST_F(Gles3Pixels, StateCachingSkipsRedundantCallsButNeverANeededOne)
{
    GfxDeviceGLES30& d = Device();
    const BlendStateObject* opaque = Blend(1, 0);
    const BlendStateObject* additive = Blend(1, 1);
    const DepthStateObject* always = Depth(false, 8);
    d.SetDepthState(always);
    d.Clear(kGfxClearColor, kGrey30, 1, 0);

    d.ResetStateCallStats();
    d.SetBlendState(additive, 0);
    const int issuedOnce = d.GetStateCallStats().issued;
    EXPECT_GT(issuedOnce, 0);
    // The same object and reference again: nothing reaches GL.
    d.SetBlendState(additive, 0);
    d.SetDepthState(always);
    EXPECT_EQ(issuedOnce, d.GetStateCallStats().issued);
    EXPECT_GE(d.GetStateCallStats().skipped, 2);
    // A new reference re-evaluates the object but finds every value in place.
    d.SetBlendState(additive, 0.5f);
    EXPECT_EQ(issuedOnce, d.GetStateCallStats().issued);

    // Toggle and draw: each draw shows the state it asked for.
    DrawQuad(-1, -1, 0, 1, 0, kGrey30); // additive: grey + grey = light
    d.SetBlendState(opaque, 0);
    DrawQuad(0, -1, 1, 0, 0, kRed); // opaque red
    d.SetBlendState(additive, 0);
    DrawQuad(0, 0, 1, 1, 0, kBlue); // additive: grey + blue
    // A colour clear resets the write mask, so the blend object must be
    // applied again even though it is the current one.
    d.SetBlendState(Blend(1, 0, 0, -1, -1, 8), 0); // red channel only
    d.SetScissorRect(0, 0, 16, 16);
    d.Clear(kGfxClearColor, kGrey30, 1, 0);
    d.DisableScissor();
    d.SetBlendState(Blend(1, 0, 0, -1, -1, 8), 0);
    DrawQuad(-1, -1, -0.5f, -0.5f, 0, kWhite); // only red written
    // After an invalidation the cached objects reach GL again (and the
    // target is named anew: the device no longer knows what is bound).
    d.InvalidateState();
    EXPECT_EQ(nullptr, d.GetActiveRenderColorSurface(0));
    d.SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
    d.SetViewport(0, 0, kSize, kSize);
    d.SetDepthState(always);
    d.ResetStateCallStats();
    d.SetBlendState(opaque, 0);
    EXPECT_GT(d.GetStateCallStats().issued, 0);
    UseColorProgram();
    DrawQuad(0.5f, 0.5f, 1, 1, 0, kGreen);
    const std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("GLES3/state_toggles.png", pixels.data(), kSize, kSize, 1));
    int viewport[4] = {1, 1, 1, 1};
    d.InvalidateState();
    d.GetViewport(viewport);
    EXPECT_EQ(0, viewport[2]);
}

TEST_F(Gles3Pixels, ProgramMatricesFollowWorldAndProjection)
{
    GfxDevice& d = Api();
    d.Clear(kGfxClearColor, kGrey30, 1, 0);
    DrawMovedQuads();
    const std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("GLES3/moved_quads.png", pixels.data(), kSize, kSize, 1));
}

TEST_F(Gles3Pixels, FixedFunctionDrawsThroughGeneratedPrograms)
{
    GfxDevice& d = Api();
    // No texture stages: making the target's texture bound unit 0, which a
    // fixed-function pass would count as a stage until its combiners are set.
    d.InvalidateState();
    d.SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
    d.SetViewport(0, 0, kSize, kSize);
    UseNoProgram();
    EXPECT_FALSE(d.IsShaderActive(1));
    d.Clear(kGfxClearColor, kGrey30, 1, 0);
    d.FinishRendering();
    const size_t before = GetFixedFunctionProgramCountGLES30();
    DrawMovedQuads();
    // Read back first: through a threaded client the program is made on
    // the worker when it draws.
    const std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_EQ(before + 1, GetFixedFunctionProgramCountGLES30());
    EXPECT_TRUE(MatchesReferenceImage("GLES3/moved_quads.png", pixels.data(), kSize, kSize, 1));
}

TEST_F(Gles3Pixels, SkinOutputBuffersRotatePastOnesTheGPUMayRead)
{
    GfxDeviceGLES30& d = Device();
    VBO* vbo = d.CreateVBO();
    const float vertices[4 * 3] = {};
    VertexBufferData data{};
    data.channels[kVertexChannelVertex] = {0, 0, 0, 3};
    data.streams[0].channelMask = 1u << kVertexChannelVertex;
    data.streams[0].stride = 12;
    data.buffer = reinterpret_cast<const uint8_t*>(vertices);
    data.bufferSize = sizeof(vertices);
    data.vertexCount = 4;
    vbo->UpdateVertexData(data);
    GLES3VBO& mesh = static_cast<GLES3VBO&>(*vbo);
    // Past the first two frames, where even a buffer never drawn counts as
    // possibly read.
    DataBufferPoolGLES30::Get().AdvanceFrame();
    DataBufferPoolGLES30::Get().AdvanceFrame();
    // The static stream buffer gives way to a transform-feedback buffer.
    const uint32_t first = mesh.AcquireSkinOutputBuffer();
    ASSERT_NE(0u, first);
    EXPECT_EQ(int(kDataBufferTransformFeedback),
              mesh.GetStreamBuffer(0, mesh.GetCurrentBufferSlot(0))->binding);
    EXPECT_EQ(first, mesh.AcquireSkinOutputBuffer()); // not drawn yet: the same
    // Drawn this frame: the next skin goes to another buffer.
    mesh.GetStreamBuffer(0, mesh.GetCurrentBufferSlot(0))->RecordRender();
    const int slot = mesh.GetCurrentBufferSlot(0);
    const uint32_t second = mesh.AcquireSkinOutputBuffer();
    EXPECT_NE(first, second);
    EXPECT_EQ((slot + 1) % 3, mesh.GetCurrentBufferSlot(0));
    d.DeleteVBO(vbo);
}
TEST_P(GlesPixels, PerDrawPropertyBlockOverridesTheProgramsValuesForOneDraw)
{
    GfxDevice& d = Api();
    d.SetBlendState(Blend(1, 0), 0);
    d.SetDepthState(Depth(false, 8));
    CheckPropertyOverrides(d, kSize, [this] { return ReadTarget(); });
}

TEST_F(Gles3Pixels, ASubImageUploadReachesItsTextureWhileAnotherUnitIsActive)
{
    ExpectSubImageUploadReachesItsTextureWhileAnotherUnitIsActive(Api());
}

TEST_F(Gles3Pixels, TextureParamsReachTheirTextureWhileAnotherUnitIsActive)
{
    ExpectTextureParamsReachTheirTextureWhileAnotherUnitIsActive(Api());
}
} // namespace

// The frame-start clear of the back buffer (black, depth 1, stencil 0) loses
// its colour part only under a draw its caller marks as covering the
// viewport whose state writes every pixel of the whole back buffer; depth
// and stencil wait for the first draw that tests them. The test target is
// the back buffer here, filled blue with depth 0 before the frame: colour
// left uncleared shows blue, depth left uncleared hides the depth-tested
// green square drawn after the quad.
TEST_F(Gles3Pixels, FrameStartClearLeftOutOnlyWhereACoveringDrawWritesEveryPixel)
{
    if (!m_Device)
        GTEST_SKIP() << "reads the device's pending clear, so runs on the device directly";
    struct Case
    {
        const char* name;
        bool marked;
        int viewportX;
        int src, dst, mask;
        bool depthWrite;
        int depthFunc;
        int cull;
        bool stencil;
        bool colorLeftOut;
        int r, b; // the quad's pixel (green 0)
    };
    const Case cases[] = {
        {"an opaque quad over the whole back buffer", true, 0, 1, 0, 15, false, 8, 0, false, true, 255, 0},
        {"the same with the depth test off", true, 0, 1, 0, 15, false, 0, 0, false, true, 255, 0},
        {"the same quad not marked as covering", false, 0, 1, 0, 15, false, 8, 0, false, false, 255, 0},
        {"a viewport over half the back buffer", true, 16, 1, 0, 15, false, 8, 0, false, false, 255, 0},
        {"blended over what is there", true, 0, 5, 10, 15, false, 8, 0, false, false, 128, 0},
        {"blue left unwritten", true, 0, 1, 0, 13, false, 8, 0, false, false, 255, 0},
        {"a depth test that can fail", true, 0, 1, 0, 15, false, 4, 0, false, false, 255, 0},
        {"depth written", true, 0, 1, 0, 15, true, 8, 0, false, false, 255, 0},
        {"faces culled", true, 0, 1, 0, 15, false, 8, 1, false, false, -1, 0},
        {"a stencil test", true, 0, 1, 0, 15, false, 8, 0, true, false, 255, 0},
    };
    GfxDevice& d = Api();
    d.SetBackBufferColorSurface(m_Color);
    d.SetBackBufferDepthSurface(m_Depth);
    SetBackBufferSurfacesGLES3(m_Color, m_Depth);
    const float kHalfRed[4] = {1, 0, 0, 0.5f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        d.SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
        ResetTransforms();
        d.Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, kBlue, 0.0f, 7);
        d.BeginFrame();
        ASSERT_EQ(unsigned(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT),
                  Device().GetPendingBackBufferClear());
        d.SetViewport(c.viewportX, 0, kSize - c.viewportX, kSize);
        d.SetBlendState(Blend(c.src, c.dst, 0, -1, -1, c.mask), 0);
        d.SetDepthState(Depth(c.depthWrite, c.depthFunc));
        d.SetRasterState(Raster(c.cull));
        GfxStencilState stencil{};
        stencil.stencilEnable = c.stencil;
        stencil.readMask = stencil.writeMask = 255;
        stencil.stencilFuncFront = stencil.stencilFuncBack = 8;
        d.SetStencilState(d.CreateStencilState(stencil), 0);
        d.ImmediateBegin(2);
        if (c.marked)
            d.ImmediateCoversViewport();
        d.ImmediateColor(kHalfRed[0], kHalfRed[1], kHalfRed[2], c.src == 5 ? kHalfRed[3] : 1.0f);
        d.ImmediateVertex(-1, -1, 0);
        d.ImmediateVertex(-1, 1, 0);
        d.ImmediateVertex(1, 1, 0);
        d.ImmediateVertex(1, -1, 0);
        d.ImmediateEnd();
        // Made whole before any other draw, or without its colour and with
        // depth and stencil still waiting.
        EXPECT_EQ(c.colorLeftOut ? unsigned(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT) : 0u,
                  Device().GetPendingBackBufferClear());

        // A depth-tested square in the lower left corner after it.
        d.SetViewport(0, 0, kSize, kSize);
        d.SetBlendState(Blend(1, 0), 0);
        d.SetDepthState(Depth(false, 4));
        d.SetRasterState(Raster(0));
        stencil.stencilEnable = false;
        d.SetStencilState(d.CreateStencilState(stencil), 0);
        DrawQuad(-1, -1, -0.5f, -0.5f, 0, kGreen);
        d.EndFrame();
        EXPECT_EQ(0u, Device().GetPendingBackBufferClear());

        const std::vector<uint8_t> pixels = ReadTarget();
        auto at = [&](int x, int y) { return pixels.data() + (size_t(y) * kSize + size_t(x)) * 4; };
        const uint8_t* quad = at(24, 12);
        if (c.r >= 0)
        {
            EXPECT_NEAR(c.r, quad[0], 2);
        }
        EXPECT_EQ(0, quad[1]);
        EXPECT_EQ(c.b, quad[2]);
        const uint8_t* square = at(3, 28);
        EXPECT_EQ(0, square[0]);
        EXPECT_EQ(255, square[1]);
        EXPECT_EQ(0, square[2]);
        if (c.viewportX > 0)
        {
            const uint8_t* outside = at(8, 12);
            EXPECT_EQ(0, outside[0] + outside[1] + outside[2])
                << "the frame start's black beside the viewport";
        }
    }
    d.SetBackBufferColorSurface(nullptr);
    d.SetBackBufferDepthSurface(nullptr);
}

// A camera's clear of the whole back buffer (its scissor over the whole
// target clips nothing) makes the colour at once; depth to the far plane and
// stencil 0 wait like the frame start's clear, for the first draw whose
// depth or stencil test could fail against them or that writes them. A draw
// that tests less-or-equal without writing passes everywhere against the far
// plane: it draws with GL's test off and the clear stays waiting. Before the
// frame the back buffer holds depth 0 (in front of everything) and stencil
// 7, so a test made against that instead of the clear hides the square.
TEST_F(Gles3Pixels, CameraClearOfDepthAndStencilWaitsForADrawThatNeedsThem)
{
    if (!m_Device)
        GTEST_SKIP() << "reads the device's pending clear, so runs on the device directly";
    const unsigned kDepthStencil = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    struct Case
    {
        const char* name;
        int scissorWidth; // of kSize; the clear is clipped below kSize
        float clearDepth;
        bool depthWrite;
        int depthFunc;
        bool stencil; // tested equal to 0
        unsigned pendingAfterClear, pendingAfterDraw;
    };
    const Case cases[] = {
        {"less-or-equal, no depth write", kSize, 1.0f, false, 4, false, kDepthStencil, kDepthStencil},
        {"depth test off", kSize, 1.0f, false, 0, false, kDepthStencil, kDepthStencil},
        {"always, no depth write", kSize, 1.0f, false, 8, false, kDepthStencil, kDepthStencil},
        {"less-or-equal with depth written", kSize, 1.0f, true, 4, false, kDepthStencil, 0},
        {"less: the far plane itself fails", kSize, 1.0f, false, 2, false, kDepthStencil, 0},
        {"a stencil test", kSize, 1.0f, false, 4, true, kDepthStencil, 0},
        {"depth cleared nearer than the far plane", kSize, 0.9999f, false, 4, false, GL_STENCIL_BUFFER_BIT,
         0},
        {"a scissor over part of the target", kSize - 4, 1.0f, false, 4, false, 0, 0},
    };
    GfxDevice& d = Api();
    d.SetBackBufferColorSurface(m_Color);
    d.SetBackBufferDepthSurface(m_Depth);
    SetBackBufferSurfacesGLES3(m_Color, m_Depth);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        d.SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
        ResetTransforms();
        d.DisableScissor();
        d.Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, kBlue, 0.0f, 7);
        d.BeginFrame();
        d.SetScissorRect(0, 0, c.scissorWidth, kSize);
        d.Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, kRed, c.clearDepth, 0);
        EXPECT_EQ(c.pendingAfterClear, Device().GetPendingBackBufferClear());

        d.SetBlendState(Blend(1, 0), 0);
        d.SetDepthState(Depth(c.depthWrite, c.depthFunc));
        GfxStencilState stencil{};
        stencil.stencilEnable = c.stencil;
        stencil.readMask = stencil.writeMask = 255;
        stencil.stencilFuncFront = stencil.stencilFuncBack = 3;
        d.SetStencilState(d.CreateStencilState(stencil), 0);
        DrawQuad(-1, -1, -0.5f, -0.5f, 0, kGreen);
        EXPECT_EQ(c.pendingAfterDraw, Device().GetPendingBackBufferClear());

        // Then a square that writes depth in the upper right and one behind
        // it that tests less-or-equal: GL's test is back on for the second.
        stencil.stencilEnable = false;
        d.SetStencilState(d.CreateStencilState(stencil), 0);
        d.SetDepthState(Depth(true, 4));
        DrawQuad(0.5f, 0.5f, 1, 1, 0, kGreen);
        d.SetDepthState(Depth(false, 4));
        DrawQuad(0.5f, 0.5f, 1, 1, 0.5f, kBlue);
        EXPECT_EQ(0u, Device().GetPendingBackBufferClear());
        d.DisableScissor();
        d.EndFrame();

        const std::vector<uint8_t> pixels = ReadTarget();
        auto at = [&](int x, int y) { return pixels.data() + (size_t(y) * kSize + size_t(x)) * 4; };
        const uint8_t* square = at(3, 28);
        EXPECT_EQ(0, square[0]);
        EXPECT_EQ(255, square[1]);
        EXPECT_EQ(0, square[2]);
        const uint8_t* front = at(kSize - 6, 2);
        EXPECT_EQ(0, front[0]);
        EXPECT_EQ(255, front[1]);
        EXPECT_EQ(0, front[2]);
        const uint8_t* cleared = at(kSize / 2, kSize / 2);
        EXPECT_EQ(255, cleared[0]);
        EXPECT_EQ(0, cleared[2]);
    }
    d.SetBackBufferColorSurface(nullptr);
    d.SetBackBufferDepthSurface(nullptr);
}

// A second camera later in the frame clearing depth alone (over a square
// whose depth an earlier draw wrote nearest) makes no clear at once: the
// depth waits again, and whatever the next draw's test, the square drawn
// behind the old depth shows, as it does after a real clear.
TEST_F(Gles3Pixels, ASecondCameraClearingDepthAloneClearsItBeforeTheDrawThatNeedsIt)
{
    if (!m_Device)
        GTEST_SKIP() << "reads the device's pending clear, so runs on the device directly";
    struct Case
    {
        const char* name;
        bool depthWrite;
        int depthFunc;
        unsigned pendingAfterDraw;
    };
    const Case cases[] = {
        {"less-or-equal, no depth write", false, 4, GL_DEPTH_BUFFER_BIT},
        {"less-or-equal with depth written", true, 4, 0},
        {"less", false, 2, 0},
    };
    GfxDevice& d = Api();
    d.SetBackBufferColorSurface(m_Color);
    d.SetBackBufferDepthSurface(m_Depth);
    SetBackBufferSurfacesGLES3(m_Color, m_Depth);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        d.SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
        ResetTransforms();
        d.DisableScissor();
        d.BeginFrame();
        d.Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, kRed, 1.0f, 0);
        d.SetBlendState(Blend(1, 0), 0);
        GfxStencilState noStencil{};
        noStencil.readMask = noStencil.writeMask = 255;
        noStencil.stencilFuncFront = noStencil.stencilFuncBack = 8;
        d.SetStencilState(d.CreateStencilState(noStencil), 0);
        d.SetDepthState(Depth(true, 8));
        DrawQuad(-1, -1, 0, 0, -1, kBlue);
        EXPECT_EQ(0u, Device().GetPendingBackBufferClear());

        d.Clear(kGfxClearDepth, kRed, 1.0f, 0);
        EXPECT_EQ(unsigned(GL_DEPTH_BUFFER_BIT), Device().GetPendingBackBufferClear());
        d.SetDepthState(Depth(c.depthWrite, c.depthFunc));
        DrawQuad(-1, -1, -0.5f, -0.5f, 0.5f, kGreen);
        EXPECT_EQ(c.pendingAfterDraw, Device().GetPendingBackBufferClear());
        d.EndFrame();

        const std::vector<uint8_t> pixels = ReadTarget();
        auto at = [&](int x, int y) { return pixels.data() + (size_t(y) * kSize + size_t(x)) * 4; };
        const uint8_t* square = at(3, 28);
        EXPECT_EQ(0, square[0]);
        EXPECT_EQ(255, square[1]);
        EXPECT_EQ(0, square[2]);
        const uint8_t* earlier = at(12, 20);
        EXPECT_EQ(0, earlier[0]);
        EXPECT_EQ(255, earlier[2]);
    }
    d.SetBackBufferColorSurface(nullptr);
    d.SetBackBufferDepthSurface(nullptr);
}
