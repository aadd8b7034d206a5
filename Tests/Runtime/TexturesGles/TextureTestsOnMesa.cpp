// Textures on the OpenGL ES 3.0 device and Mesa: textures of each format
// written by the writer tool, loaded from their files, uploaded and drawn;
// script pixel access round trips; render textures drawn into, read back and
// reused from the temporary pool across frames; cube map faces and volume
// slices sampled. Pixels are compared with references under
// Tests/Fixtures/Textures.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"
#include "tools/SerializedFileWriter/TextureFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// The device fixture is shared with the device's own pixel tests.
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.cpp"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.cpp"
#include "Tests/Support/TestTemporary.h"

namespace
{
const float kWhite[4] = {1, 1, 1, 1};
// The targets are cleared to this grey, which is none of the test colours, so a draw that did not
// happen cannot pass for a right one.
const float kGrey[4] = {0.5f, 0.5f, 0.5f, 1};
const float kRed[4] = {1, 0, 0, 1};
const float kBlue[4] = {0, 0, 1, 1};

// Samples a cube map or a volume with the quad's three texture coordinates.
const char* const kCubeProgram = R"(
varying highp vec3 v_uv;
uniform lowp samplerCube _MainTex;
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
void main()
{
    v_uv = _glesMultiTexCoord0.xyz;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
void main()
{
    gl_FragColor = textureCube(_MainTex, v_uv);
}
#endif
)";

// Written in the 300 es dialect because the older one used for the cube map has no sampler3D.
const char* const kVolumeProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out highp vec3 v_uv;
void main()
{
    v_uv = _glesMultiTexCoord0.xyz;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler3D _MainTex;
in highp vec3 v_uv;
out vec4 fragColor;
void main()
{
    fragColor = texture(_MainTex, v_uv);
}
#endif
)";

// Quadrant colours: bottom-left red, bottom-right green, top-left blue,
// top-right white; the first row in memory is the bottom one.
const uint8_t kQuadrants[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}, {255, 255, 255, 64}};

// Keeps the top 5, 6 and 5 bits of the channels, red highest: pure red becomes 31 << 11 = 0xF800,
// pure green 63 << 5 = 0x07E0.
uint16_t To565(const uint8_t* c)
{
    return uint16_t(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3));
}

// The name serves three times: for the texture, for the file it is written to and for the
// reference image it is compared with.
struct FormatCase
{
    const char* name;
    TextureSource source;
};

