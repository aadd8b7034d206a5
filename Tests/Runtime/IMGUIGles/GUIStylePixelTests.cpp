// Immediate-mode GUI styles drawn on Mesa, on the ES 3.0 and the ES 2.0
// device, compared with reference images: a box with a nine-slice
// background, a button in its normal, hover and active states, an "on"
// toggle, a label, and the same label in a group that cuts it, all through a
// scaled GUI matrix in the second scene.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/FontEngine.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"
#include "tools/SerializedFileWriter/FontFileWriter.h"

namespace
{
// Renders one fixed set of GUI controls off screen and compares the pixels with stored images.
// GUIScene holds the styles and the target: Build makes them once the engine is up, Draw plays a
// single repaint event and returns the pixels, and Destroy lets go of global state before the
// engine shuts down. Two fixtures wrap the same scene, one on the ES 3.0 device it inherits and
// one that creates an ES 2.0 device and puts the previous graphics globals back. The size here is
// shared by the render texture, the read-back and the comparison.
constexpr int kWidth = 96;
constexpr int kHeight = 64;

// An 8 × 8 nine-slice: a two-texel frame of one colour round a centre of
// another.
Texture2D* NineSlice(const ColorRGBAf& frame, const ColorRGBAf& centre)
{
    // Texels 2 to 5 on both axes are the centre, which leaves the frame two wide on each side, the
    // same as the border of 2 that Build gives the styles.
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    EXPECT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1));
    texture->SetFilterMode(0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texture->SetPixel(0, x, y, (x < 2 || y < 2 || x > 5 || y > 5) ? frame : centre);
    texture->Apply(false, false);
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    return texture;
}

// Failures are recorded with EXPECT, since GoogleTest's ASSERT macros work only in functions that
// return void. A null result is left for the caller to stop on.
Font* LiberationSans(int size)
{
    DynamicFontSource source;
    source.name = "Liberation Sans";
    std::string bytes;
    EXPECT_TRUE(ReadFileToString(bytes, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));
    source.data.assign(bytes.begin(), bytes.end());
    source.fontSize = size;
    source.fontNames = {"Arial"};
    std::string error;
    Font* font = CreateDynamicFontForWriting(source, error);
    EXPECT_NE(font, nullptr) << error;
    if (font == nullptr)
        return nullptr;
    // The texture starts without glyphs; a dynamic font draws them into it as text is laid out. It
    // is attached before the font awakes.
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    font->SetTexture(texture);
    font->AwakeAfterLoad(4);
    return font;
}

NativeGUIContent Text(const char16_t* text)
{
    NativeGUIContent content;
    content.text = text;
    return content;
}

// Draws the scenes into a render texture the size of the image and reads
// it back (top row first).
class GUIScene
{
public:
    void Build()
    {
        SetSystemFontFolders({"/usr/share/fonts/truetype/liberation2"});
        // GUI state and cached text are global, so both start clean before the styles are made.
        ResetGUIState();
        FlushTextMeshCache();
        m_Font = LiberationSans(11);
        ASSERT_NE(m_Font, nullptr);
        Texture2D* grey = NineSlice(ColorRGBAf(0.2f, 0.2f, 0.25f, 1), ColorRGBAf(0.6f, 0.6f, 0.65f, 1));
        Texture2D* blue = NineSlice(ColorRGBAf(0.1f, 0.2f, 0.6f, 1), ColorRGBAf(0.3f, 0.5f, 0.9f, 1));
        Texture2D* orange = NineSlice(ColorRGBAf(0.6f, 0.3f, 0.0f, 1), ColorRGBAf(1.0f, 0.6f, 0.1f, 1));
        Texture2D* green = NineSlice(ColorRGBAf(0.0f, 0.4f, 0.1f, 1), ColorRGBAf(0.2f, 0.8f, 0.3f, 1));
        m_Box.states[kGUIStateNormal].background = grey->GetInstanceID();
        m_Box.border = RectOffset{2, 2, 2, 2};
        // Copied after the box has its background and border, so the button inherits the grey
        // normal state and the nine-slice border, and the lines below add just what differs.
        m_Button = m_Box;
        m_Button.states[kGUIStateHover].background = blue->GetInstanceID();
        m_Button.states[kGUIStateActive].background = orange->GetInstanceID();
        // The toggle is drawn with this same style, so green shows that the "on" state was picked.
        m_Button.states[kGUIStateOnNormal].background = green->GetInstanceID();
        m_Button.alignment = 4;
        m_Button.font = m_Font->GetInstanceID();
        // Set for all states, so that the caption keeps its colour when the state changes.
        for (GUIStyleState& state : m_Button.states)
            state.textColor = ColorRGBAf(1, 1, 1, 1);
        m_Label.font = m_Font->GetInstanceID();
        m_Label.states[kGUIStateNormal].textColor = ColorRGBAf(1, 1, 0.2f, 1);

        m_Target = Object::Produce<RenderTexture>(kMemTexture);
        m_Target->Reset();
        m_Target->SetWidth(kWidth);
        m_Target->SetHeight(kHeight);
        m_Target->SetFilterMode(0);
        ASSERT_TRUE(m_Target->Create());
    }

