// UI images drawn on Mesa: one image over the whole 32 x 32 overlay canvas,
// of a 4 x 4 sprite (a red ring around green, blue, yellow and white
// quarters, one-pixel borders), simple, sliced, tiled and filled in every
// fill method and origin, each compared with its reference under
// Tests/Fixtures/UI/Images (regenerate with VELMO_UPDATE_REFERENCES=1 and
// look at them).
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Runtime/UI/UITestSupport.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using VelmoEngine::UI::Image;

// The device fixture's target, held by a script fixture.
class GlesTarget : public Gles3DeviceFixture
{
public:
    void Start() { Gles3DeviceFixture::SetUp(); }
    void Stop() { Gles3DeviceFixture::TearDown(); }
    using Gles3DeviceFixture::Api;
    using Gles3DeviceFixture::ReadTarget;
    using Gles3DeviceFixture::ResetTransforms;
    void TestBody() override {}
};

class ImagePixels : public UITestFixture
{
protected:
    void SetUp() override
    {
        UITestFixture::SetUp();
        m_Target.Start();
        if (HasFatalFailure())
            return;
        InitializeShaderSystem();
        SetScreenSize(32, 32);
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 32, 32));
        m_Target.ResetTransforms();
        UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeOverlay);
        Velmo::GameObject* go = MakeUIObject("Image", canvas->GetGameObjectPtr());
        UI::RectTransform& r = Rect(*go);
        r.SetAnchorMin(Vector2f(0, 0));
        r.SetAnchorMax(Vector2f(1, 1));
        r.SetSizeDelta(Vector2f(0, 0));
        m_Image = AddScript<Image>(*go);
        m_Image->set_sprite(MakeSprite());
    }
    void TearDown() override
    {
        UITestFixture::TearDown();
        ShutdownShaderSystem();
        m_Target.Stop();
    }

    // 25 pixels per unit against the canvas's hundred: a sprite pixel is 4
    // canvas units (screen pixels) when sliced or tiled, so the borders are
    // 4 wide and the centre's tiles 8.
    static VelmoEngine::Sprite* MakeSprite()
    {
        const ColorRGBA32 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255),
            yellow(255, 255, 0, 255), white(255, 255, 255, 255);
        // Rows from the bottom.
        const ColorRGBA32 pixels[16] = {red, red,   red,  red, red, yellow, white, red,
                                        red, green, blue, red, red, red,    red,   red};
        Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
        uint8_t* data = texture->GetImageDataForWriting();
        for (int i = 0; i < 16; ++i)
        {
            data[i * 4 + 0] = pixels[i].r;
            data[i * 4 + 1] = pixels[i].g;
            data[i * 4 + 2] = pixels[i].b;
            data[i * 4 + 3] = pixels[i].a;
        }
        texture->SetFilterMode(0);
        texture->Apply(false, false);
        Sprite* sprite = Object::Produce<Sprite>(kMemBaseObject);
        sprite->Reset();
        sprite->SetRect(Rectf(0, 0, 4, 4));
        sprite->SetBorder(Vector4f(1, 1, 1, 1));
        sprite->SetPixelsToUnits(25);
        SpriteRenderData& rd = sprite->GetRenderDataForWriting();
        rd.texture = PPtr<Texture2D>(texture);
        rd.textureRect = Rectf(0, 0, 4, 4);
        rd.textureRectOffset = Vector2f(0, 0);
        rd.settingsRaw = 0;
        return static_cast<VelmoEngine::Sprite*>(GetOrCreateScriptingWrapper(sprite));
    }

    // The frame's will-render pass, then the overlays over a grey target.
    std::vector<uint8_t> DrawFrame()
    {
        VelmoEngine::Canvas::SendWillRenderCanvases();
        const float grey[4] = {0.25f, 0.25f, 0.25f, 1};
        m_Target.Api().Clear(kGfxClearAll, grey, 1, 0);
        GetCanvasManager()->UpdateRootCanvasRects();
        GetCanvasManager()->RenderOverlays();
        return m_Target.ReadTarget();
    }

    GlesTarget m_Target;
    Image* m_Image = nullptr;
};

TEST_F(ImagePixels, ImagesOfEveryTypeFillMethodAndOrigin)
{
    using FM = Image::FillMethod;
    using T = Image::Type;
    struct Case
    {
        const char* name;
        T type;
        FM method;
        int32_t origin;
    };
    // Simple and filled images stretch the whole sprite over the 32 pixels;
    // fills are 60 % clockwise.
    const Case cases[] = {
        {"simple", T::Simple, FM::Horizontal, 0},
        {"sliced", T::Sliced, FM::Horizontal, 0},
        {"tiled", T::Tiled, FM::Horizontal, 0},
        {"horizontal_left", T::Filled, FM::Horizontal, 0},
        {"horizontal_right", T::Filled, FM::Horizontal, 1},
        {"vertical_bottom", T::Filled, FM::Vertical, 0},
        {"vertical_top", T::Filled, FM::Vertical, 1},
        {"radial90_bottom_left", T::Filled, FM::Radial90, 0},
        {"radial90_top_left", T::Filled, FM::Radial90, 1},
        {"radial90_top_right", T::Filled, FM::Radial90, 2},
        {"radial90_bottom_right", T::Filled, FM::Radial90, 3},
        {"radial180_bottom", T::Filled, FM::Radial180, 0},
        {"radial180_left", T::Filled, FM::Radial180, 1},
        {"radial180_top", T::Filled, FM::Radial180, 2},
        {"radial180_right", T::Filled, FM::Radial180, 3},
        {"radial360_bottom", T::Filled, FM::Radial360, 0},
        {"radial360_right", T::Filled, FM::Radial360, 1},
        {"radial360_top", T::Filled, FM::Radial360, 2},
        {"radial360_left", T::Filled, FM::Radial360, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Image->set_type(c.type);
        m_Image->set_fillMethod(c.method);
        m_Image->set_fillOrigin(c.origin);
        m_Image->set_fillClockwise(true);
        m_Image->set_fillAmount(0.6f);
        const std::vector<uint8_t> pixels = DrawFrame();
        EXPECT_TRUE(
            MatchesReferenceImage(std::string("UI/Images/") + c.name + ".png", pixels.data(), 32, 32, 2));
    }
}
} // namespace