// Builds the same four quadrants in each format but the last, so that the drawn images differ just
// by what a format can hold. The two generic lambdas take care of the layout; the function passed
// to them packs one colour.
std::vector<FormatCase> FormatCases()
{
    std::vector<FormatCase> cases;
    auto perPixel = [&](const char* name, int format, int bytes, auto write)
    {
        FormatCase c{name, {}};
        c.source.name = name;
        c.source.width = c.source.height = 4;
        c.source.format = format;
        c.source.filterMode = 0;
        c.source.wrapMode = 1;
        c.source.data.resize(size_t(16 * bytes));
        // The quadrant number is 2 for the upper half plus 1 for the right half: texel (3, 0)
        // takes entry 1, green, and texel (0, 2) takes entry 2, blue.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                write(&c.source.data[size_t((y * 4 + x) * bytes)],
                      kQuadrants[(y >= 2 ? 2 : 0) + (x >= 2 ? 1 : 0)]);
        cases.push_back(c);
    };
    perPixel("rgba32", kTexFormatRGBA32, 4, [](uint8_t* o, const uint8_t* c) { std::memcpy(o, c, 4); });
    // Alpha comes first in memory here, followed by the three colour bytes in their usual order.
    perPixel("argb32", kTexFormatARGB32, 4,
             [](uint8_t* o, const uint8_t* c)
             {
                 o[0] = c[3];
                 std::memcpy(o + 1, c, 3);
             });
    perPixel("rgb24", kTexFormatRGB24, 3, [](uint8_t* o, const uint8_t* c) { std::memcpy(o, c, 3); });
    perPixel("alpha8", kTexFormatAlpha8, 1, [](uint8_t* o, const uint8_t* c) { o[0] = c[3]; });
    perPixel("rgb565", kTexFormatRGB565, 2,
             [](uint8_t* o, const uint8_t* c)
             {
                 const uint16_t v = To565(c);
                 std::memcpy(o, &v, 2);
             });
    perPixel("rgba4444", kTexFormatRGBA4444, 2,
             [](uint8_t* o, const uint8_t* c)
             {
                 // Four bits a channel with red on top and alpha at the bottom: the blue quadrant
                 // (0, 0, 255, 128) packs to 0x00F8, the white one with alpha 64 to 0xFFF4.
                 const uint16_t v =
                     uint16_t(((c[0] >> 4) << 12) | ((c[1] >> 4) << 8) | ((c[2] >> 4) << 4) | (c[3] >> 4));
                 std::memcpy(o, &v, 2);
             });

    // Compressed: 8 x 8, one 4 x 4 block per quadrant.
    auto perBlock = [&](const char* name, int format, int blockBytes, auto block)
    {
        FormatCase c{name, {}};
        c.source.name = name;
        c.source.width = c.source.height = 8;
        c.source.format = format;
        c.source.filterMode = 0;
        c.source.wrapMode = 1;
        // An 8 x 8 image has two rows of two blocks, stored row by row, so the block number is
        // also the quadrant number.
        for (int b = 0; b < 4; ++b)
        {
            // Large enough for the biggest block. The 8-byte formats fill just the first half, and
            // no more than blockBytes is copied out.
            uint8_t bytes[16];
            block(bytes, kQuadrants[b]);
            c.source.data.insert(c.source.data.end(), bytes, bytes + blockBytes);
        }
        cases.push_back(c);
    };
    // The first end point is the colour, the second is 0, and all indices are 0, which selects the
    // first end point for each of the 16 texels.
    auto dxt1 = [](uint8_t* o, const uint8_t* c)
    {
        const uint16_t v = To565(c);
        std::memcpy(o, &v, 2);
        o[2] = o[3] = 0;
        o[4] = o[5] = o[6] = o[7] = 0;
    };
    // A channel's top four bits are written twice, once for each half of the block, so 255 becomes
    // 0xFF. Index 0 of table 0 adds 2 to each channel, which makes the decoded red (255, 2, 2) and
    // not quite pure.
    auto etc = [](uint8_t* o, const uint8_t* c)
    {
        // Individual mode, both halves one 4-bit colour, table 0, index 0.
        o[0] = uint8_t((c[0] & 0xF0) | (c[0] >> 4));
        o[1] = uint8_t((c[1] & 0xF0) | (c[1] >> 4));
        o[2] = uint8_t((c[2] & 0xF0) | (c[2] >> 4));
        o[3] = 0;
        o[4] = o[5] = o[6] = o[7] = 0;
    };
    perBlock("dxt1", kTexFormatDXT1, 8, dxt1);
    perBlock("dxt5", kTexFormatDXT5, 16,
             [&](uint8_t* o, const uint8_t* c)
             {
                 // Both alpha end points the colour's alpha, every index 0.
                 o[0] = o[1] = c[3];
                 std::memset(o + 2, 0, 6);
                 // In a DXT5 block the 8 alpha bytes come first and the colour block, laid out as
                 // in DXT1, follows.
                 dxt1(o + 8, c);
             });
    perBlock("etc2_rgb", kTexFormatETC2_RGB, 8, etc);
    perBlock("etc2_rgba8", kTexFormatETC2_RGBA8, 16,
             [&](uint8_t* o, const uint8_t* c)
             {
                 // EAC alpha: base value, multiplier 0, so every texel is the base.
                 o[0] = c[3];
                 std::memset(o + 1, 0, 7);
                 etc(o + 8, c);
             });
    // PVRTC, which Mesa lacks, is decoded on the CPU: every block opaque white.
    FormatCase pvrtc{"pvrtc_rgba4", {}};
    pvrtc.source.name = "pvrtc_rgba4";
    pvrtc.source.width = pvrtc.source.height = 8;
    pvrtc.source.format = kTexFormatPVRTC_RGBA4;
    pvrtc.source.filterMode = 0;
    // At 4 bits a pixel an 8 x 8 image takes 64 / 2 = 32 bytes, which is four blocks of 8.
    pvrtc.source.data.assign(32, 0xFF);
    cases.push_back(pvrtc);
    return cases;
}

