// Overlay canvases drawn on Mesa through the OpenGL ES 3.0 device with the
// built-in "UI/Default" material, compared with references under
// Tests/Fixtures/UI (regenerate with VELMO_UPDATE_REFERENCES=1 and look at
// them). The screen is the 32 x 32 test target.
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Runtime/UI/UITestSupport.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

namespace
{
using namespace UITest;

const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kGreen(0, 255, 0, 255);
const ColorRGBA32 kBlue(0, 0, 255, 255);
const ColorRGBA32 kWhite(255, 255, 255, 255);
const ColorRGBA32 kHalfYellow(255, 255, 0, 128);

class CanvasPixels : public Gles3DeviceFixture
{
protected:
    void SetUp() override
    {
        Gles3DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        InitializeShaderSystem();
        SetScreenManager(new ScreenManager());
        GetScreenManager()->SetCurrentResolution(kSize, kSize);
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, kSize, kSize));
        ResetTransforms();
        const float grey[4] = {0.25f, 0.25f, 0.25f, 1};
        Device().Clear(kGfxClearAll, grey, 1, 0);
        material = UI::GetDefaultCanvasMaterial();
    }
    void TearDown() override
    {
        CleanupEngine();
        ShutdownShaderSystem();
        SetScreenManager(nullptr);
        Gles3DeviceFixture::TearDown();
    }

    // What the player does for overlays in one frame.
    std::vector<uint8_t> DrawFrame()
    {
        CanvasManager& manager = *GetCanvasManager();
        manager.UpdateRootCanvasRects();
        manager.RenderOverlays();
        return ReadTarget();
    }

    UI::Canvas* Overlay(const char* name, int16_t sortingOrder = 0)
    {
        UI::Canvas* canvas = MakeCanvas(name, UI::kRenderModeOverlay);
        canvas->SetEnabled(false);
        canvas->SetSortingOrder(sortingOrder);
        canvas->SetEnabled(true);
        return canvas;
    }

    Material* material = nullptr;
};

// Quads are placed in the canvas's own space, whose origin is the screen's
// centre (the canvas's pivot): (-16, -16) is the bottom left pixel corner.
TEST_F(CanvasPixels, OverlayCanvasDrawsItsQuadsInHierarchyOrder)
{
    UI::Canvas* canvas = Overlay("Canvas");
    Velmo::GameObject& root = *canvas->GetGameObjectPtr();
    AddQuad(root, Rectf(-16, -16, 16, 16), kRed, material);
    AddQuad(root, Rectf(-8, -8, 16, 16), kGreen, material);
    AddQuad(root, Rectf(0, 0, 16, 16), kHalfYellow, material);
    AddQuad(root, Rectf(4, -12, 8, 8), kBlue, material);
    std::vector<uint8_t> pixels = DrawFrame();
    EXPECT_TRUE(MatchesReferenceImage("UI/overlay_quads.png", pixels.data(), kSize, kSize, 2));
    EXPECT_EQ(canvas->GetBatchCount(), 1) << "one material, no texture: one batch";
}

TEST_F(CanvasPixels, RootAndNestedCanvasesDrawInSortingOrder)
{
    // Enabled in the order 5, -3: drawn -3 first, so 5's blue ends on top.
    UI::Canvas* five = Overlay("Five", 5);
    AddQuad(*five->GetGameObjectPtr(), Rectf(-12, -12, 16, 16), kBlue, material);
    UI::Canvas* minusThree = Overlay("MinusThree", -3);
    AddQuad(*minusThree->GetGameObjectPtr(), Rectf(-8, -8, 16, 16), kRed, material);

    // A nested canvas sits between its parent's quads where its rectangle's
    // depth puts it.
    Velmo::GameObject& below = *minusThree->GetGameObjectPtr();
    UI::Canvas* nested = MakeCanvas("Nested", UI::kRenderModeOverlay, &below);
    Rect(*nested->GetGameObjectPtr()).SetSizeDelta(Vector2f(8, 8));
    Rect(*nested->GetGameObjectPtr()).SetAnchoredPosition(Vector2f(8, 8));
    AddQuad(*nested->GetGameObjectPtr(), Rectf(-4, -4, 8, 8), kGreen, material);
    AddQuad(below, Rectf(10, 10, 6, 6), kWhite, material);
    std::vector<uint8_t> pixels = DrawFrame();
    EXPECT_TRUE(MatchesReferenceImage("UI/sorting_orders.png", pixels.data(), kSize, kSize, 2));
}

