// Textures written by scripts, drawn with Graphics.DrawTexture on Mesa
// through the OpenGL ES 3.0 device and read back: into a script's render
// texture and back into a script's texture, and onto the device's target
// against a reference image under Tests/Fixtures/TexturesScripting
// (regenerate with VELMO_UPDATE_REFERENCES=1 and look at it).
#include "Managed/VelmoEngine/InternalDrawTextureArguments.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <string>
#include <vector>

using VelmoEngine::Color;
using VelmoEngine::Rect;
using TF = VelmoEngine::TextureFormat;

namespace
{
const float kBlack[4] = {0, 0, 0, 1};

// The device fixture run inside a script test.
struct GlesTarget : Gles3DeviceFixture
{
    void TestBody() override {}
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
    using Gles3DeviceFixture::Device;
    using Gles3DeviceFixture::kSize;
    using Gles3DeviceFixture::ReadTarget;
};

void PreRegisterPixelClasses()
{
    PreRegisterEngineClass_Texture2D();
    PreRegisterEngineClass_RenderTexture();
    PreRegisterEngineClass_Shader();
    PreRegisterEngineClass_Material();
}

class TexturePixelTest : public ScriptTestFixture
{
protected:
    TexturePixelTest() { m_PreRegisterMoreClasses = &PreRegisterPixelClasses; }
    void SetUp() override
    {
        m_Target.Start();
        if (HasFatalFailure())
            return;
        ScriptTestFixture::SetUp();
        InitializeShaderSystem();
        m_Target.Device().Clear(kGfxClearAll, kBlack, 1, 0);
    }
    void TearDown() override
    {
        ShutdownShaderSystem();
        ScriptTestFixture::TearDown();
        m_Target.Stop();
    }

    // A y-down pixel space over the current target, as the GUI draws in.
    void LoadPixelSpace()
    {
        Matrix4x4f projection;
        projection.SetOrtho(0, float(GlesTarget::kSize), float(GlesTarget::kSize), 0, -1, 100);
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Target.Device().SetProjectionMatrix(projection.m_Data);
        m_Target.Device().SetViewMatrix(identity.m_Data);
        m_Target.Device().SetWorldMatrix(identity.m_Data);
        m_Target.Device().SetViewport(0, 0, GlesTarget::kSize, GlesTarget::kSize);
    }

    // A point-filtered RGBA32 texture written pixel by pixel by a script.
    static VelmoEngine::Texture2D* ScriptTexture(int size, Color (*colorAt)(int x, int y))
    {
        auto* texture = nabrix::New<VelmoEngine::Texture2D>(size, size, TF::RGBA32, false);
        texture->set_filterMode(VelmoEngine::FilterMode::Point);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                texture->SetPixel(x, y, colorAt(x, y));
        texture->Apply();
        return texture;
    }

    static void DrawTexture(const Rect& screen, VelmoEngine::Texture* texture, const Rect& source, int left,
                            int right, int top, int bottom, VelmoEngine::Color32 color = {255, 255, 255, 255})
    {
        static nabrix::InternalCall<void(VelmoEngine::InternalDrawTextureArguments&)> icall(
            kInternalCallLookup_Graphics_DrawTexture);
        VelmoEngine::InternalDrawTextureArguments arguments{};
        arguments.screenRect = screen;
        arguments.texture = texture;
        arguments.sourceRect = source;
        arguments.leftBorder = left;
        arguments.rightBorder = right;
        arguments.topBorder = top;
        arguments.bottomBorder = bottom;
        arguments.color = color;
        icall(arguments);
    }

    static Rect R(float x, float y, float w, float h)
    {
        Rect r{};
        r.m_XMin = x;
        r.m_YMin = y;
        r.m_Width = w;
        r.m_Height = h;
        return r;
    }

    GlesTarget m_Target;
};

// Quadrants: red lower left, green lower right, blue upper left, white upper
// right (row 0 is the bottom row).
Color Quadrants(int x, int y)
{
    const bool right = x >= 2, top = y >= 2;
    if (top)
        return right ? Color{1, 1, 1, 1} : Color{0, 0, 1, 1};
    return right ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1};
}