class TexturesOnMesa : public Gles3DeviceFixture
{
protected:
    void SetUp() override
    {
        Gles3DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        StartEngineClasses(
            []
            {
                NamedObject::PreRegister();
                PreRegisterEngineClass_Texture2D();
                PreRegisterEngineClass_RenderTexture();
                PreRegisterEngineClass_Cubemap();
                PreRegisterEngineClass_Texture3D();
            });
        // mkdtemp replaces the X characters in place, so the string afterwards holds the real
        // folder name.
        std::string pattern = TestTemporaryPath("velmo-textures-gles-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // A folder name that is not empty also tells TearDown that there are objects and a manager
        // to clean up.
        m_Folder = pattern;
        SetBaseFolder(m_Folder);
        CreatePathNamePersistentManager();
        Device().SetBlendState(Blend(1, 0), 0);
        Device().SetDepthState(Depth(false, 8));
    }

    void TearDown() override
    {
        if (!m_Folder.empty())
        {
            // Objects go first, while the manager and the device they may still need are there;
            // the folder is removed last. The list is complete before the first deletion, so the
            // search is not disturbed.
            std::vector<Object*> all;
            Object::FindObjectsOfType(kClassIDObject, &all);
            for (Object* object : all)
                Object::Delete(object);
            Object::CleanupAllClasses();
            DestroyPersistentManager();
            ClearBaseFolder();
            // With an error code passed in, remove_all reports a failure there and does not throw
            // out of TearDown.
            std::error_code ignored;
            std::filesystem::remove_all(m_Folder, ignored);
        }
        // The programs are released before the base fixture takes the device down.
        m_CubeProgram.reset();
        m_VolumeProgram.reset();
        Gles3DeviceFixture::TearDown();
    }

    // Draws the texture over the whole target and reads it back.
    std::vector<uint8_t> DrawTexture(TextureID id)
    {
        // Without any transform the quad from -1 to 1 covers the whole target, whatever an earlier
        // draw had set.
        ResetTransforms();
        UseTexturedProgram();
        Device().Clear(kGfxClearColor, kGrey, 1, 0);
        // The fifth argument goes with the kind of texture: 2 here, 4 for the cube map and 3 for
        // the volume further down.
        Device().SetTexture(2, 0, 0, id, 2, 0);
        DrawQuad(-1, -1, 1, 1, 0, kWhite);
        return ReadTarget();
    }

    void UseOwnProgram(std::unique_ptr<GlslGpuProgramGLES>& program,
                       std::unique_ptr<GpuProgramCreateContext>& context, const char* source)
    {
        // Built on first use and then kept for the rest of the test, so source matters just in the
        // first call for a given program.
        if (!program)
        {
            context.reset(new GpuProgramCreateContext());
            program.reset(new GlslGpuProgramGLES(source, *context));
            ASSERT_TRUE(program->IsSupported());
        }
        // One stage is filled in and the others stay null. The table belongs to the context, which
        // is why the context is kept next to its program and not dropped after the build.
        GpuProgram* programs[kShaderStageCount] = {};
        GpuProgramParamTable* tables[kShaderStageCount] = {};
        const uint8_t* values[kShaderStageCount] = {};
        programs[1] = program.get();
        tables[1] = context->paramTable;
        Device().SetShadersThreadable(programs, tables, values);
    }

    // A quad of the target whose texture coordinates are one 3D point.
    void DrawSampleQuad(float x0, float y0, float x1, float y1, float u, float v, float w)
    {
        // The coordinate is set once, ahead of the four vertices, so it is the same across the
        // quad and the whole area shows a single sample.
        GfxDevice& d = Device();
        d.ImmediateBegin(2);
        d.ImmediateColor(1, 1, 1, 1);
        d.ImmediateTexCoordAll(u, v, w);
        d.ImmediateVertex(x0, y0, 0);
        d.ImmediateVertex(x0, y1, 0);
        d.ImmediateVertex(x1, y1, 0);
        d.ImmediateVertex(x1, y0, 0);
        d.ImmediateEnd();
    }

    std::string m_Folder;
    // The contexts are declared ahead of the programs built with them. Members are destroyed in
    // reverse order, so a context outlives its program.
    std::unique_ptr<GpuProgramCreateContext> m_CubeContext, m_VolumeContext;
    std::unique_ptr<GlslGpuProgramGLES> m_CubeProgram, m_VolumeProgram;
};
} // namespace