TEST_F(CanvasPixels, CanvasGroupsFadeTheirSubtrees)
{
    UI::Canvas* canvas = Overlay("Canvas");
    Velmo::GameObject& root = *canvas->GetGameObjectPtr();
    Velmo::GameObject* half = MakeUIObject("Half", &root);
    AddGroup(*half, 0.5f);
    AddQuad(*half, Rectf(-16, -16, 16, 32), kRed, material);
    Velmo::GameObject* quarter = MakeUIObject("Quarter", half);
    AddGroup(*quarter, 0.5f);
    AddQuad(*quarter, Rectf(-16, -8, 32, 8), kGreen, material);
    Velmo::GameObject* own = MakeUIObject("Own", quarter);
    AddGroup(*own, 1)->SetIgnoreParentGroups(true);
    AddQuad(*own, Rectf(8, 8, 8, 8), kBlue, material);
    std::vector<uint8_t> pixels = DrawFrame();
    EXPECT_TRUE(MatchesReferenceImage("UI/group_alpha.png", pixels.data(), kSize, kSize, 2));
}

TEST_F(CanvasPixels, CanvasScalesWithTheScreen)
{
    UI::Canvas* canvas = Overlay("Canvas");
    canvas->SetScaleFactor(2);
    Velmo::GameObject& root = *canvas->GetGameObjectPtr();
    // 8 x 8 canvas units at scale 2 are 16 x 16 pixels; the canvas is 16
    // units across.
    Velmo::GameObject* corner = MakeUIObject("Corner", &root);
    UI::RectTransform& r = Rect(*corner);
    r.SetAnchorMin(Vector2f(1, 1));
    r.SetAnchorMax(Vector2f(1, 1));
    r.SetPivot(Vector2f(1, 1));
    r.SetSizeDelta(Vector2f(8, 8));
    // The quad's object sits at the centre of the corner's rect.
    AddQuad(*corner, Rectf(-4, -4, 8, 8), kGreen, material);
    AddQuad(root, Rectf(-8, -8, 4, 4), kRed, material);
    std::vector<uint8_t> pixels = DrawFrame();
    EXPECT_TRUE(MatchesReferenceImage("UI/scaled_canvas.png", pixels.data(), kSize, kSize, 2));

    // The screen shrinks: the canvas follows and the corner stays in the
    // corner.
    GetScreenManager()->SetCurrentResolution(kSize / 2, kSize / 2);
    GetCanvasManager()->UpdateRootCanvasRects();
    EXPECT_EQ(r.GetLocalPosition(), Vector3f(4, 4, 0));
}

TEST_F(CanvasPixels, ThousandQuadsWithTwoTexturesDrawInTwoCalls)
{
    Texture2D* textures[2];
    const ColorRGBA32 colors[2] = {kRed, kBlue};
    for (int i = 0; i < 2; ++i)
    {
        textures[i] = Object::Produce<Texture2D>(kMemBaseObjectId);
        textures[i]->Reset();
        textures[i]->InitTexture(2, 2, kTexFormatRGBA32, ImageDecodeTarget::kWithoutMipmaps);
        for (int k = 0; k < 4; ++k)
            textures[i]->SetPixel(
                0, k % 2, k / 2,
                ColorRGBAf(colors[i].r / 255.0f, colors[i].g / 255.0f, colors[i].b / 255.0f, 1));
        textures[i]->Apply(false, false);
    }
    UI::Canvas* canvas = Overlay("Canvas");
    Velmo::GameObject& root = *canvas->GetGameObjectPtr();
    // 1,000 quads over pixel centres on a 32 x 32 grid, rows alternating
    // textures. Touching edges would count as overlaps (and every row would
    // go one deeper): the quads are 0.75 wide, so none overlaps another, all
    // sit at depth 0 and each texture is one batch.
    for (int i = 0; i < 1000; ++i)
        AddQuad(root, Rectf(float(i % 32 - 16), float(i / 32 - 16), 0.75f, 0.75f), kWhite, material,
                textures[(i / 32) % 2]);
    GfxDeviceStats& stats = Device().GetFrameStats();
    stats.ResetCounters();
    std::vector<uint8_t> pixels = DrawFrame();
    EXPECT_EQ(stats.drawCalls, 2);
    EXPECT_EQ(canvas->GetBatchCount(), 2);
    EXPECT_TRUE(MatchesReferenceImage("UI/thousand_quads.png", pixels.data(), kSize, kSize, 2));
}
} // namespace
