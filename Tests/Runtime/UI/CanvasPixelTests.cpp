// Canvases drawn on Mesa through the OpenGL ES 3.0 device with the built-in
// "UI/Default" material, compared with references under Tests/Fixtures/UI
// (regenerate with VELMO_UPDATE_REFERENCES=1 and look at them): overlay
// canvases drawn after the cameras, camera and world canvases through the
// cameras' render loops. The screen is the 32 x 32 test target.
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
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
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

namespace CanvasPixelTests
{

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
        Api().Clear(kGfxClearAll, grey, 1, 0);
        material = UI::GetDefaultCanvasMaterial();
    }
    void TearDown() override
    {
        GetSceneIntermediateRenderers().Clear(0);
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

    // What the player does in one frame: canvases fitted, camera canvases
    // placed, camera and world canvases submitted, the cameras rendered,
    // overlays drawn on top; the frame's one-frame renderers dropped.
    std::vector<uint8_t> DrawFrameWithCameras()
    {
        CanvasManager& manager = *GetCanvasManager();
        manager.UpdateRootCanvasRects();
        manager.UpdateScreenSpaceCameraCanvases();
        manager.RenderWorldSpaceCanvases();
        manager.RenderScreenSpaceCameraCanvases();
        Renderer::UpdateQueuedRenderers();
        RenderAllCameras();
        manager.RenderOverlays();
        GetSceneIntermediateRenderers().Clear(0);
        return ReadTarget();
    }

    // A perspective camera at z = -10 looking down +z into the test target.
    Camera* MakeCamera(float depth, const Rectf& viewport, const ColorRGBAf& background)
    {
        Velmo::GameObject* go = MakeTestGameObject("Camera", true);
        go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
        auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        camera->SetDepth(depth);
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(background);
        camera->SetNormalizedViewportRect(viewport);
        camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);
        return camera;
    }

    // A square of one colour writing depth, drawn with the opaque geometry.
    void MakeOpaqueSquare(const Vector3f& position, float size, const ColorRGBAf& color)
    {
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        ASSERT_TRUE(shader->SetScript(R"(Shader "Test/Opaque" {
  Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
  SubShader { Tags { "Queue" = "Geometry" } Pass { Cull Off
    Program "vp" { SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out lowp vec4 _glesFragColor;
void main() { _glesFragColor = _Color; }
#endif
" } }
    Program "fp" { SubProgram "gles3" { "!!GLES3" } }
  } }
})"));
        Material* opaque = Material::CreateWithShader(shader, 0);
        opaque->SetColor(FastPropertyName::FromString("_Color"), color);
        Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
        mesh->Reset();
        const Vector3f positions[4] = {
            {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(positions, 4);
        mesh->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        Velmo::GameObject* go = MakeTestGameObject("Square", true);
        go->GetTransform()->SetLocalPosition(position);
        go->GetTransform()->SetLocalScale(Vector3f(size, size, size));
        static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr))
            ->SetSharedMesh(mesh);
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, opaque->GetInstanceID());
    }

    // A 2 x 2 texture of one colour.
    static Texture2D* MakeTexture(const ColorRGBA32& color)
    {
        Texture2D* texture = Object::Produce<Texture2D>(kMemBaseObjectId);
        texture->Reset();
        texture->InitTexture(2, 2, kTexFormatRGBA32, ImageDecodeTarget::kWithoutMipmaps);
        for (int k = 0; k < 4; ++k)
            texture->SetPixel(0, k % 2, k / 2,
                              ColorRGBAf(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1));
        texture->Apply(false, false);
        return texture;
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
    GfxDeviceStats& stats = Api().GetFrameStats();
    stats.ResetCounters();
    std::vector<uint8_t> pixels = DrawFrame();
    EXPECT_EQ(stats.drawCalls, 2);
    EXPECT_EQ(canvas->GetBatchCount(), 2);
    EXPECT_TRUE(MatchesReferenceImage("UI/thousand_quads.png", pixels.data(), kSize, kSize, 2));
}