// A red two-pixel frame around a green centre whose upper right is blue.
Color Framed(int x, int y)
{
    if (x < 2 || x >= 6 || y < 2 || y >= 6)
        return Color{1, 0, 0, 1};
    return x >= 4 && y >= 4 ? Color{0, 0, 1, 1} : Color{0, 1, 0, 1};
}

TEST_F(TexturePixelTest, PixelsSetByAScriptComeBackThroughARenderTexture)
{
    VelmoEngine::Texture2D* source = ScriptTexture(4, &Quadrants);
    auto* target = nabrix::New<VelmoEngine::RenderTexture>(GlesTarget::kSize, GlesTarget::kSize, 0,
                                                           VelmoEngine::RenderTextureFormat::ARGB32);
    VelmoEngine::RenderTexture::set_active(target);
    m_Target.Device().Clear(kGfxClearAll, kBlack, 1, 0);
    LoadPixelSpace();
    DrawTexture(R(8, 8, 16, 16), source, R(0, 0, 1, 1), 0, 0, 0, 0);

    auto* readBack =
        nabrix::New<VelmoEngine::Texture2D>(GlesTarget::kSize, GlesTarget::kSize, TF::ARGB32, false);
    readBack->ReadPixels(R(0, 0, GlesTarget::kSize, GlesTarget::kSize), 0, 0);
    VelmoEngine::RenderTexture::set_active(nullptr);
    nabrix::ArrayOf<Color>* pixels = readBack->GetPixels();
    ASSERT_EQ(pixels->Length(), GlesTarget::kSize * GlesTarget::kSize);
    // Row 0 of the texture is the bottom row; the GUI's y grows downwards, so
    // the source's upper half lands at the top of the rectangle.
    struct Probe
    {
        int x, y;
        Color expected;
    };
    const Probe probes[] = {
        {10, 10, {1, 0, 0, 1}}, {20, 10, {0, 1, 0, 1}}, {10, 20, {0, 0, 1, 1}},
        {20, 20, {1, 1, 1, 1}}, {2, 2, {0, 0, 0, 1}},   {28, 28, {0, 0, 0, 1}},
    };
    for (const Probe& p : probes)
    {
        const Color c = (*pixels)[p.y * GlesTarget::kSize + p.x];
        EXPECT_EQ(c.r, p.expected.r) << p.x << "," << p.y;
        EXPECT_EQ(c.g, p.expected.g) << p.x << "," << p.y;
        EXPECT_EQ(c.b, p.expected.b) << p.x << "," << p.y;
    }
}

TEST_F(TexturePixelTest, DrawTextureKeepsBordersAndCutsTheSourceRectangle)
{
    VelmoEngine::Texture2D* framed = ScriptTexture(8, &Framed);
    LoadPixelSpace();
    // Nine-slice: the 2-pixel frame stays 2 pixels wide while the centre
    // stretches; the rectangle snaps to whole pixels.
    DrawTexture(R(1.6f, 2.4f, 28, 12), framed, R(0, 0, 1, 1), 2, 2, 2, 2);
    // The upper right quarter of the texture, tinted half transparent.
    DrawTexture(R(2, 18, 12, 12), framed, R(0.5f, 0.5f, 0.5f, 0.5f), 0, 0, 0, 0);
    DrawTexture(R(18, 18, 12, 12), framed, R(0.5f, 0.5f, 0.5f, 0.5f), 0, 0, 0, 0, {255, 255, 255, 128});

    LogCapture log;
    DrawTexture(R(0, 0, 4, 4), nullptr, R(0, 0, 1, 1), 0, 0, 0, 0);
    EXPECT_TRUE(log.Contains("DrawGUITexture: texture is null"));

    const std::vector<uint8_t> pixels = m_Target.ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("TexturesScripting/draw-texture.png", pixels.data(), GlesTarget::kSize,
                                      GlesTarget::kSize, 2));
}
} // namespace