TEST_F(TexturesOnMesa, EachFormatFromAWrittenFileIsUploadedAndDrawn)
{
    for (const FormatCase& c : FormatCases())
    {
        SCOPED_TRACE(c.name);
        const std::string fileName = std::string(c.name) + ".assets";
        {
            // The inner block ends with the written object deleted and the writer gone, so the
            // texture found below must have come from the file.
            Texture2D* written = CreateTexture2DForWriting(c.source);
            ASSERT_NE(written, nullptr);
            SerializedFileWriter writer;
            // The local id 1 given here is the one the lookup by path uses below.
            writer.AddObject(written, 1);
            ASSERT_TRUE(writer.WriteToFile(JoinPath(m_Folder, fileName)));
            Object::Delete(written);
        }
        LogCapture log;
        const InstanceID id = GetPersistentManager().InstanceIDFromPathAndLocalID(fileName, 1);
        // Dereferencing the pointer is what loads the object from its file. Loading also uploads
        // it, as no Apply is called before IsUploaded is checked.
        Texture2D* texture = PPtr<Texture2D>::FromInstanceID(id).Dereference();
        ASSERT_NE(texture, nullptr) << log.Text();
        EXPECT_TRUE(texture->IsUploaded());
        // The format stays the one in the file even where the device cannot take it, as with
        // PVRTC, which is decoded for the upload.
        EXPECT_EQ(texture->GetTextureFormat(), c.source.format);
        const std::vector<uint8_t> pixels = DrawTexture(texture->GetTextureID());
        EXPECT_TRUE(MatchesReferenceImage(std::string("Textures/file_") + c.name + ".png", pixels.data(),
                                          kSize, kSize, 2));
        EXPECT_FALSE(log.Contains("damaged")) << log.Text();
    }
}