// Two cameras side by side see the same world canvas, turned about y; the
// left camera also has a canvas of its own in front of it. Each batch is a
// renderer of the camera's transparent queue: the two textures' batches draw
// in batch order (blue over red), a nested canvas that overrides sorting
// with a lower order draws under its parent (green under red), and opaque
// geometry nearer the camera hides the canvas where it covers it (white).
TEST_F(CanvasPixels, CameraAndWorldCanvasesDrawThroughTheirCameras)
{
    Camera* left = MakeCamera(0, Rectf(0, 0, 0.5f, 1), ColorRGBAf(0.25f, 0.25f, 0.25f, 1));
    MakeCamera(1, Rectf(0.5f, 0, 0.5f, 1), ColorRGBAf(0.1f, 0.1f, 0.1f, 1));

    UI::Canvas* world = MakeCanvas("World", UI::kRenderModeWorldSpace);
    Velmo::GameObject& worldObject = *world->GetGameObjectPtr();
    UI::RectTransform& worldRect = Rect(worldObject);
    worldRect.SetSizeDelta(Vector2f(10, 10));
    worldRect.SetLocalScale(Vector3f(0.3f, 0.3f, 0.3f));
    worldRect.SetLocalEulerAngles(Vector3f(0, 30, 0));
    AddQuad(worldObject, Rectf(-5, -5, 10, 10), kWhite, material, MakeTexture(kRed));
    AddQuad(worldObject, Rectf(0, 0, 5, 5), kWhite, material, MakeTexture(kBlue));
    UI::Canvas* under = MakeCanvas("Under", UI::kRenderModeWorldSpace, &worldObject);
    under->SetEnabled(false);
    under->SetOverrideSorting(true);
    under->SetSortingOrder(-1);
    under->SetEnabled(true);
    AddQuad(*under->GetGameObjectPtr(), Rectf(-7, -7, 6, 6), kGreen, material);
    MakeOpaqueSquare(Vector3f(1, -1, -2), 1, ColorRGBAf(1, 1, 1, 1));

    UI::Canvas* own = MakeCanvas("Own", UI::kRenderModeCamera);
    own->SetEnabled(false);
    own->SetCamera(left);
    own->SetPlaneDistance(5);
    own->SetEnabled(true);
    // The left camera's 16 x 32 pixels: the canvas's top left quarter.
    AddQuad(*own->GetGameObjectPtr(), Rectf(-8, 8, 8, 8), kHalfYellow, material);

    std::vector<uint8_t> pixels = DrawFrameWithCameras();
    EXPECT_TRUE(MatchesReferenceImage("UI/camera_and_world_canvases.png", pixels.data(), kSize, kSize, 2));
    EXPECT_EQ(Rect(*own->GetGameObjectPtr()).GetSizeDelta(), Vector2f(16, 32)) << "the camera's pixels";
    EXPECT_EQ(own->GetGameObjectPtr()->GetTransform()->GetPosition(), Vector3f(0, 0, -5));
}

// A render driven by a script (Camera.Render) submits the canvases itself,
// to that camera alone: the world canvas (red, left) and the camera's own
// canvas (a blue band along the top), with nothing left over for the
// frame's cameras.
TEST_F(CanvasPixels, ScriptDrivenCameraRenderSubmitsItsCanvases)
{
    Camera* camera = MakeCamera(0, Rectf(0, 0, 1, 1), ColorRGBAf(0.25f, 0.25f, 0.25f, 1));
    camera->SetEnabled(false);
    UI::Canvas* world = MakeCanvas("World", UI::kRenderModeWorldSpace);
    Rect(*world->GetGameObjectPtr()).SetLocalScale(Vector3f(0.3f, 0.3f, 0.3f));
    AddQuad(*world->GetGameObjectPtr(), Rectf(-5, -5, 5, 10), kWhite, material, MakeTexture(kRed));
    UI::Canvas* own = MakeCanvas("Own", UI::kRenderModeCamera);
    own->SetEnabled(false);
    own->SetCamera(camera);
    own->SetPlaneDistance(5);
    own->SetEnabled(true);
    AddQuad(*own->GetGameObjectPtr(), Rectf(-16, 8, 32, 8), kBlue, material);
    GetCanvasManager()->UpdateRootCanvasRects();

    camera->RenderOnDemand(Camera::kRenderToTarget);
    // The render gave back the target it found: read the camera's.
    Api().SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
    std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("UI/script_camera_render.png", pixels.data(), kSize, kSize, 2));
    EXPECT_EQ(GetSceneIntermediateRenderers().GetCount(), 0);
    EXPECT_EQ(GetCameraIntermediateRenderers(*camera).GetCount(), 0) << "dropped after the render";
}
} // namespace
} // namespace CanvasPixelTests