    // One repaint of the controls with the mouse at (x, y); the matrix
    // scales everything when not 1.
    std::vector<uint8_t> Draw(GfxDevice& device, float scale)
    {
        // Selected before the clear, so that both the clear and the controls land in the scene's
        // own texture.
        EXPECT_TRUE(SetActiveRenderTexture(m_Target, 0, -1, 0));
        const float black[4] = {0, 0, 0, 1};
        device.Clear(kGfxClearAll, black, 1, 0);
        GUIGlobalState& gui = GetGUIState();
        InputEvent& event = *gui.currentEvent;
        event = InputEvent();
        event.type = kEventRepaint;
        // The mouse is given in target pixels, so it is scaled along with the drawing: at 0.5 it
        // sits at (30, 20), which the matrix turns back into (60, 40). That point is inside the
        // second button, which covers x 50 to 94 and y 32 to 48, and outside the other controls.
        event.mousePosition[0] = 60 * scale;
        event.mousePosition[1] = 40 * scale;
        GUIControlIDCache cache;
        gui.BeginOnGUI(cache);
        // Begin and End must pair up, with the matrix set in between and the group pushed and
        // popped inside them.
        gui.clipStack.Begin(event);
        Matrix4x4f matrix;
        matrix.SetScale(Vector3f(scale, scale, 1));
        gui.clipStack.SetMatrix(event, matrix);

        m_Box.Draw(Rectf(2, 2, 44, 24), NativeGUIContent(), false, false, false, false);
        DoGUILabel(Rectf(6, 6, 40, 16), Text(u"Box"), m_Label);
        // Normal, hovered (the mouse is over it), and held.
        DoGUIButton(Rectf(50, 2, 44, 16), Text(u"Go"), m_Button);
        DoGUIButton(Rectf(50, 32, 44, 16), Text(u"Go"), m_Button);
        // The one event is a repaint without a press, so the held look is asked for through the
        // flags of the style's own Draw.
        m_Button.Draw(Rectf(2, 30, 22, 14), NativeGUIContent(), true, true, false, false);
        // The id is passed in by hand. The mouse is outside this rectangle, so the toggle shows
        // its plain "on" state.
        DoGUIToggle(Rectf(26, 30, 22, 14), 9999, true, NativeGUIContent(), m_Button);
        // A label cut by a group.
        gui.clipStack.Push(event, Rectf(2, 48, 30, 14), Vector2f(0, 0), Vector2f(0, 0), false);
        // Coordinates count from the group's corner. The label is 80 wide and the group 30, so the
        // text is cut at x = 32 of the scene.
        DoGUILabel(Rectf(0, 0, 80, 14), Text(u"Clipped text"), m_Label);
        gui.clipStack.Pop(event);

        gui.clipStack.End(event);
        gui.EndOnGUI();
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        // Rows arrive bottom first, hence the flip before returning.
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
        return FlipRows(pixels);
    }

    // Deactivates the target first, then drops cached text and GUI state that may refer to the
    // scene's font. It has to run while the device and the engine still exist.
    void Destroy()
    {
        SetActiveRenderTexture(nullptr, 0, -1, 0);
        FlushTextMeshCache();
        ResetGUIState();
    }

private:
    static std::vector<uint8_t> FlipRows(const std::vector<uint8_t>& bottomUp)
    {
        std::vector<uint8_t> out(bottomUp.size());
        const size_t row = size_t(kWidth) * 4;
        // A row is 96 * 4 = 384 bytes. For y = 0 the source is row 63, bytes 24192 up to 24576,
        // which becomes the first row of the output.
        for (int y = 0; y < kHeight; ++y)
            std::copy(bottomUp.begin() + std::ptrdiff_t(row * size_t(kHeight - 1 - y)),
                      bottomUp.begin() + std::ptrdiff_t(row * size_t(kHeight - y)),
                      out.begin() + std::ptrdiff_t(row * size_t(y)));
        return out;
    }