// A mip level of an ETC2 texture whose sides are no multiples of four
// stores fewer bytes than its blocks (12 x 4 at level 1: 6 x 2, 12 bytes of
// two 8-byte blocks); GL takes whole blocks, so the upload pads the rest
// with zeros. A level GL refused would leave the texture incomplete: black.
TEST_F(TexturesOnMesa, CompressedMipLevelsOfOddSidesUploadAsWholeBlocks)
{
    // Individual mode, both halves the 4-bit colour (15, 0, 0), table 0;
    // the EAC alpha block: base 255, multiplier 0.
    const uint8_t red[8] = {0xFF, 0x00, 0x00, 0, 0, 0, 0, 0};
    const uint8_t opaque[8] = {0xFF, 0, 0, 0, 0, 0, 0, 0};
    // The sides are multiples of four at level 0 and stop being so at level 1: 12 x 4 becomes 6 x
    // 2, and 4 x 12 becomes 2 x 6. Both a wide and a tall texture are tried, so padding is needed
    // across and down.
    const struct
    {
        int format;
        int width, height;
    } cases[] = {
        {kTexFormatETC2_RGB, 12, 4},
        {kTexFormatETC2_RGBA8, 12, 4},
        {kTexFormatETC2_RGB, 4, 12},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", " << c.width << " x " << c.height);
        Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
        texture->Reset();
        ASSERT_TRUE(texture->InitTexture(c.width, c.height, c.format, Texture2D::kMipmapMask, 1));
        texture->GetSettingsForWriting().m_FilterMode = 0;
        // Level 0 all red blocks; the smaller levels' bytes the same pattern.
        uint8_t* data = texture->GetImageDataForWriting();
        // An RGBA8 block is 16 bytes, alpha half first. Byte 20 is 4 within its block and comes
        // from opaque[4]; byte 26 is 10 within its block and comes from red[10 % 8], which is
        // red[2]. The RGB format repeats the 8 red bytes.
        const bool withAlpha = c.format == kTexFormatETC2_RGBA8;
        const size_t period = withAlpha ? 16 : 8;
        for (size_t i = 0; i < (size_t)texture->GetCompleteImageSize(); ++i)
            data[i] = withAlpha && i % period < 8 ? opaque[i % 8] : red[i % 8];
        LogCapture log;
        // No mip rebuild is asked for, so the bytes just written to the smaller levels are the
        // ones that get uploaded.
        texture->Apply(false, false);
        const std::vector<uint8_t> drawn = DrawTexture(texture->GetTextureID());
        // Three points on the diagonal are enough, as the picture is one colour. The limits leave
        // room for the 2 that the ETC table adds to green and blue, while black or the grey clear
        // colour fails on red.
        for (const int at : {4, 16, 27})
        {
            const uint8_t* p = &drawn[size_t((at * kSize + at) * 4)];
            EXPECT_GE(p[0], 240) << "at " << at;
            EXPECT_LE(p[1], 16) << "at " << at;
            EXPECT_LE(p[2], 16) << "at " << at;
        }
        // The log must be empty, so an upload that draws correctly but reports something fails as
        // well.
        EXPECT_EQ(log.Text(), "");
    }
}

TEST_F(TexturesOnMesa, PixelAccessRoundTripsReachTheDevice)
{
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatARGB32, 0, 1));
    texture->GetSettingsForWriting().m_FilterMode = 0;
    // A diagonal gradient set pixel by pixel, read back as a block.
    std::vector<ColorRGBAf> colours(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // Red grows with x, green with y, and blue alternates like a chessboard, so swapped
            // axes or a shift by one pixel change the picture.
            colours[y * 8 + x] = ColorRGBAf(x / 7.0f, y / 7.0f, (x + y) % 2 ? 1.0f : 0.0f, 1.0f);
            texture->SetPixel(0, x, y, colours[y * 8 + x]);
        }
    std::vector<ColorRGBAf> back(64);
    ASSERT_TRUE(texture->GetPixels(0, 0, 8, 8, 0, back.data(), 0));
    for (int i = 0; i < 64; ++i)
    {
        // ARGB32 holds 8 bits a channel, so values are rounded: 1 / 7 is stored as 36 / 255, which
        // is off by 0.0017 and within the one step of 1 / 255 allowed.
        EXPECT_NEAR(back[i].r, colours[i].r, 1.0f / 255);
        EXPECT_NEAR(back[i].g, colours[i].g, 1.0f / 255);
    }
    // SetPixel changes the memory copy; Apply sends it to the device, so it has to come before the
    // draw.
    texture->Apply(false, false);
    std::vector<uint8_t> drawn = DrawTexture(texture->GetTextureID());
    EXPECT_TRUE(MatchesReferenceImage("Textures/pixels_applied.png", drawn.data(), kSize, kSize, 1));

    // PNG out and in again draws the same.
    LabeledArray<uint8_t> png;
    ASSERT_TRUE(texture->EncodeToPNG(png));
    // The decoded PNG goes into a second texture, and both are held against the same reference
    // image. The filter mode is set on this one too, so that the two are drawn alike.
    Texture2D* loaded = Object::Produce<Texture2D>(kMemTexture);
    loaded->Reset();
    ASSERT_TRUE(loaded->LoadImage(png.data(), png.size(), false));
    loaded->SetFilterMode(0);
    EXPECT_TRUE(loaded->IsUploaded());
    std::vector<uint8_t> reloaded = DrawTexture(loaded->GetTextureID());
    EXPECT_TRUE(MatchesReferenceImage("Textures/pixels_applied.png", reloaded.data(), kSize, kSize, 1));

    // Resized to 2 x 2, four texels set, applied with mip levels.
    ASSERT_TRUE(texture->Resize(2, 2, kTexFormatRGBA32, true));
    texture->SetPixel(0, 0, 0, ColorRGBAf(1, 0, 0, 1));
    texture->SetPixel(0, 1, 0, ColorRGBAf(0, 1, 0, 1));
    texture->SetPixel(0, 0, 1, ColorRGBAf(0, 0, 1, 1));
    texture->SetPixel(0, 1, 1, ColorRGBAf(1, 1, 0, 1));
    // Rebuilds the smaller level and drops the memory copy in one call. The draw after it
    // therefore shows what the device holds.
    texture->Apply(true, true);
    EXPECT_EQ(texture->GetImageData(), nullptr);
    drawn = DrawTexture(texture->GetTextureID());
    EXPECT_TRUE(MatchesReferenceImage("Textures/pixels_resized.png", drawn.data(), kSize, kSize, 1));
}

