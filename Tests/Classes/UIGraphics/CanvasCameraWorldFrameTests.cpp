// Canvases through the player's real start-up and frame loop: the shell
// and the engine started headless as VelmoPlayer starts them and a first
// scene made in code; the frame the player presents (what -png writes)
// shows a world-space canvas holding two images and a screen-space-camera
// canvas holding a third drawn by the camera, and a text drawn over the
// image it was laid on.
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Font.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "tools/PlayerData/PlayerDataWriter.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
std::string g_Error;

Velmo::Component* Add(Velmo::GameObject& go, int classID, ScriptingClassPtr script = nullptr)
{
    std::string error;
    Velmo::Component* c = AddComponent(go, classID, script, &error);
    g_Error += error;
    return c;
}

Velmo::GameObject* MakeUIObject(const char* name, Velmo::GameObject* parent)
{
    Velmo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
    Add(*go, UI::RectTransform::kClassID);
    if (parent != nullptr)
        go->GetTransform()->SetParent(parent->GetTransform(), kLocalPositionStays);
    return go;
}

UI::Canvas* MakeCanvas(const char* name, int renderMode, Camera* camera)
{
    Velmo::GameObject* go = MakeUIObject(name, nullptr);
    auto* canvas = static_cast<UI::Canvas*>(Add(*go, UI::Canvas::kClassID));
    if (canvas == nullptr)
        return nullptr;
    // Re-enabled so the canvas manager files it under its mode.
    canvas->SetEnabled(false);
    canvas->SetRenderMode(renderMode);
    canvas->SetCamera(camera);
    canvas->SetPlaneDistance(5);
    canvas->SetEnabled(true);
    return canvas;
}

// An image filling the fraction (x0, y0)-(x1, y1) of its canvas.
VelmoEngine::UI::Image* MakeImage(const char* name, UI::Canvas& canvas, float x0, float y0, float x1,
                                  float y1, const VelmoEngine::Color& color)
{
    Velmo::GameObject* go = MakeUIObject(name, canvas.GetGameObjectPtr());
    UI::RectTransform* rect = UI::ToRectTransform(go->GetTransform());
    rect->SetAnchorMin(Vector2f(x0, y0));
    rect->SetAnchorMax(Vector2f(x1, y1));
    rect->SetSizeDelta(Vector2f(0, 0));
    rect->SetAnchoredPosition(Vector2f(0, 0));
    Velmo::Component* script = Add(*go, kClassIDScriptBehaviour, VelmoEngine::UI::Image::StaticClass());
    if (script == nullptr)
        return nullptr;
    auto* image =
        static_cast<VelmoEngine::UI::Image*>(static_cast<::ScriptBehaviour*>(script)->GetInstance());
    image->set_color(color);
    return image;
}

// The camera at z = -10 looking down +z; a 6 x 6 world canvas at the
// origin, red on its left half and green on its right; a camera canvas 5
// units in front of the camera with a blue band across its top fifth; grey
// around them.
void MakeCameraAndWorldCanvases()
{
    Velmo::GameObject* cameraObject = CreateGameObject("Main Camera", "Transform", nullptr);
    cameraObject->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
    auto* camera = static_cast<Camera*>(Add(*cameraObject, Camera::kClassID));
    if (camera == nullptr)
        return;
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 1));

    UI::Canvas* world = MakeCanvas("World", UI::kRenderModeWorldSpace, nullptr);
    UI::Canvas* own = MakeCanvas("Own", UI::kRenderModeCamera, camera);
    if (world == nullptr || own == nullptr)
        return;
    UI::RectTransform* worldRect = UI::ToRectTransform(world->GetGameObjectPtr()->GetTransform());
    worldRect->SetSizeDelta(Vector2f(100, 100));
    worldRect->SetLocalScale(Vector3f(0.06f, 0.06f, 0.06f));
    MakeImage("Red", *world, 0, 0, 0.5f, 1, VelmoEngine::Color{1, 0, 0, 1});
    MakeImage("Green", *world, 0.5f, 0, 1, 1, VelmoEngine::Color{0, 1, 0, 1});
    MakeImage("Blue", *own, 0, 0.8f, 1, 1, VelmoEngine::Color{0, 0, 1, 1});
}

