// A line of text drawn on Mesa: glyphs rasterised into the dynamic texture
// on the ES 3.0 device, laid out, and drawn with the built-in font shader,
// compared with a reference image.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/FontEngine.h"
#include "Runtime/IMGUI/TextLayout.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"
#include "tools/SerializedFileWriter/FontFileWriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace
{
// Takes one line of rich text from font file to pixels: layout produces vertices and indices, and
// the test feeds these by hand to the device's immediate mode. SetUp starts the engine on the
// inherited device and swaps in a render target of the image's size. TearDown puts the fixture's
// own surfaces back before it destroys that target. The font texture is filled during layout, so
// layout has to finish before anything is drawn.
class TextOnGles3 : public Gles3DeviceFixture
{
protected:
    enum
    {
        kWidth = 128,
        kHeight = 32,
    };
    void SetUp() override
    {
        Gles3DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        InitializeShaderSystem();
        SetSystemFontFolders({"/usr/share/fonts/truetype/liberation2"});
        m_TextTexture = Device().CreateTextureID();
        m_TextColor = Device().CreateRenderColorSurface(m_TextTexture, kWidth, kHeight, 1, 0, 2, 0, 0);
        m_TextDepth = Device().CreateRenderDepthSurface(0, kWidth, kHeight, 1, 2, 2, 0);
        ASSERT_NE(m_TextColor, nullptr);
        Device().SetRenderTargets(1, &m_TextColor, m_TextDepth, 0, -1);
        Device().SetViewport(0, 0, kWidth, kHeight);
    }
    void TearDown() override
    {
        // Still null if SetUp stopped early, and then there is nothing to unbind or destroy.
        if (m_TextColor != nullptr)
        {
            // The text surfaces are the current targets, so others are bound before they are
            // destroyed.
            Device().SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
            Device().DestroyRenderSurface(m_TextColor);
            Device().DestroyRenderSurface(m_TextDepth);
        }
        CleanupEngine();
        ShutdownShaderSystem();
        Gles3DeviceFixture::TearDown();
    }
    RenderSurfaceBase* m_TextColor = nullptr;
    RenderSurfaceBase* m_TextDepth = nullptr;
    int m_TextTexture = 0;
};

TEST_F(TextOnGles3, LineOfTextMatchesTheReference)
{
    DynamicFontSource source;
    source.name = "Liberation Sans";
    std::string bytes;
    ASSERT_TRUE(ReadFileToString(bytes, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));
    source.data.assign(bytes.begin(), bytes.end());
    source.fontSize = 16;
    source.fontNames = {"Arial"};
    std::string error;
    Font* font = CreateDynamicFontForWriting(source, error);
    ASSERT_NE(font, nullptr) << error;
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    font->SetTexture(texture);
    font->AwakeAfterLoad(4);

    const std::string text = "Velmo <b>draws</b> <color=#ffd000>text</color>";
    // Widens each byte to one UTF-16 unit, which is right because the text is plain ASCII.
    const std::vector<uint16_t> chars(text.begin(), text.end());
    std::vector<UIVertex> vertices;
    // The markup is part of the input; layout turns it into style and vertex colours, so 16
    // visible characters remain.
    TextLayout layout(chars.data(), (int)chars.size(), *font, ColorRGBA32(255, 255, 255, 255), 0, 0, FLT_MAX,
                      true, 0, 1, 1, kTextAlignLeft, 4, true, false, vertices);
    ASSERT_TRUE(layout.Prepare());
    ASSERT_TRUE(layout.Run());
    // Layout must have put the glyphs on the GPU, or the quads below would sample a texture
    // without them.
    EXPECT_TRUE(texture->IsUploaded());

    Shader* shader = GetBuiltinShaderResource("UI-DefaultFont.shader");
    ASSERT_NE(shader, nullptr);
    Material* material = Material::CreateWithShader(shader, 0);
    material->SetTexture(FastPropertyName::FromString("_MainTex"), texture);
    const float black[4] = {0, 0, 0, 1};
    Device().Clear(kGfxClearAll, black, 1, 0);
    LogCapture log;
    // Sets up shader and texture for the immediate drawing that follows. The capture starts just
    // above, so a failure here prints what was logged.
    ASSERT_NE(material->SetPass(0), nullptr) << log.Text();
    // Pixels to clip space: 4 px in from the left, 4 px down from the top.
    auto clipX = [](float x) { return (x + 4) / float(kWidth) * 2 - 1; };
    // Layout's y grows downwards and clip space's upwards, hence the subtraction: y = 0 gives 1 -
    // 4 / 32 * 2 = 0.75, and y = 12 gives 0.
    auto clipY = [](float y) { return 1 - (y + 4) / float(kHeight) * 2; };
    const std::vector<uint16_t>& indices = layout.GetIndices(0);
    Device().ImmediateBegin(2);
    // Layout writes six indices, two triangles, for each glyph, while this loop sends four
    // corners. It relies on the third index of each six being the quad's lowest vertex: for the
    // second glyph, with vertices 4 to 7, indices[8] has to be 4.
    for (size_t i = 0; i < indices.size(); i += 6)
    {
        const int first = indices[i + 2];
        for (int k = 0; k < 4; ++k)
        {
            const UIVertex& v = vertices[first + k];
            // Bytes become floats from 0 to 1, so the 208 in the coloured word's green becomes
            // about 0.82. Colour and texture coordinate are set ahead of the vertex they belong
            // to.
            Device().ImmediateColor(v.color.r / 255.0f, v.color.g / 255.0f, v.color.b / 255.0f,
                                    v.color.a / 255.0f);
            Device().ImmediateTexCoordAll(v.uv0.x, v.uv0.y, 0);
            Device().ImmediateVertex(clipX(v.position.x), clipY(v.position.y), 0);
        }
    }
    Device().ImmediateEnd();
    // Read while the text surface is still bound, as TearDown swaps it out.
    std::vector<uint8_t> pixels = ReadTarget(kWidth, kHeight);
    EXPECT_TRUE(MatchesReferenceImage("Fonts/text_line_es3.png", pixels.data(), kWidth, kHeight, 2));
    EXPECT_FALSE(log.Contains("GLSL error")) << log.Text();
}
} // namespace