TEST_F(TexturesOnMesa, TemporaryRenderTexturesAreDrawnReadAndReusedAcrossFrames)
{
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    ASSERT_NE(pool, nullptr);
    RenderTexture* rt = pool->GetTemporary(16, 16, 0, 0, 0, 0, 1);
    ASSERT_NE(rt, nullptr);
    rt->SetFilterMode(0);
    // While this render texture is active, drawing and ReadPixels both work on it and not on the
    // fixture's own target.
    ASSERT_TRUE(SetActiveRenderTexture(rt, 0, -1, 0));
    ResetTransforms();
    Device().SetViewport(0, 0, 16, 16);
    UseColorProgram();
    Device().Clear(kGfxClearColor, kBlue, 1, 0);
    // Covers the lower left quarter, pixels 0 to 7 in both directions; the rest keeps the blue it
    // was cleared to. The two corners read back below are one from each area.
    DrawQuad(-1, -1, 0, 0, 0, kRed);

    // Read back into a texture while the render texture is active.
    Texture2D* copy = Object::Produce<Texture2D>(kMemTexture);
    copy->Reset();
    ASSERT_TRUE(copy->InitTexture(16, 16, kTexFormatARGB32, 0, 1));
    LogCapture log;
    copy->ReadPixels(0, 0, 0, 16, 16, 0, 0, false, false);
    // An active render texture is a valid source outside a frame, so the message about the system
    // frame buffer must not appear.
    EXPECT_FALSE(log.Contains("ReadPixels was called"));
    ColorRGBAf corner[2];
    ASSERT_TRUE(copy->GetPixels(0, 0, 1, 1, 0, &corner[0], 0));
    ASSERT_TRUE(copy->GetPixels(15, 15, 1, 1, 0, &corner[1], 0));
    EXPECT_EQ(corner[0], ColorRGBAf(1, 0, 0, 1)); // bottom-left drawn red
    EXPECT_EQ(corner[1], ColorRGBAf(0, 0, 1, 1));

    // The texture is taken out of use before it goes back to the pool, and the fixture's target is
    // set again, since DrawTexture draws into the current target.
    SetActiveRenderTexture(nullptr, 0, -1, 0);
    Device().SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
    pool->ReleaseTemporary(rt);
    // Stands for the end of one frame. A single collection must leave the released texture in the
    // pool; the 16 in a row at the end of the test must delete it.
    pool->GarbageCollect(15);
    // The next frame asks for the same description: the same texture, its
    // contents kept.
    RenderTexture* again = pool->GetTemporary(16, 16, 0, 0, 0, 0, 1);
    EXPECT_EQ(again, rt);
    again->SetFilterMode(0);
    std::vector<uint8_t> drawn = DrawTexture(again->GetTextureID());
    EXPECT_TRUE(MatchesReferenceImage("Textures/render_texture_reused.png", drawn.data(), kSize, kSize, 1));

    pool->ReleaseTemporary(again);
    // The id is taken while the object still exists. After the collections the pointer must not be
    // used, but an id can be looked up and gives null for a deleted object.
    const InstanceID id = again->GetInstanceID();
    for (int frame = 0; frame < 16; ++frame)
        pool->GarbageCollect(15);
    EXPECT_EQ(Object::FindLoadedObject(id), nullptr);
}