    Font* m_Font = nullptr;
    GUIStyleRecord m_Box, m_Button, m_Label;
    RenderTexture* m_Target = nullptr;
};

class GUIStylesOnGles3 : public Gles3DeviceFixture
{
protected:
    void SetUp() override
    {
        Gles3DeviceFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be
        // checked here before the device is used.
        if (HasFatalFailure())
            return;
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        InitializeShaderSystem();
        // Comes last because it produces textures, a font and a render texture, which need the
        // classes and the device.
        scene.Build();
    }
    void TearDown() override
    {
        // The scene goes first and the device last, since the steps between may still release
        // graphics resources.
        scene.Destroy();
        CleanupEngine();
        ShutdownShaderSystem();
        Gles3DeviceFixture::TearDown();
    }
    GUIScene scene;
};

TEST_F(GUIStylesOnGles3, BoxButtonStatesToggleAndClippedLabel)
{
    LogCapture log;
    std::vector<uint8_t> pixels = scene.Draw(Device(), 1.0f);
    // The last argument is the tolerance per colour channel.
    EXPECT_TRUE(MatchesReferenceImage("IMGUI/styles_es3.png", pixels.data(), kWidth, kHeight, 3));
    EXPECT_FALSE(log.Contains("error")) << log.Text();
}

TEST_F(GUIStylesOnGles3, AScaledGUIMatrixScalesDrawingAndTheMouse)
{
    // At half scale the scene fills the upper left 48 × 32 pixels, and the second button must
    // still show its hover look.
    std::vector<uint8_t> pixels = scene.Draw(Device(), 0.5f);
    EXPECT_TRUE(MatchesReferenceImage("IMGUI/styles_scaled_es3.png", pixels.data(), kWidth, kHeight, 3));
}

class GUIStylesOnGles2 : public GlesContextFixture
{
protected:
    GUIStylesOnGles2() : GlesContextFixture(2) {}
    void SetUp() override
    {
        GlesContextFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Saved before the new device is created, as the capabilities are global and TearDown puts
        // them back for later tests.
        m_SavedCaps = gGraphicsCaps;
        m_PreviousDevice = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        m_Device.reset(CreateGfxDeviceGLES20());
        ASSERT_NE(m_Device, nullptr);
        SetGfxDevice(m_Device.get());
        // These small surfaces just give the device a current target; the scene draws into its own
        // 96 × 64 texture.
        m_Color = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 0, 2, 0, 0);
        m_Depth = m_Device->CreateRenderDepthSurface(0, 8, 8, 1, 2, 2, 0);
        m_Device->SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        InitializeShaderSystem();
        scene.Build();
    }
    void TearDown() override
    {
        // Null when SetUp stopped before it had a device, in which case there is no scene or
        // engine to take down.
        if (m_Device)
        {
            scene.Destroy();
            CleanupEngine();
            ShutdownShaderSystem();
            m_Device->DestroyRenderSurface(m_Color);
            m_Device->DestroyRenderSurface(m_Depth);
            // The global pointer moves away before the device is deleted, so it never points to a
            // freed one. The reset is explicit because the device must go before the base class
            // takes down its context.
            SetGfxDevice(m_PreviousDevice);
            m_Device.reset();
        }
        gGraphicsCaps = m_SavedCaps;
        gGLESCaps = nullptr;
        // Points the GL entry table back at the fixture's own before the base TearDown runs.
        gGLES = &m_Entries;
        GlesContextFixture::TearDown();
    }
    GUIScene scene;
    std::unique_ptr<GfxDevice> m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    GfxCapabilities m_SavedCaps;
    RenderSurfaceBase* m_Color = nullptr;
    RenderSurfaceBase* m_Depth = nullptr;
};

TEST_F(GUIStylesOnGles2, BoxButtonStatesToggleAndClippedLabel)
{
    std::vector<uint8_t> pixels = scene.Draw(*m_Device, 1.0f);
    // ES 2.0 has a reference image of its own, so the two devices need not agree to the pixel.
    EXPECT_TRUE(MatchesReferenceImage("IMGUI/styles_es2.png", pixels.data(), kWidth, kHeight, 3));
}
} // namespace