// An overlay canvas: a white image over its middle third and, as its later
// sibling, a black text of the same rectangle.
void MakeTextOverImage()
{
    Velmo::GameObject* cameraObject = CreateGameObject("Main Camera", "Transform", nullptr);
    auto* camera = static_cast<Camera*>(Add(*cameraObject, Camera::kClassID));
    if (camera == nullptr)
        return;
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 1));
    UI::Canvas* canvas = MakeCanvas("Overlay", UI::kRenderModeOverlay, nullptr);
    if (canvas == nullptr)
        return;
    MakeImage("Under", *canvas, 0, 0.33f, 1, 0.66f, VelmoEngine::Color{1, 1, 1, 1});
    Velmo::GameObject* go = MakeUIObject("Text", canvas->GetGameObjectPtr());
    UI::RectTransform* rect = UI::ToRectTransform(go->GetTransform());
    rect->SetAnchorMin(Vector2f(0, 0.33f));
    rect->SetAnchorMax(Vector2f(1, 0.66f));
    rect->SetSizeDelta(Vector2f(0, 0));
    Velmo::Component* script = Add(*go, kClassIDScriptBehaviour, VelmoEngine::UI::Text::StaticClass());
    ::Object* font = GetBuiltinResourceOfType(::Font::kClassID, "Arial.ttf");
    if (script == nullptr || font == nullptr)
    {
        g_Error += "no text or no built-in font";
        return;
    }
    auto* text = static_cast<VelmoEngine::UI::Text*>(static_cast<::ScriptBehaviour*>(script)->GetInstance());
    text->set_font(reinterpret_cast<VelmoEngine::Font*>(GetOrCreateScriptingWrapper(font)));
    text->set_fontSize(120);
    text->set_color(VelmoEngine::Color{0, 0, 0, 1});
    text->set_alignment(VelmoEngine::TextAnchor::MiddleCenter);
    text->set_text(nabrix::StringNewUtf8("WWW"));
}

class CanvasCameraWorldFrameTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &MakeCameraAndWorldCanvases;
        g_Error.clear();
    }
};

TEST_F(CanvasCameraWorldFrameTest, ThePresentedFrameShowsTheWorldAndCameraCanvases)
{
    Host().SetFrameLimit(3);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_Error, "");
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GT(width, 0);
    ASSERT_EQ(frame.size(), size_t(width) * size_t(height) * 4);
    // World (x, y) on the plane z = 0 to the frame: the camera's 60 degrees
    // show 10 tan(30) units above and below the centre; the first row is on
    // top.
    const float halfHeight = 10.0f * std::tan(3.14159265f / 6.0f);
    const float aspect = float(width) / float(height);
    auto at = [&](float fx, float fy)
    {
        const size_t i = (size_t(float(height) * fy) * size_t(width) + size_t(float(width) * fx)) * 4;
        return std::vector<int>{frame[i], frame[i + 1], frame[i + 2]};
    };
    auto world = [&](float x, float y)
    { return at(0.5f + x / (2 * halfHeight * aspect), 0.5f - y / (2 * halfHeight)); };
    struct Probe
    {
        const char* what;
        std::vector<int> got, expected;
    };
    const Probe probes[] = {
        {"world canvas, left image", world(-1.5f, 0), {255, 0, 0}},
        {"world canvas, right image", world(1.5f, 0), {0, 255, 0}},
        {"below the world canvas", world(0, -3.5f), {51, 51, 51}},
        {"between the canvases", world(0, 3.2f), {51, 51, 51}},
        {"camera canvas band", at(0.5f, 0.05f), {0, 0, 255}},
    };
    for (const Probe& p : probes)
    {
        bool near = true;
        for (int k = 0; k < 3; ++k)
            near = near && std::abs(p.got[size_t(k)] - p.expected[size_t(k)]) <= 3;
        EXPECT_TRUE(near) << p.what << ": " << p.got[0] << " " << p.got[1] << " " << p.got[2] << "\n"
                          << log.Text();
    }
}

// A later sibling overlapping an earlier element of another material and
// texture goes one deeper and draws over it: the text's glyphs darken the
// white image.
TEST_F(CanvasCameraWorldFrameTest, ATextDrawsOverTheImageBeforeIt)
{
    GetPlayerServices().loadFirstLevel = &MakeTextOverImage;
    Host().SetFrameLimit(3);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_Error, "");
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_EQ(frame.size(), size_t(width) * size_t(height) * 4);
    int white = 0, dark = 0;
    for (int y = height * 2 / 5; y < height * 3 / 5; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = &frame[(size_t(y) * size_t(width) + size_t(x)) * 4];
            white += p[0] > 240 && p[1] > 240 && p[2] > 240;
            dark += p[0] < 20 && p[1] < 20 && p[2] < 20;
        }
    }
    EXPECT_GT(white, 0) << "the image";
    EXPECT_GT(dark, width) << "the text's glyphs over it";
}
} // namespace