TEST_F(TexturesOnMesa, CubemapFacesAndVolumeSlicesAreSampled)
{
    const uint8_t faceColours[6][4] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                       {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    Cubemap* cube = Object::Produce<Cubemap>(kMemTexture);
    cube->Reset();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6));
    // The faces lie one after another, each GetCompleteImageSize long. Without mip levels that is
    // 4 * 4 * 4 = 64 bytes, so face 2 starts at byte 128.
    for (int face = 0; face < 6; ++face)
        for (int texel = 0; texel < 16; ++texel)
            std::memcpy(cube->GetImageDataForWriting() + face * cube->GetCompleteImageSize() + texel * 4,
                        faceColours[face], 4);
    cube->SetFilterMode(0);
    cube->Apply(false, false);
    EXPECT_TRUE(cube->IsUploaded());

    // The target is cleared once for both parts: the cube map fills the lower half and the volume
    // the upper, and one image is compared at the end.
    ResetTransforms();
    Device().Clear(kGfxClearColor, kGrey, 1, 0);
    UseOwnProgram(m_CubeProgram, m_CubeContext, kCubeProgram);
    Device().SetTexture(2, 0, 0, cube->GetTextureID(), 4, 0);
    // +X, -X, +Y, -Y, +Z, -Z in six columns of the lower half.
    const float directions[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Six columns share a width of 2, so each is 1 / 3 wide: face 2 runs from -1 + 2 / 3 to 0. A
    // direction along an axis meets its face in the middle, where there is one colour.
    for (int face = 0; face < 6; ++face)
        DrawSampleQuad(-1 + face / 3.0f, -1, -1 + (face + 1) / 3.0f, 0, directions[face][0],
                       directions[face][1], directions[face][2]);

    // A 2 x 2 x 4 volume: each slice one grey level, sampled in the upper half.
    Texture3D* volume = Object::Produce<Texture3D>(kMemTexture);
    volume->Reset();
    ASSERT_TRUE(volume->Init(2, 2, 4, kTexFormatRGBA32, false));
    // Holds 2 * 2 * 4 = 16 texels, slice after slice. Red rises and green falls with the slice, so
    // slice 1 is about (0.33, 0.67, 0.5) and a wrong order of slices is visible.
    std::vector<ColorRGBAf> texels(16);
    for (int slice = 0; slice < 4; ++slice)
        for (int i = 0; i < 4; ++i)
            texels[slice * 4 + i] = ColorRGBAf(slice / 3.0f, 1.0f - slice / 3.0f, 0.5f, 1.0f);
    volume->SetPixels(16, texels.data(), 0);
    volume->SetFilterMode(0);
    volume->Apply(false);
    EXPECT_TRUE(volume->IsUploaded());
    UseOwnProgram(m_VolumeProgram, m_VolumeContext, kVolumeProgram);
    Device().SetTexture(2, 0, 0, volume->GetTextureID(), 3, 0);
    // The third coordinate aims at the middle of a slice, (1 + 0.5) / 4 = 0.375 for slice 1, well
    // away from its neighbours. The 0.5 in the other two falls between texels, which does no harm
    // because a slice has one colour.
    for (int slice = 0; slice < 4; ++slice)
        DrawSampleQuad(-1 + slice / 2.0f, 0, -1 + (slice + 1) / 2.0f, 1, 0.5f, 0.5f, (slice + 0.5f) / 4.0f);
    const std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(
        MatchesReferenceImage("Textures/cube_faces_volume_slices.png", pixels.data(), kSize, kSize, 2));
}
