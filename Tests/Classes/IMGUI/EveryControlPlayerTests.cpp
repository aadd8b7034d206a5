// Every control of the immediate-mode GUI in the built-in skin, through the
// player's own start-up on the built data folder, on the ES 3.0 device: a
// panel of fixed rectangles (box, label, button, an "on"
// toggle, a slider and a scrollbar with their thumbs, a grid with its
// selected cell, a text field showing the on-screen keyboard's text, a
// scroll view cut to its rectangle, a window), and beside it a GUILayout area
// with a row and a scroll view. A replay taps the text field and types into
// it; the presented frame is compared with Tests/Fixtures/IMGUI/
// every_control.png (regenerate with VELMO_UPDATE_REFERENCES=1 and look at
// it).
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUILayout.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace EveryControlGame
{
using VelmoEngine::GUI;
using VelmoEngine::GUILayout;
using VelmoEngine::GUIStyle;
using VelmoEngine::Rect;
using VelmoEngine::Vector2;

std::string g_Field;

System::String* S(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

nabrix::ArrayOf<System::String*>* Strings(std::initializer_list<const char*> texts)
{
    auto* array = nabrix::ArrayOf<System::String*>::New(int32_t(texts.size()));
    int32_t i = 0;
    for (const char* t : texts)
        array->Items()[i++] = S(t);
    return array;
}

struct ControlsPanel : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ControlsPanel);
    nabrix::Ref<System::String> field;

    void OnGUI()
    {
        if (field.Get() == nullptr)
            field = S("field");
        GUI::Box(Rect{20, 20, 710, 660}, S("Every control"));
        GUI::Label(Rect{40, 60, 200, 40}, S("Label"));
        GUI::Button(Rect{40, 100, 200, 50}, S("Button"));
        GUI::Toggle(Rect{260, 110, 200, 30}, true, S("Toggle"));
        GUI::HorizontalSlider(Rect{40, 170, 400, 20}, 0.25f, 0, 1);
        GUI::VerticalScrollbar(Rect{680, 60, 20, 300}, 30, 20, 0, 100,
                               GUIStyle::op_Implicit(S("verticalscrollbar")));
        GUI::SelectionGrid(Rect{40, 210, 400, 100}, 4, Strings({"A", "B", "C", "D", "E"}), 3);
        field = GUI::TextField(Rect{40, 330, 300, 40}, field);
        std::vector<char> utf8;
        nabrix::StringToUtf8(field.Get(), utf8);
        g_Field = utf8.data();
        // A view of 500 x 400 content seen through 280 x 150, scrolled.
        GUI::BeginScrollView(Rect{40, 400, 280, 150}, Vector2{60, 40}, Rect{0, 0, 500, 400});
        for (int i = 0; i < 8; ++i)
            GUI::Button(Rect{float(i % 2) * 250, float(i / 2) * 100, 240, 90},
                        S(("Item " + std::to_string(i)).c_str()));
        GUI::EndScrollView();
        GUI::Window(1, Rect{360, 400, 340, 180},
                    nabrix::MakeDelegate<GUI::WindowFunction, &ControlsPanel::WindowBody>(this), S("Window"));
    }
    void WindowBody(int32_t)
    {
        GUI::Label(Rect{10, 30, 300, 40}, S("In the window"));
        GUI::Button(Rect{10, 80, 200, 60}, S("Inside"));
    }
};

struct LayoutPanel : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(LayoutPanel);
    void OnGUI()
    {
        GUILayout::BeginArea(Rect{760, 20, 550, 660});
        GUILayout::Box(S("GUILayout area"), nullptr);
        GUILayout::BeginHorizontal(nullptr);
        GUILayout::Button(S("Left"), nullptr);
        GUILayout::FlexibleSpace();
        GUILayout::Toggle(false, S("Right"), nullptr);
        GUILayout::EndHorizontal();
        auto* options = VelmoEngine::GUILayoutOptions::New(1);
        options->Items()[0] = GUILayout::Height(200);
        GUILayout::BeginScrollView(Vector2{0, 30}, options);
        for (int i = 0; i < 12; ++i)
            GUILayout::Label(S(("Row " + std::to_string(i)).c_str()), nullptr);
        GUILayout::EndScrollView();
        GUILayout::Label(S("Below the view"), nullptr);
        GUILayout::EndArea();
    }
};
} // namespace EveryControlGame

NABRIX_DEFINE_CLASS(EveryControlGame::ControlsPanel, VelmoEngine::ScriptBehaviour, "IMGUIGame", "",
                    "EveryControlPanel")
{
    using P = EveryControlGame::ControlsPanel;
    b.Field<&P::field>("field", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&P::OnGUI>("OnGUI", nabrix::kMethodAttrPrivate);
    b.Method<&P::WindowBody>("WindowBody", nabrix::kMethodAttrPrivate);
}

NABRIX_DEFINE_CLASS(EveryControlGame::LayoutPanel, VelmoEngine::ScriptBehaviour, "IMGUIGame", "",
                    "EveryControlLayoutPanel")
{
    b.Method<&EveryControlGame::LayoutPanel::OnGUI>("OnGUI", nabrix::kMethodAttrPrivate);
}

namespace
{
std::string g_Error;

void LoadPanels()
{
    std::string error;
    // A camera clearing the screen under the GUI.
    Velmo::GameObject* eye = CreateGameObject("Eye", "Transform", nullptr);
    if (auto* camera = static_cast<::Camera*>(AddComponent(*eye, ::Camera::kClassID, nullptr, &error)))
    {
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.05f, 0.05f, 0.1f, 1));
    }
    Velmo::GameObject* fixed = CreateGameObject("Controls", "Transform", nullptr);
    AddComponent(*fixed, kClassIDScriptBehaviour, EveryControlGame::ControlsPanel::StaticClass(), &error);
    Velmo::GameObject* layout = CreateGameObject("Layout", "Transform", nullptr);
    AddComponent(*layout, kClassIDScriptBehaviour, EveryControlGame::LayoutPanel::StaticClass(), &error);
    g_Error += error;
}

class EveryControlPlayerTest : public WholePlayerTest, public testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        GetPlayerServices().loadFirstLevel = &LoadPanels;
        g_Error.clear();
        EveryControlGame::g_Field.clear();
    }
    void TearDown() override
    {
        FlushTextMeshCache();
        WholePlayerTest::TearDown();
    }
};

TEST_P(EveryControlPlayerTest, EveryControlInTheBuiltInSkinAsTheReference)
{
    // Points on the 667 x 375 screen at scale 2: (100, 175) is pixel (200,
    // 350), inside the text field.
    UseReplay("3 down 0 100 175\n"
              "4 up 0 100 175\n"
              "6 text \" typed\"\n");
    Host().SetMaxAPI(GetParam());
    Host().SetFrameLimit(9);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_Error, "");
    EXPECT_EQ(Host().GLErrorCount(), 0);
    EXPECT_EQ(EveryControlGame::g_Field, "field typed") << "the keyboard's text shows in the field";
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(MatchesReferenceImage("IMGUI/every_control.png", frame.data(), width, height, 8));
}

INSTANTIATE_TEST_SUITE_P(Api, EveryControlPlayerTest, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
